/*
 * Keeps the program's single service slot, made on the first call, and turns an area number into
 * its display name.
 */
#include "app/document/commands/FeatureForwards.h"

ServiceSlot<FeatureCommandServices>& FeatureCommandServiceSlot() {
  static ServiceSlot<FeatureCommandServices> slot;
  return slot;
}

const char* FeatureAreaName(FeatureArea area) {
  // The order must follow FeatureArea, since the area's number is the index.
  static const char* const kNames[kFeatureAreaCount] = {
      "video effects", "titles", "audio effects", "audio tools", "export", "disc", "capture", "recorder",
      "explorer",      "online", "wizards",       "settings",    "monitor", "arranger", "help", "layout", "mixer"};
  int32_t index = static_cast<int32_t>(area);
  return index >= 0 && index < kFeatureAreaCount ? kNames[index] : "unknown";
}
