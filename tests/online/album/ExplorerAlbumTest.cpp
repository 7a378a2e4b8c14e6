// The online album as a location of the main screen's explorer, on the
// engine's stand-in: the album button logs in through the login dialog, the
// folders are listed, a new folder is made at the top and a new album in a
// selected folder, a file is deleted after the question, files pasted into
// an album are uploaded, an album file is copied as its local copy, and
// leaving the album ends the session.
#include "explorer/easy/ExplorerConfigEasyFotos.h"
#include "explorer/list/FileList.h"
#include "explorer/locations/ExplorerLocationServices.h"
#include "explorer/settings/ExplorerSettings.h"
#include "explorer/window/ExplorerMainWindow.h"
#include "core/settings/ConfigFiles.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/toolbar/CJX_ToolBar.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "gui/legacy/requester/CReq.h"
#include "core/settings/ProgramProfile.h"
#include "online/album/AlbumFixture.h"
#include "online/album/AlbumScanners.h"
#include "online/album/ZirLoginDlg.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/ModalSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The login dialog among the windows (the explorer's window may be the active one).
HWND LoginDialog() {
  HWND found = nullptr;
  EnumWindows(
      [](HWND w, LPARAM param) -> BOOL {
        if (!GetDlgItem(w, CJxZIRSyncLoginDlg::kEmailId)) return TRUE;
        *reinterpret_cast<HWND*>(param) = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

void Click(HWND, int id) {
  HWND dialog = LoginDialog();
  HWND item = GetDlgItem(dialog, id);
  ASSERT_NE(item, nullptr) << id;
  RECT r{};
  GetClientRect(item, &r);
  JxClickClient(item, POINT{(r.right - r.left) / 2, (r.bottom - r.top) / 2});
}

void Type(HWND, int id, const std::string& text) {
  HWND dialog = LoginDialog();
  HWND item = GetDlgItem(dialog, id);
  ASSERT_NE(item, nullptr) << id;
  SetFocus(item);
  SendMessage(item, EM_SETSEL, 0, -1);
  JxTypeText(text);
}

class ExplorerAlbum : public jxtest::AlbumTest {
 protected:
  void SetUp() override {
    AlbumTest::SetUp();
    app_ = std::make_unique<CWinApp>("ExplorerAlbumTest");
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    JxUseManualClock(true);
    program_ = jxtest::ScratchDir("program");
    oldFolders_ = SetConfigFolders({program_.string() + "/", jxtest::HomeDir().string() + "/", "-"});
    jxtest::WriteFileText(program_ / "install.cfg", "[WEB]\nSyncURL=https://album.korva.invalid/sync.xml\n");
    Picture(album_ / "Holidays" / "Beach 2020" / "a.jpg", 160, 120);
    Picture(album_ / "Holidays" / "Beach 2020" / "b.jpg", 160, 120);
    fs::create_directories(album_ / "Work");
    saved_ = ExplorerLocationServiceSlot().Get();
    ExplorerLocationServiceSlot().Update([](ExplorerLocationServices& s) {
      s.createAlbumRootScanner = OpenAlbumRootScanner;
      s.closeAlbumSession = CloseAlbumSession;
      s.isAlbumSessionOpen = IsAlbumSessionOpen;
      s.createAlbumFolder = CreateAlbumFolder;
      s.deleteAlbumFile = DeleteAlbumFile;
      s.uploadAlbumFiles = UploadAlbumFiles;
    });
    settings_ = ProgramSettings;
    InitExplorerSettings();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "ExplorerAlbumParent";
    RegisterClass(&wc);
    parent_ = CreateWindowEx(0, "ExplorerAlbumParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 900, 700, nullptr, nullptr,
                             nullptr, nullptr);
    config_ = std::make_unique<CExplorerConfigEasyFotos>();
    config_->SetSaveSettingsOnClose(false);
    ASSERT_TRUE(config_->CreateMainWindow(CWnd::FromHandle(parent_), 77, true));
    ::SetWindowPos(config_->GetMainWindow()->GetSafeHwnd(), nullptr, 0, 0, 900, 700, SWP_NOZORDER);
    JxPumpMessages();
    list_ = config_->GetCurrentFileList();
    ASSERT_NE(list_, nullptr);
  }
  void TearDown() override {
    jxtest::ModalSteps::Disarm();
    config_.reset();
    CloseAlbumConnection();
    JxDestroyThreadWindows();
    JxUseManualClock(false);
    ProgramSettings = settings_;
    InitExplorerSettings();
    ExplorerLocationServiceSlot().Update([this](ExplorerLocationServices& s) { s = saved_; });
    app_.reset();
    SetConfigFolders(oldFolders_);
    AlbumTest::TearDown();
  }
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    CJX_JXTLCView* view = list_->GetView();
    for (CJX_JXTLCViewItem* item = view->GetFirstItem(); item; item = view->GetNextSiblingItem(item))
      rows.push_back(item->GetText());
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  CJX_JXTLCViewItem* RowNamed(const std::string& name) {
    CJX_JXTLCView* view = list_->GetView();
    for (CJX_JXTLCViewItem* item = view->GetFirstItem(); item; item = view->GetNextSiblingItem(item))
      if (item->GetText() == name) return item;
    return nullptr;
  }
  // The steps (if any) drive the modal window the press opens.
  void PressButton(const char* name, std::vector<jxtest::ModalSteps::Step> steps = {}) {
    auto* button = dynamic_cast<CJX_UniButton*>(config_->GetToolBar()->FindControlByName(name));
    ASSERT_NE(button, nullptr) << name;
    JxAdvanceClock(1000);
    JxPumpMessages();
    if (!steps.empty()) jxtest::ModalSteps::Arm(std::move(steps));
    JxClickClient(button->GetSafeHwnd(), POINT{6, 6}, VK_LBUTTON);
    JxPumpMessages();
  }

  void LogIn() {
    jxtest::ModalSteps::Arm({[](HWND w) { Type(w, CJxZIRSyncLoginDlg::kEmailId, "anna@example.org"); },
                             [](HWND w) { Type(w, CJxZIRSyncLoginDlg::kPasswordId, "correct horse"); },
                             [](HWND w) { Click(w, CJxZIRSyncLoginDlg::kLoginId); }});
    config_->PressLinkButton("IDC_BUTTON_ONLINE_ALBUM", false);
    JxPumpMessages();
    ASSERT_TRUE(IsAlbumSessionOpen());
  }

  std::unique_ptr<CWinApp> app_;
  fs::path program_;
  ConfigFolders oldFolders_;
  ExplorerLocationServices saved_;
  ProgramSettingsRecord settings_;
  HWND parent_ = nullptr;
  std::unique_ptr<CExplorerConfigEasyFotos> config_;
  CJXExplorerJxtlcFileList* list_ = nullptr;
};

TEST_F(ExplorerAlbum, TheAlbumIsBrowsedAndGetsAFolderAnAlbumAndLosesAFile) {
  // The album button's press opens the login dialog, which is filled in as a person would.
  jxtest::ModalSteps::Arm({[](HWND w) { Type(w, CJxZIRSyncLoginDlg::kEmailId, "anna@example.org"); },
                           [](HWND w) { Type(w, CJxZIRSyncLoginDlg::kPasswordId, "correct horse"); },
                           [](HWND w) { Click(w, CJxZIRSyncLoginDlg::kLoginId); }});
  config_->PressLinkButton("IDC_BUTTON_ONLINE_ALBUM", false);
  JxPumpMessages();
  ASSERT_TRUE(IsAlbumSessionOpen());
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Holidays", "Work"}));
  EXPECT_TRUE(config_->IsOnlineAlbumLocation());
  std::string root;
  EXPECT_TRUE(config_->GetRootLocationName(&root));
  EXPECT_EQ(root, "Online Album");
  // Nothing selected at the top: a folder.
  config_->CreateNewFolder();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Holidays", "Work", "new folder"}));
  // In the selected folder: an album.
  CJX_JXTLCViewItem* work = RowNamed("Work");
  ASSERT_NE(work, nullptr);
  list_->SelectItem(work, true, false);
  EXPECT_EQ(config_->GetNewFolderName(), "new folder");
  list_->BrowseTo("oa::\nWork\n");
  JxPumpMessages();
  EXPECT_EQ(Rows(), std::vector<std::string>{"new folder"});
  // A file of an album, deleted after the question naming it.
  list_->BrowseTo("oa::\nHolidays\nBeach 2020\n");
  JxPumpMessages();
  ASSERT_EQ(Rows(), (std::vector<std::string>{"a", "b"}));  // the list shows names without extensions
  list_->SelectItem(RowNamed("a"), true, false);
  ScriptedRequesters requesters;
  requesters.QueueAnswer(1);
  config_->DeleteSelection();
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_EQ(requesters.Shown()[0].text, "Are you sure you want to delete the file a?");
  EXPECT_EQ(Rows(), std::vector<std::string>{"b"});
  EXPECT_FALSE(fs::exists(album_ / "Holidays" / "Beach 2020" / "a.jpg"));
  // Leaving the album for a folder ends the session.
  PressButton("IDC_BUTTON_OWN_PICTURES");
  EXPECT_FALSE(IsAlbumSessionOpen());
  EXPECT_FALSE(config_->IsOnlineAlbumLocation());
  EXPECT_EQ(config_->GetNewFolderName(), "");
  EXPECT_TRUE(AlbumSessionUserName().empty());
}

TEST_F(ExplorerAlbum, FilesPastedIntoAnAlbumAreUploadedIntoTheAlbumShownOnly) {
  // "Beach" lists before "Beach 2020" at the level above: it must not take them.
  fs::create_directories(album_ / "Holidays" / "Beach");
  const fs::path local = jxtest::ScratchDir("local");
  const fs::path picture = Picture(local / "sunset.jpg", 120, 90);
  const fs::path song = Bytes(local / "song.mp3", 800);
  LogIn();
  list_->BrowseTo("oa::\nHolidays\nBeach 2020\n");
  JxPumpMessages();
  ASSERT_EQ(Rows(), (std::vector<std::string>{"a", "b"}));
  ASSERT_TRUE(JxSetClipboardFiles({picture.string()}, false));
  config_->ExecuteExplorerCommand(kCmdPaste, nullptr);
  JxPumpMessages();
  EXPECT_TRUE(fs::exists(album_ / "Holidays" / "Beach 2020" / "sunset.jpg"));
  EXPECT_FALSE(fs::exists(album_ / "Holidays" / "Beach" / "sunset.jpg"));
  EXPECT_TRUE(fs::exists(picture)) << "the local file stays";
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "b", "sunset"}));
  // A cut from the file manager uploads as well and leaves the file alone.
  ASSERT_TRUE(JxSetClipboardFiles({song.string()}, true));
  config_->ExecuteExplorerCommand(kCmdPaste, nullptr);
  JxPumpMessages();
  EXPECT_TRUE(fs::exists(album_ / "Holidays" / "Beach 2020" / "song.mp3"));
  EXPECT_TRUE(fs::exists(song));
  // With a file of the album selected nothing goes up.
  const fs::path other = Picture(local / "other.jpg", 64, 48);
  list_->SelectItem(RowNamed("a"), true, false);
  ASSERT_TRUE(JxSetClipboardFiles({other.string()}, false));
  config_->ExecuteExplorerCommand(kCmdPaste, nullptr);
  JxPumpMessages();
  EXPECT_FALSE(fs::exists(album_ / "Holidays" / "Beach 2020" / "other.jpg"));
  const std::string journal = Journal();
  EXPECT_NE(journal.find("upload Beach 2020/sunset.jpg kind 1"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("upload Beach/"), std::string::npos) << journal;
}

TEST_F(ExplorerAlbum, FilesOfNoKindTheAlbumTakesStayAndTheNoticeSaysSoUntilItIsHidden) {
  const fs::path local = jxtest::ScratchDir("local");
  const fs::path notes = Bytes(local / "notes.txt", 300);
  LogIn();
  list_->BrowseTo("oa::\nHolidays\nBeach 2020\n");
  JxPumpMessages();
  // The program's profile keeps the hidden notice.
  CProgramProfile profile;
  CProgramProfile* before = SetProgramProfile(&profile);
  static std::vector<std::string> asked;
  asked.clear();
  // The notice read, its "Don't show this message again" box ticked, OK.
  SetCReqOpenedHook([](CReq& req) {
    char text[1024] = {};
    ::GetWindowText(::GetDlgItem(req.GetSafeHwnd(), 371), text, sizeof text);
    asked.push_back(text);
    for (int id : {1026, 197}) {
      HWND item = ::GetDlgItem(req.GetSafeHwnd(), id);
      RECT r{};
      ::GetClientRect(item, &r);
      const LPARAM at = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2);
      ::PostMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, at);
      ::PostMessage(item, WM_LBUTTONUP, 0, at);
    }
  });
  for (int paste = 0; paste < 2; ++paste) {
    ASSERT_TRUE(JxSetClipboardFiles({notes.string()}, false));
    config_->ExecuteExplorerCommand(kCmdPaste, nullptr);
    JxPumpMessages();
  }
  SetCReqOpenedHook(nullptr);
  const int hidden = profile.ReadIniInt("Hidden Dialogs", "ShowUnsupportedMediaType", -1);
  SetProgramProfile(before);
  EXPECT_GT(hidden, 0);
  ASSERT_EQ(asked.size(), 1u) << "hidden after the first time";
  // The requester breaks its lines where they fill its width.
  std::string text = asked[0];
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  std::replace(text.begin(), text.end(), '\n', ' ');
  EXPECT_EQ(text.rfind("None of the chosen files is of a kind that the KORVA Online Album takes.", 0), 0u) << text;
  EXPECT_FALSE(fs::exists(album_ / "Holidays" / "Beach 2020" / "notes.txt"));
  EXPECT_EQ(Journal().find("upload "), std::string::npos) << Journal();
}

