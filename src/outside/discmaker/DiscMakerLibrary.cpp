// The disc maker library: it keeps the disc model of one disc project and
// authors it. Its exports are plain C.
#include "outside/discmaker/DiscMakerApi.h"

extern "C" {

__attribute__((visibility("default"))) std::uint32_t GetDllVersionNr() {
  return jx::discmaker::kMinimumLibraryVersion;
}

}  // extern "C"
