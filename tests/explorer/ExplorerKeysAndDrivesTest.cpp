// The explorer's drive box and the keys its options menu names: the drive
// menu with the user's files and every drive by its kind or label, a choice
// that browses the list there, and the menu's keys pressed on a file list
// through the program's message loop.
#include "EasyExplorerFixture.h"
#include "core/files/CopyNames.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "explorer/locations/ExplorerLocationServices.h"
#include "platform/ui/Clipboard.h"
#include "platform/mfc/Menu.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ToolTips.h"
#include "platform/ui/UiTest.h"
#include "platform/win/Volumes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using easy_test::EasyExplorerTest;

// The program's message loop: the windows from the target up see a message
// before it is dispatched.
void Loop() {
  MSG msg;
  // Runs until the queue is empty and does not wait, so messages posted while another is handled
  // are still taken in the same call.
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    bool taken = false;
    // Handles without a permanent CWnd are passed over. The first window that takes the message
    // ends the climb, and the control with the focus then never receives that key.
    for (HWND h = msg.hwnd; h && !taken; h = ::GetParent(h))
      if (CWnd* w = CWnd::FromHandlePermanent(h)) taken = w->PreTranslateMessage(&msg) != FALSE;
    if (!taken) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
  }
}

// A key pressed with its modifiers held.
void Press(int vk, bool control = false, bool shift = false, bool alt = false) {
  // The modifiers go down before the key and come up after it in reverse order, so the key message
  // lies between them. Loop then handles the whole run.
  if (control) JxInputKey(VK_CONTROL, true);
  if (shift) JxInputKey(VK_SHIFT, true);
  if (alt) JxInputKey(VK_MENU, true);
  JxInputKey(vk, true);
  JxInputKey(vk, false);
  if (alt) JxInputKey(VK_MENU, false);
  if (shift) JxInputKey(VK_SHIFT, false);
  if (control) JxInputKey(VK_CONTROL, false);
  Loop();
}

// The explorer window of the shipped plain skin, whose browse row has the drive box.
struct DriveBoxConfig : CExplorerConfigEasy {
  DriveBoxConfig() { SetSettings(&GetExplorerSettings()); }
  void FillButtonTable() override {}
  // Takes the place of the normal list set-up. The list joins the first link group, which must
  // exist by then, and IDC_JXTLC2 becomes the folder tree while other lists show details.
  void AddListControl(const std::string& name, CJXExplorerJxtlcFileList* list) override {
    GetLinkGroups()[0].lists.push_back(list);
    list->SetViewMode(name == "IDC_JXTLC2" ? kFileListTree : kFileListDetails);
  }
};

