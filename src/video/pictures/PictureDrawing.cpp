/*
 * Draws the picture of a picture project into a DC, either cut free of its uniform borders or
 * whole with a caption over it. DrawPictureWithCaption draws through DrawPictureTrimmed first and
 * adds its text only when that succeeded. The trimming reads pixels directly through PixelReader,
 * which hides row order and padding. The project keeps the DrawDib handle between calls, while the
 * frame is borrowed for one draw and released.
 */
#include "video/pictures/PictureDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "gui/legacy/SkinTables.h"
#include "platform/gdi/DrawDib.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "video/bitmaps/VideoFrame.h"
#include "video/pictures/PictureObject.h"

namespace {

// Reads pixels of an uncompressed 24- or 32-bit picture by row from the top.
struct PixelReader {
  const BYTE* bits;
  LONG width, height, stride;
  int bytes;
  bool bottomUp;
  // Rows count from the top for the caller; in a bottom-up picture of height 480, row 0 lies at
  // stored row 479.
  const BYTE* At(LONG x, LONG y) const {
    const LONG row = bottomUp ? height - 1 - y : y;
    return bits + static_cast<size_t>(row) * stride + static_cast<size_t>(x) * bytes;
  }
  // Every colour component is the same along the run of pixels.
  bool Uniform(LONG x0, LONG y0, LONG dx, LONG dy, LONG count) const {
    // Compares three bytes per pixel, so the fourth byte of a 32-bit pixel has no say. A run of
    // one pixel is uniform.
    const BYTE* first = At(x0, y0);
    for (LONG i = 1; i < count; ++i) {
      const BYTE* p = At(x0 + i * dx, y0 + i * dy);
      if (p[0] != first[0] || p[1] != first[1] || p[2] != first[2]) return false;
    }
    return true;
  }
};

}  // namespace

RECT TrimmedPictureRect(const BITMAPINFOHEADER* picture, const BYTE* bits) {
  if (!picture) return RECT{0, 0, 0, 0};
  const LONG width = picture->biWidth, height = std::abs(picture->biHeight);
  RECT whole{0, 0, width, height};
  if (!bits || width <= 0 || height <= 0 || picture->biCompression != BI_RGB ||
      (picture->biBitCount != 24 && picture->biBitCount != 32))
    return whole;
  const int bytes = picture->biBitCount / 8;
  // DIB rows are padded to four bytes: 5 pixels of 24 bits take 15 bytes, and the stride is 16.
  const PixelReader r{bits, width, height, ((width * bytes) + 3) & ~3, bytes, picture->biHeight > 0};
  LONG left = 0, top = 0, right = width, bottom = height;
  // Runs until a full round removes nothing, because taking a column away can make a row uniform
  // that was not so before. The runs span just the part still left.
  for (bool changed = true; changed && left < right && top < bottom;) {
    changed = false;
    while (top < bottom && r.Uniform(left, top, 1, 0, right - left)) ++top, changed = true;
    while (bottom > top && r.Uniform(left, bottom - 1, 1, 0, right - left)) --bottom, changed = true;
    while (left < right && top < bottom && r.Uniform(left, top, 0, 1, bottom - top)) ++left, changed = true;
    while (right > left && top < bottom && r.Uniform(right - 1, top, 0, 1, bottom - top)) --right, changed = true;
  }
  // A picture of one colour keeps all of itself rather than vanishing.
  if (left >= right || top >= bottom) return whole;
  return RECT{left, top, right, bottom};
}

bool DrawPictureTrimmed(ProjektInfo* project, const RECT* rect, HDC dc, bool trim) {
  if (!project || !rect || !dc || !(project->pi_CreateFlags & SF_PICTURE)) return false;
  IJXVideoFrame* frame = GetPictureProjectVideoFrame(project);
  if (!frame) return false;
  BITMAPINFOHEADER* picture = frame->GetColorLpbi();
  bool drawn = false;
  if (picture) {
    const BYTE* bits = frame->GetColorBits();
    const RECT source = trim ? TrimmedPictureRect(picture, bits)
                             : RECT{0, 0, picture->biWidth, std::abs(picture->biHeight)};
    // Opened at the first draw and left in the project for the next ones.
    if (!project->pi_ddVideo) project->pi_ddVideo = DrawDibOpen();
    drawn = DrawDibDraw(static_cast<HDRAWDIB>(project->pi_ddVideo), dc, rect->left, rect->top,
                        rect->right - rect->left, rect->bottom - rect->top, picture, bits, source.left, source.top,
                        source.right - source.left, source.bottom - source.top, DDF_BACKGROUNDPAL) != FALSE;
  }
  frame->Release();
  return drawn;
}

bool DrawPictureWithCaption(ProjektInfo* project, int left, int top, int right, int bottom, HDC dc,
                            const char* caption, int offsetX, int offsetY, int fontSize, COLORREF textColour,
                            double xFactor, double yFactor) {
  const bool hasCaption = caption && *caption;
  const RECT area{left, top, right, bottom};
  if (!DrawPictureTrimmed(project, &area, dc, !hasCaption)) return false;
  if (!hasCaption) return true;
  LOGFONT lf{};
  // The smaller factor sets the height: factors 0.5 and 0.75 turn a font size of 20 into 10.
  lf.lfHeight = static_cast<LONG>(std::lround(std::min(xFactor, yFactor) * fontSize));
  lf.lfWeight = FW_NORMAL;
  lf.lfQuality = GetFontQuality();
  const char* face = GetDisplayFontName(0);
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face && *face ? face : "Arial");
  HFONT font = CreateFontIndirect(&lf);
  HGDIOBJ old = SelectObject(dc, font);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = SetTextColor(dc, textColour);
  // The horizontal offset narrows the text on both sides, so it stays centred: left 10, offset 8
  // and factor 0.5 start it at 14 and end it 4 before the right edge. The bottom margin of 10 is
  // not scaled.
  RECT text{static_cast<LONG>(left + std::lround(offsetX * xFactor)), static_cast<LONG>(top + std::lround(offsetY * yFactor)),
            static_cast<LONG>(right - std::lround(offsetX * xFactor)), bottom - 10};
  DrawText(dc, caption, -1, &text, DT_CENTER | DT_WORDBREAK);
  // The DC belongs to the caller and gets its colour, mode and font back; the font must be
  // deselected before it is deleted.
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
  SelectObject(dc, old);
  DeleteObject(font);
  return true;
}
