// An alpha matte's two luminance thresholds in the movie file: the "talr"
// chunk of an object's "plen" list, 8 bytes (lower, upper percent), pinned in
// the saved file's bytes and read back in their order (the wipe's
// direction); an object with both at 0 writes none, and a damaged pair is
// passed over, leaving the object's 0 and 0.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "project/load/ProjectLoadFixture.h"

namespace {

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<size_t> Find(const std::vector<uint8_t>& bytes, const char* id) {
  std::vector<size_t> at;
  for (size_t i = 0; i + 4 <= bytes.size(); ++i)
    if (std::memcmp(&bytes[i], id, 4) == 0) at.push_back(i);
  return at;
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

void PutLe32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

class AlphaThresholdChunkTest : public ProjectLoadTest {
 protected:
  // A movie with two objects of one clip, the first a matte running from 100
  // down to 0 (the wipe turned round).
  std::string SaveMovie() {
    ProjektInfo* clip = Media("clip.avi");
    ProjektInfo* movie = NewMovie(1, "Wipe.LRF");
    SampleInfo* track = Track(movie, 0);
    PlayListEntry* wipe = AddObject(&track->si_PlayListEntryList, &track->si_PlayListEntries, 0, 100, clip, 0);
    AddObject(&track->si_PlayListEntryList, &track->si_PlayListEntries, 100, 200, clip, 0);
    wipe->ple_AlphaLumaRange[0] = 100;
    wipe->ple_AlphaLumaRange[1] = 0;
    EXPECT_TRUE(SaveVirtualProject(movie, kSaveMovieProjectReferences)) << (Messages().empty() ? "" : Messages()[0]);
    return Path("Wipe.LRF");
  }
  std::vector<std::pair<int32_t, int32_t>> LoadRanges(const std::string& path) {
    std::vector<std::pair<int32_t, int32_t>> ranges;
    ProjektInfo* loaded = LoadProjectFileDefault(path.c_str(), nullptr);
    EXPECT_NE(nullptr, loaded) << (Messages().empty() ? "" : Messages()[0]);
    if (!loaded) return ranges;
    SampleInfo* track = Track(loaded, 0);
    for (int32_t i = 0; i < track->si_PlayListEntries; ++i)
      ranges.push_back({Object(track, i)->ple_AlphaLumaRange[0], Object(track, i)->ple_AlphaLumaRange[1]});
    return ranges;
  }
};

TEST_F(AlphaThresholdChunkTest, TheThresholdsAreSavedInTheirOrderAndReadBack) {
  const std::string path = SaveMovie();
  const std::vector<uint8_t> bytes = ReadBytes(path);
  const std::vector<size_t> chunks = Find(bytes, "talr");
  ASSERT_EQ(1u, chunks.size()) << "the object at 0 and 0 writes none";
  const size_t at = chunks[0];
  ASSERT_LE(at + 16, bytes.size());
  EXPECT_EQ(8u, Le32(bytes, at + 4));
  EXPECT_EQ(100u, Le32(bytes, at + 8));
  EXPECT_EQ(0u, Le32(bytes, at + 12));
  EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{100, 0}, {0, 0}}), LoadRanges(path));
}

TEST_F(AlphaThresholdChunkTest, ADamagedPairIsPassedOverAndTheMovieStillLoads) {
  const std::string path = SaveMovie();
  const std::vector<uint8_t> saved = ReadBytes(path);
  const size_t at = Find(saved, "talr").at(0);
  const struct {
    const char* name;
    size_t offset;
    uint32_t value;
  } cases[] = {
      {"lower above 100", 8, 150},
      {"upper below 0", 12, 0xFFFFFFFFu},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = saved;
    PutLe32(bytes, at + c.offset, c.value);
    WriteBytes(path, bytes);
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {0, 0}}), LoadRanges(path)) << c.name;
  }
}
