#include "capture/recordbex/RecordBexInstall.h"

#include "arranger/dialogs/DialogTrackViews.h"
#include "audio/output/AudioServices.h"
#include "audio/playback/PlaybackPeerServices.h"
#include "audio/preview/PreviewServices.h"
#include "capture/decisions/DecisionDialogs.h"
#include "capture/recordbex/RecordBex.h"
#include "capture/recordbex/RecordWindow.h"
#include "capture/recordbex/SimulatedSoundCards.h"
#include "core/memory/ProgramBase.h"
#include "model/records/RecordAttachments.h"
#include "records/PlayListEntry.h"

void InstallRecordBexServices() {
  // A machine without a sound card records from the simulated ones, when
  // the device simulation describes any.
  InstallSimulatedSoundCards();
  // The recording window meters the armed tracks unless playback was
  // engaged by the option word's bit 0x8.
  AudioServiceSlot().Update([](AudioServices& audio) {
    audio.recordingMetersArmedTracks = [] { return IsRecording && !(InitialSettings.flags & 0x8u); };
  });
  PreviewServiceSlot().Update([](PreviewServices& services) {
    services.showRecordDecisionDialog = [] { ShowRecordDecisionDialog(); };
    // The project the preview plays for the recording is still loaded.
    services.isCaptureProjectValid = [](ProjektInfo* project) { return IsLoadedRecordProjekt(project); };
  });
  DialogTrackViewServiceSlot().Update([](DialogTrackViewServices& views) {
    views.recordingShown = [] { return CurrentRecordWindow() && CurrentRecordWindow()->m_pShownProjekt; };
  });
  // An object the window remembers as its last take is forgotten when the
  // model frees it (deleted, undone, its movie closed).
  RegisterAttachmentKind<PlayListEntry>(
      {"recording window's take", nullptr, nullptr, [](PlayListEntry* object) { ForgetInsertedObject(object); }});
  PlaybackPeerServiceSlot().Update([](PlaybackPeerServices& peers) {
    peers.notifyCaptureDialogStopped = [] { StopRecordingAtPlaybackEnd(); };
    // The window has no view of the take that a play cursor would cross.
    peers.drawCaptureDialogCursor = [](ProjektInfo*, int32_t, int32_t) { return false; };
  });
}

bool CanRunRecordBexCommand(UINT id, ProjektInfo* /*projekt*/) { return id == 33049; }

bool RunRecordBexCommand(UINT id, ProjektInfo* /*projekt*/, intptr_t /*argument*/) {
  if (id == 33049) {
    ShowCopyDecisionDialog();
    return true;
  }
  return false;
}
