/*
 * Changes the speed of stereo sound by linear interpolation between neighbouring input frames, in
 * float or 16-bit. Changed parameters only post pending bits; UserReconfigure later brings factor
 * and pitch into line and restarts the state where needed. Each calculation call pulls as many
 * input blocks as its output needs. The position, the previous frame and the unused input frames
 * live on between calls, so consecutive blocks join without a gap, and InitResampleState has to
 * set them before the first one.
 */
#include "audiofx/effects/Resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/EffectFormats.h"

namespace {

constexpr int32_t kFactor = 0, kPitch = 1, kAlgorithm = 3, kAutomation = 17;
constexpr int32_t kSixteenBit = 1, kFloat = 2;
constexpr uint32_t kPendingAlgorithm = 0x1, kPendingFactor = 0x2, kPendingPitch = 0x4;
constexpr int32_t kFlushInput = 5;
constexpr int32_t kResampleMode = 1;
constexpr uint32_t kContextRestart = 0x4;

// The state words serve both sample formats, so the float path stores its values as bit patterns,
// while the 16-bit path stores integers.
uint32_t FloatWord(float value) {
  uint32_t word = 0;
  std::memcpy(&word, &value, sizeof word);
  return word;
}

float WordFloat(uint32_t word) {
  float value = 0.0f;
  std::memcpy(&value, &word, sizeof value);
  return value;
}

int32_t SampleType(CAudioEffect* effect) {
  int32_t type = kSixteenBit;
  if (effect->GetProperty(3, &type) != 0) type = kSixteenBit;
  return type;
}

CAudioEffect* MakeResample(int32_t, const AudioEffectOwner*) { return new CResampleEff; }
CAudioEffect* MakeInvResample(int32_t, const AudioEffectOwner*) { return new CInvResampleEffect; }

}  // namespace

// The constant is 12 / log10(2), so a ratio of 2 gives 12 semitones and 0.5 gives -12. The ratio
// must be above 0.
double RatioToSemitones(double ratio) { return std::log10(ratio) * 39.863137; }

double SemitonesToRatio(double semitones) { return std::pow(std::pow(2.0, 1.0 / 12.0), semitones); }

CResampleEff::CResampleEff() : CAudioEffect(AFX_MODE_OFF, AFX_PROPERTY_SUPPORT_ASYNCHRON | AFX_PROPERTY_FORCE_STEREO_CALC) {
  SetTypeId(kTypeId);
  AddParameter(kFactor, "resample factor", 0.00001f, 10.0f, 1.0f, 0);
  AddParameter(kPitch, "pitch factor", -12.0f, 12.0f, 0.0f, 0);
  AddParameter(kAlgorithm, "resample algorithm", 0.0f, 1.0f, 0.0f, 0);
  AddParameter(kAutomation, "flag automation", 0.0f, 1.0f, 0.0f, 0);
  ResetParameters();
}

bool CResampleEff::HasAudibleEffect(uint32_t) {
  return std::fabs(GetParameterValueById(kFactor) - 1.0f) >= 1e-6f || std::fabs(GetParameterValueById(kPitch)) >= 1e-6f;
}

// An id of -1 stands for all parameters and sets all three bits.
int32_t CResampleEff::ParameterChanged(int32_t id) {
  uint32_t pending = 0;
  if (id == kFactor || id == -1) pending |= kPendingFactor;
  if (id == kPitch || id == -1) pending |= kPendingPitch;
  if (id == kAlgorithm || id == -1) pending |= kPendingAlgorithm;
  RequestLocalReconfigure(pending);
  return 1;
}

