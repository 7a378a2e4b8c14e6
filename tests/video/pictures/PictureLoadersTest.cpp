// Picture files as callers load them: a file of each kind written by the
// test, the order in which kinds are told apart, header-only and preview
// loads with their flag words, and damaged files refused cleanly.
#include "video/pictures/PictureLoaders.h"

#include "core/files/FileHandles.h"
#include "core/memory/TypedMemory.h"
#include "core/system/Requesters.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/VideoFrame.h"
#include "video/pictures/PictureFixtures.h"

#include <gtest/gtest.h>

#include <QImageReader>

#include <cstring>
#include <string>
#include <vector>

using namespace picturetest;

namespace {

// Pixel (x, y), top-down, of a 24-bit bottom-up block as a colour.
QColor PixelOf(BITMAPINFOHEADER* block, int x, int y) {
  // Rows are stored bottom first, so y is counted back from the last row: at height 7, y = 0 is
  // stored row 6. Each pixel is blue, green, red, which is why red is read from p[2].
  const size_t stride = static_cast<size_t>(LpbiStride(block->biWidth, 24));
  const BYTE* p = GetLpbiPixels(block) + stride * static_cast<size_t>(block->biHeight - 1 - y) + 3 * x;
  return QColor(p[2], p[1], p[0]);
}
// The same row order as in PixelOf, with one alpha byte per pixel and the stride of an 8-bit row.
BYTE AlphaOf(BITMAPINFOHEADER* block, int x, int y) {
  const size_t stride = static_cast<size_t>(LpbiStride(block->biWidth, 8));
  return GetLpbiPixels(block)[stride * static_cast<size_t>(block->biHeight - 1 - y) + x];
}

// Every pixel equal to the reference picture (the test picture when null)
// within the tolerance.
void ExpectTestPicture(BITMAPINFOHEADER* block, int width, int height, int tolerance, const QImage* reference = nullptr) {
  // A failed ASSERT in this helper returns from the helper only; the calling test goes on with its
  // next statement.
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(block->biWidth, width);
  ASSERT_EQ(block->biHeight, height);
  ASSERT_EQ(block->biBitCount, 24);
  EXPECT_EQ(block->biCompression, static_cast<DWORD>(BI_RGB));
  EXPECT_EQ(block->biClrUsed, 0u);
  // The image size counts the row padding: at width 13 a row is 39 bytes padded to 40, so 7 rows
  // give 280.
  EXPECT_EQ(block->biSizeImage, LpbiStride(width, 24) * height);
  // Only the largest channel difference is kept, so a wrong picture gives one failure with its
  // worst error instead of one per pixel.
  int worst = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const QColor got = PixelOf(block, x, y), want = reference ? reference->pixelColor(x, y) : TestColour(x, y);
      worst = std::max({worst, std::abs(got.red() - want.red()), std::abs(got.green() - want.green()),
                        std::abs(got.blue() - want.blue())});
    }
  EXPECT_LE(worst, tolerance);
}

// Brackets every test with two balances: the graphics memory in use must return to its starting
// value, and no file handle may stay open. A test therefore has to free each block and release
// each frame it gets. Requesters are diverted into messages_, so that error texts can be compared
// and no dialog waits for an answer.
class PictureLoaders : public ::testing::Test {
 protected:
  void SetUp() override {
    before_ = Memory[MEMTYPE_GRAPHICS].load();
    previous_ = SetRequesterPresenter([this](const RequesterRequest& r) {
      messages_.push_back(r.text);
      return 1;
    });
  }
  void TearDown() override {
    // The presenter captures this fixture, so the previous one has to be back in place before the
    // fixture is destroyed.
    SetRequesterPresenter(previous_);
    // A test left early by a failed ASSERT may skip its frees; this check then fails as well, as a
    // consequence of the first failure.
    EXPECT_EQ(Memory[MEMTYPE_GRAPHICS].load(), before_) << "picture memory left behind";
    EXPECT_EQ(GetOpenFileHandleCount(), 0);
  }
  std::string Write(const std::string& name, const Bytes& bytes) { return WriteTo(folder_, name, bytes); }
  // Returns -1 when the file cannot be opened. The handle is closed again before returning,
  // otherwise the handle count in TearDown would not be zero.
  int Kind(const std::string& path) {
    HMMIO file = OpenFileHandle(path.c_str(), kOpenRead, FALSE);
    if (!file) return -1;
    const int kind = DetectPictureFileKind(file, path.c_str());
    CloseFileHandle(file);
    return kind;
  }
  // Qt's readers are plugins, so the list depends on the machine the test runs on.
  static bool HasQtReader(const char* format) { return QImageReader::supportedImageFormats().contains(format); }

