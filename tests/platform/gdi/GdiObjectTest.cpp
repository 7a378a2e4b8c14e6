// The object table, selection rules, live counts, regions and clipping, and
// the DC contract with the window system.
#include "GdiTestUtil.h"
#include "platform/gdi/SystemColours.h"

using gditest::GdiTest;
using gditest::MemDc;
using gditest::Surface;

namespace gdi_object_test {

// Creates, selects, queries and deletes GDI objects, and checks return values, live counts and
// painted pixels. The tests lean on one rule: an object selected into a DC cannot be deleted until
// it is selected out or the DC is gone. Hence the usual order is to select, use, put the old
// object back and then delete, which also keeps the fixture's final count level. Regions are
// checked by kind, bounding box and single points, with right and bottom edges outside. The system
// colour tests work on a table that outlives a test, so changes to it have to be undone.
TEST_F(GdiTest, LiveObjectCountFollowsCreationAndDeletion) {
  // Counts are taken relative to this base, so objects that were alive before the test do not
  // matter.
  size_t base = JxGdiLiveObjectCount();
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  HBRUSH brush = CreateSolidBrush(0);
  HRGN rgn = CreateRectRgn(0, 0, 1, 1);
  HDC dc = CreateCompatibleDC(nullptr);
  // Pen, brush, region and DC make four; what a new memory DC holds by default adds nothing to the
  // count.
  EXPECT_EQ(JxGdiLiveObjectCount(), base + 4);
  EXPECT_EQ(GetObjectType(pen), OBJ_PEN);
  EXPECT_EQ(GetObjectType(brush), OBJ_BRUSH);
  EXPECT_EQ(GetObjectType(rgn), OBJ_REGION);
  EXPECT_EQ(GetObjectType(dc), OBJ_MEMDC);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(DeleteObject(rgn));
  EXPECT_FALSE(DeleteObject(rgn));  // already gone
  // A dead handle has type 0, which is how later code can tell it from a live one.
  EXPECT_EQ(GetObjectType(rgn), 0u);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(JxGdiLiveObjectCount(), base);
}

TEST_F(GdiTest, SelectedObjectsCannotBeDeletedAndStockObjectsNeverAre) {
  HDC dc = CreateCompatibleDC(nullptr);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  // A fresh DC holds the stock black pen, and SelectObject answers the object it replaces.
  EXPECT_EQ(oldPen, GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
  // The refused deletion leaves the pen intact and still selected. It only succeeds after the old
  // pen has been put back.
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_EQ(GetObjectType(pen), OBJ_PEN);
  EXPECT_EQ(SelectObject(dc, oldPen), pen);
  EXPECT_TRUE(DeleteObject(pen));
  size_t before = JxGdiLiveObjectCount();
  // Deleting a stock object reports success but does nothing: the type and the live count stay the
  // same.
  EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), OBJ_BRUSH);
  EXPECT_EQ(JxGdiLiveObjectCount(), before);
  DeleteDC(dc);
}

