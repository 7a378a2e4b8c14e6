// The explorer's image lists: pictures kept under the item's full path and
// counted per use, fixed images before them, magenta left out wherever a
// picture is drawn; and the default columns a configuration gives a list.
#include "explorer/config/ExplorerConfig.h"
#include "explorer/list/DynamicImageList.h"
#include "explorer/view/DefaultColumns.h"
#include "explorer/view/ImageListManager.h"
#include "gui/controls/treelist/TreeListTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kMagenta = kExplorerTransparentColour;

// A 32-bit picture painted by a function of (x, y); the caller owns it.
HBITMAP Picture(int w, int h, const std::function<COLORREF(int, int)>& colour) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) SetPixel(dc, x, y, colour(x, y));
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

HBITMAP Plain(int w, int h, COLORREF c) {
  return Picture(w, h, [c](int, int) { return c; });
}

// A white surface to draw on, read back pixel by pixel.
class Surface {
 public:
  Surface(int w, int h) : m_bitmap(Plain(w, h, kWhite)), m_dc(CreateCompatibleDC(nullptr)) {
    m_old = SelectObject(m_dc, m_bitmap);
  }
  ~Surface() {
    SelectObject(m_dc, m_old);
    DeleteDC(m_dc);
    DeleteObject(m_bitmap);
  }
  HDC dc() const { return m_dc; }
  COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y) & 0xFFFFFF; }

 private:
  HBITMAP m_bitmap;
  HDC m_dc;
  HGDIOBJ m_old;
};

TEST(ExplorerImageListTest, TheExplorersTwoListsHoldThumbnailsAndIconsWithTheMagentaKey) {
  CJXExplorerConfig config;
  CJXExplorerImageListManager* manager = config.GetImageListManager();
  ASSERT_NE(manager, nullptr);
  manager->AddExplorerImageLists(nullptr, nullptr, nullptr);
  ASSERT_EQ(manager->GetImageListCount(), 2);
  struct Case {
    int list;
    SIZE size;
  } cases[] = {{kExplorerThumbnailImages, {48, 36}}, {kExplorerSmallImages, {16, 16}}};
  for (const Case& c : cases) {
    CJXDynamicImageList* images = manager->GetImageList(c.list);
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(images->GetImageSize().cx, c.size.cx) << c.list;
    EXPECT_EQ(images->GetImageSize().cy, c.size.cy) << c.list;
    EXPECT_EQ(images->GetTransparentColour(), 0xFF00FFu) << c.list;
  }
}

TEST(ExplorerImageListTest, AListNumberOutsideTheListsGetsEachOperationsFailureAnswer) {
  CJXExplorerImageListManager manager;
  manager.AddExplorerImageLists(nullptr, nullptr, nullptr);
  Surface surface(8, 8);
  HBITMAP picture = Plain(16, 16, RGB(255, 0, 0));
  for (int list : {-1, 2, 5}) {
    EXPECT_EQ(manager.GetImageIndex(list, "/v/a.avi"), -1) << list;
    EXPECT_EQ(manager.AddImageAlias(list, "/v/a.avi", 0), 0) << list;
    EXPECT_EQ(manager.AddImageBitmap(list, "/v/a.avi", picture, true), 0) << list;
    EXPECT_FALSE(manager.ReleaseImage(list, "/v/a.avi")) << list;
    EXPECT_FALSE(manager.DrawImage(list, surface.dc(), "/v/a.avi", 0, 0)) << list;
    EXPECT_FALSE(manager.DrawImageInRect(list, surface.dc(), "/v/a.avi", RECT{0, 0, 8, 8}, RECT{0, 0, 0, 0}))
        << list;
    EXPECT_FALSE(manager.ClearImageList(list)) << list;
  }
  DeleteObject(picture);
  // An unknown key of a real list draws nothing but answers true.
  EXPECT_TRUE(manager.DrawImage(kExplorerSmallImages, surface.dc(), "/nothing", 0, 0));
  EXPECT_EQ(surface.At(3, 3), kWhite);
}

TEST(ExplorerImageListTest, APictureSharedByTwoRowsIsKeptOnceUntilBothLetGo) {
  CJXExplorerImageListManager manager;
  manager.AddExplorerImageLists(nullptr, nullptr, nullptr);
  // Red with a magenta corner, then a blue one for the same path.
  HBITMAP red = Picture(16, 16, [](int x, int y) { return x < 4 && y < 4 ? kMagenta : RGB(255, 0, 0); });
  EXPECT_EQ(manager.AddImageBitmap(kExplorerSmallImages, "/v/clip.avi", red, false), 0);
  EXPECT_EQ(manager.AddImageBitmap(kExplorerSmallImages, "/v/clip.avi", Plain(16, 16, RGB(0, 0, 255)), false), 0);
  EXPECT_EQ(manager.GetImageList(kExplorerSmallImages)->GetAddedCount(), 1);

  Surface surface(40, 40);
  ASSERT_TRUE(manager.DrawImage(kExplorerSmallImages, surface.dc(), "/v/clip.avi", 10, 10));
  EXPECT_EQ(surface.At(20, 20), RGB(255, 0, 0));  // the first picture stayed
  EXPECT_EQ(surface.At(11, 11), kWhite);          // magenta is left out
  EXPECT_EQ(surface.At(9, 20), kWhite);           // nothing beside it
  // Keyed by path: the thumbnail list does not know it.
  EXPECT_EQ(manager.GetImageIndex(kExplorerThumbnailImages, "/v/clip.avi"), -1);

  EXPECT_TRUE(manager.ReleaseImage(kExplorerSmallImages, "/v/clip.avi"));
  EXPECT_EQ(manager.GetImageIndex(kExplorerSmallImages, "/v/clip.avi"), 0);
  EXPECT_TRUE(manager.ReleaseImage(kExplorerSmallImages, "/v/clip.avi"));
  EXPECT_EQ(manager.GetImageIndex(kExplorerSmallImages, "/v/clip.avi"), -1);
  EXPECT_EQ(manager.GetImageList(kExplorerSmallImages)->GetAddedCount(), 0);
  EXPECT_FALSE(manager.ReleaseImage(kExplorerSmallImages, "/v/clip.avi"));
}

