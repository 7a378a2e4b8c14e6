// The date and time picker, the tab control and the status bar through input
// and their messages: the picker's fields, formats, ranges and calendar
// colours, the calendar arithmetic, the tabs' refusal by the parent, the
// status bar's panes.
#include "platform/gdi/ControlFaces.h"
#include "platform/ui/DateTimeControl.h"
#include "platform/ui/StatusBarControl.h"
#include "platform/ui/TabControl.h"

#include "platform/ui/UiTest.h"
#include "support/TestSupport.h"
#include "UiTestWindows.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace uitest {
namespace {

// Drives a date picker, a tab control and a status bar with messages, key presses and clicks, then
// checks what they answer, what they paint and which notifications reach their parent. The fixture
// gives each test a parent window whose procedure appends every WM_NOTIFY code to g_codes and
// answers TCN_SELCHANGING from g_refuseTabs. The procedure and the tests share these two globals,
// so SetUp resets them before the parent is made. After simulated input a test pumps messages
// before it looks at the result.
std::vector<UINT> g_codes;
bool g_refuseTabs = false;

// Only the code is kept, not the sender, so a test that expects exact codes must have one
// notifying control at a time. A nonzero answer to TCN_SELCHANGING forbids the change of tab;
// other notifications are recorded and go on to DefWindowProc.
LRESULT ParentProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NOTIFY) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    g_codes.push_back(hdr->code);
    if (hdr->code == TCN_SELCHANGING) return g_refuseTabs ? 1 : 0;
  }
  return DefWindowProc(h, msg, wParam, lParam);
}

class UiDateTabStatus : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    g_codes.clear();
    g_refuseTabs = false;
    WNDCLASS wc{};
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = "UiDateTabStatusParent";
    // The result is not looked at: if the name is already registered the call fails, and the
    // window below is made from the class that has the name.
    RegisterClass(&wc);
    // A pop-up without border or caption has a client area as large as the window. The status bar
    // test relies on this when it expects its last pane to end at 400.
    parent = CreateWindowEx(0, "UiDateTabStatusParent", "", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr,
                            nullptr, nullptr, nullptr);
  }
  // Takes edges in the parent's client coordinates and turns them into the position and size that
  // CreateWindowEx wants: {10, 10, 160, 34} becomes 150 by 24 at 10, 10. For a child window the
  // menu argument carries the control id.
  HWND Make(const char* cls, DWORD style, RECT r) {
    return CreateWindowEx(0, cls, "", WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                          r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(9)), nullptr,
                          nullptr);
  }
  HWND parent = nullptr;
};

