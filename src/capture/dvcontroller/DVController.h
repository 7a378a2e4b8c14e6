// The DV camcorder controller: one camcorder on the 1394 bus, bound as a
// capture device with its tape interfaces. It moves the tape (play, pause,
// wind, record, step, shuttle play), reads the absolute track number and the
// time code, seeks the tape by a raw AV/C command, previews the picture,
// reports capture statistics and answers the status interface of the
// recording dialog. The recording dialog holds one for its lifetime.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "capture/capturebase/CaptureBase.h"
#include "capture/capturebase/JXUnknown.h"
#include "capture/capturebase/RecordItem.h"
#include "capture/capturebase/SnapShot.h"
#include "capture/capturebase/SubFileWriter.h"
#include "formats/jxv/ExportModuleInterfaces.h"
#include "video/engine/RenderTypes.h"
#include "platform/media/dshow/ExtDevice.h"
#include "platform/win/Sync.h"

JX_DEFINE_GUID(IID_IJXDVController, 0x6CA2C722, 0x7314, 0x490A, 0x97, 0xE5, 0x18, 0xFB, 0x95, 0x8F, 0x94, 0x9D);

struct IDANotifyEvent;

// The record of JXVideoDeviceRequest is CaptureDeviceSelection (40 bytes).
using JXVideoDeviceRequest = CaptureDeviceSelection;

// Bits of StartPreview.
constexpr DWORD kDVPreviewSound = 1;
constexpr DWORD kDVPreviewNoGrabber = 2;
constexpr DWORD kDVPreviewFullResolution = 4;
constexpr DWORD kDVPreviewInOwner = 8;

// DVTransportCommand.
constexpr LONG kDVStop = 1;
constexpr LONG kDVPlay = 9;
constexpr LONG kDVPause = 32;
constexpr LONG kDVFastForward = 33;
constexpr LONG kDVRewind = 34;
constexpr LONG kDVRecord = 35;
constexpr LONG kDVRecordPause = 36;
constexpr LONG kDVStepForward = 37;
constexpr LONG kDVStepBack = 38;

// How long a range recording waits for the writers, and how much longer
// than the range's own length for its end.
constexpr DWORD kDVWritersTimeoutMs = 10000;
constexpr DWORD kDVRangeMarginMs = 10000;

// The owner dialog's control that only a playing or paused player enables.
constexpr int kDVTapeDependentControl = 836;

// The caps block: the flag word, the frame rate and the capture kind.
constexpr size_t kDVCapsFlagsOffset = 0;
constexpr size_t kDVCapsFrameRateOffset = 8;
constexpr size_t kDVCapsKindOffset = 16;
constexpr DWORD kDVCapsHasTransport = 1;

// The window messages the range recording sends its owner.
constexpr UINT kDVRequestTransport = 1025;  // wParam: a DVTransportCommand
constexpr UINT kDVRequestSeek = 1026;       // wParam: an ATN

// The video window record of SetVideoWindow.
constexpr DWORD kDVVideoWindowSize = 36;
struct DVVideoWindow {
  DWORD size;  // kDVVideoWindowSize
  HWND owner;
  RECT rect;
  DWORD reserved1;
  IDANotifyEvent* sceneSink;
  DWORD reserved2;
};

// What GetStatistics fills (40 bytes).
struct DVCaptureStatistics {
  DWORD counter1;
  DWORD counter2;
  ULONGLONG totalBytes;
  ULONGLONG soundBytes;
  ULONGLONG videoBytes;
  ULONGLONG blockCount;
};
static_assert(sizeof(DVCaptureStatistics) == 40);

// The record a statistics filter fills: two counters and two counts.
struct DVStreamStatisticsRecord {
  DWORD counter1;
  DWORD counter2;
  ULONGLONG countA;
  ULONGLONG countB;
  ULONGLONG reserved[2];
};
static_assert(sizeof(DVStreamStatisticsRecord) == 40);

