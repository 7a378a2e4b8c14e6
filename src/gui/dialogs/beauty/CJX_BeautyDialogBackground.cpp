// Background painting of the skinned dialog and the memory-DC drawing into
// which skinned children compose their pictures.
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/dialogs/beauty/CJX_BeautyDialog.h"
#include "gui/dialogs/beauty/BeautyDialogInternal.h"
#include "gui/dialogs/layers/CJXDCLayer.h"
#include "gui/dialogs/layers/FramePartLayers.h"

void CJX_BeautyDialog::SetGenericBlitParams(const JXSkinBlitParams* pBlitParams) {
  if (pBlitParams) m_GenericBlitParams = *pBlitParams;
}

COLORREF CJX_BeautyDialog::SetBackgroundColor(COLORREF colour) {
  COLORREF old = m_crBackground;
  m_crBackground = colour;
  if (m_hBackgroundBrush) {
    ::DeleteObject(m_hBackgroundBrush);
    m_hBackgroundBrush = nullptr;
  }
  if (colour != static_cast<COLORREF>(-1)) m_hBackgroundBrush = ::CreateSolidBrush(colour);
  return old;
}

void CJX_BeautyDialog::SetBackgroundDib(const CJX_DIB* pBitmap, const RECT* pSourceRect) {
  if (!pBitmap) return;
  if (pSourceRect) m_rcBackgroundSource = *pSourceRect;
  if (!m_pBackgroundDib) m_pBackgroundDib = new CJX_DIB();
  const RECT& src = m_rcBackgroundSource;
  bool whole = src.left == 0 && src.top == 0 && src.right == 0 && src.bottom == 0;
  RECT wholePicture{0, 0, pBitmap->GetWidth(), pBitmap->GetHeight()};
  if (!m_pBackgroundDib->CreateFromRect(pBitmap, whole ? &wholePicture : &src)) {
    delete m_pBackgroundDib;
    m_pBackgroundDib = nullptr;
  }
  JXSkinBlitParams params = m_GenericBlitParams;
  params.rcSource = m_rcBackgroundSource;
  if (m_bOwnsFrameParts) DeleteDialogDCLayers(m_pFrameParts);
  m_pFrameParts = nullptr;
  m_bOwnsFrameParts = false;
  if (!m_hWnd) return;
  RECT client;
  GetClientRect(&client);
  HDC windowDC = ::GetDC(m_hWnd);
  if (IsMemDCDrawingOn()) {
    if (!m_pDialogLayer) m_pDialogLayer = new CJXDCLayer();
    m_pDialogLayer->Recreate(windowDC, client, 255, false);
    m_pFrameParts = CreateDialogDCLayers(&params, pBitmap, m_pDialogLayer->GetDC());
    m_bOwnsFrameParts = m_pFrameParts != nullptr;
    if (m_pDialogLayer->GetDC()) {
      beauty_dialog_impl::AttachedDC layer(m_pDialogLayer->GetDC());
      PaintBackground(&layer, client);
    }
  } else {
    m_pFrameParts = CreateDialogDCLayers(&params, pBitmap, windowDC);
    m_bOwnsFrameParts = m_pFrameParts != nullptr;
  }
  ::ReleaseDC(m_hWnd, windowDC);
  Invalidate(TRUE);
}

bool CJX_BeautyDialog::PaintBackground(CDC* pDC, const RECT& rect) {
  if (!pDC || !pDC->GetSafeHdc()) return false;
  if ((m_dwSkinFlags & JXBDLG_FLG_CUSTOMBKGND) && (m_dwSkinFlags & JXBDLG_FLG_SOLIDERASEBKGND) &&
      m_crBackground != static_cast<COLORREF>(-1))
    pDC->FillSolidRect(&rect, m_crBackground);
  if (!m_pBackgroundDib) return true;
  if (m_dwSkinFlags & JXBDLG_FLG_GENERICDRAWING) {
    if (m_pFrameParts) DrawDialogDCLayers(m_pFrameParts, rect, pDC->GetSafeHdc());
  } else {
    m_pBackgroundDib->Draw(pDC, rect.left, rect.top);
  }
  return true;
}

