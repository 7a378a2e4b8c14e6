/*
 * Gives each capture test a folder of its own that stands for the devices plugged in, and moves a
 * stepped clock no faster than an export can follow. SetUp installs the simulated devices and
 * points their environment variable at the folder; the test then writes descriptions and copies
 * source files into it before it enumerates. The pictures and sound come from ffmpeg, and an empty
 * path means that none were made. TearDown restores the earlier device source and removes the
 * folder.
 */
#include "SimulatedCaptureFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "capture/capturebase/SnapShot.h"
#include "capture/exportcaptureproxy/ExportCaptureProxy.h"
#include "formats/support/FfmpegTool.h"
#include "outside/devices/sim/SimulatedDevices.h"
#include "platform/com/ComRuntime.h"
#include "support/Deadline.h"

namespace capturefix {

namespace {

// Raw video has no header, so the size and pixel format must be given again wherever the file is
// read, as in the camera's description.
std::string Pictures(const std::string& name, int frames, const char* pixelFormat) {
  return readerfix::FfmpegFixture(
      name, {"-f", "lavfi", "-i",
             "testsrc2=size=" + std::to_string(kWidth) + "x" + std::to_string(kHeight) + ":rate=30", "-frames:v",
             std::to_string(frames), "-f", "rawvideo", "-pix_fmt", pixelFormat});
}

}  // namespace

// Moves the clock by span in steps and waits after each one until the exporter has received what
// is due. Without statistics for the exporter there is nothing to wait for, and the clock jumps
// the whole span at once.
void AdvanceInFrameSteps(SteppedClock& clock, REFERENCE_TIME span, IJXVideoExport* exporter, REFERENCE_TIME step,
                         REFERENCE_TIME picturesFrom) {
  ExportCaptureStatistics s;
  if (!GetExportCaptureStatistics(exporter, &s)) {
    clock.now += span;
    return;
  }
  const REFERENCE_TIME start = clock.now.load(), end = start + span;
  const double samplesPerFrame = 1920;
  // Frames of sound ahead of the pictures when the first picture came
  // (pictures that begin late).
  double lead = 0;
  bool leadKnown = false;
  // What the run's start brings has come before the clock first moves.
  VideoStreamInfo info{};
  info.vsi_Size = sizeof info;
  info.vsi_Mask = VSI_ALL;
  const bool withSound = SUCCEEDED(exporter->GetExportInfo(&info, 0)) && info.vsi_AudioSampleRate > 0;
  jxtest::PollUntil([&] {
    GetExportCaptureStatistics(exporter, &s);
    // Pictures are awaited only if they begin at once, and sound only if the export has any;
    // otherwise this would wait for something that does not come.
    return (picturesFrom > 0 || s.videoReceived > 0) && (!withSound || s.audioReceived > 0);
  });
  while (clock.now.load() < end) {
    const LONGLONG sound = s.audioReceived;
    // The last step is cut to fit: a span of 100 in steps of 40 stops at 40, 80 and 100.
    clock.now = std::min(end, clock.now.load() + step);
    const REFERENCE_TIME elapsed = clock.now.load() - start;
    // The picture at the very start counts too: with picturesFrom 0 and two steps elapsed, 3 are
    // due. Before picturesFrom none is.
    const LONGLONG due = elapsed >= picturesFrom ? (elapsed - picturesFrom) / step + 1 : 0;
    // The devices look at the clock every few milliseconds: the pictures
    // due have come (before the first, the step's sound), the sound keeps
    // up with the pictures and the queues have room before the clock moves
    // on.
    jxtest::PollUntil([&] {
      GetExportCaptureStatistics(exporter, &s);
      if (s.videoQueued >= 8 || s.audioQueued >= 16) return false;
      // A shortened last step may bring no new sound, so it is not waited for.
      if (due == 0) return s.audioReceived > sound || elapsed % step != 0;
      if (s.videoReceived < due) return false;
      if (s.audioReceived == 0) return true;
      const double ahead = s.audioReceived / samplesPerFrame - static_cast<double>(s.videoReceived);
      if (!leadKnown) {
        // With 19200 samples and one picture received, the lead is 10 - 1 = 9; from then on
        // anything from 7 to 11 passes.
        lead = std::round(ahead);
        leadKnown = true;
      }
      return std::fabs(ahead - lead) <= 2;
    });
  }
}

std::string CameraFrames(int frames) { return Pictures("camera" + std::to_string(frames) + ".yuv", frames, "yuyv422"); }

std::string CameraFramesBgr(int frames) {
  // Converted from the camera's own file, so both formats show the same pictures.
  const std::string yuyv = CameraFrames(frames);
  if (yuyv.empty()) return yuyv;
  return readerfix::FfmpegFixture("camera" + std::to_string(frames) + ".bgr",
                                  {"-f", "rawvideo", "-pix_fmt", "yuyv422", "-s",
                                   std::to_string(kWidth) + "x" + std::to_string(kHeight), "-i", yuyv, "-f",
                                   "rawvideo", "-pix_fmt", "bgr24"});
}

// One second in stereo at 16 bits: 48000 * 2 * 2 = 192000 bytes.
std::string SineSound() {
  return readerfix::FfmpegFixture("sine.raw", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=1",
                                               "-ac", "2", "-f", "s16le", "-acodec", "pcm_s16le"});
}