  std::filesystem::path folder_ = jxtest::ScratchDir("pictures");
  std::vector<std::string> messages_;
  RequesterPresenter previous_;
  int32_t before_ = 0;
};

TEST_F(PictureLoaders, EachKindLoadsIntoA24BitBottomUpBlock) {
  // 13 pixels make 39 bytes per row, so each row needs one padding byte and a wrong stride would
  // shift the picture visibly.
  QImage image = TestImage(13, 7);
  struct Case {
    const char* name;
    Bytes bytes;
    int kind;
    int tolerance;
    const char* reader;  // Qt reader the kind needs, null for none
    bool lossy = false;  // compared with Qt's own decode of the file
  };
  // The BMP and the kit pictures must match the test picture exactly. The JPEG is compared with
  // Qt's decode of the same file instead, because compression has already changed the colours; a
  // difference of 2 per channel allows for two decoders rounding differently.
  std::vector<Case> cases = {
      {"bottom-up.bmp", Bmp24(13, 7), PICTURE_KIND_BMP, 0, nullptr},
      {"top-down.bmp", Bmp24(13, 7, true), PICTURE_KIND_BMP, 0, nullptr},
      {"photo.jpg", Jpeg(13, 7, 100), PICTURE_KIND_JPEG, 2, nullptr, true},
      {"lossless.png", QtPicture(image, "png"), PICTURE_KIND_KIT, 0, "png"},
      {"scan.tif", QtPicture(image, "tiff"), PICTURE_KIND_KIT, 0, "tiff"},
      {"web.webp", QtPicture(image, "webp"), PICTURE_KIND_KIT, 0, "webp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reader and writer can be missing independently: HasQtReader asks for the one, and empty
    // bytes from QtPicture mean the other is absent. Such a kind is skipped, not failed.
    if (c.reader && (!HasQtReader(c.reader) || c.bytes.empty())) {
      std::printf("skipped %s: Qt has no %s reader or writer here (qt6-image-formats-plugins)\n", c.name, c.reader);
      continue;
    }
    const std::string path = Write(c.name, c.bytes);
    EXPECT_EQ(Kind(path), c.kind);
    // Both outputs start as a non-null dummy address, so the null expected in alpha below proves
    // that the loader writes the output even when there is no alpha.
    BITMAPINFOHEADER* colour = reinterpret_cast<BITMAPINFOHEADER*>(1);
    BITMAPINFOHEADER* alpha = reinterpret_cast<BITMAPINFOHEADER*>(1);
    DWORD flags = 0;
    ASSERT_EQ(LoadPictureFileToLpbi(&colour, &alpha, path.c_str(), &flags), 1);
    EXPECT_EQ(alpha, nullptr);
    const QImage decoded = QImage::fromData(c.bytes.data(), static_cast<int>(c.bytes.size()));
    ExpectTestPicture(colour, 13, 7, c.tolerance, c.lossy ? &decoded : nullptr);
    FreePictureLpbi(colour);
  }
  // A kind Qt reads but does not write, written by hand: a 1 x 1 GIF (a
  // two-colour table, one LZW-coded pixel of index 0).
  const Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0xFF,
                     0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
  struct Small {
    const char* name;
    Bytes bytes;
    const char* reader;
    QColor topLeft, bottomRight;
  } small[] = {
      {"dot.gif", gif, "gif", QColor(0, 128, 255), QColor(0, 128, 255)},
  };
  for (const Small& c : small) {
    SCOPED_TRACE(c.name);
    if (!HasQtReader(c.reader)) {
      std::printf("skipped %s: Qt has no %s reader here (qt6-image-formats-plugins)\n", c.name, c.reader);
      continue;
    }
    const std::string path = Write(c.name, c.bytes);
    EXPECT_EQ(Kind(path), PICTURE_KIND_KIT);
    BITMAPINFOHEADER* colour = nullptr;
    // Null for the alpha output and for the flags is allowed; the caller then just does not get
    // them.
    ASSERT_EQ(LoadPictureFileToLpbi(&colour, nullptr, path.c_str(), nullptr), 1);
    EXPECT_EQ(PixelOf(colour, 0, 0), c.topLeft);
    // For a 1 x 1 picture this is the same pixel as the one above.
    EXPECT_EQ(PixelOf(colour, colour->biWidth - 1, colour->biHeight - 1), c.bottomRight);
    FreePictureLpbi(colour);
  }
}

TEST_F(PictureLoaders, PaletteBitmapsWidenTheirColours) {
  for (bool os2 : {false, true}) {
    SCOPED_TRACE(os2 ? "OS/2 core header" : "Windows info header");
    const std::string path = Write(os2 ? "core.bmp" : "info.bmp", Bmp8(6, 4, 16, os2));
    EXPECT_EQ(Kind(path), PICTURE_KIND_BMP);
    // Loads the BMP without conversion to 24 bits, so the header and the colour table can be
    // looked at as the loader built them.
    BITMAPINFOHEADER* raw = LoadBmpFileToLpbi(path.c_str());
    ASSERT_NE(raw, nullptr);
    // The OS/2 file has a 12-byte header, yet the block carries a 40-byte one: the loader rewrites
    // the core header into an info header.
    EXPECT_EQ(raw->biSize, 40u);
    EXPECT_EQ(raw->biBitCount, 8);
    // A core header has no fields for resolution or colour count, so these three values are
    // supplied by the loader. 256 matches the full table that Bmp8 writes for this header.
    if (os2) {
      EXPECT_EQ(raw->biXPelsPerMeter, 2953);
      EXPECT_EQ(raw->biYPelsPerMeter, 2953);
      EXPECT_EQ(raw->biClrUsed, 256u);
    }
    // The table starts straight behind the 40-byte header and has 4-byte entries in both cases, so
    // the 3-byte OS/2 entries have been widened. Entry 9 must read 27, 45, 63, 0.
    const BYTE* table = reinterpret_cast<const BYTE*>(raw) + 40;
    for (int i : {0, 1, 9, 15}) {
      EXPECT_EQ(table[4 * i], i * 3);
      EXPECT_EQ(table[4 * i + 1], i * 5);
      EXPECT_EQ(table[4 * i + 2], i * 7);
      EXPECT_EQ(table[4 * i + 3], 0);
    }
    FreePictureLpbi(raw);

    BITMAPINFOHEADER* colour = nullptr;
    ASSERT_EQ(LoadPictureFileToLpbi(&colour, nullptr, path.c_str(), nullptr), 1);
    ASSERT_EQ(colour->biBitCount, 24);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) {
        // The table stores blue first while QColor takes red first, hence the reversed factors.
        // Pixel (5, 3) has index 8 and must come out as red 56, green 40, blue 24.
        const int i = (x + y) % 16;
        EXPECT_EQ(PixelOf(colour, x, y), QColor(i * 7, i * 5, i * 3)) << x << "," << y;
      }
    FreePictureLpbi(colour);
  }
}

