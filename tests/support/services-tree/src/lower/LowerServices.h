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

// Where the sets are held: the first in a slot, the second behind a getter
// and a setter.
template <class Set>
struct Slot {
  Set set;
  template <class Change>
  void Update(Change change) {
    change(set);
  }
};
Slot<LowerServices>& LowerServiceSlot();
const OtherServices& GetOtherServices();
OtherServices SetOtherServices(const OtherServices& services);
