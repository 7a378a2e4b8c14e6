// From the simulated camcorder into the movie: twenty seconds of tape in two
// scenes (another recording day from second ten on), played on a graph clock
// four times as fast, recorded into a type-1 DV AVI that ffprobe reads as
// 500 DV frames with 48 kHz stereo sound and whose frames are the tape's; the
// scene finder's notice splits the imported object at the scene boundary.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "DVRecordFixture.h"
#include "audio/preview/PreviewFileFacts.h"
#include "capture/dvcontroller/DVController.h"
#include "capture/dvcontroller/DvAviWriter.h"
#include "capture/dvrecord/RecordingImport.h"
#include "capture/dvrecord/SceneFinderProxy.h"
#include "formats/support/FfmpegTool.h"
#include "model/insert/ImportFixture.h"
#include "model/records/Lookups.h"
#include "project/avd/ProjektDescription.h"
#include "records/Ranges.h"
#include "outside/devices/sim/SimulatedDevices.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "support/Deadline.h"

namespace {

using dvrecfix::FastClock;
using dvrecfix::FreeRecordedStreamSettings;
using dvrecfix::ReadAll;

// Runs one recording from end to end against a simulated camcorder described by files in a
// temporary folder. SetUp swaps process-wide state (the capture device source, the lookup services
// and an environment variable) and TearDown puts it back, so nothing leaks into other tests. The
// test writes the tape and its device description before the controller enumerates devices, then
// captures while the scene proxy collects notices. The finished file is compared with the tape,
// and the same record item then carries the scene marks into the movie import.
class DVRecordIntoMovie : public importtest::ImportTest {
 protected:
  void SetUp() override {
    importtest::ImportTest::SetUp();
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    JxRegisterGraphKitClasses();
    devices_ = Path("devices");
    std::filesystem::create_directories(devices_);
    // The setter returns the source it replaces; it is kept before the simulated devices are
    // installed, so TearDown can restore it.
    before_ = JxSetCaptureDeviceSource(nullptr);
    InstallSimulatedDevices();
    setenv(kDeviceSimulationVariable, devices_.c_str(), 1);
    // Installing an empty set is the way to read the current services: the setter hands back the
    // old ones. The untouched copy is saved first, then one entry is changed and the set goes back
    // in.
    LookupServices lookups = SetLookupServices(LookupServices{});
    savedLookups_ = lookups;
    lookups.physicalMediaFlags = GetPhysicalProjectMediaFlags;
    SetLookupServices(lookups);
  }
  void TearDown() override {
    SetLookupServices(savedLookups_);
    JxSetCaptureDeviceSource(before_);
    unsetenv(kDeviceSimulationVariable);
    CoUninitialize();
    // Has to precede the base TearDown, as it walks the project list to reach records whose
    // pointers are dropped when the projects are deleted.
    FreeRecordedStreamSettings();
    importtest::ImportTest::TearDown();
  }
  std::string devices_;
  JxCaptureDeviceSource before_ = nullptr;
  LookupServices savedLookups_;
};

TEST_F(DVRecordIntoMovie, TwentySecondsInTwoScenesBecomeTwoObjects) {
  const std::string made = readerfix::FfmpegFixture(
      "tape-20s.dv", {"-f", "lavfi", "-i", "testsrc2=size=720x576:rate=25", "-f", "lavfi", "-i",
                      "sine=frequency=440:sample_rate=48000", "-t", "20", "-c:v", "dvvideo", "-pix_fmt", "yuv420p",
                      "-c:a", "pcm_s16le", "-ac", "2", "-ar", "48000", "-f", "dv"});
  ASSERT_FALSE(made.empty());
  std::vector<uint8_t> tape = ReadAll(made);
  // 20 s at 25 frames per second. A shorter tape must stop the test here, because the loop below
  // writes up to frame 499.
  ASSERT_EQ(tape.size(), 500u * kDvPalFrameBytes);
  // The second scene was recorded on another day.
  for (size_t frame = 250; frame < 500; ++frame)
    for (size_t b = 0; b < kDvPalFrameBytes / 80; ++b) {
      uint8_t* block = &tape[frame * kDvPalFrameBytes + b * 80];
      // A DV frame is a run of 80-byte blocks whose top three bits give the section; 2 is the
      // video auxiliary data, so picture and sound blocks stay untouched.
      if ((block[0] >> 5) != 2) continue;
      // Fifteen five-byte packs follow the three-byte block header; the last one ends at byte 77,
      // inside the block.
      for (int p = 0; p < 15; ++p) {
        uint8_t* pack = block + 3 + 5 * p;
        // Pack 0x62 holds the recording date, with day, month and year as binary-coded decimals.
        if (pack[0] == 0x62) pack[2] = 0x24, pack[3] = 0x12, pack[4] = 0x08;
      }
    }
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // device is opened.
  std::ofstream(devices_ + "/tape.dv", std::ios::binary)
      .write(reinterpret_cast<const char*>(tape.data()), static_cast<std::streamsize>(tape.size()));
  std::ofstream(devices_ + "/camcorder.ini") << "[Device]\nCategory=video\nFriendlyName=DV Camcorder\nBus=firewire\n"
                                                "Media=video/dvsd\nTape=1\nSource=tape.dv\nFrameRate=25\n";

  CSceneFinderProxy scenes;
  HRESULT result = E_FAIL;
  auto* controller = new CDVController("DV", nullptr, &result);
  controller->AddRef();
  controller->SetSleep([](DWORD) {});
  int32_t count = 0;
  ASSERT_EQ(controller->EnumDevices(&count, kEnumFiltered | kEnumFiltered1394), S_OK);
  ASSERT_EQ(count, 1);
  JXVideoDeviceRequest request{};
  request.size = kCaptureDeviceSelectionSize;
  request.flags = 1;
  ASSERT_EQ(controller->Initialize(&request), S_OK);
  DVVideoWindow window{kDVVideoWindowSize, nullptr, {0, 0, 0, 0}, 0, &scenes, 0};
  controller->SetVideoWindow(&window);
  // Lives on the stack and ignores reference counts, so the graph must let go of it before the
  // test returns.
  FastClock clock;
  JxComPtr<IMediaFilter> timing;
  ASSERT_EQ(controller->Graph()->QueryInterface(IID_IMediaFilter, timing.ReceiveVoid()), S_OK);
  timing->SetSyncSource(&clock);

  auto* item = new RecordItem;
  item->AddRef();
  const std::string video = Path("Holiday.avi");
  std::snprintf(item->rib_FileName, sizeof item->rib_FileName, "%s", video.c_str());
  item->rib_CaptureFlags = kDVOptionScenesDetected | kDVOptionScenesAsObjects;
  ASSERT_EQ(controller->SeekToAtn(0), S_OK);
  // Capture starts before the tape plays, so that frame 0 is recorded too.
  ASSERT_EQ(controller->StartCapture(item, 0, nullptr), S_OK);
  ASSERT_EQ(controller->SetTransportMode(kDVPlay), S_OK);
  EXPECT_TRUE(jxtest::WaitFor("the tape's end", [&] { return controller->IsCaptureFinished() == 1; }));
  ASSERT_EQ(controller->StopCapture(nullptr, nullptr), S_OK);
  timing->SetSyncSource(nullptr);
  timing.Release();
  controller->Release();

  EXPECT_EQ(readerfix::FfprobeStream(video, "v:0", "stream=codec_name"), (std::vector<std::string>{"dvvideo"}));
  EXPECT_EQ(readerfix::FfprobeStream(video, "a:0", "stream=codec_name,sample_rate,channels"),
            (std::vector<std::string>{"pcm_s16le", "48000", "2"}));
  const std::string copy = Path("copy.dv");
  // Copying the stream without re-encoding keeps the DV frames byte for byte, which makes the
  // exact comparison possible.
  ASSERT_TRUE(readerfix::RunFfmpeg({"-i", video, "-map", "0:v", "-c", "copy", "-f", "rawvideo", copy}));
  const std::vector<uint8_t> frames = ReadAll(copy);
  EXPECT_EQ(frames.size() / kDvPalFrameBytes, 500u);
  EXPECT_TRUE(frames == tape);

  scenes.DistributeToParts(item);
  ASSERT_EQ(item->Files().size(), 1u);
  // Two scenes give one mark: only the change is marked, at frame 250, and 250 / 25 is 10 s.
  ASSERT_EQ(item->Files().front()->Markers().size(), 1u);
  EXPECT_EQ(item->Files().front()->Markers().front()->smi_TimeMs, 10000);
  ProjektInfo* movie = NewMovie(4);
  bool added = false;
  ASSERT_TRUE(ImportRecording(item, movie, &added, 0));
  EXPECT_TRUE(added);
  ASSERT_EQ(ObjectCount(movie, 0), 2);
  // Positions count sound samples: 10 s at 48000 is 480000, where the second object takes over
  // without gap or overlap.
  EXPECT_EQ(ObjectAt(movie, 0, 0)->ple_EndSample, 480000);
  EXPECT_EQ(ObjectAt(movie, 0, 1)->ple_StartSample, 480000);
  EXPECT_EQ(ObjectAt(movie, 0, 1)->ple_EndSample, 960000);
  item->Release();
}

}  // namespace
