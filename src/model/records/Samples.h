// Tracks and media data: creation in the sample modes, the wave header,
// length changes, deletion, the user count and the sample and overview file
// names.
#pragma once

#include <cstdint>

#include "records/Sample.h"

struct ProjektInfo;

void InitSampleParams(SampleParams* params);
SampleInfo* CreateSample(ProjektInfo* projekt, SampleParams* params, const char* name, bool report);
void DeleteSample(ProjektInfo* projekt, SampleInfo* sample);
void DeleteOneSample(ProjektInfo* projekt, SampleInfo* track);
bool SetSampleSize(ProjektInfo* projekt, SampleInfo* sample, int64_t length);
bool SetSampleSizeSub(SampleInfo* sample, int64_t length);
bool SetSampleSizeAdd(ProjektInfo* projekt, SampleInfo* sample, int64_t length);
void FreeSampleData(ProjektInfo* projekt, SampleInfo* sample);
int32_t FinishWaveFile(ProjektInfo* projekt, SampleInfo* sample);
void LockSample(SampleInfo* sample);
void UnLockSample(SampleInfo* sample);
void SetSampleFormat(SampleInfo* sample, int32_t bits, int32_t bytes);
bool CheckOverviewFileLength(SampleInfo* sample, const char* name, uint32_t flags);
bool CreateOverviewSamples(ProjektInfo* projekt, SampleInfo* sample, SampleParams* params, const char* name,
                           uint32_t createFlags, bool compute);
bool CreateMissingOverviews(ProjektInfo* movie);

// Sample and overview file names; the index is written in hexadecimal.
void BuildSampleFileName(const char* folderPath, const char* namePath, int32_t index, char* result, uint32_t flags,
                         int32_t trackCount, const char* extension, const char* fullName);
void BuildSampleFileNameFromPath(const char* path, int32_t index, char* result, uint32_t flags, int32_t trackCount);
void BuildSampleHFileName(const char* folder, const char* namePath, int32_t index, char* result, bool alternative);
void SetSampleHFileExtension(const char* path, int32_t index, char* result, bool alternative);

TrackTempEmbedded* GetTrackTempData(SampleInfo* track);
