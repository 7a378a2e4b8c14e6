// One run of a video style over a movie, headless: it undoes the previous
// run, fixes and marks the style range, and calls the editing steps in their
// fixed order (cut, length budget, music, delete, shuffle, transitions,
// 3D series, intro, bars, combination, music fit, extro, volumes), each writing its status line to the log category
// "ASP: StyleWizard". "Apply" keeps the result and clears the wizard's marks;
// "Cancel" gives back the movie as it was when the wizard opened.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "wizards/styles/StyleQueries.h"
#include "wizards/styles/VideoStyles.h"

class CLoggerRegistryItem;
struct ProjektInfo;
struct PlayListEntry;
struct SampleInfo;

CLoggerRegistryItem& StyleWizardLogCategory();

// Run flags.
constexpr uint32_t STYLE_RUN_CANCEL = 0x01;
constexpr uint32_t STYLE_RUN_BEAT_SNAP = 0x02;
constexpr uint32_t STYLE_RUN_DELETE = 0x04;
constexpr uint32_t STYLE_RUN_TEST = 0x08;
// State flags.
constexpr uint32_t STYLE_STATE_NO_RUN_YET = 0x01;
constexpr uint32_t STYLE_STATE_SLIDER_RESTORES = 0x02;
constexpr uint32_t STYLE_STATE_RESULT_IN_MOVIE = 0x04;

// The wizard's switches that a run reads.
struct StyleRunOptions {
  bool betweenMarkers = false;   // "Apply style between start and end markers"
  bool recognizeScenes = false;  // "Recognize and create scenes"
  bool adaptToMusic = false;     // "Adapt length to music"
  bool useAudioFile = false;     // "Use audio file"
  bool first = true;             // the "first" switch
  bool last = true;              // the "last" switch
  int32_t effectIntensity = 50;  // the effect intensity slider
  int32_t balance = 50;          // the balance fader: below 50 the video sound, above it the music quieter
  // A run that asks nothing: the music's questions take their first answer.
  // The wizard never sets it.
  bool unattended = false;
  // The music to lay, in order; empty: the style's own files.
  std::string musicFiles[kStyleSoundFiles];
};

// What a run plans before it edits.
struct StyleLengthBudget {
  int64_t targetVideoLength = 0;
  int64_t pictureLength = 0;
  int64_t insertionLength = 0;
  int64_t transitionTotal = 0;
  int64_t transitionAverage = 0;
  int64_t beatCutRemainder = 0;
  int64_t maximumLength = -1;
};

// How a run ended.
enum class StyleRunResult { Done, NoStyle, NoEntry, Cancelled, Refused };

class CVideoStyleRun {
 public:
  // Takes the opening checkpoint of the movie.
  explicit CVideoStyleRun(ProjektInfo* movie);
  ~CVideoStyleRun();
  CVideoStyleRun(const CVideoStyleRun&) = delete;
  CVideoStyleRun& operator=(const CVideoStyleRun&) = delete;

  // "Apply style (preview)": one run of the selected style. An Escape or a
  // failing step ends the run with the movie as it was before the run.
  StyleRunResult ApplyStyle();
  // "Test style": the test report "test.tst" in the project folder instead
  // of the steps.
  StyleRunResult TestStyle();
  // "Apply": keeps the last result and clears the wizard's marks.
  void Keep();
  // "Cancel": the movie as the wizard found it.
  void Cancel();

