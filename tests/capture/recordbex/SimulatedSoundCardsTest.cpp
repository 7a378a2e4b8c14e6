// The simulated sound cards of the device simulation folder: a [WaveIn]
// description is a wave-in device with its name that records its source's
// samples; descriptions of other devices, or without their source, are not.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "capture/recordbex/SimulatedSoundCards.h"
#include "outside/devices/sim/SimulatedDevices.h"
#include "platform/gdi/GdiSurface.h"
#include "platform/media/WaveIn.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/User.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"

namespace {

// Checks that sound card descriptions in a folder turn into wave-in devices that deliver their
// source's samples. The fixture writes a sample file and three descriptions into a scratch folder;
// a test then points the environment variable at that folder, installs the cards and records
// through the ordinary waveIn calls. Filled buffers are announced by window messages, which
// SscDataProc gathers in this global for the test to poll. The variable and the wave-in
// configuration outlast a test, so TearDown puts both back.
std::vector<LPARAM> g_sscData;

LRESULT SscDataProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == MM_WIM_DATA) {
    g_sscData.push_back(lParam);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class SimulatedSoundCards : public testing::Test {
 protected:
  void SetUp() override {
    GdiEnsureGuiApplication();
    JxUsePresenter(JxPresenterKind::Null);
    folder_ = jxtest::ScratchDir("sound-cards").string();
    samples_.resize(44100 * 2);
    // A ramp from -15000 that wraps after 29999, so neighbouring samples differ and shifted or
    // swapped data shows: sample 0 is -15000, sample 1 is -14963, and sample 811 (30007 % 30000 =
    // 7) is -14993.
    for (size_t i = 0; i < samples_.size(); ++i) samples_[i] = static_cast<int16_t>((i * 37) % 30000 - 15000);
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // test reads it.
    std::ofstream(folder_ + "/line.raw", std::ios::binary)
        .write(reinterpret_cast<const char*>(samples_.data()), static_cast<std::streamsize>(samples_.size() * 2));
    std::ofstream(folder_ + "/line.ini") << "[WaveIn]\nFriendlyName=Simulated Line In\nSource=line.raw\n";
    std::ofstream(folder_ + "/gone.ini") << "[WaveIn]\nFriendlyName=Gone\nSource=missing.raw\n";
    std::ofstream(folder_ + "/camera.ini") << "[Device]\nCategory=video\nFriendlyName=Camera\nSource=line.raw\n";
  }
  void TearDown() override {
    JxWaveInUseConfiguration("", {}, false);
    unsetenv(kDeviceSimulationVariable);
  }
  std::string folder_;
  std::vector<int16_t> samples_;
};

TEST_F(SimulatedSoundCards, ADescribedCardRecordsItsSourcesSamples) {
  setenv(kDeviceSimulationVariable, folder_.c_str(), 1);
  // One card from three descriptions: gone.ini names a source that was never written, and
  // camera.ini has no [WaveIn] section although its source exists.
  ASSERT_EQ(InstallSimulatedSoundCards(), 1);
  ASSERT_EQ(waveInGetNumDevs(), 1u);
  WAVEINCAPS caps{};
  ASSERT_EQ(waveInGetDevCaps(0, &caps, sizeof caps), MMSYSERR_NOERROR);
  EXPECT_STREQ(caps.szPname, "Simulated Line In");
  EXPECT_NE(caps.dwFormats & WAVE_FORMAT_4S16, 0u);  // 44.1 kHz, stereo, 16 bits

  WNDCLASS wc{};
  wc.lpfnWndProc = SscDataProc;
  wc.lpszClassName = "JxSoundCardDataWindow";
  RegisterClass(&wc);
  HWND window = CreateWindow("JxSoundCardDataWindow", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr,
                             nullptr, nullptr);
  ASSERT_TRUE(window);
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 2;
  format.nSamplesPerSec = 44100;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 4;
  format.nAvgBytesPerSec = 44100 * 4;
  HWAVEIN in = nullptr;
  ASSERT_EQ(waveInOpen(&in, 0, &format, reinterpret_cast<DWORD_PTR>(window), 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
  // 4410 frames of 4 bytes make 17640 bytes, well within the one second of source.
  std::vector<uint8_t> bytes(4410 * 4);  // a tenth of a second
  WAVEHDR header{};
  header.lpData = reinterpret_cast<LPSTR>(bytes.data());
  header.dwBufferLength = static_cast<DWORD>(bytes.size());
  ASSERT_EQ(waveInPrepareHeader(in, &header, sizeof header), MMSYSERR_NOERROR);
  ASSERT_EQ(waveInAddBuffer(in, &header, sizeof header), MMSYSERR_NOERROR);
  g_sscData.clear();
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(waveInStart(in), MMSYSERR_NOERROR);
  // The data message is handled only when this thread dispatches it, so the wait has to pump the
  // queue between checks.
  ASSERT_TRUE(jxtest::PollUntil([] { return !g_sscData.empty(); }, [] {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }));
  // At the pace of a card: a tenth of a second takes about that long.
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(80));
  ASSERT_EQ(header.dwBytesRecorded, bytes.size());
  // Recording starts at the source's first sample.
  EXPECT_EQ(0, std::memcmp(bytes.data(), samples_.data(), bytes.size()));
  // Reset hands back any queued buffer, which unpreparing and closing require; the window goes
  // last because the device posts to it.
  waveInReset(in);
  waveInUnprepareHeader(in, &header, sizeof header);
  waveInClose(in);
  DestroyWindow(window);
}

TEST_F(SimulatedSoundCards, WithoutTheVariableOrDescriptionsNoCardIsInstalled) {
  unsetenv(kDeviceSimulationVariable);
  EXPECT_EQ(InstallSimulatedSoundCards(), 0);
  const std::string empty = jxtest::ScratchDir("no-sound-cards").string();
  EXPECT_EQ(InstallSimulatedSoundCardsFrom(empty), 0);
  // A folder that does not exist counts as one without descriptions.
  EXPECT_EQ(InstallSimulatedSoundCardsFrom(empty + "/nowhere"), 0);
}

}  // namespace
