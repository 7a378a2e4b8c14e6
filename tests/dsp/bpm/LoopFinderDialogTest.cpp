// The Loop Finder opened headless on a click track's object of a movie:
// typed tempi and beats, the fader, taps on a test clock and the buttons,
// checked by what the fields show and where the markers and the object go.
#include "dsp/bpm/LoopFinderDialog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../dialogs/DialogInput.h"
#include "audio/MovieFixture.h"
#include "audio/PlaybackFixture.h"
#include "audio/output/AudioServices.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/playback/PlaybackPeerServices.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "dsp/bpm/BpmDialogInput.h"
#include "dsp/bpm/BpmDialogState.h"
#include "dsp/bpm/BpmFinderDialog.h"
#include "dsp/bpm/BpmTestSounds.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/Markers.h"
#include "model/records/MixerServices.h"
#include "model/services/ProjektSizeTempo.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "support/ModalSteps.h"
#include "support/PlainDialogPixels.h"
#include "support/ProgramFolderPictures.h"
#include "support/ProgramPump.h"

namespace bpmtest {
namespace {

class LoopFinderProbe : public CFindBPM {
 public:
  using CFindBPM::CFindBPM;
  void PostNcDestroy() override {}
};

class LoopFinderDialogTest : public audiotest::MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    GetBPMDialogState() = BPMDialogState{};
    ASSERT_TRUE(NewMovie(1, 44100 * 30));
    const TestSound sound = ClickTrack(120, 44100, 20.0, 22050);
    source_ = NewSource("loop", sound.samples, 2);
    ASSERT_NE(source_, nullptr);
    media_.back()->pi_Periods = 44100;
    media_.back()->pi_BPM = 100.0;
    object_ = AddObject(0, 100000, 44100 * 10, source_, 0);
    object_->ple_SourceProjekt = media_.back();
    object_->ple_Flags |= PLE_SELECTED;
    savedFlags2_ = ProgramSettings.Flags2;
    ProgramSettings.Flags2 &= ~(kTipsBit | kHintsOffBit);
  }
  void TearDown() override {
    ProgramSettings.Flags2 = savedFlags2_;
    if (dialog_ && dialog_->m_hWnd) dialog_->DestroyWindow();
    jxtest::PumpAsTheProgram();
    dialog_.reset();
    CWnd::DeleteTempMap();
    MovieTest::TearDown();
  }
  void Open() {
    dialog_ = std::make_unique<LoopFinderProbe>(movie_, object_);
    dialog_->m_clock = [this] { return now_; };
    dialog_->m_playing = [this] { return playing_; };
    ASSERT_TRUE(dialog_->Create(CFindBPM::IDD, nullptr));
    dialog_->ShowWindow(SW_SHOW);
    jxtest::PumpAsTheProgram();
  }
  std::string Text(int id) {
    char text[256] = {};
    dialog_->GetDlgItemText(id, text, sizeof text);
    return text;
  }
  // Types into a field and leaves it, as a user moving on does.
  void Enter(int id, const std::string& text) {
    dialogtest::Type(*dialog_, id, text);
    dialog_->GetDlgItem(id == CFindBPM::kTempo ? CFindBPM::kBeats : CFindBPM::kTempo)->SetFocus();
    jxtest::PumpAsTheProgram();
  }
  void Click(int id) { dialogtest::Click(*dialog_, id); }

  static constexpr uint32_t kTipsBit = 0x8, kHintsOffBit = 0x8000000;
  SampleInfo* source_ = nullptr;
  PlayListEntry* object_ = nullptr;
  std::unique_ptr<LoopFinderProbe> dialog_;
  uint32_t savedFlags2_ = 0;
  int64_t now_ = 0;
  bool playing_ = false;
};

TEST_F(LoopFinderDialogTest, OpensWithTheMediaTempoAndTheObjectsRange) {
  Open();
  EXPECT_EQ(Text(CFindBPM::kTempo), "100.00");
  EXPECT_EQ(Text(CFindBPM::kBeats), "4");
  EXPECT_EQ(dialog_->StartMarker(), 0);
  EXPECT_EQ(dialog_->EndMarker(), 441000);
  EXPECT_EQ(dialog_->Fader().GetPos(), 10000);
  EXPECT_EQ(FindFirstTempoObject(movie_), object_);
}

