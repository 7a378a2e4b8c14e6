/*
 * Keeps one log category for the modules, built when first requested.
 */
#include "export/vidx_export/ExportLog.h"

CLoggerRegistryItem& ExportModulesLogCategory() {
  static CLoggerRegistryItem category("Export: Modules", 1);
  return category;
}
