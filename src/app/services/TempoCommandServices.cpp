#include "app/services/TempoCommandServices.h"

#include <cstdint>

#include "app/document/commands/FeatureForwards.h"
#include "audio/output/AudioServices.h"
#include "audio/playback/PlaybackPeerServices.h"
#include "core/system/Requesters.h"
#include "dsp/bpm/BpmFinderDialog.h"
#include "dsp/bpm/BpmRaster.h"
#include "dsp/bpm/BpmWizard.h"
#include "dsp/bpm/LoopFinderDialog.h"
#include "dsp/bpm/PlaybackBeatTracker.h"
#include "model/records/Lookups.h"
#include "model/records/PlaybackServices.h"
#include "model/records/ShellServices.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"

namespace {

constexpr int32_t kToolsArea = static_cast<int32_t>(FeatureArea::AudioTools);
constexpr UINT kBpmFinder = 33425, kLoopFinder = 33427, kBpmWizard = 33625, kBeatRaster = 34177;
constexpr UINT kStrNotSound = 5645, kStrNoObject = 5637;
constexpr uint32_t kSoundKinds = 0x01 | 0x02 | 0x08 | 0x20;

// The area's other commands go to whoever filled it before.
FeatureCommandServices& Before() {
  static FeatureCommandServices before;
  return before;
}

// The wizard for the movie's current object: 33625 to find the tempo and
// bars, 34177 to edit the raster the media already carries.
bool RunWizard(UINT id, ProjektInfo* movie) {
  PlayListEntry* object = shell::GetCurrentObject();
  if (!object) {
    if (id == kBeatRaster) ShowMessageById(kStrNoObject, RequesterBox::kOk);
    return true;
  }
  if (id == kBpmWizard && !(ObjectKind(object) & kSoundKinds)) {
    ShowMessageById(kStrNotSound, RequesterBox::kOk);
    return true;
  }
  OpenBPMWizzard(object->ple_SourceProjekt, movie, id == kBeatRaster, 0, object);
  return true;
}

// The musical cut adjustment's assistant on its sound object.
int32_t OpenTempoWizard(PlayListEntry* object) {
  if (!object || !object->ple_SourceProjekt) return 0;
  ProjektInfo* movie = GetProjektOfObject(object);
  return OpenBPMWizzard(object->ple_SourceProjekt, movie, false, 1, object) != 0.0 ? 1 : 0;
}

bool CanRun(UINT id, ProjektInfo* movie) {
  if (id == kLoopFinder || id == kBpmFinder) return FindFirstTempoObject(movie) != nullptr;
  if (id == kBpmWizard || id == kBeatRaster) return movie != nullptr;
  return Before().canRun[kToolsArea] && Before().canRun[kToolsArea](id, movie);
}

// The output queues a media project's play positions only while someone
// draws them: an open tempo dialog, or whoever watched them before. Asked on
// the output's thread, so it reads only the dialogs' count.
bool (*&WatcherBefore())() {
  static bool (*before)() = nullptr;
  return before;
}

bool IsPositionWatcherOpen() { return AnyTempoDialogOpen() || (WatcherBefore() && WatcherBefore()()); }

bool Run(UINT id, ProjektInfo* movie, intptr_t argument) {
  if (id == kLoopFinder) return OpenLoopFinder(movie);
  if (id == kBpmFinder) return OpenBpmFinder(movie);
  if (id == kBpmWizard || id == kBeatRaster) return RunWizard(id, movie);
  return Before().run[kToolsArea] && Before().run[kToolsArea](id, movie, argument);
}

}  // namespace

void InstallTempoCommandServices() {
  FeatureCommandServiceSlot().Update([](FeatureCommandServices& features) {
    static bool kept = false;
    if (!kept && features.run[kToolsArea] != Run) Before() = features;
    kept = true;
    features.canRun[kToolsArea] = CanRun;
    features.run[kToolsArea] = Run;
  });
  PlaybackServiceSlot().Update([](PlaybackServices& playback) { playback.isTempoFinderOpen = IsTempoDialogOpen; });
  AudioServiceSlot().Update([](AudioServices& audio) {
    if (audio.isPositionWatcherOpen != IsPositionWatcherOpen) WatcherBefore() = audio.isPositionWatcherOpen;
    audio.isPositionWatcherOpen = IsPositionWatcherOpen;
  });
  PlaybackPeerServiceSlot().Update([](PlaybackPeerServices& peers) { peers.drawTempoDialogCursor = DrawTempoDialogCursor; });
  ShellServiceSlot().Update([](ShellServices& shell) { shell.openTempoWizard = OpenTempoWizard; });
  InstallTempoPreviewFeeder();
  InstallBPMDialogTrackViews();
}
