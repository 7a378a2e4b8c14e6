// The media project information page: what it shows of a media project and
// which open movies it lists as using it.
#include "settings/dialogs/MediaProjectInformation.h"

#include "../model/objects/ArrangementFixture.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"

#include <cstring>
#include <string>
#include <vector>

namespace media_information_test {

class PageWindow : public CVirtualProjectInformation {
 public:
  using CVirtualProjectInformation::CVirtualProjectInformation;
  // The tests keep each page as a local variable, so the object has to outlive its window. This
  // empty override keeps whatever the base class does after the window is gone from running on an
  // object the test still owns.
  void PostNcDestroy() override {}
};

class MediaProjectInformation : public ArrangementTest {
 protected:
  void SetUp() override {
    ArrangementTest::SetUp();
    // The presenter is chosen and leftover windows of the thread are destroyed before the owner is
    // created, so each test begins with its own owner as the first window.
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    ASSERT_TRUE(owner_.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                nullptr));
  }
  void TearDown() override {
    owner_.DestroyWindow();
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
    ArrangementTest::TearDown();
  }
  static std::string Text(HWND page, int id) {
    char text[1024] = {};
    GetDlgItemText(page, id, text, sizeof text);
    return text;
  }
  // LB_GETTEXT takes no buffer size, so a row must fit in 1023 characters plus the ending zero. An
  // empty list gives an empty vector.
  static std::vector<std::string> Movies(HWND page) {
    std::vector<std::string> rows;
    HWND list = GetDlgItem(page, CVirtualProjectInformation::kMovies);
    for (int i = 0; i < static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0)); ++i) {
      char text[1024] = {};
      SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      rows.push_back(text);
    }
    return rows;
  }
  CWnd owner_;
};

TEST_F(MediaProjectInformation, ShowsTheProjectAndTheMoviesThatUseIt) {
  ProjektInfo* media = NewMovie(1);
  std::strcpy(media->pi_FileName, "Clip.wav");
  std::strcpy(media->pi_DirName, "/clips/");
  // A time of 0 makes the creation text predictable. The test builds the expected text with
  // ctime_r as well, so it holds in every time zone.
  media->pi_CreationTime = media->pi_LastEditTime = 0;
  SampleInfo* source = NewSource(SF_MEMORY | SF_WAVE);
  AddObject(Track(media, 0), 0, 100, source);
  AddObject(Track(media, 0), 200, 300, source);
  ProjektInfo* user = NewMovie(2);
  std::strcpy(user->pi_FileName, "Holiday.vip");
  std::strcpy(user->pi_DirName, "/movies/");
  // The object on the second movie's track points back to the media project through
  // ple_SourceProjekt. That link is what should list the movie, as folder plus file name:
  // "/movies/" and "Holiday.vip".
  AddObject(Track(user, 1), 0, 100, source)->ple_SourceProjekt = media;
  ProjektInfo* other = NewMovie(1);
  std::strcpy(other->pi_FileName, "Other.vip");

  PageWindow page(&owner_);
  // The project is set before Create, because the controls are read straight after it with no
  // further call to fill them.
  page.m_media = media;
  ASSERT_TRUE(page.Create(CVirtualProjectInformation::IDD, &owner_));
  EXPECT_EQ("Clip.wav", Text(page.m_hWnd, CVirtualProjectInformation::kName));
  EXPECT_EQ("/clips/", Text(page.m_hWnd, CVirtualProjectInformation::kFolder));
  const time_t epoch = 0;
  char expected[64] = {};
  ctime_r(&epoch, expected);
  // ctime_r ends its text with a newline, which the page does not show.
  expected[std::strcspn(expected, "\n")] = 0;
  EXPECT_EQ(expected, Text(page.m_hWnd, CVirtualProjectInformation::kCreated));
  EXPECT_EQ("2", Text(page.m_hWnd, CVirtualProjectInformation::kObjects));
  EXPECT_EQ((std::vector<std::string>{"/movies/Holiday.vip"}), Movies(page.m_hWnd));
  page.DestroyWindow();

  // Used by no movie: an empty list.
  PageWindow unused(&owner_);
  unused.m_media = other;
  ASSERT_TRUE(unused.Create(CVirtualProjectInformation::IDD, &owner_));
  EXPECT_TRUE(Movies(unused.m_hWnd).empty());
  EXPECT_EQ("0", Text(unused.m_hWnd, CVirtualProjectInformation::kObjects));
  unused.DestroyWindow();
}

}  // namespace media_information_test
