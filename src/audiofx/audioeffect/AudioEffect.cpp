/*
 * Implements the core of an audio effect: its state word, its end of life, its format properties
 * and its on/off and bypass switches. SetEffectOn and SetEffectBypass compute a new mode word and
 * hand it to SetModeFlags, which starts or stops the user play hooks when the off bit changes
 * during play. CloseEffect counts references down and, at the last one, stops running plays before
 * it deletes the object. The state word is changed atomically, whereas SetModeFlags changes the
 * mode word under the re-entrant effect lock, so these methods can nest.
 */
#include "audiofx/audioeffect/AudioEffect.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "audiofx/audioeffect/EffectFactory.h"
#include "core/log/Logger.h"
#include "gui/legacy/SkinTables.h"

namespace {

struct NamedValue {
  uint32_t value;
  const char* name;
};

// GetStateName compares whole values, so a name is found for a bare state or a single flag, not
// for a combined state word.
constexpr NamedValue kStateNames[] = {
    {EFFECT_STATE_UNKNOWN, "EFFECT_STATE_UNKNOWN"}, {EFFECT_CLOSED, "EFFECT_CLOSED"},
    {EFFECT_OPENED, "EFFECT_OPENED"},               {EFFECT_BARE_TEMPLATE, "EFFECT_BARE_TEMPLATE"},
    {EFFECT_HAS_PARAMETER, "EFFECT_HAS_PARAMETER"}, {EFFECT_INITIALIZED, "EFFECT_INITIALIZED"},
    {EFFECT_CALC, "EFFECT_CALC"},                   {EFFECT_CALC_ASYNCH, "EFFECT_CALC_ASYNCH"},
    {EFFECT_SUSPENDED, "EFFECT_SUSPENDED"},
};
constexpr NamedValue kFlagNames[] = {
    {EFFECT_GLOBAL_PLAYING, "EFFECT_GLOBAL_PLAYING"},
    {EFFECT_LOCAL_PLAYING, "EFFECT_LOCAL_PLAYING"},
    {EFFECT_USER_GLOBAL_STARTED, "EFFECT_USER_GLOBAL_STARTED"},
    {EFFECT_USER_LOCAL_STARTED, "EFFECT_USER_LOCAL_STARTED"},
    {EFFECT_WAS_RESETED, "EFFECT_WAS_RESETED"},
    {EFFECT_DEFAULT, "EFFECT_DEFAULT"},
    {EFFECT_HAS_ASYNCH_FILL_FUNC, "EFFECT_HAS_ASYNCH_FILL_FUNC"},
    {EFFECT_SETTINGS_CHANGED, "EFFECT_SETTINGS_CHANGED"},
    {EFFECT_RESTART_REQUESTED, "EFFECT_RESTART_REQUESTED"},
};

}  // namespace

// Replaces only the low byte. For example, 0x105 is masked to 5 and stored as 5, while 11 is
// stored as 0; flags already in the word survive.
void CAudioEffectState::SetState(uint32_t state) {
  state &= 0xFF;
  if (state > 10) state = EFFECT_STATE_UNKNOWN;
  uint32_t word = m_word.load(std::memory_order_relaxed);
  // The loop retries with the freshly read word when another thread changed a flag in between; a
  // plain store could lose that flag.
  while (!m_word.compare_exchange_weak(word, (word & ~0xFFu) | state, std::memory_order_relaxed)) {
  }
}

// The result does not depend on the level, which only decides about reporting. With negate the
// test passes when the state differs from the required one.
bool CAudioEffectState::TestState(uint32_t required, int level, bool negate, const char* context) const {
  const bool result = (GetState() == required) != negate;
  if (!result && level > 0) {
    // Level 4 is lowered to 3, so it is logged as "ERROR:" and not as "PANIC:".
    if (level == 4) level = 3;
    char text[200];
    if (!negate) {
      std::snprintf(text, sizeof text, "actual state=%s -- required state=%s ", GetStateName(GetState()),
                    GetStateName(required));
    } else {
      std::snprintf(text, sizeof text, "wrong state (%s) ", GetStateName(GetState()));
    }
    ReportStateProblem(level, text, context);
  }
  return result;
}

