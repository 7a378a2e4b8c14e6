// Frames for the library's previews: where a frame of the movie's aspect
// lies in the library's rectangle (letterboxed, pillarboxed or cut), and
// picture files measured and loaded into the library's buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/events/PlayPosition.h"
#include "core/events/PlaybackEvent.h"
#include "app/services/InstallServices.h"
#include "audio/PlaybackFixture.h"
#include "disc/discmaker/DiscMakerState.h"
#include "disc/discmaker/DiscMonitor.h"
#include "disc/discmaker/DiscProjekt.h"
#include "disc/discmaker/DiscTime.h"
#include "model/media/MediaProjekts.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "export/support/TwoClipMovie.h"
#include "platform/gdi/Gdi.h"
#include "support/ModelServiceSets.h"
#include "support/TestSupport.h"

namespace {

using namespace jx::disc;
using namespace jx::discmaker;

// Source and destination have the same size in each case: the frame is rendered at width × height
// and then copied or cut, not scaled. In the first, 720 / (16 / 9) = 405 goes up to 408, and (576
// − 408) / 2 = 84 is the upper bar. In the last, 104 is 3 more than 101, so the cut starts at 3 /
// 2 = 1. The clamped rectangle still counts as 576 high, which is why its bar is 84 too.
TEST(DiscFramePlacement, TheFrameKeepsTheMoviesAspectInsideTheRectangle) {
  struct Case {
    const char* what;
    RECT target;
    double aspect;
    int32_t width, height;
    RECT source, destination;
  } const cases[] = {
      {"16:9 in PAL, letterboxed", {0, 0, 720, 576}, 16.0 / 9.0, 720, 408, {0, 0, 720, 408}, {0, 84, 720, 492}},
      {"4:3 in a wide box, pillarboxed", {0, 0, 800, 300}, 4.0 / 3.0, 400, 300, {0, 0, 400, 300}, {200, 0, 600, 300}},
      {"a negative top is clamped", {0, -10, 720, 566}, 16.0 / 9.0, 720, 408, {0, 0, 720, 408}, {0, 84, 720, 492}},
      {"sizes round up to fours", {0, 0, 101, 101}, 1.0, 104, 104, {1, 1, 102, 102}, {0, 0, 101, 101}},
  };
  for (const Case& c : cases) {
    FramePlacement p;
    ASSERT_TRUE(PlaceFrame(c.target, c.aspect, &p)) << c.what;
    EXPECT_EQ(p.width, c.width) << c.what;
    EXPECT_EQ(p.height, c.height) << c.what;
    // RECT has no comparison of its own, so the four edges are compared as vectors, which also
    // prints them on failure.
    EXPECT_EQ(std::vector<LONG>({p.source.left, p.source.top, p.source.right, p.source.bottom}),
              std::vector<LONG>({c.source.left, c.source.top, c.source.right, c.source.bottom}))
        << c.what;
    EXPECT_EQ(std::vector<LONG>({p.destination.left, p.destination.top, p.destination.right, p.destination.bottom}),
              std::vector<LONG>({c.destination.left, c.destination.top, c.destination.right, c.destination.bottom}))
        << c.what;
  }
  FramePlacement p;
  // Aspects far outside the usual range and a rectangle without width are refused, not clamped.
  EXPECT_FALSE(PlaceFrame(RECT{0, 0, 720, 576}, 11.0, &p));
  EXPECT_FALSE(PlaceFrame(RECT{0, 0, 720, 576}, 0.05, &p));
  EXPECT_FALSE(PlaceFrame(RECT{0, 0, 0, 576}, 1.0, &p));
}

class DiscMonitorTest : public exporttest::TwoClipMovieTest {};

TEST_F(DiscMonitorTest, AFrameOfTheMovieIsDrawnBetweenTheLetterboxBars) {
  ASSERT_NO_FATAL_FAILURE(BuildMovie());
  movie_->pi_AspectRatio = 16.0 / 9.0;
  constexpr int kW = 720, kH = 576;
  // One block holds the header and the pixels behind it. A row takes 720 × 3 = 2,160 bytes,
  // already a multiple of four, so the bitmap needs no row padding. The 0x55 fill marks the bytes
  // nobody has drawn on.
  std::vector<uint8_t> picture(sizeof(BITMAPINFOHEADER) + static_cast<size_t>(kW) * 3 * kH, 0x55);
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(picture.data());
  *header = BITMAPINFOHEADER{};
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = kW;
  header->biHeight = kH;
  header->biPlanes = 1;
  header->biBitCount = 24;
  uint8_t* bits = picture.data() + sizeof(BITMAPINFOHEADER);
  FrameRequest request{};
  request.cbSize = sizeof request;
  request.right = kW;
  request.bottom = kH;
  // The position counts samples at 48,000 a second; its format stays 0 from the zeroed request.
  request.position.value = 48000 / 2;  // half a second in
  request.header = header;
  request.bits = bits;
  ASSERT_EQ(CBShowFrame(movie_, &request), 0);
  // Rows from the top: the bars keep the library's picture, the frame lies between.
  auto rowChanged = [&](int y) {
    // A positive biHeight means the bitmap is stored bottom row first, so row y from the top sits
    // at kH - 1 - y.
    const uint8_t* row = bits + static_cast<size_t>(kH - 1 - y) * kW * 3;
    for (int i = 0; i < kW * 3; ++i)
      if (row[i] != 0x55) return true;
    return false;
  };
  // 83 and 492 are the bar rows that touch the frame, 84 and 491 the frame's own first and last
  // rows, so a shift by a single row is noticed.
  for (int y : {0, 40, 83, 492, 540, 575}) EXPECT_FALSE(rowChanged(y)) << y;
  for (int y : {84, 200, 288, 400, 491}) EXPECT_TRUE(rowChanged(y)) << y;
  EXPECT_EQ(CBShowFrame(nullptr, &request), 1);
  // A rectangle without width gets the same answer as a missing movie.
  request.right = 0;
  EXPECT_EQ(CBShowFrame(movie_, &request), 1);
}

// A video file the library names: its facts, and its picture at a position
// drawn into the library's picture between pillarbox bars.
TEST_F(DiscMonitorTest, AVideoFileTellsItsFactsAndDrawsItsPictureAtAPosition) {
  const std::filesystem::path clip = out_ / "clip.mp4";
  // The clip is generated on the spot, so the ffmpeg tool must be available: 160x120, 25 frames a
  // second, two seconds.
  ASSERT_TRUE(exporttest::RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                   "testsrc=size=160x120:rate=25:duration=2", "-pix_fmt", "yuv420p", clip.string()}));
  VideoFileAnswer info{};
  info.cbSize = sizeof info;
  ASSERT_EQ(CBGetVideofileInfo(clip.c_str(), &info), 0);
  EXPECT_EQ(info.width, 160);
  EXPECT_EQ(info.height, 120);
  EXPECT_NEAR(info.frameRate, 25.0f, 0.01f);
  // Format 1 carries milliseconds, so two seconds read as 2000. The tolerance of 80 is two frames
  // of 40 ms.
  EXPECT_EQ(info.length.format, 1u);
  EXPECT_NEAR(static_cast<double>(info.length.value), 2000.0, 80.0);
  EXPECT_EQ(CBGetVideofileInfo((out_ / "missing.mp4").c_str(), &info), 1);
  EXPECT_EQ(CBGetVideofileInfo(clip.c_str(), nullptr), 1);

  // The 4:3 clip fills the height of 120 at a width of 160, which leaves (320 − 160) / 2 = 80
  // columns on either side. Rows of 320 × 3 = 960 bytes need no padding.
  constexpr int kW = 320, kH = 120;
  std::vector<uint8_t> picture(sizeof(BITMAPINFOHEADER) + static_cast<size_t>(kW) * 3 * kH, 0x55);
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(picture.data());
  *header = BITMAPINFOHEADER{};
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = kW;
  header->biHeight = kH;
  header->biPlanes = 1;
  header->biBitCount = 24;
  uint8_t* bits = picture.data() + sizeof(BITMAPINFOHEADER);
  FrameRequest request{};
  request.cbSize = sizeof request;
  request.right = kW;
  request.bottom = kH;
  // This is in samples although the clip's length was answered in milliseconds; the format field
  // decides, and it is 0 here.
  request.position.value = 48000;  // one second in
  request.header = header;
  request.bits = bits;
  ASSERT_EQ(CBGetVideofileFrame(clip.c_str(), &request), 0);
  // Scans the full height of a column, so the bottom-up row order does not matter here.
  auto columnChanged = [&](int x) {
    for (int y = 0; y < kH; ++y) {
      const uint8_t* pixel = bits + static_cast<size_t>(y) * kW * 3 + static_cast<size_t>(x) * 3;
      if (pixel[0] != 0x55 || pixel[1] != 0x55 || pixel[2] != 0x55) return true;
    }
    return false;
  };
  for (int x : {0, 40, 79, 240, 300, 319}) EXPECT_FALSE(columnChanged(x)) << x;
  for (int x : {80, 120, 160, 200, 239}) EXPECT_TRUE(columnChanged(x)) << x;
  EXPECT_EQ(CBGetVideofileFrame((out_ / "missing.mp4").c_str(), &request), 1);
  request.header = nullptr;
  EXPECT_EQ(CBGetVideofileFrame(clip.c_str(), &request), 1);
}

