// The Exif preview reader as the loaders reach it: segments built byte by
// byte in both byte orders, directory chains, damaged and hostile offsets,
// and JPEG files holding a preview.
#include "video/pictures/ExifThumbnails.h"

#include "core/files/FileHandles.h"
#include "core/memory/TypedMemory.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/pictures/PictureFixtures.h"
#include "video/pictures/PictureLoaders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>

using namespace picturetest;

namespace {

// The segment in a heap block of exactly its size, so that a read past it is
// caught by the address checker.
struct Segment {
  std::unique_ptr<BYTE[]> data;
  DWORD length = 0;
  explicit Segment(const Bytes& payload) : data(new BYTE[payload.size()]), length(static_cast<DWORD>(payload.size())) {
    std::memcpy(data.get(), payload.data(), payload.size());
  }
};

// Where the preview starts relative to the TIFF header, -1 when none.
long PreviewOffset(const Bytes& tiff, bool* valid = nullptr) {
  // The payload starts with two length bytes and the six-byte id, which is why the TIFF header
  // lies 8 bytes in. Offsets returned here can be compared with those stored in the directories.
  Segment segment(App1Payload(tiff));
  ExifPreviewInfo info{};
  const bool ok = ProcessExifSegment(segment.data.get(), segment.length, &info);
  if (valid) *valid = ok;
  if (!info.epi_Data) return -1;
  return static_cast<long>(info.epi_Data - (segment.data.get() + 8));
}

TEST(ExifThumbnails, FindsThePreviewInBothByteOrders) {
  const Bytes preview = {0xFF, 0xD8, 1, 2, 3, 0xFF, 0xD9};
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "little-endian");
    const Bytes tiff = ExifTiffWithPreview(preview, big);
    Segment segment(App1Payload(tiff));
    ExifPreviewInfo info{};
    ASSERT_TRUE(ProcessExifSegment(segment.data.get(), segment.length, &info));
    ASSERT_NE(info.epi_Data, nullptr);
    EXPECT_EQ(info.epi_Length, preview.size());
    EXPECT_EQ(0, std::memcmp(info.epi_Data, preview.data(), preview.size()));
  }
}

TEST(ExifThumbnails, RefusesStructuresThatAreNoExif) {
  const Bytes good = ExifTiffWithPreview({0xFF, 0xD8, 0xFF, 0xD9}, false);
  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
  } cases[] = {
      {"byte order II/MM mixed", 8 + 1, 0x4D},
      {"TIFF number not 42", 8 + 2, 43},
      {"id not Exif", 2, 'e'},
      {"id without its zero bytes", 7, 'x'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes payload = App1Payload(good);
    payload[c.at] = c.value;
    Segment segment(payload);
    ExifPreviewInfo info{};
    EXPECT_FALSE(ProcessExifSegment(segment.data.get(), segment.length, &info));
    EXPECT_EQ(info.epi_Data, nullptr);
  }
  ExifPreviewInfo info{};
  EXPECT_FALSE(ProcessExifSegment(nullptr, 100, &info));
  // The id is complete, but only two of the eight bytes of a TIFF header follow it.
  Segment tiny(Bytes{0, 10, 'E', 'x', 'i', 'f', 0, 0, 0x49, 0x49});
  EXPECT_FALSE(ProcessExifSegment(tiny.data.get(), tiny.length, &info));
}

// A chain of directories, each linking the next; the last names the preview.
Bytes ChainWithPreviewAtDepth(int depth) {
  // Builds the directories first with a link of 0 and patches the links afterwards, since the
  // offset of a later directory is not known earlier. Depth 2 gives dirs[0], dirs[1], last, so the
  // preview's directory sits at nesting level 2, counting the first as 0.
  TiffBuilder t(false);
  std::vector<uint32_t> dirs;
  for (int i = 0; i < depth; ++i) dirs.push_back(t.Directory({{0x0100, 3, 1, 1}}, 0));
  const uint32_t last = t.Directory({{0x0201, 4, 1, 0}, {0x0202, 4, 1, 4}}, 0);
  // A directory is a two-byte entry count, its 12-byte entries and a four-byte link; with one
  // entry the link is at 2 + 12.
  for (int i = 0; i < depth; ++i) t.U32At(dirs[i] + 2 + 12, i + 1 < depth ? dirs[i + 1] : last);
  const uint32_t at = t.Append({0xFF, 0xD8, 0xFF, 0xD9});
  // The value of an entry follows its tag (2 bytes), format (2) and count (4), hence 8 bytes into
  // the entry. This fills in the preview's offset, tag 0x0201.
  t.U32At(last + 2 + 8, at);
  return t.bytes();
}

