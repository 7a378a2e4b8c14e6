#include "video/bitmaps/dib/DibServices.h"

#include "core/system/ServiceSlot.h"

namespace {
ServiceSlot<DibServices>& DibServicesSlot() {
  static ServiceSlot<DibServices> slot;
  return slot;
}
}  // namespace

const DibServices& GetDibServices() { return DibServicesSlot().Get(); }

DibServices SetDibServices(const DibServices& services) { return DibServicesSlot().Exchange(services); }
