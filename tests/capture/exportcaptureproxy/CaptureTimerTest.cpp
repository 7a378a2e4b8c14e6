// The capture timer on a counter the test steps: its figures, the buffer
// rule, the timer rule's threshold of 1.2 frames, the start offset and the
// drops or doubles a drifting sound clock asks for over minutes.
#include <gtest/gtest.h>

#include <cmath>

#include "ProxyFixtures.h"
#include "capture/exportcaptureproxy/CaptureTimer.h"

namespace {

using ecpfix::SteppedCounter;

TEST(CaptureTimer, FiguresOfAStart) {
  struct Case {
    double frameRate;
    int sampleRate, thresholdFrames, mode;
    double samplesPerFrame;
    int threshold;
    LONGLONG framesPerMinute;
    int modeAfter;
  } cases[] = {
      {25.0, 48000, 20, 1, 1920.0, 38400, 1500, 1},
      {25.0, 48000, -20, 3, 1920.0, 38400, 1500, 3},
      {29.97, 48000, 20, 3, 48000 / 29.97, 32032, 1798, 3},
      {25.0, 44100, 20, 2, 1764.0, 35280, 1500, 0},  // an unknown mode is none
      {25.0, 0, 20, 1, 0.0, 0, 1500, 0},               // without sound nothing is corrected
      {0.0, 48000, 20, 1, 0.0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frameRate << " fps, " << c.sampleRate << " Hz, mode " << c.mode);
    SteppedCounter clock;
    CCaptureTimer timer(&clock);
    EXPECT_EQ(timer.Threshold(), 0x7FFFFFFF);
    timer.Start(c.frameRate, c.sampleRate, c.thresholdFrames, c.mode);
    EXPECT_DOUBLE_EQ(timer.SamplesPerFrame(), c.samplesPerFrame);
    EXPECT_EQ(timer.Threshold(), c.threshold);
    EXPECT_EQ(timer.FramesPerMinute(), c.framesPerMinute);
    EXPECT_EQ(timer.Mode(), c.modeAfter);
    if (c.modeAfter == 0) {
      timer.OnAudioBuffer(0, 48000 * 5);
      timer.OnVideoFrame(0);
      EXPECT_EQ(timer.GetVideoCorrection(48000 * 5), 0);
    }
  }
}

// The sound ahead of or behind the frames counted: the buffer rule acts
// beyond 20 frames.
TEST(CaptureTimer, TheBufferRuleActsBeyondTwentyFrames) {
  struct Case {
    int framesIn;
    LONGLONG samplesIn;
    int expected;
  } cases[] = {
      {10, 30 * 1920, 0},          // 20 frames ahead: not more than the threshold
      {10, 30 * 1920 + 1, 20},     // just more: trunc(diff / 1920)
      {10, 35 * 1920, 25},
      {40, 19 * 1920, -21},        // behind by 21 frames
      {40, 20 * 1920, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.framesIn << " frames, " << c.samplesIn << " samples");
    SteppedCounter clock;
    CCaptureTimer timer(&clock);
    timer.Start(25.0, 48000, 20, CCaptureTimer::kModeStartOffset);
    clock.SetSeconds(10.0);
    timer.OnAudioBuffer(0, static_cast<int>(c.samplesIn));
    // Both streams began together: no start offset.
    clock.SetSeconds(10.0 - c.samplesIn / 48000.0 + 1 / 25.0);
    for (int f = 0; f < c.framesIn; ++f) timer.OnVideoFrame(f);
    EXPECT_EQ(timer.StartOffset(), 0);
    EXPECT_EQ(timer.GetVideoCorrection(c.samplesIn - 1), c.expected);
  }
}

// Once beyond the threshold, the rule goes on until the streams are level,
// not only until they are back within 20 frames.
TEST(CaptureTimer, TheBufferRuleGoesOnUntilTheStreamsAreLevel) {
  struct Case {
    int soundFrames, pictureFrames, expected;  // drops below 0, copies above
  } cases[] = {{10, 35, -25}, {40, 11, 29}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.soundFrames << " frames of sound, " << c.pictureFrames << " pictures");
    SteppedCounter clock;
    CCaptureTimer timer(&clock);
    timer.Start(25.0, 48000, 20, CCaptureTimer::kModeStartOffset);
    clock.SetSeconds(10.0);
    LONGLONG sound = c.soundFrames * 1920;
    timer.OnAudioBuffer(0, static_cast<int>(sound));
    clock.SetSeconds(10.0 - sound / 48000.0 + 1 / 25.0);
    for (int f = 0; f + 1 < c.pictureFrames; ++f) timer.OnVideoFrame(f);
    // From here on both streams go on at their pace, and the proxy does
    // what the timer says.
    int net = 0;
    for (int f = c.pictureFrames - 1; f < 200; ++f) {
      timer.OnVideoFrame(f);
      int corr = timer.GetVideoCorrection(sound - 1);
      if (corr == 0) break;
      if (corr < 0) {
        timer.AdjustCorrection(-1);
        --net;
      }
      for (; corr > 0; corr = timer.GetVideoCorrection(sound - 1)) {
        timer.AdjustCorrection(+1);
        ++net;
      }
      timer.OnAudioBuffer(sound, 1920);
      sound += 1920;
    }
    EXPECT_EQ(net, c.expected);
  }
}

