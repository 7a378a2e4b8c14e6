// The log categories of the export library and of the disc maker bridge
// above it. Each has default level 1; RegisterExportLogCategories enters
// them in the logger registry, so that the logging console lists them.
#pragma once

#include "core/log/LoggerRegistry.h"

// "Export: Engine": the engine's lines begin with kExportEngineLogPrefix.
CLoggerRegistryItem& ExportEngineLogCategory();
inline constexpr const char* kExportEngineLogPrefix = "ExportEngine: ";
// "Export: Segmenter"
CLoggerRegistryItem& ExportSegmenterLogCategory();
// "Export: Modules"
CLoggerRegistryItem& ExportModulesLogCategory();
// "Dll pool"
CLoggerRegistryItem& DllPoolLogCategory();
// "UserInterfaceCallback"
CLoggerRegistryItem& UserInterfaceCallbackLogCategory();
// "MPEG Mux exporter"
CLoggerRegistryItem& MpegMuxExporterLogCategory();
// "PlayoutEngine"
CLoggerRegistryItem& PlayoutEngineLogCategory();
// "Export: DiscMaker": its lines begin with kDiscMakerLogPrefix.
CLoggerRegistryItem& DiscMakerLogCategory();
inline constexpr const char* kDiscMakerLogPrefix = "DiskMaker: ";

// Registers the eight categories (again: no effect).
void RegisterExportLogCategories();
