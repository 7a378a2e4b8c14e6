// The capture controller base on simulated devices: the device list and its
// records, binding a device into a graph, running and stopping it, graph
// events and a device unplugged while it runs.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "SimulatedCaptureFixture.h"
#include "capture/capturebase/CaptureBase.h"
#include "capture/common/CaptureTvServices.h"
#include "outside/devices/sim/SimulatedDevices.h"
#include "platform/com/ComPtr.h"
#include "platform/media/dshow/GraphHelpers.h"
#include "support/Deadline.h"

namespace {

using capturefix::SimulatedCaptureTest;

// Nothing is described until a test calls DescribeDevices or DescribeCamera, and a controller
// knows no device until its EnumerateDevices has run. The static helpers take the controller as an
// argument, so each test builds its own and binds it when it chooses.
class CaptureControllerBase : public SimulatedCaptureTest {
 protected:
  // Describes two video devices and one sound device. The tests count on the numbers and positions
  // that follow: the flags 2 | 4 | 0x20, for instance, must put the camcorder at index 2, so a
  // device added here changes the expected counts.
  void DescribeDevices() {
    DescribeCamera("a-camera", "Simulated Camera");
    // The temporary stream closes at the end of the statement, so all 288000 bytes are in the file
    // before the description that names it is written.
    std::ofstream(folder_ + "/tape.dv", std::ios::binary) << std::string(144000 * 2, '\x1f');
    Describe("b-camcorder", "[Device]\nCategory=video\nFriendlyName=Simulated Camcorder\nBus=firewire\n"
                            "Vendor=0080\nProduct=1234\nSpecifier=00a02d\nMedia=interleaved/dvsd\nSource=tape.dv\n");
    Provide(capturefix::SineSound(), "sine.raw");
    Describe("c-line-in", "[Device]\nCategory=audio\nFriendlyName=Simulated Line In\nMedia=audio/pcm\n"
                          "Source=sine.raw\n");
  }
  // The initialiser writes the size word that BindDevice checks: 40 is accepted, while 48 is
  // refused with E_INVALIDARG before any graph exists.
  static CaptureDeviceSelection ByIndex(DWORD index) {
    CaptureDeviceSelection selection;
    CCaptureControllerBase::InitBitmapInfoHeader(&selection);
    selection.flags = kSelectByIndex;
    selection.listIndex = index;
    return selection;
  }
  // GetDeviceInfo fills a record only if its size word is right, so that is set first. A failure
  // becomes the text "(none)", which shows up in a failed comparison instead of an empty name.
  static std::string NameAt(CCaptureControllerBase& controller, int32_t index) {
    JXVideoDevice device{};
    device.size = kJXVideoDeviceSize;
    if (controller.GetDeviceInfo(index, &device) != S_OK) return "(none)";
    return device.name;
  }
  // The capture pin into a null renderer, so that the device's frames go
  // somewhere while the graph runs.
  static void RenderCapturePin(CCaptureControllerBase& controller) {
    // Needs a bound device, because both the graph and the capture pin are used without a check. A
    // failed ASSERT here leaves only this helper, not the test that called it.
    JxComPtr<IBaseFilter> sink;
    ASSERT_EQ(CreateAndAddFilter(controller.Graph(), CLSID_NullRenderer, sink.Receive(), u"Null"), S_OK);
    JxComPtr<IPin> in;
    ASSERT_EQ(FindInputPin(sink.Get(), in.Receive(), TRUE), 0);
    ASSERT_EQ(controller.Graph()->ConnectDirect(controller.CapturePin(), in.Get(), nullptr), S_OK);
  }
  // Waits up to 1000 ms, since a graph may still be changing state when it is asked. The start
  // value -1 matches no state; 0 would read as State_Stopped if GetState wrote nothing.
  static FILTER_STATE State(CCaptureControllerBase& controller) {
    JxComPtr<IMediaControl> control;
    controller.Graph()->QueryInterface(IID_IMediaControl, control.ReceiveVoid());
    OAFilterState state = -1;
    control->GetState(1000, &state);
    return static_cast<FILTER_STATE>(state);
  }
};

TEST_F(CaptureControllerBase, TheFlagsChooseWhichDevicesTheListHoldsAndHowOften) {
  DescribeDevices();
  CCaptureControllerBase controller;
  int32_t count = -1;
  // The value 2 selects sound devices only when it stands alone. Joined with 4 | 8 below, it
  // yields four entries from the two video devices.
  EXPECT_EQ(controller.EnumerateDevices(&count, 2), S_OK);  // exactly 2: sound devices
  EXPECT_EQ(count, 1);
  EXPECT_EQ(NameAt(controller, 0), "Simulated Line In");
  EXPECT_EQ(controller.EnumerateDevices(&count, 2 | 4 | 8), S_OK);  // each video device twice
  EXPECT_EQ(count, 4);
  EXPECT_EQ(NameAt(controller, 0), "Simulated Camera");
  EXPECT_EQ(NameAt(controller, 1), "Simulated Camera");
  EXPECT_EQ(NameAt(controller, 2), "Simulated Camcorder");
  EXPECT_EQ(controller.EnumerateDevices(&count, 4 | 0x20), S_OK);  // FireWire devices only
  EXPECT_EQ(count, 1);
  EXPECT_EQ(NameAt(controller, 0), "Simulated Camcorder");
  // The flag 4 alone selects nothing here. The list is built anew by each call, so the camcorder
  // found just before is gone as well.
  controller.EnumerateDevices(&count, 4);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(controller.DeviceListSize(), 0);
  // The controller already exists at this point, so this shows that the variable counts at the
  // time of enumeration. TearDown unsets it again, which does nothing to a variable already
  // absent.
  unsetenv(kDeviceSimulationVariable);
  controller.EnumerateDevices(&count, 2);
  EXPECT_EQ(count, 0);  // no device here: an empty list, no error
}

TEST_F(CaptureControllerBase, ADeviceRecordIsGivenOnlyForItsSizeWordAndAnIndexInTheList) {
  DescribeDevices();
  CCaptureControllerBase controller;
  int32_t count = 0;
  controller.EnumerateDevices(&count, 2 | 4 | 0x20);
  // Fatal, because index 2 is used as the camcorder from here on.
  ASSERT_EQ(count, 3);
  JXVideoDevice device{};
  device.size = kJXVideoDeviceSize;
  EXPECT_EQ(controller.GetDeviceInfo(0, nullptr), E_POINTER);
  EXPECT_EQ(controller.GetDeviceInfo(2, &device), S_OK);
  EXPECT_STREQ(device.name, "Simulated Camcorder");
  EXPECT_EQ(device.size, 1040u);
  EXPECT_EQ(device.kind & 0xF0, 0x80u);  // FireWire
  EXPECT_NE(device.moniker, nullptr);
  JXVideoDevice wrong{};
  // One byte short of the 1040 a valid record carries: the size must match exactly.
  wrong.size = 1039;
  EXPECT_EQ(controller.GetDeviceInfo(0, &wrong), E_INVALIDARG);
  EXPECT_EQ(wrong.name[0], 0);  // refused, not read
  // Valid indexes in a list of three are 0 to 2. Of the negative ones only -1 has a meaning, the
  // bound device, and it fails as long as none is bound.
  EXPECT_EQ(controller.GetDeviceInfo(3, &device), E_FAIL);
  EXPECT_EQ(controller.GetDeviceInfo(-2, &device), E_FAIL);
  EXPECT_EQ(controller.GetDeviceInfo(-1, &device), E_FAIL);  // nothing bound
  const CaptureDeviceSelection selection = ByIndex(2);
  ASSERT_EQ(controller.BindDevice(&selection), S_OK);
  // The name still holds "Simulated Camcorder" from the call with index 2. Clearing it makes the
  // next check depend on what the index -1 writes; the size word is left as it was.
  std::memset(device.name, 0, sizeof device.name);
  EXPECT_EQ(controller.GetDeviceInfo(-1, &device), S_OK);
  EXPECT_STREQ(device.name, "Simulated Camcorder");
  // The stream kind is read after this check has run: 4 for the camcorder's interleaved DV, 0 for
  // the camera in the next test.
  controller.CheckDVOutput();
  EXPECT_EQ(controller.StreamKind(), 4);
  // A bound device that is not in the list is described from its moniker.
  controller.EnumerateDevices(&count, 2);
  EXPECT_EQ(controller.GetDeviceInfo(-1, &device), S_OK);
  EXPECT_STREQ(device.name, "Simulated Camcorder");
  controller.ReleaseGraph();
}

TEST_F(CaptureControllerBase, BindingFindsTheCapturePinAndHonoursTheWantedMediaType) {
  DescribeDevices();
  CCaptureControllerBase controller;
  int32_t count = 0;
  EXPECT_EQ(controller.BindDevice(nullptr), E_POINTER);
  CaptureDeviceSelection none = ByIndex(0);
  EXPECT_EQ(controller.BindDevice(&none), E_FAIL);  // an empty list
  CaptureDeviceSelection wrongSize = ByIndex(0);
  wrongSize.size = 48;
  // The list is filled first so that the refusal comes from the size word. With an empty list a
  // failure would prove nothing about it, as the call above shows.
  controller.EnumerateDevices(&count, 4 | 8);
  EXPECT_EQ(controller.BindDevice(&wrongSize), E_INVALIDARG);
  EXPECT_EQ(controller.Graph(), nullptr);
  controller.EnumerateDevices(&count, 4 | 8);
  CaptureDeviceSelection sound = ByIndex(0);
  sound.flags |= kSelectNeedsMediaType;
  sound.mediaType = MEDIATYPE_Audio;
  EXPECT_EQ(controller.BindDevice(&sound), E_FAIL);  // the camera's pin has pictures only
  EXPECT_EQ(controller.CapturePin(), nullptr);
  // The failed binding left no capture pin; what remains of the graph is dropped before the camera
  // is bound by another route.
  controller.ReleaseGraph();
  JXVideoDevice camera{};
  camera.size = kJXVideoDeviceSize;
  ASSERT_EQ(controller.GetDeviceInfo(0, &camera), S_OK);
  CaptureDeviceSelection byMoniker;
  CCaptureControllerBase::InitBitmapInfoHeader(&byMoniker);
  EXPECT_EQ(byMoniker.size, 40u);
  byMoniker.flags = kSelectByMoniker | kSelectNeedsMediaType;
  // The moniker comes from the list record, and the controller must later report this very
  // pointer, not merely an equal device.
  byMoniker.moniker = camera.moniker;
  byMoniker.mediaType = MEDIATYPE_Video;
  ASSERT_EQ(controller.BindDevice(&byMoniker), S_OK);
  EXPECT_NE(controller.CapturePin(), nullptr);
  EXPECT_EQ(controller.PreviewPin(), nullptr);
  EXPECT_EQ(controller.DeviceMoniker(), camera.moniker);
  controller.CheckDVOutput();
  EXPECT_EQ(controller.StreamKind(), 0);
  EXPECT_FALSE(controller.IsVfwDevice());
  BYTE caps[64];
  // The fill makes the zero in the first byte a proof that GetDeviceCaps wrote to the buffer.
  std::memset(caps, 0xEE, sizeof caps);
  EXPECT_EQ(controller.GetDeviceCaps(caps), S_OK);
  EXPECT_EQ(caps[0], 0);
  EXPECT_EQ(controller.GetDeviceCaps(nullptr), E_POINTER);
  // The cast picks the overload for the plain header, as a bare nullptr would fit the one for a
  // selection too.
  EXPECT_EQ(CCaptureControllerBase::InitBitmapInfoHeader(static_cast<BITMAPINFOHEADER*>(nullptr)), 0);
  controller.ReleaseGraph();
  EXPECT_EQ(controller.Graph(), nullptr);
  EXPECT_EQ(controller.CaptureFilter(), nullptr);
}

TEST_F(CaptureControllerBase, RunOnARunningGraphOnlyWaitsAndStopStopsIt) {
  DescribeDevices();
  CCaptureControllerBase controller;
  int32_t count = 0;
  controller.EnumerateDevices(&count, 4 | 8);
  const CaptureDeviceSelection selection = ByIndex(0);
  ASSERT_EQ(controller.BindDevice(&selection), S_OK);
  RenderCapturePin(controller);
  // The events are set up after the pin is connected and before the graph runs, so that none
  // raised while running is missed.
  ASSERT_EQ(controller.SetUpMediaEvents(), S_OK);
  EXPECT_EQ(controller.Run(), S_OK);
  EXPECT_EQ(State(controller), State_Running);
  EXPECT_EQ(controller.Run(), S_OK);
  EXPECT_EQ(State(controller), State_Running);
  // Zero means that no event has ended the graph; a lost device gives 1.
  EXPECT_EQ(controller.HandleMediaEvents(), 0);
  EXPECT_EQ(controller.Stop(), S_OK);
  EXPECT_EQ(State(controller), State_Stopped);
  controller.ReleaseGraph();
}

TEST_F(CaptureControllerBase, AnUnpluggedDeviceEndsTheGraphThroughItsEvent) {
  DescribeCamera("camera", "Simulated Camera", "LoseAfterFrames=3\n");
  CCaptureControllerBase controller;
  int32_t count = 0;
  controller.EnumerateDevices(&count, 4 | 8);
  const CaptureDeviceSelection selection = ByIndex(0);
  ASSERT_EQ(controller.BindDevice(&selection), S_OK);
  RenderCapturePin(controller);
  ASSERT_EQ(controller.SetUpMediaEvents(), S_OK);
  ASSERT_EQ(controller.Run(), S_OK);
  // The loss arrives while the graph runs, so the events are polled until one call answers 1. That
  // same call releases the graph: the pointers below are null without a ReleaseGraph here.
  EXPECT_TRUE(jxtest::WaitFor("the device-lost event", [&] { return controller.HandleMediaEvents() == 1; }));
  EXPECT_EQ(controller.Graph(), nullptr);
  EXPECT_EQ(controller.CaptureFilter(), nullptr);
  EXPECT_EQ(controller.CapturePin(), nullptr);
  EXPECT_EQ(controller.HandleMediaEvents(), 0);  // nothing left to drain
}

// A preview output that keeps the record it was placed with.
class Placement : public IJXVideoOutputPlacement {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    *object = riid == IID_IJXVideoOutputPlacement || riid == IID_IUnknown ? this : nullptr;
    return *object ? S_OK : E_NOINTERFACE;
  }
  // The counts are constants because the object lives on the test's stack and must not be deleted
  // by a Release.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT SetOutputDevice(const VideoOutputDeviceRecord* r) override {
    // Copies the record, so the test can read it after the caller's own is gone.
    record = *r;
    return S_OK;
  }
  VideoOutputDeviceRecord record{};
};

