/*
 * Runs a video style over a movie: it cuts, shortens and shuffles the objects, adds music,
 * transitions, intro, effects and extro, and can take everything back. ApplyStyle takes an undo
 * checkpoint and hands the work to RunSteps, whose steps communicate through the wizard flags on
 * the objects, the length budget, the fit mode and the range members. Steps that change lengths or
 * order are followed by UpdateRangeFromObjects, because later steps and the music measure from
 * that range. Escape or a declined question sets the cancel flag, the remaining steps then return
 * at once, and ApplyStyle reverts to the checkpoint. Keep or Cancel ends the session against the
 * checkpoint opened by the constructor.
 */
#include "wizards/stylerun/StyleRun.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "arranger/draw/ViewRedraw.h"
#include "arranger/geometry/Snapping.h"
#include "core/files/Paths.h"
#include "core/files/ProgramFolders.h"
#include "core/log/Logger.h"
#include "core/log/LoggerRegistry.h"
#include "core/system/Requesters.h"
#include "core/text/TimeFormat.h"
#include "gui/legacy/requester/Requesters.h"
#include "core/settings/ProgramSettings.h"
#include "model/edit/BlockOperations.h"
#include "model/edit/SplitDelete.h"
#include "model/edit/TempoVolume.h"
#include "model/edit/TrackRanges.h"
#include "model/objects/TrackObjectLists.h"
#include "model/insert/AddFile.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ObjectPosition.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Objects.h"
#include "model/records/ShellServices.h"
#include "model/records/Undo.h"
#include "model/services/ProjektSizeTempo.h"
#include "model/services/Traversal.h"
#include "platform/ui/User.h"
#include "platform/win/Profile.h"
#include "platform/win/StringTable.h"
#include "records/Marker.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "videofx/scenerecognition/SceneRecognition.h"
#include "audiofx/audioeffect/TempoParameters.h"
#include "videofx/transitions/TransitionFiles.h"
#include "videofx/transitions/TransitionInfo.h"
#include "videofx/transitions/TransitionSeries.h"
#include "titles/dialogs/TitleArrangement.h"
#include "titles/ttl/TitleRecord.h"
#include "wizards/styles/EntryInsertion.h"
#include "wizards/styles/StyleRandom.h"

namespace {

// A plain reinterpretation of the list node, so it holds only while the node is the first member
// of the entry. A null node gives a null object, which lets the list walks end on it.
PlayListEntry* ObjectOf(MinNode* node) { return reinterpret_cast<PlayListEntry*>(node); }

// The overload with an error code turns a failed lookup into false instead of an exception. A
// folder of that name also counts as missing.
bool Exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

std::string StyleFile(const VideoStyle* style, const char* name) {
  char path[kStylePathSize];
  JoinStylePath(path, sizeof path, style->vs_Folder, name);
  return path;
}

// The partner of an object on the track below: its linked object, else the
// one aligned with it.
PlayListEntry* PartnerBelow(PlayListEntry* object) {
  // An object that lies on no track has no partner. Callers look the partner up before they split
  // or delete the object, since it is found through the object's link and position.
  SampleInfo* track = GetTrackOfObjectAnyProjekt(object);
  if (!track) return nullptr;
  if (PlayListEntry* linked = GetLinkedObjectBelowOnTrack(object, track)) return linked;
  return GetAlignedObjectBelow(object, track);
}

// Saturates a 64-bit sum before it is narrowed to the 32-bit positions of the records:
// 3,000,000,000 becomes 2,147,483,647 instead of wrapping to a negative position.
int64_t Clamp32(int64_t value) { return std::clamp<int64_t>(value, INT32_MIN, INT32_MAX); }

// Moves one object by `delta` on its own track, keeping the track's order.
void MoveObjectAlone(ProjektInfo* movie, PlayListEntry* object, int32_t delta) {
  // A null object, an object on no track of this movie and a zero distance all leave the movie
  // untouched.
  SampleInfo* track = object ? GetTrackOfObject(movie, object) : nullptr;
  if (!track || delta == 0) return;
  // The node leaves the list before its times change and goes back by sorted insertion. Changing
  // the start in place would leave the list out of order, and the walks that step from neighbour
  // to neighbour rely on that order.
  RemoveNode(&object->ple_MinNode, &track->si_PlayListEntries);
  object->ple_StartZeit += delta;
  object->ple_EndZeit += delta;
  object->ple_TempEndZeit += delta;
  object->ple_Flags |= PLE_CHANGED;
  InsertObjectSorted(object, track, false);
}

// Cuts an object and its partner at an arrangement position; the right-hand
// piece, or null. The piece belongs to the style range when `inRange`.
PlayListEntry* CutWithPartner(ProjektInfo* movie, PlayListEntry* object, int32_t at, bool inRange = true) {
  // The partner is fetched while the object still has its full extent; after the split the link or
  // alignment would be judged against the shortened left piece.
  PlayListEntry* partner = PartnerBelow(object);
  PlayListEntry* right = SplitObject(object, at);
  // The partner is split only when the position lies strictly inside it. A partner from 0 to 5 s
  // stays whole for a cut at 5 s, as there would be nothing on the right.
  if (partner && partner->ple_StartZeit < at && partner->ple_EndZeit > at) SplitObject(partner, at);
  RenewGroupIdsOfMarkedObjects(movie);
  // Walks over the styled objects stop at the first one without a range or insert mark, so an
  // unmarked piece would hide everything behind it. DetermineStyleRange passes false because
  // MarkObjectsInRange sets the marks afterwards.
  if (right && inRange) right->ple_WizardFlags |= WIZ_IN_RANGE;
  return right;
}

// The title's text replaced by a plain one, each line keeping the
// template's format.
void GiveTextToTitle(PlayListEntry* title, const std::string& text) {
  // Carriage returns are dropped, so a "\r\n" line end reaches the title as a single "\n" and does
  // not leave a stray character in the line.
  std::string lines;
  for (char c : text)
    if (c != '\r') lines += c;
  SetTitleTextFromString(nullptr, title, lines.c_str(), true);
  title->ple_Flags |= PLE_CHANGED;
}

std::string Text(UINT id) {
  std::string text;
  JxLoadString(id, text);
  return text;
}

// Milliseconds of a transition description in samples of the movie.
int64_t MsToSamples(ProjektInfo* movie, int32_t ms) {
  // The result is rounded to the nearest sample and kept in 64 bits, so sums and products of
  // several lengths can be formed before Clamp32 narrows them.
  const ProjectTimeInfo time = GetProjektTimeInfo(movie);
  return std::llround(ProjectMsToSamples(&time, ms));
}

}  // namespace

// Turns the effect intensity into the distance between two series transitions, kept between 1 and
// 10. Intensity 100 gives 0 and is raised to 1, 75 gives 2.5 and is rounded up to 3, and 0 gives
// 10.
int32_t TransitionSeriesStep(int32_t intensity) {
  const double step = std::ceil((100 - intensity) * 0.1);
  return static_cast<int32_t>(std::clamp(step, 1.0, 10.0));
}

// The category is created on the first call and then shared, so the item registered by the
// constructor is the same one whose level the log calls read.
CLoggerRegistryItem& StyleWizardLogCategory() {
  static CLoggerRegistryItem category("ASP: StyleWizard", 1);
  return category;
}

// Opens the session. The opening checkpoint is what Cancel returns to and Keep commits, and the
// two marker positions are remembered here because DetermineStyleRange uses them for a run between
// the markers, even if the markers move later. With a null movie the object is inert.
CVideoStyleRun::CVideoStyleRun(ProjektInfo* movie) : movie_(movie) {
  if (!movie_) return;
  CLoggerRegistryImpl* registry = GetLoggerRegistry();
  if (registry && !registry->IsRegistered(&StyleWizardLogCategory())) registry->Add(&StyleWizardLogCategory());
  // A checkpoint needs an undo project to belong to, so one is created first when the movie has
  // none.
  if (!GetCurrentUndoProjekt(movie_)) CreateUndoProjekt(movie_);
  openingCheckpoint_ = OpenUndoCheckpoint(movie_);
  openingStart_ = GetStartMarkerPos(movie_);
  openingEnd_ = GetEndMarkerPos(movie_);
}

CVideoStyleRun::~CVideoStyleRun() = default;

// Replaces the remembered marker positions and resets the styled range and the shown range to the
// same values. The two ranges drift apart later, when an intro or extro lies outside the styled
// objects.
void CVideoStyleRun::SetOpeningRange(int32_t start, int32_t end) {
  openingStart_ = start;
  openingEnd_ = end;
  rangeStart_ = shownStart_ = start;
  rangeEnd_ = shownEnd_ = end;
}

// Takes back the last run but keeps the session open. A fresh undo project and checkpoint follow
// at once, so that the next run or revert again has a state to return to.
void CVideoStyleRun::RestoreRunCheckpoint() {
  if (!movie_) return;
  if (runCheckpoint_) RevertToUndoCheckpoint(movie_, runCheckpoint_);
  shell::ResetProjektDisplay(movie_);
  CreateUndoProjekt(movie_);
  runCheckpoint_ = OpenUndoCheckpoint(movie_);
}

// Brings the movie into the state before a run so that a new length can be tried. Before the first
// run the other tracks are cleared without a question; after a run the result is reverted once. A
// second call in a row finds both flags gone, reverts nothing and just renews the checkpoint.
void CVideoStyleRun::PrepareForLengthChange() {
  if (!movie_) return;
  if (stateFlags_ & STYLE_STATE_NO_RUN_YET) {
    ClearRange(rangeStart_, rangeEnd_, false);
    stateFlags_ &= ~STYLE_STATE_NO_RUN_YET;
  } else if (stateFlags_ & STYLE_STATE_SLIDER_RESTORES) {
    if (runCheckpoint_) RevertToUndoCheckpoint(movie_, runCheckpoint_);
    stateFlags_ &= ~STYLE_STATE_SLIDER_RESTORES;
  }
  shell::ResetProjektDisplay(movie_);
  CreateUndoProjekt(movie_);
  runCheckpoint_ = OpenUndoCheckpoint(movie_);
  // Without this the next ApplyStyle would revert to the checkpoint just taken, although no result
  // lies in the movie.
  stateFlags_ &= ~STYLE_STATE_RESULT_IN_MOVIE;
}

// One non-empty file of the user's own switches the whole list over: with an own file in slot 0
// only, slot 1 gives "" and not the style's second file. An index outside the list also gives "".
// The pointer belongs to the options or the style, so it lasts only as long as that text is
// unchanged.
const char* CVideoStyleRun::MusicFile(int32_t index) const {
  if (index < 0 || index >= kStyleSoundFiles) return "";
  bool own = false;
  for (const std::string& file : options.musicFiles) own = own || !file.empty();
  if (own) return options.musicFiles[index].c_str();
  VideoStyle* style = GetSelectedVideoStyle();
  return style ? style->vs_SoundFiles[index] : "";
}

// Finds the title that carries the intro text, trying in turn the title under the intro, a title
// linked with it, and a new one from the template. Equal range and shown starts mean that no intro
// lies in front of the styled objects, and the result is null.
PlayListEntry* CVideoStyleRun::FindIntroTitle() {
  if (!movie_ || rangeStart_ == shownStart_) return nullptr;
  SampleInfo* track = GetTrackAtIndex(movie_, kWizardVideoTrack);
  PlayListEntry* intro = nullptr;
  for (MinNode* node = track ? GetHead(&track->si_PlayListEntryList) : nullptr; node && !intro; node = GetSucc(node)) {
    PlayListEntry* object = ObjectOf(node);
    // The intro is recognised by two facts: it starts where the shown range starts, and it has no
    // range mark, since it was added or released after the marks were set.
    if (object->ple_StartZeit == shownStart_ && !(object->ple_WizardFlags & WIZ_IN_RANGE)) intro = object;
  }
  if (!intro) return nullptr;
  if (PlayListEntry* title = FindObjectUnderVisualObject(intro, track, SF_TITLE, 0)) return title;
  // A title the intro's file brought along is the intro's title.
  const std::vector<PlayListEntry*> linked =
      intro->ple_AttachmentId != 0 ? LinkedObjectsOf(movie_, intro) : std::vector<PlayListEntry*>{};
  for (PlayListEntry* o : linked)
    if (WizardObjectKind(o) & SF_TITLE) return o;
  // The intro has no title: one from the template, as long as the intro,
  // linked and grouped with the intro's objects.
  PlayListEntry* title = InsertTitleForText(movie_, shownStart_, "title.tfx", kWizardTitleTrack);
  // The intro spans from the shown start to the start of the styled range, so an intro from 0 to 6
  // s gives the title a length of 6 s.
  if (title && rangeStart_ > shownStart_) SetObjectLength(movie_, title, rangeStart_ - shownStart_, false, true);
  if (title && !linked.empty()) {
    title->ple_AttachmentId = intro->ple_AttachmentId;
    // The title joins the link as a follower; the ownership stays with the objects the intro
    // already had.
    title->ple_IsAttachmentOwner = 0;
    title->ple_GroupId = linked.back()->ple_GroupId;
  }
  return title;
}

// Puts the user's own text into the intro's title. It reports false when there is no own text, no
// title can be found or made, or the title has no record to write to.
bool CVideoStyleRun::ApplyIntroTextToTitle() {
  if (!ownIntroText_) return false;
  PlayListEntry* title = FindIntroTitle();
  TitleObjectRecord* record = title ? GetTitleRecord(title) : nullptr;
  if (!record) return false;
  record->tr_Flags |= kTitleUserText;
  GiveTextToTitle(title, introText_);
  return true;
}

// The number of samples in one second of the movie, the unit in which the steps express their
// minimum lengths. A missing movie or a rate of zero falls back to 48000, so no length derived
// from it becomes zero.
int32_t CVideoStyleRun::Second() const { return movie_ && movie_->pi_Periods > 0 ? movie_->pi_Periods : 48000; }

// Writes a step's line to the log and shows the user the matching text. The match searches for the
// phrase inside the log line, so rewording a Status call also changes whether the user sees a
// text. The cut step has no entry here and shows its own lines through ShowLine.
void CVideoStyleRun::Status(const char* line) {
  // The line goes in as an argument and not as the format, so a percent sign in it is printed as
  // it stands.
  LogPrintf(StyleWizardLogCategory().GetLevel(), "%s", line);
  // The texts the user sees for the steps.
  static const struct {
    const char* step;
    int32_t text;
  } kStepTexts[] = {{"applying intro", 3586},          {"applying combi and insert fx", 3587},
                    {"applying extro", 3588},          {"inserting audio files", 3589},
                    {"inserting transitions", 3590},   {"inserting 3D series", 3590},   {"applying delete fx", 3592},
                    {"applying shuffle fx", 3593}};
  if (!line) return;
  for (const auto& s : kStepTexts)
    if (std::strstr(line, s.step)) ShowLine(static_cast<uint32_t>(s.text));
}

// Shows a text of the string table, with two numbers filled in when n is not negative. Nothing is
// built when no receiver is set.
void CVideoStyleRun::ShowLine(uint32_t textId, int32_t n, int32_t count) {
  if (!lineShown) return;
  std::string text = Text(textId);
  if (n >= 0) {
    // The text's own "%d of %d", the numbers in.
    char line[512];
    std::string safe;
    int placeholders = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      // Only the first two "%d" stay placeholders and each other percent sign is doubled, so the
      // format can never ask for more values than the two passed. "Clip %d of %d (100%)" becomes
      // "Clip %d of %d (100%%)" and with 2 and 7 shows "Clip 2 of 7 (100%)".
      if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 'd' && placeholders < 2) {
        safe += "%d";
        ++placeholders;
        ++i;
      } else {
        safe += text[i] == '%' ? "%%" : std::string(1, text[i]);
      }
    }
    // A text longer than the buffer is cut at 511 characters.
    std::snprintf(line, sizeof line, safe.c_str(), n, count);
    text = line;
  }
  lineShown(text);
}

// Starts a new progress scale. A high end below the low end is raised to it, so an empty or
// inverted range shows as a finished point, and the clamp in ProgressAt gets the ordered bounds it
// requires.
void CVideoStyleRun::ProgressRange(int64_t low, int64_t high, int64_t position) {
  progressLow_ = static_cast<int32_t>(Clamp32(low));
  progressHigh_ = static_cast<int32_t>(Clamp32(std::max(low, high)));
  ProgressAt(position);
}

// The position is kept inside the current scale, so a step that counts a little too far stops at
// the end of the bar.
void CVideoStyleRun::ProgressAt(int64_t position) {
  progressPosition_ = static_cast<int32_t>(std::clamp<int64_t>(position, progressLow_, progressHigh_));
  if (progressShown) progressShown(progressLow_, progressHigh_, progressPosition_);
}

// The sum is formed in 64 bits; a large step added to a position near the 32-bit limit would
// otherwise overflow before ProgressAt can clamp it.
void CVideoStyleRun::ProgressBy(int64_t amount) { ProgressAt(int64_t{progressPosition_} + amount); }

// Steps ask this on entry and inside their loops. The flag stays set until the next ApplyStyle,
// which is how one Escape skips all the remaining steps of a run.
bool CVideoStyleRun::Cancelled() { return runFlags_ & STYLE_RUN_CANCEL; }

void CVideoStyleRun::PollEscape() {
  // The high bit says that the key is down at this moment. The key is polled because keyboard
  // messages are left waiting in the queue during a run.
  if (GetAsyncKeyState(VK_ESCAPE) & 0x8000) runFlags_ |= STYLE_RUN_CANCEL;
}

