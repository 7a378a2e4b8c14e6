/*
 * Feeds an object's time-stretch with source frames and tells it where beats, loop ends and the
 * end of the data fall. ObjectTempoFill does the work: the first fill fixes the starting source
 * position, and later fills go on from the progress kept in the request. It reads pieces straight
 * through or round the loop, widens mono to stereo and notes each piece read as a source range.
 * Markers pass through AddBeatMarker and are gathered in source frames, then rescaled by the pitch
 * factor as the last step.
 */
#include "audio/output/ObjectChains.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "audio/output/MasterChains.h"
#include "audio/output/ObjectRender.h"
#include "core/memory/MinList.h"
#include "model/edit/BeatMarkers.h"
#include "model/services/ProjektSizeTempo.h"
#include "records/Marker.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace {

// The stretch of its source an object plays: its original source positions
// once a tempo change has scaled its start and end (its two offsets are its
// fade lengths).
bool HasOriginalRange(const PlayListEntry* object) { return object->ple_OrigEndSample > object->ple_OrigStartSample; }
// Start and end switch to the original range under the same test, so their difference never mixes
// scaled and original positions.
int64_t SourceStartOf(const PlayListEntry* object) {
  return HasOriginalRange(object) ? object->ple_OrigStartSample : object->ple_StartSample;
}
int64_t SourceEndOf(const PlayListEntry* object) {
  return HasOriginalRange(object) ? object->ple_OrigEndSample : object->ple_EndSample;
}

// ple_Flags2 bits of the audio.
constexpr uint32_t PLE2_TEMPO_INFO_OFF = 0x8000;  // plays at factor 1 from its start
constexpr uint32_t PLE2_REMIX = 0x2000000;
constexpr uint32_t kSourceKindMidi = 0x8;

bool NearZero(double value) { return std::fabs(value) < 1e-6; }

// Appends texts such as BPM_W_120 or LEN_F_441000. The analysed tempo is used only when the
// written one is near zero, and with neither there is no BPM marker. Without a source project only
// RMX and LEN_O can appear.
void InformationMarkers(ObjectFillRequest* request, PlayListEntry* object, ProjektInfo* media) {
  char text[64];
  if (media) {
    const double written = GetProjectBPM(&media->pi_PiRv, 1);
    const double analysed = GetProjectBPM(&media->pi_PiRv, 2);
    if (!NearZero(written)) {
      std::snprintf(text, sizeof text, "%s_%s_%g", "BPM", "W", written);
      AddBeatMarker(request, 0, text, -2);
    } else if (!NearZero(analysed)) {
      std::snprintf(text, sizeof text, "%s_%s_%g", "BPM", "A", analysed);
      AddBeatMarker(request, 0, text, -2);
    }
    std::snprintf(text, sizeof text, "%s_%s_%d", "LEN", "F", media->pi_Size);
    AddBeatMarker(request, 0, text, -2);
  }
  if (object->ple_Flags2 & PLE2_REMIX) AddBeatMarker(request, 0, "RMX", -2);
  std::snprintf(text, sizeof text, "%s_%s_%d", "LEN", "O", static_cast<int32_t>(SourceEndOf(object) - SourceStartOf(object)));
  AddBeatMarker(request, 0, text, -2);
}

}  // namespace

// The returned pointer points into the request's vector, so the next marker appended may
// invalidate it.
TempoMarker* AddBeatMarker(ObjectFillRequest* request, int32_t position, const char* text, int32_t value) {
  if (!request) return nullptr;
  TempoMarker marker{};
  const char* name = text ? text : "Beat";
  const size_t length = std::min<size_t>(std::strlen(name), kBeatMarkerNameLength);
  // No terminator is copied; the bytes after the name are zero because the marker starts zeroed.
  std::memcpy(marker.tm_Text, name, length);
  marker.tm_Position = position;
  marker.tm_Position2 = -1;
  marker.tm_Value = position;
  if (value >= 0) {
    marker.tm_Value = value;
  } else if (value == -2) {
    marker.tm_Value = -2;
    marker.tm_Flags |= TEMPO_MARKER_INFORMATION;
  }
  request->ofr_Markers.push_back(marker);
  return &request->ofr_Markers.back();
}

