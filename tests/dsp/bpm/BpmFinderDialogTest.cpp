// The BPM finder opened headless on a click track's object: it analyses at
// once, follows the preview's tracker (fed buffer by buffer as the audio
// output does), takes typed and faded tempi and candidates, and splits the
// object at the bars it heard.
#include "dsp/bpm/BpmFinderDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "../dialogs/DialogInput.h"
#include "audio/MovieFixture.h"
#include "core/samples/SamplePages.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "dsp/bpm/BpmDialogInput.h"
#include "dsp/bpm/BpmDialogState.h"
#include "dsp/bpm/BpmTestSounds.h"
#include "dsp/bpm/PlaybackBeatTracker.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/Markers.h"
#include "model/records/MixerServices.h"
#include "model/records/ViewServices.h"
#include "model/services/ProjektSizeTempo.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/ToolTips.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "support/ModalSteps.h"
#include "support/PlainDialogPixels.h"
#include "support/ProgramPump.h"

namespace bpmtest {
namespace {

class FinderProbe : public CFindBPMNew {
 public:
  using CFindBPMNew::CFindBPMNew;
  void PostNcDestroy() override {}
};

class BpmFinderDialogTest : public audiotest::MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    GetBPMDialogState() = BPMDialogState{};
    ResetBPMDialogState();
    ASSERT_TRUE(NewMovie(1, 44100 * 40));
    movie_->pi_BPM = 100.0;
    sound_ = ClickTrack(120, 44100, 20.0);
    source_ = NewSource("finder", sound_.samples, 2);
    ASSERT_NE(source_, nullptr);
    media_.back()->pi_Periods = 44100;
    object_ = AddObject(0, 44100, sound_.frames, source_, 0);
    object_->ple_SourceProjekt = media_.back();
    object_->ple_Flags |= PLE_SELECTED;
    media_.back()->pi_RangeInfo.ri_Left = 0;
    media_.back()->pi_RangeInfo.ri_Right = sound_.frames;
    savedFlags2_ = ProgramSettings.Flags2;
    ProgramSettings.Flags2 &= ~kHintsOffBit;
  }
  void TearDown() override {
    ProgramSettings.Flags2 = savedFlags2_;
    if (dialog_ && dialog_->m_hWnd) dialog_->DestroyWindow();
    jxtest::PumpAsTheProgram();
    dialog_.reset();
    CWnd::DeleteTempMap();
    GetBPMDialogState() = BPMDialogState{};
    MovieTest::TearDown();
  }
  // Made and shown; it has asked itself to play.
  void Make() {
    dialog_ = std::make_unique<FinderProbe>(movie_, object_);
    // The test's clock from the first tick on, also for a tick of the
    // dialog's own timer while it opens on a slow machine.
    dialog_->m_clock = [this] { return now_; };
    dialog_->m_startPreview = [](ProjektInfo*) { return true; };
    dialog_->m_stopPreview = [] {};
    ASSERT_TRUE(dialog_->Create(CFindBPMNew::IDD, nullptr));
    dialog_->ShowWindow(SW_SHOW);
  }
  void Open() {
    Make();
    jxtest::PumpAsTheProgram();  // the analysis and the preview start at once
  }
  // Seconds of the preview as the audio output plays them.
  void Play(double seconds) {
    ASSERT_TRUE(FeedPreview(seconds));
    dialog_->SendMessage(WM_TIMER, CFindBPMNew::kPlayTimer, 0);
  }
  std::string Text(int id) {
    char text[256] = {};
    dialog_->GetDlgItemText(id, text, sizeof text);
    return text;
  }
  void Enter(const std::string& text) {
    dialogtest::Type(*dialog_, CFindBPMNew::kTempo, text);
    dialog_->GetDlgItem(CFindBPMNew::kPlay)->SetFocus();
    jxtest::PumpAsTheProgram();
  }
  double Share(int id, uint32_t colour) { return ColourShare(dialog_->GetDlgItem(id), colour); }
  int32_t Objects() {
    int32_t n = 0;
    for (MinNode* o = Track(0)->si_PlayListEntryList.mlh_Head; o && o->mln_Succ; o = o->mln_Succ) ++n;
    return n;
  }

  static constexpr uint32_t kHintsOffBit = 0x4000000;
  int64_t now_ = 0;
  TestSound sound_;
  SampleInfo* source_ = nullptr;
  PlayListEntry* object_ = nullptr;
  std::unique_ptr<FinderProbe> dialog_;
  uint32_t savedFlags2_ = 0;
};