// Removes the given marks from the objects of all the movie's tracks, not just the picture track,
// because partners and music carry marks too.
void CVideoStyleRun::ClearWizardFlags(uint32_t bits) {
  if (!movie_) return;
  for (MinNode* t = GetHead(&movie_->pi_SampleInfoList); t; t = GetSucc(t)) {
    auto* track = reinterpret_cast<SampleInfo*>(t);
    for (MinNode* node = GetHead(&track->si_PlayListEntryList); node; node = GetSucc(node))
      ObjectOf(node)->ple_WizardFlags &= ~bits;
  }
}

// Gives the first styled object the transition kind 0 and spreads it over the others. The cutting,
// deleting and shuffling steps call this before they change the order or the lengths;
// InsertTransitions puts the style's transitions in afterwards.
void CVideoStyleRun::ResetTransitionsToCuts() {
  PlayListEntry* first = GetFirstWizardObject(movie_);
  if (!first) return;
  SetTransitionBetweenObjects(movie_, first, 0, false);
  SetTransitionForAllObjects(movie_, first);
}

// Performs one complete run. It refuses when there is no style, movie, picture track or enabled
// entry, restores the movie to its state before the previous run, takes a new checkpoint and then
// runs the steps. A result left in the movie is remembered in the state flags, so the next call
// replaces it instead of styling it a second time.
StyleRunResult CVideoStyleRun::ApplyStyle() {
  VideoStyle* style = GetSelectedVideoStyle();
  if (!style || !movie_ || !GetTrackAtIndex(movie_, kWizardVideoTrack)) return StyleRunResult::NoStyle;
  // The marks of the last run go, but the test flag stays, since TestStyle sets it just before it
  // calls this method.
  runFlags_ &= ~(STYLE_RUN_CANCEL | STYLE_RUN_BEAT_SNAP | STYLE_RUN_DELETE);
  // Fit mode 3 stretches the objects to the music, while 1 and 2 leave their lengths unstretched.
  // Mode 0 leaves the music as it is: AppendNextMusicFile and FitMusicToMovieEnd then do nothing.
  fitMode_ = fitState_ = 3;
  ResetStyleEntries(style);
  SeedStyleRun();
  if (CountEnabledEntries(style, -1) == 0) return StyleRunResult::NoEntry;
  // Above 50 the intensity multiplies the number of effects: 70 gives 1 + 20 * 0.1 = 3 times as
  // many. From 50 downwards the factor stays 1, so a low value takes no effects away here.
  style->vs_IntensityFactor =
      options.effectIntensity > 50 ? 1.0 + (options.effectIntensity - 50) * 0.1 : 1.0;
  ReadBalance();
  if (stateFlags_ & STYLE_STATE_NO_RUN_YET) {
    // The range has to be known before the question, because ClearRange looks for foreign objects
    // within it.
    DetermineStyleRange();
    // The first run makes room on the other tracks; the user may keep them
    // and have no run (an answer once silenced is taken without asking).
    if (ClearRange(rangeStart_, rangeEnd_, true) &&
        Req::AskTwoChoicesOnce(Text(5984).c_str(), 2719, 1583, "VSW_ClearVIPWarning", nullptr) == 2)
      return StyleRunResult::Refused;
    // This clearing comes before the run's checkpoint, so reverting a run does not bring the
    // cleared objects back; only the opening checkpoint does.
    ClearRange(rangeStart_, rangeEnd_, false);
    stateFlags_ &= ~STYLE_STATE_NO_RUN_YET;
  } else if (stateFlags_ & STYLE_STATE_RESULT_IN_MOVIE) {
    // The earlier result is undone first. Styling it again would cut pieces that are already cut
    // and put transitions upon transitions.
    RevertToUndoCheckpoint(movie_, runCheckpoint_);
    runCheckpoint_ = nullptr;
    stateFlags_ &= ~STYLE_STATE_RESULT_IN_MOVIE;
  }
  // The movie as the run starts from, shown afresh.
  shell::ResetProjektDisplay(movie_);
  CreateUndoProjekt(movie_);
  runCheckpoint_ = OpenUndoCheckpoint(movie_);
  ClearWizardFlags(WIZ_HANDLED | WIZ_INSERT | WIZ_EFFECT | WIZ_TARGET | WIZ_END_ALIGNED);
  // Determined afresh, because the revert can have replaced the objects and moved the ends that
  // the range was read from.
  DetermineStyleRange();
  MarkObjectsInRange();
  bool done = true;
  // A test run places the entries one by one on the objects and reports them; the regular steps do
  // not run.
  if (runFlags_ & STYLE_RUN_TEST) {
    WriteTestDump(style, GetTrackAtIndex(movie_, kWizardVideoTrack));
  } else {
    done = RunSteps(style);
  }
  if (!done) {
    // An Escape or a failing step leaves the movie as it was before the run.
    RevertToUndoCheckpoint(movie_, runCheckpoint_);
    // The checkpoint is forgotten together with the state it held; the next run opens its own.
    runCheckpoint_ = nullptr;
    ClearWizardFlags(WIZ_RUN_MARKS & ~WIZ_IN_RANGE);
    return StyleRunResult::Cancelled;
  }
  // The intro, the extro and longer pictures may reach past the movie's
  // end: the movie grows to hold them (it never shrinks here, and the markers
  // stay), so the preview can show and play the whole result.
  AdjustProjektSize(movie_, 0, 0, 1);
  // Both flags refer to the checkpoint of this run: the next ApplyStyle or the next change of
  // length reverts to it.
  stateFlags_ |= STYLE_STATE_SLIDER_RESTORES | STYLE_STATE_RESULT_IN_MOVIE;
  return StyleRunResult::Done;
}

