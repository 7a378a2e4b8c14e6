// The sound outputs of the platform layer: wave-out buffers returning in
// order with their done messages, pause, reset and position; the looping
// buffer's regions, cursor and status; the device list; the media timers on
// the virtual clock and on the timer thread; and a short play through SDL's
// dummy driver.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/gdi/GdiSurface.h"
#include "support/Deadline.h"
#include "platform/media/AudioDevice.h"
#include "platform/media/DirectSound.h"
#include "platform/media/WaveOut.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/User.h"

namespace {

// Each MM_WOM_DONE as its (wParam, lParam) pair, in the order dispatched: the wave-out handle,
// then the address of the returned WAVEHDR. It grows only while messages are dispatched, so a test
// must call Pump before it reads the list.
std::vector<std::pair<WPARAM, LPARAM>> g_Done;

LRESULT DoneProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == MM_WOM_DONE) {
    g_Done.emplace_back(wParam, lParam);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Empties this thread's message queue without blocking. DoneProc runs inside DispatchMessage.
void Pump() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

// Two channels of two bytes make a 4-byte frame, the factor behind the tests' byte counts: 10
// frames are 40 bytes, and at 1000 Hz a second is 4000 bytes.
WAVEFORMATEX Stereo16(DWORD rate) {
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 2;
  format.nSamplesPerSec = rate;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 4;
  format.nAvgBytesPerSec = rate * 4;
  return format;
}

class MediaOutputTest : public testing::Test {
 protected:
  void SetUp() override {
    GdiEnsureGuiApplication();
    JxUsePresenter(JxPresenterKind::Null);
    // The window class outlives the fixture, which gtest builds anew for each test. Registering
    // the same name a second time would fail, so the flag is static.
    static bool registered = false;
    if (!registered) {
      WNDCLASS wc{};
      wc.lpfnWndProc = DoneProc;
      wc.lpszClassName = "JxMediaDoneWindow";
      ASSERT_TRUE(RegisterClass(&wc));
      registered = true;
    }
    window_ = CreateWindow("JxMediaDoneWindow", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                           nullptr);
    ASSERT_TRUE(window_);
    g_Done.clear();
    JxVirtualAudio::Enable(true);
  }
  void TearDown() override {
    JxVirtualAudio::Enable(false);
    DestroyWindow(window_);
    // Dispatches whatever is still queued, so that it does not reach the next test's list.
    Pump();
  }

  // At the default 1000 Hz one frame lasts one millisecond, so Advance(n) plays n frames. With
  // CALLBACK_WINDOW the callback argument is the window handle, which brings the done messages to
  // DoneProc. The caller closes the handle.
  HWAVEOUT Open(DWORD rate = 1000) {
    HWAVEOUT out = nullptr;
    const WAVEFORMATEX format = Stereo16(rate);
    EXPECT_EQ(MMSYSERR_NOERROR,
              waveOutOpen(&out, 0, &format, reinterpret_cast<DWORD_PTR>(window_), 0, CALLBACK_WINDOW));
    return out;
  }

  HWND window_ = nullptr;
};

// Samples and the header that describes them. lpData points into the vector's own storage, so the
// object must stay alive and its vector unresized while queued; a copy's header would still point
// at the original's samples. The header's address is what the done message carries, so tests
// identify a buffer by it.
struct Buffer {
  std::vector<int16_t> data;
  WAVEHDR header{};
  Buffer(int frames, int16_t value) : data(static_cast<size_t>(frames) * 2, value) {
    header.lpData = reinterpret_cast<LPSTR>(data.data());
    header.dwBufferLength = static_cast<DWORD>(data.size() * 2);
  }
};

// The virtual sound system has one output, reporting every format.
TEST_F(MediaOutputTest, TheDevicesAnswerWithTheirNamesAndFormats) {
  EXPECT_EQ(1u, waveOutGetNumDevs());
  WAVEOUTCAPS out{};
  ASSERT_EQ(MMSYSERR_NOERROR, waveOutGetDevCaps(WAVE_MAPPER, &out, sizeof(out)));
  EXPECT_STREQ("Virtual output", out.szPname);
}

// Traces 35 frames through the queue: 12 ms finish a (10 frames) and take 2 frames of b, the pause
// takes none, and 30 ms more cover the 23 that remain.
TEST_F(MediaOutputTest, WaveOutPlaysBuffersInOrderAndHandsEachBackWithItsMessage) {
  HWAVEOUT out = Open();
  Buffer a(10, 1), b(20, 2), c(5, 3);
  for (Buffer* buffer : {&a, &b, &c}) {
    ASSERT_EQ(MMSYSERR_NOERROR, waveOutPrepareHeader(out, &buffer->header, sizeof(WAVEHDR)));
    ASSERT_EQ(MMSYSERR_NOERROR, waveOutWrite(out, &buffer->header, sizeof(WAVEHDR)));
  }
  // Started after the writes but before the clock moves, so the first frame of a is recorded.
  JxVirtualAudio::StartRecording();
  JxVirtualAudio::Advance(12);  // 1000 frames a second: a frame a millisecond
  Pump();
  ASSERT_EQ(1u, g_Done.size());
  EXPECT_EQ(reinterpret_cast<WPARAM>(out), g_Done[0].first);
  EXPECT_EQ(reinterpret_cast<LPARAM>(&a.header), g_Done[0].second);
  EXPECT_TRUE(a.header.dwFlags & WHDR_DONE);
  EXPECT_TRUE(b.header.dwFlags & WHDR_INQUEUE);
  MMTIME time{};
  time.wType = TIME_SAMPLES;
  ASSERT_EQ(MMSYSERR_NOERROR, waveOutGetPosition(out, &time, sizeof(time)));
  EXPECT_EQ(12u, time.u.sample);
  // Paused, nothing plays and the position stands.
  waveOutPause(out);
  JxVirtualAudio::Advance(50);
  waveOutGetPosition(out, &time, sizeof(time));
  EXPECT_EQ(12u, time.u.sample);
  waveOutRestart(out);
  JxVirtualAudio::Advance(30);
  // The done messages for b and c are seen only once dispatched, hence the second Pump before
  // counting.
  Pump();
  ASSERT_EQ(3u, g_Done.size());
  EXPECT_EQ(reinterpret_cast<LPARAM>(&b.header), g_Done[1].second);
  EXPECT_EQ(reinterpret_cast<LPARAM>(&c.header), g_Done[2].second);
  // What played: the three buffers in order, silence while paused and after.
  const std::vector<uint8_t> played = JxVirtualAudio::Recording();
  std::vector<int16_t> values(played.size() / 2);
  std::memcpy(values.data(), played.data(), values.size() * 2);
  // The buffers hold 1, 2 and 3, never 0, so dropping zeros removes just the silence and leaves
  // the order of the sound to compare.
  std::vector<int16_t> sound;
  for (int16_t v : values)
    if (v) sound.push_back(v);
  std::vector<int16_t> expected;
  for (Buffer* buffer : {&a, &b, &c}) expected.insert(expected.end(), buffer->data.begin(), buffer->data.end());
  EXPECT_EQ(expected, sound);
  for (Buffer* buffer : {&a, &b, &c}) waveOutUnprepareHeader(out, &buffer->header, sizeof(WAVEHDR));
  EXPECT_EQ(MMSYSERR_NOERROR, waveOutClose(out));
}

TEST_F(MediaOutputTest, WaveOutResetReturnsEveryBufferAndRefusesMisuse) {
  HWAVEOUT out = Open();
  Buffer a(100, 1), b(100, 2), unprepared(10, 3);
  // A header that never went through waveOutPrepareHeader is refused and not queued; the count of
  // two done messages below depends on that.
  EXPECT_EQ(static_cast<MMRESULT>(WAVERR_UNPREPARED), waveOutWrite(out, &unprepared.header, sizeof(WAVEHDR)));
  for (Buffer* buffer : {&a, &b}) {
    waveOutPrepareHeader(out, &buffer->header, sizeof(WAVEHDR));
    waveOutWrite(out, &buffer->header, sizeof(WAVEHDR));
  }
  // Only 10 of a's 100 frames have played, so both buffers are still queued and neither unprepare
  // nor close may succeed.
  JxVirtualAudio::Advance(10);
  EXPECT_EQ(static_cast<MMRESULT>(WAVERR_STILLPLAYING), waveOutUnprepareHeader(out, &a.header, sizeof(WAVEHDR)));
  EXPECT_EQ(static_cast<MMRESULT>(WAVERR_STILLPLAYING), waveOutClose(out));
  // The output may answer in another unit than the one asked for and says so by rewriting wType.
  // Samples are requested here and bytes come back: 10 frames of 4 bytes are 40.
  JxVirtualAudio::SetReportsBytesOnly(true);
  MMTIME time{};
  time.wType = TIME_SAMPLES;
  waveOutGetPosition(out, &time, sizeof(time));
  EXPECT_EQ(static_cast<UINT>(TIME_BYTES), time.wType);
  EXPECT_EQ(40u, time.u.cb);
  ASSERT_EQ(MMSYSERR_NOERROR, waveOutReset(out));
  Pump();
  ASSERT_EQ(2u, g_Done.size());
  // The previous call left TIME_BYTES in wType, so the request has to be set again. After the
  // reset the position is back at zero.
  time.wType = TIME_SAMPLES;
  waveOutGetPosition(out, &time, sizeof(time));
  EXPECT_EQ(0u, time.u.cb);
  for (Buffer* buffer : {&a, &b}) {
    // Masking both flags checks two things at once: DONE is set and INQUEUE is cleared, also for
    // b, which had not begun to play.
    EXPECT_EQ(static_cast<DWORD>(WHDR_DONE), buffer->header.dwFlags & (WHDR_DONE | WHDR_INQUEUE));
    waveOutUnprepareHeader(out, &buffer->header, sizeof(WAVEHDR));
  }
  EXPECT_EQ(MMSYSERR_NOERROR, waveOutClose(out));
  EXPECT_EQ(static_cast<MMRESULT>(MMSYSERR_INVALHANDLE), waveOutClose(out));
  WAVEFORMATEX odd = Stereo16(48000);
  odd.wBitsPerSample = 12;
  // A format query opens nothing, so it needs no place for a handle.
  EXPECT_EQ(static_cast<MMRESULT>(WAVERR_BADFORMAT), waveOutOpen(nullptr, 0, &odd, 0, 0, WAVE_FORMAT_QUERY));
  // The format is still the bad one, yet the answer is about the device: the device number is
  // checked before the format.
  EXPECT_EQ(static_cast<MMRESULT>(MMSYSERR_BADDEVICEID), waveOutOpen(&out, 7, &odd, 0, 0, 0));
}

TEST_F(MediaOutputTest, TheLoopingBufferPlaysRoundAndLocksInTwoRegionsAtItsEnd) {
  IDirectSound* sound = nullptr;
  ASSERT_EQ(DS_OK, DirectSoundCreate(nullptr, &sound, nullptr));
  WAVEFORMATEX format = Stereo16(1000);
  DSBUFFERDESC desc{};
  desc.dwSize = sizeof(desc);
  desc.dwBufferBytes = 400;  // 100 frames
  desc.lpwfxFormat = &format;
  IDirectSoundBuffer* buffer = nullptr;
  // No buffer can be created before a cooperative level is set; the same call succeeds two lines
  // on.
  EXPECT_EQ(DSERR_PRIOLEVELNEEDED, sound->CreateSoundBuffer(&desc, &buffer, nullptr));
  ASSERT_EQ(DS_OK, sound->SetCooperativeLevel(nullptr, DSSCL_EXCLUSIVE));
  ASSERT_EQ(DS_OK, sound->CreateSoundBuffer(&desc, &buffer, nullptr));
  // A region over the end comes in two parts.
  LPVOID p1 = nullptr, p2 = nullptr;
  DWORD n1 = 0, n2 = 0;
  // 320 + 160 runs 80 bytes past the 400-byte ring: the first part is bytes 320 to 399, the second
  // bytes 0 to 79. Both parts go back to Unlock with their sizes.
  ASSERT_EQ(DS_OK, buffer->Lock(320, 160, &p1, &n1, &p2, &n2, 0));
  EXPECT_EQ(80u, n1);
  EXPECT_EQ(80u, n2);
  std::memset(p1, 0x11, n1);
  std::memset(p2, 0x22, n2);
  ASSERT_EQ(DS_OK, buffer->Unlock(p1, n1, p2, n2));
  DWORD status = 0;
  buffer->GetStatus(&status);
  EXPECT_EQ(0u, status);
  JxVirtualAudio::StartRecording();
  JxVirtualAudio::Advance(10);
  DWORD cursor = 0;
  buffer->GetCurrentPosition(&cursor, nullptr);
  EXPECT_EQ(0u, cursor) << "a stopped buffer does not move";
  ASSERT_EQ(DS_OK, buffer->Play(0, 0, DSBPLAY_LOOPING));
  buffer->GetStatus(&status);
  EXPECT_EQ(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING, status);
  // 130 frames are 520 bytes; less one round of 400, the cursor stands at 120.
  JxVirtualAudio::Advance(130);  // once round and 30 frames into the next
  buffer->GetCurrentPosition(&cursor, nullptr);
  EXPECT_EQ(120u, cursor);
  const std::vector<uint8_t> played = JxVirtualAudio::Recording();
  // The 10 ms advanced before Play added nothing; otherwise there would be 140 frames here.
  ASSERT_EQ(130u * 4, played.size()) << "a stopped buffer's device pulls nothing";
  // Played offsets equal ring offsets during the first round, so 0x22 from the second locked part
  // is heard first and 0x11 from byte 320.
  EXPECT_EQ(0x22, played[0]);    // the start of the ring
  EXPECT_EQ(0x11, played[320]);  // its end
  EXPECT_EQ(0x22, played[400]);  // and round again
  JxVirtualAudio::SetStalled(true);
  JxVirtualAudio::Advance(50);
  buffer->GetCurrentPosition(&cursor, nullptr);
  EXPECT_EQ(120u, cursor) << "a stalled device's cursor stands";
  buffer->Stop();
  buffer->Release();
  sound->Release();
}

TEST_F(MediaOutputTest, TheDeviceListStartsWithThePrimaryDriverAndUnknownDevicesAreRefused) {
  std::vector<std::string> names;
  std::vector<bool> nullGuid;
  ASSERT_EQ(DS_OK, DirectSoundEnumerateA(
                       [](LPGUID guid, LPCSTR description, LPCSTR, LPVOID context) -> BOOL {
                         auto* list = static_cast<std::vector<std::string>*>(context);
                         // The prefix records whether the GUID was null, "0" for null and "+"
                         // otherwise, so one string comparison checks both the GUID and the name.
                         list->push_back(std::string(guid ? "+" : "0") + description);
                         // TRUE asks for the next device; FALSE would end the enumeration.
                         return TRUE;
                       },
                       &names));
  ASSERT_EQ(1u, names.size());
  EXPECT_EQ("0Primary Sound Driver", names[0]);
  const GUID unknown{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  IDirectSound* sound = nullptr;
  EXPECT_EQ(DSERR_NODRIVER, DirectSoundCreate(&unknown, &sound, nullptr));
  JxVirtualAudio::SetSpeakerConfig(DSSPEAKER_SURROUND);
  ASSERT_EQ(DS_OK, DirectSoundCreate(nullptr, &sound, nullptr));
  DWORD speakers = 0;
  sound->GetSpeakerConfig(&speakers);
  EXPECT_EQ(DSSPEAKER_SURROUND, speakers);
  sound->Release();
}

// Atomic because with the virtual clock off the callbacks run on the timer's thread while the test
// reads the count.
std::atomic<int> g_Ticks{0};
std::atomic<UINT> g_SelfKill{0};
void CountTick(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) { ++g_Ticks; }
// Ends its own timer from inside the callback. The incremented value equals 3 for exactly one
// call, so the kill happens once per reset of the counter.
void KillSelfOnThird(UINT id, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
  if (++g_Ticks == 3) JxMediaKillTimer(id);
}

TEST_F(MediaOutputTest, MediaTimersFireOnTheVirtualClockAndOnTheirThread) {
  g_Ticks = 0;
  const UINT id = JxMediaSetTimer(2, CountTick, 0);
  ASSERT_NE(0u, id);
  // A 2 ms period fires at 2, 4 and so on up to 20, which is ten ticks; the 21st millisecond
  // completes no further period.
  JxVirtualAudio::Advance(21);
  EXPECT_EQ(10, g_Ticks.load());
  JxMediaKillTimer(id);
  JxVirtualAudio::Advance(10);
  EXPECT_EQ(10, g_Ticks.load());
  g_Ticks = 0;
  JxMediaSetTimer(1, KillSelfOnThird, 0);
  // Ten periods pass, but the timer has killed itself on the third.
  JxVirtualAudio::Advance(10);
  EXPECT_EQ(3, g_Ticks.load());

  // Timers set from here on run in real time on their thread, so the test waits for ticks rather
  // than advancing a clock.
  JxVirtualAudio::Enable(false);
  g_Ticks = 0;
  const UINT real = JxMediaSetTimer(2, CountTick, 0);
  ASSERT_NE(0u, real);
  EXPECT_TRUE(jxtest::WaitFor("five ticks of the real timer", [] { return g_Ticks >= 5; }));
  JxMediaKillTimer(real);
  // Read after the kill has returned. The kill must not return with a tick still to come, or the
  // last check would find a larger count.
  const int after = g_Ticks;
  EXPECT_GE(after, 5);
  // Another timer of the same period ticks ten times meanwhile: the killed one never again.
  static std::atomic<int> s_otherTicks;
  s_otherTicks = 0;
  const UINT other = JxMediaSetTimer(2, [](UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) { ++s_otherTicks; }, 0);
  ASSERT_NE(0u, other);
  EXPECT_TRUE(jxtest::WaitFor("ten ticks of another timer", [] { return s_otherTicks >= 10; }));
  JxMediaKillTimer(other);
  EXPECT_EQ(after, g_Ticks.load()) << "no tick after the kill returned";
}

TEST_F(MediaOutputTest, WaveOutPlaysThroughSdlAndReturnsTheBuffers) {
  // SetUp switched the virtual system on; without this the output would never reach SDL.
  JxVirtualAudio::Enable(false);
  // SDL's dummy driver unless the caller named another.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // Follows setenv, so that the driver is chosen with the variable already in place.
  JxAudioResetDriver();
  if (!JxAudioAvailable()) GTEST_SKIP() << "no SDL audio driver";
  HWAVEOUT out = nullptr;
  const WAVEFORMATEX format = Stereo16(48000);
  ASSERT_EQ(MMSYSERR_NOERROR,
            waveOutOpen(&out, 0, &format, reinterpret_cast<DWORD_PTR>(window_), 0, CALLBACK_WINDOW));
  Buffer a(2400, 5), b(2400, 6);  // 50 ms each
  for (Buffer* buffer : {&a, &b}) {
    waveOutPrepareHeader(out, &buffer->header, sizeof(WAVEHDR));
    waveOutWrite(out, &buffer->header, sizeof(WAVEHDR));
  }
  // The wait calls Pump between checks. Without it the done messages would stay in the queue, the
  // list would never grow and the wait would run out; the middle function words that failure.
  ASSERT_TRUE(jxtest::WaitFor("both buffers handed back", [] { return g_Done.size() >= 2; },
                              [] { return std::to_string(g_Done.size()) + " handed back"; }, [] { Pump(); }));
  ASSERT_EQ(2u, g_Done.size());
  EXPECT_EQ(reinterpret_cast<LPARAM>(&a.header), g_Done[0].second);
  MMTIME time{};
  time.wType = TIME_SAMPLES;
  waveOutGetPosition(out, &time, sizeof(time));
  // Both buffers count in full, 2400 + 2400 frames.
  EXPECT_EQ(4800u, time.u.sample);
  for (Buffer* buffer : {&a, &b}) waveOutUnprepareHeader(out, &buffer->header, sizeof(WAVEHDR));
  EXPECT_EQ(MMSYSERR_NOERROR, waveOutClose(out));
}

}  // namespace