TEST_F(DiscMonitorTest, APictureFileIsMeasuredAndLoadedIntoTheLibrarysBuffers) {
  const std::filesystem::path file = out_ / "still.bmp";
  ASSERT_TRUE(exporttest::RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=1",
                                   "-frames:v", "1", "-pix_fmt", "bgr24", file.string()}));
  PictureInfoAnswer info{};
  info.cbSize = sizeof info;
  ASSERT_EQ(CBGetPictureInfo(file.c_str(), &info), 0);
  EXPECT_EQ(info.width, 64);
  // The sign of a bitmap's height only tells the row order, so either sign is accepted.
  EXPECT_EQ(std::abs(info.height), 48);
  // A missing argument answers 3 and a file that cannot be read answers 1; the load below keeps to
  // the same 3 for a missing buffer.
  EXPECT_EQ(CBGetPictureInfo(nullptr, &info), 3);
  EXPECT_EQ(CBGetPictureInfo((out_ / "missing.bmp").c_str(), &info), 1);

  // The header buffer has 1,024 bytes to spare, enough for 256 colour entries of four bytes. The
  // pixels start at zero so that any other value proves the load wrote to them.
  std::vector<uint8_t> header(sizeof(BITMAPINFOHEADER) + 1024, 0), pixels(64 * 3 * 48, 0);
  PictureBuffers buffers{};
  buffers.cbSize = sizeof buffers;
  buffers.header = header.data();
  buffers.bits = pixels.data();
  ASSERT_EQ(CBLoadPicture(file.c_str(), &buffers), 0);
  const auto* loaded = reinterpret_cast<const BITMAPINFOHEADER*>(header.data());
  EXPECT_EQ(loaded->biWidth, 64);
  EXPECT_EQ(loaded->biBitCount, 24);
  bool any = false;
  for (uint8_t b : pixels) any = any || b != 0;
  EXPECT_TRUE(any);
  buffers.bits = nullptr;
  EXPECT_EQ(CBLoadPicture(file.c_str(), &buffers), 3);
}

