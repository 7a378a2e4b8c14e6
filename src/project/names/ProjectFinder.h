// Finding the files a project names when they are no longer where the
// project says, and the HD project (".HDP") that belongs to a media file.
//
// The names come from files made elsewhere, so only the last part of a name
// is looked for (never "..", never a folder it names), only in the folders
// of the program, of the projects involved and on the removable, CD and
// network drives, and the walk below them is bounded.
#pragma once

#include "platform/win/WinTypes.h"

struct ProjektInfo;

// Not found (the program's own code).
constexpr HRESULT kProjectFinderNotFound = HRESULT(0x80004F01);
// FindMissingFile option: look only into the named folders themselves, not
// below them and not on the drives.
constexpr DWORD kFindMissingDirectOnly = 0x800;
// How deep and how wide the walk below a folder goes.
constexpr int kFindMissingMaxDepth = 4;
constexpr int kFindMissingMaxEntries = 50000;

// The five paths of a search, 260 characters each, zero-filled when made.
struct _t_projectFindInfo {
  char path[5][MAX_PATH];
};

// The "SHDP" chunk of an HD project begins with three path fields of
// MAX_PATH bytes: the sound file, the media source, the parent video.
constexpr int kHDProjectNameFields = 3;

class CProjectFinder {
 public:
  // The file to find, the project that referenced it, the media file, a
  // further file and a spare; null counts as empty.
  CProjectFinder(const char* file, const char* project, const char* media, const char* further, const char* spare);
  explicit CProjectFinder(const _t_projectFindInfo& info);
  // A finder for one file (a description file, a media file or an HD project).
  explicit CProjectFinder(const char* file);

  const char* GetPath(int index) const { return (index >= 0 && index < 5) ? m_info.path[index] : ""; }

  // 0 and the path where the file was found; kProjectFinderNotFound otherwise.
  // Looks, in turn, at the file's own path, the referencing project's folder,
  // the program's folders, the folders of the given project, then (without
  // kFindMissingDirectOnly) below the program's folders and on the drives.
  HRESULT FindMissingFile(char* output, const DWORD* options, const ProjektInfo* project) const;
  // 0 and the HD project of the finder's media file (its side name, or title
  // + ".HDP", whose "SHDP" names the media file), looked for in the media
  // file's folder and the program folders for sample data, movies and
  // temporary data; kProjectFinderNotFound otherwise.
  HRESULT FindProjectOfMedia(char* output, DWORD reserved1, DWORD reserved2) const;
  // 0 and the media file that the HD project (the finder's file) names:
  // selector 1 its third name field, selector 0 its second (the first when
  // the second is empty). E_FAIL when the file cannot be read,
  // kProjectFinderNotFound when the name is empty or names no existing file.
  HRESULT GetMediaFileOfProject(char* output, int selector, void* extra) const;
  // For a description file (or a media file): 0 with the HD project of its
  // media file and the media file that project names (third field; empty
  // when none); a negative code when no project is found.
  HRESULT FindProjectOfDescription(char* project, char* second) const;

 private:
  void SetPath(int index, const char* text);
  // The media file the finder is about: the file itself, the media file of a
  // description file, or the media path for an HD project.
  bool GetMediaPath(char* output) const;

  _t_projectFindInfo m_info;
};

// Reads the three name fields of an HD project's "SHDP" chunk ("\" turned
// into "/"); false when the file has no readable "ZYLO" form with that chunk.
bool ReadHDProjectNames(const char* path, char names[kHDProjectNameFields][MAX_PATH]);
