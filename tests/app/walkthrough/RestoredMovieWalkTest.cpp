// A movie taken back from its automatic backup at the start, headless: the
// first run drops a beach clip into its 1920 x 1080 movie, saves it, changes
// it, lets the auto-save write its backup and is killed with SIGKILL; the next
// start takes the backup, and the movie is shown as a movie opened from its
// file: the monitor shows the clip's frame at the play position and the
// information bar the figures the first run showed.
// A new movie's automatic copy in the recovery folder goes when the movie is
// saved under a name: after a kill the next start offers only the named
// movie's backup.
// The backup question stands before the main screen as it is drawn: the
// panels beside the monitor are there, not the bare ground behind them.
// A start given a movie on its command line (a double click on the movie's
// file) after the kill asks the backup question as any start does, and each
// answer does what it says; the named movie is open and active, no movie
// stands twice, and no new disc project question is asked.
#include "app/application/AppHooks.h"
#include "app/document/MovieRecovery.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/MainFrameTimers.h"
#include "app/mdi/CMDIClientWnd.h"
#include "core/events/ProjectChanged.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "formats/support/ReaderFixtures.h"
#include "gui/legacy/QUIVR/VQ_Static.h"
#include "gui/legacy/requester/CReq.h"
#include "model/edit/Tracks.h"
#include "model/insert/InsertServices.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "monitor/graphics/CGraphics.h"
#include "monitor/graphics/CGraphicsPreviewMonitor.h"
#include "platform/ui/DropFiles.h"
#include "platform/win/Time.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "RunningProgram.h"
#include "support/Deadline.h"
#include "support/FreshProcess.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr UINT kSaveMovie = 33116, kDvd = 34603;
// The requester's first button: "Open" of the backup question.
constexpr int kFirstButton = 197;

const fs::path& Documents() {
  static const fs::path documents = std::getenv("XDG_DOCUMENTS_DIR");
  return documents;
}

// The clock of the main frame's timer jobs, counting how often they read it.
// It stands at the last automatic save, so the timer makes no backup of its
// own: at a start the last save stands at zero on a clock that counts from
// the machine's start, and the timer's first turn would back up the movie
// just taken back and note it among the notes the start left, which the
// walks read.
std::atomic<int> g_frameClockLooks{0};
DWORD CountedFrameClock() {
  ++g_frameClockLooks;
  return LastAutoSaveTime;
}

class RestoredMovieWalk : protected walktest::RunningProgram {
 public:
  RestoredMovieWalk() { SetMainFrameClock(&CountedFrameClock); }
  ~RestoredMovieWalk() {
    EndProgram();
    SetMainFrameClock(nullptr);
  }
  void MakeTheBackupAndDie();
  void TakeTheBackup();
  void CopyANewMovieNameItAndDie();
  void StartAfterTheNamedMoviesCrash();
  void LookBehindTheQuestion();
  struct CommandLineCase {
    const char* what;
    int button;
    // Whether the command line names the movie of the backup (else another one).
    bool namesTheBackupsMovie;
  };
  void StartWithAMovieOnTheCommandLine(const CommandLineCase& c);

  // Runs the program's loop until the main frame's timer jobs have run twice,
  // as they do while a slow machine starts the program.
  void LetTheFramesTimerTurn() {
    const int seen = g_frameClockLooks.load();
    ASSERT_TRUE(jxtest::WaitFor("the main frame's timer jobs", [&] { return g_frameClockLooks.load() >= seen + 2; },
                                [] { return std::to_string(g_frameClockLooks.load()) + " turns"; }, [&] { Pump(); }));
  }

