#include "dsp/tempo/GrainModes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "dsp/kernels/SpliceKernels.h"
#include "dsp/tempo/TempoDiagnostics.h"

namespace {

struct PvRow {
  int32_t n, k;
};
constexpr PvRow kPvSizes[] = {{256, 6}, {512, 6}, {1024, 4}, {1024, 6}, {2048, 6}, {4096, 4}, {1024, 4}};

// Slot fields the mode keeps between blocks.
int32_t& PlainTotal(StretchProcess* slot) { return slot->sp_Work[0]; }
int32_t& PlainMark(StretchProcess* slot) { return slot->sp_Work[1]; }
int32_t& PreviousGrainEnd(StretchProcess* slot) { return slot->sp_Work[2]; }  // source frame after the last grain
// How much earlier than its period the last grain ended, to splice before an
// onset: the next grain starts that much earlier on both axes and is as much
// longer, so the source keeps its place on the output axis.
int32_t& SpliceCarry(StretchProcess* slot) { return slot->sp_Work[3]; }

// The mono mean of `frames` stereo frames of the source from `position`,
// zeros behind them up to `size` values.
void LoadSpliceSegment(GrainEngine* engine, int32_t position, int32_t frames, std::vector<float>* stereo,
                       std::vector<float>* mono, int32_t size) {
  stereo->resize(static_cast<size_t>(frames) * 2);
  ReadStretchInputRing(stereo->data(), position, frames, engine->ge_Reader);
  mono->assign(static_cast<size_t>(size) + 2, 0.0f);
  for (int32_t f = 0; f < frames; ++f)
    (*mono)[static_cast<size_t>(f)] = ((*stereo)[2 * f] + (*stereo)[2 * f + 1]) * 0.5f * 32768.0f;
}

// How much later than `start` the next grain should begin so that its
// fade-in matches the stretch the previous grain fades out over: the lag of
// the best cross-correlation within half a fade either way; 0 where it
// cannot be measured or would leave the source.
int32_t FindBestSpliceOffset(GrainEngine* engine, int32_t start, int32_t fade, int32_t length, int32_t previousEnd,
                             int32_t sourceEnd) {
  if (!engine || !engine->ge_Reader || fade < 16 || previousEnd - fade < 0 || start - fade / 2 < 0) return 0;
  int32_t w = 2;
  while (w < fade && w < 32770) w *= 2;
  static thread_local std::vector<float> stereo, candidate, reference;
  LoadSpliceSegment(engine, start, fade, &stereo, &candidate, 2 * w);
  LoadSpliceSegment(engine, previousEnd - fade, fade, &stereo, &reference, 2 * w);
  double similarity = 0.0;
  const int32_t lag = FindSplicePoint(nullptr, nullptr, candidate.data(), reference.data(), 0, 0, fade, 0, fade,
                                      2 * w, w, fade, 1.0, &similarity);
  if (start + lag < 0 || start + lag + length > sourceEnd) return 0;
  return lag;
}

int32_t SourceEnd(const StretchProcess* slot) {
  const int32_t dataEnd = slot->sp_DataEnd == kStretchPositionUnset ? slot->sp_SlotEnd : slot->sp_DataEnd;
  return std::min(slot->sp_SlotEnd, dataEnd);
}

// Below half the speed the grains are laid closer than their fades are
// long, so more than two overlap at every frame: each is scaled by its
// spacing over the sum of its fade envelope, which keeps their sum at the
// source's level instead of a multiple of it.
void KeepLevelOfDenseGrains(GrainSlot* grain, int32_t spacing) {
  if (!grain || spacing < 1 || !grain->gs_ReadFloat) return;
  const int32_t a = grain->gs_FinalLength, in = grain->gs_FadeIn, out = grain->gs_FadeOut;
  double envelope = 0.0;
  for (int32_t k = 0; k < a; ++k) {
    const double rise = in > 0 && k < in ? static_cast<double>(k) / in : 1.0;
    const double fall = out > 0 && k >= a - out ? static_cast<double>(a - k) / out : 1.0;
    envelope += rise * fall;
  }
  if (envelope <= spacing) return;
  const float gain = static_cast<float>(spacing / envelope);
  for (int32_t i = 0; i < 2 * a; ++i) grain->gs_ReadFloat[i] *= gain;
}

// One grain of a period: `a` frames from the source position, laid at the
// output position; the last one is cut at the source end.
int32_t PlaceGrain(GrainEngine* engine, const GrainRatios* ratios, StretchProcess* slot, int32_t a, int32_t fade,
                   int32_t sourceAdvance, bool plain, const SegmentOnsetView* onsets) {
  if (a < 1) {
    ReportStretchDiagnostic(1, 1, 0, "TSGrainLen < 0");
    a = 1;
  }
  const double t = ratios->gr_Sola;
  int32_t g = slot->sp_SourceReadPosition;
  const int32_t fadeIn = slot->sp_FirstGrain ? 0 : fade;
  if (g < 0) {
    ReportStretchDiagnostic(1, 1, 0, "Grain readStrat < 0");
    g = 0;
  }
  const int32_t e = SourceEnd(slot);
  const bool last = (t <= 1.0 && e < 2 * fade + a + g) || (t > 1.0 && e < g + a);
  if (last) {
    // The rest of the source, so that the output ends where the stretch of
    // the whole source ends.
    const int32_t outputEnd = slot->sp_Position1 +
                              static_cast<int32_t>(std::llround((e - slot->sp_LoopStart) * t));
    int32_t length = std::max(1, outputEnd - slot->sp_OutputPosition);
    int32_t lastFadeIn = fadeIn;
    bool filled = false;
    const int32_t loopStart = slot->sp_LoopStart;
    const int32_t rest = e - loopStart;
    if (rest > 0 && ((t > 1.0 && e - length < loopStart) || (t < 1.0 && e - length - 2 * fade < loopStart))) {
      // The stretched rest reaches back before where this slot's source
      // begins (a segment shorter than a period): the rest is laid whole from
      // its start, and a last grain crossfaded onto its end fills the
      // stretch, so the source's start keeps its place.
      const int32_t stretched = static_cast<int32_t>(std::llround(rest * t));
      const int32_t first = std::max(fade, t > 1.0 ? rest : stretched);
      if (!CreateGrain(engine, loopStart, slot->sp_OutputPosition, std::min(first, rest), ratios, 0, 0, e, e, slot, 11,
                       0, 0, 0, 0, 1, fadeIn, fade))
        return 0;
      slot->sp_FirstGrain = 0;
      slot->sp_OutputPosition += first - fade;
      length = std::max(1, outputEnd - slot->sp_OutputPosition);
      lastFadeIn = fade;
      filled = true;
    }
    const int32_t from = filled ? std::max(loopStart, e - length) : std::max(0, std::min(g, e - length));
    slot->sp_LastGrain = 1;
    const int32_t made = CreateGrain(engine, from, slot->sp_OutputPosition, std::min(length, std::max(1, e - from)),
                                     ratios, 0, 0, e, e, slot, 10, 0, 0, 0, 0, 1, std::min(lastFadeIn, length), 0);
    slot->sp_Finished = 1;
    slot->sp_OutputPosition = outputEnd;
    slot->sp_SourceReadPosition = e;
    if (slot->sp_SlotEnd >= slot->sp_DataEnd || slot->sp_DataEnd == kStretchPositionUnset) slot->sp_EndMark = 1;
    return made ? 2 : 0;
  }
  const int32_t nominal = g;
  const int32_t carry = slot->sp_FirstGrain ? 0 : std::min(SpliceCarry(slot), g);
  g -= carry;
  a += carry;
  const int32_t correction = onsets && !plain ? OnsetSpliceCorrection(*onsets, g, a, fade, t) : 0;
  a += correction;
  // Where the source jumps between two grains, the later one starts where
  // its fade-in matches the earlier one's fade-out; the source position
  // moves on from the nominal start, so the offsets do not add up.
  const bool jump = !slot->sp_FirstGrain && g != PreviousGrainEnd(slot) - fade;
  const int32_t offset = jump ? FindBestSpliceOffset(engine, g, fade, a, PreviousGrainEnd(slot), e) : 0;
  engine->ge_LastCreated = nullptr;
  const int32_t made = CreateGrain(engine, g + offset, slot->sp_OutputPosition, a, ratios, 0, 0, e, e, slot,
                                   plain ? 100 : 1, 0, 0, 0, 0, 1, fadeIn, fade);
  if (!made) return 0;
  if (fadeIn > 0 && a - fade < fade) KeepLevelOfDenseGrains(engine->ge_LastCreated, a - fade);
  slot->sp_FirstGrain = 0;
  slot->sp_OutputPosition += a - fade;
  slot->sp_SourceReadPosition = nominal + sourceAdvance;
  SpliceCarry(slot) = -correction;
  PreviousGrainEnd(slot) = g + offset + a;
  return 1;
}

}  // namespace

