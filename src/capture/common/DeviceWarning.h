// The requester for a device that opens with one of its functions missing
// (TV reception, MPEG encoding, digital TV): one "OK" button and a
// "Don't show this message again" box whose ticked answer silences all three
// texts from then on.
#pragma once

// Messages 5144, 3780 and 5142.
bool IsDeviceFunctionWarning(int message);
void ShowDeviceFunctionWarning(int message);

// Message 5146, for a digital TV device that a newer program supports:
// "Program update starting..." or "Abort", under the same box. True when
// the user chose the update.
bool AskForProgramUpdate();
