// Shots of the open and save dialogs over a folder of clips and pictures: the
// list of folders and files of the type, a save with a typed name, and the
// save dialog with its description row.
#include "Shots.h"
#include "ShownFolders.h"

#include "platform/ui/CommDlg.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FileDialogWindow.h"
#include "platform/ui/UiTest.h"
#include "gui/layout/BexFileDialog.h"
#include "gui/layout/CDirDialog.h"
#include "support/TestSupport.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace shots {
namespace {

namespace fs = std::filesystem;

// Holds the dialog that GrabFileDialog's timer callback finds. It lives outside the function
// because a callback without captures cannot reach ordinary locals.
HWND g_shown = nullptr;

// Grabs the dialog once its modal loop runs, then closes it.
void GrabFileDialog(ShotRun& run, bool save, const char* typed) {
  // The file dialog call blocks until the dialog closes, so the work is armed beforehand: a timer
  // is set and made due, and its callback runs in the dialog's own message loop. There it fills in
  // the name, takes the picture and cancels, which lets the blocking call return.
  const fs::path folder = jxtest::ScratchDir("shot-files");
  // A named local, so the displayed path stays replaced until the function ends, after the dialog
  // has closed.
  const ShowFolderAs shown(folder, "/home/user/Videos");
  fs::create_directories(folder / "Holiday 2026");
  fs::create_directories(folder / "Birthday");
  // Five names match the *.mov filter and notes.txt does not, so the picture also shows that the
  // filter works.
  const char* files[] = {"beach.mov", "harbour at dusk.mov", "kids on the boat.mov", "lighthouse.mov",
                         "sunset over the bay.mov", "notes.txt"};
  for (const char* name : files) jxtest::WriteFileText(folder / name, std::string(2000, 'x'));
  // A timer callback is a plain function pointer, so its lambda cannot capture. These statics
  // carry the arguments, and they are assigned separately because a static initialiser would run
  // on the first call only.
  static ShotRun* s_run;
  static const char* s_typed;
  s_run = &run;
  s_typed = typed;
  g_shown = nullptr;
  // Switched on before SetTimer, so the timer is measured on the manual clock and does not depend
  // on the machine's speed.
  JxUseManualClock(true);
  // With no window given, the system may choose its own timer id. The callback therefore stops the
  // timer by the id it receives, not by 91. Timers repeat, so it is stopped before anything else.
  SetTimer(nullptr, 91, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    g_shown = GetActiveWindow();
    if (s_typed) SetDlgItemText(g_shown, kFileDlgName, s_typed);
    s_run->Grab(g_shown);
    // Posted so that the callback returns before the dialog ends. Cancelling means no file is
    // chosen or written.
    PostMessage(g_shown, WM_COMMAND, IDCANCEL, 0);
  });
  JxAdvanceClock(10);
  // An empty first character means no suggested name; the same buffer would receive the chosen
  // path.
  char file[260] = {};
  // Keeps the text behind lpstrInitialDir alive for the whole call; c_str() of a temporary would
  // dangle.
  const std::string start = folder.string();
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  // Pairs of label and pattern, each ended by a zero, with an empty string closing the list. The
  // index below counts from 1, so 1 selects the *.mov pair.
  ofn.lpstrFilter = "Movies (*.mov)\0*.mov\0All files (*.*)\0*.*\0\0";
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrInitialDir = start.c_str();
  ofn.lpstrTitle = save ? "Save movie as..." : "Load movie...";
  JxUseFileDialogWindows(true);
  if (save) GetSaveFileName(&ofn);
  else GetOpenFileName(&ofn);
  JxUseFileDialogWindows(false);
  JxUseManualClock(false);
}

// Uses the same armed timer as GrabFileDialog, but always types a name and goes through the dialog
// that also takes a description.
void GrabDescriptionDialog(ShotRun& run) {
  const fs::path folder = jxtest::ScratchDir("shot-described");
  const ShowFolderAs shown(folder, "/home/user/Documents/Discs");
  for (const char* name : {"beach.dip", "harbour.dip"}) jxtest::WriteFileText(folder / name, "x");
  static ShotRun* s_run;
  s_run = &run;
  JxUseManualClock(true);
  SetTimer(nullptr, 93, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    HWND shown = GetActiveWindow();
    SetDlgItemText(shown, kFileDlgName, "Summer at the lake");
    s_run->Grab(shown);
    PostMessage(shown, WM_COMMAND, IDCANCEL, 0);
  });
  JxAdvanceClock(10);
  JxUseFileDialogWindows(true);
  char out[MAX_PATH] = {};
  char start[MAX_PATH] = {};
  // Copies the folder into a fixed buffer; a longer path would be cut, but still ends in a zero.
  std::snprintf(start, sizeof start, "%s", folder.string().c_str());
  CString description = "Two weeks at the lake with the whole family";
  // This filter separates its parts with bars and ends with two, unlike the zero-separated list in
  // OPENFILENAME. The description is passed by address, so its variable must outlive the call.
  ShowDescriptionFileDialogEx(out, 1520, start, nullptr, "Disc projects (*.dip)|*.dip||", FALSE, 0, &description,
                              nullptr);
  JxUseFileDialogWindows(false);
  JxUseManualClock(false);
}

