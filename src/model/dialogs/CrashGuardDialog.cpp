/*
 * Lets the user save open movies after a crash and then choose between going on and leaving the
 * program. The dialog procedure fills a list with the movies open in a view, each item holding its
 * project pointer, and the save buttons read the selected pointers back. Walking the movies and
 * saving each one run under RunCrashGuarded, since the data may be damaged; a fault ends only that
 * action and the dialog stays usable. The list is built anew after each save, so the selection is
 * gathered before the first one.
 */
#include "model/dialogs/CrashGuardDialog.h"

#include "records/Ranges.h"
#include "core/files/CopyNames.h"
#include "core/files/Paths.h"
#include "core/log/CrashGuard.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/system/Requesters.h"
#include "model/media/MediaProjekts.h"
#include "model/media/MovieBackup.h"
#include "model/records/Lookups.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "model/records/ProjektFunctions.h"
#include "records/Sample.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/CommDlg.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "model/records/ProjectStoreServices.h"

#include <cstdio>
#include <cstring>
#include <optional>

namespace crash_dialog_detail {

// True also when there was nothing to save. If TrySaveProjekt gives no value, the result is true
// as well but the modified flag stays set; only a reported failure gives false.
bool SaveIfModified(ProjektInfo* projekt) {
  if (!(projekt->pi_StateFlags & PS_MODIFIED)) return true;
  const std::optional<int32_t> saved = projectfiles::TrySaveProjekt(projekt);
  if (!saved) return true;
  if (!*saved) return false;
  SetProjektChangeCount(projekt, 0);
  projekt->pi_StateFlags &= ~PS_MODIFIED;
  return true;
}

// Asks where to save the movie; its folder (with the separator) and name.
bool AskSaveTarget(HWND owner, ProjektInfo* movie, std::string* folder, std::string* name) {
  char file[MAX_PATH] = {};
  // A movie that has a folder starts with its full path, so the dialog opens there; otherwise the
  // name alone is offered.
  if (movie->pi_DirName[0])
    BuildPath(file, movie->pi_DirName, movie->pi_FileName);
  else
    std::snprintf(file, sizeof file, "%s", movie->pi_FileName);
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrTitle = "Save selected Project as...";
  ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
  if (!GetSaveFileName(&ofn)) return false;
  std::string path(file);
  size_t slash = path.find_last_of("/\\");
  // Refuses a path without a separator, or one that ends with it and so has no file name.
  if (slash == std::string::npos || slash + 1 >= path.size()) return false;
  *folder = path.substr(0, slash + 1);
  *name = path.substr(slash + 1);
  // Names that would not fit the movie's fields with their terminator are refused, not shortened,
  // so the copies in SaveMovieAs cannot be cut. The folder keeps its separator: "D:\a\b.x" splits
  // into "D:\a\" and "b.x".
  return folder->size() < sizeof movie->pi_DirName && name->size() < sizeof movie->pi_FileName;
}

// The movie under a name the user chooses, after the modified media projects
// it uses.
void SaveMovieAs(HWND owner, ProjektInfo* movie) {
  if (SampleBase) {
    // Only media projects that this movie uses are saved. This comes before the question for a
    // name, so they stay saved even if the user then cancels.
    for (ProjektInfo* media : ProjektsIn(&SampleBase->sb_ProjektList)) {
      if ((media->pi_StateFlags & PS_MODIFIED) && IsMediaProjektUsedInProjekt(movie, media)) SaveIfModified(media);
    }
  }
  std::string folder, name;
  if (!AskSaveTarget(owner, movie, &folder, &name)) return;
  // Folder and name are changed before the save, which is given only the movie and no path.
  std::snprintf(movie->pi_DirName, sizeof movie->pi_DirName, "%s", folder.c_str());
  SetProjektFileName(movie, name.c_str());
  if (projectfiles::SaveProjekt(movie)) SetProjektChangeCount(movie, 0);
}

void SaveOneCrashProject(HWND owner, ProjektInfo* projekt, bool complete) {
  // In the complete mode a project that is no longer loaded, or whose type does not fit, is passed
  // over without a message.
  if (complete) {
    if (IsLoadedProjekt(projekt) && projekt->pi_Type == PROJEKT_MOVIE)
      BackupMovieInteractive(projekt);
    else if (IsMediaOrSubProjekt(projekt) && projekt->pi_Type == PROJEKT_MEDIA)
      SaveIfModified(projekt);
    return;
  }
  if (projekt->pi_Type == PROJEKT_MOVIE)
    SaveMovieAs(owner, projekt);
  else
    SaveIfModified(projekt);
}

void EnableCrashSaving(HWND dialog, bool on) {
  for (int id : {kCrashProjectListId, kCrashSaveAsId, kCrashSaveCompleteId}) {
    HWND item = GetDlgItem(dialog, id);
    if (item) EnableWindow(item, on ? TRUE : FALSE);
  }
}

}  // namespace crash_dialog_detail

