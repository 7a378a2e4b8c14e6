// What happens to a recording on the movie's track: its takes go to a folder
// of the movie's takes folder named after the recording (a second recording
// of that name gets "001"), an object without scene markers is one take file
// named after its media file, the objects leave the movie unless kept; after
// the commercial search the recording is the objects of its files that remain,
// in their order on the track; a recording without black bars has its ad
// between two black breaks cut out even where the ad search's setting says
// bars; a movie without a view of its own is left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "capture/options/RecordingPostProcess.h"
#include "core/files/ProgramFolders.h"
#include "core/settings/ProgramSettings.h"
#include "formats/support/FfmpegTool.h"
#include "model/insert/AddFile.h"
#include "model/insert/ImportFixture.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/RecordAttachments.h"
#include "model/records/VideoEngineServices.h"
#include "project/avd/ProjektDescription.h"
#include "support/TestSupport.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"

namespace {

namespace fs = std::filesystem;

class RecordingPostProcess : public importtest::ImportTest {
 protected:
  void SetUp() override {
    importtest::ImportTest::SetUp();
    // The commercial search keeps its analysis on the recording's media
    // project, which frees it as the program's start-up has it do.
    if (FindAttachmentKind<ProjektInfo>(kFrameAnalysisAttachment) < 0)
      RegisterAttachmentKind(
          AttachmentKind<ProjektInfo>{kFrameAnalysisAttachment, nullptr, nullptr, FreeProjektFrameAnalysis});
    takes_ = Path("takes");
    SetProgramFolder(kFolderTakes, nullptr, (takes_ + "/").c_str());
    movie_ = NewMovie(2);
    movie_->pi_BexView = &view_;  // shown in a view of its own
  }
  void TearDown() override {
    if (movie_) movie_->pi_BexView = nullptr;
    importtest::ImportTest::TearDown();
  }
  PlayListEntry* Put(const std::string& path, int32_t track, int32_t start) {
    PlayListEntry* object =
        AddFileToArrangement(path.c_str(), path.c_str(), track, start, movie_, 2, true, 0, 0x100000, -1);
    if (object) std::snprintf(object->ple_Name, sizeof object->ple_Name, "%s", fs::path(path).filename().c_str());
    return object;
  }
  static std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string takes_;
  ProjektInfo* movie_ = nullptr;
  int view_ = 0;
};

TEST_F(RecordingPostProcess, TakesGoToAFolderOfTheRecordingsNameTheSecondNumberedWholeObjectsNamedAfterTheirFile) {
  const std::string video = WriteVideoWithSound("Record1.avi");
  PlayListEntry* first = Put(video, 0, 0);
  ASSERT_NE(first, nullptr);
  const int32_t objectsBefore = ObjectCount(movie_, 0);

  // Kept: the object stays on the movie.
  const std::string folder = StoreRecordingTakes(movie_, {first}, false, true, true);
  EXPECT_EQ(folder, takes_ + "/Record1");
  EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"Record1.tak"});
  std::error_code error;
  EXPECT_GT(fs::file_size(folder + "/Record1.tak", error), 0u) << "the take writer filled it";
  EXPECT_EQ(ObjectCount(movie_, 0), objectsBefore);

  // The same recording's name again: the next folder is numbered; without
  // keep the objects leave the movie.
  const std::string second = StoreRecordingTakes(movie_, {first}, false, true, false);
  EXPECT_EQ(second, takes_ + "/Record1001");
  EXPECT_EQ(FilesIn(second), std::vector<std::string>{"Record1.tak"});
  EXPECT_EQ(ObjectCount(movie_, 0), objectsBefore - 1);

  // Nothing to do: no movie, no objects.
  EXPECT_EQ(StoreRecordingTakes(nullptr, {first}, false, true, true), "");
  EXPECT_EQ(StoreRecordingTakes(movie_, {}, false, true, true), "");
}

TEST_F(RecordingPostProcess, ATakesFolderThatCannotBeMadeLeavesTheObjectsAlone) {
  const std::string video = WriteVideoWithSound("Record2.avi");
  PlayListEntry* object = Put(video, 0, 0);
  ASSERT_NE(object, nullptr);
  // A file stands where the takes folder would be.
  jxtest::WriteFileText(takes_, "not a folder");
  const int32_t before = ObjectCount(movie_, 0);
  EXPECT_EQ(StoreRecordingTakes(movie_, {object}, false, true, false), "");
  EXPECT_EQ(ObjectCount(movie_, 0), before);
}

