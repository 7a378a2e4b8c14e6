// The DV play-out controller on the simulated camcorder: DV frames and
// sound handed to the play-out graph reach the camcorder's DV input and,
// once it records, its tape. The controller's waits go through a clock that
// only counts.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

#include "../capturebase/SimulatedCaptureFixture.h"
#include "capture/dvcontroller/DVPlayOut.h"
#include "DvTapeFixture.h"
#include "outside/devices/sim/VirtualTape.h"
#include "platform/com/ComPtr.h"
#include "platform/media/WaveFormatEx.h"
#include "platform/media/dshow/FilterBase.h"
#include "platform/media/dshow/GraphHelpers.h"

namespace {

using dvfix::DemuxSound;
using dvfix::ReadAll;
using dvfix::VideoBlocks;

// Sends DV frames and PCM sound through a play-out controller and compares what arrives at the
// virtual camcorder, and in its tape file, with what was sent. Bind() opens the device and loads
// the movie, Formats() prepares the media types, and ConnectPlayOut builds the graph from them;
// after that a test runs the graph, starts the recording and delivers samples. The camcorder
// receives frames as soon as the graph runs, while its tape takes them only once it records.
constexpr size_t kPalFrame = 144000;
// 48000 samples a second over 25 frames. A sample frame of two 16-bit channels has 4 bytes, so one
// picture's sound is 7680 bytes.
constexpr int kPalSamplesPerFrame = 1920;

// The movie that goes out: one second of colour bars, unlike the tape.
std::string Movie() {
  return readerfix::FfmpegFixture("playout-movie-pal.dv",
                                  {"-f", "lavfi", "-i", "smptebars=size=720x576:rate=25", "-t", "1", "-c:v",
                                   "dvvideo", "-pix_fmt", "yuv420p", "-an", "-f", "dv"});
}

// Collects the progress texts in the order they come, so a test can compare the whole sequence.
class Status : public IDVStatusText {
 public:
  void SetText(const char* text) override { texts.emplace_back(text); }
  std::vector<std::string> texts;
};

class DVPlayOutTest : public capturefix::SimulatedCaptureTest {
 protected:
  void Bind() {
    Provide(dvfix::DvTape(true), "tape.dv");
    Describe("camcorder", "[Device]\nCategory=video\nFriendlyName=DV Camcorder\nBus=firewire\n"
                          "Media=video/dvsd\nTape=1\nSource=tape.dv\nFrameRate=25\n");
    HRESULT result = E_FAIL;
    playOut_ = new CDVPlayOut("DV", nullptr, &result);
    playOut_->AddRef();
    // Must be in place before Initialize, which pauses while reading the signal mode.
    playOut_->SetSleep([this](DWORD ms) { OnSleep(ms); });
    int32_t count = 0;
    ASSERT_EQ(playOut_->EnumDevices(&count, kEnumFiltered | kEnumFiltered1394), S_OK);
    ASSERT_EQ(count, 1);
    JXVideoDeviceRequest request{};
    request.size = kCaptureDeviceSelectionSize;
    request.flags = 1;
    request.listIndex = 0;
    ASSERT_EQ(playOut_->Initialize(&request), S_OK);
    tape_ = CurrentVirtualTape();
    ASSERT_TRUE(tape_);
    movie_ = ReadAll(Movie());
    // The tests send frames 0 to 9, and SendFrame copies from the movie without checking its
    // bounds.
    ASSERT_GE(movie_.size(), 10 * kPalFrame);
    slept_ = 0;  // the pause after reading the signal mode
  }
  // Runs in the middle of the controller's wait, which makes it the one place to see the state the
  // graph is held in meanwhile. The state of the latest wait is kept, and it stays State_Stopped
  // when there is no capture filter.
  void OnSleep(DWORD ms) {
    slept_ += ms;
    FILTER_STATE state = State_Stopped;
    if (playOut_ && playOut_->CaptureFilter()) playOut_->CaptureFilter()->GetState(0, &state);
    stateWhileSleeping_ = state;
  }
  void TearDown() override {
    if (playOut_) playOut_->Release();
    playOut_ = nullptr;
    tape_.reset();
    capturefix::SimulatedCaptureTest::TearDown();
  }
  // The play-out formats of a PAL DV file with 16-bit 48 kHz stereo sound.
  void Formats() {
    video_ = JxMediaType(MEDIATYPE_Interleaved, MEDIASUBTYPE_dvsd, FORMAT_DvInfo);
    // Four buffers of one whole frame each, with no alignment or prefix.
    videoAllocator_ = {4, static_cast<LONG>(kPalFrame), 1, 0};
    audio_ = JxMediaType(MEDIATYPE_Audio, MEDIASUBTYPE_PCM, FORMAT_WaveFormatEx);
    WAVEFORMATEX wave{};
    wave.wFormatTag = 1;
    wave.nChannels = 2;
    wave.nSamplesPerSec = 48000;
    wave.wBitsPerSample = 16;
    wave.nBlockAlign = 4;
    wave.nAvgBytesPerSec = 192000;
    audio_.SetFormat(&wave, sizeof wave);
    // 19200 bytes are a tenth of a second of sound, more than the 7680 delivered with each frame.
    audioAllocator_ = {8, 19200, 1, 0};
  }
  HRESULT SendFrame(int index) {
    JxComPtr<IMediaSample> sample;
    // Attach takes over the reference the new sample starts with, so the pointer's destructor
    // frees it.
    sample.Attach(new CJxMediaSample(static_cast<LONG>(kPalFrame)));
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    std::memcpy(data, movie_.data() + index * kPalFrame, kPalFrame);
    sample->SetActualDataLength(static_cast<LONG>(kPalFrame));
    // Stamps count in 100 ns units, 400000 to a PAL frame: frame 3 runs from 1200000 to 1600000.
    REFERENCE_TIME start = index * 400000LL, end = start + 400000;
    sample->SetTime(&start, &end);
    return playOut_->DeliverVideoSample(0, sample.Get());
  }
  // Reads the tape file anew at each call, so it shows what has been recorded so far. A file too
  // short for the frame gives an empty vector, which then fails the comparison instead of reading
  // past the end.
  std::vector<uint8_t> TapeFrame(int index) const {
    const auto tape = ReadAll(folder_ + "/tape.dv");
    if (tape.size() < (index + 1) * kPalFrame) return {};
    return {tape.begin() + static_cast<std::ptrdiff_t>(index * kPalFrame),
            tape.begin() + static_cast<std::ptrdiff_t>((index + 1) * kPalFrame)};
  }

