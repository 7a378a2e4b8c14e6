/*
 * Sends small generated pictures through the BMP and JPEG savers, CImageImport and the JPEG codec,
 * and compares the pixels that come back. MakeDib and ExpectedPicture describe the same picture,
 * one as a DIB and one as a QImage, so their formulas have to change together; FromBottomUp turns
 * imported rows into a QImage for the same comparison. CompareImages gives an empty string when
 * two pictures agree within the tolerance, which is 0 for lossless files and higher for JPEG. The
 * codec tests call encoder and decoder directly, without files.
 */
#include "outside/jpeg/JpegCodec.h"
#include "formats/pictures/PictureFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstring>
#include <vector>

namespace picture_files_test {

// A packed DIB: header, palette (for 8 bits) and pixels. Pixel (x, y), y
// counted from the top, is (r, g, b) = (x * 8, y * 8, 128) in 24 and 32 bits.
std::vector<BYTE> MakeDib(int width, int height, int bits, bool bottomUp = true) {
  // DIB rows are padded to four bytes: 5 pixels of 24 bits are 15 bytes and take 16. The zero fill
  // keeps the padding and the unused fourth byte of palette entries and 32-bit pixels at 0.
  DWORD stride = LpbiStride(width, static_cast<WORD>(bits));
  DWORD palette = bits == 8 ? 256 * 4 : 0;
  std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + palette + stride * height, 0);
  BITMAPINFOHEADER* h = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
  h->biSize = sizeof(BITMAPINFOHEADER);
  h->biWidth = width;
  // A negative height marks a top-down DIB. The row order below changes with it, so both forms
  // show the same picture.
  h->biHeight = bottomUp ? height : -height;
  h->biPlanes = 1;
  h->biBitCount = static_cast<WORD>(bits);
  h->biCompression = BI_RGB;
  BYTE* pal = dib.data() + sizeof(BITMAPINFOHEADER);
  for (DWORD i = 0; i < palette / 4; ++i) pal[4 * i] = pal[4 * i + 1] = pal[4 * i + 2] = static_cast<BYTE>(i);
  BYTE* px = pal + palette;
  for (int y = 0; y < height; ++y) {
    BYTE* row = px + stride * (bottomUp ? height - 1 - y : y);
    for (int x = 0; x < width; ++x) {
      if (bits == 8) {
        row[x] = static_cast<BYTE>(x * 8 + y);
      } else {
        BYTE* p = row + x * (bits / 8);
        p[0] = 128;
        // Colours are coordinates times 8 and have to fit a byte, so neither side may exceed 32
        // pixels: 31 * 8 = 248.
        p[1] = static_cast<BYTE>(y * 8);
        p[2] = static_cast<BYTE>(x * 8);
      }
    }
  }
  return dib;
}

QImage ExpectedPicture(int width, int height) {
  QImage img(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) img.setPixel(x, y, qRgb(x * 8, y * 8, 128));
  return img;
}

// The bottom-up 24-bit rows that CImageImport delivers, as an image.
QImage FromBottomUp(const BYTE* bits, int width, int height) {
  QImage img(width, height, QImage::Format_RGB32);
  DWORD stride = LpbiStride(width, 24);
  for (int y = 0; y < height; ++y) {
    // Row 0 of the image is the last one stored. The bytes are blue, green, red, so they are
    // passed to qRgb in reverse.
    const BYTE* row = bits + stride * (height - 1 - y);
    for (int x = 0; x < width; ++x) img.setPixel(x, y, qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]));
  }
  return img;
}

uint32_t Le32At(const std::vector<uint8_t>& b, size_t at) {
  // The top byte is widened to unsigned first; as an int, a value of 0x80 or more shifted by 24
  // would run into the sign bit.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t{b[at + 3]} << 24);
}

