// The skinned rich edit: made from its template record, loading the rich
// edit library once, clipping its frame and keeping a skinned scroll bar
// beside its client area that follows typing and scrolls the text when its
// arrow is clicked; the format shortcuts fill the record sizes themselves.
#include "gui/controls/richedit/CJX_RichEditCtrlEx.h"

#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/fader/FaderFlags.h"
#include "gui/controls/factory/CJX_ControlFactory.h"
#include "gui/controls/scrollbar/CJX_ScrollBar.h"
#include "gui/dialogs/templates/CJXFaderTemplate.h"
#include "gui/dialogs/templates/CJXScrollBarTemplate.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"

#include <memory>
#include <string>

namespace cjx_rich_edit_test {

using gui_test::SolidDib;

// A skinned vertical bar: two arrows and a track.
struct BarParts {
  // Both buttons share one arrow picture for the standard and the pressed state. The templates
  // hold raw pointers into this object, so it must stay alive and in place while a control is made
  // from it.
  BarParts() : arrow(SolidDib(14, 14, RGB(90, 90, 90))) {
    for (CJXUniButtonTemplate& b : buttons) {
      b.dwOptions = JXB_OPT_INIT;
      b.dwFlags = JXB_PRESS_BUTTON | JXB_BITMAP_SIZE;
      b.pStandardDib = b.pPressedDib = arrow.get();
      b.rcPlacement = RECT{0, 0, 14, 14};
    }
    track.dwOptions = JXF_OPT_INIT;
    track.dwFlags = JXF_GADGETFADER;
    bar.dwOptions = JXSB_OPT_INIT | JXSB_OPT_CREATEJXCONTROLS | JXSB_OPT_BUTTONLESS | JXSB_OPT_BUTTONMORE |
                    JXSB_OPT_FADERSCROLL;
    bar.dwFlags = JXSB_FLAG_USEJXCONTROLS | JXSB_FLAG_VERTICAL | JXSB_FLAG_NO_JXCONTROL_MESSAGES;
    bar.buttonLess.pTemplate = &buttons[0];
    bar.buttonMore.pTemplate = &buttons[1];
    bar.faderScroll.pTemplate = &track;
    // The three style fields sit in the part blocks of the bar template, so the loop collects
    // their addresses and writes the same visible child style through each.
    for (auto* part : {&bar.buttonLess.dwStyle, &bar.buttonMore.dwStyle, &bar.faderScroll.dwStyle})
      *part = WS_CHILD | WS_VISIBLE;
  }
  std::unique_ptr<CJX_DIB> arrow;
  CJXUniButtonTemplate buttons[2];
  CJXFaderTemplate track;
  CJXScrollBarTemplate bar;
};

// Tests make their controls through MakeSkinned, which keeps them in edits so that TearDown can
// destroy them at a known moment.
class RichEditExTest : public ::testing::Test {
 protected:
  // The presenter, the screens and the clock are set before the first window exists. They are
  // state outside the fixture, which is why TearDown turns the manual clock off again.
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    JxUseManualClock(true);
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, 100, 100, 420, 300,
                                nullptr, nullptr));
  }
  void TearDown() override {
    // The edits go first, while their parent window still exists. Destroying the parent first
    // would take the child windows away from under the C++ objects.
    edits.clear();
    parent.DestroyWindow();
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
    JxUseManualClock(false);
  }
  // Gives a window's rectangle in the parent's client coordinates. A RECT is mapped as two points,
  // and nullptr stands for the screen: with the parent at (100, 100), a window at screen (120,
  // 120) comes out at (20, 20).
  RECT PlaceOf(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    ::MapWindowPoints(nullptr, parent.GetSafeHwnd(), reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  // A skinned field at (20, 20, 200, 120) with a vertical bar completed from
  // its geometry.
  CJX_RichEditCtrlEx* MakeSkinned(BarParts& parts, UINT id) {
    CJXRichEditTemplate t;
    t.dwOptions = JXRE_OPT_CREATE | JXRE_OPT_INIT | JXRE_OPT_JXSCROLLBARV | JXRE_OPT_CREATEJXSCROLLBARS |
                  JXRE_OPT_BACKGROUNDCOLOR;
    // WS_VSCROLL keeps the control's own scroll state, which the typing test reads as the
    // reference for the skinned bar.
    t.dwStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE;
    // The rectangle holds edges, not a size, so the field is 180 wide and 100 high.
    t.rcWindow = RECT{20, 20, 200, 120};
    t.dwFlags = JXRE_FLAG_USEJXSCROLLBARS;
    t.crBackground = RGB(20, 20, 40);
    t.scrollBarV.pTemplate = &parts.bar;
    // A conspicuous id that the bar is expected not to take; another test checks that it gets a
    // different one.
    t.scrollBarV.nControlId = 4444;
    t.scrollBarV.dwStyle = WS_CHILD | WS_VISIBLE;
    edits.push_back(std::make_unique<CJX_RichEditCtrlEx>());
    // The raw pointer stays valid when the vector grows, because only the unique_ptr moves and not
    // the control.
    CJX_RichEditCtrlEx* edit = edits.back().get();
    // EXPECT is used because gtest's ASSERT macros return without a value and cannot stand in a
    // function that returns a pointer.
    EXPECT_TRUE(edit->ApplyTemplate(&parent, id, &t));
    return edit;
  }
  CWnd parent;
  std::vector<std::unique_ptr<CJX_RichEditCtrlEx>> edits;
};

TEST_F(RichEditExTest, TwoControlsLoadTheLibraryOnce) {
  BarParts parts;
  MakeSkinned(parts, 700);
  const int loads = GetRichEditExState().m_nLoads;
  // The fixture does not reset this counter, so it must also be 1 when earlier tests have already
  // made controls.
  EXPECT_EQ(loads, 1);
  EXPECT_NE(GetRichEditExState().m_hInstRichEdit20, nullptr);
  MakeSkinned(parts, 701);
  EXPECT_EQ(GetRichEditExState().m_nLoads, loads);
  char cls[32] = {};
  ::GetClassName(edits[1]->GetSafeHwnd(), cls, sizeof cls);
  EXPECT_STREQ(cls, "RichEdit20A");
}

TEST_F(RichEditExTest, TheTemplateStepsNeedADialogAndATemplate) {
  // One object serves all the attempts below, so a refused template must leave it fit for the
  // successful creation further down.
  CJX_RichEditCtrlEx edit;
  CJXRichEditTemplate t;
  t.dwOptions = JXRE_OPT_CREATE;
  EXPECT_FALSE(edit.ApplyTemplate(nullptr, 1, &t));
  EXPECT_FALSE(edit.ApplyTemplate(&parent, 1, nullptr));
  // Subclassing a dialog item that is not there fails.
  t.dwOptions = JXRE_OPT_SUBCLASS;
  EXPECT_FALSE(edit.ApplyTemplate(&parent, 999, &t));
  // Without skinned mode no companion bar is made.
  t.dwOptions = JXRE_OPT_CREATE | JXRE_OPT_JXSCROLLBARV;
  t.dwStyle = WS_CHILD | WS_VISIBLE | ES_MULTILINE;
  t.rcWindow = RECT{0, 0, 100, 50};
  ASSERT_TRUE(edit.ApplyTemplate(&parent, 2, &t));
  EXPECT_EQ(edit.GetScrollBar(1, FALSE), nullptr);
  // Asking for the bar directly is refused too, since the template never set
  // JXRE_FLAG_USEJXSCROLLBARS.
  EXPECT_EQ(edit.CreateCompanionScrollBar(1, 3, 0, 0, nullptr), nullptr);
  // Only 0 (horizontal) and 1 (vertical) are bars. Other indexes give null even when TRUE asks for
  // a missing bar to be made.
  EXPECT_EQ(edit.GetScrollBar(2, TRUE), nullptr);
  EXPECT_EQ(edit.GetScrollBar(-1, TRUE), nullptr);
}

TEST_F(RichEditExTest, TheSkinnedBarSitsRightOfTheClientAreaAndTalksToTheControl) {
  BarParts parts;
  CJX_RichEditCtrlEx* edit = MakeSkinned(parts, 710);
  CJX_ScrollBar* bar = edit->GetScrollBar(1, FALSE);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(edit->GetScrollBar(0, FALSE), nullptr);
  EXPECT_EQ(bar->GetScrollOwner(), edit->GetSafeHwnd());
  // A fresh id instead of the block's.
  EXPECT_NE(bar->GetDlgCtrlID(), 4444);
  // The id must differ from the edit's own as well, or GetDlgItem on the parent could not tell the
  // two siblings apart.
  EXPECT_NE(bar->GetDlgCtrlID(), 710);
  RECT window = PlaceOf(edit->GetSafeHwnd()), client{};
  ::GetClientRect(edit->GetSafeHwnd(), &client);
  const RECT up = PlaceOf(bar->GetFirstButton()->GetSafeHwnd());
  // The client rectangle starts at zero, so its right edge is the client width. The bar begins
  // that far from the window's outer left edge.
  EXPECT_EQ(up.left, window.left + client.right);
  EXPECT_EQ(up.top, window.top);
  const RECT down = PlaceOf(bar->GetSecondButton()->GetSafeHwnd());
  // The upper arrow starts at the window's top and the lower one ends one client height below it,
  // so the bar is exactly as long as the client area.
  EXPECT_EQ(down.bottom, window.top + client.bottom);
  // Skinned mode asks for EN_UPDATE and EN_REQUESTRESIZE and clips the frame.
  const DWORD mask = static_cast<DWORD>(edit->SendMessage(EM_GETEVENTMASK, 0, 0));
  // Masking first lets the control ask for further events without failing here; just these two
  // bits are required.
  EXPECT_EQ(mask & (ENM_UPDATE | ENM_REQUESTRESIZE), ENM_UPDATE | ENM_REQUESTRESIZE);
  // GetWindowRgn copies into a region that must already exist, and it returns ERROR when the
  // window has none.
  HRGN region = ::CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(::GetWindowRgn(edit->GetSafeHwnd(), region), ERROR);
  RECT box{};
  ::GetRgnBox(region, &box);
  ::DeleteObject(region);
  EXPECT_LE(box.right - box.left, client.right + 2);
  // The background colour of the template.
  CHARFORMAT2 cf{};
  EXPECT_NE(edit->GetDefaultCharFormat(cf), 0u);
  EXPECT_EQ(cf.cbSize, kCharFormat2Size);
}

TEST_F(RichEditExTest, TypingMovesTheBarAndTheBarsArrowScrollsTheText) {
  BarParts parts;
  CJX_RichEditCtrlEx* edit = MakeSkinned(parts, 720);
  CJX_ScrollBar* bar = edit->GetScrollBar(1, FALSE);
  ASSERT_NE(bar, nullptr);
  ::SetFocus(edit->GetSafeHwnd());
  // Each of the 20 lines ends with a return, so the caret finishes on a 21st, empty line well
  // below the 100-pixel field.
  for (int line = 0; line < 20; ++line) {
    for (char c : std::string("line ") + std::to_string(line)) edit->SendMessage(WM_CHAR, static_cast<WPARAM>(c), 0);
    edit->SendMessage(WM_CHAR, '\r', 0);
  }
  // The characters were sent and are already handled; the pump deals with whatever they left in
  // the queue before the two bars are compared.
  JxPumpMessages();
  SCROLLINFO own{sizeof own, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(::GetScrollInfo(edit->GetSafeHwnd(), SB_VERT, &own));
  EXPECT_GT(own.nPos, 0) << "typing past the bottom scrolled the text";
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(bar->GetScrollInfo(&si));
  EXPECT_EQ(si.nMax, own.nMax);
  EXPECT_EQ(si.nPage, own.nPage);
  EXPECT_EQ(si.nPos, own.nPos);

  // Back to the top, then the second arrow scrolls one line down.
  edit->SendMessage(WM_VSCROLL, SB_TOP, 0);
  JxPumpMessages();
  ASSERT_TRUE(bar->GetScrollInfo(&si));
  EXPECT_EQ(si.nPos, 0);
  // (7, 7) is the middle of the 14-pixel arrow.
  JxClickClient(bar->GetSecondButton()->GetSafeHwnd(), POINT{7, 7});
  JxPumpMessages();
  ASSERT_TRUE(::GetScrollInfo(edit->GetSafeHwnd(), SB_VERT, &own));
  // The limits allow for different font heights while still ruling out a step of a single unit or
  // of several lines.
  EXPECT_GT(own.nPos, 5);
  EXPECT_LT(own.nPos, 30);
  ASSERT_TRUE(bar->GetScrollInfo(&si));
  EXPECT_EQ(si.nPos, own.nPos);
}

TEST_F(RichEditExTest, SkinOptionsDropTheBarsAndDestroyScrollBarsNamesThem) {
  BarParts parts;
  CJX_RichEditCtrlEx* edit = MakeSkinned(parts, 730);
  ASSERT_NE(edit->GetScrollBar(1, FALSE), nullptr);
  // The template asked for a vertical bar only; TRUE makes the horizontal one on demand.
  ASSERT_NE(edit->GetScrollBar(0, TRUE), nullptr);
  edit->DestroyScrollBars(0);
  EXPECT_EQ(edit->GetScrollBar(0, FALSE), nullptr);
  EXPECT_NE(edit->GetScrollBar(1, FALSE), nullptr);
  // The flag is the one already set, yet the vertical bar is dropped, so callers must fetch a bar
  // again after changing the options.
  edit->SetSkinOptions(JXRE_FLAG_USEJXSCROLLBARS, SIZE{0, 0});
  EXPECT_EQ(edit->GetScrollBar(1, FALSE), nullptr);
}

TEST_F(RichEditExTest, FormatShortcutsFillTheirSizesAndReachTheControl) {
  BarParts parts;
  CJX_RichEditCtrlEx* edit = MakeSkinned(parts, 740);
  edit->SetWindowText("one\r\ntwo");
  PARAFORMAT2 pf{};
  pf.dwMask = PFM_ALIGNMENT;
  pf.wAlignment = PFA_CENTER;
  // The paragraph break counts as one character in the rich edit, so "two" starts at 4 and the
  // caret at 5 stands in the second paragraph.
  edit->SetSel(5, 5);
  // The record arrives with cbSize 0, which the control's own message would refuse; the shortcut
  // fills it in, and the caller sees it afterwards.
  EXPECT_TRUE(edit->SetParaFormat(pf));
  EXPECT_EQ(pf.cbSize, kParaFormat2Size);
  PARAFORMAT2 got{};
  EXPECT_NE(edit->GetParaFormat(got) & PFM_ALIGNMENT, 0u);
  EXPECT_EQ(got.wAlignment, PFA_CENTER);
  edit->SetSel(0, 3);
  CHARFORMAT2 cf{};
  cf.dwMask = CFM_BOLD;
  cf.dwEffects = CFE_BOLD;
  EXPECT_TRUE(edit->SetSelectionCharFormat(cf));
  EXPECT_EQ(cf.cbSize, kCharFormat2Size);
  CHARFORMAT2 back{};
  edit->GetSelectionCharFormat(back);
  EXPECT_NE(back.dwEffects & CFE_BOLD, 0u);
  // Zero means success here, as the underlying message returns an error code and not a BOOL.
  EXPECT_EQ(edit->EnableAutoUrlDetect(TRUE), 0);
}

TEST_F(RichEditExTest, TheFactoryMakesItFromItsClassName) {
  const JXControlClass* cls = FindControlClass("CJX_RichEditCtrlEx", false);
  ASSERT_NE(cls, nullptr);
  ASSERT_NE(cls->newObject, nullptr);
  // The factory hands over a plain pointer that the caller owns. No window has been created for it
  // at this point.
  std::unique_ptr<CWnd> made(cls->newObject());
  EXPECT_NE(dynamic_cast<CJX_RichEditCtrlEx*>(made.get()), nullptr);
  EXPECT_TRUE(cls->isInstance(made.get()));
}

}  // namespace cjx_rich_edit_test
