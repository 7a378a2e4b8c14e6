// The time-code edit driven as a person drives it: focus, typed digits, keys,
// the wheel and vertical drags, at 25 frames per second and at 29.97 drop
// frame; the sign rules, relative input and the list of recent values.
#include "gui/legacy/timecode/CSmpteEdit.h"

#include "../LegacyTestSupport.h"

namespace legacy_test {
namespace {

ProjectTimeInfo Project(double fps, int format) {
  ProjectTimeInfo p;
  p.periods = 48000;
  p.frameRate = fps;
  p.timeFormat = format;
  return p;
}

class CSmpteEditTest : public LegacyControlTest {
 protected:
  void SetUp() override {
    LegacyControlTest::SetUp();
    CSmpteEdit::ClearRecentValues();
  }
  void TearDown() override {
    edit.reset();
    other.reset();
    CSmpteEdit::ClearRecentValues();
    LegacyControlTest::TearDown();
  }
  // An edit at (10, 10) of the parent, with a second control to tab to.
  void Make(const ProjectTimeInfo& p, int64_t value, DWORD flags) {
    project = p;
    edit = std::make_unique<CSmpteEdit>();
    ASSERT_TRUE(edit->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{10, 10, 170, 32}, &parent, 100));
    other = std::make_unique<CEdit>();
    ASSERT_TRUE(other->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{10, 50, 170, 72}, &parent, 101));
    edit->Init(&project, value, flags, nullptr);
  }
  std::string Text() const {
    char buffer[64] = {};
    ::GetWindowText(edit->GetSafeHwnd(), buffer, sizeof buffer);
    return buffer;
  }
  void Focus() {
    ::SetFocus(edit->GetSafeHwnd());
    JxPumpMessages();
  }
  static int64_t Frames(const ProjectTimeInfo& p, int frames) {
    return static_cast<int64_t>(std::llround(frames * p.periods / p.frameRate));
  }
  void Key(int vk, bool ctrl = false) {
    if (ctrl) JxInputKey(VK_CONTROL, true);
    JxPressKey(vk);
    if (ctrl) JxInputKey(VK_CONTROL, false);
    JxPumpMessages();
  }
  std::pair<int, int> Selection() const {
    DWORD s = 0, e = 0;
    ::SendMessage(edit->GetSafeHwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    return {static_cast<int>(s), static_cast<int>(e)};
  }

  ProjectTimeInfo project;
  std::unique_ptr<CSmpteEdit> edit;
  std::unique_ptr<CEdit> other;
};

TEST_F(CSmpteEditTest, StepsCarryIntoTheNextGroupAt25Frames) {
  struct Case {
    const char* start;
    int groupKeysFromEnd;  // Left presses after End
    int key;
    DWORD flags;
    const char* after;
  };
  for (Case c : {Case{"00:00:00:24", 0, VK_UP, 0, "00:00:01:00"}, Case{"00:00:01:00", 0, VK_DOWN, 0, "00:00:00:24"},
                 Case{"00:00:00:24", 0, VK_UP, SMPTE_NO_CARRY, "00:00:00:24"},
                 Case{"00:00:20:00", 1, VK_PRIOR, 0, "00:00:30:00"},
                 Case{"00:00:55:00", 1, VK_PRIOR, 0, "00:01:00:00"},
                 Case{"00:00:00:00", 0, VK_DOWN, 0, "00:00:00:00"}}) {
    ProjectTimeInfo p = Project(25.0, TIMEFORMAT_SMPTE25);
    Make(p, 0, c.flags);
    ::SetWindowText(edit->GetSafeHwnd(), c.start);
    Focus();
    Key(VK_END);
    for (int i = 0; i < c.groupKeysFromEnd; ++i) Key(VK_LEFT);
    parent.sent.clear();
    Key(c.key);
    EXPECT_EQ(Text(), c.after) << c.start;
    // The stepped group stays selected and the parent hears of the change.
    std::pair<int, int> sel = Selection();
    EXPECT_EQ(sel.second - sel.first, 2) << c.start;
    ASSERT_FALSE(parent.Codes().empty()) << c.start;
    EXPECT_EQ(parent.Codes().back(), EN_CHANGE) << c.start;
    EXPECT_TRUE(edit->IsModified());
  }
}

TEST_F(CSmpteEditTest, DigitsShiftInFromTheRightAfterFocusing) {
  ProjectTimeInfo p = Project(25.0, TIMEFORMAT_SMPTE25);
  Make(p, 0, 0);
  EXPECT_EQ(Text(), "00:00:00:00");
  Focus();
  JxTypeText("1234");
  EXPECT_EQ(Text(), "00:00:12:34");
  EXPECT_EQ(edit->ParseValue(), 12 * 48000 + Frames(p, 34 % 25) + 48000);  // 34 frames read as 1 s 9 frames
  // Focus leaves: the text is normalised and the value becomes recent.
  ::SetFocus(other->GetSafeHwnd());
  JxPumpMessages();
  EXPECT_EQ(Text(), "00:00:13:09");
  ASSERT_EQ(CSmpteEdit::RecentValues().size(), 1u);
  // Typing into a group after the first: its first digit clears it, a full
  // group moves on to the next.
  Focus();
  Key(VK_RIGHT);  // all selected: the first group
  Key(VK_RIGHT);
  JxTypeText("4");
  EXPECT_EQ(Text(), "00:04:13:09");
  JxTypeText("5");
  EXPECT_EQ(Text(), "00:45:13:09");
  EXPECT_EQ(Selection(), std::make_pair(6, 8));
  // Letters are refused.
  JxTypeText("x");
  EXPECT_EQ(Text(), "00:45:13:09");
}

TEST_F(CSmpteEditTest, DropFrameEditsKeepTheFramesGroupBelowThirty) {
  ProjectTimeInfo p = Project(29.97, TIMEFORMAT_SMPTE30DF);
  Make(p, 0, SMPTE_NO_CARRY);
  Focus();
  // Typed digits shift in from the right.
  JxTypeText("00010002");
  EXPECT_EQ(Text(), "00:01:00:02");
  // The frames group stops at 29.
  Key(VK_END);
  for (int i = 0; i < 3; ++i) Key(VK_PRIOR);
  EXPECT_EQ(Text(), "00:01:00:29");
  Key(VK_DOWN);
  EXPECT_EQ(Text(), "00:01:00:28");
  // The seconds group stops at 59, the minutes step freely below it.
  Key(VK_LEFT);
  for (int i = 0; i < 7; ++i) Key(VK_PRIOR);
  EXPECT_EQ(Text(), "00:01:59:28");
  Key(VK_LEFT);
  Key(VK_UP);
  EXPECT_EQ(Text(), "00:02:59:28");
  // The value is read through the drop-frame converter.
  EXPECT_EQ(edit->ParseValue(), ParsePositionByType(TIMEFORMAT_SMPTE30DF, &project, "00:02:59:28", 4, 0));
}

TEST_F(CSmpteEditTest, VerticalDragsStepTheGroupEveryEightPixels) {
  ProjectTimeInfo p = Project(25.0, TIMEFORMAT_SMPTE25);
  Make(p, 20 * 48000, 0);
  Focus();
  // The first press after focusing selects all; the next one starts a drag
  // on the seconds group ("00:00:20:00", x under the 2).
  Click(*edit, 0, 0);
  RECT r;
  ::GetClientRect(edit->GetSafeHwnd(), &r);
  int secondsX = 0;
  {
    HDC dc = ::GetDC(edit->GetSafeHwnd());
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessage(edit->GetSafeHwnd(), WM_GETFONT, 0, 0)));
    SIZE s{};
    ::GetTextExtentPoint32(dc, "00:00:2", 7, &s);
    secondsX = s.cx;
    ::SelectObject(dc, old);
    ::ReleaseDC(edit->GetSafeHwnd(), dc);
  }
  Press(*edit, secondsX, 10);
  Move(*edit, secondsX, 5);
  EXPECT_EQ(Text(), "00:00:20:00");  // less than 8 pixels
  Move(*edit, secondsX, -30);        // 40 pixels up: 5 units
  EXPECT_EQ(Text(), "00:00:25:00");
  JxInputKey(VK_CONTROL, true);
  Move(*edit, secondsX, -30);
  JxInputKey(VK_CONTROL, false);
  // With Ctrl the same 40 pixels are 50 units: the group stops at 59 and
  // carries one unit.
  EXPECT_EQ(Text(), "00:01:00:00");
  Release(*edit, secondsX, -30);
  EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(CSmpteEditTest, SignsRelativeInputAndTheOwnerValue) {
  ProjectTimeInfo p = Project(25.0, TIMEFORMAT_SMPTE25);
  Make(p, 10 * 48000, 0);
  Focus();
  JxTypeText("-");
  EXPECT_EQ(Text(), "00:00:10:00");  // refused with a beep
  edit.reset();
  Make(p, 10 * 48000, SMPTE_RELATIVE);
  Focus();
  JxTypeText("-");
  EXPECT_EQ(Text(), "-00:00:10:00");
  EXPECT_EQ(edit->GetRelativeMode(), 1);
  JxTypeText("200");
  EXPECT_EQ(Text(), "-00:00:02:00");
  // The typed value is taken off the owner's.
  EXPECT_EQ(edit->ParseValue(), 8 * 48000);
  // "+" makes it relative upward.
  edit.reset();
  Make(p, 10 * 48000, 0);
  Focus();
  JxTypeText("+");
  EXPECT_EQ(Text(), "+00:00:10:00");
  EXPECT_EQ(edit->GetRelativeMode(), 0x1001);
  JxTypeText("100");
  EXPECT_EQ(edit->ParseValue(), 11 * 48000);
  // Escape shows the owner's value again.
  Key(VK_ESCAPE);
  EXPECT_EQ(Text(), "00:00:10:00");
  EXPECT_EQ(::GetFocus(), other->GetSafeHwnd());
}

