/*
 * Hands out table slots to concurrent stretch processes and tracks where the input data ends. A
 * slot is filled from a template and counts as taken while sp_Active is 1, the one field the
 * free-slot search looks at. Initialise the table first, since it also completes the template that
 * later starts copy from. The data end stays at kStretchPositionUnset until it is known, and the
 * furthest read and write positions are maxima over the slots. Nothing here locks the table.
 */
#include "dsp/tempo/StretchProcesses.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "dsp/tempo/TempoDiagnostics.h"

namespace {
constexpr const char* kTooFewProcesses = "19 Prozesse reichen nicht";
void ReportTooFew() { ReportStretchDiagnostic(5, 1, 0, kTooFewProcesses); }
// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int32_t RoundToNearest(double value) { return static_cast<int32_t>(std::llround(value)); }
}  // namespace

void InitStretchProcesses(StretchProcessTable* table, StretchProcess* tmpl) {
  if (!table || !tmpl) return;
  // The template itself is changed before the copy, so slots started from it later carry the same
  // two derived values.
  tmpl->sp_DataEnd = tmpl->sp_SlotEnd;
  tmpl->sp_LoopStartCopy = tmpl->sp_LoopStart;
  for (StretchProcess& slot : table->spt_Slots) slot = *tmpl;
  table->spt_Spare = 0;
  table->spt_Sequence = 0;
  table->spt_OutputDataEnd = tmpl->sp_OutputDataEnd;
}

void StartStretchProcess(StretchProcessTable* table, int32_t index, const StretchProcess* tmpl) {
  if (!table || !tmpl) return;
  if (index < 0 || index >= kStretchProcessCount) {
    ReportTooFew();
    return;
  }
  StretchProcess& slot = table->spt_Slots[index];
  // A busy slot is only reported; the start goes on and replaces the process in it.
  if (slot.sp_Active) ReportTooFew();
  slot.sp_SlotEnd = tmpl->sp_SlotEnd;
  slot.sp_DataEnd = tmpl->sp_DataEnd;
  slot.sp_Position1 = tmpl->sp_Position1;
  slot.sp_Position2 = tmpl->sp_Position2;
  slot.sp_LoopStart = tmpl->sp_LoopStart;
  slot.sp_LoopStartCopy = tmpl->sp_LoopStartCopy;
  slot.sp_Kind = tmpl->sp_Kind;
  slot.sp_DataEndKind = tmpl->sp_DataEndKind;
  slot.sp_Available = tmpl->sp_Available;
  std::memcpy(slot.sp_Work, tmpl->sp_Work, sizeof slot.sp_Work);
  slot.sp_WorkRatio = tmpl->sp_WorkRatio;
  slot.sp_PhaseVocoder = tmpl->sp_PhaseVocoder;
  slot.sp_GrainLength = tmpl->sp_GrainLength;
  slot.sp_FadeLength = tmpl->sp_FadeLength;
  slot.sp_PvSizeIndex = tmpl->sp_PvSizeIndex;
  std::memcpy(slot.sp_Settings, tmpl->sp_Settings, sizeof slot.sp_Settings);
  slot.sp_Index = index;
  // Numbers the starts in order, so the age of two processes can be compared even when slots are
  // reused.
  slot.sp_Sequence = table->spt_Sequence++;
  slot.sp_Active = 1;
  std::fill(std::begin(slot.sp_Counters), std::end(slot.sp_Counters), 0);
  slot.sp_FurtherCount = 0;
  slot.sp_Cleared1 = slot.sp_Finished = slot.sp_Cleared2 = slot.sp_Cleared3 = 0;
}

int32_t FindFreeStretchProcess(const StretchProcessTable* table) {
  if (!table) return kStretchNone;
  for (int32_t i = 0; i < kStretchProcessCount; ++i)
    if (!table->spt_Slots[i].sp_Active) {
      // The last slot is still handed out, but the report comes now because the table is full once
      // it is started.
      if (i == kStretchProcessCount - 1) ReportTooFew();
      return i;
    }
  return kStretchNone;
}

