// The song wizard's run: for the soundpool's current style and the chosen
// instruments it fills one track per instrument of the song project bar by
// bar (intro pieces, loops under a per-bar sub-style schedule, end pieces)
// until the song has the length asked for; it starts a new song, appends a
// part or regenerates the chosen instruments over the song, and ends every
// run with an undo step.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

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

class CSongWizard {
 public:
  CSongWizard(CSoundPoolInfo* pool, ProjektInfo* song);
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
  // Undo and Redo of the runs (commands 791 and 792): the song goes back or
  // forward one step and its range becomes the generated range again.
  void OnUndo();
  void OnRedo();
  // Asked between the instruments of a run; true stops it (Escape), and the
  // run is undone.
  void SetCancelCheck(bool (*check)()) { cancelCheck_ = check; }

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
  int32_t ChoosePieces(bool intro);
  std::string WavePath(int32_t instrument, const std::string& file) const;
  int32_t WaveBars(const std::string& path) const;
  int32_t GetInstrumentEnd(int32_t instrument);
  int32_t PlaceWave(int32_t instrument, const std::string& path, int32_t position, int32_t cutBars, bool alignEnd,
                    PlayListEntry** placed = nullptr);
  void FillSong(int32_t startBar);
  bool ChooseTonalWave(int32_t instrument, int32_t subStyle, std::string* wave);
  bool ChooseLoopWave(int32_t instrument, std::string* wave);
  void ClearGeneratedObjects();
  void ClearTrackRange(int32_t instrument);
  void RemoveEndPieces();
  int32_t RandomSubStyle() const;
  int32_t LatestEnd() const;
  // The song's range becomes the range of the objects the wizard placed.
  void SelectSongRange();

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
};