// The extended hints below the hint line: their box cuts them away, a click
// on the hint line brings them back, and the next Loop Finder opens as the
// last was left.
TEST_F(LoopFinderDialogTest, TheHintsFoldAwayAndTheSettingKeepsThem) {
  Open();
  EXPECT_TRUE(dialog_->HintsExpanded());
  EXPECT_EQ(Text(CFindBPM::kHints).rfind("Hints for using Loop Finder\n\n", 0), 0u);
  CRect full;
  dialog_->GetWindowRect(&full);
  CRect area;
  dialog_->GetDlgItem(CFindBPM::kHintsBack)->GetWindowRect(&area);
  dialog_->ScreenToClient(&area);
  auto clientHeight = [&] {
    CRect now;
    dialog_->GetClientRect(&now);
    return now.Height();
  };
  ClickControl(*dialog_, CFindBPM::kHintsOff);
  EXPECT_FALSE(dialog_->HintsExpanded());
  EXPECT_EQ(clientHeight(), area.top);
  EXPECT_EQ(ProgramSettings.Flags2 & kHintsOffBit, kHintsOffBit);
  ClickControl(*dialog_, CFindBPM::kHint);
  EXPECT_TRUE(dialog_->HintsExpanded());
  CRect now;
  dialog_->GetWindowRect(&now);
  EXPECT_EQ(now.Height(), full.Height());
  EXPECT_EQ(ProgramSettings.Flags2 & kHintsOffBit, 0u);
  ClickControl(*dialog_, CFindBPM::kHint);
  dialog_->DestroyWindow();
  Open();
  EXPECT_FALSE(dialog_->HintsExpanded());
  EXPECT_EQ(clientHeight(), area.top);
}

// With the program's tool tips on, resting the pointer on a control shows
// its tip; with them off the Loop Finder asks for none.
TEST_F(LoopFinderDialogTest, TheControlsShowTheirTipsWhenTipsAreOn) {
  ProgramSettings.Flags2 |= kTipsBit;
  Open();
  EXPECT_TRUE(TipShownOn(*dialog_, CFindBPM::kStartBack, "Move start marker to previous beat"));
  EXPECT_TRUE(TipShownOn(*dialog_, CFindBPM::kCut, "Cut selected range"));
  dialog_->DestroyWindow();
  ProgramSettings.Flags2 &= ~kTipsBit;
  Open();
  EXPECT_FALSE(JxChildTipsEnabled(dialog_->GetSafeHwnd()));
}

TEST_F(LoopFinderDialogTest, BeatsOverASpanGiveTheTempo) {
  Open();
  dialog_->ShowLoopFinderBPM(4, 2000.0);
  EXPECT_EQ(Text(CFindBPM::kTempo), "120.00");
  EXPECT_EQ(dialog_->Fader().GetPos(), 12000);
  dialog_->ShowLoopFinderBPM(4, 0.0);  // no span: the highest tempo
  EXPECT_EQ(Text(CFindBPM::kTempo), "300.00");
}

TEST_F(LoopFinderDialogTest, TypedTempoIsKeptWithinItsRangeAndMovesTheEndMarker) {
  Open();
  const struct {
    const char* typed;
    const char* shown;
    int32_t end;
  } cases[] = {{"15", "20.0", 4 * 44100 * 60 / 20}, {"500", "300.0", 4 * 44100 * 60 / 300}, {"120", "120.0", 88200}};
  for (const auto& c : cases) {
    Enter(CFindBPM::kTempo, c.typed);
    EXPECT_FLOAT_EQ(dialog_->Tempo(), std::stof(c.shown)) << c.typed;
    EXPECT_EQ(dialog_->EndMarker(), c.end) << c.typed;
    EXPECT_EQ(media_.back()->pi_RangeInfo.ri_Right, c.end) << c.typed;
  }
  // The fader shows its own tempo in the field.
  EXPECT_EQ(Text(CFindBPM::kTempo), "120.0");
  Enter(CFindBPM::kTempo, "abc");  // not a number: the tempo stays
  EXPECT_FLOAT_EQ(dialog_->Tempo(), 120.0f);
}

