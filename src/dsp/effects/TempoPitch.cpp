/*
 * Puts the time-stretch engine into the effect chain. UserAsynchronCalc turns the parameters into
 * engine fields block by block and runs the engine, which pulls its input back through
 * FillFromInput and asks for rate and parameters through two more static callbacks. The container
 * holds such an effect beside a resampler and, when its selection changes, hands speed, on and
 * bypass state from one to the other. CPLETempoPitchSimple keeps no values and works on a play
 * list entry instead. g_previewFrames is shared by the tempo effects and only grows here. The
 * container makes its members through the factory, so the types have to be installed first.
 */
#include "dsp/effects/TempoPitch.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "audiofx/audioeffect/ChainServices.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/EffectFormats.h"
#include "audiofx/audioeffect/ModelChains.h"
#include "audiofx/audioeffect/TempoParameters.h"
#include "audiofx/effects/Resample.h"
#include "core/settings/ProgramSettings.h"
#include "records/PlayListEntry.h"
#include "records/Sample.h"

namespace {

constexpr int32_t kTempo = 0, kPitch = 1, kAlgorithm = 3, kAutoOrPatched = 6, kFormant = 8, kFormantCorr = 9,
                  kAutomation = 17, kSlices = 18, kHqGrains = 22, kPdaVersion = 1011, kAutomaticAlgo = 1013;
constexpr int32_t kResampleType = 149;
constexpr uint32_t kControlAfterBlock = 0x1, kControlStarted = 0x4, kControlFlaggedSample = 0x8;
// The bit of a source track's sample flags that the flagged-sample control bit reports.
constexpr uint32_t kFlaggedSampleKind = 0x2000000;
constexpr uint32_t kSpliceMode = TSPS_ALGO_SPLICE, kSegmentSpliceMode = TSPS_ALGO_SEGMENT_SPLICE;
constexpr uint32_t kRatioMode = TSPS_ALGO_SEGMENT_VOCODER;
constexpr uint32_t kRatioCheckBit = 0x400;

struct ParameterRow {
  int32_t id;
  const char* name;
  float minimum, maximum, defaultValue;
  uint32_t flags;
};

constexpr ParameterRow kParameters[] = {
    {0, "tempo factor", 0.25f, 4.0f, 1.0f, 0},
    {1, "pitch factor", -12.0f, 12.0f, 0.0f, 0},
    {3, "algorithm", 0.0f, 8.0f, 0.0f, 0},
    {4, "flag cut equal beat", 0.0f, 1.0f, 0.0f, 0},
    {6, "flag auto or patched", 0.0f, 1.0f, 0.0f, 0},
    {8, "formant factor", -12.0f, 12.0f, 0.0f, 0},
    {9, "flag use formant corr", 0.0f, 1.0f, 0.0f, 0},
    {13, "flag by auto patcher", 0.0f, 1.0f, 0.0f, 0},
    {14, "flag long transition", 0.0f, 1.0f, 0.0f, 0},
    {15, "quality", 0.0f, 24.0f, 0.0f, 0},
    {16, "smooth", 0.0f, 5.0f, 3.0f, 0},
    {17, "flag automation", 0.0f, 1.0f, 0.0f, 4},
    {18, "flag slice resampling", 0.0f, 1.0f, 0.0f, 0},
    {19, "automation smoothing time", 0.0f, 3.0f, 0.0f, 0},
    {20, "flag find beat markers", 0.0f, 1.0f, 0.0f, 1},
    {21, "beat detection sensitivity", 0.0f, 100.0f, 50.0f, 1},
    {22, "flag hq grain resampling", 0.0f, 1.0f, 0.0f, 0},
    {1010, "number of harmonizer voices", 0.0f, 3.0f, 0.0f, 0},
    {1012, "harmonizer time offset", 0.0f, 1.0f, 0.0f, 0},
    {1011, "pda version", -1.0f, 2.0f, 1.0f, 0},
    {1013, "flag automatic algo", 0.0f, 1.0f, 0.0f, 1},
};

// The most input the engine has held between blocks, over every effect.
std::atomic<int32_t> g_previewFrames{0};

bool Set(float value) { return value > 0.5f; }

// Types 142 to 144 preset the algorithm to the type id less 142, so 143 gives algorithm 1. The
// base class setter is called by name because the override would also write the
// automatic-algorithm parameter, and with a notification.
CAudioEffect* MakeTempoPitch(int32_t typeId, const AudioEffectOwner*) {
  auto* effect = new CTempoPitchEff;
  if (typeId >= 142 && typeId <= 144) effect->CAudioEffect::SetParameterValueById(3, static_cast<float>(typeId - 142), false, true);
  return effect;
}

CAudioEffect* MakeContainer(int32_t, const AudioEffectOwner*) { return new CTempoPitchResampleEffContainer; }

// A missing owner gives a wrapper without an entry. Otherwise owner->object is taken as a
// PlayListEntry whatever the owner's kind, so type 141 has to be made with such an object.
CAudioEffect* MakeSimple(int32_t, const AudioEffectOwner* owner) {
  return new CPLETempoPitchSimple(owner ? static_cast<PlayListEntry*>(owner->object) : nullptr);
}

constexpr uint32_t kUserDefined = TSPS_RES_FLAG_USER_DEFINED_EFFECT;
constexpr uint32_t kLeaveTempo = 0x2, kLeavePitch = 0x4, kSwitchOn = 0x1;

}  // namespace

