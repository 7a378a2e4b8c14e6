// The skinned date and time control headless: made from its description as
// the dialog designer makes it, driven by keys, digits, its drop button, the
// calendar and its spin control; checked by the parent's notifications, the
// date, the parts it made and the pixels of its ground and frame.
#include "gui/controls/datetime/CJX_DateTimeCtrl.h"

#include "gui/dialogs/templates/CJXSpinButtonTemplate.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"

#include <memory>
#include <vector>

namespace date_time_test {

using gui_test::PixelAt;
using gui_test::SolidDib;

constexpr UINT kId = 640;
constexpr COLORREF kGround = RGB(28, 32, 42);

// The picker's parent, which logs the codes of its notifications in order of arrival. Messages
// still go on to CWnd, so recording changes nothing in their handling.
class Dialog : public CWnd {
 public:
  std::vector<UINT> notes;
  SYSTEMTIME last{};

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_NOTIFY && lParam) {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (hdr->idFrom == kId) {
        notes.push_back(hdr->code);
        // Under this code lParam points to an NMDATETIMECHANGE; DTN_CLOSEUP, for one, brings a
        // bare NMHDR, so the cast must stay behind the test.
        if (hdr->code == DTN_DATETIMECHANGE) last = reinterpret_cast<const NMDATETIMECHANGE*>(lParam)->st;
      }
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// Counts the callbacks made while a template is applied. Returning true from OnDropButtonCreated
// tells the control to leave the new button as it is; false lets the button's template be applied
// to it.
struct Taker : CJX_DateTimeCtrlListener {
  bool takeButton = false;
  int buttons = 0, spins = 0;
  bool OnDropButtonCreated(CJX_Sender*, CJX_UniButton*, const CJXUniButtonTemplate*) override {
    ++buttons;
    return takeButton;
  }
  bool OnSpinSubclassed(CJX_Sender*, CJX_SpinButtonCtrl*, const CJXSpinButtonTemplate*) override {
    ++spins;
    return false;
  }
};

class DateTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    JxUseManualClock(true);
    ASSERT_TRUE(dialog.CreateEx(0, AfxRegisterWndClass(0), "dialog", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300,
                                nullptr, nullptr));
    arrow = SolidDib(16, 20, RGB(232, 150, 40));
    ground = SolidDib(40, 24, kGround);
  }
  void TearDown() override {
    // The picker goes first, while its parent and the pictures its template points to still exist.
    // Left to the fixture's own destruction, arrow and ground, declared later, would be freed
    // before it.
    picker.reset();
    dialog.DestroyWindow();
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
    JxUseManualClock(false);
  }
  CJXUniButtonTemplate ButtonTemplate() {
    CJXUniButtonTemplate t;
    t.dwOptions = JXB_OPT_INIT;
    t.dwFlags = JXB_PRESS_BUTTON;
    t.pStandardDib = arrow.get();
    t.pPressedDib = arrow.get();
    t.rcPlacement = RECT{0, 0, 16, 20};
    return t;
  }
  // Builds a fresh picker on each call and returns it set to 28 February 2024, 10:30. The
  // template's pictures and rectangles stay the same; style, options and flags choose what the
  // control does with them.
  CJX_DateTimeCtrl& Make(DWORD style, DWORD options, DWORD flags, Taker* taker = nullptr) {
    button = ButtonTemplate();
    CJXDateTimeTemplate t;
    t.dwOptions = JXDTC_OPTION_CREATE | options;
    t.dwStyle = WS_CHILD | WS_VISIBLE | style;
    t.rcWindow = RECT{20, 20, 180, 44};
    t.dwFlags = flags;
    t.pDropDownTemplate = &button;
    t.dropDownKind = JXTemplateKind::UniButton;
    t.pBackgroundDib = ground.get();
    t.bpBackground.rcSource = RECT{0, 0, 40, 24};
    t.bpBackground.rcBorders = RECT{3, 3, 3, 3};
    t.bpBackground.wCenterMode = JXDIB_IMG_STRETCH;
    t.rcNonClientEdge = RECT{2, 2, 2, 2};
    // A second call destroys the earlier picker here, so a reference returned by an earlier call
    // must not be used again.
    picker = std::make_unique<CJX_DateTimeCtrl>();
    // The listener has to be in place before the template is applied, as the button and spin
    // callbacks come from within that call.
    if (taker) picker->AddListener(taker, 0);
    EXPECT_TRUE(picker->ApplyControlTemplate(&dialog, kId, &t));
    const SYSTEMTIME day{2024, 2, 0, 28, 10, 30, 0, 0};
    picker->SetTime(&day);
    picker->SetFormat("dd'.'MM'.'yyyy");
    dialog.notes.clear();
    return *picker;
  }
  SYSTEMTIME Time() {
    SYSTEMTIME t{};
    picker->GetTime(&t);
    return t;
  }
  void Key(int vk) {
    JxPressKey(vk);
    JxPumpMessages();
  }

