// Capture devices told apart by what udev says of them: fixtures of a USB
// camera, a FireWire camcorder and a PCI TV card.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "capture/common/DeviceIdentification.h"
#include "outside/devices/UdevNames.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/DShow.h"
#include "platform/media/dshow/FilterBase.h"

namespace {

// Builds capture devices from made-up udev records and asks the identification functions about
// them through monikers. A record supplies a device's display name and properties, while a fixture
// filter with one output pin supplies its media types. Most questions concern only the moniker
// passed in, but the matching ones (crossbar, same-named audio input, tuner) also look through the
// process-wide device list, which a test fills with Enter. The answer for one and the same device
// can therefore change in the middle of a test, so the order of the Enter calls matters.
JX_DEFINE_GUID(CLSID_FixtureDevice, 0x5B0E7C11, 0x9A2D, 0x4F6E, 0x81, 0x3C, 0x6D, 0x14, 0x0B, 0x9F, 0x22, 0x7A);

class CFixtureDevice : public CJxBaseFilter {
 public:
  CFixtureDevice(const GUID& category, const std::vector<JxMediaType>& types) : CJxBaseFilter(CLSID_FixtureDevice) {
    CJxPin* pin = AddPin(PINDIR_OUTPUT, u"Capture");
    // GUID_NULL leaves the pin without a category.
    if (!(category == GUID_NULL)) pin->SetCategory(category);
    for (const JxMediaType& t : types) pin->AddMediaType(t);
  }
};

// Only describes a device; nothing can find it in a category until Enter adds it.
JxCaptureDevice Fixture(const GUID& category, const std::string& name, const UdevRecord& udev,
                        std::vector<JxMediaType> types = {}, const GUID& pinCategory = PIN_CATEGORY_CAPTURE) {
  JxCaptureDevice device;
  device.category = category;
  device.friendlyName = name;
  // The category is not among the inputs here, so fixtures of one udev record get the same display
  // name in whatever category they stand. The cross-category tests build on such pairs.
  device.displayName = DeviceDisplayName(udev, "{65e8773d-8f56-11d0-a3b9-00a0c9223196}");
  device.properties = UdevProperties(udev);
  // The types and the pin category are captured by value, because the device is copied about and
  // its factory is called long after this function has returned.
  device.createFilter = [types, pinCategory](IBaseFilter** filter) {
    *filter = new CFixtureDevice(pinCategory, types);
    return S_OK;
  };
  return device;
}

// The path is left to the caller: the presence test points it at a file it can create, and other
// tests use it to keep devices apart.
UdevRecord UsbCamera(const std::string& sysPath) {
  UdevRecord r;
  r.sysPath = sysPath;
  r.subsystem = "video4linux";
  r.bus = "usb";
  r.vendorId = "1822";
  r.modelId = "3202";
  r.interfaceNumber = "00";
  return r;
}

// The specifier and version come back in the device instance, which the flag test expects to begin
// with 1394\A02D&10001\.
UdevRecord FirewireCamcorder() {
  UdevRecord r;
  r.sysPath = "/sys/devices/pci0000:00/0000:00:1e.0/0000:06:03.0/fw1/fw1.0";
  r.subsystem = "firewire";
  r.bus = "firewire";
  r.vendorId = "0080";
  r.modelId = "1234";
  r.specifierId = "0x00a02d";
  r.version = "10001";
  return r;
}

UdevRecord PciTvCard() {
  UdevRecord r;
  r.sysPath = "/sys/devices/pci0000:00/0000:00:1e.0/0000:05:02.0/video4linux/video1";
  r.subsystem = "video4linux";
  r.bus = "pci";
  r.vendorId = "4444";
  r.modelId = "0016";
  r.pciSubsystem = "88010070";
  return r;
}

// Attach takes over the new moniker's reference without adding one. In a call such as
// GetCaptureDeviceFlags(MonikerOf(d).Get()) the temporary lives until the full expression ends, so
// the raw pointer is good for that call but must not be stored.
JxComPtr<IMoniker> MonikerOf(const JxCaptureDevice& device) {
  JxComPtr<IMoniker> moniker;
  moniker.Attach(JxCreateDeviceMoniker(device));
  return moniker;
}

// The device list and its source belong to the process, so whatever a test changes in them is
// undone in TearDown.
class DeviceIdentification : public testing::Test {
 protected:
  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    JxRegisterGraphKitClasses();
    // The setter hands back the source that was in place, which TearDown needs to restore it.
    source_ = JxSetCaptureDeviceSource(nullptr);
  }
  void TearDown() override {
    // Category and display name are both needed to name an entry, as the TV card's fixtures share
    // one display name across categories. COM is closed last, after everything that may use it.
    for (const JxCaptureDevice& d : added_) JxRemoveCaptureDevice(d.category, d.displayName);
    JxSetCaptureDeviceSource(source_);
    CoUninitialize();
  }
  void Enter(const JxCaptureDevice& device) {
    JxAddCaptureDevice(device);
    added_.push_back(device);
  }
  std::vector<JxCaptureDevice> added_;
  JxCaptureDeviceSource source_ = nullptr;
};

