// The kit's drawing: each kind in its states painted into the panel's
// offscreen buffer, compared with pictures computed here.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "audio/mixer/MixerTestSupport.h"
#include "audio/mixer/SCtrl.h"
#include "audio/mixer/SCtrlPaint.h"
#include "audio/mixer/SkinnedMixerPanel.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

using mixertest::Bmp24;
using mixertest::Bmp24Solid;
using mixertest::WriteBmp;

namespace {

// Written as 0xRRGGBB, the order that At returns. Every colour differs from the others, so a
// single pixel tells which bitmap was painted there.
constexpr uint32_t kBack = 0x203040, kTrack = 0x0000C0, kThumb = 0xC00000, kThumbDefault = 0x00C000;

class SCtrlDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GdiEnsureGuiApplication();
    JxUsePresenter(JxPresenterKind::Null);
    dir_ = jxtest::ScratchDir("skin");
    WriteBmp(dir_, "back.bmp", Bmp24Solid(200, 260, kBack));
    WriteBmp(dir_, "track.bmp", Bmp24Solid(30, 200, kTrack));
    WriteBmp(dir_, "thumb.bmp", Bmp24Solid(26, 39, kThumb));
    WriteBmp(dir_, "thumbdef.bmp", Bmp24Solid(26, 39, kThumbDefault));
    // Greys rise by 0x101010 from 0x404040: b0 is 0x404040, b1 is 0x505050, b2 is 0x606060.
    for (int i = 0; i < 4; ++i) WriteBmp(dir_, "b" + std::to_string(i) + ".bmp", Bmp24Solid(20, 10, 0x101010u * (i + 4)));
    InitSCtrl(&panel_, SCTRL_ROOTPANEL, 0, 0, 200, 260);
    // The cache needs its directory before the first load, because bitmaps are asked for by bare
    // file name.
    InitMixerBitmapList(&panel_.bitmapCache, dir_.string().c_str());
    ASSERT_TRUE(CreateSCtrlPanelBuffer(&panel_, 200, 260));
    LoadSCtrlBitmap(&panel_, 0, "back.bmp");
  }
  void TearDown() override {
    FreeSCtrl(&panel_);
    ReleaseSCtrlPanel(&panel_);
    // The zoom is set without naming a panel, so it would outlive this fixture and scale the next
    // test's drawing.
    SetMixerZoom(1.0, 1.0);
  }
  // Reads back one pixel of the offscreen buffer. GDI keeps red in the low byte, so a control
  // colour set as 0x0000FF comes back from here as 0xFF0000.
  uint32_t At(int x, int y) {
    return mixertest::FromRef(GetPixel(panel_.drawDC, x, y));
  }
  QImage Picture() {
    QImage img(200, 260, QImage::Format_RGB32);
    for (int y = 0; y < 260; ++y)
      for (int x = 0; x < 200; ++x) img.setPixel(x, y, 0xFF000000u | At(x, y));
    return img;
  }
  std::filesystem::path dir_;
  SCtrlPanel panel_{};
};

TEST_F(SCtrlDrawTest, AFadersThumbSitsAtItsValueAndLooksDifferentAtTheDefault) {
  SCtrl* f = CreateChildSCtrl(&panel_, SCTRL_FADER, 20, 30, 30, 200);
  LoadSCtrlBitmaps(f, "track.bmp", "thumb.bmp", "thumbdef.bmp");
  // The thumb travels 200 - 39 = 161 rows, with 1.0 at the top. Value 0.0 puts it at 30 + 161 =
  // 191, and 0.5 gives 80.5, cut to 80. Here 1.0 is the default and selects the other thumb
  // picture.
  struct Case {
    double value;
    int thumbTop;
    uint32_t thumb;
  } cases[] = {{1.0, 30, kThumbDefault}, {0.0, 30 + 161, kThumb}, {0.5, 30 + 80, kThumb}};
  for (const Case& c : cases) {
    f->value = c.value;
    DrawSCtrl(&panel_);
    QImage expected(200, 260, QImage::Format_RGB32);
    expected.fill(0xFF000000u | kBack);
    QPainter painter(&expected);
    painter.fillRect(20, 30, 30, 200, QColor(0xFF000000u | kTrack));
    // The 26 wide thumb is centred on the 30 wide track: 20 + (30 - 26) / 2 = 22. The whole
    // picture is compared, so a thumb left over from the previous value would also fail.
    painter.fillRect(22, c.thumbTop, 26, 39, QColor(0xFF000000u | c.thumb));
    painter.end();
    EXPECT_EQ(jxtest::CompareImages(Picture(), expected), "") << c.value;
  }
  // Disabled: no thumb.
  f->style |= SCS_DISABLED;
  DrawSCtrl(&panel_);
  EXPECT_EQ(At(30, 100), kTrack);
}