TEST_F(GdiTest, ABitmapIsSelectedIntoOneDcAtATime) {
  HBITMAP bmp = CreateCompatibleBitmap(nullptr, 4, 4);
  HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
  HGDIOBJ oldA = SelectObject(a, bmp);
  ASSERT_NE(oldA, nullptr);
  // A null result means that the selection was refused; the bitmap stays with the first DC.
  EXPECT_EQ(SelectObject(b, bmp), nullptr);
  EXPECT_EQ(GetCurrentObject(a, OBJ_BITMAP), bmp);
  // Deleting the DC releases the bitmap, which can then go.
  DeleteDC(a);
  EXPECT_NE(SelectObject(b, bmp), nullptr);
  // The bitmap is still selected here. Deleting the DC releases it, which lets the DeleteObject
  // below succeed.
  DeleteDC(b);
  BITMAP bm{};
  EXPECT_EQ(GetObject(bmp, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 4);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  // Four pixels of 32 bits take 4 * 4 = 16 bytes a row.
  EXPECT_EQ(bm.bmWidthBytes, 16);
  EXPECT_TRUE(DeleteObject(bmp));
}

TEST_F(GdiTest, GetObjectDescribesPensBrushesAndFonts) {
  HPEN pen = CreatePen(PS_DOT, 1, RGB(1, 2, 3));
  LOGPEN lp{};
  EXPECT_EQ(GetObject(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DOT));
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(4, 5, 6));
  LOGBRUSH lb{};
  EXPECT_EQ(GetObject(hatch, sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbStyle, BS_HATCHED);
  EXPECT_EQ(lb.lbHatch, static_cast<ULONG_PTR>(HS_CROSS));
  LOGFONT in{};
  // The sign carries meaning (character height rather than cell height), so it has to come back
  // unchanged.
  in.lfHeight = -13;
  std::strcpy(in.lfFaceName, "Tahoma");
  HFONT font = CreateFontIndirect(&in);
  LOGFONT out{};
  EXPECT_EQ(GetObject(font, sizeof out, &out), static_cast<int>(sizeof out));
  EXPECT_EQ(out.lfHeight, -13);
  EXPECT_STREQ(out.lfFaceName, "Tahoma");
  DeleteObject(pen);
  DeleteObject(hatch);
  DeleteObject(font);
}

TEST_F(GdiTest, SaveAndRestoreDc) {
  Surface s(2, 2);
  int level = SaveDC(s.dc);
  EXPECT_EQ(level, 1);
  SetTextColor(s.dc, RGB(9, 9, 9));
  SetBkMode(s.dc, TRANSPARENT);
  IntersectClipRect(s.dc, 0, 0, 1, 1);
  // -1 undoes the latest save, and with it the colour, the background mode and the clip together.
  EXPECT_TRUE(RestoreDC(s.dc, -1));
  EXPECT_EQ(GetTextColor(s.dc), RGB(0, 0, 0));
  EXPECT_EQ(GetBkMode(s.dc), OPAQUE);
  RECT box{};
  EXPECT_EQ(GetClipBox(s.dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 2);
  // The restore above used up level 1, so there is nothing left to return to.
  EXPECT_FALSE(RestoreDC(s.dc, 1));
}

// One row of the table: a combine mode with the region kind and bounding box it must give. The box
// alone would not do, as "or" and "xor" share one.
struct CombineCase {
  const char* name;
  int mode;
  int kind;
  RECT box;
};

TEST_F(GdiTest, CombineRgnTable) {
  // Two overlapping squares: A = (0,0)-(4,4), B = (2,2)-(6,6).
  const CombineCase cases[] = {
      {"and", RGN_AND, SIMPLEREGION, {2, 2, 4, 4}},   {"or", RGN_OR, COMPLEXREGION, {0, 0, 6, 6}},
      {"xor", RGN_XOR, COMPLEXREGION, {0, 0, 6, 6}},  {"diff", RGN_DIFF, COMPLEXREGION, {0, 0, 4, 4}},
      {"copy", RGN_COPY, SIMPLEREGION, {0, 0, 4, 4}},
  };
  // CombineRgn fills an existing region and does not create one, so the destination starts as an
  // empty region.
  HRGN a = CreateRectRgn(0, 0, 4, 4), b = CreateRectRgn(2, 2, 6, 6), d = CreateRectRgn(0, 0, 0, 0);
  for (const CombineCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Only "and" and "copy" leave a plain rectangle. "diff" cuts the corner (2,2)-(4,4) out of A,
    // yet its box is still the whole of A.
    EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.kind);
    RECT box{};
    EXPECT_EQ(GetRgnBox(d, &box), c.kind);
    EXPECT_TRUE(EqualRect(&box, &c.box));
  }
  // The loop ended with "copy", which left A in the destination, so the exclusive-or is made again
  // for the point checks.
  EXPECT_EQ(CombineRgn(d, a, b, RGN_XOR), COMPLEXREGION);
  EXPECT_FALSE(PtInRegion(d, 3, 3));  // the overlap is out
  EXPECT_TRUE(PtInRegion(d, 1, 1));
  HRGN far = CreateRectRgn(10, 10, 12, 12);
  // No overlap is a valid, empty result, NULLREGION, and is distinct from ERROR.
  EXPECT_EQ(CombineRgn(d, a, far, RGN_AND), NULLREGION);
  // A now covers (10,10)-(14,14), so 13 is the last coordinate inside. The checks after this use
  // the moved square.
  EXPECT_EQ(OffsetRgn(a, 10, 10), SIMPLEREGION);
  EXPECT_TRUE(PtInRegion(a, 13, 13));
  EXPECT_FALSE(PtInRegion(a, 14, 14));  // right and bottom edges are outside
  // The destination may be one of the sources.
  HRGN apart = CreateRectRgn(20, 20, 22, 22);
  EXPECT_EQ(CombineRgn(a, a, apart, RGN_OR), COMPLEXREGION);
  DeleteObject(apart);
  // RGN_AND needs both sources, so a null one is an error and not an empty region.
  EXPECT_EQ(CombineRgn(d, a, nullptr, RGN_AND), ERROR);
  for (HRGN r : {a, b, d, far}) DeleteObject(r);
}

TEST_F(GdiTest, RoundRectEllipticAndPolygonRegions) {
  // The corner ellipse is 10 by 10, a radius of 5: the corner pixel is cut off, while the middle
  // of each side stays straight.
  HRGN rr = CreateRoundRectRgn(0, 0, 20, 20, 10, 10);
  EXPECT_FALSE(PtInRegion(rr, 0, 0));
  EXPECT_TRUE(PtInRegion(rr, 10, 0));
  EXPECT_TRUE(PtInRegion(rr, 0, 10));
  EXPECT_TRUE(PtInRegion(rr, 10, 10));
  RECT box{};
  GetRgnBox(rr, &box);
  EXPECT_EQ(box.right, 20);
  EXPECT_EQ(box.bottom, 20);
  HRGN el = CreateEllipticRgn(0, 0, 10, 10);
  // Measured from pixel centres with radius 5: (1, 0) lies 3.5 and 4.5 from the middle, 12.25 +
  // 20.25 = 32.5, which is over 25 and so outside. (5, 0) gives 0.25 + 20.25 = 20.5 and is inside.
  EXPECT_FALSE(PtInRegion(el, 0, 0));
  EXPECT_FALSE(PtInRegion(el, 1, 0));
  EXPECT_TRUE(PtInRegion(el, 5, 0));
  EXPECT_TRUE(PtInRegion(el, 5, 5));
  // The slanted side is the line x + y = 10, so (2, 2) is inside and (8, 8) is outside.
  const POINT tri[3] = {{0, 0}, {10, 0}, {0, 10}};
  HRGN poly = CreatePolygonRgn(tri, 3, ALTERNATE);
  EXPECT_TRUE(PtInRegion(poly, 2, 2));
  EXPECT_FALSE(PtInRegion(poly, 8, 8));
  for (HRGN r : {rr, el, poly}) DeleteObject(r);
}

TEST_F(GdiTest, ClipRegionLimitsDrawingAndExcludeClipRectCutsHoles) {
  Surface s(10, 10);
  HRGN r = CreateRectRgn(0, 0, 6, 6);
  EXPECT_EQ(SelectClipRgn(s.dc, r), SIMPLEREGION);
  // The clip is now a 6 by 6 square with a 2 by 2 hole. The fill below covers the whole surface,
  // and the three points read back lie in the clip, in the hole and beyond the square.
  EXPECT_EQ(ExcludeClipRect(s.dc, 2, 2, 4, 4), COMPLEXREGION);
  RECT all{0, 0, 10, 10};
  FillRect(s.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(s(1, 1), RGB(0, 0, 0));
  EXPECT_EQ(s(3, 3), RGB(255, 255, 255));
  EXPECT_EQ(s(7, 7), RGB(255, 255, 255));
  RECT box{};
  EXPECT_EQ(GetClipBox(s.dc, &box), COMPLEXREGION);
  // The clip box is the outer bound only and says nothing about the hole.
  EXPECT_EQ(box.right, 6);
  EXPECT_FALSE(PtVisible(s.dc, 3, 3));
  // GetClipRgn writes into a region that must already exist. It answers 1 when the DC has a clip
  // and 0 when it has none.
  HRGN got = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(s.dc, got), 1);
  EXPECT_FALSE(PtInRegion(got, 3, 3));
  EXPECT_EQ(GetPixel(s.dc, 3, 3), CLR_INVALID);  // outside the clip
  // The clip has to go before the region painting, or the hole would stay unpainted.
  SelectClipRgn(s.dc, nullptr);
  EXPECT_EQ(GetClipRgn(s.dc, got), 0);
  // Region painting.
  FrameRgn(s.dc, r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)), 1, 1);
  // The frame runs one pixel wide inside the edge, on columns 0 and 5 of the 6; (1, 1) keeps the
  // black of the earlier fill.
  EXPECT_EQ(s(0, 0), RGB(128, 128, 128));
  EXPECT_EQ(s(5, 3), RGB(128, 128, 128));
  EXPECT_EQ(s(1, 1), RGB(0, 0, 0));
  InvertRgn(s.dc, r);
  EXPECT_EQ(s(1, 1), RGB(255, 255, 255));
  DeleteObject(r);
  DeleteObject(got);
}

