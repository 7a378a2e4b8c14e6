/*
 * Packs its arguments into an ExportParams on the stack and runs a CExport over them, returning
 * that result unchanged.
 */
#include "export/vidx_export/QuickExport.h"

#include "export/vidx_export/Export.h"

HRESULT RunQuickExport(ProjektInfo* movie, CreateExporterFunc creator, DWORD filterStringId, const char* extension,
                       DWORD, DWORD showSettings, DWORD moduleOptions, DWORD, DWORD, const char* fileName,
                       BOOL addCompressedWave, DWORD options, IJXUserInterfaceCallback* userInterface) {
  ExportParams params;
  // Has to come before the assignments, since it clears the struct.
  InitExportParams(&params);
  params.ep_Project = movie;
  params.ep_CreateExporter = creator;
  params.ep_FilterStringId = filterStringId;
  params.ep_UserInterface = userInterface;
  SetExportFileName(&params, fileName);
  SetExportExtension(&params, extension);
  params.ep_ConfigureSilently = showSettings;
  params.ep_ModuleOptions = moduleOptions;
  // Any non-zero addCompressedWave adds the flag; with 0 the bit stays set if options already has
  // it.
  params.ep_Options = options | (addCompressedWave ? static_cast<DWORD>(EXPORT_OPT_COMPRESSED_WAVE) : 0u);
  params.ep_RangeMode = EXPORT_RANGE_MOVIE;
  CExport exporter;
  return exporter.Run(&params);
}
