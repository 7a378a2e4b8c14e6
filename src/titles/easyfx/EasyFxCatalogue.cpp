/*
 * Creates the one catalogue service slot on the first call.
 */
#include "titles/easyfx/EasyFxCatalogue.h"

ServiceSlot<EasyFxCatalogueServices>& EasyFxCatalogueServiceSlot() {
  static ServiceSlot<EasyFxCatalogueServices> slot;
  return slot;
}