TEST(SaveDibAsBmpFileTest, WritesFileHeaderThenThePackedDib) {
  auto dir = jxtest::ScratchDir();
  struct {
    int bits;
    uint32_t pixelOffset;
  } cases[] = {{24, 54}, {32, 54}, {8, 54 + 1024}};
  // Pixels start after the 14-byte file header and the 40-byte info header, at 54. An 8-bit
  // picture has 256 palette entries of 4 bytes in between, which gives 1078.
  for (auto c : cases) {
    std::vector<BYTE> dib = MakeDib(5, 3, c.bits);
    std::string path = (dir / ("p" + std::to_string(c.bits) + ".bmp")).string();
    ASSERT_TRUE(SaveDibAsBmpFile(path.c_str(), reinterpret_cast<BITMAPINFOHEADER*>(dib.data()))) << c.bits;
    std::vector<uint8_t> file = jxtest::ReadFileBytes(path);
    ASSERT_EQ(14 + dib.size(), file.size());
    EXPECT_EQ('B', file[0]);
    EXPECT_EQ('M', file[1]);
    EXPECT_EQ(file.size(), Le32At(file, 2));
    EXPECT_EQ(c.pixelOffset, Le32At(file, 10));
    EXPECT_EQ(0, std::memcmp(file.data() + 14, dib.data(), dib.size()));
    // ExpectedPicture follows the 24 and 32-bit formula; the 8-bit picture holds grey values x * 8
    // + y, so its bytes alone are compared.
    if (c.bits != 8) {
      QImage loaded(QString::fromStdString(path));
      EXPECT_EQ("", jxtest::CompareImages(ExpectedPicture(5, 3), loaded.convertToFormat(QImage::Format_RGB32)));
    }
  }
  std::vector<BYTE> bad = MakeDib(5, 3, 24);
  reinterpret_cast<BITMAPINFOHEADER*>(bad.data())->biBitCount = 7;
  std::string badPath = (dir / "bad.bmp").string();
  EXPECT_FALSE(SaveDibAsBmpFile(badPath.c_str(), reinterpret_cast<BITMAPINFOHEADER*>(bad.data())));
  // A refused header must not leave an empty or partial file behind.
  EXPECT_FALSE(std::filesystem::exists(badPath));
  EXPECT_FALSE(SaveDibAsBmpFile(badPath.c_str(), nullptr));
}

TEST(SaveDibAsJpegFileTest, EncodesBottomUpAndTopDownPicturesTheRightWayUp) {
  auto dir = jxtest::ScratchDir();
  for (int bits : {24, 32}) {
    for (bool bottomUp : {true, false}) {
      std::vector<BYTE> dib = MakeDib(32, 24, bits, bottomUp);
      std::string path = (dir / ("p" + std::to_string(bits) + (bottomUp ? "b" : "t") + ".jpg")).string();
      // The result is 1 for success and 0 for failure, not an HRESULT. An upside-down picture
      // would miss the tolerance of 12, since green differs by 23 * 8 = 184 between the top and
      // bottom rows.
      ASSERT_EQ(1, SaveDibAsJpegFile(reinterpret_cast<BITMAPINFOHEADER*>(dib.data()), path.c_str(), 95));
      QImage loaded(QString::fromStdString(path));
      ASSERT_FALSE(loaded.isNull());
      EXPECT_EQ("", jxtest::CompareImages(ExpectedPicture(32, 24), loaded.convertToFormat(QImage::Format_RGB32), 12))
          << bits << bottomUp;
    }
  }
  std::vector<BYTE> paletted = MakeDib(8, 8, 8);
  EXPECT_EQ(0, SaveDibAsJpegFile(reinterpret_cast<BITMAPINFOHEADER*>(paletted.data()), (dir / "x.jpg").string().c_str(), 90));
  std::vector<BYTE> dib = MakeDib(8, 8, 24);
  EXPECT_EQ(0, SaveDibAsJpegFile(reinterpret_cast<BITMAPINFOHEADER*>(dib.data()), (dir / "no/such/dir.jpg").string().c_str(), 90));
}

