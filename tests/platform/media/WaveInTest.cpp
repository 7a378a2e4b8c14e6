// Wave-in on ALSA: a file PCM of the test's own configuration records the
// samples of its infile into the queued buffers, which come back in order
// as MM_WIM_DATA on the window; stop and reset return what was recorded;
// a PCM that does not exist gives a clear reason; the capabilities come
// from asking the PCM.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gdi/GdiSurface.h"
#include "platform/media/WaveIn.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/User.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"

namespace {

// Header addresses from MM_WIM_DATA in the order dispatched. They point into the test's own
// buffers, so an entry is good only as long as its Buffer lives and stays in place.
std::vector<LPARAM> g_Data;

LRESULT DataProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == MM_WIM_DATA) {
    g_Data.push_back(lParam);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

void Pump() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

// The block size follows the channel count: 2 bytes for mono, 4 for stereo. The byte rate is
// derived from it, so it must be set first.
WAVEFORMATEX Pcm16(WORD channels, DWORD rate) {
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = channels;
  format.nSamplesPerSec = rate;
  format.wBitsPerSample = 16;
  format.nBlockAlign = static_cast<WORD>(2 * channels);
  format.nAvgBytesPerSec = rate * format.nBlockAlign;
  return format;
}

// Recording space with its header. Moving one keeps lpData valid, since the vector's storage moves
// along, but changes the header's own address. A vector of buffers must therefore be complete
// before its first header is queued.
struct Buffer {
  std::vector<uint8_t> data;
  WAVEHDR header{};
  explicit Buffer(size_t bytes) : data(bytes, 0xAA) {
    header.lpData = reinterpret_cast<LPSTR>(data.data());
    header.dwBufferLength = static_cast<DWORD>(bytes);
  }
};

class WaveInTest : public testing::Test {
 protected:
  void SetUp() override {
    GdiEnsureGuiApplication();
    JxUsePresenter(JxPresenterKind::Null);
    // The class stays registered for the whole process, and a second registration of the name
    // would fail.
    static bool registered = false;
    if (!registered) {
      WNDCLASS wc{};
      wc.lpfnWndProc = DataProc;
      wc.lpszClassName = "JxWaveInDataWindow";
      ASSERT_TRUE(RegisterClass(&wc));
      registered = true;
    }
    window_ = CreateWindow("JxWaveInDataWindow", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                           nullptr);
    ASSERT_TRUE(window_);
    g_Data.clear();
    folder_ = jxtest::ScratchDir("wavein").string();
  }
  void TearDown() override {
    // Withdraws the test's PCM configuration so that it does not carry over to later tests.
    JxWaveInUseConfiguration("", {}, false);
    DestroyWindow(window_);
    Pump();
  }

  // A file PCM "line" reading `bytes` from an infile, a null PCM "silent"
  // and an undefined "missing".
  std::vector<uint8_t> UseInfile(size_t bytes, bool realTime = false) {
    std::vector<uint8_t> samples(bytes);
    // i * 7 alone repeats every 256 bytes; the i / 251 term shifts each repetition, so a skipped
    // or repeated block shows. Byte 0 is 0, while byte 256 is (1792 + 1) & 0xFF = 1.
    for (size_t i = 0; i < bytes; ++i) samples[i] = static_cast<uint8_t>((i * 7 + i / 251) & 0xFF);
    const std::string infile = folder_ + "/line.raw";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before a PCM can open it.
    std::ofstream(infile, std::ios::binary).write(reinterpret_cast<const char*>(samples.data()),
                                                  static_cast<std::streamsize>(bytes));
    const std::string configuration = "pcm.line { type file slave.pcm { type null } file \"/dev/null\" infile \"" +
                                      infile + "\" format \"raw\" }\npcm.silent { type null }\n";
    // Device numbers follow this order: 0 reads the infile, 1 is the null PCM, 2 names a PCM the
    // configuration does not define, and 3 is the null PCM marked as hung.
    JxWaveInUseConfiguration(
        configuration,
        {{"Line In", "line"}, {"Silence", "silent"}, {"Gone", "missing"}, {"Hung", "silent", true}}, realTime);
    return samples;
  }

  HWAVEIN Open(UINT device, const WAVEFORMATEX& format) {
    HWAVEIN in = nullptr;
    EXPECT_EQ(MMSYSERR_NOERROR, waveInOpen(&in, device, &format, reinterpret_cast<DWORD_PTR>(window_), 0,
                                           CALLBACK_WINDOW));
    return in;
  }

  // The ASSERTs leave only this helper. The calling test goes on after a failure, though it is
  // still marked as failed.
  void Queue(HWAVEIN in, Buffer& buffer) {
    ASSERT_EQ(MMSYSERR_NOERROR, waveInPrepareHeader(in, &buffer.header, sizeof(WAVEHDR)));
    ASSERT_EQ(MMSYSERR_NOERROR, waveInAddBuffer(in, &buffer.header, sizeof(WAVEHDR)));
  }

  // Records `count` buffers through a ring of `ring`, queueing each again
  // when it comes back; the bytes in the order recorded.
  std::vector<uint8_t> Record(HWAVEIN in, std::vector<Buffer>& ring, size_t count) {
    // The whole ring is queued before the start, so recording has buffers waiting from its first
    // sample.
    for (Buffer& buffer : ring) Queue(in, buffer);
    EXPECT_EQ(MMSYSERR_NOERROR, waveInStart(in));
    std::vector<uint8_t> bytes;
    size_t handled = 0;
    EXPECT_TRUE(jxtest::PollUntil(
        [&] {
          // Takes the messages that arrived since the last poll. The index is kept between polls,
          // so no buffer is read twice, and the list is read from its start: it must be empty when
          // Record is called.
          while (handled < g_Data.size() && handled < count) {
            auto* header = reinterpret_cast<WAVEHDR*>(g_Data[handled++]);
            EXPECT_TRUE(header->dwFlags & WHDR_DONE);
            bytes.insert(bytes.end(), header->lpData, header->lpData + header->dwBytesRecorded);
            // Requeues only as many as are still wanted. With a ring of 3 and a count of 6, the
            // first three returns are queued again (3 + 3 <= 6) and the fourth is not (4 + 3 > 6),
            // which makes six fillings and leaves nothing queued.
            if (handled + ring.size() <= count) {
              EXPECT_EQ(MMSYSERR_NOERROR, waveInAddBuffer(in, header, sizeof(WAVEHDR)));
            }
          }
          return handled >= count;
        },
        Pump));
    return bytes;
  }

  // Waits after the reset until no header is marked as queued, because unpreparing a queued header
  // is refused. This wait does not pump, so messages from the reset remain for a later Pump.
  void Close(HWAVEIN in, std::vector<Buffer>& ring) {
    EXPECT_EQ(MMSYSERR_NOERROR, waveInReset(in));
    EXPECT_TRUE(jxtest::PollUntil([&] {
      for (Buffer& buffer : ring)
        if (JxWaveInHeaderFlags(in, &buffer.header) & WHDR_INQUEUE) return false;
      return true;
    }));
    for (Buffer& buffer : ring) EXPECT_EQ(MMSYSERR_NOERROR, waveInUnprepareHeader(in, &buffer.header, sizeof(WAVEHDR)));
    EXPECT_EQ(MMSYSERR_NOERROR, waveInClose(in));
  }

  HWND window_ = nullptr;
  std::string folder_;
};

TEST_F(WaveInTest, TheBuffersHoldTheInfileInOrder) {
  struct Case {
    WORD channels;
    size_t frames;
  };
  for (const Case& c : {Case{2, 1024}, Case{1, 700}}) {
    // Record reads from index 0, so the first case's messages would otherwise be taken for the
    // second's.
    g_Data.clear();
    // 4096 bytes for the stereo case and 1400 for mono. The infile holds eight such blocks and six
    // are recorded, so its end is never reached.
    const size_t block = c.frames * 2 * c.channels;
    const std::vector<uint8_t> samples = UseInfile(block * 8);
    HWAVEIN in = Open(0, Pcm16(c.channels, 44100));
    ASSERT_TRUE(in);
    std::vector<Buffer> ring;
    for (int i = 0; i < 3; ++i) ring.emplace_back(block);
    const std::vector<uint8_t> bytes = Record(in, ring, 6);
    // The length is asserted first, since std::equal runs over the recorded bytes only and would
    // accept a short recording.
    ASSERT_EQ(block * 6, bytes.size());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), samples.begin())) << c.channels << " channels";
    Close(in, ring);
  }
}