bool CAudioEffectState::TestStateFlag(uint32_t flag, int level, bool negate, const char* context) const {
  const bool result = HasStateFlag(flag) != negate;
  // Unlike in TestState, level 4 reports nothing here. Levels 1 and 2 get as far as
  // ReportStateProblem, which drops them.
  if (!result && (level == 1 || level == 2 || level == 3 || level >= 5)) {
    char text[200];
    std::snprintf(text, sizeof text, negate ? "state flag %s set " : "state flag %s not set ", GetStateName(flag));
    ReportStateProblem(level, text, context);
  }
  return result;
}

const char* CAudioEffectState::GetStateName(uint32_t value) {
  for (const NamedValue& entry : kStateNames) {
    if (entry.value == value) return entry.name;
  }
  for (const NamedValue& entry : kFlagNames) {
    if (entry.value == value) return entry.name;
  }
  return "??? (this is not a known state)";
}

void CAudioEffectState::ReportStateProblem(int level, const char* text, const char* context) {
  if (level == 1 || level == 2) return;
  TraceLog("Audio Effect %s%s %s\n", level == 3 ? "ERROR:" : "PANIC:", text ? text : "", context ? context : "");
}

// Every effect gets both restorable properties, whatever the class passes in; without them the
// remember argument of SetEffectOn and SetEffectBypass would have no effect.
CAudioEffect::CAudioEffect(uint16_t modeWord, uint32_t properties)
    : m_mode(modeWord),
      m_sampleRate(static_cast<int32_t>(GetDefaultSampleRate())),
      m_properties(properties | AFX_PROP_RESTORABLE_BYPASS | AFX_PROP_RESTORABLE_ON),
      m_calcFormat((properties & AFX_PROPERTY_FORCE_FLOAT_CALC) ? kAfxStereoFloat : kAfxStereo16) {
  m_word.store(EFFECT_OPENED | EFFECT_DEFAULT, std::memory_order_relaxed);
}

// CloseEffect arrives here with the state closed and no second reference, so the two messages
// point to a delete that went around it. They only log; destruction goes on.
CAudioEffect::~CAudioEffect() {
  if (GetState() != EFFECT_CLOSED) {
    TraceLog("~CAudioEffect()- %s - fatal error: effect not in close state, use CloseEffect to delete !!!\n",
             GetEffectTypeName(m_typeId));
  }
  if (m_backup) FreeBackupRecord(nullptr);
  RemoveFillFunction();
  FreeDataBuffers();
  if (m_useCount > 1) {
    TraceLog("~CAudioEffect()- %s - fatal error: deleting used audio effect instance, use count = %d\n",
             GetEffectTypeName(m_typeId), m_useCount);
  }
  for (CAudioParameter* parameter : m_parameters) delete parameter;
  // A virtual call in a destructor runs this class's version, so an override in a derived class is
  // not reached from here.
  DeleteAllPresets();
  delete m_presets;
  if (m_parameterBuffers) {
    while (CAudioParameterBuffer* buffer = m_parameterBuffers->RemoveFirst()) delete buffer;
    delete m_parameterBuffers;
  }
}

