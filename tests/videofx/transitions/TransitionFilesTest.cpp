// Transition files in a generated folder: the lists and their groups, the
// display names from "translation.ini", the description lengths and preview
// file, the menu indexes of the standard types, and the error texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

#include "gui/legacy/menu/TW_Menu.h"
#include "model/objects/ArrangementFixture.h"
#include "records/PlayListEntry.h"
#include "records/Ranges.h"
#include "videofx/transitions/TransitionCommands.h"
#include "videofx/transitions/TransitionFiles.h"
#include "videofx/transitions/TransitionMenus.h"
#include "videofx/transitions/TransitionInfo.h"

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A transitions folder "Plugins" and a series folder "Series" under `root`,
// made the program's folders.
fs::path MakeTransitionFolders(const fs::path& root) {
  fs::remove_all(root);
  const fs::path plugins = root / "Plugins";
  Write(plugins / "Soft- Wipe.vfx", "");
  Write(plugins / "BARN.VFX", "");
  Write(plugins / "mine.trp", "");
  // "Ämber" in the system's code page.
  Write(plugins / "translation.ini", "[soft- wipe]\nname=\xC4mber- Door\n[Wipes]\nname=Alpha wipes\n");
  Write(plugins / "Wipes" / "left.avi", "");
  Write(plugins / "Wipes" / "right.JXV", "");
  Write(plugins / "Wipes" / "notes.txt", "");
  Write(plugins / "cubes" / "cube.m3d", "Name=cube\nDefaultLength=1500\n");
  Write(plugins / "cubes" / "flip.t3d", "  StaticLength =   900\n   PreviewFile = flip.png\n");
  Write(plugins / "cubes" / "flip.png", "png");
  Write(plugins / "cubes" / "away.m3d", "PreviewFile=../secret.png\n");
  Write(plugins / "cubes" / "gone.m3d", "PreviewFile=missing.png\nDefaultLength = 2500\n");
  Write(plugins / "secret.png", "png");
  Write(root / "Series" / "loose.S3D", "");
  Write(root / "Series" / "Travel" / "journey.S3D", "DefaultLength=4000\n");
  SetTransitionFoldersForTest(plugins.string(), (root / "Series").string());
  FreeTransitionLists();
  return plugins;
}

fs::path TestRoot() {
  return fs::temp_directory_path() / ("jx-transitions-" + std::to_string(::getpid()) + "-" +
                                      testing::UnitTest::GetInstance()->current_test_info()->name());
}

void RemoveTransitionFolders(const fs::path& root) {
  FreeTransitionLists();
  SetTransitionFoldersForTest("", "");
  fs::remove_all(root);
}

class TransitionFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = TestRoot();
    plugins_ = MakeTransitionFolders(root_);
  }
  void TearDown() override { RemoveTransitionFolders(root_); }
  std::string P(const char* relative) const { return (plugins_ / relative).string(); }
  fs::path root_, plugins_;
};

TEST_F(TransitionFilesTest, TheListsGroupTheFilesByFolder) {
  EnsureTransitionListsBuilt();
  // No alpha video in the root: the subfolder that holds some is group 0.
  ASSERT_EQ(2, AlphaFilesList().Count());
  for (const TransitionFileEntry& e : AlphaFilesList().Entries()) {
    EXPECT_EQ(0, e.groupIndex);
    EXPECT_EQ("Wipes", e.groupName);
  }
  EXPECT_EQ(P("Wipes/left.avi"), AlphaFilesList().At(0)->path);  // ".avi" before ".jxv"
  EXPECT_EQ("right.JXV", AlphaFilesList().At(1)->fileName);
  EXPECT_EQ(1, AlphaFilesList().At(1)->number);
  EXPECT_EQ(4, ThreeDFilesList().Count());
  // Series only from the subfolders of the series folder.
  ASSERT_EQ(1, SeriesFilesList().Count());
  EXPECT_EQ("journey.S3D", SeriesFilesList().At(0)->fileName);
  EXPECT_EQ("Travel", SeriesFilesList().At(0)->groupName);
  std::string group, file;
  ASSERT_TRUE(AlphaFilesList().FirstGroup(&group));
  EXPECT_EQ("Wipes", group);
  EXPECT_FALSE(AlphaFilesList().NextGroup(&group));
  ASSERT_TRUE(AlphaFilesList().FirstFileInGroup(0, &file));
  EXPECT_EQ("left.avi", file);
  ASSERT_TRUE(AlphaFilesList().NextFileInGroup(0, &file));
  EXPECT_EQ("right.JXV", file);
  EXPECT_FALSE(AlphaFilesList().NextFileInGroup(0, &file));
  EXPECT_EQ(4, Count3DFilesInFolder(P("cubes")));
  // A folder that cannot be read gives empty lists.
  SetTransitionFoldersForTest((root_ / "nowhere").string(), (root_ / "nowhere").string());
  EXPECT_FALSE(AlphaFilesList().Rebuild());
  EXPECT_EQ(0, AlphaFilesList().Count());
}

