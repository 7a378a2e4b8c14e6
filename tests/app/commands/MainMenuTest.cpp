// Every item of the menus that the menu bar's buttons open, through the
// frame's real update pass with a movie open and no feature offered: an item
// shows enabled only when its command does something.
#include "CommandShell.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/document/commands/CommandHelpers.h"
#include "app/frame/FrameCommandTable.h"
#include "app/frame/commands/FrameCommandHelpers.h"
#include "app/menus/MenuBarPopups.h"
#include "core/settings/ConfigFiles.h"
#include "core/settings/ShellHelpers.h"
#include "platform/ui/Menus.h"
#include "platform/win/Folders.h"
#include "support/TestSupport.h"

namespace cmdtest {
namespace {

struct MenuItem {
  UINT menu;
  UINT id;
  std::string text;
};

void Collect(HMENU menu, UINT resource, std::vector<MenuItem>& out) {
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    if (HMENU sub = GetSubMenu(menu, i)) {
      Collect(sub, resource, out);
      continue;
    }
    UINT id = GetMenuItemID(menu, i);
    if (id == 0) continue;  // a separator
    char text[256] = {};
    GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    out.push_back({resource, id, text});
  }
}

// The items of every menu a menu-bar button opens, on the editing screen and
// with the disc maker shown.
std::vector<MenuItem> MainMenuItems() {
  std::vector<MenuItem> items;
  std::vector<UINT> menus;
  for (bool discMaker : {false, true}) {
    MenuBarPopups::Hooks hooks;
    hooks.discMakerVisible = [discMaker] { return discMaker; };
    MenuBarPopups popups(nullptr, nullptr, hooks);
    for (UINT button = ID_MENUBAR_FIRST; button <= ID_MENUBAR_LAST; ++button) {
      UINT menu = popups.MenuOfButton(button);
      if (menu && std::find(menus.begin(), menus.end(), menu) == menus.end()) menus.push_back(menu);
    }
  }
  for (UINT menu : menus) {
    HMENU loaded = LoadMenu(nullptr, MAKEINTRESOURCE(menu));
    if (!loaded) continue;  // a button whose menu the resources lack pops up nothing
    Collect(loaded, menu, items);
    DestroyMenu(loaded);
  }
  return items;
}

// Whether the command ends in a handler that does nothing: the movie's
// document is asked before the frame.
bool EndsInEmptyHandler(UINT id) {
  if (const DocCommandRow* row = FindDocCommand(id); row && row->handler) return row->handler == &cmds::NoEffect;
  if (const FrameCommand* row = FindFrameCommand(id); row && row->handler) return row->handler == &framecmds::NoEffect;
  return false;
}

class MainMenu : public CommandShell {
 protected:
  void SetUp() override {
    CommandShell::SetUp();
    ConfigFolders folders;
    folders.programFolder = jxtest::ScratchDir("program").string() + "/";
    folders.userFolder = jxtest::ScratchDir("user").string() + "/";
    folders.commonFolder = jxtest::ScratchDir("common").string() + "/";
    savedFolders = SetConfigFolders(folders);
    ShellHelperServices helpers = ShellHelperServiceSlot().Get();
    helpers.openWebAddress = [](const char* address) {
      Opened().push_back(address);
      return true;
    };
    savedHelpers = SetShellHelperServices(helpers);
    Opened().clear();
  }
  void TearDown() override {
    SetShellHelperServices(savedHelpers);
    SetConfigFolders(savedFolders);
    CommandShell::TearDown();
  }
  static std::vector<std::string>& Opened() {
    static std::vector<std::string> opened;
    return opened;
  }
  ConfigFolders savedFolders;
  ShellHelperServices savedHelpers;
};

TEST_F(MainMenu, AnItemShowsEnabledOnlyWhenItsCommandDoesSomething) {
  const std::vector<MenuItem> items = MainMenuItems();
  ASSERT_GT(items.size(), 30u);
  // What each item does with a movie open, no feature built and no web link
  // configured. The application's own commands (Open, About, the recent movies) are carried out
  // by the program's application object, which this fixture's plain one
  // stands in for: here they find no handler.
  enum State { kWorks, kDisabled, kApplication };
  const std::map<UINT, State> expected = {
      {57600, kWorks},    {57601, kApplication}, {57603, kWorks},    {57604, kWorks},    {33405, kDisabled},
      // Send movie as email: the export, a feature the fixture does not build.
      {57612, kDisabled},
      // Program settings (32980): the settings dialog on "Directory"; the
      // Cleaning Assistant (33499): the clean-up wizard.
      {33192, kDisabled}, {32980, kWorks},       {57665, kWorks},    {33499, kWorks},
      // Undo and Redo: the fixture's movie has no step to go to.
      {57643, kDisabled}, {57644, kDisabled},
      // Cut, Copy and Paste: with nothing picked, the range's (no range clipboard yet).
      {33485, kWorks},    {33486, kWorks},       {33487, kDisabled}, {57632, kWorks},    {33058, kWorks},
      // Split objects (T): the selected objects at the start marker.
      {33060, kWorks},
      // Storyboard mode: the movie's view switches its draw mode.
      {33065, kWorks},
      {32824, kDisabled}, {33438, kDisabled},    {33402, kDisabled}, {33169, kDisabled}, {34231, kWorks},
      // The video style wizard: a feature the fixture does not build.
      {34178, kDisabled},
      // The title editor and audio cleaning: features the fixture does not build.
      {33289, kDisabled}, {33371, kDisabled}, {33472, kDisabled},
      // The disc's menu picture, its background and its burn to an image:
      // there is no disc project. Chapter markers go into the open movie; the burner's own jobs
      // (again, a movie disc, a copy, a backup) start it.
      {34294, kDisabled}, {34295, kDisabled}, {34288, kDisabled}, {33513, kWorks},    {34286, kWorks},
      {33390, kWorks},    {34179, kWorks},    {33551, kWorks},
      {33338, kDisabled}, {33339, kDisabled},    {33340, kDisabled}, {33341, kDisabled}, {57664, kApplication},
      // The online services overview (without the services it says so).
      {52000, kWorks},    {52001, kDisabled},    {52002, kDisabled}, {52003, kDisabled}, {52004, kDisabled},
      {52005, kDisabled}, {52008, kDisabled},    {52009, kDisabled}, {52010, kDisabled},
      // The recent movies: the application's list fills the submenu.
      {57616, kApplication},
  };
  for (const MenuItem& item : items) {
    SCOPED_TRACE("menu " + std::to_string(item.menu) + " item " + std::to_string(item.id) + " \"" + item.text + "\"");
    const bool enabled = Item(item.id).enabled;
    if (enabled) {
      EXPECT_FALSE(EndsInEmptyHandler(item.id)) << "enabled, and its command does nothing";
    }
    auto it = expected.find(item.id);
    ASSERT_NE(it, expected.end()) << "a new item: say here what it does today";
    EXPECT_EQ(it->second == kWorks, enabled);
  }
}

// Every other menu of the program folder (object menus, the monitor's, the
// zoom menu ...): what shows enabled does something.
TEST_F(MainMenu, NoItemOfAnyMenuShowsEnabledForAnEmptyCommand) {
  std::vector<MenuItem> items;
  for (const auto& entry : std::filesystem::directory_iterator(JxProgramDir() + "/menus")) {
    if (entry.path().extension() != ".menu") continue;
    const std::string name = entry.path().stem().string();
    const bool numbered = name.find_first_not_of("0123456789") == std::string::npos;
    HMENU loaded = numbered ? LoadMenu(nullptr, MAKEINTRESOURCE(std::stoul(name))) : LoadMenu(nullptr, name.c_str());
    ASSERT_NE(loaded, nullptr) << name;
    Collect(loaded, numbered ? std::stoul(name) : 0, items);
    DestroyMenu(loaded);
  }
  ASSERT_GT(items.size(), 100u);
  for (const MenuItem& item : items) {
    SCOPED_TRACE("menu " + std::to_string(item.menu) + " item " + std::to_string(item.id) + " \"" + item.text + "\"");
    if (Item(item.id).enabled) {
      EXPECT_FALSE(EndsInEmptyHandler(item.id)) << "enabled, and its command does nothing";
    }
  }
}

// Account and Shop open the address the installation configures for them;
// without one they show disabled.
TEST_F(MainMenu, ServiceLinksShowEnabledOnlyWithAConfiguredAddress) {
  struct Case {
    UINT id;
    const char* key;
  };
  const Case cases[] = {{52004, "URLShopDevicesBluetooth"}, {52005, "URLShopDevicesInfrared"}, {52010, "WebsiteServiceLink"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_FALSE(Item(c.id).enabled);
    ASSERT_TRUE(WriteConfigFileString(kConfigInstallOverridden, "WEB", c.key, "https://shop.example/"));
    EXPECT_TRUE(Item(c.id).enabled);
    Opened().clear();
    Command(c.id);
    EXPECT_EQ(std::vector<std::string>{"https://shop.example/"}, Opened());
  }
  EXPECT_FALSE(Item(52002).enabled);  // no address belongs to it
  EXPECT_FALSE(Item(52011).enabled);
}

}  // namespace
}  // namespace cmdtest
