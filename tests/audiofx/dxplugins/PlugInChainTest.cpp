// Plug-in chains of the installed test plug-ins, against sox and ffmpeg
// running the same plug-ins on the same file.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <string>
#include <vector>

#include "PlugInTestSupport.h"
#include "audio/output/AudioEngine.h"
#include "audiofx/dxplugins/PlugInCatalogue.h"
#include "audiofx/dxplugins/PlugInChain.h"
#include "audiofx/dxplugins/PlugInLog.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"

namespace {

using namespace dxp;

// The list outlives a single test, so SetUp has to empty it before a test counts messages.
std::vector<std::string>& Errors() {
  static std::vector<std::string> errors;
  return errors;
}

// A test creates its chain in chain_ and the fixture closes it. Errors reported meanwhile land in
// Errors() instead of reaching the user, so a test can check their text and number.
class PlugInChainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plugintest::UseInstalledCatalogue();
    Errors().clear();
    before_ = SetPlugInErrorSink([](const std::string& text) { Errors().push_back(text); });
  }
  // The chain is closed while the collecting sink is still in place, so a message raised by
  // closing stays within the test. The engine's sample format is a global that some tests switch
  // to 16 bit, and chains created later depend on it.
  void TearDown() override {
    CloseChain(&chain_, true);
    SetPlugInErrorSink(before_);
    AudioEngineFormat = AUDIO_FORMAT_FLOAT;
  }
  // EXPECT is used because the ASSERT macros return from the function without a value and do not
  // compile in one that returns an index.
  int32_t Index(const char* name) {
    const int32_t i = plugintest::CatalogueIndex(name);
    EXPECT_GE(i, 0) << name;
    return i;
  }
  // A wave of 3 s: a sine sweep with a little noise, in [-0.6, 0.6].
  static std::vector<float> Wave(int32_t frames, int32_t channels) {
    std::vector<float> v;
    // The fixed seed makes every call produce the same wave, so a failing sample index can be
    // reproduced.
    uint32_t noise = 1;
    for (int32_t i = 0; i < frames; ++i)
      for (int32_t c = 0; c < channels; ++c) {
        // The unsigned product wraps modulo 2^32, which is well defined. The upper 24 bits divided
        // by 2^24 lie in [0, 1), so the noise adds at most 0.05 to either side of the sine's 0.5.
        noise = noise * 1664525u + 1013904223u;
        v.push_back(static_cast<float>(0.5 * std::sin(0.01 * i + 0.00001 * i * i + c) +
                                       0.1 * (static_cast<double>(noise >> 8) / 16777216.0 - 0.5)));
      }
    return v;
  }
  // The mono wave through the chain as the engine hands it (both channels).
  std::vector<float> ThroughChain(const std::vector<float>& mono) {
    // Mono samples a, b become the frames a, a, b, b, which are processed in place. The length
    // passed is in frames, half the number of floats. Both channels must come back equal, so the
    // left one can stand for the result.
    std::vector<float> frames;
    for (float v : mono) frames.insert(frames.end(), {v, v});
    chain_->ProcessFloatFrames(frames.data(), static_cast<int32_t>(mono.size()));
    std::vector<float> left;
    for (size_t i = 0; i < mono.size(); ++i) {
      EXPECT_EQ(frames[2 * i], frames[2 * i + 1]) << i;
      left.push_back(frames[2 * i]);
    }
    return left;
  }
  FilterGraph* chain_ = nullptr;
  PlugInErrorSink before_ = nullptr;
};

