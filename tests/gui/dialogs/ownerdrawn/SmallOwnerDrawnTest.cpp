// The owner-drawn button and frame of older dialogs: attached to items of a
// window, drawn by the window system's WM_DRAWITEM and WM_PAINT, read back as
// pixels; double clicks given as mouse input.
#include "gui/dialogs/ownerdrawn/CColorButton.h"
#include "gui/dialogs/ownerdrawn/CColoredFrame.h"

#include "platform/gdi/SystemColours.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"

#include <vector>

namespace small_owner_drawn_test {

using gui_test::PixelAt;

// Records the commands its items send.
class Parent : public CWnd {
 public:
  std::vector<WPARAM> commands;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND) commands.push_back(wParam);
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

constexpr COLORREF kFace = RGB(192, 192, 192);

class SmallOwnerDrawnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "dialog", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300,
                                nullptr, nullptr));
  }
  void TearDown() override {
    parent.DestroyWindow();
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
  }
  // A plain item of a class at (10, 10) of the parent, as a dialog template makes it.
  HWND Item(const char* cls, int id, const char* text, int w = 80, int h = 30, DWORD style = 0) {
    return CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, 10, 10, w, h, parent.m_hWnd,
                          reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  }
  static QImage Pixels(HWND h) { return JxReadWindowPixels(h, true); }

  Parent parent;
};

TEST_F(SmallOwnerDrawnTest, BevelRingsByWidth) {
  struct Case {
    int width;
    std::vector<std::pair<POINT, COLORREF>> pixels;  // from the top left (x, y) or, negative, from the bottom right
  };
  const Case cases[] = {
      {1, {{{0, 0}, RGB(255, 255, 255)}, {{-1, -1}, RGB(128, 128, 128)}, {{1, 1}, kFace}}},
      {2,
       {{{0, 0}, RGB(255, 255, 255)},
        {{1, 1}, RGB(223, 223, 223)},
        {{-1, -1}, RGB(127, 127, 127)},
        {{-2, -2}, RGB(85, 85, 85)},
        {{2, 2}, kFace}}},
      {-2,
       {{{0, 0}, RGB(127, 127, 127)},
        {{1, 1}, RGB(85, 85, 85)},
        {{-1, -1}, RGB(255, 255, 255)},
        {{-2, -2}, RGB(1, 1, 1)}}},
  };
  int id = 300;
  for (const Case& c : cases) {
    ++id;
    Item("Button", id, "");
    CColorButton button;
    ASSERT_TRUE(button.Attach(id, &parent, kFace, RGB(0, 0, 0), RGB(160, 160, 160), c.width));
    EXPECT_TRUE(button.GetStyle() & BS_OWNERDRAW);
    QImage p = Pixels(button.m_hWnd);
    for (const auto& [at, colour] : c.pixels) {
      const int x = at.x >= 0 ? at.x : p.width() + at.x, y = at.y >= 0 ? at.y : p.height() + at.y;
      EXPECT_EQ(PixelAt(p, x, y), colour) << "width " << c.width << " at " << x << "," << y;
    }
    button.DestroyWindow();
  }
}

// What the face shows by state: text, engraved text, or none.
TEST_F(SmallOwnerDrawnTest, TextByStateAndTheFocusRectangle) {
  struct Case {
    const char* what;
    bool enabled, focused;
    bool black, white, grey;  // text pixels of each colour in the middle
  };
  const Case cases[] = {
      {"normal", true, false, true, false, false},
      {"disabled: engraved", false, false, false, true, true},
  };
  int id = 400;
  for (const Case& c : cases) {
    Item("Button", ++id, "WWW", 80, 30);
    CColorButton button;
    ASSERT_TRUE(button.Attach(id, &parent, kFace, RGB(0, 0, 0), RGB(160, 160, 160), 1));
    if (c.focused) button.SetFocus();
    button.EnableWindow(c.enabled);
    QImage p = Pixels(button.m_hWnd);
    bool black = false, white = false, grey = false;
    for (int y = 6; y < 24; ++y)
      for (int x = 6; x < 74; ++x) {
        const COLORREF v = PixelAt(p, x, y);
        black |= v == RGB(0, 0, 0);
        white |= v == RGB(255, 255, 255);
        grey |= v == RGB(128, 128, 128);
      }
    EXPECT_EQ(black, c.black) << c.what;
    EXPECT_EQ(white, c.white) << c.what;
    EXPECT_EQ(grey, c.grey) << c.what;
    button.DestroyWindow();
  }
}

// Disabling a window takes its focus, so the window system asks for the
// focused and disabled look only through a draw request of its own.
TEST_F(SmallOwnerDrawnTest, FocusedAndDisabledShowsNoText) {
  HWND item = Item("Button", 450, "WWW", 80, 30);
  CColorButton button;
  ASSERT_TRUE(button.Attach(450, &parent, kFace, RGB(0, 0, 0), RGB(160, 160, 160), 1));
  gui_test::Canvas canvas(80, 30, RGB(50, 50, 50));
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_BUTTON;
  dis.CtlID = 450;
  dis.itemAction = ODA_DRAWENTIRE;
  dis.itemState = ODS_FOCUS | ODS_DISABLED;
  dis.hwndItem = item;
  dis.hDC = canvas.dc();
  dis.rcItem = RECT{0, 0, 80, 30};
  parent.SendMessage(WM_DRAWITEM, 450, reinterpret_cast<LPARAM>(&dis));
  EXPECT_EQ(canvas.At(0, 0), RGB(255, 255, 255));  // the bevel
  EXPECT_EQ(canvas.At(79, 29), RGB(128, 128, 128));
  int face = 0, other = 0;
  for (int y = 6; y < 24; ++y)
    for (int x = 6; x < 74; ++x) (canvas.At(x, y) == kFace ? face : other)++;
  EXPECT_EQ(other, 0);  // no text inside the focus rectangle
  // The focus rectangle, dotted, 4 pixels in.
  int dots = 0;
  for (int x = 4; x < 76; ++x) dots += canvas.At(x, 4) != kFace;
  EXPECT_GT(dots, 20);
  button.DestroyWindow();
}

