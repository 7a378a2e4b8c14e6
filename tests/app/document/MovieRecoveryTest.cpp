// A person's work after a crash: the automatic backup of a changed movie is
// noted as it is written, offered at the next start and opens as the movie
// with its changes, which Save then writes into the movie's own file.
#include "DocShell.h"

#include "app/document/CBex4Doc.h"
#include "app/document/MovieRecovery.h"
#include "app/document/ProjektLife.h"
#include "core/files/Paths.h"
#include "model/edit/Tracks.h"
#include "model/records/ProjektBusy.h"
#include "model/records/ProjektFunctions.h"
#include "platform/ui/UiTest.h"
#include "platform/win/StringTable.h"
#include "platform/win/Time.h"
#include "project/load/ProjectFiles.h"
#include "records/Projekt.h"
#include "support/TestSupport.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include <fnmatch.h>
#include <sys/stat.h>

using namespace doctest;
namespace fs = std::filesystem;

namespace {

constexpr int kFirstButton = 197, kSecondButton = 399, kThirdButton = 834;

class MovieRecovery : public DocShell {
 protected:
  void SetUp() override {
    DocShell::SetUp();
    ForgetMovieBackupNotes();
  }
  void TearDown() override {
    ForgetMovieBackupNotes();
    KeepMovieBackupNotesAtExit(false);
    DocShell::TearDown();
  }

  // A movie saved as holiday.LRF with automatic backups in numbered copies.
  ProjektInfo* SavedMovie() {
    ProjektInfo* movie = NewMovie();
    if (!movie) return nullptr;
    movie->pi_Flags = (movie->pi_Flags & ~PF_AUTOSAVE_OVERWRITE) | PF_AUTOSAVE | PF_AUTOSAVE_NEW_FILE;
    JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {(folder / "holiday").string()}, 0}});
    Command(33116);
    return movie;
  }

  std::string MoviePath() const { return (folder / "holiday.LRF").string(); }
};

TEST_F(MovieRecovery, AChangedMovieComesBackFromItsAutomaticBackupAtTheNextStart) {
  ProjektInfo* movie = SavedMovie();
  ASSERT_NE(movie, nullptr);
  ASSERT_TRUE(fs::exists(MoviePath()));
  const int32_t savedTracks = movie->pi_SampleInfos;
  // The person's work since the save: another track.
  ASSERT_NE(InsertTracks(movie, 0, 1), nullptr);
  const int32_t changedTracks = movie->pi_SampleInfos;
  ASSERT_NE(changedTracks, savedTracks);
  IncProjektChangeCount(movie);
  main->AutoSaveProjekts(GetTickCount());
  const fs::path backup = folder / "holiday_BAK0.LR_";
  ASSERT_TRUE(fs::exists(backup));
  const std::vector<MovieBackupNote> notes = ReadMovieBackupNotes();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(fs::path(notes[0].movie), fs::path(MoviePath()));
  EXPECT_EQ(fs::path(notes[0].backup), backup);

  // The process is killed: none of the close's steps run. What is left is
  // the files and the notes in the profile.
  SetProjektChangeCount(movie, 0);
  Command(33480);
  ASSERT_TRUE(OpenMovies().empty());

  AnswerRequesters({kFirstButton});  // "Open backup"
  EXPECT_EQ(OfferMovieBackups(), 1);
  ASSERT_EQ(requesterTexts.size(), 1u);
  EXPECT_NE(requesterTexts[0].find("automatic backup"), std::string::npos) << requesterTexts[0];
  EXPECT_NE(requesterTexts[0].find(MoviePath()), std::string::npos) << requesterTexts[0];
  {
    // When the backup was made, day first as the program's other dates.
    struct stat made {};
    ASSERT_EQ(::stat(backup.c_str(), &made), 0);
    std::tm local{};
    localtime_r(&made.st_mtime, &local);
    char day[32];
    std::snprintf(day, sizeof day, "%02d.%02d.%04d %02d:%02d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900,
                  local.tm_hour, local.tm_min);
    EXPECT_NE(requesterTexts[0].find(std::string("was made on ") + day), std::string::npos) << requesterTexts[0];
  }
  const std::vector<ProjektInfo*> open = OpenMovies();
  ASSERT_EQ(open.size(), 1u);
  ProjektInfo* back = open[0];
  EXPECT_EQ(back->pi_SampleInfos, changedTracks);
  EXPECT_STREQ(back->pi_FileName, "holiday.LRF");
  EXPECT_NE(GetProjektChangeCount(back), 0) << "the changes are not in the movie's file yet";
  ASSERT_NE(FrameOf(back), nullptr);
  ASSERT_NE(FindDocumentOfProjekt(back), nullptr);
  EXPECT_STREQ(FindDocumentOfProjekt(back)->GetTitle(), "holiday.LRF") << "its window is named as the movie";
  EXPECT_EQ(fs::path(static_cast<const char*>(FindDocumentOfProjekt(back)->GetPathName())), fs::path(MoviePath()));
  EXPECT_TRUE(ReadMovieBackupNotes().empty());

  // Save writes them into the movie's own file, without asking for a name.
  JxClearFileDialogLog();
  Command(33116);
  EXPECT_TRUE(JxFileDialogLog().empty());
  EXPECT_EQ(GetProjektChangeCount(back), 0);
  ProjektInfo* reread = LoadProjectFileDefault(MoviePath().c_str(), nullptr);
  ASSERT_NE(reread, nullptr);
  EXPECT_EQ(reread->pi_SampleInfos, changedTracks);
  DeleteProjekt(reread);
  // Nothing is offered a second time.
  requesterTexts.clear();
  EXPECT_EQ(OfferMovieBackups(), 0);
  EXPECT_TRUE(requesterTexts.empty());
}

