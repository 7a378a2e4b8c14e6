/*
 * Wraps GDI handles in C++ objects that each hold at most one handle. The creators make a handle
 * with a GDI call and pass it to Attach, so success or failure comes back through that one test.
 * Queries and region operations hand the held handle straight to GDI. FromHandle takes another
 * path: it finds or makes a per-thread temporary around a handle that someone else owns.
 * DeleteTempMap destroys those temporaries but not their handles, so a pointer from FromHandle
 * must not be kept beyond that call.
 */
#include "platform/mfc/GdiObjects.h"

#include "platform/mfc/Dc.h"

#include <map>
#include <memory>
#include <vector>

namespace {

// Temporaries of every class, per thread; cleared together at idle time.
thread_local std::vector<std::unique_ptr<CGdiObject>> tempGdiObjects;
// Bumped whenever the temporaries go, so each class's index knows to forget them.
thread_local unsigned tempGdiEpoch = 0;

// Gives the same object for the same handle and T until the temporaries are cleared. The index is
// separate for each T, so one handle asked for as a CPen and as a CGdiObject gives two objects.
template <class T>
T* TemporaryGdiObject(HGDIOBJ h) {
  if (!h) return nullptr;
  thread_local std::map<HGDIOBJ, T*> index;
  thread_local unsigned indexEpoch = 0;
  // The index holds raw pointers to objects that DeleteTempMap frees. If it was last used at epoch
  // 3 and a clear has since made the epoch 4, its entries are dropped here, before find could
  // return a freed object.
  if (indexEpoch != tempGdiEpoch) {
    index.clear();
    indexEpoch = tempGdiEpoch;
  }
  auto it = index.find(h);
  if (it != index.end()) return it->second;
  auto obj = std::make_unique<T>();
  obj->m_hObject = h;
  // The raw pointer is taken before the move below, which leaves obj empty.
  T* raw = obj.get();
  tempGdiObjects.push_back(std::move(obj));
  index[h] = raw;
  return raw;
}

}  // namespace

// Only CGdiObject can be created through its run-time class; the derived classes give type
// information alone. Each macro must match the DECLARE macro in its class.
IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

CGdiObject::~CGdiObject() { DeleteObject(); }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) { return TemporaryGdiObject<CGdiObject>(hObject); }

void CGdiObject::DeleteTempMap() {
  for (auto& p : tempGdiObjects) p->m_hObject = nullptr;  // temporaries never own their handle
  tempGdiObjects.clear();
  // The per-class indexes cannot be reached from here, so the new epoch makes each one clear
  // itself at its next lookup.
  ++tempGdiEpoch;
}

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
  // Refusing null turns a failed GDI call into FALSE for the creators below. A held handle is
  // never overwritten, so an object must be emptied with DeleteObject or Detach before it is given
  // another.
  if (!hObject || m_hObject) return FALSE;
  m_hObject = hObject;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  // Detach clears m_hObject before GDI runs, so the object is empty even if the deletion fails,
  // and the destructor does not try the same handle again. The :: prefix reaches the GDI function
  // that the member's name hides.
  return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const { return ::GetObject(m_hObject, nCount, lpObject); }

BOOL CGdiObject::CreateStockObject(int nIndex) { return Attach(::GetStockObject(nIndex)); }

// ---------------------------------------------------------------- pens and brushes

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }
CPen* CPen::FromHandle(HPEN hPen) { return TemporaryGdiObject<CPen>(hPen); }
BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
  return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}
BOOL CPen::CreatePenIndirect(const LOGPEN* lpLogPen) { return Attach(::CreatePenIndirect(lpLogPen)); }

// A constructor cannot return the creator's result; a null m_hObject afterwards is the sign of
// failure.
CBrush::CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
CBrush* CBrush::FromHandle(HBRUSH hBrush) { return TemporaryGdiObject<CBrush>(hBrush); }
BOOL CBrush::CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }
BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor) { return Attach(::CreateHatchBrush(nIndex, crColor)); }
BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap) {
  // The pattern bitmap keeps its own handle; only the new brush handle is attached here.
  return pBitmap ? Attach(::CreatePatternBrush(static_cast<HBITMAP>(pBitmap->m_hObject))) : FALSE;
}
BOOL CBrush::CreateSysColorBrush(int nIndex) { return Attach(::GetSysColorBrush(nIndex)); }

// ---------------------------------------------------------------- fonts