int32_t CResampleEff::UserReconfigure(uint32_t globalFlags, uint32_t localFlags) {
  // When both bits are set the factor wins and the pitch is derived from it: a factor of 2 gives
  // 12. With the pitch bit alone, a pitch of -12 gives a factor of 0.5.
  if (localFlags & kPendingFactor) {
    const double factor = GetParameterValueById(kFactor);
    if (factor > 0.0) SetParameterValueById(kPitch, static_cast<float>(RatioToSemitones(factor)), false, true);
  } else if (localFlags & kPendingPitch) {
    SetParameterValueById(kFactor, static_cast<float>(SemitonesToRatio(GetParameterValueById(kPitch))), false, true);
  }
  // Only these cases drop the history and the kept frames. A plain change of factor or pitch
  // leaves the position alone, so the sound continues at the new speed.
  if ((globalFlags & 0x4) || (localFlags & kPendingAlgorithm)) {
    const int32_t type = SampleType(this);
    ClearResampleState();
    InitResampleState(type);
    return kFlushInput;
  }
  return 0;
}

int32_t CResampleEff::InitResampleState(int32_t sampleType) {
  ClearResampleState();
  if (sampleType == kFloat) {
    // The position starts at one whole frame because the previous frame is still 0: the first step
    // must then load a real frame before anything is interpolated. At a factor of 0.5 the first
    // output lies halfway between the first two input frames.
    m_position = FloatWord(1.0f);
  } else if (sampleType == kSixteenBit) {
    m_position = 65536;
  } else {
    return kAfxInvalidRange;
  }
  return 0;
}

void CResampleEff::ClearResampleState() {
  m_position = 0;
  m_prevLeft = 0;
  m_prevRight = 0;
  m_carry.clear();
}

// The position counts 65536 to a frame. Negative samples survive the unsigned storage, as the
// 16-bit path casts them back.
void CResampleEff::SetInt16State(int32_t position, int32_t left, int32_t right) {
  m_position = static_cast<uint32_t>(position);
  m_prevLeft = static_cast<uint32_t>(left);
  m_prevRight = static_cast<uint32_t>(right);
}

int32_t CResampleEff::UserLocalPlayStart() { return InitResampleState(SampleType(this)); }

void CResampleEff::ResetUserData() {
  AfxFillContext* context = GetFillContext();
  if (!context) return;
  // The context's running state starts again in the resample mode. The
  // owner record stays with it: a running play still fills through it.
  AfxOwnerData* owner = context->owner;
  const bool owns = context->ownsOwner;
  // The flag is lowered so that the release sees a context that does not own its record; pointer
  // and flag are put back afterwards.
  context->ownsOwner = false;
  ReleaseAsynchronContext(context);
  context->owner = owner;
  context->ownsOwner = owns;
  context->processingMode = kResampleMode;
  if (HasStateFlag(EFFECT_USER_LOCAL_STARTED)) InitAsynchronContext(context);
}

int32_t CResampleEff::UserLocalPlayStop() {
  if (AfxFillContext* context = GetFillContext()) context->processingMode = 0;
  ClearResampleState();
  return 0;
}

int32_t CResampleEff::UserAsynchronCalc(uint8_t* destination, int32_t length, AfxTempoRecord* output,
                                        AudioChannelList* channels) {
  const int32_t check = CheckCalcArguments(destination, length, channels);
  if (check < 0) return check;
  if (!GetFillContext() && !GetDataBuffer()) return kAfxNoMemory;
  const int32_t type = SampleType(this);
  int32_t channelCount = 2;
  if (GetProperty(2, &channelCount) != 0) channelCount = 2;
  if (channelCount != 2) return kAfxNoMemory;
  double factor = 1.0;
  float minimum = 0.0f, maximum = 0.0f;
  if (GetParameterRangeById(kFactor, &minimum, &maximum, nullptr)) {
    // A bypassed effect still runs through the interpolation, at a factor of 1, so the kept frames
    // and the position stay in use.
    if (!IsEffectBypassed(false)) factor = GetParameterValueById(kFactor);
    if (std::fabs(factor) > 1e-6) factor = std::clamp<double>(factor, minimum, maximum);
  }
  uint8_t* data = destination ? destination : channels->channel;
  // A factor this close to zero was left out of the clamp, which would have raised it to the
  // minimum. It gives silence, pulls no input and leaves the output record untouched.
  if (std::fabs(factor) <= 1e-6) {
    std::memset(data, 0, static_cast<size_t>(length));
    return 0;
  }
  if (output) {
    output->factor = static_cast<float>(factor);
    output->flag = GetParameterValueById(kAutomation) > 0.5f ? 1 : 0;
  }
  if (type == kFloat) return ResampleStereoFloat(data, length, factor, channelCount);
  return ResampleStereoInt16(data, length, factor, channelCount);
}

