/*
 * Moves the start and end markers of a movie in whole bars from key presses, also while the movie
 * plays. OnKey turns a key into MoveStart and MoveEnd calls, which get a bar position from
 * ComputeStart and ComputeEnd. With playback stopped the marker moves at once; during playback a
 * move may instead be parked in a pending field, which OnTick applies once the play position
 * allows it. Pending positions belong to one project and are dropped when another becomes active.
 * One shared instance serves the free functions at the end, which do nothing until it has been
 * created.
 */
#include "audio/preview/SmartPreviewRange.h"

#include <cmath>

#include "audio/playback/PlayUnit.h"
#include "audio/preview/BarGrid.h"
#include "model/edit/BlockOperations.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ShellServices.h"
#include "platform/ui/User.h"
#include "records/Projekt.h"
#include "records/Ranges.h"

namespace {

CSmartPreviewRange* smartPreviewRange = nullptr;

// Flags of the end marker's move: a movie with objects keeps its size.
constexpr uint32_t kEndMoveWithObjects = 99;
constexpr uint32_t kEndMoveEmpty = 103;

bool RangeProjectHasObjects(ProjektInfo* project) {
  for (PlayListEntry* object : MovieObjectsOf(project)) {
    (void)object;
    return true;
  }
  return false;
}

int32_t RoundBars(double value) { return static_cast<int32_t>(std::lround(value)); }

}  // namespace

void CSmartPreviewRange::Clear() {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  m_Project = nullptr;
  m_PendingStart = -1;
  m_PendingEnd = -1;
}

// Counts from the pending end if there is one, so repeated presses during playback add up: with 6
// bars pending, one more bar gives 7, wherever the marker still stands. Returns -1 without an end
// marker, and a result of 0 is replaced by a snap from sample 100.
int32_t CSmartPreviewRange::ComputeEnd(MarkerListEntry* end, int32_t bars) {
  if (!end) end = FindCursorEntry(m_Project, MARKER_END, nullptr);
  if (!end) return -1;
  const double base = m_PendingEnd > 0 ? m_PendingEnd : end->mle_StartSample;
  int32_t p = SnapToBar(base + bars * GetSamplesPerBar(m_Project), m_Project, 0.5);
  if (p == 0) p = SnapToBar(100, m_Project, 1.0);
  return p;
}

int32_t CSmartPreviewRange::ComputeStart(MarkerListEntry* start, int32_t bars) {
  if (!start) start = FindCursorEntry(m_Project, MARKER_START, nullptr);
  if (!start) return -1;
  const double base = m_PendingStart > 0 ? m_PendingStart : start->mle_StartSample;
  int32_t p = SnapToBar(base + bars * GetSamplesPerBar(m_Project), m_Project, 0.5);
  // The range keeps at least a bar.
  if (p == ComputeEnd(nullptr, 0)) p = SnapToBar(p - 100, m_Project, 0.0);
  return p < 0 ? 0 : p;
}

int32_t CSmartPreviewRange::MoveStart(int32_t bars) {
  if (!m_Project) m_Project = shell::GetActiveProjekt();
  MarkerListEntry* marker = FindCursorEntry(m_Project, MARKER_START, nullptr);
  if (!m_Project || !marker) return 0;
  const int32_t p = ComputeStart(marker, bars);
  if (p == marker->mle_StartSample) {
    m_PendingStart = -1;
    return p;
  }
  if (!PlaybackIsPlaying) {
    MoveCursorEntry(m_Project, marker, p, -1, 0, nullptr);
    return 0;
  }
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  // Only a first move to an earlier position is done at once during playback. A later start, or
  // any change while one is pending, waits for OnTick.
  if (p < marker->mle_StartSample && m_PendingStart < 0)
    MoveCursorEntry(m_Project, marker, p, -1, 0, nullptr);
  else
    m_PendingStart = p;
  return 0;
}

int32_t CSmartPreviewRange::MoveEnd(int32_t bars) {
  if (!m_Project) m_Project = shell::GetActiveProjekt();
  MarkerListEntry* marker = FindCursorEntry(m_Project, MARKER_END, nullptr);
  if (!m_Project || !marker) return 0;
  const int32_t p = ComputeEnd(marker, bars);
  if (p == marker->mle_StartSample || p == -1) {
    m_PendingEnd = -1;
    return marker->mle_StartSample;
  }
  const uint32_t flags = RangeProjectHasObjects(m_Project) ? kEndMoveWithObjects : kEndMoveEmpty;
  if (!PlaybackIsPlaying) {
    MoveCursorEntry(m_Project, marker, p, 0, flags, nullptr);
    return 0;
  }
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  // Mirror image of MoveStart: lengthening takes effect at once, shortening or changing a pending
  // end waits.
  if (p > marker->mle_StartSample && m_PendingEnd <= 0)
    MoveCursorEntry(m_Project, marker, p, 0, flags, nullptr);
  else
    m_PendingEnd = p;
  return 0;
}

