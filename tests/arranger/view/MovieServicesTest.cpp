// The movie's tempo taken over from an imported loop, by its file tempo or
// guessed from the loop's length, the movies-only check, and the object at a
// position of a track.
#include "arranger/view/MovieServices.h"

#include "../../model/objects/ArrangementFixture.h"
#include "core/system/Requesters.h"

#include <string>
#include <vector>

namespace {

TEST(MovieServicesTest, TempoSnapsToTheTensWithinOnePercent) {
  const std::pair<double, int32_t> cases[] = {{99.5, 100}, {95, -1}, {181, 180}, {79.5, 80}, {120, 120}, {200, -1}};
  for (const auto& [tempo, expected] : cases) EXPECT_EQ(expected, SnapTempoToTens(tempo)) << tempo;
}

class MovieTempoTest : public ArrangementTest {
 protected:
  void SetUp() override {
    ArrangementTest::SetUp();
    movie_ = NewMovie(1);
    movie_->pi_BPM = 97.6;
    movie_->pi_RasterLength = 1234.5;
    movie_->pi_RasterDivision = 3;
  }
  // A media project of the loop's length at the rate, with a file tempo.
  ProjektInfo* Loop(int32_t rate, int32_t samples, int32_t fileTempo) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_FileName = "loop.wav";
    params.npp_DirName = "";
    params.npp_Flags = NPP_NOT_LISTED;
    params.npp_Sample.sp_Length = samples;
    ProjektInfo* media = CreateProjekt(&params, 0);
    if (!media) return nullptr;
    projekts_.push_back(media);
    media->pi_Periods = rate;
    media->pi_Size = samples;
    media->pi_PiRv.pirv_BPM_Integer = fileTempo;
    media->pi_PiRv.pirv_BPM_Fraction = 0;
    return media;
  }
  ProjektInfo* movie_ = nullptr;
};

TEST_F(MovieTempoTest, LoopTempoIsGuessedFromTheLoopLengthWithItsRaster) {
  struct Case {
    int32_t rate;
    int32_t samples;
    int32_t fileTempo;
    double tempo;
    double raster;
    int32_t division;
  };
  const Case cases[] = {
      {44100, 88200, 0, 120, 22050, 4},             // two seconds: f = 30, four beats of 120
      {44100, 11025, 0, 120, 44100 * 240 / 960, 8},  // a quarter second: f = 240, halved
      {44100, 88200, 120, 120, 22050, 4},           // a file tempo of 120 is not taken; the length decides
      {48000, 96000, 95, 95, -1, 3},                // a file tempo is taken as it is (raster of the loop)
      {48000, 7000, 0, 97, 1234, 3},                // f = 411: no guess, the tempo and raster truncated
  };
  for (const Case& c : cases) {
    ProjektInfo* media = Loop(c.rate, c.samples, c.fileTempo);
    ASSERT_NE(nullptr, media);
    movie_->pi_BPM = 97.6;
    movie_->pi_RasterLength = 1234.5;
    movie_->pi_RasterDivision = 3;
    GuessLoopTempo(movie_, media);
    EXPECT_DOUBLE_EQ(c.tempo, movie_->pi_BPM) << c.samples << " samples, file tempo " << c.fileTempo;
    EXPECT_DOUBLE_EQ(c.tempo, movie_->pi_BPMInitial);
    if (c.raster >= 0) EXPECT_DOUBLE_EQ(c.raster, movie_->pi_RasterLength) << c.samples;
    EXPECT_EQ(c.division, movie_->pi_RasterDivision) << c.samples;
  }
}

TEST_F(MovieTempoTest, EstimateAndTakeFileTempo) {
  EXPECT_DOUBLE_EQ(120, EstimateLoopTempo(movie_, Loop(44100, 88200, 0)));
  EXPECT_DOUBLE_EQ(140, EstimateLoopTempo(movie_, Loop(48000, 48000, 140)));
  ProjektInfo* kept = Loop(48000, 48000, 140);
  kept->pi_Flags |= 0x8;  // keeps its own tempo
  EXPECT_DOUBLE_EQ(120, EstimateLoopTempo(movie_, kept));
  TakeFileTempo(movie_, kept);
  EXPECT_DOUBLE_EQ(97.6, movie_->pi_BPM);
  TakeFileTempo(movie_, Loop(48000, 48000, 140));
  EXPECT_DOUBLE_EQ(140, movie_->pi_BPM);
}

TEST_F(MovieTempoTest, MoviesOnlyAndObjectsByPosition) {
  std::vector<std::string> shown;
  RequesterPresenter saved = SetRequesterPresenter([&shown](const RequesterRequest& r) {
    shown.push_back(r.text);
    return 1;
  });
  EXPECT_TRUE(CheckProjektIsMovie(movie_));
  EXPECT_FALSE(CheckProjektIsMovie(Loop(48000, 100, 0)));
  ASSERT_EQ(1u, shown.size());
  EXPECT_EQ("Operation only possible for movies!", shown[0]);
  SetRequesterPresenter(saved);

  SampleInfo* source = NewSource(SF_PICTURE);
  PlayListEntry* a = AddObject(Track(movie_, 0), 100, 200, source);
  PlayListEntry* b = AddObject(Track(movie_, 0), 200, 300, source);
  EXPECT_EQ(a, GetObjectByIndex(movie_, 0, 100));
  EXPECT_EQ(b, GetObjectByIndex(movie_, 0, 200));
  EXPECT_EQ(nullptr, GetObjectByIndex(movie_, 0, 300));
  EXPECT_EQ(nullptr, GetObjectByIndex(movie_, 1, 150));
  EXPECT_EQ(-1, GetContextTrackIndex(movie_));
  SetContextTrackIndex(movie_, 0);
  EXPECT_EQ(0, GetContextTrackIndex(movie_));
  ForgetContextTrackIndex(movie_);
  EXPECT_EQ(-1, GetContextTrackIndex(movie_));
}

}  // namespace
