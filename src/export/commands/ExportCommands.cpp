/*
 * Runs one export command from its id to the files on disk. OnExportCommand turns the id into a
 * row index, RunExportCommand stops playback, and ExecuteExportCommand copies the caller's
 * parameters into a context, lays the row's values over them and calls the row's preparation. A
 * preparation either adjusts the context and leaves the export to RunCommandExport, or does the
 * work itself and sets `done` so that no second run follows. The final parameters go back to the
 * caller only on success. Sending by mail takes its own path and uses neither the table nor the
 * context.
 */
#include "export/commands/ExportCommands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "audio/output/BlockRenderer.h"
#include "model/records/SaveCommandNotice.h"
#include "platform/mfc/WinApp.h"
#include "core/log/Logger.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "export/dv/DvExport.h"
#include "core/log/LoggerRegistry.h"
#include "export/commands/PlayOut.h"
#include "export/commands/PlayOutServices.h"
#include "export/vidx/ModulePool.h"
#include "export/vidx_export/Export.h"
#include "export/vidx_export/ExportEngine.h"
#include "export/vidx_export/ExportLog.h"
#include "export/vidx_export/QuickExport.h"
#include "export/vidx_export_config/EmailFormatDialog.h"
#include "export/wav/WavExport.h"
#include "formats/jxv/JpegVideoExport.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/PlaybackServices.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace {

constexpr const char* kTraceSource = "Formate\\auvix_Switch";
// Both flags are plain bools, held true for the span of RunCommandExport by its Marks object. They
// don't count, so a nested run would clear them when the inner one ends.
bool g_running = false;
bool g_dvRunning = false;

// Despite the log text nothing is thrown: the result is logged and handed back, so a caller can
// log and return in one statement.
HRESULT Raised(int line, HRESULT hr) {
  LogPrintf(ExportEngineLogCategory().GetLevel(), "%s(%d): CInfoException created/thrown: 0x%.8x\n", kTraceSource,
            line, static_cast<unsigned>(hr));
  return hr;
}
// A macro so that __LINE__ expands where the failure is met and not inside Raised.
#define COMMAND_RAISE(hr) Raised(__LINE__, (hr))

// Gives null when memory runs out, the same sign of failure as the two module creators further
// down.
IJXVideoExport* CreateJpegVideoExport() { return new (std::nothrow) CJpegVideoExport; }

// The run of a prepared command: the export, then the transfer of what it
// wrote.
HRESULT RunCommandExport(ExportCommandContext& c) {
  // Clears the flags in its destructor, so each early return below resets them too. Row 39 is the
  // DV row; `c.row` is tested first because the context starts with a null row.
  struct Marks {
    explicit Marks(bool dv) : dv_(dv) {
      g_running = true;
      if (dv_) g_dvRunning = true;
    }
    ~Marks() {
      g_running = false;
      if (dv_) g_dvRunning = false;
    }
    bool dv_;
  } marks(c.row && c.row->index == 39);
  // With EXPORT_OPT_READY_MADE the target is taken out of the parameters for the run and put back
  // afterwards, so that the finished files are handed to PlayOut here. kPlayOutDvCamera is left in
  // place, since PlayOut has no case for it.
  DWORD keptTarget = 0;
  if ((c.params.ep_Options & EXPORT_OPT_READY_MADE) && c.params.ep_TransferTarget != kPlayOutDvCamera) {
    keptTarget = c.params.ep_TransferTarget;
    c.params.ep_TransferTarget = 0;
  }
  // Both branches fill this list, but PlayOut reads it only when a target was kept.
  std::vector<std::string> files;
  HRESULT hr = S_OK;
  if (c.useEngine) {
    CExportEngine engine;
    CExportEngineParams p;
    p.TakeFrom(c.params);
    hr = engine.Run(p);
    if (SUCCEEDED(hr))
      for (int32_t i = 0; i < engine.GetFileCount(); ++i) {
        const char* name = engine.GetFileName(i);
        if (!name) return COMMAND_RAISE(E_FAIL);
        // Cut to 259 characters, which with the terminator is the 260 that the other branch's name
        // buffer holds.
        files.emplace_back(std::string(name).substr(0, 259));
      }
  } else {
    CExport exporter;
    hr = exporter.Run(&c.params);
    if (SUCCEEDED(hr)) {
      LONG count = 0;
      hr = exporter.GetFileCount(&count);
      for (LONG i = 0; SUCCEEDED(hr) && i < count; ++i) {
        char name[MAX_PATH] = {};
        hr = exporter.GetFileName(i, name, 260);
        if (SUCCEEDED(hr)) files.emplace_back(name);
      }
    }
  }
  if (FAILED(hr)) return COMMAND_RAISE(hr);
  // Zero means that no target was set aside, either because the option was missing or because no
  // transfer was asked for.
  if (keptTarget) {
    c.params.ep_TransferTarget = keptTarget;
    CExportEngineParams p;
    p.TakeFrom(c.params);
    hr = CPlayOutEngine::PlayOut(&p, files);
    if (FAILED(hr)) return COMMAND_RAISE(hr);
  }
  // Needed for PrepareMp3, which calls this function itself: without it ExecuteExportCommand would
  // export a second time.
  c.done = true;
  return S_OK;
}

