/*
 * Holds the single service slot behind the mixer wrappers, built on the first call so that static
 * initialisers elsewhere can already use it.
 */
#include "model/records/MixerServices.h"

ServiceSlot<MixerServices>& MixerServiceSlot() {
  static ServiceSlot<MixerServices> slot;
  return slot;
}
