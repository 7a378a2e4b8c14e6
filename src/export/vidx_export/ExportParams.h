// The description of one export: callers clear an ExportParams with
// InitExportParams, fill it field by field and hand it to the export facade,
// which runs the export engine. The engine keeps its own copy of the fields
// it uses (CExportEngineParams).
#pragma once

#include "formats/jxv/ExportModuleInterfaces.h"
#include "platform/win/WinTypes.h"

struct ProjektInfo;

// Creates an export module and returns its IJXVideoExport with one reference.
using CreateExporterFunc = IJXVideoExport* (*)();

constexpr int kExportFileNameSize = 260;
constexpr int kExportExtensionSize = 256;
constexpr int kExportTextSize = 260;

// ep_Options, bit by bit.
constexpr ULONGLONG EXPORT_OPT_VIDEO_ANALYSIS_PASS = 0x1;   // set by the engine during a picture analysis pass
constexpr ULONGLONG EXPORT_OPT_AUDIO_ANALYSIS_PASS = 0x2;   // ... and a sound analysis pass
constexpr ULONGLONG EXPORT_OPT_SILENT = 0x40;               // no questions, messages, preview
constexpr ULONGLONG EXPORT_OPT_NO_PREVIEW = 0x80;
constexpr ULONGLONG EXPORT_OPT_MODULE_FLAG_40000 = 0x100;   // the module reported flag 0x40000
constexpr ULONGLONG EXPORT_OPT_SHOW_IN_BROWSER = 0x200;
constexpr ULONGLONG EXPORT_OPT_UNUSED_400 = 0x400;
constexpr ULONGLONG EXPORT_OPT_COMPRESSED_WAVE = 0x800;
constexpr ULONGLONG EXPORT_OPT_FROM_CONFIG_DIALOG = 0x1000;
constexpr ULONGLONG EXPORT_OPT_MONO_LEFT = 0x2000;
constexpr ULONGLONG EXPORT_OPT_MONO_RIGHT = 0x4000;         // neither: the mean of both
constexpr ULONGLONG EXPORT_OPT_NO_SOUND = 0x8000;
constexpr ULONGLONG EXPORT_OPT_SOUND_ONLY = 0x10000;
constexpr ULONGLONG EXPORT_OPT_NO_PROGRESS = 0x20000;
constexpr ULONGLONG EXPORT_OPT_DV_SMART_COPY = 0x40000;
constexpr ULONGLONG EXPORT_OPT_DV_SEPARATE_REFERENCES = 0x80000;
constexpr ULONGLONG EXPORT_OPT_SINGLE_FRAME = 0x100000;
constexpr ULONGLONG EXPORT_OPT_STILL_FRAMES = 0x400000;
constexpr ULONGLONG EXPORT_OPT_STORE_SETTINGS = 0x800000;
constexpr ULONGLONG EXPORT_OPT_CONFIGURATOR = 0x1000000;
constexpr ULONGLONG EXPORT_OPT_NO_ASPECT = 0x2000000;
constexpr ULONGLONG EXPORT_OPT_DISC = 0x4000000;
constexpr ULONGLONG EXPORT_OPT_READY_MADE = 0x8000000;
constexpr ULONGLONG EXPORT_OPT_KEEP_READERS = 0x20000000;
constexpr ULONGLONG EXPORT_OPT_NO_PROGRESS_UPDATES = 0x40000000;
constexpr ULONGLONG EXPORT_OPT_ANTI_FLICKER = 0x100000000ull;
constexpr ULONGLONG EXPORT_OPT_NO_MODULE_MAX_SIZE = 0x800000000ull;
constexpr ULONGLONG EXPORT_OPT_NO_TARGET_FILE = 0x1000000000ull;
constexpr ULONGLONG EXPORT_OPT_DISC_SMART_RENDER = 0x2000000000ull;

