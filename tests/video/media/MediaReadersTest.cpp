// Media projects of video files: opened through the import controller's
// reader, refused cleanly for missing and damaged files, their aspect ratio
// and frame rate as the reader tells them, and the reopening of a movie's
// readers.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "support/TestSupport.h"
#include "video/geometry/AspectRatio.h"
#include "video/media/MediaFixtures.h"

namespace {

using mediatest::MediaTest;
using mediatest::ScriptedReader;

class MediaReaders : public MediaTest {};

TEST_F(MediaReaders, AVideoFileBecomesAMediaProjectWithItsSizeLengthAndFrameTable) {
  const std::string clip = mediatest::ClipPath();
  ASSERT_FALSE(clip.empty()) << "ffmpeg could not write the clip";
  ProjektInfo* movie = NewMovie(2);
  ASSERT_NE(movie, nullptr);
  const int32_t listed = SampleBase->sb_ProjektCount;
  ProjektInfo* media = OpenMediaFileProject(clip.c_str(), movie, 0, 0, nullptr);
  ASSERT_NE(media, nullptr);
  projekts_.push_back(media);
  EXPECT_EQ(SampleBase->sb_ProjektCount, listed + 1);
  EXPECT_EQ(media->pi_Type, PROJEKT_MEDIA);
  EXPECT_EQ(media->pi_Res[0], mediatest::kClipWidth);
  EXPECT_EQ(media->pi_Res[1], mediatest::kClipHeight);
  EXPECT_NE(media->pi_ddVideo, nullptr);
  // Four seconds at the movie's rate.
  EXPECT_EQ(media->pi_Periods, movie->pi_Periods);
  EXPECT_EQ(media->pi_Size, 4 * movie->pi_Periods);
  EXPECT_DOUBLE_EQ(GetProjectFrameRate(media), 25.0);
  // Square pixels, reported directly by the reader.
  EXPECT_DOUBLE_EQ(GetProjectAspectRatio(media), 1.5);
  // The frame table: 0, 19 steps of duration / 19 (ruler-less: the step
  // itself) one millisecond past their frames' times, the last at the end.
  const FrameTableSlot* table = GetFrameTable(media);
  const int64_t step = 4000 / 19;
  EXPECT_EQ(table[0].fts_Position, 0);
  EXPECT_EQ(table[0].fts_FrameNumber, 0);
  for (int i = 1; i < 19; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(table[i].fts_Position, i * step + 1);
    EXPECT_EQ(table[i].fts_FrameNumber, static_cast<int32_t>((i * step + 1) * 25 / 1000));
    EXPECT_EQ(table[i].fts_Bitmap, nullptr);
  }
  EXPECT_EQ(table[19].fts_Position, 3998);
  EXPECT_EQ(table[19].fts_FrameNumber, 99);
}

TEST_F(MediaReaders, MissingAndDamagedFilesAreRefusedWithNothingLeftOpen) {
  const std::filesystem::path folder = jxtest::ScratchDir("media-readers");
  const std::string damaged = (folder / "damaged.avi").string();
  {
    std::ofstream out(damaged, std::ios::binary);
    out << "RIFF\x10\x00\x00\x00" "AVI LIST not really a movie";
  }
  // The head of a real clip cut short: the container opens, its pictures do not.
  const std::string clip = mediatest::ClipPath();
  ASSERT_FALSE(clip.empty());
  const std::string cut = (folder / "cut.avi").string();
  {
    std::ifstream in(clip, std::ios::binary);
    std::vector<char> head(600);
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    std::ofstream out(cut, std::ios::binary);
    out.write(head.data(), in.gcount());
  }
  const int32_t listed = SampleBase->sb_ProjektCount;
  for (const std::string& path : {(folder / "missing.avi").string(), damaged, cut, std::string()}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(OpenMediaFileProject(path.c_str(), nullptr, 0, 0, nullptr), nullptr);
    EXPECT_EQ(SampleBase->sb_ProjektCount, listed);
  }
  EXPECT_EQ(GetMediaFileDuration((folder / "missing.avi").string().c_str(), 0, nullptr), -1);
  EXPECT_EQ(GetMediaFileLengthSamples(damaged.c_str(), nullptr, 0), 0);
}

TEST_F(MediaReaders, DurationAndLengthOfAFile) {
  const std::string clip = mediatest::ClipPath();
  ASSERT_FALSE(clip.empty());
  double info[2] = {0, 0};
  EXPECT_EQ(GetMediaFileDuration(clip.c_str(), 0, info), 4000);
  EXPECT_DOUBLE_EQ(info[0], 25.0);
  EXPECT_DOUBLE_EQ(info[1], 1.5);
  ProjektInfo* movie = NewMovie(1);
  movie->pi_Periods = 44100;
  EXPECT_EQ(GetMediaFileLengthSamples(clip.c_str(), movie, 0), 4 * 44100);
  EXPECT_EQ(GetMediaFileLength(clip.c_str(), movie), 4 * 44100);
}

// Aspect ratios as readers report them, and as the resolution table corrects
// them.
TEST_F(MediaReaders, AspectRatioFromTheReadersFacts) {
  struct Case {
    const char* name;
    DWORD mask;
    RECT source;
    RECT display;
    double direct;
    double expected;
  } cases[] = {
      {"PAL source rectangle only: 4/3, not 1.25", VSI_FRAME, {0, 0, 720, 576}, {}, 0, 4.0 / 3.0},
      {"NTSC source", VSI_FRAME, {0, 0, 720, 480}, {}, 0, 4.0 / 3.0},
      {"CIF", VSI_FRAME, {0, 0, 352, 288}, {}, 0, 4.0 / 3.0},
      {"half PAL", VSI_FRAME, {0, 0, 360, 288}, {}, 0, 4.0 / 3.0},
      {"other sizes divide", VSI_FRAME, {0, 0, 1920, 1080}, {}, 0, 1920.0 / 1080.0},
      {"the display rectangle goes first", VSI_FRAME | VSI_FRAME2, {0, 0, 720, 576}, {0, 0, 1024, 576}, 0,
       1024.0 / 576.0},
      {"a direct ratio whatever the rectangles", VSI_FRAME | VSI_FRAME2 | VSI_ASPECT, {0, 0, 720, 576},
       {0, 0, 720, 576}, 1.7777, 1.7777},
      {"nothing known", 0, {0, 0, 720, 576}, {}, 0, 0.0},
      {"a NaN ratio is no ratio", VSI_ASPECT, {}, {}, std::nan(""), 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* reader = new ScriptedReader();
    reader->info.vsi_Mask = c.mask;
    reader->info.vsi_Frame = c.source;
    reader->info.vsi_Frame2 = c.display;
    reader->info.vsi_AspectRatio = c.direct;
    ProjektInfo* media = MediaWithReader(reader);
    ASSERT_NE(media, nullptr);
    EXPECT_DOUBLE_EQ(GetProjectAspectRatio(media), c.expected);
    // A known ratio is kept and not asked again.
    const int asked = reader->infoCalls;
    GetProjectAspectRatio(media);
    EXPECT_EQ(reader->infoCalls, c.expected > 0 ? asked : asked + 1);
  }
}

TEST_F(MediaReaders, FrameRateOnlyWithItsFlagAndAskedAgainUntilKnown) {
  auto* reader = new ScriptedReader();
  reader->info.vsi_FrameRate = 29.97;
  reader->info.vsi_Mask = VSI_FRAME;
  ProjektInfo* media = MediaWithReader(reader);
  ASSERT_NE(media, nullptr);
  EXPECT_EQ(GetProjectFrameRate(media), 0.0);
  EXPECT_EQ(GetProjectFrameRate(media), 0.0);
  EXPECT_EQ(reader->infoCalls, 2);
  reader->info.vsi_Mask |= VSI_FRAMERATE;
  EXPECT_DOUBLE_EQ(GetProjectFrameRate(media), 29.97);
  EXPECT_DOUBLE_EQ(GetProjectFrameRate(media), 29.97);
  EXPECT_EQ(reader->infoCalls, 3);
  // A movie answers its own rate; pictures have none.
  ProjektInfo* movie = NewMovie(1);
  EXPECT_DOUBLE_EQ(GetProjectFrameRate(movie), movie->pi_FrameRate);
  ProjektInfo* picture = MediaWithReader(new ScriptedReader(), SF_PICTURE);
  EXPECT_EQ(GetProjectFrameRate(picture), 0.0);
}

TEST_F(MediaReaders, ReopeningAMoviesReadersSkipsPluginFoldersAndHonoursTheTypeMask) {
  ProjektInfo* movie = NewMovie(2);
  auto* plain = new ScriptedReader();
  plain->info.vsi_Kind = VIDS_KIND_MPEG;
  plain->info.vsi_Mask = VSI_FRAME | VSI_KIND;
  plain->info.vsi_Frame = {0, 0, 320, 240};
  auto* plugin = new ScriptedReader();
  plugin->info.vsi_Kind = VIDS_KIND_MPEG;
  ProjektInfo* a = MediaWithReader(plain, SF_VIDEO, "/media/clips", "a.mpg");
  ProjektInfo* b = MediaWithReader(plugin, SF_VIDEO, "/opt/jx/Plugins", "b.mpg");
  VideoObject(Track(movie, 0), a, 0, 48000);
  VideoObject(Track(movie, 1), b, 0, 48000);
  VideoObject(Track(movie, 1), a, 48000, 96000);  // the same media once

  EXPECT_FALSE(ReopenReadersOfVIP(movie, 0, VIDS_KIND_DV));
  EXPECT_EQ(plain->opens + plugin->opens, 0);

  EXPECT_TRUE(ReopenReadersOfVIP(movie, 0x20, 0xFFFFFFFFu));
  EXPECT_EQ(plain->opens, 1);
  EXPECT_EQ(plain->lastOpenFlags, 0x20u);
  EXPECT_EQ(plugin->opens, 0);
  // Reopening takes the render size from the reader again.
  EXPECT_EQ(a->pi_Res[0], 320);
  EXPECT_EQ(a->pi_Res[1], 240);
  EXPECT_TRUE(ReopenAllMediaReaders(0, VIDS_KIND_MPEG));
  EXPECT_EQ(plain->opens, 2);
}

TEST_F(MediaReaders, AReaderThatCannotDescribeItselfIsClosedAgain) {
  auto* reader = new ScriptedReader();
  reader->infoResult = E_FAIL;
  ProjektInfo* media = MediaWithReader(reader);
  EXPECT_FALSE(OpenProjectReader(nullptr, media, "scripted.avi", 0, &MEDIASUBTYPE_RGB24, nullptr));
  EXPECT_EQ(reader->closes, 1);
  EXPECT_EQ(media->pi_ddVideo, nullptr);
  reader->infoResult = S_OK;
  reader->openResult = E_FAIL;
  EXPECT_FALSE(OpenProjectReader(nullptr, media, "scripted.avi", 0, &MEDIASUBTYPE_RGB24, nullptr));
  // Released with its project: the member is cleared.
  ReleaseProjectReader(media);
  EXPECT_EQ(media->pi_MediaReader, nullptr);
}

}  // namespace
