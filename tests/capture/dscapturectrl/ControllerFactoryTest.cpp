// The factory's choice of controller class for devices of the quirk table,
// as a table of udev records (whose device paths the rules read, upper-cased
// first) with the predicates each must answer.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "capture/common/CaptureTvServices.h"
#include "capture/dscapturectrl/ControllerFactory.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "outside/devices/UdevNames.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/FilterBase.h"

namespace {

JX_DEFINE_GUID(CLSID_QuirkDevice, 0x0C6B1E52, 0x3F7A, 0x4D18, 0x9E, 0x21, 0x5B, 0x84, 0x6D, 0x07, 0xA3, 0x9C);

// The filter behind the devices of the table: one output pin of the capture category that offers a
// single media type. The two AV 400 rows have the same udev ids and path and differ in this type
// alone, so the VemmlastMpeg answer has to come from the filter's pin and not from the udev
// record.
class CQuirkDevice : public CJxBaseFilter {
 public:
  explicit CQuirkDevice(bool mpeg) : CJxBaseFilter(CLSID_QuirkDevice) {
    CJxPin* pin = AddPin(PINDIR_OUTPUT, u"Capture");
    pin->SetCategory(PIN_CATEGORY_CAPTURE);
    if (mpeg) pin->AddMediaType(JxMediaType(MEDIATYPE_Stream, MEDIASUBTYPE_MPEG2_PROGRAM));
    else pin->AddMediaType(JxMediaType(MEDIATYPE_Video, MEDIASUBTYPE_YUY2));
  }
};

// The device path is the same for all PCI rows, so vendor, device and subsystem are what tells
// these cards apart.
UdevRecord Pci(const std::string& vendor, const std::string& device, const std::string& subsystem) {
  UdevRecord r;
  r.sysPath = "/sys/devices/pci0000:00/0000:00:1e.0/0000:05:02.0/video4linux/video1";
  r.subsystem = "video4linux";
  r.bus = "pci";
  r.vendorId = vendor;
  r.modelId = device;
  r.pciSubsystem = subsystem;
  return r;
}

// The path is a parameter here because the sound grabber's row needs one under usbaudio, while
// subsystem and interface number stay the same for all USB rows.
UdevRecord Usb(const std::string& vendor, const std::string& product, const std::string& sysPath) {
  UdevRecord r;
  r.sysPath = sysPath;
  r.subsystem = "video4linux";
  r.bus = "usb";
  r.vendorId = vendor;
  r.modelId = product;
  r.interfaceNumber = "00";
  return r;
}

// Display name and properties both come from the udev record. Two calls with one record therefore
// describe the same device in two categories, which is how a row lists a card among the video
// inputs and among the digital TV tuners.
JxCaptureDevice Device(const GUID& category, const UdevRecord& udev, bool mpeg = false) {
  JxCaptureDevice device;
  device.category = category;
  device.friendlyName = "Quirk";
  device.displayName = DeviceDisplayName(udev, "{65e8773d-8f56-11d0-a3b9-00a0c9223196}");
  device.properties = UdevProperties(udev);
  // The flag is copied into the function, which runs after Device has returned.
  device.createFilter = [mpeg](IBaseFilter** filter) {
    *filter = new CQuirkDevice(mpeg);
    return S_OK;
  };
  return device;
}

// A digital TV controller as digital TV would make it.
class CDigitalTvStandIn : public CDirectShowController {
 public:
  CDigitalTvStandIn() : CDirectShowController(nullptr, nullptr, nullptr) {}
  // The service installed in SetUp compares this answer with exactly 1.
  int32_t IsDigitalTvController() override { return 1; }
};

struct FactoryCase {
  const char* name;
  UdevRecord udev;
  bool registersDigitalTuner;  // also listed among the digital TV tuners, same device
  bool mpeg;
  std::set<std::string> predicates;
  CaptureControllerKind kind;
};

// Asks all eight predicates and collects the names of those that say yes. Comparing the whole set
// makes an unexpected yes fail as surely as a missing one: the web camera must give the empty set,
// the AV 400 with MPEG exactly two names.
std::set<std::string> PredicatesOf(IMoniker* moniker) {
  std::set<std::string> answered;
  const std::pair<const char*, bool (*)(IMoniker*)> rows[] = {
      {"BdaNetworkTuner", IsBdaNetworkTunerDevice}, {"KnownUsbBda", IsKnownUsbBdaDevice},
      {"Philips713x", IsPhilips713xDevice},         {"HauppaugeWinPvr", IsHauppaugeWinPvrDevice},
      {"Conexant2388x", IsConexant2388xDevice},     {"UsbAudioCapture", IsUsbAudioCaptureDevice},
      {"VemmlastAv400", IsVemmlastAv400Device},     {"VemmlastMpeg", IsVemmlastMpegDevice}};
  for (const auto& [name, test] : rows)
    if (test(moniker)) answered.insert(name);
  return answered;
}

class ControllerFactory : public testing::Test {
 protected:
  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    JxRegisterGraphKitClasses();
    // The tests add their devices themselves. The source that was set before is kept for TearDown,
    // as it is shared by the whole process.
    before_ = JxSetCaptureDeviceSource(nullptr);
    services_ = CaptureTvServiceSlot().Update([](CaptureTvServices& s) {
      s.createDigitalTvController = []() -> IUnknown* {
        auto* controller = new CDigitalTvStandIn();
        // The object leaves with one reference for whoever called the service. The table test
        // still expects a count of zero after its own AddRef and Release, so the factory may not
        // leave this reference on the controller.
        controller->AddRef();
        return static_cast<CJXUnknown*>(controller);
      };
      s.isDigitalTvController = [](IUnknown* unknown) {
        // Starts as null, so an object that does not know the interface is answered with false.
        void* object = nullptr;
        unknown->QueryInterface(IID_CDirectShowController, &object);
        return object && static_cast<CDirectShowController*>(object)->IsDigitalTvController() == 1;
      };
    });
  }
  void TearDown() override {
    CaptureTvServiceSlot().Exchange(services_);
    JxSetCaptureDeviceSource(before_);
    CoUninitialize();
  }
  JxCaptureDeviceSource before_ = nullptr;
  CaptureTvServices services_;
};

