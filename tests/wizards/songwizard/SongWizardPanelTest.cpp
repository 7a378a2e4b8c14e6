// The song wizard's panel as a user works it: the style chooser opening
// below the style button once the panel shows, the style's instruments
// ticked in the list, the length field flashing until the first run and
// keeping to digits, a new song made with the button and played at once,
// the transport buttons following playback, Undo and Redo, Escape, a changed
// soundpool disc, the mouse held over the main window after a run, and its
// catalogue being the one soundpool questions go to while it is open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlayUnitOps.h"
#include "audio/playback/PlaybackCommands.h"
#include "core/system/Requesters.h"
#include "explorer/soundpool/SoundPoolEntries.h"
#include "model/records/ShellServices.h"
#include "model/records/Undo.h"
#include "platform/media/AudioDevice.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/ModalSteps.h"
#include "wizards/songwizard/SongWizStyleDlg.h"
#include "wizards/songwizard/SongWizardRun.h"
#include "wizards/support/SongPoolFixture.h"

namespace {

using namespace songpooltest;

// The main window: its Undo and Redo step the active movie, as the main
// frame's commands do, and are counted.
struct MainWindow : CWnd {
  int undos = 0, redos = 0;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND && (LOWORD(wParam) == CSongWizard::kFrameUndo || LOWORD(wParam) == CSongWizard::kFrameRedo)) {
      const bool undo = LOWORD(wParam) == CSongWizard::kFrameUndo;
      ++(undo ? undos : redos);
      if (ProjektInfo* active = shell::GetActiveProjekt()) undo ? UndoProjekt(active) : RedoProjekt(active);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};
ProjektInfo* g_activeMovie = nullptr;

class SongWizardPanelTest : public SongPoolTest {
 protected:
  SongWizardPanelTest() {
    // A second style: three instruments, the first an effects instrument.
    extra_ = {{"Rock", "FXnoise", "noise1.wav", 1, 7},
              {"Rock", "Guitar", "riff1.wav", 1, 500},
              {"Rock", "Organ", "organ1.wav", 1, 600}};
  }
  void SetUp() override {
    SongPoolTest::SetUp();
    JxUseManualClock(true);
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    JxVirtualAudio::Enable(true);
    ASSERT_TRUE(main_.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP | WS_VISIBLE, 0, 0, 1280, 984, nullptr,
                               nullptr));
    app_.m_pMainWnd = &main_;
    Song();
  }
  void TearDown() override {
    jxtest::ModalSteps::Disarm();
    CloseSongWizardPanel();
    StopPlayback(3);
    JxPumpMessages();
    CloseAllPlayUnits();
    JxVirtualAudio::Enable(false);
    JxInputKey(VK_ESCAPE, false);
    app_.m_pMainWnd = nullptr;
    main_.DestroyWindow();
    JxUseManualClock(false);
    SongPoolTest::TearDown();
  }
  // The panel opens; once it shows, its style chooser comes up below the
  // style button and the user picks `style` and OK.
  CSongWizard* Open(const char* style) {
    CSongWizard* panel = OpenSongWizardPanel(&pool_, song_, &main_);
    EXPECT_NE(nullptr, panel);
    if (!panel) return nullptr;
    hwnd_ = panel->GetSafeHwnd();
    JxPumpMessages();
    JxAdvanceClock(100);
    jxtest::ModalSteps::Arm({[this, style](HWND chooser) {
      chooser_ = chooser;
      chooserStyles_.clear();
      HWND list = ::GetDlgItem(chooser, CSongWizStyleDlg::kStyleList);
      const int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
      for (int i = 0; i < count; ++i) {
        char text[64] = {};
        ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        chooserStyles_.push_back(text);
      }
      chooserSelection_ = static_cast<int>(::SendMessage(list, LB_GETCURSEL, 0, 0));
      ::GetWindowRect(chooser, &chooserRect_);
      ::SendMessage(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(style));
      Click(chooser, IDOK);
    }});
    JxPumpMessages();
    return panel;
  }
  static void Click(HWND dialog, int id) {
    HWND button = ::GetDlgItem(dialog, id);
    ASSERT_NE(nullptr, button) << id;
    RECT r{};
    ::GetClientRect(button, &r);
    JxClickClient(button, POINT{r.right / 2, r.bottom / 2});
    JxPumpMessages();
  }
  void Click(int id) { Click(hwnd_, id); }
  // The style button: its click opens the chooser's own loop at once, where
  // the steps armed before run.
  void ChooseStyleButton() {
    ::SendMessage(hwnd_, WM_COMMAND, MAKEWPARAM(CSongWizard::kChooseStyle, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(hwnd_, CSongWizard::kChooseStyle)));
    JxPumpMessages();
  }
  // The instruments listed, "-" before an unticked one.
  std::string Listed() {
    std::string out;
    CListCtrl& list = CurrentSongWizardPanel()->InstrumentList();
    for (int i = 0; i < list.GetItemCount(); ++i) {
      if (!out.empty()) out += ",";
      if (!list.GetCheck(i)) out += "-";
      out += std::string(list.GetItemText(i, 0));
    }
    return out;
  }
  // A click on the row's check box.
  void Tick(int row) {
    CListCtrl& list = CurrentSongWizardPanel()->InstrumentList();
    RECT r{};
    list.GetItemRect(row, &r, LVIR_BOUNDS);
    JxClickClient(list.GetSafeHwnd(), POINT{r.left + (r.bottom - r.top) / 2, (r.top + r.bottom) / 2});
    JxPumpMessages();
  }
  void TypeLength(const std::string& text) {
    HWND edit = ::GetDlgItem(hwnd_, CSongWizard::kLength);
    ::SetWindowText(edit, "");
    ::SetFocus(edit);
    JxTypeText(text);
    JxPumpMessages();
  }
  std::string Text(int id) {
    char text[64] = {};
    ::GetDlgItemText(hwnd_, id, text, sizeof text);
    return text;
  }
  bool Checked(int id) { return ::IsDlgButtonChecked(hwnd_, id) == BST_CHECKED; }
  int GeneratedObjects() {
    int count = 0;
    for (MinNode* t = GetHead(&song_->pi_SampleInfoList); t; t = GetSucc(t))
      for (PlayListEntry* o : TrackObjects(reinterpret_cast<SampleInfo*>(t))) count += (o->ple_Flags2 & PLE2_SONG_WIZARD) != 0;
    return count;
  }

