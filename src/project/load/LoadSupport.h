// What the movie and project file readers and writers share: the checked walk
// over a chunk's children, the loader's messages, path parts and the guard
// against files that reference themselves.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "project/riff/RiffFile.h"

struct ProjektInfo;

// Message numbers of the loader and saver.
constexpr int kMsgCannotOpenFile = 1485;
constexpr int kMsgWriteError = 1486;
constexpr int kMsgCannotSave = 1500;
constexpr int kMsgNotHDProject = 1513;
constexpr int kMsgUnknownFormat = 1523;
constexpr int kMsgCDROMPath = 1645;
constexpr int kMsgUnreadableFormat = 2027;

// Shows the string-table text with the path in its "%s".
void ShowProjectFileMessage(int id, const char* path);

// Calls `each` for every child chunk of `parent` (a RIFF form or a LIST) and
// leaves it afterwards. False when `each` refuses a chunk or when the
// children do not fill the parent exactly (a cut or damaged file).
bool WalkChunkChildren(CRiffReader& reader, const MMCKINFO& parent, const std::function<bool(MMCKINFO&)>& each);
// The payload of a plain chunk, all of it when it is at most `limit` bytes;
// false when it is larger or cannot be read whole.
bool ReadWholeChunk(CRiffReader& reader, const MMCKINFO& ck, size_t limit, std::vector<uint8_t>* out);

// "/folder/" and "name.ext" of a path (the folder keeps its last "/").
std::string ProjectPathFolder(const char* path);
std::string ProjectPathName(const char* path);
std::string ProjectFullPath(const char* folder, const char* name);
// A path a project file stores (folder and name), a relative one taken from
// the folder of the file that stores it, not from the working folder.
std::string ProjectStoredPath(const char* storingFile, const char* folder, const char* name);
// Whether the media project's name is a project file name (".HDP", ".rap")
// rather than that of a media file.
bool NamesMediaProjectFile(const ProjektInfo* projekt);
// Where a media project's own file goes: its name, with ".HDP" for anything
// that is not already a project file name, so that a media file is never
// written over.
std::string MediaProjectFilePathOf(const ProjektInfo* projekt);
// Copies a text into a fixed field, cut to size - 1 characters.
void CopyProjectText(char* target, const std::string& text, size_t size);

// Nesting of loads that a file starts (a movie loading its media): a file
// met again while it is being loaded is refused instead of looping.
class CProjectLoadGuard {
 public:
  explicit CProjectLoadGuard(const char* path);
  ~CProjectLoadGuard();
  CProjectLoadGuard(const CProjectLoadGuard&) = delete;
  CProjectLoadGuard& operator=(const CProjectLoadGuard&) = delete;
  bool Refused() const { return m_Refused; }

 private:
  std::string m_Key;
  bool m_Refused = false;
  bool m_Entered = false;
};

// The common start of reading a project file: refused while the same file is
// being loaded, opened, and its "ZYLO" form entered; each failure is told to
// the user, a wrong form with `wrongFormMessage`.
bool OpenProjectFileForm(const char* path, const CProjectLoadGuard& guard, CRiffReader& reader, MMCKINFO* form,
                         int wrongFormMessage);

// Movie files.
ProjektInfo* ReadMovieFile(const char* path, uint32_t options);
bool WriteMovieFile(ProjektInfo* movie, const char* path, int32_t mode);
// HD and memory project files.
ProjektInfo* ReadMediaProjectFile(const char* path, ProjektInfo* parent, uint32_t options);
bool WriteMediaProjectFile(ProjektInfo* projekt, const char* path);
