// The document's command table as menus and commands meet it: the update
// rules set menu items in the frame's menu update pass, the guards refuse a
// command (with their message, or silently) before its handler runs, and
// every id of the program's families belongs to one row.
#include "DocShell.h"

#include "app/document/DocCommandTable.h"
#include "app/document/commands/DocCommandFamilies.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "platform/ui/Menus.h"

#include <iterator>
#include <string>

using namespace doctest;

namespace {

// The ids of the test family.
enum : UINT {
  // The values count up from 29001: the ids to kMedia (29012) try the update rules, and
  // kGuardMovie (29013) to kGuardHelp (29017) try the guards.
  kOn = 29001, kOff, kMovie, kRange, kRangeWrite, kLockedRange, kFlag, kCustom, kNone, kEmpty, kSelSound, kMedia,
  kGuardMovie, kGuardMedia, kGuardWritable, kGuardLock, kGuardHelp,
};

// The list outlives a single test, so SetUp empties it; otherwise ids from an earlier test would
// show up in the comparisons.
std::vector<UINT>& Ran() {
  static std::vector<UINT> ran;
  return ran;
}
bool g_flag = false;

// Shared by all the rows, so the list shows which commands got past their guards, and in what
// order.
void Record(CBex4Doc&, UINT id) { Ran().push_back(id); }
// Reads a global because the row is a constant built before the tests run; a test flips g_flag to
// change the answer.
bool FlagTest(CBex4Doc&, UINT) { return g_flag; }
void CustomOff(CBex4Doc&, CCmdUI* ui) { ui->Enable(FALSE); }

// Update rows carry no guard and guard rows carry no update rule, so a failing check points at a
// single cause. kLockedRange repeats the rule of kRange with DU_LOCK added, which lets the tests
// tell the lock from the range.
const DocCommandRow kRows[] = {
    {kOn, 0, DG_NONE, Record, DocUpdate::On, 0, nullptr, nullptr},
    {kOff, 0, DG_NONE, Record, DocUpdate::Off, 0, nullptr, nullptr},
    {kMovie, 0, DG_NONE, Record, DocUpdate::Movie, 0, nullptr, nullptr},
    {kRange, 0, DG_NONE, Record, DocUpdate::Range, 0, nullptr, nullptr},
    {kRangeWrite, 0, DG_NONE, Record, DocUpdate::RangeWrite, 0, nullptr, nullptr},
    {kLockedRange, 0, DG_NONE, Record, DocUpdate::Range, DU_LOCK, nullptr, nullptr},
    {kFlag, 0, DG_NONE, Record, DocUpdate::Flag, 0, FlagTest, nullptr},
    {kCustom, 0, DG_NONE, Record, DocUpdate::Custom, 0, nullptr, CustomOff},
    {kNone, 0, DG_NONE, Record, DocUpdate::None, 0, nullptr, nullptr},
    {kEmpty, 0, DG_NONE, Record, DocUpdate::Empty, 0, nullptr, nullptr},
    {kSelSound, 0, DG_NONE, Record, DocUpdate::SelSound, 0, nullptr, nullptr},
    {kMedia, 0, DG_NONE, Record, DocUpdate::Media, 0, nullptr, nullptr},
    {kGuardMovie, 0, DG_MOVIE, Record, DocUpdate::None, 0, nullptr, nullptr},
    {kGuardMedia, 0, DG_MEDIA_EDITABLE, Record, DocUpdate::None, 0, nullptr, nullptr},
    {kGuardWritable, 0, DG_WRITABLE, Record, DocUpdate::None, 0, nullptr, nullptr},
    {kGuardLock, 0, DG_LOCK_SILENT, Record, DocUpdate::None, 0, nullptr, nullptr},
    {kGuardHelp, 0, DG_HELP, Record, DocUpdate::None, 0, nullptr, nullptr},
};
const DocCommandFamily kTestFamily = {"test", kRows, std::size(kRows)};

// Adds a popup menu holding the test family to the shell, and keeps draw mode 1 unlocked unless a
// test locks it.
class CommandTable : public DocShell {
 protected:
  void SetUp() override {
    DocShell::SetUp();
    Ran().clear();
    g_flag = false;
    // DocShell puts back InitialSettings but not ProgramSettings, so the draw mode flags are saved
    // here and restored in TearDown.
    savedDrawModes_ = ProgramSettings.DrawModes[1].flags;
    ProgramSettings.DrawModes[1].flags &= ~kDrawModeLockBit;
    menu_ = CreatePopupMenu();
    // Items start enabled and unchecked, so a grayed or checked item later is the work of the
    // update pass.
    for (const DocCommandRow& row : kRows) AppendMenu(menu_, MF_STRING, row.id, "item");
  }
  void TearDown() override {
    DestroyMenu(menu_);
    ProgramSettings.DrawModes[1].flags = savedDrawModes_;
    DocShell::TearDown();
  }
  // The frame's menu update pass over the popup, as when it opens.
  void UpdateMenu() { main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu_), 0); }
  // On Win32 an id that is not in the menu gives -1, which would read as grayed here and as
  // checked in Checked; SetUp therefore appends an item for each row.
  bool Enabled(UINT id) { return !(GetMenuState(menu_, id, MF_BYCOMMAND) & MF_GRAYED); }
  bool Checked(UINT id) { return (GetMenuState(menu_, id, MF_BYCOMMAND) & MF_CHECKED) != 0; }

  // As a member it is built before SetUp and destroyed after TearDown, so the family is there for
  // the whole life of the frame.
  ScopedDocCommandFamily family_{kTestFamily};
  HMENU menu_ = nullptr;
  uint32_t savedDrawModes_ = 0;
};

