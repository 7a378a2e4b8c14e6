// The colour frame driven headless: drawn into a memory DC of a known fill
// or through its window, checked by pixels; clicks sent as window messages.
#include "gui/controls/frame/CJX_ColorFrame.h"

#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"

#include <QImage>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gui/dialogs/templates/CJXColorFrameTemplate.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

namespace cjx_color_frame_test {

// No test makes the frame draw in this colour, so a pixel that still has it was left untouched.
constexpr COLORREF kFill = RGB(0, 0, 160);

using gui_test::SolidDib;

class CaptionListener : public CJX_ColorFrameListener {
 public:
  int clicks = 0;
  void OnCaptionClicked(CJX_Sender*) override { ++clicks; }
};

// A memory DC of 120 x 80 filled with kFill.
class Canvas {
 public:
  explicit Canvas(HWND compatible) {
    HDC screen = ::GetDC(compatible);
    dc.Attach(::CreateCompatibleDC(screen));
    bitmap = ::CreateCompatibleBitmap(screen, 120, 80);
    ::ReleaseDC(compatible, screen);
    old = ::SelectObject(dc.GetSafeHdc(), bitmap);
    dc.FillSolidRect(0, 0, 120, 80, kFill);
  }
  // The old bitmap goes back first because GDI does not delete one that is selected. Detach hands
  // the DC over, so that CDC's own destructor does not delete it a second time.
  ~Canvas() {
    ::SelectObject(dc.GetSafeHdc(), old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc.Detach());
  }
  COLORREF At(int x, int y) { return dc.GetPixel(x, y); }
  CDC dc;

 private:
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
};

class ColorFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300,
                                nullptr, nullptr));
  }
  void TearDown() override {
    // The frames are children of parent, so their objects go first, while the parent window still
    // exists.
    frames.clear();
    parent.DestroyWindow();
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
  }

  // Creates a child frame through its template and keeps it until TearDown. The fixture holds it
  // by unique_ptr, so the returned reference stays valid when a later call makes the vector grow.
  // rect is in the parent's client coordinates.
  CJX_ColorFrame& Make(DWORD flags, RECT rect, const char* caption = "", DWORD style = WS_CHILD | WS_VISIBLE) {
    CJXColorFrameTemplate t;
    t.dwOptions = JXCOLF_OPT_CREATE | 0x8 /* set flags */ | 0x800 /* set text */;
    t.dwStyle = style;
    t.rcWindow = rect;
    t.dwFlags = flags;
    std::strncpy(t.szCaption, caption, sizeof t.szCaption - 1);
    frames.push_back(std::make_unique<CJX_ColorFrame>());
    // The frame is already in the vector, so the IDs start at 601. EXPECT is used because ASSERT
    // needs a function that returns void.
    EXPECT_TRUE(frames.back()->ApplyControlTemplate(&parent, 600 + static_cast<UINT>(frames.size()), &t));
    return *frames.back();
  }

  CWnd parent;
  std::vector<std::unique_ptr<CJX_ColorFrame>> frames;
};

TEST_F(ColorFrameTest, NormalGroupBoxDrawsItsTopLinesBelowTheCaption) {
  CJX_ColorFrame& f = Make(JXCOLF_FLG_NORMAL | JXCOLF_FLG_NOCAPTION, RECT{10, 10, 110, 30});
  const QImage image = JxReadWindowPixels(f.GetSafeHwnd(), true);
  auto at = [&](int x, int y) {
    // QRgb and COLORREF hold red and blue in opposite byte order, so the colour is rebuilt from
    // its channels.
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
  };
  EXPECT_EQ(at(50, 6), RGB(1, 1, 1));        // dark line
  EXPECT_EQ(at(50, 7), RGB(255, 255, 255));  // light line
  EXPECT_EQ(at(0, 10), RGB(1, 1, 1));        // left edge, dark
  EXPECT_EQ(at(1, 10), RGB(255, 255, 255));  // left edge, light
  EXPECT_EQ(at(99, 10), RGB(255, 255, 255)); // right edge, light outside
  EXPECT_EQ(at(98, 10), RGB(1, 1, 1));
  EXPECT_EQ(at(50, 19), RGB(255, 255, 255)); // bottom, light outside
  EXPECT_EQ(at(50, 18), RGB(1, 1, 1));
}

