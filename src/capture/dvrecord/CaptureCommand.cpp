/*
 * Carries out a capture command from the main window, from the choice of device controller to what
 * becomes of the recordings. RunCaptureCommandOf picks the origin and calls RunCaptureCommand,
 * which starts COM, gets a controller, fills the setup record and wraps the modal dialog in power
 * saving and overlay suspension. RunCaptureDialog then shows the dialog and either imports its
 * recordings into one or more movies or, when it was not ended with OK, keeps or deletes them. The
 * controller is borrowed by the dialog and released here afterwards, before COM is ended.
 */
#include "capture/dvrecord/CaptureCommand.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/preview/PreviewServices.h"
#include "capture/capturedlg/CaptureDlg.h"
#include "capture/common/ProgramPaths.h"
#include "capture/dvcontroller/DVController.h"
#include "capture/dvrecord/CaptureEngineHost.h"
#include "capture/dvrecord/DVRecord.h"
#include "capture/dvrecord/DVRecordServices.h"
#include "capture/dvrecord/RecordingImport.h"
#include "capture/dvrecord/StreamSettings.h"
#include "core/files/CopyNames.h"
#include "core/files/FileHandles.h"
#include "core/files/NameRules.h"
#include "core/log/Logger.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "export/vidx/ModulePool.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "model/records/Undo.h"
#include "model/records/ViewServices.h"
#include "model/services/NewMovies.h"
#include "model/services/Traversal.h"
#include "monitor/graphics/CGraphics.h"
#include "platform/com/ComRuntime.h"
#include "records/Projekt.h"

namespace {

// The engine's mode of a command (status command 5).
constexpr DWORD kEngineModeDVAsMpeg = 4;
constexpr DWORD kEngineModeHDV = 7;

// The files of a recording that was not kept.
void DeleteRecordingFiles(RecordItem* recording) {
  for (const auto& part : recording->Files())
    if (part && !part->Path().empty()) DeleteFileChecked(part->Path().c_str(), FALSE);
  if (recording->rib_SoundFileName[0]) {
    DeleteFileChecked(recording->rib_SoundFileName, FALSE);
    char side[MAX_PATH] = {};
    // A copy is changed because the extension is replaced in place, and the recording must keep
    // its own sound file name.
    std::snprintf(side, sizeof side, "%s", recording->rib_SoundFileName);
    ChangeFileExtension(side, ".H0", true);
    DeleteFileChecked(side, FALSE);
  }
}

// The full recording path goes into pi_OriginalFileName, while the movie name keeps only the stem:
// "/video/tape.avi" gives "tape.LRF". Names longer than the fields are cut off, still
// null-terminated.
void NameAfterRecording(ProjektInfo* target, const RecordItem* recording) {
  const std::string name = recording->rib_FileName;
  std::snprintf(target->pi_OriginalFileName, sizeof target->pi_OriginalFileName, "%s", name.c_str());
  const std::string title = std::filesystem::path(name).stem().string() + ".LRF";
  std::snprintf(target->pi_FileName, sizeof target->pi_FileName, "%s", title.c_str());
}

}  // namespace

