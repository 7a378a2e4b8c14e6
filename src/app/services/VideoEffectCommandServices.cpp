/*
 * Puts this module's command ids in front of the video effects area's handlers and passes other
 * ids to the handlers found at installation. A command goes from Run through IsVideoEffectCommand
 * to RunVideoEffectCommand, which works on the selected objects, the current object or the movie's
 * master object. The two resets share one ending, FinishReset, so that they leave a single undo
 * step however many objects they touch. InstallVideoEffectCommandServices has to run before the
 * area reaches any of this.
 */
#include "app/services/VideoEffectCommandServices.h"

#include "app/document/commands/FeatureForwards.h"
#include "core/system/Requesters.h"
#include "gui/legacy/requester/Requesters.h"
#include "model/records/ShellServices.h"
#include "arranger/draw/CompleteView.h"
#include "arranger/draw/ViewRedraw.h"
#include "arranger/input/ArrangerGestures.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Undo.h"
#include "model/records/ViewServices.h"
#include "records/MinNode.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "titles/ttl/VideoEffectPresets.h"
#include "video/engine/RenderEntry.h"
#include "videofx/videocleaningdlg/VideoCleaningDlg.h"
#include "videofx/videoeffectpage/DlgVideoSizePosition.h"
#include "videofx/video4/EffectCommon.h"
#include "videofx/video4/GeometricEffects.h"
#include "videofx/video4/VideoEffectCommands.h"

namespace {

constexpr UINT kCmdVideoCleaning = 33370;
constexpr UINT kCmdMovieEffects = 33591;
constexpr UINT kCmdMovieTvScreenSize = 34289;
constexpr UINT kCmdSizePosition = 34306;
constexpr UINT kCmdLoadVideoEffects = 33387;
constexpr UINT kCmdSaveVideoEffects = 33351;
constexpr UINT kWordVideo = 1899;
constexpr long kNoVideoSelected = 2023;
// Video, still pictures and sources with their own alpha.
constexpr uint32_t kCleanableKinds = vfx::kKindVideo | vfx::kKindPicture | vfx::kKindOwnAlpha;

constexpr int32_t kArea = static_cast<int32_t>(FeatureArea::VideoEffects);

// The area's other commands go to whoever filled it before.
FeatureCommandServices& Before() {
  // Filled once by the installer; until then, and for slots nobody filled, the callers' null tests
  // turn the command down.
  static FeatureCommandServices before;
  return before;
}

// Every selected object of every track, in track and object order, with
// its track.
template <class Fn>
void ForEachSelected(ProjektInfo* movie, Fn fn) {
  if (!movie) return;
  // The list ends in a node without a successor that is no track, so the test on mln_Succ stops
  // before it. An empty list has that node as its head and gives no calls.
  for (MinNode* t = movie->pi_SampleInfoList.mlh_Head; t && t->mln_Succ; t = t->mln_Succ) {
    auto* track = reinterpret_cast<SampleInfo*>(t);
    for (MinNode* n = track->si_PlayListEntryList.mlh_Head; n && n->mln_Succ;) {
      // The successor is read before fn runs, so fn may unlink the object it is given without
      // breaking the walk.
      MinNode* next = n->mln_Succ;
      auto* object = reinterpret_cast<PlayListEntry*>(n);
      if (object->ple_Flags & PLE_SELECTED) fn(object, track);
      n = next;
    }
  }
}

// After a reset: one undo step, the visible tracks and the monitor.
void FinishReset(ProjektInfo* movie) {
  CreateUndoProjekt(movie);
  views::RedrawVisibleTracks(movie);
  RedrawVIPAtPlayPosition(movie);
  IncProjektChangeCount(movie);
}

// The module's own commands need only a movie here. A missing or unsuitable selection is dealt
// with when the command runs, by a message or by doing nothing.
bool CanRun(UINT id, ProjektInfo* movie) {
  if (IsVideoEffectCommand(id)) return movie != nullptr;
  return Before().canRun[kArea] && Before().canRun[kArea](id, movie);
}

bool Run(UINT id, ProjektInfo* movie, intptr_t argument) {
  if (IsVideoEffectCommand(id)) return RunVideoEffectCommand(id, movie);
  return Before().run[kArea] && Before().run[kArea](id, movie, argument);
}

}  // namespace

