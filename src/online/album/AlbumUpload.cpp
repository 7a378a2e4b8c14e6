/*
 * Picks what a movie or a file gives to the online album, turns it into files the service takes
 * and queues them with CKorvaZir. The command updates and the uploads use the same object tests,
 * so a command is offered on the same grounds on which its upload collects. The sound and movie
 * exports end in ExportProjectForUpload, which borrows an export module, sets it up, runs it and
 * hands back the path written. ExportQueuedFileForUpload and PrepareStillPicture answer for one
 * queued record with the file's bytes in memory. A file without a movie is wrapped in a temporary
 * project, which must live until its export or drawing is done.
 */
#include "online/album/AlbumUpload.h"

#include "core/files/ProgramFolders.h"
#include "core/log/Logger.h"
#include "core/memory/AskUserChoice.h"
#include "core/settings/ProgramProfile.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "explorer/entry/ExplorerEntry.h"
#include "export/commands/ExportCommands.h"
#include "export/vidx/ModulePool.h"
#include "export/vidx_export/Export.h"
#include "export/vidx_export/ExportOperations.h"
#include "export/vidx_export/ExportParams.h"
#include "formats/jxv/ExportModuleInterfaces.h"
#include "model/insert/AddFile.h"
#include "model/insert/ImportMedia.h"
#include "model/records/Lookups.h"
#include "model/records/PictureSettingsServices.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ViewServices.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/engine/GraphicBuffers.h"
#include "video/engine/RenderEntry.h"
#include "video/engine/ThreadedRender.h"
#include "video/pictures/PictureProjects.h"
#include "videofx/scenerecognition/ImageInfo.h"
#include "online/album/KorvaZir.h"
#include "online/album/ZirUnsupportedAudioDialog.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

#include <strings.h>

#include <QImage>
#include <QString>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The masks differ on purpose of use: 0x23 is 0x2B without bit 0x08, so an object with only that
// bit counts as movie sound but is not sent as a sound file. The picture bit 0x2000 is part of the
// visual mask 0x12010.
constexpr uint32_t kUploadAudioKinds = 0x2B;
constexpr uint32_t kUploadSoundKinds = 0x23;
constexpr uint32_t kUploadVisualKinds = 0x12010;
constexpr uint32_t kUploadPictureKind = 0x2000;

// The length test comes first, so path + n - 4 stays inside the string and a null path is never
// compared. A bare ".mp3" has n = 4 and fails; the file must also exist.
bool IsMp3Path(const char* path) {
  const size_t n = path ? std::strlen(path) : 0;
  return n > 4 && strcasecmp(path + n - 4, ".mp3") == 0 && std::filesystem::is_regular_file(path);
}

// Calls f with the zero-based track index and the object, track by track. The index also counts
// tracks without objects, and a null movie gives no calls.
template <class F>
void EachObject(ProjektInfo* movie, F f) {
  if (!movie) return;
  int index = 0;
  for (SampleInfo* track : TracksOf(movie)) {
    for (PlayListEntry* object : NodesOf<PlayListEntry>(&track->si_PlayListEntryList, &track->si_PlayListEntries))
      f(index, object);
    ++index;
  }
}

// These writers copy bytes because record offsets need not be aligned for the type: the double at
// offset 132 is not on an 8-byte boundary. They check no bounds, so the record must already have
// its full size.
void AuPut32(std::vector<uint8_t>& record, size_t at, int32_t value) { std::memcpy(record.data() + at, &value, 4); }
void AuPut16(std::vector<uint8_t>& record, size_t at, int16_t value) { std::memcpy(record.data() + at, &value, 2); }
void AuPutDouble(std::vector<uint8_t>& record, size_t at, double value) { std::memcpy(record.data() + at, &value, 8); }

// The module options that make the media exporter write sound alone.
constexpr DWORD kAuSoundOnlyModuleOption = EXPORT_MODULE_OPTION_SOUND_ONLY_WMA;
// The status change that gives a module its defaults.
constexpr DWORD kAuStatusDefaults = 0x100000;
// Export flags of every album export: ready-made and without preview, and
// without any question or window.
constexpr ULONGLONG kAuExportOptions = EXPORT_OPT_READY_MADE | EXPORT_OPT_NO_PREVIEW | EXPORT_OPT_SILENT;
// The engine's ask for the movie's transfer.
constexpr int kAuMovieTransfer = 0x300000;

template <class I>
I* AuQuery(IUnknown* object, REFIID iid) {
  void* out = nullptr;
  return SUCCEEDED(object->QueryInterface(iid, &out)) ? static_cast<I*>(out) : nullptr;
}

// An export module borrowed for one album export: the settings it had are
// given back afterwards, so that the user's own exports keep theirs.
class AuBorrowedModule {
 public:
  // Takes over the caller's reference to the module. The settings are read in two calls, first for
  // their size and then for the bytes; if either fails, saved_ stays empty and the destructor
  // restores nothing.
  explicit AuBorrowedModule(IJXVideoExport* module) : module_(module) {
    if (!module_) return;
    status_ = AuQuery<IJXStatus>(module_, IID_IJXStatus);
    DWORD size[2] = {0, 0};
    if (status_ && status_->GetStatusData(nullptr, size, 0) == S_OK && size[0] > 0 && size[1] == 0) {
      saved_.resize(size[0]);
      if (status_->GetStatusData(saved_.data(), size, 0) != S_OK) saved_.clear();
    }
  }
  // The settings go back before any interface is released, because the restoring call needs the
  // status interface alive.
  ~AuBorrowedModule() {
    if (status_) {
      if (!saved_.empty()) status_->SetStatusData(saved_.data(), static_cast<DWORD>(saved_.size()), 0, 0);
      status_->Release();
    }
    if (module_) module_->Release();
  }
  // A copy would restore the settings and release both interfaces a second time.
  AuBorrowedModule(const AuBorrowedModule&) = delete;
  AuBorrowedModule& operator=(const AuBorrowedModule&) = delete;
  IJXVideoExport* get() const { return module_; }
  IJXStatus* status() const { return status_; }