TEST_F(PlugInChainTest, MonoAmplifierAtHalfGainEqualsSoxAndFfmpegSampleForSample) {
  const std::string folder = jxtest::ScratchDir().string();
  const std::string in = folder + "/in.wav", sox = folder + "/sox.wav", ff = folder + "/ffmpeg.wav";
  const std::vector<float> wave = Wave(3 * 44100, 1);
  ASSERT_TRUE(plugintest::WriteFloatWave(in, 1, 44100, wave));
  ASSERT_TRUE(plugintest::RunTool("sox", {in, sox, "ladspa", "amp.so", "amp_mono", "0.5"}));
  // Writing 32-bit float samples keeps ffmpeg's output unrounded, which is what allows the exact
  // comparison below.
  ASSERT_TRUE(plugintest::RunTool("ffmpeg", {"-nostdin", "-loglevel", "error", "-y", "-i", in, "-af",
                                             "ladspa=file=amp:p=amp_mono:c=c0=0.5", "-c:a", "pcm_f32le", ff}));
  std::vector<float> bySox, byFfmpeg;
  int32_t channels = 0;
  ASSERT_TRUE(plugintest::ReadFloatWave(sox, &channels, &bySox));
  ASSERT_TRUE(plugintest::ReadFloatWave(ff, &channels, &byFfmpeg));

  CreateChain(&chain_, nullptr, kChainRealtime, kSlotObject, false);
  ASSERT_NE(chain_, nullptr);
  ASSERT_EQ(chain_->Channels(), 2);
  // The mono plug-in switches the stereo chain to mono.
  ASSERT_EQ(chain_->InsertPlugIn(-1, Index("Mono Amplifier"), nullptr, true), S_OK);
  EXPECT_EQ(chain_->Channels(), 1);
  EXPECT_TRUE(chain_->GetFormatFlags() & kFormatMono);
  EXPECT_TRUE(Errors().empty());
  ASSERT_TRUE(chain_->Node(0)->instance->SetControlByName("Gain", 0.5f));
  const std::vector<float> ours = ThroughChain(wave);
  // The sizes are asserted first because the loop indexes all three waves by the length of the
  // input.
  ASSERT_EQ(bySox.size(), wave.size());
  ASSERT_EQ(byFfmpeg.size(), wave.size());
  // sox carries its samples as 32-bit integers and converts them through
  // single-precision floats on the way into and out of the plug-in: its values
  // hold to within a float step at full scale.
  for (size_t i = 0; i < wave.size(); ++i) {
    ASSERT_NEAR(ours[i], bySox[i], std::ldexp(1.0, -24)) << i;
    // Here no integer conversion lies in between: the same plug-in gets the same floats, so even
    // the last bit has to agree.
    ASSERT_EQ(ours[i], byFfmpeg[i]) << i;
  }
}

TEST_F(PlugInChainTest, TheLv2AmplifierEqualsFfmpegsLv2Filter) {
  const std::string folder = jxtest::ScratchDir().string();
  const std::string in = folder + "/in.wav", ff = folder + "/ffmpeg.wav";
  const std::vector<float> wave = Wave(44100, 1);
  ASSERT_TRUE(plugintest::WriteFloatWave(in, 1, 44100, wave));
  // The colon in the plug-in's URI would end the option. ffmpeg unescapes the text twice, once for
  // the filter graph and once for the filter's options, so two backslashes have to reach it,
  // written as four here.
  ASSERT_TRUE(plugintest::RunTool("ffmpeg", {"-nostdin", "-loglevel", "error", "-y", "-i", in, "-af",
                                             "lv2=p=http\\\\://lv2plug.in/plugins/eg-amp:c=gain=-6", "-c:a",
                                             "pcm_f32le", ff}));
  std::vector<float> byFfmpeg;
  int32_t channels = 0;
  ASSERT_TRUE(plugintest::ReadFloatWave(ff, &channels, &byFfmpeg));
  // The last argument makes the chain mono from the start, so the insertion succeeds without being
  // allowed to switch the format.
  CreateChain(&chain_, nullptr, kChainRealtime, kSlotTrack, true);
  ASSERT_EQ(chain_->InsertPlugIn(-1, Index("Simple Amplifier"), nullptr, false), S_OK);
  ASSERT_TRUE(chain_->Node(0)->instance->SetControlByName("gain", -6.0f));
  const std::vector<float> ours = ThroughChain(wave);
  ASSERT_EQ(byFfmpeg.size(), wave.size());
  for (size_t i = 0; i < wave.size(); ++i) ASSERT_EQ(ours[i], byFfmpeg[i]) << i;
}

