// A chosen movie that the program still has loaded: without a main window to
// ask whether to close it the answer is "No", the search goes on, and the
// movie's file counts as in use, so that its line cannot be checked.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "../../model/objects/ArrangementFixture.h"
#include "CleaningTree.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "model/records/Lookups.h"
#include "records/Projekt.h"
#include "settings/cleaning/HardDiskCleaner.h"
#include "support/Deadline.h"

namespace cleaning_test {
namespace {

class Finish : public CHDCleanerListener {
 public:
  void OnFinished(CHardDiskCleaner*) override { finished = true; }
  std::atomic<bool> finished{false};
};

class LoadedMovieCleaning : public ArrangementTest {};

TEST_F(LoadedMovieCleaning, ALoadedMovieStaysAndItsFileCountsAsInUse) {
  const fs::path folder = jxtest::ScratchDir("loaded");
  WriteMovie(folder / "Trip.LRF", {});
  ProjektInfo* movie = NewMovie(1);
  std::strcpy(movie->pi_DirName, (folder.string() + "/").c_str());
  std::strcpy(movie->pi_FileName, "Trip.LRF");
  ASSERT_EQ(movie, FindProjektByPath((folder / "Trip.LRF").string().c_str()));
  // The listener outlives the cleaner, which tells it of the cleared results as it goes.
  Finish finish;
  CHardDiskCleaner cleaner;
  cleaner.AddListener(&finish);
  const std::string path = (folder / "Trip.LRF").string();
  const std::vector<std::string> chosen{path, path};
  const std::vector<std::string> folders{folder.string()};
  cleaner.SetJob(&chosen, &folders, true);
  ASSERT_EQ(0, cleaner.Start(kCleanSpecificFiles));
  EXPECT_TRUE(jxtest::WaitFor("the run's end", [&] { return finish.finished.load(); }, {}, [] { JxPumpMessages(); }));
  cleaner.Stop();
  const IDelFile* record = cleaner.FindFile(path.c_str());
  ASSERT_NE(nullptr, record);
  EXPECT_TRUE(record->GetFlags() & kDelFileInUse);
  EXPECT_TRUE(GetDeleteWarnings(record) & kWarnInUse);
}

}  // namespace
}  // namespace cleaning_test
