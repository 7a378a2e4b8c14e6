/*
 * Composes each cursor frame off screen: Draw copies the track's kept picture into a memory
 * bitmap, lets the callback paint on it, adds the cursor and sends the result to the view in one
 * blit. The InView methods fetch the view's DC, note in a map which movie it belongs to, and give
 * it back afterwards. m_bBackgroundSaved ties the calls together: while it is false, the next Draw
 * builds the picture from the skin, and RestoreBackground clears it. The view DCs and track
 * pictures taken here are held in two static maps until their release functions run.
 */
#include "arranger/input/BigCursor.h"

#include <initializer_list>
#include <map>

#include "arranger/draw/CompleteView.h"
#include "arranger/draw/DrawSurfaces.h"
#include "arranger/draw/StoryboardCells.h"
#include "arranger/view/DrawModeTable.h"
#include "core/log/Logger.h"
#include "model/records/Lookups.h"
#include "platform/mfc/Dc.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "video/bitmaps/dib/BitmapPaint.h"
#include "video/bitmaps/dib/CDIB.h"
#include "video/bitmaps/dib/DibServices.h"

namespace {

constexpr RECT kNoCursor{-1, -1, -1, -1};
// The track area when the DC belongs to no movie.
constexpr RECT kDefaultArea{0, 0, 1024, 768};

// A null movie and a view number below zero both give view 0, so the result can index si_View.
int ViewOf(const ProjektInfo* projekt) { return projekt && projekt->pi_ActiveView > 0 ? projekt->pi_ActiveView : 0; }

// A bitmap compatible with the DC and a memory DC to draw into it (the
// bitmap not yet selected); on failure neither is left and null comes back.
HDC CreateBitmapAndDC(HDC dc, int width, int height, HBITMAP* bitmap) {
  *bitmap = CreateCompatibleBitmap(dc, width, height);
  HDC memory = CreateCompatibleDC(dc);
  // Either creation can fail alone, so both are tested and the one that succeeded is freed.
  if (*bitmap && memory) return memory;
  if (memory) DeleteDC(memory);
  DeleteGdiObject(*bitmap);
  *bitmap = nullptr;
  return nullptr;
}

// Right and bottom lie just outside the area, as GDI expects: left 10 and width 200 give right
// 210, with 209 the last column.
RECT TrackViewRect(const SampleInfo* track, int view) {
  const SampleInfoView& v = track->si_View[view];
  return RECT{v.siv_Left, v.siv_Top, v.siv_Left + v.siv_Width, v.siv_Top + v.siv_Height};
}

// The first match in track order wins, and tracks without height in this view are skipped.
// PtInRect leaves out the right and bottom edges, so a point on the border of two stacked tracks
// belongs to the lower one.
SampleInfo* TrackAtPoint(ProjektInfo* projekt, POINT p) {
  const int view = ViewOf(projekt);
  for (SampleInfo* track : TracksOf(projekt)) {
    if (track->si_View[view].siv_Height <= 0) continue;
    const RECT r = TrackViewRect(track, view);
    if (PtInRect(&r, p)) return track;
  }
  return nullptr;
}

void LogGdi(const char* what, long line) { TraceLog("%s, line %ld, %s\n", "bm_paint", line, what); }

// The view DCs the cursor took, to tell which movie a DC draws for. Only the
// UI thread drags files over the views.
std::map<HDC, ProjektInfo*>& CursorViewDCs() {
  static std::map<HDC, ProjektInfo*> dcs;
  return dcs;
}

// A DC taken here must go back through CursorReleaseViewDC. Windows can hand out the same handle
// value again, and an entry left behind would then name the wrong movie.
HDC CursorViewDC(ProjektInfo* projekt) {
  HDC dc = GetViewDC(projekt, 0);
  if (dc) CursorViewDCs()[dc] = projekt;
  return dc;
}

void CursorReleaseViewDC(ProjektInfo* projekt, HDC dc) {
  CursorViewDCs().erase(dc);
  ReleaseViewDC(projekt, dc);
}

// Null for a DC that was not taken through CursorViewDC; SaveBackground then keeps to the default
// area.
ProjektInfo* CursorProjektOfDC(HDC dc) {
  auto it = CursorViewDCs().find(dc);
  return it == CursorViewDCs().end() ? nullptr : it->second;
}

// A track's kept picture of the view, selected into si_TempDC while the
// cursor draws over it.
struct TrackDCHold {
  HDC viewDC;
  HBITMAP bitmap;
  HGDIOBJ old;
};
// One entry per track: while a track is in the map, CursorTrackDC refuses to take it a second
// time.
std::map<SampleInfo*, TrackDCHold>& TrackDCs() {
  static std::map<SampleInfo*, TrackDCHold> holds;
  return holds;
}

// Draws the track's background of the view into si_TempDC; false when there
// is nothing to draw from.
bool CursorTrackDC(ProjektInfo* projekt, SampleInfo* track, int view) {
  if (!projekt || !track || view < 0 || view >= kViewsPerProjekt || TrackDCs().count(track)) return false;
  HDC dc = GetViewDC(projekt, view);
  if (!dc) return false;
  TrackDCHold hold{dc, nullptr, nullptr};
  auto* slot = reinterpret_cast<HBITMAP*>(&track->si_TempBitmap[view]);
  SampleInfoView* record = &track->si_View[view];
  bool ready = PrepareTrackDC(projekt, track, record, 0, dc, slot, &hold.old, 2, 0);
  if (!ready && !track->si_TempDC) {
    // No picture of the track kept yet: a complete drawing makes it.
    DrawOneCompleteView(dc, projekt, track, record, false, 0, 0);
    ready = PrepareTrackDC(projekt, track, record, 0, dc, slot, &hold.old, 2, 0);
  }
  if (!ready) {
    // No hold is recorded on this path, so CursorReleaseTrackDC would find nothing and the view DC
    // has to go back here.
    ReleaseViewDC(projekt, dc);
    return false;
  }
  hold.bitmap = *slot;
  TrackDCs()[track] = hold;
  return true;
}

// Does nothing for a track that is not held, so callers may use it after a CursorTrackDC that
// failed.
void CursorReleaseTrackDC(ProjektInfo* projekt, SampleInfo* track, int view) {
  auto it = TrackDCs().find(track);
  if (it == TrackDCs().end()) return;
  // Copied first, because erasing the entry destroys what the iterator points to.
  const TrackDCHold hold = it->second;
  TrackDCs().erase(it);
  ReleaseTrackDC(track, &track->si_View[view], hold.bitmap, hold.old, true);
  ReleaseViewDC(projekt, hold.viewDC);
}

}  // namespace

