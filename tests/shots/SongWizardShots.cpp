// Shots of the song wizard: its style chooser as it opens below the panel's
// style button, and the panel on the program's demonstration soundpool with
// the style's instruments ticked.
#include "Shots.h"

#include <cstdio>
#include <string>

#include "core/memory/MinList.h"
#include "core/settings/ProgramSettings.h"
#include "explorer/soundpool/SoundPoolCatalogue.h"
#include "platform/ui/UiTest.h"
#include "platform/win/Folders.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "support/ModalSteps.h"
#include "wizards/songwizard/SongWizardRun.h"

namespace shots {
namespace {

// Opens the song wizard's panel on a six-track song, with the sound pool directory pointed at the
// program's own Soundpool folder, and takes two pictures. The style chooser is grabbed first, from
// a modal step that also closes it with OK, and the panel itself afterwards, so the panel shows
// the style already accepted. The clock is driven by hand in between, and the directory setting,
// which the whole program shares, is put back at the end.
void SongWizardShot(ShotFixture& f, ShotRun& run) {
  // The whole array is kept, not just the string, so the copy back restores it byte for byte.
  char saved[sizeof ProgramSettings.SoundPoolHDDirectory];
  std::memcpy(saved, ProgramSettings.SoundPoolHDDirectory, sizeof saved);
  std::snprintf(ProgramSettings.SoundPoolHDDirectory, sizeof ProgramSettings.SoundPoolHDDirectory, "%s/Soundpool",
                JxProgramDir().c_str());
  {
    // The block makes the pool start after the directory is set and end before the old one
    // returns.
    CGlobalCDSoundPoolInfo pool;
    ASSERT_GE(pool.GetSourceCount(), 1);
    // A song with three instrument tracks after its first three.
    ProjektInfo* song = f.FreshMovie(6);
    const char* names[] = {"Video", "Sound", "Titles", "Drums", "Bass", "Pads"};
    int t = 0;
    // Stops at the end of the list or after six names, whichever comes first, so names is not read
    // past its end.
    for (MinNode* n = GetHead(&song->pi_SampleInfoList); n && t < 6; n = GetSucc(n), ++t)
      std::snprintf(reinterpret_cast<SampleInfo*>(n)->si_TrackName, kTrackNameSize, "%s", names[t]);
    JxUseManualClock(true);
    CSongWizard* panel = OpenSongWizardPanel(&pool, song, &f.owner);
    ASSERT_NE(nullptr, panel);
    panel->SetWindowPos(nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ::SetDlgItemText(panel->GetSafeHwnd(), CSongWizard::kLength, "60");
    JxPumpMessages();
    JxAdvanceClock(100);
    // Must be armed before the next pump: the chooser comes up inside that pump, which gets on
    // only once this step has answered it with OK.
    jxtest::ModalSteps::Arm({[&run](HWND chooser) {
      JxPumpMessages();
      run.Grab(chooser, "-style");
      ::SendMessage(chooser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }});
    JxPumpMessages();
    run.Grab(panel->GetSafeHwnd());
    CloseSongWizardPanel();
    jxtest::ModalSteps::Disarm();
    JxUseManualClock(false);
  }
  std::memcpy(ProgramSettings.SoundPoolHDDirectory, saved, sizeof saved);
}

std::vector<Shot> SongWizardShotTable() {
  return {
      {"songwizard", "The song wizard: the soundpool's style with the style button, the style's instruments to tick, "
                     "the song's length, New song, Append and Mix, Play and Stop, Undo, Redo and Close; its style "
                     "chooser below the style button",
       SongWizardShot},
  };
}

const ShotGroup kSongWizardShots("81-songwizard", SongWizardShotTable);

}  // namespace
}  // namespace shots
