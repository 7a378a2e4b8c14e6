/*
 * Builds and frees the blocks an engine kind needs, brings audio input into the engine's 16-bit
 * scale, and answers parameter reads and writes by name or id. The kind given to the constructor
 * decides which blocks exist; after that the code here tests pointers, not the kind. Input runs
 * from GetInputFromAECUni through PullInputBytes to the staged input or to the process-wide pull,
 * whose default asks the effect itself. Parameter calls go to a bound effect first, and some of
 * them turn to the engine's own settings for an id the effect lacks.
 */
#include "dsp/fftengine/FftEngine.h"

#include <malloc.h>

#include <atomic>
#include <cstring>
#include <new>
#include <vector>

#include "audio/playback/PlayUnit.h"
#include "audiofx/audioeffect/AudioEffect.h"
#include "core/log/Logger.h"
#include "dsp/blockfun/DeclipEngine.h"

namespace {

// The constructor reads this once per engine, so a maker set later does not reach engines that
// already exist.
std::atomic<SpectralCompanionMaker> g_companionMaker{nullptr};
std::atomic<SpectralDialogMaker> g_dialogMaker{nullptr};

// Drops the flush request; only a replacement pull gets to see it.
int32_t PullThroughEffect(CAudioEffect* effect, uint8_t* buffer, int32_t bytes, bool /*flush*/) {
  return effect->PullInput(buffer, bytes, nullptr);
}
// Never null: it starts with the default and SetSpectralInputPull turns a null into that default,
// so PullSpectralInput calls it without a test.
std::atomic<SpectralInputPull> g_inputPull{&PullThroughEffect};

// The spectral effects' type id: their input is guarded by the shared
// audio lock while it is pulled.
constexpr int32_t kSpectralEffectType = 240;
// The virtual dehisser's type id: passed over as an override for buffers.
constexpr int32_t kVirtualDehisserType = 201;

// A positive result of the range query is the test for a known id; the three values only receive
// the range and are dropped.
bool HasParameter(CAudioEffect* effect, int32_t id) {
  float a, b, c;
  return effect && effect->GetParameterRangeById(id, &a, &b, &c) > 0;
}

void SetBypassOf(CAudioEffect* effect, bool bypass) { effect->SetEffectBypass(bypass, true, false); }

// Bypassed as the engine sees it: off, or passing its input through.
bool Bypassed(CAudioEffect* effect) { return !effect->NeedsCalculation() || effect->IsEffectBypassed(false); }

// The denoiser names with their ids (-2: the bypass).
struct NamedParameter {
  const char* name;
  int32_t id;
};
// Kept apart from -1, which DenoiserIdOf returns for an unknown name: callers give up on -1 but
// answer -2 from the effect's bypass state.
constexpr int32_t kBypassId = -2;
// Several spellings may share an id: "mix" and "Mix" both give 1. The comparison is
// case-sensitive, so a spelling not listed, such as "MIX", is unknown.
constexpr NamedParameter kDenoiserNames[] = {
    {"ampfaktor", 0},          {"mix", 1},         {"Mix", 1},          {"bypflag", kBypassId},
    {"BypDenoiseFlag", kBypassId}, {"SubBassFilterFlag", 2}, {"Length", 3}, {"AutoLengthFlag", 4},
    {"SpektrMinBackup", 24},   {"SpektrMaxBackup", 25}, {"SpektrMin", 50}, {"SpektrMax", 51},
    {"inversflag", 12},        {"CamcorderNoiseFlag", 26}, {"LanguageOptimizedFlag", 27}, {"HumNoiseRatio", 28},
};

int32_t DenoiserIdOf(const char* name) {
  if (!name) return -1;
  for (const NamedParameter& p : kDenoiserNames)
    if (std::strcmp(p.name, name) == 0) return p.id;
  return -1;
}

// The engine's own field of a denoiser id: a float or an int.
float* DenoiserFloatField(CDenoiseSettings* s, int32_t id) {
  // The ids here and in DenoiserIntField do not overlap, so a caller can try one after the other;
  // null means the id has the other type or no field.
  switch (id) {
    case 0: return &s->strength;
    case 1: return &s->mix;
    case 24: return &s->savedViewMin;
    case 25: return &s->savedViewMax;
    case 50: return &s->viewMin;
    case 51: return &s->viewMax;
    case 28: return &s->humNoiseRatio;
    default: return nullptr;
  }
}
int32_t* DenoiserIntField(CDenoiseSettings* s, int32_t id) {
  switch (id) {
    case 2: return &s->subBass;
    case 3: return &s->length;
    case 4: return &s->autoLength;
    case 12: return &s->removedNoise;
    case 26: return &s->camcorder;
    case 27: return &s->speech;
    default: return nullptr;
  }
}

// Covers the integer fields only: ids 7 and 9 are floats, and the callers test for them before
// they come here.
int32_t* FilterIntField(FilterSettings* s, int32_t id) {
  switch (id) {
    case 14: return &s->bypass;
    case 16: return &s->scrollx;
    case 17: return &s->scrolly;
    case 18: return &s->scrollyfilter;
    case 19: return &s->zoomx;
    case 20: return &s->histo;
    case 21: return &s->hznote;
    case 22: return &s->scalex;
    case 23: return &s->scaley;
    default: return nullptr;
  }
}

// By-id access of the denoiser and dehisser sets: the effect only.
float ReadSetParameter(CAudioEffect* effect, int32_t id, int32_t bypassId, float* minimum, float* maximum, float* def) {
  if (!effect || id == -1) return 0.0f;
  // Returns before the range query, so minimum, maximum and def stay unwritten for the bypass id.
  if (id == bypassId) return Bypassed(effect) ? 1.0f : 0.0f;
  float a, b, c;
  // One query both tests the id and delivers the range; locals stand in for outputs the caller
  // passed as null. An unknown id gives 0, which looks the same as a real value of 0.
  if (effect->GetParameterRangeById(id, minimum ? minimum : &a, maximum ? maximum : &b, def ? def : &c) <= 0)
    return 0.0f;
  return effect->GetParameterValueById(id);
}
// For the bypass id, value has to be exactly 1 to switch the bypass on: 0.9 switches it off, and
// useDefault plays no part. For other ids the range query supplies the default and rejects unknown
// ids; value is handed on without clamping.
void WriteSetParameter(CAudioEffect* effect, int32_t id, int32_t bypassId, float value, bool useDefault) {
  if (!effect || id == -1) return;
  if (id == bypassId) {
    SetBypassOf(effect, value == 1.0f);
    return;
  }
  float minimum, maximum, def;
  if (effect->GetParameterRangeById(id, &minimum, &maximum, &def) <= 0) return;
  effect->SetParameterValueById(id, useDefault ? def : value, false, true);
}

template <class T>
T* NewBlock(T*& slot) {
  // T() applies the member defaults. A slot that is already filled is kept, so a repeated call
  // neither leaks the block nor resets it.
  if (!slot) slot = new T();
  return slot;
}

}  // namespace

