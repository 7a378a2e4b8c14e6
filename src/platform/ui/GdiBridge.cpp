// The window system's side of the drawing layer: DCs on a window's part of
// its top-level window's image, region shapes, system brushes, and the plain
// frame and caption of the default non-client painting.
#include "platform/ui/UiInternal.h"

#include "platform/gdi/ControlFaces.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiSurface.h"

#include <algorithm>

namespace jxui {

namespace {

HWND TopOf(HWND hwnd) {
  auto lock = LockState();
  Window* w = Find(hwnd);
  Window* t = w ? TopLevelOf(w) : nullptr;
  return t ? t->hwnd : nullptr;
}

// The glyph of a minimise, maximise or restore box in `g`: a bar along the
// bottom, a frame with a heavy top, or two such frames, the front one lower
// left over the back one and filled with `ground`.
void DrawCaptionGlyph(HDC dc, const RECT& g, LRESULT kind, bool zoomed, COLORREF ink, COLORREF ground) {
  HBRUSH brush = CreateSolidBrush(ink);
  auto frame = [&](const RECT& f) {
    FrameRect(dc, &f, brush);
    const RECT top{f.left, f.top + 1, f.right, f.top + 2};
    FillRect(dc, &top, brush);
  };
  if (kind == HTMINBUTTON) {
    const RECT bar{g.left, g.bottom - 2, g.right - 2, g.bottom};
    FillRect(dc, &bar, brush);
  } else if (!zoomed) {
    frame(g);
  } else {
    frame(RECT{g.left + 2, g.top, g.right, g.bottom - 2});
    const RECT front{g.left, g.top + 2, g.right - 2, g.bottom};
    HBRUSH fill = CreateSolidBrush(ground);
    FillRect(dc, &front, fill);
    DeleteObject(fill);
    frame(front);
  }
  DeleteObject(brush);
}

// One of the frame's caption boxes: a raised button with a simple glyph; a
// maximised window's maximise box shows the restore glyph. With a face for
// the close box, the close box wears it at its own size in the middle of its
// place, on the band's ground, and the other boxes the same face's frame and
// ground at the same size, their glyph in its caption colour.
void DrawCaptionBox(HDC dc, RECT r, LRESULT kind, bool zoomed) {
  const SIZE size = ControlFaceSize(ControlFaceKind::CaptionClose);
  const int w = std::min(static_cast<int>(size.cx), static_cast<int>(r.right - r.left));
  const int h = std::min(static_cast<int>(size.cy), static_cast<int>(r.bottom - r.top));
  if (w > 0 && h > 0) {
    const int left = (r.left + r.right - w) / 2, top = (r.top + r.bottom - h) / 2;
    const RECT face{left, top, left + w, top + h};
    if (kind == HTCLOSE) {
      if (DrawControlFace(dc, face, ControlFaceKind::CaptionClose, ControlFaceState::Normal)) return;
    } else {
      RECT middle{};
      COLORREF ground = CLR_INVALID;
      if (DrawControlFaceGround(dc, face, ControlFaceKind::CaptionClose, ControlFaceState::Normal, &middle,
                                &ground)) {
        COLORREF ink = ControlFaceTextColour(ControlFaceKind::CaptionClose, ControlFaceState::Normal);
        if (ink == CLR_INVALID) ink = GetSysColor(COLOR_CAPTIONTEXT);
        if (ground != CLR_INVALID && middle.right - middle.left >= 5 && middle.bottom - middle.top >= 5)
          DrawCaptionGlyph(dc, middle, kind, zoomed, ink, ground);
        return;
      }
    }
  }
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  if (kind == HTCLOSE) {
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
    HGDIOBJ old = SelectObject(dc, pen);
    for (int d = 0; d < 2; ++d) {
      MoveToEx(dc, cx - 4 + d, cy - 4, nullptr);
      LineTo(dc, cx + 4 + d, cy + 4);
      MoveToEx(dc, cx + 3 + d, cy - 4, nullptr);
      LineTo(dc, cx - 5 + d, cy + 4);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
  } else {
    DrawCaptionGlyph(dc, RECT{cx - 4, cy - 4, cx + 5, cy + 4}, kind, zoomed, GetSysColor(COLOR_BTNTEXT),
                     GetSysColor(COLOR_BTNFACE));
  }
}

}  // namespace

HDC AcquireWindowDC(HWND hwnd, bool clientOnly, const QRegion* clip) {
  if (!hwnd) return GdiCreateSurfaceDC(GdiScreenSurface(), POINT{0, 0}, nullptr);
  QImage* surface;
  POINT origin;
  QRegion c;
  if (!WindowDrawingArea(hwnd, clientOnly, clip, &surface, &origin, &c)) return nullptr;
  auto lock = LockState();
  Window* w = Find(hwnd);
  if (w && (w->cls->style & (CS_OWNDC | CS_CLASSDC)) && clientOnly) {
    // A private DC keeps what was selected into it from one paint to the next.
    if (w->ownDC && w->ownDCSurface == surface) {
      GdiResetSurfaceDC(w->ownDC, origin, &c);
      return w->ownDC;
    }
    if (w->ownDC) GdiDeleteSurfaceDC(w->ownDC);
    w->ownDC = GdiCreateSurfaceDC(surface, origin, &c);
    w->ownDCSurface = surface;
    return w->ownDC;
  }
  return GdiCreateSurfaceDC(surface, origin, &c);
}

void ReleaseWindowDC(HWND hwnd, HDC dc) {
  if (!dc) return;
  bool own = false;
  {
    auto lock = LockState();
    Window* w = Find(hwnd);
    own = w && w->ownDC == dc;
  }
  if (!own) GdiDeleteSurfaceDC(dc);
  if (HWND top = TopOf(hwnd)) SurfaceChanged(top);
}

void ReleaseOwnDC(Window* w) {
  if (w->ownDC) GdiDeleteSurfaceDC(w->ownDC);
  w->ownDC = nullptr;
  w->ownDCSurface = nullptr;
}

bool RegionFromHandle(HRGN rgn, QRegion& out) { return rgn && GdiGetRegionData(rgn, out); }
bool SetRegionInto(HRGN rgn, const QRegion& shape) { return rgn && GdiSetRegionData(rgn, shape); }
HRGN HandleFromRegion(const QRegion& shape) { return GdiCreateRegionFrom(shape); }
void DeleteRegionHandle(HRGN rgn) {
  if (rgn) DeleteObject(rgn);
}
HBRUSH BrushForSysColor(int index) { return GetSysColorBrush(index); }

HBRUSH DefCtlColor(HDC dc, int colorIndex) {
  if (dc) {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(colorIndex));
  }
  return GetSysColorBrush(colorIndex);
}
void FillWithBrush(HDC dc, const RECT& r, HBRUSH brush) { FillRect(dc, &r, brush); }

void PaintFrame(HWND hwnd, HRGN update) {
  DWORD style, ex;
  RECT whole, client;
  bool active;
  std::string text;
  QImage* surface;
  POINT origin;
  QRegion clip;
  // A real update region limits the painting to it (a window that paints
  // part of its frame itself hands the rest on this way).
  QRegion limit;
  bool limited = false;
  RECT screen{};
  if (reinterpret_cast<uintptr_t>(update) > 1 && GetWindowRect(hwnd, &screen) && GdiGetRegionData(update, limit)) {
    limit.translate(-screen.left, -screen.top);
    limited = true;
  }
  if (!WindowDrawingArea(hwnd, false, limited ? &limit : nullptr, &surface, &origin, &clip)) return;
  {
    auto lock = LockState();
    Window* w = Find(hwnd);
    if (!w) return;
    style = w->style;
    ex = w->exStyle;
    whole = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    client = w->client;
    active = w->ncActive;
    text = w->text;
  }
  // The frame only: the client area is the window's own to paint.
  clip -= QRegion(origin.x + client.left, origin.y + client.top, client.right - client.left,
                  client.bottom - client.top);
  if (clip.isEmpty()) return;
  HDC dc = GdiCreateSurfaceDC(surface, origin, &clip);
  if (!dc) return;
  RECT r = whole;
  bool thick = (style & WS_THICKFRAME) && (style & (WS_DLGFRAME | WS_BORDER)) != WS_DLGFRAME;
  bool dlg = (ex & WS_EX_DLGMODALFRAME) || ((style & WS_DLGFRAME) && !(style & WS_BORDER));
  bool thin = (style & WS_BORDER) || !(style & (WS_CHILD | WS_POPUP));
  if (!(style & WS_MINIMIZE)) {
    if (thick || dlg) {
      DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
      int rest = (thick ? GetSystemMetrics(SM_CXFRAME) : GetSystemMetrics(SM_CXDLGFRAME)) - 2;
      for (int i = 0; i < rest; ++i) {
        FrameRect(dc, &r, GetSysColorBrush(thick ? (active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER)
                                                 : COLOR_BTNFACE));
        InflateRect(&r, -1, -1);
      }
    } else if (thin) {
      FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
      InflateRect(&r, -1, -1);
    } else if ((ex & (WS_EX_STATICEDGE | WS_EX_DLGMODALFRAME)) == WS_EX_STATICEDGE) {
      DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    }
    if ((style & WS_CAPTION) == WS_CAPTION) {
      bool tool = (ex & WS_EX_TOOLWINDOW) != 0;
      int height = tool ? GetSystemMetrics(SM_CYSMCAPTION) : GetSystemMetrics(SM_CYCAPTION);
      RECT bar{r.left, r.top, r.right, r.top + height - 1};
      FillRect(dc, &bar, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
      RECT line{r.left, r.top + height - 1, r.right, r.top + height};
      FillRect(dc, &line, GetSysColorBrush(COLOR_BTNFACE));
      RECT textRect = bar;
      textRect.left += 4;
      const CaptionBoxes boxes = CaptionBoxRects(r, style, ex);
      if (boxes.hasClose) {
        DrawCaptionBox(dc, boxes.close, HTCLOSE, false);
        textRect.right = boxes.close.left;
      }
      if (boxes.hasSizeBoxes) {
        DrawCaptionBox(dc, boxes.maximise, HTMAXBUTTON, (style & WS_MAXIMIZE) != 0);
        DrawCaptionBox(dc, boxes.minimise, HTMINBUTTON, false);
        textRect.right = boxes.minimise.left;
      }
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
      HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
      DrawText(dc, text.c_str(), -1, &textRect, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
      SelectObject(dc, oldFont);
      r.top += height;
    }
  }
  if (ex & WS_EX_CLIENTEDGE) {
    RECT edge{client.left - GetSystemMetrics(SM_CXEDGE), client.top - GetSystemMetrics(SM_CYEDGE),
              client.right + GetSystemMetrics(SM_CXEDGE), client.bottom + GetSystemMetrics(SM_CYEDGE)};
    if (style & WS_VSCROLL) {
      if (ex & WS_EX_LEFTSCROLLBAR) edge.left -= GetSystemMetrics(SM_CXVSCROLL);
      else edge.right += GetSystemMetrics(SM_CXVSCROLL);
    }
    if (style & WS_HSCROLL) edge.bottom += GetSystemMetrics(SM_CYHSCROLL);
    DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
  }
  DrawScrollBars(hwnd, dc, client, style, ex);
  GdiDeleteSurfaceDC(dc);
  if (HWND top = TopOf(hwnd)) SurfaceChanged(top);
}

}  // namespace jxui
