// The ad recognition dialog as a person uses it, headless with the shipped
// skin: a search over a letterboxed recording finds its ad, OK cuts it out;
// Cancel after a search and a removal puts back every media's marker pairs
// and writes them down; the black value field holds to 0..255; a recorded
// analysis switches the black bar controls off; Escape does nothing; and
// the effects area's commands open it and delete an ad break; its choices
// show round radio buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/document/commands/FeatureForwards.h"
#include "app/services/AnalysisServices.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "formats/support/FfmpegTool.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ShellServices.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/Input.h"
#include "platform/ui/ToolTips.h"
#include "platform/win/Folders.h"
#include "platform/win/StringTable.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "project/avd/VideoDescription.h"
#include "support/Deadline.h"
#include "support/SkinnedControlPixels.h"
#include "support/TestSupport.h"
#include "videofx/cutcommercial/CommercialFixture.h"
#include "videofx/cutcommercial/CutCommercialDlg.h"

namespace {

using namespace commercialtest;
using Pairs_t = std::vector<std::pair<int32_t, int32_t>>;
using D = CCutCommercialDlg;

// The empty PostNcDestroy leaves the C++ object alone when its window is destroyed, so a probe can
// live on the test's stack and still be used after OK or Cancel.
class AdProbe : public CCutCommercialDlg {
 public:
  using CCutCommercialDlg::CCutCommercialDlg;
  // Creates the dialog modeless, so control returns to the test, which then drives it with input
  // of its own. Messages are pumped once so that work queued by creating and showing is done
  // before the first check.
  bool Open() {
    if (!Create(IDD, nullptr)) return false;
    ShowWindow(SW_SHOW);
    JxPumpMessages();
    return true;
  }
  void PostNcDestroy() override {}
};

// Gives the tests a dialog with known settings on a known screen, and answers its message boxes.
// Tests set answer_ before a click that may ask something and read the texts from shown_
// afterwards.
class AdDialog : public CommercialTest {
 protected:
  void SetUp() override {
    CommercialTest::SetUp();
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    // One screen at the origin, so the screen coordinates used for clicks and pointer moves mean
    // the same in each run.
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    saved_ = ProgramSettings;
    // These presets are what the dialog shows on opening: 2 ticks "cut and delete", range 0
    // "search all", stripes 1 the black bar box, and 35 stands in the value field. They must be
    // set before a dialog is opened.
    ProgramSettings.CommercialCut = 2;
    ProgramSettings.CommercialSearchRange = 0;
    ProgramSettings.CommercialBlackStripes = 1;
    ProgramSettings.CommercialThreshold = 35.0f;
    // Message boxes go to this function instead of waiting for a person: the text is recorded and
    // answer_ is returned at once.
    savedPresenter_ = SetRequesterPresenter([this](const RequesterRequest& r) {
      shown_.push_back(r.text);
      return answer_;
    });
  }
  void TearDown() override {
    // The presenter captured this fixture, so it has to be taken out before the fixture is gone.
    SetRequesterPresenter(savedPresenter_);
    ProgramSettings = saved_;
    JxDestroyThreadWindows();
    // Drops the temporary CWnd wrappers MFC keeps for plain window handles; the windows they refer
    // to have just been destroyed.
    CWnd::DeleteTempMap();
    CommercialTest::TearDown();
  }
  // Clicks the middle of the control's screen rectangle, so the input takes the way of a real
  // click. A failed ASSERT leaves just this helper, not the calling test. Whether the control is
  // enabled is not checked.
  static void Click(CWnd* dialog, int id) {
    HWND control = ::GetDlgItem(dialog->GetSafeHwnd(), id);
    ASSERT_NE(nullptr, control) << id;
    ASSERT_TRUE(::IsWindowVisible(control)) << id;
    RECT r{};
    ::GetWindowRect(control, &r);
    // The rectangle is in screen coordinates, as the click is. Pumping afterwards lets the
    // dialog's handler finish, including a whole search, so callers can check results straight
    // away.
    JxClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    JxPumpMessages();
  }
  // Replaces the field's whole content: everything is selected first, so the first key typed
  // overwrites the old text.
  static void TypeInto(CWnd* dialog, int id, const std::string& text) {
    HWND edit = ::GetDlgItem(dialog->GetSafeHwnd(), id);
    ASSERT_NE(nullptr, edit) << id;
    ::SetFocus(edit);
    ::SendMessage(edit, EM_SETSEL, 0, -1);
    // Typing an empty string would press no key and leave the old value standing; Delete removes
    // the selection instead.
    if (text.empty())
      JxPressKey(VK_DELETE);
    else
      JxTypeText(text);
    JxPumpMessages();
  }
  // The buffer starts zeroed, so a control without text gives an empty string; a text longer than
  // 255 characters is cut.
  static std::string TextOf(CWnd* dialog, int id) {
    char text[256] = {};
    ::GetWindowText(::GetDlgItem(dialog->GetSafeHwnd(), id), text, sizeof text);
    return text;
  }
  static bool Checked(CWnd* dialog, int id) {
    return ::SendMessage(::GetDlgItem(dialog->GetSafeHwnd(), id), BM_GETCHECK, 0, 0) == BST_CHECKED;
  }
  static bool Enabled(CWnd* dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog->GetSafeHwnd(), id)); }
  // The program's strings and a tip for the black bar check box, in a folder
  // the string table reads from now on (the test removes it).
  static std::filesystem::path UseTipStrings() {
    namespace fs = std::filesystem;
    // Below the test's own home: tests run side by side in other processes.
    const fs::path strings = jxtest::ScratchDir("ad-tips-strings");
    for (const fs::directory_entry& e : fs::directory_iterator(JxProgramDir() + "/strings"))
      if (e.path().extension() == ".txt") fs::copy_file(e.path(), strings / e.path().filename());
    {
      // The inner block closes the stream, so the line is on disk before the string table is
      // pointed at the folder.
      std::ofstream tips(strings / "zz-tips.txt");
      // Id, tab, text: the tip is found by the control's own id.
      tips << "2171\tAds are framed by black bars\n";
    }
    JxSetStringTableFolder(strings.string());
    return strings;
  }

  ProgramSettingsRecord saved_;
  RequesterPresenter savedPresenter_;
  // Texts of the message boxes in the order shown; tests check its size to prove that no further
  // box appeared.
  std::vector<std::string> shown_;
  // The button the next message box reports: 1 is OK, 2 is Cancel.
  int answer_ = 1;
};

