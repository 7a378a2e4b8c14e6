// The export dialogs' file name rules on real folders: usable targets, the
// overwrite question (which keeps the old file for the export to replace),
// default names, extensions, the save and browse dialogs with scripted
// answers, and the two-step correction of a wrong name in an edit.
#include "export/vidx_export_config/ExportFileDlgHelper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/system/Requesters.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Runs the helper without real windows or dialogs. Each test gets a scratch folder with one
// existing file, and overwrite questions are answered by a lambda that records their text and
// buttons.
class FileDlgHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxClearFileDialogLog();
    // The retry state is static and outlives a test. An edit remembered from an earlier one could
    // turn a first check into a correction.
    CExportFileDlgHelper::ResetRetryState();
    dir = jxtest::ScratchDir("export-file-names");
    existing = (dir / "holiday.mpg").string();
    std::ofstream(existing) << "old";
    saved = SetRequesterPresenter([this](const RequesterRequest& request) {
      asked.push_back(request.text);
      buttons = request.buttons;
      return answer;
    });
  }
  void TearDown() override {
    // The presenter captures this fixture and must be taken out before the fixture goes.
    SetRequesterPresenter(saved);
    CExportFileDlgHelper::ResetRetryState();
    JxClearFileDialogLog();
    JxDestroyThreadWindows();
    CWnd::DeleteTempMap();
  }
  fs::path dir;
  std::string existing;
  RequesterPresenter saved;
  std::vector<std::string> asked;
  std::vector<std::string> buttons;
  // The number of the button pressed, counted from 1: here 1 is "Overwrite" and 2 is "Cancel".
  int answer = 1;
};

TEST_F(FileDlgHelperTest, OverwriteIsAskedUnlessSilentAndTheOldFileStaysForTheExport) {
  struct Case {
    bool silent;
    int answer;
    bool result;
    size_t questions;
  };
  // Silent mode agrees without a question. Otherwise the answer decides, and only "Cancel" gives
  // false.
  const Case cases[] = {{true, 1, true, 0}, {false, 1, true, 1}, {false, 2, false, 1}};
  for (const Case& c : cases) {
    asked.clear();
    answer = c.answer;
    // Despite its name the call removes nothing: it returns whether the file may be replaced.
    EXPECT_EQ(c.result, CExportFileDlgHelper::DeleteFile(existing.c_str(), c.silent));
    EXPECT_EQ(c.questions, asked.size());
    // The old file is replaced only by a finished export.
    EXPECT_TRUE(fs::exists(existing));
  }
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ("The file \n'" + existing + "' \nalready exists! Overwrite?", asked.back());
  EXPECT_EQ((std::vector<std::string>{"Overwrite", "Cancel"}), buttons);
  // The answer is still 2 from the last case, so true shows that a new file does not depend on the
  // question.
  EXPECT_TRUE(CExportFileDlgHelper::DeleteFile((dir / "new.mpg").string().c_str(), false));
}

