// The main tool bar along the frame's top: its skin follows the work screen
// (the burn screen's needs the disc maker, so it is switched to directly),
// and dragging it moves the main window unless that is maximised.
#include "MainFrameFixture.h"
#include "app/frame/WorkScreens.h"
#include "app/frame/bars/CJXGUIToolBar.h"
#include "app/frame/bars/CToolDialogTop.h"
#include "app/frame/news/NewsFeed.h"
#include "app/frame/bars/CToolDialogBase.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/legacy/SkinTables.h"
#include "settings/toolbars/ToolBarSkin.h"
#include "platform/ui/User.h"
#include "platform/ui/UiTest.h"

#include <QImage>

#include <cstring>
#include <filesystem>
#include <string>

#include <vector>

namespace {

TEST_F(MainFrameTest, TheMainToolBarsSkinFollowsTheWorkScreen) {
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  CJXGUIToolBar* bar = frame->GetMainToolBar();
  ASSERT_NE(bar, nullptr);
  const struct {
    int mode;
    const char* ini;
  } steps[] = {{kWorkModeRecord, "TopToolbarImport.ini"}, {kWorkModeEdit, "TopToolbar.ini"}};
  for (const auto& s : steps) {
    frame->SendMessage(WM_COMMAND, ID_WORKSCREEN_FIRST + s.mode, 0);
    JxPumpMessages();
    EXPECT_EQ(bar->GetSkinFile(), s.ini) << s.mode;
    EXPECT_TRUE(::IsWindowVisible(bar->m_hWnd));
    EXPECT_NE(bar->GetControl(1076), nullptr) << "the buttons are made again";
    if (frame->GetNewsFeed()) {
      EXPECT_EQ(frame->GetNewsFeed()->GetButton(), bar->GetControl(7055)) << "the news follow the new button";
    }
  }
  // The shown skin in other letters is not loaded again: the buttons stay.
  HWND burn = bar->GetControl(1076);
  EXPECT_EQ(bar->GetToolDialog()->SetSkinIni("toptoolbar.INI"), 0);
  EXPECT_EQ(bar->GetToolDialog()->SetSkinIni(nullptr), 0);
  bar->ChangeSkin("toptoolbar.INI");
  EXPECT_EQ(bar->GetControl(1076), burn);
  EXPECT_EQ(bar->GetToolDialog()->SetSkinIni("TopToolbarBurn.ini"), 1);
  EXPECT_EQ(bar->GetSkinFile(), "TopToolbarBurn.ini");
  EXPECT_NE(bar->GetControl(1076), nullptr);
  CloseFrame();
}

// Once its controls are made the top tool dialog lets the shared control
// templates go from the cache, so the next skin reads them again; what its
// buttons were made from stays whole while they live, and a work-screen
// switch draws the new buttons from the file read anew.
TEST_F(MainFrameTest, TheTopToolDialogLetsItsSharedTemplatesGoFromTheCacheOnceItsButtonsAreMade) {
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  CJXGUIToolBar* bar = frame->GetMainToolBar();
  ASSERT_TRUE(bar && bar->GetToolDialog());
  CToolDialogTop* dialog = bar->GetToolDialog();
  for (const int mode : {-1, kWorkModeRecord, kWorkModeEdit}) {
    SCOPED_TRACE(mode);
    if (mode >= 0) {
      frame->SendMessage(WM_COMMAND, ID_WORKSCREEN_FIRST + mode, 0);
      JxPumpMessages();
    }
    CJXControlTemplateCacheEntry* used = dialog->GetControlTemplateEntry();
    ASSERT_NE(used, nullptr);
    EXPECT_EQ(used->GetFileName(), "jxgui4_0_controls.ini");
    CJXControlTemplateCacheEntry* next = GetControlTemplateCacheEntry(used->GetFolder().c_str(), "jxgui4_0_controls.ini");
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, used) << "out of the cache";
    EXPECT_GE(used->FindTemplateIndex("JXGUIButton"), 0) << "still whole for the buttons made from it";
    // The buttons draw with what they were made from.
    HWND button = bar->GetControl(1074);
    ASSERT_NE(button, nullptr);
    ::RedrawWindow(dialog->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const QImage image = JxReadWindowPixels(button, true);
    ASSERT_FALSE(image.isNull());
    int differing = 0;
    for (int x = 1; x < image.width() - 1; ++x) differing += image.pixel(x, image.height() / 2) != image.pixel(0, 0);
    EXPECT_GT(differing, 4) << "the button shows its face and text";
  }
  CloseFrame();
}

TEST_F(MainFrameTest, DraggingTheMainToolBarMovesTheMainWindow) {
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  HWND bar = frame->GetMainToolBar()->GetToolDialog()->m_hWnd;
  RECT before{};
  ::GetWindowRect(frame->m_hWnd, &before);
  ::SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(600, 8));
  ::SendMessage(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(600, 8));  // no move yet
  ::SendMessage(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(640, 28));
  RECT moved{};
  ::GetWindowRect(frame->m_hWnd, &moved);
  EXPECT_EQ(moved.left, before.left + 40);
  EXPECT_EQ(moved.top, before.top + 20);
  ::SendMessage(bar, WM_LBUTTONUP, 0, MAKELPARAM(640, 28));
  ::SendMessage(bar, WM_MOUSEMOVE, 0, MAKELPARAM(700, 30));
  RECT after{};
  ::GetWindowRect(frame->m_hWnd, &after);
  EXPECT_EQ(after.left, moved.left) << "the drag ended with the button";
  // A lost capture ends a drag too.
  ::SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(600, 8));
  ::SendMessage(bar, WM_CAPTURECHANGED, 0, 0);
  ::SendMessage(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(650, 8));
  ::GetWindowRect(frame->m_hWnd, &after);
  EXPECT_EQ(after.left, moved.left);
  ::ReleaseCapture();
  CloseFrame();
}


