// The property page of a capture device's own controls: one row for each
// control the device lists, a slider for a number (its value beside it), a
// check box for a switch, a drop-down list for a choice, a button for an
// action. A change reaches the device at once, so that the picture shows
// it; Cancel (or Escape) sets every control that was changed back to the
// value it had when the page opened, OK keeps them. Controls the device
// holds read-only, or that another program holds, are shown disabled.
#pragma once

#include "platform/media/dshow/DShow.h"
#include "platform/ui/User.h"

#include <string>

// Item ids: the row of the control at index i has its name at
// kDeviceControlsName + i, its field at kDeviceControlsField + i and (for
// a number) the value text at kDeviceControlsValue + i.
constexpr int kDeviceControlsName = 1000;
constexpr int kDeviceControlsField = 1100;
constexpr int kDeviceControlsValue = 1200;
constexpr int kDeviceControlsRows = 64;  // rows shown at most

// Shows the page modally at (x, y) in the parent's client area with the
// caption. S_OK after OK, S_FALSE after Cancel; E_POINTER without controls,
// E_FAIL without a parent window or when the dialog cannot be made;
// E_NOINTERFACE when the device lists no control.
HRESULT JxShowDeviceControlsPage(HWND parent, int x, int y, const std::string& caption, IJxDeviceControls* controls);
