/*
 * Holds the single slot, created on first use and shared program-wide.
 */
#include "arranger/storyboard/CellActions.h"

ServiceSlot<StoryboardServices>& StoryboardServiceSlot() {
  static ServiceSlot<StoryboardServices> slot;
  return slot;
}
