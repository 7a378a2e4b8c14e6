// An object's colour mask in the movie file: the "ocmc" chunk of its "plen"
// list, 768 bytes (red, green, blue weights), pinned in the saved file's
// bytes, read back, read under its earlier name, and passed over when its
// name is not known; the colour range it is picked from, pinned in the
// object's fields.
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "project/load/ProjectLoadFixture.h"
#include "videofx/pointlist/ColorMask.h"

namespace {

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Offsets of every four-byte id in the file.
std::vector<size_t> Find(const std::vector<uint8_t>& bytes, const char* id) {
  std::vector<size_t> at;
  for (size_t i = 0; i + 4 <= bytes.size(); ++i)
    if (std::memcmp(&bytes[i], id, 4) == 0) at.push_back(i);
  return at;
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

uint8_t Weight(int i) { return static_cast<uint8_t>((i * 29 + 3) & 0xFF); }

}  // namespace

class ColorMaskChunkTest : public ProjectLoadTest {
 protected:
  // A movie with two objects of one clip, the first with a mask.
  std::string SaveMovie() {
    ProjektInfo* clip = Media("clip.avi");
    ProjektInfo* movie = NewMovie(1, "Mask.LRF");
    SampleInfo* track = Track(movie, 0);
    PlayListEntry* masked = AddObject(&track->si_PlayListEntryList, &track->si_PlayListEntries, 0, 100, clip, 0);
    AddObject(&track->si_PlayListEntryList, &track->si_PlayListEntries, 100, 200, clip, 0);
    uint8_t* mask = AllocObjectColorMask(masked);
    EXPECT_NE(nullptr, mask);
    for (int i = 0; i < kColorMaskSize; ++i) EXPECT_EQ(0, mask[i]) << "a new mask is all zeros";
    for (int i = 0; i < kColorMaskSize; ++i) mask[i] = Weight(i);
    EXPECT_TRUE(SaveVirtualProject(movie, kSaveMovieProjectReferences)) << (Messages().empty() ? "" : Messages()[0]);
    return Path("Mask.LRF");
  }

