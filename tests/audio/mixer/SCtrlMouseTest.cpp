// The kit's controls driven by mouse, wheel and keys through a window:
// pointer gestures as tables, each ending in the values the controls hold.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/mixer/SCtrlPanelFixture.h"

using mixertest::Step;

namespace {

// Feeds synthetic input to a fader and a knob, and in single tests to buttons or a scroll bar,
// then compares the values left in them. Run pumps messages after each step, so posted input is
// handled before the next one. Callbacks are plain functions, so they reach the current test's
// list through gSeen. Time moves only by 't' steps and Apart, which must separate clicks that
// would otherwise pair into a double click.
std::vector<std::string>* gSeen = nullptr;
// Lines hold the value rounded to three decimals, so expected strings do too. Nothing is recorded
// while gSeen is null.
void Note(const char* what, SCtrl* c, float v) {
  if (!gSeen) return;
  char line[64];
  std::snprintf(line, sizeof line, "%s %d/%d %.3f", what, c->id, c->index, v);
  gSeen->push_back(line);
}
void OnChange(SCtrl* c, ProjektInfo*, int32_t, int32_t, float v) { Note("change", c, v); }
void OnRelease(SCtrl* c, ProjektInfo*, int32_t, int32_t, float v) { Note("release", c, v); }
// Maps 0..1 linearly to -100..0 dB: 0.5 reads -50, and one dB is 0.01 of value. FromDb is the
// inverse.
double ToDb(SCtrl*, ProjektInfo*, int32_t, int32_t, float v) { return v * 100.0 - 100.0; }
double FromDb(SCtrl*, ProjektInfo*, int32_t, int32_t, float db) { return (db + 100.0) / 100.0; }

class SCtrlMouseTest : public mixertest::PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    gSeen = &seen;
    // A fader 30 x 200 at (50, 50) with its 39-pixel thumb: 161 pixels of travel.
    fader = CreateChildSCtrl(&panel, SCTRL_FADER, 50, 50, 30, 200);
    SetSCtrlIds(fader, 200, 0, 0);
    fader->onChange = OnChange;
    fader->onRelease = OnRelease;
    knob = CreateChildSCtrl(&panel, SCTRL_KNOB, 200, 50, 30, 32);
    SetSCtrlIds(knob, 201, 0, 0);
  }
  void TearDown() override {
    gSeen = nullptr;
    PanelFixture::TearDown();
  }
  // The y of the fader's thumb centre at a value.
  int ThumbY(double v) const { return 50 + static_cast<int>(161 * (1 - v)) + 19; }
  SCtrl* fader = nullptr;
  SCtrl* knob = nullptr;
  std::vector<std::string> seen;
};

// At 0.2 the thumb centre is 50 + 128 + 19 = 197. Moving 80 of the 161 pixels adds 0.497, half of
// that when the pointer is 60 pixels past the right edge, and a tenth with Shift. In the Shift row
// the first pixel only sets a new anchor, so 81 pixels up count as 80. The last two rows press
// outside the thumb and step by 0.01.
TEST_F(SCtrlMouseTest, FaderDragsMoveByTravelFineBesideAndWithShift) {
  int y0 = ThumbY(0.2);
  struct Case {
    const char* name;
    std::vector<Step> steps;
    double expected;
  } cases[] = {
      {"straight up 80", {{'d', 65, y0}, {'m', 65, y0 - 40}, {'m', 65, y0 - 80}, {'u', 65, y0 - 80}},
       0.2 + 80.0 / 161},
      {"60 beside", {{'d', 65, y0}, {'m', 80 + 60, y0}, {'m', 80 + 60, y0 - 80}, {'u', 80 + 60, y0 - 80}},
       0.2 + 80.0 / 161 / 2},
      {"with shift", {{'d', 65, y0}, {'S'}, {'m', 65, y0 - 1}, {'m', 65, y0 - 81}, {'u', 65, y0 - 81}, {'s'}},
       0.2 + 80.0 / 161 * 0.1},
      {"a full travel clamps", {{'d', 65, y0}, {'m', 65, y0 - 161}, {'u', 65, y0 - 161}}, 1.0},
      {"above the thumb steps up", {{'d', 65, 60}, {'u', 65, 60}}, 0.21},
      {"below the thumb steps down", {{'d', 65, 245}, {'u', 65, 245}}, 0.19},
  };
  for (const auto& c : cases) {
    Apart();
    fader->value = 0.2;
    Run(c.steps);
    EXPECT_NEAR(fader->value, c.expected, 1e-6) << c.name;
    EXPECT_EQ(panel.captured, nullptr) << c.name;
  }
}

// The press is at y 149. Moving to 10 would add 139 / 161, so the value stops at 1.0 and the
// anchor moves to y 69. At y 85 that gives 0.9006; counted from the old anchor it would be 0.898.
TEST_F(SCtrlMouseTest, DraggingPastTheTopAndBackActsAtOnce) {
  fader->value = 0.5;
  int y0 = ThumbY(0.5);
  Run({{'d', 65, y0}, {'m', 65, 10}});
  EXPECT_DOUBLE_EQ(fader->value, 1.0);
  // Back down 16 pixels from the re-anchored press (top + half the thumb).
  Run({{'m', 65, 50 + 19 + 16}, {'u', 65, 50 + 19 + 16}});
  EXPECT_NEAR(fader->value, 1.0 - 16.0 / 161, 1e-9);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), "release 200/0 0.901");
}