TEST_F(SCtrlDrawTest, ButtonsShowTheBitmapOfTheirState) {
  SCtrl* group = CreateChildSCtrl(&panel_, SCTRL_GROUP, 0, 0, 200, 100);
  WriteBmp(dir_, "template.bmp", Bmp24Solid(200, 100, 0x707070));
  // This picture belongs to the group, yet the pixel beside the button stays kBack in every case.
  // It shows only through a button that has templateDraw set.
  LoadSCtrlBitmap(group, 1, "template.bmp");
  SCtrl* b = CreateChildSCtrl(group, SCTRL_BUTTON, 10, 10, 20, 10);
  LoadSCtrlBitmap(b, 1, "b0.bmp");
  LoadSCtrlBitmap(b, 2, "b1.bmp");
  // State 0 shows slot 1, state 1 shows slot 2 and hovering shows slot 3. With slot 2 empty, state
  // 1 falls back to slot 1, or to the group's picture under templateDraw. State 2 shows slot 1
  // although slot 2 is filled.
  struct Case {
    int32_t state;
    bool hovered, dropSecond, templateDraw;
    uint32_t expected;
  } cases[] = {
      {0, false, false, false, 0x404040}, {1, false, false, false, 0x505050},
      {0, true, false, false, 0x606060},  {1, false, true, false, 0x404040},
      {1, false, true, true, 0x707070},   {2, false, false, false, 0x404040},
  };
  for (const Case& c : cases) {
    b->stateWord = c.state;
    b->state = (b->state & ~SCST_HOVERED) | (c.hovered ? SCST_HOVERED : 0);
    b->bitmaps[3] = c.hovered ? FindOrLoadMixerBitmap(&panel_.bitmapCache, "b2.bmp", 0) : nullptr;
    // Slots are assigned anew for each case, so the bitmap dropped by one case is back for the
    // next.
    b->bitmaps[2] = c.dropSecond ? nullptr : FindOrLoadMixerBitmap(&panel_.bitmapCache, "b1.bmp", 0);
    b->templateDraw = c.templateDraw;
    DrawSCtrl(&panel_);
    EXPECT_EQ(At(15, 15), c.expected) << c.state << c.hovered << c.dropSecond << c.templateDraw;
    EXPECT_EQ(At(9, 15), kBack);
  }
  // A sunken frame while on, with press style 0x1.
  b->style2 |= SCB_SUNKEN;
  // The last case left b1 in slot 2, so the face is 0x505050. The dark pixel near the top left and
  // the white one near the bottom right can therefore only come from the frame.
  b->stateWord = 1;
  DrawSCtrl(&panel_);
  EXPECT_EQ(At(11, 11), 0x404040u);
  EXPECT_EQ(At(28, 18), 0xFFFFFFu);
}

TEST_F(SCtrlDrawTest, AKnobsPointerFollowsItsValue) {
  SCtrl* k = CreateChildSCtrl(&panel_, SCTRL_KNOB, 40, 40, 30, 32);
  k->colors[1] = 0x0000FF;  // red away from the default
  k->colors[4] = 0x00FF00;  // green at it
  // The pointer swings from lower left at 0.0 through straight up at 0.5 to lower right at 1.0. A
  // knob's default here is 0.0, so only that case is green.
  struct Case {
    double value;
    int dx, dy;  // a point on the pointer, from the centre
    uint32_t colour;
  } cases[] = {{0.5, 0, -5, 0xFF0000}, {0.0, -3, 5, 0x00FF00}, {1.0, 3, 5, 0xFF0000}};
  for (const Case& c : cases) {
    k->value = c.value;
    DrawSCtrl(&panel_);
    int cx = 40 + 15, cy = 40 + 16;
    EXPECT_EQ(At(cx + c.dx, cy + c.dy), c.colour) << c.value;
    // The mirrored point must stay background: the pointer runs from the centre to one side only.
    EXPECT_EQ(At(cx - c.dx, cy - c.dy), kBack) << c.value;
  }
}

