// The styled tooltip driven headless as its owners drive it: tools and relayed
// mouse moves with the show timer on the manual clock, hover mode, texts shown
// at a point with their placement and shapes, links clicked with the mouse and
// reported to the owner, and the layout read back from the window's size, its
// links' rectangles and its pixels.
#include "gui/controls/tooltip/CJX_ToolTip.h"

#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace tooltip_test {

using gui_test::PixelAt;

constexpr COLORREF kBack = RGB(30, 40, 50);
constexpr COLORREF kFrame = RGB(200, 100, 0);
constexpr COLORREF kHeaderBack = RGB(90, 10, 10);

// The style file of these tests.
const char* const kStyles = R"(
[PLAIN]
TT_BORDERCOLOR = 200,100,0
TT_BORDERSIZE = 1
TT_BR_BGCOLOR = 30,40,50
TT_BR_FGCOLOR = 250,250,250
TT_BR_SPACING = 4,2,4,2

[ROUNDED]
TT_DWSTYLE = 1
TT_ROUNDED = 10,8

[CALLOUT]
TT_DWSTYLE = 2

[HEADER]
TT_HR_NUMOFLINES = 1
TT_HR_SPACING = 3,5,7,6
TT_HR_BORDERSIZE = 2
TT_HR_BGCOLOR = 90,10,10
TT_BR_BORDERSIZE = 1
TT_BR_SPACING = 4,3,4,2
TT_SPACING = 2,1,2,1

[SECTIONS]
TT_HR_NUMOFLINES = 1
TT_FR_NUMOFLINES = 1
TT_FR_ALIGNMENT = 2
TT_HR_BGCOLOR = 90,10,10
TT_FR_BGCOLOR = 10,20,90

[RIGHT]
TT_BR_ALIGNMENT = 2
[CENTRE]
TT_BR_ALIGNMENT = 6
[ODD]
TT_BR_ALIGNMENT = 5

[NARROW]
TT_FORCEDWIDTH = 20
[WRAP]
TT_FORCEDWIDTH = 90

[COLOURS]
TT_BORDERCOLOR = 1,2,3
TT_HR_BGCOLOR = 300,0,0
TT_BR_BGCOLOR = 7,8,9,1
TT_FR_BGCOLOR = 10,20,30
TT_FR_FGCOLOR = abc

[L5]
LNK_ACTIONFLAG = 5
LNK_ACTION = 42
[L2]
LNK_PLAIN = 255,0,0
LNK_ACTIONFLAG = 2
LNK_ACTION = open:effects
[NOFLAG]
LNK_ACTION = x
[NOACTION]
LNK_ACTIONFLAG = 1
[CAPTIONED]
LNK_TEXT = From the file
LNK_ACTIONFLAG = 0
[BUTTON]
LNK_PLACEMENT = 0,0,40,18
LNK_ACTIONFLAG = 1
LNK_ACTION = help
[SHIFTED]
LNK_PLACEMENT = 0,0,16,16
SectionOffset = 48,0
LNK_ACTIONFLAG = 0
[BOLD]
LNK_ACTIONFLAG = 0
LNK_FONT = FONT_BOLD
[FONT_BOLD]
WEIGHT = 700
HEIGHT = -30000
[ICON]
TT_STATIC_RECT = 64,0,80,16
TT_STATIC_RGN = 2
TT_STATIC_ALIGNMENT = 0
TT_STATIC_START = -5,3
)";

