/*
 * Holds the one service slot shared by all gesture calls.
 */
#include "arranger/input/GestureServices.h"

ServiceSlot<GestureServices>& GestureServiceSlot() {
  static ServiceSlot<GestureServices> slot;
  return slot;
}