TEST_F(SmallOwnerDrawnTest, ADoubleClickSendsTheCommandOnceMore) {
  Item("Button", 501, "A");
  CColorButton attached;
  ASSERT_TRUE(attached.Attach(501, &parent, kFace, RGB(0, 0, 0), RGB(160, 160, 160), 1));
  JxClickClient(attached.m_hWnd, POINT{20, 10});
  JxClickClient(attached.m_hWnd, POINT{20, 10});
  EXPECT_EQ(parent.commands, (std::vector<WPARAM>{501, 501}));
  attached.DestroyWindow();
  // Subclassed without Attach, the command id is still -1.
  parent.commands.clear();
  JxAdvanceClock(1000);
  Item("Button", 502, "B");
  CColorButton plain;
  ASSERT_TRUE(plain.SubclassDlgItem(502, &parent));
  JxClickClient(plain.m_hWnd, POINT{20, 10});
  JxClickClient(plain.m_hWnd, POINT{20, 10});
  ASSERT_EQ(parent.commands.size(), 2u);
  EXPECT_EQ(parent.commands[1], static_cast<WPARAM>(-1));
  plain.DestroyWindow();
}

TEST_F(SmallOwnerDrawnTest, FramesDrawByTheirFirstStyleBit) {
  struct Case {
    int style;
    std::vector<std::pair<POINT, COLORREF>> pixels;
  };
  // kSame: the pixel the item showed before it was attached.
  const COLORREF kSame = 0xFFFFFFFF, white = RGB(255, 255, 255);
  const Case cases[] = {
      {6, {{{0, 0}, white}, {{50, 0}, white}, {{0, 5}, kSame}, {{0, 6}, kSame}}},  // separator only
      {4, {{{0, 4}, RGB(192, 192, 192)}, {{0, 5}, white}, {{0, 6}, RGB(192, 192, 192)}, {{99, 39}, RGB(128, 128, 128)}}},
      {1, {{{0, 6}, RGB(1, 1, 1)}, {{1, 7}, white}, {{50, 38}, RGB(1, 1, 1)}, {{50, 39}, white}, {{50, 20}, kSame}}},
  };
  int id = 600;
  for (const Case& c : cases) {
    HWND item = Item("Static", ++id, "", 100, 40);
    const QImage before = Pixels(item);
    CColoredFrame frame;
    ASSERT_TRUE(frame.Attach(id, &parent, c.style));
    frame.InvalidateRect(nullptr, TRUE);
    QImage p = Pixels(frame.m_hWnd);
    for (const auto& [at, colour] : c.pixels)
      EXPECT_EQ(PixelAt(p, at.x, at.y), colour == kSame ? PixelAt(before, at.x, at.y) : colour)
          << "style " << c.style << " at " << at.x << "," << at.y;
    frame.DestroyWindow();
  }
}

// With the frame colours option the etched groove and the separator take the
// system's shadow and highlight, whatever table holds them (a dark skin's, the
// built-in light one), where the plain frames keep black and white.
TEST_F(SmallOwnerDrawnTest, FramesWithTheFrameColoursOptionDrawInTheSystemsShadowAndHighlight) {
  const SystemColourTable before = CurrentSystemColours();
  SystemColourTable skin = before;
  skin.colours[COLOR_BTNSHADOW] = RGB(22, 24, 30);
  skin.colours[COLOR_BTNHIGHLIGHT] = RGB(104, 112, 128);
  const COLORREF kSame = 0xFFFFFFFF;
  int id = 700;
  for (const SystemColourTable& table : {skin, DefaultSystemColours()}) {
    SetSystemColours(table);
    const COLORREF shadow = table.colours[COLOR_BTNSHADOW], light = table.colours[COLOR_BTNHIGHLIGHT];
    struct Case {
      int style;
      std::vector<std::pair<POINT, COLORREF>> pixels;
    };
    const Case cases[] = {
        {CColoredFrame::kSeparator | CColoredFrame::kFrameColours, {{{0, 0}, light}, {{99, 0}, light}, {{0, 1}, kSame}}},
        {CColoredFrame::kEtched | CColoredFrame::kFrameColours,
         {{{0, 6}, shadow}, {{1, 7}, light}, {{50, 38}, shadow}, {{50, 39}, light}, {{98, 20}, shadow},
          {{99, 20}, light}, {{50, 20}, kSame}}},
    };
    for (const Case& c : cases) {
      HWND item = Item("Static", ++id, "", 100, 40);
      const QImage plain = Pixels(item);
      CColoredFrame frame;
      ASSERT_TRUE(frame.Attach(id, &parent, c.style));
      frame.InvalidateRect(nullptr, TRUE);
      QImage p = Pixels(frame.m_hWnd);
      for (const auto& [at, colour] : c.pixels)
        EXPECT_EQ(PixelAt(p, at.x, at.y), colour == kSame ? PixelAt(plain, at.x, at.y) : colour)
            << "style " << c.style << " at " << at.x << "," << at.y;
      frame.DestroyWindow();
    }
  }
  SetSystemColours(before);
}

}  // namespace small_owner_drawn_test
