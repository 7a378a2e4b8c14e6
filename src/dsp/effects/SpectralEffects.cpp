/*
 * Noise removal and filtering as one compound effect with three members: denoiser, dehisser and
 * FFT filter. The members hold parameters, presets and buffers, while the compound owns the one
 * block wrapper whose engine serves them all. CreateFXObject makes that wrapper on demand, for a
 * member switched on, a dialog or a command, and ParameterChanged then carries the members'
 * switches and the frame mode into it. Blocks reach the engine through the compound's two
 * calculation methods, which do not make the wrapper themselves. A member can also stand alone
 * without an owner; it then keeps its settings but has no engine.
 */
#include "dsp/effects/SpectralEffects.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "audiofx/audioeffect/AEDataBuffer.h"
#include "audiofx/audioeffect/AudioEffect.h"
#include "audiofx/audioeffect/AudioParameter.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "core/log/Logger.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "dsp/blockfun/BlockFun.h"
#include "dsp/effects/Declipper.h"
#include "dsp/effects/FilterObjectAnalysis.h"
#include "dsp/effects/TempoPitch.h"
#include "dsp/fftengine/FftEngine.h"
#include "dsp/noise/NoisePrintCompanion.h"
#include "dsp/view/SpectrumViewRecords.h"

namespace {

// The size of the path buffers the preset operations write.
constexpr size_t kPathBytes = 260;

// Rows are addressed by id and their order is free: "vol2" is the first row of the filter's table
// and has id 7.
struct ParameterRow {
  int32_t id;
  const char* name;
  float minimum;
  float maximum;
  float defaultValue;
  uint32_t flags;
};

// Parameter ids and buffer ids are separate ranges, so the same number can occur in both: 12 is
// "RemovedNoiseFlag" here and the buffer "NBQKanal2" in the constructor, 35 is "AudioType" here
// and "NoiseSampleName" there.
constexpr ParameterRow kDenoiserParameters[] = {
    {0, "strenghtdehiss", 0, 100, 50, 0},      {1, "mix", 0, 40, 12, 0},
    {2, "SubBassFilterFlag", 0, 1, 0, 0},      {3, "Length", 500, 25000, 2500, 0},
    {4, "AutoLengthFlag", 0, 1, 1, 0},         {50, "SpektrMin", 0.1f, 100000, 8, 0},
    {51, "SpektrMax", 0.1f, 100000, 1600, 0},  {12, "RemovedNoiseFlag", 0, 1, 0, 0},
    {26, "CamcorderNoiseFlag", 0, 1, 1, 0},    {27, "LanguageOptimizedFlag", 0, 1, 1, 0},
    {28, "HumNoiseRatio", 0, 100, 100, 0},     {24, "SpektrMinBackup", 0.1f, 100000, 8, 0},
    {25, "SpektrMaxBackup", 0.1f, 100000, 1600, 0}, {31, "WorkMode", -1, 1, 0, 0},
    {34, "WorkQuality", -1, 1, 0, 0},          {35, "AudioType", -1, 3, 3, 0},
    {32, "HumTrackingFlag", 0, 1, 0, 0},       {33, "AdaptiveThresholdFlag", 0, 1, 0, 0},
    {38, "CurrentOutput", 0, 100, 50, 1},      {39, "StrenghtAdaptive", -25, 25, 0, 0},
    {37, "ShowSpecgram", 0, 1, 0, 0},          {40, "NoisePrintFFTSize", 512, 32768, 2048, 0},
};

// Id 15, "modefftfilter", reaches beyond the dehisser: the compound reads it to choose the
// engine's frame mode and to report the latency of the whole effect.
constexpr ParameterRow kDehisserParameters[] = {
    {0, "strenghtdehiss", 0, 100, 35, 0}, {1, "mix", 0, 30, 6, 0},          {6, "bypdehissflag", 0, 1, 0, 0},
    {11, "removedhissflag", 0, 1, 0, 0},  {15, "modefftfilter", 1, 2, 1, 0}, {20, "histo", 1, 2, 1, 0},
    {21, "hznote", 1, 2, 1, 0},           {22, "scalex", 1, 2, 2, 0},        {23, "scaley", 1, 2, 2, 0},
    {17, "scrolly", 0, 1000, 500, 0},     {34, "WorkQuality", -1, 1, 0, 0},  {35, "AudioType", -1, 3, 3, 0},
    {33, "AdaptiveThresholdFlag", 0, 1, 0, 0}, {38, "CurrentOutput", 0, 100, 50, 1},
    {39, "StrenghtAdaptive", -25, 25, 0, 0},
};

constexpr ParameterRow kFilterParameters[] = {
    {7, "vol2", -40, 20, 0, 0},          {9, "vol2old", -40, 20, 0, 0},     {17, "scrolly", 0, 1000, 0, 0},
    {18, "scrollyfilter", 0, 1000, 714, 0}, {16, "scrollx", 0, 10000, 0, 0}, {19, "zoomx", 0, 1000, 0, 0},
    {20, "histo", 1, 2, 1, 0},           {21, "hznote", 1, 2, 1, 0},         {22, "scalex", 1, 2, 2, 0},
    {23, "scaley", 1, 2, 2, 0},          {29, "specsimflag", 0, 1, 0, 0},    {1, "mix", 0, 40, 20, 0},
    {30, "mixold", 0, 40, 20, 0},
};

// A preset sets parameters 0 and 1 only; the other parameters of the dehisser have no value in it.
struct DehissPreset {
  const char* name;
  float strength;
  float mix;
};
constexpr DehissPreset kDehisserPresets[] = {
    {"None", 54, 6}, {"Schwach", 30, 6}, {"Mittel", 55, 6}, {"Stark", 75, 6}, {"Sehr stark", 95, 6},
};

template <size_t N>
void AddParameters(CAudioEffect* effect, const ParameterRow (&rows)[N], float specsimDefault = 0.0f) {
  for (const ParameterRow& r : rows) {
    // The argument replaces the table's default for id 29. Only the filter's table has that id, so
    // the other two callers can leave the argument out.
    const float def = r.id == 29 ? specsimDefault : r.defaultValue;
    effect->AddParameter(r.id, r.name, r.minimum, r.maximum, def, r.flags);
  }
}

// Null for no owner as well as for an owner of another type. The helpers below rest on this, which
// is why they take a null owner without a test of their own.
CCompoundDenoisDehiss* AsCompound(CAudioEffect* owner) { return dynamic_cast<CCompoundDenoisDehiss*>(owner); }

// Switching a member on needs the owner's engine; refused (flags kept) when
// the owner cannot make it.
bool SwitchOnRefused(CAudioEffect* owner, uint16_t word) {
  // Switching off needs no engine and is never refused. Without a compound there is nothing to ask
  // either, so a member that stands alone can be switched on.
  if (word & AFX_MODE_OFF) return false;
  CCompoundDenoisDehiss* compound = AsCompound(owner);
  return compound && compound->CreateFXObject() == 0;
}

// Commands 1/3 of the members: the owner's block wrapper into a slot.
int32_t GiveBlockFun(CAudioEffect* owner, void* data, int32_t nullSlot) {
  // An answer of 0 means that the slot was written, not that a wrapper exists: when EnsureWrapper
  // could not make one, the slot receives null. The wrapper stays the compound's and must not be
  // deleted by the receiver.
  if (!data) return nullSlot;
  CCompoundDenoisDehiss* compound = AsCompound(owner);
  if (!compound) return -4;
  *static_cast<CBlockFunDenoisDehiss**>(data) = compound->BlockFun();
  return 0;
}

// The result of CreateFXObject is dropped here; callers find out through EngineOf or the slot
// whether there is an engine.
void EnsureWrapper(CAudioEffect* owner) {
  if (CCompoundDenoisDehiss* compound = AsCompound(owner); compound && !compound->BlockFun())
    compound->CreateFXObject();
}

CFFTMBFX* EngineOf(CAudioEffect* owner) {
  CCompoundDenoisDehiss* compound = AsCompound(owner);
  return compound && compound->BlockFun() ? compound->BlockFun()->Engine() : nullptr;
}

// Derives a member's type id from its owner's through the mapping function. An answer of 3 counts
// as no type, as it does in the GetTypeId methods, and gives the fallback.
int32_t MemberTypeOf(CAudioEffect* owner, int32_t (*of)(int32_t), int32_t fallback) {
  if (!owner) return fallback;
  const int32_t id = of(owner->GetTypeId());
  return id == 3 ? fallback : id;
}

}  // namespace