TEST_F(ExplorerAlbum, AnAlbumFileIsUsedAsItsLocalCopyFetchedOnDemand) {
  LogIn();
  list_->BrowseTo("oa::\nHolidays\nBeach 2020\n");
  JxPumpMessages();
  CJX_JXTLCViewItem* row = RowNamed("a");
  ASSERT_NE(row, nullptr);
  // Listed by its remote name: no local path yet.
  CJXExplorerFileEntry* entry = list_->GetItemEntry(row);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->GetFullPath(), "a.jpg");
  // A file of that name where the program runs is not the album's file.
  const fs::path cwd = jxtest::ScratchDir("cwd");
  jxtest::WriteFileText(cwd / "a.jpg", "not the album's picture");
  const fs::path before = fs::current_path();
  fs::current_path(cwd);
  std::string path = entry->GetFullPath();
  config_->ResolveItemPath(row, &path);
  fs::current_path(before);
  ASSERT_TRUE(fs::path(path).is_absolute()) << path;
  EXPECT_EQ(fs::path(path).filename(), "a.jpg");
  EXPECT_NE(fs::path(path).parent_path(), album_ / "Holidays" / "Beach 2020") << "a fetched copy, not the album itself";
  EXPECT_EQ(jxtest::ReadFileText(path), jxtest::ReadFileText(album_ / "Holidays" / "Beach 2020" / "a.jpg"));
  // Copied to the clipboard as that local file; the recorder's selected path too.
  list_->SelectItem(row, true, false);
  config_->ExecuteExplorerCommand(kCmdCopy, nullptr);
  std::vector<std::string> files;
  bool cut = true;
  ASSERT_TRUE(JxGetClipboardFiles(&files, &cut));
  EXPECT_EQ(files, std::vector<std::string>{path});
  EXPECT_FALSE(cut);
  std::string selected;
  EXPECT_TRUE(config_->GetSelectedFilePath(&selected));
  EXPECT_EQ(selected, path);
  // Its properties are asked of the desktop's file manager, which does not
  // answer here: the message says so.
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (cwd / "no-bus").string()).c_str(), 1);
  const size_t boxes = JxMessageBoxLog().size();
  config_->ExecuteExplorerCommand(kCmdProperties, nullptr);
  const std::vector<JxMessageBoxShown> shown = JxMessageBoxLog();
  ASSERT_EQ(shown.size(), boxes + 1);
  EXPECT_EQ(shown.back().caption, "Properties");
  // Outside the album a path is left as it is.
  PressButton("IDC_BUTTON_OWN_PICTURES");
  std::string plain = "/somewhere/else.jpg";
  config_->ResolveItemPath(row, &plain);
  EXPECT_EQ(plain, "/somewhere/else.jpg");
}

}  // namespace
