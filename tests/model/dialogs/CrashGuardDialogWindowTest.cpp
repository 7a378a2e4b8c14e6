/*
 * Runs the crash guard's dialog in real windows and checks what it lists, saves and returns. A
 * ModalScript is set up first, then RunCrashGuardDialog or the guard opens the dialog, and the
 * script presses the buttons until one of them ends it. Saving goes to replaced services that only
 * note the movie in globals, so no project file is written. One test lets real faults happen in a
 * child process, and the last reads the list's pixels.
 */
#include "core/files/CopyNames.h"
#include "core/log/CrashGuard.h"
#include "model/dialogs/CrashGuardDialog.h"

#include "core/DialogScript.h"
#include "model/records/ModelTestFixture.h"
#include "model/records/ProjektFunctions.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiTest.h"

#include <QImage>
#include "support/TestSupport.h"
#include "support/ModelServiceSets.h"

#include <sys/wait.h>
#include <unistd.h>

// A fault with a name the stack trace can show; the undefined-behaviour
// checks stay out of it, so that the guard meets the real fault.
extern "C" {
// Volatile makes the compiler load the pointer at run time, so it cannot see the null and drop or
// alter the write that has to fault.
int* volatile g_crashDialogTestNull = nullptr;
__attribute__((noinline, no_sanitize("undefined"))) void CrashDialogTestWriteThroughNull() { *g_crashDialogTestNull = 1; }
}

namespace {

using dialogtest::Click;
using dialogtest::ItemText;
using dialogtest::ModalScript;

ProjektInfo* g_saved = nullptr;
// Only saveVirtualProject sets the flags, so -1 after a save shows that the other service was
// used.
int32_t g_savedFlags = -1;

class CrashGuardWindowTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    g_saved = nullptr;
    g_savedFlags = -1;
    ModelServiceSets services;
    // Both replacements report success but change nothing in the movie. A new name, folder or
    // change count after saving therefore comes from the dialog's side.
    services.projectFiles.saveProjekt = [](ProjektInfo* p) -> int32_t {
      g_saved = p;
      return 1;
    };
    services.projectFiles.saveVirtualProject = [](ProjektInfo* p, int32_t flags) {
      g_saved = p;
      g_savedFlags = flags;
      return true;
    };
    ExchangeModelServiceSets(services);
    JxClearFileDialogLog();
  }
  void TearDown() override {
    for (ProjektInfo* p : projekts_) p->pi_BexView = nullptr;
    JxDestroyThreadWindows();
    ModelTest::TearDown();
  }
  ProjektInfo* ShownMovie(const char* name, bool changed) {
    ProjektInfo* movie = NewMovie(1, name);
    std::snprintf(movie->pi_DirName, sizeof movie->pi_DirName, "/films/");
    movie->pi_BexView = &view_;
    SetProjektChangeCount(movie, changed ? 1 : 0);
    return movie;
  }
  static std::vector<std::string> Items(HWND dialog) {
    std::vector<std::string> items;
    LRESULT count = SendDlgItemMessage(dialog, kCrashProjectListId, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      // LB_GETTEXT copies a row without being told the size of the buffer, so rows in these tests
      // have to stay shorter than 600 characters.
      char text[600] = {};
      SendDlgItemMessage(dialog, kCrashProjectListId, LB_GETTEXT, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(text));
      items.push_back(text);
    }
    return items;
  }
  int view_ = 0;
};

