// "Movie information" from the main window's menu shows the disc project's
// settings for the active movie; what the user picks there is the movie's
// and the disc project's.
#include "DocShell.h"

#include "../../model/dialogs/DialogHand.h"
#include "core/memory/ProgramBase.h"
#include "model/records/ProjektFunctions.h"
#include "settings/disc/SystemProperties.h"

#include <cstring>

using namespace doctest;
using namespace dialoghand;

namespace {

class MovieProperties : public DocShell {};

// The properties page inside the dialog's tab control.
HWND PropertiesPage(HWND dialog) { return ::GetWindow(::GetDlgItem(dialog, 1169), GW_CHILD); }

TEST_F(MovieProperties, MovieInformationShowsTheDiscProjectSettingsOfTheActiveMovie) {
  ProjektInfo* movie = NewMovie();
  ASSERT_NE(movie, nullptr);
  SetDefaultAspectRatio(4.0 / 3.0);
  movie->pi_AspectRatio = 4.0 / 3.0;
  std::strcpy(SampleBase->sb_DefaultProjektName, "Holiday");
  std::string caption, name;
  bool pageShown = false;
  Hand hand({
      [&](HWND dialog) {
        char text[64] = {};
        ::GetWindowText(dialog, text, sizeof(text));
        caption = text;
        HWND page = PropertiesPage(dialog);
        pageShown = page && ::IsWindowVisible(page);
        name = ItemText(page, 865);
        Click(page, 6907);  // "Use 16:9 aspect ratio for current disc project"
      },
      [&](HWND dialog) { Click(dialog, IDOK); },
  });
  const int32_t changes = GetProjektChangeCount(movie);
  Command(33087);
  EXPECT_EQ(hand.done(), 2u);
  EXPECT_EQ(caption, "New disc project settings");
  EXPECT_TRUE(pageShown);
  EXPECT_EQ(name, "Holiday");
  EXPECT_EQ(GetDefaultAspectRatio(), 16.0 / 9.0);
  EXPECT_EQ(movie->pi_AspectRatio, 16.0 / 9.0);
  EXPECT_GT(GetProjektChangeCount(movie), changes);
}

}  // namespace