int32_t OnsetSpliceCorrection(const SegmentOnsetView& onsets, int32_t start, int32_t length, int32_t fade, double t) {
  if (!onsets.sov_Positions || onsets.sov_Count <= 0 || length <= 0) return 0;
  const int32_t end = start + length;
  // The splice lies over the grain's fade-out, and over the next grain's
  // fade-in, which begins up to a fade before it when the stretch lengthens.
  const int32_t from = t > 1.0 ? end - 2 * fade - 300 : end - fade - 300;
  const int32_t to = t > 1.0 ? end : end + fade;
  const int32_t first = onsets.sov_Capacity > 0 ? std::max(0, onsets.sov_Count - onsets.sov_Capacity) : 0;
  for (int32_t i = first; i < onsets.sov_Count; ++i) {
    const int32_t onset = onsets.sov_Capacity > 0 ? onsets.sov_Positions[i % onsets.sov_Capacity]
                                                  : onsets.sov_Positions[i];
    if (onset < from) continue;
    if (onset > to) return 0;
    int32_t d = std::max(-3000, onset - (to + 250));
    if (d >= 0) return 0;
    if (length - fade - 100 < -d) d = -(length - fade - 100);
    return std::min(0, d);
  }
  return 0;
}

SolaGeometry SolaPeriod(double t, int32_t fade, int32_t inputNeed) {
  SolaGeometry g;
  const double l = fade > 0 ? fade : 900;
  if (t < 1.0) {
    g.sg_Period = l / (1.0 - t);
    g.sg_Advance = g.sg_Period;
  } else if (t > 1.0) {
    g.sg_Period = 2.0 * l + l / (t - 1.0);
    g.sg_Advance = g.sg_Period - 2.0 * l;
  } else {
    g.sg_Period = 2.0 * l + inputNeed;
    g.sg_Advance = l + inputNeed;
  }
  g.sg_SourceAdvance = static_cast<int32_t>(g.sg_Advance);
  g.sg_OutputAdvance = static_cast<int32_t>(g.sg_Period) - static_cast<int32_t>(l);
  return g;
}

