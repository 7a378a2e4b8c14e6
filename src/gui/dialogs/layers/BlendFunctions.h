// The transparent blit and the constant-alpha blend that skin drawing prefers.
// They are optional: when absent, callers fall back or draw without them.
// Tests switch them off to reach the fall-backs.
#pragma once

#include "platform/gdi/Gdi.h"

typedef BOOL (*JXTransparentBltProc)(HDC, int, int, int, int, HDC, int, int, int, int, UINT);
typedef BOOL (*JXAlphaBlendProc)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);

JXTransparentBltProc JXGetTransparentBlt();  // null when not available
JXAlphaBlendProc JXGetAlphaBlend();          // null when not available
void JXSetBlendFunctionsAvailable(bool transparentBlt, bool alphaBlend);