TEST_F(TransitionFilesTest, DisplayNamesComeFromTheTranslationOrTheFileName) {
  struct Case {
    const char* path;
    bool folder, keepHyphens;
    const char* name;
  };
  const Case cases[] = {
      {"Soft- Wipe.vfx", false, false, "\xC3\x84mberDoor"},  // translated, CP1252 turned into UTF-8
      {"Soft- Wipe.vfx", false, true, "\xC3\x84mber- Door"},
      {"BARN.VFX", false, false, "BARN"},                 // no entry: the title as found
      {"Wipes", true, false, "Alpha wipes"},
      {"cubes", true, false, "cubes"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.name, TransitionDisplayName(P(c.path), c.folder, c.keepHyphens)) << c.path;
  std::string text = "Left- to- right";
  HyphenBreaksToNewlines(&text);
  EXPECT_EQ("Left-\nto-\nright", text);
}

// A folder whose translation gives no name shows its own name with the first
// letter upper case, unless it holds a style (an effect file with its video).
TEST_F(TransitionFilesTest, AStyleFolderKeepsItsSpellingWhereOthersAreRecased) {
  const fs::path& plugins = plugins_;
  Write(plugins / "StyleSet" / "Summer.cfx", "");
  Write(plugins / "StyleSet" / "Summer.JXV", "");
  Write(plugins / "HalfStyle" / "Winter.cfx", "");  // no video beside it
  Write(plugins / "VideoOnly" / "Autumn.jxv", "");
  {
    std::ofstream ini(plugins / "translation.ini", std::ios::app);
    ini << "[StyleSet]\nname=\n[HalfStyle]\nname=\n[VideoOnly]\nname=\n";
  }
  struct Case {
    const char* folder;
    bool style;
    const char* name;
  };
  const Case cases[] = {
      {"StyleSet", true, "StyleSet"},
      {"HalfStyle", false, "Halfstyle"},
      {"VideoOnly", false, "Videoonly"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.style, IsStyleFolder(P(c.folder))) << c.folder;
    EXPECT_EQ(c.name, TransitionDisplayName(P(c.folder), true, true)) << c.folder;
  }
  // A style outside the transitions folder is no style folder of its menus.
  Write(root_ / "elsewhere" / "Summer.cfx", "");
  Write(root_ / "elsewhere" / "Summer.jxv", "");
  EXPECT_FALSE(IsStyleFolder((root_ / "elsewhere").string()));
}

TEST_F(TransitionFilesTest, DescriptionsGiveLengthsAndAPreviewInsideTheirFolder) {
  struct Case {
    const char* file;
    int32_t defaultLength, staticLength;
    std::string preview;
  };
  const Case cases[] = {
      {"cubes/cube.m3d", 1500, 2000, ""},
      {"cubes/flip.t3d", 3000, 900, P("cubes/flip.png")},
      {"cubes/away.m3d", 3000, 2000, ""},   // names a file outside its folder: refused
      {"cubes/gone.m3d", 2500, 2000, ""},   // names a file that is not there
      {"cubes/none.m3d", 3000, 2000, ""},   // no description at all
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.defaultLength, ReadTransitionDefaultLength(P(c.file).c_str())) << c.file;
    EXPECT_EQ(c.staticLength, ReadTransitionStaticLength(P(c.file).c_str())) << c.file;
    EXPECT_EQ(c.preview, ReadTransitionPreviewFile(P(c.file).c_str())) << c.file;
  }
  EXPECT_EQ(3000, ReadTransitionDefaultLength(nullptr));
  // An absolute name is refused even when the file exists.
  Write(plugins_ / "cubes" / "abs.m3d", "PreviewFile=" + P("secret.png") + "\n");
  EXPECT_EQ("", ReadTransitionPreviewFile(P("cubes/abs.m3d").c_str()));
  char name[64] = {};
  EXPECT_TRUE(Get3DSeriesName((root_ / "Series" / "Travel" / "journey.S3D").string().c_str(), name, sizeof name));
  EXPECT_STREQ("journey", name);
  EXPECT_FALSE(Get3DSeriesName(P("cubes/cube.m3d").c_str(), name, sizeof name));
  // A 3D transition's default length comes from its description.
  CTransitionInfo threeD;
  threeD.ti_Kind = TRANS_3D;
  std::snprintf(threeD.ti_Path, sizeof threeD.ti_Path, "%s", P("cubes/cube.m3d").c_str());
  EXPECT_EQ(72000, threeD.ThreeDDefaultLength(nullptr));
}

