/*
 * Keeps the program's single slot of location services, made at first use.
 */
#include "explorer/locations/ExplorerLocationServices.h"

ServiceSlot<ExplorerLocationServices>& ExplorerLocationServiceSlot() {
  static ServiceSlot<ExplorerLocationServices> slot;
  return slot;
}
