// The movie's export commands (34846 to 34922): each command id selects a
// row of one table that names the kind of export, a preparation, the module
// creator, the save dialog's filter and the default extension. The runner
// fills the export parameters from the row, lets the preparation adjust
// them (or do the whole job), runs the export and afterwards hands the
// written files to the transfer target that was asked for (PlayOut.h).
#pragma once

#include "export/vidx_export/ExportParams.h"
#include "platform/win/WinTypes.h"

struct ProjektInfo;
class CExport;
class CExportEngine;

constexpr UINT kExportCommandBase = 34845;  // command id = base + row index
constexpr UINT kFirstExportCommand = 34846;
constexpr UINT kLastExportCommand = 34922;

// Row kinds.
constexpr DWORD EXPORT_ROW_SOUND = 1;
constexpr DWORD EXPORT_ROW_PICTURE = 2;
constexpr DWORD EXPORT_ROW_VIDEO = 3;
constexpr DWORD EXPORT_ROW_OTHER = 4;

// ep_ModuleOptions bit that refuses the wave and MP3 commands.
constexpr DWORD EXPORT_MODULE_OPTION_NO_SOUND_FILE = 0x400000;
// ep_ModuleOptions bit set for row 6.
constexpr DWORD EXPORT_MODULE_OPTION_SOUND_ONLY_WMA = 0x40;
// ep_ModuleOptions of an MPEG command: 0x100 + the encoder preset.
constexpr DWORD EXPORT_MODULE_OPTION_MPEG_PRESET = 0x100;
constexpr DWORD kMpegPresetDvd = 27;
constexpr DWORD kMpegPresetVcd = 28;
constexpr DWORD kMpegPresetSvcd = 29;
constexpr DWORD kMpegPresetMiniDvd = 31;

struct ExportCommandRow;

// One command run, on the stack of the command.
struct ExportCommandContext {
  const ExportCommandRow* row = nullptr;
  ProjektInfo* movie = nullptr;
  ExportParams params{};
  bool useEngine = false;  // run CExportEngine directly instead of CExport
  bool done = false;       // the preparation did the whole job
  int reportedIndex = 0;   // the row the command is reported as (0: its own)
};

using ExportPreparation = HRESULT (*)(ExportCommandContext& context);

struct ExportCommandRow {
  int index;  // command id = kExportCommandBase + index; 0 ends the table
  DWORD kind;
  ExportPreparation preparation;
  CreateExporterFunc creator;
  DWORD filterStringId;
  const char* extension;  // with its dot, or null
};

// The table, ended by a row with index 0.
const ExportCommandRow* ExportCommandTable();
const ExportCommandRow* FindExportCommandRow(int index);
// False for ids outside the range, unknown rows and rows that always fail.
bool CanRunExportCommand(UINT id, ProjektInfo* movie);

// "Send movie as email..." of the movie's File menu.
constexpr UINT kSendMovieByMailCommand = 57612;
// The receiver's bandwidth and whether only the sound goes (the e-mail
// format dialog), a Windows Media export of the movie (or of its sound) to
// the file the user names, and the written file to the mail client. S_FALSE
// when the user chose no format; E_POINTER for a movie that is not loaded.
HRESULT SendMovieByMail(ProjektInfo* movie);

// What the movie document calls for its export commands (and 57612).
HRESULT OnExportCommand(ProjektInfo* movie, UINT id, DWORD moduleOptions);
// E_POINTER for a movie that is not loaded. Stops a running playback, runs
// the command; `params` receives the final parameters on success.
HRESULT RunExportCommand(ProjektInfo* movie, int index, ExportParams* params);
HRESULT ExecuteExportCommand(int index, ProjektInfo* movie, ExportParams* params, int* reportedIndex = nullptr);

// True while an export command runs (the main window's export mark), and
// while a DV export command runs.
bool IsExportCommandRunning();
bool IsDvExportCommandRunning();

// The module creators the table names beside those of the module pool.
IJXVideoExport* CreateJxExpWaveExporter();
IJXVideoExport* CreateJxMpeg4Exporter();