  // Runs the first run in a process of its own, which the kill must end.
  void RunUntilKilled(void (RestoredMovieWalk::*firstRun)()) {
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) (this->*firstRun)();
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  }

  // The movies open in windows.
  static std::vector<ProjektInfo*> OpenMovies() {
    std::vector<ProjektInfo*> movies;
    if (!SampleBase) return movies;
    for (MinNode* node = GetHead(&SampleBase->sb_PLProjektList); node && node->mln_Succ; node = GetSucc(node)) {
      auto* movie = reinterpret_cast<ProjektInfo*>(node);
      if (movie->pi_Type == PROJEKT_MOVIE && IsProjektOpenInView(movie)) movies.push_back(movie);
    }
    return movies;
  }

  // The information bar's size, scenes and length, one line.
  std::string Figures() {
    CMainFrame* frame = GetMainFrame();
    std::string figures;
    for (UINT id : {ID_DISCSIZE_STATIC, ID_CHAPTERSIZE_STATIC, ID_DISCTIME_STATIC}) {
      VQ_Static* field = frame ? frame->GetInfoText(id) : nullptr;
      figures += std::string(field && field->GetText() ? field->GetText() : "") + "|";
    }
    return figures;
  }

  // What the main window shows left and right of the monitor, as far down as
  // the monitor reaches: empty when the panels are drawn there, else how much
  // of each side is the bare ground behind the panels.
  static std::string BareGroundBesideTheMonitor() {
    CMainFrame* frame = GetMainFrame();
    CGraphics* monitor = GetVideoMonitor();
    if (!frame || !monitor || !monitor->m_hWnd) return "no main window or no monitor";
    const QImage shown = JxReadWindowPixels(frame->m_hWnd, true);
    RECT m{};
    ::GetWindowRect(monitor->m_hWnd, &m);
    ::MapWindowPoints(nullptr, frame->m_hWnd, reinterpret_cast<POINT*>(&m), 2);
    const QRgb ground = qRgb(GetRValue(kMdiClientGround), GetGValue(kMdiClientGround), GetBValue(kMdiClientGround));
    std::string seen;
    const struct {
      const char* side;
      int left, right;
    } sides[] = {{"left", 0, static_cast<int>(m.left)}, {"right", static_cast<int>(m.right), shown.width()}};
    for (const auto& side : sides) {
      long bare = 0, all = 0;
      for (int y = std::max(0, static_cast<int>(m.top)); y < std::min(shown.height(), static_cast<int>(m.bottom)); ++y)
        for (int x = std::max(0, side.left); x < std::min(shown.width(), side.right); ++x, ++all)
          bare += (shown.pixel(x, y) & 0xffffff) == (ground & 0xffffff);
      if (all == 0 || bare * 4 > all)
        seen += std::string(side.side) + ": " + std::to_string(bare) + " of " + std::to_string(all) + " pixels bare; ";
    }
    return seen;
  }

  // Whether the monitor's picture shows the beach (sky above, sand below)
  // across its middle; `seen` tells what it shows.
  static bool ShowsTheBeach(std::string* seen) {
    CGraphics* monitor = GetVideoMonitor();
    if (!monitor || !monitor->GetPreviewWindow() || !monitor->GetPreviewWindow()->GetSafeHwnd()) {
      *seen = "no monitor";
      return false;
    }
    const QImage shown = JxReadWindowPixels(monitor->GetPreviewWindow()->m_hWnd, true);
    if (shown.width() < 20 || shown.height() < 20) {
      *seen = "no pixels";
      return false;
    }
    const auto near = [](QRgb p, const unsigned char* colour) {
      return std::abs(qRed(p) - colour[0]) <= 24 && std::abs(qGreen(p) - colour[1]) <= 24 &&
             std::abs(qBlue(p) - colour[2]) <= 24;
    };
    const QRgb sky = shown.pixel(shown.width() / 2, shown.height() / 10);
    const QRgb sand = shown.pixel(shown.width() / 2, shown.height() * 17 / 20);
    *seen = "sky " + std::to_string(qRed(sky)) + "," + std::to_string(qGreen(sky)) + "," +
            std::to_string(qBlue(sky)) + ", sand " + std::to_string(qRed(sand)) + "," +
            std::to_string(qGreen(sand)) + "," + std::to_string(qBlue(sand)) + " in " +
            std::to_string(shown.width()) + " x " + std::to_string(shown.height());
    return near(sky, readerfix::kBeachSky) && near(sand, readerfix::kBeachSand);
  }
};

// In a process of its own, which the kill ends.
void RestoredMovieWalk::MakeTheBackupAndDie() {
  StartProgram("restored-movie-first");
  ProjektInfo* movie = Movie();
  if (!movie || !View() || !GetInsertServices().setRenderResolution) _exit(3);
  // Only the one pass below copies the movie: the main frame's first timer
  // tick finds the auto-save interval passed since the machine's start and
  // would otherwise, on a slow run, copy it at a moment of its own.
  movie->pi_Flags &= ~PF_AUTOSAVE;
  GetInsertServices().setRenderResolution(movie, 1920, 1080, 16.0 / 9.0, 0x7);
  readerfix::VideoRecipe beach;
  beach.width = 320;
  beach.height = 180;
  beach.frames = 25;
  beach.beach = true;
  const std::string clip = (media_ / "beach.avi").string();
  if (!readerfix::WriteVideo(clip, beach)) _exit(4);
  SampleInfoView* cells = &FirstTrack(movie)->si_View[0];
  POINT at{cells->siv_Left + cells->siv_Width - 20, cells->siv_Top + cells->siv_Height / 2};
  ::ClientToScreen(View()->m_hWnd, &at);
  if (!JxInputDropFiles(at, {clip})) _exit(5);
  Pump();
  ::SendMessage(main_, WM_COMMAND, kDvd, 0);
  Pump();
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {(Documents() / "holiday").string()}, 0}});
  ::SendMessage(main_, WM_COMMAND, kSaveMovie, 0);
  Pump();
  if (Movie() != movie || !InsertTracks(movie, 0, 1)) _exit(6);
  IncProjektChangeCount(movie);
  movie->pi_Flags = (movie->pi_Flags & ~PF_AUTOSAVE_OVERWRITE) | PF_AUTOSAVE | PF_AUTOSAVE_NEW_FILE;
  GetMainFrame()->AutoSaveProjekts(GetTickCount());
  jxtest::WriteFileText(Documents() / "figures", Figures());
  jxtest::WriteFileText(Documents() / "tracks", std::to_string(movie->pi_SampleInfos));
  raise(SIGKILL);
  _exit(7);
}

