/*
 * Lets the user pick a section of a picture, or draw a horizon line on it, over a rendered frame
 * of the object. The free functions convert between the values stored for an effect (centre, zoom,
 * angle) and rectangles in the control's client coordinates, and keep a dragged section in shape
 * and within bounds. The selectors build on them: SetObject renders the frame, SetParams or
 * SetHorizon places the shape, and a drag passes through AdjustRect and ends in a message to the
 * parent, which can then read the values back. The frame's size determines the monitor rectangle
 * on which the conversions rest, so it has to be rendered before a shape is placed.
 */
#include "titles/easyfx/ShapedSelectors.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "model/objects/EffectTable.h"
#include "model/objects/StaticEffects.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "titles/easyfx/EasyFxParams.h"
#include "video/bitmaps/LpbiDraw.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/engine/GraphicBuffers.h"
#include "video/engine/ThreadedRender.h"
#include "video/geometry/AspectRatio.h"
#include "video/pictures/PictureProjects.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kTitleKind = 0x10000;

long R(double v) { return std::lround(v); }

// Falls back from the project's own ratio to that of its resolution, and to 4:3 without a usable
// movie.
double MovieAspectOf(ProjektInfo* movie) {
  const double a = movie ? GetProjectAspectRatio(movie) : 0.0;
  if (a > 0) return a;
  return movie && movie->pi_Res[1] > 0 ? static_cast<double>(movie->pi_Res[0]) / movie->pi_Res[1] : 4.0 / 3.0;
}

// Keeps the line drawn for an object, because an angle alone tells neither where the line lay nor
// how long it was. The key is the object's address, so a line can outlive its object until the
// table is cleared.
struct HorizonTable {
  std::mutex lock;
  std::unordered_map<const PlayListEntry*, CRect> lines;
  HorizonTable() { lines.reserve(15379); }
};
HorizonTable& Horizons() {
  static HorizonTable table;
  return table;
}

}  // namespace

// ------------------------------------------------------------------ geometry

CRect EasyLetterbox(const CRect& m, double a, double o) {
  CRect r = m;
  // An unknown ratio leaves the whole rectangle; written this way, the test also catches a NaN.
  if (!(a > 0) || !(o > 0)) return r;
  // A picture narrower than the movie gets bands left and right. In a 400 x 225 monitor at 16:9, a
  // 4:3 picture loses 400 * 0.25 / 2 = 50 on either side and is 300 wide.
  if (o < a) {
    const double cut = m.Width() * (a - o) / a / 2;
    r.left = R(m.left + cut);
    r.right = R(m.right - cut);
  } else {
    const double cut = m.Height() * (1 - a / o) / 2;
    r.top = R(m.top + cut);
    r.bottom = R(m.bottom - cut);
  }
  return r;
}

// The centre is given as fractions of the picture rectangle p, and the section has the movie's
// shape, not the picture's. For a 300 x 225 picture (4:3) in a 400 x 225 monitor (16:9), zoom 1
// gives half a width of 150, widened by 4/3 to 200, so the section covers the whole monitor; zoom
// 2 halves both sides.
CRect EasySectionRect(const CRect& p, const CRect& monitor, double cx, double cy, double zoom, double a, double o) {
  if (!(zoom > 0)) zoom = 1;
  const double W = p.Width(), H = p.Height();
  const double x = p.left + W * cx, y = p.top + H * cy;
  double hw = W / (2 * zoom), hh = H / (2 * zoom);
  if (a > 0 && o > 0) {
    if (o < a)
      hw = a * hw / o;
    else
      hh = o * hh / a;
  }
  CRect r(R(x - hw), R(y - hh), R(x + hw), R(y + hh));
  // Whatever lies outside the monitor is cut off, so EasySectionParams gives back the same values,
  // up to rounding, just for a section that lay wholly inside. Right and bottom then become the
  // last pixel within, which EasySectionParams undoes.
  CRect clipped;
  clipped.IntersectRect(r, monitor);
  clipped.right -= 1;
  clipped.bottom -= 1;
  return clipped;
}

