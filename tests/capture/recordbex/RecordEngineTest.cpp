// The record units on ALSA file and null PCMs of the test's own
// configuration: what the infile holds arrives in the target track's WAV
// file (mono, stereo in one track, two mono tracks, resampled to 44.1 kHz);
// the unit's states, overruns, the 2-gigabyte stop, Escape and a device that
// never returns its buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <tuple>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "arranger/draw/ObjectDrawing.h"
#include "arranger/geometry/RangeEntries.h"
#include "capture/recordbex/RecordBex.h"
#include "capture/recordbex/RecordTakes.h"
#include "core/files/ProgramFolders.h"
#include "formats/support/FfmpegTool.h"
#include "core/memory/DiagnosticOutput.h"
#include "core/memory/ProgramBase.h"
#include "core/samples/SamplePages.h"
#include "core/settings/ProgramSettings.h"
#include "core/settings/SettingsStore.h"
#include "platform/win/Mmio.h"
#include "core/system/Requesters.h"
#include "model/insert/InsertServices.h"
#include "model/media/SampleEngineServices.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "platform/mfc/FrameWnd.h"
#include "model/records/Samples.h"
#include "platform/win/Volumes.h"
#include "platform/gdi/GdiSurface.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/User.h"
#include "records/Marker.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "support/Deadline.h"
#include "core/log/Logger.h"
#include "support/ScopedServiceSet.h"
#include "support/ScopedSimulatedVolume.h"
#include "support/ScopedValue.h"
#include "support/TestSupport.h"

