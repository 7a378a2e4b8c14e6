#include "app/document/commands/DocCommandFamilies.h"

std::span<const DocCommandFamily* const> GetDocCommandFamilies() {
  static const DocCommandFamily* const kFamilies[] = {
      &kFileCommandFamily,
  };
  return kFamilies;
}