// Returns the references left, 0 once deleted, or -1 when the state forbids closing; after -1 the
// object still exists and keeps its count.
int32_t CAudioEffect::CloseEffect() {
  {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_useCount > 1) return --m_useCount;
  }
  LockEffect(2, true);
  // The local play lies inside the global one, so it is stopped first. The state is read only
  // afterwards, so what the stops leave behind decides whether closing may go on.
  if (HasStateFlag(EFFECT_LOCAL_PLAYING)) LocalPlayStop();
  if (HasStateFlag(EFFECT_GLOBAL_PLAYING)) GlobalPlayStop();
  const uint32_t state = GetState();
  if (state == EFFECT_OPENED) {
    // The lock is a member of the object, so it must be released before the delete below.
    UnlockEffect(2);
    if (m_userCount != 0) {
      if (m_userCount > 0) m_closing = true;
      // While m_userCount is not zero the object stays alive and its count is raised, for example
      // from 1 to 2, and 2 is returned.
      return ++m_useCount;
    }
    SetState(EFFECT_CLOSED);
    delete this;
    return 0;
  }
  if (state == EFFECT_CALC || state == EFFECT_CALC_ASYNCH) {
    TraceLog("CAudioEffect::CloseEffect()- %s - error : effect in calc state, aborting\n", GetEffectName());
  } else {
    TraceLog("CAudioEffect::CloseEffect()- %s - error : effect in unknown state, aborting\n", GetEffectName());
  }
  UnlockEffect(2);
  return -1;
}

CAudioEffect* CAudioEffect::FindFirstEff(int32_t filter, uint32_t flags) {
  if (!EffectTypeMatches(GetTypeId(), filter)) return nullptr;
  if ((flags & 0x8) && (m_properties & AFX_PROP_INVISIBLE)) return nullptr;
  return this;
}

const char* CAudioEffect::GetEffectName() { return GetEffectTypeName(GetTypeId()); }

// An invalid format clears the stored one to 0 and returns an error, so the previous format is
// lost. Selector 4 also derives the calculation format; selector 11 sets that directly, without
// applying the force properties.
int32_t CAudioEffect::SetProperty(int32_t selector, int32_t value) {
  switch (selector) {
    case 1:
      m_sampleRate = value;
      return 0;
    case 4:
      if (!IsAfxFormat(value)) {
        m_inputFormat = 0;
        return kAfxInvalidFormat;
      }
      m_inputFormat = value;
      // The force bits can only widen: 16-bit mono input with both properties set is calculated as
      // stereo float, while the input format itself stays mono.
      m_calcFormat = value | ((m_properties & AFX_PROPERTY_FORCE_FLOAT_CALC) ? kAfxFormatFloat : 0) |
                     ((m_properties & AFX_PROPERTY_FORCE_STEREO_CALC) ? kAfxFormatStereo : 0);
      return 0;
    case 5:
      if (!IsAfxFormat(value)) {
        m_outputFormat = 0;
        return kAfxInvalidFormat;
      }
      m_outputFormat = value;
      return 0;
    case 11:
      if (!IsAfxFormat(value)) {
        m_calcFormat = 0;
        return kAfxInvalidFormat;
      }
      m_calcFormat = value;
      return 0;
    case 12:
      if (value > 0) EnsureDataBuffer(value, 0);
      return 0;
    default:
      return kAfxRefused;
  }
}

// Selectors 2 and 3 are derived from the calculation format: 2 or 1 for stereo or mono, and 2 or 1
// for float or 16-bit. Selector 12 answers a constant, not the buffer size given to SetProperty.
int32_t CAudioEffect::GetProperty(int32_t selector, int32_t* value) {
  if (!value) return kAfxInvalidArgument;
  switch (selector) {
    case 1: *value = m_sampleRate; return 0;
    case 2: *value = (m_calcFormat & kAfxFormatStereo) ? 2 : 1; return 0;
    case 3: *value = (m_calcFormat & kAfxFormatFloat) ? 2 : 1; return 0;
    case 4: *value = m_inputFormat; return 0;
    case 5: *value = m_outputFormat; return 0;
    case 11: *value = m_calcFormat; return 0;
    case 12: *value = 1; return 0;
    default: return kAfxRefused;
  }
}