// The finder's analysis of its 20 s range moves the status line's bar
// block by block before the preview's line takes it over.
TEST_F(BpmFinderDialogTest, TheAnalysisShowsItsProgressOnTheStatusLine) {
  StatusPaints().clear();
  Make();
  WatchStatusLine(&dialog_->StatusLine());
  jxtest::PumpAsTheProgram();
  WatchedStatus() = nullptr;
  ASSERT_TRUE(dialog_->Analysed());
  const std::vector<StatusPaint> analysing = AnalysisPaints();
  ASSERT_GE(analysing.size(), 50u);
  EXPECT_EQ(analysing.front().maximum, sound_.frames / 16000 + 3);
  EXPECT_EQ(analysing.back().position, (sound_.frames + 15999) / 16000);
  EXPECT_EQ(Text(CFindBPMNew::kStatus).rfind("Playing - 00:20", 0), 0u);
}

TEST_F(BpmFinderDialogTest, AnalysesAtOnceAndLocksWhilePlaying) {
  Open();
  EXPECT_TRUE(dialog_->Analysed());
  EXPECT_TRUE(dialog_->Previewing());
  EXPECT_EQ(Text(CFindBPMNew::kTempo), "120.00");
  EXPECT_EQ(dialog_->TempoFader().GetPos(), 10000);
  EXPECT_EQ(Text(CFindBPMNew::kStatus).rfind("Playing - 00:20", 0), 0u);
  SetBPMStatusText("Unlocked, Tapped - ");
  dialog_->SetDlgItemText(CFindBPMNew::kTrackerState, "Unlocked, Tapped - ");
  dialog_->GetDlgItem(CFindBPMNew::kTrackerState)->UpdateWindow();
  jxtest::PumpAsTheProgram();
  EXPECT_GT(Share(CFindBPMNew::kTrackerState, 0x0000FF), 0.5);  // red while unlocked
  Play(12.0);
  jxtest::PumpAsTheProgram();
  EXPECT_EQ(Text(CFindBPMNew::kTrackerState), "Locked 120.0, Tapped - ");
  EXPECT_TRUE(TestBPMStateFlags(BPMS_LOCKED));
  EXPECT_GT(Share(CFindBPMNew::kTrackerState, 0x00FF00), 0.5);  // green once locked
  EXPECT_FALSE(GetBPMDialogState().bs_BarPositions.empty());
}

// The tracker's state stands in from the left end of its colour, unlocked
// and locked.
TEST_F(BpmFinderDialogTest, TheTrackersStateStandsInFromTheEdgeOfItsColour) {
  Open();
  const HWND state = dialog_->GetDlgItem(CFindBPMNew::kTrackerState)->GetSafeHwnd();
  SetBPMStatusText("Unlocked, Tapped - ");
  dialog_->SetDlgItemText(CFindBPMNew::kTrackerState, "Unlocked, Tapped - ");
  const LineTextPlace unlocked = PaintedTextPlace(state);
  EXPECT_GE(unlocked.left, 2);
  EXPECT_LE(unlocked.left, 4);
  EXPECT_GT(Share(CFindBPMNew::kTrackerState, 0x0000FF), 0.5);  // on red
  Play(12.0);
  jxtest::PumpAsTheProgram();
  ASSERT_EQ(Text(CFindBPMNew::kTrackerState), "Locked 120.0, Tapped - ");
  EXPECT_EQ(PaintedTextPlace(state).left, unlocked.left);
  EXPECT_GT(Share(CFindBPMNew::kTrackerState, 0x00FF00), 0.5);  // on green
}

// The extended hints below the hint line: a click on the hint line cuts
// them away and brings them back, their own box switches them off, and the
// next finder opens as the last one was left.
TEST_F(BpmFinderDialogTest, TheExtendedHintsFoldAwayAndTheSettingKeepsThem) {
  Open();
  EXPECT_TRUE(dialog_->ExtendedHints());
  HWND hints = dialog_->GetDlgItem(CFindBPMNew::kExtendedHints)->GetSafeHwnd();
  std::string text(static_cast<size_t>(::GetWindowTextLength(hints)) + 1, '\0');
  text.resize(static_cast<size_t>(::GetWindowText(hints, text.data(), static_cast<int>(text.size()))));
  EXPECT_EQ(text.rfind("Hints for using the BPM Finder\n\nThe object is analysed", 0), 0u) << text;
  EXPECT_NE(text.find("\n\nWhen the metronome sounds right"), std::string::npos) << text;
  CRect full;
  dialog_->GetWindowRect(&full);
  // Where the hints' area starts in the client area: the client ends there
  // once they are cut away.
  CRect area;
  dialog_->GetDlgItem(CFindBPMNew::kHintsArea)->GetWindowRect(&area);
  dialog_->ScreenToClient(&area);
  auto click = [&](int id) { ClickControl(*dialog_, id); };
  auto height = [&] {
    CRect now;
    dialog_->GetWindowRect(&now);
    return now.Height();
  };
  auto clientHeight = [&] {
    CRect now;
    dialog_->GetClientRect(&now);
    return now.Height();
  };
  click(CFindBPMNew::kHint);
  EXPECT_FALSE(dialog_->ExtendedHints());
  EXPECT_EQ(clientHeight(), area.top) << "cut at the top of the hints' area";
  EXPECT_EQ(ProgramSettings.Flags2 & kHintsOffBit, kHintsOffBit);
  click(CFindBPMNew::kHint);
  EXPECT_TRUE(dialog_->ExtendedHints());
  EXPECT_EQ(height(), full.Height());
  EXPECT_EQ(ProgramSettings.Flags2 & kHintsOffBit, 0u);
  click(CFindBPMNew::kHintsOff);
  EXPECT_FALSE(dialog_->ExtendedHints());
  EXPECT_EQ(clientHeight(), area.top);
  dialog_->DestroyWindow();
  Open();
  EXPECT_FALSE(dialog_->ExtendedHints());
  EXPECT_EQ(clientHeight(), area.top);
}

