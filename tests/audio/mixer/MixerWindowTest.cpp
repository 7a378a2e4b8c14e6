// The mixer window: it opens for the movie with a strip per track, snaps to
// its content, scrolls and counts its strips, keeps itself on the screens,
// folds sections when the screen is too low, and passes clicks, drags, the
// wheel and typed values to the controls, which write into the movie.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "audio/mixer/ButtonSymbols.h"
#include "audio/mixer/MixerChannelLaws.h"
#include "audio/mixer/MixerLayoutOps.h"
#include "audio/mixer/MixerWindowFixture.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "platform/gdi/TextPaintObserver.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls.h"
#include "platform/win/Folders.h"
#include "platform/mfc/Wnd.h"
#include "records/Sample.h"

namespace mixertest {
namespace {

TEST_F(MixerWindowTest, OpensForTheMovieWithAStripPerTrackAndClosesAgain) {
  ASSERT_NE(NewMovie(10, 48000), nullptr);
  HWND w = OpenMixer();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(MixerIsWindowOpen());
  EXPECT_EQ(GetMixerProject(), movie_);
  char title[32] = {};
  GetWindowText(w, title, sizeof title);
  EXPECT_STREQ(title, "Mixer");
  SCtrlPanel* p = Panel();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->stripCount, 10);
  EXPECT_EQ(p->visibleStrips, 8);
  // Eight strips of 66 and the master of 107, 435 high: the shipped skin.
  EXPECT_EQ(Client().cx, 8 * 66 + 107);
  EXPECT_EQ(Client().cy, 435);
  for (int i = 0; i < 10; ++i) {
    SCtrl* strip = GetTrackStrip(movie_, Track(i));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ((strip->state & SCST_VISIBLE) != 0, i < 8) << i;
  }
  EXPECT_EQ(FindStripSCtrl(movie_, Track(2), 200, 0)->left, 2 * 66 + 12);
  EXPECT_STREQ(FindStripSCtrl(movie_, Track(9), 304, 0)->text, "10");
  // The picture shows the strips: the fader tracks are drawn.
  QImage shown = JxReadWindowPixels(w, true);
  EXPECT_NE(shown.pixel(2 * 66 + 12 + 15, 200), shown.pixel(2 * 66 + 5, 200));
  EXPECT_EQ(MixerToggleWindow(movie_), 0);
  JxPumpMessages();
  EXPECT_FALSE(MixerIsWindowOpen());
  // Opened again, it comes back where it was.
  EXPECT_NE(OpenMixer(), nullptr);
}

// From the first opening every strip stands on the skin's strip picture
// (every second strip on its second picture), as the panel built again
// after a change of the track list shows it.
TEST_F(MixerWindowTest, EachStripStandsOnTheSkinsStripPictureFromTheFirstOpening) {
  ASSERT_NE(NewMovie(4, 48000), nullptr);
  HWND w = OpenMixer();
  ASSERT_NE(w, nullptr);
  JxPumpMessages();
  const QImage shown = JxReadWindowPixels(w, true);
  ASSERT_FALSE(shown.isNull());
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const QImage picture(QString::fromStdString(JxProgramDir() + (i ? "/Bitmaps/ms_track1.bmp" : "/Bitmaps/ms_track.bmp")));
    ASSERT_FALSE(picture.isNull());
    SCtrl* strip = GetTrackStrip(movie_, Track(i));
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(strip->bitmaps[0], nullptr) << "the strip has its background";
    // Places no control covers: the right edge of the aux and pan rows, and
    // the rows between the mute and solo buttons and the scroll bar.
    int same = 0, places = 0;
    for (int y : {80, 90, 140, 145, 360, 404, 412, 420})
      for (int x : {2, 61, 63}) {
        ++places;
        if ((shown.pixel(strip->left + x, y) | 0xFF000000u) == (picture.pixel(x, y) | 0xFF000000u)) ++same;
      }
    EXPECT_EQ(same, places) << "of " << places << " places of the strip's ground, " << same << " show its picture";
  }
}

// The buttons that carry a text in the shipped skin (a strip's plug-in
// button and its track number, the master's aux effect buttons) show their
// face under the whole box, and their names stand on it, off the menu
// button beside them.
TEST_F(MixerWindowTest, AButtonsFaceLiesUnderItsWholeTextAndTheTextStaysOffTheMenuBesideIt) {
  ASSERT_NE(NewMovie(4, 48000), nullptr);
  HWND w = OpenMixer();
  ASSERT_NE(w, nullptr);
  JxPumpMessages();
  const QImage shown = JxReadWindowPixels(w, true);
  ASSERT_FALSE(shown.isNull());
  const QRgb light = qRgb(104, 112, 128), dark = qRgb(24, 28, 36), ink = qRgb(224, 228, 236);
  auto at = [&](int x, int y) { return shown.pixel(x, y) | 0xFF000000u; };
  struct Case {
    const char* what;
    SCtrl* button;
    SCtrl* menu;  // beside it, or none
    const char* text;
  };
  const Case cases[] = {
      {"a strip's plug-in button", FindStripSCtrl(movie_, Track(0), MIXID_DIRX, 0),
       FindStripSCtrl(movie_, Track(0), MIXID_DIRXSEL, 0), "no effect"},
      {"a strip's track number", FindStripSCtrl(movie_, Track(1), 304, 0), nullptr, "2"},
      {"the first aux bus's effect button", FindMasterSCtrl(movie_, MIXID_MASTER_AUXDIRX, 0),
       FindMasterSCtrl(movie_, MIXID_MASTERAUXDIRXSEL, 0), nullptr},
      {"the second aux bus's effect button", FindMasterSCtrl(movie_, MIXID_MASTER_AUXDIRX, 1),
       FindMasterSCtrl(movie_, MIXID_MASTERAUXDIRXSEL, 1), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.button, nullptr);
    const SCtrl& b = *c.button;
    if (c.text) EXPECT_STREQ(b.text, c.text);
    ASSERT_GT(std::strlen(b.text), 0u);
    // The face's lit top edge and its dark bottom edge run the box's width.
    int off = 0;
    for (int x = b.left; x < b.left + b.width - 1; ++x)
      if (at(x, b.top) != light || at(x, b.top + b.height - 1) != dark) ++off;
    EXPECT_EQ(off, 0) << "of " << b.width - 1 << " columns of the box, " << off << " show no face's edge";
    // The text stands on the face: its ink inside the box.
    int inked = 0;
    for (int y = b.top + 1; y < b.top + b.height - 1; ++y)
      for (int x = b.left + 1; x < b.left + b.width - 1; ++x)
        if (at(x, y) == ink) ++inked;
    EXPECT_GT(inked, 4) << b.text;
    if (!c.menu) continue;
    // The menu button beside it keeps its own face: no letter of the text
    // reaches its left half, which holds no glyph of its own.
    const SCtrl& m = *c.menu;
    EXPECT_GE(m.left, b.left + b.width);
    int over = 0;
    for (int y = m.top + 1; y < m.top + m.height - 1; ++y)
      for (int x = m.left; x < m.left + (m.width - 5) / 2; ++x)
        if (at(x, y) == ink) ++over;
    EXPECT_EQ(over, 0) << "pixels of the text on the menu button";
  }
}