void GrabFolderChooser(ShotRun& run) {
  const fs::path folder = jxtest::ScratchDir("shot-folders");
  const ShowFolderAs shown(folder, "/home/user/Videos");
  // The information lines show what a person's disc has free, not the test
  // machine's.
  const FixedFreeSpace disc(folder, 47'356ll << 20);
  for (const char* name : {"Camcorder 2026", "Holiday 2026", "Birthday", "Exports"})
    fs::create_directories(folder / name);
  // Set on every call for the callback, which finds the chooser as the active window once DoModal
  // is running.
  static ShotRun* s_run;
  s_run = &run;
  JxUseManualClock(true);
  SetTimer(nullptr, 92, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    HWND shown = GetActiveWindow();
    s_run->Grab(shown);
    PostMessage(shown, WM_COMMAND, IDCANCEL, 0);
  });
  JxAdvanceClock(10);
  JxUseFileDialogWindows(true);
  CDirDialog dialog(folder.string().c_str(), nullptr,
                    DIRDLG_FOLDER_EDIT | DIRDLG_EXTRA_ROW | DIRDLG_INFO_LINE2 | DIRDLG_FREE_MB, nullptr);
  // The texts are members of the dialog, so they have to be in place before DoModal, which does
  // not return until the chooser has closed.
  dialog.m_strTitle = "Choose the recording folder";
  dialog.m_strExtraLabel = "Name:";
  dialog.m_strExtraText = "Recording";
  // The fixed free space is 47356 shifted left by 20, that is 47356 units of 1048576 bytes.
  // Counted in such megabytes, this line reads 47356.
  dialog.m_strInfo1 = "Free space on this drive: %d MB";
  dialog.m_strInfo2 = "Space for recordings: %d MB";
  dialog.DoModal();
  JxUseFileDialogWindows(false);
  JxUseManualClock(false);
}

// The save dialog's question when the typed name is a file that exists: the
// platform's own message box over the dialog. The question is answered No
// and the dialog cancelled.
void GrabReplaceQuestion(ShotRun& run, const char* name) {
  // Two modal windows are nested here, so one callback serves both and tells them apart by
  // s_dialog. The first run types the name and presses Save; later runs wait until another window
  // is active, then grab it.
  const fs::path folder = jxtest::ScratchDir("shot-replace");
  const ShowFolderAs shown(folder, "/home/user/Videos");
  jxtest::WriteFileText(folder / name, std::string(2000, 'x'));
  static ShotRun* s_run;
  static HWND s_dialog;
  static std::string s_name;
  s_run = &run;
  s_name = name;
  // Statics survive between calls and this function serves two shots. Without the reset, the
  // second would take its new save dialog for the question.
  s_dialog = nullptr;
  JxUseManualClock(true);
  // Makes the message box a real window that can become active and be grabbed, as the next switch
  // but for the question instead of the file dialog.
  JxUseMessageBoxWindows(true);
  // A static function pointer, so the callback can arm the next timer by calling it again. Each
  // call also advances the clock by 10, which makes the new timer due at once.
  static void (*s_ask)() = [] {
    SetTimer(nullptr, 95, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
      KillTimer(nullptr, id);
      HWND shown = GetActiveWindow();
      if (!s_dialog) {
        // The save dialog: the name of a file that is there, then Save.
        s_dialog = shown;
        SetDlgItemText(s_dialog, kFileDlgName, s_name.c_str());
        // Posted, because handling Save opens the question and would block this callback. The
        // timer armed next is then handled in the question's loop.
        PostMessage(s_dialog, WM_COMMAND, IDOK, 0);
        s_ask();
      } else if (shown == s_dialog) {
        s_ask();  // the question is not up yet
      } else {
        s_run->Grab(shown);
        // The order matters: No ends the question first, then Cancel reaches the save dialog
        // beneath it. The other way round, the dialog would be cancelled with its question still
        // open.
        PostMessage(shown, WM_COMMAND, IDNO, 0);
        PostMessage(s_dialog, WM_COMMAND, IDCANCEL, 0);
      }
    });
    JxAdvanceClock(10);
  };
  s_ask();
  char file[260] = {};
  const std::string start = folder.string();
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.lpstrFilter = "Movies (*.mov)\0*.mov\0\0";
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrInitialDir = start.c_str();
  ofn.lpstrTitle = "Save movie as...";
  // This flag makes the dialog ask before accepting the name of an existing file; the file written
  // above supplies that case.
  ofn.Flags = OFN_OVERWRITEPROMPT;
  JxUseFileDialogWindows(true);
  GetSaveFileName(&ofn);
  JxUseFileDialogWindows(false);
  JxUseMessageBoxWindows(false);
  JxUseManualClock(false);
}

// The open shot passes a null name, which leaves the name field untouched. Both question shots
// share one function and differ in the file name alone.
std::vector<Shot> FileDialogShotTable() {
  return {
      {"filedialog-open", "Open dialog: the folders, then the files of the chosen type",
       [](ShotFixture&, ShotRun& run) { GrabFileDialog(run, false, nullptr); }},
      {"filedialog-save", "Save dialog with a typed name",
       [](ShotFixture&, ShotRun& run) { GrabFileDialog(run, true, "Summer holiday"); }},
      {"filedialog-description", "Save dialog with the description row under the file type",
       [](ShotFixture&, ShotRun& run) { GrabDescriptionDialog(run); }},
      {"filedialog-replace-question",
       "Save dialog's question when the typed name is a file that is there: the platform's message box",
       [](ShotFixture&, ShotRun& run) { GrabReplaceQuestion(run, "Summer holiday.mov"); }},
      {"filedialog-replace-question-long-name",
       "The same question for a long name without spaces: the name breaks inside the box's width",
       [](ShotFixture&, ShotRun& run) {
         GrabReplaceQuestion(run, "Summer_holiday_by_the_sea_with_grandmother_and_the_children_August_2026_first_part.mov");
       }},
      {"folder-chooser", "Folder chooser with the folder edit, an extra field and two information lines",
       [](ShotFixture&, ShotRun& run) { GrabFolderChooser(run); }},
  };
}

const ShotGroup kFileDialogShots("14-file-dialogs", FileDialogShotTable);

}  // namespace
}  // namespace shots
