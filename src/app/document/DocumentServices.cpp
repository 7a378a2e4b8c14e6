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

// "Movie information" is the movie's properties page; the other settings
// commands go on to whoever installed them before.
constexpr UINT kMovieInformation = 33087;
FeatureCommandServices g_settingsBefore;

bool CanRunSettings(UINT id, ProjektInfo* projekt) {
  if (id == kMovieInformation) return projekt && projekt->pi_Type == PROJEKT_MOVIE;
  auto* before = g_settingsBefore.canRun[static_cast<int32_t>(FeatureArea::Settings)];
  return before ? before(id, projekt) : false;
}

bool RunSettings(UINT id, ProjektInfo* projekt, intptr_t argument) {
  if (id == kMovieInformation) {
    ShowMovieProperties(projekt, AfxGetMainWnd());
    return projekt != nullptr;
  }
  auto* before = g_settingsBefore.run[static_cast<int32_t>(FeatureArea::Settings)];
  return before ? before(id, projekt, argument) : false;
}

void InstallMoviePropertiesServices() {
  MoviePropertiesServiceSlot().Update([](MoviePropertiesServices& s) {
    s.saveProjektOrSaveAs = SaveProjektOrSaveAs;
    s.setRenderResolution = [](ProjektInfo* movie, int32_t width, int32_t height) {
      SetProjectRenderResolution(movie, SIZE{width, height}, movie->pi_AspectRatio, movie->pi_FrameRate, 7);
    };
  });
  constexpr int32_t settings = static_cast<int32_t>(FeatureArea::Settings);
  FeatureCommandServiceSlot().Update([](FeatureCommandServices& features) {
    if (features.run[settings] == RunSettings) return;
    g_settingsBefore.canRun[settings] = features.canRun[settings];
    g_settingsBefore.run[settings] = features.run[settings];
    features.canRun[settings] = CanRunSettings;
    features.run[settings] = RunSettings;
  });
}

}  // namespace

void InstallDocumentServices() {
  InsertServices insert = GetInsertServices();
  insert.createProjektInNewWindow = CreateProjektInNewWindow;
  // Movie files chosen in the explorer or the recent list open in a window
  // (the arranger's opener takes over where it installs one).
  if (!insert.openProjekt) insert.openProjekt = OpenMovieFile;
  SetInsertServices(insert);
  ShellServiceSlot().Update([](ShellServices& shellServices) {
    shellServices.getCurrentObject = [] { return GetCurrentObject(shell::GetActiveProjekt()); };
    shellServices.closeAllProjekts = [] { CloseAllProjekts(); };
    shellServices.closeProjekt = [](ProjektInfo* projekt) { CloseProjekt(projekt); };
    shellServices.activateProjektWindow = ActivateProjektWindow;
    shellServices.saveNewMediaProjekt = [](ProjektInfo* projekt, bool ram) {
      return ram ? SaveProjektOrSaveAs(projekt, 0) : SaveMediaProjektIfModified(projekt);
    };
  });
  // A movie's view shows its file name and whether it changed.
  static events::Subscription titles;
  titles = events::OnProjectChanged().Subscribe([](const ProjectChanged& change) {
    if (change.what == ProjectChange::ChangeCount || change.what == ProjectChange::FileName)
      SetViewTitleControls(change.project);
  });
  InstallMoviePropertiesServices();
}
