// VQ_Fader: the slider of the player-style control set. A horizontal or
// vertical track with a thumb, drawn from skin pictures (or in a plain system
// look), maps an integer position in a range onto the track. Changes reach the
// notify window as scroll messages and the private messages 1230 to 1235;
// skinned dialogs step it with the wheel message 1248.
#pragma once

#include "gui/legacy/QUIVR/CVQ_Base.h"
#include "gui/legacy/SkinImages.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/GdiObjects.h"

#include <memory>

class CDIB;
class CJX_DIB;

// For both position messages wParam is the command id and lParam the position.
constexpr UINT VQ_MSG_FADER_HPOS = 1230;
constexpr UINT VQ_MSG_FADER_VPOS = 1231;
constexpr UINT VQ_MSG_FADER_DRAG_BEGIN = 1232;
// Carries the final position in lParam; the begin message carries 0.
constexpr UINT VQ_MSG_FADER_DRAG_END = 1233;
// Sent for step mode with vertical notification; lParam is the number of single steps that follow,
// which is 0 if the move changed nothing.
constexpr UINT VQ_MSG_FADER_STEPS_BEGIN = 1234;
constexpr UINT VQ_MSG_FADER_STEPS_END = 1235;

// Init flags.
constexpr DWORD VQF_HORIZONTAL = 0x1;
constexpr DWORD VQF_IMAGE_SIZED = 0x4;
// The thumb is one picture without reference or flash variants, cut from the full rectangle.
constexpr DWORD VQF_BAR_THUMB = 0x8;
constexpr DWORD VQF_REDRAW_NOW = 0x10;
// Dragging reports a change unit by unit instead of once per mouse move.
constexpr DWORD VQF_STEP_MODE = 0x20;
constexpr DWORD VQF_BAR_SLICES = 0x40;
constexpr DWORD VQF_NO_DOUBLECLICK_RESET = 0x80;
// A press off the thumb starts a drag too, so page steps no longer occur. On a horizontal fader it
// also turns on the flat bar if no area picture is set.
constexpr DWORD VQF_GRAB_ANYWHERE = 0x100;
constexpr DWORD VQF_FLAT_RED_AT_ZERO = 0x200;
constexpr DWORD VQF_DRAWDIB_THUMB = 0x2000;
constexpr DWORD VQF_SYSTEM_LOOK = 0x4000;
constexpr DWORD VQF_REFERENCE_MARK = 0x8000;
// Makes a horizontal fader report through the vertical messages; a vertical one does so anyway.
constexpr DWORD VQF_NOTIFY_VERTICAL = 0x10000;

// Owns its pictures and the memory bitmap, but holds the notify window as a bare handle. Positions
// are integers from m_nMinimum to m_nMaximum; pixels are client coordinates along the track.
class VQ_Fader : public CStatic, public CNotifyCtrl {
  DECLARE_DYNAMIC(VQ_Fader)

 public:
  VQ_Fader();
  ~VQ_Fader() override;

  // ---- set-up, after the window exists
  void Init(int commandId, int maximum, int reference, int position, CWnd* notify, const CDIB* background,
            const CDIB* thumb, DWORD flags, int left, int top, int right, int bottom, int thumbWidth,
            int thumbHeight);
  void InitSimple(int commandId, int maximum, int reference, int position, CWnd* notify, const CDIB* background,
                  DWORD flags, int left, int top, int right, int bottom);
  void InitWithArea(int commandId, int maximum, int reference, int position, CWnd* notify, const CDIB* background,
                    DWORD flags, int left, int top, int right, int bottom, const RECT* borderInsets);
  void SetThumbImages(const CDIB* source, const RECT* thumb, const RECT* defaultThumb);
  void SetAreaBackgroundImage(const CDIB* source, int left, int top, int right, int bottom);
  void SetAreaImage(const CDIB* source, const RECT* rect);

  // ---- values
  void SetHighlightRange(int low, int high, bool redraw);
  // Does not repaint; the new reference shows at the next paint.
  void SetReferenceValue(int value) { m_nReference = value; }
  void SetRange(int minimum, int maximum);
  int GetRangeMin() const { return m_nMinimum; }
  int GetRangeMax() const { return m_nMaximum; }
  int GetPos() const { return m_nPosition; }
  void SetPos(int position, bool notify, bool evenWhileDragging = false);
  void SetPosNoNotify(int position);
  void SetEnabledState(bool enabled);
  // Sizes that do not fit the client area are ignored, so call it again after enlarging the window
  // if needed.
  void SetThumbSize(int width, int height);
  // 1 when the point grabs the thumb.
  virtual int HitTest(int x, int y);

