/*
 * Checks how used files are sorted into named usage lists by extension, and how those lists are
 * added to counters in an ini file. The lists are shared by the whole program, so the fixture
 * empties them around each test. Items are first collected in memory, and a separate step merges
 * them into the file. CD items depend on simulated volumes, which the fixture registers and
 * removes again.
 */
#include "core/settings/UsageStatistics.h"

#include "platform/win/Profile.h"
#include "platform/win/Volumes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class UsageStatisticsTest : public testing::Test {
 protected:
  void SetUp() override { ClearUsageLists(); }
  void TearDown() override {
    ClearUsageLists();
    for (const std::string& root : volumes_) JxRemoveSimulatedVolume(root);
  }
  // Makes a scratch folder pass for a volume with the given label, which may be empty. The root is
  // remembered so that TearDown can unregister it.
  std::filesystem::path Cd(const char* name, const char* label) {
    std::filesystem::path root = jxtest::ScratchDir(name);
    std::filesystem::create_directories(root / "Music");
    JxSimulatedVolume volume;
    volume.root = root.string();
    volume.label = label;
    JxAddSimulatedVolume(volume);
    volumes_.push_back(volume.root);
    return root;
  }
  std::vector<std::string> volumes_;
};

}  // namespace

TEST_F(UsageStatisticsTest, TheExtensionChoosesTheCategory) {
  struct Case {
    const char* name;
    bool import;
    const char* section;
    const char* item;
  };
  // Preset-like files are listed by name without folder and extension, media files by their
  // upper-case extension with its dot. The import flag decides only for a media file with a name:
  // clip.mpg changes section with it, while a bare ".wav" is an export type either way.
  const Case cases[] = {
      {"/presets/Echo.AFX", false, "AFX", "Echo"},           // extensions compare without case
      {"/presets/Rotate.m3d", false, "M3D", "Rotate"},
      {"DoubleClickFromExtern.dipaction", false, "DIP_ACTIONS", "DoubleClickFromExtern"},
      {"DURUR_Take_Save.arrangeractions", false, "ARRANGER_ACTIONS", "DURUR_Take_Save"},
      {"Intro.showwizard", true, "SHOW_MAKER", "Intro"},
      {"/exports/Holiday.rpad", false, "EXPORT_PRESETS", "Holiday"},
      {"/media/clip.mpg", true, "IMPORT_TYPES", ".MPG"},
      {"/media/clip.mpg", false, "DRAG_IMPORT_TYPES", ".MPG"},
      {".wav", false, "EXPORT_TYPES", ".WAV"},
      {".wav", true, "EXPORT_TYPES", ".WAV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the two ".wav" rows would add up in one section and the exact comparison below
    // would fail.
    ClearUsageLists();
    AddToProgramFileLists(c.name, c.import);
    EXPECT_EQ(UsageSectionOfName(c.name, c.import), c.section);
    EXPECT_EQ(GetUsageList(c.section), std::vector<std::string>{c.item});
  }
}

// Duplicates stay in the list, one entry per use: 5 of Echo and 1 of Hall make 6. Merging adds
// them to the stored counts.
TEST_F(UsageStatisticsTest, EveryUseCountsOnceIntoTheStatisticsFile) {
  for (int i = 0; i < 5; ++i) AddToProgramFileLists("/presets/Echo.afx", false);
  AddToProgramFileLists("/presets/Hall.afx", false);
  ASSERT_EQ(GetUsageList("AFX").size(), 6u);
  const std::string crm = (jxtest::HomeDir() / "crm.ini").string();
  // Only the leading digits count, so "12abc" reads as 12 and one use makes 13. Hall keeps its
  // line, and the new key Echo starts from 0 and is appended.
  jxtest::WriteFileText(crm, "[AFX]\nHall=12abc\n");
  ForEachUsageList([&](const std::string& section, const std::vector<std::string>& items) {
    WriteUsageList(crm.c_str(), section.c_str(), items);
  });
  EXPECT_EQ(jxtest::ReadFileText(crm), "[AFX]\nHall=13\nEcho=5\n");
}

TEST_F(UsageStatisticsTest, CountersAndFlags) {
  const std::string crm = (jxtest::HomeDir() / "crm.ini").string();
  jxtest::WriteFileText(crm, "[S]\nCount=7\nOn=1\nOff=0\n");
  // An existing count is added to, 7 + 3 = 10; the missing key "Empty" starts from 0 and becomes
  // 2.
  AddProfileCounter(crm.c_str(), "S", "Count", 3, true);
  AddProfileCounter(crm.c_str(), "S", "Fresh", 4, false);
  AddProfileCounter(crm.c_str(), "S", "Empty", 2, true);
  // A flag can be set but not cleared: writing 0 leaves On at 1, and the nonzero 5 is stored as 1.
  WriteProfileFlag(crm.c_str(), "S", "On", 0);
  WriteProfileFlag(crm.c_str(), "S", "Off", 0);
  WriteProfileFlag(crm.c_str(), "S", "New", 5);
  EXPECT_EQ(jxtest::ReadFileText(crm), "[S]\nCount=10\nOn=1\nOff=0\nFresh=4\nEmpty=2\nNew=1\n");
}

TEST_F(UsageStatisticsTest, CdItemsNeedAVolumeLabel) {
  std::filesystem::path labelled = Cd("cd1", "HOLIDAY");
  std::filesystem::path bare = Cd("cd2", "");
  RecordCdMediaItem((labelled / "Music" / "song.wav").c_str());
  RecordCdMediaItem((bare / "Music" / "song.wav").c_str());
  RecordCdMediaItem((jxtest::HomeDir() / "song.wav").c_str());  // not on a CD
  // The label takes the place of the volume's root and the file name is dropped, so one entry
  // stands for the folder. The unlabelled volume and the home folder add nothing.
  EXPECT_EQ(GetUsageList("MEDIA_POOL"), std::vector<std::string>{"HOLIDAY:/Music/"});
}