void EasySectionParams(const CRect& s, const CRect& p, double a, double o, double* cx, double* cy, double* zoom) {
  CRect r = s;
  r.right += 1;
  r.bottom += 1;
  const double W = p.Width(), H = p.Height();
  // Zoom is measured along the side that EasySectionRect did not stretch: the height for a picture
  // narrower than the movie, otherwise the width. With W = 400, a section from 100 to 299 is 200
  // wide again after the added pixel and gives zoom 2.
  if (a > o)
    *zoom = r.Height() > 0 ? H / r.Height() : 1.0;
  else
    *zoom = r.Width() > 0 ? W / r.Width() : 1.0;
  *cx = W > 0 ? ((r.left + r.right) / 2.0 - p.left) / W : 0.5;
  *cy = H > 0 ? ((r.top + r.bottom) / 2.0 - p.top) / H : 0.5;
}

// Handles 0 to 3 are the corners clockwise from the top left, 4 to 7 the top, right, bottom and
// left sides, and 8 the middle. The edge or corner opposite the dragged one stays fixed. A ratio r
// of 0 or less leaves the proportions free. The rectangle must be normalised beforehand.
void EasyAdjustSection(int handle, CRect* rect, const CRect& b, double r) {
  CRect& q = *rect;
  const double w = std::abs(q.Width()), h = std::abs(q.Height());
  // A corner drag keeps the length of the diagonal and gives it the wanted ratio: 60 x 80 has a
  // diagonal of 100, which at r = 4/3 becomes 80 x 60.
  const double m = std::sqrt(w * w + h * h);
  const double hd = r > 0 ? std::sqrt(m * m / (r * r + 1)) : h;
  const double wd = r > 0 ? r * hd : w;
  auto corner = [&](double fx, double fy, int sx, int sy) {
    const double roomX = sx < 0 ? fx - b.left : b.right - fx;
    const double roomY = sy < 0 ? fy - b.top : b.bottom - fy;
    // One factor shrinks both sides, so the ratio survives at the bounds. If the fixed corner
    // itself lies outside, the factor is held at 0 and the section collapses onto that corner
    // instead of flipping over.
    double s = 1.0;
    if (wd > 0) s = std::min(s, roomX / wd);
    if (hd > 0) s = std::min(s, roomY / hd);
    s = std::max(s, 0.0);
    const double mx = fx + sx * s * wd, my = fy + sy * s * hd;
    q = CRect(R(std::min(fx, mx)), R(std::min(fy, my)), R(std::max(fx, mx)), R(std::max(fy, my)));
  };
  switch (handle) {
    case 0: corner(q.right, q.bottom, -1, -1); break;
    case 1: corner(q.left, q.bottom, 1, -1); break;
    case 2: corner(q.left, q.top, 1, 1); break;
    case 3: corner(q.right, q.top, -1, 1); break;
    case 4:
    case 6: {
      // The dragged height rules and the width follows, spreading evenly about the centre. At r =
      // 2 a height of 100 asks for a width of 200; if the centre is 80 from the nearer bound, the
      // factor is 80 / 100 and the result is 160 x 80.
      const double height = h, width = r > 0 ? r * height : w;
      const double c = (q.left + q.right) / 2.0;
      const bool top = handle == 4;
      const double fixed = top ? q.bottom : q.top;
      double s = 1.0;
      if (width > 0) s = std::min(s, std::min(c - b.left, b.right - c) / (width / 2));
      if (height > 0) s = std::min(s, (top ? fixed - b.top : b.bottom - fixed) / height);
      s = std::max(s, 0.0);
      const double nh = s * height, nw = s * width;
      q.left = R(c - nw / 2);
      q.right = R(c + nw / 2);
      if (top) q.top = R(fixed - nh); else q.bottom = R(fixed + nh);
      break;
    }
    case 5:
    case 7: {
      // The same with the axes exchanged: the width rules and the height spreads about the centre.
      const double width = w, height = r > 0 ? width / r : h;
      const double c = (q.top + q.bottom) / 2.0;
      const bool left = handle == 7;
      const double fixed = left ? q.right : q.left;
      double s = 1.0;
      if (height > 0) s = std::min(s, std::min(c - b.top, b.bottom - c) / (height / 2));
      if (width > 0) s = std::min(s, (left ? fixed - b.left : b.right - fixed) / width);
      s = std::max(s, 0.0);
      const double nw = s * width, nh = s * height;
      q.top = R(c - nh / 2);
      q.bottom = R(c + nh / 2);
      if (left) q.left = R(fixed - nw); else q.right = R(fixed + nw);
      break;
    }
    case 8: {
      // Moving shifts the section back inside without resizing it. If it sticks out on both sides,
      // the left or top edge is the one aligned.
      int dx = 0, dy = 0;
      if (q.left < b.left) dx = b.left - q.left;
      else if (q.right > b.right) dx = b.right - q.right;
      if (q.top < b.top) dy = b.top - q.top;
      else if (q.bottom > b.bottom) dy = b.bottom - q.bottom;
      q.OffsetRect(dx, dy);
      break;
    }
    default: break;
  }
}

