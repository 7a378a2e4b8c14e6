// The background sound of a disc's menus: the library's conversion request
// (its size only, or a Windows Media sound file that ffprobe reads), the
// one background record kept while the library asks about the same file and
// rebuilt after a conversion used its movie up, and its release with the
// disc maker.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/services/InstallServices.h"
#include "core/memory/ProgramBase.h"
#include "disc/discmaker/DiscBackgroundSound.h"
#include "disc/discmaker/DiscConversion.h"
#include "disc/discmaker/DiscExporter.h"
#include "disc/discmaker/DiscMakerState.h"
#include "disc/discmaker/DiscMonitor.h"
#include "disc/discmaker/DiscProjekt.h"
#include "export/support/TwoClipMovie.h"
#include "model/records/Lookups.h"
#include "support/ModelServiceSets.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace jx::disc;
using namespace jx::discmaker;
using exporttest::RunTool;

int32_t GoOn(int32_t, void* user) {
  ++*static_cast<int*>(user);
  return 0;
}

class DiscBackgroundSoundTest : public exporttest::TwoClipMovieTest {
 protected:
  void SetUp() override {
    TwoClipMovieTest::SetUp();
    saved_ = ExchangeModelServiceSets(ModelServiceSets{});
    InstallServices(kSampleEngineServices | kFormatServices | kProjectFileReaders | kProjectFileServices |
                    kPlaybackServices);
    SetDiscMakerLibraryName("");
    ASSERT_TRUE(InitDiscMaker(nullptr));
    FillDiscCallbackTable(&table_);
    sound_ = out_ / "music.wav";
    ASSERT_TRUE(RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                         "sine=frequency=440:sample_rate=48000:duration=2", "-ac", "2", sound_.string()}));
  }
  void TearDown() override {
    ExitDiscMaker();
    UnloadDiscMakerLibrary();
    DiscState() = DiscMakerState{};
    ExchangeModelServiceSets(saved_);
    TwoClipMovieTest::TearDown();
  }
  int32_t Convert(const char* target, const char* source, bool sizeOnly, uint32_t size = kConvertInfoSize) {
    request_ = ConvertInfo{};
    request_.cbSize = size;
    std::strncpy(second_, source, sizeof second_ - 1);
    request_.secondPath = second_;
    request_.sizeQuery = sizeOnly ? 1 : 0;
    request_.size = -1;
    auto convert = reinterpret_cast<decltype(&CBConvertAudiofile)>(table_.slot[kSlotConvertAudiofile]);
    return convert(target, nullptr, &request_, &GoOn, nullptr, &progressCalls_);
  }
  static int BackgroundMovies() {
    int count = 0;
    for (MinNode* node = GetHead(&SampleBase->sb_PLProjektList); node && node->mln_Succ; node = GetSucc(node))
      if (std::strcmp(reinterpret_cast<ProjektInfo*>(node)->pi_FileName, "BG_AUDIO.qpd") == 0) ++count;
    return count;
  }
  std::string Probe(const fs::path& file, const char* entries) {
    const std::string out = (out_ / "probe.txt").string();
    if (!RunTool({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries", entries, "-of", "csv=p=0",
                  file.string()},
                 out))
      return "ffprobe failed";
    std::string text = jxtest::ReadFileText(out);
    while (!text.empty() && (text.back() == '\n' || text.back() == ',')) text.pop_back();
    return text;
  }

  ModelServiceSets saved_;
  CallbackTable table_{};
  ConvertInfo request_{};
  char second_[260] = {};
  fs::path sound_;
  int progressCalls_ = 0;
};