TEST(ImageImportTest, OpensJpegAndOtherPicturesAndReadsRectangles) {
  auto dir = jxtest::ScratchDir();
  std::vector<BYTE> dib = MakeDib(30, 20, 24);
  std::string jpg = (dir / "a.jpg").string();
  ASSERT_EQ(1, SaveDibAsJpegFile(reinterpret_cast<BITMAPINFOHEADER*>(dib.data()), jpg.c_str(), 100));
  std::string png = (dir / "a.png").string();
  ASSERT_TRUE(ExpectedPicture(30, 20).save(QString::fromStdString(png)));
  std::string bmp = (dir / "a.bmp").string();
  ASSERT_TRUE(SaveDibAsBmpFile(bmp.c_str(), reinterpret_cast<BITMAPINFOHEADER*>(dib.data())));

  for (const std::string& path : {jpg, png, bmp}) {
    // PNG and BMP lose nothing and have to match exactly; the JPEG may be off by up to 6 even at
    // quality 100.
    bool exact = path != jpg;
    CImageImport import;
    ASSERT_EQ(S_OK, import.Open(path.c_str()));
    ImageImportInfo info{sizeof(ImageImportInfo), 0, 0};
    ASSERT_EQ(S_OK, import.GetInfo(&info, IMAGEIMPORT_INFO_SIZE));
    EXPECT_EQ(30, info.ii_Width);
    EXPECT_EQ(20, info.ii_Height);

    BITMAPINFOHEADER header;
    std::vector<BYTE> bits(LpbiStride(30, 24) * 20);
    ASSERT_EQ(S_OK, import.Read(&header, bits.data(), static_cast<DWORD>(bits.size()), nullptr));
    EXPECT_EQ(30, header.biWidth);
    EXPECT_EQ(20, header.biHeight);
    EXPECT_EQ(24, header.biBitCount);
    EXPECT_EQ("", jxtest::CompareImages(ExpectedPicture(30, 20), FromBottomUp(bits.data(), 30, 20), exact ? 0 : 6));

    // Right and bottom are exclusive, so this is 17 - 10 = 7 by 9 - 5 = 4 pixels. The rows come
    // packed for the new width, 21 bytes padded to 24, not at the stride of the whole picture.
    RECT r{10, 5, 17, 9};
    ASSERT_EQ(S_OK, import.Read(&header, bits.data(), static_cast<DWORD>(bits.size()), &r));
    EXPECT_EQ(7, header.biWidth);
    EXPECT_EQ(4, header.biHeight);
    EXPECT_EQ("", jxtest::CompareImages(ExpectedPicture(30, 20).copy(10, 5, 7, 4), FromBottomUp(bits.data(), 7, 4),
                                        exact ? 0 : 6));

    // The right edge 31 lies one past the width of 30. Such a rectangle is refused, not clipped.
    RECT outside{25, 0, 31, 5};
    EXPECT_EQ(E_INVALIDARG, import.Read(&header, bits.data(), static_cast<DWORD>(bits.size()), &outside));
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER), import.Read(&header, bits.data(), 100, nullptr));
  }

  CImageImport none;
  ImageImportInfo info{sizeof(ImageImportInfo), 0, 0};
  EXPECT_EQ(E_FAIL, none.GetInfo(&info, IMAGEIMPORT_INFO_SIZE));
  EXPECT_EQ(E_FAIL, none.Open((dir / "missing.png").string().c_str()));
  // Begins like a JPEG and then breaks off, so a check of the first bytes alone would not be
  // enough to refuse it.
  jxtest::WriteFileBytes(dir / "junk.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3});
  EXPECT_EQ(E_FAIL, none.Open((dir / "junk.jpg").string().c_str()));
  jxtest::WriteFileBytes(dir / "junk.png", {1, 2, 3});
  EXPECT_EQ(E_FAIL, none.Open((dir / "junk.png").string().c_str()));
}

