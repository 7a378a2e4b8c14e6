// The DV transmitter on the simulated camcorder, driven as the transmit
// dialog drives it: opened for a standard, bound to the device, its two
// thread bodies run through status commands 12 and 13, the play list set
// through commands 5 to 8. The camcorder's clock runs several times real
// time, its waits go through a hook that only counts, and it keeps every
// frame the bus brought it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../capturebase/SimulatedCaptureFixture.h"
#include "../../support/Deadline.h"
#include "capture/capturebase/RecordItem.h"
#include "capture/dvcontroller/DVController.h"
#include "capture/dvcontroller/DVTransmitter.h"
#include "DvTapeFixture.h"
#include "core/system/Requesters.h"
#include "export/dv/SourceVideoStream.h"
#include "outside/devices/sim/VirtualTape.h"
#include "platform/com/ComPtr.h"
#include "platform/media/dshow/FilterBase.h"
#include "platform/win/Folders.h"

namespace {

using dvfix::DemuxSound;
using dvfix::OwnFile;
using dvfix::OwnStream;
using dvfix::TemplatePath;
using dvfix::ReadAll;
using dvfix::VideoBlocks;

constexpr size_t kPalFrame = 144000;
constexpr size_t kNtscFrame = 120000;

// A piece of an export list: 8 frames of one picture, no sound.
std::string Piece(int index, bool pal = true) {
  static const char* const kSources[] = {"smptebars", "testsrc", "rgbtestsrc"};
  return readerfix::FfmpegFixture(
      std::string(pal ? "piece" : "piece-ntsc") + std::to_string(index) + ".dv",
      {"-f", "lavfi", "-i", std::string(kSources[index]) + (pal ? "=size=720x576:rate=25" : "=size=720x480:rate=30000/1001"),
       "-frames:v", "8", "-c:v", "dvvideo", "-pix_fmt", pal ? "yuv420p" : "yuv411p", "-an", "-f", "dv"});
}

// The movie's sound track: 24 frames' worth of a rising tone.
std::string SoundTrack() {
  return readerfix::FfmpegFixture("track.wav", {"-f", "lavfi", "-i",
                                                "aevalsrc=0.5*sin(2*PI*(200+400*t)*t)|0.3*sin(2*PI*330*t):s=48000",
                                                "-t", "0.96", "-c:a", "pcm_s16le", "-f", "wav"});
}

std::vector<int16_t> WaveSamples(const std::string& path) {
  const auto bytes = ReadAll(path);
  // The data chunk's bytes follow the "data" tag and its size.
  const std::string text(bytes.begin(), bytes.end());
  const size_t at = text.find("data");
  std::vector<int16_t> samples;
  if (at == std::string::npos) return samples;
  samples.resize((bytes.size() - at - 8) / 2);
  std::memcpy(samples.data(), bytes.data() + at + 8, samples.size() * 2);
  return samples;
}

// Whether `sound` (interleaved stereo) is `original` unbroken, begun up to
// `shift` sample frames early or late, with silence where it is not. What of
// the original lies outside the sound (taken by the frame before, or left to
// the frame after) is at most `shift` sample frames at either end.
bool WholeWithin(const std::vector<int16_t>& sound, const std::vector<int16_t>& original, std::ptrdiff_t shift) {
  const auto heard = static_cast<std::ptrdiff_t>(sound.size());
  const auto length = static_cast<std::ptrdiff_t>(original.size());
  for (std::ptrdiff_t s = -shift; s <= shift; ++s) {
    const std::ptrdiff_t at = 2 * s;  // where the original begins in the sound
    if (length + at - heard > 2 * shift) continue;
    bool whole = true;
    for (std::ptrdiff_t k = 0; k < heard && whole; ++k) {
      const std::ptrdiff_t i = k - at;
      whole = sound[static_cast<size_t>(k)] == (i >= 0 && i < length ? original[static_cast<size_t>(i)] : 0);
    }
    if (whole) return true;
  }
  return false;
}

// A list as the smart copier answers it: kind 1 the pieces, kind 0 the sound.
class ExportList : public IJXVideoExportList {
 public:
  virtual ~ExportList() = default;
  HRESULT GetCount(DWORD kind, DWORD* count) override {
    if (!count) return E_POINTER;
    if (kind == 1 && !withTrack) return E_FAIL;
    *count = kind == 1 || !withTrack ? static_cast<DWORD>(pieces.size()) : 1;
    return S_OK;
  }
  HRESULT GetEntry(DWORD kind, DWORD index, SourceVideoStream* record) override {
    if (!record) return E_POINTER;
    *record = {};
    if (kind == 0 && withTrack) {
      std::snprintf(record->svs_FileName, sizeof record->svs_FileName, "%s", track.c_str());
      record->svs_Flags = SVS_FLAG_SOUND;
      return S_OK;
    }
    if (index >= pieces.size()) return S_OK;
    std::snprintf(record->svs_FileName, sizeof record->svs_FileName, "%s", pieces[index].c_str());
    record->svs_StartMs = 0;
    record->svs_EndMs = pieceMs;
    record->svs_Kind = SVS_KIND_DV;
    return S_OK;
  }
  std::vector<std::string> pieces;
  std::string track;
  bool withTrack = true;
  double pieceMs = 8 * 40.0;
};

// Whether the process holds the file open.
bool HoldsOpen(const std::string& path) {
  const auto wanted = std::filesystem::weakly_canonical(path);
  std::error_code ec;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    const auto target = std::filesystem::read_symlink(fd.path(), ec);
    if (!ec && target == wanted) return true;
  }
  return false;
}