TEST_F(CrashGuardWindowTest, ShowsSummaryAndMoviesAndContinuesWithTheWarning) {
  ShownMovie("kept.vip", false);
  ShownMovie("edited.vip", true);
  ScriptedRequesters requesters;
  // The script has to exist before the dialog is run, because RunCrashGuardDialog returns only
  // once a button has ended the dialog.
  ModalScript script([&](HWND dialog) {
    EXPECT_EQ("Error in module \"x\"", ItemText(dialog, kCrashSummaryId));
    EXPECT_EQ((std::vector<std::string>{"   /films/edited.vip *", "   /films/kept.vip"}), Items(dialog));
    // Escape does not end the dialog: the user has to choose.
    SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(IsWindowVisible(dialog));
    Click(dialog, kCrashContinueId);
  });
  EXPECT_EQ(kCrashGuardContinueProgram, RunCrashGuardDialog("Error in module \"x\""));
  // The one requester is the warning that follows Continue; Escape must not have caused another.
  ASSERT_EQ(1u, requesters.Shown().size());
  EXPECT_EQ(RequesterKind::MessageById, requesters.Shown()[0].kind);
  EXPECT_NE(std::string::npos, requesters.Shown()[0].text.find("instable state")) << requesters.Shown()[0].text;
}

TEST_F(CrashGuardWindowTest, AMovieNeverSavedIsListedByItsNameAlone) {
  // A new movie has a name but no folder until it is first saved.
  struct Case {
    const char* folder;
    bool changed;
    const char* row;
  };
  // A folder with or without its closing slash gives the same row, and an empty folder adds no
  // slash in front of the name.
  const Case cases[] = {
      {"", true, "   New01.LRF *"},
      {"", false, "   New01.LRF"},
      {"/films/", true, "   /films/New01.LRF *"},
      {"/films", false, "   /films/New01.LRF"},
  };
  for (const Case& c : cases) {
    ProjektInfo* movie = ShownMovie("New01.LRF", c.changed);
    std::snprintf(movie->pi_DirName, sizeof movie->pi_DirName, "%s", c.folder);
    ModalScript script([&](HWND dialog) {
      EXPECT_EQ(std::vector<std::string>{c.row}, Items(dialog)) << "folder \"" << c.folder << "\"";
      Click(dialog, kCrashExitId);
    });
    EXPECT_EQ(kCrashGuardExitProgram, RunCrashGuardDialog(""));
    EXPECT_TRUE(script.Ran());
    // Movies of earlier rounds live until TearDown. Without its view this one drops out of the
    // list, so the next round finds a single row again.
    movie->pi_BexView = nullptr;
  }
}

TEST_F(CrashGuardWindowTest, GuardedCrashShowsTheDialogAndGoesOn) {
  CrashGuardServices services;
  services.runDialog = &RunCrashGuardDialog;
  CrashGuardServices before = SetCrashGuardServices(services);
  // No fault happens here: the record is filled in by hand and passed straight to the guard, which
  // takes the name in the summary from its code.
  JxExceptionRecord record;
  record.code = EXCEPTION_INT_DIVIDE_BY_ZERO;
  record.address = reinterpret_cast<uintptr_t>(&RunCrashGuardDialog);
  JxExceptionInfo info;
  info.record = &record;
  ScriptedRequesters requesters;
  ModalScript script([&](HWND dialog) {
    EXPECT_NE(std::string::npos, ItemText(dialog, kCrashSummaryId).find("\"INT_DIVIDE_BY_ZERO\""));
    // The crash counts only while it is being handled: 1 with the dialog open, 0 again once the
    // user has continued.
    EXPECT_EQ(1, GetCrashCount());
    Click(dialog, kCrashContinueId);
  });
  EXPECT_EQ(EXCEPTION_EXECUTE_HANDLER, ShowCrashGuardDialog(EXCEPTION_INT_DIVIDE_BY_ZERO, &info));
  EXPECT_TRUE(script.Ran());
  EXPECT_EQ(0, GetCrashCount());
  EXPECT_EQ(1u, requesters.Shown().size());
  SetCrashGuardServices(before);
}

TEST_F(CrashGuardWindowTest, ExitProgramEndsWithExit) {
  ModalScript script([&](HWND dialog) { Click(dialog, kCrashExitId); });
  EXPECT_EQ(kCrashGuardExitProgram, RunCrashGuardDialog(""));
}

