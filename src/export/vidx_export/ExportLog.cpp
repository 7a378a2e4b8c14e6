/*
 * Creates log categories on first use and enters them in the logger registry. Each accessor holds
 * its category in a function-local static, so it can be used during start-up in any order and its
 * address stays valid for the registry.
 */
#include "export/vidx_export/ExportLog.h"


CLoggerRegistryItem& ExportEngineLogCategory() {
  static CLoggerRegistryItem category("Export: Engine", 1);
  return category;
}

CLoggerRegistryItem& MpegMuxExporterLogCategory() {
  static CLoggerRegistryItem category("MPEG Mux exporter", 1);
  return category;
}

CLoggerRegistryItem& PlayoutEngineLogCategory() {
  static CLoggerRegistryItem category("PlayoutEngine", 1);
  return category;
}

CLoggerRegistryItem& DiscMakerLogCategory() {
  static CLoggerRegistryItem category("Export: DiscMaker", 1);
  return category;
}

void RegisterExportLogCategories() {
  CLoggerRegistryImpl* registry = GetLoggerRegistry();
  // Without a registry nothing is entered; the categories themselves still work as objects.
  if (!registry) return;
  for (CLoggerRegistryItem* item :
       {&ExportEngineLogCategory(), &ExportSegmenterLogCategory(), &ExportModulesLogCategory(), &DllPoolLogCategory(),
        &UserInterfaceCallbackLogCategory(), &MpegMuxExporterLogCategory(), &PlayoutEngineLogCategory(),
        &DiscMakerLogCategory()}) {
    if (!registry->IsRegistered(item)) registry->Add(item);
  }
}
