// Strip scrolling and section folding: the first strip clamped, strips
// shown, hidden and stacked, sections folded with the later ones closing
// up, and the mixer's groups grown with them.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "audio/mixer/MixerLayoutOps.h"
#include "audio/mixer/MixerSkin.h"
#include "audio/mixer/MixerTestSupport.h"
#include "core/memory/MinList.h"

namespace {

// Checks the mixer's layout functions on a panel built by hand, comparing positions, sizes,
// visibility and painted pixels with worked values. The fixture holds the strips in a vector, and
// the layout code asks for them through the panel's stripGroups callback, which finds them by way
// of this pointer. Tests write straight into the layout that GetMixerLayout returns, so SetUp and
// TearDown both put its defaults back.
std::vector<SCtrl*>* gStrips = nullptr;
// Returns the number of strips written, at most capacity; strips beyond that are left out.
int32_t Strips(SCtrlPanel*, ProjektInfo*, SCtrl** out, int32_t capacity) {
  int32_t n = 0;
  for (SCtrl* s : *gStrips)
    if (n < capacity) out[n++] = s;
  return n;
}

class MixerLayoutOpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitMixerLayoutDefaults(-1);
    InitSCtrl(&panel_, SCTRL_ROOTPANEL, 0, 0, 700, 435);
    panel_.stripGroups = Strips;
    gStrips = &strips_;
  }
  // MakeStrips gives the strips a panel but never links them into its child list, so they are
  // freed here one by one, while the panel they point to still exists.
  void TearDown() override {
    for (SCtrl* s : strips_) FreeSCtrl(s);
    FreeSCtrl(&panel_);
    ReleaseSCtrlPanel(&panel_);
    gStrips = nullptr;
    InitMixerLayoutDefaults(-1);
  }
  // Strip i starts at 66 * i. The fader's 12 is an offset into its strip, while the stored
  // position is the panel's: strip 2 starts at 132, so its fader begins at 144.
  void MakeStrips(int n) {
    for (int i = 0; i < n; ++i) {
      SCtrl* s = AllocSCtrl(SCTRL_GROUP);
      InitSCtrl(s, SCTRL_GROUP, i * 66, 0, 66, 435);
      s->panel = &panel_;
      SetSCtrlIds(s, 701, i, 0);
      SCtrl* fader = CreateChildSCtrl(s, SCTRL_FADER, 12, 150, 30, 200);
      SetSCtrlIds(fader, 200, i, 0);
      strips_.push_back(s);
    }
  }
  // Puts position and visibility into one string, so a single comparison covers the whole row:
  // "-66h 0v " is a hidden strip at -66 followed by a visible one at 0.
  std::string Row() {
    std::string out;
    for (SCtrl* s : strips_) out += std::to_string(s->left) + ((s->state & SCST_VISIBLE) ? "v " : "h ");
    return out;
  }
  SCtrlPanel panel_{};
  std::vector<SCtrl*> strips_;
};

// With single tracks the highest first strip is strips - visible, and never below 0: 10 - 4 = 6,
// while 5 - 8 gives 0. Without the flag the result is even: 3 becomes 2, and 9 with three of ten
// strips visible becomes 8, although 10 - 3 is 7.
TEST_F(MixerLayoutOpsTest, TheFirstStripIsClamped) {
  struct Case {
    int32_t strips, visible, first;
    bool single;
    int32_t expected;
  } cases[] = {
      {10, 4, 8, true, 6}, {10, 4, 8, false, 6}, {10, 4, 3, false, 2}, {10, 3, 9, false, 8},
      {10, 3, 9, true, 7}, {5, 8, 2, true, 0},   {10, 4, -2, true, 0},
  };
  for (const Case& c : cases) {
    // The layout outlives each case, so the flag is set or cleared every time; otherwise a case
    // would inherit the one before.
    if (c.single) GetMixerLayout()->flagsB |= MIXB_TRACKS_SINGLE;
    else GetMixerLayout()->flagsB &= ~MIXB_TRACKS_SINGLE;
    // No strips were made, so the clamp has to work from the panel's counts alone.
    panel_.stripCount = c.strips;
    panel_.visibleStrips = c.visible;
    panel_.firstStrip = c.first;
    ScrollMixerStrips(&panel_, 66, 0);
    EXPECT_EQ(panel_.firstStrip, c.expected) << c.strips << " " << c.visible << " " << c.first << " " << c.single;
  }
}

