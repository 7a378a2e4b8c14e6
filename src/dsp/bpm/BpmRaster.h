// The raster the BPM dialogs draw over their wave display, the same in the
// BPM finder and the BPM and bar wizard: the beat raster written into the
// media as dots (red on a bar), the preview tracker's beats with their bar
// and beat numbers (the first beat of a bar wider, and red in bar mode),
// the taps numbered from 1, and the play position under a triangle.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"

struct ProjektInfo;

// Over a display `width` x `height` showing the media's frames [from, from +
// span); bars start at the tracker's beats whose number (counting the beats
// placed from 0) is `barStart` modulo 4.
void DrawBPMRaster(HDC dc, int width, int height, int64_t from, int64_t span, ProjektInfo* media, int32_t barStart);

struct SampleInfoView;

// The same raster over one track record of a dialog's arranger view: the
// record's rectangle and visible span, the media's markers.
void DrawBPMRasterInView(HDC dc, ProjektInfo* media, const SampleInfoView* view);

// Lends the arranger's dialog track views the open BPM dialog: the dialog,
// its wave and background colours, and this raster over each track.
void InstallBPMDialogTrackViews();
