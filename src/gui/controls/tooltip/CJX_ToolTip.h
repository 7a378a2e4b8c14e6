// CJX_ToolTip: the styled tooltip of the GUI library, a borderless topmost
// popup that its owner drives. The owner registers tools (rectangles of its
// client area with a text), relays its mouse moves, and the tip shows after a
// delay beside the cursor; or the owner sets a text and shows it at once. Texts
// are mark-up (ToolTipMarkup.h) naming sections of the style file
// "Bitmaps/Default/surface.ini" in the program folder: colours, borders,
// header, body and footer parts, rounded and callout shapes, pictures and
// links. A click on a link is posted to the owner.
#pragma once

#include "gui/controls/tooltip/ToolTipRecords.h"
#include "gui/dialogs/base/CJXGUIAllocer.h"
#include "platform/mfc/Wnd.h"

#include <memory>
#include <string>
#include <vector>

class CJX_ToolTip : public CJXGUIAllocer<CWnd, 37> {
 public:
  static constexpr UINT_PTR kShowTimer = 739314;
  static constexpr UINT_PTR kHoverTimer = 739315;
  static constexpr UINT kHoverInterval = 500;
  static constexpr UINT kDefaultDelay = 600;
  static constexpr UINT kLinkMessage = 36901;
  static constexpr int kCalloutPointer = 14;

  // The flags word.
  static constexpr DWORD kShown = 0x2;
  static constexpr DWORD kShowPending = 0x4;  // as a Show flag: keep checking the shown tip
  static constexpr DWORD kGrowOnly = 0x8;
  static constexpr DWORD kPlaceAbove = 0x10;
  static constexpr DWORD kSingleLine = 0x20;
  static constexpr DWORD kMultiLine = 0x40;

  // Bounds on what a text can make of one tool (mark-up is outside input).
  static constexpr size_t kMaxLinks = 256;
  static constexpr size_t kMaxStatics = 64;
  static constexpr size_t kMaxFonts = 64;
  static constexpr int kMaxTipSize = 4096;

  struct FontEntry {
    char szName[100] = {};
    HFONT hFont = nullptr;
  };

  CJX_ToolTip();
  ~CJX_ToolTip() override;
  CJX_ToolTip(const CJX_ToolTip&) = delete;
  CJX_ToolTip& operator=(const CJX_ToolTip&) = delete;

  // ---- overridable, in this order
  // Non-zero when the window was made. Callers pass CS_VREDRAW | CS_HREDRAW |
  // CS_BYTEALIGNCLIENT and "TT_DEFAULT_STYLE".
  virtual BOOL Create(CWnd* pParent, UINT nClassStyle, const char* pszStyleSection);
  virtual BOOL Show(int nToolId, const POINT* pPoint, DWORD dwFlags);
  virtual BOOL ShowText(const char* pszText, const POINT* pPoint, DWORD dwFlags);
  // 1 when the key has a value; the colour is written only when valid.
  virtual int ReadColor(const char* pszFile, const char* pszSection, const char* pszKey, COLORREF* pColor, int);
  // 0 and (0, 0, 1, 1) for a missing key.
  virtual int ReadRect(const char* pszSection, const char* pszKey, RECT* pRect, int, BOOL bApplyOffset);
  // which: 1 normal, 2 hover, 3 pressed. The path is built; a hook may change it.
  virtual void AdjustLinkBitmapPath(char* pszPath, int nSize, const char* pszDrive, const char* pszFolder,
                                    const char* pszName, const char* pszExtension, int nWhich);
  virtual void HitTestContext(int* pResult, int x, int y, CJX_ToolTip* pToolTip, int nContext, int);
  virtual BOOL GetContextForWindow(int* pContext, HWND hWnd);
  virtual BOOL CanShow(BOOL bCheckContext);
  virtual void GetFallbackColors(COLORREF* pFirst, COLORREF* pSecond);
  virtual UINT MapNotifyMessage(UINT nMessage);

  // ---- tools
  // The new tool's id plus 1.
  int AddTool(const char* pszText, const RECT* pRect);
  // 1 (and nothing changes) while hover is armed; 0 for an unknown tool.
  int SetToolText(const char* pszText, int nToolId, const RECT* pRect);
  void SetSectionLineCount(int nWhich, int nCount, int nToolId);
  void SetDelay(UINT nMilliseconds) { m_nDelay = nMilliseconds; }
  UINT GetDelay() const { return m_nDelay; }

  // ---- showing and hiding
  void RelayEvent(int x, int y, int nContext);
  void Deactivate();
  void Hide();
  void StartShowTimer();
  void CancelPendingShow(BOOL bStopTimer);
  void TrackHover();
  void KillHoverTimer();
  void CancelHoverForRect(const RECT* pRect);
  BOOL IsCursorOverLink();

