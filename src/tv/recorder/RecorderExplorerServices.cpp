#include "tv/recorder/RecorderExplorerServices.h"
#include "tv/recorder/RecorderUsageServices.h"

ServiceSlot<RecorderExplorerServices>& RecorderExplorerServiceSlot() {
  static ServiceSlot<RecorderExplorerServices> slot;
  return slot;
}

ServiceSlot<RecorderUsageServices>& RecorderUsageServiceSlot() {
  static ServiceSlot<RecorderUsageServices> slot;
  return slot;
}
