/*
 * Turns stretches of the input ring into grains and overlap-adds them into output blocks.
 * CreateGrain takes a free slot, reads the source, bakes the fades in and, when the ratios ask for
 * it, resamples or splices into a second buffer; the mixers then read the buffer that gs_Read16 or
 * gs_ReadFloat points at. A slot counts as taken while it holds a source buffer, and the mix that
 * reaches the grain's end frees it, so blocks have to be mixed in ascending order. ge_Live is kept
 * by the callers of ReleaseGrain, which does not touch it.
 */
#include "dsp/tempo/GrainEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/memory/TypedMemory.h"
#include "core/samples/ProcessingFlag.h"
#include "dsp/kernels/SpliceKernels.h"
#include "dsp/tempo/TempoDiagnostics.h"

namespace {

void Report(const char* text) { ReportStretchDiagnostic(1, 1, 0, text); }

// Once the flag is cleared, SpliceStretch stops its piece loop but still returns the full target
// length; what was not laid stays at the silence it filled in first. Relaxed order is enough
// because no other data is read on the strength of the flag.
bool Running() { return ProcessingEnabledFlag.load(std::memory_order_relaxed) != 0; }

// The two overloads let the templated LayPiece reach the kernel for its sample type.
void CrossfadeCopy(const float* source, int32_t sourceFrames, float* destination, int32_t from, int32_t count,
                   float fadeIn, float fadeOut, int32_t to, int32_t lag) {
  CrossfadeCopyFloat(source, sourceFrames, destination, 0, from, count, fadeIn, CROSSFADE_LINEAR, fadeOut,
                     CROSSFADE_LINEAR, to, lag);
}
void CrossfadeCopy(const int16_t* source, int32_t sourceFrames, int16_t* destination, int32_t from, int32_t count,
                   float fadeIn, float fadeOut, int32_t to, int32_t lag) {
  CrossfadeCopyInt16(source, sourceFrames, destination, 0, from, count, fadeIn, CROSSFADE_LINEAR, fadeOut,
                     CROSSFADE_LINEAR, to, lag);
}

// The lag by which the `fade` frames at `candidate` line up with those at `reference`.
template <typename Sample>
int32_t SpliceLag(const Sample* source, int32_t length, int32_t reference, int32_t candidate, int32_t fade) {
  // Just one of the two pointers is set, by the sample size, and the other stays null.
  const float* asFloat = nullptr;
  const int16_t* as16 = nullptr;
  if constexpr (sizeof(Sample) == 2) as16 = source;
  else asFloat = source;
  return FindSplicePoint(asFloat, as16, nullptr, nullptr, length, reference, fade, candidate, fade, 2048, 1024, fade,
                         1.0, nullptr);
}

// Lays one piece, first cut to what the source and the destination hold.
template <typename Sample>
void LayPiece(const Sample* source, int32_t length, Sample* destination, int32_t target, int32_t from, int32_t count,
              int32_t fadeIn, int32_t fadeOut, int32_t to, int32_t lag) {
  // A negative position or an empty piece is dropped, not shifted, so its place in the destination
  // stays silent or keeps what earlier pieces laid.
  if (from < 0 || to < 0 || count <= 0) {
    Report("Problem Grainlänge");
    return;
  }
  if (from + count > length || to + count > target) {
    Report("Problem Grainlänge");
    count = std::min(length - from, target - to);
  }
  // A piece lined up later than the source holds is cut short rather than
  // laid without its lag, which would leave a jump in phase at its splice.
  if (from + lag < 0) lag = 0;
  // (The crossfade copy keeps a lag only while half the fade-in is left
  // behind the piece.)
  if (lag != 0 && 2 * (from + lag + count) >= 2 * length - fadeIn) {
    // The new count makes the piece end, lag included, one frame before length - fadeIn / 2. With
    // length 1000, fadeIn 100, from 600, lag 80 and count 300 the test sees 1960 >= 1900, count
    // becomes 269 and the piece ends at source frame 949; without a fade-out of its own it then
    // gets one of 169 frames.
    count = length - fadeIn / 2 - 1 - from - lag;
    // The piece now ends early: it fades out there instead of stopping.
    if (fadeOut == 0) fadeOut = std::min(200, std::max(count - fadeIn, 0));
  }
  if (count <= 0) return;
  // The fade-out gets at most what the fade-in leaves, so the two never overlap inside a short
  // piece.
  fadeOut = std::min(fadeOut, std::max(count - fadeIn, 0));
  CrossfadeCopy(source, length, destination, from, count, static_cast<float>(fadeIn), static_cast<float>(fadeOut),
                to, lag);
}

// Here a is the source length, x the ratio and c the crossfade length. The source is cut into n +
// 1 segments of f frames; lengthening moves the output on by f + c per segment, shortening by f -
// c, so every splice gains or loses c frames without changing the pitch. A return of 0 means
// nothing was written and the caller keeps what it has.
template <typename Sample>
int32_t SpliceStretch(const Sample* source, int32_t a, Sample* destination, int32_t capacity, int32_t mono,
                      double x, int32_t c) {
  if (mono || !source || !destination || a < 1 || x <= 0.0 || c < 1) return 0;
  const int32_t target = static_cast<int32_t>(x * a);
  if (target < 1 || target > capacity) return 0;
  // Cleared first, because stopped loops and dropped pieces leave gaps.
  std::fill(destination, destination + 2 * static_cast<int64_t>(target), Sample{});
  // As many splices as whole fades fit into the change of length. For a = 4000 and c = 250, a
  // ratio of 1.25 gives target 5000, n = 4 and f = 800, and a ratio of 0.75 gives target 3000 with
  // the same n and f.
  const int32_t n = std::abs(target - a) / c;
  const int32_t f = a / (n + 1);
  if (f < 2 * c) Report("Grainlänge zu klein");
  int32_t l = 0;
  if (x >= 1.0) {
    // The output frames left after the n + 1 segments and n repeats; 5000 - 4 * 1050 - 800 = 0 in
    // the example above.
    const int32_t g = target - n * (c + f) - f;
    if (g > 2 * c) Report("Problem Grainlänge");
    int32_t m = 0;
    // Each piece is its segment plus c frames on either side, except at the ends of the grain. In
    // the example piece 0 lays source 0 to 1050 at 0, and piece 1 lays source 550 to 1850 at 800,
    // so they crossfade over output frames 800 to 1050.
    for (int32_t i = 0; i <= n && Running(); ++i) {
      const int32_t u = (i == n && g < 1) ? 0 : c;
      const int32_t v = i == 0 ? 0 : c;
      const int32_t w = f * (i + 1) + m - c;
      // When segments are shorter than the fade, the next piece would have to start before the
      // source. The carry lengthens this piece and moves the next one by the same amount: with f =
      // 100 and c = 250 it is 150, and piece 1 starts at source 100 + 150 - 250 = 0.
      const int32_t carry = w < 0 ? -w : 0;
      const int32_t from = std::max(0, f * i + m - v);
      int32_t count = carry + v + u + f - m;
      if (from + count > a) count = a - from;
      int32_t next = l;
      // The lag found here belongs to the next piece, while this one is laid with the lag found
      // before it. Grains of 2048 frames or fewer are spliced without lining up.
      if (a > 2048 && u > 0 && from + count < a) next = SpliceLag(source, a, from + count - l - u, from + count, u);
      LayPiece(source, a, destination, target, from, count, v, u, i * (f + c) + m - v, l);
      l = next;
      m = carry;
    }
    if (g > 0) {
      // The leftover is filled from the end of the source and placed to end exactly at target.
      const int32_t from = std::max(0, a - g - m - c);
      LayPiece(source, a, destination, target, from, a - from, c, 0, target - (a - from), 0);
    }
  } else {
    // Below zero when the overlapped segments run past the target. The last piece is then cut by
    // that much and fades out over it, and the source's final c frames are laid over the end, so
    // the grain still closes on the source's own ending.
    const int32_t g = n * (c - f) + target - f;
    for (int32_t t = 0; t <= n && Running(); ++t) {
      const bool last = t == n;
      const int32_t fadeOut = last ? (g < 0 ? -g : 0) : c;
      const int32_t fadeIn = t == 0 ? 0 : c;
      const int32_t from = f * t;
      const int32_t count = last && g < 0 ? f + g : f;
      int32_t next = l;
      if (a >= 2049 && fadeOut >= 1 && from + count < a)
        next = SpliceLag(source, a, from + count - l - fadeOut, from + count, fadeOut);
      // Segments start f apart in the source but f - c apart in the output; in the 0.75 example
      // pieces land at 0, 550, 1100, 1650 and 2200, and the last ends at 3000.
      LayPiece(source, a, destination, target, from, count, fadeIn, fadeOut, (f - c) * t, l);
      l = next;
    }
    if (g < 0) LayPiece(source, a, destination, target, a - c, c, c, 0, target - c, 0);
  }
  return target;
}

// The type must be the same when the buffer is allocated and when it is freed, so gs_MemoryMark
// has to be set before the allocation and left alone afterwards.
int32_t GrainMemoryType(const GrainSlot* grain) {
  return grain->gs_MemoryMark ? MEMTYPE_VARNEK_ZERO_DYN : MEMTYPE_VARNEK_DYN;
}

// The position t runs along the source in steps of ratio, and each output frame blends the two
// source frames around it, scaled by 0.98. Ratio 0.5 puts output frames at source 0, 0.5, 1 and so
// on.
template <typename Sample>
int32_t Resample(const Sample* source, int32_t length, Sample* destination, int32_t capacity, int32_t mono,
                 double ratio, TempoFollowRecord* follow) {
  if (mono || length < 1 || !source || !destination) return 0;
  if (!follow && (ratio <= 0.0 || ratio == 1.0)) return 0;
  double t = 0.0;
  int32_t written = 0;
  const Sample* previous = source;
  for (int32_t e = 0; e < length && written < capacity; ++e) {
    // One value is taken per input frame, even when that frame yields no output, so the record
    // advances with the source and not with the output.
    if (follow) ratio = NextTempoFollowValue(follow);
    const Sample* current = source + 2 * e;
    // The capacity test also ends this loop when a followed ratio is zero or negative and t stops
    // advancing.
    while (t <= e && written < capacity) {
      const double back = e - t;
      for (int32_t c = 0; c < 2; ++c) {
        const double value = current[c] * (1.0 - back) + previous[c] * back;
        if constexpr (sizeof(Sample) == 2)
          destination[2 * written + c] = static_cast<Sample>(static_cast<Sample>(std::trunc(value)) * 0.98);
        else
          destination[2 * written + c] = static_cast<Sample>(value * 0.98);
      }
      ++written;
      t += ratio;
    }
    previous = current;
  }
  return written;
}

// An empty block returns before the output is cleared.
template <typename Sample, typename Add>
void Mix(GrainEngine* engine, Sample* output, int32_t blockStart, int32_t blockEnd, int32_t mono, Add add) {
  const int32_t channels = mono ? 1 : 2;
  if (!engine || !output || blockEnd <= blockStart) return;
  std::fill(output, output + static_cast<int64_t>(blockEnd - blockStart) * channels, Sample{});
  for (int32_t i = 0; i < engine->ge_SlotCount; ++i) {
    GrainSlot& grain = engine->ge_Grains[i];
    const Sample* data;
    if constexpr (sizeof(Sample) == 2) data = grain.gs_Read16;
    else data = grain.gs_ReadFloat;
    // Null for a free slot, and also for a grain of the other sample format, which is then neither
    // mixed nor released here.
    if (!data) continue;
    const int32_t grainEnd = grain.gs_OutputStart + grain.gs_FinalLength;
    // Plain grains add nothing to the output here, yet are released on time like the others.
    if (!grain.gs_Plain) {
      const int32_t from = std::max(blockStart, grain.gs_OutputStart), to = std::min(blockEnd, grainEnd);
      for (int32_t f = from; f < to; ++f)
        for (int32_t c = 0; c < channels; ++c) {
          Sample& out = output[(f - blockStart) * channels + c];
          out = add(out, data[(f - grain.gs_OutputStart) * channels + c]);
        }
    }
    // Released in the block that reaches its end, including a grain that ended before the block
    // began. A grain that runs on keeps its slot for the next call.
    if (grainEnd <= blockEnd) {
      ReleaseGrain(&grain);
      --engine->ge_Live;
    }
  }
}

}  // namespace

