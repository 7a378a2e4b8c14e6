// Shots of the settings dialogs: the new disc project question with a saved
// disc project in the recent list.
#include "Shots.h"

#include <cstring>
#include <string>

#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "platform/mfc/Wnd.h"
#include "settings/newdisc/NewDiscProjectDialog.h"

namespace shots {
namespace {

class NewDiscShotDialog : public CNewProjDefSetDlg {
 public:
  using CNewProjDefSetDlg::CNewProjDefSetDlg;
  void PostNcDestroy() override {}
};

void NewDiscProjectShot(ShotFixture& f, ShotRun& run) {
  std::strcpy(SampleBase->sb_DefaultProjektName, "Summer holiday");
  ProgramSettings.DefaultSlideLength = 6;
  char result[260] = {};
  NewDiscShotDialog dialog(result, &f.owner);
  ASSERT_TRUE(dialog.Create(CNewProjDefSetDlg::IDD, &f.owner));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  run.Grab(dialog.m_hWnd);
  dialog.DestroyWindow();
}

std::vector<Shot> SettingsShotTable() {
  return {
      {"new-disc-project", "New disc project settings: name, photo display time, 16:9 and the disc type",
       [](ShotFixture& f, ShotRun& run) { NewDiscProjectShot(f, run); }},
  };
}

const ShotGroup kSettingsShots("79-settings-dialogs", SettingsShotTable);

}  // namespace
}  // namespace shots