// Shared by the preview tests because the notify function has no object of its own. It keeps its
// contents between tests, so each one clears it before starting a preview.
std::vector<std::vector<int32_t>> g_notices;

int32_t RecordNotice(int32_t one, int32_t event, int32_t value, void* user) {
  // The last entry is 1 only if the userData pointer came back unchanged, so every expected notice
  // ends in 1.
  g_notices.push_back({one, event, value, user == &g_notices ? 1 : 0});
  return 0;
}

TEST_F(DiscMonitorTest, ABackgroundSoundAnswersItsOwnRateAndLength) {
  const std::filesystem::path file = out_ / "music.wav";
  ASSERT_TRUE(exporttest::RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                   "sine=frequency=440:sample_rate=44100:duration=2", "-ac", "2", file.string()}));
  // The media formats and the project files read the sound.
  const ModelServiceSets saved = ExchangeModelServiceSets(ModelServiceSets{});
  InstallServices(kFormatServices | kProjectFileReaders | kProjectFileServices);
  AudioInfoAnswer answer{};
  answer.cbSize = sizeof answer;
  const int32_t result = CBGetAudiofileInfo(file.c_str(), &answer);
  // Put back before the result is asserted, because a failing ASSERT leaves the test at once and
  // would skip this.
  ExchangeModelServiceSets(saved);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(answer.sampleRate, 44100u);
  EXPECT_EQ(answer.length.format, 0u);
  // The length is in samples at 48,000 a second, not at the file's 44,100: two seconds read as
  // 96,000 and not 88,200. The tolerance of 48 is one millisecond.
  EXPECT_NEAR(static_cast<double>(answer.length.value), 2.0 * 48000, 48.0);
  EXPECT_EQ(CBGetAudiofileInfo((out_ / "none.wav").c_str(), &answer), 1);
  EXPECT_EQ(CBGetAudiofileInfo(file.c_str(), nullptr), 1);
  // The sound stays loaded for the program; the test lets it go.
  while (ProjektInfo* media = FindProjektByFileName("music.wav", PROJEKT_LIST_MEDIA)) DeleteProjekt(media);
}

