// The window behind the movie windows: its ground colour, and its border
// drawn from the frame's placement pictures or, without them, from two-pixel
// slices of the arranger edge pieces, corners at their own height whatever
// the window's size.
#include "../document/DocShell.h"

#include "app/mdi/CMDIClientWnd.h"
#include "platform/ui/UiTest.h"
#include "video/bitmaps/dib/CDIB.h"

#include <QImage>

#include <memory>

using namespace doctest;

namespace {

// A top-down 24-bit picture of one colour.
std::unique_ptr<CDIB> Solid(int width, int height, COLORREF colour) {
  auto dib = std::make_unique<CDIB>();
  dib->Create(width, -height, 24, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      BYTE* p = dib->GetPixelAddress(x, y);
      p[0] = GetBValue(colour);
      p[1] = GetGValue(colour);
      p[2] = GetRValue(colour);
    }
  return dib;
}

MdiClientSkin g_skin;
const MdiClientSkin* Skin() { return &g_skin; }

class MdiClient : public DocShell {
 protected:
  void SetUp() override {
    DocShell::SetUp();
    g_skin = MdiClientSkin{};
    SetMdiClientSkinProvider(Skin);
    // The frame subclassed its client when it was made.
    ASSERT_NE(nullptr, main->GetMdiClient().m_hWnd);
  }
  void TearDown() override {
    SetMdiClientSkinProvider(nullptr);
    DocShell::TearDown();
  }
  QImage Pixels() {
    main->GetMdiClient().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
    app->Pump();
    return JxReadWindowPixels(main->GetMdiClient().m_hWnd);
  }
  static bool Is(const QImage& image, int x, int y, COLORREF c) {
    const QRgb p = image.pixel(x, y);
    return qRed(p) == GetRValue(c) && qGreen(p) == GetGValue(c) && qBlue(p) == GetBValue(c);
  }
};

TEST_F(MdiClient, TheGroundBetweenMovieWindowsIsTheSkinsGrey) {
  const QImage image = Pixels();
  ASSERT_FALSE(image.isNull());
  EXPECT_TRUE(Is(image, image.width() / 2, image.height() / 2, kMdiClientGround));
  EXPECT_TRUE(Is(image, 10, image.height() - 10, kMdiClientGround));
}

TEST_F(MdiClient, PlacementPicturesAreTheWholeBorder) {
  auto top = Solid(4, 1, RGB(200, 0, 0)), left = Solid(1, 4, RGB(0, 200, 0));
  auto edge = Solid(4, 4, RGB(0, 0, 200));
  g_skin.placements[5] = top.get();
  g_skin.placements[4] = left.get();
  g_skin.leftTop = g_skin.left = g_skin.leftBottom = edge.get();
  QImage image = Pixels();
  EXPECT_TRUE(Is(image, image.width() / 2, 0, RGB(200, 0, 0)));
  EXPECT_TRUE(Is(image, image.width() - 1, 1, RGB(200, 0, 0)));
  EXPECT_TRUE(Is(image, 1, image.height() / 2, RGB(0, 200, 0)));
  EXPECT_FALSE(Is(image, 0, image.height() / 2, RGB(0, 0, 200)));  // the edges are not used

  // A picture only in a slot this window does not draw: no border at all.
  g_skin.placements[5] = g_skin.placements[4] = nullptr;
  auto unused = Solid(4, 4, RGB(200, 200, 0));
  g_skin.placements[2] = unused.get();
  image = Pixels();
  for (COLORREF c : {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200), RGB(200, 200, 0)}) {
    EXPECT_FALSE(Is(image, 0, image.height() / 2, c));
    EXPECT_FALSE(Is(image, image.width() / 2, image.height() - 1, c));
  }
}

TEST_F(MdiClient, EdgeSlicesKeepTheirCornersAtTheirOwnHeight) {
  const COLORREF cornerTop = RGB(250, 0, 0), side = RGB(0, 250, 0), cornerBottom = RGB(0, 0, 250),
                 bottom = RGB(250, 250, 0), rightSide = RGB(0, 250, 250);
  auto lt = Solid(6, 10, cornerTop), l = Solid(6, 3, side), lb = Solid(8, 7, cornerBottom);
  auto b = Solid(5, 4, bottom), rb = Solid(8, 7, cornerBottom), rt = Solid(6, 10, cornerTop),
       r = Solid(6, 3, rightSide);
  g_skin.leftTop = lt.get();
  g_skin.left = l.get();
  g_skin.leftBottom = lb.get();
  g_skin.bottom = b.get();
  g_skin.rightBottom = rb.get();
  g_skin.rightTop = rt.get();
  g_skin.right = r.get();
  for (const CSize size : {CSize(1024, 768), CSize(800, 520)}) {
    SCOPED_TRACE(size.cx);
    main->MoveWindow(0, 0, size.cx, size.cy);
    const QImage image = Pixels();
    const int W = image.width(), H = image.height();
    EXPECT_TRUE(Is(image, 0, 0, cornerTop));
    EXPECT_TRUE(Is(image, 1, 9, cornerTop));
    EXPECT_TRUE(Is(image, 0, 10, side));
    EXPECT_TRUE(Is(image, 1, H / 2, side));
    EXPECT_TRUE(Is(image, 0, H - 7, cornerBottom));
    EXPECT_TRUE(Is(image, 0, H - 8, side));
    EXPECT_TRUE(Is(image, W / 2, H - 1, bottom));
    EXPECT_TRUE(Is(image, W - 1, 9, cornerTop));
    EXPECT_TRUE(Is(image, W - 2, H / 2, rightSide));
    EXPECT_TRUE(Is(image, W - 1, H - 1, cornerBottom));
    // No top row: the middle of the top edge is not painted from the pieces.
    for (COLORREF c : {cornerTop, side, cornerBottom, bottom, rightSide}) EXPECT_FALSE(Is(image, W / 2, 0, c));
  }
}

}  // namespace
