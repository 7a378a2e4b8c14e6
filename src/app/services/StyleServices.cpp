#include "app/services/StyleServices.h"

#include "app/document/commands/FeatureForwards.h"
#include "app/frame/WorkScreens.h"
#include "app/frame/commands/DiscFillLevel.h"
#include "arranger/view/DrawModes.h"
#include "arranger/draw/Markers.h"

#include "core/files/Paths.h"
#include "explorer/locations/ExplorerLocationServices.h"
#include "model/insert/InsertServices.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/ShellServices.h"
#include "model/records/ViewServices.h"
#include "tv/recorder/VideoRecorder.h"
#include "video/engine/RenderEntry.h"
#include "videofx/transitions/TransitionInfo.h"
#include "wizards/soundtrackdlg/CEmotionControlDlg.h"
#include "wizards/styles/StyleFileHelpers.h"
#include "wizards/styles/VideoStyles.h"
#include "wizards/stylewizard/CVideoStyleWizard.h"

namespace {

bool IsStyleOrUserEffectFile(const char* path) {
  return IsUserCfxEffectFile(path) || IsStyleEffectFile(path, 3) || HasStyleCompanionFile(path, true);
}

constexpr int32_t kWizardsArea = static_cast<int32_t>(FeatureArea::Wizards);
// "Video style wizard..." (Ctrl+Shift+M).
constexpr UINT kVideoStyleWizard = 34178;
// "Melorath..." opens the soundtrack generator beside the explorer (W).
constexpr UINT kSoundtrackGenerator = 34750;
// "Song Wizard" (the help wizard's "Make a soundtrack" among its callers)
// makes the movie's music with the soundtrack generator.
constexpr UINT kSongWizard = 32827, kSongWizardToo = 34730;

bool IsSongWizard(UINT id) { return id == kSongWizard || id == kSongWizardToo; }

// The area's other commands go to whoever filled it before.
using Chain = ChainedFeatureProvider<struct StyleCommands>;

bool CanRun(UINT id, ProjektInfo* movie) {
  if (id == kVideoStyleWizard || id == kSoundtrackGenerator || IsSongWizard(id)) return movie != nullptr;
  return Chain::Pass(Chain::Before().canRun[kWizardsArea], id, movie);
}

bool Run(UINT id, ProjektInfo* movie, intptr_t argument) {
  if (id == kVideoStyleWizard) {
    if (!movie || OpenVideoStyleWizard(movie) != 1) return false;
    UpdateMainFrameDiscFillLevel();  // the run may have changed what the disc holds
    return true;
  }
  if (id == kSoundtrackGenerator) {
    if (!movie) return false;
    // The music is made in the edit screen, on the movie's timeline.
    SetWorkMode(kWorkModeEdit, 1);
    if (movie->pi_DrawMode != 0) {
      SwitchDrawMode(movie, 0, true);
      views::DrawMarkerInAllViews(movie);
    }
    OpenSoundtrackGenerator(movie);
    return IsEmotionDialogOpen();
  }
  if (IsSongWizard(id)) {
    if (!movie) return false;
    // The recorder window goes first; the monitor shows the movie's picture
    // at the play position again.
    CloseVideoRecorderWindow();
    const bool opened = Run(kSoundtrackGenerator, movie, argument);
    RedrawVIPAtPlayPosition(movie);
    return opened;
  }
  return Chain::Pass(Chain::Before().run[kWizardsArea], id, movie, argument);
}

bool IsChecked(UINT id, ProjektInfo* movie) {
  if (id == kVideoStyleWizard) return false;
  if (id == kSoundtrackGenerator) return IsEmotionDialogOpen();
  return Chain::Pass(Chain::Before().isChecked[kWizardsArea], id, movie);
}

}  // namespace

void InstallStyleServices() {
  // The timeline's marker row draws the soundtrack generator's emotion ranges.
  EmotionMarkerServiceSlot().Update([](EmotionMarkerServices& emotions) {
    emotions.markerColour = GetEmotionMarkerColor;
    emotions.emotionName = GetEmotionMarkerName;
    emotions.inEmotionRange = IsInEmotionSpan;
  });
  // The explorer shows a style's folder by the style's name and tells the
  // styles' effect files.
  ExplorerLocationServiceSlot().Update([](ExplorerLocationServices& locations) {
    locations.styleDisplayName = FindFolderStyleName;
    // Style and user effect files dragged into a movie go in as effects.
    locations.isStyleEffectFile = IsStyleEffectFile;
    locations.isUserCfxEffectFile = IsUserCfxEffectFile;
  });
  InsertServiceSlot().Update([](InsertServices& insert) {
    insert.isStyleOrUserEffectFile = IsStyleOrUserEffectFile;
    insert.hasStyleCompanionFile = [](const char* path) { return HasStyleCompanionFile(path, true); };
    insert.applyStyleTransitionFile = ApplyVideoTransitionFile;
    insert.applyStyleEffectToObject = ApplyStyleEffectToObject;
  });
  ArrangementServiceSlot().Update([](ArrangementServices& arrangement) {
    arrangement.resetStyleTransition = ResetStyleTransitionOfObject;
    arrangement.isTransitionTarget = IsStyleWizardObject;
    arrangement.companionTransitionLength = GetCompanionTransitionLength;
    arrangement.loadCompanionEffect = LoadCompanionEffect;
    arrangement.refreshCompanionTransition = [](ProjektInfo* movie, PlayListEntry* object, const char* path,
                                                bool backwards) {
      CTransitionInfo transition;
      SafeStrCopy(transition.ti_Path, path ? path : "", static_cast<int>(sizeof transition.ti_Path));
      RefreshCompanionTransition(movie, object, &transition, backwards);
    };
  });
  // A movie deleted while the soundtrack generator works on it is given back first.
  ShellServiceSlot().Update([](ShellServices& shell) { shell.projektDeleting = CloseEmotionDialogForProject; });
  // The video style wizard and the soundtrack generator: their commands, and
  // the style wizard's preview as a video output.
  FeatureCommandServiceSlot().Update([](FeatureCommandServices& features) {
    if (features.run[kWizardsArea] != Run) Chain::Before() = features;
    features.canRun[kWizardsArea] = CanRun;
    features.run[kWizardsArea] = Run;
    features.isChecked[kWizardsArea] = IsChecked;
  });
  InstallStyleWizardPreviewOutput();
}
