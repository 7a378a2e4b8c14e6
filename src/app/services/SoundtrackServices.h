// The soundtrack generator's command in the Wizards area of the document's
// feature commands.
#pragma once

void InstallSoundtrackServices();
