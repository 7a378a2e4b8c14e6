/*
 * Computes and draws the frequency response of an equalizer. Each band is measured by filtering an
 * impulse and taking its spectrum; the results are converted to decibels and summed into one
 * curve. The drawing then maps the curve to one height per pixel column, lays a translucent fill
 * over the window's picture, and draws the line and the labels. The context carries the window,
 * the scales and the optional DC and font, and its size and colours are set anew on each drawing,
 * before the grid functions use them.
 */
#include "audiofx/dialogs/EqResponseGraph.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "audio/output/MixerDsp.h"
#include "gui/dialogs/ownerdrawn/ReadableInk.h"
#include "audiofx/effects/ParamEQ.h"
#include "audiofx/kernels/RadixFft.h"
#include "core/system/Requesters.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/User.h"

namespace {

// Half of these samples plus one, 2049, is the number of spectrum values; at 48000 Hz they lie
// about 11.7 Hz apart.
constexpr int32_t kGraphLength = 4096;
// Size of the column arrays on the stack; in a wider window the curve ends at this column.
constexpr int32_t kMaxColumns = 700;
// The fill's weight over the window's picture (of 255).
constexpr BYTE kFillAlpha = 120;

// The band's magnitude response in dB (2049 values) from its computed record.
void BandResponse(const EqBandWorkspace& w, int32_t b, int32_t sampleRate, float* decibels) {
  // A workspace holding only this band, so the blocks are computed without touching the caller's
  // const one.
  EqBandWorkspace one;
  one.count = 1;
  one.bands[0] = w.bands[b];
  one.functions[0] = w.functions[b];
  std::copy(std::begin(w.biquad[b]), std::end(w.biquad[b]), std::begin(one.biquad[0]));
  FillEqBandBlocks(&one, true);
  // A copy, as the filter gets a pointer it can write through and the gain is replaced below.
  EqBand band = one.blocks[0];
  const int32_t function = w.functions[b];
  std::vector<float> impulse(kGraphLength, 0.0f);
  // The spectrum of a filter's answer to a single impulse is the filter's frequency response; the
  // height of 10000 is divided out again below.
  impulse[0] = 10000.0f;
  float M = 2.5f;
  if (function == kEqPeak || function == kEqPeakTangent) {
    band.eb_Values[EQ_GAIN] = 1.0f;
    EqBandFloat(&band, impulse.data(), kGraphLength, 1, 1);
  } else if (function == kEqLowShelf || function == kEqHighShelf) {
    band.eb_Values[EQ_GAIN] = 1.0f;
    if (function == kEqLowShelf)
      LowShelfFloat(&band, impulse.data(), kGraphLength, 1, 1);
    else
      HighShelfFloat(&band, impulse.data(), kGraphLength, 1, 1);
  } else if (function == kEqLowPass || function == kEqHighPass) {
    BiquadFloat(&band, impulse.data(), kGraphLength, 1, 1);
  } else {
    // No filter: flat.
    std::fill(decibels, decibels + kGraphLength / 2 + 1, 0.0f);
    // These values are already decibels and must not go through the scaling and conversion below.
    return;
  }
  // From here to the last line the output array holds amplitudes, not decibels.
  RadixMagnitudeSpectrum(impulse.data(), kGraphLength, decibels);
  // A peak leaves frequencies far from its centre unchanged, so its 0 dB reference is read at the
  // far end of the spectrum: near the top for a band below an eighth of the sample rate (6000 Hz
  // at 48000), otherwise at the bottom. The other types keep 2.5.
  if (function == kEqPeak || function == kEqPeakTangent)
    M = sampleRate / 8.0 > w.bands[b].frequency ? decibels[2047] : decibels[0];
  // Written as a negation so that NaN is caught along with zero and negative values.
  if (!(M > 0.0f)) M = 2.5f;
  // Brings a value equal to M to 10000 / 4096, the reference passed below, so it ends at 0 dB. The
  // floor of 0.01 puts the lowest result at about -47.8 dB.
  const float factor = 10000.0f / M / kGraphLength;
  for (int32_t k = 0; k <= kGraphLength / 2; ++k) decibels[k] *= factor;
  AmplitudesToDecibels(decibels, kGraphLength / 2 + 1, 10000.0f / kGraphLength, 0.01f);
}

// Where a frequency line's label and a level line's label stand.
int FrequencyLineX(float frequency, const EqGraphContext& c) {
  // The lowest frequency is added inside the logarithm, so a scaled value of 0 falls on the left
  // edge instead of at minus infinity. With a lowest frequency of 10, a scaled value of 90 lies
  // one decade in.
  const float f = std::clamp(frequency, c.lowestFrequency, c.highestFrequency);
  return c.left + static_cast<int>(c.pixelsPerDecade * (std::log10(f * c.frequencyScale + c.lowestFrequency) -
                                                        std::log10(c.lowestFrequency)));
}
POINT FrequencyLabelAt(float frequency, const EqGraphContext& c) {
  // Keeps the label's start at least 62 pixels from the right edge, even when its line is further
  // right.
  return POINT{std::min(FrequencyLineX(frequency, c), c.width - 50) - 12, c.top + 5};
}
int LevelLineY(float level, const EqGraphContext& c) {
  const float range = c.levelTop - c.levelOffset;
  // The level equal to -levelOffset lies at the top and -levelTop at the bottom. With an offset of
  // -20 and a top of 20, +20 dB is at the top, 0 dB halfway and -20 dB at the bottom.
  return range == 0 ? c.top : static_cast<int>(c.top - (c.levelOffset + level) * (c.height - c.top) / range);
}
POINT LevelLabelAt(float level, const EqGraphContext& c) { return POINT{c.left + 5, LevelLineY(level, c) - 7}; }

// A label's box in the context's font.
RECT LabelBox(HDC dc, POINT at, const char* label) {
  SIZE extent{};
  // A missing label or a failed measurement gives an empty box, which the overlap test then never
  // finds covered.
  if (!label || !::GetTextExtentPoint32(dc, label, static_cast<int>(std::strlen(label)), &extent)) extent = SIZE{};
  return RECT{at.x, at.y, at.x + extent.cx, at.y + extent.cy};
}

// The ground a label is written on: the window's picture just left of it.
COLORREF GroundAt(HDC dc, POINT at) {
  const COLORREF ground = ::GetPixel(dc, std::max<int>(at.x - 1, 0), at.y + 1);
  // GetPixel fails outside the clipping region; white is assumed there.
  return ground == CLR_INVALID ? RGB(255, 255, 255) : ground;
}

// The label in the graph's label colour, made to read on the ground.
void WriteLabel(HDC dc, POINT at, const char* label, COLORREF ink) {
  ::SetTextColor(dc, ink);
  ::TextOut(dc, at.x, at.y, label, static_cast<int>(std::strlen(label)));
}

constexpr struct {
  float frequency;
  const char* label;
} kFrequencies[] = {{100, "100 Hz"}, {200, nullptr},  {500, nullptr},    {1000, "1 KHz"},
                    {2000, nullptr}, {5000, nullptr}, {10000, "10 KHz"}};
// DrawLevelGridLine looks for "dB" in the zero label, so a change of that text also moves the
// start of its line.
constexpr struct {
  float level;
  const char* label;
} kLevels[] = {{0, "0 dB"}, {5, "  5"}, {10, " 10"}, {15, " 15"}, {-5, "- 5"}, {-10, "-10"}, {-15, "-15"}};

}  // namespace

