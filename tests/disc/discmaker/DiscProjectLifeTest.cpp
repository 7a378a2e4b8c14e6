// The life of a disc project through the program's own disc maker library:
// made with the first disc, movies joining and leaving, saved to its ".DIP"
// with the action file beside it, loaded with its movies, deleted, closed
// with the question about its changes; and the OnDisc editing folders, of
// which only the program's own are removed.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/services/InstallServices.h"
#include "core/files/CopyNames.h"
#include "core/files/ProgramFolders.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/system/Requesters.h"
#include "disc/discmaker/DiscExporter.h"
#include "disc/discmaker/DiscMakerState.h"
#include "disc/discmaker/DiscProjekt.h"
#include "disc/discmaker/DiscRequests.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "records/Ranges.h"
#include "model/records/ShellServices.h"
#include "platform/mfc/RecentFileList.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/UiTest.h"
#include "support/ModelServiceSets.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace jx::disc;
using namespace jx::discmaker;


class DiscProjectLifeTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(1, InitProgramBase());
    savedServices_ = ExchangeModelServiceSets(ModelServiceSets{});
    InstallServices(kProjectFileServices);
    ShellServiceSlot().Update([](ShellServices& s) { s.closeProjekt = &DeleteProjekt; });
    dir_ = jxtest::ScratchDir("discs");
    SetDiscMakerLibraryName("");
    ASSERT_TRUE(InitDiscMaker(nullptr));
    ASSERT_TRUE(IsDiscMakerLoaded());
    disc_ = GetDiscProjekt();
  }
  void TearDown() override {
    ExitDiscMaker();
    UnloadDiscMakerLibrary();
    DiscState() = DiscMakerState{};
    while (SampleBase && SampleBase->sb_PLProjektCount > 0)
      DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_PLProjektList)));
    while (SampleBase && SampleBase->sb_ProjektCount > 0)
      DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_ProjektList)));
    ExchangeModelServiceSets(savedServices_);
    FreeProgramBase();
  }

  ProjektInfo* NewMovie(const char* name) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_TrackCount = 2;
    const std::string folder = dir_.string() + "/";
    params.npp_FileName = name;
    params.npp_DirName = folder.c_str();
    params.npp_Sample.sp_Length = 48000;
    ProjektInfo* movie = CreateProjekt(&params, 0);
    if (movie) SetHasProjektFile(movie, true);
    return movie;
  }

  // The movies the library holds for the disc, in order.
  std::vector<ProjektInfo*> DiscMovies() {
    auto get = DiscExport<GetDiscMoviesFn>("GetDiscMovies");
    std::vector<ProjektInfo*> movies(8);
    const int32_t count = get ? get(GetDiscHandle(disc_), reinterpret_cast<void**>(movies.data()), 8) : -1;
    movies.resize(count < 0 ? 0 : static_cast<size_t>(count));
    return movies;
  }

  ModelServiceSets savedServices_;
  fs::path dir_;
  ProjektInfo* disc_ = nullptr;
};

