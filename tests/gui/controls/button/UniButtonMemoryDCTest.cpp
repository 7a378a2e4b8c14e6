// A button under a parent that composes its children in memory DCs draws
// into its own layer and asks the parent to compose it; plus the window
// messages a button answers on its own.
#include "ButtonTestSupport.h"
#include "gui/dialogs/layers/CJXDCLayer.h"

namespace buttontest {
namespace unibuttonmemorydctest_impl {

// A parent that composes children: it keeps what it was asked.
class ComposingParent : public CWnd, public IJX_BeautyDialogMemDCDrawingHelper {
 public:
  int composed = 0;
  int backgroundRedraws = 0;
  COLORREF composedPixel = CLR_INVALID;
  // The child draws first, so the pixel comes from this drawing and not from an older one. Without
  // a layer DC composedPixel keeps its last value.
  void DrawChildIntoLayer(IMemoryDCDrawer* child) override {
    ++composed;
    child->DrawToLayer();
    if (HDC dc = child->GetLayer()->GetDC()) composedPixel = GetPixel(dc, 5, 5);
  }
  void RedrawBackgroundBehind(CObject*) override { ++backgroundRedraws; }
  bool IsMemDCDrawingOn() const override { return on; }
  // Turning this off makes the button paint itself in its window instead of asking this parent to
  // compose it.
  bool on = true;
};

using MemoryDCTest = ButtonTest;

TEST_F(MemoryDCTest, ButtonDrawsIntoItsLayerAndTheParentComposesIt) {
  ComposingParent parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "composer", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 100},
                              nullptr, 0));
  auto standard = SolidDib(60, 30, RGB(0, 150, 0));
  CJXUniButtonTemplate t;
  t.dwOptions = JXB_OPT_CREATE | JXB_OPT_INIT;
  t.dwStyle = WS_CHILD | WS_VISIBLE;
  t.rcWindow = RECT{10, 10, 70, 40};
  t.pStandardDib = standard.get();
  t.rcPlacement = RECT{0, 0, 60, 30};
  CJX_UniButton button;
  ASSERT_TRUE(button.ApplyControlTemplate(&parent, 300, &t));
  JxPumpMessages();
  EXPECT_TRUE(button.IsLayerCreated());
  // Creating and pumping may already have composed the button, so the count starts again and the 1
  // below belongs to the one redraw.
  parent.composed = 0;
  button.Redraw(false);
  EXPECT_EQ(1, parent.composed) << "a redraw composes the button at once";
  EXPECT_EQ(RGB(0, 150, 0), parent.composedPixel);
  EXPECT_FALSE(button.IsUpdatePending());
  EXPECT_EQ(1, SendMessage(button.m_hWnd, WM_ERASEBKGND, 0, 0)) << "never erased under a composing parent";
  ShowWindow(button.m_hWnd, SW_HIDE);
  EXPECT_EQ(1, parent.backgroundRedraws) << "hiding uncovers the background";

  parent.on = false;
  button.ShowWindow(SW_SHOW);
  parent.composed = 0;
  button.Redraw(false);
  EXPECT_EQ(0, parent.composed) << "without memory-DC drawing the button paints itself";
  EXPECT_EQ(RGB(0, 150, 0), PixelAt(&button, 5, 5));
  // The button's window goes first, while the parent it belongs to still exists.
  button.DestroyWindow();
  parent.DestroyWindow();
}

TEST_F(MemoryDCTest, FrameInNonClientAreaKeepsTheClientArea) {
  CJX_UniButton* b = MakeButton(0, JXB_XFLG_NCBORDER);
  RECT clientBefore, windowBefore;
  GetClientRect(b->m_hWnd, &clientBefore);
  GetWindowRect(b->m_hWnd, &windowBefore);
  // The frame grows outwards: 3 pixels on each side make the window 6 pixels wider, while the
  // client area keeps its size and its place on the screen.
  b->SetFocusFrame(JXB_BST_DEFAULT, 3, 3, 3, 3, 2, 6, 6, 0, RGB(255, 255, 255));
  RECT clientAfter, windowAfter;
  GetClientRect(b->m_hWnd, &clientAfter);
  GetWindowRect(b->m_hWnd, &windowAfter);
  EXPECT_EQ(clientBefore.right, clientAfter.right);
  EXPECT_EQ(clientBefore.bottom, clientAfter.bottom);
  EXPECT_EQ(windowBefore.left - 3, windowAfter.left);
  EXPECT_EQ(windowBefore.right + 3, windowAfter.right);
  POINT origin{0, 0};
  ClientToScreen(b->m_hWnd, &origin);
  EXPECT_EQ(windowBefore.left, origin.x) << "the client area keeps its place";
}

TEST_F(MemoryDCTest, OwnMessagesAnswers) {
  CJX_UniButton* b = MakeButton(JXB_HANDLE_SHORTCUTS | JXB_RADIO);
  EXPECT_EQ(DLGC_RADIOBUTTON | DLGC_BUTTON, SendMessage(b->m_hWnd, WM_GETDLGCODE, 0, 0));
  for (UINT msg = 0x9011; msg <= 0x9017; ++msg) EXPECT_EQ(0, SendMessage(b->m_hWnd, msg, 1, 1));
  // Registered messages get their numbers at run time, so the test has to ask for them by name.
  const UINT doDrop = RegisterWindowMessage("MyListBox.DoDrop");
  const UINT queryDrop = RegisterWindowMessage("MyListBox.QueryDrop");
  // The button answers the drop itself with 1 but returns the parent's answer to the query. Both
  // are passed on, the drop with the button's id 100 in wParam. The log holds just these two, so
  // none of the messages from 0x9011 to 0x9017 shows up in it.
  EXPECT_EQ(1, SendMessage(b->m_hWnd, doDrop, 0, 42));
  EXPECT_EQ(7, SendMessage(b->m_hWnd, queryDrop, 0, 43)) << "the parent's answer";
  ASSERT_EQ(2u, ParentLog().size());
  EXPECT_EQ(0x9001u, ParentLog()[0].msg);
  EXPECT_EQ(42, ParentLog()[0].lParam);
  EXPECT_EQ(100u, ParentLog()[0].wParam);
  EXPECT_EQ(0x9000u, ParentLog()[1].msg);
  EXPECT_EQ(reinterpret_cast<LRESULT>(b->GetFont(JXB_FONT_STANDARD)), SendMessage(b->m_hWnd, WM_GETFONT, 0, 0));
}

TEST_F(MemoryDCTest, KeysOnKeyDownWithTheExtendedBit) {
  CJX_UniButton* b = MakeButton(0, JXB_XFLG_HANDLEKEYDOWN);
  SendMessage(b->m_hWnd, WM_KEYDOWN, VK_RETURN, 0);
  // A handled key runs the whole click on key down, with the same four codes as a mouse press and
  // release; no WM_KEYUP is sent here.
  EXPECT_EQ((std::vector<UINT>{0x9029, 0x9002, 0x9003, BN_CLICKED}), ParentCodes());
  ParentLog().clear();
  SendMessage(b->m_hWnd, WM_KEYDOWN, VK_SPACE, 0);
  for (UINT code : ParentCodes()) EXPECT_NE(0x9003u, code) << "Space is not a handled key by default";
}

}  // namespace unibuttonmemorydctest_impl
}  // namespace buttontest