TEST_F(CSmpteEditTest, EnterAndEscapeFollowTheOwnerFlags) {
  struct Case {
    DWORD flags;
    int key;
    int killFocusCommands, changes;
    bool focusMoves;
  };
  for (Case c : {Case{0, VK_RETURN, 0, 0, true}, Case{SMPTE_ENTER_KILLFOCUS, VK_RETURN, 1, 0, false},
                 Case{SMPTE_OWNER_KEYS | SMPTE_KEYS_CHANGE, VK_RETURN, 0, 1, false},
                 Case{SMPTE_OWNER_KEYS, VK_ESCAPE, 0, 0, false}}) {
    ProjectTimeInfo p = Project(25.0, TIMEFORMAT_SMPTE25);
    Make(p, 0, c.flags);
    Focus();
    parent.sent.clear();
    Key(c.key);
    const bool moved = ::GetFocus() == other->GetSafeHwnd();
    EXPECT_EQ(moved, c.focusMoves) << c.flags;
    if (!moved) {
      std::vector<int> codes = parent.Codes();
      EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_KILLFOCUS), c.killFocusCommands) << c.flags;
      EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_CHANGE), c.changes) << c.flags;
    }
    EXPECT_TRUE(edit->GetEditFlags() & (c.key == VK_RETURN ? SMPTE_ENTER_PRESSED : SMPTE_ESCAPE_PRESSED));
    edit.reset();
    other.reset();
  }
}

