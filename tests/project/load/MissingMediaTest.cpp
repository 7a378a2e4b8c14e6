// A movie whose media files are no longer where it says: the missing-file
// search finds them, else the user picks each one or skips it (a quiet load
// skips it without asking). A skipped file's objects are left out; the rest
// of the movie loads.
#include <filesystem>
#include <string>
#include <vector>

#include "core/files/SortStringArray.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/UiTest.h"
#include "model/insert/MediaFileOpen.h"
#include "project/load/ProjectLoadFixture.h"
#include "support/ModelServiceSets.h"

namespace {

class MissingMediaTest : public ProjectLoadTest {
 protected:
  void SetUp() override {
    ProjectLoadTest::SetUp();
    JxClearFileDialogLog();
    std::filesystem::create_directories(dir_ / "old");
    ProjektInfo* clip = OldMedia("clip.avi");
    ProjektInfo* song = OldMedia("song.mp3");
    ProjektInfo* movie = NewMovie(2, "Trip.LRF");
    SampleInfo* t0 = Track(movie, 0);
    SampleInfo* t1 = Track(movie, 1);
    AddObject(&t0->si_PlayListEntryList, &t0->si_PlayListEntries, 0, 100, clip, 1);
    AddObject(&t0->si_PlayListEntryList, &t0->si_PlayListEntries, 100, 200, nullptr, -1);  // no source
    AddObject(&t1->si_PlayListEntryList, &t1->si_PlayListEntries, 0, 50, song, 0);
    AddObject(&t1->si_PlayListEntryList, &t1->si_PlayListEntries, 60, 90, song, 1);
    EXPECT_TRUE(SaveVirtualProject(movie, kSaveMovieOriginalFiles));
    DeleteProjekt(movie);
    while (SampleBase->sb_ProjektCount > 0)
      DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_ProjektList)));
    OpenedPaths().clear();
    Messages().clear();
  }
  void TearDown() override {
    JxScriptFileDialogAnswers({});
    ProjectLoadTest::TearDown();
  }

  ProjektInfo* OldMedia(const char* name) {
    std::filesystem::path file = dir_ / "old" / name;
    jxtest::WriteFileText(file, "media");
    return OpenMedia(file.c_str(), 0, nullptr, true, 0, 0, -1);
  }
  ProjektInfo* Load() { return LoadMovieFile(Path("Trip.LRF").c_str(), 1, 0, nullptr, 0); }
  static std::string SourcePath(PlayListEntry* object) {
    return ProjectFullPath(object->ple_SourceProjekt->pi_DirName, object->ple_SourceProjekt->pi_FileName);
  }
};

TEST_F(MissingMediaTest, FileBesideTheMovieIsFoundWithoutAsking) {
  std::filesystem::rename(dir_ / "old" / "clip.avi", dir_ / "clip.avi");
  ProjektInfo* movie = Load();
  ASSERT_NE(nullptr, movie) << (Messages().empty() ? "" : Messages()[0]);
  EXPECT_TRUE(JxFileDialogLog().empty());
  EXPECT_TRUE(Messages().empty());
  PlayListEntry* object = Object(Track(movie, 0), 0);
  EXPECT_EQ(Path("clip.avi"), SourcePath(object));
  EXPECT_EQ(Track(object->ple_SourceProjekt, 1), object->ple_SourceSample);
  EXPECT_EQ(2, Track(movie, 1)->si_PlayListEntries) << "the file still in place loads as before";
  EXPECT_EQ(1, movie->pi_ChangeCount) << "the new place is a change to save";

  // Saved, the movie names the new place.
  ASSERT_TRUE(SaveVirtualProject(movie, kSaveMovieOriginalFiles));
  CSortStringArray paths;
  ASSERT_EQ(1, ReadProjectMediaFiles(Path("Trip.LRF").c_str(), nullptr, &paths));
  // The movie's media, beside the master placeholder picture it got on loading.
  std::vector<std::string> media;
  for (int i = 0; i < paths.GetSize(); ++i)
    if (!IsPlaceholderPath(static_cast<const char*>(paths[i]))) media.emplace_back(static_cast<const char*>(paths[i]));
  ASSERT_EQ(2u, media.size());
  EXPECT_EQ(Path("clip.avi"), media[0]);
}