// With the program bit set and no automation, tempo 1.5 at pitch 0 gives 0.667 and true, while
// tempo 1.1 gives 0.909 and false. Pitch 12 at tempo 2 cancels out to 1 and is false too.
bool TempoPitchRatioCheck(float tempo, float pitch, bool automation) {
  const double d = tempo > 0.0f ? std::pow(2.0, pitch / 12.0) / tempo : 1.0;
  return (ProgramSettings.Flags4 & kRatioCheckBit) != 0 && !automation && (d < 0.8 || d > 1.2);
}

// Parameters must be added before ResetParameters can give them their defaults. m_source and
// m_access keep the address of this object, and the engine a pointer to m_source, so the effect
// must not be copied or moved once built.
CTempoPitchEff::CTempoPitchEff() : CAudioEffect(AFX_MODE_OFF, AFX_PROPERTY_SUPPORT_ASYNCHRON | AFX_PROPERTY_FORCE_STEREO_CALC) {
  SetTypeId(kTypeId);
  for (const ParameterRow& p : kParameters) AddParameter(p.id, p.name, p.minimum, p.maximum, p.defaultValue, p.flags);
  ResetParameters();
  m_source.scs_Fill = &FillFromInput;
  m_source.scs_Context = this;
  m_engine.tep_Chain = &m_source;
  m_access.tea_Context = this;
  m_access.tea_SampleRate = &SampleRateOf;
  m_access.tea_Parameter = &ParameterOf;
}

CTempoPitchEff::~CTempoPitchEff() { DestroyTSPSEngine(&m_engine); }

bool CTempoPitchEff::HasAudibleEffect(uint32_t flags) {
  if (std::fabs(GetParameterValueById(kTempo) - 1.0f) >= 1e-6f || std::fabs(GetParameterValueById(kPitch)) >= 1e-6f) {
    return true;
  }
  if (static_cast<int32_t>(GetParameterValueById(kAlgorithm)) == 0 || !(flags & 0x1)) return false;
  const AfxOwnerData* owner = GetOwnerData();
  if (!owner || owner->kind == 4) return GetParameterValueById(kAutomaticAlgo) == 0.0f;
  return false;
}

// The automatic flag is cleared first and with notification, whatever notify says, so that it is
// already 0 when the new algorithm is stored. Code that must keep the flag calls the base class
// setter, as MakeTempoPitch does.
int32_t CTempoPitchEff::SetParameterValueById(int32_t id, float value, bool notify, bool clamp) {
  if (id == kAlgorithm) CAudioEffect::SetParameterValueById(kAutomaticAlgo, 0.0f, true, true);
  return CAudioEffect::SetParameterValueById(id, value, notify, clamp);
}

// Automation asks for a local reconfigure, with 1 for on and 2 for off. Tempo, pitch, formant and
// algorithm need nothing here, since UserAsynchronCalc reads them again for the next block.
int32_t CTempoPitchEff::ParameterChanged(int32_t id) {
  if (id == kAutomation) RequestLocalReconfigure(Set(GetParameterValueById(kAutomation)) ? 1 : 2);
  return 1;
}