CBigCursor::~CBigCursor() { Free(); }

// Pointers and handles are nulled as they are freed, so the destructor can run after an explicit
// Free. The transparent colour is kept.
void CBigCursor::Free() {
  for (HBITMAP* b : {&m_hCursorBitmap, &m_hBackground, &m_pTempBitmap}) {
    DeleteGdiObject(*b);
    *b = nullptr;
  }
  delete m_pSourceRect;
  delete m_pSize;
  delete m_pHotSpot;
  m_pSourceRect = nullptr;
  m_pSize = nullptr;
  m_pHotSpot = nullptr;
  SetRectEmpty(&m_rcCursor);
  m_bBackgroundSaved = false;
}

// The hot spot is minus half the size: 80 by 60 gives (-40, -30).
void CBigCursor::MakeRecords(int width, int height) {
  delete m_pSourceRect;
  delete m_pSize;
  delete m_pHotSpot;
  m_pSourceRect = new RECT{0, 0, width, height};
  m_pSize = new SIZE{width, height};
  m_pHotSpot = new POINT{-width / 2, -height / 2};
}

BOOL CBigCursor::SetImageFromDC(HDC dc, const RECT* rect) {
  if (!dc || !rect) return FALSE;
  const int width = rect->right - rect->left, height = rect->bottom - rect->top;
  if (width <= 0 || height <= 0) return FALSE;
  MakeRecords(width, height);
  if (m_hCursorBitmap && !DeleteObject(m_hCursorBitmap)) LogGdi("Failed to delete bitmap", __LINE__);
  // On failure the helper sets m_hCursorBitmap to null, so the handle deleted above does not stay
  // in the member.
  HDC memory = CreateBitmapAndDC(dc, width, height, &m_hCursorBitmap);
  if (!memory) return FALSE;
  HGDIOBJ old = SelectObject(memory, m_hCursorBitmap);
  const BOOL copied = BitBlt(memory, 0, 0, width, height, dc, 0, 0, SRCCOPY);
  // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back in
  // first.
  if (!SelectObject(memory, old)) LogGdi("Failed to select bitmap out of dc", __LINE__);
  if (!DeleteDC(memory)) LogGdi("Failed to delete dc", __LINE__);
  if (!copied) {
    if (!DeleteObject(m_hCursorBitmap)) LogGdi("Failed to delete bitmap", __LINE__);
    m_hCursorBitmap = nullptr;
  }
  return copied;
}

