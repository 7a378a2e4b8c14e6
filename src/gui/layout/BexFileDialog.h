// The program's file dialogs: every file the user picks for opening or saving
// goes through these. Titles and filters are string-table entries; the title
// decides whether the dialog opens or saves; the dialog starts in the folder
// the caller keeps for that kind of file and hands the chosen folder and name
// back into the caller's buffers (so the next dialog of the kind starts
// there); the chosen file type is remembered for the whole run. All buffers
// hold at least MAX_PATH characters.
#pragma once

#include "platform/mfc/Array.h"
#include "platform/mfc/FileDialog.h"

// The file dialog whose OK button reads "OK", whether it opens or saves.
class CBexFileDialog : public CFileDialog {
  DECLARE_DYNAMIC(CBexFileDialog)
 public:
  using CFileDialog::CFileDialog;

 protected:
  BOOL OnInitDialog() override;
};

// The file type chosen last in any of the dialogs below (0 at start).
extern int LastFileFilterIndex;

// Flag bits of ShowFileDialog that choose the kind whatever the title says
// (open wins when both are set); they are not passed on.
constexpr DWORD kFileDialogForceSave = 0x20000000;
constexpr DWORD kFileDialogForceOpen = 0x40000000;

// Whether a title id belongs to an open dialog.
bool IsOpenFileDialogTitle(int titleId);
// 1 when the user confirmed; outPath then holds the path, fileName (when given)
// its name and folder (when given) its folder with a trailing separator.
int ShowFileDialog(char* outPath, int titleId, char* folder, char* fileName, int filterId, DWORD flags);
int ShowFileDialogEx(char* outPath, int titleId, char* folder, char* fileName, const char* filterText, BOOL open,
                     DWORD flags);
// Several files at once: each chosen path is appended to the array. 1 on OK.
int ShowMultiFileOpenDialog(CStringArray* files, const char* title, const char* folder, const char* fileName,
                            const char* filterText, DWORD flags);