void CVideoStyleRun::PumpTimerMessages() {
  // Timers go on during a run (the preview animation); other input waits.
  MSG message;
  while (PeekMessage(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessage(&message);
  }
}

// Runs the steps in the order their data needs. The cuts come first because the budget counts
// their pieces, the music comes before the deleting because it may change the target length or
// call the deleting off, and the transitions come after the shuffling, which resets them. A
// cancelled step returns at once, so the calls need no checks between them.
bool CVideoStyleRun::RunSteps(VideoStyle* style) {
  SampleInfo* track = GetTrackAtIndex(movie_, kWizardVideoTrack);
  ApplyCutEffects(style, track);
  PumpTimerMessages();
  EstimateLengthBudget(style);
  PumpTimerMessages();
  if (options.useAudioFile) InsertBackgroundMusic(track);
  PumpTimerMessages();
  ApplyDeleteEffects(style, track);
  PumpTimerMessages();
  ApplyShuffleEffects(style, track);
  PumpTimerMessages();
  InsertTransitions(style, track);
  UpdateRangeFromObjects();
  // Noted before the intro goes in. ApplyIntro then moves the range start behind the intro, and
  // the difference between the two is how FindIntroTitle knows that there is one.
  shownStart_ = rangeStart_;
  PumpTimerMessages();
  InsertTransitionSeries(style);
  UpdateRangeFromObjects();
  PumpTimerMessages();
  ApplyIntro(style);
  UpdateRangeFromObjects();
  PumpTimerMessages();
  AdaptObjectsToBars(style, track);
  UpdateRangeFromObjects();
  PumpTimerMessages();
  // The marking comes after the bars are adapted, because that step uses the insert mark for its
  // picture groups and clears it at its end.
  if (!Cancelled()) MarkObjectsForEffects(movie_, style, options.first, options.last);
  PumpTimerMessages();
  ApplyCombinationEffects(style, track, options.first, options.last);
  if (!Cancelled()) FixAllLinkedTransitions(movie_);
  UpdateRangeFromObjects();
  PumpTimerMessages();
  FitMusicToMovieEnd(style);
  PumpTimerMessages();
  // The shown end starts equal to the styled end, and ApplyExtro raises only the shown one. With a
  // styled end at 60 s and an extro up to 65 s, the next shift moves the user's later music by 5
  // s.
  shownEnd_ = rangeEnd_;
  ApplyExtro(style);
  ShiftMusicObjects(shownEnd_ - rangeEnd_);
  PumpTimerMessages();
  ApplyVideoSoundVolume(style);
  PumpTimerMessages();
  return !Cancelled();
}

// Runs ApplyStyle with the test flag set. The flag is removed on each outcome, so a following
// normal run does not end up in the test branch.
StyleRunResult CVideoStyleRun::TestStyle() {
  runFlags_ |= STYLE_RUN_TEST;
  StyleRunResult result = ApplyStyle();
  runFlags_ &= ~STYLE_RUN_TEST;
  return result;
}

// Accepts the result. The work marks go first, then the opening checkpoint is committed. With both
// checkpoints null, a later Cancel has nothing to return to and does nothing.
void CVideoStyleRun::Keep() {
  if (!movie_) return;
  ClearWizardFlags(WIZ_RUN_MARKS);
  if (openingCheckpoint_) CommitUndoCheckpoint(movie_, openingCheckpoint_);
  openingCheckpoint_ = nullptr;
  runCheckpoint_ = nullptr;
}

// Gives the movie back as it was when the session began, whatever number of runs lies between.
// After Keep or an earlier Cancel the opening checkpoint is null and the call is without effect.
void CVideoStyleRun::Cancel() {
  if (!movie_ || !openingCheckpoint_) return;
  RevertToUndoCheckpoint(movie_, openingCheckpoint_);
  openingCheckpoint_ = nullptr;
  runCheckpoint_ = nullptr;
  // Cleared after the revert, because the revert can bring back objects that carried marks.
  ClearWizardFlags(WIZ_RUN_MARKS);
}

// Sets the styled range and the shown range, either from the remembered markers or from the first
// picture or video to the end of the last visible object. When the movie holds no such object, the
// previous values stay.
void CVideoStyleRun::DetermineStyleRange() {
  int32_t s = rangeStart_;
  int32_t e = rangeEnd_;
  if (options.betweenMarkers) {
    // A picture covering a marker is taken whole; a video is cut there.
    s = openingStart_;
    if (PlayListEntry* q = FindObjectAtTime(movie_, openingStart_, KIND_VISUAL)) {
      // With the marker at 4 s, a picture from 0 to 10 s moves the start to 0. A video of the same
      // extent is cut, and the range starts at 4 s with its right-hand piece.
      s = q->ple_StartZeit;
      if ((WizardObjectKind(q) & SF_VIDEO) && q->ple_StartZeit < openingStart_) {
        if (PlayListEntry* right = CutWithPartner(movie_, q, openingStart_, false)) s = right->ple_StartZeit;
      }
    }
    e = openingEnd_;
    if (PlayListEntry* q = FindObjectAtTime(movie_, openingEnd_, KIND_VISUAL)) {
      if ((WizardObjectKind(q) & SF_VIDEO) && q->ple_EndZeit > openingEnd_) {
        CutWithPartner(movie_, q, openingEnd_, false);
        e = openingEnd_;
      } else {
        // A picture over the end marker is taken whole, so the range can end behind the marker.
        // The same holds for a video that needs no cut.
        e = q->ple_EndZeit;
      }
    }
  } else {
    if (PlayListEntry* first = FindFirstPictureOrVideoObject(movie_)) s = first->ple_StartZeit;
    SampleInfo* track = GetTrackAtIndex(movie_, kWizardVideoTrack);
    if (PlayListEntry* last = track ? GetLastVisibleObject(track) : nullptr) e = last->ple_EndZeit;
  }
  rangeStart_ = shownStart_ = s;
  rangeEnd_ = shownEnd_ = e;
}

// Removes what other objects hold in the range on the tracks from index 1 upwards; the track with
// index 0 is not visited. Titles, the videos' own sound on track 1 and the style's music stay.
// With testOnly it changes nothing and returns at the first object that would go, which is how
// ApplyStyle decides whether to ask.
bool CVideoStyleRun::ClearRange(int32_t from, int32_t to, bool testOnly) {
  if (!movie_ || from >= to || movie_->pi_SampleInfos <= 0) return false;
  bool found = false;
  for (int32_t index = 1; index < movie_->pi_SampleInfos; ++index) {
    SampleInfo* track = GetTrackAtIndex(movie_, index);
    if (!track) continue;
    // The objects are collected and deleted after the walk, since deleting the current node would
    // take away the link the walk continues from.
    std::vector<PlayListEntry*> doomed;
    for (MinNode* node = GetHead(&track->si_PlayListEntryList); node; node = GetSucc(node)) {
      PlayListEntry* object = ObjectOf(node);
      const int32_t a = object->ple_StartZeit;
      const int32_t b = object->ple_EndZeit;
      // Three cases count: the object starts inside, ends inside, or covers the whole range. For a
      // range from 20 to 40 s, an object from 10 to 20 s or one starting at 40 s merely touches it
      // and stays.
      const bool overlaps = (a >= from && a < to) || (b > from && b <= to) || (a < from && b > to);
      if (!overlaps) continue;
      const uint32_t kind = WizardObjectKind(object);
      if (index == kWizardMusicTrack && (kind & KIND_SOUND)) {
        // Marked music was placed by the style. Without a music option nothing will replace the
        // user's music, so it stays as well.
        if ((object->ple_WizardFlags & WIZ_IN_RANGE) || !options.useAudioFile) continue;
        if (!testOnly) {
          // Only the part inside the range goes; the parts outside stay.
          if (object->ple_StartZeit < from) {
            // Music from 0 to 60 s over a range from 20 to 40 s is split at 20 and at 40 s, and
            // only the middle piece is deleted.
            PlayListEntry* inner = SplitObject(object, from);
            if (!inner) continue;
            object = inner;
            // The walk goes on from the inner piece. The piece split off behind the range comes
            // next, starts exactly at the end and therefore fails the overlap test.
            node = &inner->ple_MinNode;
          }
          if (object->ple_EndZeit > to) SplitObject(object, to);
        }
      } else if (kind & SF_TITLE) {
        continue;
      } else if ((kind & KIND_SOUND) && index == 1) {
        // The sound track of the movie's own videos.
        continue;
      }
      found = true;
      if (testOnly) return true;
      doomed.push_back(object);
    }
    for (PlayListEntry* object : doomed) DeleteObject(movie_, object);
  }
  return found;
}

// Marks the objects of the picture track that lie wholly inside the range, then snaps their ends.
// The marks are set in a pass of their own, so that a changed length cannot decide which objects
// count as inside.
void CVideoStyleRun::MarkObjectsInRange() {
  SampleInfo* track = GetTrackAtIndex(movie_, kWizardVideoTrack);
  if (!track) return;
  for (MinNode* node = GetHead(&track->si_PlayListEntryList); node; node = GetSucc(node)) {
    PlayListEntry* object = ObjectOf(node);
    if (!IsWizardTransitionEntry(object) && object->ple_StartZeit >= rangeStart_ && object->ple_EndZeit <= rangeEnd_)
      object->ple_WizardFlags |= WIZ_IN_RANGE;
  }
  for (MinNode* node = GetHead(&track->si_PlayListEntryList); node; node = GetSucc(node)) {
    PlayListEntry* object = ObjectOf(node);
    if (!(object->ple_WizardFlags & (WIZ_IN_RANGE | WIZ_INSERT))) continue;
    const int32_t snapped = SnapPositionInActiveView(movie_, object->ple_EndZeit, 0.5, 6);
    // An end that is already in place is left alone, and so is one whose snapped position would
    // leave the object no length.
    if (snapped == object->ple_EndZeit || snapped <= object->ple_StartZeit) continue;
    SetObjectLength(movie_, object, snapped - object->ple_StartZeit, false, true);
  }
}

// Reads the range back from the first and last styled object, which is needed after each step that
// moves, adds or removes some. Without styled objects both ends become 0. The change of the end is
// passed on to the user's music: an end that moves from 60 to 72 s shifts it by 12 s.
void CVideoStyleRun::UpdateRangeFromObjects() {
  PlayListEntry* first = GetFirstWizardObject(movie_);
  PlayListEntry* last = GetLastWizardObject(movie_);
  rangeStart_ = first ? first->ple_StartZeit : 0;
  const int32_t before = rangeEnd_;
  rangeEnd_ = last ? last->ple_EndZeit : 0;
  ShiftMusicObjects(rangeEnd_ - before);
}

// Cuts the styled videos into pieces, either at recognised scenes or at random lengths from the
// first matching cut entry. Scene recognition wins when both are given. The first and last pieces
// stay long enough for the entries meant for them.
void CVideoStyleRun::ApplyCutEffects(VideoStyle* style, SampleInfo* track) {
  if (Cancelled() || !track) return;
  VideoStyleEntry* cut = nullptr;
  FOR_EACH_STYLE_ENTRY(style, entry) {
    if (EntryMatches(entry, VSE_TYPE_CUT, -1, 0)) {
      cut = entry;
      break;
    }
  }
  if (!cut && !options.recognizeScenes) return;
  Status("Style Wizard Status : applying cut fx");
  // These minimums count only when the first or last object is to get its own entry; at 0 they
  // hold nothing back.
  const int64_t firstMin = options.first ? SumEntryMinLengths(style, VSE_FIRST, Second()) : 0;
  const int64_t lastMin = options.last ? SumEntryMinLengths(style, VSE_LAST, Second()) : 0;
  ResetTransitionsToCuts();
  const int32_t count = CountWizardObjects(movie_, SF_VIDEO, nullptr);
  bool firstPiece = true;
  int32_t n = 0;
  // The objects as the track held them when the step began.
  std::vector<PlayListEntry*> objects;
  // The list is copied before the cutting, so pieces split off on the way are not visited as
  // objects of their own; the inner loops deal with them.
  for (MinNode* node = GetHead(&track->si_PlayListEntryList); node; node = GetSucc(node)) objects.push_back(ObjectOf(node));
  for (PlayListEntry* object : objects) {
    if (Cancelled()) break;
    if (!(WizardObjectKind(object) & SF_VIDEO) || !(object->ple_WizardFlags & WIZ_IN_RANGE) ||
        !object->ple_SourceProjekt)
      continue;
    // Counts the videos reached, so n equal to count means that this is the last one, whose end
    // has to keep the last minimum.
    ++n;
    ProjektInfo* media = object->ple_SourceProjekt;
    if (options.recognizeScenes) {
      // The frames are measured only when the source holds no scene cuts in this part yet. A later
      // run over the same material uses the markers found before.
      if (CountSceneCutsInRange(media, object->ple_StartSample, object->ple_EndSample) == 0) {
        ShowLine(3866, n, count);
        ProgressRange(object->ple_StartSample, object->ple_EndSample, object->ple_StartSample);
        // The video effects' scene recognition measures the frames.
        CSceneRecognition recognition;
        recognition.SetObject(object);
        recognition.AnalyseRange(object->ple_StartSample, object->ple_EndSample, nullptr, false);
      }
      ShowLine(3591, n, count);
      ProgressRange(object->ple_StartSample, object->ple_EndSample, object->ple_StartSample);
      const double rate = 25.0;
      // The positions are gathered in source time before the first cut and converted one by one
      // later, each against the piece that holds it at that moment.
      std::vector<int32_t> cuts;
      for (MarkerListEntry* marker = FindSceneMarkerAfter(media, object->ple_StartSample, rate, object); marker;
           marker = NextSceneMarker(marker)) {
        const int32_t source = GetSceneMarkerPosition(marker, media, rate, object);
        if (source >= object->ple_EndSample) break;
        ProgressAt(source);
        if (IsSceneCutMarker(marker)) cuts.push_back(source);
      }
      PlayListEntry* piece = object;
      for (int32_t source : cuts) {
        if (Cancelled() || !piece) break;
        const int32_t q = SnapPositionInActiveView(movie_, SourceToArrangementPos(piece, source), 0.5, 6);
        if (q <= piece->ple_StartZeit || q >= piece->ple_EndZeit) continue;
        // A cut that would make the first piece too short is skipped and the next one is tried.
        // With a minimum of 5 s and scenes at 3 and 8 s, the first piece ends at 8 s.
        if (firstPiece && q - piece->ple_StartZeit < firstMin) continue;
        if (n >= count && piece->ple_EndZeit - q < lastMin) continue;
        // The walk continues in the right-hand piece. When the split yields none, the loop ends on
        // the null piece.
        piece = CutWithPartner(movie_, piece, q);
        firstPiece = false;
      }
      PollEscape();
      continue;
    }
    int64_t b = GetRandomEntryLength(movie_, cut);
    // An entry without a usable length leaves the video whole.
    if (b <= 0) continue;
    ShowLine(3591, n, count);
    ProgressRange(object->ple_StartSample, object->ple_EndSample, object->ple_StartSample);
    PlayListEntry* piece = object;
    int64_t length = ObjectLength(piece);
    // A cut needs at least a second left behind it. A 10 s video with lengths of 4 s is cut at 4
    // and 8 s; the rest of 2 s is then shorter than the next length and stays as it is.
    while (b < length && length - b >= Second() && (!firstPiece || b >= firstMin)) {
      if ((n >= count && length - b < lastMin) || Cancelled()) break;
      PlayListEntry* right = CutWithPartner(movie_, piece, static_cast<int32_t>(Clamp32(piece->ple_StartZeit + b)));
      firstPiece = false;
      ProgressBy(b);
      if (right) {
        piece = right;
        length = ObjectLength(piece);
      } else {
        break;
      }
      PollEscape();
      // A new length is drawn for each piece, so the pieces vary within the limits of the entry.
      b = GetRandomEntryLength(movie_, cut);
      if (b < 1) break;
    }
  }
}

// Estimates how long the styled movie will be, split into video, pictures, insertions and the time
// transitions take away. DecideMusicFit compares the music with these sums, and ApplyDeleteEffects
// shortens the videos to the target found here. Without videos and pictures the budget stays at
// its defaults.
void CVideoStyleRun::EstimateLengthBudget(VideoStyle* style) {
  if (Cancelled()) return;
  budget_ = StyleLengthBudget{};
  int64_t videoTotal = 0;
  const int64_t v = CountWizardObjects(movie_, SF_VIDEO, &videoTotal);
  const int64_t p = CountWizardObjects(movie_, SF_PICTURE, nullptr);
  if (v <= 0 && p <= 0) return;
  const int64_t d = static_cast<int64_t>(CountMatchingEntries(style, VSE_TYPE_INSERT, 2) * style->vs_IntensityFactor);
  const int64_t e = CountMatchingEntries(style, VSE_TYPE_INSERT, 1);
  const int64_t f = GetMaxEffectCount(movie_, style);
  // The insertions wanted by the style are capped by the number of effects the movie can take, so
  // the estimate counts no more than will be placed.
  const int64_t n6 = d + e < f ? d + e : f;
  const int64_t g = std::max(GetAverageEntryMinLength(style, VSE_TYPE_EFFECT, 0, Second()),
                             GetAverageEntryMinLength(style, VSE_TYPE_PICTURE_OR_VIDEO_EFFECT, 0, Second()));
  const int64_t h = std::max(GetAverageEntryMaxLength(style, VSE_TYPE_EFFECT, 0),
                             GetAverageEntryMaxLength(style, VSE_TYPE_PICTURE_OR_VIDEO_EFFECT, 0));
  const int64_t l = GetAverageEntryMinLength(style, VSE_TYPE_INSERT, 0, Second());
  budget_.targetVideoLength = videoTotal;
  // The pictures are taken at the average minimum length of the effects: 3 s and ten pictures make
  // 30 s.
  budget_.pictureLength = g * p;
  budget_.insertionLength = l * n6;
  FOR_EACH_STYLE_ENTRY(style, entry) {
    if (!EntryMatches(entry, VSE_TYPE_DELETE, -1, 0)) continue;
    runFlags_ |= STYLE_RUN_DELETE;
    const int64_t k = entry->vse_MinLength == 0 ? 1 : entry->vse_MinLength;
    // A non-positive share keeps the whole material.
    budget_.targetVideoLength = k > 0 ? videoTotal / k : videoTotal;
    break;
  }
  char transition[kStyleTextSize] = {};
  const std::string ini = StyleFile(style, "style.ini");
  GetPrivateProfileStringA("Transition", "file", "", transition, sizeof transition, ini.c_str());
  const int64_t objects = v + p;
  const bool plainCut =
      !transition[0] || strcasecmp(transition, "cut") == 0 || strcasecmp(transition, "thrublack") == 0;
  if (VideoStyleEntry* series = FindEnabledEntry(style, VSE_TYPE_3D_SERIES)) {
    // The series' fades on a share of the objects, a second of the
    // style's own transition on the others.
    const std::string path = SeriesFolder() + series->vse_Files[0];
    const int64_t fade = MsToSamples(movie_, ReadTransitionDefaultLength(path.c_str())) +
                         MsToSamples(movie_, ReadTransitionStaticLength(path.c_str()));
    // The intensity is used as a percentage: at 40 and ten objects, four get the fade of the
    // series and six the style's other transition.
    const auto t3 = static_cast<int64_t>(options.effectIntensity * 0.01 * static_cast<double>(objects));
    const int64_t other = plainCut ? 0 : Second();
    budget_.transitionTotal = fade * t3 + other * (objects - t3);
    // The early return on no videos and no pictures guarantees that the divisor is at least 1.
    budget_.transitionAverage = budget_.transitionTotal / objects;
  } else if (transition[0]) {
    if (strcasecmp(transition, "cut") != 0 && strcasecmp(transition, "thrublack") != 0) {
      budget_.transitionAverage = Second();
      budget_.transitionTotal = objects * Second();
    }
  } else {
    int64_t sum = 0;
    int64_t j = 0;
    FOR_EACH_STYLE_ENTRY(style, entry) {
      if (!EntryMatches(entry, VSE_TYPE_TRANSITION, -1, 0)) continue;
      // The middle of the shortest and longest length stands for the entry's random length: 1 and
      // 3 s count as 2 s.
      const int64_t half = (static_cast<int64_t>(entry->vse_MaxLength) + entry->vse_MinLength) / 2;
      // A "random" entry speaks for all objects, as InsertTransitions ends with it too, so its
      // length replaces the average.
      if (strcasecmp(entry->vse_Files[0], "random") == 0) {
        budget_.transitionAverage = half;
        budget_.transitionTotal = half * objects;
        break;
      }
      ++j;
      // Hard cuts are counted in j but add no length, which lowers the average: one cut and one 2
      // s transition make 1 s.
      if (strcasecmp(entry->vse_Files[0], "cut") != 0 && strcasecmp(entry->vse_Files[0], "thrublack") != 0) sum += half;
    }
    if (j > 0 && sum > 0) {
      budget_.transitionAverage = sum / j;
      int64_t longer = 0;
      // Only objects longer than the average transition are counted as losing time to one.
      for (PlayListEntry* o = GetFirstWizardObject(movie_); o && (o->ple_WizardFlags & (WIZ_IN_RANGE | WIZ_INSERT));
           o = GetNextVisibleObject(o))
        if (ObjectLength(o) > budget_.transitionAverage) ++longer;
      budget_.transitionTotal = budget_.transitionAverage * longer;
    }
  }
  // A picture is given at least the time of a transition at each of its ends; otherwise the two
  // would overlap within it.
  budget_.pictureLength = std::max(budget_.pictureLength, 2 * budget_.transitionAverage * p);
  // A value of -1 means that no maximum is known, and DecideMusicFit then skips its test against
  // the longest possible movie.
  budget_.maximumLength = h <= 0 ? -1 : h * (p + v) + budget_.insertionLength - budget_.transitionTotal;
}

// Shortens or removes videos in random order until their total reaches the target. It runs only
// while the delete flag is set, which EstimateLengthBudget does for a delete entry and
// DecideMusicFit takes back when the music needs the full material.
void CVideoStyleRun::ApplyDeleteEffects(VideoStyle* style, SampleInfo* track) {
  if (Cancelled() || !(runFlags_ & STYLE_RUN_DELETE) || !track) return;
  int64_t total = 0;
  if (CountWizardObjects(movie_, SF_VIDEO, &total) == 0) return;
  Status("Style Wizard Status : applying delete fx");
  ResetTransitionsToCuts();
  int64_t target = budget_.targetVideoLength;
  // When the movie follows the music, the time that bar cuts and transitions will take away later
  // is added, so that what remains after them still reaches the music's length.
  if (options.adaptToMusic) target += budget_.beatCutRemainder + budget_.transitionTotal;
  int64_t s = target;
  int64_t minKeep = std::max(GetAverageEntryMinLength(style, VSE_TYPE_EFFECT, 0, Second()),
                             GetAverageEntryMinLength(style, VSE_TYPE_PICTURE_OR_VIDEO_EFFECT, 0, Second()));
  // Without effect entries a piece keeps at least a second.
  if (minKeep <= 0) minKeep = Second();
  PlayListEntry* firstObject = options.first ? GetFirstWizardObject(movie_) : nullptr;
  PlayListEntry* lastObject = options.last ? GetLastWizardObject(movie_) : nullptr;
  const int64_t firstMin = SumEntryMinLengths(style, VSE_FIRST, Second());
  const int64_t lastMin = SumEntryMinLengths(style, VSE_LAST, Second());
  bool changed = false;
  bool quiet = true;
  ProgressRange(0, total - target, 0);
  while (target < total && !Cancelled()) {
    PlayListEntry* p =
        PickRandomObject(movie_, track, kPickNoEffect, SF_VIDEO, static_cast<int32_t>(Clamp32(total - target)));
    // All objects have had their turn. Another pass starts only if this one changed something;
    // otherwise the target is out of reach and the loop ends instead of running on for ever.
    if (!p) {
      ClearWizardFlags(WIZ_HANDLED);
      if (quiet || !changed) break;
      quiet = true;
      changed = false;
      continue;
    }
    PlayListEntry* next = GetNextVisibleObject(p);
    // Each video keeps the same share of its length: with a target of 30 s out of 90 s, a 12 s
    // video is to keep 4 s.
    const double ratio = total > 0 ? static_cast<double>(s) / static_cast<double>(total) : 1.0;
    const int64_t big = ObjectLength(p);
    bool removed = false;
    int64_t m = std::llround(ratio * static_cast<double>(big));
    m = std::max(m, minKeep);
    if (p == firstObject) m = std::max(m, firstMin);
    if (p == lastObject) m = std::max(m, lastMin);
    // A video already shorter than what it would have to keep is removed whole: with a minimum of
    // 4 s, one of 3 s goes.
    if (big < m) {
      quiet = false;
      // The partner and the title are found through the video, so they have to go before it does.
      if (PlayListEntry* partner = PartnerBelow(p)) DeleteObject(movie_, partner);
      if (PlayListEntry* title = FindObjectUnderVisualObject(p, track, SF_TITLE, 0)) DeleteObject(movie_, title);
      // The pointers are cleared before the deletion, so that a later comparison does not use the
      // address of an object that is gone.
      if (p == firstObject) firstObject = nullptr;
      if (p == lastObject) lastObject = nullptr;
      DeleteObject(movie_, p);
      changed = true;
      removed = true;
      // The objects behind close the gap.
      if (next) ShiftPictureTracksFrom(movie_, next->ple_StartZeit, static_cast<int32_t>(-big));
      ProgressBy(big);
    } else if (m < big) {
      p->ple_WizardFlags |= WIZ_HANDLED;
      quiet = false;
      const int32_t before = p->ple_EndZeit;
      SetObjectLength(movie_, p, static_cast<int32_t>(m), false, true);
      if (p->ple_EndZeit != before) changed = true;
      // Counts what the object really lost, which may differ from the request when its length
      // could not be set exactly.
      ProgressBy(int64_t{before} - p->ple_EndZeit);
      if (options.adaptToMusic) {
        // What the shortened video leaves over whole bars changes the music's share.
        int64_t remainder = 0;
        for (PlayListEntry* music = GetFirstWizardMusicObject(movie_);
             music && (music->ple_WizardFlags & (WIZ_IN_RANGE | WIZ_INSERT)); music = GetNextVisibleObject(music))
          remainder += GetBeatCutRemainder(music);
        s += remainder - budget_.beatCutRemainder;
        budget_.beatCutRemainder = remainder;
      }
    } else {
      p->ple_WizardFlags |= WIZ_HANDLED;
    }
    PollEscape();
    // The total is counted again instead of being reduced by a calculated amount, so the loop
    // condition rests on the lengths as they are on the track.
    CountWizardObjects(movie_, SF_VIDEO, &total);
    // One object fewer needs one transition fewer.
    if (options.adaptToMusic && removed && budget_.transitionAverage < big) s -= budget_.transitionAverage;
    target = s;
  }
  ClearWizardFlags(WIZ_HANDLED);
}

// Brings the videos and pictures into a random order by moving one object after the other to the
// front. Each object moves at most once, because its handled mark takes it out of the draw.
void CVideoStyleRun::ApplyShuffleEffects(VideoStyle* style, SampleInfo* track) {
  if (Cancelled() || !track) return;
  bool wanted = false;
  FOR_EACH_STYLE_ENTRY(style, entry) wanted = wanted || EntryMatches(entry, VSE_TYPE_SHUFFLE, -1, 0);
  if (!wanted) return;
  Status("Style Wizard Status : applying shuffle fx");
  ResetTransitionsToCuts();
  UpdateRangeFromObjects();
  PlayListEntry* kept = options.last ? GetLastWizardObject(movie_) : nullptr;
  // The last object is marked as handled from the start, so it is not drawn and keeps its place at
  // the end.
  if (kept) kept->ple_WizardFlags |= WIZ_HANDLED;
  int32_t inRange = 0;
  for (MinNode* node = GetHead(&track->si_PlayListEntryList); node; node = GetSucc(node))
    if (ObjectOf(node)->ple_WizardFlags & WIZ_IN_RANGE) ++inRange;
  ProgressRange(0, inRange, 0);
  while (!Cancelled()) {
    PlayListEntry* p = PickRandomObject(movie_, track, kPickNoEffect, UINT32_MAX, -1);
    if (!p) break;
    ProgressBy(1);
    PlayListEntry* front = GetFirstWizardObject(movie_);
    // A video at the front keeps its place when the first object has its own entry; the others are
    // then put in right behind it.
    if (options.first && front && (WizardObjectKind(front) & SF_VIDEO)) front = GetNextVisibleObject(front);
    p->ple_WizardFlags |= WIZ_HANDLED;
    // An object already at or before the target position has nowhere to go and only counts as
    // handled.
    if (!front || front == p || front->ple_StartZeit >= p->ple_StartZeit) {
      PollEscape();
      continue;
    }
    // The sound and the title are looked up before the shifts and moved by the same distance,
    // which keeps them under their picture.
    std::vector<PlayListEntry*> companions;
    if (PlayListEntry* partner = GetLinkedObjectBelowOnTrack(p, track)) companions.push_back(partner);
    if (PlayListEntry* title = FindObjectUnderVisualObject(p, track, SF_TITLE, 0)) companions.push_back(title);
    const int32_t length = ObjectLength(p);
    const int32_t from = front->ple_StartZeit;
    const int32_t start = p->ple_StartZeit;
    const int32_t end = p->ple_EndZeit;
    // Room at the front, the gap behind p closed, then p in the room.
    ShiftPictureTracksFrom(movie_, from, length);
    ShiftPictureTracksFrom(movie_, end + length, -length);
    const int32_t diff = from - (start + length);
    MoveObjectAlone(movie_, p, diff);
    for (PlayListEntry* c : companions) MoveObjectAlone(movie_, c, diff);
    PollEscape();
  }
  if (kept) kept->ple_WizardFlags &= ~WIZ_HANDLED;
  ClearWizardFlags(WIZ_HANDLED);
}

// Puts the style's transitions between the objects. A name in the style's "style.ini" applies to
// all of them; without one, an entry is drawn for each object. At the end the outer edges of the
// styled part become cuts.
void CVideoStyleRun::InsertTransitions(VideoStyle* style, SampleInfo* track) {
  if (Cancelled() || !track) return;
  Status("Style Wizard Status : inserting transitions");
  char value[kStyleTextSize] = {};
  const std::string ini = StyleFile(style, "style.ini");
  GetPrivateProfileStringA("Transition", "file", "", value, sizeof value, ini.c_str());
  if (value[0]) {
    if (PlayListEntry* first = GetFirstWizardObject(movie_)) {
      ProgressRange(0, 2, 0);
      // The name means a random choice, a transition file in the program's slide folder or one of
      // the built-in kinds. For a file or a built-in kind the first object gets it and then serves
      // as the model for the others.
      const int32_t kind = TransitionKindFromName(value);
      if (kind == kStyleTransitionRandom) {
        SetRandomTransitionForAllObjects(movie_, first, std::rand);
      } else if (kind == kStyleTransitionFile) {
        char path[kStylePathSize];
        JoinStylePath(path, sizeof path, ProgramSettings.SlideDirectory, value);
        CTransitionInfo record;
        record.SetType(TRANS_USER_PRESET, path);
        record.ApplyToObject(first, Second(), false);
        SetTransitionForAllObjects(movie_, first);
      } else {
        SetTransitionBetweenObjects(movie_, first, kind, false);
        SetTransitionForAllObjects(movie_, first);
      }
      ProgressBy(1);
      // All transitions get a length of one second, which is also what EstimateLengthBudget
      // reckoned for a named transition.
      SetTransitionLengthForAllObjects(movie_, Second());
      ProgressBy(1);
    }
  } else {
    std::vector<PlayListEntry*> objects;
    for (MinNode* node = GetHead(&track->si_PlayListEntryList); node; node = GetSucc(node)) objects.push_back(ObjectOf(node));
    ProgressRange(0, static_cast<int64_t>(objects.size()), 0);
    // The walk goes from the last object to the first over a copy of the list, so entries that an
    // insertion adds to the track do not disturb it.
    for (auto it = objects.rbegin(); it != objects.rend() && !Cancelled(); ++it) {
      PlayListEntry* object = *it;
      ProgressBy(1);
      if (IsWizardTransitionEntry(object) || !(object->ple_WizardFlags & WIZ_IN_RANGE)) continue;
      const int32_t c = CountEnabledEntries(style, VSE_TYPE_TRANSITION);
      if (c <= 0) break;
      const int32_t r = std::rand() % c;
      int32_t k = 0;
      VideoStyleEntry* chosen = nullptr;
      FOR_EACH_STYLE_ENTRY(style, entry) {
        // Entries with tier 0 are passed over. If fewer entries are left than were counted,
        // nothing is chosen and the object keeps its cut.
        if (entry->vse_Type != VSE_TYPE_TRANSITION || !(entry->vse_Flags & VSE_ENABLED) || entry->vse_Tier == 0) continue;
        if (k++ == r) {
          chosen = entry;
          break;
        }
      }
      if (!chosen) continue;
      // One "random" entry settles the matter for all objects, so the progress jumps to the end
      // and the loop stops.
      if (strcasecmp(chosen->vse_Files[0], "random") == 0) {
        SetRandomTransitionForAllObjects(movie_, object, std::rand);
        SetTransitionLengthForAllObjects(movie_, chosen->vse_MinLength);
        ProgressAt(progressHigh_);
        break;
      }
      InsertStyleEntry(movie_, object, style, chosen, 0);
      PollEscape();
    }
  }
  if (Cancelled()) return;
  // The styled part neither fades in nor out.
  PlayListEntry* first = GetFirstWizardObject(movie_);
  // Only when nothing visible lies in front of the styled part. Otherwise the transition into it
  // belongs to the object before the range and stays.
  if (first && first == GetFirstVisibleObject(track)) {
    CTransitionInfo cut;
    cut.SetStandardType(kStyleTransitionCut);
    // The mark is set just for this one call and removed right after it, so later transitions on
    // the object again concern its end.
    first->ple_ViewFlags |= PLEV_INTRO_MARK;  // the cut in front of the object
    cut.ApplyToObject(first, 0, false);
    first->ple_ViewFlags &= ~PLEV_INTRO_MARK;
  }
  if (PlayListEntry* last = GetLastWizardObject(movie_)) {
    CTransitionInfo cut;
    cut.SetStandardType(kStyleTransitionCut);
    cut.ApplyToObject(last, 0, false);
  }
}

// Tells whether enough videos are long enough for the series. When they are not, the user is asked
// and can let it go ahead all the same. A missing end object or a cancelled run gives false
// without a question.
bool CVideoStyleRun::CanApplyTransitionSeries(PlayListEntry* first, PlayListEntry* last, int64_t length,
                                              int32_t step) {
  if (!first || !last || Cancelled()) return false;
  // At step 1 each object has a transition on both sides and needs the length twice; at a larger
  // step once is enough.
  const int64_t needed = step == 1 ? 2 * length : length;
  int64_t n = 0;
  int64_t tooShort = 0;
  for (MinNode* node = &first->ple_MinNode; node; node = GetSucc(node)) {
    PlayListEntry* object = ObjectOf(node);
    ++n;
    if (WizardObjectKind(object) & SF_VIDEO) {
      MinNode* next = GetSucc(node);
      // The room reaches to the start of the next entry; the last object counts with its whole
      // length. Pictures are not tested.
      const int64_t room = next ? int64_t{ObjectOf(next)->ple_StartZeit} - object->ple_StartZeit : ObjectLength(object);
      if (room < needed) ++tooShort;
    }
    if (object == last) break;
  }
  // Above step 2, two in every step objects suffice: ten objects at step 5 need 2 * 10 / 5 = 4
  // that are long enough. At steps 1 and 2 not one may be too short.
  const bool enough = step > 2 ? n - tooShort >= 2 * n / step : tooShort == 0;
  if (enough) return true;
  return AskTwoChoices(Text(6574).c_str(), 1633, 1583) == 1;
}

// Places the transitions of a 3D series on every step-th share of the objects set by the
// intensity. A style without such an entry, or a series whose folder or name cannot be read,
// leaves the transitions of the previous step.
void CVideoStyleRun::InsertTransitionSeries(VideoStyle* style) {
  if (Cancelled() || !style) return;
  VideoStyleEntry* entry = FindEnabledEntry(style, VSE_TYPE_3D_SERIES);
  PlayListEntry* first = GetFirstWizardObject(movie_);
  PlayListEntry* last = GetLastWizardObject(movie_);
  if (!entry || !first || !last) return;
  const int32_t step = TransitionSeriesStep(options.effectIntensity);
  const std::string series = SeriesFolder();
  if (series.empty()) return;
  const std::string path = series + entry->vse_Files[0];
  char name[256] = {};
  if (!Get3DSeriesName(path.c_str(), name, sizeof name) || !name[0]) return;
  const int64_t length = MsToSamples(movie_, ReadTransitionDefaultLength(path.c_str()));
  const int64_t staticLength = MsToSamples(movie_, ReadTransitionStaticLength(path.c_str()));
  if (!CanApplyTransitionSeries(first, last, length, step)) {
    // Declined: the rest of the run is not wanted.
    runFlags_ |= STYLE_RUN_CANCEL;
    return;
  }
  Status("Style Wizard Status : inserting 3D series transitions");
  ProgressRange(0, 2, 1);
  const std::string folder = series + name + "/";
  const int32_t count = Count3DFilesInFolder(folder);
  // A series needs at least two objects and a length above zero; otherwise the earlier transitions
  // remain.
  if (count <= 0 || first == last || length <= 0) return;
  // The object lengths are adjusted before the transitions go in, so that each transition finds
  // the material it overlaps.
  AdjustObjectLengthsForSeries(movie_, first, last, static_cast<int32_t>(Clamp32(length)),
                               static_cast<int32_t>(Clamp32(staticLength)), step);
  InsertSeriesTransitions(movie_, first, last, static_cast<int32_t>(Clamp32(length)), folder, name, count, step);
}

// Inserts the style's intro in front of the styled objects and moves those back to make room. The
// first enabled intro entry is used and ends the search, even when its file is missing. Only a
// style without one falls through to IntroFromFirstObject, and only when the user gave an own
// text.
void CVideoStyleRun::ApplyIntro(VideoStyle* style) {
  if (Cancelled()) return;
  Status("Style Wizard Status : applying intro");
  int32_t entries = 0;
  FOR_EACH_STYLE_ENTRY(style, counted) ++entries;
  ProgressRange(0, entries, 0);
  FOR_EACH_STYLE_ENTRY(style, entry) {
    if (entry->vse_Type != VSE_TYPE_INTRO || !(entry->vse_Flags & VSE_ENABLED)) {
      ProgressBy(1);
      continue;
    }
    const std::string file = StyleFile(style, entry->vse_Files[0]);
    PlayListEntry* first = GetFirstWizardObject(movie_);
    if (!Exists(file) || !first) return;
    const int32_t room = std::max(0, entry->vse_MinLength);
    PlayListEntry* before = GetPrevVisibleObject(first);
    // When an object precedes the range, the length of its transition is added to the start, so
    // the intro begins behind that transition and not under it.
    const int32_t b = before ? std::max(0, GetObjectTransitionLength(movie_, before)) : 0;
    rangeStart_ += b;
    ShiftPictureTracksFrom(movie_, first->ple_StartZeit, b + room);
    PlayListEntry* intro = AddFileToArrangement(file.c_str(), file.c_str(), kWizardVideoTrack, rangeStart_, movie_, 2,
                                                true, 0, 0x1100, -1);
    if (intro) {
      // The intro ends where the last of the objects it brought ends.
      int32_t end = intro->ple_EndZeit;
      // Linked objects can outlast the intro's own object, and the styled part must start behind
      // the longest of them.
      for (PlayListEntry* o : LinkedObjectsOf(movie_, intro)) end = std::max(end, o->ple_EndZeit);
      if (end != first->ple_StartZeit) {
        // The range makes room for the intro; the intro itself, lying at
        // the range start too, stays where it went in.
        const int32_t at = intro->ple_StartZeit;
        // The entry's length was only a first guess at the room. With room up to 15 s and an intro
        // that ends at 18 s, the styled part moves by 3 s more; an intro ending at 13 s pulls it
        // forward by 2 s.
        ShiftPictureTracksFrom(movie_, first->ple_StartZeit, end - first->ple_StartZeit);
        if (intro->ple_StartZeit != at) MoveObjectAlone(movie_, intro, at - intro->ple_StartZeit);
      }
      CopyAspectToLinkedMedia(movie_, intro, false);
      // The order matters: the shown start takes the intro's position first, then
      // UpdateRangeFromObjects moves the range start to the first styled object behind it.
      shownStart_ = rangeStart_;
      UpdateRangeFromObjects();
      SetGroupSoundVolume(movie_, intro->ple_GroupId, musicFactor_);
      RenewLinkedObjectIds(movie_, intro);
      // The user's own text takes precedence over the text of the style's entry.
      if (ownIntroText_) ApplyIntroTextToTitle();
      else if (entry->vse_Text[0] && (WizardObjectKind(intro) & SF_TITLE))
        SetTitleTextFromString(movie_, intro, entry->vse_Text, false);
    }
    return;
  }
  if (ownIntroText_ && !Cancelled()) IntroFromFirstObject();
}

void CVideoStyleRun::IntroFromFirstObject() {
  // Without an intro of the style the first object of the range becomes
  // the intro, with a title of the own text over it.
  PlayListEntry* first = GetFirstWizardObject(movie_);
  SampleInfo* track = GetTrackAtIndex(movie_, kWizardVideoTrack);
  if (!first || !track) return;
  // A title already lying under the first object is removed, or it would show together with the
  // new one.
  if (PlayListEntry* below = FindObjectUnderVisualObject(first, track, SF_TITLE, UNDER_VISUAL_UNTIL_NEXT))
    DeleteObject(movie_, below);
  PlayListEntry* title = InsertTitleForText(movie_, first->ple_StartZeit, "title.tfx", kWizardTitleTrack);
  if (!title) return;
  if (TitleObjectRecord* record = GetTitleRecord(title)) {
    record->tr_Flags |= kTitleUserText;
    if (!introText_.empty()) GiveTextToTitle(title, introText_);
  }
  // Both get one length. A first object of 3 s under a title of 5 s: a video keeps its 3 s and the
  // title is shortened, while a picture is lengthened to 5 s.
  const int32_t s = ObjectLength(first), t = ObjectLength(title);
  if (s < t) {
    const int32_t length = (WizardObjectKind(first) & SF_VIDEO) ? s : t;
    SetObjectLength(movie_, first, length, false, true);
    SetObjectLength(movie_, title, length, false, true);
  } else if (t < s) {
    SetObjectLength(movie_, title, s, false, true);
  }
  SetTransitionBetweenObjects(movie_, first, 0, false);
  // The title fades in and out over one second each.
  title->ple_StartOffset = title->ple_EndOffset = Second();
  // The first object leaves the styled range only if another follows, so the range does not become
  // empty. Without its mark, the walks over styled objects start with the next one, and
  // FindIntroTitle recognises it as the intro.
  if (PlayListEntry* next = GetNextVisibleObject(first)) {
    shownStart_ = first->ple_StartZeit;
    rangeStart_ = next->ple_StartZeit;
    first->ple_WizardFlags &= ~WIZ_IN_RANGE;
  }
}

// Inserts the first enabled extro entry at the end of the styled range. The range end stays as it
// is and only the shown end grows, so the extro is shown but is not treated as a styled object.
void CVideoStyleRun::ApplyExtro(VideoStyle* style) {
  if (Cancelled()) return;
  Status("Style Wizard Status : applying extro");
  int32_t entries = 0;
  FOR_EACH_STYLE_ENTRY(style, counted) ++entries;
  ProgressRange(0, entries, 0);
  FOR_EACH_STYLE_ENTRY(style, entry) {
    if (entry->vse_Type != VSE_TYPE_EXTRO || !(entry->vse_Flags & VSE_ENABLED)) {
      ProgressBy(1);
      continue;
    }
    const std::string file = StyleFile(style, entry->vse_Files[0]);
    PlayListEntry* last = GetLastWizardObject(movie_);
    if (!Exists(file) || !last) return;
    const int32_t room = std::max(0, entry->vse_MinLength);
    // Room is needed only when something follows the range. The other tracks are then cleared over
    // that room, so nothing from them lies under the extro.
    if (PlayListEntry* n = GetNextVisibleObject(last)) {
      ShiftPictureTracksFrom(movie_, n->ple_StartZeit, room);
      ClearRange(rangeEnd_, rangeEnd_ + room, false);
    }
    PlayListEntry* extro = AddFileToArrangement(file.c_str(), file.c_str(), kWizardVideoTrack, rangeEnd_, movie_, 2,
                                                true, 0, 0x1100, -1);
    if (extro) {
      if (entry->vse_Text[0] && (WizardObjectKind(extro) & SF_TITLE))
        SetTitleTextFromString(movie_, extro, entry->vse_Text, false);
      // The shown end grows by at least the entry's room, or to the extro's own end when that lies
      // further back.
      shownEnd_ = std::max<int32_t>(shownEnd_ + room, extro->ple_EndZeit);
      SetGroupSoundVolume(movie_, extro->ple_GroupId, musicFactor_);
      CopyAspectToLinkedMedia(movie_, extro, false);
      RenewLinkedObjectIds(movie_, extro);
    }
    return;
  }
}

// Puts one pending entry on each object in turn and appends a line about it to "test.tst" in the
// movie folder. It serves to see every effect of a style once, and it goes on without a report
// when the file cannot be opened.
void CVideoStyleRun::WriteTestDump(VideoStyle* style, SampleInfo* track) {
  if (!track) return;
  char folder[kStylePathSize] = {};
  GetProgramFolder(kFolderMovie, nullptr, folder, sizeof folder, 0);
  char path[kStylePathSize];
  JoinStylePath(path, sizeof path, folder, "test.tst");
  FILE* report = std::fopen(path, "a");
  if (report) std::fprintf(report, "\nStyle: %s\n\n", style->vs_Name);
  std::vector<PlayListEntry*> objects;
  for (MinNode* node = GetHead(&track->si_PlayListEntryList); node; node = GetSucc(node)) objects.push_back(ObjectOf(node));
  for (PlayListEntry* object : objects) {
    if (IsWizardTransitionEntry(object)) continue;
    VideoStyleEntry* entry = GetFirstPendingEntry(style);
    // Entry types that cannot be put on a single object are passed over. Setting the tier to 0
    // marks them as done; without it, GetFirstPendingEntry would return the same entry again.
    while (entry && entry->vse_Type != VSE_TYPE_EFFECT && entry->vse_Type != VSE_TYPE_INSERT &&
           entry->vse_Type != VSE_TYPE_INTRO && entry->vse_Type != VSE_TYPE_EXTRO &&
           entry->vse_Type != VSE_TYPE_PICTURE_OR_VIDEO_EFFECT) {
      entry->vse_Tier = 0;
      entry = GetFirstPendingEntry(style);
    }
    // With the entries used up, the remaining objects stay as they are.
    if (!entry) break;
    if (entry->vse_Type == VSE_TYPE_INTRO || entry->vse_Type == VSE_TYPE_EXTRO) {
      const int32_t at = object->ple_StartZeit;
      ShiftPictureTracksFrom(movie_, at, std::max(0, entry->vse_MinLength));
      const std::string file = StyleFile(style, entry->vse_Files[0]);
      AddFileToArrangement(file.c_str(), file.c_str(), kWizardVideoTrack, at, movie_, 2, true, 0, 0x1100, -1);
    } else {
      InsertStyleEntry(movie_, object, style, entry, 1);
    }
    entry->vse_Tier = 0;
    if (report)
      std::fprintf(report, "Objekt: %s\tEffekt: %s\tMinVal: %d\tMaxVal: %d\n", object->ple_Name, entry->vse_Name,
                   entry->vse_MinVal, entry->vse_MaxVal);
  }
  if (report) std::fclose(report);
}

// Counts up to the last own file, gaps included: files in slots 0 and 2 give 3. Without own files
// the count of the style is used, limited to the slots there are.
int32_t CVideoStyleRun::MusicFileCount() const {
  bool own = false;
  int32_t count = 0;
  for (int32_t i = 0; i < kStyleSoundFiles; ++i) {
    own = own || !options.musicFiles[i].empty();
    if (!options.musicFiles[i].empty()) count = i + 1;
  }
  if (own) return count;
  VideoStyle* style = GetSelectedVideoStyle();
  return style ? std::clamp(style->vs_SoundFileCount, 0, kStyleSoundFiles) : 0;
}

// Adds one file behind the style's music so far. It goes in at the far end of the track and is
// then moved to its place, so it does not land on music that is already there. An empty path or a
// failed insertion gives null, which callers take as the end of the music.
PlayListEntry* CVideoStyleRun::AddMusicFile(const char* path) {
  VideoStyle* style = GetSelectedVideoStyle();
  if (!style || !path || !*path) return nullptr;
  PlayListEntry* music = AddFileToArrangement(path, path, kWizardMusicTrack, 0x7fffffff, movie_, 2, true, 0, 0x1000, -1);
  if (!music) return nullptr;
  // After the music before it, overlapping by the crossfade.
  PlayListEntry* before = GetLastWizardMusicObject(movie_);
  // With a crossfade of 2 and earlier music ending at 60 s, the new file starts at 58 s. The first
  // file starts with the styled range.
  const int64_t want = before ? static_cast<int64_t>(before->ple_EndZeit) - int64_t{style->vs_Crossfade} * Second()
                              : rangeStart_;
  MoveObjectAlone(movie_, music, static_cast<int32_t>(Clamp32(std::max<int64_t>(0, want) - music->ple_StartZeit)));
  // The mark is set only now, so the search for the last styled music above did not find the new
  // object itself. From here on the mark protects it from ClearRange.
  music->ple_WizardFlags |= WIZ_IN_RANGE;
  RefreshMusicBeatMarkers(music->ple_SourceProjekt, path);
  return music;
}

// Adds the music files in passes over the whole list until DecideMusicFit finds the music long
// enough. The first complete pass that is still too short asks the user once whether the music may
// be repeated, unless the run is unattended.
void CVideoStyleRun::InsertBackgroundMusic(SampleInfo* track) {
  VideoStyle* style = GetSelectedVideoStyle();
  if (!track || Cancelled() || !style) return;
  Status("Style Wizard Status : inserting audio files");
  bool go = true;
  bool firstPass = true;
  const int32_t count = MusicFileCount();
  while (go && !Cancelled()) {
    PlayListEntry* lastBefore = GetLastWizardMusicObject(movie_);
    const int64_t endBefore = lastBefore ? lastBefore->ple_EndZeit : INT64_MIN;
    ProgressRange(0, count, 0);
    for (int32_t i = 0; i < count && go && !Cancelled(); ++i) {
      PlayListEntry* music = AddMusicFile(MusicFile(i));
      // A file that cannot be added ends the step.
      DecideMusicFit(music, &go, firstPass);
      ProgressBy(1);
      PollEscape();
      if (Cancelled()) go = false;
    }
    if (count <= 0) go = false;
    PlayListEntry* lastAfter = GetLastWizardMusicObject(movie_);
    // A pass that lengthens the music by nothing would repeat for ever.
    if (!lastAfter || lastAfter->ple_EndZeit <= endBefore) go = false;
    if (firstPass && go) {
      // Every file went in and the music is still too short.
      fitMode_ = 1;
      if (!options.unattended && AskTwoChoices(Text(3610).c_str(), 2719, 1089) != 1) {
        // A refusal leaves the music short: mode 0 also stops the later steps from adding more.
        fitMode_ = 0;
        go = false;
      }
    }
    firstPass = false;
  }
  // When the movie follows the music, the repeated music becomes the measure and the objects are
  // stretched to it.
  if (options.adaptToMusic && fitMode_ == 1) fitMode_ = 3;
  UpdateRangeFromObjects();
  // Clears the user's own music and other objects from the range. The files just added carry the
  // range mark and survive.
  ClearRange(rangeStart_, rangeEnd_, false);
}

// Compares the music so far with the estimated movie, sets the fit mode and clears go when no
// further file is needed. It can also change the video target and the delete flag, which the
// deleting step reads next. A null object, a file that could not be added, just ends the adding.
void CVideoStyleRun::DecideMusicFit(PlayListEntry* music, bool* go, bool firstPass) {
  if (!music) {
    *go = false;
    return;
  }
  budget_.beatCutRemainder += GetBeatCutRemainder(music);
  const int64_t r = budget_.beatCutRemainder;
  int64_t videos = 0;
  int64_t pictures = 0;
  CountWizardObjects(movie_, SF_VIDEO, &videos);
  CountWizardObjects(movie_, SF_PICTURE, &pictures);
  PlayListEntry* last = GetLastWizardMusicObject(movie_);
  const int64_t m = last ? int64_t{last->ple_EndZeit} - rangeStart_ : 0;
  const int64_t longest = budget_.maximumLength < 0 ? -1 : budget_.maximumLength - r;
  const int64_t range = int64_t{rangeEnd_} - rangeStart_;
  int64_t& video = budget_.targetVideoLength;
  const int64_t picture = budget_.pictureLength;
  const int64_t insertion = budget_.insertionLength;
  // With 60 s of video, 10 s of insertions, 30 s of pictures, 8 s lost to transitions and 2 s to
  // bar cuts, the estimate is 90 s.
  const int64_t estimate = video + insertion + picture - budget_.transitionTotal - r;
  // The music is longer than the movie can become with the effects at their maximum, so no video
  // may be thrown away.
  if (longest >= 0 && m >= longest) {
    *go = false;
    fitMode_ = 2;
    runFlags_ &= ~STYLE_RUN_DELETE;
    return;
  }
  if (estimate < m) {
    // The music is longer than the movie will be.
    *go = false;
    if (!options.adaptToMusic) {
      fitMode_ = 1;
      return;
    }
    // The pictures and videos may miss the music by up to 40 percent of the range and still count
    // as fitting; the stretching in AlignObjectEndToBeat makes up the rest.
    const double reach = static_cast<double>(m) - 0.4 * static_cast<double>(range);
    bool fitted = false;
    if (video > 0 && picture == 0) {
      if (reach <= static_cast<double>(estimate + videos - video)) {
        // video refers to the budget itself, so this sets how much ApplyDeleteEffects will leave.
        video = m - insertion;
        fitted = true;
      }
    } else if (video == 0 && picture > 0) {
      fitted = reach <= static_cast<double>(estimate + pictures - picture);
    } else if (estimate + videos - video >= m) {
      video = m - insertion - picture;
      fitted = true;
    } else if (estimate + pictures + videos - video - picture >= m) {
      runFlags_ &= ~STYLE_RUN_DELETE;
      fitted = true;
    }
    if (fitted) {
      fitMode_ = 3;
    } else if (firstPass) {
      fitMode_ = 2;
      runFlags_ &= ~STYLE_RUN_DELETE;
      // The question comes up in the first pass only, and a refusal leaves the music unfitted.
      if (!options.unattended && AskTwoChoices(Text(3611).c_str(), 2719, 1089) != 1) fitMode_ = 0;
    }
    return;
  }
  if (estimate == m) {
    *go = false;
    fitMode_ = 3;
    return;
  }
  // The music is shorter: more of it while 20 seconds or more are missing.
  if (options.adaptToMusic) {
    // With an estimate of 90 s and 65 s of music, 25 s are missing and go stays set, so the next
    // file is added. At 75 s only 15 s are missing and the objects are fitted instead.
    if (estimate - m >= 20LL * Second()) return;
    *go = false;
    if (firstPass) fitMode_ = 3;
    return;
  }
  *go = false;
  // When the movie does not follow the music, one file is enough here; FitMusicToMovieEnd later
  // adds more or cuts it at the movie's end.
  fitMode_ = 1;
}

// Fits the ends of the objects to the bars of the music when the style has an entry for it. Each
// music object is walked in turn with the pictures above it, and more music is appended while the
// pictures reach beyond it.
void CVideoStyleRun::AdaptObjectsToBars(VideoStyle* style, SampleInfo* track) {
  if (Cancelled() || !track) return;
  VideoStyleEntry* entry = nullptr;
  FOR_EACH_STYLE_ENTRY(style, e) {
    if (EntryMatches(e, VSE_TYPE_BARS, -1, 0)) {
      entry = e;
      break;
    }
  }
  if (!entry) return;
  // Set before the early returns, so that AlignObjectEndToBeat snaps to the music even when the
  // entry gives no bar count.
  runFlags_ |= STYLE_RUN_BEAT_SNAP;
  PlayListEntry* first = GetFirstWizardMusicObject(movie_);
  if (entry->vse_MinLength == kStyleLengthUnset || !first) return;
  const int32_t bars = entry->vse_MinLength;
  if (bars <= 0) {
    // A bar count of none would divide the music by zero.
    LogPrintf(StyleWizardLogCategory().GetLevel(), "Style Wizard: bar entry '%s' skipped, minlength %d", entry->vse_Name,
              bars);
    return;
  }
  // Without markers a bar is taken as two seconds: an entry of 2 bars gives 4 s and a quarter of 1
  // s. The cap keeps a huge bar count within 32 bits.
  const int64_t barsLength = std::min<int64_t>(INT32_MAX, int64_t{bars} * Second() * 2);
  const int32_t quarter = static_cast<int32_t>(barsLength / 4);
  ProjektInfo* media = first->ple_SourceProjekt;
  int32_t barCount = 0;
  int32_t beatCount = 0;
  for (MinNode* node = media ? GetHead(&media->pi_CursorList) : nullptr; node; node = GetSucc(node)) {
    const int32_t type = reinterpret_cast<MarkerListEntry*>(node)->mle_Type;
    barCount += type == kBarMarker;
    beatCount += type == kBeatMarker;
  }
  // Both kinds are needed, since the beats give the size of a picture group and the bars give the
  // object lengths.
  const bool markers = barCount > 0 && beatCount > 0;
  int32_t copies = 4;
  if (markers) copies = CountBeatsInFirstBar(movie_, media) + 1;
  if (!markers) {
    // Without markers every object lasts the bars at two seconds each.
    for (PlayListEntry* o = GetFirstWizardObject(movie_); o && (o->ple_WizardFlags & (WIZ_IN_RANGE | WIZ_INSERT));
         o = GetNextVisibleObject(o)) {
      if (WizardObjectKind(o) & SF_VIDEO) {
        const int64_t at = int64_t{o->ple_StartZeit} + barsLength;
        // Cut only if the bars fill less than half of the video. With 4 s, a 10 s video is cut and
        // its 6 s rest comes next in the walk; that one is just shortened to 4 s, as the remaining
        // 2 s would be the smaller part.
        if (at < o->ple_EndZeit - ObjectLength(o) / 2) CutWithPartner(movie_, o, static_cast<int32_t>(at));
      }
      // Pictures take the length either way, while a video is only ever shortened to it.
      if (!(WizardObjectKind(o) & SF_VIDEO) || barsLength < ObjectLength(o))
        SetObjectLength(movie_, o, static_cast<int32_t>(barsLength), false, true);
    }
  }
  int32_t groupMarkers = -1;
  // The groups are built before the aligning, because the copies they add have to be fitted to the
  // beats as well.
  if (ChoosePictureGroups(style, track, &groupMarkers, bars)) {
    BuildPictureGroups(track, copies);
    DeselectObjectsInRange(movie_, 0, INT32_MAX);
  }
  Status("Style Wizard Status : adapting objects to bars");
  ShowLine(3982);
  int32_t inRange = 0;
  for (PlayListEntry* o = GetFirstWizardObject(movie_); o && (o->ple_WizardFlags & (WIZ_IN_RANGE | WIZ_INSERT));
       o = GetNextVisibleObject(o))
    ++inRange;
  ProgressRange(0, inRange, 0);
  bool changed = false;
  for (PlayListEntry* music = first; music && (music->ple_WizardFlags & (WIZ_IN_RANGE | WIZ_INSERT)) && !Cancelled();) {
    ProgressBy(1);
    if (markers) {
      changed |= AlignToBars(music, bars, groupMarkers, style, entry);
    } else {
      changed |= AlignToBeats(music, quarter, style, entry);
    }
    // More music while the pictures reach past it.
    PlayListEntry* next = GetNextVisibleObject(music);
    if (!next || !(next->ple_WizardFlags & (WIZ_IN_RANGE | WIZ_INSERT))) next = AppendNextMusicFile();
    music = next;
  }
  if (changed) {
    PlayListEntry* last = GetLastWizardMusicObject(movie_);
    const int32_t end = last ? last->ple_EndZeit : 0;
    for (PlayListEntry* o = GetFirstWizardObject(movie_); o && (o->ple_WizardFlags & (WIZ_IN_RANGE | WIZ_INSERT));
         o = GetNextVisibleObject(o)) {
      // Objects reaching past the music have no beat at their end and stay unmarked, so
      // AlignObjectEndToBeat can still treat them. The others are left alone there.
      if (o->ple_EndZeit > end) break;
      o->ple_WizardFlags |= WIZ_END_ALIGNED;
    }
  }
  // Up to here the mark meant a copy in a picture group. It has to go, because
  // MarkObjectsForEffects uses the same bit for the objects where a piece is inserted.
  ClearWizardFlags(WIZ_INSERT);
}

// Picks the pictures that get a quick series of other pictures in front of them, and marks them
// with the effect bit. Groups are made only from surplus music; when the music is too short it is
// lengthened instead. True means that at least one head was marked.
bool CVideoStyleRun::ChoosePictureGroups(VideoStyle* style, SampleInfo* track, int32_t* groupMarkers, int32_t bars) {
  if (Cancelled() || !track || bars <= 0) return false;
  VideoStyleEntry* entry = nullptr;
  FOR_EACH_STYLE_ENTRY(style, e) {
    if (EntryMatches(e, VSE_TYPE_PICTURE_GROUPS, -1, 0)) {
      entry = e;
      break;
    }
  }
  if (!entry) return false;
  const int64_t pictures = CountWizardObjects(movie_, SF_PICTURE, nullptr);
  // At most one picture in four heads a group, so fewer than four pictures give none.
  const int64_t maxHeads = pictures / 4;
  if (maxHeads <= 0) return false;
  if (groupMarkers) *groupMarkers = entry->vse_MinLength == kStyleLengthUnset ? bars : entry->vse_MinLength;
  // The average bar of the style's music.
  auto averageBar = [this] {
    int64_t sum = 0, count = 0;
    for (PlayListEntry* music = GetFirstWizardMusicObject(movie_);
         music && (music->ple_WizardFlags & (WIZ_IN_RANGE | WIZ_INSERT)); music = ObjectOf(GetSucc(&music->ple_MinNode))) {
      sum += GetAverageBarLength(movie_, music);
      ++count;
      if (!GetSucc(&music->ple_MinNode)) break;
    }
    return count ? sum / count : 0;
  };
  auto musicLength = [this]() -> int64_t {
    PlayListEntry* last = GetLastWizardMusicObject(movie_);
    return last ? int64_t{last->ple_EndZeit} - rangeStart_ : 0;
  };
  int64_t heads = 0;
  if (GetFirstWizardMusicObject(movie_)) {
    int64_t bar = averageBar();
    if (bar > 0) {
      // The music the pictures need when each lasts the bars.
      int64_t needed = budget_.targetVideoLength + pictures * bar * bars - budget_.beatCutRemainder;
      int64_t music = musicLength();
      if (music < needed) {
        while (music < needed && AppendNextMusicFile()) music = musicLength();
        // The appended file may have another tempo, so the average bar and the need are worked out
        // again.
        bar = averageBar();
        needed = pictures * bar * bars + budget_.targetVideoLength - budget_.beatCutRemainder;
        heads = 0;
      } else {
        heads = std::min<int64_t>((music - needed) / (int64_t{bars} * bar), maxHeads);
      }
    }
  }
  // The first object never heads a group.
  PlayListEntry* first = GetFirstWizardObject(movie_);
  const bool firstHandled = first && (first->ple_WizardFlags & WIZ_HANDLED);
  // The handled mark keeps the first object out of the draw. It is taken away again only if it was
  // not there before.
  if (first) first->ple_WizardFlags |= WIZ_HANDLED;
  int64_t marked = 0;
  for (int64_t i = 0; i < heads; ++i) {
    PlayListEntry* head = PickRandomObject(movie_, track, kPickNoEffect, SF_PICTURE, -1);
    if (!head) break;
    head->ple_WizardFlags |= WIZ_EFFECT;
    ++marked;
  }
  if (first && !firstHandled) first->ple_WizardFlags &= ~WIZ_HANDLED;
  return marked > 0;
}

// Puts up to the given number of picture copies in front of each marked head. The originals stay
// in place, so the group shows short copies of pictures from elsewhere in the movie.
void CVideoStyleRun::BuildPictureGroups(SampleInfo* track, int32_t copies) {
  if (!track) return;
  for (PlayListEntry* head = GetFirstWizardObject(movie_);
       head && (head->ple_WizardFlags & (WIZ_IN_RANGE | WIZ_INSERT)) && !Cancelled();) {
    // Fetched before the copies go in. They lie in front of the head, so the walk does not meet
    // them.
    PlayListEntry* next = GetNextVisibleObject(head);
    if (!(head->ple_WizardFlags & WIZ_EFFECT)) {
      head = next;
      continue;
    }
    // The head and the picture before it are taken out of the draw, so the group does not repeat a
    // picture next to itself.
    head->ple_WizardFlags |= WIZ_HANDLED;
    if (PlayListEntry* before = GetPrevVisibleObject(head)) before->ple_WizardFlags |= WIZ_HANDLED;
    for (int32_t c = 0; c < copies; ++c) {
      PlayListEntry* picked = PickRandomObject(movie_, track, kPickInner, SF_PICTURE, -1);
      if (!picked) continue;
      CTransitionInfo transition;
      transition.Reset();
      transition.ReadFromObject(picked);
      const int32_t overlap = transition.ti_OverlapLength == kTransitionLengthDefault
                                  ? transition.GetDefaultOverlapLength(movie_)
                                  : transition.ti_OverlapLength;
      const int32_t at = head->ple_StartZeit;
      // Room in front of the head for one more picture of the group.
      RepositionObject(movie_, head, ObjectLength(picked) - overlap);
      // The copies of a picture and its partner get a group id of their own. With the old id they
      // would be tied to the originals.
      const int32_t group = GetFreeGroupId();
      PlayListEntry* partner = PartnerBelow(picked);
      if (partner) {
        SampleInfo* below = GetTrackOfObject(movie_, partner);
        PlayListEntry* partnerCopy = InsertObjectCopySorted(below, below, partner, at - partner->ple_StartZeit);
        if (partnerCopy && partner->ple_GroupId) partnerCopy->ple_GroupId = group;
      }
      PlayListEntry* copy = InsertObjectCopySorted(track, track, picked, at - picked->ple_StartZeit);
      if (copy) {
        if (partner && picked->ple_GroupId && partner->ple_GroupId == picked->ple_GroupId) copy->ple_GroupId = group;
        // A group member, never a head of its own (the picture copied may head a group).
        copy->ple_WizardFlags = (copy->ple_WizardFlags & ~(WIZ_EFFECT | WIZ_HANDLED)) | WIZ_INSERT;
        // Each picture is used once within a group. The marks are cleared after the group, so the
        // next head can draw from all of them again.
        picked->ple_WizardFlags |= WIZ_HANDLED;
      }
    }
    ClearWizardFlags(WIZ_HANDLED);
    head->ple_WizardFlags &= ~WIZ_EFFECT;
    head = next;
  }
}

namespace {

// A factor of zero or less counts as normal speed, so the conversions below do not divide by it.
double TempoOf(PlayListEntry* music, ProjektInfo* movie) {
  const double factor = GetPlayListEntryTempoFactor(music, 1024, movie);
  return factor > 0 ? factor : 1.0;
}

// Converts a position in the played music into one in its untempered source. At factor 1.25,
// position 48000 becomes 60000, and UnscaleByTempo turns that back into 48000. Close to factor 1
// the position passes through, so no rounding creeps in.
int32_t ScaleByTempo(int32_t position, double factor) {
  if (std::fabs(factor - 1.0) < 1e-6) return position;
  return static_cast<int32_t>(Clamp32(std::llround(position * factor)));
}

int32_t UnscaleByTempo(int32_t position, double factor) {
  if (std::fabs(factor - 1.0) < 1e-6 || factor <= 0) return position;
  return static_cast<int32_t>(Clamp32(std::llround(position / factor)));
}

// The markers are stored in source time, so both limits are scaled before the search and the
// result is scaled back. The values below zero are kept out of the scaling: -1 as a limit stands
// for none, and a negative result for nothing found.
int32_t FindNthMarkerScaled(ProjektInfo* media, int32_t from, int32_t to, int32_t n, int32_t type, double f) {
  const int32_t at = FindNthMarker(media, ScaleByTempo(from, f), to == -1 ? -1 : ScaleByTempo(to, f), n, type);
  return at < 0 ? at : UnscaleByTempo(at, f);
}

int32_t FindNearestBarOrBeatScaled(ProjektInfo* media, int32_t position, int32_t from, int32_t to, bool beatMayWin,
                                   double f) {
  const int32_t at = FindNearestBarOrBeat(media, ScaleByTempo(position, f), ScaleByTempo(from, f),
                                          to == -1 ? -1 : ScaleByTempo(to, f), beatMayWin);
  return at < 0 ? at : UnscaleByTempo(at, f);
}

// The beat analysis of a music source; none is kept yet, so no beat is found.
int32_t FindNextBeatScaled(PlayListEntry* music, int32_t position, double) { return music ? -1 : position; }
int32_t FindPrevBeatScaled(PlayListEntry* music, int32_t position, double) { return music ? -1 : position; }

}  // namespace

// Moves the ends of the objects over one music object onto its bars. It returns whether a length
// changed. The walk fetches the next object after the body, so the rest of a video that was cut
// here is treated next.
bool CVideoStyleRun::AlignToBars(PlayListEntry* music, int32_t bars, int32_t groupMarkers, VideoStyle* style,
                                 const VideoStyleEntry* entry) {
  if (!music || !music->ple_SourceProjekt || Cancelled() || !style || !entry) return false;
  ProjektInfo* media = music->ple_SourceProjekt;
  const double f = TempoOf(music, movie_);
  const int32_t frame = static_cast<int32_t>(std::ceil(GetSamplesPerFrame(movie_)));
  bool changed = false;
  for (PlayListEntry* o = GetWizardObjectAt(movie_, music->ple_StartZeit);
       o && (o->ple_WizardFlags & (WIZ_IN_RANGE | WIZ_INSERT)) && o->ple_StartZeit < music->ple_EndZeit && !Cancelled();
       o = GetNextVisibleObject(o)) {
    const bool video = WizardObjectKind(o) & SF_VIDEO;
    // A video cannot be drawn beyond its own end, so markers are searched only up to there; a
    // picture may reach to the end of the music.
    const int32_t limit = video ? std::min(o->ple_EndZeit, music->ple_EndZeit) : music->ple_EndZeit;
    // The search starts one frame behind the object's start, or the marker it begins on would be
    // found and give it no length.
    const int32_t from = ArrangementToSourcePos(music, std::max(music->ple_StartZeit, o->ple_StartZeit)) + frame;
    const int32_t to = ArrangementToSourcePos(music, limit);
    auto candidate = [&](int32_t after) {
      // Copies in a picture group are measured by the group's own marker count, which makes them
      // shorter or longer than the ordinary pictures.
      if (o->ple_WizardFlags & WIZ_INSERT) return FindNthMarkerScaled(media, after, to, groupMarkers, -1, f);
      const int32_t bar = FindNthMarkerScaled(media, after, to, bars, kBarMarker, f);
      if (bar >= 0) return bar;
      // A video too short for the full number of bars falls back to the bar or beat nearest to its
      // end, provided that the end lies within the music.
      if (!video || o->ple_EndZeit >= music->ple_EndZeit) return -1;
      return FindNearestBarOrBeatScaled(media, to, after, to, true, f);
    };
    const int32_t offset = GetTransitionAlignOffset(style, entry, o);
    int32_t w = candidate(from);
    int32_t length = -1;
    while (w >= 0) {
      const int32_t d = SnapPositionInActiveView(movie_, SourceToArrangementPos(music, w) + offset, 0.5, 6) - o->ple_StartZeit;
      // Less than a second of video is not accepted and the next marker is tried. A picture takes
      // the first marker.
      if (!video || d >= Second()) {
        length = d;
        break;
      }
      const int32_t next = candidate(w + 1);
      // The fallback can return the marker it was started from; without this exit the loop would
      // not end.
      if (next == w) break;
      w = next;
    }
    if (length > 0 && length != ObjectLength(o)) {
      // A video's rest becomes the next object of the walk.
      if (video && int64_t{o->ple_StartZeit} + length < o->ple_EndZeit - ObjectLength(o) / 2)
        CutWithPartner(movie_, o, o->ple_StartZeit + length);
      SetObjectLength(movie_, o, length, false, true);
      changed = true;
    }
    PollEscape();
  }
  return changed;
}

bool CVideoStyleRun::AlignToBeats(PlayListEntry* music, int32_t length, VideoStyle* style,
                                  const VideoStyleEntry* entry) {
  if (!music || !music->ple_SourceProjekt || Cancelled() || !style || !entry) return false;
  const double f = TempoOf(music, movie_);
  bool changed = false;
  for (PlayListEntry* o = GetWizardObjectAt(movie_, music->ple_StartZeit);
       o && (o->ple_WizardFlags & (WIZ_IN_RANGE | WIZ_INSERT)) && o->ple_EndZeit <= music->ple_EndZeit && !Cancelled();) {
    const int32_t d = ArrangementToSourcePos(music, o->ple_EndZeit);
    const int32_t n = FindNextBeatScaled(music, d, f);
    const int32_t p = FindPrevBeatScaled(music, d, f);
    // A video moves only to the beat before its end, as it is not lengthened here. A picture takes
    // the nearer beat, and the later one on a tie.
    int32_t target = p;
    if (!(WizardObjectKind(o) & SF_VIDEO) && (p < 0 || (n >= 0 && d - p >= n - d))) target = n;
    if (target >= 0) {
      const int32_t end = SnapPositionInActiveView(
          movie_, SourceToArrangementPos(music, target) + GetTransitionAlignOffset(style, entry, o), 0.5, 6);
      if (end > o->ple_StartZeit && SetObjectLength(movie_, o, end - o->ple_StartZeit, false, true)) changed = true;
    }
    PollEscape();
    PlayListEntry* next = GetNextVisibleObject(o);
    if (!next) return true;
    if ((next->ple_WizardFlags & WIZ_INSERT) && (!(WizardObjectKind(next) & SF_VIDEO) || ObjectLength(next) > length))
      SetObjectLength(movie_, next,
                      SnapPositionInActiveView(movie_, next->ple_StartZeit + length, 0.5, 6) - next->ple_StartZeit, false,
                      true);
    o = next;
  }
  return changed;
}

// Gives an object its final end before its effect goes in: a length within the entry's limits,
// stretched towards the music in fit mode 3 and snapped to a bar or beat if the style has a bar
// entry. Objects already aligned are left alone, and in fit mode 0 nothing happens.
void CVideoStyleRun::AlignObjectEndToBeat(PlayListEntry* o, const VideoStyleEntry* entry) {
  if (!o || (o->ple_WizardFlags & WIZ_END_ALIGNED) || fitMode_ == 0) return;
  VideoStyle* style = GetSelectedVideoStyle();
  int64_t b = Second();
  if (entry && entry->vse_MinLength > b) b = entry->vse_MinLength;
  const int64_t a = entry ? entry->vse_MaxLength : -1;
  const int64_t c = GetTransitionAlignOffset(style, entry, o);
  int64_t overlaps = 0;
  if (PlayListEntry* prev = GetPrevVisibleObject(o)) overlaps += std::max(0, prev->ple_EndZeit - o->ple_StartZeit);
  if (PlayListEntry* next = GetNextVisibleObject(o)) overlaps += std::max(0, o->ple_EndZeit - next->ple_StartZeit);
  // The object must be at least as long as its two overlaps together, or the transitions at its
  // start and end would run into each other.
  b = std::max(b, overlaps);
  PlayListEntry* lastMusic = GetLastWizardMusicObject(movie_);
  const int64_t e = lastMusic ? int64_t{lastMusic->ple_EndZeit} - rangeStart_ : 0;
  const bool video = WizardObjectKind(o) & SF_VIDEO;
  int64_t f = ObjectLength(o);
  if (fitMode_ == 3 && fitState_ == 3 && e > 0) {
    // The movie fitted to the music: the object's visible part stretched by
    // the range's factor.
    SampleInfo* track = GetTrackAtIndex(movie_, kWizardVideoTrack);
    const double t = GetStyleFitFactor(movie_, track, e);
    // The temporary end used on the next line is brought up to date here; it marks where the next
    // object takes over.
    UpdateObjectOverlapRanges(movie_, GetTrackOfObject(movie_, o));
    const int64_t m = std::max<int64_t>(0, int64_t{o->ple_TempEndZeit} - o->ple_StartZeit);
    const int64_t frame = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(GetSamplesPerFrame(movie_))));
    // Only the visible part is stretched. With a length of 6 s, 5 s of it visible and a factor of
    // 1.2, the result is 6 + 6 - 5 = 7 s.
    f = std::max<int64_t>(frame, f + std::llround(static_cast<double>(m) * t) - m);
  }
  if (f < b) f = b;
  // Applied after the minimum, so the entry's maximum wins when the two contradict each other.
  if (a != -1 && f > a) f = a;
  // The transition offset is taken off for the search and added again after it, so the transition,
  // and not the bare end of the object, meets the beat.
  int64_t targetEnd = o->ple_StartZeit + f - c;
  if (video) targetEnd = std::min<int64_t>(targetEnd, o->ple_EndZeit);
  // The music object under the object.
  PlayListEntry* music = nullptr;
  if (o->ple_StartZeit < rangeStart_ + e) {
    for (PlayListEntry* m = GetFirstWizardMusicObject(movie_); m && (m->ple_WizardFlags & (WIZ_IN_RANGE | WIZ_INSERT));
         m = GetNextVisibleObject(m)) {
      const bool overlaps = m->ple_StartZeit < targetEnd && m->ple_EndZeit > o->ple_StartZeit;
      // Music that contains the target end, or that begins under the object, qualifies; the last
      // one found wins.
      if (overlaps && (m->ple_StartZeit > o->ple_StartZeit || m->ple_EndZeit >= targetEnd)) music = m;
    }
  } else if (e > 0 || lastMusic) {
    // The object starts after the music: more music until it reaches past the object.
    PlayListEntry* added = nullptr;
    while (PlayListEntry* next = AppendNextMusicFile()) {
      added = next;
      if (next->ple_EndZeit > o->ple_EndZeit) break;
    }
    if (added) {
      PlayListEntry* lastObject = GetLastWizardObject(movie_);
      if (fitMode_ == 3 && lastObject && lastObject->ple_EndZeit > added->ple_StartZeit) {
        // Whether the rest of the video is long enough to fit this music.
        const int64_t rest = int64_t{lastObject->ple_EndZeit} - added->ple_StartZeit;
        // The stretching goes on only if the remaining pictures, lengthened by 40 percent, can
        // cover the added music: 70 s against 100 s gives 98 s and switches it off, 80 s gives 112
        // s and keeps it.
        fitState_ = (rest <= 0 || static_cast<double>(rest) * 1.4 >= ObjectLength(added)) ? 3 : 2;
      }
      added->ple_WizardFlags |= WIZ_IN_RANGE;
      music = added;
    }
  }
  if (music && (runFlags_ & STYLE_RUN_BEAT_SNAP) && music->ple_SourceProjekt) {
    const double factor = TempoOf(music, movie_);
    // A video is limited by its own material, a picture by the entry's maximum length.
    int64_t latest = video ? std::min(o->ple_EndZeit, music->ple_EndZeit) : music->ple_EndZeit;
    if (!video && a != -1) latest = std::min<int64_t>(latest, o->ple_StartZeit + a - c);
    const int64_t earliest = std::max<int64_t>(music->ple_StartZeit, o->ple_StartZeit + b - c);
    const int64_t clamped = std::clamp<int64_t>(targetEnd, music->ple_StartZeit, music->ple_EndZeit);
    const int32_t from = ArrangementToSourcePos(music, static_cast<int32_t>(Clamp32(earliest)));
    const int32_t to = ArrangementToSourcePos(music, static_cast<int32_t>(Clamp32(latest)));
    const int32_t target = ArrangementToSourcePos(music, static_cast<int32_t>(clamped));
    int32_t beat = FindNearestBarOrBeatScaled(music->ple_SourceProjekt, target, from, to, false, factor);
    if (beat < 0) {
      const int32_t next = FindNextBeatScaled(music, target, factor);
      const int32_t prev = FindPrevBeatScaled(music, target, factor);
      const bool nextCounts = next >= 0 && next <= to;
      const bool prevCounts = prev >= 0 && prev >= from;
      if (nextCounts && prevCounts) {
        beat = (target - prev) < (next - target) ? prev : next;
      } else {
        beat = nextCounts ? next : prevCounts ? prev : -1;
      }
    }
    if (beat >= 0) {
      const int32_t end = SnapPositionInActiveView(movie_, SourceToArrangementPos(music, beat) + c, 0.5, 6);
      if (end > o->ple_StartZeit) SetObjectLength(movie_, o, end - o->ple_StartZeit, false, true);
      // The mark prevents a second alignment, which would start from the length just set and
      // stretch it again.
      o->ple_WizardFlags |= WIZ_END_ALIGNED;
      return;
    }
  }
  // With no beat found, fit mode 3 still applies the stretched length. In the other modes the
  // object keeps its length and stays unmarked.
  if (fitMode_ == 3) {
    const int32_t end = SnapPositionInActiveView(movie_, static_cast<double>(targetEnd + c), 0.5, 6);
    if (end > o->ple_StartZeit) SetObjectLength(movie_, o, end - o->ple_StartZeit, false, false);
    o->ple_WizardFlags |= WIZ_END_ALIGNED;
  }
}

