// What the storyboard's windows ask of higher subsystems: the easy effects
// editor that a double click on a grid cell opens (the effect editors lend
// it) and the main frame's work screen that a double click on a movie's card
// switches to (the shell lends it).
#pragma once

#include "core/system/ServiceSlot.h"

struct PlayListEntry;

struct StoryboardServices {
  // Opens the easy effects editor for the object (null: the active movie's
  // current object) at the effect index (-1: none chosen); false when there
  // is no editor to open.
  bool (*openEasyFxDialog)(PlayListEntry* object, int index) = nullptr;
  // Switches the main frame to a work screen (0 record, 1 edit, 2 burn).
  void (*switchWorkScreen)(int screen) = nullptr;
};

ServiceSlot<StoryboardServices>& StoryboardServiceSlot();

// The easy effects editor; false ("no editor") while no editor lends itself.
inline bool OpenEasyFxDialog(PlayListEntry* object, int index) {
  auto* call = StoryboardServiceSlot().Get().openEasyFxDialog;
  return call ? call(object, index) : false;
}

// Nothing happens without the shell.
inline void SwitchWorkScreen(int screen) {
  if (auto* call = StoryboardServiceSlot().Get().switchWorkScreen) call(screen);
}
