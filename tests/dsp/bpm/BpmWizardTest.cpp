// The BPM and bar wizard on a click track's object, driven by clicks and
// keys: the analysis and the preview on the first page, the tracker's lock,
// the tempo candidates, taps, the bar start, the actions of the last page,
// and the whole run through its entry, which splits the object at its bars
// or gives the movie the tempo.
#include "dsp/bpm/BpmWizard.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../dialogs/DialogInput.h"
#include "arranger/dialogs/DialogTrackViews.h"
#include "audio/MovieFixture.h"
#include "audio/output/MixerStrips.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "dsp/bpm/BpmDialogInput.h"
#include "dsp/bpm/BpmDialogState.h"
#include "dsp/bpm/BpmFinderDialog.h"
#include "dsp/bpm/BpmRaster.h"
#include "dsp/bpm/BpmTestSounds.h"
#include "dsp/bpm/PlaybackBeatTracker.h"
#include "dsp/bpm/WizardActions.h"
#include "gui/legacy/COwnerDrawnButton.h"
#include "gui/legacy/SkinTables.h"
#include "gui/legacy/WR_Status.h"
#include "model/edit/BeatMarkers.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/Markers.h"
#include "model/records/MixerServices.h"
#include "model/records/ShellServices.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/TextPaintObserver.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "support/ModalSteps.h"
#include "support/PlainDialogPixels.h"
#include "support/ProgramFolderPictures.h"
#include "support/ProgramPump.h"

namespace bpmtest {
namespace {

class WizardProbe : public CDlgBPMWizzard {
 public:
  using CDlgBPMWizzard::CDlgBPMWizzard;
  void PostNcDestroy() override {}
};

PlayListEntry*& CurrentObject() {
  static PlayListEntry* current = nullptr;
  return current;
}

class BpmWizardTest : public audiotest::MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    // The preview's 15 ms timer ticks when a test says so, however slow the
    // machine.
    JxUseManualClock(true);
    GetBPMDialogState() = BPMDialogState{};
    ResetBPMDialogState();
    savedPlayer_ = GetBpmPreviewPlayer();
    GetBpmPreviewPlayer() = {[](ProjektInfo*, HWND) { return true; }, [] {}};
    savedFlags4_ = ProgramSettings.Flags4;
    ProgramSettings.Flags4 &= ~0x201u;
    ASSERT_TRUE(NewMovie(1, 44100 * 40));
    movie_->pi_BPM = 100.0;
    sound_ = ClickTrack(120, 44100, 20.0);
    source_ = NewSource("wizard", sound_.samples, 2);
    ASSERT_NE(source_, nullptr);
    media_.back()->pi_Periods = 44100;
    object_ = AddObject(0, 44100, sound_.frames, source_, 0);
    object_->ple_SourceProjekt = media_.back();
    std::snprintf(object_->ple_Name, sizeof object_->ple_Name, "%s", "Drums");
    CurrentObject() = object_;
    ShellServices shell;
    shell.getActiveProjekt = [] { return static_cast<ProjektInfo*>(nullptr); };
    shell.getCurrentObject = [] { return CurrentObject(); };
    savedShell_ = ShellServiceSlot().Exchange(shell);
  }
  void TearDown() override {
    if (dialog_ && dialog_->m_hWnd) dialog_->DestroyWindow();
    jxtest::PumpAsTheProgram();
    dialog_.reset();
    CWnd::DeleteTempMap();
    jxtest::ModalSteps::Disarm();
    JxUseManualClock(false);
    ShellServiceSlot().Exchange(savedShell_);
    GetBpmPreviewPlayer() = savedPlayer_;
    ProgramSettings.Flags4 = savedFlags4_;
    {
      // The program's one tracker as the next test expects it.
      std::lock_guard<std::mutex> hold(PlaybackBeatTrackerLock());
      GetPlaybackBeatTracker() = PlaybackBeatTracker{};
    }
    GetBPMDialogState() = BPMDialogState{};
    MovieTest::TearDown();
  }
  ProjektInfo* Media() { return media_.back(); }
  // The state as the entry leaves it for the object's range.
  void Prepare(uint32_t flags) {
    BPMDialogState& s = GetBPMDialogState();
    s.bs_Arrangement = movie_;
    s.bs_Object = object_;
    s.bs_Flags |= flags | BPMS_ADAPT_SETS_MOVIE_TEMPO | BPMS_SPLIT_SETS_MOVIE_TEMPO | BPMS_MARK_TEMPO_FILE;
    Media()->pi_RangeInfo.ri_Left = s.bs_StartMarker = 0;
    Media()->pi_RangeInfo.ri_Right = s.bs_EndMarker = sound_.frames;
    s.bs_Result.ar_AnalysisStart = 0;
    s.bs_Result.ar_AnalysisEnd = sound_.frames;
    s.bs_ViewWindow = 7 * 44100;
  }
  // The wizard made and shown; its first page has asked for the analysis.
  void Make(uint32_t callerFlags = 0, uint32_t flags = 0) {
    Prepare(flags);
    dialog_ = std::make_unique<WizardProbe>(Media(), source_, nullptr, callerFlags);
    dialog_->m_clock = [this] { return now_; };
    ASSERT_TRUE(dialog_->Create(CDlgBPMWizzard::IDD, nullptr));
    dialog_->ShowWindow(SW_SHOW);
  }
  void Open(uint32_t callerFlags = 0, uint32_t flags = 0) {
    Make(callerFlags, flags);
    jxtest::PumpAsTheProgram();  // the first page analyses and plays at once
  }
  // Seconds of the preview as the audio output plays them, then a tick.
  void Play(double seconds) {
    ASSERT_TRUE(FeedPreview(seconds));
    now_ += static_cast<int64_t>(seconds * 1000);
    dialog_->SendMessage(WM_TIMER, BPM_TIMER_PLAY, 0);
    jxtest::PumpAsTheProgram();
  }
  // The beats the tracker found in the first 12.5 seconds of the preview.
  std::vector<TempoPreviewBeat> PlayedBeats() {
    Open();
    Play(12.5);
    std::lock_guard<std::mutex> hold(PlaybackBeatTrackerLock());
    return GetPlaybackBeatTracker().Beats();
  }
  CWnd* Page() {
    StackedPageRecord* page = dialog_->GetActivePage();
    return page ? page->page : nullptr;
  }
  std::string Text(CWnd* window, int id) {
    char text[512] = {};
    window->GetDlgItemText(id, text, sizeof text);
    return text;
  }
  bool Enabled(CWnd* window, int id) { return window->GetDlgItem(id)->IsWindowEnabled(); }
  bool Visible(CWnd* window, int id) { return window->GetDlgItem(id)->IsWindowVisible(); }
  void Click(CWnd* window, int id) { dialogtest::Click(*window, id); }
  void Key(int vk) {
    JxInputKey(vk, true);
    jxtest::PumpAsTheProgram();
    JxInputKey(vk, false);
    jxtest::PumpAsTheProgram();
  }
  double Share(CWnd* window, int id, uint32_t colour) { return ColourShare(window->GetDlgItem(id), colour); }
  std::vector<PlayListEntry*> Pieces() {
    std::vector<PlayListEntry*> pieces;
    for (MinNode* o = Track(0)->si_PlayListEntryList.mlh_Head; o && o->mln_Succ; o = o->mln_Succ)
      pieces.push_back(reinterpret_cast<PlayListEntry*>(o));
    return pieces;
  }
  // Through the first page, locked, to the page of `stage`.
  void LockAndGoTo(int stage) {
    Open();
    Play(12.0);
    while (dialog_->Stage() < stage) Click(dialog_.get(), CDlgBPMWizzard::kNext);
    ASSERT_EQ(dialog_->Stage(), stage);
  }