std::mutex& SpectralBarrierLock() {
  // Created on the first call; C++ guarantees that concurrent first calls construct it once.
  static std::mutex lock;
  return lock;
}

SpectralCompanionMaker SetSpectralCompanionMaker(SpectralCompanionMaker maker) {
  return g_companionMaker.exchange(maker);
}

SpectralDialogMaker SetSpectralDialogMaker(SpectralDialogMaker maker) { return g_dialogMaker.exchange(maker); }

CSpectralDialogObject* MakeSpectralDialog(int32_t variant, ProjektInfo* project, CFFTMBFX* engine) {
  // Loaded once into a local, so that the null test and the call use the same maker even if
  // another thread swaps it in between.
  SpectralDialogMaker maker = g_dialogMaker.load();
  return maker ? maker(variant, project, engine) : nullptr;
}

SpectralInputPull SetSpectralInputPull(SpectralInputPull pull) {
  return g_inputPull.exchange(pull ? pull : &PullThroughEffect);
}

int32_t PullSpectralInput(CAudioEffect* effect, uint8_t* buffer, int32_t bytes, bool flush) {
  if (!effect || !buffer || bytes <= 0) return 0;
  const int32_t result = g_inputPull.load()(effect, buffer, bytes, flush);
  // A negative result silences the whole buffer, so a failed pull does not leave old samples in
  // it. After a short but non-negative result the rest of the buffer is not touched here.
  if (result < 0) std::memset(buffer, 0, static_cast<size_t>(bytes));
  return result;
}

