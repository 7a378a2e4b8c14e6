// The one class every audio effect derives from: its state word and legal
// transitions, property flags, mode word (on/off and bypass), reference count,
// own re-entrant lock and sample formats; its parameters, presets and
// settings block; and how sound goes through it: the global and local
// play spans, the synchronous entry DoEffect, the asynchronous entry
// DoAsynchronEffect that pulls its input through a fill function or the data
// buffer, latency, reconfiguration and format conversion.
//
// Effects are reference counted: DuplicateEffect(0) adds a reference,
// CloseEffect releases one and deletes the effect at the last; an effect is
// never deleted directly. Results are 0 or a positive count on success and
// the negative codes of EffectFormats.h otherwise.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "audiofx/audioeffect/AEDataBuffer.h"
#include "audiofx/audioeffect/AFXInterface.h"
#include "audiofx/audioeffect/AudioParameter.h"
#include "audiofx/audioeffect/EffectFormats.h"
#include "audiofx/mrlist/MRList.h"
#include "platform/win/Mmio.h"

// The enumerated states (low byte of the state word).
inline constexpr uint32_t EFFECT_STATE_UNKNOWN = 0;
inline constexpr uint32_t EFFECT_CLOSED = 1;
inline constexpr uint32_t EFFECT_OPENED = 2;
inline constexpr uint32_t EFFECT_BARE_TEMPLATE = 3;
inline constexpr uint32_t EFFECT_HAS_PARAMETER = 4;
inline constexpr uint32_t EFFECT_INITIALIZED = 5;
inline constexpr uint32_t EFFECT_CALC = 6;
inline constexpr uint32_t EFFECT_CALC_ASYNCH = 7;
inline constexpr uint32_t EFFECT_SUSPENDED = 8;
// The flags above the low byte.
inline constexpr uint32_t EFFECT_GLOBAL_PLAYING = 0x100;
inline constexpr uint32_t EFFECT_LOCAL_PLAYING = 0x200;
inline constexpr uint32_t EFFECT_USER_GLOBAL_STARTED = 0x400;
inline constexpr uint32_t EFFECT_USER_LOCAL_STARTED = 0x800;
inline constexpr uint32_t EFFECT_WAS_RESETED = 0x1000;
inline constexpr uint32_t EFFECT_DEFAULT = 0x2000;
inline constexpr uint32_t EFFECT_HAS_ASYNCH_FILL_FUNC = 0x4000;
inline constexpr uint32_t EFFECT_SETTINGS_CHANGED = 0x8000;
inline constexpr uint32_t EFFECT_RESTART_REQUESTED = 0x10000;
inline constexpr uint32_t EFFECT_ENGINE_REQUEST_1 = 0x20000;
inline constexpr uint32_t EFFECT_ENGINE_REQUEST_2 = 0x8000000;
// Property flags, fixed by the effect class.
inline constexpr uint32_t AFX_PROPERTY_SUPPORT_ASYNCHRON = 0x1;
inline constexpr uint32_t AFX_PROPERTY_SUPPORT_SYNCHRON = 0x2;
inline constexpr uint32_t AFX_HAS_PROPERTY_PAGE = 0x4;
inline constexpr uint32_t AFX_PROPERTY_FORCE_STEREO_CALC = 0x8;
inline constexpr uint32_t AFX_PROPERTY_FORCE_FLOAT_CALC = 0x10;
inline constexpr uint32_t AFX_PROPERTY_FIXED_BUFFER_SIZE = 0x20;
inline constexpr uint32_t AFX_PROP_FIXED_ORIGINAL_BUFFER_SIZE = 0x40;
inline constexpr uint32_t AFX_PROP_INVISIBLE = 0x80;
inline constexpr uint32_t AFX_PROP_NO_BYPASS = 0x100;
inline constexpr uint32_t AFX_PROP_ALWAYS_ON = 0x200;
inline constexpr uint32_t AFX_PROP_RESTART_ON_SEEK = 0x400;
inline constexpr uint32_t AFX_PROP_RESTORABLE_BYPASS = 0x800;
inline constexpr uint32_t AFX_PROP_RESTORABLE_ON = 0x1000;
inline constexpr uint32_t AFX_PROP_CONVERTER = 0x2000;
inline constexpr uint32_t AFX_PROP_SUPPORT_MULTI_CHANNELS = 0x10000;
inline constexpr uint32_t AFX_PROP_SUPPORT_CHANNEL_GROUPS = 0x20000;
inline constexpr uint32_t AFX_PROP_FIXED_MEMBER = 0x40000;
// Mode word bits.
inline constexpr uint16_t AFX_MODE_BYPASS = 0x1;
inline constexpr uint16_t AFX_MODE_OFF = 0x2;
inline constexpr uint16_t AFX_MODE_WAS_BYPASSED = 0x4;
inline constexpr uint16_t AFX_MODE_WAS_OFF = 0x8;
inline constexpr uint16_t AFX_MODE_ON_REMEMBERED = 0x10;
inline constexpr uint16_t AFX_MODE_BYPASS_REMEMBERED = 0x20;
inline constexpr uint16_t AFX_MODE_COPY_MARK = 0x40;
// Play modes (low byte of the play information's first field).
inline constexpr uint32_t AFX_PLAY_ASYNCHRON = 0x10;
inline constexpr uint32_t AFX_PLAY_SYNCHRON = 0x20;
inline constexpr uint32_t AFX_PLAY_SYNCHRON_OFFSET = 0x40;
inline constexpr uint32_t AFX_PLAY_SYNCHRON_LATENCY = 0x80;
inline constexpr uint32_t AFX_PLAY_MODES = 0xF0;
inline constexpr uint32_t AFX_PLAY_FILL_INPUT = 0x1000;  // the fill function is the input in every mode