TEST_F(AdDialog, ASearchFindsTheAdOfALetterboxedRecordingAndOkCutsItOut) {
  // The film is 54 rows high and padded to 72, leaving 9 black rows above and 9 below. The ad
  // fills all 72 rows, so the missing bars tell it apart.
  const std::string film = "testsrc2=size=96x54:rate=25,pad=96:72:0:9:black";
  const std::string ad = "smptebars=size=96x72:rate=25";
  // At 25 frames per second the parts last 750 / 25 = 30 s, 500 / 25 = 20 s and 1750 / 25 = 70 s,
  // 120 s together, with the ad at 30 to 50 s. Each part restarts its timestamps at zero and has
  // the same size and pixel format, as concat needs.
  std::string graph = film + ",trim=end_frame=750,setpts=PTS-STARTPTS,format=yuv420p[a];" + ad +
                      ",trim=end_frame=500,setpts=PTS-STARTPTS,format=yuv420p[b];" + film +
                      ",trim=end_frame=1750,setpts=PTS-STARTPTS,format=yuv420p[c];[a][b][c]concat=n=3:v=1:a=0[out]";
  ProjektInfo* media = OpenRecording(readerfix::FfmpegFixture(
      "letterboxed.avi", {"-filter_complex", graph, "-map", "[out]", "-c:v", "mpeg4", "-q:v", "3", "-g", "25", "-f", "avi"}));
  ASSERT_NE(media, nullptr) << "ffmpeg and the media reader are needed";
  PlayListEntry* object = Show(media, 0, 0, Sec(120));
  object->ple_Flags |= PLE_SELECTED;

  AdProbe dialog(movie_);
  ASSERT_TRUE(dialog.Open());
  EXPECT_TRUE(Checked(&dialog, D::kSearchAllId));
  EXPECT_TRUE(Checked(&dialog, D::kBlackBarsId));
  EXPECT_TRUE(Checked(&dialog, D::kCutDeleteId));
  EXPECT_EQ(TextOf(&dialog, D::kBlackValueId), "35");
  EXPECT_FALSE(Enabled(&dialog, D::kAnalysisId)) << "no recorded analysis";
  EXPECT_FALSE(Checked(&dialog, D::kAnalysisId));
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog.GetSafeHwnd(), D::kFrameAnalysisId)));

  Click(&dialog, D::kSearchId);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0], "1 ad breaks were found and marked.");
  // In source samples: the ad begins at frame 750 (30 s) and ends at frame 750 + 500 = 1250 (50
  // s).
  EXPECT_EQ(Pairs(media), (Pairs_t{{Sec(30), Sec(50)}}));
  EXPECT_EQ(TextOf(&dialog, D::kSearchId), "Perform ad recognition");
  EXPECT_TRUE(Enabled(&dialog, IDOK)) << "the controls come back after the search";

  // OK hides the window but does not destroy it, which is why the test can ask for its visibility
  // and has to call DestroyWindow itself.
  Click(&dialog, IDOK);
  EXPECT_FALSE(::IsWindowVisible(dialog.GetSafeHwnd()));
  // The ad's 20 s are gone and the rest has moved up: the second object starts at 30 s, reads the
  // source from 50 s, and ends at 120 - 20 = 100 s.
  EXPECT_EQ(Pictures(), (std::vector<std::vector<int32_t>>{{0, Sec(30), 0}, {Sec(30), Sec(100), Sec(50)}}));
  EXPECT_EQ(ProgramSettings.CommercialCut, 2);
  // The markers are written down beside the recording.
  VideoDescription d;
  ASSERT_TRUE(ReadVideoDescriptionFile(GetProjektDescriptionPath(media).c_str(), &d));
  // One pair makes two markers, the start and the end.
  EXPECT_EQ(d.Markers.size(), 2u);
  dialog.DestroyWindow();
}

