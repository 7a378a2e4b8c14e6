// The song wizard's run: for the soundpool's current style and the chosen
// instruments it fills one track per instrument of the song project bar by
// bar (intro pieces, loops under a per-bar sub-style schedule, end pieces)
// until the song has the length asked for; it starts a new song, appends a
// part or regenerates the chosen instruments over the song, and ends every
// run with an undo step.
//
// CSongWizard is also the wizard's panel: a modeless dialog with the style's
// instruments to tick, the song's length in seconds, the run commands, the
// song's preview (play and stop) and Undo and Redo over the runs. Nothing of
// the program opens the panel; one slot holds it while it exists, and the
// transport's play state reaches its two transport buttons through that slot.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/events/Publisher.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogWnd.h"

class CSoundPoolInfo;
struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// Objects the song wizard placed (their range is the generated range).
constexpr uint32_t PLE2_SONG_WIZARD = 0x200000;

// Commands of the panel that start a run.
constexpr int32_t kSongWizardNew = 402;
constexpr int32_t kSongWizardAppend = 405;
constexpr int32_t kSongWizardMix = 755;

constexpr int32_t kSongWizardInstruments = 32;

class CSongWizard : public CDialog {
 public:
  static constexpr UINT IDD = 831;
  // The panel's controls.
  static constexpr int kStyleName = 784, kChooseStyle = 785, kInstrumentList = 736, kLength = 737;
  static constexpr int kTogglePreview = 400, kStartPreview = 407, kStopPreview = 406, kEndPreview = 399;
  static constexpr int kUndo = 791, kRedo = 792;
  // The main frame's Undo and Redo.
  static constexpr UINT kFrameUndo = 33070, kFrameRedo = 33071;
  // Its timers: the style chooser once the panel shows, the flashing length
  // field, the mouse watch over the main window.
  static constexpr UINT_PTR kOpenTimer = 1112, kFlashTimer = 1113, kMouseTimer = 1114;

  CSongWizard(CSoundPoolInfo* pool, ProjektInfo* song, CWnd* parent = nullptr);
  ~CSongWizard() override;
  CSongWizard(const CSongWizard&) = delete;
  CSongWizard& operator=(const CSongWizard&) = delete;

  // The choice for the pool's current style: the instruments its stored
  // entry names; without one the first instruments (none whose name begins
  // with "VIP", "DUZ", "QPD" or "FX") up to the song's instrument tracks, at
  // most 5; instrument 0 when that chose none.
  void RestoreInstrumentChoice();
  void ChooseInstrument(int32_t instrument, bool chosen);
  bool IsInstrumentChosen(int32_t instrument) const;
  void SetSongSeconds(int32_t seconds) { seconds_ = seconds; }
  int32_t SongSeconds() const { return seconds_; }

  // Validates and runs command 402, 405 or 755; the message shown when it
  // refused (680, 681, 682, 683), else 0.
  int32_t StartGeneration(int32_t command);
  // The panel's buttons: a new song, a part appended, the chosen
  // instruments made anew over the song.
  void OnGenerate() { StartGeneration(kSongWizardNew); }
  void OnAppend() { StartGeneration(kSongWizardAppend); }
  void OnMix() { StartGeneration(kSongWizardMix); }
  // Undo and Redo of the runs (commands 791 and 792): the song goes back or
  // forward one step and its range becomes the generated range again.
  void OnUndo();
  void OnRedo();
  // Asked between the instruments of a run; true stops it (Escape), and the
  // run is undone.
  void SetCancelCheck(bool (*check)()) { cancelCheck_ = check; }
  // Whether the media projects of a disc soundpool's waves are kept under
  // names of their own in the HD project folder (on unless turned off);
  // off, a disc wave is read as any other.
  void SetHardDiskProjectNaming(bool on) { hardDiskNaming_ = on; }
  bool HardDiskProjectNaming() const { return hardDiskNaming_; }

  // The panel.
  BOOL OnInitDialog() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void PostNcDestroy() override;
  // The style chooser, then the style's instruments listed and ticked.
  void OnChooseStyle();
  // The list's rows and the length field into the run's choice.
  void TakeOverDialogData();
  // The transport buttons: the first checked while playback runs, the
  // second while it is stopped.
  void ShowTransport(bool playing);
  bool PreviewPlaying() const { return previewPlaying_; }
  void StartPreview();
  void StopPreview();
  void OnStopPreview() { StopPreview(); }
  bool RunActive() const { return runActive_; }
  CListCtrl& InstrumentList() { return list_; }

  bool SongExists() const { return songExists_; }
  // One entry per bar: -1 unplanned, otherwise the bar's sub-style.
  const std::vector<int32_t>& Schedule() const { return schedule_; }
  int32_t SubStyleCount() const { return subStyleCount_; }
  int32_t IntroBars() const { return introBars_; }
  int32_t MiddleBars() const { return middleBars_; }
  int32_t EndBars() const { return endBars_; }
  int32_t IntroSubStyle() const { return introSubStyle_; }
  // The generated range's length in seconds after the last run.
  int32_t GeneratedSeconds() const { return totalSeconds_; }
  // The track of the instrument: the first track from the fourth on named
  // like it; null without one.
  SampleInfo* InstrumentTrack(int32_t instrument) const;
  int32_t BarSamples() const;
  int32_t InstrumentTrackCount() const;