TEST_F(DiscProjectLifeTest, MoviesJoinTheDiscAndItsFileListsThemWithTheActionsDone) {
  ASSERT_NE(GetDiscHandle(disc_), 0u);
  EXPECT_EQ(GetProjektChangeCount(disc_), 0);
  ProjektInfo* a = NewMovie("Summer.LRF");
  ProjektInfo* b = NewMovie("Winter.LRF");
  UpdateMovieInDiscProjekt(a);
  UpdateMovieInDiscProjekt(b);
  UpdateMovieInDiscProjekt(a);  // a movie is on the disc once
  EXPECT_EQ(DiscMovies(), (std::vector<ProjektInfo*>{a, b}));
  EXPECT_EQ(GetProjektChangeCount(disc_), 1);

  ASSERT_EQ(SaveDiscProjektToFile(disc_, (dir_ / "Holiday").c_str()), 1);
  EXPECT_EQ(GetProjektChangeCount(disc_), 0);
  EXPECT_TRUE(HasProjektFile(disc_));
  EXPECT_STREQ(disc_->pi_FileName, "Holiday.DIP");
  EXPECT_EQ(GetDiscProjektPath(disc_), (dir_ / "Holiday.DIP").string());
  EXPECT_EQ(FindDiscProjektByPath((dir_ / "holiday.dip").c_str()), disc_);
  // The file, read as text: the root with its version, type and norm, the
  // disc name, the movies' files in their order.
  const std::string dip = jxtest::ReadFileText(dir_ / "Holiday.DIP");
  EXPECT_EQ(dip.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<discproject version=\"1\" type=\"0\" norm=\"pal\">", 0), 0u)
      << dip;
  const size_t first = dip.find("<movie file=\"" + (dir_ / "Summer.LRF").string() + "\"");
  const size_t second = dip.find("<movie file=\"" + (dir_ / "Winter.LRF").string() + "\"");
  EXPECT_NE(first, std::string::npos) << dip;
  EXPECT_NE(second, std::string::npos) << dip;
  EXPECT_LT(first, second);
  // The movies were saved by the program for the disc.
  EXPECT_TRUE(fs::exists(dir_ / "Summer.LRF"));
  const std::string actions = jxtest::ReadFileText(dir_ / "Holiday.dipaction");
  EXPECT_NE(actions.find("<action>add movie 1</action>"), std::string::npos) << actions;
  EXPECT_NE(actions.find("<action>add movie 2</action>"), std::string::npos) << actions;

  RemoveMovieFromVideoDisc(a);
  EXPECT_EQ(DiscMovies(), (std::vector<ProjektInfo*>{b}));
  EXPECT_EQ(GetProjektChangeCount(disc_), 1);
}

// A saved disc of one movie is changed by a join or a leave only when its
// movies are: the movie joining again, or one not on it leaving, leaves it as saved.
TEST_F(DiscProjectLifeTest, ASavedDiscIsChangedOnlyWhenAMovieReallyJoinsOrLeavesIt) {
  enum class Step { JoinAgain, LeaveAbsent, JoinNew, LeavePresent };
  const struct {
    Step step;
    std::vector<int> after;  // the disc's movies: 0 the saved one, 1 the other
    int32_t changeCount;
  } cases[] = {
      {Step::JoinAgain, {0}, 0},
      {Step::LeaveAbsent, {0}, 0},
      {Step::JoinNew, {0, 1}, 1},
      {Step::LeavePresent, {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step));
    ProjektInfo* movies[2] = {NewMovie("Summer.LRF"), NewMovie("Winter.LRF")};
    UpdateMovieInDiscProjekt(movies[0]);
    ASSERT_EQ(SaveDiscProjektToFile(disc_, (dir_ / "Holiday").c_str()), 1);
    ASSERT_EQ(GetProjektChangeCount(disc_), 0);
    switch (c.step) {
      case Step::JoinAgain: UpdateMovieInDiscProjekt(movies[0]); break;
      case Step::LeaveAbsent: EXPECT_EQ(RemoveMovieFromVideoDisc(movies[1]), 0); break;
      case Step::JoinNew: UpdateMovieInDiscProjekt(movies[1]); break;
      case Step::LeavePresent: EXPECT_EQ(RemoveMovieFromVideoDisc(movies[0]), 0); break;
    }
    std::vector<ProjektInfo*> expected;
    for (int i : c.after) expected.push_back(movies[i]);
    EXPECT_EQ(DiscMovies(), expected);
    EXPECT_EQ(GetProjektChangeCount(disc_), c.changeCount);
    for (ProjektInfo* movie : movies) {
      RemoveMovieFromVideoDisc(movie);
      DeleteProjekt(movie);
    }
  }
}