std::vector<CrashProjectItem> CollectCrashProjects() {
  // Two lists keep the movies' order within each group while putting those with changes, marked "
  // *", ahead of the others.
  std::vector<CrashProjectItem> unsaved, saved;
  if (!SampleBase) return unsaved;
  for (ProjektInfo* movie : ProjektsIn(&SampleBase->sb_PLProjektList)) {
    if (!IsProjektOpenInView(movie)) continue;
    // A movie never saved has no folder yet: its name alone, with no separator before it.
    char path[MAX_PATH * 2] = {};
    if (movie->pi_DirName[0])
      BuildPath(path, movie->pi_DirName, movie->pi_FileName);
    else
      std::snprintf(path, sizeof path, "%s", movie->pi_FileName);
    bool changed = GetProjektChangeCount(movie) != 0;
    CrashProjectItem item;
    item.text = std::string("   ") + path + (changed ? " *" : "");
    item.projekt = movie;
    (changed ? unsaved : saved).push_back(std::move(item));
  }
  unsaved.insert(unsaved.end(), saved.begin(), saved.end());
  return unsaved;
}

void FillCrashProjectList(HWND dialog) {
  using namespace crash_dialog_detail;
  // Emptied before the movies are walked, so no old pointers are left in the list if that faults.
  SendDlgItemMessage(dialog, kCrashProjectListId, LB_RESETCONTENT, 0, 0);
  std::vector<CrashProjectItem> items;
  // The movies may be what broke: a fault while walking them leaves the list
  // empty and the saving off.
  if (!RunCrashGuarded([&] { items = CollectCrashProjects(); })) {
    SendDlgItemMessage(dialog, kCrashProjectListId, LB_RESETCONTENT, 0, 0);
    EnableCrashSaving(dialog, false);
    return;
  }
  for (const CrashProjectItem& item : items) {
    LRESULT index =
        SendDlgItemMessage(dialog, kCrashProjectListId, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.text.c_str()));
    // A negative index means the text was not added, so there is no item to attach the pointer to.
    if (index >= 0)
      SendDlgItemMessage(dialog, kCrashProjectListId, LB_SETITEMDATA, static_cast<WPARAM>(index),
                         reinterpret_cast<LPARAM>(item.projekt));
  }
}

void SaveCrashProjects(HWND dialog, bool complete) {
  using namespace crash_dialog_detail;
  // An error result is negative and is treated like an empty selection.
  LRESULT count = SendDlgItemMessage(dialog, kCrashProjectListId, LB_GETSELCOUNT, 0, 0);
  std::vector<ProjektInfo*> selected;
  if (count > 0) {
    std::vector<int> indexes(static_cast<size_t>(count));
    count = SendDlgItemMessage(dialog, kCrashProjectListId, LB_GETSELITEMS, static_cast<WPARAM>(count),
                               reinterpret_cast<LPARAM>(indexes.data()));
    for (LRESULT i = 0; i < count; ++i) {
      LRESULT data = SendDlgItemMessage(dialog, kCrashProjectListId, LB_GETITEMDATA,
                                        static_cast<WPARAM>(indexes[static_cast<size_t>(i)]), 0);
      // 0 is an item without a pointer and -1 is the list box's error value; neither may be used
      // as a project.
      if (data != 0 && data != -1) selected.push_back(reinterpret_cast<ProjektInfo*>(data));
    }
  }
  if (selected.empty()) {
    ShowMessage("No project selected !");
    return;
  }
  for (ProjektInfo* projekt : selected) {
    // The name it was listed under: a save that faults may have renamed it.
    char name[sizeof projekt->pi_FileName] = {};
    // Reading the name is guarded too, because the project itself may be damaged; the name then
    // stays empty and the save is still tried.
    RunCrashGuarded([&] { std::snprintf(name, sizeof name, "%s", projekt->pi_FileName); });
    // The fault is caught for each project, so one damaged movie does not keep the remaining
    // selected ones from being saved.
    if (!RunCrashGuarded([&] { SaveOneCrashProject(dialog, projekt, complete); })) {
      char text[sizeof name + 64];
      std::snprintf(text, sizeof text, "The project '%s' is damaged and cannot be saved !", name);
      MessageBox(dialog, text, "Crash Guard", MB_OK);
    }
    // Refreshes names and change marks after each project, which also clears the selection on
    // screen.
    FillCrashProjectList(dialog);
  }
}

INT_PTR CrashGuardDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      // The summary pointer comes from RunCrashGuardDialog and is used only here, as the text is
      // handed to the control.
      const char* summary = reinterpret_cast<const char*>(lParam);
      SetDlgItemText(dialog, kCrashSummaryId, summary ? summary : "");
      FillCrashProjectList(dialog);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kCrashSaveAsId:
          SaveCrashProjects(dialog, false);
          return TRUE;
        case kCrashSaveCompleteId:
          SaveCrashProjects(dialog, true);
          return TRUE;
        case kCrashContinueId:
          // The message is shown before EndDialog, while the dialog is still open.
          ShowMessageById(1047, RequesterBox::kOk);
          EndDialog(dialog, kCrashGuardContinueProgram);
          return TRUE;
        case kCrashExitId:
          EndDialog(dialog, kCrashGuardExitProgram);
          return TRUE;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

int RunCrashGuardDialog(const char* summary) {
  // Without a main window, for example when the crash comes early, the dialog is shown with no
  // owner.
  CWnd* main = AfxGetMainWnd();
  HWND owner = main ? main->m_hWnd : nullptr;
  INT_PTR answer = DialogBoxParam(nullptr, MAKEINTRESOURCE(kCrashGuardDialogId), owner, CrashGuardDialogProc,
                                  reinterpret_cast<LPARAM>(summary));
  // A dialog that cannot be shown leaves the program going, as without one.
  return answer == kCrashGuardExitProgram ? kCrashGuardExitProgram : kCrashGuardContinueProgram;
}