TEST_F(ColorFrameTest, StylesDrawTheirLinesAndFills) {
  struct Probe {
    int x, y;
    COLORREF color;
  };
  struct Case {
    DWORD flags;
    std::vector<Probe> probes;
  };
  // The frame rectangle is (10, 10, 110, 70).
  const std::vector<Case> cases = {
      {JXCOLF_FLG_SIMPLE, {{10, 10, RGB(0, 0, 0)}, {109, 40, RGB(0, 0, 0)}, {60, 69, RGB(0, 0, 0)}, {60, 40, kFill}}},
      {JXCOLF_FLG_SOLID, {{10, 10, RGB(255, 255, 255)}, {60, 40, RGB(255, 255, 255)}, {9, 9, kFill}}},
      {JXCOLF_FLG_MODELESS,
       {{60, 14, RGB(192, 192, 192)}, {60, 15, RGB(255, 255, 255)}, {60, 16, RGB(192, 192, 192)},
        {110, 40, RGB(0, 0, 0)}, {109, 40, RGB(128, 128, 128)}, {60, 40, kFill}}},
      {JXCOLF_FLG_AS_LINE, {{60, 11, RGB(255, 255, 255)}, {60, 10, RGB(1, 1, 1)}, {60, 12, kFill}}},
  };
  for (const Case& c : cases) {
    // DrawFrame needs no window of its own: this frame is never created, and parent only supplies
    // a DC to make the canvas from.
    CJX_ColorFrame frame;
    frame.SetFrameFlags(c.flags | JXCOLF_FLG_NOCAPTION);
    Canvas canvas(parent.GetSafeHwnd());
    // Right and bottom are exclusive, so the rectangle's last column is 109 and its last row 69.
    // The modeless probe at x = 110 therefore lies one column outside it.
    frame.DrawFrame(&canvas.dc, RECT{10, 10, 110, 70}, 0, false);
    for (const Probe& p : c.probes)
      EXPECT_EQ(canvas.At(p.x, p.y), p.color) << "flags " << c.flags << " at " << p.x << "," << p.y;
  }
}

TEST_F(ColorFrameTest, RegionsAndFrameMarginsKeepPaintingOut) {
  CJX_ColorFrame& f = Make(JXCOLF_FLG_SOLID | JXCOLF_FLG_NOCAPTION, RECT{20, 20, 140, 100});
  f.SetColor(JXCOLF_COLOR_BACKGROUND, RGB(200, 0, 0), false);
  // A child button's rectangle in the parent's client coordinates.
  EXPECT_EQ(f.AddRegionRect(RECT{40, 40, 60, 50}, nullptr), 0);
  // These margins are added to the edges: 80 to 90 becomes 60 to 70 in the frame, then 58 to 72
  // with -2 on the left and +2 on the right.
  const RECT margins{-2, 0, 2, 0};
  EXPECT_EQ(f.AddRegionRect(RECT{80, 40, 90, 50}, &margins), 1);
  ASSERT_EQ(f.GetRegionCount(), 2);
  EXPECT_EQ(f.GetRegion(0)->rect.left, 20);
  EXPECT_EQ(f.GetRegion(0)->rect.top, 20);

  Canvas canvas(parent.GetSafeHwnd());
  f.DrawFrame(&canvas.dc, RECT{0, 0, 120, 80}, 0, false);
  EXPECT_EQ(canvas.At(25, 25), kFill);   // inside the first region
  EXPECT_EQ(canvas.At(19, 25), RGB(200, 0, 0));
  EXPECT_EQ(canvas.At(40, 25), RGB(200, 0, 0));
  EXPECT_EQ(canvas.At(58, 25), kFill);   // the second region, widened by its margins
  EXPECT_EQ(canvas.At(71, 25), kFill);
  EXPECT_EQ(canvas.At(73, 25), RGB(200, 0, 0));

  f.ClearRegions();
  Canvas margined(parent.GetSafeHwnd());
  // Here positive values count inward from each side: column 117 lies in the 5 pixel band that
  // begins at 115 and is painted, while the inside is left out.
  f.SetFrameMargins(RECT{5, 5, 5, 5});
  f.DrawFrame(&margined.dc, RECT{0, 0, 120, 80}, 0, false);
  EXPECT_EQ(margined.At(2, 40), RGB(200, 0, 0));
  EXPECT_EQ(margined.At(60, 40), kFill);
  EXPECT_EQ(margined.At(117, 40), RGB(200, 0, 0));
}