TEST_F(DiscProjectLifeTest, ALoadedDiscProjectBringsItsMoviesBackAndADeletedOneIsGone) {
  UpdateMovieInDiscProjekt(NewMovie("Summer.LRF"));
  UpdateMovieInDiscProjekt(NewMovie("Winter.LRF"));
  const std::string path = (dir_ / "Holiday.DIP").string();
  ASSERT_EQ(SaveDiscProjektToFile(disc_, path.c_str()), 1);
  ASSERT_EQ(SwitchDiscType(1, true, 1), S_OK);  // a VCD from now on, not saved
  EXPECT_EQ(GetProjektChangeCount(disc_), 0);

  // Loading closes the current disc project and its movies, then the file's
  // movies are loaded again, and its type is the disc's.
  char previous[MAX_PATH] = {};
  ASSERT_EQ(LoadDiscProjekt(false, path.c_str(), 0, nullptr, previous), disc_);
  EXPECT_EQ(std::string(previous), path);
  const std::vector<ProjektInfo*> movies = DiscMovies();
  ASSERT_EQ(movies.size(), 2u);
  EXPECT_STREQ(movies[0]->pi_FileName, "Summer.LRF");
  EXPECT_STREQ(movies[1]->pi_FileName, "Winter.LRF");
  EXPECT_EQ(GetCurrentDiscType(), 0u);
  EXPECT_EQ(GetProjektChangeCount(disc_), 0);
  EXPECT_TRUE(HasProjektFile(disc_));

  // After a load the media explorer marks the files in use, and the active
  // movie's aspect ratio (here the first movie loaded) becomes the program's.
  const double savedAspect = InitialSettings.movieAspect;
  InitialSettings.movieAspect = 2.0;
  ShellServiceSlot().Update([](ShellServices& s) {
    s.getActiveProjekt = [] {
      return SampleBase->sb_PLProjektCount > 0 ? reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_PLProjektList))
                                               : nullptr;
    };
  });
  static int marks = 0;
  marks = 0;
  ArrangementServices arrangement = GetArrangementServices();
  arrangement.explorerMarkFilesUsedInProject = [](ProjektInfo*) { ++marks; };
  const ArrangementServices savedArrangement = SetArrangementServices(arrangement);
  ASSERT_EQ(LoadDiscProjekt(false, path.c_str(), 0, nullptr, nullptr), disc_);
  SetArrangementServices(savedArrangement);
  EXPECT_GE(marks, 1) << "the media explorer marks the files in use";
  ProjektInfo* active = shell::GetActiveProjekt();
  ShellServiceSlot().Update([](ShellServices& s) { s.getActiveProjekt = nullptr; });
  ASSERT_NE(active, nullptr);
  EXPECT_GT(active->pi_AspectRatio, 0.0);
  EXPECT_DOUBLE_EQ(InitialSettings.movieAspect, active->pi_AspectRatio);
  InitialSettings.movieAspect = savedAspect;

  // A file that is no disc project is not deleted; the disc project is, with its actions.
  jxtest::WriteFileText(dir_ / "Notes.DIP", "not a disc project");
  EXPECT_EQ(DeleteDiscProjektFile((dir_ / "Notes.DIP").c_str()), 1);
  EXPECT_TRUE(fs::exists(dir_ / "Notes.DIP"));
  EXPECT_EQ(DeleteDiscProjektFile(path.c_str()), 1);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_FALSE(fs::exists(dir_ / "Holiday.dipaction"));
}

