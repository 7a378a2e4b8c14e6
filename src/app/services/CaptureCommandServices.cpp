/*
 * Puts the capture commands in front of whatever handled the capture area before, and gives the DV
 * recording its file naming and burn screen callbacks. CanRun, Run and IsChecked use the same test
 * for their own ids, so a command is claimed or passed along the chain alike in all three.
 */
#include "app/services/CaptureCommandServices.h"

#include "app/document/ProjektLife.h"
#include "app/document/commands/FeatureForwards.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/MainFrameAccess.h"
#include "capture/capturedlg/CaptureAudioDlg.h"
#include "capture/dvrecord/CaptureCommand.h"
#include "capture/dvrecord/DVRecordServices.h"

namespace {

constexpr int32_t kCaptureArea = static_cast<int32_t>(FeatureArea::Capture);
// "Record (R)": the sound-card "Audio recording" window for the movie.
constexpr UINT kCommandSoundRecording = 33192;

// The area's other commands go to whoever filled it before.
using Chain = ChainedFeatureProvider<struct CaptureDialogCommands>;

bool CanRun(UINT id, ProjektInfo* movie) {
  // Sound recording is offered even without a movie. CanRunCaptureCommand also decides ownership:
  // an id it refuses at the moment goes to the earlier provider.
  if (id == kCommandSoundRecording || CanRunCaptureCommand(id, movie)) return true;
  return Chain::Pass(Chain::Before().canRun[kCaptureArea], id, movie);
}

bool Run(UINT id, ProjektInfo* movie, intptr_t argument) {
  if (id == kCommandSoundRecording) {
    OpenCaptureAudioDialog(movie);
    return true;
  }
  if (CanRunCaptureCommand(id, movie)) return RunCaptureCommandOf(id, movie, argument);
  return Chain::Pass(Chain::Before().run[kCaptureArea], id, movie, argument);
}

bool IsChecked(UINT id, ProjektInfo* movie) {
  // Commands handled here never show a check mark, and the earlier provider is not asked about
  // them.
  if (id == kCommandSoundRecording || CanRunCaptureCommand(id, movie)) return false;
  return Chain::Pass(Chain::Before().isChecked[kCaptureArea], id, movie);
}

// Adapts MakeUniqueFileName to the six-parameter callback by fixing its last argument to false.
bool UniqueName(char* result, int32_t size, const char* path, bool checkMovies, bool checkFiles, bool raiseOnce) {
  return MakeUniqueFileName(result, size, path, checkMovies, checkFiles, raiseOnce, false);
}

// The burn screen, straight into the disc maker's layout with the flags.
void BurnAfterRecording(int32_t startFlags) {
  // Without a main frame the request is dropped silently.
  if (CMainFrame* frame = GetMainFrame()) frame->ShowBurnScreenWithFlags(static_cast<UINT>(startFlags), 0);
}

}  // namespace

void InstallCaptureCommandServices() {
  FeatureCommandServiceSlot().Update([](FeatureCommandServices& features) {
    // The whole table is saved before the three entries change. When Run is already in place the
    // saved table stays, since chaining Run to itself would never end.
    if (features.run[kCaptureArea] != Run) Chain::Before() = features;
    features.canRun[kCaptureArea] = CanRun;
    features.run[kCaptureArea] = Run;
    features.isChecked[kCaptureArea] = IsChecked;
  });
  DVRecordServiceSlot().Update([](DVRecordServices& services) {
    services.makeUniqueFileName = UniqueName;
    services.beginBurnAfterRecording = BurnAfterRecording;
  });
}