// With the last argument of InsertPlugIn false, the chain may not change to mono to suit the
// plug-in. The insertion returns 1, the plug-in is taken out again and the chain keeps its two
// channels.
TEST_F(PlugInChainTest, AMonoPlugInWithoutRetryIsAConflictAndTheChainStaysWithoutIt) {
  CreateChain(&chain_, nullptr, kChainRealtime, kSlotMaster, false);
  EXPECT_EQ(chain_->InsertPlugIn(-1, Index("Mono Amplifier"), nullptr, false), 1);
  EXPECT_EQ(chain_->Count(), 0);
  EXPECT_EQ(chain_->Channels(), 2);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0], "Type conflict! The causing Plug-In(s)\n   Mono Amplifier,...\nwill be removed!");
  // A stereo plug-in goes in; switching to mono removes it with the conflict.
  ASSERT_EQ(chain_->InsertPlugIn(-1, Index("Stereo Amplifier"), nullptr, true), S_OK);
  EXPECT_EQ(chain_->Channels(), 2);
  // The conflict also works the other way round: the stereo plug-in cannot follow the chain to
  // mono, so it is removed and a second message is reported.
  chain_->SetMonoProcessing(true);
  EXPECT_EQ(chain_->Count(), 0);
  EXPECT_EQ(Errors().size(), 2u);
}

TEST_F(PlugInChainTest, BypassAndSoloDecideWhichPlugInsAreHeard) {
  CreateChain(&chain_, nullptr, kChainRealtime, kSlotMaster, false);
  const int32_t stereo = Index("Stereo Amplifier");
  ASSERT_EQ(chain_->InsertPlugIn(-1, stereo, nullptr, false), S_OK);
  ASSERT_EQ(chain_->InsertPlugIn(0, stereo, nullptr, false), S_OK);
  ASSERT_EQ(chain_->InsertPlugIn(1, stereo, nullptr, false), S_OK);
  const float gains[3] = {0.5f, 0.25f, 3.0f};
  // Gains are set by position after all insertions, so it does not matter where each insertion
  // placed its plug-in.
  for (int32_t i = 0; i < 3; ++i) chain_->Node(i)->instance->SetControlByName("Gain", gains[i]);
  // Returns the gain of the whole chain, measured on one frame. The right input is -2 times the
  // left, so the check inside shows that both channels got the same gain.
  auto heard = [this]() {
    float frame[2] = {0.25f, -0.5f};
    chain_->ProcessFloatFrames(frame, 1);
    EXPECT_FLOAT_EQ(frame[1], -2.0f * frame[0]);
    return frame[0] / 0.25f;
  };
  // All three are heard: 0.5 * 0.25 * 3 = 0.375. Without the middle one it is 0.5 * 3 = 1.5, and
  // with the last one solo just 3.
  EXPECT_FLOAT_EQ(heard(), 0.375f);
  chain_->ToggleBypass(1);
  EXPECT_EQ(chain_->GetNodeMode(1), kModeBypassed);
  EXPECT_FLOAT_EQ(heard(), 1.5f);
  chain_->ToggleSolo(2);
  EXPECT_EQ(chain_->SoloState(), 2);
  EXPECT_FLOAT_EQ(heard(), 3.0f);
  // Bypassing another plug-in while one is solo changes nothing.
  chain_->ToggleBypass(0);
  EXPECT_EQ(chain_->GetNodeMode(0), kModeBypassed);
  EXPECT_FLOAT_EQ(heard(), 3.0f);
  // Solo moves; un-soloing makes every plug-in active.
  chain_->ToggleSolo(0);
  EXPECT_EQ(chain_->GetNodeMode(2), kModeBypassed);
  EXPECT_FLOAT_EQ(heard(), 0.5f);
  chain_->ToggleSolo(0);
  // Plug-in 1 was bypassed by hand before the first solo, and that is not remembered: ending solo
  // makes it active too.
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(chain_->GetNodeMode(i), kModeActive);
  EXPECT_FLOAT_EQ(heard(), 0.375f);
  // Removing every plug-in leaves a chain that passes its input.
  while (chain_->Count()) ASSERT_EQ(chain_->RemovePlugIn(0, true), S_OK);
  EXPECT_FLOAT_EQ(heard(), 1.0f);
  // The estimate still counts the three plug-ins although the chain is empty, so removing does not
  // lower it.
  EXPECT_EQ(chain_->SnapshotEstimate(), kSnapshotBase + 3 * kSnapshotPerPlugIn);
}

