// "Movie information" from the main window's menu shows the movie's
// properties page; what the user picks there is the movie's, one undo away.
#include "DocShell.h"

#include "../../model/dialogs/DialogHand.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Undo.h"

using namespace doctest;
using namespace dialoghand;

namespace {

class MovieProperties : public DocShell {};

TEST_F(MovieProperties, MovieInformationShowsThePageOfTheActiveMovie) {
  ProjektInfo* movie = NewMovie();
  ASSERT_NE(movie, nullptr);
  const int32_t rate = movie->pi_Periods;
  ASSERT_NE(rate, 32000);
  std::string caption, name;
  bool okEnabled = false;
  Hand hand({
      [&](HWND page) {
        char text[64] = {};
        ::GetWindowText(page, text, sizeof(text));
        caption = text;
        name = ItemText(page, 865);
        Click(page, 2338);  // 32000
      },
      [&](HWND page) {
        okEnabled = ::IsWindowEnabled(::GetDlgItem(page, IDOK));
        Click(page, IDOK);
      },
  });
  Command(33087);
  EXPECT_EQ(hand.done(), 2u);
  EXPECT_EQ(caption, "Movie properties");
  EXPECT_EQ(name, movie->pi_FileName);
  EXPECT_TRUE(okEnabled);
  EXPECT_EQ(movie->pi_Periods, 32000);
  EXPECT_GT(GetProjektChangeCount(movie), 0);
  UndoProjekt(movie);
  EXPECT_EQ(movie->pi_Periods, rate);
}

}  // namespace
