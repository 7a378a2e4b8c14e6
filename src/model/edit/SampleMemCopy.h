// Copies of spans of sample data between tracks (or within one track),
// through the page cache one run between block edges at a time, level by
// level down the waveform overviews.
#pragma once

#include <cstdint>

struct ProjektInfo;
struct SampleInfo;

// Positions and lengths in elements; textId names the progress text.
// Forward: safe for moves to lower addresses within one sample. Returns dst,
// or null when dst lacks an overview level that src has.
SampleInfo* CopySampleMemDown(SampleInfo* src, SampleInfo* dst, int64_t srcStart, int64_t dstStart, int64_t length,
                              int32_t textId);
// Backward: safe for moves to higher addresses within one sample.
SampleInfo* CopySampleMemUp(SampleInfo* src, SampleInfo* dst, int64_t srcStart, int64_t dstStart, int64_t length,
                            int32_t textId);
// Per element width (1, 2 and, for float tracks, 4 bytes).
void CopySampleMemDownByte(SampleInfo* src, SampleInfo* dst, int64_t srcStart, int64_t dstStart, int64_t length,
                           int32_t textId);
void CopySampleMemDownShort(SampleInfo* src, SampleInfo* dst, int64_t srcStart, int64_t dstStart, int64_t length,
                            int32_t textId);
void CopySampleMemUpByte(SampleInfo* src, SampleInfo* dst, int64_t srcStart, int64_t dstStart, int64_t length,
                         int32_t textId);
void CopySampleMemUpShort(SampleInfo* src, SampleInfo* dst, int64_t srcStart, int64_t dstStart, int64_t length,
                          int32_t textId);
// Frames of every track of src to the track of the same index in dst: 1
// when every pair took the whole range, 0 when the range reaches past either
// project or a track's data could not be read or written.
int32_t CopySampleRangeBetweenProjekts(ProjektInfo* src, ProjektInfo* dst, int32_t srcStart, int32_t length,
                                       int32_t dstStart, int32_t textId);