 private:
  IJXVideoExport* module_ = nullptr;
  IJXStatus* status_ = nullptr;
  std::vector<BYTE> saved_;
};

// The conversion's values into the module: its record when it takes it;
// the modules of the program folder keep a settings block of their own, so
// they get the record's named values through their settings and bit rates.
void AuApplyConversion(const AuBorrowedModule& module, const std::vector<uint8_t>& record,
                       const ZirConversionSettings& settings) {
  // Only an exact S_OK counts as the record having been taken, and then nothing else is set. Any
  // other result leads to the single values below.
  IJXStatus* status = module.status();
  if (status && status->SetStatusData(record.data(), static_cast<DWORD>(record.size()), 0, 0) == S_OK) return;
  // Defaults come first, so that values not set below do not stay as the user's last export left
  // them.
  if (status) status->SetStatusData(nullptr, 0, 0, kAuStatusDefaults);
  if (settings.kind == 4) {
    if (auto* values = AuQuery<IJXExportSettings>(module.get(), IID_IJXExportSettings)) {
      ExportSettingsRecord r{};
      r.esr_Size = kExportSettingsRecordSize;
      // Width and height count only as a pair; if one is zero or less, the module keeps its own
      // size.
      if (settings.maxWidth > 0 && settings.maxHeight > 0) {
        r.esr_Width = settings.maxWidth;
        r.esr_Height = settings.maxHeight;
        values->DoWithSettings(&r, ESK_SIZE | ESO_SET);
      }
      if (settings.videoFrameRate > 0) {
        r.esr_FrameRate = settings.videoFrameRate;
        values->DoWithSettings(&r, ESK_FRAMERATE | ESO_SET);
      }
      r.esr_AspectRatio = 4.0 / 3.0;
      values->DoWithSettings(&r, ESK_ASPECT | ESO_SET);
      values->Release();
    }
  }
  // The second argument tells the rates apart, 2 for video and 1 for audio. A rate of zero or less
  // is not passed on, which leaves the module's own value.
  if (auto* rates = AuQuery<IJXBitrateInfoAndControl>(module.get(), IID_IJXBitrateInfoAndControl)) {
    if (settings.kind == 4 && settings.videoBitRate > 0) {
      const DWORD video = static_cast<DWORD>(settings.videoBitRate);
      rates->SetBitrate(&video, 2);
    }
    if (settings.audioBitRate > 0) {
      const DWORD audio = static_cast<DWORD>(settings.audioBitRate);
      rates->SetBitrate(&audio, 1);
    }
    rates->Release();
  }
}

// A name the engine hands in for a file of the export folder: its last part
// only, never a way out of the folder.
std::string AuPlainName(const char* name) {
  // "sub/clip.avi" gives "clip.avi", while "..", "sub/" and a null name give an empty string,
  // which the caller takes as a refusal. A name with a backslash is refused instead of cut, as the
  // path class need not see a separator in it.
  if (!name) return {};
  std::string plain = fs::path(name).filename().string();
  if (plain.empty() || plain == "." || plain == ".." || plain.find('\\') != std::string::npos) return {};
  return plain;
}

// Empty for a movie without a file name. The same string is stored after an export and compared by
// UploadMovie, so both sides have to build it here or the earlier export is not recognised.
std::string AuMoviePath(const ProjektInfo* movie) {
  if (!movie || !movie->pi_FileName[0]) return {};
  std::string folder = movie->pi_DirName;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + movie->pi_FileName;
}

// The result ends in a slash, so callers can append a file name directly. It is empty when no
// folder was filled in, and only ExportQueuedFileForUpload tests for that.
std::string AuFolder(int type) {
  char folder[MAX_PATH] = {};
  GetProgramFolder(type, nullptr, folder, sizeof folder, 0);
  std::string text = folder;
  if (!text.empty() && text.back() != '/') text += '/';
  return text;
}

}  // namespace

// The record starts with its own size, and bytes not written here stay zero. The sample rate is
// passed in separately because the settings may leave it open.
std::vector<uint8_t> MakeZirAudioExportRecord(const ZirConversionSettings& settings, int32_t sampleRate) {
  std::vector<uint8_t> record(kZirAudioExportRecordSize, 0);
  AuPut32(record, 0, static_cast<int32_t>(kZirAudioExportRecordSize));
  AuPut32(record, 4, sampleRate);
  AuPut32(record, 8, settings.audioBitRate);
  AuPut32(record, 12, settings.audioChannels);
  AuPut32(record, 16, 1);
  return record;
}

// Falls from 8.0 at 22000 bit/s or less to 3.0 at 2000000 or more, linear between the table's
// points and rounded to tenths. For 1000000 the last pair gives 5000 - 2000 * 400000 / 1400000 =
// 4428.6, rounded to 4400, so the result is 4.4.
double ZirVideoQualityFactor(int32_t videoBitRate) {
  struct Point {
    double rate, factor;
  };
  static const Point kPoints[] = {{22000, 8000}, {300000, 7000}, {600000, 5000}, {2000000, 3000}};
  double f = 8000;
  if (videoBitRate >= 2000000) {
    f = 3000;
  } else if (videoBitRate > 22000) {
    for (size_t i = 1; i < std::size(kPoints); ++i) {
      // Stops at the first point whose rate is not below the given one, so a rate equal to a point
      // yields that point's factor. The two tests above keep the rate inside the table, so a pair
      // is found.
      if (videoBitRate > kPoints[i].rate) continue;
      const Point& a = kPoints[i - 1];
      const Point& b = kPoints[i];
      f = a.factor + (b.factor - a.factor) * (videoBitRate - a.rate) / (b.rate - a.rate);
      break;
    }
    f = std::round(f / 100.0) * 100.0;
  }
  return f * 0.001;
}

