/*
 * Clip repair as one effect of a chain: parameters, presets and meters live here, while the sound
 * is worked on by a CBlockFunDynamics that is made on first use and deleted in the destructor. The
 * asynchronous path hands the engine the destination and its channel list. The synchronous path
 * first queues the block in m_staged, lets the engine pull its input from there and gets the
 * result back in the same memory. Play start requests a restart, and the synchronous path answers
 * a pending one by emptying the queue and filling it with the look-ahead's silence.
 */
#include "dsp/effects/Declipper.h"

#include "audiofx/audioeffect/AEDataBuffer.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/EffectFormats.h"
#include "dsp/blockfun/BlockFun.h"
#include "dsp/blockfun/DeclipEngine.h"
#include "dsp/fftengine/FftEngine.h"

namespace {

struct DeclipParameter {
  int32_t id;
  const char* name;
  float minimum;
  float maximum;
  float defaultValue;
  uint32_t flags;
};
// Ids, not row positions, address these: 8 and 9 are left out, so "DeclipVolIn" stands in row 8
// with id 10. The play methods write the meters by these ids.
constexpr DeclipParameter kParameters[] = {
    {0, "DeclipMaxClipSamples", 2, 100, 2, 0},
    {1, "DeclipOutputLevelScale", -15, 0, -0.5f, 0},
    {2, "DeclipClippingLevel", -15, 0, -0.1f, 0},
    {3, "DeclipFlagAdjustMaxLevelTo0dB", 0, 1, 1, 0},
    {4, "DeclipRemDigitalClippingFlag", 0, 2, 2, 0},
    {5, "DeclipSmooth", 0, 10, 1, 0},
    {6, "DeclipFlagInverse", 0, 1, 0, 1},
    {7, "DeclipClippingLevelFound", -15, 0.1f, 0.1f, 0},
    {10, "DeclipVolIn", -50, 12, -50, 1},
    {11, "DeclipVolInMax", -100, 12, -100, 1},
    {12, "DeclipVolOut", -50, 12, -50, 1},
    {13, "DeclipVolOutMax", -100, 12, -100, 1},
    {14, "DeclipClipping", -100, 12, -100, 1},
};

// The six values belong to parameters 0 to 5 in that order, as the id list in the constructor
// pairs them; the meters and parameter 6 are not part of a preset.
struct DeclipPreset {
  const char* name;
  float values[6];
};
// Preset 4's run limit of 1 lies below the parameter's minimum; the run
// limit is held at 2 (two samples are the shortest run a cubic can bridge).
constexpr DeclipPreset kPresets[] = {
    {"None", {2.01f, -0.5f, -0.1f, 1, 2, 1}},
    {"Default", {2, -0.5f, -0.1f, 1, 2, 1}},
    {"Reduce Digital Clipping with 0 dB", {2, -1, -0.1f, 1, 1, 1}},
    {"Reduce Digital&Analogue Clipping with 0 dB (Voice)", {2, -1, -0.5f, 1, 2, 1}},
    {"Reduce Digital&Analogue Clipping with 0 dB (Classic Music)", {2, -1.5f, -1, 1, 0, 1}},
};

// Formats other than 6 and 7 count as mono, and an odd format has samples of 4 bytes instead of 2:
// a frame of format 7 takes 8 bytes, of 6 and 5 it takes 4, of 4 it takes 2.
bool IsStereo(int32_t format) { return format == 6 || format == 7; }

CAudioEffect* MakeDeclipper(int32_t, const AudioEffectOwner*) { return new CAEDeclipper; }

}  // namespace

CAEDeclipper::CAEDeclipper() : CAudioEffect(AFX_MODE_OFF, AFX_PROPERTY_SUPPORT_ASYNCHRON | AFX_HAS_PROPERTY_PAGE |
                                                              AFX_PROPERTY_SUPPORT_SYNCHRON) {
  SetTypeId(kTypeId);
  SetProperty(1, 44100);
  for (const DeclipParameter& p : kParameters) AddParameter(p.id, p.name, p.minimum, p.maximum, p.defaultValue, p.flags);
  const int32_t ids[] = {0, 1, 2, 3, 4, 5};
  for (const DeclipPreset& p : kPresets) AddPreset(p.name, p.values, ids, 6);
  ResetParameters();
}

CAEDeclipper::~CAEDeclipper() { delete m_blockFun; }

DynamicsBlockRequest CAEDeclipper::Request(uint8_t* data, int32_t length, int32_t format, AudioChannelList* buffer) {
  DynamicsBlockRequest request;
  request.data = data;
  request.length = length;
  request.effect = this;
  request.sampleType = format & 1 ? 2 : 1;
  request.format = format;
  request.dataBuffer = buffer;
  return request;
}

bool CAEDeclipper::EnsureBlockFun() {
  if (!m_blockFun) m_blockFun = new CBlockFunDynamics;
  return m_blockFun != nullptr;
}

int32_t CAEDeclipper::UserGlobalPlayStart() {
  if (m_blockFun) m_blockFun->RequestRestart();
  return 0;
}

int32_t CAEDeclipper::UserGlobalPlayStop() {
  if (m_blockFun) m_blockFun->Stop();
  return 0;
}