  TestSound sound_;
  SampleInfo* source_ = nullptr;
  PlayListEntry* object_ = nullptr;
  std::unique_ptr<WizardProbe> dialog_;
  int64_t now_ = 100000;
  BpmPreviewPlayer savedPlayer_;
  ShellServices savedShell_;
  uint32_t savedFlags4_ = 0;
};

TEST_F(BpmWizardTest, TheFirstPageAnalysesPlaysAndLocks) {
  Open();
  EXPECT_EQ(dialog_->Stage(), 0);
  EXPECT_EQ(Text(dialog_.get(), CDlgBPMWizzard::kTitle), "Phase 1 - Automatic analysis");
  EXPECT_TRUE(GetBPMDialogState().bs_AnalysisDone);
  EXPECT_TRUE(dialog_->Previewing());
  EXPECT_EQ(Text(dialog_.get(), CDlgBPMWizzard::kStatus).rfind("Playing - 00:20", 0), 0u);
  EXPECT_EQ(Text(dialog_.get(), CDlgBPMWizzard::kTempo), "120.000 BPM");
  EXPECT_TRUE(Enabled(dialog_.get(), CDlgBPMWizzard::kNext));
  EXPECT_FALSE(Enabled(dialog_.get(), CDlgBPMWizzard::kBack));
  // Not locked yet: the shortcuts wait, the tempo is on red.
  EXPECT_FALSE(Enabled(dialog_.get(), CDlgBPMWizzard::kToBars));
  EXPECT_GT(Share(dialog_.get(), CDlgBPMWizzard::kTempo, 0x0000FF), 0.5);
  Play(12.0);
  EXPECT_TRUE(TestBPMStateFlags(BPMS_LOCKED));
  EXPECT_TRUE(Enabled(dialog_.get(), CDlgBPMWizzard::kToBars));
  EXPECT_TRUE(Enabled(dialog_.get(), CDlgBPMWizzard::kToTempo));
  EXPECT_GT(Share(dialog_.get(), CDlgBPMWizzard::kTempo, 0x00FF00), 0.5);
  // The wave display scrolled to the play position.
  EXPECT_GE(GetBPMDialogState().bs_PlayPosition, 12 * 44100 - 8192);
  EXPECT_LE(source_->si_View[0].siv_StartSample, GetBPMDialogState().bs_PlayPosition);
  EXPECT_GE(source_->si_View[0].siv_EndSample, GetBPMDialogState().bs_PlayPosition);
  // The space bar stops and starts again.
  Key(VK_SPACE);
  EXPECT_FALSE(dialog_->Previewing());
  Key(VK_SPACE);
  EXPECT_TRUE(dialog_->Previewing());
}

std::vector<JxTextPaint>& WizardTexts() {
  static std::vector<JxTextPaint> texts;
  return texts;
}
void RecordWizardText(const JxTextPaint& p) { WizardTexts().push_back(p); }
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The first page's info text stands line by line unbroken in its box, and no
// sentence of it is painted a second time elsewhere in the wizard.
TEST_F(BpmWizardTest, TheFirstPagesInfoLinesStandWholeAndOnce) {
  Open();
  ASSERT_EQ(dialog_->Stage(), 0);
  const HWND top = dialog_->GetSafeHwnd();
  RECT topPlace, box;
  ::GetWindowRect(top, &topPlace);
  ::GetWindowRect(dialog_->GetDlgItem(CDlgBPMWizzard::kInfo)->GetSafeHwnd(), &box);
  ::OffsetRect(&box, -topPlace.left, -topPlace.top);
  WizardTexts().clear();
  const JxTextPaintObserver previous = JxSetTextPaintObserver(&RecordWizardText);
  ::RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  jxtest::PumpAsTheProgram();
  JxSetTextPaintObserver(previous);
  std::vector<std::string> lines;
  const std::string info = Text(dialog_.get(), CDlgBPMWizzard::kInfo);
  for (size_t from = 0; from < info.size();) {
    const size_t end = std::min(info.find('\n', from), info.size());
    if (end > from) lines.push_back(info.substr(from, end - from));
    from = end + 1;
  }
  ASSERT_EQ(lines.size(), 2u) << info;
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    const JxTextPaint* whole = nullptr;
    for (const JxTextPaint& paint : WizardTexts()) {
      if (paint.picture != JxWindowPicture(top)) continue;
      if (paint.text == line && paint.cell.left >= box.left && paint.cell.top >= box.top &&
          paint.cell.top < box.bottom) {
        whole = &paint;
      } else if (paint.text.size() >= 20) {
        EXPECT_EQ(Lower(paint.text).find(Lower(line).substr(0, 20)), std::string::npos)
            << "painted again as \"" << paint.text << "\"";
      }
    }
    ASSERT_NE(whole, nullptr) << "not painted unbroken in its box";
    EXPECT_LE(whole->cell.right, box.right);
    EXPECT_EQ(whole->visible.right, whole->cell.right);
  }
}

TEST_F(BpmWizardTest, TheWaveFollowsThePlayPositionAtItsVisibleLength) {
  Open();
  const int32_t length = dialog_->VisibleLength();
  ASSERT_GT(length, 0);
  ASSERT_LT(length, sound_.frames);  // the markers do not both fit
  Play(12.0);
  const int32_t played = GetBPMDialogState().bs_PlayPosition;
  ASSERT_GT(played, length);
  EXPECT_EQ(source_->si_View[0].siv_EndSample, played);
  EXPECT_EQ(source_->si_View[0].siv_StartSample, played - length);
  // The audio output's cursor update for the wizard's media follows too.
  EXPECT_FALSE(DrawTempoDialogCursor(movie_, 0, played));
  GetBPMDialogState().bs_PlayPosition = played + 2 * length;
  EXPECT_TRUE(DrawTempoDialogCursor(Media(), 0, 0));
  EXPECT_EQ(source_->si_View[0].siv_StartSample, played + length);
}

TEST_F(BpmWizardTest, ControlSpaceStartsTheAnalysisAtThePlayPosition) {
  Open();
  Play(6.0);
  const int32_t played = GetBPMDialogState().bs_PlayPosition;
  ASSERT_GT(played, 5 * 44100);
  JxInputKey(VK_CONTROL, true);
  Key(VK_SPACE);
  JxInputKey(VK_CONTROL, false);
  jxtest::PumpAsTheProgram();
  EXPECT_FALSE(dialog_->Previewing());
  EXPECT_EQ(GetBPMDialogState().bs_Result.ar_AnalysisStart, played);
  EXPECT_EQ(Media()->pi_RangeInfo.ri_Left, played);
  // The next start plays from there.
  Key(VK_SPACE);
  EXPECT_TRUE(dialog_->Previewing());
  EXPECT_EQ(GetBPMDialogState().bs_Result.ar_AnalysisStart, played);
  // The start can be set inside the markers only.
  EXPECT_FALSE(SetAnalysisStartAt(sound_.frames));
  EXPECT_TRUE(SetAnalysisStartAt(sound_.frames - 1));
  EXPECT_FALSE(dialog_->Previewing());
  EXPECT_EQ(GetBPMDialogState().bs_StartMarker, sound_.frames - 1);
}

