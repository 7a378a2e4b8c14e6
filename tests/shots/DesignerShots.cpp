// Shots of the designer mode: the audio/video offset dialog with its controls
// framed and the Info window beside it.
#include "Shots.h"

#include "arranger/dialogs/AudioVideoOffsetDialog.h"
#include "gui/layout/CJX_BeautyDialogDesignerInfo.h"

namespace shots {
namespace {

class DesignedDialog : public CAudioVideoOffset {
 public:
  using CAudioVideoOffset::CAudioVideoOffset;
  void PostNcDestroy() override {}
};

void DesignerShot(ShotFixture& f, ShotRun& run) {
  f.movie->pi_FrameRate = 25.0;
  DesignedDialog dialog(f.movie, f.SoundObject(), &f.owner);
  ASSERT_TRUE(dialog.Create(CAudioVideoOffset::IDD, &f.owner));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  dialog.SetMode(true);
  JxPumpMessages();
  dialog.Redraw(false);
  run.Grab(dialog.GetSafeHwnd(), "-marks");
  ASSERT_NE(dialog.GetInfoWindow(), nullptr);
  // As tall as the dialog the list hardly shows: the user drags it longer.
  dialog.GetInfoWindow()->SetWindowPos(nullptr, 0, 0, 200, 420, SWP_NOMOVE | SWP_NOZORDER);
  JxPumpMessages();
  run.Grab(dialog.GetInfoWindow()->GetSafeHwnd());
  // Its columns are wider than the list: scrolled past the names with the
  // bar, the values show whole under their title.
  CListCtrl& list = dialog.GetInfoWindow()->GetList();
  list.SendMessage(LVM_SCROLL, static_cast<WPARAM>(list.GetColumnWidth(1)), 0);
  JxPumpMessages();
  run.Grab(dialog.GetInfoWindow()->GetSafeHwnd(), "-scrolled");
  dialog.DestroyWindow();
}

std::vector<Shot> DesignerShotTable() {
  return {{"designer-info",
           "Designer mode: a dialog's controls framed, its Info window (and its list scrolled to the values)",
           DesignerShot}};
}

const ShotGroup kDesignerShots("62-designer", DesignerShotTable);

}  // namespace
}  // namespace shots