// The denoiser.

CVirtualDenoiser::CVirtualDenoiser(CAudioEffect* owner) : CVirtualAudioEffect(owner, 0, 4), m_owner(owner) {
  SetTypeId(MemberTypeOf(owner, &DenoiserTypeOf, 200));
  AddParameters(this, kDenoiserParameters);
  for (int32_t id : {11, 12, 13, 14, 15, 16}) {
    // The names are found by id - 11, so id 14 takes entry 3, "NBQKanal1Backup". Ids and names
    // have to grow together and without gaps. The buffers 11 to 13 are the ones that
    // GetExtraSpecData and SetExtraSpecData reach as kinds 1 to 3.
    static const char* const kNames[] = {"NBQKanal1", "NBQKanal2", "Analysebuffer",
                                         "NBQKanal1Backup", "NBQKanal2Backup", "AnalysebufferBackup"};
    AddFloatParameterBuffer(id, kNames[id - 11], 2049, nullptr, 0);
  }
  AddFloatParameterBuffer(30, "draw_temp", 4098, nullptr, 1);
  AddByteParameterBuffer(35, "NoiseSampleName", 260, nullptr, 8);
  AddByteParameterBuffer(36, "PresetName", 260, nullptr, 8);
  AddByteParameterBuffer(37, "LastPresetNameTemp", 260, nullptr, 9);
  AddByteParameterBuffer(18, "noisesamplename", 25, nullptr, 8);
  AddByteParameterBuffer(41, "presetname", 25, nullptr, 8);
}

int32_t CVirtualDenoiser::GetTypeId() {
  // While no id of its own is stored, the answer is worked out from the owner at each call and not
  // kept, so it follows the owner's type.
  if (m_typeId != 3) return m_typeId;
  return MemberTypeOf(m_owner, &DenoiserTypeOf, 200);
}

CCompoundDenoisDehiss* CVirtualDenoiser::Owner() { return AsCompound(m_owner); }

// A refusal shows only in the result: the flags come back as they were. The denoiser asks for the
// engine with each word that leaves it on, while the dehisser and the filter ask only when they
// are off so far.
uint16_t CVirtualDenoiser::SetModeFlags(uint16_t word, bool notify) {
  if (SwitchOnRefused(m_owner, word)) return GetModeFlags();
  return CVirtualAudioEffect::SetModeFlags(word, notify);
}

// The id is replaced by -1 because the compound ignores it and reads the switches of all its
// members again.
int32_t CVirtualDenoiser::ParameterChanged(int32_t) { return m_owner ? m_owner->ParameterChanged(-1) : 0; }

int32_t CVirtualDenoiser::UserCommand(int32_t command, void* data) {
  if (command < 1 || command > 10) return -10;
  // This runs before the command is looked at, so even storing a name can build the engine. Code
  // that must not do so uses SetExtraSpecData for the name.
  EnsureWrapper(m_owner);
  CFFTMBFX* e = EngineOf(m_owner);
  switch (command) {
    case 1: {
      if (!data) return -3;
      const char* text = static_cast<const char*>(data);
      // An empty text is refused here and the stored name stays; SetExtraSpecData with kind 0 does
      // accept an empty one.
      if (!*text) return -1;
      m_noisePrintName = text;
      return 0;
    }
    case 2:
      if (!data) return -3;
      std::memcpy(data, m_noisePrintName.c_str(), m_noisePrintName.size() + 1);
      return 0;
    case 3: return GiveBlockFun(m_owner, data, -3);
    case 4: m_noiseDialogReady = 1; return 0;
    case 5: m_noiseDialogReady = 0; return 0;
    case 6:
    case 7:
    case 9: {
      if (!e || !data) return -2;
      // The preset operations write the path they used into their buffer:
      // the caller's text is copied into one of the size they write.
      char path[kPathBytes] = {};
      std::snprintf(path, sizeof(path), "%s", static_cast<const char*>(data));
      if (command == 7) return e->SaveDenoiserPreset(this, path, m_noisePrintName.c_str()) ? 0 : -2;
      // Reading names a file: no file is asked for.
      if (command == 9 && !std::filesystem::is_regular_file(path)) return -2;
      return e->LoadDenoiserPreset(this, path) ? 0 : -2;
    }
    case 8: return e && data && e->DeleteDenoiserPreset(static_cast<const char*>(data)) ? 0 : -2;
    // Only command 10 gets here, given the range test above: the engine's frame length goes into
    // the caller's int32_t.
    default:
      if (!e || !e->m_pFrameSetup || !data) return -2;
      *static_cast<int32_t*>(data) = e->m_pFrameSetup->frameLength;
      return 0;
  }
}