TEST_F(SCtrlDrawTest, ScrollBarThumbsAndLabelsAtSmallScales) {
  panel_.stripCount = 16;
  panel_.visibleStrips = 4;
  panel_.firstStrip = 0;
  SCtrl* bar = CreateChildSCtrl(&panel_, SCTRL_SCROLLBAR, 0, 240, 200, 14);
  SCtrl* f = CreateChildSCtrl(&panel_, SCTRL_FADER, 100, 10, 30, 150);
  SetSliderLabelRect(f, 0, 160, 30, 0x00FFFF);
  f->value = 0.5;
  // Shrinking drops detail in steps: at 0.6 the label goes, at 0.4 the thumb also loses its
  // outline and takes a darker grey.
  struct Case {
    double scale;
    uint32_t thumb;
    bool outline, label;
  } cases[] = {{1.0, 0xAAAAAA, true, true}, {0.6, 0xAAAAAA, true, false}, {0.4, 0x646464, false, false}};
  for (const Case& c : cases) {
    panel_.scaleMode = 3;
    panel_.scaleX = panel_.scaleY = c.scale;
    RECT all{0, 0, 200, 260};
    HBRUSH black = CreateSolidBrush(0);
    FillRect(panel_.drawDC, &all, black);
    DeleteObject(black);
    // With no background picture to paint over the buffer, the black fill above is what removes
    // the previous, larger drawing.
    panel_.bitmaps[0] = nullptr;
    DrawSCtrl(&panel_);
    // Thumb from (200 - 11) * 0 / 16 + 6 = 6 to 6 + 189 * 4 / 16 = 53.
    int y = static_cast<int>((240 + 7) * c.scale);
    EXPECT_EQ(At(static_cast<int>(30 * c.scale), y), c.thumb) << c.scale;
    // This is the thumb's top left corner, which differs from the fill only when an outline is
    // drawn.
    EXPECT_EQ(At(static_cast<int>(6 * c.scale), static_cast<int>(240 * c.scale)) != c.thumb, c.outline) << c.scale;
    bool labelPixels = false;
    for (int ly = static_cast<int>(170 * c.scale); ly < static_cast<int>(184 * c.scale); ++ly)
      for (int lx = static_cast<int>(100 * c.scale); lx < static_cast<int>(130 * c.scale); ++lx)
        labelPixels |= At(lx, ly) == 0xFFFF00;
    EXPECT_EQ(labelPixels, c.label) << c.scale;
  }
  // The last draw was at scale 0.4, yet the thumb's ends are still in unscaled panel units.
  EXPECT_EQ(bar->thumbStart, 6);
  EXPECT_EQ(bar->thumbEnd, 53);
}

TEST_F(SCtrlDrawTest, LinkGroupNumbersShowWhileSeveralAreSelected) {
  panel_.panelFlags |= SCP_SELECTION_FRAMES;
  SCtrl* a = CreateChildSCtrl(&panel_, SCTRL_FADER, 10, 10, 30, 100);
  SCtrl* b = CreateChildSCtrl(&panel_, SCTRL_FADER, 50, 10, 30, 100);
  SCtrl* grouped = CreateChildSCtrl(&panel_, SCTRL_FADER, 90, 10, 30, 100);
  SCtrl* dotted = CreateChildSCtrl(&panel_, SCTRL_FADER, 130, 10, 30, 100);
  for (SCtrl* c : {a, b, grouped, dotted}) c->id = 200;
  grouped->linkGroup = 70003;
  dotted->linkGroup = 65000;
  // Counts bright pixels in the 20 by 20 box at a fader's top left. The mask asks for at least
  // 0x80 in each channel, so softened glyph edges count while the background 0x203040 does not.
  auto whiteIn = [&](int x0) {
    int n = 0;
    for (int y = 10; y < 30; ++y)
      for (int x = x0; x < x0 + 20; ++x) n += (At(x, y) & 0x808080) == 0x808080;
    return n;
  };
  DrawSCtrl(&panel_);
  EXPECT_EQ(whiteIn(90), 0);
  // Only the two ungrouped faders are selected; the marks appear on the other two, which are not.
  SetSCtrlSelected(a, true);
  SetSCtrlSelected(b, true);
  DrawSCtrl(&panel_);
  int four = whiteIn(90), dot = whiteIn(130);
  EXPECT_GT(four, dot);
  EXPECT_GT(dot, 0);
}

