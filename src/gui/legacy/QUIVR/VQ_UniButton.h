// VQ_UniButton: the push and toggle button of the player-style control set.
// It draws itself from pictures cut out of full-window skin pictures (normal,
// pressed, hover, disabled) with an optional caption, and reports presses,
// releases, clicks, double and right clicks to its parent as WM_COMMAND with
// its own notification codes, and, when asked, the private messages 1238 to
// 1242.
#pragma once

#include "gui/legacy/QUIVR/CVQ_Base.h"
#include "gui/legacy/SkinImages.h"
#include "platform/mfc/GdiObjects.h"

#include <memory>
#include <string>

class CDC;
class CDIB;

// Messages to the parent.
constexpr UINT VQ_MSG_HIDE_POPUPS = 1186;
constexpr UINT VQ_MSG_BUTTON_REENTERED = 1238;
constexpr UINT VQ_MSG_BUTTON_LEFT = 1239;
constexpr UINT VQ_MSG_BUTTON_HOVER = 1240;
constexpr UINT VQ_MSG_BUTTON_PRESSED = 1241;
constexpr UINT VQ_MSG_BUTTON_RELEASED = 1242;
// WM_COMMAND notification codes besides BN_CLICKED (0).
constexpr WORD VQ_BN_RIGHTCLICK = 2;
constexpr WORD VQ_BN_DOUBLECLICK = 5;
constexpr WORD VQ_BN_PRESSED = 1241;
constexpr WORD VQ_BN_RELEASED = 1242;

// Init flags.
constexpr DWORD VQB_TOGGLE = 0x1;
constexpr DWORD VQB_CAPTION_FROM_WINDOW = 0x2;
constexpr DWORD VQB_WHITE_HIGHLIGHT = 0x4;
constexpr DWORD VQB_SIZE_TO_IMAGE = 0x8;
constexpr DWORD VQB_FONT_8 = 0x10;  // ... 0x400: 14 pixels; the highest bit wins
constexpr DWORD VQB_FONT_14 = 0x400;
constexpr DWORD VQB_PARENT_SKIN = 0x800;
constexpr DWORD VQB_ALIGN_BOTTOM = 0x1000;
constexpr DWORD VQB_ALIGN_RIGHT = 0x2000;
constexpr DWORD VQB_AUTOREPEAT = 0x4000;
constexpr DWORD VQB_WINDOW_SKIN = 0x8000;
constexpr DWORD VQB_IGNORE_CLICKS = 0x10000;
constexpr DWORD VQB_FOCUS_BRACKETS = 0x20000;
constexpr DWORD VQB_DRAWDIB_STRETCH = 0x2000000;
constexpr DWORD VQB_SEND_STATE_MESSAGES = 0x4000000;
constexpr DWORD VQB_CAPTION_RECT = 0x08000000;
constexpr DWORD VQB_CAPTION_LEFT = 0x10000000;
constexpr DWORD VQB_CAPTION_RIGHT = 0x20000000;
constexpr DWORD VQB_CAPTION_TOP = 0x40000000;
constexpr DWORD VQB_CAPTION_BOTTOM = 0x80000000;
// Options.
constexpr DWORD VQB_OPT_CLICK_ON_PRESS = 0x1;
constexpr DWORD VQB_OPT_CROP = 0x2;

class VQ_UniButton : public CVQ_Base, public CNotifyCtrl {
  DECLARE_DYNAMIC(VQ_UniButton)

 public:
  VQ_UniButton();
  ~VQ_UniButton() override;

  // ---- set-up, after the window exists
  void Init(int commandId, const CDIB* normal, const CDIB* pressed, const char* caption, DWORD initFlags,
            const CDIB* extra1, const CDIB* extra2, const CDIB* disabled, int left, int top, int right, int bottom,
            DWORD options);
  void InitEx(int commandId, const CDIB* normal, const CDIB* pressed, const char* caption, int captionLeft,
              int captionTop, int captionRight, int captionBottom, int fontHeight, DWORD initFlags,
              const CDIB* extra1, const CDIB* extra2, const CDIB* disabled, int left, int top, int right,
              int bottom, DWORD options);
  void SetHoverImage(const CDIB* source, int left, int top, int right, int bottom);

  // ---- state
  void SetChecked();
  void SetUnchecked();
  void SetCheck(BOOL state);
  void SetHighlight(BOOL on);
  COLORREF SetTextColor(COLORREF colour);
  int SetFontHeight(int height);
  int GetFontHeight() const { return m_nFontHeight; }
  void SetLogFont(const LOGFONT* font);
  bool IsPressed() const { return m_bPressed; }
  bool IsChecked() const { return m_bChecked; }
  // The caption it draws.
  const char* GetCaption() const { return m_szCaption; }
  int GetHoverState() const { return m_nHover; }

