// The BPM dialogs' actions on a click track's media and its object in a
// movie: bar positions by the tracker, the raster in the DSP markers, the
// split at bars with its pieces' names.
#include "dsp/bpm/WizardActions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/MovieFixture.h"
#include "audiofx/audioeffect/ChainServices.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/ModelChains.h"
#include "audiofx/audioeffect/TempoParameters.h"
#include "dsp/effects/TempoPitch.h"
#include "core/samples/SamplePages.h"
#include "core/system/Requesters.h"
#include "core/system/WaitWindow.h"
#include "core/text/TimeFormat.h"
#include "dsp/bpm/BpmDialogState.h"
#include "dsp/bpm/BpmTestSounds.h"
#include "model/edit/BeatMarkers.h"
#include "model/records/Markers.h"
#include "model/records/ViewServices.h"
#include "platform/ui/UiTest.h"
#include "records/Marker.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"

namespace bpmtest {
namespace {

// Exercises the bar wizard's actions against a synthetic click track whose beat positions are
// known, so results can be compared with exact frames. The fixture builds a two-track movie at 120
// BPM with one selected object on the first track, playing a 20-second click sound from its start.
// Tests feed the actions through the global BPM dialog state, either with a result filled in by
// Locked() or with bar markers put straight into the media, and then read back markers, pieces,
// names and files. Because that state is shared by the whole process, it is reset before and after
// each test, and replaced services are put back within the test.
class WizardActionsTest : public audiotest::MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    // The dialog state is a global that outlives the fixture, so flags, colours or candidates set
    // by an earlier test would otherwise steer this one.
    GetBPMDialogState() = BPMDialogState{};
    ResetBPMDialogState();
    ASSERT_TRUE(NewMovie(2, 44100 * 40));  // the object's track and one more
    movie_->pi_BPM = 120.0;
    sound_ = ClickTrack(120, 44100, 20.0);
    source_ = NewSource("wizard", sound_.samples, 2);
    ASSERT_NE(source_, nullptr);
    media_.back()->pi_Periods = 44100;
    // The object starts at movie position 1000 and plays its source from sample 0, so media
    // position m lies at movie position 1000 + m. The split tests rely on this offset: a bar at
    // 88200 in the media is expected as a cut at 89200 in the movie.
    object_ = AddObject(0, 1000, sound_.frames, source_, 0);
    object_->ple_SourceProjekt = media_.back();
    object_->ple_Flags |= PLE_SELECTED;
    // The name has 29 characters, long enough that the split has to shorten it before it can
    // append a piece number.
    std::snprintf(object_->ple_Name, sizeof object_->ple_Name, "%s", "ABCDEFGHIJKLMNOPQRSTUVWXYZabc");
  }
  // The state is emptied before the base class takes the movie down, since it can still hold a
  // pointer to one of the movie's objects, such as bs_MixdownObject.
  void TearDown() override {
    GetBPMDialogState() = BPMDialogState{};
    MovieTest::TearDown();
  }
  ProjektInfo* Media() { return media_.back(); }
  // Fills in the result an analysis would leave: a tracker at 120 BPM over the whole sound. Tests
  // that need bar positions computed call this first; without it the computation returns 0.
  void Locked() {
    BPMAnalysisResult& r = GetBPMDialogState().bs_Result;
    r.ar_Tempo = 120.0f;
    r.ar_Tracker = 1;
    r.ar_AnalysisStart = 0;
    r.ar_AnalysisEnd = sound_.frames;
  }
  // Collects the first track's objects in list order, which the tests read as order in time. An
  // object on the second track does not appear here.
  std::vector<PlayListEntry*> Pieces() {
    std::vector<PlayListEntry*> pieces;
    // The list ends in a sentinel node whose successor is null, so the loop stops on that node
    // without taking it for an object. An empty list gives an empty vector.
    for (MinNode* o = Track(0)->si_PlayListEntryList.mlh_Head; o && o->mln_Succ; o = o->mln_Succ)
      pieces.push_back(reinterpret_cast<PlayListEntry*>(o));
    return pieces;
  }
  // Distance in frames from a position to the closest generated beat, on either side. With no
  // beats it stays at INT32_MAX, so a comparison with a tolerance fails instead of passing by
  // accident.
  int32_t NearestClick(int32_t at) {
    int32_t best = INT32_MAX;
    for (int32_t c : sound_.beats) best = std::min(best, std::abs(c - at));
    return best;
  }
  TestSound sound_;
  SampleInfo* source_ = nullptr;
  PlayListEntry* object_ = nullptr;
};

