/*
 * Paints the dark ground behind the movie windows and the two-pixel border round it, and attaches
 * the object that does so to the frame's MDI client. The ground is filled in the erase step, and
 * OnPaint then draws the border over it. The skin pieces are fetched through the provider at each
 * paint, so the border follows whatever the provider returns at that moment.
 */
#include "app/mdi/CMDIClientWnd.h"

#include <cstdlib>

#include "app/frame/MainFrameAccess.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/GdiObjects.h"
#include "platform/mfc/MdiFrameWnd.h"
#include "video/bitmaps/dib/CDIB.h"

namespace {
MdiClientSkinProvider g_skin = nullptr;
constexpr _tLayoutWndID kMdiClientLayoutId = 4096;

// The sign of a picture's height only tells its row order, so the size is the absolute value. A
// missing piece counts as 0, which keeps the layout sums below valid.
int HeightOf(const CDIB* dib) { return dib ? std::abs(static_cast<int>(dib->GetHeight())) : 0; }
int WidthOf(const CDIB* dib) { return dib ? static_cast<int>(dib->GetWidth()) : 0; }

// A part of a piece stretched into a rectangle (source rows counted from the top).
void Stretch(CDC* dc, CDIB* dib, int x, int y, int width, int height, int sx, int sy, int sw, int sh) {
  // Sizes can turn negative when the window is smaller than its corners: with H 50 and two corners
  // of 30, the middle piece gets -10 and is left out.
  if (!dib || width <= 0 || height <= 0 || sw <= 0 || sh <= 0) return;
  // A bottom-up picture counts its source rows from the bottom.
  if (dib->GetHeight() > 0) sy = HeightOf(dib) - sy - sh;
  // In a bottom-up picture of 40 rows, the top two rows (sy 0, sh 2) are by now sy 38.
  dib->StretchDraw(dc, x, y, width, height, sx, sy, sw, sh);
}
}  // namespace

void SetMdiClientSkinProvider(MdiClientSkinProvider provider) { g_skin = provider; }

IMPLEMENT_DYNAMIC(CMDIClientWnd, CWnd)

BEGIN_MESSAGE_MAP(CMDIClientWnd, CWnd)
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CMDIClientWnd::OnEraseBkgnd(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  // Rectangle outlines with the current pen, so the pen takes the ground colour too; otherwise
  // another colour would frame the client.
  CPen pen(PS_SOLID, 1, kMdiClientGround);
  CBrush brush(kMdiClientGround);
  CPen* oldPen = pDC->SelectObject(&pen);
  CBrush* oldBrush = pDC->SelectObject(&brush);
  pDC->Rectangle(&client);
  // Both old objects go back before the pen and brush are destroyed, since GDI must not delete an
  // object still selected.
  pDC->SelectObject(oldPen);
  pDC->SelectObject(oldBrush);
  return TRUE;
}

void CMDIClientWnd::OnPaint() {
  // Needed even when nothing is drawn: it validates the update region, without which WM_PAINT
  // would keep coming. The border itself goes through a window DC, whose origin is the window's
  // corner.
  CPaintDC paint(this);
  if (!GetMainFrame()) return;
  const MdiClientSkin* skin = g_skin ? g_skin() : nullptr;
  if (!skin) return;
  CWindowDC dc(this);
  CRect window;
  GetWindowRect(&window);
  const int W = window.Width(), H = window.Height();

  // Placement pictures, when the skin has any, are the whole border.
  bool anyPlacement = false;
  for (CDIB* p : skin->placements) anyPlacement |= p != nullptr;
  if (anyPlacement) {
    auto whole = [&](int slot, int x, int y, int w, int h) {
      if (CDIB* p = skin->placements[slot]) Stretch(&dc, p, x, y, w, h, 0, 0, WidthOf(p), HeightOf(p));
    };
    // Top and bottom take the full width, so the sides leave two rows free at each end: with H 300
    // they cover rows 2 to 297.
    whole(4, 0, 2, 2, H - 4);
    whole(5, 0, 0, W, 2);
    whole(6, W - 2, 2, 2, H - 4);
    whole(7, 0, H - 2, W, 2);
    return;
  }

  // Else two-pixel slices of the arranger edges: corners at their own
  // height, the middle pieces stretched along the sides. No top row.
  const int oldMode = dc.SetStretchBltMode(HALFTONE);
  CDIB *lt = skin->leftTop, *l = skin->left, *lb = skin->leftBottom, *b = skin->bottom, *rb = skin->rightBottom,
       *rt = skin->rightTop, *r = skin->right;
  const int hLT = HeightOf(lt), hLB = HeightOf(lb), hRT = HeightOf(rt), hRB = HeightOf(rb);
  const int wLB = WidthOf(lb), wRB = WidthOf(rb);
  Stretch(&dc, lt, 0, 0, 2, hLT, 0, 0, 2, hLT);
  Stretch(&dc, l, 0, hLT, 2, H - hLT - hLB, 0, 0, 2, HeightOf(l));
  Stretch(&dc, lb, 0, H - hLB, 2, hLB, 0, 0, 2, hLB);
  // The corner piece is drawn a second time along the bottom from x 2, so that its column and its
  // row form an L.
  Stretch(&dc, lb, 2, H - 2, wLB - 2, 2, 2, hLB - 2, wLB - 2, 2);
  Stretch(&dc, b, wLB, H - 2, W - wLB - wRB, 2, 0, HeightOf(b) - 2, WidthOf(b), 2);
  Stretch(&dc, rb, W - wRB, H - 2, wRB - 2, 2, 0, hRB - 2, wRB - 2, 2);
  Stretch(&dc, rt, W - 2, 0, 2, hRT, WidthOf(rt) - 2, 0, 2, hRT);
  Stretch(&dc, r, W - 2, hRT, 2, H - hRT - hRB, WidthOf(r) - 2, 0, 2, HeightOf(r));
  Stretch(&dc, rb, W - 2, H - hRB, 2, hRB, wRB - 2, 0, 2, hRB);
  dc.SetStretchBltMode(oldMode);
}

bool InstallMDIClientWindow(CMDIFrameWnd* frame, CMDIClientLayoutWnd* client) {
  // An object that already has a window is refused, so a second call returns false and changes
  // nothing.
  if (!frame || !client || !frame->m_hWndMDIClient || client->m_hWnd) return false;
  if (!client->SubclassWindow(frame->m_hWndMDIClient)) return false;
  client->InitLayoutWnd("MDIClient", kMdiClientLayoutId, nullptr);
  client->Invalidate();
  return true;
}