int32_t CVirtualDenoiser::OpenPropertyDialog(void* parent) {
  CCompoundDenoisDehiss* owner = Owner();
  return owner ? owner->OpenDenoiserDialog(parent) : -2;
}

// Kind 0 is the noise print's name, counted with its terminator; kinds 1 to 3 are the float
// buffers 11 to 13, counted in bytes. The pointers lead into this effect's own storage, so a
// caller has to be done with the name before it is changed.
const void* CVirtualDenoiser::GetExtraSpecData(int32_t* bytes, int32_t kind) {
  if (bytes) *bytes = 0;
  if (kind == 0) {
    if (bytes) *bytes = static_cast<int32_t>(m_noisePrintName.size() + 1);
    return m_noisePrintName.c_str();
  }
  // A denoiser that is still at its defaults and switched off offers no buffers: the answer is
  // null and 0 bytes, while the name is available in that state too.
  if (kind < 1 || kind > 3 || (HasStateFlag(EFFECT_DEFAULT) && !IsEffectOn(false))) return nullptr;
  const int32_t id = 10 + kind;
  const float* data = GetParameterFloatBuffer(id, 0);
  if (data && bytes) *bytes = GetParameterBufferSize(id);
  return data;
}

int32_t CVirtualDenoiser::SetExtraSpecData(const void* data, int32_t bytes, int32_t kind) {
  if (bytes <= 0 || !data) return -2;
  if (kind == 0) {
    const char* text = static_cast<const char*>(data);
    // The length is bounded by the byte count, so a text without a terminator is taken up to its
    // last byte.
    m_noisePrintName.assign(text, strnlen(text, static_cast<size_t>(bytes)));
    return 0;
  }
  if (kind < 1 || kind > 3) return -2;
  CAudioParameterBuffer* buffer = FindParameterBuffer(10 + kind);
  if (!buffer) return -2;
  // Data that is too long is still stored as far as it fits, and -2 tells that the rest was
  // dropped. A buffer of 8196 bytes given 10000 takes the first 8196. ReleaseAccess has to be
  // reached on this path, so no return may come between it and FindParameterBuffer.
  const bool all = bytes <= buffer->GetBufferSizeBytes(false);
  buffer->SetBufferData(data, std::min(bytes, buffer->GetBufferSizeBytes(false)), 0, 1, false, false);
  buffer->ReleaseAccess();
  return all ? 0 : -2;
}

// Only looks and makes nothing: null when the owner, its wrapper or the dialog is missing. Methods
// that need the dialog to be set up call EnsureNoiseDialog first.
CDSP1* CVirtualDenoiser::GetNoiseDialog() {
  CCompoundDenoisDehiss* owner = Owner();
  CBlockFunDenoisDehiss* blockFun = owner ? owner->BlockFun() : nullptr;
  return blockFun ? dynamic_cast<CDSP1*>(blockFun->GetNoiseDialog()) : nullptr;
}

// Prepares the noise dialog once, until command 5 clears the flag. Command 4 sets the flag without
// preparing anything, which DuplicateEffect uses for a copy that gets its list from the source.
void CVirtualDenoiser::EnsureNoiseDialog() {
  CCompoundDenoisDehiss* owner = Owner();
  if (m_noiseDialogReady || !owner) return;
  if (!owner->CreateFXObject() || !owner->BlockFun()) return;
  // The flag is set ahead of the preparation, so that a call which comes back here in the course
  // of it returns at once. The inverse mode is read before the two steps and put back after them,
  // so that preparing does not alter it.
  m_noiseDialogReady = 1;
  if (CDSP1* n = GetNoiseDialog()) {
    const bool inverse = IsInverseMode();
    n->PrepareForEffect();
    n->RefreshNoisePrintChoice();
    SetInverseMode(inverse);
  }
}

bool CVirtualDenoiser::LearnNoisePrint(int32_t position) {
  EnsureNoiseDialog();
  CDSP1* n = GetNoiseDialog();
  return n && n->TakeNoisePrintAtPosition(this, position);
}

// The position matters only without a sample; with one, the noise print comes from the sample and
// the object.
bool CVirtualDenoiser::LearnNoisePrint(ProjektInfo* sample, PlayListEntry* object, int32_t position) {
  if (!sample) return LearnNoisePrint(position);
  EnsureNoiseDialog();
  CDSP1* n = GetNoiseDialog();
  return n && n->TakeNoisePrintFromSample(sample, object);
}

bool CVirtualDenoiser::SavePrivateNoisePrint() {
  CDSP1* n = GetNoiseDialog();
  return n && n->SaveNoisePrintSample();
}

void CVirtualDenoiser::PlayNoiseSample() {
  if (CDSP1* n = GetNoiseDialog()) n->PlayNoiseSample();
}

bool CVirtualDenoiser::HasNoiseSample() {
  CDSP1* n = GetNoiseDialog();
  return n && n->m_pCurrentNoiseSample;
}

bool CVirtualDenoiser::StoreDefaultNoiseSample() {
  CDSP1* n = GetNoiseDialog();
  return n && n->SaveAsDefaultNoiseSample(this);
}

void CVirtualDenoiser::SetDenoiserActive(bool active) {
  if (CDSP1* n = GetNoiseDialog()) n->SetEngineActive(active);
}

bool CVirtualDenoiser::IsInverseMode() {
  CDSP1* n = GetNoiseDialog();
  return n && n->IsInverse();
}

void CVirtualDenoiser::SetInverseMode(bool on) {
  if (CDSP1* n = GetNoiseDialog()) n->SetInverse(on);
}

// Without a noise dialog the denoiser answers with the presets it holds.
const char* CVirtualDenoiser::GetPresetName(int32_t index) {
  EnsureNoiseDialog();
  CDSP1* n = GetNoiseDialog();
  const char* name = n ? (index >= 0 ? n->List().GetString(index) : nullptr) : CVirtualAudioEffect::GetPresetName(index);
  // The result is never null: a missing or empty name gives the default noise print's name for
  // index 0 and an empty text for other indexes.
  if (name && *name) return name;
  return index == 0 ? kDefaultNoisePrintName : "";
}