TEST(ExifThumbnails, DirectoryChainsStopAtTheFifthLevel) {
  // The directory at nesting level 4 is read, the one at level 5 is not.
  EXPECT_GE(PreviewOffset(ChainWithPreviewAtDepth(4)), 0);
  EXPECT_EQ(PreviewOffset(ChainWithPreviewAtDepth(5)), -1);
}

TEST(ExifThumbnails, PreviewsReachingPastTheDataAreIgnored) {
  TiffBuilder t(true);
  const uint32_t dir = t.Directory({{0x0201, 4, 1, 0}, {0x0202, 4, 1, 0}}, 0);
  const uint32_t at = t.Append({0xFF, 0xD8, 0xFF, 0xD9});
  t.U32At(dir + 2 + 8, at);
  struct Case {
    uint32_t length;
    // The four preview bytes are the last of the data, so a length of 4 ends exactly at the limit
    // and 5 is one byte too many.
    bool found;
  } cases[] = {{4, true}, {5, false}, {0xFFFFFFFFu, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    TiffBuilder copy = t;
    copy.U32At(dir + 2 + 12 + 8, c.length);
    EXPECT_EQ(PreviewOffset(copy.bytes()) >= 0, c.found);
  }
  // An offset near 2^32 must not wrap around to a small end.
  TiffBuilder wrap = t;
  // In 32 bits 0xFFFFFFFE + 4 is 2, which would pass a plain comparison of the end with the data's
  // size.
  wrap.U32At(dir + 2 + 8, 0xFFFFFFFEu);
  wrap.U32At(dir + 2 + 12 + 8, 4);
  EXPECT_EQ(PreviewOffset(wrap.bytes()), -1);
}

TEST(ExifThumbnails, HostileDirectoriesStayInsideTheSegment) {
  struct Case {
    const char* what;
    Bytes tiff;
  };
  std::vector<Case> cases;
  {
    // A directory that ends exactly at the end of the data: its link would lie
    // past the segment, and must not be read.
    TiffBuilder t(false);
    t.Directory({{0x0100, 3, 1, 1}}, 0);
    Bytes bytes = t.bytes();
    // Cuts off the four-byte link and leaves the count and the one entry whole.
    bytes.resize(bytes.size() - 4);
    cases.push_back({"directory without room for its link", bytes});
  }
  {
    TiffBuilder t(false);
    Bytes bytes = t.bytes();
    bytes.push_back(0xFF);  // entry count cut in half
    cases.push_back({"entry count cut short", bytes});
  }
  {
    TiffBuilder t(false);
    t.Directory({{0x0100, 3, 1, 1}}, 0);
    Bytes bytes = t.bytes();
    // This is the low byte of the little-endian entry count, as the first directory follows the
    // 8-byte header. 255 entries would need 3060 bytes.
    bytes[8] = 0xFF;  // 255 entries claimed
    cases.push_back({"more entries than bytes", bytes});
  }
  {
    TiffBuilder t(false);
    // The third entry has a product that overflows: 0x40000000 values of 8 bytes are 2^33 bytes,
    // which is 0 in 32 bits and would look small enough to be stored in the entry itself. The
    // other entries and the link point near the top of the 32-bit range.
    t.Directory({{0x8769, 4, 1, 0xFFFFFFF0u}, {0x0201, 5, 0, 0}, {0x0202, 10, 0x40000000u, 0xFFFFFFF0u}}, 0xFFFFFFFFu);
    cases.push_back({"offsets far beyond the data", t.bytes()});
  }
  {
    // A directory offset stored as a double that is not a number: it is no
    // offset at all and must not be turned into one.
    TiffBuilder t(false);
    // A double does not fit the four-byte value field, so the entry holds an offset to it. The
    // double is appended right after this directory: past the count (2), one entry (12) and the
    // link (4).
    const uint32_t valueAt = t.Size() + 2 + 12 + 4;
    t.Directory({{0x8769, 12, 1, valueAt}}, 0);
    t.Append({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0xFF});
    cases.push_back({"directory offset not a number", t.bytes()});
  }
  {
    // The first directory offset past the data.
    TiffBuilder t(true);
    Bytes bytes = t.bytes();
    // In big-endian order byte 7 is the low byte of the first directory's offset, which becomes
    // 240 or more in data of only 8 bytes.
    bytes[7] = 0xF0;
    cases.push_back({"first directory outside", bytes});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PreviewOffset(c.tiff), -1);
  }
}

