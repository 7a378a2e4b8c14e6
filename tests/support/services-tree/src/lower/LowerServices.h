// A lower library's two sets for the service check's own test.
#pragma once

struct LowerServices {
  // Redraws the views.
  void (*redraw)() = nullptr;
  bool (*isOpen)(int id) = nullptr;
  // A parameter that is a function pointer is no member.
  void (*forEach)(void (*visit)(int id)) = nullptr;
};

struct OtherServices {
  int (*count)() = nullptr;
};