// With the program's tool tips on, resting the pointer on a control shows
// its tip, whole also where it is longer than a tip's own buffer; with them
// off the finder asks for none.
TEST_F(BpmFinderDialogTest, TheControlsShowTheirTipsWhenTipsAreOn) {
  ProgramSettings.Flags2 |= 0x8u;
  Open();
  const struct {
    int control;
    const char* tip;
  } cases[] = {{CFindBPMNew::kPlay, "Starts or stops playback."},
               {CFindBPMNew::kSplit, "Splits the track at detected beat marker positions of the first beats of the bars"},
               {CFindBPMNew::kTempoUp, "Increase BPM"}};
  for (const auto& c : cases) EXPECT_TRUE(TipShownOn(*dialog_, c.control, c.tip)) << c.control;
  EXPECT_TRUE(JxChildTipsEnabled(dialog_->GetSafeHwnd()));
  dialog_->DestroyWindow();
  ProgramSettings.Flags2 &= ~0x8u;
  Open();
  EXPECT_FALSE(JxChildTipsEnabled(dialog_->GetSafeHwnd()));
}

TEST_F(BpmFinderDialogTest, TheZoomButtonsHalveAndDoubleTheWaveWithinTheObject) {
  Open();
  EXPECT_EQ(dialog_->VisibleSpan(), 7 * 44100);
  const struct {
    int button;
    int32_t span;
  } steps[] = {{CFindBPMNew::kZoomIn, 7 * 44100 / 2}, {CFindBPMNew::kZoomOut, 7 * 44100},
               {CFindBPMNew::kZoomOut, 14 * 44100}, {CFindBPMNew::kZoomOut, 20 * 44100}};
  for (const auto& s : steps) {
    dialogtest::Click(*dialog_, s.button);
    EXPECT_EQ(dialog_->VisibleSpan(), s.span) << s.button;
  }
}

TEST_F(BpmFinderDialogTest, TheWaveFollowsThePreviewAndShowsWhereItPlays) {
  Open();
  CWnd* wave = dialog_->GetDlgItem(CFindBPMNew::kWave);
  ASSERT_NE(wave, nullptr);
  const int32_t shown = 7 * 44100;
  Play(3.0);  // inside the first seven seconds: the view stays
  jxtest::PumpAsTheProgram();
  const int32_t early = GetBPMDialogState().bs_PlayPosition;
  EXPECT_GT(early, 0);
  EXPECT_EQ(dialog_->VisibleStart(), 0);
  const int x = static_cast<int>(int64_t{early} * ClientWidth(wave) / shown);
  EXPECT_GT(ColumnShare(wave, x, 0xFF0000), 0.9);  // the blue play line
  Play(6.0);  // past them: the view ends on the play position
  jxtest::PumpAsTheProgram();
  const int32_t later = GetBPMDialogState().bs_PlayPosition;
  ASSERT_GT(later, shown);
  EXPECT_EQ(dialog_->VisibleStart(), later - shown);
  EXPECT_EQ(dialog_->VisibleSpan(), shown);
  // The triangle over the last column (beat lines may cross the line).
  const int w = ClientWidth(wave);
  EXPECT_GT(BoxShare(wave, RECT{w - 5, 0, w, 6}, 0xFF0000), 0.25);
  EXPECT_EQ(BoxShare(wave, RECT{0, 0, w - 10, 6}, 0xFF0000), 0.0);
  // The audio output's cursor update for the finder's media follows the
  // same way; another project is not the finder's.
  EXPECT_FALSE(DrawTempoDialogCursor(movie_, 0, later));
  FeedPreview(2.0);
  GetBPMDialogState().bs_PlayPosition = later + 88200;
  EXPECT_TRUE(DrawTempoDialogCursor(dialog_->Media(), 0, 0));
  EXPECT_EQ(dialog_->VisibleStart(), later + 88200 - shown);
}