// Decides which objects receive an insertion and which an effect, by setting marks that
// ApplyCombinationEffects then works through. Entries tied to a position choose their objects
// first, and the rest are drawn at random.
void MarkObjectsForEffects(ProjektInfo* movie, VideoStyle* style, bool firstObject, bool lastObject) {
  SampleInfo* track = movie ? GetTrackAtIndex(movie, kWizardVideoTrack) : nullptr;
  if (!track || !style) return;
  const int32_t most = GetMaxEffectCount(movie, style);
  MarkPositionedEntryTargets(track, style, VSE_TYPE_INSERT);
  // The entries counted first are multiplied by the intensity, the others are not: three and one
  // at factor 2 make 3 * 2 + 1 = 7. The result is limited to what the movie can take.
  int32_t n = static_cast<int32_t>(CountMatchingEntries(style, VSE_TYPE_INSERT, 2) * style->vs_IntensityFactor) +
              CountMatchingEntries(style, VSE_TYPE_INSERT, 1);
  n = std::min(n, most);
  if (n > 0) {
    PlayListEntry** picked = PickRandomObjects(movie, track, kPickInner, UINT32_MAX, -1, &n);
    for (int32_t i = 0; i < n; ++i) picked[i]->ple_WizardFlags |= WIZ_INSERT;
    // The array is handed over to the caller, the objects in it are not.
    delete[] picked;
  }
  MarkPositionedEntryTargets(track, style, VSE_TYPE_EFFECT);
  MarkPositionedEntryTargets(track, style, VSE_TYPE_PICTURE_OR_VIDEO_EFFECT);
  n = static_cast<int32_t>((CountMatchingEntries(style, VSE_TYPE_EFFECT, 2) +
                            CountMatchingEntries(style, VSE_TYPE_PICTURE_OR_VIDEO_EFFECT, 2)) *
                           style->vs_IntensityFactor) +
      CountMatchingEntries(style, VSE_TYPE_EFFECT, 1) + CountMatchingEntries(style, VSE_TYPE_PICTURE_OR_VIDEO_EFFECT, 1);
  n = std::min(n, most);
  // The first and the last object each take one of the available effects before the rest is drawn,
  // so the total stays the same.
  if (firstObject && n > 0) {
    if (PlayListEntry* first = GetFirstWizardObject(movie)) first->ple_WizardFlags |= WIZ_EFFECT;
    --n;
  }
  if (lastObject && n > 0) {
    if (PlayListEntry* last = GetLastWizardObject(movie)) last->ple_WizardFlags |= WIZ_EFFECT;
    --n;
  }
  if (n > 0) {
    PlayListEntry** picked = PickRandomObjects(movie, track, kPickNoEffect, UINT32_MAX, -1, &n);
    for (int32_t i = 0; i < n; ++i) picked[i]->ple_WizardFlags |= WIZ_EFFECT;
    delete[] picked;
  }
}