void RestoredMovieWalk::TakeTheBackup() {
  ASSERT_NO_FATAL_FAILURE(RunUntilKilled(&RestoredMovieWalk::MakeTheBackupAndDie));
  ASSERT_TRUE(fs::exists(Documents() / "holiday_BAK0.LR_"));
  const std::string made = jxtest::ReadFileText(Documents() / "figures");
  ASSERT_NE(std::string::npos, made.find("|1|")) << "the first run's bar: " << made;

  static int questions = 0;
  questions = 0;
  SetCReqOpenedHook([](CReq& req) {
    ++questions;
    PostMessage(req.GetSafeHwnd(), WM_COMMAND, kFirstButton, 0);
  });
  std::vector<ProjektInfo*> loaded;
  events::Subscription hearing = events::OnProjectChanged().Subscribe([&loaded](const ProjectChanged& change) {
    if (change.what == ProjectChange::Loaded) loaded.push_back(change.project);
  });
  ASSERT_NO_FATAL_FAILURE(StartProgram("restored-movie-second"));
  ASSERT_NE(nullptr, Movie());
  ASSERT_STREQ("holiday.LRF", Movie()->pi_FileName);
  EXPECT_EQ(1, questions) << "only the movie's backup is offered";
  ASSERT_NE(0, GetEndOfLastObject(Movie(), false)) << "the clip came back";
  EXPECT_EQ(0, Movie()->pi_RangeInfo.ri_Left) << "the play position at the clip's start";
  std::string seen;
  // Only the program's own messages: nothing else is done to make it paint.
  EXPECT_TRUE(jxtest::WaitFor("the clip's frame on the monitor", [&] { return ShowsTheBeach(&seen); },
                              [&] { return seen; }, [&] { Pump(); }));
  EXPECT_EQ(made, Figures());
  // Told as loaded once, when it was shown with the disc there to take it.
  EXPECT_EQ(1, std::count(loaded.begin(), loaded.end(), Movie()));
}

// In a process of its own, which the kill ends: a new movie, changed, gets
// its automatic copy in the recovery folder; then it is saved under a name,
// changed again and gets its backup as a named movie.
void RestoredMovieWalk::CopyANewMovieNameItAndDie() {
  StartProgram("recovered-new-first");
  ProjektInfo* movie = Movie();
  if (!movie || movie->pi_HasProjektFile) _exit(3);
  movie->pi_Flags = (movie->pi_Flags & ~PF_AUTOSAVE_OVERWRITE) | PF_AUTOSAVE | PF_AUTOSAVE_NEW_FILE;
  if (!InsertTracks(movie, 0, 1)) _exit(4);
  IncProjektChangeCount(movie);
  GetMainFrame()->AutoSaveProjekts(GetTickCount());
  const std::vector<MovieBackupNote> notes = ReadMovieBackupNotes();
  if (notes.size() != 1 || !notes[0].unsaved || !fs::exists(notes[0].backup)) _exit(5);
  jxtest::WriteFileText(Documents() / "recovery-copy", notes[0].backup);
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {(Documents() / "trip").string()}, 0}});
  ::SendMessage(main_, WM_COMMAND, kSaveMovie, 0);
  Pump();
  if (Movie() != movie || !movie->pi_HasProjektFile || !InsertTracks(movie, 0, 1)) _exit(6);
  IncProjektChangeCount(movie);
  GetMainFrame()->AutoSaveProjekts(GetTickCount());
  jxtest::WriteFileText(Documents() / "tracks", std::to_string(movie->pi_SampleInfos));
  raise(SIGKILL);
  _exit(7);
}

