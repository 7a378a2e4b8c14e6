// The mix-in that makes a main-screen window a layout window: it carries the
// window's layout name and id, registers it with the layout manager, reports
// the user's moves and sizes to the current layout, keeps the layout's size
// limits, and offers what the manager calls while it arranges the screen. A
// window class becomes a layout window by deriving from CLayoutWndTmpl<T,
// Base>, which routes the window's messages to these operations.
#pragma once

#include <string>
#include <type_traits>

#include "gui/layout/LayoutTypes.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/User.h"

class CLayout;
class CLayoutWndManager;

class CLayoutWnd {
 public:
  CLayoutWnd();
  virtual ~CLayoutWnd();
  CLayoutWnd(const CLayoutWnd&) = delete;
  CLayoutWnd& operator=(const CLayoutWnd&) = delete;

  // Windows the manager creates on demand make their window here and answer 1.
  virtual int CreateLayoutWindow();
  virtual int OnLayoutKindChanged(uint32_t mask, uint32_t options);
  // rect: client rectangle in screen coordinates.
  virtual bool MoveToLayoutRect(const RECT* rect);
  virtual DWORD GetEmbeddedStyle();
  virtual DWORD GetFreeStyle();
  virtual void ToggleLayoutVisibility();
  virtual bool QueryLayoutState(int a, int b, int c, int d);
  virtual int IsInLayoutChange();
  virtual bool IsLayoutMaximized();
  virtual void AdjustRectBeforeStore(RECT* rect);
  virtual void AdjustRectAfterLoad(RECT* rect);
  virtual bool SetLayoutMaximized(bool maximize);
  virtual bool GetLayoutRect(RECT* rect, uint32_t flags);
  // Pre operations: false (for OnSizing: 1) ends the message at once.
  virtual int OnSizing(WPARAM wParam, LPARAM lParam);
  virtual bool OnGetMinMaxInfo(WPARAM wParam, MINMAXINFO* info);
  virtual bool OnWindowPosChanging(WPARAM wParam, WINDOWPOS* windowPos);
  virtual bool OnSysCommand(WPARAM wParam, LPARAM lParam);
  virtual bool OnSizePre(WPARAM wParam, LPARAM lParam);
  virtual bool OnClose(WPARAM wParam, LPARAM lParam);
  virtual bool OnDestroyPre(WPARAM wParam, LPARAM lParam);
  virtual bool OnStyleChanged(WPARAM wParam, LPARAM lParam);
  virtual int OnCreate(WPARAM wParam, LPARAM lParam);
  // Post operations.
  virtual void OnMove(WPARAM wParam, LPARAM lParam);
  virtual void OnSize(WPARAM wParam, LPARAM lParam);
  virtual void OnExitSizeMove(WPARAM wParam, LPARAM lParam);
  virtual void OnDestroy(WPARAM wParam, LPARAM lParam);
  virtual void OnDisplayChange(WPARAM wParam, LPARAM lParam);
  virtual void OnShowWindow(WPARAM wParam, LPARAM lParam);
  virtual bool IsTrackingRect();
  virtual void OnLayoutShow(uint32_t updateFlags, bool maximized);
  virtual void OnLayoutPrepare(uint32_t updateFlags, bool maximized);
  virtual void OnLayoutRectChanged(const RECT* rect, uint32_t flags);
  virtual bool AllowMaximize(bool firstShow);
  virtual void OnBeforeToggleVisibility();
  virtual HICON GetLayoutIcon();
  virtual int GetMaximizedShowCommand();
  virtual void OnWindowInfoChanged(_tLayoutWindowInfo* record);
  virtual bool AdjustLayoutRect(RECT* rect, uint32_t flags);
  virtual void OnLayoutWndRemoved(CLayout* layout, _tLayoutWindowInfo* record);
  virtual void OnMaximized();
  virtual void OnPlacedByRules(const RECT* rect);
  // The client rectangle the rules give the window, before the windows
  // placed against it are placed: a window whose content keeps its own shape
  // may take less of it, and those windows follow its edges.
  virtual void FitRectPlacedByRules(RECT* rect);
  virtual bool AdaptRectToFit(RECT* rect, uint32_t flags);

  // Registers the window (only once it has a window handle); a null manager
  // means the program's manager.
  void InitLayoutWnd(const char* name, _tLayoutWndID id, CLayoutWndManager* manager);
  void Unregister();
  void ReportRect(const RECT* rect, uint32_t flags);
  static void DestroyLayoutWnd(CLayoutWnd* window);
  static void EnsureRectOnMonitor(RECT* rect);
  static void UpdateLayoutWnd(CLayoutWnd* window);

  // The window object of the layout window (null while it is no window).
  CWnd* GetLayoutCWnd() const;
  HWND GetLayoutHwnd() const;
  _tLayoutWndID GetLayoutWndId() const { return m_id; }
  const std::string& GetLayoutWndName() const { return m_name; }
  CLayoutWndManager* GetLayoutManager() const { return m_manager; }
  void SetTrackingState(int32_t state) { m_trackRect = state; }
  int32_t GetTrackingState() const { return m_trackRect; }
  void SetInLayoutChange(int32_t state) { m_inLayoutChange = state; }
  bool IsCreatedByManager() const { return m_createdByManager != 0; }
  void SetCreatedByManager(bool created) { m_createdByManager = created ? 1 : 0; }
  // Called by the manager when it goes away first.
  void DetachManager() { m_manager = nullptr; }