namespace {

std::vector<std::string>& Lines() {
  static std::vector<std::string> lines;
  return lines;
}
void CaptureLog(int, int, const char* text) { Lines().push_back(text); }
void CaptureTrace(const char* text) { Lines().push_back(text); }
bool Logged(const std::string& text) {
  for (const std::string& line : Lines())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

LRESULT MainFrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == MM_WIM_DATA) {
    OnWimData(reinterpret_cast<HWAVEIN>(wParam), reinterpret_cast<WAVEHDR*>(lParam));
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

void Pump() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

// The recording window as the engine sees it: its stop ends the recording
// like the dialog's.
class StubWindow : public RecordWindowOps {
 public:
  void StopRecording() override {
    ++stops;
    shownAtStop = requesters ? requesters->Shown().size() : 0;
    IsRecording = false;
    StopAIU(&AudioInputUnits[0]);
  }
  void ShowLevels(AudioInputUnit*) override { ++levels; }
  void UpdateRecordDisplays() override {}
  int stops = 0;
  int levels = 0;
  size_t shownAtStop = 0;
  ScriptedRequesters* requesters = nullptr;
};

class RecordEngineTest : public testing::Test {
 protected:
  void SetUp() override {
    GdiEnsureGuiApplication();
    JxUsePresenter(JxPresenterKind::Null);
    static bool registered = false;
    if (!registered) {
      WNDCLASS wc{};
      wc.lpfnWndProc = MainFrameProc;
      wc.lpszClassName = "JxRecordMainFrame";
      ASSERT_TRUE(RegisterClass(&wc));
      registered = true;
    }
    frame_ = CreateWindow("JxRecordMainFrame", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                          nullptr);
    ASSERT_TRUE(frame_);
    Lines().clear();
    InstallSampleEngineServices();
    ASSERT_EQ(InitProgramBase(), 1);
    // The program's logger installs its own output when it is first used: it
    // is made first, so that the test's capture stays in place.
    GetGlobalLogger();
    DiagnosticOutput capture;
    capture.log = &CaptureLog;
    capture.trace = &CaptureTrace;
    savedOutput_ = SetDiagnosticOutput(capture);
    savedOptions_ = InitialSettings.flags;
    InitialSettings.flags = 0;
    folder_ = jxtest::ScratchDir("record").string();
    window_.requesters = &requesters_;
    RecordWindow = &window_;
    std::memset(&AudioInputUnits[0], 0, sizeof(AudioInputUnit));
  }
  void TearDown() override {
    CloseAIU(&AudioInputUnits[0]);
    IsRecording = false;
    RecordWindow = nullptr;
    for (ProjektInfo* projekt : projekts_) DeleteProjekt(projekt);
    // The units are the program's: the next test must not find this one's
    // freed projects in them.
    std::memset(AudioInputUnits, 0, sizeof(AudioInputUnits));
    JxWaveInUseConfiguration("", {}, false);
    InitialSettings.flags = savedOptions_;
    FreeProgramBase();
    SetDiagnosticOutput(savedOutput_);
    DestroyWindow(frame_);
    Pump();
  }

  // Device 0 "line" reads the infile at a card's pace (or at once); device
  // 1 is silence at once; device 2 never returns a buffer.
  void UseInfile(const std::vector<int16_t>& samples, bool realTime) {
    const std::string infile = folder_ + "/line.raw";
    std::ofstream(infile, std::ios::binary)
        .write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    const std::string configuration = "pcm.line { type file slave.pcm { type null } file \"/dev/null\" infile \"" +
                                      infile + "\" format \"raw\" }\npcm.silent { type null }\n";
    JxWaveInUseConfiguration(configuration,
                             {{"Line In", "line"}, {"Silence", "silent"}, {"Hung", "silent", true}}, realTime);
  }

  // An empty HD media project of one track (stereo when asked) as the
  // target of `side`.
  ProjektInfo* Target(AudioInputUnit* unit, int32_t side, bool stereo, const std::string& name) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_TrackCount = 1;
    params.npp_DirName = folder_.c_str();
    params.npp_FileName = name.c_str();
    params.npp_SampleRate = 44100;
    params.npp_Sample.sp_Length = 0;
    params.npp_Sample.sp_Bits = 16;
    params.npp_Sample.sp_Flags = SF_FILE | SF_WAVE | (stereo ? SF_STEREO : 0);
    ProjektInfo* projekt = CreateProjekt(&params, CPF_NO_OVERVIEWS);
    EXPECT_TRUE(projekt);
    if (!projekt) return nullptr;
    projekts_.push_back(projekt);
    unit->aiu_Projekt[side] = projekt;
    unit->aiu_Track[side] = FirstTrack(projekt);
    unit->aiu_Used[side] = 1;
    unit->aiu_RecordingProjekt = projekt;
    return projekt;
  }

  // Records until `frames` frames came in, then stops and closes the unit.
  void RecordFrames(AudioInputUnit* unit, int64_t frames) {
    ASSERT_TRUE(PreLoadAIU(unit, WAVE_PURPOSE_RECORD));
    IsRecording = true;
    ASSERT_TRUE(StartAIU(unit, 0));
    ASSERT_TRUE(jxtest::PollUntil([&] { return unit->aiu_FramesSinceStart >= frames || !IsRecording; }, Pump));
    IsRecording = false;
    StopAIU(unit);
    CloseAIU(unit);
  }

  // The track's recorded samples, read back from its finished WAV file.
  std::vector<uint8_t> FinishedWave(ProjektInfo* projekt, AudioInputUnit* unit, int32_t side) {
    SampleInfo* track = unit->aiu_Track[side];
    const std::string path = track->si_Extension->fsi_Name;
    EXPECT_TRUE(SetSampleSize(projekt, track, unit->aiu_SampleCount[side]));
    for (auto it = projekts_.begin(); it != projekts_.end(); ++it)
      if (*it == projekt) {
        projekts_.erase(it);
        break;
      }
    DeleteProjekt(projekt);
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

  HWND frame_ = nullptr;
  std::string folder_;
  StubWindow window_;
  ScriptedRequesters requesters_;
  std::vector<ProjektInfo*> projekts_;

 private:
  DiagnosticOutput savedOutput_;
  uint32_t savedOptions_ = 0;
};

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

// The data chunk's bytes of a RIFF WAVE file, after checking its sizes and
// its format chunk.
std::vector<uint8_t> WaveData(const std::vector<uint8_t>& file, uint16_t channels, uint32_t rate) {
  EXPECT_GE(file.size(), 44u);
  if (file.size() < 44) return {};
  EXPECT_EQ(0, std::memcmp(file.data(), "RIFF", 4));
  EXPECT_EQ(file.size() - 8, U32(file, 4));
  EXPECT_EQ(0, std::memcmp(file.data() + 8, "WAVE", 4));
  size_t at = 12;
  std::vector<uint8_t> data;
  while (at + 8 <= file.size()) {
    const uint32_t size = U32(file, at + 4);
    if (std::memcmp(file.data() + at, "fmt ", 4) == 0) {
      EXPECT_EQ(1, U16(file, at + 8));
      EXPECT_EQ(channels, U16(file, at + 10));
      EXPECT_EQ(rate, U32(file, at + 12));
      EXPECT_EQ(16, U16(file, at + 22));
    } else if (std::memcmp(file.data() + at, "data", 4) == 0) {
      EXPECT_LE(at + 8 + size, file.size());
      data.assign(file.begin() + static_cast<long>(at + 8), file.begin() + static_cast<long>(at + 8 + size));
    }
    at += 8 + size + (size & 1);
  }
  return data;
}

std::vector<int16_t> Signal(size_t samples) {
  std::vector<int16_t> values(samples);
  for (size_t i = 0; i < samples; ++i) values[i] = static_cast<int16_t>((i * 37 + i / 5) % 30000 - 15000);
  return values;
}

TEST_F(RecordEngineTest, TheWaveFileHoldsTheInfileInEachChannelMode) {
  struct Case {
    const char* name;
    uint32_t flags;
    int32_t tracks;
  };
  for (const Case& c : {Case{"mono", RECORD_HD | RECORD_MONO, 1}, Case{"stereo", RECORD_HD | RECORD_STEREO_ONE_TRACK, 1},
                        Case{"two", RECORD_HD, 2}}) {
    SCOPED_TRACE(c.name);
    AudioInputUnit* unit = &AudioInputUnits[0];
    std::memset(unit, 0, sizeof(*unit));
    const int32_t channels = c.tracks > 1 || (c.flags & RECORD_STEREO_ONE_TRACK) ? 2 : 1;
    const std::vector<int16_t> signal = Signal(static_cast<size_t>(1024 * 40 * channels));
    UseInfile(signal, true);
    ASSERT_TRUE(OpenAIU(unit, 44100, 16, c.flags, c.tracks, 0, frame_, 1024, 4, true));
    ProjektInfo* left = Target(unit, 0, channels == 2 && c.tracks == 1, std::string(c.name) + "L.HDP");
    ProjektInfo* right = c.tracks > 1 ? Target(unit, 1, false, std::string(c.name) + "R.HDP") : nullptr;
    unit->aiu_RecordingProjekt = left;
    RecordFrames(unit, 1024 * 8);
    EXPECT_EQ(0, unit->aiu_ErrorCount);
    const int64_t frames = unit->aiu_RunningLength[0];
    ASSERT_GE(frames, 1024 * 8);
    ASSERT_LE(frames, 1024 * 40);
    if (c.tracks == 1) {
      const std::vector<uint8_t> data = WaveData(FinishedWave(left, unit, 0), static_cast<uint16_t>(channels), 44100);
      ASSERT_EQ(static_cast<size_t>(frames * 2 * channels), data.size());
      EXPECT_EQ(0, std::memcmp(data.data(), signal.data(), data.size()));
    } else {
      const int64_t count = unit->aiu_SampleCount[1];
      const std::vector<uint8_t> l = WaveData(FinishedWave(left, unit, 0), 1, 44100);
      const std::vector<uint8_t> r = WaveData(FinishedWave(right, unit, 1), 1, 44100);
      ASSERT_EQ(static_cast<size_t>(frames * 2), l.size());
      ASSERT_EQ(static_cast<size_t>(count * 2), r.size());
      for (int64_t i = 0; i < frames; ++i) {
        ASSERT_EQ(signal[static_cast<size_t>(2 * i)], static_cast<int16_t>(U16(l, static_cast<size_t>(2 * i)))) << i;
        ASSERT_EQ(signal[static_cast<size_t>(2 * i + 1)], static_cast<int16_t>(U16(r, static_cast<size_t>(2 * i))))
            << i;
      }
    }
  }
}

// At 48000 Hz resampled to 44100 Hz every block of 8192 stereo frames gives
// ⌊(block + carry − 1 frame) / 1.08843…⌋ bytes in whole frames, at most 3
// frames carry over, and a steady input stays what it was.
TEST_F(RecordEngineTest, ResamplingTo44100KeepsTheRatioAndCarriesAtMostThreeFrames) {
  InitialSettings.flags = OPTION_RESAMPLE_TO_44K;
  std::vector<int16_t> steady(static_cast<size_t>(8192 * 2 * 12));
  for (size_t i = 0; i < steady.size(); ++i) steady[i] = i % 2 ? -2000 : 1234;
  UseInfile(steady, true);
  AudioInputUnit* unit = &AudioInputUnits[0];
  ASSERT_TRUE(OpenAIU(unit, 48000, 16, RECORD_HD | RECORD_STEREO_ONE_TRACK, 1, 0, frame_, 8192, 4, true));
  EXPECT_DOUBLE_EQ(48000.0 / 44100.0, ResampleFactor);
  ProjektInfo* target = Target(unit, 0, true, "resampled.HDP");
  ResampleRatio = ResampleFactor / SpeedFactor;
  // Block by block as the device hands them.
  std::vector<int16_t> block(8192 * 2, 0);
  int32_t carry = 0;
  for (int i = 0; i < 6; ++i) {
    std::copy(steady.begin(), steady.begin() + 8192 * 2, block.begin());
    const int32_t bytes = ResampleBlockStereo16(unit, block.data(), 8192 * 4, unit->aiu_ResampleOut);
    const int64_t expected = static_cast<int64_t>((8192 * 4 + carry * 4 - 4) / (48000.0 / 44100.0)) / 4 * 4;
    EXPECT_EQ(expected, bytes) << i;
    EXPECT_LE(unit->aiu_Carry, 3);
    carry = unit->aiu_Carry;
  }
  unit->aiu_Carry = 0;
  RecordFrames(unit, 8192 * 4);
  const std::vector<uint8_t> data = WaveData(FinishedWave(target, unit, 0), 2, 44100);
  ASSERT_FALSE(data.empty());
  // 8192 frames become about 7526.
  EXPECT_NEAR(static_cast<double>(data.size()) / 4 / (unit->aiu_FramesSinceStart / 8192), 7526.0, 3.0);
  for (size_t i = 0; i + 1 < data.size() / 2; i += 2) {
    ASSERT_EQ(1234, static_cast<int16_t>(U16(data, 2 * i))) << i;
    ASSERT_EQ(-2000, static_cast<int16_t>(U16(data, 2 * i + 2))) << i;
  }
}

TEST_F(RecordEngineTest, StartingAUnitThatIsOnlyOpenFails) {
  UseInfile(Signal(4096), false);
  AudioInputUnit* unit = &AudioInputUnits[0];
  ASSERT_TRUE(OpenAIU(unit, 44100, 16, RECORD_HD | RECORD_MONO, 1, 0, frame_, 1024, 2, true));
  EXPECT_EQ(AIU_OPEN, unit->aiu_State);
  EXPECT_FALSE(StartAIU(unit, 0));
  EXPECT_TRUE(Logged("StartAIU: Unit is not PreLoaded"));
  EXPECT_TRUE(Logged("16 Bit Recording!"));
}

// Blocks that return after the stop are counted off the queue but neither
// written nor queued again.
TEST_F(RecordEngineTest, BlocksReturnedAfterTheStopAreDropped) {
  UseInfile(Signal(1024 * 64), true);
  AudioInputUnit* unit = &AudioInputUnits[0];
  ASSERT_TRUE(OpenAIU(unit, 44100, 16, RECORD_HD | RECORD_MONO, 1, 0, frame_, 1024, 4, true));
  Target(unit, 0, false, "dropped.HDP");
  ASSERT_TRUE(PreLoadAIU(unit, WAVE_PURPOSE_RECORD));
  EXPECT_EQ(4, unit->aiu_Queued);
  IsRecording = true;
  ASSERT_TRUE(StartAIU(unit, 0));
  ASSERT_TRUE(jxtest::PollUntil([&] { return unit->aiu_FramesSinceStart >= 1024; }, Pump));
  StopAIU(unit);
  const int64_t bytes = unit->aiu_ByteCount[0];
  ASSERT_TRUE(jxtest::PollUntil([&] { return unit->aiu_Queued == 0; }, Pump));
  EXPECT_EQ(bytes, unit->aiu_ByteCount[0]);
  EXPECT_TRUE(Logged("Unit Reseted"));
  EXPECT_TRUE(AllAIUBuffersReturned());
}

// A device that filled every buffer before the first was handled leaves
// markers E1, E2 … on the recording project, and the recording goes on.
TEST_F(RecordEngineTest, OverrunsLeaveNumberedMarkersAndTheRecordingGoesOn) {
  UseInfile(Signal(16), false);
  AudioInputUnit* unit = &AudioInputUnits[0];
  ASSERT_TRUE(OpenAIU(unit, 44100, 16, RECORD_HD | RECORD_MONO, 1, 1, frame_, 256, 3, true));
  ProjektInfo* target = Target(unit, 0, false, "overrun.HDP");
  ASSERT_TRUE(PreLoadAIU(unit, WAVE_PURPOSE_RECORD));
  IsRecording = true;
  // The silent device fills all three before the first message is taken.
  ASSERT_TRUE(StartAIU(unit, 0));
  ASSERT_TRUE(jxtest::PollUntil([&] {
    int done = 0;
    for (int i = 0; i < 3; ++i) done += (JxWaveInHeaderFlags(unit->aiu_Device, unit->aiu_Headers[i]) & WHDR_DONE) != 0;
    return done == 3;
  }));
  ASSERT_TRUE(jxtest::PollUntil([&] { return unit->aiu_ErrorCount >= 2; }, Pump));
  EXPECT_TRUE(IsRecording);
  EXPECT_TRUE(FindCursorEntryByName(target, "E1"));
  EXPECT_TRUE(FindCursorEntryByName(target, "E2"));
  EXPECT_GE(unit->aiu_NextErrorMark, 3);
  EXPECT_TRUE(Logged("The computer is out of resources.\nPlease increase buffers"));
  const int64_t before = unit->aiu_ByteCount[0];
  ASSERT_TRUE(jxtest::PollUntil([&] { return unit->aiu_ByteCount[0] > before + 256 * 2 * 3; }, Pump));
  IsRecording = false;
}

// A file that passed 2,140,000,000 bytes ends the recording: the window
// stops it first, then the message says why; the file is finished with its
// sizes.
TEST_F(RecordEngineTest, TheTwoGigabyteLimitStopsTheRecordingAndKeepsTheFileValid) {
  UseInfile(Signal(1024 * 64), true);
  AudioInputUnit* unit = &AudioInputUnits[0];
  ASSERT_TRUE(OpenAIU(unit, 44100, 16, RECORD_HD | RECORD_MONO, 1, 0, frame_, 1024, 4, true));
  ProjektInfo* target = Target(unit, 0, false, "large.HDP");
  // The counters stand just below the limit, as after a long recording; the
  // file grows sparse to them.
  unit->aiu_ByteCount[0] = kRecordFileLimit - 1024;
  unit->aiu_SampleCount[0] = unit->aiu_ByteCount[0] / 2;
  unit->aiu_RunningLength[0] = static_cast<int32_t>(unit->aiu_SampleCount[0]);
  RecordFrames(unit, 1024 * 64);
  EXPECT_EQ(1, window_.stops);
  ASSERT_EQ(1u, requesters_.Shown().size());
  EXPECT_EQ(0u, window_.shownAtStop);
  EXPECT_NE(std::string::npos, requesters_.Shown()[0].text.find("must not be larger than 2 Gigabytes"));
  EXPECT_FALSE(IsRecording);
  const int64_t bytes = unit->aiu_ByteCount[0];
  EXPECT_GT(bytes, kRecordFileLimit);
  EXPECT_LE(bytes, kRecordFileLimit + 2048);
  SampleInfo* track = unit->aiu_Track[0];
  const std::string path = track->si_Extension->fsi_Name;
  EXPECT_TRUE(SetSampleSize(target, track, unit->aiu_SampleCount[0]));
  projekts_.clear();
  DeleteProjekt(target);
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const int64_t size = in.tellg();
  in.seekg(0);
  std::vector<uint8_t> head(44);
  in.read(reinterpret_cast<char*>(head.data()), 44);
  EXPECT_EQ(0, std::memcmp(head.data(), "RIFF", 4));
  EXPECT_EQ(static_cast<uint32_t>(size - 8), U32(head, 4));
  EXPECT_EQ(0, std::memcmp(head.data() + 36, "data", 4));
  EXPECT_EQ(static_cast<uint32_t>(bytes), U32(head, 40));
}

TEST_F(RecordEngineTest, EscapeAbortsUnlessTheOptionSaysOtherwise) {
  for (bool option : {false, true}) {
    SCOPED_TRACE(option);
    InitialSettings.flags = option ? OPTION_ESCAPE_DOES_NOT_ABORT : 0;
    window_.m_StopReason = STOP_NONE;
    window_.stops = 0;
    UseInfile(Signal(1024 * 64), true);
    AudioInputUnit* unit = &AudioInputUnits[0];
    std::memset(unit, 0, sizeof(*unit));
    ASSERT_TRUE(OpenAIU(unit, 44100, 16, RECORD_HD | RECORD_MONO, 1, 0, frame_, 512, 4, true));
    Target(unit, 0, false, option ? "kept.HDP" : "escaped.HDP");
    ASSERT_TRUE(PreLoadAIU(unit, WAVE_PURPOSE_RECORD));
    IsRecording = true;
    ASSERT_TRUE(StartAIU(unit, 0));
    ASSERT_TRUE(jxtest::PollUntil([&] { return unit->aiu_FramesSinceStart >= 512; }, Pump));
    JxInputKey(VK_ESCAPE, true);
    const int64_t frames = unit->aiu_FramesSinceStart;
    if (option) {
      ASSERT_TRUE(jxtest::PollUntil([&] { return unit->aiu_FramesSinceStart >= frames + 2048; }, Pump));
      EXPECT_EQ(0, window_.stops);
      EXPECT_TRUE(IsRecording);
    } else {
      ASSERT_TRUE(jxtest::PollUntil([&] { return window_.stops > 0; }, Pump));
      EXPECT_EQ(STOP_ESCAPE, window_.m_StopReason);
      EXPECT_TRUE(Logged("GetAsyncKeyState(VK_ESCAPE)"));
    }
    JxInputKey(VK_ESCAPE, false);
    Pump();
    IsRecording = false;
    StopAIU(unit);
    CloseAIU(unit);
  }
}

// A device that never returns its buffers: the close waits two seconds,
// says so in the log and closes all the same.
TEST_F(RecordEngineTest, ClosingASilentDeviceTimesOutAfterTwoSeconds) {
  UseInfile(Signal(16), false);
  AudioInputUnit* unit = &AudioInputUnits[0];
  ASSERT_TRUE(OpenAIU(unit, 44100, 16, RECORD_HD | RECORD_MONO, 1, 2, frame_, 1024, 4, true));
  ASSERT_TRUE(PreLoadAIU(unit, WAVE_PURPOSE_MONITOR));
  ASSERT_TRUE(StartAIU(unit, 0));
  StopAIU(unit);
  const auto start = std::chrono::steady_clock::now();
  CloseAIU(unit);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(1990));
  EXPECT_LT(waited, std::chrono::milliseconds(2000 + 3000 * jxtest::SlowdownFactor()));
  EXPECT_TRUE(Logged("TimeOut\nCode C"));
  EXPECT_EQ(nullptr, unit->aiu_Device);
  EXPECT_EQ(nullptr, unit->aiu_Data[0]);
}

TEST_F(RecordEngineTest, AMissingDeviceIsReportedAndTheUnitClosed) {
  JxWaveInUseConfiguration("pcm.silent { type null }\n", {{"Line In", "nothing"}}, false);
  AudioInputUnit* unit = &AudioInputUnits[0];
  ProgramSettings.UseWaveFormatQuery = 0;
  EXPECT_FALSE(OpenAIU(unit, 44100, 16, RECORD_HD | RECORD_MONO, 1, 0, frame_, 1024, 4, true));
  ProgramSettings.UseWaveFormatQuery = 1;
  ASSERT_EQ(1u, requesters_.Shown().size());
  const std::string& text = requesters_.Shown()[0].text;
  EXPECT_EQ(0u, text.find("Cannot open waveform input device 'Line In' \nReason:\n")) << text;
  EXPECT_NE(std::string::npos, text.find("\"nothing\"")) << text;
  EXPECT_EQ(nullptr, unit->aiu_Device);
  EXPECT_EQ(nullptr, unit->aiu_Data[0]);
}

// The meters' peaks: the larger of maximum and absolute minimum per
// channel, -32768 counting as -32767.
TEST(RecordPeaks, InputPeaksPerChannel) {
  const int16_t block[] = {100, -32768, -5000, 20, 4000, -7};
  int16_t left = 0, right = 0;
  ComputeInputPeaks(block, sizeof(block), &left, &right);
  EXPECT_EQ(5000, left);
  EXPECT_EQ(32767, right);
}

}  // namespace