TEST_F(GdiTest, SurfaceDcDrawsAtItsOriginInsideItsClip) {
  QImage img(20, 10, QImage::Format_RGB32);
  img.fill(Qt::white);
  QRegion clip(QRect(10, 0, 5, 10));
  // The origin moves logical (0, 0) to image pixel (10, 2), while the clip is given in image
  // pixels. The 10 by 3 rectangle would reach columns 10 to 19, and the clip stops it after 14.
  HDC dc = GdiCreateSurfaceDC(&img, POINT{10, 2}, &clip);
  EXPECT_EQ(GdiSurfaceOf(dc), &img);
  RECT r{0, 0, 10, 3};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(img.pixel(10, 2), qRgb(0, 0, 0));
  EXPECT_EQ(img.pixel(14, 4), qRgb(0, 0, 0));
  EXPECT_EQ(img.pixel(15, 2), qRgb(255, 255, 255));  // clipped
  EXPECT_EQ(img.pixel(10, 5), qRgb(255, 255, 255));  // below the rectangle
  RECT box{};
  GetClipBox(dc, &box);
  EXPECT_EQ(box.left, 0);
  // The box comes back in logical units: the clip's top edge 0 less the origin's 2 is -2, and its
  // right edge 15 less 10 is 5.
  EXPECT_EQ(box.top, -2);
  EXPECT_EQ(box.right, 5);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
  // A DC kept across paints moves without losing what is selected into it.
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(dc, red);
  // A null clip opens the whole image again, so pixel (0, 0), outside the old clip, can now be
  // painted with the brush still selected.
  GdiResetSurfaceDC(dc, POINT{0, 0}, nullptr);
  PatBlt(dc, 0, 0, 1, 1, PATCOPY);
  EXPECT_EQ(img.pixel(0, 0), qRgb(255, 0, 0));
  // The brush must be out of the DC before it is deleted, or the deletion is refused and the
  // object leaks.
  SelectObject(dc, old);
  DeleteObject(red);
  GdiDeleteSurfaceDC(dc);

  QRegion shape = QRegion(0, 0, 4, 4) + QRegion(6, 0, 2, 2);
  HRGN h = GdiCreateRegionFrom(shape);
  QRegion back;
  EXPECT_TRUE(GdiGetRegionData(h, back));
  EXPECT_EQ(back, shape);
  // Replaces the contents under the same handle, so the handle is still deleted just once.
  EXPECT_TRUE(GdiSetRegionData(h, QRegion(1, 1, 1, 1)));
  EXPECT_TRUE(PtInRegion(h, 1, 1));
  DeleteObject(h);
}

