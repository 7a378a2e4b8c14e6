// What happens to a recording on the movie's track: its takes go to a folder
// of the movie's takes folder named after the recording (a second recording
// of that name gets "001"), an object without scene markers is one take file
// named after its media file, the objects leave the movie unless kept; after
// the commercial search the recording is the objects of its files that remain,
// in their order on the track.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "capture/options/RecordingPostProcess.h"
#include "core/files/ProgramFolders.h"
#include "core/settings/ProgramSettings.h"
#include "model/insert/AddFile.h"
#include "model/insert/ImportFixture.h"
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

  std::vector<PlayListEntry*> none;
  CutCommercialsInRecordings(movie_, &none);
  EXPECT_TRUE(none.empty());
  CutCommercialsInRecordings(movie_, nullptr);
  ProgramSettings.CommercialCut = savedCut;
}

}  // namespace
