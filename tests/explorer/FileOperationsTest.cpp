// The explorer's file operations on real folders, as a person starts them:
// copy and paste through the clipboard (a cut moves), a name the target holds
// asked about, the Delete key into the desktop's trash with the side files a
// media file has, and the in-place rename with its messages and side files.
#include "EasyExplorerFixture.h"
#include "core/system/Requesters.h"
#include "explorer/easy/ExplorerHelpers.h"
#include "explorer/locations/ExplorerLocationServices.h"
#include "explorer/settings/ExplorerSettings.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using easy_test::EasyExplorerTest;

struct Heard {
  std::string from, to;
  int mode;
};
std::vector<Heard>* g_heard = nullptr;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class FileOperationsTest : public EasyExplorerTest {
 protected:
  void SetUp() override {
    EasyExplorerTest::SetUp();
    // Sounds are shown without the import modules' extensions.
    config_.reset();
    GetExplorerSettings().showAllFiles = true;
    Make();
    trash_ = dir_ / "data";
    const char* before = std::getenv("XDG_DATA_HOME");
    savedDataHome_ = before ? before : "";
    hadDataHome_ = before != nullptr;
    setenv("XDG_DATA_HOME", trash_.c_str(), 1);
    g_heard = &heard_;
    savedServices_ = ExplorerLocationServiceSlot().Update([](ExplorerLocationServices& s) {
      s.notifyDatabaseOfFileOperation = [](const char* from, const char* to, int mode) {
        if (g_heard) g_heard->push_back({from ? from : "", to ? to : "(none)", mode});
        return 0;
      };
    });
    JxEmptyClipboard();
  }
  void TearDown() override {
    JxEmptyClipboard();
    ExplorerLocationServiceSlot().Update([this](ExplorerLocationServices& s) { s = savedServices_; });
    g_heard = nullptr;
    if (hadDataHome_) setenv("XDG_DATA_HOME", savedDataHome_.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    EasyExplorerTest::TearDown();
  }
  void Select(const std::string& name) {
    CJX_JXTLCViewItem* row = Row(name);
    ASSERT_NE(row, nullptr) << name;
    RECT r{};
    ASSERT_TRUE(list_->GetView()->GetItemRect(row, &r));
    JxAdvanceClock(1000);
    JxClickClient(list_->GetView()->GetControlWindow(), POINT{r.left + 20, (r.top + r.bottom) / 2});
  }
  // The program's message loop: the windows from the target up see a message first.
  void Loop() {
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      bool taken = false;
      for (HWND h = msg.hwnd; h && !taken; h = ::GetParent(h))
        if (CWnd* w = CWnd::FromHandlePermanent(h)) taken = w->PreTranslateMessage(&msg) != FALSE;
      if (!taken) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
      }
    }
  }
  // The folder shown afresh with what the test wrote into it.
  void Show(const std::string& name) {
    Browse(name);
    list_->Refresh();
    JxPumpMessages();
  }
  void PressDelete() {
    JxInputKey(VK_DELETE, true);
    JxInputKey(VK_DELETE, false);
    Loop();
  }
  // Rename (Alt+R) on the selected row, the new name typed and Enter (or
  // Escape when it is "<Escape>").
  void Rename(const std::string& text) {
    ASSERT_TRUE(config_->ExecuteExplorerCommand(kCmdRename, nullptr));
    if (text == "<Escape>") {
      JxTypeText("other");
      JxPressKey(VK_ESCAPE);
    } else {
      JxTypeText(text);
      JxPressKey(VK_RETURN);
    }
    JxPumpMessages();
  }
  std::vector<std::string> TrashedNames() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& file : fs::directory_iterator(trash_ / "Trash" / "files", error))
      names.push_back(file.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path trash_;
  std::string savedDataHome_;
  bool hadDataHome_ = false;
  std::vector<Heard> heard_;
  ExplorerLocationServices savedServices_;
};

