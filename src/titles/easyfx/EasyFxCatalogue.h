// What the easy effects editor asks of the online content library: the
// catalogue its "More..." entries open, for transitions (category 6) or for
// decorations and fun titles (category 16). Without it the transitions and
// decoration pages offer no such entry.
#pragma once

#include <cstdint>

#include "core/system/ServiceSlot.h"

struct EasyFxCatalogueServices {
  // Opens the catalogue at the category over the main window; what the
  // user downloads lands in the content folders.
  void (*openCatalogue)(int32_t category) = nullptr;
};
ServiceSlot<EasyFxCatalogueServices>& EasyFxCatalogueServiceSlot();

// The file of the catalogue's entry of a section or tab.
inline constexpr const char* kEasyFxCatalogueFile = "QDLLink";
inline constexpr int32_t kEasyFxCatalogueTransitions = 6;
inline constexpr int32_t kEasyFxCatalogueFunContent = 16;

inline bool HasEasyFxCatalogue() { return EasyFxCatalogueServiceSlot().Get().openCatalogue != nullptr; }
