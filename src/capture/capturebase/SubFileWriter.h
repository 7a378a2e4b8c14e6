// The peak sub file of a capture's sound: the writer receives the captured
// 16-bit sound buffers (from the graph's sound branch or from the JXV file
// writer), writes one peak per channel for every 128 sample frames into the
// ".H0" file beside the recording's ".WAV" and hands each block's peaks to
// the level-meter callback.
//
// The ".H0" file has no header. It is a row of blocks, one per 128 sample
// frames; a block holds one signed 16-bit little-endian value per channel,
// channel 1 first:
//   offset 4·k + 0  int16  peak of channel 1 in frames 128·k … 128·k + 127
//   offset 4·k + 2  int16  peak of channel 2 (stereo)
// (a mono file has 2 bytes a block). A peak is the block's largest magnitude
// of either sign: its maximum, or its negated minimum (at most 32767) when
// that is larger. The file's length is (frames / 128) · channels · 2.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

#include "formats/jxv/ExportModuleInterfaces.h"
#include "platform/media/dshow/DShow.h"

JX_DEFINE_GUID(IID_IRZBufferCallback, 0x3E045E00, 0x22BB, 0x11D5, 0xB2, 0xF0, 0x00, 0x48, 0x54, 0x6B, 0xC5, 0x99);

// The sound statistics filter's sink: each buffer it passes, and its format.
struct IRZBufferCallback : IUnknown {
  virtual HRESULT OnBuffer(IMediaSample* sample) = 0;
  virtual HRESULT SetFormat(const AM_MEDIA_TYPE* type) = 0;
};

// The level meters' peak report: SetMode(kPeakModeCode, &record, 12).
constexpr DWORD kPeakModeCode = 1019;
struct PeakModeRecord {
  int32_t size;  // 12
  int32_t peak1;
  int32_t peak2;  // a mono sound reports its one peak twice
};
static_assert(sizeof(PeakModeRecord) == 12);

constexpr int32_t kPeakBlockFrames = 128;
constexpr int32_t kSubFileMaxChannels = 8;

class CSubFileWriter : public IRZBufferCallback {
 public:
  CSubFileWriter();
  ~CSubFileWriter() override;
  CSubFileWriter(const CSubFileWriter&) = delete;
  CSubFileWriter& operator=(const CSubFileWriter&) = delete;

  HRESULT QueryInterface(REFIID riid, void** object) override;
  // The writer lives as long as its controller: fixed answers.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT OnBuffer(IMediaSample* sample) override;
  // Takes the channel count of a sound type ("auds" with a wave format).
  HRESULT SetFormat(const AM_MEDIA_TYPE* type) override;

  HRESULT SetMediaType(const AM_MEDIA_TYPE* type);
  HRESULT SetCallback(IJXUserInterfaceCallback* callback);
  // Closes a file still open (without length correction), resets, and opens
  // the path with the extension ".H0" (null path: only the reset).
  HRESULT OpenSubFile(const char* path);
  // Closes and sets the length from the sample frames (-1: from the
  // companion ".WAV"); resets.
  HRESULT CloseSubFile(int64_t lengthFrames);
  // The sample frames of the companion ".WAV"; -1 when it cannot be read or
  // its channel count differs; E_FAIL for a format other than PCM or float.
  int64_t GetFileLengthSamples();
  // 16-bit interleaved samples; reads exactly bytes / (channels · 2) frames.
  // Runs on the streaming thread and allocates nothing.
  HRESULT ProcessBuffer(const BYTE* samples, LONG bytes);

  int32_t Channels() const { return m_nChannels; }
  bool IsOpen() const { return m_pFile != nullptr; }
  const char* Path() const { return m_szPath; }

 private:
  void Reset();
  void CloseWithoutCorrection();

  FILE* m_pFile = nullptr;
  char m_szPath[MAX_PATH] = {};
  int32_t m_nChannels = 2;
  int32_t m_nFrames = 0;
  std::array<int16_t, kSubFileMaxChannels> m_max{};
  std::array<int16_t, kSubFileMaxChannels> m_min{};
  IJXUserInterfaceCallback* m_pCallback = nullptr;  // not owned
  // The stream's buffer, so that writing on the streaming thread never
  // allocates.
  std::array<char, 4096> m_streamBuffer{};
};
