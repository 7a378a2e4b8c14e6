// The command filter of the owner-drawn menus, state by state.
#include "gui/legacy/menu/MenuCommandFilter.h"

#include "gui/legacy/menu/LegacyMenuServices.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the menu command filter against a fake program state. The fixture installs callbacks that
// read one global record, so a test changes what IsMenuCommandAvailable sees just by writing to
// that record. One test uses the default state, one runs a table of states with the ids expected
// to be offered or hidden in each, and the last asks HasAvailableCommand about nested menus. The
// record is reset before each test and each table row, and the earlier callbacks are put back
// afterwards.
struct World {
  bool maximized = false;
  bool movie = false;
  int drawMode = 0;
  uint64_t options = 0;
  bool hasObject = false;
  MenuObjectFacts facts;
};
World g_world;

class MenuCommandFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_world = World();
    LegacyMenuServices s;
    s.tutorialVideoConfigured = [](int n) { return n == 2; };
    s.commercialVideoAvailable = [](int n) { return n == 3; };
    s.isVideoMonitorMaximized = [] { return g_world.maximized; };
    s.isMonitorLayoutPreset = [](UINT c) { return c == 34500; };
    // The out values are written even when the result is false, so mode and options are defined
    // without a movie too.
    s.activeDrawMode = [](int* mode, uint64_t* options) {
      *mode = g_world.drawMode;
      *options = g_world.options;
      return g_world.movie;
    };
    s.currentObjectFacts = [](MenuObjectFacts* f) {
      *f = g_world.facts;
      return g_world.hasObject;
    };
    // The previous services are kept here so that TearDown can restore them for later tests.
    before = SetLegacyMenuServices(s);
  }
  void TearDown() override { SetLegacyMenuServices(before); }
  LegacyMenuServices before;
};

TEST_F(MenuCommandFilterTest, NeverOfferedCommandsAndTheirNeighbours) {
  // Many ids sit at the edge of a hidden run: 33352 and 33357 are hidden while 33351 and 33358 are
  // offered, so a range off by one fails.
  for (UINT c : {33161u, 33302u, 33303u, 33352u, 33357u, 33602u, 33604u, 34832u, 34841u, 34853u, 34856u, 5817u,
                 57668u, 35218u})
    EXPECT_FALSE(IsMenuCommandAvailable(c)) << c;
  for (UINT c : {33160u, 33162u, 33351u, 33358u, 33605u, 34831u, 34842u, 34857u, 57667u, 57669u, 33211u})
    EXPECT_TRUE(IsMenuCommandAvailable(c)) << c;
}

TEST_F(MenuCommandFilterTest, StateDependentCommands) {
  struct Case {
    const char* what;
    // A plain function pointer takes only lambdas without captures, which is why the rows write to
    // the global.
    void (*set)();
    std::vector<UINT> offered, hidden;
  };
  const std::vector<Case> cases = {
      {"no movie", [] {}, {33339, 34204, 33507, 33508, 34679, 34680, 33058, 34500},
       {33338, 33340, 33341, 34202, 34203, 34265, 34267, 35209, 34409, 35092}},
      {"maximised monitor", [] { g_world.maximized = true; }, {34265, 34267}, {34500}},
      {"draw mode locked",
       [] {
         g_world.movie = true;
         g_world.drawMode = 2;
         g_world.options = 0x100;
       },
       {33507, 33508, 33058},
       {34679, 34680}},
      {"draw mode unlocked", [] { g_world.movie = true; }, {34679, 34680}, {33507, 33508}},
      {"lock outside modes 0 to 3",
       [] {
         g_world.movie = true;
         // Mode 4 shows that the mode matters: 0x100 hides 34679 in mode 2 but not here, and 33058
         // stays offered although the next row hides it in mode 0 with the same high bit.
         g_world.drawMode = 4;
         g_world.options = 0x100 | 0x400000000ull;
       },
       {34679, 34680, 33058},
       {33507, 33508}},
      {"33058 off",
       [] {
         g_world.movie = true;
         g_world.options = 0x400000000ull;
       },
       {},
       {33058}},
      {"HD source",
       [] {
         g_world.movie = g_world.hasObject = true;
         g_world.facts.hasSourceProject = true;
         g_world.facts.hasHdSourceFormat = true;
       },
       {35209},
       {}},
      {"short sample file",
       [] {
         g_world.movie = g_world.hasObject = true;
         g_world.facts.objectFlags = 1;
         g_world.facts.sampleKindFlags = 0x20;
         g_world.facts.hasSourceProject = true;
       },
       {34409},
       {35092}},
      {"sample file fine",
       [] {
         g_world.movie = g_world.hasObject = true;
         g_world.facts.objectFlags = 1;
         g_world.facts.sampleKindFlags = 0x02;
         g_world.facts.hasSourceProject = true;
         g_world.facts.sourceFileLengthOk = true;
       },
       {},
       {34409}},
      {"media kind 0x2000",
       [] {
         g_world.movie = g_world.hasObject = true;
         g_world.facts.objectFlags = 1;
         g_world.facts.sampleKindFlags = 0x10;
         g_world.facts.hasSourceProject = g_world.facts.hasMediaReader = true;
         g_world.facts.sourceMediaKind = 0x2000;
       },
       {35092},
       {34409}},
  };
  for (const Case& c : cases) {
    // Rows set only what differs from the default; without this reset, maximized from the second
    // row would still hide 34500 later.
    g_world = World();
    c.set();
    for (UINT id : c.offered) EXPECT_TRUE(IsMenuCommandAvailable(id)) << c.what << " " << id;
    for (UINT id : c.hidden) EXPECT_FALSE(IsMenuCommandAvailable(id)) << c.what << " " << id;
  }
}

TEST_F(MenuCommandFilterTest, APopupCountsWhenAnyLevelOffersACommand) {
  HMENU outer = CreatePopupMenu();
  HMENU inner = CreatePopupMenu();
  AppendMenu(outer, MF_STRING, 33161, "never");
  AppendMenu(outer, MF_SEPARATOR, 0, nullptr);
  AppendMenu(outer, MF_POPUP, reinterpret_cast<UINT_PTR>(inner), "inner");
  AppendMenu(inner, MF_STRING, 33210, "never");
  EXPECT_FALSE(HasAvailableCommand(outer));
  // Until now both levels held only hidden commands and a separator; one offered command in the
  // inner menu is enough for the outer one.
  AppendMenu(inner, MF_STRING, 33211, "offered");
  EXPECT_TRUE(HasAvailableCommand(outer));
  // Destroying the outer menu also destroys the attached inner one, so inner needs no call of its
  // own.
  DestroyMenu(outer);
}

}  // namespace