const char* CVirtualDenoiser::GetFirstPresetName() {
  EnsureNoiseDialog();
  m_presetCursor = 0;
  if (!GetNoiseDialog()) return CVirtualAudioEffect::GetFirstPresetName();
  return GetNextPresetName(nullptr);
}

// Walks the list with m_presetCursor, which GetFirstPresetName sets to 0, so a walk has to begin
// there and two walks at a time would disturb each other. At the end the cursor stays, and further
// calls give null again.
const char* CVirtualDenoiser::GetNextPresetName(bool* internal) {
  CDSP1* n = GetNoiseDialog();
  if (!n) return CVirtualAudioEffect::GetNextPresetName(internal);
  if (internal) *internal = false;
  const char* name = n->List().GetString(m_presetCursor);
  if (!name) return nullptr;
  ++m_presetCursor;
  return name;
}

const char* CVirtualDenoiser::FindCurrentPresetName(int32_t /*parameterCount*/, int32_t* index) {
  // Asked before GetNoiseDialog is tested, because this call sets the dialog up. Without a dialog
  // the caller's index is left as it was, whereas FindCurrentPresetDisplayName writes -1 then.
  const int32_t current = GetCurrentNoisePrintIndex();
  if (index && GetNoiseDialog()) *index = current;
  // The name is copied into a member so that the returned pointer outlives this call; it holds
  // until the next one.
  m_presetName = m_noisePrintName.empty() ? kDefaultNoisePrintName : m_noisePrintName;
  return m_presetName.c_str();
}

int32_t CVirtualDenoiser::ApplyPreset(int32_t index, int32_t mode) {
  EnsureNoiseDialog();
  if (!GetNoiseDialog()) return CVirtualAudioEffect::ApplyPreset(index, mode);
  SelectNoisePrint(index, nullptr, false);
  // Entry 0 counts as the reset state, so the effect is marked as reset and unchanged after it was
  // selected. The mode has a say only when there is no noise dialog.
  if (index == 0) {
    SetStateFlag(EFFECT_WAS_RESETED);
    ClearStateFlag(EFFECT_SETTINGS_CHANGED);
  }
  return 0;
}

// The built-in prints' texts are found by name (index -1).
const char* CVirtualDenoiser::GetPresetDisplayName(int32_t index) {
  return TranslatePresetName(-1, GetPresetName(index), nullptr);
}

const char* CVirtualDenoiser::GetFirstPresetDisplayName() {
  return TranslatePresetName(-1, GetFirstPresetName(), nullptr);
}

const char* CVirtualDenoiser::GetNextPresetDisplayName(bool* internal) {
  const char* name = GetNextPresetName(internal);
  return name ? TranslatePresetName(-1, name, nullptr) : nullptr;
}

const char* CVirtualDenoiser::FindCurrentPresetDisplayName(int32_t parameterCount, int32_t* index) {
  const char* name = FindCurrentPresetName(parameterCount, nullptr);
  if (index) *index = GetCurrentNoisePrintIndex();
  return TranslatePresetName(-1, name, nullptr);
}

int32_t CVirtualDenoiser::CopyEffectSettings(CAudioEffect* source, uint32_t flags) {
  auto* from = dynamic_cast<CVirtualDenoiser*>(source);
  if (!from) return -3;
  if (from != this) {
    // An empty name in the source does not erase the one held here.
    if (!from->NoisePrintName().empty()) m_noisePrintName = from->NoisePrintName();
    // The source's choice, when it has a noise dialog; a copy makes no
    // engine for a source that has none.
    if (CDSP1* n = from->GetNoiseDialog()) {
      // The source's index decides; the name is looked up only when that index is negative.
      SelectNoisePrint(n->List().GetCurSel(kNoiseSampleListId), m_noisePrintName.c_str(), false);
      SetDenoiserActive(true);
    }
  }
  return CVirtualAudioEffect::CopyEffectSettings(source, flags);
}

void CVirtualDenoiser::SelectNoisePrint(int32_t index, const char* name, bool quiet) {
  EnsureNoiseDialog();
  CDSP1* n = GetNoiseDialog();
  if (!n) return;
  // An index of 0 or more wins over the name. When the name is not in the list either, the
  // negative index goes on to SetCurSel.
  if (index < 0 && name) {
    const int32_t found = n->List().FindStringExact(kNoiseSampleListId, -1, name);
    if (found >= 0) index = found;
  }
  n->List().SetCurSel(kNoiseSampleListId, index);
  // Selecting does not load the print. ReloadNoisePrint does that, and UserReconfigure calls it
  // for kNoisePrintChanged; a quiet selection leaves the owner unmarked.
  if (!quiet)
    if (CCompoundDenoisDehiss* owner = Owner()) owner->MarkNoisePrintChanged();
}

int32_t CVirtualDenoiser::GetCurrentNoisePrintIndex() {
  EnsureNoiseDialog();
  CDSP1* n = GetNoiseDialog();
  return n ? n->List().GetCurSel(kNoiseSampleListId) : -1;
}

bool CVirtualDenoiser::ReloadNoisePrint() {
  CDSP1* n = GetNoiseDialog();
  if (!n) return false;
  n->ApplySelectedNoisePrint();
  std::string name = m_noisePrintName.empty() ? kDefaultNoisePrintName : m_noisePrintName;
  // The buffer "NoiseSampleName" (id 35) has 260 bytes, so 259 characters and the terminator are
  // the most it can take.
  if (name.size() >= kPathBytes) name.resize(kPathBytes - 1);
  SetParameterString(name.c_str(), 35, 0);
  return true;
}

// The dehisser.

CVirtualDehisser::CVirtualDehisser(CAudioEffect* owner) : CVirtualAudioEffect(owner, 0, 4), m_owner(owner) {
  SetTypeId(MemberTypeOf(owner, &DehisserTypeOf, 201));
  AddParameters(this, kDehisserParameters);
  AddByteParameterBuffer(41, "presetname", 25, nullptr, 8);
  // Ids and values are paired by position: the strength goes to parameter 0, the mix to parameter
  // 1.
  const int32_t ids[] = {0, 1};
  for (const DehissPreset& p : kDehisserPresets) {
    const float values[] = {p.strength, p.mix};
    AddPreset(p.name, values, ids, 2);
  }
}

