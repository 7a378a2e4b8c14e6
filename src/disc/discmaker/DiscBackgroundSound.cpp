/*
 * Turns a background media file into a movie holding that one file, answers for its length and
 * size, and exports its sound as a wma file. CBConvertAudiofile gets the record from
 * BackgroundMediaUpdate and then either estimates the size or calls ConvertBackgroundAudio. One
 * record is kept between calls, so repeated questions about the same file do not load it again. A
 * conversion deletes the record's movie, and the next update builds a new one.
 */
#include "disc/discmaker/DiscBackgroundSound.h"

#include <strings.h>

#include <cstring>
#include <memory>
#include <string>

#include "audio/preview/SmartPreviewObject.h"
#include "core/files/ProgramFolders.h"
#include "disc/discmaker/DiscConversion.h"
#include "disc/discmaker/DiscExporter.h"
#include "disc/discmaker/DiscMakerState.h"
#include "disc/discmaker/DiscProgress.h"
#include "disc/discmaker/ExporterSettingsBackup.h"
#include "export/vidx/ModulePool.h"
#include "export/vidx_export/ExportEngine.h"
#include "export/vidx_export/ExportParams.h"
#include "formats/jxv/ExportModuleInterfaces.h"
#include "model/insert/AddFile.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "records/Sample.h"

