// Frame, shape and caption buttons of the skinned dialog: the window region
// cut to the client area, sizes given by client area, hit-testing of the own
// borders and caption band, shapes from corners and points, and the caption
// buttons with the dialog as their listener.
#include <vector>

#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/dialogs/beauty/BeautyDialogTestSupport.h"
#include "gui/dialogs/beauty/CJX_BeautyDialog.h"

namespace beauty_frame_test {

// Remembers the system commands it gets instead of carrying them out.
class CommandDialog : public CJX_BeautyDialog {
 public:
  CommandDialog() : CJX_BeautyDialog(beauty_test::kTemplateId, nullptr) {}
  std::vector<WPARAM> commands;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SYSCOMMAND) {
      // Windows uses the low four bits of a system command itself, so they are masked off: 0xF012
      // is kept as 0xF010, which is SC_MOVE.
      commands.push_back(wParam & 0xFFF0);
      // The base class does not see the command, so the window is neither resized nor closed by it
      // and a test can go on clicking after SC_CLOSE.
      return 0;
    }
    return CJX_BeautyDialog::WindowProc(message, wParam, lParam);
  }
};

// Takes x and y from the top-left corner of the window, frame included, not of the client area. A
// window with no region gives false for every point, so an EXPECT_FALSE proves a cut only together
// with an EXPECT_TRUE on the same window.
bool RegionContains(HWND hwnd, int x, int y) {
  // GetWindowRgn copies into a region that must already exist, hence the empty one made first; the
  // copy belongs to this function.
  HRGN region = ::CreateRectRgn(0, 0, 0, 0);
  bool has = ::GetWindowRgn(hwnd, region) != ERROR;
  bool inside = has && ::PtInRegion(region, x, y);
  ::DeleteObject(region);
  return inside;
}

RECT WindowRect(HWND hwnd) {
  RECT r;
  ::GetWindowRect(hwnd, &r);
  return r;
}

}  // namespace beauty_frame_test

using beauty_test::BeautyDialogTest;
using beauty_test::kTemplateId;