// Staged input replaces the effect altogether: source is not looked at, flush is not passed on,
// and the callback's result goes back unchanged, without the zeroing PullSpectralInput does.
int32_t CFFTMBFX::PullInputBytes(CAudioEffect* source, uint8_t* buffer, int32_t bytes, bool flush) {
  if (!m_stagedInput) return PullSpectralInput(source, buffer, bytes, flush);
  if (!buffer || bytes <= 0) return 0;
  return m_stagedInput(buffer, bytes);
}

uint32_t MyGetMemSize(const void* block) {
  if (!block) return 0;
  // The usable size can be larger than the size once asked for, and block has to be the start of a
  // live heap block.
  return static_cast<uint32_t>(malloc_usable_size(const_cast<void*>(block)));
}

CFFTMBFX::CFFTMBFX(int32_t kind, int32_t channels, int32_t interleave, int32_t frameLength)
    : m_nChannels(channels), m_nInterleave(interleave) {
  // Kinds 2 and 3 get the frame, noise and run blocks, and kind 2 also the spectral work record.
  // Kind 15 gets the run state and the declip blocks but no frame setup, so frameLength has no
  // effect there. Another kind is left with the options, kind info, view range, parameter access
  // and perhaps a companion.
  const bool frameCore = kind == kEngineCompound || kind == kEngineNoiseAnalysis;
  const bool noiseReduction = frameCore;
  const bool runControl = frameCore || kind == kEngineDeclipper;
  const bool declip = kind == kEngineDeclipper;
  NewBlock(m_pOptions);
  if (!m_pKindInfo) m_pKindInfo = new int32_t[2]{0, kind};
  if (!m_pViewRange) m_pViewRange = new float[2]{0.0f, 0.0f};
  if (frameCore) {
    NewBlock(m_pFrameSetup);
    NewBlock(m_pFrameSpectra);
    m_pRunSnapshot = new int32_t[5]{};
    NewBlock(m_pSetupSnapshot);
    NewBlock(m_pBlockState);
    NewBlock(m_pFilterSettings);
    NewBlock(m_pXfadeA);
    NewBlock(m_pXfadeB);
    NewBlock(m_pXfadeBufA);
    NewBlock(m_pXfadeBufB);
    NewBlock(m_pXfadeAux);
  }
  if (noiseReduction) {
    NewBlock(m_pDehissSettings);
    NewBlock(m_pDenoiseSettings);
    NewBlock(m_pNoiseFrameSetup);
    NewBlock(m_pNoiseFrameSpectra);
    NewBlock(m_pCompFrameSetup);
    NewBlock(m_pCompFrameSpectra);
    NewBlock(m_pDenoiseState);
    NewBlock(m_pDenoiseCurves);
    NewBlock(m_pDenoiseAux);
    NewBlock(m_pBandBuffers);
    NewBlock(m_pHistoryA);
    NewBlock(m_pHistoryB);
    NewBlock(m_pDenoiseExtra);
  }
  if (runControl) NewBlock(m_pRunState);
  if (declip) {
    NewBlock(m_pOfflineState);
    NewBlock(m_pOfflineTable);
    if (!m_pDeclipHistory) m_pDeclipHistory = new DeclipHistory();
    NewBlock(m_pDeclipRings);
    m_pOfflineState->firstLength = m_pOfflineState->secondLength = 2 * kDeclipMaxBlockFrames;
    if (!m_pDeclipAux) {
      // The meter record is built in place inside raw bytes, and the build stops if it outgrows
      // them. The bytes are later freed as a uint8_t array without running a destructor of the
      // record, so the record must not own anything.
      static_assert(sizeof(DeclipMeterRecord) <= 64);
      m_pDeclipAux = new uint8_t[64]{};
      new (m_pDeclipAux) DeclipMeterRecord;
    }
  }
  if (kind == kEngineCompound) NewBlock(m_pSpectralWork);
  if (frameCore) AllocateSpectrumViewRecords();
  m_pParams = new CSpectralParamAccess(nullptr);
  // The constructor takes only the override, so the back pointer is set here. Without it parameter
  // reads give 0 and writes do nothing.
  m_pParams->engine = this;
  if (SpectralCompanionMaker maker = g_companionMaker.load()) {
    m_pNoiseDialog = maker();
    // The maker may return null. A companion it does return belongs to the engine, which deletes
    // it in its destructor.
    if (m_pNoiseDialog) {
      m_pNoiseDialog->engine = this;
      m_pNoiseDialog->link1 = nullptr;
      m_pNoiseDialog->link2 = nullptr;
      m_pNoiseDialog->flag = 0;
    }
  }
  // Tested by pointer, so the settings apply wherever the block was made. The noise-print frame
  // setup gets no length here and stays at 0.
  if (m_pFrameSetup) {
    m_pFrameSetup->frameLength = frameLength;
    m_pFrameSetup->windowCode = 3;
    m_pFrameSetup->one = 1;
  }
  if (m_pFrameSpectra) {
    m_pFrameSpectra->frameLength = frameLength;
    m_pFrameSpectra->switches[0] = m_pFrameSpectra->switches[1] = 1;
    m_pFrameSpectra->level = 1.0f;
  }
  if (m_pNoiseFrameSpectra) {
    m_pNoiseFrameSpectra->switches[0] = 0;
    m_pNoiseFrameSpectra->switches[1] = 1;
    m_pNoiseFrameSpectra->level = 1.0f;
  }
}