namespace {

// Where an object starts to show: after the object before it when a
// transition overlaps its start, else after its own fade-in.
int64_t VisibleStart(PlayListEntry* object) {
  // With an overlap the object is fully in view once the one before it has ended: a predecessor up
  // to 12 s over a start at 10 s gives 12 s.
  if (object->ple_Flags & PLE_OVERLAP_START) {
    if (PlayListEntry* previous = GetPrevVisibleObject(object)) return previous->ple_EndZeit;
    return object->ple_StartZeit;
  }
  return int64_t{object->ple_StartZeit} + object->ple_StartOffset;
}

// The picture or video of another track that shares the object's group and
// starts (or ends) with it.
PlayListEntry* FindGroupOverlay(SampleInfo* track, PlayListEntry* object, bool atStart) {
  // Group id 0 means no group, so objects without one do not match each other.
  if (!track || !object || object->ple_GroupId == 0) return nullptr;
  for (MinNode* node = GetHead(&track->si_PlayListEntryList); node; node = GetSucc(node)) {
    PlayListEntry* candidate = ObjectOf(node);
    if (candidate == object || candidate->ple_GroupId != object->ple_GroupId) continue;
    if (!(WizardObjectKind(candidate) & (SF_VIDEO | SF_PICTURE))) continue;
    if (atStart ? candidate->ple_StartZeit == object->ple_StartZeit : candidate->ple_EndZeit == object->ple_EndZeit)
      return candidate;
  }
  return nullptr;
}

}  // namespace