TEST_F(BeautyDialogTest, NoNonClientCutsTheWindowToItsClientArea) {
  CJX_BeautyDialog dialog(kTemplateId, nullptr);
  ASSERT_TRUE(dialog.Create(kTemplateId));
  dialog.ApplyDialogInit(JXBDLG_FLG_NO_NONCLIENT, static_cast<COLORREF>(-1));
  // Position and size are those of the client area in screen coordinates, so the window itself
  // starts further up and left by the thickness of its frame.
  dialog.SetWindowPosByClient(nullptr, 100, 80, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
  RECT client;
  dialog.GetClientRect(&client);
  EXPECT_EQ(300, client.right);
  EXPECT_EQ(200, client.bottom);
  POINT origin{0, 0};
  dialog.ClientToScreen(&origin);
  EXPECT_EQ(100, origin.x);
  EXPECT_EQ(80, origin.y);
  RECT window = beauty_frame_test::WindowRect(dialog.m_hWnd);
  // The offset of the client area inside the window. RegionContains needs it, because client point
  // (0, 0) is window point (left, top).
  int left = origin.x - window.left, top = origin.y - window.top;
  ASSERT_GT(top, 0);  // the template has a caption
  // Exactly the client area stays visible.
  EXPECT_TRUE(beauty_frame_test::RegionContains(dialog.m_hWnd, left, top));
  // Right and bottom edges are exclusive: with 300 × 200 the last pixel is (299, 199), and x = 300
  // is already outside.
  EXPECT_TRUE(beauty_frame_test::RegionContains(dialog.m_hWnd, left + 299, top + 199));
  EXPECT_FALSE(beauty_frame_test::RegionContains(dialog.m_hWnd, left - 1, top));
  EXPECT_FALSE(beauty_frame_test::RegionContains(dialog.m_hWnd, left, top - 1));
  EXPECT_FALSE(beauty_frame_test::RegionContains(dialog.m_hWnd, left + 300, top + 199));
  RECT screenClient;
  dialog.GetClientScreenRect(&screenClient);
  // 100 + 300 = 400 and 80 + 200 = 280.
  EXPECT_TRUE(CRect(100, 80, 400, 280) == screenClient);

  // Stands in for the limits the system proposes; the dialog changes them in place through lParam.
  // Sizes grow by 6 and the position moves by -3, that is 3 pixels on each side: 1000 becomes
  // 1006, 700 becomes 706 and 0 becomes -3.
  MINMAXINFO info{};
  info.ptMaxSize = POINT{1000, 700};
  info.ptMaxPosition = POINT{0, 0};
  info.ptMinTrackSize = POINT{100, 100};
  info.ptMaxTrackSize = POINT{2000, 2000};
  dialog.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(1006, info.ptMaxSize.x);
  EXPECT_EQ(706, info.ptMaxSize.y);
  EXPECT_EQ(-3, info.ptMaxPosition.x);
  EXPECT_EQ(-3, info.ptMaxPosition.y);
  EXPECT_EQ(106, info.ptMinTrackSize.x);
  EXPECT_EQ(2006, info.ptMaxTrackSize.y);
  dialog.DestroyWindow();
}

TEST_F(BeautyDialogTest, HitTestingGivesOwnBordersAndCaptionBand) {
  CJX_BeautyDialog dialog(kTemplateId, nullptr);
  ASSERT_TRUE(dialog.Create(kTemplateId));
  dialog.ApplyDialogInit(JXBDLG_FLG_NO_DLGFRAME, static_cast<COLORREF>(-1));
  dialog.SetWindowPos(nullptr, 50, 50, 300, 200, SWP_NOZORDER);
  EXPECT_TRUE(dialog.IsResizable());  // the stripped style had a sizing frame
  RECT r = beauty_frame_test::WindowRect(dialog.m_hWnd);
  // The hit points below are screen coordinates and rely on this exact rectangle: columns 50 to
  // 349, rows 50 to 249.
  ASSERT_TRUE(CRect(50, 50, 350, 250) == r);
  struct Case {
    const char* name;
    POINT p;
    LRESULT hit;
  };
  // The border points lie within three pixels of an edge: y = 52 is the third row from the top and
  // y = 247 the third from the bottom. The caption point at y = 60 is the eleventh row, past the
  // top border but still in the band that drags the window. A change of border thickness or band
  // height has to keep these points in their zones.
  const Case cases[] = {
      {"top-left corner", {51, 51}, HTTOPLEFT},
      {"top-right corner", {348, 51}, HTTOPRIGHT},
      {"bottom-left corner", {51, 248}, HTBOTTOMLEFT},
      {"bottom-right corner", {349, 249}, HTBOTTOMRIGHT},
      {"left strip", {50, 120}, HTLEFT},
      {"top strip", {200, 52}, HTTOP},
      {"right strip", {348, 120}, HTRIGHT},
      {"bottom strip", {200, 247}, HTBOTTOM},
      {"caption band", {200, 60}, HTCAPTION},
      {"middle of the client", {200, 150}, HTCLIENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // WM_NCHITTEST carries screen coordinates, so the points go in without conversion.
    EXPECT_EQ(c.hit, dialog.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(c.p.x, c.p.y)));
  }
  // With no own drag and drop every answer is the platform's.
  dialog.ModifySkinFlags(JXBDLG_FLG_NO_DRAGNDROP, false);
  // These two points gave HTTOPLEFT and HTCAPTION above. Without the system frame the whole window
  // is client area, so the platform's own answer is HTCLIENT.
  EXPECT_EQ(HTCLIENT, dialog.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(51, 51)));
  EXPECT_EQ(HTCLIENT, dialog.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(200, 60)));
  dialog.DestroyWindow();
}

TEST_F(BeautyDialogTest, RegionPointsFromTheFarEdgesFollowTheSize) {
  CJX_BeautyDialog dialog(kTemplateId, nullptr);
  ASSERT_TRUE(dialog.Create(kTemplateId));
  dialog.ApplyDialogInit(JXBDLG_FLG_NO_DLGFRAME, static_cast<COLORREF>(-1));
  // A triangle: top-left, 10 from the right at the top, the bottom-left corner.
  JXRegionPointList points = {{0, 0, 0, 0}, {-1, 0, 10, 0}, {0, -1, 0, 0}};
  // In each point a -1 measures that coordinate from the far edge, less the distance given in the
  // second pair. {-1, 0, 10, 0} is x = 190 in a window 200 wide and x = 390 in one 400 wide.
  EXPECT_TRUE(dialog.SetRegionPoints(points));
  // An empty list is refused. The triangle is then set again, so the checks below don't depend on
  // what this call left behind.
  EXPECT_FALSE(dialog.SetRegionPoints({}));
  dialog.SetRegionPoints(points);
  dialog.SetWindowPos(nullptr, 0, 0, 200, 100, SWP_NOMOVE | SWP_NOZORDER);
  // At 200 × 100 the corners are (0, 0), (190, 0) and (0, 100). The slanted side is at about x =
  // 188 in row 1 and x = 19 in row 90, so (180, 1) is inside while (195, 1) and (150, 90) are not.
  EXPECT_TRUE(beauty_frame_test::RegionContains(dialog.m_hWnd, 5, 5));
  EXPECT_TRUE(beauty_frame_test::RegionContains(dialog.m_hWnd, 180, 1));
  EXPECT_FALSE(beauty_frame_test::RegionContains(dialog.m_hWnd, 195, 1));
  EXPECT_FALSE(beauty_frame_test::RegionContains(dialog.m_hWnd, 150, 90));
  dialog.SetWindowPos(nullptr, 0, 0, 400, 100, SWP_NOMOVE | SWP_NOZORDER);
  // The slanted side now meets row 1 at about x = 386. Point 380 lay outside the narrower window,
  // so this passes only if the region is built again from the points after a resize.
  EXPECT_TRUE(beauty_frame_test::RegionContains(dialog.m_hWnd, 380, 1));
  EXPECT_FALSE(beauty_frame_test::RegionContains(dialog.m_hWnd, 395, 1));
  dialog.DestroyWindow();
}