class CAudioEffectState {
 public:
  uint32_t GetState() const { return m_word.load(std::memory_order_relaxed) & 0xFF; }
  // The low byte of `state`; above 10 stores EFFECT_STATE_UNKNOWN. Flags stay.
  void SetState(uint32_t state);
  // The flags are set and asked from the user interface and from playback
  // (a restart asked for while the chain plays): each change is one step.
  void SetStateFlag(uint32_t flags) { m_word.fetch_or(flags & ~0xFFu, std::memory_order_relaxed); }
  void ClearStateFlag(uint32_t flags) { m_word.fetch_and(~(flags & ~0xFFu), std::memory_order_relaxed); }
  bool HasStateFlag(uint32_t flag) const { return (m_word.load(std::memory_order_relaxed) & flag) != 0; }
  uint32_t GetStateWord() const { return m_word.load(std::memory_order_relaxed); }
  // True when (state == required) differs from negate; reports at level > 0.
  bool TestState(uint32_t required, int level, bool negate, const char* context) const;
  bool TestStateFlag(uint32_t flag, int level, bool negate, const char* context) const;
  static const char* GetStateName(uint32_t value);
  // Silent at levels 1 and 2; "ERROR:" at 3, "PANIC:" above.
  static void ReportStateProblem(int level, const char* text, const char* context);

 protected:
  std::atomic<uint32_t> m_word{EFFECT_OPENED | EFFECT_DEFAULT};
};

// The five fields given to GlobalPlayStart.
struct AudioPlayInfo {
  uint32_t mode = AFX_PLAY_ASYNCHRON;
  int32_t blockLength = -1;
  int32_t minimumBlockLength = -1;
  int32_t sampleRate = 0;  // 0 or less: keep
  int32_t reserved = 0;
};

// The caller's data for one call: kind 0..5 (5: a chain feeding a member,
// the data block holds the chain and the member).
struct AfxOwnerData {
  int32_t kind = 0;
  void* data = nullptr;
  int32_t size = 0;
  bool owned = false;
  void (*release)(void* data) = nullptr;
};
// A copy that owns its data block; null for a record without size.
AfxOwnerData* CloneOwnerData(const AfxOwnerData* record);
// Frees a record that owns its data and clears the pointer; others stay.
void FreeOwnerData(AfxOwnerData** record);

struct AfxFillContext;
// Nonzero for success.
using AfxFillCallback = int32_t (*)(AfxFillContext* context);

// What a fill function is handed.
struct AfxFillContext {
  AfxOwnerData* owner = nullptr;
  bool ownsOwner = false;
  int32_t inputFormat = 0;
  AfxFillCallback callback = nullptr;
  std::vector<TAEMarker> markers;
  uint8_t* buffer = nullptr;
  int32_t length = 0;
  bool is16 = false;
  bool isFloat = false;
  int64_t startPosition = 0;
  int64_t requestPosition = 0;
  int32_t positionCount = 0;
  uint32_t flags = 0;  // 0x1, 0x2 state bits, 0x4 pass-through
  int32_t processingMode = 0;
  std::vector<float> floatBuffer;
};
// 1 when ready (mode 1 gets its float buffer of `samples` values).
int32_t InitAsynchronContext(AfxFillContext* context, int32_t samples = 0);
void ReleaseAsynchronContext(AfxFillContext* context);

