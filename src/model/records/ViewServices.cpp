/*
 * Holds the views' service slot as a local static, so it exists whenever it is asked for.
 */
#include "model/records/ViewServices.h"

ServiceSlot<ViewServices>& ViewServiceSlot() {
  static ServiceSlot<ViewServices> slot;
  return slot;
}