class DVTransmitterTest : public capturefix::SimulatedCaptureTest {
 protected:
  void Bind(bool pal) {
    pal_ = pal;
    Provide(dvfix::DvTape(pal), "tape.dv");
    Describe("camcorder", std::string("[Device]\nCategory=video\nFriendlyName=DV Camcorder\nBus=firewire\n"
                                      "Media=video/dvsd\nTape=1\nSource=tape.dv\nClockRate=8\nFrameRate=") +
                              (pal ? "25\n" : "29.97\n"));
    HRESULT result = E_FAIL;
    transmitter_ = new CJXTransmiter("CJXTransmit", nullptr, &result);
    transmitter_->AddRef();
    ASSERT_EQ(result, S_OK);
    ASSERT_EQ(transmitter_->QueryInterface(IID_IJXStatus, reinterpret_cast<void**>(&status_)), S_OK);
    ASSERT_EQ(transmitter_->Open(pal ? kDVTransmitPal : kDVTransmitNtsc), S_OK);
    transmitter_->PlayOut()->SetSleep([this](DWORD ms) { slept_ += ms; });
    int32_t count = 0;
    ASSERT_EQ(transmitter_->EnumDevices(&count), S_OK);
    ASSERT_EQ(count, 1);
    JXVideoDeviceRequest request{};
    request.size = kCaptureDeviceSelectionSize;
    request.flags = 1;
    request.listIndex = 0;
    ASSERT_EQ(transmitter_->Initialize(&request), 1);
    tape_ = CurrentVirtualTape();
    ASSERT_TRUE(tape_);
    slept_ = 0;
  }
  void StartThreads() {
    templatePath_ = TemplatePath(pal_);
    producer_ = std::thread(
        [this] { status_->SetStatusData(templatePath_.c_str(), kDVCommandPointerSize, 0, kDVCommandRunProducer); });
    playOut_ = std::thread([this] { status_->SetStatusData(nullptr, 0, 0, kDVCommandRunPlayOut); });
  }
  void TearDown() override {
    if (transmitter_) transmitter_->Abort();
    if (producer_.joinable()) producer_.join();
    if (playOut_.joinable()) playOut_.join();
    if (status_) status_->Release();
    if (transmitter_) transmitter_->Release();
    tape_.reset();
    capturefix::SimulatedCaptureTest::TearDown();
  }
  size_t FrameSize() const { return pal_ ? kPalFrame : kNtscFrame; }
  std::vector<CVirtualTape::ReceivedFrame> WaitForFrames(size_t count) {
    EXPECT_TRUE(jxtest::WaitFor("frames at the camcorder", [&] { return tape_->ReceivedFrames().size() >= count; }));
    return tape_->ReceivedFrames();
  }
  uint64_t Info64(DWORD type) {
    uint64_t value = 0;
    DWORD size[2] = {};
    EXPECT_EQ(status_->GetStatusData(&value, size, type), S_OK);
    EXPECT_EQ(size[0], 8u);
    return value;
  }
  // The frames left of a list of `length` frames while the producer reads
  // it: the length less what was read, give or take the frame read ahead in
  // each of the list's `entries`.
  void ExpectFramesLeft(uint64_t length, uint64_t entries) {
    const uint64_t before = Info64(kDVInfoFramesRead);
    const uint64_t left = Info64(kDVInfoTotalFrames);
    const uint64_t after = Info64(kDVInfoFramesRead);
    EXPECT_LE(left + before, length);
    EXPECT_GE(left + after + entries, length);
  }
  std::vector<uint8_t> DefaultBlocks() const { return dvfix::TemplateBlocks(pal_); }
  // The camcorder's tape from its start, recorded through the DV
  // controller into a DV AVI: its frames one after the other.
  std::vector<uint8_t> CaptureTapeBack() {
    std::vector<uint8_t> frames;
    HRESULT result = E_FAIL;
    auto* controller = new CDVController("DV", nullptr, &result);
    controller->AddRef();
    controller->SetSleep([](DWORD) {});
    int32_t count = 0;
    EXPECT_EQ(controller->EnumDevices(&count, kEnumFiltered | kEnumFiltered1394), S_OK);
    JXVideoDeviceRequest request{};
    request.size = kCaptureDeviceSelectionSize;
    request.flags = 1;
    auto* item = new RecordItem;
    item->AddRef();
    const std::string path = folder_ + "/back.avi";
    std::snprintf(item->rib_FileName, sizeof item->rib_FileName, "%s", path.c_str());
    if (count == 1 && controller->Initialize(&request) == S_OK) {
      controller->SeekToAtn(0);
      EXPECT_EQ(controller->StartCapture(item, 0, nullptr), S_OK);
      controller->SetTransportMode(kDVPlay);
      EXPECT_TRUE(jxtest::WaitFor("the tape captured", [&] { return controller->IsCaptureFinished(); }));
      controller->StopCapture(nullptr, nullptr);
    }
    item->Release();
    controller->Release();
    // The type-1 file's chunks: the frame count at byte 140, the first
    // chunk at 4612, each chunk 8 bytes of header and a frame.
    const auto file = ReadAll(path);
    if (file.size() < 4612) return frames;
    const uint32_t chunks = file[140] | file[141] << 8 | file[142] << 16 | static_cast<uint32_t>(file[143]) << 24;
    for (size_t i = 0; i < chunks; ++i) {
      const size_t at = 4612 + i * (8 + kPalFrame) + 8;
      if (at + kPalFrame > file.size()) break;
      frames.insert(frames.end(), file.begin() + static_cast<std::ptrdiff_t>(at),
                    file.begin() + static_cast<std::ptrdiff_t>(at + kPalFrame));
    }
    return frames;
  }
  bool pal_ = true;
  CJXTransmiter* transmitter_ = nullptr;
  IJXStatus* status_ = nullptr;
  std::shared_ptr<CVirtualTape> tape_;
  std::thread producer_, playOut_;
  std::string templatePath_;
  std::atomic<DWORD> slept_{0};
};