TEST_F(MixerWindowTest, ScrollingAndTheStripCountFollowTheButtonsAndTheBar) {
  ASSERT_NE(NewMovie(12, 48000), nullptr);
  ASSERT_NE(OpenMixer(), nullptr);
  SCtrlPanel* p = Panel();
  struct Case {
    const char* what;
    int32_t id, sub;
    bool shift;
    int32_t first, visible, width;
  } cases[] = {
      {"one column right", 504, 0, false, 2, 8, 635},
      {"to the end", 504, 0, false, 4, 8, 635},
      {"beyond the end", 504, 0, false, 4, 8, 635},
      {"one column left", 503, 0, false, 2, 8, 635},
      {"two more strips", 504, 0, true, 2, 10, 635 + 132},
      {"all twelve", 504, 0, true, 0, 12, 635 + 264},
      {"two fewer", 503, 0, true, 0, 10, 635 + 132},
      {"then right", 504, 0, false, 2, 10, 635 + 132},
  };
  for (const Case& c : cases) {
    SCtrl* button = FindSCtrl(p, c.id, -1, c.sub);
    ASSERT_NE(button, nullptr) << c.what;
    if (c.shift) JxInputKey(VK_SHIFT, true);
    Click(button);
    if (c.shift) JxInputKey(VK_SHIFT, false);
    Apart();
    EXPECT_EQ(p->firstStrip, c.first) << c.what;
    EXPECT_EQ(p->visibleStrips, c.visible) << c.what;
    EXPECT_EQ(Client().cx, c.width) << c.what;
  }
  // The first visible strip sits at the left, the ones before it are hidden.
  EXPECT_EQ(GetTrackStrip(movie_, Track(2))->left, 0);
  EXPECT_FALSE(GetTrackStrip(movie_, Track(1))->state & SCST_VISIBLE);
  // The bar's page and column steps.
  OnScrollBar(FindSCtrl(p, 502, -1, 0), movie_, kSCtrlNoIndex, 0, 16.0f);
  EXPECT_EQ(p->firstStrip, 0);
  OnScrollBar(FindSCtrl(p, 502, -1, 0), movie_, kSCtrlNoIndex, 0, 19.0f);
  EXPECT_EQ(p->firstStrip, 2);
  OnScrollBar(FindSCtrl(p, 502, -1, 0), movie_, kSCtrlNoIndex, 0, 0.99f);
  EXPECT_EQ(p->firstStrip, 2);  // capped at 12 - 10
  // A track beyond the visible ones becomes the last visible.
  MixerScrollToTrack(movie_, 0, true);
  EXPECT_EQ(p->firstStrip, 0);
}

TEST_F(MixerWindowTest, PairedStripsShowAnOddCountOneShortButAlwaysTheFirstColumn) {
  struct Case {
    int32_t tracks, visible;
  } cases[] = {{1, 2}, {2, 2}, {3, 2}, {5, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tracks);
    ASSERT_NE(NewMovie(c.tracks, 48000), nullptr);
    HWND w = OpenMixer();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Panel()->visibleStrips, c.visible);
    EXPECT_EQ(Client().cx, c.visible * 66 + 107);
    SCtrl* strip = GetTrackStrip(movie_, Track(0));
    EXPECT_TRUE(strip->state & SCST_VISIBLE);
    // The first strip's fader is drawn where the mouse finds it.
    SCtrl* fader = FindStripSCtrl(movie_, Track(0), 200, 0);
    EXPECT_EQ(fader->left, 12);
    QImage shown = JxReadWindowPixels(w, true);
    EXPECT_NE(shown.pixel(12 + 15, 200), shown.pixel(5, 200));
    // The scroll bar's right arrow follows the visible strips to the master.
    SCtrl* right = FindSCtrl(Panel(), kMixerScrollRight, -1, 0);
    SCtrl* bar = FindSCtrl(Panel(), kMixerScrollBar, -1, 0);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(bar->left + bar->width, right->left);
    EXPECT_EQ(right->left + right->width, GetMixerGroup(Panel(), kMixerGroupMaster)->left);
    MixerCloseWindow(movie_, 1);
    JxPumpMessages();
    MixerFreePanel(movie_, true);
    FreeProjectMixer(movie_);
    audiotest::DeleteProjektAndTexts(movie_);
    movie_ = nullptr;
  }
}

TEST_F(MixerWindowTest, TheWindowSnapsBackToItsContentSize) {
  ASSERT_NE(NewMovie(8, 48000), nullptr);
  HWND w = OpenMixer();
  ASSERT_NE(w, nullptr);
  RECT before;
  GetWindowRect(w, &before);
  const int frameX = (before.right - before.left) - Client().cx;
  const int frameY = (before.bottom - before.top) - Client().cy;
  // Within 5 pixels the size stays; a larger difference is undone.
  SetWindowPos(w, nullptr, 0, 0, 635 + 4 + frameX, 435 + frameY, SWP_NOMOVE | SWP_NOZORDER);
  JxPumpMessages();
  EXPECT_EQ(Client().cx, 639);
  SetWindowPos(w, nullptr, 0, 0, 900 + frameX, 300 + frameY, SWP_NOMOVE | SWP_NOZORDER);
  JxPumpMessages();
  EXPECT_EQ(Client().cx, 635);
  EXPECT_EQ(Client().cy, 435);
}

TEST_F(MixerWindowTest, RectanglesOnAndOffTheScreen) {
  JxSetScreens({RECT{0, 0, 1024, 768}});
  struct Case {
    RECT rect;
    int32_t expected;
  } cases[] = {
      {{100, 100, 700, 500}, 0},
      {{100, 744, 700, 900}, 2},   // 9 rows above the 15-pixel margin
      {{1000, 100, 1300, 500}, 1}, // 9 columns
      {{-900, 100, -100, 500}, 3},
      {{500, 800, 900, 1000}, 2},  // below, its left edge within the width
  };
  for (const Case& c : cases) EXPECT_EQ(TestRectOnScreen(&c.rect), c.expected) << c.rect.left << "," << c.rect.top;
}

