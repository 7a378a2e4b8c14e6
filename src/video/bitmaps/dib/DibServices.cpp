#include "video/bitmaps/dib/DibServices.h"

#include "core/system/ServiceSlot.h"

namespace {
ServiceSlot<DibServices>& Slot() {
  static ServiceSlot<DibServices> slot;
  return slot;
}
}  // namespace

const DibServices& GetDibServices() { return Slot().Get(); }

DibServices SetDibServices(const DibServices& services) { return Slot().Exchange(services); }