TEST_F(MovieRecovery, OnlyABackupNewerThanItsMovieIsOfferedAndAnOrdinaryCloseForgetsTheNotes) {
  ProjektInfo* movie = SavedMovie();
  ASSERT_NE(movie, nullptr);
  SetProjektChangeCount(movie, 0);
  Command(33480);
  const fs::path backup = folder / "holiday_BAK3.LR_";
  struct Case {
    const char* what;
    int backupAge;  // seconds older than the movie; -1: no backup file
    int button;
    size_t asked;
    int opened;
  };
  const Case cases[] = {
      {"a newer backup, declined", -10, kSecondButton, 1, 0},
      {"the movie saved after its backup", 10, kFirstButton, 0, 0},
      {"the backup deleted", -1, kFirstButton, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(backup);
    if (c.backupAge != -1) {
      fs::copy_file(MoviePath(), backup);
      fs::last_write_time(backup, fs::last_write_time(MoviePath()) - std::chrono::seconds(c.backupAge));
    }
    NoteMovieBackup(MoviePath(), backup.string());
    requesterTexts.clear();
    AnswerRequesters({c.button});
    EXPECT_EQ(OfferMovieBackups(), c.opened);
    EXPECT_EQ(requesterTexts.size(), c.asked);
    EXPECT_TRUE(OpenMovies().empty());
    EXPECT_TRUE(ReadMovieBackupNotes().empty()) << "asked once only";
  }

}

// The main window's close forgets the notes once the user decided about every
// change; the end on a signal keeps them for the next start.
TEST_F(MovieRecovery, AnOrdinaryCloseForgetsTheNotesAndTheEndOnASignalKeepsThem) {
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "end on a signal" : "ordinary close");
    if (!main) {
      main = new CMainFrame;
      ASSERT_TRUE(main->LoadFrame(IDR_MAINFRAME, WS_SYSMENU | WS_MINIMIZEBOX));
      app->m_pMainWnd = main;
      main->ShowWindow(SW_SHOW);
    }
    NoteMovieBackup(MoviePath(), (folder / "holiday_BAK0.LR_").string());
    KeepMovieBackupNotesAtExit(keep);
    const HWND frame = main->m_hWnd;
    main->SendMessage(WM_CLOSE);
    app->Pump();
    EXPECT_FALSE(::IsWindow(frame));
    // The frame deleted itself with its window.
    main = nullptr;
    app->m_pMainWnd = nullptr;
    EXPECT_EQ(ReadMovieBackupNotes().size(), keep ? 1u : 0u);
  }
}

