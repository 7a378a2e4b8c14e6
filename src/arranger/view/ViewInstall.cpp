#include "arranger/view/ViewInstall.h"

#include "arranger/input/CMouseHandler.h"
#include "arranger/view/DrawModeTable.h"
#include "arranger/view/DrawModes.h"
#include "model/records/ViewServices.h"

void InstallArrangerViewServices() {
  ViewServiceSlot().Update([](ViewServices& views) {
    views.viewModeFlags = GetDrawModeEntry;
    views.updateProjektWindows = [](ProjektInfo* projekt, int32_t) { UpdateProjektWindows(projekt); };
  });
  InstallMouseHandlerServices();
}
