// Picture projects drawn for the arranger: uniform borders trimmed side by
// side until none is left, and a caption centred over the picture.
#include "video/pictures/PictureDrawing.h"

#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/VideoEngineServices.h"
#include "records/Projekt.h"
#include "video/paint/VideoPaint.h"
#include "video/pictures/PictureFixtures.h"
#include "video/pictures/PictureProjects.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace picturetest;

namespace {

constexpr QRgb kBorder = 0xFFFFFFFF, kStripe = 0xFF000000;

class PictureDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(InitProgramBase(), 1);
    saved_ = VideoEngineServiceSlot().Get();
    InstallPictureServices();
    dc_ = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    // The negative height makes the rows run from the top down, and 32-bit pixels need no row
    // padding, so At can index the memory as y * kW + x.
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), kW, -kH, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    surface_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The memory belongs to the bitmap and is gone once the surface is deleted.
    pixels_ = static_cast<const uint32_t*>(bits);
    old_ = SelectObject(dc_, surface_);
    RECT all{0, 0, kW, kH};
    // A known background colour, which reads back as 0x323C46 wherever nothing was drawn.
    HBRUSH grey = CreateSolidBrush(RGB(50, 60, 70));
    FillRect(dc_, &all, grey);
    DeleteObject(grey);
  }
  void TearDown() override {
    // A bitmap can't be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc_, old_);
    DeleteObject(surface_);
    DeleteDC(dc_);
    // The projects must go while the program base still exists. Each round takes the new head of
    // the list, so the loop relies on DeleteProjekt unlinking the project and lowering the count.
    while (SampleBase->sb_ProjektCount > 0) {
      auto* project = reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_ProjektList));
      ReleaseProjectDrawDib(project);
      DeleteProjekt(project);
    }
    VideoEngineServiceSlot().Exchange(saved_);
    FreeProgramBase();
  }
  // A picture project of the image, written as PNG.
  ProjektInfo* Project(const QImage& image, const char* name) {
    DWORD flags = 0;
    ProjektInfo* project = CreatePictureProjekt(WriteTo(folder_, name, QtPicture(image, "png")).c_str(), nullptr, &flags);
    // ASSERT_NE can't be used in a function that returns a value, so callers check for null
    // themselves.
    EXPECT_NE(project, nullptr);
    return project;
  }
  // The top byte is masked off because GDI drawing doesn't maintain it as alpha.
  uint32_t At(int x, int y) const { return pixels_[y * kW + x] & 0xFFFFFF; }

  static constexpr int kW = 120, kH = 80;
  std::filesystem::path folder_ = jxtest::ScratchDir("picturedraw");
  VideoEngineServices saved_;
  HDC dc_ = nullptr;
  HBITMAP surface_ = nullptr;
  HGDIOBJ old_ = nullptr;
  const uint32_t* pixels_ = nullptr;
};

// 30 × 20: a white frame, a black stripe down the left edge (which keeps the
// top and bottom rows from being uniform until it is gone) and the test
// pattern inside at (6, 5), 16 × 8.
QImage Framed() {
  QImage image(30, 20, QImage::Format_RGB32);
  image.fill(kBorder);
  // The right column is white throughout and the left one black, so these sides can go at once.
  // Only without the stripe do the top and bottom rows become plain white, which forces a second
  // pass over the sides.
  for (int y = 0; y < 20; ++y) image.setPixel(0, y, kStripe);
  QPainter(&image).drawImage(6, 5, TestImage(16, 8));
  return image;
}

TEST_F(PictureDrawing, UniformBordersAreTrimmedUntilNoneIsLeft) {
  const QImage framed = Framed().convertToFormat(QImage::Format_RGB888).mirrored();  // bottom-up rows, 24 bits
  BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), 30, 20, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  // 30 pixels of 3 bytes are 90, padded to 92 per row; QImage and a DIB both align rows to four
  // bytes.
  std::vector<BYTE> bits(static_cast<size_t>(framed.bytesPerLine()) * 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) {
      const QRgb c = framed.pixel(x, y);
      BYTE* p = &bits[static_cast<size_t>(y) * framed.bytesPerLine() + x * 3];
      p[0] = static_cast<BYTE>(qBlue(c)), p[1] = static_cast<BYTE>(qGreen(c)), p[2] = static_cast<BYTE>(qRed(c));
    }
  // The rows are stored bottom-up, but the rectangle counts from the top: 5 to 5 + 8 = 13. Counted
  // from the bottom, the top would be 20 - 13 = 7.
  RECT r = TrimmedPictureRect(&header, bits.data());
  EXPECT_EQ(r.left, 6);
  EXPECT_EQ(r.top, 5);
  EXPECT_EQ(r.right, 22);
  EXPECT_EQ(r.bottom, 13);
  // One colour all over: kept whole rather than trimmed away.
  std::fill(bits.begin(), bits.end(), BYTE{0x80});
  r = TrimmedPictureRect(&header, bits.data());
  EXPECT_TRUE(r.left == 0 && r.top == 0 && r.right == 30 && r.bottom == 20);
  header.biBitCount = 8;
  r = TrimmedPictureRect(&header, bits.data());
  EXPECT_EQ(r.right, 30);
}

