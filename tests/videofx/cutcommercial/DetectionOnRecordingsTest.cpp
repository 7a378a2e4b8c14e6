// The search for ads on recordings that ffmpeg makes: a letterboxed film
// with an ad of full-height colour bars (found from frames 15 seconds apart,
// then its ends tuned to the frame), and a film without bars whose ad sits
// between two black breaks of 5 frames (found from every frame). Both are
// then cut out of the movie.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/support/FfmpegTool.h"
#include "model/records/Lookups.h"
#include "videofx/cutcommercial/CommercialFixture.h"

namespace {

using namespace commercialtest;
using Pairs_t = std::vector<std::pair<int32_t, int32_t>>;

// A 96 × 72 recording at 25 frames per second from lavfi stretches (a source
// and its frame count), one after the other.
std::string Made(const std::string& name, const std::vector<std::pair<std::string, int>>& stretches) {
  std::string graph, inputs;
  for (size_t i = 0; i < stretches.size(); ++i) {
    graph += stretches[i].first + ",trim=end_frame=" + std::to_string(stretches[i].second) +
             ",setpts=PTS-STARTPTS,format=yuv420p[s" + std::to_string(i) + "];";
    inputs += "[s" + std::to_string(i) + "]";
  }
  graph += inputs + "concat=n=" + std::to_string(stretches.size()) + ":v=1:a=0[out]";
  return readerfix::FfmpegFixture(name, {"-filter_complex", graph, "-map", "[out]", "-c:v", "mpeg4", "-q:v", "3",
                                         "-g", "25", "-f", "avi"});
}

const std::string kFilm = "testsrc2=size=96x54:rate=25,pad=96:72:0:9:black";
const std::string kPlainFilm = "testsrc2=size=96x72:rate=25";
const std::string kAd = "smptebars=size=96x72:rate=25";
const std::string kBlack = "color=c=black:size=96x72:rate=25";

class Detection : public CommercialTest {};

TEST_F(Detection, AnAdInALetterboxedFilmIsFoundAndTunedToItsFrames) {
  // Film 0-30 s, ad 30-50 s, film 50-120 s.
  ProjektInfo* media = OpenRecording(Made("letterboxed.avi", {{kFilm, 750}, {kAd, 500}, {kFilm, 1750}}));
  ASSERT_NE(media, nullptr) << "ffmpeg and the media reader are needed";
  PlayListEntry* object = Show(media, 0, 0, Sec(120));
  CCutCommercial search;
  ASSERT_TRUE(search.Setup(movie_, nullptr, true, false, false, 35.0f));
  ASSERT_TRUE(search.IsAnalysableVideoObject(object));
  search.DetermineBlackBars();
  EXPECT_TRUE(search.blackBars) << "16 of the 20 tested frames are bordered";
  EXPECT_EQ(search.Run(), 1);
  EXPECT_EQ(Pairs(media), (Pairs_t{{Sec(30), Sec(50)}}));
  EXPECT_TRUE(MarkersOf(movie_, MARKER_COMM_MID).empty()) << "the test points go with the run";

  // Cut out: the movie is 20 seconds shorter and joins the film's two parts.
  search.CutAllCommercials(true);
  EXPECT_EQ(Pictures(), (std::vector<std::vector<int32_t>>{{0, Sec(30), 0}, {Sec(30), Sec(100), Sec(50)}}));
  EXPECT_EQ(GetEndOfLastObject(movie_, false), Sec(100));
}

TEST_F(Detection, AnAdBetweenTwoBlackBreaksIsFoundInAFilmWithoutBars) {
  // Film 0-499, black 500-504, ad 505-1004, black 1005-1009, film 1010-1509.
  ProjektInfo* media =
      OpenRecording(Made("breaks.avi", {{kPlainFilm, 500}, {kBlack, 5}, {kAd, 500}, {kBlack, 5}, {kPlainFilm, 500}}));
  ASSERT_NE(media, nullptr) << "ffmpeg and the media reader are needed";
  Show(media, 0, 0, Frames(1510));
  CCutCommercial search;
  ASSERT_TRUE(search.Setup(movie_, nullptr, true, false, true, 35.0f));
  search.DetermineBlackBars();
  EXPECT_FALSE(search.blackBars);
  EXPECT_EQ(search.Run(), 1);
  // The breaks in the media's analysis, in its frames.
  std::vector<std::pair<int32_t, int32_t>> breaks;
  for (const BlackSegment& s : Analysis(media)->BlackSegments) breaks.push_back({s.Start, s.End});
  EXPECT_EQ(breaks, (std::vector<std::pair<int32_t, int32_t>>{{500, 504}, {1005, 1009}}));
  EXPECT_EQ(Pairs(media), (Pairs_t{{Frames(500), Frames(1009)}}));
}

TEST_F(Detection, AStoppedSearchLeavesTheMarkersAndBreaksAsTheyWere) {
  ProjektInfo* media =
      OpenRecording(Made("breaks.avi", {{kPlainFilm, 500}, {kBlack, 5}, {kAd, 500}, {kBlack, 5}, {kPlainFilm, 500}}));
  ASSERT_NE(media, nullptr) << "ffmpeg and the media reader are needed";
  Show(media, 0, 0, Frames(1510));
  AddCommercialMarker(media, Sec(3), true, -1);
  AddCommercialMarker(media, Sec(8), false, -1);
  Analysis(media)->BlackSegments = {{7, 9, 1}};
  CCutCommercial search;
  ASSERT_TRUE(search.Setup(movie_, nullptr, true, false, false, 35.0f));
  int asked = 0;
  search.stopButton = [&] { return ++asked == 100; };  // the stop button, a hundred frames in
  EXPECT_EQ(search.Run(), -1);
  EXPECT_EQ(Pairs(media), (Pairs_t{{Sec(3), Sec(8)}}));
  ASSERT_EQ(Analysis(media)->BlackSegments.size(), 1u);
  EXPECT_EQ(Analysis(media)->BlackSegments[0].Start, 7);
  EXPECT_FALSE(search.stopRequested);
  // Unstopped, the same search replaces both.
  search.stopButton = nullptr;
  EXPECT_EQ(search.Run(), 1);
  EXPECT_EQ(Pairs(media), (Pairs_t{{Frames(500), Frames(1009)}}));
}

}  // namespace