// The buffers are released before the slots are overwritten, or their only pointers would be lost.
// Format, reader, fades and follow record stay as they were.
void ResetGrainEngine(GrainEngine* engine) {
  if (!engine) return;
  ReleaseAllGrains(engine);
  for (int32_t i = 0; i < kGrainSlots; ++i) {
    engine->ge_Grains[i] = GrainSlot{};
    engine->ge_Grains[i].gs_Index = i;
  }
  engine->ge_SlotCount = kGrainSlots;
  engine->ge_Live = 0;
}

// Frees the source and final buffers with the sizes they were allocated with. The read pointers
// are aliases of one of these and are not freed themselves. The slot keeps its index and becomes
// free for CreateGrain.
void ReleaseGrain(GrainSlot* grain) {
  if (!grain) return;
  const int32_t type = GrainMemoryType(grain);
  if (grain->gs_Source16) FreeTypedMemory(grain->gs_Source16, grain->gs_BufferSize, type);
  if (grain->gs_SourceFloat) FreeTypedMemory(grain->gs_SourceFloat, grain->gs_BufferSize, type);
  if (grain->gs_Final16) FreeTypedMemory(grain->gs_Final16, grain->gs_FinalBufferSize, MEMTYPE_VARNEK_ZERO_DYN);
  if (grain->gs_FinalFloat) FreeTypedMemory(grain->gs_FinalFloat, grain->gs_FinalBufferSize, MEMTYPE_VARNEK_ZERO_DYN);
  const int32_t index = grain->gs_Index;
  *grain = GrainSlot{};
  grain->gs_Index = index;
  grain->gs_Mark = -999;
}

