/*
 * Holds the one shared slot for effect callbacks, created on first use.
 */
#include "monitor/services/MonitorEffectServices.h"

ServiceSlot<MonitorEffectServices>& MonitorEffectServiceSlot() {
  static ServiceSlot<MonitorEffectServices> slot;
  return slot;
}
