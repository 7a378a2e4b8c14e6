// CJX_Static: the skinned text and picture label. It draws a background (a
// skin bitmap, a colour, or the parent's pixels under it), an optional system
// icon and animated icon, and a text with a normal, an active and a disabled
// look; a text wider than the control can scroll as a ticker. A caption static
// shows its dialog's title and follows the dialog's activation. Paints, text
// output and clicks go to the listeners of its accumulator.
#pragma once

#include "gui/controls/base/CBaseCtrl.h"
#include "gui/controls/button/CJXAnimatedIconControl.h"
#include "gui/controls/static/CJX_StaticListenerAccu.h"
#include "gui/controls/static/StaticFlags.h"
#include "gui/dialogs/base/CJXGUIAllocer.h"
#include "gui/dialogs/base/CJX_BeautyDialogDesignerListener.h"
#include "gui/dialogs/layers/SkinBlitParams.h"
#include "platform/mfc/GdiObjects.h"

#include <memory>
#include <string>

class CJX_DIB;
struct CJXStaticTemplate;

class CJX_Static : public CJXGUIAllocer<CBaseCtrl, 34>,
                   public CJX_StaticListenerAccu,
                   public CJX_BeautyDialogDesignerListener,
                   public CJXAnimatedIconControl {
  DECLARE_DYNAMIC(CJX_Static)

 public:
  // Drawing uses at most this many characters of the text.
  static constexpr int kMaxDrawnChars = 2047;
  static constexpr COLORREF kDefaultBackground = 0xC8D0D4;
  static constexpr UINT kTickerInterval = 30;
  static constexpr DWORD kTickerPause = 2000;

  // The ticker's millisecond clock (timeGetTime unless replaced); null
  // restores it. Returns the previous clock.
  using Clock = DWORD (*)();
  static Clock SetTickerClock(Clock clock);

  CJX_Static();
  ~CJX_Static() override;

  // Subclasses or creates the window and applies the record's options in
  // their fixed order. False for a missing dialog or record, or when
  // subclassing or creation fails.
  BOOL ApplyControlTemplate(CWnd* pDialog, UINT nID, const CJXStaticTemplate* pTemplate);

  void InitStatic(UINT nID, const char* text, int textHeight, COLORREF textColor, DWORD style,
                  const CJX_DIB* pSource, const RECT* pPlacement);

  void SetText(const char* text);
  const std::string& GetText() const { return m_strText; }
  // which: JXS_COLOR_NORMAL | JXS_COLOR_ACTIVE | JXS_COLOR_DISABLED. Returns
  // the previous disabled, else normal, else active colour; -1 for none.
  COLORREF SetColor(COLORREF color, int which);
  COLORREF GetColor(int which) const;
  COLORREF GetCurrentColor() const { return m_crCurrent; }
  void SetBackgroundColor(COLORREF color);
  COLORREF GetBackgroundColor() const { return m_crBackground; }
  // which: 1 normal, 2 active (combinable). No redraw.
  void SetFonts(const LOGFONT* font, int which);
  int GetFontDescription(LOGFONT* out, int which) const;
  void SetActive(bool active);
  bool IsActive() const { return m_bActive; }
  void SetDisabledLook(bool disabled);
  // placement may be null (the stored one is used).
  bool SetBackgroundBitmap(const CJX_DIB* pSource, const RECT* pPlacement);
  bool HasBackground() const { return m_bHasBackground; }
  const CJX_DIB* GetBackgroundBitmap() const { return m_pBackground.get(); }
  void SetGenericOffsets(int left, int top, int right, int bottom, DWORD type);
  void SetGenericDrawing(const JXSkinBlitParams* params);
  const JXSkinBlitParams& GetGenericDrawing() const { return m_Generic; }
  void SetTextOffsets(const RECT& margins, RECT* oldMargins);
  UINT SetTextFormat(UINT format, bool redraw);
  SIZE SetMinTextExtent(int cx, int cy);
  SIZE SetMaxTextExtent(int cx, int cy);
  void CalcTextSize(SIZE* out);
  void SizeToText(bool centre);
  void Invalidate(BOOL bErase = TRUE);
  void UpdateTicker();

  DWORD GetStyleBits() const { return m_dwStyle; }
  int GetScrollPosition() const { return m_nScrollPos; }
  int GetTickerTextWidth() const { return m_nTickerTextWidth; }
  // The text as drawn after JXS_TRUNCATE_STRING cut it to the given width.
  std::string CutTextToWidth(CDC* dc, const std::string& text, int width) const;

  // Designer events 15 and 16 of the dialog of a caption static.
  void OnTextChanged(CJX_Sender* sender, CJX_BeautyDialog* dialog) override;
  void OnActivate(CJX_Sender* sender, CJX_BeautyDialog* dialog, UINT state, CWnd* other, BOOL minimized) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void OnPaint();
  void OnSize(int cx, int cy);
  void OnTickerTimer();
  void OnDestroy();

  bool StretchBackground(CJX_DIB* target, const CJX_DIB* source, const RECT& placement);
  void DrawBackground(CDC* dc);
  void DrawSystemIcon(CDC* dc);
  void DrawText(CDC* dc);
  // Asks the listeners first; draws only when none drew.
  void OutputText(CDC* dc, const char* text, int length, RECT* rect, UINT format, POINT point, bool textOut,
                  UINT align);
  void CaptureParentBackground(int width, int height);
  void DropCapturedBackground();
  void RegisterCaption();
  void UnregisterCaption();
  void MakeFonts();
  void SelectLook();

  DWORD m_dwStyle = 0;
  // Derived behaviour bits.
  bool m_b3DText = false;
  bool m_bScan = false;
  bool m_bBlack = false;
  bool m_bUserBackground = false;
  bool m_bTruncate = false;
  bool m_bTicker = false;
  int m_nAlign = 0;  // 0 centre, 1 left, 2 right
  bool m_bPathText = false;
  bool m_bMultiLine = false;
  bool m_bWindowTextRule = false;

  UINT m_nID = 0;
  std::string m_strText;
  int m_nTextHeight = 0;
  CFont m_NormalFont;
  CFont m_ActiveFont;
  CFont* m_pCurrentFont = nullptr;
  COLORREF m_crNormal = 0;
  COLORREF m_crActive = 0;
  COLORREF m_crDisabled = static_cast<COLORREF>(-1);
  COLORREF m_crCurrent = 0;
  COLORREF m_crBackground = kDefaultBackground;
  bool m_bActive = false;
  // Which look the current colour and font belong to.
  enum class Look { Normal, Active, Disabled } m_eLook = Look::Normal;

  std::unique_ptr<CJX_DIB> m_pBackground;
  RECT m_rcPlacement = {0, 0, 0, 0};
  bool m_bHasBackground = false;
  CBitmap m_CapturedBackground;
  bool m_bCapturedValid = false;
  RECT m_rcClient = {0, 0, 0, 0};

  RECT m_rcTextMargins = {0, 0, 0, 0};
  SIZE m_szMinExtent = {0, 0};
  SIZE m_szMaxExtent = {0, 0};
  UINT m_nTextFormat = static_cast<UINT>(-1);
  JXSkinBlitParams m_Generic;

  bool m_bTickerRunning = false;
  DWORD m_dwTickerTime = 0;
  int m_nTickerTextWidth = 0;
  int m_nScrollPos = 0;
  DWORD m_dwLastTime = 0;

  bool m_bDrawingLock = false;
  CJX_BeautyDialogDesignerListenerAccu* m_pCaptionDialog = nullptr;
};