// Strips before the first are hidden at -66, one width left of the edge; those after the last
// visible one are hidden at its place, (2 - 1) * 66 = 66. The step from first strip 4 back to 1
// also brings strips back from the left stack.
TEST_F(MixerLayoutOpsTest, ScrollingShowsTheVisibleStripsAndStacksTheOthers) {
  GetMixerLayout()->flagsB |= MIXB_TRACKS_SINGLE;
  MakeStrips(6);
  panel_.stripCount = 6;
  panel_.visibleStrips = 2;
  struct Case {
    int32_t first;
    const char* row;
  } cases[] = {
      {0, "0v 66v 66h 66h 66h 66h "},
      {2, "-66h -66h 0v 66v 66h 66h "},
      {4, "-66h -66h -66h -66h 0v 66v "},
      {1, "-66h 0v 66v 66h 66h 66h "},
  };
  for (const Case& c : cases) {
    panel_.firstStrip = c.first;
    ScrollMixerStrips(&panel_, 66, 0);
    EXPECT_EQ(Row(), c.row) << c.first;
  }
  // The controls go with their strip.
  EXPECT_EQ(FindSCtrl(strips_[2], 200, 2, 0)->left, 66 + 12);
}

TEST_F(MixerLayoutOpsTest, FoldingASectionClosesUpTheLaterOnes) {
  MixerLayout* l = GetMixerLayout();
  // Clears the default heights so that only those set below count. Section 6 stays at 0, which is
  // what makes it fold together with section 2.
  for (int32_t& h : l->sectionHeights) h = 0;
  l->sectionHeights[15] = 34;  // aux0
  l->sectionHeights[1] = 58;   // aux
  l->sectionHeights[2] = 50;   // fx
  l->sectionHeights[3] = 262;  // main
  MakeStrips(1);
  SCtrl* strip = strips_[0];
  struct Placed {
    int32_t group, top;
    SCtrl* ctrl;
  } placed[] = {{15, 4, nullptr}, {1, 40, nullptr}, {2, 100, nullptr}, {6, 120, nullptr}, {3, 150, nullptr}};
  for (Placed& p : placed) {
    p.ctrl = CreateChildSCtrl(strip, SCTRL_KNOB, 4, p.top, 30, 32);
    // The section is stored negated, while ToggleMixerSection takes it as a positive number: -2
    // here is section 2 there.
    SetSCtrlVisualGroup(p.ctrl, -p.group);
  }
  // Hiding fx hides the equaliser with it and lifts main by the fx height.
  EXPECT_EQ(ToggleMixerSection(strip, 2, 0x3), -50);
  EXPECT_EQ(placed[0].ctrl->top, 4);
  EXPECT_EQ(placed[1].ctrl->top, 40);
  EXPECT_FALSE(placed[2].ctrl->state & SCST_VISIBLE);
  EXPECT_FALSE(placed[3].ctrl->state & SCST_VISIBLE);
  // Main moves up from 150 by the 50 of fx; the two controls above the fold keep their tops.
  EXPECT_EQ(placed[4].ctrl->top, 100);
  EXPECT_TRUE(placed[4].ctrl->state & SCST_VISIBLE);
  // The folded state is kept as bit 1 << section, so section 2 is 0x4.
  EXPECT_EQ(panel_.panelFlags & 0x4, 0x4u);
  EXPECT_EQ(ToggleMixerSection(strip, 2, 0x2), 50);
  EXPECT_TRUE(placed[2].ctrl->state & SCST_VISIBLE);
  EXPECT_TRUE(placed[3].ctrl->state & SCST_VISIBLE);
  EXPECT_EQ(placed[4].ctrl->top, 150);
  EXPECT_EQ(panel_.panelFlags & 0x4, 0u);
  // With an equaliser height of its own, the equaliser stays.
  l->sectionHeights[6] = 40;
  EXPECT_EQ(ToggleMixerSection(strip, 2, 0x1), -50);
  EXPECT_TRUE(placed[3].ctrl->state & SCST_VISIBLE);
  // 120 - 50: with a height of its own, section 6 moves up like any later section.
  EXPECT_EQ(placed[3].ctrl->top, 70);
}

