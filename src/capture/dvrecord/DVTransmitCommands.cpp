/*
 * Links two command ids and the DV export's transmit service to RunDVTransmit and the play-out
 * choice.
 */
#include "capture/dvrecord/DVTransmitCommands.h"

#include "capture/dvrecord/DVTransmitDlg.h"
#include "capture/dvrecord/PlayoutChoiceDlg.h"
#include "export/dv/DvTransfer.h"

namespace {

constexpr UINT kTransmitFileCommand = 34170;
constexpr UINT kPlayoutChoiceCommand = 33406;

}  // namespace

bool CanRunDVTransmitCommand(UINT id) { return id == kTransmitFileCommand || id == kPlayoutChoiceCommand; }

bool RunDVTransmitCommand(UINT id) {
  if (id == kTransmitFileCommand) {
    RunDVTransmit(nullptr, nullptr);
    return true;
  }
  if (id == kPlayoutChoiceCommand) {
    ShowPlayoutChoice();
    return true;
  }
  return false;
}

void InstallDVTransmitServices() {
  DvTransmitServices services;
  // The lambda captures nothing, so it converts to a plain function pointer. S_OK does not prove
  // that frames were sent: RunDVTransmit returns no result, even when the user aborts.
  services.transmit = [](ProjektInfo* movie, IJXVideoExportList* list, bool) -> HRESULT {
    if (!list) return E_POINTER;
    RunDVTransmit(movie, list);
    return S_OK;
  };
  DvTransmitServiceSlot().Exchange(services);
}
