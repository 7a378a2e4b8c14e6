// The skin the program ships: every section it has is one the reader knows,
// every layout key has a value, and a panel made from it draws and answers
// the mouse offscreen.
#include <gtest/gtest.h>

#include <strings.h>

#include <cmath>
#include <fstream>
#include <set>
#include <string>

#include "audio/TestWindowClass.h"
#include "audio/mixer/ButtonSymbols.h"
#include "audio/mixer/MixerLayoutOps.h"
#include "audio/mixer/SCtrlHost.h"
#include "audio/mixer/SCtrlPaint.h"
#include "audio/mixer/SkinnedMixerPanel.h"
#include "platform/ui/UiTest.h"

namespace {

SCtrlWindowHost* gHost = nullptr;
LRESULT SkinnedWindowProc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
  LRESULT result = 0;
  if (gHost && SCtrlHostMessage(gHost, hwnd, message, wp, lp, &result)) return result;
  return DefWindowProc(hwnd, message, wp, lp);
}

std::set<std::string> SectionsOf(const std::string& path) {
  std::set<std::string> names;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty() && line[0] == '[') names.insert(line.substr(1, line.rfind(']') - 1));
  return names;
}

bool InTable(const MixerSectionEntry* table, const std::string& name) { return FindSectionIndex(table, name.c_str()) != 0; }

TEST(ShippedSkinTest, EverySectionIsKnownAndEveryLayoutKeyHasAValue) {
  std::string folder = JxProgramDir() + "/Bitmaps/";
  for (const std::string& name : SectionsOf(folder + "mixer.ini"))
    EXPECT_TRUE(name == "dialog" || InTable(TrackSectionTable, name) || InTable(MasterSectionTable, name)) << name;
  for (const MixerSectionEntry* row = TrackSectionTable + 1; row->typeId; ++row)
    EXPECT_TRUE(SectionsOf(folder + "mixer.ini").count(row->name)) << row->name;
  for (const MixerSectionEntry* row = MasterSectionTable + 1; row->typeId; ++row)
    EXPECT_TRUE(SectionsOf(folder + "mixer.ini").count(row->name)) << row->name;
  for (const MixerSectionEntry* row = TransportSectionTable + 1; row->typeId; ++row)
    EXPECT_TRUE(SectionsOf(folder + "transport.ini").count(row->name)) << row->name;
  std::ifstream in(folder + "mixer.ini");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (int i = 0; i < kMixerStripSectionCount; ++i)
    if (kMixerStripSections[i].heightKey)
      EXPECT_NE(text.find(std::string("\n") + kMixerStripSections[i].heightKey + "="), std::string::npos)
          << kMixerStripSections[i].heightKey;
  InitMixerLayoutDefaults(0);
  ASSERT_TRUE(ParseMixerSkin(nullptr, nullptr, text.data(), text.size(), 1));
  EXPECT_EQ(GetMixerLayout()->mixerHeight, 435);
  EXPECT_EQ(GetMixerLayout()->eightTrackWidth, 635);
  EXPECT_EQ(GetMixerLayout()->sectionHeights[3], 262);
  InitMixerLayoutDefaults(-1);
}

class ShippedSkinPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    audiotest::UseTestWindowClass("JxSkinnedMixerTest", SkinnedWindowProc);
    JxUseManualClock(true);
    ASSERT_TRUE(mixer.Build(8));
    host.panel = &mixer.panel;
    gHost = &host;
    hwnd = CreateWindowEx(0, "JxSkinnedMixerTest", "", WS_POPUP | WS_VISIBLE, 0, 0, mixer.width, mixer.height,
                          nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    mixer.panel.window = hwnd;
    JxPumpMessages();
  }
  void TearDown() override {
    JxInputMouseMove(POINT{1, 1});
    JxPumpMessages();
    DestroyWindow(hwnd);
    gHost = nullptr;
    JxDestroyThreadWindows();
    JxUseManualClock(false);
    InitMixerLayoutDefaults(-1);
  }
  // The first row from the top in a column of the window that has the
  // thumb's accent colour.
  int ThumbLine(const QImage& image, int x) {
    for (int y = 0; y < image.height(); ++y)
      if ((image.pixel(x, y) & 0xFFFFFF) == 0xE89628u || (image.pixel(x, y) & 0xFFFFFF) == 0x50C878u) return y;
    return -1;
  }
  mixertest::SkinnedMixerPanel mixer;
  SCtrlWindowHost host;
  HWND hwnd = nullptr;
};

