// The program's file dialogs: the title decides whether the dialog opens or
// saves, the caller's folder and name buffers come back filled, the chosen type
// is remembered for the next dialog, several files come back one by one, and
// the dialog's OK button reads "OK".
#include "gui/layout/BexFileDialog.h"

#include "core/settings/ProgramProfile.h"
#include "gui/legacy/requester/CReq.h"
#include "gui/legacy/requester/Requesters.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FileDialogWindow.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

#include "support/ModalSteps.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

class BexFileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxClearFileDialogLog();
    LastFileFilterIndex = 0;
  }
  void TearDown() override {
    JxClearFileDialogLog();
    JxDestroyThreadWindows();
    LastFileFilterIndex = 0;
  }
};

TEST_F(BexFileDialogTest, TheTitleChoosesOpenOrSaveUnlessTheFlagsSay) {
  struct Case {
    int title;
    DWORD flags;
    bool save;
  };
  for (Case c : {Case{1525, 0, false}, Case{2715, 0, false}, Case{383, 0, false}, Case{1520, 0, true},
                 Case{1525, kFileDialogForceSave, true}, Case{1520, kFileDialogForceOpen, false},
                 Case{1520, kFileDialogForceOpen | kFileDialogForceSave, false}}) {
    JxClearFileDialogLog();
    JxScriptFileDialogAnswers({JxFileDialogAnswer{false, {}, 0}});
    char out[MAX_PATH] = "old";
    EXPECT_EQ(ShowFileDialog(out, c.title, nullptr, nullptr, 1518, c.flags | OFN_PATHMUSTEXIST), 0);
    EXPECT_STREQ(out, "");
    const auto shown = JxFileDialogLog();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].save, c.save) << c.title << " " << c.flags;
    // The two choosing bits never reach the dialog; the caller's others do.
    EXPECT_EQ(shown[0].flags & (kFileDialogForceSave | kFileDialogForceOpen), 0u);
    EXPECT_TRUE(shown[0].flags & OFN_PATHMUSTEXIST);
  }
}

TEST_F(BexFileDialogTest, TheBuffersComeBackAndTheTypeIsRemembered) {
  char folder[MAX_PATH] = "/data/clips/";
  char name[MAX_PATH] = "first.wav";
  char out[MAX_PATH] = {};
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {"/data/sound/take two.wav"}, 2}});
  ASSERT_EQ(ShowFileDialog(out, 1525, folder, name, 1518, 0), 1);
  auto shown = JxFileDialogLog();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].initialDir, "/data/clips");  // without its trailing separator
  EXPECT_EQ(shown[0].file, "first.wav");
  EXPECT_EQ(shown[0].title, "Load movie...");
  EXPECT_STREQ(out, "/data/sound/take two.wav");
  EXPECT_STREQ(name, "take two.wav");
  EXPECT_STREQ(folder, "/data/sound/");
  EXPECT_EQ(LastFileFilterIndex, 2);

  // Cancelled: the path is empty and the buffers keep what they held.
  JxScriptFileDialogAnswers({JxFileDialogAnswer{false, {}, 0}});
  EXPECT_EQ(ShowFileDialog(out, 1525, folder, name, 1518, 0), 0);
  EXPECT_STREQ(out, "");
  EXPECT_STREQ(folder, "/data/sound");
  EXPECT_STREQ(name, "take two.wav");
  EXPECT_EQ(LastFileFilterIndex, 2);
}

