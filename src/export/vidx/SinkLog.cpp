/*
 * Makes the two log categories on first use; later calls return the same objects.
 */
#include "export/vidx_export/ExportLog.h"

CLoggerRegistryItem& UserInterfaceCallbackLogCategory() {
  static CLoggerRegistryItem category("UserInterfaceCallback", 1);
  return category;
}

CLoggerRegistryItem& DllPoolLogCategory() {
  static CLoggerRegistryItem category("Dll pool", 1);
  return category;
}