// Kind 4 fills the picture fields as well; for other kinds they stay zero and the value 2 at
// offset 20 sets the record apart. Offsets are fixed positions in the record, so a field cannot be
// moved without the module that reads it.
std::vector<uint8_t> MakeZirMediaExportRecord(const ZirConversionSettings& settings, int32_t sampleRate) {
  std::vector<uint8_t> record(kZirMediaExportRecordSize, 0);
  AuPut32(record, 0, static_cast<int32_t>(kZirMediaExportRecordSize));
  AuPut32(record, 24, sampleRate);
  AuPut32(record, 28, settings.audioChannels);
  AuPut32(record, 32, 16);
  AuPut32(record, 64, settings.audioBitRate);
  if (settings.kind == 4) {
    AuPut32(record, 20, 0);
    AuPut32(record, 80, settings.maxWidth);
    AuPut32(record, 84, settings.maxHeight);
    AuPutDouble(record, 88, static_cast<double>(settings.videoFrameRate));
    AuPutDouble(record, 120, 4.0 / 3.0);
    AuPutDouble(record, 132, ZirVideoQualityFactor(settings.videoBitRate));
    AuPut32(record, 144, 0);
    AuPut32(record, 152, settings.videoBitRate);
  } else {
    AuPut32(record, 20, 2);
  }
  return record;
}

// UploadPictures reads this block back by offset: channels at 2, samples per second at 4 and bytes
// per second at 8. A change of layout here has to be made there too.
std::vector<uint8_t> CreateMp3UploadFormat() {
  std::vector<uint8_t> format(kZirMp3FormatSize, 0);
  AuPut16(format, 0, 85);
  AuPut16(format, 2, 2);
  AuPut32(format, 4, 22050);
  AuPut32(format, 8, 7000);
  AuPut16(format, 12, 1);
  AuPut16(format, 14, 0);
  AuPut16(format, 16, 0);
  return format;
}

// The target is both input and output: it gives the folder and name wanted and receives the path
// really written, and on failure it is left as it was. A length of zero or less exports the whole
// movie and ignores start. Settings whose size field is not 72 are refused.
bool ExportProjectForUpload(ProjektInfo* project, const ZirConversionSettings* settings, char* target, int size,
                            int64_t start, int64_t length) {
  if (!project || !settings || settings->size != 72 || !target || !target[0] || size <= 0) return false;
  // A sample rate below 1 means that the project's own rate is used.
  const int32_t rate = settings->audioSampleRate >= 1 ? settings->audioSampleRate : project->pi_Periods;
  IJXVideoExport* created = nullptr;
  std::vector<uint8_t> record;
  DWORD moduleOptions = 0;
  ULONGLONG options = kAuExportOptions;
  // Kind 2 is sound through the MP3 exporter, 3 is sound alone through the media exporter and 4 is
  // picture with sound. The sound kinds need the sound-only export flag, and kind 3 also the
  // matching module option.
  switch (settings->kind) {
    case 2:
      created = CreateJxMp3sExporter();
      record = MakeZirAudioExportRecord(*settings, rate);
      options |= EXPORT_OPT_SOUND_ONLY;
      break;
    case 3:
      created = CreateJxExpExporter();
      record = MakeZirMediaExportRecord(*settings, rate);
      moduleOptions = kAuSoundOnlyModuleOption;
      options |= EXPORT_OPT_SOUND_ONLY;
      break;
    case 4:
      created = CreateJxExpExporter();
      record = MakeZirMediaExportRecord(*settings, rate);
      break;
    default:
      return false;
  }
  // Built before the first return that follows the module's creation, so every way out releases
  // it. It is also declared before the exporter and therefore destroyed after it, when the module
  // is no longer in use.
  AuBorrowedModule module(created);
  if (!module.get()) {
    LogPrintf(1, "Album upload: no exporter for kind %d", static_cast<int>(settings->kind));
    return false;
  }
  AuApplyConversion(module, record, *settings);
  VideoStreamInfo info{};
  info.vsi_Size = kVideoStreamInfoSize;
  info.vsi_Mask = VSI_EXTENSION;
  if (module.get()->GetExportInfo(&info, moduleOptions) != S_OK) return false;
  // The extension field may be filled to its end without a terminator, so its length is bounded by
  // the field.
  const std::string extension(info.vsi_Extension, strnlen(info.vsi_Extension, sizeof info.vsi_Extension));
  if (extension.empty()) return false;
  // The module decides the extension, whatever the caller wrote: with "mp3" a target
  // "/tmp/Film.wav" becomes "/tmp/Film.mp3".
  const std::string wanted = fs::path(target).replace_extension("." + extension).string();
  ExportParams params;
  InitExportParams(&params);
  params.ep_Project = project;
  params.ep_Exporter = module.get();
  SetExportFileName(&params, wanted.c_str());
  SetExportExtension(&params, extension.c_str());
  params.ep_ConfigureSilently = 1;
  params.ep_ModuleOptions = moduleOptions;
  params.ep_Options = options;
  if (length > 0) {
    params.ep_RangeMode = EXPORT_RANGE_GIVEN;
    params.ep_RangeStart = start;
    params.ep_RangeLength = length;
  } else {
    params.ep_RangeMode = EXPORT_RANGE_MOVIE;
  }
  CExport exporter;
  const HRESULT hr = exporter.Run(&params);
  if (FAILED(hr)) {
    LogPrintf(1, "Album upload: the export into %s failed (0x%.8x)", wanted.c_str(), static_cast<unsigned>(hr));
    return false;
  }
  // The exporter is asked for the name it used, since that is the file the caller will read or
  // delete. A name that does not fit with its terminator counts as a failure, even though the file
  // exists by then.
  char written[kExportFileNameSize] = {};
  if (exporter.GetFileName(0, written, sizeof written) != S_OK || !written[0]) return false;
  if (std::strlen(written) >= static_cast<size_t>(size)) return false;
  std::memcpy(target, written, std::strlen(written) + 1);
  return true;
}

