// Loading and saving projects: movies (".LRF", first chunk "SVIP"), HD
// projects (".HDP", "SHDP": a media project whose sample data live in wave
// files beside it) and memory projects ("SRAP": the sample data inside the
// project file), and the loader's entry for media files, which go to the
// model's opener.
//
// A load builds nothing until the whole file has been read and checked, so a
// refused file (with the loader's message) leaves every loaded project as it
// was. Every save writes a new file and renames it over the old one; a movie
// keeps its previous file as its backup (Trip.LRF -> Trip_BAK.LR_).
#pragma once

#include <cstdint>

#include "platform/win/Mmio.h"

struct ProjektInfo;
class CFileType;

// Load modes of LoadProjectFile.
constexpr int32_t kLoadModeMedia = 1;    // a media file as a media project
constexpr int32_t kLoadModeMixdown = 2;  // a media project made by a mixdown
constexpr int32_t kLoadModeSound = 3;    // a sound file
constexpr int32_t kLoadModeDefault = 5;  // whatever the file is
// The option words of LoadProjectFile are handed on to the media opener.
// LoadMovieFile: the movie comes from an editing content list of a disc.
constexpr uint32_t kLoadMovieFromDiscContent = 0x10;

// SaveVirtualProject modes.
constexpr int32_t kSaveMovieProjectReferences = 0;
constexpr int32_t kSaveMovieOriginalFiles = 1;  // media referenced by their original files
constexpr int32_t kSaveMovieCommand8 = 8;       // saved like mode 0

// The size of a movie's media reference record ("file" chunk).
constexpr size_t kMediaReferenceSize = 2296;

// A project file, a movie or a media file as a project; null on failure.
ProjektInfo* LoadProjectFile(const char* path, int32_t mode, ProjektInfo* parent, uint32_t options,
                             uint32_t highOptions, int32_t streamOption, float bpm, const CFileType* type);
ProjektInfo* LoadProjectFileDefault(const char* path, const CFileType* type);
// Whether the file holds a movie (whatever its name says).
bool IsMovieFileContent(const char* path);
// What LoadProjectFile hands a media file to: the model's
// OpenMediaFileAsProjekt unless another was set (tests without media files
// set their own). Null puts the model's back; returns the one before.
using MediaFileOpener = ProjektInfo* (*)(const char* path, int32_t option, ProjektInfo* movie, bool insertable,
                                         int32_t option2, uint32_t flags, int32_t last);
MediaFileOpener SetMediaFileOpener(MediaFileOpener opener);
// A quiet load asks nobody for a media file that the missing-file search
// does not find: the file is skipped, its objects left out, as when the user
// skips it. For loads the user did not ask for themselves (a style's loops).
// Returns whether loads were quiet before.
bool SetQuietProjectLoad(bool quiet);
bool IsQuietProjectLoad();
// Loads are quiet while it lives; then as before.
class QuietProjectLoad {
 public:
  QuietProjectLoad() : was_(SetQuietProjectLoad(true)) {}
  ~QuietProjectLoad() { SetQuietProjectLoad(was_); }
  QuietProjectLoad(const QuietProjectLoad&) = delete;
  QuietProjectLoad& operator=(const QuietProjectLoad&) = delete;

 private:
  bool was_;
};
// 0 with the project in *slot, else a non-zero error (0x80004005).
int32_t LoadProjectFileToSlot(ProjektInfo** slot, const char* path, int32_t mode, ProjektInfo* parent,
                              uint32_t options, uint32_t highOptions, int32_t streamOption, float bpm,
                              const CFileType* type);
// An HD ("SHDP") or memory ("SRAP") project file, or a movie; the open file
// may be null (the path is opened). Null on failure.
ProjektInfo* LoadProjectFromFile(const char* path, HMMIO file, int32_t switchValue, ProjektInfo* parent, int32_t a,
                                 int32_t b, int32_t c, uint32_t options, void* extra);
// A movie file; null on failure.
ProjektInfo* LoadMovieFile(const char* path, int32_t a, int32_t b, void* loadData, uint32_t options);

// From the "SHDP" chunk: selector 1 the track count (1 when not given), 2 the
// sample flags; 0 when the form or the chunk cannot be read.
int32_t ReadHDProjectField(const char* path, HMMIO file, int32_t selector, void* extra);
// The sample rate of a project file's header; -1 when unreadable.
int32_t ReadProjectFileSampleRate(const char* path);

// Writes a media project's project file at the full path ("SHDP" for a
// project of files, "SRAP" for one in memory); 1 on success, 0 on failure.
int32_t SaveProjectFile(ProjektInfo* projekt, const char* path, int32_t a, int32_t b);
// Writes a movie into pi_DirName + pi_FileName after the media projects it
// depends on; false on any failure (a CD-ROM folder with message 1645).
bool SaveVirtualProject(ProjektInfo* movie, int32_t mode);

// A movie's media reference record (kMediaReferenceSize bytes): the short
// fields of older files copied into the long ones where those are empty.
void NormalizeMediaReference(uint8_t* record);
// A record as read from a file: normalised, and its run-time mark (16 bits at
// byte 780) cleared.
void ConvertPhysicalFileEntry(uint8_t* record);
// Adds the media file path of every "file" record in the movie's "phys"
// lists to the array, sorted without case; 0 when a record cannot be read
// (what was read stays), else 1. The open file may be null.
class CSortStringArray;
int32_t ReadProjectMediaFiles(const char* moviePath, HMMIO file, CSortStringArray* paths);
// A preview's names: pi_FileName and pi_OriginalFileNameForHDP get ".PRV".
void SetPreviewExtension(ProjektInfo* projekt);

// Fills the model's registration points for the project files: the wave
// chunks, the loader and saver, and the readers below.
void InstallProjectFileServices();
// Only what the model's media projects ask of the project files
// (model/media/ProjectFileServices.h).
void InstallProjectFileReaders();
