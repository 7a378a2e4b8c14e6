#include "arranger/storyboard/StoryboardInstall.h"

#include "arranger/storyboard/CMultiLineSBDrawModeWindow.h"
#include "arranger/storyboard/CVipSelector.h"
#include "arranger/storyboard/StoryboardEdit.h"
#include "core/events/ProjectChanged.h"
#include "core/memory/MinList.h"
#include "model/insert/InsertServices.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/Lookups.h"
#include "model/records/ViewServices.h"
#include "records/PlayListEntry.h"
#include "records/Sample.h"

namespace {

void RemoveSelectedCells(ProjektInfo* movie) { StoryboardDeleteCells(movie, false); }

// Objects just added are still in their track lists: they come out there
// and go in again as one cell at the index.
void MoveObjectsToStoryboardIndex(PlayListEntry* object, PlayListEntry* partner, ProjektInfo* movie, SampleInfo* track,
                                  int32_t index, uint32_t flags) {
  if (!object || !movie || !track) return;
  for (PlayListEntry* o : {object, partner}) {
    if (!o) continue;
    if (SampleInfo* holder = GetTrackOfObject(movie, o)) RemoveNode(&o->ple_MinNode, &holder->si_PlayListEntries);
  }
  InsertObjectCellAt(object, partner, movie, track, index, flags);
}

}  // namespace

void InstallStoryboardServices() {
  RegisterMultiLineSBDrawModeWindow();
  ArrangementServiceSlot().Update([](ArrangementServices& arrangement) {
    arrangement.removeSelectedStoryboardObjects = RemoveSelectedCells;
  });
  InsertServiceSlot().Update([](InsertServices& insert) {
    insert.moveObjectsToStoryboardIndex = MoveObjectsToStoryboardIndex;
  });
  ViewServiceSlot().Update([](ViewServices& views) { views.changeObjectLength = ChangeObjectCellLength; });
  // The movie selectors follow the movies the model opens, activates and closes.
  static events::Subscription selectors;
  selectors = events::OnProjectChanged().Subscribe([](const ProjectChanged& change) {
    if (change.what == ProjectChange::Selectors) RefreshAllMovieSelectors(change.project);
  });
}
