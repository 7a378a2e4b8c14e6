// The analog capture controller on simulated devices: reference counts and
// small answers, the capability list of a scripted format list with the
// exact and nearest searches, the subtype switch and the video standard,
// the video device's own sound pin, the driver text, and a whole preview:
// listed, bound, run with its sound feeding the peak sub file and a
// snapshot taken, stopped and taken apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "../capturebase/SimulatedCaptureFixture.h"
#include "capture/capturedlg/CaptureAdv.h"
#include "ControllerFixture.h"
#include "capture/dscapturectrl/ControllerFactory.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "formats/video/VideoStream.h"
#include "platform/com/ComPtr.h"
#include "platform/media/dshow/DeviceControlsPage.h"
#include "platform/media/dshow/FilterBase.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiTest.h"
#include "support/ModalSteps.h"
#include "support/Deadline.h"

namespace {

using capturefix::SimulatedCaptureTest;

// Drives the capture controller through its public calls against devices that exist as text
// descriptions, and checks its answers, the files it writes and the dialogs it opens. A test with
// a device describes it first, then binds a controller to it, and ends with Shutdown before the
// last Release, whose answer of 0 shows that no reference is left over. Small subclasses reach
// into the controller to swap its filter or decoder. The string here is the camera of the format
// tests: three YUY2 and two RGB24 formats, standards NTSC-M (0x1) and PAL-B (0x10), with PAL-B
// set.
constexpr const char* kFormats =
    "Formats=720x576@25/yuy2;720x480@29.97/yuy2;640x480@15-30/yuy2;720x576@25/rgb24;720x480@29.97/rgb24\n"
    "Standards=0x11\nStandard=0x10\n";

// Open() hands its one reference to the test and this class keeps no pointer to it, so a test has
// to call Shutdown and Release itself. Describe the device before calling Open(), since binding
// looks for the first video device there is.
class DirectShowController : public SimulatedCaptureTest {
 protected:
  // A controller bound to the first video device (one reference).
  CDirectShowController* Open() { return capturefix::BindFirstVideoDevice(CreateCaptureController(nullptr, 0)); }
};

// No device is bound here, so the calls that need a graph have to fail with their error code
// instead of reaching through a null pointer. A new controller starts with a count of 0, which is
// why the first AddRef answers 1 and must come before anything that might release it.
TEST(DirectShowControllerCounts, ReleaseAndAddRefAnswerTheCountAndAFreshControllerShutsDownClean) {
  auto* controller = new CDirectShowController(nullptr, nullptr, nullptr);
  EXPECT_EQ(controller->AddRef(), 1u);
  EXPECT_EQ(controller->AddRef(), 2u);
  EXPECT_EQ(controller->Release(), 1u);
  IUnknown* status = nullptr;
  // The status interface belongs to the same object and shares its count: QueryInterface raises it
  // from 1 to 2, and the Release through the other pointer brings it back to 1.
  ASSERT_EQ(controller->QueryInterface(IID_IJXStatus, reinterpret_cast<void**>(&status)), S_OK);
  EXPECT_EQ(status->Release(), 1u);
  EXPECT_EQ(controller->Shutdown(), S_OK);
  EXPECT_EQ(controller->Graph(), nullptr);
  EXPECT_EQ(controller->IsPreviewPinConnected(), 0);
  EXPECT_EQ(controller->IsPreviewRunning(), 0);
  EXPECT_EQ(controller->IsDigitalTvController(), 0);
  EXPECT_EQ(controller->RemoveFilterStuff(), S_OK);
  RECT rect{0, 0, 320, 240};
  EXPECT_EQ(controller->SetVideoWindow(nullptr, &rect), E_FAIL);
  // The handle is a made-up value that belongs to no window; the missing rectangle is enough for
  // the refusal.
  EXPECT_EQ(controller->SetVideoWindow(reinterpret_cast<HWND>(0x10), nullptr), E_FAIL);
  EXPECT_EQ(controller->SetVideoWindowRect(nullptr), E_POINTER);
  EXPECT_EQ(controller->SetVideoOutputOptions(nullptr, 0, 0, 0, 0), E_POINTER);
  // Starts at 5 so that the 0 read afterwards proves the call clears its output even when it
  // answers E_FAIL.
  int32_t type = 5;
  EXPECT_EQ(controller->GetDvbNetworkType(&type), E_FAIL);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(controller->SetAudioDevice(nullptr), E_POINTER);
  // The constant is a marker value in a moniker's clothes, not an object, so the controller has to
  // compare it before it makes any call through the pointer.
  EXPECT_EQ(controller->SetAudioDevice(reinterpret_cast<IMoniker*>(kAudioFromVideoDevice)), E_FAIL);  // no graph
  EXPECT_EQ(controller->BuildAudioPreview(), E_FAIL);
  JXVideoDevice wrong{};
  // The size field acts as the version check of the structure; the binding code elsewhere fills in
  // kJXVideoDeviceSize.
  wrong.size = 1039;
  wrong.moniker = reinterpret_cast<IMoniker*>(0x1);  // refused before it is touched
  EXPECT_EQ(controller->Initialize(&wrong), E_INVALIDARG);
  EXPECT_EQ(controller->Release(), 0u);
}

// Rates are passed as a fraction, numerator then denominator, and compared as frame intervals in
// units of 100 ns: 25/1 becomes 10000000 / 25 = 400000. A search answers 1 and fills the record,
// or 0 when nothing fits. GUID_NULL for the major type or the subtype leaves that part open.
TEST_F(DirectShowController, TheCapabilityListAnswersExactAndNearestFormats) {
  DescribeCamera("camera", "Simulated Camera", kFormats);
  CDirectShowController* controller = Open();
  ASSERT_EQ(controller->CaptureFormatCount(), 5);
  const CaptureFormat& first = controller->CaptureFormats()[0];
  EXPECT_EQ(first.header.bmiHeader.biWidth, 720);
  // The first format has one fixed rate, so its longest interval is simply that of 25 frames a
  // second.
  EXPECT_EQ(first.caps.MaxFrameInterval, 400000);
  EXPECT_TRUE(first.mediaType.subtype == MEDIASUBTYPE_YUY2);
  ASSERT_NE(first.mediaType.pbFormat, nullptr);  // an own copy of the block
  CaptureFormat found{};
  // 29.97 gives 333666, taken as the drivers' 333667.
  EXPECT_EQ(controller->FindExactCaptureFormat(30000, 1001, 720, 480, MEDIATYPE_Video, GUID_NULL, kCapturePin, &found), 1);
  // 10000000 * 1001 / 30000 is 333666.67 and is cut to 333666. The result carries the listed
  // 333667, so that a one-unit rounding difference does not reach the driver.
  EXPECT_EQ(found.header.AvgTimePerFrame, 333667);
  EXPECT_EQ(found.header.bmiHeader.biHeight, 480);
  // A range: 20 frames a second lies inside 15-30.
  EXPECT_EQ(controller->FindExactCaptureFormat(20, 1, 640, 480, GUID_NULL, GUID_NULL, kCapturePin, &found), 1);
  // 10000000 / 20 is 500000, and the range 15-30 spans about 333333 to 666666. Inside a range the
  // asked interval itself is the answer, not one of the ends.
  EXPECT_EQ(found.header.AvgTimePerFrame, 500000);
  // 120 below a fixed 400000 is within 0.0005 of it.
  EXPECT_EQ(controller->FindExactCaptureFormat(9997, 400, 720, 576, GUID_NULL, MEDIASUBTYPE_YUY2, kCapturePin, &found), 1);
  // 10000000 * 400 / 9997 is 400120. The tolerance is 0.0005 * 400000 = 200, so a difference of
  // 120 passes, and the record keeps the asked interval instead of the listed 400000.
  EXPECT_EQ(found.header.AvgTimePerFrame, 400120);
  // Three misses, each for one reason: 24 frames is 416666, which is 16666 away and far over the
  // tolerance of 200; 800 x 600 is not in the list; and pin 3 matches no entry although the rate
  // and the size do.
  EXPECT_EQ(controller->FindExactCaptureFormat(24, 1, 720, 576, GUID_NULL, GUID_NULL, kCapturePin, &found), 0);
  EXPECT_EQ(controller->FindExactCaptureFormat(25, 1, 800, 600, GUID_NULL, GUID_NULL, kCapturePin, &found), 0);
  EXPECT_EQ(controller->FindExactCaptureFormat(25, 1, 720, 576, GUID_NULL, GUID_NULL, 3, &found), 0);
  // Nearest: 24 (416666) comes to 25 (400000), 16666 below 0.15 of it; 30
  // at 720 x 576 is 66667 away, not below 50000.
  EXPECT_EQ(controller->FindNearestCaptureFormat(24, 1, 720, 576, GUID_NULL, GUID_NULL, kCapturePin, &found), 1);
  // The nearest search answers the interval of the format it found, not the 416666 that was asked
  // for.
  EXPECT_EQ(found.header.AvgTimePerFrame, 400000);
  EXPECT_EQ(controller->FindNearestCaptureFormat(30, 1, 720, 576, GUID_NULL, GUID_NULL, kCapturePin, &found), 0);
  // The list has no MJPG format and none of 720 x 576 at 24 frames, so an exact match is
  // impossible. That a format still comes back shows that this search gives way on both the
  // subtype and the rate.
  EXPECT_EQ(controller->FindCaptureFormat(24, 1, 720, 576, MEDIATYPE_Video, MEDIASUBTYPE_MJPG, kCapturePin, &found), 1);
  CaptureFormat preview{};
  controller->GetCaptureFormat(&preview, kPreviewPin);  // no preview pin: a zeroed record
  EXPECT_EQ(preview.header.bmiHeader.biWidth, 0);
  EXPECT_TRUE(preview.mediaType.majortype == GUID_NULL);
  // Works on a copy, so that the controller's own list keeps its valid entry. A longest frame
  // interval of 0 is enough to rule a format out.
  CaptureFormat unusable = first;
  EXPECT_EQ(CDirectShowController::IsUsableCaptureFormat(unusable), 1);
  unusable.caps.MaxFrameInterval = 0;
  EXPECT_EQ(CDirectShowController::IsUsableCaptureFormat(unusable), 0);
  EXPECT_EQ(CDirectShowController::IsMpegSubtype(MEDIASUBTYPE_MPEG2_PROGRAM), 1);
  EXPECT_EQ(CDirectShowController::IsMpegSubtype(GUID_NULL), 0);
  EXPECT_EQ(CDirectShowController::IsMpegSubtype(MEDIASUBTYPE_YUY2), 0);
  controller->Shutdown();
  EXPECT_EQ(controller->Release(), 0u);
}

// Both switches pick another entry of the capability list and set it on the capture pin, so the
// format is read back from the pin after each one instead of trusting the return value.
TEST_F(DirectShowController, TheSubtypeSwitchAndTheVideoStandardChangeTheCaptureFormat) {
  DescribeCamera("camera", "Simulated Camera", kFormats);
  CDirectShowController* controller = Open();
  // The initialisation built the preset table and chose a preset.
  int32_t chosen = -1;
  // The value starts at -1, so an answer of 0 or more shows that a preset really was chosen while
  // binding.
  ASSERT_EQ(controller->GetCurrentPreset(&chosen), S_OK);
  EXPECT_GE(chosen, 0);
  // Fixes the rate and size that the new subtype has to match. The list has 720x576@25 in YUY2 and
  // in RGB24 but not in MJPG, so the first switch below is refused and the second succeeds.
  controller->SetCurrentPresetFormat({25.0, 720, 576});
  EXPECT_EQ(controller->SelectCaptureSubtype(MEDIASUBTYPE_MJPG), 0);
  EXPECT_EQ(controller->SelectCaptureSubtype(MEDIASUBTYPE_RGB24), 1);
  CaptureFormat current{};
  controller->GetCaptureFormat(&current, kCapturePin);
  EXPECT_TRUE(current.mediaType.subtype == MEDIASUBTYPE_RGB24);
  EXPECT_EQ(current.header.bmiHeader.biBitCount, 24);

  EXPECT_EQ(controller->GetVideoStandard(), AnalogVideo_PAL_B);
  ASSERT_EQ(controller->SetVideoStandard(AnalogVideo_NTSC_M), S_OK);
  controller->GetCaptureFormat(&current, kCapturePin);
  EXPECT_EQ(current.header.bmiHeader.biWidth, 720);
  EXPECT_EQ(current.header.bmiHeader.biHeight, 480);
  EXPECT_EQ(current.header.AvgTimePerFrame, 333667);
  EXPECT_EQ(controller->GetVideoStandard(), AnalogVideo_NTSC_M);
  // A standard the decoder does not offer leaves the standard as it was.
  EXPECT_NE(controller->SetVideoStandard(AnalogVideo_SECAM_L), S_OK);
  EXPECT_EQ(controller->GetVideoStandard(), AnalogVideo_NTSC_M);
  // 0: the user's country's; without the country table and an NTSC
  // country, PAL-B, which gives the 576 lines back.
  ASSERT_EQ(controller->SetVideoStandard(0), S_OK);
  EXPECT_EQ(controller->GetVideoStandard(), AnalogVideo_PAL_B);
  controller->GetCaptureFormat(&current, kCapturePin);
  EXPECT_EQ(current.header.bmiHeader.biHeight, 576);
  EXPECT_EQ(current.header.AvgTimePerFrame, 400000);
  controller->Shutdown();
  EXPECT_EQ(controller->Release(), 0u);
}

// With the marker value as the audio device the controller takes the sound from a pin of the video
// filter. The audio device name is then the video device's name, and the renderer for the sound
// exists as soon as the call returns.
TEST_F(DirectShowController, AVideoDeviceWithItsOwnSoundPinGivesItAsTheSoundSource) {
  DescribeCamera("camera", "Grabber With Sound", "AudioPin=1\n");
  CDirectShowController* controller = Open();
  EXPECT_EQ(controller->VideoDeviceHasAudioPin(), 1);
  ASSERT_EQ(controller->SetAudioDevice(reinterpret_cast<IMoniker*>(kAudioFromVideoDevice)), S_OK);
  EXPECT_EQ(controller->AudioFromVideoDevice(), 291);
  EXPECT_EQ(controller->AudioDeviceName(), "Grabber With Sound");
  EXPECT_NE(controller->AudioCapturePin(), nullptr);
  EXPECT_NE(controller->AudioRenderer(), nullptr);
  controller->Shutdown();
  EXPECT_EQ(controller->Release(), 0u);

  // Describes "camera" anew after the first controller is gone, so the next Open() binds a device
  // without the sound pin. This guards against an answer of 1 for any device.
  DescribeCamera("camera", "Camera Without Sound");
  controller = Open();
  EXPECT_EQ(controller->VideoDeviceHasAudioPin(), 0);
  controller->Shutdown();
  EXPECT_EQ(controller->Release(), 0u);
}

// Uses two devices: one with every driver fact and one with none, where just the identification
// line is left. The text joins its lines with a plain line feed.
TEST_F(DirectShowController, TheDriverTextNamesProviderDescriptionVersionDateAndTheDevice) {
  DescribeCamera("camera", "Simulated Camera",
                 "Vendor=0001\nProduct=0002\nDriverProvider=Example Devices\nDriverDesc=Example Grabber\n"
                 "DriverVersion=2.1\nDriverDate=2026-01-02\n");
  Describe("bare", "[Device]\nCategory=video\nFriendlyName=Bare\nBus=usb\nVendor=0003\nProduct=0004\n"
                   "Interface=00\nSysPath=/sys/devices/usb9/9-1\nSource=camera.yuv\n");
  CDirectShowController* controller = Open();
  std::string described, bare;
  // The conditional yields one of the two strings itself, not a copy, so the assignment stores the
  // instance under the device it belongs to. Passing the instance on explicitly keeps the checks
  // independent of the listing order.
  for (const JxCaptureDevice& device : JxListCaptureDevices(CLSID_VideoInputDeviceCategory))
    for (const auto& [key, value] : device.properties)
      if (key == "DeviceInstance") (device.friendlyName == "Bare" ? bare : described) = value;
  controller->ReadDriverInfo(described);
  const std::string text = controller->GetDriverInfoText();
  // rfind with start position 0 can match at the very beginning alone, so this is a "starts with"
  // test.
  EXPECT_EQ(text.rfind("Example Devices\nExample Grabber\n2.1, 2026-01-02\n", 0), 0u) << text;
  const std::string tail = "USB\\VID_0001&PID_0002&MI_00";
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
  // This controller is never bound to a device: the instance string by itself is enough for
  // ReadDriverInfo to find the facts. Its text is compared whole, so an empty line in front would
  // fail.
  auto* other = new CDirectShowController(nullptr, nullptr, nullptr);
  other->AddRef();
  other->ReadDriverInfo(bare);
  EXPECT_EQ(other->GetDriverInfoText(), "USB\\VID_0003&PID_0004&MI_00");
  other->Release();
  // The update itself answers 1 even when it finds no page; the result is in the flags, here 0,
  // and the tuner page is refused accordingly.
  EXPECT_EQ(controller->UpdatePropertyPageFlags(), 1);
  EXPECT_EQ(controller->PropertyPageFlags(), 0u);
  EXPECT_EQ(controller->ShowTunerPage(nullptr), E_FAIL);
  controller->Shutdown();
  EXPECT_EQ(controller->Release(), 0u);
}

// The "Advanced settings" box of a device that gives only some of its driver
// facts: each known fact on a line of its own, the version and date joined
// only when both are known, never an empty line or a lone ", ".
TEST_F(DirectShowController, TheAdvancedSettingsShowOnlyTheDriverFactsTheDeviceGives) {
  struct Case {
    const char* facts;
    const char* shown;
  };
  const Case cases[] = {
      {"DriverProvider=Example Devices\nDriverDesc=Example Grabber\nDriverVersion=2.1\nDriverDate=2026-01-02\n",
       "Example Devices\r\nExample Grabber\r\n2.1, 2026-01-02\r\nUSB\\VID_0001&PID_0002&MI_00"},
      {"DriverDesc=Example Grabber\nDriverVersion=2.1\n", "Example Grabber\r\n2.1\r\nUSB\\VID_0001&PID_0002&MI_00"},
      {"DriverProvider=Example Devices\nDriverDate=2026-01-02\n",
       "Example Devices\r\n2026-01-02\r\nUSB\\VID_0001&PID_0002&MI_00"},
      {"", "USB\\VID_0001&PID_0002&MI_00"},
  };
  // Each round ends with its controller released, so nothing read from the previous description is
  // carried over. The trace prints the facts of the failing row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.facts);
    DescribeCamera("camera", "Simulated Camera", std::string("Vendor=0001\nProduct=0002\n") + c.facts);
    CDirectShowController* controller = Open();
    ASSERT_NE(controller, nullptr);
    std::string instance;
    for (const JxCaptureDevice& device : JxListCaptureDevices(CLSID_VideoInputDeviceCategory))
      for (const auto& [key, value] : device.properties)
        if (key == "DeviceInstance") instance = value;
    controller->ReadDriverInfo(instance);
    std::string shown;
    {
      // The dialog lives in a block of its own because it holds a plain pointer to the controller,
      // so it must be gone before Shutdown. If Create fails, the text stays empty and the
      // comparison below reports it.
      CCaptureAdv advanced(CCaptureAdv::IDD, nullptr);
      advanced.m_pController = controller;
      if (advanced.Create(CCaptureAdv::IDD, nullptr)) {
        char text[512] = {};
        GetWindowText(GetDlgItem(advanced.GetSafeHwnd(), CCaptureAdv::kDriverInfoId), text, sizeof text);
        shown = text;
        advanced.DestroyWindow();
      }
    }
    EXPECT_EQ(shown, c.shown);
    controller->Shutdown();
    EXPECT_EQ(controller->Release(), 0u);
  }
}

