// The open and save file dialogs' call shape. The dialog window itself comes
// with the dialog manager; until then only scripted answers (tests) reach
// callers, and with no script the dialog counts as cancelled.
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/User.h"

typedef UINT_PTR (*LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAME {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCTSTR lpstrFilter;
  LPTSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;
  LPTSTR lpstrFile;
  DWORD nMaxFile;
  LPTSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCTSTR lpstrInitialDir;
  LPCTSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCTSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCTSTR lpTemplateName;
  void* pvReserved;
  DWORD dwReserved;
  DWORD FlagsEx;
};
typedef OPENFILENAME* LPOPENFILENAME;
// The record's documented sizes: the older layout without the last three fields, and the full one.
constexpr DWORD OPENFILENAME_SIZE_VERSION_400 = offsetof(OPENFILENAME, pvReserved);
constexpr DWORD OPENFILENAME_SIZE = sizeof(OPENFILENAME);

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_SHOWHELP = 0x00000010;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040;
constexpr DWORD OFN_NOVALIDATE = 0x00000100;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_EXTENSIONDIFFERENT = 0x00000400;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_NODEREFERENCELINKS = 0x00100000;
constexpr DWORD OFN_LONGNAMES = 0x00200000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;

constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

// With OFN_ENABLEHOOK the hook procedure hears the dialog window itself: first
// WM_INITDIALOG (lParam the record), then the notifications below as WM_NOTIFY
// with an OFNOTIFY; a non-zero DWLP_MSGRESULT answer to CDN_FILEOK keeps the
// dialog open. The dialog answers the CDM_ messages; the commands of controls
// it does not know (those the hook added) and WM_DESTROY go to the hook too.
constexpr UINT CDN_FIRST = 0U - 601U;
constexpr UINT CDN_INITDONE = CDN_FIRST - 0x0000;
constexpr UINT CDN_SELCHANGE = CDN_FIRST - 0x0001;
constexpr UINT CDN_FOLDERCHANGE = CDN_FIRST - 0x0002;
constexpr UINT CDN_FILEOK = CDN_FIRST - 0x0005;
constexpr UINT CDN_TYPECHANGE = CDN_FIRST - 0x0006;
struct OFNOTIFY {
  NMHDR hdr;
  LPOPENFILENAME lpOFN;
  LPTSTR pszFile;
};
constexpr UINT CDM_FIRST = WM_USER + 100;
constexpr UINT CDM_GETSPEC = CDM_FIRST + 0x0000;        // the name field: wParam size, lParam buffer
constexpr UINT CDM_GETFILEPATH = CDM_FIRST + 0x0001;    // the folder joined with the name field
constexpr UINT CDM_GETFOLDERPATH = CDM_FIRST + 0x0002;  // the shown folder
constexpr UINT CDM_SETCONTROLTEXT = CDM_FIRST + 0x0004; // wParam the control id, lParam the text
constexpr UINT CDM_HIDECONTROL = CDM_FIRST + 0x0005;    // wParam the control id

BOOL GetOpenFileName(LPOPENFILENAME ofn);
BOOL GetSaveFileName(LPOPENFILENAME ofn);
DWORD CommDlgExtendedError();