TEST_F(AdDialog, CancelPutsBackEveryMediasMarkerPairsAndWritesThemDown) {
  ProjektInfo* first = ScriptedRecording("first.avi", 120);
  ProjektInfo* second = ScriptedRecording("second.avi", 120);
  // The first object is selected and the second is not, so the test also covers a medium that the
  // selection does not reach.
  Place(first, 0, 0, Sec(120))->ple_Flags |= PLE_SELECTED;
  Place(second, Sec(120), 0, Sec(120));
  for (ProjektInfo* m : {first, second}) {
    AddCommercialMarker(m, Sec(30), true, -1);
    AddCommercialMarker(m, Sec(60), false, -1);
  }
  AddCommercialMarker(second, Sec(80), true, -1);
  AddCommercialMarker(second, Sec(90), false, -1);
  // Taken before the dialog opens: one pair for the first medium, two for the second, so a mix-up
  // between the media would show.
  const Pairs_t firstPairs = Pairs(first), secondPairs = Pairs(second);

  AdProbe dialog(movie_);
  ASSERT_TRUE(dialog.Open());
  // With the range at "search all", the removal also clears the unselected object's medium.
  Click(&dialog, D::kRemoveMarkersId);
  EXPECT_TRUE(Pairs(first).empty());
  EXPECT_TRUE(Pairs(second).empty());
  // Nothing is left to remove now, so this click brings up a message instead.
  Click(&dialog, D::kRemoveMarkersId);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0], "No commercial markers in the selected object!");
  // A start without an end, which Pairs reports as (5 s, -1). Cancel has to take it away as well
  // as bring the removed pair back, or the comparison below fails.
  AddCommercialMarker(first, Sec(5), true, -1);  // a change of another kind

  Click(&dialog, IDCANCEL);
  EXPECT_FALSE(::IsWindowVisible(dialog.GetSafeHwnd()));
  EXPECT_EQ(Pairs(first), firstPairs);
  EXPECT_EQ(Pairs(second), secondPairs);
  for (ProjektInfo* m : {first, second}) {
    VideoDescription d;
    ASSERT_TRUE(ReadVideoDescriptionFile(GetProjektDescriptionPath(m).c_str(), &d));
    // Two markers for each pair: 2 in the first description and 4 in the second.
    EXPECT_EQ(d.Markers.size(), 2 * Pairs(m).size());
  }
  EXPECT_EQ(ObjectsOnTrack(0).size(), 2u) << "Cancel cuts nothing";
  dialog.DestroyWindow();
}

TEST_F(AdDialog, TheBlackValueStaysWithinItsRangeAsItIsTyped) {
  ProjektInfo* media = ScriptedRecording("rec.avi", 60);
  Place(media, 0, 0, Sec(60))->ple_Flags |= PLE_SELECTED;
  AdProbe dialog(movie_);
  ASSERT_TRUE(dialog.Open());
  // Typed one after another into the same field, each replacing the last: too large is held to
  // 255, empty and negative become 0, and a fraction within the range is kept.
  struct Case {
    const char* typed;
    const char* shown;
  } cases[] = {{"300", "255"}, {"", "0"}, {"12.5", "12.5"}, {"-4", "0"}};
  for (const Case& c : cases) {
    TypeInto(&dialog, D::kBlackValueId, c.typed);
    EXPECT_EQ(TextOf(&dialog, D::kBlackValueId), c.shown) << c.typed;
  }
  TypeInto(&dialog, D::kBlackValueId, "42");
  EXPECT_EQ(TextOf(&dialog, D::kBlackValueId), "42");
  Click(&dialog, D::kSelectOnlyId);
  Click(&dialog, IDOK);
  // The values differ from the presets 35 and 2, so the checks can pass only if OK wrote the field
  // and the choice back to the settings.
  EXPECT_EQ(ProgramSettings.CommercialThreshold, 42.0f);
  EXPECT_EQ(ProgramSettings.CommercialCut, 0);
  dialog.DestroyWindow();
}