namespace {

// The framework releases every byte of the input buffer after a block whose
// speed is not 1, so the frames not yet used are kept by the effect rather
// than given back to the buffer.
// The input as blocks: first the frames kept from the last call, then what
// the buffer hands out, `length` bytes at a time.
template <class Sample>
struct InputWalk {
  CResampleEff* effect;
  std::vector<uint8_t>& carry;
  std::vector<uint8_t>& scratch;
  int32_t length;
  uint8_t* (*next)(CResampleEff*, int32_t);
  const Sample* block = nullptr;
  int32_t frames = 0;
  int32_t index = 0;
  bool fromCarry = false;

  bool Open() {
    if (!carry.empty()) {
      // The kept frames move to scratch because Keep resizes and fills carry while block may still
      // point at them.
      scratch.swap(carry);
      carry.clear();
      block = reinterpret_cast<const Sample*>(scratch.data());
      frames = static_cast<int32_t>(scratch.size() / (2 * sizeof(Sample)));
      index = 0;
      fromCarry = true;
      if (frames > 0) return true;
    }
    return Fetch();
  }
  bool Fetch() {
    uint8_t* in = next(effect, length);
    if (!in) return false;
    block = reinterpret_cast<const Sample*>(in);
    // The byte count is rounded down to a multiple of 4, then divided by the frame size: 4096
    // bytes are 512 float frames or 1024 16-bit frames.
    frames = (length / 4 * 4) / static_cast<int32_t>(2 * sizeof(Sample));
    index = 0;
    fromCarry = false;
    return frames > 0;
  }
  // Keeps the frames from the current one on for the next call.
  void Keep() {
    // With 512 frames and index 300, 212 frames are kept. The frame at index is among them, since
    // it has been used for interpolation but not yet passed.
    const int32_t left = std::max(frames - index, 0);
    const size_t bytes = static_cast<size_t>(left) * 2 * sizeof(Sample);
    carry.resize(bytes);
    if (bytes) std::memcpy(carry.data(), block + 2 * index, bytes);
  }
};

uint8_t* Pull(CResampleEff* effect, int32_t length);

}  // namespace

int32_t CResampleEff::ResampleStereoFloat(uint8_t* data, int32_t length, double factor, int32_t channels) {
  if (!data || length <= 0) return kAfxInvalidFormat;
  const int32_t frames = length / (channels * 4);
  InputWalk<float> in{this, m_carry, m_carryScratch, length, &Pull};
  if (!in.Open()) return kAfxNoMemory;
  auto* out = reinterpret_cast<float*>(data);
  float x = WordFloat(m_position);
  float prevL = WordFloat(m_prevLeft), prevR = WordFloat(m_prevRight);
  const auto step = static_cast<float>(factor);
  int32_t result = 0;
  for (int32_t f = 0; f < frames; ++f) {
    x += step;
    // Each whole unit of x moves one input frame into prev. Afterwards x is below 1 and
    // block[index] is the frame following prev. From x = 0.25 a step of 1.5 gives 1.75: one frame
    // is passed and 0.75 remains.
    while (x >= 1.0f) {
      prevL = in.block[2 * in.index];
      prevR = in.block[2 * in.index + 1];
      ++in.index;
      x -= 1.0f;
      // The next block is fetched as soon as this one is used up, because the interpolation below
      // reads the frame after prev.
      if (in.index >= in.frames && !in.Fetch()) {
        // No more input: the rest of the block stays silent.
        std::memset(out + 2 * f, 0, static_cast<size_t>(frames - f) * 2 * sizeof(float));
        // Zero counts make Keep store nothing. Setting f to frames ends the outer loop too, and
        // the state is still saved below.
        in.frames = in.index = 0;
        result = kAfxNoMemory;
        f = frames;
        break;
      }
    }
    if (f >= frames) break;
    const float inL = in.block[2 * in.index], inR = in.block[2 * in.index + 1];
    out[2 * f] = prevL + x * (inL - prevL);
    out[2 * f + 1] = prevR + x * (inR - prevR);
  }
  in.Keep();
  m_position = FloatWord(x);
  m_prevLeft = FloatWord(prevL);
  m_prevRight = FloatWord(prevR);
  return result;
}