int32_t CTempoPitchEff::ApplyAlgorithmMode() {
  const uint32_t flag = AlgorithmFlagOfParameter(static_cast<int32_t>(GetParameterValueById(kAlgorithm)));
  if (flag == 0) return kAfxNoMemory;
  m_engine.tep_AlgorithmFlags = flag;
  return 0;
}

int32_t CTempoPitchEff::UserLocalPlayStart() {
  const int32_t result = ApplyAlgorithmMode();
  if (result == 0) m_engine.tep_Status |= kControlStarted;
  const int32_t algorithm = static_cast<int32_t>(GetParameterValueById(kAlgorithm));
  // Seeds the state that UserAsynchronCalc compares with, so an unchanged tempo and pitch do not
  // look like a change in the first block.
  m_ratioCheck = (algorithm == 1 || algorithm == 3) &&
                 TempoPitchRatioCheck(GetParameterValueById(kTempo), GetParameterValueById(kPitch),
                                      Set(GetParameterValueById(kAutomation)));
  // A counter of 0 lets the first block adopt a different ratio check at once, without asking for
  // a restart.
  m_blockCounter = 0;
  return result;
}

int32_t CTempoPitchEff::UserLocalPlayStop() {
  if (m_engine.tep_EngineExists) DestroyTSPSEngine(&m_engine);
  m_engine.tep_AlgorithmFlags = 0;
  return 0;
}

// The value is shared: it is the largest lead recorded by the tempo effects, not that of this one,
// and nothing here lowers it again.
int32_t CTempoPitchEff::UserGetPreviewOffsetInSamples() { return g_previewFrames.load(); }

int32_t CTempoPitchEff::BeforeRiffLoad() {
  CAudioEffect::SetParameterValueById(kPdaVersion, 0.0f, true, true);
  return 0;
}

int32_t CTempoPitchEff::SampleRateOf(void* context) {
  const int32_t rate = static_cast<CTempoPitchEff*>(context)->GetSampleRate();
  // Without a known rate 44100 is used, so the engine and the two-second limit in
  // UserAsynchronCalc get a positive number.
  return rate > 0 ? rate : 44100;
}

double CTempoPitchEff::ParameterOf(void* context, int32_t id, double fallback) {
  auto* self = static_cast<CTempoPitchEff*>(context);
  float minimum = 0.0f, maximum = 0.0f;
  if (!self->GetParameterRangeById(id, &minimum, &maximum, nullptr)) return fallback;
  return self->GetParameterValueById(id);
}

// The engine's ring asks for float frames; a 16-bit input is widened here.
int32_t CTempoPitchEff::FillFromInput(void* context, void* destination, int32_t bytes, int32_t) {
  auto* self = static_cast<CTempoPitchEff*>(context);
  auto* out = static_cast<float*>(destination);
  // bytes counts float output, while the pull counts source bytes: 4096 bytes are 1024 values,
  // which take 2048 bytes of 16-bit input or 4096 of float. m_sixteenBit must therefore be set
  // before the engine runs.
  const int32_t samples = bytes / 4;
  const int32_t wanted = self->m_sixteenBit ? samples * 2 : samples * 4;
  const uint8_t* in = self->PullFromDataBuffer(wanted, false, nullptr);
  if (!in) {
    std::memset(destination, 0, static_cast<size_t>(samples) * sizeof(float));
    return 0;
  }
  if (self->m_sixteenBit) {
    const auto* values = reinterpret_cast<const int16_t*>(in);
    for (int32_t i = 0; i < samples; ++i) out[i] = values[i] / 32768.0f;
  } else {
    std::memcpy(out, in, static_cast<size_t>(samples) * sizeof(float));
  }
  return 1;
}

