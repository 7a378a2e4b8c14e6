// Movies converted for a disc through the export engine with the disc
// exporter, as the disc maker library asks for them: the MPEG files of DVD,
// VCD and SVCD read back by ffprobe, the progress and cancel mapped to the
// library's codes, a request without a content format record refused before
// anything is encoded; and a disc of two movies authored with the real
// library into a DVD folder that lsdvd and libdvdread read, and into a VCD.
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <dvdread/nav_read.h>
#include <dvdread/nav_types.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/services/InstallServices.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ConfigFiles.h"
#include "core/system/Requesters.h"
#include "disc/cdrburn/Burner.h"
#include "disc/cdrburn/DiscBurn.h"
#include "disc/chaptermarkergenerator/ChapterMarkerGenerator.h"
#include "disc/discmaker/DiscConversion.h"
#include "disc/discmaker/DiscExporter.h"
#include "disc/discmaker/DiscHostServices.h"
#include "disc/discmaker/DiscMakerState.h"
#include "disc/discmaker/DiscMenuMovie.h"
#include "disc/discmaker/DiscMenus.h"
#include "disc/discmaker/DiscObjects.h"
#include "disc/discmaker/DiscProjekt.h"
#include "export/support/FakeModules.h"
#include "export/support/TwoClipMovie.h"
#include "video/media/ObjectFrames.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "project/load/ProjectFiles.h"
#include "support/ModelServiceSets.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace jx::disc;
using namespace jx::discmaker;
using exporttest::RunTool;

struct Progress {
  std::vector<int32_t> percents;
  int32_t answerFrom = -1;  // the percent from which the answer is given
  int32_t answer = 0;
};

int32_t OnProgress(int32_t percent, void* user) {
  auto* p = static_cast<Progress*>(user);
  p->percents.push_back(percent);
  return p->answerFrom >= 0 && percent >= p->answerFrom ? p->answer : 0;
}


class DiscConversionTest : public exporttest::TwoClipMovieTest {
 protected:
  void SetUp() override {
    TwoClipMovieTest::SetUp();
    SetDiscMakerLibraryName("");
    ASSERT_TRUE(InitDiscMaker(nullptr));
  }
  void TearDown() override {
    ExitDiscMaker();
    UnloadDiscMakerLibrary();
    DiscState() = DiscMakerState{};
    if (first_) {
      FreeProjectMixer(first_);
      audiotest::DeleteProjektAndTexts(first_);
      first_ = nullptr;
    }
    TwoClipMovieTest::TearDown();
  }

  int32_t Convert(ProjektInfo* movie, int32_t kind, const fs::path& target, Progress* progress, bool withFormat = true) {
    info_ = ConvertInfo{};
    info_.cbSize = kConvertInfoSize;
    info_.targetPath = target.c_str();
    char second[260] = {};
    info_.secondPath = second;
    info_.splitPoint = -1;
    format_ = ContentFormat{};
    format_.cbSize = kContentFormatSize;
    return CBConvertMovie(movie, kind, 0, 0, 0, 0, 0, 0, 0, 0, &info_, withFormat ? &format_ : nullptr, &OnProgress,
                          progress, nullptr);
  }

  // "codec_name,width,height,r_frame_rate" of the video and
  // "codec_name,sample_rate,channels" of the sound, and the duration.
  std::string Probe(const fs::path& file, const char* entries, const char* stream) {
    const std::string out = (out_ / "probe.txt").string();
    if (!RunTool({"ffprobe", "-v", "error", "-select_streams", stream, "-show_entries", entries, "-of", "csv=p=0",
                  file.string()},
                 out))
      return "ffprobe failed";
    std::string text = jxtest::ReadFileText(out);
    while (!text.empty() && (text.back() == '\n' || text.back() == ',')) text.pop_back();
    return text;
  }
  double Duration(const fs::path& file) {
    const std::string text = Probe(file, "format=duration", "v:0");
    return std::atof(text.c_str());
  }

  // A second movie on the same clips: the first clip's pictures for two
  // seconds; the first movie stays in first_.
  ProjektInfo* SecondMovie() {
    first_ = movie_;
    movie_ = nullptr;
    if (!NewMovie(1, 2 * kSecondSamples)) return nullptr;
    movie_->pi_AspectRatio = 4.0 / 3.0;
    movie_->pi_FrameRate = 25.0;
    PlayListEntry* o = AddObject(0, 0, 2 * kSecondSamples, videoSources_[0], 0);
    o->ple_SourceProjekt = &media_[0];
    o->ple_VideoMixFlags = VMF_STAMP;
    ResetPLESizePosition(o);
    return movie_;
  }

  // The fixture's movie (then in first_) and a second one, both on the disc.
  void TwoMoviesOnTheDisc() {
    ASSERT_NO_FATAL_FAILURE(BuildMovie());
    ProjektInfo* second = SecondMovie();
    ASSERT_NE(second, nullptr);
    UpdateMovieInDiscProjekt(first_);
    UpdateMovieInDiscProjekt(second);
  }

  // What a menu movie is rendered with, as at start-up: media and picture
  // objects, the movies' mixers and the video engine, and the media files'
  // own frames beside the fixture's clips.
  void InstallMenuRenderServices() {
    InstallServices(kSampleEngineServices | kFormatServices | kProjectFileReaders | kProjectFileServices |
                    kPlaybackServices | kPictureServices | kImportServices | kVideoEngineServices |
                    kVideoEffectServices);
    SetVideoFrameReader(&ReadClipOrFile);
  }
  static IJXVideoFrame* ReadClipOrFile(ProjektInfo* media, int32_t local, int32_t position, PlayListEntry* object) {
    if (exporttest::g_streams.count(media)) return exporttest::ReadClip(media, local, position, object);
    return GetVideoFrameFromPhysicalPI(media, local, position, object);
  }

  static constexpr int32_t kSecondSamples = exporttest::kSecond;
  ConvertInfo info_{};
  ContentFormat format_{};
  ProjektInfo* first_ = nullptr;
};

