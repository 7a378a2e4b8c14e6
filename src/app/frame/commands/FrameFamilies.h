// The command families of the main frame that this folder holds, one file
// each; FrameCommandFamilies.cpp lists them in look-up order.
#pragma once

#include "app/frame/FrameCommandTable.h"

extern const FrameCommandFamily kMainFrameCommandFamily;  // MainFrameCommands.cpp
extern const FrameCommandFamily kDiscCommandFamily;       // DiscCommands.cpp
extern const FrameCommandFamily kTransportCommandFamily;  // FrameTransportCommands.cpp
extern const FrameCommandFamily kServiceCommandFamily;    // FrameServiceCommands.cpp