// Refreshes the engine's fields from the parameters, runs it for length bytes and notes how much
// input is held. The engine struct lives on between blocks, so a field not written here keeps its
// last value; the ratio check depends on that, and the mode and the flagged-sample bit have to be
// put right by hand.
int32_t CTempoPitchEff::UserAsynchronCalc(uint8_t* destination, int32_t length, AfxTempoRecord* output,
                                          AudioChannelList* channels) {
  const int32_t check = CheckCalcArguments(destination, length, channels);
  if (check < 0) return check;
  if (!GetFillContext() && !GetDataBuffer()) return kAfxNoMemory;
  int32_t channelCount = 2;
  if (GetProperty(2, &channelCount) != 0 || channelCount != 2) return kAfxNoMemory;
  const bool bypassed = IsEffectBypassed(false);
  AfxTempoRecord info;
  info.factor = bypassed ? 1.0f : GetParameterValueById(kTempo);
  if (ApplyAlgorithmMode() != 0) {
    if (output) *output = info;
    return 0;
  }
  int32_t type = 1;
  GetProperty(3, &type);
  m_sixteenBit = type == 1;
  m_engine.tep_Integer = m_sixteenBit ? 1 : 0;
  m_engine.tep_Float = m_sixteenBit ? 0 : 1;
  uint8_t* data = destination ? destination : channels->channel;
  int32_t inputFormat = 0;
  if (GetProperty(4, &inputFormat) != 0 || inputFormat == 0) return 0;
  float tempo = GetParameterValueById(kTempo);
  float pitch = GetParameterValueById(kPitch);
  const bool automation = Set(GetParameterValueById(kAutomation));
  // Remembered because the field may be switched to kRatioMode for this block; it is put back
  // after the run.
  const uint32_t mode = m_engine.tep_AlgorithmFlags;
  bool keepPrevious = false;
  const AfxOwnerData* owner = GetOwnerData();
  // An unchanged check just applies its mode, a change in the first block is adopted at once, and
  // a later change waits one block. Example: with tempo 1 and the program bit set, pitch going
  // from 0 to 6 gives 1.414, so this block keeps pitch 0 and the splice mode, and the next runs at
  // pitch 6 in kRatioMode.
  if (owner && owner->kind != 0 && (mode == kSpliceMode || mode == kSegmentSpliceMode)) {
    const bool m = TempoPitchRatioCheck(tempo, pitch, automation);
    if (m == m_ratioCheck) {
      if (m) m_engine.tep_AlgorithmFlags = kRatioMode;
    } else if (m_blockCounter == 0) {
      m_ratioCheck = m;
      if (m) m_engine.tep_AlgorithmFlags = kRatioMode;
    } else {
      // The change takes effect from the next block on: the object's chain
      // is asked to restart, and this block keeps the parameters it had.
      if (owner->kind == 4) {
        if (CAudioEffect* chain = GetObjectChain(ObjectOfOwnerRecord(owner), 0)) {
          chain->SetStateFlag(EFFECT_RESTART_REQUESTED);
        }
      }
      keepPrevious = true;
      // The old check still decides this block's mode; storing the new one makes the next block
      // take the unchanged branch.
      if (m_ratioCheck) m_engine.tep_AlgorithmFlags = kRatioMode;
      m_ratioCheck = m;
    }
  }
  float formant = 0.0f;
  uint32_t options = 0;
  // A bypassed effect still runs the engine, at neutral tempo and pitch and with no options.
  if (bypassed) {
    tempo = 1.0f;
    pitch = 0.0f;
  } else {
    formant = GetParameterValueById(kFormant);
    if (Set(GetParameterValueById(kAutoOrPatched))) options |= TSPS_OPTION_AUTO;
    if (Set(GetParameterValueById(kFormantCorr))) options |= TSPS_OPTION_FORMANT;
    if (automation) options |= TSPS_OPTION_AUTOMATION;
    if (Set(GetParameterValueById(kSlices))) options |= TSPS_OPTION_SLICES;
    if (Set(GetParameterValueById(kHqGrains))) options |= TSPS_OPTION_HQ_GRAINS;
  }
  // The engine is told, block by block, whether the object's source track
  // carries the flagged-sample bit.
  m_engine.tep_Status &= ~kControlFlaggedSample;
  if (owner && owner->kind == 4) {
    const PlayListEntry* object = ObjectOfOwnerRecord(owner);
    if (object && object->ple_SourceSample && (object->ple_SourceSample->si_Kind & kFlaggedSampleKind))
      m_engine.tep_Status |= kControlFlaggedSample;
  }
  // When this is skipped, the engine's pitch, tempo, formant and options are still those of the
  // last block.
  if (!keepPrevious) {
    info.factor = tempo;
    info.flag = automation ? 1 : 0;
    m_engine.tep_Pitch = pitch;
    m_engine.tep_TempoFactor = tempo;
    m_engine.tep_Formant = formant;
    m_engine.tep_Options = options;
  }
  if (output) *output = info;
  m_engine.tep_Buffer = data;
  m_engine.tep_ByteLength = length;
  RunTimeStretchEngine(&m_engine, &m_access);
  ++m_blockCounter;
  // The input held ahead of the output is the preview's offset: the largest
  // seen by any tempo effect, up to two seconds.
  const int32_t held = GetBufferedSamples();
  const int32_t rate = SampleRateOf(this);
  int32_t most = g_previewFrames.load();
  // A failed exchange reloads most and tests again, so a larger value from another thread wins:
  // held 3000 against 2000 gives up if 5000 has been stored meanwhile. At 44100 Hz a lead above
  // 88200 is ignored.
  while (held <= 2 * rate && held > most && !g_previewFrames.compare_exchange_weak(most, held)) {
  }
  m_engine.tep_AlgorithmFlags = mode;
  m_engine.tep_Status |= kControlAfterBlock;
  return 0;
}

