#include "audio/preview/PreviewServices.h"

// Every caller shares one slot, built on the first call.
ServiceSlot<PreviewServices>& PreviewServiceSlot() {
  static ServiceSlot<PreviewServices> slot;
  return slot;
}
