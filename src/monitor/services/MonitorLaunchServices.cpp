/*
 * Holds the one shared slot for launch callbacks, created on first use.
 */
#include "monitor/services/MonitorLaunchServices.h"

ServiceSlot<MonitorLaunchServices>& MonitorLaunchServiceSlot() {
  static ServiceSlot<MonitorLaunchServices> slot;
  return slot;
}