TEST_F(WizardActionsTest, BarPositionsComeFromTheTrackerAtTheResultsTempo) {
  EXPECT_EQ(ComputeBarPositions(Media(), true), 0);  // no tracker in the result
  EXPECT_EQ(GetBPMDialogState().bs_Result.ar_Status, BPM_STATUS_NOT_LOCKED);
  Locked();
  const int32_t n = ComputeBarPositions(Media(), true);
  const BPMDialogState& s = GetBPMDialogState();
  // 20 seconds at 120 BPM hold about 40 beats, so the limit of 20 leaves room for beats the
  // tracker does not deliver at the edges.
  ASSERT_GE(n, 20);
  ASSERT_EQ(s.bs_BarKinds.size(), s.bs_BarPositions.size());
  for (size_t i = 0; i < s.bs_BarPositions.size(); ++i) {
    // 441 frames are 10 ms at 44100 Hz, small against the 22050 frames between two beats.
    EXPECT_LE(NearestClick(s.bs_BarPositions[i]), 441) << i;
    // Despite the name, the list holds beats: kind 3 stands on every fourth entry, beginning with
    // the first, and kind 2 on the three between.
    EXPECT_EQ(s.bs_BarKinds[i], i % 4 == 0 ? 3 : 2) << i;
  }
}

// With softer clicks half a beat after the beats and the candidate's other
// phase chosen, the bars lie on the softer clicks, as the preview played.
TEST_F(WizardActionsTest, BarPositionsFollowThePhaseTheUserChose) {
  // At 120 BPM a beat lasts 22050 frames, so the extra 11025 puts these clicks exactly midway
  // between two beats.
  const TestSound soft = ClickTrack(120, 44100, 20.0, 4410 + 11025);
  // The mixed sound is written over the source's own samples, so the media the tracker reads holds
  // both click series, the second at half level.
  VPointer* p = CreateVPointer(source_, 0, VP_WRITE, 2, __FILE__, __LINE__);
  for (size_t i = 0; i < sound_.samples.size(); ++i) {
    *VPointerData<int16_t>(p) = static_cast<int16_t>(sound_.samples[i] + soft.samples[i] / 2);
    VPointerAdvance(p);
  }
  FreeVPointer(p, __FILE__, __LINE__);
  Locked();
  BPMDialogState& s = GetBPMDialogState();
  // One candidate carries two phases. bc_Current picks a slot in bc_Alternatives, which in turn
  // names the entry whose phase counts, so changing bc_Current from 0 to 1 moves the grid from the
  // loud clicks to the soft ones.
  BPMCandidate& c = s.bs_Candidates[0];
  c.bc_Tempo = 120.0f;
  c.bc_EntryCount = 2;
  c.bc_Entries[0].pe_Phase = sound_.beats[0];
  c.bc_Entries[1].pe_Phase = soft.beats[0];
  c.bc_Alternatives[0] = 0;
  c.bc_Alternatives[1] = 1;
  s.bs_Result.ar_Candidate = 0;
  s.bs_Result.ar_CandidateCount = 1;
  // Returns the largest distance between a bar position and the nearest beat of the given grid. It
  // looks at the second half of the positions, so a deviation early in the sound does not decide
  // the test.
  auto worst = [&](const TestSound& grid) {
    int32_t most = 0;
    const std::vector<int32_t>& bars = s.bs_BarPositions;
    for (size_t i = bars.size() / 2; i < bars.size(); ++i) {
      int32_t nearest = INT32_MAX;
      for (int32_t b : grid.beats) nearest = std::min(nearest, std::abs(b - bars[i]));
      most = std::max(most, nearest);
    }
    return most;
  };
  c.bc_Current = 0;  // the candidate's own phase
  ASSERT_GE(ComputeBarPositions(Media(), true), 20);
  // The two grids lie 11025 frames apart, so positions that followed the wrong phase would miss
  // this tolerance by far.
  EXPECT_LE(worst(sound_), 441);
  c.bc_Current = 1;  // the other one
  ASSERT_GE(ComputeBarPositions(Media(), true), 20);
  EXPECT_LE(worst(soft), 441);
}