TEST(ExifThumbnails, DirectoriesNamingThemselvesEndQuickly) {
  // Every entry links the directory itself: without a bound on the
  // directories walked this would take longer than the universe.
  TiffBuilder t(false);
  // With 400 entries and the link, each directory leads to itself 401 times. A limit on nesting
  // alone would not be enough: level 4 would already hold 401^4, about 2.6 × 10^10, directories.
  // The time check below fails if the total is not bounded too.
  std::vector<TiffBuilder::Entry> entries(400, {0x8769, 4, 1, 8});
  t.Directory(entries, 8);
  const auto start = std::chrono::steady_clock::now();
  bool valid = false;
  EXPECT_EQ(PreviewOffset(t.bytes(), &valid), -1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(ExifThumbnails, ValuesConvertByFormatAndByteOrder) {
  const BYTE le[8] = {0x10, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00};
  const BYTE be[8] = {0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x04};
  // The first four bytes are -10 as a little-endian signed long and the next four are 4, which
  // gives -2.5 as a signed rational. Read as one unsigned byte, 0xF6 is 246.
  const BYTE neg[8] = {0xF6, 0xFF, 0xFF, 0xFF, 0x04, 0x00, 0x00, 0x00};
  const BYTE zeroDen[8] = {0x10, 0, 0, 0, 0, 0, 0, 0};
  float f = 2.5f;
  BYTE fl[4];
  // The float and the double are copied in the machine's own byte order, so their cases, marked as
  // not big-endian, rely on a little-endian machine.
  std::memcpy(fl, &f, 4);
  double d = -0.125;
  BYTE db[8];
  std::memcpy(db, &d, 8);
  struct Case {
    const char* what;
    const BYTE* value;
    int format;
    bool big;
    double expected;
  } cases[] = {
      {"unsigned byte", neg, 1, false, 246},
      {"ascii", le, 2, false, 0},
      {"unsigned short", le, 3, false, 16},
      {"unsigned short big", be + 2, 3, true, 16},
      {"unsigned long", be, 4, true, 16},
      {"unsigned rational", le, 5, false, 4},
      {"unsigned rational big", be, 5, true, 4},
      {"rational over zero", zeroDen, 5, false, 0},
      {"signed byte", neg, 6, false, -10},
      {"undefined", le, 7, false, 0},
      {"signed short", neg, 8, false, -10},
      {"signed long", neg, 9, false, -10},
      {"signed rational", neg, 10, false, -2.5},
      {"float", fl, 11, false, 2.5},
      {"double", db, 12, false, -0.125},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DOUBLE_EQ(ConvertAnyFormat(c.value, c.format, c.big), c.expected);
  }
  // Indexed by format number. The formats run from 1 to 12; 0 and 13 stand just outside and must
  // give 0 bytes.
  const int bytes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 0};
  for (int format = 0; format <= 13; ++format) EXPECT_EQ(GetExifFormatBytes(format), bytes[format]) << format;
}

TEST(ExifThumbnails, EmbeddedSecondPictureIsFoundByItsMarkers) {
  struct Case {
    const char* what;
    Bytes data;
    bool found;
    size_t offset, length;
  } cases[] = {
      {"preview behind the main start", {0xFF, 0xD8, 0x00, 0xFF, 0xE1, 0xFF, 0xD8, 0x12, 0xFF, 0x00, 0xFF, 0xD9, 0x77}, true, 5, 7},
      {"main picture ends first", {0xFF, 0xD8, 0x01, 0xFF, 0xD9, 0xFF, 0xD8, 0xFF, 0xD9}, false, 0, 0},
      {"no start at all", {0x00, 0x01, 0xFF, 0x00, 0x02}, false, 0, 0},
      {"preview without end", {0xFF, 0xD8, 0xFF, 0xD8, 0x01, 0x02}, false, 0, 0},
      {"leading bytes", {0x55, 0xFF, 0xD8, 0xFF, 0xD8, 0xFF, 0xD9}, true, 3, 4},
      {"empty", {}, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    size_t offset = 99, length = 99;
    EXPECT_EQ(FindEmbeddedJpegInBytes(c.data.data(), c.data.size(), &offset, &length), c.found);
    if (c.found) {
      EXPECT_EQ(offset, c.offset);
      EXPECT_EQ(length, c.length);
    }
  }
}

class ExifFiles : public ::testing::Test {
 protected:
  std::filesystem::path folder_ = jxtest::ScratchDir("exif");
};

TEST_F(ExifFiles, PreviewBehindJfifIsDecoded) {
  const Bytes preview = FlatJpeg(16, 8, QColor(200, 40, 10));
  for (bool afterApp0 : {true, false}) {
    for (bool big : {false, true}) {
      SCOPED_TRACE(std::string(afterApp0 ? "APP0 then APP1" : "APP1 first") + (big ? ", MM" : ", II"));
      const std::string path =
          WriteTo(folder_, "photo.jpg", JpegWithExif(Jpeg(64, 48), ExifTiffWithPreview(preview, big), afterApp0));
      HMMIO file = OpenFileHandle(path.c_str(), kOpenRead, FALSE);
      ASSERT_NE(file, nullptr);
      LONGLONG offset = 0;
      DWORD length = 0;
      EXPECT_TRUE(FindJpegFileThumbnail(file, &offset, &length));
      CloseFileHandle(file);
      EXPECT_EQ(length, preview.size());
      const Bytes bytes = jxtest::ReadFileBytes(path);
      // The offset counts from the start of the file. This has to stop the test before the
      // comparison, which would otherwise read past the buffer when the range is wrong.
      ASSERT_LE(static_cast<size_t>(offset) + length, bytes.size());
      EXPECT_EQ(0, std::memcmp(bytes.data() + offset, preview.data(), preview.size()));

      // Taken before loading and compared after FreePictureLpbi, so a block left behind by the
      // loader shows up as a difference.
      const int32_t before = Memory[MEMTYPE_GRAPHICS].load();
      BITMAPINFOHEADER* thumb = nullptr;
      DWORD size = 0;
      ASSERT_EQ(LoadJpegThumbnail(path.c_str(), &thumb, &size), 1);
      EXPECT_EQ(thumb->biWidth, 16);
      EXPECT_EQ(thumb->biHeight, 8);
      // A 40-byte header and 8 rows of 16 × 3 = 48 bytes, which need no padding to a multiple of
      // four.
      EXPECT_EQ(size, 40u + 48u * 8u);
      const BYTE* px = GetLpbiBits(thumb);
      EXPECT_NEAR(px[0], 10, 3);  // blue, green, red of the flat colour
      EXPECT_NEAR(px[1], 40, 3);
      EXPECT_NEAR(px[2], 200, 3);
      FreePictureLpbi(thumb);
      EXPECT_EQ(Memory[MEMTYPE_GRAPHICS].load(), before);
    }
  }
}

TEST_F(ExifFiles, FilesWithoutPreviewGiveNone) {
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"plain JPEG", Jpeg(16, 16)},
      {"not starting with a JPEG marker", Bytes{0x00, 0xD8, 0xFF, 0xE1, 0x00, 0x10}},
      {"empty file", {}},
      {"Exif segment cut short", [] {
         Bytes b = JpegWithExif(Jpeg(16, 16), ExifTiffWithPreview({0xFF, 0xD8, 0xFF, 0xD9}, false));
         b.resize(30);
         return b;
       }()},
      {"section length below two", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01, 0x00}},
      {"fill bytes without end", Bytes(64, 0xFF)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = WriteTo(folder_, "none.jpg", c.bytes);
    // The pointer and the size start with values other than null and 0, so the checks prove that a
    // failed load clears them.
    BITMAPINFOHEADER* thumb = reinterpret_cast<BITMAPINFOHEADER*>(1);
    DWORD size = 5;
    EXPECT_EQ(LoadJpegThumbnail(path.c_str(), &thumb, &size), 0);
    EXPECT_EQ(thumb, nullptr);
    EXPECT_EQ(size, 0u);
  }
  EXPECT_EQ(LoadJpegThumbnail((folder_ / "missing.jpg").string().c_str(), nullptr, nullptr), 0);
}

