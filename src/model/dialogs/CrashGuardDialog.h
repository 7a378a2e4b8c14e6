// The "Crash Guard" dialog (template 506): the crash summary, the open movies
// to save, and the choice between going on and ending the program.
#pragma once

#include "platform/ui/User.h"

#include <string>
#include <vector>

struct ProjektInfo;

constexpr int kCrashGuardDialogId = 506;
constexpr int kCrashSummaryId = 371;
constexpr int kCrashProjectListId = 341;
constexpr int kCrashSaveAsId = 664;
constexpr int kCrashSaveCompleteId = 198;
constexpr int kCrashContinueId = 167;
constexpr int kCrashExitId = 1;

// One line of the project list and the movie it stands for.
struct CrashProjectItem {
  std::string text;  // "   <full path>", with " *" for unsaved changes
  ProjektInfo* projekt = nullptr;
};

// The open movies shown in a view of their own: those with unsaved changes
// first, each group in the order of the list of open movies.
std::vector<CrashProjectItem> CollectCrashProjects();

// Fills list 341 of the dialog. When the walk faults, the list is left empty
// and disabled with both save buttons.
void FillCrashProjectList(HWND dialog);
// Saves the movies selected in the list: under a chosen name, or complete
// into a chosen folder; a fault while saving one is reported and the next
// one is tried.
void SaveCrashProjects(HWND dialog, bool complete);

// The dialog's procedure; WM_INITDIALOG's parameter is the summary text.
INT_PTR CrashGuardDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// Shows the dialog modally, owned by the main window when there is one;
// kCrashGuardExitProgram or kCrashGuardContinueProgram. The application
// registers it as the crash guard's runDialog.
int RunCrashGuardDialog(const char* summary);
