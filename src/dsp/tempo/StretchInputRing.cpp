/*
 * Keeps the newest stereo frames of a source in a circular buffer, as int16 or float, and serves
 * them by absolute frame position. FeedStretchInputRing pulls what is missing from the source, in
 * sequence, then turns the position into a buffer index and copies out. Each pull may also collect
 * the source's markers into the marker state, so beats, quarters and the data end advance with the
 * audio. Written total, oldest frame and oldest index must change together, as the mapping from
 * position to index rests on them.
 */
#include "dsp/tempo/StretchInputRing.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/midi/StudioBuffer.h"
#include "core/memory/TypedMemory.h"
#include "dsp/tempo/TempoDiagnostics.h"
#include "model/services/ProjektSizeTempo.h"

namespace {

// Four bytes a stereo frame plus room for 500 more. Freeing passes the size again, so allocation
// and release must share this formula.
int32_t Bytes16(int32_t frames) { return frames * 4 + 2000; }
// Eight bytes a frame, again with room for 500 more.
int32_t BytesFloat(int32_t frames) { return frames * 8 + 4000; }

int32_t RingSize(const StretchInputRing* ring) {
  // Follows the current studio buffer size, so two calls can give different results; what was
  // really allocated is kept in sir_AllocatedFrames.
  return ring->sir_BaseSize + ring->sir_Multiplier * (GetStudioBufferSize() / 2);
}

bool SameName(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

// Skips a run of '_' and returns where it ends.
const char* SkipUnderscores(const char* text) {
  while (*text == '_') ++text;
  return text;
}

void ReadInformationMarker(StretchMarkerState* engine, const char* name) {
  // Names with this mark carry neither tempo nor length for the state.
  if (std::strstr(name, "RMX")) return;
  // "BPM_A_128.5" sets the analysed flag and a tempo of 128.5, if IsValidBPM accepts it;
  // "BPM128.5" sets the tempo alone. The search is case-sensitive, unlike SameName.
  if (const char* bpm = std::strstr(name, "BPM")) {
    const char* rest = SkipUnderscores(bpm + 3);
    if (*rest == 'W') {
      engine->sms_TempoWritten = 1;
      rest = SkipUnderscores(rest + 1);
    } else if (*rest == 'A') {
      engine->sms_TempoAnalysed = 1;
      rest = SkipUnderscores(rest + 1);
    }
    double tempo = 0.0;
    if (std::sscanf(rest, "%lg", &tempo) == 1 && IsValidBPM(tempo)) engine->sms_InfoTempo = tempo;
    return;
  }
  if (const char* len = std::strstr(name, "LEN")) {
    const char* rest = SkipUnderscores(len + 3);
    // The length needs one of these letters before it: "LEN_F_4000" gives 4000, while "LEN_4000"
    // is ignored.
    if (*rest != 'F' && *rest != 'O') return;
    rest = SkipUnderscores(rest + 1);
    int length = 0;
    if (std::sscanf(rest, "%d", &length) == 1) engine->sms_InfoLength = length;
  }
}

// One part of a pull: `frames` frames at `destination` for the chain
// position `position`.
template <typename Sample>
void PullPart(StretchInputRing* ring, Sample* destination, int32_t frames, StretchChainSource* source,
              int32_t suction, int32_t bytesPerFrame) {
  if (frames <= 0) return;
  if (source && source->scs_Fill) {
    // Cleared before the fill, so that the markers found afterwards belong to this part and their
    // offsets count from its start.
    source->scs_Markers.clear();
    source->scs_Fill(source->scs_Context, destination, frames * bytesPerFrame, ring->sir_FetchPosition);
  } else {
    // Without a source the ring takes in silence, and its positions move on all the same.
    std::memset(static_cast<void*>(destination), 0, static_cast<size_t>(frames) * bytesPerFrame);
  }
  if (suction == 1 && ring->sir_Markers && ring->sir_Markers->sms_Beats)
    SuckBlockMarkers(ring, source, ring->sir_FetchPosition, frames);
  // Moves only after the markers are read, since their offsets are relative to the old position.
  // The second part of a wrapped pull then asks the source for the frames that follow directly.
  ring->sir_FetchPosition += frames;
}

template <typename Sample>
void Pull(StretchInputRing* ring, Sample* buffer, Sample*& write, int32_t n, StretchChainSource* source,
          int32_t suction, const char* emptyText) {
  if (!ring || !buffer) return;
  if (n <= 0) {
    ReportStretchDiagnostic(0, 1, 0, emptyText);
    return;
  }
  // A request smaller than the ring wraps at most once, which is what the two parts below allow
  // for.
  if (n >= ring->sir_Size) {
    ReportStretchDiagnostic(0, 1, 0, "RB Anforderung > RBSize");
    return;
  }
  constexpr int32_t bytesPerFrame = static_cast<int32_t>(2 * sizeof(Sample));
  // A pull that ends exactly at the buffer's end takes the other branch with a rest of 0. The
  // write pointer then returns to the start instead of standing behind the last frame.
  if (ring->sir_WriteIndex + n < ring->sir_Size) {
    PullPart(ring, write, n, source, suction, bytesPerFrame);
    write += 2 * n;
  } else {
    // With a size of 1000, a write index of 900 and 200 frames, 100 go to the end and 100 to the
    // start, leaving the index at 100.
    const int32_t first = ring->sir_Size - ring->sir_WriteIndex;
    PullPart(ring, write, first, source, suction, bytesPerFrame);
    write = buffer;
    ring->sir_Wrapped = 1;
    const int32_t rest = n - first;
    PullPart(ring, write, rest, source, suction, bytesPerFrame);
    write += 2 * rest;
  }
  ring->sir_TotalWritten += n;
  ring->sir_WrittenEnd = ring->sir_TotalWritten;
  ring->sir_WriteIndex = static_cast<int32_t>((write - buffer) / 2);
  if (ring->sir_Wrapped) {
    // Once wrapped, the next place to write holds the oldest frame. After 1100 frames in a ring of
    // 1000 that is index 100, holding frame 100.
    ring->sir_OldestIndex = ring->sir_WriteIndex >= ring->sir_Size ? 0 : ring->sir_WriteIndex;
    ring->sir_OldestFrame = ring->sir_TotalWritten - ring->sir_Size;
  } else {
    // Until the first wrap nothing has been overwritten, so frame 0 is still at index 0.
    ring->sir_OldestIndex = 0;
    ring->sir_OldestFrame = 0;
  }
}

template <typename Sample, typename Out>
void CopyOut(const StretchInputRing* ring, const Sample* buffer, const Sample*& read, int32_t start, int32_t frames,
             Out* out) {
  // `start` must lie inside the ring; the caller checks this. `read` is left at the frame after
  // the last one copied.
  read = buffer + 2 * start;
  int32_t index = start;
  for (int32_t f = 0; f < frames; ++f) {
    // The cast changes the type without scaling the value.
    out[2 * f] = static_cast<Out>(read[0]);
    out[2 * f + 1] = static_cast<Out>(read[1]);
    if (++index >= ring->sir_Size) {
      index = 0;
      read = buffer;
    } else {
      read += 2;
    }
  }
}

void ClearCounters(StretchInputRing* ring) {
  // A format that is not in use has a null buffer, and its pointers become null with it.
  ring->sir_Write16 = ring->sir_Read16 = ring->sir_Buffer16;
  ring->sir_WriteFloat = ring->sir_ReadFloat = ring->sir_BufferFloat;
  ring->sir_TotalWritten = ring->sir_WriteIndex = ring->sir_OldestIndex = ring->sir_OldestFrame = 0;
  // With the fetch position at 0 the source is asked from its beginning again.
  ring->sir_WrittenEnd = ring->sir_Wrapped = ring->sir_FetchPosition = 0;
}

}  // namespace

void ConstructStretchInputRing(StretchInputRing* ring, int32_t format, int32_t multiplier, int32_t baseSize) {
  // The assignment that follows clears the buffer pointers without freeing them, so a ring that
  // owns a buffer has to go through FreeStretchInputRing first.
  if (!ring) return;
  *ring = StretchInputRing{};
  ring->sir_Format = format;
  ring->sir_BaseSize = baseSize;
  ring->sir_Multiplier = multiplier;
  ring->sir_Size = RingSize(ring);
  ring->sir_ResetMark = 1;
  AllocStretchInputRing(ring);
}

void AllocStretchInputRing(StretchInputRing* ring) {
  if (!ring) return;
  // An existing buffer is kept, so a repeated call amounts to a reset. One buffer at most is made,
  // and the other pointer stays null; later code tells the format by that.
  if (!ring->sir_Buffer16 && !ring->sir_BufferFloat && ring->sir_Size > 0) {
    if (ring->sir_Format == STRETCH_RING_INT16)
      ring->sir_Buffer16 = static_cast<int16_t*>(AllocTypedMemory(Bytes16(ring->sir_Size), MEMTYPE_VARNEK));
    else
      ring->sir_BufferFloat = static_cast<float*>(AllocTypedMemory(BytesFloat(ring->sir_Size), MEMTYPE_VARNEK));
    // A failed allocation leaves 0 frames, and the reset below then brings the ring's size down to
    // 0.
    ring->sir_AllocatedFrames = (ring->sir_Buffer16 || ring->sir_BufferFloat) ? ring->sir_Size : 0;
  }
  ResetStretchInputRing(ring);
}

void ResetStretchInputRing(StretchInputRing* ring) {
  if (!ring) return;
  ClearCounters(ring);
  // The studio buffer size may have changed since the buffer was made: the
  // ring never claims more frames than its buffer holds.
  ring->sir_Size = RingSize(ring);
  if (ring->sir_Size > ring->sir_AllocatedFrames) ring->sir_Size = ring->sir_AllocatedFrames;
  // The last beat and quarter go back to 0, or markers from a restarted source would be rejected
  // as not newer.
  ring->sir_LastBeat = ring->sir_LastQuarter = ring->sir_DataEnd = 0;
  ring->sir_ResetMark = 1;
}

void FreeStretchInputRing(StretchInputRing* ring) {
  if (!ring) return;
  // The size comes from the allocated frames, because sir_Size may have changed in a reset since.
  if (ring->sir_Buffer16) FreeTypedMemory(ring->sir_Buffer16, Bytes16(ring->sir_AllocatedFrames), MEMTYPE_VARNEK);
  if (ring->sir_BufferFloat)
    FreeTypedMemory(ring->sir_BufferFloat, BytesFloat(ring->sir_AllocatedFrames), MEMTYPE_VARNEK);
  ring->sir_Buffer16 = nullptr;
  ring->sir_BufferFloat = nullptr;
  // With 0 here a later reset cannot claim frames of a buffer that is gone.
  ring->sir_AllocatedFrames = 0;
  ClearCounters(ring);
}

void FeedStretchInputRing(StretchInputRing* ring, float* outFloat, int16_t* out16, int32_t position, int32_t frames,
                          StretchChainSource* source, int32_t outputFormat, int32_t suction, int32_t noPull) {
  if (!ring) return;
  // Positions are absolute frames since the last reset, and `end` is exclusive.
  const int32_t end = position + frames;
  if (end > ring->sir_WrittenEnd || frames > ring->sir_Size) {
    // Counts from what has been written, not from `position`: with 5000 written, a request for 500
    // frames at 6000 pulls 1500, so no gap arises in the ring.
    const int32_t missing = end - ring->sir_WrittenEnd;
    // More than the ring holds: nothing is read, so no frame outside the
    // ring's buffer or its newest stretch ever reaches the grains.
    if (missing >= ring->sir_Size || frames > ring->sir_Size) {
      ReportStretchDiagnostic(2, 1, 0, "Man will mehr lesen als im Ringbuffer vorhanden ist");
      return;
    }
    if (!noPull) {
      // Only the buffer that exists is filled; pulling for both would advance the source twice.
      if (ring->sir_Buffer16) FillStretchInputRing16(ring, missing, source, suction, position);
      if (ring->sir_BufferFloat) FillStretchInputRingFloat(ring, missing, source, suction, position);
    }
  }
  if (end > ring->sir_WrittenEnd) ReportStretchDiagnostic(1, 3, 0, "Ringbuffermaterial zu wenig am Ende");
  if (position < ring->sir_OldestFrame) {
    ReportStretchDiagnostic(1, 3, 11, "Ringbuffermaterial zu wenig am Anfang");
    // Frames before this one are overwritten, so the copy begins at the oldest one held.
    position = ring->sir_OldestFrame;
  }
  // Without an output the call still pulls, which fills the ring ahead of a later read.
  if ((!outFloat && !out16) || frames <= 0 || ring->sir_Size <= 0) return;
  // In a ring of 1000 with oldest index 100 and oldest frame 100, position 1050 gives 1050, which
  // wraps to index 50. For a held position one subtraction is enough, as both the offset and the
  // oldest index are below the size.
  int32_t start = position + ring->sir_OldestIndex - ring->sir_OldestFrame;
  if (start >= ring->sir_Size) start -= ring->sir_Size;
  if (start < 0 || start >= ring->sir_Size) return;
  // 0 asks for float, any other value for int16. The matching output pointer must be given, or
  // nothing is copied.
  const bool wantFloat = outputFormat == 0;
  if (ring->sir_BufferFloat) {
    const float* read = ring->sir_ReadFloat;
    if (wantFloat && outFloat) CopyOut(ring, ring->sir_BufferFloat, read, start, frames, outFloat);
    else if (!wantFloat && out16) CopyOut(ring, ring->sir_BufferFloat, read, start, frames, out16);
    ring->sir_ReadFloat = const_cast<float*>(read);
  } else if (ring->sir_Buffer16) {
    const int16_t* read = ring->sir_Read16;
    if (wantFloat && outFloat) CopyOut(ring, ring->sir_Buffer16, read, start, frames, outFloat);
    else if (!wantFloat && out16) CopyOut(ring, ring->sir_Buffer16, read, start, frames, out16);
    ring->sir_Read16 = const_cast<int16_t*>(read);
  }
}

void ReadStretchInputRing(float* out, int32_t position, int32_t frames, StretchSourceReader* reader) {
  // Reading is not passive: it pulls missing frames and collects their markers, so it can push old
  // frames out of the ring. Without a reader `out` is left as it was.
  if (reader) FeedStretchInputRing(reader->ssr_Ring, out, nullptr, position, frames, reader->ssr_Source, 0, 1, 0);
}

void ReadStretchInputRing16(int16_t* out, int32_t position, int32_t frames, StretchSourceReader* reader) {
  if (reader) FeedStretchInputRing(reader->ssr_Ring, nullptr, out, position, frames, reader->ssr_Source, 1, 1, 0);
}

void FillStretchInputRing16(StretchInputRing* ring, int32_t frames, StretchChainSource* source, int32_t suction,
                            int32_t /*position*/) {
  // `position` plays no part, as a pull goes on from the ring's own fetch position.
  if (ring) Pull(ring, ring->sir_Buffer16, ring->sir_Write16, frames, source, suction, "RB Anforderung Länge kleiner Null");
}

void FillStretchInputRingFloat(StretchInputRing* ring, int32_t frames, StretchChainSource* source, int32_t suction,
                               int32_t /*position*/) {
  if (ring) Pull(ring, ring->sir_BufferFloat, ring->sir_WriteFloat, frames, source, suction, "RB Anforderung < 0");
}

void SuckBlockMarkers(StretchInputRing* ring, StretchChainSource* source, int32_t position, int32_t frames) {
  if (!ring || !source || !ring->sir_Markers) return;
  StretchMarkerState* engine = ring->sir_Markers;
  // A jump is only reported; the expected position is then set from this block, so one jump gives
  // one report.
  if (position != engine->sms_ExpectedPosition)
    ReportStretchDiagnostic(1, 3, 0, "Markersaugfunktion Startpos Diskontuninität");
  engine->sms_ExpectedPosition = position + frames;
  // Searched ahead of the main loop, because the result decides on the beat rewind and gives the
  // data end its offset. The first match in list order wins, whether it is a data end or a loop
  // end.
  int32_t dataEndOffset = -1;
  for (const TempoMarker& marker : source->scs_Markers)
    if ((SameName(marker.tm_Text, "Data end") || SameName(marker.tm_Text, "Loop end")) && marker.tm_Position >= 0) {
      dataEndOffset = marker.tm_Position;
      break;
    }
  const bool hasDataEnd = dataEndOffset >= 0;
  if (source->scs_Markers.empty() && !hasDataEnd) return;
  // A block with markers but neither segments nor an end sends beat writing back to its start
  // place, so the beats that follow replace those stored from there.
  if (source->scs_SegmentCount == 0 && !hasDataEnd) engine->sms_BeatWrite = engine->sms_BeatStart;
  for (const TempoMarker& marker : source->scs_Markers) {
    const char* name = marker.tm_Text;
    if (hasDataEnd && SameName(name, "Data end")) {
      // Set at a data end marker only, but with the offset found above. With a loop end at 300
      // listed before a data end at 800, a block at 10000 gives 10300.
      ring->sir_DataEnd = position + dataEndOffset;
    } else {
      // Marker offsets count from the block's start; the tables hold absolute frames.
      const int32_t p = marker.tm_Position + position;
      if (SameName(name, "Beat")) {
        // Only a beat later than the last one is stored, which keeps the stored positions rising
        // and drops repeats.
        if (p > ring->sir_LastBeat && engine->sms_Beats && engine->sms_Capacity > 0) {
          // The table is circular: a write index outside it starts over at 0.
          if (engine->sms_BeatWrite < 0 || engine->sms_BeatWrite >= engine->sms_Capacity) engine->sms_BeatWrite = 0;
          engine->sms_Beats[engine->sms_BeatWrite++] = p;
          ring->sir_LastBeat = p;
        }
      } else if (SameName(name, "Loop end") || SameName(name, "Data end") || SameName(name, "Bar")) {
      } else if (SameName(name, "Quar")) {
        // Quarters follow the same rule with a last position and write index of their own.
        if (p > ring->sir_LastQuarter && engine->sms_Quarters && engine->sms_Capacity > 0) {
          if (engine->sms_QuarterWrite < 0 || engine->sms_QuarterWrite >= engine->sms_Capacity)
            engine->sms_QuarterWrite = 0;
          engine->sms_Quarters[engine->sms_QuarterWrite++] = p;
          ring->sir_LastQuarter = p;
        }
      } else if (marker.tm_Flags & TEMPO_MARKER_INFORMATION) {
        // Reached only by names that match none of the fixed ones above.
        ReadInformationMarker(engine, name);
      }
    }
    if (engine->sms_BeatWrite > kStretchMarkerLimit) {
      ReportStretchDiagnostic(2, 1, 0, "zu viele Marker ");
      break;
    }
  }
}

void WrapRingPointer16(const StretchInputRing* ring, int16_t** pointer) {
  // Pointers count samples, two a frame, so the end lies at twice the size. A pointer standing
  // there goes back to the first frame.
  if (ring && pointer && ring->sir_Buffer16 && *pointer - ring->sir_Buffer16 >= 2 * ring->sir_Size)
    *pointer = ring->sir_Buffer16;
}

void WrapRingPointerFloat(const StretchInputRing* ring, float** pointer) {
  if (ring && pointer && ring->sir_BufferFloat && *pointer - ring->sir_BufferFloat >= 2 * ring->sir_Size)
    *pointer = ring->sir_BufferFloat;
}

void StepBackRingPointer16(const StretchInputRing* ring, int16_t** pointer) {
  if (!ring || !pointer || !ring->sir_Buffer16) return;
  // A pointer at the buffer's start is set to one past its end, so that the caller can then step
  // down to the last frame. The step itself is not taken here.
  if (*pointer - ring->sir_Buffer16 < 1) *pointer = ring->sir_Buffer16 + 2 * ring->sir_Size;
  if (*pointer < ring->sir_Buffer16) ReportStretchDiagnostic(0, 1, 0, "RB Pointer außerhalb Speicher");
}

void StepBackRingPointerFloat(const StretchInputRing* ring, float** pointer) {
  if (!ring || !pointer || !ring->sir_BufferFloat) return;
  // The float counterpart, with the same target behind the last frame.
  if (*pointer - ring->sir_BufferFloat < 1) *pointer = ring->sir_BufferFloat + 2 * ring->sir_Size;
  if (*pointer < ring->sir_BufferFloat) ReportStretchDiagnostic(0, 1, 0, "RB Pointer außerhalb Speicher");
}