// An owner that keeps the messages posted to it.
class Owner : public CWnd {
 public:
  std::vector<MSG> posted;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == CJX_ToolTip::kLinkMessage) posted.push_back(MSG{m_hWnd, message, wParam, lParam, 0, {0, 0}});
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class ToolTipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}, RECT{1920, 0, 3840, 1080}});
    JxUseManualClock(true);
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr,
                               nullptr));
    styleFile = (jxtest::ScratchDir("tooltip") / "styles.ini").string();
    jxtest::WriteFileText(styleFile, kStyles);
    tip = std::make_unique<CJX_ToolTip>();
    ASSERT_TRUE(tip->Create(&owner, CS_VREDRAW | CS_HREDRAW | CS_BYTEALIGNCLIENT, "TT_DEFAULT_STYLE"));
    CJX_ToolTip::SetStyleFilePath(styleFile);
  }
  void TearDown() override {
    tip.reset();
    owner.DestroyWindow();
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
    JxUseManualClock(false);
  }

  SIZE Extent(const std::string& text, int font = 0) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, tip->GetFonts()[static_cast<size_t>(font)].hFont);
    SIZE size{0, 0};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    return size;
  }
  RECT TipRect() {
    RECT r{};
    ::GetWindowRect(tip->m_hWnd, &r);
    return r;
  }
  std::string TipText() {
    char text[1024] = {};
    ::GetWindowText(tip->m_hWnd, text, sizeof text);
    return text;
  }
  bool Visible() { return ::IsWindowVisible(tip->m_hWnd) != 0; }
  QImage Pixels() { return JxReadWindowPixels(tip->m_hWnd); }
  POINT Screen(POINT client) {
    ::ClientToScreen(owner.m_hWnd, &client);
    return client;
  }
  void Advance(uint32_t ms) {
    JxAdvanceClock(ms);
    JxPumpMessages();
  }
  // Shows a styled text at (100, 100) and paints it.
  void ShowStyled(const std::string& style, const std::string& text, DWORD flags = 0) {
    const POINT at{100, 100};
    const std::string markup = "</TT_STYLE INI=\"PLAIN\"></TT_STYLE INI=\"" + style + "\">" + text;
    ASSERT_TRUE(tip->ShowText(markup.c_str(), &at, flags));
    Pixels();
  }

  Owner owner;
  std::unique_ptr<CJX_ToolTip> tip;
  std::string styleFile;
};

TEST_F(ToolTipTest, CreationMakesToolZeroWithTheShippedDefaultStyle) {
  EXPECT_EQ(tip->GetToolCount(), 1);
  ASSERT_NE(tip->FindTool(0), nullptr);
  EXPECT_EQ(tip->GetDelay(), 600u);
  EXPECT_EQ(tip->GetFonts().size(), 1u);
  EXPECT_STREQ(tip->GetFonts()[0].szName, "");
  LOGFONT lf{};
  GetObject(CJX_ToolTip::SharedFont(), sizeof lf, &lf);
  HDC screen = ::GetDC(nullptr);
  EXPECT_EQ(lf.lfHeight, 4 - MulDiv(11, GetDeviceCaps(screen, LOGPIXELSY), 72));
  ::ReleaseDC(nullptr, screen);
  const JXToolTipStyle& s = tip->GetStyleTemplate().style;
  EXPECT_EQ(s.crBorder, RGB(104, 112, 128));
  EXPECT_EQ(s.nForcedWidth, 320);
  EXPECT_EQ(s.body.rcSpacing.left, 6);
  const DWORD ex = static_cast<DWORD>(::GetWindowLongPtr(tip->m_hWnd, GWL_EXSTYLE));
  EXPECT_EQ(ex & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST), static_cast<DWORD>(WS_EX_TOOLWINDOW | WS_EX_TOPMOST));
  EXPECT_EQ(::GetWindow(tip->m_hWnd, GW_OWNER), owner.m_hWnd);
  EXPECT_FALSE(Visible());
}

TEST_F(ToolTipTest, ToolsTakeTheLowestFreeIdAndUnknownIdsFail) {
  const RECT r{0, 0, 10, 10};
  EXPECT_EQ(tip->AddTool("a", &r), 2);
  EXPECT_EQ(tip->AddTool("b", nullptr), 3);
  EXPECT_EQ(tip->SetToolText("c", 9, nullptr), 0);
  EXPECT_FALSE(tip->Show(9, nullptr, 0));
  EXPECT_EQ(tip->SetToolText("</TT_STYLE INI=\"PLAIN\">c", 2, &r), 1);
  EXPECT_EQ(tip->GetCurrentTool(), 2);
  EXPECT_EQ(tip->FindTool(2)->text, "c");
  EXPECT_EQ(tip->FindTool(2)->style.crBorder, kFrame);
  // Setting it again starts from the creation style.
  EXPECT_EQ(tip->SetToolText("d", 2, nullptr), 1);
  EXPECT_NE(tip->FindTool(2)->style.crBorder, kFrame);
  EXPECT_FALSE(tip->FindTool(2)->HasRect());
}

