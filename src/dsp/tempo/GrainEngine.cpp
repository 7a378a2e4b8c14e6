#include "dsp/tempo/GrainEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/memory/TypedMemory.h"
#include "dsp/tempo/TempoDiagnostics.h"

namespace {

void Report(const char* text) { ReportStretchDiagnostic(1, 1, 0, text); }

int32_t GrainMemoryType(const GrainSlot* grain) {
  return grain->gs_MemoryMark ? MEMTYPE_VARNEK_ZERO_DYN : MEMTYPE_VARNEK_DYN;
}

template <typename Sample>
int32_t Resample(const Sample* source, int32_t length, Sample* destination, int32_t capacity, int32_t mono,
                 double ratio) {
  if (mono || length < 1 || ratio <= 0.0 || ratio == 1.0 || !source || !destination) return 0;
  double t = 0.0;
  int32_t written = 0;
  const Sample* previous = source;
  for (int32_t e = 0; e < length && written < capacity; ++e) {
    const Sample* current = source + 2 * e;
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
    if (!data) continue;
    const int32_t grainEnd = grain.gs_OutputStart + grain.gs_FinalLength;
    if (!grain.gs_Plain) {
      const int32_t from = std::max(blockStart, grain.gs_OutputStart), to = std::min(blockEnd, grainEnd);
      for (int32_t f = from; f < to; ++f)
        for (int32_t c = 0; c < channels; ++c) {
          Sample& out = output[(f - blockStart) * channels + c];
          out = add(out, data[(f - grain.gs_OutputStart) * channels + c]);
        }
    }
    if (grainEnd <= blockEnd) {
      ReleaseGrain(&grain);
      --engine->ge_Live;
    }
  }
}

}  // namespace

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
  for (GrainSlot& grain : engine->ge_Grains)
    if (grain.gs_Source16 || grain.gs_SourceFloat) ReleaseGrain(&grain);
  engine->ge_Live = 0;
}

int32_t ResampledGrainLength(int32_t length, double ratio) {
  if (length < 1 || ratio <= 0.0) return 0;
  return static_cast<int32_t>(std::floor((length - 1) / ratio)) + 1;
}

int32_t ResampleGrainFloat(const float* source, int32_t length, float* destination, int32_t capacity, int32_t mono,
                           double ratio) {
  return Resample(source, length, destination, capacity, mono, ratio);
}

int32_t ResampleGrainInt16(const int16_t* source, int32_t length, int16_t* destination, int32_t capacity,
                           int32_t mono, double ratio) {
  return Resample(source, length, destination, capacity, mono, ratio);
}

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
    k = grain->gs_FadeIn / 2 - grain->gs_FadeIn / 4;
    grain->gs_OutputStart += k;
    grain->gs_SourceStart += k;
    grain->gs_Length -= k;
    grain->gs_LengthCopy -= k;
    grain->gs_FadeIn /= 2;
  }
  if (trimEnd && process && process->sp_FadeOutLength > 100 && !noFades) {
    const int32_t kk = grain->gs_FadeOut / 2 - grain->gs_FadeOut / 4;
    grain->gs_SourceEnd -= kk;
    grain->gs_OutputEnd -= kk;
    grain->gs_Length -= kk;
    grain->gs_LengthCopy -= kk;
    grain->gs_FadeOut /= 2;
  }
  if (!plain && endFades && process) {
    if (process->sp_LastGrain && grain->gs_SourceEnd + 200 < process->sp_DataEnd) {
      grain->gs_FadeOut = 200;
      if (grain->gs_SourceStart > process->sp_DataEnd - 100) Report("Add Fade Out zuviel");
    }
    if (process->sp_FirstGrain && grain->gs_SourceStart > 0) {
      if (grain->gs_SourceStart < 200) Report("Add Fade Out nicht bei Endgrain");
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
  grain->gs_MemoryMark = grain->gs_SourceEnd >= slotEnd ? 1 : 0;
  const int32_t type = GrainMemoryType(grain);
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
  if (grain->gs_FadeIn > 0 || grain->gs_FadeOut > 0) {
    if (engine->ge_Integer)
      ApplyGrainFadesInt16(&engine->ge_Fades, static_cast<float>(n), grain->gs_Source16, grain->gs_FadeIn,
                           grain->gs_FadeOut, mono, trimStart, trimEnd);
    else
      ApplyGrainFadesFloat(&engine->ge_Fades, static_cast<float>(n), grain->gs_SourceFloat, grain->gs_FadeIn,
                           grain->gs_FadeOut, mono, trimEnd);
  }
  grain->gs_FinalLength = n;
  if (grain->gs_GrainPitch == 1.0 || grain->gs_GrainPitch <= 0.0 || mono) {
    grain->gs_Read16 = grain->gs_Source16;
    grain->gs_ReadFloat = grain->gs_SourceFloat;
    return 1;
  }
  // The final buffer holds what the resampler writes.
  const int32_t finalLength = ResampledGrainLength(n, grain->gs_GrainPitch);
  grain->gs_FinalBufferSize = engine->ge_Integer ? finalLength * 8 + 2000 : finalLength * 16 + 4000;
  void* final = AllocTypedMemory(grain->gs_FinalBufferSize, MEMTYPE_VARNEK_ZERO_DYN);
  if (!final) {
    Report("Grainlänge Alloc geht schief");
    ReleaseGrain(grain);
    --engine->ge_Live;
    return 0;
  }
  if (engine->ge_Integer) {
    grain->gs_Final16 = static_cast<int16_t*>(final);
    grain->gs_FinalLength = ResampleGrainInt16(grain->gs_Source16, n, grain->gs_Final16, finalLength, mono,
                                               grain->gs_GrainPitch);
    grain->gs_Read16 = grain->gs_Final16;
  } else {
    grain->gs_FinalFloat = static_cast<float*>(final);
    grain->gs_FinalLength = ResampleGrainFloat(grain->gs_SourceFloat, n, grain->gs_FinalFloat, finalLength, mono,
                                               grain->gs_GrainPitch);
    grain->gs_ReadFloat = grain->gs_FinalFloat;
  }
  grain->gs_OutputEnd = grain->gs_OutputStart + grain->gs_FinalLength;
  return 1;
}

void MixGrainsInt16(GrainEngine* engine, int16_t* output, int32_t blockStart, int32_t blockEnd, int32_t mono,
                    int32_t saturate, double gain) {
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