TEST_F(ShippedSkinPanelTest, APanelFromTheShippedSkinDrawsAndAnswersTheMouse) {
  SCtrl* fader = mixer.Find(200, 2, 0);
  ASSERT_NE(fader, nullptr);
  // The skin put the third strip's fader at 12, 150 in its strip, 30 x 200, thumb 39 high.
  EXPECT_EQ(fader->left, 2 * 66 + 12);
  EXPECT_EQ(fader->top, 150);
  EXPECT_EQ(fader->geomC, 39);
  EXPECT_NE(fader->bitmaps[0], nullptr);
  EXPECT_EQ(mixer.Find(210, -1, 1)->left, 8 * 66 + 50);
  EXPECT_EQ(mixer.Find(221, -1, 1)->left, 8 * 66 + 96);
  EXPECT_EQ(mixer.Find(221, -1, 1)->height, 200);
  EXPECT_NE(mixer.Find(301, 5, 0)->bitmaps[2], nullptr);
  EXPECT_EQ(mixer.Find(220, 0, 1)->meterFlags & 1, 0u);
  QImage before = JxReadWindowPixels(hwnd, true);
  int x = fader->left + 13;
  // At 0 dB the thumb's line (in the look at the default) is 19 rows below its top.
  double v0 = fader->value;
  EXPECT_NEAR(FaderToDb(v0), 0, 1e-9);
  int top0 = 150 + static_cast<int>(161 * (1 - v0));
  EXPECT_EQ(ThumbLine(before, x), top0 + 19);
  // Drag the thumb down 80 pixels.
  POINT at{x, top0 + 19};
  JxInputMouseMove(at);
  JxInputMouseButton(at, VK_LBUTTON, true);
  JxPumpMessages();
  for (int dy = 20; dy <= 80; dy += 20) {
    JxInputMouseMove(POINT{at.x, at.y + dy});
    JxPumpMessages();
  }
  JxInputMouseButton(POINT{at.x, at.y + 80}, VK_LBUTTON, false);
  JxPumpMessages();
  EXPECT_NEAR(fader->value, v0 - 80.0 / 161, 1e-9);
  QImage after = JxReadWindowPixels(hwnd, true);
  EXPECT_EQ(ThumbLine(after, x), 150 + static_cast<int>(161 * (1 - fader->value)) + 19);
  // The other strips did not change.
  int other = mixer.Find(200, 3, 0)->left + 13;
  for (int y = 0; y < mixer.height; ++y) ASSERT_EQ(before.pixel(other, y), after.pixel(other, y)) << y;
  // The mute button of the first strip toggles.
  SCtrl* mute = mixer.Find(301, 0, 0);
  POINT m{mute->left + 5, mute->top + 5};
  JxInputMouseMove(m);
  JxInputMouseButton(m, VK_LBUTTON, true);
  JxInputMouseButton(m, VK_LBUTTON, false);
  JxPumpMessages();
  EXPECT_EQ(mute->stateWord, 1);
}

// Each strip's name stands whole on its strip's ground, clear of the scroll
// bar below it, and the bar's thumb wears the skin's button face and frame
// rather than a light slab.
TEST_F(ShippedSkinPanelTest, TheStripsNamesStandClearOfTheScrollBarWhichWearsTheSkinsFace) {
  InvalidateSCtrl(&mixer.panel);
  JxPumpMessages();
  const QImage shown = JxReadWindowPixels(hwnd, true);
  ASSERT_FALSE(shown.isNull());
  SCtrl* bar = mixer.scrollBar;
  ASSERT_NE(bar, nullptr);
  const QRgb ink = qRgb(224, 228, 236);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    SCtrl* name = mixer.Find(309, i, 0);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name->text, ("Track " + std::to_string(i + 1)).c_str());
    int lowest = -1, inked = 0;
    // The scroll arrows below the first and last strips draw their own ink.
    auto arrow = [&](int x, int y) {
      for (SCtrl* a : {mixer.scrollLeft, mixer.scrollRight})
        if (x >= a->left && x < a->left + a->width && y >= a->top && y < a->top + a->height) return true;
      return false;
    };
    for (int y = name->top; y < bar->top + bar->height; ++y)
      for (int x = name->left; x < name->left + name->width; ++x)
        if (!arrow(x, y) && (shown.pixel(x, y) | 0xFF000000u) == (ink | 0xFF000000u)) {
          lowest = std::max(lowest, y);
          ++inked;
        }
    EXPECT_GT(inked, 20) << "the name is drawn";
    EXPECT_LE(name->top + name->height, bar->top) << "the name's box ends above the bar";
    EXPECT_LT(lowest, bar->top - 1) << "a row of the strip's ground between the name and the bar";
  }
  // The thumb's top edge in the skin's light frame colour, its middle no
  // lighter than a button's face.
  int32_t start = 0, end = 0;
  SCtrlScrollThumb(bar, &start, &end);
  ASSERT_GT(end - start, 20);
  const int mid = bar->left + (start + end) / 2;
  EXPECT_EQ(shown.pixel(mid, bar->top) | 0xFF000000u, qRgb(104, 112, 128) | 0xFF000000u);
  EXPECT_LE(qGray(shown.pixel(mid, bar->top + bar->height / 2)), qGray(qRgb(78, 84, 98)));
}