// Gives the drive box known contents: a documents folder of its own, a disc and a card. The
// remaining drives come from the machine, so tests look entries up by root and do not rely on
// fixed places beyond the first two.
class DriveMenuTest : public treelist_test::TreeListTest {
 protected:
  void SetUp() override {
    TreeListTest::SetUp();
    // Links within the scratch path are resolved first, because the tests compare whole paths as
    // text.
    dir_ = fs::weakly_canonical(jxtest::ScratchDir("explorer-drives"));
    for (const char* folder : {"Documents", "dvd/Holiday", "card/DCIM"}) fs::create_directories(dir_ / folder);
    // The value is copied at once, since setenv may invalidate the pointer that getenv returned.
    // Whether the variable existed is kept apart, so that an unset one is later unset again and
    // not left empty.
    const char* before = std::getenv("XDG_DOCUMENTS_DIR");
    hadDocuments_ = before != nullptr;
    savedDocuments_ = before ? before : "";
    setenv("XDG_DOCUMENTS_DIR", (dir_ / "Documents").c_str(), 1);
    JxSimulatedVolume dvd;
    dvd.root = (dir_ / "dvd").string();
    dvd.driveType = DRIVE_CDROM;
    dvd.label = "HOLIDAY";
    JxAddSimulatedVolume(dvd);
    JxSimulatedVolume card;
    card.root = (dir_ / "card").string();
    card.driveType = DRIVE_REMOVABLE;
    card.label = "CAMERA";
    card.fileSystem = "FAT32";
    JxAddSimulatedVolume(card);
    // Comes after the documents folder and the volumes are in place and before the configuration
    // is built, whose constructor takes these settings.
    InitExplorerSettings();
    config_ = std::make_unique<DriveBoxConfig>();
    config_->SetSaveSettingsOnClose(false);
    ASSERT_TRUE(config_->CreateMainWindow(CWnd::FromHandle(parent), 77, true));
    ::SetWindowPos(config_->GetMainWindow()->GetSafeHwnd(), nullptr, 0, 0, 800, 420, SWP_NOZORDER);
    JxPumpMessages();
  }
  void TearDown() override {
    // The configuration goes first, while the parent window and the volumes it lists still exist.
    // The settings are then set up again once the environment is back.
    config_.reset();
    JxRemoveSimulatedVolume((dir_ / "dvd").string());
    JxRemoveSimulatedVolume((dir_ / "card").string());
    if (hadDocuments_) setenv("XDG_DOCUMENTS_DIR", savedDocuments_.c_str(), 1);
    else unsetenv("XDG_DOCUMENTS_DIR");
    InitExplorerSettings();
    TreeListTest::TearDown();
  }
  std::vector<std::string> MenuTexts() {
    std::vector<std::string> texts;
    // A missing menu gives an empty list of texts, which the size checks of the callers turn into
    // a failure.
    HMENU menu = config_->GetDriveMenu() ? config_->GetDriveMenu()->m_hMenu : nullptr;
    for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i) {
      char text[256] = {};
      ::GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      // The entry's id is the first drive command plus its position. Callers rely on this when
      // they use one index for the menu texts and for GetDriveRoots.
      EXPECT_EQ(::GetMenuItemID(menu, i), kCmdDriveFirst + static_cast<UINT>(i));
      texts.push_back(text);
    }
    return texts;
  }
  size_t RootIndex(const fs::path& root) {
    const std::vector<std::string>& roots = config_->GetDriveRoots();
    for (size_t i = 0; i < roots.size(); ++i)
      if (roots[i] == root.string() + "/") return i;
    // A root that is not found gives the size of the list, so the result has to be compared with
    // it before it serves as an index.
    return roots.size();
  }
  fs::path dir_;
  bool hadDocuments_ = false;
  std::string savedDocuments_;
  std::unique_ptr<DriveBoxConfig> config_;
};

TEST_F(DriveMenuTest, TheDriveMenuOffersTheUsersFilesThenEachDriveByItsLabelOrFolderAndItsKind) {
  const std::vector<std::string> texts = MenuTexts();
  const std::vector<std::string>& roots = config_->GetDriveRoots();
  ASSERT_EQ(texts.size(), roots.size());
  // Four are certain: the documents folder, the root, the disc and the card. A machine with
  // further drives has more.
  ASSERT_GE(texts.size(), 4u);
  EXPECT_EQ(texts[0], "My files");
  EXPECT_EQ(roots[0], (dir_ / "Documents").string() + "/");
  // The root folder, a fixed drive: by its label and its folder, or by its
  // folder alone when it has no label.
  EXPECT_EQ(roots[1], "/");
  // The root's label depends on the machine, so the expected text is worked out from it. A label
  // DATA gives "[-DATA-]  / ", and none gives "[-/-]   ".
  char label[MAX_PATH] = {};
  GetVolumeInformation("/", label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(texts[1], label[0] ? std::string("[-") + label + "-]  / " : std::string("[-/-]   "));
  // A disc and a card by the labels a person gave them, with their kinds.
  const size_t dvd = RootIndex(dir_ / "dvd"), card = RootIndex(dir_ / "card");
  ASSERT_LT(dvd, roots.size());
  ASSERT_LT(card, roots.size());
  EXPECT_EQ(texts[dvd], "[-HOLIDAY-]  CD-ROM ");
  EXPECT_EQ(texts[card], "[-CAMERA-]  Removable Drive ");
  // No entry names a drive by a letter it does not have.
  for (const std::string& text : texts) EXPECT_EQ(text.find("[-C-]"), std::string::npos) << text;
}

// Drives without labels are named by the folders they are mounted on; a
// fixed drive with a label shows its folder after the label.
TEST_F(DriveMenuTest, ADriveWithoutALabelIsNamedByItsFolderAndALabelledFixedOneShowsItsFolder) {
  const fs::path dir = dir_ / "more";
  for (const char* folder : {"stick", "photos", "disc"}) fs::create_directories(dir / folder);
  struct Case {
    const char* folder;
    UINT kind;
    const char* label;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"stick", DRIVE_REMOVABLE, "", "[-" + (dir / "stick").string() + "-]  Removable Drive "},
      {"photos", DRIVE_FIXED, "PHOTOS", "[-PHOTOS-]  " + (dir / "photos").string() + " "},
      {"disc", DRIVE_CDROM, "", "[-" + (dir / "disc").string() + "-]  CD-ROM "},
  };
  for (const Case& c : cases) {
    JxSimulatedVolume volume;
    volume.root = (dir / c.folder).string();
    volume.driveType = c.kind;
    volume.label = c.label;
    JxAddSimulatedVolume(volume);
  }
  // The menu was built in SetUp, before these volumes were added, and must be built again to list
  // them.
  config_->BuildDriveMenu();
  const std::vector<std::string> texts = MenuTexts();
  for (const Case& c : cases) {
    const size_t at = RootIndex(dir / c.folder);
    // An expectation followed by a condition, not an assertion: a case that fails must not end the
    // test here, or the volumes would stay registered for the tests after it.
    EXPECT_LT(at, texts.size()) << c.folder;
    if (at < texts.size()) EXPECT_EQ(texts[at], c.text) << c.folder;
  }
  for (const Case& c : cases) JxRemoveSimulatedVolume((dir / c.folder).string());
}

