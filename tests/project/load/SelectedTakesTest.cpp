// The selected objects of a movie saved as take files into a folder: one
// file each, named after the object's media file and numbered when the name
// is taken, pinned by its bytes (form "ZYLO", "file" with the media path,
// LIST "plen" whose "plhd" holds the object's place); objects that are not
// selected are not written.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "project/load/ProjectLoadFixture.h"
#include "project/load/TakeFiles.h"
#include "model/records/Lookups.h"
#include "support/TestSupport.h"

namespace {

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

bool IdAt(const std::vector<uint8_t>& b, size_t at, const char* id) {
  return at + 4 <= b.size() && std::memcmp(&b[at], id, 4) == 0;
}

// Offsets inside the "plhd" chunk's data (after the two reference words).
constexpr size_t kPlhdStartSample = 298;
constexpr size_t kPlhdEndSample = 302;
constexpr size_t kPlhdStartZeit = 322;
constexpr size_t kPlhdEndZeit = 326;

}  // namespace

class SelectedTakesTest : public ProjectLoadTest {};

TEST_F(SelectedTakesTest, EachSelectedObjectBecomesATakeFileOfItsOwn) {
  ProjektInfo* clip = Media("clip.avi");
  ProjektInfo* movie = NewMovie(1, "Takes.LRF");
  ASSERT_NE(nullptr, clip);
  ASSERT_NE(nullptr, movie);
  SampleInfo* track = Track(movie, 0);
  struct Placed {
    int32_t start, end, sourceStart, sourceEnd;
    bool selected;
  };
  const Placed placed[] = {{0, 1000, 200, 1200, true}, {1000, 1500, 0, 500, false}, {1500, 2500, 700, 1700, true}};
  for (const Placed& p : placed) {
    PlayListEntry* object = AddObject(&track->si_PlayListEntryList, &track->si_PlayListEntries, p.start, p.end, clip, 0);
    object->ple_StartSample = p.sourceStart;
    object->ple_EndSample = p.sourceEnd;
    if (p.selected) object->ple_Flags |= PLE_SELECTED;
  }
  const std::filesystem::path folder = dir_ / "takes";
  std::filesystem::create_directories(folder);

  EXPECT_EQ(2, SaveSelectedObjectsToFolder(movie, folder.string().c_str(), 0));

  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  ASSERT_EQ((std::set<std::string>{"clip.tak", "clip000.tak"}), names);
  const std::string media = Path("clip.avi");
  const struct {
    const char* name;
    const Placed& object;
  } files[] = {{"clip.tak", placed[0]}, {"clip000.tak", placed[2]}};
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    const std::vector<uint8_t> b = ReadBytes((folder / file.name).string());
    ASSERT_GE(b.size(), 12u);
    ASSERT_TRUE(IdAt(b, 0, "RIFF"));
    EXPECT_EQ(b.size() - 8, Le32(b, 4));
    ASSERT_TRUE(IdAt(b, 8, "ZYLO"));
    ASSERT_TRUE(IdAt(b, 12, "file"));
    const uint32_t textSize = Le32(b, 16);
    ASSERT_EQ(media.size() + 1, textSize) << "the media path with its terminating zero";
    EXPECT_EQ(media, std::string(reinterpret_cast<const char*>(&b[20]), media.size()));
    EXPECT_EQ(0, b[20 + media.size()]);
    const size_t plen = 20 + textSize + (textSize & 1);
    ASSERT_TRUE(IdAt(b, plen, "LIST"));
    ASSERT_TRUE(IdAt(b, plen + 8, "plen"));
    ASSERT_TRUE(IdAt(b, plen + 12, "plhd"));
    const size_t plhd = plen + 20;
    ASSERT_GE(b.size(), plhd + 1024);
    EXPECT_EQ(0u, Le32(b, plhd)) << "media index";
    EXPECT_EQ(0u, Le32(b, plhd + 4)) << "track of the media";
    EXPECT_EQ(static_cast<uint32_t>(file.object.sourceStart), Le32(b, plhd + kPlhdStartSample));
    EXPECT_EQ(static_cast<uint32_t>(file.object.sourceEnd), Le32(b, plhd + kPlhdEndSample));
    EXPECT_EQ(static_cast<uint32_t>(file.object.start), Le32(b, plhd + kPlhdStartZeit));
    EXPECT_EQ(static_cast<uint32_t>(file.object.end), Le32(b, plhd + kPlhdEndZeit));
  }
  // Nothing selected: nothing written.
  for (PlayListEntry* object : ObjectsOf(track)) object->ple_Flags &= ~PLE_SELECTED;
  EXPECT_EQ(0, SaveSelectedObjectsToFolder(movie, folder.string().c_str(), 0));
  EXPECT_EQ(2, std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

// A chosen video object and its linked sound below, both chosen: one file,
// the sound in it after the video, not a file of its own.
TEST_F(SelectedTakesTest, ALinkedSoundBelowGoesIntoItsVideosFile) {
  ProjektInfo* clip = Media("holiday.avi");
  ProjektInfo* movie = NewMovie(2, "Linked.LRF");
  ASSERT_NE(nullptr, clip);
  ASSERT_NE(nullptr, movie);
  // The media's tracks as a video's picture and sound for the test; their own
  // kinds (memory samples) come back for the media's freeing however it ends.
  struct KindsBack {
    SampleInfo* tracks[2];
    uint32_t kinds[2];
    ~KindsBack() {
      for (int n = 0; n < 2; ++n) tracks[n]->si_Kind = kinds[n];
    }
  } back{{Track(clip, 0), Track(clip, 1)}, {Track(clip, 0)->si_Kind, Track(clip, 1)->si_Kind}};
  Track(clip, 0)->si_Kind = SF_VIDEO;
  Track(clip, 1)->si_Kind = SF_WAVE;
  PlayListEntry* objects[2] = {};
  for (int32_t n = 0; n < 2; ++n) {
    SampleInfo* track = Track(movie, n);
    objects[n] = AddObject(&track->si_PlayListEntryList, &track->si_PlayListEntries, 0, 1000, clip, n);
    objects[n]->ple_StartSample = 100;
    objects[n]->ple_EndSample = 1100;
    objects[n]->ple_GroupId = 7;
    objects[n]->ple_Flags |= PLE_SELECTED;
  }
  ASSERT_EQ(objects[1], GetLinkedObjectBelow(movie, objects[0]));
  const std::filesystem::path folder = dir_ / "linked";
  std::filesystem::create_directories(folder);

  EXPECT_EQ(1, SaveSelectedObjectsToFolder(movie, folder.string().c_str(), 0));
  EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
  TakeFile take;
  ASSERT_TRUE(ReadTakeFile((folder / "holiday.tak").string().c_str(), &take));
  ASSERT_EQ(2u, take.objects.size());
  EXPECT_EQ(Path("holiday.avi"), take.mediaPath);
  FreeTakeFile(&take);
}

// An object without a media file is named after itself, inside the folder
// whatever its name holds.
TEST_F(SelectedTakesTest, AnObjectsOwnNameStaysInsideTheFolder) {
  ProjektInfo* clip = Media("clip.avi");
  ProjektInfo* movie = NewMovie(1, "Named.LRF");
  ASSERT_NE(nullptr, clip);
  ASSERT_NE(nullptr, movie);
  SampleInfo* track = Track(movie, 0);
  const char* names[] = {"Day 1/2", "../up", "..", ""};
  int32_t at = 0;
  for (const char* name : names) {
    PlayListEntry* object = AddObject(&track->si_PlayListEntryList, &track->si_PlayListEntries, at, at + 500, clip, 0);
    at += 500;
    object->ple_EndSample = object->ple_StartSample + 500;
    std::snprintf(object->ple_Name, sizeof object->ple_Name, "%s", name);
    object->ple_SourceProjekt = nullptr;
    object->ple_Flags |= PLE_SELECTED;
  }
  const std::filesystem::path folder = dir_ / "named" / "takes";
  std::filesystem::create_directories(folder);

  EXPECT_EQ(4, SaveSelectedObjectsToFolder(movie, folder.string().c_str(), 0));
  std::set<std::string> made;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_ / "named"))
    made.insert(std::filesystem::relative(entry.path(), dir_ / "named").string());
  EXPECT_EQ((std::set<std::string>{"takes", "takes/Day 1_2.tak", "takes/_up.tak", "takes/Object.tak",
                                   "takes/Object000.tak"}),
            made);
  for (PlayListEntry* object : ObjectsOf(track)) object->ple_SourceProjekt = clip;
}
