// The one push-button class of the skinned user interface: push, toggle,
// radio, auto-repeat, colour-picker and bitmap-only buttons, told apart by
// their style bits. It shows one of nine skin images per state with text,
// marker, focus frame, animated icon and GUI animation, and reports what the
// user does both as WM_COMMAND notifications to its parent and as events to
// its listeners.
#pragma once

#include <cstdint>

#include "gui/controls/base/CBaseCtrl.h"
#include "gui/controls/button/CJXAnimatedIconControl.h"
#include "gui/controls/button/CJXMultipleTextFormatControl.h"
#include "gui/controls/button/ChooseColorDialog.h"
#include "gui/controls/button/CJX_UniButtonListenerAccu.h"
#include "gui/controls/button/MemoryDCDrawer.h"
#include "gui/controls/button/UniButtonFlags.h"
#include "gui/dialogs/base/CJXGUIAllocer.h"
#include "gui/dialogs/layers/SkinBlitParams.h"
#include "platform/gdi/Gdi.h"

class CJX_DIB;
class CGUIAnimation;
struct CJXUniButtonTemplate;

// The focus frame of a button (style bits JXB_BST_*).
struct JXButtonFocusFrameRecord {
  uint16_t wStyle = JXB_BST_DEFAULT;
  uint16_t wWidth = 2;
  RECT rcFrame{0, 0, 0, 0};  // insets left, top, right, bottom
  int32_t nCornerWidth = 6;
  int32_t nCornerHeight = 6;
  COLORREF crColor = 0;
  int32_t nPenStyle = 0;
};

