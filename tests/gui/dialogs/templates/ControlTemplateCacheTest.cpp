// The control template cache: sharing of entries, the [general] bitmaps,
// template look-up, inheritance passes and the failures that refuse a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "gui/controls/dib/CJX_DIB.h"
#include "gui/controls/dib/CJX_DIBList.h"
#include "gui/dialogs/base/CJXGUIUtils.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXStaticTemplate.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"
#include "gui/dialogs/templates/TemplateTestFiles.h"

namespace control_template_cache_test {

using template_test_files::SkinFolder;
using template_test_files::WriteBmp;

class ControlTemplateCache : public ::testing::Test {
 protected:
  void TearDown() override { FreeControlTemplateCache(); }
};

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

TEST_F(ControlTemplateCache, SameFileAndFolderShareOneEntryWhateverTheCase) {
  SkinFolder skin("a");
  SkinFolder other("b");
  const std::string text = "[Button]\ncontrolClass = CJX_UniButton\n";
  const int before = GetControlTemplateCacheCount();
  CJXControlTemplateCacheEntry* first = skin.Load(text);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetControlTemplateCacheEntry(skin.folder.c_str(), "TEMPLATES.INI"), first);
  EXPECT_EQ(GetControlTemplateCacheEntry(Upper(skin.folder).c_str(), "templates.ini"), first);
  EXPECT_EQ(GetControlTemplateCacheCount(), before + 1);

  CJXControlTemplateCacheEntry* second = other.Load(text);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(GetControlTemplateCacheCount(), before + 2);

  EXPECT_TRUE(ReleaseControlTemplateCacheEntry(first));
  EXPECT_FALSE(ReleaseControlTemplateCacheEntry(first));
  EXPECT_FALSE(ReleaseControlTemplateCacheEntry(nullptr));
  EXPECT_EQ(GetControlTemplateCacheCount(), before + 1);
  // The next request reads the file again.
  CJXControlTemplateCacheEntry* again = GetControlTemplateCacheEntry(skin.folder.c_str(), "templates.ini");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(GetControlTemplateCacheCount(), before + 2);
}

TEST_F(ControlTemplateCache, RefusedFilesAreNotCached) {
  struct Case {
    const char* what;
    std::string general;
  };
  const Case cases[] = {
      {"missing file", ""},
      {"dibStandard file missing", "[general]\ndibStandard = nothere.bmp\n"},
      {"dibDisabled file missing", "[general]\ndibStandard = std.bmp\ndibDisabled = gone.bmp\n"},
  };
  const int before = GetControlTemplateCacheCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SkinFolder skin(std::string("refused") + std::to_string(&c - cases));
    if (!c.general.empty())
      jxtest::WriteFileText(skin.dir / "templates.ini", c.general + "[Button]\ncontrolClass = CJX_UniButton\n");
    EXPECT_EQ(GetControlTemplateCacheEntry(skin.folder.c_str(), "templates.ini"), nullptr);
    EXPECT_EQ(GetControlTemplateCacheCount(), before);
  }
}

TEST_F(ControlTemplateCache, StateBitmapsMayBeLeftOutAndLoadOnFirstUse) {
  SkinFolder skin;
  jxtest::WriteFileText(skin.dir / "only.ini", "[general]\ndibPressed = prs.bmp\n");
  CJXControlTemplateCacheEntry* entry = GetControlTemplateCacheEntry(skin.folder.c_str(), "only.ini");
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->GetStateDibPath(0).empty());
  EXPECT_EQ(entry->GetStateDibPath(1), skin.folder + "prs.bmp");
  EXPECT_EQ(entry->GetStateDib(CJXControlTemplateCacheEntry::kStateStandard), nullptr);
  CJX_DIB* pressed = entry->GetStateDib(CJXControlTemplateCacheEntry::kStatePressed);
  ASSERT_NE(pressed, nullptr);
  EXPECT_EQ(pressed->GetWidth(), 11);
  EXPECT_EQ(entry->GetStateDib(CJXControlTemplateCacheEntry::kStatePressed), pressed);
}

