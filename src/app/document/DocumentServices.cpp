/*
 * Fills the service slots through which the rest of the program creates, opens, saves and closes
 * projects, and keeps the title controls of the views current. InstallDocumentServices is the way
 * in and has to run before these entries are called. The slots hold functions and not projects, so
 * the current object, for one, is looked up anew at each call.
 */
#include "app/document/DocumentServices.h"

#include "app/document/CBex4Doc.h"
#include "app/document/CBexMultiDocTemplate.h"
#include "app/document/DocumentHelpers.h"
#include "app/document/ProjektLife.h"
#include "app/document/commands/FeatureForwards.h"
#include "core/events/ProjectChanged.h"
#include "model/dialogs/ArrangementProperties.h"
#include "model/insert/InsertServices.h"
#include "model/records/ShellServices.h"
#include "monitor/graphics/MonitorPresets.h"
#include "platform/mfc/WinApp.h"

namespace {

void InstallMoviePropertiesServices() {
  MoviePropertiesServiceSlot().Update([](MoviePropertiesServices& s) {
    s.saveProjektOrSaveAs = SaveProjektOrSaveAs;
    // Only the size comes from the caller. The aspect ratio and frame rate are read from the movie
    // and passed along with it, so the movie must not be null.
    s.setRenderResolution = [](ProjektInfo* movie, int32_t width, int32_t height) {
      SetProjectRenderResolution(movie, SIZE{width, height}, movie->pi_AspectRatio, movie->pi_FrameRate, 7);
    };
  });
}

}  // namespace

void InstallDocumentServices() {
  InsertServiceSlot().Update([](InsertServices& insert) {
    // Replaces whatever stood in the slot, while the opener below gives way to one installed
    // earlier.
    insert.createProjektInNewWindow = CreateProjektInNewWindow;
    // Movie files chosen in the explorer or the recent list open in a window
    // (the arranger's opener takes over where it installs one).
    if (!insert.openProjekt) insert.openProjekt = OpenMovieFile;
  });
  ShellServiceSlot().Update([](ShellServices& shellServices) {
    shellServices.getCurrentObject = [] { return GetCurrentObject(shell::GetActiveProjekt()); };
    shellServices.closeAllProjekts = [] { CloseAllProjekts(); };
    shellServices.closeProjekt = [](ProjektInfo* projekt) { CloseProjekt(projekt); };
    shellServices.activateProjektWindow = ActivateProjektWindow;
    shellServices.resetProjektDisplay = ResetProjektDisplay;
    shellServices.saveNewMediaProjekt = [](ProjektInfo* projekt, bool ram) {
      return ram ? SaveProjektOrSaveAs(projekt, 0) : SaveMediaProjektIfModified(projekt);
    };
  });
  // A movie's view shows its file name and whether it changed.
  static events::Subscription titles;
  // Held in a static so that the subscription outlives this call. Changes of other kinds are
  // passed over and leave the title controls alone.
  titles = events::OnProjectChanged().Subscribe([](const ProjectChanged& change) {
    if (change.what == ProjectChange::ChangeCount || change.what == ProjectChange::FileName)
      SetViewTitleControls(change.project);
  });
  InstallMoviePropertiesServices();
}
