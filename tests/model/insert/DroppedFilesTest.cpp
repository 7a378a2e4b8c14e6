// Dropped files: collecting, counting and cleaning up the mix of a drop,
// and the file info of new objects.
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/system/Requesters.h"
#include "model/insert/AddFile.h"
#include "model/insert/DroppedFiles.h"
#include "model/services/Traversal.h"
#include "model/insert/FileKinds.h"
#include "model/insert/ImportFixture.h"
#include "model/insert/InsertServices.h"
#include "model/records/Objects.h"
#include "support/FifoCall.h"
#include "support/TestSupport.h"

namespace importtest {
namespace {

// Two lists side by side: types[i] is the kind code of paths[i]. The functions under test take
// both by pointer and have to shorten them together, or a kind would end up beside the wrong path.
struct Drop {
  DropPaths paths;
  DropTypes types;
};

// Names the entries by their place, so {45, 51} gives "file0" and "file1". After a removal the
// names still show which entries went. The files are never created: the kind codes are handed in,
// not detected.
Drop MakeDrop(std::initializer_list<int32_t> types) {
  Drop drop;
  int n = 0;
  for (int32_t type : types) {
    drop.paths.push_back("file" + std::to_string(n++));
    drop.types.push_back(type);
  }
  return drop;
}

TEST(DroppedFilesMix, CleaningUpLeavesOneKindOfAction) {
  struct Case {
    const char* what;
    std::vector<int32_t> types;
    HRESULT result;
    std::vector<int32_t> kept;
  };
  // Each row is the mix going in, the answer and the kinds left in order. {0, 45, 0} becomes {45},
  // while a lone {0} is kept, as removing it would leave nothing.
  const std::vector<Case> cases = {
      {"one disc action alone", {127}, S_OK, {127}},
      {"two disc actions: the first", {127, 127}, S_OK, {127}},
      {"disc action with a video", {127, 45}, S_OK, {45}},
      {"movie and video: media win", {100, 45}, S_OK, {45}},
      {"only movies", {100, 100}, S_OK, {100, 100}},
      {"unrecognised files go when two or more others", {0, 45, 0}, S_OK, {45}},
      {"two media keep the movie (the removal decides)", {100, 45, 40}, S_OK, {100, 45, 40}},
      {"one unrecognised file stays", {0}, S_OK, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drop drop;
    for (size_t i = 0; i < c.types.size(); ++i) {
      drop.paths.push_back("f" + std::to_string(i));
      drop.types.push_back(c.types[i]);
    }
    DropCounts counts{};
    // Counting comes first because ClassifyDroppedFiles takes the counts as well as the lists.
    // Both must describe the same drop.
    ASSERT_EQ(S_OK, CountDroppedFileKinds(&counts, &drop.paths, &drop.types));
    EXPECT_EQ(c.result, ClassifyDroppedFiles(&counts, &drop.paths, &drop.types));
    EXPECT_EQ(c.kept, drop.types);
    // The rows compare kinds only, so this is the check that a path left with each removed kind.
    EXPECT_EQ(drop.paths.size(), drop.types.size());
  }
}

TEST(DroppedFilesMix, ListChecksAnswerTheirCodes) {
  DropCounts counts{};
  Drop empty;
  Drop uneven = MakeDrop({45});
  // Makes the lists differ in length, one path against two kinds, which RemoveFilesOfType has to
  // refuse.
  uneven.types.push_back(40);
  EXPECT_EQ(E_POINTER, CountDroppedFileKinds(&counts, nullptr, &empty.types));
  EXPECT_EQ(DROP_LISTS_EMPTY, CountDroppedFileKinds(&counts, &empty.paths, &empty.types));
  EXPECT_EQ(E_FAIL, RemoveFilesOfType(&uneven.paths, &uneven.types, nullptr, 45));
  Drop drop = MakeDrop({45, 51, 100, 127, 51});
  ASSERT_EQ(S_OK, CountDroppedFileKinds(&counts, &drop.paths, &drop.types));
  // The counters overlap: a picture counts in dc_Pictures and again in dc_Other. Of the five
  // entries, 45 and the two 51s make 3 others, and the same two 51s make 2 pictures. Movies and
  // disc actions stay out of dc_Other, so 3 + 1 + 1 gives the whole drop.
  EXPECT_EQ(3, counts.dc_Other);
  EXPECT_EQ(1, counts.dc_Movies);
  EXPECT_EQ(1, counts.dc_DiscActions);
  EXPECT_EQ(2, counts.dc_Pictures);
  int32_t removed = 0;
  EXPECT_EQ(S_OK, RemoveFilesOfType(&drop.paths, &drop.types, &removed, 51));
  EXPECT_EQ(2, removed);
  // Entries 1 and 4 were the pictures. The rest move up and keep their order.
  EXPECT_EQ((DropPaths{"file0", "file2", "file3"}), drop.paths);
  // The pictures went in the removal above, so there is no first one to keep, and that is an error
  // here.
  EXPECT_EQ(E_FAIL, KeepFirstFileOfType(&drop.paths, &drop.types, 51));
  // The answer depends on the list of dropped names, which is empty, and not on the three entries
  // that drop still holds from before.
  EXPECT_EQ(DROP_NOTHING_TO_DO, CollectDroppedFiles(&drop.paths, &drop.types, &counts, {}, nullptr));
}

// Four things in the folder must stay out of the result: the subfolder's picture, the sound, the
// empty bitmap and the subfolder itself. A sound dropped directly is still taken, so the picture
// filter applies to folder contents only.
TEST_F(ImportTest, DroppedFolderGivesItsPicturesSortedByName) {
  std::filesystem::create_directories(folder_ + "/holiday/deeper");
  // Written before A.bmp, so that the expected order has to come from sorting and not from the
  // order of creation.
  WritePicture("holiday/b.bmp");
  WritePicture("holiday/A.bmp");
  WritePicture("holiday/deeper/c.bmp");
  WriteWave("holiday/sound.wav", 1, 10);
  // Creates a file of zero bytes. Its name says picture, but it is expected to be skipped.
  std::ofstream(Path("holiday/empty.bmp")).close();
  std::string loose = WriteWave("loose.wav", 1, 10);
  DropPaths paths;
  DropTypes types;
  DropCounts counts{};
  EXPECT_EQ(S_OK, CollectDroppedFiles(&paths, &types, &counts, {Path("holiday"), loose}, nullptr));
  EXPECT_EQ((DropPaths{Path("holiday/A.bmp"), Path("holiday/b.bmp"), loose}), paths);
  EXPECT_EQ((DropTypes{FK_PICTURE, FK_PICTURE, FK_WAVE}), types);
  EXPECT_EQ(1, counts.dc_FolderFlag);
  EXPECT_EQ(2, counts.dc_Pictures);
  // The two pictures and the loose wave; the pictures are counted here a second time.
  EXPECT_EQ(3, counts.dc_Other);
}

TEST_F(ImportTest, UnusableFilesLeaveTheInsertList) {
  // None of these paths is created by the test, so the decision rests on the names. The mixed case
  // of .LRF and .Ifx shows that the extension is matched without regard to case.
  DropPaths paths = {"/m/a.LRF", "/m/b.wav", "/m/c.mid", "/m/d.Ifx", "/m/e.avi", "/m/f.dip"};
  EXPECT_EQ(S_OK, RemoveUnusableFiles(&paths));
  EXPECT_EQ((DropPaths{"/m/b.wav", "/m/e.avi"}), paths);
  EXPECT_EQ(E_POINTER, RemoveUnusableFiles(nullptr));
}

TEST_F(ImportTest, DroppedMoviesOpenTheFirstInPlaceOfTheOpenOne) {
  // Static because the lambda below captures nothing. It outlives a run of the test, hence the
  // clear before use.
  static std::vector<std::pair<std::string, bool>> opened;
  opened.clear();
  InsertServices insert = GetInsertServices();
  insert.openProjekt = [](const char* path, bool replace) {
    opened.emplace_back(path, replace);
    return true;
  };
  InsertServices saved = SetInsertServices(insert);
  Drop drop = MakeDrop({100, 126, 100});
  EXPECT_EQ(S_OK, OpenDroppedMoviesAndDiscs(&drop.paths, &drop.types));
  // Put back before the assertions, since a failing ASSERT leaves the test at once and would skip
  // it.
  SetInsertServices(saved);
  ASSERT_EQ(3u, opened.size());
  // Only the first entry replaces the open movie. If the later ones did too, each would push out
  // the one opened just before it.
  EXPECT_TRUE(opened[0].second);
  EXPECT_FALSE(opened[1].second);
  EXPECT_FALSE(opened[2].second);
  Drop none;
  EXPECT_EQ(DROP_NOTHING_TO_DO, OpenDroppedMoviesAndDiscs(&none.paths, &none.types));
}

TEST_F(ImportTest, FileInfoComesFromTheTagsElseTheDefaults) {
  static bool haveTags = false;
  InsertServices insert = GetInsertServices();
  insert.readFileTags = [](const char*, int32_t, char album[64], char title[64], char artist[64]) {
    if (!haveTags) return false;
    // The tags land in fields with other names: the album goes to ple_InfoTitle and the title to
    // ple_InfoFileName. The empty artist counts as no tag, so that one field falls back to the
    // default "nobody" although the read succeeded.
    std::strcpy(album, "Greatest");
    std::strcpy(title, "Song");
    artist[0] = 0;
    return true;
  };
  InsertServices saved = SetInsertServices(insert);
  ProjektInfo* movie = NewMovie(1);
  (void)movie;
  std::string wave = WriteWave("tagged.wav", 1, 10);
  PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
  haveTags = true;
  SetObjectFileInfo(object, wave.c_str(), "unknown", "nobody");
  EXPECT_STREQ("Greatest", object->ple_InfoTitle);
  EXPECT_STREQ("nobody", object->ple_InfoArtist);
  EXPECT_STREQ("Song", object->ple_InfoFileName);
  haveTags = false;
  SetObjectFileInfo(object, wave.c_str(), "unknown", "nobody");
  EXPECT_STREQ("unknown", object->ple_InfoTitle);
  EXPECT_STREQ("tagged.wav", object->ple_InfoFileName) << "the file name without its folder";
  // The object was never put on a track, so no movie frees it and the test has to.
  FreePlayListEntry(object);
  SetInsertServices(saved);
}

}  // namespace
}  // namespace importtest

namespace importtest {
namespace {

// A dropped FIFO (named as a movie, a video, a picture, nothing) is told
// apart and inserted as a drop does it, without waiting for a writer: it
// ends as a file that is gone does, with no object and the same messages.
TEST_F(ImportTest, ADroppedFifoEndsAsAFileThatIsGone) {
  ProjektInfo* movie = NewMovie(2);
  ASSERT_NE(movie, nullptr);
  for (const char* name : {"pipe.LRF", "pipe.avi", "pipe.bmp", "pipe"}) {
    SCOPED_TRACE(name);
    const std::string gone = Path(std::string("gone-") + name);
    std::vector<std::string> goneShown;
    {
      // Lives only for this block, so that its messages are collected apart from those of the FIFO
      // below.
      ScriptedRequesters shown;
      EXPECT_EQ(nullptr, AddFileToArrangement(gone.c_str(), gone.c_str(), 0, INT_MAX, movie, 2, true, 0, 0, -1));
      for (const RequesterRequest& r : shown.Shown()) goneShown.push_back(r.text);
    }
    const std::filesystem::path fifo = Path(name);
    ASSERT_TRUE(jxtest::MakeFifo(fifo));
    ScriptedRequesters shown;
    DropPaths paths;
    DropTypes types;
    DropCounts counts{};
    // Starts as a pointer that is not null, so the later check for nullptr passes only if the
    // insert really ran and answered null.
    PlayListEntry* object = reinterpret_cast<PlayListEntry*>(1);
    EXPECT_TRUE(jxtest::CallEndsBesideFifo(fifo, [&] {
      EXPECT_EQ(S_OK, CollectDroppedFiles(&paths, &types, &counts, {fifo.string()}, nullptr));
      object = AddFileToArrangement(fifo.c_str(), fifo.c_str(), 0, INT_MAX, movie, 2,
                                    IsInsertableFileType(types.empty() ? 0 : types[0]), 0, 0, -1);
    }));
    EXPECT_EQ(object, nullptr);
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types[0], GetInsertFileType(gone.c_str()));
    std::vector<std::string> fifoShown;
    for (const RequesterRequest& r : shown.Shown()) {
      std::string text = r.text;
      // Puts the missing file's path in place of the FIFO's, so that the two lists of messages can
      // be compared word for word. The loop ends because the new path has "gone-" before the name
      // and so doesn't contain the old one.
      for (size_t at; (at = text.find(fifo.string())) != std::string::npos;) text.replace(at, fifo.string().size(), gone);
      fifoShown.push_back(text);
    }
    EXPECT_EQ(fifoShown, goneShown);
  }
  // Two attempts for each of the four names, eight in all, must leave the movie without an object.
  EXPECT_EQ(0, CountProjectObjects(movie));
}

}  // namespace
}  // namespace importtest