// Where to search and what to do with the ads are each one choice: the skin
// draws both groups as radio buttons, a round hole each, not as check boxes.
TEST_F(AdDialog, TheSearchRangeAndTheActionShowRoundRadioButtons) {
  ProjektInfo* media = ScriptedRecording("rec.avi", 60);
  Place(media, 0, 0, Sec(60))->ple_Flags |= PLE_SELECTED;
  AdProbe dialog(movie_);
  ASSERT_TRUE(dialog.Open());
  // Moves the action away from the preset one, so the buttons are examined after a choice has
  // changed.
  Click(&dialog, D::kCutId);
  std::vector<int> round = jxtest::ExpectEachSkinnedRadioButtonIsRound(dialog.GetSafeHwnd(),
                                                                       jxtest::RepaintedWindow(dialog.GetSafeHwnd()));
  std::sort(round.begin(), round.end());
  // Listed in ascending id order, because the found ids were sorted: two buttons for the range and
  // three for the action.
  EXPECT_EQ((std::vector<int>{D::kSearchMarkersId, D::kCutId, D::kCutDeleteId, D::kSearchAllId, D::kSelectOnlyId}),
            round);
  dialog.DestroyWindow();
}

TEST_F(AdDialog, AControlsTipIsTheStringWithItsIdAndAnEmptyOneGivesNone) {
  namespace fs = std::filesystem;
  // Before the dialog opens, so that its tips are looked up in the folder with the added string.
  const fs::path strings = UseTipStrings();
  Place(ScriptedRecording("rec.avi", 60), 0, 0, Sec(60))->ple_Flags |= PLE_SELECTED;
  AdProbe dialog(movie_);
  ASSERT_TRUE(dialog.Open());
  // Gives the text of the platform's tip window, or an empty string while there is none or it is
  // hidden.
  auto tipText = [] {
    char text[256] = {};
    HWND tip = FindWindow(JX_TIP_CLASS, nullptr);
    if (tip && IsWindowVisible(tip)) GetWindowText(tip, text, sizeof text);
    return std::string(text);
  };
  HWND bars = ::GetDlgItem(dialog.GetSafeHwnd(), D::kBlackBarsId);
  RECT r{};
  ::GetWindowRect(bars, &r);
  // The pointer first goes to the screen's corner, so the move onto the check box counts as
  // entering it.
  JxInputMouseMove(POINT{2, 2});
  JxPumpMessages();
  JxInputMouseMove(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  // A tip appears after a delay, so the test keeps pumping messages until the text is there or the
  // time is up.
  EXPECT_TRUE(jxtest::WaitFor(
      "the check box's tip", [&] { return tipText() == "Ads are framed by black bars"; },
      [&] { return "tip: " + tipText(); }, [] { JxPumpMessages(); }));

  // A control without a string asks and gets nothing.
  NMTTDISPINFOA info{};
  HWND search = ::GetDlgItem(dialog.GetSafeHwnd(), D::kSearchAllId);
  // The request a tip control sends for its text, built by hand. With TTF_IDISHWND idFrom holds
  // the window handle, so the dialog has to work out the control's id from it.
  info.hdr = NMHDR{search, reinterpret_cast<UINT_PTR>(search), TTN_NEEDTEXTA};
  info.uFlags = TTF_IDISHWND;
  ::SendMessage(dialog.GetSafeHwnd(), WM_NOTIFY, D::kSearchAllId, reinterpret_cast<LPARAM>(&info));
  // An answer may come through the pointer or the built-in buffer; both started at zero and both
  // must still be empty.
  EXPECT_EQ(info.lpszText, nullptr);
  EXPECT_EQ(info.szText[0], '\0');
  dialog.DestroyWindow();
  // The string table is pointed elsewhere before its folder is deleted.
  JxSetStringTableFolder("");
  fs::remove_all(strings);
}

// The main window's own tip display, as the shell provides it.
CJX_ToolTip* g_mainDisplay = nullptr;

TEST_F(AdDialog, WithTheMainWindowsTipDisplayATipShowsThereBelowItsControlAndGoesWhenThePointerLeaves) {
  namespace fs = std::filesystem;
  const fs::path strings = UseTipStrings();
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP | WS_VISIBLE, 1000, 900, 200, 100, nullptr,
                             nullptr));
  auto display = std::make_unique<CJXPirv_ToolTip>();
  ASSERT_TRUE(display->Create(&frame, CS_VREDRAW | CS_HREDRAW | CS_BYTEALIGNCLIENT, "TT_DEFAULT_STYLE"));
  // The lambda handed to the services captures nothing, so it reaches the display through this
  // global.
  g_mainDisplay = display.get();
  ProductToolTipServices services = GetProductToolTipServices();
  services.mainWindowToolTip = [] { return g_mainDisplay; };
  // Returns the services in force until now, which are put back at the end of the test.
  const ProductToolTipServices before = SetProductToolTipServices(services);

  Place(ScriptedRecording("rec.avi", 60), 0, 0, Sec(60))->ple_Flags |= PLE_SELECTED;
  AdProbe dialog(movie_);
  ASSERT_TRUE(dialog.Open());
  HWND bars = ::GetDlgItem(dialog.GetSafeHwnd(), D::kBlackBarsId);
  RECT control{};
  ::GetWindowRect(bars, &control);
  const HWND shown = display->GetSafeHwnd();
  auto displayText = [shown] {
    char text[256] = {};
    if (::IsWindowVisible(shown)) ::GetWindowText(shown, text, sizeof text);
    return std::string(text);
  };
  JxInputMouseMove(POINT{2, 2});
  JxPumpMessages();
  JxInputMouseMove(POINT{(control.left + control.right) / 2, (control.top + control.bottom) / 2});
  EXPECT_TRUE(jxtest::WaitFor(
      "the check box's tip in the main window's display",
      [&] { return displayText() == "Ads are framed by black bars"; }, [&] { return "shows: " + displayText(); },
      [] { JxPumpMessages(); }));
  RECT at{};
  ::GetWindowRect(shown, &at);
  // Screen coordinates with y growing downwards, so the tip's top must not lie above the control's
  // bottom edge; sideways, 8 pixels of difference are allowed.
  EXPECT_GE(at.top, control.bottom) << "below the control";
  EXPECT_NEAR(at.left, control.left, 8);
  HWND platformTip = FindWindow(JX_TIP_CLASS, nullptr);
  EXPECT_FALSE(platformTip && ::IsWindowVisible(platformTip)) << "the request was answered with nothing to show";

  // The pointer leaves the control: the tip goes.
  JxInputMouseMove(POINT{2, 2});
  EXPECT_TRUE(jxtest::WaitFor(
      "the tip to go", [&] { return !::IsWindowVisible(shown); }, [&] { return "shows: " + displayText(); },
      [] { JxPumpMessages(); }));

  // The order matters: the dialog that uses the display goes first, then the services that hand it
  // out, then the display, and last the frame it was created on.
  dialog.DestroyWindow();
  SetProductToolTipServices(before);
  g_mainDisplay = nullptr;
  display.reset();
  frame.DestroyWindow();
  JxSetStringTableFolder("");
  fs::remove_all(strings);
}

