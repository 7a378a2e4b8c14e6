#include "audio/mixer/MixerInstall.h"

#include "audio/mixer/MixerMeters.h"
#include "audio/mixer/MixerProject.h"
#include "audio/mixer/MixerToolContext.h"
#include "audio/mixer/MixerTransport.h"
#include "audio/mixer/MixerWindow.h"
#include "audio/output/AudioServices.h"
#include "audio/playback/PlaybackPeerServices.h"
#include "audio/preview/PreviewServices.h"
#include "core/events/ProjectChanged.h"
#include "core/settings/SettingsServices.h"
#include "core/text/TimeFormat.h"
#include "gui/legacy/timecode/CSmpteEdit.h"
#include "model/records/MixerServices.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/RecordAttachments.h"
#include "records/Projekt.h"
#include "records/Sample.h"

void InstallMixerServices() {
  PlaybackPeerServiceSlot().Update([](PlaybackPeerServices& s) {
    s.setMixerMeterLevels = [](ProjektInfo* project, int32_t track, int32_t left, int32_t right) {
      SetMeterLevelsNow(project, track, left, right);
    };
    // Playback hands levels over on its own threads; the window's meter tick
    // shows them on the user-interface thread.
    s.redrawMixerMeters = [](ProjektInfo*) { NoteMixerLevelsArrived(); };
    s.setMixerStripsPlaying = SetMixerStripsPlaying;
  });
  AudioServiceSlot().Update([](AudioServices& audio) {
    audio.isMixerShowingTrack = [](ProjektInfo* project, SampleInfo* track) {
      if (!MixerIsWindowOpen() || !project || project != GetMixerProject()) return false;
      return !track || IsTrackStripShown(project, track);
    };
  });
  PreviewServiceSlot().Update([](PreviewServices& s) { s.getMixerProject = GetMixerProject; });
  // The transport panel's tempo and raster texts, and its open state for the settings.
  MixerServiceSlot().Update([](MixerServices& s) {
    s.setMixerBpmText = SetTempoDisplayText;
    s.setMixerRasterText = SetRasterDisplayText;
  });
  SettingsServiceSlot().Update([](SettingsServices& s) { s.isTransportPanelOpen = TransportWasOpen; });
  // The time fields that follow the current project read its time facts.
  SmpteEditServiceSlot().Update([](SmpteEditServices& smpte) {
    smpte.mixerCurrentProject = []() -> const ProjectTimeInfo* {
      static ProjectTimeInfo info;
      ProjektInfo* project = MixerGetCurrentProject();
      if (!project) return nullptr;
      info = GetProjektTimeInfo(project);
      return &info;
    };
  });
  // The product tooltip asks the mixer's windows for their tools.
  InstallMixerToolContexts();
  // A changed master volume shows in the master faders and the transport's
  // volume control.
  static events::Subscription masterVolume;
  masterVolume = events::OnProjectChanged().Subscribe([](const ProjectChanged& change) {
    if (change.what != ProjectChange::MasterVolume || !change.project) return;
    SyncMixerMasterVolume(change.project);
    SyncTransportVolume(change.project);
  });
  // A movie's panel goes with the movie, a track's strip with the track.
  RegisterAttachmentKind<ProjektInfo>({"mixer panel", nullptr, nullptr, [](ProjektInfo* project) {
                                         if (project && project->pi_Type == PROJEKT_MOVIE) MixerFreePanel(project, true);
                                       }});
  RegisterAttachmentKind<SampleInfo>({"mixer strip", nullptr, nullptr, MixerForgetTrack});
}
