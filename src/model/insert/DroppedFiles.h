// Dropped files: a drop becomes two parallel lists (paths and type codes),
// folders are expanded, the kinds are counted and the mix is cleaned up so
// that one kind of action results: insert media, open movies, or run one
// disc project action. Also the file info (title, artist) of a new object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/WinTypes.h"

struct ProjektInfo;
struct PlayListEntry;

constexpr HRESULT DROP_NOTHING_TO_DO = static_cast<HRESULT>(0x80004F01u);
constexpr HRESULT DROP_LISTS_EMPTY = static_cast<HRESULT>(0x80004F07u);

// Six counters, in this order.
struct DropCounts {
  int32_t dc_Other;        // every type but movies and disc actions, unrecognised files included
  int32_t dc_Movies;       // type 100
  int32_t dc_DiscActions;  // type 127
  int32_t dc_Unused;
  int32_t dc_FolderFlag;   // 1 when a folder was expanded
  int32_t dc_Pictures;     // type 51, also counted among the other files
};

using DropPaths = std::vector<std::string>;
using DropTypes = std::vector<int32_t>;
using DropFilter = bool (*)(int32_t typeCode);

bool IsPictureFileType(int32_t typeCode);
HRESULT CollectDroppedFiles(DropPaths* paths, DropTypes* types, DropCounts* counts, const DropPaths& dropped,
                            DropFilter filter);
void ScanFolderForFiles(DropPaths* paths, DropTypes* types, DropFilter filter, const char* folder, int32_t level,
                        int32_t* deepest);
HRESULT CountDroppedFileKinds(DropCounts* counts, const DropPaths* paths, const DropTypes* types);
HRESULT RemoveFilesOfType(DropPaths* paths, DropTypes* types, int32_t* removed, int32_t typeCode);
HRESULT KeepFirstFileOfType(DropPaths* paths, DropTypes* types, int32_t typeCode);
HRESULT ClassifyDroppedFiles(DropCounts* counts, DropPaths* paths, DropTypes* types);
HRESULT OpenDroppedMoviesAndDiscs(const DropPaths* paths, const DropTypes* types);
HRESULT RemoveUnusableFiles(DropPaths* paths);
// The open movie shown in a window (its frame or its view), or null.
ProjektInfo* FindProjektOfDropWindow(void* window);
void SetObjectFileInfo(PlayListEntry* object, const char* path, const char* defaultTitle, const char* defaultArtist);
bool IsMediaProjektUsedInArrangement(const ProjektInfo* media, ProjektInfo* movie);
bool CountExistingCompanionFile(const char* path);
int32_t GetExistingCompanionFileCount();
bool IsEscapePressed();