TEST_F(DiscConversionTest, AMovieBecomesTheMpegStreamOfEachDiscType) {
  ASSERT_NO_FATAL_FAILURE(BuildMovie());
  struct Case {
    int32_t kind;
    const char* file;
    const char* video;
    const char* audio;
    uint32_t generic;
  };
  const Case cases[] = {
      {0, "dvd.mpg", "mpeg2video,720,576,25/1", "mp2,48000,2", 0},
      {1, "vcd.mpg", "mpeg1video,352,288,25/1", "mp2,44100,2", 1},
      {2, "svcd.mpg", "mpeg2video,480,576,25/1", "mp2,44100,2", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path target = out_ / c.file;
    Progress progress;
    ASSERT_EQ(Convert(movie_, c.kind, target, &progress), kCbDone);
    ASSERT_TRUE(fs::exists(target));
    EXPECT_EQ(Probe(target, "stream=codec_name,width,height,r_frame_rate", "v:0"), c.video);
    EXPECT_EQ(Probe(target, "stream=codec_name,sample_rate,channels", "a:0"), c.audio);
    EXPECT_NEAR(Duration(target), 3.0, 0.2);
    // The library learns what was made and where.
    EXPECT_EQ(info_.resultFlags & kConvertFinished, kConvertFinished);
    EXPECT_EQ(std::string(info_.fileList), target.string());
    EXPECT_EQ(info_.fileList[target.string().size() + 1], 0);
    EXPECT_EQ(format_.generic, c.generic);
    if (!c.generic) EXPECT_EQ(format_.dvdFrameSize, 0u);
    if (c.generic) EXPECT_EQ(format_.genEncoderType, 1u);
    // Progress reached the end, in order.
    ASSERT_FALSE(progress.percents.empty());
    EXPECT_TRUE(std::is_sorted(progress.percents.begin(), progress.percents.end()));
    EXPECT_EQ(progress.percents.back(), 100);
    EXPECT_EQ(GetCurrentDiscType(), static_cast<uint32_t>(c.kind));
  }
}

TEST_F(DiscConversionTest, CancelAndFailureReachTheLibraryAsTheirCodesAndLeaveNoFile) {
  ASSERT_NO_FATAL_FAILURE(BuildMovie());
  struct Case {
    int32_t answer;
    int32_t result;
  };
  for (const Case& c : {Case{1, kCbCancelled}, Case{3, kCbFailed}, Case{7, kCbFailed}}) {
    const fs::path target = out_ / ("stopped" + std::to_string(c.answer) + ".mpg");
    Progress progress;
    progress.answerFrom = 30;
    progress.answer = c.answer;
    EXPECT_EQ(Convert(movie_, 0, target, &progress), c.result) << c.answer;
    EXPECT_FALSE(fs::exists(target)) << c.answer;
    EXPECT_EQ(info_.resultFlags & kConvertFinished, 0u);
  }
  // Without a record to describe the result nothing is encoded at all.
  const fs::path target = out_ / "unformatted.mpg";
  Progress progress;
  EXPECT_EQ(Convert(movie_, 0, target, &progress, false), kCbBadRecord);
  EXPECT_FALSE(fs::exists(target));
  EXPECT_TRUE(progress.percents.empty());
  // An unknown kind, and a target-less request.
  EXPECT_EQ(Convert(movie_, 6, out_ / "six.mpg", &progress), kCbFailed);
  EXPECT_EQ(Convert(movie_, 0, fs::path(), &progress), kCbFailed);
}

TEST(DiscStillImages, TheDurationBecomesFramesAtTheNormsRate) {
  struct Case {
    int64_t duration;
    uint32_t unit;
    bool ntsc;
    int64_t frames;
  };
  for (const Case& c : {Case{0, 1, false, 1}, Case{2000, 1, false, 50}, Case{96000, 0, false, 50},
                        Case{2, 2, false, 50}, Case{10, 1, false, 1}, Case{1000, 1, true, 29}, Case{-5, 0, false, 1}})
    EXPECT_EQ(StillImageFrameCount(c.duration, c.unit, c.ntsc), c.frames) << c.duration << " " << c.unit;
}

TEST_F(DiscConversionTest, AStillImageBecomesAnMpegSequenceOfItsDuration) {
  // A 720 x 576 picture, bottom-up BGR rows (the menu format takes the DVD's picture).
  std::vector<uint8_t> picture(sizeof(BITMAPINFOHEADER) + 720 * 576 * 3, 0x80);
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(picture.data());
  *header = BITMAPINFOHEADER{};
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = 720;
  header->biHeight = 576;
  header->biPlanes = 1;
  header->biBitCount = 24;
  char target[260];
  std::snprintf(target, sizeof target, "%s", (out_ / "menu.bmp").c_str());
  StillImageRequest request{0, target, 1, 2000};
  std::vector<int32_t> percents;
  auto progress = [](int32_t percent, void* user) {
    static_cast<std::vector<int32_t>*>(user)->push_back(percent);
    return 0;
  };
  EXPECT_EQ(CBEncodeStillImage(picture.data(), 4, &request, progress, &percents), kCbFailed);  // no stills for WMV HD
  ASSERT_EQ(CBEncodeStillImage(picture.data(), 0, &request, progress, &percents), kCbDone);
  EXPECT_EQ(std::string(target), (out_ / "menu.mpg").string());
  ASSERT_TRUE(fs::exists(out_ / "menu.mpg"));
  EXPECT_EQ(Probe(out_ / "menu.mpg", "stream=codec_name,width,height", "v:0"), "mpeg2video,720,576");
  const std::string frames = (out_ / "frames.txt").string();
  ASSERT_TRUE(RunTool({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                       "stream=nb_read_frames", "-of", "csv=p=0", (out_ / "menu.mpg").string()},
                      frames));
  EXPECT_EQ(std::atoi(jxtest::ReadFileText(frames).c_str()), 50);
  EXPECT_EQ(percents.size(), 50u);
  EXPECT_EQ(percents.back(), 98);
  // The exporter's own settings are back: a conversion makes the DVD stream.
  ASSERT_NO_FATAL_FAILURE(BuildMovie());
  Progress movieProgress;
  ASSERT_EQ(Convert(movie_, 0, out_ / "after.mpg", &movieProgress), kCbDone);
  EXPECT_EQ(Probe(out_ / "after.mpg", "stream=codec_name,width,height", "v:0"), "mpeg2video,720,576");
}

TEST(DiscVideofileAspect, TheNearerOfFourToThreeAndSixteenToNineIsTaken) {
  struct Case {
    double aspect, disc;
  };
  for (const Case& c : {Case{1.5, 4.0 / 3.0}, Case{1.6, 16.0 / 9.0}, Case{1.0, 4.0 / 3.0}, Case{2.35, 16.0 / 9.0},
                        Case{(4.0 / 3.0 + 16.0 / 9.0) / 2, 4.0 / 3.0}})
    EXPECT_DOUBLE_EQ(NearestDiscAspect(c.aspect), c.disc) << c.aspect;
}

// A video file the library names (an intro): converted in a movie of its own
// at the disc aspect nearer to the file's, which is gone afterwards.
TEST_F(DiscConversionTest, AVideoFileBecomesDiscContentAtTheNearerDiscAspect) {
  const ModelServiceSets saved = ExchangeModelServiceSets(ModelServiceSets{});
  InstallServices(kSampleEngineServices | kFormatServices | kProjectFileReaders | kProjectFileServices |
                  kPlaybackServices);
  CallbackTable table{};
  FillDiscCallbackTable(&table);
  auto convert = reinterpret_cast<decltype(&CBConvertVideofile)>(table.slot[27]);
  auto intros = [] {
    int count = 0;
    for (MinNode* node = GetHead(&SampleBase->sb_PLProjektList); node && node->mln_Succ; node = GetSucc(node))
      if (std::string(reinterpret_cast<ProjektInfo*>(node)->pi_FileName) == "DVDIntro") ++count;
    return count;
  };
  struct Case {
    const char* size;
    const char* shown;
  };
  for (const Case& c : {Case{"360x240", "4:3"}, Case{"320x200", "16:9"}}) {
    SCOPED_TRACE(c.size);
    const fs::path clip = out_ / (std::string("intro-") + c.size + ".mp4");
    ASSERT_TRUE(RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                         std::string("testsrc=size=") + c.size + ":rate=25:duration=2", "-f", "lavfi", "-i",
                         "sine=frequency=440:sample_rate=48000:duration=2", "-pix_fmt", "yuv420p", "-shortest",
                         clip.string()}));
    const fs::path target = out_ / (std::string("intro-") + c.size + ".mpg");
    info_ = ConvertInfo{};
    info_.cbSize = kConvertInfoSize;
    info_.targetPath = clip.c_str();
    info_.splitPoint = -1;
    format_ = ContentFormat{};
    format_.cbSize = kContentFormatSize;
    Progress progress;
    ASSERT_EQ(convert(target.c_str(), 0, 0, 0, 0, 0, 0, 0, 0, 0, &info_, &format_, &OnProgress, &progress, nullptr),
              kCbDone);
    ASSERT_TRUE(fs::exists(target));
    EXPECT_EQ(Probe(target, "stream=codec_name,width,height,display_aspect_ratio", "v:0"),
              std::string("mpeg2video,720,576,") + c.shown);
    EXPECT_EQ(Probe(target, "stream=codec_name,sample_rate", "a:0"), "mp2,48000");
    EXPECT_NEAR(Duration(target), 2.0, 0.2);
    EXPECT_EQ(std::string(info_.fileList), target.string());
    EXPECT_FALSE(progress.percents.empty());
    EXPECT_EQ(intros(), 0);
  }
  // A size question is answered from the file's movie without converting it.
  const fs::path clip = out_ / "intro-360x240.mp4";
  info_ = ConvertInfo{};
  info_.cbSize = kConvertInfoSize + 8;  // a newer library's larger record is taken
  info_.targetPath = clip.c_str();
  info_.sizeQuery = 1;
  ASSERT_EQ(convert((out_ / "sized.mpg").c_str(), 0, 0, 0, 0, 0, 0, 0, 0, 0, &info_, &format_, nullptr, nullptr,
                    nullptr),
            kCbDone);
  EXPECT_EQ(info_.sizeValid, 1u);
  EXPECT_GT(info_.size, 100000);
  EXPECT_FALSE(fs::exists(out_ / "sized.mpg"));
  // A file that cannot be read, and one that is not named, fail without a movie left over.
  for (const char* source : {"/no/such/intro.mp4", ""}) {
    info_ = ConvertInfo{};
    info_.cbSize = kConvertInfoSize;
    info_.targetPath = source;
    EXPECT_EQ(convert((out_ / "never.mpg").c_str(), 0, 0, 0, 0, 0, 0, 0, 0, 0, &info_, &format_, nullptr, nullptr,
                      nullptr),
              kCbFailed)
        << source;
    EXPECT_FALSE(fs::exists(out_ / "never.mpg"));
    EXPECT_EQ(intros(), 0);
  }
  ExchangeModelServiceSets(saved);
}

TEST_F(DiscConversionTest, SizeAnswersSumIntoTheDiscsMetrics) {
  ASSERT_NO_FATAL_FAILURE(BuildMovie());
  Progress progress;
  info_ = ConvertInfo{};
  info_.cbSize = kConvertInfoSize;
  info_.sizeQuery = 1;
  format_ = ContentFormat{};
  format_.cbSize = kContentFormatSize;
  ASSERT_EQ(CBConvertMovie(movie_, 0, 0, 0, 0, 0, 0, 0, 0, 0, &info_, &format_, nullptr, nullptr, nullptr), kCbDone);
  // 3 s at the DVD preset's 6,000,000 + 224,000 bit/s.
  EXPECT_EQ(info_.size, static_cast<int64_t>(1.08 * 778000 * 3));
  EXPECT_EQ(info_.sizeValid, 1u);
  EXPECT_FALSE(fs::exists(out_ / "x"));

  UpdateMovieInDiscProjekt(movie_);
  int64_t used = 0, capacity = 0, fixed = 0;
  ASSERT_EQ(GetDiscSpaceFigures(&used, &capacity, &fixed), S_OK);
  EXPECT_EQ(capacity, 4700000000LL);
  EXPECT_EQ(used - fixed, info_.size);
  EXPECT_GT(fixed, 0);
  int64_t fill = 0;
  ASSERT_TRUE(GetUsedDiscSize(&fill));
  EXPECT_EQ(fill, used);
  // It fits: no change of the bit rate.
  EXPECT_EQ(RiruZuzidu2(true, false, false, nullptr), 1);
}

TEST_F(DiscConversionTest, TheLibrarysBitrateRequestsComputeAndApplyTheRateThatFits) {
  ASSERT_NO_FATAL_FAILURE(BuildMovie());
  // A three-hour movie does not fit a DVD at 6 Mbit/s.
  first_ = movie_;
  movie_ = nullptr;
  constexpr int32_t kHours3 = 3 * 3600 * kSecondSamples;
  ASSERT_TRUE(NewMovie(1, kHours3));
  PlayListEntry* o = AddObject(0, 0, kHours3, videoSources_[0], 0);
  o->ple_SourceProjekt = &media_[0];
  UpdateMovieInDiscProjekt(movie_);
  IJXBitrateInfoAndControl* bitrate = nullptr;
  ASSERT_EQ(GetDiscExporter()->QueryInterface(IID_IJXBitrateInfoAndControl, reinterpret_cast<void**>(&bitrate)), S_OK);
  auto video = [bitrate] {
    DWORD value = 0;
    bitrate->GetBitrate(&value, nullptr, nullptr, nullptr, 2);
    return value;
  };
  ASSERT_EQ(video(), 6000000u);
  // Request 15 computes only; the rate lies below the quality mark, which the record tells.
  uint32_t record[2] = {8, 0};
  EXPECT_EQ(OnAdaptBitrateCall(15, record), 0);
  EXPECT_EQ(record[1] & 1u, 1u);
  EXPECT_EQ(video(), 6000000u);
  // Request 16 applies: (4,700,000,000 - 2 MiB) / 1.08 / 10,800 s x 8 - 224,000 = 2,998,155.
  record[1] = 0;
  EXPECT_EQ(OnAdaptBitrateCall(16, record), 0);
  EXPECT_EQ(video(), 2998000u);
  // Now it fits: nothing changes.
  EXPECT_EQ(OnAdaptBitrateCall(16, record), 1);
  EXPECT_EQ(video(), 2998000u);
  // A record of another size is left alone.
  uint32_t other[2] = {12, 0};
  EXPECT_EQ(OnAdaptBitrateCall(15, other), 1);
  EXPECT_EQ(other[1], 0u);
  bitrate->Release();
}