TEST_F(DiscProjectLifeTest, TheMainMenuWithItsBackgroundAndSoundIsKeptInTheDiscProjectFile) {
  UpdateMovieInDiscProjekt(NewMovie("Summer.LRF"));
  auto setMenu = DiscExport<SetDiscMenuFn>("SetDiscMenu");
  auto setMedia = DiscExport<SetDiscMenuMediaFn>("SetDiscMenuMedia");
  ASSERT_NE(setMenu, nullptr);
  ASSERT_NE(setMedia, nullptr);
  const std::string picture = (dir_ / "beach.png").string(), video = (dir_ / "waves.mp4").string(),
                    sound = (dir_ / "theme.wav").string();
  ASSERT_EQ(setMenu(GetDiscHandle(disc_), picture.c_str()), 0);
  ASSERT_EQ(setMedia(GetDiscHandle(disc_), video.c_str(), sound.c_str()), 0);
  EXPECT_EQ(setMedia(0, video.c_str(), sound.c_str()), 1) << "no such disc";
  const std::string menu = "<menu picture=\"" + picture + "\" background=\"" + video + "\" sound=\"" + sound + "\"></menu>";
  const std::string path = (dir_ / "Holiday.DIP").string();
  ASSERT_EQ(SaveDiscProjektToFile(disc_, path.c_str()), 1);
  EXPECT_NE(jxtest::ReadFileText(path).find(menu), std::string::npos) << jxtest::ReadFileText(path);
  // Loaded and saved again, the menu is the same.
  ASSERT_EQ(LoadDiscProjekt(false, path.c_str(), 0, nullptr, nullptr), disc_);
  const std::string again = (dir_ / "Again.DIP").string();
  ASSERT_EQ(SaveDiscProjektToFile(disc_, again.c_str()), 1);
  EXPECT_NE(jxtest::ReadFileText(again).find(menu), std::string::npos) << jxtest::ReadFileText(again);
  // Without media the menu is the picture alone.
  ASSERT_EQ(setMedia(GetDiscHandle(disc_), nullptr, ""), 0);
  ASSERT_EQ(SaveDiscProjektToFile(disc_, again.c_str()), 1);
  EXPECT_NE(jxtest::ReadFileText(again).find("<menu picture=\"" + picture + "\"></menu>"), std::string::npos);
}

TEST_F(DiscProjectLifeTest, ClosingAsksAboutEveryChangeEvenOfADiscNeverShown) {
  UpdateMovieInDiscProjekt(NewMovie("Summer.LRF"));
  ASSERT_EQ(GetDiscEditCount(disc_), 0);  // never synchronised with the edit tab
  const DiscHandle handle = GetDiscHandle(disc_);
  {
    ScriptedRequesters requesters;
    requesters.QueueAnswer(2);  // Cancel
    EXPECT_EQ(CloseDiscProjekt(nullptr), 0);
    ASSERT_EQ(requesters.Shown().size(), 1u);
    EXPECT_NE(requesters.Shown()[0].text.find("was changed and not saved"), std::string::npos);
    EXPECT_EQ(requesters.Shown()[0].buttons.size(), 3u);
    EXPECT_EQ(GetDiscHandle(disc_), handle);  // nothing was closed
    EXPECT_EQ(DiscMovies().size(), 1u);
  }
  {
    // "Save disc project" on a never-saved disc opens the save dialog; a cancelled dialog keeps it open.
    ScriptedRequesters requesters;
    requesters.QueueAnswer(1);
    EXPECT_EQ(CloseDiscProjekt(nullptr), 0);
    EXPECT_EQ(GetDiscHandle(disc_), handle);
  }
  {
    ScriptedRequesters requesters;
    requesters.QueueAnswer(3);  // Don't save
    EXPECT_EQ(CloseDiscProjekt(nullptr), 1);
    EXPECT_EQ(GetDiscHandle(disc_), 0u);
    EXPECT_EQ(SampleBase->sb_PLProjektCount, 0);
  }
  // A clean disc project closes without a question.
  ASSERT_NE(NewDiscProjekt(false, "Next", nullptr), nullptr);
  ScriptedRequesters requesters;
  EXPECT_EQ(CloseDiscProjekt(nullptr), 1);
  EXPECT_TRUE(requesters.Shown().empty());
}