TEST_F(DeviceIdentification, UdevRecordsGiveTheFlagWords) {
  const JxCaptureDevice camera = Fixture(CLSID_VideoInputDeviceCategory, "USB Camera",
                                         UsbCamera("/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0"));
  const JxCaptureDevice camcorder = Fixture(CLSID_VideoInputDeviceCategory, "DV Camcorder", FirewireCamcorder());
  const JxCaptureDevice tvCard = Fixture(CLSID_VideoInputDeviceCategory, "TV Card", PciTvCard());
  EXPECT_EQ(GetCaptureDeviceFlags(MonikerOf(camera).Get()), kDeviceKindHardware | kDeviceFlagUSB);
  EXPECT_EQ(GetCaptureDeviceFlags(MonikerOf(camcorder).Get()), kDeviceKindHardware | kDeviceFlag1394 | kDeviceFlagDV);
  // rfind with position 0 can match only at the start, so this is a prefix test; the rest of the
  // instance is the sysfs path.
  EXPECT_EQ(GetCaptureDeviceInstance(MonikerOf(camcorder).Get()).rfind("1394\\A02D&10001\\/sys/", 0), 0u);
  // No crossbar has been entered yet, so the card shows the hardware kind alone.
  EXPECT_EQ(GetCaptureDeviceFlags(MonikerOf(tvCard).Get()), kDeviceKindHardware);
  // Words in the device's own path say nothing of its kind.
  UdevRecord named = PciTvCard();
  // The path holds usb, 1394, AVC and A02D, yet the bus is still pci, and that is what must count.
  named.sysPath = "/home/dvd/usb1394/AVC_DISPLAY/tmp.A02Dx/card.ini";
  const JxCaptureDevice misleading = Fixture(CLSID_VideoInputDeviceCategory, "Card In A Folder", named);
  EXPECT_EQ(GetCaptureDeviceFlags(MonikerOf(misleading).Get()), kDeviceKindHardware);
  // The TV card's crossbar is the same device: 0x100.
  Enter(Fixture(AM_KSCATEGORY_CROSSBAR, "TV Card Crossbar", PciTvCard()));
  // The same card as before gains the flag only because an entry with its udev record now stands
  // in the crossbar category. The USB camera has another record and gains nothing.
  EXPECT_EQ(GetCaptureDeviceFlags(MonikerOf(tvCard).Get()), kDeviceKindHardware | kDeviceFlagCrossbar);
  EXPECT_TRUE(DeviceHasCrossbar(MonikerOf(tvCard).Get()));
  EXPECT_FALSE(DeviceHasCrossbar(MonikerOf(camera).Get()));
  // The kind leaves the flags out: the crossbar bit is set by now, but only the hardware kind
  // comes back.
  EXPECT_EQ(GetCaptureDeviceKind(MonikerOf(tvCard).Get()), kDeviceKindHardware);
  EXPECT_EQ(GetCaptureDeviceFlags(nullptr), 0u);
  EXPECT_EQ(GetCaptureDeviceKind(nullptr), 0u);

  // The kinds by display name.
  JxCaptureDevice classManager = camera;
  // The udev properties are still the camera's, so the prefix of the display name outranks them.
  classManager.displayName = "@device:cm:{33D9A762-90C8-11D0-BD43-00A0C911CE86}\\Line In";
  EXPECT_EQ(GetCaptureDeviceKind(MonikerOf(classManager).Get()), kDeviceKindClassManager);
  EXPECT_EQ(GetCaptureDeviceInstance(MonikerOf(classManager).Get()), "");
  JxCaptureDevice software = camera;
  software.displayName = "@device:sw:{860BB310-5D01-11D0-BD3B-00A0C911CE86}\\Screen";
  EXPECT_EQ(GetCaptureDeviceKind(MonikerOf(software).Get()), kDeviceKindSoftware);
  // The sw prefix alone does not settle the kind: this name counts as hardware, where the one
  // before counted as software.
  software.displayName = "@device:sw:{083863f1-70de-11d0-bd40-00a0c911ce86}\\{e82536a0-94da-11d2-a463-00a0c95d308d}";
  EXPECT_EQ(GetCaptureDeviceKind(MonikerOf(software).Get()), kDeviceKindHardware);
}

