// The explorer's main window: made by its configuration and laid out from
// the shipped skin (browse buttons, drive, path and view boxes, a folder tree
// and a file list), showing a real folder and following it on disk, and
// handing its sizes, menus, keys, showing and buttons to the configuration.
#include "core/files/ProgramFolders.h"
#include "explorer/config/ExplorerConfig.h"
#include "explorer/list/FileList.h"
#include "explorer/window/ExplorerMainWindow.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/combo/CJX_ComboBox.h"
#include "gui/controls/toolbar/CJX_ToolBar.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "gui/controls/treelist/TreeListTestSupport.h"
#include "gui/dialogs/designer/DesignerRecords.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiTest.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The tree (IDC_JXTLC2) and the file list (IDC_JXTLC1) follow each other.
struct WindowConfig : CJXExplorerConfig {
  // Counts the calls, so a test compares it with an earlier reading rather than with a fixed
  // number.
  int toolBarAttached = 0;
  // Records the browse buttons and boxes as short words in the order they arrive. The overrides
  // replace the configuration's own handlers, so no browsing follows from a button in these tests.
  std::vector<std::string> calls;
  std::vector<std::pair<HMENU, UINT>> menuItems;
  std::vector<SIZE> sizes;
  std::vector<UINT> keys;
  // The skin has to be known before CreateMainWindow runs, because the window is laid out from it.
  WindowConfig() {
    char folder[1024] = {};
    GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/explorer/", sizeof folder);
    SetSkin(folder, "CExplorerV3MainWin.ini");
  }
  // Both lists join the first group, which is what makes the tree and the file list follow each
  // other. The view mode is chosen by skin name: IDC_JXTLC2 becomes the tree, any other list shows
  // details.
  void AddListControl(const std::string& name, CJXExplorerJxtlcFileList* list) override {
    GetLinkGroups()[0].lists.push_back(list);
    list->SetViewMode(name == "IDC_JXTLC2" ? kFileListTree : kFileListDetails);
  }
  void AttachToolBarButtons() override { ++toolBarAttached; }
  void OnBrowseUp(UINT, POINT) override { calls.push_back("up"); }
  void OnBrowsePrevious(UINT, POINT) override { calls.push_back("back"); }
  void OnBrowseNext(UINT, POINT) override { calls.push_back("forward"); }
  void OnPathSelected() override { calls.push_back("path"); }
  void OnOptionsCommand(UINT command) override { calls.push_back("options " + std::to_string(command)); }
  // Keeps the menu together with the position, since a position alone repeats from one submenu to
  // the next.
  void UpdateMenuItemState(HMENU menu, UINT position, UINT, BOOL) override { menuItems.push_back({menu, position}); }
  void OnMainWindowSized(HWND, SIZE size) override { sizes.push_back(size); }
  void HandleExplorerKeyCommand(UINT key, UINT, UINT) override { keys.push_back(key); }
  void OnItemClicked(CJXExplorerJxtlcFileList* list, POINT point) override { menus.push_back({list, point}); }
  // The list that was pressed and the point handed over with it, which the focus test expects in
  // screen coordinates.
  std::vector<std::pair<CJXExplorerJxtlcFileList*, POINT>> menus;
};