// The output record of an asynchronous calculation (a chain answers the
// tempo of its members in it).
struct AfxTempoRecord {
  float factor = 1.0f;
  int32_t flag = 0;
};

// What a working copy keeps of the effect it stands in for (BackupEffect):
// the kept effect and the chain that holds it each with one reference, or
// the slot that holds it, and the caller's tag.
struct AudioEffectBackup {
  CAudioEffect* kept = nullptr;
  CAudioEffect* container = nullptr;
  CAudioEffect** location = nullptr;
  uint8_t tag = 0;
};

// The eight words of an effect's stored header ("FXHD").
struct AfxStoredHeader {
  uint32_t version = 0;
  uint32_t reserved = 0;
  int32_t count = 0;
  uint32_t typeId = 0;
  uint32_t modeWord = 0;
  uint32_t properties = 0;
  uint32_t reserved2 = 0;
  uint32_t reserved3 = 0;
};

// A named set of parameter values.
struct AudioEffectPreset {
  char name[65] = {};
  std::vector<float> values;
  std::vector<int32_t> ids;
  bool internal = false;  // the name was given with "__"
};

class CAudioEffect : public CAFXGraphicContextInterface, public CAudioEffectState {
 public:
  CAudioEffect(uint16_t modeWord, uint32_t properties);
  ~CAudioEffect() override;

  // Flags 0: this effect with one more reference. 0x4: a real copy (type,
  // parameters, buffers, property flags, mode word, sample rate) of an
  // effect that is not calculating; 0x2: the copy may be a virtual effect;
  // 0x20: an effect carrying a backup is copied, unless the backup's tag is
  // set (the backup is dropped and a reference returned). Null on refusal.
  virtual CAudioEffect* DuplicateEffect(uint32_t flags);

  // Backups: a working copy takes this effect's place (in its chain or its
  // slot) and keeps it alive in its backup record, so that a dialog can put
  // it back (restore) or keep the change (discard).
  CAudioEffect* BackupEffect(AudioEffectBackup* record);
  virtual CAudioEffect* BackupEffectInChain(CAudioEffect* chain, uint8_t tag);
  virtual CAudioEffect* BackupEffectAt(CAudioEffect** location, uint8_t tag);
  // 0, or -2 without a backup.
  virtual int32_t DiscardAudioEffectBackup();
  // The kept effect back in this copy's place (the copy is closed), or null.
  // A location other than the one backed up is refused.
  virtual CAudioEffect* RestoreAudioEffectBackup(CAudioEffect** location);
  virtual bool HasAudioEffectBackup();
  // Releases a record (null: this effect's own); the kept effect's own
  // backup passes to this effect. 0.
  int32_t FreeBackupRecord(AudioEffectBackup* record);
  AudioEffectBackup* GetBackupRecord() const { return m_backup; }
  // The settings of the container's first member of this type (flag 0x40:
  // of the container's type): 0, -2 calculating, -3 no container, -7 none.
  virtual int32_t CopyEffectSettings(CAudioEffect* container, uint32_t flags);
  // Copies values by index, buffers by id, property flags, mode word and
  // state marks from `source` (no notification, no clamping).
  void TakeSettingsFrom(CAudioEffect* source, bool notifyMode);
  template <class F>
  void ForEachParameterBuffer(F&& visit) {
    if (!m_parameterBuffers) return;
    m_parameterBuffers->Lock();
    for (CAudioParameterBuffer* b = m_parameterBuffers->GetFirst(); b; b = m_parameterBuffers->GetNext()) visit(b);
    m_parameterBuffers->Unlock();
  }
  // The remaining use count, 0 when deleted, -1 when refused.
  virtual int32_t CloseEffect();
  virtual int32_t GetAggregateValue(int32_t /*argument*/) { return 0; }
  virtual void LockEffectList() { LockEffect(23, true); }
  virtual void UnlockEffectList() { UnlockEffect(24); }
  // This effect when its type passes the filter (not invisible with flag 0x8).
  virtual CAudioEffect* FindFirstEff(int32_t filter, uint32_t flags);
  virtual CAudioEffect* FindNextEff(int32_t /*filter*/, uint32_t /*flags*/) { return nullptr; }
  virtual const char* GetEffectName();
  // The translated name (the string table's text for the type id and
  // preset 0), else the effect's name.
  virtual const char* GetDisplayName();
  // The effect's name (a virtual effect's without a last word of one
  // letter), "_G%02d" with a group of 0 or more; false when empty.
  virtual bool GetIniSectionName(char* buffer, int32_t length, int32_t group);
  virtual int32_t GetTypeId() { return m_typeId; }
  // 0 single effect, 1 virtual effect, 2 chain, 3 compound chain.
  virtual int32_t GetEffectKind() { return 0; }
  virtual int32_t GetObjectSize() { return sizeof(CAudioEffect); }
  virtual int32_t SetProperty(int32_t selector, int32_t value);
  virtual int32_t GetProperty(int32_t selector, int32_t* value);
  virtual uint16_t SetModeFlags(uint16_t word, bool notify);
  void SetModeBits(uint16_t bits, bool notify) { SetModeFlags(m_mode | bits, notify); }
  void ClearModeBits(uint16_t bits, bool notify) { SetModeFlags(m_mode & ~bits, notify); }
  bool TestModeBits(uint16_t bits) const { return (m_mode & bits) != 0; }
  virtual bool SetEffectOn(bool on, bool own, bool remember);
  virtual int32_t OnEffectOnRequest(bool /*on*/) { return -1; }
  virtual bool RestoreEffectOn();
  virtual bool IsEffectOn(bool /*deep*/) { return !(m_mode & AFX_MODE_OFF); }
  virtual bool SetEffectBypass(bool bypass, bool own, bool remember);
  virtual bool RestoreEffectBypass();
  virtual bool IsEffectBypassed(bool /*deep*/) { return (m_mode & AFX_MODE_BYPASS) != 0; }
  virtual bool TestAndClearChanged(bool clear, bool deep);
  virtual bool TestAndClearReset(bool clear);
  virtual bool NeedsCalculation() { return !(m_mode & AFX_MODE_OFF); }
  virtual bool IsProcessingNeeded(bool /*flag*/) { return true; }
  virtual int32_t DeclareParameters() { return 0; }