TEST_F(MixerLayoutOpsTest, AfterAScrollTheFoldedSectionsAndTheirFollowersStayAsTheMaskSays) {
  MixerLayout* l = GetMixerLayout();
  l->flagsB |= MIXB_TRACKS_SINGLE;
  for (int32_t& h : l->sectionHeights) h = 0;
  l->sectionHeights[1] = 58;   // aux
  l->sectionHeights[2] = 50;   // fx; the equaliser and fx2 have no height
  l->sectionHeights[3] = 262;  // main
  panel_.panel = &panel_;  // as the mixer's panel refers to itself
  SCtrl* head = CreateChildSCtrl(&panel_, SCTRL_GROUP, 0, 0, 40, 435);
  SetSCtrlIds(head, 700, -1, 0);
  SCtrl* delay = CreateChildSCtrl(head, SCTRL_STATIC, 2, 2, 30, 10);
  SetSCtrlIds(delay, 652, -1, 0);
  SCtrl* osci = CreateChildSCtrl(head, SCTRL_BUTTON, 2, 20, 30, 10);
  SetSCtrlIds(osci, 411, -1, 0);
  // The tracks group is a record of the panel, as the mixer's is.
  SCtrl bank{};
  InitSCtrl(&bank, SCTRL_GROUP_TRACKBANK, 40, 0, 132, 435);
  AddTail(&panel_.children, &bank.node, &panel_.childCount);
  bank.parent = &panel_;
  bank.panel = &panel_;
  SetSCtrlIds(&bank, 701, -1, 0);
  // The fixture frees the strips itself: the bank lets them be and leaves.
  struct Keep {
    SCtrlPanel* panel;
    SCtrl* bank;
    // Runs before TearDown, and also when the ASSERT below leaves the test early. The callback is
    // cleared first so that freeing the bank cannot reach the strips, and the bank goes while it
    // is still in scope.
    ~Keep() {
      panel->stripGroups = nullptr;
      FreeSCtrl(bank);
    }
  } keep{&panel_, &bank};
  MakeStrips(2);
  std::map<int32_t, SCtrl*> in;  // the second strip's control of each section
  for (int32_t group : {1, 2, 6, 3, 10, 11, 12, 13}) {
    SCtrl* c = CreateChildSCtrl(strips_[1], SCTRL_KNOB, 4, 4 * group, 30, 32);
    SetSCtrlVisualGroup(c, -group);
    in[group] = c;
  }
  auto shown = [&](int32_t group) { return (in[group]->state & SCST_VISIBLE) != 0; };
  panel_.stripCount = 2;
  panel_.visibleStrips = 1;
  struct Case {
    uint32_t folded;
    std::vector<int32_t> hidden, visible;
  } cases[] = {
      // fx folded: the equaliser follows it, and so do 12 and 13.
      {0x4, {2, 6, 12, 13}, {1, 3, 10, 11}},
      // aux folded too: 10 and 11 go as well.
      {0x4 | 0x2, {1, 2, 6, 10, 11, 12, 13}, {3}},
  };
  for (const Case& c : cases) {
    // The mask is written directly, without ToggleMixerSection, so the refresh has to derive each
    // control's visibility from the bits.
    panel_.panelFlags = c.folded;
    // 2 - 1 = 1 is the highest first strip allowed, so the clamp keeps it and strips_[1] is the
    // strip shown.
    panel_.firstStrip = 1;
    ScrollMixerStripsAndRefresh(&panel_, 66, 0, true);
    ASSERT_TRUE(strips_[1]->state & SCST_VISIBLE);
    for (int32_t g : c.hidden) EXPECT_FALSE(shown(g)) << c.folded << " group " << g;
    for (int32_t g : c.visible) EXPECT_TRUE(shown(g)) << c.folded << " group " << g;
  }
  // With no strips shown the head stays in mode one, without its delay text;
  // outside mode one it goes, and its mode controls with it.
  panel_.visibleStrips = 0;
  ApplyMixerSectionVisibility(&panel_, true);
  EXPECT_TRUE(head->state & SCST_VISIBLE);
  EXPECT_FALSE(delay->state & SCST_VISIBLE);
  EXPECT_TRUE(osci->state & SCST_VISIBLE);
  ApplyMixerSectionVisibility(&panel_, false);
  EXPECT_FALSE(head->state & SCST_VISIBLE);
  EXPECT_FALSE(osci->state & SCST_VISIBLE);
  panel_.visibleStrips = 1;
  ApplyMixerSectionVisibility(&panel_, true);
  EXPECT_TRUE(head->state & SCST_VISIBLE);
}

