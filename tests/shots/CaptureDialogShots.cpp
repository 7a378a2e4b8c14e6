// The capture dialog on the simulated TV card and its sound card, which play
// pictures and a tone ffmpeg makes: video recording with the live preview,
// single-frame capture, "Edit after recording" and the advanced settings of
// the open device; the sound-card "Audio recording" window on an ALSA PCM of
// its own and its advanced capture settings.
#include "Shots.h"
#include "ShownFolders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "capture/capturebase/SnapShot.h"
#include "capture/capturedlg/CaptureAdv.h"
#include "capture/capturedlg/CaptureAudioDlg.h"
#include "capture/capturedlg/CaptureDlg.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "capture/options/CaptureOptions.h"
#include "core/DialogScript.h"
#include "core/files/ProgramFolders.h"
#include "core/settings/ProgramSettings.h"
#include "formats/support/FfmpegTool.h"
#include "monitor/videomode/JxVideoRendererFilter.h"
#include "monitor/videomode/JxVideoSourceFilter.h"
#include "outside/devices/sim/SimulatedDevices.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/WaveIn.h"
#include "platform/media/dshow/DeviceEnumerator.h"
#include "platform/mfc/WinApp.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"

namespace shots {
namespace {

namespace fs = std::filesystem;

// Photographs the capture dialogs by opening each one against made-up devices and grabbing its
// window once it stands. CaptureScene swaps the process-wide state (main window, settings, device
// source, environment variable) for its own and puts it back when it ends, so it is declared
// before the dialog and outlives it. The modal dialogs block in DoModal, so a ModalScript set up
// beforehand takes the picture and closes them from inside their loop. The options and audio
// windows need no TV card and set up their smaller surroundings themselves.
class CaptureScene {
 public:
  explicit CaptureScene(ShotFixture& f) : app_("CaptureShots") {
    app_.m_pMainWnd = &f.owner;
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    JxRegisterGraphKitClasses();
    JxRegisterFrameGrabClass();
    JxRegisterVideoRendererClasses();
    JxRegisterVideoModeFilterClasses();
    savedKind_ = ProgramSettings.VideoOptimizationModeCapture;
    ProgramSettings.VideoOptimizationModeCapture = 5;
    // Deleted here and again in the destructor, so that no capture setting passes from one shot to
    // the next in either direction.
    CDirectShowController::DeleteCaptureRegistryKey();
    const fs::path devices = folder_ / "devices";
    fs::create_directories(devices);
    fs::create_directories(folder_ / "capture");
    // Colour bars: the preview shows them, and none is the overlays' key
    // colour, which the picture checks look for.
    const std::string card = readerfix::FfmpegFixture(
        "capture-shot-bars.yuv", {"-f", "lavfi", "-i", "smptebars=size=720x576:rate=25", "-frames:v", "10", "-f",
                                  "rawvideo", "-pix_fmt", "yuyv422"});
    // Two seconds of 16-bit stereo at 48000 Hz come to 48000 x 2 x 2 x 2 = 384000 bytes. The sine
    // source gives one channel, and "-ac 2" makes it two.
    const std::string tone = readerfix::FfmpegFixture(
        "capture-shot-tone.raw", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=2", "-ac", "2",
                                  "-f", "s16le", "-acodec", "pcm_s16le"});
    // An empty path means there is no fixture to copy. The descriptions below are still written
    // then, and name a source file that is not in the folder.
    if (!card.empty()) fs::copy_file(card, devices / "card.yuv", fs::copy_options::overwrite_existing);
    if (!tone.empty()) fs::copy_file(tone, devices / "sine.raw", fs::copy_options::overwrite_existing);
    // Raw video carries no header, so the width, height, rate and yuy2 format here have to agree
    // with the ffmpeg arguments above. The stream is a temporary that closes at the end of the
    // statement, so the file is complete before the devices are installed.
    std::ofstream(devices / "card.ini")
        << "[Device]\nCategory=video\nFriendlyName=Simulated TV Card\nBus=pci\nMedia=video/yuy2\n"
           "Width=720\nHeight=576\nFrameRate=25\nLoop=1\nSource=card.yuv\nFormats=720x576@25/yuy2\n"
           "Standards=0x11\nStandard=0x10\nInputs=tuner,composite,svideo\nAudioInputs=tuner,line\n"
           "Channels=2-69\nChannelPlan=48250000+7000000\nChannel5=signal\n"
           // The facts its driver gives, which "Advanced settings" shows.
           "Vendor=1A2B\nProduct=7160\nPciSubsystem=00011A2B\nDriverProvider=Simulated Devices\n"
           "DriverDesc=Simulated TV Card (PAL, stereo)\nDriverVersion=1.4.2.0\nDriverDate=14.03.2026\n";
    std::ofstream(devices / "sound.ini")
        << "[Device]\nCategory=audio\nFriendlyName=Simulated TV Card Sound\nBus=pci\nMedia=audio/pcm\n"
           "FrameRate=25\nLoop=1\nSource=sine.raw\n";
    // The call hands back the source that was in place. It comes before InstallSimulatedDevices so
    // that before_ holds the state from before the scene, which the destructor returns to.
    before_ = JxSetCaptureDeviceSource(nullptr);
    InstallSimulatedDevices();
    setenv(kDeviceSimulationVariable, devices.c_str(), 1);
    SetProgramFolder(kFolderCapture, nullptr, ((folder_ / "capture").string() + "/").c_str());
  }
  // The body runs before any member is destroyed, so folder_ is still valid for the last step. The
  // folder goes only after the device source and the variable have stopped pointing at it.
  ~CaptureScene() {
    app_.m_pMainWnd = nullptr;
    CDirectShowController::DeleteCaptureRegistryKey();
    ProgramSettings.VideoOptimizationModeCapture = savedKind_;
    JxSetCaptureDeviceSource(before_);
    unsetenv(kDeviceSimulationVariable);
    CoUninitialize();
    fs::remove_all(folder_);
  }