TEST_F(ColorFrameTest, CaptionBandClicksReachTheListeners) {
  struct Case {
    DWORD flags;
    int y;
    int clicks;
  };
  // A caption height of 16 covers rows 0 to 15, so 15 is the last row that counts. Without the
  // notify flag a click in the band reports nothing.
  const Case cases[] = {
      {JXCOLF_FLG_NOTIFY_CAPTIONCLICKED, 15, 1},
      {JXCOLF_FLG_NOTIFY_CAPTIONCLICKED, 16, 0},
      {0, 5, 0},
  };
  for (const Case& c : cases) {
    CJX_ColorFrame& f = Make(c.flags, RECT{10, 10, 110, 70});
    f.SetCaptionHeight(16);
    CaptionListener listener;
    f.AddListener(&listener);
    f.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, c.y));
    EXPECT_EQ(listener.clicks, c.clicks) << c.flags << " y " << c.y;
    // The frame lives until TearDown but the listener only until the end of this pass, so it has
    // to be removed here.
    f.RemoveListener(&listener);
  }
}

TEST_F(ColorFrameTest, FrameGraphicIsCutIntoNineParts) {
  auto picture = SolidDib(40, 40, RGB(0, 150, 0));
  CJX_ColorFrame& f = Make(JXCOLF_FLG_GRAPHIC | JXCOLF_FLG_NOCAPTION, RECT{10, 10, 110, 70});
  // The four numbers are the left, top, right and bottom insets; the top one also becomes the
  // caption height.
  f.SetFrameGraphic(picture.get(), nullptr, 4, 20, 4, 4);
  EXPECT_EQ(f.GetCaptionHeight(), 20);
  struct Expect {
    int part, width, height;
  };
  // Parts 0 to 3 are the corners, clockwise from the top left; 4 to 7 are the top, right, bottom
  // and left edges. An edge gets what the insets leave of the 40 by 40 picture: 40 - 4 - 4 = 32
  // across and 40 - 20 - 4 = 16 down.
  const Expect parts[] = {{0, 4, 20}, {1, 4, 20}, {2, 4, 4}, {3, 4, 4}, {4, 32, 20}, {5, 4, 16}, {6, 32, 4}, {7, 4, 16}};
  for (const Expect& e : parts) {
    EXPECT_EQ(f.GetPart(e.part)->GetWidth(), e.width) << e.part;
    EXPECT_EQ(f.GetPart(e.part)->GetHeight(), e.height) << e.part;
  }
  // With JXCOLF_FLG_GENERIC the edges are made at the window size.
  f.SetFrameFlags(JXCOLF_FLG_GRAPHIC | JXCOLF_FLG_GENERIC);
  // The parts are cut in this call, so the flag has to be set before it. The window is 100 by 60,
  // which gives 100 - 8 = 92 and 60 - 24 = 36.
  f.SetFrameGraphic(picture.get(), nullptr, 4, 20, 4, 4);
  EXPECT_EQ(f.GetPart(4)->GetWidth(), 92);
  EXPECT_EQ(f.GetPart(7)->GetHeight(), 36);
  // An inset of 0 leaves its corners and edge out rather than using the whole picture.
  f.SetFrameFlags(JXCOLF_FLG_GRAPHIC);
  f.SetFrameGraphic(picture.get(), nullptr, 0, 10, 4, 4);
  EXPECT_TRUE(f.GetPart(0)->IsEmpty());
  EXPECT_TRUE(f.GetPart(3)->IsEmpty());
  EXPECT_TRUE(f.GetPart(7)->IsEmpty());
  EXPECT_EQ(f.GetPart(1)->GetWidth(), 4);

  // Drawn: the frame band is green, the inside untouched.
  f.SetFrameGraphic(picture.get(), nullptr, 4, 20, 4, 4);
  Canvas canvas(parent.GetSafeHwnd());
  f.DrawFrame(&canvas.dc, RECT{10, 10, 110, 70}, 0, false);
  EXPECT_EQ(canvas.At(60, 12), RGB(0, 150, 0));
  EXPECT_EQ(canvas.At(11, 50), RGB(0, 150, 0));
  EXPECT_EQ(canvas.At(108, 50), RGB(0, 150, 0));
  EXPECT_EQ(canvas.At(60, 68), RGB(0, 150, 0));
  EXPECT_EQ(canvas.At(60, 50), kFill);
  EXPECT_EQ(canvas.At(60, 71), kFill);
}

