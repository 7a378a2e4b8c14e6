#include "core/log/ProcessMonitor.h"

#include "core/log/Logger.h"
#include "platform/win/Time.h"

#include <cstring>
#include <mutex>
#include <new>

namespace {

struct MonitorSlot {
  bool active;
  int64_t start;
  char text[kProcessMonitorTextMax + 1];
};

struct ProcessMonitor {
  int32_t flags;
  std::unique_ptr<ProcessMonitorWindow> window;
  int32_t detailLevel;
  char name[kProcessMonitorTextMax + 1];
  char defaultText[kProcessMonitorTextMax + 1];
  int64_t frequency;
  int64_t openTime;
  MonitorSlot slots[kProcessMonitorLevels];
};

ProcessMonitor* g_monitor = nullptr;

std::mutex& MonitorFactoryLock() {
  static std::mutex lock;
  return lock;
}

ProcessMonitorWindowFactory& MonitorFactory() {
  static ProcessMonitorWindowFactory factory;
  return factory;
}

const char* const kMonitorIndent[kProcessMonitorLevels] = {"", "\t", "\t\t", "\t\t\t", "\t\t\t\t"};

void CopyMonitorText(char* target, const char* text) {
  std::strncpy(target, text ? text : "", kProcessMonitorTextMax);
  target[kProcessMonitorTextMax] = '\0';
}

bool ReadMonitorCounter(int64_t* value) {
  LARGE_INTEGER counter;
  if (!QueryPerformanceCounter(&counter)) return false;
  *value = counter.QuadPart;
  return true;
}

bool IsMonitorLevelTracked(int level) {
  return g_monitor && g_monitor->detailLevel > 1 && level < kProcessMonitorLevels &&
         (g_monitor->detailLevel > 2 || level == 0);
}

void EnterMonitorLevel(int level, int64_t time, const char* text, const char* source, int32_t line) {
  if (!IsMonitorLevelTracked(level) || !text) return;
  MonitorSlot& slot = g_monitor->slots[level];
  if (slot.active) return;
  slot.active = true;
  slot.start = time;
  CopyMonitorText(slot.text, text);
  if (source)
    LogPrintfFlags(5, LOG_FLAG_NO_TIMESTAMP, "%s: Enter - %s%s (%s::%d)", g_monitor->name, kMonitorIndent[level],
                   slot.text, source, line);
  else
    LogPrintfFlags(5, LOG_FLAG_NO_TIMESTAMP, "%s: Enter - %s%s", g_monitor->name, kMonitorIndent[level], slot.text);
}

void LeaveMonitorLevel(int level, int64_t time) {
  if (!IsMonitorLevelTracked(level)) return;
  MonitorSlot& slot = g_monitor->slots[level];
  if (!slot.active) return;
  LogPrintfFlags(5, LOG_FLAG_NO_TIMESTAMP, "%s: Leave - %s%s (Time = %.3fs)", g_monitor->name, kMonitorIndent[level],
                 slot.text, GetMonitorSeconds(slot.start, time));
  std::memset(&slot, 0, sizeof slot);
}

void StepMonitorHierarchy(const char* text, const char* source, int32_t line, int32_t flags) {
  int n = flags & PROCESS_MONITOR_LEVEL_MASK;
  if (n >= kProcessMonitorLevels) return;
  int64_t now = 0;
  if (!ReadMonitorCounter(&now)) now = 0;
  for (int level = kProcessMonitorLevels - 1; level >= n; --level) LeaveMonitorLevel(level, now);
  for (int level = 0; level <= n; ++level) {
    if (level == n)
      EnterMonitorLevel(level, now, text, source, line);
    else
      EnterMonitorLevel(level, now, "(skipped hierarchy)", nullptr, 0);
  }
}

}  // namespace

ProcessMonitorWindowFactory SetProcessMonitorWindowFactory(ProcessMonitorWindowFactory factory) {
  std::lock_guard<std::mutex> hold(MonitorFactoryLock());
  ProcessMonitorWindowFactory before = std::move(MonitorFactory());
  MonitorFactory() = std::move(factory);
  return before;
}

