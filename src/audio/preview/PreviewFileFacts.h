// Facts about a file before a preview lays it into a movie: how long it will
// be there, in the movie's samples and at the movie's tempo, its sample rate
// and tempo, and whether the smart preview handles it. Answers come from the
// file, or from the project when the file is open as one. The length, rate
// and tempo queries each keep their last answer for the rest of the process.
#pragma once

#include <cstdint>

struct ProjektInfo;

// The size of one physical file entry ("file" chunk) and where its path lies.
constexpr int32_t kPhysFileEntrySize = 2296;
constexpr int32_t kPhysFileEntryPathOffset = 1780;

ProjektInfo* FindLoadedPreviewProject(const char* path);
int32_t GetProjectContentLength(ProjektInfo* project, int32_t sampleRate);
// Samples; -1 unreadable or no media file, -2 and -3 unsupported.
int32_t GetMediaFileLength(const char* path);
int32_t GetMediaFileSampleRate(const char* path);
int32_t GetPreviewFileLength(const char* path);
int32_t GetPreviewFileSampleRate(const char* path);
double GetPreviewFileBPM(const char* path);
double ReadSoundPoolTempo(const char* path);
double GetPreviewTempoFactor(ProjektInfo* project, double fileTempo);
int32_t GetPreviewLengthInProject(ProjektInfo* project, const char* path);
uint32_t GetPhysicalProjectMediaFlags(ProjektInfo* project);
bool IsStreamUrl(const char* path);
bool IsHelpBitmapPath(const char* path);
// The entries (count x kPhysFileEntrySize bytes, freed with
// FreeProjectPhysFileList) of a project file's "phys" lists.
bool ReadProjectPhysFileList(const char* path, uint8_t** entries, int32_t* count);
void FreeProjectPhysFileList(uint8_t* entries, int32_t count);
int32_t CountProjectPhysFiles(const char* path);
bool IsSingleAudioProjectFile(const char* path);
bool HasSingleAudioObject(ProjektInfo* project);
bool IsSmartPreviewFile(const char* path, int32_t type);
bool IsProjectFileType(int32_t type);
bool IsSmartPreviewableType(int32_t type);
// The tempo ratio of the arrangement model: project over file tempo,
// doubled or halved (at most 100 times) into lower..upper.
double ComputeTempoFactor(double lower, double upper, double fileTempo, double projectTempo, double fallback);
// Forgets the remembered answers (tests, and a new program run).
void ForgetPreviewFileFacts();
