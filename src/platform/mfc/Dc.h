// Device contexts: CDC wraps an HDC with the drawing members the windows use;
// CPaintDC brackets BeginPaint/EndPaint, CClientDC and CWindowDC GetDC and
// GetWindowDC with their release.
#pragma once

#include "platform/mfc/GdiObjects.h"
#include "platform/mfc/String.h"
#include "platform/ui/User.h"

// A forward declaration is enough here, as the constructors below only take a pointer to it.
class CWnd;

// Holds at most one DC and deletes it on destruction unless Detach was called. A derived class
// whose DC must be released some other way has to do that and detach in its own destructor, which
// runs before this one.
class CDC : public CObject {
  DECLARE_DYNCREATE(CDC)
 public:
  // Null means no DC is held. Writing to it directly bypasses the check in Attach and changes what
  // the destructor deletes.
  HDC m_hDC = nullptr;

  CDC() = default;
  ~CDC() override;
  // Lets a CDC be passed straight to GDI functions; ownership stays with this object.
  operator HDC() const { return m_hDC; }
  // Reads the member without checking this, so it must be called on a real object.
  HDC GetSafeHdc() const { return m_hDC; }

  // Finds or makes a temporary wrapper that does not own hDC.
  static CDC* FromHandle(HDC hDC);
  // Invalidates the pointers FromHandle has returned on the calling thread.
  static void DeleteTempMap();
  // Drops a temporary wrapper once its DC is released.
  static void ForgetTemporary(HDC hDC);
  // Returns FALSE, and takes nothing over, for a null handle or when a DC is already held.
  BOOL Attach(HDC hDC);
  HDC Detach();
  BOOL CreateCompatibleDC(CDC* pDC);
  // For DCs that were created, such as by CreateCompatibleDC; FALSE when none is held.
  BOOL DeleteDC();
  int SaveDC();
  BOOL RestoreDC(int nSavedDC);
  int GetDeviceCaps(int nIndex) const;

  // Selection; the previous object comes back as a temporary.
  CPen* SelectObject(CPen* pPen);
  CBrush* SelectObject(CBrush* pBrush);
  CFont* SelectObject(CFont* pFont);
  CBitmap* SelectObject(CBitmap* pBitmap);
  CGdiObject* SelectObject(CGdiObject* pObject);
  // Takes a stock object index such as BLACK_PEN and returns the object it replaced.
  CGdiObject* SelectStockObject(int nIndex);
  int SelectClipRgn(CRgn* pRgn);
  int ExcludeClipRect(int x1, int y1, int x2, int y2);
  int ExcludeClipRect(LPCRECT lpRect);
  int IntersectClipRect(int x1, int y1, int x2, int y2);
  int IntersectClipRect(LPCRECT lpRect);
  int GetClipBox(LPRECT lpRect) const;
  // The font comes back through CFont::FromHandle and stays selected.
  CFont* GetCurrentFont() const;

  // Attributes
  COLORREF SetTextColor(COLORREF crColor);
  COLORREF GetTextColor() const;
  COLORREF SetBkColor(COLORREF crColor);
  COLORREF GetBkColor() const;
  int SetBkMode(int nBkMode);
  int SetROP2(int nDrawMode);
  int SetStretchBltMode(int nStretchMode);
  UINT SetTextAlign(UINT nFlags);
  // Like the two setters after it, returns the previous origin, so the caller can put it back.
  CPoint SetBrushOrg(int x, int y);
  CPoint SetViewportOrg(int x, int y);
  CPoint SetWindowOrg(int x, int y);

  // Drawing
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT point);
  BOOL LineTo(int x, int y);
  BOOL LineTo(POINT point);
  BOOL Polyline(const POINT* lpPoints, int nCount);
  BOOL Polygon(const POINT* lpPoints, int nCount);
  BOOL Rectangle(int x1, int y1, int x2, int y2);
  BOOL Rectangle(LPCRECT lpRect);
  BOOL RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
  BOOL Ellipse(int x1, int y1, int x2, int y2);
  BOOL Ellipse(LPCRECT lpRect);
  void FillRect(LPCRECT lpRect, CBrush* pBrush);
  void FrameRect(LPCRECT lpRect, CBrush* pBrush);
  void InvertRect(LPCRECT lpRect);
  // Changes the DC's background colour as a side effect, and so do Draw3dRect and the overload
  // below.
  void FillSolidRect(LPCRECT lpRect, COLORREF clr);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
  // Draws a one-pixel border inside the rectangle and leaves the interior untouched.
  void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight);
  BOOL DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags);
  void DrawFocusRect(LPCRECT lpRect);
  BOOL FillRgn(CRgn* pRgn, CBrush* pBrush);
  BOOL FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight);
  BOOL DrawIcon(int x, int y, HICON hIcon);
  COLORREF SetPixel(int x, int y, COLORREF crColor);
  COLORREF GetPixel(int x, int y) const;
  BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop);
  BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);
  BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                  int nSrcHeight, DWORD dwRop);

  // Text
  BOOL TextOut(int x, int y, LPCTSTR lpszString, int nCount);
  BOOL TextOut(int x, int y, const CString& str);
  BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount, const INT* lpDxWidths);
  // The rectangle is not const because DT_CALCRECT writes the measured size into it.
  int DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
  int DrawText(const CString& str, LPRECT lpRect, UINT nFormat);
  CSize GetTextExtent(LPCTSTR lpszString, int nCount) const;
  CSize GetTextExtent(const CString& str) const;
  BOOL GetTextMetrics(LPTEXTMETRIC lpMetrics) const;
};

// Create it only while handling WM_PAINT, and keep it on the stack so that EndPaint runs on every
// way out.
class CPaintDC : public CDC {
  DECLARE_DYNAMIC(CPaintDC)
 public:
  explicit CPaintDC(CWnd* pWnd);
  ~CPaintDC() override;
  // Filled by BeginPaint, so rcPaint tells which part needs drawing; EndPaint needs it again.
  PAINTSTRUCT m_ps{};

 protected:
  // The handle is kept instead of the CWnd, so the destructor does not depend on that object still
  // existing.
  HWND m_hWnd = nullptr;
};

// For drawing in the client area outside WM_PAINT; the DC is held for the object's lifetime, so
// keep that short.
class CClientDC : public CDC {
  DECLARE_DYNAMIC(CClientDC)
 public:
  explicit CClientDC(CWnd* pWnd);
  ~CClientDC() override;

 protected:
  // Null when the DC is the screen's; ReleaseDC gets the same value that GetDC got.
  HWND m_hWnd = nullptr;
};

class CWindowDC : public CDC {
  DECLARE_DYNAMIC(CWindowDC)
 public:
  explicit CWindowDC(CWnd* pWnd);
  ~CWindowDC() override;

 protected:
  HWND m_hWnd = nullptr;
};