TEST_F(BpmWizardTest, ThePreviewStopsAtTheEndOfTheRange) {
  Open();
  Play(0.1);
  Play(20.5);
  EXPECT_FALSE(dialog_->Previewing());
  EXPECT_EQ(GetBPMDialogState().bs_PlayPosition, 0);
  EXPECT_EQ(Text(dialog_.get(), CDlgBPMWizzard::kStatus), "");
}

TEST_F(BpmWizardTest, TheTempoPageOffersTheCandidatesTheirHalfAndDoubleAndTheRestore) {
  LockAndGoTo(1);
  BPMDialogState& s = GetBPMDialogState();
  CWnd* page = Page();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Text(dialog_.get(), CDlgBPMWizzard::kTitle), "Phase 1 - Tempo & off beat correction");
  EXPECT_EQ(Text(page, CDBWPhase2::kStatus), "Locked 120.0, Tapped - ");
  HWND combo = page->GetDlgItem(CDBWPhase2::kTempoCombo)->GetSafeHwnd();
  const int rows = static_cast<int>(::SendMessage(combo, CB_GETCOUNT, 0, 0));
  EXPECT_EQ(rows, s.bs_Result.ar_CandidateCount);
  const int row = static_cast<int>(::SendMessage(combo, CB_GETCURSEL, 0, 0));
  ASSERT_GE(row, 0);
  char text[32] = {};
  ::SendMessage(combo, CB_GETLBTEXT, row, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "120.000");
  // Three candidates: 120 has a half and a double, 60 only a double.
  s.bs_Candidates[0].bc_Tempo = 60.0f;
  s.bs_Candidates[1].bc_Tempo = 120.0f;
  s.bs_Candidates[2].bc_Tempo = 240.0f;
  s.bs_Result.ar_CandidateCount = 3;
  ASSERT_TRUE(SelectCandidate(1));
  s.bs_Saved = s.bs_Result;
  Click(dialog_.get(), CDlgBPMWizzard::kBack);
  Click(dialog_.get(), CDlgBPMWizzard::kNext);
  page = Page();
  EXPECT_TRUE(Enabled(page, CDBWPhase2::kDouble));
  EXPECT_TRUE(Enabled(page, CDBWPhase2::kHalf));
  Click(page, CDBWPhase2::kHalf);
  EXPECT_EQ(s.bs_Result.ar_Tempo, 60.0f);
  EXPECT_TRUE(Enabled(page, CDBWPhase2::kDouble));
  EXPECT_FALSE(Enabled(page, CDBWPhase2::kHalf));
  EXPECT_EQ(Text(dialog_.get(), CDlgBPMWizzard::kTempo), " 60.000 BPM");
  Click(page, CDBWPhase2::kRestore);
  EXPECT_EQ(s.bs_Result.ar_Tempo, 120.0f);
  EXPECT_EQ(Text(dialog_.get(), CDlgBPMWizzard::kTempo), "120.000 BPM");
}

// Another tempo chosen in the list: the preview's trackers start on that
// candidate's phases and the lock goes over to one of them at its tempo.
// On the tempo page the tracker's state stands in from the left end of its
// green, not on its edge.
TEST_F(BpmWizardTest, TheTempoPagesStateStandsInFromTheEdgeOfItsColour) {
  LockAndGoTo(1);
  CWnd* page = Page();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(Text(page, CDBWPhase2::kStatus), "Locked 120.0, Tapped - ");
  const LineTextPlace place = PaintedTextPlace(page->GetDlgItem(CDBWPhase2::kStatus)->GetSafeHwnd());
  EXPECT_GE(place.left, 2);
  EXPECT_LE(place.left, 4);
  EXPECT_GT(ColourShare(page->GetDlgItem(CDBWPhase2::kStatus), 0x00FF00), 0.5);
}