int32_t CVirtualDehisser::GetTypeId() {
  if (m_typeId != 3) return m_typeId;
  return MemberTypeOf(m_owner, &DehisserTypeOf, 201);
}

uint16_t CVirtualDehisser::SetModeFlags(uint16_t word, bool notify) {
  // A dehisser that is already on passes any word through without a question to the owner.
  if (!IsEffectOn(false) && SwitchOnRefused(m_owner, word)) return GetModeFlags();
  return CVirtualAudioEffect::SetModeFlags(word, notify);
}

int32_t CVirtualDehisser::ParameterChanged(int32_t) { return m_owner ? m_owner->ParameterChanged(-1) : 0; }

int32_t CVirtualDehisser::UserCommand(int32_t command, void* data) {
  // The wrapper is command 1 here and in the filter, but command 3 in the denoiser.
  if (command != 1) return -10;
  EnsureWrapper(m_owner);
  return GiveBlockFun(m_owner, data, -3);
}

int32_t CVirtualDehisser::OpenPropertyDialog(void* parent) {
  CCompoundDenoisDehiss* owner = AsCompound(m_owner);
  return owner ? owner->OpenDehisserDialog(parent) : -2;
}

// The FFT filter.

CVirtualFFT_Filter::CVirtualFFT_Filter(CAudioEffect* owner, bool spectralSimulation)
    : CVirtualAudioEffect(owner, 0, 0x30004), m_owner(owner) {
  SetTypeId(MemberTypeOf(owner, &FftFilterTypeOf, 202));
  AddParameters(this, kFilterParameters, spectralSimulation ? 1.0f : 0.0f);
  AddByteParameterBuffer(17, "pathname", 260, nullptr, 0);
  // A curve of ones is the neutral filter, and HasAudibleEffect compares with exactly this value.
  const std::vector<float> flat(2048, 1.0f);
  AddFloatParameterBuffer(10, "bufferfilter", 2048, flat.data(), 0);
  AddFloatParameterBuffer(13, "analyse_temp", 2048, nullptr, 1);
  AddFloatParameterBuffer(28, "load_temp", 2048, nullptr, 1);
  AddFloatParameterBuffer(29, "analyse_learn_temp", 2048, nullptr, 1);
  AddByteParameterBuffer(41, "presetname", 25, nullptr, 8);
}

int32_t CVirtualFFT_Filter::GetTypeId() {
  if (m_typeId != 3) return m_typeId;
  return MemberTypeOf(m_owner, &FftFilterTypeOf, 202);
}

uint16_t CVirtualFFT_Filter::SetModeFlags(uint16_t word, bool notify) {
  if (!IsEffectOn(false) && SwitchOnRefused(m_owner, word)) return GetModeFlags();
  return CVirtualAudioEffect::SetModeFlags(word, notify);
}

int32_t CVirtualFFT_Filter::ParameterChanged(int32_t id) {
  // The level figure and the mix shape the analysis spectrum the filter shows.
  if (id == 7 || id == 1)
    if (CCompoundDenoisDehiss* compound = AsCompound(m_owner)) compound->MarkAnalysisSpectrumChanged();
  return m_owner ? m_owner->ParameterChanged(-1) : 0;
}

int32_t CVirtualFFT_Filter::OpenPropertyDialog(FilterDialogRequest* request) {
  CCompoundDenoisDehiss* owner = AsCompound(m_owner);
  return owner ? owner->OpenFilterDialog(request) : -2;
}

// A curve that is missing or cannot be read counts as audible, so that the filter is not taken for
// neutral by mistake. The buffer size is in bytes: 8192 bytes are 2048 points. The comparison is
// exact, so a single point of 0.999 is enough for true.
bool CVirtualFFT_Filter::HasAudibleEffect() {
  if (GetParameterBufferSize(10) < static_cast<int32_t>(sizeof(float))) return true;
  const float* curve = GetParameterFloatBuffer(10, 0);
  if (!curve) return true;
  const int32_t n = GetParameterBufferSize(10) / static_cast<int32_t>(sizeof(float));
  for (int32_t i = 0; i < n; ++i)
    if (curve[i] != 1.0f) return true;
  return false;
}

