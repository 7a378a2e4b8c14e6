// Moving the play range of the active movie by whole bars with keys while it
// plays: 'k' one bar later, 'm' one bar earlier, Ctrl with 'a' to 'i' a
// range of one to nine bars. A move that would cut the part being played is
// held back until the play position has passed it.
#pragma once

#include <cstdint>
#include <mutex>

#include "platform/win/WinTypes.h"

struct MarkerListEntry;
struct ProjektInfo;

class CSmartPreviewRange {
 public:
  CSmartPreviewRange() = default;
  virtual ~CSmartPreviewRange() = default;

  void Clear();
  bool OnKey(UINT key, WPARAM, LPARAM, ProjektInfo* project);
  // The marker's position when nothing changes, else 0.
  int32_t MoveStart(int32_t bars);
  int32_t MoveEnd(int32_t bars);
  // The new position, or -1 without the marker.
  int32_t ComputeStart(MarkerListEntry* start, int32_t bars);
  int32_t ComputeEnd(MarkerListEntry* end, int32_t bars);
  void OnTick(int32_t playPosition);

  ProjektInfo* Project() const { return m_Project; }
  int32_t PendingStart() const { return m_PendingStart; }
  int32_t PendingEnd() const { return m_PendingEnd; }

 private:
  std::recursive_mutex m_Lock;
  ProjektInfo* m_Project = nullptr;
  int32_t m_PendingStart = -1;
  int32_t m_PendingEnd = -1;
};

void CreateSmartPreviewRange();
void DeleteSmartPreviewRange();
CSmartPreviewRange* GetSmartPreviewRange();
bool HandleSmartPreviewRangeKey(UINT key, WPARAM, LPARAM, ProjektInfo* project);
void SmartPreviewRangeTick(int32_t playPosition);