TEST_F(BpmWizardTest, AnotherTempoInTheListMovesThePreviewOntoIt) {
  LockAndGoTo(1);
  const BPMDialogState& s = GetBPMDialogState();
  CWnd* page = Page();
  ASSERT_NE(page, nullptr);
  HWND combo = page->GetDlgItem(CDBWPhase2::kTempoCombo)->GetSafeHwnd();
  ASSERT_GE(::SendMessage(combo, CB_GETCOUNT, 0, 0), 2);
  const int row = static_cast<int>(::SendMessage(combo, CB_GETCURSEL, 0, 0));
  const int other = row > 0 ? row - 1 : row + 1;
  const int32_t before = s.bs_Result.ar_Candidate;
  ::SendMessage(combo, CB_SETCURSEL, other, 0);
  ::SendMessage(page->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(CDBWPhase2::kTempoCombo, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(combo));
  ASSERT_NE(s.bs_Result.ar_Candidate, before);
  const float tempo = s.bs_Result.ar_Tempo;
  Play(3.0);
  std::lock_guard<std::mutex> hold(PlaybackBeatTrackerLock());
  const PlaybackBeatTracker& tracker = GetPlaybackBeatTracker();
  EXPECT_GE(tracker.LockedTracker(), kSeededTrackers) << tempo;
  EXPECT_NEAR(tracker.LockedTempo(), tempo, 2.1f);
}

TEST_F(BpmWizardTest, TheOffBeatComboStepsToTheOtherPhaseOfTheAnalysedTempo) {
  LockAndGoTo(1);
  BPMDialogState& s = GetBPMDialogState();
  CWnd* page = Page();
  ASSERT_NE(page, nullptr);
  HWND combo = page->GetDlgItem(CDBWPhase2::kAlternativeCombo)->GetSafeHwnd();
  // The analysed candidate's own phase and one other.
  ASSERT_EQ(::SendMessage(combo, CB_GETCOUNT, 0, 0), 2);
  char text[32] = {};
  ::SendMessage(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "Alternative 1");
  EXPECT_TRUE(::IsWindowEnabled(combo));
  const int32_t phase = s.bs_Result.ar_RefPosition;
  const int32_t beat = s.bs_Result.ar_Raster1;
  ASSERT_GT(beat, 0);
  ::SendMessage(combo, CB_SETCURSEL, 1, 0);
  ::SendMessage(page->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(CDBWPhase2::kAlternativeCombo, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(combo));
  jxtest::PumpAsTheProgram();
  // Half a beat away from the analysed phase, modulo the beat.
  const int32_t apart = ((s.bs_Result.ar_RefPosition - phase) % beat + beat) % beat;
  EXPECT_NEAR(std::min(apart, beat - apart), beat / 2, beat / 4);
  EXPECT_EQ(s.bs_Result.ar_Alternative, 1);
}

TEST_F(BpmWizardTest, TTapsOnTheTempoPageOnly) {
  Open();
  Play(1.0);
  Key('T');
  EXPECT_TRUE(GetBPMDialogState().bs_TapList.empty());  // the first page does not tap
  Click(dialog_.get(), CDlgBPMWizzard::kNext);
  ASSERT_EQ(dialog_->Stage(), 1);
  dialog_->GetDlgItem(CDlgBPMWizzard::kNext)->SetFocus();
  for (int i = 0; i < 5; ++i) {
    Key('T');
    now_ += 500;
  }
  const BPMDialogState& s = GetBPMDialogState();
  // A press starts the sequence; taps at 0, 500, 1000 and 1500 ms follow.
  EXPECT_EQ(s.bs_Result.ar_TapCount, 4);
  EXPECT_EQ(s.bs_Result.ar_TapSpan, 1500 / 4);
  EXPECT_EQ(s.bs_TapList.size(), 5u);
  // Two seconds without a tap clear the sequence.
  dialog_->SendMessage(WM_TIMER, BPM_TIMER_TAP_RESET, 0);
  EXPECT_TRUE(s.bs_TapList.empty());
  EXPECT_EQ(s.bs_Tap.tp_Counter, -1);
}

TEST_F(BpmWizardTest, TheBarPageSetsTheBeatOnWhichBarsStart) {
  LockAndGoTo(3);
  EXPECT_EQ(Text(dialog_.get(), CDlgBPMWizzard::kTitle), "Phase 2 - Set bar start");
  CWnd* page = Page();
  EXPECT_EQ(page->IsDlgButtonChecked(CDBWPhase4::kFirstBeat), BST_CHECKED);
  Click(page, CDBWPhase4::kFirstBeat + 2);
  EXPECT_EQ(GetBarStartBeat(), 2);
  EXPECT_EQ(GetBPMDialogState().bs_Result.ar_BarStartBeat2, 2);
  // The preview stops on the way to the last page.
  Click(dialog_.get(), CDlgBPMWizzard::kNext);
  EXPECT_EQ(dialog_->Stage(), 4);
  EXPECT_FALSE(dialog_->Previewing());
  // Back returns to the bar page and keeps the choice.
  Click(dialog_.get(), CDlgBPMWizzard::kBack);
  EXPECT_EQ(dialog_->Stage(), 3);
  EXPECT_EQ(Page()->IsDlgButtonChecked(CDBWPhase4::kFirstBeat + 2), BST_CHECKED);
}

TEST_F(BpmWizardTest, TheBarStartMovesThePreviewsHighClick) {
  LockAndGoTo(3);
  ASSERT_TRUE(dialog_->Previewing());
  Click(Page(), CDBWPhase4::kFirstBeat + 2);
  size_t before = 0;
  {
    std::lock_guard<std::mutex> hold(PlaybackBeatTrackerLock());
    before = GetPlaybackBeatTracker().Beats().size();
  }
  ASSERT_TRUE(FeedPreview(4.0));
  std::lock_guard<std::mutex> hold(PlaybackBeatTrackerLock());
  const std::vector<TempoPreviewBeat>& beats = GetPlaybackBeatTracker().Beats();
  ASSERT_GE(beats.size(), before + 6);
  // The beats the wave display numbers as bar starts are the ones clicked high.
  for (size_t i = before; i < beats.size(); ++i)
    EXPECT_EQ(beats[i].tb_Kind == 3, (static_cast<int32_t>(i) - 2) % 4 == 0) << i;
}

TEST_F(BpmWizardTest, TheLastPageShowsTheSwitchesOfTheChosenAction) {
  LockAndGoTo(4);
  CWnd* page = Page();
  EXPECT_EQ(Text(dialog_.get(), CDlgBPMWizzard::kNext), "Appy");
  // "Only apply file information." is chosen at the start.
  EXPECT_EQ(dialog_->IsDlgButtonChecked(CDlgBPMWizzard::kModeFile), BST_CHECKED);
  EXPECT_EQ(Text(page, CDBWPhase5::kTitle), "Only apply file information.");
  EXPECT_TRUE(Enabled(dialog_.get(), CDlgBPMWizzard::kNext));
  const struct {
    int mode;
    const char* title;
    std::vector<int> shown, hidden;
  } cases[] = {
      {CDlgBPMWizzard::kModeSplit, "Split object", {2261, 2263, 2264, 2265, 2272, 2273, 2274, 2271, 2260},
       {2266, 2267, 2268, 2269, 2270}},
      {CDlgBPMWizzard::kModeAdapt, "Adapt speed", {2266, 2267, 2268, 2269, 2270, 2272, 2274},
       {2261, 2263, 2264, 2265, 2273, 2271, 2260}},
      {CDlgBPMWizzard::kModeFile, "Only apply file information.", {2274},
       {2261, 2265, 2266, 2267, 2268, 2272, 2273, 2271}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    Click(dialog_.get(), c.mode);
    EXPECT_EQ(Text(page, CDBWPhase5::kTitle), c.title);
    for (int id : c.shown) EXPECT_TRUE(Visible(page, id)) << id;
    for (int id : c.hidden) EXPECT_FALSE(Visible(page, id)) << id;
  }
  // The two selection switches exclude each other.
  Click(dialog_.get(), CDlgBPMWizzard::kModeSplit);
  Click(page, 2273);
  EXPECT_TRUE(TestBPMStateFlags(BPMS_FIRST_PART_ONLY));
  Click(page, 2274);
  EXPECT_EQ(page->IsDlgButtonChecked(2273), BST_UNCHECKED);
  EXPECT_FALSE(TestBPMStateFlags(BPMS_FIRST_PART_ONLY));
  EXPECT_TRUE(TestBPMStateFlags(BPMS_ALL_PARTS));
}

TEST_F(BpmWizardTest, ApplyWaitsForAnActionAndTheLock) {
  Open();
  Click(dialog_.get(), CDlgBPMWizzard::kToTempo);  // disabled until locked
  EXPECT_EQ(dialog_->Stage(), 0);
  for (int i = 0; i < 3; ++i) Click(dialog_.get(), CDlgBPMWizzard::kNext);
  ASSERT_EQ(dialog_->Stage(), 4);
  EXPECT_FALSE(TestBPMStateFlags(BPMS_LOCKED));
  EXPECT_FALSE(Enabled(dialog_.get(), CDlgBPMWizzard::kNext));
  SetBPMStatusText("Locked 120.0, Tapped - ");
  ClearBPMStateFlags(BPMS_ACTION_FILE_ONLY);
  dialog_->RefreshDialog();
  EXPECT_FALSE(Enabled(dialog_.get(), CDlgBPMWizzard::kNext));  // no action chosen
  Click(dialog_.get(), CDlgBPMWizzard::kModeSplit);
  EXPECT_TRUE(Enabled(dialog_.get(), CDlgBPMWizzard::kNext));
}

// Play and stop are small owner-drawn buttons that show their signs (a
// triangle, a square) and play and stop the preview when clicked.
TEST_F(BpmWizardTest, ThePlayAndStopButtonsShowTheirSignsAndPlayAndStop) {
  Open();
  struct Sign {
    COwnerDrawnButton* button;
    int id;
    bool cornerCovered;  // a pixel up right of the middle: the square covers it, the triangle not
    bool previewing;     // after a click
  };
  const Sign signs[] = {{&dialog_->StopButton(), CDlgBPMWizzard::kStop, true, false},
                        {&dialog_->PlayButton(), CDlgBPMWizzard::kPlay, false, true}};
  for (const Sign& sign : signs) {
    SCOPED_TRACE(sign.id);
    HWND button = sign.button->GetSafeHwnd();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(dialog_->GetDlgItem(sign.id)->GetSafeHwnd(), button);
    EXPECT_EQ(static_cast<DWORD>(::GetWindowLong(button, GWL_STYLE)) & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
    ASSERT_NE(sign.button->GetOwnIcon(), nullptr);
    RECT r{};
    ::GetClientRect(button, &r);
    const QImage pixels = JxReadWindowPixels(button, true);
    const int x = (r.right - 16 + 1) / 2, y = (r.bottom - 16 + 1) / 2;
    auto accent = [&](int ix, int iy) {
      const QRgb p = pixels.pixel(x + ix, y + iy);
      return qRed(p) > 0xC0 && qBlue(p) < 0x60;
    };
    EXPECT_TRUE(accent(7, 7)) << "the sign in the middle";
    EXPECT_EQ(accent(11, 4), sign.cornerCovered);
    EXPECT_FALSE(accent(0, 0));
    JxClickClient(button, POINT{r.right / 2, r.bottom / 2});
    jxtest::PumpAsTheProgram();
    EXPECT_EQ(dialog_->Previewing(), sign.previewing);
  }
}

TEST_F(BpmWizardTest, EscapeIsIgnoredWhileGuardedAndCancelCloses) {
  Open();
  Click(dialog_.get(), CDlgBPMWizzard::kStop);
  EXPECT_FALSE(dialog_->Previewing());
  Key(VK_ESCAPE);
  EXPECT_TRUE(dialog_->IsWindowVisible());
  Click(dialog_.get(), CDlgBPMWizzard::kCancel);
  EXPECT_FALSE(dialog_->m_hWnd && dialog_->IsWindowVisible());
}

class BpmWizardStatusTest : public BpmWizardTest {
 protected:
  void SetUp() override {
    BpmWizardTest::SetUp();
    StatusPaints().clear();
    EscapeAtAnalysis() = false;
  }
  void TearDown() override {
    WatchedStatus() = nullptr;
    BpmWizardTest::TearDown();
  }
  // Made, with its status line's paints recorded from here on.
  void MakeWatched() {
    Make();
    WatchStatusLine(&dialog_->StatusLine());
  }
};

// The analysis of the 20 s range, block by block of 16000 frames, moves the
// status line's bar over its 55 blocks and 3 more steps, in the program's
// display font, smoothed; the preview's line follows.
TEST_F(BpmWizardStatusTest, TheAnalysisShowsItsProgressOnTheStatusLineInTheDisplayFont) {
  MakeWatched();
  LOGFONT font{};
  ASSERT_GT(::GetObject(dialog_->StatusLine().m_hFont, sizeof font, &font), 0);
  EXPECT_STREQ(font.lfFaceName, GetDisplayFontName(0));
  EXPECT_EQ(font.lfQuality, ANTIALIASED_QUALITY);
  jxtest::PumpAsTheProgram();
  ASSERT_TRUE(GetBPMDialogState().bs_AnalysisDone);
  const std::vector<StatusPaint> analysing = AnalysisPaints();
  ASSERT_GE(analysing.size(), 50u);
  const int32_t blocks = (sound_.frames + 15999) / 16000;
  for (size_t i = 0; i < analysing.size(); ++i) {
    EXPECT_EQ(analysing[i].maximum, sound_.frames / 16000 + 3) << i;
    if (i > 0) EXPECT_GE(analysing[i].position, analysing[i - 1].position) << i;
  }
  EXPECT_EQ(analysing.back().position, blocks);
  EXPECT_EQ(Text(dialog_.get(), CDlgBPMWizzard::kStatus).rfind("Playing - 00:20", 0), 0u);
}

// Escape held down while the analysis runs ends it at its next block: the
// wizard has no tempo and Next waits; the next start analyses the whole
// range again.
TEST_F(BpmWizardStatusTest, EscapeDuringTheAnalysisCancelsIt) {
  MakeWatched();
  EscapeAtAnalysis() = true;
  jxtest::PumpAsTheProgram();
  JxInputKey(VK_ESCAPE, false);
  jxtest::PumpAsTheProgram();
  const std::vector<StatusPaint> analysing = AnalysisPaints();
  ASSERT_FALSE(analysing.empty());
  EXPECT_LE(analysing.back().position, 2);
  EXPECT_FALSE(GetBPMDialogState().bs_AnalysisDone);
  EXPECT_FALSE(Enabled(dialog_.get(), CDlgBPMWizzard::kNext));
  EXPECT_TRUE(dialog_->IsWindowVisible());
  if (dialog_->Previewing()) Click(dialog_.get(), CDlgBPMWizzard::kStop);
  StatusPaints().clear();
  Key(VK_SPACE);
  EXPECT_TRUE(GetBPMDialogState().bs_AnalysisDone);
  EXPECT_EQ(AnalysisPaints().back().position, (sound_.frames + 15999) / 16000);
  EXPECT_TRUE(Enabled(dialog_.get(), CDlgBPMWizzard::kNext));
}

// The arranger's tracks in a BPM dialog's view take the open wizard's
// raster: the preview's beats over the record, and nothing beyond it.
TEST_F(BpmWizardTest, DialogTrackViewsDrawTheOpenWizardsRaster) {
  const DialogTrackViewServices saved = DialogTrackViewServiceSlot().Get();
  InstallBPMDialogTrackViews();
  constexpr int kWidth = 480, kHeight = 120;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kWidth;
  info.bmiHeader.biHeight = -kHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = ::CreateCompatibleDC(nullptr);
  HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  auto pixel = [&](int x, int y) { return static_cast<const uint32_t*>(bits)[y * kWidth + x] & 0xFFFFFFu; };
  // A record of 400 x 80 at (40, 20) over seconds 10 to 12 of the media.
  auto draw = [&] {
    ::PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS);
    SampleInfoView view = source_->si_View[0];
    view.siv_Left = 40, view.siv_Top = 20, view.siv_Width = 400, view.siv_Height = 80;
    view.siv_StartSample = 10 * 44100, view.siv_EndSample = 12 * 44100;
    DrawBPMTrackView(dc, Media(), source_, &view, true);
  };
  auto greenColumns = [&](int top, int bottom) {
    std::vector<int> columns;
    for (int x = 0; x < kWidth; ++x)
      for (int y = top; y < bottom; ++y)
        if (pixel(x, y) == 0x00A000u) {  // the beat pen, RGB(0, 160, 0) as 0x00RRGGBB
          columns.push_back(x);
          break;
        }
    return columns;
  };
  draw();
  EXPECT_TRUE(greenColumns(0, kHeight).empty()) << "no BPM dialog is open: the arranger's grid";
  Open();
  Play(12.5);
  draw();
  // 120 BPM: four beats in two seconds, 100 pixels apart.
  const std::vector<int> beats = greenColumns(60, 100);
  ASSERT_GE(beats.size(), 4u);
  for (int x : beats) {
    EXPECT_GE(x, 40);
    EXPECT_LT(x, 440);
  }
  EXPECT_TRUE(greenColumns(0, 20).empty() && greenColumns(100, kHeight).empty()) << "the raster keeps to its record";
  ::SelectObject(dc, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  DialogTrackViewServiceSlot().Exchange(saved);
}

// A 32-bit memory bitmap to draw the raster into, read pixel by pixel.
struct RasterBitmap {
  RasterBitmap(int width, int height) : width(width) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    dc = ::CreateCompatibleDC(nullptr);
    bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap) old = ::SelectObject(dc, bitmap);
  }
  ~RasterBitmap() {
    if (bitmap) ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
  }
  uint32_t Pixel(int x, int y) const { return static_cast<const uint32_t*>(bits)[y * width + x] & 0xFFFFFFu; }
  int width;
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  void* bits = nullptr;
};

// The beats' "bar:beat" labels stand whole inside the wave and never in the
// columns of another label, also where the last beat lies so near the wave's
// end that its label cannot stand right of its line.
std::vector<JxTextPaint>& RasterLabels() {
  static std::vector<JxTextPaint> labels;
  return labels;
}
void RecordRasterLabel(const JxTextPaint& p) {
  if (p.text.find(':') != std::string::npos) RasterLabels().push_back(p);
}

TEST_F(BpmWizardTest, TheBeatLabelsStandWholeAndApartUpToTheWavesEnd) {
  const std::vector<TempoPreviewBeat> beats = PlayedBeats();
  ASSERT_GE(beats.size(), 12u);
  constexpr int kWidth = 400, kHeight = 100;
  RasterBitmap picture(kWidth, kHeight);
  ASSERT_NE(picture.bitmap, nullptr);
  HDC dc = picture.dc;
  const JxTextPaintObserver previous = JxSetTextPaintObserver(&RecordRasterLabel);
  // Four seconds shown: 120 BPM puts the beats 50 pixels apart; the last
  // beat shown stands 2 to 20 pixels before the wave's right edge.
  const int64_t span = 4 * 44100;
  const int64_t last = beats[beats.size() - 2].tb_Position;
  for (int gap : {2, 10, 20}) {
    SCOPED_TRACE(gap);
    RasterLabels().clear();
    ::PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS);
    const int64_t from = last - span * (kWidth - gap) / kWidth;
    DrawBPMRaster(dc, kWidth, kHeight, from, span, Media(), 0);
    ASSERT_GE(RasterLabels().size(), 6u);
    for (size_t i = 0; i < RasterLabels().size(); ++i) {
      const JxTextPaint& a = RasterLabels()[i];
      EXPECT_GE(a.cell.left, 0) << a.text;
      EXPECT_LE(a.cell.right, kWidth) << a.text;
      for (size_t j = i + 1; j < RasterLabels().size(); ++j) {
        const JxTextPaint& b = RasterLabels()[j];
        EXPECT_TRUE(a.cell.right <= b.cell.left || b.cell.right <= a.cell.left)
            << "\"" << a.text << "\" at " << a.cell.left << ".." << a.cell.right << " and \"" << b.text << "\" at "
            << b.cell.left << ".." << b.cell.right;
      }
    }
  }
  JxSetTextPaintObserver(previous);
}

// The play position's line stands under the beats' labels: where it passes a
// label, the label's letters and ground are whole, and above and below the
// label the line is seen.
TEST_F(BpmWizardTest, ThePlayPositionPassesUnderTheBeatLabels) {
  const std::vector<TempoPreviewBeat> beats = PlayedBeats();
  ASSERT_GE(beats.size(), 12u);
  constexpr int kWidth = 400, kHeight = 100;
  constexpr uint32_t kCursorBlue = 0x0000FFu;  // RGB(0, 0, 255) as 0x00RRGGBB
  RasterBitmap picture(kWidth, kHeight);
  ASSERT_NE(picture.bitmap, nullptr);
  const JxTextPaintObserver previous = JxSetTextPaintObserver(&RecordRasterLabel);
  // Four seconds shown, 441 samples a pixel: the play position stands 2 to
  // 20 pixels right of a beat's line, inside that beat's label.
  const int64_t span = 4 * 44100;
  const TempoPreviewBeat& beat = beats[beats.size() / 2];
  const int64_t from = beat.tb_Position - span / 2;
  for (int offset : {2, 8, 20}) {
    SCOPED_TRACE(offset);
    RasterLabels().clear();
    ::PatBlt(picture.dc, 0, 0, kWidth, kHeight, WHITENESS);
    GetBPMDialogState().bs_PlayPosition = beat.tb_Position + offset * span / kWidth;
    DrawBPMRaster(picture.dc, kWidth, kHeight, from, span, Media(), 0);
    const int cursor = static_cast<int>((GetBPMDialogState().bs_PlayPosition - from) * kWidth / span);
    const auto crossed = std::find_if(RasterLabels().begin(), RasterLabels().end(), [&](const JxTextPaint& p) {
      return p.cell.left <= cursor && cursor < p.cell.right;
    });
    ASSERT_NE(crossed, RasterLabels().end()) << "the play position at " << cursor << " passes no label";
    for (const JxTextPaint& label : RasterLabels()) {
      const RECT& c = label.cell;
      for (int y = std::max<int>(0, c.top); y < std::min<int>(kHeight, c.bottom); ++y)
        for (int x = std::max<int>(0, c.left); x < std::min<int>(kWidth, c.right); ++x)
          ASSERT_NE(picture.Pixel(x, y), kCursorBlue) << "\"" << label.text << "\" struck at " << x << "," << y;
    }
    EXPECT_EQ(picture.Pixel(cursor, crossed->cell.top - 1), kCursorBlue) << "the line above the label";
    EXPECT_EQ(picture.Pixel(cursor, kHeight - 1), kCursorBlue) << "the line below the labels";
  }
  JxSetTextPaintObserver(previous);
}

// The music plays under the metronome as loud as the object sounds in the
// movie: the louder master volume, the track's and the object's volume.
TEST_F(BpmWizardTest, ThePreviewPlaysTheMusicAsLoudAsTheObjectSoundsInTheMovie) {
  MixMaster* master = GetMixMaster(movie_);
  ASSERT_NE(master, nullptr);
  master->mm_VolumeLeft = 0.5f;
  master->mm_VolumeRight = 0.8f;
  Track(0)->si_Volume = 0x3FFF;  // 0.75
  object_->ple_Volume = 0x8000;  // 0.5
  Open();
  ASSERT_TRUE(dialog_->Previewing());
  float gain = 0.0f;
  {
    std::lock_guard<std::mutex> hold(PlaybackBeatTrackerLock());
    gain = GetPlaybackBeatTracker().previewGain;
  }
  EXPECT_NEAR(gain, 0.8 * 0.75 * 0.5, 1e-4);
}

TEST_F(BpmWizardTest, TheHintsFoldAwayAndTheSettingKeepsIt) {
  Open();
  CRect expanded;
  dialog_->GetWindowRect(&expanded);
  EXPECT_EQ(Text(dialog_.get(), CDlgBPMWizzard::kHintsButton), "<<");
  Click(dialog_.get(), CDlgBPMWizzard::kHintsButton);
  CRect collapsed;
  dialog_->GetWindowRect(&collapsed);
  EXPECT_LT(collapsed.Height(), expanded.Height());
  EXPECT_EQ(Text(dialog_.get(), CDlgBPMWizzard::kHintsButton), ">>");
  EXPECT_EQ(ProgramSettings.Flags4 & 0x1u, 0x1u);
  Click(dialog_.get(), CDlgBPMWizzard::kHintsButton);
  dialog_->GetWindowRect(&collapsed);
  EXPECT_EQ(collapsed.Height(), expanded.Height());
  EXPECT_EQ(ProgramSettings.Flags4 & 0x1u, 0u);
}

TEST_F(BpmWizardTest, OnceLockedTheFirstPageLeadsStraightToTheBars) {
  LockAndGoTo(0);
  Click(dialog_.get(), CDlgBPMWizzard::kToBars);
  EXPECT_EQ(dialog_->Stage(), 3);
  // Back returns to the page it came from.
  Click(dialog_.get(), CDlgBPMWizzard::kBack);
  EXPECT_EQ(dialog_->Stage(), 0);
}

TEST_F(BpmWizardTest, TheMusicalCutAdjustmentGetsItsOwnLastPage) {
  Open(BPMW_CUT_ADJUSTMENT);
  Play(12.0);
  for (int i = 0; i < 3; ++i) Click(dialog_.get(), CDlgBPMWizzard::kNext);
  ASSERT_EQ(dialog_->Stage(), 4);
  for (int id : {CDlgBPMWizzard::kModeSplit, CDlgBPMWizzard::kModeAdapt, CDlgBPMWizzard::kModeFile})
    EXPECT_FALSE(Visible(dialog_.get(), id)) << id;
  EXPECT_EQ(Text(dialog_.get(), CDlgBPMWizzard::kInfo),
            "Apply gives the sound its tempo and bars for the musical cut adjustment.\n");
  EXPECT_EQ(Text(Page(), CDBWPhase5::kTitle), "");
}

// The whole run through the entry, as the command opens it: the object is
// split at the bars the tracker heard and the movie takes the tempo.
class BpmWizardRunTest : public BpmWizardTest {
 protected:
  // Runs the wizard modally; `steps` act on it once it is open.
  double Run(std::vector<jxtest::ModalSteps::Step> steps, uint32_t callerFlags = 0) {
    jxtest::ModalSteps::Arm(steps);
    return OpenBPMWizzard(Media(), movie_, false, callerFlags);
  }
  static CDlgBPMWizzard* Wizard() { return GetOpenBPMWizard(); }
  // Twelve seconds of the preview, then page by page to the last one, then
  // `then`.
  static std::vector<jxtest::ModalSteps::Step> ToTheLastPage(std::vector<jxtest::ModalSteps::Step> then) {
    std::vector<jxtest::ModalSteps::Step> steps = {
        [](HWND) { Feed(12.0); },
        [](HWND) { Press(CDlgBPMWizzard::kNext); },
        [](HWND) { Press(CDlgBPMWizzard::kNext); },
        [](HWND) { Press(CDlgBPMWizzard::kNext); },
    };
    steps.insert(steps.end(), then.begin(), then.end());
    return steps;
  }
  static void Feed(double seconds) {
    FeedPreview(seconds);
    Wizard()->SendMessage(WM_TIMER, BPM_TIMER_PLAY, 0);
  }
  static void Press(int id, bool onPage = false) {
    CWnd* window = Wizard();
    if (onPage) window = Wizard()->GetActivePage()->page;
    CWnd* control = window->GetDlgItem(id);
    CRect r;
    control->GetWindowRect(&r);
    const POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    JxInputMouseButton(p, VK_LBUTTON, true);
    JxInputMouseButton(p, VK_LBUTTON, false);
  }
};

TEST_F(BpmWizardRunTest, SplitObjectCutsAtTheBarsAndTheMovieTakesTheTempo) {
  static int stage = -1;
  const double taken = Run({
      [](HWND) { Feed(12.0); },
      [](HWND) { Press(CDlgBPMWizzard::kToBars); },
      [](HWND) { Press(CDlgBPMWizzard::kNext); },
      [](HWND) { Press(CDlgBPMWizzard::kModeSplit); },
      [](HWND) {
        stage = Wizard()->Stage();
        Press(CDlgBPMWizzard::kNext);
      },
  });
  EXPECT_EQ(stage, 4);
  EXPECT_NEAR(taken, 120.0, 0.05);
  EXPECT_NEAR(movie_->pi_BPM, 120.0, 0.05);
  // The raster stays in the media; the object is cut at its bars (2 s each).
  EXPECT_GT(CountQDspMarkers(Media()), 30);
  const std::vector<PlayListEntry*> pieces = Pieces();
  ASSERT_GE(pieces.size(), 8u);
  EXPECT_STREQ(pieces[0]->ple_Name, "Drums");
  EXPECT_STREQ(pieces[1]->ple_Name, "Drums R001");
  for (size_t i = 1; i + 1 < pieces.size(); ++i)
    EXPECT_NEAR(pieces[i]->ple_EndZeit - pieces[i]->ple_StartZeit, 2 * 44100, 441) << i;
  // The range of the media is its own again.
  EXPECT_EQ(GetBPMDialogState().bs_Result.ar_Tempo, 0.0f);
}

TEST_F(BpmWizardRunTest, AdaptSpeedGivesTheMovieTheTempo) {
  const double taken = Run(ToTheLastPage({
      [](HWND) { Press(CDlgBPMWizzard::kModeAdapt); },
      [](HWND) { Press(CDlgBPMWizzard::kNext); },
  }));
  EXPECT_NEAR(taken, 120.0, 0.05);
  EXPECT_NEAR(movie_->pi_BPM, 120.0, 0.05);
  EXPECT_EQ(Pieces().size(), 1u);
}

TEST_F(BpmWizardRunTest, LengthsOutsideFifteenSecondsToTenMinutesAreRefused) {
  ScriptedRequesters boxes;
  const struct {
    int32_t frames;
    uint32_t callerFlags;
    bool opens;
  } cases[] = {{14 * 44100, 0, false}, {15 * 44100, 0, true}, {14 * 44100, BPMW_ANY_LENGTH, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frames);
    boxes.Clear();
    object_->ple_EndSample = object_->ple_OrigEndSample = c.frames;
    object_->ple_EndZeit = object_->ple_StartZeit + c.frames;
    static bool opened;
    opened = false;
    const double taken = Run({[](HWND) {
                                opened = Wizard() != nullptr;
                                if (opened) Press(CDlgBPMWizzard::kCancel);
                              }},
                             c.callerFlags);
    EXPECT_EQ(taken, 0.0);
    EXPECT_EQ(opened, c.opens);
    if (!c.opens) {
      ASSERT_EQ(boxes.Shown().size(), 1u);
      EXPECT_EQ(boxes.Shown()[0].text, "File length is out of handled range of 15 seconds to 10 minutes.");
    }
    jxtest::ModalSteps::Disarm();
  }
}

}  // namespace
}  // namespace bpmtest

