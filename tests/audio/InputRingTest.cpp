// While a movie plays with inputs followed, each block moves the input ring
// of every record-armed track on by one buffer, and an empty ring has no
// current buffer; tracks that are not armed, not on the unit, or a program
// not following its inputs leave the rings alone.
#include <gtest/gtest.h>

#include <vector>

#include "audio/ThreeObjectMovie.h"
#include "audio/output/AudioEngine.h"
#include "audio/output/AudioServices.h"
#include "audio/output/BlockRenderer.h"
#include "audio/output/InputRing.h"
#include "audio/playback/PlayUnit.h"

namespace audiotest {
namespace {

int buffers[4];
void* bufferList[4] = {&buffers[0], &buffers[1], &buffers[2], &buffers[3]};
AudioInputRing rings[3];

class InputRingTest : public ThreeObjectMovieTest {
 protected:
  void SetUp() override {
    ThreeObjectMovieTest::SetUp();
    savedOptions_ = AudioOptionFlags;
    for (AudioInputRing& ring : rings) ring = AudioInputRing{0, 0, 4, bufferList, nullptr};
    AudioServices services;
    services.inputRingOfTrack = [](ProjektInfo* projekt, SampleInfo* track) -> AudioInputRing* {
      int32_t index = 0;
      for (SampleInfo* t : TracksOf(projekt)) {
        if (t == track) return &rings[index];
        ++index;
      }
      return nullptr;
    };
    SetAudioServices(services);
  }
  void TearDown() override {
    AudioOptionFlags = savedOptions_;
    ThreeObjectMovieTest::TearDown();
  }
  uint32_t savedOptions_ = 0;
};

TEST_F(InputRingTest, EachBlockMovesTheRingsOfArmedTracksOn) {
  BuildMovie();
  Track(0)->si_TrackFlags |= TRACK_RECORD_ARMED;
  Track(1)->si_TrackFlags |= TRACK_RECORD_ARMED;
  rings[0].air_WriteIndex = 3;  // three buffers recorded
  rings[2].air_WriteIndex = 2;  // not armed: stays
  AudioOptionFlags |= AUDIO_OPTION_FOLLOW_INPUTS;
  PlayUnit unit;
  ASSERT_TRUE(PrepareUnitWithoutDevice(&unit, movie_, 0, kMovieFrames, 1000, PU_RESTART));
  std::vector<void*> current;
  for (int32_t block = 0; block < 4; ++block) {
    ASSERT_EQ(1, RenderArrangementBlock(&unit, false, -1));
    current.push_back(rings[0].air_Current);
    EXPECT_EQ(nullptr, rings[1].air_Current);  // nothing recorded on it
    EXPECT_EQ(0, rings[1].air_ReadIndex);
  }
  EXPECT_EQ((std::vector<void*>{bufferList[0], bufferList[1], bufferList[2], nullptr}), current);
  // The recording wraps round the ring; so does the reading.
  rings[0].air_WriteIndex = 1;
  ASSERT_EQ(1, RenderArrangementBlock(&unit, false, -1));
  EXPECT_EQ(bufferList[3], rings[0].air_Current);
  ASSERT_EQ(1, RenderArrangementBlock(&unit, false, -1));
  EXPECT_EQ(bufferList[0], rings[0].air_Current);
  EXPECT_EQ(1, rings[0].air_ReadIndex);
  EXPECT_EQ(0, rings[2].air_ReadIndex);
  EXPECT_EQ(nullptr, rings[2].air_Current);

  // A unit that does not play the first track leaves its ring alone; so
  // does a program that does not follow its inputs.
  rings[0].air_WriteIndex = 3;
  unit.pu_FirstTrack = 1;
  ASSERT_EQ(1, RenderArrangementBlock(&unit, false, -1));
  EXPECT_EQ(1, rings[0].air_ReadIndex);
  unit.pu_FirstTrack = 0;
  AudioOptionFlags &= ~AUDIO_OPTION_FOLLOW_INPUTS;
  ASSERT_EQ(1, RenderArrangementBlock(&unit, false, -1));
  EXPECT_EQ(1, rings[0].air_ReadIndex);
  AudioOptionFlags |= AUDIO_OPTION_FOLLOW_INPUTS;
  ASSERT_EQ(1, RenderArrangementBlock(&unit, false, -1));
  EXPECT_EQ(2, rings[0].air_ReadIndex);
  EXPECT_EQ(bufferList[1], rings[0].air_Current);
}

TEST_F(InputRingTest, ARingWithoutBuffersOrWithAnIndexPastItsEndIsSafe) {
  AudioInputRing empty{0, 2, 0, nullptr, bufferList[0]};
  AdvanceInputRing(&empty);
  EXPECT_EQ(nullptr, empty.air_Current);
  AudioInputRing damaged{9, 2, 4, bufferList, nullptr};
  AdvanceInputRing(&damaged);
  EXPECT_EQ(bufferList[0], damaged.air_Current);
  EXPECT_EQ(1, damaged.air_ReadIndex);
  AdvanceInputRing(nullptr);
}

}  // namespace
}  // namespace audiotest
