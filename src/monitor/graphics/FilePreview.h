// What the monitor keeps for the preview of a single media file: the preview
// project (valid while the project list knows it), the in point, out point
// and position of each previewed project (points snapped to its video's
// frames), drawing one of its frames onto the monitor, and the end of a
// file preview.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

struct ProjektInfo;
struct PlayListEntry;

ProjektInfo* GetPreviewProject();
bool SetPreviewProject(ProjektInfo* project);
bool ClearPreviewProject();
// The project of the file, already loaded or opened now as a media project,
// becomes the preview project (null when the file cannot be opened).
ProjektInfo* LoadPreviewProject(const char* fileName, ProjektInfo* owner, int32_t fileType, void* extra);
// Clears the preview project, its start time and the monitor's mark of a
// previewed video, and tells the main window (message 1171).
void EndFilePreview();
// When the running file preview began (0: none runs).
DWORD GetFilePreviewStartTime();
bool IsFilePreviewActive();

// Each returns the value before; 0 for a project the list does not know.
int32_t SetPreviewInPoint(ProjektInfo* project, int32_t position);
int32_t GetPreviewInPoint(ProjektInfo* project);
int32_t SetPreviewOutPoint(ProjektInfo* project, int32_t position);
int32_t GetPreviewOutPoint(ProjektInfo* project);
int32_t SetPreviewPosition(ProjektInfo* project, int32_t position);
int32_t GetPreviewPosition(ProjektInfo* project);
// The project or object a preview was started for; the previous one.
void* SetPreviewOwner(ProjektInfo* project, void* owner);
// One millisecond and one sample later, when that is still in the project.
int32_t NextPreviewPosition(ProjektInfo* project, int32_t position);
// The frame of the media project at the position, through the monitor's
// video mode; false when nothing was drawn.
bool DrawPreviewFrameOnMonitor(ProjektInfo* media, int32_t position, PlayListEntry* object);
// The command "Preview individual video with effects" (33194): the first
// selected video object of the movie shows its source's first frame in the
// monitor; without one the user is told (message 1641). The same video
// again while its preview runs is not loaded anew. False when nothing is
// previewed.
bool PreviewSelectedObject(ProjektInfo* movie);
PlayListEntry* GetPreviewedObject();
constexpr UINT ID_PREVIEW_SELECTED_OBJECT = 33194;

// Forgets the points of a project that goes away.
void ForgetPreviewPoints(ProjektInfo* project);

constexpr UINT WM_FILE_PREVIEW_ENDED = 1171;