PhaseVocoderGeometry PhaseVocoderSizes(int32_t index, double ratio) {
  PhaseVocoderGeometry g;
  const PvRow row = kPvSizes[std::clamp(index, 0, static_cast<int32_t>(std::size(kPvSizes)) - 1)];
  g.pvg_N = row.n;
  g.pvg_K = row.k;
  g.pvg_W = 2 * row.n - 1;
  g.pvg_C = row.n - 1;
  const double r = ratio > 0.0 ? ratio : 1.0;
  g.pvg_E = std::max(1, static_cast<int32_t>(2.0 * row.n / (row.k * r)));
  g.pvg_H = 2 * row.n / row.k;
  return g;
}

int32_t RunSolaMode(GrainEngine* engine, GrainRatios* ratios, int32_t readStart, int32_t readEnd, int32_t firstBlock,
                    StretchProcess* slot, int32_t fade, int32_t inputNeed, const SegmentOnsetView* onsets) {
  if (!engine || !ratios || !slot) return 0;
  const int32_t l = fade > 0 ? fade : 900;
  const int32_t h = std::max(4000, 4 * l + 2500);
  slot->sp_FadeInLength = slot->sp_FadeOutLength = l;
  if (firstBlock || slot->sp_RestartMark) {
    slot->sp_FadeInLength = 0;
    PlainTotal(slot) = 0;
    PlainMark(slot) = 0;
    SpliceCarry(slot) = 0;
    slot->sp_Finished = slot->sp_LastGrain = 0;
    slot->sp_FirstGrain = 1;
    slot->sp_OutputPosition = slot->sp_Position1;
    slot->sp_SourceReadPosition = slot->sp_LoopStart;
  }
  slot->sp_RestartMark = 0;
  if (slot->sp_Finished) return 2;
  double t = ratios->gr_Sola;
  SolaGeometry geometry;
  const int32_t s = slot->sp_SlotEnd - slot->sp_LoopStart;
  int32_t grainFade = l;
  // The period and advance at the ratio t; a segment shorter than a period
  // takes one that fits it.
  const auto plan = [&] {
    geometry = SolaPeriod(t, l, inputNeed);
    grainFade = l;
    if (geometry.sg_Period > s && s < 8000 && s > 0) {
      if (t > 1.0 && t * s - s > 0) {
        grainFade = std::max(1, std::min(l, static_cast<int32_t>(s - (t * s - s))));
        geometry.sg_Period = s;
        geometry.sg_Advance = s - grainFade;
      } else if (t < 1.0) {
        grainFade = std::max(1, std::min(l, static_cast<int32_t>(s - 2 * (s - s * t))));
        geometry.sg_Period = s - (s - s * t);
        geometry.sg_Advance = s - grainFade;
      }
      slot->sp_FadeOutLength = grainFade;
    }
  };
  plan();
  if (slot->sp_Kind != STRETCH_PROCESS_SEGMENT && slot->sp_OutputPosition + l + 2500 < readStart)
    slot->sp_OutputPosition = readStart;
  int32_t result = 1;
  for (int32_t n = 0; n < 200 && slot->sp_OutputPosition >= readStart && slot->sp_OutputPosition < readEnd; ++n) {
    const int32_t period = static_cast<int32_t>(geometry.sg_Period);
    const int32_t advance = static_cast<int32_t>(geometry.sg_Advance);
    if (t != 1.0 && h + 2 * l < period - PlainTotal(slot)) {
      // A period far longer than a grain (ratio close to 1): plain chunks first.
      result = PlaceGrain(engine, ratios, slot, l + 2500 + grainFade, grainFade, l + 2500, true, onsets);
      PlainMark(slot) = 1;
      PlainTotal(slot) += l + 2500;
    } else {
      result = PlaceGrain(engine, ratios, slot, period - PlainTotal(slot), grainFade, advance - PlainTotal(slot), false,
                          slot->sp_Kind == STRETCH_PROCESS_SEGMENT ? nullptr : onsets);
      PlainMark(slot) = 0;
      PlainTotal(slot) = 0;
      // Following the tempo ring, the next grains take the ring's pace.
      if (result == 1 && FollowedTempoRecord(engine, ratios)) {
        ratios->gr_Sola = t = FollowedGrainRatio(engine, ratios, slot->sp_SourceReadPosition, period,
                                                 slot->sp_OutputPosition, STRETCH_MODE_SOLA);
        plan();
      }
    }
    if (result != 1) break;
  }
  return result;
}

