// The ALSA sound capture filter recording a known file through an ALSA
// "file" PCM of the test's own configuration: the samples it delivers are
// the file's; and the same device simulated behind the capture controller,
// its peaks written to the peak sub file.
#include <gtest/gtest.h>

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "../capturebase/SimulatedCaptureFixture.h"
#include "ControllerFixture.h"
#include "capture/common/CaptureInstall.h"
#include "capture/dscapturectrl/ControllerFactory.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "outside/devices/alsa/AlsaCapture.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/GraphHelpers.h"
#include "capture/filters/SoundRenderer.h"
#include "support/Deadline.h"

namespace {

// A file that cannot be opened gives an empty vector, which the size checks on the infile and on
// the peak file turn into a failure.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Gathers the sound that passes the sample grabber. It lives on the test's stack, so AddRef and
// Release return fixed numbers and delete nothing; the test has to take the callback away before
// the object goes out of scope. The lock is needed because samples arrive on the graph's streaming
// thread while the test polls Size.
class Collector : public ISampleGrabberCB {
 public:
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT SampleCB(double, IMediaSample* sample) override {
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    std::lock_guard<std::mutex> guard(lock);
    // The actual data length counts, not the buffer's size: a sample may be only partly filled,
    // and the rest would show up as false differences.
    bytes.insert(bytes.end(), data, data + sample->GetActualDataLength());
    return S_OK;
  }
  HRESULT BufferCB(double, BYTE*, LONG) override { return S_OK; }
  size_t Size() {
    std::lock_guard<std::mutex> guard(lock);
    return bytes.size();
  }
  std::mutex lock;
  std::vector<uint8_t> bytes;
};

using AlsaCapture = capturefix::SimulatedCaptureTest;

TEST_F(AlsaCapture, TheFilePcmDeliversTheSamplesOfItsInfile) {
  Provide(capturefix::SineSound(), "sine.raw");
  const std::string infile = folder_ + "/sine.raw";
  AlsaCaptureSettings settings;
  settings.pcmName = "jxtest";
  // ALSA's file plugin wraps a null slave, so no hardware is needed: what is captured is read from
  // the infile, and anything written goes to /dev/null.
  settings.configuration = "pcm.jxtest { type file slave.pcm { type null } file \"/dev/null\" infile \"" + infile +
                           "\" format \"raw\" }";
  JxComPtr<IBaseFilter> alsa;
  ASSERT_EQ(CreateAlsaCaptureFilter(settings, alsa.Receive()), S_OK);
  JxComPtr<IGraphBuilder> graph;
  ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, graph.ReceiveVoid()),
            S_OK);
  ASSERT_EQ(graph->AddFilter(alsa.Get(), u"Line In"), S_OK);
  JxComPtr<IBaseFilter> grabber;
  JxComPtr<ISampleGrabber> grab;
  ASSERT_EQ(CreateAndAddFilter(graph.Get(), CLSID_SampleGrabber, grabber.Receive(), u"Grabber", grab.ReceiveVoid(),
                               IID_ISampleGrabber),
            S_OK);
  Collector collector;
  // Method 0 asks the grabber for SampleCB, which is why BufferCB has nothing to do. The callback
  // is set before the graph runs, so that the first samples are not missed.
  grab->SetCallback(&collector, 0);
  ASSERT_EQ(ConnectFilters(graph.Get(), alsa.Get(), grabber.Get(), nullptr, TRUE), S_OK);
  JxComPtr<IMediaControl> control;
  graph->QueryInterface(IID_IMediaControl, control.ReceiveVoid());
  const std::vector<uint8_t> file = ReadBytes(infile);
  // 48000 frames of 4 bytes, 192000 bytes in all.
  ASSERT_EQ(file.size(), 48000u * 4);
  ASSERT_EQ(control->Run(), S_OK);
  // Run returns while the sound is still streaming, so the test waits for the byte count. More
  // than the file's length may have come in by the time the graph stops.
  EXPECT_TRUE(jxtest::WaitFor("the whole file", [&] { return collector.Size() >= file.size(); }));
  control->Stop();
  grab->SetCallback(nullptr, 0);
  std::lock_guard<std::mutex> guard(collector.lock);
  // The comparison below walks the collected bytes for the whole length of the file, so they must
  // not be fewer; bytes beyond that length are not compared.
  ASSERT_GE(collector.bytes.size(), file.size());
  const auto where = std::mismatch(file.begin(), file.end(), collector.bytes.begin());
  EXPECT_TRUE(where.first == file.end()) << "first difference at byte " << (where.first - file.begin())
                                         << " of " << collector.bytes.size();
}

