// The designer makes the controls a dialog skin names through the control
// factory's table of classes.
#pragma once

#include "gui/controls/factory/CJX_ControlFactory.h"

using DesignerCreationRecord = JXCreationRecord;
using DesignerControlClass = JXControlClass;

inline const DesignerControlClass* FindDesignerControlClass(const char* type, bool ignoreCase) {
  return FindControlClass(type, ignoreCase);
}
