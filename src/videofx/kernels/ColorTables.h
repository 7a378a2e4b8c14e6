// Colour lookup tables: one effect value (or up to three) turned into a
// 256-entry byte table by a curve type, applied to the bytes of a 24-bit
// frame, and the two automatic analyses (levels, colour) that propose effect
// values from a frame's histograms.
//
// Frames are bottom-up 24-bit bitmaps (blue, green, red), rows padded to 4
// bytes; row order does not matter to any of these operations.
//
// A table is a plain value. The render threads never share one: each takes
// its own set through ThreadColorTables(), or builds a table of its own.
#pragma once

#include <cstdint>

// Curve types of CColorLUT::SetCurve.
constexpr int32_t LUT_NONE = 0;
constexpr int32_t LUT_BRIGHTNESS = 1;   // a = brightness
constexpr int32_t LUT_GAMMA = 2;        // a = gamma
constexpr int32_t LUT_S_CURVE = 3;      // a = steepness
constexpr int32_t LUT_VIDEO_RANGE = 4;  // 0..255 to 16..235
constexpr int32_t LUT_CONTRAST = 5;     // a = contrast (cubic Bezier)
constexpr int32_t LUT_SELECTIVE = 6;    // a = amount, b = centre level, c = width (quartic Bezier)
constexpr int32_t LUT_LEVELS = 8;       // a = start, b = end level
constexpr int32_t LUT_MIDTONE = 9;      // a = bend
constexpr int32_t LUT_COLOR_CAST = 10;  // a = level, b = angle: the three channel tables

// Modes of CColorLUT::Apply.
constexpr int32_t LUT_APPLY_ALL = 1;
constexpr int32_t LUT_APPLY_RED = 2;
constexpr int32_t LUT_APPLY_GREEN = 3;
constexpr int32_t LUT_APPLY_BLUE = 4;

// What CColorLUT::MeasureLevels finds and CColorLUT::ApplyLevels applies.
struct LevelsRequest {
  bool perChannel = false;   // in: six channel bounds (true) or two luminance bounds
  bool found = false;        // out: bounds measured
  int32_t lower[3] = {0, 0, 0};        // blue, green, red (per channel)
  int32_t upper[3] = {255, 255, 255};
  int32_t lumaLower = 0;     // luminance bounds
  int32_t lumaUpper = 255;
};

// Presets that AutoColorFromFrame may pass the histograms through first.
struct AutoColorPresets {
  bool firstOn = false;
  int32_t firstType = 0, firstA = 0, firstB = 0, firstC = 0;
  bool secondOn = false;
  int32_t secondType = 0, secondA = 0;
};

// `CColorLUT lut{}` is a cleared table whose entries are all 0 until SetCurve.
struct CColorLUT {
  uint8_t main[256];
  uint8_t blue[256];
  uint8_t green[256];
  uint8_t red[256];
  int32_t type;
  int32_t a, b, c;
  double points[5][2];  // Bezier control points P0..P4 of types 5 and 6
  int32_t reserved[2];
  uint32_t histogram[3][256];  // blue, green, red

  // Type, parameters and reserved words 0; the tables are left as they are.
  void Clear();
  // Builds the main table (types 1..9) or the channel tables (type 10)
  // unless type and parameters equal the stored ones; stores them. Other
  // types store the parameters and leave the tables.
  void SetCurve(int32_t curveType, int32_t pa, int32_t pb = 0, int32_t pc = 0);
  // Mode 1 every byte through the main table, 2 red bytes, 3 green, 4 blue.
  void Apply(int32_t mode, uint8_t* pixels, int32_t width, int32_t height) const;
  void ApplyPerChannel(uint8_t* pixels, int32_t width, int32_t height) const;
  // rowStride > 0: bytes from one row's start to the next; 0: the padded stride.
  void CountHistogram(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowStride);
  // Each histogram as it would be after the main table.
  void RemapHistogram();
  void MeasureLevels(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowStride,
                     LevelsRequest* request);
  void ApplyLevels(uint8_t* pixels, int32_t width, int32_t height, const LevelsRequest& request);
  // reference: a colour value with red in the low byte.
  void SetWhiteBalance(uint32_t reference);
};

// Padded stride of a 24-bit row.
constexpr int32_t ColorTableRowStride(int32_t width) { return (width * 3 + 3) & ~3; }

// Proposed gamma and contrast values; false (both 0) for an empty frame.
bool AutoLevelsFromFrame(CColorLUT* work, int32_t* gamma, int32_t* contrast, const uint8_t* pixels, int32_t width,
                         int32_t height);
// Proposed red, green and blue shifts summing to about 0; false for an empty frame.
bool AutoColorFromFrame(CColorLUT* work, int32_t* red, int32_t* green, int32_t* blue, const uint8_t* pixels,
                        int32_t width, int32_t height, const AutoColorPresets* presets = nullptr);

// The colour of the gater's controls for a kind code (16, 32, 64, other).
uint32_t GetGaterKindColour(int32_t kind);

// Every byte of a frame through several main tables in turn (tables[0]
// first), in one pass: the same result as applying each in mode 1.
void ApplyColorTableChain(const uint8_t* const* tables, int32_t count, uint8_t* pixels, int32_t width,
                          int32_t height);

// The tables the colour effects keep from frame to frame: the colour table
// (brightness, selective brightness), the contrast table and the correction
// table (colour correction, colour compression). One set per thread, made
// cleared on the thread's first use.
struct RenderColorTables {
  CColorLUT colour;
  CColorLUT contrast;
  CColorLUT correction;
};
RenderColorTables& ThreadColorTables();