// A capture filter whose driver lists one control.
class CFilterWithControls : public CJxBaseFilter, public IJxDeviceControls {
 public:
  CFilterWithControls() : CJxBaseFilter(GUID_NULL) {}
  HRESULT QueryInterface(REFIID riid, void** object) override { return CJxBaseFilter::QueryInterface(riid, object); }
  ULONG AddRef() override { return CJxBaseFilter::AddRef(); }
  ULONG Release() override { return CJxBaseFilter::Release(); }
  HRESULT GetControlCount(LONG* count) override {
    *count = 1;
    return S_OK;
  }
  HRESULT GetControlInfo(LONG index, JxDeviceControlInfo* info) override {
    // S_FALSE tells the caller that the index lies past the end of the list; index 0 is the single
    // control.
    if (index != 0) return S_FALSE;
    *info = {};
    info->id = 1;
    info->kind = JxDeviceControl_Integer;
    std::strcpy(info->name, "Brightness");
    info->maximum = 255;
    return S_OK;
  }
  HRESULT GetMenuEntry(LONG, LONG, char*, LONG) override { return E_INVALIDARG; }
  HRESULT GetValue(LONG, LONG* value) override {
    *value = brightness;
    return S_OK;
  }
  // Stores the value without checking it against the maximum of 255, and ignores the control id,
  // since there is just one control.
  HRESULT SetValue(LONG, LONG value) override {
    brightness = value;
    return S_OK;
  }
  LONG brightness = 128;