TEST_F(BexFileDialogTest, SeveralFilesComeBackOneByOne) {
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {"/pics/a.jpg", "/pics/b.jpg", "/pics/c.jpg"}, 0}});
  CStringArray files;
  ASSERT_EQ(ShowMultiFileOpenDialog(&files, "Pictures", "/pics", "", "Pictures|*.jpg||", 0), 1);
  ASSERT_EQ(files.GetSize(), 3);
  EXPECT_STREQ(files[0].GetString(), "/pics/a.jpg");
  EXPECT_STREQ(files[2].GetString(), "/pics/c.jpg");
  EXPECT_TRUE(JxFileDialogLog()[0].flags & OFN_ALLOWMULTISELECT);
  EXPECT_EQ(ShowMultiFileOpenDialog(nullptr, "Pictures", "/pics", "", "Pictures|*.jpg||", 0), 0);

  // A selection longer than a full path comes back whole.
  std::vector<std::string> many;
  for (int i = 0; i < 60; ++i) many.push_back("/pics/holiday/a picture with a long name " + std::to_string(i) + ".jpg");
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, many, 0}});
  CStringArray all;
  ASSERT_EQ(ShowMultiFileOpenDialog(&all, "Pictures", "/pics/holiday", "", "Pictures|*.jpg||", 0), 1);
  ASSERT_EQ(all.GetSize(), 60);
  EXPECT_EQ(many[59], all[59].GetString());
}

TEST_F(BexFileDialogTest, TheOkButtonReadsOkInOpenAndSaveDialogs) {
  JxUseManualClock(true);
  JxUseFileDialogWindows(true);
  static std::string seen;
  for (int title : {1525, 1520}) {
    seen.clear();
    SetTimer(nullptr, 5, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
      KillTimer(nullptr, id);
      HWND dialog = GetActiveWindow();
      char text[64] = {};
      GetDlgItemText(dialog, IDOK, text, sizeof text);
      seen = text;
      PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    JxAdvanceClock(10);
    char out[MAX_PATH] = {};
    char folder[MAX_PATH] = "/";
    EXPECT_EQ(ShowFileDialog(out, title, folder, nullptr, 1518, 0), 0);
    EXPECT_EQ(seen, "OK") << title;
  }
  JxUseFileDialogWindows(false);
  JxUseManualClock(false);
}

}  // namespace

// ---------------------------------------------------------------- the description row

namespace fs = std::filesystem;

void Type(const std::string& text) {
  for (char c : text) {
    int vk = std::isalnum(static_cast<unsigned char>(c)) ? std::toupper(static_cast<unsigned char>(c)) : 0xBA;
    if (c == '.') vk = 0xBE;
    if (c == ' ') vk = VK_SPACE;
    JxInputKey(vk, true, static_cast<unsigned char>(c));
    JxInputKey(vk, false);
  }
}

void Key(int vk) {
  JxInputKey(vk, true);
  JxInputKey(vk, false);
}

std::string Text(HWND window) {
  char text[1024] = {};
  GetWindowText(window, text, sizeof text);
  return text;
}