TEST_F(DiscConversionTest, TwoMoviesBecomeADvdFolderThatLsdvdAndLibdvdreadRead) {
  ASSERT_NO_FATAL_FAILURE(BuildMovie());
  ProjektInfo* second = SecondMovie();
  ASSERT_NE(second, nullptr);
  UpdateMovieInDiscProjekt(first_);
  UpdateMovieInDiscProjekt(second);
  // The first movie gets a chapter every second, the second keeps one.
  ChapterMarkerSettings chapters;
  chapters.option = 5;
  chapters.numMarkers = 3;
  ASSERT_EQ(GenerateChapterMarkers(first_, chapters, 1), 0);
  auto author = DiscExport<AuthorVideoDiscFn>("AuthorVideoDisc");
  ASSERT_NE(author, nullptr);
  const fs::path folder = out_ / "dvd";
  ASSERT_EQ(author(GetDiscHandle(GetDiscProjekt()), folder.c_str()), 0);
  ASSERT_TRUE(fs::exists(folder / "VIDEO_TS" / "VIDEO_TS.IFO"));

  const std::string listing = (out_ / "lsdvd.txt").string();
  ASSERT_TRUE(RunTool({"lsdvd", folder.string()}, listing));
  const std::string text = jxtest::ReadFileText(listing);
  EXPECT_NE(text.find("Title: 01, Length: 00:00:03"), std::string::npos) << text;
  const size_t first = text.find("Title: 01");
  const std::string firstLine = first == std::string::npos ? "" : text.substr(first, text.find('\n', first) - first);
  EXPECT_NE(firstLine.find("Chapters: 03"), std::string::npos) << text;
  EXPECT_NE(text.find("Title: 02, Length: 00:00:02"), std::string::npos) << text;
  EXPECT_NE(text.find("Chapters: 01"), std::string::npos) << text;
  EXPECT_EQ(text.find("Title: 03"), std::string::npos) << text;

  dvd_reader_t* dvd = DVDOpen(folder.c_str());
  ASSERT_NE(dvd, nullptr);
  ifo_handle_t* vmg = ifoOpen(dvd, 0);
  ASSERT_NE(vmg, nullptr);
  EXPECT_EQ(vmg->vmgi_mat->vmg_nr_of_title_sets, 2);
  ASSERT_NE(vmg->tt_srpt, nullptr);
  ASSERT_EQ(vmg->tt_srpt->nr_of_srpts, 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(vmg->tt_srpt->title[i].nr_of_ptts, i == 0 ? 3 : 1) << i;
  for (int set = 1; set <= 2; ++set) {
    ifo_handle_t* vts = ifoOpen(dvd, set);
    EXPECT_NE(vts, nullptr) << set;
    if (vts) ifoClose(vts);
  }
  ifoClose(vmg);
  DVDClose(dvd);
  // Each title's stream is what the conversion made.
  EXPECT_EQ(Probe(folder / "VIDEO_TS" / "VTS_01_1.VOB", "stream=codec_name,width,height", "v:0"), "mpeg2video,720,576");
  EXPECT_EQ(Probe(folder / "VIDEO_TS" / "VTS_02_1.VOB", "stream=codec_name,sample_rate", "a:0"), "mp2,48000");
}

TEST_F(DiscConversionTest, TwoMoviesBurnAsAnImageThatXorrisoListsAndAgainToTheSimulatedDrive) {
  ASSERT_NO_FATAL_FAILURE(BuildMovie());
  ProjektInfo* second = SecondMovie();
  ASSERT_NE(second, nullptr);
  UpdateMovieInDiscProjekt(first_);
  UpdateMovieInDiscProjekt(second);
  std::snprintf(SampleBase->sb_TempDirectory, sizeof SampleBase->sb_TempDirectory, "%s", out_.c_str());
  ResetBurnerProgramPath();
  const fs::path image = DefaultDiscImagePath();
  EXPECT_EQ(image, out_ / "DiscImage.iso");
  ASSERT_TRUE(BurnDiscProjektToImage(nullptr));
  ASSERT_EQ(WaitForLastBurner(), 0);
  const std::string listing = (out_ / "xorriso.txt").string();
  ASSERT_TRUE(RunTool({"xorriso", "-indev", image.string(), "-ls", "/VIDEO_TS"}, listing));
  const std::string text = jxtest::ReadFileText(listing);
  for (const char* name : {"'VIDEO_TS.IFO'", "'VTS_01_0.IFO'", "'VTS_01_1.VOB'", "'VTS_02_1.VOB'"})
    EXPECT_NE(text.find(name), std::string::npos) << name << "\n" << text;

  // The image in the temporary folder burned again, to a drive that is a file.
  const fs::path drive = out_ / "drive.img";
  setenv("JX_BURNER_DRIVE", ("stdio:" + drive.string()).c_str(), 1);
  const bool again = BurnDiscImageAgain();
  const int code = WaitForLastBurner();
  unsetenv("JX_BURNER_DRIVE");
  ASSERT_TRUE(again);
  EXPECT_EQ(code, 0);
  ASSERT_TRUE(RunTool({"xorriso", "-indev", drive.string(), "-ls", "/VIDEO_TS"}, listing));
  EXPECT_NE(jxtest::ReadFileText(listing).find("'VTS_02_1.VOB'"), std::string::npos);
}

// The buttons of the first navigation packet of the menu's VOB.
int MenuButtonCount(dvd_reader_t* dvd) {
  dvd_file_t* menu = DVDOpenFile(dvd, 0, DVD_READ_MENU_VOBS);
  if (!menu) return -1;
  std::vector<unsigned char> block(DVD_VIDEO_LB_LEN * 8);
  const ssize_t read = DVDReadBlocks(menu, 0, 8, block.data());
  DVDCloseFile(menu);
  for (ssize_t b = 0; b < read; ++b) {
    unsigned char* pack = block.data() + b * DVD_VIDEO_LB_LEN;
    // A navigation pack: the pack header, the system header, then the PCI packet (stream 0xBF, sub-stream 0).
    if (pack[0] == 0 && pack[1] == 0 && pack[2] == 1 && pack[3] == 0xBA && pack[0x26] == 0 && pack[0x27] == 0 &&
        pack[0x28] == 1 && pack[0x29] == 0xBF && pack[0x2C] == 0) {
      pci_t pci{};
      navRead_PCI(&pci, pack + 0x2D);
      return pci.hli.hl_gi.btn_ns;
    }
  }
  return 0;
}

// An animated menu of numbered pictures: the unbroken run from 0000 becomes
// its frames, the last one held to the menu's end; the library's pictures in
// the disc's temporary folder go afterwards, a user's pictures elsewhere stay,
// and the number after a gap is neither used nor deleted.
TEST_F(DiscConversionTest, AnAnimatedMenuEncodesItsNumberedPicturesAndRemovesOnlyTheLibrarysOwn) {
  InstallMenuRenderServices();
  const fs::path library = fs::path(DiscTempFolder()) / "animated-menu";
  const fs::path own = out_ / "own-menu";
  for (const fs::path& folder : {library, own}) {
    fs::create_directories(folder);
    for (const char* number : {"0000", "0001", "0003"})
      ASSERT_TRUE(RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=720x576:rate=1",
                           "-frames:v", "1", "-pix_fmt", "bgr24", (folder / (std::string("menu") + number + ".bmp")).string()}));
  }
  EXPECT_EQ(AnimatedMenuPictures((library / "menu0000.bmp").string()),
            (std::vector<std::string>{(library / "menu0000.bmp").string(), (library / "menu0001.bmp").string()}));
  EXPECT_TRUE(AnimatedMenuPictures((library / "menu0001.bmp").string()).empty()) << "a run starts at 0000";

  EncodeAnimInfo info{};
  info.cbSize = kEncodeAnimInfoSize;
  info.videoLength.value = 48000 * 2;  // two seconds
  info.lengthMode = 1;
  info.aspect = 4.0f / 3.0f;
  ContentFormat format{};
  format.cbSize = kContentFormatSize;
  MenuDescription menu{};
  menu.cbSize = sizeof menu;

  // Without a target: the size, counted among the animated menus.
  DiscState().pass = UsedSizePass{};
  DiscState().pass.active = true;
  ASSERT_EQ(CBEncodeAnimatedMenu(nullptr, &menu, nullptr, (library / "menu0000.bmp").c_str(), nullptr, &info, &format,
                                 nullptr, nullptr, nullptr),
            0);
  int64_t size = 0;
  std::memcpy(&size, format.reserved32, sizeof size);
  EXPECT_GT(size, 0);
  EXPECT_EQ(DiscState().pass.animatedMenuBytes, size);
  EXPECT_DOUBLE_EQ(DiscState().pass.animatedMenuSeconds, 2.3);
  EXPECT_EQ(DiscState().pass.stillMenuBytes, 0);
  DiscState().pass = UsedSizePass{};

  for (const fs::path& folder : {library, own}) {
    SCOPED_TRACE(folder.string());
    const fs::path target = out_ / (folder.filename().string() + ".mpg");
    ASSERT_EQ(CBEncodeAnimatedMenu(target.c_str(), &menu, nullptr, (folder / "menu0000.bmp").c_str(), nullptr, &info,
                                   &format, nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(Probe(target, "stream=codec_name,width,height,nb_read_frames", "v:0").substr(0, 19),
              "mpeg2video,720,576,");
    EXPECT_NEAR(Duration(target), 2.0, 0.2);
    const bool libraries = folder == library;
    EXPECT_EQ(fs::exists(folder / "menu0000.bmp"), !libraries);
    EXPECT_EQ(fs::exists(folder / "menu0001.bmp"), !libraries);
    EXPECT_TRUE(fs::exists(folder / "menu0003.bmp"));
  }
  // A name without the four digits is no sequence.
  EXPECT_EQ(CBEncodeAnimatedMenu((out_ / "x.mpg").c_str(), &menu, nullptr, (own / "menu0003.bmp").c_str(), nullptr,
                                 &info, &format, nullptr, nullptr, nullptr),
            1);
}

// A packed 24-bit picture of one colour.
std::vector<uint8_t> SolidPicture(int width, int height, uint8_t blue, uint8_t green, uint8_t red) {
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
  std::vector<uint8_t> dib(sizeof(BITMAPINFOHEADER) + stride * height, 0);
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = width;
  header->biHeight = height;
  header->biPlanes = 1;
  header->biBitCount = 24;
  header->biSizeImage = static_cast<DWORD>(stride * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = dib.data() + sizeof(BITMAPINFOHEADER) + y * stride + x * 3;
      p[0] = blue, p[1] = green, p[2] = red;
    }
  return dib;
}

TEST_F(DiscConversionTest, AMenuIsRenderedOverItsBackgroundWithItsSound) {
  InstallMenuRenderServices();
  const fs::path background = out_ / "waves.mp4", sound = out_ / "theme.wav", mute = out_ / "mute.mp4";
  ASSERT_TRUE(RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25", "-t", "3",
                       "-pix_fmt", "yuv420p", background.string()}));
  ASSERT_TRUE(RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000",
                       "-t", "2", sound.string()}));
  ASSERT_TRUE(RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=25", "-t", "2",
                       "-pix_fmt", "yuv420p", mute.string()}));
  const std::vector<uint8_t> picture = SolidPicture(720, 576, 255, 0, 0);  // blue
  EncodeAnimInfo info{};
  info.cbSize = kEncodeAnimInfoSize;
  info.videoLength.value = 48000 * 2;
  info.audioLength.value = 48000 * 2;
  info.lengthMode = 0;
  info.loopVideo = 1;
  info.aspect = 1.6f;  // nearer to 16:9
  // First a menu without a background: the picture and the sound.
  MenuDescription menu{};
  menu.cbSize = sizeof menu;
  menu.kind = 0;
  menu.background = nullptr;
  ContentFormat format{};
  format.cbSize = kContentFormatSize;

  // The peak of a file's decoded sound.
  auto peak = [&](const fs::path& file) {
    const fs::path pcm = out_ / "menu.pcm";
    if (!RunTool({"ffmpeg", "-v", "error", "-y", "-i", file.string(), "-vn", "-ac", "1", "-f", "s16le", pcm.string()}))
      return -1;
    const std::vector<uint8_t> bytes = jxtest::ReadFileBytes(pcm.string());
    int highest = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
      highest = std::max(highest, std::abs(static_cast<int>(static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8))));
    return highest;
  };

  struct Case {
    const char* name;
    const fs::path* soundFile;
    bool loud;
  } cases[] = {{"with-sound", &sound, true}, {"video-only-sound", &mute, false}, {"no-sound", nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path target = out_ / (std::string(c.name) + ".mpg");
    ASSERT_EQ(CBEncodeMenu(target.c_str(), &menu, c.soundFile ? c.soundFile->c_str() : nullptr, picture.data(), nullptr,
                           &info, &format, nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(Probe(target, "stream=codec_name,width,height,display_aspect_ratio", "v:0"), "mpeg2video,720,576,16:9");
    EXPECT_EQ(Probe(target, "stream=codec_name,sample_rate", "a:0"), "mp2,48000");
    EXPECT_NEAR(Duration(target), 2.0, 0.2);
    const int highest = peak(target);
    if (c.loud) {
      EXPECT_GT(highest, 3000);
    } else {
      EXPECT_LT(highest, 300);
    }
    // The menu picture covers the frame.
    const fs::path frame = out_ / "frame.rgb";
    ASSERT_TRUE(RunTool({"ffmpeg", "-v", "error", "-y", "-ss", "1", "-i", target.string(), "-frames:v", "1", "-vf",
                         "crop=2:2:360:288", "-pix_fmt", "rgb24", "-f", "rawvideo", frame.string()}));
    const std::vector<uint8_t> rgb = jxtest::ReadFileBytes(frame.string());
    ASSERT_GE(rgb.size(), 3u);
    EXPECT_LT(rgb[0], 40);
    EXPECT_GT(rgb[2], 200);
  }
  // Over the background video with an alpha picture, left half white and
  // right half black: the menu on the left, the background on the right.
  menu.background = const_cast<char*>(background.c_str());
  std::vector<uint8_t> alpha = SolidPicture(720, 576, 255, 255, 255);
  for (int y = 0; y < 576; ++y)
    std::memset(alpha.data() + sizeof(BITMAPINFOHEADER) + y * 720 * 3 + 360 * 3, 0, 360 * 3);
  const fs::path masked = out_ / "masked.mpg";
  ASSERT_EQ(CBEncodeMenu(masked.c_str(), &menu, sound.c_str(), picture.data(), alpha.data(), &info, &format, nullptr,
                         nullptr, nullptr),
            0);
  EXPECT_EQ(Probe(masked, "stream=codec_name,width,height", "v:0"), "mpeg2video,720,576");
  auto pixel = [&](const fs::path& file, int x, int y) {
    const fs::path raw = out_ / "pixel.rgb";
    RunTool({"ffmpeg", "-v", "error", "-y", "-ss", "1", "-i", file.string(), "-frames:v", "1", "-vf",
             "crop=2:2:" + std::to_string(x) + ":" + std::to_string(y), "-pix_fmt", "rgb24", "-f", "rawvideo",
             raw.string()});
    std::vector<uint8_t> rgb = jxtest::ReadFileBytes(raw.string());
    rgb.resize(3);
    return rgb;
  };
  const std::vector<uint8_t> left = pixel(masked, 180, 288), right = pixel(masked, 540, 288);
  EXPECT_LT(left[0], 40);
  EXPECT_LT(left[1], 40);
  EXPECT_GT(left[2], 200);
  EXPECT_FALSE(right[0] < 40 && right[1] < 40 && right[2] > 200) << "the background shows through";
  EXPECT_GT(right[0] + right[1] + right[2], 100) << "the background shows through";
  // The next menu shows its own picture, not the last one's.
  menu.background = nullptr;
  const std::vector<uint8_t> red = SolidPicture(720, 576, 0, 0, 255);
  const fs::path next = out_ / "next.mpg";
  ASSERT_EQ(CBEncodeMenu(next.c_str(), &menu, nullptr, red.data(), nullptr, &info, &format, nullptr, nullptr, nullptr),
            0);
  const std::vector<uint8_t> shown = pixel(next, 360, 288);
  EXPECT_GT(shown[0], 200);
  EXPECT_LT(shown[2], 40);
  // No "DVDMENUE" movie stays behind.
  for (MinNode* node = SampleBase->sb_PLProjektList.mlh_Head; node && node->mln_Succ; node = node->mln_Succ)
    EXPECT_STRNE(reinterpret_cast<ProjektInfo*>(node)->pi_FileName, "DVDMENUE");
}

// With the setting "DebugMenuVipPath" each menu's movie is kept as a movie
// file there, the next one beside it under a numbered name; without it none.
TEST_F(DiscConversionTest, TheDebugSettingKeepsEachMenusMovieAsAMovieFile) {
  InstallMenuRenderServices();
  const std::vector<uint8_t> picture = SolidPicture(720, 576, 0, 255, 0);
  EncodeAnimInfo info{};
  info.cbSize = kEncodeAnimInfoSize;
  info.videoLength.value = 48000;
  info.lengthMode = 1;
  info.aspect = 4.0f / 3.0f;
  MenuDescription menu{};
  menu.cbSize = sizeof menu;
  ContentFormat format{};
  format.cbSize = kContentFormatSize;
  const fs::path kept = out_ / "menus" / "Menu.LRF";
  fs::create_directories(kept.parent_path());
  auto encode = [&](const char* name) {
    return CBEncodeMenu((out_ / name).c_str(), &menu, nullptr, picture.data(), nullptr, &info, &format, nullptr,
                        nullptr, nullptr);
  };
  ASSERT_EQ(encode("plain.mpg"), 0);
  EXPECT_TRUE(fs::is_empty(kept.parent_path()));
  ASSERT_TRUE(WriteConfigFileString(kConfigProgramIni, "DiscMaker", "DebugMenuVipPath", kept.c_str()));
  ASSERT_EQ(encode("first.mpg"), 0);
  ASSERT_EQ(encode("second.mpg"), 0);
  WriteConfigFileString(kConfigProgramIni, "DiscMaker", "DebugMenuVipPath", "");
  ASSERT_TRUE(fs::exists(kept));
  EXPECT_TRUE(IsMovieFileContent(kept.c_str()));
  const fs::path next = kept.parent_path() / "Menu000.LRF";
  ASSERT_TRUE(fs::exists(next));
  EXPECT_TRUE(IsMovieFileContent(next.c_str()));
  EXPECT_EQ(Probe(out_ / "second.mpg", "stream=codec_name", "v:0"), "mpeg2video") << "the menu is encoded all the same";
  for (MinNode* node = SampleBase->sb_PLProjektList.mlh_Head; node && node->mln_Succ; node = node->mln_Succ)
    EXPECT_STRNE(reinterpret_cast<ProjektInfo*>(node)->pi_FileName, "Menu.LRF");
}

TEST_F(DiscConversionTest, ABackgroundVideoShorterThanTheMenuPlaysAgainFromItsStart) {
  InstallMenuRenderServices();
  // One second: half a second red, then half a second green.
  const fs::path background = out_ / "red-green.mp4";
  ASSERT_TRUE(RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "color=c=red:s=320x240:r=25:d=0.5", "-f",
                       "lavfi", "-i", "color=c=green:s=320x240:r=25:d=0.5", "-filter_complex", "concat=n=2:v=1:a=0",
                       "-pix_fmt", "yuv420p", background.string()}));
  const std::vector<uint8_t> picture = SolidPicture(720, 576, 255, 0, 0);
  std::vector<uint8_t> alpha = SolidPicture(720, 576, 255, 255, 255);  // the right half shows the background
  for (int y = 0; y < 576; ++y)
    std::memset(alpha.data() + sizeof(BITMAPINFOHEADER) + y * 720 * 3 + 360 * 3, 0, 360 * 3);
  EncodeAnimInfo info{};
  info.cbSize = kEncodeAnimInfoSize;
  info.videoLength.value = 48000 * 3;
  info.lengthMode = 1;
  info.loopVideo = 1;
  info.aspect = 4.0f / 3.0f;
  MenuDescription menu{};
  menu.cbSize = sizeof menu;
  menu.kind = 0;
  menu.background = const_cast<char*>(background.c_str());
  ContentFormat format{};
  format.cbSize = kContentFormatSize;
  const fs::path target = out_ / "looped.mpg";
  ASSERT_EQ(CBEncodeMenu(target.c_str(), &menu, nullptr, picture.data(), alpha.data(), &info, &format, nullptr,
                         nullptr, nullptr),
            0);
  EXPECT_NEAR(Duration(target), 3.0, 0.2);
  // One pixel of each of the menu's frames, at x on the middle line.
  auto column = [&](const fs::path& file, int x) {
    const fs::path raw = out_ / "column.rgb";
    RunTool({"ffmpeg", "-v", "error", "-y", "-i", file.string(), "-vf", "crop=2:2:" + std::to_string(x) + ":288",
             "-pix_fmt", "rgb24", "-f", "rawvideo", raw.string()});
    std::vector<std::array<uint8_t, 3>> frames;
    const std::vector<uint8_t> bytes = jxtest::ReadFileBytes(raw.string());
    for (size_t i = 0; i + 12 <= bytes.size(); i += 12) frames.push_back({bytes[i], bytes[i + 1], bytes[i + 2]});
    return frames;
  };
  const int pass = std::atoi(Probe(background, "stream=nb_frames", "v:0").c_str());
  ASSERT_GT(pass, 20);
  const auto shown = column(target, 540), menuSide = column(target, 180);
  ASSERT_GE(shown.size(), 75u);
  ASSERT_EQ(menuSide.size(), shown.size());
  // Each pass of the background starts red again, as its first did.
  for (int k = 0; k < 75; ++k) {
    const int in = k % pass;
    if (in < 3 || (in > pass / 2 - 3 && in < pass / 2 + 3) || in > pass - 3) continue;  // near a change
    SCOPED_TRACE(k);
    if (in < pass / 2) {
      EXPECT_GT(shown[k][0], 150);
      EXPECT_LT(shown[k][1], 90);
    } else {
      EXPECT_LT(shown[k][0], 90);
      EXPECT_GT(shown[k][1], 80);
    }
    EXPECT_GT(menuSide[k][2], 200) << "the menu picture stays on the left";
  }
}