TEST_F(DriveMenuTest, AFolderThatChangedIsClosedInTheFolderTreeAndShowsWhatItHoldsWhenOpenedAgain) {
  CJXExplorerJxtlcFileList* tree = nullptr;
  // GetFileList answers null past the last list, and that ends the loop.
  for (int32_t i = 0; CJXExplorerJxtlcFileList* list = config_->GetFileList(i); ++i)
    if (list->GetExplorerViewMode() == kFileListTree) tree = list;
  ASSERT_NE(tree, nullptr);
  fs::create_directories(dir_ / "Documents" / "Letters");
  tree->ShowLocation("fs::" + dir_.string() + "/", nullptr);
  JxPumpMessages();
  CJX_JXTLCView* view = tree->GetView();
  CJX_JXTLCViewItem* documents = tree->FindItemByPath((dir_ / "Documents").string());
  ASSERT_NE(documents, nullptr);
  ASSERT_TRUE(view->ExpandItem(documents, true, false));
  JxPumpMessages();
  auto children = [&] {
    std::vector<std::string> names;
    for (CJX_JXTLCViewItem* i = view->GetFirstItem(documents); i; i = view->GetNextSiblingItem(i))
      names.push_back(i->GetText());
    return names;
  };
  ASSERT_TRUE(view->IsItemExpanded(documents));
  EXPECT_EQ(children(), std::vector<std::string>{"Letters"});
  fs::create_directories(dir_ / "Documents" / "Bills");
  // Documents is open when the new folder appears. The refresh closes it and does not add the row
  // in place; opening it again reads the disk, and Bills is there beside Letters.
  config_->RefreshListsShowing("fs::" + (dir_ / "Documents").string() + "/");
  JxPumpMessages();
  EXPECT_FALSE(view->IsItemExpanded(documents));
  ASSERT_TRUE(view->ExpandItem(documents, true, false));
  JxPumpMessages();
  std::vector<std::string> now = children();
  // Sorted because the test is about which folders are there, not about their order in the tree.
  std::sort(now.begin(), now.end());
  EXPECT_EQ(now, (std::vector<std::string>{"Bills", "Letters"}));
  // A folder the tree does not show changes nothing.
  config_->RefreshListsShowing("fs::" + (dir_ / "elsewhere").string() + "/");
  EXPECT_TRUE(view->IsItemExpanded(documents));
  // Nor does one on the way to the folder the tree shows: that way stays open.
  tree->ShowLocation("fs::" + (dir_ / "Documents" / "Bills").string() + "/", nullptr);
  JxPumpMessages();
  // Showing another location may have rebuilt the rows, so the item is looked up again before it
  // is used.
  documents = tree->FindItemByPath((dir_ / "Documents").string());
  ASSERT_NE(documents, nullptr);
  ASSERT_TRUE(view->IsItemExpanded(documents));
  config_->RefreshListsShowing("fs::" + (dir_ / "Documents").string() + "/");
  EXPECT_TRUE(view->IsItemExpanded(documents));
  EXPECT_NE(tree->FindItemByPath((dir_ / "Documents" / "Bills").string()), nullptr);
}

