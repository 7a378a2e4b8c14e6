// The skinned dialog's frame and shape: the window region cut to the client
// area, its own resize borders and caption band in hit-testing, removal of
// the frame styles, and shapes from a bitmap, rounded corners or a polygon.
#include <vector>

#include "gui/controls/dib/CJX_DIB.h"
#include "gui/dialogs/beauty/CJX_BeautyDialog.h"
#include "gui/dialogs/regions/WindowRegions.h"

namespace beauty_dialog_frame_impl {
// Caption, system menu, sizing frame and modal frame.
constexpr DWORD kFrameStyles = 0x00CC0080;
// Dialog-modal frame, window edge and client edge.
constexpr DWORD kFrameExStyles = 0x00000301;
// Pixels of a region bitmap within 20 of magenta on each channel are outside.
constexpr COLORREF kRegionKey = 0x00FF00FF;
constexpr COLORREF kRegionTolerance = 0x00141414;

bool Contains(LONG left, LONG top, LONG width, LONG height, POINT p) {
  return p.x >= left && p.x < left + width && p.y >= top && p.y < top + height;
}
}  // namespace beauty_dialog_frame_impl

BOOL CJX_BeautyDialog::SetWindowPosByClient(const CWnd* pInsertAfter, int x, int y, int cx, int cy, UINT swpFlags) {
  if (m_dwSkinFlags & JXBDLG_FLG_NO_NONCLIENT) {
    x -= m_rcMargins.left;
    y -= m_rcMargins.top;
    cx += m_rcMargins.left + m_rcMargins.right;
    cy += m_rcMargins.top + m_rcMargins.bottom;
  }
  if (!m_hWnd) return FALSE;
  return SetWindowPos(pInsertAfter, x, y, cx, cy, swpFlags);
}

void CJX_BeautyDialog::GetClientScreenRect(LPRECT pRect) const {
  if (!pRect) return;
  *pRect = RECT{0, 0, 0, 0};
  if (!m_hWnd) return;
  GetWindowRect(pRect);
  if (m_dwSkinFlags & JXBDLG_FLG_NO_NONCLIENT) {
    pRect->left += m_rcMargins.left;
    pRect->top += m_rcMargins.top;
    pRect->right -= m_rcMargins.right;
    pRect->bottom -= m_rcMargins.bottom;
  }
}

void CJX_BeautyDialog::SaveOriginalStyles() {
  if (m_bStylesSaved || !m_hWnd) return;
  m_dwSavedStyle = GetStyle();
  m_dwSavedExStyle = GetExStyle();
  m_bStylesSaved = true;
}

DWORD CJX_BeautyDialog::GetOriginalStyle(bool extended) const {
  if (!m_bStylesSaved) return m_hWnd ? (extended ? GetExStyle() : GetStyle()) : 0;
  return extended ? m_dwSavedExStyle : m_dwSavedStyle;
}

