// What the universal button draws in each state, read back as pixels.
#include "ButtonTestSupport.h"

#include <cstring>

namespace buttontest {
namespace unibuttondrawtest_impl {

using DrawTest = ButtonTest;

constexpr COLORREF kRed = RGB(200, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 200);
constexpr COLORREF kGreyOfRed = RGB(66, 66, 66);  // (200 + 0 + 0) / 3

TEST_F(DrawTest, StateImageFollowsTheState) {
  auto standard = SolidDib(100, 40, kRed);
  auto pressed = SolidDib(100, 40, kBlue);
  CJX_UniButton* b = MakeButton(JXB_STATUS, 0, RECT{10, 10, 110, 50}, 100, standard.get(), pressed.get());
  EXPECT_EQ(kRed, PixelAt(b, 50, 20));
  b->SetCheck(true, true);
  EXPECT_EQ(kBlue, PixelAt(b, 50, 20)) << "checked shows the pressed image";
  EnableWindow(b->m_hWnd, FALSE);
  EXPECT_EQ(kGreyOfRed, PixelAt(b, 50, 20)) << "disabled without a disabled image: the standard image in grey";
  // The first index serves the disabled button that is not checked, the second the one that is.
  // The button is still checked here, so the pressed slot is the one that shows after the redraw.
  ASSERT_TRUE(b->SetDisabledBitmapIndexes(JXB_DIB_DISABLED, JXB_DIB_PRESSED));
  b->Redraw(false);
  EXPECT_EQ(kBlue, PixelAt(b, 50, 20)) << "disabled and checked: the pressed image";
  b->SetCheck(false, true);
  EXPECT_EQ(kGreyOfRed, PixelAt(b, 50, 20));
  EXPECT_FALSE(b->SetDisabledBitmapIndexes(JXB_DIB_MARKER, -1)) << "slot 8 before its first use";
  EXPECT_FALSE(b->SetDisabledBitmapIndexes(9, -1));
}

TEST_F(DrawTest, PressedWithoutPressedImageShowsSunkenEdge) {
  auto standard = SolidDib(100, 40, kRed);
  CJX_UniButton* b = MakeButton(0, 0, RECT{10, 10, 110, 50}, 100, standard.get());
  // The press is held while the pixels are read. (0, 0) and (99, 39) are opposite corners of the
  // 100 x 40 client area, so the edge has to enclose all of it.
  Press(b, POINT{50, 20});
  EXPECT_EQ(kRed, PixelAt(b, 50, 20));
  EXPECT_NE(kRed, PixelAt(b, 0, 0)) << "the edge is drawn around the image";
  EXPECT_NE(kRed, PixelAt(b, 99, 39));
  Release(b, POINT{50, 20});
  EXPECT_EQ(kRed, PixelAt(b, 0, 0));
}

// An edge pixel is lit when x + y is odd. On the 4 x 3 button (1, 0) and (3, 2) have the sums 1
// and 5 and are lit, while (3, 1) has the sum 4 and stays dark. (2, 1) has an odd sum too but lies
// inside the edge, not on it.
TEST_F(DrawTest, DottedFocusFrameSetsOddPixelsOfTheEdge) {
  CJX_UniButton* b = MakeButton(0, 0, RECT{10, 10, 14, 13});
  b->SetFocusFrame(JXB_BST_DOTTED, 0, 0, 0, 0, 1, 6, 6, 0, RGB(255, 255, 255));
  b->ShowFocusFrame(true);
  std::vector<std::pair<int, int>> lit;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      if (PixelAt(b, x, y) == RGB(255, 255, 255)) lit.emplace_back(x, y);
  EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 0}, {3, 0}, {0, 1}, {1, 2}, {3, 2}}), lit);
}