class CJX_UniButton : public CJXGUIAllocer<MemoryDCDrawer<CBaseCtrl>, 8>,
                      public CJX_UniButtonListenerAccu,
                      public CJXMultipleTextFormatControl,
                      public CJXAnimatedIconControl {
 public:
  // State bits.
  static constexpr uint32_t kEnabled = 0x01;
  static constexpr uint32_t kMouseOver = 0x02;
  static constexpr uint32_t kLeftTracking = 0x04;
  static constexpr uint32_t kRightTracking = 0x08;
  static constexpr uint32_t kDown = 0x10;
  static constexpr uint32_t kTextSet = 0x20;
  static constexpr uint32_t kChecked = 0x40;
  static constexpr uint32_t kFocused = 0x80;

  static constexpr int kTextMax = 255;
  static constexpr UINT kRepeatStart = 160;

  CJX_UniButton();
  ~CJX_UniButton() override;
  CJX_UniButton(const CJX_UniButton&) = delete;
  CJX_UniButton& operator=(const CJX_UniButton&) = delete;

  // ---- initialisation and template
  BOOL ApplyControlTemplate(CWnd* pDialog, UINT nID, const CJXUniButtonTemplate* pTemplate);
  BOOL InitButtonBitmaps(UINT nID, const CJX_DIB* pStandard, const CJX_DIB* pPressed, const char* pszText,
                         DWORD dwStyle, const CJX_DIB* pSecond = nullptr, const CJX_DIB* pThird = nullptr,
                         const CJX_DIB* pDisabled = nullptr, const RECT* pPlacement = nullptr,
                         DWORD dwExtStyle = 0);
  BOOL InitButton(UINT nID, const char* pszText, DWORD dwStyle, DWORD dwExtStyle = 0);
  bool AttachParentListener();

  // ---- images
  bool SetStateBitmap(int nSlot, const CJX_DIB* pSource, const RECT* pRect);
  CJX_DIB* GetStateBitmap(int nSlot, RECT* pRect = nullptr) const;
  bool SetHiliteBitmap(const CJX_DIB* pSource, const RECT* pRect);
  void SetImageIndex(int nIndex);
  int GetImageIndex() const { return m_nImageIndex; }
  bool SetDisabledBitmapIndexes(int16_t nDisabled, int16_t nDisabledChecked);
  bool SetAnimationBitmapIndexes(int16_t nAnimated, int16_t nTarget);
  void SetGenericOffsets(int nLeft, int nTop, int nRight, int nBottom, uint16_t wType);
  void SetGenericDrawing(const JXSkinBlitParams* pParams);
  const JXSkinBlitParams& GetGenericDrawing() const { return m_generic; }
  // Where the button's face stands in `rect` (its client rectangle): a push
  // button whose picture stretches across only, placed taller than the
  // picture, shows it at its own height in the middle of its place; any other
  // button's face is the whole rectangle.
  RECT GetFaceRect(const RECT& rect) const;
  const RECT& GetGenericOffsets() const { return m_rcGenericOffset; }

  // ---- text, fonts, colours
  void SetText(const char* pszText);
  const char* GetText() const { return m_szText; }
  COLORREF SetTextColor(COLORREF color);
  void SetStateColors(COLORREF text, COLORREF pressed, COLORREF mouseOver, bool bHiliteLook);
  void SetAllColors(COLORREF text, COLORREF pressed, COLORREF mouseOver, COLORREF hilite, COLORREF disabled,
                    bool bHiliteLook);
  void SetColors(COLORREF color, uint32_t nMask, bool bRedraw);
  COLORREF GetColor(uint32_t nMask) const;
  COLORREF GetCurrentTextColor() const { return m_crCurrentText; }
  void SetTextOffsets(int nLeft, int nTop, int nRight, int nBottom);
  const RECT& GetTextOffsets() const { return m_rcTextMargins; }
  void SetTextLayout(int nLeft, int nTop, int nRight, int nBottom, int nFormat);
  UINT SetTextFormat(UINT nFormat);
  UINT GetTextFormat() const { return m_nTextFormat; }
  SIZE SetMinTextExtent(int cx, int cy);
  SIZE SetMaxTextExtent(int cx, int cy);
  bool SetFonts(const LOGFONT* pFont, uint32_t nMask, bool bRedraw);
  HFONT GetFont(uint32_t nMask) const;
  SIZE CalcTextSize();
  void SizeToText();

  // ---- state and behaviour
  void SetCheck(bool bChecked, bool bRedraw = true);
  int GetCheck() const { return (m_nState & kChecked) ? 1 : 0; }
  uint32_t GetState() const { return m_nState; }
  DWORD GetButtonStyle() const { return m_dwStyle; }
  DWORD GetButtonExtStyle() const { return m_dwExtStyle; }
  UINT GetButtonId() const { return m_nID; }
  // The owner's highlight (a menu bar's keyboard choice): shown as the focus frame.
  void SetHighlight(BOOL bOn) { ShowFocusFrame(bOn != FALSE); }
  void ShowFocusFrame(bool bShow);
  void SetHandledKeys(uint32_t nKeys) { m_nHandledKeys = nKeys; }
  uint32_t GetHandledKeys() const { return m_nHandledKeys; }
  void SimulateClick();
  UINT SetNotifyId(UINT nID);
  void SetMarker(COLORREF color, int nLeft, int nTop, int nRight, int nBottom, uint32_t nStyle);
  const RECT& GetMarkerRect() const { return m_rcMarker; }
  COLORREF ChooseMarkerColor(CWnd* pParent);
  void SetFocusFrame(uint16_t wStyle, int nLeft, int nTop, int nRight, int nBottom, uint16_t wWidth,
                     int nCornerWidth, int nCornerHeight, int nPenStyle, COLORREF color);
  void SetFocusFrameStyle(const JXButtonFocusFrameRecord* pFrame);
  const JXButtonFocusFrameRecord& GetFocusFrameStyle() const { return m_focusFrame; }
  using CBaseCtrl::Redraw;
  void Redraw(bool bErase);
  void RedrawRect(const RECT* pRect, bool bErase);
  UINT GetRepeatInterval() const { return m_nRepeatInterval; }

  // ---- GUI animations
  bool SetAnimation(int nKind, int nInterval, int nParam1, int nParam2, bool bIdle);
  bool StartAnimation(bool bLoop);
  bool StopAnimation();
  void PauseAnimationOnHover(bool bEntered);
  UINT_PTR RunAnimation(bool bStart, CJX_DIB* pAnimated, CJX_DIB* pTarget);
  void EndAnimation(bool bReset, bool bKillLeaveTimer);
  bool IsAnimationRunning() const { return m_bAnimRunning; }
  bool IsAnimationPaused() const { return m_bAnimPaused; }
  CGUIAnimation* GetAnimationObject() const { return m_pAnimation; }
  int GetAnimationKind() const { return m_nAnimKind; }
  int GetAnimationInterval() const { return m_nAnimInterval; }

  // ---- drawing
  void DrawButton(CDC* pDC, const RECT& rect);
  int GetTextStateIndex() const;
  uint32_t GetDrawState() const;

  // IMemoryDCDrawer
  void DrawToLayer() override;

  // CJXAnimatedIconControl: the icon's redraw also composes the button at once.
  BOOL RedrawIcon() override;

  // The platform's window side.
  void PreSubclassWindow() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  LRESULT HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // message handling
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnLButtonDblClk(UINT nFlags, CPoint point);
  void OnRButtonDown(UINT nFlags, CPoint point);
  void OnRButtonUp(UINT nFlags, CPoint point);
  void OnMouseMove(UINT nFlags, CPoint point);
  void OnCaptureChanged();
  void OnTimer(UINT_PTR nIDEvent);
  void OnSetFocusMsg(CWnd* pOld);
  void OnKillFocusMsg(CWnd* pNew);
  void OnPaintMsg();
  void OnNcPaintMsg();
  void OnDestroyMsg();
  bool HandleKey(UINT nVirtKey);
  // A radio button by its own style, or a skin's check box that took the
  // place of a dialog's radio button (its window keeps the button type).
  bool IsRadio() const;
  void UncheckRadioGroup();
  void Notify(UINT nCode, bool bForcePost = false);
  void SendPressMessage();
  void StopRepeat();
  void NextRepeatInterval();
  void RefreshFrame();
  bool IsInside(CPoint point) const;
  bool CursorInside() const;
  bool UsesMemDC() const;
  CJX_DIB* CurrentImage() const;
  CJX_DIB* SlotImage(int nSlot) const;
  bool StretchStateBitmap(CJX_DIB* pSlot, const CJX_DIB* pSource, const RECT& rcSource);
  void CreateAnimationObject();
  void AnimationTick();
  void HoverStartTick();
  void HoverLeaveTick();
  void HoverCheckTick();
  UINT_PTR AnimationTimerId() const { return m_nID == 1 ? JXB_TIMER_ANIMATION_ALT : JXB_TIMER_ANIMATION; }
  void DrawStateBitmap(const CJX_DIB* pImage, CDC* pDC, const RECT& rect);
  void DrawParentGround(CDC* pDC, const RECT& rect);
  void DrawButtonText(CDC* pDC, const RECT& rect);
  void DrawMarker(CDC* pDC, const RECT& rect);
  void DrawFocusFrame(CDC* pDC, const RECT& rect);
  void DrawDottedFrame(CDC* pDC, const RECT& rect, COLORREF color);
  void DrawIconPart(CDC* pDC);
  CJX_DIB* GetDrawImage() const;

  // behaviour bits derived from the style
  bool m_bToggle = false;
  bool m_bTextShadow = false;
  bool m_bSizeToImage = false;
  bool m_bAutoRepeat = false;
  bool m_bClickThrough = false;
  bool m_bAnimationOn = false;
  bool m_bPostNotify = false;
  bool m_bHiliteTextWhileDown = false;
  bool m_bAlwaysDrawText = false;
  bool m_bNoPressedImage = false;
  bool m_bHiliteLook = false;

  uint32_t m_nState = kEnabled;
  DWORD m_dwStyle = 0;
  DWORD m_dwExtStyle = 0;
  DWORD m_dwAlignment = 0;
  UINT m_nID = 0;
  UINT m_nNotifyID = 0;
  HWND m_hParent = nullptr;
  RECT m_rcClient{0, 0, 0, 0};
  CPoint m_ptLastMouse{-1, -1};

  CJX_DIB* m_pImages[JXB_COUNT_DIBS] = {};
  RECT m_rcImages[JXB_COUNT_DIBS] = {};
  int m_nImageIndex = 0;
  int16_t m_nDisabledSlot = JXB_DIB_DISABLED;
  int16_t m_nDisabledCheckedSlot = JXB_DIB_INVALID;
  int16_t m_nAnimatedSlot = JXB_DIB_INVALID;
  int16_t m_nAnimTargetSlot = JXB_DIB_INVALID;

  COLORREF m_crColors[JXB_COUNT_COLORS] = {0, 0, 0, 0, 0, 0xFFFFFF, 0x0000FF};
  COLORREF m_crCurrentText = 0;
  HFONT m_hFonts[JXB_COUNT_FONTS] = {};

  char m_szText[kTextMax + 1] = {};
  UINT m_nTextFormat = 0;
  bool m_bTextFormatExplicit = false;
  RECT m_rcTextMargins{0, 0, 0, 0};
  SIZE m_szMinExtent{0, 0};
  SIZE m_szMaxExtent{0, 0};

  JXButtonFocusFrameRecord m_focusFrame;
  RECT m_rcMarker{0, 0, 0, 0};
  uint32_t m_nMarkerStyle = JXB_MST_NONE;
  JXSkinBlitParams m_generic{};
  // The skin blit record has no offset field; its source rectangle must stay
  // the whole picture for drawing, so the offsets are kept beside it.
  RECT m_rcGenericOffset{10, 0, 10, 0};

  uint32_t m_nHandledKeys = JXB_HANDLE_DEFAULT;
  bool m_bColorDialog = true;
  UINT m_nRepeatInterval = kRepeatStart;
  bool m_bRepeatRunning = false;
  bool m_bHoverTimer = false;

  // GUI animation
  int m_nAnimKind = 0;
  int m_nAnimInterval = 500;
  int m_nAnimParam1 = 0;
  int m_nAnimParam2 = 0;
  bool m_bAnimIdle = false;
  bool m_bAnimLoop = false;
  bool m_bAnimPaused = false;
  bool m_bAnimRunning = false;
  bool m_bAnimObjectCreated = false;
  bool m_bHoverAnimActive = false;
  bool m_bHoverStartTimer = false;
  bool m_bPaintedSinceTick = true;
  CJX_DIB* m_pAnimatedImage = nullptr;
  CGUIAnimation* m_pAnimation = nullptr;
  uint8_t* m_pAnimBuffer1 = nullptr;
  uint8_t* m_pAnimBuffer2 = nullptr;
  size_t m_nAnimBufferSize = 0;
  UINT_PTR m_nAnimTimer = 0;
};