TEST_F(LoopFinderDialogTest, BeatsBetweenTheMarkersGiveTheTempo) {
  Open();
  Enter(CFindBPM::kTempo, "120");  // the markers span 88200 samples
  Enter(CFindBPM::kBeats, "8");
  EXPECT_EQ(Text(CFindBPM::kBeats), "8.0");
  EXPECT_FLOAT_EQ(dialog_->Tempo(), 240.0f);
  EXPECT_EQ(Text(CFindBPM::kTempo), "240.0");
  Enter(CFindBPM::kBeats, "0");
  EXPECT_EQ(Text(CFindBPM::kBeats), "1.0");
}

TEST_F(LoopFinderDialogTest, TheMouseInTheWaveSetsAndDragsTheMarkers) {
  Open();
  CWnd* wave = dialog_->GetDlgItem(CFindBPM::kWave);
  ASSERT_NE(wave, nullptr);
  const int w = ClientWidth(wave);
  ASSERT_GT(w, 100);
  const int64_t from = dialog_->VisibleStart(), span = dialog_->VisibleEnd() - dialog_->VisibleStart();
  auto xOf = [&](int64_t position) { return static_cast<int>((position - from) * w / span); };
  auto sampleOf = [&](int x) { return static_cast<int32_t>(from + int64_t{x} * span / w); };
  auto mouse = [&](UINT message, int x) {
    ::SendMessage(wave->GetSafeHwnd(), message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, 10));
    jxtest::PumpAsTheProgram();
  };
  // A press away from the markers starts a range; dragging opens it.
  const int a = w / 4, b = w / 4 + static_cast<int>(88200 * w / span);
  mouse(WM_LBUTTONDOWN, a);
  EXPECT_EQ(::GetCapture(), wave->GetSafeHwnd());
  mouse(WM_MOUSEMOVE, b);
  mouse(WM_LBUTTONUP, b);
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_EQ(dialog_->StartMarker(), sampleOf(a));
  EXPECT_EQ(dialog_->EndMarker(), sampleOf(b));
  EXPECT_EQ(media_.back()->pi_RangeInfo.ri_Left, sampleOf(a));
  EXPECT_EQ(media_.back()->pi_RangeInfo.ri_Right, sampleOf(b));
  EXPECT_NEAR(dialog_->Tempo(), 120.0, 120.0 * 2 * span / w / 88200.0);  // within a pixel either side
  char shown[32];
  std::snprintf(shown, sizeof shown, "%.2f", dialog_->Tempo());
  EXPECT_EQ(Text(CFindBPM::kTempo), shown);
  // The end marker is taken where it is and dragged; past the start the
  // markers change places.
  const int32_t start = dialog_->StartMarker();
  mouse(WM_LBUTTONDOWN, xOf(dialog_->EndMarker()) + 1);
  mouse(WM_MOUSEMOVE, b + 40);
  EXPECT_EQ(dialog_->StartMarker(), start);
  EXPECT_EQ(dialog_->EndMarker(), sampleOf(b + 40));
  mouse(WM_MOUSEMOVE, a - 30);
  mouse(WM_LBUTTONUP, a - 30);
  EXPECT_EQ(dialog_->StartMarker(), sampleOf(a - 30));
  EXPECT_EQ(dialog_->EndMarker(), start);
  // The loop between them is drawn inverted.
  const int middle = (a - 30 + xOf(start)) / 2;
  EXPECT_LT(ColumnShare(wave, middle, GetBPMDialogState().bs_ColoursInEffect[1]), 0.5);
  // A move without a press changes nothing.
  mouse(WM_MOUSEMOVE, w - 5);
  EXPECT_EQ(dialog_->EndMarker(), start);
}

