// The pitch-synchronous voice mode: how many voices a voice type has, where
// each further voice lies in time, what pitch rule each follows, the new
// period of a pitch period, and the frame sizes of the pitch detector that
// places the pitch marks.
#pragma once

#include <cstdint>
#include <vector>

constexpr int32_t kVoiceCurves = 4;
constexpr int32_t kPitchMarkRing = 4000;
constexpr int32_t kMaxVoicePeriod = 3000;

enum VoicePitchMode : int32_t {
  VOICE_PITCH_RATIO = 0,  // the first ratio: the pitch setting
  VOICE_PITCH_KEEP = 1,
  VOICE_PITCH_CURVE = 2,
};

struct VoiceParameters {
  const float* vp_Curves[kVoiceCurves] = {};  // semitones, vp_CurveLength values over vp_CurveStretch positions
  int32_t vp_CurveLength = 0;
  int32_t vp_CurveStretch = 0;
  int32_t vp_FixedRatio = 0;
  int32_t vp_PitchCurve = 0;
  int32_t vp_VoiceType = 0;
  int32_t vp_VoiceIndex = 0;
  int32_t vp_StartSource = 0;
  int32_t vp_StartLength = 0;
  int32_t vp_StartMode = 0;
};

int32_t HarmonizerVoiceCount(int32_t voiceType);
// Seconds the voice lies behind the first: the offset divided by the voice index.
double HarmonizerVoiceDelay(const VoiceParameters* voice, double offsetSeconds);
// The period ratio of the voice's pitch rule for the period between the
// left and right marks; sets the grain pitch ratio. Mode 2 gives -1 where
// the curve has no pitch.
double HarmonizerVoiceRatio(double* grainPitch, int32_t rightMark, int32_t leftMark, double readStart, int32_t mode,
                            const VoiceParameters* voice, double firstRatio, double secondRatio);
// The new period of a mark's period at ratio F and voicing v (0..1): the
// voiced share moves by F, the rest keeps the period; held within 1..3000.
double VoicePeriod(int32_t period, double voicing, double ratio);
// The same for a period in units of the 440 Hz period (the pitch curve).
double VoiceCurvePeriod(int32_t period, double voicing, double curvePeriod);

struct PitchMark {
  int32_t pm_Position = 0;
  float pm_Fraction = 0.0f;
  float pm_Voicing = 0.0f;
  float pm_Amplitude = 0.0f;
};

enum PitchDetectorFlags : int32_t {
  PITCH_DETECTOR_SIZE_A = 0x1,
  PITCH_DETECTOR_SIZE_B = 0x2,  // also the lower gate and the narrower band
  PITCH_DETECTOR_NORMALISE = 0x4,
};

struct PitchDetectorSizes {
  int32_t pds_OctaveStep = 0;
  int32_t pds_Frame = 0;     // F
  int32_t pds_Analysis = 0;  // N
  int32_t pds_Hop = 0;
};
PitchDetectorSizes PitchDetectorSizesFor(int32_t flags, int32_t sampleRate);

struct PitchDetector {
  int32_t pd_Flags = 0;
  int32_t pd_Version = 0;
  PitchDetectorSizes pd_Sizes;
  int32_t pd_Decimation = 0;  // F / N
  std::vector<float> pd_Window;  // Hann of N points
  std::vector<PitchMark> pd_Marks;
  int32_t pd_MarkWrite = 0;
  int32_t pd_MarkRead = 0;
  int32_t pd_MarksAvailable = 0;
  // The level normaliser, in 16-bit scale.
  double pd_Gate = 0.0;
  double pd_Upper = 0.0;
  double pd_PowerConstant = 0.0;
  double pd_Attack = 0.0;
  double pd_Release = 0.0;
  int32_t pd_Hold = 0;
  double pd_Gain = 1.0;
  double pd_TargetGain = 1.0;
  int32_t pd_Quiet = 1;
};
void InitPitchDetector(PitchDetector* detector, int32_t flags, int32_t sampleRate, int32_t version);
void FreePitchDetector(PitchDetector* detector);