  Dialog dialog;
  std::unique_ptr<CJX_DateTimeCtrl> picker;
  std::unique_ptr<CJX_DIB> arrow, ground;
  CJXUniButtonTemplate button;
};

// The format set by Make puts the day first, then month and year, and each VK_RIGHT moves one
// field on. The day goes 28, 29, 1, the month 2 to 1, and the digits land in the year.
TEST_F(DateTimeTest, ArrowKeysAndDigitsEditTheFocusedField) {
  Make(0, 0, 0);
  ::SetFocus(picker->GetSafeHwnd());
  JxPumpMessages();
  Key(VK_UP);  // 29 February: a leap year
  EXPECT_EQ(Time().wDay, 29);
  Key(VK_UP);  // the day wraps within the month
  EXPECT_EQ(Time().wDay, 1);
  EXPECT_EQ(Time().wMonth, 2);
  Key(VK_RIGHT);
  Key(VK_DOWN);
  EXPECT_EQ(Time().wMonth, 1);
  Key(VK_RIGHT);
  JxTypeText("1999");
  JxPumpMessages();
  EXPECT_EQ(Time().wYear, 1999);
  // Two day steps, one month step and one typed year make four: moving between fields reports
  // nothing, and the four digits count as a single change.
  ASSERT_EQ(dialog.notes.size(), 4u);
  for (UINT n : dialog.notes) EXPECT_EQ(n, DTN_DATETIMECHANGE);
  EXPECT_EQ(dialog.last.wYear, 1999);
  EXPECT_EQ(dialog.last.wMonth, 1);
  EXPECT_EQ(dialog.last.wDay, 1);
}

// The calendar click lands at x = 1 + 72 + 12 = 85 and y = 24 + 18 + 36 + 9 = 87, the middle of a
// 24 × 18 cell. Columns count from 0 at Sunday, so column 3 is Wednesday.
TEST_F(DateTimeTest, TheSkinnedDropButtonOpensTheCalendarWhoseDayClickSetsTheDate) {
  Make(0, JXDTC_OPTION_INIT, JXDTC_FLAG_CUSTOMDROPDOWN);
  CJX_UniButton& drop = picker->GetDropButton();
  ASSERT_NE(drop.GetSafeHwnd(), nullptr);
  EXPECT_EQ(drop.GetDlgCtrlID(), 101);
  // Make did not ask for this style, so the control adds it; it keeps the picker's own painting
  // off the button.
  EXPECT_TRUE(picker->GetStyle() & WS_CLIPCHILDREN);
  RECT r{};
  drop.GetWindowRect(&r);
  EXPECT_EQ(r.right - r.left, ::GetSystemMetrics(SM_CXVSCROLL));
  JxClickClient(drop.GetSafeHwnd(), POINT{5, 5});
  JxPumpMessages();
  HWND calendar = picker->GetMonthCalCtrl();
  ASSERT_NE(calendar, nullptr);
  ASSERT_FALSE(dialog.notes.empty());
  EXPECT_EQ(dialog.notes[0], DTN_DROPDOWN);
  // February 2024 starts on a Thursday: the 14th is in the third row, column 3.
  JxClickClient(calendar, POINT{1 + 3 * 24 + 12, 24 + 18 + 2 * 18 + 9});
  JxPumpMessages();
  EXPECT_EQ(picker->GetMonthCalCtrl(), nullptr);
  EXPECT_EQ(Time().wDay, 14);
  EXPECT_EQ(Time().wMonth, 2);
  EXPECT_EQ(Time().wHour, 10);  // the time of day stays
  // The new date is reported before the drop-down is reported closed: DTN_CLOSEUP comes last.
  EXPECT_EQ(dialog.notes, (std::vector<UINT>{DTN_DROPDOWN, DTN_DATETIMECHANGE, DTN_CLOSEUP}));
}

TEST_F(DateTimeTest, AListenerMayTakeTheDropButtonOver) {
  Taker taker;
  taker.takeButton = true;
  Make(0, JXDTC_OPTION_INIT, JXDTC_FLAG_CUSTOMDROPDOWN, &taker);
  EXPECT_EQ(taker.buttons, 1);
  // Bare: the description's style was not applied.
  EXPECT_FALSE(picker->GetDropButton().GetButtonStyle() & JXB_PRESS_BUTTON);
  // The listener is a local, while the picker lives until TearDown or the next Make, so it has to
  // be unregistered before the test ends.
  picker->RemoveListener(&taker);
  Taker other;
  Make(0, JXDTC_OPTION_INIT, JXDTC_FLAG_CUSTOMDROPDOWN, &other);
  EXPECT_TRUE(picker->GetDropButton().GetButtonStyle() & JXB_PRESS_BUTTON);
  picker->RemoveListener(&other);
}

