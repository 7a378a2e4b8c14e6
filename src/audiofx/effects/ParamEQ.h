// The four-band parametric equaliser (type 102, "Param EQ") and the band
// coefficients it shares with the parametric filter, the object equaliser
// and the response graph. Each band has a gain, a frequency, a quality and a
// function: 0 peak (exponential bandwidth), 1 low shelf, 2 high shelf,
// 3 peak (tangent bandwidth, separate boost and cut), 4 Butterworth
// low-pass, 5 Butterworth high-pass. A band's coefficients go into one
// `EqBandBlock`, the record the real-time mixer's band filters run.
#pragma once

#include <cstdint>
#include <mutex>

#include "audio/output/MixerDsp.h"
#include "audiofx/audioeffect/AudioEffect.h"

// The mixer's band record: fifteen floats (coefficients, then the state of
// two channels).
using EqBandBlock = EqBand;

// The band functions.
constexpr int32_t kEqPeak = 0;
constexpr int32_t kEqLowShelf = 1;
constexpr int32_t kEqHighShelf = 2;
constexpr int32_t kEqPeakTangent = 3;
constexpr int32_t kEqLowPass = 4;
constexpr int32_t kEqHighPass = 5;

// The values a band was last computed from.
struct EqBandParams {
  float gain = 0.0f;       // dB
  float frequency = 0.0f;  // Hz
  float quality = 1.0f;
  int32_t function = 0;
};

// One band of a workspace: inputs frequency, bandwidth, gain; outputs the
// input gain factor, the two coefficients and g.
struct EqBandRecord {
  float frequency = 0.0f;
  float bandwidth = 0.0f;
  float gain = 0.0f;
  float inputGain = 0.0f;
  float coefficient1 = 0.0f;
  float coefficient2 = 0.0f;
  float g = 0.0f;
};

constexpr int32_t kEqWorkspaceBands = 5;

struct EqGraphContext;

struct EqBandWorkspace {
  EqBandRecord bands[kEqWorkspaceBands];
  int32_t count = 0;
  int32_t functions[kEqWorkspaceBands] = {};
  // b0, b1, b2, a1, a2 of each low- or high-pass band: every band its own.
  float biquad[kEqWorkspaceBands][5] = {};
  float volume = 0.0f;  // dB, read by the graph
  EqBandBlock blocks[kEqWorkspaceBands] = {};
};

// The bandwidth of a band: f / Q when boosting, 2 f / Q otherwise.
float EqBandwidth(float gain, float frequency, float quality);
// The coefficient pass over the workspace's bands at the sample rate (and,
// with a graph context, the drawing of the response). False when nothing
// could be computed.
bool ComputeEqBandResponse(EqBandWorkspace* workspace, bool skipCoefficients, int32_t sampleRate,
                           EqGraphContext* graph);
// The computed values into the workspace's blocks; the state cleared when asked.
void FillEqBandBlocks(EqBandWorkspace* workspace, bool clearState);
// The blocks of `count` bands at the sample rate, their state kept; more
// than five are done five at a time.
void ComputeEqBandBlocksAt(const EqBandParams* params, EqBandBlock* blocks, int32_t count, int32_t sampleRate);
// As above at the current project's rate (44100 without one).
void ComputeEqBandBlocks(const EqBandParams* params, EqBandBlock* blocks, int32_t count);
// The sample rate of the current project, 44100 without one.
int32_t CurrentEqSampleRate();

class CParamEQ : public CAudioEffect {
 public:
  static constexpr int32_t kTypeId = 102;
  // Parameter ids of band slot 0..3 (Low, Mid1, Mid2, High): gain, frequency,
  // quality, function are base + 0..3.
  static constexpr int32_t kSlotBase[4] = {10, 30, 40, 20};

  CParamEQ();
  ~CParamEQ() override = default;

  int32_t GetTypeId() override { return kTypeId; }
  int32_t GetObjectSize() override { return sizeof(CParamEQ); }
  bool NeedsCalculation() override;
  int32_t UserGlobalPlayStart() override;
  int32_t UserLocalPlayStart() override;
  int32_t UserSynchronCalc(uint8_t* buffer, int32_t length, AudioChannelList* channels) override;
  int32_t UserCommand(int32_t command, void* context) override;
  // A change is heard from the next block: the band is computed again now.
  int32_t ParameterChanged(int32_t id) override;

  // Brings the applied band values and the edited blocks up to date.
  int32_t UpdateParamEqBands(bool force);
  // Copies for the tests and the graph.
  EqBandParams GetBandParams(int32_t slot);
  EqBandBlock GetEditedBlock(int32_t slot);

 private:
  std::mutex m_eqLock;
  EqBandParams m_applied[4];
  EqBandBlock m_edited[4] = {};
  EqBandParams m_processingParams[4];
  EqBandBlock m_processing[4] = {};
  bool m_changed = false;
  int32_t m_copies = -1;
};

// Enters the parametric equaliser in the factory.
void InstallParamEqType();