TEST_F(DriveMenuTest, ADriveChosenInTheDriveBoxIsShownInTheFileList) {
  // A negative answer means that there is no such control. The lambda then gives null, which the
  // cast passes on to the assertion below.
  auto* box = dynamic_cast<CJX_ComboBox*>([&]() -> CWnd* {
    DesignerControlInfo info;
    return config_->GetMainWindow()->FindControlInfo("IDC_CBB_EXPDRIVE", &info) >= 0 ? info.control : nullptr;
  }());
  ASSERT_NE(box, nullptr);
  CJXExplorerJxtlcFileList* list = config_->GetCurrentFileList();
  ASSERT_NE(list, nullptr);
  struct Case {
    size_t position;
    std::string shown;
  };
  const Case cases[] = {
      {RootIndex(dir_ / "card"), "fs::" + (dir_ / "card").string() + "/"},
      {0, "fs::" + (dir_ / "Documents").string() + "/"},
      {RootIndex(dir_ / "dvd"), "fs::" + (dir_ / "dvd").string() + "/"},
  };
  for (const Case& c : cases) {
    bool opened = false;
    JxOnMenuIdle([&](HWND) {
      // The callback may run several times while the menu is open, but the keys must go in once.
      // Position 0 takes one Down and position 3 takes four, and then Return chooses the entry.
      if (opened) return;
      opened = true;
      // The first Down comes to the first entry.
      for (size_t i = 0; i <= c.position; ++i) JxInputKey(VK_DOWN, true), JxInputKey(VK_DOWN, false);
      JxInputKey(VK_RETURN, true);
      JxInputKey(VK_RETURN, false);
    });
    // The keys come from the idle callback because the menu has a loop of its own, and this call
    // comes back after the choice.
    box->ShowDropDownMenu();
    JxPumpMessages();
    // The callback refers to variables of this pass of the loop, so it is removed before they go
    // out of scope.
    JxOnMenuIdle(nullptr);
    EXPECT_TRUE(opened);
    EXPECT_EQ(config_->GetCurrentLocationText(list), c.shown) << c.position;
  }
  // The disc is the last case on purpose of this line: the list still shows it here.
  EXPECT_NE(list->FindItemByPath((dir_ / "dvd" / "Holiday").string()), nullptr) << "the disc's folder is listed";
}

class MenuKeysTest : public EasyExplorerTest {
 protected:
  void SetUp() override {
    EasyExplorerTest::SetUp();
    JxEmptyClipboard();
  }
  void TearDown() override {
    JxEmptyClipboard();
    EasyExplorerTest::TearDown();
  }
  // A click on the row: it is selected and its list has the focus.
  void Select(const std::string& name) {
    CJX_JXTLCViewItem* row = Row(name);
    ASSERT_NE(row, nullptr) << name;
    RECT r{};
    ASSERT_TRUE(list_->GetView()->GetItemRect(row, &r));
    // Puts a full second between this click and the one before, so that two selections in a row
    // are not taken for a double click.
    JxAdvanceClock(1000);
    JxClickClient(list_->GetView()->GetControlWindow(), POINT{r.left + 20, (r.top + r.bottom) / 2});
    Loop();
  }
};

TEST_F(MenuKeysTest, TheViewKeysSwitchTheListsViewWhileTheListHasTheFocus) {
  Browse("Holiday");
  Select("Holiday/beach.tak");
  struct Case {
    int key;
    int32_t mode;
  };
  // The last key leaves the list on icons. The two checks that follow press D, so a key wrongly
  // taken would switch to details and be seen.
  for (const Case& c : {Case{'S', kFileListThumbnails}, Case{'L', kFileListIcons}, Case{'D', kFileListDetails},
                        Case{'L', kFileListIcons}}) {
    Press(c.key);
    EXPECT_EQ(list_->GetExplorerViewMode(), c.mode) << static_cast<char>(c.key);
  }
  // With Ctrl the letters are no view keys; away from the list neither.
  Press('D', true);
  EXPECT_EQ(list_->GetExplorerViewMode(), kFileListIcons);
  ::SetFocus(Control("IDC_CBB_EXPPATH")->GetSafeHwnd());
  Press('D');
  EXPECT_EQ(list_->GetExplorerViewMode(), kFileListIcons) << "the path box had the key";
}