TEST(ExplorerImageListTest, FixedImagesComeFirstAndAReleasedPictureMovesTheLaterOnesDown) {
  // Five fixed icons of 16 x 16 side by side, each its own grey.
  HBITMAP strip = Picture(80, 16, [](int x, int) { return RGB(40 * (x / 16), 40 * (x / 16), 40 * (x / 16)); });
  CJXDynamicImageList images;
  ASSERT_TRUE(images.Init(nullptr, strip, 16, 16, kMagenta));
  DeleteObject(strip);  // the list keeps its own copy
  ASSERT_EQ(images.GetFixedCount(), 5);
  images.AddBitmap("/v/a.avi", Plain(16, 16, RGB(255, 0, 0)), false);
  images.AddBitmap("/v/b.avi", Plain(16, 16, RGB(0, 255, 0)), false);
  EXPECT_EQ(images.GetIndex("/v/a.avi"), 5);
  EXPECT_EQ(images.GetIndex("/v/b.avi"), 6);

  struct Alias {
    const char* key;
    int index;
    bool made;
    int expected;  // the key's index afterwards
  } aliases[] = {
      {"/v/folder", 3, true, 3},   // a fixed image
      {"/v/copy.avi", 6, true, 6},  // the second added picture
      {"/v/none.avi", 7, false, -1},
      {"/v/negative", -1, false, -1},
  };
  for (const Alias& a : aliases) {
    EXPECT_EQ(images.AddAlias(a.key, a.index), a.made) << a.key;
    EXPECT_EQ(images.GetIndex(a.key), a.expected) << a.key;
  }
  Surface surface(20, 20);
  images.Draw(surface.dc(), 2, 2, "/v/folder");
  EXPECT_EQ(surface.At(10, 10), RGB(120, 120, 120));

  // a.avi goes: b.avi and its alias move down to 5.
  EXPECT_TRUE(images.Release("/v/a.avi"));
  EXPECT_EQ(images.GetIndex("/v/a.avi"), -1);
  EXPECT_EQ(images.GetIndex("/v/b.avi"), 5);
  EXPECT_EQ(images.GetIndex("/v/copy.avi"), 5);

  EXPECT_TRUE(images.Clear());
  EXPECT_EQ(images.GetIndex("/v/b.avi"), -1);
  EXPECT_EQ(images.GetIndex("/v/folder"), -1);
  EXPECT_EQ(images.GetFixedCount(), 5);
}

TEST(ExplorerImageListTest, APictureScaledIntoARectangleLeavesItsMagentaOut) {
  CJXExplorerImageListManager manager;
  manager.AddExplorerImageLists(nullptr, nullptr, nullptr);
  // A 48 x 36 thumbnail: its left half magenta, its right half blue.
  manager.AddImageBitmap(kExplorerThumbnailImages, "/v/photo.jpg",
                         Picture(48, 36, [](int x, int) { return x < 24 ? kMagenta : RGB(0, 0, 255); }), false);
  Surface surface(120, 80);
  // Whole picture (source all 0) doubled into (0, 0, 96, 72).
  ASSERT_TRUE(manager.DrawImageInRect(kExplorerThumbnailImages, surface.dc(), "/v/photo.jpg", RECT{0, 0, 96, 72},
                                      RECT{0, 0, 0, 0}));
  EXPECT_EQ(surface.At(20, 30), kWhite);
  EXPECT_EQ(surface.At(70, 30), RGB(0, 0, 255));
  EXPECT_EQ(surface.At(100, 30), kWhite);
  EXPECT_EQ(surface.At(70, 75), kWhite);
}

class ExplorerColumnsTest : public treelist_test::TreeListTest {};

TEST_F(ExplorerColumnsTest, AListKeepsTheDefaultColumnsInEveryViewModeAndShowsThemInTheDetailModes) {
  CJXExplorerConfig config;
  config.SetDefaultColumns(nullptr);  // no list: nothing
  CJX_JXTLCBaseListbox viewless;      // a box without a view: nothing
  config.SetDefaultColumns(&viewless);

  MakeBox();
  struct Case {
    int mode;
    int shown;  // header columns
  } cases[] = {{0, 0}, {1, 0}, {2, 5}, {3, 5}, {4, 0}};
  for (const Case& c : cases) {
    const int mode = c.mode;
    box->GetView()->SetViewMode(mode);
    config.SetDefaultColumns(box.get());
    std::string ids, widths, names;
    box->GetView()->GetColumnStrings(&ids, &widths, &names);
    EXPECT_EQ(ids, "0,4,2,5,6") << mode;
    EXPECT_EQ(widths, "0,200,50,100,200") << mode;
    EXPECT_EQ(names, "\"\",\"Name\",\"Typ\",\"Größe\",\"geändert am\"") << mode;
    EXPECT_EQ(box->GetView()->GetColumnCount(), c.shown) << mode;
  }
}

}  // namespace