// Movement to the right and upward adds up, with 200 pixels for the whole range: 50 pixels right
// add 0.25. Shift divides this by ten. Presses in two opposite corners step by 0.01 instead.
TEST_F(SCtrlMouseTest, KnobsTurnRelativelyAndResetOnDoubleClick) {
  struct Case {
    const char* name;
    double start;
    std::vector<Step> steps;
    double expected;
  } cases[] = {
      {"right 100 up 100", 0.0, {{'d', 215, 66}, {'m', 265, 16}, {'m', 315, -34}, {'u', 315, -34}}, 1.0},
      {"right 50", 0.2, {{'d', 215, 66}, {'m', 265, 66}, {'u', 265, 66}}, 0.45},
      {"shift right 100 up 100", 0.3, {{'S'}, {'d', 215, 66}, {'m', 315, -34}, {'u', 315, -34}, {'s'}}, 0.4},
      {"double click to the default", 0.3, {{'d', 215, 66}, {'u', 215, 66}, {'d', 215, 66}, {'u', 215, 66}}, 0.0},
      {"corner click steps down", 0.3, {{'d', 202, 53}, {'u', 202, 53}}, 0.29},
      {"right corner click steps up", 0.3, {{'d', 227, 80}, {'u', 227, 80}}, 0.31},
  };
  for (const auto& c : cases) {
    Apart();
    knob->value = c.start;
    Run(c.steps);
    EXPECT_NEAR(knob->value, c.expected, 1e-6) << c.name;
  }
  // A second double click returns to the value before the first.
  for (double expected : {0.0, 0.31}) {
    // Relies on the last table row leaving the knob at 0.31. A row added after it would change the
    // second expected value.
    Apart();
    Run({{'d', 215, 66}, {'u', 215, 66}, {'d', 215, 66}, {'u', 215, 66}});
    EXPECT_NEAR(knob->value, expected, 1e-6);
  }
}

TEST_F(SCtrlMouseTest, AHeldCornerClickRepeatsAfter400AndEvery100Milliseconds) {
  knob->value = 0.5;
  Run({{'m', 205, 55}, {'d', 205, 55}});
  EXPECT_NEAR(knob->value, 0.49, 1e-9);
  Run({{'t', 399}});
  EXPECT_NEAR(knob->value, 0.49, 1e-9);
  Run({{'t', 1}});
  EXPECT_NEAR(knob->value, 0.48, 1e-9);
  Run({{'t', 100}, {'t', 100}});
  EXPECT_NEAR(knob->value, 0.46, 1e-9);
  // The release must stop the repeat, or these 500 ms would lower the value further.
  Run({{'u', 205, 55}, {'t', 500}});
  EXPECT_NEAR(knob->value, 0.46, 1e-9);
}

// The rows share one button whose state is not reset, so their order matters: 0 to 1, back to 0,
// then two cancelled presses that leave 0. Returning before the release does not revive the press.
TEST_F(SCtrlMouseTest, ButtonsToggleOnReleaseAndAPressMovedOffIsCancelled) {
  SCtrl* mute = CreateChildSCtrl(&panel, SCTRL_BUTTON, 300, 50, 40, 20);
  SetSCtrlIds(mute, 301, 0, 0);
  mute->onChange = OnChange;
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int32_t expected;
    size_t changes;
  } cases[] = {
      {"click", {{'d', 310, 60}, {'u', 310, 60}}, 1, 1},
      {"click again", {{'d', 310, 60}, {'u', 310, 60}}, 0, 1},
      {"moved off", {{'d', 310, 60}, {'m', 380, 60}, {'u', 380, 60}}, 0, 0},
      {"moved off and back", {{'d', 310, 60}, {'m', 380, 60}, {'m', 310, 60}, {'u', 310, 60}}, 0, 0},
  };
  for (const auto& c : cases) {
    Apart();
    seen.clear();
    Run(c.steps);
    EXPECT_EQ(mute->stateWord, c.expected) << c.name;
    EXPECT_EQ(seen.size(), c.changes) << c.name;
  }
}

// The buttons are 40 pixels apart, so each move lands 5 pixels inside the next one. Exactly four
// changes mean that the release adds none.
TEST_F(SCtrlMouseTest, DraggingAcrossARowOfButtonsPressesEachOnce) {
  panel.panelFlags |= SCP_BUTTONS_FOLLOW;
  SCtrl* mutes[4];
  for (int i = 0; i < 4; ++i) {
    mutes[i] = CreateChildSCtrl(&panel, SCTRL_BUTTON, 250 + i * 40, 150, 38, 20);
    SetSCtrlIds(mutes[i], 301, i, 0);
    mutes[i]->style2 = 0;  // changes on press
    mutes[i]->onChange = OnChange;
  }
  Run({{'d', 255, 160}, {'m', 295, 160}, {'m', 335, 160}, {'m', 375, 160}, {'u', 375, 160}});
  for (int i = 0; i < 4; ++i) EXPECT_EQ(mutes[i]->stateWord, 1) << i;
  EXPECT_EQ(seen.size(), 4u);
}