TEST_F(TransitionFilesTest, MenuIndexesFollowPluginsPresetsAlphaThreeDAndSeries) {
  // V = 2 plug-ins, P = 1 preset, A = 2 alpha videos, D = 4 3D files, S = 1 series.
  std::set<std::string> plugins;
  struct Case {
    int32_t index, kind, listIndex;
  };
  const Case cases[] = {
      {0, TRANS_CUT, -1},         {1, TRANS_CROSSFADE, -1}, {2, TRANS_THRU_BLACK, -1}, {3, TRANS_PLUGIN, 0},
      {4, TRANS_PLUGIN, 1},       {5, TRANS_USER_PRESET, 0}, {6, TRANS_ALPHA, 0},      {7, TRANS_ALPHA, 1},
      {8, TRANS_3D, 0},           {11, TRANS_3D, 3},        {12, TRANS_3D_SERIES, 0},  {13, TRANS_CUT, -1},
      {-4, TRANS_CUT, -1},
  };
  for (const Case& c : cases) {
    CTransitionInfo record;
    ASSERT_TRUE(record.SetStandardType(c.index)) << c.index;
    EXPECT_EQ(c.kind, record.ti_Kind) << c.index;
    EXPECT_EQ(c.listIndex, record.ti_ListIndex) << c.index;
    if (c.kind == TRANS_PLUGIN) plugins.insert(record.ti_Name);
  }
  EXPECT_EQ((std::set<std::string>{"Soft- Wipe", "BARN"}), plugins);
  CTransitionInfo preset;
  ASSERT_TRUE(preset.SetStandardType(5));
  EXPECT_STREQ("mine", preset.ti_Name);
  EXPECT_EQ(P("mine.trp"), preset.ti_Path);
  EXPECT_TRUE(preset.IsPresetFile());
  CTransitionInfo alpha;
  ASSERT_TRUE(alpha.SetStandardType(7));
  EXPECT_STREQ("right", alpha.ti_Name);
  EXPECT_EQ(P("Wipes/right.JXV"), alpha.ti_Path);
  // Located again by its path, without regard to case.
  std::string upper = P("Wipes/RIGHT.jxv");
  std::snprintf(alpha.ti_Path, sizeof alpha.ti_Path, "%s", upper.c_str());
  EXPECT_TRUE(alpha.LocateInFileList());
  EXPECT_EQ(1, alpha.ti_ListIndex);
  // Set by path: the file's type decides the kind, its list its index.
  struct ByPath {
    const char* file;
    bool set;
    int32_t kind;
  };
  const ByPath byPath[] = {
      {"BARN.VFX", true, TRANS_PLUGIN},
      {"cubes/flip.t3d", true, TRANS_3D},
      {"cubes/cube.m3d", true, TRANS_3D},
      {"Wipes/notes.txt", false, TRANS_USER_PRESET},
      {"cubes/elsewhere.t3d", false, TRANS_USER_PRESET},  // not in the 3D list
  };
  for (const ByPath& c : byPath) {
    CTransitionInfo record;
    EXPECT_EQ(c.set, record.SetType(TRANS_USER_PRESET, P(c.file).c_str())) << c.file;
    EXPECT_EQ(c.kind, record.ti_Kind) << c.file;
    EXPECT_EQ(c.set, record.ti_ListIndex >= 0) << c.file;
  }
  EXPECT_TRUE(IsInPluginsFolder(P("Soft- Wipe.vfx")));
  // A subfolder of a "Plugins" folder without plug-ins of its own.
  Write(root_ / "Other" / "Plugins" / "sub" / "x.vfx", "");
  EXPECT_FALSE(IsInPluginsFolder((root_ / "Other" / "Plugins" / "sub" / "x.vfx").string()));
  EXPECT_FALSE(IsInPluginsFolder((root_ / "elsewhere" / "x.vfx").string()));
}