// Puts the file as the one object into a temporary movie and exports that movie. The movie starts
// with a length of 30 seconds, which is 30 * 44100 = 1323000 samples when the settings name no
// rate.
bool ExportFileForUpload(const char* file, const ZirConversionSettings* settings, char* target, int size) {
  std::error_code error;
  if (!file || !settings || !fs::is_regular_file(file, error)) return false;
  NewProjektParams params;
  InitNewProjektParams(&params);
  const int32_t rate = settings->audioSampleRate >= 1 ? settings->audioSampleRate : 44100;
  const std::string folder = AuFolder(kFolderMovie);
  params.npp_DirName = folder.c_str();
  params.npp_FileName = kZirExportMovieName;
  params.npp_SampleRate = rate;
  params.npp_Sample.sp_Length = 30 * rate;
  ProjektInfo* movie = CreateProjekt(&params, 0);
  if (!movie) return false;
  PlayListEntry* object = AddFileToArrangement(file, nullptr, 0, 0, movie, 2, false, 0, 0, 0);
  // The file is the user's original and not part of the temporary movie, so its source project is
  // marked before DeleteProjekt gets to it.
  if (object && object->ple_SourceProjekt) object->ple_SourceProjekt->pi_Flags |= PF_FILES_NOT_OWN;
  const bool done = object && ExportProjectForUpload(movie, settings, target, size);
  // The export's result is taken first, so the movie is deleted after success and failure alike,
  // and never while the exporter still needs it.
  DeleteProjekt(movie);
  return done;
}

// A movie takes precedence; the file is used only when there is no movie.
bool ExportForUpload(ProjektInfo* movie, const char* file, const ZirConversionSettings* settings, char* target,
                     int size) {
  if ((!movie && !(file && *file)) || !target) return false;
  return movie ? ExportProjectForUpload(movie, settings, target, size) : ExportFileForUpload(file, settings, target, size);
}

// Pictures pass at once. A sound passes only if its media path or, failing that, its source path
// is an existing MP3 file; unsupportedAudio becomes true only for a sound where both fail. Other
// kinds, such as video, are refused without setting it.
bool IsUploadableObject(ProjektInfo*, PlayListEntry* object, bool* unsupportedAudio) {
  if (unsupportedAudio) *unsupportedAudio = false;
  if (!object || !object->ple_SourceProjekt || !object->ple_SourceSample) return false;
  const uint32_t kind = ObjectKind(object);
  if (kind & kUploadPictureKind) return true;
  if (!(kind & kUploadSoundKinds)) return false;
  char path[kProjektPathSize] = {};
  GetMediaProjektPath(object->ple_SourceProjekt, path, sizeof(path));
  if (IsMp3Path(path)) return true;
  GetProjektSourcePath(object->ple_SourceProjekt, path, sizeof(path));
  if (IsMp3Path(path)) return true;
  if (unsupportedAudio) *unsupportedAudio = true;
  return false;
}

// An object that is neither visual nor sound matches both questions, and so does one that carries
// bits of both masks.
bool ObjectMatchesUploadKind(ProjektInfo* movie, PlayListEntry* object, bool video) {
  if (!movie || !object) return false;
  const uint32_t kind = ObjectKind(object);
  if (!(kind & (kUploadVisualKinds | kUploadAudioKinds))) return true;
  return video ? (kind & kUploadVisualKinds) != 0 : (kind & kUploadAudioKinds) != 0;
}

// Appends to the list and returns its whole length, so entries already in it are counted too. One
// unsupported sound in the selection is enough to set the flag, even if other objects were
// collected.
int CollectSelectedUploadObjects(ProjektInfo* movie, std::vector<PlayListEntry*>* list, bool* unsupportedAudio) {
  if (unsupportedAudio) *unsupportedAudio = false;
  EachObject(movie, [&](int, PlayListEntry* object) {
    if (!(object->ple_Flags & PLE_SELECTED)) return;
    bool unsupported = false;
    if (IsUploadableObject(movie, object, &unsupported) && list) list->push_back(object);
    if (unsupported && unsupportedAudio) *unsupportedAudio = true;
  });
  return list ? static_cast<int>(list->size()) : 0;
}

// The return value is the number of sound objects on all tracks, not the length of the list; it is
// 0 if the service takes no MP3. The list gets uploadable objects of the first track only.
int CollectRangeUploadObjects(ProjektInfo* movie, const CKorvaZir& zir, std::vector<PlayListEntry*>* list,
                              int64_t start, int64_t end) {
  int audio = 0;
  EachObject(movie, [&](int track, PlayListEntry* object) {
    const int64_t from = object->ple_StartZeit, to = object->ple_EndZeit;
    // Both ends are inclusive: an object from 100 to 200 counts for a range from 200 to 300. The
    // third test catches an object that covers the whole range and has neither end inside it.
    const bool overlaps = (from >= start && from <= end) || (to >= start && to <= end) || (from <= start && to >= end);
    if (!overlaps) return;
    if (ObjectKind(object) & kUploadAudioKinds) ++audio;
    if (track == 0 && list && IsUploadableObject(movie, object, nullptr)) list->push_back(object);
  });
  return zir.IsMediaTypeSupported(kZirTypeMp3) ? audio : 0;
}