namespace bpmtest {
namespace {

// An object's tempo factor as the effect chain keeps it, without the chain:
// the user factor of the test's object.
double& UserFactor() {
  static double factor = 1.0;
  return factor;
}

class BpmWizardTempoTest : public BpmWizardRunTest {
 protected:
  void SetUp() override {
    BpmWizardRunTest::SetUp();
    savedArrangement_ = GetArrangementServices();
    ArrangementServices arrangement = savedArrangement_;
    arrangement.getTempoFactor = [](PlayListEntry* object, uint32_t, ProjektInfo*) {
      return object == CurrentObject() ? static_cast<float>(UserFactor()) : 1.0f;
    };
    SetArrangementServices(arrangement);
    savedMixer_ = MixerServiceSlot().Update([](MixerServices& mixer) {
      mixer.setTSPSResParams = [](PlayListEntry* object, double factor, double, int32_t) {
        if (object == CurrentObject()) UserFactor() = factor;  // copies in the undo movie are others
      };
    });
  }
  void TearDown() override {
    MixerServiceSlot().Exchange(savedMixer_);
    SetArrangementServices(savedArrangement_);
    UserFactor() = 1.0;
    BpmWizardRunTest::TearDown();
  }
  ArrangementServices savedArrangement_;
  MixerServices savedMixer_;
};

TEST_F(BpmWizardTempoTest, TheObjectPlaysAtItsOwnSpeedWhileOpenAndGetsItsFactorBack) {
  ASSERT_TRUE(SetPlayListEntryTSPSResParams(object_, 0.8f, 0.0f, 516, movie_));
  ASSERT_NEAR(GetPlayListEntryTempoFactor(object_, 512, movie_), 0.8, 1e-4);
  static double during;
  static PlayListEntry* object;
  static ProjektInfo* movie;
  object = object_;
  movie = movie_;
  during = 0.0;
  Run({[](HWND) {
    during = GetPlayListEntryTempoFactor(object, 512, movie);
    Press(CDlgBPMWizzard::kCancel);
  }});
  EXPECT_NEAR(during, 1.0, 1e-4);
  EXPECT_NEAR(GetPlayListEntryTempoFactor(object_, 512, movie_), 0.8, 1e-4);
}

TEST_F(BpmWizardTempoTest, AdaptSpeedStretchesTheObjectToTheMoviesTempoOntoItsBars) {
  const double taken = Run(ToTheLastPage({
      [](HWND) { Press(CDlgBPMWizzard::kModeAdapt); },
      [](HWND) { Press(2266, true); },  // not the movie's tempo: the object's
      [](HWND) { Press(2267, true); },
      [](HWND) { Press(CDlgBPMWizzard::kNext); },
  }));
  EXPECT_NEAR(taken, 120.0, 0.05);
  EXPECT_EQ(movie_->pi_BPM, 100.0);  // the movie keeps its tempo
  EXPECT_NEAR(UserFactor(), 100.0 / 120.0, 1e-3);
  EXPECT_EQ(object_->ple_BPM, 100.0f);
  EXPECT_TRUE(object_->ple_Flags & 0x800u);
  // The object's first bar lies on a bar line of the movie (4 beats of 100 BPM).
  const int32_t firstBar = GetFirstBarPosition(Media());
  ASSERT_GE(firstBar, 0);
  const double bar = 4 * 44100 * 60.0 / 100.0;
  const double at = firstBar / UserFactor() + object_->ple_StartZeit - object_->ple_StartSample;
  EXPECT_NEAR(std::remainder(at, bar), 0.0, 2.0);
}

TEST_F(BpmWizardRunTest, TheMoviesStartMarkerInsideTheObjectIsOffered) {
  ScriptedRequesters boxes;
  const struct {
    int answer;
    bool opens;
    int32_t start;
  } cases[] = {{1, true, 3 * 44100}, {2, true, 0}, {5, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    boxes.Clear();
    boxes.QueueAnswer(c.answer);
    const CursorPosition at{object_->ple_StartZeit + 3 * 44100, "S"};
    if (!FindCursorEntry(movie_, MARKER_START, nullptr)) NewCursorEntry(movie_, MARKER_START, &at, nullptr);
    const RangeInfo before = Media()->pi_RangeInfo;
    static int32_t start;
    static bool opened;
    start = -1;
    opened = false;
    Run({[](HWND) {
      opened = Wizard() != nullptr;
      if (!opened) return;
      start = GetBPMDialogState().bs_Result.ar_AnalysisStart;
      Press(CDlgBPMWizzard::kCancel);
    }});
    jxtest::ModalSteps::Disarm();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Do you want to use the start marker as start for analysing?");
    EXPECT_EQ(opened, c.opens);
    if (c.opens) {
      EXPECT_EQ(start, c.start);
    }
    // The media's range is its own again.
    EXPECT_EQ(Media()->pi_RangeInfo.ri_Left, before.ri_Left);
    EXPECT_EQ(Media()->pi_RangeInfo.ri_Right, before.ri_Right);
  }
}

// The wizard's hints stand on the skin's field in the field's text colour,
// as the program's edit fields do, not on a white box.
TEST_F(BpmWizardTest, TheHintsStandOnTheSkinsFieldInItsTextColour) {
  Open();
  HWND w = dialog_->GetSafeHwnd();
  const PlainDialogColours skin = SkinPlainDialogColours();
  const QImage image = jxtest::PaintedDialog(w);
  RECT hints{};
  ::GetClientRect(::GetDlgItem(w, CDlgBPMWizzard::kHints), &hints);
  const int area = hints.right * hints.bottom;
  ASSERT_GT(area, 0);
  EXPECT_GT(jxtest::InkOfControl(w, image, CDlgBPMWizzard::kHints, skin.field), area / 2);
  EXPECT_GT(jxtest::InkOfControl(w, image, CDlgBPMWizzard::kHints, skin.fieldText), 100);
  EXPECT_EQ(jxtest::InkOfControl(w, image, CDlgBPMWizzard::kHints, RGB(255, 255, 255)), 0);
  EXPECT_EQ(jxtest::InkOfControl(w, image, CDlgBPMWizzard::kHints, RGB(0, 0, 0)), 0);
}

// The hints' text keeps a margin inside their field, as the other tempo
// dialogs' hints do: no ink within 4 px of the field's left and right edges
// or within 3 px of its top, on every page.
TEST_F(BpmWizardTest, TheHintsTextKeepsAMarginInsideItsField) {
  Open();
  Play(12.0);
  HWND w = dialog_->GetSafeHwnd();
  const PlainDialogColours skin = SkinPlainDialogColours();
  RECT below{};
  ::GetWindowRect(::GetDlgItem(w, CDlgBPMWizzard::kBack), &below);  // the hints lie under its row
  ::MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&below), 2);
  for (;;) {
    const int stage = dialog_->Stage();
    const QImage image = jxtest::PaintedDialog(w);
    // The field: the box of the field's colour under the button row.
    QRect field;
    for (int y = below.bottom; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (jxtest::IsColour(image, x, y, skin.field)) field |= QRect(x, y, 1, 1);
    ASSERT_FALSE(field.isEmpty()) << "page " << stage;
    QRect ink;
    for (int y = field.top(); y <= field.bottom(); ++y)
      for (int x = field.left(); x <= field.right(); ++x)
        if (!jxtest::IsColour(image, x, y, skin.field)) ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty()) << "page " << stage;
    EXPECT_GE(ink.left() - field.left(), 4) << "page " << stage;
    EXPECT_GE(field.right() - ink.right(), 4) << "page " << stage;
    EXPECT_GE(ink.top() - field.top(), 3) << "page " << stage;
    if (stage >= 4) break;
    Click(dialog_.get(), CDlgBPMWizzard::kNext);
    ASSERT_GT(dialog_->Stage(), stage);
  }
}

// The volume fader's thumb is the slate cap of the skin's other faders, not a
// light cap: none of the thumb's pixels is white or the light cap's grey, and
// the cap's lit edge shows.
TEST_F(BpmWizardTest, TheVolumeFadersThumbIsTheSkinsSlateCap) {
  const jxtest::ProgramFolderPictures pictures;
  Open();
  HWND w = dialog_->GetSafeHwnd();
  const QImage image = jxtest::PaintedDialog(w);
  RECT r{};
  ::GetClientRect(::GetDlgItem(w, CDlgBPMWizzard::kVolumeFader), &r);
  ASSERT_GT(r.right * r.bottom, 0);
  for (COLORREF light : {RGB(255, 255, 255), RGB(160, 168, 184), RGB(64, 64, 64)})
    EXPECT_EQ(jxtest::InkOfControl(w, image, CDlgBPMWizzard::kVolumeFader, light), 0) << std::hex << light;
  EXPECT_GT(jxtest::InkOfControl(w, image, CDlgBPMWizzard::kVolumeFader, RGB(104, 112, 128)), 10)
      << "the thumb's lit edge";
  EXPECT_GT(jxtest::InkOfControl(w, image, CDlgBPMWizzard::kVolumeFader, RGB(50, 54, 66)), r.right * r.bottom / 4)
      << "the well is the skin's slate";
}

}  // namespace
}  // namespace bpmtest