TEST_F(WizardActionsTest, RasterGoesIntoTheDspMarkers) {
  Locked();
  const int32_t written = WriteBeatRasterToSample(Media());
  ASSERT_GE(written, 20);
  EXPECT_EQ(CountQDspMarkers(Media()), written);
  // A limit of -1 copies all the bars; the call with 2 further down stops after two.
  EXPECT_TRUE(CopyBarPositionsFromPhysicalProject(Media(), -1));
  // The first marker is a bar and then every fourth one, so the count rounds up: 40 markers give
  // 43 / 4 = 10 bars, and 41 give 44 / 4 = 11.
  EXPECT_EQ(static_cast<int32_t>(GetBPMDialogState().bs_BarPositions.size()), (written + 3) / 4);
  EXPECT_EQ(GetFirstBarPosition(Media()), GetBPMDialogState().bs_BarPositions.front());
  EXPECT_TRUE(CopyBarPositionsFromPhysicalProject(Media(), 2));
  EXPECT_EQ(GetBPMDialogState().bs_BarPositions.size(), 2u);
}

TEST_F(WizardActionsTest, SplitAtBarsNamesThePieces) {
  // Bars at three places inside the object.
  for (int32_t bar : {88200, 176400, 264600}) AddDspMarker(Media(), bar, DME_BAR | DME_QUARTER);
  // Records the message boxes that the code would show. The movie and the split both have 120 BPM,
  // so no question about the tempo ratio is expected.
  ScriptedRequesters requesters;
  ASSERT_TRUE(SplitObjectAtBars(Media(), movie_, object_, 120.0));
  EXPECT_TRUE(requesters.Shown().empty());
  const std::vector<PlayListEntry*> pieces = Pieces();
  // Three bars inside the object make three cuts and therefore four pieces.
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_EQ(std::string(pieces[0]->ple_Name), "ABCDEFGHIJKLMNOPQRSTUVWXYZabc");
  for (int32_t i = 1; i <= 3; ++i) {
    // The first piece keeps its full name. The others are cut to 24 letters plus a five-character
    // suffix such as " R001", which brings them back to 29 characters.
    EXPECT_EQ(std::string(pieces[i]->ple_Name), std::string("ABCDEFGHIJKLMNOPQRSTUVWX R00") + std::to_string(i));
    EXPECT_EQ(pieces[i]->ple_StartZeit, 1000 + 88200 * i);
  }
  EXPECT_FALSE(pieces[3]->ple_Flags & PLE_SELECTED);
}

