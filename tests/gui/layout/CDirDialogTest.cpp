// The folder chooser driven as a user drives it, from a timer inside its modal
// loop: the folder edit, the own OK button, opening and confirming typed
// folders, creating a missing one on the user's word, completion, the start
// folder walked up to one that exists, the free-space line; and its helpers.
#include "gui/layout/CDirDialog.h"

#include "core/system/Requesters.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FileDialogWindow.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/win/Volumes.h"
#include "support/ModalSteps.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;


void Type(const std::string& text) {
  for (char c : text) {
    int vk = std::isalnum(static_cast<unsigned char>(c)) ? std::toupper(static_cast<unsigned char>(c)) : 0xBA;
    if (c == '/') vk = 0xBF;
    if (c == ' ') vk = VK_SPACE;
    const bool shift = std::isupper(static_cast<unsigned char>(c)) != 0;
    if (shift) JxInputKey(VK_SHIFT, true);
    JxInputKey(vk, true, static_cast<unsigned char>(c));
    JxInputKey(vk, false);
    if (shift) JxInputKey(VK_SHIFT, false);
  }
}

void Key(int vk) {
  JxInputKey(vk, true);
  JxInputKey(vk, false);
}

std::string Text(HWND dialog, int id) {
  char text[1024] = {};
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

class CDirDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    JxUseManualClock(true);
    JxUseFileDialogWindows(true);
    root = jxtest::ScratchDir("folders");
    fs::create_directories(root / "Clips" / "Summer");
    fs::create_directories(root / "Music");
    jxtest::WriteFileText(root / "notes.txt", "x");
  }
  void TearDown() override {
    JxUseFileDialogWindows(false);
    JxUseManualClock(false);
    JxDestroyThreadWindows();
  }
  INT_PTR Run(CDirDialog& dialog, std::vector<std::function<void(HWND)>> steps) {
    jxtest::ModalSteps::Arm(std::move(steps));
    return dialog.DoModal();
  }
  std::string Folder(const fs::path& p) const { return p.string() + "/"; }

  fs::path root;
  ScriptedRequesters requesters;
};

TEST_F(CDirDialogTest, TheFolderEditAndTheOwnOkStandInForTheNameAndOk) {
  CDirDialog dialog(root.string().c_str(), nullptr, DIRDLG_FOLDER_EDIT, nullptr);
  dialog.m_strTitle = "Choose the clip folder";
  std::string edit;
  bool okHidden = false, nameHidden = false, ownDefault = false;
  std::vector<std::string> rows;
  INT_PTR r = Run(dialog, {[&](HWND d) {
                             edit = Text(d, kDirDlgFolderEdit);
                             okHidden = !IsWindowVisible(GetDlgItem(d, IDOK));
                             nameHidden = !IsWindowVisible(GetDlgItem(d, kFileDlgName));
                             ownDefault = LOWORD(SendMessage(d, DM_GETDEFID, 0, 0)) == kDirDlgOk;
                             HWND list = GetDlgItem(d, kFileDlgList);
                             for (int i = 0; i < SendMessage(list, LVM_GETITEMCOUNT, 0, 0); ++i) {
                               char t[260] = {};
                               LVITEM item{};
                               item.pszText = t;
                               item.cchTextMax = sizeof t;
                               SendMessage(list, LVM_GETITEMTEXT, i, reinterpret_cast<LPARAM>(&item));
                               rows.push_back(t);
                             }
                             Key(VK_ESCAPE);
                           }});
  EXPECT_EQ(r, IDCANCEL);
  EXPECT_EQ(edit, Folder(root));
  EXPECT_TRUE(okHidden);
  EXPECT_TRUE(nameHidden);
  EXPECT_TRUE(ownDefault);
  EXPECT_EQ(rows, (std::vector<std::string>{"Clips/", "Music/"}));  // folders only
}