// A background sound shorter than the menu that is set to loop is heard
// again in the menu's last second.
TEST_F(DiscConversionTest, ALoopingBackgroundSoundShorterThanTheMenuIsHeardToItsEnd) {
  InstallMenuRenderServices();
  const fs::path sound = out_ / "short.wav";
  ASSERT_TRUE(RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000",
                       "-t", "1", sound.string()}));
  const std::vector<uint8_t> picture = SolidPicture(720, 576, 255, 0, 0);
  EncodeAnimInfo info{};
  info.cbSize = kEncodeAnimInfoSize;
  info.videoLength.value = 48000 * 3;
  info.audioLength.value = 48000;
  info.lengthMode = 1;
  info.loopAudio = 1;
  info.aspect = 4.0f / 3.0f;
  MenuDescription menu{};
  menu.cbSize = sizeof menu;
  ContentFormat format{};
  format.cbSize = kContentFormatSize;
  const fs::path target = out_ / "looped-sound.mpg";
  ASSERT_EQ(CBEncodeMenu(target.c_str(), &menu, sound.c_str(), picture.data(), nullptr, &info, &format, nullptr,
                         nullptr, nullptr),
            0);
  const fs::path pcm = out_ / "looped-sound.pcm";
  ASSERT_TRUE(RunTool({"ffmpeg", "-v", "error", "-y", "-i", target.string(), "-vn", "-ac", "1", "-ar", "48000", "-f",
                       "s16le", pcm.string()}));
  const std::vector<uint8_t> bytes = jxtest::ReadFileBytes(pcm.string());
  // The peak of each half second of the menu's sound.
  std::vector<int> peaks;
  for (size_t from = 0; from + 48000 <= bytes.size(); from += 48000) {
    int highest = 0;
    for (size_t i = from; i + 1 < from + 48000; i += 2)
      highest = std::max(highest, std::abs(static_cast<int>(static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8))));
    peaks.push_back(highest);
  }
  ASSERT_GE(peaks.size(), 5u);
  for (size_t i = 0; i < 5; ++i) EXPECT_GT(peaks[i], 3000) << "half second " << i;
}