TEST_F(AdDialog, ARecordedAnalysisSwitchesTheBlackBarControlsOff) {
  ProjektInfo* media = ScriptedRecording("rec.avi", 60);
  Place(media, 0, 0, Sec(60))->ple_Flags |= PLE_SELECTED;
  FrameAnalysisInfo* info = Analysis(media);
  info->Events = {{FRAMESTATE_BORDERS, 0}, {FRAMESTATE_NORMAL, 100}};
  // Finding and threshold differ from the presets (bars on, 35), so the checks below show that the
  // recording's own values win over the settings.
  info->HasBlackBars = 0;
  info->Threshold = 5.0f;
  AdProbe dialog(movie_);
  ASSERT_TRUE(dialog.Open());
  EXPECT_TRUE(Enabled(&dialog, D::kAnalysisId));
  EXPECT_TRUE(Checked(&dialog, D::kAnalysisId));
  EXPECT_FALSE(Checked(&dialog, D::kBlackBarsId)) << "the recording's own finding";
  EXPECT_EQ(TextOf(&dialog, D::kBlackValueId), "5");
  for (int id : {D::kBlackBarsId, D::kBlackValueId, D::kGetBlackValueId, D::kBlackValueLabelId})
    EXPECT_FALSE(Enabled(&dialog, id)) << id;
  // Unticking the recorded analysis gives the four controls back, since a new search would use
  // their values.
  Click(&dialog, D::kAnalysisId);
  for (int id : {D::kBlackBarsId, D::kBlackValueId, D::kGetBlackValueId, D::kBlackValueLabelId})
    EXPECT_TRUE(Enabled(&dialog, id)) << id;
  // Escape closes nothing.
  ::SetFocus(::GetDlgItem(dialog.GetSafeHwnd(), IDOK));
  JxPressKey(VK_ESCAPE);
  JxPumpMessages();
  EXPECT_TRUE(::IsWindowVisible(dialog.GetSafeHwnd()));
  dialog.DestroyWindow();
}