bool UpdateUploadPicturesCommand(ProjektInfo* movie, int mode, bool wholeMovie) {
  if (!movie) return false;
  CKorvaZir zir(mode);
  if (!zir.IsAvailable()) return false;
  std::vector<PlayListEntry*> list;
  if (wholeMovie) return CollectRangeUploadObjects(movie, zir, &list, 0, INT_MAX) > 0 || !list.empty();
  bool unsupported = false;
  CollectSelectedUploadObjects(movie, &list, &unsupported);
  // In album mode a selection of unsupported sound alone keeps the command enabled, so that
  // UploadPictures can be called and show its notice.
  return !list.empty() || (mode == kZirModeAlbum && unsupported);
}

// With wholeMovie the first track's objects go out with the movie's sound as one MP3; otherwise
// only the selected objects go, and no MP3 is made because audio stays 0. True means that the
// transfer was started and returned no error.
bool UploadPictures(ProjektInfo* movie, int mode, bool wholeMovie) {
  if (!movie) return false;
  CKorvaZir zir(mode);
  if (!zir.IsAvailable()) return false;
  std::vector<PlayListEntry*> list;
  int audio = 0;
  bool rangeTaken = false;
  LONGLONG rangeStart = 0, rangeLength = 0;
  if (wholeMovie) {
    LONGLONG start = 0, length = 0;
    GetExportRange(movie, &start, &length, TRUE, TRUE);
    rangeStart = start;
    rangeLength = length;
    std::vector<PlayListEntry*> all, range;
    // The whole movie and the marked range are both collected before anything is queued, because
    // the question below depends on how they differ.
    const int allAudio = CollectRangeUploadObjects(movie, zir, &all, 0, INT_MAX);
    const int rangeAudio = CollectRangeUploadObjects(movie, zir, &range, start, start + length);
    list = all;
    audio = allAudio;
    // Asked only when the markers change what would be sent.
    if ((!all.empty() || allAudio) && ((!range.empty() && range.size() != all.size()) ||
                                       (rangeAudio != 0 && rangeAudio != allAudio))) {
      // With 10 objects in the movie and 4 in the range the question comes up. If the range holds
      // neither objects nor sound there is no question, and the whole movie is sent.
      if (AskUserChoice(GetResString(196), GetResString(197), GetResString(198), GetResString(199))) {
        list = range;
        audio = rangeAudio;
        rangeTaken = true;
      }
    }
  } else {
    bool unsupported = false;
    CollectSelectedUploadObjects(movie, &list, &unsupported);
    // The notice does not end the upload; the supported objects of the selection are still sent.
    if (unsupported) ShowUnsupportedAudioNotice();
  }
  if (list.empty() && audio == 0) return false;
  for (PlayListEntry* object : list) zir.AddObject(movie, object);
  std::string sound;
  if (audio != 0) {
    // The movie's sound goes beside the pictures as MP3, over the range
    // when the range's pictures were taken.
    sound = AuFolder(kFolderTemp) + fs::path(movie->pi_FileName[0] ? movie->pi_FileName : "Movie").stem().string() +
            ".MP3";
    const std::vector<uint8_t> format = CreateMp3UploadFormat();
    ZirConversionSettings mp3;
    mp3.kind = 2;
    int16_t channels = 0;
    std::memcpy(&channels, format.data() + 2, 2);
    int32_t samplesPerSecond = 0, bytesPerSecond = 0;
    std::memcpy(&samplesPerSecond, format.data() + 4, 4);
    std::memcpy(&bytesPerSecond, format.data() + 8, 4);
    mp3.audioChannels = channels;
    mp3.audioSampleRate = samplesPerSecond;
    // The format counts bytes and the settings count bits: 7000 * 8 = 56000 bit/s.
    mp3.audioBitRate = bytesPerSecond * 8;
    char target[MAX_PATH] = {};
    std::snprintf(target, sizeof target, "%s", sound.c_str());
    // Without a chosen range a length of 0 is passed, which ExportProjectForUpload takes as the
    // whole movie.
    const bool ranged = wholeMovie && rangeTaken;
    if (ExportProjectForUpload(movie, &mp3, target, sizeof target, ranged ? rangeStart : 0, ranged ? rangeLength : 0)) {
      // The export may have changed the name, so the queue and the later removal must use the path
      // it handed back.
      sound = target;
      _TExtPicInfo record;
      record.movie = movie;
      record.sourceFile = sound;
      zir.AddFile(record, true);
    } else {
      LogPrintf(1, "%s(%d): CInfoException created/thrown: 0x%.8x\n", __FILE__, __LINE__,
                static_cast<unsigned>(E_FAIL));
      // A failed sound export does not stop the pictures. The empty name keeps the removal below
      // from touching a file that this call did not make.
      sound.clear();
    }
  }
  bool sent = false;
  if (zir.QueuedFileCount() > 0) {
    const HRESULT result = zir.StartTransfer(0);
    // The selection is cleared only after a successful transfer, so a failed one can be repeated
    // with the same objects.
    if (result >= 0 && !wholeMovie)
      EachObject(movie, [](int, PlayListEntry* object) { object->ple_Flags &= ~PLE_SELECTED; });
    sent = result >= 0;
  }
  // The queued record refers to the MP3 by its path, so the file may go only after StartTransfer
  // has returned.
  if (!sound.empty()) {
    std::error_code error;
    fs::remove(sound, error);
  }
  return sent;
}

// One matching object is enough, and a movie without objects leaves the command disabled.
bool UpdateUploadMovieCommand(ProjektInfo* movie, bool video) {
  if (!movie) return false;
  CKorvaZir zir(kZirModeAlbum);
  if (!zir.IsAvailable()) return false;
  bool any = false;
  EachObject(movie, [&](int, PlayListEntry* object) { any = any || ObjectMatchesUploadKind(movie, object, video); });
  return any;
}

