// The program folder's menus and accelerator table load, and every command
// of the main accelerator table is named by one of the main screen's menus,
// the movie window's cut and object menus or the explorer's options menu.
#include "app/menus/KeyboardShortcuts.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramMenus, EveryMenuOfTheMainScreenLoadsAndTheTableFitsThem) {
  for (UINT id : {979u, 980u, 1118u, 1122u, 2474u, 3857u, 982u, 1011u, 1013u, 5218u}) {
    HMENU m = LoadMenu(nullptr, MAKEINTRESOURCE(id));
    ASSERT_NE(m, nullptr) << id;
    EXPECT_GT(GetMenuItemCount(GetSubMenu(m, 0)), 0) << id;
    DestroyMenu(m);
  }
  HMENU smpte = LoadMenu(nullptr, "POPUP_SMPTEEDIT");
  ASSERT_NE(smpte, nullptr);
  EXPECT_EQ(GetMenuItemID(GetSubMenu(smpte, 0), 0), 33392u);
  DestroyMenu(smpte);
  HACCEL main = LoadAccelerators(nullptr, MAKEINTRESOURCE(101));
  ASSERT_NE(main, nullptr);
  // The explorer's options menu names the keys of its list; the section
  // presets (Ctrl+Alt+1 to 5) are in the object menu's Section popup.
  const UINT menus[] = {979, 980, 1118, 1122, 982, 1011, 5218, 882, 0xFFFFFFFFu};
  HACCEL fitted = BuildMenuAcceleratorTable(main, 0, menus);
  EXPECT_EQ(CopyAcceleratorTable(fitted, nullptr, 0), CopyAcceleratorTable(main, nullptr, 0));
  DestroyAcceleratorTable(fitted);
  DestroyAcceleratorTable(main);
}

}  // namespace