class DiscPreviewPlayTest : public audiotest::PlaybackTest {};

TEST_F(DiscPreviewPlayTest, ThePreviewHearsThePlaybackAndTheChaptersItCrosses) {
  constexpr int32_t kSecond = 48000;
  ASSERT_NE(ToneMovie(3 * kSecond), nullptr);
  // Chapters at 0, 48,000 and 96,000 samples; the notices below number them from 0.
  for (int32_t at : {0, kSecond, 2 * kSecond}) {
    CursorPosition where{at, nullptr};
    ASSERT_NE(NewCursorEntry(movie_, MARKER_CHAPTER, &where, nullptr), nullptr);
  }
  MonitorRecord record{};
  record.cbSize = sizeof record;
  record.right = 352;
  record.bottom = 288;
  // The range runs from 24,000 to 120,000 samples, so the first chapter lies before it.
  record.start = SamplesToTimeRecord(kSecond / 2, kSecond);
  record.end = SamplesToTimeRecord(5 * kSecond / 2, kSecond);
  record.notify = &RecordNotice;
  record.userData = &g_notices;
  int notAMovie = 0;
  // The answer is 1 here and also for the real movie below, so only IsMonitorPlayCurrent tells
  // whether a preview has started.
  EXPECT_EQ(CBMonitorPlayStart(&notAMovie, &record), 1);
  EXPECT_FALSE(IsMonitorPlayCurrent());
  g_notices.clear();
  ASSERT_EQ(CBMonitorPlayStart(movie_, &record), 1);
  EXPECT_EQ(movie_->pi_RangeInfo.ri_Left, kSecond / 2);
  EXPECT_EQ(movie_->pi_RangeInfo.ri_Right, 5 * kSecond / 2);
  ASSERT_TRUE(IsMonitorPlayCurrent());

  // Playing, then a step over the middle chapter (the one at the new
  // position itself is not crossed yet); scanning backward reports the one
  // at the old position itself.
  events::OnPlaybackEvent().Publish({movie_, 7});
  // The step from 24,000 to 96,000 passes the chapter at 48,000 and stops exactly on the one at
  // 96,000, so only number 1 is reported.
  events::OnPlayPosition().Publish({movie_, kSecond / 2, 2 * kSecond, 0});
  ScanRequest back{0, 1, 0};
  CBSetMonitorScan(&back);
  EXPECT_EQ(GetMonitorScanMode(), 2);
  // Going back from 96,000 to 72,000 reports number 2, which lies on the old position. A chapter
  // skipped at the end of a forward step is thus not lost when the direction turns.
  events::OnPlayPosition().Publish({movie_, 2 * kSecond, 3 * kSecond / 2, 0});
  back.stop = 1;
  CBSetMonitorScan(&back);
  EXPECT_EQ(GetMonitorScanMode(), 0);
  // The library stops it: one stop notice, whichever way it arrives.
  EXPECT_EQ(CBMonitorPlayStop(), 0);
  EXPECT_FALSE(IsMonitorPlayCurrent());
  // Playing notices after the first entry are dropped, since their number may vary. Chapter and
  // stop notices are all kept, so a doubled stop would still fail the comparison.
  std::vector<std::vector<int32_t>> shown;
  for (const auto& n : g_notices)
    if (n != std::vector<int32_t>{1, 1, 1, 1} || shown.empty()) shown.push_back(n);
  EXPECT_EQ(shown, (std::vector<std::vector<int32_t>>{{1, 1, 1, 1}, {1, 3, 1, 1}, {1, 3, 2, 1}, {1, 0, 0, 1}}));
  // Stopping again with nothing playing is harmless and gives the same answer.
  EXPECT_EQ(CBMonitorPlayStop(), 0);
  EXPECT_TRUE(RunUntilStopped(3000));
}

