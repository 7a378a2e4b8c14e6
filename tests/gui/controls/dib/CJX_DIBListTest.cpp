/*
 * Checks a shared picture list and a visibility mask against small BMP files and generated
 * pictures. The list tests follow user counts through loading, sharing and release, together with
 * the entry count and byte total, which have to fall back to zero. The mask tests build one bit
 * per pixel from the distance to a reference pixel's colour, then read it through IsVisible and
 * the raw bits. Resizing needs the mask bitmap, so CreateMaskBitmap has to come first.
 */
#include "gui/controls/dib/CJX_DIBList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/controls/dib/CVisibilityMask.h"
#include "gui/GuiTestSupport.h"
#include "support/TestSupport.h"

namespace diblist_test {

// A 24-bit BMP file of w × h in one colour.
std::string WriteBmp(const std::string& name, int w, int h, BYTE r, BYTE g, BYTE b) {
  std::filesystem::path p = jxtest::HomeDir() / name;
  gui_test::WriteBmp24(p, w, h, RGB(r, g, b));
  return p.string();
}

}  // namespace diblist_test

TEST(CJX_DIBList, SharesPicturesByExactNameAndCountsUsers) {
  std::string a = diblist_test::WriteBmp("a.bmp", 4, 3, 1, 2, 3);
  CJX_DIBList list;
  CJX_DIB* first = list.GetDIB(a.c_str(), false);
  ASSERT_NE(nullptr, first);
  // Three rows of 4 × 24 / 8 = 12 bytes, which need no padding, plus the 40-byte BITMAPINFOHEADER:
  // 76.
  EXPECT_EQ(3 * 24 * 4 / 8 + 40, list.GetByteCount());
  CJX_DIB* second = list.GetDIB(a.c_str(), false);
  EXPECT_EQ(first, second);
  ASSERT_EQ(1, list.GetCount());
  EXPECT_EQ(2, list.GetEntry(0)->nUsers);

  // Another spelling of the name is another entry (a file that may not exist).
  std::string upper = a.substr(0, a.size() - 5) + "A.bmp";
  EXPECT_EQ(nullptr, list.GetDIB(upper.c_str(), false));
  EXPECT_EQ(1, list.GetCount());

  // A successful release sets the caller's pointer to null; the entry stays for the second user.
  EXPECT_TRUE(list.ReleaseDIB(&first));
  EXPECT_EQ(nullptr, first);
  EXPECT_EQ(1, list.GetCount());
  EXPECT_TRUE(list.ReleaseDIB(&second));
  EXPECT_EQ(0, list.GetCount());
  EXPECT_EQ(0, list.GetByteCount());

  CJX_DIB stranger;
  CJX_DIB* p = &stranger;
  EXPECT_FALSE(list.ReleaseDIB(&p));
  EXPECT_EQ(&stranger, p);
  CJX_DIB* none = nullptr;
  EXPECT_FALSE(list.ReleaseDIB(&none));
  EXPECT_FALSE(list.ReleaseDIB(nullptr));
}

TEST(CJX_DIBList, KeptEntriesOutliveTheirLastUser) {
  std::string a = diblist_test::WriteBmp("kept.bmp", 2, 2, 9, 9, 9);
  std::string b = diblist_test::WriteBmp("other.bmp", 2, 2, 8, 8, 8);
  CJX_DIBList list;
  CJX_DIB* kept = list.GetDIB(a.c_str(), true);
  CJX_DIB* other = list.GetDIB(b.c_str(), false);
  ASSERT_NE(nullptr, kept);
  ASSERT_NE(nullptr, other);
  // Copied because ReleaseDIB clears kept; the address later proves that the same picture is
  // handed out again.
  CJX_DIB* same = kept;
  EXPECT_TRUE(list.ReleaseDIB(&kept));
  int index = -1;
  CJX_DIBListEntry* entry = list.FindByName(a.c_str(), &index);
  ASSERT_NE(nullptr, entry);
  EXPECT_EQ(0, index);
  EXPECT_EQ(0, entry->nUsers);
  EXPECT_EQ(same, list.GetDIB(a.c_str(), false));
  EXPECT_EQ(1, list.FindByName(a.c_str(), nullptr)->nUsers);
  EXPECT_EQ(nullptr, list.FindByName("nothing.bmp", &index));
  // With two entries held, a miss sets the index to 2, one past the last.
  EXPECT_EQ(2, index);
  list.Clear();
  EXPECT_EQ(0, list.GetCount());
  EXPECT_EQ(0, list.GetByteCount());
}

