// Reads JXV files: the settings, the video frames (JPEG pictures) and the
// sound. A file whose writing ended has a frame table; one that was cut short
// has none and is read up to its last whole frame.
#pragma once

#include "formats/jxv/JXVFileInfo.h"
#include "video/bitmaps/LpbiLayout.h"

#include <memory>
#include <vector>

class CJpegDecoder;

class CJXVFileReader {
 public:
  CJXVFileReader();
  ~CJXVFileReader();
  CJXVFileReader(const CJXVFileReader&) = delete;
  CJXVFileReader& operator=(const CJXVFileReader&) = delete;

  // 0 on success; E_POINTER for a null argument, E_FAIL when the file cannot
  // be opened or is no JXV file (or is damaged before its first frame).
  HRESULT Open(LPCSTR path);
  // The same from memory; the data must stay valid while the reader is open.
  HRESULT OpenMemory(const BYTE* data, size_t size);
  void Close();
  bool IsOpen() const { return m_source != nullptr; }

  // For a file whose writing has not ended (one being recorded): looks for
  // frames added since the last look. 0 when frames were added, 1 when none,
  // E_FAIL when no file is open.
  HRESULT Refresh();

  // The file's settings and frame table (NumVideoFrames is -1 when the file
  // has no frame table).
  const CJXVFileInfo& GetFileInfo() const { return m_info; }

  // Frames and sound that can be read, with or without a frame table.
  LONGLONG GetVideoFrameCount() const { return static_cast<LONGLONG>(m_video.size()); }
  LONGLONG GetAudioSampleCount() const { return m_audioSamples; }

  // The JPEG data of a frame. E_INVALIDARG for an index outside the file,
  // E_FAIL when the frame's chunk cannot be read.
  HRESULT ReadVideoFrameData(LONGLONG index, std::vector<BYTE>& jpeg);

  // Decodes a frame into a 24-bit bottom-up DIB: fills the header and the
  // rows (4-byte padded). HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER) when
  // the buffer is smaller than the picture; E_FAIL for undecodable data.
  HRESULT ReadVideoFrame(LONGLONG index, BITMAPINFOHEADER* header, BYTE* bits, DWORD bufferSize);

  // Decodes a frame into top-down YUY2 rows of width * 2 bytes; the same
  // results, and E_FAIL as well for a picture of odd width.
  HRESULT ReadVideoFrameYuy2(LONGLONG index, BYTE* bits, DWORD bufferSize);

  // Copies up to `sampleFrames` sample frames from `firstSample` on;
  // *delivered receives how many were copied (fewer at the end of the sound).
  // E_INVALIDARG for a start outside the sound or a file without sound.
  HRESULT ReadAudio(LONGLONG firstSample, void* buffer, DWORD sampleFrames, DWORD* delivered);

  class Source;

 private:
  HRESULT OpenSource(std::unique_ptr<Source> source);
  bool ReadFrameTable(uint64_t offset, uint64_t size, uint64_t movieEnd);
  void ScanMovie(uint64_t movieEnd, bool openEnded);
  void IndexFrames();
  bool m_openEnded = false;
  uint64_t m_scanOffset = 0;  // where walking the chunks goes on
  size_t m_indexedFrames = 0;
  bool ReadChunkData(const JxvFrameEntry& entry, const char* id, std::vector<BYTE>& data);

  std::unique_ptr<Source> m_source;
  CJXVFileInfo m_info;
  std::vector<JxvFrameEntry> m_video;
  std::vector<JxvFrameEntry> m_audio;
  std::vector<LONGLONG> m_audioStart;  // first sample of each sound chunk
  LONGLONG m_audioSamples = 0;
  std::unique_ptr<CJpegDecoder> m_decoder;
  std::vector<BYTE> m_scratch;
};