  CWinApp app_{"songwizardpanel"};
  MainWindow main_;
  HWND hwnd_ = nullptr;
  HWND chooser_ = nullptr;
  std::vector<std::string> chooserStyles_;
  int chooserSelection_ = -1;
  RECT chooserRect_{};
};

TEST_F(SongWizardPanelTest, ItOpensOnTheStyleChooserBelowItsStyleButtonAndListsTheChosenStylesInstruments) {
  ASSERT_NE(nullptr, Open("Rock"));
  ASSERT_NE(nullptr, chooser_) << "the chooser opened once the panel showed";
  EXPECT_EQ((std::vector<std::string>{"Pop", "Rock"}), chooserStyles_);
  EXPECT_EQ(0, chooserSelection_) << "the current style selected";
  RECT button{};
  ::GetWindowRect(::GetDlgItem(hwnd_, CSongWizard::kChooseStyle), &button);
  EXPECT_EQ(button.left, chooserRect_.left);
  EXPECT_EQ(button.bottom, chooserRect_.top);
  EXPECT_FALSE(::IsWindow(chooser_)) << "OK closed it";
  // Rock has no stored choice: its first plain instruments, as many as the
  // song has instrument tracks (two).
  EXPECT_EQ("Rock", Text(CSongWizard::kStyleName));
  EXPECT_EQ("-FXnoise,Guitar,Organ", Listed());

  // The style button opens it again; Pop (drums first in the soundpool)
  // without a stored choice: its first two plain instruments.
  jxtest::ModalSteps::Arm({[](HWND chooser) {
    ::SendDlgItemMessage(chooser, CSongWizStyleDlg::kStyleList, LB_SETCURSEL, 0, 0);
    Click(chooser, IDOK);
  }});
  ChooseStyleButton();
  EXPECT_EQ("Pop", Text(CSongWizard::kStyleName));
  EXPECT_EQ("Drums,Bass,-FXhits,-Keys", Listed());
  // Cancel in the chooser keeps the style.
  jxtest::ModalSteps::Arm({[](HWND chooser) {
    ::SendDlgItemMessage(chooser, CSongWizStyleDlg::kStyleList, LB_SETCURSEL, 1, 0);
    Click(chooser, IDCANCEL);
  }});
  ChooseStyleButton();
  EXPECT_EQ("Pop", Text(CSongWizard::kStyleName));
}