TEST_F(DVTransmitterTest, IdleDeviceGetsDefaultFramesWithSteadyStamps) {
  struct Case {
    bool pal;
    int64_t step;
  } cases[] = {{true, 400000}, {false, 333667}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pal ? "PAL" : "NTSC");
    Bind(c.pal);
    EXPECT_DOUBLE_EQ(transmitter_->Player()->FrameMs(), c.pal ? 40.0 : 1000.0 / 29.97);
    StartThreads();
    EXPECT_TRUE(jxtest::WaitFor("the producer runs", [&] { return transmitter_->Player()->IsProducing(); }));
    BYTE producing = 0;
    DWORD size[2] = {};
    EXPECT_EQ(status_->GetStatusData(&producing, size, kDVInfoProducing), S_OK);
    EXPECT_EQ(size[0], 1u);
    EXPECT_EQ(producing, 1);
    const auto frames = WaitForFrames(12);
    const auto blocks = DefaultBlocks();
    for (size_t i = 0; i < frames.size(); ++i) {
      ASSERT_EQ(frames[i].bytes.size(), FrameSize());
      EXPECT_EQ(frames[i].stamp, static_cast<int64_t>(i) * c.step) << i;
      EXPECT_EQ(VideoBlocks(frames[i].bytes.data(), FrameSize()), blocks) << i;
    }
    // Nothing is recorded while nothing but default frames goes out.
    EXPECT_EQ(tape_->Position(), 0);
    TearDown();
    transmitter_ = nullptr;
    status_ = nullptr;
    SetUp();
  }
}

TEST_F(DVTransmitterTest, StatusAndTransportCommands) {
  Bind(false);
  StartThreads();
  WaitForFrames(1);
  // The open flags: all four bytes that are reported.
  BYTE flags[4] = {0xAA, 0xAA, 0xAA, 0xAA};
  DWORD size[2] = {7, 7};
  ASSERT_EQ(status_->GetStatusData(flags, size, kDVInfoOpenFlags), S_OK);
  EXPECT_EQ(size[0], 4u);
  EXPECT_EQ(size[1], 0u);
  EXPECT_EQ(std::vector<BYTE>(flags, flags + 4), (std::vector<BYTE>{2, 0, 0, 0}));
  EXPECT_EQ(status_->GetStatusData(nullptr, size, 99), E_FAIL);

  // The record delay: kept from 0 to 10000, anything else ignored.
  for (int32_t ms : {0, 10000, 10001, -1, 2500}) {
    EXPECT_EQ(status_->SetStatusData(&ms, 4, 0, kDVCommandRecordDelay), S_OK);
  }
  EXPECT_EQ(transmitter_->Player()->RecordDelay(), 2500);
  // Wrong sizes, a third value, a missing argument, an unknown command.
  const int32_t delay = 100;
  const BYTE on = 1;
  EXPECT_EQ(status_->SetStatusData(&delay, 8, 0, kDVCommandRecordDelay), E_FAIL);
  EXPECT_EQ(status_->SetStatusData(&delay, 4, 1, kDVCommandRecordDelay), E_FAIL);
  EXPECT_EQ(status_->SetStatusData(&on, 4, 0, kDVCommandRecordToTape), E_FAIL);
  EXPECT_EQ(status_->SetStatusData(nullptr, 4, 0, kDVCommandAddFile), E_FAIL);
  EXPECT_EQ(status_->SetStatusData(&on, 1, 0, 99), E_FAIL);
  EXPECT_EQ(transmitter_->Player()->RecordDelay(), 2500);

  // The tape: each button's transport command reaches the camcorder.
  struct Move {
    LONG command;
    uint8_t opcode, operand;
  } moves[] = {{kDVFastForward, kAvcOpWind, kAvcForward}, {kDVRewind, kAvcOpWind, kAvcWindRewind},
               {kDVPlay, kAvcOpPlay, kAvcForward},                {kDVPause, kAvcOpPlay, kAvcForwardPause},
               {kDVRecord, kAvcOpRecord, kAvcForward},            {kDVStop, kAvcOpWind, kAvcWindStop}};
  for (const Move& m : moves) {
    SCOPED_TRACE(m.command);
    const size_t before = tape_->Commands().size();
    ASSERT_EQ(transmitter_->TransportCommand(m.command), S_OK);
    const auto commands = tape_->Commands();
    bool sent = false;
    for (size_t i = before; i < commands.size(); ++i)
      sent = sent || (commands[i][0] == kAvcControl && commands[i][2] == m.opcode && commands[i][3] == m.operand);
    EXPECT_TRUE(sent);
  }
  EXPECT_EQ(transmitter_->TransportCommand(36), E_FAIL);

  // 40 stops the tape and empties the play list.
  // A NTSC output takes no PAL file: the user is told, no list is set.
  const std::string own = OwnFile();
  ScriptedRequesters requesters;
  ASSERT_EQ(status_->SetStatusData(own.c_str(), 4, 0, kDVCommandAddFile), S_OK);
  EXPECT_EQ(Info64(kDVInfoTotalFrames), 0u);
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_NE(requesters.Shown()[0].text.find("cannot be sent"), std::string::npos) << requesters.Shown()[0].text;
  ASSERT_EQ(transmitter_->TransportCommand(kDVRecord), S_OK);
  ASSERT_EQ(transmitter_->TransportCommand(kDVTransmitStopAndClear), S_OK);
  EXPECT_EQ(tape_->Mode(), ED_MODE_STOP);
}