TEST_F(AlsaCapture, ASoundDeviceThatCannotOpenIsLostToTheGraph) {
  AlsaCaptureSettings settings;
  settings.pcmName = "jxmissing";
  // The configuration defines another PCM than the one asked for. Creating the filter still
  // succeeds, because the name is not opened then; the failure shows once the graph runs.
  settings.configuration = "pcm.other { type null }";
  JxComPtr<IBaseFilter> alsa;
  ASSERT_EQ(CreateAlsaCaptureFilter(settings, alsa.Receive()), S_OK);
  AlsaCaptureSettings wrong;
  // Settings that can be judged without a device, such as zero channels, are refused at creation.
  wrong.channels = 0;
  JxComPtr<IBaseFilter> none;
  EXPECT_EQ(CreateAlsaCaptureFilter(wrong, none.Receive()), E_INVALIDARG);
  JxComPtr<IGraphBuilder> graph;
  ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, graph.ReceiveVoid()),
            S_OK);
  ASSERT_EQ(graph->AddFilter(alsa.Get(), u"Line In"), S_OK);
  JxComPtr<IMediaEventEx> events;
  graph->QueryInterface(IID_IMediaEventEx, events.ReceiveVoid());
  JxComPtr<IMediaControl> control;
  graph->QueryInterface(IID_IMediaControl, control.ReceiveVoid());
  control->Run();
  bool lost = false;
  EXPECT_TRUE(jxtest::WaitFor("the device-lost event", [&] {
    LONG code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    // A timeout of 0 makes GetEvent return at once, so each poll empties the queue and passes over
    // other events. The result is kept in a variable outside the poll, so a hit is not lost to
    // later events. The first parameter names the lost filter; a second one of 0 means gone, where
    // 1 would mean back again.
    while (events->GetEvent(&code, &p1, &p2, 0) == S_OK)
      lost = lost || (code == EC_DEVICE_LOST && p1 == reinterpret_cast<LONG_PTR>(alsa.Get()) && p2 == 0);
    return lost;
  }));
  control->Stop();
}

// The system's capture PCMs are sound devices while the system has them: a
// sound device plugged in while the program runs is listed, one pulled out
// is not, and the simulated devices stay listed beside them.
TEST_F(AlsaCapture, TheSystemsCapturePcmsAreSoundDevicesWhileTheSystemHasThem) {
  Provide(capturefix::SineSound(), "sine.raw");
  Describe("line-in", "[Device]\nCategory=audio\nFriendlyName=ALSA Line In\nAlsa=1\nSource=sine.raw\n");
  // The device source in force is kept so that the last line can put it back for later tests.
  const JxCaptureDeviceSource before = JxSetCaptureDeviceSource(nullptr);
  InstallCaptureServices();
  // The display name is made of the audio input category's class id and "alsa:" with the PCM's
  // name, so it has to match the pcm.jxline defined below.
  const std::string name = "@device:cm:{33D9A762-90C8-11D0-BD43-00A0C911CE86}\\alsa:jxline";
  // Each call lists the devices anew, which is what lets the same question get different answers
  // as the configuration changes.
  auto listed = [&](const std::string& displayName) {
    const std::vector<JxCaptureDevice> devices = JxListCaptureDevices(CLSID_AudioInputDeviceCategory);
    const auto found = std::find_if(devices.begin(), devices.end(),
                                    [&](const JxCaptureDevice& d) { return d.displayName == displayName; });
    return found == devices.end() ? std::optional<JxCaptureDevice>{} : std::optional<JxCaptureDevice>{*found};
  };
  auto simulated = [&] {
    for (const JxCaptureDevice& d : JxListCaptureDevices(CLSID_AudioInputDeviceCategory))
      if (d.friendlyName == "ALSA Line In") return true;
    return false;
  };
  EXPECT_FALSE(listed(name));
  // The system's sound configuration comes to name one capture PCM.
  const std::string configuration = folder_ + "/asound.conf";
  // The temporary stream closes at the end of this statement, so the file is complete before ALSA
  // reads it. The hint block makes the PCM appear in ALSA's device listing, and its description
  // becomes the friendly name.
  std::ofstream(configuration) << "pcm.jxline {\n  type null\n  hint {\n    show on\n"
                                  "    description \"Test Line In\"\n  }\n}\n";
  setenv("ALSA_CONFIG_PATH", configuration.c_str(), 1);
  // Drops the configuration ALSA holds in memory, so that the next listing is read through the
  // changed environment variable.
  snd_config_update_free_global();
  const std::optional<JxCaptureDevice> found = listed(name);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->friendlyName, "Test Line In");
  ASSERT_TRUE(found->createFilter);
  JxComPtr<IBaseFilter> filter;
  EXPECT_EQ(found->createFilter(filter.Receive()), S_OK);
  EXPECT_NE(filter.Get(), nullptr);
  EXPECT_TRUE(simulated());
  // And no more.
  unsetenv("ALSA_CONFIG_PATH");
  snd_config_update_free_global();
  EXPECT_FALSE(listed(name));
  EXPECT_TRUE(simulated());
  JxSetCaptureDeviceSource(before);
}