  // Parameters.
  virtual int32_t GetParameterCount() { return m_parameterCount; }
  virtual const char* GetParameterNameById(int32_t id);
  virtual const char* GetParameterNameByIndex(int32_t index);
  virtual int32_t GetParameterRangeById(int32_t id, float* minimum, float* maximum, float* defaultValue);
  virtual int32_t SetParameterRangeById(int32_t id, float minimum, float maximum, float defaultValue);
  virtual int32_t GetParameterRangeByIndex(int32_t index, float* minimum, float* maximum, float* defaultValue);
  virtual int32_t SetParameterRangeByIndex(int32_t index, float minimum, float maximum, float defaultValue);
  virtual float GetParameterValueById(int32_t id);
  virtual float GetParameterValueByIndex(int32_t index);
  virtual int32_t GetParameterIdByIndex(int32_t index);
  virtual int32_t SetParameterValueById(int32_t id, float value, bool notify, bool clamp);
  virtual int32_t SetParameterValueByIndex(int32_t index, float value, bool notify, bool clamp);
  virtual int32_t SetParameterString(const char* text, int32_t id, uint32_t flags);
  virtual const int32_t* SetEasyControl(int32_t index, float value);
  virtual float GetEasyControl(int32_t index);
  bool GetEasyControlRange(int32_t index, float* minimum, float* maximum, float* defaultValue);

  // 0, -2, -16 (range) or -17 (an id reserved for common parameters).
  int32_t AddParameter(int32_t id, const char* name, float minimum, float maximum, float defaultValue,
                       uint32_t flags);
  int32_t InternalAddParameter(int32_t id, const char* name, float minimum, float maximum, float defaultValue,
                               uint32_t flags);
  int32_t AddFloatParameterBuffer(int32_t id, const char* name, int32_t count, const float* initial, uint32_t flags);
  int32_t AddByteParameterBuffer(int32_t id, const char* name, int32_t size, const void* initial, uint32_t flags);
  // Takes the buffer; -2 when the id is taken.
  int32_t AddParameterBuffer(int32_t id, CAudioParameterBuffer* buffer);
  // With a reference the caller releases (ReleaseAccess).
  CAudioParameterBuffer* FindParameterBuffer(int32_t id);
  int32_t GetParameterString(char* text, int32_t id, int32_t length);
  int32_t GetParameterBufferSize(int32_t id);
  float* GetParameterFloatBuffer(int32_t id, int32_t count);
  CAudioParameter* GetParameterRecord(int32_t index);