TEST_F(ToolTipTest, ATextShowsBesideThePointSizedToItsText) {
  ShowStyled("PLAIN", "Hello");
  const SIZE ext = Extent("Hello");
  const RECT r = TipRect();
  EXPECT_TRUE(Visible());
  EXPECT_EQ(r.left, 102);
  EXPECT_EQ(r.top, 118);
  // Body spacing 4 + 4 and the outer border once across; spacing 2 + 2 and
  // the outer border above and below down.
  EXPECT_EQ(r.right - r.left, ext.cx + 8 + 1);
  EXPECT_EQ(r.bottom - r.top, ext.cy + 4 + 2);
  EXPECT_EQ(tip->GetFlags() & CJX_ToolTip::kShown, CJX_ToolTip::kShown);
  const QImage image = Pixels();
  EXPECT_EQ(PixelAt(image, 0, 0), kFrame);
  EXPECT_EQ(PixelAt(image, 2, 1), kBack);
  // Some text pixel is drawn in the body text colour.
  bool text = false;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) text = text || PixelAt(image, x, y) == RGB(250, 250, 250);
  EXPECT_TRUE(text);
}

TEST_F(ToolTipTest, PlacementKeepsTheTipOnTheScreen) {
  struct Case {
    POINT at;
    DWORD flags;
    int left, top;  // -1: against the bounds' edge
  };
  tip->ShowText("</TT_STYLE INI=\"PLAIN\">Placed", nullptr, 0);
  const RECT first = TipRect();
  const int w = first.right - first.left, h = first.bottom - first.top;
  const Case cases[] = {
      {{100, 100}, 0, 102, 118},
      {{100, 100}, CJX_ToolTip::kPlaceAbove, 102, 100 - h - 5},
      {{1910, 100}, 0, 1920 - w, 118},           // pushed left to end at the edge
      {{100, 1075}, 0, 102, 1080 - h},           // pushed up to end at the bottom
      {{1950, 100}, 0, 1952, 118},               // right of the primary: the whole desktop
      {{3835, 100}, 0, 3840 - w, 118},
      {{-50, -40}, 0, -48, -22},                 // no push at the left or top
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(tip->ShowText("</TT_STYLE INI=\"PLAIN\">Placed", &c.at, c.flags));
    const RECT r = TipRect();
    EXPECT_EQ(r.left, c.left) << c.at.x << "," << c.at.y;
    EXPECT_EQ(r.top, c.top) << c.at.x << "," << c.at.y;
    EXPECT_EQ(r.right - r.left, w);
  }
}

TEST_F(ToolTipTest, ShapesGrowTheWindowAndMoveTheContent) {
  ShowStyled("PLAIN", "Shape");
  const RECT plain = TipRect();
  const int w = plain.right - plain.left, h = plain.bottom - plain.top;

  ShowStyled("ROUNDED", "Shape");
  RECT r = TipRect();
  EXPECT_EQ(r.right - r.left, w + 10);
  EXPECT_EQ(r.bottom - r.top, h + 8);
  EXPECT_EQ(tip->GetContentOffset().x, 5);
  EXPECT_EQ(tip->GetContentOffset().y, 4);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(tip->m_hWnd, region), ERROR);
  EXPECT_FALSE(PtInRegion(region, 0, 0));  // a rounded corner
  EXPECT_TRUE(PtInRegion(region, (w + 10) / 2, (h + 8) / 2));

  // A callout below the point: the pointer at the top, its tip at (0, 0).
  ShowStyled("CALLOUT", "Shape");
  r = TipRect();
  EXPECT_EQ(r.bottom - r.top, h + 14);
  EXPECT_EQ(r.top, 118);
  EXPECT_EQ(tip->GetContentOffset().y, 14);
  ASSERT_NE(GetWindowRgn(tip->m_hWnd, region), ERROR);
  EXPECT_TRUE(PtInRegion(region, 4, 4));
  EXPECT_FALSE(PtInRegion(region, w - 1, 4));

  // Near the bottom it flips above the point with the pointer at its bottom.
  const POINT low{100, 1070};
  ASSERT_TRUE(tip->ShowText("</TT_STYLE INI=\"PLAIN\"></TT_STYLE INI=\"CALLOUT\">Shape", &low, 0));
  r = TipRect();
  EXPECT_EQ(r.top, 1070 + 18 - (h + 14) - 18);
  EXPECT_EQ(tip->GetContentOffset().y, 0);
  ASSERT_NE(GetWindowRgn(tip->m_hWnd, region), ERROR);
  EXPECT_TRUE(PtInRegion(region, 4, h + 10));
  EXPECT_FALSE(PtInRegion(region, w - 1, h + 10));
  DeleteObject(region);
}