TEST_F(DiscProjectLifeTest, TheEndOfAnOnDiscEditingSessionRemovesItsFolderAndBringsBackTheDiscBefore) {
  // The session's disc project, restored into a backup folder the program made.
  const fs::path session = dir_ / "Backup07";
  fs::create_directories(session);
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_TrackCount = 1;
  const std::string folder = session.string() + "/";
  params.npp_FileName = "Restored.LRF";
  params.npp_DirName = folder.c_str();
  params.npp_Sample.sp_Length = 48000;
  ProjektInfo* restored = CreateProjekt(&params, 0);
  ASSERT_NE(restored, nullptr);
  SetHasProjektFile(restored, true);
  UpdateMovieInDiscProjekt(restored);
  ASSERT_EQ(SaveDiscProjektToFile(disc_, (session / "Session").c_str()), 1);
  // The disc project the user had open before.
  ASSERT_NE(NewDiscProjekt(false, "Holiday", nullptr), nullptr);
  UpdateMovieInDiscProjekt(NewMovie("Summer.LRF"));
  const std::string before = (dir_ / "Holiday.DIP").string();
  ASSERT_EQ(SaveDiscProjektToFile(disc_, before.c_str()), 1);

  NoteOwnBackupFolder(session.string());
  ASSERT_NE(LoadDiscProjekt(false, (session / "Session.DIP").c_str(), 0x4, nullptr, nullptr), nullptr);
  ASSERT_EQ(DiscMovies().size(), 1u);
  EXPECT_TRUE(DiscMovies()[0]->pi_StateFlags & PS_DISC_MAKER);

  ScriptedRequesters requesters;
  EXPECT_EQ(CBEndOnDiscEditing(), 0);
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_EQ(requesters.Shown()[0].text, "The OnDisc editing session has ended.");
  EXPECT_FALSE(fs::exists(session));
  EXPECT_EQ(GetDiscProjektPath(disc_), before);
  ASSERT_EQ(DiscMovies().size(), 1u);
  EXPECT_STREQ(DiscMovies()[0]->pi_FileName, "Summer.LRF");
  EXPECT_FALSE(DiscMovies()[0]->pi_StateFlags & PS_DISC_MAKER);
}

// Another disc project chosen in the load dialog while an OnDisc editing
// session is open: the user is asked first; Cancel keeps the session as it
// was, OK ends it and loads the chosen disc project. The program's project
// folder is the same afterwards.
TEST_F(DiscProjectLifeTest, LoadingAnotherDiscProjectDuringAnOnDiscSessionAsksBeforeItEndsTheSession) {
  const fs::path session = dir_ / "Backup03";
  fs::create_directories(session);
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_TrackCount = 1;
  const std::string folder = session.string() + "/";
  params.npp_FileName = "Restored.LRF";
  params.npp_DirName = folder.c_str();
  params.npp_Sample.sp_Length = 48000;
  ProjektInfo* restored = CreateProjekt(&params, 0);
  ASSERT_NE(restored, nullptr);
  SetHasProjektFile(restored, true);
  UpdateMovieInDiscProjekt(restored);
  ASSERT_EQ(SaveDiscProjektToFile(disc_, (session / "Session").c_str()), 1);
  ASSERT_NE(NewDiscProjekt(false, "Holiday", nullptr), nullptr);
  UpdateMovieInDiscProjekt(NewMovie("Summer.LRF"));
  const std::string other = (dir_ / "Holiday.DIP").string();
  ASSERT_EQ(SaveDiscProjektToFile(disc_, other.c_str()), 1);
  NoteOwnBackupFolder(session.string());
  ASSERT_NE(LoadDiscProjekt(false, (session / "Session.DIP").c_str(), 0x4, nullptr, nullptr), nullptr);
  ASSERT_EQ(DiscMovies().size(), 1u);
  ASSERT_TRUE(DiscMovies()[0]->pi_StateFlags & PS_DISC_MAKER);

  char projectFolder[MAX_PATH] = {};
  GetProgramFolder(kFolderMovie, nullptr, projectFolder, sizeof projectFolder, 0);
  ScriptedRequesters requesters;
  requesters.QueueAnswer(2);
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {other}}});
  EXPECT_EQ(LoadDiscProjekt(true, nullptr, 0, nullptr, nullptr), nullptr);
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_EQ(requesters.Shown()[0].text.rfind("You have loaded another OnDisc Editing project.", 0), 0u)
      << requesters.Shown()[0].text;
  EXPECT_EQ(requesters.Shown()[0].buttons, (std::vector<std::string>{"OK", "Cancel"}));
  EXPECT_EQ(GetDiscProjektPath(disc_), (session / "Session.DIP").string());
  EXPECT_TRUE(fs::exists(session / "Session.DIP"));
  ASSERT_EQ(DiscMovies().size(), 1u);
  EXPECT_STREQ(DiscMovies()[0]->pi_FileName, "Restored.LRF");
  EXPECT_TRUE(DiscMovies()[0]->pi_StateFlags & PS_DISC_MAKER);
  char after[MAX_PATH] = {};
  GetProgramFolder(kFolderMovie, nullptr, after, sizeof after, 0);
  EXPECT_STREQ(after, projectFolder);

  requesters.Clear();
  requesters.QueueAnswer(1);
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {other}}});
  ASSERT_NE(LoadDiscProjekt(true, nullptr, 0, nullptr, nullptr), nullptr);
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_FALSE(fs::exists(session)) << "the session's own folder went with it";
  EXPECT_EQ(GetDiscProjektPath(disc_), other);
  ASSERT_EQ(DiscMovies().size(), 1u);
  EXPECT_STREQ(DiscMovies()[0]->pi_FileName, "Summer.LRF");
  GetProgramFolder(kFolderMovie, nullptr, after, sizeof after, 0);
  EXPECT_STREQ(after, projectFolder);

  // Without a session the dialog's choice is loaded without a question.
  requesters.Clear();
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {other}}});
  ASSERT_NE(LoadDiscProjekt(true, nullptr, 0, nullptr, nullptr), nullptr);
  EXPECT_TRUE(requesters.Shown().empty());
}