// A movie never saved: its automatic copy goes into the recovery folder of
// the program's home (the owner's only) and is noted as a movie without a file.
// After a kill it is offered and opens as the movie, still without a file, so
// that Save asks for a name; a file of the user's where the movie would be
// saved is neither a reason to skip the offer nor touched.
TEST_F(MovieRecovery, AMovieNeverSavedIsCopiedIntoTheRecoveryFolderAndComesBackWithoutAFile) {
  ProjektInfo* movie = NewMovie();
  ASSERT_NE(movie, nullptr);
  ASSERT_FALSE(HasProjektFile(movie));
  movie->pi_Flags |= PF_AUTOSAVE;
  const std::string name = movie->pi_FileName;
  char wouldBe[2 * kProjektPathSize] = {};
  BuildPath(wouldBe, movie->pi_DirName, movie->pi_FileName);
  ASSERT_NE(InsertTracks(movie, 0, 1), nullptr);
  const int32_t changedTracks = movie->pi_SampleInfos;
  IncProjektChangeCount(movie);
  // A run still filling the movie: nothing of it is copied before it is done.
  const fs::path recovery = jxtest::HomeDir() / "Recovery";
  SetProjektBusy(movie, true);
  main->AutoSaveProjekts(GetTickCount());
  SetProjektBusy(movie, false);
  EXPECT_TRUE(ReadMovieBackupNotes().empty());
  EXPECT_FALSE(fs::exists(recovery / (name.substr(0, name.find('.')) + "_BAK0.LR_")));
  main->AutoSaveProjekts(GetTickCount());
  struct stat st {};
  ASSERT_EQ(lstat(recovery.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  const std::string title = name.substr(0, name.find('.'));
  const fs::path copy = recovery / (title + "_BAK0.LR_");
  ASSERT_TRUE(fs::exists(copy));
  std::vector<MovieBackupNote> notes = ReadMovieBackupNotes();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].movie, std::string(wouldBe));
  EXPECT_EQ(fs::path(notes[0].backup), copy);
  EXPECT_TRUE(notes[0].unsaved);
  EXPECT_FALSE(HasProjektFile(movie)) << "the copy is no save of the movie";
  EXPECT_STREQ(movie->pi_FileName, name.c_str());
  EXPECT_NE(GetProjektChangeCount(movie), 0) << "its changes are still unsaved";
  // A second copy without a change since writes nothing.
  const auto written = fs::last_write_time(copy);
  main->AutoSaveProjekts(GetTickCount());
  EXPECT_EQ(fs::last_write_time(copy), written);

  // Killed; meanwhile a file of the user's took the movie's name and is newer.
  SetProjektChangeCount(movie, 0);
  Command(33480);
  ASSERT_TRUE(OpenMovies().empty());
  jxtest::WriteFileText(wouldBe, "the user's own");
  fs::last_write_time(wouldBe, fs::last_write_time(copy) + std::chrono::seconds(60));

  AnswerRequesters({kFirstButton});  // "Open backup"
  EXPECT_EQ(OfferMovieBackups(), 1);
  ASSERT_EQ(requesterTexts.size(), 1u);
  EXPECT_NE(requesterTexts[0].find(name + " (never saved)"), std::string::npos) << requesterTexts[0];
  const std::vector<ProjektInfo*> open = OpenMovies();
  ASSERT_EQ(open.size(), 1u);
  ProjektInfo* back = open[0];
  EXPECT_EQ(back->pi_SampleInfos, changedTracks);
  EXPECT_STREQ(back->pi_FileName, name.c_str());
  EXPECT_FALSE(HasProjektFile(back));
  EXPECT_NE(GetProjektChangeCount(back), 0);
  ASSERT_NE(FindDocumentOfProjekt(back), nullptr);
  EXPECT_STREQ(FindDocumentOfProjekt(back)->GetTitle(), name.c_str()) << "its window is named as the movie";
  EXPECT_STREQ(FindDocumentOfProjekt(back)->GetPathName(), "");
  // Save asks for a name; the user's file stays as it is.
  JxClearFileDialogLog();
  JxScriptFileDialogAnswers({JxFileDialogAnswer{false, {}, 0}});
  Command(33116);
  EXPECT_EQ(JxFileDialogLog().size(), 1u);
  EXPECT_EQ(jxtest::ReadFileText(wouldBe), "the user's own");
  // The copy holds the work until the next copy or an ordinary end.
  EXPECT_EQ(ReadMovieBackupNotes().size(), 1u);
  ForgetMovieBackupNotes();
  EXPECT_TRUE(ReadMovieBackupNotes().empty());
  EXPECT_FALSE(fs::exists(copy)) << "the ordinary end deletes the recovery folder's copy";
}