// Gives the format to calculate in for a play format, never narrower than it. With forced float,
// 16-bit mono becomes mono float; an unknown format gives 0.
int32_t CAudioEffect::GetCalcFormat(int32_t playFormat) const {
  const bool forceStereo = (m_properties & AFX_PROPERTY_FORCE_STEREO_CALC) != 0;
  const bool forceFloat = (m_properties & AFX_PROPERTY_FORCE_FLOAT_CALC) != 0;
  switch (playFormat) {
    case kAfxMono16: return kAfxMono16 | (forceFloat ? kAfxFormatFloat : 0) | (forceStereo ? kAfxFormatStereo : 0);
    case kAfxMonoFloat: return forceStereo ? kAfxStereoFloat : kAfxMonoFloat;
    case kAfxStereo16: return forceFloat ? kAfxStereoFloat : kAfxStereo16;
    case kAfxStereoFloat: return kAfxStereoFloat;
    default: return 0;
  }
}

void CAudioEffect::ClearPropertyFlags(uint32_t flags) {
  const bool wasInvisible = (m_properties & AFX_PROP_INVISIBLE) != 0;
  m_properties &= ~flags;
  // Flags are only cleared here, so this marks a change just when an invisible effect becomes
  // visible.
  if (wasInvisible != ((m_properties & AFX_PROP_INVISIBLE) != 0)) SetStateFlag(EFFECT_SETTINGS_CHANGED);
}

// Returns the word really stored, which can differ from the request: the bypass or off bit is
// dropped first when a property forbids it.
uint16_t CAudioEffect::SetModeFlags(uint16_t word, bool notify) {
  if (m_properties & AFX_PROP_NO_BYPASS) word &= ~AFX_MODE_BYPASS;
  if (m_properties & AFX_PROP_ALWAYS_ON) word &= ~AFX_MODE_OFF;
  LockEffect(25, true);
  const uint16_t old = m_mode;
  // Stored before the hooks run, because NeedsCalculation and IsEffectBypassed below read the new
  // word.
  m_mode = word;
  const bool notifyDue = notify && old != word;
  if ((old ^ word) & AFX_MODE_OFF) {
    // This takes a reference, which the CloseEffect at the end of the block gives back.
    CAudioEffect* real = GetRealEffect(true);
    if (real) {
      if (!(word & AFX_MODE_OFF)) {
        if (real->HasStateFlag(EFFECT_GLOBAL_PLAYING)) {
          // Switching on during play catches up on the starts that were skipped, global before
          // local. Switching off stops only the local span, leaving the global one started.
          real->StartUserGlobalPlay();
          DetermineLatency();
        }
        if (real->HasStateFlag(EFFECT_LOCAL_PLAYING) && !real->HasStateFlag(EFFECT_USER_LOCAL_STARTED) &&
            !IsEffectBypassed(false) && IsProcessingNeeded(false)) {
          real->StartUserLocalPlay();
        }
      } else if (real->HasStateFlag(EFFECT_USER_LOCAL_STARTED) && !real->NeedsCalculation()) {
        real->StopUserLocalPlay();
      }
      real->CloseEffect();
    }
  }
  UnlockEffect(25);
  // Called after this method's own unlock, though a caller such as SetEffectOn still holds its own
  // level of the lock.
  if (notifyDue) ParameterChanged(-1);
  return m_mode;
}

// Returns whether the effect ended up as asked, so switching off an always-on effect gives false.
bool CAudioEffect::SetEffectOn(bool on, bool, bool remember) {
  OnEffectOnRequest(on);
  if (remember && (m_properties & AFX_PROP_RESTORABLE_ON)) {
    // Saves the current state before the switch. Mode 0 switched off with remember becomes 0x10,
    // then 0x12. A second remembering call overwrites the first record.
    uint16_t word = m_mode | AFX_MODE_ON_REMEMBERED;
    if (m_mode & AFX_MODE_OFF) {
      word |= AFX_MODE_WAS_OFF;
    } else {
      word &= ~AFX_MODE_WAS_OFF;
    }
    SetModeFlags(word, true);
  }
  // Holding the lock here keeps another thread from changing the mode between reading it and
  // storing the new word; SetModeFlags locks again, which the re-entrant lock permits.
  LockEffect(26, true);
  SetModeFlags(on ? (m_mode & ~AFX_MODE_OFF) : (m_mode | AFX_MODE_OFF), true);
  UnlockEffect(26);
  SetStateFlag(EFFECT_SETTINGS_CHANGED);
  return IsEffectOn(false) == on;
}