// Also serves as a mark: CanRunExportCommand compares a row's preparation with this function to
// tell that the command is not available.
HRESULT PrepareFails(ExportCommandContext&) { return E_FAIL; }

HRESULT PrepareWave(ExportCommandContext& c) {
  // This refusal depends on the caller's module options, which CanRunExportCommand doesn't see, so
  // a command reported as runnable can still fail here.
  if (c.params.ep_ModuleOptions & EXPORT_MODULE_OPTION_NO_SOUND_FILE) return E_FAIL;
  c.params.ep_ConfigureSilently = 1;
  c.params.ep_RangeMode = EXPORT_RANGE_MARKERS;
  c.params.ep_Options |= EXPORT_OPT_SHOW_IN_BROWSER;
  return S_OK;
}

HRESULT PrepareQuickExport(ExportCommandContext& c) {
  const HRESULT hr = RunQuickExport(c.movie, c.params.ep_CreateExporter, c.params.ep_FilterStringId,
                                    c.params.ep_Extension, 0, 1, c.params.ep_ModuleOptions, 0, 0,
                                    c.params.ep_FileName, FALSE, static_cast<DWORD>(EXPORT_OPT_SHOW_IN_BROWSER),
                                    c.params.ep_UserInterface);
  // Set whatever the result is, because RunQuickExport has already done the export. Its arguments
  // come from the context after the row's creator, filter and extension were laid over it.
  c.done = true;
  return hr;
}

HRESULT PrepareMp3(ExportCommandContext& c) {
  if (c.params.ep_ModuleOptions & EXPORT_MODULE_OPTION_NO_SOUND_FILE) return E_FAIL;
  c.params.ep_RangeMode = EXPORT_RANGE_MARKERS;
  c.params.ep_Options |= 0x80000000ull | EXPORT_OPT_SHOW_IN_BROWSER;
  // Must be set before the call, since RunCommandExport reads it to choose CExportEngine over
  // CExport.
  c.useEngine = true;
  return RunCommandExport(c);
}

constexpr ULONGLONG kModuleOptions = EXPORT_OPT_CONFIGURATOR | EXPORT_OPT_STORE_SETTINGS | EXPORT_OPT_SHOW_IN_BROWSER;

HRESULT PrepareModule(ExportCommandContext& c) {
  c.params.ep_Options |= kModuleOptions;
  return S_OK;
}

HRESULT PrepareDv(ExportCommandContext& c) {
  // Keeps the low byte and drops the flag bits above it: 0x400012 becomes 0x12.
  c.params.ep_ModuleOptions &= 0xFF;
  c.params.ep_Options |= kModuleOptions;
  // A caller's own choice of targets stands; the camera is just the default for zero.
  if (c.params.ep_AllowedTransferTargets == 0) c.params.ep_AllowedTransferTargets = kPlayOutDvCamera;
  return S_OK;
}

HRESULT PrepareVideo(ExportCommandContext& c) {
  c.params.ep_Options |= kModuleOptions;
  return S_OK;
}

