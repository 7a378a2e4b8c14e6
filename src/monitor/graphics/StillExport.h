// The movie's frame at the cursor saved as a still picture, as a bitmap or a
// JPEG, rendered afresh at the size of the movie (not the monitor picture)
// into buffers of its own; and the JPEG writer other parts use too.
#pragma once

#include <string>

#include "export/vidx_export_config/SingleFrameDialog.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

struct ProjektInfo;

// Quality -1 writes at 100, a positive value as it is, 0 or below the
// encoder's default. True when written; a failure shows "Error exporting
// JPEG file". Rows of any padding are read at their real stride.
bool WriteLpbiToJpegFile(const char* fileName, const BITMAPINFOHEADER* dib, int quality);

// The export size for a movie's render size and aspect: a width that is a
// multiple of 16.
SIZE StillExportSize(SIZE renderSize, double aspect, double* exportAspect);

// The single frame dialog (export's) with the video monitor's picture size.
// True with the size on OK; the values stay as they were otherwise.
bool ShowSingleFrameExportDialog(LONG* width, LONG* height, double* aspect);

// Renders the frame at the start of the movie's range (its cursor) at the
// size and aspect and writes it; the movie's flags are as before afterwards.
// S_OK when written, E_FAIL otherwise.
HRESULT ExportStillPictureTo(ProjektInfo* movie, const std::string& path, SIZE size, double aspect, bool asJpeg);
// The command: asks for the size, then for the file (and whether to
// overwrite one), and exports; the monitor keeps its size.
HRESULT ExportStillPicture(ProjektInfo* movie, bool asJpeg);