// The movies open in views, as the application counts them, and the one
// empty movie that a loaded file may take instead of a new one.
TEST_F(DiscProjectLifeTest, TheSingleEmptyMovieIsTheOnlyOpenMovieWithoutObjects) {
  static std::vector<ProjektInfo*> open;
  CopyNameServices names = GetCopyNameServices();
  names.openMovieCount = [] { return static_cast<int32_t>(open.size()); };
  names.openMovieAt = [](int32_t i) { return open[static_cast<size_t>(i)]; };
  const CopyNameServices savedNames = SetCopyNameServices(names);
  ProjektInfo* empty = NewMovie("Empty.LRF");
  ProjektInfo* full = NewMovie("Full.LRF");
  PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
  ASSERT_NE(object, nullptr);
  object->ple_StartZeit = 0;
  object->ple_EndZeit = object->ple_TempEndZeit = 48000;
  SampleInfo* track = TrackOfNode(GetNthNode(&full->pi_SampleInfoList, full->pi_SampleInfos, 0));
  ASSERT_NE(track, nullptr);
  AddTail(&track->si_PlayListEntryList, &object->ple_MinNode, &track->si_PlayListEntries);
  struct Case {
    std::vector<ProjektInfo*> open;
    ProjektInfo* single;
  } const cases[] = {{{}, nullptr}, {{empty}, empty}, {{full}, nullptr}, {{empty, full}, nullptr}};
  for (const Case& c : cases) {
    open = c.open;
    EXPECT_EQ(CountOpenMovies(), static_cast<int32_t>(c.open.size()));
    EXPECT_EQ(GetSingleEmptyMovie(), c.single) << c.open.size();
  }
  SetCopyNameServices(savedNames);
  open.clear();
  EXPECT_EQ(CountOpenMovies(), 0);
}