// With the views' editing snap on a grid of video frames (1764 samples at
// 25 frames a second), each cut lands on the frame nearest its bar, and the
// pieces still join.
TEST_F(WizardActionsTest, SplitAtBarsCutsOnTheFramesNearestTheBars) {
  for (int32_t bar : {88200, 176400, 264600}) AddDspMarker(Media(), bar, DME_BAR | DME_QUARTER);
  // Starts from the installed services and replaces one function, so the other view services go on
  // working during the split.
  ViewServices views = ViewServiceSlot().Get();
  views.snapPositionInActiveView = [](ProjektInfo*, double position, double rounding, int32_t mode) {
    EXPECT_EQ(mode, 6);
    EXPECT_EQ(rounding, 0.5);
    // Adding 0.5 before rounding down gives the nearest frame: 89200 / 1764 is about 50.57, which
    // becomes frame 51 at 89964.
    return std::floor(position / 1764 + rounding) * 1764;
  };
  const ViewServices saved = ViewServiceSlot().Exchange(views);
  ScriptedRequesters requesters;
  // The result is kept and checked after the services are restored, because a failing ASSERT
  // returns at once and would leave the replaced snap function in place for later tests.
  const bool split = SplitObjectAtBars(Media(), movie_, object_, 120.0);
  ViewServiceSlot().Exchange(saved);
  ASSERT_TRUE(split);
  const std::vector<PlayListEntry*> pieces = Pieces();
  ASSERT_EQ(pieces.size(), 4u);
  for (int32_t i = 1; i <= 3; ++i) {
    // The same rounding in integers, with 882 as half a frame: (89200 + 882) / 1764 = 51, times
    // 1764 = 89964.
    const int32_t frame = (1000 + 88200 * i + 882) / 1764 * 1764;
    EXPECT_EQ(pieces[i]->ple_StartZeit, frame) << i;
    EXPECT_EQ(pieces[i - 1]->ple_EndZeit, frame) << i;
    // Moving the cut must move the source position by the same amount on both sides, otherwise the
    // sound would skip or repeat at the join.
    EXPECT_EQ(pieces[i]->ple_StartSample - pieces[i - 1]->ple_EndSample, 0) << i;
  }
}

// The wizard's result split at bars shows the program's wait window while it
// works and closes it after.
std::vector<std::string> g_waitLog;

TEST_F(WizardActionsTest, ApplyingASplitShowsTheWaitWindowWhileItWorks) {
  for (int32_t bar : {88200, 176400, 264600}) AddDspMarker(Media(), bar, DME_BAR | DME_QUARTER);
  Locked();
  // The log is a global, so entries from an earlier run in the same process have to go first.
  g_waitLog.clear();
  const WaitWindowServices before = WaitWindowServiceSlot().Update([](WaitWindowServices& wait) {
    // The log's own address serves as the window handle, which lets close tell whether it was
    // given the window that show returned.
    wait.show = [](const char* text) -> void* {
      g_waitLog.push_back(std::string("show ") + text);
      return &g_waitLog;
    };
    wait.close = [](void* window) { g_waitLog.push_back(window == &g_waitLog ? "close" : "close of another"); };
  });
  GetBPMDialogState().bs_TempoTaken = 120.0;
  SetBPMStateFlags(BPMS_ACTION_SPLIT);
  ScriptedRequesters requesters;
  ApplyWizardResult(object_, movie_);
  // The previous services come back before the checks, so a failure below cannot leave the logging
  // functions installed.
  WaitWindowServiceSlot().Exchange(before);
  EXPECT_EQ(Pieces().size(), 4u) << "split at the three bars";
  EXPECT_EQ(g_waitLog,
            (std::vector<std::string>{"show Please wait ... Processing BPM- and bar wizard actions", "close"}));
}

TEST_F(WizardActionsTest, SplitPiecesFormAGroupTakeTheColoursAndTheFirstAloneStaysSelected) {
  for (int32_t bar : {88200, 176400, 264600}) AddDspMarker(Media(), bar, DME_BAR | DME_QUARTER);
  // A group id set beforehand shows both halves of the rule: the pieces share a new group, and
  // each remembers the old one.
  object_->ple_GroupId = 7;
  BPMDialogState& s = GetBPMDialogState();
  s.bs_Colour1 = 0x804020;
  s.bs_Colour2 = 0x00C0FF;
  SetBPMStateFlags(BPMS_FIRST_PART_ONLY);
  ScriptedRequesters requesters;
  ASSERT_TRUE(SplitObjectAtBars(Media(), movie_, object_, 120.0, true));
  const std::vector<PlayListEntry*> pieces = Pieces();
  ASSERT_EQ(pieces.size(), 4u);
  for (PlayListEntry* p : pieces) {
    EXPECT_EQ(p->ple_GroupId, pieces[0]->ple_GroupId);
    EXPECT_EQ(p->ple_SavedGroupId, 7);
    EXPECT_TRUE(p->ple_Flags2 & 0x2000000u);
  }
  EXPECT_NE(pieces[0]->ple_GroupId, 7);
  // The last piece in the two colours, the one before in a shade of the first.
  EXPECT_EQ(pieces[3]->ple_Color, 0x804020u);
  EXPECT_EQ(pieces[3]->ple_FrameColor, 0x00C0FFu);
  // The lighter shade adds 0x40 to each byte of the first colour: 0x80, 0x40 and 0x20 become 0xC0,
  // 0x80 and 0x60.
  EXPECT_EQ(pieces[2]->ple_Color, 0xC08060u);  // the loop ended on the last bar: the light end
  EXPECT_EQ(s.bs_SplitStart, 1000);
  EXPECT_EQ(s.bs_SplitEnd, pieces[3]->ple_EndZeit);
  for (size_t i = 0; i < pieces.size(); ++i) EXPECT_EQ((pieces[i]->ple_Flags & PLE_SELECTED) != 0, i == 0) << i;
}