TEST_F(ToolTipTest, ACalloutAtTheRightEdgeKeepsItsPointerUnderThePoint) {
  ShowStyled("CALLOUT", "Shape");
  const RECT plain = TipRect();
  const int w = plain.right - plain.left;
  const POINT at{1918, 100};
  ASSERT_TRUE(tip->ShowText("</TT_STYLE INI=\"PLAIN\"></TT_STYLE INI=\"CALLOUT\">Shape", &at, 0));
  const RECT r = TipRect();
  EXPECT_EQ(r.right, 1920);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(tip->m_hWnd, region), ERROR);
  // The pointer's tip stays at x = 1920 (the point + 2) in screen terms.
  const int tipX = 1920 - r.left;
  EXPECT_EQ(tipX, w);
  EXPECT_FALSE(PtInRegion(region, 5, 4));
  EXPECT_TRUE(PtInRegion(region, w - 4, 4));  // mirrored to the right
  DeleteObject(region);
}

TEST_F(ToolTipTest, RelayedMovesShowTheToolAfterTheDelayAndHideItOutside) {
  const RECT area{10, 10, 110, 60};
  ASSERT_EQ(tip->AddTool("</TT_STYLE INI=\"PLAIN\">Tool one", &area), 2);
  ::SetCursorPos(Screen(POINT{20, 20}).x, Screen(POINT{20, 20}).y);
  tip->RelayEvent(20, 20, 0);
  EXPECT_EQ(tip->GetFlags() & CJX_ToolTip::kShowPending, CJX_ToolTip::kShowPending);
  EXPECT_EQ(tip->GetCurrentTool(), 1);
  Advance(599);
  EXPECT_FALSE(Visible());
  Advance(1);
  EXPECT_TRUE(Visible());
  EXPECT_EQ(TipText(), "Tool one");
  EXPECT_EQ(TipRect().left, Screen(POINT{20, 20}).x + 2);

  // Moving within the tool keeps it; moving out hides it.
  ::SetCursorPos(Screen(POINT{30, 30}).x, Screen(POINT{30, 30}).y);
  tip->RelayEvent(30, 30, 0);
  EXPECT_TRUE(Visible());
  ::SetCursorPos(Screen(POINT{200, 200}).x, Screen(POINT{200, 200}).y);
  tip->RelayEvent(200, 200, 0);
  EXPECT_FALSE(Visible());
  EXPECT_EQ(tip->GetFlags() & CJX_ToolTip::kShowPending, 0u);
  Advance(2000);
  EXPECT_FALSE(Visible());

  // A move before the delay ends cancels the pending show.
  ::SetCursorPos(Screen(POINT{20, 20}).x, Screen(POINT{20, 20}).y);
  tip->RelayEvent(20, 20, 0);
  Advance(300);
  tip->RelayEvent(21, 20, 0);  // restarts the wait
  Advance(300);
  EXPECT_FALSE(Visible());
  Advance(300);
  EXPECT_TRUE(Visible());
  tip->Deactivate();
  EXPECT_FALSE(Visible());
}

TEST_F(ToolTipTest, HoverModeShowsTheToolUnderARestingCursorAndKeepsChecking) {
  const RECT area{10, 10, 110, 60};
  tip->AddTool("</TT_STYLE INI=\"PLAIN\">Hover", &area);
  ::SetCursorPos(Screen(POINT{50, 30}).x, Screen(POINT{50, 30}).y);
  tip->m_bHoverArmed = 1;
  EXPECT_EQ(tip->SetToolText("ignored", 1, nullptr), 1);  // armed: nothing changes
  EXPECT_EQ(tip->FindTool(1)->text, "Hover");
  tip->TrackHover();
  Advance(499);
  EXPECT_FALSE(Visible());
  Advance(1);
  EXPECT_TRUE(Visible());
  EXPECT_EQ(tip->GetCurrentTool(), 1);
  EXPECT_EQ(tip->GetFlags() & CJX_ToolTip::kShowPending, CJX_ToolTip::kShowPending);
  // The show timer now checks the shown tip: the cursor left the tool.
  ::SetCursorPos(Screen(POINT{300, 200}).x, Screen(POINT{300, 200}).y);
  Advance(600);
  EXPECT_FALSE(Visible());
  tip->KillHoverTimer();
  EXPECT_EQ(tip->m_bHoverArmed, 0);
}