// A minute of frames at 25 fps and sound whose rate was chosen so that at
// the end the pictures stand `asynchrony` frames behind (positive) the
// sound: the timer rule recommends a frame only from 1.2 on.
int TimerRuleAfterAMinute(double asynchrony, int intervals = 1500) {
  SteppedCounter clock;
  CCaptureTimer timer(&clock);
  timer.Start(25.0, 48000, 20, CCaptureTimer::kModeStartOffset);
  const LONGLONG index = 2880000;  // the sound sample asked about: one minute
  const double rate = 48000.0 * index / (index - asynchrony * 1920.0);
  LONGLONG sample = 0;
  int frame = 0;
  // Sound in 1920-sample buffers and frames, both at their own pace, until
  // the minute's frames are in.
  for (;;) {
    const double nextSound = (sample + 1920) / rate;
    const double nextFrame = (frame + 1) / 25.0;
    if (frame > intervals && nextSound > nextFrame) break;
    if (nextSound <= nextFrame) {
      clock.SetSeconds(nextSound);
      timer.OnAudioBuffer(sample, 1920);
      sample += 1920;
    } else {
      clock.SetSeconds(nextFrame);
      timer.OnVideoFrame(frame++);
    }
  }
  EXPECT_NEAR(timer.MeasuredSampleRate(), rate, 0.01);
  EXPECT_NEAR(timer.MeasuredFrameRate(), 25.0, 1e-6);
  return timer.GetVideoCorrection(index);
}

TEST(CaptureTimer, TheTimerRuleNeedsOnePointTwoFramesAndAMinute) {
  struct Case {
    double asynchrony;
    int intervals;
    int expected;
  } cases[] = {
      {1.1, 1500, 0}, {1.3, 1500, 1}, {-1.1, 1500, 0}, {-1.3, 1500, -1}, {2.5, 1500, 2},
      {1.3, 1498, 0},  // before a minute of consecutive frames only the buffer rule acts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.asynchrony << " frames after " << c.intervals << " intervals");
    EXPECT_EQ(TimerRuleAfterAMinute(c.asynchrony, c.intervals), c.expected);
  }
}

// Pictures that begin 90 ms after the sound go two frames later; where the
// offset is kept depends on the mode. A gap in the sound finds the same
// offset again.
TEST(CaptureTimer, PicturesThatBeginLateArePlacedLater) {
  for (const int mode : {CCaptureTimer::kModeStartOffset, CCaptureTimer::kModeCorrect}) {
    SCOPED_TRACE(mode);
    SteppedCounter clock;
    CCaptureTimer timer(&clock);
    timer.Start(25.0, 48000, 20, mode);
    clock.SetSeconds(0.025);
    timer.OnAudioBuffer(0, 1200);  // sound from 0
    clock.SetSeconds(0.13);
    timer.OnVideoFrame(0);  // the first picture from 0.09
    const int placed = mode == CCaptureTimer::kModeStartOffset ? timer.GetStartOffsetFrames() : timer.GetCorrectionFrames();
    EXPECT_EQ(placed, 2);
    EXPECT_NEAR(mode == CCaptureTimer::kModeStartOffset ? timer.StartOffset() : timer.RunningCorrection(), 4320, 1);
    // Sound resumes after a gap at its own position: the same offset.
    clock.SetSeconds(3.025);
    timer.OnAudioBuffer(3 * 48000, 1200);
    EXPECT_EQ(mode == CCaptureTimer::kModeStartOffset ? timer.GetStartOffsetFrames() : timer.GetCorrectionFrames(), 2);
    if (mode == CCaptureTimer::kModeStartOffset) {
      EXPECT_EQ(timer.RunningCorrection(), 0);
    }
  }
}