// Converts in place. Values below the floor are raised to it first, which keeps silence away from
// the logarithm of zero.
void AmplitudesToDecibels(float* values, int32_t count, float reference, float floor) {
  if (!values) return;
  for (int32_t i = 0; i < count; ++i) {
    const float v = std::max(values[i], floor);
    // A NaN gets through std::max, since comparing with it is false, and is caught here, as is a
    // ratio that is not positive. Each such value brings up a message and becomes 0 dB.
    if (!(v / reference > 0.0f)) {
      ShowMessage("Float");
      values[i] = 0.0f;
      continue;
    }
    values[i] = static_cast<float>(20.0 * std::log10(v / reference));
  }
}

void DrawEqBandResponse(const EqBandWorkspace& w, int32_t sampleRate, EqGraphContext* context) {
  if (!context || !context->window || sampleRate <= 0) return;
  std::vector<float> sum(kGraphLength / 2 + 1, 0.0f), band(kGraphLength / 2 + 1, 0.0f);
  // Every band with its own coefficients, the low- and high-pass ones too.
  for (int32_t b = 0; b < std::clamp(w.count, 0, kEqWorkspaceBands); ++b) {
    BandResponse(w, b, sampleRate, band.data());
    // Bands in series multiply their amplitudes, so their decibels add: +6 and -2 give +4.
    for (size_t k = 0; k < sum.size(); ++k) sum[k] += band[k];
  }
  // The point count is one less than the array's size, because the graph also reads the value
  // after the last point.
  DrawEqResponseGraph(w, sum.data(), kGraphLength / 2, 20.0f, sampleRate, context);
}

// Draws with the pen selected in the DC. A labelled line starts lower, leaving room for its text
// above.
void DrawFrequencyGridLine(HDC dc, float frequency, const char* label, const EqGraphContext& c) {
  const int x = FrequencyLineX(frequency, c);
  ::MoveToEx(dc, x, c.top + (label ? 16 : 5), nullptr);
  ::LineTo(dc, x, c.height - c.bottomMargin - 5);
  if (label) {
    const POINT at = FrequencyLabelAt(frequency, c);
    WriteLabel(dc, at, label, ReadableInk(c.labelColour, GroundAt(dc, at)));
  }
}

