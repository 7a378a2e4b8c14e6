// Title rendering: a title's rich text drawn by the hidden rich edit control
// into a colour image and an alpha image (coverage, 255 opaque) of the size
// the title needs in the frame, with shadow, outline and 3D depth applied,
// handed out as one video frame. The image helpers work on plain planes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

struct PlayListEntry;
struct IJXVideoFrame;
struct TitleObjectRecord;

// A picture of 3 (blue, green, red) or 1 bytes per pixel, rows top-down.
struct TitlePlane {
  int width = 0;
  int height = 0;
  int channels = 1;
  std::vector<uint8_t> pixels;

  TitlePlane() = default;
  TitlePlane(int w, int h, int c, uint8_t fill = 0)
      : width(w), height(h), channels(c), pixels(static_cast<size_t>(w) * h * c, fill) {}
  bool Valid() const { return width > 0 && height > 0 && pixels.size() == static_cast<size_t>(width) * height * channels; }
  uint8_t* At(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * channels]; }
  const uint8_t* At(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * channels]; }
};

// 180 on screens of at most 96 pixels per inch, else 216.
int TitleLayoutUnitHeight();

// The frame, or null: no record, a size that is not positive, an aspect
// outside 0.1 to 10, empty text.
IJXVideoFrame* TitleHQRender(PlayListEntry* object, SIZE frameSize, double aspect, HWND edit);

// Lets the control wrap its lines where a title of the layout width (screen
// pixels) wraps them in the frame, or not at all for a title that moves
// horizontally.
void SetTitleLineWidth(HWND edit, int layoutWidth, bool horizontal);
// The text's size in screen pixels laid out in the rectangle.
SIZE MeasureTitleText(HWND edit, HDC screen, const RECT& layout, PlayListEntry* object);
// Deletes the trailing, then the leading lines of only blanks and tabs.
void TrimBlankTitleLines(HWND edit);
// The high-resolution factor (1 without the bit) for a text size and the
// control's line count: 2; with lines, by the width per line 2, 3, 4 or 6.
int HighQualityFactor(const TitleObjectRecord& record, SIZE textSize, int lines);
// The bitmap size multiplied by the factor, unless the user chooses normal
// resolution for a 24-bit image above 41,943,040 bytes (computed in 64 bits).
void ApplyHighQualityFactor(HWND edit, PlayListEntry* object, SIZE textSize, SIZE* bitmapSize);
// The bytes of a padded 24-bit image of the size.
uint64_t TitleImageBytes24(int64_t width, int64_t height);
inline constexpr uint64_t kTitleLargeImageBytes = 0x2800000;

// Draws the control's text into a colour plane of the bitmap size, laid out
// at the logical size. textColour or background -1: as formatted, the title's.
bool RenderRichTextToPlane(TitlePlane* out, HWND edit, HDC screen, SIZE logical, SIZE bitmap, PlayListEntry* object,
                           COLORREF textColour, COLORREF background);
// The same drawing as a 24-bit DIB section of the bitmap size (rows
// bottom-up), its header and bits put out; null when nothing was drawn. The
// caller deletes the bitmap.
HBITMAP RenderRichTextToDib(BITMAPINFOHEADER* header, void** bits, HWND edit, HDC screen, SIZE logical, SIZE bitmap,
                            PlayListEntry* object, COLORREF textColour, COLORREF background);

// Sets the font smoothing switch to the state and puts the previous one in
// its place: twice restores.
void SwapFontSmoothing(BOOL* state);

// The title's background: black with the black-background bit, else white.
COLORREF TitleBackground(const PlayListEntry* object);

bool RemovePremuliplication(TitlePlane* colour, const TitlePlane& alpha, COLORREF background);
bool CropTitleToContent(const PlayListEntry* object, TitlePlane* colour, TitlePlane* alpha, COLORREF background);
void ApplyTitleTextEffects(const PlayListEntry* object, TitlePlane* colour, TitlePlane* alpha);
void DilateAlphaStep(TitlePlane* destination, const TitlePlane& source, bool smooth);
// Left, top, right + 1, bottom + 1 of what is not the colour; 0, 0, 1, 1
// for an image all of it.
RECT FindContentBounds(const TitlePlane& colour, COLORREF background);
// Scales to the size: whole-number reductions by box averages, other sizes
// through the resampler (mode 2 cubic, 3 area averaging).
bool ScaleTitlePlane(TitlePlane* plane, int width, int height, int mode);
// The same into another plane, the source left as it is.
bool ScaleTitlePlaneInto(const TitlePlane& from, int width, int height, int mode, TitlePlane* to);
