// Movie saves that die part-way, and media names stored relative to a movie.
#include <csignal>
#include <filesystem>
#include <random>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

#include "core/files/SortStringArray.h"
#include "platform/win/AtomicFile.h"
#include "project/load/ProjectLoadFixture.h"

namespace fs = std::filesystem;

namespace {

// In a child: the number of file steps that may still run before it dies.
int g_movieStepsLeft = 0;
int MovieSaveDieAt(const char*) {
  if (g_movieStepsLeft-- == 0) _exit(99);
  return 0;
}

}  // namespace

class MovieSaveTest : public ProjectLoadTest {
 protected:
  // A movie of one track holding `objects` plain objects, saved to Trip.LRF.
  ProjektInfo* MovieWithObjects(int32_t objects) {
    ProjektInfo* movie = NewMovie(1, "Trip.LRF");
    SampleInfo* track = Track(movie, 0);
    for (int32_t i = 0; i < objects; ++i)
      AddObject(&track->si_PlayListEntryList, &track->si_PlayListEntries, 20 * i, 20 * i + 10, nullptr, -1);
    return movie;
  }

  // The objects of the first track of Trip.LRF as it loads now; -1 when it
  // does not load.
  int32_t LoadedObjects() {
    ProjektInfo* loaded = LoadMovieFile(Path("Trip.LRF").c_str(), 1, 0, nullptr, 0);
    if (!loaded) return -1;
    int32_t count = loaded->pi_SampleInfos > 0 ? Track(loaded, 0)->si_PlayListEntries : -2;
    DeleteProjekt(loaded);
    return count;
  }

  std::set<std::string> FilesLeft() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename().string());
    return names;
  }
};

// A save that dies before or after any file step (create, write, fsync,
// backup link, rename, folder sync) leaves the movie loading as the old or the
// new version, never missing or torn.
TEST_F(MovieSaveTest, DeathAtEveryStepLeavesTheOldOrTheNewMovie) {
  ProjektInfo* older = MovieWithObjects(1);
  ASSERT_TRUE(SaveVirtualProject(older, 0));
  const std::vector<uint8_t> oldBytes = jxtest::ReadFileBytes(Path("Trip.LRF"));
  ProjektInfo* newer = MovieWithObjects(2);
  bool finished = false;
  int steps = 0;
  for (; !finished && steps < 40; ++steps) {
    jxtest::WriteFileBytes(Path("Trip.LRF"), oldBytes);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      g_movieStepsLeft = steps;
      JxSetAtomicFileStepHook(&MovieSaveDieAt);
      _exit(SaveVirtualProject(newer, 0) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    finished = WEXITSTATUS(status) == 0;
    if (!finished) {
      ASSERT_EQ(WEXITSTATUS(status), 99) << "the save failed instead of dying at step " << steps;
    }
    int32_t objects = LoadedObjects();
    if (finished) {
      EXPECT_EQ(objects, 2);
    } else {
      EXPECT_TRUE(objects == 1 || objects == 2) << "died at step " << steps << ": " << objects;
    }
  }
  EXPECT_TRUE(finished);
  EXPECT_GE(steps, 5);
  ASSERT_TRUE(SaveVirtualProject(newer, 0));
  EXPECT_EQ(FilesLeft(), (std::set<std::string>{"Trip.LRF", "Trip_BAK.LR_"})) << "the dead saves' files are cleared";
}

// The same with a process that saves two versions in turns and is killed at
// random moments.
TEST_F(MovieSaveTest, KilledSavesAlwaysLeaveAMovieThatLoads) {
  ProjektInfo* versions[2] = {MovieWithObjects(1), MovieWithObjects(2)};
  ASSERT_TRUE(SaveVirtualProject(versions[0], 0));
  std::mt19937 random(20261217);
  for (int round = 0; round < 60; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (unsigned turn = 0;; ++turn) SaveVirtualProject(versions[turn % 2], 0);
    }
    usleep(static_cast<useconds_t>(200 + random() % 3000));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    int32_t objects = LoadedObjects();
    ASSERT_TRUE(objects == 1 || objects == 2) << "round " << round << ": " << objects;
  }
  ASSERT_TRUE(SaveVirtualProject(versions[1], 0));
  EXPECT_EQ(FilesLeft(), (std::set<std::string>{"Trip.LRF", "Trip_BAK.LR_"}));
  EXPECT_EQ(LoadedObjects(), 2);
}

// A link planted at the name older versions wrote the new movie under is
// not written through.
TEST_F(MovieSaveTest, APlantedLinkIsNotWrittenThrough) {
  fs::path victim = jxtest::ScratchDir("victim") / "other.LRF";
  jxtest::WriteFileText(victim, "another movie");
  fs::create_symlink(victim, Path("Trip.LRF") + ".new" + std::to_string(static_cast<long>(getpid())));
  ProjektInfo* movie = MovieWithObjects(1);
  ASSERT_TRUE(SaveVirtualProject(movie, 0));
  EXPECT_EQ(jxtest::ReadFileText(victim), "another movie");
  EXPECT_EQ(LoadedObjects(), 1);
}

// Media names a movie stores without a leading "/" belong to the movie's
// folder, wherever the program was started.
TEST_F(MovieSaveTest, RelativeMediaNamesResolveAgainstTheMovieFolder) {
  fs::create_directories(dir_ / "clips");
  jxtest::WriteFileText(dir_ / "clips" / "clip.avi", "media");
  ProjektInfo* media = OpenMedia("clips/clip.avi", 0, nullptr, true, 0, 0, -1);
  ASSERT_STREQ("clips/", media->pi_DirName);
  ProjektInfo* movie = NewMovie(1, "Trip.LRF");
  SampleInfo* track = Track(movie, 0);
  AddObject(&track->si_PlayListEntryList, &track->si_PlayListEntries, 0, 10, media, 0);
  ASSERT_TRUE(SaveVirtualProject(movie, kSaveMovieOriginalFiles));
  DeleteProjekt(movie);
  while (SampleBase->sb_ProjektCount > 0)
    DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_ProjektList)));
  ASSERT_NE(fs::current_path(), dir_);
  OpenedPaths().clear();

  ProjektInfo* loaded = LoadMovieFile(Path("Trip.LRF").c_str(), 1, 0, nullptr, kLoadMovieFromDiscContent);
  ASSERT_NE(nullptr, loaded) << (Messages().empty() ? "" : Messages()[0]);
  ASSERT_EQ(1u, OpenedPaths().size());
  EXPECT_EQ((dir_ / "clips" / "clip.avi").string(), OpenedPaths()[0]);
  CSortStringArray paths;
  EXPECT_EQ(1, ReadProjectMediaFiles(Path("Trip.LRF").c_str(), nullptr, &paths));
  ASSERT_EQ(1, paths.GetSize());
  EXPECT_STREQ((dir_ / "clips" / "clip.avi").c_str(), paths[0]);
}