void MarkStretchDataEnd(StretchProcessTable* table, int32_t position, double ratio) {
  if (!table) return;
  for (StretchProcess& slot : table->spt_Slots)
    if (slot.sp_Active && slot.sp_DataEnd == kStretchPositionUnset) {
      slot.sp_DataEnd = position;
      // The slots count output frames on the grain-output axis, which runs at
      // the source rate divided by the ratio the entry passes.
      slot.sp_OutputDataEnd = ratio != 0.0 ? RoundToNearest(position / ratio) : position;
    }
  if (table->spt_OutputDataEnd == kStretchPositionUnset) table->spt_OutputDataEnd = RoundToNearest(position * ratio);
}

void SetDataEndProcessPositions(StretchProcessTable* table, int32_t position, int32_t dataEnd, double ratio,
                                int32_t target) {
  if (!table) return;
  for (StretchProcess& slot : table->spt_Slots)
    if (slot.sp_DataEndKind == 1) {
      slot.sp_SlotEnd = position;
      slot.sp_DataEnd = dataEnd;
      slot.sp_OutputDataEnd = RoundToNearest(position * ratio);
      // Rounding can miss the target by one frame: position 1001 at ratio 1.5 gives 1502, which
      // becomes a target of 1501. The 64-bit difference cannot overflow.
      if (std::abs(static_cast<int64_t>(slot.sp_OutputDataEnd) - target) < 2) slot.sp_OutputDataEnd = target;
    }
}

void EndFinishedStretchProcesses(StretchProcessTable* table) {
  if (!table) return;
  for (StretchProcess& slot : table->spt_Slots) {
    if (slot.sp_Kind != STRETCH_PROCESS_SEGMENT) continue;
    // Slots of other kinds never get here, so reaching the end of their source does not free them.
    if (slot.sp_Active && slot.sp_SourceReadPosition >= slot.sp_SlotEnd) slot.sp_Active = 0;
    if (slot.sp_Finished == 1) slot.sp_Active = 0;
  }
}

int32_t AnyStretchProcessFlagged(const StretchProcessTable* table) {
  if (!table) return 0;
  for (const StretchProcess& slot : table->spt_Slots)
    if (slot.sp_EndMark == 1) return 1;
  return 0;
}

// Neither branch touches sp_Active, so running processes stay in their slots.
void ResetStretchProcesses(StretchProcessTable* table, bool restart) {
  if (!table) return;
  for (StretchProcess& slot : table->spt_Slots) {
    if (restart) {
      slot.sp_Finished = 0;
      slot.sp_Cleared2 = 0;
      slot.sp_RestartMark = 1;
    } else {
      slot.sp_EndMark = 0;
    }
  }
}

void ClearStretchProcesses(StretchProcessTable* table) {
  if (!table) return;
  for (StretchProcess& slot : table->spt_Slots) {
    // Zero is not the unset mark: a cleared slot has sp_DataEnd 0, and MarkStretchDataEnd leaves
    // it alone even when active.
    std::memset(static_cast<void*>(&slot), 0, sizeof slot);
  }
}

// Inactive slots count too, so the maximum does not drop when a process ends.
int32_t GetFurthestWritePosition(const StretchProcessTable* table) {
  int32_t furthest = 0;
  if (table)
    for (const StretchProcess& slot : table->spt_Slots) furthest = std::max(furthest, slot.sp_OutputPosition);
  return furthest;
}

int32_t GetFurthestReadPosition(const StretchProcessTable* table) {
  int32_t furthest = 0;
  if (table)
    for (const StretchProcess& slot : table->spt_Slots)
      if (!slot.sp_NoReadAhead) furthest = std::max(furthest, slot.sp_SourceReadPosition);
  return furthest;
}

int32_t GetTableDataEnd(const StretchProcessTable* table) { return table ? table->spt_OutputDataEnd : 0; }