TEST_F(DVTransmitterTest, OwnFileGoesOutAndLandsOnTheTape) {
  Bind(true);
  StartThreads();
  WaitForFrames(3);
  const std::string own = OwnFile();
  const BYTE record = 1;
  const int32_t delay = 5000;
  ASSERT_EQ(status_->SetStatusData(&record, 1, 0, kDVCommandRecordToTape), S_OK);
  ASSERT_EQ(status_->SetStatusData(&delay, 4, 0, kDVCommandRecordDelay), S_OK);
  ASSERT_EQ(status_->SetStatusData(own.c_str(), 4, 0, kDVCommandAddFile), S_OK);
  ExpectFramesLeft(20, 1);
  // The whole file is read, then the recording stops with the first default
  // frame after it.
  EXPECT_TRUE(jxtest::WaitFor("the file read", [&] { return Info64(kDVInfoFramesRead) == 20; }));
  EXPECT_TRUE(jxtest::WaitFor("the tape stopped", [&] { return tape_->Mode() == ED_MODE_STOP && tape_->Position() > 0; },
                              [&] { return std::to_string(tape_->Position()); }));
  EXPECT_EQ(slept_.load(), 5000u);
  const auto blocks = DefaultBlocks();
  std::vector<CVirtualTape::ReceivedFrame> frames;
  size_t first = 0;
  EXPECT_TRUE(jxtest::WaitFor("default frames after the file", [&] {
    frames = tape_->ReceivedFrames();
    first = 0;
    while (first < frames.size() && VideoBlocks(frames[first].bytes.data(), kPalFrame) == blocks) ++first;
    return frames.size() > first + 20;
  }));
  transmitter_->Close();

  // On the tape from its start, captured back through the DV input: the
  // file's frames, picture for picture, with its sound packed in.
  ASSERT_EQ(tape_->Position(), 20);
  const auto tape = CaptureTapeBack();
  ASSERT_GE(tape.size(), 20 * kPalFrame);
  const std::string raw = OwnStream();
  const auto file = ReadAll(raw);
  ASSERT_EQ(file.size(), 20 * kPalFrame);
  for (size_t i = 0; i < 20; ++i)
    EXPECT_EQ(VideoBlocks(tape.data() + i * kPalFrame, kPalFrame), VideoBlocks(file.data() + i * kPalFrame, kPalFrame))
        << i;
  const std::string recorded = folder_ + "/recorded.dv";
  std::ofstream(recorded, std::ios::binary).write(reinterpret_cast<const char*>(tape.data()), 20 * kPalFrame);
  EXPECT_EQ(DemuxSound(recorded), DemuxSound(raw));

  // The camcorder saw the default frames, the file, then default frames.
  ASSERT_LT(first + 20, frames.size());
  for (size_t i = 0; i < 20; ++i)
    EXPECT_EQ(VideoBlocks(frames[first + i].bytes.data(), kPalFrame), VideoBlocks(file.data() + i * kPalFrame, kPalFrame));
  EXPECT_EQ(VideoBlocks(frames[first + 20].bytes.data(), kPalFrame), blocks);
}

