// The bookkeeping after a range edit: the visible span of every view of
// every track, the range entries, the markers and the range follow the
// deleted, inserted or extracted material.
#pragma once

#include <cstdint>

struct ProjektInfo;
struct SampleInfoView;
struct PlayListEntry;

// Edit types of UpdateViewsAfterEdit.
enum ViewEditType : int32_t {
  VIEW_EDIT_DELETE = 1,     // [start, end) removed
  VIEW_EDIT_INSERT = 2,     // end - start samples inserted at start
  VIEW_EDIT_EXTRACT = 3,    // only [start, end) kept
  VIEW_EDIT_HALVE = 4,
  VIEW_EDIT_DOUBLE = 5,
  VIEW_EDIT_SCALE = 6,
};

// pi_Size must already hold the new size.
void UpdateViewsAfterEdit(ProjektInfo* projekt, int32_t oldSize, int32_t start, int32_t end, int32_t type,
                          double factor);
// The storyboard modes lay their views out from the pixels.
int32_t RecalcViewScrollRanges(ProjektInfo* projekt, int32_t redraw);

// The per-type steps.
void UpdateViewRecordAfterEdit(SampleInfoView* view, int32_t projektSize, int32_t oldSize, int32_t start, int32_t end,
                               int32_t type, double factor);
void UpdateRangeEntryAfterEdit(PlayListEntry* range, int32_t projektSize, int32_t oldSize, int32_t start, int32_t end,
                               int32_t type, double factor);
void UpdateCursorEntriesAfterEdit(ProjektInfo* projekt, int32_t start, int32_t end, int32_t type);

// Range entries are kept as object records of pi_RangeList: ple_StartZeit
// and ple_EndZeit bound the range, ple_Name names it.
void CopyRangesInSpan(ProjektInfo* source, ProjektInfo* target, int32_t start, int32_t end);
// The pasted ranges are named apart from the target's own (MakeRangeNameUnique).
void PasteRangesAt(ProjektInfo* source, ProjektInfo* target, int32_t offset);
// Whether a range of the movie has the name, in any letter case.
bool IsRangeNameUsed(ProjektInfo* movie, const char* name);
// A range name of the movie made free: "%s %d" from 2 to 99 on the name cut
// before its first character that is not a letter. `name` holds 30 bytes.
// False when the name was free already.
bool MakeRangeNameUnique(ProjektInfo* movie, char* name);