TEST_F(SongWizardPanelTest, TheLengthFieldFlashesUntilTheFirstRunAndTakesOnlyDigits) {
  ASSERT_NE(nullptr, Open("Pop"));
  struct Case {
    const char* typed;
    const char* shown;
  } cases[] = {{"3a0", "30"}, {"0012", "12"}, {"12-", "12"}, {"1234567890", "234567890"}};
  for (const Case& c : cases) {
    TypeLength(c.typed);
    EXPECT_EQ(c.shown, Text(CSongWizard::kLength)) << c.typed;
  }
  // The caret stays behind the last digit typed.
  TypeLength("4x5");
  DWORD start = 0, end = 0;
  HWND edit = ::GetDlgItem(hwnd_, CSongWizard::kLength);
  ::SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(2u, start);
  EXPECT_EQ(2u, end);

  TypeLength("30");
  auto selection = [&] {
    ::SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return end - start;
  };
  std::vector<DWORD> seen;
  for (int i = 0; i < 4; ++i) {
    JxAdvanceClock(500);
    JxPumpMessages();
    seen.push_back(selection());
  }
  EXPECT_EQ((std::vector<DWORD>{2, 0, 2, 0}), seen) << "the whole number selected every other half second";
  Click(kSongWizardNew);
  ASSERT_TRUE(CurrentSongWizardPanel()->SongExists());
  seen.clear();
  for (int i = 0; i < 2; ++i) {
    JxAdvanceClock(500);
    JxPumpMessages();
    seen.push_back(selection());
  }
  EXPECT_EQ(seen[0], seen[1]) << "no flashing after the first run";
}

TEST_F(SongWizardPanelTest, NewSongPlaysAtOnceTheTransportButtonsFollowAndUndoRedoStepThroughTheRuns) {
  CSongWizard* panel = Open("Pop");
  ASSERT_NE(nullptr, panel);
  EXPECT_FALSE(Checked(CSongWizard::kStartPreview));
  EXPECT_TRUE(Checked(CSongWizard::kStopPreview));
  TypeLength("30");
  Click(kSongWizardNew);
  EXPECT_GT(GeneratedObjects(), 0);
  EXPECT_TRUE(panel->PreviewPlaying()) << "the song plays after the run";
  EXPECT_TRUE(PlaybackIsPlaying);
  EXPECT_TRUE(Checked(CSongWizard::kStartPreview));
  EXPECT_FALSE(Checked(CSongWizard::kStopPreview));
  for (int i = 0; i < 60; ++i) {
    if (::IsWindowEnabled(::GetDlgItem(hwnd_, kSongWizardNew))) break;
    JxPumpMessages();
  }
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(hwnd_, kSongWizardNew))) << "the controls are back after the run";

  // Play does nothing while the song plays; Stop stops it.
  Click(CSongWizard::kStartPreview);
  EXPECT_TRUE(PlaybackIsPlaying);
  Click(CSongWizard::kStopPreview);
  EXPECT_FALSE(PlaybackIsPlaying);
  EXPECT_FALSE(panel->PreviewPlaying());
  EXPECT_FALSE(Checked(CSongWizard::kStartPreview));
  EXPECT_TRUE(Checked(CSongWizard::kStopPreview));
  Click(CSongWizard::kStartPreview);
  EXPECT_TRUE(PlaybackIsPlaying);
  EXPECT_TRUE(Checked(CSongWizard::kStartPreview));
  // Playback stopped elsewhere reaches the buttons, and Play starts it again.
  StopPlayback(3);
  JxPumpMessages();
  EXPECT_FALSE(Checked(CSongWizard::kStartPreview));
  EXPECT_TRUE(Checked(CSongWizard::kStopPreview));
  EXPECT_FALSE(panel->PreviewPlaying());
  Click(CSongWizard::kStartPreview);
  EXPECT_TRUE(PlaybackIsPlaying);

  // Undo takes the song back to before the run, Redo brings it again and
  // the song plays on.
  const int made = GeneratedObjects();
  Click(CSongWizard::kUndo);
  EXPECT_EQ(0, GeneratedObjects());
  EXPECT_FALSE(panel->PreviewPlaying()) << "nothing to play";
  Click(CSongWizard::kRedo);
  EXPECT_EQ(made, GeneratedObjects());
  // Closing the panel stops its preview and empties the slot.
  Click(CSongWizard::kStartPreview);
  Click(IDCANCEL);
  EXPECT_EQ(nullptr, CurrentSongWizardPanel());
  EXPECT_FALSE(PlaybackIsPlaying);
  ShowSongWizardPlaying();  // without a panel nothing happens
}