// Buffers go first and the structs that hold their pointers afterwards; the other way round the
// pointers would be lost. Deleting null does nothing, so blocks a kind lacks need no test in the
// long list.
CFFTMBFX::~CFFTMBFX() {
  FreeSpectrumViewResources();
  FreeSpectrumViewRecords();
  // busy, hold and bandsHeld are cleared ahead of the free routines, so that these find nothing
  // marked as in use.
  if (m_pRunState) m_pRunState->busy = 0;
  if (m_pFrameSpectra) m_pFrameSpectra->hold = 0;
  FreeFrameBuffers();
  FreeBlockStateBuffers(false);
  if (m_pDenoiseAux) m_pDenoiseAux->bandsHeld = 0;
  FreeBandBuffers();
  if (m_pFrameSpectra) FreeFilterCurveBuffer();
  FreeDeclipBuffers();
  if (m_pHistoryA) FreeHistoryBlock(m_pHistoryA);
  if (m_pHistoryB) FreeHistoryBlock(m_pHistoryB);
  // The companion points back to the engine, so it is deleted while the options and settings
  // blocks are still there to be reached.
  delete m_pNoiseDialog;
  delete m_pSpectralDialog;
  delete m_pParams;
  delete m_pOptions;
  delete[] m_pKindInfo;
  delete[] m_pViewRange;
  delete m_pFrameSetup;
  delete m_pFrameSpectra;
  delete[] m_pRunSnapshot;
  delete m_pSetupSnapshot;
  delete m_pBlockState;
  delete m_pFilterSettings;
  delete m_pXfadeA;
  delete m_pXfadeB;
  delete m_pXfadeBufA;
  delete m_pXfadeBufB;
  delete m_pXfadeAux;
  delete m_pDehissSettings;
  delete m_pDenoiseSettings;
  delete m_pNoiseFrameSetup;
  delete m_pNoiseFrameSpectra;
  delete m_pCompFrameSetup;
  delete m_pCompFrameSpectra;
  delete m_pDenoiseState;
  delete m_pDenoiseCurves;
  delete m_pDenoiseAux;
  delete m_pBandBuffers;
  delete m_pHistoryA;
  delete m_pHistoryB;
  delete m_pDenoiseExtra;
  delete m_pRunState;
  delete m_pOfflineState;
  delete m_pOfflineTable;
  delete m_pDeclipHistory;
  if (m_pDeclipRings) {
    FreeDeclipRings(m_pDeclipRings);
    delete m_pDeclipRings;
  }
  delete[] m_pDeclipAux;
  delete m_pSpectralWork;
}

