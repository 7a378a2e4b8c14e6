// A folder of simulated capture devices for the capture tests: the
// enumerator lists what its INI files describe, each device playing a file
// ffmpeg made (testsrc2 pictures as raw YUY2, a sine as raw 16-bit stereo).
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "formats/jxv/ExportModuleInterfaces.h"
#include "platform/media/dshow/DShow.h"
#include "platform/media/dshow/DeviceEnumerator.h"

namespace capturefix {

// 160 x 120 pictures at 30 frames a second; `frames` of them.
constexpr int kWidth = 160;
constexpr int kHeight = 120;
std::string CameraFrames(int frames);
// ffmpeg's decode of those YUY2 pictures to 24-bit B, G, R rows, top-down.
std::string CameraFramesBgr(int frames);
// 48000 Hz stereo sine, 16-bit little-endian, one second.
std::string SineSound();

// A graph clock that stands still until the test moves it (the simulated
// devices deliver by it).
class SteppedClock : public IReferenceClock {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    *object = riid == IID_IReferenceClock || riid == IID_IUnknown ? this : nullptr;
    return *object ? S_OK : E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetTime(REFERENCE_TIME* time) override {
    *time = now.load();
    return S_OK;
  }
  std::atomic<REFERENCE_TIME> now{5000000};
};

// Moves the clock on by `span` from where the run started, one frame time
// of the device (`step`) after the other, each once the pictures due by
// then (the first at `picturesFrom`) have reached the record exporter and
// the exporter's queues have room again: as real time paces a capture, so
// that an exporter that queues (the export capture proxy) drops nothing for
// a burst no device delivers. Any other exporter (or none) is not waited
// for.
void AdvanceInFrameSteps(SteppedClock& clock, REFERENCE_TIME span, IJXVideoExport* exporter,
                         REFERENCE_TIME step = 400000, REFERENCE_TIME picturesFrom = 0);

class SimulatedCaptureTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes the INI text as "<name>.ini"; copies a made file beside it.
  void Describe(const std::string& name, const std::string& ini);
  void Provide(const std::string& made, const std::string& as);
  // A camera of YUY2 pictures (the file as "camera.yuv").
  void DescribeCamera(const std::string& name, const std::string& friendlyName, const std::string& extra = "");
  std::string folder_;

 private:
  JxCaptureDeviceSource before_ = nullptr;
};

}  // namespace capturefix