TEST_F(MixerWindowTest, ARememberedPlaceOffTheScreenMovesToTheCorner) {
  ASSERT_NE(NewMovie(4, 48000), nullptr);
  ProgramSettings.SmallMixerWindow[0] = 5000;
  ProgramSettings.SmallMixerWindow[1] = 5000;
  HWND w = OpenMixer();
  ASSERT_NE(w, nullptr);
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  // Moved so that 5 rows stay on the screen, it goes back to the top.
  SetWindowPos(w, nullptr, 200, 980, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  JxPumpMessages();
  GetWindowRect(w, &r);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.left, 200);
  SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  JxPumpMessages();
  // Closing remembers the place.
  MixerCloseWindow(movie_, 1);
  JxPumpMessages();
  EXPECT_EQ(ProgramSettings.SmallMixerWindow[0], 0);
  EXPECT_EQ(ProgramSettings.SmallMixerWindow[1], 0);
}

TEST_F(MixerWindowTest, ALowScreenFoldsTheSectionsInTheirOrder) {
  JxSetScreens({RECT{0, 0, 1024, 470}});
  ASSERT_NE(NewMovie(4, 48000), nullptr);
  ASSERT_NE(OpenMixer(), nullptr);
  SCtrlPanel* p = Panel();
  // fx2, aux2 and input have no height in the shipped skin; aux's 58 rows go.
  for (int32_t code : {9, 8, 7, 1}) EXPECT_TRUE(p->panelFlags & MixerSectionHideMask(code)) << code;
  EXPECT_EQ(p->height, 435 - 58);
  EXPECT_EQ(Client().cy, 435 - 58);
  EXPECT_FALSE(FindStripSCtrl(movie_, Track(0), 202, 0)->state & SCST_VISIBLE);
}

// Folded, a strip keeps its head band (the number, the plug-in row and the
// "AUX" caption under it, which have no fold of their own) and leaves out
// just the aux band's rows: what lies under the band closes up under the
// head, as in the strip that is not folded.
TEST_F(MixerWindowTest, AFoldedStripKeepsItsHeadBandAndClosesUpUnderIt) {
  ASSERT_NE(NewMovie(4, 48000), nullptr);
  HWND w = OpenMixer();
  ASSERT_NE(w, nullptr);
  SCtrl* strip = GetTrackStrip(movie_, Track(0));
  ASSERT_NE(strip, nullptr);
  const int left = strip->left, right = strip->right;
  const int fader = FindStripSCtrl(movie_, Track(0), 200, 0)->bottom;
  const QImage open = JxReadWindowPixels(w, true);
  ASSERT_FALSE(open.isNull());
  // The mixer started again on a low screen, with no place remembered.
  MixerShutdown();
  JxPumpMessages();
  for (int32_t& v : ProgramSettings.SmallMixerWindow) v = -1;
  JxSetScreens({RECT{0, 0, 1024, 470}});
  ASSERT_EQ(MixerInit(), 1);
  w = OpenMixer();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(Panel()->panelFlags & MixerSectionHideMask(1));
  const QImage folded = JxReadWindowPixels(w, true);
  ASSERT_FALSE(folded.isNull());
  constexpr int kHead = 34, kAux = 58;
  auto rowsDiffer = [&](int from, int to, int shift) {
    int differ = 0;
    for (int y = from; y < to; ++y)
      for (int x = left; x < right; ++x) differ += folded.pixel(x, y) != open.pixel(x, y + shift);
    return differ;
  };
  EXPECT_EQ(rowsDiffer(0, kHead, 0), 0) << "the head band as in the open strip";
  EXPECT_EQ(rowsDiffer(kHead, fader - kAux, kAux), 0) << "under the head, what lay under the aux band";
}

// The fold of a low screen takes the master's aux returns along: its faders
// and meters stand level with the strips', and its title is drawn inside
// the shorter window.
TEST_F(MixerWindowTest, ALowScreensFoldTakesTheMastersAuxSectionAlong) {
  JxSetScreens({RECT{0, 0, 1024, 470}});
  ASSERT_NE(NewMovie(4, 48000), nullptr);
  HWND w = OpenMixer();
  ASSERT_NE(w, nullptr);
  JxPumpMessages();
  ASSERT_EQ(Client().cy, 435 - 58);
  SCtrl* strip = FindStripSCtrl(movie_, Track(0), 200, 0);
  for (int sub = 0; sub < 2; ++sub) {
    SCOPED_TRACE(sub);
    EXPECT_FALSE(FindSCtrl(Panel(), 211, -1, sub)->state & SCST_VISIBLE) << "the master's aux return";
    EXPECT_EQ(FindSCtrl(Panel(), 210, -1, sub)->top, strip->top);
    EXPECT_EQ(FindSCtrl(Panel(), 221, -1, sub)->top, FindStripSCtrl(movie_, Track(0), 220, 0)->top);
  }
  const QImage shown = JxReadWindowPixels(w, true);
  ASSERT_FALSE(shown.isNull());
  SCtrl* master = FindSCtrl(Panel(), kMixerGroupMaster, -1, -1);
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(master->height, 435 - 58);
  int title = 0, knobs = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = master->left; x < std::min<int>(shown.width(), master->right); ++x) {
      const QRgb c = shown.pixel(x, y);
      if (y > strip->bottom && qRed(c) > 200 && qGreen(c) > 130 && qGreen(c) < 200 && qBlue(c) < 110) ++title;
      if (y < strip->top && qGreen(c) > qRed(c) + 40 && qGreen(c) > qBlue(c) + 20) ++knobs;
    }
  EXPECT_GT(title, 40) << "the title in the window";
  EXPECT_EQ(knobs, 0) << "no aux knob above the master's faders";
}