// When the song is the active movie, the panel's Undo and Redo are the main
// frame's; another movie being active, the panel steps the song itself.
TEST_F(SongWizardPanelTest, UndoAndRedoAreTheMainFramesWhileTheSongIsTheActiveMovie) {
  const ShellServices kept = ShellServiceSlot().Update(
      [](ShellServices& s) { s.getActiveProjekt = [] { return g_activeMovie; }; });
  g_activeMovie = song_;
  ASSERT_NE(nullptr, Open("Pop"));
  TypeLength("30");
  Click(kSongWizardNew);
  const int made = GeneratedObjects();
  ASSERT_GT(made, 0);
  Click(CSongWizard::kUndo);
  EXPECT_EQ(1, main_.undos);
  EXPECT_EQ(0, GeneratedObjects());
  Click(CSongWizard::kRedo);
  EXPECT_EQ(1, main_.redos);
  EXPECT_EQ(made, GeneratedObjects());
  g_activeMovie = nullptr;
  Click(CSongWizard::kUndo);
  EXPECT_EQ(1, main_.undos) << "the frame would step another movie";
  EXPECT_EQ(0, GeneratedObjects());
  Click(CSongWizard::kRedo);
  EXPECT_EQ(1, main_.redos);
  EXPECT_EQ(made, GeneratedObjects());
  ShellServiceSlot().Exchange(kept);
}

TEST_F(SongWizardPanelTest, TheTicksAreTheRunsChoiceAndEscapeCancelsARun) {
  ASSERT_NE(nullptr, Open("Pop"));
  TypeLength("30");
  // Both ticks taken off: the run is refused with its message.
  Tick(0);
  Tick(1);
  EXPECT_EQ("-Drums,-Bass,-FXhits,-Keys", Listed());
  ScriptedRequesters requesters;
  Click(kSongWizardNew);
  ASSERT_EQ(1u, requesters.Shown().size());
  EXPECT_NE(std::string::npos, requesters.Shown()[0].text.find("There are no instruments selected."));
  EXPECT_EQ(0, GeneratedObjects());
  // Only the drums: the song has drums alone.
  Tick(0);
  Click(kSongWizardNew);
  EXPECT_GT(TrackObjects(CurrentSongWizardPanel()->InstrumentTrack(index_["Drums"])).size(), 0u);
  EXPECT_EQ(0u, TrackObjects(CurrentSongWizardPanel()->InstrumentTrack(index_["Bass"])).size());
  StopPlayback(3);
  JxPumpMessages();
  // Escape held while a run fills the song: the run stops and is undone.
  const int before = GeneratedObjects();
  JxInputKey(VK_ESCAPE, true);
  Click(kSongWizardAppend);
  JxInputKey(VK_ESCAPE, false);
  EXPECT_EQ(before, GeneratedObjects());
  EXPECT_FALSE(CurrentSongWizardPanel()->PreviewPlaying()) << "a cancelled run plays nothing";
}