TEST_F(AdDialog, GettingTheBlackValueClosesTheDialogAndTheNextOpeningPutsTheStartMarkerBack) {
  ProjektInfo* media = ScriptedRecording("rec.avi", 60);
  Place(media, 0, 0, Sec(60))->ple_Flags |= PLE_SELECTED;
  // Recorded events make the analysis box available and ticked, so that the test can untick it and
  // look for that state later.
  Analysis(media)->Events = {{FRAMESTATE_BORDERS, 0}, {FRAMESTATE_NORMAL, 100}};
  movie_->pi_Size = Sec(60);
  CursorPosition where{Sec(12), ""};
  NewCursorEntry(movie_, MARKER_START, &where, nullptr);
  // The monitor's picking, as the application installs it.
  static ProjektInfo* picking;
  // Static, so the lambda can use it without a capture; cleared here because it keeps its value
  // when the test runs again.
  picking = nullptr;
  // Update returns the services as they were before the change; they are put back once the first
  // dialog is gone.
  const AdPickServices pickBefore =
      AdPickServiceSlot().Update([](AdPickServices& p) { p.startBlackValuePicker = [](ProjektInfo* m) { picking = m; }; });
  {
    AdProbe dialog(movie_);
    ASSERT_TRUE(dialog.Open());
    Click(&dialog, D::kAnalysisId);  // off: the picked value will count
    TypeInto(&dialog, D::kBlackValueId, "20");
    answer_ = 2;  // the question's Cancel: nothing happens
    Click(&dialog, D::kGetBlackValueId);
    EXPECT_TRUE(::IsWindowVisible(dialog.GetSafeHwnd()));
    EXPECT_EQ(picking, nullptr);
    answer_ = 1;
    Click(&dialog, D::kGetBlackValueId);
    EXPECT_FALSE(::IsWindowVisible(dialog.GetSafeHwnd())) << "closed for the picking";
    EXPECT_EQ(picking, movie_) << "the monitor picks from the movie";
    // Two boxes: the question came at both clicks, the cancelled one and the confirmed one.
    ASSERT_EQ(shown_.size(), 2u);
    EXPECT_NE(shown_[1].find("click on a dark area"), std::string::npos);
    // The typed value is stored although OK was not pressed, so it is not lost when the dialog
    // closes for the picking.
    EXPECT_EQ(ProgramSettings.CommercialThreshold, 20.0f);
    // The first dialog object ends with this block. What the second one restores, the start
    // marker's place and the analysis box, must therefore be kept outside the dialog object.
    dialog.DestroyWindow();
  }
  AdPickServiceSlot().Exchange(pickBefore);
  // The monitor's pick moved the start marker and set the value.
  MoveCursorEntry(movie_, FindCursorEntry(movie_, MARKER_START, nullptr), Sec(40), -1, MCE_NO_REDRAW, nullptr);
  // A third value besides the preset 35 and the typed 20, so the field below shows that the new
  // dialog reads the setting afresh.
  ProgramSettings.CommercialThreshold = 27.0f;
  AdProbe again(movie_);
  ASSERT_TRUE(again.Open());
  // Back at 12 s, where the marker stood before the picking, and not at the 40 s it was moved to.
  EXPECT_EQ(GetStartMarkerPos(movie_), Sec(12));
  EXPECT_FALSE(Checked(&again, D::kAnalysisId)) << "the check as it was left";
  EXPECT_EQ(TextOf(&again, D::kBlackValueId), "27");
  again.DestroyWindow();
}

TEST_F(AdDialog, CuttingWithoutMarkersAsksFirstAndSelectingOnlyCutsNothing) {
  ProjektInfo* media = ScriptedRecording("rec.avi", 60);
  Place(media, 0, 0, Sec(60))->ple_Flags |= PLE_SELECTED;
  AdProbe dialog(movie_);
  ASSERT_TRUE(dialog.Open());
  answer_ = 2;  // Cancel: the dialog stays
  Click(&dialog, IDOK);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_NE(shown_[0].find("no ad markers"), std::string::npos);
  EXPECT_TRUE(::IsWindowVisible(dialog.GetSafeHwnd()));
  // With markers and "Select ads only", OK leaves the objects as they are.
  AddCommercialMarker(media, Sec(10), true, -1);
  AddCommercialMarker(media, Sec(30), false, -1);
  Click(&dialog, D::kSelectOnlyId);
  // answer_ is still 2, so a question at this point would be answered with Cancel and the dialog
  // would stay open.
  Click(&dialog, IDOK);
  EXPECT_FALSE(::IsWindowVisible(dialog.GetSafeHwnd()));
  EXPECT_EQ(ObjectsOnTrack(0).size(), 1u);
  dialog.DestroyWindow();
}