HRESULT PrepareMpeg(ExportCommandContext& c) {
  // The option word is 64 bits wide and the mask clears its upper half, so options above bit 31
  // that the caller set don't reach the MPEG exporter.
  c.params.ep_Options = (c.params.ep_Options | 0x11800300ull) & 0xFFFFFFFFull;
  c.params.ep_CreateExporter = &CreateJxMcMpegExporter;
  // A preset in the caller's low byte wins over the row's. With none, row 48 gives 29 and the
  // module options become 0x100 + 29 = 0x11D; rows 46 and 47 fall to the default 27, which gives
  // 0x11B.
  DWORD preset = c.params.ep_ModuleOptions & 0xFF;
  if (!preset) {
    switch (c.row->index) {
      case 48: preset = kMpegPresetSvcd; break;
      case 49: preset = kMpegPresetVcd; break;
      case 50: preset = kMpegPresetMiniDvd; break;
      default: preset = kMpegPresetDvd; break;
    }
  }
  // Assigned and not or-ed in, so the caller's other module option bits are dropped.
  c.params.ep_ModuleOptions = EXPORT_MODULE_OPTION_MPEG_PRESET + preset;
  return S_OK;
}

HRESULT PrepareSaveFrame(ExportCommandContext& c, bool jpeg) {
  // The frame is written at once by the playback side; `done` then keeps ExecuteExportCommand from
  // starting an export for a row that has no creator.
  const HRESULT hr = playout::SaveMonitorFrame(c.movie, jpeg);
  c.done = true;
  return hr;
}
HRESULT PrepareSaveBmp(ExportCommandContext& c) { return PrepareSaveFrame(c, false); }
HRESULT PrepareSaveJpeg(ExportCommandContext& c) { return PrepareSaveFrame(c, true); }

// The media kinds of a source that sounds.
constexpr uint32_t kSoundKinds = 0x2B;

// Scans the movie for sound and for its extent, settles whether the range or the whole movie is
// wanted, and leaves the rest to MixdownCommand.
HRESULT PrepareMixdown(ExportCommandContext& c) {
  c.done = true;
  if (!c.movie) return E_POINTER;
  bool sound = false;
  // -1 stands for "no object seen yet". A movie without objects also has no sound and returns
  // before the extent is used.
  int32_t first = -1, last = 0;
  for (SampleInfo* track : TracksOf(c.movie))
    for (PlayListEntry* object : ObjectsOf(track)) {
      // An object without a source sample adds to the extent but never counts as sound.
      if (!sound && object->ple_SourceSample && (object->ple_SourceSample->si_Kind & kSoundKinds)) sound = true;
      if (first < 0 || object->ple_StartZeit < first) first = object->ple_StartZeit;
      last = std::max(last, object->ple_EndZeit);
    }
  if (!sound) {
    std::string text;
    if (!LoadResString(3638, text) || text.empty()) text = "The movie has no sound to mix down.";
    ShowMessage(text.c_str());
    return E_FAIL;
  }
  const bool named = c.params.ep_FileName[0] != 0;
  // A call that brings a file name is never asked anything and goes on with `whole` false; one
  // without a name starts from the whole movie.
  bool whole = !named;
  const int32_t start = GetStartMarkerPos(c.movie), end = GetEndMarkerPos(c.movie);
  // Asks only when the markers form a real range that cuts something off. With objects from 0 to
  // 10000, markers at 2000 and 5000 raise the question, while markers at 0 and 10000 don't and the
  // whole movie is mixed.
  if (!named && start >= 0 && end > start && (first < start || last > end)) {
    std::string question;
    if (!LoadResString(197, question) || question.empty())
      question = "Start and end marker contain only a range of your movie. Do you want to export this range only or "
                 "the whole movie?";
    const int answer = AskThreeChoices(question.c_str(), 198, 199, 1583, 0);
    // 1 is the range and 2 the whole movie; another answer ends the command as a failure.
    if (answer != 1 && answer != 2) return E_FAIL;
    whole = answer == 2;
  }
  // The audio engine's mixdown asks for the file.
  return MixdownCommand(c.movie, MIXDOWN_RENDER_ONLY, whole, false) == 1 ? S_OK : E_FAIL;
}