// The wave shows the preview's beats as the wizard does: a red line on the
// first beat of each bar (after the bar buttons moved it), green lines on
// the others, each numbered bar:beat.
TEST_F(BpmFinderDialogTest, TheWaveShowsThePreviewsBeatsAndBars) {
  Open();
  dialogtest::Click(*dialog_, CFindBPMNew::kBarOn);
  Play(5.0);
  jxtest::PumpAsTheProgram();
  CWnd* wave = dialog_->GetDlgItem(CFindBPMNew::kWave);
  wave->UpdateWindow();
  const int w = ClientWidth(wave);
  const int64_t from = dialog_->VisibleStart(), span = dialog_->VisibleSpan();
  std::vector<TempoPreviewBeat> beats;
  {
    std::lock_guard<std::mutex> hold(PlaybackBeatTrackerLock());
    beats = GetPlaybackBeatTracker().Beats();
  }
  int32_t bars = 0, others = 0;
  for (size_t i = 0; i < beats.size(); ++i) {
    const int64_t at = beats[i].tb_Position;
    if (at < from || at >= from + span) continue;
    const int x = static_cast<int>((at - from) * w / span);
    if (x < 2 || x > w - 3) continue;
    const bool bar = (static_cast<int32_t>(i) - 1) % 4 == 0;
    // Below the labels the line's own colour takes most of the column.
    EXPECT_GT(BoxShare(wave, RECT{x, 60, x + 1, 120}, bar ? 0x0000FF : 0x00A000), 0.8) << at;
    ++(bar ? bars : others);
  }
  EXPECT_GE(bars, 2);
  EXPECT_GE(others, 6);
  EXPECT_GT(BoxShare(wave, RECT{0, 0, w, 80}, 0x00FF00), 0.005) << "the green labels";
}

// At the end of the range, a second or more after it started, the preview
// stops as the play button stops it: the status is cleared, the play
// position goes back to the range's start and the locked tempo is taken.
TEST_F(BpmFinderDialogTest, ThePreviewStopsAtTheEndOfTheRange) {
  Open();
  Play(0.5);  // the first tick (or a later one, when the dialog's own timer ticked while it opened)
  now_ += 500;
  Play(0.5);
  EXPECT_TRUE(dialog_->Previewing()) << "not yet a second";
  now_ += 25000;
  Play(20.0);
  EXPECT_FALSE(dialog_->Previewing());
  EXPECT_EQ(Text(CFindBPMNew::kStatus), "");
  EXPECT_EQ(Text(CFindBPMNew::kPlay), "Play");
  EXPECT_EQ(GetBPMDialogState().bs_PlayPosition, GetBPMDialogState().bs_Result.ar_AnalysisStart);
  EXPECT_TRUE(GetBPMDialogState().bs_DetectedTempoUsed);
  EXPECT_EQ(Text(CFindBPMNew::kTempo), "120.0");
}

// While a tap sequence runs the metronome is quiet, and the mute button
// shows it.
TEST_F(BpmFinderDialogTest, TheMuteButtonShowsTheQuietMetronome) {
  Open();
  Play(1.0);
  EXPECT_EQ(dialog_->IsDlgButtonChecked(CFindBPMNew::kMute), static_cast<UINT>(BST_UNCHECKED));
  GetBPMDialogState().bs_Tap.tp_Counter = 1;
  for (int i = 0; i < 20; ++i) dialog_->SendMessage(WM_TIMER, CFindBPMNew::kPlayTimer, 0);
  EXPECT_EQ(dialog_->IsDlgButtonChecked(CFindBPMNew::kMute), static_cast<UINT>(BST_CHECKED));
}

// The status line's bar shows where the preview plays in the range, and
// goes back with the text when the preview stops.
TEST_F(BpmFinderDialogTest, TheStatusLineShowsWhereThePreviewPlays) {
  Open();
  WR_Status& line = dialog_->StatusLine();
  EXPECT_EQ(line.GetMin(), 0);
  EXPECT_EQ(line.GetMax(), sound_.frames);
  // Every tenth tick moves the bar (counted from the preview's start, which
  // a tick of the dialog's own timer while it opened may have shifted).
  for (int tick = 0; tick < 30 && line.GetPos() <= 44100 * 4; ++tick) Play(0.5);
  EXPECT_GT(line.GetPos(), 44100 * 4);
  EXPECT_EQ(line.GetPos(), GetBPMDialogState().bs_PlayPosition) << "moved at this tick";
  dialogtest::Click(*dialog_, CFindBPMNew::kPlay);
  EXPECT_EQ(line.GetPos(), line.GetMin());
  EXPECT_EQ(Text(CFindBPMNew::kStatus), "");
}

