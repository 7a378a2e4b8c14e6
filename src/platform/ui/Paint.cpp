// Invalidation and painting: update regions per window, WM_NCPAINT,
// WM_ERASEBKGND and WM_PAINT, DCs clipped to what of a window shows inside its
// top-level window's image, window regions and layered windows.
#include "platform/ui/UiInternal.h"
#include "platform/gdi/TextPaintObserver.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

#include "platform/win/Handles.h"

#include <algorithm>
#include <atomic>

namespace jxui {

namespace {

// Read in BeginPaint without the state lock, so it is atomic: JxSetRepaintObserver may swap it
// from another thread. Null means nobody is told.
std::atomic<JxRepaintObserver> g_repaintObserver{nullptr};

// A rectangle turned inside out gives an empty region instead of a negative size: left 10 and
// right 4 make width 0.
QRegion RectRgn(const RECT& r) {
  return QRegion(r.left, r.top, std::max<LONG>(0, r.right - r.left), std::max<LONG>(0, r.bottom - r.top));
}

// The window's own coordinates, with (0, 0) at the outer corner, frame included. The client
// rectangle, the window region and the update region are kept in these too.
RECT WholeWindow(const Window* w) { return RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top}; }

// Clips to the window region while both are still in window coordinates and moves the result to
// `at` afterwards; moving first would put the two out of step.
QRegion WindowShapeIn(const Window* w, POINT at) {
  QRegion r = RectRgn(WholeWindow(w));
  if (w->hasRgn) r &= w->rgn;
  return r.translated(at.x, at.y);
}

// An empty update region does not mean there is nothing to do: a frame still to draw or a
// requested internal paint also calls for WM_PAINT.
bool NeedsPaint(const Window* w) { return !w->update.isEmpty() || w->ncPending || w->internalPaint; }


bool RegionBox(const QRegion& r, RECT* out) {
  QRect b = r.boundingRect();
  if (r.isEmpty()) {
    *out = RECT{0, 0, 0, 0};
    // QRect's right() and bottom() name the last pixel inside, while a RECT's edges lie one past
    // it. A box at left 10 with width 5 has right() 14, so the RECT gets 15.
    return false;
  }
  *out = RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
  return true;
}

// Called with the state lock held. A change of size drops the old picture and starts from white,
// so what was drawn before has to be painted again. The 1 by 1 minimum keeps a window of no size
// from getting a null image.
void EnsureSurface(Window* top) {
  int cx = std::max<LONG>(1, top->rect.right - top->rect.left), cy = std::max<LONG>(1, top->rect.bottom - top->rect.top);
  if (top->surface.isNull() || top->surface.width() != cx || top->surface.height() != cy) {
    QImage fresh(cx, cy, QImage::Format_RGB32);
    fresh.fill(Qt::white);
    top->surface = fresh;
  }
}

int RegionKind(const QRegion& r) {
  if (r.isEmpty()) return NULLREGION;
  return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace

// Works in the coordinates of the top-level window's image. It starts from the window's own
// rectangle and shape, then climbs the parents, cutting to each client area and taking away what
// lies in front. Other top-level windows do not count, since each draws into an image of its own.
QRegion VisibleRegionInTop(Window* w, bool clientOnly) {
  POINT o = WindowOriginInTop(w);
  QRegion r = RectRgn(clientOnly ? w->client : WholeWindow(w)).translated(o.x, o.y);
  if (w->hasRgn) r &= w->rgn.translated(o.x, o.y);
  Window* cur = w;
  while (cur && !IsTopLevel(cur)) {
    Window* p = Find(cur->parent);
    if (!p) break;
    POINT po = WindowOriginInTop(p);
    r &= RectRgn(p->client).translated(po.x, po.y);
    if (p->hasRgn) r &= p->rgn.translated(po.x, po.y);
    if (cur->style & WS_CLIPSIBLINGS) {
      for (HWND h : p->children) {
        // Children are listed front to back, so those before this one cover it and the rest lie
        // behind.
        if (h == cur->hwnd) break;
        Window* s = Find(h);
        if (!s || !(s->style & WS_VISIBLE)) continue;
        // A child's rectangle counts from its parent's client corner, and the client rectangle
        // from the parent's window corner. With the parent at 100, its client at 4 and the sibling
        // at 10, the sibling starts at 114 in the image.
        r -= WindowShapeIn(s, POINT{po.x + p->client.left + s->rect.left, po.y + p->client.top + s->rect.top});
      }
    }
    cur = p;
  }
  if (w->style & WS_CLIPCHILDREN) {
    // A child shows only inside its parent's client area: a window placed
    // over the parent's edge (a maximised document window) leaves the
    // parent's frame to the parent.
    const QRegion inClient = RectRgn(w->client).translated(o.x, o.y);
    for (HWND h : w->children) {
      Window* k = Find(h);
      if (!k || !(k->style & WS_VISIBLE)) continue;
      r -= WindowShapeIn(k, POINT{o.x + w->client.left + k->rect.left, o.y + w->client.top + k->rect.top}) & inClient;
    }
  }
  return r;
}

// Gives a DC what it needs to draw: the shared image, the point that is its (0, 0) there, and the
// clip in image coordinates. The surface pointer refers to the top-level window's own member and
// is handed out after the lock is released, so it must not outlive that window.
bool WindowDrawingArea(HWND hwnd, bool clientOnly, const QRegion* clipInWindow, QImage** surface, POINT* origin,
                       QRegion* clip) {
  auto lock = LockState();
  Window* w = Find(hwnd);
  if (!w) return false;
  Window* top = TopLevelOf(w);
  if (!top) return false;
  EnsureSurface(top);
  POINT o = WindowOriginInTop(w);
  QRegion c = VisibleRegionInTop(w, clientOnly);
  if (clipInWindow) c &= clipInWindow->translated(o.x, o.y);
  // A window locked against updates (and all inside it) draws nothing.
  for (Window* a = w; a && !IsDesktop(a->hwnd); a = Find(a->parent))
    if (a->hwnd == S().lockedUpdate) c = QRegion();
  // The origin moves to the client corner only now, because `clipInWindow` and the visible region
  // are placed by the window corner.
  if (clientOnly) {
    o.x += w->client.left;
    o.y += w->client.top;
  }
  *surface = &top->surface;
  *origin = o;
  *clip = c;
  return true;
}

// `windowArea` is in window coordinates; null stands for the client area, or for the whole window
// with RDW_FRAME. Marks or clears the pending state under the lock, then passes the area on to the
// children. Hidden windows, and those inside hidden ones, are left alone.
void InvalidateInternal(HWND hwnd, const QRegion* windowArea, UINT flags) {
  std::vector<std::pair<HWND, QRegion>> kids;
  std::shared_ptr<ThreadQueue> owner;
  {
    auto lock = LockState();
    Window* w = Find(hwnd);
    if (!w || !IsVisibleChain(w)) return;
    owner = w->queue;
    QRegion whole = RectRgn(WholeWindow(w));
    QRegion client = RectRgn(w->client);
    QRegion area = windowArea ? (*windowArea & whole) : ((flags & RDW_FRAME) ? whole : client);
    if (flags & RDW_INVALIDATE) {
      QRegion add = (flags & RDW_FRAME) ? area : (area & client);
      if (!add.isEmpty()) {
        // The update region holds client pixels only. Anything of the area on the frame becomes
        // the single flag `ncPending`, so the frame is redrawn as a whole however small the
        // damaged part.
        w->update |= add & client;
        if (!(add - client).isEmpty()) w->ncPending = true;
        if (flags & RDW_ERASE) w->erasePending = true;
      }
      if (flags & RDW_INTERNALPAINT) w->internalPaint = true;
    } else if (flags & RDW_VALIDATE) {
      w->update -= area;
      if (flags & RDW_NOFRAME) w->ncPending = false;
      if (flags & RDW_NOERASE) w->erasePending = false;
      if (flags & RDW_NOINTERNALPAINT) w->internalPaint = false;
      // With nothing left to paint there is no background to erase, even if the caller did not
      // pass RDW_NOERASE.
      if (w->update.isEmpty()) w->erasePending = false;
    }
    // RDW_ALLCHILDREN wins over RDW_NOCHILDREN. With neither, children join only if the parent
    // lacks WS_CLIPCHILDREN, as its painting would then run over them.
    bool withChildren = (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
    if (withChildren) {
      for (HWND h : w->children) {
        Window* k = Find(h);
        if (!k || !(k->style & WS_VISIBLE)) continue;
        // From the parent's window coordinates to the child's: with the client at 4 and the child
        // at 10, an area from 20 to 40 becomes 6 to 26 in the child.
        QRegion inKid = area.translated(-(w->client.left + k->rect.left), -(w->client.top + k->rect.top)) &
                        RectRgn(WholeWindow(k));
        // Only the part inside the parent's client area reaches a child.
        QRegion clientPart = client.translated(-(w->client.left + k->rect.left), -(w->client.top + k->rect.top));
        inKid &= clientPart;
        if (!inKid.isEmpty()) kids.emplace_back(h, inKid);
      }
    }
  }
  // Woken outside the table lock: a wake may reach waits that look at the table.
  if (owner) WakeQueue(*owner);
  // The area may touch a child's frame, and without RDW_FRAME that part would be cut off in the
  // child's own call.
  for (auto& [h, r] : kids) InvalidateInternal(h, &r, flags | RDW_FRAME);
}

// Sends the pending messages at once, parent before children. Flags are read under the lock but
// messages go out without it, since a window procedure may call back in here or destroy windows;
// that is why the window is looked up again after each one.
void UpdateNow(HWND hwnd, UINT flags) {
  bool nc = false, erase = false, paint = false;
  std::vector<HWND> kids;
  bool withChildren;
  {
    auto lock = LockState();
    Window* w = Find(hwnd);
    if (!w || !IsVisibleChain(w)) return;
    nc = w->ncPending;
    erase = w->erasePending && !w->update.isEmpty();
    paint = NeedsPaint(w);
    withChildren = (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
    if (withChildren) kids = w->children;
  }
  if (flags & RDW_UPDATENOW) {
    // Pending state is not cleared here: BeginPaint does that when the window procedure calls it,
    // and also sends WM_NCPAINT and WM_ERASEBKGND.
    if (paint) SendMessage(hwnd, WM_PAINT, 0, 0);
  } else if (flags & RDW_ERASENOW) {
    if (nc) {
      {
        auto lock = LockState();
        if (Window* w = Find(hwnd)) w->ncPending = false;
      }
      SendMessage(hwnd, WM_NCPAINT, 1, 0);
    }
    if (erase) {
      QRegion upd;
      {
        auto lock = LockState();
        if (Window* w = Find(hwnd)) upd = w->update;
      }
      HDC dc = AcquireWindowDC(hwnd, true, &upd);
      LRESULT r = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
      if (dc) ReleaseWindowDC(hwnd, dc);
      // A zero result means the background was not erased. The flag then stays, and the next
      // BeginPaint sends WM_ERASEBKGND again.
      if (r) {
        auto lock = LockState();
        if (Window* w = Find(hwnd)) w->erasePending = false;
      }
    }
  }
  // Each child's state is read in its own call, after the parent has painted, so children that the
  // parent's BeginPaint invalidated are drawn in this same pass.
  if (withChildren)
    for (HWND k : kids)
      if (IsWindow(k)) UpdateNow(k, flags);
}

void NotifyPresenter(HWND top, int what) {
  if (JxPresenter* p = JxCurrentPresenter()) p->WindowChanged(top, what);
}

void SurfaceChanged(HWND top) { NotifyPresenter(top, kPresImage); }

}  // namespace jxui


// Turns client coordinates into window coordinates, marks or clears the area, then sends messages
// if asked to. The order matters: UpdateNow acts on what InvalidateInternal has just recorded. A
// rectangle takes precedence over a region.
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN rgn, UINT flags) {
  if (!hwnd) hwnd = GetDesktopWindow();
  QRegion area;
  bool haveArea = false;
  {
    auto lock = jxui::LockState();
    jxui::Window* w = jxui::Find(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    if (jxui::IsDesktop(hwnd)) {
      std::vector<HWND> tops = w->children;
      // The handles are copied and the lock released first, because the calls below can send
      // messages. For the desktop, `rect` and `rgn` are not used: each top-level window is redrawn
      // whole.
      lock.unlock();
      for (HWND t : tops) RedrawWindow(t, nullptr, nullptr, flags | RDW_FRAME);
      return TRUE;
    }
    if (rect) {
      area = jxui::RectRgn(*rect).translated(w->client.left, w->client.top);
      haveArea = true;
    }
  }
  if (rgn && !rect) {
    QRegion shape;
    if (jxui::RegionFromHandle(rgn, shape)) {
      auto lock = jxui::LockState();
      if (jxui::Window* w = jxui::Find(hwnd)) area = shape.translated(w->client.left, w->client.top);
      haveArea = true;
    }
  }
  if (flags & (RDW_INVALIDATE | RDW_VALIDATE)) jxui::InvalidateInternal(hwnd, haveArea ? &area : nullptr, flags);
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) jxui::UpdateNow(hwnd, flags);
  return TRUE;
}

// A null rectangle means the whole client area; a null window goes through the desktop to the
// top-level windows.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  return RedrawWindow(hwnd, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
  return RedrawWindow(hwnd, nullptr, rgn, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

// Children keep their own update regions, and a pending frame stays pending because RDW_NOFRAME is
// not passed.
BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  return RedrawWindow(hwnd, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL ValidateRgn(HWND hwnd, HRGN rgn) { return RedrawWindow(hwnd, nullptr, rgn, RDW_VALIDATE | RDW_NOCHILDREN); }

BOOL UpdateWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) return FALSE;
  jxui::UpdateNow(hwnd, RDW_UPDATENOW | RDW_ALLCHILDREN);
  return TRUE;
}

// Reports the update region in client coordinates without clearing it. The region is copied before
// any erasing, so what the WM_ERASEBKGND handler does cannot alter the answer.
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
  QRegion client;
  bool doErase;
  {
    auto lock = jxui::LockState();
    jxui::Window* w = jxui::Find(hwnd);
    if (!w) return FALSE;
    client = (w->update & jxui::RectRgn(w->client)).translated(-w->client.left, -w->client.top);
    doErase = erase && w->erasePending && !client.isEmpty();
  }
  if (doErase) jxui::UpdateNow(hwnd, RDW_ERASENOW | RDW_NOCHILDREN);
  RECT box;
  bool any = jxui::RegionBox(client, &box);
  if (rect) *rect = box;
  return any ? TRUE : FALSE;
}

int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
  QRegion client;
  {
    auto lock = jxui::LockState();
    jxui::Window* w = jxui::Find(hwnd);
    if (!w) return 0;
    client = (w->update & jxui::RectRgn(w->client)).translated(-w->client.left, -w->client.top);
  }
  // Called just for its erasing; its answer is dropped, as the region was copied above. A return
  // of 0 marks failure and differs from NULLREGION, which means nothing needs painting.
  if (erase) GetUpdateRect(hwnd, nullptr, TRUE);
  if (!rgn || !jxui::SetRegionInto(rgn, client)) return 0;
  return jxui::RegionKind(client);
}

