// The control kit's records: defaults, lookup with wildcards, values set and
// stepped, links between controls, selection and freeing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "audio/mixer/SCtrl.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

namespace {

// Exercises the controls through direct calls, without showing a window. Each test builds controls
// under panel_, often with Make, writes start values straight into their fields so that no
// callback or link runs, then calls one kit function and compares fields. Callbacks cannot see the
// fixture, so they record through gCalls into calls_. Tables that count calls clear that list for
// each row, and many free their controls so that rows do not affect each other.
struct Calls {
  std::vector<std::string> seen;
};
Calls* gCalls = nullptr;

void Record(const char* what, SCtrl* c, float v) {
  if (!gCalls) return;
  char line[80];
  std::snprintf(line, sizeof line, "%s %d %.3f", what, c->id, v);
  gCalls->seen.push_back(line);
}
void OnChange(SCtrl* c, ProjektInfo*, int32_t, int32_t, float v) { Record("change", c, v); }
void OnRelease(SCtrl* c, ProjektInfo*, int32_t, int32_t, float v) { Record("release", c, v); }
void OnSelect(SCtrl* c, int32_t on) { Record(on ? "select" : "deselect", c, 0); }

double ToDb(SCtrl*, ProjektInfo*, int32_t, int32_t, float v) { return v * 100.0 - 100.0; }
double FromDb(SCtrl*, ProjektInfo*, int32_t, int32_t, float db) { return (db + 100.0) / 100.0; }

class SCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    InitSCtrl(&panel_, SCTRL_ROOTPANEL, 0, 0, 400, 300);
    gCalls = &calls_;
  }
  void TearDown() override {
    FreeSCtrl(&panel_);
    ReleaseSCtrlPanel(&panel_);
    // Cleared only after the panel is freed, so a callback made while freeing still finds calls_
    // alive.
    gCalls = nullptr;
    JxDestroyThreadWindows();
  }
  // Both callbacks are set here, so a test that needs a control without one must clear it. Without
  // a container the control goes directly into panel_.
  SCtrl* Make(int32_t kind, int32_t id, int32_t index = 0, int32_t sub = 0, SCtrl* in = nullptr) {
    SCtrl* c = CreateChildSCtrl(in ? in : &panel_, kind, 10, 10, 30, 100);
    SetSCtrlIds(c, id, index, sub);
    c->onChange = OnChange;
    c->onRelease = OnRelease;
    return c;
  }
  SCtrlPanel panel_{};
  Calls calls_;
};