TEST_F(RecordingPostProcess, AfterTheCommercialSearchTheRecordingIsItsFilesObjectsInTrackOrder) {
  const int32_t savedCut = ProgramSettings.CommercialCut;
  ProgramSettings.CommercialCut = 0;  // "Select ads only": nothing is cut
  const std::string a = WriteVideoWithSound("RecordA.avi");
  const std::string b = WriteVideoWithSound("RecordB.avi");
  const std::string other = WriteVideoWithSound("Holiday.avi");
  PlayListEntry* first = Put(a, 0, 0);
  ASSERT_NE(first, nullptr);
  PlayListEntry* foreign = Put(other, 0, first->ple_EndZeit);
  ASSERT_NE(foreign, nullptr);
  PlayListEntry* second = Put(b, 0, foreign->ple_EndZeit);
  ASSERT_NE(second, nullptr);
  SetStartAndEndMarkers(movie_, 7, 11);

  // Handed over newest first; the movie's own object between them is not
  // part of the recording.
  std::vector<PlayListEntry*> recording{second, first};
  CutCommercialsInRecordings(movie_, &recording);
  EXPECT_EQ(recording, (std::vector<PlayListEntry*>{first, second}));
  EXPECT_EQ(GetStartMarkerPos(movie_), 7) << "the markers are back where they were";
  EXPECT_EQ(GetEndMarkerPos(movie_), 11);

  // Without a view of its own the movie and the recording stay as they are.
  movie_->pi_BexView = nullptr;
  recording = {second, first};
  CutCommercialsInRecordings(movie_, &recording);
  EXPECT_EQ(recording, (std::vector<PlayListEntry*>{second, first}));
  movie_->pi_BexView = &view_;

  std::vector<PlayListEntry*> none;
  CutCommercialsInRecordings(movie_, &none);
  EXPECT_TRUE(none.empty());
  CutCommercialsInRecordings(movie_, nullptr);
  ProgramSettings.CommercialCut = savedCut;
}

TEST_F(RecordingPostProcess, AnAdBetweenTwoBlackBreaksOfARecordingWithoutBarsIsCutOut) {
  const int32_t savedCut = ProgramSettings.CommercialCut, savedStripes = ProgramSettings.CommercialBlackStripes;
  ProgramSettings.CommercialCut = 2;            // cut and delete the ad blocks
  ProgramSettings.CommercialBlackStripes = 1;   // the ad search's own setting: films with bars
  // Film 0-99, black 100-104, ad 105-404, black 405-409, film 410-509 (25 fps).
  const std::string stretches[][2] = {{"testsrc2=size=96x72:rate=25", "100"}, {"color=c=black:size=96x72:rate=25", "5"},
                                      {"smptebars=size=96x72:rate=25", "300"}, {"color=c=black:size=96x72:rate=25", "5"},
                                      {"testsrc2=size=96x72:rate=25", "100"}};
  std::string graph, inputs;
  for (size_t i = 0; i < std::size(stretches); ++i) {
    graph += stretches[i][0] + ",trim=end_frame=" + stretches[i][1] + ",setpts=PTS-STARTPTS,format=yuv420p[s" +
             std::to_string(i) + "];";
    inputs += "[s" + std::to_string(i) + "]";
  }
  graph += inputs + "concat=n=" + std::to_string(std::size(stretches)) + ":v=1:a=0[out]";
  const std::string video = readerfix::FfmpegFixture(
      "RecordAd.avi", {"-filter_complex", graph, "-map", "[out]", "-c:v", "mpeg4", "-q:v", "3", "-g", "25", "-f", "avi"});
  ASSERT_FALSE(video.empty()) << "ffmpeg is needed";
  PlayListEntry* object = Put(video, 0, 0);
  ASSERT_NE(object, nullptr);
  const int32_t frame = movie_->pi_Periods / 25;
  const int32_t length = object->ple_EndZeit - object->ple_StartZeit;
  ASSERT_NEAR(length, 510 * frame, frame);
  SetStartAndEndMarkers(movie_, 3, 5);

  std::vector<PlayListEntry*> recording{object};
  CutCommercialsInRecordings(movie_, &recording);
  // The film before the first break and after the second remain, joined.
  ASSERT_EQ(recording.size(), 2u);
  EXPECT_EQ(recording[0]->ple_StartZeit, 0);
  EXPECT_NEAR(recording[0]->ple_EndZeit, 100 * frame, frame);
  EXPECT_NEAR(recording[1]->ple_StartSample, 410 * frame, frame) << "the second part is the film after the ad";
  EXPECT_NEAR(recording[1]->ple_StartZeit, recording[0]->ple_EndZeit, frame) << "the gap is closed";
  EXPECT_NEAR(GetEndOfLastObject(movie_, false), length - 310 * frame, 2 * frame);
  EXPECT_EQ(ObjectCount(movie_, 0), 2);
  EXPECT_EQ(GetStartMarkerPos(movie_), 3);
  EXPECT_EQ(GetEndMarkerPos(movie_), 5);
  ProgramSettings.CommercialCut = savedCut;
  ProgramSettings.CommercialBlackStripes = savedStripes;
}

}  // namespace