TEST_F(FileOperationsTest, CopiedFilesArePastedAsCopiesAndCutFilesAreMovedOnce) {
  Browse("Holiday");
  Select("Holiday/beach.tak");
  ASSERT_TRUE(config_->ExecuteExplorerCommand(kCmdCopy, nullptr));
  std::vector<std::string> files;
  bool cut = true;
  ASSERT_TRUE(JxGetClipboardFiles(&files, &cut));
  EXPECT_EQ(files, std::vector<std::string>{Plain("Holiday/beach.tak")});
  EXPECT_FALSE(cut);

  Browse("Music");
  ASSERT_TRUE(config_->ExecuteExplorerCommand(kCmdPaste, nullptr));
  JxPumpMessages();
  EXPECT_TRUE(fs::exists(dir_ / "Music" / "beach.tak"));
  EXPECT_TRUE(fs::exists(dir_ / "Holiday" / "beach.tak"));
  EXPECT_NE(Row("Music/beach.tak"), nullptr) << "the list shows the copy";
  ASSERT_EQ(heard_.size(), 1u);
  EXPECT_EQ(heard_[0].to, Plain("Music/beach.tak"));
  EXPECT_EQ(heard_[0].mode, 0);
  EXPECT_TRUE(JxGetClipboardFiles(&files, &cut)) << "a copy stays on the clipboard";

  // Files a file manager cut: moved, and the clipboard is emptied.
  heard_.clear();
  ASSERT_TRUE(JxSetClipboardFiles({Plain("Holiday/sea.tak"), Plain("Holiday/Empty")}, true));
  ASSERT_TRUE(config_->ExecuteExplorerCommand(kCmdPaste, nullptr));
  JxPumpMessages();
  EXPECT_TRUE(fs::exists(dir_ / "Music" / "sea.tak"));
  EXPECT_TRUE(fs::is_directory(dir_ / "Music" / "Empty"));
  EXPECT_FALSE(fs::exists(dir_ / "Holiday" / "sea.tak"));
  EXPECT_FALSE(JxGetClipboardFiles(&files, &cut));
  ASSERT_EQ(heard_.size(), 2u);
  EXPECT_EQ(heard_[1].from, Plain("Holiday/Empty") + "/");
  EXPECT_EQ(heard_[1].to, Plain("Music/Empty") + "/");
  EXPECT_EQ(heard_[1].mode, 1);

  // Cut and pasted into its own folder: nothing happens, nothing is asked.
  heard_.clear();
  ScriptedRequesters requesters;
  ASSERT_TRUE(JxSetClipboardFiles({Plain("Music/sea.tak")}, true));
  config_->ExecuteExplorerCommand(kCmdPaste, nullptr);
  EXPECT_TRUE(fs::exists(dir_ / "Music" / "sea.tak"));
  EXPECT_TRUE(requesters.Shown().empty());
  EXPECT_TRUE(heard_.empty());
}

// A paste never replaces a file without asking; No keeps it, Yes replaces
// it, Cancel stops before the rest.
TEST_F(FileOperationsTest, APastedNameTheFolderHoldsIsReplacedOnlyWhenTheUserSaysYes) {
  struct Case {
    bool cut;
    int answer;
    const char* keptText;
    bool sourceLeft;
    bool secondPasted;
  };
  const Case cases[] = {
      {false, IDNO, "old", true, true},     {false, IDYES, "new", true, true},  {false, IDCANCEL, "old", true, false},
      {true, IDNO, "old", true, true},      {true, IDYES, "new", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cut ? "cut " : "copy ") + std::to_string(c.answer));
    jxtest::WriteFileText(dir_ / "Holiday" / "beach.tak", "new");
    jxtest::WriteFileText(dir_ / "Music" / "beach.tak", "old");
    fs::remove(dir_ / "Music" / "sea.tak");
    jxtest::WriteFileText(dir_ / "Holiday" / "sea.tak", "sea");
    Browse("Music");
    ScriptedRequesters requesters;
    requesters.QueueAnswer(c.answer);
    ASSERT_TRUE(JxSetClipboardFiles({Plain("Holiday/beach.tak"), Plain("Holiday/sea.tak")}, c.cut));
    config_->ExecuteExplorerCommand(kCmdPaste, nullptr);
    ASSERT_EQ(requesters.Shown().size(), 1u);
    EXPECT_NE(requesters.Shown()[0].text.find("beach.tak"), std::string::npos);
    EXPECT_EQ(ReadText(dir_ / "Music" / "beach.tak"), c.keptText);
    EXPECT_EQ(fs::exists(dir_ / "Holiday" / "beach.tak"), c.sourceLeft);
    EXPECT_EQ(fs::exists(dir_ / "Music" / "sea.tak"), c.secondPasted);
  }
}