  StyleRunOptions options;
  // What the wizard shows of the running step: its line (the step's text,
  // with its numbers) and its progress bar (a range with the position in it).
  std::function<void(const std::string& line)> lineShown;
  std::function<void(int32_t low, int32_t high, int32_t position)> progressShown;
  ProjektInfo* Movie() const { return movie_; }
  uint32_t StateFlags() const { return stateFlags_; }
  // The wizard's range once it has settled the markers.
  void SetOpeningRange(int32_t start, int32_t end);
  // Escape: the running step stops at its next object.
  void RequestCancel() { runFlags_ |= STYLE_RUN_CANCEL; }
  // Before the movie's length is changed by hand: a first change clears the
  // other tracks in the range, a later one starts from the last run's
  // checkpoint; either way a new checkpoint is opened.
  void PrepareForLengthChange();
  // The movie back at the last run's checkpoint, and a new one opened.
  void RestoreRunCheckpoint();
  // "Own intro text": the text the intro's title gets (null: none). The
  // intro title is the title under the intro, made from "title.tfx" when
  // the intro has none.
  void SetIntroText(const char* text) { introText_ = text ? text : ""; ownIntroText_ = text != nullptr; }
  const std::string& IntroText() const { return introText_; }
  PlayListEntry* FindIntroTitle();
  bool ApplyIntroTextToTitle();
  int32_t RangeStart() const { return rangeStart_; }
  int32_t RangeEnd() const { return rangeEnd_; }
  int32_t ShownStart() const { return shownStart_; }
  int32_t ShownEnd() const { return shownEnd_; }
  uint32_t RunFlags() const { return runFlags_; }
  const StyleLengthBudget& Budget() const { return budget_; }

  // The frame's parts and the steps, in the order the run calls them.
  void DetermineStyleRange();
  bool ClearRange(int32_t from, int32_t to, bool testOnly);
  void MarkObjectsInRange();
  void UpdateRangeFromObjects();
  void ApplyCutEffects(VideoStyle* style, SampleInfo* track);
  void EstimateLengthBudget(VideoStyle* style);
  void ApplyDeleteEffects(VideoStyle* style, SampleInfo* track);
  void ApplyShuffleEffects(VideoStyle* style, SampleInfo* track);
  void InsertTransitions(VideoStyle* style, SampleInfo* track);
  // The 3D series of the style's type 15 entry over the range, on every
  // object at intensity 100 down to every tenth at 0.
  void InsertTransitionSeries(VideoStyle* style);
  // Whether enough objects of first .. last are long enough for fades of
  // `length` samples every `step` objects; asks the user when not.
  bool CanApplyTransitionSeries(PlayListEntry* first, PlayListEntry* last, int64_t length, int32_t step);
  // "Use audio file": the music list onto the music track from the range's
  // start, file after file while the movie needs more, repeated when it is
  // still too short (asked first); the fit mode follows.
  void InsertBackgroundMusic(SampleInfo* track);
  // After a music object went in: whether more music is wanted (`go`), and
  // how music and movie are fitted to each other.
  void DecideMusicFit(PlayListEntry* music, bool* go, bool firstPass);
  int32_t MusicFitMode() const { return fitMode_; }
  void AdaptObjectsToBars(VideoStyle* style, SampleInfo* track);
  // Picture groups (type 14): heads chosen among the pictures as far as the
  // music holds them (true when any was), then copies of other pictures put
  // in front of each head as its group.
  bool ChoosePictureGroups(VideoStyle* style, SampleInfo* track, int32_t* groupMarkers, int32_t bars);
  void BuildPictureGroups(SampleInfo* track, int32_t copies);
  bool AlignToBars(PlayListEntry* music, int32_t bars, int32_t groupMarkers, VideoStyle* style,
                   const VideoStyleEntry* entry);
  bool AlignToBeats(PlayListEntry* music, int32_t length, VideoStyle* style, const VideoStyleEntry* entry);
  void AlignObjectEndToBeat(PlayListEntry* object, const VideoStyleEntry* entry);
  // What the video under a music object leaves over whole bars.
  int64_t GetBeatCutRemainder(PlayListEntry* music);
  // Music fit mode: 0 none, 1 music repeated or cut, 2 music follows the
  // movie, 3 the movie follows the music; the fit state 3 or 2.
  void SetMusicFit(int32_t mode, int32_t state) {
    fitMode_ = mode;
    fitState_ = state;
  }
  // Bar mode: object ends snap to the music's bars and beats.
  void SetBeatSnap(bool on) { runFlags_ = on ? runFlags_ | STYLE_RUN_BEAT_SNAP : runFlags_ & ~STYLE_RUN_BEAT_SNAP; }
  void ApplyCombinationEffects(VideoStyle* style, SampleInfo* track, bool first, bool last);
  void InsertBetween(PlayListEntry* object, VideoStyle* style, VideoStyleEntry* entry);
  void ApplyObjectEffect(PlayListEntry* object, VideoStyle* style, VideoStyleEntry* entry);
  void ApplyEntryTransitions(PlayListEntry* object, const VideoStyleEntry* entry);
  // Where one side of a transition into `object` has overlays linked with it
  // and the other none, copies of the other side's main object go onto the
  // overlays' tracks, `length` long, so that they change with the main track.
  void ExtendLinkedOverlays(PlayListEntry* object, int32_t length);
  void ReadBalance();
  PlayListEntry* AppendNextMusicFile();
  // The music file at the index of the wizard's list, else of the style.
  const char* MusicFile(int32_t index) const;
  void FitMusicToMovieEnd(VideoStyle* style);
  void ApplyVideoSoundVolume(VideoStyle* style);
  void ShiftMusicObjects(int32_t difference);
  void ApplyIntro(VideoStyle* style);
  void IntroFromFirstObject();
  void ApplyExtro(VideoStyle* style);
  void WriteTestDump(VideoStyle* style, SampleInfo* track);

