// The start-up monitor: shows each start-up step in the start-up window and,
// by its detail level, writes timed "Enter"/"Leave" lines for nested steps.
// One at a time, used from the user-interface thread only.
#pragma once

#include "platform/win/WinTypes.h"

#include <cstdint>
#include <functional>
#include <memory>

// Opening flags.
constexpr int32_t PROCESS_MONITOR_NO_WINDOW = 0x08;
// Step flags: bits 0x07 the nesting level.
constexpr int32_t PROCESS_MONITOR_LEVEL_MASK = 0x07;
constexpr int32_t PROCESS_MONITOR_NO_TEXT = 0x20;
constexpr int32_t PROCESS_MONITOR_TOGGLE_TOPMOST = 0x80;
// Closing flags.
constexpr int32_t PROCESS_MONITOR_CLOSE_MISSING = 0x10;

constexpr int kProcessMonitorLevels = 5;
constexpr int kProcessMonitorTextMax = 255;

// The start-up window as the monitor needs it. The application shell makes
// it (its splash window) through the factory it registers at start-up;
// without a factory the monitor runs with no window.
class ProcessMonitorWindow {
 public:
  virtual ~ProcessMonitorWindow() = default;
  virtual void SetText(const char* text) = 0;
  virtual bool IsTopmost() = 0;
  virtual void SetTopmost(bool topmost) = 0;
};
using ProcessMonitorWindowFactory = std::function<std::unique_ptr<ProcessMonitorWindow>()>;
ProcessMonitorWindowFactory SetProcessMonitorWindowFactory(ProcessMonitorWindowFactory factory);

// 0, or E_FAIL when a monitor is open or the record cannot be made.
HRESULT OpenProcessMonitor(const char* name, const char* initialText, const char* defaultText, int32_t detailLevel,
                           int32_t flags);
HRESULT ProcessMonitorStep(const char* text, const char* source, int32_t line, int32_t flags);
HRESULT ProcessMonitorMessage(const char* text, const char* source, int32_t line, int32_t flags);
HRESULT CloseProcessMonitor(int32_t flags);
void CloseProcessMonitorIfOpen();
// Seconds between two counter values; -1 without a monitor or a counter.
double GetMonitorSeconds(int64_t from, int64_t to);
bool IsProcessMonitorOpen();