TEST_F(ToolTipTest, ClickingALinkTellsTheOwner) {
  struct Case {
    const char* section;
    WPARAM flag;
    bool number;
    LPARAM value;
    const char* text;
  };
  const Case cases[] = {{"L5", 5, true, 42, nullptr}, {"L2", 2, false, 0, "open:effects"}};
  for (const Case& c : cases) {
    owner.posted.clear();
    const std::string text = std::string("Go <TL INI=\"") + c.section + "\">here</TL> now";
    ShowStyled("PLAIN", text);
    const JXToolTipLink& link = tip->FindTool(0)->links.at(0);
    POINT centre{(link.rc.left + link.rc.right) / 2, (link.rc.top + link.rc.bottom) / 2};
    ::ClientToScreen(tip->m_hWnd, &centre);
    JxInputMouseMove(centre);
    JxPumpMessages();
    EXPECT_EQ(tip->FindTool(0)->links[0].nState, JXTT_LINK_HOVER);
    JxInputMouseButton(centre, VK_LBUTTON, true);
    JxPumpMessages();
    EXPECT_EQ(tip->FindTool(0)->links[0].nState, JXTT_LINK_PRESSED);
    JxInputMouseButton(centre, VK_LBUTTON, false);
    JxPumpMessages();
    ASSERT_EQ(owner.posted.size(), 1u) << c.section;
    EXPECT_EQ(owner.posted[0].wParam, c.flag);
    if (c.number)
      EXPECT_EQ(owner.posted[0].lParam, c.value);
    else
      EXPECT_STREQ(reinterpret_cast<const char*>(owner.posted[0].lParam), c.text);
  }
}

TEST_F(ToolTipTest, LinkSectionsNeedTheirKeys) {
  struct Case {
    const char* markup;
    const char* plain;
    size_t links;
  };
  const Case cases[] = {
      {"a<TL INI=\"NOFLAG\">x</TL>", "a", 0},
      {"a<TL INI=\"NOACTION\">x</TL>", "a", 0},
      {"a<TL INI=\"MISSING\">x</TL>", "a", 0},
      {"a<GL INI=\"L5\">x</GL>", "a", 0},  // no placement
      {"a<TL INI=\"CAPTIONED\">x</TL>", "a\x02", 1},
      {"a<GL INI=\"BUTTON\">Help</GL>b", "a\x01" "b", 1},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(tip->SetToolText(c.markup, 0, nullptr), 1);
    EXPECT_EQ(tip->FindTool(0)->text, c.plain) << c.markup;
    EXPECT_EQ(tip->FindTool(0)->links.size(), c.links) << c.markup;
  }
  tip->SetToolText("<TL INI=\"CAPTIONED\">inner</TL><TL INI=\"L2\">inner</TL>", 0, nullptr);
  const auto& links = tip->FindTool(0)->links;
  EXPECT_EQ(links[0].caption, "From the file");
  EXPECT_EQ(links[1].caption, "inner");
  EXPECT_EQ(links[1].crNormal, RGB(255, 0, 0));
  EXPECT_EQ(links[1].crHover, RGB(100, 100, 100));
  EXPECT_EQ(links[1].crPressed, RGB(50, 50, 50));
  EXPECT_EQ(links[0].action, nullptr);
  tip->SetToolText("<GL INI=\"SHIFTED\"></GL>", 0, nullptr);
  EXPECT_EQ(tip->FindTool(0)->links.at(0).rc.left, 48);  // moved by the section offset
  EXPECT_EQ(tip->FindTool(0)->links.at(0).pNormal->GetWidth(), 16);
}