TEST_F(SongWizardPanelTest, AChangedSoundpoolDiscIsToldAndNothingIsMade) {
  ASSERT_NE(nullptr, Open("Pop"));
  TypeLength("30");
  const std::filesystem::path moved = root_.string() + "-away";
  std::filesystem::rename(root_, moved);
  ScriptedRequesters requesters;
  Click(kSongWizardNew);
  ASSERT_EQ(1u, requesters.Shown().size());
  EXPECT_EQ("Notice: CD-ROM was changed!", requesters.Shown()[0].text);
  EXPECT_EQ(0, GeneratedObjects());
  std::filesystem::rename(moved, root_);
}

TEST_F(SongWizardPanelTest, AfterARunThePanelHoldsTheMouseOverTheMainWindow) {
  CSongWizard* panel = Open("Pop");
  ASSERT_NE(nullptr, panel);
  RECT own{};
  ::GetWindowRect(hwnd_, &own);
  // Before the first run the mouse is free.
  JxMoveMouse(POINT{own.right + 100, own.bottom + 100});
  JxAdvanceClock(200);
  JxPumpMessages();
  EXPECT_NE(hwnd_, ::GetCapture());
  TypeLength("30");
  Click(kSongWizardNew);
  StopPlayback(3);
  JxPumpMessages();
  // Over the main window, outside the panel: held at the next look.
  JxMoveMouse(POINT{own.right + 100, own.bottom + 100});
  JxAdvanceClock(200);
  JxPumpMessages();
  EXPECT_EQ(hwnd_, ::GetCapture());
  // Back over the panel: let go.
  JxMoveMouse(POINT{(own.left + own.right) / 2, own.top + 5});
  JxAdvanceClock(200);
  JxPumpMessages();
  EXPECT_NE(hwnd_, ::GetCapture());
  // A press while held stops the watch until the release.
  JxMoveMouse(POINT{own.right + 100, own.bottom + 100});
  JxAdvanceClock(200);
  JxPumpMessages();
  ASSERT_EQ(hwnd_, ::GetCapture());
  const POINT outside{own.right + 100, own.bottom + 100};
  JxInputMouseButton(outside, VK_LBUTTON, true);
  JxPumpMessages();
  JxMoveMouse(POINT{(own.left + own.right) / 2, own.top + 5});
  JxAdvanceClock(200);
  JxPumpMessages();
  EXPECT_EQ(hwnd_, ::GetCapture()) << "no look while the button is down";
  JxInputMouseButton(POINT{(own.left + own.right) / 2, own.top + 5}, VK_LBUTTON, false);
  JxPumpMessages();
  JxAdvanceClock(200);
  JxPumpMessages();
  EXPECT_NE(hwnd_, ::GetCapture());
}

}  // namespace

TEST_F(SongWizardPanelTest, WhileOpenItsCatalogueIsTheOneSoundpoolQuestionsGoTo) {
  CSoundPoolInfoInterface* before = GetActiveSoundPoolInfo();
  ASSERT_NE(static_cast<CSoundPoolInfoInterface*>(&pool_), before);
  ASSERT_NE(nullptr, Open("Pop"));
  EXPECT_EQ(static_cast<CSoundPoolInfoInterface*>(&pool_), SongWizardSoundPoolInfo());
  EXPECT_EQ(static_cast<CSoundPoolInfoInterface*>(&pool_), GetActiveSoundPoolInfo());
  // Closed by the user, the panel takes its catalogue with it.
  ::SendMessage(hwnd_, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  JxPumpMessages();
  EXPECT_EQ(nullptr, CurrentSongWizardPanel());
  EXPECT_EQ(nullptr, SongWizardSoundPoolInfo());
  EXPECT_EQ(before, GetActiveSoundPoolInfo());
  // Reopened and closed from the program's side, the same.
  ASSERT_NE(nullptr, Open("Rock"));
  EXPECT_EQ(static_cast<CSoundPoolInfoInterface*>(&pool_), GetActiveSoundPoolInfo());
  CloseSongWizardPanel();
  EXPECT_EQ(before, GetActiveSoundPoolInfo());
}