TEST_F(MixerWindowTest, DragsClicksTheWheelAndTypedValuesReachTheMovie) {
  ASSERT_NE(NewMovie(4, 48000), nullptr);
  ASSERT_NE(OpenMixer(), nullptr);
  // Drag the second track's fader down by 60 pixels.
  SCtrl* fader = FindStripSCtrl(movie_, Track(1), 200, 0);
  const double v0 = fader->value;
  const int thumb = static_cast<int>(fader->geomC > 0 ? (fader->height - fader->geomC) * (1 - v0) : 0) + 19;
  POINT at = ScreenOf(fader, 13, thumb);
  JxInputMouseMove(at);
  JxInputMouseButton(at, VK_LBUTTON, true);
  JxPumpMessages();
  for (int dy = 20; dy <= 60; dy += 20) {
    JxInputMouseMove(POINT{at.x, at.y + dy});
    JxPumpMessages();
  }
  JxInputMouseButton(POINT{at.x, at.y + 60}, VK_LBUTTON, false);
  JxPumpMessages();
  Apart();
  EXPECT_LT(fader->value, v0);
  EXPECT_EQ(Track(1)->si_Volume, TrackVolumeFromFader(fader->value));
  EXPECT_EQ(Track(0)->si_Volume, 32767);
  EXPECT_GT(movie_->pi_ChangeCount, 0);
  // The wheel over the pan knob after a click on it: one step to the right.
  SCtrl* pan = FindStripSCtrl(movie_, Track(2), 201, 0);
  Click(pan);
  Apart();
  const int32_t before = Track(2)->si_Pan;
  POINT over = ScreenOf(pan, pan->width / 2, pan->height / 2);
  JxInputMouseWheel(over, 120);
  JxPumpMessages();
  EXPECT_GT(Track(2)->si_Pan, before);
  EXPECT_EQ(Track(2)->si_Pan, PanFromKnob(pan->value));
  // A value typed into the fader's box: 0 dB stores unity.
  MixerEditOpen(fader);
  ASSERT_NE(Panel()->editWindow, nullptr);
  JxTypeText("0");
  JxPressKey(VK_RETURN);
  JxPumpMessages();
  EXPECT_EQ(Panel()->editWindow, nullptr);
  EXPECT_EQ(Track(1)->si_Volume, 32767);
  EXPECT_STREQ(fader->label, " 0.0");
  // Escape leaves the value.
  MixerEditOpen(fader);
  JxTypeText("-20");
  JxPressKey(VK_ESCAPE);
  JxPumpMessages();
  EXPECT_EQ(Track(1)->si_Volume, 32767);
}

// The value box of a fader is a number field: the arrow keys step the
// number by the fader's display step, Return takes it, and a text that is
// no number leaves the fader as it was.
TEST_F(MixerWindowTest, TheValueBoxStepsItsNumberWithTheArrowKeys) {
  ASSERT_NE(NewMovie(2, 48000), nullptr);
  ASSERT_NE(OpenMixer(), nullptr);
  SCtrl* fader = FindStripSCtrl(movie_, Track(0), 200, 0);
  ASSERT_NE(fader, nullptr);
  auto boxText = [&] {
    char text[64] = {};
    GetWindowText(Panel()->editWindow, text, sizeof text);
    return std::string(text);
  };
  MixerEditOpen(fader);
  ASSERT_NE(Panel()->editWindow, nullptr);
  EXPECT_NE(Panel()->editObject, nullptr);
  EXPECT_EQ(boxText(), "0.0");
  for (int i = 0; i < 3; ++i) JxPressKey(VK_UP);
  JxPressKey(VK_DOWN);
  JxPumpMessages();
  EXPECT_EQ(boxText(), "0.2");
  JxPressKey(VK_RETURN);
  JxPumpMessages();
  EXPECT_EQ(Panel()->editWindow, nullptr);
  EXPECT_EQ(Panel()->editObject, nullptr);
  EXPECT_NEAR(FaderToDb(fader->value), 0.2, 1e-4);
  EXPECT_EQ(Track(0)->si_Volume, TrackVolumeFromFader(fader->value));
  const double before = fader->value;
  MixerEditOpen(fader);
  JxTypeText("abc");
  JxPressKey(VK_RETURN);
  JxPumpMessages();
  EXPECT_EQ(Panel()->editWindow, nullptr);
  EXPECT_NEAR(fader->value, before, 1e-6);
}

// A negative number stepped with the arrow keys reads whole in the box: the
// caret stands after its last digit, not on its minus sign at the left edge,
// where "-5.8" read as "|5.8".
TEST_F(MixerWindowTest, ASteppedNumberReadsWholeWithTheCaretAfterIt) {
  ASSERT_NE(NewMovie(3, 48000), nullptr);
  HWND w = OpenMixer();
  ASSERT_NE(w, nullptr);
  SCtrl* fader = FindStripSCtrl(movie_, Track(2), 200, 0);
  ASSERT_NE(fader, nullptr);
  SetSCtrlValue(fader, DbToFader(-6.0), SCV_NOTIFY);
  MixerEditOpen(fader);
  HWND box = Panel()->editWindow;
  ASSERT_NE(box, nullptr);
  DWORD start = 0, end = 0;
  SendMessage(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u) << "the box opens with its whole number selected";
  EXPECT_EQ(end, 4u);
  JxPressKey(VK_UP);
  JxPressKey(VK_UP);
  JxPumpMessages();
  char text[64] = {};
  GetWindowText(box, text, sizeof text);
  EXPECT_STREQ(text, "-5.8");
  SendMessage(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 4u) << "the caret after the number";
  EXPECT_EQ(end, 4u);
  // What the box draws: the caret's bar stands right of every column of the
  // number's ink, so the minus shows whole at the left.
  const QImage shown = JxReadWindowPixels(box, true);
  ASSERT_FALSE(shown.isNull());
  int bar = -1, ink = -1, first = shown.width();
  for (int x = 0; x < shown.width(); ++x) {
    int lit = 0;
    for (int y = 0; y < shown.height(); ++y)
      if (qGray(shown.pixel(x, y)) > 150) ++lit;
    if (lit >= shown.height() * 2 / 3) bar = x;
    else if (lit > 0) {
      ink = std::max(ink, x);
      first = std::min(first, x);
    }
  }
  ASSERT_GE(ink, 0) << "the number is drawn";
  if (bar >= 0) EXPECT_GT(bar, ink) << "the caret's bar after the last digit";
  MixerEditClose(fader, false);
  JxPumpMessages();
}