void ReleaseAllGrains(GrainEngine* engine) {
  if (!engine) return;
  // Goes through the whole array whatever ge_SlotCount says. Testing the source buffers is enough,
  // since a final buffer is made only for a grain that has one.
  for (GrainSlot& grain : engine->ge_Grains)
    if (grain.gs_Source16 || grain.gs_SourceFloat) ReleaseGrain(&grain);
  engine->ge_Live = 0;
}

int32_t ResampledGrainLength(int32_t length, double ratio) {
  if (length < 1 || ratio <= 0.0) return 0;
  return static_cast<int32_t>(std::floor((length - 1) / ratio)) + 1;
}

int32_t ResampleGrainFloat(const float* source, int32_t length, float* destination, int32_t capacity, int32_t mono,
                           double ratio, TempoFollowRecord* follow) {
  return Resample(source, length, destination, capacity, mono, ratio, follow);
}

int32_t ResampleGrainInt16(const int16_t* source, int32_t length, int16_t* destination, int32_t capacity,
                           int32_t mono, double ratio, TempoFollowRecord* follow) {
  return Resample(source, length, destination, capacity, mono, ratio, follow);
}

// With null the resampler uses the grain's fixed pitch. An empty value list counts as not
// following.
TempoFollowRecord* FollowedTempoRecord(const GrainEngine* engine, const GrainRatios* ratios) {
  if (!engine || !ratios || !ratios->gr_TempoFollow) return nullptr;
  TempoFollowRecord* follow = engine->ge_Follow;
  return follow && follow->tfr_Enabled && !follow->tfr_Values.empty() ? follow : nullptr;
}

