// The source choice in front of recording and the disc copy choice.
#include "Shots.h"

#include "capture/decisions/DecisionDialogs.h"
#include "capture/recordbex/RecordWindow.h"
#include "core/files/ProgramFolders.h"
#include "core/settings/ProgramSettings.h"
#include "platform/media/WaveIn.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/UiTest.h"

namespace shots {
namespace {

// The recordings' disc as a person's, with room for a few days of sound.
class RecordingDisc {
 public:
  // The shift by 20 turns mebibytes into bytes: 47356 becomes 49,656,365,056, about 46 GiB. The ll
  // suffix is needed because the result does not fit a 32-bit int.
  RecordingDisc() : free_(CaptureFolder(), 47'356ll << 20) {}

 private:
  // Static, because it runs while free_ is still being initialised. The buffer starts as an empty
  // string, so the path is empty if nothing is written to it.
  static std::filesystem::path CaptureFolder() {
    char folder[MAX_PATH] = "";
    GetProgramFolder(kFolderCapture, nullptr, folder, sizeof folder, 0);
    return folder;
  }
  const FixedFreeSpace free_;
};

// Serves any dialog class that has an IDD and a constructor taking the owner; the table picks the
// dialog by the template argument alone.
template <typename Dialog>
void DecisionShot(ShotFixture& f, ShotRun& run) {
  CWinApp app("SoundRecordingShots");
  // The owner belongs to the fixture, not to this local app, so the pointer is taken out again
  // before the app goes.
  app.m_pMainWnd = &f.owner;
  Dialog dialog(&f.owner);
  ASSERT_TRUE(dialog.Create(Dialog::IDD, &f.owner));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  run.Grab(dialog.GetSafeHwnd());
  dialog.DestroyWindow();
  app.m_pMainWnd = nullptr;
}

// The recording window on the movie, with a line input of its own.
void RecordWindowShot(ShotFixture& f, ShotRun& run) {
  // Declared first and so destroyed last: it is still there while the window is open and while it
  // closes.
  const RecordingDisc disc;
  CWinApp app("SoundRecordingShots");
  app.m_pMainWnd = &f.owner;
  // The second name of each pair is the pcm defined in the text, so both inputs lead to the same
  // ALSA null device and no sound hardware is needed. It is set before the window opens and
  // emptied after the window has closed.
  JxWaveInUseConfiguration("pcm.line { type null }\n", {{"Line In", "line"}, {"Microphone", "line"}}, false);
  f.movie->pi_Periods = 44100;
  OpenRecordWindow(f.movie);
  ASSERT_TRUE(CurrentRecordWindow());
  JxPumpMessages();
  run.Grab(CurrentRecordWindow()->GetSafeHwnd());
  CloseRecordWindowOfProjekt(nullptr);
  // Lets messages left over from closing be handled while the input devices are still configured.
  JxPumpMessages();
  JxWaveInUseConfiguration("", {}, false);
  app.m_pMainWnd = nullptr;
}

// The recording window armed for an external sync: Record waits for it.
void WaitingForSyncShot(ShotFixture& f, ShotRun& run) {
  const RecordingDisc disc;
  CWinApp app("SoundRecordingShots");
  app.m_pMainWnd = &f.owner;
  JxWaveInUseConfiguration("pcm.line { type null }\n", {{"Line In", "line"}}, false);
  f.movie->pi_Periods = 44100;
  // A global, so it is set before the window opens and cleared again below; left at 1 it would
  // carry over into later shots.
  SyncFlags = 1;
  OpenRecordWindow(f.movie);
  ASSERT_TRUE(CurrentRecordWindow());
  JxPumpMessages();
  ::SendMessage(CurrentRecordWindow()->GetSafeHwnd(), WM_COMMAND, Rec::kRecordId, 0);
  // The command was sent, so its handler has already returned; this pump deals with what it left
  // in the queue, such as repainting, before the picture is taken.
  JxPumpMessages();
  run.Grab(CurrentRecordWindow()->GetSafeHwnd());
  CloseRecordWindowOfProjekt(nullptr);
  JxPumpMessages();
  SyncFlags = 0;
  JxWaveInUseConfiguration("", {}, false);
  app.m_pMainWnd = nullptr;
}

// Needs no app object, unlike the other shots here; the input is configured before the dialog is
// constructed so that there is a device to list.
void CapsShot(ShotFixture& f, ShotRun& run) {
  JxWaveInUseConfiguration("pcm.line { type null }\n", {{"Line In", "line"}}, false);
  CWaveInCaps caps(&f.owner);
  ASSERT_TRUE(caps.Create(CWaveInCaps::IDD, &f.owner));
  caps.ShowWindow(SW_SHOW);
  JxPumpMessages();
  run.Grab(caps.GetSafeHwnd());
  caps.DestroyWindow();
  JxWaveInUseConfiguration("", {}, false);
}

// The first text names the shot, the second describes what the picture shows; keep the description
// in step with what the function sets up.
std::vector<Shot> SoundRecordingShotTable() {
  return {
      {"recording-select-source", "Select source: digital video, analog video or sound",
       DecisionShot<CRecordDecisionDlg>},
      {"recording-disc-copy", "The disc copy assistant: copy, shrink or analog copy", DecisionShot<CCopyDecisionDlg>},
      {"recording-audio-window", "The audio recording window on a movie, before a recording", RecordWindowShot},
      {"recording-waiting-for-sync", "The audio recording window armed, waiting for the external sync",
       WaitingForSyncShot},
      {"recording-device-formats", "What the input device records, in the formats of its table", CapsShot},
  };
}

const ShotGroup kSoundRecordingShots("81-sound-recording", SoundRecordingShotTable);

}  // namespace
}  // namespace shots