CTempoPitchResampleEffContainer::CTempoPitchResampleEffContainer() : CAudioEffChain(0, 3) {
  SetPropertyFlags(AFX_PROP_NO_BYPASS);
  // Tries out whether the tempo/pitch effect can be made at all. Parameter 5 then defaults to 0,
  // the tempo/pitch member, or to 1, the resampler.
  CAudioEffect* probe = CreateAudioEffect(CTempoPitchEff::kTypeId, nullptr, 0);
  AddParameter(5, "effect selection", 0.0f, 1.0f, probe ? 0.0f : 1.0f, 0);
  if (probe) probe->CloseEffect();
  const int32_t types[] = {CTempoPitchEff::kTypeId, kResampleType};
  SetDefaultConfiguration(types, 2);
  ResetParameters();
  // A member that cannot be made is left out, which is why UserReconfigure copes with a missing
  // source or target.
  for (int32_t type : types) {
    if (CAudioEffect* member = CreateAudioEffect(type, nullptr, 0)) AddEffect(member);
  }
}

int32_t CTempoPitchResampleEffContainer::ParameterChanged(int32_t id) {
  if (id != 5 && id != -1) return 1;
  RequestLocalReconfigure(0x1);
  // In play too the speed moves to the chosen member at once, so that a
  // caller finds it sounding straight after the switch.
  if (HasStateFlag(EFFECT_LOCAL_PLAYING)) {
    LockEffect(31, true);
    ApplyReconfigure();
    UnlockEffect(31);
  }
  return 1;
}

int32_t CTempoPitchResampleEffContainer::UserReconfigure(uint32_t, uint32_t localFlags) {
  if (!(localFlags & 0x1)) return 0;
  const bool toTempoPitch = std::fabs(GetParameterValueById(5)) <= 1e-6f;
  CAudioEffect* source = FindFirstEff(toTempoPitch ? kResampleType : CTempoPitchEff::kTypeId, 0x40);
  CAudioEffect* target = FindFirstEff(toTempoPitch ? CTempoPitchEff::kTypeId : kResampleType, 0x40);
  float factor = 1.0f;
  bool wasBypassed = false, wasOn = false;
  if (source) {
    // The on state has to be read before the switch-off below, or the target would be switched off
    // too. Without a source the target ends off, not bypassed, at factor 1.
    wasBypassed = source->IsEffectBypassed(false);
    wasOn = source->IsEffectOn(false);
    source->SetEffectOn(false, true, false);
    factor = source->GetParameterValueById(0);
  }
  if (!target) return 0;
  target->SetParameterValueById(0, factor, true, true);
  float low = 0.0f, high = 0.0f;
  // Resampling shifts the pitch along with the speed, so a target with a parameter 1 gets the
  // matching semitones: a factor of 2 is an octave, 12. The range query tells whether it has one.
  if (target->GetParameterRangeById(1, &low, &high, nullptr)) {
    target->SetParameterValueById(1, static_cast<float>(RatioToSemitones(factor)), true, true);
  }
  target->SetEffectOn(wasOn, true, false);
  target->SetEffectBypass(wasBypassed, true, false);
  return 0;
}

