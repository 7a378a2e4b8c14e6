// Drives a modal window the way a person would: the steps run one a timer tick
// inside the window's own modal loop, each after the input the one before gave.
// The window system's clock must be manual (JxUseManualClock).
#pragma once

#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"

#include <functional>
#include <utility>
#include <vector>

namespace jxtest {

class ModalSteps {
 public:
  using Step = std::function<void(HWND window)>;

  // Arms the steps; `window` is the active window when the first one runs.
  static void Arm(std::vector<Step> steps) {
    State& s = Get();
    s.steps = std::move(steps);
    s.next = 0;
    s.window = nullptr;
    Tick();
  }

  // Drops steps that never ran (the window they were for did not open), so
  // that their pending tick finds nothing to do in a later test.
  static void Disarm() {
    State& s = Get();
    s.steps.clear();
    s.next = 0;
    s.window = nullptr;
  }

 private:
  struct State {
    std::vector<Step> steps;
    size_t next = 0;
    HWND window = nullptr;
  };
  static State& Get() {
    static State state;
    return state;
  }
  static void Tick() {
    SetTimer(nullptr, 0x5EED, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
      KillTimer(nullptr, id);
      State& s = Get();
      if (!s.window) s.window = GetActiveWindow();
      if (s.next < s.steps.size()) {
        Step step = s.steps[s.next++];
        step(s.window);
        Tick();
      }
    });
    JxAdvanceClock(10);
  }
};

}  // namespace jxtest