void CFFTMBFX::GetInputFromAECUni(CAudioEffect* source, float** channelBuffers, int32_t frames, bool isFloat,
                                  bool flush) {
  if (!source || frames <= 0 || m_nChannels <= 0) return;
  // Owns nothing at first. Once it takes the shared lock it keeps it to the end of the function,
  // over the conversion as well as the pull.
  std::unique_lock<CProgramLock> audio;
  if (source->GetTypeId() == kSpectralEffectType) audio = std::unique_lock<CProgramLock>(SharedAudioLock());
  // With interleave 0 a channel buffer holds two values per frame. For 512 frames, two channels
  // and float input that is 1024 values of 4 bytes per channel: 8192 bytes in one pull, with the
  // second channel starting at byte 4096.
  const int32_t values = m_nInterleave == 0 ? frames * 2 : frames;
  const int32_t width = isFloat ? 4 : 2;
  // One pull carries the channel buffers one after the other.
  std::vector<uint8_t> pulled(static_cast<size_t>(values) * width * m_nChannels);
  // The result is dropped: the vector starts zeroed, so bytes the pull leaves unfilled come out as
  // silence.
  PullInputBytes(source, pulled.data(), static_cast<int32_t>(pulled.size()), flush);
  for (int32_t c = 0; c < m_nChannels; ++c) {
    float* destination = channelBuffers ? channelBuffers[c] : nullptr;
    // A channel without a destination is skipped only after its share was pulled, so the other
    // channels keep their offsets.
    if (!destination) continue;
    const uint8_t* data = pulled.data() + static_cast<size_t>(c) * values * width;
    if (isFloat) {
      const auto* f = reinterpret_cast<const float*>(data);
      // Brings float input to the scale 16-bit input already has: 0.5 becomes 16384, the same as
      // the int16 value 16384.
      for (int32_t i = 0; i < values; ++i) destination[i] = f[i] * 32768.0f;
    } else {
      const auto* s = reinterpret_cast<const int16_t*>(data);
      for (int32_t i = 0; i < values; ++i) destination[i] = static_cast<float>(s[i]);
    }
  }
}

// Takes the first source given: the table, then the list, then the single buffer. The result is
// true only when the non-null pointers match the channel count, so callers have to check it; on
// false some slots may already be written.
bool CFFTMBFX::CollectChannelPointers(void** pointers, intptr_t* addresses, int32_t expectedChannels,
                                      bool asPointers, void* singleBuffer, void** list, int32_t listCount,
                                      void** table) {
  if ((asPointers && !pointers) || (!asPointers && !addresses) || expectedChannels != m_nChannels) return false;
  int32_t count = 0;
  auto put = [&](int32_t c, void* value) {
    if (asPointers) pointers[c] = value;
    else addresses[c] = reinterpret_cast<intptr_t>(value);
    if (value) ++count;
  };
  if (table) {
    for (int32_t c = 0; c < m_nChannels; ++c) {
      if (asPointers) {
        pointers[c] = table[c];
        if (table[c]) ++count;
      } else {
        addresses[c] = 0;
      }
    }
  } else if (list) {
    // A list shorter than the channel count leaves null in the remaining slots: with 2 channels
    // and listCount 1 the count ends at 1 and the result is false.
    for (int32_t c = 0; c < m_nChannels; ++c) put(c, c < listCount ? list[c] : nullptr);
  } else if (singleBuffer) {
    // Enough only for a one-channel engine; with more channels the count stays too low and the
    // other slots are not written.
    put(0, singleBuffer);
  }
  return count == m_nChannels;
}

