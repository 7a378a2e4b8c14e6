// Two toggles of the current object's video format: 16:9 against 4:3, and
// the letterbox crop that cuts the 16:9 band out of a 4:3 frame.
#pragma once

#include "platform/win/WinTypes.h"

struct ProjektInfo;

bool IsObject16to9(ProjektInfo* projekt);
void ToggleObject16to9(ProjektInfo* projekt);
bool IsLetterboxCropActive(ProjektInfo* projekt);
void ToggleLetterboxCrop(ProjektInfo* projekt);
// The 16:9 band of a frame of w x h (integer arithmetic).
RECT LetterboxCropRect(LONG width, LONG height);
