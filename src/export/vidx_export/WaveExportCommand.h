// The movie's "sound as wave" export command: the movie's export range (the
// whole movie when its markers give none) through the wave module into a
// ".WAV" file the user names in the save dialog.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

struct ProjektInfo;

constexpr UINT kExportSoundAsWaveCommand = 34847;
// The wave export's file filter.
constexpr DWORD kWaveFileFilterStringId = 1518;

bool CanRunWaveExportCommand(UINT id, ProjektInfo* movie);
// The export's result.
HRESULT RunWaveExportCommand(ProjektInfo* movie);
