// Files dropped on a movie from the desktop (through the window system's
// drop input): media become objects at the drop point on the track under
// it, one after the other, with one undo step; a dropped movie opens
// instead, and movies found inside dropped folders open only when the user
// agrees.
#include "../view/ViewFixture.h"

#include <fstream>

#include "arranger/geometry/ViewGeometry.h"
#include "arranger/input/DropIntoMovie.h"
#include "arranger/input/MouseHandlers.h"
#include "core/system/Requesters.h"
#include "formats/services/FormatServices.h"
#include "model/insert/InsertServices.h"
#include "model/media/SampleEngineServices.h"
#include "model/objects/ArrangementRegistration.h"
#include "model/services/ObjectHelpers.h"
#include "platform/ui/DropFiles.h"
#include "platform/ui/UiTest.h"
#include "records/Ranges.h"
#include "support/TestSupport.h"

namespace viewtest {
namespace {

class FileDropTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    savedInsert_ = GetInsertServices();
    savedArrangement2_ = GetArrangementServices();
    InstallSampleEngineServices();
    InstallFormatServices();
    InstallArrangementServices();
    InstallModelImportServices();
    InsertServices insert = GetInsertServices();
    insert.openProjekt = [](const char* path, bool) {
      opened_.push_back(path);
      return true;
    };
    SetInsertServices(insert);
    opened_.clear();
    questions_.clear();
    savedRequester_ = SetRequesterPresenter([](const RequesterRequest& request) {
      questions_.push_back(request.text);
      return answer_;
    });
    movie_ = Movie(2);
    view_ = Open(movie_);
    ASSERT_NE(nullptr, view_);
    ShowSpan(movie_, 480000);
  }
  void TearDown() override {
    SetRequesterPresenter(savedRequester_);
    SetInsertServices(savedInsert_);
    SetArrangementServices(savedArrangement2_);
    // The media projects the drops opened go with the program base.
    ViewTest::TearDown();
  }
  int32_t X(int32_t position) const { return ViewSampleToX(&Track(movie_, 0)->si_View[0], position); }
  int32_t RowY(int32_t track) const {
    const SampleInfoView& row = Track(movie_, track)->si_View[0];
    return row.siv_Top + row.siv_Height / 2;
  }
  // Drops the paths at a view point through the desktop drop path.
  void DropAt(int32_t x, int32_t y, const std::vector<std::string>& paths) {
    ASSERT_NE(nullptr, JxInputDropFiles(Screen(view_, x, y), paths));
    JxPumpMessages();
    EXPECT_EQ(0, JxPendingDropCount());
  }

  static inline std::vector<std::string> opened_;
  static inline std::vector<std::string> questions_;
  static inline int answer_ = IDNO;
  InsertServices savedInsert_;
  ArrangementServices savedArrangement2_;
  RequesterPresenter savedRequester_;
  ProjektInfo* movie_ = nullptr;
  CBex4View* view_ = nullptr;
};

TEST_F(FileDropTest, DroppedWavesFollowEachOtherFromTheDropPointOnTheTrackUnderIt) {
  const std::string one = WriteWave("one.wav", 24000);
  const std::string two = WriteWave("two.wav", 48000);
  const int32_t undoBefore = movie_->pi_UndoProjekts;
  const int32_t x = X(96000);
  const int32_t expected = GetDropSamplePositionAtPoint(movie_, x, RowY(1));
  DropAt(x, RowY(1), {one, two});
  EXPECT_EQ(0, Track(movie_, 0)->si_PlayListEntries);
  ASSERT_EQ(2, Track(movie_, 1)->si_PlayListEntries);
  PlayListEntry* first = ObjectOfNode(FirstNode(&Track(movie_, 1)->si_PlayListEntryList));
  PlayListEntry* second = NextObject(first);
  EXPECT_EQ(expected, first->ple_StartZeit);
  EXPECT_EQ(24000, first->ple_EndZeit - first->ple_StartZeit);
  EXPECT_EQ(first->ple_EndZeit, second->ple_StartZeit);
  EXPECT_EQ(48000, second->ple_EndZeit - second->ple_StartZeit);
  EXPECT_EQ(undoBefore + 1, movie_->pi_UndoProjekts);
  EXPECT_TRUE(questions_.empty());
}

// A wave whose sound cannot be read, dropped last, leaves the file before
// it in the movie with its undo step.
TEST_F(FileDropTest, AnUnreadableLastWaveKeepsTheUndoStepOfTheFileBefore) {
  const std::string one = WriteWave("one.wav", 24000);
  const std::string broken = WriteWave("two.wav", 24000);
  {
    // No channels and an unknown format tag in the format chunk.
    std::fstream file(broken, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(20);
    const char bad[4] = {0x77, 0x77, 0, 0};
    file.write(bad, sizeof bad);
  }
  const int32_t undoBefore = movie_->pi_UndoProjekts;
  DropAt(X(96000), RowY(1), {one, broken});
  ASSERT_EQ(1, Track(movie_, 1)->si_PlayListEntries);
  EXPECT_EQ(undoBefore + 1, movie_->pi_UndoProjekts);
}

// Movies found inside a dropped folder are not opened behind the user's
// back; a movie dropped itself opens without a question.
TEST_F(FileDropTest, MoviesInsideDroppedFoldersOpenOnlyWhenTheUserAgrees) {
  struct Case {
    int answer;
    size_t opened;
  };
  const Case cases[] = {{IDNO, 0}, {IDYES, 1}};
  int32_t round = 0;
  for (const Case& c : cases) {
    const std::filesystem::path folder = media_ / ("folder" + std::to_string(round++));
    std::filesystem::create_directories(folder);
    jxtest::WriteFileText(folder / "holiday.lrf", "movie");
    questions_.clear();
    opened_.clear();
    answer_ = c.answer;
    DropAt(X(48000), RowY(0), {folder.string()});
    ASSERT_EQ(1u, questions_.size()) << "answer " << c.answer;
    EXPECT_EQ(FolderProjectsQuestion(1), questions_[0]);
    EXPECT_EQ(c.opened, opened_.size()) << "answer " << c.answer;
    EXPECT_EQ(0, Track(movie_, 0)->si_PlayListEntries);
  }
  const std::filesystem::path movie = media_ / "trip.lrf";
  jxtest::WriteFileText(movie, "movie");
  questions_.clear();
  opened_.clear();
  DropAt(X(48000), RowY(0), {movie.string()});
  EXPECT_TRUE(questions_.empty());
  EXPECT_EQ((std::vector<std::string>{movie.string()}), opened_);
}

}  // namespace
}  // namespace viewtest
