// What the TV & Media Center asks of the settings above it: whether a
// folder may take the recordings. Without the settings every folder does.
#pragma once

#include "core/system/ServiceSlot.h"

struct RecorderSettingsServices {
  // True for a folder that files may be saved to; otherwise the user has
  // been told why not.
  bool (*isFolderValidForSaving)(const char* path) = nullptr;
};
ServiceSlot<RecorderSettingsServices>& RecorderSettingsServiceSlot();

inline bool IsFolderValidForSaving(const char* path) {
  auto* call = RecorderSettingsServiceSlot().Get().isFolderValidForSaving;
  return call ? call(path) : true;
}
