// The point field through the mouse, the wheel step and the joystick: which
// point a press picks (reach, priority, the snapping pointer), drags that
// store clamped positions while the events carry the drag limit's, the
// locks, double click, refusal by a listener, the messages to the top-level
// window and the owner window, and what it paints (pictures at their hot
// spots, the info box, layered stages).
#include "gui/controls/pointfield/CJX_PointField.h"

#include "gui/controls/dib/CJX_DIB.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace point_field_test {

using gui_test::Make24;
using gui_test::PixelAt;

struct Message {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<Message> g_messages;

LRESULT TopProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == JXPF_MSG_EVENT || msg == JXPF_MSG_OWNER) g_messages.push_back({msg, wParam, lParam});
  return DefWindowProc(h, msg, wParam, lParam);
}

struct Recorder : CJX_PointFieldListener {
  void OnPointPressed(CJX_Sender*, UINT, int x, int y, int index) override { log.push_back(Event("press", x, y, index)); }
  void OnPointRightPressed(CJX_Sender*, UINT, int x, int y, int index) override {
    log.push_back(Event("right", x, y, index));
  }
  void OnPointReleased(CJX_Sender*, UINT, int x, int y) override { log.push_back(Event("release", x, y, -9)); }
  void OnPointTracked(CJX_Sender*, int x, int y, int index) override { log.push_back(Event("track", x, y, index)); }
  bool CanMovePoint(CJX_Sender*, int, const JXPointFieldPosition&) override { return allowMove; }
  bool OnPointMoved(CJX_Sender*, int index) override {
    log.push_back(Event("moved", 0, 0, index));
    return true;
  }
  static std::string Event(const char* what, int x, int y, int index) {
    return std::string(what) + " " + std::to_string(x) + "," + std::to_string(y) + " #" + std::to_string(index);
  }
  std::vector<std::string> log;
  bool allowMove = true;
};

struct Owner : CJX_PointFieldOwner {
  void OnPointPressed(UINT, int, int, int index) override { calls.push_back("pressed " + std::to_string(index)); }
  void OnPointMoved(int index) override { calls.push_back("moved " + std::to_string(index)); }
  void OnPointTracked(int, int, WPARAM parameter) override {
    calls.push_back("tracked " + std::to_string(static_cast<long long>(parameter)));
  }
  void OnPointDrawn(int tag, POINT, HDC) override { drawn.push_back(tag); }
  std::vector<std::string> calls;
  std::vector<int> drawn;
};

const COLORREF kGround = RGB(20, 24, 34);
const COLORREF kDot = RGB(230, 60, 40);

class PointFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    JxUseManualClock(true);
    g_messages.clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = TopProc;
    wc.lpszClassName = "PointFieldTop";
    RegisterClass(&wc);
    top = CreateWindowEx(0, "PointFieldTop", "", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr,
                         nullptr, nullptr);
    Make(nullptr);
  }
  void Make(CJX_PointFieldOwner* owner) {
    field.reset();
    field = std::make_unique<CJX_PointField>(CWnd::FromHandle(top), nullptr, owner);
    ASSERT_TRUE(field->Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, RECT{10, 10, 210, 110}, CWnd::FromHandle(top), 55));
    JXPointFieldAxis x, y;
    x.minimum = 0, x.maximum = 100, y.minimum = 0, y.maximum = 100;
    field->SetAxes(x, y);
    field->SetPlotRect(RECT{0, 0, 200, 100});
    field->SetClientRect(RECT{0, 0, 200, 100});
    field->SetLayerRect(RECT{0, 0, 200, 100});
    field->SetDragLimit(RECT{0, 0, 199, 99});
    field->SetBackgroundColor(kGround);
    // A 9 × 9 dot with magenta corners, its hot spot in the middle.
    auto dot = std::make_unique<CJX_DIB>();
    Make24(*dot, 9, 9, [](int px, int py) {
      return (px == 0 || px == 8) && (py == 0 || py == 8) ? RGB(255, 0, 255) : kDot;
    });
    field->AddPicture(std::move(dot), POINT{4, 4});
    JXPointFieldPoint a;
    a.x = 25, a.y = 50, a.defaultX = 10, a.defaultY = 90, a.tag = 1;
    a.flags = JXPF_POINT_MOUSEDRAG | JXPF_POINT_JOYDRAG;
    std::snprintf(a.title, sizeof a.title, "Voice");
    field->AddPoint(a);
    JXPointFieldPoint b = a;
    b.x = 75, b.tag = 2;
    field->AddPoint(b);
    field->AddListener(&recorder);
    JxPumpMessages();
    g_messages.clear();
  }
  void TearDown() override {
    field.reset();
    DestroyWindow(top);
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
    JxUseManualClock(false);
  }
  POINT Screen(int x, int y) {
    POINT p{x, y};
    ClientToScreen(field->GetSafeHwnd(), &p);
    return p;
  }
  void Press(int x, int y) {
    JxInputMouseMove(Screen(x, y));
    JxPumpMessages();
    recorder.log.clear();
    g_messages.clear();
    JxInputMouseButton(Screen(x, y), VK_LBUTTON, true);
    JxPumpMessages();
  }
  void DragTo(int x, int y) {
    JxInputMouseMove(Screen(x, y));
    JxPumpMessages();
  }
  void Release(int x, int y) {
    JxInputMouseButton(Screen(x, y), VK_LBUTTON, false);
    JxPumpMessages();
    JxAdvanceClock(1000);
  }
  std::vector<Message> Events() {
    std::vector<Message> out;
    for (const Message& m : g_messages)
      if (m.msg == JXPF_MSG_EVENT) out.push_back(m);
    return out;
  }
  HWND top = nullptr;
  std::unique_ptr<CJX_PointField> field;
  Recorder recorder;
};