TEST_F(PictureDrawing, ATrimmedPictureFillsTheRectangleWithItsContent) {
  ProjektInfo* project = Project(Framed(), "framed.png");
  ASSERT_NE(project, nullptr);
  const RECT cell{4, 2, 20, 10};  // the content's own size: pixel for pixel
  ASSERT_TRUE(DrawPictureTrimmed(project, &cell, dc_, true));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(At(4 + x, 2 + y), TestColour(x, y).rgb() & 0xFFFFFF) << x << "," << y;
  EXPECT_EQ(At(3, 2), 0x323C46u) << "nothing drawn outside";
  // This has the full 30 × 20 size of the picture, so the untrimmed drawing is also pixel for
  // pixel and column 41 is the one right next to the stripe.
  const RECT whole{40, 0, 70, 20};
  ASSERT_TRUE(DrawPictureTrimmed(project, &whole, dc_, false));
  EXPECT_EQ(At(40, 0), 0u) << "the stripe";
  EXPECT_EQ(At(41, 0), 0xFFFFFFu) << "the frame";
  EXPECT_FALSE(DrawPictureTrimmed(nullptr, &whole, dc_, true));
  ProjektInfo other{};
  EXPECT_FALSE(DrawPictureTrimmed(&other, &whole, dc_, true)) << "not a picture project";
}

TEST_F(PictureDrawing, TheCaptionStandsCentredOverTheUntrimmedPicture) {
  QImage plain(60, 40, QImage::Format_RGB32);
  plain.fill(0xFF204060);
  for (int y = 0; y < 40; ++y) plain.setPixel(0, y, kStripe);
  // A 4 × 4 patch in the exact middle of the 60 × 40 picture; it is all that remains once the
  // stripe and the plain colour are trimmed.
  QPainter(&plain).drawImage(28, 18, TestImage(4, 4));
  ProjektInfo* project = Project(plain, "plain.png");
  ASSERT_NE(project, nullptr);
  struct Case {
    const char* caption;
    bool wrapped;
  };
  for (const Case& c : {Case{"Sea", false}, Case{"Summer by the sea, the second week", true}}) {
    SCOPED_TRACE(c.caption);
    ASSERT_TRUE(DrawPictureWithCaption(project, 0, 0, kW, kH, dc_, c.caption, 10, 5, 8, RGB(255, 255, 0), 2.0, 1.5));
    EXPECT_EQ(At(0, 0), 0u) << "with a caption the stripe stays";
    // Collects the box around all pixels of exactly the caption's colour. The starting values are
    // reversed, so right stays -1 if no such pixel is found.
    int left = kW, right = -1, top = kH, bottom = -1;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (At(x, y) == 0xFFFF00u) left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
                                   bottom = std::max(bottom, y);
    ASSERT_GE(right, 0) << "the caption in its colour";
    EXPECT_GE(left, 20);   // 10 × 2 in from each side
    EXPECT_LT(right, kW - 20);
    EXPECT_GE(top, 7);     // 5 × 1.5 down
    EXPECT_LE(std::abs((left + right + 1) / 2 - kW / 2), 4) << "centred";
    // The factors are 2.0 across and 1.5 down, so the font size is 8 × 1.5 = 12. One line stays
    // within 14 rows; the long caption doesn't fit the 120 - 2 × 20 = 80 columns and has to take
    // more.
    const int lineHeight = 12;  // 8 × the smaller factor
    EXPECT_EQ(bottom - top > lineHeight + 2, c.wrapped);
  }
  // An empty caption trims the picture: the patch in the middle fills it all.
  ASSERT_TRUE(DrawPictureWithCaption(project, 0, 0, kW, kH, dc_, "", 10, 5, 8, RGB(255, 255, 0), 2.0, 1.5));
  EXPECT_EQ(At(0, 0), TestColour(0, 0).rgb() & 0xFFFFFF);
}

}  // namespace
