// The pages of a TV card's or grabber's inputs and tuner, which the capture
// dialogs open for the device's crossbars and its TV tuner.
//
// The crossbar page has a row for each output of the crossbar (the video
// decoder, the audio decoder) with a drop-down list of the inputs that can
// reach it; choosing one routes it at once, so that the preview shows it.
// The tuner page sets the channel (an edit with arrows, tuned when the
// arrows step or the edit is left) and the kind of input (cable or antenna)
// and shows the frequency tuned and whether a station is received there.
// On both, Cancel (or Escape) sets back what was changed since the page
// opened; OK keeps it.
#pragma once

#include <string>

#include "platform/media/dshow/DShow.h"
#include "platform/ui/User.h"

// Crossbar page: the row of output i has its name at kCrossbarOutputName + i
// and its list of inputs (each entry's data the input's index) at
// kCrossbarInputList + i.
constexpr int kCrossbarOutputName = 1000;
constexpr int kCrossbarInputList = 1100;
constexpr int kCrossbarRows = 16;  // outputs shown at most

// Tuner page.
constexpr int kTunerChannelEdit = 1001;
constexpr int kTunerChannelArrows = 1002;
constexpr int kTunerInputList = 1003;  // "Cable", "Antenna" (entry data the input type)
constexpr int kTunerFrequencyText = 1004;
constexpr int kTunerSignalText = 1005;

// The name of a crossbar pin's connector type ("Video Composite", "Audio
// Line" ...); "Unknown" for a type without one.
const char* CrossbarConnectorName(LONG type);

// Shows the page modally at (x, y) in the parent's client area under the
// caption. S_OK after OK, S_FALSE after Cancel; E_POINTER without the
// crossbar or tuner, E_FAIL without a parent window or when the device
// answers nothing.
HRESULT ShowCrossbarPage(HWND parent, int x, int y, const std::string& caption, IAMCrossbar* crossbar);
HRESULT ShowTunerSettingsPage(HWND parent, int x, int y, const std::string& caption, IAMTVTuner* tuner);