// An NTSC file of the user's own, 30 frames whose sound the DV frames carry
// 1600 and 1602 samples at a time, goes out picture for picture with its
// sound unbroken and is recorded on the tape from its first frame to its
// last.
TEST_F(DVTransmitterTest, AnNtscFileGoesOutPictureForPictureWithItsSound) {
  const std::string stream = readerfix::FfmpegFixture(
      "own-ntsc.dv", {"-f", "lavfi", "-i", "testsrc2=size=720x480:rate=30000/1001:duration=1.001", "-f", "lavfi", "-i",
                      "sine=frequency=550:sample_rate=48000:duration=1.001", "-c:v", "dvvideo", "-pix_fmt",
                      "yuv411p", "-c:a", "pcm_s16le", "-ac", "2", "-ar", "48000", "-f", "dv"});
  const std::string own = readerfix::FfmpegFixture("own-ntsc.avi", {"-i", stream, "-c", "copy", "-f", "avi"});
  const auto file = ReadAll(stream);
  ASSERT_EQ(file.size(), 30 * kNtscFrame);
  Bind(false);
  StartThreads();
  WaitForFrames(2);
  const BYTE record = 1;
  ASSERT_EQ(status_->SetStatusData(&record, 1, 0, kDVCommandRecordToTape), S_OK);
  ASSERT_EQ(status_->SetStatusData(own.c_str(), 4, 0, kDVCommandAddFile), S_OK);
  EXPECT_TRUE(jxtest::WaitFor("the file read", [&] { return Info64(kDVInfoFramesRead) == 30; }));
  EXPECT_TRUE(jxtest::WaitFor("the tape stopped", [&] { return tape_->Mode() == ED_MODE_STOP && tape_->Position() > 0; },
                              [&] { return std::to_string(tape_->Position()); }));
  const auto blocks = DefaultBlocks();
  std::vector<CVirtualTape::ReceivedFrame> frames;
  size_t first = 0;
  EXPECT_TRUE(jxtest::WaitFor("default frames after the file", [&] {
    frames = tape_->ReceivedFrames();
    first = 0;
    while (first < frames.size() && VideoBlocks(frames[first].bytes.data(), kNtscFrame) == blocks) ++first;
    return frames.size() > first + 30 && VideoBlocks(frames[first + 30].bytes.data(), kNtscFrame) == blocks;
  }));
  transmitter_->Close();
  // The tape holds the file from its first frame to its last, nothing of
  // the idle frames around it.
  EXPECT_EQ(tape_->Position(), 30);
  const auto tape = ReadAll(folder_ + "/tape.dv");
  ASSERT_GE(tape.size(), 30 * kNtscFrame);
  for (size_t i = 0; i < 30; ++i)
    EXPECT_EQ(VideoBlocks(tape.data() + i * kNtscFrame, kNtscFrame), VideoBlocks(file.data() + i * kNtscFrame, kNtscFrame))
        << "tape frame " << i;
  ASSERT_GT(frames.size(), first + 30);
  const std::string sent = folder_ + "/sent-ntsc.dv";
  {
    std::ofstream out(sent, std::ios::binary);
    for (size_t i = 0; i < 30; ++i) {
      ASSERT_EQ(frames[first + i].bytes.size(), kNtscFrame);
      EXPECT_EQ(VideoBlocks(frames[first + i].bytes.data(), kNtscFrame),
                VideoBlocks(file.data() + i * kNtscFrame, kNtscFrame))
          << i;
      EXPECT_EQ(frames[first + i].stamp - frames[first].stamp, static_cast<int64_t>(i) * 333667) << i;
      out.write(reinterpret_cast<const char*>(frames[first + i].bytes.data()), kNtscFrame);
    }
  }
  // The frames share the sound out 1600 and 1602 samples at a time from
  // the first frame the device was sent, not from the file's first: the
  // file's sound may begin a few samples before or after its first picture
  // (the idle frames' silence takes up the difference), but it goes out
  // whole and unbroken.
  const auto sound = DemuxSound(sent);
  const auto original = DemuxSound(stream);
  ASSERT_EQ(original.size(), 48048u * 2);
  ASSERT_EQ(sound.size(), original.size());
  EXPECT_TRUE(WholeWithin(sound, original, 4)) << "the file's sound is not whole in the frames";
}

TEST_F(DVTransmitterTest, ExportListWithItsSoundTrackGoesOutAsOneStream) {
  Bind(true);
  StartThreads();
  WaitForFrames(2);
  ExportList list;
  for (int i = 0; i < 3; ++i) list.pieces.push_back(Piece(i));
  list.track = SoundTrack();
  ASSERT_EQ(status_->SetStatusData(&list, 4, 0, kDVCommandAddList), S_OK);
  ExpectFramesLeft(24, 3);
  EXPECT_TRUE(jxtest::WaitFor("the list read", [&] { return Info64(kDVInfoFramesRead) == 24; }));
  const auto blocks = DefaultBlocks();
  std::vector<CVirtualTape::ReceivedFrame> frames;
  size_t first = 0;
  EXPECT_TRUE(jxtest::WaitFor("default frames after the list", [&] {
    frames = tape_->ReceivedFrames();
    first = 0;
    while (first < frames.size() && VideoBlocks(frames[first].bytes.data(), kPalFrame) == blocks) ++first;
    return frames.size() > first + 24 && VideoBlocks(frames[first + 24].bytes.data(), kPalFrame) == blocks;
  }));
  transmitter_->Close();
  ASSERT_GT(frames.size(), first + 24);

  // The pictures are the pieces', in order, frame for frame.
  std::vector<uint8_t> pieces;
  for (const auto& piece : list.pieces) {
    const auto bytes = ReadAll(piece);
    pieces.insert(pieces.end(), bytes.begin(), bytes.end());
  }
  ASSERT_EQ(pieces.size(), 24 * kPalFrame);
  const std::string sent = folder_ + "/sent.dv";
  {
    std::ofstream out(sent, std::ios::binary);
    for (size_t i = 0; i < 24; ++i) {
      EXPECT_EQ(VideoBlocks(frames[first + i].bytes.data(), kPalFrame), VideoBlocks(pieces.data() + i * kPalFrame, kPalFrame))
          << i;
      out.write(reinterpret_cast<const char*>(frames[first + i].bytes.data()), kPalFrame);
    }
  }
  // The sound taken back out of them is the track.
  const auto track = WaveSamples(list.track);
  const auto sound = DemuxSound(sent);
  ASSERT_EQ(sound.size(), 24u * 1920 * 2);
  ASSERT_GE(track.size(), sound.size());
  size_t off = 0;
  for (size_t i = 0; i < sound.size(); ++i)
    if (std::abs(sound[i] - track[i]) > 1) ++off;
  EXPECT_EQ(off, 0u);
}

