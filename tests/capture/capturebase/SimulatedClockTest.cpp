// Simulated devices deliver by the graph's clock: a test clock that the
// test steps decides exactly how many frames and sound buffers come, and a
// sound device whose clock runs fast delivers that much more.
#include <gtest/gtest.h>

#include <atomic>

#include "SimulatedCaptureFixture.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/GraphHelpers.h"
#include "support/Deadline.h"

namespace {

using capturefix::SteppedClock;

// Runs a graph of one simulated device and a sample grabber on a clock that moves only when the
// test says so, and counts the samples that come through. A test describes its device, calls
// Build, starts the graph, moves the clock and waits for an exact count, which must still stand
// after Stop. The counter and the clock are plain fixture members with fixed reference counts, so
// a Release from the graph cannot free them, and TearDown has to detach both before they go.
class Counter : public ISampleGrabberCB {
 public:
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT SampleCB(double, IMediaSample*) override {
    // Atomic, because the test thread polls the count while the graph may deliver on a thread of
    // its own.
    ++samples;
    return S_OK;
  }
  HRESULT BufferCB(double, BYTE*, LONG) override { return S_OK; }
  std::atomic<int> samples{0};
};

class SimulatedClock : public capturefix::SimulatedCaptureTest {
 protected:
  // The first device of the category into a counting grabber, on the clock.
  void Build(const GUID& category) {
    const std::vector<JxCaptureDevice> devices = JxListCaptureDevices(category);
    ASSERT_EQ(devices.size(), 1u);
    ASSERT_EQ(devices[0].createFilter(device_.Receive()), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               graph_.ReceiveVoid()),
              S_OK);
    ASSERT_EQ(graph_->AddFilter(device_.Get(), u"Device"), S_OK);
    JxComPtr<IBaseFilter> grabber;
    ASSERT_EQ(CreateAndAddFilter(graph_.Get(), CLSID_SampleGrabber, grabber.Receive(), u"Grabber",
                                 grab_.ReceiveVoid(), IID_ISampleGrabber),
              S_OK);
    // Mode 0 asks the grabber for SampleCB; with 1 it would call BufferCB, which counts nothing.
    grab_->SetCallback(&counter_, 0);
    ASSERT_EQ(ConnectFilters(graph_.Get(), device_.Get(), grabber.Get(), nullptr, TRUE), S_OK);
    JxComPtr<IMediaFilter> timing;
    ASSERT_EQ(graph_->QueryInterface(IID_IMediaFilter, timing.ReceiveVoid()), S_OK);
    ASSERT_EQ(timing->SetSyncSource(&clock_), S_OK);
    graph_->QueryInterface(IID_IMediaControl, control_.ReceiveVoid());
  }
  void TearDown() override {
    // Stopping comes first, so that no sample is on its way to the counter when the callback is
    // taken off.
    if (control_) control_->Stop();
    if (grab_) grab_->SetCallback(nullptr, 0);
    JxComPtr<IMediaFilter> timing;
    if (graph_ && SUCCEEDED(graph_->QueryInterface(IID_IMediaFilter, timing.ReceiveVoid())))
      timing->SetSyncSource(nullptr);
    control_ = {};
    grab_ = {};
    graph_ = {};
    device_ = {};
    SimulatedCaptureTest::TearDown();
  }
  SteppedClock clock_;
  Counter counter_;
  JxComPtr<IBaseFilter> device_;
  JxComPtr<IGraphBuilder> graph_;
  JxComPtr<ISampleGrabber> grab_;
  JxComPtr<IMediaControl> control_;
};

TEST_F(SimulatedClock, ACameraDeliversOneFrameForEachFrameTimeTheClockGoes) {
  DescribeCamera("camera", "Simulated Camera");  // 30 frames a second
  Build(CLSID_VideoInputDeviceCategory);
  ASSERT_EQ(control_->Run(), S_OK);
  EXPECT_TRUE(jxtest::WaitFor("the first frame", [&] { return counter_.samples.load() == 1; }));
  // Frames fall due at 0, 333333 and 666666 units after the start, so this step makes exactly two
  // more due.
  clock_.now += 2 * 333333;
  EXPECT_TRUE(jxtest::WaitFor("two frames more", [&] { return counter_.samples.load() == 3; }));
  control_->Stop();
  EXPECT_EQ(counter_.samples.load(), 3);
}

TEST_F(SimulatedClock, ASoundDeviceRunningFastDeliversItsTrueRate) {
  Provide(capturefix::SineSound(), "sine.raw");
  // 1920 frames a buffer; at 48048 Hz one comes every 399600 units.
  Describe("line-in", "[Device]\nCategory=audio\nFriendlyName=Fast Line In\nMedia=audio/pcm\nActualRate=48048\n"
                      "Loop=1\nSource=sine.raw\n");
  Build(CLSID_AudioInputDeviceCategory);
  ASSERT_EQ(control_->Run(), S_OK);
  // 1000000000 / 399600 is about 2502.5: the last buffer due is number 2502, with half a buffer to
  // spare, so a small rounding of the buffer time cannot tip the count.
  clock_.now += 100 * 10000000LL;  // 100 s: buffers 0 to 2502 (48000 Hz would give 2501)
  EXPECT_TRUE(jxtest::WaitFor("100 seconds of sound", [&] { return counter_.samples.load() == 2503; }));
  control_->Stop();
  EXPECT_EQ(counter_.samples.load(), 2503);
}

}  // namespace