// The corner lengths are whole-number sixths of the sides: 100 / 6 = 16 gives columns 0 to 15 on
// the left and 84 to 99 on the right, 40 / 6 = 6 gives rows 0 to 5 at the top.
TEST_F(DrawTest, DefaultFocusFrameIsSolidCornersOfOneSixth) {
  CJX_UniButton* b = MakeButton(0);  // 100 x 40
  b->ShowFocusFrame(true);
  const COLORREF white = RGB(255, 255, 255);
  struct Case {
    int x, y;
    bool lit;
  };
  // The ends of the lines are tested on both sides, such as 15 and 16 or 84 and 83. (84, 38) is
  // lit one row above the bottom and (2, 2) is not, which fits lines two pixels thick.
  for (const Case& c : {Case{0, 0, true}, Case{15, 0, true}, Case{16, 0, false}, Case{0, 5, true},
                        Case{0, 6, false}, Case{2, 2, false}, Case{99, 39, true}, Case{84, 38, true},
                        Case{83, 38, false}, Case{99, 0, true}, Case{0, 39, true}, Case{50, 20, false}})
    EXPECT_EQ(c.lit, PixelAt(b, c.x, c.y) == white) << c.x << "," << c.y;
  b->ShowFocusFrame(false);
  EXPECT_NE(white, PixelAt(b, 0, 0));
}

TEST_F(DrawTest, CompleteLineFrameDrawsTheWholeRectangle) {
  CJX_UniButton* b = MakeButton(0);  // 100 x 40
  // The corner frame reaches only 16 columns and 6 rows from each corner, so the middles of the
  // sides, such as (50, 3), turn white only when whole sides are drawn. (1, 1) lies outside the
  // inset of 2.
  b->SetFocusFrame(JXB_BST_LINES | JXB_BST_COMPLETE, 2, 2, 2, 2, 1, 6, 6, PS_SOLID, RGB(255, 255, 255));
  b->ShowFocusFrame(true);
  const COLORREF white = RGB(255, 255, 255);
  // Inset by 2 and half a pen in: the lines run along x = 3 and x = 97, y = 3 and y = 37.
  for (POINT p : {POINT{3, 20}, POINT{97, 20}, POINT{50, 3}, POINT{50, 37}})
    EXPECT_EQ(white, PixelAt(b, p.x, p.y)) << p.x << "," << p.y;
  EXPECT_NE(white, PixelAt(b, 50, 20));
  EXPECT_NE(white, PixelAt(b, 1, 1));
}

TEST_F(DrawTest, MarkerIsPlacedFilledAndFramed) {
  CJX_UniButton* b = MakeButton(0);  // 100 x 40
  auto image = SolidDib(12, 8, RGB(0, 200, 0));
  RECT all{0, 0, 12, 8};
  ASSERT_TRUE(b->SetStateBitmap(JXB_DIB_MARKER, image.get(), &all));
  // JXB_MST_CENTERED takes the size from the marker image, not from the numbers passed, so the
  // image has to be in its slot first. (100 - 12) / 2 = 44 and (40 - 8) / 2 = 16 give the corner;
  // adding 12 and 8 gives 56 and 24.
  b->SetMarker(RGB(0, 0, 255), 0, 0, 1, 1, JXB_MST_CENTERED);
  EXPECT_EQ(44, b->GetMarkerRect().left);
  EXPECT_EQ(16, b->GetMarkerRect().top);
  EXPECT_EQ(56, b->GetMarkerRect().right);
  EXPECT_EQ(24, b->GetMarkerRect().bottom);
  EXPECT_EQ(RGB(0, 200, 0), PixelAt(b, 50, 20)) << "the marker image";
  b->SetMarker(RGB(0, 0, 255), 0, 0, 0, 0, 0);
  EXPECT_EQ(44, b->GetMarkerRect().left) << "all zero keeps the rectangle";

  CJX_UniButton* framed = MakeButton(0, 0, RECT{10, 60, 110, 100}, 101);
  // With JXB_MST_MARGINS the four numbers are distances from the client edges: the marker runs
  // from 10 to 100 - 20 = 80 across and from 10 to 40 - 20 = 20 down. Row 10 is therefore the top
  // edge and column 79 the last one inside.
  framed->SetMarker(RGB(0, 0, 255), 10, 10, 20, 20, JXB_MST_MARGINS | JXB_MST_BORDER);
  EXPECT_EQ(RGB(0, 0, 255), PixelAt(framed, 40, 15)) << "filled with the marker colour";
  EXPECT_EQ(RGB(0x81, 0x82, 0x87), PixelAt(framed, 20, 10)) << "top edge";
  EXPECT_EQ(RGB(0xF2, 0xF2, 0xF2), PixelAt(framed, 79, 15)) << "outer right edge";
}