// Each row fixes both the predicates and the class chosen from them, because their precedence
// matters. A Philips card that is also a digital TV tuner becomes DigitalTv, whereas a Conexant
// card in the same position stays Philips713x. UsbAudioCapture and a lone VemmlastAv400 answer yes
// and still lead to the plain controller.
TEST_F(ControllerFactory, EachDeviceOfTheQuirkTableGetsItsControllerClass) {
  const std::string cameraPath = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/video4linux/video0";
  const std::vector<FactoryCase> cases = {
      {"a Hauppauge card", Pci("4444", "0016", "88010070"), false, false, {"HauppaugeWinPvr"},
       CaptureControllerKind::HauppaugeWinPvr},
      {"the Hauppauge chip of another card maker", Pci("4444", "0016", "12345678"), false, false, {},
       CaptureControllerKind::Plain},
      {"a Philips SAA7134 card", Pci("1131", "7134", "00000000"), false, false, {"Philips713x"},
       CaptureControllerKind::Philips713x},
      {"a Philips card that is also a digital TV tuner", Pci("1131", "7134", "00000000"), true, false,
       {"Philips713x", "BdaNetworkTuner"}, CaptureControllerKind::DigitalTv},
      {"a Conexant card of a listed subsystem", Pci("14f1", "8800", "663c107d"), false, false, {"Conexant2388x"},
       CaptureControllerKind::Philips713x},
      {"a Conexant card that is also a digital TV tuner", Pci("14f1", "8800", "14020070"), true, false,
       {"Conexant2388x", "BdaNetworkTuner"}, CaptureControllerKind::Philips713x},
      {"a known USB digital TV stick", Usb("1822", "3202", cameraPath), false, false, {"KnownUsbBda"},
       CaptureControllerKind::DigitalTv},
      {"a USB sound grabber", Usb("0d8c", "000c", "/sys/devices/usb1/1-3/usbaudio/card1"), false, false,
       {"UsbAudioCapture"}, CaptureControllerKind::Plain},
      {"the OEM's AV device", Usb("2c4a", "0031", cameraPath), false, false, {"UsbAudioCapture"},
       CaptureControllerKind::Plain},
      {"the OEM's AV 400 with its MPEG output", Usb("2c4a", "0400", cameraPath), false, true,
       {"VemmlastAv400", "VemmlastMpeg"}, CaptureControllerKind::Mpeg2HwEncoder},
      {"the OEM's AV 400 without MPEG", Usb("2c4a", "0400", cameraPath), false, false, {"VemmlastAv400"},
       CaptureControllerKind::Plain},
      {"a web camera", Usb("046d", "0825", cameraPath), false, false, {}, CaptureControllerKind::Plain},
  };
  for (const FactoryCase& c : cases) {
    SCOPED_TRACE(c.name);
    const JxCaptureDevice device = Device(CLSID_VideoInputDeviceCategory, c.udev, c.mpeg);
    JxAddCaptureDevice(device);
    // Built for every row, even where it is not added, because its display name is needed for the
    // removal at the end.
    JxCaptureDevice tuner = Device(KSCATEGORY_BDA_NETWORK_TUNER, c.udev);
    if (c.registersDigitalTuner) JxAddCaptureDevice(tuner);
    JxComPtr<IMoniker> moniker;
    moniker.Attach(JxCreateDeviceMoniker(device));
    EXPECT_EQ(PredicatesOf(moniker.Get()), c.predicates);
    // Neither 0 nor 1, so the check for 1 below proves that the factory stored its second
    // argument.
    g_bVideoRecorderController = 7;
    CDirectShowController* controller = CreateCaptureController(moniker.Get(), 1);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(g_bVideoRecorderController, 1);
    // The factory hands the controller out without a reference for the caller. This one is the
    // sole reference, which is why the Release below must answer 0 and ends the object.
    controller->AddRef();
    EXPECT_EQ(ControllerKind(controller), c.kind);
    EXPECT_EQ(controller->Release(), 0u);
    // Rows reuse ids and paths, as the two Philips rows do, so a device left behind would show up
    // in a later row.
    JxRemoveCaptureDevice(CLSID_VideoInputDeviceCategory, device.displayName);
    JxRemoveCaptureDevice(KSCATEGORY_BDA_NETWORK_TUNER, tuner.displayName);
  }
}

