// Loading a movie file through the file dialog or by path, with the open
// movies closed when the disc takes only one, and the volume name of a movie
// from a CD-ROM.
#include "ViewFixture.h"

#include "arranger/view/MovieLoading.h"
#include "core/events/ProjectChanged.h"
#include "model/insert/MasterPlaceholder.h"
#include "model/media/MediaProjekts.h"
#include "platform/ui/UiTest.h"
#include "platform/win/StringTable.h"
#include "platform/win/Volumes.h"
#include "project/load/ProjectFiles.h"
#include "records/Projekt.h"
#include "support/TestSupport.h"

#include <cstdio>
#include <vector>

#include "core/memory/ProgramBase.h"
#include "records/Ranges.h"
#include <string>

namespace viewtest {
namespace {

class MovieLoadingTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    savedLoad_ = MovieLoadServiceSlot().Get();
    InstallProjectFileServices();
    jxtest::WriteFileText(resources_ / "strings" / "loading.txt",
                          "1525\tLoad movie...\n3781\tMovies (*.lrf)|*.lrf|All files (*.*)|*.*||\n");
    JxSetStringTableFolder((resources_ / "strings").string());
    // A saved movie of three tracks to load.
    ProjektInfo* saved = Movie(3);
    std::snprintf(saved->pi_DirName, kProjektPathSize, "%s/", media_.c_str());
    std::snprintf(saved->pi_FileName, kProjektPathSize, "holiday.LRF");
    ASSERT_TRUE(SaveVirtualProject(saved, kSaveMovieProjectReferences));
    path_ = (media_ / "holiday.LRF").string();
    // Only the file stays: the movies a load closes are the test's own.
    std::erase(projekts_, saved);
    DeleteProjekt(saved);
    JxClearFileDialogLog();
  }
  void TearDown() override {
    DeleteLoaded();
    MovieLoadServiceSlot().Update([this](MovieLoadServices& s) { s = savedLoad_; });
    ViewTest::TearDown();
  }
  void DeleteLoaded() {
    for (ProjektInfo* movie : loaded_) DeleteProjekt(movie);
    loaded_.clear();
    // The master object's placeholder picture, which a loaded movie opens
    // for its master object, goes after the movies.
    if (ProjektInfo* placeholder = FindProjektByFileName(kMasterPlaceholderFileName, PROJEKT_LIST_MEDIA))
      DeleteProjekt(placeholder);
  }
  ProjektInfo* Keep(ProjektInfo* movie) {
    if (movie) loaded_.push_back(movie);
    return movie;
  }

  MovieLoadServices savedLoad_;
  std::string path_;
  std::vector<ProjektInfo*> loaded_;
  // The disc project that takes only one movie (only its presence counts).
  static inline ProjektInfo s_discProjekt{};
  static inline ProjektInfo* s_disc = nullptr;
};

TEST_F(MovieLoadingTest, TheFileDialogChoosesTheMovieAndCancelLoadsNothing) {
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {path_}, 0}});
  ProjektInfo* movie = Keep(LoadProjektInteractive(0, nullptr));
  ASSERT_NE(nullptr, movie);
  EXPECT_EQ(3, movie->pi_SampleInfos);
  ASSERT_EQ(1u, JxFileDialogLog().size());
  EXPECT_EQ("Load movie...", JxFileDialogLog()[0].title);
  EXPECT_FALSE(JxFileDialogLog()[0].save);
  JxScriptFileDialogAnswers({JxFileDialogAnswer{false, {}, 0}});
  EXPECT_EQ(nullptr, LoadProjektInteractive(0, nullptr));
}

// A movie loaded and shown is told as loaded (the disc fill level follows
// it); a cancelled load tells nothing.
TEST_F(MovieLoadingTest, ALoadedMovieIsPublishedAsLoaded) {
  std::vector<ProjektInfo*> loaded;
  events::Subscription listening = events::OnProjectChanged().Subscribe([&](const ProjectChanged& change) {
    if (change.what == ProjectChange::Loaded) loaded.push_back(change.project);
  });
  JxScriptFileDialogAnswers({JxFileDialogAnswer{false, {}, 0}});
  EXPECT_EQ(nullptr, LoadProjektInteractive(0, nullptr));
  EXPECT_TRUE(loaded.empty());
  ProjektInfo* movie = Keep(LoadProjektInteractive(0, path_.c_str()));
  ASSERT_NE(nullptr, movie);
  EXPECT_EQ(loaded, std::vector<ProjektInfo*>{movie});
}

// When the disc takes only one movie the open ones close first; with the
// keep flag (or without such a disc) they stay.
TEST_F(MovieLoadingTest, TheOpenMoviesCloseWhenTheDiscTakesOnlyOne) {
  struct Case {
    bool discTakesOne;
    uint32_t flags;
    bool othersClose;
  };
  for (const Case& c : {Case{false, 0, false}, Case{true, kLoadMovieKeepOthers, false}, Case{true, 0, true}}) {
    s_disc = c.discTakesOne ? &s_discProjekt : nullptr;
    MovieLoadServiceSlot().Update([](MovieLoadServices& s) {
      s.askAddSecondMovieToDisc = [](int32_t) { return s_disc; };
    });
    ProjektInfo* open = Movie(1);
    CBex4View* view = Open(open);
    ASSERT_NE(nullptr, view);
    ProjektInfo* movie = Keep(LoadProjektInteractive(c.flags, path_.c_str()));
    ASSERT_NE(nullptr, movie) << c.flags;
    JxPumpMessages();
    EXPECT_EQ(c.othersClose, GetProjektView(open) == nullptr) << c.discTakesOne << " " << c.flags;
    if (GetProjektView(open)) Close(view);
    // The movies of this round go, so that the next round's load finds only its own.
    std::erase(projekts_, open);
    DeleteProjekt(open);
    DeleteLoaded();
  }
}