// The master section of the window carries its title at its foot and a
// "Peak" under each peak value, and its second aux bus's buttons end inside
// its frame, clear of the window's right edge.
TEST_F(MixerWindowTest, TheMasterShowsItsTitleAndPeakLabelsAndKeepsItsButtonsOffTheEdge) {
  ASSERT_NE(NewMovie(10, 48000), nullptr);
  HWND w = OpenMixer();
  ASSERT_NE(w, nullptr);
  JxPumpMessages();
  const QImage shown = JxReadWindowPixels(w, true);
  ASSERT_FALSE(shown.isNull());
  SCtrl* master = FindSCtrl(Panel(), kMixerGroupMaster, -1, -1);
  ASSERT_NE(master, nullptr);
  RECT client;
  GetClientRect(w, &client);
  auto count = [&](int left, int top, int right, int bottom, auto&& wanted) {
    int n = 0;
    for (int y = std::max(0, top); y < std::min(shown.height(), bottom); ++y)
      for (int x = std::max(0, left); x < std::min(shown.width(), right); ++x)
        if (wanted(shown.pixel(x, y))) ++n;
    return n;
  };
  auto amber = [](QRgb c) { return qRed(c) > 200 && qGreen(c) > 130 && qGreen(c) < 200 && qBlue(c) < 110; };
  auto grey = [](QRgb c) { return qGray(c) > 140 && std::abs(qRed(c) - qBlue(c)) < 30; };
  SCtrl* fader = FindSCtrl(Panel(), 210, -1, 0);
  ASSERT_NE(fader, nullptr);
  // The foot band: under the peak values, above the panel's end.
  EXPECT_GT(count(master->left, fader->bottom + 50, master->right, master->bottom, amber), 40) << "the title";
  for (int sub = 0; sub < 2; ++sub) {
    SCOPED_TRACE(sub);
    SCtrl* peak = FindSCtrl(Panel(), 223, -1, sub);
    ASSERT_NE(peak, nullptr);
    EXPECT_GT(count(peak->left, peak->bottom, peak->right, peak->bottom + 12, grey), 15) << "the Peak label";
  }
  SCtrl* menu = FindSCtrl(Panel(), 323, -1, 1);
  ASSERT_NE(menu, nullptr);
  EXPECT_LE(menu->right, master->right - 3);
  EXPECT_LE(menu->right, client.right - 3) << "columns between the button and the window's edge";
}

// A fader's value box stands over its label inside its own strip: the
// strip's frame on either side and the next strip stay as they were drawn,
// and the box still covers the label's text.
TEST_F(MixerWindowTest, TheValueBoxStaysInsideItsStripOverTheLabel) {
  ASSERT_NE(NewMovie(4, 48000), nullptr);
  HWND w = OpenMixer();
  ASSERT_NE(w, nullptr);
  for (int i : {0, 2, 3}) {
    SCOPED_TRACE(i);
    SCtrl* strip = GetTrackStrip(movie_, Track(i));
    SCtrl* fader = FindStripSCtrl(movie_, Track(i), 200, 0);
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(fader, nullptr);
    JxPumpMessages();
    const QImage before = JxReadWindowPixels(w, true);
    MixerEditOpen(fader);
    ASSERT_NE(Panel()->editWindow, nullptr);
    JxPumpMessages();
    const QImage open = JxReadWindowPixels(w, true);
    RECT box;
    GetWindowRect(Panel()->editWindow, &box);
    MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&box), 2);
    const int label = fader->left + fader->labelRect[0], labelRight = label + fader->labelRect[2];
    EXPECT_LE(box.left, label);
    EXPECT_GE(box.right, labelRight);
    EXPECT_EQ(box.right - box.left, fader->labelRect[2] + 15);
    // The strip's right frame, its neighbour's left frame and the columns
    // of the next strip keep their picture in the box's rows.
    int changed = 0;
    for (int y = static_cast<int>(box.top); y < box.bottom; ++y)
      for (int x = strip->left + 64; x < strip->left + 66 + 14; ++x)
        if (x < before.width() && before.pixel(x, y) != open.pixel(x, y)) ++changed;
    EXPECT_EQ(changed, 0) << "pixels of the strip's edge and the next strip under the box " << box.left << ".."
                          << box.right << " of the strip " << strip->left << ".." << strip->left + 66;
    EXPECT_GE(box.left, strip->left + 2);
    MixerEditClose(fader, false);
    JxPumpMessages();
  }
}

// The mixer's small buttons show pictures of what they do, not a lone dot:
// the scroll buttons arrows to their side, every menu button an arrow
// pointing down to its menu, and the master's link, reset, info, sound
// effects, vocoder and plug-in buttons each a picture of its own.
TEST_F(MixerWindowTest, TheSmallButtonsShowPicturesOfWhatTheyDo) {
  ASSERT_NE(NewMovie(10, 48000), nullptr);
  HWND w = OpenMixer();
  ASSERT_NE(w, nullptr);
  JxPumpMessages();
  const QImage shown = JxReadWindowPixels(w, true);
  ASSERT_FALSE(shown.isNull());
  using S = ButtonSymbol;
  auto symbol = [&](SCtrl* c) {
    EXPECT_NE(c, nullptr);
    if (!c) return S(shown, 0, 0, 2, 2);
    EXPECT_TRUE(c->state & SCST_VISIBLE) << c->id;
    return S(shown, c->left, c->top, c->width, c->height);
  };
  SCtrlPanel* p = Panel();
  EXPECT_TRUE(symbol(FindSCtrl(p, MIXID_SCROLL_LEFT, -1, 0)).PointsLeft());
  EXPECT_TRUE(symbol(FindSCtrl(p, MIXID_SCROLL_RIGHT, -1, 0)).PointsRight());
  struct Menu {
    const char* what;
    SCtrl* button;
  };
  const Menu menus[] = {
      {"a strip's plug-in menu", FindStripSCtrl(movie_, Track(0), MIXID_DIRXSEL, 0)},
      {"the first aux bus's menu", FindMasterSCtrl(movie_, MIXID_MASTERAUXDIRXSEL, 0)},
      {"the second aux bus's menu", FindMasterSCtrl(movie_, MIXID_MASTERAUXDIRXSEL, 1)},
      {"the master chain's menu", FindMasterSCtrl(movie_, MIXID_MASTERDIRXSEL, 0)},
  };
  for (const Menu& m : menus) {
    SCOPED_TRACE(m.what);
    const S arrow = symbol(m.button);
    EXPECT_TRUE(arrow.PointsDown());
    EXPECT_GE(arrow.Bounds().W(), 3);
  }
  const int32_t master[] = {MIXID_MASTER_TRACKLINK, MIXID_STEREORESET, MIXID_MASTER_INFO, MIXID_AUDIOFXPAGE,
                            MIXID_AUDIOFXPAGE2, MIXID_MASTER_DIRX};
  std::vector<S> pictures;
  for (int32_t id : master) {
    SCOPED_TRACE(id);
    pictures.push_back(symbol(FindMasterSCtrl(movie_, id, 0)));
    EXPECT_GE(pictures.back().Count(), 12) << "more than a dot";
    EXPECT_GE(pictures.back().Bounds().H(), 5);
  }
  for (size_t i = 0; i < pictures.size(); ++i)
    for (size_t j = i + 1; j < pictures.size(); ++j) EXPECT_FALSE(pictures[i] == pictures[j]) << master[i] << " " << master[j];
}

