/*
 * Creates the segmenter's log category on first use and shares it.
 */
#include "export/vidx_export/ExportLog.h"

CLoggerRegistryItem& ExportSegmenterLogCategory() {
  static CLoggerRegistryItem category("Export: Segmenter", 1);
  return category;
}
