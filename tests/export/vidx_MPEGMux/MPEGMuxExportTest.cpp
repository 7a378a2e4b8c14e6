// The MPEG multiplexing module with its multiplexer library and ring buffer:
// elementary streams made by ffmpeg, fed in chunks as a recorder delivers
// them, come out as program streams that ffprobe reads, split into parts at
// the size limit; failures reach the caller; the ring buffer answers at its
// edges and outlives the module for a reader that holds it.
#include "export/vidx_MPEGMux/DVBRingBuffer.h"
#include "export/vidx_MPEGMux/MPEGMuxExport.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "export/vidx_export/ExportOperations.h"
#include "platform/com/ComRuntime.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs a program with an argument vector; its standard output, and whether
// it ended with 0.
bool RunProgram(const std::vector<std::string>& arguments, std::string* output = nullptr) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  std::string text;
  char buffer[4096];
  ssize_t got = 0;
  while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
  close(pipeEnds[0]);
  if (spawned != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  if (output) *output = text;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<char> ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ffprobe's answer for the file's streams and container, one line per entry.
std::string Probe(const fs::path& file, const std::string& entries, bool countFrames = false) {
  std::vector<std::string> a = {"ffprobe", "-v", "error"};
  if (countFrames) a.push_back("-count_frames");
  for (const char* s : {"-show_entries", entries.c_str(), "-of", "default=noprint_wrappers=1"}) a.push_back(s);
  a.push_back(file.string());
  std::string out;
  return RunProgram(a, &out) ? out : std::string("ffprobe failed");
}

constexpr int kSeconds = 4;
constexpr int kFrames = kSeconds * 25;

// A 352 x 288 MPEG-2 video at 25 pictures per second with B pictures, and
// MPEG-1 layer II sound at 48 kHz, as raw elementary streams.
struct Streams {
  std::vector<char> video, sound;
};

const Streams& RecorderStreams() {
  static const Streams streams = [] {
    Streams s;
    const fs::path folder = fs::temp_directory_path() / ("jx-mpegmux-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path video = folder / "video.m2v", sound = folder / "sound.mp2";
    const std::string duration = std::to_string(kSeconds);
    EXPECT_TRUE(RunProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                            "testsrc2=size=352x288:rate=25:duration=" + duration, "-c:v", "mpeg2video", "-b:v",
                            "6M", "-g", "12", "-bf", "2", "-f", "mpeg2video", video.string()}));
    EXPECT_TRUE(RunProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                            "sine=frequency=440:sample_rate=48000:duration=" + duration, "-ac", "2", "-c:a", "mp2",
                            "-b:a", "192k", "-f", "mp2", sound.string()}));
    s.video = ReadBytes(video);
    s.sound = ReadBytes(sound);
    fs::remove_all(folder);
    return s;
  }();
  return streams;
}

// The test's scratch folder, made empty on the first call of each test.
fs::path Scratch() {
  static std::string test;
  static fs::path folder;
  const std::string current = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  if (current != test) {
    test = current;
    folder = jxtest::ScratchDir();
  }
  return folder;
}

struct ModuleDeleter {
  void operator()(CMPEGMuxExport* m) const { m->Release(); }
};
using Module = std::unique_ptr<CMPEGMuxExport, ModuleDeleter>;

Module StartedModule(const fs::path& target, DWORD options, ULONGLONG maxFileSize = 0) {
  Module module(CreateMPEGMuxExport());
  EXPECT_EQ(module->Configure(nullptr, 0, 0, 0, nullptr), S_OK);
  if (maxFileSize) {
    EXPECT_EQ(module->SetMaxFileSize(static_cast<DWORD>(maxFileSize), static_cast<DWORD>(maxFileSize >> 32), 0), S_OK);
  }
  EXPECT_EQ(module->InitWriter(target.c_str(), nullptr, 0, nullptr, options), S_OK);
  return module;
}

