// Small arrangers inside the dialogs of other subsystems: the recording
// dialog, the tempo finders and the gate effect show the waveform of the
// media project they work on, with ruler, grid, markers and zoom bar, laid
// out in one control of the dialog and drawn straight into the dialog (the
// tempo finders through a memory bitmap), without the arranger's cached
// track pictures. The dialogs call these from their paint, mouse and command
// handlers.
#pragma once

#include <cstdint>

#include "core/system/ServiceSlot.h"
#include "platform/gdi/Gdi.h"

struct ProjektInfo;
struct SampleInfo;
struct SampleInfoView;
class CWnd;

// Controls whose rectangle the tracks fill.
constexpr int kRecordDialogTrackControl = 854;
constexpr int kBPMDialogTrackControl = 728;

// What the tempo finders and the recording dialog lend the drawing; without
// them no tempo finder is open and no recording is shown.
struct DialogTrackViewServices {
  // The tempo finder or wizard open now, null for none.
  CWnd* (*openTempoFinder)() = nullptr;
  // Its display: background (0xC0C0C0 until set), wave colour, beat ruler.
  void (*tempoFinderDisplay)(COLORREF* background, COLORREF* wave, bool* beatRuler) = nullptr;
  // The finder's own beat grid over a track record.
  void (*drawBeatGrid)(HDC dc, ProjektInfo* projekt, const SampleInfoView* view) = nullptr;
  // A recording is shown in the recording dialog.
  bool (*recordingShown)() = nullptr;
};
ServiceSlot<DialogTrackViewServices>& DialogTrackViewServiceSlot();

// The track background of media projects (black until the hosting dialog
// sets its own) and the wave colour, shared by the dialogs.
COLORREF GetDialogTrackBackground();
void SetDialogTrackBackground(COLORREF colour);
COLORREF GetDialogWaveColour();
void SetDialogWaveColour(COLORREF colour);

// The gate effect's colour bands, left to right.
constexpr int32_t kGaterBandColours = 16;
COLORREF GetGaterBandColour(int32_t index);

// The gate effect's view: its project and the span of the gate.
struct GaterTrackViewState {
  ProjektInfo* projekt = nullptr;
  int32_t gateStart = 0;
  int32_t gateEnd = 0;
};

// One track record each: 1, or 0 without project.
int DrawSampleTrackView(HDC dc, ProjektInfo* projekt, SampleInfo* track, SampleInfoView* view, bool firstTrack);
int DrawBPMTrackView(HDC dc, ProjektInfo* projekt, SampleInfo* track, SampleInfoView* view, bool firstTrack);
int DrawGaterTrackView(HDC dc, ProjektInfo* projekt, SampleInfo* track, SampleInfoView* view, bool firstTrack,
                       int32_t bandGroups);

// The whole control of each dialog.
void DrawRecordDialogTracks(ProjektInfo* projekt, CWnd* dialog);
void DrawBPMDialogTracks(ProjektInfo* projekt, CWnd* dialog, HDC dc = nullptr,
                         int controlId = kBPMDialogTrackControl);
void DrawGaterTracks(GaterTrackViewState* state, CWnd* window, const RECT* rect, int32_t bandGroups);
// The tempo finder's memory bitmap for a control rectangle and track count.
SIZE GetBPMDialogBitmapSize(const RECT& control, int32_t tracks);

// Draws the records whose span or value window changed since they were
// drawn; true when the last record visited had changed.
bool RedrawChangedDialogTrackViews(HDC dc, ProjektInfo* projekt);

// The frame around a dialog's track (not for movies): right and bottom edge
// white, left and top edge black.
void DrawSunkenFrame(HDC dc, ProjektInfo* projekt, const RECT* rect);
// n groups of the 16 band colours across the rectangle.
void DrawGaterBands(HDC dc, ProjektInfo* projekt, SampleInfo* track, const RECT* rect, int32_t n);
