// The program's protected picture form: downloaded pictures that the
// catalogue marks are scrambled block by block as they are written. The
// picture formats install the scrambler; without one a protected download
// fails rather than store the picture unprotected.
#pragma once

#include "platform/win/WinTypes.h"

#include <cstdint>

using PictureScrambler = bool (*)(BYTE* data, DWORD length, uint64_t offset);
PictureScrambler SetPictureScrambler(PictureScrambler scrambler);
bool ProtectPictureBlock(BYTE* data, DWORD length, uint64_t offset);
