/*
 * Gives out one slot, built on the first call and shared by later calls.
 */
#include "arranger/view/ViewShellServices.h"

ServiceSlot<ViewShellServices>& ViewShellServiceSlot() {
  static ServiceSlot<ViewShellServices> slot;
  return slot;
}