CFont* CFont::FromHandle(HFONT hFont) { return TemporaryGdiObject<CFont>(hFont); }
BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont) { return Attach(::CreateFontIndirect(lpLogFont)); }
BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename) {
  return Attach(::CreateFont(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline, cStrikeOut,
                             nCharSet, nOutPrecision, nClipPrecision, nQuality, nPitchAndFamily, lpszFacename));
}
BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC) {
  // Resolution comes from the caller's DC when there is one, otherwise from a screen DC that is
  // borrowed just for this reading. Only the borrowed one is released.
  HDC dc = pDC ? pDC->m_hDC : ::GetDC(nullptr);
  int dpi = ::GetDeviceCaps(dc, LOGPIXELSY);
  if (!pDC) ::ReleaseDC(nullptr, dc);
  LOGFONT lf{};
  // 720 is 72 points to the inch times ten, as the size is in tenths. A size of 120 at 96 dpi
  // gives 120 * 96 / 720 = 16, stored as -16; the minus sign asks for character height instead of
  // cell height.
  lf.lfHeight = -::MulDiv(nPointSize, dpi, 720);
  if (lpszFaceName) {
    size_t i = 0;
    for (; lpszFaceName[i] && i + 1 < sizeof lf.lfFaceName; ++i) lf.lfFaceName[i] = lpszFaceName[i];
    lf.lfFaceName[i] = '\0';
  }
  return CreateFontIndirect(&lf);
}
int CFont::GetLogFont(LOGFONT* pLogFont) const { return GetObject(sizeof(LOGFONT), pLogFont); }

// ---------------------------------------------------------------- bitmaps

CBitmap* CBitmap::FromHandle(HBITMAP hBitmap) { return TemporaryGdiObject<CBitmap>(hBitmap); }
BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits) {
  return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}
BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
  return pDC ? Attach(::CreateCompatibleBitmap(pDC->m_hDC, nWidth, nHeight)) : FALSE;
}
int CBitmap::GetBitmap(BITMAP* pBitMap) const { return GetObject(sizeof(BITMAP), pBitMap); }
CSize CBitmap::GetBitmapDimension() const {
  BITMAP bm{};
  // An object without a bitmap, or a failed query, reports 0 by 0, so callers cannot tell the two
  // apart.
  if (!GetBitmap(&bm)) return CSize(0, 0);
  return CSize(bm.bmWidth, bm.bmHeight);
}
DWORD CBitmap::GetBitmapBits(DWORD dwCount, LPVOID lpBits) const {
  return static_cast<DWORD>(::GetBitmapBits(static_cast<HBITMAP>(m_hObject), static_cast<LONG>(dwCount), lpBits));
}
DWORD CBitmap::SetBitmapBits(DWORD dwCount, const void* lpBits) {
  return static_cast<DWORD>(::SetBitmapBits(static_cast<HBITMAP>(m_hObject), dwCount, lpBits));
}

// ---------------------------------------------------------------- regions

CRgn* CRgn::FromHandle(HRGN hRgn) { return TemporaryGdiObject<CRgn>(hRgn); }
BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateRectRgn(x1, y1, x2, y2)); }
BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect) { return Attach(::CreateRectRgnIndirect(lpRect)); }
BOOL CRgn::CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3) {
  return Attach(::CreateRoundRectRgn(x1, y1, x2, y2, x3, y3));
}
BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateEllipticRgn(x1, y1, x2, y2)); }
BOOL CRgn::CreatePolygonRgn(const POINT* lpPoints, int nCount, int nMode) {
  return Attach(::CreatePolygonRgn(lpPoints, nCount, nMode));
}
// Reshapes the region already held and attaches nothing, so one of the creators must have
// succeeded first.
void CRgn::SetRectRgn(int x1, int y1, int x2, int y2) { ::SetRectRgn(static_cast<HRGN>(m_hObject), x1, y1, x2, y2); }
void CRgn::SetRectRgn(LPCRECT r) { SetRectRgn(r->left, r->top, r->right, r->bottom); }
int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode) {
  // The result goes into this object's own region, which must exist beforehand. A null operand
  // becomes a null handle, which is how CopyRgn leaves out the second source.
  return ::CombineRgn(static_cast<HRGN>(m_hObject), pRgn1 ? static_cast<HRGN>(pRgn1->m_hObject) : nullptr,
                      pRgn2 ? static_cast<HRGN>(pRgn2->m_hObject) : nullptr, nCombineMode);
}
int CRgn::CopyRgn(const CRgn* pRgnSrc) { return CombineRgn(pRgnSrc, nullptr, RGN_COPY); }
int CRgn::OffsetRgn(int x, int y) { return ::OffsetRgn(static_cast<HRGN>(m_hObject), x, y); }
int CRgn::GetRgnBox(LPRECT lpRect) const { return ::GetRgnBox(static_cast<HRGN>(m_hObject), lpRect); }
BOOL CRgn::PtInRegion(int x, int y) const { return ::PtInRegion(static_cast<HRGN>(m_hObject), x, y); }
BOOL CRgn::PtInRegion(POINT point) const { return PtInRegion(point.x, point.y); }
BOOL CRgn::RectInRegion(LPCRECT lpRect) const { return ::RectInRegion(static_cast<HRGN>(m_hObject), lpRect); }
BOOL CRgn::EqualRgn(const CRgn* pRgn) const {
  // A null argument compares as unequal and is tested before its handle is read.
  return pRgn && ::EqualRgn(static_cast<HRGN>(m_hObject), static_cast<HRGN>(pRgn->m_hObject));
}