bool IsProcessMonitorOpen() { return g_monitor != nullptr; }

double GetMonitorSeconds(int64_t from, int64_t to) {
  if (!g_monitor || g_monitor->frequency <= 0) return -1.0;
  return static_cast<double>(to - from) / static_cast<double>(g_monitor->frequency);
}

HRESULT OpenProcessMonitor(const char* name, const char* initialText, const char* defaultText, int32_t detailLevel,
                           int32_t flags) {
  if (g_monitor) return E_FAIL;
  ProcessMonitor* monitor = new (std::nothrow) ProcessMonitor();
  if (!monitor) return E_FAIL;
  g_monitor = monitor;
  monitor->flags = flags;
  monitor->detailLevel = detailLevel <= 0 ? 0 : (detailLevel >= 3 ? 3 : detailLevel);
  if (defaultText) CopyMonitorText(monitor->defaultText, defaultText);
  CopyMonitorText(monitor->name, name ? name : "ProcessMonitor");
  if (monitor->detailLevel > 0) LogPrintf(5, "%s: Open", monitor->name);
  const char* text = initialText ? initialText : monitor->defaultText;
  if (!(flags & PROCESS_MONITOR_NO_WINDOW)) {
    ProcessMonitorWindowFactory factory;
    {
      std::lock_guard<std::mutex> hold(MonitorFactoryLock());
      factory = MonitorFactory();
    }
    if (factory) monitor->window = factory();
    if (monitor->window) monitor->window->SetText(text);
  }
  LARGE_INTEGER frequency;
  int64_t now = 0;
  if (QueryPerformanceFrequency(&frequency) && ReadMonitorCounter(&now)) {
    monitor->frequency = frequency.QuadPart;
    monitor->openTime = now;
  } else {
    monitor->frequency = 0;
  }
  EnterMonitorLevel(0, monitor->openTime, text, nullptr, 0);
  return S_OK;
}

HRESULT ProcessMonitorStep(const char* text, const char* source, int32_t line, int32_t flags) {
  if (!g_monitor) return E_FAIL;
  if (!text) text = g_monitor->defaultText;
  if (g_monitor->detailLevel > 1) StepMonitorHierarchy(text, source, line, flags);
  ProcessMonitorWindow* window = g_monitor->window.get();
  if (!(flags & PROCESS_MONITOR_NO_TEXT) && window) window->SetText(text);
  if (window) {
    if (flags & PROCESS_MONITOR_TOGGLE_TOPMOST)
      window->SetTopmost(!window->IsTopmost());
    else if (!window->IsTopmost())
      window->SetTopmost(true);
  }
  return S_OK;
}

HRESULT ProcessMonitorMessage(const char* text, const char* source, int32_t line, int32_t flags) {
  return ProcessMonitorStep(text, source, line, flags);
}

HRESULT CloseProcessMonitor(int32_t flags) {
  if (!g_monitor) return E_FAIL;
  g_monitor->window.reset();
  if (g_monitor->detailLevel >= 1) {
    double processTime = -1.0;
    int64_t now = 0;
    if (ReadMonitorCounter(&now)) {
      processTime = GetMonitorSeconds(g_monitor->openTime, now);
      for (int level = kProcessMonitorLevels - 1; level >= 0; --level) LeaveMonitorLevel(level, now);
    }
    LogPrintf(5, "%s: Close (ProcessTime = %.3fs) %s", g_monitor->name, processTime,
              (flags & PROCESS_MONITOR_CLOSE_MISSING) ? "; manual Close was missing!" : "");
  }
  delete g_monitor;
  g_monitor = nullptr;
  return S_OK;
}

void CloseProcessMonitorIfOpen() {
  if (g_monitor) CloseProcessMonitor(PROCESS_MONITOR_CLOSE_MISSING);
}