// An angle of 1 stands for 180 degrees, and a positive one rises to the right, since y grows
// downwards. The rectangle holds two end points, so top may exceed bottom and it must not be
// normalised. In a 300 x 200 picture f is 80; at 0.25 the slope g is -1 and h about 57, so the
// line runs from 57 left of and below the centre to 57 right of and above it.
CRect EasyHorizonLine(const CRect& p, double angle) {
  const double cx = (p.left + p.right) / 2.0, cy = (p.top + p.bottom) / 2.0;
  const double f = 0.4 * std::min(p.Width(), p.Height());
  const double g = std::tan(-angle * kPi);
  const double h = std::sqrt(f * f / (g * g + 1));
  return CRect(R(cx - h), R(cy - g * h), R(cx + h), R(cy + g * h));
}

double EasyHorizonAngle(const CRect& l) {
  // A vertical line would divide by zero and counts as level; the horizon selector's AdjustRect
  // keeps its ends apart for this reason.
  if (l.left == l.right) return 0.0;
  return std::atan(static_cast<double>(l.bottom - l.top) / (l.right - l.left)) * (-1 / kPi);
}

void StoreEasyHorizonLine(const PlayListEntry* object, const CRect& line) {
  HorizonTable& t = Horizons();
  std::lock_guard<std::mutex> hold(t.lock);
  if (t.lines.bucket_count() < 100) t.lines.reserve(15379);
  t.lines[object] = line;
}

// When the object has no line, *line is left as it was.
bool FindEasyHorizonLine(const PlayListEntry* object, CRect* line) {
  HorizonTable& t = Horizons();
  std::lock_guard<std::mutex> hold(t.lock);
  auto it = t.lines.find(object);
  if (it == t.lines.end()) return false;
  *line = it->second;
  return true;
}

void ForgetEasyHorizonLines() {
  HorizonTable& t = Horizons();
  std::lock_guard<std::mutex> hold(t.lock);
  t.lines.clear();
}

// ------------------------------------------------------------ the monitor

void CShapedMonitorSelector::PreSubclassWindow() {
  // The window handle has to be in place before SetUpSelector, because RenderFrame does nothing
  // without one.
  CSkinStatic::PreSubclassWindow();
  SetUpSelector();
}

void CShapedMonitorSelector::SetUpSelector() {
  m_nStyle = dottedLine | resizeInside;
  m_sizeMin = CSize(20, 20);
  m_nHandleSize = 7;
  SetColor(RGB(255, 135, 51));
  m_bTrackingShape = 0;
  RenderFrame();
}

void CShapedHorizonSelector::SetUpSelector() {
  // The base sets the style and minimum size as well, so it must run first. A minimum of zero lets
  // both ends of the line lie at the same height.
  CShapedMonitorSelector::SetUpSelector();
  m_nStyle = dottedLine | resizeOutside;
  m_sizeMin = CSize(0, 0);
}