void RestoredMovieWalk::StartAfterTheNamedMoviesCrash() {
  ASSERT_NO_FATAL_FAILURE(RunUntilKilled(&RestoredMovieWalk::CopyANewMovieNameItAndDie));
  ASSERT_TRUE(fs::exists(Documents() / "trip.LRF"));
  const std::string copy = jxtest::ReadFileText(Documents() / "recovery-copy");
  ASSERT_FALSE(copy.empty());
  EXPECT_FALSE(fs::exists(copy)) << "the never-saved movie's copy went with its save";

  static std::vector<std::string> questions;
  questions.clear();
  SetCReqOpenedHook([](CReq& req) {
    questions.push_back(req.m_strMessage);
    PostMessage(req.GetSafeHwnd(), WM_COMMAND, kFirstButton, 0);
  });
  ASSERT_NO_FATAL_FAILURE(StartProgram("recovered-new-second"));
  ASSERT_EQ(1u, questions.size()) << "only the named movie's backup is offered";
  EXPECT_NE(std::string::npos, questions[0].find((Documents() / "trip.LRF").string())) << questions[0];
  EXPECT_EQ(std::string::npos, questions[0].find("never saved")) << questions[0];
  ASSERT_NE(nullptr, Movie());
  EXPECT_STREQ("trip.LRF", Movie()->pi_FileName);
  EXPECT_EQ(jxtest::ReadFileText(Documents() / "tracks"), std::to_string(Movie()->pi_SampleInfos))
      << "the backup holds both changes";
  ASSERT_NO_FATAL_FAILURE(LetTheFramesTimerTurn());
  EXPECT_TRUE(ReadMovieBackupNotes().empty());
}

void RestoredMovieWalk::LookBehindTheQuestion() {
  ASSERT_NO_FATAL_FAILURE(RunUntilKilled(&RestoredMovieWalk::MakeTheBackupAndDie));
  static int questions = 0;
  static std::string behind;
  questions = 0;
  behind = "not asked";
  SetCReqOpenedHook([](CReq& req) {
    ++questions;
    behind = BareGroundBesideTheMonitor();
    PostMessage(req.GetSafeHwnd(), WM_COMMAND, kFirstButton, 0);
  });
  ASSERT_NO_FATAL_FAILURE(StartProgram("restored-movie-behind"));
  EXPECT_EQ(1, questions);
  EXPECT_EQ("", behind) << "the panels beside the monitor while the backup question stands";
  EXPECT_EQ("", BareGroundBesideTheMonitor()) << "after the question";
}

// The requester's buttons of the backup question: Open, Discard, Keep for later.
constexpr int kOpenButton = 197, kDiscardButton = 399, kKeepButton = 834;

