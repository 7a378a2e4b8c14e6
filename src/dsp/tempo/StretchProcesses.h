// The fixed table of concurrent stretch processes: the main process of each
// grain mode, the voice processes and one process per source segment.
#pragma once

#include <cstdint>

constexpr int32_t kStretchProcessCount = 40;
constexpr int32_t kStretchPositionUnset = 800000000;
constexpr int32_t kStretchNone = -999;

enum StretchProcessKind : int32_t {
  STRETCH_PROCESS_MAIN = 0,
  STRETCH_PROCESS_SEGMENT = 4,
};

struct StretchProcess {
  int32_t sp_SlotEnd = 0;  // source frames
  int32_t sp_DataEnd = 0;  // kStretchPositionUnset until known
  int32_t sp_Position1 = 0;
  int32_t sp_Position2 = 0;
  int32_t sp_OutputDataEnd = 0;
  int32_t sp_Work[5] = {};
  double sp_WorkRatio = 0.0;
  int32_t sp_Available = 0;
  int32_t sp_LoopStart = 0;
  int32_t sp_LoopStartCopy = 0;
  int32_t sp_OutputPosition = 0;      // output frames written so far
  int32_t sp_SourceReadPosition = 0;  // source frames consumed so far
  int32_t sp_Counters[4] = {};        // [0] counts the grains made
  int32_t sp_FurtherCount = 0;
  int32_t sp_RestartMark = 0;
  int32_t sp_EndMark = 0;
  int32_t sp_Active = 0;
  int32_t sp_Kind = STRETCH_PROCESS_MAIN;
  int32_t sp_Index = 0;
  int32_t sp_DataEndKind = 0;  // 1: carries the end of the data
  int32_t sp_Cleared1 = 0;
  int32_t sp_Finished = 0;
  int32_t sp_Cleared2 = 0;
  int32_t sp_Cleared3 = 0;
  int32_t sp_NoReadAhead = 0;  // 1: not counted for the furthest read position
  int32_t sp_Sequence = 0;
  int32_t sp_PhaseVocoder = 0;
  int32_t sp_GrainLength = 0;
  int32_t sp_FadeLength = 0;
  int32_t sp_PvSizeIndex = 0;
  int32_t sp_Settings[4] = {};
  // What the grain modes keep for the grains of the slot.
  int32_t sp_FadeInLength = 0;
  int32_t sp_FadeOutLength = 0;
  int32_t sp_FirstGrain = 0;  // 1: the next grain is the slot's first
  int32_t sp_LastGrain = 0;   // 1: the next grain is the slot's last
};

struct StretchProcessTable {
  StretchProcess spt_Slots[kStretchProcessCount];
  int32_t spt_Spare = 0;
  int32_t spt_Sequence = 0;
  int32_t spt_OutputDataEnd = kStretchPositionUnset;
};

void InitStretchProcesses(StretchProcessTable* table, StretchProcess* tmpl);
// Indexes 0 to 39; any other index (the free-slot search's -999 among them)
// is reported and starts nothing.
void StartStretchProcess(StretchProcessTable* table, int32_t index, const StretchProcess* tmpl);
int32_t FindFreeStretchProcess(const StretchProcessTable* table);
void MarkStretchDataEnd(StretchProcessTable* table, int32_t position, double ratio);
void SetDataEndProcessPositions(StretchProcessTable* table, int32_t position, int32_t dataEnd, double ratio,
                                int32_t target);
void EndFinishedStretchProcesses(StretchProcessTable* table);
int32_t AnyStretchProcessFlagged(const StretchProcessTable* table);
void ResetStretchProcesses(StretchProcessTable* table, bool restart);
void ClearStretchProcesses(StretchProcessTable* table);
int32_t GetFurthestWritePosition(const StretchProcessTable* table);
int32_t GetFurthestReadPosition(const StretchProcessTable* table);
int32_t GetTableDataEnd(const StretchProcessTable* table);