TEST_F(CrashGuardWindowTest, SaveButtonsSaveTheSelectedMovieWhereTheUserSays) {
  // "As" asks for a file, "complete" for a folder (the backup's chooser).
  CopyNameServices copyNames;
  copyNames.chooseFolder = [](int, int, const char*, char* chosen) {
    std::snprintf(chosen, MAX_PATH, "/complete");
    return true;
  };
  CopyNameServices beforeCopyNames = SetCopyNameServices(copyNames);
  struct Case {
    int button;
    const char* listed;
    const char* folder;
    const char* name;
    int32_t flags;
  };
  // The file dialog's answer is split into folder and name, while the complete save keeps the
  // movie's name and takes the chosen folder as it is.
  const Case cases[] = {
      {kCrashSaveAsId, "   /rescue/renamed.vip", "/rescue/", "renamed.vip", -1},
      {kCrashSaveCompleteId, "   /complete/movie.vip", "/complete", "movie.vip", 0},
  };
  for (const Case& c : cases) {
    ProjektInfo* movie = ShownMovie("movie.vip", true);
    g_saved = nullptr;
    g_savedFlags = -1;
    ScriptedRequesters requesters;
    if (c.button == kCrashSaveAsId) JxScriptFileDialogAnswers({{true, {"/rescue/renamed.vip"}, 0}});
    ModalScript script([&](HWND dialog) {
      // Nothing selected: the user is told.
      Click(dialog, c.button);
      ASSERT_EQ(1u, requesters.Shown().size());
      EXPECT_EQ("No project selected !", requesters.Shown()[0].text);
      EXPECT_EQ(nullptr, g_saved);
      SendDlgItemMessage(dialog, kCrashProjectListId, LB_SETSEL, TRUE, 0);
      Click(dialog, c.button);
      EXPECT_EQ(movie, g_saved);
      // The list is filled again: the movie is saved where it now lives.
      std::vector<std::string> items = Items(dialog);
      // The row must come without " *", as the save has also set the change count back to 0.
      EXPECT_NE(items.end(), std::find(items.begin(), items.end(), std::string(c.listed))) << c.listed;
      Click(dialog, kCrashContinueId);
    });
    EXPECT_EQ(kCrashGuardContinueProgram, RunCrashGuardDialog(""));
    EXPECT_STREQ(c.folder, movie->pi_DirName);
    EXPECT_STREQ(c.name, movie->pi_FileName);
    EXPECT_EQ(c.flags, g_savedFlags);
    EXPECT_EQ(0, GetProjektChangeCount(movie));
    movie->pi_BexView = nullptr;
  }
  SetCopyNameServices(beforeCopyNames);
}

TEST_F(CrashGuardWindowTest, FaultWhileSavingIsReportedAndTheListFilledAgain) {
  ShownMovie("movie.vip", true);
  ModelServiceSets services;
  services.projectFiles.saveProjekt = [](ProjektInfo*) -> int32_t {
    CrashDialogTestWriteThroughNull();
    return 1;
  };
  ExchangeModelServiceSets(services);
  // Output still buffered would be copied into the child by fork and could then appear twice.
  fflush(nullptr);
  // The child keeps the installed guard and the faults away from the test program, and it has its
  // own copy of the movie and the services set above.
  pid_t pid = fork();
  if (pid == 0) {
    // In a child with the guard installed: a fault in a guarded unit opens the
    // dialog, whose save of the movie faults again.
    InstallCrashGuard();
    CrashGuardServices crash;
    crash.runDialog = &RunCrashGuardDialog;
    SetCrashGuardServices(crash);
    // Each check that holds sets a bit: 1 for the message about the damaged project, 2 for the
    // list with its one row, 4 for the guarded unit having failed with the script run. All three
    // give 7, and any other value tells which one is missing.
    int result = 0;
    ModalScript script([&](HWND dialog) {
      SendDlgItemMessage(dialog, kCrashProjectListId, LB_SETSEL, TRUE, 0);
      JxScriptFileDialogAnswers({{true, {"/rescue/other.vip"}, 0}});
      Click(dialog, kCrashSaveAsId);
      std::vector<JxMessageBoxShown> shown = JxMessageBoxLog();
      if (shown.size() == 1 && shown[0].text == "The project 'movie.vip' is damaged and cannot be saved !" &&
          shown[0].caption == "Crash Guard")
        result |= 1;
      if (SendDlgItemMessage(dialog, kCrashProjectListId, LB_GETCOUNT, 0, 0) == 1) result |= 2;
      Click(dialog, kCrashContinueId);
    });
    bool finished = RunCrashGuarded([] { CrashDialogTestWriteThroughNull(); });
    if (!finished && script.Ran()) result |= 4;
    // _exit leaves at once, so the child neither goes on with the remaining tests nor runs the
    // exit handlers inherited from the parent.
    _exit(result);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // This fails if a signal ended the child, that is, if a fault got past the guard.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(7, WEXITSTATUS(status));
}

}  // namespace