// Feeds both streams in chunks of odd sizes, the sound keeping pace with the
// video; the first failed call's result (S_OK when none failed) and how many
// calls failed.
HRESULT Feed(CMPEGMuxExport* module, const Streams& s, int* failures = nullptr) {
  HRESULT first = S_OK;
  int failed = 0;
  size_t v = 0, a = 0;
  auto take = [&](HRESULT hr) {
    if (FAILED(hr)) {
      if (SUCCEEDED(first)) first = hr;
      ++failed;
    }
  };
  while (v < s.video.size() || a < s.sound.size()) {
    if (v < s.video.size()) {
      const size_t n = std::min<size_t>(7001, s.video.size() - v);
      take(module->WriteProprietaryData(0, 0, s.video.data() + v, static_cast<DWORD>(n), MPEGMUX_KIND_VIDEO));
      v += n;
    }
    const size_t soundDue = s.video.empty() ? s.sound.size() : s.sound.size() * v / s.video.size();
    while (a < soundDue) {
      const size_t n = std::min<size_t>(1531, s.sound.size() - a);
      take(module->WriteProprietaryData(0, 0, s.sound.data() + a, static_cast<DWORD>(n), MPEGMUX_KIND_SOUND));
      a += n;
    }
  }
  if (failures) *failures = failed;
  return first;
}

TEST(MPEGMuxExport, ChunksOfTwoStreamsBecomeAProgramStream) {
  const Streams& s = RecorderStreams();
  ASSERT_FALSE(s.video.empty());
  ASSERT_FALSE(s.sound.empty());
  const fs::path target = Scratch() / "recording.mpg";
  Module module = StartedModule(target, MPEGMUX_OPTION_MUX);
  // Starting ends any writing before, which clears the configured bit.
  EXPECT_EQ(module->State(), MPEGMUX_STATE_RUNNING);
  EXPECT_EQ(Feed(module.get(), s), S_OK);
  EXPECT_EQ(module->EndWriting(), S_OK);
  EXPECT_EQ(module->State(), 0u);

  EXPECT_EQ(Probe(target, "format=format_name"), "format_name=mpeg\n");
  EXPECT_EQ(Probe(target, "stream=codec_name,width,height,sample_rate,nb_read_frames", true),
            "codec_name=mpeg2video\nwidth=352\nheight=288\nnb_read_frames=" +
                std::to_string(kFrames) + "\ncodec_name=mp2\nsample_rate=48000\nnb_read_frames=" +
                std::to_string((kSeconds * 48000 + 1151) / 1152) + "\n");
  const std::string duration = Probe(target, "format=duration");
  ASSERT_EQ(duration.rfind("duration=", 0), 0u) << duration;
  EXPECT_NEAR(std::stod(duration.substr(9)), kSeconds, 0.1);
}

TEST(MPEGMuxExport, SplitsIntoPartsAtTheLimitWithTheSameBytes) {
  const Streams& s = RecorderStreams();
  const fs::path whole = Scratch() / "whole.mpg";
  {
    Module module = StartedModule(whole, MPEGMUX_OPTION_MUX);
    EXPECT_EQ(Feed(module.get(), s), S_OK);
    EXPECT_EQ(module->EndWriting(), S_OK);
  }
  const std::vector<char> wholeBytes = ReadBytes(whole);
  // A part ends 10 MiB below the limit: here after 256 KiB.
  const ULONGLONG limit = kMuxSplitReserve + 256 * 1024;
  ASSERT_LT(wholeBytes.size(), 7 * 256 * 1024u) << "the stream must fit in 8 parts";
  const fs::path target = Scratch() / "parts.mpg";
  Module module = StartedModule(target, MPEGMUX_OPTION_MUX, limit);
  EXPECT_EQ(Feed(module.get(), s), S_OK);
  // The multiplexer's last output at the end may still start a part.
  EXPECT_EQ(module->EndWriting(), S_OK);
  LONG count = 0;
  EXPECT_EQ(module->GetFileCount(&count), S_OK);

  const LONG expected = static_cast<LONG>((wholeBytes.size() - 1) / (256 * 1024)) + 1;
  EXPECT_GE(count, 3);
  EXPECT_LE(count, expected + 1);  // a part may end a few packs past its limit
  std::vector<char> joined;
  for (LONG i = 0; i < count; ++i) {
    char name[512];
    DWORD length = sizeof name;
    ASSERT_EQ(module->GetFile(i, nullptr, name, &length), S_OK);
    const fs::path part = i == 0 ? target : Scratch() / ("parts_" + std::string(i < 10 ? "00" : "0") +
                                                                    std::to_string(i) + ".mpg");
    EXPECT_EQ(fs::path(name), part);
    const std::vector<char> bytes = ReadBytes(part);
    if (i + 1 < count) {
      EXPECT_GT(bytes.size(), 256 * 1024u) << part;
      EXPECT_LT(bytes.size(), 256 * 1024u + 16 * 1024u) << part;
    }
    joined.insert(joined.end(), bytes.begin(), bytes.end());
    // Each part starts at a pack and reads as a program stream.
    EXPECT_EQ(Probe(part, "format=format_name"), "format_name=mpeg\n") << part;
  }
  ASSERT_EQ(joined.size(), wholeBytes.size());
  EXPECT_TRUE(joined == wholeBytes) << "the parts joined are the unsplit stream";
}