TEST_F(MixerLayoutOpsTest, TheMixerGrowsWithAFoldedSection) {
  SCtrl* tracks = CreateChildSCtrl(&panel_, SCTRL_GROUP, 0, 0, 528, 435);
  SetSCtrlIds(tracks, 701, -1, 0);
  SCtrl* master = CreateChildSCtrl(&panel_, SCTRL_GROUP, 528, 0, 107, 435);
  SetSCtrlIds(master, 702, -1, 0);
  SCtrl* bar = CreateChildSCtrl(&panel_, SCTRL_SCROLLBAR, 0, 422, 528, 12);
  SetSCtrlIds(bar, 502, -1, 0);
  SCtrl* right = CreateChildSCtrl(&panel_, SCTRL_BUTTON, 530, 422, 12, 12);
  SetSCtrlIds(right, 504, -1, 0);
  // Heights shrink from 435 to 385, and the controls at the bottom edge move up from 422 to 372.
  GrowMixerHeight(&panel_, -50);
  EXPECT_EQ(tracks->height, 385);
  EXPECT_EQ(master->height, 385);
  EXPECT_EQ(bar->top, 372);
  EXPECT_EQ(right->top, 372);
  EXPECT_EQ(panel_.height, 385);
  // What follows the tracks moves right and the panel widens by the same 66: 528 becomes 594 and
  // 700 becomes 766.
  ShiftMixerTail(&panel_, 66);
  EXPECT_EQ(master->left, 594);
  EXPECT_EQ(panel_.width, 766);
  MoveScrollControls(&panel_, 66, 0, -1);
  EXPECT_EQ(bar->width, 594);
  EXPECT_EQ(right->left, 596);
}

TEST_F(MixerLayoutOpsTest, AStripsBackgroundClosesUpOverAFoldedSection) {
  MixerLayout* l = GetMixerLayout();
  for (int32_t& h : l->sectionHeights) h = 0;
  l->sectionHeights[15] = 34;
  l->sectionHeights[1] = 58;
  l->sectionHeights[3] = 262;
  auto dir = jxtest::ScratchDir("skin");
  // The colours change at the section borders: 34, then 34 + 58 = 92, then 92 + 262 = 354; the
  // grey below belongs to no section.
  mixertest::WriteBmp(dir, "strip.bmp", mixertest::Bmp24(4, 435, [](int, int y) {
    return y < 34 ? 0xFF0000u : y < 92 ? 0x00FF00u : y < 354 ? 0x0000FFu : 0x808080u;
  }));
  InitMixerBitmapList(&panel_.bitmapCache, dir.string().c_str());
  SCtrl* strip = CreateChildSCtrl(&panel_, SCTRL_GROUP, 10, 0, 4, 435);
  LoadSCtrlBitmap(strip, 0, "strip.bmp");
  mixertest::Canvas canvas(20, 435, 0);
  auto column = [&] {
    std::string s;
    // Rows on both sides of each border, before and after the fold: without the 58 rows of section
    // 1, 354 moves to 296 and the end at 435 to 377.
    for (int y : {0, 33, 34, 91, 92, 295, 296, 353, 354, 376, 377}) {
      uint32_t px = canvas.At(11, y);
      s += px == 0xFF0000 ? 'r' : px == 0x00FF00 ? 'g' : px == 0x0000FF ? 'b' : px == 0x808080 ? '.' : '0';
    }
    return s;
  };
  DrawStripSections(strip, canvas.dc());
  EXPECT_EQ(column(), "rrggbbbb...");
  // The folded strip paints 58 rows fewer, so without clearing, row 377 would still show grey from
  // the first drawing.
  canvas.Fill(0);
  panel_.panelFlags |= MixerSectionHideMask(1);
  DrawStripSections(strip, canvas.dc());
  EXPECT_EQ(column(), "rrbbbb....0");
}

}  // namespace