TEST_F(DiscBackgroundSoundTest, TheSizeIsAnsweredFromOneRecordKeptForTheSameFile) {
  ASSERT_NE(table_.slot[kSlotConvertAudiofile], nullptr);
  // A record of another size is refused; no request at all fails.
  EXPECT_EQ(Convert(nullptr, sound_.c_str(), true, kConvertInfoSize - 8), 3);
  auto convert = reinterpret_cast<decltype(&CBConvertAudiofile)>(table_.slot[kSlotConvertAudiofile]);
  EXPECT_EQ(convert(nullptr, nullptr, nullptr, &GoOn, nullptr, &progressCalls_), 1);
  EXPECT_EQ(CurrentBackgroundMedia(), nullptr);

  int64_t bytesPerSecond = 0;
  ASSERT_TRUE(GetDiscBytesPerSecond(&bytesPerSecond));
  ASSERT_GT(bytesPerSecond, 0);
  ASSERT_EQ(Convert(nullptr, sound_.c_str(), true), 0);
  EXPECT_EQ(request_.sizeValid, 1u);
  EXPECT_NEAR(static_cast<double>(request_.size), 2.0 * static_cast<double>(bytesPerSecond),
              0.01 * static_cast<double>(bytesPerSecond));
  BackgroundMedia* record = CurrentBackgroundMedia();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->kind, kBackgroundSound);
  EXPECT_NEAR(record->duration, 2.0, 0.01);
  EXPECT_EQ(BackgroundMovies(), 1);
  EXPECT_EQ(progressCalls_, 0) << "a size is answered without an export";

  // The same file, also in other letters, keeps the record.
  std::string upper = sound_.string();
  upper.replace(upper.size() - 9, 9, "MUSIC.WAV");
  ASSERT_EQ(Convert(nullptr, upper.c_str(), true), 0);
  EXPECT_EQ(CurrentBackgroundMedia(), record);
  EXPECT_EQ(BackgroundMovies(), 1);
  // Another file replaces it; a file that cannot be read leaves none.
  const fs::path other = out_ / "other.wav";
  ASSERT_TRUE(RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                       "sine=frequency=220:sample_rate=48000:duration=1", "-ac", "2", other.string()}));
  ASSERT_EQ(Convert(nullptr, other.c_str(), true), 0);
  EXPECT_NEAR(CurrentBackgroundMedia()->duration, 1.0, 0.01);
  EXPECT_EQ(BackgroundMovies(), 1);
  EXPECT_EQ(Convert(nullptr, (out_ / "none.wav").c_str(), true), 1);
  EXPECT_EQ(CurrentBackgroundMedia(), nullptr);
  EXPECT_EQ(BackgroundMovies(), 0);

  // The disc maker's end releases the record and its movie.
  ASSERT_EQ(Convert(nullptr, sound_.c_str(), true), 0);
  EXPECT_EQ(BackgroundMovies(), 1);
  ExitDiscMaker();
  EXPECT_EQ(CurrentBackgroundMedia(), nullptr);
  EXPECT_EQ(BackgroundMovies(), 0);
}

TEST_F(DiscBackgroundSoundTest, TheSoundBecomesAWindowsMediaFileAndOnlyAWmaTargetIsTaken) {
  // Targets that are not ".wma" are refused before anything is made.
  for (const char* name : {"music.mp3", "music", "wma.d/music"}) {
    const fs::path target = out_ / name;
    EXPECT_EQ(Convert(target.c_str(), sound_.c_str(), false), 1) << name;
    EXPECT_FALSE(fs::exists(target)) << name;
  }
  EXPECT_EQ(Convert("", sound_.c_str(), false), 1);
  EXPECT_EQ(progressCalls_, 0);

  // Capitals and two dots are a ".wma" all the same.
  const fs::path target = out_ / "menu..WMA";
  ASSERT_EQ(Convert(target.c_str(), sound_.c_str(), false), 0);
  ASSERT_TRUE(fs::exists(target));
  EXPECT_GT(progressCalls_, 0);
  EXPECT_EQ(Probe(target, "stream=codec_name,sample_rate"), "wmav2,44100");
  const double seconds = std::atof(Probe(target, "format=duration").c_str());
  EXPECT_NEAR(seconds, 2.0, 0.2);
  // The conversion used the record's movie up; the next request for the
  // same file makes it again.
  EXPECT_EQ(BackgroundMovies(), 0);
  ASSERT_EQ(Convert(nullptr, sound_.c_str(), true), 0);
  EXPECT_EQ(BackgroundMovies(), 1);
  EXPECT_GT(request_.size, 0);
}

TEST_F(DiscBackgroundSoundTest, WithoutADiscExporterNothingIsConvertedOrMeasured) {
  ReleaseDiscExporter();
  EXPECT_EQ(Convert(nullptr, sound_.c_str(), true), 1);
  EXPECT_EQ(Convert((out_ / "menu.wma").c_str(), sound_.c_str(), false), 1);
  EXPECT_FALSE(fs::exists(out_ / "menu.wma"));
  EXPECT_EQ(CurrentBackgroundMedia(), nullptr);
}

}  // namespace
