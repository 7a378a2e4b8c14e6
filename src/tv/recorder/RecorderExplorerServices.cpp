/*
 * Provides the recorder's three service slots, each a function-local static built at its
 * accessor's first call, so code that registers services during start-up finds its slot
 * constructed.
 */
#include "tv/recorder/RecorderExplorerServices.h"
#include "tv/recorder/RecorderSettingsServices.h"
#include "tv/recorder/RecorderUsageServices.h"

ServiceSlot<RecorderExplorerServices>& RecorderExplorerServiceSlot() {
  static ServiceSlot<RecorderExplorerServices> slot;
  return slot;
}

ServiceSlot<RecorderUsageServices>& RecorderUsageServiceSlot() {
  static ServiceSlot<RecorderUsageServices> slot;
  return slot;
}

ServiceSlot<RecorderSettingsServices>& RecorderSettingsServiceSlot() {
  static ServiceSlot<RecorderSettingsServices> slot;
  return slot;
}
