// Small pieces of playback that other dialogs and the mixer use: vertical
// scroll bars used as faders whose value grows upwards, the project's sample
// rate, the three-dimensional frame of the older skinned controls and a
// track's mixer-channel record.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/ui/User.h"

struct ProjektInfo;
struct SampleInfo;
struct MixChannelRecord;

// A scroll-bar control (SB_CTL) shows value as maximum - value, so the top
// of the bar is the maximum.
void SetInvertedScrollRange(HWND scrollBar, int maximum, int value);
void SetInvertedScrollPos(HWND scrollBar, int maximum, int value);
// The value after a WM_VSCROLL of the bar (code and thumb position as the
// message carries them); the bar is set to match.
int HandleInvertedScroll(int code, int thumbPosition, HWND scrollBar, int maximum, int value);

// Samples per second of the project, 1 without one.
int32_t GetProjectPeriods(const ProjektInfo* project);

// Dark shadow on the right and bottom edge, shadow inside it and highlight on
// the top and left edge, each one pixel wide.
void Draw3DFrameDarkShadow(HDC dc, const RECT* rect);

// The track's mixer-channel record for channel 0; null for another channel
// or without a track.
MixChannelRecord* GetTrackMixChannel(ProjektInfo* project, SampleInfo* track, int channel);

// True when the track feeds the output pair: always in the stereo output
// mode, which is the mode of every project (the records hold no other); false
// without a project or track.
bool IsTrackInOutput(const ProjektInfo* project, const SampleInfo* track, int32_t outputIndex);

// The name of the last saved real-time wave (a system setting).
extern std::string RealtimeWaveFileName;
// The system settings' button for it: the file dialog "File name for wave
// file" starts at that folder and name; a chosen name gets ".WAV" and is
// kept. False when the dialog was cancelled.
bool ChooseRealtimeWaveFileName();