TEST_F(AdDialog, TheCommandNeedsASelectedVideoObject) {
  ProjektInfo* media = ScriptedRecording("rec.avi", 60);
  // Placed but without PLE_SELECTED: the command shows its message and opens no dialog, so no
  // runner is needed here.
  Place(media, 0, 0, Sec(60));
  ShowAdRecognitionDialog(movie_);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0],
            "No Video object has been selected.\nTo use this function, a corresponding object has to be selected.");
}

}  // namespace

namespace {

// A picture whose pixel (x, y from the top) is grey x + 2y, top-down rows.
std::vector<uint8_t> Ramp(int w, int h) {
  // Bitmap rows are padded to a multiple of 4 bytes: 64 pixels give (1536 + 31) / 8 = 195, rounded
  // down to 192, while 63 pixels use 189 bytes and also get 192.
  const int stride = ((w * 24 + 31) / 8) & ~3;
  std::vector<uint8_t> bytes(sizeof(BITMAPINFOHEADER) + static_cast<size_t>(stride) * h);
  auto* bi = reinterpret_cast<BITMAPINFOHEADER*>(bytes.data());
  *bi = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, -h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  // The same value goes into all three channels, which makes the pixel grey. At 64 x 48 the
  // largest is 63 + 2 * 47 = 157, so nothing overflows a byte.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) bytes[sizeof(BITMAPINFOHEADER) + y * stride + 3 * x + c] = static_cast<uint8_t>(x + 2 * y);
  return bytes;
}

TEST(BlackValuePick, AveragesSixteenByEightPixelsAroundTheClickPlusTwo) {
  std::vector<uint8_t> picture = Ramp(64, 48);
  const auto* bi = reinterpret_cast<const BITMAPINFOHEADER*>(picture.data());
  // The mean of x + 2y over the area, worked out here.
  auto mean = [](int x0, int x1, int y0, int y1) {
    // Both upper bounds are exclusive. For the click at (30, 20) the columns 22 to 37 average 29.5
    // and the rows 16 to 23 average 19.5, so the result is 29.5 + 39 + 2 = 70.5, rounded to 71.
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x, ++n) sum += x + 2 * y;
    return static_cast<int>(std::lround(sum / n + 2));
  };
  // Near the top left the area is shifted and keeps its full 16 by 8 pixels; near the bottom right
  // it is cut, leaving 11 columns and 5 rows, whose mean is 57 + 88 + 2 = 147.
  struct Case {
    POINT at;
    int want;
  } cases[] = {
      {{30, 20}, mean(22, 38, 16, 24)},
      {{3, 2}, mean(0, 16, 0, 8)},       // not before the first column and row
      {{60, 46}, mean(52, 63, 42, 47)},  // not past the second-to-last
  };
  for (const Case& c : cases) EXPECT_EQ(AverageBlackValue(bi, c.at), c.want) << c.at.x << "," << c.at.y;
  // The columns run from 0 to 63, so x = 64 is just outside the picture, which is reported as -1.
  EXPECT_EQ(AverageBlackValue(bi, POINT{64, 10}), -1);
  // A bright picture is held to 255.
  std::vector<uint8_t> white = Ramp(64, 48);
  // The header stays as it is and the pixels alone are overwritten. Their mean of 255 plus 2 would
  // be 257, more than a grey value can be.
  std::fill(white.begin() + sizeof(BITMAPINFOHEADER), white.end(), 255);
  EXPECT_EQ(AverageBlackValue(reinterpret_cast<const BITMAPINFOHEADER*>(white.data()), POINT{10, 10}), 255);
}

}  // namespace