TEST_F(BpmFinderDialogTest, TypedTempoAndFader) {
  Open();
  const struct {
    const char* typed;
    const char* shown;
  } cases[] = {{"12", "20.0"}, {"450", "300.0"}, {"121", "121.0"}};
  for (const auto& c : cases) {
    Enter(c.typed);
    EXPECT_EQ(Text(CFindBPMNew::kTempo), c.shown) << c.typed;
  }
  // 121 lies within 3.5 BPM of the candidate 120.
  const BPMDialogState& s = GetBPMDialogState();
  EXPECT_FLOAT_EQ(s.bs_Candidates[s.bs_Result.ar_Candidate].bc_Tempo, 120.0f);
  dialog_->TempoFader().SetPos(0, true);
  EXPECT_DOUBLE_EQ(dialog_->Tempo(), 20.0);
  dialog_->TempoFader().SetPos(10000, true);
  EXPECT_NEAR(dialog_->Tempo(), 120.0, 1e-4);
  EXPECT_EQ(Text(CFindBPMNew::kTempo), "120.0");
}

TEST_F(BpmFinderDialogTest, BarOffsetCounterWraps) {
  Open();
  dialogtest::Click(*dialog_, CFindBPMNew::kBarBack);
  EXPECT_EQ(Text(CFindBPMNew::kBarCounter), "3");
  dialogtest::Click(*dialog_, CFindBPMNew::kBarOn);
  dialogtest::Click(*dialog_, CFindBPMNew::kBarOn);
  EXPECT_EQ(Text(CFindBPMNew::kBarCounter), "1");
}

TEST_F(BpmFinderDialogTest, BarButtonsMoveTheHighClickWithTheBarsShown) {
  Open();
  Play(10.0);
  dialogtest::Click(*dialog_, CFindBPMNew::kBarOn);  // bars start one beat later
  size_t before = 0;
  {
    std::lock_guard<std::mutex> hold(PlaybackBeatTrackerLock());
    before = GetPlaybackBeatTracker().Beats().size();
  }
  Play(4.0);
  std::lock_guard<std::mutex> hold(PlaybackBeatTrackerLock());
  const std::vector<TempoPreviewBeat>& beats = GetPlaybackBeatTracker().Beats();
  ASSERT_GE(beats.size(), before + 6);
  const std::vector<int32_t>& bars = GetBPMDialogState().bs_BarPositions;
  for (size_t i = before; i < beats.size(); ++i) {
    const bool shown = std::find(bars.begin(), bars.end(), beats[i].tb_Position) != bars.end();
    EXPECT_EQ(shown, (static_cast<int32_t>(i) - 1) % 4 == 0) << i;
    EXPECT_EQ(beats[i].tb_Kind == 3, shown) << i;
  }
}

// The off-beat button steps to the candidate's other phase, and the
// preview's metronome goes with it: onto the softer clicks half a beat
// after the beats, and back.
TEST_F(BpmFinderDialogTest, TheOffBeatButtonMovesThePreviewsClicks) {
  const TestSound soft = ClickTrack(120, 44100, 20.0, 4410 + 11025);
  VPointer* p = CreateVPointer(source_, 0, VP_WRITE, 2, __FILE__, __LINE__);
  for (size_t i = 0; i < sound_.samples.size(); ++i) {
    *VPointerData<int16_t>(p) = static_cast<int16_t>(sound_.samples[i] + soft.samples[i] / 2);
    VPointerAdvance(p);
  }
  FreeVPointer(p, __FILE__, __LINE__);
  Open();
  Play(8.0);
  // The largest distance of the beats placed since `from` from the clicks.
  auto distance = [&](size_t from) {
    std::lock_guard<std::mutex> hold(PlaybackBeatTrackerLock());
    const std::vector<TempoPreviewBeat>& beats = GetPlaybackBeatTracker().Beats();
    EXPECT_GE(beats.size(), from + 4);
    int32_t most = 0;
    for (size_t i = from; i < beats.size(); ++i) {
      int32_t nearest = INT32_MAX;
      for (int32_t c : sound_.beats) nearest = std::min(nearest, std::abs(c - beats[i].tb_Position));
      most = std::max(most, nearest);
    }
    return most;
  };
  auto placed = [] {
    std::lock_guard<std::mutex> hold(PlaybackBeatTrackerLock());
    return GetPlaybackBeatTracker().Beats().size();
  };
  EXPECT_LE(distance(placed() - 4), 441);
  int32_t current = -1, count = 0;
  ASSERT_TRUE(GetSelectedAlternative(&current, &count));
  ASSERT_GE(count, 2);
  dialogtest::Click(*dialog_, CFindBPMNew::kOffBeatOn);
  Play(1.0);  // the lock moves over
  size_t from = placed();
  Play(3.0);
  const int32_t off = distance(from);
  EXPECT_GE(off, 22050 / 4) << "off the clicks";
  for (int32_t n = 1; n < count; ++n) dialogtest::Click(*dialog_, CFindBPMNew::kOffBeatOn);  // round to the first
  Play(1.0);
  from = placed();
  Play(3.0);
  EXPECT_LE(distance(from), 441) << "back on the clicks";
}

