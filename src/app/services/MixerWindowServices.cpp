#include "app/services/MixerWindowServices.h"

#include "app/application/AppHooks.h"
#include "app/document/commands/FeatureForwards.h"
#include "audio/mixer/MixerInstall.h"
#include "audio/mixer/MixerProject.h"
#include "audio/mixer/MixerWindow.h"
#include "records/Projekt.h"

namespace {

constexpr int32_t kArea = static_cast<int32_t>(FeatureArea::Mixer);
constexpr UINT kToggleMixer = 33169;
constexpr UINT kClearSolo = 34507;
constexpr UINT kClearMute = 34508;

bool IsMovie(const ProjektInfo* p) { return p && p->pi_Type == PROJEKT_MOVIE; }

bool CanRun(UINT id, ProjektInfo* projekt) {
  return (id == kToggleMixer || id == kClearSolo || id == kClearMute) && IsMovie(projekt);
}

bool Run(UINT id, ProjektInfo* projekt, intptr_t) {
  if (!IsMovie(projekt)) return false;
  switch (id) {
    case kToggleMixer:
      MixerToggleWindow(projekt);
      return true;
    case kClearSolo:
      ClearTrackStates(projekt, MIXSTATE_SOLOED);
      return true;
    case kClearMute:
      ClearTrackStates(projekt, MIXSTATE_MUTED);
      return true;
    default:
      return false;
  }
}

bool IsChecked(UINT id, ProjektInfo*) { return id == kToggleMixer && MixerIsWindowOpen(); }

}  // namespace

void InstallMixerWindowServices() {
  InstallMixerServices();
  SetAppHook("InitMixerWindow", [](intptr_t) -> intptr_t { return MixerInit(); });
  SetAppHook("ExitMixerWindow", [](intptr_t) -> intptr_t { return MixerShutdown(); });
  FeatureCommandServiceSlot().Update([](FeatureCommandServices& features) {
    features.canRun[kArea] = CanRun;
    features.run[kArea] = Run;
    features.isChecked[kArea] = IsChecked;
  });
}