// Parameter access.

float CSpectralParamAccess::GetSpectralParameter(const char* name) {
  CAudioEffect* effect = engine ? engine->m_pDenoiserEffect : nullptr;
  // Without a bound effect the answer is 0 even where the engine holds a copy; the copy serves
  // only ids the effect does not know.
  if (!effect) return 0.0f;
  const int32_t id = DenoiserIdOf(name);
  if (id == -1) return 0.0f;
  if (id == kBypassId) return Bypassed(effect) ? 1.0f : 0.0f;
  if (HasParameter(effect, id)) return effect->GetParameterValueById(id);
  CDenoiseSettings* s = engine->m_pDenoiseSettings;
  if (!s) return 0.0f;
  if (float* f = DenoiserFloatField(s, id)) return *f;
  if (int32_t* i = DenoiserIntField(s, id)) return static_cast<float>(*i);
  return 0.0f;
}

void CSpectralParamAccess::SetSpectralParameter(const char* name, float value) {
  CAudioEffect* effect = engine ? engine->m_pDenoiserEffect : nullptr;
  if (!effect) return;
  const int32_t id = DenoiserIdOf(name);
  if (id == -1) return;
  if (id == kBypassId) {
    SetBypassOf(effect, value == 1.0f);
    return;
  }
  if (HasParameter(effect, id)) {
    effect->SetParameterValueById(id, value, false, true);
    return;
  }
  CDenoiseSettings* s = engine->m_pDenoiseSettings;
  if (!s) return;
  // Integer fields drop the fraction, so 2.9 is stored as 2. A write lands in one place, either
  // the effect or this copy.
  if (float* f = DenoiserFloatField(s, id)) *f = value;
  else if (int32_t* i = DenoiserIntField(s, id)) *i = static_cast<int32_t>(value);
}

float CSpectralParamAccess::GetDenoiserParameterById(int32_t id) {
  // 13 is the denoiser's bypass id on this path and 6 the dehisser's. Access by id does not fall
  // back to the engine's settings, unlike access by name.
  return ReadSetParameter(engine ? engine->m_pDenoiserEffect : nullptr, id, 13, nullptr, nullptr, nullptr);
}
void CSpectralParamAccess::SetDenoiserParameterById(int32_t id, float value, bool useDefault) {
  WriteSetParameter(engine ? engine->m_pDenoiserEffect : nullptr, id, 13, value, useDefault);
}
float CSpectralParamAccess::GetDehisserParameterById(int32_t id, float* minimum, float* maximum, float* def) {
  return ReadSetParameter(engine ? engine->m_pDehisserEffect : nullptr, id, 6, minimum, maximum, def);
}
void CSpectralParamAccess::SetDehisserParameterById(int32_t id, float value, bool useDefault) {
  WriteSetParameter(engine ? engine->m_pDehisserEffect : nullptr, id, 6, value, useDefault);
}

float CSpectralParamAccess::GetDehisserParameter(const char* name) {
  CAudioEffect* effect = engine ? engine->m_pDehisserEffect : nullptr;
  if (!effect || !name) return 0.0f;
  DehissSettings* s = engine->m_pDehissSettings;
  // Prefers the effect's value. The fallback is worked out before the effect is asked, which is
  // why each call guards against a missing settings block itself.
  auto pick = [&](int32_t id, float own) { return HasParameter(effect, id) ? effect->GetParameterValueById(id) : own; };
  if (!std::strcmp(name, "ampfaktor")) return pick(0, s ? s->strength : 0.0f);
  if (!std::strcmp(name, "mix") || !std::strcmp(name, "Mix")) return pick(1, s ? s->mix : 0.0f);
  if (!std::strcmp(name, "inversflag")) return pick(11, s ? static_cast<float>(s->removedHiss) : 0.0f);
  if (!std::strcmp(name, "bypflag") || !std::strcmp(name, "BypDehissFlag"))
    return Bypassed(effect) ? 1.0f : 0.0f;
  if (!std::strcmp(name, "volume")) return pick(192, s ? s->volume : 0.0f);
  return 0.0f;
}

