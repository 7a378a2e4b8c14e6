// The colour dialog the colour-picker button runs: the platform's colour
// dialog, unless a test installs a function that answers in its place.
#pragma once

#include <functional>

#include "platform/gdi/Gdi.h"
#include "platform/ui/User.h"

class CWnd;

// Flags the dialog is run with (CHOOSECOLOR values).
constexpr DWORD JX_CC_RGBINIT = 0x00000001;
constexpr DWORD JX_CC_FULLOPEN = 0x00000002;
constexpr DWORD JX_CC_ENABLEHOOK = 0x00000010;
constexpr DWORD JX_CC_ANYCOLOR = 0x00000100;

struct JXChooseColorRequest {
  HWND hwndOwner = nullptr;
  COLORREF rgbResult = 0;  // initial colour in, chosen colour out
  DWORD flags = 0;
  LPARAM lCustData = 0;
};

using JXChooseColorHandler = std::function<bool(JXChooseColorRequest&)>;
// Installs the function that shows the dialog; returns the previous one.
JXChooseColorHandler SetChooseColorHandler(JXChooseColorHandler handler);

// Runs the colour dialog (CC_FULLOPEN | CC_ANYCOLOR, CC_RGBINIT for a non-zero
// initial colour, a hook with the custom data when that is non-zero); true and
// the colour written when the user pressed OK.
bool ChooseColorDialog(CWnd* pParent, COLORREF* pColor, LPARAM lCustData);
