// The type code of a file as the loader and the insertion rules see it, and
// for wave files whether they carry more than two channels (the loader then
// splits them into stereo and mono media projects).
#pragma once

#include <cstdint>

class CFileType {
 public:
  CFileType() = default;
  explicit CFileType(const char* path) { SetFromPath(path); }

  // Determines the type code of the path (0 when nothing recognises it) and
  // its options; the caller reads them afterwards.
  void SetFromPath(const char* path);

  int32_t GetType() const { return m_type; }
  // True for a wave file whose format chunk gives more than two channels.
  bool IsMultiChannelWave() const { return m_multiChannel; }
  int32_t GetChannels() const { return m_channels; }

 private:
  int32_t m_type = 0;
  int32_t m_channels = 0;
  bool m_multiChannel = false;
};

// The channel count of a RIFF "WAVE" file's "fmt " chunk; 0 when the file is
// no readable wave file.
int32_t ReadWaveChannelCount(const char* path);