TEST_F(ControlTemplateCache, StateDibByStateNumber) {
  SkinFolder skin;
  CJXControlTemplateCacheEntry* entry = skin.Load("");
  ASSERT_NE(entry, nullptr);
  const struct {
    int state;
    int width;  // 0: null
  } cases[] = {{1, 10}, {2, 11}, {4, 12}, {8, 13}, {3, 0}, {0, 0}, {16, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    CJX_DIB* dib = entry->GetStateDib(c.state);
    if (c.width == 0) {
      EXPECT_EQ(dib, nullptr);
    } else {
      ASSERT_NE(dib, nullptr);
      EXPECT_EQ(dib->GetWidth(), c.width);
    }
  }
}

TEST_F(ControlTemplateCache, NumberedBitmapsJoinTheFolderUnlessTheirPathIsRooted) {
  SkinFolder skin;
  SkinFolder elsewhere("elsewhere");
  WriteBmp(skin.dir / "sub" / "twelve.bmp", 5, 7);
  WriteBmp(elsewhere.dir / "abs.bmp", 6, 3);
  CJXControlTemplateCacheEntry* entry = skin.Load(
      "dib12 = sub\\twelve.bmp\n"
      "dib99 = " + (elsewhere.dir / "abs.bmp").string() + "\n"
      "dib100 = std.bmp\n"
      "dib05 = std.bmp\n"
      "[Button]\ncontrolClass = CJX_UniButton\nstandardButtonDib = dib12\n");
  ASSERT_NE(entry, nullptr);
  CJX_DIB* twelve = entry->GetDib("dib12");
  ASSERT_NE(twelve, nullptr);
  EXPECT_EQ(twelve->GetHeight(), 7);
  ASSERT_NE(entry->GetDib("dib99"), nullptr);
  EXPECT_EQ(entry->GetDib("dib99")->GetWidth(), 6);
  // Only dib0 to dib99 without leading zeros are bitmap names.
  EXPECT_EQ(entry->GetDib("dib100"), nullptr);
  EXPECT_EQ(entry->GetDib("dib05"), nullptr);
  EXPECT_EQ(entry->GetDib("dib7"), nullptr);
  EXPECT_EQ(entry->FindTemplateRecord<CJXUniButtonTemplate>("Button")->pStandardDib, twelve);
}

TEST_F(ControlTemplateCache, BitmapsAreSharedThroughTheListAndGivenBackWithTheEntry) {
  SkinFolder skin;
  CJXControlTemplateCacheEntry* entry = skin.Load("[Button]\ncontrolClass = CJX_UniButton\n");
  ASSERT_NE(entry, nullptr);
  CJX_DIBList* list = GetGuiDIBList();
  ASSERT_NE(list, nullptr);
  CJX_DIB* standard = entry->GetStateDib(1);
  ASSERT_NE(standard, nullptr);
  int index = -1;
  CJX_DIBListEntry* shared = list->FindByDIB(standard, &index);
  ASSERT_NE(shared, nullptr);
  const int users = shared->nUsers;
  ASSERT_TRUE(ReleaseControlTemplateCacheEntry(entry));
  CJX_DIBListEntry* after = list->FindByName((skin.folder + "std.bmp").c_str(), nullptr);
  if (users == 1)
    EXPECT_EQ(after, nullptr);
  else
    EXPECT_EQ(after->nUsers, users - 1);
}

// A window holding an entry keeps its records and bitmaps after another
// window released the entry from the cache: the next request reads the file
// anew, and the held entry goes with its last holder (a second let-go and
// unknown entries change nothing).
TEST_F(ControlTemplateCache, AHeldEntryOutlivesItsReleaseUntilTheLastHolderLetsGo) {
  SkinFolder skin;
  CJXControlTemplateCacheEntry* entry = skin.Load("[Button]\ncontrolClass = CJX_UniButton\n");
  ASSERT_NE(entry, nullptr);
  CJX_DIBList* list = GetGuiDIBList();
  ASSERT_NE(list, nullptr);
  CJX_DIB* standard = entry->GetStateDib(1);
  ASSERT_NE(standard, nullptr);
  const std::string path = skin.folder + "std.bmp";
  const int users = list->FindByName(path.c_str(), nullptr)->nUsers;
  const int cached = GetControlTemplateCacheCount();

  HoldControlTemplateCacheEntry(entry);  // two windows made controls from it
  HoldControlTemplateCacheEntry(entry);
  ASSERT_TRUE(ReleaseControlTemplateCacheEntry(entry));
  EXPECT_FALSE(ReleaseControlTemplateCacheEntry(entry)) << "no longer in the cache";
  EXPECT_EQ(GetControlTemplateCacheCount(), cached - 1);
  // Still whole: its records, its bitmap and the bitmap's use.
  ASSERT_NE(entry->FindTemplateRecord<CJXUniButtonTemplate>("Button"), nullptr);
  EXPECT_EQ(entry->GetStateDib(1), standard);
  EXPECT_EQ(standard->GetWidth(), 10);
  EXPECT_EQ(list->FindByName(path.c_str(), nullptr)->nUsers, users);
  // The next request reads the file again.
  CJXControlTemplateCacheEntry* fresh = GetControlTemplateCacheEntry(skin.folder.c_str(), "templates.ini");
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, entry);
  EXPECT_EQ(fresh->GetStateDib(1), standard) << "the list shares the bitmap";
  EXPECT_EQ(list->FindByName(path.c_str(), nullptr)->nUsers, users + 1);

  LetGoControlTemplateCacheEntry(entry);
  ASSERT_NE(entry->FindTemplateRecord<CJXUniButtonTemplate>("Button"), nullptr) << "one holder left";
  LetGoControlTemplateCacheEntry(entry);  // the last: the entry and its use of the bitmap go
  EXPECT_EQ(list->FindByName(path.c_str(), nullptr)->nUsers, users);
  LetGoControlTemplateCacheEntry(entry);
  LetGoControlTemplateCacheEntry(nullptr);
  // Holding and letting go of an entry that stays cached leaves it cached.
  HoldControlTemplateCacheEntry(fresh);
  LetGoControlTemplateCacheEntry(fresh);
  LetGoControlTemplateCacheEntry(fresh);
  EXPECT_EQ(GetControlTemplateCacheEntry(skin.folder.c_str(), "templates.ini"), fresh);
  ASSERT_TRUE(ReleaseControlTemplateCacheEntry(fresh)) << "unheld: deleted at once";
  EXPECT_EQ(GetControlTemplateCacheCount(), cached - 1);
}