// The same for an NTSC movie: its pieces' pictures in order, and its sound
// track whole and unbroken in frames of 1600 and 1602 samples, however many
// idle frames (whose silence falls a little short of their share) went out
// before it.
class NtscListAfterIdleFrames : public DVTransmitterTest, public testing::WithParamInterface<size_t> {};

TEST_P(NtscListAfterIdleFrames, TheMoviesPicturesAndItsWholeSoundTrackGoOutAsOneStream) {
  Bind(false);
  StartThreads();
  WaitForFrames(GetParam());
  ExportList list;
  for (int i = 0; i < 3; ++i) list.pieces.push_back(Piece(i, false));
  list.pieceMs = 8 * 1000.0 / 29.97;
  list.track = readerfix::FfmpegFixture(
      "track-ntsc.wav", {"-f", "lavfi", "-i", "aevalsrc=0.5*sin(2*PI*(200+400*t)*t)|0.3*sin(2*PI*330*t):s=48000", "-t",
                         "0.8008", "-c:a", "pcm_s16le", "-f", "wav"});
  ASSERT_EQ(status_->SetStatusData(&list, 4, 0, kDVCommandAddList), S_OK);
  EXPECT_TRUE(jxtest::WaitFor("the list read", [&] { return Info64(kDVInfoFramesRead) == 24; }));
  const auto blocks = DefaultBlocks();
  std::vector<CVirtualTape::ReceivedFrame> frames;
  size_t first = 0;
  EXPECT_TRUE(jxtest::WaitFor("default frames after the list", [&] {
    frames = tape_->ReceivedFrames();
    first = 0;
    while (first < frames.size() && VideoBlocks(frames[first].bytes.data(), kNtscFrame) == blocks) ++first;
    return frames.size() > first + 24 && VideoBlocks(frames[first + 24].bytes.data(), kNtscFrame) == blocks;
  }));
  transmitter_->Close();
  ASSERT_GT(frames.size(), first + 24);
  std::vector<uint8_t> pieces;
  for (const auto& piece : list.pieces) {
    const auto bytes = ReadAll(piece);
    pieces.insert(pieces.end(), bytes.begin(), bytes.end());
  }
  ASSERT_EQ(pieces.size(), 24 * kNtscFrame);
  const std::string sent = folder_ + "/sent-ntsc.dv";
  {
    std::ofstream out(sent, std::ios::binary);
    for (size_t i = 0; i < 24; ++i) {
      EXPECT_EQ(VideoBlocks(frames[first + i].bytes.data(), kNtscFrame),
                VideoBlocks(pieces.data() + i * kNtscFrame, kNtscFrame))
          << i;
      out.write(reinterpret_cast<const char*>(frames[first + i].bytes.data()), kNtscFrame);
    }
  }
  const auto track = WaveSamples(list.track);
  const auto sound = DemuxSound(sent);
  ASSERT_GE(sound.size(), 2u * 38436);
  ASSERT_GE(track.size(), 2u * 38436);
  EXPECT_TRUE(WholeWithin(sound, track, 4)) << "the track is not whole in the frames";
}

INSTANTIATE_TEST_SUITE_P(IdleFrames, NtscListAfterIdleFrames, testing::Values(2, 21, 39, 46));