TEST_F(LoopFinderDialogTest, FiveTapsSetTheLoopAndASixthIsIgnored) {
  Open();
  now_ = 10000;
  Click(CFindBPM::kTap);  // starts the sound at the start marker
  EXPECT_EQ(dialog_->TapCounter(), 0);
  EXPECT_EQ(Text(CFindBPM::kHint), "You should tap 5 times! To tap longer change the number of beats setting.");
  playing_ = true;
  // Taps on the clicks at 0.5 s, 1.0 s ... of the sound.
  for (int64_t at : {500, 1000, 1500, 2000, 2500}) {
    now_ = 10000 + at;
    Click(CFindBPM::kTap);
  }
  EXPECT_EQ(dialog_->TapCounter(), 5);
  EXPECT_NEAR(dialog_->StartMarker(), 22050, 50);  // snapped to the click's attack
  EXPECT_NEAR(dialog_->EndMarker() - dialog_->StartMarker(), 88200, 100);
  EXPECT_NEAR(dialog_->Tempo(), 120.0f, 0.1f);
  const int32_t end = dialog_->EndMarker();
  now_ = 13000;
  Click(CFindBPM::kTap);
  EXPECT_EQ(dialog_->TapCounter(), 5);
  EXPECT_EQ(dialog_->EndMarker(), end);
}

TEST_F(LoopFinderDialogTest, MarkerButtonsStepFromAttackToAttack) {
  Open();
  Enter(CFindBPM::kTempo, "120");  // markers 0 .. 88200; the clicks every 22050 from 22050
  Click(CFindBPM::kStartOn);
  EXPECT_EQ(dialog_->StartMarker(), 22050);
  Click(CFindBPM::kEndOn);
  EXPECT_EQ(dialog_->EndMarker(), 110250);
  EXPECT_NEAR(dialog_->Tempo(), 120.0f, 0.01f);
  Click(CFindBPM::kRangeOn);  // the range keeps its length
  EXPECT_EQ(dialog_->StartMarker(), 44100);
  EXPECT_EQ(dialog_->EndMarker(), 132300);
}

TEST_F(LoopFinderDialogTest, SetBpmMovesTheObjectOntoTheLoopRaster) {
  Open();
  Enter(CFindBPM::kTempo, "120");
  Click(CFindBPM::kSetBpm);  // loop 88200; the object at 100000 goes to 176400
  EXPECT_EQ(object_->ple_StartZeit, 176400);
  EXPECT_EQ(object_->ple_EndZeit, 176400 + 441000);
  EXPECT_FLOAT_EQ(object_->ple_BPM, 120.0f);
}

// Cut: the object plays the loop from the next multiple of its length on,
// looped when asked, with its tempo known; the movie shows bars.
TEST_F(LoopFinderDialogTest, CutMakesTheObjectTheLoopAndTheMovieShowsBars) {
  object_->ple_OrigStartSample = 0;
  object_->ple_OrigEndSample = 441000;
  Open();
  Enter(CFindBPM::kBeats, "4");
  Enter(CFindBPM::kTempo, "120");
  dialog_->CheckDlgButton(CFindBPM::kLooped, BST_CHECKED);
  ASSERT_EQ(movie_->pi_RasterKind, 1);
  Click(CFindBPM::kCut);  // 4 beats of 120 BPM: a loop of 88200 from the start marker
  const int32_t length = object_->ple_EndSample - object_->ple_StartSample;
  EXPECT_EQ(length, 88200);
  EXPECT_EQ(object_->ple_StartZeit % length, 0);
  EXPECT_EQ(object_->ple_EndZeit, object_->ple_StartZeit + length);
  EXPECT_EQ(object_->ple_StartOffset, 100);
  EXPECT_EQ(object_->ple_EndOffset, 100);
  EXPECT_TRUE(object_->ple_Flags & PLE_LOOPED);
  EXPECT_EQ(object_->ple_LoopStart, object_->ple_StartSample);
  EXPECT_EQ(object_->ple_OrigLoopEnd, 441000);
  EXPECT_TRUE(object_->ple_Flags & 0x800u);
  EXPECT_EQ(movie_->pi_RasterKind, 2);
  EXPECT_EQ(movie_->pi_TimeFormat, 6);
  EXPECT_EQ(movie_->pi_RasterOn, 1);
  EXPECT_EQ(movie_->pi_GridSwitch, 1);
}

