// The JXV writer: an export module that codes every picture as JPEG and
// writes pictures and sound into a JXV file. Capture uses it as its record
// exporter, with frame timing that keeps the pictures in step with the clock.
#pragma once

#include "formats/jxv/ExportFileSplitter.h"
#include "formats/jxv/JXVFileInfo.h"
#include "platform/win/LockRank.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CJpegParallelEncoder;

// The media subtype of JXV recordings.
JX_DEFINE_GUID(MEDIASUBTYPE_JXV, 0xAFA28FD6, 0x006B, 0x49B9, 0xB6, 0x75, 0xE7, 0xE4, 0xAB, 0x39, 0xCB, 0xF9);

// The format kind the writer reports in its export information.
constexpr DWORD JXV_EXPORT_KIND = 1024;

// Frame timing flag: frames may be repeated to catch up with the clock.
constexpr DWORD JXV_TIMING_REPEAT_FRAMES = 2;

// Frames that are YUY2 carry this compression in their bitmap header.
constexpr DWORD JXV_BI_YUY2 = MAKEFOURCC('Y', 'U', 'Y', '2');

class CJpegVideoExport : public IJXVideoExport, public IJXStatus, public IJXExportSettings, public CExportFileSplitter {
 public:
  CJpegVideoExport();

  // IUnknown
  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // IJXVideoExport
  HRESULT Configure(void* data, DWORD dataSize, DWORD silent, DWORD moduleOptions, void* extra) override;
  HRESULT SetAudioFormat(const WAVEFORMATEX* format, DWORD reserved) override;
  HRESULT GetExportInfo(VideoStreamInfo* info, DWORD reserved) override;
  HRESULT InitWriter(LPCSTR fileName, const BITMAPINFOHEADER* picture, LONGLONG frameCount,
                     const WAVEFORMATEX* audioFormat, DWORD moduleOptions) override;
  HRESULT EndWriting() override;
  HRESULT WriteVideoFrame(DWORD unit, LONGLONG position, const BITMAPINFOHEADER* frame, DWORD* written,
                          DWORD options) override;
  HRESULT WriteAudioBuffer(DWORD unit, LONGLONG position, const void* samples, DWORD count, DWORD* written,
                           DWORD options) override;
  HRESULT WriteProprietaryData(DWORD unit, LONGLONG position, const void* data, DWORD size, DWORD kind) override;
  HRESULT PreviewResult() override;

  // IJXStatus: the settings block is the 136-byte JxvSettingsRecord.
  HRESULT GetStatusData(void* data, DWORD* size, DWORD flags) override;
  HRESULT SetStatusData(const void* data, DWORD sizeLow, DWORD sizeHigh, DWORD flags) override;
  HRESULT SetStatusRecord(void* record) override;

  // IJXExportSettings
  HRESULT DoWithSettings(ExportSettingsRecord* record, DWORD code) override;
  HRESULT ShowSettingsDialog(HWND parent, void* data, DWORD size, DWORD options) override;

  // IJXExportFileSplitter: ends the current file and continues in the next
  // one, named "<name>_001.<ext>", "_002" and so on.
  HRESULT SplitFile() override;

  // --- What capture reads and sets ---

  // The settings that the next file is written with; capture writes width,
  // height, frame rate and aspect ratio into it before opening the file.
  JxvSettingsRecord* GetSettings() { return &m_settings; }
  bool IsFileOpen() const { return m_fd >= 0; }
  // The open file's information; null while no file is open.
  const CJXVFileInfo* GetFileInfo() const { return m_fd >= 0 ? &m_fileInfo : nullptr; }

  // Sets the sound sample rate of the settings and, when a file is open,
  // rewrites it in the file.
  void SetAndRewriteSampleRate(int rate);

  // Resets the counters of frames left out and repeated, and keeps the rate
  // and the flags (JXV_TIMING_REPEAT_FRAMES); call it after the file opened.
  void SetFrameTiming(DWORD flags, double framesPerSecond);
  // Ends the timing and computes the writer's own frame rate: frames written
  // divided by the seconds since the first timed frame.
  void StopTiming();
  double GetTimedFrameRate() const { return m_timedFrameRate; }

  // The rate correction flags that capture hands over before its settings
  // dialog; setting them resets the frame counters.
  void SetRateCorrectionFlags(DWORD flags);
  DWORD GetRateCorrectionFlags() const { return m_rateCorrectionFlags; }

  // Disk use: the average, in percent, of the time spent writing a frame
  // over the time one frame lasts, since the last call (0 when nothing was
  // measured); and the number of frames measured since the last call. Each
  // resets by reading.
  int TakeAveragedValue();
  int TakeEventCount();

  // Counters that capture reads and writes: frames left out and frames
  // repeated to stay in time, and the frames to insert before the first one
  // (set by capture's alignment of video and sound). Capture reads and sets
  // them from its own thread while frames are written: atomics.
  std::atomic<LONGLONG> m_llFramesLeftOut{0};
  std::atomic<LONGLONG> m_llFramesRepeated{0};
  std::atomic<LONG> m_nFramesToInsert{0};

 protected:
  ~CJpegVideoExport() override;
  // The clock of the frame timing and the disk use, in seconds.
  virtual double NowSeconds() const;

 private:
  HRESULT OpenFile(const std::string& path);
  HRESULT CloseFile();
  HRESULT WriteChunk(const char* id, DWORD kind, const BYTE* data, size_t size);
  HRESULT SplitIfFull(size_t nextChunkData);
  HRESULT SplitFileLocked();
  HRESULT EncodeFrame(const BITMAPINFOHEADER* frame);
  bool FrameMatches(const BITMAPINFOHEADER* frame) const;

  std::atomic<ULONG> m_refs{1};
  mutable RankedMutex<std::recursive_mutex> m_lock{LockRank::Reader, "JPEG video export lock"};

  JxvSettingsRecord m_settings;
  bool m_haveAudio = false;
  WAVEFORMATEX m_audio{};
  bool m_analysisPass = false;

  // The open file.
  std::atomic<int> m_fd{-1};
  std::string m_path;
  uint64_t m_fileSize = 0;
  CJXVFileInfo m_fileInfo;
  DWORD m_frameCompression = 0;  // BI_RGB or JXV_BI_YUY2
  WORD m_frameBits = 0;

  std::unique_ptr<CJpegParallelEncoder> m_encoder;
  std::vector<BYTE> m_jpeg;

  // Frame timing.
  DWORD m_timingFlags = 0;
  double m_timingRate = 0;
  bool m_timingActive = false;
  bool m_timingStarted = false;
  double m_timingStart = 0;
  LONGLONG m_timedFrames = 0;
  double m_timedFrameRate = 0;
  DWORD m_rateCorrectionFlags = 3;

  // Disk use.
  double m_loadSum = 0;
  int m_loadCount = 0;
  int m_eventCount = 0;
};