int32_t CVirtualFFT_Filter::UserCommand(int32_t command, void* data) {
  if (command < 1 || command > 10) return -1;
  EnsureWrapper(m_owner);
  CFFTMBFX* e = EngineOf(m_owner);
  // An engine without a frame setup is treated as no engine, which lets the commands below read
  // m_pFrameSetup after testing e alone.
  if (e && !e->m_pFrameSetup) e = nullptr;
  switch (command) {
    case 1: return GiveBlockFun(m_owner, data, -2);
    case 3:
    case 4:
      // The filter's analysis keeps the engine's buffers from being freed.
      if (e && e->m_pOptions) e->m_pOptions->filterSelector = e->m_pOptions->busy[2] = command == 3 ? 1 : 0;
      return -1;
    case 5: {
      if (!e) return -2;
      const int32_t r = AnalyseEffectObject(e, nullptr, 0);
      if (r < 0)
        ShowMessage(GetResStringOrDefault(4050, "There was an error on analysing the audio object."));
      if (r <= 0) return -2;
      const int32_t n = GetBlockFunFrameLength(this);
      // During local playback the analysis is still made and learnt, but the buffers 30 and 13 and
      // the shown spectrum are left alone.
      const bool playing = HasStateFlag(EFFECT_LOCAL_PLAYING);
      if (!playing) {
        if (float* view = e->m_pParams->GetSpectralChannelBuffer(30, n)) std::fill(view, view + n, 0.0f);
        float* shown = e->m_pParams->GetSpectralChannelBuffer(13, n);
        const float* learnt = e->m_pParams->GetSpectralChannelBuffer(29, n);
        if (shown && learnt && shown != learnt) std::copy(learnt, learnt + n, shown);
      }
      // Records that the object was analysed; command 7 looks at this to decide whether a loaded
      // preset has to be matched to the object. The 29 in the next call is the parameter
      // "specsimflag", not the channel buffer 29.
      if (SpectrumViewRecords* v = e->ViewRecords()) v->effect.SpectralSim = 1;
      e->m_pParams->SetSpectralParameterValue(29, 1.0f, false);
      if (!playing) e->ComputeAnalysisSpectrum(true);
      return 0;
    }
    case 6: {
      if (!e || !e->m_pParams || !e->m_pFrameSpectra) return -2;
      ResetParameters();
      const int32_t n = GetBlockFunFrameLength(this);
      const float* analysed = e->m_pParams->GetSpectralChannelBuffer(13, n);
      SpectralFrameSpectra* f = e->m_pFrameSpectra;
      float* curve = f->arrays[kFilterCurve];
      if (!analysed || !curve) return -2;
      // Both lengths are in floats, and the shorter one limits the copy; the rest of the curve
      // becomes 0. With 2048 analysed values and an array of 2049, the last point is 0.
      const int32_t from = std::max(GetParameterBufferSize(13) / static_cast<int32_t>(sizeof(float)), 0);
      const int32_t to = std::max(f->arrayLength, 0);
      const int32_t copied = std::min(from, to);
      std::copy(analysed, analysed + copied, curve);
      std::fill(curve + copied, curve + to, 0.0f);
      return 0;
    }
    case 10:
      if (!e || !data) return -2;
      *static_cast<int32_t*>(data) = e->m_pFrameSetup->frameLength;
      return 0;
    case 7: {
      if (!e || !data || !e->LoadFilterPreset(static_cast<const char*>(data))) return -2;
      // Once the object was analysed, the preset is learnt from the object's
      // analysis; learning is not defined, so such a preset does not take.
      SpectrumViewRecords* v = e->ViewRecords();
      // The preset is loaded by now. A later -2 tells that the analysis was declined or failed or
      // that the matching failed; it does not undo the loading.
      if (!v || !v->effect.SpectralSim) return 0;
      const int32_t r = AnalyseEffectObject(e, this, 1);
      if (r < 0)
        ShowMessage(GetResStringOrDefault(4050, "There was an error on analysing the actual audio object."));
      if (r <= 0) return -2;
      // The matching runs in edit mode 3, and the user's mode is put back whether it succeeded or
      // not.
      const int16_t mode = v->effect.Edit_Mode;
      v->effect.Edit_Mode = 3;
      const bool matched = e->MatchSimulatedSpectrum(nullptr, nullptr, nullptr, 0.0f);
      v->effect.Edit_Mode = mode;
      return matched ? 0 : -2;
    }
    case 8: return e && data && e->SaveFilterPreset(static_cast<char*>(data), 1) ? 0 : -2;
    case 9: return e && data && e->DeleteFilterPreset(static_cast<const char*>(data), true) ? 0 : -2;
    default:
      // The analysis of the effect's object.
      return -2;
  }
}

// The compound.

CCompoundDenoisDehiss::CCompoundDenoisDehiss(int32_t typeId) : CCompoundEffChain(typeId, 0, 0x30005 | AFX_PROPERTY_SUPPORT_SYNCHRON) {
  // The members are made in the constructor's body, where the base already has the type id,
  // because their constructors ask this owner for it to derive their own.
  AddEffect(new CVirtualDenoiser(this));
  auto* dehisser = new CVirtualDehisser(this);
  AddEffect(dehisser);
  AddEffect(new CVirtualFFT_Filter(this, false));
  ResetParameters();
  // The preset comes after ResetParameters, which would otherwise overrule it. The flags come
  // last, so that a new dehisser counts as reset and unchanged although a preset was just applied.
  dehisser->ApplyPreset(1, 0);
  dehisser->SetStateFlag(EFFECT_WAS_RESETED);
  dehisser->ClearStateFlag(EFFECT_SETTINGS_CHANGED);
}

// The compound alone owns the wrapper, so pointers given out by the members' commands end here.
// The base class is torn down after this body, and clearing the pointer keeps a deleted wrapper
// from being found meanwhile.
CCompoundDenoisDehiss::~CCompoundDenoisDehiss() {
  delete m_blockFun;
  m_blockFun = nullptr;
}

CAudioEffect* CCompoundDenoisDehiss::DuplicateEffect(uint32_t flags) {
  CAudioEffect* copy = CAudioEffect::DuplicateEffect(flags);
  auto* target = dynamic_cast<CCompoundDenoisDehiss*>(copy);
  // Only a separate compound gets its members filled below; a null copy, another type or the
  // effect itself goes back as it is.
  if (!target || copy == this) return copy;
  const std::pair<CAudioEffect*, CAudioEffect*> pairs[] = {
      {Denoiser(), target->Denoiser()}, {Dehisser(), target->Dehisser()}, {Filter(), target->Filter()}};
  for (const auto& [from, to] : pairs) {
    if (!from || !to) continue;
    int32_t rate = 0;
    from->GetProperty(1, &rate);
    to->SetProperty(1, rate);
    to->TakeSettingsFrom(from, true);
    auto* source = dynamic_cast<CVirtualDenoiser*>(from);
    auto* copyDenoiser = dynamic_cast<CVirtualDenoiser*>(to);
    if (source && copyDenoiser) {
      // The name goes across without the commands, which would make both
      // engines.
      const std::string& name = source->NoisePrintName();
      if (!name.empty()) copyDenoiser->SetExtraSpecData(name.c_str(), static_cast<int32_t>(name.size() + 1), 0);
      // A denoiser whose noise dialog was set up gives the copy an engine
      // whose dialog lists the same noise prints.
      if (source->NoiseDialogReady() && m_blockFun) {
        // Command 4 marks the copy's dialog as ready, so that a later EnsureNoiseDialog does not
        // prepare it again over the list copied here.
        copyDenoiser->UserCommand(4, nullptr);
        target->CreateFXObject();
        CDSP1* sourceDialog = source->GetNoiseDialog();
        CDSP1* copyDialog = copyDenoiser->GetNoiseDialog();
        if (sourceDialog && copyDialog) {
          // The entries and the selection; no window of the source's.
          copyDialog->List() = sourceDialog->List();
          copyDialog->List().SetDialog(nullptr);
        }
      }
    }
  }
  return copy;
}

// The list stays locked for the whole walk, and a hit leaves through break so that the unlock is
// reached; a return inside the loop would leave the list locked. The qualified calls use the walk
// of CAudioEffChain itself, whatever a derived class overrides.
CAudioEffect* CCompoundDenoisDehiss::Member(int32_t typeId) {
  CAudioEffect* found = nullptr;
  LockEffectList();
  for (CAudioEffect* m = CAudioEffChain::FindFirstEff(0, 0); m; m = CAudioEffChain::FindNextEff(0, 0)) {
    if (m->GetTypeId() == typeId) {
      found = m;
      break;
    }
  }
  UnlockEffectList();
  return found;
}