TEST_F(WizardActionsTest, MixdownAtBarsGivesOneObjectOfANewFileAtTheMoviesTempo) {
  for (int32_t bar : {88200, 176400, 264600}) AddDspMarker(Media(), bar, DME_BAR | DME_QUARTER);
  // The movie's folder is where the mix file is expected, and the path is stored with its closing
  // slash.
  std::snprintf(movie_->pi_DirName, sizeof movie_->pi_DirName, "%s/", folder_.string().c_str());
  std::filesystem::create_directories(folder_);
  GetBPMDialogState().bs_TempoTaken = 120.0;
  SetBPMStateFlags(BPMS_ADAPT_MIXDOWN);
  ScriptedRequesters requesters;
  EXPECT_FALSE(AdaptObjectToMovieTempo(object_, movie_));  // the movie's initial tempo stays
  const std::vector<PlayListEntry*> pieces = Pieces();
  ASSERT_EQ(pieces.size(), 1u);
  PlayListEntry* mixed = pieces[0];
  EXPECT_EQ(GetBPMDialogState().bs_MixdownObject, mixed);
  EXPECT_EQ(mixed->ple_StartZeit, 1000);
  ASSERT_NE(mixed->ple_SourceProjekt, nullptr);
  EXPECT_NE(mixed->ple_SourceProjekt, Media());
  // The file takes the source's name and the first free number, here 0.
  EXPECT_TRUE(std::filesystem::exists(folder_ / "wizard0.WAV"));
  EXPECT_EQ(mixed->ple_SourceProjekt->pi_BPM, movie_->pi_BPM);
  EXPECT_TRUE(GetBPMDialogState().bs_MixdownTarget.empty());
}

// After the split a movie still on its plain raster shows bars and beats
// with the grid and the tempo raster on, in 4/4; a movie already on a tempo
// raster keeps its own display.
TEST_F(WizardActionsTest, SplitSwitchesAMovieOnThePlainRasterToBars) {
  for (int32_t bar : {88200, 176400}) AddDspMarker(Media(), bar, DME_BAR | DME_QUARTER);
  ASSERT_EQ(movie_->pi_RasterKind, 1);  // a new movie's
  movie_->pi_TimeFormat = TIMEFORMAT_SMPTE;
  movie_->pi_GridSwitch = 0;
  movie_->pi_RasterOn = 0;
  // Each display value is first set to something other than the expected one, so the checks below
  // prove that the split wrote it.
  movie_->pi_BarMeasures[1] = 8;
  ScriptedRequesters requesters;
  ASSERT_TRUE(SplitObjectAtBars(Media(), movie_, object_, 120.0));
  EXPECT_EQ(movie_->pi_RasterKind, 2);
  EXPECT_EQ(movie_->pi_TimeFormat, TIMEFORMAT_BARS);
  EXPECT_EQ(movie_->pi_GridSwitch, 1);
  EXPECT_EQ(movie_->pi_RasterOn, 1);
  EXPECT_EQ(movie_->pi_BarMeasures[1], 4);
}

