// The one manager of the main screen's layouts: it owns every layout, knows
// every live layout window, keeps the number of the current layout, and runs
// the layout update through which every change of the arrangement passes
// (switching layouts, showing, hiding and maximising windows, changing between
// embedded and free). User-interface thread only.
#pragma once

#include <list>
#include <map>
#include <vector>

#include "gui/layout/LayoutTypes.h"

class CLayout;
class CLayoutWnd;
struct CRuntimeClass;

// Update flags.
constexpr uint32_t kLayoutUpdateForce = 0x1;
constexpr uint32_t kLayoutUpdateKindChange = 0x2;
constexpr uint32_t kLayoutUpdateShowNone = 0x4;
constexpr uint32_t kLayoutUpdateMainFrameToo = 0x8;
constexpr uint32_t kLayoutUpdateRepaint = 0x10;
constexpr uint32_t kLayoutUpdateKeepOnDemand = 0x40;
constexpr uint32_t kLayoutUpdateKeepVisibility = 0x80;
constexpr uint32_t kLayoutStateWindowsChanged = 0x200;
// The state bits the program's start sets while its layouts show no window yet.
constexpr uint32_t kLayoutStateStarting = kLayoutUpdateShowNone | kLayoutUpdateMainFrameToo;
constexpr uint32_t kLayoutUpdateLockMainFrame = 0x400;
constexpr uint32_t kLayoutUpdateMayForceFree = 0x800;

// Makes a layout window that the manager creates on demand.
typedef CLayoutWnd* (*LayoutWndFactory)();

// The class of a layout window the manager creates on demand: a run-time
// class, or the name of one (looked up when the window is first wanted, so
// that the library that owns the class need not be known here), or a
// factory function.
struct LayoutWndClass {
  const char* className = nullptr;
  const CRuntimeClass* runtimeClass = nullptr;
  LayoutWndFactory factory = nullptr;
};

class CLayoutWndManager {
 public:
  // Counts the layout updates in progress (process-wide), for as long as it lives.
  class CUpdateLayoutLock {
   public:
    CUpdateLayoutLock();
    ~CUpdateLayoutLock();
    CUpdateLayoutLock(const CUpdateLayoutLock&) = delete;
    CUpdateLayoutLock& operator=(const CUpdateLayoutLock&) = delete;
    static int32_t GetDepth();
  };

  CLayoutWndManager();
  ~CLayoutWndManager();
  CLayoutWndManager(const CLayoutWndManager&) = delete;
  CLayoutWndManager& operator=(const CLayoutWndManager&) = delete;

  // definitions: up to 10 built-in definitions (may be null).
  bool Init(const std::vector<_tLayoutDefinition>* definitions, int32_t startId);
  CLayout* AddLayout(const _tLayoutDefinition& definition, bool builtIn);
  void SetActualLayout(CLayout* layout, int32_t number);
  CLayout* FindLayout(int32_t number);
  int SwitchToLayout(int32_t id);

  uint32_t GetCurrentMask();
  void SetCurrentMask(uint32_t mask);
  uint32_t GetCurrentOptions();
  uint32_t GetMaximizedMask();
  CLayout* GetCurrentLayout() { return FindLayout(m_currentLayoutId); }

  void AddLayoutWnd(CLayoutWnd* wnd);
  void RemoveLayoutWnd(CLayoutWnd* wnd);
  CLayoutWnd* FindLayoutWnd(_tLayoutWndID id) const;
  CLayoutWnd* GetFirstLayoutWnd() const;
  CLayoutWnd* GetNextLayoutWnd(CLayoutWnd* wnd) const;
  CLayout* GetFirstLayout() const;
  CLayout* GetNextLayout(CLayout* layout) const;
  size_t GetLayoutCount() const { return m_layouts.size(); }

