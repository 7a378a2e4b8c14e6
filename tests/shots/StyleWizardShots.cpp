// Shots of the video style wizard's dialogs: the intro text.
#include "Shots.h"

#include "platform/mfc/Wnd.h"
#include "wizards/stylewizard/CIntroEditDlg.h"

namespace shots {
namespace {

class IntroShotDialog : public CIntroEditDlg {
 public:
  using CIntroEditDlg::CIntroEditDlg;
  void PostNcDestroy() override {}
};

void IntroTextShot(ShotFixture& f, ShotRun& run) {
  IntroShotDialog dialog(&f.owner);
  dialog.m_strIntroText = "Our summer holiday\r\nat the sea, July 2026";
  ASSERT_TRUE(dialog.Create(CIntroEditDlg::IDD, &f.owner));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  run.Grab(dialog.m_hWnd);
  dialog.DestroyWindow();
}

std::vector<Shot> StyleWizardShotTable() {
  return {
      {"stylewizard-intro-text", "Video style wizard, Edit intro text: the intro text, Delete text, Apply and Cancel",
       IntroTextShot},
  };
}

const ShotGroup kStyleWizardShots("80-style-wizard", StyleWizardShotTable);

}  // namespace
}  // namespace shots