  // Presets.
  virtual int32_t GetPresetCount();
  virtual const char* GetPresetName(int32_t index);
  virtual const char* GetFirstPresetName();
  virtual const char* GetNextPresetName(bool* internal);
  // The preset the current values match (its name, empty for none), through
  // the Find form with the parameter count.
  virtual const char* GetCurrentPresetName(int32_t* index);
  virtual const char* FindCurrentPresetName(int32_t parameterCount, int32_t* index);
  virtual int32_t ApplyPreset(int32_t index, int32_t ignored);
  virtual AudioEffectPreset* FindCurrentPreset(int32_t* index);
  // Translated preset names: the string table's text for the type id and
  // index, else the stored name.
  virtual const char* TranslatePresetName(int32_t index, const char* name, bool* translated);
  virtual const char* GetPresetDisplayName(int32_t index);
  virtual const char* GetFirstPresetDisplayName();
  virtual const char* GetNextPresetDisplayName(bool* internal);
  virtual const char* GetCurrentPresetDisplayName(int32_t* index);
  virtual const char* FindCurrentPresetDisplayName(int32_t parameterCount, int32_t* index);
  virtual AudioEffectPreset* CreatePresetRecord(const char* name, const float* values, const int32_t* ids,
                                                int32_t count);
  virtual void DeleteAllPresets();
  virtual AudioEffectPreset* GetPresetByIndex(int32_t index);
  virtual int32_t AddPreset(const char* name, const float* values, const int32_t* ids, int32_t count);
  virtual int32_t AddPresetInOrder(const char* name, const float* values, int32_t count);
  virtual int32_t InsertPreset(int32_t position, const char* name, const float* values, const int32_t* ids,
                               int32_t count);
  virtual int32_t InsertPresetInOrder(int32_t position, const char* name, const float* values, int32_t count);
  AudioEffectPreset* FindMatchingPreset(int32_t* index, const int32_t* excluded, int32_t excludedCount,
                                        float tolerance);

  virtual int32_t ParameterChanged(int32_t /*id*/) { return 1; }
  virtual void ResetParameters();
  virtual void ResetUserData() {}

  // The settings block: {words, type id, mode word, n, 2n, n pairs of
  // (index, value scaled to 0..2^31), [specific data bytes, data]}.
  virtual const uint32_t* SaveEffectSpecToDWORDBuf(int32_t* wordCount);
  // `available`: the words the caller holds. A buffer whose stored length
  // is not `available` is refused with -3 and not read.
  virtual int32_t LoadEffectSpecFromDWORDBuf(const uint32_t* words, int32_t available);
  virtual const void* GetSpecificData(int32_t* bytes);
  virtual int32_t SetSpecificData(const void* data, int32_t bytes, int32_t ignored);
  uint32_t EncodeParameterValue(int32_t index);
  void DecodeParameterValue(int32_t index, uint32_t word);
  void FreeEffectSpecBuffer();

  // Persistence (EffectPersistence.cpp): the effect as LIST "AFXE" of a
  // RIFF stream, and as a section of an INI preset. Success is true.
  virtual int32_t IniPresetHook(bool /*saving*/) { return 1; }
  virtual bool LoadRiffEffectData(HMMIO file, MMCKINFO* list, const AfxStoredHeader& header);
  virtual bool LoadRiffParameter(HMMIO file, int32_t size);
  virtual bool LoadRiffUserBlock(HMMIO file, MMCKINFO* list);
  // An effect that cannot be written fails (a converter writes nothing).
  virtual bool SaveRiffEffect(HMMIO file, bool secondBuffers);
  virtual bool SaveRiffEffectData(HMMIO file, bool secondBuffers);
  virtual bool SaveRiffParameter(HMMIO file, int32_t position);
  virtual bool SaveRiffBuffer(HMMIO file, CAudioParameterBuffer* buffer, bool secondBuffer);
  virtual bool SaveRiffUserBlock(HMMIO file, const void* data, int32_t length, int32_t id, int32_t kind);
  virtual int32_t BeforeRiffLoad() { return 0; }
  virtual bool LoadIniPreset(const char* file, int32_t group);
  virtual bool LoadIniSection(const char* file, const char* section);
  virtual bool LoadIniParameter(const char* file, const char* section, int32_t position);
  virtual bool LoadIniBuffer(const char* file, const char* section, CAudioParameterBuffer* buffer);
  virtual bool SaveIniPreset(const char* file, int32_t group);
  virtual bool SaveIniSection(const char* file, const char* section);
  virtual bool SaveIniParameter(const char* file, const char* section, int32_t position);
  virtual bool SaveIniBuffer(const char* file, const char* section, CAudioParameterBuffer* buffer);
  // The stream version the effect was read with (0: not read).
  uint32_t GetStoredVersion() const { return m_storedVersion; }
  void SetStoredVersion(uint32_t version) { m_storedVersion = version; }