// A background video's own sound goes with its pictures: when the video
// plays again from its start, so does its sound, and when the menu starts
// into the video, its sound starts there too.
TEST_F(DiscConversionTest, ABackgroundVideosOwnSoundPlaysAgainWithItsPictures) {
  InstallMenuRenderServices();
  // One second: a tone for the first half, silence for the second.
  const fs::path background = out_ / "tone-video.mp4";
  ASSERT_TRUE(RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "color=c=blue:s=320x240:r=25:d=1", "-f",
                       "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=0.5", "-af", "apad", "-t", "1",
                       "-pix_fmt", "yuv420p", "-c:a", "aac", background.string()}));
  const std::vector<uint8_t> picture = SolidPicture(720, 576, 255, 0, 0);
  struct Case {
    const char* what;
    int64_t start;  // samples into the video where the menu begins
  } const cases[] = {{"from the video's start", 0}, {"a quarter second into the video", 12000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EncodeAnimInfo info{};
    info.cbSize = kEncodeAnimInfoSize;
    info.videoStart.value = c.start;
    info.videoLength.value = 48000 * 3;
    info.lengthMode = 1;
    info.loopVideo = 1;
    info.addBackground = 1;  // with its sound
    info.aspect = 4.0f / 3.0f;
    MenuDescription menu{};
    menu.cbSize = sizeof menu;
    menu.kind = 0;
    menu.background = const_cast<char*>(background.c_str());
    ContentFormat format{};
    format.cbSize = kContentFormatSize;
    const fs::path target = out_ / "tone-menu.mpg";
    ASSERT_EQ(CBEncodeMenu(target.c_str(), &menu, nullptr, picture.data(), nullptr, &info, &format, nullptr,
                           nullptr, nullptr),
              0);
    const fs::path pcm = out_ / "tone-menu.pcm";
    ASSERT_TRUE(RunTool({"ffmpeg", "-v", "error", "-y", "-i", target.string(), "-vn", "-ac", "1", "-ar", "48000",
                         "-f", "s16le", pcm.string()}));
    const std::vector<uint8_t> bytes = jxtest::ReadFileBytes(pcm.string());
    // The peak of each tenth of a second of the menu's sound, against the
    // video's own time: a tone in the first half of each of its seconds.
    auto peak = [&](int64_t from) {
      int highest = 0;
      for (int64_t i = from * 2; i + 1 < (from + 4800) * 2 && i + 1 < static_cast<int64_t>(bytes.size()); i += 2)
        highest = std::max(highest, std::abs(static_cast<int>(static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8))));
      return highest;
    };
    ASSERT_GE(bytes.size(), static_cast<size_t>(2 * 48000 * 2.8));
    for (int tenth = 0; tenth < 28; ++tenth) {
      const int64_t at = tenth * 4800;
      const int64_t inVideo = (at + c.start) % 48000;
      if (inVideo < 4800 || (inVideo > 16800 && inVideo < 33600) || inVideo > 43200) continue;  // near a change
      if (inVideo < 24000) EXPECT_GT(peak(at), 3000) << "tenth " << tenth;
      else EXPECT_LT(peak(at), 300) << "tenth " << tenth;
    }
  }
}

TEST_F(DiscConversionTest, AMovieBehindTheMenuIsRenderedFirstAndKeepsItsRange) {
  ASSERT_NO_FATAL_FAILURE(BuildMovie());
  InstallMenuRenderServices();
  const RangeInfo range = movie_->pi_RangeInfo;
  const std::vector<uint8_t> picture = SolidPicture(720, 576, 0, 255, 0);
  EncodeAnimInfo info{};
  info.cbSize = kEncodeAnimInfoSize;
  info.videoStart.value = 48000;
  info.videoLength.value = 48000 * 2;
  info.lengthMode = 1;
  info.aspect = 1.5f;  // nearer to 4:3
  MenuDescription menu{};
  menu.cbSize = sizeof menu;
  menu.kind = 1;
  menu.background = movie_;
  ContentFormat format{};
  format.cbSize = kContentFormatSize;
  std::remove(MenuTempFile("_MenuMovie_.mpg").c_str());
  const fs::path target = out_ / "movie-menu.mpg";
  ASSERT_EQ(CBEncodeMenu(target.c_str(), &menu, nullptr, picture.data(), nullptr, &info, &format, nullptr, nullptr,
                         nullptr),
            0);
  EXPECT_EQ(Probe(target, "stream=codec_name,display_aspect_ratio", "v:0"), "mpeg2video,4:3");
  EXPECT_NEAR(Duration(target), 2.0, 0.2);
  // The movie's two seconds from its first became the menu's background.
  const fs::path rendered = MenuTempFile("_MenuMovie_.mpg");
  EXPECT_EQ(Probe(rendered, "stream=codec_name", "v:0"), "mpeg2video");
  EXPECT_NEAR(Duration(rendered), 2.0, 0.2);
  EXPECT_EQ(movie_->pi_RangeInfo.ri_Left, range.ri_Left);
  EXPECT_EQ(movie_->pi_RangeInfo.ri_Right, range.ri_Right);
  EXPECT_TRUE(IsLoadedProjekt(movie_)) << "the disc's movies stay open";
}

TEST(DiscMenuLength, TheLengthModeChoosesVideoOrSoundInTheMoviesSamples) {
  EncodeAnimInfo info{};
  info.cbSize = kEncodeAnimInfoSize;
  info.videoStart.value = 48000;   // 1 s
  info.videoLength.value = 96000;  // 2 s
  info.audioStart.value = 24000;   // 0.5 s
  info.audioLength.value = 144000; // 3 s
  struct Case {
    uint32_t mode;
    int64_t start, length;  // at 44,100 a second, without a movie
  } cases[] = {{0, 44100, 132300}, {1, 44100, 88200}, {2, 22050, 132300}, {7, 44100, 88200}};
  for (const Case& c : cases) {
    info.lengthMode = c.mode;
    EXPECT_EQ(GetEncodeAnimStart(info, nullptr), c.start) << c.mode;
    EXPECT_EQ(GetEncodeAnimLength(info, nullptr), c.length) << c.mode;
  }
  // Equal lengths in mode 0: the sound's; a record of another format is taken as it is.
  info.lengthMode = 0;
  info.audioLength = DiscTimeRecord{1, 0, 88200};
  EXPECT_EQ(GetEncodeAnimLength(info, nullptr), 88200);
}

