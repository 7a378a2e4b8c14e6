// Binding a device into its controller, through the factory as the capture
// dialog and the capture engine do, on simulated devices that carry the
// device paths of the quirk table: the generic initialisation (clock,
// standard, capabilities, presets, name), the hardware encoder card's
// colour converter in front of the preview, the TV cards whose capture pin
// is unusable or whose driver is not supported, the status registration
// and the device's dialogs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../capturebase/SimulatedCaptureFixture.h"
#include "capture/dscapturectrl/ControllerFactory.h"
#include "capture/dscapturectrl/DeviceControllers.h"
#include "core/system/Requesters.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/FilterBase.h"
#include "platform/media/dshow/GraphHelpers.h"

namespace {

using capturefix::SimulatedCaptureTest;

// The name of a pin, or empty text if there is no pin or it does not answer. QueryPinInfo hands
// out a counted reference to the filter, which has to be released or the filter would outlive its
// test. Each character is cut to eight bits, which suits the plain ASCII names used here.
std::string PinName(IPin* pin) {
  PIN_INFO info{};
  if (!pin || FAILED(pin->QueryPinInfo(&info))) return {};
  if (info.pFilter) info.pFilter->Release();
  std::string name;
  for (const char16_t* c = info.achName; *c; ++c) name += static_cast<char>(*c);
  return name;
}

// The name under which the pin's filter is known, used to tell the card from its converter. Both
// queries hand out references: the filter's is taken over by the smart pointer, and the graph's is
// released by hand if the filter is in one.
std::string FilterNameOfPin(IPin* pin) {
  JxComPtr<IBaseFilter> filter;
  PIN_INFO info{};
  if (!pin || FAILED(pin->QueryPinInfo(&info))) return {};
  filter.Attach(info.pFilter);
  FILTER_INFO fi{};
  if (!filter || FAILED(filter->QueryFilterInfo(&fi))) return {};
  if (fi.pGraph) fi.pGraph->Release();
  std::string name;
  for (const char16_t* c = fi.achName; *c; ++c) name += static_cast<char>(*c);
  return name;
}

// The card's colour converter, as its driver package would install it.
class CTestConverter : public CJxPassThroughFilter {
 public:
  CTestConverter() : CJxPassThroughFilter(CLSID_WinPvrColorConverterOld) {}
};
// The query takes the caller's reference and Release drops the one from creation. If the interface
// is unknown, that Release destroys the filter and the caller gets the error.
HRESULT CreateTestConverter(REFIID riid, void** object) {
  auto* filter = new CTestConverter();
  const HRESULT hr = filter->QueryInterface(riid, object);
  filter->Release();
  return hr;
}

class DeviceInit : public SimulatedCaptureTest {
 protected:
  void TearDown() override {
    Close();
    SimulatedCaptureTest::TearDown();
  }
  // Ends the case, both between the rounds of a loop and from TearDown; clearing the pointers
  // makes a second call harmless. The converter's registration is withdrawn here too, so a case
  // that installed it does not affect the next.
  void Close() {
    if (controller_) {
      controller_->Shutdown();
      // Zero proves that nothing else, such as the graph or a callback, still holds the controller
      // after Shutdown.
      EXPECT_EQ(controller_->Release(), 0u);
      controller_ = nullptr;
    }
    if (moniker_) moniker_->Release();
    moniker_ = nullptr;
    JxUnregisterComClass(CLSID_WinPvrColorConverterOld);
  }
  // The controller the factory makes for the first video device, and its
  // initialisation's answer.
  HRESULT Open() {
    const std::vector<JxCaptureDevice> devices = JxListCaptureDevices(CLSID_VideoInputDeviceCategory);
    EXPECT_FALSE(devices.empty());
    // The expectation above does not leave the function, so this return is what keeps devices[0]
    // from being read on an empty list.
    if (devices.empty()) return E_FAIL;
    moniker_ = JxCreateDeviceMoniker(devices[0]);
    controller_ = CreateCaptureController(moniker_, 0);
    // The factory hands the controller out without a reference for the caller; this one is given
    // back in Close.
    controller_->AddRef();
    JXVideoDevice device{};
    device.size = kJXVideoDeviceSize;
    device.kind = 0;
    device.moniker = moniker_;
    // Differs from the friendly names that the tests describe, so a check of the device name shows
    // which of the two was taken.
    std::snprintf(device.name, sizeof device.name, "%s", "the list's name");
    return controller_->Initialize(&device);
  }
  // The lines of a card description that select the quirk. The text ends with a line break so that
  // formats can be appended.
  static std::string PciCard(const char* vendor, const char* device, const char* subsystem) {
    return std::string("Bus=pci\nVendor=") + vendor + "\nProduct=" + device + "\nPciSubsystem=" + subsystem + "\n";
  }
  CDirectShowController* controller_ = nullptr;
  IMoniker* moniker_ = nullptr;
};

TEST_F(DeviceInit, AGenericDeviceIsBoundWithItsClockStandardCapabilitiesPresetsAndName) {
  // Standards is a bit mask: 0x11 is AnalogVideo_NTSC_M (0x1) together with AnalogVideo_PAL_B
  // (0x10). The device starts on NTSC, so a PAL answer later can only come from a change made
  // during the initialisation.
  DescribeCamera("camera", "Simulated Camera", "Formats=720x576@25/yuy2;720x480@29.97/yuy2\nStandards=0x11\nStandard=0x1\n");
  ASSERT_EQ(Open(), S_OK);
  EXPECT_EQ(ControllerKind(controller_), CaptureControllerKind::Plain);
  // The moniker's friendly name, not the record's.
  EXPECT_EQ(controller_->VideoDeviceName(), "Simulated Camera");
  EXPECT_EQ(controller_->DeviceMoniker(), moniker_);
  // The country's standard (PAL here) replaced the device's NTSC.
  EXPECT_EQ(controller_->GetVideoStandard(), AnalogVideo_PAL_B);
  EXPECT_EQ(controller_->CaptureFormatCount(), 2);
  // Not a valid preset number, so a result of 0 or more shows that a preset was chosen.
  int32_t current = -1;
  ASSERT_EQ(controller_->GetCurrentPreset(&current), S_OK);
  EXPECT_GE(current, 0);
  // The graph runs on the device's clock.
  JxComPtr<IMediaFilter> graph;
  ASSERT_EQ(controller_->Graph()->QueryInterface(IID_IMediaFilter, graph.ReceiveVoid()), S_OK);
  JxComPtr<IReferenceClock> clock;
  graph->GetSyncSource(clock.Receive());
  JxComPtr<IReferenceClock> deviceClock;
  // A capture filter need not provide a clock. The comparison is made only where this query found
  // one.
  controller_->CaptureFilter()->QueryInterface(IID_IReferenceClock, deviceClock.ReceiveVoid());
  if (deviceClock) EXPECT_EQ(clock.Get(), deviceClock.Get());
}

TEST_F(DeviceInit, ADeviceThatCannotBeBoundLeavesNoNameAndTheFailure) {
  JxCaptureDevice broken;
  broken.category = CLSID_VideoInputDeviceCategory;
  broken.friendlyName = "Unplugged";
  broken.displayName = "@device:pnp:\\\\?\\usb#vid_046d&pid_0825#unplugged#global";
  // The moniker can be created and carries a name, but binding it to a filter fails.
  broken.createFilter = [](IBaseFilter**) { return static_cast<HRESULT>(E_FAIL); };
  JxAddCaptureDevice(broken);
  // Which failure code comes back is left open; it only has to be negative.
  EXPECT_LT(Open(), 0);
  // Neither the friendly name nor the one in the device record may remain, so a failed device is
  // not shown as bound.
  EXPECT_EQ(controller_->VideoDeviceName(), "");
  JxRemoveCaptureDevice(CLSID_VideoInputDeviceCategory, broken.displayName);
  // A record with a proper size but no moniker is refused just like a null record.
  JXVideoDevice none{};
  none.size = kJXVideoDeviceSize;
  EXPECT_EQ(controller_->Initialize(nullptr), E_FAIL);
  EXPECT_EQ(controller_->Initialize(&none), E_FAIL);
}

// With a converter the path is: the card's Preview pin, the converter's input, the converter's
// output. The controller still captures from the card's pin but hands out the converter's output
// for the preview. Without one, the preview pin belongs to the card itself.
TEST_F(DeviceInit, TheEncoderCardPreviewsThroughItsColourConverterWhenOneIsInstalled) {
  struct Case {
    const char* name;
    bool converter;
    const char* previewFilter;  // the filter of the preview pin afterwards
  };
  const Case cases[] = {
      {"without a converter the card keeps its own preview pin", false, "Capture Device"},
      {"the converter's output becomes the preview pin", true, "HauppaugeColorConverter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Has to be registered before Open, because the converter is created during the
    // initialisation.
    if (c.converter) JxRegisterComClass(CLSID_WinPvrColorConverterOld, CreateTestConverter);
    // The preview pin offers two sizes, 720x576 and 360x288, so that the check of the first format
    // has something to choose between.
    DescribeCamera("card", "Simulated Camera",
                   PciCard("4444", "0016", "88010070") +
                       "Formats=720x576@25/yuy2\nPreviewFormats=720x576@25/yuy2;360x288@25/yuy2\n");
    ASSERT_EQ(Open(), S_OK);
    EXPECT_EQ(ControllerKind(controller_), CaptureControllerKind::HauppaugeWinPvr);
    // The card's preview pin is what it captures from.
    EXPECT_EQ(PinName(controller_->CapturePin()), "Preview");
    EXPECT_EQ(FilterNameOfPin(controller_->PreviewPin()), c.previewFilter);
    // The first format is only its largest size.
    ASSERT_GT(controller_->CaptureFormatCount(), 0);
    EXPECT_EQ(controller_->CaptureFormats()[0].caps.MinOutputSize.cx, 720);
    if (c.converter) {
      JxComPtr<IPin> peer;
      // Follows the connection from the card's side: the converter is really joined to the capture
      // pin and not merely present in the graph.
      ASSERT_EQ(controller_->CapturePin()->ConnectedTo(peer.Receive()), S_OK);
      EXPECT_EQ(FilterNameOfPin(peer.Get()), "HauppaugeColorConverter");
    }
    EXPECT_EQ(controller_->VideoDeviceHasAudioPin(), 1);
    // RGB24 is accepted in both cases, although the card is described with yuy2 formats alone.
    EXPECT_EQ(controller_->SelectCaptureSubtype(MEDIASUBTYPE_RGB24), 1);
    // The next case needs a new controller and a fresh converter registration.
    Close();
  }
}

TEST_F(DeviceInit, AnEncoderCardWithOnlyAnMpegCapturePinIsRefused) {
  // The file holds camera frames, not an MPEG stream. The refusal therefore rests on the media
  // type that the pin declares, not on the data.
  Provide(capturefix::CameraFrames(1), "stream.mpg");
  Describe("card", "[Device]\nCategory=video\nFriendlyName=Encoder Card\n" + PciCard("4444", "0016", "88010070") +
                       "Media=stream/mpeg2ps\nSource=stream.mpg\n");
  EXPECT_EQ(Open(), E_FAIL);
  // The class was chosen from the card's ids before the device was opened, so a refused device
  // still has its controller.
  EXPECT_EQ(ControllerKind(controller_), CaptureControllerKind::HauppaugeWinPvr);
}

TEST_F(DeviceInit, TheEncoderCardsDeviceIsLetGoWhenTheControllerIsDone) {
  // A card without a preview pin keeps its capture pin, or is refused for
  // an MPEG-only one; either way closing the controller frees the device.
  struct Case {
    const char* name;
    bool mpeg;
    HRESULT opened;
  };
  const Case cases[] = {
      {"raw pictures on the capture pin", false, S_OK},
      {"an MPEG stream on the capture pin", true, E_FAIL},
  };
  Provide(capturefix::CameraFrames(1), "stream.mpg");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string card = PciCard("4444", "0016", "88010070");
    if (c.mpeg)
      Describe("card", "[Device]\nCategory=video\nFriendlyName=Encoder Card\n" + card +
                           "Media=stream/mpeg2ps\nSource=stream.mpg\n");
    else
      DescribeCamera("card", "Encoder Card", card + "Formats=720x576@25/yuy2\n");
    EXPECT_EQ(Open(), c.opened);
    EXPECT_EQ(ControllerKind(controller_), CaptureControllerKind::HauppaugeWinPvr);
    // Neither card describes preview formats, so there is no preview pin to fall back on.
    EXPECT_EQ(controller_->PreviewPin(), nullptr);
    // The filter is still there after a refused initialisation, which is the case where a
    // forgotten reference would be easy to miss.
    IBaseFilter* device = controller_->CaptureFilter();
    ASSERT_NE(device, nullptr);
    // Keeps the filter alive past Close. The Release afterwards must then be the last one, which
    // shows that the controller gave up all of its references.
    device->AddRef();
    Close();
    EXPECT_EQ(device->Release(), 0u);
  }
}

// An object the controller is part of: it answers one further interface.
JX_DEFINE_GUID(IID_TestOuterOnly, 0x3C5E9A10, 0x7B2D, 0x4F61, 0x9A, 0x0E, 0x21, 0x6D, 0x4B, 0x88, 0xC3, 0x07);
// It lives on the test's stack, so Release counts down without ever deleting. The count starts at
// zero and is read directly to see who took a reference.
class COuter : public IUnknown {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!(riid == IID_TestOuterOnly)) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = this;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++count; }
  ULONG Release() override { return --count; }
  ULONG count = 0;
};

