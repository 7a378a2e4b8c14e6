// The declipper asked for its dialog: it has none and says so.
#include "Shots.h"

#include "audiofx/audioeffect/EffectFactory.h"
#include "core/system/Requesters.h"
#include "dsp/effects/Declipper.h"
#include "dsp/effects/SpectralEffects.h"
#include "gui/dialogs/requester/CReqJXGUI.h"
#include "gui/dialogs/requester/SkinnedMessageBox.h"

namespace shots {
namespace {

// Creates the declipper through the effect factory and asks for its property dialog, which brings
// up a requester instead. The hook grabs that box and posts a click on its first button, so that
// the call can return. The effect types, the skinned requesters and the hook must be in place
// before the dialog is asked for; the hook and the presenter are put back at the end.
void DeclipperNoDialogShot(ShotFixture&, ShotRun& run) {
  InstallAudioEffectTypes();
  InstallSpectralEffectTypes();
  // The current presenter is learned by swapping it out: null goes in, the old one comes back and
  // is set again at once.
  const RequesterPresenter previous = SetRequesterPresenter(nullptr);
  SetRequesterPresenter(previous);
  InstallSkinnedRequesters();
  RequesterOpenedHook before = SetRequesterOpenedHook([&run](CReqJXGUI& box) {
    run.Grab(box.GetSafeHwnd());
    PostMessage(box.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(JxReqId::kButton1, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(box.GetSafeHwnd(), JxReqId::kButton1)));
  });
  // The cast gives null when the factory returns nothing or another type; the block is then
  // skipped and no picture is taken.
  if (auto* declipper = dynamic_cast<CAEDeclipper*>(CreateAudioEffect(193, nullptr, 0))) {
    EXPECT_EQ(declipper->OpenPropertyDialog(nullptr), 3);
    declipper->CloseEffect();
  }
  SetRequesterOpenedHook(before);
  SetRequesterPresenter(previous);
}

std::vector<Shot> DeclipperShotTable() {
  return {
      {"declipper-no-dialog", "Declipper: asked for its dialog, it says it has none",
       [](ShotFixture& f, ShotRun& run) { DeclipperNoDialogShot(f, run); }},
  };
}

}  // namespace

const ShotGroup kDeclipperShots("76-declipper", DeclipperShotTable);

}  // namespace shots