// A module that smart renders, with the bit-rate parameter 34.
class SmartModule : public exporttest::FakeModule, public IJXParameter {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (IsEqualGUID(iid, IID_IJXParameter) && parameters) {
      *out = static_cast<IJXParameter*>(this);
      AddRef();
      return S_OK;
    }
    return FakeModule::QueryInterface(iid, out);
  }
  ULONG AddRef() override { return FakeModule::AddRef(); }
  ULONG Release() override { return FakeModule::Release(); }
  HRESULT GetParameter(DWORD id, DWORD* type, void* value, DWORD* size, DWORD) override {
    if (id != 34 || !type || *type != 5 || !size || *size != 4 || !value) return E_INVALIDARG;
    std::memcpy(value, &bound, 4);
    return S_OK;
  }
  HRESULT SetParameter(DWORD, DWORD, const void*, DWORD, DWORD) override { return E_NOTIMPL; }
  uint32_t bound = 0;
  bool parameters = true;
};

TEST(DiscSmartRender, TheBitRateBoundModeIsTheModulesParameter34) {
  SmartModule module;
  IJXVideoExport* saved = DiscState().exporter;
  DiscState().exporter = nullptr;
  EXPECT_EQ(IsSmartRenderBitrateBound(), -1) << "without the disc exporter";
  DiscState().exporter = &module;
  struct Case {
    DWORD flags;
    bool parameters;
    uint32_t bound;
    int32_t answer;
  } cases[] = {{0, true, 1, 0}, {EXPORT_FLAG_DV_SMART_COPY, false, 1, 0}, {EXPORT_FLAG_DV_SMART_COPY, true, 0, 0},
               {EXPORT_FLAG_DV_SMART_COPY, true, 1, 1}};
  for (const Case& c : cases) {
    module.info.vsi_Flags = c.flags;
    module.parameters = c.parameters;
    module.bound = c.bound;
    EXPECT_EQ(IsSmartRenderBitrateBound(), c.answer) << c.flags << " " << c.parameters << " " << c.bound;
  }
  DiscState().exporter = saved;
}

TEST_F(DiscConversionTest, AMenuFrameSizeTheDiscDoesNotKnowFails) {
  ContentFormat format{};
  format.cbSize = kContentFormatSize;
  format.dvdFrameSize = 4;
  EXPECT_EQ(ConfigureExportForDvdMenu(GetDiscExporter(), format, 4.0 / 3.0), E_FAIL);
  format.dvdFrameSize = 0;  // the DVD's own 720 x 576
  EXPECT_EQ(ConfigureExportForDvdMenu(GetDiscExporter(), format, 4.0 / 3.0), S_OK);
  EXPECT_EQ(ConfigureExportForDvdMenu(nullptr, format, 4.0 / 3.0), E_FAIL);
}

TEST_F(DiscConversionTest, ADiscWithAMenuPictureGetsAMainMenuWithAButtonPerTitle) {
  ASSERT_NO_FATAL_FAILURE(BuildMovie());
  ProjektInfo* second = SecondMovie();
  ASSERT_NE(second, nullptr);
  InstallMenuRenderServices();
  UpdateMovieInDiscProjekt(first_);
  UpdateMovieInDiscProjekt(second);
  const fs::path picture = out_ / "beach.png";
  ASSERT_TRUE(RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=640x480:rate=1", "-frames:v",
                       "1", picture.string()}));
  auto setMenu = DiscExport<SetDiscMenuFn>("SetDiscMenu");
  ASSERT_NE(setMenu, nullptr);
  ASSERT_EQ(setMenu(GetDiscHandle(GetDiscProjekt()), picture.c_str()), 0);
  auto author = DiscExport<AuthorVideoDiscFn>("AuthorVideoDisc");
  const fs::path folder = out_ / "menu-dvd";
  ASSERT_EQ(author(GetDiscHandle(GetDiscProjekt()), folder.c_str()), 0);

  dvd_reader_t* dvd = DVDOpen(folder.c_str());
  ASSERT_NE(dvd, nullptr);
  ifo_handle_t* vmg = ifoOpen(dvd, 0);
  ASSERT_NE(vmg, nullptr);
  EXPECT_NE(vmg->vmgi_mat->vmgm_vobs, 0u);  // the video manager has its menu
  ASSERT_NE(vmg->pgci_ut, nullptr);
  EXPECT_EQ(vmg->vmgi_mat->vmg_nr_of_title_sets, 2);
  ifoClose(vmg);
  EXPECT_EQ(MenuButtonCount(dvd), 2);
  DVDClose(dvd);
  // The menu's VOB: the still and its buttons' subpicture.
  const fs::path vob = folder / "VIDEO_TS" / "VIDEO_TS.VOB";
  EXPECT_EQ(Probe(vob, "stream=codec_name", "v:0"), "mpeg2video");
  EXPECT_EQ(Probe(vob, "stream=codec_name", "s:0"), "dvd_subtitle");
  for (int title = 1; title <= 2; ++title) {
    const fs::path titleVob = folder / "VIDEO_TS" / ("VTS_0" + std::to_string(title) + "_1.VOB");
    EXPECT_EQ(Probe(titleVob, "stream=codec_name", "v:0"), "mpeg2video") << title;
    EXPECT_EQ(Probe(titleVob, "stream=codec_name", "a:0"), "mp2") << title;
  }
}

TEST_F(DiscConversionTest, AMainMenuOverAVideoPlaysItsSoundOnTheDisc) {
  ASSERT_NO_FATAL_FAILURE(BuildMovie());
  ProjektInfo* second = SecondMovie();
  ASSERT_NE(second, nullptr);
  InstallMenuRenderServices();
  UpdateMovieInDiscProjekt(first_);
  UpdateMovieInDiscProjekt(second);
  const fs::path picture = out_ / "frame.png", video = out_ / "waves.mp4", sound = out_ / "theme.wav";
  // The picture's left half blue, its right half black, where the video shows.
  ASSERT_TRUE(RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "color=c=blue:size=320x480", "-frames:v",
                       "1", "-vf", "pad=640:480:0:0:black", picture.string()}));
  ASSERT_TRUE(RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25", "-t", "1",
                       "-pix_fmt", "yuv420p", video.string()}));
  ASSERT_TRUE(RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000",
                       "-t", "3", sound.string()}));
  const DiscHandle disc = GetDiscHandle(GetDiscProjekt());
  ASSERT_EQ(DiscExport<SetDiscMenuFn>("SetDiscMenu")(disc, picture.c_str()), 0);
  ASSERT_EQ(DiscExport<SetDiscMenuMediaFn>("SetDiscMenuMedia")(disc, video.c_str(), sound.c_str()), 0);
  const fs::path folder = out_ / "sound-menu-dvd";
  ASSERT_EQ(DiscExport<AuthorVideoDiscFn>("AuthorVideoDisc")(disc, folder.c_str()), 0);

  dvd_reader_t* dvd = DVDOpen(folder.c_str());
  ASSERT_NE(dvd, nullptr);
  EXPECT_EQ(MenuButtonCount(dvd), 2);
  DVDClose(dvd);
  // The menu lasts as long as its sound, and the sound is heard.
  const fs::path vob = folder / "VIDEO_TS" / "VIDEO_TS.VOB";
  EXPECT_EQ(Probe(vob, "stream=codec_name", "a:0"), "mp2");
  EXPECT_EQ(Probe(vob, "stream=codec_name", "s:0"), "dvd_subtitle");
  EXPECT_NEAR(Duration(vob), 3.0, 0.3);
  const fs::path pcm = out_ / "menu.pcm";
  ASSERT_TRUE(RunTool({"ffmpeg", "-v", "error", "-y", "-i", vob.string(), "-vn", "-ac", "1", "-f", "s16le", pcm.string()}));
  const std::vector<uint8_t> bytes = jxtest::ReadFileBytes(pcm.string());
  int highest = 0;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    highest = std::max(highest, std::abs(static_cast<int>(static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8))));
  EXPECT_GT(highest, 3000);
  auto pixel = [&](int x, int y, const char* at) {
    const fs::path raw = out_ / "pixel.rgb";
    RunTool({"ffmpeg", "-v", "error", "-y", "-ss", at, "-i", vob.string(), "-frames:v", "1", "-vf",
             "crop=2:2:" + std::to_string(x) + ":" + std::to_string(y), "-pix_fmt", "rgb24", "-f", "rawvideo",
             raw.string()});
    std::vector<uint8_t> rgb = jxtest::ReadFileBytes(raw.string());
    rgb.resize(3);
    return rgb;
  };
  const std::vector<uint8_t> left = pixel(180, 300, "0.5"), right = pixel(540, 300, "0.5");
  EXPECT_GT(left[2], 200);
  EXPECT_LT(left[0] + left[1], 80);
  EXPECT_GT(right[0] + right[1] + right[2], 100) << "the video shows where the picture is black";
}

