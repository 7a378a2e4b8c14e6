// The control templates of a skin folder, as the skinned progress displays
// look them up: one cached file whether or not the folder ends in a
// separator, and nothing for no folder or a folder without the file.
#include "LegacyTestSupport.h"

#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXEditTemplate.h"
#include "gui/legacy/SkinControlTemplates.h"

#include <filesystem>
#include <string>

namespace legacy_test {
namespace {

namespace fs = std::filesystem;

TEST(SkinControlTemplatesTest, AFolderWithOrWithoutItsSeparatorGivesTheOneCachedFileAndNoFileGivesNone) {
  const fs::path own = jxtest::ScratchDir("skin-templates");
  const fs::path none = own / "none";
  fs::create_directories(none);
  jxtest::WriteFileText(own / "jxgui4_0_controls.ini",
                        "[JXGUIEdit]\ncontrolClass = CJX_Edit\noptions = JXE_OPT_CUSTOMCOLORS\n"
                        "textColor = 250, 240, 230\nbackgroundColor = 5, 6, 7\n");
  const std::string plain = own.string(), ended = plain + "/";
  CJXControlTemplateCacheEntry* templates = SkinControlTemplates(plain.c_str());
  ASSERT_NE(templates, nullptr);
  EXPECT_EQ(SkinControlTemplates(ended.c_str()), templates);
  const auto* edit = templates->FindTemplateRecord<CJXEditTemplate>("JXGUIEdit");
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->crText, RGB(250, 240, 230));
  struct Case {
    const char* name;
    std::string folder;
    bool given;
  };
  const Case cases[] = {{"no folder", "", false}, {"an empty folder name", "", true},
                        {"a folder without the file", none.string(), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SkinControlTemplates(c.given ? c.folder.c_str() : nullptr), nullptr);
  }
  ReleaseControlTemplateCacheEntry(templates);
  fs::remove_all(own);
}

}  // namespace
}  // namespace legacy_test
