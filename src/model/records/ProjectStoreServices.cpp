/*
 * Holds the one project-file slot, built on its first request.
 */
#include "model/records/ProjectStoreServices.h"

ServiceSlot<ProjectStoreServices>& ProjectStoreServiceSlot() {
  static ServiceSlot<ProjectStoreServices> slot;
  return slot;
}
