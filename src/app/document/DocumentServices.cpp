#include "app/document/DocumentServices.h"

#include "app/document/CBex4Doc.h"
#include "app/document/CBexMultiDocTemplate.h"
#include "app/document/DocumentHelpers.h"
#include "app/document/ProjektLife.h"
#include "model/insert/InsertServices.h"
#include "model/records/ShellServices.h"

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
    shellServices.setViewTitleControls = SetViewTitleControls;
  });
}
