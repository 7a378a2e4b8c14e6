// The plug-in log, the catalogue of installed plug-ins and its menu.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "PlugInTestSupport.h"
#include "core/system/WaitWindow.h"
#include "audiofx/dxplugins/PlugInCatalogue.h"
#include "audiofx/dxplugins/PlugInLog.h"
#include "platform/ui/Menus.h"
#include "platform/win/Profile.h"
#include "support/TestSupport.h"

namespace {

using namespace dxp;
using plugintest::UseNamedCatalogue;

// The buffer starts zeroed, so an item without text, such as a separator, gives an empty string.
std::string MenuText(HMENU menu, int position) {
  char text[256] = {};
  GetMenuString(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
  return text;
}

// Items stand in the order of the menu, separators included, which makes an index here a menu
// position too. An invalid menu reports -1 items and gives an empty list.
std::vector<std::string> MenuTexts(HMENU menu) {
  std::vector<std::string> texts;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) texts.push_back(MenuText(menu, i));
  return texts;
}

// PlugInManager() is shared by the whole run, so folders, logging and the menu target are put back
// around each test. The catalogue is not: a test that looks at it has to fill it first, by a scan
// or with plugintest's helpers.
class PlugInCatalogueTest : public ::testing::Test {
 protected:
  // Each test starts from the built-in folder table, whatever a test of
  // another suite in the same run made of it.
  void SetUp() override { UseBuiltInFolders(); }
  // A menu target left set would change the next menu built, and a log left on would go on
  // recording what later tests do.
  void TearDown() override {
    SetPlugInLogging(false);
    PlugInManager().menuSlot = nullptr;
    PlugInManager().menuTargetType = 0;
    UseBuiltInFolders();
  }
  // Clearing comes first because a folders file may have filled entries beyond the end of the
  // built-in table; copying alone would leave those standing.
  static void UseBuiltInFolders() {
    for (PlugInFolder& f : PlugInManager().folders) f = PlugInFolder{};
    for (size_t i = 0; i < BuiltInPlugInFolders().size(); ++i) PlugInManager().folders[i] = BuiltInPlugInFolders()[i];
  }
};

// The write functions return 1 while the log is off and 0 once a line part was written. A step's
// text leaves its line open and the result call ends it, so the two have to come in pairs;
// WritePlugInLogInfo writes a whole line by itself.
TEST_F(PlugInCatalogueTest, TheLogIsWrittenOnlyWhileSwitchedOnAndStartsEmpty) {
  const std::filesystem::path log = PlugInLogPath();
  EXPECT_EQ(WritePlugInLog("filter instanciation"), 1);
  EXPECT_FALSE(std::filesystem::exists(log));
  jxtest::WriteFileText(log, "left from an earlier run\n");
  SetPlugInLogging(true);
  EXPECT_EQ(jxtest::ReadFileText(log), "");
  EXPECT_EQ(WritePlugInLog("run filter graf"), 0);
  WritePlugInLogResultCode(true, 0x1a2b);
  WritePlugInLog("stop filter graf");
  WritePlugInLogResultCode(false, 0x80004005);
  WritePlugInLogInfo("Remove Filter from Graph:", 1);
  WritePlugInLog("add filter to graf");
  WritePlugInLogResult(false);
  EXPECT_EQ(jxtest::ReadFileText(log),
            "run filter graf...successful, additional info: 1a2b\n"
            "stop filter graf...failed, error code: 80004005\n"
            "Remove Filter from Graph:, additional info: 1\n"
            "add filter to graf...failed\n");
  SetPlugInLogging(false);
  EXPECT_EQ(WritePlugInLogResult(true), 1);
  // The log is 174 characters long by now, so a search from 120 starts inside the third line and
  // runs over whatever a write after switching off would have appended.
  EXPECT_EQ(jxtest::ReadFileText(log).find("successful\n", 120), std::string::npos);
}

TEST_F(PlugInCatalogueTest, TheInstalledTestPlugInsAreFoundWithTheirNameIdentifiers) {
  plugintest::UseInstalledCatalogue();
  const int32_t amp = plugintest::CatalogueIndex("Simple Amplifier");
  const int32_t mono = plugintest::CatalogueIndex("Mono Amplifier");
  ASSERT_GE(amp, 0);
  ASSERT_GE(mono, 0);
  ASSERT_GE(plugintest::CatalogueIndex("Stereo Amplifier"), 0);
  // Name-based UUIDs of the LV2 URI and of "ladspa:" and the unique id.
  EXPECT_EQ(JxGuidToString(PlugInManager().catalogue[static_cast<size_t>(amp)].clsid),
            "{8E44B5B0-C6E0-5481-A329-9C16A6ADD2A8}");
  EXPECT_EQ(JxGuidToString(PlugInManager().catalogue[static_cast<size_t>(mono)].clsid),
            "{AF3B6967-7661-5757-A704-DDFBD4ECB8CE}");
  // The value found counts from 2 for the first catalogue entry: 1 stands for no effect, which is
  // what the null identifier gives, and 0 for a plug-in that is not installed. GetPlugInName
  // counts from 1 instead, so the entry at index 0 is 2 here and 1 there.
  int32_t value = 0;
  EXPECT_EQ(FindPlugInByClsid(PlugInManager().catalogue[static_cast<size_t>(amp)].clsid, &value), 0);
  EXPECT_EQ(value, amp + 2);
  EXPECT_EQ(FindPlugInByClsid(GUID_NULL, &value), 0);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(FindPlugInByClsid(PlugInClassId("urn:not-installed"), &value), 1);
  EXPECT_EQ(value, 0);
  char name[128];
  EXPECT_EQ(GetPlugInName(amp + 1, name), S_OK);
  EXPECT_STREQ(name, "Simple Amplifier");
  EXPECT_EQ(GetPlugInName(GetDxPlugInCount() + 1, name), E_FAIL);
  // Sorted ignoring case.
  for (size_t i = 1; i < PlugInManager().catalogue.size(); ++i)
    EXPECT_LE(strcasecmp(PlugInManager().catalogue[i - 1].name, PlugInManager().catalogue[i].name), 0);
}

TEST_F(PlugInCatalogueTest, SortingIgnoresCaseWhileFoldersCompareTheirPrefixesExactly) {
  UseNamedCatalogue({"waves C4", "Zeta", "Waves C1", "alpha", "WMT Audio", "Waves C1"});
  std::vector<std::string> names;
  for (const RegNode& n : PlugInManager().catalogue) names.push_back(n.name);
  // Equal names keep their order of discovery; "WMT " never enters.
  EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Waves C1", "Waves C1", "waves C4", "Zeta"}));
  // Discovery numbers start at 1 and skip what is kept out: waves C4 is 1, Zeta 2, the first Waves
  // C1 3, alpha 4, and the second Waves C1 5 because WMT Audio took no number.
  EXPECT_EQ(PlugInManager().catalogue[1].discovery, 3);
  EXPECT_EQ(PlugInManager().catalogue[2].discovery, 5);
  EXPECT_EQ(GetPlugInCountPlusOne(), 6);
  HMENU menu = CreatePopupMenu();
  HMENU submenus[kFolderEntries] = {};
  BuildPlugInMenu(nullptr, menu, submenus, 40);
  // The folder's prefix is compared with its case, so "waves C4" stays in the main menu although
  // it sorts right beside the two that moved into the submenu.
  EXPECT_EQ(MenuTexts(menu), (std::vector<std::string>{"no effect", "alpha", "Waves", "waves C4", "Zeta"}));
  ASSERT_NE(submenus[0], nullptr);
  EXPECT_EQ(MenuTexts(submenus[0]), (std::vector<std::string>{"Waves C1", "Waves C1"}));
  // An item's identifier follows its place in the catalogue, not in the submenu: the second Waves
  // C1 has index 2, and 2 + 1 gives kMenuNoEffect + 3.
  EXPECT_EQ(GetMenuItemID(submenus[0], 1), kMenuNoEffect + 3);
  EXPECT_TRUE(GetMenuState(menu, 0, MF_BYPOSITION) & MF_CHECKED);
  DestroyMenu(menu);
}

// Two rules keep a plug-in out: its class identifier is in the table, or its name begins with a
// listed maker's name. The prefix is compared with its case and its trailing space, so "pinnacle
// gain", "WMTGain" and "A Pinnacle Gain" enter. The named cases share one identifier that is not
// in the table, leaving the name alone to decide.
TEST_F(PlugInCatalogueTest, FilterClassesThatAreNoEffectsAndTheMakersNamesListedNeverEnter) {
  struct Case {
    const char* name;
    CLSID clsid;
    bool enters;
  };
  const CLSID own = PlugInClassId("ladspa:1049");
  // The first and the last entry of the table, and the one it holds twice.
  const CLSID first = {0x6A08CF80, 0x0E18, 0x11CF, {0xA2, 0x4D, 0x00, 0x20, 0xAF, 0xD7, 0x97, 0x67}};
  const CLSID last = {0x7FFF5B4E, 0xC6B8, 0x4EBC, {0xB0, 0xED, 0x95, 0xF9, 0x18, 0xD3, 0x32, 0x08}};
  const CLSID twice = {0xF410A20A, 0xDEB8, 0x49B8, {0x9D, 0xB4, 0x41, 0xA6, 0xB9, 0xEF, 0xC3, 0xB4}};
  const std::vector<Case> cases = {
      {"Echo First", first, false},      {"Echo Last", last, false},       {"Echo Twice", twice, false},
      {"InterVideo Gain", own, false},   {"Pinnacle Gain", own, false},    {"Hauppauge Gain", own, false},
      {"CyberLink Gain", own, false},    {"Cyberlink Gain", own, false},   {"WMT Gain", own, false},
      {"pinnacle gain", own, true},      {"WMTGain", own, true},           {"A Pinnacle Gain", own, true},
  };
  std::vector<PlugInDescription> found;
  for (const Case& c : cases) {
    PlugInDescription d;
    d.name = c.name;
    d.uri = std::string("ladspa:stand-in:") + c.name;
    d.audioInputs = d.audioOutputs = 2;
    d.clsid = c.clsid;
    found.push_back(d);
  }
  PlugInManager().initialised = true;
  ScanDxPlugIns(found);
  for (const Case& c : cases) {
    bool listed = false;
    for (const RegNode& n : PlugInManager().catalogue) listed = listed || std::strcmp(n.name, c.name) == 0;
    EXPECT_EQ(listed, c.enters) << c.name;
  }
  // Three cases enter, plus one for "no effect". The exact count also shows that the scan replaces
  // an earlier catalogue instead of adding to it.
  EXPECT_EQ(GetPlugInCountPlusOne(), 4);
}

// The first entry, "VST DX", survives the file and still collects VST Chorus. The built-in Waves
// folder is replaced, so Waves C1 appears as a plain item. The file is read by InitDxPlugIns, and
// only while the manager is not yet initialised, hence the flag is cleared before the call.
TEST_F(PlugInCatalogueTest, AFoldersFileReplacesTheTableAfterItsFirstEntry) {
  jxtest::WriteFileText(DxPlugInsIniPath(), "[DirectX_Folders]\nFolder01=Alpha\nFolder02=Beta\n");
  PlugInManager().initialised = false;
  InitDxPlugIns();
  UseNamedCatalogue({"VST Chorus", "Alpha One", "Beta Two", "Waves C1", "Gamma"});
  HMENU menu = CreatePopupMenu();
  HMENU submenus[kFolderEntries] = {};
  BuildPlugInMenu(nullptr, menu, submenus, 40);
  EXPECT_EQ(MenuTexts(menu),
            (std::vector<std::string>{"no effect", "Alpha", "Beta", "Gamma", "VST DX", "Waves C1"}));
  DestroyMenu(menu);
}

// The host's start shows the program's wait window while it reads its
// folders and scans, and only the first start does.
int g_waitsShown = 0, g_waitsClosed = 0;

TEST_F(PlugInCatalogueTest, TheHostsStartShowsTheWaitWindowWhileItScans) {
  g_waitsShown = g_waitsClosed = 0;
  // Update hands back the services that were set before, which are exchanged in again below. The
  // counters are globals so that the two functions need no captures.
  const WaitWindowServices before = WaitWindowServiceSlot().Update([](WaitWindowServices& wait) {
    wait.show = [](const char*) -> void* {
      ++g_waitsShown;
      return &g_waitsShown;
    };
    wait.close = [](void*) { ++g_waitsClosed; };
  });
  PlugInManager().initialised = false;
  InitDxPlugIns();
  EXPECT_TRUE(PlugInManager().initialised);
  InitDxPlugIns();
  WaitWindowServiceSlot().Exchange(before);
  EXPECT_EQ(g_waitsShown, 1);
  EXPECT_EQ(g_waitsClosed, 1);
}

TEST_F(PlugInCatalogueTest, HiddenPlugInsStayOutOfTheCatalogue) {
  UseNamedCatalogue({"Keep", "Drop"});
  // Hiding writes a 1 under the plug-in's name to the ini file. The catalogue is then filled
  // again, as the entry is looked up while plug-ins are being listed.
  HidePlugIn("Drop");
  EXPECT_EQ(GetPrivateProfileInt("DirectX_Hide", "Drop", 0, DxPlugInsIniPath().c_str()), 1u);
  UseNamedCatalogue({"Keep", "Drop"});
  ASSERT_EQ(PlugInManager().catalogue.size(), 1u);
  EXPECT_STREQ(PlugInManager().catalogue[0].name, "Keep");
}

// The table is walked once from top to bottom and each entry replaces its first match. With
// "Delay" ahead of "Multi-Tap Delay" the first case would end as "Multi-Tap DLY". The blank at the
// end of "LIM " is the one that stood before "Plugin".
TEST_F(PlugInCatalogueTest, ShortNamesFollowTheTablesOrder) {
  struct Case {
    const char* name;
    const char* shortName;
  };
  const Case cases[] = {
      {"Multi-Tap Delay", "MULT DLY"},         // before "Delay"
      {"Waves C1 Compressor", "C1 COMP"},      // "Compressor" first, "Waves " later
      {"Sonic Foundry Reverb", "REV"},
      {"Simple Delay", "DLY"},
      {"mda Limiter Plugin", "LIM "},          // only the first occurrence of each
      {"Equalizer Equalizer", "EQ Equalizer"},
      {"Mono Amplifier", "Mono Amplifier"},
  };
  for (const Case& c : cases) {
    char out[128];
    EXPECT_EQ(ShortenPlugInName(c.name, out), 1);
    EXPECT_STREQ(out, c.shortName) << c.name;
  }
  char out[128];
  EXPECT_EQ(ShortenPlugInName(nullptr, out), 0);
}

TEST_F(PlugInCatalogueTest, TheAuxiliaryTargetsOfferTheReverbAndAColumnBreaksByRows) {
  UseNamedCatalogue({"A1", "A2", "A3", "A4", "A5"});
  SetPlugInMenuTarget(nullptr, 3, 0);
  // An auxiliary index of 2 is refused, and the menu built afterwards still offers the reverb.
  EXPECT_EQ(SetPlugInMenuTarget(nullptr, 3, 2), E_FAIL);
  HMENU menu = CreatePopupMenu();
  BuildPlugInMenu(nullptr, menu, nullptr, 4);
  // No effect, Reverb and the separator make three items, and the five plug-ins bring them to
  // eight.
  ASSERT_EQ(GetMenuItemCount(menu), 8);
  EXPECT_EQ(GetMenuItemID(menu, 1), kMenuReverb);
  EXPECT_EQ(MenuText(menu, 1), "Reverb");
  EXPECT_TRUE(GetMenuState(menu, 2, MF_BYPOSITION) & MF_SEPARATOR);
  // The fifth item of the menu starts a new column.
  EXPECT_EQ(MenuText(menu, 4), "A2");
  // With four rows the break falls on position 4. The separator counts as a row, so the first
  // column holds no effect, Reverb, the separator and A1.
  EXPECT_TRUE(GetMenuState(menu, 4, MF_BYPOSITION) & MF_MENUBARBREAK);
  EXPECT_FALSE(GetMenuState(menu, 5, MF_BYPOSITION) & MF_MENUBARBREAK);
  DestroyMenu(menu);
}

}  // namespace