// Kept apart from PrepareFails, so CanRunExportCommand has to name it as well; another preparation
// that can't succeed must be added there too.
HRESULT PrepareWebsite(ExportCommandContext& c) {
  c.done = true;
  return E_FAIL;
}

// Searched by index, so the order of rows is free, but the closing row with index 0 must stay last
// because it ends the search. A null creator or extension or a zero filter id leaves the caller's
// value in place.
const ExportCommandRow kRows[] = {
    {1, EXPORT_ROW_SOUND, PrepareFails, nullptr, 0, nullptr},
    {2, EXPORT_ROW_SOUND, PrepareWave, &CreateWAVExport, 1518, ".WAV"},
    {3, EXPORT_ROW_SOUND, PrepareQuickExport, &CreateJxExpWaveExporter, 1518, ".WAV"},
    {4, EXPORT_ROW_SOUND, PrepareFails, nullptr, 0, nullptr},
    {7, EXPORT_ROW_SOUND, PrepareMp3, &CreateJxMp3sExporter, 714, ".MP3"},
    {8, EXPORT_ROW_SOUND, PrepareMp3, &CreateJxMp3sExporter, 714, ".MP3"},
    {5, EXPORT_ROW_SOUND, PrepareFails, nullptr, 0, nullptr},
    {9, EXPORT_ROW_SOUND, PrepareFails, nullptr, 2777, ".OGG"},
    {6, EXPORT_ROW_SOUND, PrepareModule, &CreateJxExpExporter, 265, nullptr},
    {10, EXPORT_ROW_SOUND, PrepareFails, nullptr, 0, nullptr},
    {11, EXPORT_ROW_SOUND, PrepareFails, nullptr, 0, nullptr},
    {12, EXPORT_ROW_SOUND, PrepareFails, nullptr, 0, nullptr},
    {33, EXPORT_ROW_SOUND, PrepareFails, nullptr, 0, nullptr},
    {34, EXPORT_ROW_VIDEO, PrepareFails, nullptr, 0, nullptr},
    {35, EXPORT_ROW_PICTURE, PrepareSaveBmp, nullptr, 266, ".BMP"},
    {36, EXPORT_ROW_PICTURE, PrepareVideo, &CreateJxExpBmpExporter, 266, ".BMP"},
    {37, EXPORT_ROW_PICTURE, PrepareSaveJpeg, nullptr, 267, ".JPG"},
    {38, EXPORT_ROW_VIDEO, PrepareVideo, &CreateJxExpAviExporter, 259, ".AVI"},
    {39, EXPORT_ROW_VIDEO, PrepareDv, &Create1394Export, 259, ".AVI"},
    {40, EXPORT_ROW_VIDEO, PrepareVideo, &CreateJxExpAviExporter2, 259, ".AVI"},
    {42, EXPORT_ROW_VIDEO, PrepareModule, &CreateJxExpExporter, 265, nullptr},
    {43, EXPORT_ROW_VIDEO, PrepareModule, &CreateJxExpRealExporter, 260, nullptr},
    {41, EXPORT_ROW_VIDEO, PrepareVideo, &CreateJxQtmExporter, 1784, nullptr},
    {44, EXPORT_ROW_VIDEO, PrepareVideo, &CreateJpegVideoExport, 1785, nullptr},
    {45, EXPORT_ROW_VIDEO, PrepareFails, nullptr, 1785, ".JXV"},
    {46, EXPORT_ROW_VIDEO, PrepareMpeg, &CreateJxMcMpegExporter, 1635, nullptr},
    {49, EXPORT_ROW_VIDEO, PrepareMpeg, &CreateJxMcMpegExporter, 1635, nullptr},
    {48, EXPORT_ROW_VIDEO, PrepareMpeg, &CreateJxMcMpegExporter, 1635, nullptr},
    {50, EXPORT_ROW_VIDEO, PrepareMpeg, &CreateJxMcMpegExporter, 1635, nullptr},
    {47, EXPORT_ROW_VIDEO, PrepareMpeg, &CreateJxMcMpegExporter, 1635, nullptr},
    {51, EXPORT_ROW_VIDEO, PrepareFails, nullptr, 263, ".3GP"},
    {52, EXPORT_ROW_VIDEO, PrepareFails, nullptr, 268, ".3G2"},
    {53, EXPORT_ROW_VIDEO, PrepareFails, nullptr, 6104, ".MP4"},
    {58, EXPORT_ROW_VIDEO, PrepareFails, &CreateJxMpeg4Exporter, 6104, nullptr},
    {54, EXPORT_ROW_OTHER, PrepareFails, nullptr, 0, nullptr},
    {55, EXPORT_ROW_OTHER, PrepareMixdown, nullptr, 0, nullptr},
    {56, EXPORT_ROW_OTHER, PrepareFails, nullptr, 0, nullptr},
    {57, EXPORT_ROW_OTHER, PrepareWebsite, nullptr, 0, nullptr},
    {0, 0, nullptr, nullptr, 0, nullptr},
};

}  // namespace

