// The DV recording dialog: records from a DV or HDV camcorder through the
// controller its opener gives it. It moves the tape, records on demand or a
// list of planned tape ranges (on the batch worker), collects the scene
// notices of the recording graph, shows the statistics four times a second,
// stops by itself at the tape's end or when the target drive runs full, and
// keeps every recording for the opener, newest first.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "capture/dvrecord/CaptureDialogSetup.h"
#include "capture/capturebase/JXUnknown.h"
#include "capture/dvrecord/DVBatchRecorder.h"
#include "capture/dvrecord/SceneFinderProxy.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "monitor/videomode/CJxVideoModeOwner.h"

class CDVRecordList;
class CDVPostProcessDlg;

// Controls of template 2670.
namespace dvrec {
constexpr int kDeviceBox = 812;
constexpr int kRecordAudio = 961, kAudioPreview = 956, kVideoPreview = 962, kRefineScenes = 981, kAutoStart = 1202;
constexpr int kNameEdit = 954, kFolderText = 955, kFolderButton = 103;
constexpr int kDeviceOptions = 104, kOutputOptions = 105;
constexpr int kOriginalSize = 836, kRecordList = 837, kMarkStart = 834, kMarkEnd = 835;
constexpr int kRecord = 106, kStop = 110, kSnapshot = 1018;
constexpr int kTapeStop = 198, kTapePause = 203, kTapePlay = 197, kTapeStepBack = 201, kTapeStepForward = 202,
              kTapeRewind = 199, kTapeFastForward = 200;
constexpr int kHours = 969, kMinutes = 189, kSeconds = 970, kFrames = 971, kSeek = 399, kAtn = 953;
constexpr int kTapeLabel = 2135;
constexpr int kTotalTime = 963, kTotalBytes = 964, kFrameCount = 965, kSoundBytes = 966, kVideoBytes = 967,
              kFreeSpace = 968;
constexpr int kVideoStandard = 2232, kEditingOptions = 4394, kClose = 4283, kTitle = 4284;
constexpr int kPreviewFrame = 1250, kPreviewArea = 4252, kDeleteScene = 401;
// The dialog's own messages.
constexpr UINT kStatusMessage = 1027;      // runs the status update
constexpr UINT kGraphEventMessage = 1601;  // the controller's graph events
constexpr UINT kInternalMessage = 2061;    // wParam: one of the codes below
constexpr WPARAM kCodeStop = 1001, kCodeDeviceLost = 1002, kCodeReconnect = 1011, kCodeEngineStop = 1014,
                 kCodeRestartPreview = 1021;
// Work that other threads hand to the dialog's thread.
constexpr WPARAM kCodeEndOperation = 2001, kCodeEnableDeleteScene = 2002, kCodeRedrawList = 2003, kCodeListAdd = 2004,
                 kCodeListPicture = 2005, kCodeEngineStopped = 2006;
constexpr UINT kRecordListTemplate = 1027;
constexpr UINT_PTR kStatusTimer = 10;
constexpr UINT kStatusIntervalMs = 250;
// Below this many free bytes a running capture stops (125 MB).
constexpr int64_t kLowDiskBytes = 0x7D00000;
// The tape-end stop needs more recorded frames than this.
constexpr uint64_t kTapeEndMinFrames = 150;
}  // namespace dvrec

