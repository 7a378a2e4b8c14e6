// What the model asks of disc authoring: the disc project's changed state.
// Without it nothing is marked. (The chapter data of chapter markers,
// `mle_ChapterData`, disc authoring frees and copies as an attachment of the
// markers: model/records/RecordAttachments.h; without it a marker's copy has
// none.)
#pragma once

#include <cstdint>

#include "core/system/ServiceSlot.h"

struct MarkerListEntry;

struct DiscServices {
  void (*setDiscProjektChanged)() = nullptr;
};

// The installed set; installers change it through Update or Exchange.
ServiceSlot<DiscServices>& DiscServiceSlot();

namespace disc {

inline void SetDiscProjektChanged() {
  if (auto* call = DiscServiceSlot().Get().setDiscProjektChanged) call();
}

}  // namespace disc
