// A whole movie exported in one call, for the export commands that need no
// dialog of the export configurator.
#pragma once

#include "export/vidx_export/ExportParams.h"

// Clears an ExportParams, fills it from the arguments (the whole movie; the
// low half of the options, with EXPORT_OPT_COMPRESSED_WAVE added when
// `addCompressedWave` is set) and runs it through the export facade. The
// unused arguments keep the callers' argument order.
HRESULT RunQuickExport(ProjektInfo* movie, CreateExporterFunc creator, DWORD filterStringId, const char* extension,
                       DWORD unused1, DWORD showSettings, DWORD moduleOptions, DWORD unused2, DWORD unused3,
                       const char* fileName, BOOL addCompressedWave, DWORD options,
                       IJXUserInterfaceCallback* userInterface);