TEST_F(UiDateTabStatus, CalendarArithmetic) {
  struct Case {
    int year, month, day;
    int days, weekday;
  };
  // Weekdays count from 0 for Sunday, so Thursday, 1 February 2024, is 4. The years cover the
  // century rule: 1900 divides by 100 but not by 400 and has a 28-day February, while 2000 divides
  // by 400 and has 29 days.
  const Case cases[] = {{2024, 2, 1, 29, 4}, {2023, 2, 1, 28, 3}, {1900, 2, 1, 28, 4},
                        {2000, 2, 1, 29, 2}, {2024, 12, 25, 31, 3}, {1601, 1, 1, 31, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(JxDaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
    EXPECT_EQ(JxDayOfWeek(c.year, c.month, c.day), c.weekday) << c.year << "-" << c.month << "-" << c.day;
  }
  EXPECT_EQ(JxDaysInMonth(2024, 13), 0);
}

TEST_F(UiDateTabStatus, ThePickerStepsFieldsAndKeepsItsRange) {
  HWND p = Make(DATETIMEPICK_CLASS, 0, RECT{10, 10, 160, 34});
  ASSERT_NE(p, nullptr);
  // The third member of SYSTEMTIME is the weekday, so this is 31 January 2023, 23:59, with the
  // weekday left at 0. The last day of a long month and the last hour of a day set up both edge
  // cases below.
  const SYSTEMTIME day{2023, 1, 0, 31, 23, 59, 0, 0};
  EXPECT_TRUE(SendMessage(p, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&day)));
  SYSTEMTIME bad = day;
  bad.wMonth = 13;
  // A refused date must leave the earlier one in place, as the step from January to February below
  // starts from it.
  EXPECT_FALSE(SendMessage(p, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&bad)));
  // The quoted parts are literal separators. The month comes first and takes the first key press;
  // from there three steps to the right pass the day and the year and reach the hours.
  SendMessage(p, DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>("MM'/'dd'/'yyyy HH':'mm"));
  SetFocus(p);
  JxPumpMessages();
  JxPressKey(VK_UP);  // the month: February has no 31st, the day follows
  JxPumpMessages();
  SYSTEMTIME t{};
  EXPECT_EQ(SendMessage(p, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&t)), static_cast<LRESULT>(GDT_VALID));
  EXPECT_EQ(t.wMonth, 2);
  EXPECT_EQ(t.wDay, 28);
  for (int i = 0; i < 3; ++i) JxPressKey(VK_RIGHT);  // to the hours
  JxPressKey(VK_UP);  // 23 wraps to 0 within its field
  JxPumpMessages();
  SendMessage(p, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&t));
  EXPECT_EQ(t.wHour, 0);
  EXPECT_EQ(t.wDay, 28);
  // One code for each of the two VK_UP presses. Setting a date by message, having one refused and
  // moving between fields must not notify.
  ASSERT_EQ(g_codes.size(), 2u);
  EXPECT_EQ(g_codes[0], DTN_DATETIMECHANGE);
  // A range brings the date inside.
  SYSTEMTIME range[2] = {{2023, 3, 0, 1, 0, 0, 0, 0}, {2023, 12, 0, 31, 0, 0, 0, 0}};
  // The date is 28 February, before the minimum of 1 March, so setting the range is enough to move
  // it to that minimum.
  SendMessage(p, DTM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(range));
  SendMessage(p, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&t));
  EXPECT_EQ(t.wMonth, 3);
  EXPECT_EQ(t.wDay, 1);
  // Calendar colours are kept for the calendar to come.
  EXPECT_EQ(SendMessage(p, DTM_SETMCCOLOR, MCSC_MONTHBK, RGB(1, 2, 3)), static_cast<LRESULT>(CLR_INVALID));
  EXPECT_EQ(SendMessage(p, DTM_GETMCCOLOR, MCSC_MONTHBK, 0), static_cast<LRESULT>(RGB(1, 2, 3)));
  // The MCSC_ indices run from 0 to 5, so 6 names no colour.
  EXPECT_EQ(SendMessage(p, DTM_GETMCCOLOR, 6, 0), static_cast<LRESULT>(CLR_INVALID));
}

// The colours drawn in the picker's drop strip (its rightmost strip as wide
// as a vertical scroll bar).
std::set<COLORREF> DropStripColours(HWND p) {
  // Repaint first, or the pixels could still show the look from before the last EnableWindow or
  // change of faces.
  InvalidateRect(p, nullptr, TRUE);
  JxPumpMessages();
  const QImage img = JxReadWindowPixels(p, true);
  RECT c{};
  GetClientRect(p, &c);
  std::set<COLORREF> colours;
  // Client coordinates index the image directly. The lower bound on x keeps the loop inside the
  // image when the picker is narrower than a scroll bar.
  for (int y = c.top; y < c.bottom; ++y)
    for (int x = std::max<int>(c.left, c.right - GetSystemMetrics(SM_CXVSCROLL)); x < c.right; ++x) {
      const QRgb q = img.pixel(x, y);
      colours.insert(RGB(qRed(q), qGreen(q), qBlue(q)));
    }
  return colours;
}

// A disabled picker's drop button looks disabled: the combo box's drop button
// face in its disabled state where one was handed over, else the built-in box
// with a grey arrow; an enabled one keeps the normal face and the dark arrow.
TEST_F(UiDateTabStatus, ADisabledPickersDropButtonLooksDisabled) {
  // The faces outlast a single picker, so the table in force is kept here and put back at the end
  // of the test.
  const ControlFaceTable before = CurrentControlFaces();
  // With equal colours, the check that the dark arrow is absent could not tell the two states
  // apart.
  ASSERT_NE(GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_GRAYTEXT));
  const COLORREF normal = RGB(10, 200, 30), disabled = RGB(10, 30, 200);
  ControlFaceTable faces = before;
  ControlFace& arrow = faces.faces[static_cast<int>(ControlFaceKind::ComboArrow)];
  const std::pair<ControlFaceState, COLORREF> pictures[] = {{ControlFaceState::Normal, normal},
                                                            {ControlFaceState::Disabled, disabled}};
  for (const auto& [state, colour] : pictures) {
    ControlFacePicture& pic = arrow.pictures[static_cast<int>(state)];
    pic.width = 8;
    pic.height = 8;
    // The picture wants red in the high byte (0x00RRGGBB), while a COLORREF has it in the low
    // byte. RGB(10, 200, 30) therefore becomes 0x000AC81E, repeated for all 8 * 8 = 64 pixels.
    pic.pixels.assign(64, (uint32_t{GetRValue(colour)} << 16) | (uint32_t{GetGValue(colour)} << 8) | GetBValue(colour));
  }
  // The strip must contain the colour in shown and must not contain the one in absent; CLR_INVALID
  // in absent skips that second check.
  struct Case {
    const char* name;
    bool face, enabled;
    COLORREF shown, absent;
  };
  const Case cases[] = {
      {"built-in, enabled", false, true, GetSysColor(COLOR_BTNTEXT), CLR_INVALID},  // its edge may be grey
      {"built-in, disabled", false, false, GetSysColor(COLOR_GRAYTEXT), GetSysColor(COLOR_BTNTEXT)},
      {"face, enabled", true, true, normal, disabled},
      {"face, disabled", true, false, disabled, normal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty table makes the picker fall back to its built-in drawing.
    SetControlFaces(c.face ? faces : ControlFaceTable{});
    HWND p = Make(DATETIMEPICK_CLASS, 0, RECT{10, 10, 160, 34});
    ASSERT_NE(p, nullptr);
    EnableWindow(p, c.enabled);
    const std::set<COLORREF> colours = DropStripColours(p);
    EXPECT_EQ(colours.count(c.shown), 1u);
    if (c.absent != CLR_INVALID) EXPECT_EQ(colours.count(c.absent), 0u);
    EnableWindow(p, TRUE);  // enabling again brings the normal look back
    EXPECT_EQ(DropStripColours(p).count(c.face ? normal : GetSysColor(COLOR_BTNTEXT)), 1u);
    DestroyWindow(p);
  }
  SetControlFaces(before);
}