// Stretches the skin to the wanted size in nine parts. The rectangle is stored before the checks,
// because SaveBackground reads it from m_rcCursor.
BOOL CBigCursor::CreateFromSkin(HDC dc, int left, int top, int right, int bottom) {
  m_rcCursor = RECT{left, top, right, bottom};
  CDIB* skin = const_cast<CDIB*>(GetBigCursorSkin());
  const int W = right - left, H = bottom - top;
  if (!dc || !skin || !skin->GetLpbi() || W <= 0 || H <= 0) return FALSE;
  const int SW = skin->GetWidth(), SH = skin->GetHeight();
  HDC memory = CreateBitmapAndDC(dc, W, H, &m_pTempBitmap);
  if (!memory) return FALSE;
  HGDIOBJ old = SelectObject(memory, m_pTempBitmap);
  CDC target;
  target.Attach(memory);
  // Source rows of StretchDraw count from the bottom of the skin picture.
  auto part = [&](int x, int y, int w, int h, int sx, int sy, int sw, int sh, bool smooth) {
    // HALFTONE averages the pixels of the stretched middle, while COLORONCOLOR keeps the border's
    // own colours unmixed.
    const int mode = SetStretchBltMode(memory, smooth ? HALFTONE : COLORONCOLOR);
    skin->StretchDraw(&target, x, y, w, h, sx, sy, sw, sh);
    SetStretchBltMode(memory, mode);
  };
  // Two 4-pixel corners need 8 pixels. Below that the picture is cut into three columns: a width
  // of 6 gives 1, 4 and 1.
  if (W < 8 || H < 8) {
    part(0, 0, 1, H, 0, 0, 1, SH, false);
    part(1, 0, W - 2, H, 1, 0, SW - 2, SH, true);
    part(W - 1, 0, 1, H, SW - 1, 0, 1, SH, false);
  } else {
    // Clockwise from the top left, then the middle. The top row reads from SH - 4, since source
    // rows count from the bottom. With W 100 and SW 40 the top edge stretches 32 source pixels to
    // 92.
    part(0, 0, 4, 4, 0, SH - 4, 4, 4, false);
    part(4, 0, W - 8, 4, 4, SH - 4, SW - 8, 4, false);
    part(W - 4, 0, 4, 4, SW - 4, SH - 4, 4, 4, false);
    part(W - 4, 4, 4, H - 8, SW - 4, 4, 4, SH - 8, false);
    part(W - 4, H - 4, 4, 4, SW - 4, 0, 4, 4, false);
    part(4, H - 4, W - 8, 4, 4, 0, SW - 8, 4, false);
    part(0, H - 4, 4, 4, 0, 0, 4, 4, false);
    part(0, 4, 4, H - 8, 0, 4, 4, SH - 8, false);
    part(4, 4, W - 8, H - 8, 4, 4, SW - 8, SH - 8, true);
  }
  const RECT area{0, 0, W, H};
  HBITMAP image = CaptureDCArea(memory, &area);
  target.Detach();
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteGdiObject(m_pTempBitmap);
  m_pTempBitmap = nullptr;
  if (!image) return FALSE;
  // The earlier picture is replaced only once the new one exists, so a failed build keeps it.
  DeleteGdiObject(m_hCursorBitmap);
  m_hCursorBitmap = image;
  MakeRecords(W, H);
  return TRUE;
}

