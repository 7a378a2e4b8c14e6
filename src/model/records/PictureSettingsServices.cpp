/*
 * Holds the one settings-provider slot, built on its first request.
 */
#include "model/records/PictureSettingsServices.h"

ServiceSlot<PictureSettingsServices>& PictureSettingsServiceSlot() {
  static ServiceSlot<PictureSettingsServices> slot;
  return slot;
}