// A picker made without a border still stands in its sunken edge, as an edit
// of a dialog does: its field is framed.
TEST_F(UiDateTabStatus, APickerStandsInItsSunkenEdge) {
  HWND p = Make(DATETIMEPICK_CLASS, 0, RECT{10, 10, 160, 34});
  ASSERT_NE(p, nullptr);
  // Make passes no extended style, so the control itself has to add this one.
  EXPECT_TRUE(GetWindowLongPtr(p, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  RECT window{}, client{};
  GetWindowRect(p, &window);
  GetClientRect(p, &client);
  // A client rectangle starts at 0, 0, so its right is its width, and what remains is the edge on
  // both sides. With an edge of 2 the 150-pixel window has 146 pixels of client width.
  EXPECT_EQ(window.right - window.left - client.right, 2 * GetSystemMetrics(SM_CXEDGE));
  EXPECT_EQ(window.bottom - window.top - client.bottom, 2 * GetSystemMetrics(SM_CYEDGE));
  InvalidateRect(p, nullptr, TRUE);
  JxPumpMessages();
  const QImage img = JxReadWindowPixels(p, false);
  ASSERT_FALSE(img.isNull());
  // The first point lies on the frame's top row, away from the corners; the second lies in the
  // field, left of the drop strip.
  const QRgb top = img.pixel(img.width() / 2, 0), inside = img.pixel(img.width() / 3, img.height() / 2);
  // COLORREF and QRgb order their bytes differently, so the colour is rebuilt before comparing;
  // the masks below drop the alpha byte.
  const QRgb shadow = qRgb(GetRValue(GetSysColor(COLOR_BTNSHADOW)), GetGValue(GetSysColor(COLOR_BTNSHADOW)),
                           GetBValue(GetSysColor(COLOR_BTNSHADOW)));
  EXPECT_EQ(top & 0xFFFFFF, shadow & 0xFFFFFF) << "the edge's dark upper line";
  EXPECT_NE(top & 0xFFFFFF, inside & 0xFFFFFF);
  DestroyWindow(p);
}

TEST_F(UiDateTabStatus, TabsAskTheParentBeforeTheyChange) {
  HWND tabs = Make(WC_TABCONTROL, 0, RECT{10, 10, 310, 200});
  for (const char* name : {"One", "Two", "Three"}) {
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(name);
    // Using the current count as the index appends the tab, which keeps the order One, Two, Three.
    SendMessage(tabs, TCM_INSERTITEM, static_cast<WPARAM>(SendMessage(tabs, TCM_GETITEMCOUNT, 0, 0)),
                reinterpret_cast<LPARAM>(&item));
  }
  EXPECT_EQ(SendMessage(tabs, TCM_GETCURSEL, 0, 0), 0);
  RECT third{};
  ASSERT_TRUE(SendMessage(tabs, TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&third)));
  // The middle of the tab as the control reports it, so the click does not depend on the font's
  // width.
  const POINT at{(third.left + third.right) / 2, (third.top + third.bottom) / 2};
  g_refuseTabs = true;
  JxClickClient(tabs, at);
  JxPumpMessages();
  EXPECT_EQ(SendMessage(tabs, TCM_GETCURSEL, 0, 0), 0);
  // The question is asked, but after a refusal no TCN_SELCHANGE may follow.
  EXPECT_EQ(g_codes, (std::vector<UINT>{TCN_SELCHANGING}));
  g_refuseTabs = false;
  g_codes.clear();
  JxClickClient(tabs, at);
  JxPumpMessages();
  EXPECT_EQ(SendMessage(tabs, TCM_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(g_codes, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
  // The arrow keys walk the tabs the same way.
  JxPressKey(VK_LEFT);
  JxPumpMessages();
  EXPECT_EQ(SendMessage(tabs, TCM_GETCURSEL, 0, 0), 1);
  RECT page{0, 0, 300, 190};
  SendMessage(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
  // With FALSE the rectangle is cut down from the whole control to its page area, which must start
  // at or below the bottom of the tabs.
  EXPECT_GT(page.top, third.bottom - 1);
}

TEST_F(UiDateTabStatus, FixedWidthTabsTakeTheSizeTheyAreGiven) {
  for (DWORD style : {DWORD{0}, TCS_FIXEDWIDTH}) {
    SCOPED_TRACE(style);
    HWND tabs = Make(WC_TABCONTROL, style, RECT{10, 10, 310, 200});
    for (const char* name : {"A", "A much longer one"}) {
      TCITEM item{};
      item.mask = TCIF_TEXT;
      item.pszText = const_cast<char*>(name);
      SendMessage(tabs, TCM_INSERTITEM, static_cast<WPARAM>(SendMessage(tabs, TCM_GETITEMCOUNT, 0, 0)),
                  reinterpret_cast<LPARAM>(&item));
    }
    // The low word is the width. The message answers with the size set before, which is 0 the
    // first time.
    EXPECT_EQ(SendMessage(tabs, TCM_SETITEMSIZE, 0, MAKELPARAM(70, 0)), 0);
    RECT first{}, second{};
    ASSERT_TRUE(SendMessage(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first)));
    ASSERT_TRUE(SendMessage(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second)));
    if (style & TCS_FIXEDWIDTH) {
      EXPECT_EQ(first.right - first.left, 70);
      EXPECT_EQ(second.right - second.left, 70);
      EXPECT_EQ(second.left, first.right);
    } else {
      // Without the style each tab stays as wide as its text.
      EXPECT_GT(second.right - second.left, first.right - first.left);
    }
    // The earlier 70 comes back with either style: a variable-width control remembers the size
    // although it does not use it.
    EXPECT_EQ(SendMessage(tabs, TCM_SETITEMSIZE, 0, MAKELPARAM(90, 0)), MAKELPARAM(70, 0));
  }
}

TEST_F(UiDateTabStatus, StatusPanesHaveTextsRectsAndOwnerValues) {
  HWND bar = Make(STATUSCLASSNAME, 0, RECT{0, 0, 0, 0});
  // These are right edges, not widths; -1 lets the last pane run to the end of the bar.
  int rights[3] = {100, 220, -1};
  ASSERT_TRUE(SendMessage(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(rights)));
  SendMessage(bar, SB_SETTEXT, 0, reinterpret_cast<LPARAM>("Ready"));
  // The low byte of wParam is the pane, the bits above it are flags. For an owner-drawn pane
  // lParam is a plain value that is stored as it is, not a pointer to text.
  SendMessage(bar, SB_SETTEXT, 1 | SBT_OWNERDRAW, 77);
  char text[32] = {};
  const LRESULT info = SendMessage(bar, SB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "Ready");
  EXPECT_EQ(LOWORD(info), 5);
  // An owner-drawn pane returns its value and writes no text, so no buffer is needed.
  EXPECT_EQ(SendMessage(bar, SB_GETTEXT, 1, 0), 77);
  RECT r{};
  ASSERT_TRUE(SendMessage(bar, SB_GETRECT, 2, reinterpret_cast<LPARAM>(&r)));
  // The pane before ends at 220 and a gap of 2 pixels follows, hence 222. The bar was made with an
  // empty rectangle and fits itself to the parent's width of 400.
  EXPECT_EQ(r.left, 222);
  EXPECT_EQ(r.right, 400);
  EXPECT_FALSE(SendMessage(bar, SB_GETRECT, 3, reinterpret_cast<LPARAM>(&r)));
  int back[3] = {};
  EXPECT_EQ(SendMessage(bar, SB_GETPARTS, 3, reinterpret_cast<LPARAM>(back)), 3);
  EXPECT_EQ(back[1], 220);
}

}  // namespace
}  // namespace uitest