// Sends the movie itself or, if it is the project exported last and that file still exists, the
// finished file when the user prefers it. The transfer may call for an export, which is when the
// stored names change.
bool UploadMovie(ProjektInfo* movie, bool video, bool fromMenu) {
  if (!movie) return false;
  std::string target = AuMoviePath(movie);
  const std::string lastProject = ReadProgramIniString("zir", "LastExportedProject", "").GetString();
  const std::string lastFile = ReadProgramIniString("zir", "LastExportedFile", "").GetString();
  ProjektInfo* queued = movie;
  std::error_code error;
  if (movie->pi_FileName[0] && target == lastProject && !lastFile.empty() && fs::is_regular_file(lastFile, error)) {
    std::string question;
    if (!LoadResString(kIdsZirAlreadyExported, question) || question.empty())
      question = "This film has already been exported!";
    // The second answer sends the file of that export as it is.
    if (AskTwoChoices(question.c_str(), kIdsZirExportMovie, kIdsZirUploadFilm) != 1) {
      target = lastFile;
      // Without a movie the record stands for a plain file, and ExportForUpload then works from
      // the file's path.
      queued = nullptr;
    }
  }
  CKorvaZir zir(kZirModeAlbum);
  if (!zir.IsAvailable()) return false;
  _TExtPicInfo record;
  record.movie = queued;
  record.sourceFile = target;
  zir.AddFile(record, video);
  // The queue length is the check on whether AddFile took the record, since its result is not
  // looked at here.
  if (zir.QueuedFileCount() == 0) {
    LogPrintf(1, "Album upload: nothing of %s to send", target.c_str());
    return false;
  }
  const HRESULT result = zir.StartTransfer(kAuMovieTransfer);
  if (result >= 0 && !fromMenu)
    EachObject(movie, [](int, PlayListEntry* object) { object->ple_Flags &= ~PLE_SELECTED; });
  return result >= 0;
}

// Exports one queued record into the export folder and returns its bytes. The exported file stays
// there, so that UploadMovie can offer it again. The result is filled only on success, and its
// width and height are the limits from the settings, not measured from the file.
HRESULT ExportQueuedFileForUpload(_TExtPicInfo* file, const ZirConversionSettings* settings, const char* name,
                                  ZirFileDataResult* result) {
  if (!file || !settings || !name || !result || settings->size != 72) return E_INVALIDARG;
  const std::string folder = AuFolder(kFolderExport);
  std::error_code error;
  // The test for an existing folder comes first because create_directories returns false when
  // there was nothing to create.
  if (folder.empty() || (!fs::is_directory(folder, error) && !fs::create_directories(folder, error)))
    return E_INVALIDARG;
  // The engine names the file; it lands in the export folder and nowhere else.
  const std::string plain = AuPlainName(name);
  if (plain.empty()) {
    LogPrintf(1, "Album upload: the export name \"%s\" is refused", name);
    return E_INVALIDARG;
  }
  char target[MAX_PATH] = {};
  // snprintf returns the length the full text would have had, so a value of at least the buffer
  // size means a cut path, which is refused.
  if (static_cast<size_t>(std::snprintf(target, sizeof target, "%s%s", folder.c_str(), plain.c_str())) >= sizeof target)
    return E_INVALIDARG;
  if (!ExportForUpload(file->movie, file->uploadFile.c_str(), settings, target, sizeof target)) return E_FAIL;
  // Remembered as soon as the export is done, before the file is read back. By now target holds
  // the name really written, and a movie without a file name is not remembered because it could
  // not be matched later.
  if (file->movie && file->movie->pi_FileName[0]) {
    WriteProgramIniString("zir", "LastExportedProject", AuMoviePath(file->movie).c_str());
    WriteProgramIniString("zir", "LastExportedFile", target);
  }
  ExplorerBrowseTo(0, "fs::" + fs::path(target).parent_path().string() + "/");
  ExplorerResyncLists();
  BYTE* data = nullptr;
  int64_t size = 0;
  if (!CKorvaZir::ReadFileToMemory(target, &data, &size)) return E_FAIL;
  result->data = data;
  result->dataSize = size;
  result->width = settings->maxWidth;
  result->height = settings->maxHeight;
  return S_OK;
}

namespace {

// The buffers of an offline render of one frame at a size, as the export
// renders its frames.
class AuFrameRender {
 public:
  // Each buffer holds a bitmap header followed directly by its pixels. At 160 x 120 with a stride
  // of 480 bytes a 24-bit buffer takes 480 * 120 + 40 = 57640 bytes.
  AuFrameRender(int width, int height) : width_(width), height_(height) {
    const size_t stride = LpbiStride(width, 24);
    const size_t alphaStride = LpbiStride(width, 8);
    Make(picture_, stride * height + sizeof(BITMAPINFOHEADER), 24);
    Make(work1_, stride * height + sizeof(BITMAPINFOHEADER), 24);
    Make(work2_, stride * height + sizeof(BITMAPINFOHEADER), 24);
    Make(alpha1_, alphaStride * height + sizeof(BITMAPINFOHEADER), 8);
    Make(alpha2_, alphaStride * height + sizeof(BITMAPINFOHEADER), 8);
  }
  // Each call draws into the same buffers, so a frame has to be used or copied before the next
  // call.
  BITMAPINFOHEADER* Render(ProjektInfo* movie, int32_t position) {
    const RECT rect{0, 0, width_, height_};
    return DrawRealTimeBMPandAVI_(movie, position, nullptr, &rect, SIZE{width_, height_},
                                  static_cast<double>(width_) / height_, static_cast<DWORD>(picture_.size()),
                                  static_cast<DWORD>(alpha1_.size()), Header(picture_), Header(alpha1_),
                                  Header(work1_), Header(alpha2_), Header(work2_), nullptr, kAuDrawFlags);
  }