TEST_F(ExifFiles, SectionsBeyondTheTwentiethAreNotSearched) {
  for (int before : {19, 20}) {
    SCOPED_TRACE(before);
    const Bytes jpeg = Jpeg(16, 16);
    Bytes file(jpeg.begin(), jpeg.begin() + 2);
    // Each filler section has a marker, a length of 3 and one data byte. With 19 of them the Exif
    // section is the twentieth and is still searched; with 20 it is the twenty-first.
    for (int i = 0; i < before; ++i) file.insert(file.end(), {0xFF, 0xEF, 0x00, 0x03, 0x00});
    file.insert(file.end(), {0xFF, 0xE1});
    const Bytes app1 = App1Payload(ExifTiffWithPreview(FlatJpeg(8, 8, Qt::green), false));
    file.insert(file.end(), app1.begin(), app1.end());
    file.insert(file.end(), jpeg.begin() + 2, jpeg.end());
    const std::string path = WriteTo(folder_, "many.jpg", file);
    BITMAPINFOHEADER* thumb = nullptr;
    EXPECT_EQ(LoadJpegThumbnail(path.c_str(), &thumb, nullptr), before < 20 ? 1 : 0);
    // In the second round nothing was loaded, so this call is made with null.
    FreePictureLpbi(thumb);
  }
}

}  // namespace
