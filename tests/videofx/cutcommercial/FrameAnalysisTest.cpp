// The analysis of a recording while it is made, fed synthetic 4:2:2 frames
// through the recorder's hook as a capture would: the state events and black
// segments of a run of normal, letterboxed and black frames, the two black
// values, the close at the end, and the results moved into the media
// projects of a recording spread over two files, counted from each file's
// start and kept in their description files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "project/avd/ProjektDescription.h"
#include "project/avd/VideoDescription.h"
#include "support/TestSupport.h"
#include "video/media/MediaFixtures.h"
#include "video/media/MediaFrameServices.h"
#include "videofx/cutcommercial/FrameAnalysis.h"

namespace {

constexpr int kW = 160, kH = 120;

struct Frame {
  std::vector<uint8_t> bytes;
  BITMAPINFOHEADER* header() { return reinterpret_cast<BITMAPINFOHEADER*>(bytes.data()); }
};

// 'N' a normal picture, 'B' letterboxed (bars of 15 rows), 'K' black, 'G' a
// dim grey (luma 30) that counts as black only at the high black value.
Frame Yuy2(char kind) {
  Frame f;
  const int stride = 2 * kW;
  f.bytes.assign(sizeof(BITMAPINFOHEADER) + static_cast<size_t>(stride) * kH, 128);
  auto* bi = f.header();
  std::memset(bi, 0, sizeof *bi);
  bi->biSize = sizeof *bi;
  bi->biWidth = kW;
  bi->biHeight = kH;
  bi->biPlanes = 1;
  bi->biBitCount = 16;
  bi->biCompression = MAKEFOURCC('Y', 'U', 'Y', '2');
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      uint8_t luma = 180;
      if (kind == 'K') luma = 16;
      if (kind == 'G') luma = 30;
      if (kind == 'B' && (y < 15 || y >= kH - 15)) luma = 16;
      f.bytes[sizeof *bi + static_cast<size_t>(y) * stride + 2 * x] = luma;
    }
  return f;
}

struct Seen {
  std::vector<std::pair<int32_t, int32_t>> events;
  std::vector<std::vector<int32_t>> segments;
};

Seen Of(const CCutCommercialFrameAnalysis& a) {
  Seen s;
  for (const FrameStateEvent& e : a.events) s.events.push_back({e.Type, e.Frame});
  for (const BlackSegment& b : a.blackSegments)
    s.segments.push_back({b.Start, b.End, static_cast<int32_t>(b.Flags)});
  return s;
}

// Feeds the frames in order (frame numbers from `first`) through the hook.
void Feed(const std::string& kinds, int first = 0) {
  for (size_t i = 0; i < kinds.size(); ++i) {
    Frame f = Yuy2(kinds[i]);
    mediaframes::FeedRecorderFrameAnalysis(f.header(), static_cast<double>(first + i));
  }
}

class FrameAnalysis : public mediatest::MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    if (FindAttachmentKind<ProjektInfo>(kFrameAnalysisAttachment) < 0)
      RegisterAttachmentKind(
          AttachmentKind<ProjektInfo>{kFrameAnalysisAttachment, nullptr, nullptr, FreeProjektFrameAnalysis});
    MediaFrameServices hook;
    hook.feedRecorderFrameAnalysis = FeedRecorderFrameAnalysis;
    saved_ = MediaFrameServiceSlot().Exchange(hook);
  }
  void TearDown() override {
    MediaFrameServiceSlot().Exchange(saved_);
    RecorderFrameAnalysis() = CCutCommercialFrameAnalysis();
    MediaTest::TearDown();
  }
  MediaFrameServices saved_;
};