 private:
  // The export's draw flags without the anti-flicker filter.
  static constexpr uint32_t kAuDrawFlags = 52;
  static BITMAPINFOHEADER* Header(std::vector<BYTE>& buffer) {
    return reinterpret_cast<BITMAPINFOHEADER*>(buffer.data());
  }
  void Make(std::vector<BYTE>& buffer, size_t size, WORD bits) {
    buffer.assign(size, 0);
    BITMAPINFOHEADER* h = Header(buffer);
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = width_;
    h->biHeight = height_;
    h->biPlanes = 1;
    h->biBitCount = bits;
    h->biSizeImage = static_cast<DWORD>(size - sizeof(BITMAPINFOHEADER));
  }
  int width_, height_;
  std::vector<BYTE> picture_, work1_, work2_, alpha1_, alpha2_;
};

// The frames drawn for the album are stills of their own: none of them goes
// into the frame caches, nor is taken from them, while this lives.
struct AuCacheBypass {
  // Entering and leaving have to stay paired, which the destructor ensures on every return; a copy
  // would leave twice.
  AuCacheBypass() { EnterFrameCacheBypass(true); }
  ~AuCacheBypass() { EnterFrameCacheBypass(false); }
  AuCacheBypass(const AuCacheBypass&) = delete;
  AuCacheBypass& operator=(const AuCacheBypass&) = delete;
};

// A rendered 24-bit frame as a picture.
QImage AuFramePicture(const BITMAPINFOHEADER* frame) {
  // Expects a 24-bit frame with a positive width and a height other than zero, which both callers
  // check first. The height may be negative, so its absolute value is the row count.
  const int fw = frame->biWidth, fh = std::abs(frame->biHeight);
  const size_t stride = LpbiStride(fw, 24);
  const auto* bits = reinterpret_cast<const uchar*>(frame) + frame->biSize + frame->biClrUsed * 4;
  QImage picture(fw, fh, QImage::Format_RGB888);
  for (int y = 0; y < fh; ++y) {
    // A positive height means the rows are stored from the bottom up: with 120 rows, picture row 0
    // is read from stored row 119. A negative height is read in order.
    const uchar* row = bits + static_cast<size_t>(frame->biHeight > 0 ? fh - 1 - y : y) * stride;
    uchar* out = picture.scanLine(y);
    for (int x = 0; x < fw; ++x) {
      // The bitmap stores blue, green, red and the picture wants red, green, blue, so the outer
      // two bytes change places.
      out[3 * x] = row[3 * x + 2];
      out[3 * x + 1] = row[3 * x + 1];
      out[3 * x + 2] = row[3 * x];
    }
  }
  return picture;
}

}  // namespace

// Draws frame by frame from the object's start, or from 0 without an object, and saves the first
// one that is not black. The picture goes into the export folder under the project's name, so the
// project must have one. A movie that stays black or runs out of time gives false.
bool RenderStillPicture(ProjektInfo* project, PlayListEntry* object, bool jpeg, char* path, int pathSize,
                        const ZirConversionSettings* settings) {
  if (!project || !path || pathSize <= 0 || !project->pi_FileName[0]) return false;
  int width = 160, height = 120;
  if (settings && settings->maxWidth > 0 && settings->maxHeight > 0) {
    width = settings->maxWidth;
    height = settings->maxHeight;
  }
  const std::string folder = AuFolder(kFolderExport);
  std::error_code error;
  if (!fs::is_directory(folder, error)) fs::create_directories(folder, error);
  const std::string target =
      folder + fs::path(project->pi_FileName).stem().string() + (jpeg ? ".jpg" : ".bmp");
  // Checked before any drawing, so the copy into path at the end fits with its terminator.
  if (target.size() >= static_cast<size_t>(pathSize)) return false;
  int64_t end = 0;
  EachObject(project, [&](int, PlayListEntry* o) { end = std::max<int64_t>(end, o->ple_EndZeit); });
  // At least one sample, so the loop moves on. Without a known frame length a 25th of a second is
  // used, 44100 / 25 = 1764 samples.
  const double step = std::max(1.0, views::SamplesPerFrame(project).value_or(project->pi_Periods / 25.0));
  // The limit is tested between frames, so one slow frame can run past it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(49999);
  AuFrameRender render(width, height);
  const AuCacheBypass bypass;
  for (double at = object ? object->ple_StartZeit : 0; at < end; at += step) {
    if (std::chrono::steady_clock::now() > deadline) break;
    BITMAPINFOHEADER* frame = render.Render(project, static_cast<int32_t>(at));
    if (!frame || frame->biBitCount != 24 || frame->biWidth <= 0 || frame->biHeight == 0) continue;
    CImageInfo info;
    // Set before Analyse, which judges the frame black or not with this level.
    info.darkLevel = 35.0f;
    info.Analyse(frame, nullptr, IMAGEINFO_BLACK);
    if (info.resultFlags & IMAGEINFO_BLACK) continue;
    const QImage picture = AuFramePicture(frame);
    if (!picture.save(QString::fromStdString(target), jpeg ? "JPEG" : "BMP", 100)) return false;
    std::memcpy(path, target.c_str(), target.size() + 1);
    return true;
  }
  return false;
}