TEST_F(DrawTest, TextAlignmentAndDisabledGrey) {
  struct Case {
    DWORD align;
    bool inLeftHalf, inRightHalf;
  };
  // With both alignment bits set, right wins: the last case expects the same halves as
  // JXB_TEXT_RIGHT alone.
  for (const Case& c : {Case{JXB_TEXT_LEFT, true, false}, Case{JXB_TEXT_RIGHT, false, true},
                        Case{JXB_TEXT_LEFT | JXB_TEXT_RIGHT, false, true}}) {
    CJX_UniButton* b = MakeButton(c.align, 0, RECT{10, 10, 210, 40}, 100, nullptr, nullptr, "WW");
    b->SetTextColor(RGB(255, 255, 255));
    QImage image = JxReadWindowPixels(b->m_hWnd, true);
    bool left = false, right = false;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qRed(image.pixel(x, y)) > 128) (x < 100 ? left : right) = true;
    EXPECT_EQ(c.inLeftHalf, left) << c.align;
    EXPECT_EQ(c.inRightHalf, right) << c.align;
    b->DestroyWindow();
  }
  CJX_UniButton* b = MakeButton(0, 0, RECT{10, 10, 210, 40}, 100, nullptr, nullptr, "WW");
  // White goes into the colour slots before the button is disabled. Text that still took its
  // colour from a slot would come close to 255, while only 126 to 130 is accepted below.
  b->SetColors(RGB(255, 255, 255), 0x1F, true);
  EnableWindow(b->m_hWnd, FALSE);
  QImage image = JxReadWindowPixels(b->m_hWnd, true);
  int brightest = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      brightest = std::max(brightest, qRed(p));
      ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << "grey text on black";
    }
  EXPECT_NEAR(0x80, brightest, 2) << "disabled text is grey whatever the colour slots hold";
}

TEST_F(DrawTest, PaintListenerDrawsOverTheImage) {
  struct Painter : CJX_UniButtonListener {
    void OnButtonPaint(CJX_Sender*, CDC* dc, const RECT&) override {
      HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
      // FillRect leaves out the right and bottom edge, so columns and rows 0 to 4 are filled: (2,
      // 2) is in the square, (10, 10) is not.
      RECT r{0, 0, 5, 5};
      FillRect(dc->GetSafeHdc(), &r, brush);
      // A new brush is made on each paint, so it is deleted here; otherwise every redraw would
      // leak a GDI object.
      DeleteObject(brush);
    }
  } painter;
  auto standard = SolidDib(100, 40, kRed);
  CJX_UniButton* b = MakeButton(0, 0, RECT{10, 10, 110, 50}, 100, standard.get());
  b->AddListener(&painter, CJX_UniButtonListener::kPaint);
  b->Redraw(false);
  EXPECT_EQ(RGB(1, 2, 3), PixelAt(b, 2, 2));
  EXPECT_EQ(kRed, PixelAt(b, 10, 10));
  b->RemoveListener(&painter);
}

TEST_F(DrawTest, SetStateBitmapRefusesPlacementOutsideTheSource) {
  auto source = SolidDib(20, 10, kRed);
  CJX_UniButton* b = MakeButton(0);
  RECT inside{0, 0, 20, 10}, outside{0, 0, 21, 10};
  ASSERT_TRUE(b->SetStateBitmap(JXB_DIB_SECOND, source.get(), &inside));
  EXPECT_FALSE(b->SetStateBitmap(JXB_DIB_SECOND, source.get(), &outside));
  RECT kept{};
  ASSERT_NE(nullptr, b->GetStateBitmap(JXB_DIB_SECOND, &kept));
  EXPECT_EQ(20, kept.right) << "the previous rectangle stays";
  EXPECT_EQ(20, b->GetStateBitmap(JXB_DIB_SECOND)->GetWidth()) << "the slot stays";
  EXPECT_FALSE(b->SetStateBitmap(9, source.get(), &inside));
  EXPECT_EQ(nullptr, b->GetStateBitmap(JXB_DIB_MARKER)) << "slot 8 is made on first use";
}