TEST_F(LoopFinderDialogTest, ThePlayCursorScrollsTheWaveToItAndIsDrawnThere) {
  Open();
  ProjektInfo* media = dialog_->Media();
  CWnd* wave = dialog_->GetDlgItem(CFindBPM::kWave);
  ASSERT_NE(wave, nullptr);
  const uint32_t cursor = GetArrangerCursorColor();
  // The loop (0 .. 10 s) does not fit the six seconds shown.
  ASSERT_EQ(dialog_->VisibleEnd() - dialog_->VisibleStart(), 6 * 44100);
  EXPECT_FALSE(DrawTempoDialogCursor(movie_, 0, 400000));  // not the dialog's project
  EXPECT_EQ(dialog_->PlayCursor(), -1);
  const int32_t size = media->pi_Size, d = 3 * 44100;
  const struct {
    int32_t position, from, to;
  } plays[] = {{400000, 400000 - d, 400000 + d}, {100000, 0, 2 * d}, {size - 1000, size - 2 * d, size}};
  for (const auto& p : plays) {
    ASSERT_TRUE(DrawTempoDialogCursor(media, 0, p.position));
    jxtest::PumpAsTheProgram();
    EXPECT_EQ(dialog_->PlayCursor(), p.position);
    EXPECT_EQ(dialog_->VisibleStart(), p.from) << p.position;
    EXPECT_EQ(dialog_->VisibleEnd(), p.to) << p.position;
    const int x = static_cast<int>(int64_t{p.position - p.from} * ClientWidth(wave) / (p.to - p.from));
    EXPECT_GT(ColumnShare(wave, x, cursor), 0.9) << p.position;
  }
  // A loop that fits the view is not scrolled away from; the cursor moves.
  Enter(CFindBPM::kTempo, "120");  // markers 0 .. 88200
  dialog_->ScrollTo(0, 6 * 44100);
  ASSERT_TRUE(DrawTempoDialogCursor(media, 0, 200000));
  EXPECT_EQ(dialog_->VisibleStart(), 0);
  EXPECT_EQ(dialog_->PlayCursor(), 200000);
}

// The Loop Finder on the audio output: Play plays the loop, and the output's
// play cursor reaches the dialog, whose wave follows it.
class LoopFinderPlaybackTest : public audiotest::PlaybackTest {
 protected:
  void SetUp() override {
    PlaybackTest::SetUp();
    GetBPMDialogState() = BPMDialogState{};
    ASSERT_TRUE(NewMovie(1, 44100 * 30));
    const TestSound sound = ClickTrack(120, 44100, 20.0, 22050);
    source_ = NewSource("loop", sound.samples, 2);
    ASSERT_NE(source_, nullptr);
    media_.back()->pi_Periods = 44100;
    object_ = AddObject(0, 0, 44100 * 10, source_, 0);
    object_->ple_SourceProjekt = media_.back();
    InitProjectMixer(media_.back());
    // The output queues the media's play positions while a tempo dialog is
    // open and hands the cursor to the dialogs.
    savedPeers_ = PlaybackPeerServiceSlot().Update(
        [](PlaybackPeerServices& peers) { peers.drawTempoDialogCursor = DrawTempoDialogCursor; });
    AudioServices audio = GetAudioServices();
    savedAudio_ = audio;
    audio.isPositionWatcherOpen = AnyTempoDialogOpen;
    SetAudioServices(audio);
  }
  void TearDown() override {
    StopPlayback(3);
    Pump();
    if (dialog_ && dialog_->m_hWnd) dialog_->DestroyWindow();
    Pump();
    dialog_.reset();
    CWnd::DeleteTempMap();
    PlaybackPeerServiceSlot().Exchange(savedPeers_);
    SetAudioServices(savedAudio_);
    PlaybackTest::TearDown();
  }
  SampleInfo* source_ = nullptr;
  PlayListEntry* object_ = nullptr;
  std::unique_ptr<LoopFinderProbe> dialog_;
  PlaybackPeerServices savedPeers_;
  AudioServices savedAudio_;
};

