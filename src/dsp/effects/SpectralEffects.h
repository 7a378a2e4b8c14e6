// The audio cleaning effects of an effect chain: the compound of denoiser,
// dehisser and FFT filter, one effect to the chain whose three members carry
// the parameters, presets and noise prints while one spectral engine runs
// them together on every block (with its latency).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audiofx/audioeffect/CompoundChain.h"
#include "audiofx/audioeffect/VirtualEffect.h"
#include "dsp/blockfun/StagedInput.h"

class CBlockFunDenoisDehiss;
class CCompoundDenoisDehiss;
class CDSP1;
struct FilterDialogRequest;
struct PlayListEntry;
struct ProjektInfo;

// The default noise print's name, when a denoiser has none.
inline constexpr const char* kDefaultNoisePrintName = "Buzz_50Hz_Bright_1";

// The members: front ends without calculation, switched off when made.
class CVirtualDenoiser : public CVirtualAudioEffect {
 public:
  explicit CVirtualDenoiser(CAudioEffect* owner);
  const char* GetEffectName() override { return "Denoiser"; }
  int32_t GetTypeId() override;
  int32_t GetObjectSize() override { return sizeof(CVirtualDenoiser); }
  uint16_t SetModeFlags(uint16_t word, bool notify) override;
  bool NeedsCalculation() override { return IsEffectOn(false) && !IsEffectBypassed(false); }
  int32_t ParameterChanged(int32_t id) override;
  // 1 set the noise-print name, 2 copy it out, 3 the owner's block wrapper,
  // 4/5 noise dialog ready or not, 6 load, 7 save, 8 delete and 9 read a
  // preset file (".nrd"), 10 the engine's frame length; else -10.
  int32_t UserCommand(int32_t command, void* data) override;
  // The owner's denoiser dialog; -2 without owner.
  int32_t OpenPropertyDialog(void* parent);
  // The presets are the noise prints of the noise dialog's list (without a
  // dialog, index 0 names the default noise print).
  const char* GetPresetName(int32_t index) override;
  const char* GetFirstPresetName() override;
  const char* GetNextPresetName(bool* internal) override;
  // The denoiser's noise-print name; `index` gets the list's selection.
  const char* FindCurrentPresetName(int32_t parameterCount, int32_t* index) override;
  // Selects the list's entry; the compound takes its print before the next
  // block.
  int32_t ApplyPreset(int32_t index, int32_t mode) override;
  // Shown names: the texts of the built-in noise prints by their names (the
  // list's order is no index of them), other names as they are.
  const char* GetPresetDisplayName(int32_t index) override;
  const char* GetFirstPresetDisplayName() override;
  const char* GetNextPresetDisplayName(bool* internal) override;
  // `index` gets the list's selection, -1 without a noise dialog.
  const char* FindCurrentPresetDisplayName(int32_t parameterCount, int32_t* index) override;
  // From another denoiser (-3 for any other effect): its noise-print name,
  // the print chosen in its noise dialog (when it has one), active, then
  // the parameters and buffers.
  int32_t CopyEffectSettings(CAudioEffect* source, uint32_t flags) override;
  const std::string& NoisePrintName() const { return m_noisePrintName; }

