// CView: the window that shows a document inside a frame. It joins its
// document when it is made (the frame's creation context names it), draws
// through OnDraw, hears document changes through OnUpdate, becomes the
// frame's active view when clicked, routes commands to its document after
// itself, and leaves the document when it goes.
#pragma once

#include "platform/mfc/Wnd.h"

class CDocument;
class CFrameWnd;

// What printing would tell a view; the platform does not print.
struct CPrintInfo {
  BOOL m_bPreview = FALSE;
  UINT m_nCurPage = 1;
  RECT m_rectDraw{};
};

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)
 public:
  CView();
  ~CView() override;

  CDocument* GetDocument() const { return m_pDocument; }

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // The view's own map, then its document's (and so its template's).
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  virtual void OnDraw(CDC* pDC) = 0;
  virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
  // After the frame and the document are ready (WM_INITIALUPDATE): the
  // base asks for a full update.
  virtual void OnInitialUpdate();
  // The document changed (UpdateAllViews); the base repaints everything.
  virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
  // The view becomes (bActivate) or stops being its frame's active view;
  // an active view in an active window takes the focus.
  virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
  // Its frame is activated or deactivated.
  virtual void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd);
  virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
  virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);

 protected:
  void PostNcDestroy() override;
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnDestroy();
  void OnPaint();
  int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  LRESULT OnInitialUpdateMessage(WPARAM wParam, LPARAM lParam);

  CDocument* m_pDocument = nullptr;
  friend class CDocument;

  DECLARE_MESSAGE_MAP()
};