// From 0x12 the remembered mark is cleared, giving 0x02, then the effect is switched on, giving 0.
// Without a mark nothing changes and the current state is returned.
bool CAudioEffect::RestoreEffectOn() {
  if ((m_properties & AFX_PROP_RESTORABLE_ON) && (m_mode & AFX_MODE_ON_REMEMBERED)) {
    const bool on = !(m_mode & AFX_MODE_WAS_OFF);
    SetModeFlags(m_mode & ~AFX_MODE_ON_REMEMBERED, false);
    SetEffectOn(on, true, false);
  }
  return IsEffectOn(false);
}

// Works like SetEffectOn but passes no notification, and as the off bit stays the same, no play
// hook is started or stopped. Mode 0x1 with bypass lifted and remembered ends as 0x24.
bool CAudioEffect::SetEffectBypass(bool bypass, bool, bool remember) {
  if (remember && (m_properties & AFX_PROP_RESTORABLE_BYPASS)) {
    uint16_t word = m_mode | AFX_MODE_BYPASS_REMEMBERED;
    if (m_mode & AFX_MODE_BYPASS) {
      word |= AFX_MODE_WAS_BYPASSED;
    } else {
      word &= ~AFX_MODE_WAS_BYPASSED;
    }
    SetModeFlags(word, false);
  }
  LockEffect(27, true);
  SetModeFlags(bypass ? (m_mode | AFX_MODE_BYPASS) : (m_mode & ~AFX_MODE_BYPASS), false);
  UnlockEffect(27);
  SetStateFlag(EFFECT_SETTINGS_CHANGED);
  return IsEffectBypassed(false) == bypass;
}

bool CAudioEffect::RestoreEffectBypass() {
  if ((m_properties & AFX_PROP_RESTORABLE_BYPASS) && (m_mode & AFX_MODE_BYPASS_REMEMBERED)) {
    const bool bypass = (m_mode & AFX_MODE_WAS_BYPASSED) != 0;
    SetModeFlags(m_mode & ~AFX_MODE_BYPASS_REMEMBERED, false);
    // Remember is false so that restoring does not record a new state.
    SetEffectBypass(bypass, true, false);
  }
  return IsEffectBypassed(false);
}

bool CAudioEffect::TestAndClearChanged(bool clear, bool) {
  const bool changed = HasStateFlag(EFFECT_SETTINGS_CHANGED);
  if (clear) ClearStateFlag(EFFECT_SETTINGS_CHANGED);
  return changed;
}

bool CAudioEffect::TestAndClearReset(bool clear) {
  const bool reset = HasStateFlag(EFFECT_WAS_RESETED);
  if (clear) ClearStateFlag(EFFECT_WAS_RESETED);
  return reset;
}

// With addReference the caller must release the result with CloseEffect.
CAudioEffect* CAudioEffect::GetRealEffect(bool addReference) { return addReference ? DuplicateEffect(0) : this; }

int32_t CAudioEffect::GetEffectCategory() { return EffectCategoryOfType(GetTypeId()); }

// Ignores both arguments and waits until the lock is free. The same thread may lock repeatedly,
// but needs one UnlockEffect for each call.
bool CAudioEffect::LockEffect(int32_t, bool) {
  m_lock.lock();
  return true;
}

bool CAudioEffect::UnlockEffect(int32_t) {
  m_lock.unlock();
  return false;
}
