/*
 * Builds a graphic equaliser from ten parametric filters held as child effects. The constructor
 * fixes the centre frequency and width of each child, and from then on ParameterChanged passes on
 * gains alone. Play start, play stop and sample rate are handed to each child, and
 * UserSynchronCalc runs the block through them in turn, in place. One lock guards the children
 * against a parameter change during a block. It is not recursive, so a method that holds it must
 * not call another one that takes it.
 */
#include "audiofx/effects/GraphicEQ.h"

#include <cmath>
#include <cstdio>

#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/EffectFormats.h"

namespace {

// One gain in dB for each band, in the order of kCentres. "Phone Simulation", for example, lowers
// 60, 170 and 310 Hz by 12.5 dB and raises 1000 Hz by 5.8 dB.
struct PresetRow {
  const char* name;
  float values[CGraphicEQ::kBands];
};
constexpr PresetRow kPresets[] = {
    {"None", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"Voice Enhancing 1", {0, 0, 0, 0, 0, 0, 1, 3, 3, 0}},
    {"Voice Enhancing 2", {0, 0, 0, 0, 0, 0, 0, 3, 0, 0}},
    {"Noise Dumping", {0, 0, 0, 0, 0, 0, 0, 0, -2, -12}},
    {"Voice Filter", {-12.5f, 0, 0, 0, 0, 0, 0, 0, -2.9f, -12.5f}},
    {"Voice Filter Female Voice", {-12.5f, -5, 0, 0, 0, 0, 0, 0, -2.9f, -12.5f}},
    {"Low Frequency dumping", {-12.5f, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"Phone Simulation", {-12.5f, -12.5f, -12.5f, 0, 3.3f, 5.8f, 5.3f, 0, -12.5f, -12.5f}},
    {"HIFI", {4.3f, 3.3f, 0, 0, 0, 0, 0, 0, 3.3f, 5.2f}},
};

}  // namespace

CGraphicEQ::CGraphicEQ() : CAudioEffect(AFX_MODE_OFF, AFX_PROPERTY_SUPPORT_ASYNCHRON | AFX_PROPERTY_SUPPORT_SYNCHRON) {
  SetTypeId(kTypeId);
  for (int32_t i = 0; i < kBands; ++i) {
    m_bands[i] = new CParametricEQ(true);
    // The child takes its frequency as the base 10 logarithm of f / 20: 60 Hz becomes log10(3) =
    // 0.477 and 16000 Hz becomes log10(800) = 2.903.
    m_bands[i]->SetParameterValueById(0, static_cast<float>(std::log10(kCentres[i] * 0.05)), false, false);
    m_bands[i]->SetParameterValueById(2, 1.0f, false, false);
    m_bands[i]->ParameterChanged(-1);
    char name[32];
    std::snprintf(name, sizeof name, "eq band %d", static_cast<int>(i));
    // The parameter id equals the band index, which ParameterChanged and the presets depend on.
    AddParameter(i, name, -12.5f, 12.5f, 0.0f, 0);
  }
  float minimum, maximum;
  if (CAudioEffect::GetParameterRangeById(0, &minimum, &maximum, nullptr))
    for (const PresetRow& p : kPresets) AddPresetInOrder(p.name, p.values, kBands);
  ResetParameters();
  // Passes the reset gains on to the children, which have received just frequency and width so
  // far.
  ParameterChanged(-1);
}

CGraphicEQ::~CGraphicEQ() {
  for (CParametricEQ*& band : m_bands) {
    // The children are given up through CloseEffect and not with delete, and the pointer is
    // cleared right after.
    if (band) band->CloseEffect();
    band = nullptr;
  }
}

int32_t CGraphicEQ::ParameterChanged(int32_t id) {
  std::lock_guard<std::mutex> guard(m_lock);
  for (int32_t i = 0; i < kBands; ++i) {
    // An id of -1 updates all bands, and another id just the band with that index. An id outside
    // 0..9 matches none.
    if ((id == -1 || id == i) && m_bands[i])
      m_bands[i]->SetParameterValueById(1, CAudioEffect::GetParameterValueById(i), true, true);
  }
  return 1;
}

bool CGraphicEQ::NeedsCalculation() {
  // Tested before the lock is taken, so a bypassed or switched-off equaliser does not wait for a
  // running block.
  if (IsEffectBypassed(true) || !IsEffectOn(true)) return false;
  std::lock_guard<std::mutex> guard(m_lock);
  for (CParametricEQ* band : m_bands)
    if (band && band->NeedsCalculation()) return true;
  return false;
}

int32_t CGraphicEQ::UserGlobalPlayStart() {
  AudioPlayInfo info = GetPlayInfo();
  // The children are called directly from UserSynchronCalc, so they are started in synchronous
  // mode whatever mode this effect plays in. The change is made to a local play info.
  info.mode = AFX_PLAY_SYNCHRON;
  std::lock_guard<std::mutex> guard(m_lock);
  for (CParametricEQ* band : m_bands) {
    if (!band) return -2;
    // The first failing band ends the start, and its result goes to the caller.
    if (const int32_t result = band->GlobalPlayStart(&info)) return result;
  }
  return 0;
}

int32_t CGraphicEQ::UserGlobalPlayStop() {
  std::lock_guard<std::mutex> guard(m_lock);
  for (CParametricEQ* band : m_bands)
    if (band)
      if (const int32_t result = band->GlobalPlayStop()) return result;
  return 0;
}

int32_t CGraphicEQ::UserLocalPlayStart() {
  int32_t rate = GetSampleRate();
  std::lock_guard<std::mutex> guard(m_lock);
  for (CParametricEQ* band : m_bands)
    if (band) band->PrepareForPlay(rate > 0 ? rate : 44100);
  return 0;
}

int32_t CGraphicEQ::UserLocalPlayStop() { return 0; }

int32_t CGraphicEQ::UserSynchronCalc(uint8_t* buffer, int32_t length, AudioChannelList*) {
  if (!buffer || length < 2) return kAfxInvalidFormat;
  int32_t format = 1, channels = 2;
  GetProperty(3, &format);
  GetProperty(2, &channels);
  std::lock_guard<std::mutex> guard(m_lock);
  // Each band filters the output of the one before it, so the gains of neighbouring bands add up
  // in dB where they overlap. Bands with nothing to do are skipped.
  for (CParametricEQ* band : m_bands)
    if (band && band->NeedsCalculation()) band->ProcessBlock(buffer, length, format == 2, channels);
  return 0;
}

namespace {

CAudioEffect* MakeGraphicEq(int32_t, const AudioEffectOwner*) { return new CGraphicEQ; }

}  // namespace

void InstallGraphicEqType() {
  RegisterAudioEffectType(CGraphicEQ::kTypeId, {&MakeGraphicEq, kPresetDefault, false, nullptr});
}
