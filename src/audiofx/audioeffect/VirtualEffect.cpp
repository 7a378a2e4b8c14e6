/*
 * Forwards the backup and lock requests of a front end to the compound effect behind it, and
 * answers play and calculation calls with an error report. The backup and lock methods take a
 * temporary reference to the compound, make the call and close that reference again. Without a
 * compound they log the gap and answer null, false or an error code. The short to float converter
 * at the end is separate and only adjusts its calculation format before the base class calculates.
 */
#include "audiofx/audioeffect/VirtualEffect.h"

#include "core/log/Logger.h"

namespace {

void ReportMissingCompound(CAudioEffect* effect) {
  TraceLog("virtual effect %s: can't find corresponding compound effect class!\n", effect->GetEffectName());
}

}  // namespace

CVirtualAudioEffect::CVirtualAudioEffect(int32_t typeId) : CAudioEffect(AFX_MODE_OFF, 0) { SetTypeId(typeId); }

CVirtualAudioEffect::CVirtualAudioEffect(CAudioEffect* compound, int32_t, uint32_t properties)
    : CAudioEffect(AFX_MODE_OFF, properties), m_compound(compound) {
  if (!compound) TraceLog("%s: this is not a real audio effect, use corresponding effect chain class!\n", "");
}

// The caller owns the reference it gets and must release it with CloseEffect; m_compound itself
// stays unreferenced by this object.
CAudioEffect* CVirtualAudioEffect::GetCompoundEffect() {
  if (!m_compound) {
    ReportMissingCompound(this);
    return nullptr;
  }
  return m_compound->DuplicateEffect(0);
}

// The two trace calls build one log line: the first ends without a line break and the second
// completes it.
int32_t CVirtualAudioEffect::ReportNotRealEffect() {
  TraceLog("%s: this is not a real audio effect,", GetEffectName());
  if (m_compound) {
    TraceLog(" use corresponding compound effect class %s!\n", m_compound->GetEffectName());
  } else {
    TraceLog(" can't find corresponding compound effect class!\n");
  }
  return kAfxNoMemory;
}

// Without addReference the bare pointer is returned, so the caller must not close it, and a
// missing compound gives null without a log entry.
CAudioEffect* CVirtualAudioEffect::GetRealEffect(bool addReference) {
  return addReference ? GetCompoundEffect() : m_compound;
}

// The compound is backed up as a whole, and the caller gets the front end of this type inside the
// working copy. The tag is not passed on; the compound receives 0.
CAudioEffect* CVirtualAudioEffect::BackupEffectInChain(CAudioEffect* chain, uint8_t) {
  CAudioEffect* compound = GetCompoundEffect();
  if (!compound) return nullptr;
  CAudioEffect* working = compound->BackupEffectInChain(chain, 0);
  compound->CloseEffect();
  if (!working) return nullptr;
  CAudioEffect* front = working->FindFirstEff(GetTypeId(), 64);
  // The search can answer the compound itself, which is no front end, so that case counts as not
  // found.
  return front == working ? nullptr : front;
}

CAudioEffect* CVirtualAudioEffect::RestoreAudioEffectBackup(CAudioEffect**) {
  CAudioEffect* compound = GetCompoundEffect();
  if (!compound) return nullptr;
  CAudioEffect* restored = compound->RestoreAudioEffectBackup(nullptr);
  CAudioEffect* front = nullptr;
  if (restored) {
    front = restored->FindFirstEff(GetTypeId(), 64);
    if (front == restored) front = nullptr;
  }
  compound->CloseEffect();
  return front;
}

int32_t CVirtualAudioEffect::DiscardAudioEffectBackup() {
  CAudioEffect* compound = GetCompoundEffect();
  if (!compound) return kAfxNoMemory;
  const int32_t result = compound->DiscardAudioEffectBackup();
  compound->CloseEffect();
  return result;
}

bool CVirtualAudioEffect::HasAudioEffectBackup() {
  CAudioEffect* compound = GetCompoundEffect();
  if (!compound) return false;
  const bool result = compound->HasAudioEffectBackup();
  compound->CloseEffect();
  return result;
}

// The extra reference is held only for the call; the lock itself stays on the compound until
// UnlockEffect is called with the same reason.
bool CVirtualAudioEffect::LockEffect(int32_t reason, bool wait) {
  if (!m_compound) {
    ReportMissingCompound(this);
    return false;
  }
  CAudioEffect* compound = m_compound->DuplicateEffect(0);
  const bool result = compound->LockEffect(reason, wait);
  compound->CloseEffect();
  return result;
}

bool CVirtualAudioEffect::UnlockEffect(int32_t reason) {
  if (!m_compound) {
    ReportMissingCompound(this);
    return false;
  }
  CAudioEffect* compound = m_compound->DuplicateEffect(0);
  const bool result = compound->UnlockEffect(reason);
  compound->CloseEffect();
  return result;
}

int32_t CAFXShortFloatConverter::UserAsynchronCalc(uint8_t* destination, int32_t length, AfxTempoRecord* output,
                                                   AudioChannelList* channels) {
  // Float calculation gives way when the output format is set and is not float; an output format
  // of 0 leaves the calculation format as it is.
  if ((m_calcFormat & kAfxFormatFloat) && !(m_outputFormat & kAfxFormatFloat) && m_outputFormat != 0) {
    m_calcFormat = m_outputFormat;
  }
  return CAudioEffect::UserAsynchronCalc(destination, length, output, channels);
}
