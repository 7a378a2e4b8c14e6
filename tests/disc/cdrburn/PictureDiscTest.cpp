// A picture disc: the pictures of a movie's first track drawn at the PC JPEG
// disc's size and written as JPEG files into a folder of the movie's name in
// the temporary folder, and that folder burned in folder mode; a movie
// without pictures gives the message and no burn. A slide show: its sounds,
// its pictures (a JPEG as it is, others converted) and its show list.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/services/InstallServices.h"
#include "core/memory/ProgramBase.h"
#include "core/system/Requesters.h"
#include "disc/cdrburn/BurnContent.h"
#include "disc/cdrburn/Burner.h"
#include "disc/cdrburn/DiscBurn.h"
#include "disc/discmaker/DiscExporter.h"
#include "disc/discmaker/DiscMakerState.h"
#include "disc/discmaker/DiscProjekt.h"
#include "export/support/TwoClipMovie.h"
#include "model/insert/AddFile.h"
#include "model/insert/ImportFixture.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace jx::disc;

class PictureDiscTest : public importtest::ImportTest {};

TEST_F(PictureDiscTest, TheMoviesPicturesBecomeJpegFilesInAFolderOfItsOwn) {
  // Pictures are drawn through the picture objects' frames.
  InstallServices(kPictureServices | kVideoEngineServices);
  ProjektInfo* movie = NewMovie(2);
  ASSERT_NE(movie, nullptr);
  std::snprintf(movie->pi_FileName, sizeof movie->pi_FileName, "Holiday.LRF");
  for (int i = 0; i < 2; ++i) {
    const std::string picture = WritePicture("shell" + std::to_string(i) + ".bmp");
    ASSERT_NE(AddFileToArrangement(picture.c_str(), picture.c_str(), 0, i * 96000, movie, 2, true, 0, 0x100000, -1),
              nullptr);
  }
  const fs::path temp = fs::path(folder_) / "temp";
  fs::create_directories(temp / "Holiday");
  std::snprintf(SampleBase->sb_TempDirectory, sizeof SampleBase->sb_TempDirectory, "%s", temp.c_str());
  // A folder of the movie's name is there already: the next number is used.
  const std::string folder = PictureDiscFolder(movie, temp.string());
  EXPECT_EQ(folder, (temp / "Holiday01").string() + "/");
  std::vector<std::vector<std::string>> started;
  BurnerLauncher before = SetBurnerLauncher([&started](const std::vector<std::string>& argv) {
    started.push_back(argv);
    return true;
  });
  ResetBurnerProgramPath();
  const bool burned = BurnPictureDiscOf({movie});
  SetBurnerLauncher(before);
  ASSERT_TRUE(burned);
  for (const char* name : {"Holid000.jpg", "Holid001.jpg"}) {
    const fs::path jpeg = fs::path(folder) / name;
    ASSERT_TRUE(fs::exists(jpeg)) << name;
    const std::string out = (fs::path(folder_) / "probe.txt").string();
    ASSERT_TRUE(exporttest::RunTool({"ffprobe", "-v", "error", "-show_entries", "stream=codec_name,width,height", "-of",
                                     "csv=p=0", jpeg.string()},
                                    out));
    EXPECT_EQ(jxtest::ReadFileText(out), "mjpeg,1536,1152\n") << name;
  }
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0][1], "/dirMode=4");
  const std::string exchange = LastExchangeFile();
  EXPECT_EQ(jxtest::ReadFileText(exchange), folder + "\r\n");
  fs::remove_all(fs::path(exchange).parent_path());

  // Every numbered folder taken: the picture disc stops.
  for (int n = 1; n <= 99; ++n) {
    char suffix[4];
    std::snprintf(suffix, sizeof suffix, "%02d", n);
    fs::create_directories(temp / ("Holiday" + std::string(suffix)));
  }
  EXPECT_EQ(PictureDiscFolder(movie, temp.string()), "");
  started.clear();
  EXPECT_FALSE(BurnPictureDiscOf({movie}));

  // A movie without pictures: the message, no burn.
  ProjektInfo* empty = NewMovie(1);
  ScriptedRequesters requesters;
  EXPECT_FALSE(BurnPictureDiscOf({empty}));
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_NE(requesters.Shown()[0].text.find("no pictures"), std::string::npos);
}