TEST_F(WaveInTest, StopReturnsTheBufferBeingFilledAndResetReturnsTheRest) {
  UseInfile(4096);
  HWAVEIN in = Open(1, Pcm16(2, 48000));
  ASSERT_TRUE(in);
  std::vector<Buffer> ring;
  for (int i = 0; i < 3; ++i) ring.emplace_back(4096);
  Buffer unprepared(4096);
  EXPECT_EQ(WAVERR_UNPREPARED, waveInAddBuffer(in, &unprepared.header, sizeof(WAVEHDR)));
  for (Buffer& buffer : ring) Queue(in, buffer);
  EXPECT_EQ(WAVERR_STILLPLAYING, waveInUnprepareHeader(in, &ring[0].header, sizeof(WAVEHDR)));
  EXPECT_EQ(WAVERR_STILLPLAYING, waveInClose(in));
  // Nothing returns before the start.
  Pump();
  EXPECT_TRUE(g_Data.empty());
  ASSERT_EQ(MMSYSERR_NOERROR, waveInStart(in));
  // Three buffers were queued, so three messages mean that the device holds none when it is
  // stopped.
  ASSERT_TRUE(jxtest::PollUntil([] { return g_Data.size() == 3; }, Pump));
  EXPECT_EQ(MMSYSERR_NOERROR, waveInStop(in));
  // Queued after the stop: the buffers are accepted but stay unfilled, so the count remains at
  // three until the reset.
  Queue(in, ring[0]);
  Queue(in, ring[1]);
  Pump();
  EXPECT_EQ(3u, g_Data.size());
  EXPECT_EQ(MMSYSERR_NOERROR, waveInReset(in));
  ASSERT_TRUE(jxtest::PollUntil([] { return g_Data.size() == 5; }, Pump));
  // The reset returns the waiting buffers in the order queued, and an unfilled one reports zero
  // bytes.
  EXPECT_EQ(reinterpret_cast<LPARAM>(&ring[0].header), g_Data[3]);
  EXPECT_EQ(0u, ring[0].header.dwBytesRecorded);
  EXPECT_TRUE(ring[1].header.dwFlags & WHDR_DONE);
  for (Buffer& buffer : ring) EXPECT_EQ(MMSYSERR_NOERROR, waveInUnprepareHeader(in, &buffer.header, sizeof(WAVEHDR)));
  EXPECT_EQ(MMSYSERR_NOERROR, waveInClose(in));
  EXPECT_EQ(MMSYSERR_INVALHANDLE, waveInStart(in));
}

