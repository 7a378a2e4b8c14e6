// Waveform overviews: one peak value per 128 elements of each channel, kept
// in the sample's overview sample (and one level further in that one's own
// overview), written block by block by overview-mode pointers and rebuilt on
// demand for ranges.
#pragma once

#include <cstdint>

struct VPointer;
struct SampleInfo;
struct ProjektInfo;

// Elements of one channel per overview value.
constexpr int32_t kOverviewFactor = 128;
// Bit of the arranger's draw-mode setting that suppresses overviews.
constexpr int32_t kDrawModeNoOverviews = 0x4;

// The overview of the block the pointer leaves; 0 on an alignment error.
int32_t BuildSubSampleForPage(VPointer* pointer);
// Rebuilds the overview values of a range of one sample; always 1.
int32_t UpdateSampleOverview(SampleInfo* sample, int64_t first, int64_t count, int32_t progress);
// Both overview levels of every track for a range (frames for stereo
// projects); 0 for a null project.
int32_t UpdateProjektOverviewRange(ProjektInfo* projekt, int32_t first, int32_t count);
// The second level of every track from the first; the track count.
int32_t UpdateProjektOverview(ProjektInfo* projekt, int32_t progress);

// The largest magnitude of a group: max(largest, -smallest limited to
// `limit`), both starting from 0.
int32_t PeakByte(const int8_t* values, int32_t count);
int32_t PeakShort(const int16_t* values, int32_t count);
float PeakFloat(const float* values, int32_t count);

// Page level: a block's data summarised into the sample's overview at
// overviewAddress.
void PageOverviewByte(SampleInfo* sample, int32_t overviewAddress, int32_t count, const int8_t* data);
void PageOverviewByteStereo(SampleInfo* sample, int32_t overviewAddress, int32_t count, const int8_t* data);
void PageOverviewShort(SampleInfo* sample, int32_t overviewAddress, int32_t count, const int16_t* data);
void PageOverviewShortStereo(SampleInfo* sample, int32_t overviewAddress, int32_t count, const int16_t* data);
void PageOverviewFloat(SampleInfo* sample, int32_t overviewAddress, int32_t count, const float* data);
void PageOverviewFloatStereo(SampleInfo* sample, int32_t overviewAddress, int32_t count, const float* data);

// Range level, through pointers.
void RebuildOverviewByte(SampleInfo* sample, int64_t first, int64_t count, int32_t progress);
void RebuildOverviewByteStereo(SampleInfo* sample, int64_t first, int64_t count, int32_t progress);
void RebuildOverviewShort(SampleInfo* sample, int64_t first, int64_t count, int32_t progress);
void RebuildOverviewShortStereo(SampleInfo* sample, int64_t first, int64_t count, int32_t progress);
void RebuildOverviewFloat(SampleInfo* sample, int64_t first, int64_t count, int32_t progress);
void RebuildOverviewFloatStereo(SampleInfo* sample, int64_t first, int64_t count, int32_t progress);
