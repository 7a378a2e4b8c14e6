// The capture dialog: the user records video from an analog or generic
// capture device (a TV card, a USB grabber, a camera) into files, with a
// live preview, level meters, statistics, a time limit and a timed start.
// Its second mode takes still pictures from the preview for stop-motion
// films, one per click or one per interval, each with the length it gets
// in the movie. The recordings are RecordItems in the dialog's record list
// (newest first); the capture runner brings the finished ones into the
// movie through CCaptureDlgBase.
//
// Used on the user-interface thread, except SetMode, which the capture
// controller calls from its streaming threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "capture/captureengine/CaptureEngine.h"
#include "capture/capturedlg/CaptureDlgBase.h"
#include "capture/capturebase/JXUnknown.h"
#include "formats/jxv/ExportModuleInterfaces.h"
#include "gui/controls/combo/CJX_ComboBox.h"
#include "gui/controls/fader/CJX_FaderListener.h"
#include "gui/controls/meter/CJX_PeakMeterCtrl.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "monitor/videomode/CJxVideoModeOwner.h"
#include "platform/media/dshow/DShow.h"

class CDirectShowController;
class CMixer;
class RecordItem;
struct IMoniker;
struct ProjektInfo;

// The two modes the runner opens the dialog in.
constexpr int kCaptureModeVideo = 2667;
constexpr int kCaptureModeSingleFrame = 2660;
// The settings section of the dialog.
constexpr const char* kCaptureDialogSection = "ANALOGRECORDVIDEO";
// The flags of a settings record that was never saved.
constexpr uint32_t kCaptureSettingsNeverSaved = 0xFFFF0000u;
// Settings flags bits.
constexpr uint32_t kCaptureSettingSound = 1;
constexpr uint32_t kCaptureSettingSoundPreview = 2;
constexpr uint32_t kCaptureSettingVideoPreview = 4;
// The capture flag that marks a picture for the interval's length.
constexpr DWORD kCaptureFlagIntervalPicture = 16;
// The message the dialog posts itself when the controller reports a
// failure, with kControllerFailureNotice as its parameter.
constexpr UINT WM_JX_CAPTUREERROR = 2061;
constexpr WPARAM kControllerFailureNotice = 1020;
// The most pictures one single-frame run keeps.
constexpr int32_t kMaxSingleFramePictures = 1000;

// The capture settings of the process, shared by every capture dialog.
struct CaptureDialogSettings {
  char videoDriver[260];
  char audioDriver[260];
  char deviceDescription[1152];
  int32_t width;
  int32_t height;
  double frameSeconds;
  int32_t quality;
  int32_t timeLimit;
  uint32_t flags;
};
CaptureDialogSettings& CaptureDialogSettingsRecord();

// The words that make a capture folder unsuitable, as the folder check
// finds them (tests give their own).
struct CaptureFolderFacts {
  bool compressed = false;
  bool encrypted = false;
  bool removable = false;
};
using CaptureFolderProbe = CaptureFolderFacts (*)(const char* folder);
CaptureFolderProbe SetCaptureFolderProbe(CaptureFolderProbe probe);
// IDYES when the folder suits recording, else the user's answer to the
// question naming what is wrong with it.
int CheckCaptureFolder(const char* folder);
// The numbered name after `path` (folder and name, no extension) that no
// open movie and no file of the folder begins with: "Record", "Record1",
// "Record2" …; a number the name has keeps its width.
std::string MakeUniqueCaptureName(const std::string& path);
// The program's video standard: the settings' NTSC or PAL bit ("Factors"
// "Flags3"), else the user's country's.
bool ProgramVideoStandardIsNtsc();