TEST_F(CDirDialogTest, EnterOpensATypedFolderAndConfirmsItTheSecondTime) {
  CDirDialog dialog(root.string().c_str(), nullptr, DIRDLG_FOLDER_EDIT, nullptr);
  std::string afterFirst;
  INT_PTR r = Run(dialog, {[&](HWND d) {
                             SetDlgItemText(d, kDirDlgFolderEdit, (root / "Music").string().c_str());
                             Key(VK_RETURN);
                           },
                           [&](HWND d) {
                             afterFirst = Text(d, kDirDlgFolderEdit);
                             Key(VK_RETURN);
                           }});
  EXPECT_EQ(afterFirst, Folder(root / "Music"));
  ASSERT_EQ(r, IDOK);
  EXPECT_EQ(std::string(dialog.m_strFolder.GetString()), Folder(root / "Music"));
  EXPECT_EQ(std::string(dialog.GetSelectedPath().GetString()), Folder(root / "Music"));
}

TEST_F(CDirDialogTest, AMissingFolderIsCreatedOnTheUsersWord) {
  const fs::path wanted = root / "New" / "Sub";
  for (int answer : {2, 1}) {  // Cancel keeps the dialog, OK creates the folder
    requesters.Clear();
    requesters.QueueAnswer(answer);
    CDirDialog dialog(root.string().c_str(), nullptr, DIRDLG_FOLDER_EDIT, nullptr);
    std::vector<std::function<void(HWND)>> steps = {[&](HWND d) {
      SetDlgItemText(d, kDirDlgFolderEdit, wanted.string().c_str());
      SendMessage(d, WM_COMMAND, MAKEWPARAM(kDirDlgOk, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(d, kDirDlgOk)));
    }};
    if (answer == 2) steps.push_back([](HWND) { Key(VK_ESCAPE); });
    INT_PTR r = Run(dialog, steps);
    ASSERT_EQ(requesters.Shown().size(), 1u);
    EXPECT_NE(requesters.Shown()[0].text.find("This folder does not exist."), std::string::npos);
    EXPECT_EQ(r, answer == 1 ? IDOK : IDCANCEL);
    EXPECT_EQ(fs::is_directory(wanted), answer == 1);
    if (answer == 1) {
      EXPECT_EQ(std::string(dialog.m_strFolder.GetString()), Folder(wanted));
    }
  }
  // A file is no folder.
  requesters.Clear();
  CDirDialog dialog(root.string().c_str(), nullptr, DIRDLG_FOLDER_EDIT, nullptr);
  Run(dialog, {[&](HWND d) {
                 SetDlgItemText(d, kDirDlgFolderEdit, (root / "notes.txt").string().c_str());
                 SendMessage(d, WM_COMMAND, MAKEWPARAM(kDirDlgOk, BN_CLICKED), 0);
               },
               [](HWND) { Key(VK_ESCAPE); }});
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_NE(requesters.Shown()[0].text.find("This is a file - not a directory."), std::string::npos);
}

TEST_F(CDirDialogTest, TypingCompletesFolderNames) {
  fs::create_directories(root / "PROJECTS");
  struct Case {
    const char* typed;
    const char* shown;
  };
  for (Case c : {Case{"Cl", "Clips"}, Case{"P", "Projects"}, Case{"PRO", "PROJECTS"}, Case{"Pro", "Pro"},
                 Case{"cl", "cl"}}) {
    CDirDialog dialog(root.string().c_str(), nullptr, DIRDLG_FOLDER_EDIT, nullptr);
    std::string shown;
    Run(dialog, {[&](HWND d) {
                   SetDlgItemText(d, kDirDlgFolderEdit, Folder(root).c_str());
                   SendDlgItemMessage(d, kDirDlgFolderEdit, EM_SETSEL, 10000, 10000);
                   Type(c.typed);
                 },
                 [&](HWND d) {
                   shown = Text(d, kDirDlgFolderEdit);
                   Key(VK_ESCAPE);
                 }});
    EXPECT_EQ(shown, Folder(root) + c.shown) << c.typed;
  }
}