  virtual int32_t GetEffectCategory();

  // Playing and processing.
  virtual int32_t GlobalPlayStart(AudioPlayInfo* info);
  virtual int32_t GlobalPlayStop();
  // Flag 0x1: do not determine the latency.
  virtual int32_t LocalPlayStart(uint32_t flags);
  virtual int32_t LocalPlayStop();
  virtual int32_t UserGlobalPlayStart() { return 0; }
  virtual int32_t UserGlobalPlayStop() { return 0; }
  virtual int32_t UserLocalPlayStart() { return 0; }
  virtual int32_t UserLocalPlayStop() { return 0; }
  virtual CAudioEffect* GetRealEffect(bool addReference);
  virtual int32_t UserGetPreviewOffsetInSamples() { return 0; }
  virtual int32_t UserCommand(int32_t /*code*/, void* /*data*/) { return -1; }
  // Bytes produced or a negative code; block -1 is the length.
  virtual int32_t DoEffect(uint8_t* data, int32_t length, int32_t block, AfxOwnerData* owner,
                           AudioChannelList* channels);
  virtual int32_t UserSynchronCalc(uint8_t* /*buffer*/, int32_t /*length*/, AudioChannelList* /*channels*/) {
    return 0;
  }
  // 0, 1 for a zero length, or a negative code; lengths in output bytes.
  virtual int32_t DoAsynchronEffect(uint8_t* destination, int32_t length, AfxOwnerData* owner,
                                    AudioChannelList* channels);
  virtual int32_t UserAsynchronCalc(uint8_t* destination, int32_t length, AfxTempoRecord* output,
                                    AudioChannelList* channels);
  virtual int32_t UserReconfigure(uint32_t /*globalFlags*/, uint32_t /*localFlags*/) { return 0; }

  virtual bool LockEffect(int32_t reason, bool wait);
  virtual bool UnlockEffect(int32_t reason);

  // The audio engine's entry for an effect that is a source.
  int32_t FillAudioBufferAsynchron(uint8_t* destination, int32_t length, AfxOwnerData* owner, int64_t position,
                                   int32_t inputFormat, int32_t outputFormat, AfxFillCallback callback);
  int32_t SetFillFunction(AfxOwnerData* owner, int64_t position, AfxFillCallback callback);
  int32_t RemoveFillFunction();
  int32_t DetermineLatency();
  int32_t GetTotalLatency(bool withoutExtras);
  int64_t GetFillPosition();
  void RequestGlobalReconfigure(uint32_t flags);
  virtual void RequestLocalReconfigure(uint32_t flags);
  int32_t ApplyReconfigure();
  int32_t PullInput(uint8_t* buffer, int32_t length, AudioChannelList* channels);
  uint8_t* PullFromDataBuffer(int32_t length, bool rewind, AudioChannelList* channels);
  int32_t CallFillFunction(uint8_t* buffer, int32_t length, AudioChannelList* channels);
  int32_t ReadFromDataBuffer(uint8_t* buffer, int32_t length);
  int32_t CheckCalcArguments(uint8_t* buffer, int32_t length, AudioChannelList* channels);
  int32_t GetBufferedBytes();
  int32_t GetBufferedSamples();
  bool EnsureDataBuffer(int32_t size, uint32_t flags);
  void FreeDataBuffers();
  int32_t ReturnInputData(const uint8_t* pointer, int32_t bytes);