// Squared distances of 768 (3 × 16²) and 1024 (32²) bracket the limit. The leftmost pixel is the
// highest bit, so in 0xCF, 1100 1111, pixels 2 and 3 are clear.
TEST(CVisibilityMask, BuildsBitsByColourDistance) {
  // 17 × 2: reference colour at (0, 0); pixel x differs by the table below.
  const COLORREF ref = RGB(100, 100, 100);
  CJX_DIB pic;
  gui_test::Make24(pic, 17, 2, [&](int x, int y) {
    if (y == 1) return RGB(0, 0, 0);
    switch (x) {
      case 1: return RGB(116, 116, 116);  // distance² 768: visible
      case 2: return RGB(132, 100, 100);  // distance² 1024: not
      case 3: return RGB(68, 100, 100);   // the same the other way
      default: return ref;
    }
  });
  CVisibilityMask mask;
  ASSERT_TRUE(mask.BuildFromDIB(&pic, POINT{0, 0}));
  // Rows are padded: 17 pixels take 32 bits. Pixel 17 has a bit in the row but still counts as not
  // visible.
  EXPECT_EQ(32u, mask.GetRowBits());
  EXPECT_EQ(2u, mask.GetRows());
  EXPECT_TRUE(mask.IsVisible(0, 0));
  EXPECT_TRUE(mask.IsVisible(1, 0));
  EXPECT_FALSE(mask.IsVisible(2, 0));
  EXPECT_FALSE(mask.IsVisible(3, 0));
  EXPECT_TRUE(mask.IsVisible(16, 0));
  EXPECT_FALSE(mask.IsVisible(17, 0));
  EXPECT_FALSE(mask.IsVisible(-1, 0));
  EXPECT_FALSE(mask.IsVisible(0, 1));
  EXPECT_FALSE(mask.IsVisible(0, 2));
  // Row 1 starts at byte 4 (32 row bits).
  EXPECT_EQ(0xCF, mask.GetBits()[0]);  // pixels 0, 1 and 4 to 7
  EXPECT_EQ(0x00, mask.GetBits()[4]);
}

TEST(CVisibilityMask, ResizeScalesByNearestNeighbour) {
  CJX_DIB pic;
  gui_test::Make24(pic, 10, 10, [](int x, int y) { return (x + y) % 3 == 0 ? RGB(0, 0, 0) : RGB(255, 255, 255); });
  CVisibilityMask mask;
  ASSERT_TRUE(mask.BuildFromDIB(&pic, POINT{0, 0}));
  mask.Resize(20, 20);  // without a bitmap nothing happens
  EXPECT_EQ(10u, mask.GetWidth());
  ASSERT_TRUE(mask.CreateMaskBitmap());
  EXPECT_FALSE(mask.CreateMaskBitmap());
  ASSERT_NE(nullptr, mask.GetBitmap());
  BITMAP bm{};
  mask.GetBitmap()->GetBitmap(&bm);
  EXPECT_EQ(16, bm.bmWidth);
  EXPECT_EQ(1, bm.bmBitsPixel);

  mask.Resize(20, 20);
  EXPECT_EQ(20u, mask.GetWidth());
  EXPECT_EQ(32u, mask.GetRowBits());
  // Doubling maps target x to source x / 2: (5, 2) reads (2, 1), whose sum of 3 makes it visible.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) EXPECT_EQ((x / 2 + y / 2) % 3 == 0, mask.IsVisible(x, y)) << x << "," << y;
  EXPECT_FALSE(mask.IsVisible(25, 0));
  // A zero side is ignored, and the mask keeps its size.
  mask.Resize(0, 5);
  EXPECT_EQ(20u, mask.GetWidth());
  mask.Free();
  EXPECT_FALSE(mask.IsVisible(0, 0));
  EXPECT_EQ(0u, mask.GetRowBits());
}