TEST_F(PointFieldTest, ValuesAndPixelsConvertAsTheAxesSay) {
  struct Case {
    double x, y;
    LONG px, py;
  };
  // px = round((x - 0) × 200 / 100), py = round((100 - y) × 100 / 100), half away from zero, clamped.
  const Case cases[] = {{0, 100, 0, 0},     {100, 0, 200, 100}, {25, 50, 50, 50},  {0.25, 99.5, 1, 1},
                        {0.75, 0.5, 2, 100}, {-10, 120, 0, 0},  {150, -5, 200, 100}};
  for (const Case& c : cases) {
    const POINT p = field->ValueToPixel(c.x, c.y);
    EXPECT_EQ(p.x, c.px) << c.x;
    EXPECT_EQ(p.y, c.py) << c.y;
  }
  const JXPointFieldPosition v = field->PixelToValue(POINT{50, 25});
  EXPECT_DOUBLE_EQ(v.x, 25.0);
  EXPECT_DOUBLE_EQ(v.y, 75.0);
  const JXPointFieldPosition outside = field->PixelToValue(POINT{-20, 130});  // no clamping
  EXPECT_DOUBLE_EQ(outside.x, -10.0);
  EXPECT_DOUBLE_EQ(outside.y, -30.0);
  field->StorePointPosition(0, JXPointFieldPosition{130, -4});
  EXPECT_DOUBLE_EQ(field->GetNumericValue(0, 0), 100.0);
  EXPECT_DOUBLE_EQ(field->GetNumericValue(0, 1), 0.0);
  field->StorePointPosition(7, JXPointFieldPosition{1, 1});  // out of range: ignored
  field->SetNumericValue(-50, 1, 0);                          // written as given
  EXPECT_DOUBLE_EQ(field->GetNumericValue(1, 0), -50.0);
  EXPECT_DOUBLE_EQ(field->ReadPointPosition(1).x, 0.0);  // reading clamps in place
  EXPECT_DOUBLE_EQ(field->GetNumericValue(1, 2), 0.0);
  EXPECT_DOUBLE_EQ(field->GetNumericValue(5, 0), 0.0);
}

TEST_F(PointFieldTest, APressOutOfReachGivesMinusOneAndLeavesThePointer) {
  // Reach: d² < 2 × 100² from (50, 50) or (150, 50).
  field->SetCaptureRadius(10);
  Press(100, 95);
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"press 100,95 #-1"}));
  ASSERT_EQ(Events().size(), 1u);
  EXPECT_EQ(Events()[0].wParam, static_cast<WPARAM>(-1));
  POINT cursor;
  GetCursorPos(&cursor);
  EXPECT_EQ(cursor.x, Screen(100, 95).x);
  Release(100, 95);
}

