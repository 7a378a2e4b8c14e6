// The record units on ALSA file and null PCMs of the test's own
// configuration: what the infile holds arrives in the target track's WAV
// file (mono, stereo in one track, two mono tracks, resampled to 44.1 kHz);
// the unit's states, overruns, the 2-gigabyte stop, Escape and a device that
// never returns its buffers.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "capture/recordbex/RecordBex.h"
#include "core/memory/DiagnosticOutput.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "model/media/SampleEngineServices.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "platform/gdi/GdiSurface.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/User.h"
#include "records/Marker.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "support/Deadline.h"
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
    DiagnosticOutput capture;
    capture.log = &CaptureLog;
    capture.trace = &CaptureTrace;
    savedOutput_ = SetDiagnosticOutput(capture);
    InstallSampleEngineServices();
    ASSERT_EQ(InitProgramBase(), 1);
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