// Makes the overlay tracks change picture together with the main track at the transition into an
// object. The transition belongs to the previous object, so without one there is nothing to
// adjust.
void FixLinkedTransitions(ProjektInfo* movie, PlayListEntry* object) {
  PlayListEntry* previous = object ? GetPrevVisibleObject(object) : nullptr;
  SampleInfo* main = movie && object ? GetTrackOfObject(movie, object) : nullptr;
  if (!previous || !main) return;
  const int32_t second = movie->pi_Periods > 0 ? movie->pi_Periods : 48000;
  // At least a second of the object stays in view.
  if (object->ple_EndZeit - VisibleStart(object) < second)
    SetObjectTransitionLength(movie, previous, std::max(0, ObjectLength(object) - second), false);
  CTransitionInfo transition;
  transition.ReadFromObject(previous);
  // Read after the possible shortening above, so the overlays get the length that the main track
  // really uses.
  const int32_t length = GetObjectTransitionLength(movie, previous);
  const int32_t fadeIn =
      transition.ti_FadeInLength == -1 ? transition.GetDefaultFadeLength(movie) : transition.ti_FadeInLength;
  const int32_t fadeOut =
      transition.ti_FadeOutLength == -1 ? transition.GetDefaultFadeLength(movie) : transition.ti_FadeOutLength;
  const bool lastOfMain = GetLastVisibleObject(main) == object;
  for (MinNode* t = GetHead(&movie->pi_SampleInfoList); t; t = GetSucc(t)) {
    auto* track = reinterpret_cast<SampleInfo*>(t);
    if (track == main) continue;
    PlayListEntry* incoming = FindGroupOverlay(track, object, true);
    PlayListEntry* outgoing = FindGroupOverlay(track, previous, false);
    auto endWithObject = [&] {
      // The fade at the overlay's far end is given only if another object follows on the main
      // track.
      if (incoming->ple_EndZeit == object->ple_EndZeit && !lastOfMain) incoming->ple_EndOffset = fadeOut;
    };
    if (incoming && outgoing) {
      // Overlays with a gap between them do not meet and get no common transition.
      if (outgoing->ple_EndZeit < incoming->ple_StartZeit) continue;
      // The overlay track changes its picture the way the main track does.
      transition.ApplyToObject(outgoing, length, false);
      if (MinNode* after = GetSucc(&previous->ple_MinNode))
        if (IsWizardTransitionEntry(ObjectOf(after))) ObjectOf(after)->ple_Flags2 |= PLE2_OVERLAYS_FOLLOW;
      endWithObject();
    } else if (outgoing && length != 0) {
      outgoing->ple_EndOffset = fadeOut;
    } else if (incoming && length != 0) {
      incoming->ple_StartOffset = fadeIn;
      endWithObject();
    }
  }
}