// The button takes on the disabled state at creation and then follows EnableWindow, with no
// further call.
TEST_F(DateTimeTest, TheDropButtonFollowsTheControlsEnabledState) {
  Make(WS_DISABLED, JXDTC_OPTION_INIT, JXDTC_FLAG_CUSTOMDROPDOWN);
  EXPECT_FALSE(picker->GetDropButton().IsWindowEnabled());
  picker->EnableWindow(TRUE);
  EXPECT_TRUE(picker->GetDropButton().IsWindowEnabled());
}

TEST_F(DateTimeTest, TheSpinIsSkinnedOnlyWhereThePickerHasOne) {
  Taker taker;
  CJX_DateTimeCtrl& plain = Make(0, 0, 0, &taker);
  // Asking for a skinned spin on a picker without one succeeds and does nothing: no subclassed
  // window, no callback.
  EXPECT_TRUE(plain.SetOptions(JXDTC_FLAG_CUSTOMSPIN, nullptr, nullptr));
  EXPECT_EQ(plain.GetSpin().GetSafeHwnd(), nullptr);
  EXPECT_EQ(taker.spins, 0);
  picker->RemoveListener(&taker);
  Taker second;
  Make(DTS_UPDOWN, JXDTC_OPTION_INIT, JXDTC_FLAG_CUSTOMSPIN, &second);
  ASSERT_NE(picker->GetSpin().GetSafeHwnd(), nullptr);
  EXPECT_EQ(second.spins, 1);
  // The spin's upper half steps the focused field (the day) up.
  ::SetFocus(picker->GetSafeHwnd());
  JxPumpMessages();
  JxClickClient(picker->GetSpin().GetSafeHwnd(), POINT{4, 2});
  JxPumpMessages();
  EXPECT_EQ(Time().wDay, 29);
  picker->RemoveListener(&second);
}

TEST_F(DateTimeTest, ADescriptionForAMadeControlSkipsCreationAndAppliesTheRest) {
  Make(0, 0, 0);
  HWND first = picker->GetSafeHwnd();
  CJXDateTimeTemplate again;
  again.dwOptions = JXDTC_OPTION_CREATE | JXDTC_OPTION_MOVEWINDOW;
  again.rcWindow = RECT{40, 60, 220, 84};
  EXPECT_TRUE(picker->ApplyControlTemplate(&dialog, kId, &again));
  EXPECT_EQ(picker->GetSafeHwnd(), first);
  RECT r{};
  // rcWindow is in the dialog's client coordinates but GetWindowRect answers in screen ones, so
  // the RECT is mapped back as two points.
  picker->GetWindowRect(&r);
  ::MapWindowPoints(nullptr, dialog.GetSafeHwnd(), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.top, 60);
}

TEST_F(DateTimeTest, TheGroundAndTheFrameComeFromTheSkinPicture) {
  Make(0, JXDTC_OPTION_BACKGROUND | JXDTC_OPTION_NONCLIENTEDGE, 0);
  picker->ModifyStyleEx(0, WS_EX_CLIENTEDGE);
  picker->SetFrameInsets(RECT{3, 3, 3, 3});
  EXPECT_FALSE(picker->GetExStyle() & WS_EX_CLIENTEDGE);
  RECT client{}, window{};
  picker->GetClientRect(&client);
  picker->GetWindowRect(&window);
  // Insets of 3 on both sides take 6 off; the template's edge of 2 is not added. A 160 × 24 window
  // keeps a client area of 154 × 18.
  EXPECT_EQ(client.right, window.right - window.left - 6);
  EXPECT_EQ(client.bottom, window.bottom - window.top - 6);
  // RDW_FRAME has the non-client ring repainted as well, and RDW_UPDATENOW does the painting
  // before the pixels are read.
  picker->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
  JxPumpMessages();
  const QImage whole = JxReadWindowPixels(picker->GetSafeHwnd(), false);
  EXPECT_EQ(PixelAt(whole, 1, 1), kGround);                    // the frame ring
  EXPECT_EQ(PixelAt(whole, whole.width() - 30, 5), kGround);  // the ground inside
  // Without insets the client fills the window.
  picker->SetFrameInsets(RECT{0, 0, 0, 0});
  picker->GetClientRect(&client);
  picker->GetWindowRect(&window);
  EXPECT_EQ(client.right, window.right - window.left);
}

}  // namespace date_time_test