// The controller answers its own interfaces first and passes an unknown one on to the outer object
// given at construction. So IID_TestOuterOnly yields the outer object from inner and E_NOINTERFACE
// from alone, and an interface that neither knows fails even with an outer object.
TEST_F(DeviceInit, TheControllerAnswersItsStatusTunerAndBaseAndAsksItsOuterObjectForTheRest) {
  COuter outer;
  auto* inner = new CDirectShowController(nullptr, &outer, nullptr);
  inner->AddRef();
  auto* alone = new CDirectShowController(nullptr, nullptr, nullptr);
  alone->AddRef();
  struct Case {
    const char* name;
    CDirectShowController* controller;
    const GUID* iid;
    HRESULT result;
    // Compared as a bare address, so the rows name the exact base through which the interface is
    // handed out; another base of the same object could have a different address.
    const void* expected;  // the pointer handed out
  };
  const Case cases[] = {
      {"the status interface is the controller", alone, &IID_IJXStatus, S_OK, static_cast<CJXUnknown*>(alone)},
      {"the tuner interface", alone, &IID_IJXTuner, S_OK, alone->Tuner()},
      {"the reference-counting base", alone, &IID_IUnknown, S_OK, static_cast<CJXUnknown*>(alone)},
      {"anything else without an outer object", alone, &IID_TestOuterOnly, E_NOINTERFACE, nullptr},
      {"anything else from the outer object", inner, &IID_TestOuterOnly, S_OK, &outer},
      {"what neither knows", inner, &IID_IBaseFilter, E_NOINTERFACE, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LONG before = c.controller->ReferenceCount();
    const ULONG outerBefore = outer.count;
    // Not null on purpose: in the failing rows the null expected below must have been written by
    // the query.
    void* object = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(c.controller->QueryInterface(*c.iid, &object), c.result);
    EXPECT_EQ(object, c.expected);
    // A handed-out interface carries one reference, of whoever answered.
    if (c.expected == &outer) {
      // The reference belongs to the outer object's count here, and the controller's own count
      // must stay as it was, which the last check of the loop confirms.
      EXPECT_EQ(outer.count, outerBefore + 1);
      outer.Release();
    } else if (c.expected) {
      EXPECT_EQ(c.controller->ReferenceCount(), before + 1);
      c.controller->Release();
    }
    EXPECT_EQ(c.controller->ReferenceCount(), before);
  }
  // A missing place for the result is reported as an error and not written to, even for an
  // interface the controller has.
  EXPECT_EQ(alone->QueryInterface(IID_IJXStatus, nullptr), E_POINTER);
  EXPECT_EQ(alone->Release(), 0u);
  EXPECT_EQ(inner->Release(), 0u);
}

// A format of 0x0 makes the capture pin unusable. If the preview pin has a real size, it takes
// over and no message appears; if there is none, the user is told, in words that depend on the
// card, and the capture pin is kept. A capture pin with a real size stays, even beside a preview
// pin.
TEST_F(DeviceInit, ATvCardsDriverWithOneEmptyFormatIsToldToTheUserAndTheCardStillOpens) {
  struct Case {
    const char* name;
    const char* device;
    const char* subsystem;
    const char* extra;
    std::vector<std::string> messages;  // how each message shown begins
    const char* capturePin;
  };
  const Case cases[] = {
      {"the SAA7133 card with the backup driver's subsystem", "7133", "000716be", "Formats=0x0@25/yuy2\n",
       {"The analog TV card driver used is not compatible!\n\nPlease install the driver version 1.3.3.0"}, "Capture"},
      {"another SAA713x card", "7134", "00000000", "Formats=0x0@25/yuy2\n", {"The driver being used at the moment is not supported.\n\n"}, "Capture"},
      {"an unusable capture pin gives way to the preview pin", "7134", "00000000",
       "Formats=0x0@25/yuy2\nPreviewFormats=720x576@25/yuy2\n", {}, "Preview"},
      {"a usable capture pin stays", "7134", "00000000", "Formats=720x576@25/yuy2\nPreviewFormats=360x288@25/yuy2\n",
       {}, "Capture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DescribeCamera("card", "TV Card", PciCard("1131", c.device, c.subsystem) + c.extra);
    // Has to exist before Open, since the messages it records are shown during the initialisation.
    // It lasts for one round, so messages do not carry over to the next case.
    ScriptedRequesters requesters;
    ASSERT_EQ(Open(), S_OK);
    EXPECT_EQ(ControllerKind(controller_), CaptureControllerKind::Philips713x);
    EXPECT_EQ(PinName(controller_->CapturePin()), c.capturePin);
    std::vector<std::string> shown;
    // Each message is cut to the length of its expected beginning, which turns the comparison into
    // a prefix test. A message beyond the expected ones is cut to 40 characters and makes the list
    // longer, so it fails with readable text.
    for (size_t i = 0; i < requesters.Shown().size(); ++i)
      shown.push_back(requesters.Shown()[i].text.substr(0, i < c.messages.size() ? c.messages[i].size() : 40));
    EXPECT_EQ(shown, c.messages);
    EXPECT_EQ(controller_->VideoDeviceName(), "TV Card");
    Close();
  }
}

TEST_F(DeviceInit, TheNoPresetSettingsModeKeepsTheMpegPresetsWithoutAnExporter) {
  DescribeCamera("camera", "Simulated Camera", "Formats=720x576@25/yuy2\n");
  ASSERT_EQ(Open(), S_OK);
  // The cast gives the null pointer a type, which selects the form of the call that takes a
  // registration record.
  EXPECT_EQ(controller_->SetStatusCallback(static_cast<const CaptureStatusRegistration*>(nullptr)), E_POINTER);
  CaptureStatusRegistration record{};
  record.size = 56;
  record.mode = kCaptureModeNoPresetSettings;
  // The mode is registered before a preset is set or selected, as the selection below is what it
  // has to affect.
  ASSERT_EQ(controller_->SetStatusCallback(&record), S_OK);
  controller_->SetCurrentPresetFormat({25.0, 720, 576});
  // An MPEG kind is chosen because the point is that selecting such a preset in this mode leaves
  // the controller without an exporter.
  controller_->SetCurrentPresetKind(kPresetKindMpegProxy);
  controller_->SelectPreset(0);
  EXPECT_EQ(controller_->RecordExporter(), nullptr);
}

// Kinds 1 and 3 lead to the property pages and kind 2 to the format page, while 4 is not a known
// kind and fails. The controller is never bound to a device, so the format page has no pin to show
// and fails too.
TEST_F(DeviceInit, TheDeviceDialogIsThePropertyPagesOrTheFormatPage) {
  class CDialogs : public CDirectShowController {
   public:
    CDialogs() : CDirectShowController(nullptr, nullptr, nullptr) {}
    // Replaces the real dialog, so no window opens, and notes the parent of each call.
    HRESULT ShowPropertyDialog(HWND parent) override {
      pages.push_back(parent);
      // An unusual answer, so that finding it in the result shows that the dialog's own result is
      // passed on.
      return 7;
    }
    std::vector<HWND> pages;
  };
  auto* dialogs = new CDialogs();
  dialogs->AddRef();
  // Never used as a window; it is only compared to see that the parent arrives unchanged.
  const HWND parent = reinterpret_cast<HWND>(0x42);
  EXPECT_EQ(dialogs->ShowDeviceDialog(parent, 1), 7);
  EXPECT_EQ(dialogs->ShowDeviceDialog(parent, 3), 7);
  EXPECT_EQ(dialogs->pages, (std::vector<HWND>{parent, parent}));
  // The format page needs a bound capture pin.
  EXPECT_EQ(dialogs->ShowDeviceDialog(parent, 2), E_FAIL);
  EXPECT_EQ(dialogs->ShowDeviceDialog(parent, 4), E_FAIL);
  // Still the two calls from kinds 1 and 3: the failing kinds did not open the property pages
  // first.
  EXPECT_EQ(dialogs->pages.size(), 2u);
  dialogs->Release();
  // Without its module installed there is no encoder exporter.
  EXPECT_EQ(CDirectShowController::CreateHwMpegEncoderExporter(), nullptr);
}

}  // namespace