// ep_RangeMode
constexpr DWORD EXPORT_RANGE_MOVIE = 0;
constexpr DWORD EXPORT_RANGE_MARKERS = 1;
constexpr DWORD EXPORT_RANGE_GIVEN = 2;

// ep_ShutdownMode
constexpr DWORD EXPORT_SHUTDOWN_NONE = 0;
constexpr DWORD EXPORT_SHUTDOWN_ON_SUCCESS = 1;
constexpr DWORD EXPORT_SHUTDOWN_ON_FAILURE = 2;
constexpr DWORD EXPORT_SHUTDOWN_ALWAYS = 3;

// The dialog restrictions of the export configuration dialog.
constexpr DWORD EXPORT_DIALOG_NO_ADVANCED = 0x1;
constexpr DWORD EXPORT_DIALOG_NO_BITRATE = 0x4;

struct ExportParams {
  ProjektInfo* ep_Project;                    // required
  CreateExporterFunc ep_CreateExporter;       // used when ep_Exporter is null
  IJXVideoExport* ep_Exporter;                // the engine takes its own reference
  DWORD ep_FilterStringId;                    // save dialog's filter, 0 for none
  char ep_FileName[kExportFileNameSize];      // empty: the user is asked
  IJXUserInterfaceCallback* ep_UserInterface; // null: the engine's own
  char ep_Extension[kExportExtensionSize];    // empty: the module's default
  char ep_ProgressText[kExportTextSize];      // empty: string 1544
  DWORD ep_ConfigureSilently;
  DWORD ep_ModuleOptions;
  ULONGLONG ep_Options;                       // EXPORT_OPT_*
  DWORD ep_DialogRestrictions;                // EXPORT_DIALOG_*; not read by the engine
  DWORD ep_RangeMode;                         // EXPORT_RANGE_*
  LONGLONG ep_RangeStart;                     // first sample (EXPORT_RANGE_GIVEN)
  LONGLONG ep_RangeLength;                    // samples (EXPORT_RANGE_GIVEN)
  char ep_ConfigData[3][kExportTextSize];     // the configurator's title, preset file, module key
  DWORD ep_ShutdownMode;                      // EXPORT_SHUTDOWN_*
  DWORD ep_TransferTarget;
  DWORD ep_AllowedTransferTargets;            // not read by the engine
  char ep_TransferText1[kExportTextSize];
  char ep_TransferText2[kExportTextSize];
  ULONGLONG ep_MaxFileSize;                   // 0: the volume's limit alone
};

// Clears the whole record; returns params.
ExportParams* InitExportParams(ExportParams* params);
void CopyExportParams(ExportParams* destination, const ExportParams* source);
// Copy at most 259 (255) characters and a terminator; a null text empties
// the field.
void SetExportFileName(ExportParams* params, const char* name);
void SetExportExtension(ExportParams* params, const char* extension);
void SetTransferText2(ExportParams* params, const char* text);

// The engine's copy: the fields it uses, in this order. The dialog
// restrictions, the configurator's texts and the allowed transfer targets
// are not taken.
struct CExportEngineParams {
  ProjektInfo* Project = nullptr;
  CreateExporterFunc CreateExporter = nullptr;
  IJXVideoExport* Exporter = nullptr;
  DWORD FilterStringId = 0;
  char FileName[kExportFileNameSize] = {};
  IJXUserInterfaceCallback* UserInterface = nullptr;
  char Extension[kExportExtensionSize] = {};
  char ProgressText[kExportTextSize] = {};
  DWORD ShowSettings = 0;
  DWORD ModuleOptions = 0;
  ULONGLONG Options = 0;
  DWORD RangeMode = 0;
  LONGLONG RangeStart = 0;
  LONGLONG RangeLength = 0;
  DWORD ShutdownMode = 0;
  DWORD TransferTarget = 0;
  char TransferText1[kExportTextSize] = {};
  char TransferText2[kExportTextSize] = {};
  ULONGLONG MaxFileSize = 0;

  void TakeFrom(const ExportParams& params);
};