TEST_F(DVTransmitterTest, APieceThatCannotBeOpenedIsPassedOverAndAMissingTrackLeavesTheMovieSilent) {
  // Made before the threads start: the producer raises the requester.
  ScriptedRequesters requesters;
  Bind(true);
  StartThreads();
  WaitForFrames(2);
  ExportList list;
  list.pieces = {Piece(0), folder_ + "/gone.avi", Piece(2)};
  list.track = folder_ + "/gone.wav";
  ASSERT_EQ(status_->SetStatusData(&list, 4, 0, kDVCommandAddList), S_OK);
  EXPECT_TRUE(jxtest::WaitFor("the pieces read", [&] { return Info64(kDVInfoFramesRead) == 16; }));
  // The piece passed over is not among the frames left to send.
  EXPECT_EQ(Info64(kDVInfoTotalFrames), 0u);
  const auto blocks = DefaultBlocks();
  std::vector<CVirtualTape::ReceivedFrame> frames;
  size_t first = 0;
  EXPECT_TRUE(jxtest::WaitFor("default frames after the pieces", [&] {
    frames = tape_->ReceivedFrames();
    first = 0;
    while (first < frames.size() && VideoBlocks(frames[first].bytes.data(), kPalFrame) == blocks) ++first;
    return frames.size() > first + 16 && VideoBlocks(frames[first + 16].bytes.data(), kPalFrame) == blocks;
  }));
  transmitter_->Close();
  producer_.join();
  playOut_.join();
  ASSERT_GT(frames.size(), first + 16);

  // The first piece and straight after it the third, frame for frame:
  // no frame repeated where the second was to be, none left out.
  std::vector<uint8_t> pieces;
  for (int index : {0, 2}) {
    const auto bytes = ReadAll(Piece(index));
    pieces.insert(pieces.end(), bytes.begin(), bytes.end());
  }
  ASSERT_EQ(pieces.size(), 16 * kPalFrame);
  const std::string sent = folder_ + "/sent.dv";
  {
    std::ofstream out(sent, std::ios::binary);
    for (size_t i = 0; i < 16; ++i) {
      EXPECT_EQ(VideoBlocks(frames[first + i].bytes.data(), kPalFrame), VideoBlocks(pieces.data() + i * kPalFrame, kPalFrame))
          << i;
      out.write(reinterpret_cast<const char*>(frames[first + i].bytes.data()), kPalFrame);
    }
  }
  // Without its track the movie goes out in silence, a frame's worth each.
  const auto sound = DemuxSound(sent);
  ASSERT_EQ(sound.size(), 16u * 1920 * 2);
  size_t loud = 0;
  for (int16_t sample : sound)
    if (sample != 0) ++loud;
  EXPECT_EQ(loud, 0u);
  // The user is told once, about the piece that could not be sent.
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_NE(requesters.Shown()[0].text.find("cannot be sent"), std::string::npos) << requesters.Shown()[0].text;
  EXPECT_FALSE(HoldsOpen(Piece(0)));
  EXPECT_FALSE(HoldsOpen(Piece(2)));
}

// The requester of a file that cannot be sent waits for the user. While it
// is up the frames left can still be asked for (as the dialog's timer asks
// every 100 ms), whether the caller shows it for a file of the user's own or
// the producer for a later piece of a movie; and while the caller shows it
// the idle frames go on to the camcorder.
TEST_F(DVTransmitterTest, TheRequesterOfAFileThatCannotBeSentHoldsUpNothing) {
  Bind(true);
  StartThreads();
  WaitForFrames(2);
  struct Shown {
    std::string text;
    bool byCaller = false;
    bool framesLeftAnswered = false;
    bool framesFlowed = false;
  };
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<Shown> shown;
  std::vector<std::thread> askers;
  std::atomic<int> answered{0};
  const RequesterPresenter previous = SetRequesterPresenter([&](const RequesterRequest& request) {
    Shown s;
    s.text = request.text;
    s.byCaller = std::this_thread::get_id() == caller;
    const int before = answered.load();
    askers.emplace_back([&] {
      uint64_t left = 0;
      DWORD size[2] = {};
      status_->GetStatusData(&left, size, kDVInfoTotalFrames);
      ++answered;
    });
    s.framesLeftAnswered = jxtest::PollUntil([&] { return answered.load() > before; });
    if (s.byCaller) {
      const size_t frames = tape_->ReceivedFrames().size();
      s.framesFlowed = jxtest::PollUntil([&] { return tape_->ReceivedFrames().size() >= frames + 30; });
    }
    shown.push_back(s);
    return RequesterBox::kIdOk;
  });
  const std::string gone = folder_ + "/gone.avi";
  EXPECT_EQ(status_->SetStatusData(gone.c_str(), 4, 0, kDVCommandAddFile), S_OK);
  ExportList list;
  list.pieces = {Piece(0), gone, Piece(2)};
  list.withTrack = false;
  ASSERT_EQ(status_->SetStatusData(&list, 4, 0, kDVCommandAddList), S_OK);
  EXPECT_TRUE(jxtest::WaitFor("the pieces read", [&] { return Info64(kDVInfoFramesRead) == 16; }));
  SetRequesterPresenter(previous);
  for (std::thread& asker : askers) asker.join();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(shown[0].byCaller);
  EXPECT_TRUE(shown[0].framesFlowed);
  EXPECT_FALSE(shown[1].byCaller);
  for (const Shown& s : shown) {
    EXPECT_NE(s.text.find("cannot be sent"), std::string::npos) << s.text;
    EXPECT_TRUE(s.framesLeftAnswered) << s.byCaller;
  }
}