TEST_F(PictureLoaders, AlphaComesFromTheImagingKitAndEmptyAlphaIsDropped) {
  QImage image(4, 3, QImage::Format_ARGB32);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) image.setPixel(x, y, qRgba(10 * x, 20 * y, 30, 60 * x + y));
  BITMAPINFOHEADER* colour = nullptr;
  BITMAPINFOHEADER* alpha = nullptr;
  const std::string path = Write("alpha.png", QtPicture(image, "png"));
  ASSERT_EQ(LoadPictureFileToLpbi(&colour, &alpha, path.c_str(), nullptr), 1);
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(alpha->biBitCount, 8);
  EXPECT_EQ(alpha->biClrUsed, 0u);
  EXPECT_EQ(alpha->biWidth, 4);
  EXPECT_EQ(alpha->biHeight, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(AlphaOf(alpha, x, y), 60 * x + y);
      // Column 0 has alpha 0 to 2 and must still show its full colour, for example blue 30 at (0,
      // 0): colours are delivered without being multiplied by alpha.
      EXPECT_EQ(PixelOf(colour, x, y), QColor(10 * x, 20 * y, 30));
    }
  FreePictureLpbi(colour);
  FreePictureLpbi(alpha);

  // Alpha 0 in every pixel counts as no alpha at all.
  image.fill(qRgba(1, 2, 3, 0));
  const std::string clear = Write("clear.png", QtPicture(image, "png"));
  ASSERT_EQ(LoadPictureFileToLpbi(&colour, &alpha, clear.c_str(), nullptr), 1);
  // alpha still held the address freed above, so null here also shows that the loader resets the
  // output.
  EXPECT_EQ(alpha, nullptr);
  FreePictureLpbi(colour);
}

