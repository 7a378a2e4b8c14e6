/*
 * Connects the mixer window to the program through two application hooks and the Mixer area's
 * feature commands. Commands arrive at Run, which refreshes or toggles the window, clears solo or
 * mute states, or resets the tempo factor. CanRun and IsChecked answer for the menu state, the
 * latter from the windows themselves, so no open flag is kept here.
 */
#include "app/services/MixerWindowServices.h"

#include "app/application/AppHooks.h"
#include "app/document/commands/FeatureForwards.h"
#include "audio/mixer/MixerInstall.h"
#include "audio/mixer/MixerProject.h"
#include "audio/mixer/MixerTransport.h"
#include "audio/mixer/MixerWindow.h"
#include "audio/output/AudioServices.h"
#include "records/Projekt.h"

namespace {

constexpr int32_t kArea = static_cast<int32_t>(FeatureArea::Mixer);
constexpr UINT kToggleMixer = 33169;
constexpr UINT kClearSolo = 34507;
constexpr UINT kClearMute = 34508;
constexpr UINT kTransportControl = 33182;
constexpr UINT kTempoUp = 33183, kTempoDown = 33184;
constexpr UINT kMixerRefreshMessage = 1143;

bool IsMovie(const ProjektInfo* p) { return p && p->pi_Type == PROJEKT_MOVIE; }

bool CanRun(UINT id, ProjektInfo* projekt) {
  // A null projekt or one that is not a movie makes these commands unavailable.
  return (id == kToggleMixer || id == kClearSolo || id == kClearMute || id == kTransportControl) && IsMovie(projekt);
}

bool Run(UINT id, ProjektInfo* projekt, intptr_t value) {
  // Handled ahead of the movie check, so a refresh gets through with any projekt, null included;
  // value selects the kind.
  if (id == kMixerRefreshMessage) {
    RefreshMixerByKind(static_cast<int32_t>(value));
    return true;
  }
  if (!IsMovie(projekt)) return false;
  switch (id) {
    // A tempo step plays the movie at its new tempo: the master chain's
    // factor goes back to 1.0 and the transport's tempo control follows.
    case kTempoUp:
    case kTempoDown:
      AudioSetProjectTempoFactor(projekt, 1.0);
      SyncMixerTempoControl();
      return true;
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

bool IsChecked(UINT id, ProjektInfo*) {
  // The projekt is ignored, because the check shows whether a window is open, not the state of a
  // movie.
  if (id == kTransportControl) return IsTransportOpen();
  return id == kToggleMixer && MixerIsWindowOpen();
}

}  // namespace

void InstallMixerWindowServices() {
  InstallMixerServices();
  SetAppHook("InitMixerWindow", [](intptr_t) -> intptr_t { return MixerInit(); });
  SetAppHook("ExitMixerWindow", [](intptr_t) -> intptr_t { return MixerShutdown(); });
  FeatureCommandServiceSlot().Update([](FeatureCommandServices& features) {
    // These entries replace the area's earlier ones without keeping them, so a provider that wants
    // to chain in front of the mixer has to be installed afterwards.
    features.canRun[kArea] = CanRun;
    features.run[kArea] = Run;
    features.isChecked[kArea] = IsChecked;
  });
}