int32_t CopyBeatCursorsToBlock(ObjectFillRequest* request, ProjektInfo* project, int32_t from, int32_t length,
                               int32_t blockStart, uint32_t flags) {
  if (!project || !(flags & 4) || UsesDspBeatMarkers(project)) return 1;
  // Widened to 64 bits so that from + length cannot overflow.
  const int64_t end = static_cast<int64_t>(from) + length;
  for (MarkerListEntry* marker : NodesOf<MarkerListEntry>(&project->pi_CursorList, &project->pi_Cursors)) {
    if (marker->mle_StartSample < from) continue;
    // Stopping here relies on the cursor list being in order of start. With from 1000, length 500
    // and blockStart 200, a beat at 1100 lands on 300 and one at 1500 is left out.
    if (marker->mle_StartSample >= end) break;
    char name[kMarkerNameSize];
    std::snprintf(name, sizeof name, "%s", marker->mle_Name);
    if (IsBeatName(name)) AddBeatMarker(request, marker->mle_StartSample - from + blockStart, name, -1);
  }
  return 1;
}

// Empty pieces are dropped. The destination is a frame of the fill and may lie past its end, since
// the look-ahead is recorded here too.
void RecordStretchSourceRange(ObjectFillRequest* request, ProjektInfo* source, int64_t sourcePosition, int32_t length,
                              int32_t destination, int32_t kind) {
  if (request && length > 0)
    request->ofr_SourceRanges.push_back(StretchSourceRange{source, sourcePosition, length, destination, kind});
}