double FollowedGrainRatio(GrainEngine* engine, const GrainRatios* ratios, int32_t sourcePosition, int32_t length,
                          int32_t outputPosition, int32_t mode) {
  TempoFollowRecord* follow = FollowedTempoRecord(engine, ratios);
  if (!follow) return ratios ? ratios->gr_Sola : 1.0;
  // The pace over the window before the grain's end.
  const int32_t end = sourcePosition + length + follow->tfr_Window;
  const double pace = TempoFollowUpdate(engine->ge_FollowResult, follow, length, sourcePosition, outputPosition,
                                        static_cast<float>(ratios->gr_Sola), end, mode);
  const double ratio = pace * ratios->gr_Time;
  return ratio > 0.95 && ratio < 1.05 ? 1.0 : ratio;
}

namespace {

// The raster follows the media's rate: a beat of 120 BPM is 22050 frames at
// 44.1 kHz and 24000 at 48 kHz.
bool OnBeatGrid(int32_t d, double bpm, int32_t limit, int32_t sampleRate) {
  if (bpm <= 0.0 || !(limit < 1000000 || limit == kStretchNone)) return false;
  const double beat = 60.0 * (sampleRate > 0 ? sampleRate : 44100) / bpm;
  auto near = [d, beat](double beats, int32_t within) {
    return std::llabs(static_cast<int64_t>(d) - static_cast<int64_t>(beats * beat)) < within;
  };
  for (int32_t j = 0; j < 100; ++j) {
    const int64_t g = static_cast<int64_t>(j * beat);
    if (g > static_cast<int64_t>(d) + 50000 || (limit != kStretchNone && g > limit)) break;
    if (near(j, 900) || near(j + 0.5, 750) || near(j + 0.33, 600) || near(j + 0.25, 600) || near(j + 0.75, 600))
      return true;
  }
  return false;
}

}  // namespace