TEST_F(DeviceIdentification, PresenceFollowsTheKnownNameTheClassManagerOrTheSysfsPath) {
  // JXSTUDIO_HOME must be set, since a std::string cannot be built from null. Nothing exists at
  // the path yet, which stands for an unplugged camera.
  const std::string path = std::string(std::getenv("JXSTUDIO_HOME")) + "/usb-device";
  const JxCaptureDevice camera = Fixture(CLSID_VideoInputDeviceCategory, "USB Camera", UsbCamera(path));
  EXPECT_FALSE(IsCaptureDevicePresent(MonikerOf(camera).Get(), nullptr));  // unplugged
  // Creating the empty file plugs the camera in. The temporary stream closes at the end of the
  // statement, so the file is there for the next call.
  std::ofstream(path) << "";
  EXPECT_TRUE(IsCaptureDevicePresent(MonikerOf(camera).Get(), ""));
  EXPECT_TRUE(IsCaptureDevicePresent(MonikerOf(camera).Get(), camera.displayName.c_str()));
  // A class-manager device is there without asking anyone.
  JxCaptureDevice classManager = camera;
  classManager.displayName = "@device:cm:{33D9A762-90C8-11D0-BD43-00A0C911CE86}\\Line In";
  // Without properties there is no sysfs path to look up, so the yes below must come from the
  // display name.
  classManager.properties.clear();
  EXPECT_TRUE(IsCaptureDevicePresent(MonikerOf(classManager).Get(), nullptr));
  // A known name that differs is a no, even for a class-manager device.
  EXPECT_FALSE(IsCaptureDevicePresent(MonikerOf(classManager).Get(), "@device:cm:other"));
  EXPECT_FALSE(IsCaptureDevicePresent(nullptr, nullptr));
}

TEST_F(DeviceIdentification, WhatADeviceDeliversIsReadFromItsCapturePins) {
  const JxCaptureDevice camcorder =
      Fixture(CLSID_VideoInputDeviceCategory, "DV Camcorder", FirewireCamcorder(),
              {JxMediaType(MEDIATYPE_Interleaved, MEDIASUBTYPE_dvsl)});
  EXPECT_TRUE(IsDVDevice(MonikerOf(camcorder).Get()));
  const JxCaptureDevice webcam = Fixture(CLSID_VideoInputDeviceCategory, "USB Camera", UsbCamera("/x"),
                                         {JxMediaType(MEDIATYPE_Video, MEDIASUBTYPE_YUY2)});
  EXPECT_FALSE(IsDVDevice(MonikerOf(webcam).Get()));
  // Only the major type and subtype are filled in; the rest stays zero and does not hinder the
  // match.
  AM_MEDIA_TYPE yuy2{};
  yuy2.majortype = MEDIATYPE_Video;
  yuy2.subtype = MEDIASUBTYPE_YUY2;
  EXPECT_TRUE(DeviceOffersMediaType(MonikerOf(webcam).Get(), yuy2));
  // A pin of another category does not count.
  const JxCaptureDevice previewOnly = Fixture(CLSID_VideoInputDeviceCategory, "Preview", UsbCamera("/x"),
                                              {JxMediaType(MEDIATYPE_Video, MEDIASUBTYPE_YUY2)}, PIN_CATEGORY_PREVIEW);
  EXPECT_FALSE(DeviceOffersMediaType(MonikerOf(previewOnly).Get(), yuy2));
  // A class-manager device offers any video but MPEG-2 without being bound.
  JxCaptureDevice unbindable = webcam;
  unbindable.displayName = "@device:cm:{860BB310-5D01-11D0-BD3B-00A0C911CE86}\\Grabber";
  // With no factory the device cannot be bound, so a yes here cannot have come from its pins.
  unbindable.createFilter = nullptr;
  EXPECT_TRUE(DeviceOffersMediaType(MonikerOf(unbindable).Get(), yuy2));
  yuy2.subtype = MEDIASUBTYPE_MPEG2_VIDEO;
  EXPECT_FALSE(DeviceOffersMediaType(MonikerOf(unbindable).Get(), yuy2));

  const JxCaptureDevice line = Fixture(CLSID_AudioInputDeviceCategory, "Line In (USB)", UsbCamera("/y"),
                                       {JxMediaType(MEDIATYPE_Audio, MEDIASUBTYPE_PCM)});
  EXPECT_TRUE(IsPcmAudioCaptureDevice(MonikerOf(line).Get()));
  JxCaptureDevice videoAudio = line;
  // The pin still offers PCM, so the name alone turns the device down.
  videoAudio.friendlyName = "Video Audio";
  EXPECT_FALSE(IsPcmAudioCaptureDevice(MonikerOf(videoAudio).Get()));
  videoAudio.friendlyName = "tv video in";  // the test is case-sensitive
  EXPECT_TRUE(IsPcmAudioCaptureDevice(MonikerOf(videoAudio).Get()));
}

