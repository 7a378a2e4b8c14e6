// The audio recording window: `Rec` keeps the recording settings (device,
// rate, channel mode, HD or RAM project), monitors the input, records
// through the record unit 0 after the targets are prepared, shows the
// elapsed time and the capacity left and asks after every recording whether
// to keep the take. `CRecordPirv` wraps its Record and Stop for the window
// the user sees, `CAudioRecordWindow` (template 1014, "Audio recording").
// One window at a time; RecordWindow points to it.
#pragma once

#include <cstdint>

#include "audio/mixer/MixerMeters.h"
#include "capture/recordbex/RecordBex.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"

struct ProjektInfo;
struct PlayListEntry;
struct MarkerListEntry;

// ProgramSettings' channel modes.
constexpr int32_t RECORD_CHANNELS_MONO = 0;
constexpr int32_t RECORD_CHANNELS_TWO_TRACKS = 1;
constexpr int32_t RECORD_CHANNELS_STEREO = 2;

class Rec : public CJXPirv_BeautyDialog, public RecordWindowOps {
  DECLARE_DYNAMIC(Rec)

 public:
  // Controls.
  static constexpr int kRecordId = 32768;
  static constexpr int kStopId = 32769;
  static constexpr int kMonitorId = 403;
  static constexpr int kDeviceId = 243;
  static constexpr int kMonoId = 192;
  static constexpr int kStereoId = 202;
  static constexpr int kTwoTracksId = 332;
  static constexpr int kElapsedId = 230;
  static constexpr int kCapacityId = 306;
  static constexpr int kCapacityLabelId = 614;
  static constexpr int kCapacityRamLabelId = 615;
  static constexpr int kRemainingId = 231;
  static constexpr int kFileId = 313;
  static constexpr int kFormatId = 987;
  static constexpr int kDeviceNameId = 986;
  static constexpr int kHdModeId = 204;
  static constexpr int kRamModeId = 201;
  static constexpr int kCapsId = 289;
  static constexpr int kMarkId = 228;
  static constexpr int kMarkNameId = 329;
  static constexpr int kCustomRateId = 365;
  static constexpr int kResampleId = 398;
  static constexpr int kMaxTimeCheckId = 616;
  static constexpr int kMaxTimeId = 617;
  // Playback while recording (option 0x200) and the option it excludes.
  static constexpr int kPlaybackWhileRecordingId = 308;
  static constexpr int kPlaybackAlternativeId = 312;
  // Record into the movie (option 0x400), the movie's path and its chooser,
  // the record file's chooser.
  static constexpr int kIntoMovieId = 309;
  static constexpr int kMoviePathId = 310;
  static constexpr int kChooseMovieId = 311;
  static constexpr int kChooseFileId = 314;
  // The input device menu's button and its first command (one per device).
  static constexpr int kDeviceMenuId = 399;
  static constexpr UINT kFirstDeviceCommand = 32820;
  static constexpr int kMaxMenuDevices = 31;
  // Options of the window's layouts: the record option (0x800), option
  // 0x4000, the monitor toggle, the meters' reset, the two display
  // refreshes, the program's help, the offset of takes recorded while
  // playback runs.
  static constexpr int kRecordOptionId = 209;
  static constexpr int kOption4000Id = 210;
  static constexpr int kMonitorToggleId = 32770;
  static constexpr int kResetMetersId = 317;
  static constexpr int kRefreshFirstId = 404;
  static constexpr int kRefreshSecondId = 406;
  static constexpr int kHelpId = 57670;
  static constexpr int kRecordOffsetId = 328;
  // The rate buttons of rate indexes 0..7.
  static const int kRateButtons[8];

  Rec(CWnd* parent, UINT templateId);
  ~Rec() override;

  // RecordWindowOps.
  void StopRecording() override;
  void ShowLevels(AudioInputUnit* unit) override;
  void UpdateRecordDisplays() override;

  virtual void OnRecord();
  virtual void OnStop();
  bool StartMonitoring();
  void StopMonitoring();
  void OnMonitor();
  void SetRateIndex(int32_t index);
  void UpdateFormatControls();
  void ShowRecordTime();
  // 0 delete, 1 keep, 3 retry.
  int AskKeepTake(ProjektInfo* projekt, int kind);
  // The target's format differs from the recording's: whether only the 0x20
  // option differs (a question offers a new file otherwise).
  bool AskModeChange(ProjektInfo* projekt, uint32_t requestedFlags) override;
  // The record file's name (HD: a wave file, RAM: a RAM project); false when
  // the user cancelled.
  bool ChooseRecordFileName();
  void OnChooseMovieFile();
  // A recording armed for an external sync starts: the Record command from
  // the point where it would have armed. Nothing happens when none is armed.
  virtual void StartArmedRecording();
  void OnMarkCursor();
  void OnMarkNameEdited();
  void OnCustomRateEdited();
  void SetRecordMode(int32_t mode);
  void OnMaxTimeEdited();

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;