// Makes a JPEG through RenderStillPicture, reads it into memory and deletes it again. A movie is
// drawn from its first visual object in track order, which need not be the earliest in time; a
// plain file gets a temporary movie.
HRESULT PrepareStillPicture(_TExtPicInfo* file, const ZirConversionSettings* settings, ZirFileDataResult* result) {
  if (!file || !settings || !result) return E_INVALIDARG;
  char path[MAX_PATH] = {};
  bool made = false;
  if (file->movie) {
    // The movie's first picture or video object.
    PlayListEntry* first = nullptr;
    EachObject(file->movie, [&](int, PlayListEntry* o) {
      if (!first && (ObjectKind(o) & kUploadVisualKinds)) first = o;
    });
    made = RenderStillPicture(file->movie, first, true, path, sizeof path, settings);
  } else {
    NewProjektParams params;
    InitNewProjektParams(&params);
    const std::string folder = AuFolder(kFolderMovie);
    params.npp_DirName = folder.c_str();
    params.npp_FileName = kZirExportMovieName;
    ProjektInfo* movie = CreateProjekt(&params, 0);
    if (!movie) return E_FAIL;
    PlayListEntry* object = AddFileToArrangement(file->uploadFile.c_str(), nullptr, 0, 0, movie, 2, false, 0, 0, 0);
    if (object && object->ple_SourceProjekt) object->ple_SourceProjekt->pi_Flags |= PF_FILES_NOT_OWN;
    // The picture is named after the file, not after the temporary movie.
    std::snprintf(movie->pi_FileName, sizeof movie->pi_FileName, "%s", fs::path(file->uploadFile).filename().c_str());
    // The path and the result are plain local values, so they outlive the movie deleted next.
    made = object && RenderStillPicture(movie, object, true, path, sizeof path, settings);
    DeleteProjekt(movie);
  }
  if (!made) return E_FAIL;
  BYTE* data = nullptr;
  int64_t size = 0;
  // The bytes and the picture, opened only for its size, are both loaded before the file is
  // removed. The removal comes before the check, so a failed read leaves no file behind either.
  const bool read = CKorvaZir::ReadFileToMemory(path, &data, &size);
  QImage picture(QString::fromLatin1(path));
  std::error_code error;
  fs::remove(path, error);
  if (!read) return E_FAIL;
  result->data = data;
  result->dataSize = size;
  // These are the dimensions of the finished picture, not the limits from the settings.
  result->width = picture.width();
  result->height = picture.height();
  return S_OK;
}

// A record's own object is used as it is and stays the caller's. A record with a movie but no
// object leaves m_object null, and Render then returns an empty picture.
CZirPictureRender::CZirPictureRender(_TExtPicInfo* file) {
  if (!file) return;
  if (file->object) {
    m_object = file->object;
    return;
  }
  if (file->movie) return;
  // A picture without a movie is drawn as the one object of a project of
  // its own.
  NewProjektParams params;
  InitNewProjektParams(&params);
  const std::string folder = AuFolder(kFolderMovie);
  params.npp_DirName = folder.c_str();
  params.npp_FileName = kZirRenderPictureName;
  m_temporary = CreateProjekt(&params, 0);
  if (!m_temporary) return;
  m_object = AddFileToArrangement(file->uploadFile.c_str(), nullptr, 0, 0, m_temporary, 2, false, 0, 0, 0);
  if (!m_object) return;
  if (m_object->ple_SourceProjekt) m_object->ple_SourceProjekt->pi_Flags |= PF_FILES_NOT_OWN;
  // Effects are loaded only for a record that asks for rendering and names a side file; otherwise
  // the picture is drawn as imported.
  if (file->render && !file->sideFile.empty()) picturesettings::ReadObjectVideoEffects(m_object, 0);
}

CZirPictureRender::~CZirPictureRender() {
  // Only the project made here is deleted. An object taken from the record belongs to its own
  // movie and is left alone.
  if (m_temporary) DeleteProjekt(m_temporary);
}

SIZE CZirPictureRender::SourceSize() const {
  if (!m_object || !m_object->ple_SourceProjekt) return SIZE{0, 0};
  return GetPictureProjectResolution(m_object->ple_SourceProjekt);
}

// Needs an object, so Render tests for one before calling. Negative fade lengths count as zero.
int32_t CZirPictureRender::ShownPosition() const {
  // The picture as it stands between its fades, not a frame faded to black.
  const int64_t start = m_object->ple_StartZeit, end = m_object->ple_EndZeit;
  const int64_t in = start + std::max<int32_t>(0, m_object->ple_StartOffset);
  const int64_t out = end - std::max<int32_t>(0, m_object->ple_TempEndOffset);
  // From 1000 to 5000 with fades of 1000 and 2000 the full picture lasts from 2000 to 3000, so
  // 2500 is taken. If the fades meet or overlap, the middle of the object is used instead, here
  // 3000.
  const int64_t at = in < out ? in + (out - in) / 2 : start + (end - start) / 2;
  // The end itself is already outside the object, hence end - 1. The max keeps the upper limit
  // from falling below the lower one for an object without length, which clamp does not allow.
  return static_cast<int32_t>(std::clamp<int64_t>(at, start, std::max(start, end - 1)));
}

// The frame is drawn with local buffers, so it is copied into a QImage before they go. An object,
// size, buffer or frame that cannot be used gives an empty picture.
QImage CZirPictureRender::Render(int width, int height) const {
  if (!m_object || width <= 0 || height <= 0) return {};
  const SIZE size{width, height};
  CGraphicBuffers buffers;
  if (!buffers.CheckBuffers(size, size, __FILE__, __LINE__)) return {};
  const RECT rect{0, 0, width, height};
  BITMAPINFOHEADER* frame = nullptr;
  {
    const AuCacheBypass bypass;
    frame = DrawObjectFrame(m_object, ShownPosition(), nullptr, &rect, size, static_cast<double>(width) / height,
                            &buffers, 9, 496);
  }
  if (!frame || frame->biBitCount != 24 || frame->biWidth <= 0 || frame->biHeight == 0) return {};
  return AuFramePicture(frame);
}