  // What owners set directly.
  void SetSnap(bool on, int grid, int distance) { m_bSnap = on, m_nSnapGrid = grid, m_nSnapDistance = distance; }
  // Both widths must be above 0 to take effect, and SetAreaImage resets them.
  void SetAreaCaps(int capWidth, int middleWidth) { m_nCapWidth = capWidth, m_nMiddleWidth = middleWidth; }
  // An atReference of -1 means no special colour, so the fill colour is used there as well.
  void SetFlatBarColors(COLORREF fill, COLORREF atReference) { m_crFlatFill = fill, m_crFlatAtReference = atReference; }
  void SetFillImage(const CDIB* source, int left, int top, int right, int bottom);
  void SetDisabledThumbImage(const CDIB* source, int left, int top, int right, int bottom);
  void SetEnableLock(bool lock) { m_bEnableLock = lock; }

  // ---- geometry (after RecalcLayout, which painting and input do)
  void RecalcLayout();
  int GetThumbPixel() const { return m_nThumbPixel; }
  int GetNearEnd() const { return m_nNear; }
  int GetFarEnd() const { return m_nFar; }
  RECT GetThumbRect() const { return m_rcThumb; }
  // Relies on the travel ends from the last RecalcLayout.
  int PixelOf(int value) const;
  bool IsDragging() const { return m_bDragging; }
  bool IsHorizontal() const { return m_bHorizontal; }
  int GetPageStep() const { return m_nPageStep; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool Vertical() const { return !m_bHorizontal; }
  bool NotifiesVertically() const { return !m_bHorizontal || (m_dwFlags & VQF_NOTIFY_VERTICAL); }
  void SendPosition(int code);
  void OnPaint();
  void Draw(CDC* dc);
  void DrawBackgroundPart(CDC* dc, const CDIB* image, const RECT& dest, const RECT& source);
  void DrawThumb(CDC* dc, const CDIB* image);
  void OnLButtonDown(POINT p);
  void OnMouseMove(POINT p);
  void OnLButtonUp(UINT keys, POINT p);
  void OnLButtonDblClk(UINT keys, POINT p);
  LRESULT OnWheelStep(WPARAM wParam);
  void Redraw();

  int m_nReference = 0;
  // Where a double click on the thumb returns to when the fader stands at its reference.
  int m_nPrevious = 0;
  COLORREF m_crFlatFill = RGB(120, 160, 220);
  COLORREF m_crFlatAtReference = static_cast<COLORREF>(-1);
  int m_nCommandId = 0;
  HWND m_hNotify = nullptr;
  int m_nCapWidth = 0, m_nMiddleWidth = 0;
  DWORD m_dwFlags = 0;
  int m_nThumbHeight = 0, m_nThumbWidth = 0, m_nPageStep = 10;
  RECT m_rcDraw{};
  RECT m_rcThumb{};
  // Last pointer place and the unclamped thumb pixel of the running drag.
  int m_nLastX = 0, m_nLastY = 0, m_nDragPixel = 0;
  bool m_bDragging = false;
  bool m_bHorizontal = false;
  std::unique_ptr<CDC> m_pMemDC;
  std::unique_ptr<CBitmap> m_pMemBitmap;
  // Size the memory bitmap was built for; 0 by 0 forces a rebuild.
  SIZE m_MemSize{};
  std::unique_ptr<CDIB> m_pBackground, m_pFill, m_pArea, m_pThumb, m_pDefaultThumb, m_pDisabledThumb, m_pFlashThumb,
      m_pAreaBackground;
  // Exists only after InitWithArea was given insets, and is used when at least one of them is not
  // 0.
  std::unique_ptr<CJX_DIB> m_pBorderedBackground;
  // The highlight is drawn only while low is below high, so the equal defaults mean none.
  int m_nHighlightLow = 0, m_nHighlightHigh = 0;
  int m_nPosition = 0, m_nThumbPixel = 0;
  bool m_bSnap = false;
  int m_nSnapGrid = 0, m_nSnapDistance = 0;
  // Pixels of the thumb's centre at the two ends of its travel; on a vertical fader near is the
  // top, where the maximum lies.
  int m_nFar = 0, m_nNear = 0;
  int m_nMaximum = 0, m_nMinimum = 0;
  int m_nBackgroundWidth = 0, m_nBackgroundHeight = 0;
  bool m_bFlash = false;
  bool m_bEnabled = true;
  bool m_bEnableLock = false;
  bool m_bAreaBar = false;
  bool m_bSystemLook = false, m_bReferenceMark = false;
  RECT m_rcInsets{};
};