  // Non-virtual services.
  uint32_t SetPropertyFlags(uint32_t flags) { return m_properties |= flags; }
  void ClearPropertyFlags(uint32_t flags);
  bool HasPropertyFlags(uint32_t flags) const { return (m_properties & flags) == flags; }
  uint16_t GetModeFlags() const { return m_mode; }
  int32_t GetCalcFormat(int32_t playFormat) const;
  int32_t GetSampleRate() const { return m_sampleRate; }
  int16_t GetUseCount() const { return m_useCount; }
  const AudioPlayInfo& GetPlayInfo() const { return m_playInfo; }
  int32_t GetInputFormat() const { return m_inputFormat; }
  int32_t GetOutputFormat() const { return m_outputFormat; }
  int32_t GetCalcFormatCode() const { return m_calcFormat; }
  CAEDataBuffer* GetDataBuffer() const { return m_dataBuffer; }
  AfxFillContext* GetFillContext() const { return m_fillContext; }
  AfxOwnerData* GetOwnerData() const { return m_ownerData; }
  int64_t GetInputPosition() const { return m_inputPosition; }
  int64_t GetOutputPosition() const { return m_outputPosition; }

  // Run the class's hooks at most once per span.
  int32_t StartUserGlobalPlay();
  int32_t StopUserGlobalPlay();
  int32_t StartUserLocalPlay();
  int32_t StopUserLocalPlay();

  // Widens in place from `from` to `to` over the frames of `length` bytes of
  // `to` (16-bit values become value / 32768, mono is written to both
  // channels): 0, -1 narrowing, -8 unknown formats.
  static int32_t ConvertInPlace(uint8_t* buffer, int32_t length, int32_t from, int32_t to);
  static int32_t ConvertChannelList(AudioChannelList* list, int32_t length, int32_t from, int32_t to);

 protected:

  void SetTypeId(int32_t typeId) { m_typeId = typeId; }
  std::recursive_mutex& Lock() { return m_lock; }

  AfxOwnerData* m_ownerData = nullptr;
  int16_t m_useCount = 1;
  uint16_t m_mode;
  int32_t m_sampleRate;
  uint32_t m_properties;
  int32_t m_typeId = 3;
  int32_t m_inputFormat = 0;
  int32_t m_calcFormat;
  int32_t m_outputFormat = 0;
  int64_t m_inputPosition = 0;
  int64_t m_outputPosition = 0;
  int64_t m_fillStart = -1;
  int64_t m_requestLength = 0;
  AfxFillCallback m_fillCallback = nullptr;
  AfxFillContext* m_fillContext = nullptr;
  CAEDataBuffer* m_dataBuffer = nullptr;
  CAEDataBuffer* m_secondBuffer = nullptr;
  AudioPlayInfo m_playInfo;
  int32_t m_previewOffset = -4;
  int32_t m_bufferLatency = -4;
  int32_t m_extraLatency1 = -4;
  int32_t m_extraLatency2 = -4;
  uint32_t m_pendingGlobal = 0;
  uint32_t m_pendingLocal = 0;
  AudioEffectBackup* m_backup = nullptr;
  uint32_t m_storedVersion = 0;

 private:
  CAudioParameter* FindParameter(int32_t id, int32_t* index);
  int32_t DoSynchronWithLatency(uint8_t* data, int32_t length, int32_t block, AudioChannelList* channels);

  std::recursive_mutex m_lock;
  std::vector<CAudioParameter*> m_parameters;
  int16_t m_parameterCount = 0;
  CMRList<CAudioParameterBuffer>* m_parameterBuffers = nullptr;
  std::vector<int32_t> m_easyMap;
  float m_easyValues[2] = {0.0f, 0.0f};
  int32_t m_presetIndex = 0;
  CMRList<AudioEffectPreset>* m_presets = nullptr;
  std::vector<uint32_t> m_specBuffer;
  char m_nameBuffer[64] = {};
};

// Puts `replacement` into the slot: the occupant's plays are stopped (the
// replacement starts its global play with the occupant's play information
// when it was playing) and, when asked, its reference closed.
void ReplaceEffectInSlot(CAudioEffect** slot, CAudioEffect* replacement, bool closeOld);

// Into `out` (64 bytes): the string table's text for the preset `index` of
// the type (a text of 64 or more characters cut to 60 and "..."), else
// `name` (at most 63 characters). `translated` tells which.
const char* GetPresetTranslationFromResourceStringID(int32_t typeId, int32_t index, const char* name, char* out,
                                                     bool* translated);