  // The noise dialog of the owner's engine, or null.
  CDSP1* GetNoiseDialog();
  // Once the owner has its engine: the noise dialog prepares the engine for
  // the denoiser and fills its list of noise prints.
  void EnsureNoiseDialog();
  // A negative index selects `name` when the list has it; unless quiet the
  // compound reloads the print before the next block.
  void SelectNoisePrint(int32_t index, const char* name, bool quiet);
  bool NoiseDialogReady() const { return m_noiseDialogReady != 0; }
  // The list's selection, -1 without a noise dialog.
  int32_t GetCurrentNoisePrintIndex();
  // The selected noise print into the engine, its name into
  // "NoiseSampleName"; false without a noise dialog.
  bool ReloadNoisePrint();
  // A noise print taken from the object of the mixer's project that holds
  // this denoiser, at `position` (below 0: the range start), as long as the
  // denoiser's "Length" says; false when none was taken.
  bool LearnNoisePrint(int32_t position);
  // With a sample (the noise sample finder's work sample, whose frames are
  // the passage of `object`) the whole sample is taken as the print;
  // without one, the print at `position` as above.
  bool LearnNoisePrint(ProjektInfo* sample, PlayListEntry* object, int32_t position);
  // The noise print's own sample saved into the noise sample store under
  // the name the user gives; false when nothing was saved.
  bool SavePrivateNoisePrint();
  // Plays the noise print's sample or the chosen stored one, or stops a
  // stored one that plays.
  void PlayNoiseSample();
  // Whether the noise dialog holds a noise sample.
  bool HasNoiseSample();
  // The current noise sample stored as the default one, with this
  // denoiser's additions.
  bool StoreDefaultNoiseSample();
  // Active clears the engine's "bypflag" (the denoiser's bypass), inactive
  // sets it.
  void SetDenoiserActive(bool active);
  // The engine's "inversflag": the removed noise is heard instead.
  bool IsInverseMode();
  void SetInverseMode(bool on);
  // The effect's settings buffer carries the noise-print name (with its zero).
  const void* GetSpecificData(int32_t* bytes) override { return GetExtraSpecData(bytes, 0); }
  int32_t SetSpecificData(const void* data, int32_t bytes, int32_t kind) override {
    return SetExtraSpecData(data, bytes, kind);
  }
  // Kind 0 the noise-print name; 1..3 "NBQKanal1", "NBQKanal2" and
  // "Analysebuffer", given only once the denoiser is on or was changed.
  const void* GetExtraSpecData(int32_t* bytes, int32_t kind);
  int32_t SetExtraSpecData(const void* data, int32_t bytes, int32_t kind);

 private:
  CCompoundDenoisDehiss* Owner();
  CAudioEffect* m_owner;
  std::string m_noisePrintName = "Default";
  std::string m_presetName;
  int32_t m_presetCursor = 0;
  uint8_t m_noiseDialogReady = 0;
};

class CVirtualDehisser : public CVirtualAudioEffect {
 public:
  explicit CVirtualDehisser(CAudioEffect* owner);
  const char* GetEffectName() override { return "Dehisser"; }
  int32_t GetTypeId() override;
  int32_t GetObjectSize() override { return sizeof(CVirtualDehisser); }
  uint16_t SetModeFlags(uint16_t word, bool notify) override;
  bool NeedsCalculation() override { return IsEffectOn(false) && !IsEffectBypassed(false); }
  int32_t ParameterChanged(int32_t id) override;
  // 1: the owner's block wrapper; else -10.
  int32_t UserCommand(int32_t command, void* data) override;
  // The owner's dehisser dialog; -2 without owner.
  int32_t OpenPropertyDialog(void* parent);

 private:
  CAudioEffect* m_owner;
};

class CVirtualFFT_Filter : public CVirtualAudioEffect {
 public:
  CVirtualFFT_Filter(CAudioEffect* owner, bool spectralSimulation);
  const char* GetEffectName() override { return "FFT Filter"; }
  int32_t GetTypeId() override;
  int32_t GetObjectSize() override { return sizeof(CVirtualFFT_Filter); }
  uint16_t SetModeFlags(uint16_t word, bool notify) override;
  bool NeedsCalculation() override { return IsEffectOn(false) && !IsEffectBypassed(false); }
  int32_t ParameterChanged(int32_t id) override;
  // False while the filter curve is flat.
  bool HasAudibleEffect();
  // 1 the owner's block wrapper, 2..4 the dialogs' switches, 5 analyse the
  // effect's object, 6 take the analysis as the filter curve, 7 learn from
  // a preset, 8/9 save and delete a preset, 10 the frame length; else -1.
  int32_t UserCommand(int32_t command, void* data) override;
  // The owner's FFT-filter dialog; -2 without owner.
  int32_t OpenPropertyDialog(FilterDialogRequest* request);