// A changed movie whose user cancels the question to save it keeps its
// window, and nothing is loaded.
TEST_F(MovieLoadingTest, AMovieThatMayNotCloseStopsTheLoad) {
  s_disc = &s_discProjekt;
  MovieLoadServiceSlot().Update([](MovieLoadServices& s) {
    s.askAddSecondMovieToDisc = [](int32_t) { return s_disc; };
  });
  ProjektInfo* open = Movie(1);
  CBex4View* view = Open(open);
  ASSERT_NE(nullptr, view);
  view->GetDocument()->SetModifiedFlag(TRUE);
  JxScriptMessageBoxAnswers({IDCANCEL});
  EXPECT_EQ(nullptr, Keep(LoadProjektInteractive(0, path_.c_str())));
  EXPECT_NE(nullptr, GetProjektView(open));
  view->GetDocument()->SetModifiedFlag(FALSE);
  Close(view);
}

// Loading by path: the aspect check may close the movie again; otherwise the
// shell gives it its window.
TEST_F(MovieLoadingTest, OpeningByPathShowsTheMovieUnlessTheAspectCheckClosesIt) {
  static ProjektInfo* shown = nullptr;
  shown = nullptr;
  MovieLoadServiceSlot().Update([](MovieLoadServices& s) {
    s.checkDiscAspect = [](ProjektInfo*) { return false; };
    s.showMovie = [](ProjektInfo* movie) {
      shown = movie;
      return true;
    };
  });
  EXPECT_EQ(nullptr, OpenProjekt(path_.c_str(), nullptr, false));
  EXPECT_EQ(nullptr, shown);
  MovieLoadServiceSlot().Update([](MovieLoadServices& s) { s.checkDiscAspect = nullptr; });
  ProjektInfo* movie = Keep(OpenProjekt(path_.c_str(), nullptr, false));
  ASSERT_NE(nullptr, movie);
  EXPECT_EQ(movie, shown);
}

// Only a movie loads as one: a media file or a missing file is refused with
// its message by either road in, the open movie stays, and nothing is left
// that closing the program would free a second time.
TEST_F(MovieLoadingTest, AFileThatIsNoMovieIsRefusedAndTheOpenMovieStays) {
  s_disc = &s_discProjekt;
  MovieLoadServiceSlot().Update([](MovieLoadServices& s) {
    s.askAddSecondMovieToDisc = [](int32_t) { return s_disc; };
  });
  jxtest::WriteFileText(resources_ / "strings" / "loading.txt",
                        "1485\tCannot open %s\n1523\tUnknown file format: %s\n");
  JxSetStringTableFolder((resources_ / "strings").string());
  const std::string wave = WriteWave("music.wav", 4800);
  const std::string missing = (media_ / "gone.LRF").string();
  ProjektInfo* open = Movie(1);
  CBex4View* view = Open(open);
  ASSERT_NE(nullptr, view);
  const int32_t movies = SampleBase->sb_PLProjektCount;
  struct Case {
    const char* road;
    std::string path;
    bool byPath;
    const char* message;
  };
  for (const Case& c : {Case{"open a wave", wave, true, "Unknown file format"},
                        Case{"open a missing file", (media_ / "gone.avi").string(), true, "Cannot open"},
                        Case{"load a wave", wave, false, "Unknown file format"},
                        Case{"open a missing movie", missing, true, "Cannot open"},
                        Case{"load a missing movie", missing, false, "Cannot open"}}) {
    requests_.clear();
    ProjektInfo* loaded = c.byPath ? OpenProjekt(c.path.c_str(), nullptr, true)
                                   : LoadProjektInteractive(0, c.path.c_str());
    EXPECT_EQ(nullptr, Keep(loaded)) << c.road;
    JxPumpMessages();
    EXPECT_EQ(view, GetProjektView(open)) << c.road;
    EXPECT_EQ(movies, SampleBase->sb_PLProjektCount) << c.road;
    ASSERT_EQ(1u, requests_.size()) << c.road;
    EXPECT_NE(std::string::npos, requests_[0].find(c.message)) << c.road << ": " << requests_[0];
  }
  Close(view);
}

// A movie whose folder lies on a CD-ROM takes its label, cut to the record's
// size; on another disk nothing changes.
TEST_F(MovieLoadingTest, AMovieFromACdTakesItsVolumeName) {
  const std::filesystem::path cd = jxtest::ScratchDir("volume-cd");
  struct Case {
    const char* label;
    const char* kept;
  };
  const std::string longLabel(40, 'L');
  const std::string cutLabel(29, 'L');
  for (const Case& c : {Case{"HOLIDAY_2026", "HOLIDAY_2026"}, Case{longLabel.c_str(), cutLabel.c_str()}}) {
    JxAddSimulatedVolume(JxSimulatedVolume{cd.string(), DRIVE_CDROM, c.label, 7, "CDFS"});
    ProjektInfo* movie = Movie(1);
    std::snprintf(movie->pi_DirName, kProjektPathSize, "%s/", cd.c_str());
    SetVolumeNameFromCd(movie);
    EXPECT_STREQ(c.kept, movie->pi_VolumeName);
    JxRemoveSimulatedVolume(cd.string());
  }
  ProjektInfo* plain = Movie(1);
  std::snprintf(plain->pi_DirName, kProjektPathSize, "%s/", media_.c_str());
  SetVolumeNameFromCd(plain);
  EXPECT_STREQ("", plain->pi_VolumeName);
}

}  // namespace
}  // namespace viewtest
