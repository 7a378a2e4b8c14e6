// How the window system hands its images to GDI: a DC over any 32-bit QImage,
// region shapes in and out, and the image behind a DC (tests read pixels).
#pragma once

#include "platform/gdi/Gdi.h"

#include <string>

class QImage;
class QRegion;
class QString;

// A DC that draws into `surface` (QImage::Format_RGB32 or
// Format_ARGB32_Premultiplied) with logical (0,0) at `origin` in surface
// pixels, drawing clipped to `clip` (surface coordinates; null = whole
// surface). The DC keeps pointers only: surface must outlive it; the clip is
// copied. The DC's GetObjectType is OBJ_DC; it counts as a live GDI object.
HDC GdiCreateSurfaceDC(QImage* surface, POINT origin, const QRegion* clip);
void GdiDeleteSurfaceDC(HDC dc);  // what ReleaseDC / EndPaint call

// Moves an existing surface DC (e.g. a class or private DC kept across
// paints) to a new origin and clip without losing its selected objects.
void GdiResetSurfaceDC(HDC dc, POINT origin, const QRegion* clip);

bool GdiGetRegionData(HRGN rgn, QRegion& out);          // a region's shape, for SetWindowRgn and hit tests
HRGN GdiCreateRegionFrom(const QRegion& shape);         // e.g. GetUpdateRgn / GetWindowRgn
bool GdiSetRegionData(HRGN rgn, const QRegion& shape);  // fills an existing region (GetUpdateRgn into caller's)
// The image a DC draws into; for a memory DC its selected bitmap's pixels in
// memory order (so a bottom-up DIB section's image is upside down: read
// pixels with GetPixel there).
QImage* GdiSurfaceOf(HDC dc);

// The screen: its size answers HORZRES/VERTRES; CreateDC("DISPLAY") draws into
// this image (made on first use, Format_RGB32).
void GdiSetScreenSize(int width, int height);
QImage* GdiScreenSurface();

// Text needs Qt's font system, which needs a QGuiApplication. When none exists
// yet (tests, benchmarks, tools) one is made on the "offscreen" platform unless
// QT_QPA_PLATFORM names another. Call only from the main thread.
void GdiEnsureGuiApplication();

// An icon from a 32-bit image (alpha used as is; premultiplied or not as the
// image's format says), for the resource loader.
HICON GdiCreateIconFromImage(const QImage& image, POINT hotspot, bool isIcon);
// The colour picture of an icon (with its alpha); null for another handle.
QImage GdiIconImage(HICON icon);

// A font family of the font database by the name a LOGFONT's face gives it:
// the database lists a family that several foundries give once per foundry,
// as "Name [foundry]", and a face names it "Name".
std::string GdiPlainFontFamilyName(const QString& family);