TEST_F(ToolTipTest, StyleColoursOnlyApplyWhenValid) {
  tip->SetToolText("</TT_STYLE INI=\"COLOURS\">x", 0, nullptr);
  const JXToolTipStyle& s = tip->FindTool(0)->style;
  EXPECT_EQ(s.crBorder, RGB(1, 2, 3));
  EXPECT_EQ(s.header.crBackground, RGB(1, 2, 3));  // invalid: the last valid colour
  EXPECT_EQ(s.body.crBackground, RGB(1, 2, 3));    // a fourth number that is not 0
  EXPECT_EQ(s.footer.crBackground, RGB(10, 20, 30));
  EXPECT_EQ(s.footer.crText, RGB(0, 0, 0));  // "abc" reads as 0, 0, 0

  RECT r{5, 5, 5, 5};
  EXPECT_EQ(tip->ReadRect("SHIFTED", "NOPE", &r, 0, TRUE), 0);
  const RECT unit{0, 0, 1, 1};
  EXPECT_TRUE(EqualRect(&r, &unit));
  EXPECT_EQ(tip->ReadRect("SHIFTED", "LNK_PLACEMENT", &r, 0, FALSE), 1);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(tip->ReadRect("SHIFTED", "LNK_PLACEMENT", &r, 0, TRUE), 1);
  EXPECT_EQ(r.left, 48);
  EXPECT_EQ(r.right, 64);
}

TEST_F(ToolTipTest, LinkFontsAreSharedByNameAndBounded) {
  tip->SetToolText("<TL INI=\"BOLD\">a</TL><TL INI=\"BOLD\">b</TL>", 0, nullptr);
  ASSERT_EQ(tip->GetFonts().size(), 2u);
  EXPECT_STREQ(tip->GetFonts()[1].szName, "FONT_BOLD");
  EXPECT_EQ(tip->FindTool(0)->links[0].nFont, 1);
  EXPECT_EQ(tip->FindTool(0)->links[1].nFont, 1);
  LOGFONT lf{};
  GetObject(tip->GetFonts()[1].hFont, sizeof lf, &lf);
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_EQ(lf.lfHeight, -256);  // a huge height from the file is bounded
}

TEST_F(ToolTipTest, AHeaderLineSeparatesFromTheBody) {
  ShowStyled("HEADER", "<TL INI=\"CAPTIONED\">x</TL>\n<TL INI=\"CAPTIONED\">y</TL>");
  const JXToolTipTool& tool = *tip->FindTool(0);
  const int text = Extent("x").cy;
  ASSERT_EQ(tool.links.size(), 2u);
  // Header line: spacing top 5 + header border 2 + outer spacing 1 + border 1.
  EXPECT_EQ(tool.links[0].rc.top, 5 + 2 + 1 + 1);
  EXPECT_EQ(tool.links[0].rc.left, 1 + 2 + 2 + 3);
  // Body line: one pixel plus header bottom 6 and border 2, body top 3 and border 1.
  EXPECT_EQ(tool.links[1].rc.top, 9 + text + 1 + 6 + 2 + 3 + 1);
  EXPECT_EQ(tool.links[1].rc.left, 1 + 2 + 1 + 4);
  EXPECT_EQ(tip->GetFlags() & CJX_ToolTip::kMultiLine, CJX_ToolTip::kMultiLine);
  // Height: the lines, the header's box, the body's spacing and border, the
  // outer spacing and border above and below.
  const RECT r = TipRect();
  EXPECT_EQ(r.bottom - r.top, 2 * text + (5 + 6 + 4) + (3 + 2 + 2) + (1 + 1 + 2));
  const QImage image = Pixels();
  EXPECT_EQ(PixelAt(image, 0, 0), kFrame);
  EXPECT_EQ(PixelAt(image, r.right - r.left - 6, 4), kHeaderBack);
}

TEST_F(ToolTipTest, AlignmentPlacesEachLine) {
  const std::string wide = "A much wider line of text";
  for (const char* style : {"PLAIN", "RIGHT", "CENTRE", "ODD"}) {
    ShowStyled(style, wide + "\n<TL INI=\"L2\">w</TL>");
    const RECT r = TipRect();
    const int W = r.right - r.left;
    const int L = Extent("w").cx;
    int expected = 0;
    if (std::string(style) == "PLAIN") expected = 1 + 4;
    if (std::string(style) == "RIGHT") expected = W - 4 - 1 - L;
    if (std::string(style) == "CENTRE") expected = 4 + 1 + (W - 2 - 4 - L - 4) / 2;
    EXPECT_EQ(tip->FindTool(0)->links.at(0).rc.left, expected) << style;
  }
}