TEST_F(WaveInTest, AMissingDeviceNamesTheReason) {
  UseInfile(64);
  HWAVEIN in = nullptr;
  const WAVEFORMATEX format = Pcm16(2, 44100);
  // The reason is the program's to give: the sound library says nothing of
  // its own on the standard error.
  testing::internal::CaptureStderr();
  const MMRESULT result = waveInOpen(&in, 2, &format, 0, 0, CALLBACK_NULL);
  // Fetching the text also ends the capture, so messages of later failures reach the terminal
  // again.
  EXPECT_EQ("", testing::internal::GetCapturedStderr());
  EXPECT_EQ(MMSYSERR_NODRIVER, result);
  char text[256];
  ASSERT_EQ(MMSYSERR_NOERROR, waveInGetErrorText(result, text, sizeof(text)));
  // The text names the PCM that could not be opened, which the result code alone cannot tell.
  EXPECT_NE(nullptr, std::strstr(text, "\"missing\"")) << text;
  // Four devices are configured, so 4 is the first number out of range.
  EXPECT_EQ(MMSYSERR_BADDEVICEID, waveInOpen(&in, 4, &format, 0, 0, CALLBACK_NULL));
  WAVEFORMATEX odd = format;
  odd.wBitsPerSample = 24;
  EXPECT_EQ(WAVERR_BADFORMAT, waveInOpen(&in, 0, &odd, 0, 0, WAVE_FORMAT_QUERY));
  // A query needs no handle to fill, hence the null pointer.
  EXPECT_EQ(MMSYSERR_NOERROR, waveInOpen(nullptr, 1, &format, 0, 0, WAVE_FORMAT_QUERY));
}