// The whole road at once: two movies with their chapters, a main menu with a
// button a title over a picture and with a sound, burned through the burner
// to an image and that image again to a drive that is a file; the image's
// disc folder read by lsdvd, libdvdread and ffprobe.
TEST_F(DiscConversionTest, ChaptersAMenuAndItsSoundBurnToAnImageAndADriveThatTheReadersRead) {
  ASSERT_NO_FATAL_FAILURE(BuildMovie());
  ProjektInfo* second = SecondMovie();
  ASSERT_NE(second, nullptr);
  InstallMenuRenderServices();
  UpdateMovieInDiscProjekt(first_);
  UpdateMovieInDiscProjekt(second);
  ChapterMarkerSettings chapters;
  chapters.option = 4;  // one every interval
  chapters.interval = 1;
  ASSERT_EQ(GenerateChapterMarkers(first_, chapters, 1), 0);
  ASSERT_EQ(GenerateChapterMarkers(second, chapters, 1), 0);
  const int32_t chaptersOf[2] = {CountChapterMarkers(first_), CountChapterMarkers(second)};
  ASSERT_GT(chaptersOf[0], 1);
  ASSERT_GT(chaptersOf[1], 1);
  const fs::path picture = out_ / "beach.png", sound = out_ / "theme.wav";
  ASSERT_TRUE(RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=640x480:rate=1", "-frames:v",
                       "1", picture.string()}));
  ASSERT_TRUE(RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000",
                       "-t", "2", sound.string()}));
  const DiscHandle disc = GetDiscHandle(GetDiscProjekt());
  ASSERT_EQ(DiscExport<SetDiscMenuFn>("SetDiscMenu")(disc, picture.c_str()), 0);
  ASSERT_EQ(DiscExport<SetDiscMenuMediaFn>("SetDiscMenuMedia")(disc, "", sound.c_str()), 0);

  std::snprintf(SampleBase->sb_TempDirectory, sizeof SampleBase->sb_TempDirectory, "%s", out_.c_str());
  ResetBurnerProgramPath();
  ASSERT_TRUE(BurnDiscProjektToImage(nullptr));
  ASSERT_EQ(WaitForLastBurner(), 0);
  const fs::path image = DefaultDiscImagePath();
  const std::string listing = (out_ / "xorriso.txt").string();
  ASSERT_TRUE(RunTool({"xorriso", "-indev", image.string(), "-ls", "/VIDEO_TS"}, listing));
  for (const char* name : {"'VIDEO_TS.IFO'", "'VIDEO_TS.VOB'", "'VTS_01_1.VOB'", "'VTS_02_1.VOB'"})
    EXPECT_NE(jxtest::ReadFileText(listing).find(name), std::string::npos) << name;
  const fs::path folder = out_ / "from-image";
  fs::create_directories(folder);
  ASSERT_TRUE(RunTool({"xorriso", "-osirrox", "on", "-indev", image.string(), "-extract", "/VIDEO_TS",
                       (folder / "VIDEO_TS").string()},
                      listing));

  // The titles with their lengths and chapters.
  const std::string titles = (out_ / "lsdvd.txt").string();
  ASSERT_TRUE(RunTool({"lsdvd", folder.string()}, titles));
  const std::string text = jxtest::ReadFileText(titles);
  const int32_t seconds[2] = {3, 2};
  for (int t = 0; t < 2; ++t) {
    char head[32];
    std::snprintf(head, sizeof head, "Title: %02d, Length: ", t + 1);
    const size_t at = text.find(head);
    ASSERT_NE(at, std::string::npos) << text;
    const std::string line = text.substr(at, text.find('\n', at) - at);
    int h = 0, m = 0, sec = 0;
    ASSERT_EQ(std::sscanf(line.c_str() + std::strlen(head), "%d:%d:%d", &h, &m, &sec), 3) << line;
    EXPECT_NEAR(h * 3600 + m * 60 + sec, seconds[t], 1) << line;
    char count[16];
    std::snprintf(count, sizeof count, "Chapters: %02d", chaptersOf[t]);
    EXPECT_NE(line.find(count), std::string::npos) << line;
  }
  EXPECT_EQ(text.find("Title: 03"), std::string::npos) << text;

  // The video manager's menu with its two buttons, and two title sets.
  dvd_reader_t* dvd = DVDOpen(folder.c_str());
  ASSERT_NE(dvd, nullptr);
  ifo_handle_t* vmg = ifoOpen(dvd, 0);
  ASSERT_NE(vmg, nullptr);
  EXPECT_NE(vmg->vmgi_mat->vmgm_vobs, 0u);
  EXPECT_EQ(vmg->vmgi_mat->vmg_nr_of_title_sets, 2);
  ifoClose(vmg);
  EXPECT_EQ(MenuButtonCount(dvd), 2);
  DVDClose(dvd);
  const fs::path menu = folder / "VIDEO_TS" / "VIDEO_TS.VOB";
  EXPECT_EQ(Probe(menu, "stream=codec_name", "s:0"), "dvd_subtitle");
  EXPECT_EQ(Probe(menu, "stream=codec_name", "a:0"), "mp2");
  for (int title = 1; title <= 2; ++title) {
    const fs::path vob = folder / "VIDEO_TS" / ("VTS_0" + std::to_string(title) + "_1.VOB");
    EXPECT_EQ(Probe(vob, "stream=codec_name", "v:0"), "mpeg2video") << title;
    EXPECT_EQ(Probe(vob, "stream=codec_name", "a:0"), "mp2") << title;
  }

  // The image burned again, to the drive that is a file.
  const fs::path drive = out_ / "drive.img";
  setenv("JX_BURNER_DRIVE", ("stdio:" + drive.string()).c_str(), 1);
  const bool again = BurnDiscImageAgain();
  const int code = WaitForLastBurner();
  unsetenv("JX_BURNER_DRIVE");
  ASSERT_TRUE(again);
  EXPECT_EQ(code, 0);
  ASSERT_TRUE(RunTool({"xorriso", "-indev", drive.string(), "-ls", "/VIDEO_TS"}, listing));
  EXPECT_NE(jxtest::ReadFileText(listing).find("'VIDEO_TS.VOB'"), std::string::npos);
}

// What the library told of an authoring, and when the program stops it: at
// the first percent from `stopFrom`, or at the `stopAtCall`th call after the
// step text `stopAfter` came.
struct Authoring {
  std::vector<std::string> steps;
  std::vector<int32_t> percents;
  int32_t stopFrom = -1;
  const char* stopAfter = nullptr;
  int stopAtCall = 0;
  int callsAfter = 0;
  int32_t answer = 1;
};

int32_t OnAuthoringProgress(int32_t percent, void* user) {
  auto* a = static_cast<Authoring*>(user);
  a->percents.push_back(percent);
  if (a->stopAfter && !a->steps.empty() && a->steps.back() == a->stopAfter && ++a->callsAfter >= a->stopAtCall)
    return a->answer;
  return a->stopFrom >= 0 && percent >= a->stopFrom ? a->answer : 0;
}

int32_t OnAuthoringMessage(const ProgressMessage* message, void* user) {
  static_cast<Authoring*>(user)->steps.push_back(message && message->text ? message->text : "");
  return 0;
}

// The authoring tells each step and its share, rising from 0 to 100, with
// the conversions' own progress inside their movies' shares.
TEST_F(DiscConversionTest, AnAuthoringTellsItsStepsAndARisingShareOfTheWhole) {
  ASSERT_NO_FATAL_FAILURE(TwoMoviesOnTheDisc());
  auto author = DiscExport<AuthorVideoDiscWithProgressFn>("AuthorVideoDiscWithProgress");
  ASSERT_NE(author, nullptr);
  struct Case {
    uint32_t type;
    const char* target;
    const char* last;  // the tool's step
    const char* made;  // what the target holds after
  };
  for (const Case& c : {Case{kDiscDvd, "dvd", "Authoring the disc", "dvd/VIDEO_TS/VIDEO_TS.IFO"},
                        Case{kDiscVcd, "disc.bin", "Writing the disc image", "disc.cue"}}) {
    SCOPED_TRACE(c.target);
    ASSERT_EQ(SwitchDiscType(c.type, true, 1), S_OK);
    Authoring told;
    const ProgressParms parms{kProgressParmsSize, &OnAuthoringProgress, &OnAuthoringMessage, &told};
    ASSERT_EQ(author(GetDiscHandle(GetDiscProjekt()), (out_ / c.target).c_str(), &parms), 0);
    EXPECT_TRUE(fs::exists(out_ / c.made));
    EXPECT_EQ(told.steps, (std::vector<std::string>{"Converting movie 1 of 2", "Converting movie 2 of 2", c.last}));
    ASSERT_FALSE(told.percents.empty());
    EXPECT_TRUE(std::is_sorted(told.percents.begin(), told.percents.end()));
    EXPECT_EQ(told.percents.front(), 0);
    EXPECT_EQ(told.percents.back(), 100);
    // Each movie's conversion moves the bar within its own half of the movies' share.
    auto within = [&](int32_t low, int32_t high) {
      return std::count_if(told.percents.begin(), told.percents.end(),
                           [&](int32_t p) { return p > low && p < high; });
    };
    EXPECT_GE(within(0, 45), 3);
    EXPECT_GE(within(45, 90), 3);
  }
}

// Cancel stops the authoring wherever it is, in a conversion or while the
// tool runs, and leaves neither what it wrote of the target nor the library's
// work folder; an older image it never wrote to stays. Another stop is a
// failure.
TEST_F(DiscConversionTest, ACancelledAuthoringStopsAndLeavesNothingBehind) {
  ASSERT_NO_FATAL_FAILURE(TwoMoviesOnTheDisc());
  const fs::path work = out_ / "work";
  fs::create_directories(work);
  ASSERT_EQ(SetDiscMakerTempDir(work.c_str()), 1);
  auto author = DiscExport<AuthorVideoDiscWithProgressFn>("AuthorVideoDiscWithProgress");
  ASSERT_NE(author, nullptr);
  struct Case {
    const char* what;
    uint32_t type;
    int32_t stopFrom;
    const char* stopAfter;
    int32_t answer, result;
    int32_t mostTold;  // the highest percent the program hears
    bool older;        // an older disc is at the target before: a VCD image and its CUE file, a DVD folder
  };
  const Case cases[] = {
      {"in the first movie", kDiscDvd, 20, nullptr, 1, kCbCancelled, 44, false},
      {"while dvdauthor runs", kDiscDvd, -1, "Authoring the disc", 1, kCbCancelled, 90, false},
      {"while vcdxbuild writes", kDiscVcd, -1, "Writing the disc image", 1, kCbCancelled, 90, false},
      {"the disc space ran out", kDiscDvd, 20, nullptr, 3, kCbFailed, 44, false},
      {"an older image stays when cancelled in the first movie", kDiscVcd, 20, nullptr, 1, kCbCancelled, 44, true},
      {"an older DVD folder stays when cancelled in the first movie", kDiscDvd, 20, nullptr, 1, kCbCancelled, 44,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(SwitchDiscType(c.type, true, 1), S_OK);
    const fs::path target = out_ / (c.type == kDiscDvd ? "stopped-dvd" : "stopped.bin");
    const fs::path cue = out_ / "stopped.cue";
    const fs::path older = c.type == kDiscDvd ? target / "VIDEO_TS" / "VIDEO_TS.IFO" : target;
    if (c.older) {
      fs::create_directories(older.parent_path());
      jxtest::WriteFileText(older, "an older disc");
      if (c.type == kDiscVcd) jxtest::WriteFileText(cue, "FILE \"stopped.bin\" BINARY\n");
    }
    Authoring told;
    told.stopFrom = c.stopFrom;
    told.stopAfter = c.stopAfter;
    told.stopAtCall = 2;  // the tool's start is told first, then the tool is asked about
    told.answer = c.answer;
    const ProgressParms parms{kProgressParmsSize, &OnAuthoringProgress, &OnAuthoringMessage, &told};
    EXPECT_EQ(author(GetDiscHandle(GetDiscProjekt()), target.c_str(), &parms), c.result);
    ASSERT_FALSE(told.percents.empty());
    EXPECT_LE(told.percents.back(), c.mostTold);
    EXPECT_NE(told.percents.back(), 100);
    EXPECT_EQ(fs::exists(target), c.older);
    EXPECT_EQ(fs::exists(cue), c.older && c.type == kDiscVcd);
    if (c.older) {
      EXPECT_EQ(jxtest::ReadFileText(older), "an older disc");
      fs::remove_all(target);
      fs::remove(cue);
    }
    if (c.result == kCbCancelled) {
      EXPECT_TRUE(fs::is_empty(work)) << fs::directory_iterator(work)->path();
    }
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(work, ec)) fs::remove_all(entry.path(), ec);
  }
}