  // Enters or replaces the class the manager creates for the window id when
  // a layout shows it and no such window exists. The import window and the
  // movie selector are entered from the start, by their class names.
  void RegisterWindowClass(_tLayoutWndID id, const CRuntimeClass* runtimeClass);
  void RegisterWindowClass(_tLayoutWndID id, LayoutWndFactory factory);
  // The class entered for the id (all members null when there is none).
  LayoutWndClass GetWindowClass(_tLayoutWndID id) const;
  void ModifyStateFlags(uint32_t set, uint32_t clear);
  uint32_t GetStateFlags() const { return m_stateFlags; }
  uint32_t GetUpdateFlags() const { return m_updateFlags; }
  void SetRequireAllWindows(bool require) { m_requireAllWindows = require ? 1 : 0; }
  int32_t EnableTracking(int32_t state);
  void ReportLayoutWndRect(_tLayoutWndID id, const RECT* rect, uint32_t flags);
  bool GetLayoutWndRect(_tLayoutWndID id, RECT* rect, uint32_t flags);
  void OnLayoutWndRectChanged(_tLayoutWndID id, RECT rect, uint32_t flags);
  int32_t UpdateLayout(uint32_t mask, uint32_t options, uint32_t flags, uint32_t maximize, uint32_t restore);
  void Recalculate(bool force);

  bool SaveLayouts(DWORD target);
  bool ReadLayouts(DWORD source);
  static bool ReadLayoutDefinition(DWORD source, _tLayoutDefinition* definition);
  static void WriteLayoutDefinition(DWORD target, const _tLayoutDefinition& definition);

  int32_t m_currentLayoutId = LAYOUT_NUM_DEFAULT;
  int32_t m_previousLayoutId = LAYOUT_NUM_DEFAULT;
  int32_t m_storedLayoutId = LAYOUT_NUM_DEFAULT;

 private:
  CLayout* PrepareCalculatorChange(uint32_t* mask);
  void CreateAndDestroyOnDemandWindows(uint32_t mask, CLayout* layout);
  void PrepareLayoutWnd(CLayoutWnd* window, CLayout* layout, uint32_t mask, uint32_t options, bool maximized);
  void ShowLayoutWnd(CLayoutWnd* window, CLayout* layout, uint32_t mask, uint32_t options, bool maximized);
  void ApplyMaximizedState(CLayout* layout, uint32_t maximized);
  void MoveWindowsTo(const CLayoutRectMap& rects, CLayout* layout, bool onlyVisible);
  // A layout to show the main frame with when the layout files hold none.
  void AddFallbackLayout(int32_t number);

  std::list<CLayoutWnd*> m_layoutWnds;
  std::list<CLayout*> m_layouts;
  std::map<int32_t, CLayout*> m_actualLayouts;
  std::map<_tLayoutWndID, LayoutWndClass> m_onDemandClasses;
  uint8_t m_requireAllWindows = 0;
  int32_t m_trackingState = 1;
  uint32_t m_stateFlags = 0;
  uint32_t m_updateFlags = 0;
};

// The program's manager (the application object holds it; null when there is
// none). Every access function below does nothing, or answers the value
// named, without one.
CLayoutWndManager* GetLayoutWndManager();
// The application object hands its manager over here (null when it deletes it).
void SetLayoutWndManager(CLayoutWndManager* manager);
int32_t GetCurrentLayoutId();
int32_t GetStoredLayoutId();
void SetStoredLayoutId(int32_t id);
uint32_t GetCurrentLayoutMask();
uint32_t GetCurrentLayoutFlags();
uint32_t GetCurrentLayoutDefinitionMask();
int SwitchToLayout(int32_t id);
int32_t BroadcastLayoutMessage(uint32_t mask, uint32_t options, uint32_t flags, uint32_t maximize, uint32_t restore);
int32_t RefreshCurrentLayout();
int32_t ToggleLayoutCalculator();
int32_t EnableLayoutTracking(int32_t state);
void ReportLayoutWndRect(_tLayoutWndID id, const RECT* rect, uint32_t flags);
bool IsSameCalculatorKind(uint32_t a, uint32_t b);