TEST_F(GdiTest, PremultipliedSurfacesKeepTheirAlphaOnCopies) {
  QImage img(2, 1, QImage::Format_ARGB32_Premultiplied);
  img.fill(0);
  HDC dc = GdiCreateSurfaceDC(&img, POINT{0, 0}, nullptr);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 2;
  bi.bmiHeader.biHeight = -1;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  // The first pixel is half transparent, with alpha 0x80 and red 0x40, which is within its alpha
  // as the premultiplied format requires. Both pixels must arrive bit for bit and not be made
  // opaque.
  const uint32_t px[2] = {0x80400000u, 0xFF0000FFu};
  SetDIBitsToDevice(dc, 0, 0, 2, 1, 0, 0, 0, 1, px, &bi, DIB_RGB_COLORS);
  EXPECT_EQ(img.pixel(0, 0), 0x80400000u);
  EXPECT_EQ(img.pixel(1, 0), 0xFF0000FFu);
  GdiDeleteSurfaceDC(dc);
}

TEST_F(GdiTest, DeviceCapsReportNinetySixDotsPerInch) {
  Surface s(1, 1);
  EXPECT_EQ(GetDeviceCaps(s.dc, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(s.dc, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(s.dc, BITSPIXEL), 32);
  // The usual step from points to pixels: 8 * 96 / 72 = 10.67, rounded to 11.
  EXPECT_EQ(MulDiv(8, GetDeviceCaps(s.dc, LOGPIXELSY), 72), 11);
  EXPECT_EQ(MulDiv(-5, 3, 2), -8);  // halves round away from zero
  // A zero divisor answers -1 and does not trap.
  EXPECT_EQ(MulDiv(1, 2, 0), -1);
  HDC display = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(GetDeviceCaps(display, HORZRES), GdiScreenSurface()->width());
  DeleteDC(display);
  HDC info = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  RECT r{0, 0, 1, 1};
  EXPECT_EQ(FillRect(info, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 1);  // draws nowhere
  DeleteDC(info);
}

}  // namespace gdi_object_test

namespace gdi_system_colour_test {

// The built-in scheme holds until a program hands its own colours over, and
// the system brushes draw what GetSysColor answers.
TEST_F(GdiTest, SystemColoursAreTheBuiltInSchemeUntilAProgramSetsItsOwn) {
  const SystemColourTable defaults = DefaultSystemColours();
  struct Case {
    int index;
    COLORREF colour;
  };
  const Case cases[] = {{COLOR_BTNFACE, RGB(212, 208, 200)},     {COLOR_WINDOW, RGB(255, 255, 255)},
                        {COLOR_WINDOWTEXT, RGB(0, 0, 0)},        {COLOR_ACTIVECAPTION, RGB(10, 36, 106)},
                        {COLOR_CAPTIONTEXT, RGB(255, 255, 255)}, {COLOR_INFOBK, RGB(255, 255, 225)},
                        {COLOR_HIGHLIGHT, RGB(10, 36, 106)},     {COLOR_SCROLLBAR, RGB(212, 208, 200)},
                        {COLOR_HOTLIGHT, RGB(0, 0, 255)}};
  for (const Case& c : cases) {
    EXPECT_EQ(defaults.colours[c.index], c.colour) << c.index;
    EXPECT_EQ(GetSysColor(c.index), c.colour) << c.index;
    // The surface starts in a colour that no case expects, so a fill that paints nothing cannot
    // pass.
    Surface s(2, 2, RGB(1, 2, 3));
    RECT r{0, 0, 2, 2};
    FillRect(s.dc, &r, GetSysColorBrush(c.index));
    EXPECT_EQ(s(1, 1), c.colour) << c.index;
  }
  // The count is one past the last index. The colour answer 0 is also black, so the null brush is
  // what marks the index as out of range.
  EXPECT_EQ(GetSysColor(kSystemColourCount), 0u);
  EXPECT_EQ(GetSysColorBrush(kSystemColourCount), nullptr);
}

TEST_F(GdiTest, SetSystemColoursChangesColoursAndBrushesUnderTheSameHandles) {
  // The table is shared by everything that asks for system colours, so it is kept here and put
  // back at the end. Other tests compare it with the built-in scheme.
  const SystemColourTable before = CurrentSystemColours();
  const HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  SystemColourTable mine = before;
  mine.colours[COLOR_BTNFACE] = RGB(40, 44, 54);
  mine.colours[COLOR_INFOBK] = RGB(58, 64, 78);
  SetSystemColours(mine);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(40, 44, 54));
  EXPECT_EQ(GetSysColor(COLOR_INFOBK), RGB(58, 64, 78));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), before.colours[COLOR_WINDOW]);
  // The brush was fetched before the change. Keeping its handle means that code holding it paints
  // the new colour without asking again.
  EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), face);
  LOGBRUSH lb{};
  ASSERT_EQ(GetObject(face, sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbColor, RGB(40, 44, 54));
  Surface s(4, 2, RGB(1, 2, 3));
  RECT left{0, 0, 2, 2}, right{2, 0, 4, 2};
  FillRect(s.dc, &left, face);
  // FillRect also takes a colour index plus one in place of a brush; the added one keeps index 0
  // apart from a null handle.
  FillRect(s.dc, &right, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_INFOBK + 1)));
  EXPECT_EQ(s(0, 0), RGB(40, 44, 54));
  EXPECT_EQ(s(3, 1), RGB(58, 64, 78));
  // A stock brush stays one: it cannot be deleted.
  EXPECT_TRUE(DeleteObject(face));
  EXPECT_EQ(GetObjectType(face), static_cast<DWORD>(OBJ_BRUSH));
  SetSystemColours(before);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), DefaultSystemColours().colours[COLOR_BTNFACE]);
  // The handle follows the table back as well.
  FillRect(s.dc, &left, face);
  EXPECT_EQ(s(0, 0), DefaultSystemColours().colours[COLOR_BTNFACE]);
}

}  // namespace gdi_system_colour_test