int32_t FilterMarkersToBeatGrid(const int32_t* onsets, const float* weights, const float* strengths, int32_t count,
                                double bpm, int32_t limit, int32_t sampleRate, BeatGridRing* grid) {
  if (!onsets || !grid) return 0;
  int32_t retained = 0;
  for (; grid->bgr_Handled < count; ++grid->bgr_Handled) {
    const int32_t d = onsets[grid->bgr_Handled];
    if (d == 0 && grid->bgr_Handled > 0) break;
    const float strength = strengths ? strengths[grid->bgr_Handled] : 0.0f;
    const float weight = weights ? weights[grid->bgr_Handled] : 0.0f;
    const bool first = grid->bgr_Retained == 0;
    if (!(OnBeatGrid(d, bpm, limit, sampleRate) || strength > 1000.0f || weight > 10.0f || first)) continue;
    if (!first && d > grid->bgr_LastPosition && d - grid->bgr_LastPosition <= 4999 &&
        !(1.3f * strength >= grid->bgr_LastStrength && 4.0f * weight >= grid->bgr_LastWeight))
      continue;
    grid->bgr_Onsets[grid->bgr_Write] = d;
    grid->bgr_Write = (grid->bgr_Write + 1) % kGridOnsets;
    ++grid->bgr_Retained;
    grid->bgr_LastPosition = d;
    grid->bgr_LastStrength = strength;
    grid->bgr_LastWeight = weight;
    ++retained;
  }
  return retained;
}

int32_t PlanSegmentPieces(int32_t f, bool gridSegments, SegmentPiece* pieces, int32_t capacity) {
  if (!pieces || capacity < 1 || f <= 0) return 0;
  const int32_t piece = gridSegments ? 25000 : 15000;
  if (f <= piece) {
    pieces[0] = SegmentPiece{0, f, 25, 600};
    return 1;
  }
  // Whole pieces reach 900 frames into the next one, where that one fades in;
  // the remainder ends the segment.
  const int32_t whole = std::min(f / piece, capacity - 1);
  int32_t count = 0;
  for (int32_t i = 0; i < whole; ++i) {
    const int32_t start = i * piece;
    pieces[count++] = SegmentPiece{start, std::min(piece + 900, f - start), i == 0 ? 25 : 900, 900};
  }
  const int32_t rest = f - whole * piece;
  if (rest > 0) pieces[count++] = SegmentPiece{whole * piece, rest, 900, 600};
  else pieces[count - 1].spc_FadeOut = 600;
  return count;
}
