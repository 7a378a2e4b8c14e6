// Recording tape ranges from the simulated camcorder into type-1 DV AVI
// files: the owner window carries out the controller's tape requests, the
// tape plays in real time, and each file holds exactly its range's frames,
// byte for byte the tape's.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "../capturebase/SimulatedCaptureFixture.h"
#include "DvTapeFixture.h"
#include "capture/dvcontroller/DVController.h"
#include "capture/dvcontroller/DVFilters.h"
#include "capture/dvcontroller/DvAviWriter.h"
#include "capture/dvrecord/SceneFinderProxy.h"
#include "outside/devices/sim/VirtualTape.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/User.h"
#include "support/Deadline.h"

namespace {

// Drives a CDVController through recordings of a 50-frame PAL tape and compares the files on disk
// with the tape's bytes. RecordRange has the owner window move the tape: OwnerProc logs each
// request in g_requests and passes it to the controller that g_controller points at, so that
// pointer is set once the controller is ready and cleared before it is released. Tape positions
// count two to a frame: the range 20 to 60 is frames 10 to 29, the end not included. Tests that
// change the tape or the device's description call Reopen, because SetUp has already opened a
// controller on the old one.
CDVController* g_controller = nullptr;
std::vector<std::pair<UINT, WPARAM>> g_requests;

LRESULT OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kDVRequestTransport || message == kDVRequestSeek) {
    // Logged before the check for a controller, so a request that is refused still shows up in the
    // list.
    g_requests.emplace_back(message, wParam);
    if (!g_controller) return E_FAIL;
    // The controller's result travels back as the message's result, which is how the sender learns
    // whether the tape obeyed.
    return message == kDVRequestTransport ? g_controller->SetTransportMode(static_cast<LONG>(wParam))
                                          : g_controller->SeekToAtn(static_cast<DWORD>(wParam));
  }
  return DefWindowProc(window, message, wParam, lParam);
}

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  // The top byte is widened before its shift: from 0x80 up, shifting it by 24 as a signed int
  // would run into the sign bit.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// From frame 25 on the tape was recorded on another day: a new scene.
void RewriteRecordingDates(const std::string& path) {
  std::vector<uint8_t> tape = ReadAll(path);
  // Counts whole frames only, so a partial frame at the end of the file is left as it is.
  for (size_t frame = 25; (frame + 1) * kDvPalFrameBytes <= tape.size(); ++frame) {
    for (size_t b = 0; b < kDvPalFrameBytes / 80; ++b) {
      // A DV frame is a row of 80-byte blocks, 1800 of them in the 144000 bytes of a PAL frame.
      // The top three bits of a block's first byte give its section; 2 is the video auxiliary
      // data, where the recording date and time are kept.
      uint8_t* block = &tape[frame * kDvPalFrameBytes + b * 80];
      if ((block[0] >> 5) != 2) continue;
      for (int p = 0; p < 15; ++p) {
        // Behind the block's 3 ID bytes lie 15 packs of 5 bytes, the first byte naming the pack.
        // Digits are BCD with the smallest unit first, so 0x30, 0x15, 0x14 reads as 30 seconds, 15
        // minutes, 14 hours.
        uint8_t* pack = block + 3 + 5 * p;
        if (pack[0] == 0x62) pack[1] = 0xFF, pack[2] = 0x17, pack[3] = 0x06, pack[4] = 0x09;  // 17 June 2009
        if (pack[0] == 0x63) pack[1] = 0xFF, pack[2] = 0x30, pack[3] = 0x15, pack[4] = 0x14;  // 14:15:30
      }
    }
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(tape.data()),
                                                                 static_cast<std::streamsize>(tape.size()));
}