// A fader's groove and scale stand on the ground of the strip or master
// picture around it: no box of another shade frames a fader (where the
// mark of a fader's link group is drawn, it stands on that ground too).
TEST_F(ShippedSkinPanelTest, AFaderStandsOnTheGroundOfItsStripWithNoBoxAroundIt) {
  InvalidateSCtrl(&mixer.panel);
  JxPumpMessages();
  const QImage shown = JxReadWindowPixels(hwnd, true);
  ASSERT_FALSE(shown.isNull());
  struct Case {
    const char* what;
    SCtrl* fader;
  };
  const Case cases[] = {{"the first strip", mixer.Find(200, 0, 0)},
                        {"the second strip", mixer.Find(200, 1, 0)},
                        {"the master's left fader", mixer.Find(210, -1, 0)},
                        {"the master's right fader", mixer.Find(210, -1, 1)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.fader, nullptr);
    const SCtrl& f = *c.fader;
    int worst = 0;
    for (int y : {f.top + 1, f.top + 10, f.top + f.height / 2, f.top + f.height - 2}) {
      const QRgb inside = shown.pixel(f.left + 1, y), outside = shown.pixel(f.left - 1, y);
      worst = std::max({worst, std::abs(qRed(inside) - qRed(outside)), std::abs(qGreen(inside) - qGreen(outside)),
                        std::abs(qBlue(inside) - qBlue(outside))});
    }
    EXPECT_LE(worst, 3) << "levels between the fader's ground and the picture beside it";
  }
}

// The knobs too stand on the ground around them: the corners of a knob's
// picture match the strip's or the master's picture beside it.
TEST_F(ShippedSkinPanelTest, AKnobStandsOnTheGroundAroundItWithNoSquareOfItsOwn) {
  InvalidateSCtrl(&mixer.panel);
  JxPumpMessages();
  const QImage shown = JxReadWindowPixels(hwnd, true);
  ASSERT_FALSE(shown.isNull());
  struct Case {
    const char* what;
    SCtrl* knob;
  };
  const Case cases[] = {{"the first strip's pan", mixer.Find(201, 0, 0)},
                        {"the second strip's pan", mixer.Find(201, 1, 0)},
                        {"the first strip's first aux send", mixer.Find(202, 0, 0)},
                        {"the second strip's second aux send", mixer.Find(202, 1, 1)},
                        {"the master's first aux return", mixer.Find(211, -1, 0)},
                        {"the master's second aux return", mixer.Find(211, -1, 1)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.knob, nullptr);
    const SCtrl& k = *c.knob;
    // A corner of the picture against the ground a pixel outside it, at
    // the top and at the bottom; and the picture's corner against its edge's middle.
    int worst = 0;
    auto compare = [&](int x1, int y1, int x2, int y2) {
      const QRgb a = shown.pixel(x1, y1), b = shown.pixel(x2, y2);
      worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                        std::abs(qBlue(a) - qBlue(b))});
    };
    for (int y : {k.top + 1, k.top + k.height - 2}) compare(k.left + 1, y, k.left - 1, y);
    compare(k.left + 1, k.top, k.left + 1, k.top - 1);
    EXPECT_LE(worst, 3) << "levels between the knob's ground and the picture around it";
  }
}

