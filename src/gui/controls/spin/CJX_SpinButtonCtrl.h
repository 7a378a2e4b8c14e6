// CJX_SpinButtonCtrl: the skinned up-down control. Values, repeat and the
// notifications stay the system control's; this class paints the two halves
// from six skin pictures (normal, pressed, highlighted for each half), tracks
// the pressed and hovered half, can grow the window by margins and can clip
// its buddy edit so that the edit does not reach under it.
#pragma once

#include "gui/dialogs/base/CIJX_ControlIdentification.h"
#include "gui/dialogs/base/CJXGUIAllocer.h"
#include "gui/dialogs/templates/CJXSpinButtonTemplate.h"
#include "platform/mfc/SpinButtonCtrl.h"

class CJX_DIB;

class CJX_SpinButtonCtrl : public CJXGUIAllocer<CSpinButtonCtrl, 33>, public CIJX_ControlIdentification {
 public:
  static constexpr UINT_PTR kHoverTimer = 8134;
  static constexpr UINT kHoverInterval = 40;
  // State bits.
  static constexpr BYTE kUpperPressed = 0x1;
  static constexpr BYTE kLowerPressed = 0x2;
  static constexpr BYTE kUpperHot = 0x4;
  static constexpr BYTE kLowerHot = 0x8;

  CJX_SpinButtonCtrl();
  ~CJX_SpinButtonCtrl() override;

  // Subclasses or creates the window and applies the record's options in
  // their fixed order; false for a missing dialog or record, or when a
  // creating step fails.
  BOOL ApplyTemplate(CWnd* pDialog, UINT nID, const CJXSpinButtonTemplate* pTemplate);
  // Stores the flags, grows the window by the correction margins (when not
  // all zero), clips the buddy with JXSP_FLAG_NOOVERLAP and lays out the halves.
  void SetSkinFlags(DWORD dwFlags, const RECT* pCorrection);
  // Picture 0 upper normal, 1 lower normal, 2 upper pressed, 3 lower pressed,
  // 4 upper highlighted, 5 lower highlighted, stretched from the part of the
  // source to the size of its half. False when the part does not lie inside
  // the source (the previous part stays) or the stretch fails.
  BOOL SetPicture(int nIndex, const CJX_DIB* pSource, const RECT* pPart, const RECT* pBorders);
  // The half a picture belongs to; false for an index above 5.
  BOOL GetPartRect(int nIndex, RECT* pRect) const;
  // 1 the upper half, 2 the lower half, 0 neither; without a point, the cursor's.
  int HitTest(const POINT* pClientPoint) const;

  DWORD GetSkinFlags() const { return m_dwSkinFlags; }
  BYTE GetStateBits() const { return m_nState; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Layout();
  void ClipBuddy();
  void PaintSkinned();
  void OnMouseMoveHover();
  void OnHoverTimer();
  const CJX_DIB* PictureFor(bool upper) const;
  bool OwnerDrawn() const { return (m_dwSkinFlags & JXSP_FLAG_OWNERDRAWN) != 0; }

  DWORD m_dwSkinFlags = 0;
  BYTE m_nState = 0;
  UINT_PTR m_nHoverTimer = 0;
  RECT m_rcClient = {0, 0, 0, 0};
  RECT m_rcUpper = {0, 0, 0, 0};
  RECT m_rcLower = {0, 0, 0, 0};
  CJX_DIB* m_pPictures[6] = {};
  RECT m_rcParts[6] = {};
};