TEST_F(MissingMediaTest, UserPicksOrSkipsAFileTheSearchDoesNotFind) {
  std::filesystem::path far = jxtest::ScratchDir("far away");
  std::filesystem::rename(dir_ / "old" / "song.mp3", far / "tune.mp3");
  jxtest::WriteFileText(dir_ / "Other.LRF", "not media");
  struct Case {
    const char* name;
    std::vector<JxFileDialogAnswer> answers;
    size_t dialogs;
    int32_t songObjects;
    int32_t changeCount;
  };
  const Case cases[] = {
      {"picked", {{true, {(far / "tune.mp3").string()}}}, 1, 2, 1},
      {"skipped", {{false, {}}}, 1, 0, 0},
      // A movie is no media: the user is told and asked again.
      {"movie picked, then skipped", {{true, {Path("Other.LRF")}}, {false, {}}}, 2, 0, 0},
  };
  // The dialog opens over the program's main window.
  CWinApp app("MissingMediaTest");
  CWnd main;
  ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr));
  app.m_pMainWnd = &main;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JxClearFileDialogLog();
    JxScriptFileDialogAnswers(c.answers);
    Messages().clear();
    ProjektInfo* movie = Load();
    ASSERT_NE(nullptr, movie) << (Messages().empty() ? "" : Messages()[0]);
    std::vector<JxFileDialogShown> shown = JxFileDialogLog();
    ASSERT_EQ(c.dialogs, shown.size());
    EXPECT_NE(std::string::npos, shown[0].title.find("Cannot open file"));
    EXPECT_NE(std::string::npos, shown[0].title.find("song.mp3"));
    EXPECT_EQ(std::string::npos, shown[0].title.find('\n'));
    EXPECT_EQ("song.mp3", shown[0].file);
    EXPECT_EQ(dir_.string() + "/", shown[0].initialDir);
    for (const JxFileDialogShown& dialog : shown) EXPECT_EQ(main.m_hWnd, dialog.owner);
    EXPECT_EQ(c.dialogs > 1, ShownMessageContaining("Other.LRF"));

    SampleInfo* songTrack = Track(movie, 1);
    ASSERT_EQ(c.songObjects, songTrack->si_PlayListEntries);
    if (c.songObjects > 0) {
      EXPECT_EQ((far / "tune.mp3").string(), SourcePath(Object(songTrack, 0)));
      EXPECT_EQ(Track(Object(songTrack, 0)->ple_SourceProjekt, 1), Object(songTrack, 1)->ple_SourceSample);
    }
    // The clip and the object without a source load whatever became of the song.
    ASSERT_EQ(2, Track(movie, 0)->si_PlayListEntries);
    EXPECT_EQ(Path("old/clip.avi"), SourcePath(Object(Track(movie, 0), 0)));
    EXPECT_EQ(c.changeCount, movie->pi_ChangeCount);
    DeleteProjekt(movie);
    while (SampleBase->sb_ProjektCount > 0)
      DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_ProjektList)));
  }
  app.m_pMainWnd = nullptr;
  main.DestroyWindow();
}

TEST_F(MissingMediaTest, AQuietLoadSkipsAFileTheSearchDoesNotFindWithoutAsking) {
  std::filesystem::rename(dir_ / "old" / "song.mp3", jxtest::ScratchDir("far away") / "tune.mp3");
  // An answer is ready; a quiet load must not take it.
  JxScriptFileDialogAnswers({{true, {Path("old/clip.avi")}}});
  ProjektInfo* movie = nullptr;
  {
    const QuietProjectLoad quiet;
    EXPECT_TRUE(IsQuietProjectLoad());
    {
      const QuietProjectLoad nested;
    }
    EXPECT_TRUE(IsQuietProjectLoad()) << "an inner quiet load leaves the outer one quiet";
    movie = Load();
  }
  EXPECT_FALSE(IsQuietProjectLoad());
  ASSERT_NE(nullptr, movie) << (Messages().empty() ? "" : Messages()[0]);
  EXPECT_TRUE(JxFileDialogLog().empty());
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(0, Track(movie, 1)->si_PlayListEntries) << "the song's objects are left out";
  ASSERT_EQ(2, Track(movie, 0)->si_PlayListEntries);
  EXPECT_EQ(Path("old/clip.avi"), SourcePath(Object(Track(movie, 0), 0)));
  DeleteProjekt(movie);
  while (SampleBase->sb_ProjektCount > 0)
    DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_ProjektList)));

  // Loud again: the user is asked.
  movie = Load();
  ASSERT_NE(nullptr, movie);
  EXPECT_EQ(1u, JxFileDialogLog().size());
}