TEST_F(PointFieldTest, AHitSnapsThePointerOntoThePointAndTheEventsKeepTheClick) {
  Press(56, 45);
  EXPECT_EQ(recorder.log.front(), "press 56,45 #0");
  POINT cursor;
  GetCursorPos(&cursor);
  EXPECT_EQ(cursor.x, Screen(50, 50).x);
  EXPECT_EQ(cursor.y, Screen(50, 50).y);
  EXPECT_EQ(field->GetActivePoint(), 0);
  ASSERT_FALSE(Events().empty());
  EXPECT_EQ(Events()[0].wParam, 0u);
  Release(50, 50);
  EXPECT_EQ(field->GetActivePoint(), -1);
}

TEST_F(PointFieldTest, AHigherPriorityWinsWithinReachAndTiesKeepTheLowerIndex) {
  field->GetPoint(1)->priority = 2;
  Press(60, 50);  // much nearer point 0
  EXPECT_EQ(field->GetActivePoint(), 1);
  Release(150, 50);
  // Exactly under the mouse both score 0: the lower index keeps it.
  Press(50, 50);
  EXPECT_EQ(field->GetActivePoint(), 0);
  Release(150, 50);
  field->GetPoint(0)->priority = 3;
  Press(150, 50);
  EXPECT_EQ(field->GetActivePoint(), 0);
  Release(50, 50);
}

TEST_F(PointFieldTest, DraggingStoresClampedValuesWhileTheEventsCarryTheDragLimit) {
  Press(50, 50);
  recorder.log.clear();
  g_messages.clear();
  // Sent, not posted: it is there before any message is taken.
  POINT far = Screen(260, -40);
  ::ScreenToClient(field->GetSafeHwnd(), &far);
  field->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(far.x, far.y));
  EXPECT_EQ(Events().size(), 1u);
  EXPECT_DOUBLE_EQ(field->GetNumericValue(0, 0), 99.5);  // pixel 199 of the drag limit
  EXPECT_DOUBLE_EQ(field->GetNumericValue(0, 1), 100.0);
  ASSERT_GE(recorder.log.size(), 2u);
  EXPECT_EQ(recorder.log[0], "moved 0,0 #0");
  EXPECT_EQ(recorder.log[1], "track 199,0 #0");
  EXPECT_EQ(Events()[0].wParam, 0u);
  Release(260, -40);
  EXPECT_EQ(field->GetActivePoint(), -1);
}

TEST_F(PointFieldTest, TheLocksKeepOneCoordinateOrBoth) {
  struct Case {
    DWORD options;
    double x, y;
  };
  for (Case c : {Case{JXPF_OPT_KEEPY, 40.0, 50.0}, Case{JXPF_OPT_KEEPX, 25.0, 70.0},
                 Case{JXPF_OPT_KEEPX | JXPF_OPT_KEEPY, 25.0, 50.0}}) {
    field->SetNumericValue(25, 0, 0);
    field->SetNumericValue(50, 0, 1);
    field->SetOptions(c.options);
    Press(50, 50);
    recorder.log.clear();
    DragTo(80, 30);
    EXPECT_DOUBLE_EQ(field->GetNumericValue(0, 0), c.x) << c.options;
    EXPECT_DOUBLE_EQ(field->GetNumericValue(0, 1), c.y) << c.options;
    EXPECT_EQ(recorder.log.front(), "moved 0,0 #0") << "the moved events fire still";
    Release(80, 30);
  }
}

TEST_F(PointFieldTest, ARefusingListenerFreezesThePointButTrackingGoesOn) {
  recorder.allowMove = false;
  Press(50, 50);
  recorder.log.clear();
  DragTo(90, 20);
  EXPECT_DOUBLE_EQ(field->GetNumericValue(0, 0), 25.0);
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"track 90,20 #0"}));
  Release(90, 20);
}

TEST_F(PointFieldTest, ADoubleClickResetsOnlyWithItsOption) {
  field->SetNumericValue(40, 0, 0);  // point 0 at pixel (80, 50)
  field->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(80, 50));
  EXPECT_DOUBLE_EQ(field->GetNumericValue(0, 0), 40.0);
  field->SetOptions(JXPF_OPT_DBLCLKRESET);
  recorder.log.clear();
  g_messages.clear();
  field->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(80, 50));
  JxPumpMessages();
  EXPECT_DOUBLE_EQ(field->GetNumericValue(0, 0), 10.0);
  EXPECT_DOUBLE_EQ(field->GetNumericValue(0, 1), 90.0);
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"moved 0,0 #0", "track 80,50 #0"}));
  ASSERT_EQ(Events().size(), 1u);
  EXPECT_EQ(Events()[0].wParam, 0u);
}