 protected:
  HRESULT QueryOther(REFIID riid, void** object) override {
    // The filter base asks here for interfaces it does not know itself. The cast matters: the
    // controls interface is a second base, so its address differs from that of the filter, and the
    // returned pointer needs its own reference.
    if (riid != IID_IJxDeviceControls) return CJxBaseFilter::QueryOther(riid, object);
    *object = static_cast<IJxDeviceControls*>(this);
    AddRef();
    return S_OK;
  }
};

// Swap has to be called in pairs. The bound filter must be back in its place before Shutdown, so
// that the controller takes apart the filter it was bound to and not the one the test owns.
class CWithCaptureFilter : public CDirectShowController {
 public:
  CWithCaptureFilter() : CDirectShowController(nullptr, nullptr, nullptr) {}
  // Puts the filter in the bound one's place; answers the one it took.
  IBaseFilter* Swap(IBaseFilter* filter) { return std::exchange(m_pCaptureFilter, filter); }
};

// A device whose driver lists controls has the page of its filter (its
// flag for the advanced dialog's button), which shows them under the
// device's name; one without controls has none.
TEST_F(DirectShowController, ADeviceWithControlsHasItsOwnPageOfThem) {
  DescribeCamera("camera", "Simulated Camera");
  auto* controller = new CWithCaptureFilter();
  capturefix::BindFirstVideoDevice(controller);
  controller->SetDeviceName("Simulated Camera");
  HWND owner = CreateWindowEx(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                              nullptr, nullptr, nullptr);
  ASSERT_TRUE(owner);
  EXPECT_EQ(controller->UpdatePropertyPageFlags(), 1);
  EXPECT_EQ(controller->PropertyPageFlags(), 0u);
  EXPECT_EQ(controller->ShowPropertyDialog(owner), E_NOINTERFACE);

  JxComPtr<CFilterWithControls> filter;
  // Attach takes over the reference that the new filter starts with, without adding another.
  filter.Attach(new CFilterWithControls());
  IBaseFilter* bound = controller->Swap(filter.Get());
  EXPECT_EQ(controller->UpdatePropertyPageFlags(), 1);
  EXPECT_EQ(controller->PropertyPageFlags(), kPagesFilter);
  // The page exists now, so the failure here comes from the missing owner window.
  EXPECT_EQ(controller->ShowPropertyDialog(nullptr), E_FAIL);
  // With the manual clock no time passes by itself while the dialog is open. It must be switched
  // back afterwards, or later tests would inherit it.
  JxUseManualClock(true);
  std::string caption, name;
  // ShowPropertyDialog does not return until the page closes, so the steps are armed beforehand
  // and run in order from inside its message loop. The focus is set one step before the key press,
  // because the key goes to the focused window. Closing is posted, not sent, so the last step can
  // return before the page is destroyed.
  jxtest::ModalSteps::Arm({[&](HWND page) {
                             char text[64] = {};
                             GetWindowText(page, text, sizeof text);
                             caption = text;
                             GetDlgItemText(page, kDeviceControlsName, text, sizeof text);
                             name = text;
                             SetFocus(GetDlgItem(page, kDeviceControlsField));
                           },
                           [](HWND) {
                             JxInputKey(VK_RIGHT, true);
                             JxInputKey(VK_RIGHT, false);
                           },
                           [](HWND page) { PostMessage(page, WM_COMMAND, IDOK, 0); }});
  EXPECT_EQ(controller->ShowPropertyDialog(owner), S_OK);
  jxtest::ModalSteps::Disarm();
  JxUseManualClock(false);
  EXPECT_EQ(caption, "Simulated Camera");
  EXPECT_EQ(name, "Brightness");
  EXPECT_EQ(filter->brightness, 129);
  controller->Swap(bound);
  DestroyWindow(owner);
  controller->Shutdown();
  EXPECT_EQ(controller->Release(), 0u);
}