TEST_F(FileDlgHelperTest, UsablePaths) {
  // 260 letters plus the folder exceed the usual MAX_PATH of 260 characters.
  const std::string longName = (dir / std::string(260, 'a')).string();
  struct Case {
    std::string path;
    bool usable;
  };
  // The file itself may be missing, but its folder must exist. A bare name without a folder is not
  // usable.
  const Case cases[] = {
      {existing, true},
      {(dir / "new.mpg").string(), true},
      {(dir / "missing" / "new.mpg").string(), false},
      {"", false},
      {longName, false},
      {"new.mpg", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.usable, CExportFileDlgHelper::IsUsablePath(c.path.c_str())) << c.path;
  EXPECT_FALSE(CExportFileDlgHelper::IsUsablePath(nullptr));
}

TEST_F(FileDlgHelperTest, ExtensionsAndDefaultNames) {
  // The comparison ignores case and a leading dot in the wanted extension, and an empty one
  // accepts a name that has none.
  EXPECT_TRUE(CExportFileDlgHelper::HasExtension("/a/b.MPG", "mpg"));
  EXPECT_TRUE(CExportFileDlgHelper::HasExtension("/a/b.mpg", ".mpg"));
  EXPECT_FALSE(CExportFileDlgHelper::HasExtension("/a/b.avi", "mpg"));
  EXPECT_TRUE(CExportFileDlgHelper::HasExtension("/a/b", ""));
  // The dot in the folder name must survive: only the extension of the last part is replaced.
  std::string path = "/a/b.c/clip.avi";
  CExportFileDlgHelper::SetExtension(&path, "wmv");
  EXPECT_EQ("/a/b.c/clip.wmv", path);
  // Joining with an empty part adds the trailing separator, so the string names a folder.
  const std::string exportFolder = (dir / "").string();
  const std::string preferred = (dir / "sub" / "x.avi").string();
  fs::create_directories(dir / "sub");
  struct Case {
    const char* preferred;
    const char* exportFolder;
    bool prefer;
    std::string want;
  };
  // The title always comes from the movie. The folder is the preferred file's if that is wanted
  // and exists, else the export folder, and with neither usable only the bare name is left.
  const Case cases[] = {
      {preferred.c_str(), exportFolder.c_str(), true, (dir / "sub" / "My Movie.mpg").string()},
      {preferred.c_str(), exportFolder.c_str(), false, (dir / "My Movie.mpg").string()},
      {"/no/such/x.avi", exportFolder.c_str(), true, (dir / "My Movie.mpg").string()},
      {"", "/no/such/", true, "My Movie.mpg"},
  };
  for (const Case& c : cases) {
    std::string out;
    CExportFileDlgHelper::BuildFileName(c.exportFolder, "/movies/My Movie.jxp", "mpg", c.preferred, &out, c.prefer);
    EXPECT_EQ(c.want, out);
  }
}

TEST_F(FileDlgHelperTest, TheSaveDialogBuildsItsFilterAndAsksAgainUntilAFileMayBeWritten) {
  answer = 2;  // "Cancel" to the first overwrite question
  // The first choice exists and its overwrite is declined, so the dialog opens again. The second
  // has no extension, becomes other.mpg and is new. That makes two dialogs but one question.
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {existing}, 0},
                             JxFileDialogAnswer{true, {(dir / "other").string()}, 0}});
  std::string path = (dir / "start.mpg").string();
  ASSERT_TRUE(CExportFileDlgHelper::AskFileName(&path, "*.mpg", nullptr, 0, 0, false));
  EXPECT_EQ((dir / "other.mpg").string(), path);
  const auto shown = JxFileDialogLog();
  ASSERT_EQ(2u, shown.size());
  EXPECT_TRUE(shown[0].save);
  // The dialog is offered the name without its folder and extension.
  EXPECT_EQ("start", shown[0].file);
  EXPECT_EQ(1u, asked.size());
  JxScriptFileDialogAnswers({JxFileDialogAnswer{false, {}, 0}});
  // Cancelling empties the path here, whereas BrowseFile leaves it alone. Callers must not expect
  // the old name back from this one.
  EXPECT_FALSE(CExportFileDlgHelper::AskFileName(&path, "mpg", nullptr, 0, 0, false));
  EXPECT_TRUE(path.empty());
}

TEST_F(FileDlgHelperTest, BrowseTakesTheChoiceWithTheExtensionAndCancelKeepsThePath) {
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {(dir / "chosen.avi").string()}, 0}});
  std::string path = existing;
  // The chosen clip's avi is replaced by the wanted mpg, so the result can differ from the file
  // picked in the dialog.
  ASSERT_TRUE(CExportFileDlgHelper::BrowseFile(&path, "mpg", 0, true));
  EXPECT_EQ((dir / "chosen.mpg").string(), path);
  const auto shown = JxFileDialogLog();
  ASSERT_EQ(1u, shown.size());
  EXPECT_EQ("Export movie...", shown[0].title);
  JxScriptFileDialogAnswers({JxFileDialogAnswer{false, {}, 0}});
  EXPECT_FALSE(CExportFileDlgHelper::BrowseFile(&path, "mpg", 0, true));
  EXPECT_EQ((dir / "chosen.mpg").string(), path);
}

