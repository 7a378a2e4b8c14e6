// An upper library's installers for the service check's own test: the first
// changes its set through the slot; the others copy it and set it back,
// install a fresh one whole, or empty it on the way.
#include "lower/LowerServices.h"

void InstallThroughTheSlot() {
  LowerServiceSlot().Update([](LowerServices& lower) { lower.redraw = [] {}; });
}

void InstallByCopy() {
  OtherServices other = GetOtherServices();
  other.count = [] { return 1; };
  SetOtherServices(other);
}

void InstallWhole() {
  OtherServices fresh;
  fresh.count = [] { return 2; };
  SetOtherServices(fresh);
}

void InstallAfterEmptying() {
  OtherServices before = SetOtherServices(OtherServices());
  SetOtherServices(before);
}