namespace {

// Takes: the recorded span of the target becomes "Take<n>" with its marker
// and range, or is discarded; into a movie it becomes an object.
class RecordTakesTest : public RecordEngineTest {
 protected:
  void SetUp() override {
    RecordEngineTest::SetUp();
    captureFolder_ = folder_ + "/capture/";
    SetProgramFolder(kFolderCapture, nullptr, captureFolder_.c_str());
    std::snprintf(RecordFileName, sizeof(RecordFileName), "Speech");
  }
  void TearDown() override {
    for (AudioInputUnit& unit : AudioInputUnits)
      for (ProjektInfo* projekt : unit.aiu_Projekt)
        if (projekt && std::find(projekts_.begin(), projekts_.end(), projekt) == projekts_.end())
          projekts_.push_back(projekt);
    // Movies go first: their objects hold tracks of the media projects.
    std::stable_partition(projekts_.begin(), projekts_.end(),
                          [](const ProjektInfo* p) { return p->pi_Type == PROJEKT_MOVIE; });
    RecordEngineTest::TearDown();
  }

  // One recording of `frames` frames into unit 0's left channel (a new
  // project unless it has one), for the recording project given or the
  // target itself.
  void RecordTake(int64_t frames, int32_t keep, ProjektInfo* recording = nullptr) {
    AudioInputUnit* unit = &AudioInputUnits[0];
    ProjektInfo* kept = unit->aiu_Projekt[0];
    ASSERT_TRUE(OpenAIU(unit, 44100, 16, RECORD_HD | RECORD_MONO, 1, 0, frame_, 1024, 4, true));
    unit->aiu_Used[0] = 1;
    unit->aiu_Projekt[0] = kept;
    ProjektInfo* placeholder = recording;
    if (!placeholder) {
      // A media project records into itself; the first recording makes it.
      static ProjektInfo standIn{};
      standIn.pi_Type = PROJEKT_MEDIA;
      placeholder = kept ? kept : &standIn;
    }
    ASSERT_TRUE(PrepareRecordingTargets(unit, 0, placeholder));
    if (!recording) unit->aiu_RecordingProjekt = unit->aiu_Projekt[0];
    RecordFrames(unit, frames);
    FinishTake(unit, keep, 1);
  }