 private:
  CAudioEffect* m_owner;
};

class CCompoundDenoisDehiss : public CCompoundEffChain {
 public:
  explicit CCompoundDenoisDehiss(int32_t typeId);
  ~CCompoundDenoisDehiss() override;
  // A real copy is a new compound whose members take the settings, buffers
  // (the noise prints), noise-print name and switches of these.
  CAudioEffect* DuplicateEffect(uint32_t flags) override;
  const char* GetEffectName() override { return "Denoiser/Dehisser/FFT Filter"; }
  int32_t GetTypeId() override { return m_typeId == 3 ? 203 : m_typeId; }
  int32_t GetObjectSize() override { return sizeof(CCompoundDenoisDehiss); }
  bool NeedsCalculation() override;
  bool IsProcessingNeeded(bool) override { return true; }
  int32_t UserGlobalPlayStart() override;
  int32_t UserGlobalPlayStop() override;
  int32_t UserLocalPlayStart() override;
  int32_t UserLocalPlayStop() override;
  int32_t UserGetPreviewOffsetInSamples() override;
  int32_t UserAsynchronCalc(uint8_t* destination, int32_t length, AfxTempoRecord* output,
                            AudioChannelList* channels) override;
  int32_t ParameterChanged(int32_t id) override;
  // In a synchron chain the block is its own input: it is staged and the
  // engine's output, delayed by the latency, takes its place.
  int32_t UserSynchronCalc(uint8_t* buffer, int32_t length, AudioChannelList* channels) override;
  // Bytes the engine wanted from the staged input and did not find.
  int64_t StagedShortfall() const { return m_staged.Shortfall(); }

  // Makes the block wrapper on demand: 0 when it cannot (closed,
  // calculating), else 1.
  int32_t CreateFXObject();
  int32_t OpenDenoiserDialog(void* parent);
  int32_t OpenDehisserDialog(void* parent);
  // 2 when the dialog ended with OK, else 3; -2 without the filter or the
  // wrapper.
  int32_t OpenFilterDialog(FilterDialogRequest* request);
  // The pending changes the members ask for: the engine's analysis spectrum
  // recomputed (a change of the filter's level figure or mix), the noise
  // print reloaded (one chosen for the denoiser). Applied at once, or while
  // the compound plays locally before its next block.
  static constexpr uint32_t kAnalysisSpectrumChanged = 0x1;
  static constexpr uint32_t kNoisePrintChanged = 0x10;
  void MarkAnalysisSpectrumChanged() { RequestLocalReconfigure(kAnalysisSpectrumChanged); }
  void MarkNoisePrintChanged() { RequestLocalReconfigure(kNoisePrintChanged); }
  // Applies what members marked: -2 when the engine is needed and missing.
  int32_t UserReconfigure(uint32_t globalFlags, uint32_t localFlags) override;
  CBlockFunDenoisDehiss* BlockFun() const { return m_blockFun; }
  CAudioEffect* Denoiser() { return Member(DenoiserTypeOf(GetTypeId())); }
  CAudioEffect* Dehisser() { return Member(DehisserTypeOf(GetTypeId())); }
  CAudioEffect* Filter() { return Member(FftFilterTypeOf(GetTypeId())); }

 private:
  CAudioEffect* Member(int32_t typeId);
  void ApplyFilterMode();
  int32_t BlockFormat();
  CBlockFunDenoisDehiss* m_blockFun = nullptr;
  CStagedBlockInput m_staged;
  int32_t m_stagedFormat = 0;
};

// The rows of the audio cleaning effects in the effect factory: the
// compounds 203, 353 and 363, their members and the declipper (193).
void InstallSpectralEffectTypes();
