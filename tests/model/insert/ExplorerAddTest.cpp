// Double-clicks in the media explorer: what each kind of file does.
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/Input.h"
#include "platform/ui/User.h"
#include "core/files/ProgramFolders.h"
#include "core/memory/ProgramBase.h"
#include "model/insert/AddFile.h"
#include "model/insert/AddFileStrategies.h"
#include "model/insert/ExplorerAdd.h"
#include "model/insert/FileKinds.h"
#include "model/insert/ImportFixture.h"
#include "model/insert/InsertServices.h"
#include "support/TestSupport.h"

namespace importtest {
namespace {

// Replaces the opening of movies by a list of paths and starts each test with insert mode setting
// 0. The hook needs no undoing here, because ImportTest's TearDown puts the former insert services
// back.
class ExplorerTest : public ImportTest {
 protected:
  void SetUp() override {
    // The base goes first: it installs the services that are copied and changed below, and would
    // overwrite a hook set before it.
    ImportTest::SetUp();
    opened_.clear();
    InsertServices insert = GetInsertServices();
    insert.openProjekt = [](const char* path, bool) {
      opened_.push_back(path);
      return true;
    };
    SetInsertServices(insert);
    ReleaseInsertMode();
    SetInsertModeSetting(0);
  }
  void TearDown() override {
    // A negative value means the key is down. This frees Ctrl when a test stopped between pressing
    // and releasing it; otherwise the next test would start with the key held.
    if (GetAsyncKeyState(VK_CONTROL) < 0) JxInputKey(VK_CONTROL, false);
    ReleaseInsertMode();
    ImportTest::TearDown();
  }
  static inline std::vector<std::string> opened_;
};

TEST_F(ExplorerTest, MoviesOpenAndPlugInsAndSlidesAreIgnored) {
  ProjektInfo* movie = NewMovie(2);
  std::string film = Path("film.LRF");
  // Four bytes are enough, as the hook only notes the path and loads no movie.
  jxtest::WriteFileText(film, "RIFF");
  EXPECT_EQ(1, AddExplorerFileToArrangement(film.c_str(), 0, 0));
  ASSERT_EQ(1u, opened_.size());
  EXPECT_EQ(film, opened_[0]);
  std::string plugin = Path("Plugins/glow.vfx");
  EXPECT_EQ(1, AddExplorerFileToArrangement(plugin.c_str(), 0, 0));
  std::filesystem::create_directories(folder_ + "/Slides");
  // The folder is given with its closing slash. A file below it is refused with 0, whereas the
  // ignored plug-in above answers 1.
  SetSlideFolder((folder_ + "/Slides/").c_str());
  std::string slide = WriteVideoWithSound("Slides/show.avi");
  // Makes sure the slide is recognised as an ordinary video, so that the refusal below comes from
  // its folder and not from its kind.
  ASSERT_EQ(45, GetInsertFileType(slide.c_str()));
  EXPECT_EQ(0, AddExplorerFileToArrangement(slide.c_str(), 0, 0));
  EXPECT_EQ(0, ObjectCount(movie, 0) + ObjectCount(movie, 1)) << "nothing inserted";
  // A file that is opened or ignored must not leave an undo step either.
  EXPECT_EQ(0, movie->pi_UndoProjekts);
}

TEST_F(ExplorerTest, InAppendModeTheFileGoesBehindTheLastObjectWithItsInfo) {
  ProjektInfo* movie = NewMovie(2);
  std::string wave = WriteWave("loop.wav", 1, 1000);
  ASSERT_EQ(1, AddExplorerFileToArrangement(wave.c_str(), 1, 0));
  ASSERT_EQ(1, AddExplorerFileToArrangement(wave.c_str(), 1, 0));
  ASSERT_EQ(2, ObjectCount(movie, 1));
  // The first copy covers [0, 1000), so the second starts at 1000, exactly where the first ends.
  EXPECT_EQ(1000, ObjectAt(movie, 1, 1)->ple_StartZeit);
  EXPECT_STREQ("unknown", ObjectAt(movie, 1, 0)->ple_InfoTitle);
  EXPECT_STREQ("loop.wav", ObjectAt(movie, 1, 0)->ple_InfoFileName);
  // One undo step for each of the two inserts.
  EXPECT_EQ(2, movie->pi_UndoProjekts);
  EXPECT_EQ(1, SampleBase->sb_ExplorerInsert);
}

// An online item is fetched by the explorer's manager, which is told where
// the item's material would go when it has no file yet; the file it answers
// is what goes into the movie.
TEST_F(ExplorerTest, AnOnlineItemIsInsertedAsTheLocalFileItsManagerAnswers) {
  ProjektInfo* movie = NewMovie(3);
  std::string wave = WriteWave("first.wav", 1, 1000);
  ASSERT_EQ(1, AddExplorerFileToArrangement(wave.c_str(), 0, 0));
  // Static, like the others below, because the service lambdas capture nothing.
  static std::string fetched;
  static bool hasFile = false;
  struct Request {
    std::string path;
    ProjektInfo* movie;
    int32_t position;
  };
  static std::vector<Request> requests;
  fetched = WriteWave("fetched.wav", 1, 500);
  InsertServices insert = GetInsertServices();
  insert.findOnlineItem = [](const char* path, bool* local, int32_t* tracks) {
    // Answering false marks the path as an ordinary file. The check with the wave at the end of
    // the test depends on it.
    if (!std::strstr(path, "online:")) return false;
    *local = hasFile;
    *tracks = 2;
    return true;
  };
  insert.resolveOnlineItem = [](const char* path, ProjektInfo* m, int32_t position, char* out, int32_t size) {
    requests.push_back({path, m, position});
    std::snprintf(out, size, "%s", fetched.c_str());
    return true;
  };
  SetInsertServices(insert);
  struct Case {
    bool hasFile;
    int32_t position;
  };
  // Without a file the manager is told 1000, the end of first.wav on track 0. With a file it gets
  // INT_MAX, which names no position.
  for (const Case& c : {Case{false, 1000}, Case{true, INT_MAX}}) {
    SCOPED_TRACE(c.hasFile);
    requests.clear();
    hasFile = c.hasFile;
    const int32_t before = ObjectCount(movie, 0);
    ASSERT_EQ(1, AddExplorerFileToArrangement("online:clip-17", 0, 0));
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("online:clip-17", requests[0].path);
    EXPECT_EQ(movie, requests[0].movie);
    EXPECT_EQ(c.position, requests[0].position);
    ASSERT_EQ(before + 1, ObjectCount(movie, 0));
    // The length tells the files apart: fetched.wav has 500 frames and first.wav 1000. The new
    // object sits at index `before` because it was appended.
    EXPECT_EQ(500, ObjectAt(movie, 0, before)->ple_EndZeit - ObjectAt(movie, 0, before)->ple_StartZeit)
        << "the fetched file was inserted";
  }
  // A file that is no online item is not handed to the manager.
  requests.clear();
  ASSERT_EQ(1, AddExplorerFileToArrangement(wave.c_str(), 0, 0));
  EXPECT_TRUE(requests.empty());
}

TEST_F(ExplorerTest, ReplaceModeWithCtrlReplacesEveryObjectOfTheSameFile) {
  ProjektInfo* movie = NewMovie(2);
  std::string old = WriteWave("old.wav", 1, 1000);
  std::string other = WriteWave("other.wav", 1, 1000);
  std::string fresh = WriteWave("fresh.wav", 1, 1000);
  // The old file lies on track 0 at 0 and on track 1 at 5000, with another file between them in
  // time. Replacing by file must therefore reach across tracks and leave other.wav alone.
  PlayListEntry* a = AddFileToArrangement(old.c_str(), old.c_str(), 0, 0, movie, 2, true, 0, 0x100000, -1);
  AddFileToArrangement(other.c_str(), other.c_str(), 0, 2000, movie, 2, true, 0, 0x100000, -1);
  AddFileToArrangement(old.c_str(), old.c_str(), 1, 5000, movie, 2, true, 0, 0x100000, -1);
  ASSERT_NE(a, nullptr);
  // Only this object is selected. The copy on track 1 may change only because it uses the same
  // file.
  a->ple_Flags |= PLE_SELECTED;
  ASSERT_EQ(S_OK, SetInsertMode(5));
  // Ctrl held while the file is added.
  JxInputKey(VK_CONTROL, true);
  EXPECT_EQ(1, AddExplorerFileToArrangement(fresh.c_str(), 0, 0));
  JxInputKey(VK_CONTROL, false);
  auto source = [&](int32_t track, int32_t i) { return std::string(ObjectAt(movie, track, i)->ple_SourceFileName); };
  // Still two objects here and one on track 1: the new file took the old places and nothing was
  // added.
  ASSERT_EQ(2, ObjectCount(movie, 0));
  EXPECT_NE(std::string::npos, source(0, 0).find("fresh.wav"));
  EXPECT_NE(std::string::npos, source(0, 1).find("other.wav"));
  ASSERT_EQ(1, ObjectCount(movie, 1));
  EXPECT_NE(std::string::npos, source(1, 0).find("fresh.wav"));
  EXPECT_EQ(5000, ObjectAt(movie, 1, 0)->ple_StartZeit);
}

}  // namespace
}  // namespace importtest
