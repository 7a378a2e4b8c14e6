// Saving, closing and naming projects: what the document's file commands
// and many other parts of the program call with a project.
#pragma once

#include <functional>

#include <cstdint>

struct ProjektInfo;

#include "audio/preview/SmartPreviewObject.h"  // PS_MARKED_FOR_CLOSE

// A movie's state flag: made new in this session (its first save is counted).
constexpr uint32_t PS_NEW_MOVIE = 0x1000;

// Set while a modal operation or a save runs: the close-all operations wait.
extern bool g_bProgramBusy;
// How many new movies were saved for the first time.
extern int32_t g_nFirstSaveCount;

// A media project through the media project writer, a movie through the
// movie writer with the mode (0 references, 1 original files, 8); other
// kinds fail. Success sets the change counter to 0.
bool SaveProjekt(ProjektInfo* projekt, int32_t mode);
// An HD media project is saved; false for other kinds or on failure.
bool SaveMediaProjektIfModified(ProjektInfo* projekt);
// Saves to the project's file, or asks for one when it has none yet.
bool SaveProjektOrSaveAs(ProjektInfo* projekt, int32_t mode);
// Asks for a file (the preset name or the project's as suggestion) and saves
// there; *cancelled tells a dialog the user cancelled.
bool SaveProjektAs(ProjektInfo* projekt, int32_t mode, const char* presetName, bool* cancelled);
// True when the path must not be written: a CD-ROM path (1645), or an
// existing file the user does not want overwritten (1642).
bool CheckSaveTarget(const char* path);
// 1500 with the project's path (and the access hint on systems that need it).
void ShowSaveFailedMessage(ProjektInfo* projekt);

// A movie closes its window (which may ask to save); media projects that are
// previewed or in use stay open. The result of the last step.
bool CloseProjekt(ProjektInfo* projekt);
// (Open projects marked for close are closed by the previews'
// CloseProjektsMarkedForClose, through CloseProjekt.)
void CloseMediaProjektsMarkedForClose();
// Closes every media project except the playing one; true when busy.
bool CloseAllProjekts();
// Closes every project and the temporary replay files; true when nothing
// is left open.
bool CloseEverything();
void ActivateProjektWindow(ProjektInfo* projekt);

// The first number from 1 to 99 that no open movie with the base name
// carries; 0 when all are taken.
int32_t FindFreeProjektNumber(const char* baseName);
// Counts up the trailing digits of the path's file name until the name is
// free (among open movies and/or files in its folder); false after 1000 tries.
bool MakeUniqueFileName(char* result, int32_t size, const char* path, bool checkOpenMovies, bool checkFiles,
                        bool raiseOnce, bool withoutFolder);

struct SampleInfo;
// Renaming a project's files when it takes a new name: the files stay in
// their folder and take the new base name; a name with a folder in it is
// refused. A rename that fails part-way takes back what it did (the old
// files open under their old names) and returns false; the mover reports
// why (1599 target exists, 1484 the move failed).
bool IsPlainProjektFileName(const char* name);
// A track's file and its overview file, when they carry the track file's name.
bool RenameTrackFile(SampleInfo* track, const char* newName);
bool RenameObjectSourceFile(SampleInfo* track, const char* newName);
// The track files of the media project, and for one kept in files (HD) its
// project file, saved first; then the project carries the new name.
bool RenameMediaProjektFiles(ProjektInfo* media, const char* newName);
// The HD media projects a new movie made for itself (their names begin with
// the movie's) follow the movie's new name.
bool RenameNewMovieMediaProjekts(ProjektInfo* movie, const char* newName);
// The same renames, then `save`; a save that fails takes the renames back,
// so that the folder is as it was before. The save's answer.
bool SaveRenamingNewMovieMediaProjekts(ProjektInfo* movie, const char* newName, const std::function<bool()>& save);
// A movie: those media projects while it has a new movie's name, its tracks'
// own files, and its movie file (saved first) when it has one.
bool RenameArrangementFiles(ProjektInfo* movie, const char* newName);

class CDocument;
// A file (an export of the movie) attached to a new message of the user's
// mail program: the document forgets its changes, takes the file as its
// path (not in the recent list) and the desktop's opener gets a mailto link
// naming the file. False when no opener could be started.
bool SendDocumentFileByMail(CDocument* document, const char* path);
