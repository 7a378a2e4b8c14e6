// "Change file name" after a recording made at once: OK names the movie as
// typed, cleaned of what no file name may hold and kept in the recording's
// folder; an empty name keeps the dialog open; Cancel keeps the proposed
// name; Delete removes the recording's files.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/DialogScript.h"
#include "core/memory/ProgramBase.h"
#include "gui/legacy/requester/CReq.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/TestSupport.h"
#include "tv/recorder/RecordNameDialog.h"

#include "RecorderFixture.h"

namespace recordertest {
namespace {

class RecordNameTest : public RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    answerNames_ = false;
  }
  // Ten seconds recorded; the name dialog that comes when the recording
  // stops gets `script`.
  void RecordAndName(const std::function<void(HWND)>& script) {
    Click(ID_RECORDER_RECORD);
    Advance(10);
    PostClick(ID_RECORDER_RECORD);
    dialogtest::ModalScript run(script);
    JxPumpMessages();
    EXPECT_TRUE(run.Ran());
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Path("tv"))) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static void Type(HWND dialog, const char* text) { ::SetDlgItemText(dialog, IDC_RECORD_NAME_EDIT, text); }
};

TEST(RecordNameRules, TheTypedNameIsCleanedAndStaysAFileName) {
  const struct {
    const char* typed;
    const char* movie;
  } cases[] = {{"Late: news?", "Late news.LRF"}, {"../../outside", "....outside.LRF"}, {"a/b\\c", "abc.LRF"},
               {"   ", ""},                     {"..", ""},                             {"film.", "film.LRF"},
               {" <>|*", ""}};
  for (const auto& c : cases) EXPECT_EQ(c.movie, CVideoRecorderRecordName::MovieNameOf(c.typed)) << c.typed;
}

// The proposed name is "_" and the recorded file's title; a typed name with
// a colon, a question mark and separators names the movie in the recording
// folder, beside the recorded file it names.
TEST_F(RecordNameTest, OkNamesTheMovieAsTypedInTheRecordingFolder) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  std::string proposed;
  RecordAndName([&](HWND d) {
    proposed = dialogtest::ItemText(d, IDC_RECORD_NAME_EDIT);
    Type(d, "../Late: news?");
    dialogtest::Click(d, IDOK);
  });
  const std::vector<std::string> names = Names();
  ASSERT_FALSE(names.empty());
  EXPECT_EQ("..Late news.LRF", names[0]);
  EXPECT_EQ(1, std::count_if(names.begin(), names.end(), [](const std::string& n) {
              return fs::path(n).extension() == ".LRF";
            })) << "one movie, saved once";
  const std::string media = names.back();
  EXPECT_EQ(".MPG", fs::path(media).extension().string());
  EXPECT_EQ("_" + fs::path(media).stem().string(), proposed);
  ASSERT_EQ(1u, recorder->FinishedRecordings().size());
  EXPECT_STREQ("..Late news.LRF", recorder->FinishedRecordings()[0]->pi_FileName);
  EXPECT_TRUE(MoviesIn(Path("")).empty()) << "nothing outside the recording folder";
}

// A recording made at once is named by its start, and the proposed name is
// "_" and that start. A start that begins a file of the recording folder
// already (the clocks went back an hour) moves on by a second and leaves
// that file as it was.
TEST_F(RecordNameTest, TheProposedNameIsTheRecordingsStartAndNeverAnEarlierOnes) {
  const struct {
    const char* folder;
    const char* earlier;  // a file already in the recording folder, or none
    const char* proposed;
  } cases[] = {{"tv-free", nullptr, "_07-03-2007_2000-00"},
               {"tv-taken", "07-03-2007_2000-00.MPG", "_07-03-2007_2000-01"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.proposed);
    const std::string folder = Path(c.folder);
    fs::create_directories(folder);
    if (c.earlier) std::ofstream(folder + "/" + c.earlier) << "an earlier recording";
    std::snprintf(ProgramSettings.MyTVPath, sizeof ProgramSettings.MyTVPath, "%s", folder.c_str());
    now_ = CTime(2007, 3, 7, 20, 0, 0).GetTime();
    ASSERT_NE(Open(), nullptr);
    std::string proposed;
    RecordAndName([&](HWND d) {
      proposed = dialogtest::ItemText(d, IDC_RECORD_NAME_EDIT);
      dialogtest::Click(d, IDCANCEL);
    });
    CloseVideoRecorderWindow();
    JxPumpMessages();
    EXPECT_EQ(c.proposed, proposed);
    EXPECT_TRUE(fs::exists(folder + "/" + c.proposed + ".LRF"));
    const fs::path media = folder + "/" + (c.proposed + 1) + ".MPG";
    EXPECT_TRUE(fs::is_regular_file(media) && fs::file_size(media) > 0) << media;
    if (c.earlier)
      EXPECT_TRUE(jxtest::ReadFileText(folder + "/" + c.earlier) == "an earlier recording") << "written over";
  }
}