// The edges are position plus size: 5 + 20 = 25 and 6 + 30 = 36. Value, default and previous value
// start equal. The label size of 30 by 14 does not follow the control's own 20 by 30.
TEST_F(SCtrlTest, InitGivesEachKindItsDefaults) {
  struct Case {
    int32_t kind;
    double value;
    uint32_t style;
    uint32_t sliderFlags;
    int32_t labelColor;
    int32_t a, b, c, d;
  } cases[] = {
      {SCTRL_FADER, 1.0, SCS_FONT_A, 0, -1, 2, 10, 39, 0},
      {SCTRL_HFADER, 0.5, SCS_FONT_A, 0, 4, 3, 1, 0, 0},
      {SCTRL_KNOB, 0.0, SCS_FONT_A, SCSL_ABSOLUTE_ANGLE, 4, 15, 16, 8, 0},
  };
  for (const Case& k : cases) {
    // These controls belong to no container, so freeing panel_ in TearDown would not reach them;
    // each is freed by hand.
    SCtrl* c = AllocSCtrl(k.kind);
    InitSCtrl(c, k.kind, 5, 6, 20, 30);
    EXPECT_EQ(c->value, k.value);
    EXPECT_EQ(c->defaultValue, k.value);
    EXPECT_EQ(c->previousValue, k.value);
    EXPECT_DOUBLE_EQ(c->defaultTolerance, 0.01);
    EXPECT_DOUBLE_EQ(c->step, 0.01);
    EXPECT_EQ(c->style, k.style);
    EXPECT_EQ(c->sliderFlags, k.sliderFlags);
    EXPECT_EQ(c->labelColor, k.labelColor);
    EXPECT_EQ(c->backgroundMode, 4);
    EXPECT_EQ(c->markValue, -1);
    EXPECT_EQ(c->geomA, k.a);
    EXPECT_EQ(c->geomB, k.b);
    EXPECT_EQ(c->geomC, k.c);
    EXPECT_EQ(c->geomD, k.d);
    EXPECT_EQ(c->labelRect[2], 30);
    EXPECT_EQ(c->labelRect[3], 14);
    EXPECT_EQ(c->right, 25);
    EXPECT_EQ(c->bottom, 36);
    EXPECT_EQ(c->state, SCST_SHOWN | SCST_VISIBLE);
    EXPECT_EQ(c->index, 0xFFFF);
    EXPECT_STREQ(c->format, "%.2f");
    EXPECT_EQ(c->colors[0], -1);
    EXPECT_EQ(c->editFont, -1);
    FreeSCtrl(c);
  }
  SCtrl* button = AllocSCtrl(SCTRL_BUTTON);
  InitSCtrl(button, SCTRL_BUTTON, 0, 0, 10, 10);
  EXPECT_EQ(button->style, SCS_UPPER_LAYER);
  EXPECT_EQ(button->style2, SCB_ON_RELEASE);
  FreeSCtrl(button);
  SCtrl* bar = AllocSCtrl(SCTRL_SCROLLBAR);
  InitSCtrl(bar, SCTRL_SCROLLBAR, 0, 0, 10, 10);
  EXPECT_EQ(bar->lightColor, 0xAAAAAA);
  EXPECT_EQ(bar->darkColor, 0x646464);
  EXPECT_EQ(bar->arrowLeft, 4);
  FreeSCtrl(bar);
  EXPECT_EQ(AllocSCtrl(SCTRL_ROOTPANEL), nullptr);
  EXPECT_EQ(AllocSCtrl(SCTRL_GROUP_TRACKBANK), nullptr);
  EXPECT_EQ(panel_.panel, &panel_);
  EXPECT_EQ(panel_.inactiveTextColor, 0x969696u);
  EXPECT_EQ(panel_.visibleStrips, 4);
}

// Positions are given relative to the container but kept in panel coordinates: 100 + 4 = 104 and
// 50 + 6 = 56, while srcX keeps the given 4. A knob cannot hold children, so creating one in it
// returns null. Changing the kind also replaces the geometry and drops the knob's angle flag.
TEST_F(SCtrlTest, ChildrenSitAtTheirContainersOffset) {
  SCtrl* group = CreateChildSCtrl(&panel_, SCTRL_GROUP, 100, 50, 80, 200);
  SCtrl* knob = CreateChildSCtrl(group, SCTRL_KNOB, 4, 6, 30, 32);
  EXPECT_EQ(knob->left, 104);
  EXPECT_EQ(knob->top, 56);
  EXPECT_EQ(knob->srcX, 4);
  EXPECT_EQ(knob->parent, group);
  EXPECT_EQ(knob->panel, &panel_);
  EXPECT_EQ(group->childCount, 1);
  EXPECT_EQ(CreateChildSCtrl(knob, SCTRL_BUTTON, 0, 0, 1, 1), nullptr);
  ChangeSliderKind(knob, SCTRL_FADER);
  EXPECT_EQ(knob->kind, SCTRL_FADER);
  EXPECT_EQ(knob->geomC, 39);
  EXPECT_EQ(knob->sliderFlags & SCSL_ABSOLUTE_ANGLE, 0u);
}

