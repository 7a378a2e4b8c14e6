// The dialog designer's records: the name table entries that a dialog
// registers for its controls, one record per control section of a dialog
// skin file, and the dialog-level settings handed to the designer mode.
#pragma once

#include <string>

#include "platform/win/WinTypes.h"

class CWnd;

// One name of the dialog's name table: symbolic control name (exact case),
// control id, the dialog's control object (not owned) and the window that is
// to be the control's parent (null: the dialog).
struct DesignerControlEntry {
  std::string name;
  int id = -1;
  CWnd* control = nullptr;
  CWnd* parent = nullptr;
};

// One control section of a dialog skin file.
struct DesignerControlInfo {
  CWnd* control = nullptr;      // the control object; owned when `owned`
  std::string type = "unknown";  // class name from "type"
  std::string name;             // section name = symbolic control name
  std::string templateName;     // "template"
  RECT rect = {0, 0, 0, 0};     // in client coordinates of the parent
  bool create = false;          // "create" (true) or "subclass" (false)
  bool valid = true;            // false when a required key is missing
  DWORD style = 0;
  DWORD styleEx = 0;
  std::string text;
  bool owned = false;    // the designer allocated `control` and deletes it
  bool general = false;  // read from the general controls file
  HWND window = nullptr;
  DWORD editFlags = 0;  // used by the run-time designer mode only
};

// The dialog-level settings of a loaded skin.
struct DesignerDialogInfo {
  std::string name;
  std::string text;
  std::string templateName;
  RECT position = {0, 0, 0, 0};
  RECT client = {0, 0, 0, 0};
  std::string controlTemplateFile;
  std::string dialogControlTemplateFile;
  std::string generalControlsFile;
  std::string dialogIniFlags;
  std::string folder;
  std::string fileName;
  DWORD editFlags = 0;
};

// Value of "dialogIniFlags": every control window goes to the bottom of the
// z-order as soon as it exists, so that the order follows the file.
constexpr DWORD JXBDD_FLAG_NONE = 0;
constexpr DWORD JXBDD_FLAG_USE_INI_Z_ORDER = 1;
