/*
 * Holds the one table of functions that other subsystems lend to the arrangement code, and wraps a
 * few of them with defaults. A wrapper reads the current table, checks its entry and either calls
 * it or answers as if that subsystem were absent.
 */
#include "model/objects/ArrangementServices.h"

#include "core/system/ServiceSlot.h"
#include "model/records/MixerServices.h"

ServiceSlot<ArrangementServices>& ArrangementServiceSlot() {
  // Built on first use, so start-up code in another source file can register services whatever the
  // initialisation order.
  static ServiceSlot<ArrangementServices> slot;
  return slot;
}

const ArrangementServices& GetArrangementServices() { return ArrangementServiceSlot().Get(); }

ArrangementServices SetArrangementServices(const ArrangementServices& services) {
  return ArrangementServiceSlot().Exchange(services);
}

float GetPlayListEntryTempoFactor(PlayListEntry* object, uint32_t flags, ProjektInfo* projekt) {
  const ArrangementServices& services = GetArrangementServices();
  if (!object || !services.getTempoFactor) return 1.0f;
  return services.getTempoFactor(object, flags, projekt);
}

bool SetPlayListEntryTSPSResParams(PlayListEntry* object, float factor, float pitch, uint32_t flags,
                                   ProjektInfo* /*projekt*/) {
  if (!object) return false;
  return mixer::SetTSPSResParams(object, factor, pitch, static_cast<int32_t>(flags));
}

bool IsObjectReversed(PlayListEntry* object) {
  const ArrangementServices& services = GetArrangementServices();
  return object && services.isStaticEffectActive && services.isStaticEffectActive(object, FX_REVERSE);
}

bool HasStyleTransitionMark(PlayListEntry* object) {
  const ArrangementServices& services = GetArrangementServices();
  return object && services.hasStyleTransitionMark && services.hasStyleTransitionMark(object);
}

// The default is reversed here: an empty entry means yes, and the object goes on without a null
// check.
bool IsTransitionTarget(const PlayListEntry* object) {
  const ArrangementServices& services = GetArrangementServices();
  return !services.isTransitionTarget || services.isTransitionTarget(object);
}