float CSpectralParamAccess::GetSpectralParameterValue(int32_t id, float* minimum, float* maximum, float* def) {
  CAudioEffect* effect = engine ? engine->m_pFFTFilterEffect : nullptr;
  // Answered from the effect's state; without an effect, id 14 falls through to the bypass copy in
  // the filter settings.
  if (effect && id == 14) return Bypassed(effect) ? 1.0f : 0.0f;
  // The test comes first because ReadSetParameter would turn an unknown id into 0; this way it
  // goes on to the engine's copy. The three range outputs are then left unwritten.
  if (effect && HasParameter(effect, id)) return ReadSetParameter(effect, id, 14, minimum, maximum, def);
  FilterSettings* s = engine ? engine->m_pFilterSettings : nullptr;
  if (!s) return 0.0f;
  if (id == 7) return s->vol2;
  if (id == 9) return s->vol2old;
  if (int32_t* i = FilterIntField(s, id)) return static_cast<float>(*i);
  return 0.0f;
}

void CSpectralParamAccess::SetSpectralParameterValue(int32_t id, float value, bool useDefault) {
  CAudioEffect* effect = engine ? engine->m_pFFTFilterEffect : nullptr;
  if (effect) {
    if (id == 14) {
      SetBypassOf(effect, value > 0.5f);
      // Bypass and on state are separate, so a value below 0.5 also switches on an effect that is
      // off. Exactly 0.5 lifts the bypass without this step.
      if (value < 0.5f && !effect->IsEffectOn(false)) effect->SetEffectOn(true, true, false);
    } else {
      WriteSetParameter(effect, id, 14, value, useDefault);
    }
  }
  // Reached with or without an effect: the engine's copy is updated as well, whereas the
  // denoiser's setter by name writes one or the other.
  FilterSettings* s = engine ? engine->m_pFilterSettings : nullptr;
  if (!s) return;
  if (id == 7) s->vol2 = value;
  else if (id == 9) s->vol2old = value;
  else if (int32_t* i = FilterIntField(s, id)) *i = static_cast<int32_t>(value);
}

float CSpectralParamAccess::GetActiveParameterValue(int32_t id, float* minimum, float* maximum, float* def) {
  SpectralOptions* o = engine ? engine->m_pOptions : nullptr;
  // Passes only while the FFT filter alone is selected; otherwise a read gives 0. The setter below
  // drops writes under the same test.
  if (!o || o->filterSelector != 1 || o->dehisserSelector != 0 || o->vocoderSelector != 0) return 0.0f;
  return GetSpectralParameterValue(id, minimum, maximum, def);
}
void CSpectralParamAccess::SetActiveParameterValue(int32_t id, float value, bool useDefault) {
  SpectralOptions* o = engine ? engine->m_pOptions : nullptr;
  if (!o || o->filterSelector != 1 || o->dehisserSelector != 0 || o->vocoderSelector != 0) return;
  SetSpectralParameterValue(id, value, useDefault);
}

void CSpectralParamAccess::GetSpectralStringParameter(const char* name, char* text) {
  CAudioEffect* effect = engine ? engine->m_pDenoiserEffect : nullptr;
  // text is left as it was when no effect is bound or the name is a different one.
  if (!effect || !name || std::strcmp(name, "NoisePrintName") != 0) return;
  effect->UserCommand(2, text);
}
void CSpectralParamAccess::SetSpectralStringParameter(const char* name, const char* text, int32_t) {
  CAudioEffect* effect = engine ? engine->m_pDenoiserEffect : nullptr;
  if (!effect || !name || std::strcmp(name, "NoisePrintName") != 0) return;
  effect->UserCommand(1, const_cast<char*>(text));
}

