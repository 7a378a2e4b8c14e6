/*
 * Holds the process-wide set of shell callbacks in a function-local static, so the slot exists
 * whenever the first caller needs it.
 */
#include "video/bitmaps/dib/DibServices.h"

#include "core/system/ServiceSlot.h"

ServiceSlot<DibServices>& DibServiceSlot() {
  static ServiceSlot<DibServices> slot;
  return slot;
}

const DibServices& GetDibServices() { return DibServiceSlot().Get(); }

DibServices SetDibServices(const DibServices& services) { return DibServiceSlot().Exchange(services); }