 protected:
  void OnTimer(UINT_PTR id);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnRButtonDown(UINT flags, CPoint point);
  void OnRButtonUp(UINT flags, CPoint point);
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  struct Instrument {
    int32_t position = -1;  // next placement position, -1 none
    std::string introPiece, endPiece;
    PlayListEntry* endObject = nullptr;
    std::string currentWave;
    int32_t uses = 0;
    int32_t barsPlaced = 0;
  };

  int32_t PrepareRun(int32_t command);
  bool SetTempoFromRandomWave();
  int32_t ComputeMiddle(int32_t introBars, int32_t endBars, int32_t* outSeconds);
  // The part's intro (end) pieces of the chosen instruments; the bars of the
  // longest.
  int32_t ChooseIntroPieces() { return ChoosePieces(true); }
  int32_t ChooseEndPieces() { return ChoosePieces(false); }
  int32_t ChoosePieces(bool intro);
  std::string WavePath(int32_t instrument, const std::string& file) const;
  int32_t GetWaveLengthInBars(const std::string& path) const;
  int32_t GetInstrumentEnd(int32_t instrument);
  // The wave's object on the track at the position; from a soundpool on a
  // disc through its media project kept in the HD project folder.
  PlayListEntry* LoadWave(const std::string& wave, int32_t track, int32_t position);
  std::string HardDiskProjectPath(const std::string& wave) const;
  int32_t PlaceWave(int32_t instrument, const std::string& path, int32_t position, int32_t cutBars, bool alignEnd,
                    PlayListEntry** placed = nullptr);
  void FillSong(int32_t startBar);
  // The wave after the instrument's last (cut to `cutBars` when not 0); the
  // bars placed.
  int32_t AddWaveToInstrument(int32_t instrument, const std::string& path, int32_t cutBars);
  // The instrument's end: its last loop family's end wave, else the part's
  // end piece.
  void AppendEndPiece(int32_t instrument);
  // The generated range in seconds.
  int32_t GetSongLengthInSeconds() const;
  int32_t SamplesToBars(int32_t samples) const;
  void TakeTempoFromProject(double tempo);
  bool ChooseTonalWave(int32_t instrument, int32_t subStyle, std::string* wave);
  bool ChooseLoopWave(int32_t instrument, std::string* wave);
  void ClearGeneratedObjects();
  void ClearTrackRange(int32_t instrument);
  void RemoveEndPieces();
  int32_t RandomSubStyle() const;
  int32_t LatestEnd() const;
  // The song's range becomes the range of the objects the wizard placed.
  void SelectSongRange();
  // One step back or forward in the song's undo history.
  void StepSongHistory(bool back);
  bool HasGeneratedObjects() const;
  // The panel's parts of a run: controls disabled but Cancel while it runs,
  // then enabled, the mouse watch started and the song played.
  void BeginPanelRun();
  void EndPanelRun();
  void FilterNumberEdit();
  void FillInstrumentList();
  void WatchMouse();
  bool CheckCancel();

  CSoundPoolInfo* pool_;
  ProjektInfo* song_;
  int32_t style_ = -1;
  std::array<bool, kSongWizardInstruments> chosen_{};
  std::array<Instrument, kSongWizardInstruments> instruments_{};
  int32_t seconds_ = 0;
  std::vector<int32_t> schedule_;
  int32_t subStyleCount_ = 10;
  int32_t introBars_ = 0, middleBars_ = 0, endBars_ = 0;
  int32_t introSubStyle_ = -1, endSubStyle_ = -1;
  bool songExists_ = false, tempoTaken_ = false, runActive_ = false, cancelled_ = false;
  int32_t totalSeconds_ = 0;
  bool (*cancelCheck_)() = nullptr;
  bool hardDiskNaming_ = true;
  // The panel's state.
  CWnd* parent_ = nullptr;
  CListCtrl list_;
  bool previewPlaying_ = false;
  bool flashing_ = false, flashOn_ = false;
  bool mouseWatch_ = false, buttonHeld_ = false;
  bool filtering_ = false;
  HWND styleChooser_ = nullptr;
  events::Subscription playbackWatch_;
  friend class CSongWizStyleDlg;
};

// The panel's slot: the panel that exists (null when none). Opening makes a
// panel on the soundpool and song (closing any other first); closing
// destroys it.
CSongWizard* OpenSongWizardPanel(CSoundPoolInfo* pool, ProjektInfo* song, CWnd* parent);
void CloseSongWizardPanel();
CSongWizard* CurrentSongWizardPanel();
// The transport's play state on the panel's buttons (nothing without one).
void ShowSongWizardPlaying();
void ShowSongWizardStopped();
