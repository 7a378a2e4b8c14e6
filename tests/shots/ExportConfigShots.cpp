// Shots of the export settings dialogs: the free frame rate, aspect ratio,
// picture size and sample rate dialogs with their values, and the e-mail
// format dialog; the interlace warning after a capture format's settings.
#include "Shots.h"

#include <cstdio>

#include "export/support/FakeModules.h"
#include "export/vidx_export/ExportHelpers.h"
#include "export/vidx_export_config/EmailFormatDialog.h"
#include "gui/legacy/requester/CFlexReq.h"
#include "gui/legacy/requester/CReq.h"
#include "platform/mfc/WinApp.h"
#include "export/commands/ExportCommands.h"
#include "export/vidx/ModulePool.h"
#include "export/vidx_export_config/FreeValueDialogs.h"
#include "export/vidx_export_config/EncoderSettingsDialog.h"
#include "export/vidx_export_config/QuickConfDialog.h"
#include "model/records/ProjektFunctions.h"
#include "records/Projekt.h"
#include "platform/ui/UiTest.h"

namespace shots {
namespace {

// PostNcDestroy is where a modeless window customarily deletes itself. The shots keep their
// dialogs on the stack, so the empty override stops such code in the base from running, and the
// object stays usable after DestroyWindow until its scope ends.
template <typename Dialog>
class Modeless : public Dialog {
 public:
  using Dialog::Dialog;
  void PostNcDestroy() override {}
};

// Dialog picks the class, id its template, and fill sets the members the picture should show. The
// ASSERT macros need a function returning void, and a failed one leaves just this helper, not the
// caller.
template <typename Dialog, typename Fill>
void FreeValueShot(ShotFixture& fixture, ShotRun& run, UINT id, Fill fill) {
  Modeless<Dialog> dialog(&fixture.owner);
  // The values go in before Create, because the dialog is initialised while Create runs. Set
  // afterwards, they would miss the initial transfer into the controls.
  fill(dialog);
  ASSERT_TRUE(dialog.Create(id, &fixture.owner));
  dialog.ShowWindow(SW_SHOW);
  // ShowWindow leaves painting to queued messages. Pumping them here lets the controls draw before
  // the picture is taken.
  JxPumpMessages();
  run.Grab(dialog.m_hWnd);
  dialog.DestroyWindow();
}

// The quick export dialog over the MP4 module, with e-mail play-out allowed.
void QuickExportShot(ShotFixture& fixture, ShotRun& run, UINT templateId) {
  // The module and the movie belong to this function. Both must outlive the dialog, which reaches
  // them through the record, so they are given back at the very end.
  IJXVideoExport* module = CreateJxMpeg4Exporter();
  ASSERT_TRUE(module);
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_TrackCount = 1;
  params.npp_FileName = "Holiday.LRF";
  params.npp_DirName = "";
  params.npp_Sample.sp_Length = 48000;
  ProjektInfo* movie = CreateProjekt(&params, 0);
  ASSERT_NE(nullptr, movie);
  movie->pi_Periods = 48000;
  // The empty braces zero every field that is not set below, so the dialog does not read leftover
  // stack contents.
  SExportQuickConfData record{};
  record.movie = movie;
  record.module = module;
  // allowedPlayOut is a set of flags joined with OR, while playOut holds the single choice taken
  // from that set.
  record.allowedPlayOut = kPlayOutEmail | kPlayOutBluetooth;
  record.playOut = kPlayOutEmail;
  std::snprintf(record.fileName, sizeof record.fileName, "/home/user/Videos/Holiday.mp4");
  {
    // The inner block makes the dialog's destructor run before the module is released and the
    // movie deleted.
    Modeless<CExportQuickConfDlg> dialog(&fixture.owner, templateId);
    // Prepare receives the record's address before the window exists. The record is declared
    // outside the block, so it is still there for Finish and for the destructor.
    ASSERT_TRUE(dialog.Prepare(&record));
    ASSERT_TRUE(dialog.Create(templateId, &fixture.owner));
    dialog.ShowWindow(SW_SHOW);
    JxPumpMessages();
    run.Grab(dialog.m_hWnd);
    dialog.DestroyWindow();
    // Finish follows DestroyWindow, which works because the C++ object outlives its window here.
    dialog.Finish();
  }
  module->Release();
  DeleteProjekt(movie);
}

// The MPEG encoder settings dialog over the MPEG module set up for a DVD.
class ShotEncoderDialog : public CRavuRoreConfigDlg {
 public:
  using CRavuRoreConfigDlg::CRavuRoreConfigDlg;
  void PostNcDestroy() override {}
  // Stands in for the set-up a caller does before opening the dialog, and has to run before
  // Create. It keeps the plain options pointer, so the caller's struct must live as long as the
  // dialog uses it. AttachModule is paired with DetachModule in EncoderShot.
  void Prepare(IJXVideoExport* module, EncoderDialogOptions* options) {
    AttachModule(module);
    m_DiscKind = 0;
    m_Options = options;
    m_Target = 27;
    // As the disc side opens it: with its bit-rate adaption.
    m_AdaptBitrate = [] { return HRESULT{1}; };
  }
};

void EncoderShot(ShotFixture& fixture, ShotRun& run) {
  IJXVideoExport* module = CreateJxMcMpegExporter();
  ASSERT_TRUE(module);
  // The preset value is combined with its option flag in one argument. Configuring comes before
  // the dialog is prepared, so the dialog meets a module that is already set up for a DVD.
  module->Configure(nullptr, 0, 1, EXPORT_MODULE_OPTION_MPEG_PRESET | kMpegPresetDvd, nullptr);
  // Declared outside the block because the dialog holds its address; it is destroyed after the
  // dialog.
  EncoderDialogOptions options{8, 1};
  {
    ShotEncoderDialog dialog(&fixture.owner);
    dialog.Prepare(module, &options);
    ASSERT_TRUE(dialog.Create(CRavuRoreConfigDlg::IDD, &fixture.owner));
    dialog.ShowWindow(SW_SHOW);
    JxPumpMessages();
    run.Grab(dialog.m_hWnd);
    dialog.DestroyWindow();
    // The dialog lets go of the module while both still exist. The release comes after the block,
    // when the dialog's destructor has finished too.
    dialog.DetachModule();
  }
  module->Release();
}

// The Windows Media counterpart of ShotEncoderDialog: the same stack lifetime and the same attach
// before Create, but with a bit-rate callback that takes a pointer and no options struct.
class ShotWmDialog : public CRavuRoreWm2Dlg {
 public:
  using CRavuRoreWm2Dlg::CRavuRoreWm2Dlg;
  void PostNcDestroy() override {}
  void Prepare(IJXVideoExport* module) {
    AttachModule(module);
    m_DiscKind = 8;
    m_Target = 32;
    // HRESULT 1 is S_FALSE, which passes a SUCCEEDED test yet differs from S_OK. The callback
    // ignores its pointer, so a value the caller stored there stays unchanged.
    m_FitBitrate = [](uint32_t*) { return HRESULT{1}; };
  }
};

// Follows the order of EncoderShot: create, attach, show, grab, destroy the window, detach,
// release. There is no Configure call, so the module is shown with the settings it was created
// with.
void WindowsMediaShot(ShotFixture& fixture, ShotRun& run) {
  IJXVideoExport* module = CreateJxExpExporter();
  ASSERT_TRUE(module);
  {
    ShotWmDialog dialog(&fixture.owner);
    dialog.Prepare(module);
    ASSERT_TRUE(dialog.Create(CRavuRoreWm2Dlg::IDD, &fixture.owner));
    dialog.ShowWindow(SW_SHOW);
    JxPumpMessages();
    run.Grab(dialog.m_hWnd);
    dialog.DestroyWindow();
    dialog.DetachModule();
  }
  module->Release();
}

// Requesters are asked by a message to the main window. The value RunFlexReqMessage returns
// becomes the result of that message, so it must be passed on and not replaced by the default
// handling.
LRESULT RequesterMainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kFlexReqMessage) return RunFlexReqMessage(wParam, lParam);
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// The warning a recording module of the second field order gives, asked
// through the main window as the capture dialog's settings round does.
void CaptureInterlaceShot(ShotFixture&, ShotRun& run) {
  WNDCLASS wc{};
  wc.lpfnWndProc = RequesterMainProc;
  wc.lpszClassName = "CaptureInterlaceShotMain";
  // The result is not checked. If the class is already registered in this process, the call fails
  // but the name stays valid, and CreateWindowEx still finds it.
  RegisterClass(&wc);
  HWND main = CreateWindowEx(0, "CaptureInterlaceShotMain", "main", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                             nullptr, nullptr, nullptr);
  CWinApp app("CaptureInterlaceShot");
  CWnd mainWnd;
  // Attach wraps the existing handle without creating a window, so that the application object can
  // offer it as its main window.
  mainWnd.Attach(main);
  app.m_pMainWnd = &mainWnd;
  // The hook runs when the requester has opened. It captures run by reference, which holds because
  // the earlier hook is put back before this function returns. WM_CLOSE is posted, not sent, so
  // the requester closes after the hook has finished with it.
  CReqOpenedHook before = SetCReqOpenedHook([&run](CReq& req) {
    run.Grab(req.GetSafeHwnd());
    PostMessage(req.GetSafeHwnd(), WM_CLOSE, 0, 0);
  });
  exporttest::FakeModule module;
  // Field order 2 is the case that brings up the warning. The hook must already be set, since the
  // requester opens inside the check below.
  module.info.vsi_FieldOrder = 2;
  CheckCaptureInterlaceAndShowWarning(&module);
  SetCReqOpenedHook(before);
  // Locals are destroyed in reverse order, mainWnd before app. Clearing the pointer first keeps
  // app from holding the address of a destroyed window object.
  app.m_pMainWnd = nullptr;
  // Detach takes the handle back, so the wrapper's destructor has no window to deal with and
  // DestroyWindow below ends it exactly once.
  mainWnd.Detach();
  DestroyWindow(main);
}

// Each row gives a shot's name, its description and a function taking the fixture and the run. The
// lambdas adapt helpers that need more arguments; CaptureInterlaceShot already has the right
// signature and is listed directly.
std::vector<Shot> ExportConfigShotTable() {
  return {
      {"export-free-frame-rate", "Free frame rate dialog at 29.97 frames a second",
       [](ShotFixture& f, ShotRun& run) {
         FreeValueShot<CExportQuickConfFrameRateDlg>(f, run, CExportQuickConfFrameRateDlg::IDD,
                                                     [](auto& d) { d.m_Value = 29.97; });
       }},
      {"export-free-aspect-ratio", "Free aspect ratio dialog at 16:9",
       [](ShotFixture& f, ShotRun& run) {
         // The operands are doubles, giving about 1.778; the integer division 16 / 9 would give 1.
         FreeValueShot<CExportQuickConfAspectRatioDlg>(f, run, CExportQuickConfAspectRatioDlg::IDD,
                                                       [](auto& d) { d.m_Value = 16.0 / 9.0; });
       }},
      {"export-free-resolution", "Free picture size dialog at 720 x 576",
       [](ShotFixture& f, ShotRun& run) {
         FreeValueShot<CExportQuickConfResDlg>(f, run, CExportQuickConfResDlg::IDD, [](auto& d) {
           // The size and the given size start out equal, so the dialog opens with no difference
           // between them.
           d.m_Width = d.m_GivenWidth = 720;
           d.m_Height = d.m_GivenHeight = 576;
         });
       }},
      {"export-free-sample-rate", "Free sample rate dialog (a plain dialog) at 44100",
       [](ShotFixture& f, ShotRun& run) {
         FreeValueShot<CExportQuickConfSampleRateDlg>(f, run, CExportQuickConfSampleRateDlg::IDD,
                                                      [](auto& d) { d.m_Rate = 44100; });
       }},
      {"export-quick-config", "Quick export dialog over the MP4 module, e-mail play-out chosen",
       [](ShotFixture& f, ShotRun& run) { QuickExportShot(f, run, CExportQuickConfDlg::IDD); }},
      {"export-quick-config-presets", "Quick export dialog's sister without play-out over the MP4 module",
       [](ShotFixture& f, ShotRun& run) { QuickExportShot(f, run, CExportQuickConfDlg::kPresetTemplate); }},
      {"export-mpeg-encoder", "MPEG encoder settings dialog over the MPEG module set up for a DVD",
       [](ShotFixture& f, ShotRun& run) { EncoderShot(f, run); }},
      {"export-windows-media-encoder", "Windows Media encoder settings dialog over the Windows Media module",
       [](ShotFixture& f, ShotRun& run) { WindowsMediaShot(f, run); }},
      {"export-email-format", "Send-by-e-mail format dialog for a movie with pictures, 56 kBit/s chosen",
       [](ShotFixture& f, ShotRun& run) {
         FreeValueShot<CSongToEmail>(f, run, CSongToEmail::IDD, [](auto& d) { d.m_Modem56 = true; });
       }},
      {"export-capture-interlace", "Interlace warning after a capture format's settings, Correct and Ignore",
       CaptureInterlaceShot},
  };
}

// The constructor runs during static initialisation. The table is handed over as a function, so
// this line itself builds no vector of shots.
const ShotGroup kExportConfigShots("62-export-config", ExportConfigShotTable);

}  // namespace
}  // namespace shots