void FixAllLinkedTransitions(ProjektInfo* movie) {
  for (PlayListEntry* o = GetFirstWizardObject(movie); o && (o->ple_WizardFlags & (WIZ_IN_RANGE | WIZ_INSERT));
       o = GetNextVisibleObject(o))
    FixLinkedTransitions(movie, o);
}

namespace {

bool IsEffectType(const VideoStyleEntry* entry) {
  return entry->vse_Type == VSE_TYPE_EFFECT || entry->vse_Type == VSE_TYPE_PICTURE_OR_VIDEO_EFFECT;
}

// The k-th (zero-based) entry that a test accepts and that is no "first"
// or "last" entry.
template <typename Accept>
VideoStyleEntry* NthEntry(VideoStyle* style, int32_t k, Accept accept) {
  // The index counts the accepted entries after those for the first and last object are left out.
  // When fewer remain than the index asks for, the result is null, which the callers test.
  FOR_EACH_STYLE_ENTRY(style, entry) {
    if (!accept(entry) || (entry->vse_Flags & (VSE_FIRST | VSE_LAST))) continue;
    if (k-- == 0) return entry;
  }
  return nullptr;
}

}  // namespace

// Carries out the marks set by MarkObjectsForEffects. Each styled object can get an insertion
// behind it, then an effect by the first rule that fits: first or last object, positioned entry,
// drawn entry, or any suitable entry for an unmarked object.
void CVideoStyleRun::ApplyCombinationEffects(VideoStyle* style, SampleInfo* track, bool first, bool last) {
  if (Cancelled() || !track || !style) return;
  Status("Style Wizard Status : applying combi and insert fx");
  int32_t inRange = 0;
  for (PlayListEntry* o = GetFirstWizardObject(movie_); o && (o->ple_WizardFlags & (WIZ_IN_RANGE | WIZ_INSERT));
       o = GetNextVisibleObject(o))
    ++inRange;
  ProgressRange(0, inRange, 0);
  PlayListEntry* firstTarget = first ? GetFirstWizardObject(movie_) : nullptr;
  // Being first is not enough; the object must also have won an effect in the marking. Otherwise
  // it is treated like the others.
  if (firstTarget && !(firstTarget->ple_WizardFlags & WIZ_EFFECT)) firstTarget = nullptr;
  PlayListEntry* lastTarget = last ? GetLastWizardObject(movie_) : nullptr;
  if (lastTarget && !(lastTarget->ple_WizardFlags & WIZ_EFFECT)) lastTarget = nullptr;
  for (PlayListEntry* o = GetFirstWizardObject(movie_); o && (o->ple_WizardFlags & (WIZ_IN_RANGE | WIZ_INSERT)) &&
                                                        !Cancelled();) {
    // Fetched before anything is inserted, so a piece added behind this object is not visited and
    // gets no effect of its own.
    PlayListEntry* next = GetNextVisibleObject(o);
    // A copy for the insertion test. InsertBetween clears the insert mark on the object, and the
    // effect rules below read the current marks.
    const uint32_t flags = o->ple_WizardFlags;
    ProgressBy(1);
    if ((flags & WIZ_INSERT) && !(flags & WIZ_HANDLED)) {
      VideoStyleEntry* chosen = nullptr;
      if (flags & WIZ_TARGET) {
        FOR_EACH_STYLE_ENTRY(style, entry) {
          if (entry->vse_Type == VSE_TYPE_INSERT && (entry->vse_Flags & VSE_ENABLED) &&
              (entry->vse_Flags & VSE_POSITIONED) && entry->vse_Target == o) {
            chosen = entry;
            break;
          }
        }
      } else {
        // The search for a used tier starts at 3, and the count writes back the tier it found,
        // which the selection below then has to match.
        int32_t tier = 3;
        const int32_t d = CountEntriesInFirstUsedTier(style, VSE_TYPE_INSERT, &tier, 1);
        const int32_t e = CountEntriesInFirstUsedTier(style, VSE_TYPE_INSERT, &tier, 2);
        if (d + e > 0) {
          const int32_t k = std::rand() % (d + e);
          chosen = NthEntry(style, k, [&](const VideoStyleEntry* entry) {
            return EntryMatches(entry, VSE_TYPE_INSERT, tier, 2) || EntryMatches(entry, VSE_TYPE_INSERT, 1, 1);
          });
        }
      }
      if (chosen) InsertBetween(o, style, chosen);
    }
    if (o == firstTarget || o == lastTarget) {
      // If the movie has just one styled object, it counts as the first.
      const uint32_t mark = o == firstTarget ? VSE_FIRST : VSE_LAST;
      FOR_EACH_STYLE_ENTRY(style, entry) {
        if (IsEffectType(entry) && (entry->vse_Flags & mark)) {
          ApplyObjectEffect(o, style, entry);
          break;
        }
      }
      o->ple_WizardFlags |= WIZ_HANDLED;
    } else if ((o->ple_WizardFlags & WIZ_EFFECT) && (o->ple_WizardFlags & WIZ_TARGET) &&
               !(o->ple_WizardFlags & WIZ_HANDLED)) {
      FOR_EACH_STYLE_ENTRY(style, entry) {
        if (IsEffectType(entry) && (entry->vse_Flags & VSE_ENABLED) && (entry->vse_Flags & VSE_POSITIONED) &&
            entry->vse_Target == o) {
          ApplyObjectEffect(o, style, entry);
          break;
        }
      }
      o->ple_WizardFlags |= WIZ_HANDLED;
    } else if ((o->ple_WizardFlags & WIZ_EFFECT) && !(o->ple_WizardFlags & (WIZ_HANDLED | WIZ_TARGET))) {
      int32_t tier5 = 3;
      int32_t tier12 = 3;
      const int32_t sum = CountEntriesInFirstUsedTier(style, VSE_TYPE_EFFECT, &tier5, 1) +
                          CountEntriesInFirstUsedTier(style, VSE_TYPE_EFFECT, &tier5, 2) +
                          CountEntriesInFirstUsedTier(style, VSE_TYPE_PICTURE_OR_VIDEO_EFFECT, &tier12, 1) +
                          CountEntriesInFirstUsedTier(style, VSE_TYPE_PICTURE_OR_VIDEO_EFFECT, &tier12, 2);
      if (sum > 0) {
        VideoStyleEntry* chosen = NthEntry(style, std::rand() % sum, [&](const VideoStyleEntry* entry) {
          return EntryMatches(entry, VSE_TYPE_EFFECT, tier5, 2) || EntryMatches(entry, VSE_TYPE_EFFECT, 1, 1) ||
                 EntryMatches(entry, VSE_TYPE_PICTURE_OR_VIDEO_EFFECT, tier12, 2) ||
                 EntryMatches(entry, VSE_TYPE_PICTURE_OR_VIDEO_EFFECT, 1, 1);
        });
        if (chosen) ApplyObjectEffect(o, style, chosen);
      }
      o->ple_WizardFlags |= WIZ_HANDLED;
    } else if (!(o->ple_WizardFlags & (WIZ_HANDLED | WIZ_EFFECT))) {
      const int32_t d = CountMatchingEntries(style, VSE_TYPE_EFFECT, -1);
      const int32_t e = CountMatchingEntries(style, VSE_TYPE_PICTURE_OR_VIDEO_EFFECT, -1);
      // A style without effects still has its objects aligned to the music.
      if (d + e <= 0) {
        AlignObjectEndToBeat(o, nullptr);
      } else {
        VideoStyleEntry* chosen = NthEntry(style, std::rand() % (d + e), [](const VideoStyleEntry* entry) {
          return EntryMatches(entry, VSE_TYPE_EFFECT, -1, -1) || EntryMatches(entry, VSE_TYPE_PICTURE_OR_VIDEO_EFFECT, -1, -1);
        });
        if (chosen) ApplyObjectEffect(o, style, chosen);
        o->ple_WizardFlags |= WIZ_HANDLED;
      }
    }
    SetGroupSoundVolume(movie_, o->ple_GroupId, videoSoundFactor_);
    RaiseEntryWeights(style);
    PollEscape();
    o = next;
  }
  // The handled marks belong to this step alone; left in place, they would shut the objects out of
  // later draws.
  ClearWizardFlags(WIZ_HANDLED);
}

// Inserts a piece at an object and adapts its surroundings. The insert mark goes even when the
// insertion fails, so the object is not tried again.
void CVideoStyleRun::InsertBetween(PlayListEntry* object, VideoStyle* style, VideoStyleEntry* entry) {
  PlayListEntry* inserted = InsertStyleEntry(movie_, object, style, entry, 0);
  object->ple_WizardFlags &= ~WIZ_INSERT;
  if (!inserted) return;
  SetGroupSoundVolume(movie_, inserted->ple_GroupId, videoSoundFactor_);
  CopyAspectToLinkedMedia(movie_, inserted, true);
  RenewLinkedObjectIds(movie_, inserted);
  UpdateRangeFromObjects();
  // What the other tracks held behind the inserted piece no longer belongs
  // to the pictures that moved there.
  if (entry->vse_MinLength != kStyleLengthUnset)
    ClearRange(static_cast<int32_t>(std::min<int64_t>(INT32_MAX, int64_t{inserted->ple_StartZeit} + entry->vse_MinLength)),
               rangeEnd_, false);
  ApplyEntryTransitions(inserted, entry);
}