JX_DEFINE_GUID(IID_IDVStreamStatistics, 0x1DF66972, 0xEF6C, 0x42B5, 0xA8, 0xBC, 0x5B, 0x55, 0x8A, 0x10, 0xB5, 0x60);
struct IDVStreamStatistics : IUnknown {
  virtual HRESULT GetStreamStatistics(DVStreamStatisticsRecord* record) = 0;
};

// The file size that still needs the split-file method (FAT and FAT32
// drives, a size override of up to 4080 MiB).
constexpr ULONGLONG kDVSplitFileLimit = 0xFF000000ull;
// Part files below this size hold no usable recording.
constexpr ULONGLONG kDVShortestPartFile = 102400;
// The recording's capture flag of a separate sound file.
constexpr DWORD kDVFlagSeparateSound = 0x4;

// The status callback record: 56 bytes, the callback pointer at byte 52
// (the full pointer is kept at byte 48 on this machine).
constexpr size_t kStatusCallbackRecordSize = 56;
constexpr size_t kStatusCallbackOffset = 48;

struct IRZNotify : IUnknown {
  virtual HRESULT Notify(LONG_PTR value) = 0;
};

struct IJXDVController : IUnknown {
  virtual HRESULT Initialize(const JXVideoDeviceRequest* request) = 0;
  virtual HRESULT GetDevice(int32_t index, JXVideoDevice* device) = 0;
  virtual HRESULT EnumDevices(int32_t* count, DWORD flags) = 0;
  virtual HRESULT Uninitialize() = 0;
  virtual HRESULT StartPreview(DWORD flags, DWORD reserved) = 0;
  virtual HRESULT StopPreview() = 0;
  virtual HRESULT SetVideoWindow(const DVVideoWindow* window) = 0;
  virtual HRESULT StartCapture(IJXRecordItem* item, DWORD reserved, void* range) = 0;
  virtual HRESULT StopCapture(DWORD* first, DWORD* last) = 0;
  virtual HRESULT SeekToAtn(DWORD atn) = 0;
  virtual HRESULT SetTransportMode(LONG command) = 0;
  virtual HRESULT GetAtn(DWORD* atn) = 0;
  virtual HRESULT GetTimecode(int32_t* hours, int32_t* minutes, int32_t* seconds, int32_t* frames) = 0;
  virtual HRESULT HandleGraphEvents(int32_t* deviceLost) = 0;
  virtual HRESULT ShowPropertyDialog(HWND parent, DWORD flags) = 0;
  virtual HRESULT GetDeviceCaps(BYTE* caps) = 0;
  virtual HRESULT GetStatistics(DVCaptureStatistics* statistics, LONG* dropped) = 0;
  virtual int32_t IsCaptureFinished() = 0;
  virtual int32_t IsIdle() = 0;
  virtual HRESULT Reserved(LONG_PTR a, LONG_PTR b) = 0;
  virtual HRESULT TakeSnapShot(const char* path) = 0;
};

// The value of a binary-coded decimal byte as the time code reads it: its
// two hexadecimal digits read as a decimal number up to the first letter.
int32_t DVTimecodeByteValue(BYTE value);

