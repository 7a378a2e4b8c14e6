// The program's working folders (movies, recordings, takes, temporary data,
// sample data, exports …) in global buffers that the settings store fills at
// start-up and writes back at exit; the user's special folders; paths in the
// program's own folder; the effect preset folder.
//
// Every setter bounds its copy: a text that does not fit a 260-byte buffer is
// refused and the folder stays as it was.
#pragma once

#include "platform/mfc/String.h"
#include "platform/win/WinTypes.h"

#include <string>

// Program folder types.
constexpr int kFolderMovie = 1;
constexpr int kFolderCapture = 2;
constexpr int kFolderMyTV = 3;
constexpr int kFolderTakes = 4;
constexpr int kFolderTemp = 5;
constexpr int kFolderSampleData = 6;
constexpr int kFolderExport = 7;

// Flag of GetProgramFolder: leave the rest of the caller's buffer alone.
constexpr DWORD kProgramFolderNoZeroFill = 2;

HRESULT GetProgramFolder(int type, void* project, char* buffer, int size, DWORD flags);
HRESULT GetProgramFolderString(int type, void* project, CString* output, DWORD flags);
HRESULT SetProgramFolder(int type, void* project, const char* path);
HRESULT SetProgramFolderPath(int type, void* project, const char* path, void* unused);

// The folder a kind of file dialog was last confirmed in, kept in the program
// INI (section "LastFolders", key "Type<n>"); the movie folder until one is
// remembered, or when the remembered one no longer exists. The project is
// for callers that keep folders per movie; these keep one per kind.
constexpr int kLastFolderMidiExport = 8;
std::string GetLastFolderForType(int type, void* project);
// Remembers the folder of `path` (a file's path, or a folder ending in "/").
void RememberFolderForType(int type, void* project, const char* path);

// Setting a folder together with the media explorer's button.
void SetCaptureFolder(const char* path);
void SetMyTVFolder(const char* path);
void SetMovieFolder(const char* path);
void SetTempFolder(const char* path);
// The start-up disk check's answers: a new recording folder (with "MyTV/"
// below it) or a new folder for temporary media data (with "DiskTemp/").
void OnRecordingFolderChosen(const char* folder);
void OnTempMediaFolderChosen(const char* folder);

// The media explorer tells its buttons about new folders (kind 1 recordings,
// 2 own media, 15 takes). It registers here when it starts; without it the
// calls change nothing else.
typedef void (*JxExplorerButtonFolderHook)(int kind, const char* folder);
void JxSetExplorerButtonFolderHook(JxExplorerButtonFolderHook hook);

// Further settings folders. Getters return the buffer itself; setters return
// the copied length with its terminator, or 0 when the text is refused.
int SetMyVideoFolder(const char* path);
char* GetMyVideoFolder();
int SetMyAudioFolder(const char* path);
char* GetMyAudioFolder();
int SetMyPictureFolder(const char* path);
char* GetMyPictureFolder();
int SetImageFxFolder(const char* path);
char* GetImageFxFolder();
int SetMorvellFxFolder(const char* path);
char* GetMorvellFxFolder();
int SetBorderFolder(const char* path);
char* GetBorderFolder();
int SetVisualsFolder(const char* path);
char* GetVisualsFolder();
int SetSlideFolder(const char* path);
char* GetSlideFolder();
int SetAlternateHDFolder(const char* path);
char* GetAlternateHDFolder();
int SetAlternateImportFolder(const char* path);
char* GetAlternateImportFolder();
int SetDownloadFolder(const char* path);
char* GetDownloadFolder();
// Stores only a text that fits and makes it end with "/"; null leaves it.
void SetOclLastDownloadFolder(const char* path);
char* GetOclLastDownloadFolder();

// Special folders of the user (the XDG user folders). Type 6 exactly is the
// download folder; otherwise the low 15 bits choose and 0x8000 asks for the
// folder to be created. Always 1.
constexpr int kSpecialFolderCreate = 0x8000;
int GetSpecialWindowsFolder(char* buffer, int type);
// The user's documents folder with a trailing "/": $XDG_DOCUMENTS_DIR, else the
// one "user-dirs.dirs" names, else "~/Documents" when it exists, else the home
// folder. Movies and exports start there; the settings stay in the program's
// own folder.
std::string GetUserDocumentsFolder();
int GetBrowserDownloadFolder(char* buffer);

// The program folder followed by the relative name, copied only when it fits
// (then its length + 1); otherwise the buffer stays and `size` is returned;
// 0 for a null buffer.
int GetPathInProgramFolder(char* buffer, const char* relativeName, int size);
void MakeTempReplayPath(char* output, const char* suffix);

// The file the last export went to, remembered per user ("LastFile" under
// "Software\<CompanyName>\<InternalName>\ExportConfigurator"); when none is
// remembered, "export.wav" in the export folder. The buffer holds MAX_PATH.
void GetLastExportFile(char* buffer);
void SetLastExportFile(const char* path);

// "fx-preset/" below the folder in the buffer (MAX_PATH bytes), then the
// relative name without a leading separator.
void GetFxPresetPath(char* folderBuffer, const char* relativeName);

// Shows the open-file dialog for an effect preset, starting in `folder` with
// the proposed `fileName`; the filter is in "text|pattern|...||" form. On
// confirmation the outputs get the full path, its folder and its name (each a
// MAX_PATH buffer) and the chosen filter is kept for the next call.
bool ChooseFxPresetFile(char* outputPath, HWND owner, const char* title, char* folder, char* fileName,
                        const char* filter);