// The burn's progress window, which the user cancels once the bar reaches
// `cancelFrom`.
struct BurnWindow final : DiscProgressWindow {
  static inline std::vector<std::string> texts;
  static inline std::vector<int32_t> percents;
  static inline int32_t cancelFrom = -1;
  void SetText(const char* text) override { texts.push_back(text); }
  void SetPercent(int32_t percent) override { percents.push_back(percent); }
  bool Cancelled() override { return cancelFrom >= 0 && !percents.empty() && percents.back() >= cancelFrom; }
};

// File > Burn to an image cancelled while the second movie converts: the
// window showed the steps, nothing of the disc stays in the temporary folder,
// no burner starts and nothing is said; the next burn writes the image.
TEST_F(DiscConversionTest, ABurnToAnImageCancelledInItsWindowLeavesNoImageAndNoFolder) {
  ASSERT_NO_FATAL_FAILURE(TwoMoviesOnTheDisc());
  const fs::path temp = out_ / "temp";
  fs::create_directories(temp);
  std::snprintf(SampleBase->sb_TempDirectory, sizeof SampleBase->sb_TempDirectory, "%s", temp.c_str());
  ASSERT_EQ(SetDiscMakerTempDir(temp.c_str()), 1);
  ResetBurnerProgramPath();
  const DiscHostServices before = DiscHostServiceSlot().Get();
  DiscHostServiceSlot().Update([](DiscHostServices& host) {
    host.openProgressWindow = [](const char*) -> DiscProgressWindow* { return new BurnWindow; };
    host.closeProgressWindow = [](DiscProgressWindow* window) { delete window; };
  });
  BurnWindow::texts.clear();
  BurnWindow::percents.clear();
  BurnWindow::cancelFrom = 60;
  const int started = BurnerStartCount();
  {
    ScriptedRequesters requesters;
    EXPECT_FALSE(BurnDiscProjektToImage(nullptr));
    EXPECT_TRUE(requesters.Shown().empty()) << requesters.Shown()[0].text;
  }
  EXPECT_EQ(BurnWindow::texts, (std::vector<std::string>{"Converting movie 1 of 2", "Converting movie 2 of 2"}));
  ASSERT_FALSE(BurnWindow::percents.empty());
  EXPECT_GE(BurnWindow::percents.back(), 60);
  EXPECT_LT(BurnWindow::percents.back(), 90);
  EXPECT_EQ(BurnerStartCount(), started);
  EXPECT_TRUE(fs::is_empty(temp)) << fs::directory_iterator(temp)->path();

  BurnWindow::cancelFrom = -1;
  ASSERT_TRUE(BurnDiscProjektToImage(nullptr));
  EXPECT_EQ(WaitForLastBurner(), 0);
  EXPECT_TRUE(fs::exists(temp / "DiscImage.iso"));
  EXPECT_EQ(BurnWindow::percents.back(), 100);
  DiscHostServiceSlot().Exchange(before);
}

TEST_F(DiscConversionTest, TwoMoviesBecomeAVcdImageThatVcdInfoReads) {
  ASSERT_NO_FATAL_FAILURE(BuildMovie());
  ProjektInfo* second = SecondMovie();
  ASSERT_NE(second, nullptr);
  UpdateMovieInDiscProjekt(first_);
  UpdateMovieInDiscProjekt(second);
  ASSERT_EQ(SwitchDiscType(1, true, 1), S_OK);
  auto author = DiscExport<AuthorVideoDiscFn>("AuthorVideoDisc");
  ASSERT_NE(author, nullptr);
  const fs::path image = out_ / "disc.bin";
  ASSERT_EQ(author(GetDiscHandle(GetDiscProjekt()), image.c_str()), 0);
  ASSERT_TRUE(fs::exists(out_ / "disc.cue"));
  const std::string info = (out_ / "vcd-info.txt").string();
  ASSERT_TRUE(RunTool({"vcd-info", "--no-banner", "--bin-file", image.string()}, info));
  const std::string text = jxtest::ReadFileText(info);
  EXPECT_NE(text.find("VIDEO_CD"), std::string::npos) << text;
  // Two sequences, one a movie, each with its entry point.
  EXPECT_NE(text.find("AVSEQ01.DAT"), std::string::npos) << text;
  EXPECT_NE(text.find("AVSEQ02.DAT"), std::string::npos) << text;
  EXPECT_NE(text.find(" entries: 2\n"), std::string::npos) << text;
}

// A WMV HD disc is a data disc: each movie a Windows Media file of its own,
// named after the movie in disc order, in an ISO image xorriso reads.
TEST_F(DiscConversionTest, TwoMoviesBecomeAWmvHdDataImageThatXorrisoReads) {
  ASSERT_NO_FATAL_FAILURE(BuildMovie());
  ProjektInfo* second = SecondMovie();
  ASSERT_NE(second, nullptr);
  std::snprintf(first_->pi_FileName, sizeof first_->pi_FileName, "%s", "Summer: day/1.vip");
  std::snprintf(second->pi_FileName, sizeof second->pi_FileName, "%s", "Evening.vip");
  UpdateMovieInDiscProjekt(first_);
  UpdateMovieInDiscProjekt(second);
  ASSERT_EQ(SwitchDiscType(8, true, 1), S_OK);
  const fs::path image = out_ / "wmvhd.iso";
  ASSERT_TRUE(BurnDiscProjektToImage(image.c_str()));
  const std::string listing = (out_ / "xorriso.txt").string();
  ASSERT_TRUE(RunTool({"xorriso", "-indev", image.string(), "-ls", "/"}, listing));
  const std::string text = jxtest::ReadFileText(listing);
  EXPECT_NE(text.find("'01 1.wmv'"), std::string::npos) << text;
  EXPECT_NE(text.find("'02 Evening.wmv'"), std::string::npos) << text;
  const fs::path extracted = out_ / "evening.wmv";
  ASSERT_TRUE(RunTool({"xorriso", "-osirrox", "on", "-indev", image.string(), "-extract", "/02 Evening.wmv",
                       extracted.string()},
                      listing));
  EXPECT_EQ(Probe(extracted, "stream=codec_name,width,height", "v:0"), "wmv2,1280,720");
  EXPECT_EQ(Probe(extracted, "stream=codec_name", "a:0"), "wmav2");
  EXPECT_NEAR(Duration(extracted), 2.0, 0.2);
}

// A multi-disc disc, chosen in the library, is a data disc of Windows Media
// files as well; the conversions keep the disc type the library chose.
TEST_F(DiscConversionTest, AMultiDiscDiscBecomesADataImageOfWindowsMediaFiles) {
  ASSERT_NO_FATAL_FAILURE(BuildMovie());
  std::snprintf(movie_->pi_FileName, sizeof movie_->pi_FileName, "%s", "Harbour.vip");
  UpdateMovieInDiscProjekt(movie_);
  ASSERT_EQ(SwitchDiscType(9, true, 1), S_OK);
  ASSERT_EQ(CBDiscTypeChanged(), 0);  // as the library tells its own choice
  const fs::path image = out_ / "multidisc.iso";
  ASSERT_TRUE(BurnDiscProjektToImage(image.c_str()));
  EXPECT_EQ(GetCurrentDiscType(), 9u);
  const std::string listing = (out_ / "xorriso.txt").string();
  const fs::path extracted = out_ / "harbour.wmv";
  ASSERT_TRUE(RunTool({"xorriso", "-osirrox", "on", "-indev", image.string(), "-extract", "/01 Harbour.wmv",
                       extracted.string()},
                      listing));
  EXPECT_EQ(Probe(extracted, "stream=codec_name", "v:0"), "wmv2");
  EXPECT_EQ(Probe(extracted, "stream=codec_name", "a:0"), "wmav2");
  EXPECT_NEAR(Duration(extracted), GetEndOfLastObject(movie_, true) / double(kSecondSamples), 0.2);
}

TEST_F(DiscConversionTest, TwoMoviesBecomeAnSvcdImageThatVcdInfoReads) {
  ASSERT_NO_FATAL_FAILURE(BuildMovie());
  ProjektInfo* second = SecondMovie();
  ASSERT_NE(second, nullptr);
  UpdateMovieInDiscProjekt(first_);
  UpdateMovieInDiscProjekt(second);
  ASSERT_EQ(SwitchDiscType(2, true, 1), S_OK);
  std::snprintf(SampleBase->sb_TempDirectory, sizeof SampleBase->sb_TempDirectory, "%s", out_.c_str());
  // The main window's image command: an SVCD is the library's BIN/CUE pair.
  const fs::path image = out_ / "svcd.bin";
  ASSERT_TRUE(BurnDiscProjektToImage(image.c_str()));
  ASSERT_TRUE(fs::exists(out_ / "svcd.cue"));
  const std::string info = (out_ / "vcd-info.txt").string();
  ASSERT_TRUE(RunTool({"vcd-info", "--no-banner", "--bin-file", image.string()}, info));
  const std::string text = jxtest::ReadFileText(info);
  EXPECT_NE(text.find("SVCD detected"), std::string::npos) << text;
  EXPECT_NE(text.find("ID: `SUPERVCD'"), std::string::npos) << text;
  EXPECT_NE(text.find("AVSEQ02.MPG"), std::string::npos) << text;
}

}  // namespace