int32_t SpliceStretchGrainFloat(const float* source, int32_t length, float* destination, int32_t capacity,
                                int32_t mono, double ratio, int32_t fade) {
  return SpliceStretch(source, length, destination, capacity, mono, ratio, fade);
}

int32_t SpliceStretchGrainInt16(const int16_t* source, int32_t length, int16_t* destination, int32_t capacity,
                                int32_t mono, double ratio, int32_t fade) {
  return SpliceStretch(source, length, destination, capacity, mono, ratio, fade);
}

// Positions and fades are settled first, because the buffer size, its memory type and the ring
// read depend on them. Running out of slots also returns 1, so a result of 1 does not prove that a
// grain exists.
int32_t CreateGrain(GrainEngine* engine, int32_t sourceStart, int32_t outputStart, int32_t length,
                    const GrainRatios* ratios, int32_t skipRead, int32_t mono, int32_t sourceLimit, int32_t slotEnd,
                    StretchProcess* process, int32_t /*reason*/, int32_t trimStart, int32_t trimEnd, int32_t plain,
                    int32_t noFades, int32_t endFades, int32_t fadeIn, int32_t fadeOut) {
  if (!engine || !ratios) return 0;
  const double v = plain ? 1.0 : ratios->gr_Grain;
  if (length < 0) return 0;
  // A grain that would start past what the source holds is not made.
  if (static_cast<uint32_t>(sourceStart) > static_cast<uint32_t>(sourceLimit) ||
      static_cast<uint32_t>(sourceStart) > static_cast<uint32_t>(slotEnd)) {
    // The unsigned comparison refuses negative starts as well, since -1 becomes 4294967295; a
    // negative limit grows the same way and refuses no start from 0 up.
    Report("Problem Grainlänge");
    return 1;
  }
  GrainSlot* grain = nullptr;
  for (int32_t i = 0; i < std::min(engine->ge_SlotCount, kGrainSlots); ++i)
    if (!engine->ge_Grains[i].gs_Source16 && !engine->ge_Grains[i].gs_SourceFloat) {
      grain = &engine->ge_Grains[i];
      grain->gs_Index = i;
      break;
    }
  if (!grain) return 1;
  if (process) ++process->sp_Counters[0];
  grain->gs_Plain = plain;
  grain->gs_GrainPitch = ratios->gr_GrainPitch;
  grain->gs_TimeSplice = ratios->gr_TimeSplice;
  grain->gs_PhaseVocoder = process ? process->sp_PhaseVocoder : 0;
  grain->gs_TimeRatio = v;
  grain->gs_OutputStart = outputStart;
  grain->gs_SourceStart = sourceStart;
  grain->gs_Length = grain->gs_LengthCopy = length;
  grain->gs_SourceEnd = sourceStart + length;
  grain->gs_OutputEnd = outputStart + length;
  grain->gs_FadeOut = noFades ? 0 : fadeOut;
  grain->gs_FadeIn = noFades ? 0 : fadeIn;
  if (v == 0.0) Report("TS Faktor Null");
  if (grain->gs_GrainPitch == 0.0) Report("PS Faktor Null");
  int32_t k = 0;
  if (trimStart && process && process->sp_FadeInLength > 200) {
    // Halves the fade around its own centre. A fade of 400 moves the start by 100 on both axes and
    // becomes 200 long, so its middle stays 200 frames after the old start and source and output
    // stay lined up.
    k = grain->gs_FadeIn / 2 - grain->gs_FadeIn / 4;
    grain->gs_OutputStart += k;
    grain->gs_SourceStart += k;
    grain->gs_Length -= k;
    grain->gs_LengthCopy -= k;
    grain->gs_FadeIn /= 2;
  }
  if (trimEnd && process && process->sp_FadeOutLength > 100 && !noFades) {
    // The mirror image at the end: a fade-out of 400 shortens the grain by 100 and becomes 200
    // long, its middle staying where it was.
    const int32_t kk = grain->gs_FadeOut / 2 - grain->gs_FadeOut / 4;
    grain->gs_SourceEnd -= kk;
    grain->gs_OutputEnd -= kk;
    grain->gs_Length -= kk;
    grain->gs_LengthCopy -= kk;
    grain->gs_FadeOut /= 2;
  }
  if (!plain && endFades && process) {
    // The last grain gets a fade-out when more than 200 frames of data follow it, as it would
    // otherwise stop at full level.
    if (process->sp_LastGrain && grain->gs_SourceEnd + 200 < process->sp_DataEnd) {
      grain->gs_FadeOut = 200;
      if (grain->gs_SourceStart > process->sp_DataEnd - 100) Report("Add Fade Out zuviel");
    }
    if (process->sp_FirstGrain && grain->gs_SourceStart > 0) {
      if (grain->gs_SourceStart < 200) Report("Add Fade Out nicht bei Endgrain");
      // The first grain is extended backwards by up to 200 frames and fades in over them, so the
      // requested start is already at full level. Both starts move together and the ends stay.
      const int32_t back = std::min(200, grain->gs_SourceStart);
      grain->gs_FadeIn = back;
      grain->gs_SourceStart -= back;
      grain->gs_OutputStart -= back;
      grain->gs_Length += back;
      grain->gs_LengthCopy += back;
    }
  }
  if (grain->gs_Length < 0) grain->gs_Length = grain->gs_LengthCopy = 0;
  if (grain->gs_FadeIn > grain->gs_Length) {
    Report("Grainlänge FadeIn geht schief");
    grain->gs_FadeIn = grain->gs_Length;
  }
  if (grain->gs_FadeOut > grain->gs_Length) {
    Report("Grainlänge + FadeOut geht schief");
    grain->gs_FadeOut = grain->gs_Length;
  }
  const int32_t n = grain->gs_Length;
  // Set before GrainMemoryType reads it for the allocation.
  grain->gs_MemoryMark = grain->gs_SourceEnd >= slotEnd ? 1 : 0;
  const int32_t type = GrainMemoryType(grain);
  // Bytes for n stereo frames plus 100 spare samples, also for mono: 1000 frames take 4200 bytes
  // as 16-bit and 8400 as float.
  grain->gs_BufferSize = engine->ge_Integer ? (n * 2 + 100) * 2 : n * 8 + 400;
  void* buffer = AllocTypedMemory(grain->gs_BufferSize, type);
  if (!buffer) {
    Report("Grainlänge Alloc geht schief");
    *grain = GrainSlot{};
    return 0;
  }
  if (engine->ge_Integer) grain->gs_Source16 = static_cast<int16_t*>(buffer);
  else grain->gs_SourceFloat = static_cast<float*>(buffer);
  if (!skipRead && engine->ge_Reader) {
    if (engine->ge_Integer) ReadStretchInputRing16(grain->gs_Source16, grain->gs_SourceStart, n, engine->ge_Reader);
    else ReadStretchInputRing(grain->gs_SourceFloat, grain->gs_SourceStart, n, engine->ge_Reader);
  }
  ++engine->ge_Live;
  engine->ge_LastCreated = grain;
  // The fades go into the source buffer before any resampling and are stretched with it: at pitch
  // 0.5 a fade of 200 frames lasts about 400.
  if (grain->gs_FadeIn > 0 || grain->gs_FadeOut > 0) {
    if (engine->ge_Integer)
      ApplyGrainFadesInt16(&engine->ge_Fades, static_cast<float>(n), grain->gs_Source16, grain->gs_FadeIn,
                           grain->gs_FadeOut, mono, trimStart, trimEnd);
    else
      ApplyGrainFadesFloat(&engine->ge_Fades, static_cast<float>(n), grain->gs_SourceFloat, grain->gs_FadeIn,
                           grain->gs_FadeOut, mono, trimEnd);
  }
  grain->gs_FinalLength = n;
  const bool pitched = grain->gs_GrainPitch != 1.0 && grain->gs_GrainPitch > 0.0;
  const bool spliced = grain->gs_TimeSplice != 1.0 && grain->gs_TimeSplice > 0.0;
  // Without a second pass, and for mono in any case, the mixers read the source buffer directly.
  if ((!pitched && !spliced) || mono) {
    grain->gs_Read16 = grain->gs_Source16;
    grain->gs_ReadFloat = grain->gs_SourceFloat;
    return 1;
  }
  // The final buffer holds what the resampler or the splicer writes; where
  // both would run, the splice of the source replaces the resampled grain.
  const int32_t resampled = pitched ? ResampledGrainLength(n, grain->gs_GrainPitch) : n;
  const int32_t splicedLength = spliced ? static_cast<int32_t>(grain->gs_TimeSplice * n) : 0;
  const int32_t finalLength = std::max(resampled, splicedLength);
  grain->gs_FinalBufferSize = engine->ge_Integer ? finalLength * 8 + 2000 : finalLength * 16 + 4000;
  void* final = AllocTypedMemory(grain->gs_FinalBufferSize, MEMTYPE_VARNEK_ZERO_DYN);
  if (!final) {
    Report("Grainlänge Alloc geht schief");
    // Here the grain already owns its source buffer and is counted as live, so both are undone.
    ReleaseGrain(grain);
    --engine->ge_Live;
    return 0;
  }
  // Without a process the fade is 0, the splicer declines and the grain keeps its resampled or
  // original form.
  const int32_t fade = process ? process->sp_FadeLength : 0;
  int32_t written = 0;
  if (engine->ge_Integer) {
    grain->gs_Final16 = static_cast<int16_t*>(final);
    if (pitched) written = ResampleGrainInt16(grain->gs_Source16, n, grain->gs_Final16, finalLength, mono,
                                              grain->gs_GrainPitch, FollowedTempoRecord(engine, ratios));
    if (spliced) {
      const int32_t made = SpliceStretchGrainInt16(grain->gs_Source16, n, grain->gs_Final16, finalLength, mono,
                                                   grain->gs_TimeSplice, fade);
      if (made > 0) written = made;
    }
    grain->gs_Read16 = grain->gs_Final16;
  } else {
    grain->gs_FinalFloat = static_cast<float*>(final);
    if (pitched) written = ResampleGrainFloat(grain->gs_SourceFloat, n, grain->gs_FinalFloat, finalLength, mono,
                                              grain->gs_GrainPitch, FollowedTempoRecord(engine, ratios));
    if (spliced) {
      const int32_t made = SpliceStretchGrainFloat(grain->gs_SourceFloat, n, grain->gs_FinalFloat, finalLength, mono,
                                                   grain->gs_TimeSplice, fade);
      if (made > 0) written = made;
    }
    grain->gs_ReadFloat = grain->gs_FinalFloat;
  }
  // A splice that could not run leaves the grain as it was read.
  if (written <= 0 && !pitched) {
    // This case has no pitch change, so finalLength is at least n and the copy fits.
    if (engine->ge_Integer) std::copy(grain->gs_Source16, grain->gs_Source16 + 2 * n, grain->gs_Final16);
    else std::copy(grain->gs_SourceFloat, grain->gs_SourceFloat + 2 * n, grain->gs_FinalFloat);
    written = n;
  }
  // The mixers go by this length and not by gs_Length, so it has to be the number of frames really
  // written.
  grain->gs_FinalLength = written;
  grain->gs_OutputEnd = grain->gs_OutputStart + grain->gs_FinalLength;
  return 1;
}

void MixGrainsInt16(GrainEngine* engine, int16_t* output, int32_t blockStart, int32_t blockEnd, int32_t mono,
                    int32_t saturate, double gain) {
  // The sum is brought back to 16 bits after every grain. 30000 + 10000 is held at 32767 with
  // saturate and wraps to -25536 without it.
  Mix(engine, output, blockStart, blockEnd, mono, [saturate, gain](int16_t out, int16_t sample) {
    const double value = gain != 1.0 ? sample * gain + out : static_cast<double>(sample) + out;
    const double held = saturate ? std::clamp(value, -32768.0, 32767.0) : value;
    return static_cast<int16_t>(static_cast<int32_t>(held));
  });
}

void MixGrainsFloat(GrainEngine* engine, float* output, int32_t blockStart, int32_t blockEnd, int32_t mono,
                    double gain) {
  Mix(engine, output, blockStart, blockEnd, mono, [gain](float out, float sample) {
    return gain != 1.0 ? static_cast<float>(sample * gain + out) : sample + out;
  });
}
