// The control factory: every control class a dialog skin may name in "type",
// as one table. A row says how a control object of the class is made, which
// option bits of the class's creation record mean create, subclass and move,
// and how the class's window is made from a copy of its template record.
// Classes the program does not have yet are rows without operations: they get
// neither object nor window. A class gets its operations with one line in the
// table (CJX_ControlFactory.cpp).
#pragma once

#include <memory>

#include "platform/win/WinTypes.h"

class CWnd;
struct ControlTemplateEntry;

// A view onto one class's creation record (a copy of its template record).
struct JXCreationRecord {
  std::shared_ptr<void> record;
  DWORD* options = nullptr;
  DWORD* style = nullptr;
  RECT* rect = nullptr;
  char* text = nullptr;  // null for classes without a text field
  size_t textSize = 0;   // bytes of the text field, terminator included
};

// One row. The defaults are those of most classes: a window made with create
// bit 2, subclass bit 1 and move bit 4, no designer event, the skin's extended
// style applied, and no operations; a row names only what differs.
struct JXControlClass {
  const char* name = nullptr;
  // False for the classes that get an object but never a window (their
  // owner makes it).
  bool makesWindow = true;
  DWORD createOption = 2;
  DWORD subclassOption = 1;
  DWORD moveOption = 4;
  // The designer event fired before creation: 10 button, 11 static, 12 edit,
  // 13 fader, 0 none.
  int designerEvent = 0;
  // The skin's text becomes the window text (button, static, colour frame).
  bool setsWindowText = false;
  // The skin's extended style is applied to the window (all but list boxes).
  bool appliesStyleEx = true;

  // Operations; null where the class is not part of the program.
  CWnd* (*newObject)() = nullptr;
  bool (*isInstance)(CWnd* control) = nullptr;
  // A copy of the template record, ready to be filled.
  bool (*copyRecord)(const ControlTemplateEntry& entry, JXCreationRecord* out) = nullptr;
  // What is set beyond the common fields (fader: maximum and value).
  void (*applyClassSettings)(JXCreationRecord* record) = nullptr;
  // Creates, subclasses or moves the window and applies the record.
  bool (*create)(CWnd* control, CWnd* parent, int id, JXCreationRecord* record) = nullptr;
};

// The class of a type name, compared exactly or without letter case; null
// for a name that is not in the table.
const JXControlClass* FindControlClass(const char* type, bool ignoreCase);
// The whole table, in its order.
const JXControlClass* GetControlClasses(size_t* count);
