// Shots of the video engine's picture and reading windows: the threaded
// refresh settings with the shipped defaults.
#include "Shots.h"

#include "core/DialogScript.h"
#include "gui/dialogs/requester/AppSettingsIni.h"
#include "video/media/ThreadedRefreshDialog.h"

namespace shots {
namespace {

void ThreadedRefreshShot(ShotFixture&, ShotRun& run) {
  WriteAppIniInt("system", "ThreadedArrangerHandlingFlags", 15);
  WriteAppIniInt("system", "ThreadedArrangerHandlingPriority_0", -1);
  WriteAppIniInt("system", "ThreadedArrangerHandlingPriority_1", -15);
  dialogtest::ModalScript script([&](HWND dialog) {
    run.Grab(dialog);
    dialogtest::Click(dialog, IDCANCEL);
  });
  EditThreadedRefreshSettings();
}

std::vector<Shot> VideoPictureShotTable() {
  return {
      {"threaded-refresh-settings", "Threaded refresh settings: every purpose threaded, the shipped priorities",
       ThreadedRefreshShot},
  };
}

const ShotGroup kVideoPictureShots("61-video-pictures", VideoPictureShotTable);

}  // namespace
}  // namespace shots