// Stepping to another candidate starts the preview's trackers on that
// candidate's phases, and the lock goes over to one of them.
TEST_F(BpmFinderDialogTest, TheTempoButtonsMoveThePreviewOntoTheChosenCandidate) {
  Open();
  Play(6.0);
  const BPMDialogState& s = GetBPMDialogState();
  ASSERT_GE(s.bs_Result.ar_CandidateCount, 2);
  for (int button : {CFindBPMNew::kTempoDown, CFindBPMNew::kTempoUp}) {
    const int32_t before = s.bs_Result.ar_Candidate;
    dialogtest::Click(*dialog_, button);
    const float tempo = s.bs_Result.ar_Tempo;
    ASSERT_NE(s.bs_Result.ar_Candidate, before);
    Play(3.0);
    std::lock_guard<std::mutex> hold(PlaybackBeatTrackerLock());
    const PlaybackBeatTracker& tracker = GetPlaybackBeatTracker();
    EXPECT_GE(tracker.LockedTracker(), kSeededTrackers) << tempo;
    EXPECT_NEAR(tracker.LockedTempo(), tempo, 2.1f);
  }
}

TEST_F(BpmFinderDialogTest, SplitNeedsALockAndBars) {
  Open();
  Play(12.0);  // the preview's tick keeps the lock in the result
  ScriptedRequesters requesters;
  movie_->pi_BPM = 0.0;  // no ratio question
  BPMAnalysisResult& r = GetBPMDialogState().bs_Result;
  const int32_t tracker = r.ar_Tracker;
  ASSERT_NE(tracker, kBeatNone);
  r.ar_Tracker = kBeatNone;
  EXPECT_EQ(dialog_->SplitAtBars(), 0);
  EXPECT_EQ(Text(CFindBPMNew::kHint).rfind("Before you can split any object", 0), 0u);
  EXPECT_TRUE(requesters.Shown().empty());
  // Locked, but the range holds no bar.
  r.ar_Tracker = tracker;
  r.ar_AnalysisStart = 0;
  r.ar_AnalysisEnd = 1000;
  EXPECT_EQ(dialog_->SplitAtBars(), 0) << GetBPMDialogState().bs_BarPositions.size() << " status " << r.ar_Status;
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_EQ(requesters.Shown()[0].text, "No cut sample available");
  EXPECT_EQ(Objects(), 1);
}

TEST_F(BpmFinderDialogTest, SplitCutsTheObjectAtTheBars) {
  Open();
  Play(12.0);
  ScriptedRequesters requesters;
  movie_->pi_BPM = 120.0;
  const int32_t cuts = dialog_->SplitAtBars();
  // Bars of 2 s over the 20 s object, the tracker keeping behind the end.
  EXPECT_GE(cuts, 7);
  EXPECT_EQ(Objects(), cuts + 1);
  EXPECT_TRUE(requesters.Shown().empty());
  // Each piece but the first starts on a bar, a click of the sound.
  int32_t n = 0;
  for (MinNode* o = Track(0)->si_PlayListEntryList.mlh_Head; o && o->mln_Succ; o = o->mln_Succ, ++n) {
    if (n == 0) continue;
    const auto* piece = reinterpret_cast<PlayListEntry*>(o);
    int32_t nearest = INT32_MAX;
    for (int32_t c : sound_.beats) nearest = std::min(nearest, std::abs(c - piece->ple_StartSample));
    EXPECT_LE(nearest, 441) << piece->ple_StartSample;
  }
}

// The Split button: the pieces form one new group beside the object's old
// one, the split is one undo step and a change of the movie, the movie
// shows bars, and the finder closes.
TEST_F(BpmFinderDialogTest, TheSplitButtonGroupsThePiecesAndCountsTheChange) {
  Open();
  Play(12.0);
  ScriptedRequesters requesters;
  movie_->pi_BPM = 120.0;
  object_->ple_GroupId = 5;
  object_->ple_Flags |= PLE_LOOPED;
  const int32_t changes = movie_->pi_ChangeCount, undo = movie_->pi_UndoProjekts;
  ASSERT_EQ(movie_->pi_RasterKind, 1);
  dialog_->SendMessage(WM_COMMAND, MAKEWPARAM(CFindBPMNew::kSplit, BN_CLICKED), 0);
  jxtest::PumpAsTheProgram();
  ASSERT_GE(Objects(), 8);
  int32_t group = 0;
  for (MinNode* o = Track(0)->si_PlayListEntryList.mlh_Head; o && o->mln_Succ; o = o->mln_Succ) {
    const auto* piece = reinterpret_cast<PlayListEntry*>(o);
    if (!group) group = piece->ple_GroupId;
    EXPECT_EQ(piece->ple_GroupId, group) << piece->ple_StartZeit;
    EXPECT_EQ(piece->ple_SavedGroupId, 5);
    EXPECT_FALSE(piece->ple_Flags & PLE_LOOPED);
  }
  EXPECT_NE(group, 5);
  EXPECT_GT(movie_->pi_ChangeCount, changes);
  EXPECT_EQ(movie_->pi_UndoProjekts, undo + 1);
  EXPECT_EQ(movie_->pi_RasterKind, 2);
  EXPECT_EQ(movie_->pi_TimeFormat, 6);
  EXPECT_FALSE(dialog_->m_hWnd && ::IsWindowVisible(dialog_->m_hWnd));
}

