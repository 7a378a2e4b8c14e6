// The program's please-wait window around a lengthy step of a lower library:
// the application shell shows its wait window with the text and the wait
// cursor while a ScopedWaitWindow lives. Without the shell nothing shows.
#pragma once

#include "core/system/ServiceSlot.h"

struct WaitWindowServices {
  // Shows the wait window with the text; a handle for close, or null.
  void* (*show)(const char* text) = nullptr;
  // Closes what show gave and puts the cursor back.
  void (*close)(void* window) = nullptr;
};

ServiceSlot<WaitWindowServices>& WaitWindowServiceSlot();

class ScopedWaitWindow {
 public:
  explicit ScopedWaitWindow(const char* text);
  ~ScopedWaitWindow();
  ScopedWaitWindow(const ScopedWaitWindow&) = delete;
  ScopedWaitWindow& operator=(const ScopedWaitWindow&) = delete;

 private:
  void* window_ = nullptr;
  void (*close_)(void*) = nullptr;
};