class CCaptureDlg : public CJXPirv_BeautyDialog,
                    public CJX_FaderListener,
                    public CCaptureDlgBase,
                    public CJXUnknown,
                    public IJXUserInterfaceCallback,
                    public CCaptureFileManager {
  DECLARE_DYNAMIC(CCaptureDlg)

 public:
  static constexpr UINT IDD = 2667;
  // Controls.
  static constexpr int kVideoDeviceId = 812;
  static constexpr int kAudioDeviceId = 813;
  static constexpr int kInputLabelId = 2190;
  static constexpr int kInputId = 1199;
  static constexpr int kPreviousInputId = 3473;
  static constexpr int kNextInputId = 3472;
  static constexpr int kTunerSettingsId = 3474;
  static constexpr int kFileNameId = 1197;
  static constexpr int kFileNameId2 = 954;
  static constexpr int kFolderId = 1196;
  static constexpr int kBrowseId = 874;
  static constexpr int kPresetId = 1198;
  static constexpr int kConfigurationId = 4392;
  static constexpr int kPresetInfoId = 4393;
  static constexpr int kAdvancedId = 1016;
  static constexpr int kTimedStartId = 1019;
  static constexpr int kStartTimeId = 1020;
  static constexpr int kTimeLimitId = 993;
  static constexpr int kTimeLimitValueId = 3987;
  static constexpr int kStopId = 108;
  static constexpr int kRecordId = 1013;
  static constexpr int kPreviewAreaId = 32806;
  static constexpr int kSnapshotId = 1018;
  static constexpr int kVolumeMixId = 1017;
  static constexpr int kPeakLeftId = 1200;
  static constexpr int kPeakRightId = 1201;
  static constexpr int kRecordTimeId = 963;
  static constexpr int kFreeSpaceId = 968;
  static constexpr int kDiskUseId = 973;
  static constexpr int kAudioBytesId = 966;
  static constexpr int kVideoBytesId = 967;
  static constexpr int kFramesId = 965;
  static constexpr int kCpuId = 972;
  static constexpr int kVideoPreviewId = 962;
  static constexpr int kSoundPreviewId = 956;
  static constexpr int kCaptureSoundId = 961;
  static constexpr int kSyncDropId = 1127;
  static constexpr int kSyncInsertId = 1126;
  static constexpr int kEndRateId = 1128;
  static constexpr int kEndFrameRateId = 1129;
  static constexpr int kEditAfterId = 4394;
  static constexpr int kTitleId = 4284;
  static constexpr int kCloseId = 4283;
  static constexpr int kQualityFaderId = 1014;
  static constexpr int kFrameLengthId = 1203;
  static constexpr int kSingleStopId = 109;
  static constexpr int kSingleStartId = 110;
  static constexpr int kClickSoundId = 2493;
  static constexpr int kVideoStandardId = 2232;
  static constexpr int kCapturedCaptionId = 4586;
  static constexpr int kDiskUseLabelId = 4584;
  static constexpr int kAudioBytesLabelId = 4585;
  // Timers.
  static constexpr UINT_PTR kFastTimer = 1;
  static constexpr UINT_PTR kIntervalTimer = 2;
  static constexpr UINT_PTR kSecondTimer = 3;

  // mode: kCaptureModeVideo or kCaptureModeSingleFrame; callerCommand: the
  // command the runner opened the dialog for.
  CCaptureDlg(int mode, CWnd* parent, int32_t callerCommand);
  ~CCaptureDlg() override;

  // CCaptureDlgBase.
  void SetTargetProject(ProjektInfo* movie) override;
  INT_PTR DoModal() override;
  int32_t GetCallerCommand() override { return m_nCallerCommand; }
  int32_t GetCurrentCaptureFlags() override;
  int32_t GetRecordItemCount() override { return static_cast<int32_t>(RecordItems().size()); }
  bool IsAutomaticRecording() override { return IsBurnAfterRecording(); }
  bool GetRecordItem(int32_t index, RecordItem** item) override;
  bool IsRecordItemFinished(RecordItem* item) override;
  bool IsBurnAfterRecording() override { return m_bBurnAfterRecording; }
  int32_t GetDirectBurnType() override;

  // IJXUserInterfaceCallback: the count of CJXUnknown; only SetMode answers.
  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override { return CJXUnknown::AddRef(); }
  ULONG Release() override { return CJXUnknown::Release(); }
  HRESULT SetStatusText(LPCSTR, DWORD) override { return E_NOTIMPL; }
  HRESULT OpenProgress(LPCSTR, LONG, LONG) override { return E_NOTIMPL; }
  HRESULT SetProgressPos(LONG) override { return E_NOTIMPL; }
  HRESULT CloseProgress() override { return E_NOTIMPL; }
  HRESULT CloseUI() override { return E_NOTIMPL; }
  HRESULT CheckContinue() override { return E_NOTIMPL; }
  HRESULT ReportMessage(LPCSTR, DWORD) override { return E_NOTIMPL; }
  // The peak record becomes the two levels; a failure notice (1020, a
  // negative result) while recording posts the stop to the dialog.
  HRESULT SetMode(DWORD flags, void* value, DWORD size) override;

  // The picture quality fader.
  void OnFaderValueChanged(CJX_Sender* sender, int value, int horizontal) override;
  void OnFaderMouseButton(CJX_Sender* sender, int action, int controlId) override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PaintPreview();

  // --- Preview, recording and timers ---
  HRESULT StartPreview(bool withMessage);
  void SetRecordingUi(bool recording);
  DWORD GetCaptureFlags();
  void ShowFormatCaptions(const GUID* subtype);
  void StartRecording();
  // failed: the controller reported a failure; the item is not kept as a
  // finished recording.
  void StopRecording(bool failed = false);
  void OnTimer(UINT_PTR id);
  void ApplyTimeLimitSwitch();
  void HandOverTimeLimit();
  void OnTimedStartToggle();
  void ResetPeaks();
  void ShowPeaks();
  void AccountUsage(bool preview, bool recording);

  // --- Devices, presets and inputs ---
  void FillDeviceCombo(bool audio);
  HRESULT OpenDevice(IMoniker* moniker);
  void ReleaseController();
  void OnVideoDeviceSelected();
  void OnAudioDeviceSelected();
  void FillPresetCombo();
  void OnPresetChanged();
  void SelectCurrentPreset();
  void ShowPresetInfo();
  void StoreOutputFormat();
  void RetryFormat();
  void ShowInput();
  void ShowInputControls();
  void OnNextInput();
  void OnPreviousInput();
  void OnTunerSettings();
  void OnConfiguration();
  void OnAdvanced();
  void OnEditingAfterRecording();
  void OnVolumeMix();
  void OnDeviceEvent();
  void LoadCaptureSettings();
  void SaveCaptureSettings();
  void ShowFileName();
  void OnFileNameChanged(int id);
  void OnBrowseFolder();

  // --- Snapshots and single frames ---
  void OnSnapshot();
  void FillFrameLengthCombo();
  void OnSingleFrameStartStop();
  void TakeSingleFrame();
  void FinishIntervalPicture();
  void OnIntervalTick();

  // What the runner and the tests read.
  CDirectShowController* Controller() const { return m_pController; }
  int Mode() const { return m_nMode; }
  const std::string& FileName() const { return m_strFileName; }
  bool IsPreviewing() const { return m_bPreviewing; }
  bool IsRecording() const { return m_bRecording; }
  RecordItem* CurrentRecordItem() const { return m_pCurrentRecordItem; }
  int32_t FrameLength() const { return m_nFrameLength; }
  int32_t Quality() const { return m_nQuality; }
  IMoniker* AudioMoniker() const { return m_pAudioMoniker; }
  // The clock of the timed start and the usage accounting (seconds since
  // 1970; the system's when null).
  static void SetClock(time_t (*clock)());

 protected:
  void OnDestroy();
  BOOL OnEraseBkgnd(CDC* pDC);
  void PostNcDestroy() override;

 private:
  time_t Now() const;
  HWND Item(int id) const { return ::GetDlgItem(GetSafeHwnd(), id); }
  bool Checked(int id) const;
  void SetChecked(int id, bool on);
  void Enable(int id, bool on);
  void Show(int id, bool on);
  void SetText(int id, const std::string& text);
  std::string Text(int id) const;
  int ComboSelection(int id) const;
  LONG_PTR ComboData(int id, int index) const;
  bool PreviewRect(RECT* rect);
  bool IsUsbAudioVideoDevice() const;
  void ShowDiskUseRow();
  // The standard the open device records in under the level meters (the
  // program's own where the device names none).
  void ShowVideoStandard();
  // "Recording time:" of that many seconds.
  void ShowRecordingTime(LONGLONG seconds);
  bool CheckRecordFolder();
  void AddRecordedFile(const std::string& file);
  void QualityCheck(LONGLONG dropped, LONGLONG inserted, LONGLONG delivered, double frameRate);

  int m_nMode;
  int32_t m_nCallerCommand;
  CDirectShowController* m_pController = nullptr;
  IMoniker* m_pVideoMoniker = nullptr;
  IMoniker* m_pAudioMoniker = nullptr;
  std::string m_strFileName;
  ProjektInfo* m_pTargetProject = nullptr;
  bool m_bPreviewing = false;
  bool m_bRecording = false;
  RecordItem* m_pCurrentRecordItem = nullptr;
  int32_t m_nLastCaptureFlags = -1;
  LONG m_nVideoInput = 2;
  LONG m_nAudioInput = 4097;
  int32_t m_nQuality = 0;
  bool m_bTimeLimit = false;
  int32_t m_nTimeLimitMinutes = 0;
  int32_t m_nAppliedTimeLimit = -1;
  int32_t m_nTimeLimitChanges = 0;
  bool m_bTimedStart = false;
  bool m_bBurnAfterRecording = false;
  int32_t m_nBurnHintCount = 0;
  uint64_t m_llFreeBytesAtStart = 0;
  std::atomic<int32_t> m_nLevelLeft{0};
  std::atomic<int32_t> m_nLevelRight{0};
  int32_t m_nLastGoodPreset = -1;
  VIDEOINFOHEADER2 m_OutputFormat{};
  time_t m_tRecordMark = 0;
  time_t m_tPreviewMark = 0;
  int32_t m_nFrameLength = 1;
  uint16_t m_nIntervalTicks = 0;
  bool m_bModal = false;
  bool m_bStopPosted = false;
  CJXOverlayOwner m_VideoOwner;
  CJX_ComboBox m_VideoDevices;
  CJX_ComboBox m_Presets;
  CJX_ComboBox m_FrameLengths;
  CJX_PeakMeterCtrl m_LeftMeter;
  CJX_PeakMeterCtrl m_RightMeter;

  DECLARE_MESSAGE_MAP()
};

// The program's picture quality for still pictures (10 to 100).
int32_t CapturePictureQuality();
void SetCapturePictureQuality(int32_t quality);

// The capture controller open in a capture dialog, null when none is.
CDirectShowController* ActiveCaptureController();
// Its record exporter with a reference for the caller (so that a JXV file
// being recorded can be read while it grows); null when no controller is
// open or it has no record exporter.
IJXVideoExport* GetActiveCaptureExport();

// Opens the capture dialog modally for a record mode (kCaptureModeVideo or
// kCaptureModeSingleFrame) and the movie; the dialog's result, and in
// `finished` the finished recordings of the run, oldest first, each with a
// reference for the caller. The runner that imports recordings itself
// drives CCaptureDlg through CCaptureDlgBase instead.
INT_PTR RunCaptureDialog(int mode, ProjektInfo* movie, int32_t callerCommand, std::vector<RecordItem*>* finished);
