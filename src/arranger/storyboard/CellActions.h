// What a click on a grid cell opens beyond the grid: the object menus and
// the easy effects editor. The editor belongs to the effect editors, which
// lie above the arranger; they lend it through the service set here.
#pragma once

#include "core/system/ServiceSlot.h"
#include "platform/ui/User.h"

struct PlayListEntry;

struct StoryboardEditorServices {
  // Opens the easy effects editor for the object (null: the active movie's
  // current object) at the effect index (-1: none chosen); false when there
  // is no editor to open.
  bool (*openEasyFxDialog)(PlayListEntry* object, int index) = nullptr;
};

ServiceSlot<StoryboardEditorServices>& StoryboardEditorServiceSlot();

// The easy effects editor; false ("no editor") while no editor lends itself.
inline bool OpenEasyFxDialog(PlayListEntry* object, int index) {
  auto* call = StoryboardEditorServiceSlot().Get().openEasyFxDialog;
  return call ? call(object, index) : false;
}

// Opens the object menu (a menu resource of the program folder) at a point
// of the main frame's client area, 10 pixels right of and below it, owned
// by the main frame, which receives the chosen command. False when there is
// no main frame or no such menu.
bool TrackCellMenu(UINT menuId, POINT frameClient);
// Opens a menu resource at a screen point, owned by the main frame.
bool TrackMenuAt(UINT menuId, POINT screen);
