#include "app/services/OutsideEditorServices.h"

#include "app/document/commands/FeatureForwards.h"
#include "app/ipc/AppSync.h"
#include "core/settings/ProgramSettings.h"
#include "online/statistics/UsageSession.h"
#include "settings/dialogs/Promotions.h"
#include "settings/outside/DraVikStartDlg.h"
#include "settings/outside/OutsideEditors.h"
#include "settings/outside/OutsidePrograms.h"
#include "settings/outside/PictureJpegExport.h"

namespace {

size_t ConnectedPeerCount() {
  CAppSync* sync = GetAppSync();
  return sync ? sync->PeerCount() : 0;
}

size_t SendFileNameToPeers(const char* file) {
  CAppSync* sync = GetAppSync();
  if (!sync || !file) return 0;
  size_t took = 0;
  const std::vector<pid_t> peers = sync->Peers();
  for (pid_t peer : peers)
    if (sync->SendTo(peer, kSyncProgramText, file)) ++took;
  return took;
}

constexpr int32_t kWizardsArea = static_cast<int32_t>(FeatureArea::Wizards);
// "Edit in Dravik..." (Shift+Y, also 35096) and the photo editor alone, for
// scanning.
constexpr UINT kEditInPhotoEditor = 33213, kEditInPhotoEditorToo = 35096, kPhotoEditorForScanning = 33211;
// The movie's sound to the music editor; the selected pictures as JPEG files.
constexpr UINT kSoundToMusicEditor = 34169, kPicturesAsJpeg = 34505;

bool IsOutsideEditorCommand(UINT id) {
  return id == kEditInPhotoEditor || id == kEditInPhotoEditorToo || id == kPhotoEditorForScanning ||
         id == kSoundToMusicEditor || id == kPicturesAsJpeg;
}

// The area's other commands go to whoever filled it before.
using Chain = ChainedFeatureProvider<struct PhotoEditorCommands>;

bool CanRun(UINT id, ProjektInfo* movie) {
  if (id == kPicturesAsJpeg) return !SelectedObjectsOf(movie).empty();
  if (IsOutsideEditorCommand(id)) return movie != nullptr;
  return Chain::Pass(Chain::Before().canRun[kWizardsArea], id, movie);
}

// The selected picture goes to the photo editor once the offer of the photo
// program lets it; a release that knows the editing tasks starts with the one
// the user chooses.
bool EditSelectedPicture(ProjektInfo* movie) {
  if (!movie || ShowPhotoProgramOffer() != 1) return false;
  int task = -1;
  if (GetInstalledDraVikVersion() >= 2) {
    const int chosen = RunDraVikStartDialog();
    if (chosen < 0) return false;
    if (chosen > 0) task = chosen;
  }
  RaiseUsageCounter("RunDraVik");
  return HandOffPictureToDraVik(movie, ProgramSettings.PhotoEditorPath, task);
}

bool Run(UINT id, ProjektInfo* movie, intptr_t argument) {
  if (id == kEditInPhotoEditor || id == kEditInPhotoEditorToo) return EditSelectedPicture(movie);
  if (id == kPhotoEditorForScanning) return StartDraVikForScanning(movie, ProgramSettings.PhotoEditorPath);
  if (id == kSoundToMusicEditor) {
    ExportMovieAudioToMusicEditor(movie);
    return true;
  }
  if (id == kPicturesAsJpeg) {
    std::vector<PlayListEntry*> objects = SelectedObjectsOf(movie);
    return ExportPictureObjectsAsJpeg(objects.data(), static_cast<int>(objects.size()), false);
  }
  return Chain::Pass(Chain::Before().run[kWizardsArea], id, movie, argument);
}

bool IsChecked(UINT id, ProjektInfo* movie) {
  if (IsOutsideEditorCommand(id)) return false;
  return Chain::Pass(Chain::Before().isChecked[kWizardsArea], id, movie);
}

}  // namespace

void InstallOutsideEditorServices() {
  FeatureCommandServiceSlot().Update([](FeatureCommandServices& features) {
    if (features.run[kWizardsArea] != Run) Chain::Before() = features;
    features.canRun[kWizardsArea] = CanRun;
    features.run[kWizardsArea] = Run;
    features.isChecked[kWizardsArea] = IsChecked;
  });
  OutsideEditorServiceSlot().Update([](OutsideEditorServices& services) {
    services.connectedPeerCount = ConnectedPeerCount;
    services.sendFileNameToPeers = SendFileNameToPeers;
  });
}