// Each channel is halved before the sum, so two loud samples cannot overflow 16 bits. The price is
// the lowest bit: 1001 and 3001 give 500 + 1500 = 2000 and not 2001. A negative value rounds down,
// so -7 becomes -4.
TEST_F(PlugInChainTest, SixteenBitMonoChainsAverageByHalvesOrTakeTheLeftChannel) {
  AudioEngineFormat = AUDIO_FORMAT_INT16;
  CreateChain(&chain_, nullptr, kChainRealtime, kSlotTrack, true);
  ASSERT_EQ(chain_->InsertPlugIn(-1, Index("Mono Amplifier"), nullptr, false), S_OK);
  int16_t frames[4] = {1001, 3001, -7, 100};
  // The track's chain starts on its first buffer, which passes unprocessed.
  ProcessTrackChain(frames, sizeof frames, chain_);
  EXPECT_TRUE(chain_->IsRunning());
  EXPECT_EQ(frames[0], 1001);
  ProcessTrackChain(frames, sizeof frames, chain_);
  // (1001 >> 1) + (3001 >> 1) = 2000; (-7 >> 1) + (100 >> 1) = 46.
  EXPECT_EQ(frames[0], 2000);
  EXPECT_EQ(frames[1], 2000);
  EXPECT_EQ(frames[2], 46);
  EXPECT_EQ(frames[3], 46);
  // With the left-only flag set, both samples come back as they were sent, not as the average
  // 2000.
  chain_->SetFormatFlags(kFormatMono | kFormatLeftOnly, 0, 0);
  int16_t left[2] = {1001, 3001};
  ProcessTrackChain(left, sizeof left, chain_);
  EXPECT_EQ(left[0], 1001);
  EXPECT_EQ(left[1], 3001);
}

// Unlike a track's chain, which lets the buffer that starts it pass, an object's chain processes
// that buffer already: 0.125 * 2 = 0.25.
TEST_F(PlugInChainTest, AnObjectChainStartsOnItsFirstBufferAndProcessesIt) {
  CreateChain(&chain_, nullptr, kChainRealtime, kSlotObject, false);
  ASSERT_EQ(chain_->InsertPlugIn(-1, Index("Stereo Amplifier"), nullptr, false), S_OK);
  chain_->Node(0)->instance->SetControlByName("Gain", 2.0f);
  float frame[2] = {0.125f, 0.25f};
  int dummyObject = 0;
  ProcessObjectChain(reinterpret_cast<PlayListEntry*>(&dummyObject), frame, sizeof frame, chain_);
  EXPECT_TRUE(chain_->IsRunning());
  EXPECT_FLOAT_EQ(frame[0], 0.25f);
  EXPECT_FLOAT_EQ(frame[1], 0.5f);
  // Edits stop the chain and start it again.
  EXPECT_EQ(chain_->StopChainForEdit(), 0);
  // A return of 1 means there was nothing to do. Stops are not counted, so a single restart gets
  // the chain running again after two of them.
  EXPECT_EQ(chain_->StopChainForEdit(), 1);
  EXPECT_FALSE(chain_->IsRunning());
  EXPECT_EQ(chain_->RestartChainAfterEdit(), 0);
  EXPECT_TRUE(chain_->IsRunning());
  EXPECT_EQ(chain_->RestartChainAfterEdit(), 1);
}

