/*
 * Checks the rows that CollectCrashProjects builds from the program's movies, without opening a
 * dialog. Movies need a view to be listed, and changed ones come before the rest.
 */
#include "model/dialogs/CrashGuardDialog.h"

#include "model/records/ModelTestFixture.h"
#include "model/records/ProjektFunctions.h"

namespace {

class CrashGuardDialogTest : public ModelTest {
 protected:
  ProjektInfo* ShownMovie(const char* name, const char* folder, bool changed) {
    ProjektInfo* movie = NewMovie(1, name);
    std::snprintf(movie->pi_DirName, sizeof movie->pi_DirName, "%s", folder);
    movie->pi_BexView = &view_;
    SetProjektChangeCount(movie, changed ? 1 : 0);
    return movie;
  }
  void TearDown() override {
    // The views point at a member of this fixture and are no real views, so they are taken away
    // before the base class clears up the movies.
    for (ProjektInfo* p : projekts_) p->pi_BexView = nullptr;
    ModelTest::TearDown();
  }
  int view_ = 0;
};

TEST_F(CrashGuardDialogTest, UnsavedMoviesComeFirstInListOrder) {
  ProjektInfo* a = ShownMovie("a.vip", "/films/", false);
  ProjektInfo* b = ShownMovie("b.vip", "/films/", true);
  ProjektInfo* hidden = ShownMovie("hidden.vip", "/films/", true);
  // Without a view the movie is left out, even though it has changes.
  hidden->pi_BexView = nullptr;
  ProjektInfo* c = ShownMovie("c.vip", "/other", false);
  ProjektInfo* d = ShownMovie("d.vip", "/films/", true);

  std::vector<CrashProjectItem> items = CollectCrashProjects();
  ASSERT_EQ(4u, items.size());
  // Changed movies carry " *", and "/other" gets the slash it lacks.
  const std::pair<const char*, ProjektInfo*> expected[] = {
      {"   /films/b.vip *", b}, {"   /films/d.vip *", d}, {"   /films/a.vip", a}, {"   /other/c.vip", c}};
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(expected[i].first, items[i].text) << i;
    EXPECT_EQ(expected[i].second, items[i].projekt) << i;
  }
}

TEST_F(CrashGuardDialogTest, NoProgramBaseGivesAnEmptyList) {
  ShownMovie("a.vip", "/films/", true);
  ProgramBase* base = SampleBase;
  SampleBase = nullptr;
  EXPECT_TRUE(CollectCrashProjects().empty());
  SampleBase = base;
}

}  // namespace
