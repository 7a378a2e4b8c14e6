// The document's video effect commands of the video effects' area: quarter-
// turn rotation, switching the video effects off and switching every effect
// off, each on the selected objects of the movie, and the video cleaning of
// the first selected video or picture.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

struct ProjektInfo;

void InstallVideoEffectCommandServices();

// The commands themselves, as the area runs them.
bool IsVideoEffectCommand(UINT id);
bool RunVideoEffectCommand(UINT id, ProjektInfo* movie);
// Every visual object of the selection back to no video effects (the mix
// mode too unless kept), then one undo step and the monitor redrawn.
void ResetVideoEffectsOfSelection(ProjektInfo* movie, bool keepMixMode);