// Applies one entry to an object. The end is aligned first, because what the entry brings has to
// meet the object's final length.
void CVideoStyleRun::ApplyObjectEffect(PlayListEntry* object, VideoStyle* style, VideoStyleEntry* entry) {
  AlignObjectEndToBeat(object, entry);
  InsertStyleEntry(movie_, object, style, entry, 0);
  CopyAspectToLinkedMedia(movie_, object, false);
  UpdateRangeFromObjects();
  // The other tracks keep nothing behind the object and what it brought.
  int32_t end = object->ple_EndZeit;
  for (PlayListEntry* o : LinkedObjectsOf(movie_, object)) end = std::max(end, o->ple_EndZeit);
  PlayListEntry* last = GetLastWizardObject(movie_);
  ClearRange(end, last ? last->ple_EndZeit : rangeEnd_, false);
  ApplyEntryTransitions(object, entry);
}

// Gives an object the transitions its entry names for its start and its end. A transition is
// stored on the object in front of it, so the one at the start goes to the previous object.
void CVideoStyleRun::ApplyEntryTransitions(PlayListEntry* object, const VideoStyleEntry* entry) {
  if (!object || !entry) return;
  auto build = [&](const char* name, CTransitionInfo* transition) {
    const int32_t kind = TransitionKindFromName(name);
    // A name outside the built-in kinds is taken as a transition file in the program's slide
    // folder.
    if (kind >= kStyleTransitionCut && kind <= kStyleTransitionThruBlack) {
      transition->SetStandardType(kind);
    } else {
      char path[kStylePathSize];
      JoinStylePath(path, sizeof path, ProgramSettings.SlideDirectory, name);
      transition->SetType(TRANS_USER_PRESET, path);
    }
  };
  auto overlap = [&](CTransitionInfo& transition) {
    return transition.ti_OverlapLength == kTransitionLengthDefault ? transition.GetDefaultOverlapLength(movie_)
                                                                    : transition.ti_OverlapLength;
  };
  auto fade = [&](const CTransitionInfo& transition, int32_t length) {
    return length == -1 ? transition.GetDefaultFadeLength(movie_) : length;
  };
  // A name that says it fades one side gives that side its fade: "fadein"
  // the object after the cut, otherwise "fadeout" the one before it.
  auto has = [](const char* name, const char* part) { return strcasestr(name, part) != nullptr; };
  auto fadeOneSide = [&](const char* name, PlayListEntry* before, PlayListEntry* after) {
    if (!has(name, "fade")) return;
    CTransitionInfo shown;
    shown.ReadFromObject(after);
    if (has(name, "fadein"))
      after->ple_StartOffset = fade(shown, shown.ti_FadeInLength);
    else if (has(name, "fadeout"))
      before->ple_EndOffset = fade(shown, shown.ti_FadeOutLength);
  };
  if (entry->vse_TransitionIn[0]) {
    if (PlayListEntry* previous = GetPrevVisibleObject(object)) {
      CTransitionInfo transition;
      build(entry->vse_TransitionIn, &transition);
      const int32_t length = overlap(transition);
      // The overlays are extended before the transition is applied, because ExtendLinkedOverlays
      // recognises them by edges that match those of the main objects exactly.
      if (length > 0) ExtendLinkedOverlays(object, length + Second());
      transition.ApplyToObject(previous, -1, false);
      if (!(previous->ple_WizardFlags & (WIZ_HANDLED | WIZ_INSERT))) fadeOneSide(entry->vse_TransitionIn, previous, object);
    }
  }
  if (entry->vse_TransitionOut[0]) {
    PlayListEntry* next = GetNextVisibleObject(object);
    // A next object that awaits an insertion or effect of its own keeps its start free, since its
    // entry may bring a different transition.
    if (next && !(next->ple_WizardFlags & (WIZ_INSERT | WIZ_EFFECT | WIZ_TARGET))) {
      CTransitionInfo transition;
      build(entry->vse_TransitionOut, &transition);
      const int32_t length = overlap(transition);
      if (length > 0) ExtendLinkedOverlays(next, length + Second());
      transition.ApplyToObject(object, -1, false);
      fadeOneSide(entry->vse_TransitionOut, object, next);
    }
  }
}

// Lets an overlay track go through a transition along with the main track. When only one of the
// two neighbours has linked objects, the other is copied onto the overlay track for the length of
// the transition. When both or neither have some, nothing is added.
void CVideoStyleRun::ExtendLinkedOverlays(PlayListEntry* object, int32_t length) {
  PlayListEntry* previous = object ? GetPrevVisibleObject(object) : nullptr;
  SampleInfo* main = previous ? GetTrackOfObject(movie_, object) : nullptr;
  if (!main || length <= 0) return;
  // The objects of the other tracks linked with a main object (they carry
  // its link id, as the pieces a style file brings do).
  struct Linked {
    SampleInfo* track;
    PlayListEntry* object;
  };
  auto linkedWith = [&](PlayListEntry* side) {
    std::vector<Linked> found;
    // A link id of 0 means not linked; searching for it would collect unrelated objects.
    if (side->ple_AttachmentId == 0) return found;
    int32_t count = 0;
    PlayListEntry** objects = CollectObjectsWithAttachmentId(&count, side->ple_AttachmentId, movie_, nullptr);
    for (int32_t i = 0; i < count; ++i) {
      // The main object itself and anything on its own track are left out, as they are not
      // overlays.
      SampleInfo* track = objects[i] == side ? nullptr : GetTrackOfObject(movie_, objects[i]);
      if (track && track != main) found.push_back({track, objects[i]});
    }
    delete[] objects;
    return found;
  };
  const std::vector<Linked> withPrevious = linkedWith(previous);
  const std::vector<Linked> withObject = linkedWith(object);
  // Of those, the overlays of a side are the pictures and videos in its group.
  auto overlayOf = [](const Linked& linked, const PlayListEntry* side) {
    return side->ple_GroupId != 0 && linked.object->ple_GroupId == side->ple_GroupId;
  };
  auto visual = [](PlayListEntry* o) { return (WizardObjectKind(o) & (SF_VIDEO | SF_PICTURE)) != 0; };
  // A copy of a main object on an overlay track at `at`, `length` long.
  auto copyOnto = [&](PlayListEntry* source, SampleInfo* track, int32_t at) -> PlayListEntry* {
    PlayListEntry* copy = InsertObjectCopySorted(main, track, source, at - source->ple_StartZeit);
    // The copy has the source's full length and is cut down from its end: a 10 s copy for a 3 s
    // transition changes by -7 s. The mode keeps the group and neighbours out of the change.
    if (copy) TrimObjectEndBy(movie_, length - ObjectLength(copy), copy, EOP_SINGLE_OBJECT_MODE | EOP_NO_GROUP);
    return copy;
  };
  // The overlay track shows the same change of main object during the
  // transition as the main track: the side without an overlay gets one.
  if (!withPrevious.empty() && withObject.empty()) {
    // The copy is tied to its main object by a group id, so an object without one gets a free id
    // first.
    if (object->ple_GroupId == 0) object->ple_GroupId = GetFreeGroupId();
    for (const Linked& overlay : withPrevious) {
      if (!overlayOf(overlay, previous) || overlay.object->ple_EndZeit != previous->ple_EndZeit ||
          !visual(overlay.object))
        continue;
      if (PlayListEntry* copy = copyOnto(object, overlay.track, object->ple_StartZeit)) {
        copy->ple_EndOffset = 0;
        copy->ple_GroupId = object->ple_GroupId;
      }
    }
  } else if (!withObject.empty() && withPrevious.empty()) {
    if (previous->ple_GroupId == 0) previous->ple_GroupId = GetFreeGroupId();
    for (const Linked& overlay : withObject) {
      if (!overlayOf(overlay, object) || overlay.object->ple_StartZeit != object->ple_StartZeit ||
          !visual(overlay.object))
        continue;
      // The copy is placed over the last part of the previous object, so both tracks enter the
      // transition with the same object: for an end at 20 s and a length of 3 s it starts at 17 s.
      if (PlayListEntry* copy = copyOnto(previous, overlay.track, previous->ple_EndZeit - length)) {
        copy->ple_StartOffset = 0;
        copy->ple_GroupId = previous->ple_GroupId;
      }
    }
  }
}

// Splits one balance value into two volume factors, where -1 stands for leaving the volume alone.
// At 25 the video sound gets 0.5 and the music stays, at 75 the music gets 0.5 and the video sound
// stays, and at 50 neither changes.
void CVideoStyleRun::ReadBalance() {
  videoSoundFactor_ = musicFactor_ = -1.0;
  if (options.balance < 50) videoSoundFactor_ = options.balance * 0.02;
  if (options.balance > 50) musicFactor_ = 1.0 - (options.balance - 50) * 0.02;
}

// Adds the next file of the list when the styled objects still extend well past the music. It
// returns null when music is not wanted, the run is cancelled or too little is missing, and
// callers use that to end their loops.
PlayListEntry* CVideoStyleRun::AppendNextMusicFile() {
  VideoStyle* style = GetSelectedVideoStyle();
  if (Cancelled() || fitMode_ == 0 || !options.useAudioFile || !style) return nullptr;
  UpdateRangeFromObjects();
  PlayListEntry* last = GetLastWizardMusicObject(movie_);
  // With 20 s or less left uncovered no further file is begun; the remainder would be too short
  // for it.
  if (last && int64_t{last->ple_EndZeit} >= int64_t{rangeEnd_} - 20LL * Second()) return nullptr;
  int32_t next = 0;
  if (last) {
    for (int32_t i = 0; i < kStyleSoundFiles; ++i) {
      if (strcasecmp(MusicFile(i), last->ple_SourceFileName) != 0) continue;
      // The file after the last one used comes next, and the list starts over behind its end or at
      // an empty slot. Music whose file is not in the list also leads back to the first.
      next = i + 1 < kStyleSoundFiles && MusicFile(i + 1)[0] ? i + 1 : 0;
    }
  }
  return AddMusicFile(MusicFile(next));
}

// Brings the end of the music to the end of the styled range. Music that is too long is cut or
// removed from behind, music that is too short is extended file by file. The last piece then gets
// its fade-out and all pieces get the balance volume.
void CVideoStyleRun::FitMusicToMovieEnd(VideoStyle* style) {
  if (Cancelled() || fitMode_ == 0 || !options.useAudioFile || !style) return;
  PlayListEntry* first = GetFirstWizardMusicObject(movie_);
  PlayListEntry* last = GetLastWizardMusicObject(movie_);
  if (!first || !last) return;
  const int64_t range = int64_t{rangeEnd_} - rangeStart_;
  int64_t music = int64_t{last->ple_EndZeit} - rangeStart_;
  auto cut = [&](PlayListEntry* object) {
    if (object->ple_EndZeit > rangeEnd_ && rangeEnd_ > object->ple_StartZeit)
      SetObjectLength(movie_, object, rangeEnd_ - object->ple_StartZeit, false, true);
    object->ple_Flags |= PLE_CHANGED;
  };
  if (range < music) {
    while (PlayListEntry* x = GetLastWizardMusicObject(movie_)) {
      if (x->ple_StartZeit < rangeEnd_) {
        // A last piece with less than 20 s inside the range is dropped instead of being cut,
        // unless it is the only one. With the range ending at 100 s, a piece starting at 85 s goes
        // and one starting at 70 s is cut to 30 s.
        if (x != GetFirstWizardMusicObject(movie_) && int64_t{rangeEnd_} - x->ple_StartZeit < 20LL * Second()) {
          DeleteObject(movie_, x);
        } else {
          cut(x);
        }
        break;
      }
      // A piece that starts at or behind the range's end is not heard within it and goes
      // completely; the loop then looks at the one before.
      DeleteObject(movie_, x);
    }
  } else if (music < range) {
    while (music <= range && !Cancelled()) {
      PlayListEntry* added = AppendNextMusicFile();
      if (!added) break;
      music += ObjectLength(added);
      if (music > range) cut(added);
      PollEscape();
    }
  }
  if (PlayListEntry* x = GetLastWizardMusicObject(movie_)) {
    // The fade-out lasts as long as the crossfades, but at least a second, and never longer than
    // the piece itself.
    const int64_t fade = std::max<int64_t>(Second(), int64_t{style->vs_Crossfade} * Second());
    x->ple_EndOffset = static_cast<int32_t>(std::min<int64_t>(fade, ObjectLength(x)));
  }
  if (musicFactor_ != -1.0) {
    for (PlayListEntry* m = GetFirstWizardMusicObject(movie_); m && (m->ple_WizardFlags & (WIZ_IN_RANGE | WIZ_INSERT));
         m = GetNextVisibleObject(m))
      SetObjectVolumeFloat(m, musicFactor_, false);
  }
}

// Sets the volume of the videos' own sound on track 1 for objects wholly inside the range. A style
// that mutes wins over the balance, and without background music the sound is left as it is.
void CVideoStyleRun::ApplyVideoSoundVolume(VideoStyle* style) {
  SampleInfo* sound = movie_ ? GetTrackAtIndex(movie_, 1) : nullptr;
  if (!style || Cancelled() || !options.useAudioFile || !sound) return;
  for (MinNode* node = GetHead(&sound->si_PlayListEntryList); node; node = GetSucc(node)) {
    PlayListEntry* object = ObjectOf(node);
    if (!(WizardObjectKind(object) & KIND_SOUND)) continue;
    if (object->ple_StartZeit < rangeStart_ || object->ple_EndZeit > rangeEnd_) continue;
    if (style->vs_Mute) {
      SetObjectVolume(object, 0, false, false, false);
    } else if (videoSoundFactor_ != -1.0) {
      SetObjectVolumeFloat(object, videoSoundFactor_, false);
    }
  }
}

// Moves music that does not belong to the style by the amount the range's end has moved. Grouped
// objects stay with their group, and objects that end within the range stay too.
void CVideoStyleRun::ShiftMusicObjects(int32_t difference) {
  SampleInfo* music = movie_ ? GetTrackAtIndex(movie_, kWizardMusicTrack) : nullptr;
  if (!options.useAudioFile || !music || difference == 0) return;
  // Collected first, because MoveObjectAlone takes each object out of this same list and sorts it
  // in again, which would upset the walk.
  std::vector<PlayListEntry*> moved;
  for (MinNode* node = GetHead(&music->si_PlayListEntryList); node; node = GetSucc(node)) {
    PlayListEntry* object = ObjectOf(node);
    if (object->ple_WizardFlags & (WIZ_IN_RANGE | WIZ_INSERT)) continue;
    if (object->ple_EndZeit <= rangeEnd_ || object->ple_GroupId != 0) continue;
    moved.push_back(object);
  }
  // The user's own music behind the range keeps its distance to the range's end.
  for (PlayListEntry* object : moved) MoveObjectAlone(movie_, object, difference);
}

// Estimates how much video is lost over one music object when the ends are moved to whole bars.
// DecideMusicFit and ApplyDeleteEffects allow for it in advance. Without a bar entry nothing is
// cut to bars and the loss is 0; pictures are left out, since they can be given any length.
int64_t CVideoStyleRun::GetBeatCutRemainder(PlayListEntry* music) {
  VideoStyle* style = GetSelectedVideoStyle();
  if (!music || !style) return 0;
  const VideoStyleEntry* bars = nullptr;
  FOR_EACH_STYLE_ENTRY(style, entry) {
    if (EntryMatches(entry, VSE_TYPE_BARS, -1, 0)) {
      bars = entry;
      break;
    }
  }
  if (!bars) return 0;
  const int64_t bar = GetAverageBarLength(movie_, music);
  const double f = TempoOf(music, movie_);
  int64_t remainder = 0;
  for (PlayListEntry* o = GetWizardObjectAt(movie_, music->ple_StartZeit);
       o && (o->ple_WizardFlags & (WIZ_IN_RANGE | WIZ_INSERT)) && o->ple_StartZeit < music->ple_EndZeit;
       o = GetNextVisibleObject(o)) {
    if (!(WizardObjectKind(o) & SF_VIDEO)) continue;
    const int64_t length = ObjectLength(o);
    if (bars->vse_MinLength == kStyleLengthUnset) {
      // Without a bar count the cut can fall anywhere in a bar, so half a bar is taken as the
      // average loss.
      if (length > bar) remainder += bar / 2;
      continue;
    }
    const int64_t group = bar * bars->vse_MinLength;
    if (group > 0 && length >= group) {
      // With bars of 2 s and groups of two, a 10 s video holds two groups of 4 s and loses 2 s.
      remainder += length % group;
      continue;
    }
    // A video shorter than one group is cut at the nearest marker instead, and the loss is the
    // distance from there to its end.
    const int32_t end = std::min(o->ple_EndZeit, music->ple_EndZeit);
    const int32_t at = FindNearestBarOrBeatScaled(music->ple_SourceProjekt, ArrangementToSourcePos(music, end),
                                                  ArrangementToSourcePos(music, o->ple_StartZeit),
                                                  ArrangementToSourcePos(music, end), false, f);
    int32_t marker = at >= 0 ? SourceToArrangementPos(music, at) : -1;
    if (marker < 0) {
      const int32_t beat = FindPrevBeatScaled(music, ArrangementToSourcePos(music, end), f);
      marker = beat >= 0 ? SourceToArrangementPos(music, beat) : -1;
    }
    if (marker >= 0) remainder += o->ple_EndZeit - marker;
  }
  return remainder;
}
