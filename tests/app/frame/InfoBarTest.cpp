// The information bar as the frame makes it: the fill level text names the
// chosen disc type and the media limit follows it.
#include "MainFrameFixture.h"
#include "app/frame/commands/DiscFillLevel.h"
#include "app/frame/bars/CToolDialogBar.h"
#include "app/progress/SkinProgressBar.h"
#include "app/progress/StatusLine.h"
#include "core/samples/Progress.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "gui/legacy/QUIVR/VQ_Static.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/User.h"
#include "gui/legacy/SkinTables.h"
#include "video/bitmaps/dib/CDIB.h"
#include "video/pictures/HelpImages.h"

#include <QImage>

#include <functional>
#include <regex>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>

namespace {

TEST_F(MainFrameTest, TheInformationBarShowsTheChosenDiscType) {
  const int32_t before = GetDiscTypeSetting();
  struct {
    int32_t discType;
    const char* name;
    const char* limit;
  } const cases[] = {{kDiscTypeDvd, "DVD", "5GB"}, {kDiscTypeSvcd, "SVCD", "1GB"}};
  for (const auto& c : cases) {
    SetDiscTypeSetting(c.discType);
    CMainFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr) << c.name;
    VQ_Static* type = frame->GetInfoText(ID_FILLLEVEL_STATIC);
    VQ_Static* limit = frame->GetInfoText(ID_MEDIALIMIT_STATIC);
    ASSERT_TRUE(type && limit) << c.name;
    EXPECT_STREQ(type->GetText(), c.name);
    EXPECT_STREQ(limit->GetText(), c.limit);
    CloseFrame();
  }
  SetDiscTypeSetting(before);
}

// On the small and the large screen classes the scene count and the scenes'
// name move by the growth of the name's scaled right edge.
TEST_F(MainFrameTest, TheSceneTextsMakeRoomAtOtherScreenClasses) {
  auto places = [this](int sizeClass, RECT* size, RECT* name) {
    SampleBase->sb_LayoutSize = sizeClass;
    CMainFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    HWND bar = frame->GetBottomToolbar()->m_hWnd;
    for (auto [id, out] : {std::pair<UINT, RECT*>{ID_CHAPTERSIZE_STATIC, size}, {ID_CHAPTERNAME_STATIC, name}}) {
      ::GetWindowRect(::GetDlgItem(bar, static_cast<int>(id)), out);
      ::MapWindowPoints(nullptr, bar, reinterpret_cast<POINT*>(out), 2);
    }
    CloseFrame();
  };
  const int32_t before = SampleBase->sb_LayoutSize;
  RECT size0{}, name0{};
  places(0, &size0, &name0);
  for (const auto& [sizeClass, factor] : {std::pair<int, double>{1, 0.78125}, {2, 1.25}}) {
    RECT size{}, name{};
    places(sizeClass, &size, &name);
    const int growth = static_cast<int>(std::lround(name0.right * factor)) - name0.right;
    EXPECT_NE(growth, 0);
    EXPECT_EQ(size.left, size0.left + growth) << sizeClass;
    EXPECT_EQ(name.left, name0.left + growth) << sizeClass;
    EXPECT_EQ(name.right - name.left, name0.right - name0.left) << "moved, not sized";
  }
  SampleBase->sb_LayoutSize = before;
}