TEST_F(BeautyDialogTest, RoundCornersCutTheWindowCorners) {
  CJX_BeautyDialog dialog(kTemplateId, nullptr);
  ASSERT_TRUE(dialog.Create(kTemplateId));
  dialog.SetWindowPos(nullptr, 0, 0, 200, 100, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_TRUE(dialog.SetRegionCorners(SIZE{30, 30}));
  EXPECT_FALSE(beauty_frame_test::RegionContains(dialog.m_hWnd, 0, 0));
  EXPECT_FALSE(beauty_frame_test::RegionContains(dialog.m_hWnd, 198, 98));
  // Shows that 30 is the full width of the corner ellipse, not its radius. With a radius of 15 the
  // arc has reached the top edge at x = 15; with a radius of 30 it would still be about 4 pixels
  // down there and cut this point off.
  EXPECT_TRUE(beauty_frame_test::RegionContains(dialog.m_hWnd, 15, 1));
  EXPECT_TRUE(beauty_frame_test::RegionContains(dialog.m_hWnd, 100, 50));
  dialog.DestroyWindow();
}

TEST_F(BeautyDialogTest, CaptionButtonsAreMadeLaidOutAndHeard) {
  beauty_frame_test::CommandDialog dialog;
  ASSERT_TRUE(dialog.Create(kTemplateId));
  dialog.ApplyDialogInit(JXBDLG_FLG_CLOSE_BUTTON | JXBDLG_FLG_MAXIMIZE_BUTTON | JXBDLG_FLG_RESTORE_BUTTON,
                         static_cast<COLORREF>(-1));
  CJX_UniButton *close = nullptr, *maximize = nullptr, *restore = nullptr, *minimize = nullptr;
  UINT closeId = 0;
  ASSERT_TRUE(dialog.GetCaptionButton(JXBDLG_FLG_CLOSE_BUTTON, &close, &closeId));
  ASSERT_TRUE(dialog.GetCaptionButton(JXBDLG_FLG_MAXIMIZE_BUTTON, &maximize, nullptr));
  ASSERT_TRUE(dialog.GetCaptionButton(JXBDLG_FLG_RESTORE_BUTTON, &restore, nullptr));
  // A button whose flag was not given to ApplyDialogInit is reported as missing.
  EXPECT_FALSE(dialog.GetCaptionButton(JXBDLG_FLG_MINIMIZE_BUTTON, &minimize, nullptr));
  ASSERT_TRUE(close && maximize && restore);
  EXPECT_EQ(101u, closeId);  // the first free id from 101 (the template's items are 201, 202)
  EXPECT_NE(closeId, static_cast<UINT>(maximize->GetDlgCtrlID()));

  // Distance of the button row from the top-right corner of the client area: 3 in from the right,
  // 4 down. Close stands outermost, and maximize touches its left edge without a gap.
  POINT offset{3, 4};
  dialog.SetCaptionButtonOffset(&offset);
  dialog.LayoutCaptionButtons();
  RECT client;
  dialog.GetClientRect(&client);
  auto inClient = [&](CWnd* w) {
    RECT r;
    w->GetWindowRect(&r);
    dialog.ScreenToClient(&r);
    return r;
  };
  // Taken before the clicks, as rm is later the place where restore has to appear.
  RECT rc = inClient(close), rm = inClient(maximize);
  EXPECT_EQ(client.right - 3, rc.right);
  EXPECT_EQ(4, rc.top);
  EXPECT_EQ(rc.left, rm.right);
  EXPECT_EQ(rc.top, rm.top);

  // Clicked as a user clicks: maximize hides itself and shows restore in its
  // place, and back; minimize and close send their commands.
  auto click = [](CWnd* button) { JxClickClient(button->m_hWnd, POINT{4, 4}); };
  click(maximize);
  // CommandDialog swallows SC_MAXIMIZE, so the window is not really maximized; the swap has to
  // come from handling the click, not from a change of window state.
  EXPECT_FALSE(maximize->IsWindowVisible());
  EXPECT_TRUE(restore->IsWindowVisible());
  EXPECT_EQ(rm.left, inClient(restore).left);
  click(restore);
  EXPECT_TRUE(maximize->IsWindowVisible());
  EXPECT_FALSE(restore->IsWindowVisible());
  EXPECT_EQ((std::vector<WPARAM>{SC_MAXIMIZE, SC_RESTORE}), dialog.commands);
  click(close);
  EXPECT_EQ((std::vector<WPARAM>{SC_MAXIMIZE, SC_RESTORE, SC_CLOSE}), dialog.commands);
  dialog.DestroyWindow();
}

TEST_F(BeautyDialogTest, MinimizeCaptionButtonAnswersAClick) {
  beauty_frame_test::CommandDialog dialog;
  ASSERT_TRUE(dialog.Create(kTemplateId));
  dialog.ApplyDialogInit(JXBDLG_FLG_CLOSE_BUTTON | JXBDLG_FLG_MINIMIZE_BUTTON, static_cast<COLORREF>(-1));
  CJX_UniButton* minimize = nullptr;
  UINT id = 0;
  ASSERT_TRUE(dialog.GetCaptionButton(JXBDLG_FLG_MINIMIZE_BUTTON, &minimize, &id));
  ASSERT_TRUE(minimize);
  EXPECT_NE(0u, id);
  // Gives the button its place before the click, which is aimed at a point inside its own client
  // area.
  dialog.LayoutCaptionButtons();
  JxClickClient(minimize->m_hWnd, POINT{4, 4});
  EXPECT_EQ((std::vector<WPARAM>{SC_MINIMIZE}), dialog.commands);
  dialog.DestroyWindow();
}

TEST_F(BeautyDialogTest, ButtonMarkedAsCloseButtonClosesTheDialog) {
  beauty_frame_test::CommandDialog dialog;
  ASSERT_TRUE(dialog.Create(kTemplateId));
  CJX_UniButton plain, closer;
  ASSERT_TRUE(plain.Create("plain", WS_CHILD | WS_VISIBLE, RECT{0, 0, 20, 20}, &dialog, 301));
  ASSERT_TRUE(closer.Create("x", WS_CHILD | WS_VISIBLE, RECT{30, 0, 50, 20}, &dialog, 302));
  // The extended style alone sets this button apart from the plain one; neither is a caption
  // button made by the dialog.
  closer.InitButton(302, "x", 0, JXB_XFLG_CLOSEBUTTON);
  ASSERT_TRUE(closer.GetButtonExtStyle() & JXB_XFLG_CLOSEBUTTON);
  plain.InitButton(301, "plain", 0);
  JxClickClient(plain.m_hWnd, POINT{5, 5});
  JxClickClient(closer.m_hWnd, POINT{5, 5});
  // Both buttons were clicked, so a single SC_CLOSE also proves that the plain one sent no system
  // command.
  EXPECT_EQ((std::vector<WPARAM>{SC_CLOSE}), dialog.commands);
  dialog.DestroyWindow();
}

TEST_F(BeautyDialogTest, RegionBitmapShapesTheWindowByItsKeyColour) {
  // 100 × 60: magenta (within the tolerance) at the top-left corner's 10 × 10.
  CJX_DIB shape;
  ASSERT_TRUE(shape.Create(100, 60, 24, 0));
  for (int y = 0; y < 60; ++y) {
    BYTE* row = shape.GetLine(y);
    for (int x = 0; x < 100; ++x) {
      bool key = x < 10 && y < 10;
      // 24-bit pixels take three bytes in the order blue, green, red. The key pixels miss pure
      // magenta by 15, 16 and 10, so an exact colour comparison would not find them.
      row[3 * x] = key ? 0xF0 : 0x40;      // blue
      row[3 * x + 1] = key ? 0x10 : 0x40;  // green
      row[3 * x + 2] = key ? 0xF5 : 0x40;  // red
    }
  }
  CJX_BeautyDialog dialog(kTemplateId, nullptr);
  ASSERT_TRUE(dialog.Create(kTemplateId));
  EXPECT_FALSE(dialog.SetRegionDib(nullptr, nullptr));
  // The window gets the size of the bitmap, so that bitmap pixels and window points match one to
  // one in the checks.
  dialog.SetWindowPos(nullptr, 0, 0, 100, 60, SWP_NOMOVE | SWP_NOZORDER);
  ASSERT_TRUE(dialog.SetRegionDib(&shape, nullptr));
  EXPECT_FALSE(beauty_frame_test::RegionContains(dialog.m_hWnd, 2, 2));
  EXPECT_TRUE(beauty_frame_test::RegionContains(dialog.m_hWnd, 12, 2));
  EXPECT_TRUE(beauty_frame_test::RegionContains(dialog.m_hWnd, 50, 30));
  EXPECT_TRUE(beauty_frame_test::RegionContains(dialog.m_hWnd, 99, 59));
  dialog.DestroyWindow();
}
