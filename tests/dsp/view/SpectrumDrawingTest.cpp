// The two drawing styles of the spectrum view, read from the window's pixels
// and from the texts painted (their place in the drawing's picture, which
// puts the plot's top-left corner at the margins): margins and plot, the
// level and gain labels' offsets, which curves each setting draws, the grid,
// partial redraws, the zoom presets, the style locks, and both styles
// against kept pictures of a fixed spectrum.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dsp/view/SpectrumViewStage.h"
#include "dsp/view/ViewDrawing.h"
#include "platform/gdi/TextPaintObserver.h"
#include "support/TestSupport.h"

namespace {

using viewtest::ViewEngine;
using viewtest::ViewStage;

// One text as the observer saw it: a copy of the string and the top-left corner of its cell, so
// both can be looked up after the drawing has returned.
struct Painted {
  std::string text;
  int32_t x = 0, y = 0;
};
// The list is a static because the observer is a plain function without an object to write to.
// Each Draw empties it, so pointers into it last until the next drawing.
std::vector<Painted>& PaintedTexts() {
  static std::vector<Painted> texts;
  return texts;
}
void RecordText(const JxTextPaint& p) { PaintedTexts().push_back({p.text, p.cell.left, p.cell.top}); }

// QRgb holds red in the high colour byte and COLORREF holds it in the low one, so the channels are
// taken apart and packed again. Comparing the raw values would swap red and blue. Alpha is
// dropped.
COLORREF At(const QImage& img, int x, int y) {
  const QRgb p = img.pixel(x, y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

// Listens to the painted texts for the length of one test and puts the former observer back
// afterwards, so that tests of other fixtures in the same process don't inherit it.
class SpectrumDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    PaintedTexts().clear();
    previous_ = JxSetTextPaintObserver(&RecordText);
  }
  void TearDown() override { JxSetTextPaintObserver(previous_); }
  // The window painted white, then the view drawn over it.
  static void PaintWhite(ViewStage& stage) {
    // White marks what a drawing left alone: a pixel still white afterwards lies outside its
    // margins. The size is that of the 480 by 250 stages created below.
    HDC dc = GetDC(stage.hwnd);
    RECT all{0, 0, 480, 250};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &all, white);
    DeleteObject(white);
    ReleaseDC(stage.hwnd, dc);
  }
  // The texts are cleared after the white paint and right before the redraw, so the list holds the
  // texts of this drawing alone. A result of 1 is expected, which makes this unfit for styles that
  // don't draw.
  static QImage Draw(ViewStage& stage, bool clear = true) {
    if (clear) PaintWhite(stage);
    PaintedTexts().clear();
    EXPECT_EQ(stage.Redraw(), 1);
    return JxReadWindowPixels(stage.hwnd, true);
  }
  // Exact match, first one in painting order. The pointer refers into PaintedTexts and is dangling
  // after the next Draw.
  static const Painted* Find(const std::string& text) {
    for (const Painted& p : PaintedTexts())
      if (p.text == text) return &p;
    return nullptr;
  }
  // Whether the plot (window coordinates) holds the colour anywhere.
  static bool PlotHas(const QImage& img, const ViewRect16& r, COLORREF colour) {
    // Both ends are inclusive, so a line lying on the right or bottom edge of the plot counts as
    // inside it.
    for (int y = r.top; y <= r.bottom; ++y)
      for (int x = r.left; x <= r.right; ++x)
        if (At(img, x, y) == colour) return true;
    return false;
  }
  JxTextPaintObserver previous_ = nullptr;
};