TEST_F(PointFieldTest, WithoutMessagesTheListenersAndOwnerStillHear) {
  Owner owner;
  Make(&owner);
  field->SetOptions(JXPF_OPT_NOMESSAGES);
  field->SetRightButton(true);
  Press(50, 50);
  DragTo(70, 50);
  Release(70, 50);
  field->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(60, 50));
  JxPumpMessages();
  EXPECT_TRUE(g_messages.empty());
  EXPECT_FALSE(recorder.log.empty());
  ASSERT_GE(owner.calls.size(), 3u);
  EXPECT_EQ(owner.calls[0], "pressed 0");
  EXPECT_EQ(owner.calls[1], "moved 0");
  EXPECT_EQ(owner.calls[2], "tracked 0");
  // The position after the pointer snapped onto the dragged point.
  EXPECT_EQ(recorder.log.back(), "right 70,50 #0");
}

TEST_F(PointFieldTest, TheRightButtonTellsTheOwnerWindowWhereAndWhich) {
  field->SetRightButton(true);
  JxInputMouseMove(Screen(148, 47));
  JxPumpMessages();
  g_messages.clear();
  field->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(148, 47));
  JxPumpMessages();
  ASSERT_EQ(g_messages.size(), 1u);
  EXPECT_EQ(g_messages[0].msg, JXPF_MSG_OWNER);
  EXPECT_EQ(g_messages[0].wParam, static_cast<WPARAM>(MAKEWPARAM(150, 50)));
  EXPECT_EQ(g_messages[0].lParam, 1);
}

TEST_F(PointFieldTest, TheWheelStepCountsOnThePointUnderThePointer) {
  JxInputMouseMove(Screen(51, 49));
  JxPumpMessages();
  recorder.log.clear();
  field->SendMessage(JX_WM_WHEELSTEP, static_cast<WPARAM>(static_cast<WORD>(-120)), 0);
  field->SendMessage(JX_WM_WHEELSTEP, 40, 0);
  EXPECT_EQ(field->GetPoint(0)->wheelCount, -80);
  // On empty space: the wParam unchanged and index -1.
  field->SetCaptureRadius(5);
  JxInputMouseMove(Screen(100, 90));
  JxPumpMessages();
  g_messages.clear();
  recorder.log.clear();
  EXPECT_EQ(field->SendMessage(JX_WM_WHEELSTEP, 77, 0), 1);
  JxPumpMessages();
  ASSERT_EQ(Events().size(), 1u);
  EXPECT_EQ(Events()[0].wParam, 77u);
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"track 100,90 #-1"}));
}

TEST_F(PointFieldTest, PicturesAreDrawnAtTheirHotSpotsInDepthOrder) {
  Owner owner;
  Make(&owner);
  field->GetPoint(0)->depth = 5.0f;
  field->GetPoint(1)->depth = 1.0f;
  field->SetPointOpacity(255);
  JxPumpMessages();
  owner.drawn.clear();
  field->InvalidateRect(nullptr);
  const QImage p = JxReadWindowPixels(field->GetSafeHwnd(), true);
  EXPECT_EQ(PixelAt(p, 50, 50), kDot);
  EXPECT_EQ(PixelAt(p, 46, 47), kDot);
  EXPECT_EQ(PixelAt(p, 46, 46), kGround) << "magenta is left out";
  EXPECT_EQ(PixelAt(p, 150, 50), kDot);
  EXPECT_EQ(PixelAt(p, 100, 50), kGround);
  ASSERT_GE(owner.drawn.size(), 2u);
  EXPECT_EQ(owner.drawn[0], 2);
  EXPECT_EQ(owner.drawn[1], 1);
  // A hidden point is neither drawn nor hit.
  field->GetPoint(1)->hidden = 1;
  field->InvalidateRect(nullptr);
  EXPECT_EQ(PixelAt(JxReadWindowPixels(field->GetSafeHwnd(), true), 150, 50), kGround);
}