TEST_F(DVTransmitterTest, APictureHandedToTheBufferCallbackBecomesTheIdleFrame) {
  Bind(true);
  StartThreads();
  WaitForFrames(2);
  IRZBufferCallback* callback = nullptr;
  ASSERT_EQ(transmitter_->Player()->QueryInterface(IID_IRZBufferCallback, reinterpret_cast<void**>(&callback)), S_OK);
  ASSERT_TRUE(callback);
  EXPECT_EQ(callback->OnBuffer(nullptr), E_POINTER);
  const auto piece = ReadAll(Piece(1));
  ASSERT_GE(piece.size(), kPalFrame);
  JxComPtr<IMediaSample> sample;
  sample.Attach(new CJxMediaSample(static_cast<LONG>(kPalFrame)));
  BYTE* data = nullptr;
  sample->GetPointer(&data);
  std::memcpy(data, piece.data(), kPalFrame);
  sample->SetActualDataLength(static_cast<LONG>(kPalFrame));
  const size_t before = tape_->ReceivedFrames().size();
  EXPECT_EQ(callback->OnBuffer(sample.Get()), S_OK);
  // From some frame on, every idle frame is the picture handed over.
  const auto picture = VideoBlocks(piece.data(), kPalFrame);
  const auto blocks = DefaultBlocks();
  size_t at = 0;
  EXPECT_TRUE(jxtest::WaitFor("the picture at the camcorder", [&] {
    const auto frames = tape_->ReceivedFrames();
    for (at = before; at < frames.size(); ++at)
      if (VideoBlocks(frames[at].bytes.data(), kPalFrame) == picture) break;
    return frames.size() > at + 10;
  }));
  const auto frames = tape_->ReceivedFrames();
  for (size_t i = before; i < frames.size(); ++i) {
    const auto sent = VideoBlocks(frames[i].bytes.data(), kPalFrame);
    if (i < at)
      EXPECT_EQ(sent, blocks) << i;
    else
      EXPECT_EQ(sent, picture) << i;
  }
}

TEST_F(DVTransmitterTest, AMissingTemplateEndsBothThreadBodiesAndTheDeviceCanBeBoundAgain) {
  Bind(true);
  templatePath_ = folder_ + "/none.avi";
  std::atomic<int> ended{0};
  producer_ = std::thread([&] {
    status_->SetStatusData(templatePath_.c_str(), kDVCommandPointerSize, 0, kDVCommandRunProducer);
    ++ended;
  });
  playOut_ = std::thread([&] {
    status_->SetStatusData(nullptr, 0, 0, kDVCommandRunPlayOut);
    ++ended;
  });
  EXPECT_TRUE(jxtest::WaitFor("both thread bodies ended", [&] { return ended.load() == 2; }));
  producer_.join();
  playOut_.join();
  EXPECT_FALSE(transmitter_->Player()->IsProducing());
  EXPECT_TRUE(tape_->ReceivedFrames().empty());
  EXPECT_FALSE(HoldsOpen(templatePath_));
  // Closed and bound again, the right template streams.
  ASSERT_EQ(transmitter_->Close(), S_OK);
  JXVideoDeviceRequest request{};
  request.size = kCaptureDeviceSelectionSize;
  request.flags = 1;
  ASSERT_EQ(transmitter_->Initialize(&request), 1);
  tape_ = CurrentVirtualTape();
  StartThreads();
  WaitForFrames(2);
}

// The dialog closed, or another device chosen, while its two threads are
// only starting: Close ends both thread bodies whatever point they reached.
TEST_F(DVTransmitterTest, ClosedAsItsThreadsStartTheTransmitterEndsThemBoth) {
  Bind(true);
  JXVideoDeviceRequest request{};
  request.size = kCaptureDeviceSelectionSize;
  request.flags = 1;
  for (int i = 0; i < 30; ++i) {
    SCOPED_TRACE(i);
    StartThreads();
    for (int k = 0; k < i % 7; ++k) std::this_thread::yield();
    ASSERT_EQ(transmitter_->Close(), S_OK);
    producer_.join();
    playOut_.join();
    EXPECT_FALSE(transmitter_->Player()->IsProducing());
    ASSERT_EQ(transmitter_->Initialize(&request), 1);
  }
  tape_ = CurrentVirtualTape();
  StartThreads();
  WaitForFrames(2);
}

TEST_F(DVTransmitterTest, LostDeviceEndsTheTransmissionWithItsFilesClosed) {
  Bind(true);
  StartThreads();
  WaitForFrames(2);
  const std::string own = OwnFile();
  ASSERT_EQ(status_->SetStatusData(own.c_str(), 4, 0, kDVCommandAddFile), S_OK);
  EXPECT_TRUE(jxtest::WaitFor("the file being read", [&] { return Info64(kDVInfoFramesRead) >= 5; }));
  tape_->Disconnect();
  EXPECT_TRUE(jxtest::WaitFor("the producer ended", [&] { return !transmitter_->Player()->IsProducing(); }));
  EXPECT_TRUE(transmitter_->Player()->DeviceWasLost());
  EXPECT_FALSE(HoldsOpen(own));
  EXPECT_FALSE(HoldsOpen(TemplatePath(true)));
  producer_.join();
  playOut_.join();
  // The dialog can bind again.
  EXPECT_EQ(transmitter_->Close(), S_OK);
}

}  // namespace