// Folding the aux section away folds it in the master too: the master's aux
// knobs go with the strips' sends, its faders and meters stand level with the
// strips' again, and its title stays inside the shorter panel.
TEST_F(ShippedSkinPanelTest, FoldingTheAuxSectionFoldsTheMasterWithTheStrips) {
  SCtrlPanel& p = mixer.panel;
  const int32_t change = ResizeMixerForSection(&p, 1, 0x3, 1);
  ASSERT_EQ(change, -58);
  const int height = mixer.height + change;
  SetWindowPos(hwnd, nullptr, 0, 0, mixer.width, height, SWP_NOMOVE | SWP_NOZORDER);
  InvalidateSCtrl(&p);
  JxPumpMessages();
  const QImage shown = JxReadWindowPixels(hwnd, true);
  ASSERT_FALSE(shown.isNull());
  ASSERT_EQ(shown.height(), height);
  SCtrl* strip = mixer.Find(200, 0, 0);
  for (int sub = 0; sub < 2; ++sub) {
    SCOPED_TRACE(sub);
    SCtrl* knob = mixer.Find(211, -1, sub);
    EXPECT_EQ(knob->state & SCST_VISIBLE, 0u) << "the master's aux knob is folded away";
    EXPECT_EQ(mixer.Find(210, -1, sub)->top, strip->top) << "the master's fader level with the strips'";
    EXPECT_EQ(mixer.Find(221, -1, sub)->top, mixer.Find(220, 0, 0)->top);
  }
  // No knob's green above the master's faders.
  const SCtrl* master = mixer.master;
  int green = 0;
  for (int y = 0; y < strip->top; ++y)
    for (int x = master->left; x < master->right; ++x) {
      const QRgb c = shown.pixel(x, y);
      if (qGreen(c) > qRed(c) + 40 && qGreen(c) > qBlue(c) + 20) ++green;
    }
  EXPECT_EQ(green, 0);
  // The title's amber letters stand inside the panel, in its foot band.
  int amber = 0, lowest = -1;
  for (int y = 0; y < height; ++y)
    for (int x = master->left; x < master->right; ++x) {
      const QRgb c = shown.pixel(x, y);
      if (qRed(c) > 200 && qGreen(c) > 130 && qGreen(c) < 200 && qBlue(c) < 110 && y > strip->bottom) {
        ++amber;
        lowest = std::max(lowest, y);
      }
    }
  EXPECT_LT(lowest, height - 4) << "room under the title";
  EXPECT_GT(amber, 40) << "the title is drawn";
}