void RestoredMovieWalk::StartWithAMovieOnTheCommandLine(const CommandLineCase& c) {
  ASSERT_NO_FATAL_FAILURE(RunUntilKilled(&RestoredMovieWalk::MakeTheBackupAndDie));
  const fs::path backup = Documents() / "holiday_BAK0.LR_";
  const fs::path holiday = Documents() / "holiday.LRF";
  ASSERT_TRUE(fs::exists(backup));
  // Another saved movie, a copy of the saved holiday.
  const fs::path trip = Documents() / "trip.LRF";
  fs::copy_file(holiday, trip, fs::copy_options::overwrite_existing);
  const fs::path named = c.namesTheBackupsMovie ? holiday : trip;

  static std::vector<std::string> questions;
  static int pressed = 0;
  static int discQuestions = 0;
  questions.clear();
  pressed = c.button;
  discQuestions = 0;
  SetCReqOpenedHook([](CReq& req) {
    char button[256] = {};
    ::GetWindowText(::GetDlgItem(req.GetSafeHwnd(), pressed), button, sizeof button);
    questions.push_back(req.m_strMessage + " [" + button + "]");
    PostMessage(req.GetSafeHwnd(), WM_COMMAND, pressed, 0);
  });
  beforeStart_ = [] {
    SetAppHook("ShowNewProjectDefaultsDialog", [](intptr_t) -> intptr_t {
      ++discQuestions;
      return 1;
    });
  };
  commandLine_ = {named.string()};
  ASSERT_NO_FATAL_FAILURE(StartProgram("restored-command-line"));
  ASSERT_EQ(1u, questions.size()) << "the backup question alone";
  EXPECT_NE(std::string::npos, questions[0].find(holiday.string())) << questions[0];
  SCOPED_TRACE(questions[0]);
  EXPECT_EQ(0, discQuestions) << "a start given a movie asks no new disc project question";

  // Every movie open in a window, by its file.
  std::vector<std::string> open;
  for (ProjektInfo* movie : OpenMovies()) open.push_back(movie->pi_FileName);
  std::sort(open.begin(), open.end());
  std::vector<std::string> expected{named.filename().string()};
  if (c.button == kOpenButton && !c.namesTheBackupsMovie) expected.push_back("holiday.LRF");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, open) << "each movie once, and no empty first movie beside them";
  ASSERT_NE(nullptr, Movie());
  EXPECT_EQ(named.filename().string(), Movie()->pi_FileName) << "the named movie is the active one";

  ProjektInfo* holidayMovie = nullptr;
  for (ProjektInfo* movie : OpenMovies())
    if (std::string(movie->pi_FileName) == "holiday.LRF") holidayMovie = movie;
  const std::string changed = jxtest::ReadFileText(Documents() / "tracks");
  ASSERT_NO_FATAL_FAILURE(LetTheFramesTimerTurn());
  if (c.button == kOpenButton) {
    ASSERT_NE(nullptr, holidayMovie);
    EXPECT_EQ(changed, std::to_string(holidayMovie->pi_SampleInfos)) << "the backup's work came back";
    EXPECT_NE(0, GetProjektChangeCount(holidayMovie)) << "and is not saved yet";
    EXPECT_TRUE(ReadMovieBackupNotes().empty());
  } else {
    if (holidayMovie) {
      EXPECT_NE(changed, std::to_string(holidayMovie->pi_SampleInfos)) << "the movie as its file holds it";
      EXPECT_EQ(0, GetProjektChangeCount(holidayMovie));
    }
    const std::vector<MovieBackupNote> notes = ReadMovieBackupNotes();
    if (c.button == kKeepButton) {
      EXPECT_TRUE(fs::exists(backup)) << "kept for later";
      ASSERT_EQ(1u, notes.size());
      EXPECT_TRUE(notes[0].kept);
    } else {
      EXPECT_FALSE(fs::exists(backup)) << "discarded";
      EXPECT_TRUE(notes.empty());
    }
  }
}

void WalkToTheRestoredMovie() {
  RestoredMovieWalk walk;
  walk.TakeTheBackup();
}

TEST(RestoredMovieWalk, AMovieTakenBackFromItsBackupShowsItsFrameAndItsFiguresAsAnOpenedOne) {
  jxtest::InFreshProcess(WalkToTheRestoredMovie);
}

void WalkBehindTheBackupQuestion() {
  RestoredMovieWalk walk;
  walk.LookBehindTheQuestion();
}

TEST(RestoredMovieWalk, TheBackupQuestionStandsBeforeTheMainScreenWithItsPanelsDrawn) {
  jxtest::InFreshProcess(WalkBehindTheBackupQuestion);
}

void WalkToTheNamedMoviesBackup() {
  RestoredMovieWalk walk;
  walk.StartAfterTheNamedMoviesCrash();
}

TEST(RestoredMovieWalk, ANewMovieSavedUnderANameIsOfferedOnlyAsTheNamedMoviesBackupAfterACrash) {
  jxtest::InFreshProcess(WalkToTheNamedMoviesBackup);
}

const RestoredMovieWalk::CommandLineCase* g_commandLineCase = nullptr;

void WalkToAStartGivenAMovie() {
  // Each case in a home of its own, with its own documents folder, as the
  // cases share the test's.
  const fs::path home = jxtest::HomeDir() / (std::string("case-") + std::to_string(g_commandLineCase->button) +
                                             (g_commandLineCase->namesTheBackupsMovie ? "-same" : "-other"));
  fs::remove_all(home);
  fs::create_directories(home / "Documents");
  setenv("JXSTUDIO_HOME", home.c_str(), 1);
  setenv("XDG_DOCUMENTS_DIR", (home / "Documents").c_str(), 1);
  RestoredMovieWalk walk;
  walk.StartWithAMovieOnTheCommandLine(*g_commandLineCase);
}

TEST(RestoredMovieWalk, AStartGivenAMovieAfterAKillAsksAboutTheBackupAndOpensTheMovieOnce) {
  const RestoredMovieWalk::CommandLineCase cases[] = {
      {"Open, the backup's own movie named", kOpenButton, true},
      {"Open, another movie named", kOpenButton, false},
      {"Keep for later, the backup's own movie named", kKeepButton, true},
      {"Discard, the backup's own movie named", kDiscardButton, true},
      {"Keep for later, another movie named", kKeepButton, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_commandLineCase = &c;
    jxtest::InFreshProcess(WalkToAStartGivenAMovie);
  }
}

}  // namespace
