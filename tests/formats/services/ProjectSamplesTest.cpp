/*
 * Resizes projects built through CreateProjekt and compares the project length, the track lengths,
 * the change count and the modified flag with their values before the call. The fixture starts the
 * program base, swaps in an empty ModelServiceSets for the test, and undoes both in reverse order.
 * Media projects must have their tracks resized with them, other projects only take the new
 * length, and refused calls must leave everything as it was.
 */
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "formats/services/ProjectSamples.h"
#include "support/ModelServiceSets.h"
#include "model/records/ProjektFunctions.h"
#include "records/Sample.h"
#include "records/Ranges.h"

#include <gtest/gtest.h>

namespace project_samples_test {

class ResizeProjectSamplesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(1, InitProgramBase());
    saved_ = ExchangeModelServiceSets(ModelServiceSets{});
  }
  void TearDown() override {
    // The projects go first, while the program base and the test's service set are still in place.
    for (ProjektInfo* p : projekts_) DeleteProjekt(p);
    ExchangeModelServiceSets(saved_);
    FreeProgramBase();
  }
  ProjektInfo* NewProject(int32_t type, int32_t tracks, int32_t length) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = type;
    params.npp_TrackCount = tracks;
    params.npp_FileName = "p.wav";
    params.npp_DirName = "";
    params.npp_Sample.sp_Length = length;
    ProjektInfo* p = CreateProjekt(&params, type == PROJEKT_MEDIA ? CPF_NO_OVERVIEWS : 0);
    // Only a project that was made is kept for TearDown, so a test may get null here and must
    // check it.
    if (p) projekts_.push_back(p);
    return p;
  }
  static std::vector<int64_t> TrackLengths(ProjektInfo* p) {
    std::vector<int64_t> lengths;
    for (SampleInfo* track : TracksOf(p)) lengths.push_back(track->si_Length);
    return lengths;
  }

  ModelServiceSets saved_;
  std::vector<ProjektInfo*> projekts_;
};

TEST_F(ResizeProjectSamplesTest, AMediaProjectsTracksTakeTheNewLength) {
  ProjektInfo* media = NewProject(PROJEKT_MEDIA, 2, 1000);
  ASSERT_NE(media, nullptr);
  const std::vector<int64_t> before = TrackLengths(media);
  ASSERT_EQ(before.size(), 2u);
  // The unit of si_Length is taken from the project itself: if 1000 frames give a track length of
  // 2000, perFrame is 2 and a resize to 5000 must give 10000.
  const int64_t perFrame = before[0] / 1000;
  ASSERT_GE(perFrame, 1);
  // Growing, shrinking and emptying run one after another on the same project, so each step starts
  // from the length the last one left, and each must add exactly one change.
  for (int32_t length : {5000, 10, 0}) {
    const int32_t changes = media->pi_ChangeCount;
    EXPECT_EQ(ResizeProjectSamples(media, length), 1) << length;
    EXPECT_EQ(media->pi_Size, length);
    EXPECT_EQ(TrackLengths(media), std::vector<int64_t>(2, perFrame * length));
    EXPECT_EQ(media->pi_ChangeCount, changes + 1);
    EXPECT_NE(media->pi_StateFlags & PS_MODIFIED, 0u);
  }
}

TEST_F(ResizeProjectSamplesTest, TooMuchDataOrBadArgumentsChangeNothing) {
  ProjektInfo* media = NewProject(PROJEKT_MEDIA, 2, 1000);
  ASSERT_NE(media, nullptr);
  const std::vector<int64_t> before = TrackLengths(media);
  const int32_t changes = media->pi_ChangeCount;
  // Two tracks of at least two bytes a frame: a billion frames is too much.
  EXPECT_EQ(ResizeProjectSamples(media, 1000000000), 0);
  // A negative length and a null project are refused with 0 as well; the checks below cover all
  // three calls together.
  EXPECT_EQ(ResizeProjectSamples(media, -1), 0);
  EXPECT_EQ(ResizeProjectSamples(nullptr, 10), 0);
  EXPECT_EQ(media->pi_Size, 1000);
  EXPECT_EQ(TrackLengths(media), before);
  EXPECT_EQ(media->pi_ChangeCount, changes);
}

TEST_F(ResizeProjectSamplesTest, OtherProjectsOnlyTakeTheLength) {
  ProjektInfo* movie = NewProject(PROJEKT_MOVIE, 2, 1000);
  ASSERT_NE(movie, nullptr);
  // The track lengths are only compared with themselves, as no relation to the project length is
  // assumed for this type.
  const std::vector<int64_t> before = TrackLengths(movie);
  EXPECT_EQ(ResizeProjectSamples(movie, 7000), 1);
  EXPECT_EQ(movie->pi_Size, 7000);
  EXPECT_EQ(TrackLengths(movie), before);
}

}  // namespace project_samples_test