namespace {

// The project list's rows hold the dialog font's descenders whole: a name
// with "J", "p", "y", "g" and "q" is drawn alike with and without the focus
// frame, and its lowest ink stands above the row's last line, where the frame
// goes, and inside the row.
TEST_F(CrashGuardWindowTest, TheProjectListShowsTheDescendersOfANameWhole) {
  ShownMovie("Jumpy gig, quay.vip", true);
  // Created without a modal loop, so that the test itself can move the focus, pump messages and
  // read the pixels between the steps.
  HWND dialog = CreateDialogParam(nullptr, MAKEINTRESOURCE(kCrashGuardDialogId), nullptr, CrashGuardDialogProc,
                                  reinterpret_cast<LPARAM>(""));
  ASSERT_NE(dialog, nullptr);
  ShowWindow(dialog, SW_SHOW);
  HWND list = GetDlgItem(dialog, kCrashProjectListId);
  ASSERT_EQ(std::vector<std::string>{"   /films/Jumpy gig, quay.vip *"}, Items(dialog));
  const int ih = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
  RECT client{};
  GetClientRect(list, &client);
  // The second row must be visible and empty: it supplies the background colour, and ink running
  // over from the first row would show there.
  ASSERT_GE(client.bottom, 2 * ih);
  // Turns one pixel line into text, "#" wherever it differs from the background. Two pixels on
  // either side are left out, which keeps the sides of the focus frame out of the comparison.
  auto rowInk = [&](const QImage& img, int y) {
    const QRgb ground = img.pixel(client.right - 3, ih + ih / 2);  // the empty second row
    std::string row;
    for (int x = 2; x < client.right - 2; ++x) row += img.pixel(x, y) == ground ? '.' : '#';
    return row;
  };
  SetFocus(GetDlgItem(dialog, kCrashExitId));
  // Moving the focus only asks for a repaint; the messages have to be handled before the pixels
  // are read.
  JxPumpMessages();
  const QImage plain = JxReadWindowPixels(list, true);
  int lowest = -1;
  for (int y = 0; y < 2 * ih; ++y)
    if (rowInk(plain, y).find('#') != std::string::npos) lowest = y;
  ASSERT_GT(lowest, ih / 2);
  EXPECT_LT(lowest, ih - 1) << "the descenders reach the row's last line or the next row";
  SetFocus(list);
  JxPumpMessages();
  const QImage focused = JxReadWindowPixels(list, true);
  // The frame must really appear on the last line; otherwise the comparison below would pass by
  // comparing two equal pictures. That comparison skips the first and last lines, where the frame
  // itself runs.
  ASSERT_NE(rowInk(focused, ih - 1), rowInk(plain, ih - 1)) << "no focus frame drawn";
  for (int y = 1; y < ih - 1; ++y) EXPECT_EQ(rowInk(plain, y), rowInk(focused, y)) << "row " << y;
  DestroyWindow(dialog);
}

}  // namespace