int32_t CAEDeclipper::UserLocalPlayStart() {
  SetParameterValueById(14, -100.0f, true, false);
  if (m_blockFun) m_blockFun->RequestRestart();
  // In place each block is staged behind the whole look-ahead's silence
  // (UserSynchronCalc), which is more than the preview offset: the rest is
  // this effect's extra latency, so that a chain that lines its output up
  // takes all of it off.
  const bool inPlace = (m_playInfo.mode & AFX_PLAY_MODES) == AFX_PLAY_SYNCHRON;
  m_extraLatency2 = inPlace && m_outputFormat ? kDeclipExtraDelay * AfxFrameBytes(m_outputFormat) : 0;
  return 0;
}

int32_t CAEDeclipper::UserLocalPlayStop() {
  SetParameterValueById(14, -100.0f, true, false);
  SetParameterValueById(10, -50.0f, true, false);
  SetParameterValueById(12, -50.0f, true, false);
  if (m_blockFun) m_blockFun->Stop();
  return 0;
}

int32_t CAEDeclipper::UserGetPreviewOffsetInSamples() {
  int32_t reported = 0;
  GetDeclipLookAhead(&reported, nullptr);
  return reported;
}

int32_t CAEDeclipper::UserCommand(int32_t command, void*) {
  if (command < 1 || command > 3) return -1;
  if (!EnsureBlockFun()) return -4;
  CFFTMBFX* engine = m_blockFun->Engine();
  if (command == 1) {
    if (!engine) return -1;
    const float level = MeasureClippingLevelDb(this);
    // A level of -200 or less counts as no measurement: parameter 7 keeps its former value.
    if (level <= -200.0f) return -2;
    SetParameterValueById(7, level, true, false);
    return 0;
  }
  if (!engine) return -4;
  if (engine->m_pOptions) engine->m_pOptions->previewCheck = command == 2 ? 1 : 0;
  return 0;
}

int32_t CAEDeclipper::OpenPropertyDialog(void* parent) {
  if (!EnsureBlockFun()) return -2;
  m_blockFun->BindHostEffect(this);
  const int32_t answer = m_blockFun->OpenDialog(parent, this);
  // An answer of -1 becomes 1, 1 becomes 2, and whatever else comes back becomes 3.
  return answer == -1 ? 1 : answer == 1 ? 2 : 3;
}

int32_t CAEDeclipper::UserSynchronCalc(uint8_t* data, int32_t length, AudioChannelList* channels) {
  if (!data || length == 0) return -3;
  // With nothing to calculate the block stays as it came, without the delay, and the queue is not
  // fed.
  if (!NeedsCalculation()) return 0;
  int32_t format = 0;
  GetProperty(11, &format);
  if (format == 0) return -2;
  if (!m_blockFun) {
    if (!EnsureBlockFun()) return -2;
    m_blockFun->RequestRestart();
    m_blockFun->BindHostEffect(this);
  }
  CFFTMBFX* engine = m_blockFun->Engine();
  if (!engine) return -2;
  // A run starts with the look-ahead's silence ahead of the first block.
  const int32_t buffers = channels ? channels->count : 1;
  if (m_blockFun->RestartPending(format, buffers)) {
    // Leftovers of the former run go first, so that the queue holds just the silence and this
    // block when the engine starts to pull. For format 7 and 2022 frames the silence is 8 * 2022 =
    // 16176 bytes.
    m_staged.Clear();
    const size_t frameBytes = (IsStereo(format) ? 2u : 1u) * (format & 1 ? 4u : 2u);
    m_staged.AddSilence(frameBytes * (kDeclipLimiterDelay + kDeclipExtraDelay));
  }
  // This has to come before ProcessBlock: the same memory is its destination, so the input would
  // be overwritten.
  m_staged.Append(data, static_cast<size_t>(length));
  // The callback holds this effect's pointer, so it is set for one block and removed right after;
  // the asynchronous path then finds no staged input in the engine.
  engine->m_stagedInput = [this](uint8_t* b, int32_t n) { return m_staged.Take(b, n); };
  const int32_t result = m_blockFun->ProcessBlock(Request(data, length, format, nullptr));
  engine->m_stagedInput = nullptr;
  return result == 1 ? 0 : -2;
}

int32_t CAEDeclipper::UserAsynchronCalc(uint8_t* destination, int32_t length, AfxTempoRecord*,
                                        AudioChannelList* channels) {
  const int32_t check = CheckCalcArguments(destination, length, channels);
  if (check < 0) return check;
  if (!NeedsCalculation()) return 0;
  int32_t format = 0;
  GetProperty(11, &format);
  if (format == 0) return -2;
  if (!m_blockFun) {
    if (!EnsureBlockFun()) return -4;
    m_blockFun->BindHostEffect(this);
    m_blockFun->RequestRestart();
  }
  return m_blockFun->ProcessBlock(Request(destination, length, format, channels)) != 0 ? 0 : -2;
}

void InstallDeclipperType() {
  RegisterAudioEffectType(CAEDeclipper::kTypeId, {&MakeDeclipper, kPresetNone, false, nullptr});
}