bool CCompoundDenoisDehiss::NeedsCalculation() {
  for (CAudioEffect* m : {Denoiser(), Dehisser(), Filter()})
    if (m && !(m->GetModeFlags() & AFX_MODE_OFF)) return true;
  return false;
}

int32_t CCompoundDenoisDehiss::UserGlobalPlayStart() {
  // The wrapper learns only whether a member is on, not whether it is bypassed, so a bypassed
  // member is switched off for the run.
  for (CAudioEffect* m : {Denoiser(), Dehisser(), Filter()})
    if (m && m->IsEffectOn(false) && m->IsEffectBypassed(false)) m->SetEffectOn(false, false, false);
  if (m_blockFun) m_blockFun->RequestRestart();
  return 0;
}

int32_t CCompoundDenoisDehiss::UserGlobalPlayStop() {
  if (m_blockFun) m_blockFun->Stop();
  return 0;
}

int32_t CCompoundDenoisDehiss::UserLocalPlayStart() {
  // The switches and the frame mode have to be in the wrapper before the run begins. The restart
  // is requested in any case, since ParameterChanged asks for one only on certain changes.
  ParameterChanged(-1);
  if (m_blockFun) m_blockFun->RequestRestart();
  return 0;
}

int32_t CCompoundDenoisDehiss::UserLocalPlayStop() {
  if (m_blockFun) m_blockFun->Stop();
  return 0;
}

// The latency depends on the frame mode and the frame length, not on the wrapper, so it can be
// asked for before CreateFXObject has run.
int32_t CCompoundDenoisDehiss::UserGetPreviewOffsetInSamples() {
  CAudioEffect* dehisser = Dehisser();
  const int32_t mode = dehisser ? static_cast<int32_t>(dehisser->GetParameterValueById(15)) : 0;
  return GetSpectralLatency(mode, GetBlockFunFrameLength(this));
}

// Gives 0 without a wrapper and 1 with one, and CreateFXObject passes this on as its own result.
int32_t CCompoundDenoisDehiss::ParameterChanged(int32_t) {
  if (!m_blockFun) return 0;
  auto on = [](CAudioEffect* m) { return m && m->IsEffectOn(false) ? 1 : 0; };
  CBlockFunDenoisDehiss* b = m_blockFun;
  b->dehisserOn = on(Dehisser());
  b->denoiserOn = on(Denoiser());
  b->filterOn = on(Filter());
  // Read before the former states are overwritten below. A restart is due only when the first
  // member comes on: all off and then the filter on restarts, while the denoiser joining a running
  // dehisser does not.
  const bool wasAny = b->dehisserWasOn || b->denoiserWasOn || b->filterWasOn;
  if (!wasAny && (b->dehisserOn || b->denoiserOn || b->filterOn)) b->RequestRestart();
  b->dehisserWasOn = b->dehisserOn;
  b->denoiserWasOn = b->denoiserOn;
  b->filterWasOn = b->filterOn;
  ApplyFilterMode();
  return 1;
}

// The engine's frame mode follows the dehisser's "modefftfilter", and with
// it the latency.
void CCompoundDenoisDehiss::ApplyFilterMode() {
  CFFTMBFX* e = m_blockFun ? m_blockFun->Engine() : nullptr;
  if (!e || !e->m_pFrameSetup) return;
  CAudioEffect* dehisser = Dehisser();
  const int32_t mode = dehisser ? static_cast<int32_t>(dehisser->GetParameterValueById(15)) : 0;
  const int32_t code = MapLatencyType(mode);
  // ParameterChanged comes through here each time, so without this test any moved fader would
  // restart the engine.
  if (e->m_pFrameSetup->windowCode != code) {
    e->m_pFrameSetup->windowCode = code;
    m_blockFun->RequestRestart();
  }
}

// Nonzero means the wrapper is there and up to date, 0 that it could not be made or started. An
// existing wrapper is only refreshed; a new one is built only in the opened state, so a call
// during a calculation gets 0 and can be repeated later.
int32_t CCompoundDenoisDehiss::CreateFXObject() {
  if (m_blockFun) return ParameterChanged(-1);
  if (GetState() == EFFECT_CLOSED) return 0;
  LockEffect(131, true);
  int32_t result = 0;
  // The state is read again under the lock, and the wrapper is tested again below, because both
  // may have changed while this call waited. The lock has a single way out at the end.
  const uint32_t state = GetState();
  if (state == EFFECT_OPENED) {
    if (!m_blockFun) m_blockFun = new CBlockFunDenoisDehiss(GetBlockFunFrameLength(this));
    LockEffectList();
    m_blockFun->BindEffect("Dehisser", Dehisser());
    m_blockFun->BindEffect("Denoiser", Denoiser());
    m_blockFun->BindEffect("FFTFilter", Filter());
    UnlockEffectList();
    result = ParameterChanged(-1);
    if (CFFTMBFX* e = m_blockFun->Engine(); e && e->m_pFrameSetup) {
      float minimum, maximum, def;
      if (e->m_pParams) {
        // A new engine starts from the current settings: the dehisser's strength (parameter 0) and
        // the filter's "vol2" (parameter 7). The range and default are fetched only because the
        // calls deliver them.
        e->m_pFrameSetup->dehissLevel = e->m_pParams->GetDehisserParameterById(0, &minimum, &maximum, &def);
        e->m_pFrameSetup->filterLevel = e->m_pParams->GetSpectralParameterValue(7, &minimum, &maximum, &def);
      }
    }
    // A wrapper made during playback has missed the play start, so the start methods are run for
    // it now. If one of them fails the result becomes 0, but the wrapper stays.
    if (HasStateFlag(EFFECT_LOCAL_PLAYING) || HasStateFlag(EFFECT_GLOBAL_PLAYING)) {
      if (UserGlobalPlayStart() != 0) result = 0;
      if (result == 1 && HasStateFlag(EFFECT_LOCAL_PLAYING) && UserLocalPlayStart() != 0) result = 0;
    }
  } else if (state == EFFECT_CALC || state == EFFECT_CALC_ASYNCH) {
    result = 0;
  } else {
    TraceLog("CCompoundDenoisDehiss::CreateFXObject()- %s - error : effect in unknown state, aborting\n",
             GetEffectName());
  }
  UnlockEffect(131);
  return result;
}

