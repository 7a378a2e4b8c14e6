#include <gtest/gtest.h>

#include "gui/controls/dib/CJX_DIB.h"
#include "gui/dialogs/layers/BlendFunctions.h"
#include "gui/dialogs/layers/CJXDCLayer.h"
#include "gui/dialogs/layers/FramePartLayers.h"
#include "gui/dialogs/layers/SkinBlits.h"
#include "gui/GuiTestSupport.h"

namespace layers_test {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kMagenta = RGB(255, 0, 255);

using gui_test::BlendFunctionsGuard;
using gui_test::Canvas;

void FillLayer(CJXDCLayer& layer, COLORREF colour) {
  HBRUSH b = CreateSolidBrush(colour);
  RECT r{0, 0, layer.GetRect()->right, layer.GetRect()->bottom};
  FillRect(layer.GetDC(), &r, b);
  DeleteObject(b);
}

COLORREF Grey(int v) { return RGB(v, v, v); }

}  // namespace layers_test

TEST(CJXDCLayer, ConstructorsCopyPixelsAndMarkValidity) {
  layers_test::Canvas source(8, 6, [](int x, int y) { return RGB(x * 30, y * 40, 5); });
  CJXDCLayer empty;
  EXPECT_FALSE(empty.IsValid());
  EXPECT_EQ(nullptr, empty.GetRect());
  EXPECT_EQ(nullptr, empty.GetDC());
  EXPECT_EQ(0, empty.GetOpacity());

  CJXDCLayer copied(source.dc(), RECT{2, 1, 6, 5}, true);
  ASSERT_TRUE(copied.IsValid());
  EXPECT_EQ(255, copied.GetOpacity());
  // Layer coordinates are the source's: the bitmap covers (0, 0) to (6, 5).
  EXPECT_EQ(source.At(5, 4), GetPixel(copied.GetDC(), 5, 4));
  EXPECT_EQ(source.At(0, 0), GetPixel(copied.GetDC(), 0, 0));
  EXPECT_EQ(CLR_INVALID, GetPixel(copied.GetDC(), 6, 4));

  CJXDCLayer twin(copied);
  EXPECT_EQ(source.At(3, 2), GetPixel(twin.GetDC(), 3, 2));
  EXPECT_EQ(2, twin.GetRect()->left);

  CJXDCLayer nothing(nullptr, RECT{0, 0, 4, 4}, true);
  EXPECT_TRUE(nothing.IsValid());
  EXPECT_EQ(nullptr, nothing.GetDC());
  CJXDCLayer noSize(source.dc(), RECT{0, 0, 0, 4}, false);
  EXPECT_TRUE(noSize.IsValid());
  EXPECT_EQ(nullptr, noSize.GetDC());

  CJXDCLayer alpha(source.dc(), RECT{0, 0, 3, 3}, 77, true);
  EXPECT_EQ(77, alpha.GetOpacity());
  alpha.Recreate(source.dc(), RECT{0, 0, 2, 2});
  EXPECT_EQ(255, alpha.GetOpacity());
  EXPECT_EQ(source.At(1, 1), GetPixel(alpha.GetDC(), 1, 1));

  layers_test::Canvas target(8, 6);
  HDC t = target.dc();
  EXPECT_TRUE(copied.BlitTo(&t, RECT{3, 2, 5, 4}));
  EXPECT_EQ(source.At(4, 3), target.At(4, 3));
  EXPECT_EQ(layers_test::kWhite, target.At(5, 3));
  EXPECT_FALSE(empty.BlitTo(&t, RECT{0, 0, 2, 2}));
}