TEST_F(CSmpteEditTest, TheWheelStepsAndFormatsChangeWithANotice) {
  ProjectTimeInfo p = Project(25.0, TIMEFORMAT_SMPTE25);
  Make(p, 0, 0);
  Focus();
  Key(VK_END);
  JxInputMouseWheel(Screen(*edit, 20, 10), 120);
  JxPumpMessages();
  EXPECT_EQ(Text(), "00:00:00:01");
  ::SendMessage(edit->GetSafeHwnd(), WM_JX_WHEELSTEP, static_cast<WPARAM>(-120), 0);
  EXPECT_EQ(Text(), "00:00:00:00");
  parent.sent.clear();
  edit->SetFormat(TIMEFORMAT_HMS);
  EXPECT_EQ(edit->GetFormat(), TIMEFORMAT_HMS);
  auto notices = parent.Of(WM_SMPTE_FORMATCHANGED);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].wParam, static_cast<WPARAM>(TIMEFORMAT_HMS));
  ASSERT_FALSE(parent.Codes().empty());
  EXPECT_EQ(parent.Codes().back(), EN_CHANGE);
  EXPECT_EQ(Text(), "00:00:00");
}

// The program's own loop: each message first goes up the PreTranslateMessage
// chain from its window, as the application's pump does.
void PumpPreTranslated() {
  MSG m;
  while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    bool taken = false;
    for (HWND h = m.hwnd; h && !taken; h = ::GetParent(h))
      if (CWnd* w = CWnd::FromHandlePermanent(h)) taken = w->PreTranslateMessage(&m);
    if (taken) continue;
    ::TranslateMessage(&m);
    ::DispatchMessage(&m);
  }
}