int32_t ObjectTempoFill(ObjectFillRequest* request) {
  if (!request || request->ofr_OwnerKind != FILL_OWNER_OBJECT || !request->ofr_Owner) return 0;
  const int32_t frameBytes = request->ofr_Format == CHAIN_FORMAT_INT16_STEREO   ? 4
                             : request->ofr_Format == CHAIN_FORMAT_FLOAT_STEREO ? 8
                                                                                : 0;
  if (!frameBytes) return -1;
  ObjectFillOwner* owner = request->ofr_Owner;
  PlayListEntry* object = owner->ofo_Object;
  SampleInfo* source = object ? object->ple_SourceSample : nullptr;
  if (!object || !source || !request->ofr_Destination) return 0;
  ProjektInfo* media = object->ple_SourceProjekt;
  // 4096 bytes of float stereo give 512 frames; an input limit of 300 cuts that to 300.
  int32_t frames = std::max(0, request->ofr_Bytes / frameBytes);
  if (request->ofr_InputLimit > 0) frames = std::min(frames, request->ofr_InputLimit);
  // Clears the whole buffer, not just the frames to be read, so whatever is skipped or lies past
  // the data end stays silent.
  std::memset(request->ofr_Destination, 0, static_cast<size_t>(std::max(0, request->ofr_Bytes)));
  // Must come before the start block: the information markers are added only on the first fill and
  // would be lost by a later clear.
  request->ofr_Markers.clear();
  request->ofr_BeatMarkers = CountBeatMarkers(media);
  const bool tempoInfo = !(object->ple_Flags2 & PLE2_TEMPO_INFO_OFF);
  if (!(request->ofr_State & FILL_STARTED)) {
    request->ofr_State |= FILL_STARTED;
    if (tempoInfo) {
      const double tempo = GetObjectTempoFactors(object, &request->ofr_Pitch);
      // At the object's start the stored source start is taken as it is. Elsewhere the position is
      // computed: with factor 1.5, StartSample 2000, StartZeit 10000 and a fill at 10400, it is
      // 1.5 * 2400 = 3600.
      request->ofr_SourcePosition =
          request->ofr_FillPosition == object->ple_StartZeit
              ? SourceStartOf(object)
              : std::llround(tempo * (static_cast<double>(object->ple_StartSample) - object->ple_StartZeit +
                                      request->ofr_FillPosition));
    } else {
      request->ofr_Pitch = 1.0;
      request->ofr_SourcePosition = 0;
    }
    InformationMarkers(request, object, media);
  }
  const bool midi = (source->si_Kind & kSourceKindMidi) != 0;
  const int64_t dataEnd = !tempoInfo && media ? media->pi_Size : midi ? object->ple_EndSample : SourceEndOf(object);
  const int64_t loopStart = midi ? object->ple_LoopStart : object->ple_OrigLoopStart;
  const int64_t loopEnd = midi ? object->ple_LoopEnd : object->ple_OrigLoopEnd;
  // An empty loop counts as none, since the walk below divides by the loop length.
  const bool looped = (object->ple_Flags & PLE_LOOPED) && loopEnd > loopStart;
  const int32_t channels = source->si_Channels == 2 ? 2 : 1;
  const bool force16 = request->ofr_Format == CHAIN_FORMAT_INT16_STEREO;
  ProjektInfo* projekt = owner->ofo_Projekt;
  int64_t position = request->ofr_SourcePosition;

  // Reads a piece into the destination at frame `at`, a mono piece widened
  // to stereo in place.
  auto read = [&](int64_t from, int32_t at, int32_t count) {
    if (count <= 0) return true;
    // Counts and source positions are in samples, so they scale with the channels, while the
    // destination offset is always that of a stereo frame.
    if (!ReadObjectSourceSamples(projekt, object, count * channels, source, request->ofr_Destination, from * channels,
                                 2 * at, force16))
      return false;
    if (channels == 1) {
      auto widen = [&](auto* values) {
        values += 2 * at;
        // Runs from the last frame down, because widening upwards would overwrite mono samples not
        // yet read.
        for (int32_t i = count - 1; i >= 0; --i) values[2 * i] = values[2 * i + 1] = values[i];
      };
      if (force16)
        widen(static_cast<int16_t*>(request->ofr_Destination));
      else
        widen(static_cast<float*>(request->ofr_Destination));
    }
    RecordStretchSourceRange(request, media, from, count, at, FILL_OWNER_OBJECT);
    return true;
  };
  // Marks the end once until the state is reset. It reads position by reference, so it has to run
  // before position advances, or the remaining length in its value would be too short.
  auto markDataEnd = [&](int64_t at) {
    if ((request->ofr_State & FILL_DATA_END_MARKED) || at < 0) return;
    request->ofr_State |= FILL_DATA_END_MARKED;
    const auto frame = static_cast<int32_t>(at);
    AddBeatMarker(request, frame, "Data end", static_cast<int32_t>(std::max<int64_t>(0, dataEnd - position)));
    AddBeatMarker(request, frame, "Beat", -1);
  };

  if (!looped) {
    const auto count = static_cast<int32_t>(std::clamp<int64_t>(dataEnd - position, 0, frames));
    if (!read(position, 0, count)) return 0;
    // The end is announced early when it falls in the look-ahead: with 1024 frames, a look-ahead
    // of 512 and 1200 frames left, the marker sits at frame 1200.
    if (dataEnd - position < int64_t{frames} + std::max(0, request->ofr_LookAhead)) markDataEnd(dataEnd - position);
    position += count;
  } else {
    // Walks the loop from `from` over the destination frames [at, to):
    // reads each piece (past the fill only records it) and marks each wrap.
    auto walk = [&](int64_t& from, int32_t at, int32_t to, bool reading) {
      if (from < loopStart) {
        // Before the loop starts the source is not heard.
        const auto skip = static_cast<int32_t>(std::min<int64_t>(to - at, loopStart - from));
        at += skip;
        from += skip;
      } else if (from >= loopEnd) {
        // Folds a position past the loop back into it: for a loop from 100 to 400, 950 becomes 100
        // + 850 % 300 = 350.
        from = loopStart + (from - loopStart) % (loopEnd - loopStart);
      }
      // In the same loop, 600 frames from 350 are read as runs of 50, 300 and 250, with wraps
      // marked at frames 50 and 350.
      while (at < to) {
        const auto run = static_cast<int32_t>(std::min<int64_t>(to - at, loopEnd - from));
        if (reading && !read(from, at, run)) return false;
        if (!reading) RecordStretchSourceRange(request, media, from, run, at, FILL_OWNER_OBJECT);
        at += run;
        from += run;
        if (from >= loopEnd) {
          AddBeatMarker(request, at, "Loop end", 0);
          AddBeatMarker(request, at, "Beat", -1);
          from = loopStart;
        }
      }
      return true;
    };
    if (!walk(position, 0, frames, true)) return 0;
    // The look-ahead walks on a copy, so the next fill still starts where the reading stopped.
    int64_t ahead = position;
    if (request->ofr_LookAhead > 0) walk(ahead, frames, frames + request->ofr_LookAhead, false);
  }
  request->ofr_SourcePosition = position;
  request->ofr_FillPosition += request->ofr_Backward ? -frames : frames;
  const double pitch = request->ofr_Pitch;
  // Moves markers from source frames to stretched frames: frame 1000 at pitch 1.25 becomes 800.
  // Values keep their unscaled numbers, and a second position of -1 stays as the sign for none.
  if (!request->ofr_Markers.empty() && !NearZero(pitch - 1.0) && !NearZero(pitch)) {
    for (TempoMarker& marker : request->ofr_Markers) {
      marker.tm_Position = static_cast<int32_t>(std::lround(marker.tm_Position / pitch));
      if (marker.tm_Position2 >= 0) marker.tm_Position2 = static_cast<int32_t>(std::lround(marker.tm_Position2 / pitch));
    }
  }
  return 1;
}

// Drops the result, so a caller that must know whether the fill succeeded has to use
// ObjectTempoFill itself.
int32_t ObjectTempoFillEntry(ObjectFillRequest* request) {
  ObjectTempoFill(request);
  return 1;
}