  std::string captureFolder_;
};

ProjektInfo* NewMovie(const std::string& folder, int32_t tracks) {
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_TrackCount = tracks;
  params.npp_FileName = "movie.MVP";
  params.npp_DirName = folder.c_str();
  params.npp_SampleRate = 44100;
  return CreateProjekt(&params, 0);
}

bool HasMarker(ProjektInfo* projekt, const char* name) { return FindCursorEntryByName(projekt, name) != nullptr; }

TEST_F(RecordTakesTest, TakesAreNumberedOnFromTheHighestTakeName) {
  UseInfile(Signal(1024 * 64), true);
  RecordTake(2048, 1);
  ProjektInfo* target = AudioInputUnits[0].aiu_Projekt[0];
  ASSERT_TRUE(target);
  EXPECT_STREQ("Speech.HDP", target->pi_FileName);
  EXPECT_EQ(0u, std::string(FirstTrack(target)->si_Extension->fsi_Name).find(captureFolder_));
  EXPECT_TRUE(HasMarker(target, "Take1"));
  PlayListEntry* range = FindRangeEntryByName(target, "Take1");
  ASSERT_TRUE(range);
  EXPECT_EQ(0, range->ple_StartZeit);
  const int32_t first = target->pi_Size;
  EXPECT_GE(first, 2048);
  EXPECT_EQ(first, range->ple_EndZeit);
  EXPECT_EQ(first, FirstTrack(target)->si_Length);
  EXPECT_FALSE(target->pi_Flags & PF_RECORD_TARGET);

  const RangeDescription take7{0, 10, -30000, 30000, "take7"};
  NewRangeEntry(target, &take7);
  const CursorPosition take12{5, "Take12"};
  NewCursorEntry(target, MARKER_GENERAL, &take12, nullptr);
  EXPECT_EQ(12, FindHighestTakeNumber(target));
  RecordTake(2048, 1);
  EXPECT_EQ(13, AudioInputUnits[0].aiu_TakeNumber);
  PlayListEntry* second = FindRangeEntryByName(target, "Take13");
  ASSERT_TRUE(second);
  EXPECT_EQ(first, second->ple_StartZeit);
  EXPECT_EQ(target->pi_Size, second->ple_EndZeit);
}

TEST_F(RecordTakesTest, ADiscardedTakeLeavesTheProjectAsItWas) {
  UseInfile(Signal(1024 * 64), true);
  RecordTake(2048, 1);
  ProjektInfo* target = AudioInputUnits[0].aiu_Projekt[0];
  ASSERT_TRUE(target);
  const int32_t size = target->pi_Size;
  const int64_t length = FirstTrack(target)->si_Length;
  RecordTake(4096, 0);
  EXPECT_EQ(size, target->pi_Size);
  EXPECT_EQ(length, FirstTrack(target)->si_Length);
  EXPECT_FALSE(HasMarker(target, "Take2"));
  EXPECT_FALSE(FindRangeEntryByName(target, "Take2"));
  EXPECT_FALSE(target->pi_Flags & PF_RECORD_TARGET);
}

TEST_F(RecordTakesTest, ATargetInUseIsRefused) {
  UseInfile(Signal(1024 * 8), true);
  RecordTake(1024, 1);
  ProjektInfo* target = AudioInputUnits[0].aiu_Projekt[0];
  ASSERT_TRUE(target);
  target->pi_Flags |= PF_RECORD_TARGET;
  AudioInputUnit* unit = &AudioInputUnits[0];
  ASSERT_TRUE(OpenAIU(unit, 44100, 16, RECORD_HD | RECORD_MONO, 1, 0, frame_, 1024, 4, true));
  unit->aiu_Used[0] = 1;
  EXPECT_FALSE(PrepareRecordingTargets(unit, 0, target));
  ASSERT_FALSE(requesters_.Shown().empty());
  EXPECT_EQ("The file is already beeing used for recording.", requesters_.Shown().back().text);
  target->pi_Flags &= ~PF_RECORD_TARGET;
  CloseAIU(unit);
}

// A kept take's wave file names its sizes while the program still holds it
// open, so that a crash leaves a file of the take's samples; a second take
// grows them.
TEST_F(RecordTakesTest, AKeptTakesWaveFileNamesItsSizesBeforeItIsClosed) {
  UseInfile(Signal(1024 * 64), true);
  RecordTake(4096, 1);
  ProjektInfo* target = AudioInputUnits[0].aiu_Projekt[0];
  ASSERT_TRUE(target);
  const std::string path = FirstTrack(target)->si_Extension->fsi_Name;
  const auto sizes = [&] {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
    EXPECT_GE(file.size(), 44u);
    const auto u32 = [&](size_t at) {
      return uint32_t(file[at]) | uint32_t(file[at + 1]) << 8 | uint32_t(file[at + 2]) << 16 |
             uint32_t(file[at + 3]) << 24;
    };
    size_t at = 12;
    while (at + 8 <= file.size() && std::memcmp(file.data() + at, "data", 4) != 0) at += 8 + u32(at + 4);
    EXPECT_LT(at + 8, file.size() + 1) << "a data chunk";
    return std::make_pair(u32(4), at + 8 <= file.size() ? u32(at + 4) : 0u);
  };
  auto [riff, data] = sizes();
  EXPECT_EQ(data, 4096u * 2);  // mono, 16 bits
  EXPECT_GE(riff, data + 36);
  RecordTake(2048, 1);
  std::tie(riff, data) = sizes();
  EXPECT_EQ(data, 6144u * 2);
  EXPECT_GE(riff, data + 36);
}

// An HD recording into a capture folder on a disc is refused with a message
// that names the folder; nothing is made there.
TEST_F(RecordTakesTest, AnHdRecordingIntoAFolderOnADiscIsRefused) {
  UseInfile(Signal(1024 * 8), true);
  std::filesystem::create_directories(captureFolder_);
  const jxtest::ScopedSimulatedVolume disc(captureFolder_);
  AudioInputUnit* unit = &AudioInputUnits[0];
  ASSERT_TRUE(OpenAIU(unit, 44100, 16, RECORD_HD | RECORD_MONO, 1, 0, frame_, 1024, 4, true));
  unit->aiu_Used[0] = 1;
  static ProjektInfo standIn{};
  standIn.pi_Type = PROJEKT_MEDIA;
  EXPECT_FALSE(PrepareRecordingTargets(unit, 0, &standIn));
  EXPECT_EQ(nullptr, unit->aiu_Projekt[0]);
  ASSERT_FALSE(requesters_.Shown().empty());
  EXPECT_EQ("You cannot write to a CD ROM directory (\"" + captureFolder_ + "\")\nPlease choose a new Wave File Path.",
            requesters_.Shown().back().text);
  CloseAIU(unit);
}

// Five seconds from the infile become a take on the movie's second track;
// its WAV file holds the infile's samples and plays five seconds.
TEST_F(RecordTakesTest, FiveSecondsBecomeATakeOnTheMovie) {
  InitialSettings.flags = OPTION_RECORD_INTO_MOVIE;
  const std::vector<int16_t> signal = Signal(44100 * 7);
  UseInfile(signal, true);
  ProjektInfo* movie = NewMovie(folder_, 2);
  ASSERT_TRUE(movie);
  projekts_.push_back(movie);
  movie->pi_RangeInfo.ri_Left = 0;
  RecordTake(44100 * 5, 1, movie);
  AudioInputUnit* unit = &AudioInputUnits[0];
  ProjektInfo* target = unit->aiu_Projekt[0];
  ASSERT_TRUE(target);
  EXPECT_EQ(movie, unit->aiu_Arrangement);
  // The movie has more tracks than the take: it goes onto the second track,
  // the span it covers cleared there.
  EXPECT_EQ(nullptr, FirstObject(FirstTrack(movie)));
  PlayListEntry* object = FirstObject(TrackOfNode(NextNode(FirstNode(&movie->pi_SampleInfoList))));
  for (const RequesterRequest& shown : requesters_.Shown()) ADD_FAILURE() << shown.text;
  ASSERT_TRUE(object);
  EXPECT_STREQ("Take1", object->ple_Name);
  EXPECT_EQ(0, object->ple_StartZeit);
  EXPECT_EQ(target->pi_Size, object->ple_EndZeit - object->ple_StartZeit);
  EXPECT_EQ(1, unit->aiu_TargetTrackIndex[0]);
  const std::string path = FirstTrack(target)->si_Extension->fsi_Name;
  const int32_t frames = target->pi_Size;
  EXPECT_GE(frames, 44100 * 5);
  EXPECT_LE(frames, 44100 * 5 + 1024);
  // The movie lets its objects go before the media project closes.
  for (auto it = projekts_.begin(); it != projekts_.end(); ++it)
    if (*it == movie) {
      projekts_.erase(it);
      break;
    }
  DeleteProjekt(movie);
  std::vector<ProjektInfo*> gone{target};
  for (AudioInputUnit& u : AudioInputUnits) u.aiu_Projekt[0] = u.aiu_Projekt[1] = nullptr;
  DeleteProjekt(target);
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
  const std::vector<uint8_t> data = WaveData(file, 1, 44100);
  ASSERT_EQ(static_cast<size_t>(frames) * 2, data.size());
  EXPECT_EQ(0, std::memcmp(data.data(), signal.data(), data.size()));
  const std::vector<std::string> probe = readerfix::FfprobeStream(path, "a:0", "stream=sample_rate,channels,duration");
  ASSERT_EQ(3u, probe.size());
  EXPECT_EQ("44100", probe[0]);
  EXPECT_EQ("1", probe[1]);
  EXPECT_NEAR(5.0, std::stod(probe[2]), 1024.0 / 44100.0);
}

// A take laid into the movie is named as a take, while the timeline, which
// labels an object by its media file, shows the recording's file there; the
// draw mode that labels objects by their names shows the take's name.
TEST_F(RecordTakesTest, TheTimelineLabelsATakeByItsRecordingsFileAndItsNameIsTheTake) {
  InitialSettings.flags = OPTION_RECORD_INTO_MOVIE;
  UseInfile(Signal(1024 * 64), true);
  ProjektInfo* movie = NewMovie(folder_, 2);
  ASSERT_TRUE(movie);
  projekts_.push_back(movie);
  movie->pi_RangeInfo.ri_Left = 0;
  RecordTake(2048, 1, movie);
  ProjektInfo* target = AudioInputUnits[0].aiu_Projekt[0];
  ASSERT_TRUE(target);
  EXPECT_STREQ("Speech.HDP", target->pi_FileName);
  PlayListEntry* object = FirstObject(TrackOfNode(NextNode(FirstNode(&movie->pi_SampleInfoList))));
  ASSERT_TRUE(object);
  EXPECT_STREQ("Take1", object->ple_Name);
  struct Mode {
    int32_t mode;
    const char* label;
  };
  // The program's draw modes: the timeline's labels by file (flag 4), the
  // second by name (flag 2).
  DrawModeEntry saved[4];
  std::copy(std::begin(ProgramSettings.DrawModes), std::end(ProgramSettings.DrawModes), saved);
  InitArrangerDrawingValues(&ProgramSettings);
  for (const Mode& m : {Mode{0, "Speech.HDP"}, Mode{1, "Take1"}}) {
    SCOPED_TRACE(m.mode);
    movie->pi_DrawMode = m.mode;
    const std::string label = ComposeObjectLabel(object, movie);
    EXPECT_EQ(0u, label.find(m.label)) << label;
    EXPECT_EQ(std::string::npos, label.find(m.mode == 0 ? "Take" : ".HDP")) << label;
  }
  std::copy(std::begin(saved), std::end(saved), ProgramSettings.DrawModes);
}

TEST_F(RecordTakesTest, FreeRecordNamesCountOnInThreeDigits) {
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_TrackCount = 1;
  params.npp_DirName = folder_.c_str();
  params.npp_FileName = "Speech.HDP";
  params.npp_SampleRate = 44100;
  params.npp_Sample.sp_Bits = 16;
  params.npp_Sample.sp_Flags = SF_MEMORY;
  ProjektInfo* speech = CreateProjekt(&params, CPF_NO_OVERVIEWS);
  ASSERT_TRUE(speech);
  projekts_.push_back(speech);
  std::filesystem::create_directories(captureFolder_);
  auto take = [&](const std::string& name) { std::ofstream(captureFolder_ + name + ".WAV") << "x"; };
  auto free = [&](const char* given) {
    char name[260];
    std::snprintf(name, sizeof(name), "%s", given);
    MakeFreeRecordFileName(speech, name, 1, 2);
    return std::filesystem::path(name).filename().string();
  };
  EXPECT_EQ("Speech1.HDP", free(""));
  take("Speech1");
  EXPECT_EQ("Speech1000.HDP", free(""));
  take("Speech1000");
  EXPECT_EQ("Speech1001.HDP", free(""));
  for (int i = 1; i < 999; ++i) take("Speech1" + std::to_string(1000 + i).substr(1));
  EXPECT_EQ("Speech1999.HDP", free(""));
  take("Song2005");
  EXPECT_EQ("Song2006.WAV", [&] {
    char name[260] = "Song2005";
    MakeFreeRecordFileName(speech, name, 1, 1);
    return std::filesystem::path(name).filename().string();
  }());
}

}  // namespace