// The aux buses' effect buttons are wide enough for "no effect": its ink
// stays inside the button's face, off its edges and off the menu button.
TEST_F(MixerWindowTest, AnAuxEffectButtonHoldsNoEffectInsideItsFace) {
  ASSERT_NE(NewMovie(2, 48000), nullptr);
  HWND w = OpenMixer();
  ASSERT_NE(w, nullptr);
  JxPumpMessages();
  const QImage shown = JxReadWindowPixels(w, true);
  // The text's ink and its smoothed edge: far lighter than any face or frame.
  auto inked = [&](int x, int y) { return qGray(shown.pixel(x, y)) > 150; };
  for (int sub = 0; sub < 2; ++sub) {
    SCOPED_TRACE(sub);
    SCtrl* b = FindMasterSCtrl(movie_, MIXID_MASTER_AUXDIRX, sub);
    SCtrl* menu = FindMasterSCtrl(movie_, MIXID_MASTERAUXDIRXSEL, sub);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(menu, nullptr);
    if (sub == 1) EXPECT_STREQ(b->text, "no effect");
    int first = -1, last = -1;
    for (int x = b->left; x <= menu->left; ++x)
      for (int y = b->top + 1; y < b->top + b->height - 1; ++y)
        if (inked(x, y)) {
          if (first < 0) first = x;
          last = x;
        }
    ASSERT_GE(first, 0) << "the text is drawn";
    // A pixel of face at least between the text and each edge's bevel.
    EXPECT_GE(first, b->left + 2) << "the text starts inside the face";
    EXPECT_LE(last, b->left + b->width - 3) << "and ends before its right edge";
    EXPECT_LE(menu->left + menu->width, 107 + FindMasterSCtrl(movie_, MIXID_MASTER_VOLUME, 0)->parent->left)
        << "the menu button stays inside the master";
  }
}

// A plug-in's name on a lit effect box reads on its face as on an unlit one:
// in every row of its letters the text stands at 4.5 : 1 or better against
// the face beside it.
TEST_F(MixerWindowTest, AnEffectBoxsTextReadsOnItsLitAndItsUnlitFace) {
  ASSERT_NE(NewMovie(4, 48000), nullptr);
  HWND w = OpenMixer();
  ASSERT_NE(w, nullptr);
  SCtrl* auxOn = FindMasterSCtrl(movie_, MIXID_MASTER_AUXDIRX, 0);
  SCtrl* auxOff = FindMasterSCtrl(movie_, MIXID_MASTER_AUXDIRX, 1);
  SCtrl* stripOn = FindStripSCtrl(movie_, Track(0), MIXID_DIRX, 0);
  SCtrl* stripOff = FindStripSCtrl(movie_, Track(1), MIXID_DIRX, 0);
  SCtrl* number = FindStripSCtrl(movie_, Track(2), MIXID_TRACKINFO, 0);
  for (SCtrl* lit : {auxOn, stripOn}) {
    ASSERT_NE(lit, nullptr);
    SetSCtrlText(lit, "Reverb", -1, -1);
    lit->stateWord = 1;
    InvalidateSCtrl(lit);
  }
  JxPumpMessages();
  const QImage shown = JxReadWindowPixels(w, true);
  ASSERT_FALSE(shown.isNull());
  auto luminance = [](QRgb c) {
    auto lin = [](int v) {
      const double x = v / 255.0;
      return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
  };
  struct Case {
    const char* what;
    SCtrl* box;
  };
  const Case cases[] = {{"the lit aux effect box", auxOn},      {"the unlit aux effect box", auxOff},
                        {"a strip's lit plug-in box", stripOn}, {"a strip's unlit plug-in box", stripOff},
                        {"a strip's track number", number}};
  const QRgb ink = qRgb(224, 228, 236);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.box, nullptr);
    const SCtrl& b = *c.box;
    int rows = 0;
    double worst = 100;
    for (int y = b.top + 1; y < b.top + b.height - 1; ++y) {
      bool inked = false;
      for (int x = b.left + 2; x < b.left + b.width - 2; ++x) inked |= (shown.pixel(x, y) | 0xFF000000u) == ink;
      if (!inked) continue;
      ++rows;
      // The face just inside the box's bevel, on the letters' row.
      const double ground = luminance(shown.pixel(b.left + 1, y));
      worst = std::min(worst, (luminance(ink) + 0.05) / (ground + 0.05));
    }
    EXPECT_GE(rows, 4) << "the text is drawn in the skin's text colour";
    EXPECT_GE(worst, 4.5);
  }
  // The lit face is the skin's amber, not the unlit grey.
  const QRgb litFace = shown.pixel(auxOn->left + 1, auxOn->top + auxOn->height / 2);
  EXPECT_GT(qRed(litFace), qBlue(litFace) + 60);
}

// Each strip's number stands in the middle of its button.
TEST_F(MixerWindowTest, EachStripsNumberStandsInTheMiddleOfItsButton) {
  ASSERT_NE(NewMovie(10, 48000), nullptr);
  HWND w = OpenMixer();
  ASSERT_NE(w, nullptr);
  JxPumpMessages();
  const QImage shown = JxReadWindowPixels(w, true);
  ASSERT_FALSE(shown.isNull());
  for (int track : {0, 4, 9}) {
    SCOPED_TRACE(track);
    SCtrl* b = FindStripSCtrl(movie_, Track(track), MIXID_TRACKINFO, 0);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(std::string(b->text), std::to_string(track + 1));
    int left = b->right, right = -1, top = b->bottom, bottom = -1;
    for (int y = b->top + 1; y < b->top + b->height - 1; ++y)
      for (int x = b->left + 1; x < b->left + b->width - 1; ++x)
        if (qGray(shown.pixel(x, y)) > 150) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    ASSERT_GE(right, left) << "the number is drawn";
    const int before = left - b->left, after = b->left + b->width - 1 - right;
    // The text's box is centred; a glyph's ink keeps a column of bearing on its right.
    EXPECT_LE(std::abs(before - after), 2) << before << " columns before the number, " << after << " after it";
    const int above = top - b->top, below = b->top + b->height - 1 - bottom;
    EXPECT_LE(std::abs(above - below), 1) << above << " rows above the number, " << below << " below it";
  }
}