// OK on an empty name keeps the dialog open; Cancel then keeps the
// recording under the proposed name.
TEST_F(RecordNameTest, AnEmptyNameStaysAndCancelKeepsTheProposedName) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  bool stillOpen = false;
  std::string proposed;
  RecordAndName([&](HWND d) {
    proposed = dialogtest::ItemText(d, IDC_RECORD_NAME_EDIT);
    Type(d, " ?* ");
    dialogtest::Click(d, IDOK);
    stillOpen = ::IsWindow(d) && ::IsWindowVisible(d);
    dialogtest::Click(d, IDCANCEL);
  });
  EXPECT_TRUE(stillOpen);
  EXPECT_NE(Names().end(), std::find(Names().begin(), Names().end(), proposed + ".LRF"));
}

// A name that a file already has asks before it overwrites; Cancel there
// keeps the dialog open.
TEST_F(RecordNameTest, AnExistingNameAsksFirst) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  fs::create_directories(Path("tv"));
  std::ofstream(Path("tv/Taken.LRF")) << "another movie";
  std::vector<std::string> asked;
  CReqOpenedHook previous = SetCReqOpenedHook([&](CReq& req) {
    char text[1024] = {};
    ::GetWindowText(::GetDlgItem(req.GetSafeHwnd(), 371), text, sizeof text);
    asked.emplace_back(text);
    ::PostMessage(req.GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
  });
  bool stillOpen = false;
  RecordAndName([&](HWND d) {
    Type(d, "Taken");
    dialogtest::Click(d, IDOK);
    stillOpen = ::IsWindow(d) && ::IsWindowVisible(d);
    Type(d, "Free");
    dialogtest::Click(d, IDOK);
  });
  SetCReqOpenedHook(previous);
  EXPECT_TRUE(stillOpen);
  ASSERT_EQ(1u, asked.size());
  EXPECT_NE(std::string::npos, asked[0].find("Taken.LRF"));
  EXPECT_EQ("another movie", jxtest::ReadFileText(Path("tv/Taken.LRF")));
  EXPECT_TRUE(fs::exists(Path("tv/Free.LRF")));
}

// Delete, answered with Yes, removes the recorded file and its movie; the
// window keeps no finished recording.
TEST_F(RecordNameTest, DeleteRemovesTheRecording) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  CReqOpenedHook previous = SetCReqOpenedHook([](CReq& req) {
    HWND yes = ::GetDlgItem(req.GetSafeHwnd(), 197);
    RECT r{};
    ::GetClientRect(yes, &r);
    const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
    ::PostMessage(yes, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessage(yes, WM_LBUTTONUP, 0, at);
  });
  // The shell's active movie is the first one loaded; without one left, the
  // dialog makes an empty movie.
  const ShellServices savedShell = ShellServiceSlot().Get();
  ShellServiceSlot().Update([](ShellServices& s) {
    s.getActiveProjekt = []() -> ProjektInfo* {
      return SampleBase && SampleBase->sb_PLProjektCount > 0
                 ? reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_PLProjektList))
                 : nullptr;
    };
  });
  while (ProjektInfo* movie = shell::GetActiveProjekt()) DeleteProjekt(movie);
  RecordAndName([&](HWND d) { dialogtest::Click(d, IDC_RECORD_NAME_DELETE); });
  SetCReqOpenedHook(previous);
  EXPECT_TRUE(Names().empty());
  EXPECT_TRUE(recorder->FinishedRecordings().empty());
  EXPECT_EQ(nullptr, recorder->RecordingProject());
  EXPECT_NE(nullptr, shell::GetActiveProjekt()) << "an empty movie in its place";
  ShellServiceSlot().Update([&](ShellServices& s) { s = savedShell; });
}

// The name box shows its whole line: the underscores of a proposed name and
// the tails of "g", "j", "p", "q" and "y" are drawn inside the box, with a
// row of the box's own background under them.
TEST_F(RecordNameTest, TheNameBoxShowsItsTextWithItsDescenders) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  struct Seen {
    int underscoreRun = 0;   // the longest run of lit pixels in one row, text "______"
    int lowestLit = -1;      // the lowest lit row of "gjpqy_"
    int clientHeight = 0;
  } seen;
  // The rows of `image` holding the text's colour.
  auto lit = [](const QImage& image, int y, int x) { return qGray(image.pixel(x, y)) > 150; };
  RecordAndName([&](HWND d) {
    HWND edit = ::GetDlgItem(d, IDC_RECORD_NAME_EDIT);
    ::SetFocus(::GetDlgItem(d, IDOK));
    Type(d, "______");
    QImage image = JxReadWindowPixels(edit, true);
    seen.clientHeight = image.height();
    for (int y = 0; y < image.height(); ++y) {
      int run = 0;
      for (int x = 0; x < image.width(); ++x) {
        run = lit(image, y, x) ? run + 1 : 0;
        seen.underscoreRun = std::max(seen.underscoreRun, run);
      }
    }
    Type(d, "gjpqy_");
    image = JxReadWindowPixels(edit, true);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (lit(image, y, x)) seen.lowestLit = y;
    dialogtest::Click(d, IDCANCEL);
  });
  EXPECT_GE(seen.underscoreRun, 12) << "the underscores are drawn";
  ASSERT_GE(seen.lowestLit, 0);
  EXPECT_LT(seen.lowestLit, seen.clientHeight - 1) << "a row of background under the descenders";
}

}  // namespace
}  // namespace recordertest
