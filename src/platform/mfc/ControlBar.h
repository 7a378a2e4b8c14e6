// Control bars: children of a frame that stand along one of its edges
// (CBRS_ALIGN_*), take their height (or width) from the frame's client area
// when the frame lays itself out, and keep their items' states current at
// idle time through the frame's command routing. CDialogBar is a bar made
// from a dialog template, its controls being the items.
#pragma once

#include "platform/mfc/Wnd.h"

class CFrameWnd;

// Bar styles (the bar's own style word, not the window style).
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_BORDER_LEFT = 0x0100;
constexpr DWORD CBRS_BORDER_TOP = 0x0200;
constexpr DWORD CBRS_BORDER_RIGHT = 0x0400;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_BORDER_ANY = 0x0F00;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_FLOAT_MULTI = 0x0040;
constexpr DWORD CBRS_BORDER_3D = 0x0080;
constexpr DWORD CBRS_HIDE_INPLACE = 0x0008;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0004;
constexpr DWORD CBRS_SIZE_FIXED = 0x0002;
constexpr DWORD CBRS_FLOATING = 0x0001;
constexpr DWORD CBRS_ORIENT_HORZ = CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM;
constexpr DWORD CBRS_ORIENT_VERT = CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT;
constexpr DWORD CBRS_RIGHT = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT;
constexpr DWORD CBRS_NOALIGN = 0x00000000;
constexpr DWORD CBRS_ALL = 0x0040FFFF;

// What CalcDynamicLayout is asked for.
constexpr DWORD LM_STRETCH = 0x01;   // span the whole edge
constexpr DWORD LM_HORZ = 0x02;      // a top or bottom bar
constexpr DWORD LM_MRUWIDTH = 0x04;
constexpr DWORD LM_HORZDOCK = 0x08;  // docked at the top or bottom
constexpr DWORD LM_VERTDOCK = 0x10;  // docked at the left or right
constexpr DWORD LM_LENGTHY = 0x20;
constexpr DWORD LM_COMMIT = 0x40;

// WM_SIZEPARENT's record: the part of the parent's client area still free;
// each bar takes its edge of it.
struct AFX_SIZEPARENTPARAMS {
  RECT rect;        // what is left
  SIZE sizeTotal;   // what the bars took
  BOOL bStretch;    // bars span the whole edge
  BOOL bQuery;      // compute only, move nothing
};

class CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)
 public:
  CControlBar();
  ~CControlBar() override;

  // The bar's size along its edge: bStretch spans the whole edge, bHorz is
  // a top or bottom bar.
  virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
  // The size the frame's layout gives the bar (nLength -1: the bar's own;
  // dwMode: LM_*). A plain bar answers its fixed layout.
  virtual CSize CalcDynamicLayout(int nLength, DWORD dwMode);
  // Asks pTarget about the bar's items.
  virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;

  DWORD GetBarStyle() const { return m_dwStyle; }
  void SetBarStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }
  void EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle; }
  BOOL IsVisible() const;
  BOOL IsFloating() const { return FALSE; }
  CFrameWnd* GetDockingFrame() const;
  // The controls' notifications the bar does not take go to its owner.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The frame that takes part in this bar's layout.
  CFrameWnd* m_pDockSite = nullptr;
  // The bar deletes itself when its window goes.
  BOOL m_bAutoDelete = FALSE;
  CSize m_sizeDefault;

 protected:
  void PostNcDestroy() override;
  // Joins the frame that is the bar's parent (called when the window exists).
  void JoinFrame(CWnd* pParentWnd);

  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnDestroy();
  LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
  LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  void OnWindowPosChanging(WINDOWPOS* lpwndpos);

  DWORD m_dwStyle = 0;
  DWORD m_dwDockStyle = 0;

  DECLARE_MESSAGE_MAP()
};

class CDialogBar : public CControlBar {
  DECLARE_DYNAMIC(CDialogBar)
 public:
  CDialogBar();
  ~CDialogBar() override;

  // Makes the bar from dialog template nIDTemplate as a child of the frame;
  // nStyle holds the bar styles (CBRS_*) and WS_VISIBLE. The template's
  // size is the bar's default size.
  virtual BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);
  virtual BOOL Create(CWnd* pParentWnd, LPCTSTR lpszTemplateName, UINT nStyle, UINT nID);

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  // Its controls follow their commands' update handlers (a control without
  // one is disabled when asked).
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
};
