/*
 * Keeps the one disc service table, created on first use.
 */
#include "model/records/DiscServices.h"

ServiceSlot<DiscServices>& DiscServiceSlot() {
  static ServiceSlot<DiscServices> slot;
  return slot;
}
