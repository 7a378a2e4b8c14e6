/*
 * Decides whether the wave command applies to a project and runs the export with fixed settings
 * through CExport.
 */
#include "export/vidx_export/WaveExportCommand.h"

#include "export/vidx_export/Export.h"
#include "export/wav/WavExport.h"
#include "records/Projekt.h"

bool CanRunWaveExportCommand(UINT id, ProjektInfo* movie) {
  return id == kExportSoundAsWaveCommand && movie && movie->pi_Type == PROJEKT_MOVIE;
}

HRESULT RunWaveExportCommand(ProjektInfo* movie) {
  // Checked again, so that a direct call with null or a project that is no movie ends in E_FAIL
  // before anything is set up.
  if (!CanRunWaveExportCommand(kExportSoundAsWaveCommand, movie)) return E_FAIL;
  ExportParams params;
  InitExportParams(&params);
  params.ep_Project = movie;
  params.ep_CreateExporter = &CreateWAVExport;
  params.ep_FilterStringId = kWaveFileFilterStringId;
  SetExportExtension(&params, "WAV");
  params.ep_ConfigureSilently = 1;
  params.ep_RangeMode = EXPORT_RANGE_MARKERS;
  params.ep_Options = EXPORT_OPT_SHOW_IN_BROWSER;
  CExport exporter;
  return exporter.Run(&params);
}