TEST_F(PictureLoaders, KindsAreToldApartInTheirOrder) {
  // Three contents under many names show what decides each kind, the bytes or the extension. BMP
  // is known by its bytes under any name, and a PNG named .bmp goes to the kit, whereas .jxb is
  // taken by name even with PNG bytes behind it.
  const Bytes bmp = Bmp24(4, 4), jpeg = Jpeg(8, 8), png = QtPicture(TestImage(4, 4), "png");
  struct Case {
    const char* name;
    const Bytes* bytes;
    int kind;
  } cases[] = {
      {"a.bmp", &bmp, PICTURE_KIND_BMP},
      {"bmp-named.jxc2", &bmp, PICTURE_KIND_BMP},       // the BMP test comes first
      {"jpeg-named.jxc2", &jpeg, PICTURE_KIND_NONE},    // refused before the JPEG test
      {"jpeg-named.JXC", &jpeg, PICTURE_KIND_NONE},
      {"a.jpg", &jpeg, PICTURE_KIND_JPEG},
      {"jpeg-named.png", &jpeg, PICTURE_KIND_JPEG},
      {"jpeg-named.tiff", &jpeg, PICTURE_KIND_KIT},     // excluded extension: the kit reads it
      {"jpeg-named.ti", &jpeg, PICTURE_KIND_KIT},       // a fragment of the excluded list
      {"jpeg-without-extension", &jpeg, PICTURE_KIND_KIT},
      {"picture.jxb", &png, PICTURE_KIND_JXB},
      {"a.png", &png, PICTURE_KIND_KIT},
      {"png-named.bmp", &png, PICTURE_KIND_KIT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.name, *c.bytes);
    EXPECT_EQ(Kind(path), c.kind);
    // Opens the file again, since Kind has closed its own handle. IsPictureFile must agree with
    // the detection: true for every kind except PICTURE_KIND_NONE.
    HMMIO file = OpenFileHandle(path.c_str(), kOpenRead, FALSE);
    EXPECT_EQ(IsPictureFile(file, path.c_str()), c.kind != PICTURE_KIND_NONE);
    CloseFileHandle(file);
  }
  EXPECT_EQ(GetKitPictureFormat(Write("k.jpg", jpeg).c_str()), KIT_FORMAT_JPEG);
  EXPECT_EQ(GetKitPictureFormat(Write("k.png", png).c_str()), KIT_FORMAT_PNG);
}

TEST_F(PictureLoaders, HeaderOnlyAndPreviewFlagsAreAnsweredByKind) {
  const std::string bmp = Write("h.bmp", Bmp24(6, 5));
  const std::string jpg = Write("h.jpg", Jpeg(30, 20));
  const std::string png = Write("h.png", QtPicture(TestImage(6, 5), "png"));

  // JPEG: a 40-byte header of the full picture.
  DWORD flags = PICTURE_LOAD_HEADER_ONLY;
  BITMAPINFOHEADER* colour = nullptr;
  ASSERT_EQ(LoadPictureFileToLpbi(&colour, nullptr, jpg.c_str(), &flags), 1);
  // The flag word is input and output. A bit still set on return tells the caller that the request
  // was met, here that only a header came back.
  EXPECT_EQ(flags, PICTURE_LOAD_HEADER_ONLY);
  EXPECT_EQ(colour->biSize, 40u);
  EXPECT_EQ(colour->biWidth, 30);
  EXPECT_EQ(colour->biHeight, 20);
  EXPECT_EQ(colour->biBitCount, 24);
  EXPECT_EQ(colour->biPlanes, 1);
  // 30 pixels are 90 bytes, padded to 92 per row. The 1840 bytes describe the full picture
  // although no pixels follow the header.
  EXPECT_EQ(colour->biSizeImage, 92u * 20u);
  // The block is only 40 bytes long whatever its biSizeImage says, so it is freed with that size
  // given explicitly.
  FreeTypedMemory(colour, 40, MEMTYPE_GRAPHICS);

  // BMP and PNG files do not answer a header-only request: alone it fails, and together with the
  // preview flag it gives the full picture. In both cases the request bits come back cleared,
  // while the unrelated bit 0x100 passes through unchanged.
  struct Case {
    const std::string* path;
    DWORD flagsIn;
    int result;
    DWORD flagsOut;
  } cases[] = {
      {&bmp, PICTURE_LOAD_HEADER_ONLY, 0, 0},
      {&bmp, PICTURE_LOAD_HEADER_ONLY | PICTURE_LOAD_PREVIEW, 1, 0},
      {&png, PICTURE_LOAD_HEADER_ONLY, 0, 0},
      {&png, PICTURE_LOAD_HEADER_ONLY | PICTURE_LOAD_PREVIEW | 0x100, 1, 0x100},
      {&jpg, PICTURE_LOAD_PREVIEW, 1, 0},  // no Exif preview: the full picture
      {&bmp, PICTURE_LOAD_PREVIEW, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.path + " flags " + std::to_string(c.flagsIn));
    // A copy, because the loader changes the word and the table entry is constant.
    DWORD f = c.flagsIn;
    colour = nullptr;
    EXPECT_EQ(LoadPictureFileToLpbi(&colour, nullptr, c.path->c_str(), &f), c.result);
    EXPECT_EQ(f, c.flagsOut);
    if (c.result) {
      ASSERT_NE(colour, nullptr);
      EXPECT_GT(colour->biSizeImage, 0u);  // a full picture
      FreePictureLpbi(colour);
    } else {
      EXPECT_EQ(colour, nullptr);
    }
  }
}