// When several controls match, the one created first is returned: 220 with index 0 and any sub
// gives m00, not m01. The last row finds nothing although strip1 has index 1 and sub 0, so a
// wildcard id passes over groups; strip1 is found by its id 701.
TEST_F(SCtrlTest, LookupTakesMinusOneAsAWildcard) {
  SCtrl* strip0 = CreateChildSCtrl(&panel_, SCTRL_GROUP, 0, 0, 100, 100);
  SCtrl* strip1 = CreateChildSCtrl(&panel_, SCTRL_GROUP, 100, 0, 100, 100);
  SetSCtrlIds(strip1, 701, 1, 0);
  SCtrl* m00 = Make(SCTRL_METER, 220, 0, 0, strip0);
  SCtrl* m01 = Make(SCTRL_METER, 220, 0, 1, strip0);
  SCtrl* m11 = Make(SCTRL_METER, 220, 1, 1, strip1);
  SCtrl* fader3 = Make(SCTRL_FADER, 200, 3, 0, strip1);
  struct Case {
    int32_t id, index, sub;
    SCtrl* expected;
  } cases[] = {
      {220, -1, 1, m01}, {220, 1, 1, m11},   {220, 0, -1, m00}, {-1, 3, -1, fader3},
      {220, 2, -1, nullptr}, {701, 1, 0, strip1}, {-1, 1, 0, nullptr},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindSCtrl(&panel_, c.id, c.index, c.sub), c.expected) << c.id << " " << c.index << " " << c.sub;
  // While the panel is being rebuilt, lookups find nothing, even controls that exist.
  panel_.state |= SCST_REBUILDING;
  EXPECT_EQ(FindSCtrl(&panel_, 220, -1, -1), nullptr);
  panel_.state &= ~SCST_REBUILDING;
  SCtrl* mute = Make(SCTRL_BUTTON, 301, 2, 0);
  mute->stateWord = 1;
  EXPECT_EQ(GetButtonStateById(&panel_, 301, 2, 0), 1);
  // A meter matches this lookup, but a control that is not a button reads as 0.
  EXPECT_EQ(GetButtonStateById(&panel_, 220, -1, -1), 0);
}

// 0x100 steps up and 0x200 down by 0.01; 0x400 makes that 0.001, while 0x800 changes nothing for
// plain values. Without a step flag, a negative value leaves the slider as it is, and 2.0 is
// clamped to 1.0. Callbacks depend on the flags and not on a change: stepping up from 1.0 still
// makes two calls.
TEST_F(SCtrlTest, SliderValuesAreSetSteppedAndClamped) {
  struct Case {
    double start, value;
    uint32_t flags;
    double expected;
    size_t calls;
  } cases[] = {
      {0.5, -1, 0x113, 0.51, 2},   {0.5, -1, 0x513, 0.501, 2},  {1.0, -1, 0x113, 1.0, 2},
      {0.5, -1, 0x213, 0.49, 2},   {0.5, 2.0, 0, 1.0, 0},       {0.5, -3, 0x1, 0.5, 1},
      {0.5, -1, 0x913, 0.51, 2},   {0.3, 0.7, 0x1, 0.7, 1},
  };
  for (const Case& c : cases) {
    SCtrl* f = Make(SCTRL_FADER, 200);
    f->value = c.start;
    calls_.seen.clear();
    SetSCtrlValue(f, c.value, c.flags);
    EXPECT_NEAR(f->value, c.expected, 1e-9) << std::hex << c.flags;
    EXPECT_EQ(calls_.seen.size(), c.calls) << std::hex << c.flags;
    FreeSCtrl(f);
  }
  // In display units: one display step of 0.5, fine 0.05, coarse 5.
  SCtrl* f = Make(SCTRL_FADER, 200);
  f->toDisplay = ToDb;
  f->fromDisplay = FromDb;
  f->displayStep = 0.5;
  f->value = 0.5;
  // 0x1000 steps in display units: -50 dB plus 0.5 is -49.5, which is 0.505. Here 0x800 does
  // count, as ten steps: -45 dB is 0.55. The result is only returned; each call starts from 0.5
  // again.
  EXPECT_NEAR(StepSliderValue(f, 0x1100), 0.505, 1e-6);
  EXPECT_NEAR(StepSliderValue(f, 0x1500), 0.5005, 1e-6);
  EXPECT_NEAR(StepSliderValue(f, 0x1900), 0.55, 1e-6);
  EXPECT_NEAR(StepSliderValue(f, 0x1200), 0.495, 1e-6);
  SetSCtrlValue(f, 0.25, SCV_LABEL);
  // The label shows the raw value through the default "%.2f" format, although toDisplay is set and
  // would give -75.
  EXPECT_STREQ(f->label, "0.25");
}