COLORREF PixelAt(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

// The colour of the bar picture's status field, `fieldWidth` wide from the
// skin's left edge of the field, stretched over the display: what the
// display's ground shows at (x, y).
COLORREF FieldColourAt(const CToolDialogBar& bar, const RECT& display, int fieldWidth, int x, int y) {
  const CDIB* picture = bar.GetSkinPicture();
  const RECT field = bar.GetSkinStatusRect();
  if (!picture || display.right <= display.left || display.bottom <= display.top) return CLR_INVALID;
  const int sx = field.left + (x - display.left) * fieldWidth / (display.right - display.left);
  const int sy = field.top + (y - display.top) * (field.bottom - field.top) / (display.bottom - display.top);
  const BYTE* p = picture->GetPixelAddress(sx, sy);
  return p ? RGB(p[2], p[1], p[0]) : CLR_INVALID;
}

std::string RectText(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

bool Near(COLORREF a, COLORREF b, int tolerance) {
  return a != CLR_INVALID && b != CLR_INVALID && std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
         std::abs(GetGValue(a) - GetGValue(b)) <= tolerance && std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// At every screen class the status line's messages begin clear of the bar's
// texts: no text box lies over the display, and a message's first letter
// shows right at its start.
TEST_F(MainFrameTest, TheStatusLinesMessagesBeginClearOfTheInformationTexts) {
  const int32_t before = SampleBase->sb_LayoutSize;
  for (int sizeClass : {0, 1, 2}) {
    SCOPED_TRACE(sizeClass);
    SampleBase->sb_LayoutSize = sizeClass;
    CMainFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    CToolDialogBar* bar = frame->GetBottomToolbar();
    ASSERT_NE(bar, nullptr);
    frame->GetStatusLine().SetStatusText("Ready");
    JxPumpMessages();
    const RECT display = bar->GetDisplayRect();
    ASSERT_GT(display.right - display.left, 200);
    for (HWND child = ::GetWindow(bar->m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      if (!::IsWindowVisible(child)) continue;
      RECT c{}, overlap{};
      ::GetWindowRect(child, &c);
      ::MapWindowPoints(nullptr, bar->m_hWnd, reinterpret_cast<POINT*>(&c), 2);
      EXPECT_FALSE(::IntersectRect(&overlap, &c, &display)) << "control " << ::GetDlgCtrlID(child);
    }
    // The "R" stands in the display's first dozen columns.
    RedrawWindow(bar->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const QImage image = JxReadWindowPixels(bar->m_hWnd, true);
    int light = 0;
    for (int x = display.left + 2; x < display.left + 14; ++x)
      for (int y = display.top + 1; y < display.bottom - 1; ++y) light += qGray(image.pixel(x, y)) > 160;
    EXPECT_GT(light, 6);
    CloseFrame();
  }
  SampleBase->sb_LayoutSize = before;
}

// At every screen class a message's line stands in the middle of the status
// field: its descenders end above the field's bottom edge, with about as much
// room below its ink as above.
TEST_F(MainFrameTest, TheStatusTextStandsInTheMiddleOfItsField) {
  const int32_t before = SampleBase->sb_LayoutSize;
  for (int sizeClass : {0, 1, 2}) {
    SCOPED_TRACE(sizeClass);
    SampleBase->sb_LayoutSize = sizeClass;
    CMainFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    CToolDialogBar* bar = frame->GetBottomToolbar();
    ASSERT_NE(bar, nullptr);
    frame->GetStatusLine().SetStatusText("Ready, going up: Tj");
    JxPumpMessages();
    RedrawWindow(bar->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const RECT display = bar->GetDisplayRect();
    ASSERT_GT(display.bottom - display.top, 12);
    const QImage image = JxReadWindowPixels(bar->m_hWnd, true);
    // Inside the field's one-pixel edges.
    const int top = display.top + 1, bottom = display.bottom - 2;
    int first = -1, last = -1;
    for (int y = top; y <= bottom; ++y)
      for (int x = display.left + 2; x < display.left + 220; ++x)
        if (qGray(image.pixel(x, y)) > 150) {
          if (first < 0) first = y;
          last = y;
          break;
        }
    ASSERT_GE(first, 0) << "the message shows";
    const int above = first - top, below = bottom - last;
    EXPECT_GE(below, 1) << "the descenders stand clear of the bottom edge";
    EXPECT_LE(std::abs(above - below), 3) << above << " rows above the ink, " << below << " below";
    CloseFrame();
  }
  SampleBase->sb_LayoutSize = before;
}

// A long task's progress shows in the status line as the skin's progress
// bar (the same look as the progress dialog's and the skinned bars'): at the
// start its groove, half way lit up to the middle, at the end lit all along.
// The text reads light on the groove and dark on the fill, and a repaint of
// the bar keeps what the steps drew.
TEST_F(MainFrameTest, TheProgressFillsTheStatusLineInTheSkinsColours) {
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  CToolDialogBar* bar = frame->GetBottomToolbar();
  ASSERT_NE(bar, nullptr);
  const ProgressBarLook& look = bar->GetProgressLook();
  EXPECT_EQ(look.lit, SkinProgressBarLook().lit) << "the skin's look once the bar is skinned";
  EXPECT_EQ(look.unlit, SkinProgressBarLook().unlit);
  // The descenders end above the bar's bottom edge.
  StartProgressWithText(0, 100, "Writing the mixdown 8888888888 8888888888 8888888888", 0, 0, 0);
  JxPumpMessages();
  const RECT area = bar->GetProgressRect();
  const int w = area.right - area.left, h = area.bottom - area.top;
  ASSERT_GT(w, 200);
  ASSERT_GE(h, 8);
  auto brightness = [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); };
  for (const auto& [position, lit] : {std::pair<int, int>{0, 0}, {50, w / 2}, {100, w}}) {
    SCOPED_TRACE(position);
    SetProgress(position, 1);
    for (const bool repainted : {false, true}) {
      SCOPED_TRACE(repainted ? "after a repaint" : "as drawn");
      if (repainted) RedrawWindow(bar->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      const QImage image = JxReadWindowPixels(bar->m_hWnd, true);
      int wrongEdge = 0, lightOnFill = 0, darkInk = 0, lightInk = 0;
      for (int x = area.left; x < area.right; ++x) {
        const bool onFill = x - area.left < lit;
        const std::vector<COLORREF>& column = onFill ? look.lit : look.unlit;
        // The rows above and below the text: the bar's own.
        for (const int y : {0, 1, h - 1})
          if (PixelAt(image, x, area.top + y) != ProgressBarRow(column, y, h) && wrongEdge++ < 5)
            ADD_FAILURE() << x << "," << area.top + y << " of " << RectText(area) << ": " << std::hex
                          << PixelAt(image, x, area.top + y);
        for (int y = 2; y < h - 1; ++y) {
          const COLORREF c = PixelAt(image, x, area.top + y);
          if (onFill) {
            lightOnFill += Near(c, look.text, 40);
            darkInk += Near(c, look.litText, 40);
          } else {
            lightInk += Near(c, look.text, 40);
          }
        }
      }
      EXPECT_EQ(wrongEdge, 0);
      EXPECT_EQ(lightOnFill, 0) << "no light text on the amber fill";
      EXPECT_EQ(darkInk > 20, lit > 0);
      EXPECT_EQ(lightInk > 20, lit < w);
    }
  }
  EXPECT_LT(brightness(look.litText), 3 * 64);
  EXPECT_GT(brightness(look.lit[look.lit.size() / 2]), 3 * 140) << "the amber fill stands out of the dark display";
  EndProgress();
}

// The information bar is a handle of the main window: dragging it with the
// left button moves the window along; after the button is up a move does not,
// and a move over the bar clears the status line.
TEST_F(MainFrameTest, DraggingTheInformationBarMovesTheMainWindow) {
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  HWND bar = frame->GetBottomToolbar()->m_hWnd;
  RECT before{};
  ::GetWindowRect(frame->m_hWnd, &before);
  ::SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 10));
  ::SendMessage(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(330, 25));
  RECT moved{};
  ::GetWindowRect(frame->m_hWnd, &moved);
  EXPECT_EQ(moved.left, before.left + 30);
  EXPECT_EQ(moved.top, before.top + 15);
  EXPECT_EQ(moved.right - moved.left, before.right - before.left);
  ::SendMessage(bar, WM_LBUTTONUP, 0, MAKELPARAM(330, 25));
  frame->GetStatusLine().SetStatusText("Ready to burn");
  ::SendMessage(bar, WM_MOUSEMOVE, 0, MAKELPARAM(360, 5));
  RECT after{};
  ::GetWindowRect(frame->m_hWnd, &after);
  EXPECT_EQ(after.left, moved.left);
  EXPECT_EQ(after.top, moved.top);
  EXPECT_STREQ(frame->GetStatusLine().GetStatusText(), "");
  CloseFrame();
}

// A tip request of a control on the information bar: the status part of its
// text goes to the status line, the part after the line break is the tip,
// shown by the frame's skinned tip over the control, or in the request's own
// buffer once the frame has no skinned tip; a text without a line break only
// sets the status line.
TEST_F(MainFrameTest, TheInformationBarsControlsSplitTheirTextsIntoStatusAndTip) {
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  CToolDialogBar* bar = frame->GetBottomToolbar();
  CJXPirv_ToolTip* styled = frame->GetToolTip();
  ASSERT_TRUE(styled && styled->GetSafeHwnd());
  const struct {
    UINT id;
    const char* status;
    const char* tip;
    bool styledTip;
  } cases[] = {{33065, "Switches between the timeline and the storyboard modes", "Storyboard mode", true},
               {32786, "Drop an audio effect onto an audio object to give the audio object these audio effect "
                       "settings.", "", true},
               {33065, "Switches between the timeline and the storyboard modes", "Storyboard mode", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.styledTip ? "styled tip" : "no styled tip");
    if (!c.styledTip && styled->GetSafeHwnd()) styled->DestroyWindow();
    if (JXToolTipTool* tool = styled->FindTool(0)) tool->text = "old";
    HWND control = ::CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 7, 3, 10, 10, bar->m_hWnd,
                                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(c.id)), nullptr, nullptr);
    ASSERT_NE(control, nullptr);
    NMTTDISPINFOA info{};
    info.hdr.hwndFrom = nullptr;
    info.hdr.idFrom = reinterpret_cast<UINT_PTR>(control);
    info.hdr.code = TTN_NEEDTEXTA;
    info.uFlags = TTF_IDISHWND;
    std::strcpy(info.szText, "old");
    ::SendMessage(bar->m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_STREQ(frame->GetStatusLine().GetStatusText(), c.status) << c.id;
    const JXToolTipTool* tool = styled->FindTool(0);
    if (c.styledTip && *c.tip) {
      EXPECT_STREQ(info.lpszText, "");
      ASSERT_NE(tool, nullptr);
      EXPECT_EQ(tool->text.rfind(c.tip, 0), 0u) << tool->text;
      RECT area{};
      ::GetWindowRect(control, &area);
      ::MapWindowPoints(nullptr, frame->m_hWnd, reinterpret_cast<POINT*>(&area), 2);
      EXPECT_TRUE(::EqualRect(&tool->rc, &area)) << "the tip belongs to the control's place in the frame";
    } else {
      if (tool) {
        EXPECT_EQ(tool->text, "old") << "the skinned tip is left alone";
      }
      EXPECT_EQ(std::string(info.lpszText).rfind(c.tip, 0), 0u) << info.lpszText;
      if (!*c.tip) {
        EXPECT_STREQ(info.lpszText, "");
      }
    }
    ::DestroyWindow(control);
  }
  CloseFrame();
}

// A bar made through its skinned-bar creation takes the low half of the
// template id and the id 1692; a fixed width or height replaces the dialog
// bar's own, 0 keeps it.
TEST_F(MainFrameTest, AToolDialogBarMadeFromItsTemplateKeepsItsFixedSize) {
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  CToolDialogBar bar;
  ASSERT_TRUE(bar.CreateBar(nullptr, frame, kBottomToolBarStyle, 0, 0x10000 | kBottomToolBarTemplate));
  EXPECT_EQ(::GetDlgCtrlID(bar.m_hWnd), 1692);
  bar.ShowWindow(SW_SHOWNOACTIVATE);  // the frame lays out its shown bars
  const CSize own = bar.CalcFixedLayout(TRUE, TRUE);
  EXPECT_GT(own.cx, 0);
  EXPECT_GT(own.cy, 0);
  const struct {
    int width, height;
  } cases[] = {{0, 0}, {500, 0}, {0, 33}, {640, 48}};
  for (const auto& c : cases) {
    bar.SetSkin(frame, 0, c.width, c.height, 0, nullptr, 4, 4, 4);
    const CSize size = bar.CalcDynamicLayout(-1, LM_STRETCH | LM_HORZ | LM_HORZDOCK);
    EXPECT_EQ(size.cx, c.width ? c.width : own.cx) << c.width;
    EXPECT_EQ(size.cy, c.height ? c.height : own.cy) << c.height;
    // The frame's layout gives the bar that height.
    frame->RecalcLayout();
    RECT placed{};
    ::GetWindowRect(bar.m_hWnd, &placed);
    EXPECT_EQ(placed.bottom - placed.top, c.height ? c.height : own.cy) << c.height;
  }
  bar.DestroyWindow();
  CloseFrame();
}

// A transparent bar shows its parent's ground at its own place: the parent's
// erase is asked with the bar's origin moved to the bar's place in it; moving
// the bar repaints it from the new place.
LRESULT TwoColourGround(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_ERASEBKGND) {
    HDC dc = reinterpret_cast<HDC>(wParam);
    HBRUSH red = ::CreateSolidBrush(RGB(200, 0, 0));
    HBRUSH blue = ::CreateSolidBrush(RGB(0, 0, 200));
    const RECT left{0, 0, 200, 400}, right{200, 0, 800, 400};
    ::FillRect(dc, &left, red);
    ::FillRect(dc, &right, blue);
    ::DeleteObject(red);
    ::DeleteObject(blue);
    return 1;
  }
  return ::DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(MainFrameTest, ATransparentBarShowsItsParentsGroundAtItsPlace) {
  WNDCLASS wc{};
  wc.lpfnWndProc = TwoColourGround;
  wc.lpszClassName = "JxTwoColourGround";
  ::RegisterClass(&wc);
  HWND parent = ::CreateWindowEx(0, "JxTwoColourGround", "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 400, nullptr, nullptr,
                                 nullptr, nullptr);
  ASSERT_NE(parent, nullptr);
  CToolDialogBar bar;
  ASSERT_TRUE(bar.Create(CWnd::FromHandle(parent), kBottomToolBarTemplate, WS_VISIBLE, kBottomToolBarId));
  bar.SetSkin(nullptr, 0, 0, 0, kBarSkinTransparent, nullptr, 4, 0, 0);
  ::SetWindowPos(bar.m_hWnd, nullptr, 150, 100, 100, 30, SWP_NOZORDER);
  ::RedrawWindow(bar.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  QImage image = JxReadWindowPixels(bar.m_hWnd, true);
  EXPECT_EQ(PixelAt(image, 10, 10), RGB(200, 0, 0)) << "parent x 160";
  EXPECT_EQ(PixelAt(image, 90, 10), RGB(0, 0, 200)) << "parent x 240";
  // Moved right of the parent's border, the bar is all blue.
  ::SetWindowPos(bar.m_hWnd, nullptr, 300, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ::UpdateWindow(bar.m_hWnd);
  image = JxReadWindowPixels(bar.m_hWnd, true);
  EXPECT_EQ(PixelAt(image, 10, 10), RGB(0, 0, 200));
  bar.DestroyWindow();
  ::DestroyWindow(parent);
  ::UnregisterClass("JxTwoColourGround", nullptr);
}

// The tip request of a control with a help picture (the record page's
// button, id 1) marks the picture shown; the next mouse move over the bar
// hides it again. A control without one leaves the mark off.
TEST_F(MainFrameTest, AControlsHelpPictureGoesWhenTheMouseMovesOverTheInformationBar) {
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  CToolDialogBar* bar = frame->GetBottomToolbar();
  ASSERT_NE(bar, nullptr);
  for (const UINT id : {33065u, 1u}) {
    HWND control = ::CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 7, 3, 10, 10, bar->m_hWnd,
                                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    ASSERT_NE(control, nullptr);
    NMTTDISPINFOA info{};
    info.hdr.idFrom = reinterpret_cast<UINT_PTR>(control);
    info.hdr.code = TTN_NEEDTEXTA;
    info.uFlags = TTF_IDISHWND;
    ::SendMessage(bar->m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(bar->IsHelpImageShown(), id == 1u) << id;
    ::SendMessage(bar->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(300, 5));
    EXPECT_FALSE(bar->IsHelpImageShown());
    EXPECT_STREQ(GetShownHelpImage(), "");
    ::DestroyWindow(control);
  }
  CloseFrame();
}

// While a progress runs the work display is outlined in the skin's frame
// colour; a plain text leaves the display's own edge.
TEST_F(MainFrameTest, TheWorkDisplayIsFramedWhileAProgressRuns) {
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  CToolDialogBar* bar = frame->GetBottomToolbar();
  ASSERT_NE(bar, nullptr);
  const COLORREF skin = GetSkinColor(kWorkDisplayFrameColour);
  const COLORREF outline = skin == kSkinNoColor ? RGB(224, 228, 236) : skin;
  const RECT r = bar->GetDisplayRect();
  ASSERT_GT(r.right - r.left, 20);
  for (const BOOL framed : {FALSE, TRUE}) {
    bar->SetText("Copying", framed);
    const QImage image = JxReadWindowPixels(bar->m_hWnd, true);
    EXPECT_EQ(PixelAt(image, (r.left + r.right) / 2, r.top) == outline, framed == TRUE) << framed;
    EXPECT_EQ(PixelAt(image, r.right - 1, (r.top + r.bottom) / 2) == outline, framed == TRUE) << framed;
  }
  CloseFrame();
}

// The work display's ground is the status field of the bar's skin picture
// (the skin's "STATUSBAR": left, top, right, bottom in the picture), and the
// display stands at the field's place, its right end keeping the field's
// distance to the bar's right end as the bar stretches the picture's middle.
TEST_F(MainFrameTest, TheWorkDisplaysGroundIsTheSkinPicturesStatusField) {
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  CToolDialogBar* bar = frame->GetBottomToolbar();
  ASSERT_NE(bar, nullptr);
  const CDIB* picture = bar->GetSkinPicture();
  ASSERT_NE(picture, nullptr);
  // The shipped skin: the field 424..634 of a picture 640 wide, 6..28 high.
  const RECT field = bar->GetSkinStatusRect();
  EXPECT_EQ("424,6,634,28", RectText(field));
  ASSERT_EQ(640, picture->GetWidth());
  // Mapped onto the bar at its scale (1.0) it stays; at twice the width the
  // middle stretches between the 6-pixel side bands: hx = (1280 - 12) / 628.
  RECT mapped{};
  bar->MapSkinRect(424, 6, 634, 28, &mapped, 1.0f, 1.0f, FALSE);
  EXPECT_EQ("424,6,634,28", RectText(mapped));
  EXPECT_EQ("424,6,634,28", RectText(bar->GetMappedStatusRect()));
  bar->MapSkinRect(424, 6, 634, 28, &mapped, 2.0f, 1.0f, FALSE);
  EXPECT_EQ("850,6,1274,28", RectText(mapped));
  bar->MapSkinRect(424, 6, 634, 28, &mapped, 2.0f, 1.0f, TRUE);
  EXPECT_EQ("850,6,1060,28", RectText(mapped));
  RECT client{};
  ::GetClientRect(bar->m_hWnd, &client);
  ASSERT_GT(client.right, picture->GetWidth());
  const RECT r = bar->GetDisplayRect();
  EXPECT_EQ(RectText(RECT{424, 6, client.right - 6, 28}), RectText(r));
  bar->SetText("", FALSE);
  const QImage image = JxReadWindowPixels(bar->m_hWnd, true);
  for (const int y : {r.top + 4, (r.top + r.bottom) / 2, r.bottom - 4})
    for (const double share : {0.1, 0.3, 0.5, 0.7, 0.9}) {
      const int x = r.left + static_cast<int>(share * (r.right - r.left));
      SCOPED_TRACE(testing::Message() << x << "," << y);
      const COLORREF shown = PixelAt(image, x, y);
      EXPECT_TRUE(Near(shown, FieldColourAt(*bar, r, field.right - field.left, x, y), 4)) << std::hex << shown;
    }
  // The field lights its left end and fades to the right; its bevel edges
  // the display.
  EXPECT_GT(qGray(image.pixel(r.left + 8, (r.top + r.bottom) / 2)),
            qGray(image.pixel(r.right - 8, (r.top + r.bottom) / 2)));
  const COLORREF edge = FieldColourAt(*bar, r, field.right - field.left, r.left + 40, r.top);
  EXPECT_TRUE(Near(PixelAt(image, r.left + 40, r.top), edge, 4));
  CloseFrame();
}

// Each screen class reads the field of its own section ("MAINFRAME",
// "MAINFRAME_800x600", "MAINFRAME_1280x1024"); an entry missing there leaves
// the bar without a display. The large screen's field, written for a bar of
// the screen's width, reaches past the picture: the display ends before the
// bar's right band and its ground is the normal field's width stretched.
TEST_F(MainFrameTest, TheInformationBarReadsTheStatusFieldOfItsScreenClass) {
  const int32_t before = SampleBase->sb_LayoutSize;
  auto section = [](const char* name, const char* value) {
    return [name, value](std::string text) {
      const std::string head = std::string("[") + name + "]\n";
      return std::regex_replace(text, std::regex("\\[" + std::string(name) + "\\]\nSTATUSBAR = [^\n]*\n"),
                                value ? head + "STATUSBAR = " + value + "\n" : head);
    };
  };
  // The normal screen's field narrower than the picture's rest.
  auto narrowNormal = [](std::string text) {
    return std::regex_replace(text, std::regex("\nSTATUSBAR = 424,6,634,28\n"), "\nSTATUSBAR = 424,6,534,28\n",
                              std::regex_constants::format_first_only);
  };
  const struct Case {
    const char* what;
    int layout;
    std::function<std::string(std::string)> edit;
    RECT field;
    int drawnWidth;   // the width of the picture's field the ground is drawn from
    int rightMargin;  // from the display's right end to the bar's
  } cases[] = {
      {"normal", 0, nullptr, {424, 6, 634, 28}, 210, 6},
      {"small, its own", 1, section("MAINFRAME_800x600", "430,8,600,26"), {430, 8, 600, 26}, 170, 40},
      {"large", 2, nullptr, {424, 6, 1274, 28}, 210, 6},
      {"large, a narrower normal field", 2, narrowNormal, {424, 6, 1274, 28}, 110, 6},
      {"large, missing", 2, section("MAINFRAME_1280x1024", nullptr), {0, 0, 0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SampleBase->sb_LayoutSize = c.layout;
    if (c.edit) UseSkinSurface(c.edit);
    CMainFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    CToolDialogBar* bar = frame->GetBottomToolbar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(RectText(c.field), RectText(bar->GetSkinStatusRect()));
    RECT client{};
    ::GetClientRect(bar->m_hWnd, &client);
    const RECT r = bar->GetDisplayRect();
    bar->SetText("", FALSE);
    const QImage image = JxReadWindowPixels(bar->m_hWnd, true);
    if (c.drawnWidth == 0) {
      EXPECT_TRUE(r.right <= r.left || r.bottom <= r.top);
    } else {
      EXPECT_EQ(c.field.top, r.top);
      EXPECT_EQ(c.field.bottom, r.bottom);
      EXPECT_EQ(client.right - c.rightMargin, r.right);
      const int y = (r.top + r.bottom) / 2;
      for (const double share : {0.15, 0.5, 0.85}) {
        const int x = r.left + static_cast<int>(share * (r.right - r.left));
        SCOPED_TRACE(x);
        EXPECT_TRUE(Near(PixelAt(image, x, y), FieldColourAt(*bar, r, c.drawnWidth, x, y), 2))
            << std::hex << PixelAt(image, x, y);
      }
    }
    CloseFrame();
    if (c.edit) {
      SetLegacySkinServices(savedSkin_);
      SetConfigFolders(savedFolders_);
      skinSwapped_ = false;
    }
  }
  SampleBase->sb_LayoutSize = before;
}

// However wide the bar stretches the status field, the field's one-pixel
// frame stays one column at either end of the display, and the columns
// beside it are the inside's own ends, not a ramp into the frame.
TEST_F(MainFrameTest, TheStatusFieldsFrameStaysOneColumnAtEitherEnd) {
  const int32_t before = SampleBase->sb_LayoutSize;
  for (const int layout : {0, 2}) {
    SCOPED_TRACE(layout);
    SampleBase->sb_LayoutSize = layout;
    CMainFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    CToolDialogBar* bar = frame->GetBottomToolbar();
    ASSERT_NE(bar, nullptr);
    const CDIB* picture = bar->GetSkinPicture();
    ASSERT_NE(picture, nullptr);
    // The picture's field: the normal screen's, which the large one is drawn from.
    const RECT field{424, 6, 634, 28};
    const RECT r = bar->GetDisplayRect();
    ASSERT_GT(r.right - r.left, 2 * (field.right - field.left)) << "the field is stretched";
    bar->SetText("", FALSE);
    const QImage image = JxReadWindowPixels(bar->m_hWnd, true);
    auto source = [&](int x, int y) {
      const BYTE* p = picture->GetPixelAddress(x, y);
      return p ? RGB(p[2], p[1], p[0]) : CLR_INVALID;
    };
    const int y = (r.top + r.bottom) / 2, sy = field.top + (y - r.top);
    const struct Column {
      int shown, inPicture, tolerance;
    } columns[] = {{r.left, field.left, 0},
                   {r.left + 1, field.left + 1, 4},
                   {r.right - 2, field.right - 2, 4},
                   {r.right - 1, field.right - 1, 0}};
    for (const Column& c : columns) {
      SCOPED_TRACE(c.shown - r.left);
      EXPECT_TRUE(Near(PixelAt(image, c.shown, y), source(c.inPicture, sy), c.tolerance))
          << std::hex << PixelAt(image, c.shown, y) << " against " << source(c.inPicture, sy);
    }
    CloseFrame();
  }
  SampleBase->sb_LayoutSize = before;
}

}  // namespace