  // What owners set directly.
  void SetTextOffset(int x, int y) { m_nTextOffsetX = x, m_nTextOffsetY = y; }
  void SetPressedCaptionDrop(int pixels) { m_nPressedDrop = pixels; }
  void SetPressedTextColor(COLORREF colour, bool use) { m_crPressedText = colour, m_bUsePressedText = use; }
  void SetClickTextColor(COLORREF colour, bool use) { m_crClickText = colour, m_bUseClickText = use; }
  void SetDisabledTextColor(COLORREF colour) { m_crDisabledText = colour; }
  void SetRepeatTimes(UINT firstDelay, UINT interval) { m_nRepeatDelay = firstDelay, m_nRepeatInterval = interval; }
  void SetPreviewFile(const char* path);

  CVQ_Base* Clone(CWnd* parent) override;
  int GetCommandId() override { return m_nCommandId; }

  // Draw into the buffer with origin (0, 0).
  virtual void DrawBackground(CDC* dc);
  virtual void DrawForeground(CDC* dc);

  // The rectangle that takes the mouse and is drawn (client coordinates).
  RECT GetHitRect() const;
  // The caption as it is drawn (shortened to the width when needed).
  std::string FitCaption(CDC* dc, const RECT& hit) const;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnPaint();
  void OnLButtonDown(POINT p);
  void OnLButtonUp(POINT p);
  void OnLButtonDblClk(POINT p);
  void OnRButtonDown(POINT p);
  void OnRButtonUp(POINT p);
  void OnMouseMove(UINT keys, POINT p);
  void OnCaptureLost();
  void OnTimer(UINT_PTR id);
  void CreateCaptionFont(int height);
  void StretchImage(CDC* dc, CDIB* image, const RECT& client);
  void Command(WORD code);
  void Notify(UINT message, LPARAM value);
  void RedrawNow();
  bool Inside(POINT p) const { return PtInRect(&m_rcHitCached, p) != 0; }
  void StopPreview();

  int m_nTextOffsetX = 0, m_nTextOffsetY = 0;
  DWORD m_dwInitFlags = 0;
  DWORD m_dwOptions = 0;
  bool m_bAlignBottom = false, m_bAlignRight = false;
  bool m_bWindowSkin = false;
  bool m_bSuppressIdleImage = false;
  bool m_bEnabled = true;
  bool m_bParentAlignBottom = false, m_bParentAlignRight = false;
  bool m_bButtonDown = false, m_bRightDown = false;
  bool m_bPressed = false, m_bHasCaption = false, m_bChecked = false;
  bool m_bFocusVisible = false, m_bToggle = false, m_bAutoRepeat = false, m_bWhiteHighlight = false,
       m_bSizeToImage = false;
  bool m_bBackgroundCaptured = false, m_bParentSkin = false, m_bIgnoreClicks = false, m_bFocusBrackets = false;
  bool m_bPreviewEnabled = false, m_bPreviewPlaying = false;
  std::string m_strPreviewFile;
  int m_nHover = 0;
  bool m_bHoverImage = false;
  bool m_bDrawDibStretch = false;
  bool m_bEdgeMode = false;
  int m_nPressedDrop = 0;
  UINT m_nRepeatInterval = 160, m_nRepeatDelay = 160;
  bool m_bCrop = false;
  RECT m_rcClient{}, m_rcCaption{}, m_rcImageSource{};
  RECT m_rcHitCached{};
  std::unique_ptr<CDIB> m_pNormal, m_pDisabled, m_pPressed, m_pExtra2, m_pExtra1, m_pHover;
  CDIB* m_pNormalCopy = nullptr;
  const CDIB* m_pSrcNormal = nullptr;
  const CDIB* m_pSrcPressed = nullptr;
  const CDIB* m_pSrcDisabled = nullptr;
  const CDIB* m_pSrcExtra1 = nullptr;
  const CDIB* m_pSrcExtra2 = nullptr;
  const CDIB* m_pSrcHover = nullptr;
  RECT m_rcHoverSource{};
  char m_szCaption[256] = {};
  int m_nCommandId = 0;
  int m_nFontHeight = 14;
  COLORREF m_crText = 0;
  COLORREF m_crPressedText = 0;
  bool m_bUsePressedText = false;
  COLORREF m_crClickText = 0;
  bool m_bUseClickText = false;
  COLORREF m_crDisabledText = static_cast<COLORREF>(-1);
  CFont m_font;
};