TEST_F(WaveInTest, TheCapabilitiesComeFromThePcm) {
  UseInfile(64);
  ASSERT_EQ(4u, waveInGetNumDevs());
  WAVEINCAPS caps{};
  ASSERT_EQ(MMSYSERR_NOERROR, waveInGetDevCaps(1, &caps, sizeof(caps)));
  EXPECT_STREQ("Silence", caps.szPname);
  // The null PCM records every rate, width and channel count.
  EXPECT_EQ(0xFFFu, caps.dwFormats);
  // The full mask above has twelve bits: three rates, each in mono and stereo, each in 8 and 16
  // bits.
  EXPECT_EQ(2, caps.wChannels);
  // A device whose PCM cannot be opened is still listed: the call succeeds and gives the name,
  // with no formats.
  ASSERT_EQ(MMSYSERR_NOERROR, waveInGetDevCaps(2, &caps, sizeof(caps)));
  EXPECT_STREQ("Gone", caps.szPname);
  EXPECT_EQ(0u, caps.dwFormats);
  EXPECT_EQ(MMSYSERR_BADDEVICEID, waveInGetDevCaps(4, &caps, sizeof(caps)));
  // Device 0 exists, so the refusal is for the structure size, one byte too small.
  EXPECT_EQ(MMSYSERR_INVALPARAM, waveInGetDevCaps(0, &caps, sizeof(caps) - 1));
}

// A hung device returns nothing, not even on a reset, and closes after it.
TEST_F(WaveInTest, AHungDeviceClosesAfterAResetWithoutReturningItsBuffers) {
  UseInfile(64);
  HWAVEIN in = Open(3, Pcm16(2, 44100));
  ASSERT_TRUE(in);
  std::vector<Buffer> ring;
  for (int i = 0; i < 2; ++i) ring.emplace_back(1024);
  for (Buffer& buffer : ring) Queue(in, buffer);
  ASSERT_EQ(MMSYSERR_NOERROR, waveInStart(in));
  // Close is refused while buffers are queued, for this device too, until a reset has been asked
  // for.
  EXPECT_EQ(WAVERR_STILLPLAYING, waveInClose(in));
  ASSERT_EQ(MMSYSERR_NOERROR, waveInReset(in));
  Pump();
  EXPECT_TRUE(g_Data.empty());
  // The reset succeeded without giving the buffer back, so a caller that waited for the flag to
  // clear, as Close above does, would not finish.
  EXPECT_TRUE(JxWaveInHeaderFlags(in, &ring[0].header) & WHDR_INQUEUE);
  EXPECT_EQ(MMSYSERR_NOERROR, waveInClose(in));
  Pump();
  EXPECT_TRUE(g_Data.empty());
  // Closing drops the queued mark without sending a message, so the headers are released although
  // they never came back.
  EXPECT_FALSE(ring[1].header.dwFlags & WHDR_INQUEUE);
}

// At a sound card's pace, a quarter second of buffers takes a quarter second.
TEST_F(WaveInTest, ARealTimeDeviceKeepsItsRate) {
  // The second argument turns on real-time pacing, which also applies to the null PCM opened here
  // as device 1.
  UseInfile(8000 * 4, true);
  HWAVEIN in = Open(1, Pcm16(2, 8000));
  ASSERT_TRUE(in);
  std::vector<Buffer> ring;
  for (int i = 0; i < 2; ++i) ring.emplace_back(400 * 4);
  const auto start = std::chrono::steady_clock::now();
  // Each buffer holds 400 frames, 50 ms at 8000 Hz, so five take 250 ms; the limit below leaves 10
  // ms of tolerance. Only a lower limit is checked, so a slow machine does not fail the test.
  Record(in, ring, 5);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(240));
  Close(in, ring);
}

}  // namespace