namespace jx::disc {

using namespace jx::discmaker;

namespace {

// The room of a path in the record.
constexpr size_t kBackgroundPathSize = 260;
// The sound-only export of a finished movie for a disc, silent, without a
// preview and without the aspect question.
constexpr ULONGLONG kBackgroundExportOptions = EXPORT_OPT_READY_MADE | EXPORT_OPT_DISC | EXPORT_OPT_NO_ASPECT |
                                               EXPORT_OPT_SOUND_ONLY | EXPORT_OPT_SILENT | EXPORT_OPT_NO_PREVIEW;
constexpr DWORD kBackgroundModuleOptions = 0x400;
// The Windows Media module's sound preset of the discs' background sound.
constexpr DWORD kBackgroundSoundPreset = 20;
// The add flags of the sound: a quiet load of a file the explorer might add.
constexpr uint32_t kBackgroundAddFlags = 0x1440;
// The program-wide option that adds 0x8000 to the add flags.
constexpr uint32_t kProgramOptionAddFlag = 0x10000000;

// The one record kept between calls. Others get plain pointers to it, which end when it is freed
// or replaced by an update for another kind or file.
std::unique_ptr<BackgroundMedia> g_record;

// A record's movie counts while it is loaded and still the one it made: a
// movie at a reused address carries another name.
bool MovieOfRecordLoaded(const BackgroundMedia& record) {
  // The order matters: the pointer may belong to a movie already deleted, so its name is read only
  // once the movie is known to be loaded.
  return record.movie && IsLoadedProjekt(record.movie) &&
         std::strcmp(record.movie->pi_FileName, BackgroundMovieName(record.kind)) == 0;
}

// Builds the movie and puts the file into it. The result is handed over only on full success; on
// every failure out keeps what it had.
HRESULT CreateBackgroundMedia(int32_t kind, const char* path, std::unique_ptr<BackgroundMedia>* out) {
  NewProjektParams params;
  InitNewProjektParams(&params);
  // Only the sample rate is wanted from the default parameters; it is saved because the structure
  // is cleared right after.
  const int32_t rate = params.npp_SampleRate;
  if (rate < 1) return E_FAIL;
  std::memset(&params, 0, sizeof params);
  char folder[MAX_PATH] = {};
  GetProgramFolder(kFolderMovie, nullptr, folder, sizeof folder, 0);
  params.npp_TrackCount = 6;
  params.npp_DirName = folder;
  params.npp_Type = 2;
  params.npp_Switch = 0;
  params.npp_SampleRate = rate;
  params.npp_BPM = 120.0;
  // Thirty seconds in samples, for example 1,440,000 at a rate of 48,000.
  params.npp_Sample.sp_Length = 30 * rate;
  params.npp_Sample.sp_Bits = 16;
  params.npp_Sample.sp_Flags = SF_MOVIE;
  params.npp_FileName = BackgroundMovieName(kind);

  auto record = std::make_unique<BackgroundMedia>();
  record->kind = kind;
  record->sampleRate = rate;
  // At most 259 bytes are taken, which also bounds the search for the closing zero.
  record->path.assign(path, strnlen(path, kBackgroundPathSize - 1));
  record->movie = CreateProjekt(&params, 4);
  if (!record->movie) return E_FAIL;
  record->movie->pi_EditMode = 1;
  const auto options = GetArrangementServices().programOptions;
  // With the program option set the flags become 0x1440 | 0x8000 = 0x9440; a missing option
  // function counts as not set.
  const uint32_t flags = options && (options() & kProgramOptionAddFlag) ? kBackgroundAddFlags | 0x8000 : kBackgroundAddFlags;
  record->object = AddFileToArrangement(record->path.c_str(), nullptr, 0, 0, record->movie, 2, false, 0, flags, 0);
  if (!record->object) {
    // The record does not reach the caller on this path, so its movie has to be deleted here or it
    // would stay loaded.
    DeleteProjekt(record->movie);
    return E_FAIL;
  }
  if (record->object->ple_SourceProjekt) record->object->ple_SourceProjekt->pi_Flags |= PF_FILES_NOT_OWN;
  // The object starts at 0, so its end in samples over the rate is the length in seconds: 480,000
  // at 48,000 gives 10.
  record->duration = static_cast<double>(record->object->ple_EndZeit) / rate;
  *out = std::move(record);
  return S_OK;
}

}  // namespace

// The name is also a record's proof of identity in MovieOfRecordLoaded, so creation and check must
// both take it from here.
const char* BackgroundMovieName(int32_t kind) {
  switch (kind) {
    case kBackgroundVideoAndSound:
      return "BG_VIDEO_AUDIO.qpd";
    case kBackgroundVideo:
      return "BG_VIDEO.qpd";
    case kBackgroundSound:
      return "BG_AUDIO.qpd";
    default:
      return "BG_UNKNOWN.qpd";
  }
}

BackgroundMedia* CurrentBackgroundMedia() { return g_record.get(); }

// Accepts the kept record or another one allocated with new, and deletes its movie first while the
// pointer to it can still be read. The caller's pointer is invalid afterwards. Null is allowed and
// still closes the movies marked for closing.
int32_t FreeBackgroundMedia(BackgroundMedia* record) {
  if (record) {
    // A movie that went meanwhile is never touched.
    if (MovieOfRecordLoaded(*record)) DeleteProjekt(record->movie);
    if (record == g_record.get()) {
      // The kept record must go through its owner; a plain delete would leave g_record pointing at
      // freed memory and free it a second time later.
      g_record.reset();
    } else {
      delete record;
    }
  }
  CloseProjektsMarkedForClose();
  return 0;
}

void ReleaseBackgroundMedia() {
  if (g_record) FreeBackgroundMedia(g_record.get());
}

// Gives out the record for a kind and file, reusing the kept one where it matches. The pointer is
// borrowed: g_record remains the owner. On failure the caller gets null and no record is kept.
HRESULT BackgroundMediaUpdate(int32_t kind, const char* path, BackgroundMedia** record) {
  if (record) *record = nullptr;
  if (!path || !*path || !record) return E_INVALIDARG;
  // A record is kept for the same kind and file while its movie is loaded;
  // one whose movie a conversion used up is made again.
  if (g_record && !(g_record->kind == kind && MovieOfRecordLoaded(*g_record) && g_record->object &&
                    strcasecmp(g_record->path.c_str(), path) == 0)) {
    FreeBackgroundMedia(g_record.get());
  }
  if (!g_record) {
    const HRESULT hr = CreateBackgroundMedia(kind, path, &g_record);
    if (FAILED(hr)) {
      DiscLog("%s%s failed", "DiskMaker: ", "BackgroundMediaUpdate");
      g_record.reset();
      return hr;
    }
  }
  *record = g_record.get();
  return S_OK;
}

// Loads the file if needed and leaves the record in place, so a conversion that follows can use
// it. The answer is written only on success.
HRESULT BackgroundSoundInfo(const char* path, AudioInfoAnswer* answer) {
  BackgroundMedia* record = nullptr;
  const HRESULT hr = BackgroundMediaUpdate(kBackgroundSound, path, &record);
  if (FAILED(hr)) return hr;
  answer->sampleRate = static_cast<uint32_t>(record->sampleRate);
  answer->length.format = 1;
  answer->length.reserved = 0;
  // Seconds become whole milliseconds, with the rest cut off: 12.5 gives 12,500.
  answer->length.value = static_cast<int64_t>(record->duration * 1000.0);
  return S_OK;
}

// Exports the movie's sound to the target through an export module. The checks before the module
// is created leave the record as it is; after that the movie is used up, whether the export
// succeeds or not.
HRESULT ConvertBackgroundAudio(BackgroundMedia* record, const char* target, const ProgressParms& progress) {
  if (!record) return E_FAIL;
  if (!target || !*target) return E_INVALIDARG;
  const char* dot = std::strrchr(target, '.');
  const char* slash = std::strrchr(target, '/');
  // The dot must belong to the file name: in "/a.b/song" the last dot lies before the last slash,
  // so the target is refused. Case does not matter, so "song.WMA" passes.
  if (!dot || (slash && dot < slash) || strcasecmp(dot + 1, "wma") != 0) return E_FAIL;

  IJXVideoExport* module = CreateJxExpExporter();
  if (!module) return E_POINTER;
  // From here on every way out gives the module back and uses the movie up.
  struct Release {
    Release(IJXVideoExport* m, BackgroundMedia* r) : module(m), record(r) {}
    IJXVideoExport* module;
    BackgroundMedia* record;
    IJXStatus* status = nullptr;
    CExporterSettingsBackup backup;
    // Stays false until the settings have been stored, so an early return does not restore from an
    // empty backup.
    bool stored = false;
    // Settings go back while the module is still held, and the module is released last of the two
    // interfaces. Clearing movie and object makes the next BackgroundMediaUpdate reject this
    // record and build a new one.
    ~Release() {
      if (stored) backup.Restore(module, 1);
      if (status) status->Release();
      module->Release();
      if (MovieOfRecordLoaded(*record)) DeleteProjekt(record->movie);
      record->movie = nullptr;
      record->object = nullptr;
    }
  } hold(module, record);
  void* out = nullptr;
  if (FAILED(module->QueryInterface(IID_IJXStatus, &out)) || !out) return E_POINTER;
  hold.status = static_cast<IJXStatus*>(out);
  HRESULT hr = hold.status->SetStatusData(nullptr, 0, 0, kBackgroundSoundPreset);
  if (FAILED(hr)) return hr;

  DVDBurnerUI& ui = DiscBurnerUI();
  ui.Begin(progress);
  ui.SetOutputRange(0, 100);
  ExportParams params;
  InitExportParams(&params);
  params.ep_Project = record->movie;
  params.ep_Exporter = module;
  params.ep_UserInterface = &ui;
  SetExportFileName(&params, target);
  params.ep_ConfigureSilently = 1;
  params.ep_ModuleOptions = kBackgroundModuleOptions;
  params.ep_Options = kBackgroundExportOptions;
  params.ep_RangeMode = EXPORT_RANGE_MOVIE;
  hold.backup.Store(module, kBackgroundModuleOptions);
  hold.stored = true;
  {
    // The engine and its parameters end with this block, before hold deletes the movie and
    // releases the module they work with.
    CExportEngine engine;
    CExportEngineParams engineParams;
    engineParams.TakeFrom(params);
    hr = engine.Run(engineParams);
  }
  if (FAILED(hr)) return hr;
  // A failure recorded by the user interface object counts even when the engine itself reports
  // success.
  return FAILED(ui.Status()) ? ui.Status() : S_OK;
}

// Serves two requests: with sizeQuery set it only estimates the size and does not look at the
// target, otherwise it writes the file. Failures are logged and turned from an HRESULT into the
// library's own result codes.
int32_t CBConvertAudiofile(const char* target, void*, ConvertInfo* request, ProgressFunction progress,
                           MessageFunction message, void* userData) {
  HRESULT hr = S_OK;
  BackgroundMedia* record = nullptr;
  // The size is checked before any other field is read, and a mismatch has its own result code. A
  // null request passes this test and fails in the next one.
  if (request && request->cbSize != kConvertInfoSize) {
    DiscLog("DiskMaker: wrong TConvertInfo::cbSize!");
    return kCbBadRecord;
  }
  if (!request || !GetDiscExporter()) {
    hr = E_FAIL;
  } else {
    hr = BackgroundMediaUpdate(kBackgroundSound, request->secondPath, &record);
  }
  // A null request has already set a failure, so the request is read only when it exists.
  if (SUCCEEDED(hr) && request->sizeQuery) {
    int64_t bytesPerSecond = 0;
    if (!GetDiscBytesPerSecond(&bytesPerSecond)) {
      hr = E_FAIL;
    } else {
      // The size is rate times length, for example 24,000 bytes a second over 12.5 seconds give
      // 300,000; nothing is encoded for it.
      request->size = static_cast<int64_t>(static_cast<double>(bytesPerSecond) * record->duration);
      request->sizeValid = 1;
    }
  } else if (SUCCEEDED(hr)) {
    hr = ConvertBackgroundAudio(record, target, ProgressParms{kProgressParmsSize, progress, message, userData});
  }
  if (FAILED(hr)) {
    DiscLog("%s%s failed", "DiskMaker: ", "CBConvertAudiofile");
    return DiscMakerResultFromHResult(hr);
  }
  return kCbDone;
}

}  // namespace jx::disc