TEST_F(ToolTipTest, WrappingBreaksAtSpacesButNeverInsideAWord) {
  ShowStyled("NARROW", "Supercalifragilistic word");
  EXPECT_EQ(TipText(), "Supercalifragilistic\nword");
  RECT r = TipRect();
  EXPECT_EQ(r.right - r.left, Extent("Supercalifragilistic").cx + 8 + 1);

  ShowStyled("WRAP", "one two three four five six seven eight");
  const std::string wrapped = TipText();
  EXPECT_NE(wrapped.find('\n'), std::string::npos);
  size_t start = 0;
  for (;;) {
    const size_t end = wrapped.find('\n', start);
    const std::string line = wrapped.substr(start, end == std::string::npos ? std::string::npos : end - start);
    EXPECT_NE(line.front(), ' ');
    // A line with a space fits the available width (forced width less the
    // borders and spacing); a single word may not.
    if (line.find(' ') != std::string::npos) {
      EXPECT_LE(Extent(line).cx, 90 - 2 - 8 + 2) << line;
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

TEST_F(ToolTipTest, GrowOnlyKeepsTheSizeOnce) {
  ShowStyled("PLAIN", "A rather long text");
  const RECT big = TipRect();
  ShowStyled("PLAIN", "x", CJX_ToolTip::kGrowOnly);
  RECT r = TipRect();
  EXPECT_EQ(r.right - r.left, big.right - big.left);
  EXPECT_EQ(tip->GetFlags() & CJX_ToolTip::kGrowOnly, 0u);
  ShowStyled("PLAIN", "x");
  r = TipRect();
  EXPECT_LT(r.right - r.left, big.right - big.left);
}

TEST_F(ToolTipTest, AGraphicLinkTallerThanTheTextSetsTheLineHeight) {
  ShowStyled("PLAIN", "Help <GL INI=\"BUTTON\"></GL>");
  const JXToolTipTool& tool = *tip->FindTool(0);
  ASSERT_EQ(tool.lines.size(), 1u);
  EXPECT_EQ(tool.lines[0].nHeight, 18);
  const RECT r = TipRect();
  EXPECT_EQ(r.bottom - r.top, 18 + 4 + 2);
  EXPECT_EQ(r.right - r.left, Extent("Help ").cx + 40 + 8 + 1);
  // The text is centred in the line: its link-free run starts lower.
  const int text = Extent("Help").cy;
  EXPECT_EQ(tool.links[0].rc.top, 1 + 2 + (18 - text) / 2);
}

// A tip's last line stands inside the tip with the outer border under it:
// the footer's button (18 rows, taller than the text) and a body line's
// descenders ran past the window's bottom, which cut them and the border.
TEST_F(ToolTipTest, TheLastLineStandsInsideTheTipAboveItsBottomBorder) {
  struct Case {
    const char* style;
    const char* text;
    bool button;
  };
  const Case cases[] = {
      {"SECTIONS", "Change view from storyboard\nto timeline mode.\n<GL INI=\"BUTTON\">Help</GL>", true},
      {"PLAIN", "Typography", false},
      {"HEADER", "Heading\nTypography", false},
  };
  for (const Case& c : cases) {
    ShowStyled(c.style, c.text);
    const RECT r = TipRect();
    const int w = r.right - r.left, h = r.bottom - r.top;
    const QImage image = Pixels();
    ASSERT_EQ(image.height(), h) << c.style;
    // The outer border (one pixel) runs along the whole bottom row.
    for (int x = 0; x < w; ++x) ASSERT_EQ(PixelAt(image, x, h - 1), kFrame) << c.style << " at x " << x;
    if (c.button) {
      // The button's columns: its whole picture above the footer's last row.
      const JXToolTipLink& link = tip->FindTool(0)->links.at(0);
      for (int x = link.rc.left; x < link.rc.right; ++x)
        EXPECT_EQ(PixelAt(image, x, h - 2), RGB(10, 20, 90)) << c.style << ": the button reaches the bottom at x " << x;
      continue;
    }
    // The last line's letters show whole: as many inked rows as the same
    // text drawn with room around it, and none on the border.
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO bi{};
    bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 300, -60, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP canvas = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ oldBitmap = SelectObject(dc, canvas);
    HGDIOBJ oldFont = SelectObject(dc, tip->GetFonts()[0].hFont);
    RECT all{0, 0, 300, 60};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    TextOut(dc, 10, 20, "Typography", 10);
    int freeTop = -1, freeBottom = -1;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 300; ++x)
        if (GetGValue(GetPixel(dc, x, y)) > 127) {
          if (freeTop < 0) freeTop = y;
          freeBottom = y;
        }
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(canvas);
    DeleteDC(dc);
    ASSERT_GE(freeTop, 0);
    // Ink: the letters' pixels at least half covered (the light text over
    // the dark grounds; the frame's green stays below it).
    auto inked = [&](int y) {
      for (int x = 1; x < w - 1; ++x)
        if (GetGValue(PixelAt(image, x, y)) > 145) return true;
      return false;
    };
    int bottom = h - 1;
    while (bottom >= 0 && !inked(bottom)) --bottom;
    ASSERT_GE(bottom, 0) << c.style;
    int top = bottom;
    while (top > 0 && inked(top - 1)) --top;
    EXPECT_EQ(bottom - top, freeBottom - freeTop) << c.style << ": the last line's letters are cut";
    EXPECT_LT(bottom, h - 2) << c.style << ": the letters reach the border";
  }
}

TEST_F(ToolTipTest, StaticsSitByTheirAlignmentWithNegativeStartsAsZero) {
  ShowStyled("PLAIN", "</TT_STATIC INI=\"ICON\">Static picture here");
  const JXToolTipStatic& st = tip->FindTool(0)->statics.at(0);
  EXPECT_EQ(st.nStartX, 0);  // -5 became 0 when drawn
  EXPECT_EQ(st.nStartY, 3);
  // The information mark (an accent disc) at (0, 3) of the body.
  const QImage image = Pixels();
  EXPECT_EQ(PixelAt(image, 3, 3 + 8), RGB(232, 150, 40));
}

TEST_F(ToolTipTest, TheLastTooltipFreesTheSharedLinkPictures) {
  tip->SetToolText("<GL INI=\"BUTTON\"></GL>", 0, nullptr);
  ASSERT_NE(CJX_ToolTip::SharedLinkBitmap(0), nullptr);
  auto second = std::make_unique<CJX_ToolTip>();
  ASSERT_TRUE(second->Create(&owner, 0, nullptr));
  CJX_ToolTip::SetStyleFilePath(styleFile);
  second.reset();
  EXPECT_NE(CJX_ToolTip::SharedLinkBitmap(0), nullptr);
  tip.reset();
  EXPECT_EQ(CJX_ToolTip::SharedLinkBitmap(0), nullptr);
}

TEST_F(ToolTipTest, TheCursorOverALinkCountsItsEdgesAndHoverEndsForItsRectangle) {
  ShowStyled("PLAIN", "Go <TL INI=\"L5\">here</TL>");
  const JXToolTipLink& link = tip->FindTool(0)->links.at(0);
  POINT corner{link.rc.right, link.rc.bottom};
  ::ClientToScreen(tip->m_hWnd, &corner);
  ::SetCursorPos(corner.x, corner.y);
  EXPECT_TRUE(tip->IsCursorOverLink());
  ::SetCursorPos(corner.x + 1, corner.y);
  EXPECT_FALSE(tip->IsCursorOverLink());

  const RECT area{10, 10, 110, 60}, other{0, 0, 5, 5};
  tip->AddTool("x", &area);
  tip->m_bHoverArmed = 1;
  tip->CancelHoverForRect(&other);
  EXPECT_EQ(tip->m_bHoverArmed, 1);
  tip->CancelHoverForRect(&area);
  EXPECT_EQ(tip->m_bHoverArmed, 0);
}

TEST_F(ToolTipTest, SectionLineCounts) {
  tip->SetSectionLineCount(JXTT_ALL_SECTIONS, 2, 0);
  const JXToolTipStyle& s = tip->FindTool(0)->style;
  EXPECT_EQ(s.header.nLines, 2);
  EXPECT_EQ(s.body.nLines, 2);
  EXPECT_EQ(s.footer.nLines, 2);
  tip->SetSectionLineCount(JXTT_FOOTER, 1, 0);
  EXPECT_EQ(s.footer.nLines, 1);
  EXPECT_EQ(s.header.nLines, 2);
}

}  // namespace tooltip_test