  CDVPlayOut* playOut_ = nullptr;
  std::shared_ptr<CVirtualTape> tape_;
  std::vector<uint8_t> movie_;
  DWORD slept_ = 0;
  FILTER_STATE stateWhileSleeping_ = State_Stopped;
  JxMediaType video_, audio_;
  ALLOCATOR_PROPERTIES videoAllocator_{}, audioAllocator_{};
};

TEST_F(DVPlayOutTest, RecordedFramesLandOnTheTapeByteForByte) {
  Bind();
  Formats();
  Status status;
  ASSERT_EQ(playOut_->ConnectPlayOut(&status, &videoAllocator_, &video_.Get(), nullptr, nullptr), S_OK);
  EXPECT_EQ(status.texts, (std::vector<std::string>{"searching mux pin", "connecting to dv device", "Ready."}));
  // Copied before the recording, which overwrites the tape file in place.
  const auto before = ReadAll(folder_ + "/tape.dv");

  // Sent before the recording starts: the camcorder sees it, the tape not.
  ASSERT_EQ(playOut_->Run(), S_OK);
  ASSERT_EQ(SendFrame(0), S_OK);
  ASSERT_EQ(playOut_->StartRecordToTape(5000), S_OK);
  EXPECT_EQ(slept_, 5000u);
  // The wait falls between the record command's preparations and the running graph: while it
  // lasts, the filters are held paused.
  EXPECT_EQ(stateWhileSleeping_, State_Paused);
  const auto commands = tape_->Commands();
  ASSERT_FALSE(commands.empty());
  std::vector<uint8_t> record;
  for (auto it = commands.rbegin(); it != commands.rend(); ++it)
    if ((*it)[0] == kAvcControl) {
      record = *it;
      break;
    }
  // Guards the indexing below, also for the case that no control frame was found and the vector is
  // empty.
  ASSERT_GE(record.size(), 4u);
  EXPECT_EQ(record[1], kAvcTapeSubunit);
  EXPECT_EQ(record[2], kAvcOpRecord);
  EXPECT_EQ(record[3], kAvcForward);

  for (int i = 1; i <= 8; ++i) ASSERT_EQ(SendFrame(i), S_OK);
  playOut_->Stop();

  const auto received = tape_->ReceivedFrames();
  // Frame 0 from before the recording and the eight after it; the stamps show that none was lost
  // or reordered.
  ASSERT_EQ(received.size(), 9u);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(received[i].stamp, i * 400000LL);
    EXPECT_TRUE(std::equal(received[i].bytes.begin(), received[i].bytes.end(), movie_.begin() + i * kPalFrame));
  }
  // Frames 1 to 8 went onto the tape from its start; the rest is the old tape.
  EXPECT_EQ(tape_->Position(), 8);
  const auto after = ReadAll(folder_ + "/tape.dv");
  // The same size means that frames were replaced, not appended.
  ASSERT_EQ(after.size(), before.size());
  // Shifted by one frame: the tape's first frame is the movie's frame 1, as frame 0 came before
  // the recording.
  EXPECT_TRUE(std::equal(after.begin(), after.begin() + 8 * kPalFrame, movie_.begin() + kPalFrame));
  EXPECT_TRUE(std::equal(after.begin() + 8 * kPalFrame, after.end(), before.begin() + 8 * kPalFrame));
}