// The rotation ids are tested as a range, so they must stay consecutive with kCmdRotate180 as the
// highest. An id accepted here no longer reaches the earlier handlers, so it also needs a branch
// in RunVideoEffectCommand.
bool IsVideoEffectCommand(UINT id) {
  return (id >= vfx::kCmdRotateRight && id <= vfx::kCmdRotate180) || id == vfx::kCmdResetVideoEffects ||
         id == vfx::kCmdResetAllEffects || id == kCmdVideoCleaning || id == kCmdMovieEffects ||
         id == kCmdMovieTvScreenSize || id == kCmdSizePosition || id == kCmdLoadVideoEffects ||
         id == kCmdSaveVideoEffects;
}

void ResetVideoEffectsOfSelection(ProjektInfo* movie, bool keepMixMode) {
  if (!movie) return;
  ResetTrackTempData(movie);
  ForEachSelected(movie, [&](PlayListEntry* object, SampleInfo* track) {
    // The flag is set before RedrawTrackInAllViews so that the track is already marked when its
    // views are drawn.
    track->si_DrawFlags |= TRACKDRAW_REDRAW;
    vfx::ResetObjectVideoEffects(object, keepMixMode);
    RedrawTrackInAllViews(movie, track);
  });
  FinishReset(movie);
}

// True means the command was dealt with, even if it only showed a message. False is left for a
// null movie or an id without a branch.
bool RunVideoEffectCommand(UINT id, ProjektInfo* movie) {
  if (!movie) return false;
  // A count of zero turns means the id is no rotation, and control falls through to the tests
  // below.
  if (const int32_t turns = vfx::RotationCommandTurns(id)) {
    ForEachSelected(movie, [&](PlayListEntry* object, SampleInfo*) { vfx::RotateObjectQuarter(object, movie, turns); });
    return true;
  }
  if (id == kCmdSizePosition) {
    PlayListEntry* current = shell::GetCurrentObject();
    // Being current is not enough: the object must also be selected and have a picture, or the
    // user gets the message instead of the dialog.
    if (!current || !(current->ple_Flags & PLE_SELECTED) || !(vfx::SourceKind(current) & kCleanableKinds)) {
      Req::ShowMessageFormatted(kWordVideo);
      return true;
    }
    ShowSizePositionDialog(movie, current, CDlgVideoSizePosition::kWithSelection | CDlgVideoSizePosition::kWithUndo);
    return true;
  }
  if (id == kCmdLoadVideoEffects) {
    LoadObjectVideoEffects(movie, shell::GetCurrentObject());
    return true;
  }
  if (id == kCmdSaveVideoEffects) {
    SaveObjectVideoEffects(movie, shell::GetCurrentObject());
    return true;
  }
  // Both commands open the same dialog on the movie's first master object; only the last argument,
  // true for 34289, tells them apart.
  if (id == kCmdMovieEffects || id == kCmdMovieTvScreenSize) {
    OpenMasterCleaningDialog(movie, GetFirstMasterObject(movie), id == kCmdMovieTvScreenSize);
    return true;
  }
  if (id == kCmdVideoCleaning) {
    PlayListEntry* chosen = nullptr;
    ForEachSelected(movie, [&](PlayListEntry* object, SampleInfo*) {
      // ForEachSelected cannot be stopped early, so the test on chosen keeps the first match. With
      // a sound, a picture and a video selected in that order, the picture is taken.
      if (!chosen && (vfx::SourceKind(object) & kCleanableKinds)) chosen = object;
    });
    if (!chosen) {
      ShowMessageById(kNoVideoSelected, MB_OK);
      return true;
    }
    OpenVideoCleaningDialog(movie, chosen);
    return true;
  }
  if (id == vfx::kCmdResetVideoEffects) {
    ResetVideoEffectsOfSelection(movie, false);
    return true;
  }
  if (id == vfx::kCmdResetAllEffects) {
    ResetTrackTempData(movie);
    ForEachSelected(movie, [&](PlayListEntry* object, SampleInfo* track) {
      track->si_DrawFlags |= TRACKDRAW_REDRAW;
      vfx::ResetAllEffectsOfObject(movie, object);
      RedrawTrackInAllViews(movie, track);
    });
    FinishReset(movie);
    return true;
  }
  return false;
}

void InstallVideoEffectCommandServices() {
  FeatureCommandServiceSlot().Update([](FeatureCommandServices& features) {
    static bool kept = false;
    // The earlier handlers are copied before the slots are overwritten, and only once. If Before()
    // ever held this module's own Run, a foreign id would call itself without end.
    if (!kept && features.run[kArea] != Run) Before() = features;
    kept = true;
    features.canRun[kArea] = CanRun;
    features.run[kArea] = Run;
  });
}