TEST(MPEGMuxExport, NinthPartFailsTheRecordingVisibly) {
  const Streams& s = RecorderStreams();
  const fs::path target = Scratch() / "many.mpg";
  Module module = StartedModule(target, MPEGMUX_OPTION_MUX, kMuxSplitReserve + 64 * 1024);
  int failures = 0;
  EXPECT_EQ(Feed(module.get(), s, &failures), E_FAIL);
  EXPECT_GT(failures, 1) << "every chunk after the failed split fails as well";
  LONG count = 0;
  EXPECT_EQ(module->GetFileCount(&count), S_OK);
  EXPECT_EQ(count, kMuxMaxParts);
  EXPECT_FALSE(fs::exists(Scratch() / "many_008.mpg"));
  EXPECT_EQ(module->EndWriting(), E_FAIL);
}

TEST(MPEGMuxExport, FailedWriteReachesTheCallerAndTheRingBufferGoesOn) {
  const Streams& s = RecorderStreams();
  const fs::path target = Scratch() / "limited.mpg";
  Module module = StartedModule(target, MPEGMUX_OPTION_MUX);
  DWORD size[2] = {sizeof(MuxRingBufferStatus), 0};
  MuxRingBufferStatus status{};
  ASSERT_EQ(module->GetStatusData(&status, size, MPEGMUX_STATUS_RING_BUFFER), S_OK);
  ASSERT_NE(status.mrs_Buffer, nullptr);
  auto* ring = static_cast<CDVBRingBuffer*>(status.mrs_Buffer);

  // Files of this process may grow to 256 KiB only: the write past it fails.
  struct sigaction ignore {}, before {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &before);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 256 * 1024;
  setrlimit(RLIMIT_FSIZE, &small);
  int failures = 0;
  const HRESULT fed = Feed(module.get(), s, &failures);
  setrlimit(RLIMIT_FSIZE, &old);
  sigaction(SIGXFSZ, &before, nullptr);

  EXPECT_EQ(fed, E_FAIL);
  EXPECT_GT(failures, 1);
  EXPECT_LE(fs::file_size(target), 256 * 1024u);
  // The ring buffer kept receiving the recording after the file stopped.
  EXPECT_GT(ring->Base() + ring->Fill(), 2 * fs::file_size(target));
  EXPECT_EQ(module->EndWriting(), E_FAIL);
  status.mrs_Buffer->Release();
}

// A volume with 10 MiB free: the first check refuses the write.
TEST(MPEGMuxExport, FullDiskIsReportedAsSuch) {
  const Streams& s = RecorderStreams();
  const fs::path target = Scratch() / "full.mpg";
  Module module = StartedModule(target, MPEGMUX_OPTION_MUX);
  const ExportFreeBytesFunc before = SetExportFreeBytesFunc([](const char*, ULONGLONG* free) {
    *free = 10 * 1024 * 1024;
    return true;
  });
  int failures = 0;
  const HRESULT fed = Feed(module.get(), s, &failures);
  SetExportFreeBytesFunc(before);
  EXPECT_EQ(fed, VID_E_EXP_DISK_FULL);
  EXPECT_GT(failures, 1);
  EXPECT_EQ(fs::file_size(target), 0u);
  EXPECT_EQ(module->EndWriting(), VID_E_EXP_DISK_FULL);
}