// The result tells only whether the OK branch ran. A cancelled dialog gives 0 even when its
// recordings were kept in a movie.
int RunCaptureDialog(UINT kind, ProjektInfo* projekt, void* /*settings*/, IJXDVController* controller,
                     const CaptureDialogSetup* setup) {
  if (!projekt) return 0;
  std::unique_ptr<CCaptureDlgBase> dialog;
  if (kind == kCaptureDialogKindDV) {
    dialog = std::make_unique<CDVRecord>(kind, controller, GetDVRecordOptions(), setup, nullptr);
  } else if (kind == kCaptureDialogKindVideo) {
    dialog = std::make_unique<CCaptureDlg>(kCaptureModeVideo, nullptr,
                                           setup ? static_cast<int32_t>(setup->origin) : 0);
  } else {
    return 0;
  }
  // Recordings go into the active movie, and the one passed in is only the fallback. The target
  // can change again in the import loop.
  ProjektInfo* target = shell::GetActiveProjekt();
  if (!target) target = projekt;
  dialog->SetTargetProject(projekt);
  // OK with the no-import origin falls through to the lower half, where keep is false without a
  // question and the files are deleted.
  if (dialog->DoModal() == IDOK && dialog->GetCallerCommand() != kCaptureOriginNoImport) {
    SetDVRecordOptions(static_cast<uint32_t>(dialog->GetCurrentCaptureFlags()));
    const int32_t count = dialog->GetRecordItemCount();
    bool separate = false;
    // An automatic recording is split into movies without asking. Otherwise answer 1 puts
    // everything into one movie, and another answer separates.
    if (count > 1 && preview::MainFrameWorkMode() == 0)
      separate = dialog->IsAutomaticRecording() || AskTwoChoices(GetResString(2667), 2594, 2595) != 1;
    ProjektInfo* namedLast = nullptr;
    // A movie just loaded has no undo step yet: without one of the movie as
    // it was, the step made after the import would be the first, and undo
    // could not take the recording out again.
    if (target && target->pi_UndoProjekts == 0) CreateUndoProjekt(target);
    std::vector<ProjektInfo*> received;
    for (int32_t i = count - 1; i >= 0; --i) {
      // A new movie is made only when the current target already has objects. With three
      // recordings and an empty target, the first fills the target and the next two get a movie
      // each. If no new movie can be made, the recording joins the current target.
      if (count > 1 && target && separate && CountProjectObjects(target) != 0) {
        if (ProjektInfo* fresh = CreateNewProjekt(nullptr, NEW_MOVIE_UPDATE_DISC)) target = fresh;
      }
      RecordItem* recording = nullptr;
      if (!dialog->GetRecordItem(i, &recording) || !recording) continue;
      // This reference keeps the recording alive through the import and the naming after it,
      // whatever the import does with its own references.
      static_cast<IJXRecordItem*>(recording)->AddRef();
      bool added = false;
      // An unfinished recording is passed over; added then stays false, so it neither names a
      // movie nor causes an undo step.
      if (dialog->IsRecordItemFinished(recording)) ImportRecording(recording, target, &added, 0);
      if (added && target && std::find(received.begin(), received.end(), target) == received.end())
        received.push_back(target);
      // The first recording added names a movie that has no file yet. namedLast stops the second
      // and later ones from renaming it.
      if (target && target != namedLast && added && !HasProjektFile(target)) {
        NameAfterRecording(target, recording);
        namedLast = target;
      }
      static_cast<IJXRecordItem*>(recording)->Release();
    }
    views::RedrawProjektViews(target, 0);
    CreateUndoProjekt(projekt);
    // Each other movie that got a recording can take it out again as well.
    for (ProjektInfo* movie : received)
      if (movie != projekt) CreateUndoProjekt(movie);
    if (dialog->IsBurnAfterRecording() && count != 0) dvrecord::BeginBurnAfterRecording();
    return 1;
  }
  const int32_t count = dialog->GetRecordItemCount();
  if (count == 0) return 0;
  // The no-import origin is tested first, so the user is not asked in that case. Answer 1 means
  // delete.
  const bool keep = dialog->GetCallerCommand() != kCaptureOriginNoImport && AskTwoChoices(GetResString(3338), 1580, 1940) != 1;
  ProjektInfo* kept = keep ? CreateProjektLikeActive(nullptr) : nullptr;
  for (int32_t i = count - 1; i >= 0; --i) {
    RecordItem* recording = nullptr;
    if (!dialog->GetRecordItem(i, &recording) || !recording) continue;
    if (keep) {
      // When the movie to keep them in could not be made, the recordings are skipped, not deleted:
      // their files stay on the disk.
      if (!kept) continue;
      // Only these three bits are cleared before the import; for example 0x1809 becomes 0x1.
      recording->rib_CaptureFlags &= ~(0x8u | 0x800u | 0x1000u);
      ImportRecording(recording, kept, nullptr, 1);
    } else {
      DeleteRecordingFiles(recording);
    }
  }
  if (kept) shell::CloseProjekt(kept);
  return 0;
}

std::string CaptureCommandTitle(UINT command) {
  switch (command) {
    case kCommandDVRecording:
      return GetResStringOrDefault(6070, "DV recording");
    case kCommandDVAsMpeg:
      return GetResStringOrDefault(6071, "Record DV as MPEG");
    case kCommandHDVRecording:
      return GetResStringOrDefault(6073, "HDV recording");
    default:
      return {};
  }
}

