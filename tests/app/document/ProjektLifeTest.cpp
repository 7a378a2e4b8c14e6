// Movies from the main window: a new movie opens in a window of its own
// with its document, saving through the commands writes the movie file.
#include "DocShell.h"

#include "model/records/ProjektFunctions.h"
#include "platform/ui/UiTest.h"
#include "support/TestSupport.h"

#include <filesystem>

using namespace doctest;

namespace {

class ProjektLife : public DocShell {};

TEST_F(ProjektLife, NewMovieOpensInItsOwnWindowWithItsDocument) {
  ProjektInfo* movie = NewMovie();
  ASSERT_NE(movie, nullptr);
  CBex4Doc* doc = FindDocumentOfProjekt(movie);
  ASSERT_NE(doc, nullptr);
  CBexMDIChildWnd* frame = FrameOf(movie);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(doc->GetFrame(), frame);
  EXPECT_EQ(main->MDIGetActive(), frame);
  EXPECT_TRUE(frame->IsWindowVisible());
  EXPECT_STREQ(doc->GetTitle(), movie->pi_FileName);
  EXPECT_EQ(OpenMovies().size(), 1u);
}

TEST_F(ProjektLife, SaveOfANeverSavedMovieAsksForTheFileAndWritesIt) {
  ProjektInfo* movie = NewMovie();
  ASSERT_NE(movie, nullptr);
  IncProjektChangeCount(movie);
  const std::filesystem::path target = folder / "Holiday";
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {target.string()}, 0}});
  Command(33116);
  ASSERT_EQ(JxFileDialogLog().size(), 1u);
  EXPECT_TRUE(JxFileDialogLog()[0].save);
  EXPECT_TRUE(std::filesystem::exists(folder / "Holiday.LRF"));
  EXPECT_STREQ(movie->pi_FileName, "Holiday.LRF");
  EXPECT_EQ(GetProjektChangeCount(movie), 0);
  EXPECT_TRUE(HasProjektFile(movie));
  // Saved once, the next save goes to the same file without asking.
  JxClearFileDialogLog();
  IncProjektChangeCount(movie);
  Command(33116);
  EXPECT_TRUE(JxFileDialogLog().empty());
  EXPECT_EQ(GetProjektChangeCount(movie), 0);
}

}  // namespace
