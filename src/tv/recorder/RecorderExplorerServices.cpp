#include "tv/recorder/RecorderExplorerServices.h"

ServiceSlot<RecorderExplorerServices>& RecorderExplorerServiceSlot() {
  static ServiceSlot<RecorderExplorerServices> slot;
  return slot;
}