class PlacedController : public CCaptureControllerBase {
 public:
  explicit PlacedController(IUnknown* output) { m_pVideoOutput = output; }
  // The pointer was stored without an AddRef. This body runs before the base destructor, which
  // therefore finds no output to deal with.
  ~PlacedController() override { m_pVideoOutput = nullptr; }
  void SetRect(const RECT& r) { m_rcVideo = r; }
};

TEST(CaptureControllerWindow, TheRecorderLetterboxesOrTrimsThePreviewAndTheAnswerStaysFail) {
  Placement output;
  PlacedController controller(&output);
  controller.SetNotifyWindow(reinterpret_cast<HWND>(0x1234));
  controller.SetRect({0, 0, 640, 480});
  EXPECT_EQ(controller.SetVideoWindowPosition(), E_FAIL);
  EXPECT_EQ(output.record.size, 152u);
  EXPECT_EQ(output.record.kind, 132u);
  EXPECT_EQ(output.record.window, reinterpret_cast<HWND>(0x1234));
  EXPECT_EQ(output.record.rect.top, 0);
  // Static, so that the lambda can read it without a capture and sees the later change to 1.
  static int32_t mode = 2;
  // Update hands back the services as they were. The slot outlives this test, so they are put back
  // at the end; the checks between are EXPECTs, which do not leave early.
  const CaptureTvServices before = CaptureTvServiceSlot().Update([](CaptureTvServices& s) {
    s.isRecorderWindowActive = [] { return true; };
    s.recorderPictureMode = [] { return mode; };
  });
  EXPECT_EQ(controller.SetVideoWindowPosition(), E_FAIL);
  EXPECT_EQ(output.record.rect.top, 60);  // (480 - 640 * 0.5625) / 2
  EXPECT_EQ(output.record.rect.bottom, 420);
  EXPECT_DOUBLE_EQ(output.record.aspect, 16.0 / 9.0);
  mode = 1;
  controller.SetVideoWindowPosition();
  // Mode 1 trims 4 lines at each edge whatever the aspect: 480 - 4 = 476 at the bottom.
  EXPECT_EQ(output.record.rect.top, 4);
  EXPECT_EQ(output.record.rect.bottom, 476);
  CaptureTvServiceSlot().Exchange(before);
}

TEST(CaptureControllerEvents, EveryEventCodeHasItsTraceLine) {
  EXPECT_STREQ(MediaEventText(1), "MediaEvent -   All data has been rendered.\n");
  EXPECT_STREQ(MediaEventText(31), "MediaEvent (DX8!) -   The device has gone.\n");
  // The codes 15 and 30 lie between known ones, so a mere upper limit would not be enough to tell
  // them apart.
  for (LONG unknown : {15, 30, 32, 0x8000})
    EXPECT_STREQ(MediaEventText(unknown), "MediaEvent - no known (DShow6) EVENT!\n");
}

}  // namespace