// All or nothing: a single member that is still needed keeps the rest in place. An empty container
// returns 0, not -1. The references taken here are closed on both outcomes, and after the removal,
// so that the pointers stay valid until then.
int32_t CTempoPitchResampleEffContainer::RemoveUnusedEffects() {
  std::vector<CAudioEffect*> members = TakeMemberReferences();
  bool all = true;
  for (CAudioEffect* m : members) {
    if (m->GetEffectKind() != 0) {
      all = false;
    } else if (m->IsEffectOn(false)) {
      bool audible = true;
      if (auto* t = dynamic_cast<CTempoPitchEff*>(m)) audible = t->HasAudibleEffect(1);
      if (auto* r = dynamic_cast<CResampleEff*>(m)) audible = r->HasAudibleEffect(1);
      if (audible) all = false;
    }
  }
  const auto count = static_cast<int32_t>(members.size());
  if (all) {
    for (CAudioEffect* m : members) RemoveEffect(m, true);
  }
  for (CAudioEffect* m : members) m->CloseEffect();
  return all ? count : -1;
}

// Adds no parameters, since the overrides answer for the two ids. It also resets nothing, so
// making the wrapper leaves the object's tempo and pitch as they are.
CPLETempoPitchSimple::CPLETempoPitchSimple(PlayListEntry* entry)
    : CAudioEffect(0, AFX_PROPERTY_SUPPORT_ASYNCHRON | AFX_PROPERTY_SUPPORT_SYNCHRON) {
  SetTypeId(kTypeId);
  if (entry && entry->ple_SourceSample && (entry->ple_SourceSample->si_Kind & 0x8)) m_entry = entry;
}

const char* CPLETempoPitchSimple::GetParameterNameById(int32_t id) {
  if (id == kTempo) return "tempo factor";
  if (id == kPitch) return "pitch factor";
  return "";
}

int32_t CPLETempoPitchSimple::GetParameterRangeById(int32_t id, float* minimum, float* maximum, float* defaultValue) {
  if (id != kTempo && id != kPitch) return 0;
  if (minimum) *minimum = id == kTempo ? 0.5f : -12.0f;
  if (maximum) *maximum = id == kTempo ? 2.0f : 12.0f;
  if (defaultValue) *defaultValue = id == kTempo ? 1.0f : 0.0f;
  return 1;
}

float CPLETempoPitchSimple::GetParameterValueById(int32_t id) {
  if (id != kTempo && id != kPitch) return 1.0f;
  double tempo = 1.0, pitch = 0.0;
  if (m_entry) afx::GetPlayListEntryTSPSResParams(m_entry, &tempo, &pitch, kUserDefined, nullptr);
  return static_cast<float>(id == kTempo ? tempo : pitch);
}

int32_t CPLETempoPitchSimple::SetParameterValueById(int32_t id, float value, bool, bool) {
  if (!m_entry) return 0;
  // The entry's function takes tempo and pitch together, so the one not meant is passed as a
  // neutral filler and masked by its leave bit.
  if (id == kTempo) afx::SetPlayListEntryTSPSResParams(m_entry, value, 0.0, kUserDefined | kLeavePitch | kSwitchOn, nullptr);
  if (id == kPitch) afx::SetPlayListEntryTSPSResParams(m_entry, 1.0, value, kUserDefined | kLeaveTempo | kSwitchOn, nullptr);
  return 0;
}

void CPLETempoPitchSimple::ResetParameters() {
  SetParameterValueById(kTempo, 1.0f, false, true);
  SetParameterValueById(kPitch, 0.0f, true, true);
}

void InstallTempoPitchTypes() {
  RegisterAudioEffectType(CPLETempoPitchSimple::kTypeId, {&MakeSimple, kPresetNone, false, nullptr});
  for (int32_t typeId : {142, 143, 144, static_cast<int32_t>(CTempoPitchEff::kTypeId)}) {
    RegisterAudioEffectType(typeId, {&MakeTempoPitch, kPresetNone, false, nullptr});
  }
  RegisterAudioEffectType(CTempoPitchResampleEffContainer::kTypeId, {&MakeContainer, kPresetNone, false, nullptr});
}
