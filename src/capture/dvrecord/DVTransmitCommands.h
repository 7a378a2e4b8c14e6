// The DV output's commands of the capture area: 34170 sends a DV file of the
// user's own to a DV device, 33406 offers the play-out choice. And the DV
// export's output after rendering, which sends the export to the device.
#pragma once

#include "platform/win/WinTypes.h"

bool CanRunDVTransmitCommand(UINT id);
// False for another command.
bool RunDVTransmitCommand(UINT id);
// The DV export's transmission goes to the "Output DV" dialog.
void InstallDVTransmitServices();