void CJX_BeautyDialog::StripDialogFrame() {
  if (!m_hWnd) return;
  RECT client;
  GetClientRect(&client);
  SaveOriginalStyles();
  ModifyStyle(beauty_dialog_frame_impl::kFrameStyles, 0);
  ModifyStyleEx(beauty_dialog_frame_impl::kFrameExStyles, 0, SWP_FRAMECHANGED);
  SetWindowPos(nullptr, 0, 0, client.right - client.left, client.bottom - client.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CJX_BeautyDialog::UpdateNonClientRegion() {
  if (!(m_dwSkinFlags & JXBDLG_FLG_NO_NONCLIENT) || !m_hWnd) return;
  RECT window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  ClientToScreen(&client);
  m_rcMargins = RECT{client.left - window.left, client.top - window.top, window.right - client.right,
                     window.bottom - client.bottom};
  RECT clip{m_rcMargins.left, m_rcMargins.top, m_rcMargins.left + (client.right - client.left),
            m_rcMargins.top + (client.bottom - client.top)};
  if (m_hNcClipRegion && ::EqualRect(&clip, &m_rcNcClip)) return;
  m_rcNcClip = clip;
  // Setting the new region lets the window system free the one it held.
  m_hNcClipRegion = ::CreateRectRgnIndirect(&clip);
  ::SetWindowRgn(m_hWnd, m_hNcClipRegion, TRUE);
}

bool CJX_BeautyDialog::SetRegionDib(const CJX_DIB* pBitmap, const JXSkinBlitParams* pBlitParams) {
  if (!pBitmap) return false;
  if (!m_pRegionDib) m_pRegionDib = new CJX_DIB();
  JXSkinBlitParams params;
  if (pBlitParams)
    params = *pBlitParams;
  else
    InitSkinBlitParams(&params);
  const RECT& src = params.rcSource;
  bool whole = src.left == 0 && src.top == 0 && src.right == 0 && src.bottom == 0;
  RECT wholePicture{0, 0, pBitmap->GetWidth(), pBitmap->GetHeight()};
  if (!m_pRegionDib->CreateFromRect(pBitmap, whole ? &wholePicture : &src)) {
    delete m_pRegionDib;
    m_pRegionDib = nullptr;
    return false;
  }
  params.rcSource = RECT{0, 0, m_pRegionDib->GetWidth(), m_pRegionDib->GetHeight()};
  if (params.dwRop == 0) params.dwRop = SRCCOPY;
  m_RegionBlitParams = params;
  UpdateWindowShape();
  return true;
}

bool CJX_BeautyDialog::SetRegionCorners(SIZE size) {
  m_RoundCorners = size;
  UpdateWindowShape();
  return true;
}

bool CJX_BeautyDialog::SetRegionPoints(const JXRegionPointList& points) {
  m_RegionPoints = points;
  return !m_RegionPoints.empty();
}

void CJX_BeautyDialog::UpdateWindowShape() {
  if (!m_hWnd) return;
  // The previous shape belongs to the window system, which frees it when the
  // new one is set.
  m_hShapeRegion = nullptr;
  RECT window;
  GetWindowRect(&window);
  RECT r{0, 0, window.right - window.left, window.bottom - window.top};
  HRGN shape = nullptr;
  if (m_pRegionDib) {
    CRgn region;
    RECT insets = m_GenericBlitParams.rcBorders;
    if (BuildRegionFromSkinDib(&region, r, &insets, m_pRegionDib, &m_RegionBlitParams,
                               beauty_dialog_frame_impl::kRegionKey, beauty_dialog_frame_impl::kRegionTolerance))
      shape = static_cast<HRGN>(region.Detach());
  } else if (m_RoundCorners.cx && m_RoundCorners.cy) {
    shape = ::CreateRoundRectRgn(r.left, r.top, r.right, r.bottom, m_RoundCorners.cx, m_RoundCorners.cy);
  } else if (!m_RegionPoints.empty()) {
    std::vector<POINT> polygon;
    polygon.reserve(m_RegionPoints.size());
    for (const JXRegionPoint& p : m_RegionPoints)
      polygon.push_back(POINT{p.x < 0 ? r.right - p.fromRight : r.left + p.x,
                              p.y < 0 ? r.bottom - p.fromBottom : r.top + p.y});
    shape = ::CreatePolygonRgn(polygon.data(), static_cast<int>(polygon.size()), WINDING);
  }
  m_hShapeRegion = shape;
  ::SetWindowRgn(m_hWnd, shape, TRUE);
}

void CJX_BeautyDialog::OnNcPaint() {
  if (m_dwSkinFlags & JXBDLG_FLG_NO_NONCLIENT) return;
  CDialog::OnNcPaint();
}

LRESULT CJX_BeautyDialog::OnNcHitTest(CPoint point) {
  LRESULT hit = CDialog::OnNcHitTest(point);
  if ((m_dwSkinFlags & JXBDLG_FLG_NO_DRAGNDROP) ||
      !(m_dwSkinFlags & (JXBDLG_FLG_NO_NONCLIENT | JXBDLG_FLG_NO_DLGFRAME | JXBDLG_FLG_DRAGNDROP)))
    return hit;
  using beauty_dialog_frame_impl::Contains;
  RECT r;
  GetClientScreenRect(&r);
  LONG width = r.right - r.left, height = r.bottom - r.top;
  LONG L = m_rcSizingBorders.left, T = m_rcSizingBorders.top;
  LONG R = m_rcSizingBorders.right, B = m_rcSizingBorders.bottom;
  POINT p{point.x, point.y};
  if (IsResizable()) {
    if (Contains(r.left, r.top, L, T, p)) return HTTOPLEFT;
    if (Contains(r.right - R, r.top, R, T, p)) return HTTOPRIGHT;
    if (Contains(r.left, r.bottom - B, L, B, p)) return HTBOTTOMLEFT;
    if (Contains(r.right - R, r.bottom - B, R, B, p)) return HTBOTTOMRIGHT;
    if (Contains(r.left, r.top, L, height, p)) return HTLEFT;
    if (Contains(r.left, r.top, width, T, p)) return HTTOP;
    if (Contains(r.right - R, r.top, R, height, p)) return HTRIGHT;
    if (Contains(r.left, r.bottom - B, width, B, p)) return HTBOTTOM;
  }
  if (Contains(r.left, r.top, width, m_nCaptionBarHeight, p)) return HTCAPTION;
  return hit;
}

void CJX_BeautyDialog::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
  if (lpMMI && (m_dwSkinFlags & JXBDLG_FLG_NO_NONCLIENT)) {
    LONG wider = m_rcSizingBorders.left + m_rcSizingBorders.right;
    LONG higher = m_rcSizingBorders.top + m_rcSizingBorders.bottom;
    lpMMI->ptMaxPosition.x -= m_rcSizingBorders.left;
    lpMMI->ptMaxPosition.y -= m_rcSizingBorders.top;
    lpMMI->ptMaxSize.x += wider;
    lpMMI->ptMaxSize.y += higher;
    lpMMI->ptMinTrackSize.x += wider;
    lpMMI->ptMinTrackSize.y += higher;
    lpMMI->ptMaxTrackSize.x += wider;
    lpMMI->ptMaxTrackSize.y += higher;
  }
  CDialog::OnGetMinMaxInfo(lpMMI);
}

void CJX_BeautyDialog::SetCaptionBarHeight(int height) {
  if (!m_hWnd) return;
  RECT client;
  GetClientRect(&client);
  if (height >= client.top && height <= client.bottom) m_nCaptionBarHeight = height;
}