TEST(TransitionErrors, EachCodeShowsItsText) {
  struct Case {
    int32_t code, id;
    const char* starts;
  };
  const Case cases[] = {
      {-1, 5263, "An error has occurred while calculating a transition."},
      {0, 5263, "An error has occurred"},
      {-11, 5263, "An error has occurred"},
      {-2, 5264, "Your currently selected resolution"},
      {-7, 5269, "A program component necessary"},
      {-8, 5270, "An error occurred when processing a 3D transition."},
      {-9, 6553, "The \"Update in background\" option has been automatically deactivated."},
      {-10, 6554, "Warning! In the program the option"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.id, PluginErrorStringId(c.code)) << c.code;
    EXPECT_EQ(0, std::string(PluginErrorText(c.code)).rfind(c.starts, 0)) << c.code;
  }
}

class TransitionMenuTest : public ArrangementTest {
 protected:
  void SetUp() override {
    ArrangementTest::SetUp();
    root_ = TestRoot();
    MakeTransitionFolders(root_);
  }
  void TearDown() override {
    RemoveTransitionFolders(root_);
    ArrangementTest::TearDown();
  }
  // The commands of a menu and its sub-menus in order, with their texts.
  static void Flatten(TW_Menu* menu, std::vector<std::pair<UINT, std::string>>* out) {
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
      if (CMenu* sub = menu->GetSubMenu(i)) {
        Flatten(menu->FindMenu(sub->m_hMenu), out);
        continue;
      }
      const UINT id = menu->GetMenuItemID(i);
      if (id == 0 || (menu->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR)) continue;
      char text[256] = {};
      menu->GetItemText(id, text, sizeof text, MF_BYCOMMAND);
      out->emplace_back(id, text);
    }
  }
  fs::path root_;
};