// A never-saved disc project is saved through the dialog; the movies that
// were never saved take the chosen folder, a saved or restored one keeps its own.
TEST_F(DiscProjectLifeTest, TheFirstSaveAsksForTheFileAndUnsavedMoviesTakeItsFolder) {
  ProjektInfo* fresh = NewMovie("Fresh.LRF");
  SetHasProjektFile(fresh, false);
  ProjektInfo* restored = NewMovie("Restored.LRF");
  SetHasProjektFile(restored, false);
  restored->pi_StateFlags |= PS_BACKUP_RESTORE;
  ProjektInfo* saved = NewMovie("Saved.LRF");
  UpdateMovieInDiscProjekt(fresh);
  const fs::path chosen = dir_ / "trip";
  fs::create_directories(chosen);
  char out[MAX_PATH] = {};
  // Each save through the dialog counts a disc project of the program's aspect ratio.
  static std::vector<std::string> counted;
  counted.clear();
  CopyNameServices names = GetCopyNameServices();
  names.countModuleUse = [](const char* name) { counted.emplace_back(name); };
  const CopyNameServices savedNames = SetCopyNameServices(names);
  const double savedAspect = InitialSettings.movieAspect;
  InitialSettings.movieAspect = 16.0 / 9.0 + 0.005;
  JxClearFileDialogLog();
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {(chosen / "Trip").string()}}});
  ASSERT_EQ(SaveDiscProjekt(disc_, false, out), 1);
  EXPECT_EQ(counted, std::vector<std::string>{"Use16To9Project"});
  ASSERT_EQ(JxFileDialogLog().size(), 1u) << "a disc project without a file always gets the dialog";
  EXPECT_TRUE(JxFileDialogLog()[0].save);
  EXPECT_EQ(std::string(out), (chosen / "Trip.DIP").string());
  EXPECT_TRUE(fs::exists(chosen / "Trip.DIP"));
  EXPECT_EQ(std::string(fresh->pi_DirName), GetDiscProjektFolder(disc_));
  EXPECT_EQ(std::string(restored->pi_DirName), dir_.string() + "/");
  EXPECT_EQ(std::string(saved->pi_DirName), dir_.string() + "/");
  // Saved once, the next save asks nothing and counts nothing.
  JxClearFileDialogLog();
  ASSERT_EQ(SaveDiscProjekt(disc_, false, out), 1);
  EXPECT_TRUE(JxFileDialogLog().empty());
  EXPECT_EQ(counted.size(), 1u);
  // Asked for, the dialog comes again; a 4:3 program counts the other.
  InitialSettings.movieAspect = 4.0 / 3.0;
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {(chosen / "Other").string()}}});
  ASSERT_EQ(SaveDiscProjekt(disc_, true, out), 1);
  EXPECT_EQ(counted, (std::vector<std::string>{"Use16To9Project", "Use4To3Project"}));
  // A cancelled dialog counts nothing.
  JxScriptFileDialogAnswers({JxFileDialogAnswer{false, {}}});
  EXPECT_EQ(SaveDiscProjekt(disc_, true, out), 0);
  EXPECT_EQ(counted.size(), 2u);
  InitialSettings.movieAspect = savedAspect;
  SetCopyNameServices(savedNames);
}

// A saved disc project joins the recent files, and again at its close, so
// that the last one closed comes first.
TEST_F(DiscProjectLifeTest, SavedAndClosedDiscProjectsJoinTheRecentFiles) {
  CWinApp app("jxstudio");
  app.m_pRecentFileList = new CRecentFileList(0, "Recent File List", "File%d", 4);
  CRecentFileList& recent = *app.m_pRecentFileList;
  UpdateMovieInDiscProjekt(NewMovie("Summer.LRF"));
  const std::string first = (dir_ / "First.DIP").string();
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {first}}});
  ASSERT_EQ(SaveDiscProjekt(disc_, true, nullptr), 1);
  EXPECT_EQ(std::string(recent[0]), first);
  ASSERT_NE(NewDiscProjekt(false, "Second", nullptr), nullptr);  // closes First
  UpdateMovieInDiscProjekt(NewMovie("Winter.LRF"));
  const std::string second = (dir_ / "Second.DIP").string();
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {second}}});
  ASSERT_EQ(SaveDiscProjekt(disc_, true, nullptr), 1);
  EXPECT_EQ(std::string(recent[0]), second);
  EXPECT_EQ(std::string(recent[1]), first);
  // The first loaded again and closed: it comes first.
  ASSERT_NE(LoadDiscProjekt(false, first.c_str(), 0, nullptr, nullptr), nullptr);
  EXPECT_EQ(std::string(recent[0]), second);
  ASSERT_EQ(CloseDiscProjekt(nullptr), 1);
  EXPECT_EQ(std::string(recent[0]), first);
  EXPECT_EQ(std::string(recent[1]), second);
  // A disc project without a file adds nothing at its close.
  ASSERT_NE(NewDiscProjekt(false, "Third", nullptr), nullptr);
  ASSERT_EQ(CloseDiscProjekt(nullptr), 1);
  EXPECT_EQ(std::string(recent[0]), first);
  EXPECT_EQ(std::string(recent[2]), "");
}