// A disc project of a picture disc type: its movies' pictures burned as a
// data image that xorriso reads.
TEST_F(PictureDiscTest, APictureDiscProjectBurnsItsMoviesPicturesAsAnImage) {
  InstallServices(kPictureServices | kVideoEngineServices);
  SetDiscMakerLibraryName("");
  ASSERT_TRUE(InitDiscMaker(nullptr));
  ProjektInfo* movie = NewMovie(2);
  ASSERT_NE(movie, nullptr);
  std::snprintf(movie->pi_FileName, sizeof movie->pi_FileName, "Garden.LRF");
  for (int i = 0; i < 2; ++i) {
    const std::string picture = WritePicture("leaf" + std::to_string(i) + ".bmp");
    ASSERT_NE(AddFileToArrangement(picture.c_str(), picture.c_str(), 0, i * 96000, movie, 2, true, 0, 0x100000, -1),
              nullptr);
  }
  const fs::path temp = fs::path(folder_) / "temp";
  fs::create_directories(temp);
  std::snprintf(SampleBase->sb_TempDirectory, sizeof SampleBase->sb_TempDirectory, "%s", temp.c_str());
  const fs::path image = fs::path(folder_) / "pictures.iso";
  // No movie on the disc yet: nothing is burned.
  ASSERT_EQ(SwitchDiscType(5, true, 1), S_OK);
  EXPECT_FALSE(BurnDiscProjektToImage(image.c_str()));
  UpdateMovieInDiscProjekt(movie);
  ResetBurnerProgramPath();
  ASSERT_TRUE(BurnDiscProjektToImage(image.c_str()));
  ASSERT_EQ(WaitForLastBurner(), 0);
  const std::string listing = (fs::path(folder_) / "xorriso.txt").string();
  ASSERT_TRUE(exporttest::RunTool({"xorriso", "-indev", image.string(), "-find", "/", "-name", "*.jpg"}, listing));
  const std::string text = jxtest::ReadFileText(listing);
  EXPECT_NE(text.find("Garde000.jpg"), std::string::npos) << text;
  EXPECT_NE(text.find("Garde001.jpg"), std::string::npos) << text;
  ExitDiscMaker();
  UnloadDiscMakerLibrary();
  DiscState() = DiscMakerState{};
}

TEST_F(PictureDiscTest, ASlideShowBurnsItsSoundsPicturesAndShowList) {
  InstallServices(kPictureServices | kVideoEngineServices);
  ProjektInfo* movie = NewMovie(5);
  ASSERT_NE(movie, nullptr);
  std::snprintf(movie->pi_FileName, sizeof movie->pi_FileName, "Trip.LRF");
  std::snprintf(movie->pi_DirName, sizeof movie->pi_DirName, "%s/", folder_.c_str());
  const std::string jpeg = Path("beach.jpg");
  ASSERT_TRUE(exporttest::RunTool(
      {"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=1", "-frames:v", "1", jpeg}));
  const std::string bmp = WritePicture("shell.bmp");
  const std::string wave = WriteWave("music.wav", 2, 48000);
  ASSERT_NE(AddFileToArrangement(jpeg.c_str(), jpeg.c_str(), 0, 0, movie, 2, true, 0, 0x100000, -1), nullptr);
  ASSERT_NE(AddFileToArrangement(bmp.c_str(), bmp.c_str(), 0, 3 * 48000, movie, 2, true, 0, 0x100000, -1), nullptr);
  ASSERT_NE(AddFileToArrangement(wave.c_str(), wave.c_str(), 4, 0, movie, 2, true, 0, 0x100000, -1), nullptr);
  const fs::path temp = fs::path(folder_) / "temp";
  fs::create_directories(temp);
  std::snprintf(SampleBase->sb_TempDirectory, sizeof SampleBase->sb_TempDirectory, "%s", temp.c_str());

  SlideShowInfo info;
  ASSERT_TRUE(GetSlideShowInfo(movie, &info));
  EXPECT_EQ(info.name, "Trip");
  EXPECT_EQ(info.pictures, 2);
  EXPECT_EQ(info.sounds, 1);
  std::vector<std::vector<std::string>> started;
  BurnerLauncher before = SetBurnerLauncher([&started](const std::vector<std::string>& argv) {
    started.push_back(argv);
    return true;
  });
  ResetBurnerProgramPath();
  ProjektInfo* movies[1] = {movie};
  EXPECT_FALSE(BurnSlideShowMovies(nullptr, 3));
  EXPECT_FALSE(BurnSlideShowMovies(movies, 0));
  const bool burned = BurnSlideShowMovies(movies, 1);
  SetBurnerLauncher(before);
  ASSERT_TRUE(burned);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0][1], "/fotocd");
  // The JPEG goes as it is, the other picture as a JPEG numbered from 000.
  const std::string converted = (temp / "shell000.jpg").string();
  EXPECT_TRUE(fs::exists(converted));
  const std::string showList = Path("Trip.m3x");
  EXPECT_EQ(jxtest::ReadFileText(LastExchangeFile()),
            wave + "\r\n" + jpeg + "\r\n" + converted + "\r\n" + showList + "\r\n");
  const std::string shown = jxtest::ReadFileText(showList);
  EXPECT_EQ(shown.rfind(wave + "\r\n" + jpeg + ", ", 0), 0u) << shown;
  EXPECT_NE(shown.find("\r\n" + converted + ", "), std::string::npos) << shown;
  fs::remove_all(fs::path(LastExchangeFile()).parent_path());
}

}  // namespace