TEST_F(AlsaCapture, ASimulatedLineInOnAlsaFeedsTheControllersPeakFile) {
  Provide(capturefix::SineSound(), "sine.raw");
  Describe("line-in", "[Device]\nCategory=audio\nFriendlyName=ALSA Line In\nAlsa=1\nSource=sine.raw\n");
  DescribeCamera("camera", "Simulated Camera");
  CDirectShowController* controller = capturefix::BindFirstVideoDevice(CreateCaptureController(nullptr, 0));
  int32_t count = 0;
  controller->EnumerateDevices(&count, 2);
  JXVideoDevice device{};
  device.size = kJXVideoDeviceSize;
  ASSERT_EQ(count, 1);
  ASSERT_EQ(controller->GetDeviceInfo(0, &device), S_OK);
  ASSERT_EQ(controller->SetAudioDevice(device.moniker), S_OK);
  ASSERT_NE(controller->AudioCapturePin(), nullptr);
  // The peak file is opened before the preview is built and run, so that the first block of sound
  // is already counted. Its name comes from the video's: alsa.avi gives alsa.H0.
  ASSERT_EQ(controller->SubFileWriter().OpenSubFile((folder_ + "/alsa.avi").c_str()), S_OK);
  ASSERT_EQ(controller->BuildAudioPreview(), S_OK);
  ASSERT_EQ(controller->Run(), S_OK);
  // 48000 / 128 = 375 blocks, which is 375 * 128 * 4 = 192000 bytes in the statistics.
  const size_t fileBlocks = 48000 / 128;
  EXPECT_TRUE(jxtest::WaitFor("the file's blocks", [&] {
    CaptureStatistics statistics{};
    controller->GetAudioStatistics(&statistics);
    return statistics.bytes >= static_cast<int64_t>(fileBlocks * 128 * 4);
  }));
  // And the line's sound is heard through the wave output meanwhile.
  JxComPtr<IBaseFilter> renderer;
  ASSERT_EQ(controller->Graph()->FindFilterByName(u"AudioRender", renderer.Receive()), S_OK);
  JxComPtr<IJxSoundRendererCounts> counts;
  ASSERT_EQ(renderer->QueryInterface(IID_IJxSoundRendererCounts, counts.ReceiveVoid()), S_OK);
  LONGLONG played = 0, dropped = 0;
  EXPECT_TRUE(jxtest::WaitFor("sound played", [&] {
    counts->GetCounts(&played, &dropped);
    return played > 0;
  }));
  // The references into the graph are given up before the controller stops and shuts down.
  counts.Release();
  renderer.Release();
  controller->Stop();
  // The length is given in sample frames, 375 * 128 = 48000, so the peak file ends at 375 blocks
  // even if more sound came in before the stop.
  controller->SubFileWriter().CloseSubFile(static_cast<int64_t>(fileBlocks * 128));
  const std::vector<uint8_t> sound = ReadBytes(folder_ + "/sine.raw");
  const std::vector<uint8_t> peaks = ReadBytes(folder_ + "/alsa.H0");
  // A block takes 4 bytes in the peak file, 1500 in all; the first 16 bits of each hold the peak
  // of the first channel, which is what the loop compares.
  ASSERT_EQ(peaks.size(), fileBlocks * 4);
  for (size_t b = 0; b < fileBlocks; ++b) {
    int most = 0;
    for (int f = 0; f < 128; ++f) {
      const size_t at = (b * 128 + f) * 4;
      // Samples are little-endian 16-bit values, four bytes apart for the same channel. The bytes
      // 00 80 make -32768, whose absolute value 32768 does not fit the peak's 16 bits and is cut
      // to 32767.
      most = std::max(most, std::min(std::abs(static_cast<int>(static_cast<int16_t>(sound[at] | sound[at + 1] << 8))),
                                     32767));
    }
    ASSERT_EQ(static_cast<int16_t>(peaks[b * 4] | peaks[b * 4 + 1] << 8), most) << "block " << b;
  }
  controller->Shutdown();
  // A count of 0 shows that nothing still holds the controller after Shutdown.
  EXPECT_EQ(controller->Release(), 0u);
}

}  // namespace
