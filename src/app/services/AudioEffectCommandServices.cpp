/*
 * Routes the menu commands of two feature areas, audio effects and audio tools, to dialogs and
 * offline processing. Each area has a can-run and a run function that handle their own ids and
 * hand the rest to the table saved in Before() or ToolsBefore(). The installer saves those tables
 * before it overwrites the slots, so forwarding works only after it has run.
 */
#include "app/services/AudioEffectCommandServices.h"

#include "app/document/commands/FeatureForwards.h"
#include "audiofx/dialogs/ChainDialog.h"
#include "audiofx/gater/GaterDialog.h"
#include "dsp/dialogs/FftFilterDialog.h"
#include "dsp/dlgaudioclean/DlgAudioCleaning.h"
#include "dsp/oldoffline/SpectralDialogAudio.h"
#include "model/edit/OfflineProcessing.h"
#include "model/records/Lookups.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"

namespace {

constexpr int32_t kArea = static_cast<int32_t>(FeatureArea::AudioEffects);
constexpr int32_t kToolsArea = static_cast<int32_t>(FeatureArea::AudioTools);
constexpr UINT kAudioCleaning = 33472;
constexpr UINT kFreehandFilter = 33268, kVocoder = 33269;

// The area's other commands go to whoever filled it before.
FeatureCommandServices& Before() {
  static FeatureCommandServices before;
  return before;
}

bool CanRun(UINT id, ProjektInfo* movie) {
  // The process constants are cast to UINT to compare with the command id. Both need a selected
  // object; the track is only an output the lookup asks for and is dropped.
  if (id == static_cast<UINT>(kProcessGater) || id == static_cast<UINT>(kProcessPluginChain)) {
    SampleInfo* track = nullptr;
    return movie && GetFirstSelectedObject(movie, &track) != nullptr;
  }
  return Before().canRun[kArea] && Before().canRun[kArea](id, movie);
}

bool Run(UINT id, ProjektInfo* movie, intptr_t argument) {
  if (id == static_cast<UINT>(kProcessGater)) return OpenGaterDialog(movie);
  if (id == static_cast<UINT>(kProcessPluginChain)) {
    // The offline chain is built in its dialog; only OK renders it into the
    // selected objects' media.
    if (!movie || !RunOfflineEditDialog(movie)) return false;
    AudioProcessParams params{movie, kProcessPluginChain, 1.0f, 0};
    return ApplyAudioProcessToProjekt(&params, true) != 0;
  }
  // An empty slot in the saved table counts as not handled and gives false.
  return Before().run[kArea] && Before().run[kArea](id, movie, argument);
}

FeatureCommandServices& ToolsBefore() {
  static FeatureCommandServices before;
  return before;
}

bool CanRunTools(UINT id, ProjektInfo* movie) {
  if (id == kAudioCleaning) return movie != nullptr;
  if (id == kFreehandFilter || id == kVocoder) {
    // The lookup serves as a test here: its result is discarded and only its success enables the
    // two spectral commands.
    SpectralDialogAudio audio;
    return SpectralDialogAudioOf(movie, &audio);
  }
  return ToolsBefore().canRun[kToolsArea] && ToolsBefore().canRun[kToolsArea](id, movie);
}

bool RunTools(UINT id, ProjektInfo* movie, intptr_t argument) {
  // The dialogs work on the movie's current object; the document processes
  // the objects with the curves once the dialog closed with OK.
  if (id == kFreehandFilter) return RunFftFilterDialog(movie) == 1;
  if (id == kVocoder) return RunVocoderDialog(movie) == 1;
  // Only audio cleaning gets past this test. It reports true however its dialog ended, while the
  // two above report true only for a dialog result of 1.
  if (id != kAudioCleaning)
    return ToolsBefore().run[kToolsArea] && ToolsBefore().run[kToolsArea](id, movie, argument);
  ShowAudioCleaningDialog(movie);
  return true;
}

}  // namespace

void InstallAudioEffectCommandServices() {
  FeatureCommandServiceSlot().Update([](FeatureCommandServices& features) {
    static bool kept = false;
    // Saving Run as its own predecessor would make an unknown id call itself endlessly. The flag
    // limits saving to the first call, so installing again leaves the saved table alone.
    if (!kept && features.run[kArea] != Run) Before() = features;
    kept = true;
    features.canRun[kArea] = CanRun;
    features.run[kArea] = Run;
  });
  // The audio cleaning dialog (33472) of the audio tools.
  FeatureCommandServiceSlot().Update([](FeatureCommandServices& features) {
    static bool kept = false;
    // The copy already holds the effects functions set above, which does no harm because only the
    // tools entries of this table are read.
    if (!kept && features.run[kToolsArea] != RunTools) ToolsBefore() = features;
    kept = true;
    features.canRun[kToolsArea] = CanRunTools;
    features.run[kToolsArea] = RunTools;
  });
}
