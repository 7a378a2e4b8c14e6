// The shortcut texts the program's menus show, for the menu shots: the index
// of the main frame's accelerator table, which the program builds at the end
// of its start, and the menus' service that writes them beside the commands.
#pragma once

#include "app/menus/KeyboardShortcuts.h"
#include "gui/legacy/menu/LegacyMenuServices.h"
#include "platform/ui/Accelerators.h"

namespace shots {

class ProgramShortcuts {
 public:
  ProgramShortcuts() {
    before_ = LegacyMenuServiceSlot().Update([](LegacyMenuServices& menus) {
      menus.setMenuTextShortcuts = SetMenuTextShortcuts;
    });
    table_ = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(101));
    BuildShortcutIndex(table_);
  }
  ~ProgramShortcuts() {
    ClearShortcutIndex();
    if (table_) ::DestroyAcceleratorTable(table_);
    LegacyMenuServiceSlot().Exchange(before_);
  }
  ProgramShortcuts(const ProgramShortcuts&) = delete;
  ProgramShortcuts& operator=(const ProgramShortcuts&) = delete;

 private:
  LegacyMenuServices before_;
  HACCEL table_ = nullptr;
};

}  // namespace shots