TEST_F(DrawTest, ImageIndexChoosesTheStandardImage) {
  auto standard = SolidDib(100, 40, kRed);
  auto second = SolidDib(100, 40, kBlue);
  CJX_UniButton* b = MakeButton(0, 0, RECT{10, 10, 110, 50}, 100, standard.get());
  RECT all{0, 0, 100, 40};
  ASSERT_TRUE(b->SetStateBitmap(JXB_DIB_SECOND, second.get(), &all));
  b->SetImageIndex(1);
  EXPECT_EQ(kBlue, PixelAt(b, 50, 20));
  // An invalid index is stored as -1 instead of leaving 1 in place, so the button goes from blue
  // back to the image in slot 0.
  b->SetImageIndex(7);
  EXPECT_EQ(-1, b->GetImageIndex());
  b->Redraw(false);
  EXPECT_EQ(kRed, PixelAt(b, 50, 20)) << "no valid index: slot 0";
}

TEST_F(DrawTest, GenericGraphicsStretchImagesToTheButton) {
  // The same red picture in true colour and as an 8-bit picture with a colour
  // table: both stretch to red buttons.
  auto trueColour = SolidDib(20, 10, kRed);
  CJX_DIB palette;
  ASSERT_TRUE(palette.Create(20, 10, 8, 0));
  // RGBQUAD holds blue first, then green and red, the reverse of the order in RGB(), so the
  // channels are passed that way round.
  palette.GetHeader()->bmiColors[5] = RGBQUAD{GetBValue(kRed), GetGValue(kRed), GetRValue(kRed), 0};
  for (int y = 0; y < 10; ++y) std::memset(palette.GetLine(y), 5, 20);
  RECT all{0, 0, 20, 10};
  struct Case {
    uint16_t type;
    int width, height;
  };
  for (const CJX_DIB* source : {static_cast<const CJX_DIB*>(trueColour.get()), static_cast<const CJX_DIB*>(&palette)})
    for (const Case& c : {Case{JXB_GENERIC_HORIZONTAL, 100, 10}, Case{JXB_GENERIC_GENERATE, 100, 40}}) {
      SCOPED_TRACE(testing::Message() << source->GetBitCount() << " bits, type " << c.type);
      CJX_UniButton* b = MakeButton(JXB_GENERIC_GRAPHICS);  // 100 x 40
      JXSkinBlitParams params = b->GetGenericDrawing();
      params.wType = c.type;
      params.wCenterMode = static_cast<WORD>(JXDIB_IMG_STRETCH);  // borders of 4, 2, 4, 2 stay unscaled
      b->SetGenericDrawing(&params);
      // The picture goes in after the record: the size read back from the slot is already the
      // stretched one, 100 x 10 for the horizontal type and 100 x 40 for the generated one.
      ASSERT_TRUE(b->SetStateBitmap(JXB_DIB_STANDARD, source, &all));
      CJX_DIB* image = b->GetStateBitmap(JXB_DIB_STANDARD);
      EXPECT_EQ(c.width, image->GetWidth());
      EXPECT_EQ(c.height, image->GetHeight());
      b->Redraw(false);
      // A picture that keeps its height stands in the middle of the taller button.
      RECT client{};
      b->GetClientRect(&client);
      // The face is centred by the height of the stored picture: (40 - 10) / 2 = 15 for the
      // horizontal type, and (40 - 40) / 2 = 0 for the generated one, which leaves no row above
      // it.
      const RECT face = b->GetFaceRect(client);
      EXPECT_EQ(c.height, face.bottom - face.top);
      EXPECT_EQ((40 - c.height) / 2, face.top);
      for (POINT p : {POINT{1, 1}, POINT{50, 5}, POINT{95, 5}})
        EXPECT_EQ(kRed, PixelAt(b, p.x, face.top + p.y)) << p.x;
      if (face.top > 0) EXPECT_NE(0u, PixelAt(b, 50, 0) & 0xFFFFFFu) << "the row above the face is no bare black";
      b->DestroyWindow();
    }
}

