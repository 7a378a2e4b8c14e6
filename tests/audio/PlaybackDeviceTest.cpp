// Playback through SDL's drivers with the real timer and device threads: a
// movie recorded by the disk driver is the mixdown of the same range, and
// the looping output keeps playing from its timer thread.
#include <gtest/gtest.h>

#include <mutex>

#include <atomic>
#include <cstdlib>
#include <functional>

#include "audio/PlaybackFixture.h"
#include "support/Deadline.h"
#include "video/engine/EngineServices.h"

namespace audiotest {
namespace {

class PlaybackDeviceTest : public PlaybackTest {
 protected:
  void SetUp() override {
    PlaybackTest::SetUp();
    JxVirtualAudio::Enable(false);
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    savedDriver_ = driver ? driver : "";
  }
  void TearDown() override {
    PlaybackTest::TearDown();
    UseDriver(savedDriver_.empty() ? nullptr : savedDriver_.c_str());
  }
  static void UseDriver(const char* driver) {
    if (driver)
      setenv("SDL_AUDIODRIVER", driver, 1);
    else
      unsetenv("SDL_AUDIODRIVER");
    JxAudioResetDriver();
  }
  // Plays in real time, handling the messages and playback events, until
  // `done` holds; false when the deadline passes first.
  static bool PlayUntil(const std::function<bool()>& done) {
    return jxtest::PollUntil(done, [] {
      Pump();
      if (PlaybackIsPlaying) DeliverPlaybackEvents(&PlayUnits[0], true);
    });
  }
  static bool PlayUntilStopped() {
    return PlayUntil([] { return !PlaybackIsPlaying; });
  }

  std::string savedDriver_;
};

TEST_F(PlaybackDeviceTest, AMovieRecordedByTheDiskDriverIsTheMixdownOfItsRange) {
  const std::filesystem::path recording = folder_ / "disk.raw";
  setenv("SDL_DISKAUDIOFILE", recording.string().c_str(), 1);
  UseDriver("disk");
  if (!JxAudioAvailable()) GTEST_SKIP() << "SDL has no disk driver here";
  ASSERT_TRUE(ToneMovie(24000));
  movie_->pi_RangeInfo.ri_Left = 1000;
  movie_->pi_RangeInfo.ri_Right = 20900;
  const std::vector<int16_t> reference = Mixdown(1000, 20900);
  SmallBuffers(4800, 4);
  EnableWaveOutOutput();
  SmallBuffers(4800, 4);
  movie_->pi_PlaySwitches |= PLAY_LOOP_OFF;
  ASSERT_EQ(1, StartPlayback(movie_, 0, 0));
  EXPECT_TRUE(PlayUntilStopped());
  CloseAllPlayUnits();  // closes the device, which closes its file
  const std::vector<int16_t> played = FromFirstSound(jxtest::ReadFileBytes(recording));
  ASSERT_GE(played.size(), reference.size());
  EXPECT_TRUE(std::equal(reference.begin(), reference.end(), played.begin()));
  EXPECT_EQ((std::vector<int32_t>{PLAYBACK_EVENT_STARTING, PLAYBACK_EVENT_PLAYING, PLAYBACK_EVENT_PLAYING,
                                  PLAYBACK_EVENT_STOPPED}),
            Record().events);
  unsetenv("SDL_DISKAUDIOFILE");
}

TEST_F(PlaybackDeviceTest, TheLoopingOutputPlaysFromItsTimerThread) {
  UseDriver("dummy");
  if (!JxAudioAvailable()) GTEST_SKIP() << "SDL has no dummy driver here";
  ASSERT_TRUE(ToneMovie(48000, 8));
  EnableDirectSoundOutput();
  ProgramSettings.StudioBufferDirectSound = 4096;
  movie_->pi_PlaySwitches &= ~PLAY_LOOP_OFF;
  ASSERT_EQ(1, StartPlayback(movie_, 0, 0));
  // It plays on by itself: the timer renders block after block.
  EXPECT_TRUE(PlayUntil([] {
    if (GetPlayTimeSamples() <= 4800 || PlaybackClock().devicePosition.load() <= 0) return false;
    std::lock_guard<CProgramLock> hold(SharedAudioLock());
    return PlayUnits[0].pu_RenderedSamples > 4096;
  }));
  EXPECT_TRUE(PlaybackIsPlaying);
  EXPECT_GT(GetPlayTimeSamples(), 4800);
  EXPECT_GT(PlaybackClock().devicePosition.load(), 0);
  {
    // The timer renders the blocks under the shared audio lock.
    std::lock_guard<CProgramLock> hold(SharedAudioLock());
    EXPECT_GT(PlayUnits[0].pu_RenderedSamples, 4096);
  }
  // Escape stops it from the timer thread, which shows the picture there.
  static std::atomic<int32_t> renders;
  renders = 0;
  const VideoOutputServices savedOutput = GetVideoOutputServices();
  VideoOutputServices output = savedOutput;
  output.discMakerPreview = [](VideoOutputTarget*) { ++renders; return false; };
  SetVideoOutputServices(output);
  Record().foreground = true;
  JxInputKey(VK_ESCAPE, true);
  // The timer thread stops the sound first and draws the picture after it,
  // outside the audio lock: wait for both before the output goes back.
  EXPECT_TRUE(PlayUntil([] { return !PlaybackIsPlaying && renders.load() >= 1; }));
  JxInputKey(VK_ESCAPE, false);
  SetVideoOutputServices(savedOutput);
  EXPECT_EQ(DS_STOP_ESCAPE, PlayUnits[0].pu_DSFlags.load());
  EXPECT_EQ(1, Record().stopCommands);
  EXPECT_GE(renders.load(), 1);
  EXPECT_EQ(-1, GetPlayPosition(movie_));
  EXPECT_FALSE(PlayUnits[0].pu_pDSBSecondary);
}

}  // namespace
}  // namespace audiotest

namespace audiotest {
namespace {

// Only on request (JXSTUDIO_REAL_SOUND=1), through SDL's default driver.
TEST_F(PlaybackDeviceTest, AGeneratedMovieOnTheRealSoundDevice) {
  if (!std::getenv("JXSTUDIO_REAL_SOUND")) GTEST_SKIP() << "set JXSTUDIO_REAL_SOUND=1 to play on the sound card";
  UseDriver(nullptr);
  if (!JxAudioAvailable()) GTEST_SKIP() << "no sound device";
  ASSERT_TRUE(ToneMovie(96000, 8));
  EnableWaveOutOutput();
  SmallBuffers(8192, 4);
  movie_->pi_PlaySwitches |= PLAY_LOOP_OFF;
  ASSERT_EQ(1, StartPlayback(movie_, 0, 0));
  EXPECT_TRUE(PlayUntilStopped());
  EXPECT_EQ(PLAYBACK_EVENT_STOPPED, Record().events.back());
}

}  // namespace
}  // namespace audiotest
