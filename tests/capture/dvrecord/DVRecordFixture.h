// The DV recording dialog's tests: the simulated camcorder with a tape the
// test makes (PAL DV, 48 kHz stereo, optionally another recording day from
// a frame on), a graph clock four times as fast as real time, and a movie to
// record into.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "audio/preview/PreviewFileFacts.h"
#include "capture/dvcontroller/DVController.h"
#include "capture/dvcontroller/DvAviWriter.h"
#include "capture/dvrecord/DVRecord.h"
#include "core/files/ProgramFolders.h"
#include "formats/support/FfmpegTool.h"
#include "model/insert/ImportFixture.h"
#include "model/records/Lookups.h"
#include "monitor/videomode/JxVideoRendererFilter.h"
#include "monitor/videomode/JxVideoSourceFilter.h"
#include "outside/devices/sim/SimulatedDevices.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "project/avd/ProjektDescription.h"
#include "records/Ranges.h"
#include "support/Deadline.h"

namespace dvrecfix {

inline std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FastClock : public IReferenceClock {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    *object = riid == IID_IReferenceClock || riid == IID_IUnknown ? this : nullptr;
    return *object ? S_OK : E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetTime(REFERENCE_TIME* time) override {
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    *time = 4 * std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() / 100;
    return S_OK;
  }

 private:
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// The media projects' stream settings: the model's DeleteProjekt drops the
// pointer without freeing the record, so the tests free them first.
inline void FreeRecordedStreamSettings() {
  if (!SampleBase) return;
  for (MinNode* node = FirstNode(&SampleBase->sb_ProjektList); node; node = NextNode(node))
    FreeProjektStreamSettings(reinterpret_cast<ProjektInfo*>(node));
}

class DVRecordTest : public importtest::ImportTest {
 protected:
  void SetUp() override {
    importtest::ImportTest::SetUp();
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    JxRegisterGraphKitClasses();
    // The preview's renderer, as the monitors install it at start-up.
    JxRegisterVideoRendererClasses();
    JxRegisterVideoModeFilterClasses();
    app_ = std::make_unique<CWinApp>("DVRecordTest");
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    devices_ = Path("devices");
    recordings_ = Path("recordings");
    std::filesystem::create_directories(devices_);
    std::filesystem::create_directories(recordings_);
    SetProgramFolder(2, nullptr, recordings_.c_str());
    before_ = JxSetCaptureDeviceSource(nullptr);
    InstallSimulatedDevices();
    setenv(kDeviceSimulationVariable, devices_.c_str(), 1);
    LookupServices lookups = SetLookupServices(LookupServices{});
    savedLookups_ = lookups;
    lookups.physicalMediaFlags = GetPhysicalProjectMediaFlags;
    SetLookupServices(lookups);
  }
  void TearDown() override {
    JxDestroyThreadWindows();
    app_.reset();
    SetLookupServices(savedLookups_);
    JxSetCaptureDeviceSource(before_);
    unsetenv(kDeviceSimulationVariable);
    CoUninitialize();
    FreeRecordedStreamSettings();
    importtest::ImportTest::TearDown();
  }
  // A tape of `seconds` of PAL DV; from frame `sceneAt` on (when given) it
  // was recorded on another day.
  std::vector<uint8_t> MakeTape(int seconds, int sceneAt = -1) {
    const std::string made = readerfix::FfmpegFixture(
        "tape-" + std::to_string(seconds) + "s.dv",
        {"-f", "lavfi", "-i", "testsrc2=size=720x576:rate=25", "-f", "lavfi", "-i",
         "sine=frequency=440:sample_rate=48000", "-t", std::to_string(seconds), "-c:v", "dvvideo", "-pix_fmt",
         "yuv420p", "-c:a", "pcm_s16le", "-ac", "2", "-ar", "48000", "-f", "dv"});
    std::vector<uint8_t> tape = ReadAll(made);
    const size_t frames = tape.size() / kDvPalFrameBytes;
    for (size_t frame = sceneAt < 0 ? frames : static_cast<size_t>(sceneAt); frame < frames; ++frame)
      for (size_t b = 0; b < kDvPalFrameBytes / 80; ++b) {
        uint8_t* block = &tape[frame * kDvPalFrameBytes + b * 80];
        if ((block[0] >> 5) != 2) continue;
        for (int p = 0; p < 15; ++p) {
          uint8_t* pack = block + 3 + 5 * p;
          if (pack[0] == 0x62) pack[2] = 0x24, pack[3] = 0x12, pack[4] = 0x08;
        }
      }
    std::ofstream(devices_ + "/tape.dv", std::ios::binary)
        .write(reinterpret_cast<const char*>(tape.data()), static_cast<std::streamsize>(tape.size()));
    std::ofstream(devices_ + "/camcorder.ini")
        << "[Device]\nCategory=video\nFriendlyName=DV Camcorder\nBus=firewire\n"
           "Media=video/dvsd\nTape=1\nSource=tape.dv\nFrameRate=25\n";
    return tape;
  }
  // The controller's graph runs on the fast clock; its waits cost nothing.
  void Speed(IJXDVController* controller) {
    auto* dv = dynamic_cast<CDVController*>(controller);
    ASSERT_NE(dv, nullptr);
    dv->SetSleep([](DWORD) {});
    ASSERT_NE(dv->Graph(), nullptr);
    JxComPtr<IMediaFilter> timing;
    ASSERT_EQ(dv->Graph()->QueryInterface(IID_IMediaFilter, timing.ReceiveVoid()), S_OK);
    timing->SetSyncSource(&clock_);
  }
  static void Click(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    ASSERT_NE(item, nullptr) << id;
    RECT r{};
    GetClientRect(item, &r);
    JxClickClient(item, POINT{(r.right - r.left) / 2, (r.bottom - r.top) / 2});
  }
  static std::string Text(HWND dialog, int id) {
    char text[512] = {};
    GetWindowText(GetDlgItem(dialog, id), text, sizeof text);
    return text;
  }
  static bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
  // Runs the status update (the dialog's timer message) and the posted work
  // until the condition holds.
  static bool UpdateUntil(HWND dialog, const std::function<bool()>& condition) {
    return jxtest::PollUntil(condition, [dialog] {
      SendMessage(dialog, dvrec::kStatusMessage, 0, 0);
      JxPumpMessages();
    });
  }

  std::unique_ptr<CWinApp> app_;
  std::string devices_;
  std::string recordings_;
  FastClock clock_;
  JxCaptureDeviceSource before_ = nullptr;
  LookupServices savedLookups_;
};

}  // namespace dvrecfix