TEST_F(ColorFrameTest, NegativeTextOffsetsCountFromTheOppositeEdge) {
  CJX_ColorFrame& f = Make(0, RECT{10, 10, 130, 40}, "WWWWWWWWWWWWWWWWWWWW");
  LOGFONT font{};
  font.lfHeight = 14;
  std::strcpy(font.lfFaceName, "Arial");
  f.SetFont(&font, RGB(0, 0, 0));
  // A left offset of -30 puts the start of the text at 120 - 30 = 90.
  f.SetTextOffsets(RECT{-30, 0, 0, 0});
  Canvas canvas(parent.GetSafeHwnd());
  f.DrawFrame(&canvas.dc, RECT{0, 0, 120, 30}, 0, false);
  // The scan goes column by column from the left and ends at the first changed pixel. If nothing
  // is drawn this stays at -1, and the check below fails as well.
  int leftmost = -1;
  for (int x = 0; x < 120 && leftmost < 0; ++x)
    for (int y = 0; y < 30; ++y)
      if (canvas.At(x, y) != kFill) {
        leftmost = x;
        break;
      }
  EXPECT_GE(leftmost, 90);
}

TEST_F(ColorFrameTest, EditEdgesFollowTheExtendedStyle) {
  struct Ring {
    int inset;
    COLORREF topLeft, bottomRight;
  };
  struct Case {
    DWORD exStyle;
    std::vector<Ring> rings;
    // Equals the number of rings, as each is one pixel wide. With both styles the three modal
    // rings lie outside the two client rings, so the first free row is at inset 5.
    int untouchedInset;
  };
  const COLORREF c5 = RGB(5, 5, 5), c6 = RGB(6, 6, 6), c7 = RGB(7, 7, 7), c8 = RGB(8, 8, 8), c9 = RGB(9, 9, 9);
  const std::vector<Case> cases = {
      {WS_EX_CLIENTEDGE, {{0, c8, c7}, {1, c9, c6}}, 2},
      {WS_EX_STATICEDGE, {{0, c8, c7}}, 1},
      {WS_EX_DLGMODALFRAME, {{0, c6, c9}, {1, c7, c8}, {2, c5, c5}}, 3},
      {WS_EX_DLGMODALFRAME | WS_EX_CLIENTEDGE, {{0, c6, c9}, {1, c7, c8}, {2, c5, c5}, {3, c8, c7}, {4, c9, c6}}, 5},
      {0, {}, 0},
  };
  for (const Case& c : cases) {
    CJX_ColorFrame frame;
    frame.SetFrameFlags(JXCOLF_FLG_EDIT | JXCOLF_FLG_NOCAPTION);
    // Each colour slot gets its own index as its grey value, so a pixel read back tells which slot
    // drew it.
    for (int i = 5; i <= 9; ++i) frame.SetColor(i, RGB(i, i, i), false);
    Canvas canvas(parent.GetSafeHwnd());
    frame.DrawFrame(&canvas.dc, RECT{10, 10, 60, 50}, c.exStyle, false);
    for (const Ring& r : c.rings) {
      EXPECT_EQ(canvas.At(30, 10 + r.inset), r.topLeft) << c.exStyle << " ring " << r.inset;
      EXPECT_EQ(canvas.At(10 + r.inset, 30), r.topLeft) << c.exStyle << " ring " << r.inset;
      EXPECT_EQ(canvas.At(30, 49 - r.inset), r.bottomRight) << c.exStyle << " ring " << r.inset;
      EXPECT_EQ(canvas.At(59 - r.inset, 30), r.bottomRight) << c.exStyle << " ring " << r.inset;
    }
    EXPECT_EQ(canvas.At(30, 10 + c.untouchedInset), kFill) << c.exStyle;
    // Growing puts the edges outside the rectangle.
    Canvas grown(parent.GetSafeHwnd());
    frame.DrawFrame(&grown.dc, RECT{10, 10, 60, 50}, c.exStyle, true);
    EXPECT_EQ(grown.At(30, 10), kFill) << c.exStyle;
  }
}