TEST_F(ControllerFactory, WithoutADeviceOrDigitalTvThePlainControllerServes) {
  CDirectShowController* plain = CreateCaptureController(nullptr, 0);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(g_bVideoRecorderController, 0);
  plain->AddRef();
  EXPECT_EQ(ControllerKind(plain), CaptureControllerKind::Plain);
  plain->Release();
  // With empty services there is no function to make a digital TV controller. The stick 1822:3202,
  // which the table test sees become DigitalTv, now has to fall back to the plain class. TearDown
  // restores the real services.
  CaptureTvServiceSlot().Exchange(CaptureTvServices{});
  const JxCaptureDevice stick = Device(CLSID_VideoInputDeviceCategory, Usb("1822", "3202", "/sys/devices/usb1/1-4"));
  JxAddCaptureDevice(stick);
  JxComPtr<IMoniker> moniker;
  moniker.Attach(JxCreateDeviceMoniker(stick));
  CDirectShowController* fallback = CreateCaptureController(moniker.Get(), 1);
  ASSERT_NE(fallback, nullptr);
  fallback->AddRef();
  EXPECT_EQ(ControllerKind(fallback), CaptureControllerKind::Plain);
  fallback->Release();
  JxRemoveCaptureDevice(CLSID_VideoInputDeviceCategory, stick.displayName);
  std::string name = "USB 2.0 Grabber";
  // The name passed in is replaced as a whole, whatever it was.
  SetVemmlastAv400Name(&name);
  EXPECT_EQ(name, "Vemmlast AV 400");
}

}  // namespace