TEST_F(PictureLoaders, PreviewFlagReturnsTheExifThumbnail) {
  // A small flat picture inside a 64 x 48 photo, so the size alone tells which of the two was
  // loaded.
  const Bytes preview = FlatJpeg(16, 12, QColor(0, 0, 255));
  const std::string path = Write("camera.jpg", JpegWithExif(Jpeg(64, 48), ExifTiffWithPreview(preview, false)));
  DWORD flags = PICTURE_LOAD_PREVIEW;
  BITMAPINFOHEADER* colour = nullptr;
  ASSERT_EQ(LoadPictureFileToLpbi(&colour, nullptr, path.c_str(), &flags), 1);
  // The bit stays set because a preview was really delivered; the cases without one in the test
  // above come back with it cleared.
  EXPECT_EQ(flags, PICTURE_LOAD_PREVIEW);
  EXPECT_EQ(colour->biWidth, 16);
  EXPECT_EQ(colour->biHeight, 12);
  FreePictureLpbi(colour);

  // The same file without the flag must give the main picture, not the thumbnail. Qt's decode of
  // the whole file is the reference, as JPEG colours differ from the test picture.
  flags = 0;
  ASSERT_EQ(LoadPictureFileToLpbi(&colour, nullptr, path.c_str(), &flags), 1);
  const Bytes file = jxtest::ReadFileBytes(path);
  const QImage decoded = QImage::fromData(file.data(), static_cast<int>(file.size()));
  ExpectTestPicture(colour, 64, 48, 2, &decoded);
  FreePictureLpbi(colour);
}

TEST_F(PictureLoaders, FramesCarryTheLoadAndTheCallersQuietBit) {
  const std::string png = Write("f.png", QtPicture(TestImage(5, 4, QImage::Format_ARGB32), "png"));
  DWORD flags = PICTURE_LOAD_PREVIEW;
  CVideoFrame* frame = LoadPictureFileToVideoFrame(png.c_str(), &flags);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(flags, 0u);  // no preview in a PNG; quiet was the loader's own
  EXPECT_EQ(frame->GetMemoryType(), MEMTYPE_GRAPHICS);
  SIZE size{};
  frame->GetSize(&size);
  EXPECT_EQ(size.cx, 5);
  EXPECT_EQ(size.cy, 4);
  // Compare the cleared picture in the alpha test: only an alpha that is 0 everywhere is dropped,
  // not one that is fully opaque.
  EXPECT_NE(frame->GetAlphaLpbi(), nullptr);  // opaque alpha is alpha all the same
  frame->Release();

  const std::string missing = (folder_ / "missing.png").string();
  flags = 0;
  // The frame loader reports a missing file by null alone. It keeps its requester quiet without
  // leaving the quiet bit in the caller's word, so flags is still 0.
  EXPECT_EQ(LoadPictureFileToVideoFrame(missing.c_str(), &flags), nullptr);
  EXPECT_EQ(flags, 0u);
  EXPECT_TRUE(messages_.empty());
  // The block loader is not quiet by itself: the same missing file, with no flag word, shows one
  // message.
  EXPECT_EQ(LoadPictureFileToLpbi(nullptr, nullptr, missing.c_str(), nullptr), 0);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("Cannot open file"), std::string::npos);
  DWORD quiet = PICTURE_LOAD_QUIET;
  EXPECT_EQ(LoadPictureFileToLpbi(nullptr, nullptr, missing.c_str(), &quiet), 0);
  // Still the one message from the call before, so the quiet bit has suppressed the second.
  EXPECT_EQ(messages_.size(), 1u);

  DWORD header = PICTURE_LOAD_HEADER_ONLY;
  // The JPEG itself is readable, but a header without pixels cannot become a frame, so the request
  // gives null. TearDown then checks that the header block was not left behind.
  EXPECT_EQ(LoadPictureFileToVideoFrame(Write("f.jpg", Jpeg(8, 8)).c_str(), &header), nullptr);
  // Without a colour output the load is a readability test.
  EXPECT_EQ(LoadPictureFileToLpbi(nullptr, nullptr, png.c_str(), nullptr), 1);
  // An empty path and a null path are refused with 0 like an unreadable file.
  EXPECT_EQ(LoadPictureFileToLpbi(nullptr, nullptr, "", nullptr), 0);
  EXPECT_EQ(LoadPictureFileToLpbi(nullptr, nullptr, nullptr, nullptr), 0);
}