TEST_F(LoopFinderPlaybackTest, ThePlayedLoopScrollsTheWaveToTheOutputsCursor) {
  dialog_ = std::make_unique<LoopFinderProbe>(movie_, object_);
  ASSERT_TRUE(dialog_->Create(CFindBPM::IDD, nullptr));
  dialog_->ShowWindow(SW_SHOW);
  Pump();
  // The loop (0 .. 10 s) does not fit the six seconds shown.
  ASSERT_EQ(dialog_->VisibleStart(), 0);
  ASSERT_EQ(dialog_->VisibleEnd(), 6 * 44100);
  dialogtest::Click(*dialog_, CFindBPM::kPlay);
  ASSERT_TRUE(PlaybackIsPlaying);
  Run(5000);
  const int32_t cursor = dialog_->PlayCursor();
  ASSERT_GT(cursor, 4 * 44100);
  ASSERT_LT(cursor, 10 * 44100);
  EXPECT_EQ(dialog_->VisibleStart(), cursor - 3 * 44100);
  EXPECT_EQ(dialog_->VisibleEnd(), cursor + 3 * 44100);
  Pump();
  CWnd* wave = dialog_->GetDlgItem(CFindBPM::kWave);
  ASSERT_NE(wave, nullptr);
  EXPECT_GT(ColumnShare(wave, ClientWidth(wave) / 2, GetArrangerCursorColor()), 0.9);
  // Play again stops: the cursor goes.
  dialogtest::Click(*dialog_, CFindBPM::kPlay);
  EXPECT_FALSE(PlaybackIsPlaying);
  EXPECT_EQ(dialog_->PlayCursor(), -1);
}

// The Loop Finder as command 33427 opens it, modally, on an object whose
// tempo factor the test keeps in place of the effect chain.
class LoopFinderOpenTest : public LoopFinderDialogTest {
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
    LoopFinderDialogTest::SetUp();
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
    LoopFinderDialogTest::TearDown();
  }
  ArrangementServices savedArrangement_;
  MixerServices savedMixer_;
};

TEST_F(LoopFinderOpenTest, AStretchedObjectIsLeftAsItIsWhenTheUserDoesNotGoOn) {
  ScriptedRequesters requesters;
  requesters.QueueAnswer(RequesterBox::kIdNo);
  jxtest::ModalSteps::Arm({[](HWND window) { ::PostMessage(window, WM_COMMAND, CFindBPM::kCancel, 0); }});
  EXPECT_TRUE(OpenLoopFinder(movie_));
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_NE(requesters.Shown()[0].text.find("timestretched object"), std::string::npos);
  EXPECT_NEAR(Factor(), 0.8, 1e-6);
}

TEST_F(LoopFinderOpenTest, TheMoviesStartMarkerStartsTheLoopAndCancelGivesTheStretchBack) {
  const CursorPosition at{object_->ple_StartZeit + 2 * 44100, "S"};
  ASSERT_NE(NewCursorEntry(movie_, MARKER_START, &at, nullptr), nullptr);
  ScriptedRequesters requesters;
  requesters.QueueAnswer(RequesterBox::kIdYes);
  static double during;
  static int32_t start;
  during = 0.0;
  start = -1;
  jxtest::ModalSteps::Arm({[](HWND window) {
    during = Factor();
    if (CFindBPM* open = GetOpenFindBPMDialog()) start = open->StartMarker();
    ::PostMessage(window, WM_COMMAND, CFindBPM::kCancel, 0);
  }});
  const int32_t first = object_->ple_StartSample;
  EXPECT_TRUE(OpenLoopFinder(movie_));
  EXPECT_DOUBLE_EQ(during, 1.0);
  EXPECT_EQ(start, first + 2 * 44100);
  EXPECT_NEAR(Factor(), 0.8, 1e-6);
}

TEST_F(LoopFinderOpenTest, StretchAndResampleGiveTheObjectTheMoviesTempoAndTheNewSpeedStays) {
  static int32_t flags;
  const MixerServices fixture = MixerServiceSlot().Update([](MixerServices& mixer) {
    mixer.setTSPSResParams = [](PlayListEntry* object, double factor, double, int32_t f) {
      if (object == Stretched()) Factor() = factor, flags = f;
    };
  });
  movie_->pi_BPM = 90.0;
  const struct {
    int button;
    int32_t flags;
  } cases[] = {{CFindBPM::kStretch, 533}, {CFindBPM::kResample, 525}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    Factor() = 0.8;
    flags = 0;
    object_->ple_Flags &= ~0x800u;
    object_->ple_BPM = 0.0f;
    ScriptedRequesters requesters;
    requesters.QueueAnswer(RequesterBox::kIdYes);
    static int button;
    button = c.button;
    jxtest::ModalSteps::Arm({[](HWND window) {
      if (CFindBPM* open = GetOpenFindBPMDialog()) open->Fader().SetPos(12000, true);  // "120.0"
      ::PostMessage(window, WM_COMMAND, button, 0);
    }});
    EXPECT_TRUE(OpenLoopFinder(movie_));
    EXPECT_EQ(flags, c.flags);
    EXPECT_NEAR(Factor(), 90.0 / 120.0, 1e-6);  // not the 0.8 it had
    EXPECT_FLOAT_EQ(object_->ple_BPM, 90.0f);
    EXPECT_NE(object_->ple_Flags & 0x800u, 0u);
    EXPECT_NEAR(media_.back()->pi_BPM, 100.0, 1e-6);  // the media keeps its tempo
  }
  MixerServiceSlot().Exchange(fixture);
}