// A media file the library wants heard: it plays as a preview in a movie of
// its own, on the third track, which goes before the next preview. (The
// playback services give the new movie its mixer.)
// The main frame starts the library's preview on the active movie: the
// library's record sets it up and its function hears the stop.
TEST_F(DiscPreviewPlayTest, TheMainFrameStartsTheLibrarysPreviewOnTheActiveMovie) {
  EXPECT_FALSE(StartDiscMonitorPlay()) << "no library";
  SetDiscMakerLibraryName("");
  ASSERT_TRUE(InitDiscMaker(nullptr));
  // The library alone is not enough; the preview needs a movie to run on.
  EXPECT_FALSE(StartDiscMonitorPlay()) << "no active movie";
  ASSERT_NE(ToneMovie(48000), nullptr);
  // Static so that the lambda below can read it without a capture.
  static ProjektInfo* active = nullptr;
  active = movie_;
  ShellServiceSlot().Update([](ShellServices& s) { s.getActiveProjekt = [] { return active; }; });
  // The result is kept and asserted only after the slot is reset, so a failure cannot leave the
  // function pointing at this test's movie.
  const bool started = StartDiscMonitorPlay();
  ShellServiceSlot().Update([](ShellServices& s) { s.getActiveProjekt = nullptr; });
  ASSERT_TRUE(started);
  EXPECT_TRUE(IsMonitorPlayCurrent());
  // Asks the library itself, which learns of the start and the stop only through its notify
  // function. The playing event therefore has to be published before it answers 1.
  auto playing = DiscExport<int32_t (*)()>("IsPreviewPlaying");
  ASSERT_NE(playing, nullptr);
  events::OnPlaybackEvent().Publish({movie_, 7});
  EXPECT_EQ(playing(), 1);
  EXPECT_EQ(CBMonitorPlayStop(), 0);
  EXPECT_FALSE(IsMonitorPlayCurrent());
  EXPECT_EQ(playing(), 0);
  // Leaves the disc maker, unloads the library and resets the shared state, in that order, so the
  // next test starts without a library.
  ExitDiscMaker();
  UnloadDiscMakerLibrary();
  DiscState() = DiscMakerState{};
}