TEST_F(MenuKeysTest, TheFileKeysCopyPasteRenameAndMakeFoldersAndLinks) {
  Browse("Holiday");
  Select("Holiday/beach.tak");
  Press('C', true, true);
  std::vector<std::string> files;
  ASSERT_TRUE(JxGetClipboardFiles(&files, nullptr));
  EXPECT_EQ(files, std::vector<std::string>{Plain("Holiday/beach.tak")});

  // Alt+R edits the row's name in place; the typed letters are the name's, not keys.
  Press('R', false, false, true);
  // The name holds an s and an l, both view keys, so the unchanged view proves that the editor
  // received them. The extension is not typed, and the file still ends up as shell.tak.
  JxTypeText("shell");
  Press(VK_RETURN);
  JxPumpMessages();
  EXPECT_TRUE(fs::exists(dir_ / "Holiday" / "shell.tak"));
  EXPECT_FALSE(fs::exists(dir_ / "Holiday" / "beach.tak"));
  EXPECT_EQ(list_->GetExplorerViewMode(), kFileListDetails) << "no letter of the name switched the view";

  Select("Holiday/sea.tak");
  Press('Q', true);
  bool linked = false;
  // The link must lead to the folder shown, not to the selected file. The button is found by the
  // beginning of its name, as its number is not fixed here.
  for (const auto& [name, entry] : config_->GetLinkButtons())
    linked = linked || (name.rfind("IDC_USER_BUTTON_", 0) == 0 && entry.path == Location("Holiday"));
  EXPECT_TRUE(linked) << "Ctrl+Q makes a link of the shown folder";

  // Folders are counted and not looked up by name, so the test does not depend on what the new one
  // is called.
  const auto folders = [&] {
    size_t n = 0;
    for (const auto& each : fs::directory_iterator(dir_ / "Holiday")) n += each.is_directory() ? 1 : 0;
    return n;
  };
  const size_t before = folders();
  Press('P', true);
  EXPECT_EQ(folders(), before + 1) << "Ctrl+P makes a new folder";

  // A copied file pasted with Ctrl+Shift+V into another folder.
  ASSERT_TRUE(JxSetClipboardFiles({Plain("Holiday/sea.tak")}, false));
  Browse("Music");
  ::SetFocus(list_->GetView()->GetControlWindow());
  // The paste goes into the folder the list now shows. The clipboard was filled with the cut flag
  // false, which makes this a copy.
  Press('V', true, true);
  JxPumpMessages();
  EXPECT_TRUE(fs::exists(dir_ / "Music" / "sea.tak"));
}

// The callback captures nothing and reports through this pointer. It is null while no test is
// counting.
std::vector<std::string>* g_counted = nullptr;

TEST_F(MenuKeysTest, APressOfTheDatabaseButtonCountsAVisitToTheDatabase) {
  std::vector<std::string> counted;
  g_counted = &counted;
  // A copy of the services in place, so that replacing one function leaves the others working.
  CopyNameServices services = GetCopyNameServices();
  services.countModuleUse = [](const char* name) {
    if (g_counted) g_counted->push_back(name);
  };
  const CopyNameServices saved = SetCopyNameServices(services);
  CJX_UniButton* database = Button("IDC_BUTTON_DATABASE");
  ASSERT_NE(database, nullptr);
  Click(database);
  Click(database);  // the active button again: no visit
  Click(Button("IDC_BUTTON_OWN_PICTURES"));
  SetCopyNameServices(saved);
  g_counted = nullptr;
  // Three clicks give one entry: neither the second press of the active button nor the press of a
  // different one counts.
  EXPECT_EQ(counted, std::vector<std::string>{"DB_Explorer"});
}