// Works on a copy, so one good file can serve many cases. A patch reaching past the end would
// first lengthen the file with zeros.
Bytes Patched(Bytes bytes, size_t at, std::vector<uint8_t> values) {
  if (bytes.size() < at + values.size()) bytes.resize(at + values.size());
  std::copy(values.begin(), values.end(), bytes.begin() + static_cast<ptrdiff_t>(at));
  return bytes;
}
// Only shortens: a size beyond the end leaves the bytes as they are.
Bytes Cut(Bytes bytes, size_t size) {
  bytes.resize(std::min(size, bytes.size()));
  return bytes;
}

TEST_F(PictureLoaders, DamagedFilesAreRefusedCleanly) {
  const Bytes bmp = Bmp24(8, 8);
  const Bytes jpeg = Jpeg(32, 32);
  const Bytes png = QtPicture(TestImage(8, 8), "png");
  // Each case breaks one good file in one place. The BMP patches hit fixed header offsets: 14
  // header size, 18 width, 22 height, 28 bit depth, 46 colour count. The 8 x 8 BMP has 24-byte
  // rows, so the file cut at 54 + 72 keeps 3 of its 8 rows.
  struct Case {
    const char* name;
    Bytes bytes;
    const char* message;  // the numbered error shown, null for none
  } cases[] = {
      {"empty.bmp", {}, nullptr},
      {"signature only.bmp", Cut(bmp, 4), nullptr},
      {"file header cut.bmp", Cut(bmp, 12), nullptr},
      {"info header cut.bmp", Cut(bmp, 30), nullptr},
      {"header size 20.bmp", Patched(bmp, 14, {20, 0, 0, 0}), nullptr},
      {"header size 108 unreadable.bmp", Patched(Cut(bmp, 60), 14, {108, 0, 0, 0}), nullptr},
      {"pixels cut.bmp", Cut(bmp, 54 + 24 * 3), nullptr},
      {"zero width.bmp", Patched(bmp, 18, {0, 0, 0, 0}), "Graphic Error # 15 !"},
      {"zero height.bmp", Patched(bmp, 22, {0, 0, 0, 0}), "Graphic Error # 15 !"},
      {"odd depth.bmp", Patched(bmp, 28, {7, 0}), "Graphic Error # 15 !"},
      {"huge.bmp", Patched(bmp, 18, {0xFF, 0xFF, 0xFF, 0x7F}), "Graphic Error # 16 !"},
      {"palette beyond reason.bmp", Patched(bmp, 46, {0xFF, 0xFF, 0xFF, 0xFF}), "Graphic Error # 15 !"},
      {"jpeg cut in header.jpg", Cut(jpeg, 40), nullptr},
      {"jpeg header only.jpg", Patched(Cut(jpeg, 4), 2, {0xFF, 0xD9}), nullptr},
      {"random.jpg", Bytes(300, 0x5A), nullptr},
      {"png cut.png", Cut(png, 40), nullptr},
      {"text.txt", Bytes{'h', 'e', 'l', 'l', 'o'}, nullptr},
      {"scrambled.jxb", Bytes(64, 0x11), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages_.clear();
    const std::string path = Write(c.name, c.bytes);
    // Starting from a dummy address shows that a refused load sets both outputs to null. A caller
    // may then test the pointers without looking at the result.
    BITMAPINFOHEADER* colour = reinterpret_cast<BITMAPINFOHEADER*>(1);
    BITMAPINFOHEADER* alpha = reinterpret_cast<BITMAPINFOHEADER*>(1);
    // Quiet mode does not suppress the numbered graphic errors: the cases that name a message
    // expect it although this bit is set.
    DWORD flags = PICTURE_LOAD_QUIET;
    EXPECT_EQ(LoadPictureFileToLpbi(&colour, &alpha, path.c_str(), &flags), 0);
    EXPECT_EQ(colour, nullptr);
    EXPECT_EQ(alpha, nullptr);
    if (c.message) {
      // back() on an empty vector is undefined, so the check has to stop the test here.
      ASSERT_FALSE(messages_.empty());
      EXPECT_EQ(messages_.back(), c.message);
    }
    // Checked after each case as well as in TearDown, so that a leaked block is reported with the
    // name of its file.
    EXPECT_EQ(Memory[MEMTYPE_GRAPHICS].load(), before_);
  }
}

// A BMP with a Windows info header written field by field: `colours`
// table entries of grey, then `pixels` as they stand; the pixel offset
// points behind the table unless given.
Bytes BmpFile(int32_t width, int32_t height, uint16_t bits, uint32_t compression, uint32_t sizeImage, uint32_t colours,
              const Bytes& pixels, uint32_t pixelOffset = 0) {
  // 0 stands for the default offset. With 256 colours that is 54 + 1024 = 1078, the first byte
  // behind the table.
  const uint32_t offset = pixelOffset ? pixelOffset : 54 + 4 * colours;
  jxtest::ByteWriter w;
  // Nothing is checked against anything else: dimensions, compression and image size are written
  // as given, so a case can make the header contradict its pixels.
  w.Id("BM").U32(54 + 4 * colours + static_cast<uint32_t>(pixels.size())).U32(0).U32(offset);
  w.U32(40).I32(width).I32(height).U16(1).U16(bits).U32(compression).U32(sizeImage);
  w.I32(2835).I32(2835).U32(colours).U32(0);
  // Entry i is the grey of level i; the fourth byte of an entry is unused and 0.
  for (uint32_t i = 0; i < colours; ++i) w.U8(static_cast<uint8_t>(i)).U8(static_cast<uint8_t>(i)).U8(static_cast<uint8_t>(i)).U8(0);
  w.Raw(pixels);
  return w.bytes();
}

// Every header field the loader sizes a block from, set against the bytes
// it then reads or turns: each picture is refused or read inside its block
// (the sanitizers watch the second half of that).
TEST_F(PictureLoaders, HeaderSizesNeverSendTheLoaderPastItsBlock) {
  // Run-length data for a 4 x 4 picture: a run of 4 of index 1 on each row.
  const Bytes rle8 = {4, 1, 0, 0, 4, 1, 0, 0, 4, 1, 0, 0, 4, 1, 0, 1};
  // A row of 5 pixels is 15 bytes padded to 16, so the file has 54 + 48 = 102 bytes. Its image
  // size field lies at offset 34.
  const Bytes topDown = Bmp24(5, 3, true);
  // A wrong image size alone does not refuse a picture: run-length data loads with 2 or 60 in
  // place of its 16 bytes, and uncompressed rows load with 4 in place of 48. Refused are top-down
  // pictures with run-length data, a compression that does not suit the depth, and files that end
  // before their table or pixels do.
  struct Case {
    const char* name;
    Bytes bytes;
    int width;            // of the loaded picture; 0 when refused
    const char* message;  // the numbered error shown, null for none
  } cases[] = {
      // The file the fuzzer found: 4 x -4 at 24 bits, compression 12, 16 bytes.
      {"top-down compression 12.bmp", BmpFile(4, -4, 24, 12, 16, 0, Bytes(16, 7)), 0, "Graphic Error # 15 !"},
      {"top-down rle8.bmp", BmpFile(4, -4, 8, BI_RLE8, 16, 2, rle8), 0, "Graphic Error # 15 !"},
      {"top-down rle4.bmp", BmpFile(4, -4, 4, BI_RLE4, 16, 2, rle8), 0, "Graphic Error # 15 !"},
      {"bottom-up compression 12.bmp", BmpFile(4, 4, 24, 12, 16, 0, Bytes(16, 7)), 0, nullptr},
      {"rle8 size 2.bmp", BmpFile(4, 4, 8, BI_RLE8, 2, 2, rle8), 4, nullptr},
      {"rle8 size beyond the file.bmp", BmpFile(4, 4, 8, BI_RLE8, 60, 2, rle8), 4, nullptr},
      {"rle8 at 24 bits.bmp", BmpFile(4, 4, 24, BI_RLE8, 16, 0, rle8), 0, nullptr},
      {"top-down rows size 4.bmp", Patched(topDown, 34, {4, 0, 0, 0}), 5, nullptr},
      {"top-down rows cut.bmp", Cut(topDown, topDown.size() - 1), 0, nullptr},
      {"bitfields at 8 bits.bmp", BmpFile(4, 4, 8, BI_BITFIELDS, 16, 0, Bytes(28, 1)), 0, nullptr},
      {"bitfields size 4.bmp", BmpFile(4, -4, 16, BI_BITFIELDS, 4, 0, Bytes(12 + 32, 0x1F)), 4, nullptr},
      {"table of 256 on 1 bit.bmp", BmpFile(4, 4, 1, BI_RGB, 0, 256, Bytes(16, 0xA0)), 4, nullptr},
      {"table beyond the file.bmp", Cut(BmpFile(4, 4, 8, BI_RGB, 0, 256, Bytes(16, 3)), 300), 0, nullptr},
      {"pixels far beyond the file.bmp", BmpFile(4, 4, 24, BI_RGB, 0, 0, Bytes(48, 9), 0x7FFFFFF0), 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages_.clear();
    const std::string path = Write(c.name, c.bytes);
    BITMAPINFOHEADER* colour = nullptr;
    DWORD flags = PICTURE_LOAD_QUIET;
    const int loaded = LoadPictureFileToLpbi(&colour, nullptr, path.c_str(), &flags);
    if (c.width == 0) {
      EXPECT_EQ(loaded, 0);
      EXPECT_EQ(colour, nullptr);
    } else {
      ASSERT_EQ(loaded, 1);
      ASSERT_NE(colour, nullptr);
      EXPECT_EQ(colour->biWidth, c.width);
      // Top-down files have a negative height in the header. The loaded block is always turned
      // bottom-up, so its height is positive.
      EXPECT_GT(colour->biHeight, 0);
      // The size must be worked out anew from the 24-bit rows, not copied from the file's field:
      // at 4 x 4 it is 12 * 4 = 48.
      EXPECT_EQ(colour->biSizeImage, LpbiStride(colour->biWidth, 24) * colour->biHeight);
    }
    if (c.message) {
      ASSERT_FALSE(messages_.empty());
      EXPECT_EQ(messages_.back(), c.message);
    }
    // For refused files colour is null here, so this relies on FreePictureLpbi accepting null.
    FreePictureLpbi(colour);
    EXPECT_EQ(Memory[MEMTYPE_GRAPHICS].load(), before_);
  }
  // The rows of the top-down file with a small image size still come out the
  // right way up.
  BITMAPINFOHEADER* colour = nullptr;
  // The header claims 4 bytes of pixels where there are 48. Exact equality with the test picture
  // shows that all three rows were read and put in the right order.
  ASSERT_EQ(LoadPictureFileToLpbi(&colour, nullptr, Write("small size.bmp", Patched(topDown, 34, {4, 0, 0, 0})).c_str(), nullptr), 1);
  ExpectTestPicture(colour, 5, 3, 0);
  FreePictureLpbi(colour);
}

TEST_F(PictureLoaders, JpegSizeTestComparesTheFileLength) {
  const std::string jpg = Write("s.jpg", Jpeg(16, 16));
  // The limit is compared with the real length on disk, so it is read back rather than assumed.
  const LONGLONG size = static_cast<LONGLONG>(jxtest::ReadFileBytes(jpg).size());
  const std::string tiff = Write("s.tiff", Jpeg(16, 16));  // JPEG data, excluded name
  const std::string png = Write("s.png", QtPicture(TestImage(4, 4), "png"));
  // A maximum of -1 means no limit. Otherwise the file must be shorter than the maximum: size + 1
  // passes and size itself does not. With jpegOnly, JPEG data under an excluded extension is
  // refused; without it the same file passes, but a PNG still does not.
  struct Case {
    const std::string* path;
    LONGLONG max;
    bool jpegOnly;
    bool within;
  } cases[] = {
      {&jpg, -1, true, true},       {&jpg, size + 1, true, true}, {&jpg, size, true, false},
      {&tiff, -1, true, false},     {&tiff, -1, false, true},     {&png, -1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.path + " " + std::to_string(c.max));
    EXPECT_EQ(IsJpegFileWithinSize(c.path->c_str(), c.max, c.jpegOnly), c.within);
  }
  // A file that does not exist is simply not within the size; no error is raised.
  EXPECT_FALSE(IsJpegFileWithinSize((folder_ / "none.jpg").string().c_str(), -1, true));
}

TEST_F(PictureLoaders, LongNamesAreCarriedWhole) {
  // A folder deeper than the old 257-byte name buffer.
  std::filesystem::path deep = folder_;
  // Six nested folders of 50 characters, each with its separator, add 306 characters to the path,
  // while each single name stays short enough for the file system.
  for (int i = 0; i < 6; ++i) deep /= std::string(50, static_cast<char>('a' + i));
  std::filesystem::create_directories(deep);
  const std::string path = WriteTo(deep, "long.png", QtPicture(TestImage(3, 3), "png"));
  // Guards the test itself: with a shorter path the load below would prove nothing about long
  // names.
  ASSERT_GT(path.size(), 300u);
  BITMAPINFOHEADER* colour = nullptr;
  ASSERT_EQ(LoadPictureFileToLpbi(&colour, nullptr, path.c_str(), nullptr), 1);
  ExpectTestPicture(colour, 3, 3, 0);
  FreePictureLpbi(colour);
}

TEST_F(PictureLoaders, GraphicErrorsShowTheirNumber) {
  // Returns 0, the same value the loaders return for a refused file. The number appears in the
  // text as given.
  EXPECT_EQ(ShowGraphicError(13), 0);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "Graphic Error # 13 !");
}

}  // namespace