TEST(JpegCodecTest, Yuy2PicturesAreCodedWithoutColourConversion) {
  const int w = 16, h = 8;
  std::vector<BYTE> yuy2(w * 2 * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w / 2; ++x) {
      BYTE* p = &yuy2[y * w * 2 + x * 4];
      p[0] = p[2] = 128;  // Y
      p[1] = 128;         // U
      p[3] = 128;         // V: mid grey
    }
  CJpegEncoder encoder;
  std::vector<BYTE> jpeg;
  ASSERT_TRUE(encoder.Encode(yuy2.data(), w * 2, w, h, JpegPixelLayout::Yuy2, 90, jpeg));
  CJpegDecoder decoder;
  int dw = 0, dh = 0;
  ASSERT_TRUE(decoder.ReadSize(jpeg.data(), jpeg.size(), &dw, &dh));
  EXPECT_EQ(w, dw);
  EXPECT_EQ(h, dh);
  std::vector<BYTE> bgr(w * 3 * h);
  ASSERT_TRUE(decoder.DecodeBgr24(jpeg.data(), jpeg.size(), bgr.data(), w * 3, w, h));
  // With U and V at their neutral 128, a luma of 128 gives 128 in all three colours; the 2 allows
  // for rounding.
  for (BYTE v : bgr) EXPECT_NEAR(128, v, 2);
  // Odd widths cannot be YUY2; the wrong size is refused on decoding.
  EXPECT_FALSE(encoder.Encode(yuy2.data(), w * 2, w - 1, h, JpegPixelLayout::Yuy2, 90, jpeg));
  // Encoded again so that the checks below do not depend on what the refused call left in `jpeg`.
  ASSERT_TRUE(encoder.Encode(yuy2.data(), w * 2, w, h, JpegPixelLayout::Yuy2, 90, jpeg));
  EXPECT_FALSE(decoder.DecodeBgr24(jpeg.data(), jpeg.size(), bgr.data(), w * 3, w, h + 1));
  // Damaged data never reads past its end.
  for (size_t cut = 0; cut < jpeg.size(); cut += 7) decoder.DecodeBgr24(jpeg.data(), cut, bgr.data(), w * 3, w, h);
}

}  // namespace picture_files_test

namespace picture_files_test {

TEST(JpegCodecTest, BandsCodedOnThreadsDecodeToTheSamePicture) {
  struct Case {
    int width, height;
    JpegPixelLayout layout;
  } cases[] = {{320, 200, JpegPixelLayout::Bgr24}, {256, 135, JpegPixelLayout::Bgrx32}, {160, 96, JpegPixelLayout::Yuy2},
               {64, 40, JpegPixelLayout::Bgr24}};
  CJpegEncoder single;
  CJpegParallelEncoder parallel(4);
  CJpegDecoder decoder;
  for (const Case& c : cases) {
    int bpp = c.layout == JpegPixelLayout::Bgr24 ? 3 : c.layout == JpegPixelLayout::Bgrx32 ? 4 : 2;
    std::vector<BYTE> px(static_cast<size_t>(c.width) * bpp * c.height);
    // The i / 97 term keeps rows apart. i * 31 alone repeats every 256 bytes, so in the 256-pixel,
    // 4-byte case each row of 1024 bytes would be the same, and bands joined in the wrong order
    // could pass unseen.
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<BYTE>((i * 31 + i / 97) & 0xFF);
    // Bottom-up rows, as DIBs come.
    ptrdiff_t stride = -static_cast<ptrdiff_t>(c.width * bpp);
    // The top row is the last in memory, and the negative stride walks up from it.
    const BYTE* top = px.data() + static_cast<size_t>(c.width) * bpp * (c.height - 1);
    std::vector<BYTE> a, b;
    ASSERT_TRUE(single.Encode(top, stride, c.width, c.height, c.layout, 80, a));
    ASSERT_TRUE(parallel.Encode(top, stride, c.width, c.height, c.layout, 80, b));
    std::vector<BYTE> da(static_cast<size_t>(c.width) * 3 * c.height), db(da.size());
    ASSERT_TRUE(decoder.DecodeBgr24(a.data(), a.size(), da.data(), c.width * 3, c.width, c.height));
    ASSERT_TRUE(decoder.DecodeBgr24(b.data(), b.size(), db.data(), c.width * 3, c.width, c.height));
    // The decoded pixels are compared, not the files, since joined bands need not give the same
    // bytes as one pass. No tolerance is allowed: splitting the work must not change a pixel.
    EXPECT_EQ(da, db) << c.width << "x" << c.height;
  }
  std::vector<std::vector<BYTE>> notJpeg = {{1, 2, 3}};
  std::vector<BYTE> out;
  // A band that is not a JPEG makes the join report failure.
  EXPECT_FALSE(JoinJpegBands(notJpeg, 10, out));
}

}  // namespace picture_files_test
