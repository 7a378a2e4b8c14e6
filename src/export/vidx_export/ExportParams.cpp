/*
 * Clears, fills and copies the flat record that describes an export, and takes from it the shorter
 * copy the engine works with. Single texts are set through one bounded copy, so a field ends with
 * a terminator whatever the length given. Pointers are copied as they stand, without taking a
 * reference.
 */
#include "export/vidx_export/ExportParams.h"

#include <cstring>

namespace {

template <size_t N>
void CopyText(char (&field)[N], const char* text) {
  if (!text) {
    field[0] = '\0';
    return;
  }
  // At most N - 1 characters are looked at: a name of 300 characters in a field of 260 keeps 259,
  // and field[259] becomes the terminator.
  const size_t n = strnlen(text, N - 1);
  std::memcpy(field, text, n);
  field[n] = '\0';
}

}  // namespace

ExportParams* InitExportParams(ExportParams* params) {
  if (params) std::memset(params, 0, sizeof *params);
  return params;
}

void CopyExportParams(ExportParams* destination, const ExportParams* source) {
  // memcpy must not be given overlapping ranges, so copying a record onto itself is skipped.
  if (destination && source && destination != source) std::memcpy(destination, source, sizeof *destination);
}

void SetExportFileName(ExportParams* params, const char* name) {
  if (params) CopyText(params->ep_FileName, name);
}

void SetExportExtension(ExportParams* params, const char* extension) {
  if (params) CopyText(params->ep_Extension, extension);
}

void SetTransferText2(ExportParams* params, const char* text) {
  if (params) CopyText(params->ep_TransferText2, text);
}

void CExportEngineParams::TakeFrom(const ExportParams& params) {
  Project = params.ep_Project;
  CreateExporter = params.ep_CreateExporter;
  Exporter = params.ep_Exporter;
  FilterStringId = params.ep_FilterStringId;
  CopyText(FileName, params.ep_FileName);
  UserInterface = params.ep_UserInterface;
  CopyText(Extension, params.ep_Extension);
  CopyText(ProgressText, params.ep_ProgressText);
  ShowSettings = params.ep_ConfigureSilently;
  ModuleOptions = params.ep_ModuleOptions;
  Options = params.ep_Options;
  RangeMode = params.ep_RangeMode;
  RangeStart = params.ep_RangeStart;
  RangeLength = params.ep_RangeLength;
  ShutdownMode = params.ep_ShutdownMode;
  TransferTarget = params.ep_TransferTarget;
  CopyText(TransferText1, params.ep_TransferText1);
  CopyText(TransferText2, params.ep_TransferText2);
  MaxFileSize = params.ep_MaxFileSize;
}
