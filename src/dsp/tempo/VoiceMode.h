// The pitch-synchronous voice mode: how many voices a voice type has, where
// each further voice lies in time, what pitch rule each follows, the new
// period of a pitch period, and the frame sizes of the pitch detector that
// places the pitch marks.
#pragma once

#include <cstdint>
#include <vector>

constexpr int32_t kVoiceCurves = 4;
constexpr int32_t kPitchMarkRing = 4000;
constexpr int32_t kPitchMeasures = 1024;  // the band measures of the latest analysis frames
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

// What the estimate keeps from frame to frame: the last fundamental (bin, 0
// none) and its power, how many frames in a row agreed with it, and the
// band measure of each frame.
struct PitchEstimateMemory {
  int32_t pem_Fundamental = 0;
  float pem_Power = 0.0f;
  int32_t pem_Agreement = 0;
  std::vector<float> pem_Measures;
  int32_t pem_MeasureIndex = 0;
};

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
  double pd_Power = 0.0;
  int32_t pd_QuietCounter = 0;
  // The running analysis: input not yet decimated, the decimated signal, the
  // fundamental resynthesised from it, and the mark clock.
  std::vector<float> pd_Input;      // left channel, 16-bit scale
  int64_t pd_InputStart = 0;        // input frame of pd_Input[0]
  std::vector<float> pd_Decimated;  // from pd_DecimatedStart on
  int64_t pd_DecimatedStart = 0;
  int64_t pd_DecimatedDone = 0;     // written whole (the half not overlapped any more)
  int64_t pd_NextAnalysis = 0;      // decimated index of the next analysis frame's end
  std::vector<float> pd_Output;     // the fundamental, from pd_OutputStart on
  int64_t pd_OutputStart = 0;
  int64_t pd_OutputRead = 0;        // next output value to look at
  float pd_Previous = 0.0f;
  double pd_MarkTime = 0.0;         // running mark time in input frames
  int64_t pd_IntegerMarkTime = 0;
  double pd_PreviousStep = 0.0;
  int32_t pd_Countdown = 0;
  PitchEstimateMemory pd_Estimate;
  int32_t pd_Decisions[8] = {};
  int32_t pd_DecisionWrite = 0;
  int32_t pd_DecisionCount = 0;
  float pd_LastVoicing = 0.0f;
  int64_t pd_LastEntered = -1;      // position of the last mark entered, -1 none
  int64_t pd_MarksMade = 0;
  std::vector<float> pd_History;    // the input around the recent marks
  int64_t pd_HistoryStart = 0;
  std::vector<float> pd_Work[3];    // transform buffers
};

// Where a voice process stands in the marks and in time.
struct VoiceProcessState {
  int64_t vps_Mark = -1;  // absolute number of the left mark in hand; -1 before the first block
  double vps_Period = 0.0;
  double vps_BaseSourceTime = 0.0;
  double vps_OutputTime = 0.0;
  int32_t vps_Grains = 0;
};
void InitPitchDetector(PitchDetector* detector, int32_t flags, int32_t sampleRate, int32_t version);
void FreePitchDetector(PitchDetector* detector);
// Analyses `frames` stereo float frames (full scale 1.0) that follow what it
// was given before; new pitch marks go to the mark ring.
void RunPitchDetector(PitchDetector* detector, const float* frames, int32_t count);
// The fundamental of the windowed analysis frame `a` (N values, room for
// N + 2), checked against `b`, the frame one sample later. Both are
// transformed in place; the spectrum of `a` is left holding only a narrow
// band at the fundamental. Returns its bin, 0 for none.
int32_t EstimatePitchFromSpectrum(float* a, float* b, int32_t n, int32_t flags, PitchEstimateMemory* memory);
// Of the even value indices within `spread` (a share of `index`) either
// side, the one of the greatest weighted power, when it stands more than
// `decibels` (20 ln of the ratio) above the power at `index`; else `index`.
int32_t RefinePeakIndex(const std::vector<double>& weighted, int32_t index, double spread, double decibels);
// The voicing of a mark from the period just ended (`samples`, 16-bit
// scale) and its step against the previous one.
float ClassifyVoicedFrame(PitchDetector* detector, const float* samples, int32_t count, double step,
                          double previousStep, float* amplitude);
void NormaliseDetectorInput(PitchDetector* detector, float* samples, int32_t count);

struct GrainEngine;
struct GrainRatios;
struct StretchProcess;
// The voice mode over [readStart, readEnd) of the output: grains of two
// periods around each mark, laid at the new period spacing. 0 when the
// detector has no marks.
int32_t RunPsolaMode(GrainEngine* engine, GrainRatios* ratios, double readStart, double readEnd, int32_t firstBlock,
                     StretchProcess* slot, VoiceProcessState* process, int32_t voicePitchMode, VoiceParameters* voice,
                     PitchDetector* detector, double voiceDelayFrames);
// The mark `index` (an absolute number), null when it is not (or no more) in the ring.
const PitchMark* PitchMarkAt(const PitchDetector* detector, int64_t index);