namespace {

// A region made of many rectangles at once covers what their union made one
// by one covers: rows of rectangles that meet, overlap or lie apart, rows of
// different heights, empty rectangles, none at all.
TEST_F(GdiTest, RegionOfManyRectanglesIsTheirUnion) {
  struct Case {
    const char* what;
    std::vector<RECT> rects;
  };
  const Case cases[] = {
      {"one row apart", {{30, 5, 34, 9}, {2, 5, 6, 9}, {10, 5, 12, 9}}},
      {"one row meeting and overlapping", {{2, 5, 6, 9}, {6, 5, 8, 9}, {7, 5, 12, 9}, {20, 5, 22, 9}}},
      {"rows of different heights", {{2, 5, 6, 9}, {4, 0, 5, 20}, {10, 5, 12, 9}, {0, 12, 40, 13}}},
      {"empty ones among them", {{2, 5, 2, 9}, {3, 3, 8, 3}, {5, 5, 9, 7}}},
      {"none", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty list is passed with a count of 0 and must still give a valid handle, to a region
    // without any points.
    HRGN many = CreateRectsRgn(c.rects.data(), static_cast<int>(c.rects.size()));
    ASSERT_NE(nullptr, many);
    // The reference answer: start empty and add the rectangles one at a time. Each part can be
    // deleted at once, as the union keeps its own copy of the area.
    HRGN one = CreateRectRgn(0, 0, 0, 0);
    for (const RECT& r : c.rects) {
      HRGN part = CreateRectRgnIndirect(&r);
      CombineRgn(one, one, part, RGN_OR);
      DeleteObject(part);
    }
    // The largest edges in the table are 40 across and 20 down. The scan goes from -1 to one past
    // them, so stray points just outside are found too.
    for (int y = -1; y < 22; ++y)
      for (int x = -1; x < 42; ++x) ASSERT_EQ(PtInRegion(one, x, y), PtInRegion(many, x, y)) << x << "," << y;
    DeleteObject(one);
    DeleteObject(many);
  }
}

}  // namespace