RECT ClientRectOf(HWND dialog, int id) {
  RECT r{};
  GetWindowRect(GetDlgItem(dialog, id), &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The files a folder keeps descriptions of, as the project files would answer.
std::map<std::string, std::string>& Descriptions() {
  static std::map<std::string, std::string> map;
  return map;
}
std::vector<std::string>& AskedFor() {
  static std::vector<std::string> asked;
  return asked;
}

class DescriptionFileDialog : public BexFileDialogTest {
 protected:
  void SetUp() override {
    BexFileDialogTest::SetUp();
    JxUseManualClock(true);
    JxUseFileDialogWindows(true);
    root_ = jxtest::ScratchDir("described");
    for (const char* name : {"trip.mov", "plain.mov", "notes.txt"}) jxtest::WriteFileText(root_ / name, "x");
    Descriptions() = {{(root_ / "trip.mov").string(), "Our trip to the sea"}};
    AskedFor().clear();
    FileDialogServices services;
    services.readFileDescription = [](const char* path) {
      AskedFor().push_back(path);
      auto it = Descriptions().find(path);
      return it == Descriptions().end() ? std::string() : it->second;
    };
    before_ = SetFileDialogServices(services);
    std::snprintf(folder_, sizeof folder_, "%s/", root_.string().c_str());
  }
  void TearDown() override {
    SetFileDialogServices(before_);
    SetCReqOpenedHook(nullptr);
    JxUseFileDialogWindows(false);
    JxUseManualClock(false);
    BexFileDialogTest::TearDown();
  }
  int Run(int title, CString* description, std::vector<jxtest::ModalSteps::Step> steps,
          const char* filter = "Movies (*.mov)|*.mov|All files (*.*)|*.*||", BOOL open = TRUE) {
    jxtest::ModalSteps::Arm(std::move(steps));
    out_[0] = 0;
    if (title < 0) return ShowDescriptionFileDialogEx(out_, 0, folder_, nullptr, filter, open, 0, description, nullptr);
    return ShowDescriptionFileDialog(out_, title, folder_, nullptr, 1518, 0, description, nullptr);
  }

  fs::path root_;
  char folder_[MAX_PATH] = {};
  char out_[MAX_PATH] = {};
  FileDialogServices before_;
};

TEST_F(DescriptionFileDialog, TheRowStandsUnderTheTypeAndTabComesToItLast) {
  std::string label;
  RECT nameEdit{}, nameLabel{}, typeLabel{}, descriptionLabel{}, description{}, client{};
  int afterType = 0;
  EXPECT_EQ(0, Run(1525, nullptr,
                   {[&](HWND d) {
                      label = Text(GetDlgItem(d, kFileDlgDescriptionLabel));
                      nameEdit = ClientRectOf(d, kFileDlgName);
                      nameLabel = ClientRectOf(d, kFileDlgNameLabel);
                      typeLabel = ClientRectOf(d, kFileDlgTypeLabel);
                      descriptionLabel = ClientRectOf(d, kFileDlgDescriptionLabel);
                      description = ClientRectOf(d, kFileDlgDescription);
                      GetClientRect(d, &client);
                      afterType = GetDlgCtrlID(GetWindow(GetDlgItem(d, kFileDlgType), GW_HWNDNEXT));
                      PostMessage(d, WM_COMMAND, IDCANCEL, 0);
                    }}));
  EXPECT_EQ("Item text:", label);
  // One row under the type label, two under the name field.
  const LONG row = typeLabel.bottom - nameLabel.bottom;
  EXPECT_GT(row, 0);
  EXPECT_EQ(typeLabel.top + row, descriptionLabel.top);
  EXPECT_EQ(typeLabel.left, descriptionLabel.left);
  EXPECT_EQ(nameEdit.top + 2 * row, description.top);
  EXPECT_EQ(description.left, nameEdit.left);
  EXPECT_EQ(description.right - description.left, nameEdit.right - nameEdit.left);
  EXPECT_LE(description.bottom, client.bottom) << "the dialog grew to hold the row";
  EXPECT_EQ(kFileDlgDescription, afterType) << "tab order: name, type, description";
}

TEST_F(DescriptionFileDialog, AnOpenDialogShowsTheDescriptionOfTheFileTheNameNames) {
  std::string shown, afterPlain;
  CString description;
  ASSERT_EQ(1, Run(-1, &description,
                   {[&](HWND) { Type("trip"); },
                    [&](HWND d) {
                      shown = Text(GetDlgItem(d, kFileDlgDescription));
                      for (int i = 0; i < 5; ++i) Key(VK_BACK);  // the completed end, then the name
                      Type("plain");
                    },
                    [&](HWND d) {
                      afterPlain = Text(GetDlgItem(d, kFileDlgDescription));
                      Key(VK_RETURN);
                    }}));
  EXPECT_EQ("Our trip to the sea", shown) << "the type's extension completes the name";
  EXPECT_EQ("Our trip to the sea", afterPlain) << "a file without one leaves the text";
  EXPECT_NE(AskedFor().end(), std::find(AskedFor().begin(), AskedFor().end(), (root_ / "trip.mov").string()));
  EXPECT_STREQ("Our trip to the sea", description.GetString());
  EXPECT_EQ((root_ / "plain.mov").string(), out_) << "completed to the file there";
}

TEST_F(DescriptionFileDialog, AllFilesLooksTheNameUpWithoutAnExtension) {
  CString description;
  EXPECT_EQ(0, Run(-1, &description,
                   {[&](HWND d) {
                      // The second type chosen in its list, by keys.
                      SetFocus(GetDlgItem(d, kFileDlgType));
                      Key(VK_DOWN);
                      SetFocus(GetDlgItem(d, kFileDlgName));
                      Type("beach");
                    },
                    [&](HWND d) {
                      EXPECT_EQ("", Text(GetDlgItem(d, kFileDlgDescription)));
                      PostMessage(d, WM_COMMAND, IDCANCEL, 0);
                    }},
                   "Movies (*.mov)|*.mov|All files (*.*)|*.*||"));
  ASSERT_FALSE(AskedFor().empty());
  EXPECT_EQ((root_ / "beach.").string(), AskedFor().back()) << "no default extension";
}

TEST_F(DescriptionFileDialog, ASaveDialogStartsWithTheDescriptionAndGivesItBackTrimmed) {
  CString description = "  Holiday at the lake  ";
  std::string shown;
  ASSERT_EQ(1, Run(1520, &description,
                   {[&](HWND d) {
                      shown = Text(GetDlgItem(d, kFileDlgDescription));
                      Type("lake");
                      Key(VK_RETURN);
                    }}));
  EXPECT_EQ("  Holiday at the lake  ", shown);
  EXPECT_STREQ("  Holiday at the lake", description.GetString());
  EXPECT_EQ((root_ / "lake").string(), out_);
}

TEST_F(DescriptionFileDialog, SavingWithoutADescriptionIsAskedAndNoKeepsTheDialog) {
  // The requester reads its settings from the program's profile.
  jxtest::WriteFileText(jxtest::HomeDir() / kProgramIniName, "");
  auto profile = std::make_unique<CProgramProfile>();
  CProgramProfile* oldProfile = SetProgramProfile(profile.get());
  // With a hook the requester shows its window here, and the steps answer it.
  SetCReqOpenedHook([](CReq&) {});
  CString description = "Old words";
  std::vector<std::string> questions;
  HWND dialog = nullptr;
  bool stillOpen = false;
  // The steps go on inside the requester while it asks.
  auto answer = [&](int vk) {
    return [&questions, vk](HWND) {
      HWND req = GetActiveWindow();
      // The requester wraps its text; the words count.
      std::string text = Text(GetDlgItem(req, 371));
      for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, " ");
      questions.push_back(text);
      Key(vk);
    };
  };
  ASSERT_EQ(1, Run(1520, &description,
                   {[&](HWND d) {
                      dialog = d;
                      SetDlgItemText(d, kFileDlgDescription, "   ");
                      Type("quiet");
                      Key(VK_RETURN);
                    },
                    answer(VK_ESCAPE),  // No
                    [&](HWND) {
                      stillOpen = IsWindowVisible(dialog) != FALSE;
                      SetFocus(GetDlgItem(dialog, kFileDlgName));
                      Key(VK_RETURN);
                    },
                    answer(VK_RETURN)}));  // Yes
  SetProgramProfile(oldProfile);
  EXPECT_TRUE(stillOpen) << "No keeps the dialog open";
  ASSERT_EQ(2u, questions.size());
  EXPECT_EQ("Are you sure that you do not want to save any description for the file?", questions[0]);
  EXPECT_STREQ("", description.GetString()) << "Yes saves without one";
  EXPECT_EQ((root_ / "quiet").string(), out_);
}

TEST_F(BexFileDialogTest, TheDescriptionDialogHasItsOwnListOfOpenTitles) {
  struct Case {
    int title;
    bool save;
  };
  for (Case c : {Case{1525, false}, Case{2703, false}, Case{277, true}, Case{2715, true}, Case{1520, true}}) {
    JxClearFileDialogLog();
    JxScriptFileDialogAnswers({JxFileDialogAnswer{false, {}, 0}});
    char out[MAX_PATH] = {};
    EXPECT_EQ(0, ShowDescriptionFileDialog(out, c.title, nullptr, nullptr, 1518, 0, nullptr, nullptr));
    ASSERT_EQ(1u, JxFileDialogLog().size());
    EXPECT_EQ(c.save, JxFileDialogLog()[0].save) << c.title;
  }
}