namespace {

// While playback is engaged the samples go through the page writer: the
// file holds the same samples, and a failing write is reported once and
// marks the track while the recording goes on. Without playback a failing
// write ends the recording.
TEST_F(RecordEngineTest, WhilePlaybackIsEngagedThePageWriterWritesAndAFailedWriteDoesNotStop) {
  struct Case {
    const char* name;
    uint32_t options;
    bool failing;
  };
  for (const Case& c : {Case{"engaged", 0x200u, false}, Case{"engaged, failing", 0x200u, true},
                        Case{"direct, failing", 0u, true}}) {
    SCOPED_TRACE(c.name);
    InitialSettings.flags = c.options;
    window_.stops = 0;
    requesters_.Clear();
    AudioInputUnit* unit = &AudioInputUnits[0];
    std::memset(unit, 0, sizeof(*unit));
    const std::vector<int16_t> signal = Signal(1024 * 40);
    UseInfile(signal, true);
    ASSERT_TRUE(OpenAIU(unit, 44100, 16, RECORD_HD | RECORD_MONO, 1, 0, frame_, 1024, 4, true));
    ProjektInfo* target = Target(unit, 0, false, std::string(c.failing ? "fail" : "good") + c.name[0] + ".HDP");
    SampleInfo* track = unit->aiu_Track[0];
    HMMIO original = track->si_Extension->fsi_File;
    HMMIO readOnly = nullptr;
    if (c.failing) {
      readOnly = mmioOpen(track->si_Extension->fsi_Name, nullptr, MMIO_READ);
      ASSERT_TRUE(readOnly);
      track->si_Extension->fsi_File = readOnly;
    }
    RecordFrames(unit, 1024 * 8);
    InitialSettings.flags = 0;
    if (c.failing) {
      track->si_Extension->fsi_File = original;
      mmioClose(readOnly, 0);
      EXPECT_EQ(1u, requesters_.Shown().size()) << "the write error, once";
      if (c.options) {
        EXPECT_EQ(0, window_.stops);
        EXPECT_GE(unit->aiu_RunningLength[0], 1024 * 8) << "the recording went on";
        EXPECT_TRUE(track->si_Flags2 & SI2_IO_ERROR);
      } else {
        EXPECT_EQ(1, window_.stops);
        EXPECT_LT(unit->aiu_RunningLength[0], 1024 * 8);
      }
      track->si_Flags2 &= ~SI2_IO_ERROR;
      continue;
    }
    EXPECT_EQ(0, window_.stops);
    EXPECT_TRUE(requesters_.Shown().empty());
    const int64_t frames = unit->aiu_RunningLength[0];
    const std::vector<uint8_t> data = WaveData(FinishedWave(target, unit, 0), 1, 44100);
    ASSERT_EQ(static_cast<size_t>(frames * 2), data.size());
    EXPECT_EQ(0, std::memcmp(data.data(), signal.data(), data.size()));
  }
}

}  // namespace