void SimulatedCaptureTest::SetUp() {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  JxRegisterGraphKitClasses();
  JxRegisterFrameGrabClass();
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  // Suite and test name keep the folders of different tests apart. JXSTUDIO_HOME must be set, as a
  // string cannot be built from null.
  folder_ = std::string(std::getenv("JXSTUDIO_HOME")) + "/devices-" + info->test_suite_name() + "-" + info->name();
  std::filesystem::remove_all(folder_);
  std::filesystem::create_directories(folder_);
  // Fetches the earlier source for TearDown, so it must come before the simulated one is
  // installed.
  before_ = JxSetCaptureDeviceSource(nullptr);
  InstallSimulatedDevices();
  setenv(kDeviceSimulationVariable, folder_.c_str(), 1);
}

void SimulatedCaptureTest::TearDown() {
  JxSetCaptureDeviceSource(before_);
  unsetenv(kDeviceSimulationVariable);
  std::error_code ec;
  // With the error code a failed removal does not throw, and CoUninitialize still balances the
  // call in SetUp.
  std::filesystem::remove_all(folder_, ec);
  CoUninitialize();
}

void SimulatedCaptureTest::Describe(const std::string& name, const std::string& ini) {
  std::ofstream(folder_ + "/" + name + ".ini") << ini;
}

void SimulatedCaptureTest::Provide(const std::string& made, const std::string& as) {
  ASSERT_FALSE(made.empty()) << "ffmpeg made no file";
  std::filesystem::copy_file(made, folder_ + "/" + as, std::filesystem::copy_options::overwrite_existing);
}

void SimulatedCaptureTest::DescribeCamera(const std::string& name, const std::string& friendlyName,
                                          const std::string& extra) {
  // A test that wants other pictures provides camera.yuv first; otherwise one frame is made and
  // looped.
  if (!std::filesystem::exists(folder_ + "/camera.yuv")) Provide(CameraFrames(1), "camera.yuv");
  // The first of a key counts: what the test adds comes first.
  Describe(name, "[Device]\n" + extra + "Category=video\nFriendlyName=" + friendlyName +
                     "\nBus=usb\nVendor=046d\nProduct=0825\nInterface=00\nMedia=video/yuy2\nWidth=" +
                     std::to_string(kWidth) + "\nHeight=" + std::to_string(kHeight) +
                     "\nFrameRate=30\nLoop=1\nSource=camera.yuv\n");
}

}  // namespace capturefix