COLORREF Pixel(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

COLORREF SkinColourOr(int number, COLORREF fallback) {
  const COLORREF skin = GetSkinColor(number);
  return skin == kSkinNoColor ? fallback : skin;
}

// The bar's height is the one the skin's dialog "position" gives; its work
// display is the skin's control 5830, which keeps its distance from the
// bar's right edge as the news button does. A text shows after the work
// arrow; the display keeps at most 1023 characters; with the frame flag the
// display is outlined, and an empty text draws no arrow.
TEST_F(MainFrameTest, TheTopToolBarTakesItsSizeAndWorkDisplayFromItsSkin) {
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  CJXGUIToolBar* bar = frame->GetMainToolBar();
  ASSERT_TRUE(bar && bar->GetToolDialog());
  EXPECT_EQ(bar->GetSkinSize().cx, 1280);
  EXPECT_EQ(bar->GetSkinSize().cy, 40);
  EXPECT_EQ(bar->CalcDynamicLayout(-1, LM_STRETCH | LM_HORZ | LM_HORZDOCK).cy, 40);
  RECT placed{};
  ::GetWindowRect(bar->m_hWnd, &placed);
  EXPECT_EQ(placed.bottom - placed.top, 40) << "the frame's layout gives the bar the skin's height";
  RECT client{};
  ::GetClientRect(bar->m_hWnd, &client);
  HWND display = bar->GetControl(kWorkDisplayControlId);
  HWND news = bar->GetControl(7055);
  ASSERT_TRUE(display && news);
  RECT d{}, n{};
  ::GetWindowRect(display, &d);
  ::GetWindowRect(news, &n);
  ::MapWindowPoints(nullptr, bar->m_hWnd, reinterpret_cast<POINT*>(&d), 2);
  ::MapWindowPoints(nullptr, bar->m_hWnd, reinterpret_cast<POINT*>(&n), 2);
  EXPECT_TRUE(::EqualRect(&d, &bar->m_rcDisplay));
  EXPECT_EQ(client.right - d.right, 398);
  EXPECT_EQ(client.right - n.right, 308);
  EXPECT_EQ(d.left, 544);

  const std::string longText(2000, 'x');
  bar->SetText(longText.c_str(), FALSE);
  EXPECT_EQ(std::strlen(bar->GetText()), 1023u);

  const COLORREF arrow = SkinColourOr(kWorkDisplayArrowColour, RGB(224, 228, 236));
  const COLORREF outline = SkinColourOr(kWorkDisplayFrameColour, RGB(104, 112, 128));
  const int y0 = d.top + (d.bottom - d.top - 8) / 2;
  HWND surface = bar->GetToolDialog()->m_hWnd;
  bar->SetText("Rendering", FALSE);
  QImage image = JxReadWindowPixels(surface, true);
  EXPECT_EQ(Pixel(image, d.left + 4, y0 + 4), arrow) << "the arrow's first line";
  EXPECT_NE(Pixel(image, (d.left + d.right) / 2, d.top), outline);
  int lit = 0;
  for (int x = d.left + 12; x < d.left + 80; ++x)
    for (int y = d.top; y < d.bottom; ++y) lit += qGray(image.pixel(x, y)) > 150;
  EXPECT_GT(lit, 20) << "the text right of the arrow";
  bar->SetText("", TRUE);
  image = JxReadWindowPixels(surface, true);
  EXPECT_EQ(Pixel(image, (d.left + d.right) / 2, d.top), outline);
  EXPECT_EQ(Pixel(image, d.right - 1, (d.top + d.bottom) / 2), outline);
  EXPECT_NE(Pixel(image, d.left + 4, y0 + 4), arrow) << "no arrow without a text";
  CloseFrame();
}

// The work display's text stands on one line with its arrow: the middle of
// the letters' ink within two pixels of the arrow's, clear of the bottom edge.
TEST_F(MainFrameTest, TheTopToolBarsWorkDisplayTextStandsBesideItsArrow) {
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  CJXGUIToolBar* bar = frame->GetMainToolBar();
  ASSERT_TRUE(bar && bar->GetToolDialog());
  const RECT d = bar->m_rcDisplay;
  ASSERT_GT(d.bottom - d.top, 14);
  bar->SetText("PREVIEW", TRUE);
  const QImage image = JxReadWindowPixels(bar->GetToolDialog()->m_hWnd, true);
  const COLORREF arrow = SkinColourOr(kWorkDisplayArrowColour, RGB(224, 228, 236));
  auto inkRows = [&](int from, int to, auto&& ink) {
    int first = -1, last = -1;
    for (int y = d.top + 1; y < d.bottom - 1; ++y)
      for (int x = from; x < to; ++x)
        if (ink(x, y)) {
          if (first < 0) first = y;
          last = y;
          break;
        }
    return std::pair<int, int>{first, last};
  };
  const auto [arrowTop, arrowBottom] =
      inkRows(d.left + 4, d.left + 8, [&](int x, int y) { return Pixel(image, x, y) == arrow; });
  const auto [textTop, textBottom] =
      inkRows(d.left + 12, d.left + 90, [&](int x, int y) { return qGray(image.pixel(x, y)) > 150; });
  ASSERT_GE(arrowTop, 0);
  ASSERT_GE(textTop, 0);
  EXPECT_LE(std::abs((textTop + textBottom) - (arrowTop + arrowBottom)), 4)
      << "the capitals at rows " << textTop << "-" << textBottom << ", the arrow at " << arrowTop << "-" << arrowBottom;
  EXPECT_LT(textBottom, d.bottom - 2) << "clear of the bottom edge";
  CloseFrame();
}

// The program's name in the caption font, and "ProgramTextAdditional" of the
// configuration's "Web" section beside it; "none" shows nothing more.
TEST_F(MainFrameTest, TheTopToolBarsCaptionCarriesTheAdditionalProgramText) {
  UseSkinSurface([](std::string text) { return text; });
  // The program folder the skin surface was put into.
  const std::filesystem::path folder = jxtest::HomeDir() / "program";
  auto rightmostLit = [](const QImage& image) {
    int right = -1;
    for (int x = 0; x < 148; ++x)
      for (int y = 2; y < 38; ++y)
        if (qGray(image.pixel(x, y)) > 150) right = x;
    return right;
  };
  int plain = -1;
  for (const char* value : {"none", "Deluxe"}) {
    SCOPED_TRACE(value);
    jxtest::WriteFileText(folder / "install.cfg", std::string("[Web]\nProgramTextAdditional=") + value + "\n");
    ForgetProgramTextAdditional();
    EXPECT_EQ(GetProgramTextAdditional(), std::strcmp(value, "none") ? value : "");
    CMainFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    frame->SetWindowText("Reelcraft");
    HWND surface = frame->GetMainToolBar()->GetToolDialog()->m_hWnd;
    ::RedrawWindow(surface, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    const int right = rightmostLit(JxReadWindowPixels(surface, true));
    EXPECT_GT(right, 40) << "the caption";
    if (plain < 0)
      plain = right;
    else
      EXPECT_GT(right, plain + 12) << "the additional text after the caption";
    CloseFrame();
  }
  ForgetProgramTextAdditional();
}

std::vector<WPARAM> g_commands;
WNDPROC g_frameProc = nullptr;
LRESULT RecordCommands(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND) g_commands.push_back(wParam);
  return ::CallWindowProc(g_frameProc, hwnd, msg, wParam, lParam);
}

// A double click on the bar asks the frame to maximise, or to restore when it
// is maximised; a frame without a maximise box is left alone.
TEST_F(MainFrameTest, ADoubleClickOnTheMainToolBarMaximisesOrRestores) {
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  HWND bar = frame->GetMainToolBar()->GetToolDialog()->m_hWnd;
  g_commands.clear();
  g_frameProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtr(frame->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordCommands)));
  ::SendMessage(bar, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(600, 8));
  EXPECT_TRUE(g_commands.empty()) << "no maximise box";
  frame->ModifyStyle(0, WS_MAXIMIZEBOX);
  ::SendMessage(bar, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(600, 8));
  ASSERT_EQ(g_commands.size(), 1u);
  EXPECT_EQ(LOWORD(g_commands[0]), 33280u);
  ::ShowWindow(frame->m_hWnd, SW_MAXIMIZE);
  ::SendMessage(bar, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(600, 8));
  ASSERT_EQ(g_commands.size(), 2u);
  EXPECT_EQ(LOWORD(g_commands[1]), 34956u);
  // Maximised, a drag does not move the window.
  RECT before{};
  ::GetWindowRect(frame->m_hWnd, &before);
  ::SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(600, 8));
  ::SendMessage(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(650, 30));
  ::SendMessage(bar, WM_LBUTTONUP, 0, MAKELPARAM(650, 30));
  RECT after{};
  ::GetWindowRect(frame->m_hWnd, &after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  ::SetWindowLongPtr(frame->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_frameProc));
  CloseFrame();
}

// The top tool dialog's commands go to the main frame, which runs them.
TEST_F(MainFrameTest, TheTopToolDialogHandsItsCommandsToTheMainFrame) {
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  HWND surface = frame->GetMainToolBar()->GetToolDialog()->m_hWnd;
  g_commands.clear();
  g_frameProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtr(frame->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordCommands)));
  ::SendMessage(surface, WM_COMMAND, MAKEWPARAM(1075, BN_CLICKED), 0);
  ASSERT_EQ(g_commands.size(), 1u);
  EXPECT_EQ(LOWORD(g_commands[0]), 1075u);
  ::SetWindowLongPtr(frame->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_frameProc));
  CloseFrame();
}

}  // namespace