namespace {

int g_moviesMade = 0;
int32_t g_movieTracks = 0;
std::string g_movieName;

// Recording into the movie without one: a movie of its own, made by the
// new-window command (two tracks for a mono recording), receives the take.
TEST_F(RecordTakesTest, IntoTheMovieWithoutOneANewMovieReceivesTheTake) {
  UseInfile(Signal(1024 * 64), true);
  InitialSettings.flags = OPTION_RECORD_INTO_MOVIE;
  char savedMovies[MAX_PATH] = "";
  GetProgramFolder(kFolderMovie, nullptr, savedMovies, sizeof(savedMovies), 0);
  SetProgramFolder(kFolderMovie, nullptr, (folder_ + "/movies/").c_str());
  std::snprintf(RecordArrangementFileName, sizeof(RecordArrangementFileName), "Voices.lrf");
  g_moviesMade = 0;
  const InsertServices saved = InsertServiceSlot().Get();
  InsertServiceSlot().Update([](InsertServices& s) {
    s.createProjektInNewWindow = [](NewProjektParams* params) {
      ++g_moviesMade;
      g_movieTracks = params->npp_TrackCount;
      g_movieName = params->npp_FileName;
      return CreateProjekt(params, 0);
    };
  });
  RecordTake(2048, 1);
  InsertServiceSlot().Exchange(saved);
  ProjektInfo* movie = AudioInputUnits[0].aiu_Arrangement;
  ASSERT_TRUE(movie);
  projekts_.push_back(movie);
  EXPECT_EQ(1, g_moviesMade);
  EXPECT_EQ(2, g_movieTracks);
  EXPECT_EQ("Voices.lrf", g_movieName);
  EXPECT_EQ(PROJEKT_MOVIE, movie->pi_Type);
  EXPECT_TRUE(movie->pi_Flags2 & PF2_RECORD_WINDOW);
  EXPECT_EQ(44100, movie->pi_Periods);
  bool placed = false;
  for (MinNode* node = FirstNode(&movie->pi_SampleInfoList); node; node = NextNode(node))
    for (PlayListEntry* object = FirstObject(TrackOfNode(node)); object; object = NextObject(object))
      placed |= std::string(object->ple_Name) == "Take1";
  EXPECT_TRUE(placed);
  SetProgramFolder(kFolderMovie, nullptr, savedMovies);
  std::snprintf(RecordArrangementFileName, sizeof(RecordArrangementFileName), "NEW.lrf");
}

}  // namespace

