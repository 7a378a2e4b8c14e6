#include "online/album/AlbumUpload.h"

#include "core/log/Logger.h"
#include "core/memory/AskUserChoice.h"
#include "core/text/ResString.h"
#include "export/vidx_export/ExportOperations.h"
#include "model/insert/ImportMedia.h"
#include "model/records/Lookups.h"
#include "online/album/KorvaZir.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

#include <strings.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

constexpr uint32_t kUploadAudioKinds = 0x2B;
constexpr uint32_t kUploadSoundKinds = 0x23;
constexpr uint32_t kUploadVisualKinds = 0x12010;
constexpr uint32_t kUploadPictureKind = 0x2000;

bool IsMp3Path(const char* path) {
  const size_t n = path ? std::strlen(path) : 0;
  return n > 4 && strcasecmp(path + n - 4, ".mp3") == 0 && std::filesystem::is_regular_file(path);
}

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

}  // namespace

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

bool ObjectMatchesUploadKind(ProjektInfo* movie, PlayListEntry* object, bool video) {
  if (!movie || !object) return false;
  const uint32_t kind = ObjectKind(object);
  if (!(kind & (kUploadVisualKinds | kUploadAudioKinds))) return true;
  return video ? (kind & kUploadVisualKinds) != 0 : (kind & kUploadAudioKinds) != 0;
}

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

int CollectRangeUploadObjects(ProjektInfo* movie, const CKorvaZir& zir, std::vector<PlayListEntry*>* list,
                              int64_t start, int64_t end) {
  int audio = 0;
  EachObject(movie, [&](int track, PlayListEntry* object) {
    const int64_t from = object->ple_StartZeit, to = object->ple_EndZeit;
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
  return !list.empty() || (mode == kZirModeAlbum && unsupported);
}

bool UploadPictures(ProjektInfo* movie, int mode, bool wholeMovie) {
  if (!movie) return false;
  CKorvaZir zir(mode);
  if (!zir.IsAvailable()) return false;
  std::vector<PlayListEntry*> list;
  int audio = 0;
  if (wholeMovie) {
    LONGLONG start = 0, length = 0;
    GetExportRange(movie, &start, &length, TRUE, TRUE);
    std::vector<PlayListEntry*> all, range;
    const int allAudio = CollectRangeUploadObjects(movie, zir, &all, 0, INT_MAX);
    const int rangeAudio = CollectRangeUploadObjects(movie, zir, &range, start, start + length);
    list = all;
    audio = allAudio;
    // Asked only when the markers change what would be sent.
    if ((!all.empty() || allAudio) && ((!range.empty() && range.size() != all.size()) ||
                                       (rangeAudio != 0 && rangeAudio != allAudio))) {
      if (AskUserChoice(GetResString(196), GetResString(197), GetResString(198), GetResString(199))) {
        list = range;
        audio = rangeAudio;
      }
    }
  } else {
    bool unsupported = false;
    CollectSelectedUploadObjects(movie, &list, &unsupported);
    if (unsupported) LogPrintf(1, "Album upload: selected sound that is no MP3 file stays out");
  }
  if (list.empty() && audio == 0) return false;
  for (PlayListEntry* object : list) zir.AddObject(movie, object);
  // The movie's sound as MP3 beside the pictures needs the album's MP3
  // export, which this system does not have: the sound stays out.
  if (audio != 0) LogPrintf(1, "Album upload: the movie's sound (%d objects) is not sent", audio);
  if (zir.QueuedFileCount() == 0) return false;
  const HRESULT result = zir.StartTransfer(0);
  if (result >= 0 && !wholeMovie)
    EachObject(movie, [](int, PlayListEntry* object) { object->ple_Flags &= ~PLE_SELECTED; });
  return result >= 0;
}

HRESULT ExportQueuedFileForUpload(_TExtPicInfo* file, const ZirConversionSettings* settings, const char* name,
                                  ZirFileDataResult* result) {
  if (!file || !settings || !name || !result || settings->size != 72) return E_INVALIDARG;
  // The album's formats (Windows Media, the album's MP3 settings) have no
  // exporter in this system yet: the file is refused rather than sent in
  // another format under the asked name.
  LogPrintf(1, "Album upload: no export of %s into kind %d for %s", file->uploadFile.c_str(),
            static_cast<int>(settings->kind), name);
  return E_FAIL;
}