// The wheel turns at (380, 300), away from the fader, so the step must reach it through
// panel.current. The rows build on each other: 0.51, 0.511, 0.501.
TEST_F(SCtrlMouseTest, TheWheelStepsTheLastClickedControl) {
  fader->value = 0.5;
  Run({{'d', 65, ThumbY(0.5)}, {'u', 65, ThumbY(0.5)}});
  ASSERT_EQ(panel.current, fader);
  struct Case {
    std::vector<Step> steps;
    double expected;
  } cases[] = {
      {{{'w', 380, 300}}, 0.51},
      {{{'S'}, {'w', 380, 300}, {'s'}}, 0.511},
      {{{'W', 380, 300}}, 0.501},
  };
  for (const auto& c : cases) {
    Run(c.steps);
    EXPECT_NEAR(fader->value, c.expected, 1e-9);
  }
}

TEST_F(SCtrlMouseTest, RightClicksOnTheValueLabelStepInDisplayUnits) {
  fader->toDisplay = ToDb;
  fader->fromDisplay = FromDb;
  fader->displayStep = 0.5;
  SetSliderLabelRect(fader, 0, 205, 30, -1);
  struct Case {
    std::vector<Step> steps;
    double db;
  } cases[] = {
      {{{'r', 60, 260}}, 0.5},
      {{{'S'}, {'r', 60, 260}, {'s'}}, 0.05},
      {{{'C'}, {'r', 60, 260}, {'c'}}, 5.0},
  };
  for (const auto& c : cases) {
    Apart();
    fader->value = 0.5;
    Run(c.steps);
    EXPECT_NEAR(ToDb(fader, nullptr, 0, 0, static_cast<float>(fader->value)), -50.0 + c.db, 1e-4);
  }
  // Holding the left button on the label steps down after 800 ms, then every 100 ms.
  Apart();
  fader->value = 0.5;
  Run({{'d', 60, 260}});
  EXPECT_TRUE(panel.panelFlags & SCP_DISPLAY_UNITS);
  // Two repeats of 0.5 dB go from -50 to -51. The drag afterwards ends at -49 because it counts
  // from the value at the press, not from the repeated steps.
  Run({{'t', 800}, {'t', 100}});
  EXPECT_NEAR(ToDb(fader, nullptr, 0, 0, static_cast<float>(fader->value)), -51.0, 1e-4);
  // Dragging it up by 20 pixels: two display steps up from the press.
  Run({{'m', 60, 240}, {'u', 60, 240}});
  EXPECT_NEAR(ToDb(fader, nullptr, 0, 0, static_cast<float>(fader->value)), -49.0, 1e-4);
}

// The thumb span is relative to the bar at x 10, so in the window it is 66 to 116. Presses left
// and right of it report 16 and 17. The drag starts on it and moves 211 / 4 = 52 pixels: 4 / 16 +
// 52 / 211 = 0.496.
TEST_F(SCtrlMouseTest, TheScrollBarReportsStepsAndThumbDrags) {
  panel.stripCount = 16;
  panel.visibleStrips = 4;
  panel.firstStrip = 4;
  SCtrl* bar = CreateChildSCtrl(&panel, SCTRL_SCROLLBAR, 10, 290, 211, 14);
  SetSCtrlIds(bar, 502, 0xFFFF, 0);
  bar->onChange = OnChange;
  // Thumb: (211 - 11) * 4 / 16 + 6 = 56 .. 106.
  Run({{'d', 20, 295}, {'u', 20, 295}});
  Apart();
  Run({{'d', 200, 295}, {'u', 200, 295}});
  Apart();
  Run({{'d', 90, 295}, {'m', 90 + 211 / 4, 295}, {'u', 90 + 211 / 4, 295}});
  ASSERT_GE(seen.size(), 3u) << ::testing::PrintToString(seen);
  EXPECT_EQ(seen[0], "change 502/65535 16.000");
  EXPECT_EQ(seen[1], "change 502/65535 17.000");
  EXPECT_EQ(seen.back(), "change 502/65535 0.496");
}

// Straight up (negative dy) is 0.5 and clockwise raises the value. A quarter turn is 0.3 of a
// 300-degree span, or 0.25 when full is 1. A zero offset has no angle and yields 0.5.
TEST_F(SCtrlMouseTest, KnobAnglesMapTheirSpanToValues) {
  struct Case {
    double dx, dy;
    int full;
    double expected;
  } cases[] = {
      {0, -10, 0, 0.5}, {10, 0, 0, 0.5 + 0.3}, {-10, 0, 0, 0.5 - 0.3}, {0, 0, 0, 0.5}, {10, 0, 1, 0.75},
      {0, 10, 1, 1.0},
  };
  for (const auto& c : cases) EXPECT_NEAR(KnobAngleToValue(c.dx, c.dy, c.full), c.expected, 1e-9);
}

}  // namespace