TEST_F(WizardActionsTest, SplitLeavesAMovieOnATempoRasterAsItIs) {
  for (int32_t bar : {88200, 176400}) AddDspMarker(Media(), bar, DME_BAR | DME_QUARTER);
  movie_->pi_RasterKind = 2;
  movie_->pi_TimeFormat = TIMEFORMAT_SMPTE;
  movie_->pi_GridSwitch = 0;
  movie_->pi_RasterOn = 0;
  ScriptedRequesters requesters;
  ASSERT_TRUE(SplitObjectAtBars(Media(), movie_, object_, 120.0));
  // The split itself still takes place; the movie's display is what stays untouched.
  EXPECT_EQ(Pieces().size(), 3u);
  EXPECT_EQ(movie_->pi_TimeFormat, TIMEFORMAT_SMPTE);
  EXPECT_EQ(movie_->pi_GridSwitch, 0);
  EXPECT_EQ(movie_->pi_RasterOn, 0);
}

// Fitting the object to the movie's tempo: a stretched sound longer than
// 15 seconds gets the algorithm for whole songs, a resampled one or a short
// one does not.
class WizardActionsChainTest : public WizardActionsTest {
 protected:
  // The effect types and chain services are installed before the base fixture builds the movie and
  // its objects.
  void SetUp() override {
    InstallAudioEffectTypes();
    InstallTempoPitchTypes();
    InstallAudioEffectChainServices();
    WizardActionsTest::SetUp();
  }
  void TearDown() override {
    // The effect chains are freed while the objects and the chain services still exist. The base
    // class then takes the movie down, and the services go last.
    for (PlayListEntry* o : Pieces()) FreeObjectAudioFX(o);
    WizardActionsTest::TearDown();
    UninstallAudioEffectChainServices();
  }
};

TEST_F(WizardActionsChainTest, ALongStretchedObjectGetsTheAlgorithmForSongs) {
  // Exactly 15 seconds tests the edge of the rule: the sound must be longer than that to get the
  // algorithm for songs.
  const TestSound shortSound = ClickTrack(120, 44100, 15.0);
  SampleInfo* shortSource = NewSource("short", shortSound.samples, 2);
  ASSERT_NE(shortSource, nullptr);
  media_.back()->pi_Periods = 44100;
  PlayListEntry* shortObject = AddObject(0, 1000 + sound_.frames + 44100, shortSound.frames, shortSource, 0);
  shortObject->ple_SourceProjekt = media_.back();
  ASSERT_NE(shortObject->ple_SourceProjekt, object_->ple_SourceProjekt);
  struct Case {
    PlayListEntry* object;
    uint32_t mode;
    uint32_t algorithm;
  };
  for (const Case c : {Case{object_, BPMS_ADAPT_STRETCH, 0x800u}, Case{shortObject, BPMS_ADAPT_STRETCH, 0u}}) {
    SCOPED_TRACE(c.object == object_ ? "20 s" : "15 s");
    GetBPMDialogState().bs_TempoTaken = 100.0;  // the movie is at 120
    // Mode flags add up in the global state, so the previous round's mode is cleared before the
    // next one is set.
    ClearBPMStateFlags(BPMS_ADAPT_STRETCH | BPMS_ADAPT_RESAMPLE);
    SetBPMStateFlags(c.mode);
    ScriptedRequesters requesters;
    EXPECT_TRUE(AdaptObjectToMovieTempo(c.object, movie_));
    // The factor is the movie's tempo over the object's: 120 / 100 = 1.2.
    EXPECT_NEAR(afx::GetPlayListEntryTempoFactor(c.object, 256, movie_), 120.0 / 100.0, 1e-4);
    EXPECT_EQ(afx::GetPlayListEntryTSPSResAlgorithm(c.object, 512), c.algorithm);
  }
  // Resampled, another object of the long sound keeps the resampler.
  PlayListEntry* resampled = AddObject(0, 1000 + 3 * sound_.frames, sound_.frames, source_, 0);
  resampled->ple_SourceProjekt = object_->ple_SourceProjekt;
  ClearBPMStateFlags(BPMS_ADAPT_STRETCH);
  SetBPMStateFlags(BPMS_ADAPT_RESAMPLE);
  ScriptedRequesters requesters;
  EXPECT_TRUE(AdaptObjectToMovieTempo(resampled, movie_));
  // The object is as long as the one that got 0x800 above, so the difference comes from the mode
  // and not from the length.
  EXPECT_EQ(afx::GetPlayListEntryTSPSResAlgorithm(resampled, 512), 0x1u);
}

