// The file side of a sample: the sample file or wave file of a disk sample,
// its header, its length and the overview file check.
#pragma once

#include <cstdint>

#include "records/Sample.h"

struct ProjektInfo;

// Mode 2: a new file (or, with SF_WAVE_EXISTS, an existing wave opened as it
// is). Mode 6: an existing file, checked when it is a wave.
bool FileSampleInfo(ProjektInfo* projekt, SampleInfo* sample, int64_t elements, int32_t bits, const char* name,
                    uint32_t flags, const SampleParams* params);
bool OpenSampleInfo(SampleInfo* sample, int64_t elements, int32_t bits, const char* name, uint32_t flags, bool report,
                    const SampleParams* params);
// Closes the sample's file (the record stays).
void CloseSampleFile(SampleInfo* sample);
// Sets the file's length for `length` elements; false when it does not come out so.
bool ResizeSampleFile(SampleInfo* sample, int64_t length);
void TraceSampleNote(const char* text);