// Pictures exactly two frames late, timed on a counter that does not start
// at 0: the sum of the arrival times carries rounding noise, and the offset
// is still two whole frames.
TEST(CaptureTimer, AnOffsetOfWholeFramesStaysWhole) {
  for (const LONGLONG base : {5000000LL, 12345678LL, 100000000LL}) {
    for (const int mode : {CCaptureTimer::kModeStartOffset, CCaptureTimer::kModeCorrect}) {
      SCOPED_TRACE(testing::Message() << "counter from " << base << ", mode " << mode);
      SteppedCounter clock;
      CCaptureTimer timer(&clock);
      timer.Start(25.0, 48000, 20, mode);
      clock.now = base;
      timer.OnAudioBuffer(0, 1920);
      clock.now = base + 800000;
      timer.OnVideoFrame(0);
      EXPECT_EQ(mode == CCaptureTimer::kModeStartOffset ? timer.StartOffset() : timer.RunningCorrection(), 3840);
      EXPECT_EQ(mode == CCaptureTimer::kModeStartOffset ? timer.GetStartOffsetFrames() : timer.GetCorrectionFrames(), 2);
    }
  }
}

// A source whose sound runs at `rate` for `seconds`, its frames at exactly
// 25 fps; the proxy's reaction to every recommendation (drop a frame, or
// double it and ask again) is played here. Returns doubles minus drops.
int Corrections(double rate, double seconds, int* firstAtFrame) {
  SteppedCounter clock;
  CCaptureTimer timer(&clock);
  timer.Start(25.0, 48000, 20, CCaptureTimer::kModeStartOffset);
  LONGLONG sample = 0;
  int frame = 0, net = 0;
  *firstAtFrame = -1;
  while (frame < seconds * 25) {
    const double nextSound = (sample + 960) / rate;
    const double nextFrame = (frame + 1) / 25.0;
    if (nextSound <= nextFrame) {
      clock.SetSeconds(nextSound);
      timer.OnAudioBuffer(sample, 960);
      sample += 960;
      continue;
    }
    clock.SetSeconds(nextFrame);
    timer.OnVideoFrame(frame);
    int corr = timer.GetVideoCorrection(sample - 1);
    if (corr != 0 && *firstAtFrame < 0) *firstAtFrame = frame;
    if (corr < 0) {
      timer.AdjustCorrection(-1);
      --net;
    }
    while (corr > 0) {
      timer.AdjustCorrection(+1);
      ++net;
      corr = timer.GetVideoCorrection(sample - 1);
    }
    ++frame;
  }
  return net;
}

TEST(CaptureTimer, ASoundClockThatDriftsIsFollowedOnceAMinuteIsMeasured) {
  struct Case {
    double rate;
    double seconds;
    int net;
  } cases[] = {
      // 48 Hz too fast: 1.5 frames of sound more a minute; a frame is doubled
      // at the first minute (1.5 frames) and again when 1.2 are reached.
      {48048, 59.0, 0},
      {48048, 90.0, 2},
      {47952, 90.0, -2},
      {48000, 90.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz for " << c.seconds << " s");
    int first = -1;
    EXPECT_EQ(Corrections(c.rate, c.seconds, &first), c.net);
    if (c.net != 0) {
      EXPECT_EQ(first, 1500);
    }
  }
}

TEST(CaptureTimer, WithoutConsecutiveSoundTheStretchIsOne) {
  SteppedCounter clock;
  CCaptureTimer timer(&clock);
  timer.Start(25.0, 48000, 20, CCaptureTimer::kModeCorrect);
  clock.SetSeconds(1.0);
  timer.OnAudioBuffer(0, 4800);
  clock.SetSeconds(2.0);
  timer.OnAudioBuffer(96000, 4800);  // a jump: a new sequence, nothing measured
  EXPECT_DOUBLE_EQ(timer.GetStretchFactor(), 1.0);
  EXPECT_DOUBLE_EQ(timer.GetSampleRate(), 48000.0);
  clock.SetSeconds(2.1);
  timer.OnAudioBuffer(100800, 4800);
  EXPECT_NEAR(timer.GetSampleRate(), 48000.0, 1e-6);
  clock.SetSeconds(2.2);
  timer.OnAudioBuffer(105600, 4805);
  EXPECT_NEAR(timer.GetStretchFactor(), (4800.0 + 4805.0) / 0.2 / 48000.0, 1e-9);
}

}  // namespace