// The table stores this function's address, so the module is asked for when an exporter is made
// and not when the table is built. Null when the module can't supply the object.
IJXVideoExport* CreateJxExpWaveExporter() {
  IJXVideoExport* module = nullptr;
  if (FAILED(CreateModuleObject(kJxExpLibrary, CLSID_JxExpWaveExporter, IID_IJXVideoExport,
                                reinterpret_cast<void**>(&module), MODULE_FLAG_POOLED | MODULE_FLAG_SET_HOST)))
    return nullptr;
  return module;
}

IJXVideoExport* CreateJxMpeg4Exporter() {
  IJXVideoExport* module = nullptr;
  if (FAILED(CreateModuleObject(kJxMpeg4Library, CLSID_JxMpeg4Exporter, IID_IJXVideoExport,
                                reinterpret_cast<void**>(&module), MODULE_FLAG_POOLED | MODULE_FLAG_SET_HOST)))
    return nullptr;
  return module;
}

const ExportCommandRow* ExportCommandTable() { return kRows; }

// The row lies in the static table, so the pointer stays valid for the whole run. Null for indexes
// that have no row, which includes the upper part of the command id range.
const ExportCommandRow* FindExportCommandRow(int index) {
  if (index <= 0) return nullptr;
  for (const ExportCommandRow* row = kRows; row->index; ++row)
    if (row->index == index) return row;
  return nullptr;
}

bool CanRunExportCommand(UINT id, ProjektInfo* movie) {
  if (id == kSendMovieByMailCommand) return movie && movie->pi_Type == PROJEKT_MOVIE;
  // The range test comes before the subtraction below, which would wrap for a smaller unsigned id.
  if (id < kFirstExportCommand || id > kLastExportCommand || !movie || movie->pi_Type != PROJEKT_MOVIE) return false;
  const ExportCommandRow* row = FindExportCommandRow(static_cast<int>(id - kExportCommandBase));
  if (!row || row->preparation == PrepareFails || row->preparation == PrepareWebsite) return false;
  // Saving a picture needs a monitor frame, so these rows depend on the monitor's present state
  // and not on the movie alone.
  if (row->preparation == PrepareSaveBmp || row->preparation == PrepareSaveJpeg) return playout::CanSaveMonitorFrame();
  return true;
}