TEST(CJXDCLayer, LayerFromPictureLeavesMagentaOutWhenItCan) {
  CJX_DIB pic;
  ASSERT_TRUE(pic.Create(2, 1, 24, 0));
  BYTE* p = pic.GetLine(0);
  p[0] = 255, p[1] = 0, p[2] = 255;  // magenta
  p[3] = 10, p[4] = 20, p[5] = 30;
  layers_test::Canvas screen(4, 4);
  for (bool available : {true, false}) {
    layers_test::BlendFunctionsGuard guard(available, true);
    CJXDCLayer keyed(screen.dc(), pic);
    ASSERT_NE(nullptr, keyed.GetDC());
    EXPECT_EQ(available ? RGB(0, 0, 0) : layers_test::kMagenta, GetPixel(keyed.GetDC(), 0, 0));
    EXPECT_EQ(RGB(30, 20, 10), GetPixel(keyed.GetDC(), 1, 0));
  }
  CJXDCLayer plain(screen.dc(), pic, 9);
  EXPECT_EQ(9, plain.GetOpacity());
  EXPECT_EQ(2, plain.GetRect()->right);
  EXPECT_EQ(layers_test::kMagenta, GetPixel(plain.GetDC(), 0, 0));
}

TEST(CJXDCLayer, BlendFromCopiesBlendsOrLeavesAlone) {
  layers_test::Canvas screen(8, 8);
  struct Case {
    const char* name;
    BYTE otherOpacity;
    BYTE ownOpacity;
    bool alphaBlend;
    COLORREF expected;
  } cases[] = {
      {"opaque other copies", 255, 255, false, layers_test::Grey(200)},
      // 128/255 × 200 + 127/255 × 100, truncated.
      {"software blend per byte", 128, 255, false, layers_test::Grey(150)},
      {"own opacity 0 leaves it", 128, 0, false, layers_test::Grey(100)},
      {"constant-alpha blend", 128, 255, true, layers_test::Grey(150)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    layers_test::BlendFunctionsGuard guard(true, c.alphaBlend);
    CJXDCLayer mine(screen.dc(), RECT{0, 0, 4, 4}, c.ownOpacity, false);
    CJXDCLayer other(screen.dc(), RECT{0, 0, 4, 4}, c.otherOpacity, false);
    layers_test::FillLayer(mine, layers_test::Grey(100));
    layers_test::FillLayer(other, layers_test::Grey(200));
    mine.BlendFrom(other);
    COLORREF got = GetPixel(mine.GetDC(), 3, 3);
    EXPECT_NEAR(GetRValue(c.expected), GetRValue(got), c.alphaBlend ? 1 : 0);
    EXPECT_EQ(GetRValue(got), GetBValue(got));
  }
  // An offset on equal rectangles blocks the blend.
  CJXDCLayer a(screen.dc(), RECT{0, 0, 4, 4}, 255, false), b(screen.dc(), RECT{0, 0, 4, 4}, 255, false);
  layers_test::FillLayer(a, layers_test::Grey(10));
  layers_test::FillLayer(b, layers_test::Grey(220));
  b.SetOffset(1, 0);
  a.BlendFrom(b);
  EXPECT_EQ(layers_test::Grey(10), GetPixel(a.GetDC(), 0, 0));
}

TEST(CJXDCLayer, BlendFromAnotherRectangleLandsAtTheOffset) {
  layers_test::Canvas screen(8, 8);
  CJXDCLayer big(screen.dc(), RECT{0, 0, 8, 8}, 255, false);
  layers_test::FillLayer(big, layers_test::Grey(40));
  CJXDCLayer small(screen.dc(), RECT{0, 0, 2, 2}, 255, false);
  layers_test::FillLayer(small, layers_test::Grey(240));
  SetPixelV(small.GetDC(), 1, 1, layers_test::kMagenta);

  small.SetOffset(8, 0);  // at the right edge: nothing
  big.BlendFrom(small);
  EXPECT_EQ(layers_test::Grey(40), GetPixel(big.GetDC(), 7, 0));

  small.SetOffset(5, 5);
  big.BlendFrom(small);
  EXPECT_EQ(layers_test::Grey(240), GetPixel(big.GetDC(), 5, 5));
  EXPECT_EQ(layers_test::kMagenta, GetPixel(big.GetDC(), 6, 6));

  // Below full opacity magenta stays out and the rest is blended.
  layers_test::FillLayer(big, layers_test::Grey(40));
  small.SetOpacity(128);
  small.SetOffset(1, 1);
  big.BlendFrom(small);
  EXPECT_NEAR(140, GetRValue(GetPixel(big.GetDC(), 1, 1)), 1);
  EXPECT_EQ(layers_test::Grey(40), GetPixel(big.GetDC(), 2, 2));
  EXPECT_EQ(layers_test::Grey(40), GetPixel(big.GetDC(), 0, 0));

  // Without both blend functions nothing happens.
  layers_test::BlendFunctionsGuard guard(false, true);
  layers_test::FillLayer(big, layers_test::Grey(40));
  big.BlendFrom(small);
  EXPECT_EQ(layers_test::Grey(40), GetPixel(big.GetDC(), 1, 1));
}

TEST(SkinBlits, TileOrStretchPartTilesThenStretches) {
  // Source columns: 0–4 red, 5–9 blue (10 × 10).
  layers_test::Canvas source(10, 10, [](int x, int) { return x < 5 ? RGB(255, 0, 0) : RGB(0, 0, 255); });
  {
    layers_test::Canvas dest(30, 12);
    EXPECT_TRUE(TileOrStretchPart(dest.dc(), RECT{0, 0, 25, 10}, source.dc(), RECT{0, 0, 10, 10},
                                  JXDIB_IMG_TILEX, SRCCOPY));
    for (int x = 0; x < 25; ++x) EXPECT_EQ(x % 10 < 5 ? RGB(255, 0, 0) : RGB(0, 0, 255), dest.At(x, 9)) << x;
    EXPECT_EQ(layers_test::kWhite, dest.At(25, 5));
    EXPECT_EQ(layers_test::kWhite, dest.At(3, 10));
  }
  {
    layers_test::Canvas dest(30, 22);
    EXPECT_TRUE(TileOrStretchPart(dest.dc(), RECT{0, 0, 25, 20}, source.dc(), RECT{0, 0, 10, 10},
                                  JXDIB_IMG_TILEX | JXDIB_IMG_STRETCH, SRCCOPY));
    EXPECT_EQ(RGB(255, 0, 0), dest.At(22, 19));
    EXPECT_EQ(RGB(0, 0, 255), dest.At(17, 0));
    EXPECT_EQ(layers_test::kWhite, dest.At(3, 20));
  }
  {
    // Copied 1:1 into a larger rectangle: the rest of the target stays as it was.
    layers_test::Canvas dest(30, 22, RGB(0, 90, 0));
    EXPECT_TRUE(TileOrStretchPart(dest.dc(), RECT{10, 5, 25, 20}, source.dc(), RECT{0, 0, 10, 10},
                                  JXDIB_IMG_NOSTRETCH, SRCCOPY));
    EXPECT_EQ(RGB(255, 0, 0), dest.At(10, 5));
    EXPECT_EQ(RGB(0, 0, 255), dest.At(19, 14));
    EXPECT_EQ(RGB(0, 90, 0), dest.At(20, 5));
    EXPECT_EQ(RGB(0, 90, 0), dest.At(10, 15));
  }
  layers_test::Canvas dest(4, 4);
  EXPECT_FALSE(TileOrStretchPart(dest.dc(), RECT{0, 0, 0, 4}, source.dc(), RECT{0, 0, 2, 2}, 0, SRCCOPY));
  EXPECT_FALSE(TileOrStretchPart(dest.dc(), RECT{0, 0, 4, 4}, source.dc(), RECT{2, 0, 2, 2}, 0, SRCCOPY));
}

TEST(SkinBlits, DrawPartAroundInnerSharesTheRoomInTheSourcesProportion) {
  // 100 × 4: the inner columns 40–59 green, the rest grey.
  layers_test::Canvas source(100, 4, [](int x, int) { return x >= 40 && x < 60 ? RGB(0, 200, 0) : RGB(90, 90, 90); });
  layers_test::Canvas dest(210, 4);
  DrawPartAroundInner(dest.dc(), RECT{0, 0, 200, 4}, source.dc(), RECT{0, 0, 100, 4}, RECT{40, 0, 60, 4},
                      JXDIB_IMG_STRETCH, SRCCOPY);
  EXPECT_EQ(RGB(90, 90, 90), dest.At(89, 2));
  EXPECT_EQ(RGB(0, 200, 0), dest.At(90, 2));
  EXPECT_EQ(RGB(0, 200, 0), dest.At(109, 2));
  EXPECT_EQ(RGB(90, 90, 90), dest.At(110, 2));
  EXPECT_EQ(RGB(90, 90, 90), dest.At(199, 0));
  EXPECT_EQ(layers_test::kWhite, dest.At(200, 0));
}

TEST(SkinBlits, NinePartDrawingKeepsBordersOutOfTheInnerPart) {
  // Columns: 0–1 red, 2 blue, 3–16 green (the inner part), 17–19 yellow.
  layers_test::Canvas source(20, 20, [](int x, int) {
    return x < 2 ? RGB(255, 0, 0) : x == 2 ? RGB(0, 0, 255) : x < 17 ? RGB(0, 255, 0) : RGB(255, 255, 0);
  });
  JXSkinBlitParams p;
  InitSkinBlitParams(&p);
  p.rcSource = RECT{0, 0, 20, 20};
  p.rcInner = RECT{3, 3, 17, 17};
  p.rcBorders = RECT{5, 5, 5, 5};
  p.wCenterMode = JXDIB_IMG_STRETCH;
  layers_test::Canvas dest(40, 40);
  EXPECT_TRUE(DrawSkinBlitPart(dest.dc(), RECT{0, 0, 40, 40}, source.dc(), p));
  // The left border shrinks to 2 columns; the blue column belongs to the
  // centre and is stretched over the room left of the inner part.
  EXPECT_EQ(RGB(255, 0, 0), dest.At(1, 20));
  EXPECT_EQ(RGB(0, 0, 255), dest.At(2, 20));
  EXPECT_EQ(RGB(0, 0, 255), dest.At(4, 20));
  EXPECT_EQ(RGB(0, 255, 0), dest.At(20, 20));
  EXPECT_EQ(RGB(255, 255, 0), dest.At(39, 20));
}

TEST(SkinBlits, SpareEdgesAndCentreColour) {
  // 12 × 12: a 3-pixel red frame around blue.
  layers_test::Canvas source(12, 12, [](int x, int y) {
    return x < 3 || y < 3 || x >= 9 || y >= 9 ? RGB(255, 0, 0) : RGB(0, 0, 255);
  });
  JXSkinBlitParams p;
  InitSkinBlitParams(&p);
  p.rcSource = RECT{0, 0, 12, 12};
  p.rcBorders = RECT{3, 3, 3, 3};
  p.wCenterMode = JXDIB_IMG_STRETCH;
  p.dwModeBottom = JXDIB_IMG_SPARE;
  p.crCenter = RGB(0, 0, 0);
  layers_test::Canvas dest(30, 30);
  DrawSkinBlitPart(dest.dc(), RECT{0, 0, 30, 30}, source.dc(), p);
  EXPECT_EQ(RGB(0, 0, 0), dest.At(15, 15));        // centre filled
  EXPECT_EQ(layers_test::kWhite, dest.At(15, 28));  // bottom band left out
  EXPECT_EQ(RGB(255, 0, 0), dest.At(1, 28));        // its corners drawn
  EXPECT_EQ(RGB(255, 0, 0), dest.At(28, 28));
  EXPECT_EQ(RGB(255, 0, 0), dest.At(15, 1));        // top band stretched
  EXPECT_EQ(RGB(255, 0, 0), dest.At(28, 15));       // right band

  // Through the key: a magenta centre lets the destination show.
  layers_test::Canvas keyed(12, 12, [](int x, int y) {
    return x < 3 || y < 3 || x >= 9 || y >= 9 ? RGB(255, 0, 0) : layers_test::kMagenta;
  });
  p.dwModeBottom = 0;
  p.crCenter = JXDIB_NO_COLOR;
  p.dwFlags = JXDIB_IMG_FLAG_TRANSPARENT;
  layers_test::Canvas under(30, 30, RGB(0, 120, 0));
  EXPECT_TRUE(BlitDibPart(under.dc(), RECT{0, 0, 30, 30}, keyed.dc(), p));
  EXPECT_EQ(RGB(0, 120, 0), under.At(15, 15));
  EXPECT_EQ(RGB(255, 0, 0), under.At(15, 28));
  layers_test::BlendFunctionsGuard guard(false, true);
  EXPECT_FALSE(BlitDibPart(under.dc(), RECT{0, 0, 30, 30}, keyed.dc(), p));
}

TEST(SkinBlits, SoftwareTransparentBlitMasksTheKeyAndRestoresTheSource) {
  layers_test::Canvas source(4, 2, [](int x, int) { return x % 2 ? layers_test::kMagenta : RGB(10, 20, 30); });
  layers_test::Canvas dest(6, 4, RGB(0, 99, 0));
  EXPECT_TRUE(SoftwareTransparentBlit(dest.dc(), RECT{1, 1, 5, 3}, source.dc(), RECT{0, 0, 4, 2},
                                      layers_test::kMagenta));
  EXPECT_EQ(RGB(10, 20, 30), dest.At(1, 1));
  EXPECT_EQ(RGB(0, 99, 0), dest.At(2, 1));
  EXPECT_EQ(RGB(10, 20, 30), dest.At(3, 2));
  EXPECT_EQ(RGB(0, 99, 0), dest.At(0, 0));
  EXPECT_EQ(layers_test::kMagenta, source.At(1, 0));
  EXPECT_EQ(RGB(10, 20, 30), source.At(2, 1));
  EXPECT_FALSE(TransparentBlit(nullptr, RECT{0, 0, 1, 1}, source.dc(), RECT{0, 0, 1, 1}, 0));
}

TEST(FramePartLayers, CornersStayAndEdgesStretch) {
  // 12 × 12: 3-pixel corners red, edges green, centre blue.
  CJX_DIB pic;
  gui_test::Make24(pic, 12, 12, [](int x, int y) {
    bool ex = x < 3 || x >= 9, ey = y < 3 || y >= 9;
    return ex && ey ? RGB(255, 0, 0) : (ex || ey) ? RGB(0, 255, 0) : RGB(0, 0, 255);
  });
  layers_test::Canvas screen(40, 30, RGB(1, 1, 1));
  struct Case {
    const char* name;
    RECT borders;
    COLORREF centre;
    COLORREF atCentre;
    COLORREF atCorner;
    COLORREF atEdge;
  } cases[] = {
      {"nine parts", {3, 3, 3, 3}, JXDIB_NO_COLOR, RGB(0, 0, 255), RGB(255, 0, 0), RGB(0, 255, 0)},
      {"filled centre", {3, 3, 3, 3}, RGB(70, 70, 70), RGB(70, 70, 70), RGB(255, 0, 0), RGB(0, 255, 0)},
      {"no borders: nothing", {0, 0, 0, 0}, JXDIB_NO_COLOR, RGB(1, 1, 1), RGB(1, 1, 1), RGB(1, 1, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JXSkinBlitParams params;
    InitSkinBlitParams(&params);  // zero source: the whole picture
    params.rcBorders = c.borders;
    params.crCenter = c.centre;
    tagJXFramePartLayers* set = CreateDialogDCLayers(&params, &pic, screen.dc());
    ASSERT_NE(nullptr, set);
    EXPECT_EQ(c.centre == JXDIB_NO_COLOR, set->pLayers[JXFP_CENTER] != nullptr);
    EXPECT_EQ(12, set->params.rcSource.right);
    layers_test::Canvas target(40, 30, RGB(1, 1, 1));
    EXPECT_TRUE(DrawDialogDCLayers(set, RECT{0, 0, 40, 30}, target.dc()));
    EXPECT_EQ(c.atCentre, target.At(20, 15));
    EXPECT_EQ(c.atCorner, target.At(38, 28));
    EXPECT_EQ(c.atCorner, target.At(0, 0));
    EXPECT_EQ(c.atEdge, target.At(20, 1));
    EXPECT_EQ(c.atEdge, target.At(39, 15));
    EXPECT_TRUE(DrawDialogDCLayers(set, RECT{0, 0, 40, 30}, nullptr));
    DeleteDialogDCLayers(set);
    EXPECT_EQ(nullptr, set);
  }
  tagJXFramePartLayers* bare = CreateDialogDCLayers(nullptr, nullptr, screen.dc());
  ASSERT_NE(nullptr, bare);
  for (CJXDCLayer* layer : bare->pLayers) EXPECT_EQ(nullptr, layer);
  EXPECT_EQ(SRCCOPY, bare->params.dwRop);
  DeleteDialogDCLayers(bare);
}