// In client coordinates: the skin's ".bk" rectangle if there is one, otherwise the whole control.
// Once a frame exists, the result is the frame's own size centred in that area, so it can change
// with each rendering.
CRect CShapedMonitorSelector::GetMonitorRect() {
  CRect area(0, 0, 0, 0);
  if (!m_hWnd) return area;
  ::GetClientRect(m_hWnd, &area);
  if (CSkinDialog* dialog = GetSkinDialog()) {
    const CRect bk = dialog->ReadSkinFileRect(SkinKey(".bk"), CRect(0, 0, 0, 0));
    if (!bk.IsRectEmpty()) area = dialog->ConvertRect(this, bk, eSkin, eCtrlClient);
  }
  if (BITMAPINFOHEADER* f = m_frame.GetLpbi()) {
    const LONG w = f->biWidth, h = LpbiAbsHeight(f->biHeight);
    const int x = area.left + (area.Width() - w) / 2, y = area.top + (area.Height() - h) / 2;
    return CRect(x, y, x + w, y + h);
  }
  return area;
}

CRect CShapedMonitorSelector::GetPictureRect() {
  return EasyLetterbox(GetMonitorRect(), MovieAspectOf(m_pMovie), m_pObject ? GetObjectAspect(m_pObject) : 0.0);
}

double CShapedMonitorSelector::FrameRatio() const {
  BITMAPINFOHEADER* f = m_frame.GetLpbi();
  // Without a frame the ratio is 0, which EasyAdjustSection takes as free proportions.
  if (!f || f->biWidth == 0 || f->biHeight == 0) return 0.0;
  return static_cast<double>(f->biWidth) / LpbiAbsHeight(f->biHeight);
}

