// Shots of the soundtrack generator: its dialog over a movie with a style
// chosen and an emotion placed.
#include "Shots.h"

#include "platform/ui/UiTest.h"
#include "wizards/soundtrackdlg/CEmotionControlDlg.h"

namespace shots {
namespace {

// Opens the soundtrack generator on the fixture's movie, adds the first emotion of its list
// through the dialog's own button command, sets a progress by hand and grabs the result. The
// dialog is reached through CurrentEmotionDialog, so it has to be open before anything else is
// done and is closed again at the end.
void SoundtrackShot(ShotFixture& f, ShotRun& run) {
  // Set before the dialog opens, so that it starts on this length; with pi_Periods at 44100 the
  // size is 2,646,000.
  f.movie->pi_Size = 60 * f.movie->pi_Periods;
  OpenSoundtrackGenerator(f.movie);
  JxPumpMessages();
  CEmotionControlDlg* dialog = CurrentEmotionDialog();
  ASSERT_NE(nullptr, dialog);
  // Both messages below are sent, not posted: the selection is in place when the add command runs,
  // and the emotion is added before the progress is set.
  HWND hwnd = dialog->GetSafeHwnd();
  ::SendDlgItemMessage(hwnd, CEmotionControlDlg::kEmotionList, LB_SETCURSEL, 0, 0);
  ::SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(CEmotionControlDlg::kAddEmotion, BN_CLICKED),
                reinterpret_cast<LPARAM>(::GetDlgItem(hwnd, CEmotionControlDlg::kAddEmotion)));
  dialog->SetProgress(-1, 2, -1, -1);
  dialog->SetProgress(1, 2, -1, -1);
  JxPumpMessages();
  run.Grab(hwnd);
  CloseEmotionDialog();
}

std::vector<Shot> SoundtrackShotTable() {
  return {
      {"soundtrack", "Melorath, the soundtrack generator: the style list, the style's emotions with the preview, "
                     "Add and Delete emotion, the start marker's slider and time, the range option, Apply style "
                     "(preview) with its progress, the cut adjustment, Apply and Cancel",
       SoundtrackShot},
  };
}

const ShotGroup kSoundtrackShots("81-soundtrack", SoundtrackShotTable);

}  // namespace
}  // namespace shots
