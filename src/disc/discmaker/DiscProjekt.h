// The disc project: the one project of kind 4 whose content (movies, disc
// type, name) lives in the disc maker library under a disc handle. Its start
// with the library, its access functions, its life (new, load, save, delete,
// the movies joining and leaving) and its end (the close with its save
// question, the library left and unloaded at exit).
#pragma once

#include <cstdint>
#include <string>

#include "outside/discmaker/DiscMakerApi.h"
#include "platform/win/WinTypes.h"
#include "records/Projekt.h"

namespace jx::disc {

// ---- start-up and end
// A plain file name in the program folder that the start-up loads instead of
// the program's own library (the tests' scripted library); empty: the own one.
void SetDiscMakerLibraryName(const std::string& name);
// Loads the library from the program folder, hands it the callback table and
// makes the first disc. True when the program can go on (also without the
// library), false when the library was found but refused.
bool InitDiscMaker(ProjektInfo* movie);
// The callback table as it is handed to the library.
void FillDiscCallbackTable(jx::discmaker::CallbackTable* table);
int32_t ExitDiscMaker();
int32_t UnloadDiscMakerLibrary();
bool IsDiscMakerBusy();
// The library runs its pending function (CallFunction with code 0).
void CallDiscMakerFunction();
// The movies the application holds open in views of their own, and the one
// of them when it is the only one and has no objects (else null).
int32_t CountOpenMovies();
ProjektInfo* GetSingleEmptyMovie();
// Before another movie joins the disc while exactly one movie is open: that
// movie when the caller should close it (it is empty, ask is 0, or the user
// chose "Close"), else null; "Do not close!" records the action
// "UserAddSecondVIP.dipaction".
ProjektInfo* AskAddSecondMovieToDisc(int32_t ask);

// The temporary folder the library is given (its conversions and menus work there).
std::string DiscTempFolder();

// ---- access
ProjektInfo* GetDiscProjekt();
bool IsDiscProjektType(const ProjektInfo* projekt);
jx::discmaker::DiscHandle GetDiscHandle(const ProjektInfo* projekt);
int32_t SetDiscHandle(ProjektInfo* projekt, jx::discmaker::DiscHandle handle);
// Kind 4 only: the name with the extension ".DIP".
void SetDiscProjektFileName(ProjektInfo* projekt, const char* name);
// The name, or "-- No active disc project --" (string 166).
std::string GetDiscProjektName(const ProjektInfo* projekt);
// Kind 4 only: the folder of the path, with its final separator.
void SetDiscProjektFolder(ProjektInfo* projekt, const char* path);
std::string GetDiscProjektFolder(const ProjektInfo* projekt);
// The folder joined with the name.
std::string GetDiscProjektPath(const ProjektInfo* projekt);
ProjektInfo* FindDiscProjektByPath(const char* path);
void IncDiscEditCount(ProjektInfo* projekt);
int32_t GetDiscEditCount(const ProjektInfo* projekt);
void FillDiscDescription(jx::discmaker::DiscDescription* record);
void InitDiscLoadRecord(jx::discmaker::DiscLoadRecord* record, const char* path);
// The path with its extension replaced by ".DIP" (added when it has none).
std::string WithDipExtension(const std::string& path);

// ---- life
jx::discmaker::DiscHandle CreateVideoDiscForProjekt(ProjektInfo* movie, const char* name);
int32_t AddMovieToVideoDisc(jx::discmaker::DiscHandle handle, ProjektInfo* movie);
void UpdateMovieInDiscProjekt(ProjektInfo* movie);
int32_t RemoveMovieFromVideoDisc(ProjektInfo* movie);
ProjektInfo* NewDiscProjekt(bool withMovie, const char* name, char* previousPathOut);
// ask: the file dialog chooses; else `path` is loaded.
ProjektInfo* LoadDiscProjekt(bool ask, const char* path, uint32_t flags, const char* contentList,
                             char* previousPathOut);
// With a path the file is deleted without the dialog; non-zero when a file was chosen.
int32_t DeleteDiscProjektFile(const char* path);
// 1 when saved; a never-saved disc project always gets the dialog.
int32_t SaveDiscProjekt(ProjektInfo* disc, bool ask, char* savedPathOut);
int32_t SaveDiscProjektToFile(ProjektInfo* disc, const char* path);
// An OnDisc editing backup folder this program made; only such folders are
// ever removed when the session ends.
void NoteOwnBackupFolder(const std::string& folder);
void CleanUpOnDiscEditing();
// Before another disc project is loaded while movies of an OnDisc editing
// session are open: asks whether the session ends (string 5031); 1 when the
// user cancels, 0 when no session is open or it has ended.
int32_t AskEndOnDiscEditing();
// A movie loaded through the program's file dialog while the disc maker
// shows the burn screen: the library's edit tab goes first and the disc's
// properties are sent again after, so that the library takes the movie in.
// The movie loaded, or null (cancelled, failed, or no loading there).
ProjektInfo* LoadMovieInDiscMode(uint32_t flags);
// A media file or a movie chosen in the import's dialog (starting where the
// last choice was) for the disc: a media file goes to the end of its track in
// the empty active movie, a new movie, or the active one as the user chooses
// (a new movie without asking while the recorder window is active); a movie
// or new movie named after it, and a disc project that had no movie before;
// a movie or project file is loaded, the one open movie closed first as
// AskAddSecondMovieToDisc answers. The movie that took the file, or null.
ProjektInfo* LoadMediaFileInDiscMode();
// The library's start of an OnDisc editing session (slot 31) from the disc in
// the drive of that letter: a session still open ends first (as the user
// agrees), then the disc's backup is restored and loaded. 0 when the session
// began, 1 when not.
int32_t CBStartOnDiscEditing(int32_t driveLetter);
// The library's end of an OnDisc editing session (slot 32): the session's
// movies and own backup folder go, "The OnDisc editing session has ended." is
// shown, and the disc project open before the session comes back (else a new
// one). Returns 0.
int32_t CBEndOnDiscEditing();
void CloseDiscMakerMovies();
// Whether the program set the disc-project-changed mark (and clears it).
bool TakeDiscProjektChanged();

// ---- properties and closing
void SyncVideoDiscProperties();
// The temporary folder and the disc description sent again; countEdit adds
// the synchronisation to the disc project's edit count.
void RefreshDiscProperties(bool countEdit);
int32_t SetDiscMakerTempDir(const char* path);
// 0 PAL, 1 NTSC.
uint32_t GetCurrentVideoNorm();
int32_t SendVideoDiscMode();
int32_t CloseDiscProjekt(char* pathOut);
int32_t AskSaveDiscProjektOnClose(ProjektInfo* disc, char* pathOut);
// Tells the main frame that the disc's fill level may have changed.
void NotifyDiscFillLevel();

// ---- the small callbacks
const char* CBGetErrorText(int32_t code);
int32_t CBGetFileFilter(int32_t kind, char* buffer, int32_t size);
int32_t CBSaveMovie(void* movie, char* pathBuffer);
void* CBLoadMovie(const char* path, int32_t mode, const jx::discmaker::DiscLoadRecord* record);

}  // namespace jx::disc