TEST_F(ControlTemplateCache, SectionsAndClasses) {
  SkinFolder skin;
  CJXControlTemplateCacheEntry* entry = skin.Load(
      "[Zeta]\ncontrolClass = CJX_Static\n"
      "[NoClass]\ntextColor = 1 2 3\n"
      "[button]\ncontrolClass = CJX_UniButton\n"
      "[Mystery]\ncontrolClass = CJX_SomethingElse\n"
      "[Nothing]\ncontrolClass = unknown\n"
      "[GENERAL]\ncontrolClass = CJX_Static\n");
  ASSERT_NE(entry, nullptr);
  // Sorted by name in byte order; sections without class and "general" in
  // any case are left out.
  ASSERT_EQ(entry->GetTemplateCount(), 4);
  const char* sorted[] = {"Mystery", "Nothing", "Zeta", "button"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(entry->GetTemplateAt(i).strName, sorted[i]);

  EXPECT_EQ(entry->FindTemplateIndex("NoClass"), -1);
  EXPECT_EQ(entry->FindTemplateIndex("Button"), -1);
  EXPECT_EQ(entry->FindTemplateIndex("button"), 3);

  ControlTemplateEntry mystery = entry->GetTemplateAt(0);
  EXPECT_EQ(mystery.pRecord, nullptr);
  EXPECT_EQ(mystery.strClass, "CJX_SomethingElse");
  EXPECT_TRUE(mystery.bResolved);
  EXPECT_EQ(entry->GetTemplateAt(1).pRecord, nullptr);

  ControlTemplateEntry zeta = entry->GetTemplateAt(2);
  EXPECT_NE(zeta.GetRecord<CJXStaticTemplate>(), nullptr);
  // A record is never handed out as one of another class.
  EXPECT_EQ(zeta.GetRecord<CJXUniButtonTemplate>(), nullptr);
  EXPECT_EQ(entry->FindTemplateRecord<CJXUniButtonTemplate>("Zeta"), nullptr);

  for (int index : {-1, 4, 1000}) {
    ControlTemplateEntry empty = entry->GetTemplateAt(index);
    EXPECT_EQ(empty.pRecord, nullptr);
    EXPECT_TRUE(empty.strName.empty());
    EXPECT_TRUE(empty.strClass.empty());
    EXPECT_TRUE(empty.bResolved);
  }
}

// Looks a button template up and checks its resolved flag and text colour.
void ExpectButton(CJXControlTemplateCacheEntry* entry, const char* name, bool resolved, COLORREF color) {
  SCOPED_TRACE(name);
  int index = entry->FindTemplateIndex(name);
  ASSERT_GE(index, 0);
  ControlTemplateEntry found = entry->GetTemplateAt(index);
  EXPECT_EQ(found.bResolved != 0, resolved);
  CJXUniButtonTemplate* record = found.GetRecord<CJXUniButtonTemplate>();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->crText, color);
}

