// The tab control headless: tabs and their skinned buttons are made as a
// dialog makes them, the user clicks the buttons or the tabs; checked by the
// current tab, the parent's notifications, the buttons' checks and places.
#include "gui/controls/tab/CJX_TabCtrl.h"

#include "gui/controls/button/CJX_UniButton.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"

#include <memory>
#include <vector>

namespace tab_test {

using gui_test::SolidDib;

// Create gives the control this id and Dialog filters by it, so notes holds the codes of this
// control and no other's.
constexpr UINT kTabId = 450;

// Stands in for the owning dialog and keeps the control's notification codes in the order they
// arrive.
class Dialog : public CWnd {
 public:
  std::vector<UINT> notes;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The null test comes before the cast, because hdr is read at once. The message then still
    // goes to CWnd, whose answer is what the sender gets.
    if (message == WM_NOTIFY && lParam) {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (hdr->idFrom == kTabId) notes.push_back(hdr->code);
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// Keeps a copy of the page rectangle from every paint, so a test can look at the last one after
// the painting is over.
struct PagePainter : CJX_TabCtrlListener {
  std::vector<RECT> pages;
  void OnPaintPage(CJX_Sender*, CDC*, const RECT& page) override { pages.push_back(page); }
};

class TabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    // TearDown switches the manual clock off again; otherwise it would stay on for whatever test
    // runs next.
    JxUseManualClock(true);
    ASSERT_TRUE(dialog.CreateEx(0, AfxRegisterWndClass(0), "dialog", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300,
                                nullptr, nullptr));
    face = SolidDib(60, 20, RGB(78, 84, 98));
    pressed = SolidDib(60, 20, RGB(232, 150, 40));
  }
  void TearDown() override {
    // The control and its buttons go first, while the dialog window and the two bitmaps their
    // template points to still exist.
    tabs.reset();
    dialog.DestroyWindow();
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
    JxUseManualClock(false);
  }
  // Three tabs at (20, 20) of 300 × 200; in button mode each button stands
  // in for a dialog item with the ids 501 to 503, 60 × 20 in one row.
  CJX_TabCtrl& Make(DWORD options) {
    // A test may call Make twice: the assignment deletes the former control before the new one
    // gets its window under the same id.
    tabs = std::make_unique<CJX_TabCtrl>();
    EXPECT_TRUE(tabs->Create(WS_CHILD | WS_VISIBLE, RECT{20, 20, 320, 220}, &dialog, kTabId));
    tabs->SetTabLayoutMode(options);
    for (int i = 0; i < 3; ++i) {
      tabs->InsertTab(i, i == 0 ? "Picture" : i == 1 ? "Sound" : "Effects");
      ::CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE, 20 + 60 * i, 20, 60, 20, dialog.GetSafeHwnd(),
                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(501 + i)), nullptr, nullptr);
    }
    return *tabs;
  }
  // The template carries bare pointers to bitmaps owned by the fixture. Its placement starts at
  // (0, 0), yet the buttons end up where the dialog items stand, so the place comes from the item
  // and not from here.
  CJXUniButtonTemplate ButtonTemplate() {
    CJXUniButtonTemplate t;
    t.dwOptions = JXB_OPT_INIT;
    t.dwFlags = JXB_PRESS_BUTTON;
    t.pStandardDib = face.get();
    t.pPressedDib = pressed.get();
    t.rcPlacement = RECT{0, 0, 60, 20};
    return t;
  }
  // Needs Make first: it creates both the control and the dialog items 501 to 503 that are named
  // here.
  void SetUpButtons() {
    const CJXUniButtonTemplate t = ButtonTemplate();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(tabs->SetupTabButton(i, static_cast<UINT>(501 + i), &t)) << i;
  }
  // Gives the place in the dialog's client coordinates, the same ones in which Make puts the
  // items.
  RECT PlaceOf(CWnd* w) {
    RECT r{};
    ::GetWindowRect(w->GetSafeHwnd(), &r);
    ::MapWindowPoints(nullptr, dialog.GetSafeHwnd(), reinterpret_cast<POINT*>(&r), 2);
    return r;
  }

  Dialog dialog;
  std::unique_ptr<CJX_TabCtrl> tabs;
  std::unique_ptr<CJX_DIB> face, pressed;
};