namespace {

// The current object as the shell reports it; a global, because the service's lambda captures
// nothing.
PlayListEntry* g_current = nullptr;

// The program's way in: the effects area's command 33590 opens the dialog on
// the current object, the search and OK cut the ad out; then command 33592
// cuts out the block of an active commercial marker of the movie.
TEST_F(AdDialog, TheCommandsOfTheEffectsAreaFindAndCutTheAdsOfARecording) {
  const std::string film = "testsrc2=size=96x54:rate=25,pad=96:72:0:9:black";
  const std::string ad = "smptebars=size=96x72:rate=25";
  // The same recording as in the search test: film for 30 s, ad for 20 s, film for 70 s.
  std::string graph = film + ",trim=end_frame=750,setpts=PTS-STARTPTS,format=yuv420p[a];" + ad +
                      ",trim=end_frame=500,setpts=PTS-STARTPTS,format=yuv420p[b];" + film +
                      ",trim=end_frame=1750,setpts=PTS-STARTPTS,format=yuv420p[c];[a][b][c]concat=n=3:v=1:a=0[out]";
  ProjektInfo* media = OpenRecording(readerfix::FfmpegFixture(
      "letterboxed.avi", {"-filter_complex", graph, "-map", "[out]", "-c:v", "mpeg4", "-q:v", "3", "-g", "25", "-f", "avi"}));
  ASSERT_NE(media, nullptr) << "ffmpeg and the media reader are needed";
  g_current = Show(media, 0, 0, Sec(120));
  g_current->ple_Flags |= PLE_SELECTED;
  ShellServices shell = ShellServiceSlot().Get();
  shell.getCurrentObject = [] { return g_current; };
  const ShellServices savedShell = ShellServiceSlot().Exchange(shell);
  // Saved before InstallAnalysisServices runs, so that the commands it installs can be taken out
  // again at the end.
  const FeatureCommandServices savedFeatures = FeatureCommandServiceSlot().Get();
  InstallAnalysisServices();
  // The command hands its dialog to the runner. This one opens it modeless, makes the clicks and
  // returns the button's id, where a modal loop would wait for a person. If the dialog cannot be
  // created it reports Cancel, and the expectations below fail.
  AdDialogRunner before = SetAdDialogRunner([](CCutCommercialDlg& dialog) -> INT_PTR {
    if (!dialog.Create(CCutCommercialDlg::IDD, nullptr)) return IDCANCEL;
    dialog.ShowWindow(SW_SHOW);
    JxPumpMessages();
    Click(&dialog, CCutCommercialDlg::kSearchId);
    Click(&dialog, CCutCommercialDlg::kCutId);  // cut, but keep the ad as an object of its own
    Click(&dialog, IDOK);
    dialog.DestroyWindow();
    return IDOK;
  });
  EXPECT_TRUE(features::CanRun(FeatureArea::VideoEffects, 33590, movie_));
  EXPECT_TRUE(features::Run(FeatureArea::VideoEffects, 33590, movie_));
  SetAdDialogRunner(before);
  EXPECT_EQ(shown_, (std::vector<std::string>{"1 ad breaks were found and marked."}));
  // Cut without deleting: three objects follow one another without a gap, and each still starts at
  // the source position equal to its movie position.
  EXPECT_EQ(Pictures(), (std::vector<std::vector<int32_t>>{
                            {0, Sec(30), 0}, {Sec(30), Sec(50), Sec(30)}, {Sec(50), Sec(120), Sec(50)}}));

  // The ad's own object selected, its COMM START active: "Delete ad break".
  for (PlayListEntry* o : ObjectsOnTrack(0)) o->ple_Flags &= ~PLE_SELECTED;
  // Index 1 is the ad, the object from 30 to 50 s.
  ObjectsOnTrack(0)[1]->ple_Flags |= PLE_SELECTED;
  // Without the second argument set, just the markers of selected objects are copied into the
  // movie, so the ad's start is the one COMM START there.
  RebuildArrangementCommercialMarkers(movie_, false);
  ASSERT_EQ(MarkersOf(movie_, MARKER_COMM_START).size(), 1u);
  EXPECT_FALSE(features::CanRun(FeatureArea::VideoEffects, 33592, movie_)) << "no active commercial marker";
  movie_->pi_ActiveCursor = MarkersOf(movie_, MARKER_COMM_START)[0];
  EXPECT_TRUE(features::CanRun(FeatureArea::VideoEffects, 33592, movie_));
  EXPECT_TRUE(features::Run(FeatureArea::VideoEffects, 33592, movie_));
  // The block of 20 s is gone and the last object has moved up from 50 to 30 s; it still reads the
  // source from 50 s.
  EXPECT_EQ(Pictures(), (std::vector<std::vector<int32_t>>{{0, Sec(30), 0}, {Sec(30), Sec(100), Sec(50)}}));
  // The active marker belonged to the deleted block, so the movie must not go on pointing at it.
  EXPECT_EQ(movie_->pi_ActiveCursor, nullptr);

  FeatureCommandServiceSlot().Exchange(savedFeatures);
  ShellServiceSlot().Exchange(savedShell);
}

}  // namespace