class CDVRecord : public CJXPirv_BeautyDialog,
                  public CDVBatchRecorder,
                  public CSceneFinderProxy,
                  public CCaptureDlgBase,
                  public CJXUnknown,
                  public IJXUserInterfaceCallback {
 public:
  CDVRecord(UINT kind, IJXDVController* controller, uint32_t options, const CaptureDialogSetup* setup, CWnd* parent);
  ~CDVRecord() override;

  // The scene proxy part, the callback part and the object answer alike;
  // the dialog lives as long as its opener keeps it: no count of its own.
  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }

  // CCaptureDlgBase
  void SetTargetProject(ProjektInfo* projekt) override;
  INT_PTR DoModal() override;
  int32_t GetCallerCommand() override { return static_cast<int32_t>(m_origin); }
  int32_t GetCurrentCaptureFlags() override { return static_cast<int32_t>(m_options); }
  int32_t GetRecordItemCount() override;
  bool IsAutomaticRecording() override { return IsBurnAfterRecording(); }
  bool GetRecordItem(int32_t index, RecordItem** item) override;
  bool IsRecordItemFinished(RecordItem* item) override;
  bool IsBurnAfterRecording() override { return m_burnAfterRecording != 0; }
  int32_t GetDirectBurnType() override;

  // IJXUserInterfaceCallback: OpenProgress, the progress position,
  // CloseProgress (the end of an operation) and SetMode answer; the rest
  // are not offered.
  HRESULT SetStatusText(LPCSTR, DWORD) override { return E_NOTIMPL; }
  HRESULT OpenProgress(LPCSTR, LONG, LONG) override;
  HRESULT SetProgressPos(LONG) override { return S_OK; }
  HRESULT CloseProgress() override;
  HRESULT CloseUI() override { return E_NOTIMPL; }
  HRESULT CheckContinue() override { return E_NOTIMPL; }
  HRESULT ReportMessage(LPCSTR, DWORD) override { return E_NOTIMPL; }
  HRESULT SetMode(DWORD code, void* data, DWORD size) override;

  BOOL OnInitDialog() override;
  void OnOK() override;

  // What the opener and the tests look at.
  const std::string& TargetPath() const { return m_targetPath; }
  uint32_t Options() const { return m_options; }
  bool HasTransport() const { return m_hasTransport; }
  bool AutoStopped() const { return m_autoStopped; }
  CDVRecordList* RecordListWindow() const { return m_pRecordList; }
  IJXDVController* Controller() const { return m_pController; }
  // How the free bytes of the target drive are read (tests give a small
  // simulated volume).
  using FreeBytesReader = uint64_t (*)(const char* path);
  static FreeBytesReader SetFreeBytesReader(FreeBytesReader reader);

  // The dialog's steps, as the controls and messages run them.
  void UpdateStatus();
  void StartRecording(bool autoStart);
  void StopRecording();
  void TakeSnapshot();
  void EnableControls(bool on, bool withTransport);
  uint32_t ReadOptions();

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PaintPreview();
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  // The recording time, sizes and frame count of a capture's statistics.
  void ShowStatistics(const DVCaptureStatistics& statistics, LONG dropped);
  void OnDestroyWindow();
  void OnRecordButton();
  void OnDeviceSelected();
  void OnDeviceLost();
  void OnGraphEvents();
  void OnSeek();
  void FillDeviceList();
  bool ReadDeviceCaps(BYTE caps[64]);
  void SetNotifyTarget();
  void StartPreviewInDialog();
  void ToggleOriginalSize();
  RECT ComputePreviewRect();
  void ShowRecordList();
  void PlaceRecordList();
  void ShowEditingOptions();
  void ShowVideoStandard();
  void AbortRecording();
  void RemoveRecording(RecordItem* recording);
  void AfterCapture(DWORD first, DWORD last, DWORD position, bool addEntry);

  // Target names.
  void BuildDefaultTarget();
  void UpdateTargetFromNameEdit();
  void BuildTargetFileNames(std::string* video, std::string* sound);
  void AdvanceTargetName(bool force);
  void ShowTargetName();
  void ShowTargetFolder();
  void ChooseTargetFolder();
  bool CheckFolder();
  void ReadFreeBytes();
  std::string TargetFolder() const;

  void SetText(int id, const char* text);
  bool Checked(int id);
  void Check(int id, bool on);
  void Enable(int id, bool on);

  std::recursive_mutex m_lock;
  CJXOverlayOwner m_overlayOwner;
  std::string m_targetPath;
  int64_t m_freeBytes = 0;
  int32_t m_lastHours = 0, m_lastMinutes = 0, m_lastSeconds = 0, m_lastFrames = 0;
  DWORD m_lastAtn = 0;
  uint32_t m_options;
  bool m_hasTransport = false;
  int32_t m_burnAfterRecording = 0;
  CDVRecordList* m_pRecordList = nullptr;
  IJXDVController* m_pController;
  IJXStatus* m_pEngineStatus = nullptr;
  CDVPostProcessDlg* m_pPostProcessDlg = nullptr;
  std::string m_title;
  std::string m_skinFile;
  UINT m_origin = 0;
  ProjektInfo* m_pProjekt = nullptr;
  std::atomic<bool> m_engineBusy{false};
  // A batch ran: its end gives the controls back once.
  std::atomic<bool> m_batchEnded{false};
  bool m_autoStopped = false;
  bool m_stopping = false;
  bool m_originalSize = false;
  bool m_engineWait = false;
  DWORD m_engineTick = 0;
  int m_hours = 0, m_minutes = 0, m_seconds = 0, m_frames = 0;
  UINT m_kind;
};
