/*
 * Turns pitch marks into overlapping grains, so that a voice's pitch periods can be respaced and
 * the passage lengthened or shortened independently. InitPitchDetector sets up the detector's
 * sizes, window and mark ring, and RunPsolaMode reads the marks back through PitchMarkAt. For each
 * grain it asks HarmonizerVoiceRatio for a period ratio, turns that into a new period with
 * VoicePeriod or VoiceCurvePeriod, and passes the result to CreateGrain. VoiceProcessState carries
 * the source time, output time and last period from one call to the next, so blocks must arrive in
 * order.
 */
#include "dsp/tempo/VoiceMode.h"

#include <algorithm>
#include <cmath>

#include "dsp/tempo/GrainEngine.h"
#include "dsp/tempo/PitchCurve.h"
#include "dsp/tempo/StretchProcesses.h"

int32_t HarmonizerVoiceCount(int32_t voiceType) {
  if (voiceType >= 1 && voiceType <= 6) return 3;
  if (voiceType == 7 || voiceType == 8) return 4;
  return 1;
}

double HarmonizerVoiceDelay(const VoiceParameters* voice, double offsetSeconds) {
  // Index 0 is the undelayed first voice, and returning here also keeps the division from meeting
  // zero. Higher indices lie closer to it: an offset of 0.06 s gives 0.06, 0.03 and 0.02 s for
  // voices 1, 2 and 3.
  if (!voice || voice->vp_VoiceIndex == 0) return 0.0;
  return offsetSeconds / voice->vp_VoiceIndex;
}

double HarmonizerVoiceRatio(double* grainPitch, int32_t rightMark, int32_t leftMark, double readStart, int32_t mode,
                            const VoiceParameters* voice, double firstRatio, double secondRatio) {
  (void)leftMark;
  const bool fixed = voice && voice->vp_FixedRatio;
  switch (mode) {
    case VOICE_PITCH_RATIO:
      if (grainPitch) *grainPitch = fixed ? firstRatio : secondRatio;
      return firstRatio;
    case VOICE_PITCH_KEEP:
      if (grainPitch && fixed) *grainPitch = 1.0;
      return 1.0;
    case VOICE_PITCH_CURVE: {
      if (!voice || readStart < voice->vp_StartSource) return 1.0;
      if (grainPitch) *grainPitch = 1.0;
      const int32_t index = std::clamp(voice->vp_VoiceIndex, 0, kVoiceCurves - 1);
      float g = kPitchCurveNoPitch;
      LookupPitchCurve(voice->vp_Curves[index], voice->vp_CurveLength, &g, 1, voice->vp_CurveStretch, rightMark, 0);
      // The -1 is a signal, not a ratio: VoiceCurvePeriod keeps the source period for it, and
      // RunPsolaMode resets the grain pitch to 1.
      if (IsPitchCurveMarker(g) || !(g >= -64.0f && g <= 64.0f)) return -1.0;
      // A ratio of periods is the inverse of a ratio of frequencies, so 12 semitones up gives 0.5.
      return 1.0 / std::pow(2.0, g / 12.0);
    }
    default:
      return 1.0;
  }
}

double VoicePeriod(int32_t period, double voicing, double ratio) {
  double s = period;
  // The ceil of x - 0.5 rounds to the nearest frame. Period 100 with voicing 0.5 and ratio 0.8
  // gives 90. A ratio of 0 counts as no change.
  if (ratio != 0.0 && ratio != 1.0) s = std::ceil(((ratio - 1.0) * voicing + 1.0) * period - 0.5);
  return std::clamp(s, 1.0, static_cast<double>(kMaxVoicePeriod));
}

double VoiceCurvePeriod(int32_t period, double voicing, double curvePeriod) {
  double s = period;
  // At voicing 1 the source period drops out and the curve alone decides: curvePeriod 0.5 gives
  // ceil(50.11) = 51 frames.
  if (voicing > 0 && curvePeriod > 0)
    s = std::ceil(std::floor(voicing) * curvePeriod * 100.2273 + period * (1.0 - voicing));
  return std::clamp(s, 1.0, static_cast<double>(kMaxVoicePeriod));
}

