#include "project/wave/WaveChunks.h"

int32_t ReadWaveExtraChunks(ProjektInfo*, HMMIO, const char*) { return 0; }
int32_t WriteWaveInfoChunks(ProjektInfo*, HMMIO, const char*, int32_t) { return 1; }
void SetWaveInfoStrings(ProjektInfo*, bool) {}
int32_t ReadDspMarkerChunks(ProjektInfo*, int32_t) { return 0; }
void CopyProjektInfoChunks(ProjektInfo*, const ProjektInfo*) {}
int32_t ReadWaveFileInfo(WaveFileInfoTexts*, HMMIO, const char*) { return 0; }
SampleInfo* FindTrackByKey(ProjektInfo*, int32_t) { return nullptr; }
void** AppendToPointerArray(void** array, int32_t*, void*) { return array; }
bool IsValidProjectBPM(const PiRvRecord*, int32_t) { return false; }
void InstallWaveChunkServices() {}
FOURCC RiffInfoTextId(int32_t) { return 0; }
RiffSampleInfo* GetRiffSampleInfo(ProjektInfo*, bool) { return nullptr; }
void FreeRiffSampleInfo(ProjektInfo*) {}
const char* GetProjektInfoText(const ProjektInfo*, int32_t) { return ""; }
void SetProjektInfoText(ProjektInfo*, int32_t, const char*) {}
