// CJX_FarbTafelCtrl: the colour table, a two-dimensional value picker. It
// shows a picture (a colour chart) with a small black crosshair and maps the
// crosshair's position to two integers, each within its own range; larger
// vertical values lie higher up. Clicks and drags move the crosshair, a
// double click returns both values to their defaults, and every change made
// by the user is posted to the parent as message 0x9022.
#pragma once

#include "gui/controls/base/CBaseCtrl.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/dialogs/base/CJXGUIAllocer.h"
#include "gui/dialogs/templates/CJXDateTimeTemplate.h"
#include "platform/mfc/GdiObjects.h"

constexpr DWORD JXFTC_OPTION_NONE = 0x0;
constexpr DWORD JXFTC_FLAG_NONE = 0x0;

// Posted to the parent with the control object as wParam and 0 as lParam.
constexpr UINT JXFTC_VALUE_CHANGED = 0x9022;

class CJX_FarbTafelCtrl : public CJXGUIAllocer<CBaseCtrl, 19> {
  DECLARE_DYNAMIC(CJX_FarbTafelCtrl)

 public:
  CJX_FarbTafelCtrl();
  ~CJX_FarbTafelCtrl() override;

  // The steps the options name, in order: create (as a "Static" window),
  // subclass, move, set the picture. Create and subclass only when there is
  // no window yet; when one fails the rest is skipped. False then.
  BOOL ApplyControlTemplate(const CJXFarbTafelTemplate* pTemplate);
  // The control factory's form: the record with this parent and id.
  BOOL ApplyControlTemplate(CWnd* pParent, UINT nID, const CJXFarbTafelTemplate* pTemplate);

  // Flags, a fresh pen, the picture part and the window size; always 0.
  int SetBitmap(const CJX_DIB* pSource, const RECT* pPart, DWORD dwFlags);
  // 1 when the part lies inside the source and was copied; 0 keeps the
  // previous part and picture. Without a rectangle the stored part is used.
  int SetBitmapPart(const CJX_DIB* pSource, const RECT* pPart);
  // With JXFTC_FLAG_BITMAPSIZE, the window takes the picture's size.
  void SizeToBitmap();

  void SetRangeX(int nMin, int nMax, int nDefault);
  void SetRangeY(int nMin, int nMax, int nDefault);
  // Moves the crosshair; posts nothing.
  void SetValues(int x, int y);
  void GetValues(int* x, int* y) const;

  CPoint GetCrosshair() const { return CPoint(m_crossX, m_crossY); }
  bool IsTracking() const { return m_bTracking != 0; }
  const CJX_DIB& GetPicture() const { return m_picture; }
  RECT GetPicturePart() const { return m_rcPart; }
  DWORD GetBitmapFlags() const { return m_dwBitmapFlags; }

 protected:
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnMouseMove(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnLButtonDblClk(UINT nFlags, CPoint point);
  void OnPaint();
  void OnSize(UINT nType, int cx, int cy);
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void CrosshairFromValues();
  void ValuesFromCrosshair();
  void NotifyParent();

  int m_minX = 0, m_maxX = 100, m_defaultX = 0;
  int m_minY = 0, m_maxY = 100, m_defaultY = 0;
  int m_valueX = 0, m_valueY = 0;
  int m_bTracking = 0;
  CPen m_pen;
  RECT m_rcClient = {0, 0, 0, 0};
  int m_crossX = 0, m_crossY = 0;
  CJX_DIB m_picture;
  RECT m_rcPart = {0, 0, 0, 0};
  DWORD m_dwBitmapFlags = 0;
};
