// A disc project file deleted with its movies: the program's own library
// names each movie of the file, and the program deletes the movie and, as
// the user answers, the media files it uses; a movie that is loaded, lies on
// a CD or is no movie at all stays, and so does anything the library names
// outside such a delete.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/services/InstallServices.h"
#include "core/files/ProgramFolders.h"
#include "core/memory/ProgramBase.h"
#include "core/system/Requesters.h"
#include "disc/discmaker/DiscMakerState.h"
#include "disc/discmaker/DiscMovieDelete.h"
#include "disc/discmaker/DiscProjekt.h"
#include "model/insert/AddFile.h"
#include "model/insert/ImportFixture.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "platform/ui/UiTest.h"
#include "platform/win/Volumes.h"
#include "project/load/ProjectFiles.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace jx::disc;

class DiscMovieDeleteTest : public importtest::ImportTest {
 protected:
  void SetUp() override {
    importtest::ImportTest::SetUp();
    InstallServices(kProjectFileServices);
    // A movie closed is no longer the active one, as the program's shell has it.
    ShellServiceSlot().Update([](ShellServices& s) {
      s.closeProjekt = [](ProjektInfo* movie) {
        if (active_ == movie) active_ = nullptr;
        DeleteProjekt(movie);
      };
    });
    SetDiscMakerLibraryName("");
    ASSERT_TRUE(InitDiscMaker(nullptr));
  }
  void TearDown() override {
    ExitDiscMaker();
    UnloadDiscMakerLibrary();
    DiscState() = DiscMakerState{};
    importtest::ImportTest::TearDown();
  }

  // A saved movie of that name in the scratch folder with one sound object of
  // the wave.
  ProjektInfo* MovieWithSound(const char* name, const std::string& wave) {
    ProjektInfo* movie = NewMovie(2);
    if (!movie) return nullptr;
    std::snprintf(movie->pi_FileName, sizeof movie->pi_FileName, "%s", name);
    std::snprintf(movie->pi_DirName, sizeof movie->pi_DirName, "%s/", folder_.c_str());
    SetHasProjektFile(movie, true);
    if (!AddFileToArrangement(wave.c_str(), wave.c_str(), 0, 0, movie, 2, true, 0, 0x100000, -1)) return nullptr;
    return movie;
  }

  // Every movie and media project closed, as after the program let go of them.
  static void CloseEverything() {
    active_ = nullptr;
    while (SampleBase && SampleBase->sb_PLProjektCount > 0)
      DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_PLProjektList)));
    while (SampleBase && SampleBase->sb_ProjektCount > 0)
      DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_ProjektList)));
  }
};

TEST_F(DiscMovieDeleteTest, ADeletedDiscProjectTakesItsMoviesAndTheMediaTheUserLetsGo) {
  const std::string sun = WriteWave("sun.wav", 2, 4800);
  const std::string snow = WriteWave("snow.wav", 2, 4800);
  ProjektInfo* summer = MovieWithSound("Summer.LRF", sun);
  ProjektInfo* winter = MovieWithSound("Winter.LRF", snow);
  ASSERT_NE(summer, nullptr);
  ASSERT_NE(winter, nullptr);
  UpdateMovieInDiscProjekt(summer);
  UpdateMovieInDiscProjekt(winter);
  const std::string dip = Path("Holiday.DIP");
  ASSERT_EQ(SaveDiscProjektToFile(GetDiscProjekt(), dip.c_str()), 1);
  ASSERT_TRUE(fs::exists(Path("Summer.LRF")));
  ASSERT_TRUE(fs::exists(Path("Winter.LRF")));
  ASSERT_EQ(NewDiscProjekt(false, nullptr, nullptr), GetDiscProjekt());
  CloseEverything();

  // Summer goes with its sound; Winter goes, its sound stays.
  ScriptedRequesters requesters;
  for (int answer : {1, 1, 1, 2}) requesters.QueueAnswer(answer);
  EXPECT_EQ(DeleteDiscProjektFile(dip.c_str()), 1);
  EXPECT_FALSE(fs::exists(dip));
  EXPECT_FALSE(fs::exists(Path("Summer.LRF")));
  EXPECT_FALSE(fs::exists(sun));
  EXPECT_FALSE(fs::exists(Path("Winter.LRF")));
  EXPECT_TRUE(fs::exists(snow));
  const std::vector<RequesterRequest>& shown = requesters.Shown();
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0].text, "Are you sure you want to delete the file Summer.LRF?");
  EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"Delete", "Cancel"}));
  EXPECT_EQ(shown[1].text, "Do you really want to delete the 1 files?\n\n" + sun);
  EXPECT_EQ(shown[1].buttons, (std::vector<std::string>{"Yes", "No"}));
  EXPECT_EQ(shown[2].text, "Are you sure you want to delete the file Winter.LRF?");
  EXPECT_EQ(shown[3].text, "Do you really want to delete the 1 files?\n\n" + snow);
}