// With the numbers 0 to 99 taken the user names the mix file; cancelled,
// nothing is mixed and the split stays.
// Only the object's track is mixed: an object of another track in the range
// stays where it is, and every track's switches come back.
TEST_F(WizardActionsTest, MixdownAtBarsMixesOnlyTheObjectsTrackAndGivesTheRangeBack) {
  for (int32_t bar : {88200, 176400, 264600}) AddDspMarker(Media(), bar, DME_BAR | DME_QUARTER);
  std::snprintf(movie_->pi_DirName, sizeof movie_->pi_DirName, "%s/", folder_.string().c_str());
  std::filesystem::create_directories(folder_);
  // This object covers 44100 to 264600 on the second track, inside the time range being mixed, so
  // it would be heard in the mix or removed if the mix did not keep to one track.
  PlayListEntry* other = AddObject(1, 44100, 44100 * 5, source_, 0);
  other->ple_SourceProjekt = Media();
  // The flags are remembered before the mix so that any switching of tracks during it can be shown
  // to be undone.
  const uint32_t flags0 = Track(0)->si_TrackFlags, flags1 = Track(1)->si_TrackFlags;
  // The range and its markers stand elsewhere; the play switches ask for a
  // fresh range.
  movie_->pi_RangeInfo.ri_Left = 1000;
  movie_->pi_RangeInfo.ri_Right = 2000;
  const CursorPosition start{1000, "S"}, end{2000, "E"};
  NewCursorEntry(movie_, MARKER_START, &start, nullptr);
  NewCursorEntry(movie_, MARKER_END, &end, nullptr);
  movie_->pi_PlaySwitches |= 0x40u;
  GetBPMDialogState().bs_TempoTaken = 120.0;
  SetBPMStateFlags(BPMS_ADAPT_MIXDOWN);
  ScriptedRequesters requesters;
  EXPECT_FALSE(AdaptObjectToMovieTempo(object_, movie_));
  ASSERT_EQ(Pieces().size(), 1u);
  EXPECT_EQ(movie_->pi_RangeInfo.ri_Left, 1000);
  EXPECT_EQ(movie_->pi_RangeInfo.ri_Right, 2000);
  ASSERT_NE(FindCursorEntryByName(movie_, "S"), nullptr);
  ASSERT_NE(FindCursorEntryByName(movie_, "E"), nullptr);
  // The markers are looked up by name, so this checks that the mix left them, or put them back,
  // with both name and position intact.
  EXPECT_EQ(FindCursorEntryByName(movie_, "S")->mle_StartSample, 1000);
  EXPECT_EQ(FindCursorEntryByName(movie_, "E")->mle_StartSample, 2000);
  EXPECT_EQ(movie_->pi_PlaySwitches & 0x40u, 0u);
  EXPECT_EQ(GetBPMDialogState().bs_MixdownObject, Pieces()[0]);
  MinNode* first = Track(1)->si_PlayListEntryList.mlh_Head;
  ASSERT_TRUE(first && first->mln_Succ) << "the other track keeps its object";
  EXPECT_EQ(reinterpret_cast<PlayListEntry*>(first), other);
  EXPECT_EQ(other->ple_StartZeit, 44100);
  EXPECT_EQ(Track(0)->si_TrackFlags, flags0);
  EXPECT_EQ(Track(1)->si_TrackFlags, flags1);
}