  // The routing of CLayoutWndTmpl: true when the message is answered (in
  // *result) before the window's own procedure.
  bool RouteBefore(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  void RouteAfter(UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  // Client rectangle in screen coordinates.
  bool GetClientScreenRect(RECT* rect) const;

  std::string m_name;
  _tLayoutWndID m_id = 0;
  int32_t m_trackRect = 0;
  CLayoutWndManager* m_manager = nullptr;
  int32_t m_inLayoutChange = 0;
  int32_t m_unused = 0;
  int32_t m_createdByManager = 0;
};

// Re-parents with the calculator kind: a free window has no parent, an
// embedded one is a child of the main frame.
class CLayoutWndChangeStyle : public CLayoutWnd {
 public:
  int OnLayoutKindChanged(uint32_t mask, uint32_t options) override;
};

// Closing the window hides it through the layout.
class CLayoutWndHandleCloseAndChangeStyle : public CLayoutWndChangeStyle {
 public:
  bool OnClose(WPARAM wParam, LPARAM lParam) override;
};

class CDiscMakerLayoutWindowBase : public CLayoutWndChangeStyle {
 public:
  DWORD GetEmbeddedStyle() override { return WS_CHILD; }
  DWORD GetFreeStyle() override { return WS_POPUP; }
};

class CGraphicsLayoutWindowBase : public CLayoutWndHandleCloseAndChangeStyle {
 public:
  DWORD GetEmbeddedStyle() override { return WS_CHILD; }
  DWORD GetFreeStyle() override { return WS_POPUP | WS_CAPTION | WS_SYSMENU; }
};

class CExplorerLayoutWindowBase : public CLayoutWndHandleCloseAndChangeStyle {
 public:
  DWORD GetEmbeddedStyle() override { return WS_CHILD; }
  DWORD GetFreeStyle() override { return WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME; }
};

class CImportLayoutWindowBase : public CLayoutWnd {};
class CClipHolderLayoutWindowBase : public CLayoutWnd {};

// Joins a window class T and a layout base. The layout operations run before
// and after the window's own procedure; a window the manager created deletes
// itself when its window is gone.
template <class T, class Base = CLayoutWnd>
class CLayoutWndTmpl : public T, public Base {
 public:
  using T::T;
  ~CLayoutWndTmpl() override {
    // A message whose handling closed and deleted the window learns so here.
    if (m_deletedWhileHandling) *m_deletedWhileHandling = true;
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    LRESULT result = 0;
    if (Base::RouteBefore(message, wParam, lParam, &result)) return result;
    if (message == WM_NCDESTROY) m_deleteAfterNcDestroy = Base::IsCreatedByManager();
    // A frame window deletes itself when it is destroyed, which a message
    // such as WM_CLOSE or a command can do: then nothing of it is routed on.
    bool deleted = false;
    bool* const outer = m_deletedWhileHandling;
    m_deletedWhileHandling = &deleted;
    result = T::WindowProc(message, wParam, lParam);
    if (deleted) {
      if (outer) *outer = true;
      return result;
    }
    m_deletedWhileHandling = outer;
    if (message != WM_NCDESTROY) Base::RouteAfter(message, wParam, lParam);
    return result;
  }
  void PostNcDestroy() override {
    // Read before the base runs: a frame window deletes itself there, and
    // then nothing is left to delete.
    const bool deleteAfter = m_deleteAfterNcDestroy && !std::is_base_of_v<CFrameWnd, T>;
    T::PostNcDestroy();
    if (deleteAfter) delete this;
  }

 private:
  bool m_deleteAfterNcDestroy = false;
  bool* m_deletedWhileHandling = nullptr;
};

template <class T>
class CCImportLayoutWindowTmpl : public CLayoutWndTmpl<T, CImportLayoutWindowBase> {
 public:
  using CLayoutWndTmpl<T, CImportLayoutWindowBase>::CLayoutWndTmpl;
};
template <class T>
class CClipHolderLayoutWindowTmpl : public CLayoutWndTmpl<T, CClipHolderLayoutWindowBase> {
 public:
  using CLayoutWndTmpl<T, CClipHolderLayoutWindowBase>::CLayoutWndTmpl;
};
template <class T>
class CDiscMakerLayoutWindowTmpl : public CLayoutWndTmpl<T, CDiscMakerLayoutWindowBase> {
 public:
  using CLayoutWndTmpl<T, CDiscMakerLayoutWindowBase>::CLayoutWndTmpl;
};
template <class T>
class CGraphicsLayoutWindowTmpl : public CLayoutWndTmpl<T, CGraphicsLayoutWindowBase> {
 public:
  using CLayoutWndTmpl<T, CGraphicsLayoutWindowBase>::CLayoutWndTmpl;
};
template <class T>
class CExplorerLayoutWindowTmpl : public CLayoutWndTmpl<T, CExplorerLayoutWindowBase> {
 public:
  using CLayoutWndTmpl<T, CExplorerLayoutWindowBase>::CLayoutWndTmpl;
};
