// The families of the main frame's commands, in look-up order. A family is
// one file of this folder that defines its rows; add it to the list here.
#include "app/frame/FrameCommandTable.h"
#include "app/frame/commands/FrameFamilies.h"

#include <array>

std::span<const FrameCommandFamily> FrameCommandFamilies() {
  static const std::array<FrameCommandFamily, 4> families{kMainFrameCommandFamily, kDiscCommandFamily,
                                                          kTransportCommandFamily, kServiceCommandFamily};
  return families;
}