// The delete's file dialog starts in the program's project folder, and the
// folder chosen there is the project folder only while the delete runs.
TEST_F(DiscMovieDeleteTest, TheDeleteDialogStartsInTheProjectFolderAndLeavesItAsItWas) {
  const fs::path projects = fs::path(folder_) / "projects";
  const fs::path elsewhere = fs::path(folder_) / "elsewhere";
  fs::create_directories(projects);
  fs::create_directories(elsewhere);
  SetProgramFolderPath(kFolderMovie, nullptr, (projects.string() + "/").c_str(), nullptr);
  const std::string dip = (elsewhere / "Old.DIP").string();
  ASSERT_EQ(SaveDiscProjektToFile(GetDiscProjekt(), dip.c_str()), 1);
  JxClearFileDialogLog();

  JxScriptFileDialogAnswers({JxFileDialogAnswer{false, {}}});
  EXPECT_EQ(DeleteDiscProjektFile(nullptr), 0) << "cancelled";
  EXPECT_TRUE(fs::exists(dip));
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {(elsewhere / "Old").string()}}});
  EXPECT_EQ(DeleteDiscProjektFile(nullptr), 1);
  EXPECT_FALSE(fs::exists(dip)) << "the chosen name gets its extension";
  const std::vector<JxFileDialogShown> shown = JxFileDialogLog();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].title, "Delete disc project...");
  EXPECT_EQ(fs::path(shown[1].initialDir) / "", projects / "");
  char folder[MAX_PATH] = {};
  GetProgramFolder(kFolderMovie, nullptr, folder, sizeof folder, 0);
  EXPECT_EQ(fs::path(folder) / "", projects / "");
}

TEST_F(DiscMovieDeleteTest, WhatIsInUseOnACdNoMovieOrNotPartOfADeleteStays) {
  const std::string sun = WriteWave("sun.wav", 2, 4800);
  ProjektInfo* summer = MovieWithSound("Summer.LRF", sun);
  ASSERT_NE(summer, nullptr);
  ASSERT_TRUE(SaveVirtualProject(summer, 0));
  const std::string movie = Path("Summer.LRF");
  const fs::path cd = fs::path(folder_) / "cd";
  fs::create_directories(cd);
  fs::copy_file(movie, cd / "Summer.LRF");
  JxSimulatedVolume volume;
  volume.root = cd.string();
  volume.driveType = DRIVE_CDROM;
  JxAddSimulatedVolume(volume);

  struct Case {
    const char* what;
    std::string path;
    bool closeFirst;
    std::vector<int> answers;
    int32_t result;
    std::string message;  // the one text shown, empty: a question or nothing
    bool movieStays, soundStays;
  };
  const std::vector<Case> cases = {
      {"a loaded movie", movie, false, {}, 0, "Cannot delete the movie because it is in use.", true, true},
      {"a movie on a CD", (cd / "Summer.LRF").string(), true, {}, 0,
       "The movie lies on a CD and cannot be deleted.", true, true},
      {"no movie", sun, true, {}, 0, "", true, true},
      {"the user cancels", movie, true, {2}, 1, "", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.closeFirst) CloseEverything();
    ScriptedRequesters requesters;
    for (int answer : c.answers) requesters.QueueAnswer(answer);
    EXPECT_EQ(DeleteMovieFile(c.path.c_str()), c.result);
    if (!c.message.empty()) {
      ASSERT_EQ(requesters.Shown().size(), 1u);
      EXPECT_EQ(requesters.Shown()[0].text, c.message);
    } else {
      EXPECT_EQ(requesters.Shown().size(), c.answers.size());
    }
    EXPECT_EQ(fs::exists(c.path), c.movieStays);
    EXPECT_EQ(fs::exists(sun), c.soundStays);
  }
  JxRemoveSimulatedVolume(cd.string());

  // Named by the library outside a delete of its disc project: nothing goes, nothing is asked.
  CloseEverything();
  ScriptedRequesters requesters;
  EXPECT_EQ(CBLoadMovie(movie.c_str(), 2, nullptr), nullptr);
  EXPECT_TRUE(requesters.Shown().empty());
  EXPECT_TRUE(fs::exists(movie));

  // A sound that a loaded movie still uses stays though the user lets the movie's media go.
  ProjektInfo* other = MovieWithSound("Other.LRF", sun);
  ASSERT_NE(other, nullptr);
  requesters.QueueAnswer(1);
  EXPECT_EQ(DeleteMovieFile(movie.c_str()), 1);
  EXPECT_FALSE(fs::exists(movie));
  EXPECT_TRUE(fs::exists(sun));
  EXPECT_EQ(requesters.Shown().size(), 1u) << "no media to ask about";
}

}  // namespace