// A check box or radio button drawn like a push button stands in its place
// as a push button does: its face in the middle, the rows above and below it
// on the parent's ground, checked or not.
TEST_F(DrawTest, PushLikeSwitchesShowTheirFaceAsPushButtonsDo) {
  auto picture = SolidDib(20, 10, kRed);
  RECT all{0, 0, 20, 10};
  for (DWORD type : {static_cast<DWORD>(BS_PUSHBUTTON), BS_AUTOCHECKBOX | BS_PUSHLIKE, BS_CHECKBOX | BS_PUSHLIKE,
                     BS_AUTORADIOBUTTON | BS_PUSHLIKE})
    for (int check : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "type " << type << ", checked " << check);
      CJX_UniButton* b = MakeButton(JXB_GENERIC_GRAPHICS);  // 100 x 40
      JXSkinBlitParams params = b->GetGenericDrawing();
      params.wType = JXB_GENERIC_HORIZONTAL;
      params.wCenterMode = static_cast<WORD>(JXDIB_IMG_STRETCH);
      b->SetGenericDrawing(&params);
      ASSERT_TRUE(b->SetStateBitmap(JXB_DIB_STANDARD, picture.get(), &all));
      // Both slots get the same picture, so a checked and an unchecked button have to show the
      // same face.
      ASSERT_TRUE(b->SetStateBitmap(JXB_DIB_PRESSED, picture.get(), &all));
      // Only the type bits and BS_PUSHLIKE are exchanged below; the child, visible and other style
      // bits have to survive.
      const LONG style = ::GetWindowLong(b->m_hWnd, GWL_STYLE);
      ::SetWindowLong(b->m_hWnd, GWL_STYLE, static_cast<LONG>((style & ~(BS_TYPEMASK | BS_PUSHLIKE)) | type));
      b->SendMessage(BM_SETCHECK, check ? BST_CHECKED : BST_UNCHECKED, 0);
      b->Redraw(false);
      EXPECT_EQ(kRed, PixelAt(b, 50, 20)) << "the face in the middle";
      // The face takes rows 15 to 24, so 14 lies directly above it and 26, 38 and 39 lie below.
      // The mask drops the top byte and keeps the colour.
      for (int y : {0, 14, 26, 38, 39})
        EXPECT_NE(0u, PixelAt(b, 50, y) & 0xFFFFFFu) << "row " << y << " is no bare black";
      b->DestroyWindow();
    }
}

}  // namespace unibuttondrawtest_impl
}  // namespace buttontest

namespace buttontest {
namespace unibuttondrawtest_generic_impl {

using GenericDrawTest = ButtonTest;

TEST_F(GenericDrawTest, GenericDrawingKeepsTheWholePictureAsSource) {
  auto standard = SolidDib(20, 10, RGB(200, 0, 0));
  CJX_UniButton* b = MakeButton(0, JXB_XFLG_GENERICDRAWING, RECT{10, 10, 110, 50}, 100, standard.get());
  EXPECT_EQ(10, b->GetGenericOffsets().left) << "starts with offsets 10, 0, 10, 0";
  // The last argument is the type. Passing 0 changes the offsets alone and leaves the horizontal
  // type in force.
  b->SetGenericOffsets(1, 2, 3, 4, 0);
  EXPECT_EQ(4, b->GetGenericOffsets().bottom);
  EXPECT_EQ(JXB_GENERIC_HORIZONTAL, b->GetGenericDrawing().wType) << "type 0 keeps the type";
  b->Redraw(false);
  RECT client{};
  b->GetClientRect(&client);
  const RECT face = b->GetFaceRect(client);
  EXPECT_EQ(15, face.top) << "the 10 px picture in the middle of the 40 px button";
  EXPECT_EQ(RGB(200, 0, 0), PixelAt(b, 1, face.top + 1)) << "drawn through the record";
}

}  // namespace unibuttondrawtest_generic_impl
}  // namespace buttontest
