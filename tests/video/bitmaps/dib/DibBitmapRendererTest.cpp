/*
 * Renders small packed pictures through the one shared renderer and reads the resulting bitmaps
 * back pixel by pixel. The renderer remembers its last target between calls, so the fixture shuts
 * it down after each test to give the next one a fresh start. The tests own the bitmaps they get
 * back, while the target DCs are only lent to CDC objects.
 */
#include "video/bitmaps/dib/DibBitmapRenderer.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/gdi/GdiTestUtil.h"
#include "video/bitmaps/LpbiTestBlocks.h"

namespace {

class DibRenderer : public gditest::GdiTest {
 protected:
  void TearDown() override {
    // The renderer goes first, while the GDI fixture beneath it is still set up.
    ShutdownDibBitmapRenderer();
    gditest::GdiTest::TearDown();
  }
};

// The pixel of a rendered bitmap, through a DC of its own.
COLORREF PixelOf(CBitmap* bitmap, int x, int y) {
  // Selecting works only if the renderer has taken the bitmap out of its own memory DC before
  // returning it.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, static_cast<HBITMAP>(*bitmap));
  const COLORREF c = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  return c;
}

}  // namespace

TEST_F(DibRenderer, ScalesTheSourceIntoTheDestinationOverTheBackground) {
  // 2 × 2: top row red, bottom row green (bottom-up memory rows).
  lpbitest::Block picture(2, 2, 24, 0);
  for (int x = 0; x < 2; ++x) {
    uint8_t* top = picture.at(x, 0);
    // Bytes are blue, green, red, so index 2 is red and index 1 below is green.
    top[2] = 255;
    uint8_t* bottom = picture.at(x, 1);
    bottom[1] = 255;
  }
  gditest::MemDc target(4, 4);
  CDC dc;
  dc.Attach(target.dc);
  // The 2 × 2 picture fills columns and rows 2 to 5, so each source pixel covers 2 × 2: rows 2 and
  // 3 are red, rows 4 and 5 green. Around it the 10 × 8 bitmap keeps the blue background.
  std::unique_ptr<CBitmap> bitmap(GetDibBitmapRenderer()->RenderLpbiToBitmap(
      &dc, 10, 8, picture.header(), RECT{0, 0, 2, 2}, RECT{2, 2, 6, 6}, RGB(0, 0, 255)));
  // A CDC deletes the DC it holds when it dies. Detaching leaves the handle to target, which frees
  // it.
  dc.Detach();
  ASSERT_NE(nullptr, bitmap);
  ASSERT_NE(nullptr, bitmap->m_hObject);
  EXPECT_EQ(RGB(0, 0, 255), PixelOf(bitmap.get(), 0, 0));
  EXPECT_EQ(RGB(0, 0, 255), PixelOf(bitmap.get(), 9, 7));
  EXPECT_EQ(RGB(255, 0, 0), PixelOf(bitmap.get(), 2, 2));
  EXPECT_EQ(RGB(255, 0, 0), PixelOf(bitmap.get(), 5, 3));
  EXPECT_EQ(RGB(0, 255, 0), PixelOf(bitmap.get(), 3, 5));
  // Column 6 is the right edge of the destination, which is not included.
  EXPECT_EQ(RGB(0, 0, 255), PixelOf(bitmap.get(), 6, 5));
}

TEST_F(DibRenderer, TheSameTargetReusesItsMemoryDcAndAnotherMakesANewOne) {
  lpbitest::Block picture(2, 2, 24, 0x40);
  lpbitest::Block empty(0, 0, 24, 0);
  gditest::MemDc first(4, 4), second(4, 4);
  CDC a, b;
  a.Attach(first.dc);
  b.Attach(second.dc);
  DibBitmapRenderer* renderer = GetDibBitmapRenderer();
  ASSERT_NE(nullptr, renderer);
  // The steps build on one another, since the renderer carries its target and its flag from one to
  // the next; their order can't be changed.
  struct Step {
    CDC* target;
    BITMAPINFOHEADER* picture;
    bool sameAfter;
  } steps[] = {
      {&a, picture.header(), true},  // drew: the next one may say "same DC"
      {&a, picture.header(), true},
      {&b, empty.header(), false},  // a new memory DC, and nothing drawn
      {&b, picture.header(), true},
  };
  for (const Step& s : steps) {
    std::unique_ptr<CBitmap> bitmap(
        renderer->RenderLpbiToBitmap(s.target, 4, 4, s.picture, RECT{0, 0, 2, 2}, RECT{0, 0, 4, 4}, RGB(1, 2, 3)));
    ASSERT_NE(nullptr, bitmap);
    EXPECT_EQ(s.target->m_hDC, renderer->GetTargetDC());
    EXPECT_EQ(s.sameAfter, renderer->IsSameDC());
    // The empty picture leaves the background colour; the other one is filled with the byte 0x40.
    EXPECT_EQ(s.picture == empty.header() ? RGB(1, 2, 3) : RGB(0x40, 0x40, 0x40), PixelOf(bitmap.get(), 1, 1));
  }
  a.Detach();
  b.Detach();
}