// A value of -1 toggles, but with flag 0x1 only if the button has an onChange. Other values round
// to the nearest state: 0.6 gives 1, 0.4 gives 0, and 2.0 gives 2. In the last row 0x10 does not
// apply the 0.0 to a button that changes on release.
TEST_F(SCtrlTest, ButtonStatesFollowTheValueRules) {
  struct Case {
    int32_t start;
    uint32_t style2;
    bool withChange;
    double value;
    uint32_t flags;
    int32_t expected;
  } cases[] = {
      {0, SCB_ON_RELEASE, false, -1, 0, 1},     {1, SCB_ON_RELEASE, false, -1, 0, 0},
      {0, SCB_ON_RELEASE, false, -1, 0x1, 0},   {0, SCB_ON_RELEASE, true, -1, 0x1, 1},
      {1, SCB_MOMENTARY, false, -1, 0, 0},      {0, SCB_ON_RELEASE, false, 2.0, 0, 2},
      {0, SCB_ON_RELEASE, false, 0.6, 0, 1},    {1, SCB_ON_RELEASE, false, 0.4, 0, 0},
      {1, SCB_ON_RELEASE, true, 0.0, 0x10, 1},
  };
  for (const Case& c : cases) {
    SCtrl* b = Make(SCTRL_BUTTON, 301);
    b->stateWord = c.start;
    b->style2 = c.style2;
    if (!c.withChange) b->onChange = nullptr;
    calls_.seen.clear();
    SetSCtrlValue(b, c.value, c.flags);
    EXPECT_EQ(b->stateWord, c.expected) << c.value << " " << c.flags;
    FreeSCtrl(b);
  }
  // The list is cleared in each row, so this checks the last row alone: one release call carrying
  // the kept state 1. New rows belong before it.
  ASSERT_EQ(calls_.seen.size(), 1u);
  EXPECT_EQ(calls_.seen[0], "release 301 1.000");
}

// The first fader goes from 0.6 to 0.7. A relative partner moves by the same 0.1, up to 0.3, or
// down to 0.5 when inverted. An absolute partner takes 0.7 itself, or 1 - 0.7 = 0.3 when inverted.
TEST_F(SCtrlTest, LinkGroupsCarryChangesRelativeAbsoluteAndInverted) {
  struct Case {
    uint32_t firstFlags, secondFlags;
    double secondStart;
    double expected;
  } cases[] = {
      {SCL_RELATIVE, SCL_RELATIVE, 0.2, 0.3},
      {SCL_RELATIVE, SCL_RELATIVE | SCL_INVERTED, 0.6, 0.5},
      {0, SCL_INVERTED, 0.5, 0.3},
      {0, 0, 0.1, 0.7},
  };
  for (const Case& c : cases) {
    SCtrl* a = Make(SCTRL_FADER, 200, 0);
    SCtrl* b = Make(SCTRL_FADER, 200, 1);
    a->value = 0.6;
    b->value = c.secondStart;
    SetSCtrlLinkGroup(a, 5, c.firstFlags);
    SetSCtrlLinkGroup(b, 5, c.secondFlags);
    SetSCtrlValue(a, 0.7, SCV_NOTIFY | SCV_LINK);
    EXPECT_NEAR(b->value, c.expected, 1e-9) << c.firstFlags << " " << c.secondFlags;
    // Both are freed so that group 5 holds only the next row's pair.
    FreeSCtrl(a);
    FreeSCtrl(b);
  }
}

