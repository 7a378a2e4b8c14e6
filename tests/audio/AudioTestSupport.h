// Keeps the audio engine's program-wide values (format, clip counters, dither,
// playback rate) as a test found them and starts each test from zeroed
// counters with the dither off.
#pragma once

#include <gtest/gtest.h>

#include "audio/output/AudioEngine.h"
#include "core/memory/DitherTable.h"

class AudioEngineState : public testing::Test {
 protected:
  void SetUp() override {
    savedFormat_ = AudioEngineFormat;
    savedDither_ = DitherType;
    savedRate_ = PlaybackRate;
    ClipCountLeft = ClipCountRight = ClipCount = 0;
    DitherType = 1;
    PlaybackRate = 1.0;
  }
  void TearDown() override {
    AudioEngineFormat = savedFormat_;
    DitherType = savedDither_;
    PlaybackRate = savedRate_;
    ClipCountLeft = ClipCountRight = ClipCount = 0;
  }

 private:
  int32_t savedFormat_ = 0;
  int32_t savedDither_ = 0;
  double savedRate_ = 1.0;
};
