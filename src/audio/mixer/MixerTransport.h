// The transport panel beside the mixer: play, stop, wind, rewind, record,
// loop, the play position slider and its time displays, the master meters,
// a fold-out master volume, and the tempo and raster displays with their
// step buttons. A skinned panel of its own ("transport.ini") in a small tool
// window that opens and closes with the mixer window.
#pragma once

#include <cstdint>

#include "audio/mixer/SCtrl.h"
#include "platform/ui/User.h"

struct ProjektInfo;

// Control ids.
enum TransportControlId : int32_t {
  TRID_PLAY = 100,
  TRID_STOP = 101,
  TRID_FFWD = 102,
  TRID_FBWD = 103,
  TRID_REWIND = 104,
  TRID_RECORD = 105,
  TRID_LOOP = 107,
  TRID_CLOSE = 112,
  TRID_POSITION = 120,
  TRID_POSITION_DISPLAY = 131,
  TRID_RANGEEND_DISPLAY = 132,
  TRID_RANGELENGTH_DISPLAY = 133,
  TRID_PEAKMETERS = 134,
  TRID_TEMPO = 150,
  TRID_TEMPOUP = 151,
  TRID_TEMPODOWN = 152,
  TRID_TEMPO_DISPLAY = 153,
  TRID_RASTER_DISPLAY = 154,
  TRID_RASTERUP = 155,
  TRID_RASTERDOWN = 156,
  TRID_VOLUMESECTION = 157,
  TRID_VOLUME = 158,
};

// The main window's commands the step buttons send.
constexpr UINT kTempoUpCommand = 33183;
constexpr UINT kTempoDownCommand = 33184;
constexpr UINT kRasterUpCommand = 33185;
constexpr UINT kRasterDownCommand = 33186;
constexpr UINT kRecordWindowCommand = 33192;

// Made at the mixer's start-up, freed at its shut-down.
void CreateTransportPanel();
void FreeTransportPanel();
SCtrlPanel* GetTransportPanel();
HWND GetTransportWindow();
bool IsTransportOpen();
bool TransportWasOpen();
// Opens (or with false closes) the transport window.
bool ShowTransportWindow(bool show);
// The window's style for the panel's switches: a caption with the system
// menu or a bare popup, and a sizing frame when the window's size sets the
// panel's zoom.
DWORD TransportWindowStyle(uint32_t panelOptions, bool zoomed);
int32_t SaveTransportPlacement();

// The play state and the loop from the current movie.
void OnTransportPlaybackStarted();
void OnTransportPlaybackStopped();
void SyncTransportPlayButton();
void SyncTransportLoopButton(ProjektInfo* project);
// The position, range end and range length displays and the position slider.
void UpdateTransportTimes(ProjektInfo* project);
void SyncMixerTempoControl();
void SyncTransportVolume(ProjektInfo* project);
void SetTempoDisplayText(const char* text);
void SetRasterDisplayText(const char* text);
void OnTransportFocus(ProjektInfo* project);
// The master's meter models made afresh (their geometry kept) and reset,
// and the transport's two meters with them; `full` clears peaks and
// overload too.
void ResetMixerMeters(ProjektInfo* project, bool full);
// The tip of a transport control: its section's display name; false for
// the meters, the moving area and controls without one.
bool TransportToolTipText(SCtrl* ctrl, char* out, int32_t size);
// The transport's meters show the master's models (already decayed by the
// mixer's refresh).
void RefreshTransportMeters(ProjektInfo* project);
// A popup of a menu resource (the submenus at the indices, -1 for none)
// with up to two items checked, at the cursor moved 10 left and 22 up.
void ShowTransportPopupMenu(UINT menuId, int32_t sub, int32_t sub2, UINT check1, UINT check2, HWND owner,
                            int32_t sub3);
// The window's polygon while the volume section is unfolded.
void ApplyTransportRegion();

// A time text fitted to the display: format 1 keeps 7 characters and " T"
// past 10, format 2 drops the last 3 past 9, format 9 loses a leading "0".
void FitTransportTime(char* text, int32_t timeFormat);
// The tempo control's value for a tempo factor and back.
double TempoControlFromFactor(double factor);
double TempoFactorFromControl(double value);