TEST_F(FileDlgHelperTest, AWrongNameIsFirstSelectedThenCorrected) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                             nullptr));
  CWnd first, second;
  ASSERT_TRUE(first.CreateEx(0, "Edit", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 20, owner.m_hWnd, nullptr));
  ASSERT_TRUE(second.CreateEx(0, "Edit", "", WS_CHILD | WS_VISIBLE, 0, 30, 200, 20, owner.m_hWnd, nullptr));
  const std::string exportFolder = (dir / "").string();
  const char* source = "/movies/Holiday.jxp";
  // The folder is fine here; only the extension is wrong for mpg.
  std::string name = (dir / "clip.avi").string();
  first.SetWindowText(name.c_str());
  // The first check of a wrong name returns 1, puts the focus on the edit and selects its whole
  // text, but leaves the name alone.
  EXPECT_EQ(1, CExportFileDlgHelper::CheckPathAndSetFocusIfWrong(&first, exportFolder.c_str(), source, "mpg", &name));
  EXPECT_EQ((dir / "clip.avi").string(), name);  // only selected
  EXPECT_EQ(first.m_hWnd, GetFocus());
  // Start values that cannot be a real selection, so the checks below only pass if the edit filled
  // them in.
  DWORD start = 1, end = 0;
  first.SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(0u, start);
  EXPECT_EQ(name.size(), end);
  // The second check in a row on the same edit corrects the name. It still returns 1, and only the
  // next call, which finds the name right, returns 0.
  EXPECT_EQ(1, CExportFileDlgHelper::CheckPathAndSetFocusIfWrong(&first, exportFolder.c_str(), source, "mpg", &name));
  EXPECT_EQ((dir / "clip.mpg").string(), name);
  EXPECT_EQ(0, CExportFileDlgHelper::CheckPathAndSetFocusIfWrong(&first, exportFolder.c_str(), source, "mpg", &name));
  // A wrong folder is corrected into the export folder with the movie's title.
  name = "/no/such/folder/clip.mpg";
  // Again two calls return 1, so the successful check before them ended the earlier retry. Without
  // that, this call would already correct and the next would return 0.
  EXPECT_EQ(1, CExportFileDlgHelper::CheckPathAndSetFocusIfWrong(&first, exportFolder.c_str(), source, "mpg", &name));
  EXPECT_EQ(1, CExportFileDlgHelper::CheckPathAndSetFocusIfWrong(&first, exportFolder.c_str(), source, "mpg", &name));
  EXPECT_EQ((dir / "Holiday.mpg").string(), name);
  // Two edits one after the other never correct: each first check only selects.
  std::string a = "/no/such/a.mpg", b = "/no/such/b.mpg";
  // In the second round the first edit has been checked before, but the other edit came in
  // between. Only the edit checked last counts, so both names stay wrong.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(1, CExportFileDlgHelper::CheckPathAndSetFocusIfWrong(&first, exportFolder.c_str(), source, "mpg", &a));
    EXPECT_EQ(1, CExportFileDlgHelper::CheckPathAndSetFocusIfWrong(&second, exportFolder.c_str(), source, "mpg", &b));
  }
  EXPECT_EQ("/no/such/a.mpg", a);
  EXPECT_EQ("/no/such/b.mpg", b);
  EXPECT_EQ(E_POINTER, CExportFileDlgHelper::CheckPathAndSetFocusIfWrong(nullptr, "", source, "mpg", &a));
  // Destroying the owner takes both child edits with it, while the CWnd objects that wrap them
  // still exist.
  owner.DestroyWindow();
}

}  // namespace
