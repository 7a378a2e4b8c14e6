// The easy effects editor that a double click on a grid cell opens. It
// belongs to the effect editors, which lie above the arranger; they lend it
// through the service set here.
#pragma once

#include "core/system/ServiceSlot.h"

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