// Holds one controller on one simulated camcorder, with an owner window and a scene finder for its
// notices. A fatal failure in SetUp skips the test body but not TearDown, which therefore checks
// each pointer before using it.
class DVRangeRecording : public capturefix::SimulatedCaptureTest {
 protected:
  void SetUp() override {
    capturefix::SimulatedCaptureTest::SetUp();
    Provide(dvfix::DvTape(true), "tape.dv");
    RewriteRecordingDates(folder_ + "/tape.dv");
    Describe("camcorder",
             "[Device]\nCategory=video\nFriendlyName=DV Camcorder\nBus=firewire\nMedia=video/dvsd\nTape=1\n"
             "Source=tape.dv\nFrameRate=25\n");
    // Read after the dates are rewritten, so the frames compared later are those the camcorder
    // plays.
    tapeBytes_ = ReadAll(folder_ + "/tape.dv");
    int64_t a = 0, b = 0;
    // Makes sure the rewrite took effect: were both stamps the same, there would be no scene
    // change at frame 25 for the first test to find.
    ASSERT_TRUE(ReadDvRecordingStamp(&tapeBytes_[0], kDvPalFrameBytes, &a));
    ASSERT_TRUE(ReadDvRecordingStamp(&tapeBytes_[25 * kDvPalFrameBytes], kDvPalFrameBytes, &b));
    ASSERT_NE(a, b);
    HRESULT result = E_FAIL;
    controller_ = new CDVController("DV", nullptr, &result);
    // This reference belongs to the fixture and is given back by Release in TearDown or Reopen.
    controller_->AddRef();
    // The controller's own pauses are replaced by nothing; only the tape's playing time is left to
    // wait for.
    controller_->SetSleep([](DWORD) {});
    int32_t count = 0;
    ASSERT_EQ(controller_->EnumDevices(&count, kEnumFiltered | kEnumFiltered1394), S_OK);
    ASSERT_EQ(count, 1);
    JXVideoDeviceRequest request{};
    request.size = kCaptureDeviceSelectionSize;
    request.flags = 1;
    ASSERT_EQ(controller_->Initialize(&request), S_OK);
    tape_ = CurrentVirtualTape();
    WNDCLASS wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "JxTestDVOwner";
    // The result is not looked at because every test registers the class again; the window's
    // creation below is what must succeed.
    RegisterClass(&wc);
    owner_ = CreateWindowEx(0, "JxTestDVOwner", "dv", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
    // The controller gets the address of scenes_, so the scene finder has to outlive it. It does,
    // as a fixture member: TearDown releases the controller before the members are destroyed.
    DVVideoWindow window{kDVVideoWindowSize, owner_, {0, 0, 100, 100}, 0, &scenes_, 0};
    controller_->SetVideoWindow(&window);
    g_controller = controller_;
    g_requests.clear();
  }
  void TearDown() override {
    // Cleared first, so that a request reaching the window while the controller is being released
    // gets E_FAIL instead of a call into it.
    g_controller = nullptr;
    if (controller_) controller_->Release();
    if (owner_) DestroyWindow(owner_);
    tape_.reset();
    capturefix::SimulatedCaptureTest::TearDown();
  }
  // A new controller on the camcorder as the folder describes it now.
  void Reopen() {
    // The old controller is released before the new one is made, so the two never hold the
    // camcorder at once. tape_ and tapeBytes_ are not renewed here: they still stand for what
    // SetUp found.
    if (controller_) controller_->Release();
    controller_ = nullptr;
    g_controller = nullptr;
    HRESULT result = E_FAIL;
    controller_ = new CDVController("DV", nullptr, &result);
    controller_->AddRef();
    controller_->SetSleep([](DWORD) {});
    int32_t count = 0;
    ASSERT_EQ(controller_->EnumDevices(&count, kEnumFiltered | kEnumFiltered1394), S_OK);
    JXVideoDeviceRequest request{};
    request.size = kCaptureDeviceSelectionSize;
    request.flags = 1;
    ASSERT_EQ(controller_->Initialize(&request), S_OK);
    DVVideoWindow window{kDVVideoWindowSize, owner_, {0, 0, 100, 100}, 0, &scenes_, 0};
    controller_->SetVideoWindow(&window);
    g_controller = controller_;
  }
  RecordItem* Range(const std::string& file, DWORD first, DWORD last) {
    // The caller owns the one reference taken here and ends its test with Release. A name too long
    // for the item's buffer would be cut, not overrun it.
    auto* item = new RecordItem;
    item->AddRef();
    std::snprintf(item->rib_FileName, sizeof item->rib_FileName, "%s", (folder_ + "/" + file).c_str());
    item->rib_TapeStart = first;
    item->rib_TapeStop = last;
    return item;
  }
  // The file's frames, which must equal the tape's from `first` on.
  void ExpectFrames(const std::string& path, size_t first, size_t count) {
    const std::vector<uint8_t> file = ReadAll(path);
    // Keeps the reads of the header within the file. A fatal failure here leaves only this helper;
    // the test that called it goes on.
    ASSERT_GT(file.size(), 4612u) << path;
    EXPECT_EQ(U32(file, 140), count) << path;
    for (size_t i = 0; i < count; ++i) {
      // Frames start at byte 4612, each behind an 8-byte chunk header. With 144000 bytes to a PAL
      // frame, the second chunk is at 4612 + 144008 = 148620.
      const size_t chunk = 4612 + i * (8 + kDvPalFrameBytes);
      ASSERT_LE(chunk + 8 + kDvPalFrameBytes, file.size());
      ASSERT_EQ(std::memcmp(&file[chunk + 8], &tapeBytes_[(first + i) * kDvPalFrameBytes], kDvPalFrameBytes), 0)
          << path << " frame " << i;
    }
  }

  CSceneFinderProxy scenes_;
  CDVController* controller_ = nullptr;
  std::shared_ptr<CVirtualTape> tape_;
  HWND owner_ = nullptr;
  std::vector<uint8_t> tapeBytes_;
};

TEST_F(DVRangeRecording, TwoRangesOfOneBatchEachHoldExactlyTheirFrames) {
  RecordItem* first = Range("first.avi", 20, 60);
  RecordItem* second = Range("second.avi", 70, 90);
  // Returns only when the range is done, so the file and the list of requests can be checked
  // straight away.
  ASSERT_EQ(controller_->RecordRange(first, 0, 0), S_OK);
  // Stop, seek with pre-roll (to 0 so near the start), stop, play, stop.
  const std::vector<std::pair<UINT, WPARAM>> asked = {{kDVRequestTransport, kDVStop},
                                                      {kDVRequestSeek, 0},
                                                      {kDVRequestTransport, kDVStop},
                                                      {kDVRequestTransport, kDVPlay},
                                                      {kDVRequestTransport, kDVStop}};
  EXPECT_EQ(g_requests, asked);
  // The other day begins 15 frames into the first range.
  scenes_.DistributeToParts(first);
  ASSERT_EQ(first->Files().size(), 1u);
  ASSERT_EQ(first->Files().front()->Markers().size(), 1u);
  // The range starts at frame 10 and the new day at frame 25; 15 frames of 40 ms make 600 ms from
  // the file's start, not the tape's.
  EXPECT_EQ(first->Files().front()->Markers().front()->smi_TimeMs, 15 * 40);
  EXPECT_EQ(first->Files().front()->Markers().front()->smi_Kind, kSceneNoticeScene);
  ASSERT_EQ(controller_->RecordRange(second, 0, 0), S_OK);
  // Within one day the second range has no scene change.
  EXPECT_EQ(scenes_.QueuedCount(), 0);
  EXPECT_EQ(controller_->IsIdle(), 1);
  ExpectFrames(folder_ + "/first.avi", 10, 20);
  // Positions 70 to 90 are frames 35 to 44, ten frames that all lie after the change of day.
  ExpectFrames(folder_ + "/second.avi", 35, 10);
  EXPECT_EQ(first->rib_StateFlags & kRecordItemFinished, kRecordItemFinished);
  ASSERT_EQ(first->Files().size(), 1u);
  EXPECT_EQ(first->Files().front()->Path(), folder_ + "/first.avi");
  first->Release();
  second->Release();
}

TEST_F(DVRangeRecording, ATapeThatEndsBeforeTheRangeEndsTheWaitWithAnError) {
  controller_->SetRangeMargin(300);
  // Asks for frames 40 to 79 of a tape that ends with frame 49, so the stop position is never
  // reached and only ten frames can arrive.
  RecordItem* item = Range("tail.avi", 80, 160);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(controller_->RecordRange(item, 0, 0), E_FAIL);
  // The tape plays for two seconds in all. The wide limit allows for a slow machine and still
  // tells an early end from a wait that ran its full course.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  // What came before the tape's end is kept.
  ExpectFrames(folder_ + "/tail.avi", 40, 10);
  item->Release();
}

TEST_F(DVRangeRecording, TheOwnersCancelEndsTheRange) {
  // Frames 10 to 48, over a second and a half of playing, leave the other thread time to step in
  // before the range ends by itself.
  RecordItem* item = Range("cancelled.avi", 20, 98);
  std::thread cancel([this] {
    while (tape_->Mode() != ED_MODE_PLAY) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Set once the tape plays, so the cancel meets a recording under way. The flag changes before
    // Notify, so whoever that wakes already finds it cleared.
    controller_->m_rangeActive = false;
    controller_->Notify(0);
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(controller_->RecordRange(item, 0, 0), E_FAIL);
  // The thread uses the controller and the tape through the fixture, so it must have ended before
  // TearDown lets go of them.
  cancel.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(controller_->IsIdle(), 1);
  item->Release();
}

TEST_F(DVRangeRecording, WithoutAnOwnerTheRangeFails) {
  DVVideoWindow window{kDVVideoWindowSize, nullptr, {0, 0, 0, 0}, 0, nullptr, 0};
  // Replaces the window given in SetUp. With nobody to move the tape, the range must fail before
  // its file is created.
  controller_->SetVideoWindow(&window);
  RecordItem* item = Range("none.avi", 20, 40);
  EXPECT_EQ(controller_->RecordRange(item, 0, 0), E_FAIL);
  EXPECT_EQ(controller_->RecordRange(nullptr, 0, 0), E_FAIL);
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/none.avi"));
  item->Release();
}

TEST_F(DVRangeRecording, ForcedPartFilesKeepOnlyWhatHoldsARecording) {
  BYTE none = 0;
  JxComPtr<IJXStatus> status;
  ASSERT_EQ(controller_->QueryInterface(IID_IJXStatus, status.ReceiveVoid()), S_OK);
  // Command 8 answers E_FAIL and still takes effect: the recording below goes to partsA.avi
  // instead of parts.avi.
  EXPECT_EQ(status->SetStatusData(&none, 0, 0, 8), E_FAIL);
  // A stale part of an earlier capture of this name goes when the capture
  // starts; a file of another name stays.
  std::ofstream(folder_ + "/partsB.avi") << "old";
  // Begins like the parts but has more than a single letter after the name, so the clearing of old
  // parts must pass it by.
  std::ofstream(folder_ + "/parts-notes.avi") << "mine";
  RecordItem* item = Range("parts.avi", 20, 60);
  ASSERT_EQ(controller_->RecordRange(item, 0, 0), S_OK);
  ExpectFrames(folder_ + "/partsA.avi", 10, 20);
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/partsB.avi"));
  EXPECT_TRUE(std::filesystem::exists(folder_ + "/parts-notes.avi"));
  ASSERT_EQ(item->Files().size(), 1u);
  EXPECT_EQ(item->Files().front()->Path(), folder_ + "/partsA.avi");
  status.Release();
  item->Release();
}

// The peaks of 16-bit stereo samples as the ".H0" file holds them: per 128
// sample frames and channel the largest magnitude, -32768 counted as 32767.
std::vector<uint8_t> PeakFileOf(const int16_t* samples, size_t frames) {
  std::vector<uint8_t> out;
  // Only full blocks count: 300 sample frames would give two blocks, and the last 44 would be
  // dropped.
  for (size_t block = 0; block + 1 <= frames / 128; ++block) {
    for (int channel = 0; channel < 2; ++channel) {
      int peak = 0;
      for (size_t f = block * 128; f < block * 128 + 128; ++f) {
        const int v = samples[2 * f + channel];
        // Worked out as int, where -32768 can be negated; the result, 32768, is then brought down
        // to 32767 to fit the 16-bit range.
        peak = std::max(peak, std::min(32767, v < 0 ? -v : v));
      }
      // Low byte first, left channel before right, which makes 4 bytes for each block.
      out.push_back(static_cast<uint8_t>(peak & 0xFF));
      out.push_back(static_cast<uint8_t>(peak >> 8));
    }
  }
  return out;
}

constexpr size_t kPalSoundFrames = 1920;  // 48 kHz at 25 frames a second

TEST_F(DVRangeRecording, ASeparateSoundOfPartFilesIsAWaveFileWithItsPeakFile) {
  const std::vector<int16_t> tapeSound = dvfix::DemuxSound(folder_ + "/tape.dv");
  // 50 frames of 1920 stereo samples are 192000 values. The offsets into this vector further down
  // rely on that even share per frame.
  ASSERT_EQ(tapeSound.size(), 50 * kPalSoundFrames * 2);
  BYTE none = 0;
  JxComPtr<IJXStatus> status;
  ASSERT_EQ(controller_->QueryInterface(IID_IJXStatus, status.ReceiveVoid()), S_OK);
  status->SetStatusData(&none, 0, 0, 8);
  // Text already under the sound's name shows that the file is replaced: the exact size checked
  // below leaves no room for remains.
  std::ofstream(folder_ + "/sound.wav") << "an older recording";
  RecordItem* item = Range("parts.avi", 20, 60);
  item->rib_CaptureFlags = kDVFlagSeparateSound;
  std::snprintf(item->rib_SoundFileName, sizeof item->rib_SoundFileName, "%s", (folder_ + "/sound.wav").c_str());
  ASSERT_EQ(controller_->RecordRange(item, 0, 0), S_OK);
  // With part files the flag stays set, as the sound really is in a file of its own; a recording
  // into one file clears it.
  EXPECT_EQ(item->rib_CaptureFlags & kDVFlagSeparateSound, kDVFlagSeparateSound);
  // The part holds the pictures only: a video stream of DV frames whose
  // chunks ("00dc") lie 8 bytes later than a type-1 file's, behind the
  // bitmap header.
  const std::vector<uint8_t> part = ReadAll(folder_ + "/partsA.avi");
  ASSERT_GT(part.size(), 4620u);
  EXPECT_EQ(std::string(part.begin() + 108, part.begin() + 112), "vids");
  EXPECT_EQ(std::string(part.begin() + 112, part.begin() + 116), "dvsd");
  EXPECT_EQ(U32(part, 168), 40u);
  EXPECT_EQ(U32(part, 176), 720u);
  EXPECT_EQ(U32(part, 180), 576u);
  EXPECT_EQ(std::string(part.begin() + 188, part.begin() + 192), "dvsd");
  EXPECT_EQ(std::string(part.begin() + 212, part.begin() + 216), "indx");
  EXPECT_EQ(std::string(part.begin() + 4616, part.begin() + 4620), "movi");
  EXPECT_EQ(U32(part, 140), 20u);
  for (size_t i = 0; i < 20; ++i) {
    // The bitmap header takes 40 bytes where a type-1 file has a 32-byte DV format, hence 4620
    // instead of 4612.
    const size_t chunk = 4620 + i * (8 + kDvPalFrameBytes);
    ASSERT_LE(chunk + 8 + kDvPalFrameBytes, part.size());
    ASSERT_EQ(std::string(part.begin() + chunk, part.begin() + chunk + 4), "00dc") << i;
    ASSERT_EQ(std::memcmp(&part[chunk + 8], &tapeBytes_[(10 + i) * kDvPalFrameBytes], kDvPalFrameBytes), 0) << i;
  }
  EXPECT_EQ(readerfix::FfprobeStream(folder_ + "/partsA.avi", "v:0", "stream=codec_name,nb_frames"),
            (std::vector<std::string>{"dvvideo", "20"}));
  EXPECT_TRUE(dvfix::DemuxSound(folder_ + "/partsA.avi", nullptr).empty());

  // A PCM wave file of the range's sound, its lengths in the header.
  const std::vector<uint8_t> wave = ReadAll(folder_ + "/sound.wav");
  // A 44-byte header and 20 frames of 1920 samples at 4 bytes each: 153644 bytes.
  ASSERT_EQ(wave.size(), 44 + 20 * kPalSoundFrames * 4);
  EXPECT_EQ(std::string(wave.begin(), wave.begin() + 4), "RIFF");
  EXPECT_EQ(U32(wave, 4), wave.size() - 8);
  EXPECT_EQ(std::string(wave.begin() + 8, wave.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(U32(wave, 16), 16u);
  EXPECT_EQ(wave[20] | wave[21] << 8, 1);   // PCM
  EXPECT_EQ(wave[22] | wave[23] << 8, 2);   // stereo
  EXPECT_EQ(U32(wave, 24), 48000u);
  EXPECT_EQ(U32(wave, 28), 192000u);
  EXPECT_EQ(wave[32] | wave[33] << 8, 4);
  EXPECT_EQ(wave[34] | wave[35] << 8, 16);
  EXPECT_EQ(std::string(wave.begin() + 36, wave.begin() + 40), "data");
  EXPECT_EQ(U32(wave, 40), wave.size() - 44);
  // Skips the ten tape frames before the range, two values for each stereo sample.
  const int16_t* range = tapeSound.data() + 10 * kPalSoundFrames * 2;
  EXPECT_EQ(std::memcmp(&wave[44], range, wave.size() - 44), 0);

  // Its peaks beside it, in blocks of 128 sample frames.
  const std::vector<uint8_t> peaks = ReadAll(folder_ + "/sound.H0");
  EXPECT_EQ(peaks, PeakFileOf(range, 20 * kPalSoundFrames));
  // 38400 sample frames make exactly 300 blocks, so 1200 bytes and no remainder.
  EXPECT_EQ(peaks.size(), 20 * kPalSoundFrames / 128 * 4);
  status.Release();
  item->Release();
}

TEST_F(DVRangeRecording, ASeparateSoundOfOneFileStaysInTheVideoAndKeepsOnlyItsPeaks) {
  // Same flag and same kind of sound name as in the part file test, but without command 8, so the
  // recording is one type-1 file that carries its sound inside the DV frames.
  RecordItem* item = Range("one.avi", 20, 60);
  item->rib_CaptureFlags = kDVFlagSeparateSound;
  std::snprintf(item->rib_SoundFileName, sizeof item->rib_SoundFileName, "%s", (folder_ + "/one.wav").c_str());
  ASSERT_EQ(controller_->RecordRange(item, 0, 0), S_OK);
  ExpectFrames(folder_ + "/one.avi", 10, 20);
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/one.wav"));
  // The recording no longer asks for a sound file of its own.
  EXPECT_EQ(item->rib_CaptureFlags & kDVFlagSeparateSound, 0u);
  EXPECT_EQ(item->rib_CaptureFlags & 0x10000u, 0x10000u);
  const std::vector<int16_t> tapeSound = dvfix::DemuxSound(folder_ + "/tape.dv");
  ASSERT_EQ(tapeSound.size(), 50 * kPalSoundFrames * 2);
  EXPECT_EQ(ReadAll(folder_ + "/one.H0"), PeakFileOf(tapeSound.data() + 10 * kPalSoundFrames * 2, 20 * kPalSoundFrames));
  // The DV file itself carries the same sound.
  const std::vector<int16_t> fileSound = dvfix::DemuxSound(folder_ + "/one.avi", nullptr);
  EXPECT_EQ(fileSound, std::vector<int16_t>(tapeSound.begin() + 10 * kPalSoundFrames * 2,
                                            tapeSound.begin() + 30 * kPalSoundFrames * 2));
  item->Release();
}

TEST_F(DVRangeRecording, AfterTheRangeTheVideosPeakFileGetsTheLengthOfItsSound) {
  JxComPtr<IJXStatus> status;
  ASSERT_EQ(controller_->QueryInterface(IID_IJXStatus, status.ReceiveVoid()), S_OK);
  RecordItem* item = Range("scene.avi", 20, 60);
  item->rib_CaptureFlags = kDVFlagSeparateSound;
  std::snprintf(item->rib_SoundFileName, sizeof item->rib_SoundFileName, "%s", (folder_ + "/scene.WAV").c_str());
  ASSERT_EQ(controller_->RecordRange(item, 0, 0), S_OK);
  // 20 frames of stereo sound in blocks of 128 sample frames: the peak file
  // the capture wrote beside the sound, cut or filled to that, and without
  // it the side name's file.
  const uintmax_t expected = 20 * kPalSoundFrames / 128 * 4;
  for (const char* name : {"/scene.H0", "/scene_avi.H0"}) {
    SCOPED_TRACE(name);
    // The loop's order matters: the file named after the sound comes first, and it has to be gone
    // before the one named after the video is taken instead.
    if (std::string(name) == "/scene_avi.H0") std::filesystem::remove(folder_ + "/scene.H0");
    // One length below the expected 1200 bytes and one above it, so both the filling and the
    // cutting are exercised.
    for (size_t wrong : {7u, 5000u}) {
      std::ofstream(folder_ + name, std::ios::binary | std::ios::trunc) << std::string(wrong, 'x');
      EXPECT_EQ(status->SetStatusData(nullptr, 0, 0, 6), S_OK);
      EXPECT_EQ(std::filesystem::file_size(folder_ + name), expected) << wrong;
    }
  }
  // No peak file at all: none is made.
  std::filesystem::remove(folder_ + "/scene_avi.H0");
  EXPECT_EQ(status->SetStatusData(nullptr, 0, 0, 6), S_OK);
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/scene.H0"));
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/scene_avi.H0"));
  // A video that cannot be read: the reader's failure.
  std::filesystem::remove(folder_ + "/scene.avi");
  EXPECT_TRUE(FAILED(status->SetStatusData(nullptr, 0, 0, 6)));
  status.Release();
  item->Release();
}

TEST_F(DVRangeRecording, APreviewWhileRecordingShowsTheTapeAndTheFileHoldsTheRange) {
  RecordItem* item = Range("seen.avi", 20, 60);
  item->rib_CaptureFlags = 0x1 | 0x2;  // picture and sound preview
  ASSERT_EQ(controller_->RecordRange(item, 0, 0), S_OK);
  // The frames shown in the preview must not be missing from the file: it holds the same 20 as
  // without one.
  ExpectFrames(folder_ + "/seen.avi", 10, 20);
  item->Release();
}

TEST_F(DVRangeRecording, WithoutASeparateSoundNoSoundFilesAreWritten) {
  RecordItem* item = Range("plain.avi", 20, 40);
  // The sound's name is filled in but the flag is not set; the name alone must not create a file.
  std::snprintf(item->rib_SoundFileName, sizeof item->rib_SoundFileName, "%s", (folder_ + "/plain.wav").c_str());
  ASSERT_EQ(controller_->RecordRange(item, 0, 0), S_OK);
  ExpectFrames(folder_ + "/plain.avi", 10, 10);
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/plain.wav"));
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/plain.H0"));
  item->Release();
}

TEST_F(DVRangeRecording, ATapeWith32kHzSoundGivesAWaveFileOfItsLengthAtTheAnnouncedRate) {
  Provide(readerfix::FfmpegFixture("tape-pal-32k.dv",
                                   {"-f", "lavfi", "-i", "testsrc2=size=720x576:rate=25", "-f", "lavfi", "-i",
                                    "sine=frequency=440:sample_rate=32000", "-t", "2", "-c:v", "dvvideo", "-pix_fmt",
                                    "yuv420p", "-c:a", "pcm_s16le", "-ac", "2", "-ar", "32000", "-f", "dv"}),
          "tape.dv");
  // Needed because the controller from SetUp was opened on the old tape. Fatal checks inside
  // Reopen would end only Reopen, so the macro carries them over to the test. tapeBytes_ still
  // holds the old tape, so frames are not compared here.
  ASSERT_NO_FATAL_FAILURE(Reopen());
  BYTE none = 0;
  JxComPtr<IJXStatus> status;
  ASSERT_EQ(controller_->QueryInterface(IID_IJXStatus, status.ReceiveVoid()), S_OK);
  status->SetStatusData(&none, 0, 0, 8);
  RecordItem* item = Range("t32.avi", 20, 60);
  item->rib_CaptureFlags = kDVFlagSeparateSound;
  std::snprintf(item->rib_SoundFileName, sizeof item->rib_SoundFileName, "%s", (folder_ + "/t32.wav").c_str());
  ASSERT_EQ(controller_->RecordRange(item, 0, 0), S_OK);
  const std::vector<uint8_t> wave = ReadAll(folder_ + "/t32.wav");
  ASSERT_GT(wave.size(), 44u);
  // The tape has 32 kHz sound, so the samples must be converted to match this rate: unconverted,
  // 20 frames would give only 25600 sample frames instead of about 38400.
  EXPECT_EQ(U32(wave, 24), 48000u);
  EXPECT_EQ(U32(wave, 40), wave.size() - 44);
  // 20 frames of sound at 48 kHz, less the converter's few samples of delay.
  const size_t frames = (wave.size() - 44) / 4;
  EXPECT_LE(frames, 20 * kPalSoundFrames);
  EXPECT_GE(frames, 20 * kPalSoundFrames - 64);
  // Still a 440 Hz tone: it crosses zero twice a period on each channel.
  const auto* samples = reinterpret_cast<const int16_t*>(&wave[44]);
  int crossings = 0;
  // Leaves out the first 100 sample frames, and the expected count does the same. For 38400 frames
  // that is 880 * 38299 / 48000, about 702 crossings.
  for (size_t f = 101; f < frames; ++f)
    if ((samples[2 * f] >= 0) != (samples[2 * (f - 1)] >= 0)) ++crossings;
  const double expected = 2.0 * 440.0 * static_cast<double>(frames - 101) / 48000.0;
  EXPECT_NEAR(crossings, expected, 4.0);
  status.Release();
  item->Release();
}

TEST_F(DVRangeRecording, AnUnpluggedCamcorderIsFoundAndItsFramesAreKept) {
  Describe("camcorder",
           "[Device]\nCategory=video\nFriendlyName=DV Camcorder\nBus=firewire\nMedia=video/dvsd\nTape=1\n"
           "Source=tape.dv\nFrameRate=25\nLoseAfterFrames=6\n");
  ASSERT_NO_FATAL_FAILURE(Reopen());
  RecordItem* item = Range("lost.avi", 0, 0);
  // Started directly instead of through RecordRange, so no owner request moves the tape. The test
  // starts it after the capture is running, which is why the file can begin with frame 0.
  ASSERT_EQ(controller_->StartCapture(item, 0, nullptr), S_OK);
  EXPECT_EQ(controller_->IsIdle(), 0);
  ASSERT_EQ(controller_->SetTransportMode(kDVPlay), S_OK);
  int32_t lost = 0;
  EXPECT_TRUE(jxtest::WaitFor("the device-lost event", [&] {
    controller_->HandleGraphEvents(&lost);
    return lost == 1;
  }));
  // Losing the device does not finish the file. StopCapture must still succeed and leave a
  // finished recording of the six frames that arrived.
  EXPECT_EQ(controller_->StopCapture(nullptr, nullptr), S_OK);
  EXPECT_EQ(item->rib_StateFlags & kRecordItemFinished, kRecordItemFinished);
  ExpectFrames(folder_ + "/lost.avi", 0, 6);
  item->Release();
}

}  // namespace
