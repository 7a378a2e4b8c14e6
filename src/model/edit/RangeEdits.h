// Range edits between the start and the end marker, for movies (objects on
// tracks) and media projects (sample data): delete, copy and cut into the
// clipboard project, insert it, extract, overwrite; and the copy, cut and
// paste of the selected objects of a movie.
#pragma once

#include <cstdint>

struct ProjektInfo;
struct SampleInfo;

// Progress texts and refusal messages.
constexpr int32_t kDeleteRangeText = 1591;
constexpr int32_t kCutRangeDeleteText = 1593;

int32_t DeleteRange(ProjektInfo* projekt, int32_t progressTextId);
int32_t CopyRange(ProjektInfo* projekt);
int32_t CutRange(ProjektInfo* projekt);
int32_t CutRangeToClipboard(ProjektInfo* clipboard, ProjektInfo* projekt, int32_t start, int32_t end);
int32_t InsertClipboard(ProjektInfo* projekt, int32_t times);
int32_t PasteTrackRepeated(ProjektInfo* projekt, ProjektInfo* clipboard, SampleInfo* projektTrack,
                           SampleInfo* clipTrack, int32_t pos, int32_t length, int32_t times);
int32_t ExtractRange(ProjektInfo* projekt);
int32_t OverwriteWithClipboard(ProjektInfo* projekt);
int32_t CopySelectedObjectsToClipboard(ProjektInfo* projekt);
int32_t CutSelectedObjectsToClipboard(ProjektInfo* projekt);
int32_t PasteClipboard(ProjektInfo* projekt, bool makeUndo);
int32_t PasteObjectsAt(ProjektInfo* projekt, int32_t pos, int32_t firstTrack, ProjektInfo* clipboard);
// True when a clipboard object placed at pos would start inside an object
// of the corresponding project track.
bool FindPasteOverlap(ProjektInfo* projekt, ProjektInfo* clipboard, int32_t pos);
