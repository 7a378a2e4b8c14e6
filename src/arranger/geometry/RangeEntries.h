// The project's range (pi_RangeInfo: a time span, for media projects a
// value span too) and its named range entries (pi_RangeList, sorted by
// start): making and finding entries, storing the range as "F1" to
// "F10", moving the range by command, the range markers, and picking a range
// from a click in the ruler.
#pragma once

#include <cstdint>

struct PlayListEntry;
struct ProjektInfo;
struct RangeInfo;

struct RangeDescription {
  int32_t rd_Start, rd_End;
  int32_t rd_LowerValue, rd_UpperValue;
  const char* rd_Name;
};

// The entry that stands for the whole project; never copied. (Copies of
// entries between projects are the model's CopyRangesInSpan and PasteRangesAt.)
constexpr const char* kRangeAllName = "All";
// Marker strip height of the ruler area.
constexpr int32_t kMarkerRowHeight = 22;

PlayListEntry* NewRangeEntry(ProjektInfo* projekt, const RangeDescription* description);
PlayListEntry* FindRangeEntryByName(ProjektInfo* projekt, const char* name);
PlayListEntry* StoreRangeAsNumbered(ProjektInfo* projekt, int32_t number, int32_t highest);

void SetRangeInfo(ProjektInfo* projekt, RangeInfo* target, const RangeInfo* source);
void SetRangeLeftRight(ProjektInfo* projekt, int32_t left, int32_t right);
void MoveRangeInfo(ProjektInfo* projekt, int32_t mode, int32_t amount);
void ShiftRangeInfo(ProjektInfo* projekt, int32_t mode, int32_t amount);
// While set (a range drag runs), moves by command change nothing.
void SetRangeDragActive(bool active);

void SetRangeMarkers(ProjektInfo* projekt, int32_t start, int32_t end);
int32_t SelectRangeAtRulerClick(ProjektInfo* projekt, int32_t x, int32_t y);
int32_t GetShuttleZoomStep(int32_t y, int32_t pressY, int32_t lastStep);
