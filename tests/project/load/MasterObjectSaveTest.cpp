// The master object of a movie (its movie-wide corrections) in the movie
// file: a LIST "plen" in LIST "mast" after the master track's "trhd", pinned
// by its bytes, read back with its effect switches and values; a file that
// holds the master track's header only loads with a new one, its effects off.
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "model/insert/MasterPlaceholder.h"
#include "model/objects/EffectTable.h"
#include "model/records/Lookups.h"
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

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

size_t FindId(const std::vector<uint8_t>& bytes, const char* id, size_t from = 0) {
  for (size_t i = from; i + 4 <= bytes.size(); ++i)
    if (std::memcmp(&bytes[i], id, 4) == 0) return i;
  return std::string::npos;
}

constexpr size_t kPlhdGraphicFlags3 = 536;  // offsets inside the "plhd" payload
constexpr size_t kPlhdEffectValues = 552;

}  // namespace

class MasterObjectSaveTest : public ProjectLoadTest {
 protected:
  // A movie whose master track holds a master object with its brightness on.
  std::string SaveMovie(int32_t brightness) {
    ProjektInfo* picture = Media(kMasterPlaceholderFileName);
    ProjektInfo* clip = Media("clip.avi");
    ProjektInfo* movie = NewMovie(1, "Master.LRF");
    SampleInfo* track = Track(movie, 0);
    AddObject(&track->si_PlayListEntryList, &track->si_PlayListEntries, 0, 100, clip, 0);
    auto* masterTrack = TrackOfNode(GetHead(&movie->pi_MasterSampleInfoList));
    PlayListEntry* master =
        AddObject(&masterTrack->si_PlayListEntryList, &masterTrack->si_PlayListEntries, 0, 50, picture, 0);
    master->ple_EffectValues[RFX_BRIGHTNESS] = brightness;
    master->ple_GraphicFlags3.Set(RFX_BRIGHTNESS);
    EXPECT_TRUE(SaveVirtualProject(movie, kSaveMovieProjectReferences)) << (Messages().empty() ? "" : Messages()[0]);
    return Path("Master.LRF");
  }
};

TEST_F(MasterObjectSaveTest, TheMasterObjectIsSavedWithItsMasterTrackAndReadBack) {
  const std::string path = SaveMovie(6000);
  const std::vector<uint8_t> bytes = ReadBytes(path);
  const size_t mast = FindId(bytes, "mast");
  ASSERT_NE(std::string::npos, mast);
  ASSERT_EQ(0, std::memcmp(&bytes[mast - 8], "LIST", 4));
  const size_t end = mast + Le32(bytes, mast - 4);
  const size_t trhd = FindId(bytes, "trhd", mast);
  ASSERT_EQ(mast + 4, trhd) << "the master track's header first";
  const size_t plen = trhd + 8 + ((Le32(bytes, trhd + 4) + 1) & ~1u);
  ASSERT_LT(plen, end);
  EXPECT_EQ(0, std::memcmp(&bytes[plen], "LIST", 4));
  EXPECT_EQ(0, std::memcmp(&bytes[plen + 8], "plen", 4));
  EXPECT_EQ(0, std::memcmp(&bytes[plen + 12], "plhd", 4));
  const size_t plhd = plen + 20;  // the payload
  EXPECT_EQ(1u << RFX_BRIGHTNESS, Le32(bytes, plhd + kPlhdGraphicFlags3)) << "brightness alone is on";
  EXPECT_EQ(6000u, Le32(bytes, plhd + kPlhdEffectValues + 4 * RFX_BRIGHTNESS));

  ProjektInfo* loaded = LoadProjectFileDefault(path.c_str(), nullptr);
  ASSERT_NE(nullptr, loaded) << (Messages().empty() ? "" : Messages()[0]);
  PlayListEntry* master = GetFirstMasterObject(loaded);
  ASSERT_NE(nullptr, master);
  EXPECT_TRUE(HasMasterEffectFlags(master));
  EXPECT_TRUE(master->ple_GraphicFlags3.Test(RFX_BRIGHTNESS));
  EXPECT_EQ(6000, master->ple_EffectValues[RFX_BRIGHTNESS]);
  ASSERT_NE(nullptr, master->ple_SourceProjekt);
  EXPECT_TRUE(IsMasterPlaceholderProjekt(master->ple_SourceProjekt));
  EXPECT_EQ(1, Track(loaded, 0)->si_PlayListEntries) << "the movie's own object stays on its track";
}

TEST_F(MasterObjectSaveTest, AFileWithTheMasterTracksHeaderOnlyLoadsWithANewMasterObject) {
  const std::string path = SaveMovie(6000);
  std::vector<uint8_t> bytes = ReadBytes(path);
  const size_t mast = FindId(bytes, "mast");
  ASSERT_NE(std::string::npos, mast);
  // As earlier versions wrote it: the object's list cut out of LIST "mast".
  const size_t trhd = mast + 4;
  const size_t plen = trhd + 8 + ((Le32(bytes, trhd + 4) + 1) & ~1u);
  const size_t plenSize = 8 + ((Le32(bytes, plen + 4) + 1) & ~1u);
  bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(plen), bytes.begin() + static_cast<std::ptrdiff_t>(plen + plenSize));
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put(mast - 4, Le32(bytes, mast - 4) - static_cast<uint32_t>(plenSize));
  put(4, Le32(bytes, 4) - static_cast<uint32_t>(plenSize));
  WriteBytes(path, bytes);

  ProjektInfo* loaded = LoadProjectFileDefault(path.c_str(), nullptr);
  ASSERT_NE(nullptr, loaded) << (Messages().empty() ? "" : Messages()[0]);
  // The movie gets a new master object, as every movie has one; the cut one's
  // brightness is not read from anywhere.
  PlayListEntry* master = GetFirstMasterObject(loaded);
  ASSERT_NE(nullptr, master);
  ASSERT_NE(nullptr, master->ple_SourceProjekt);
  EXPECT_TRUE(IsMasterPlaceholderProjekt(master->ple_SourceProjekt));
  EXPECT_FALSE(HasMasterEffectFlags(master));
  EXPECT_EQ(0, loaded->pi_ChangeCount) << "the new master object is no change of the user's";
  EXPECT_EQ(1, Track(loaded, 0)->si_PlayListEntries);
}