// A text in a fixed-size font in a zoomed box lower than the text takes a
// smaller size of its font; the position display is drawn at every step of
// playback, so that size is made once, not at every draw.
TEST_F(SCtrlDrawTest, AZoomedTextTooLowForItsBoxMakesItsSmallerFontOnlyOnce) {
  const int32_t height = MixerFontHeight(4);
  SCtrl* text = mixertest::AddZoomedPositionText(&panel_, 40);
  // How many objects a step makes, read from the handles handed out before
  // and after it, against two made one after the other.
  auto objectsMadeBy = [](auto&& step) {
    // Makes and deletes a brush just to read its handle. The count relies on handles rising by an
    // equal step and not being reused at once.
    auto probe = [] {
      HBRUSH b = CreateSolidBrush(0);
      DeleteObject(b);
      return reinterpret_cast<uintptr_t>(b);
    };
    const uintptr_t before = probe();
    step();
    const uintptr_t after = probe(), next = probe();
    // With a step of 8, handles 800 before and 824 after give 24 / 8 = 3. One of these is the
    // probe's own brush, so two objects were made.
    return static_cast<long>((after - before) / (next - after)) - 1;
  };
  // A stock brush is used so that clearing creates nothing and leaves the live object count alone.
  auto clear = [&] {
    RECT all{0, 0, 200, 260};
    FillRect(panel_.drawDC, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  };
  auto draw = [&] { DrawSCtrlText(text, nullptr); };
  clear();
  EXPECT_GT(objectsMadeBy(draw), 0) << "the first draw makes the smaller size";
  const QImage first = Picture();
  const size_t live = JxGdiLiveObjectCount();
  clear();
  EXPECT_EQ(objectsMadeBy(draw), 0) << "the second draw makes no font";
  // The live count catches objects left behind; the handle count above also catches a font made
  // and deleted again within the draw.
  EXPECT_EQ(JxGdiLiveObjectCount(), live);
  EXPECT_EQ(Picture(), first) << "it draws the same";
  // Ink only within the zoomed box's rows 24..35.
  int top = 260, bottom = -1;
  for (int y = 0; y < 260; ++y)
    for (int x = 0; x < 200; ++x)
      if (At(x, y) == 0xFFFFFF) top = std::min(top, y), bottom = std::max(bottom, y);
  ASSERT_GE(bottom, 0) << "the text is drawn";
  EXPECT_GE(top, 24);
  EXPECT_LT(bottom, 36);
  // The fixed-size font outlives a rebuild for another zoom (the mixer and
  // the zoomed transport paint in turn), and so does its smaller size.
  RebuildMixerFonts(0.75);
  RebuildMixerFonts(1.0);
  clear();
  EXPECT_EQ(objectsMadeBy(draw), 0) << "after the fonts were made for another zoom";
  EXPECT_EQ(Picture(), first);
  // Deleting the fonts lets the smaller size go as well.
  size_t fonts = 0;
  // Empty slots are skipped, so the sum is the number of fonts the table itself gives up on
  // deletion.
  for (int slot = 0; slot < kMixerFontSlots; ++slot) fonts += MixerFont(slot) ? 1 : 0;
  const size_t kept = JxGdiLiveObjectCount();
  DeleteMixerFonts();
  EXPECT_EQ(kept - JxGdiLiveObjectCount(), fonts + 1) << "the table's fonts and the smaller size";
  // The font table is not part of the panel, so the height read at the start is put back for later
  // tests.
  SetMixerFontHeight(4, height);
}

}  // namespace
