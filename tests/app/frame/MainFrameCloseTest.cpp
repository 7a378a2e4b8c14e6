// The close order of the main frame with movies open: a changed movie is
// asked about and saved before anything goes, a refusal keeps the frame and
// every movie, the open movies are listed in the profile, and the end of the
// desktop session is answered once.
#include <filesystem>
#include <string>

#include "../document/DocShell.h"
#include "app/document/ProjektLife.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/MainFrameAccess.h"
#include "model/records/ProjektFunctions.h"
#include "platform/ui/UiTest.h"
#include "platform/win/Folders.h"
#include "platform/win/Profile.h"
#include "records/Projekt.h"
#include "support/TestSupport.h"

namespace {

class MainFrameClose : public doctest::DocShell {
 protected:
  std::string Profile(const char* key) {
    char text[512] = {};
    const std::string ini = JxHomeDir() + "/jxstudio.ini";
    GetPrivateProfileString("LastOpenProjects", key, "", text, sizeof text, ini.c_str());
    return text;
  }
  // A movie saved to a file of the scratch folder, then changed.
  ProjektInfo* SavedChangedMovie(const char* name) {
    ProjektInfo* movie = NewMovie();
    if (!movie) return nullptr;
    std::strcpy(movie->pi_FileName, name);
    std::strcpy(movie->pi_DirName, (folder.string() + "/").c_str());
    if (!SaveProjekt(movie, 0)) return nullptr;
    movie->pi_HasProjektFile = 1;
    IncProjektChangeCount(movie);
    return movie;
  }
  void Close() {
    const HWND hwnd = main->m_hWnd;
    ::PostMessage(hwnd, WM_CLOSE, 0, 0);
    app->Pump();
    JxPumpMessages();
    if (!::IsWindow(hwnd)) main = nullptr;
  }
};

TEST_F(MainFrameClose, ANewEmptyMovieClosesWithoutAQuestion) {
  ASSERT_NE(nullptr, NewMovie());
  AnswerRequesters({});
  Close();
  EXPECT_TRUE(requesterTexts.empty());
  EXPECT_EQ(nullptr, main);
  EXPECT_EQ(nullptr, GetMainFrame());
  EXPECT_EQ("0", Profile("count"));
}

TEST_F(MainFrameClose, AChangedMovieIsAskedAboutAndSavedFirst) {
  ProjektInfo* movie = SavedChangedMovie("Holiday.lrf");
  ASSERT_NE(nullptr, movie);
  const auto file = folder / "Holiday.lrf";
  // The file goes, so that only the save on closing can bring it back.
  std::filesystem::remove(file);
  AnswerRequesters({197});  // Save movie
  Close();
  ASSERT_EQ(1u, requesterTexts.size());
  EXPECT_NE(std::string::npos, requesterTexts[0].find("Holiday.lrf"));
  EXPECT_EQ(nullptr, main);
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ("1", Profile("count"));
  EXPECT_EQ(file.string(), Profile("file0"));
}

TEST_F(MainFrameClose, CancellingTheQuestionKeepsTheFrameAndItsMovies) {
  ProjektInfo* movie = SavedChangedMovie("Garden.lrf");
  ASSERT_NE(nullptr, movie);
  AnswerRequesters({834});  // Cancel
  Close();
  ASSERT_EQ(1u, requesterTexts.size());
  ASSERT_NE(nullptr, main);
  EXPECT_TRUE(::IsWindow(main->m_hWnd));
  EXPECT_EQ(1u, OpenMovies().size());
  EXPECT_NE(0, GetProjektChangeCount(movie));
  EXPECT_EQ("", Profile("count"));  // nothing was written
  SetProjektChangeCount(movie, 0);
}

TEST_F(MainFrameClose, TheSessionEndIsAnsweredOnce) {
  ProjektInfo* movie = SavedChangedMovie("Party.lrf");
  ASSERT_NE(nullptr, movie);
  AnswerRequesters({834});  // Cancel: the movie stays
  EXPECT_EQ(FALSE, ::SendMessage(main->m_hWnd, WM_QUERYENDSESSION, 0, 0));
  app->Pump();
  EXPECT_EQ(1u, requesterTexts.size());
  // The second query answers at once.
  EXPECT_EQ(TRUE, ::SendMessage(main->m_hWnd, WM_QUERYENDSESSION, 0, 0));
  EXPECT_EQ(1u, requesterTexts.size());
  SetProjektChangeCount(movie, 0);
}

}  // namespace