bool RunCaptureCommand(ProjektInfo* projekt, void* settings, UINT command, UINT origin, DWORD /*flags*/) {
  // A thread whose COM runs in the other model already has it.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(com) && com != RPC_E_CHANGED_MODE) return false;
  // S_FALSE, for a thread that already runs COM in this model, is a success too and needs its own
  // CoUninitialize. RPC_E_CHANGED_MODE took nothing, so it must not be balanced. Every return
  // below has to go through endCom.
  const bool ownCom = SUCCEEDED(com);
  auto endCom = [ownCom] {
    if (ownCom) CoUninitialize();
  };
  IJXDVController* controller = nullptr;
  CaptureDialogSetup setup;
  setup.origin = origin;
  UINT kind = kCaptureDialogKindDV;
  std::string title;
  switch (command) {
    case kCommandDVRecording: {
      HRESULT result = E_FAIL;
      auto* dv = new CDVController(nullptr, nullptr, &result);
      if (FAILED(result)) {
        // No reference has been taken yet at this point, so the object is deleted directly.
        delete dv;
        endCom();
        return false;
      }
      // This is the reference given up by the Release after the dialog.
      dv->AddRef();
      controller = static_cast<IJXDVController*>(dv);
      title = CaptureCommandTitle(command);
      setup.skinFile = "CDVRecord.ini";
      break;
    }
    case kCommandDVAsMpeg:
    case kCommandHDVRecording: {
      if (FAILED(CreateModuleObject(kCaptureEngineLibrary, CLSID_JXCaptureEngine, IID_IJXDVController,
                                    reinterpret_cast<void**>(&controller), 0)) ||
          !controller) {
        LogPrintf(1, "Capture: the capture engine module is not there");
        endCom();
        return false;
      }
      IJXStatus* status = nullptr;
      if (FAILED(controller->QueryInterface(IID_IJXStatus, reinterpret_cast<void**>(&status))) || !status) {
        controller->Release();
        endCom();
        return false;
      }
      CountModuleUse(command == kCommandHDVRecording ? "CaptureHdMpeg" : "CaptureDV2MPEG");
      const DWORD mode = command == kCommandHDVRecording ? kEngineModeHDV : kEngineModeDVAsMpeg;
      status->SetStatusData(&mode, sizeof mode, 0, 5);
      // The module reaches the camcorders through the program's host.
      if (IJXCaptureEngineHost* host = CreateCaptureEngineHost()) {
        // The module gets the pointer's value, read from the address passed. The Release that
        // follows drops the creator's reference, so the host lives on only through a reference the
        // module took. Without a host the dialog still opens.
        status->SetStatusData(&host, sizeof host, 0, kEngineStatusHost);
        host->Release();
      }
      status->Release();
      title = CaptureCommandTitle(command);
      setup.skinFile = command == kCommandHDVRecording ? "CDVRecord_HDV.ini" : "CDVRecord_DV2MPEG.ini";
      break;
    }
    case kCommandVideoCapture:
      // This dialog gets no controller, no skin file and an empty title.
      kind = kCaptureDialogKindVideo;
      break;
    default:
      endCom();
      return false;
  }
  // The setup record only borrows the text, so title must stay alive and unchanged until the
  // dialog has returned.
  setup.title = title.c_str();
  BOOL screenSaverWasOn = FALSE;
  SuspendPowerSaving(&screenSaverWasOn);
  // The dialog's preview needs the overlay the monitor may be showing.
  const LONG outputType = SuspendOverlayOutput();
  const int result = RunCaptureDialog(kind, projekt, settings, controller, &setup);
  ResumeOverlayOutput(outputType);
  RestorePowerSaving(screenSaverWasOn);
  // The controller must go before endCom, since its code may not run after COM has been ended on
  // this thread.
  if (controller) controller->Release();
  endCom();
  return result != 0;
}

bool CanRunCaptureCommand(UINT id, ProjektInfo* /*projekt*/) {
  return id == kCommandDVRecording || id == kCommandDVAsMpeg || id == kCommandHDVRecording ||
         id == kCommandVideoCapture;
}

bool RunCaptureCommandOf(UINT id, ProjektInfo* projekt, intptr_t argument) {
  if (!CanRunCaptureCommand(id, projekt)) return false;
  // Only video capture can replace its origin: with argument 35190 it runs with origin 35190,
  // while command 33311 keeps 33311 whatever the argument is.
  const UINT origin = id == kCommandVideoCapture && argument ? static_cast<UINT>(argument) : id;
  return RunCaptureCommand(projekt, nullptr, id, origin, 0);
}