TEST_F(TransitionMenuTest, TheMenuListsEveryFileUnderTheIndexItsCommandSets) {
  ProjektInfo* movie = NewMovie(1);
  movie->pi_Periods = 48000;
  movie->pi_FrameRate = 25.0;
  SampleInfo* source = NewSource(SF_PICTURE, 100000000);
  PlayListEntry* a = AddObject(Track(movie, 0), 0, 480000, source);
  PlayListEntry* b = AddObject(Track(movie, 0), 480000, 960000, source);
  CTransitionInfo crossfade;
  crossfade.SetType(TRANS_CROSSFADE, nullptr);
  ASSERT_TRUE(crossfade.ApplyToObject(a, 48000, false));
  TW_Menu menu;
  ASSERT_NE(nullptr, menu.m_hMenu);
  menu.AppendTextItem(kTransitionCommandBase, "Cut (no fade)", 0);
  menu.AppendTextItem(kTransitionCommandBase + 1, "CrossFade", 0);
  menu.AppendTextItem(kTransitionCommandBase + 2, "Thru Black", 0);
  menu.AppendTextItem(0, "", 0);
  FillTransitionMenu(&menu, kTransitionMenu, b, true);
  EXPECT_TRUE(IsTransitionMenu(menu.m_hMenu));
  EXPECT_TRUE(menu.GetMenuState(kTransitionCommandBase + 1, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_FALSE(menu.GetMenuState(kTransitionCommandBase, MF_BYCOMMAND) & MF_CHECKED);
  std::vector<std::pair<UINT, std::string>> items;
  Flatten(&menu, &items);
  // Three fixed items, 2 plug-ins, 1 preset, 2 alpha videos, 4 3D files, "More fades...", 1 series.
  ASSERT_EQ(14u, items.size());
  std::vector<UINT> expected = {50000, 50001, 50002, 50003, 50004, 50005, 50006, 50007,
                                50008, 50009, 50010, 50011, kMoreFadesCommand, 50012};
  for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(expected[i], items[i].first) << i;
  EXPECT_EQ("mine", items[5].second);
  EXPECT_EQ("left", items[6].second);
  EXPECT_EQ("More fades...", items[12].second);
  EXPECT_EQ("journey", items[13].second);
  // Each file item's command sets the transition of that file.
  for (size_t i = 3; i < items.size(); ++i) {
    if (items[i].first == kMoreFadesCommand) continue;
    CTransitionInfo chosen;
    ASSERT_TRUE(chosen.SetStandardType(static_cast<int32_t>(items[i].first - kTransitionCommandBase)));
    EXPECT_EQ(items[i].second, TransitionDisplayName(chosen.ti_Path, false, chosen.ti_Kind == TRANS_3D_SERIES)) << i;
  }
  EXPECT_TRUE(IsTransitionLengthEditable());
  ForgetTransitionMenu(menu.m_hMenu);
  EXPECT_FALSE(IsTransitionMenu(menu.m_hMenu));
  // Other menus are left alone.
  TW_Menu other;
  FillTransitionMenu(&other, 4711, b, true);
  EXPECT_EQ(0, other.GetMenuItemCount());
}

TEST_F(TransitionMenuTest, AMenuItemSetsItsTransitionBeforeTheSelectedObjectOnlyFromAFilledMenu) {
  ProjektInfo* movie = NewMovie(1);
  movie->pi_Periods = 48000;
  movie->pi_FrameRate = 25.0;
  SampleInfo* source = NewSource(SF_PICTURE, 100000000);
  PlayListEntry* a = AddObject(Track(movie, 0), 0, 480000, source);
  PlayListEntry* b = AddObject(Track(movie, 0), 480000, 960000, source);
  b->ple_Flags |= PLE_SELECTED;
  TakeTransitionMenuCommand();
  // A command that came from no transition menu does nothing.
  EXPECT_FALSE(RunTransitionCommand(kTransitionCommandBase + 1, movie));
  EXPECT_EQ(480000, b->ple_StartZeit);
  TW_Menu menu;
  menu.AppendTextItem(kTransitionCommandBase, "Cut (no fade)", 0);
  menu.AppendTextItem(kTransitionCommandBase + 1, "CrossFade", 0);
  menu.AppendTextItem(kTransitionCommandBase + 2, "Thru Black", 0);
  FillTransitionMenu(&menu, kTransitionMenu, b, true);
  EXPECT_EQ(kTransitionMenuOpen, TransitionMenuState());
  EXPECT_TRUE(CanRunTransitionCommand(kTransitionCommandBase + 1, movie));
  EXPECT_TRUE(RunTransitionCommand(kTransitionCommandBase + 1, movie));
  // The crossfade of one second lies between the selected object and the one before it.
  EXPECT_EQ(48000, a->ple_EndZeit - b->ple_StartZeit);
  EXPECT_EQ(48000, b->ple_StartOffset);
  EXPECT_EQ(TRANS_CROSSFADE, GetObjectTransitionKind(a, nullptr));
  // Taken once: the same command again is refused until a menu is filled again.
  EXPECT_FALSE(RunTransitionCommand(kTransitionCommandBase, movie));
  EXPECT_EQ(TRANS_CROSSFADE, GetObjectTransitionKind(a, nullptr));
  EXPECT_FALSE(IsTransitionCommand(kTransitionCommandBase - 1));
  EXPECT_TRUE(IsTransitionCommand(kMusicalCutsCommand));
  ForgetTransitionMenu(menu.m_hMenu);
}

TEST_F(TransitionMenuTest, ATransitionFileOnAnObjectTakesItsDescribedLength) {
  ProjektInfo* movie = NewMovie(1);
  movie->pi_Periods = 48000;
  movie->pi_FrameRate = 25.0;
  SampleInfo* source = NewSource(SF_PICTURE, 100000000);
  PlayListEntry* a = AddObject(Track(movie, 0), 0, 480000, source);
  PlayListEntry* b = AddObject(Track(movie, 0), 480000, 960000, source);
  const std::string plugins = (root_ / "Plugins").string();
  EXPECT_FALSE(ApplyTransitionFileToObject(movie, a, (plugins + "/Wipes/notes.txt").c_str()));
  EXPECT_EQ(480000, b->ple_StartZeit);
  // "DefaultLength = 1500" at 48000 samples a second.
  ASSERT_TRUE(ApplyTransitionFileToObject(movie, a, (plugins + "/cubes/cube.m3d").c_str()));
  EXPECT_EQ(72000, a->ple_EndZeit - b->ple_StartZeit);
  EXPECT_EQ(0, a->ple_EndOffset);
  EXPECT_EQ(0, b->ple_StartOffset);
}

// The program's four transition menus as their resources build them: the
// fixed fades keep their commands and the files follow from index 3 on; only
// the transitions menu lists the series, and the arranger's menu is filled
// only for an object after another.
TEST_F(TransitionMenuTest, TheProgramsTransitionMenusKeepTheirFadesAndListTheFilesAfterThem) {
  ProjektInfo* movie = NewMovie(1);
  movie->pi_Periods = 48000;
  movie->pi_FrameRate = 25.0;
  SampleInfo* source = NewSource(SF_PICTURE, 100000000);
  PlayListEntry* a = AddObject(Track(movie, 0), 0, 480000, source);
  PlayListEntry* b = AddObject(Track(movie, 0), 480000, 960000, source);
  struct Case {
    UINT menuId;
    PlayListEntry* object;
    std::vector<UINT> fixed;
    size_t files;  // items after the fixed ones, "More fades..." among them
    bool series;
  };
  const Case cases[] = {
      {kTransitionMenu, b, {50000, 50001, 50002}, 11, true},
      {kArrangerTransitionMenu, b, {50000, 50001, 50002}, 10, false},
      {kArrangerTransitionMenu, a, {50000, 50001, 50002}, 0, false},
      {kIntroTransitionMenu, a, {50000, 50002}, 10, false},
      {kEndTransitionMenu, b, {50000, 50002}, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.menuId);
    TW_Menu menu;
    ASSERT_TRUE(menu.BuildFromResource(c.menuId, 6, TWM_DEFAULTFLAGS));
    FillTransitionMenu(&menu, c.menuId, c.object, true);
    std::vector<std::pair<UINT, std::string>> items;
    Flatten(&menu, &items);
    ASSERT_EQ(c.fixed.size() + c.files, items.size());
    for (size_t i = 0; i < c.fixed.size(); ++i) EXPECT_EQ(c.fixed[i], items[i].first) << i;
    if (c.files == 0) continue;
    EXPECT_EQ(50003u, items[c.fixed.size()].first) << "the first file has index 3";
    EXPECT_EQ(c.series, items.back().second == "journey");
    ForgetTransitionMenu(menu.m_hMenu);
  }
}

// The intro menu's "Fade in" on the first object, marked as its intro, fades
// it in; the end menu's "Fade out" on the last fades it out (each by half a
// second, the fade of a transition through black).
TEST_F(TransitionMenuTest, TheIntroAndEndMenusFadeTheMovieInAndOut) {
  ProjektInfo* movie = NewMovie(1);
  movie->pi_Periods = 48000;
  movie->pi_FrameRate = 25.0;
  SampleInfo* source = NewSource(SF_PICTURE, 100000000);
  PlayListEntry* a = AddObject(Track(movie, 0), 0, 480000, source);
  PlayListEntry* b = AddObject(Track(movie, 0), 480000, 960000, source);
  auto choose = [&](UINT menuId, PlayListEntry* object, UINT command) {
    TW_Menu menu;
    EXPECT_TRUE(menu.BuildFromResource(menuId, 6, TWM_DEFAULTFLAGS));
    FillTransitionMenu(&menu, menuId, object, true);
    object->ple_Flags |= PLE_SELECTED;
    // The storyboard's cell leaves the object current for its own transition.
    object->ple_StateFlags |= PLES_TRANSITION_APPLIED;
    const bool ran = RunTransitionCommand(command, movie);
    object->ple_Flags &= ~PLE_SELECTED;
    ForgetTransitionMenu(menu.m_hMenu);
    return ran;
  };
  a->ple_ViewFlags |= PLEV_INTRO_MARK;
  ASSERT_TRUE(choose(kIntroTransitionMenu, a, 50002));
  // Through black's own fade, half a second.
  EXPECT_EQ(24000, a->ple_StartOffset);
  EXPECT_EQ(0, a->ple_StartZeit);
  EXPECT_EQ(0, a->ple_EndOffset);
  EXPECT_EQ(TRANS_CUT, GetObjectTransitionKind(a, nullptr)) << "the cut after it stays";
  ASSERT_TRUE(choose(kEndTransitionMenu, b, 50002));
  EXPECT_EQ(24000, b->ple_EndOffset);
  EXPECT_EQ(480000, b->ple_StartZeit);
}

}  // namespace