PitchDetectorSizes PitchDetectorSizesFor(int32_t flags, int32_t sampleRate) {
  PitchDetectorSizes sizes;
  if (sampleRate <= 0) sampleRate = 44100;
  // The nearest whole number of octaves between the sample rate and 44100, so frames span a
  // similar time at any rate: 48000 gives 0, 96000 gives 1, 22050 gives -1.
  int32_t k = static_cast<int32_t>(std::floor(0.5 - std::log10(44100.0 / sampleRate) / std::log10(2.0)));
  if (k < -3) k = -4;
  sizes.pds_OctaveStep = k;
  const auto power = [](int32_t e) { return e >= 0 ? int32_t{1} << e : 1; };
  if ((flags & PITCH_DETECTOR_SIZE_A) && (flags & PITCH_DETECTOR_SIZE_B)) {
    sizes.pds_Frame = sizes.pds_Analysis = power(k + 12);
    sizes.pds_Hop = power(k + 7);
  } else {
    // At 44100 Hz this gives a frame of 4096, an analysis size of 1024 and a hop of 32, hence a
    // decimation of 4. With both size flags set the decimation is 1.
    sizes.pds_Frame = power(k + 12);
    sizes.pds_Analysis = power(k + 10);
    sizes.pds_Hop = power(k + 5);
  }
  return sizes;
}

void InitPitchDetector(PitchDetector* detector, int32_t flags, int32_t sampleRate, int32_t version) {
  if (!detector) return;
  if (sampleRate <= 0) sampleRate = 44100;
  detector->pd_Flags = flags;
  detector->pd_Version = version;
  if (version >= 1) detector->pd_Flags |= PITCH_DETECTOR_NORMALISE;
  detector->pd_Sizes = PitchDetectorSizesFor(flags, sampleRate);
  const int32_t n = detector->pd_Sizes.pds_Analysis;
  detector->pd_Decimation = n > 0 ? detector->pd_Sizes.pds_Frame / n : 1;
  detector->pd_Window.assign(static_cast<size_t>(n), 0.0f);
  // The n > 1 test keeps n - 1 from being a zero divisor.
  for (int32_t i = 0; i < n && n > 1; ++i)
    detector->pd_Window[static_cast<size_t>(i)] =
        static_cast<float>(0.5 * (1.0 - std::cos(2.0 * M_PI * i / (n - 1))));
  detector->pd_Marks.assign(kPitchMarkRing, PitchMark{});
  detector->pd_Estimate = PitchEstimateMemory{};
  detector->pd_Estimate.pem_Measures.assign(kPitchMeasures, 0.0f);
  detector->pd_MarkWrite = detector->pd_MarkRead = detector->pd_MarksAvailable = 0;
  if (detector->pd_Flags & PITCH_DETECTOR_NORMALISE) {
    const double gateDb = (flags & PITCH_DETECTOR_SIZE_B) ? -60.0 : -79.6079;
    detector->pd_Gate = std::pow(10.0, gateDb / 20.0) * 32767.0;
    detector->pd_Upper = std::pow(10.0, -2.73039608) * 32767.0;
    detector->pd_PowerConstant = detector->pd_Attack = (8.8 / sampleRate) / std::log(1.2);
    detector->pd_Release = (8.8 / sampleRate) / std::log(7.0);
    detector->pd_Hold = 5 * sampleRate;
    detector->pd_Gain = detector->pd_TargetGain = 1.0;
    detector->pd_Quiet = 1;
  }
}

void FreePitchDetector(PitchDetector* detector) {
  if (!detector) return;
  // The vectors are left empty, so InitPitchDetector must run again before the detector is used.
  detector->pd_Window.clear();
  detector->pd_Marks.clear();
  detector->pd_Estimate.pem_Measures.clear();
  detector->pd_MarksAvailable = 0;
}