int32_t CResampleEff::ResampleStereoInt16(uint8_t* data, int32_t length, double factor, int32_t channels) {
  if (!data || length <= 0) return kAfxInvalidFormat;
  const int32_t frames = length / (channels * 2);
  InputWalk<int16_t> in{this, m_carry, m_carryScratch, length, &Pull};
  if (!in.Open()) return kAfxNoMemory;
  auto* out = reinterpret_cast<int16_t*>(data);
  // Positions are fixed point with 16 fraction bits: a factor of 1.5 becomes a step of 98304.
  const auto step = static_cast<int64_t>(std::fabs(factor) * 65536.0);
  int64_t pos = m_position;
  int32_t prevL = static_cast<int32_t>(m_prevLeft), prevR = static_cast<int32_t>(m_prevRight);
  int32_t result = 0;
  for (int32_t f = 0; f < frames; ++f) {
    pos += step;
    while (pos >= 65536) {
      pos -= 65536;
      prevL = in.block[2 * in.index];
      prevR = in.block[2 * in.index + 1];
      ++in.index;
      if (in.index >= in.frames && !in.Fetch()) {
        std::memset(out + 2 * f, 0, static_cast<size_t>(frames - f) * 2 * sizeof(int16_t));
        in.frames = in.index = 0;
        result = kAfxNoMemory;
        f = frames;
        break;
      }
    }
    if (f >= frames) break;
    const int64_t inL = in.block[2 * in.index], inR = in.block[2 * in.index + 1];
    // Halfway between 100 and 200, pos is 32768 and the result 100 + (32768 * 100 >> 16) = 150.
    // The 64-bit product is needed, as 65535 times a difference of 65535 exceeds 32 signed bits.
    // The result stays between the two frames, so it fits 16 bits without a clamp.
    out[2 * f] = static_cast<int16_t>(prevL + ((pos * (inL - prevL)) >> 16));
    out[2 * f + 1] = static_cast<int16_t>(prevR + ((pos * (inR - prevR)) >> 16));
  }
  in.Keep();
  m_position = static_cast<uint32_t>(pos);
  m_prevLeft = static_cast<uint32_t>(prevL);
  m_prevRight = static_cast<uint32_t>(prevR);
  return result;
}

namespace {

uint8_t* Pull(CResampleEff* effect, int32_t length) { return effect->PullInputBlock(length); }

}  // namespace

CInvResampleEffect::CInvResampleEffect() {
  // The base constructor has already set its own type id and added the parameters; only the id is
  // replaced here.
  SetTypeId(kTypeId);
  SetPropertyFlags(AFX_PROP_INVISIBLE | AFX_PROP_CONVERTER);
}

int32_t CInvResampleEffect::UserLocalPlayStart() {
  const int32_t result = CResampleEff::UserLocalPlayStart();
  // The restart bit is set after the base class has prepared the state, and only if there is a
  // fill context; the base's result is returned either way.
  if (AfxFillContext* context = GetFillContext()) context->flags |= kContextRestart;
  return result;
}

void InstallResampleTypes() {
  // MakeResample ignores the requested type, so an object made for 147 carries
  // CResampleEff::kTypeId.
  RegisterAudioEffectType(147, {&MakeResample, kPresetNone, false, nullptr});
  RegisterAudioEffectType(CResampleEff::kTypeId, {&MakeResample, kPresetNone, false, nullptr});
  RegisterAudioEffectType(CInvResampleEffect::kTypeId, {&MakeInvResample, kPresetNone, false, nullptr});
}