TEST_F(TabTest, PressingATabsButtonSelectsItsTabAndTellsTheParent) {
  Make(CJX_TabCtrl::kButtonMode);
  SetUpButtons();
  CJX_UniButton* third = tabs->GetTabButton(2);
  ASSERT_NE(third, nullptr);
  ASSERT_NE(third->GetSafeHwnd(), nullptr);
  // Whatever the set-up sent is dropped, so the count below covers the click alone.
  dialog.notes.clear();
  JxClickClient(third->GetSafeHwnd(), POINT{10, 10});
  JxPumpMessages();
  EXPECT_EQ(tabs->GetCurSel(), 2);
  // One note and no TCN_SELCHANGING: in button mode the parent is told of the change but not
  // asked, unlike the click on a plain tab further down.
  ASSERT_EQ(dialog.notes.size(), 1u);
  EXPECT_EQ(dialog.notes[0], TCN_SELCHANGE);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(tabs->GetTabButton(i)->GetCheck(), i == 2 ? 1 : 0) << i;
}

TEST_F(TabTest, ButtonModeItemRectsAreTheButtons) {
  Make(CJX_TabCtrl::kButtonMode);
  // Filled with ones so that the zeros checked below must have been written by GetItemRect.
  RECT r{1, 1, 1, 1};
  tabs->GetItemRect(1, &r);  // no button window yet
  EXPECT_TRUE(r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0);
  SetUpButtons();
  tabs->GetItemRect(1, &r);
  // The second item stands at 20 + 60 * 1 = 80 and is 60 wide. These are dialog coordinates;
  // measured from the control, which itself starts at 20, the left edge would be 60.
  EXPECT_EQ(r.left, 80);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right, 140);
  EXPECT_EQ(r.bottom, 40);
  EXPECT_TRUE(tabs->HasHeaderRegion());
  // Another control's button belongs to no tab; outside button mode nothing does.
  CJX_UniButton stranger;
  EXPECT_EQ(tabs->FindTabByButton(&stranger), -1);
  EXPECT_EQ(tabs->FindTabByButton(tabs->GetTabButton(1)), 1);
}

TEST_F(TabTest, ClicksOnTheControlItselfDoNothingInButtonMode) {
  Make(CJX_TabCtrl::kButtonMode);
  SetUpButtons();
  dialog.notes.clear();
  // The point is (170, 120) in the dialog, well below the buttons, which end at 40.
  JxClickClient(tabs->GetSafeHwnd(), POINT{150, 100});
  JxPumpMessages();
  EXPECT_EQ(tabs->GetCurSel(), 0);
  EXPECT_TRUE(dialog.notes.empty());
  // Without buttons a click on a tab selects it, asking the parent first.
  Make(0);
  RECT second{};
  // Without buttons the rectangle is in the control's own client coordinates, so its centre can be
  // clicked on the control directly.
  tabs->GetItemRect(1, &second);
  dialog.notes.clear();
  JxClickClient(tabs->GetSafeHwnd(), POINT{(second.left + second.right) / 2, (second.top + second.bottom) / 2});
  JxPumpMessages();
  EXPECT_EQ(tabs->GetCurSel(), 1);
  EXPECT_EQ(dialog.notes, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
}

TEST_F(TabTest, TheRowLayoutSkipsHiddenButtonsAndListenersPaintThePage) {
  Make(CJX_TabCtrl::kButtonMode | CJX_TabCtrl::kRowLayout);
  SetUpButtons();
  PagePainter painter;
  tabs->AddListener(&painter, 0);
  // The buttons stand somewhere else first; the second is hidden.
  for (int i = 0; i < 3; ++i) tabs->GetTabButton(i)->SetWindowPos(nullptr, 200, 250, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  tabs->GetTabButton(1)->ShowWindow(SW_HIDE);
  tabs->SetCurSel(2);
  tabs->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  JxPumpMessages();
  const RECT a = PlaceOf(tabs->GetTabButton(0)), c = PlaceOf(tabs->GetTabButton(2));
  // The row starts at the control's left edge, 20, but keeps the height of 250 at which the
  // buttons stood: the layout moves them sideways only.
  EXPECT_EQ(a.left, 20);
  EXPECT_EQ(a.top, 250);
  // The hidden second button takes no room. If it did, the third would start one button width
  // further right.
  EXPECT_EQ(c.left, a.right);
  EXPECT_EQ(c.top, a.top);
  EXPECT_EQ(tabs->GetTabButton(2)->GetCheck(), 1);
  EXPECT_EQ(tabs->GetTabButton(0)->GetCheck(), 0);
  ASSERT_FALSE(painter.pages.empty());
  // The page is in the control's client coordinates: its top is the button's height of 20, not the
  // button's place at 250, and its bottom is the control's height of 200.
  EXPECT_EQ(painter.pages.back().top, 20);  // below the first tab's button
  EXPECT_EQ(painter.pages.back().bottom, 200);
  // The painter is a local and dies at the end of this test, while the control lives until
  // TearDown, so it must not stay registered.
  tabs->RemoveListener(&painter);
}

}  // namespace tab_test