  int32_t m_nRateIndex = 2;
  int32_t m_nSampleRate = 44100;
  int32_t m_nChannelMode = RECORD_CHANNELS_STEREO;
  int32_t m_nRecordMode = -1;  // 0 HD project, 1 RAM project
  ProjektInfo* m_pProjekt = nullptr;  // the project the window records for
  int16_t m_nShownPeak[2] = {0, 0};
  // The level meters of a layout that places them (beside controls 514 and
  // 515): 20 segments each, full scale at the top.
  static constexpr int kLeftMeterId = 514;
  static constexpr int kRightMeterId = 515;
  static constexpr int32_t kRecordMeterSegments = 20;
  MeterModel m_Meters[2]{};
  void LayoutMeters();
  void DrawMeters();
  // The decay of a block's frames; with clearHold the held segment goes too.
  void ResetMeters(int32_t blockFrames, bool clearHold);
  // Where the recording's samples began in the target's file (bytes): the
  // file's size limit leaves the rest to record.
  int64_t m_nRecordStartByte = 0;

 protected:
  void OnTimer(UINT_PTR id);
  void OnShowWindow(BOOL show, UINT status);
  LRESULT OnWimDataMessage(WPARAM wParam, LPARAM lParam);
  bool OpenForMonitoring();
  void SetItemText(int id, const char* text);

  // The skin the window loads at its start, and whether it (and its title's
  // font) loaded.
  virtual const char* SkinFileName() const { return "CAudioRecordWindow.ini"; }
  virtual const char* TitleControlName() const { return "IDC_TITLE_CAPTION"; }
  bool m_bSkinLoaded = false;
  // The last stop finished a take (kept or not).
  bool m_bTakeFinished = false;
  // The recording start after the overwrite question and the sync arming.
  void StartRecordingNow();
  // Closes every play unit for the input device; a playback still running
  // on them stops first as Stop stops it.
  void ClosePlayUnits();
  // 313 the record file's path (".WAV" for HD), 310 the movie's.
  void UpdatePathDisplays();
  void ShowMoviePath();
  void ShowRecordOffset();
  bool m_bFirstTick = true;
  MarkerListEntry* m_pLastMark = nullptr;
  bool m_bMaxTimePosted = false;
  void CheckRateButtons();
  int32_t m_nTrackCount = 2;
  // The movie plays while it is recorded into (option 0x200): the recording
  // started while playback already ran (and the play position then), or the
  // window started the playback itself.
  bool m_bDuringPlayback = false;
  int32_t m_nPlayPositionAtStart = 0;
  bool m_bPlaybackStarted = false;
  bool m_bPlaybackPrimed = false;
  // Option 0x200 with a project: the play unit prepared before the device
  // opens, primed and started with the recording; false when it could not.
  bool PreparePlaybackWhileRecording();
  void StartPlaybackWhileRecording();
  void StopPlaybackWhileRecording();
  // A recording that does not start closes the primed play unit, so that
  // the next Play starts playback.
  void DropPlaybackWhileRecording();

  DECLARE_MESSAGE_MAP()
};

class CRecordPirv : public Rec {
  DECLARE_DYNAMIC(CRecordPirv)

 public:
  CRecordPirv(CWnd* parent, UINT templateId);
  ~CRecordPirv() override;

  virtual void OnRecordingStateChanged(int recording);
  virtual void EnableRecordControls(bool enable);
  virtual bool GetControlRect(int id, RECT* rect);

  void OnRecord() override;
  void OnStop() override;
  void StartArmedRecording() override;
  void StopRecording() override;
  void OnOK() override;
  void OnCancel() override;

  // The input device menu under control 399; the device chosen from it.
  void ShowDeviceMenu();
  void OnDeviceChosen(UINT command);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // The take shown in the waveform view (control 854): whole, between a
  // start and an end marker, as its range.
  static constexpr int kWaveViewId = 854;
  void ShowTake(ProjektInfo* take);
  void RedrawShownTake();

  ProjektInfo* m_pShownProjekt = nullptr;
  PlayListEntry* m_pLastInserted = nullptr;
  bool m_bStopping = false;
  // The movie's play-mode word while a recording plays it (-1: none kept).
  int64_t m_nSavedPlayMode = -1;

 protected:
  void OnPaint();
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  // The view's right-button handling (the zoom bars step between objects).
  void OnRButtonDown(UINT flags, CPoint point);
  // Over an edge of the shown take's range (or while dragging one) the
  // pointer is the east-west sizing cursor.
  BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  // The east-west sizing cursor at a point of the window.
  bool IsSizingCursorAt(POINT at);
  // Plays or stops the project (playback running, or nothing to play: stops).
  void TogglePlayback(ProjektInfo* projekt, bool directStart);

