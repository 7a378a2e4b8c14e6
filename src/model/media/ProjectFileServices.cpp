/*
 * Keeps the one shared service slot, built at the first call.
 */
#include "model/media/ProjectFileServices.h"

ServiceSlot<ProjectFileServices>& ProjectFileServiceSlot() {
  static ServiceSlot<ProjectFileServices> slot;
  return slot;
}