// Folded, the strips and the master keep their head band with its "AUX"
// caption (the band has no fold of its own) and leave out only the aux
// band's rows, as the mixer window's fold on a low screen draws them.
TEST_F(ShippedSkinPanelTest, FoldedStripsKeepTheirHeadBandAndCloseUpUnderIt) {
  SCtrlPanel& p = mixer.panel;
  InvalidateSCtrl(&p);
  JxPumpMessages();
  const QImage open = JxReadWindowPixels(hwnd, true);
  ASSERT_FALSE(open.isNull());
  const int32_t change = ResizeMixerForSection(&p, 1, 0x3, 1);
  ASSERT_EQ(change, -58);
  SetWindowPos(hwnd, nullptr, 0, 0, mixer.width, mixer.height + change, SWP_NOMOVE | SWP_NOZORDER);
  InvalidateSCtrl(&p);
  JxPumpMessages();
  const QImage folded = JxReadWindowPixels(hwnd, true);
  ASSERT_FALSE(folded.isNull());
  constexpr int kHead = 34, kAux = 58;
  struct Case {
    const char* what;
    SCtrl* group;
    SCtrl* fader;
  } cases[] = {{"the first strip", mixer.strips[0], mixer.Find(200, 0, 0)},
               {"the second strip", mixer.strips[1], mixer.Find(200, 1, 0)},
               {"the master", mixer.master, mixer.Find(210, -1, 0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto rowsDiffer = [&](int from, int to, int shift) {
      int differ = 0;
      for (int y = from; y < to; ++y)
        for (int x = c.group->left; x < c.group->right; ++x) differ += folded.pixel(x, y) != open.pixel(x, y + shift);
      return differ;
    };
    EXPECT_EQ(rowsDiffer(0, kHead, 0), 0) << "the head band as in the open panel";
    EXPECT_EQ(rowsDiffer(kHead, c.fader->bottom, kAux), 0) << "under the head, what lay under the aux band";
  }
}

// The strips' section labels "AUX" and "PAN" read on the strip's ground
// (at least 4.5 : 1), as the master's do.
TEST_F(ShippedSkinPanelTest, TheSectionLabelsReadOnTheirGround) {
  InvalidateSCtrl(&mixer.panel);
  JxPumpMessages();
  const QImage shown = JxReadWindowPixels(hwnd, true);
  ASSERT_FALSE(shown.isNull());
  auto luminance = [](QRgb c) {
    auto lin = [](int v) {
      const double s = v / 255.0;
      return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
  };
  struct Case {
    const char* what;
    int left, top;  // the letters' box in the panel, 18 x 7
  };
  const Case cases[] = {{"the first strip's AUX", 24, 24}, {"the first strip's PAN", 24, 132},
                        {"the second strip's AUX", 66 + 24, 24}, {"the second strip's PAN", 66 + 24, 132},
                        {"the master's AUX", mixer.master->left + 40, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double ink = 0, ground = 1;
    for (int y = c.top; y < c.top + 7; ++y)
      for (int x = c.left; x < c.left + 18; ++x) {
        const double l = luminance(shown.pixel(x, y));
        ink = std::max(ink, l);
        ground = std::min(ground, l);
      }
    EXPECT_GE((ink + 0.05) / (ground + 0.05), 4.5);
  }
}

// The current fader of a selection is framed in the skin's amber accent, the
// others selected with it in a deeper amber; its value label's frame keeps a
// gap between the number's last digit and the frame's right line.
TEST_F(ShippedSkinPanelTest, TheSelectionIsFramedInTheSkinsAmberWithRoomAroundTheValue) {
  SCtrlPanel& p = mixer.panel;
  p.panelFlags |= SCP_SELECTION_FRAMES | SCP_LABEL_FRAMES;
  SelectByClick(&p, mixer.Find(200, 1, 0), 0);
  SelectByClick(&p, mixer.Find(200, 3, 0), MK_CONTROL);
  SCtrl* current = mixer.Find(200, 2, 0);
  SelectByClick(&p, current, MK_CONTROL);
  ASSERT_EQ(p.current, current);
  InvalidateSCtrl(&p);
  JxPumpMessages();
  const QImage shown = JxReadWindowPixels(hwnd, true);
  ASSERT_FALSE(shown.isNull());
  const QRgb accent = qRgb(232, 150, 40);
  const int mid = current->left + current->width / 2;
  EXPECT_EQ(shown.pixel(mid, current->top) | 0xFF000000u, accent) << "the current fader's frame";
  SCtrl* other = mixer.Find(200, 1, 0);
  const QRgb deeper = shown.pixel(other->left + other->width / 2, other->top) | 0xFF000000u;
  // Another selected fader's frame: amber, darker than the current one's.
  EXPECT_LT(qGray(deeper), qGray(accent));
  EXPECT_GT(qRed(deeper), qGreen(deeper));
  EXPECT_GT(qGreen(deeper), qBlue(deeper) + 40);
  // The label's frame and the number inside it.
  const int left = current->left + current->labelRect[0], top = current->top + current->labelRect[1];
  const int right = left + current->labelRect[2] - 1, bottom = top + current->labelRect[3] - 1;
  EXPECT_EQ(shown.pixel(right, (top + bottom) / 2) | 0xFF000000u, accent) << "the label frame's right line";
  EXPECT_EQ(shown.pixel((left + right) / 2, top) | 0xFF000000u, accent) << "the label frame's top line";
  int ink = -1;
  for (int y = top + 1; y < bottom; ++y)
    for (int x = left + 1; x < right; ++x)
      if (qGray(shown.pixel(x, y)) > 150) ink = std::max(ink, x);
  ASSERT_GT(ink, left) << "the value is drawn";
  EXPECT_GE(right - ink - 1, 2) << "columns of ground between the last digit and the frame";
}

// The scroll bar runs between its two arrow buttons from the panel's left
// edge to the master; its thumb, over the whole bar while every strip is
// shown, ends in the skin's caps: a light line at its left, a dark one at
// its right. With strips out of sight the sunken groove shows beside it.
TEST_F(ShippedSkinPanelTest, TheScrollBarStandsBetweenItsArrowsAndItsThumbHasBothEnds) {
  SCtrl* bar = mixer.scrollBar;
  SCtrl* left = mixer.scrollLeft;
  SCtrl* right = mixer.scrollRight;
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(left->left, 0);
  EXPECT_EQ(left->left + left->width, bar->left);
  EXPECT_EQ(bar->left + bar->width, right->left);
  EXPECT_EQ(right->left + right->width, mixer.master->left) << "the bar reaches the master";
  const QRgb light = qRgb(104, 112, 128), dark = qRgb(24, 28, 36);
  auto at = [](const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000u; };
  InvalidateSCtrl(&mixer.panel);
  JxPumpMessages();
  QImage shown = JxReadWindowPixels(hwnd, true);
  ASSERT_FALSE(shown.isNull());
  EXPECT_TRUE(mixertest::ButtonSymbol(shown, left->left, left->top, left->width, left->height).PointsLeft());
  EXPECT_TRUE(mixertest::ButtonSymbol(shown, right->left, right->top, right->width, right->height).PointsRight());
  const int mid = bar->top + bar->height / 2;
  EXPECT_EQ(at(shown, bar->left, mid), light) << "the thumb's left cap";
  EXPECT_EQ(at(shown, bar->left + bar->width - 1, mid), dark) << "the thumb's right cap";
  // Two of eight strips scrolled out of sight: the groove beside the thumb.
  mixer.panel.stripCount = 10;
  InvalidateSCtrl(&mixer.panel);
  JxPumpMessages();
  shown = JxReadWindowPixels(hwnd, true);
  int32_t start = 0, end = 0;
  SCtrlScrollThumb(bar, &start, &end);
  ASSERT_LT(end, bar->width - 20);
  EXPECT_EQ(at(shown, bar->left + start, mid), light);
  EXPECT_EQ(at(shown, bar->left + end - 1, mid), dark);
  const QRgb groove = at(shown, bar->left + (end + bar->width) / 2, mid);
  EXPECT_LT(qGray(groove), qGray(at(shown, bar->left + (start + end) / 2, mid))) << "the groove is darker than the thumb";
  EXPECT_EQ(at(shown, bar->left + (end + bar->width) / 2, bar->top), dark) << "a sunken groove";
  mixer.panel.stripCount = 8;
}

// Whatever the count of strips and the zoom, the scroll bar ends in its right
// arrow where the master begins, and the arrow is drawn there.
TEST(ShippedSkinZoomTest, TheScrollBarEndsInItsRightArrowAtTheMasterForAnyStripCountAndZoom) {
  audiotest::UseTestWindowClass("JxSkinnedMixerZoomTest", SkinnedWindowProc);
  JxUseManualClock(true);
  struct Case {
    int strips;
    double zoom;
  } cases[] = {{8, 1.0}, {4, 1.0}, {4, 1.25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.strips << " strips at " << c.zoom);
    mixertest::SkinnedMixerPanel mixer;
    ASSERT_TRUE(mixer.Build(c.strips));
    SCtrlPanel& p = mixer.panel;
    if (c.zoom != 1.0) ASSERT_TRUE(mixer.Zoom(c.zoom));
    SCtrlWindowHost host;
    host.panel = &p;
    gHost = &host;
    HWND hwnd = CreateWindowEx(0, "JxSkinnedMixerZoomTest", "", WS_POPUP | WS_VISIBLE, 0, 0,
                               static_cast<int>(mixer.width * c.zoom), static_cast<int>(mixer.height * c.zoom),
                               nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    p.window = hwnd;
    InvalidateSCtrl(&p);
    JxPumpMessages();
    const QImage shown = JxReadWindowPixels(hwnd, true);
    SCtrl* bar = mixer.scrollBar;
    SCtrl* right = mixer.scrollRight;
    EXPECT_EQ(mixer.master->left, c.strips * 66);
    EXPECT_EQ(bar->left + bar->width, right->left);
    EXPECT_EQ(right->left + right->width, mixer.master->left) << "the right arrow ends where the master begins";
    EXPECT_TRUE(right->state & SCST_VISIBLE);
    // The arrow's face in the window at the zoom, read inside its bevel
    // (which the zoom widens to two pixels).
    const auto scaled = [&](int v) { return static_cast<int>(v * c.zoom); };
    const int l = scaled(right->left), t = scaled(right->top);
    const int w = scaled(right->left + right->width) - l, h = scaled(right->top + right->height) - t;
    const bool inside = !shown.isNull() && l + w <= shown.width() && t + h <= shown.height();
    EXPECT_TRUE(inside) << "the right arrow lies inside the window";
    if (inside)
      EXPECT_TRUE(mixertest::ButtonSymbol(shown, l + 1, t + 1, w - 2, h - 2).PointsRight()) << "the right arrow is drawn";
    DestroyWindow(hwnd);
    gHost = nullptr;
    JxDestroyThreadWindows();
    RebuildMixerFonts(1.0);
    InitMixerLayoutDefaults(-1);
  }
  JxUseManualClock(false);
}

}  // namespace