TEST_F(WizardActionsTest, MixdownAsksForTheFileWhenEveryNumberIsTaken) {
  for (int32_t bar : {88200, 176400, 264600}) AddDspMarker(Media(), bar, DME_BAR | DME_QUARTER);
  std::snprintf(movie_->pi_DirName, sizeof movie_->pi_DirName, "%s/", folder_.string().c_str());
  std::filesystem::create_directories(folder_);
  // Files with the .HDP ending alone are enough to make the numbers 0 to 99 count as taken,
  // although the mix itself is written as .WAV.
  for (int32_t n = 0; n <= 99; ++n) std::ofstream(folder_ / ("wizard" + std::to_string(n) + ".HDP")) << "taken";
  GetBPMDialogState().bs_TempoTaken = 120.0;
  SetBPMStateFlags(BPMS_ADAPT_MIXDOWN);
  ScriptedRequesters requesters;
  JxClearFileDialogLog();
  // The scripted answer is a cancelled dialog without a file name.
  JxScriptFileDialogAnswers({JxFileDialogAnswer{false, {}, 0}});
  EXPECT_FALSE(AdaptObjectToMovieTempo(object_, movie_));
  ASSERT_EQ(JxFileDialogLog().size(), 1u);
  EXPECT_TRUE(JxFileDialogLog()[0].save);
  EXPECT_EQ(JxFileDialogLog()[0].title, "File name for MIX file...");
  // The split comes before the question about the file, so cancelling leaves four pieces and not
  // the original object.
  EXPECT_EQ(Pieces().size(), 4u) << "the split stays";
  EXPECT_EQ(GetBPMDialogState().bs_MixdownObject, nullptr);
}

TEST_F(WizardActionsTest, MixdownGoesToTheFileTheUserNames) {
  for (int32_t bar : {88200, 176400, 264600}) AddDspMarker(Media(), bar, DME_BAR | DME_QUARTER);
  std::snprintf(movie_->pi_DirName, sizeof movie_->pi_DirName, "%s/", folder_.string().c_str());
  std::filesystem::create_directories(folder_);
  for (int32_t n = 0; n <= 99; ++n) std::ofstream(folder_ / ("wizard" + std::to_string(n) + ".HDP")) << "taken";
  GetBPMDialogState().bs_TempoTaken = 120.0;
  SetBPMStateFlags(BPMS_ADAPT_MIXDOWN);
  ScriptedRequesters requesters;
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {(folder_ / "chosen.mix").string()}, 0}});
  EXPECT_FALSE(AdaptObjectToMovieTempo(object_, movie_));
  // The ending the user typed is replaced: chosen.mix becomes chosen.WAV.
  EXPECT_TRUE(std::filesystem::exists(folder_ / "chosen.WAV"));
  ASSERT_EQ(Pieces().size(), 1u);
  EXPECT_EQ(GetBPMDialogState().bs_MixdownObject, Pieces()[0]);
}

TEST_F(WizardActionsTest, SplitWithoutARasterFails) {
  // The media has no bar markers here, so there is nowhere to cut; the call reports failure and
  // the object stays whole.
  EXPECT_FALSE(SplitObjectAtBars(Media(), movie_, object_, 120.0));
  EXPECT_EQ(Pieces().size(), 1u);
}

TEST_F(WizardActionsTest, RatioQuestionComesFirst) {
  AddDspMarker(Media(), 88200, DME_BAR | DME_QUARTER);
  movie_->pi_BPM = 70.0;  // 150 / 70 = 2.14
  ScriptedRequesters requesters;
  // The answer has to be queued before the call, since the split asks while it runs.
  requesters.QueueAnswer(RequesterBox::kIdCancel);
  EXPECT_FALSE(SplitObjectAtBars(Media(), movie_, object_, 150.0));
  ASSERT_EQ(requesters.Shown().size(), 1u);
  // Cancelling must happen before any cut, which is why the object is still in one piece.
  EXPECT_EQ(Pieces().size(), 1u);
  SetBPMStateFlags(BPMS_SPLIT_SETS_MOVIE_TEMPO);  // the movie takes the tempo: nothing is asked
  // Forgets the first question, so the empty list below speaks for the second call alone.
  requesters.Clear();
  EXPECT_TRUE(SplitObjectAtBars(Media(), movie_, object_, 150.0));
  EXPECT_TRUE(requesters.Shown().empty());
}

}  // namespace
}  // namespace bpmtest