// Deleting a sound with its project side files asks once and then deletes
// exactly what it listed: with the first button the side files go too.
TEST_F(FileOperationsTest, TheDeleteKeyTrashesTheSelectionAndTheSideFilesTheUserChose) {
  struct Case {
    std::string file;
    std::vector<std::string> sideFiles;
    int answer;
    std::vector<std::string> trashed;
  };
  const Case cases[] = {
      {"song.wav", {"song.HDP", "song.H0"}, 1, {"song.H0", "song.HDP", "song.wav"}},
      {"song.wav", {"song.HDP", "song.H0"}, 2, {"song.wav"}},
      // A video's description file.
      {"clip.avi", {"clip_avi.AVD"}, 1, {"clip.avi", "clip_avi.AVD"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " " + std::to_string(c.answer));
    fs::remove_all(trash_);
    for (const auto& file : fs::directory_iterator(dir_ / "Music")) fs::remove_all(file.path());
    jxtest::WriteFileText(dir_ / "Music" / c.file, c.file);
    jxtest::WriteFileText(dir_ / "Music" / "tune.wav", "tune");
    for (const std::string& name : c.sideFiles) jxtest::WriteFileText(dir_ / "Music" / name, name);
    Show("Music");
    Select("Music/" + c.file);
    heard_.clear();
    ScriptedRequesters requesters;
    requesters.QueueAnswer(c.answer);
    PressDelete();
    ASSERT_EQ(requesters.Shown().size(), 1u) << "one question for all side files";
    EXPECT_NE(requesters.Shown()[0].text.find("delete these files as well"), std::string::npos);
    EXPECT_EQ(TrashedNames(), c.trashed);
    EXPECT_EQ(heard_.size(), c.trashed.size());
    EXPECT_TRUE(fs::exists(dir_ / "Music" / "tune.wav"));
    EXPECT_EQ(Row("Music/" + c.file), nullptr) << "the list no longer shows it";
    // Each trashed file has its origin beside it.
    const std::string info = ReadText(trash_ / "Trash" / "info" / (c.file + ".trashinfo"));
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + Plain("Music/" + c.file) + "\nDeletionDate=", 0), 0u) << info;
  }
  // A file without side files is trashed without a question.
  Show("Music");
  Select("Music/tune.wav");
  ScriptedRequesters requesters;
  PressDelete();
  EXPECT_FALSE(fs::exists(dir_ / "Music" / "tune.wav"));
  EXPECT_TRUE(requesters.Shown().empty());
}

// Shift+Delete passes the trash by: only after the user's Yes.
TEST_F(FileOperationsTest, ShiftDeleteDeletesForGoodOnlyAfterTheUsersYes) {
  for (int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer);
    fs::remove_all(trash_);
    jxtest::WriteFileText(dir_ / "Music" / "tune.wav", "tune");
    Show("Music");
    Select("Music/tune.wav");
    ScriptedRequesters requesters;
    requesters.QueueAnswer(answer);
    JxInputKey(VK_SHIFT, true);
    PressDelete();
    JxInputKey(VK_SHIFT, false);
    Loop();
    ASSERT_EQ(requesters.Shown().size(), 1u);
    EXPECT_EQ(requesters.Shown()[0].text, "Do you want to delete \"tune.wav\" for good?\nIt does not go to the trash.");
    EXPECT_EQ(fs::exists(dir_ / "Music" / "tune.wav"), answer != IDYES);
    EXPECT_TRUE(TrashedNames().empty());
  }
}