// A movie never saved, once saved under a name, has its work in its own file:
// its copy in the recovery folder goes with its note, a cancelled save keeps
// both, and a copy of an earlier run kept for later under the same name stays.
// Its next copies are backups beside its file.
TEST_F(MovieRecovery, ANewMovieSavedUnderANameLosesItsRecoveryCopyAndAnEarlierKeptOneStays) {
  const std::string recoveryText = MovieRecoveryFolder();
  ASSERT_FALSE(recoveryText.empty());
  const fs::path recovery = recoveryText;
  ProjektInfo* movie = NewMovie();
  ASSERT_NE(movie, nullptr);
  movie->pi_Flags = (movie->pi_Flags & ~(PF_AUTOSAVE_OVERWRITE | PF_AUTOSAVE_NEW_FILE)) | PF_AUTOSAVE;
  SetProjektFileName(movie, "Picnic.LRF");
  char wouldBe[2 * kProjektPathSize] = {};
  BuildPath(wouldBe, movie->pi_DirName, movie->pi_FileName);
  const fs::path earlier = recovery / "Earlier_BAK0.LR_";
  jxtest::WriteFileText(earlier, "an earlier run's work");
  NoteMovieBackup(wouldBe, earlier.string(), true);
  AnswerRequesters({kThirdButton});  // "Keep for later"
  ASSERT_EQ(OfferMovieBackups(), 0);
  ASSERT_NE(InsertTracks(movie, 0, 1), nullptr);
  IncProjektChangeCount(movie);
  main->AutoSaveProjekts(GetTickCount());
  std::vector<MovieBackupNote> notes = ReadMovieBackupNotes();
  ASSERT_EQ(notes.size(), 2u);
  const fs::path copy = notes[1].backup;
  ASSERT_TRUE(notes[1].unsaved && !notes[1].kept);
  ASSERT_TRUE(fs::exists(copy));

  JxScriptFileDialogAnswers({JxFileDialogAnswer{false, {}, 0}});
  Command(33116);
  ASSERT_FALSE(HasProjektFile(movie));
  EXPECT_EQ(ReadMovieBackupNotes().size(), 2u) << "a cancelled save keeps the copy's note";
  EXPECT_TRUE(fs::exists(copy));

  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {(folder / "trip").string()}, 0}});
  Command(33116);
  ASSERT_TRUE(HasProjektFile(movie));
  EXPECT_FALSE(fs::exists(copy));
  notes = ReadMovieBackupNotes();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_TRUE(notes[0].kept);
  EXPECT_EQ(fs::path(notes[0].backup), earlier);
  EXPECT_TRUE(fs::exists(earlier));

  ASSERT_NE(InsertTracks(movie, 0, 1), nullptr);
  IncProjektChangeCount(movie);
  main->AutoSaveProjekts(GetTickCount());
  notes = ReadMovieBackupNotes();
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[1].movie, (folder / "trip.LRF").string());
  EXPECT_FALSE(notes[1].unsaved);
  EXPECT_EQ(fs::path(notes[1].backup), folder / "trip_BAK.LR_");
  EXPECT_TRUE(fs::exists(folder / "trip_BAK.LR_"));
}

// Two movies never saved with one name in two folders: each has a copy of
// its own in the recovery folder, and after a kill each comes back with its
// own work under its own folder.
TEST_F(MovieRecovery, TwoMoviesNeverSavedOfOneNameInTwoFoldersEachKeepTheirOwnCopy) {
  struct Movie {
    const char* folder;
    int tracks;
    ProjektInfo* movie;
    int32_t changedTracks;
  };
  Movie movies[] = {{"one", 1, nullptr, 0}, {"two", 3, nullptr, 0}};
  for (Movie& m : movies) {
    m.movie = NewMovie();
    ASSERT_NE(m.movie, nullptr);
    ASSERT_FALSE(HasProjektFile(m.movie));
    m.movie->pi_Flags = (m.movie->pi_Flags & ~(PF_AUTOSAVE_OVERWRITE | PF_AUTOSAVE_NEW_FILE)) | PF_AUTOSAVE;
    std::snprintf(m.movie->pi_DirName, sizeof m.movie->pi_DirName, "%s", (folder / m.folder).c_str());
    SetProjektFileName(m.movie, "a.LRF");
    for (int i = 0; i < m.tracks; ++i) ASSERT_NE(InsertTracks(m.movie, 0, 1), nullptr);
    m.changedTracks = m.movie->pi_SampleInfos;
    IncProjektChangeCount(m.movie);
  }
  ASSERT_NE(movies[0].changedTracks, movies[1].changedTracks);
  main->AutoSaveProjekts(GetTickCount());
  const std::vector<MovieBackupNote> notes = ReadMovieBackupNotes();
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_NE(fs::path(notes[0].backup), fs::path(notes[1].backup)) << "one copy for both movies";
  for (const MovieBackupNote& note : notes) EXPECT_TRUE(fs::exists(note.backup)) << note.backup;

  // Killed: each copy opens as its own movie with its own work.
  for (ProjektInfo* open : OpenMovies()) {
    SetProjektChangeCount(open, 0);
    ActivateProjektWindow(open);
    Command(33480);
  }
  ASSERT_TRUE(OpenMovies().empty());
  AnswerRequesters({kFirstButton, kFirstButton});  // "Open backup", twice
  EXPECT_EQ(OfferMovieBackups(), 2);
  const std::vector<ProjektInfo*> open = OpenMovies();
  ASSERT_EQ(open.size(), 2u);
  for (const Movie& m : movies) {
    SCOPED_TRACE(m.folder);
    const fs::path wanted = folder / m.folder / "a.LRF";
    ProjektInfo* back = nullptr;
    for (ProjektInfo* candidate : open) {
      char named[2 * kProjektPathSize] = {};
      BuildPath(named, candidate->pi_DirName, candidate->pi_FileName);
      if (fs::path(named).lexically_normal() == wanted.lexically_normal()) back = candidate;
    }
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->pi_FileName, "a.LRF");
    EXPECT_EQ(back->pi_SampleInfos, m.changedTracks);
  }
}

