// The File menu's "Program settings..." and the main window's Play and Stop
// as the running program's command update gives them: lit on the empty movie
// of a start and on the same movie once it holds a photo; the settings also
// once the last movie window is closed.
#include "core/DialogScript.h"
#include "model/records/Lookups.h"
#include "records/Projekt.h"
#include "RunningProgram.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

constexpr UINT kProgramSettings = 32980;
constexpr UINT kPlay = 33220;
constexpr UINT kStop = 33221;

class MovieCommandState : public ::testing::Test, protected walktest::RunningProgram {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProgram("movie-command-state")); }
  void TearDown() override { EndProgram(); }

  void ExpectLit(const char* state) {
    SCOPED_TRACE(state);
    for (UINT id : {kProgramSettings, kPlay, kStop}) EXPECT_TRUE(CommandEnabled(id)) << "command " << id;
  }

  // A photo dropped into the movie view, as a person drops it.
  void DropAPhoto() {
    const std::string path = (media_ / "photo.png").string();
    QImage picture(160, 120, QImage::Format_RGB32);
    picture.fill(qRgb(220, 120, 30));
    ASSERT_TRUE(picture.save(QString::fromStdString(path)));
    ASSERT_NE(nullptr, View());
    ASSERT_NO_FATAL_FAILURE(DropOnTheFirstTrack(path));
  }
};

TEST_F(MovieCommandState, ProgramSettingsPlayAndStopAreLitOnTheStartsEmptyMovieAndWithAPhoto) {
  ASSERT_NE(nullptr, Movie());
  ASSERT_EQ(0, GetEndOfLastObject(Movie(), false)) << "the start gives an empty movie";
  ExpectLit("the empty movie of the start");
  ASSERT_NO_FATAL_FAILURE(DropAPhoto());
  ASSERT_GT(GetEndOfLastObject(Movie(), false), 0) << "the photo is in the movie";
  ExpectLit("the movie with its photo");
}

// The program's settings belong to the program, not to a movie: with every
// movie window closed the command is lit and opens the settings dialog.
TEST_F(MovieCommandState, ProgramSettingsOpenWithNoMovieWindow) {
  ASSERT_NE(nullptr, View());
  CWnd* child = View()->GetParentFrame();
  ASSERT_NE(nullptr, child);
  child->SendMessage(WM_CLOSE);
  Pump();
  ASSERT_EQ(nullptr, Movie()) << "no movie is left";
  EXPECT_TRUE(CommandEnabled(kProgramSettings));
  std::string caption;
  dialogtest::ModalScript script([&](HWND dialog) {
    char text[128] = {};
    ::GetWindowText(dialog, text, sizeof text);
    caption = text;
    ::SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  ::SendMessage(main_, WM_COMMAND, kProgramSettings, 0);
  Pump();
  EXPECT_TRUE(script.Ran()) << "the settings dialog opened";
  EXPECT_NE("", caption);
}

}  // namespace
