/*
 * Lists the seven command families in a static array, so the returned span outlives the call.
 */
#include "app/document/commands/DocCommandFamilies.h"

std::span<const DocCommandFamily* const> GetDocCommandFamilies() {
  static const DocCommandFamily* const kFamilies[] = {
      &kFileCommandFamily,   &kEditCommandFamily,  &kViewCommandFamily, &kPlaybackCommandFamily,
      &kEffectCommandFamily, &kTempoCommandFamily, &kToolCommandFamily,
  };
  return kFamilies;
}