// With the views' editing snap on a grid of video frames (1764 samples),
// every cut of Split lands on a frame and the pieces join without a gap.
TEST_F(BpmFinderDialogTest, TheSplitCutsOnTheFramesNearestTheBars) {
  Open();
  Play(12.0);
  ScriptedRequesters requesters;
  movie_->pi_BPM = 120.0;
  ViewServices views = ViewServiceSlot().Get();
  views.snapPositionInActiveView = [](ProjektInfo*, double position, double rounding, int32_t mode) {
    return mode == 6 && rounding == 0.5 ? std::floor(position / 1764 + 0.5) * 1764 : position;
  };
  const ViewServices saved = ViewServiceSlot().Exchange(views);
  dialog_->SendMessage(WM_COMMAND, MAKEWPARAM(CFindBPMNew::kSplit, BN_CLICKED), 0);
  jxtest::PumpAsTheProgram();
  ViewServiceSlot().Exchange(saved);
  ASSERT_GE(Objects(), 8);
  const PlayListEntry* before = nullptr;
  for (MinNode* o = Track(0)->si_PlayListEntryList.mlh_Head; o && o->mln_Succ; o = o->mln_Succ) {
    const auto* piece = reinterpret_cast<PlayListEntry*>(o);
    if (before) {
      EXPECT_EQ(piece->ple_StartZeit % 1764, 0) << piece->ple_StartZeit;
      EXPECT_EQ(piece->ple_StartZeit, before->ple_EndZeit);
      EXPECT_EQ(piece->ple_StartSample, before->ple_EndSample);
    }
    before = piece;
  }
}

TEST_F(BpmFinderDialogTest, RatioQuestionCancelledSplitsNothing) {
  Open();
  Play(12.0);
  ScriptedRequesters requesters;
  requesters.QueueAnswer(RequesterBox::kIdCancel);
  movie_->pi_BPM = 50.0;  // 120 / 50 = 2.4
  EXPECT_EQ(dialog_->SplitAtBars(), 0);
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_EQ(Objects(), 1);
}

TEST_F(BpmFinderDialogTest, ShortObjectIsRefused) {
  object_->ple_EndSample = 44100 * 10;
  ScriptedRequesters requesters;
  EXPECT_TRUE(OpenBpmFinder(movie_));
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_NE(requesters.Shown()[0].text.find("at least 15 seconds"), std::string::npos);
}

// The finder as command 33425 opens it, modally, on an object whose tempo
// factor the test keeps in place of the effect chain.
class BpmFinderOpenTest : public BpmFinderDialogTest {
 protected:
  static double& Factor() {
    static double factor = 1.0;
    return factor;
  }
  static PlayListEntry*& Stretched() {
    static PlayListEntry* object = nullptr;
    return object;
  }
  void SetUp() override {
    BpmFinderDialogTest::SetUp();
    Stretched() = object_;
    Factor() = 0.8;
    savedArrangement_ = GetArrangementServices();
    ArrangementServices arrangement = savedArrangement_;
    arrangement.getTempoFactor = [](PlayListEntry* object, uint32_t, ProjektInfo*) {
      return object == Stretched() ? static_cast<float>(Factor()) : 1.0f;
    };
    SetArrangementServices(arrangement);
    savedMixer_ = MixerServiceSlot().Update([](MixerServices& mixer) {
      mixer.setTSPSResParams = [](PlayListEntry* object, double factor, double, int32_t) {
        if (object == Stretched()) Factor() = factor;
      };
    });
  }
  void TearDown() override {
    jxtest::ModalSteps::Disarm();
    MixerServiceSlot().Exchange(savedMixer_);
    SetArrangementServices(savedArrangement_);
    Stretched() = nullptr;
    Factor() = 1.0;
    BpmFinderDialogTest::TearDown();
  }
  static int32_t MarkerAt(ProjektInfo* media, const char* name) {
    const MarkerListEntry* marker = FindCursorEntryByName(media, name);
    return marker ? marker->mle_StartSample : -1;
  }
  ArrangementServices savedArrangement_;
  MixerServices savedMixer_;
};

TEST_F(BpmFinderOpenTest, AStretchedObjectIsLeftAsItIsWhenTheUserDoesNotGoOn) {
  ScriptedRequesters requesters;
  requesters.QueueAnswer(RequesterBox::kIdNo);
  EXPECT_TRUE(OpenBpmFinder(movie_));
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_NE(requesters.Shown()[0].text.find("timestretched object"), std::string::npos);
  EXPECT_NEAR(Factor(), 0.8, 1e-6);
  EXPECT_EQ(MarkerAt(media_.back(), "S"), -1);
}