int32_t RunPsolaMode(GrainEngine* engine, GrainRatios* ratios, double readStart, double readEnd, int32_t firstBlock,
                     StretchProcess* slot, VoiceProcessState* process, int32_t voicePitchMode, VoiceParameters* voice,
                     PitchDetector* detector, double voiceDelayFrames) {
  if (!engine || !ratios || !slot || !process || !detector) return 0;
  const double time = ratios->gr_Time == 0.0 ? 1.0 : ratios->gr_Time;
  // A time ratio of 2 gives 0.5: the source advances half as fast as the output, and periods get
  // repeated.
  const double q = 1.0 / time;  // source frames per output frame
  if (firstBlock && voice) {
    if (voicePitchMode == VOICE_PITCH_CURVE) {
      voice->vp_StartMode = 0;
      voice->vp_StartLength = static_cast<int32_t>(readEnd - readStart);
      voice->vp_StartSource = static_cast<int32_t>(readStart);
    }
  }
  slot->sp_FadeOutLength = 600;
  slot->sp_FadeInLength = 25;
  if (detector->pd_MarksMade == 0) return 0;
  if (firstBlock || slot->sp_RestartMark || process->vps_Mark < 0) {
    // The first marks at or after frame 1.
    int64_t k = std::max<int64_t>(0, detector->pd_MarksMade - kPitchMarkRing);
    while (PitchMarkAt(detector, k) && PitchMarkAt(detector, k)->pm_Position < 1) ++k;
    // Leaves before any process state is set and with sp_RestartMark still standing, so a later
    // call can try the start again.
    if (!PitchMarkAt(detector, k + 1)) return 0;
    process->vps_Mark = k;
    slot->sp_OutputPosition = slot->sp_SourceReadPosition = slot->sp_LoopStart;
    slot->sp_RestartMark = 0;
    const int32_t left = slot->sp_LoopStart, right = PitchMarkAt(detector, k)->pm_Position;
    process->vps_Period = std::max(1, right - left);
    process->vps_BaseSourceTime = std::max(0, left);
    process->vps_OutputTime = voiceDelayFrames + slot->sp_Position1;
    process->vps_Grains = 0;
  }
  const int32_t start = static_cast<int32_t>(readStart);
  // The bound limits how many grains one call can make.
  for (int32_t made = 0; made < 4000; ++made) {
    // Where the next grain comes from in the source.
    const double t = process->vps_BaseSourceTime + process->vps_Period * q;
    int64_t k = process->vps_Mark;
    while (PitchMarkAt(detector, k + 1) && PitchMarkAt(detector, k + 1)->pm_Position < t) ++k;
    while (k > 0 && PitchMarkAt(detector, k - 1) && PitchMarkAt(detector, k)->pm_Position > t) --k;
    const PitchMark* left = PitchMarkAt(detector, k);
    const PitchMark* right = PitchMarkAt(detector, k + 1);
    const PitchMark* next = PitchMarkAt(detector, k + 2);
    // Nothing has been advanced yet, so the next call takes up the same grain once more marks
    // exist.
    if (!left || !right || !next) break;  // the marks for this time are not there yet
    const int32_t period = std::max(1, right->pm_Position - left->pm_Position);
    double s = period;
    const double v = left->pm_Voicing;
    double grainPitch = ratios->gr_SecondPitch;
    if (voice && voice->vp_PitchCurve) {
      const double e = v > 0 ? HarmonizerVoiceRatio(&grainPitch, right->pm_Position, left->pm_Position, readStart,
                                                    voicePitchMode, voice, ratios->gr_ResampleCopy,
                                                    ratios->gr_SecondPitch)
                             : -1.0;
      // For an unvoiced mark v is 0 and e is -1, which leaves s equal to the source period.
      s = VoiceCurvePeriod(period, v, e);
      grainPitch = voice->vp_FixedRatio ? 1.0 : std::clamp(s / period, 0.0, 2.0);
      if (e <= 0) grainPitch = 1.0;
    } else {
      const double f = HarmonizerVoiceRatio(&grainPitch, right->pm_Position, left->pm_Position, readStart,
                                            voicePitchMode, voice, ratios->gr_ResampleCopy, ratios->gr_SecondPitch);
      // Replaces whatever the pitch rule wrote to grainPitch; without a curve only its returned
      // period ratio counts.
      grainPitch = ratios->gr_SecondPitch;
      s = VoicePeriod(period, v, f);
    }
    // Starting s - period after the output time puts the grain's middle mark at output time + s,
    // so successive middles lie one new period apart. The grain may not start before this block or
    // before sp_Position1.
    const int32_t p = std::max({static_cast<int32_t>(process->vps_OutputTime + s - period), start, slot->sp_Position1});
    // Must come before the state is updated: a grain beyond this block is then worked out again by
    // the next call.
    if (p >= readEnd) break;
    process->vps_Mark = k;
    process->vps_BaseSourceTime = t;
    process->vps_Period = s;
    process->vps_OutputTime += s;
    // Marks at 1000, 1100 and 1210 give a grain of 210 frames with a fade-in of 100 and a fade-out
    // of 110, meeting at the middle mark.
    const int32_t n = std::clamp(next->pm_Position - left->pm_Position, 1, kMaxVoicePeriod);
    // The very first grain has no predecessor to overlap with, so it starts at full level.
    const int32_t fadeIn = process->vps_Grains == 0 && firstBlock ? 0 : std::clamp(period, 1, 30000);
    const int32_t fadeOut = std::clamp(next->pm_Position - right->pm_Position, 1, 30000);
    slot->sp_SourceReadPosition = left->pm_Position;
    slot->sp_OutputPosition = p;
    // A copy, so the per-grain pitch doesn't alter the caller's ratios.
    GrainRatios grain = *ratios;
    grain.gr_GrainPitch = grainPitch > 0 ? grainPitch : 1.0;
    grain.gr_Grain = 1.0;
    if (!CreateGrain(engine, left->pm_Position, p, n, &grain, 0, 0, kStretchPositionUnset, kStretchPositionUnset, slot,
                     4, 0, 0, 0, 0, 0, fadeIn, fadeOut))
      return 0;
    ++process->vps_Grains;
  }
  return 1;
}