  // The folder the dialogs record into.
  fs::path CaptureFolder() const { return folder_ / "capture"; }

  // Lets the preview draw a few pictures into the dialog.
  static void LetThePreviewRun(CCaptureDlg& dialog) {
    if (!dialog.Controller()) return;
    // The condition looks at nothing but the clock, so this is a fixed wait that keeps handling
    // messages, which a plain sleep would not do. At 25 pictures a second, 400 ms is time for
    // about ten.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    jxtest::PollUntil([&] { return std::chrono::steady_clock::now() >= until; }, [] { JxPumpMessages(); });
    // Asks for a full repaint and pumps once more, so that the paint is handled before the caller
    // grabs the window.
    InvalidateRect(dialog.GetSafeHwnd(), nullptr, TRUE);
    JxPumpMessages();
  }

 private:
  CWinApp app_;
  // Has to stay above shown_, whose initialiser reads it: members are built in the order of their
  // declaration.
  const fs::path folder_ = jxtest::ScratchDir("capture-shot");
  // The recordings' folder shows as the person's.
  const ShowFolderAs shown_{folder_ / "capture", "/home/user/Videos/Capture"};
  JxCaptureDeviceSource before_ = nullptr;
  long savedKind_ = 0;
};

void CaptureDialogShot(ShotFixture& f, ShotRun& run, int mode) {
  CaptureScene scene(f);
  // "Left space on drive" shows what a person's disc has free, not the test
  // machine's, which changes from run to run.
  const FixedFreeSpace disc(scene.CaptureFolder(), 47'356ll << 20);
  CCaptureDlg dialog(mode, &f.owner, 33405);
  dialog.SetTargetProject(f.movie);
  // Set up before DoModal, which does not return until the dialog closes. The script holds the
  // dialog by reference to reach its controller, and its click on Cancel is what ends DoModal.
  dialogtest::ModalScript script([&](HWND d) {
    CaptureScene::LetThePreviewRun(dialog);
    run.Grab(d);
    dialogtest::Click(d, IDCANCEL);
  });
  dialog.DoModal();
  JxPumpMessages();
}

void AdvancedShot(ShotFixture& f, ShotRun& run) {
  CaptureScene scene(f);
  CCaptureDlg dialog(kCaptureModeVideo, &f.owner, 33405);
  dialogtest::ModalScript script([&](HWND d) {
    // The advanced settings open from the dialog's button, in a loop of
    // their own.
    dialogtest::ModalScript inner([&](HWND advanced) {
      run.Grab(advanced);
      dialogtest::Click(advanced, IDOK);
    });
    // The inner script must already exist at this click, because the advanced dialog runs its loop
    // from within it. Only when that dialog has gone is the outer one cancelled.
    dialogtest::Click(d, CCaptureDlg::kAdvancedId);
    dialogtest::Click(d, IDCANCEL);
  });
  dialog.DoModal();
  JxPumpMessages();
}

void OptionsShot(ShotFixture& f, ShotRun& run, int mode, uint32_t flags) {
  CWinApp app("CaptureShots");
  app.m_pMainWnd = &f.owner;
  const int32_t savedFlags = ProgramSettings.CaptureOptionFlags;
  // Set before the dialog is built and put back after it has closed, so the shot shows exactly the
  // flags of its table row. For the analog row they are 0x20 | 0x02 | 0x08 = 0x2A.
  ProgramSettings.CaptureOptionFlags = static_cast<int32_t>(flags);
  CCaptureOptions options(mode, &f.owner);
  dialogtest::ModalScript script([&](HWND d) {
    run.Grab(d);
    dialogtest::Click(d, IDCANCEL);
  });
  options.DoModal();
  JxPumpMessages();
  ProgramSettings.CaptureOptionFlags = savedFlags;
  app.m_pMainWnd = nullptr;
}

void AudioWindowShot(ShotFixture& f, ShotRun& run, bool advanced) {
  CWinApp app("CaptureShots");
  app.m_pMainWnd = &f.owner;
  // ALSA's null PCM needs no hardware and reads as silence, so the picture does not depend on the
  // sound card of the machine. It is the one device listed, and RecordDevice 0 below selects it.
  JxWaveInUseConfiguration("pcm.silent { type null }\n", {{"Line In (Simulated Sound Card)", "silent"}}, false);
  const int32_t savedDevice = ProgramSettings.RecordDevice;
  ProgramSettings.RecordDevice = 0;
  const fs::path folder = jxtest::ScratchDir("capture-shot-audio");
  const ShowFolderAs shown(folder, "/home/user/Music");
  // 47'356 MiB, about 46 GiB. The ll suffix matters: shifted by 20 bits, the number no longer fits
  // a 32-bit int.
  const FixedFreeSpace disc(folder, 47'356ll << 20);
  SetProgramFolder(kFolderCapture, nullptr, (folder.string() + "/").c_str());
  OpenCaptureAudioDialog(f.movie);
  JxPumpMessages();
  // This window is modeless, so it can be grabbed directly; only its advanced settings need a
  // script. If it did not open, no picture is taken, but the settings and the folder are still put
  // back below.
  if (CCaptureAudioDlg* window = CurrentCaptureAudioDialog()) {
    if (advanced) {
      dialogtest::ModalScript script([&](HWND d) {
        run.Grab(d);
        dialogtest::Click(d, IDCANCEL);
      });
      dialogtest::Click(window->GetSafeHwnd(), CCaptureAudioDlg::kAdvancedId);
    } else {
      run.Grab(window->GetSafeHwnd());
    }
    // Monitoring ends while the window still exists. The pointer is not used again once the window
    // is destroyed.
    window->StopMonitoring();
    window->DestroyWindow();
  }
  JxPumpMessages();
  ProgramSettings.RecordDevice = savedDevice;
  JxWaveInUseConfiguration("", {}, false);
  fs::remove_all(folder);
  app.m_pMainWnd = nullptr;
}

std::vector<Shot> CaptureDialogShotTable() {
  return {
      {"capture-dialog-video", "Video recording: the TV card's preview, its sound card, the presets, inputs and timers",
       [](ShotFixture& f, ShotRun& run) { CaptureDialogShot(f, run, kCaptureModeVideo); }},
      {"capture-dialog-single-frame", "Single-frame capture: the TV card's preview, frames per picture and interval",
       [](ShotFixture& f, ShotRun& run) { CaptureDialogShot(f, run, kCaptureModeSingleFrame); }},
      {"capture-advanced", "Advanced settings of the TV card: its driver facts and its dialogs",
       [](ShotFixture& f, ShotRun& run) { AdvancedShot(f, run); }},
      {"capture-options-analog", "Edit after recording from the capture dialog: scenes as takes and the ad search",
       [](ShotFixture& f, ShotRun& run) { OptionsShot(f, run, kCaptureOptionsAnalog, 0x20 | 0x02 | 0x08); }},
      {"capture-options-chapters", "Edit after recording: chapter markers, which turn scenes and the ad search off",
       [](ShotFixture& f, ShotRun& run) { OptionsShot(f, run, kCaptureOptionsDV, 0x10); }},
      {"capture-audio-window", "Audio recording from a sound card: its device, qualities, folder and level meters",
       [](ShotFixture& f, ShotRun& run) { AudioWindowShot(f, run, false); }},
      {"capture-audio-advanced", "Advanced capture settings of the audio recording: mono, rate conversion, normalise",
       [](ShotFixture& f, ShotRun& run) { AudioWindowShot(f, run, true); }},
  };
}

// Takes the table as a function, not as a finished list, so it is left to ShotGroup when the rows
// are built.
const ShotGroup kCaptureDialogShots("73-capture-dialog", CaptureDialogShotTable);

}  // namespace
}  // namespace shots
