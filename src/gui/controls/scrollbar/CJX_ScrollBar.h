// CJX_ScrollBar: the platform scroll bar with a skinned mode. Skinned, its own
// window stays hidden and five sibling windows in the same parent stand in for
// it: the first and second arrow buttons, the track with the thumb (a fader)
// and an end piece before the first and after the second button. Towards its
// users it keeps the scroll bar's protocol (scroll information, position,
// WM_HSCROLL / WM_VSCROLL to the owner) and translates between it and the
// events of its parts; its own listeners hear of position changes and arrow
// presses. Without skinned mode it is the plain platform scroll bar.
#pragma once

#include "gui/controls/button/CJX_UniButtonListener.h"
#include "gui/controls/fader/CJX_FaderListener.h"
#include "gui/controls/scrollbar/CJX_ScrollBarListener.h"
#include "gui/dialogs/base/CIJX_ControlIdentification.h"
#include "gui/dialogs/base/CJXGUIAllocer.h"
#include "gui/dialogs/layers/SkinBlitParams.h"
#include "gui/dialogs/templates/CJXScrollBarTemplate.h"
#include "platform/mfc/ScrollBar.h"

class CJX_UniButton;
class CJX_Fader;
class CJX_Static;
struct CJXStaticTemplate;
class CJX_DIB;

class CJX_ScrollBar : public CJXGUIAllocer<CScrollBar, 32>,
                      public CJX_UniButtonListener,
                      public CJX_FaderListener,
                      public CIJX_ControlIdentification,
                      public CJX_ScrollBarListenerAccu {
  DECLARE_DYNAMIC(CJX_ScrollBar)

 public:
  // Part numbers of GetPart and DestroyParts.
  static constexpr int kFirstButton = 1;
  static constexpr int kSecondButton = 2;
  static constexpr int kTrack = 3;
  static constexpr int kLeadingPiece = 4;
  static constexpr int kTrailingPiece = 5;

  CJX_ScrollBar();
  ~CJX_ScrollBar() override;

  // Subclasses or creates the window, moves it, sets the options and makes
  // the parts the record's flags name. 0 without dialog or record, or when
  // subclassing or creation fails; a part that could not be made still
  // gives 1.
  BOOL ApplyTemplate(CWnd* pDialog, UINT nID, const CJXScrollBarTemplate* pTemplate);
  // Stores the options (JXSB_FLAG_*). Skinned mode hides the window and
  // destroys the parts; the template's part flags make them anew.
  void SetOptions(DWORD dwOptions);
  DWORD GetOptions() const { return m_dwOptions; }
  // A piece by its number, 1 to 5 (see the constants); create makes a
  // missing one first.
  CWnd* GetPart(int nPart, BOOL bCreate);
  // 0 destroys all parts, 1 to 5 only that one.
  void DestroyParts(int nPart);
  // The distance one arrow press moves the track; returns the previous pair.
  CSize SetLineSteps(int nHorizontal, int nVertical);
  CSize GetLineSteps() const { return CSize(m_nLineStepH, m_nLineStepV); }
  // The window that gets the scroll messages; null: the parent.
  void SetOwner(CWnd* pOwner) { m_hOwner = pOwner ? pOwner->GetSafeHwnd() : nullptr; }
  HWND GetScrollOwner() const;

  BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
  BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
  int SetScrollPos(int nPos, BOOL bRedraw = TRUE);
  // Percent of the track the thumb covers; skinned mode with a track only.
  void SetThumbSize(float fPercent);
  // Skinned: the show command goes to the parts (returns the one asked for
  // before); plain: the window's ShowWindow.
  int ShowCtrl(int nCmdShow);
  BOOL IsWindowVisible() const;

  bool IsSkinned() const { return (m_dwOptions & JXSB_FLAG_USEJXCONTROLS) != 0; }
  bool IsVertical() const;
  CJX_UniButton* GetFirstButton() const { return m_pFirstButton; }
  CJX_UniButton* GetSecondButton() const { return m_pSecondButton; }
  CJX_Fader* GetTrack() const { return m_pTrack; }
  CJX_Static* GetLeadingPiece() const { return m_pLeadingPiece; }
  CJX_Static* GetTrailingPiece() const { return m_pTrailingPiece; }

  // The parts' events.
  void OnButtonDown(CJX_Sender* sender, UINT flags, CPoint point) override;
  void OnButtonDoubleClick(CJX_Sender* sender, UINT flags, CPoint point) override;
  void OnFaderValueChanged(CJX_Sender* sender, int value, int horizontal) override;
  bool OnFaderPageStepQuery(CJX_Sender* sender, int step) override;

  void OnArrowButton(CJX_UniButton* button);
  void OnTrackValueChanged(int value);
  // True when the bar handled the page (the track then does not step).
  bool OnTrackPageStep(int step);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CWnd* MakePart(int nPart);
  CWnd* PartWindow(int nPart) const;
  CWnd* ParentOfBar() const;
  RECT BarRectInParent() const;
  // The track value that stands for a position, and back.
  int TrackValueOf(int position) const;
  void PlaceParts(CWnd* pDialog, const CJXScrollBarTemplate& t);
  void SendScroll(WORD code, int position);
  void ReadAll(SCROLLINFO* info);
  void OnMoved();
  void OnSized();

  DWORD m_dwOptions = 0;
  CJX_UniButton* m_pFirstButton = nullptr;
  CJX_UniButton* m_pSecondButton = nullptr;
  CJX_Fader* m_pTrack = nullptr;
  CJX_Static* m_pLeadingPiece = nullptr;
  CJX_Static* m_pTrailingPiece = nullptr;
  int m_nRequestedShow = SW_SHOWNORMAL;
  int m_bPartsVisible = 0;
  int m_nLastX = -1;
  int m_nLastY = -1;
  int m_nLineStepH = 1;
  int m_nLineStepV = 1;
  HWND m_hOwner = nullptr;
  bool m_bSettingInfo = false;
};

// Services for controls that keep companion scroll bars.

// Grows the window so that its client area loses x (or y) pixels less than
// its frame gives: width = 2 × width − client width − x for a non-zero x,
// likewise the height; position and z-order stay.
void GrowWindowByFrame(HWND hWnd, int x, int y);
inline void ResizeForScrollBarWidths(HWND hWnd, SIZE widths) { GrowWindowByFrame(hWnd, widths.cx, widths.cy); }
// Makes the client rectangle grown by the insets the window's region, cut at
// the client's bottom (mode 0 and 3) and right edge (mode 1 and 3), so the
// platform's own bar strips are not shown.
void ClipWindowToClient(HWND hWnd, int nMode, const RECT* pInsets);
inline void HideNativeScrollBars(HWND hWnd, int nMode, const RECT* pInsets) {
  ClipWindowToClient(hWnd, nMode, pInsets);
}
// Brings a static control template into the state a part template starts
// from before a given one is copied over it.
void InitStaticTemplate(CJXStaticTemplate* pTemplate);

// A picture slot of the older controls: a bitmap and, optionally, how it is
// drawn (neither owned).
struct SkinBitmapSlot {
  const CJX_DIB* pDib = nullptr;
  const JXSkinBlitParams* pParams = nullptr;

  // Without draw parameters the bitmap's top-left part of the target's size
  // is copied unscaled. With them it is drawn by them: through a memory
  // layer of the layer rectangle's size when one is given (then copied to
  // the target), else straight into the target.
  void Draw(HDC dc, const RECT& target, const RECT* pLayer) const;
};