TEST_F(DVPlayOutTest, TheMultiplexerPacksTheSoundIntoTheFrames) {
  Bind();
  Formats();
  ASSERT_EQ(playOut_->ConnectPlayOut(nullptr, &videoAllocator_, &video_.Get(), &audioAllocator_, &audio_.Get()),
            S_OK);
  ASSERT_EQ(playOut_->Run(), S_OK);
  ASSERT_EQ(playOut_->StartRecordToTape(0), S_OK);
  // A ramp on the left, its negation on the right, a frame's share each time.
  std::vector<int16_t> track;
  constexpr int kFrames = 10;
  for (int i = 0; i < kFrames; ++i) {
    std::vector<int16_t> share;
    for (int s = 0; s < kPalSamplesPerFrame; ++s) {
      // The ramp runs on across the frames and stays between -15000 and 14999, so its negation
      // fits 16 bits too. The first value of frame 1 is 1920 * 7 - 15000 = -1560. Lost samples,
      // shifts or swapped channels all change the result.
      const auto v = static_cast<int16_t>((i * kPalSamplesPerFrame + s) * 7 % 30000 - 15000);
      share.push_back(v);
      share.push_back(static_cast<int16_t>(-v));
    }
    // The length counts sample frames, not values or bytes: 1920 for a vector of 3840 values. Each
    // share goes in ahead of the picture it belongs to.
    ASSERT_EQ(playOut_->DeliverAudio(reinterpret_cast<const BYTE*>(share.data()), kPalSamplesPerFrame), S_OK);
    ASSERT_EQ(SendFrame(i), S_OK);
    track.insert(track.end(), share.begin(), share.end());
  }
  playOut_->Stop();

  const auto received = tape_->ReceivedFrames();
  ASSERT_EQ(received.size(), static_cast<size_t>(kFrames));
  for (int i = 0; i < kFrames; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(received[i].bytes.size(), kPalFrame);
    // Only the video blocks can be compared with the movie, since the multiplexer writes sound
    // into other blocks of the same frame.
    EXPECT_EQ(VideoBlocks(received[i].bytes.data(), kPalFrame), VideoBlocks(movie_.data() + i * kPalFrame, kPalFrame));
    EXPECT_EQ(TapeFrame(i), received[i].bytes);
  }
  const std::string recorded = folder_ + "/recorded.dv";
  {
    // The stream lives in a block of its own, so the file is flushed and closed before DemuxSound
    // opens it.
    std::ofstream out(recorded, std::ios::binary);
    for (const auto& frame : received) out.write(reinterpret_cast<const char*>(frame.bytes.data()), kPalFrame);
  }
  EXPECT_EQ(DemuxSound(recorded), track);
}

