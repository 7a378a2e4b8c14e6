// Picture media projects and stills: a still picture in a movie is a media
// project of its own with one track and a picture object. Here such projects
// are made from files and duplicated, a new slide's default length is
// worked out, rotation angles become quarter-turn codes, the picture
// accessors of arrangement objects live, and pictures are exported as JPEG
// files of a given size.
#pragma once

#include "platform/win/WinTypes.h"

#include <cstdint>
#include <string>

#include "platform/gdi/Gdi.h"

struct ProjektInfo;
struct PlayListEntry;
struct SampleInfoView;
class CBMP;

// The settings key of the default slide length (section "Project"): seconds
// when positive, frames when negative, 20 seconds for 0.
constexpr const char* kDefaultSlideLengthSection = "Project";
constexpr const char* kDefaultSlideLengthKey = "DefaultSlideLength";
constexpr int kDefaultSlideLengthValue = 10;

// Sample length of a new slide for the movie (the active one without it).
int32_t GetDefaultPictureLength(ProjektInfo* movie);

// Degrees to a quarter-turn code 0..3 (nearest quarter, 45 rounding down).
int AngleToQuarterRotation(double degrees);
// Bits 0-1 of a rotation word as degrees.
double RotationCodeToDegrees(uint32_t rotation);
// Replaces bits 0-1 of the object's rotation and flushes its picture cache
// from level 2 on; false (and nothing flushed) when the code is the same.
bool SetPLEQuarterRotation(PlayListEntry* object, int code);
// Whether a picture of that size shows upright on screen once the object's
// quarter turn is applied.
bool IsDisplayedPortrait(LONG width, LONG height, const PlayListEntry* object);

// Accessors through arrangement objects and media projects.
CBMP* GetPLEPictureObject(const PlayListEntry* object);
SIZE GetPictureObjectResolution(const PlayListEntry* object);
SIZE GetPictureProjectResolution(ProjektInfo* project);
bool PLEPictureHasAlpha(const PlayListEntry* object);
// Flushes the object's picture cache by level; other levels than 1 also mark
// the object as needing a new thumbnail (ple_Flags bit 0x800).
bool FlushPictureObjectCache(PlayListEntry* object, LONG level);
// The previous level; 5 when the object has no picture.
LONG SetPictureObjectQualityLevel(PlayListEntry* object, LONG level);

// A new picture media project of the file for the movie (may be null);
// null when the file loads as no picture.
ProjektInfo* CreatePictureProjekt(const char* path, ProjektInfo* movie, DWORD* loadFlags);
// The result of a duplication: the new project and its first track.
struct DuplicateProjektResult {
  ProjektInfo* dpr_Projekt;
  void* dpr_Track;
};
ProjektInfo* DuplicateBMPProject(ProjektInfo* source, DuplicateProjektResult* result);

// Writes the picture as a JPEG file: at its own size when both sides are
// multiples of 4 and it fits maxSize (0: any size), else at the requested
// size rounded down to multiples of 4: without a position the picture fitted
// and centred, with one the object's frame rendered there (a portrait
// picture rendered wider and its middle taken). 1 on success.
int ExportPictureAsJpeg(const char* source, const char* target, DWORD maxSize, LONG width, LONG height,
                        const PlayListEntry* object, int32_t position);
// The same for the file of the object's media project.
int ExportPLEPictureAsJpeg(const PlayListEntry* object, const char* target, DWORD maxSize, LONG width, LONG height,
                           int32_t position);
// IsJpegFileWithinSize for the file of the object's media project.
bool IsPLEJpegWithinSize(const PlayListEntry* object, LONGLONG maxSize, bool jpegOnly);
// Frees the still the effects keep of the media project.
void FreeProjectStill(ProjektInfo* project);
// The object's picture drawn into its frame cell of the view (draw mode 2:
// from the picture at its own size).
void DrawPLEPicture(HDC dc, ProjektInfo* movie, const SampleInfoView* view, PlayListEntry* object, int drawMode);

// The folder a file dialog of the type starts in: the project's (or the
// movie using a media project) where the type belongs to it, else the
// fallback, else the program's HD project, movie or recording folder.
std::string GetFolderForFileType(int type, ProjektInfo* project, const char* fallback);
// Remembers the folder for the type: the program's folders when no movie
// owns the type, a movie's own recording folder for type 43.
void SetFolderForFileType(int type, ProjektInfo* project, const char* folder);

// Lets the model free and copy picture objects with their media projects:
// a deleted project's picture object goes with it (after whatever the
// formats' services free), a copied picture object gets a media project of
// its own. Installed after the formats' services.
void InstallPictureServices();