void CBigCursor::SaveBackground(HDC dc) {
  if (!m_pSourceRect) return;
  RECT area = kDefaultArea;
  if (ProjektInfo* projekt = CursorProjektOfDC(dc)) {
    const int view = ViewOf(projekt);
    const SampleInfo* first = nullptr;
    const SampleInfo* last = nullptr;
    for (const SampleInfo* track : TracksOf(projekt)) {
      if (track->si_View[view].siv_Height <= 0) continue;
      if (!first) first = track;
      last = track;
    }
    if (first) {
      const RECT a = TrackViewRect(first, view), b = TrackViewRect(last, view);
      // The area runs from the top of the first visible track to the bottom of the last one.
      area = RECT{a.left, a.top, a.right, b.bottom};
    }
  }
  RECT r = m_rcCursor;
  // The rectangle is shifted, not clipped, so it keeps its size: in an area 0 to 1024 a cursor at
  // 1000 to 1100 moves to 924 to 1024. Right and bottom come last and win when the cursor is
  // larger than the area.
  if (r.left < area.left) OffsetRect(&r, area.left - r.left, 0);
  if (r.top < area.top) OffsetRect(&r, 0, area.top - r.top);
  if (r.right > area.right) OffsetRect(&r, area.right - r.right, 0);
  if (r.bottom > area.bottom) OffsetRect(&r, 0, area.bottom - r.bottom);
  DeleteGdiObject(m_hBackground);
  m_hBackground = CaptureDCArea(dc, &r);
  // The shifted place is remembered, so RestoreBackground puts the pixels back where they were
  // read.
  m_rcCursor = r;
  m_bBackgroundSaved = true;
}

void CBigCursor::Draw(HDC dc, int left, int top, int right, int bottom, ProjektInfo* projekt,
                      BigCursorDrawCallback callback, void* argument) {
  const RECT next{left, top, right, bottom};
  // With the flag set, the present picture is used, even one from SetImageFromDC.
  if (!m_bBackgroundSaved) {
    CreateFromSkin(dc, left, top, right, bottom);
    SaveBackground(dc);
  }
  if (!m_pSourceRect || !m_hCursorBitmap) {
    m_rcCursor = next;
    return;
  }
  // From here on the track's own background is what lies beneath.
  DeleteGdiObject(m_hBackground);
  // With this null, RestoreBackground repaints from the track's kept picture.
  m_hBackground = nullptr;
  SampleInfo* from = TrackAtPoint(projekt, POINT{m_rcCursor.left + 1, m_rcCursor.top + 1});
  SampleInfo* to = TrackAtPoint(projekt, POINT{left + 1, top + 1});
  // Within one track no erase is needed, as the blit below renews the track's whole area.
  if (from && from != to) EraseInView(projekt);
  const int view = ViewOf(projekt);
  if (!to || !CursorTrackDC(projekt, to, view) || !to->si_TempDC) {
    if (to) CursorReleaseTrackDC(projekt, to, view);
    TraceLog("%s, line %ld, CBigCursor::DrawCursor - invalid si_TempDC or si_TempBitmap for drawing background\n",
             "bm_paint", static_cast<long>(__LINE__));
    m_rcCursor = next;
    return;
  }
  const RECT R = TrackViewRect(to, view);
  const int rw = R.right - R.left, rh = R.bottom - R.top;
  // The bitmap is made compatible with the view's DC, because a new memory DC holds a monochrome
  // one.
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = memory ? CreateCompatibleBitmap(dc, rw, rh) : nullptr;
  if (memory && bitmap) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, rw, rh, static_cast<HDC>(to->si_TempDC), 0, 0, SRCCOPY);
    // The callback and the cursor draw on the copy, so the kept picture stays free of them.
    CursorReleaseTrackDC(projekt, to, view);
    if (callback) callback(memory, argument);
    RECT recorded = next;
    const int cell = projekt && IsStoryboardMode(projekt->pi_DrawMode) ? StoryboardCellWidth(true) : 0;
    if (cell > 0) {
      // In storyboard modes the recorded rectangle is one cell wide around the same centre: 100 to
      // 300 with a cell of 120 records 140 to 260.
      const int centre = (next.left + next.right) / 2;
      recorded.left = centre - cell / 2;
      recorded.right = recorded.left + cell;
    }
    to->si_BigCursorRect = recorded;
    RECT at = next;
    // From view to bitmap coordinates: a cursor at 120 over a track starting at 50 lands at 70.
    OffsetRect(&at, -R.left, -R.top);
    if (m_crTransparent == static_cast<COLORREF>(-1))
      BlitOrStretchBitmap(memory, &at, m_hCursorBitmap, m_pSourceRect);
    else
      DrawTransparentBitmap(memory, m_hCursorBitmap, at.left, at.top, m_crTransparent);
    GdiFlush();
    BitBlt(dc, R.left, R.top, rw, rh, memory, 0, 0, SRCCOPY);
    GdiFlush();
    SelectObject(memory, old);
  } else {
    CursorReleaseTrackDC(projekt, to, view);
  }
  DeleteGdiObject(bitmap);
  if (memory) DeleteDC(memory);
  m_rcCursor = next;
}

