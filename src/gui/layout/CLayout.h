// One named arrangement of the main screen's layout windows: which windows it
// shows, which calculator arranges it (embedded into the main frame or free),
// its number, and for every window the record with its rules, sizes, saved
// position and state. The defaults come from the definition; the current
// records follow the user's changes and are saved.
#pragma once

#include <map>
#include <string>

#include "gui/layout/CLayoutDependencyGraph.h"
#include "gui/layout/LayoutTypes.h"

class CLayoutCalculator;
class CLayoutWnd;
class CLayoutWndManager;

typedef std::map<_tLayoutWndID, _tLayoutWindowInfo> CLayoutWindowInfoMap;

class CLayout {
 public:
  explicit CLayout(CLayoutWndManager* manager);
  virtual ~CLayout();
  CLayout(const CLayout&) = delete;
  CLayout& operator=(const CLayout&) = delete;

  // The calculator of the option word (embedded, free, or null); the caller
  // deletes it.
  virtual CLayoutCalculator* CreateCalculator();

  void ApplyDefinition(const _tLayoutDefinition& definition);
  void ApplyUserDefinition(const _tLayoutDefinition& definition);
  void SetVisibleMask(uint32_t mask);
  void SetOptionsKeepKind(uint32_t options);

  bool GetWindowInfo(_tLayoutWndID id, _tLayoutWindowInfo* out) const;
  void SetWindowInfo(_tLayoutWndID id, const _tLayoutWindowInfo& info);
  void ResetWindowInfo(_tLayoutWndID id);
  bool GetDefaultWindowInfo(_tLayoutWndID id, _tLayoutWindowInfo* out) const;
  uint32_t GetWindowFlags(_tLayoutWndID id) const;
  void SetWindowFlags(_tLayoutWndID id, uint32_t flags);
  uint32_t GetMaximizedMask() const;
  uint32_t GetAlwaysMaximizedMask() const;
  void SetMaximizedMask(uint32_t mask);

  // Flags: 0x1 fit to the aspect of the given rect, 0x2 without the window's
  // adjustments, 0x4 the restore position, 0x100 the work area of the monitor.
  bool GetWindowRect(_tLayoutWndID id, RECT* rect, uint32_t flags);
  bool GetDefaultWindowRect(_tLayoutWndID id, RECT* rect, uint32_t flags);
  bool GetMinWindowSize(_tLayoutWndID id, SIZE* size, uint32_t flags);
  bool GetMaxWindowSize(_tLayoutWndID id, SIZE* size, uint32_t flags);
  // Flags: 0x2 without adjustment, 0x4 into the restore position, 0x8 save
  // the restore position first, 0x10 save all restore positions first, 0x80
  // even for a maximised window, 0x200 even before the first calculation.
  uint32_t StoreWindowRect(_tLayoutWndID id, const RECT& rect, uint32_t flags);
  void SaveRestoreRect(_tLayoutWndID id, uint32_t flags);
  void SaveAllRestoreRects(uint32_t flags);

  void OnLayoutWndAdded(_tLayoutWndID id);
  void OnLayoutWndRemoved(_tLayoutWndID id);
  bool WasWindowShown(CLayoutWnd* window) const;
  void MarkWindowShown(CLayoutWnd* window);
  void ForgetWindow(CLayoutWnd* window);
  bool AdaptWindowRect(_tLayoutWndID id, RECT* rect, uint32_t flags);
  bool SetDefaultFocus();

  uint32_t Calculate(CLayoutRectMap* rects, uint32_t parts, CLayout* fallbackLayout, uint32_t maximized);
  RECT GetRequiredRect();

  // Persistence (the settings file or the skin layout file).
  bool SaveWindowInfos(DWORD target);
  bool SaveWindowInfo(DWORD target, _tLayoutWndID id, const CLayoutWindowInfoMap& map);
  bool LoadWindowInfo(DWORD source, _tLayoutWndID id, CLayoutWindowInfoMap* map, const char* sectionName,
                      bool mergeFlags);

  uint32_t GetDefinedMask() const { return m_definedMask; }
  uint32_t GetDefinedOptions() const { return m_definedOptions; }
  uint32_t GetVisibleMask() const { return m_visibleMask; }
  uint32_t GetOptions() const { return m_options; }
  void SetOptions(uint32_t options) { m_options = options; }
  const char* GetName() const { return m_name.c_str(); }
  int32_t GetNumber() const { return m_number; }
  bool IsDefined() const { return m_defined; }
  bool WasCalculated() const { return m_wasCalculated; }
  const std::string& GetFallbackCalculator() const { return m_fallbackCalculator; }
  uint32_t GetAllowedWindows() const { return m_allowedWindows; }
  uint32_t GetDefaultFocus() const { return m_defaultFocus; }
  CLayoutWndManager* GetManager() const { return m_manager; }
  CLayoutDependencyGraph& GetGraph() { return m_graph; }
  const CLayoutWindowInfoMap& GetWindowInfos() const { return m_windowInfos; }
  const CLayoutWindowInfoMap& GetDefaultInfos() const { return m_defaultInfos; }
  bool IsFree() const { return (m_options & LAYOUT_OPT_FREE) != 0 && (m_options & LAYOUT_OPT_EMBEDDED) == 0; }

 private:
  CLayoutWnd* FindWnd(_tLayoutWndID id) const;
  bool SizeForMonitor(_tLayoutWndID id, SIZE* size, uint32_t flags, bool minimum);

  uint32_t m_definedMask = 0;
  uint32_t m_definedOptions = 0;
  uint32_t m_visibleMask = 0;
  uint32_t m_options = 0;
  std::string m_name;
  int32_t m_number = -1;
  CLayoutWindowInfoMap m_windowInfos;
  CLayoutWindowInfoMap m_defaultInfos;
  bool m_defined = false;
  CLayoutWndManager* m_manager = nullptr;
  bool m_wasCalculated = false;
  std::string m_fallbackCalculator;
  std::map<_tLayoutWndID, uint8_t> m_initializedWindows;
  CLayoutDependencyGraph m_graph;
  uint32_t m_allowedWindows = 0;
  uint32_t m_defaultFocus = 0;
  std::map<CLayoutWnd*, uint8_t> m_shownWindows;
};
