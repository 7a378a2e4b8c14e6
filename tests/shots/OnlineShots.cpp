// Shots of the online services' windows: the catalogue's terms of use, as
// it opens and with the terms accepted.
#include "Shots.h"

#include "online/xml/QDLAgreements.h"

namespace shots {
namespace {

void AgreementShot(ShotFixture& f, ShotRun& run, bool accepted, const char* suffix) {
  CQDLAgreements dialog(&f.owner);
  ASSERT_TRUE(dialog.Create(CQDLAgreements::IDD, &f.owner));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  if (accepted) {
    HWND check = GetDlgItem(dialog.GetSafeHwnd(), CQDLAgreements::kCheckId);
    RECT r{};
    GetClientRect(check, &r);
    JxClickClient(check, POINT{10, (r.bottom - r.top) / 2});
    dialog.ContinueModal();
    JxPumpMessages();
  }
  run.Grab(dialog.GetSafeHwnd(), suffix);
}

std::vector<Shot> OnlineShotTable() {
  return {
      {"online-agreement", "The catalogue's terms of use, before and after the box is checked",
       [](ShotFixture& f, ShotRun& run) {
         AgreementShot(f, run, false, "");
         AgreementShot(f, run, true, "-accepted");
       }},
  };
}

const ShotGroup kOnlineShots("77-online", OnlineShotTable);

}  // namespace
}  // namespace shots