namespace {

std::vector<ProjektInfo*> activatedWindows;

// A take kept into a movie: its range in the take's project is linked to
// the movie, the movie's minimised window comes back and is activated. A
// discarded take activates the movie's window as well.
TEST_F(RecordTakesTest, AKeptTakeIsLinkedToTheMovieWhoseWindowComesBack) {
  const jxtest::ScopedServiceSet saved(ShellServiceSlot());
  ShellServiceSlot().Update([](ShellServices& s) {
    s.activateProjektWindow = [](ProjektInfo* projekt) { activatedWindows.push_back(projekt); };
  });
  activatedWindows.clear();
  InitialSettings.flags = OPTION_RECORD_INTO_MOVIE;
  UseInfile(Signal(44100 * 2), true);
  ProjektInfo* movie = NewMovie(folder_, 2);
  ASSERT_TRUE(movie);
  projekts_.push_back(movie);
  // The frame deletes itself when it is destroyed.
  auto* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "movie.MVP"));
  CFrameWnd& window = *frame;
  window.ShowWindow(SW_SHOW);
  window.ShowWindow(SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(window.GetSafeHwnd()));
  movie->pi_Frame = &window;
  RecordTake(4096, 1, movie);
  EXPECT_FALSE(IsIconic(window.GetSafeHwnd())) << "the movie's window is shown again";
  EXPECT_EQ(std::vector<ProjektInfo*>{movie}, activatedWindows);
  ProjektInfo* target = AudioInputUnits[0].aiu_Projekt[0];
  ASSERT_TRUE(target);
  const PlayListEntry* range = nullptr;
  for (MinNode* node = FirstNode(&target->pi_RangeList); node; node = NextNode(node))
    if (std::strcmp(reinterpret_cast<const PlayListEntry*>(node)->ple_Name, "Take1") == 0)
      range = reinterpret_cast<const PlayListEntry*>(node);
  ASSERT_TRUE(range);
  EXPECT_TRUE(range->ple_Flags & PLE_TAKE_LINKED);
  // A window that is not minimised stays as it is.
  window.ShowWindow(SW_MAXIMIZE);
  RecordTake(4096, 0, movie);
  EXPECT_TRUE(IsZoomed(window.GetSafeHwnd()));
  EXPECT_EQ((std::vector<ProjektInfo*>{movie, movie}), activatedWindows);
  movie->pi_Frame = nullptr;
  window.DestroyWindow();
  InitialSettings.flags = 0;
}

// Without the movie the take's range is the project's own.
TEST_F(RecordTakesTest, ATakeOutsideAMovieKeepsItsRangeUnlinked) {
  UseInfile(Signal(44100), true);
  RecordTake(4096, 1);
  ProjektInfo* target = AudioInputUnits[0].aiu_Projekt[0];
  ASSERT_TRUE(target);
  MinNode* node = FirstNode(&target->pi_RangeList);
  bool found = false;
  for (; node; node = NextNode(node)) {
    const auto* range = reinterpret_cast<const PlayListEntry*>(node);
    if (std::strcmp(range->ple_Name, "Take1") != 0) continue;
    found = true;
    EXPECT_FALSE(range->ple_Flags & PLE_TAKE_LINKED);
  }
  EXPECT_TRUE(found);
}

}  // namespace