TEST_F(CDirDialogTest, TheStartFolderIsWalkedUpOrCreated) {
  const fs::path deep = root / "Data" / "New" / "Sub";
  {
    CDirDialog dialog(deep.string().c_str(), nullptr, DIRDLG_FOLDER_EDIT, nullptr);
    std::string edit;
    Run(dialog, {[&](HWND d) {
      edit = Text(d, kDirDlgFolderEdit);
      Key(VK_ESCAPE);
    }});
    EXPECT_EQ(edit, Folder(root));
    EXPECT_FALSE(fs::exists(root / "Data"));
  }
  CDirDialog dialog(deep.string().c_str(), nullptr, DIRDLG_FOLDER_EDIT | DIRDLG_CREATE_START, nullptr);
  std::string edit;
  Run(dialog, {[&](HWND d) {
    edit = Text(d, kDirDlgFolderEdit);
    Key(VK_ESCAPE);
  }});
  EXPECT_EQ(edit, Folder(deep));
}

TEST_F(CDirDialogTest, TheInformationLineShowsTheFreeSpace) {
  CDirDialog dialog(root.string().c_str(), nullptr, DIRDLG_FREE_MB, nullptr);
  dialog.m_strInfo1 = "Free: %d MB";
  std::string line;
  Run(dialog, {[&](HWND d) {
    line = Text(d, kFileDlgTypeLabel);
    Key(VK_ESCAPE);
  }});
  ASSERT_EQ(line.rfind("Free: ", 0), 0u) << line;
  EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(line[6]))) << line;
  EXPECT_EQ(dialog.GetStyle() & (DIRDLG_FREE_KB | DIRDLG_FREE_SPACE | DIRDLG_INFO_LINE1),
            DIRDLG_FREE_KB | DIRDLG_FREE_SPACE | DIRDLG_INFO_LINE1);
}

TEST_F(CDirDialogTest, TheFreeSpaceIsTheVolumesAsThePlatformReportsIt) {
  // The folder lies on a volume of its own with 3.5 GB free; the line shows
  // that figure, not what the test machine's disc has free.
  JxSimulatedVolume volume;
  volume.root = root.string();
  volume.driveType = DRIVE_FIXED;
  volume.fileSystem = "ext4";
  volume.freeBytes = 3584ll << 20;
  JxAddSimulatedVolume(volume);
  const struct {
    uint16_t style;
    const char* line;
  } cases[] = {{DIRDLG_FREE_MB, "Free: 3.584 MB"}, {DIRDLG_FREE_KB, "Free: 3.670.016 MB"}};
  for (const auto& c : cases) {
    CDirDialog dialog((root / "Clips").string().c_str(), nullptr, c.style, nullptr);
    dialog.m_strInfo1 = "Free: %d MB";
    std::string line;
    Run(dialog, {[&](HWND d) {
      line = Text(d, kFileDlgTypeLabel);
      Key(VK_ESCAPE);
    }});
    EXPECT_EQ(line, c.line) << c.style;
  }
  JxRemoveSimulatedVolume(root.string());
}

TEST(CDirDialogHelpers, NumbersFoldersAndStyles) {
  EXPECT_EQ(FormatTemplateWithNumber("%d MB", 1234567), "1.234.567 MB");
  EXPECT_EQ(FormatTemplateWithNumber("%d", 999), "999");
  EXPECT_EQ(FormatTemplateWithNumber("(%d)", 1000), "(1.000)");
  EXPECT_EQ(FormatTemplateWithNumber("no number", 5), "no number");
  const fs::path base = jxtest::ScratchDir("tree");
  const std::string deep = (base / "a" / "b" / "c").string() + "/";
  EXPECT_EQ(CreateDirectoryTree(deep.c_str()), 1);
  EXPECT_TRUE(fs::is_directory(base / "a" / "b" / "c"));
  EXPECT_EQ(CreateDirectoryTree(deep.c_str()), 1);  // already there
  EXPECT_EQ(CreateDirectoryTree(nullptr), 0);
  EXPECT_EQ(IsExistingFolder(deep.c_str()), 1);
  EXPECT_EQ(IsExistingFolder((base / "missing").string().c_str()), 0);
  EXPECT_EQ(IsExistingFolder(""), 0);
  CDirDialog two(nullptr, nullptr, DIRDLG_INFO_LINE2 | 0x0F00, nullptr);
  EXPECT_EQ(two.GetStyle(), DIRDLG_INFO_LINE2 | DIRDLG_INFO_LINE1);
}

}  // namespace