void DrawLevelGridLine(HDC dc, float level, const char* label, const EqGraphContext& c) {
  const int y = LevelLineY(level, c);
  // The zero label is the widest, so its line starts further right.
  const bool zero = level == 0 && label && std::strstr(label, "dB");
  ::MoveToEx(dc, c.left + (zero ? 34 : 20), y, nullptr);
  ::LineTo(dc, c.width - 5, y);
  if (label) {
    const POINT at = LevelLabelAt(level, c);
    WriteLabel(dc, at, label, ReadableInk(c.labelColour, GroundAt(dc, at)));
  }
}

// Answers 0 when nothing could be drawn, 1 when the caller's DC was used, and otherwise the result
// of ReleaseDC. The curve must hold points + 1 values.
int32_t DrawEqResponseGraph(const EqBandWorkspace& w, const float* curve, int32_t points, float fullScale,
                            int32_t sampleRate, EqGraphContext* c) {
  if (!c || !c->window || !curve || points <= 0) return 0;
  RECT client{};
  ::GetClientRect(c->window, &client);
  c->left = c->top = c->unused = 0;
  c->width = static_cast<int16_t>(client.right - client.left);
  c->height = static_cast<int16_t>(client.bottom - client.top);
  c->curveColour = RGB(0, 0, 255);
  c->labelColour = RGB(128, 164, 210);
  c->fillColour = RGB(0, 0, 255);
  c->sampleRate = sampleRate;
  // A DC in the context belongs to the caller and is not released here; one obtained here is given
  // back at the end.
  HDC dc = c->dc ? c->dc : ::GetDC(c->window);
  if (!dc) return 0;
  HGDIOBJ oldFont = ::SelectObject(dc, c->font ? static_cast<HGDIOBJ>(c->font) : ::GetStockObject(DEFAULT_GUI_FONT));
  // A full scale of 0 means fitting to the curve's greatest magnitude; an all-zero curve then uses
  // 1, so that the division in yOf stays defined.
  float v = fullScale;
  if (v == 0.0f)
    for (int32_t i = 0; i <= points; ++i) v = std::max(v, std::fabs(curve[i]));
  if (v == 0.0f) v = 1.0f;
  const int width = c->width, height = c->height, top = c->top;
  HPEN curvePen = ::CreatePen(PS_SOLID, 1, c->curveColour);
  HPEN labelPen = ::CreatePen(PS_SOLID, 1, c->labelColour);
  HPEN fillPen = ::CreatePen(PS_SOLID, 1, c->fillColour);
  HPEN greyPen = ::CreatePen(PS_SOLID, 1, RGB(192, 192, 192));
  HBRUSH curveBrush = ::CreateSolidBrush(c->curveColour);
  HBRUSH greyBrush = ::CreateSolidBrush(RGB(192, 192, 192));
  HGDIOBJ oldPen = ::SelectObject(dc, greyPen);
  HGDIOBJ oldBrush = ::SelectObject(dc, greyBrush);
  ::SetROP2(dc, R2_COPYPEN);
  ::SetBkMode(dc, TRANSPARENT);
  // Each label's place and the ground it stands on, before the grid.
  struct Label {
    POINT at;
    const char* text;
    COLORREF ground;
  };
  std::vector<Label> labels;
  for (const auto& f : kFrequencies)
    if (f.label) labels.push_back({FrequencyLabelAt(f.frequency, *c), f.label, 0});
  for (const auto& l : kLevels) labels.push_back({LevelLabelAt(l.level, *c), l.label, 0});
  // Read before the grid and the fill are drawn, since afterwards the pixel could have a line's
  // colour instead of the ground's.
  for (Label& l : labels) l.ground = GroundAt(dc, l.at);
  for (const auto& f : kFrequencies) DrawFrequencyGridLine(dc, f.frequency, f.label, *c);
  for (const auto& l : kLevels) DrawLevelGridLine(dc, l.level, l.label, *c);
  if (!c->noCurve) {
    int column[kMaxColumns];
    // Marks the columns the curve has set; the heights of the others are uninitialised and must
    // not be read.
    bool reached[kMaxColumns] = {};
    const int columns = std::min(width, kMaxColumns);
    auto yOf = [&](int32_t i) {
      // Zero lies in the middle, moved by the volume. At a full scale of 20 and a height of 200,
      // 10 dB is 50 pixels, and one unit of volume is 5 pixels, the same as 1 dB.
      const double y = height / 2.0 - (curve[i] / v) * height / 2.0 + top - height * w.volume * 0.025;
      return std::clamp(static_cast<int>(y), static_cast<int>(top), height);
    };
    // Point 0 goes to column 1 and point 90 one decade further; adding 10 keeps the logarithm
    // defined at 0.
    auto columnOf = [&](int32_t i) { return 1 + static_cast<int>((std::log10(i + 10.0) - 1.0) * c->pixelsPerDecade); };
    for (int32_t i = 0; i < points; ++i) {
      const int x0 = columnOf(i), x1 = columnOf(i + 1);
      const int ya = yOf(i), yb = yOf(i + 1);
      // At the low end two neighbouring points span several columns, which are interpolated. At
      // the high end many points share a column and the last one stays. The next pair begins at
      // this pair's x1 and sets that column again.
      for (int col = x0; col <= x1 && col < columns; ++col) {
        if (col < 0) continue;
        column[col] = x1 == x0 ? ya : ya + static_cast<int>(static_cast<double>(yb - ya) * (col - x0 + 1) / (x1 - x0));
        reached[col] = true;
      }
    }
    // The fill, blended over what the window shows.
    HDC memory = ::CreateCompatibleDC(dc);
    HBITMAP picture = ::CreateCompatibleBitmap(dc, std::max(width, 1), std::max(height, 1));
    // If either object could not be made, only the fill is left out; the curve is still drawn.
    if (memory && picture) {
      // The bitmap starts as a copy of the window, so where no fill line is drawn the blend mixes
      // the picture with itself and leaves it as it was.
      HGDIOBJ oldPicture = ::SelectObject(memory, picture);
      ::BitBlt(memory, 0, 0, width, height, dc, 0, 0, SRCCOPY);
      HGDIOBJ oldFill = ::SelectObject(memory, fillPen);
      const int middle = (top + height) / 2;
      for (int col = 1; col < std::min(width, columns) - 0; ++col) {
        if (!reached[col]) continue;
        ::MoveToEx(memory, col, middle, nullptr);
        ::LineTo(memory, col, column[col]);
      }
      ::SelectObject(memory, oldFill);
      BLENDFUNCTION blend{AC_SRC_OVER, 0, kFillAlpha, 0};
      ::AlphaBlend(dc, 0, 0, width, height, memory, 0, 0, width, height, blend);
      ::SelectObject(memory, oldPicture);
    }
    if (picture) ::DeleteObject(picture);
    if (memory) ::DeleteDC(memory);
    ::SelectObject(dc, curvePen);
    // Ends early enough that the column to the right is still within the arrays.
    for (int col = 1; col + 1 < std::min(width - 1, columns); ++col) {
      if (!reached[col] || !reached[col + 1]) continue;
      ::MoveToEx(dc, col, column[col], nullptr);
      ::LineTo(dc, col + 1, column[col + 1]);
    }
    // A label the fill reaches is written again over it, in an ink that
    // reads on the tinted ground as on the plain one beside it.
    const int middle = (top + height) / 2;
    for (const Label& l : labels) {
      const RECT box = LabelBox(dc, l.at, l.text);
      bool under = false;
      // A column counts as covered when the span between the middle and the curve crosses the
      // label's box.
      for (int col = std::max<int>(box.left, 1); col < std::min<int>(box.right, columns) && !under; ++col)
        under = reached[col] && std::min(middle, column[col]) < box.bottom && std::max(middle, column[col]) > box.top;
      if (!under) continue;
      // Must follow the AlphaBlend above, with the same weight: a white ground under the blue fill
      // becomes RGB(135, 135, 255).
      auto tint = [&](int ground, int fill) { return (fill * kFillAlpha + ground * (255 - kFillAlpha)) / 255; };
      const COLORREF tinted = RGB(tint(GetRValue(l.ground), GetRValue(c->fillColour)),
                                  tint(GetGValue(l.ground), GetGValue(c->fillColour)),
                                  tint(GetBValue(l.ground), GetBValue(c->fillColour)));
      WriteLabel(dc, l.at, l.text, ReadableInkOnBoth(c->labelColour, l.ground, tinted));
    }
  }
  ::SelectObject(dc, oldPen);
  ::SelectObject(dc, oldBrush);
  ::SelectObject(dc, oldFont);
  // Deleted only after the DC has its old objects back, as GDI does not delete a pen or brush that
  // is still selected.
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(curvePen), static_cast<HGDIOBJ>(labelPen), static_cast<HGDIOBJ>(fillPen),
                    static_cast<HGDIOBJ>(greyPen), static_cast<HGDIOBJ>(curveBrush), static_cast<HGDIOBJ>(greyBrush)})
    ::DeleteObject(o);
  if (c->dc) return 1;
  return ::ReleaseDC(c->window, dc);
}
