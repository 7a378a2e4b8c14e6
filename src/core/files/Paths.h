// Taking paths apart, putting them together, comparing them and shortening
// them for display. Nothing here touches the disk.
//
// Paths are zero-terminated 8-bit texts, as a rule in buffers of MAX_PATH
// (260) bytes. "/" is the separator; where a function says "either
// separator", a "\" counts as well (paths that came from stored files). There
// are no drive letters: the drive part of a split is always empty.
#pragma once

#include "platform/mfc/String.h"
#include "platform/win/WinTypes.h"

#include <functional>
#include <string>

struct ProjektInfo;

// Working buffer sizes of the folder-name queries and of everything else.
constexpr int kFolderNameWorkSize = 256;
constexpr int kPathWorkSize = MAX_PATH;

constexpr char kPathSeparator = '/';

// Either separator ("/" or "\") for the functions that accept both.
inline bool IsAnyPathSeparator(char c) { return c == '/' || c == '\\'; }

// True when the text begins with "ftp://" in any letter case.
bool IsFtpPath(const char* path);

// --- Bounded copying and trailing characters -------------------------------
char* SafeStrCopy(char* destination, const char* source, int size);
bool AppendCharIfMissing(char* text, int bufferSize, char c);
// Appends the separator "/" when missing; a size of -1 means "do not check".
bool EnsureTrailingBackslash(char* text, int bufferSize);
void AppendBackslash(char* text);
// "ftp://" paths get "/" (they are URLs); other non-empty paths get the
// separator. Both are "/" here, the distinction is kept for the reader.
void AppendPathSeparator(CString& path);

// --- Splitting --------------------------------------------------------------
// Each output is optional (null) and at least MAX_PATH bytes. The folder keeps
// its leading and trailing separators; the extension keeps its dot.
void SplitPath(const char* path, char* drive, char* folder, char* name, char* extension);
void SplitPathAsFolder(const char* path, char* drive, char* folder, char* name, char* extension);
char* SplitFolderAndFileName(const char* path, char* folderOut, char* nameOut);
void SplitFolderAndFile(const char* path, char* folderOut, char* nameOut);
void GetFolderOfPath(const char* path, char* buffer);
CString GetFolderOfPathString(const char* path);
void GetFileNameOfPath(const char* path, char* buffer);
CString GetFileNameOfPathString(const char* path);
CString GetFileNameString(const char* path);
// Joins split parts again: a separator between folder and name when the folder
// lacks one, a dot before an extension that lacks it.
void MakePath(char* output, const char* drive, const char* folder, const char* name, const char* extension);

// The folder part of a path with its closing "/" ("" when it has none), and
// the name after it.
std::string PathFolderPart(const std::string& path);
std::string PathNamePart(const std::string& path);

// --- Building ---------------------------------------------------------------
void BuildPath(char* output, const char* folder, const char* name);
void MakeFullPath(const char* folder, const char* name, char* output);
// Empty when either is null. Only "/" is looked at.
CString CombinePathString(const char* folder, const char* name);
// The project's folder and file name joined; empty for no project.
CString GetProjectFilePathString(const ProjektInfo* project);
bool MakeNameWithExtensionOf(char* output, const char* path);
CString AppendToFileName(const char* path, const char* insert, const char* newExtension);

// --- Folder names and parents (either separator) ----------------------------
bool GetFolderNameAtDepth(const char* path, char* output, int depth);
bool GetFolderNameOfFile(const char* filePath, char* output, int depth);
bool GetFileFolderNameOrMidi(const char* filePath, char* output);
bool GetParentFolder(const char* folderPath, char* output, int levels);
bool GetParentFolderOfFile(const char* filePath, char* output, int levels);
// Removes trailing separators in place; the text behind the last remaining
// one, or null.
char* GetLastPathComponent(char* path);

// --- Comparisons ------------------------------------------------------------
// Both remove one trailing separator from each argument in place.
int CompareFoldersNoCase(char* folderA, char* folderB);
int CompareFolders(char* folderA, char* folderB);
int ComparePaths(const char* nameA, const char* folderA, const char* nameB, const char* folderB);

// --- Shortening for display -------------------------------------------------
CString AbbreviatePath(const char* path, int maximumLength, bool cut);
// The shortening walk shared with the window-width variant: builds candidates
// with "..." in the middle until `fits` accepts one; returns the last built.
// `separators` tells which characters split the path.
std::string ShortenPathMiddle(const std::string& path, const std::function<bool(const std::string&)>& fits,
                              bool (*isSeparator)(char));
// Shortens the path in place until its width in the window's font, plus the
// margin, fits the window's client width; only "/" splits it. Nothing
// happens for a null window.
void FitPathToWindow(HWND window, CString& path, int margin);
// The same on a character buffer of bufferSize bytes. A shortened path can be
// longer than the text it replaces, so the copy back is bounded by the
// buffer's size.
void FitPathToWindowString(HWND window, char* path, int margin, int bufferSize = MAX_PATH);
