// What the model asks of disc authoring: the chapter data of chapter
// markers and the disc project's changed state. Without it a chapter marker
// has no chapter data to release, its copy has none, and nothing is marked.
#pragma once

#include <cstdint>

#include "core/system/ServiceSlot.h"

struct MarkerListEntry;

struct DiscServices {
  void (*releaseMarkerChapterData)(MarkerListEntry* marker) = nullptr;
  uint32_t (*copyMarkerChapterData)(uint32_t data) = nullptr;
  void (*setDiscProjektChanged)() = nullptr;
};

// The installed set; installers change it through Update or Exchange.
ServiceSlot<DiscServices>& DiscServiceSlot();

namespace disc {

inline void ReleaseMarkerChapterData(MarkerListEntry* marker) {
  if (auto* call = DiscServiceSlot().Get().releaseMarkerChapterData) call(marker);
}

inline uint32_t CopyMarkerChapterData(uint32_t data) {
  auto* call = DiscServiceSlot().Get().copyMarkerChapterData;
  return call ? call(data) : 0;
}

inline void SetDiscProjektChanged() {
  if (auto* call = DiscServiceSlot().Get().setDiscProjektChanged) call();
}

}  // namespace disc