TEST_F(ControlTemplateCache, BasesLaterInTheFileAreResolvedByThePasses) {
  SkinFolder skin;
  // A chain in reverse file order whose names sort the derived templates
  // before their bases: every link still ends up complete.
  CJXControlTemplateCacheEntry* entry = skin.Load(
      "[A_Leaf]\ncontrolClass = CJX_UniButton\nbaseTemplate = M_Middle\n"
      "[M_Middle]\ncontrolClass = CJX_UniButton\nbaseTemplate = Z_Root\nflags = JXB_RADIO\n"
      "[Z_Root]\ncontrolClass = CJX_UniButton\noptions = JXB_OPT_TEXTCOLOR\ntextColor = 1,2,3\n"
      "[Orphan]\ncontrolClass = CJX_UniButton\nbaseTemplate = Missing\noptions = JXB_OPT_TEXTCOLOR\n"
      "textColor = 9 9 9\n");
  ASSERT_NE(entry, nullptr);
  ExpectButton(entry, "Z_Root", true, 0x030201);
  ExpectButton(entry, "M_Middle", true, 0x030201);
  ExpectButton(entry, "A_Leaf", true, 0x030201);
  EXPECT_EQ(entry->FindTemplateRecord<CJXUniButtonTemplate>("A_Leaf")->dwFlags,
            entry->FindTemplateRecord<CJXUniButtonTemplate>("M_Middle")->dwFlags);
  EXPECT_NE(entry->FindTemplateRecord<CJXUniButtonTemplate>("A_Leaf")->dwFlags, 0u);
  // A missing base: the template keeps its own values and the file loads.
  ExpectButton(entry, "Orphan", false, 0x090909);
}

