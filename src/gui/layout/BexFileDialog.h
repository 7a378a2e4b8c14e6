// The program's file dialogs: every file the user picks for opening or saving
// goes through these. Titles and filters are string-table entries; the title
// decides whether the dialog opens or saves; the dialog starts in the folder
// the caller keeps for that kind of file and hands the chosen folder and name
// back into the caller's buffers (so the next dialog of the kind starts
// there); the chosen file type is remembered for the whole run. All buffers
// hold at least MAX_PATH characters.
#pragma once

#include <string>

#include "core/system/ServiceSlot.h"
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

// The dialog's flag (not one of the common dialog's) that gives a save dialog
// the description field; open dialogs always have it.
constexpr DWORD kFileDialogDescription = 0x1000000;
constexpr int kFileDlgDescriptionLabel = 1281;
constexpr int kFileDlgDescription = 1282;

// The file dialog with a description row under the file type: an open dialog
// shows the description stored in the file the name points at, a save dialog
// takes the one the caller stores with the file.
class CBexFileDialogEx : public CBexFileDialog {
  DECLARE_DYNAMIC(CBexFileDialogEx)
 public:
  using CBexFileDialog::CBexFileDialog;

  // The description when the dialog closed, trailing blanks removed.
  CString GetItemText() const { return m_strDescription; }

  CString m_strDescription;  // in: a save dialog's start text
  CString m_strShownDescription;
  CString m_strLabel;

  virtual void OnParentDestroy();
  virtual void OnParentSize(UINT type, int cx, int cy);
  virtual void OnFileNameEditChange();
  // "." and the selected type's first pattern extension ("*.*" gives the
  // default extension); `out` stays when the pattern has none.
  virtual void GetFilterExtension(CString& out);

 protected:
  BOOL OnInitDialog() override;
  BOOL OnFileNameOK() override;
  BOOL OnDialogMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool IsFieldActive() const;
  HWND m_hLabel = nullptr;
  HWND m_hEdit = nullptr;
};

// What the dialogs read from the files they show: the description a file
// keeps ("" without one). Filled by the project files.
struct FileDialogServices {
  std::string (*readFileDescription)(const char* path) = nullptr;
};
ServiceSlot<FileDialogServices>& FileDialogServiceSlot();
FileDialogServices SetFileDialogServices(const FileDialogServices& services);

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
// The same with the title as text (callers that name their dialogs themselves).
int ShowTitledFileDialog(char* outPath, const char* titleText, char* folder, char* fileName, const char* filterText,
                         BOOL open, DWORD flags);
// The dialog with the description field (an open dialog always, a save
// dialog when a description is given): on OK the description (when given)
// receives the field's text. The owner is `parent`, else the main window.
int ShowDescriptionFileDialog(char* outPath, int titleId, char* folder, char* fileName, int filterId, DWORD flags,
                              CString* description, CWnd* parent);
int ShowDescriptionFileDialogEx(char* outPath, int titleId, char* folder, char* fileName, const char* filterText,
                                BOOL open, DWORD flags, CString* description, CWnd* parent);
// Several files at once: each chosen path is appended to the array. 1 on OK.
int ShowMultiFileOpenDialog(CStringArray* files, const char* title, const char* folder, const char* fileName,
                            const char* filterText, DWORD flags);