class CDVController : public CCaptureControllerBase,
                      public CJXUnknown,
                      public IJXDVController,
                      public IJXStatus,
                      public IRZNotify,
                      public CSnapShot {
 public:
  // A camcorder preview's video mode: the default renderer, in the graph
  // (also the capture engine host's).
  static HRESULT CreateGraphVideoMode(IGraphBuilder* graph, IJxVideoMode** mode);
  CDVController(const char* name, IUnknown* outer, HRESULT* result);
  ~CDVController() override;

  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override { return CJXUnknown::AddRef(); }
  ULONG Release() override { return CJXUnknown::Release(); }

  // IJXDVController
  HRESULT Initialize(const JXVideoDeviceRequest* request) override;
  HRESULT GetDevice(int32_t index, JXVideoDevice* device) override;
  HRESULT EnumDevices(int32_t* count, DWORD flags) override;
  HRESULT Uninitialize() override;
  HRESULT StartPreview(DWORD flags, DWORD reserved) override;
  HRESULT StopPreview() override;
  HRESULT SetVideoWindow(const DVVideoWindow* window) override;
  HRESULT StartCapture(IJXRecordItem* item, DWORD reserved, void* range) override;
  HRESULT StopCapture(DWORD* first, DWORD* last) override;
  HRESULT SeekToAtn(DWORD atn) override;
  HRESULT SetTransportMode(LONG command) override;
  HRESULT GetAtn(DWORD* atn) override;
  HRESULT GetTimecode(int32_t* hours, int32_t* minutes, int32_t* seconds, int32_t* frames) override;
  HRESULT HandleGraphEvents(int32_t* deviceLost) override;
  HRESULT ShowPropertyDialog(HWND parent, DWORD flags) override;
  HRESULT GetDeviceCaps(BYTE* caps) override;
  HRESULT GetStatistics(DVCaptureStatistics* statistics, LONG* dropped) override;
  int32_t IsCaptureFinished() override;
  int32_t IsIdle() override;
  HRESULT Reserved(LONG_PTR a, LONG_PTR b) override;
  HRESULT TakeSnapShot(const char* path) override;
  using CCaptureControllerBase::ShowPropertyDialog;

  // IJXStatus: the status info (a word and a pair of 32-bit values by
  // type), the status commands (three unused values and the code) and the
  // status callback record.
  HRESULT GetStatusData(void* word, DWORD* pair, DWORD type) override;
  HRESULT SetStatusData(const void* a, DWORD b, DWORD c, DWORD code) override;
  HRESULT SetStatusRecord(void* record) override;
  // IRZNotify
  HRESULT Notify(LONG_PTR value) override;

  // The first ATN a range recording seeks to: 2160 tracks of pre-roll
  // before the range, never below 0.
  static DWORD PreRollAtn(DWORD firstAtn);
  // Whether a capture with this file size limit writes part files.
  static bool UseSplitFileCapture(ULONGLONG maxFileSize) { return maxFileSize <= kDVSplitFileLimit; }
  bool UseSplitFileCapture() const { return UseSplitFileCapture(m_maxFileSize); }
  // The part files this capture wrote, checked when it stops: a file below
  // kDVShortestPartFile is deleted, every other goes to the recording.
  // Only the capture's own part names are touched.
  void CheckPartFiles(IJXRecordItem* item);

  // Records the tape range of the recording (its first and last tape
  // position): stop, seek with pre-roll, capture, play, wait for the range's
  // end, stop, preview again. 0 when the range was recorded. Every wait has
  // an end: the writers within kDVWritersTimeoutMs, the range within its
  // length plus kDVRangeMarginMs, or the owner's cancel.
  HRESULT RecordRange(IJXRecordItem* item, DWORD reserved, DWORD value);
  // Status command 1011: joins the writers once per capture; the event is
  // signalled also when joining fails, and the failure returned.
  HRESULT ReconnectWriters();
  // Status command 6: the recorded video's peak file (".H0": the one the
  // capture wrote beside its sound, title + ".H0", else the side name) gets
  // the length its sound asks for, when it exists with another one.
  HRESULT RepairIndexFileLength();

  HRESULT DetectTapeSignal();
  HRESULT UpdateTransportControls(HWND window);

  // How the controller waits (SeekToAtn, DetectTapeSignal); tests give a
  // clock that only counts.
  void SetSleep(std::function<void(DWORD)> sleep) { m_sleep = std::move(sleep); }
  // How much longer than its length a range may take (kDVRangeMarginMs).
  void SetRangeMargin(DWORD ms) { m_rangeMarginMs = ms; }

  // What the tests and the recording dialog look at.
  LONG LastCommand() const { return m_lastCommand; }
  LONG DeviceType() const { return m_deviceType; }
  int32_t FrameMs() const { return m_nMode; }
  bool ShuttleForward() const { return m_shuttleForward; }
  bool ShuttleReverse() const { return m_shuttleReverse; }
  bool ForceSplitFiles() const { return m_forceSplitFiles; }
  bool Capturing() const { return m_capturing; }
  IJXUserInterfaceCallback* StatusCallback() const { return m_pStatusCallbackUi; }
  HANDLE NotifyEvent() const { return m_hNotifyEvent; }
  // The preview's video mode (null while no preview is built).
  IUnknown* PreviewVideoMode() const { return m_pVideoOutput; }
  std::atomic<bool> m_rangeActive{false};
  // The statistics sources (the capture's statistics filters, or a test's).
  void SetStatisticsSources(IDVStreamStatistics* video, IDVStreamStatistics* audio);
  void SetVideoStandard(int32_t standard) { m_videoStandard = standard; }
  void SetMaxFileSize(ULONGLONG size) { m_maxFileSize = size; }
  void SetSplitNames(std::vector<std::string> names) { m_splitNames = std::move(names); }

 protected:
  // Waits as the controller's sleep hook says.
  void SleepMs(DWORD ms) { m_sleep(ms); }
  // Lets go of the graph, the camcorder's filter and its tape interfaces,
  // leaving the tape as it is.
  void ReleaseDevice();

 private:
  void InsertFrameGrabber();
  HRESULT SetFreeVideoWindow();
  HRESULT DisconnectAllFilters();
  HRESULT ReleaseAllFilters();
  HRESULT ReleaseRecordFilters();
  // The wave file branch of the separate sound (part-file method).
  HRESULT BuildSoundFileWriter(const char* soundPath);
  // Waits for the event while the thread's window messages run; false on
  // time-out or when the range is cancelled.
  bool WaitDispatching(HANDLE event, DWORD timeoutMs);
  LRESULT AskOwner(UINT message, WPARAM value);
  void ReleaseTapeInterfaces();

  IBaseFilter* m_pDVSplitterPreview = nullptr;
  IBaseFilter* m_pSmartTee = nullptr;
  IBaseFilter* m_pDVDecoder = nullptr;
  IBaseFilter* m_pAudioRenderer = nullptr;
  IBaseFilter* m_pVideoRenderer = nullptr;
  IBaseFilter* m_pAtnLimiter = nullptr;
  IBaseFilter* m_pVideoStats = nullptr;
  IBaseFilter* m_pAviWriter = nullptr;
  IBaseFilter* m_pDVSplitterCapture = nullptr;
  IBaseFilter* m_pAudioStats = nullptr;
  IBaseFilter* m_pWavDest = nullptr;
  IBaseFilter* m_pWaveFileWriter = nullptr;
  CSubFileWriter m_subFileWriter;
  IDVStreamStatistics* m_pVideoStatsData = nullptr;
  IDVStreamStatistics* m_pAudioStatsData = nullptr;
  IDANotifyEvent* m_pSceneEventSink = nullptr;
  IJXRecordItem* m_pRecordItem = nullptr;
  IAMExtDevice* m_pExtDevice = nullptr;
  IAMExtTransport* m_pTransport = nullptr;
  IAMTimecodeReader* m_pTimecodeReader = nullptr;
  IJXUserInterfaceCallback* m_pStatusCallbackUi = nullptr;
  std::string m_videoPath;
  std::string m_audioPath;
  std::vector<std::string> m_splitNames;
  LONG m_deviceType = 4999;
  LONG m_lastCommand = 0;
  DWORD m_capturePreviewFlags = 0;
  int32_t m_videoStandard = 16;
  ULONGLONG m_maxFileSize = 0;
  bool m_capturing = false;
  std::atomic<bool> m_captureFailed{false};
  bool m_writersReconnected = false;
  bool m_forceSplitFiles = false;
  bool m_forceOldCapture = false;
  bool m_shuttleForward = false;
  bool m_shuttleReverse = false;
  HANDLE m_hCaptureEvent = nullptr;
  HANDLE m_hNotifyEvent = nullptr;
  std::function<void(DWORD)> m_sleep;
  DWORD m_rangeMarginMs = kDVRangeMarginMs;
};