namespace {

const PlayListEntry* RangeNamed(ProjektInfo* projekt, const char* name) {
  for (MinNode* node = FirstNode(&projekt->pi_RangeList); node; node = NextNode(node))
    if (std::strcmp(reinterpret_cast<const PlayListEntry*>(node)->ple_Name, name) == 0)
      return reinterpret_cast<const PlayListEntry*>(node);
  return nullptr;
}

// A take into a movie remembers when it was recorded, the track it was meant
// for and where it lies: its range in the take's project at the record start
// less half the crossfade, its object where it was inserted. The take's
// project takes the first take's place as its place in the movie.
TEST_F(RecordTakesTest, ATakeIntoAMovieRemembersWhenAndWhereItWasRecorded) {
  const jxtest::ScopedValue<int32_t> crossfade(ProgramSettings.TakeCrossfadeMs, 100);
  InitialSettings.flags = OPTION_RECORD_INTO_MOVIE;
  UseInfile(Signal(44100 * 2), true);
  ProjektInfo* movie = NewMovie(folder_, 2);
  ASSERT_TRUE(movie);
  projekts_.push_back(movie);
  movie->pi_PlaySwitches |= PLAY_TAKE_CROSSFADE;
  movie->pi_RangeInfo.ri_Left = 44100;
  const int64_t before = std::time(nullptr);
  RecordTake(4096, 1, movie);
  const int64_t after = std::time(nullptr);
  ProjektInfo* target = AudioInputUnits[0].aiu_Projekt[0];
  ASSERT_TRUE(target);
  const PlayListEntry* range = RangeNamed(target, "Take1");
  ASSERT_TRUE(range);
  EXPECT_EQ(44100 - 2205, range->ple_TakePosition);
  EXPECT_EQ(0, range->ple_TakeTrackIndex) << "the track chosen at Record: none armed";
  EXPECT_GE(range->ple_TakeTime, before);
  EXPECT_LE(range->ple_TakeTime, after);
  EXPECT_EQ(44100 - 2205, target->pi_ArrangePosition);
  const PlayListEntry* object = FirstObject(GetTrackAtIndex(movie, 1));
  ASSERT_TRUE(object);
  EXPECT_STREQ("Take1", object->ple_Name);
  EXPECT_EQ(1, object->ple_TakeTrackIndex);
  EXPECT_EQ(44100, object->ple_TakePosition);
  EXPECT_GE(object->ple_TakeTime, before);
  EXPECT_LE(object->ple_TakeTime, after);
  // The second take has its own place; the project keeps the first one's.
  movie->pi_RangeInfo.ri_Left = 88200;
  RecordTake(4096, 1, movie);
  range = RangeNamed(target, "Take2");
  ASSERT_TRUE(range);
  EXPECT_EQ(88200 - 2205, range->ple_TakePosition);
  EXPECT_EQ(44100 - 2205, target->pi_ArrangePosition);
  InitialSettings.flags = 0;
}

// A take recorded at a place of a movie that has more tracks than the take:
// the track its file goes to (the one holding the take project's earlier
// takes), or the first track below it that is free over the take's span.
// With option 0x4 nothing is inserted and the track stays as found.
TEST_F(RecordTakesTest, ATakeGoesToTheFirstTrackFromItsFilesOneThatIsFreeOverItsSpan) {
  struct Case {
    int32_t tracks;
    bool byFolder;  // the movie puts files beside those of their folder
    bool overlaps;  // the second take's span overlaps the first take
    int32_t expected;
  };
  const Case cases[] = {
      {4, true, true, 2},    // the file's track is taken there: the next one
      {4, true, false, 1},   // the file's track is free there
      {2, true, true, 1},    // no free track below: the file's track
      {6, false, true, 4},   // by kind: a sound file's track
      {4, false, true, 3},   // by kind, clamped to the last track
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tracks << " tracks, by folder " << c.byFolder << ", overlapping "
                                    << c.overlaps);
    InitialSettings.flags = OPTION_RECORD_INTO_MOVIE;
    UseInfile(Signal(44100 * 2), true);
    std::snprintf(RecordFileName, sizeof(RecordFileName), "Case%d", ++index);
    ProjektInfo* movie = NewMovie(folder_, c.tracks);
    ASSERT_TRUE(movie);
    projekts_.push_back(movie);
    if (c.byFolder) movie->pi_EditMode = 0;
    else if (movie->pi_EditMode == 0) movie->pi_EditMode = 1;
    movie->pi_RangeInfo.ri_Left = 0;
    // Each case records into a take project of its own.
    if (&c != &cases[0]) projekts_.push_back(AudioInputUnits[0].aiu_Projekt[0]);
    AudioInputUnits[0].aiu_Projekt[0] = nullptr;
    RecordTake(4096, 1, movie);
    AudioInputUnit* unit = &AudioInputUnits[0];
    ProjektInfo* target = unit->aiu_Projekt[0];
    ASSERT_TRUE(target);
    PlayListEntry* first = FirstObject(GetTrackAtIndex(movie, 1));
    ASSERT_TRUE(first);
    const int32_t end = first->ple_EndZeit;
    EXPECT_EQ(1, unit->aiu_TargetTrackIndex[0]) << "a take that is inserted goes to the second track";
    EXPECT_EQ(end, FindTakePosition(movie, INT_MAX, 1)) << "a take without a place goes behind the second track";
    EXPECT_EQ(end + 500, FindTakePosition(movie, end + 500, 1)) << "a take at a free place keeps it";
    EXPECT_EQ(end, FindTakePosition(movie, 500, 1)) << "a take at a taken place moves behind what is there";
    InitialSettings.flags = OPTION_RECORD_INTO_MOVIE | OPTION_NO_TAKE_MARKS;
    movie->pi_RangeInfo.ri_Left = c.overlaps ? end / 2 : end + 1000;
    RecordTake(4096, 1, movie);
    EXPECT_EQ(c.expected, unit->aiu_TargetTrackIndex[0]);
    EXPECT_EQ(first, FirstObject(GetTrackAtIndex(movie, 1))) << "nothing cleared or inserted";
    EXPECT_EQ(nullptr, NextObject(first));
  }
  InitialSettings.flags = 0;
}

// A take recorded over a place of the second track that an earlier take holds
// moves on behind that take, which stays whole; a take recorded at a free
// place stays where it was recorded. With option 0x4 nothing is inserted.
TEST_F(RecordTakesTest, ATakeRecordedOverAnEarlierOneMovesBehindItAndOneAtAFreePlaceStays) {
  struct Case {
    const char* what;
    bool overlaps;  // recorded from the middle of the first take
    uint32_t options;
  };
  const Case cases[] = {
      {"a taken place", true, 0},
      {"a free place", false, 0},
      {"a taken place with option 0x4", true, OPTION_NO_TAKE_MARKS},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InitialSettings.flags = OPTION_RECORD_INTO_MOVIE;
    UseInfile(Signal(44100 * 2), true);
    std::snprintf(RecordFileName, sizeof(RecordFileName), "Place%d", ++index);
    ProjektInfo* movie = NewMovie(folder_, 4);
    ASSERT_TRUE(movie);
    projekts_.push_back(movie);
    movie->pi_EditMode = 0;
    movie->pi_RangeInfo.ri_Left = 0;
    if (&c != &cases[0]) projekts_.push_back(AudioInputUnits[0].aiu_Projekt[0]);
    AudioInputUnits[0].aiu_Projekt[0] = nullptr;
    RecordTake(4096, 1, movie);
    PlayListEntry* first = FirstObject(GetTrackAtIndex(movie, 1));
    ASSERT_TRUE(first);
    const int32_t start = first->ple_StartZeit;
    const int32_t end = first->ple_EndZeit;
    ASSERT_LT(start, end);
    const int32_t recordedAt = c.overlaps ? (start + end) / 2 : end + 1000;
    InitialSettings.flags = OPTION_RECORD_INTO_MOVIE | c.options;
    movie->pi_RangeInfo.ri_Left = recordedAt;
    RecordTake(4096, 1, movie);
    ASSERT_EQ(first, FirstObject(GetTrackAtIndex(movie, 1)));
    EXPECT_EQ(start, first->ple_StartZeit);
    EXPECT_EQ(end, first->ple_EndZeit) << "the earlier take is not cut";
    PlayListEntry* second = NextObject(first);
    if (c.options & OPTION_NO_TAKE_MARKS) {
      EXPECT_EQ(nullptr, second) << "nothing inserted";
      continue;
    }
    ASSERT_TRUE(second);
    EXPECT_EQ(c.overlaps ? end : recordedAt, second->ple_StartZeit);
    EXPECT_EQ(second->ple_StartZeit, second->ple_TakePosition);
    EXPECT_EQ(1, AudioInputUnits[0].aiu_TargetTrackIndex[0]);
    EXPECT_EQ(nullptr, NextObject(second));
    for (int32_t t = 2; t < 4; ++t) EXPECT_EQ(nullptr, FirstObject(GetTrackAtIndex(movie, t))) << "track " << t;
  }
  InitialSettings.flags = 0;
}

}  // namespace