int32_t CCompoundDenoisDehiss::OpenDenoiserDialog(void* parent) {
  if (!Denoiser() || !CreateFXObject() || !m_blockFun) return -2;
  const int32_t answer = m_blockFun->OpenDenoiserDialog(parent, nullptr);
  // The sample the noise dialog took for the dialog goes with it.
  m_blockFun->ReleaseDialogProject();
  // An answer of 2 becomes 3 and anything else 2, as for the dehisser's dialog; the filter's
  // dialog has a mapping of its own.
  return answer == 2 ? 3 : 2;
}

int32_t CCompoundDenoisDehiss::OpenDehisserDialog(void* parent) {
  CAudioEffect* dehisser = Dehisser();
  if (!dynamic_cast<CVirtualDehisser*>(dehisser) || !CreateFXObject() || !m_blockFun) return -2;
  return m_blockFun->OpenDehisserDialog(parent, dehisser) == 2 ? 3 : 2;
}

int32_t CCompoundDenoisDehiss::OpenFilterDialog(FilterDialogRequest* request) {
  CAudioEffect* filter = Filter();
  if (!dynamic_cast<CVirtualFFT_Filter*>(filter) || !CreateFXObject() || !m_blockFun) return -2;
  const int32_t answer = m_blockFun->OpenFilterDialog(request, filter);
  return answer == -1 ? 1 : answer == 1 ? 2 : 3;
}

int32_t CCompoundDenoisDehiss::UserReconfigure(uint32_t /*globalFlags*/, uint32_t localFlags) {
  // Other flags need no engine and succeed at once; for these two a missing engine is an error.
  // Both can be set in one call, and each is then handled.
  if (!(localFlags & (kAnalysisSpectrumChanged | kNoisePrintChanged))) return 0;
  CFFTMBFX* e = m_blockFun ? m_blockFun->Engine() : nullptr;
  if (!e) return -2;
  if (localFlags & kAnalysisSpectrumChanged) e->ComputeAnalysisSpectrum(false);
  if (localFlags & kNoisePrintChanged)
    if (auto* denoiser = dynamic_cast<CVirtualDenoiser*>(e->m_pDenoiserEffect)) denoiser->ReloadNoisePrint();
  return 0;
}

// Builds the format number from the properties: 4, plus 2 for two channels, plus 1 for sample type
// 2. Stereo of type 2 gives 7, mono of type 1 gives 4. The calculation methods take the type back
// out of the lowest bit and recognise stereo by 6 and 7.
int32_t CCompoundDenoisDehiss::BlockFormat() {
  int32_t channelCount = 0, sampleType = 0;
  GetProperty(2, &channelCount);
  GetProperty(3, &sampleType);
  if (sampleType != 1 && sampleType != 2) return -2;
  return 4 + (channelCount == 2 ? 2 : 0) + (sampleType == 2 ? 1 : 0);
}

int32_t CCompoundDenoisDehiss::UserAsynchronCalc(uint8_t* destination, int32_t length, AfxTempoRecord*,
                                                 AudioChannelList* channels) {
  const int32_t check = CheckCalcArguments(destination, length, channels);
  if (check < 0) return check;
  const int32_t format = BlockFormat();
  if (format < 0) return -2;
  // No wrapper is made during a calculation, so CreateFXObject must have run before; without it
  // the block is refused with -4.
  if (!m_blockFun) return -4;
  ApplyReconfigure();
  m_blockFun->ProcessBlock(destination, length, this, format & 1 ? 2 : 1, format, 0, nullptr, 0,
                           format != 6 && format != 7, -999, channels);
  return 0;
}

int32_t CCompoundDenoisDehiss::UserSynchronCalc(uint8_t* buffer, int32_t length, AudioChannelList* channels) {
  const int32_t format = BlockFormat();
  if (format < 0 || !buffer || length <= 0) return -2;
  if (!m_blockFun || !m_blockFun->Engine()) return -4;
  CFFTMBFX* engine = m_blockFun->Engine();
  // A restart starts the engine's input anew.
  if (format != m_stagedFormat || engine->m_pOptions->reinitialise) {
    // Bytes of another format, or from before the restart, would otherwise be read as the
    // beginning of the new input.
    m_staged.Clear();
    m_stagedFormat = format;
  }
  ApplyReconfigure();
  // The block is queued before ProcessBlock writes its result into the same memory. The callback
  // points to this effect and is taken away again after the block.
  m_staged.Append(buffer, static_cast<size_t>(length));
  engine->m_stagedInput = [this](uint8_t* b, int32_t n) { return m_staged.Take(b, n); };
  m_blockFun->ProcessBlock(buffer, length, this, format & 1 ? 2 : 1, format, 0, nullptr, 0,
                           format != 6 && format != 7, -999, channels);
  engine->m_stagedInput = nullptr;
  return 0;
}

// The factory's rows.

namespace {

// The type id is passed on because three registered ids share this function, and the members
// derive their own ids from it.
CAudioEffect* MakeCompound(int32_t typeId, const AudioEffectOwner*) {
  return new CCompoundDenoisDehiss(typeId);
}
CAudioEffect* MakeDenoiser(int32_t, const AudioEffectOwner*) { return new CVirtualDenoiser(nullptr); }
CAudioEffect* MakeDehisser(int32_t, const AudioEffectOwner*) { return new CVirtualDehisser(nullptr); }
CAudioEffect* MakeFilter(int32_t, const AudioEffectOwner*) { return new CVirtualFFT_Filter(nullptr, false); }

}  // namespace

// Registers the compound under its three ids, the members that stand alone, and the declipper and
// tempo types, so one call is enough for all of them.
void InstallSpectralEffectTypes() {
  for (int32_t compound : {203, 353, 363}) {
    RegisterAudioEffectType(compound, {&MakeCompound, kPresetNone, false, nullptr});
  }
  // Front ends of no compound answer the first group's ids.
  RegisterAudioEffectType(200, {&MakeDenoiser, kPresetNone, true, nullptr});
  RegisterAudioEffectType(201, {&MakeDehisser, kPresetNone, true, nullptr});
  RegisterAudioEffectType(202, {&MakeFilter, kPresetNone, true, nullptr});
  InstallDeclipperType();
  InstallTempoPitchTypes();
}
