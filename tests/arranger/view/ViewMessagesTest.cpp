// Messages a movie's view answers for its neighbours: the zoom fader of the
// timeline's window zooms the active view and follows the zoom bar, and the
// restart timer of the fast-forward and rewind keys plays on once.
#include "ViewFixture.h"

#include "arranger/geometry/ZoomScroll.h"
#include "arranger/input/ViewInput.h"
#include "gui/controls/fader/CJX_Fader.h"
#include "gui/controls/fader/FaderFlags.h"
#include "platform/ui/UiTest.h"

#include <memory>
#include <string>
#include <vector>

#include "arranger/view/ViewShellServices.h"
#include "model/services/ModelDebugList.h"
#include "platform/ui/CommCtrl.h"
#include "platform/win/Folders.h"

#include <filesystem>

namespace viewtest {
namespace {

class ViewMessagesTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    JxUseManualClock(true);
    movie_ = Movie(2);
    movie_->pi_Size = 10 * 48000;
    view_ = Open(movie_);
    ASSERT_NE(nullptr, view_);
    ShowSpan(movie_, 10 * 48000);
    JxPumpMessages();
  }
  void TearDown() override {
    if (fader_) fader_->DestroyWindow();
    fader_.reset();
    SetPlaybackRestartPending(false);
    JxUseManualClock(false);
    ViewTest::TearDown();
  }
  int32_t Span() const {
    const SampleInfoView& record = Track(movie_, 0)->si_View[0];
    return record.siv_EndSample - record.siv_StartSample;
  }

  ProjektInfo* movie_ = nullptr;
  CBex4View* view_ = nullptr;
  std::unique_ptr<CJX_Fader> fader_;
};

// A skin that gives the timeline's window its zoom fader: moving it zooms
// the view, and a drawn zoom bar puts the fader where the span is.
TEST_F(ViewMessagesTest, TheZoomFaderZoomsTheViewAndFollowsTheZoomBar) {
  CWnd* window = DrawModeWindowOf(view_, 0);
  ASSERT_NE(nullptr, window);
  fader_ = std::make_unique<CJX_Fader>();
  ASSERT_TRUE(fader_->Create(nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 24), window, kZoomFaderId));
  fader_->Initialize(kZoomFaderId, kZoomFaderRange, kZoomFaderRange / 2, kZoomFaderRange / 2, window, JXF_HORIZONTAL);
  // The fader tells its window of each new position, as a drag does.
  fader_->SetValue(2000, false, true);
  JxPumpMessages();
  const int32_t wide = Span();
  fader_->SetValue(3400, false, true);
  JxPumpMessages();
  EXPECT_LT(Span(), wide) << "further right is closer in";
  EXPECT_EQ(3400, fader_->GetValue());
  ZoomToWholeProjekt(movie_, false);
  view_->SendMessage(2055, reinterpret_cast<WPARAM>(movie_), 0);
  EXPECT_EQ(FaderPositionForSpan(movie_, kZoomFaderRange), fader_->GetValue());
  EXPECT_NE(3400, fader_->GetValue());
}

// The fast-forward and rewind keys set the view's restart timer at every
// press; when it runs out the playback they stopped plays on, once.
TEST_F(ViewMessagesTest, TheRestartTimerPlaysOnOnceAndStops) {
  SetPlaybackRestartPending(true);
  view_->SetTimer(kPlaybackRestartTimer, 250, nullptr);
  JxAdvanceClock(260);
  app_->Pump();
  EXPECT_FALSE(IsPlaybackRestartPending());
  // The timer is gone: no tick comes any more.
  int ticks = 0;
  JxAdvanceClock(600);
  MSG msg;
  while (::PeekMessage(&msg, view_->m_hWnd, WM_TIMER, WM_TIMER, PM_REMOVE)) ticks += msg.wParam == kPlaybackRestartTimer;
  EXPECT_EQ(0, ticks);
}

// A long video painting of the movie's objects stops for clicks and drags
// over the zoom views and for the transport keys, and for nothing else.
TEST_F(ViewMessagesTest, WhichQueuedInputStopsALongVideoPainting) {
  SampleInfo* clip = NewSource(SF_VIDEO, 480000);
  PlayListEntry* object = AddObject(Track(movie_, 0), 0, 48000, clip);
  SampleInfoView& bar = movie_->pi_ZoomView[kViewsPerProjekt];
  const RECT client = view_->GetViewClientRect();
  bar.siv_Left = 20;
  bar.siv_Width = client.right - 40;
  bar.siv_Top = client.bottom - 16;
  bar.siv_Height = 12;
  const SampleInfoView& row = Track(movie_, 0)->si_View[0];
  const LPARAM onBar = MAKELPARAM(60, client.bottom - 10);
  const LPARAM onTrack = MAKELPARAM(row.siv_Left + 30, row.siv_Top + row.siv_Height / 2);
  struct Case {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool stops;
  };
  const Case cases[] = {
      {"press on the bar", WM_LBUTTONDOWN, MK_LBUTTON, onBar, true},
      {"press on a track", WM_LBUTTONDOWN, MK_LBUTTON, onTrack, false},
      {"drag over the bar", WM_MOUSEMOVE, MK_LBUTTON, onBar, true},
      {"hover over the bar", WM_MOUSEMOVE, 0, onBar, false},
      {"space", WM_KEYDOWN, VK_SPACE, 1, true},
      {"numpad 0", WM_KEYDOWN, VK_NUMPAD0, 1, true},
      {"up", WM_KEYDOWN, VK_UP, 1, true},
      {"down alone", WM_KEYDOWN, VK_DOWN, 1, false},
      {"insert", WM_KEYDOWN, VK_INSERT, 1, true},
      {"insert of the cursor block", WM_KEYDOWN, VK_INSERT, MAKELPARAM(1, 0x100), false},
      {"a letter", WM_KEYDOWN, 'A', 1, false},
      {"a key going up", WM_KEYUP, VK_SPACE, 1, false},
  };
  for (const Case& c : cases) {
    MSG msg{view_->m_hWnd, c.message, c.wParam, c.lParam, 0, {0, 0}};
    EXPECT_EQ(c.stops, ShouldInterruptDrawing(object, &msg)) << c.name;
  }
  MSG space{view_->m_hWnd, WM_KEYDOWN, VK_SPACE, 1, 0, {0, 0}};
  PlayListEntry* loose = LooseObject(0, 100, 0, clip);
  EXPECT_FALSE(ShouldInterruptDrawing(loose, &space)) << "an object of no movie";
}