// The level meters: the peaks each block reports.
class Meter : public IJXUserInterfaceCallback {
 public:
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT SetStatusText(LPCSTR, DWORD) override { return S_OK; }
  HRESULT OpenProgress(LPCSTR, LONG, LONG) override { return S_OK; }
  HRESULT SetProgressPos(LONG) override { return S_OK; }
  HRESULT CloseProgress() override { return S_OK; }
  HRESULT CloseUI() override { return S_OK; }
  HRESULT CheckContinue() override { return S_OK; }
  HRESULT ReportMessage(LPCSTR, DWORD) override { return S_OK; }
  // Counts a call when both the peak code and the record size of 12 bytes match; other mode
  // messages are accepted and ignored.
  HRESULT SetMode(DWORD flags, void*, DWORD size) override {
    if (flags == kPeakModeCode && size == 12) ++blocks;
    return S_OK;
  }
  // Atomic because the test polls it while the running graph is still reporting blocks.
  std::atomic<int> blocks{0};
};

// A file that cannot be opened gives an empty vector, which the size checks of the callers then
// report.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The order matters: the peak file is opened and the meter set before the graph is built and run,
// so that no block is missed and the number of blocks reported equals the number written.
TEST_F(DirectShowController, ASimulatedDeviceIsListedBoundRunAndStoppedWithItsPeakFileAndASnapShot) {
  DescribeCamera("a-camera", "Simulated Camera");
  Provide(capturefix::SineSound(), "sine.raw");
  Describe("b-line-in", "[Device]\nCategory=audio\nFriendlyName=Simulated Line In\nMedia=audio/pcm\n"
                        "Source=sine.raw\n");
  CDirectShowController* controller = Open();
  // The argument 2 selects the sound devices here: index 0 of the new list is the line in, not the
  // camera. The size must be filled in before GetDeviceInfo is called.
  controller->EnumerateDevices(nullptr, 2);
  JXVideoDevice lineIn{};
  lineIn.size = kJXVideoDeviceSize;
  ASSERT_EQ(controller->GetDeviceInfo(0, &lineIn), S_OK);
  EXPECT_STREQ(lineIn.name, "Simulated Line In");
  ASSERT_EQ(controller->SetAudioDevice(lineIn.moniker), S_OK);
  EXPECT_EQ(controller->AudioDeviceName(), "Simulated Line In");
  EXPECT_NE(controller->AudioCapturePin(), nullptr);
  EXPECT_FALSE(controller->AudioDeviceIsKsCapture());

  const std::string recording = folder_ + "/take.avi";
  ASSERT_EQ(controller->SubFileWriter().OpenSubFile(recording.c_str()), S_OK);
  Meter meter;
  controller->SetStatusCallback(&meter);
  ASSERT_EQ(controller->BuildAudioPreview(), S_OK);
  ASSERT_EQ(controller->AddSnapShotBranch(), S_OK);
  ASSERT_EQ(controller->Run(), S_OK);
  EXPECT_EQ(controller->IsAudioPreviewRunning(), 1);
  EXPECT_EQ(controller->TakeSnapShot((folder_ + "/still.jpg").c_str()), S_OK);
  EXPECT_TRUE(jxtest::WaitFor("twenty peak blocks", [&] { return meter.blocks.load() >= 20; }));
  ASSERT_EQ(controller->Stop(), S_OK);
  EXPECT_EQ(controller->IsAudioPreviewRunning(), 0);
  CaptureStatistics statistics{};
  controller->GetAudioStatistics(&statistics);
  EXPECT_GT(statistics.bytes, 0);
  // Read after Stop, when no more blocks arrive; read earlier, the number could fall short of what
  // the file holds.
  const int blocks = meter.blocks.load();
  ASSERT_EQ(controller->SubFileWriter().CloseSubFile(-1), S_OK);  // no ".WAV" here: as written

  // The peaks of the sine's blocks, read from the file the device played.
  const std::vector<uint8_t> sound = ReadBytes(folder_ + "/sine.raw");
  const std::vector<uint8_t> peaks = ReadBytes(folder_ + "/take.H0");
  // Each block leaves one 16-bit peak for each of two channels, so 4 bytes. Twenty blocks make a
  // file of 80 bytes.
  ASSERT_EQ(peaks.size(), static_cast<size_t>(blocks) * 4);
  for (int b = 0; b < blocks; ++b) {
    for (int c = 0; c < 2; ++c) {
      int most = 0;
      for (int f = 0; f < 128; ++f) {
        // The sound is 16-bit stereo, 4 bytes a frame, in blocks of 128 frames. Block 1, frame 0,
        // channel 1 thus starts at 128 * 4 + 2 = 514.
        const size_t at = (static_cast<size_t>(b) * 128 + f) * 4 + c * 2;
        const int v = static_cast<int16_t>(sound[at] | sound[at + 1] << 8);
        // The magnitude of -32768 is 32768, which does not fit a signed 16-bit peak, so it is
        // limited to 32767.
        most = std::max(most, std::min(std::abs(v), 32767));
      }
      const int written = static_cast<int16_t>(peaks[b * 4 + c * 2] | peaks[b * 4 + c * 2 + 1] << 8);
      ASSERT_EQ(written, most) << "block " << b << " channel " << c;
    }
  }
  EXPECT_GT(ReadBytes(folder_ + "/still.jpg").size(), 100u);

  // Releases the filters but leaves the controller alive, hence the null pointers can still be
  // asked for before Shutdown.
  EXPECT_EQ(controller->RemoveFilterStuff(), S_OK);
  EXPECT_EQ(controller->CaptureFilter(), nullptr);
  EXPECT_EQ(controller->AudioCaptureFilter(), nullptr);
  EXPECT_EQ(controller->AudioRenderer(), nullptr);
  EXPECT_EQ(controller->Shutdown(), S_OK);
  EXPECT_EQ(controller->Release(), 0u);
}

}  // namespace

