// "Output DV" with the frames count of a finished transmission, and the
// play-out choice with DV output chosen.
#include "Shots.h"

#include "capture/dvcontroller/DVTransmitter.h"
#include "capture/dvrecord/DVTransmitDlg.h"
#include "capture/dvrecord/PlayoutChoiceDlg.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"

namespace shots {
namespace {

// Drives two modeless dialogs on the fixture's owner window, grabs each once and registers both
// shots as one group. Each shot keeps a CWinApp on the stack, points its m_pMainWnd at the owner
// while the dialog lives and clears it before returning. The transmit shot fills the dialog's
// device list and status text by hand; the play-out shot steers its dialog through the stored
// play-out mode, which it changes before Create and writes back afterwards.
void TransmitShot(ShotFixture& f, ShotRun& run) {
  CWinApp app("DVTransmitShots");
  app.m_pMainWnd = &f.owner;
  HRESULT result = E_FAIL;
  auto* transmitter = new CJXTransmiter("CJXTransmit", nullptr, &result);
  // This reference is given back after the inner block, so the transmitter outlives the dialog
  // that was handed its pointer.
  transmitter->AddRef();
  {
    DVTransmitTitle title{16, "Output DV"};
    CDVTransmitDlg dialog(transmitter, "movie.avi", kDVTransmitPal, &title, &f.owner);
    ASSERT_TRUE(dialog.Create(CDVTransmitDlg::IDD, &f.owner));
    // The camcorder as the device list shows it (the shots have no bus).
    HWND devices = ::GetDlgItem(dialog.GetSafeHwnd(), CDVTransmitDlg::kDeviceComboId);
    ::SendMessage(devices, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("DV Camcorder"));
    ::SendMessage(devices, CB_SETCURSEL, 0, 0);
    dialog.SetStatusText("Transmitted Frames: 1500", 0);
    dialog.ShowWindow(SW_SHOW);
    JxPumpMessages();
    run.Grab(dialog.GetSafeHwnd());
    dialog.DestroyWindow();
  }
  transmitter->Release();
  app.m_pMainWnd = nullptr;
}

void PlayoutChoiceShot(ShotFixture& f, ShotRun& run) {
  CWinApp app("DVTransmitShots");
  app.m_pMainWnd = &f.owner;
  // Read before the overwrite below, since the old mode is written back once the dialog is gone.
  const int32_t stored = ReadPlayoutMode();
  WritePlayoutMode(kPlayoutDV);
  CPlayoutDec dialog(&f.owner);
  ASSERT_TRUE(dialog.Create(CPlayoutDec::IDD, &f.owner));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  run.Grab(dialog.GetSafeHwnd());
  dialog.DestroyWindow();
  WritePlayoutMode(stored);
  app.m_pMainWnd = nullptr;
}

std::vector<Shot> DVTransmitShotTable() {
  return {
      {"dv-output", "Output DV: the device, its tape buttons, the output and the frames sent", TransmitShot},
      {"playout-choice", "Output audio/video in full-screen mode, with DV output chosen", PlayoutChoiceShot},
  };
}

const ShotGroup kDVTransmitShots("82-dv-output", DVTransmitShotTable);

}  // namespace
}  // namespace shots