constexpr COLORREF kWhite = RGB(255, 255, 255);
// The margin colour of style 1, distinct from the black of the plot.
constexpr COLORREF kDark = RGB(6, 7, 12);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kCyan = RGB(0, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
// The colour of the grid lines, and of the 0 dB line in style 2.
constexpr COLORREF kGreen = RGB(0, 128, 0);

TEST_F(SpectrumDrawing, StyleOneMarginsSurroundTheBlackPlot) {
  ViewEngine view;
  ViewStage stage(&view, 480, 250);
  const QImage img = Draw(stage);
  const ViewRect16 r = view.View().layout.main;  // 40, 24, 440, 224
  // The margins reach 37 pixels left, 20 up, 32 right and 20 down. With the plot at 40, 24, 440,
  // 224 the first dark pixel is 3, 4.
  EXPECT_EQ(At(img, r.left - 37, r.top - 20), kDark);
  EXPECT_EQ(At(img, r.right + 32, r.bottom + 19), kDark);
  EXPECT_EQ(At(img, r.right + 31, r.bottom + 20), kDark);
  // One pixel further out on each of the four sides the window is still white, which fixes the
  // extent exactly: 2 on the left, 473 on the right, 3 above and 245 below.
  EXPECT_EQ(At(img, r.left - 38, r.top), kWhite);
  EXPECT_EQ(At(img, r.right + 33, r.bottom), kWhite);
  EXPECT_EQ(At(img, r.left, r.top - 21), kWhite);
  EXPECT_EQ(At(img, r.left, r.bottom + 21), kWhite);
  EXPECT_EQ(At(img, r.left + 1, r.top + 1), RGB(0, 0, 0));
  EXPECT_EQ(view.View().layout.main.left, 40);  // the owner's rectangle again
}

// The owner moves the main rectangle alone: that drawing goes to the moved
// place, and afterwards the main rectangle holds the filter pane's values.
TEST_F(SpectrumDrawing, StyleOneLeavesTheMainRectangleAtTheFilterPane) {
  ViewEngine view;
  ViewStage stage(&view, 480, 250);
  SpectrumViewLayout& lay = view.View().layout;
  const ViewRect16 pane = lay.filterPane;  // 40, 24, 440, 224
  lay.main = ViewRect16{60, 30, 300, 200};
  const QImage img = Draw(stage);
  // The margins move with the rectangle: the dark corner is now at 23, 10, and on the right they
  // end at 332, so 333 is white.
  EXPECT_EQ(At(img, 60 - 37, 30 - 20), kDark);
  EXPECT_EQ(At(img, 300 + 33, 200), kWhite);
  EXPECT_EQ(lay.main.left, pane.left);
  EXPECT_EQ(lay.main.top, pane.top);
  EXPECT_EQ(lay.main.right, pane.right);
  EXPECT_EQ(lay.main.bottom, pane.bottom);
  // An owner that placed only the main rectangle: the pane takes its values
  // on the first drawing, and the next drawings stay where it is.
  lay.filterPane = ViewRect16{};
  lay.main = ViewRect16{60, 30, 300, 200};
  Draw(stage);
  // The second drawing is the real check. Main is set from the pane after a drawing, so a pane
  // still at zero would pull this picture to the window's corner.
  const QImage again = Draw(stage);
  EXPECT_EQ(lay.main.left, 60);
  EXPECT_EQ(lay.main.right, 300);
  EXPECT_EQ(At(again, 60 - 37, 30 - 20), kDark);
  // Style 2 puts back the rectangle it found.
  view.View().effect.DrawStyle = 2;
  lay.filterPane = pane;
  // Pane and main differ on purpose: main keeping 60 and 300 shows that style 2 doesn't copy the
  // pane over it as style 1 does.
  lay.main = ViewRect16{60, 30, 300, 200};
  Draw(stage);
  EXPECT_EQ(lay.main.left, 60);
  EXPECT_EQ(lay.main.right, 300);
}

// One label to look for: the axis settings, the level range as raw amplitudes, and the text with
// the place where it must stand.
struct LevelLabelCase {
  const char* name;
  int16_t dbAxis;
  int16_t zoomy;
  float minimum, maximum;
  const char* text;
  int32_t offset;  // left of the plot
  int32_t row;     // 0 top line, 4 bottom line
};

class SpectrumLevelLabels : public SpectrumDrawing, public ::testing::WithParamInterface<LevelLabelCase> {};

// Sets range and axis, draws once, and finds the label by its text, so a wrong level shows up as a
// missing label and a wrong place as a coordinate mismatch.
TEST_P(SpectrumLevelLabels, StyleOneLabelsSitAtTheirOffsets) {
  const LevelLabelCase k = GetParam();
  ViewEngine view;
  SpectrumViewSettings& s = view.View().effect;
  s.dB_lin_vs_log = k.dbAxis;
  s.Zoomy = k.zoomy;
  view.engine.m_pParams->SetViewRange("SpektrMin", k.minimum);
  view.engine.m_pParams->SetViewRange("SpektrMax", k.maximum);
  ViewStage stage(&view, 480, 250);
  Draw(stage);
  const Painted* label = Find(k.text);
  ASSERT_NE(label, nullptr) << k.text;
  // 37 is the plot's left edge in the picture, the width of the left margin. The offset goes with
  // the value and not with the number of characters: "-120" needs 29, "-5.0" needs 23.
  EXPECT_EQ(label->x, 37 - k.offset);
  // Row 2 lies at 20 + 100 = 120 and its label at 115, centred on the line. The top label hangs
  // below its line and the bottom one stands 13 above it, which keeps both within the plot's
  // height.
  const int32_t line = 20 + 50 * k.row;  // four divisions of 200 pixels, in the picture
  EXPECT_EQ(label->y, k.row == 0 ? line : k.row == 4 ? line - 13 : line - 5);
}

// A label is 20 * log10(amplitude) - 120. The range 10 to 100000 gives -100 to -20, so the middle
// line reads -60. On the linear axis the amplitude is divided evenly: row 3 of 1 to 3996 is 1 +
// 3995 / 4, about 1000, which is again -60.
INSTANTIATE_TEST_SUITE_P(
    Levels, SpectrumLevelLabels,
    ::testing::Values(LevelLabelCase{"Minus60", 2, 490, 10.0f, 100000.0f, "-60.0", 29, 2},
                      LevelLabelCase{"Minus20Top", 2, 490, 10.0f, 100000.0f, "-20.0", 29, 0},
                      LevelLabelCase{"Minus120Linear", 1, 499, 1.0f, 3996.0f, "-120", 29, 4},
                      LevelLabelCase{"Minus60Linear", 1, 499, 1.0f, 3996.0f, "-60.0", 29, 3},
                      LevelLabelCase{"Minus5Top", 2, 490, 562.341325f, 562341.325f, "-5.0", 23, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpectrumDrawing, StyleOneGainLabelsRightOfThePlot) {
  ViewEngine view;
  SpectrumViewSettings& s = view.View().effect;
  s.Max_Range = 15;
  s.Min_Range = -5;
  ViewStage stage(&view, 480, 250);
  Draw(stage);
  view.engine.ComputeGainAxis();
  // 0 dB 150 pixels below the top, 10 pixels a dB: 2.5 dB a division.
  const Painted* zero = Find("0.0");
  // The line at 12.5 dB carries the text "12", while -2.5 keeps its decimal.
  const Painted* twelve = Find("12");
  const Painted* down = Find("-2.5");
  ASSERT_TRUE(zero && twelve && down);
  // 437 is the plot's right edge in the picture, 37 + 400. The labels start 7 or 8 pixels beyond
  // it, in the right margin.
  EXPECT_EQ(zero->x, 437 + 8);
  EXPECT_EQ(zero->y, 20 + 150 - 5);
  EXPECT_EQ(twelve->x, 437 + 7);
  EXPECT_EQ(down->x, 437 + 7);
  EXPECT_EQ(Find("15")->y, 20);  // the line at the top edge: below it
}

// Gain labels inside the plot: no margins, each label right-aligned 3
// pixels from the right edge, the 0 dB line labelled "0".
TEST_F(SpectrumDrawing, InsideGainLabelsSitInThePlot) {
  // The plot starts at 0, 0 because this layout has no margins, so picture and window coordinates
  // agree.
  ViewEngine view(2048, ViewRect16{0, 0, 400, 200});
  SpectrumViewSettings& s = view.View().effect;
  s.Max_Range = 15;
  s.Min_Range = -5;
  view.View().layout.InsideGainLabels = 1;
  ViewStage stage(&view, 480, 250);
  Draw(stage);
  const Painted* zero = Find("0");
  const Painted* up = Find("2.5");
  ASSERT_TRUE(zero && up);
  EXPECT_LT(zero->x, 400 - 3);
  EXPECT_GT(zero->x, 400 - 20);
  // "0.0" is the text of the labels outside the plot; finding it here would mean that the margin
  // labels were drawn as well.
  EXPECT_EQ(Find("0.0"), nullptr);
}

// The number counts semitones from A5, and C0 is -69. Octaves change at C: 3 is 72 above C0, hence
// C6, and 63 is 132 above it, hence C11. Numbers from the range below C0 give two blanks.
TEST(SpectrumNoteNames, SemitoneTextsToNotes) {
  struct Case {
    const char* text;
    const char* note;
  };
  for (const Case& k : {Case{"-69.", "C0"}, Case{"-68.", "C0#"}, Case{"0.", "A5"}, Case{"-0.", "A5"}, Case{"1.", "A5#"},
                        Case{"3.", "C6"}, Case{"72.", "A11"}, Case{"63.", "C11"}, Case{"-75.", "  "},
                        Case{"-87.", "  "}, Case{"73.", "kept"}, Case{"-69.5", "kept"}, Case{"-88.", "kept"},
                        Case{"1e+02", "kept"}, Case{"-69", "kept"}}) {
    // The buffer starts as "kept" to show when the function writes nothing: for 73 and -88, which
    // are out of range, and for texts that aren't a whole number followed by a point, such as
    // "-69", "-69.5" or "1e+02".
    char out[16] = "kept";
    CFFTMBFX::SemitoneTextToNoteName(k.text, out);
    EXPECT_STREQ(out, k.note) << k.text;
  }
}

// The number of figures and the edit mode decide together which of the three curves appear;
// neither is enough alone.
struct CurvesCase {
  int16_t figures, editMode;
  bool reference, target, gain;
};

class SpectrumWhichCurves : public SpectrumDrawing, public ::testing::WithParamInterface<CurvesCase> {};

TEST_P(SpectrumWhichCurves, EachSettingDrawsItsCurves) {
  const CurvesCase k = GetParam();
  // Both styles must follow the same table. The engine is built anew for each, so nothing from the
  // first style's drawing reaches the second.
  for (int32_t style : {1, 2}) {
    ViewEngine view;
    SpectrumViewRecords& v = view.View();
    v.effect.DrawStyle = style;
    v.effect.Number_Figures = k.figures;
    v.effect.Edit_Mode = k.editMode;
    v.effect.Gitter = 1;
    // A twentieth of the reference is 26 dB below it, which keeps the cyan curve apart from the
    // yellow one; on equal values the later curve could hide the earlier.
    for (int32_t i = 0; i <= 1024; ++i) v.draw.TargetCurve1[i] = view.reference[i] * 0.05f;
    float* gains = view.Gains();
    for (int32_t i = 0; i < 2048; ++i) gains[i] = 0.5f;
    for (int32_t i = 0; i <= 1024; ++i) v.draw.GainCurve2[i] = 300.0f;  // style 2 draws it on the level axis
    ViewStage stage(&view, 480, 250);
    const QImage img = Draw(stage);
    const ViewRect16 r = v.layout.main;
    // A single pixel of the exact colour is enough, so this checks which curves are present and
    // not their shape.
    EXPECT_EQ(PlotHas(img, r, kYellow), k.reference) << "style " << style;
    EXPECT_EQ(PlotHas(img, r, kCyan), k.target) << "style " << style;
    EXPECT_EQ(PlotHas(img, r, kRed), k.gain) << "style " << style;
  }
}

// With edit mode 3, three figures show all curves, two drop the gain curve and one leaves just the
// target. Four figures with mode 1, or one figure with mode 4, give an empty plot.
INSTANTIATE_TEST_SUITE_P(Table, SpectrumWhichCurves,
                         ::testing::Values(CurvesCase{2, 1, true, false, false}, CurvesCase{2, 2, false, true, true},
                                           CurvesCase{3, 3, true, true, true}, CurvesCase{1, 2, false, false, true},
                                           CurvesCase{1, 3, false, true, false}, CurvesCase{2, 3, true, true, false},
                                           CurvesCase{4, 1, false, false, false},
                                           CurvesCase{1, 4, false, false, false}));

TEST_F(SpectrumDrawing, GridLinesFollowGitterAndTheEditMode) {
  struct Case {
    int16_t gitter, editMode;
    bool horizontal;
  };
  for (const Case& k : {Case{1, 2, false}, Case{1, 3, false}, Case{2, 2, true}, Case{2, 1, true}}) {
    ViewEngine view;
    SpectrumViewRecords& v = view.View();
    v.effect.Gitter = k.gitter;
    v.effect.Edit_Mode = k.editMode;
    v.effect.Number_Figures = 4;  // no curves
    ViewStage stage(&view, 480, 250);
    const QImage img = Draw(stage);
    const ViewRect16 r = v.layout.main;
    int32_t fullRows = 0, green = 0;
    // A row counts as a horizontal grid line when more than 360 of its 401 pixels are green.
    // Vertical lines add only a few green pixels to a row and can't reach that.
    for (int y = r.top; y <= r.bottom; ++y) {
      int32_t row = 0;
      for (int x = r.left; x <= r.right; ++x) row += At(img, x, y) == kGreen;
      green += row;
      fullRows += row > (r.right - r.left) * 9 / 10;
    }
    EXPECT_EQ(fullRows > 0, k.horizontal) << "gitter " << k.gitter << " mode " << k.editMode;
    // With gitter 1 not one green pixel may remain, so the vertical lines are absent too.
    if (k.gitter == 1) {
      EXPECT_EQ(green, 0);
    }
  }
}

TEST_F(SpectrumDrawing, APartialRedrawKeepsTheColumnsOutsideItsRange) {
  ViewEngine view;
  ViewStage stage(&view, 480, 250);
  const QImage before = Draw(stage);
  float* gains = view.Gains();
  // Another gain curve gives the redraw something to change; with the old values even a full
  // redraw would look the same and the test would prove nothing.
  for (int32_t i = 0; i < 2048; ++i) gains[i] = 0.3f;
  // Called directly for columns 200 to 260, and without painting white first, since the picture
  // already there is what must survive.
  ASSERT_EQ(view.engine.RedrawSpectrumView(200, 260, stage.hwnd, 2048, 5000.0f, 1, view.reference.data(), nullptr,
                                           nullptr, nullptr),
            1);
  const QImage after = JxReadWindowPixels(stage.hwnd, true);
  int32_t changedInside = 0;
  for (int y = 0; y < 250; ++y)
    for (int x = 0; x < 480; ++x) {
      // The range includes both ends. The assertion stops at the first wrong pixel instead of
      // reporting up to a hundred thousand of them.
      if (x < 200 || x > 260)
        ASSERT_EQ(At(after, x, y), At(before, x, y)) << x << "," << y;
      else
        changedInside += At(after, x, y) != At(before, x, y);
    }
  EXPECT_GT(changedInside, 0);
}

// An unhandled style comes back as the result, 0 for 0 and 7 for 7, with the window untouched. A
// nonzero result is therefore no proof of a drawing; compare with 1.
TEST_F(SpectrumDrawing, OtherStylesDrawNothing) {
  ViewEngine view;
  view.View().effect.DrawStyle = 0;
  ViewStage stage(&view, 480, 250);
  PaintWhite(stage);
  EXPECT_EQ(stage.Redraw(), 0);
  view.View().effect.DrawStyle = 7;
  EXPECT_EQ(stage.Redraw(), 7);
  const QImage img = JxReadWindowPixels(stage.hwnd, true);
  EXPECT_EQ(At(img, 100, 100), kWhite);
  view.View().effect.DrawStyle = 1;
  // Style 1 would draw, but without a window the call returns 0.
  EXPECT_EQ(view.engine.RedrawSpectrumView(40, 440, nullptr, 2048, 5000.0f, 1, nullptr, nullptr, nullptr, nullptr),
            0);
}

// A drawing of a style whose lock another thread holds is skipped, not
// waited for; the other style still draws.
TEST_F(SpectrumDrawing, ADrawingWhileAnotherHoldsTheStyleIsSkipped) {
  ViewEngine view;
  ViewStage stage(&view, 480, 250);
  PaintWhite(stage);
  std::promise<void> held, release;
  std::shared_future<void> go = release.get_future().share();
  // The lock must be held by a second thread: the mutex is recursive, so this thread could take it
  // again and the drawing would go ahead.
  std::thread holder([&] {
    std::lock_guard<std::recursive_timed_mutex> lock(view::StyleMutex(1));
    held.set_value();
    go.wait();
  });
  // Waits until the lock is really held. Without this the redraw could run first and succeed.
  held.get_future().wait();
  // Zero means skipped. A drawing that waited for the lock would hang here, because the holder is
  // released further down by this same thread.
  EXPECT_EQ(stage.Redraw(), 0);
  EXPECT_EQ(At(JxReadWindowPixels(stage.hwnd, true), 100, 100), kWhite);
  view.View().effect.DrawStyle = 2;
  EXPECT_EQ(stage.Redraw(), 1);
  // Release comes before join, or join would wait forever. The checks before it are EXPECTs, which
  // carry on after a failure; leaving early with the thread unjoined would end the process.
  release.set_value();
  holder.join();
  view.View().effect.DrawStyle = 1;
  EXPECT_EQ(stage.Redraw(), 1);
  EXPECT_EQ(At(JxReadWindowPixels(stage.hwnd, true), 100, 100), RGB(0, 0, 0));
}

TEST_F(SpectrumDrawing, StyleTwoZoomPresetsAreStoredAndSent) {
  struct Case {
    int32_t preset;
    int16_t zoomX;
    float scrollX;
  };
  // Presets 1 to 3 replace zoom and scroll with their own pair; preset 0 keeps the values set
  // below, 5 and 7, which differ from those of each preset.
  for (const Case& k : {Case{1, 1, 1.0f}, Case{2, 69, 4.0f}, Case{3, 26, 1000.0f}, Case{0, 5, 7.0f}}) {
    ViewEngine view;
    SpectrumViewRecords& v = view.View();
    view.engine.m_pOptions->filterSelector = 1;
    v.effect.DrawStyle = 2;
    v.effect.ZoomPreset = k.preset;
    v.effect.ZoomX = 5;
    v.effect.ScrollX = 7.0f;
    ViewStage stage(&view, 480, 250);
    Draw(stage);
    EXPECT_EQ(v.effect.ZoomX, k.zoomX);
    EXPECT_FLOAT_EQ(v.effect.ScrollX, k.scrollX);
    // The values must also arrive in the engine's filter settings, where the scroll is a whole
    // number.
    EXPECT_EQ(view.engine.m_pFilterSettings->zoomx, k.zoomX);
    EXPECT_EQ(view.engine.m_pFilterSettings->scrollx, static_cast<int32_t>(k.scrollX));
  }
}

TEST_F(SpectrumDrawing, StyleTwoFrequencyLabelsInKilohertz) {
  struct Case {
    int32_t rate;
    std::vector<std::string> texts;
  };
  // The axis runs to half the sample rate in five steps: 5000 Hz gives 2.5 kHz in steps of 0.5,
  // and 24000 Hz gives 12 kHz in steps of 2.4.
  for (const Case& k : {Case{5000, {"0", "0.50", "1.0", "1.5", "2.0", "2.5"}}, Case{24000, {"12.0", "2.4"}}}) {
    ViewEngine view;
    SpectrumViewRecords& v = view.View();
    v.effect.DrawStyle = 2;
    v.scale.SampleRate = k.rate;
    ViewStage stage(&view, 480, 250);
    Draw(stage);
    for (const std::string& t : k.texts) {
      const Painted* p = Find(t);
      ASSERT_NE(p, nullptr) << t;
      EXPECT_EQ(p->y, 20 - 16) << t;
    }
    // In this style the plot's left edge is at 25 in the picture, not at 37 as in style 1.
    EXPECT_EQ(Find("0")->x, 25 - 5);
    // With notes switched on, the same axis no longer carries its kilohertz texts.
    v.effect.ShowNotes = 2;
    Draw(stage);
    EXPECT_EQ(Find("0.50"), nullptr);
  }
}

TEST_F(SpectrumDrawing, StyleTwoLevelLabelsAndDivisions) {
  ViewEngine view;
  SpectrumViewRecords& v = view.View();
  v.effect.DrawStyle = 2;
  // -65 dB at the bottom, -5 dB at the top: -65, -50, -35, -20, -5.
  view.engine.m_pParams->SetViewRange("SpektrMin", static_cast<float>(std::pow(10.0, 2.75)));
  // The exponent times 20, less 120, is the level: 5.75 gives 115 - 120 = -5.
  view.engine.m_pParams->SetViewRange("SpektrMax", static_cast<float>(std::pow(10.0, 5.75)));
  ViewStage stage(&view, 480, 250);
  Draw(stage);
  const Painted* top = Find("-5.0");
  const Painted* bottom = Find("-65");
  ASSERT_TRUE(top && bottom);
  EXPECT_EQ(top->x, 25 - 24);
  EXPECT_EQ(top->y, 20 - 2);
  EXPECT_EQ(bottom->x, 25 - 24);
  EXPECT_EQ(bottom->y, 20 + 200 - 8);
  // A division count of 0 is raised to 1, and the new value is written back into the layout.
  v.layout.LevelDivisions = 0;
  Draw(stage);
  EXPECT_EQ(v.layout.LevelDivisions, 1);
}

TEST_F(SpectrumDrawing, StyleTwoFilterViewAlwaysDrawsItsZeroLine) {
  ViewEngine view;
  SpectrumViewRecords& v = view.View();
  v.effect.DrawStyle = 2;
  v.effect.FilterOnlyView = 1;
  v.effect.Gitter = 1;
  v.effect.Edit_Mode = 3;
  float* gains = view.Gains();
  for (int32_t i = 0; i < 2048; ++i) gains[i] = 0.5f;  // the curve off the 0 dB line
  ViewStage stage(&view, 480, 250);
  const QImage img = Draw(stage);
  view.engine.ComputeGainAxis();
  // The small addition comes before the cut to a whole number, so a zero line computed as 149.9999
  // lands on row 150 and not 149.
  const int32_t y = static_cast<int32_t>(v.scale.GainZeroY + 0.01f);
  const ViewRect16 r = v.layout.main;
  int32_t green = 0, others = 0;
  for (int row = r.top; row <= r.bottom; ++row)
    for (int x = r.left; x <= r.right; ++x)
      if (At(img, x, row) == kGreen) (row == y ? green : others)++;
  // Gitter is 1, so this line appears even with the grid off. One tenth of the width may be
  // covered by other things drawn over it.
  EXPECT_GT(green, (r.right - r.left) * 9 / 10);
  EXPECT_EQ(others, 0);  // the other gain lines only in gain mode
  EXPECT_NE(Find("0.0"), nullptr);
}

// Both styles on the fixed spectrum against kept pictures: at most 0.5 % of
// the pixels may differ by more than 48 in a channel (text rendering).
TEST_F(SpectrumDrawing, BothStylesMatchTheirKeptPictures) {
  for (int32_t style : {1, 2}) {
    ViewEngine view;
    SpectrumViewRecords& v = view.View();
    v.effect.DrawStyle = style;
    v.effect.Freq_lin_vs_log = 2;
    v.effect.Edit_Mode = 3;
    // Alternating blocks of 100 bins at 0.3 and 1.0 make steps of about 10 dB. The gain curve
    // below has the same steps, so target and gain change at the same bins.
    for (int32_t i = 0; i <= 1024; ++i) v.draw.TargetCurve1[i] = view.reference[i] * (i % 200 < 100 ? 0.3f : 1.0f);
    float* gains = view.Gains();
    for (int32_t i = 0; i < 2048; ++i) gains[i] = i % 200 < 100 ? 0.3f : 1.0f;
    ViewStage stage(&view, 480, 250);
    const QImage img = Draw(stage);
    const std::string path = jxtest::Fixture("dsp/view/spectrum-style" + std::to_string(style) + ".png").string();
    // Setting the variable, to whatever value, overwrites the kept picture with this drawing
    // before it is read back, so such a run compares the drawing with itself.
    if (std::getenv("JX_WRITE_VIEW_PICTURES")) img.save(QString::fromStdString(path));
    QImage kept(QString::fromStdString(path));
    ASSERT_FALSE(kept.isNull()) << path;
    // The loop reads both pictures at the same coordinates, so a different size has to stop the
    // test first.
    ASSERT_EQ(kept.size(), img.size());
    int32_t off = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QRgb a = img.pixel(x, y), b = kept.pixel(x, y);
        // A pixel counts once even when several channels differ. For 480 by 250 pixels the limit
        // below is 600.
        off += std::abs(qRed(a) - qRed(b)) > 48 || std::abs(qGreen(a) - qGreen(b)) > 48 ||
               std::abs(qBlue(a) - qBlue(b)) > 48;
      }
    EXPECT_LE(off, img.width() * img.height() / 200) << "style " << style;
  }
}

}  // namespace

namespace {

// The frequency axis in Hz: "0" at the left, tenths below 1000 Hz ("440.0"),
// whole hertz from 1000 on ("1500"); each label beside its grid line, the
// last one before its line.
TEST_F(SpectrumDrawing, StyleOneHzLabelsShowTenthsBelowAKilohertz) {
  struct Case {
    int32_t rate;
    std::vector<std::string> texts;
  };
  // Half the rate in five steps again: 4400 gives 440 Hz a step, 15000 gives 1500. The "0" has no
  // tenths in either case.
  for (const Case& k : {Case{4400, {"0", "440.0", "880.0", "1320", "1760", "2200"}},
                        Case{15000, {"0", "1500", "3000", "4500", "6000", "7500"}}}) {
    SCOPED_TRACE(k.rate);
    ViewEngine view;
    SpectrumViewRecords& v = view.View();
    v.effect.ShowNotes = 1;
    v.scale.SampleRate = k.rate;
    ViewStage stage(&view, 480, 250);
    Draw(stage);
    std::vector<const Painted*> labels;
    // Axis labels are told from other texts by their row alone: 24 - 20 = 4, which is 16 above the
    // plot's top at 20 in the picture. They are expected in painting order, from left to right.
    for (const Painted& p : PaintedTexts())
      if (p.y == view.View().layout.main.top - 20) labels.push_back(&p);
    // The count must match before the texts are compared by index, and the steps below need at
    // least three labels.
    ASSERT_EQ(labels.size(), k.texts.size());
    for (size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(labels[i]->text, k.texts[i]);
    // One grid step apart; the last label stands 20 pixels further left.
    const int32_t step = labels[2]->x - labels[1]->x;
    EXPECT_GT(step, 0);
    // The gap after "0" and the gap before the last label are left out; the last one is checked
    // separately.
    for (size_t i = 2; i + 1 < labels.size(); ++i) EXPECT_EQ(labels[i]->x - labels[i - 1]->x, step) << i;
    EXPECT_EQ(labels.back()->x - labels[labels.size() - 2]->x, step - 20);
  }
}

}  // namespace