TEST_F(BpmFinderOpenTest, CancelPlaysTheObjectAtItsOwnSpeedOverItsRangeAndGivesTheStretchBack) {
  ScriptedRequesters requesters;
  requesters.QueueAnswer(RequesterBox::kIdYes);
  static double during;
  static int32_t start, end, left;
  static ProjektInfo* media;
  media = media_.back();
  during = 0.0;
  start = end = left = -1;
  jxtest::ModalSteps::Arm({[](HWND window) {
    during = Factor();
    start = MarkerAt(media, "S");
    end = MarkerAt(media, "E");
    left = media->pi_RangeInfo.ri_Left;
    ::PostMessage(window, WM_COMMAND, MAKEWPARAM(CFindBPMNew::kCancel, BN_CLICKED), 0);
  }});
  const int32_t first = object_->ple_StartSample, last = object_->ple_EndSample;
  EXPECT_TRUE(OpenBpmFinder(movie_));
  EXPECT_DOUBLE_EQ(during, 1.0);
  EXPECT_EQ(start, first);
  EXPECT_EQ(end, last);
  EXPECT_EQ(left, first);
  EXPECT_NEAR(Factor(), 0.8, 1e-6);
  EXPECT_EQ(movie_->pi_BPM, 100.0);
}

TEST_F(BpmFinderOpenTest, OkGivesTheMovieTheTempoAndItsBarsAndKeepsTheObjectAtItsOwnSpeed) {
  ScriptedRequesters requesters;
  requesters.QueueAnswer(RequesterBox::kIdYes);
  jxtest::ModalSteps::Arm({[](HWND window) { ::PostMessage(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }});
  movie_->pi_BarMeasures[0] = 3;
  EXPECT_TRUE(OpenBpmFinder(movie_));
  EXPECT_NEAR(movie_->pi_BPM, 120.0, 0.05);
  EXPECT_NEAR(media_.back()->pi_BPM, 120.0, 0.05);
  EXPECT_NEAR(GetProjectBPM(&media_.back()->pi_PiRv, 0), 120.0, 0.05);  // the media's own tempo
  EXPECT_EQ(movie_->pi_BarMeasures[0], 4);
  EXPECT_DOUBLE_EQ(Factor(), 1.0);
}

TEST_F(BpmFinderOpenTest, TheMoviesStartMarkerInsideTheObjectStartsTheRange) {
  // Eight seconds into the twenty-second object: twelve are left to analyse.
  const CursorPosition at{object_->ple_StartZeit + 8 * 44100, "S"};
  ASSERT_NE(NewCursorEntry(movie_, MARKER_START, &at, nullptr), nullptr);
  ScriptedRequesters requesters;
  requesters.QueueAnswer(RequesterBox::kIdYes);
  EXPECT_TRUE(OpenBpmFinder(movie_));
  ASSERT_EQ(requesters.Shown().size(), 2u);
  EXPECT_NE(requesters.Shown()[1].text.find("limited by the start cursor"), std::string::npos);
  EXPECT_NEAR(Factor(), 0.8, 1e-6);  // given back
}

// The finder stands on the skin's dialog ground with the skin's text, as the
// program's other dialogs do; its extended hints are a field of the skin, in
// the field's ground and text colours, not a white box.
TEST_F(BpmFinderDialogTest, TheDialogShowsTheSkinsGroundTextAndFieldColours) {
  Open();
  HWND w = dialog_->GetSafeHwnd();
  const PlainDialogColours skin = SkinPlainDialogColours();
  ASSERT_NE(skin.ground, CMyBeautyDialog::kBackground) << "the shipped skin gives its own dialog colour";
  const QImage image = jxtest::PaintedDialog(w);
  jxtest::ExpectGroundBetweenTheControls(w, image, skin.ground);
  // "Tempo (BPM):" in the skin's text colour, nothing black.
  EXPECT_GT(jxtest::InkOfControl(w, image, 5001, skin.text), 20);
  EXPECT_EQ(jxtest::InkOfControl(w, image, 5001, RGB(0, 0, 0)), 0);
  // The hints: the field's ground under the field's text.
  RECT hints{};
  ::GetClientRect(::GetDlgItem(w, CFindBPMNew::kExtendedHints), &hints);
  const int area = hints.right * hints.bottom;
  EXPECT_GT(jxtest::InkOfControl(w, image, CFindBPMNew::kExtendedHints, skin.field), area / 2);
  EXPECT_GT(jxtest::InkOfControl(w, image, CFindBPMNew::kExtendedHints, skin.fieldText), 200);
  EXPECT_EQ(jxtest::InkOfControl(w, image, CFindBPMNew::kExtendedHints, RGB(255, 255, 255)), 0);
}

}  // namespace
}  // namespace bpmtest
