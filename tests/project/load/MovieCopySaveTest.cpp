// A movie whose objects carry attachments, copied into another movie: the
// copy saves to the same bytes as the original, loads, and saves to them
// again; every attachment of the three movies is freed once.
#include <map>
#include <string>
#include <vector>

#include "model/edit/RangeCopy.h"
#include "model/records/RecordAttachments.h"
#include "project/load/ProjectLoadFixture.h"

namespace {

// An object kind that hangs a block of its own on every object and copies it.
struct McsBlock {
  int value;
};
AttachmentId g_mcsKind = -1;
std::map<const PlayListEntry*, int>& McsLive() {
  static std::map<const PlayListEntry*, int> live;
  return live;
}
void McsAttach(const PlayListEntry* object, int value) {
  delete static_cast<McsBlock*>(SetAttachmentData(object, g_mcsKind, new McsBlock{value}));
  McsLive()[object] = value;
}

class MovieCopySaveTest : public ProjectLoadTest {
 protected:
  void SetUp() override {
    ProjectLoadTest::SetUp();
    AttachmentKind<PlayListEntry> kind;
    kind.name = "copied block";
    kind.create = nullptr;
    kind.copy = [](const PlayListEntry* from, PlayListEntry* to, uint32_t) {
      if (auto* block = static_cast<McsBlock*>(GetAttachmentData(from, g_mcsKind))) McsAttach(to, block->value);
    };
    kind.free = [](PlayListEntry* object) {
      delete static_cast<McsBlock*>(TakeAttachmentData(object, g_mcsKind));
      McsLive().erase(object);
    };
    g_mcsKind = RegisterAttachmentKind(kind);
    McsLive().clear();
  }
  void TearDown() override {
    ProjectLoadTest::TearDown();
    EXPECT_TRUE(McsLive().empty()) << McsLive().size() << " attachments left";
  }
};

TEST_F(MovieCopySaveTest, ACopiedMovieSavesAndLoadsToTheSameBytes) {
  ProjektInfo* original = NewMovie(1, "Trip.LRF");
  ASSERT_NE(nullptr, original);
  SampleInfo* track = Track(original, 0);
  for (int32_t i = 0; i < 3; ++i) {
    PlayListEntry* object =
        AddObject(&track->si_PlayListEntryList, &track->si_PlayListEntries, 100 * i, 100 * i + 60, nullptr, -1);
    object->ple_TempEndZeit = object->ple_EndZeit;
    object->ple_Volume = 1000 * (i + 1);
    McsAttach(object, i + 1);
  }
  ASSERT_TRUE(SaveVirtualProject(original, 0));
  const std::vector<uint8_t> saved = jxtest::ReadFileBytes(Path("Trip.LRF"));
  ASSERT_FALSE(saved.empty());

  ProjektInfo* copy = NewMovie(1, "Trip.LRF");
  ASSERT_NE(nullptr, copy);
  // A movie is stamped with the second it is made in: the copy takes the
  // original's, so that a second passing between the two is no difference.
  copy->pi_CreationTime = original->pi_CreationTime;
  copy->pi_LastEditTime = original->pi_LastEditTime;
  ASSERT_EQ(1, CopyTrackObjectsInRange(track, Track(copy, 0), 0, 48000, 0));
  ASSERT_EQ(3, Track(copy, 0)->si_PlayListEntries);
  EXPECT_EQ(6u, McsLive().size()) << "every copied object took its own block";
  DeleteProjekt(original);
  EXPECT_EQ(3u, McsLive().size());
  ASSERT_TRUE(SaveVirtualProject(copy, 0));
  EXPECT_EQ(saved, jxtest::ReadFileBytes(Path("Trip.LRF"))) << "the copy stores what the original stored";

  // With its master object, as a loaded movie always has one, the movie
  // goes through a file and back unchanged.
  ASSERT_NE(nullptr, AddMasterPlaceholderObject(copy));
  ASSERT_TRUE(SaveVirtualProject(copy, 0));
  const std::vector<uint8_t> withMaster = jxtest::ReadFileBytes(Path("Trip.LRF"));
  DeleteProjekt(copy);
  EXPECT_TRUE(McsLive().empty());
  ProjektInfo* loaded = LoadMovieFile(Path("Trip.LRF").c_str(), 1, 0, nullptr, 0);
  ASSERT_NE(nullptr, loaded);
  ASSERT_EQ(3, Track(loaded, 0)->si_PlayListEntries);
  EXPECT_EQ(2000, Object(Track(loaded, 0), 1)->ple_Volume);
  ASSERT_TRUE(SaveVirtualProject(loaded, 0));
  EXPECT_EQ(withMaster, jxtest::ReadFileBytes(Path("Trip.LRF"))) << "loaded and saved again, the bytes stay";
}

}  // namespace