std::vector<uint32_t>& OpenFlags() {
  static std::vector<uint32_t> flags;
  return flags;
}

TEST_F(MissingMediaTest, AQuietLoadTellsNobodyOfAFileItCannotRead) {
  // A movie's name on a file that is no movie: nobody is told in a quiet load.
  jxtest::WriteFileText(dir_ / "Broken.LRF", "no movie at all");
  auto load = [&](const char* name) {
    return LoadProjectFile(Path(name).c_str(), kLoadModeMedia, nullptr, 0, 0, -1, 120.0f, nullptr);
  };
  {
    const QuietProjectLoad quiet;
    EXPECT_EQ(nullptr, load("Broken.LRF"));
  }
  EXPECT_TRUE(Messages().empty()) << Messages()[0];
  EXPECT_EQ(nullptr, load("Broken.LRF"));
  EXPECT_EQ(1u, Messages().size()) << "loud again: the user is told";

  // A media file is opened quietly in a quiet load (the opener asks nobody
  // either), as any other load otherwise.
  jxtest::WriteFileText(dir_ / "tune.wav", "media");
  SetMediaFileOpener([](const char* path, int32_t option, ProjektInfo* movie, bool insertable, int32_t option2,
                        uint32_t flags, int32_t last) {
    OpenFlags().push_back(flags);
    return OpenMedia(path, option, movie, insertable, option2, flags, last);
  });
  OpenFlags().clear();
  {
    const QuietProjectLoad quiet;
    EXPECT_NE(nullptr, load("tune.wav"));
  }
  while (SampleBase->sb_ProjektCount > 0)
    DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_ProjektList)));
  EXPECT_NE(nullptr, load("tune.wav"));
  ASSERT_EQ(2u, OpenFlags().size());
  EXPECT_TRUE(OpenFlags()[0] & MEDIA_OPEN_QUIET);
  EXPECT_FALSE(OpenFlags()[1] & MEDIA_OPEN_QUIET);
}

TEST_F(MissingMediaTest, FoundFileWithoutTheObjectsTrackLeavesThoseObjectsOut) {
  // The clip found in place of the missing one has a single track; the
  // object that used its second track is left out, not the movie.
  std::filesystem::rename(dir_ / "old" / "clip.avi", dir_ / "clip.avi");
  SetMediaFileOpener([](const char* path, int32_t, ProjektInfo*, bool, int32_t, uint32_t, int32_t) -> ProjektInfo* {
    OpenedPaths().push_back(path);
    std::string folder = ProjectPathFolder(path);
    std::string name = ProjectPathName(path);
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_TrackCount = name == "clip.avi" ? 1 : 2;
    params.npp_FileName = name.c_str();
    params.npp_DirName = folder.c_str();
    params.npp_Sample.sp_Flags = SF_MEMORY;
    params.npp_Sample.sp_Length = 1000;
    return CreateProjekt(&params, CPF_NO_OVERVIEWS);
  });
  ProjektInfo* movie = Load();
  ASSERT_NE(nullptr, movie) << (Messages().empty() ? "" : Messages()[0]);
  ASSERT_EQ(1, Track(movie, 0)->si_PlayListEntries);
  EXPECT_EQ(nullptr, Object(Track(movie, 0), 0)->ple_SourceProjekt);
  EXPECT_EQ(2, Track(movie, 1)->si_PlayListEntries);
}

}  // namespace