// Moving the mouse over a movie clears the main frame's status line (the
// prompt of a command the mouse left).
TEST_F(ViewMessagesTest, AMouseMoveClearsTheStatusLine) {
  static std::vector<std::string> texts;
  texts.clear();
  const ViewShellServices saved = ViewShellServiceSlot().Get();
  ViewShellServiceSlot().Update([](ViewShellServices& s) { s.setStatusText = [](const char* t) { texts.push_back(t); }; });
  JxMoveMouse(Screen(view_, 100, 60));
  JxMoveMouse(Screen(view_, 120, 60));
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ("", texts.back());
  ViewShellServiceSlot().Update([&](ViewShellServices& s) { s = saved; });
}

// A control over the view asks for its tip: the command's prompt goes to the
// status line, the part after its line break becomes the tip (cut to the
// notification's buffer); a prompt without a line break gives no tip.
TEST_F(ViewMessagesTest, ControlTipsComeFromTheCommandsPrompts) {
  static std::vector<std::string> status;
  status.clear();
  const ViewShellServices saved = ViewShellServiceSlot().Get();
  ViewShellServiceSlot().Update([](ViewShellServices& s) {
    s.setStatusText = [](const char* t) { status.push_back(t); };
    s.commandText = [](UINT id, std::string* text) {
      if (id == 33065) *text = "Switches between timeline and storyboard\nStoryboard mode (Tab)";
      if (id == 33066) *text = "Program settings (P)";
      if (id == 33067) *text = "Stops\n" + std::string(100, 'x');
      return !text->empty();
    };
  });
  struct Case {
    int id;
    const char* status;
    std::string tip;
  };
  const Case cases[] = {{33065, "Switches between timeline and storyboard", "Storyboard mode (Tab)"},
                        {33066, "Program settings (P)", ""},
                        {33067, "Stops", std::string(79, 'x')}};
  for (const Case& c : cases) {
    HWND button = ::CreateWindowEx(0, "Button", "", WS_CHILD | WS_VISIBLE, 4, 4, 20, 20, view_->m_hWnd,
                                   reinterpret_cast<HMENU>(static_cast<intptr_t>(c.id)), nullptr, nullptr);
    ASSERT_NE(nullptr, button);
    NMTTDISPINFOA info{};
    info.hdr.hwndFrom = nullptr;
    info.hdr.idFrom = reinterpret_cast<UINT_PTR>(button);
    info.hdr.code = TTN_NEEDTEXTA;
    info.uFlags = TTF_IDISHWND;
    EXPECT_EQ(1, view_->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info))) << c.id;
    EXPECT_EQ(c.tip, std::string(info.lpszText ? info.lpszText : "")) << c.id;
    ASSERT_FALSE(status.empty());
    EXPECT_EQ(c.status, status.back()) << c.id;
    ::DestroyWindow(button);
  }
  NMTTDISPINFOA byId{};
  byId.hdr.code = TTN_NEEDTEXTA;
  byId.hdr.idFrom = 5;
  EXPECT_EQ(0, view_->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&byId))) << "tools not given by window";
  ViewShellServiceSlot().Update([&](ViewShellServices& s) { s = saved; });
}

// A view finds the controls of an id in the draw-mode windows it holds.
TEST_F(ViewMessagesTest, AViewFindsTheControlsOfItsDrawModeWindows) {
  CWnd* window = DrawModeWindowOf(view_, 0);
  ASSERT_NE(nullptr, window);
  HWND title = ::CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE, 0, 0, 60, 12, window->m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(kMovieTitleControl)), nullptr, nullptr);
  ASSERT_NE(nullptr, title);
  CBex4View* second = Open(Movie(1));
  ASSERT_NE(nullptr, second);
  std::vector<HWND> found;
  second->CollectChildControls(kMovieTitleControl, &found);
  EXPECT_EQ(std::vector<HWND>{title}, found);
  Close(second);
}

// Ctrl pressed while F2 is held opens the movie's object list.
TEST_F(ViewMessagesTest, CtrlWithF2HeldOpensTheObjectList) {
  std::filesystem::copy_file(std::filesystem::path(JxProgramDir()) / "dialogs" / "1018.dlg",
                             resources_ / "dialogs" / "1018.dlg", std::filesystem::copy_options::overwrite_existing);
  view_->SetFocus();
  JxInputKey(VK_CONTROL, true);
  app_->Pump();
  JxInputKey(VK_CONTROL, false);
  app_->Pump();
  EXPECT_EQ(0, IsVIPObjectsListDialogOpen()) << "Ctrl alone";
  JxInputKey(VK_F2, true);
  JxInputKey(VK_CONTROL, true);
  app_->Pump();
  EXPECT_NE(0, IsVIPObjectsListDialogOpen());
  JxInputKey(VK_CONTROL, false);
  JxInputKey(VK_F2, false);
  CloseVIPObjectsListDialog();
  app_->Pump();
}

}  // namespace
}  // namespace viewtest
