/*
 * Passes country questions to callbacks in one shared slot, read at each call. Without a callback
 * the outputs are cleared, null ones skipped; with one, the pointers go through unchecked, so the
 * callback must cope with null.
 */
#include "capture/common/CaptureTvServices.h"

ServiceSlot<CaptureTvServices>& CaptureTvServiceSlot() {
  static ServiceSlot<CaptureTvServices> slot;
  return slot;
}

namespace capturetv {

bool GetCountryName(const int* code, char* name) {
  if (auto* call = CaptureTvServiceSlot().Get().getCountryName) return call(code, name);
  if (name) *name = 0;
  return false;
}

bool GetCountryTvStandard(int* standards, int* code, char* name) {
  if (auto* call = CaptureTvServiceSlot().Get().getCountryTvStandard) return call(standards, code, name);
  if (standards) *standards = 0;
  if (code) *code = 0;
  if (name) *name = 0;
  return false;
}

bool HasDigitalTv() { return CaptureTvServiceSlot().Get().createDigitalTvController != nullptr; }

}  // namespace capturetv