TEST_F(FrameAnalysis, StateChangesBecomeEventsAndBlackRunsSegments) {
  struct Case {
    const char* frames;
    std::vector<std::pair<int32_t, int32_t>> events;
    std::vector<std::vector<int32_t>> segments;
  } cases[] = {
      // A bordered to black change makes no event; the black frames still form a segment.
      {"NNBBKKBNK", {{1, 0}, {2, 2}, {1, 7}, {2, 8}}, {{4, 5, 1}, {8, 8, 1}}},
      // A run open at the end is closed by Finish, and the last state gets its closing event.
      {"BBNNKK", {{2, 0}, {1, 2}, {2, 4}, {1, 5}}, {{4, 5, 1}}},
      {"KNNN", {{2, 0}, {1, 1}, {2, 3}}, {{0, 0, 1}}},
      {"N", {{1, 0}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    CCutCommercialFrameAnalysis& analysis = RecorderFrameAnalysis();
    analysis.Start(1, true);
    Feed(c.frames);
    analysis.Finish();
    EXPECT_FALSE(analysis.active);
    Seen seen = Of(analysis);
    EXPECT_EQ(seen.events, c.events);
    EXPECT_EQ(seen.segments, c.segments);
  }
}

TEST_F(FrameAnalysis, OnlyAnActiveAnalysisListensAndLateFramesAreIgnored) {
  CCutCommercialFrameAnalysis& analysis = RecorderFrameAnalysis();
  Feed("NNB");
  EXPECT_TRUE(analysis.events.empty()) << "not started";
  analysis.Start(1, true);
  EXPECT_EQ(analysis.threshold, 5.0f);
  Feed("NN", 10);
  Feed("B", 5);  // an earlier frame number
  Feed("B", 12);
  analysis.Finish();
  EXPECT_EQ(Of(analysis).events, (std::vector<std::pair<int32_t, int32_t>>{{1, 10}, {2, 12}}));
  // A frame of another format changes nothing.
  analysis.Start(1, true);
  Frame other = Yuy2('K');
  other.header()->biCompression = MAKEFOURCC('Y', 'V', '1', '2');
  mediaframes::FeedRecorderFrameAnalysis(other.header(), 0);
  EXPECT_TRUE(analysis.events.empty());
}

TEST_F(FrameAnalysis, TheLowBlackValueLeavesADimFrameNormal) {
  CCutCommercialFrameAnalysis& analysis = RecorderFrameAnalysis();
  analysis.Start(1, false);
  EXPECT_EQ(analysis.threshold, 35.0f);
  Feed("GGN");
  analysis.Finish();
  EXPECT_EQ(Of(analysis).segments, (std::vector<std::vector<int32_t>>{{0, 1, 1}}));
  analysis.Start(1, true);
  Feed("GGN");
  analysis.Finish();
  EXPECT_TRUE(Of(analysis).segments.empty());
  EXPECT_EQ(Of(analysis).events.front(), (std::pair<int32_t, int32_t>{1, 0}));
}

TEST_F(FrameAnalysis, ARecordingInTwoFilesKeepsEachFilesResultsFromItsOwnStart) {
  const std::string folder = jxtest::ScratchDir("recording").string();
  // Two recorded files of 4 seconds (100 frames at 25 frames a second).
  ProjektInfo* first = MediaWithReader(new mediatest::ScriptedReader(), SF_VIDEO, folder.c_str(), "rec1.avi");
  ProjektInfo* second = MediaWithReader(new mediatest::ScriptedReader(), SF_VIDEO, folder.c_str(), "rec2.avi");
  for (ProjektInfo* m : {first, second}) {
    m->pi_Size = 4 * 48000;
    m->pi_FrameRate = 25.0;
  }
  ProjektInfo* movie = NewMovie(1);
  movie->pi_Periods = 48000;
  VideoObject(Track(movie, 0), first, 0, 4 * 48000);
  VideoObject(Track(movie, 0), second, 4 * 48000, 8 * 48000);

  CCutCommercialFrameAnalysis& analysis = RecorderFrameAnalysis();
  analysis.Start(1, true);
  // File 1: normal 0-59, borders 60-89, black 90-94, normal 95-99.
  // File 2 (frames 100-199): borders 100-169, black 170-171, normal 172-199.
  Feed(std::string(60, 'N') + std::string(30, 'B') + std::string(5, 'K') + std::string(5, 'N') +
       std::string(70, 'B') + std::string(2, 'K') + std::string(28, 'N'));
  analysis.Finish();
  analysis.Distribute(movie);

  struct Want {
    ProjektInfo* media;
    std::vector<std::pair<int32_t, int32_t>> events;
    std::vector<std::vector<int32_t>> segments;
    int32_t hasBlackBars;
  } wants[] = {
      // normal 60 frames against 35 frames of borders (black included): no bars.
      {first, {{1, 0}, {2, 60}, {1, 95}}, {{90, 94, 1}}, 0},
      // 72 frames of borders against nothing normal before the last event: bars.
      {second, {{2, 0}, {1, 72}, {2, 99}}, {{70, 71, 1}}, 1},
  };
  for (const Want& w : wants) {
    SCOPED_TRACE(w.media->pi_FileName);
    auto* info = static_cast<FrameAnalysisInfo*>(w.media->pi_FrameAnalysisInfo);
    ASSERT_NE(info, nullptr);
    std::vector<std::pair<int32_t, int32_t>> events;
    for (const FrameStateEvent& e : info->Events) events.push_back({e.Type, e.Frame});
    std::vector<std::vector<int32_t>> segments;
    for (const BlackSegment& b : info->BlackSegments)
      segments.push_back({b.Start, b.End, static_cast<int32_t>(b.Flags)});
    EXPECT_EQ(events, w.events);
    EXPECT_EQ(segments, w.segments);
    EXPECT_EQ(info->HasBlackBars, w.hasBlackBars);
    EXPECT_EQ(info->Threshold, 5.0f);
    EXPECT_EQ(info->Mode, 1);
    EXPECT_TRUE(HasStoredAnalysis(w.media));
    // The description file holds the same.
    VideoDescription d;
    ASSERT_TRUE(ReadVideoDescriptionFile(GetProjektDescriptionPath(w.media).c_str(), &d));
    ASSERT_TRUE(d.HasFrameAnalysis);
    EXPECT_EQ(d.FrameAnalysis.Events.size(), w.events.size());
    EXPECT_EQ(d.FrameAnalysis.BlackSegments.size(), w.segments.size());
    EXPECT_EQ(d.FrameAnalysis.HasBlackBars, w.hasBlackBars);
  }
}

TEST_F(FrameAnalysis, TheRecordStartsWithItsDefaults) {
  FrameAnalysisInfo info;
  info.Events.push_back({1, 2});
  InitFrameAnalysisInfo(&info);
  EXPECT_EQ(info.StartOffsetMs, 0);
  EXPECT_EQ(info.Threshold, 5.0f);
  EXPECT_EQ(info.Mode, 1);
  EXPECT_EQ(info.HasBlackBars, 1);
  EXPECT_TRUE(info.Events.empty());
  info.BlackSegments.push_back({1, 2, 0});
  EXPECT_FALSE(HasStoredAnalysis(nullptr));
  FreeFrameAnalysisInfo(&info);
  EXPECT_TRUE(info.BlackSegments.empty());
}

}  // namespace