// Gives the place of a window in the client coordinates of another, so the expected numbers do not
// depend on where the parent lies on the screen.
RECT RectIn(HWND window, HWND reference) {
  RECT r{};
  ::GetWindowRect(window, &r);
  // GetWindowRect answers in screen coordinates, so both corners are converted separately.
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  ::ScreenToClient(reference, &corners[0]);
  ::ScreenToClient(reference, &corners[1]);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// As text, a rectangle can be compared whole or by a part of it: a test may check just the left
// and top of "288,6,848,28" when the rest is not fixed.
std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// Each test starts with a visible main window made from the shipped skin, with no folder browsed
// yet; files_ and tree_ are found through the control ids the skin assigned.
class ExplorerMainWindowTest : public treelist_test::TreeListTest {
 protected:
  void SetUp() override {
    TreeListTest::SetUp();
    ASSERT_TRUE(config_.CreateMainWindow(CWnd::FromHandle(parent), 77, true));
    main_ = config_.GetMainWindow();
    ASSERT_NE(main_, nullptr);
    // The lists are made while the window is created, so they can be looked up only after
    // CreateMainWindow has succeeded.
    files_ = List("IDC_JXTLC1");
    tree_ = List("IDC_JXTLC2");
    ASSERT_NE(files_, nullptr);
    ASSERT_NE(tree_, nullptr);
  }
  // Resolves the skin name to its control id and looks for the list with that id. GetFileList
  // returns null past the last index, which ends the loop; null is also the answer when no list
  // matches.
  CJXExplorerJxtlcFileList* List(const std::string& name) {
    for (int i = 0; CJXExplorerJxtlcFileList* list = config_.GetFileList(i); ++i)
      if (config_.GetFileList(i)->GetDlgCtrlID() == main_->GetControlId(name.c_str())) return list;
    return nullptr;
  }
  CWnd* Control(const char* name) {
    DesignerControlInfo info;
    // FindControlInfo returns a negative index for an unknown name, and info is then not read.
    return main_->FindControlInfo(name, &info) >= 0 ? info.control : nullptr;
  }
  std::string Place(const char* name) { return Text(RectIn(Control(name)->GetSafeHwnd(), main_->GetSafeHwnd())); }
  // Measures the window that draws the rows, reached through the list's view.
  std::string Place(CJXExplorerJxtlcFileList* list) {
    return Text(RectIn(list->GetView()->GetControlWindow(), main_->GetSafeHwnd()));
  }
  WindowConfig config_;
  CJXExplorerMainWindow* main_ = nullptr;
  CJXExplorerJxtlcFileList* files_ = nullptr;
  CJXExplorerJxtlcFileList* tree_ = nullptr;
};

TEST_F(ExplorerMainWindowTest, TheWindowIsAChildNamedExplorerControlLaidOutFromItsSkin) {
  char name[64] = {};
  ::GetWindowText(main_->GetSafeHwnd(), name, sizeof name);
  EXPECT_STREQ(name, "ExplorerControl");
  EXPECT_EQ(::GetParent(main_->GetSafeHwnd()), parent);
  EXPECT_EQ(::GetDlgCtrlID(main_->GetSafeHwnd()), 77);
  const DWORD style = static_cast<DWORD>(::GetWindowLong(main_->GetSafeHwnd(), GWL_STYLE));
  // The window may carry other style bits, so the mask leaves just the three that matter here.
  EXPECT_EQ(style & (WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE), WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE);
  // With this style, keyboard navigation by Tab goes into the window's child controls.
  EXPECT_TRUE(::GetWindowLong(main_->GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_CONTROLPARENT);

  RECT client{};
  ::GetClientRect(main_->GetSafeHwnd(), &client);
  EXPECT_EQ(Text(client), "0,0,800,420");
  EXPECT_EQ(Place("IDC_BTN_EXPBROWSEPREV"), "6,6,62,28");
  EXPECT_EQ(Place("IDC_BTN_EXPBROWSENEXT"), "66,6,130,28");
  EXPECT_EQ(Place("IDC_BTN_EXPBROWSEUP"), "134,6,176,28");
  EXPECT_NE(dynamic_cast<CJX_ComboBox*>(Control("IDC_CBB_EXPDRIVE")), nullptr);
  // Just left and top are compared: "288,6," is six characters. The right edge is checked after
  // the resize below.
  EXPECT_EQ(Place("IDC_CBB_EXPPATH").substr(0, 6), "288,6,");
  EXPECT_EQ(Place(tree_), "6,34,256,414");
  // The lists stand 6 apart, from 256 to 262, and keep 6 to the right and bottom edges of the 800
  // by 420 window.
  EXPECT_EQ(Place(files_), "262,34,794,414");
  EXPECT_EQ(tree_->GetExplorerViewMode(), kFileListTree);
  EXPECT_EQ(files_->GetExplorerViewMode(), kFileListDetails);
  EXPECT_GE(files_->GetDlgCtrlID(), 101);

  // A larger window: the path box and the file list grow, the view box keeps
  // to the right edge, both lists reach the bottom, the tree keeps its width.
  ::MoveWindow(main_->GetSafeHwnd(), 0, 0, 960, 500, TRUE);
  // The window grew by 160 by 80, so the right edge goes from 794 to 954 and the bottom from 414
  // to 494, while left and top stay.
  EXPECT_EQ(Place(files_), "262,34,954,494");
  // The bottom moves along by 80, but the right edge stays at 256.
  EXPECT_EQ(Place(tree_), "6,34,256,494");
  const std::string options = Place("IDC_CBB_EXPOPTIONS");
  // The last six characters are the right and bottom edges: 954 is again 6 short of the window's
  // width of 960.
  EXPECT_EQ(options.substr(options.size() - 6), "954,28") << options;
  const std::string path = Place("IDC_CBB_EXPPATH");
  // Ten characters cover left, top and right, which shows that the path box now ends at 848.
  EXPECT_EQ(path.substr(0, 10), "288,6,848,") << path;
  ASSERT_FALSE(config_.sizes.empty());
  // The last size reported must be the new one; sizes heard earlier, while the window was being
  // made, do not matter.
  EXPECT_EQ(config_.sizes.back().cx, 960);
  EXPECT_EQ(config_.sizes.back().cy, 500);
}

TEST_F(ExplorerMainWindowTest, TheWindowShowsARealFolderItsSubfoldersInTheTreeAndANewFileWithoutAClick) {
  const fs::path dir = jxtest::ScratchDir("explorer-window");
  fs::create_directories(dir / "Snow");
  fs::create_directories(dir / "Beach");
  jxtest::WriteFileText(dir / "clip.avi", "c");
  // The browse is given to the file list alone; what the tree shows below comes from the link
  // between them.
  files_->BrowseTo("fs::" + dir.string() + "/");

  ASSERT_NE(files_->FindItemByPath((dir / "clip.avi").string()), nullptr);
  EXPECT_NE(files_->FindItemByPath((dir / "Beach").string()), nullptr);
  CJX_JXTLCViewItem* shown = tree_->FindItemByPath(dir.string());
  ASSERT_NE(shown, nullptr) << "the linked tree walked to the folder";
  std::vector<std::string> below;
  CJX_JXTLCView* v = tree_->GetView();
  // Takes the direct children of the folder's row. clip.avi is in the same folder but must not
  // appear, since the tree shows folders only.
  for (CJX_JXTLCViewItem* i = v->GetFirstItem(shown); i; i = v->GetNextSiblingItem(i)) below.push_back(i->GetText());
  EXPECT_EQ(below, (std::vector<std::string>{"Beach", "Snow"}));
  EXPECT_EQ(tree_->GetFirstSelectedItem(), shown);

  // The program's timer polls the folder: a file made on disk shows up.
  jxtest::WriteFileText(dir / "new.avi", "n");
  EXPECT_TRUE(jxtest::WaitFor(
      "the new file in the list", [&] { return files_->FindItemByPath((dir / "new.avi").string()) != nullptr; },
      [&] { return std::to_string(files_->GetItemCount()) + " rows"; },
      [&] {
        // Both steps are needed: the clock has to move for the polling timer to come due, and the
        // messages have to be pumped for it to be handled.
        JxAdvanceClock(500);
        JxPumpMessages();
      }));
}

TEST_F(ExplorerMainWindowTest, AFolderTheUserOpensInTheTreeIsShownInTheFileList) {
  const fs::path dir = jxtest::ScratchDir("explorer-window-open");
  fs::create_directories(dir / "Beach");
  jxtest::WriteFileText(dir / "Beach" / "waves.avi", "w");
  jxtest::WriteFileText(dir / "clip.avi", "c");
  files_->BrowseTo("fs::" + dir.string() + "/");
  CJX_JXTLCViewItem* beach = tree_->FindItemByPath((dir / "Beach").string());
  ASSERT_NE(beach, nullptr);
  // Beach has to be closed beforehand, or expanding it would change nothing and the file list
  // would have no reason to move.
  ASSERT_FALSE(tree_->GetView()->IsItemExpanded(beach));
  // No row is clicked here: opening the branch is what sends the linked file list into Beach.
  tree_->GetView()->ExpandItem(beach, true, false);
  EXPECT_NE(files_->FindItemByPath((dir / "Beach" / "waves.avi").string()), nullptr);
  EXPECT_EQ(files_->FindItemByPath((dir / "clip.avi").string()), nullptr);
  EXPECT_EQ(config_.GetCurrentLocationText(files_), "fs::" + (dir / "Beach").string() + "/");
  // The setting has to be on again once the linked browse is done, or the tree would stop opening
  // the folders it is led to.
  EXPECT_TRUE(tree_->GetAutoExpand()) << "given back after the browse";
}

TEST_F(ExplorerMainWindowTest, TheFocusOrAPressMakesAListTheCurrentOneAndARightPressAsksForItsMenu) {
  ::SetFocus(tree_->GetSafeHwnd());
  // Focus alone is enough to make the tree the current list, without a press.
  EXPECT_EQ(config_.GetCurrentFileList(), tree_);
  HWND rows = files_->GetView()->GetControlWindow();
  // The press goes to the window of the rows, and it must move both the current list and the
  // keyboard focus.
  JxClickClient(rows, POINT{60, 60});
  EXPECT_EQ(config_.GetCurrentFileList(), files_);
  EXPECT_EQ(::GetFocus(), rows);

  JxClickClient(rows, POINT{40, 50}, VK_RBUTTON);
  ASSERT_EQ(config_.menus.size(), 1u);
  // The click was given in client coordinates, whereas the configuration receives a screen point,
  // as a popup menu needs, so the expected point is converted the same way.
  POINT screen{40, 50};
  ::ClientToScreen(rows, &screen);
  EXPECT_EQ(config_.menus[0].first, files_);
  EXPECT_EQ(config_.menus[0].second.x, screen.x);
  EXPECT_EQ(config_.menus[0].second.y, screen.y);
}

TEST_F(ExplorerMainWindowTest, TheListsTakeTheLookOfTheSkinsTreeListTemplate) {
  EXPECT_EQ(files_->GetView()->GetColor(JXTLCV_COL_BKG), RGB(40, 44, 54));
  EXPECT_EQ(tree_->GetView()->GetColor(JXTLCV_COL_TEXT), RGB(224, 228, 236));
  EXPECT_TRUE(files_->ApplyViewTemplate(nullptr, "JXGUITreeList")) << "no source: nothing, and true";
  // A missing source must leave the colours taken from the skin as they were.
  EXPECT_EQ(files_->GetView()->GetColor(JXTLCV_COL_BKG), RGB(40, 44, 54));
}

TEST_F(ExplorerMainWindowTest, TheBrowseButtonsAndBoxesReachTheConfigurationByTheirSkinNames) {
  for (const char* name : {"IDC_BTN_EXPBROWSEUP", "IDC_BTN_EXPBROWSEPREV", "IDC_BTN_EXPBROWSENEXT"})
    JxClickClient(Control(name)->GetSafeHwnd(), POINT{10, 8});
  // The words follow the order of the clicks, so each button is shown to reach its own handler.
  EXPECT_EQ(config_.calls, (std::vector<std::string>{"up", "back", "forward"}));

  auto* path = dynamic_cast<CJX_ComboBox*>(Control("IDC_CBB_EXPPATH"));
  auto* options = dynamic_cast<CJX_ComboBox*>(Control("IDC_CBB_EXPOPTIONS"));
  ASSERT_NE(path, nullptr);
  ASSERT_NE(options, nullptr);
  config_.calls.clear();
  // The configuration recognises a box by the object inside the sender. The third sender carries
  // the configuration itself, which is no control of the window, so its event must add nothing to
  // calls.
  CJX_Sender fromPath(path, 0), fromOptions(options, 0), fromNobody(&config_, 0);
  config_.OnSelChange(&fromPath);
  // The number is arbitrary; it must arrive unchanged as the command.
  config_.OnComboEvent2(&fromOptions, 4711);
  config_.OnSelChange(&fromNobody);
  EXPECT_EQ(config_.calls, (std::vector<std::string>{"path", "options 4711"}));

  // The text is edited in place, and the return value says whether it was replaced.
  std::string text = "fs::/home/anna/Videos/";
  EXPECT_TRUE(config_.OnButtonText(&fromPath, 0, text));
  EXPECT_EQ(text, "/home/anna/Videos/");
  text = "fs::/home/anna/Videos/";
  EXPECT_FALSE(config_.OnButtonText(&fromOptions, 0, text)) << "only the path box shows locations";
  EXPECT_EQ(text, "fs::/home/anna/Videos/");
}

TEST_F(ExplorerMainWindowTest, EveryPlainMenuItemAtEveryDepthIsAskedAboutOnce) {
  // Once appended as submenus, middle and inner belong to the menu above them, so destroying top
  // at the end releases all three.
  HMENU top = ::CreatePopupMenu(), middle = ::CreatePopupMenu(), inner = ::CreatePopupMenu();
  ::AppendMenu(inner, MF_STRING, 31, "Deep");
  ::AppendMenu(middle, MF_STRING, 21, "Middle");
  ::AppendMenu(middle, MF_POPUP, reinterpret_cast<UINT_PTR>(inner), "Inner");
  ::AppendMenu(top, MF_STRING, 11, "First");
  ::AppendMenu(top, MF_POPUP, reinterpret_cast<UINT_PTR>(middle), "Middle");
  ::AppendMenu(top, MF_STRING, 12, "Last");
  ::SendMessage(main_->GetSafeHwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(top), MAKELPARAM(3, 0));
  // The walk goes depth first, and entries that open a submenu are entered but not reported. That
  // is why position 1 of top and of middle is missing, and "Last" comes at position 2 after the
  // deeper items.
  const std::vector<std::pair<HMENU, UINT>> expected{{top, 0}, {middle, 0}, {inner, 0}, {top, 2}};
  EXPECT_EQ(config_.menuItems, expected);
  ::DestroyMenu(top);
}

TEST_F(ExplorerMainWindowTest, ShowingTheWindowAttachesTheToolBarButtonsAndHidingDoesNot) {
  // The window was already shown in the set-up, so the count need not be 0 here; only the change
  // from this value is checked.
  const int before = config_.toolBarAttached;
  ::ShowWindow(main_->GetSafeHwnd(), SW_HIDE);
  EXPECT_EQ(config_.toolBarAttached, before);
  ::ShowWindow(main_->GetSafeHwnd(), SW_SHOW);
  EXPECT_EQ(config_.toolBarAttached, before + 1);
  ::SendMessage(main_->GetSafeHwnd(), WM_KEYDOWN, VK_F5, 1);
  // A key sent to the main window itself, rather than to a list, must reach the configuration too.
  EXPECT_EQ(config_.keys, std::vector<UINT>{VK_F5});
}

TEST_F(ExplorerMainWindowTest, ACustomControlOfAListNameThereIsAlreadyMakesNothing) {
  CWnd* made = nullptr;
  // The set-up already made a list of this name. The out parameter staying null tells that no
  // second control was made for it.
  config_.OnCreateUnknownControlObject(nullptr, "IDC_JXTLC1", RECT{0, 0, 10, 10}, true, &made);
  EXPECT_EQ(made, nullptr);
  config_.OnCreateUnknownControlObject(nullptr, "IDC_STATIC_SOMETHING", RECT{0, 0, 10, 10}, true, &made);
  EXPECT_EQ(made, nullptr) << "other names are left to the designer";
  // There are still just the two lists, at the indexes 0 and 1, and the first of them is the one
  // from the set-up.
  EXPECT_EQ(config_.GetFileList(2), nullptr);
  EXPECT_EQ(config_.GetFileList(0), files_);
}

TEST_F(ExplorerMainWindowTest, ClosingTheWindowKeepsTheObjectMadeWithoutAutoDelete) {
  // Nothing has been browsed yet, so the list is empty.
  ASSERT_EQ(config_.GetItemCount(files_), 0);
  ::DestroyWindow(main_->GetSafeHwnd());
  // Destroying the window clears its handle but leaves the object, so main_ may still be read on
  // the next line.
  EXPECT_EQ(config_.GetMainWindow(), main_) << "made without auto-delete";
  EXPECT_EQ(main_->GetSafeHwnd(), nullptr);
}

// A configuration whose skin cannot be loaded makes no window.
TEST_F(ExplorerMainWindowTest, AMissingSkinMakesTheWindowFail) {
  WindowConfig broken;
  // The scratch folder exists but holds no ini file. This call replaces the working skin that the
  // constructor had set.
  broken.SetSkin(jxtest::ScratchDir("explorer-noskin").string() + "/", "CExplorerV3MainWin.ini");
  EXPECT_FALSE(broken.CreateMainWindow(CWnd::FromHandle(parent), 78, true));
  // The failure comes before any control is made, so no list is left behind either.
  EXPECT_EQ(broken.GetFileList(0), nullptr);
}

// A window skin with a tool bar: the tool bar is made from its own skin, in
// the window, with the id -666 and its scroll bar fixed, and the configuration
// hears its buttons when it listens to tool bars.
struct ToolBarConfig : WindowConfig, CJX_ToolBarListener {
  // Holds the skin names of the pressed tool bar buttons. Deriving from the tool bar listener is
  // what lets the configuration hear them.
  std::vector<std::string> pressed;
  void OnButtonDown(CJX_Sender*, std::string name, UINT, CPoint*) override { pressed.push_back(name); }
  using WindowConfig::OnButtonUp;
};

TEST_F(ExplorerMainWindowTest, ASkinsToolBarIsMadeFromTheToolBarSkinAsTheWindowsToolBar) {
  char shipped[1024] = {};
  GetPathInProgramFolder(shipped, "Bitmaps/jxgui.4.0/", sizeof shipped);
  const fs::path folder = jxtest::ScratchDir("explorer-toolbar");
  // The window skin written below refers to jxgui4_0_controls.ini by its bare name, so the shipped
  // files must lie in the same folder. Subfolders are not copied.
  for (const auto& entry : fs::directory_iterator(shipped))
    if (entry.is_regular_file()) fs::copy_file(entry.path(), folder / entry.path().filename());
  // The tool bar and the list are of type "unknown", so the designer does not make them itself but
  // asks the configuration for them by name.
  jxtest::WriteFileText(folder / "Window.ini",
                        "[dialog]\nname = Window\ntemplate = JXGUIDialog\nposition = 0, 0, 400, 300\n"
                        "controlTemplateFile = jxgui4_0_controls.ini\n\n"
                        "[IDC_TOOLBAR_RIDER]\ntype = unknown\ncreate = create\ntemplate = ToolBar\n"
                        "position = 0, 0, 400, 40\nstyle = WS_CHILD | WS_VISIBLE\n\n"
                        "[IDC_JXTLC1]\ntype = unknown\ncreate = create\ntemplate = JXGUITreeList\n"
                        "position = 0, 40, 400, 300\nstyle = WS_CHILD | WS_VISIBLE\n");
  // The tool bar's controls have a skin of their own, with positions counted inside the bar. The
  // scroll bar's name matters, as the test expects that control to be fixed.
  jxtest::WriteFileText(folder / "ToolBar.ini",
                        "[dialog]\ncontrolTemplateFile = jxgui4_0_controls.ini\n\n"
                        "[IDC_BTN_VIDEOS]\ncreate = create\ntype = CJX_UniButton\ntemplate = JXGUIButton\n"
                        "position = 4, 4, 80, 26\nstyle = WS_CHILD | WS_VISIBLE\ntext = Videos\n\n"
                        "[IDC_SCROLLBAR_BACK_FORWARD]\ncreate = create\ntype = CJX_ScrollBar\n"
                        "template = JXGUIScrollBarHorizontal\nposition = 300, 8, 380, 22\n"
                        "style = WS_CHILD | WS_VISIBLE | SBS_HORZ\n");
  ::ShowWindow(main_->GetSafeHwnd(), SW_HIDE);  // the fixture's window lies on the same place
  ToolBarConfig config;
  config.SetSkin(folder.string() + "/", "Window.ini");
  // Both skin names have to be set before CreateMainWindow, since the tool bar is made along with
  // the window.
  config.SetToolBarIniName("ToolBar.ini");
  ASSERT_TRUE(config.CreateMainWindow(CWnd::FromHandle(parent), 79, true));
  CJX_ToolBar* bar = config.GetToolBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(::GetParent(bar->GetSafeHwnd()), config.GetMainWindow()->GetSafeHwnd());
  EXPECT_EQ(::GetDlgCtrlID(bar->GetSafeHwnd()), kExplorerToolBarId);
  EXPECT_EQ(bar->GetOptions(), 1u);
  EXPECT_TRUE(bar->IsFixedControl(bar->FindControlByName("IDC_SCROLLBAR_BACK_FORWARD")));
  ASSERT_NE(config.GetFileList(0), nullptr) << "the window's list beside it";
  CWnd* videos = bar->FindControlByName("IDC_BTN_VIDEOS");
  ASSERT_NE(videos, nullptr);
  // The point lies inside the 76 by 22 button, in its own client coordinates. The name heard is
  // the section name from the skin, not the caption "Videos".
  JxClickClient(videos->GetSafeHwnd(), POINT{10, 8});
  EXPECT_EQ(config.pressed, std::vector<std::string>{"IDC_BTN_VIDEOS"});
}

TEST(ExplorerPathText, LocationsAreShownWithoutTheirSchemeAndWithTheirLevelsJoined) {
  struct Case {
    std::string in, out;
    // The expected return value. It does not always mean that the text changed: "db::\n" comes
    // back as it was and still counts as replaced, while a bare "fs::" and a plain path do not.
    bool replaced;
  } cases[] = {
      {"fs::/home/anna/Videos/", "/home/anna/Videos/", true},
      {"fs::", "fs::", false},
      {"db::", ">>", true},
      {"oa::", ">>", true},
      {"db::\nKeywords\nHoliday\n", ">> Keywords >> Holiday", true},
      {"oa::\nAlbums\nSummer", ">> Albums >> Summer", true},
      {"db::\n", "db::\n", true},
      {"/home/anna", "/home/anna", false},
  };
  // Making the display text needs neither a skin nor a window.
  CJXExplorerConfig config;
  for (const Case& c : cases) {
    // Works on a copy, because the text is rewritten in place and c.in is still needed for the
    // failure message. In "db::\nKeywords\nHoliday\n" the scheme becomes ">>", the inner newlines
    // become " >> ", and the closing one is dropped.
    std::string text = c.in;
    EXPECT_EQ(config.MakePathDisplayText(&text), c.replaced) << c.in;
    EXPECT_EQ(text, c.out) << c.in;
  }
}

}  // namespace
