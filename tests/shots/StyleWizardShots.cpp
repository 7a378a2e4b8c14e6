// Shots of the video style wizard's dialogs: the fine settings and the
// intro text.
#include "Shots.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "core/memory/MinList.h"
#include "platform/mfc/Wnd.h"
#include "wizards/styles/VideoStyles.h"
#include "wizards/stylewizard/CEffectTuningDlg.h"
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

class TuningShotDialog : public CEffectTuningDlg {
 public:
  using CEffectTuningDlg::CEffectTuningDlg;
  void PostNcDestroy() override {}
};

void TuningShot(ShotFixture& f, ShotRun& run) {
  VideoStyle style;
  std::memset(&style, 0, sizeof style);
  NewList(&style.vs_EntryList, &style.vs_EntryCount);
  const char* names[] = {"Old film look", "Zoom into the picture", "Soft crossfades", "Opening title",
                         "Closing credits"};
  std::vector<std::unique_ptr<VideoStyleEntry>> entries;
  for (const char* name : names) {
    entries.push_back(std::make_unique<VideoStyleEntry>());
    VideoStyleEntry* e = entries.back().get();
    std::memset(e, 0, sizeof *e);
    std::snprintf(e->vse_Name, sizeof e->vse_Name, "%s", name);
    e->vse_MaxVal = 100;
    AddTail(&style.vs_EntryList, &e->vse_Node, &style.vs_EntryCount);
  }
  TuningShotDialog dialog(&f.owner);
  dialog.m_pStyle = &style;
  dialog.m_nIntensity = 60;
  ASSERT_TRUE(dialog.Create(CEffectTuningDlg::IDD, &f.owner));
  dialog.List().SetCheck(1, FALSE);
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  run.Grab(dialog.m_hWnd);
  dialog.DestroyWindow();
}

std::vector<Shot> StyleWizardShotTable() {
  return {
      {"stylewizard-fine-settings", "Video style wizard, Fine settings: the style's effects with their check boxes, "
                                    "Select all, Unselect all and the effect intensity",
       TuningShot},
      {"stylewizard-intro-text", "Video style wizard, Edit intro text: the intro text, Delete text, Apply and Cancel",
       IntroTextShot},
  };
}

const ShotGroup kStyleWizardShots("80-style-wizard", StyleWizardShotTable);

}  // namespace
}  // namespace shots