void CJX_BeautyDialog::EraseBackgroundRect(CDC* pDC, const RECT& rect, const RECT* pSourceRect,
                                           const POINT* pDestPoint, bool drawCaption) {
  if (!pDC) return;
  HDC source = nullptr;
  if (IsMemDCDrawingOn()) {
    source = m_pDialogLayer ? m_pDialogLayer->GetDC() : nullptr;
  } else if ((m_dwSkinFlags & JXBDLG_FLG_CACHE_BACKGROUND) && m_pCachedBackground) {
    source = m_pCachedBackground->GetDC();
  } else {
    PaintBackground(pDC, rect);
    source = pDC->GetSafeHdc();
  }
  RECT src = pSourceRect ? *pSourceRect : rect;
  POINT dest = pDestPoint ? *pDestPoint : POINT{rect.left, rect.top};
  if (source && source != pDC->GetSafeHdc())
    ::BitBlt(pDC->GetSafeHdc(), dest.x, dest.y, src.right - src.left, src.bottom - src.top, source, src.left,
             src.top, SRCCOPY);
  if (drawCaption) DrawCaptionText(pDC);
}

void CJX_BeautyDialog::RebuildCachedBackground(CDC* pDC, const RECT& rect) {
  DeleteCachedBackground();
  if (!pDC || rect.right <= rect.left || rect.bottom <= rect.top) return;
  m_pCachedBackground = new CJXDCLayer(pDC->GetSafeHdc(), rect, false);
  if (m_pCachedBackground->GetDC()) {
    beauty_dialog_impl::AttachedDC layer(m_pCachedBackground->GetDC());
    PaintBackground(&layer, rect);
  }
}

void CJX_BeautyDialog::DeleteCachedBackground() {
  delete m_pCachedBackground;
  m_pCachedBackground = nullptr;
}

HBRUSH CJX_BeautyDialog::CtlColor(CDC*, UINT) {
  return (m_dwSkinFlags & JXBDLG_FLG_CUSTOMBKGND) ? m_hBackgroundBrush : nullptr;
}

BOOL CJX_BeautyDialog::OnEraseBkgnd(CDC* pDC) {
  if (IsMemDCDrawingOn()) {
    HDC layerDC = m_pDialogLayer ? m_pDialogLayer->GetDC() : nullptr;
    if (!layerDC || !pDC) return TRUE;
    RECT clip;
    pDC->GetClipBox(&clip);
    {
      beauty_dialog_impl::AttachedDC layer(layerDC);
      DrawCaptionText(&layer);
    }
    RedrawMemDCChildren();
    ::BitBlt(pDC->GetSafeHdc(), clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top, layerDC,
             clip.left, clip.top, SRCCOPY);
    return TRUE;
  }
  BOOL result = TRUE;
  if (!(m_dwSkinFlags & JXBDLG_FLG_SOLIDERASEBKGND)) result = CDialog::OnEraseBkgnd(pDC);
  if (!pDC) return result;
  RECT client;
  GetClientRect(&client);
  if (m_dwSkinFlags & JXBDLG_FLG_BACKBUFFERERASEBKGND) {
    CJXDCLayer back(pDC->GetSafeHdc(), client, true);
    HDC backDC = back.GetDC();
    if (backDC) {
      {
        beauty_dialog_impl::AttachedDC target(backDC);
        EraseBackgroundRect(&target, client, nullptr, nullptr, true);
      }
      HDC dest = pDC->GetSafeHdc();
      back.BlitTo(&dest, client);
      return result;
    }
  }
  EraseBackgroundRect(pDC, client, nullptr, nullptr, true);
  return result;
}

bool CJX_BeautyDialog::IsMemDCDrawingOn() const { return (m_dwSkinFlags & JXBDLG_FLG_USE_CONTROL_BLITTING) != 0; }

void CJX_BeautyDialog::RedrawBackgroundBehind(CObject* pChild) {
  if (!IsMemDCDrawingOn() || !pChild || !pChild->IsKindOf(RUNTIME_CLASS(CWnd)) || !m_hWnd) return;
  HDC layerDC = m_pDialogLayer ? m_pDialogLayer->GetDC() : nullptr;
  if (layerDC) {
    RECT client;
    GetClientRect(&client);
    beauty_dialog_impl::AttachedDC layer(layerDC);
    PaintBackground(&layer, client);
  }
  RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}