TEST(MPEGMuxExport, MuxedSoundGoesToFileAndRingBufferUnchanged) {
  const fs::path target = Scratch() / "muxed.mpg";
  Module module = StartedModule(target, MPEGMUX_OPTION_MUXED_SOUND);
  std::vector<char> chunk(30000);  // above the start threshold: 5 % of 500000 bytes
  for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>(i * 31);
  EXPECT_EQ(module->WriteProprietaryData(0, 0, chunk.data(), 30000, MPEGMUX_KIND_SOUND), S_OK);
  EXPECT_EQ(module->WriteProprietaryData(0, 0, chunk.data(), 30000, MPEGMUX_KIND_VIDEO), S_OK);  // ignored
  DWORD size[2] = {0, 0};
  ASSERT_EQ(module->GetStatusData(nullptr, size, MPEGMUX_STATUS_DECODE_MODE), S_OK);
  EXPECT_EQ(size[0], 4u);
  DWORD mode = 0;
  EXPECT_EQ(module->GetStatusData(&mode, size, MPEGMUX_STATUS_DECODE_MODE), S_OK);
  EXPECT_EQ(mode, 1u);
  size[0] = sizeof(MuxRingBufferStatus);
  MuxRingBufferStatus status{};
  ASSERT_EQ(module->GetStatusData(&status, size, MPEGMUX_STATUS_RING_BUFFER), S_OK);
  std::vector<char> read(30000);
  EXPECT_EQ(status.mrs_Buffer->GetData(0, read.data(), 0, 30000), S_OK);
  EXPECT_EQ(read, chunk);

  // The part state, pinned by offset.
  size[0] = 0;
  ASSERT_EQ(module->GetStatusData(nullptr, size, MPEGMUX_STATUS_PARTS), S_OK);
  ASSERT_EQ(size[0], kMuxPartStateSize);
  std::vector<BYTE> parts(kMuxPartStateSize);
  ASSERT_EQ(module->GetStatusData(parts.data(), size, MPEGMUX_STATUS_PARTS), S_OK);
  uint64_t total = 0, single = 0;
  std::memcpy(&total, parts.data() + 112, 8);
  std::memcpy(&single, parts.data() + 40, 8);
  EXPECT_EQ(total, 30000u);
  EXPECT_EQ(single, 30000u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(parts.data() + 120)), target.string());

  EXPECT_EQ(module->EndWriting(), S_OK);
  EXPECT_EQ(ReadBytes(target), chunk);
  // The reader still holds the buffer after the module ended; the module is
  // no longer reached through it.
  EXPECT_EQ(status.mrs_Buffer->GetData(0, read.data(), 1000, 100), S_OK);
  IJXStatus* forwarded = nullptr;
  ASSERT_EQ(status.mrs_Buffer->QueryInterface(IID_IJXStatus, reinterpret_cast<void**>(&forwarded)), S_OK);
  size[0] = 0;
  EXPECT_EQ(forwarded->GetStatusData(nullptr, size, MPEGMUX_STATUS_DECODE_MODE), E_FAIL);
  forwarded->Release();
  status.mrs_Buffer->Release();
}

TEST(MPEGMuxExport, RefusesWithoutConfigurationNameOrLibrary) {
  Module module(CreateMPEGMuxExport());
  EXPECT_EQ(module->InitWriter("x.mpg", nullptr, 0, nullptr, MPEGMUX_OPTION_MUX), static_cast<HRESULT>(0x80040001u));
  EXPECT_EQ(module->Configure(nullptr, 0, 0, 0, nullptr), S_OK);
  EXPECT_EQ(module->Configure(nullptr, 0, 0, 0, nullptr), E_FAIL);
  EXPECT_EQ(module->InitWriter("", nullptr, 0, nullptr, MPEGMUX_OPTION_MUX), E_INVALIDARG);
  EXPECT_EQ(module->WriteProprietaryData(0, 0, "x", 1, MPEGMUX_KIND_VIDEO), S_OK);  // not running: ignored

  Module missing(new CMPEGMuxExport((Scratch() / "RegModule" / "mpeg2.so").string()));
  EXPECT_EQ(missing->Configure(nullptr, 0, 0, 0, nullptr), S_OK);
  const fs::path target = Scratch() / "none.mpg";
  EXPECT_EQ(missing->InitWriter(target.c_str(), nullptr, 0, nullptr, MPEGMUX_OPTION_MUX), E_FAIL);
  EXPECT_EQ(missing->State(), 0u);
}