 private:
  bool Cancelled();
  void PollEscape();
  void Status(const char* line);
  // The step line: the string-table text, "%d of %d" filled in with n and
  // count when given.
  void ShowLine(uint32_t textId, int32_t n = -1, int32_t count = -1);
  // The progress bar: a new range with its position, a position, a step on.
  void ProgressRange(int64_t low, int64_t high, int64_t position);
  void ProgressAt(int64_t position);
  void ProgressBy(int64_t amount);
  void ResetTransitionsToCuts();
  void ClearWizardFlags(uint32_t bits);
  int32_t Second() const;
  bool RunSteps(VideoStyle* style);
  // Between two steps: the waiting timer messages are handled.
  void PumpTimerMessages();
  int32_t MusicFileCount() const;
  // One file of the music list after the music before it (the range's start
  // without one), marked as the run's; null when it cannot be added.
  PlayListEntry* AddMusicFile(const char* path);

  ProjektInfo* movie_;
  ProjektInfo* openingCheckpoint_ = nullptr;
  ProjektInfo* runCheckpoint_ = nullptr;
  int32_t openingStart_ = 0;
  int32_t openingEnd_ = 0;
  int32_t rangeStart_ = 0;
  int32_t rangeEnd_ = 0;
  int32_t shownStart_ = 0;
  int32_t shownEnd_ = 0;
  uint32_t runFlags_ = 0;
  int32_t progressLow_ = 0;
  int32_t progressHigh_ = 0;
  int32_t progressPosition_ = 0;
  uint32_t stateFlags_ = STYLE_STATE_NO_RUN_YET;
  int32_t fitMode_ = 3;
  double videoSoundFactor_ = -1.0;
  double musicFactor_ = -1.0;
  int32_t fitState_ = 3;
  StyleLengthBudget budget_;
  std::string introText_;
  bool ownIntroText_ = false;
};

// The number of objects from one 3D series fade to the next for the effect
// intensity: (100 - intensity) / 10 rounded up, 1 to 10.
int32_t TransitionSeriesStep(int32_t intensity);

// Chooses the objects that get insertions (0x08) and effects (0x10).
void MarkObjectsForEffects(ProjektInfo* movie, VideoStyle* style, bool firstObject, bool lastObject);

// After the insertions: an object keeps at least a second in view past the
// transition into it, and the pictures of other tracks that share the
// group of the objects at a cut take the same transition, or fade in or out
// with it.
void FixLinkedTransitions(ProjektInfo* movie, PlayListEntry* object);
// The same for every object of the style range.
void FixAllLinkedTransitions(ProjektInfo* movie);