  // ---- mark-up and style file
  // The plain text of a mark-up text; the tags act on the current tool.
  std::string ParseMarkup(const char* pszText);
  int ReadStyle(const char* pszSection, int nToolId, const char* pszFile);
  int AddTextLinkFromSection(const char* pszSection, const char* pszCaption, int nToolId, const char* pszFile);
  int AddGraphicLinkFromSection(const char* pszSection, const char* pszCaption, int nToolId, const char* pszFile);
  int AddTextLink(const char* pszCaption, COLORREF crNormal, COLORREF crPressed, COLORREF crHover, int nActionFlag,
                  const char* pszAction, int nToolId);
  int AddGraphicLink(const RECT* pPlacement, const CJX_DIB* pNormal, const CJX_DIB* pPressed, const CJX_DIB* pHover,
                     int nActionFlag, const char* pszAction, int nToolId);
  int SetLinkFont(const char* pszFontSection, const char*, int nToolId, const char* pszFile);
  BOOL AddStaticFromSection(const char* pszSection, int nToolId);
  BOOL AddStatic(int nToolId, int nRegion, const RECT* pRect, const CJX_DIB* pBitmap, int nStartX, int nStartY, int,
                 int nAlignment, int nHStretchLeft, int nHStretchRight, int nVStretchFirst, int nVStretchSecond);
  static void LoadLinkBitmaps(CJX_ToolTip* pHooks);

  // ---- state, for owners and tests
  DWORD GetFlags() const { return m_dwFlags; }
  int GetCurrentTool() const { return m_nCurrentTool; }
  JXToolTipTool* FindTool(int nId);
  const JXToolTipTool* FindTool(int nId) const;
  int GetToolCount() const { return static_cast<int>(m_Tools.size()); }
  POINT GetContentOffset() const { return m_ptContentOffset; }
  const std::vector<FontEntry>& GetFonts() const { return m_Fonts; }
  const JXToolTipTool& GetStyleTemplate() const { return m_StyleTemplate; }

  static const std::string& StyleFilePath() { return s_styleFile; }
  // Another style file for every tooltip (Create sets the program's own).
  static void SetStyleFilePath(const std::string& path) { s_styleFile = path; }
  // The shared link pictures: 0 normal, 1 hover, 2 pressed (null until loaded).
  static const CJX_DIB* SharedLinkBitmap(int nIndex);
  static int LiveCount() { return s_nLive; }
  static HFONT SharedFont() { return s_hFont; }

  // The owner sets it when the mouse enters a hot spot (hover mode).
  BYTE m_bHoverArmed = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Whether the tool context under the cursor still holds the tip.
  BOOL IsContextStillValid();
  // Deletes the shared font and makes a new one from the description.
  static void ReplaceSharedFont(const LOGFONT& font);

  // Lays the current tool's text out and sizes the window (WM_SETTEXT).
  LRESULT OnSetText(const char* pszText);
  BOOL OnEraseBkgnd(HDC hdc);
  void OnPaint();
  void OnTimer(UINT_PTR nId);
  void OnMouseMove(POINT pt);
  void OnLButtonDown(POINT pt);
  void OnLButtonUp(POINT pt);

 private:
  friend class ToolTipSink;

  JXToolTipTool* CurrentTool() { return FindTool(m_nCurrentTool); }
  JXToolTipTool* ToolOrCurrent(int nId) { return nId == -1 ? CurrentTool() : FindTool(nId); }
  void InitToolEntry(JXToolTipTool* pTool, const char* pszText, const RECT* pRect);
  int QueryContextTool(int x, int y, CJX_ToolTip* pToolTip);
  POINT CursorInParent() const;
  void PostLinkNotification(const JXToolTipLink& link);
  const char* StyleFile(const char* pszFile) const;
  std::string ReadString(const char* pszFile, const char* pszSection, const char* pszKey, size_t nMax) const;
  int ReadNumbers(const char* pszFile, const char* pszSection, const char* pszKey, int* pValues) const;
  HFONT FontAt(int nIndex) const;

  // Layout (ToolTipLayout.cpp).
  void Measure(HDC dc, JXToolTipTool& tool, bool bCaptionsStretch, int* pWidth, int* pHeight, int* pTextHeight);
  std::string Wrap(HDC dc, const JXToolTipTool& tool, int nTextHeight);
  void DrawStatics(HDC dc, const JXToolTipTool& tool, const RECT& client);

  DWORD m_dwFlags = 0;
  CWnd* m_pParent = nullptr;
  HWND m_hWndUnderPoint = nullptr;
  std::vector<JXToolTipTool> m_Tools;
  POINT m_ptLastRelay = {-1, -1};
  int m_nCurrentTool = -1;
  BOOL m_bTextFromContext = FALSE;
  BOOL m_bHideCheck = FALSE;
  int m_nToolContext = 0;
  UINT m_nDelay = kDefaultDelay;
  POINT m_ptHover = {-1, -1};
  std::vector<FontEntry> m_Fonts;
  JXToolTipTool m_StyleTemplate;
  POINT m_ptContentOffset = {0, 0};
  BYTE m_bLinkButtonDown = 0;
  bool m_bRegistered = false;

  static int s_nLive;
  static HFONT s_hFont;
  static std::string s_className;
  static std::string s_styleFile;
  static CJX_DIB* s_pLinkBitmaps[3];
};