// Under its mute and solo buttons each strip shows its track's name, a
// track without a name its number, and a track renamed in the movie shows
// its new name once the mixer is filled from the movie again.
TEST_F(MixerWindowTest, EachStripShowsItsTracksNameUnderItsButtons) {
  ASSERT_NE(NewMovie(4, 48000), nullptr);
  std::snprintf(Track(0)->si_TrackName, kTrackNameSize, "%s", "Voice-over");
  std::snprintf(Track(1)->si_TrackName, kTrackNameSize, "%s", "Music");
  HWND w = OpenMixer();
  ASSERT_NE(w, nullptr);
  JxPumpMessages();
  // The columns the label's light ink spans on its strip, or none.
  auto inkOf = [&](SCtrl* label) {
    const QImage shown = JxReadWindowPixels(w, true);
    SCtrl* strip = label->parent;
    int left = strip->left + strip->width, right = -1;
    for (int y = label->top; y < label->top + label->height; ++y)
      for (int x = strip->left; x < strip->left + strip->width; ++x)
        if (qGray(shown.pixel(x, y)) > 150) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    return std::pair<int, int>(left - label->left, right - label->left);
  };
  SCtrl* mute = FindStripSCtrl(movie_, Track(0), MIXID_MUTE, 0);
  ASSERT_NE(mute, nullptr);
  struct Case {
    int track;
    const char* shown;
  };
  int widths[3] = {};
  const Case cases[] = {{0, "Voice-over"}, {1, "Music"}, {2, "Track 3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    SCtrl* label = FindStripSCtrl(movie_, Track(c.track), MIXID_TEXT_INFO, 0);
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->text, c.shown);
    EXPECT_GE(label->top, mute->top + mute->height) << "the name stands under the buttons";
    const auto [left, right] = inkOf(label);
    ASSERT_GE(right, left) << "the name is drawn";
    widths[c.track] = right - left + 1;
    // Centred in its box, a glyph's bearing either side.
    EXPECT_LE(std::abs(left - (label->width - 1 - right)), 2) << left << " columns before, " << label->width - 1 - right
                                                               << " after";
  }
  EXPECT_GT(widths[0], widths[1]) << "the longer name draws wider";
  std::snprintf(Track(1)->si_TrackName, kTrackNameSize, "%s", "Summer holiday Italy");
  RefreshMixerByKind(0);
  JxPumpMessages();
  SCtrl* renamed = FindStripSCtrl(movie_, Track(1), MIXID_TEXT_INFO, 0);
  EXPECT_STREQ(renamed->text, "Summer holiday Italy");
  const auto [left, right] = inkOf(renamed);
  EXPECT_GT(right - left + 1, widths[1]) << "the new name is drawn";
  EXPECT_GE(left, 0) << "a long name keeps inside its box";
  EXPECT_LT(right, renamed->width) << "a long name keeps inside its box";
}

// A track renamed while the mixer is open (the arranger names a track after
// the folder of its first object's file, and empties the name of a track
// left without objects) shows its new name on its strip at the mixer's next
// tick, without the mixer being filled from the movie again.
std::vector<std::string>& DrawnTexts() {
  static std::vector<std::string> texts;
  return texts;
}
void RecordDrawnText(const JxTextPaint& paint) { DrawnTexts().push_back(paint.text); }

TEST_F(MixerWindowTest, ARenamedTrackShowsItsNewNameOnItsStripAtTheNextTick) {
  ASSERT_NE(NewMovie(4, 48000), nullptr);
  std::snprintf(Track(1)->si_TrackName, kTrackNameSize, "%s", "Music");
  HWND w = OpenMixer();
  ASSERT_NE(w, nullptr);
  JxPumpMessages();
  struct Case {
    int track;
    const char* name;   // written into the track as the arranger does
    const char* shown;  // what its strip then draws
  };
  const Case cases[] = {{0, "Holiday 2026", "Holiday 2026"}, {1, "", "Track 2"}, {2, "Midi", "Midi"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    std::snprintf(Track(c.track)->si_TrackName, kTrackNameSize, "%s", c.name);
    DrawnTexts().clear();
    const JxTextPaintObserver previous = JxSetTextPaintObserver(&RecordDrawnText);
    JxAdvanceClock(kMixerMeterPeriod + 1);
    JxPumpMessages();
    JxSetTextPaintObserver(previous);
    SCtrl* label = FindStripSCtrl(movie_, Track(c.track), MIXID_TEXT_INFO, 0);
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->text, c.shown);
    EXPECT_NE(std::find(DrawnTexts().begin(), DrawnTexts().end(), c.shown), DrawnTexts().end())
        << "the strip draws its new name";
  }
  EXPECT_STREQ(FindStripSCtrl(movie_, Track(0), MIXID_TEXT_INFO, 0)->text, "Holiday 2026")
      << "the other strips keep their names";
  // A tick with no rename draws no name again.
  DrawnTexts().clear();
  const JxTextPaintObserver previous = JxSetTextPaintObserver(&RecordDrawnText);
  JxAdvanceClock(kMixerMeterPeriod + 1);
  JxPumpMessages();
  JxSetTextPaintObserver(previous);
  EXPECT_EQ(std::find(DrawnTexts().begin(), DrawnTexts().end(), "Midi"), DrawnTexts().end());
}

// The master's aux row ends where the row of buttons above it ends, the
// master's ground between its last menu button and the master's edge.
TEST_F(MixerWindowTest, TheAuxRowKeepsTheMarginOfTheButtonsAboveIt) {
  ASSERT_NE(NewMovie(10, 48000), nullptr);
  HWND w = OpenMixer();
  ASSERT_NE(w, nullptr);
  JxPumpMessages();
  const QImage shown = JxReadWindowPixels(w, true);
  ASSERT_FALSE(shown.isNull());
  SCtrl* master = FindSCtrl(Panel(), kMixerGroupMaster, -1, -1);
  SCtrl* close = FindMasterSCtrl(movie_, MIXID_CLOSE, 0);
  SCtrl* menu = FindMasterSCtrl(movie_, MIXID_MASTERAUXDIRXSEL, 1);
  SCtrl* first = FindMasterSCtrl(movie_, MIXID_MASTER_AUXDIRX, 0);
  ASSERT_NE(master, nullptr);
  ASSERT_NE(close, nullptr);
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(menu->left + menu->width, close->left + close->width);
  EXPECT_GE(first->left - master->left, 3);
  // Between the menu button and the master's frame line: three columns of
  // the master's ground, as before the row's first box.
  const int y = menu->top + menu->height / 2;
  const QRgb ground = shown.pixel(first->left - 1, y);
  for (int x = menu->left + menu->width; x < menu->left + menu->width + 3; ++x)
    EXPECT_EQ(qGray(shown.pixel(x, y)), qGray(ground)) << x;
}