TEST_F(PlugInChainTest, EditsOnOneThreadMeetBlocksProcessedOnAnother) {
  CreateChain(&chain_, nullptr, kChainRealtime, kSlotMaster, false);
  const int32_t stereo = Index("Stereo Amplifier");
  ASSERT_EQ(chain_->InsertPlugIn(-1, stereo, nullptr, false), S_OK);
  chain_->Node(0)->instance->SetControl(0, 2.0f);
  std::atomic<bool> stop{false};
  std::atomic<int32_t> blocks{0};
  // The mixing thread only sets this flag; it is checked after the join.
  std::atomic<bool> wrong{false};
  std::thread mixing([&] {
    std::vector<float> block(2 * 512);
    while (!stop.load()) {
      std::fill(block.begin(), block.end(), 0.25f);
      ProcessTrackChain(block.data(), static_cast<int32_t>(block.size() * 4), chain_);
      // Every block is heard through the first plug-in or passes as it came.
      if (block[0] != 0.5f && block[0] != 0.25f && block[0] != 1.0f) wrong = true;
      ++blocks;
    }
  });
  for (int32_t round = 0; round < 20; ++round) {
    // The count is read before the edits, and the round ends only after at least two more blocks.
    // This keeps the twenty rounds from running through before the other thread gets its turn.
    const int32_t before = blocks.load();
    chain_->ToggleBypass(0);
    ASSERT_EQ(chain_->InsertPlugIn(0, stereo, nullptr, false), S_OK);
    chain_->StopChainForEdit();
    // Each round inserts one plug-in and removes one, so the chain is back at a single plug-in
    // when the round ends.
    chain_->RemovePlugIn(1, true);
    chain_->RestartChainAfterEdit();
    ASSERT_TRUE(jxtest::WaitFor("a block processed after the edit", [&] { return blocks.load() > before + 1; }));
  }
  stop = true;
  mixing.join();
  EXPECT_FALSE(wrong.load());
  EXPECT_EQ(chain_->Count(), 1);
}

TEST_F(PlugInChainTest, AChangeOfTheEnginesSampleFormatRebuildsTheChainOnItsNextStart) {
  CreateChain(&chain_, nullptr, kChainRealtime, kSlotTrack, false);
  ASSERT_EQ(chain_->InsertPlugIn(-1, Index("Stereo Amplifier"), nullptr, false), S_OK);
  chain_->Node(0)->instance->SetControl(0, 0.5f);
  EXPECT_EQ(chain_->FormatTag(), 3);
  // Changing the global does not touch the existing chain, whose tag stays 3 until the next start
  // compares the formats and rebuilds it for 16 bit.
  AudioEngineFormat = AUDIO_FORMAT_INT16;
  int16_t frames[2] = {1000, -2000};
  ProcessTrackChain(frames, sizeof frames, chain_);  // starts: the format is checked, the buffer passes
  EXPECT_EQ(chain_->FormatTag(), 1);
  EXPECT_EQ(frames[0], 1000);
  // The chain is running now and the samples are still the original ones, so the gain of 0.5 turns
  // 1000 and -2000 into 500 and -1000.
  ProcessTrackChain(frames, sizeof frames, chain_);
  EXPECT_EQ(frames[0], 500);
  EXPECT_EQ(frames[1], -1000);
  // The plug-in kept its setting through the rebuild.
  EXPECT_FLOAT_EQ(chain_->Node(0)->instance->Control(0), 0.5f);
}

}  // namespace