HRESULT ExecuteExportCommand(int index, ProjektInfo* movie, ExportParams* params, int* reportedIndex) {
  if (!params) return E_POINTER;
  // Rows 6 and 42 share preparation, creator and filter; this bit is what sets row 6 apart. It
  // goes into the caller's own parameters, before the copy, and stays there even when the export
  // fails.
  if (index == 6) params->ep_ModuleOptions |= EXPORT_MODULE_OPTION_SOUND_ONLY_WMA;
  ExportCommandContext c;
  InitExportParams(&c.params);
  CopyExportParams(&c.params, params);
  c.movie = movie;
  c.params.ep_Project = movie;
  c.row = FindExportCommandRow(index);
  if (!c.row) return COMMAND_RAISE(E_FAIL);
  // The row's values replace the caller's before the preparation runs, so a preparation can still
  // override them. The dot is skipped: ".WAV" is passed on as "WAV".
  if (c.row->extension && c.row->extension[0] == '.') SetExportExtension(&c.params, c.row->extension + 1);
  if (c.row->creator) c.params.ep_CreateExporter = c.row->creator;
  if (c.row->filterStringId) c.params.ep_FilterStringId = c.row->filterStringId;
  HRESULT hr = c.row->preparation(c);
  if (SUCCEEDED(hr) && !c.done) hr = RunCommandExport(c);
  if (SUCCEEDED(hr)) CopyExportParams(params, &c.params);
  // Reached on failure too, but not when the parameters are null or the index has no row: the
  // caller's variable is then untouched.
  if (reportedIndex) *reportedIndex = c.reportedIndex ? c.reportedIndex : index;
  return hr;
}

HRESULT RunExportCommand(ProjektInfo* movie, int index, ExportParams* params) {
  if (!movie || !IsLoadedProjekt(movie)) return E_POINTER;
  // Comes after the loaded check, because the movie pointer may be stale until IsLoadedProjekt has
  // confirmed it.
  playback::StopPlaybackAndSetCursor(movie, true);
  if (CWnd* frame = AfxGetMainWnd()) frame->SetFocus();
  const HRESULT hr = ExecuteExportCommand(index, movie, params);
  // Sent for failures as well, with the result, so listeners learn how the command ended. Row 38,
  // for example, is reported as 34845 + 38 = 34883.
  if (index > 0) NotifySaveCommand(static_cast<int32_t>(hr), kExportCommandBase + static_cast<UINT>(index));
  return hr;
}

HRESULT SendMovieByMail(ProjektInfo* movie) {
  if (!movie || !IsLoadedProjekt(movie)) return E_POINTER;
  playback::StopPlaybackAndSetCursor(movie, false);
  const int format = AskEmailFormat(movie);
  // S_FALSE counts as success for FAILED, so a caller that must notice the cancel has to compare
  // for it.
  if (!format) return S_FALSE;
  // The sound-only formats go out as a Windows Media audio file.
  const bool sound = format == 15 || format == 17 || format == 20;
  ExportParams p;
  InitExportParams(&p);
  p.ep_Project = movie;
  p.ep_CreateExporter = &CreateJxExpExporter;
  // The format number and the sound bit share one word: format 15 gives 0x0F | 0x40 = 0x4F, and a
  // format that carries the picture is passed unchanged.
  p.ep_ModuleOptions = static_cast<DWORD>(format) | (sound ? EXPORT_MODULE_OPTION_SOUND_ONLY_WMA : 0);
  p.ep_Options = sound ? (EXPORT_OPT_SOUND_ONLY | EXPORT_OPT_NO_PREVIEW) : EXPORT_OPT_NO_PREVIEW;
  p.ep_FilterStringId = sound ? 1671 : 265;
  SetExportExtension(&p, sound ? "wma" : "wmv");
  // The engine hands the written file to the mail client.
  p.ep_TransferTarget = kPlayOutMail;
  CExport exporter;
  const HRESULT hr = exporter.Run(&p);
  if (FAILED(hr)) return COMMAND_RAISE(hr);
  return S_OK;
}

HRESULT OnExportCommand(ProjektInfo* movie, UINT id, DWORD moduleOptions) {
  // Tested first, since 57612 lies outside the range checked next.
  if (id == kSendMovieByMailCommand) return SendMovieByMail(movie);
  if (id < kFirstExportCommand || id > kLastExportCommand) return E_FAIL;
  // Fresh parameters for each command, so nothing carries over from the last one. What
  // RunExportCommand writes back is dropped here.
  ExportParams params;
  InitExportParams(&params);
  params.ep_ModuleOptions = moduleOptions;
  return RunExportCommand(movie, static_cast<int>(id - kExportCommandBase), &params);
}

bool IsExportCommandRunning() { return g_running; }
bool IsDvExportCommandRunning() { return g_dvRunning; }