TEST_F(CommandTable, UpdateRulesSetTheMenuItemsOfTheActiveMovie) {
  ProjektInfo* movie = NewMovie();
  ASSERT_NE(movie, nullptr);
  // Ties the movie to the settings entry whose lock bit the fixture clears and the tests set.
  movie->pi_DrawMode = 1;
  struct Case {
    const char* what;
    std::function<void()> set;
    std::vector<std::pair<UINT, bool>> enabled;
  };
  // The cases build on each other: each one changes the state the previous one left, so their
  // order matters. Only the ids listed in a case are checked.
  const Case cases[] = {
      {"a movie with a range",
       [&] { movie->pi_RangeInfo = {100, 900, 0, 0, {}}; },
       {{kOn, true}, {kOff, false}, {kMovie, true}, {kRange, true}, {kRangeWrite, true}, {kLockedRange, true},
        {kCustom, false}, {kNone, true}, {kEmpty, true}, {kSelSound, false}, {kMedia, false}}},
      {"an empty range",
       [&] { movie->pi_RangeInfo = {400, 400, 0, 0, {}}; },
       {{kRange, false}, {kRangeWrite, false}, {kLockedRange, false}}},
      {"write protected",
       [&] {
         // The previous case left an empty range, which would gray kRangeWrite by itself; with 100
         // to 900 back, write protection is the one reason left.
         movie->pi_RangeInfo = {100, 900, 0, 0, {}};
         movie->pi_Flags |= PF_READ_ONLY_DATA;
       },
       {{kRange, true}, {kRangeWrite, false}}},
      {"draw mode locked",
       [&] {
         // Protection goes before the lock comes, so that kLockedRange is grayed by the lock
         // alone.
         movie->pi_Flags &= ~PF_READ_ONLY_DATA;
         ProgramSettings.DrawModes[1].flags |= kDrawModeLockBit;
       },
       {{kRange, true}, {kLockedRange, false}}},
      // Without bit 0x80 of the program flags the model-reading rules leave
      // their items enabled; the lock still disables.
      {"model rules off",
       [&] {
         // The range 400 to 400 grayed these items in the second case; now they stay enabled. The
         // lock is still set from the case before, hence kLockedRange is false. DocShell's
         // TearDown restores the flags.
         InitialSettings.flags &= ~kFactorsUpdateRulesBit;
         movie->pi_RangeInfo = {400, 400, 0, 0, {}};
       },
       {{kRange, true}, {kRangeWrite, true}, {kLockedRange, false}, {kSelSound, true}, {kOff, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set();
    UpdateMenu();
    for (const auto& [id, on] : c.enabled) EXPECT_EQ(Enabled(id), on) << id;
  }
  // The flag rule checks its item while its test holds.
  UpdateMenu();
  // g_flag is still false from SetUp, so this pass must leave the item unchecked before the next
  // one checks it.
  EXPECT_FALSE(Checked(kFlag));
  g_flag = true;
  UpdateMenu();
  EXPECT_TRUE(Checked(kFlag));
  EXPECT_TRUE(Enabled(kFlag));
}

TEST_F(CommandTable, GuardsRefuseBeforeTheHandlerRuns) {
  ProjektInfo* movie = NewMovie();
  ASSERT_NE(movie, nullptr);
  movie->pi_DrawMode = 1;
  ScriptedRequesters requesters;
  Command(kGuardMovie);
  Command(kGuardMedia);
  // Both commands were sent, but the second was refused because the active project is a movie, not
  // a media project.
  EXPECT_EQ(Ran(), std::vector<UINT>{kGuardMovie});
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_EQ(requesters.Shown()[0].text, "Operation only possible for physical projects (RAM and HD)!");

  // A write-protected movie: 1584; a locked draw mode: silence.
  movie->pi_Flags |= PF_READ_ONLY_DATA;
  Command(kGuardWritable);
  ASSERT_EQ(requesters.Shown().size(), 2u);
  EXPECT_EQ(requesters.Shown()[1].text, "The project is write protected!");
  ProgramSettings.DrawModes[1].flags |= kDrawModeLockBit;
  Command(kGuardLock);
  // The count stays at 2, so this refusal showed nothing; the handler list below shows that it was
  // still a refusal.
  EXPECT_EQ(requesters.Shown().size(), 2u);
  EXPECT_EQ(Ran(), std::vector<UINT>{kGuardMovie});

  // Right after its help topic a help-marked command is swallowed once.
  app->m_bHelpMode = TRUE;
  // The refused command also clears the help mode, which is why the same command runs when sent
  // again.
  Command(kGuardHelp);
  EXPECT_EQ(Ran(), std::vector<UINT>{kGuardMovie});
  EXPECT_FALSE(app->m_bHelpMode);
  Command(kGuardHelp);
  EXPECT_EQ(Ran(), (std::vector<UINT>{kGuardMovie, kGuardHelp}));
}

TEST_F(CommandTable, TheMovieGuardNamesItsMessage) {
  ScriptedRequesters requesters;
  ProjektInfo* movie = NewMovie();
  ASSERT_NE(movie, nullptr);
  movie->pi_Type = PROJEKT_DISC;  // a disc project in the movie window
  Command(kGuardMovie);
  // Put back before the checks, because a failing ASSERT leaves the test at once and TearDown
  // would then close a movie with the wrong type.
  movie->pi_Type = PROJEKT_MOVIE;
  EXPECT_TRUE(Ran().empty());
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_EQ(requesters.Shown()[0].text, "Operation only possible for movies!");
}

// Needs no window or movie, so it runs without the fixture and walks the registered families
// directly.
TEST(DocCommandFamilies, EveryIdBelongsToOneRow) {
  for (const DocCommandFamily* family : GetDocCommandFamilies())
    for (size_t i = 0; i < family->count; ++i) {
      const DocCommandRow& row = family->rows[i];
      // The range includes its last id, and a lastId of 0 means a single id: a row from 100 to 103
      // would be looked up four times. Comparing addresses catches an id claimed by two rows,
      // since the lookup can return just one of them.
      for (UINT id = row.id; id <= (row.lastId ? row.lastId : row.id); ++id)
        EXPECT_EQ(FindDocCommand(id), &row) << family->name << " " << id;
    }
}

}  // namespace