// The link is followed only while Shift is up, so the second call changes a and leaves b at 1.
// Shift is released again before the checks, so it does not stay down for later tests.
TEST_F(SCtrlTest, ShiftKeepsALinkedButtonAlone) {
  SCtrl* a = Make(SCTRL_BUTTON, 301, 0);
  SCtrl* b = Make(SCTRL_BUTTON, 301, 1);
  SetSCtrlLinkGroup(a, 9, 0);
  SetSCtrlLinkGroup(b, 9, 0);
  SetSCtrlValue(a, 1.0, SCV_LINK);
  EXPECT_EQ(b->stateWord, 1);
  JxInputKey(VK_SHIFT, true);
  JxPumpMessages();
  SetSCtrlValue(a, 0.0, SCV_LINK);
  JxInputKey(VK_SHIFT, false);
  JxPumpMessages();
  EXPECT_EQ(a->stateWord, 0);
  EXPECT_EQ(b->stateWord, 1);
}

// No link group is set: being selected is enough for the others to follow f[0] by its change of
// 0.1, from 0.2 to 0.3 and from 0.8 to 0.9.
TEST_F(SCtrlTest, TheSelectionMovesTogetherFromItsReferences) {
  SCtrl* f[3];
  double starts[3] = {0.5, 0.2, 0.8};
  for (int i = 0; i < 3; ++i) {
    f[i] = Make(SCTRL_FADER, 200, i);
    f[i]->value = starts[i];
    f[i]->onSelect = OnSelect;
  }
  SelectSCtrls(&panel_, 200, 3, 0, -1, 0, -1);
  EXPECT_EQ(panel_.selectedCount, 3);
  SetSCtrlValue(f[0], 0.6, SCV_LINK);
  EXPECT_NEAR(f[1]->value, 0.3, 1e-9);
  EXPECT_NEAR(f[2]->value, 0.9, 1e-9);
  SelectSCtrls(&panel_, 0, 2, 0, -1, 0, -1);
  EXPECT_EQ(panel_.selectedCount, 0);
  EXPECT_EQ(calls_.seen.back(), "deselect 200 0.000");
}

// Each click works on the selection the previous one left, so the order of the calls matters.
TEST_F(SCtrlTest, ClicksSelectAsTheKeysSay) {
  SCtrl* f0 = Make(SCTRL_FADER, 200, 0);
  SCtrl* f1 = Make(SCTRL_FADER, 200, 1);
  SCtrl* f2 = Make(SCTRL_FADER, 200, 2);
  SCtrl* f3 = Make(SCTRL_FADER, 200, 3);
  SCtrl* mute = Make(SCTRL_BUTTON, 301, 0);
  SelectByClick(&panel_, f0, 0);
  EXPECT_EQ(panel_.current, f0);
  EXPECT_EQ(panel_.selectedCount, 1);
  SelectByClick(&panel_, f2, MK_CONTROL);
  EXPECT_EQ(panel_.selectedCount, 2);
  EXPECT_EQ(panel_.current, f2);
  // Shift selects the range of the same id between current and clicked.
  SelectByClick(&panel_, f0, MK_SHIFT);
  EXPECT_TRUE(f1->style & SCS_SELECTED);
  EXPECT_FALSE(f3->style & SCS_SELECTED);
  EXPECT_EQ(panel_.selectedCount, 3);
  // A Ctrl click on a button while a fader is current: the button alone.
  SelectByClick(&panel_, mute, MK_CONTROL);
  EXPECT_EQ(panel_.selectedCount, 1);
  EXPECT_TRUE(mute->style & SCS_SELECTED);
  EXPECT_EQ(panel_.current, mute);
  // Ctrl on the current control again deselects it; Ctrl+Shift toggles its inversion.
  SelectByClick(&panel_, mute, MK_CONTROL | MK_SHIFT);
  EXPECT_EQ(mute->linkFlags & SCL_INVERTED, SCL_INVERTED);
  SelectByClick(&panel_, mute, MK_CONTROL);
  EXPECT_EQ(panel_.selectedCount, 0);
  EXPECT_EQ(panel_.current, nullptr);
  // A click on nothing clears.
  SelectByClick(&panel_, f3, 0);
  SelectByClick(&panel_, nullptr, 0);
  EXPECT_EQ(panel_.selectedCount, 0);
  EXPECT_EQ(panel_.current, nullptr);
}