TEST_F(ControlTemplateCache, BaseLoopsStayUnresolvedAndTheFileStillLoads) {
  SkinFolder skin;
  CJXControlTemplateCacheEntry* entry = skin.Load(
      "[Ping]\ncontrolClass = CJX_UniButton\nbaseTemplate = Pong\n"
      "[Pong]\ncontrolClass = CJX_UniButton\nbaseTemplate = Ping\n"
      "[Self]\ncontrolClass = CJX_UniButton\nbaseTemplate = Self\noptions = JXB_OPT_TEXTCOLOR\ntextColor = 1 1 1\n");
  ASSERT_NE(entry, nullptr);
  ExpectButton(entry, "Ping", false, 0);
  ExpectButton(entry, "Pong", false, 0);
  ExpectButton(entry, "Self", false, 0x010101);
}

TEST_F(ControlTemplateCache, ClassInOtherLetterCaseIsReadButNotResolvedLater) {
  SkinFolder skin;
  CJXControlTemplateCacheEntry* entry = skin.Load(
      "[Derived]\ncontrolClass = cjx_unibutton\nbaseTemplate = Root\n"
      "[Root]\ncontrolClass = CJX_UniButton\noptions = JXB_OPT_TEXTCOLOR\ntextColor = 4 5 6\n");
  ASSERT_NE(entry, nullptr);
  ExpectButton(entry, "Derived", false, 0);
  ExpectButton(entry, "Root", true, 0x060504);
}

TEST_F(ControlTemplateCache, BaseOfAnotherClassIsNotCopied) {
  SkinFolder skin;
  CJXControlTemplateCacheEntry* entry = skin.Load(
      "[Label]\ncontrolClass = CJX_Static\ntextColor = 7 7 7\n"
      "[Button]\ncontrolClass = CJX_UniButton\nbaseTemplate = Label\n");
  ASSERT_NE(entry, nullptr);
  ExpectButton(entry, "Button", false, 0);
}

TEST_F(ControlTemplateCache, OwnBitmapKeysCountOnlyWithoutBase) {
  SkinFolder skin;
  CJXControlTemplateCacheEntry* entry = skin.Load(
      "dib1 = hil.bmp\n"
      "[Base]\ncontrolClass = CJX_UniButton\n"
      "[Derived]\ncontrolClass = CJX_UniButton\nbaseTemplate = Base\nstandardButtonDib = dib1\n"
      "[Own]\ncontrolClass = CJX_UniButton\nstandardButtonDib = dib1\n");
  ASSERT_NE(entry, nullptr);
  CJX_DIB* standard = entry->GetStateDib(1);
  EXPECT_EQ(entry->FindTemplateRecord<CJXUniButtonTemplate>("Derived")->pStandardDib, standard);
  EXPECT_EQ(entry->FindTemplateRecord<CJXUniButtonTemplate>("Own")->pStandardDib, entry->GetDib("dib1"));
  EXPECT_NE(entry->GetDib("dib1"), standard);
}

TEST_F(ControlTemplateCache, OptionsReplaceThenAddThenRemove) {
  SkinFolder skin;
  CJXControlTemplateCacheEntry* entry = skin.Load(
      "[Base]\ncontrolClass = CJX_UniButton\noptions = JXB_OPT_SETFONT | JXB_OPT_TEXTOFFSET\n"
      "[Set]\ncontrolClass = CJX_UniButton\nbaseTemplate = Base\noptions = JXB_OPT_TEXTCOLOR\n"
      "optionsToAdd = JXB_OPT_STYLEEX\noptionsToRemove = JXB_OPT_TEXTCOLOR\n"
      "[AddOnly]\ncontrolClass = CJX_UniButton\nbaseTemplate = Base\noptionsToAdd = JXB_OPT_STYLEEX\n"
      "optionsToRemove = JXB_OPT_SETFONT\n");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->FindTemplateRecord<CJXUniButtonTemplate>("Set")->dwOptions, JXB_OPT_STYLEEX);
  EXPECT_EQ(entry->FindTemplateRecord<CJXUniButtonTemplate>("AddOnly")->dwOptions,
            JXB_OPT_TEXTOFFSET | JXB_OPT_STYLEEX);
}

}  // namespace control_template_cache_test
