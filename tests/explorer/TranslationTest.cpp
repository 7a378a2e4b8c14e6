// Display names from translation.ini below the program folder, and the
// sorting the file tells the list.
#include "explorer/config/ExplorerConfig.h"
#include "explorer/translation/SubPathTranslation.h"
#include "gui/dialogs/base/CJXGUIUtils.h"
#include "platform/win/Folders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Stands in for the configuration: it counts how often it is asked and answers with a prefix no
// translation file uses, so a test can tell where a name came from. Its list receives the sorting.
struct AskingConfig : CJXExplorerConfig {
  CJXExplorerSortedList list;
  int asked = 0;
  CJXExplorerSortedList* GetCurrentListControl() override { return &list; }
  bool TranslateLocationName(const std::string&, const std::string&, const std::string& name, const std::string&,
                             std::string* out) override {
    ++asked;
    *out = "Config " + name;
    return true;
  }
};

class TranslationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Content below the program folder, as the program installs it.
    content_ = fs::path(JxProgramDir()) / ("explorer-test-" + std::to_string(getpid()));
    // Clears what an interrupted run with the same process id may have left behind.
    fs::remove_all(content_);
    fs::create_directories(content_ / "Samples" / "Beach");
    fs::create_directories(content_ / "Plain");
    // The section noname exists but has no name key, for the case of a lookup that finds a section
    // and still no name.
    jxtest::WriteFileText(content_ / "Samples" / "translation.ini",
                          "[sorting]\nsortingStrategy=SORTBYFILENAME\n[clip01]\nname=Waves at dawn\n"
                          "[Beach]\nname=The beach\n[noname]\nother=x\n");
    // The tests write the same path again and again, so content remembered from an earlier file
    // has to be dropped.
    ClearIniCache();
  }
  void TearDown() override {
    fs::remove_all(content_);
    ClearIniCache();
  }
  // Replaces the whole file, not just the strategy: clip01 stays translatable, while the other
  // sections are gone.
  void WriteStrategy(const std::string& value) {
    jxtest::WriteFileText(content_ / "Samples" / "translation.ini",
                          "[sorting]\nsortingStrategy=" + value + "\n[clip01]\nname=Waves at dawn\n");
    ClearIniCache();
  }
  fs::path content_;
  AskingConfig config_;
};

TEST_F(TranslationTest, FilesAndFoldersTakeTheNamesOfTheirFoldersFile) {
  CJXExplorerSubPathTranslationHandler handler(&config_);
  std::string name;
  // The section is the file name without its extension. The clip itself is not created, as the
  // name alone is enough.
  EXPECT_TRUE(handler.Translate((content_ / "Samples" / "clip01.avi").string(), &name));
  EXPECT_EQ("Waves at dawn", name);
  EXPECT_FALSE(config_.list.IsSortByTranslatedName()) << "SORTBYFILENAME, in any case";
  EXPECT_TRUE(handler.Translate((content_ / "Samples" / "Beach").string(), &name)) << "from the parent's file";
  EXPECT_EQ("The beach", name);
  // Filled beforehand to show that a failed lookup empties the name instead of leaving the old
  // one.
  name = "stale";
  EXPECT_FALSE(handler.Translate((content_ / "Samples" / "noname.wav").string(), &name));
  EXPECT_EQ("", name) << "a section without its key";
  // The folder has a translation file, so the configuration is not asked, not even for noname.
  EXPECT_EQ(0, config_.asked);
}

TEST_F(TranslationTest, AFolderWithoutAFileAsksTheConfiguration) {
  CJXExplorerSubPathTranslationHandler handler(&config_);
  std::string name;
  EXPECT_TRUE(handler.Translate((content_ / "Plain" / "movie.mpg").string(), &name));
  EXPECT_EQ("Config movie", name);
  EXPECT_EQ(1, config_.asked);
  // Without a configuration there is nobody left to ask, and the translation fails.
  CJXExplorerSubPathTranslationHandler alone(nullptr);
  EXPECT_FALSE(alone.Translate((content_ / "Plain" / "movie.mpg").string(), &name));
}

TEST_F(TranslationTest, PathsOutsideTheProgramFolderAreLeftAlone) {
  CJXExplorerSubPathTranslationHandler handler(&config_);
  const fs::path outside = jxtest::ScratchDir("outside");
  // The file holds a fitting section, so only the place of the folder can be the reason for the
  // refusal.
  jxtest::WriteFileText(outside / "translation.ini", "[clip01]\nname=Never\n");
  // A sibling whose name begins like the program folder's.
  const fs::path sibling = JxProgramDir() + "-sibling";
  std::string name;
  EXPECT_FALSE(handler.Translate((outside / "clip01.avi").string(), &name));
  EXPECT_FALSE(handler.Translate((sibling / "clip01.avi").string(), &name));
  // Neither path may reach the configuration. The sibling has no translation file, so a mere
  // comparison of the beginnings of the paths would show up here as a question.
  EXPECT_EQ(0, config_.asked);
}

TEST_F(TranslationTest, TheStrategySetsTheListsSortingAndAnUnknownOneKeepsIt) {
  CJXExplorerSubPathTranslationHandler handler(&config_);
  std::string name;
  // The steps share one list and build on each other, so their order matters: somethingElse is
  // tried once while each sorting is in force and must keep it both times.
  const std::pair<std::string, bool> steps[] = {
      {"sortByFilename", false}, {"", true}, {"sortByFilename", false}, {"somethingElse", false},
      {"sortByTranslatedName", true}, {"somethingElse", true}};
  for (const auto& [value, byTranslated] : steps) {
    SCOPED_TRACE(value);
    WriteStrategy(value);
    // The translated name does not matter here; the call is made because it reads the file and
    // sets the list's sorting.
    handler.Translate((content_ / "Samples" / "clip01.avi").string(), &name);
    EXPECT_EQ(byTranslated, config_.list.IsSortByTranslatedName());
  }
}

}  // namespace