TEST_F(ColorFrameTest, CornerMarksAreLShapedStrips) {
  Canvas canvas(parent.GetSafeHwnd());
  // The marks are 2 thick, 8 long across and 6 long down. In the top left corner they span columns
  // 10 to 17 and rows 10 to 15, in the bottom right corner columns 52 to 59 and rows 44 to 49.
  CJX_ColorFrame::DrawCornerMarks(&canvas.dc, RECT{10, 10, 60, 50}, 2, 8, 6, RGB(250, 0, 0));
  const COLORREF red = RGB(250, 0, 0);
  EXPECT_EQ(canvas.At(17, 11), red);
  EXPECT_EQ(canvas.At(18, 11), kFill);
  EXPECT_EQ(canvas.At(11, 15), red);
  EXPECT_EQ(canvas.At(11, 16), kFill);
  EXPECT_EQ(canvas.At(52, 48), red);
  EXPECT_EQ(canvas.At(51, 48), kFill);
  EXPECT_EQ(canvas.At(58, 44), red);
  EXPECT_EQ(canvas.At(58, 43), kFill);
  EXPECT_EQ(canvas.At(30, 30), kFill);
}

TEST_F(ColorFrameTest, TemplateSettingsAndFailures) {
  CJX_ColorFrame lone;
  CJXColorFrameTemplate t;
  EXPECT_FALSE(lone.ApplyControlTemplate(nullptr, 650, &t));
  EXPECT_FALSE(lone.ApplyControlTemplate(&parent, 650, nullptr));
  // Subclassing needs an existing control, and parent has no child with ID 650. The failed calls
  // leave the object usable: it is created further down.
  t.dwOptions = JXCOLF_OPT_SUBCLASS;
  EXPECT_FALSE(lone.ApplyControlTemplate(&parent, 650, &t));

  auto picture = SolidDib(20, 10, RGB(0, 0, 90));
  t.dwOptions = JXCOLF_OPT_CREATE | 0x8 | JXCOLF_OPT_GRAPHIC | JXCOLF_OPT_BKGCOLOR | JXCOLF_OPT_FRAMECOLOR |
                JXCOLF_OPT_CAPTIONWIDTH | 0x800;
  t.dwStyle = WS_CHILD | WS_VISIBLE;
  t.rcWindow = RECT{5, 5, 85, 45};
  t.dwFlags = JXCOLF_FLG_SOLID | JXCOLF_FLG_RESIZE;
  t.pGraphicDib = picture.get();
  t.dwGraphicFlags = 0;
  t.crBackground = RGB(1, 2, 3);
  t.crFrame = RGB(4, 5, 6);
  t.nCaptionWidth = 14;
  std::strcpy(t.szCaption, "Group");
  ASSERT_TRUE(lone.ApplyControlTemplate(&parent, 651, &t));
  EXPECT_EQ(lone.GetFrameFlags(), JXCOLF_FLG_SOLID | JXCOLF_FLG_RESIZE);
  EXPECT_EQ(lone.GetColor(JXCOLF_COLOR_BACKGROUND), RGB(1, 2, 3));
  EXPECT_EQ(lone.GetColor(JXCOLF_COLOR_FRAME), RGB(4, 5, 6));
  EXPECT_EQ(lone.GetCaptionHeight(), 14);
  CString text;
  lone.GetWindowText(text);
  EXPECT_EQ(std::string(text), "Group");
  // After creation the part still has the picture's own width of 20, though the window is 80 wide;
  // the fitting comes with the size change below.
  EXPECT_EQ(lone.GetPart(JXCOLF_PART_BACKGROUND)->GetWidth(), 20);

  // The background picture follows the window size.
  lone.SetWindowPos(nullptr, 0, 0, 50, 30, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(lone.GetPart(JXCOLF_PART_BACKGROUND)->GetWidth(), 50);
  EXPECT_EQ(lone.GetPart(JXCOLF_PART_BACKGROUND)->GetHeight(), 30);
  const QImage image = JxReadWindowPixels(lone.GetSafeHwnd(), true);
  // (45, 25) lies outside the original 20 by 10 picture, so this colour shows that the enlarged
  // part is what gets painted.
  EXPECT_EQ(image.pixel(45, 25), qRgb(0, 0, 90));

  // Copies carry flags, colours, parts and caption height.
  CJX_ColorFrame copy;
  lone.CopySettingsTo(&copy);
  EXPECT_EQ(copy.GetFrameFlags(), lone.GetFrameFlags());
  EXPECT_EQ(copy.GetColor(JXCOLF_COLOR_BACKGROUND), RGB(1, 2, 3));
  EXPECT_EQ(copy.GetCaptionHeight(), 14);
  EXPECT_EQ(copy.GetPart(JXCOLF_PART_BACKGROUND)->GetWidth(), 50);
  // lone is a local and not in frames, so its window is closed here, before the object ends and
  // TearDown destroys the parent.
  lone.DestroyWindow();
}

}  // namespace cjx_color_frame_test