TEST_F(LoopFinderOpenTest, SetBpmGivesTheMediaTheLoopsTempoAndKeepsTheObjectAtItsOwnSpeed) {
  ScriptedRequesters requesters;
  requesters.QueueAnswer(RequesterBox::kIdYes);
  jxtest::ModalSteps::Arm({[](HWND window) {
    if (CFindBPM* open = GetOpenFindBPMDialog()) open->Fader().SetPos(12000, true);
    ::PostMessage(window, WM_COMMAND, CFindBPM::kSetBpm, 0);
  }});
  EXPECT_TRUE(OpenLoopFinder(movie_));
  EXPECT_NEAR(media_.back()->pi_BPM, 120.0, 1e-3);
  EXPECT_NEAR(GetProjectBPM(&media_.back()->pi_PiRv, 0), 120.0, 1e-3);  // the media's own tempo
  EXPECT_NEAR(Factor(), 1.0, 1e-6);
}

// The loop finder stands on the skin's dialog ground with the skin's text,
// its hints on the skin's field, as the BPM finder.
TEST_F(LoopFinderDialogTest, TheDialogShowsTheSkinsGroundTextAndFieldColours) {
  Open();
  HWND w = dialog_->GetSafeHwnd();
  const PlainDialogColours skin = SkinPlainDialogColours();
  ASSERT_NE(skin.ground, CMyBeautyDialog::kBackground) << "the shipped skin gives its own dialog colour";
  const QImage image = jxtest::PaintedDialog(w);
  jxtest::ExpectGroundBetweenTheControls(w, image, skin.ground);
  for (int label : {5001, 5002}) {  // "Tempo (BPM):", "Beats:"
    SCOPED_TRACE(label);
    EXPECT_GT(jxtest::InkOfControl(w, image, label, skin.text), 15);
    EXPECT_EQ(jxtest::InkOfControl(w, image, label, RGB(0, 0, 0)), 0);
  }
  RECT hints{};
  ::GetClientRect(::GetDlgItem(w, CFindBPM::kHints), &hints);
  const int area = hints.right * hints.bottom;
  EXPECT_GT(jxtest::InkOfControl(w, image, CFindBPM::kHints, skin.field), area / 2);
  EXPECT_GT(jxtest::InkOfControl(w, image, CFindBPM::kHints, skin.fieldText), 200);
  EXPECT_EQ(jxtest::InkOfControl(w, image, CFindBPM::kHints, RGB(255, 255, 255)), 0);
}

// The tempo fader lies in the skin's dark well with a slate thumb, not in a
// light-grey 3-D slot: none of its pixels has the light scheme's grey, white
// or shadow.
TEST_F(LoopFinderDialogTest, TheTempoFaderIsDrawnInTheSkinsDarkLook) {
  const jxtest::ProgramFolderPictures pictures;
  Open();
  HWND w = dialog_->GetSafeHwnd();
  const QImage image = jxtest::PaintedDialog(w);
  RECT r{};
  ::GetClientRect(::GetDlgItem(w, CFindBPM::kFader), &r);
  ASSERT_GT(r.right * r.bottom, 0);
  for (COLORREF light : {RGB(192, 192, 192), RGB(255, 255, 255), RGB(128, 128, 128)})
    EXPECT_EQ(jxtest::InkOfControl(w, image, CFindBPM::kFader, light), 0) << std::hex << light;
  EXPECT_GT(jxtest::InkOfControl(w, image, CFindBPM::kFader, RGB(50, 54, 66)), r.right * r.bottom / 4)
      << "the well is the skin's slate";
}

}  // namespace
}  // namespace bpmtest