TEST_F(MixerWindowTest, ShiftMutesOneTrackAloneAndADoubleClickSolosOne) {
  ASSERT_NE(NewMovie(4, 48000), nullptr);
  ASSERT_NE(OpenMixer(), nullptr);
  Click(FindStripSCtrl(movie_, Track(0), 301, 0));
  Apart();
  Click(FindStripSCtrl(movie_, Track(1), 301, 0));
  Apart();
  EXPECT_TRUE(Track(0)->si_TrackFlags & TRACK_MUTE);
  EXPECT_TRUE(Track(1)->si_TrackFlags & TRACK_MUTE);
  JxInputKey(VK_SHIFT, true);
  Click(FindStripSCtrl(movie_, Track(2), 301, 0));
  JxInputKey(VK_SHIFT, false);
  Apart();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ((Track(i)->si_TrackFlags & TRACK_MUTE) != 0, i == 2) << i;
    EXPECT_EQ(FindStripSCtrl(movie_, Track(i), 301, 0)->stateWord, i == 2 ? 1 : 0) << i;
  }
  // Solo the first, then a double click on the fourth's solo.
  Click(FindStripSCtrl(movie_, Track(0), 302, 0));
  Apart();
  SCtrl* solo = FindStripSCtrl(movie_, Track(3), 302, 0);
  Click(solo);
  JxAdvanceClock(50);
  Click(solo);
  Apart();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ((Track(i)->si_TrackFlags & TRACK_SOLO) != 0, i == 3) << i;
    EXPECT_EQ((Track(i)->si_TrackFlags & TRACK_SOLO_SILENCED) != 0, i != 3) << i;
  }
  // The commands that clear every solo and every mute.
  ClearTrackStates(movie_, MIXSTATE_SOLOED);
  ClearTrackStates(movie_, MIXSTATE_MUTED);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Track(i)->si_TrackFlags & (TRACK_MUTE | TRACK_SOLO | TRACK_SOLO_SILENCED), 0u);
}

// Mute buttons in one link group go together: a click mutes and unmutes
// every track of the group (an inverted member the other way), no other.
TEST_F(MixerWindowTest, AMuteClickMutesTheTracksOfItsLinkGroupTogether) {
  ASSERT_NE(NewMovie(4, 48000), nullptr);
  ASSERT_NE(OpenMixer(), nullptr);
  SetSCtrlLinkGroup(FindStripSCtrl(movie_, Track(0), MIXID_MUTE, 0), 4, 0);
  SetSCtrlLinkGroup(FindStripSCtrl(movie_, Track(2), MIXID_MUTE, 0), 4, 0);
  SetSCtrlLinkGroup(FindStripSCtrl(movie_, Track(3), MIXID_MUTE, 0), 4, SCL_INVERTED);
  auto muted = [&] {
    std::string states;
    for (int i = 0; i < 4; ++i) states += (Track(i)->si_TrackFlags & TRACK_MUTE) ? 'M' : '-';
    return states;
  };
  ASSERT_EQ(muted(), "----");
  Click(FindStripSCtrl(movie_, Track(2), MIXID_MUTE, 0));
  Apart();
  EXPECT_EQ(muted(), "M-M-");
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(FindStripSCtrl(movie_, Track(i), MIXID_MUTE, 0)->stateWord, i == 0 || i == 2 ? 1 : 0) << i;
  Click(FindStripSCtrl(movie_, Track(0), MIXID_MUTE, 0));
  Apart();
  EXPECT_EQ(muted(), "---M");
  // A track outside the group goes alone.
  Click(FindStripSCtrl(movie_, Track(1), MIXID_MUTE, 0));
  Apart();
  EXPECT_EQ(muted(), "-M-M");
}

TEST_F(MixerWindowTest, TheTracksButtonFoldsTheStripsAwayAndBringsThemBack) {
  ASSERT_NE(NewMovie(6, 48000), nullptr);
  ASSERT_NE(OpenMixer(), nullptr);
  SCtrlPanel* p = Panel();
  EXPECT_EQ(p->visibleStrips, 6);
  EXPECT_EQ(Client().cx, 6 * 66 + 107);
  SCtrl* tracks = FindSCtrl(p, 428, -1, 0);
  ASSERT_NE(tracks, nullptr);
  SetSCtrlValue(tracks, 0, SCV_NOTIFY);
  JxPumpMessages();
  EXPECT_EQ(p->visibleStrips, 0);
  // The master alone (the window system keeps a caption window a little wider).
  EXPECT_NEAR(Client().cx, 107, 5);
  EXPECT_EQ(FindMasterSCtrl(movie_, 210, 0)->left, 10);
  SetSCtrlValue(tracks, 1, SCV_NOTIFY);
  JxPumpMessages();
  EXPECT_EQ(p->visibleStrips, 6);
  EXPECT_EQ(Client().cx, 6 * 66 + 107);
  EXPECT_EQ(FindMasterSCtrl(movie_, 210, 0)->left, 6 * 66 + 10);
}

TEST_F(MixerWindowTest, TheControlUnderTheMouseShowsItsTipAndAPressPutsItAway) {
  ASSERT_NE(NewMovie(4, 48000), nullptr);
  // The movie's tip window, as its view makes it.
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
  auto* tip = new CJXPirv_ToolTip;
  ASSERT_TRUE(tip->Create(&owner, 0x1803, "TT_DEFAULT_STYLE"));
  movie_->pi_ToolTip = tip;
  ASSERT_NE(OpenMixer(), nullptr);
  auto text = [&] {
    char buffer[200] = {};
    ::GetWindowText(tip->GetSafeHwnd(), buffer, sizeof buffer);
    return std::string(buffer);
  };
  SCtrl* fader = FindStripSCtrl(movie_, Track(2), 200, 0);
  JxInputMouseMove(ScreenOf(fader, 3, 3));
  JxPumpMessages();
  EXPECT_TRUE(::IsWindowVisible(tip->GetSafeHwnd()));
  EXPECT_EQ(text(), "Track 3 Volume: 0.000 dB");
  SCtrl* mute = FindStripSCtrl(movie_, Track(0), 301, 0);
  JxInputMouseMove(ScreenOf(mute));
  JxPumpMessages();
  EXPECT_EQ(text(), "Track 1 Mute (Shift+click: mute track 1 alone)");
  Click(mute);
  EXPECT_FALSE(::IsWindowVisible(tip->GetSafeHwnd()));
  movie_->pi_ToolTip = nullptr;
  tip->DestroyWindow();
  delete tip;
  owner.DestroyWindow();
}

// F1 in the mixer opens the application's help at the mixer's context and
// goes no further.
TEST_F(MixerWindowTest, F1OpensTheHelpAtTheMixersContext) {
  struct HelpApp : CWinApp {
    using CWinApp::CWinApp;
    void WinHelp(DWORD_PTR helpId, UINT) override { asked.push_back(helpId); }
    std::vector<DWORD_PTR> asked;
  } app{"mixerhelp"};
  ASSERT_NE(NewMovie(2, 48000), nullptr);
  HWND w = OpenMixer();
  ASSERT_NE(w, nullptr);
  SetFocus(w);
  JxInputKey(VK_F1, true);
  JxInputKey(VK_F1, false);
  JxPumpMessages();
  EXPECT_EQ(app.asked, std::vector<DWORD_PTR>{98705});
}

}  // namespace
}  // namespace mixertest
