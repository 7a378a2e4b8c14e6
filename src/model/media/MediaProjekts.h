// Media projects from sound files and the other media a movie uses: loading
// a wave into a memory or hard-disk media project, opening a wave or decoded
// file in place, opening by expected kind, picture, title, MIDI and video
// media projects, adapting a new media project to the movie it is meant for,
// and the look-ups by file name.
#pragma once

#include <cstdint>

#include "platform/win/Mmio.h"

struct ProjektInfo;
struct NewProjektParams;
struct PlayListEntry;

// Expected kinds of OpenSampleFileByType.
constexpr int32_t SAMPLE_KIND_MEDIA = 32;
constexpr int32_t SAMPLE_KIND_HD_PROJECT = 2;
constexpr int32_t SAMPLE_KIND_RAM_PROJECT = 1;
// Options.
constexpr uint32_t SAMPLE_OPEN_PREVIEW = 0x1;
constexpr uint32_t SAMPLE_OPEN_NOT_INSERTABLE = 0x2;
constexpr uint32_t SAMPLE_OPEN_TO_ARRANGEMENT = 0x8;  // the file is added to an arrangement
constexpr uint32_t SAMPLE_OPEN_QUIET = 0x20;          // no requester; no report of the new project
constexpr uint32_t SAMPLE_OPEN_NO_PROGRESS = 0x80;
constexpr uint32_t SAMPLE_OPEN_SOUND_LOADER_200 = 0x200;
constexpr uint32_t SAMPLE_OPEN_TAKE_OVERVIEW_UNCHECKED = 0x800;
constexpr uint32_t SAMPLE_OPEN_QUIET_LOAD = 0x10000;
constexpr uint32_t SAMPLE_OPEN_ADAPT = 0x2000000;  // the media may adapt the movie
constexpr uint32_t SAMPLE_OPEN_DECODED = 0x20000000;
constexpr uint32_t LOAD_SAMPLE_QUIET = 0x20000;
// Process commands of the adaption.
constexpr int32_t kCommandResample = 33150;
constexpr int32_t kCommandTimestretch = 33151;
constexpr int32_t kCommandPitchshift = 33152;

// The program settings the adaption reads ("Factors" "Flags4"; default 0xEA0).
uint32_t GetMediaFlags4();
void SetMediaFlags4(uint32_t flags);

int32_t IsMediaProjektUsedInProjekt(ProjektInfo* projekt, const ProjektInfo* media);
void RefreshProjektsUsingMediaProjekt(ProjektInfo* media, bool markChanged);
// The lists FindProjektByFileName looks in.
constexpr uint32_t PROJEKT_LIST_MEDIA = 0x1;
constexpr uint32_t PROJEKT_LIST_MOVIES = 0x2;
ProjektInfo* FindProjektByFileName(const char* fileName, uint32_t lists);
ProjektInfo* FindMediaProjektByPath(const char* fileName, const char* folder);
PlayListEntry* FindSourceObjectAtTime(ProjektInfo* movie, int32_t time);
ProjektInfo* GetClipboardProjekt(int32_t kind);
const char* GetNoiseSampleName();
ProjektInfo* FindNoiseSampleProjekt();
void ReleaseNoiseSampleProjekt(ProjektInfo* projekt);
// A new noise print sample like the source (its first track counts one use),
// in the folder "NoisePrintSamples" of the program's home folder.
ProjektInfo* CreateNoisePrintSample(ProjektInfo* source, int32_t length);

ProjektInfo* LoadSampleProjektFromFile(HMMIO file, int32_t switchValue, uint32_t options, const char* path,
                                       PlayListEntry* object, uint32_t objectOptions);
ProjektInfo* OpenSampleFileByType(const char* path, int32_t switchValue, int32_t expectedKind, uint32_t options);
ProjektInfo* LoadSampleFile(const char* path, uint32_t options, ProjektInfo* movie, float targetTempo);
ProjektInfo* LoadSampleFileAsProjekt(const NewProjektParams* params, HMMIO file, const char* path, ProjektInfo* movie,
                                     float targetTempo, const char* name, const char* folder);
// A media project of one picture, title, MIDI or video track for the file;
// null when the kind needs a reader and none opens the file.
ProjektInfo* OpenStreamMediaProjekt(const char* path, int32_t typeCode, ProjektInfo* movie);
// The stream type of titles.
inline constexpr int32_t kTitleStreamType = 111;
// A title's media project named after `path` (its template) at the rate
// (0: 48000), whether that file is there or not: a title is drawn from its
// record, not from a file.
ProjektInfo* NewTitleMediaProjekt(const char* path, int32_t sampleRate);

ProjektInfo* OpenWaveAsMediaProjekt(const char* path, bool lookForLoaded, bool throughDecoder, PlayListEntry* object);
ProjektInfo* OpenWaveAsMediaProjektEx(const char* path, int32_t ignored, bool readChunks);
// The clipboard project of the project's kind, made anew; null when the old
// one stays open (message 1606) or the project has no tracks.
ProjektInfo* CreateClipboardProjekt(ProjektInfo* projekt, int32_t length);
int32_t SaveMediaProjektToProjectFile(ProjektInfo* media);
// 0 or 1; only 8- and 16-bit media are written (else message 1483 and 0).
int32_t ExportMediaProjektAsWave(ProjektInfo* media, char* pathBuffer, int32_t ignored, const char* path);
// Deletes a hard-disk project's file, its overview files and (when asked)
// its sample files: the given one, else each track's by name. Message 1513
// and 1 for a file that is no hard-disk project; 0 when a file that exists
// cannot be deleted or the project file cannot be opened, else 1.
int32_t DeleteHDProjectFiles(const char* path, bool deleteSampleFiles, const char* sampleFileName);
// Closes the project; a hard-disk media project then loses its files (not
// the media file it reads in place). 0 for null, else the deletion's result
// (1 for any other project).
int32_t CloseAndDeleteMediaProjekt(ProjektInfo* projekt);
ProjektInfo* AdaptMediaRateToMovie(ProjektInfo* media, ProjektInfo* movie, const char* marker);

ProjektInfo* AdaptMediaProjektToMovie(ProjektInfo* movie, ProjektInfo* media, float targetTempo);
ProjektInfo* AdaptLoadedMediaToMovie(ProjektInfo* media, ProjektInfo* movie, float targetTempo);
