// CJX_Knob: a rotary control for an integer from 0 to a maximum, drawn as a
// needle from the centre of a skin picture towards its rim over 300 degrees
// (seven o'clock to five o'clock, clockwise) or a full circle when endless.
// Clicks on the left or right half step it, dragging (straight, or around
// the centre) sets it, the wheel steps it by 10 (1 with Shift) and a double
// click in the middle brings back the default value. Every change the user
// makes goes to the owner as message 0x9004 (control id, value).
#pragma once

#include "gui/controls/base/CBaseCtrl.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/dialogs/base/CJXGUIAllocer.h"
#include "gui/dialogs/templates/CJXKnobTemplate.h"

// Posted to the owner on each change by the user (sent for a wheel step).
constexpr UINT JXK_WM_VALUECHANGED = 0x9004;
// The wheel step the dialog framework hands to the control under the mouse.
constexpr UINT JXK_WM_WHEELSTEP = 0x04E0;

constexpr DWORD JXK_DEFAULT_FLAGS = 0;
constexpr DWORD JXK_BEXDEFAULT_FLAGS = JXK_MOUSEROTATE;

class CJX_Knob : public CJXGUIAllocer<CBaseCtrl, 22> {
  DECLARE_DYNAMIC(CJX_Knob)

 public:
  static constexpr COLORREF kNoBackground = 0x00FF00FF;

  CJX_Knob();
  ~CJX_Knob() override;

  // Whether dragging around the centre is allowed at all.
  virtual bool UsesMouseRotation() const { return true; }
  // The value truncated towards zero, not clamped, no message; repaints.
  void SetValue(float value, int index = 0, int part = 0) override;
  double GetNumericValue() override { return static_cast<double>(m_nValue); }

  // 0 without dialog or template, or when subclassing or creation fails.
  BOOL ApplyTemplate(CWnd* pDialog, UINT nID, const CJXKnobTemplate* pTemplate);
  void Setup(UINT nID, int nMax, int nDefault, const CJX_DIB* pSkin, int nValue, CWnd* pOwner, DWORD dwFlags,
             const RECT* pBitmapRect);
  // A rectangle outside the skin picture is refused (the old one stays).
  void SetBitmap(const CJX_DIB* pSkin, const RECT* pRect);
  // Clamped to 0..maximum; unchanged values repaint only when forced.
  void SetValue(int nValue, BOOL bForce);
  // A new maximum and default value (the skin's template gives 100 and 50).
  void SetRange(int nMax, int nDefault);
  void SetNeedleColors(COLORREF crNeedle, COLORREF crAtDefault);
  int SetNeedleReduction(int nPixels);
  // Adds the delta (wrapping in endless mode), clamps, sends the change
  // message and repaints.
  void Step(int nDelta);

  int GetValue() const { return m_nValue; }
  int GetMaximum() const { return m_nMax; }
  int GetDefaultValue() const { return m_nDefault; }
  DWORD GetKnobFlags() const { return m_dwKnobFlags; }
  void SetBackgroundColor(COLORREF crColor) { m_crBackground = crColor; }
  // The needle's angle in degrees for the current value (0 points down,
  // growing clockwise on screen).
  double NeedleAngle() const;
  // The needle's tip for a client width.
  POINT NeedleTip(int width) const;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool Endless() const { return (m_dwKnobFlags & JXK_360DEGREES) != 0; }
  int Clamp(int value) const;
  void PostChange();
  void Repaint();
  void Paint();
  void OnButtonDown(POINT p);
  void OnDrag(POINT p);
  void OnDoubleClick(POINT p);

  UINT m_nID = 0;
  CWnd* m_pOwner = nullptr;
  DWORD m_dwKnobFlags = 0;
  bool m_bTransparent = false;
  bool m_bDragging = false;
  int m_nMax = 0;
  int m_nValue = 0;
  int m_nDefault = 0;
  int m_nRemembered = 0;
  COLORREF m_crBackground = kNoBackground;
  POINT m_ptLast = {0, 0};
  int m_nDragPhase = 0;
  CJX_DIB m_Face;
  COLORREF m_crNeedle = 0x00FFFFFF;
  COLORREF m_crNeedleDefault = 0x00A0A0A0;
  RECT m_rcBitmap = {0, 0, 0, 0};
  int m_nNeedleReduction = 6;
};