TEST_F(DVPlayOutTest, ConnectionCases) {
  Bind();
  Formats();
  // A video type offered as sound, for the case in which the connection has to fail.
  JxMediaType wrongSound(MEDIATYPE_Video, MEDIASUBTYPE_dvsd, FORMAT_DvInfo);
  struct Case {
    const char* name;
    const ALLOCATOR_PROPERTIES* audioAllocator;
    const AM_MEDIA_TYPE* audioType;
    bool ok;
    bool soundConnected;
  } cases[] = {
      {"no sound", nullptr, nullptr, true, false},
      {"a sound type without allocator", nullptr, &audio_.Get(), true, false},
      {"sound", &audioAllocator_, &audio_.Get(), true, true},
      {"a sound the multiplexer refuses", &audioAllocator_, &wrongSound.Get(), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HRESULT hr = playOut_->ConnectPlayOut(nullptr, &videoAllocator_, &video_.Get(), c.audioAllocator, c.audioType);
    EXPECT_EQ(SUCCEEDED(hr), c.ok);
    JxComPtr<IPin> soundOut, peer;
    ASSERT_EQ(FindOutputPin(playOut_->WavSource(), soundOut.Receive()), S_OK);
    EXPECT_EQ(soundOut->ConnectedTo(peer.Receive()) == S_OK, c.soundConnected);
    JxComPtr<IPin> videoOut, videoPeer;
    ASSERT_EQ(FindOutputPin(playOut_->MultiSource(), videoOut.Receive()), S_OK);
    // Holds in the failing case too: a refused sound fails the call but leaves the video
    // connected, so DisconnectPlayOut is still needed before the next attempt.
    EXPECT_EQ(videoOut->ConnectedTo(videoPeer.Receive()), S_OK);
    ASSERT_EQ(playOut_->DisconnectPlayOut(), S_OK);
    JxComPtr<IPin> after;
    EXPECT_NE(videoOut->ConnectedTo(after.Receive()), S_OK);
  }
  // A sample with a non-zero flag goes nowhere.
  ASSERT_EQ(playOut_->ConnectPlayOut(nullptr, &videoAllocator_, &video_.Get(), nullptr, nullptr), S_OK);
  JxComPtr<IMediaSample> sample;
  sample.Attach(new CJxMediaSample(static_cast<LONG>(kPalFrame)));
  sample->SetActualDataLength(static_cast<LONG>(kPalFrame));
  EXPECT_EQ(playOut_->DeliverVideoSample(1, sample.Get()), E_FAIL);
  EXPECT_TRUE(tape_->ReceivedFrames().empty());

  // Taken apart: the three filters leave the graph, the tape stays bound.
  ASSERT_EQ(playOut_->Uninitialize(), S_OK);
  EXPECT_EQ(playOut_->MultiSource(), nullptr);
  EXPECT_EQ(playOut_->DVMux(), nullptr);
  // The arguments are those that worked above, so the failure comes from the missing filters
  // alone.
  EXPECT_EQ(playOut_->ConnectPlayOut(nullptr, &videoAllocator_, &video_.Get(), nullptr, nullptr), E_FAIL);
  EXPECT_EQ(playOut_->DeliverAudio(nullptr, 0), E_FAIL);
  EXPECT_EQ(playOut_->StartRecordToTape(100), E_FAIL);
}

}  // namespace
