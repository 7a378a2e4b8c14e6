// An upper library's installers for the service check's own test: the first
// changes its set through the slot, the second copies it and sets it back.
#include "lower/LowerServices.h"

void InstallThroughTheSlot() {
  LowerServiceSlot().Update([](LowerServices& lower) { lower.redraw = [] {}; });
}

void InstallByCopy() {
  OtherServices other = GetOtherServices();
  other.count = [] { return 1; };
  SetOtherServices(other);
}