// The last argument picks the visual group: 3 moves only main (-3) and 1 only aux (-1), while the
// strip itself stays at 0. The second call also hides aux and marks its background stale. Contains
// takes the left and top edges as inside and the right edge, 0 + 30, as outside.
TEST_F(SCtrlTest, MovingFollowsTheVisualGroup) {
  SCtrl* strip = CreateChildSCtrl(&panel_, SCTRL_GROUP, 0, 0, 100, 300);
  SCtrl* aux = CreateChildSCtrl(strip, SCTRL_KNOB, 0, 10, 30, 30);
  SCtrl* main = CreateChildSCtrl(strip, SCTRL_FADER, 0, 100, 30, 150);
  SetSCtrlVisualGroup(aux, -1);
  SetSCtrlVisualGroup(main, -3);
  MoveSCtrl(strip, 0, -40, -1, 3);
  EXPECT_EQ(main->top, 60);
  EXPECT_EQ(aux->top, 10);
  EXPECT_EQ(strip->top, 0);
  MoveSCtrl(strip, 5, 0, 0, 1);
  EXPECT_EQ(aux->left, 5);
  EXPECT_FALSE(aux->state & SCST_VISIBLE);
  EXPECT_TRUE(aux->state & SCST_STALE_BACKGROUND);
  EXPECT_TRUE(main->state & SCST_VISIBLE);
  EXPECT_TRUE(SCtrlContains(main, 0, 60));
  EXPECT_FALSE(SCtrlContains(main, 30, 60));
}

// Global because closeEdit is a plain function; the test resets it before freeing.
bool gEditClosed = false;
void CloseEdit(SCtrlPanel* p, bool) {
  gEditClosed = true;
  p->editCtrl = nullptr;
}

// The panel points at children of the freed group as current, hovered and edited control, and
// counts one as selected. Each of these must be undone when the group goes, or the panel would
// keep pointers to freed controls. The open edit is closed through the panel's own closeEdit.
TEST_F(SCtrlTest, FreeingAContainerFreesItsTreeAndClearsThePanelsReferences) {
  SCtrl* group = CreateChildSCtrl(&panel_, SCTRL_GROUP, 0, 0, 100, 100);
  SCtrl* fader = CreateChildSCtrl(group, SCTRL_FADER, 0, 0, 30, 100);
  SCtrl* knob = CreateChildSCtrl(group, SCTRL_KNOB, 0, 0, 30, 30);
  SetSCtrlSelected(knob, true);
  panel_.current = knob;
  panel_.hovered = fader;
  panel_.editCtrl = fader;
  panel_.closeEdit = CloseEdit;
  gEditClosed = false;
  FreeSCtrl(group);
  EXPECT_TRUE(gEditClosed);
  EXPECT_EQ(panel_.current, nullptr);
  EXPECT_EQ(panel_.hovered, nullptr);
  EXPECT_EQ(panel_.selectedCount, 0);
  EXPECT_EQ(panel_.childCount, 0);
  EXPECT_EQ(FindSCtrl(&panel_, -1, -1, -1), nullptr);
}

TEST_F(SCtrlTest, TextsAreCutToTheirFields) {
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  // The size includes the terminator: 5 leaves four characters and touches nothing from buffer[5]
  // on. A null source or a size of 0 leaves the buffer as it was.
  CopyStringTerminated(buffer, "a long text", 5);
  EXPECT_STREQ(buffer, "a lo");
  EXPECT_EQ(buffer[5], 'x');
  CopyStringTerminated(buffer, nullptr, 5);
  CopyStringTerminated(buffer, "q", 0);
  EXPECT_STREQ(buffer, "a lo");
  SCtrl* s = Make(SCTRL_STATIC, 600);
  std::string longText(80, 'm');
  SetSCtrlText(s, longText.c_str(), 3, -1);
  // The text is cut to 49 characters. The -1 passed for the vertical offset leaves textDY at 0.
  EXPECT_EQ(std::strlen(s->text), 49u);
  EXPECT_EQ(s->textDX, 3);
  EXPECT_EQ(s->textDY, 0);
  UpdateSCtrlText(s, "Mute", -1);
  EXPECT_STREQ(s->text, "Mute");
}

}  // namespace
