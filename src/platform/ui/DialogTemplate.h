// Dialog templates: the in-memory record a dialog is built from, and the text
// files in the program folder's "dialogs" folder ("<id>.dlg", one template a
// file) that the loader reads into it. Positions and sizes are dialog units.
#pragma once

#include "platform/win/WinTypes.h"

#include <string>
#include <vector>

// One item (child window) of a dialog.
struct DLGITEMTEMPLATE {
  DWORD style = 0;        // WS_CHILD is always added
  DWORD dwExtendedStyle = 0;
  short x = 0;
  short y = 0;
  short cx = 0;
  short cy = 0;
  int id = 0;
  std::string className;  // any registered window class
  std::string text;
};

// An item of a template made in code (the standard dialogs build theirs so).
namespace jxdlg {
inline DLGITEMTEMPLATE Item(const char* cls, int id, short x, short y, short cx, short cy, DWORD style,
                            const char* text = "") {
  DLGITEMTEMPLATE t;
  t.className = cls;
  t.id = id;
  t.x = x;
  t.y = y;
  t.cx = cx;
  t.cy = cy;
  t.style = style;
  t.text = text;
  return t;
}
}  // namespace jxdlg

// The dialog itself. Empty className means the dialog class.
struct DLGTEMPLATE {
  DWORD style = 0;
  DWORD dwExtendedStyle = 0;
  short x = 0;
  short y = 0;
  short cx = 0;
  short cy = 0;
  std::string caption;
  std::string className;
  std::string fontName;    // with DS_SETFONT: the font the items get
  WORD pointSize = 0;
  std::vector<DLGITEMTEMPLATE> items;
};
typedef const DLGTEMPLATE* LPCDLGTEMPLATE;
typedef const DLGITEMTEMPLATE* LPCDLGITEMTEMPLATE;

// Parses the text form of a template. On failure returns false and says why
// (with the line number) in *error.
bool JxParseDialogTemplate(const std::string& text, DLGTEMPLATE* out, std::string* error);
// Loads "<folder>/<id>.dlg"; the folder defaults to the program folder's
// "dialogs". Failures (missing file, bad line) return false and say why in
// *error, naming the file and line.
bool JxLoadDialogTemplate(UINT id, DLGTEMPLATE* out, std::string* error, const std::string& folder = {});
// Where templates are looked up by id (the program folder's "dialogs" when empty).
void JxSetDialogTemplateFolder(const std::string& folder);