// The ring buffer alone, with a recorder that counts what it is asked.
std::atomic<int> g_moves{0}, g_resets{0};

class RingBuffer : public ::testing::Test {
 protected:
  void SetUp() override {
    g_moves = g_resets = 0;
    before_ = DvbRecorderServiceSlot().Exchange(DvbRecorderServices{[](int32_t ms) {
                                                                      EXPECT_EQ(ms, 500);
                                                                      ++g_moves;
                                                                    },
                                                                    [] { ++g_resets; }});
    ring_ = new CDVBRingBuffer(nullptr, 1000);
  }
  void TearDown() override {
    ring_->Release();
    DvbRecorderServiceSlot().Exchange(before_);
  }
  void Add(size_t bytes, BYTE first) {
    std::vector<BYTE> chunk(bytes);
    for (size_t i = 0; i < bytes; ++i) chunk[i] = static_cast<BYTE>(first + i);
    ASSERT_EQ(ring_->AddData(0, chunk.data(), static_cast<DWORD>(bytes)), S_OK);
  }
  DvbRecorderServices before_;
  CDVBRingBuffer* ring_ = nullptr;
};

TEST_F(RingBuffer, StartWaitsForThePreBufferThenFails) {
  BYTE out[16];
  for (int i = 0; i < kDvbMaxStartWaits + 1; ++i) ASSERT_EQ(ring_->GetData(0, out, 0, 16), DVB_S_NOT_YET) << i;
  EXPECT_EQ(ring_->GetData(0, out, 0, 16), E_FAIL);  // the 22nd

  CDVBRingBuffer* fresh = new CDVBRingBuffer(nullptr, 1000);
  std::vector<BYTE> chunk(999, 7);
  EXPECT_EQ(fresh->AddData(0, chunk.data(), 999), S_OK);
  EXPECT_EQ(fresh->GetData(0, out, 0, 16), DVB_S_NOT_YET);
  EXPECT_EQ(fresh->AddData(0, chunk.data(), 1), S_OK);
  EXPECT_EQ(fresh->GetData(0, out, 0, 16), S_OK);
  fresh->Release();
}

TEST_F(RingBuffer, DropsTheOlderHalfAndAnswersAtItsEdges) {
  constexpr size_t kChunk = 1 << 20;
  for (int i = 0; i < 16; ++i) Add(kChunk, static_cast<BYTE>(i));
  EXPECT_EQ(ring_->Base(), 0u);
  EXPECT_EQ(ring_->Fill(), kDvbRingBufferSize);
  Add(kChunk, 16);  // the 17th MiB moves the window
  EXPECT_EQ(ring_->Base(), kDvbRingBufferMove);
  EXPECT_EQ(ring_->Fill(), kDvbRingBufferMove + kChunk);

  DWORD sizeRecord[2] = {1, 0};
  StreamRangeRecord* range = nullptr;
  ASSERT_EQ(ring_->GetStreamRange(0, sizeRecord, &range), S_OK);
  EXPECT_EQ(range->srr_BufferSize, kDvbRingBufferSize);
  EXPECT_EQ(range->srr_Begin, kDvbRingBufferMove);
  EXPECT_EQ(range->srr_End, 17 * kChunk);
  CoTaskMemFree(range);

  // Below the window: dropped, with the distance.
  uint64_t out[4] = {};
  EXPECT_EQ(ring_->GetData(0, out, kDvbRingBufferMove - 100, sizeof out), DVB_S_DROPPED);
  EXPECT_EQ(out[0], 100u);
  EXPECT_EQ(g_resets, 1);
  // The first and last bytes held.
  BYTE edge[2] = {};
  EXPECT_EQ(ring_->GetData(0, edge, kDvbRingBufferMove, 2), S_OK);
  EXPECT_EQ(edge[0], 8);  // chunk 8 starts with 8
  EXPECT_EQ(ring_->GetData(0, edge, 17 * kChunk - 2, 2), S_OK);
  EXPECT_EQ(edge[1], static_cast<BYTE>(16 + kChunk - 1));
  // One byte past the end: not yet, and the recorder asked once per read.
  EXPECT_EQ(ring_->GetData(0, edge, 17 * kChunk - 1, 2), DVB_S_NOT_YET);
  EXPECT_EQ(ring_->GetData(0, edge, 17 * kChunk, 1), DVB_S_NOT_YET);
  EXPECT_EQ(g_moves, 2);
  EXPECT_EQ(ring_->GetData(2, edge, kDvbRingBufferMove, 1), E_FAIL);
}