TEST_F(CSmpteEditTest, AltEnterConfirmsAsEnterDoes) {
  ProjectTimeInfo p = Project(25.0, TIMEFORMAT_SMPTE25);
  Make(p, 0, SMPTE_ENTER_KILLFOCUS);
  Focus();
  parent.sent.clear();
  JxInputKey(VK_MENU, true);
  JxInputKey(VK_RETURN, true);
  JxInputKey(VK_RETURN, false);
  JxInputKey(VK_MENU, false);
  PumpPreTranslated();
  std::vector<int> codes = parent.Codes();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_KILLFOCUS), 1);
  EXPECT_TRUE(edit->GetEditFlags() & SMPTE_ENTER_PRESSED);

  // Without an owner for Enter, Alt+Enter moves on to the next control.
  edit.reset();
  other.reset();
  Make(p, 0, 0);
  Focus();
  JxInputKey(VK_MENU, true);
  JxInputKey(VK_RETURN, true);
  JxInputKey(VK_RETURN, false);
  JxInputKey(VK_MENU, false);
  PumpPreTranslated();
  EXPECT_EQ(::GetFocus(), other->GetSafeHwnd());
}

TEST_F(CSmpteEditTest, ItsOwnColoursPaintTheTextAndTheGround) {
  ProjectTimeInfo p = Project(25.0, TIMEFORMAT_SMPTE25);
  Make(p, Frames(p, 25 * 60 * 8 + 25 * 8 + 8), SMPTE_NO_UNIT);  // 00:08:08:08
  const COLORREF ground = RGB(20, 40, 160), ink = RGB(250, 230, 0);
  edit->SetCustomColors(ink, ground, ::CreateSolidBrush(ground));
  EXPECT_TRUE(edit->HasCustomColors());
  QImage shown = Pixels(*edit);
  ASSERT_FALSE(shown.isNull());
  int inkPixels = 0, groundPixels = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      COLORREF c = gui_test::PixelAt(shown, x, y);
      if (Near(c, ink, 40)) ++inkPixels;
      if (Near(c, ground, 8)) ++groundPixels;
    }
  EXPECT_GT(groundPixels, shown.width() * shown.height() / 2);  // the ground is the edit's own
  EXPECT_GT(inkPixels, 20);                                      // the digits in its own ink

  // A text colour alone keeps the shared ground.
  edit.reset();
  other.reset();
  Make(p, 0, SMPTE_NO_UNIT);
  edit->SetCustomColors(RGB(200, 0, 0), CLR_INVALID, nullptr);
  shown = Pixels(*edit);
  int red = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (Near(gui_test::PixelAt(shown, x, y), RGB(200, 0, 0), 60)) ++red;
  EXPECT_GT(red, 10);
  EXPECT_FALSE(Near(gui_test::PixelAt(shown, shown.width() - 4, shown.height() / 2), ground, 8));
}

// The unit label stands in the middle of the unit area, a label of one line
// ("ms") as a label of two ("TC" over "25").
TEST_F(CSmpteEditTest, TheUnitLabelStandsInTheMiddleOfItsArea) {
  for (int format : {int(TIMEFORMAT_SMPTE25), 2}) {
    SCOPED_TRACE(format);
    ProjectTimeInfo p = Project(25.0, format);
    edit.reset();
    other.reset();
    Make(p, 0, 0);
    const QImage shown = Pixels(*edit);
    ASSERT_FALSE(shown.isNull());
    RECT client{};
    ::GetClientRect(edit->GetSafeHwnd(), &client);
    POINT origin{0, 0};
    ::MapWindowPoints(edit->GetSafeHwnd(), nullptr, &origin, 1);
    RECT window{};
    ::GetWindowRect(edit->GetSafeHwnd(), &window);
    const int dx = origin.x - window.left, dy = origin.y - window.top;
    // The label's ink: the dark pixels of the unit area (the right 19).
    int top = INT_MAX, bottom = -1;
    for (int y = dy + client.top; y < dy + client.bottom; ++y)
      for (int x = dx + client.right - 19; x < dx + client.right; ++x)
        if (qGray(shown.pixel(x, y)) < 140) top = std::min(top, y), bottom = std::max(bottom, y);
    ASSERT_GE(bottom, top) << "no label";
    const int middle = dy + (client.top + client.bottom) / 2;
    EXPECT_LE(std::abs((top + bottom + 1) / 2 - middle), 1) << "ink " << top << ".." << bottom << " middle " << middle;
  }
}

TEST_F(CSmpteEditTest, TheRecentValuesHoldTenWithoutRepeats) {
  for (int64_t v : {1, 2, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12}) CSmpteEdit::AddRecentValue(v);
  EXPECT_EQ(CSmpteEdit::RecentValues(), (std::vector<int64_t>{12, 11, 10, 9, 8, 7, 6, 5, 4, 3}));
}

}  // namespace
}  // namespace legacy_test