TEST_F(MenuKeysTest, APointerRestingOnABrowseControlShowsItsShortHelpInATip) {
  Browse("Holiday");
  auto tipText = [] {
    HWND tip = ::FindWindow(JX_TIP_CLASS, nullptr);
    char text[128] = {};
    // A hidden tip window keeps existing, so its text is taken only while it is visible; otherwise
    // the result is empty.
    if (tip && ::IsWindowVisible(tip)) ::GetWindowText(tip, text, sizeof text);
    return std::string(text);
  };
  struct Case {
    const char* control;
    std::string help;
  };
  for (const Case& c : {Case{"IDC_BTN_EXPBROWSEUP", "Parent directory (Backspace)"},
                        Case{"IDC_BTN_EXPBROWSEPREV", "Back"}, Case{"IDC_CBB_EXPOPTIONS", "Display- and Fileoptions"}}) {
    CWnd* control = Control(c.control);
    ASSERT_NE(control, nullptr) << c.control;
    // Away first, so that the tip of the control before has gone.
    JxInputMouseMove(POINT{2000, 1500});
    JxPumpMessages();
    RECT r{};
    ::GetWindowRect(control->GetSafeHwnd(), &r);
    JxInputMouseMove(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    JxPumpMessages();
    // The pointer rests there for the tip's delay.
    EXPECT_TRUE(jxtest::WaitFor(
        c.control, [&] { return tipText() == c.help; }, [&] { return "the tip says \"" + tipText() + "\""; },
        [] {
          // The clock is moved on by the tip's delay at each attempt, so the test does not have to
          // sleep for it.
          JxAdvanceClock(JxTipInitialDelay());
          JxPumpMessages();
        }));
  }
}

std::vector<std::string>* g_installed = nullptr;

TEST_F(MenuKeysTest, ADoubleClickedContentPackageIsInstalledAndNotPutIntoTheMovie) {
  jxtest::WriteFileText(dir_ / "Holiday" / "Fades.MTP", "package");
  std::vector<std::string> installed;
  g_installed = &installed;
  const ExplorerLocationServices saved = ExplorerLocationServiceSlot().Update([](ExplorerLocationServices& s) {
    s.isContentPackageFile = [](const char* path) {
      const std::string text = path;
      // More than four characters are required, so a file called just ".MTP" is no package, while
      // "Fades.MTP" is.
      return text.size() > 4 && text.compare(text.size() - 4, 4, ".MTP") == 0;
    };
    s.installContentPackage = [](const char* path) {
      if (g_installed) g_installed->push_back(path);
      return true;
    };
  });
  Browse("Holiday");
  auto twice = [&](const std::string& name) {
    CJX_JXTLCViewItem* row = Row(name);
    ASSERT_NE(row, nullptr) << name;
    RECT r{};
    ASSERT_TRUE(list_->GetView()->GetItemRect(row, &r));
    const POINT at{r.left + 20, (r.top + r.bottom) / 2};
    JxAdvanceClock(1000);
    JxClickClient(list_->GetView()->GetControlWindow(), at);
    // The second press comes 50 milliseconds after the first as a double-click message followed by
    // the release, the order in which Windows delivers it.
    JxAdvanceClock(50);
    ::SendMessage(list_->GetView()->GetControlWindow(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    ::SendMessage(list_->GetView()->GetControlWindow(), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    JxPumpMessages();
  };
  twice("Holiday/Fades.MTP");
  EXPECT_EQ(installed, std::vector<std::string>{Plain("Holiday/Fades.MTP")});
  EXPECT_TRUE(RecentFolders().empty()) << "a package is not added, so its folder is no recent one";
  twice("Holiday/beach.tak");
  EXPECT_EQ(installed.size(), 1u) << "a take is no package";
  // Adding a file records its folder as a recent one, and that is how these tests tell an added
  // file from one that was not. The entry carries the scheme but no separator at its end.
  EXPECT_EQ(RecentFolders(), std::vector<std::string>{"fs::" + Plain("Holiday")});
  ExplorerLocationServiceSlot().Update([&](ExplorerLocationServices& s) { s = saved; });
  g_installed = nullptr;
}

TEST_F(MenuKeysTest, AFileThatWentIsNamedByADoubleClickOrEnterAndNotAdded) {
  Browse("Holiday");
  // The list has not seen it go yet.
  config_->PauseChangeHandling(true);
  fs::remove(dir_ / "Holiday" / "beach.tak");
  const std::string gone = "The file " + Plain("Holiday/beach.tak") + " cannot be found.";
  {
    // Collects the messages that would otherwise ask a person. The block limits it to the part
    // where messages are expected.
    ScriptedRequesters requesters;
    CJX_JXTLCViewItem* row = Row("Holiday/beach.tak");
    ASSERT_NE(row, nullptr);
    RECT r{};
    ASSERT_TRUE(list_->GetView()->GetItemRect(row, &r));
    const POINT at{r.left + 20, (r.top + r.bottom) / 2};
    JxClickClient(list_->GetView()->GetControlWindow(), at);
    ::SendMessage(list_->GetView()->GetControlWindow(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    ::SendMessage(list_->GetView()->GetControlWindow(), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    JxPumpMessages();
    ASSERT_EQ(requesters.Shown().size(), 1u);
    EXPECT_EQ(requesters.Shown()[0].text, gone);
    EXPECT_TRUE(RecentFolders().empty()) << "nothing was added";
    // Emptied so that the single message found next must come from the Return key.
    requesters.Clear();
    Press(VK_RETURN);
    ASSERT_EQ(requesters.Shown().size(), 1u);
    EXPECT_EQ(requesters.Shown()[0].text, gone);
  }
  config_->PauseChangeHandling(false);
  // Return on a folder opens it.
  Select("Holiday/Empty");
  Press(VK_RETURN);
  EXPECT_EQ(Shown(), Location("Holiday/Empty"));
}

std::vector<std::string>* g_invalidated = nullptr;

TEST_F(MenuKeysTest, AVolumeThatComesOrGoesIsReadAfreshByTheMediaDatabase) {
  std::vector<std::string> invalidated;
  g_invalidated = &invalidated;
  const ExplorerLocationServices saved = ExplorerLocationServiceSlot().Update([](ExplorerLocationServices& s) {
    s.invalidateDatabaseDrive = [](const char* root) {
      if (g_invalidated) g_invalidated->push_back(root);
    };
  });
  fs::create_directories(dir_ / "stick");
  const std::string stick = (dir_ / "stick").string() + "/";
  // The volume's unit bit: its place in the drive list, the root folder being C.
  auto unitOf = [&] {
    // The drive list is a run of strings, each ended by a zero, with an empty one at the end. The
    // first entry stands for bit 2, so a stick in fourth place, index 3, gives 1 << 5, which is
    // 32. A root not listed gives 0.
    char buffer[8192] = {};
    const DWORD length = GetLogicalDriveStrings(sizeof buffer, buffer);
    int index = 0;
    for (size_t at = 0; at < length && buffer[at]; at += std::strlen(buffer + at) + 1, ++index)
      if (stick == buffer + at) return 1u << (2 + index);
    return 0u;
  };
  JxSimulatedVolume volume;
  volume.root = (dir_ / "stick").string();
  volume.driveType = DRIVE_REMOVABLE;
  JxAddSimulatedVolume(volume);
  // The mask is worked out while the stick is listed and is used again for its removal, when the
  // list could no longer supply it.
  DeviceVolumeRecord record{sizeof(DeviceVolumeRecord), kDeviceTypeVolume, 0, unitOf()};
  ASSERT_NE(record.unitMask, 0u);
  config_->OnDeviceChange(kDeviceArrival, reinterpret_cast<LPARAM>(&record));
  EXPECT_EQ(invalidated, std::vector<std::string>{stick});
  // This poll has to come before the removal. The drive strings no longer hold the stick
  // afterwards, so its root can only be known from the last look.
  config_->OnPollTimer();  // the explorer sees the stick among its drives
  JxRemoveSimulatedVolume((dir_ / "stick").string());
  config_->OnDeviceChange(kDeviceRemoveComplete, reinterpret_cast<LPARAM>(&record));
  EXPECT_EQ(invalidated, (std::vector<std::string>{stick, stick})) << "the stick that went, as the last poll saw it";
  // Everything but the type is the same as in the notice that worked, so the type alone decides
  // that it is ignored.
  DeviceVolumeRecord port = record;
  port.deviceType = 3;
  config_->OnDeviceChange(kDeviceArrival, reinterpret_cast<LPARAM>(&port));
  EXPECT_EQ(invalidated.size(), 2u) << "only volume notices count";
  ExplorerLocationServiceSlot().Update([&](ExplorerLocationServices& s) { s = saved; });
  g_invalidated = nullptr;
}

}  // namespace