// Both pointers are kept and used by later painting and dragging, so they must stay valid until
// SetObject is called again. A null object leaves the control without a frame.
void CShapedMonitorSelector::SetObject(ProjektInfo* movie, PlayListEntry* object) {
  m_pMovie = movie;
  m_pObject = object;
  RenderFrame();
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CShapedMonitorSelector::RenderFrame() {
  // Freed first, so that an early return leaves no frame of an earlier object behind; DrawItem
  // then fills the monitor with a plain brush.
  m_frame.Free();
  if (!m_hWnd || !m_pMovie || !m_pObject) return;
  if (GetPLEMediaKind(m_pObject) & kTitleKind) return;
  CRect area(0, 0, 0, 0);
  ::GetClientRect(m_hWnd, &area);
  if (CSkinDialog* dialog = GetSkinDialog()) {
    const CRect bk = dialog->ReadSkinFileRect(SkinKey(".bk"), CRect(0, 0, 0, 0));
    if (!bk.IsRectEmpty()) area = dialog->ConvertRect(this, bk, eSkin, eCtrlClient);
  }
  if (area.Width() <= 0 || area.Height() <= 0) return;
  const double a = MovieAspectOf(m_pMovie);
  SIZE size{area.Width(), area.Height()};
  // Takes the largest size of the movie's shape that fits: an area of 400 x 300 at 16:9 gives 400
  // x 225.
  if (static_cast<double>(area.Width()) / area.Height() >= a)
    size.cx = R(area.Height() * a);
  else
    size.cy = R(area.Width() / a);
  if (size.cx <= 0 || size.cy <= 0) return;

  // The frame shows the picture itself: no zoom, position or rotation but
  // the horizon the rotation page shows and the crop.
  PlayListEntry* o = m_pObject;
  // This is the movie's own object, not a copy, so its flags are changed for the drawing alone.
  // Both sets must be put back on any path that leaves after this point.
  const GraphicFlagSet savedStatic = o->ple_GraphicFlags3, savedRubber = o->ple_RFXActive;
  // Asked while the object's own flags are still in place, as they are cleared next.
  const bool rotation = SFXIsActive(o, RFX_ROTATION_Z), crop = SFXIsActive(o, FX_CROP);
  o->ple_GraphicFlags3 = GraphicFlagSet{};
  o->ple_RFXActive = GraphicFlagSet{};
  if (ShowsRotation() && rotation) o->ple_GraphicFlags3.Set(RFX_ROTATION_Z);
  if (crop) o->ple_GraphicFlags3.Set(FX_CROP);
  // Flushed before drawing and again after the flags are restored, so that a picture cached under
  // one set of effects is not used under the other.
  FlushPictureObjectCache(o, 0);
  CGraphicBuffers buffers;
  if (buffers.CheckBuffersSize(size.cx, size.cy, __FILE__, __LINE__)) {
    const RECT paint{0, 0, size.cx, size.cy};
    if (BITMAPINFOHEADER* frame =
            DrawObjectFrame(o, o->ple_StartZeit, nullptr, &paint, size, a, &buffers, 0, 0))
      m_frame.CopyFromLpbi(frame);
  }
  o->ple_GraphicFlags3 = savedStatic;
  o->ple_RFXActive = savedRubber;
  FlushPictureObjectCache(o, 0);
  m_nRenderedRotation = rotation ? o->ple_EffectValues[RFX_ROTATION_Z] : 0;
  ++m_nFrameRenders;
}

void CShapedMonitorSelector::SetParams(double cx, double cy, double zoom) {
  // A changed rotation needs a new frame, and it has to come before the section is computed,
  // because the monitor rectangle depends on the frame.
  if (ShowsRotation() && m_pObject) {
    const int32_t now = SFXIsActive(m_pObject, RFX_ROTATION_Z) ? m_pObject->ple_EffectValues[RFX_ROTATION_Z] : 0;
    if (now != m_nRenderedRotation) RenderFrame();
  }
  const CRect r = EasySectionRect(GetPictureRect(), GetMonitorRect(), cx, cy, zoom, MovieAspectOf(m_pMovie),
                                  m_pObject ? GetObjectAspect(m_pObject) : 0.0);
  if (r != m_rect) {
    m_rect = r;
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
  }
}

void CShapedMonitorSelector::GetParams(double* cx, double* cy, double* zoom) {
  EasySectionParams(m_rect, GetPictureRect(), MovieAspectOf(m_pMovie), m_pObject ? GetObjectAspect(m_pObject) : 0.0,
                    cx, cy, zoom);
}

// True when the section is the one that a centred position and the object's static zoom give.
// AdjustRect uses that same rectangle as its bounds, so such a section has no room to move.
bool CShapedMonitorSelector::IsWholePicture() {
  const double z = EasyStaticZoomFactor(m_pObject);
  return m_rect == EasySectionRect(GetPictureRect(), GetMonitorRect(), 0.5, 0.5, z, MovieAspectOf(m_pMovie),
                                   m_pObject ? GetObjectAspect(m_pObject) : 0.0);
}

void CShapedMonitorSelector::AdjustRect(int nHandle, LPRECT lpRect) {
  CRectTracker::AdjustRect(nHandle, lpRect);
  const CRect bounds = EasySectionRect(GetPictureRect(), GetMonitorRect(), 0.5, 0.5, EasyStaticZoomFactor(m_pObject),
                                       MovieAspectOf(m_pMovie), m_pObject ? GetObjectAspect(m_pObject) : 0.0);
  CRect r = *lpRect;
  // A handle dragged past the opposite edge leaves the sides exchanged, while EasyAdjustSection
  // relies on left and top being the smaller ones.
  r.NormalizeRect();
  EasyAdjustSection(nHandle, &r, bounds, FrameRatio());
  *lpRect = r;
}

void CShapedHorizonSelector::AdjustRect(int nHandle, LPRECT lpRect) {
  CRectTracker::AdjustRect(nHandle, lpRect);
  CRect m = GetMonitorRect();
  // Leaves room for the handles, which sit outside the ends of the line. The ends are clamped one
  // by one and not normalised, since their order carries the slope.
  m.DeflateRect(m_nHandleSize, m_nHandleSize);
  // std::clamp needs its upper limit not to lie below the lower one, which a very small monitor,
  // once deflated, could cause.
  auto clampX = [&](LONG v) { return std::clamp<LONG>(v, m.left, std::max(m.left, m.right)); };
  auto clampY = [&](LONG v) { return std::clamp<LONG>(v, m.top, std::max(m.top, m.bottom)); };
  lpRect->left = clampX(lpRect->left);
  lpRect->right = clampX(lpRect->right);
  lpRect->top = clampY(lpRect->top);
  lpRect->bottom = clampY(lpRect->bottom);
  if (lpRect->left == lpRect->right) {
    lpRect->left -= 1;
    lpRect->right += 1;
  }
}

void CShapedMonitorSelector::MapToPicture(RECT* d, const RECT& s, const BITMAPINFOHEADER* picture) const {
  const CRect m = const_cast<CShapedMonitorSelector*>(this)->GetMonitorRect();
  // The shape is kept in client coordinates, while the reference rectangle set in DrawItem starts
  // at 0,0, so the monitor's origin is taken off first.
  RECT shifted{s.left - m.left, s.top - m.top, s.right - m.left, s.bottom - m.top};
  CColoredTracker::MapToPicture(d, shifted, picture);
}

void CShapedMonitorSelector::DrawShapeInto(BITMAPINFOHEADER* picture) { DrawIntoPicture(picture); }

void CShapedHorizonSelector::DrawShapeInto(BITMAPINFOHEADER* picture) {
  if (!picture || picture->biBitCount != 24) return;
  RECT line;
  MapToPicture(&line, m_rect, picture);
  const int width = std::max<int>(3, picture->biWidth / 100);
  const COLORREF colour = GetColor();
  const double dx = line.right - line.left, dy = line.bottom - line.top;
  // The line is a row of square dots. One step more than the longer extent keeps neighbouring dots
  // less than a pixel apart, so no gaps appear.
  const int steps = static_cast<int>(std::max(std::fabs(dx), std::fabs(dy))) + 1;
  for (int i = 0; i <= steps; ++i) {
    const LONG x = R(line.left + dx * i / steps), y = R(line.top + dy * i / steps);
    // FillRectLpbi24 gets the last pixel as right and bottom: a width of 3 covers x - 1 to x + 1.
    // The handles below lose a pixel for the same reason.
    const RECT dot{x - width / 2, y - width / 2, x - width / 2 + width - 1, y - width / 2 + width - 1};
    FillRectLpbi24(picture, dot, colour);
  }
  // Handles 0 and 2 are the top left and bottom right corners, which are the two ends of the line.
  for (int handle : {0, 2}) {
    CRect h;
    GetHandleRect(handle, &h);
    RECT mapped;
    MapToPicture(&mapped, h, picture);
    mapped.right -= 1;
    mapped.bottom -= 1;
    if (mapped.right >= mapped.left && mapped.bottom >= mapped.top) FillRectLpbi24(picture, mapped, colour);
  }
}

// The line takes its new position during the drag, not at its end, which is why WindowProc also
// compares it with the position from before. UpdateWindow paints at once, so the line keeps up
// with the mouse.
void CShapedHorizonSelector::DrawTrackerRect(LPCRECT lpRect, CWnd*, CDC*, CWnd*) {
  // The whole control shows the line as it is dragged.
  if (lpRect) m_rect = *lpRect;
  if (m_hWnd) {
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    ::UpdateWindow(m_hWnd);
  }
}

CRect CShapedMonitorSelector::FrameArea() { return GetMonitorRect(); }

void CShapedMonitorSelector::DrawItem(LPDRAWITEMSTRUCT drawItem) {
  CSkinStatic::DrawItem(drawItem);
  if (!drawItem || !drawItem->hDC) return;
  HDC dc = drawItem->hDC;
  const CRect monitor = GetMonitorRect();
  if (!HasFrame()) {
    HBRUSH brush = static_cast<HBRUSH>(m_brush.GetSafeHandle());
    if (!brush) brush = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    ::FillRect(dc, &monitor, brush);
    return;
  }
  // The shape is drawn into a copy, so the rendered frame can be used again for the next paint
  // without traces of the old shape.
  CDIB copy;
  copy.CopyFromLpbi(m_frame.GetLpbi());
  SetReferenceRect(CRect(0, 0, monitor.Width(), monitor.Height()));
  if (m_pObject) DrawShapeInto(copy.GetLpbi());
  BITMAPINFOHEADER* bi = copy.GetLpbi();
  ::StretchDIBits(dc, monitor.left, monitor.top, monitor.Width(), monitor.Height(), 0, 0, bi->biWidth,
                  LpbiAbsHeight(bi->biHeight), copy.GetBits(), reinterpret_cast<BITMAPINFO*>(bi), DIB_RGB_COLORS,
                  SRCCOPY);
}

// SendMessage returns after the parent has dealt with the change, so the parent can read the new
// values from the selector passed along.
void CShapedMonitorSelector::Notify() {
  ::SendMessage(::GetParent(m_hWnd), WM_EASYFX_SHAPE_CHANGED, reinterpret_cast<WPARAM>(m_hWnd),
                reinterpret_cast<LPARAM>(this));
}

LRESULT CShapedMonitorSelector::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETCURSOR:
      if (HasFrame() && m_pObject) {
        POINT p;
        ::GetCursorPos(&p);
        ::ScreenToClient(m_hWnd, &p);
        const int hit = HitTest(CPoint(p.x, p.y));
        // A section that covers the whole picture cannot be moved, so its middle does not show the
        // tracker's cursor.
        if (hit >= 0 && !(hit == hitMiddle && ShowsRotation() && IsWholePicture())) {
          if (CRectTracker::SetCursor(this, HTCLIENT)) return TRUE;
        }
      }
      break;
    case WM_LBUTTONDOWN: {
      if (!HasFrame() || !m_pObject) break;
      // The casts to short keep negative coordinates negative.
      const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      const CRect before = m_rect;
      m_bTrackingShape = 1;
      const int hit = HitTest(point);
      const bool horizon = !ShowsRotation();
      BOOL changed = FALSE;
      // A click beside the shape starts a new one. On the section selector, so does a click on a
      // whole-picture section, which would otherwise leave nowhere to begin a smaller one.
      if (hit < 0 || (!horizon && IsWholePicture())) {
        changed = TrackRubberBand(this, point, TRUE);
        // A section may be drawn in any direction and is put in order here; a horizon line keeps
        // its ends as drawn, since sorting them could turn its slope round.
        if (!horizon) m_rect.NormalizeRect();
      } else {
        // The line may be turned over by dragging one end past the other; a section may not.
        changed = Track(this, point, horizon ? TRUE : FALSE);
      }
      m_bTrackingShape = 0;
      ::InvalidateRect(m_hWnd, nullptr, FALSE);
      if (changed || m_rect != before) Notify();
      return 0;
    }
    default: break;
  }
  return CSkinStatic::WindowProc(message, wParam, lParam);
}

// ------------------------------------------------------------ the horizon

void CShapedHorizonSelector::SetHorizon(double angle, const CRect* line) {
  CRect next;
  // Many lines share one angle, so a line already drawn is preferred: first the one passed in,
  // then the one on show, if its angle agrees within 0.000001. Otherwise a new line is laid
  // through the picture's centre.
  if (line && std::fabs(EasyHorizonAngle(*line) - angle) <= 0.000001) {
    next = *line;
  } else if (!m_rect.IsRectNull() && std::fabs(EasyHorizonAngle(m_rect) - angle) <= 0.000001) {
    return;
  } else {
    next = EasyHorizonLine(GetPictureRect(), angle);
  }
  if (next != m_rect) {
    m_rect = next;
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
  }
}

double CShapedHorizonSelector::GetHorizon(CRect* line) {
  // The line is given out along with the angle, so that passing both to SetHorizon later brings it
  // back in the same place.
  if (line) *line = m_rect;
  return EasyHorizonAngle(m_rect);
}