// Puts back the saved pixels when there are some, otherwise the kept picture of the track under
// the cursor's last place.
void CBigCursor::RestoreBackground(HDC dc, ProjektInfo* projekt) {
  if (m_hBackground && m_pSize) {
    const RECT source{0, 0, m_rcCursor.right - m_rcCursor.left, m_rcCursor.bottom - m_rcCursor.top};
    BlitOrStretchBitmap(dc, &m_rcCursor, m_hBackground, &source);
  } else if (projekt) {
    const int view = ViewOf(projekt);
    if (SampleInfo* track = TrackAtPoint(projekt, POINT{m_rcCursor.left + 1, m_rcCursor.top + 1})) {
      track->si_BigCursorRect = kNoCursor;
      if (CursorTrackDC(projekt, track, view) && track->si_TempDC) {
        const RECT R = TrackViewRect(track, view);
        BitBlt(dc, R.left, R.top, R.right - R.left, R.bottom - R.top, static_cast<HDC>(track->si_TempDC), 0, 0,
               SRCCOPY);
      }
      CursorReleaseTrackDC(projekt, track, view);
    }
    // Covers the tracks the lookup did not find, so none keeps an old cursor rectangle.
    for (SampleInfo* track : TracksOf(projekt)) track->si_BigCursorRect = kNoCursor;
  }
  m_bBackgroundSaved = false;
}

int CBigCursor::SaveBackgroundInView(ProjektInfo* projekt) {
  HDC dc = projekt ? CursorViewDC(projekt) : nullptr;
  int done = 0;
  if (dc) {
    SaveBackground(dc);
    CursorReleaseViewDC(projekt, dc);
    done = 1;
  }
  // Set even when no DC was available, so that the next Draw keeps a picture set by SetImageFromDC
  // and does not build the skin's.
  m_bBackgroundSaved = true;
  return done;
}

// The result tells that a view DC was there, not that the cursor could be drawn.
int CBigCursor::DrawInView(ProjektInfo* projekt, int left, int top, int right, int bottom,
                           BigCursorDrawCallback callback, void* argument) {
  HDC dc = projekt ? CursorViewDC(projekt) : nullptr;
  if (!dc) return 0;
  Draw(dc, left, top, right, bottom, projekt, callback, argument);
  CursorReleaseViewDC(projekt, dc);
  return 1;
}

int CBigCursor::EraseInView(ProjektInfo* projekt) {
  // Callers pass a movie remembered from an earlier mouse move, so it is checked against the
  // loaded ones before use.
  if (!projekt || !IsLoadedProjekt(projekt)) return 0;
  HDC dc = CursorViewDC(projekt);
  if (!dc) return 0;
  RestoreBackground(dc, projekt);
  CursorReleaseViewDC(projekt, dc);
  return 1;
}
