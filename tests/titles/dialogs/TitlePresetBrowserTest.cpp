// The template browser's groups and names from a title folder: the subject
// "group: item" naming a folder's group, translated names without their
// first dash and blank, file names for templates without subject, no group
// for a folder of preset archives only, and the tree the editor shows.
#include "titles/dialogs/TitlePresetBrowser.h"

#include <filesystem>

#include "TitleDialogFixture.h"
#include "core/settings/ProgramSettings.h"
#include "titles/dialogs/TitleArrangement.h"
#include "titles/dialogs/TitleEditorDialog.h"

namespace fs = std::filesystem;

namespace {

// A template file: a RIFF "ZYLO" form holding the subject chunk "ISBJ".
std::string TemplateBytes(const std::string& subject) {
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  std::string chunk = subject.empty() ? std::string() : "ISBJ" + u32(subject.size() + 1) + subject + '\0';
  if (chunk.size() % 2) chunk += '\0';
  return "RIFF" + u32(4 + chunk.size()) + "ZYLO" + chunk;
}

class TitlePresetBrowserTest : public TitleDialogTest {
 protected:
  void SetUp() override {
    TitleDialogTest::SetUp();
    std::memcpy(savedFolder_, ProgramSettings.TitleDirectory, sizeof savedFolder_);
    root_ = jxtest::HomeDir() / "Titles";
    std::snprintf(ProgramSettings.TitleDirectory, sizeof ProgramSettings.TitleDirectory, "%s/", root_.c_str());
    Write("Party/balloons.tfx", TemplateBytes("Birthday: Balloons"));
    Write("Party/cake.cfx", TemplateBytes("Wedding:   Cake"));
    Write("Party/plain.tfx", TemplateBytes(""));
    Write("Party/Icons/_default_.jpg", "jpg");
    Write("Sea/sun.tfx", TemplateBytes("Sunny"));
    Write("Sea/translation.ini", "[category]\nname=Holiday\n[sun]\nname=Sun - and - Sea\n");
    Write("Sea/Icons/sun.jpg", "jpg");
    Write("Styles/one.tpt", "x");
    Write("Styles/two.tpt", "x");
  }
  void TearDown() override {
    SetTitleEditorOpenedHook(nullptr);
    std::memcpy(ProgramSettings.TitleDirectory, savedFolder_, sizeof savedFolder_);
    TitleDialogTest::TearDown();
  }
  void Write(const std::string& name, const std::string& bytes) {
    fs::create_directories((root_ / name).parent_path());
    jxtest::WriteFileText(root_ / name, bytes);
  }
  fs::path root_;
  char savedFolder_[sizeof ProgramSettings.TitleDirectory] = {};
};

TEST_F(TitlePresetBrowserTest, FoldersBecomeGroupsNamedByCategoryOrSubject) {
  const std::vector<TitleTemplateGroup> groups = ScanTitleTemplates(root_.string());
  // Sorted by text; the folder of preset archives gives no group.
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].text, "Birthday");  // the first subject names it, the second does not rename it
  EXPECT_EQ(groups[1].text, "Holiday");
  struct Item {
    const char* text;
    const char* file;
    const char* picture;
  };
  const Item party[] = {{"Balloons", "balloons.tfx", "_default_.jpg"},
                        {"Cake", "cake.cfx", "_default_.jpg"},
                        {"plain.tfx", "plain.tfx", "_default_.jpg"}};
  ASSERT_EQ(groups[0].items.size(), std::size(party));
  for (size_t i = 0; i < std::size(party); ++i) {
    EXPECT_EQ(groups[0].items[i].text, party[i].text) << i;
    EXPECT_EQ(fs::path(groups[0].items[i].path).filename(), party[i].file) << i;
    EXPECT_EQ(fs::path(groups[0].items[i].picture).filename(), party[i].picture) << i;
  }
  ASSERT_EQ(groups[1].items.size(), 1u);
  EXPECT_EQ(groups[1].items[0].text, "Sun and - Sea");  // the first dash and its blank go
  EXPECT_EQ(fs::path(groups[1].items[0].picture).filename(), "sun.jpg");
  EXPECT_TRUE(ScanTitleTemplates((root_ / "Styles").string()).empty());
  EXPECT_EQ(fs::path(FindFileInFolderTree(root_.string(), "sun.tfx")).parent_path().filename(), "Sea");
  EXPECT_EQ(FindFileInFolderTree(root_.string(), "none.tfx"), "");
}

TEST_F(TitlePresetBrowserTest, TheEditorShowsTheGroupsAndAClickOnAGroupTogglesIt) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* title = NewTitle(movie, 0, 48000);
  SetText(title, "Hello");
  size_t groups = 0;
  UINT before = 0, after = 0;
  std::string chosen = "-";
  SetTitleEditorOpenedHook([&](CVideoTitle& editor) {
    ASSERT_NE(editor.m_pPresets, nullptr);
    groups = editor.m_pPresets->Groups().size();
    auto* v = dynamic_cast<CJXTreeListBaseV1_13*>(editor.m_pPresets->Control());
    ASSERT_NE(v, nullptr);
    const HJXTLITEM group = v->GetChildItem(JXTLI_ROOT);
    before = v->GetItemState(group) & JXTLIS_EXPANDED;
    editor.m_pPresets->Click(group, &chosen);
    after = v->GetItemState(group) & JXTLIS_EXPANDED;
    Click(&editor, IDOK);
  });
  OpenTitleEditor(&title, movie);
  EXPECT_EQ(groups, 2u);
  EXPECT_NE(before, after);
  EXPECT_EQ(chosen, "");
}

}  // namespace