TEST_F(DiscPreviewPlayTest, AMediaFilePlaysInAMovieOfItsOwnThatGoesBeforeTheNext) {
  const std::filesystem::path folder = jxtest::ScratchDir("media-play");
  const std::filesystem::path file = folder / "music.wav";
  ASSERT_TRUE(exporttest::RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                   "sine=frequency=440:sample_rate=48000:duration=2", "-ac", "2", file.string()}));
  const ModelServiceSets saved = ExchangeModelServiceSets(ModelServiceSets{});
  InstallServices(kSampleEngineServices | kFormatServices | kProjectFileReaders | kProjectFileServices | kPlaybackServices);
  MonitorRecord record{};
  record.cbSize = sizeof record;
  record.right = 352;
  record.bottom = 288;
  record.end = SamplesToTimeRecord(48000, 48000);
  record.notify = &RecordNotice;
  record.userData = &g_notices;
  g_notices.clear();
  // Counts the loaded movies named MediaPlay. The walk ends at the node without a successor, which
  // closes the list and is not a movie, so it must not be cast to one.
  auto previews = [] {
    int count = 0;
    for (MinNode* node = GetHead(&SampleBase->sb_PLProjektList); node && node->mln_Succ; node = GetSucc(node))
      if (std::string(reinterpret_cast<ProjektInfo*>(node)->pi_FileName) == "MediaPlay") ++count;
    return count;
  };
  ASSERT_NE(ToneMovie(48000), nullptr);  // the user's own movie
  EXPECT_EQ(CBMediaPlay(nullptr, nullptr, nullptr, &record), 0) << "nothing to play";
  ASSERT_EQ(CBMediaPlay(nullptr, file.c_str(), nullptr, &record), 1);
  EXPECT_TRUE(IsMonitorPlayCurrent());
  // A stop notice here would mean that the preview ended as soon as it began.
  for (const std::vector<int32_t>& notice : g_notices)
    EXPECT_EQ(notice, (std::vector<int32_t>{1, 1, 1, 1})) << "it plays on";
  ASSERT_EQ(previews(), 1);
  ProjektInfo* preview = nullptr;
  for (MinNode* node = GetHead(&SampleBase->sb_PLProjektList); node && node->mln_Succ; node = GetSucc(node))
    if (std::string(reinterpret_cast<ProjektInfo*>(node)->pi_FileName) == "MediaPlay")
      preview = reinterpret_cast<ProjektInfo*>(node);
  ASSERT_NE(preview, nullptr);
  // The index counts from 0, so 2 is the third track.
  SampleInfo* third = TrackOfNode(GetNthNode(&preview->pi_SampleInfoList, preview->pi_SampleInfos, 2));
  ASSERT_NE(third, nullptr);
  ASSERT_EQ(third->si_PlayListEntries, 1);
  // The range follows the record's end of one second, not the two seconds of the file.
  EXPECT_EQ(preview->pi_RangeInfo.ri_Right, 48000);
  // The next preview closes this one first, its stop told to the library.
  g_notices.clear();
  ASSERT_EQ(CBMediaPlay(nullptr, file.c_str(), nullptr, &record), 1);
  EXPECT_EQ(previews(), 1);
  EXPECT_NE(std::find(g_notices.begin(), g_notices.end(), std::vector<int32_t>{1, 0, 0, 1}), g_notices.end());
  EXPECT_EQ(CBMonitorPlayStop(), 0);
  EXPECT_FALSE(IsMonitorPlayCurrent());
  // No further preview follows to replace this movie, so it is closed explicitly.
  CloseMediaPlayMovie();
  EXPECT_EQ(previews(), 0);
  EXPECT_TRUE(IsLoadedProjekt(movie_)) << "only the preview's own movie goes";
  while (ProjektInfo* media = FindProjektByFileName("music.wav", PROJEKT_LIST_MEDIA)) DeleteProjekt(media);
  // Put back last, after the preview movie and the loaded sound have been removed with the
  // installed services still in place.
  ExchangeModelServiceSets(saved);
}

}  // namespace