  // The masks of the loaded movie's objects, in track order (empty: none).
  std::vector<std::vector<uint8_t>> LoadMasks(const std::string& path) {
    std::vector<std::vector<uint8_t>> masks;
    ProjektInfo* loaded = LoadProjectFileDefault(path.c_str(), nullptr);
    EXPECT_NE(nullptr, loaded) << (Messages().empty() ? "" : Messages()[0]);
    if (!loaded) return masks;
    SampleInfo* track = Track(loaded, 0);
    for (int32_t i = 0; i < track->si_PlayListEntries; ++i) {
      const uint8_t* mask = GetObjectColorMask(Object(track, i));
      masks.push_back(mask ? std::vector<uint8_t>(mask, mask + kColorMaskSize) : std::vector<uint8_t>{});
    }
    return masks;
  }
};

TEST_F(ColorMaskChunkTest, TheMaskIsSavedAsItsChunkAndReadBack) {
  const std::string path = SaveMovie();
  const std::vector<uint8_t> bytes = ReadBytes(path);
  const std::vector<size_t> chunks = Find(bytes, "ocmc");
  ASSERT_EQ(1u, chunks.size()) << "one object has a mask";
  const size_t at = chunks[0];
  ASSERT_LE(at + 8 + 768, bytes.size());
  EXPECT_EQ(768u, Le32(bytes, at + 4));
  for (int i = 0; i < 768; ++i) ASSERT_EQ(Weight(i), bytes[at + 8 + i]) << "byte " << i;
  // Red levels at 0..255, green at 256..511, blue at 512..767.
  EXPECT_EQ(Weight(kColorMaskRed + 7), bytes[at + 8 + 7]);
  EXPECT_EQ(Weight(kColorMaskGreen), bytes[at + 8 + 256]);
  EXPECT_EQ(Weight(kColorMaskBlue + 255), bytes[at + 8 + 767]);
  EXPECT_TRUE(Find(bytes, "efst").empty());

  std::vector<uint8_t> expected(768);
  for (int i = 0; i < 768; ++i) expected[i] = Weight(i);
  const auto masks = LoadMasks(path);
  ASSERT_EQ(2u, masks.size());
  EXPECT_EQ(expected, masks[0]);
  EXPECT_TRUE(masks[1].empty()) << "an object without a mask gets none";
}

TEST_F(ColorMaskChunkTest, TheEarlierNameIsReadAndAnUnknownOneIsPassedOver) {
  const std::string path = SaveMovie();
  std::vector<uint8_t> bytes = ReadBytes(path);
  const std::vector<size_t> chunks = Find(bytes, "ocmc");
  ASSERT_EQ(1u, chunks.size());
  std::vector<uint8_t> expected(768);
  for (int i = 0; i < 768; ++i) expected[i] = Weight(i);

  std::memcpy(&bytes[chunks[0]], "efst", 4);
  WriteBytes(path, bytes);
  auto masks = LoadMasks(path);
  ASSERT_EQ(2u, masks.size());
  EXPECT_EQ(expected, masks[0]) << "files of earlier versions";

  std::memcpy(&bytes[chunks[0]], "ocmx", 4);
  WriteBytes(path, bytes);
  masks = LoadMasks(path);
  ASSERT_EQ(2u, masks.size());
  EXPECT_TRUE(masks[0].empty()) << "a chunk of another name gives no mask";
}

TEST_F(ColorMaskChunkTest, FreeingTakesTheMaskAway) {
  ProjektInfo* clip = Media("clip.avi");
  ProjektInfo* movie = NewMovie(1, "Free.LRF");
  SampleInfo* track = Track(movie, 0);
  PlayListEntry* object = AddObject(&track->si_PlayListEntryList, &track->si_PlayListEntries, 0, 100, clip, 0);
  FreeObjectColorMask(object);  // none: nothing happens
  ASSERT_NE(nullptr, AllocObjectColorMask(object));
  FreeObjectColorMask(object);
  EXPECT_EQ(nullptr, GetObjectColorMask(object));
  EXPECT_EQ(nullptr, AllocObjectColorMask(nullptr));
}

// The colour range the mask is picked from keeps red, green and blue, each
// lowest then highest level, at offset 464 of the object's "plhd" chunk.
TEST_F(ColorMaskChunkTest, TheColourRangeIsStoredRedGreenBlueAndReadBack) {
  ProjektInfo* clip = Media("clip.avi");
  ProjektInfo* movie = NewMovie(1, "Range.LRF");
  SampleInfo* track = Track(movie, 0);
  PlayListEntry* object = AddObject(&track->si_PlayListEntryList, &track->si_PlayListEntries, 0, 100, clip, 0);
  const int32_t range[6] = {10, 20, 130, 140, 250, 255};
  for (int c = 0; c < 3; ++c) object->ple_TransparentRange[2 * c] = range[2 * c], object->ple_TransparentRange[2 * c + 1] = range[2 * c + 1];
  ASSERT_TRUE(SaveVirtualProject(movie, kSaveMovieProjectReferences));
  const std::vector<uint8_t> bytes = ReadBytes(Path("Range.LRF"));
  const std::vector<size_t> heads = Find(bytes, "plhd");
  ASSERT_EQ(1u, heads.size());
  const size_t payload = heads[0] + 8;
  for (int i = 0; i < 6; ++i) EXPECT_EQ(static_cast<uint32_t>(range[i]), Le32(bytes, payload + 464 + 4 * i)) << i;
  EXPECT_EQ(10u, Le32(bytes, payload + 464 + 4 * kColourKeyRed));
  EXPECT_EQ(130u, Le32(bytes, payload + 464 + 4 * kColourKeyGreen));
  EXPECT_EQ(250u, Le32(bytes, payload + 464 + 4 * kColourKeyBlue));

  ProjektInfo* loaded = LoadProjectFileDefault(Path("Range.LRF").c_str(), nullptr);
  ASSERT_NE(nullptr, loaded);
  const PlayListEntry* back = Object(Track(loaded, 0), 0);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(range[2 * c], back->ple_TransparentRange[2 * c]);
    EXPECT_EQ(range[2 * c + 1], back->ple_TransparentRange[2 * c + 1]);
  }
}