// The three answers: open it, discard it (the copy is deleted), keep it for
// later (asked again at each start, and an ordinary end keeps it).
TEST_F(MovieRecovery, ABackupIsOpenedDiscardedOrKeptForLater) {
  const std::string folderText = MovieRecoveryFolder();
  ASSERT_FALSE(folderText.empty());
  const fs::path recovery = folderText;
  const std::string wouldBe = (folder / "Movie07.LRF").string();
  struct Case {
    const char* what;
    int button;
    int opened;
    bool copyStays;
    bool noteStays;
  };
  const Case cases[] = {
      {"discarded", kSecondButton, 0, false, false},
      {"opened", kFirstButton, 1, true, true},
      {"kept for later", kThirdButton, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (ProjektInfo* open : OpenMovies()) {
      SetProjektChangeCount(open, 0);
      Command(33480);
    }
    ForgetMovieBackupNotes();
    const fs::path copy = recovery / "Movie07_BAK0.LR_";
    ProjektInfo* movie = NewMovie();
    ASSERT_NE(movie, nullptr);
    std::snprintf(movie->pi_DirName, sizeof movie->pi_DirName, "%s", recovery.c_str());
    SetProjektFileName(movie, "Movie07_BAK0.LR_");
    ASSERT_TRUE(SaveVirtualProject(movie, 0));
    SetProjektChangeCount(movie, 0);
    Command(33480);
    ASSERT_TRUE(fs::exists(copy));
    NoteMovieBackup(wouldBe, copy.string(), true);
    requesterTexts.clear();
    AnswerRequesters({c.button});
    EXPECT_EQ(OfferMovieBackups(), c.opened);
    EXPECT_EQ(requesterTexts.size(), 1u);
    EXPECT_EQ(fs::exists(copy), c.copyStays);
    EXPECT_EQ(ReadMovieBackupNotes().size(), c.noteStays ? 1u : 0u);
    if (std::string(c.what) == "kept for later") {
      ASSERT_EQ(ReadMovieBackupNotes().size(), 1u);
      EXPECT_TRUE(ReadMovieBackupNotes()[0].kept);
      // An ordinary end keeps it, and the next start asks again.
      ForgetMovieBackupNotes();
      EXPECT_EQ(ReadMovieBackupNotes().size(), 1u);
      requesterTexts.clear();
      AnswerRequesters({kThirdButton});
      EXPECT_EQ(OfferMovieBackups(), 0);
      EXPECT_EQ(requesterTexts.size(), 1u);
      EXPECT_TRUE(fs::exists(copy));
    }
  }
}

}  // namespace

namespace {

// The Load backup dialog's filter (string 2698) shows the copies the
// auto-save writes beside their movie, numbered or not, in any case, and
// leaves the movies themselves out.
TEST(MovieBackupFilter, ShowsTheAutoSavesCopiesAndNotTheMovies) {
  std::string filter;
  ASSERT_TRUE(JxLoadString(2698, filter));
  const size_t bar = filter.find('|');
  ASSERT_NE(bar, std::string::npos) << filter;
  const std::string pattern = filter.substr(bar + 1, filter.find('|', bar + 1) - bar - 1);
  struct Case {
    const char* name;
    bool shown;
  };
  for (const Case& c : {Case{"holiday_BAK0.LR_", true}, Case{"holiday_BAK.LR_", true},
                        Case{"holiday_bak3.lr_", true}, Case{"holiday.LRF", false}}) {
    EXPECT_EQ(fnmatch(pattern.c_str(), c.name, FNM_CASEFOLD) == 0, c.shown) << pattern << " " << c.name;
  }
}

}  // namespace