// The folder chooser's answer, and the folder it was started in.
struct Chooser {
  static inline std::string answer;
  static inline std::string started;
  static bool Choose(int title, int, const char* start, char* chosen) {
    started = start ? start : "";
    if (title != 1542 || answer.empty()) return false;
    std::snprintf(chosen, MAX_PATH, "%s", answer.c_str());
    return true;
  }
};

// The library's requests for a temporary folder of the user's choice and for
// the disc project's save.
TEST_F(DiscProjectLifeTest, TheLibraryAsksForATemporaryFolderAndForTheDiscProjectsSave) {
  CopyNameServices names = GetCopyNameServices();
  const CopyNameServices before = names;
  names.chooseFolder = &Chooser::Choose;
  SetCopyNameServices(names);
  char folderBefore[MAX_PATH] = {};
  GetProgramFolder(kFolderTemp, nullptr, folderBefore, sizeof folderBefore, 0);

  Chooser::answer.clear();
  EXPECT_EQ(CBChooseTempDir(), 4) << "cancelled";
  EXPECT_FALSE(Chooser::started.empty());
  char folder[MAX_PATH] = {};
  GetProgramFolder(kFolderTemp, nullptr, folder, sizeof folder, 0);
  EXPECT_STREQ(folder, folderBefore);
  Chooser::answer = (dir_ / "work").string();
  EXPECT_EQ(CBChooseTempDir(), 0);
  GetProgramFolder(kFolderTemp, nullptr, folder, sizeof folder, 0);
  EXPECT_EQ(std::string(folder), Chooser::answer);
  SetProgramFolder(kFolderTemp, nullptr, folderBefore);
  SetCopyNameServices(before);

  // The save: a never-saved disc project through the dialog, cancelled there: 1.
  UpdateMovieInDiscProjekt(NewMovie("Summer.LRF"));
  JxScriptFileDialogAnswers({JxFileDialogAnswer{false, {}}});
  EXPECT_EQ(CBSaveDiscProjekt(), 1);
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {(dir_ / "Summer").string()}}});
  EXPECT_EQ(CBSaveDiscProjekt(), 0);
  EXPECT_TRUE(fs::exists(dir_ / "Summer.DIP"));
  EXPECT_EQ(GetProjektChangeCount(disc_), 0);
}

TEST_F(DiscProjectLifeTest, OnlyTheProgramsOwnBackupFoldersAreRemovedWhenOnDiscEditingEnds) {
  struct Case {
    const char* name;
    bool own;
    bool removed;
  };
  const Case cases[] = {{"Backup07", true, true},   {"backup12", true, true},   {"Backup08", false, false},
                        {"Backup7x", true, false},  {"Backup", true, false},    {"MyBackup12", true, false}};
  for (const Case& c : cases) {
    const fs::path folder = dir_ / c.name;
    fs::create_directories(folder / "VIDEO_TS");
    jxtest::WriteFileText(folder / "VIDEO_TS" / "x.txt", "x");
    if (c.own) NoteOwnBackupFolder(folder.string());
    SetDiscProjektFolder(disc_, (folder / "Disc.DIP").c_str());
    CleanUpOnDiscEditing();
    EXPECT_EQ(!fs::exists(folder), c.removed) << c.name;
  }
}

}  // namespace
