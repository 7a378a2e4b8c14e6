/*
 * Decides per object and per source whether pictures can be copied or must be rendered, and keeps
 * the table that ties a movie to its export module. SetMovieExportModule fills that table, and
 * IsSourceFormatCompatible reads it, so the format question answers 0 until a module has been set.
 * The other checks read only the records of the movie, its tracks and its sources.
 */
#include "export/vidx_export/ExportObjectChecks.h"

#include <cstring>
#include <map>
#include <mutex>

#include "formats/jxv/ExportModuleInterfaces.h"
#include "formats/video/VideoStream.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/Lookups.h"
#include "records/PlayListEntry.h"
#include "records/Ranges.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace {

bool AnyWord(const GraphicFlagSet& set) {
  for (int i = 0; i < 4; ++i)
    if (set.gfs_Words[i]) return true;
  return false;
}

// Guards the map only. A module pointer handed out by GetMovieExportModule is used after the lock
// is released, so the module must outlive that use.
std::mutex g_modulesLock;
std::map<ProjektInfo*, IJXVideoExport*> g_modules;

// The media kind bit of video material.
constexpr uint32_t kVideoMedia = 0x10;

}  // namespace

void SetMovieExportModule(ProjektInfo* movie, IJXVideoExport* module) {
  std::lock_guard<std::mutex> lock(g_modulesLock);
  // A null module removes the entry; it has to be removed before the module goes away, as the map
  // holds a plain pointer.
  if (module)
    g_modules[movie] = module;
  else
    g_modules.erase(movie);
}

IJXVideoExport* GetMovieExportModule(ProjektInfo* movie) {
  std::lock_guard<std::mutex> lock(g_modulesLock);
  auto it = g_modules.find(movie);
  return it == g_modules.end() ? nullptr : it->second;
}

int IsSourceFormatCompatible(ProjektInfo* movie, PlayListEntry* object) {
  IJXVideoExport* module = movie ? GetMovieExportModule(movie) : nullptr;
  if (!module || !object || !object->ple_SourceProjekt || !object->ple_SourceSample) return 0;
  auto* reader = static_cast<IJXVideoStream*>(object->ple_SourceProjekt->pi_MediaReader);
  if (!reader || !(object->ple_SourceSample->si_Kind & kVideoMedia)) return 0;
  VideoStreamInfo wanted{};
  wanted.vsi_Size = kVideoStreamInfoSize;
  if (FAILED(module->GetExportInfo(&wanted, 0))) return 0;
  VideoStreamInfo source{};
  source.vsi_Size = kVideoStreamInfoSize;
  if (FAILED(reader->GetStreamInfo(&source))) return 0;
  // For DV the frame rectangles must be identical: a 720 by 576 source against a 720 by 480 module
  // gives 0. For kind 0x400 the kinds alone decide, and a mixed pair gives 0.
  if (wanted.vsi_Kind == EXPORT_KIND_DV && source.vsi_Kind == EXPORT_KIND_DV)
    return std::memcmp(&wanted.vsi_Frame, &source.vsi_Frame, sizeof wanted.vsi_Frame) == 0 ? 1 : 0;
  return wanted.vsi_Kind == 0x400 && source.vsi_Kind == 0x400 ? 1 : 0;
}

int ObjectNeedsRendering(ProjektInfo* movie, PlayListEntry* object, LONGLONG position) {
  if (!object) return 0;
  if (GetPlayListEntryTempoFactor(object, 0, movie) != 1.0f) return 1;
  // Both ends of the span are inclusive. With start 1000, offset 200, end 5000 and end offset 500,
  // positions 1200 to 4500 pass, while 1199 and 4501 need rendering.
  if (position < static_cast<LONGLONG>(object->ple_StartZeit) + object->ple_StartOffset) return 1;
  if (position > static_cast<LONGLONG>(object->ple_TempEndZeit) - object->ple_TempEndOffset) return 1;
  if (object->ple_VideoMixFlags != 0xFFFF) return 1;
  if (AnyWord(object->ple_RFXActive)) return 1;
  // The track can only be found through the movie; without one, its effects are left out of the
  // answer.
  if (movie) {
    if (SampleInfo* track = GetTrackOfObject(movie, object); track && AnyWord(track->si_RFXActive)) return 1;
  }
  if (AnyWord(object->ple_GraphicFlags3)) return 1;
  return 0;
}

HRESULT FindTwoFreeAdjacentTracks(ProjektInfo* movie, LONG* index) {
  if (!movie) return E_INVALIDARG;
  if (index) *index = 0;
  int run = 0;
  for (int32_t t = 0;; ++t) {
    SampleInfo* track = GetTrackAtIndex(movie, t);
    if (!track) break;
    const bool free = track->si_PlayListEntries == 0 && !(track->si_TrackFlags & TRACK_MUTE);
    // A used or muted track resets the count. For used, free, free the count reaches 2 at track 2,
    // and the index becomes 1.
    run = free ? run + 1 : 0;
    if (run == 2) {
      if (index) *index = t - 1;
      return S_OK;
    }
  }
  // S_FALSE is a success code, and the index is then 0, so callers must compare with S_OK before
  // using it.
  return S_FALSE;
}

int IsInterlacedSource(ProjektInfo* media, int strict) {
  if (!media || !IsMediaOrSubProjekt(media)) return 0;
  int interlaced = 0;
  auto* reader = static_cast<IJXVideoStream*>(media->pi_MediaReader);
  if (reader && !(media->pi_RecordingFlags[0] & PRF_FIELDS_BY_FLAGS)) {
    VideoStreamInfo info{};
    info.vsi_Size = kVideoStreamInfoSize;
    // The picture height alone decides here: 480 lines give 1, 479 give 0. A reader that fails to
    // answer gives 0.
    interlaced = SUCCEEDED(reader->GetStreamInfo(&info)) && info.vsi_Frame.bottom - info.vsi_Frame.top > 479;
  } else {
    interlaced = (media->pi_FieldFlags & (PFF_INTERLACED | PFF_INTERLACED_CAPTURE)) != 0;
  }
  if (strict && (media->pi_RecordingFlags[1] & PRF_PROGRESSIVE_MASK)) interlaced = 0;
  return interlaced;
}

int ProjectHasInterlacedVideo(ProjektInfo* movie) {
  if (!movie || movie->pi_Type == PROJEKT_MEDIA) return 0;
  for (SampleInfo* track : TracksOf(movie)) {
    if (track->si_TrackFlags & 0x1) continue;
    for (PlayListEntry* object : ObjectsOf(track))
      if (IsInterlacedSource(object->ple_SourceProjekt, 1)) return 1;
  }
  return 0;
}