namespace {

// A DV decoder that keeps the display it was given.
class CDisplayDecoder : public IIPDVDec {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    *object = riid == IID_IIPDVDec || riid == IID_IUnknown ? this : nullptr;
    return *object ? S_OK : E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT get_IPDisplay(int* display) override {
    *display = this->display;
    return S_OK;
  }
  HRESULT put_IPDisplay(int display) override {
    this->display = display;
    return S_OK;
  }
  int display = 0;
};

// The cast in SetDecoder turns a plain IUnknown into a filter pointer. That holds as long as the
// controller uses it for nothing but QueryInterface, AddRef and Release, which sit in the same
// slots. ForgetDecoder has to run before Shutdown, since the decoder is a local object of the
// test.
class CWithDecoder : public CDirectShowController {
 public:
  CWithDecoder() : CDirectShowController(nullptr, nullptr, nullptr) {}
  void SetDecoder(IUnknown* decoder) { DVCodec() = reinterpret_cast<IBaseFilter*>(decoder); }
  void ForgetDecoder() { DVCodec() = nullptr; }
};

TEST_F(DirectShowController, ADvDeviceDoublesItsCapabilitiesAndSetsTheDecodersDisplayFromTheWidth) {
  // 144000 bytes is one PAL DV frame, so the tape holds two. The temporary stream closes at the
  // end of the statement, so the file is complete before the device is described.
  std::ofstream(folder_ + "/tape.dv", std::ios::binary) << std::string(144000 * 2, '\x1f');
  Describe("camcorder", "[Device]\nCategory=video\nFriendlyName=Simulated Camcorder\nBus=firewire\nVendor=0080\n"
                        "Product=1234\nSpecifier=00a02d\nMedia=video/dvsd\nFormats=720x576@25/dvsd\nSource=tape.dv\n");
  auto* controller = new CWithDecoder();
  capturefix::BindFirstVideoDevice(controller);
  // The description lists one format; the controller adds a second at a quarter of the width and
  // height, 720 / 4 = 180 and 576 / 4 = 144.
  ASSERT_EQ(controller->CaptureFormatCount(), 2);
  EXPECT_EQ(controller->CaptureFormats()[0].caps.MaxOutputSize.cx, 720);
  EXPECT_EQ(controller->CaptureFormats()[0].caps.MaxOutputSize.cy, 576);
  EXPECT_EQ(controller->CaptureFormats()[1].caps.MaxOutputSize.cx, 180);
  EXPECT_EQ(controller->CaptureFormats()[1].caps.MaxOutputSize.cy, 144);
  CaptureFormat record{};
  // The width alone decides the decoder's display: 360 is half of 720 and 180 a quarter. The
  // reduction happens in the decoder, so without one the call has to fail.
  record.header.bmiHeader.biWidth = 360;
  EXPECT_EQ(controller->SetCaptureFormat(record, kCapturePin, 0, GUID_NULL), E_FAIL);  // no decoder
  CDisplayDecoder decoder;
  controller->SetDecoder(&decoder);
  EXPECT_EQ(controller->SetCaptureFormat(record, kCapturePin, 0, GUID_NULL), S_OK);
  EXPECT_EQ(decoder.display, DVRESOLUTION_HALF);
  record.header.bmiHeader.biWidth = 180;
  controller->SetCaptureFormat(record, kCapturePin, 0, GUID_NULL);
  EXPECT_EQ(decoder.display, DVRESOLUTION_QUARTER);
  JxComPtr<IMediaControl> control;
  controller->Graph()->QueryInterface(IID_IMediaControl, control.ReceiveVoid());
  // Starts at -1, which is no graph state, so the stopped state must come from GetState. Setting
  // the format must not leave the graph running.
  OAFilterState state = -1;
  control->GetState(1000, &state);
  EXPECT_EQ(state, State_Stopped);
  CaptureFormat zero{};
  controller->GetCaptureFormat(&zero, kCapturePin);  // a DV pin: the zeroed record
  EXPECT_EQ(zero.header.bmiHeader.biWidth, 0);
  controller->ForgetDecoder();
  controller->Shutdown();
  EXPECT_EQ(controller->Release(), 0u);
}

}  // namespace