// Takes the pending state over from the window: frame first, then the update region, then the
// background. No message is sent with the lock held, so the window is looked up anew after
// WM_NCPAINT, whose handler may have destroyed it.
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint) {
  if (!paint) return nullptr;
  *paint = PAINTSTRUCT{};
  bool nc;
  {
    auto lock = jxui::LockState();
    jxui::Window* w = jxui::Find(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    nc = w->ncPending;
    // Cleared before the message goes out, so a frame invalidated again while WM_NCPAINT is
    // handled is not lost.
    w->ncPending = false;
  }
  if (nc) SendMessage(hwnd, WM_NCPAINT, 1, 0);
  QRegion upd;
  bool erase;
  std::vector<std::pair<HWND, QRegion>> coveredKids;
  {
    auto lock = jxui::LockState();
    jxui::Window* w = jxui::Find(hwnd);
    if (!w) return nullptr;
    upd = w->update & jxui::RectRgn(w->client);
    erase = w->erasePending;
    // Emptied here and not in EndPaint: whatever is invalidated while the program paints collects
    // in a fresh region and brings another WM_PAINT.
    w->update = QRegion();
    w->erasePending = false;
    w->internalPaint = false;
    QRegion inClient = upd.translated(-w->client.left, -w->client.top);
    // `rcPaint` is in client coordinates, whereas `upd` stays in window coordinates for the DC's
    // clip and the children.
    jxui::RegionBox(inClient, &paint->rcPaint);
    // Without WS_CLIPCHILDREN this painting covers the children in the
    // painted area, and they draw again after it. A child shown after the
    // area became invalid (a page of a wizard, say) was not invalidated with
    // it and would stay covered.
    if (!(w->style & WS_CLIPCHILDREN) && !upd.isEmpty()) {
      for (HWND h : w->children) {
        jxui::Window* k = jxui::Find(h);
        if (!k || !(k->style & WS_VISIBLE)) continue;
        QRegion inKid = upd.translated(-(w->client.left + k->rect.left), -(w->client.top + k->rect.top)) &
                        jxui::RectRgn(jxui::WholeWindow(k));
        if (!inKid.isEmpty()) coveredKids.emplace_back(h, inKid);
      }
    }
  }
  // The painting covers the children's own children too, whatever their
  // clipping: all of them in the area draw again.
  for (auto& [h, r] : coveredKids)
    jxui::InvalidateInternal(h, &r, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  // The observer is told before the background is erased and with the lock released. It gets the
  // address JxWindowPicture returns for the top-level window, and the bounding box of the area in
  // that image.
  if (JxRepaintObserver observer = jxui::g_repaintObserver.load(); observer && !upd.isEmpty()) {
    const void* picture = nullptr;
    QRect area;
    const HWND root = GetAncestor(hwnd, GA_ROOT);
    {
      auto lock = jxui::LockState();
      jxui::Window* w = jxui::Find(hwnd);
      jxui::Window* t = w ? jxui::Find(root) : nullptr;
      if (w && t) {
        const POINT o = jxui::WindowOriginInTop(w);
        picture = &t->surface;
        area = upd.boundingRect().translated(o.x, o.y);
      }
    }
    if (picture) observer(picture, RECT{area.left(), area.top(), area.right() + 1, area.bottom() + 1});
  }
  HDC dc = jxui::AcquireWindowDC(hwnd, true, &upd);
  paint->hdc = dc;
  paint->fErase = TRUE;
  if (erase && !upd.isEmpty()) {
    LRESULT r = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    // `fErase` tells the program to erase for itself: it is TRUE only when erasing was due and the
    // WM_ERASEBKGND handler returned zero.
    paint->fErase = r ? FALSE : TRUE;
  } else {
    paint->fErase = FALSE;
  }
  return dc;
}

// Only gives back the DC; the update region was already emptied by BeginPaint.
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
  if (paint && paint->hdc) jxui::ReleaseWindowDC(hwnd, paint->hdc);
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  if (!hwnd) return jxui::AcquireWindowDC(nullptr, true, nullptr);
  return jxui::AcquireWindowDC(hwnd, true, nullptr);
}

// Its origin is the window's outer corner, so the frame can be drawn; GetDC starts at the client
// corner.
HDC GetWindowDC(HWND hwnd) { return jxui::AcquireWindowDC(hwnd, false, nullptr); }

int ReleaseDC(HWND hwnd, HDC dc) {
  if (!dc) return 0;
  jxui::ReleaseWindowDC(hwnd, dc);
  return 1;
}

// The window keeps the handle from here on: a later call with another region deletes it, so the
// caller must not. Drawing uses the copied shape and does not go back to the handle.
int SetWindowRgn(HWND hwnd, HRGN rgn, BOOL redraw) {
  QRegion shape;
  bool has = rgn && jxui::RegionFromHandle(rgn, shape);
  HRGN old;
  bool top;
  {
    auto lock = jxui::LockState();
    jxui::Window* w = jxui::Find(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    old = w->rgnHandle;
    w->hasRgn = has;
    w->rgn = shape;
    w->rgnHandle = rgn;
    top = jxui::IsTopLevel(w);
  }
  // Setting the same handle again must not delete the region just stored.
  if (old && old != rgn) jxui::DeleteRegionHandle(old);
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | (redraw ? 0 : SWP_NOREDRAW));
  if (redraw) {
    HWND parent = GetAncestor(hwnd, GA_PARENT);
    // A child that shrinks uncovers its parent, so the parent's area under it is redrawn as well.
    // The rectangle goes from screen to parent client coordinates, which RedrawWindow expects.
    if (!top && parent) {
      RECT r;
      GetWindowRect(hwnd, &r);
      MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
      RedrawWindow(parent, &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  }
  if (top) jxui::NotifyPresenter(hwnd, jxui::kPresLayered);
  return 1;
}

int GetWindowRgn(HWND hwnd, HRGN rgn) {
  QRegion shape;
  {
    auto lock = jxui::LockState();
    jxui::Window* w = jxui::Find(hwnd);
    if (!w || !w->hasRgn) return 0;
    shape = w->rgn;
  }
  if (!rgn || !jxui::SetRegionInto(rgn, shape)) return 0;
  return jxui::RegionKind(shape);
}

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags) {
  {
    auto lock = jxui::LockState();
    jxui::Window* w = jxui::Find(hwnd);
    if (!w || !(w->exStyle & WS_EX_LAYERED)) {
      SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    w->layeredKey = key;
    w->layeredAlpha = alpha;
    // Key and alpha are stored whatever the flags say; the flags decide which of them takes
    // effect.
    w->layeredFlags = flags & (LWA_COLORKEY | LWA_ALPHA);
  }
  jxui::NotifyPresenter(hwnd, jxui::kPresLayered);
  return TRUE;
}

// Moves and sizes the window first, then copies the source into a new picture, and stores that
// under the lock as the window's image. The size must be settled first, as EnsureSurface replaces
// an image that does not match the window with a white one.
BOOL UpdateLayeredWindow(HWND hwnd, HDC, POINT* dstPoint, SIZE* size, HDC src, POINT* srcPoint, COLORREF key,
                         BLENDFUNCTION* blend, DWORD flags) {
  RECT now{};
  {
    auto lock = jxui::LockState();
    jxui::Window* w = jxui::Find(hwnd);
    if (!w || !(w->exStyle & WS_EX_LAYERED) || !jxui::IsTopLevel(w) || ((flags & ULW_ALPHA) && !blend) ||
        (size && (size->cx <= 0 || size->cy <= 0))) {
      SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    now = w->rect;
  }
  int cx = size ? size->cx : now.right - now.left, cy = size ? size->cy : now.bottom - now.top;
  if (dstPoint || size) {
    UINT swp = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | (dstPoint ? 0 : SWP_NOMOVE) | (size ? 0 : SWP_NOSIZE);
    SetWindowPos(hwnd, nullptr, dstPoint ? dstPoint->x : 0, dstPoint ? dstPoint->y : 0, cx, cy, swp);
  }
  // Per-pixel alpha needs both ULW_ALPHA and a source that declares its own alpha; otherwise
  // ULW_ALPHA brings only the constant alpha.
  bool perPixel = (flags & ULW_ALPHA) && blend && (blend->AlphaFormat & AC_SRC_ALPHA);
  QImage picture;
  if (src && cx > 0 && cy > 0) {
    // The source's pixels through a top-down copy, whatever the source's layout.
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = cx;
    // A negative height makes row 0 the top one. Rows of 32-bit pixels have no padding, so with a
    // width of 3, row 2 begins at pixel 6.
    bi.bmiHeader.biHeight = -cy;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, dib);
    BOOL copied = BitBlt(mem, 0, 0, cx, cy, src, srcPoint ? srcPoint->x : 0, srcPoint ? srcPoint->y : 0, SRCCOPY);
    if (copied && bits) {
      picture = QImage(cx, cy, perPixel ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
      for (int y = 0; y < cy; ++y) {
        const uint32_t* from = static_cast<const uint32_t*>(bits) + static_cast<size_t>(y) * static_cast<size_t>(cx);
        uint32_t* to = reinterpret_cast<uint32_t*>(picture.scanLine(y));
        // GDI often leaves the top byte at zero, so it is filled in for an opaque picture; with
        // per-pixel alpha it is taken as it comes.
        for (int x = 0; x < cx; ++x) to[x] = perPixel ? from[x] : (from[x] | 0xFF000000u);
      }
    }
    // A bitmap cannot be deleted while selected into a DC, so the old one goes back first.
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(dib);
    if (!copied) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  }
  {
    auto lock = jxui::LockState();
    jxui::Window* w = jxui::Find(hwnd);
    if (!w) return FALSE;
    if (!picture.isNull()) w->surface = picture;
    w->perPixelAlpha = perPixel;
    w->layeredKey = key;
    // Without ULW_ALPHA the window is fully opaque at 255, whatever an earlier call had set.
    w->layeredAlpha = (flags & ULW_ALPHA) && blend ? blend->SourceConstantAlpha : 255;
    w->layeredFlags = ((flags & ULW_COLORKEY) ? LWA_COLORKEY : 0) | ((flags & ULW_ALPHA) ? LWA_ALPHA : 0);
  }
  // The picture is the window's: nothing paints over it.
  if (!picture.isNull()) RedrawWindow(hwnd, nullptr, nullptr, RDW_VALIDATE | RDW_NOERASE | RDW_NOFRAME | RDW_ALLCHILDREN);
  jxui::NotifyPresenter(hwnd, jxui::kPresLayered);
  return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
  auto lock = jxui::LockState();
  jxui::Window* w = jxui::Find(hwnd);
  if (!w || !(w->exStyle & WS_EX_LAYERED)) return FALSE;
  if (key) *key = w->layeredKey;
  if (alpha) *alpha = w->layeredAlpha;
  if (flags) *flags = w->layeredFlags;
  return TRUE;
}

// Pending painting is done first, but only on the thread that owns the top-level window; another
// thread gets the image as it stands. The result is a copy, which later painting does not change.
QImage JxReadWindowPixels(HWND hwnd, bool clientOnly) {
  HWND top = GetAncestor(hwnd, GA_ROOT);
  if (!top) return QImage();
  bool mine;
  {
    auto lock = jxui::LockState();
    jxui::Window* t = jxui::Find(top);
    mine = t && t->queue && t->queue->thread == std::this_thread::get_id();
  }
  if (mine) UpdateWindow(top);
  auto lock = jxui::LockState();
  jxui::Window* w = jxui::Find(hwnd);
  jxui::Window* t = jxui::Find(top);
  if (!w || !t) return QImage();
  jxui::EnsureSurface(t);
  POINT o = jxui::WindowOriginInTop(w);
  RECT r = clientOnly ? w->client : jxui::WholeWindow(w);
  return t->surface.copy(o.x + r.left, o.y + r.top, r.right - r.left, r.bottom - r.top);
}

// Returns the previous observer so a caller can put it back; null turns the reports off.
JxRepaintObserver JxSetRepaintObserver(JxRepaintObserver observer) { return jxui::g_repaintObserver.exchange(observer); }

// The address is that of the window's image member, so it stays the same when EnsureSurface puts
// in an image of another size, and is good only while the window exists.
const void* JxWindowPicture(HWND top) {
  auto lock = jxui::LockState();
  jxui::Window* t = jxui::Find(top);
  return t ? &t->surface : nullptr;
}
