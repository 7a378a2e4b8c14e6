#include "capture/common/CaptureInstall.h"

#include <mutex>

#include "audio/playback/PlaybackPeerServices.h"
#include "capture/capturebase/SnapShot.h"
#include "capture/common/ProgramPaths.h"
#include "capture/dscapturectrl/StatisticsFilter.h"
#include "capture/dvrecord/StreamSettings.h"
#include "capture/filters/MuxWriterFilter.h"
#include "outside/devices/alsa/AlsaMixer.h"
#include "outside/devices/sim/SimulatedDevices.h"
#include "outside/devices/alsa/AlsaCapture.h"
#include "outside/devices/v4l2/V4l2CaptureDevice.h"
#include "platform/media/dshow/DShow.h"

namespace {

std::mutex g_awakeLock;
bool g_awake = false;
BOOL g_screenSaverWasOn = FALSE;

// Playback asks once when it starts and once when it ends; a repeated ask
// keeps the flag saved by the first.
void KeepDisplayAwake(bool awake) {
  std::lock_guard<std::mutex> guard(g_awakeLock);
  if (awake == g_awake) return;
  g_awake = awake;
  if (awake) SuspendPowerSaving(&g_screenSaverWasOn);
  else RestorePowerSaving(g_screenSaverWasOn);
}

}  // namespace

void InstallCaptureServices() {
  // The graph kit's classes are there at every start; the simulated
  // devices only where the environment names their folder.
  JxRegisterGraphKitClasses();
  // The program's own filters of the capture graphs: the statistics
  // filters and the frame grabber of the snapshot branch.
  JxRegisterStatisticsClasses();
  JxRegisterFrameGrabClass();
  // The hand-over of a tuned digital TV programme to the multiplex writer.
  JxRegisterMuxWriterClass();
  // The sound cards' mixers, the simulated devices, and the sound cards'
  // capture devices (the capture dialog's and the recorder's sound lists)
  // and the Video4Linux MPEG encoders and picture devices as they are
  // present at each listing. The simulated devices' source goes first: the
  // two after it list its devices before their own.
  InstallAlsaMixers();
  InstallSimulatedDevices();
  InstallAlsaCaptureDevices();
  InstallV4l2Devices();
  // The stream settings records of the media readers.
  InstallStreamSettingsServices();
  PlaybackPeerServiceSlot().Update([](PlaybackPeerServices& s) { s.keepDisplayAwake = KeepDisplayAwake; });
}