TEST_F(RingBuffer, RefusesAChunkThatDoesNotFitAfterOneMove) {
  constexpr size_t kChunk = 1 << 20;
  for (int i = 0; i < 15; ++i) Add(kChunk, static_cast<BYTE>(i));
  std::vector<BYTE> big(9 * kChunk + 1, 0xEE);  // 7 MiB held after a move, 9 MiB + 1 more
  EXPECT_EQ(ring_->AddData(0, big.data(), static_cast<DWORD>(big.size())), E_INVALIDARG);
  EXPECT_EQ(ring_->Base(), 0u);
  EXPECT_EQ(ring_->Fill(), 15 * kChunk);
  BYTE last = 0;
  EXPECT_EQ(ring_->GetData(0, &last, 15 * kChunk - 1, 1), S_OK);
  EXPECT_EQ(last, static_cast<BYTE>(14 + kChunk - 1));
  // One that fits after the move is taken.
  std::vector<BYTE> fits(8 * kChunk, 0xAB);
  EXPECT_EQ(ring_->AddData(0, fits.data(), static_cast<DWORD>(fits.size())), S_OK);
  EXPECT_EQ(ring_->Base(), kDvbRingBufferMove);
  EXPECT_EQ(ring_->Fill(), 15 * kChunk);
  // Larger than the whole buffer: refused even when empty.
  CDVBRingBuffer* empty = new CDVBRingBuffer(nullptr, 0);
  std::vector<BYTE> huge(kDvbRingBufferSize + 1);
  EXPECT_EQ(empty->AddData(0, huge.data(), static_cast<DWORD>(huge.size())), E_INVALIDARG);
  empty->Release();
}

// A player thread reads the recording while it is written and sees every
// byte in order, across the moves of the window.
TEST(MPEGMuxExport, PlayerReadsWhileTheRecorderWrites) {
  const Streams& s = RecorderStreams();
  const fs::path target = Scratch() / "timeshift.mpg";
  Module module = StartedModule(target, MPEGMUX_OPTION_MUX);
  DWORD size[2] = {sizeof(MuxRingBufferStatus), 0};
  MuxRingBufferStatus status{};
  ASSERT_EQ(module->GetStatusData(&status, size, MPEGMUX_STATUS_RING_BUFFER), S_OK);
  IJXAbstractStreamRead* ring = status.mrs_Buffer;
  std::atomic<bool> writing{true};
  std::vector<char> played;
  std::thread player([&] {
    char block[4096];
    for (;;) {
      const bool last = !writing.load();
      const HRESULT hr = ring->GetData(0, block, static_cast<LONGLONG>(played.size()), sizeof block);
      if (hr == S_OK) {
        played.insert(played.end(), block, block + sizeof block);
        continue;
      }
      if (last) break;
      std::this_thread::yield();
    }
  });
  EXPECT_EQ(Feed(module.get(), s), S_OK);
  EXPECT_EQ(module->EndWriting(), S_OK);
  writing = false;
  player.join();
  ring->Release();
  const std::vector<char> written = ReadBytes(target);
  ASSERT_GE(written.size(), played.size());
  EXPECT_GT(played.size(), written.size() - 4096);
  EXPECT_TRUE(std::equal(played.begin(), played.end(), written.begin()));
}

}  // namespace
