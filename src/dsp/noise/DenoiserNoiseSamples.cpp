/*
 * Leads from a plain effect pointer to the companion that owns the noise sample list, and lets a
 * combo box show that list and set its selection. Both the fill and the selection start with the
 * same lookup, so whichever comes first also prepares the companion. The combo gets the strings in
 * list order, while SelectNoiseSample takes an index into the companion's list.
 */
#include "dsp/noise/DenoiserNoiseSamples.h"

#include <cstring>

#include "audiofx/audioeffect/AudioEffect.h"
#include "dsp/blockfun/BlockFun.h"
#include "dsp/effects/SpectralEffects.h"
#include "dsp/noise/NoisePrintCompanion.h"
#include "platform/ui/Controls.h"
#include "titles/dialogs/TitleAdvancedDialog.h"
#include "platform/ui/User.h"

CDSP1* NoisePrintCompanionOf(CAudioEffect* denoiser) {
  auto* virtualDenoiser = dynamic_cast<CVirtualDenoiser*>(denoiser);
  if (!virtualDenoiser) return nullptr;
  CBlockFunDenoisDehiss* blockFun = nullptr;
  if (virtualDenoiser->UserCommand(3, &blockFun) != 0 || !blockFun || !blockFun->Engine()) return nullptr;
  CFFTMBFX* engine = blockFun->Engine();
  auto* companion = dynamic_cast<CDSP1*>(engine->m_pNoiseDialog);
  if (!companion) return nullptr;
  // The first time the denoiser reaches it the companion is made ready for
  // it and takes over the denoiser's noise print choice.
  if (companion->flag == 0) {
    // Set before the two calls, so that a lookup made while they run does not prepare the
    // companion again.
    companion->flag = 1;
    // Needed before the refresh below: loading the chosen sample finds the denoiser through this
    // pointer.
    if (!engine->m_pDenoiserEffect) engine->m_pDenoiserEffect = denoiser;
    companion->PrepareForEffect();
    companion->RefreshNoisePrintChoice();
  }
  return companion;
}

int32_t FillNoiseSampleCombo(HWND combo, CAudioEffect* denoiser) {
  if (!combo) return 0;
  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  CDSP1* companion = NoisePrintCompanionOf(denoiser);
  if (!companion) return 0;
  CComboBoxList& list = companion->List();
  for (int i = 0; i < list.GetCount(); ++i) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(list.GetString(i)));
  // With no valid selection in the list, the combo is filled but nothing is selected in it.
  const int selected = list.GetCurSel(kNoiseSampleListId);
  if (selected >= 0 && selected < list.GetCount()) SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  // A long sample name is seen whole in the dropped list.
  FitComboDropWidth(combo, false);
  return list.GetCount();
}

bool SelectNoiseSample(CAudioEffect* denoiser, int32_t index) {
  CDSP1* companion = NoisePrintCompanionOf(denoiser);
  if (!companion || index < 0 || index >= companion->List().GetCount()) return false;
  // The selection goes first, because ApplySelectedNoisePrint takes the entry from the list and
  // has no index argument.
  companion->List().SetCurSel(kNoiseSampleListId, index);
  companion->m_savedListIndex = index;
  companion->ApplySelectedNoisePrint();
  return true;
}