TEST_F(FileOperationsTest, ARenamedRowRenamesItsFileOrSaysWhyNot) {
  struct Case {
    std::string typed;
    std::string message;  // empty: none
    std::string renamedTo;  // empty: nothing renamed
  };
  // The details view shows names without their extension, which a rename keeps.
  const Case cases[] = {
      {"beach", "", ""},
      {"<Escape>", "", ""},
      {"a?b", "Illegal character(s) used.", ""},
      {"SEA", "File or folder already exists.", ""},
      {"holiday", "", "holiday.tak"},
      {"Beach", "", "Beach.tak"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    fs::remove(dir_ / "Holiday" / "holiday.tak");
    fs::remove(dir_ / "Holiday" / "Beach.tak");
    jxtest::WriteFileText(dir_ / "Holiday" / "beach.tak", "x");
    Show("Holiday");
    config_->ExecuteExplorerCommand(kCmdDetails, nullptr);
    Select("Holiday/beach.tak");
    heard_.clear();
    ScriptedRequesters requesters;
    Rename(c.typed);
    if (c.message.empty()) {
      EXPECT_TRUE(requesters.Shown().empty());
    } else {
      ASSERT_EQ(requesters.Shown().size(), 1u);
      EXPECT_EQ(requesters.Shown()[0].text.rfind(c.message, 0), 0u) << requesters.Shown()[0].text;
    }
    if (c.renamedTo.empty()) {
      EXPECT_TRUE(fs::exists(dir_ / "Holiday" / "beach.tak"));
      EXPECT_TRUE(heard_.empty());
    } else {
      EXPECT_TRUE(fs::exists(dir_ / "Holiday" / c.renamedTo));
      ASSERT_EQ(heard_.size(), 1u);
      EXPECT_EQ(heard_[0].to, Plain("Holiday/" + c.renamedTo));
      EXPECT_NE(Row("Holiday/" + c.renamedTo), nullptr);
    }
  }
}

// A sound's side files follow its new name when the user says so; a
// sound's ".HDP" and ".H0" names are asked about whether they exist or not.
TEST_F(FileOperationsTest, ARenamedSoundTakesItsSideFilesAlongWhenTheUserSaysYes) {
  struct Case {
    bool sideFiles;
    int answer;
    bool renamed;
  };
  const Case cases[] = {{true, 1, true}, {true, 2, false}, {false, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sideFiles) + " " + std::to_string(c.answer));
    for (const auto& file : fs::directory_iterator(dir_ / "Music")) fs::remove_all(file.path());
    jxtest::WriteFileText(dir_ / "Music" / "song.wav", "x");
    if (c.sideFiles)
      for (const char* name : {"song.HDP", "song.H0"}) jxtest::WriteFileText(dir_ / "Music" / name, name);
    Show("Music");
    config_->ExecuteExplorerCommand(kCmdList, nullptr);
    Select("Music/song.wav");
    ScriptedRequesters requesters;
    requesters.QueueAnswer(c.answer);
    Rename("tune.wav");
    ASSERT_EQ(requesters.Shown().size(), 1u);
    EXPECT_NE(requesters.Shown()[0].text.find("rename these files as well"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir_ / "Music" / "tune.wav"));
    EXPECT_EQ(fs::exists(dir_ / "Music" / "tune.HDP"), c.renamed);
    EXPECT_EQ(fs::exists(dir_ / "Music" / "tune.H0"), c.renamed);
    EXPECT_EQ(fs::exists(dir_ / "Music" / "song.HDP"), c.sideFiles && !c.renamed);
  }
}

}  // namespace

// Backspace and Delete in the name being edited take characters out of the
// name, through the program's loop as a person types: they neither go up a
// folder nor delete the file being renamed.
TEST_F(FileOperationsTest, BackspaceAndDeleteInANameBeingEditedEditTheName) {
  struct Case {
    std::vector<int> keys;  // after "shellxy" is typed
  };
  for (const Case& c : {Case{{VK_LEFT, VK_DELETE}}, Case{{VK_BACK}}}) {
    SCOPED_TRACE(c.keys.size());
    fs::remove(dir_ / "Holiday" / "shellx.tak");
    jxtest::WriteFileText(dir_ / "Holiday" / "beach.tak", "x");
    Show("Holiday");
    config_->ExecuteExplorerCommand(kCmdDetails, nullptr);
    Select("Holiday/beach.tak");
    const std::string shown = Shown();
    ASSERT_TRUE(config_->ExecuteExplorerCommand(kCmdRename, nullptr));
    JxPumpMessages();
    JxTypeText("shellxy");
    Loop();
    for (int key : c.keys) {
      JxInputKey(key, true);
      JxInputKey(key, false);
      Loop();
    }
    EXPECT_EQ(shown, Shown()) << "the key stayed in the name";
    JxInputKey(VK_RETURN, true);
    JxInputKey(VK_RETURN, false);
    Loop();
    JxPumpMessages();
    EXPECT_TRUE(fs::exists(dir_ / "Holiday" / "shellx.tak"));
    EXPECT_FALSE(fs::exists(dir_ / "Holiday" / "beach.tak"));
    EXPECT_TRUE(TrashedNames().empty()) << "no file was deleted";
  }
}