  DECLARE_MESSAGE_MAP()
};

class CAudioRecordWindow : public CRecordPirv {
  DECLARE_DYNAMIC(CAudioRecordWindow)

 public:
  static constexpr UINT IDD = 1014;
  explicit CAudioRecordWindow(CWnd* parent = nullptr);
  ~CAudioRecordWindow() override;

  BOOL OnInitDialog() override;
  void OnRecordingStateChanged(int recording) override;
  void EnableRecordControls(bool enable) override;
  void ShowLevels(AudioInputUnit* unit) override;

 protected:
  void PostNcDestroy() override;
};

// "Possibilities Recording": what the chosen input device records.
class CWaveInCaps : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CWaveInCaps)

 public:
  static constexpr UINT IDD = 229;
  explicit CWaveInCaps(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  // The format boxes in the order of the device's format bits 0x1 … 0x800.
  static const int kFormatBoxes[12];
};

// The object the last kept take placed into the movie (null when none).
extern PlayListEntry* LastInsertedTakeObject;

// The longest recording with the maximum time switched on (ms, at least 1000).
extern int64_t MaxRecordTimeMs;

// A recording waits for the external sync (set by Record, cleared by the
// stop).
extern bool SyncArmed;
// The program's audio-CD flag: the CD track plays into the recording (it
// starts with the recording, a kept take clears the flag).
extern bool RecordAudioCD;
// The window's place: its top-left corner once it was placed.
extern POINT RecordWindowCorner;
extern int32_t RecordWindowPlaced;
// Track flags of a movie's tracks the recording reads: armed for
// recording, and recording into a RAM project.
constexpr uint32_t kTrackRecordArmed = 0x100;
constexpr uint32_t kTrackRecordRam = 0x20000000;
constexpr uint32_t kTrackRecordNamed = 0x10000000;
// The record mode for the project: 0 HD project, 1 RAM project.
int32_t GetProjektRecordMode(ProjektInfo* projekt);
// A movie's armed tracks record into RAM projects, or not.
void SetArmedTracksRamFlag(ProjektInfo* projekt, bool ram);
// Record channel values of a movie's track.
constexpr int32_t kRecordChannelMono = 8;
constexpr int32_t kRecordChannelStereo = 4;
// Redraws every track of the project that holds one of the objects (either
// may be null).
void RedrawTracksHoldingObjects(ProjektInfo* projekt, const PlayListEntry* first, const PlayListEntry* second);
void RedrawTrackOfObject(ProjektInfo* projekt, const PlayListEntry* object);
// The index of a movie's first armed track not yet assigned to a recording, else 0.
int32_t FirstRecordArmedTrack(ProjektInfo* projekt);
// The channel mode the project records in: 0 mono, 2 stereo.
int32_t GetTrackChannelMode(ProjektInfo* projekt);
// A movie's armed stereo-capable tracks record mono or stereo.
void SetArmedTrackChannelMode(ProjektInfo* projekt, bool mono);
// The take project a movie's recording in this mode (0 HD, 1 RAM) goes on
// with, or null; it becomes the unit's left recording project.
ProjektInfo* FindRecordProjektForMode(ProjektInfo* projekt, int32_t mode);
// A movie's first armed (or named) track keeps the record file's name.
void StoreRecordFileNameInArmedTrack(ProjektInfo* projekt);

// Whether monitoring runs again when the window next allows it.
extern bool ResumeMonitoring;
// The hotkey letters (virtual-key codes) of Record and Stop.
extern int RecordHotkey;
extern int StopHotkey;

// A window kind that opens in the recording window's place: its maker and
// its template.
struct RecordWindowKind {
  CRecordPirv* (*make)(CWnd* parent) = nullptr;
  UINT templateId = 0;
};
// Opens (or brings back) the recording window for the project. Without an
// open window a new one is made of the kind given, else the sound-card
// recording window of template 1014.
void OpenRecordWindow(ProjektInfo* projekt, const RecordWindowKind* kind = nullptr);
void CloseRecordWindow();
void CloseRecordWindowOfProjekt(ProjektInfo* projekt);
void BringRecordWindowToTop();
// The application's message pre-translation: true when the key was taken.
bool HandleRecordHotkey(const MSG* msg);
void StopRecordingAtPlaybackEnd();
void ForgetInsertedObject(PlayListEntry* object);
// Whether the project is in the program's lists: bit 0 the media projects,
// bit 1 the movies.
bool IsProjektInProgramList(ProjektInfo* projekt, uint32_t lists);
// Whether the project is one of the program's loaded media projects or movies.
bool IsLoadedRecordProjekt(ProjektInfo* projekt);
// The window that is open, or null.
CRecordPirv* CurrentRecordWindow();
