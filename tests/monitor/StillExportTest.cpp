// Stills of the movie's frame written as bitmaps and JPEGs and read back.
#include "monitor/MonitorFixture.h"

#include <QImage>

#include "monitor/graphics/StillExport.h"
#include "support/TestSupport.h"

namespace {

class StillExport : public MonitorTest {};

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

TEST_F(StillExport, TheFrameAtTheCursorIsWrittenAsBitmapAndJpegAndTheMovieFlagsStayAsTheyWere) {
  ProjektInfo* movie = ColourMovie(30, 90, 210);
  movie->pi_Flags = 0x30001;
  const std::filesystem::path folder = jxtest::ScratchDir("stills");
  const std::string bmp = (folder / "still.bmp").string();
  const std::string jpg = (folder / "still.jpg").string();
  ASSERT_EQ(S_OK, ExportStillPictureTo(movie, bmp, SIZE{320, 240}, false));
  ASSERT_EQ(S_OK, ExportStillPictureTo(movie, jpg, SIZE{320, 240}, true));
  EXPECT_EQ(0x30001u, movie->pi_Flags);
  // The bitmap: file header, 40-byte header, bottom-up BGR rows.
  const std::vector<uint8_t> bytes = jxtest::ReadFileBytes(bmp);
  ASSERT_GT(bytes.size(), 54u);
  EXPECT_EQ('B', bytes[0]);
  EXPECT_EQ('M', bytes[1]);
  EXPECT_EQ(54u, Le32(bytes, 10));
  EXPECT_EQ(320u, Le32(bytes, 18));
  EXPECT_EQ(240u, Le32(bytes, 22));
  EXPECT_EQ(24, bytes[28]);
  EXPECT_EQ(30, bytes[54]);
  EXPECT_EQ(90, bytes[55]);
  EXPECT_EQ(210, bytes[56]);
  QImage picture(QString::fromStdString(jpg));
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(320, picture.width());
  const QRgb c = picture.pixel(160, 120);
  EXPECT_NEAR(210, qRed(c), 3);
  EXPECT_NEAR(90, qGreen(c), 3);
  EXPECT_NEAR(30, qBlue(c), 3);
}

TEST_F(StillExport, PaddedRowsAreWrittenWithoutSkew) {
  // 322 pixels: each 24-bit row carries two bytes of padding. A white
  // column at x 300 stays at x 300 from the top to the bottom.
  const LONG w = 322, h = 120;
  BITMAPINFOHEADER* dib = CreateLpbi(w, h, 24, MEMTYPE_TEMPORARY);
  ASSERT_NE(nullptr, dib);
  const size_t stride = LpbiStride(w, 24);
  ASSERT_EQ(968u, stride);
  BYTE* p = GetLpbiPixels(dib);
  std::memset(p, 0, stride * h);
  for (LONG y = 0; y < h; ++y) std::memset(p + stride * y + 3 * 300, 255, 3);
  const std::string jpg = (jxtest::ScratchDir("stills") / "padded.jpg").string();
  ASSERT_TRUE(WriteLpbiToJpegFile(jpg.c_str(), dib, -1));
  FreeLpbiBlock(dib, MEMTYPE_TEMPORARY);
  QImage picture(QString::fromStdString(jpg));
  ASSERT_EQ(w, picture.width());
  for (int y : {2, 60, 117}) {
    EXPECT_GT(qGreen(picture.pixel(300, y)), 200) << y;
    EXPECT_LT(qGreen(picture.pixel(290, y)), 40) << y;
    EXPECT_LT(qGreen(picture.pixel(310, y)), 40) << y;
  }
}

TEST_F(StillExport, TheExportSizeHasAWidthOfWholeSixteens) {
  struct Case {
    SIZE render;
    double aspect;
    SIZE expected;
  };
  const Case cases[] = {
      {{720, 576}, 16.0 / 9.0, {1024, 576}},
      {{720, 576}, 4.0 / 3.0, {768, 576}},
      {{720, 575}, 1.0, {320, 240}},  // neither 575 nor 766 is a multiple of 16
      {{640, 480}, 1.9, {912, 480}},  // 912 is 57 × 16
  };
  for (const Case& c : cases) {
    const SIZE s = StillExportSize(c.render, c.aspect, nullptr);
    EXPECT_EQ(c.expected.cx, s.cx) << c.render.cx << "x" << c.render.cy << " @ " << c.aspect;
    EXPECT_EQ(c.expected.cy, s.cy);
  }
}

TEST_F(StillExport, TheCommandAsksForTheFileAndWritesIt) {
  ProjektInfo* movie = ColourMovie(255, 0, 0);
  const std::filesystem::path target = jxtest::ScratchDir("stills") / "asked";
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {target.string()}, 0}});
  EXPECT_EQ(S_OK, ExportStillPicture(movie, false));
  EXPECT_TRUE(std::filesystem::exists(target.string() + ".bmp"));
  // Cancelled: nothing.
  JxScriptFileDialogAnswers({JxFileDialogAnswer{false, {}, 0}});
  EXPECT_EQ(S_FALSE, ExportStillPicture(movie, true));
}

}  // namespace