TEST_F(PointFieldTest, TheInfoBoxShowsWhilePressedAndNotInLayeredMode) {
  field->SetInfoBox(true, RGB(40, 90, 160), RGB(255, 255, 255));
  field->SetPointOpacity(255);
  Press(150, 50);
  QImage p = JxReadWindowPixels(field->GetSafeHwnd(), true);
  // Box from (65, 0) to (150, 25) for the point at (150, 50).
  EXPECT_EQ(PixelAt(p, 70, 20), RGB(40, 90, 160));
  Release(150, 50);
  p = JxReadWindowPixels(field->GetSafeHwnd(), true);
  EXPECT_EQ(PixelAt(p, 70, 20), kGround);
  // Layered: the stages are composed; the points show, the box never does.
  field->SetOptions(JXPF_OPT_LAYERED);
  Press(150, 50);
  p = JxReadWindowPixels(field->GetSafeHwnd(), true);
  EXPECT_EQ(PixelAt(p, 150, 50), kDot);
  EXPECT_EQ(PixelAt(p, 70, 20), kGround);
  EXPECT_EQ(PixelAt(p, 100, 80), kGround);
  Release(150, 50);
}

TEST_F(PointFieldTest, TheMultimediaJoystickDragsAJoystickPoint) {
  field->SetJoystickRanges(0, 65535, 0, 65535);
  // Raw (16383, 32767) is (25, 50) in axis units; the vertical reads upwards.
  recorder.log.clear();
  field->SendMessage(JXPF_MM_JOY1MOVE, 0, MAKELPARAM(16383, 32767));
  field->SendMessage(JXPF_MM_JOY1BUTTONDOWN, 1, 0);
  EXPECT_EQ(field->GetActivePoint(), 0);
  ASSERT_FALSE(recorder.log.empty());
  EXPECT_EQ(recorder.log.back(), "press 50,50 #0");
  field->SendMessage(JXPF_MM_JOY1MOVE, 1, MAKELPARAM(32767, 16383));
  EXPECT_NEAR(field->GetNumericValue(0, 0), 50.0, 0.01);
  EXPECT_NEAR(field->GetNumericValue(0, 1), 75.0, 0.01);
  field->SendMessage(JXPF_MM_JOY1BUTTONUP, 0, 0);
  EXPECT_EQ(field->GetActivePoint(), -1);
  EXPECT_EQ(recorder.log.back(), "release 100,25 #-9");
}

// A joystick device that answers from a script.
struct FakeStick : IJXPointFieldJoystick {
  bool Poll() override { return true; }
  bool Read(LONG* x, LONG* y, BYTE* button, bool* lost) override {
    if (loseOnce) {
      loseOnce = false;
      *lost = true;
      return false;
    }
    *x = px, *y = py, *button = pressed ? 0x80 : 0;
    return true;
  }
  bool Acquire() override {
    ++acquired;
    return true;
  }
  LONG px = 0, py = 0;
  bool pressed = false, loseOnce = false;
  int acquired = 0;
};

TEST_F(PointFieldTest, APolledJoystickPressesDragsAndReleases) {
  FakeStick stick;
  JxInputMouseMove(POINT{5, 5});
  JxPumpMessages();
  field->SetJoystick(&stick, 20);
  stick.px = 150, stick.py = 50, stick.pressed = true, stick.loseOnce = true;
  recorder.log.clear();
  JxAdvanceClock(20);
  JxPumpMessages();
  EXPECT_EQ(stick.acquired, 1) << "lost input is acquired again";
  EXPECT_EQ(field->GetActivePoint(), 1);
  POINT cursor;
  GetCursorPos(&cursor);
  EXPECT_NE(cursor.x, Screen(150, 50).x) << "the joystick drag does not move the pointer";
  stick.px = 170, stick.py = 30;
  JxAdvanceClock(20);
  JxPumpMessages();
  EXPECT_DOUBLE_EQ(field->GetNumericValue(1, 0), 85.0);
  EXPECT_DOUBLE_EQ(field->GetNumericValue(1, 1), 70.0);
  stick.pressed = false;
  JxAdvanceClock(20);
  JxPumpMessages();
  EXPECT_EQ(field->GetActivePoint(), -1);
  EXPECT_EQ(field->GetJoystickPosition().x, 170);
  field->SetJoystick(nullptr, 0);
}

}  // namespace point_field_test