float* CSpectralParamAccess::GetSpectralBuffer(int32_t bufferId, int32_t minValues) {
  // The override goes before the bound denoiser unless it is the virtual dehisser. When the chosen
  // effect gives no buffer, the search moves on to the engine's arrays and does not try the other
  // effect.
  CAudioEffect* effect = m_override && m_override->GetTypeId() != kVirtualDehisserType
                             ? m_override
                             : (engine ? engine->m_pDenoiserEffect : nullptr);
  if (effect)
    if (float* b = effect->GetParameterFloatBuffer(bufferId, minValues)) return b;
  CDenoiseSettings* s = engine ? engine->m_pDenoiseSettings : nullptr;
  // The engine's own prints and analysis are of fixed size: a caller that
  // needs more values gets none rather than a short array.
  if (!s || minValues > kNoisePrintValues) return nullptr;
  // A request for 2048 values gets here, while one for 4096 exceeds the 2500 available and has
  // already returned null. The arrays belong to the engine and end with its settings block.
  switch (bufferId) {
    case 11: return s->print1;
    case 12: return s->print2;
    case 13: return s->analysis;
    default: return nullptr;
  }
}

float* CSpectralParamAccess::GetSpectralChannelBuffer(int32_t bufferId, int32_t minValues) {
  CAudioEffect* effect = m_override && m_override->GetTypeId() != kVirtualDehisserType
                             ? m_override
                             : (engine ? engine->m_pFFTFilterEffect : nullptr);
  if (effect)
    if (float* b = effect->GetParameterFloatBuffer(bufferId, minValues)) return b;
  SpectralFrameSpectra* f = engine ? engine->m_pFrameSpectra : nullptr;
  if (!f) return nullptr;
  // The curve's length can change, so the request is held against arrayLength: while that is 0,
  // asking for one value or more gives null.
  if (bufferId == 10) return minValues <= f->arrayLength ? f->arrays[kDrawCurve] : nullptr;
  if (bufferId == 13)
    return engine->m_pDenoiseSettings && minValues <= kNoisePrintValues ? engine->m_pDenoiseSettings->analysis
                                                                         : nullptr;
  return nullptr;
}

float* CSpectralParamAccess::GetSpectralBufferByName(const char* name) {
  if (!name) return nullptr;
  static const NamedParameter kBuffers[] = {{"NBQKanal1", 11},       {"NBQKanal2", 12},
                                            {"Analysebuffer", 13},   {"Drawbuffer", 30},
                                            {"NBQKanal1Backup", 14}, {"NBQKanal2Backup", 15},
                                            {"AnalysebufferBackup", 16}};
  // Asks for 0 values, so no length is checked and the caller has to know it. "Drawbuffer" and the
  // three backup names can come only from an effect, as GetSpectralBuffer has no engine array for
  // ids 30 and 14 to 16.
  for (const NamedParameter& b : kBuffers)
    if (!std::strcmp(b.name, name)) return GetSpectralBuffer(b.id, 0);
  return nullptr;
}

// Reads the engine's own pair. The same names given to GetSpectralParameter lead to the denoiser's
// ids 50 and 51 instead, so the two can differ.
float CSpectralParamAccess::GetViewRange(const char* name) {
  if (!name || !engine || !engine->m_pViewRange) return 0.0f;
  if (!std::strcmp(name, "SpektrMin")) return engine->m_pViewRange[0];
  if (!std::strcmp(name, "SpektrMax")) return engine->m_pViewRange[1];
  return 0.0f;
}
void CSpectralParamAccess::SetViewRange(const char* name, float value) {
  if (!name || !engine || !engine->m_pViewRange) return;
  // Each end is stored by itself without a check of their order, so the minimum can lie above the
  // maximum between two calls.
  if (!std::strcmp(name, "SpektrMin")) engine->m_pViewRange[0] = value;
  else if (!std::strcmp(name, "SpektrMax")) engine->m_pViewRange[1] = value;
}