// SD and long-play DV make a DV device under any major type; high-definition
// DV only when interleaved.
TEST_F(DeviceIdentification, ADvDeviceOffersSdOrLongPlayDvOfAnyTypeOrInterleavedHdDv) {
  struct Case {
    GUID major;
    GUID subtype;
    bool dv;
  };
  const Case cases[] = {
      {MEDIATYPE_Interleaved, MEDIASUBTYPE_dvsd, true}, {MEDIATYPE_Video, MEDIASUBTYPE_dvsd, true},
      {MEDIATYPE_Video, MEDIASUBTYPE_dvsl, true},       {MEDIATYPE_Interleaved, MEDIASUBTYPE_dvhd, true},
      {MEDIATYPE_Video, MEDIASUBTYPE_dvhd, false},      {MEDIATYPE_Interleaved, MEDIASUBTYPE_YUY2, false},
  };
  for (const Case& c : cases) {
    const JxCaptureDevice camcorder =
        Fixture(CLSID_VideoInputDeviceCategory, "DV Camcorder", FirewireCamcorder(), {JxMediaType(c.major, c.subtype)});
    // The message ends with the case's index in the table, as the subtype has no readable form: a
    // failure of high-definition DV under plain video prints "video 4".
    EXPECT_EQ(IsDVDevice(MonikerOf(camcorder).Get()), c.dv)
        << (c.major == MEDIATYPE_Video ? "video " : "interleaved ") << &c - cases;
  }
}

TEST_F(DeviceIdentification, DevicesAreMatchedAcrossCategories) {
  const JxCaptureDevice tvCard = Fixture(CLSID_VideoInputDeviceCategory, "TV Card", PciTvCard());
  EXPECT_FALSE(HasSameNamedAudioInput(MonikerOf(tvCard).Get()));
  EXPECT_FALSE(IsBdaTunerDevice(MonikerOf(tvCard).Get()));
  Enter(Fixture(CLSID_AudioInputDeviceCategory, "TV Card", PciTvCard()));
  EXPECT_TRUE(HasSameNamedAudioInput(MonikerOf(tvCard).Get()));
  EXPECT_EQ(FindSameDeviceInCategory(CLSID_AudioInputDeviceCategory, MonikerOf(tvCard).Get()), S_OK);
  // Nothing was entered in this category, which is a plain failure; a null moniker gets its own
  // error code.
  EXPECT_EQ(FindSameDeviceInCategory(KSCATEGORY_CAPTURE, MonikerOf(tvCard).Get()), E_FAIL);
  EXPECT_EQ(FindSameDeviceInCategory(KSCATEGORY_CAPTURE, nullptr), E_POINTER);
  // A tuner of the same device instance makes it a digital TV device.
  Enter(Fixture(KSCATEGORY_BDA_NETWORK_TUNER, "DVB-T Tuner", PciTvCard()));
  // The tuner's friendly name differs from the card's, so the match rests on the shared udev
  // record.
  EXPECT_TRUE(IsBdaTunerDevice(MonikerOf(tvCard).Get()));
  // The only tuner entered belongs to the TV card's path, so the adapter is recognised without a
  // tuner of its own instance.
  const JxCaptureDevice adapter = Fixture(CLSID_VideoInputDeviceCategory, "USBDTT - USB DVB-T adapter",
                                          UsbCamera("/sys/devices/usb2/2-1"));
  EXPECT_TRUE(IsBdaTunerDevice(MonikerOf(adapter).Get()));
}

}  // namespace