void CSmartPreviewRange::OnTick(int32_t playPosition) {
  if (!m_Project) return;
  if (shell::GetActiveProjekt() != m_Project) {
    Clear();
    return;
  }
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  // The start is applied only after playback has passed it, so the play position stays behind the
  // new start marker.
  if (m_PendingStart >= 0 && m_PendingStart < playPosition) {
    if (MarkerListEntry* start = FindCursorEntry(m_Project, MARKER_START, nullptr))
      MoveCursorEntry(m_Project, start, m_PendingStart, -1, 0, nullptr);
    m_PendingStart = -1;
  }
  // The end is applied only while it still lies ahead of the play position; otherwise it stays
  // pending.
  if (m_PendingEnd > 0 && m_PendingEnd > playPosition) {
    if (MarkerListEntry* end = FindCursorEntry(m_Project, MARKER_END, nullptr)) {
      const uint32_t flags = RangeProjectHasObjects(m_Project) ? kEndMoveWithObjects : kEndMoveEmpty;
      MoveCursorEntry(m_Project, end, m_PendingEnd, 0, flags, nullptr);
    }
    m_PendingEnd = -1;
  }
}

bool CSmartPreviewRange::OnKey(UINT key, WPARAM, LPARAM, ProjektInfo* project) {
  ProjektInfo* target = project ? project : shell::GetActiveProjekt();
  if (!target) return false;
  if (m_Project != target) {
    std::lock_guard<std::recursive_mutex> hold(m_Lock);
    m_Project = target;
    m_PendingStart = m_PendingEnd = -1;
  }
  // As virtual key codes, 'k' and 'm' equal VK_ADD and VK_SUBTRACT, and 'a' to 'i' equal numpad 1
  // to 9. The end goes first here: in a one-bar range a start moved first would land on the end
  // and be pulled back.
  if (key == 'k') {
    MoveEnd(1);
    MoveStart(1);
    return true;
  }
  if (key == 'm') {
    MoveStart(-1);
    MoveEnd(-1);
    return true;
  }
  if ((GetKeyState(VK_CONTROL) & 0x8000) && key >= 'a' && key <= 'i') {
    const int32_t n = static_cast<int32_t>(key - 'a') + 1;
    MarkerListEntry* start = FindCursorEntry(m_Project, MARKER_START, nullptr);
    MarkerListEntry* end = FindCursorEntry(m_Project, MARKER_END, nullptr);
    if (!start || !end) return true;
    const double bar = GetSamplesPerBar(m_Project);
    const int32_t s = ComputeStart(start, 0);
    const int32_t e = RoundBars((end->mle_StartSample - s) / bar);
    // The final shift also allows for a pending end. With the marker at 4 bars, 6 pending and n =
    // 2, e is 4 and f is 6 - 2 = 4, so the end moves by 4 - 4 - 4 = -4 bars, from 6 to 2.
    const int32_t f = RoundBars((ComputeEnd(end, n - e) - s) / bar);
    MoveStart(0);
    MoveEnd(2 * n - e - f);
    // The two markers move together from now on.
    int32_t group = start->mle_Group ? start->mle_Group : GetFreeGroupId();
    if (group == 0) group = 1;
    start->mle_Group = end->mle_Group = group;
    return true;
  }
  // Any other key drops the pending moves and is reported as not handled.
  Clear();
  return false;
}

void CreateSmartPreviewRange() {
  if (!smartPreviewRange) smartPreviewRange = new CSmartPreviewRange();
}

void DeleteSmartPreviewRange() {
  delete smartPreviewRange;
  smartPreviewRange = nullptr;
}

CSmartPreviewRange* GetSmartPreviewRange() { return smartPreviewRange; }

bool HandleSmartPreviewRangeKey(UINT key, WPARAM wParam, LPARAM lParam, ProjektInfo* project) {
  return smartPreviewRange ? smartPreviewRange->OnKey(key, wParam, lParam, project) : false;
}

void SmartPreviewRangeTick(int32_t playPosition) {
  if (smartPreviewRange) smartPreviewRange->OnTick(playPosition);
}
