/*
 * Shared helpers for loading project files: strict walking and reading of RIFF chunks, splitting
 * and joining of paths, and a guard against loading a file that is already being loaded. A loader
 * creates a CProjectLoadGuard for the path first, passes it to OpenProjectFileForm, and keeps it
 * alive until loading ends, because its destructor frees the path again. The set of paths in
 * progress is shared by the whole process and guarded by a mutex.
 */
#include "project/load/LoadSupport.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include "core/text/ResString.h"
#include "core/system/Requesters.h"
#include "records/Projekt.h"
#include "project/names/ProjectFileName.h"

namespace {

// Joins the two halves into a 64-bit offset, so positions beyond 4 GB compare correctly.
uint64_t ChunkDataOffset(const MMCKINFO& ck) {
  return (static_cast<uint64_t>(ck.dwDataOffsetHigh) << 32) | ck.dwDataOffset;
}

std::mutex& LoadGuardMutex() {
  static std::mutex mutex;
  return mutex;
}
// Touch the set only while holding LoadGuardMutex.
std::set<std::string>& FilesBeingLoaded() {
  static std::set<std::string> files;
  return files;
}

// The guard's key: the path with "\" as "/" and without case, as file names
// of the program's own files compare.
std::string LoadGuardKey(const char* path) {
  std::string key = path ? path : "";
  for (char& c : key) {
    if (c == '\\') c = '/';
    // Folds ASCII letters only: "C:\Film\A.HDP" becomes "c:/film/a.hdp", while other bytes stay as
    // they are.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

}  // namespace

void ShowProjectFileMessage(int id, const char* path) {
  std::string format;
  if (!LoadResString(id, format)) format = "Error #%ld";
  char text[1200];
  if (format.find("%s") != std::string::npos)
    std::snprintf(text, sizeof(text), format.c_str(), path ? path : "");
  else
    std::snprintf(text, sizeof(text), "%s", format.c_str());
  ShowMessage(text);
}

// True only if the children fill the parent without gaps. With the parent's data at 20 and size
// 21, children start at 24 and end is 41; a child of size 9 has its data at 32 and gives next =
// 42, which passes. Leftover bytes too few for an 8-byte header, a child at an unexpected place,
// or a false from each make the walk fail.
bool WalkChunkChildren(CRiffReader& reader, const MMCKINFO& parent, const std::function<bool(MMCKINFO&)>& each) {
  uint64_t position = ChunkDataOffset(parent) + 4;
  uint64_t end = ChunkDataOffset(parent) + parent.cksize;
  MMCKINFO ck;
  while (position + 8 <= end && reader.NextChunk(&parent, &ck)) {
    if (ChunkDataOffset(ck) != position + 8) return false;
    // Worked out before the callback, which gets ck by non-const reference and could change it.
    uint64_t next = ChunkDataOffset(ck) + ck.cksize + (ck.cksize & 1);
    if (!each(ck)) return false;
    reader.Leave(ck);
    position = next;
  }
  // The last pad byte may lie outside a parent whose size omits it.
  return position >= end;
}

bool ReadWholeChunk(CRiffReader& reader, const MMCKINFO& ck, size_t limit, std::vector<uint8_t>* out) {
  if (ck.ckid == FOURCC_LIST || ck.ckid == FOURCC_RIFF || ck.cksize > limit) return false;
  *out = reader.ReadData(ck, ck.cksize);
  // Fewer bytes than the header promises means a cut-off file; out then holds the partial data.
  return out->size() == ck.cksize;
}

// Keeps the closing separator, so folder and ProjectPathName joined give the path back. A bare
// file name gives "".
std::string ProjectPathFolder(const char* path) {
  std::string text = path ? path : "";
  size_t slash = text.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
}

std::string ProjectPathName(const char* path) {
  std::string text = path ? path : "";
  size_t slash = text.find_last_of("/\\");
  return slash == std::string::npos ? text : text.substr(slash + 1);
}

std::string ProjectFullPath(const char* folder, const char* name) {
  std::string path = folder ? folder : "";
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path + (name ? name : "");
}

// A path starting with "/" is kept; others are placed beside the storing file: "/m/p.hdp" with
// "sub" and "a.rap" gives "/m/sub/a.rap".
std::string ProjectStoredPath(const char* storingFile, const char* folder, const char* name) {
  std::string path = ProjectFullPath(folder, name);
  if (path.empty() || path[0] == '/') return path;
  return ProjectPathFolder(storingFile) + path;
}

namespace {

bool IsMediaProjectFileName(const CProjectFileName& name) { return name.IsHDProject() || name.HasExtension(".rap"); }

}  // namespace

bool NamesMediaProjectFile(const ProjektInfo* projekt) {
  return IsMediaProjectFileName(CProjectFileName(projekt->pi_FileName));
}

std::string MediaProjectFilePathOf(const ProjektInfo* projekt) {
  std::string path = ProjectFullPath(projekt->pi_DirName, projekt->pi_FileName);
  CProjectFileName name(path.c_str());
  if (IsMediaProjectFileName(name)) return path;
  return name.GetFolderPart() + name.GetTitle() + ".HDP";
}

// Size counts the terminator and must be at least 1: with size 8, a text of 10 bytes is cut to 7
// plus the zero.
void CopyProjectText(char* target, const std::string& text, size_t size) {
  size_t length = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(target, text.data(), length);
  target[length] = 0;
}

CProjectLoadGuard::CProjectLoadGuard(const char* path) : m_Key(LoadGuardKey(path)) {
  std::lock_guard<std::mutex> lock(LoadGuardMutex());
  // The insert reports whether the key was new, so test and entry are one step under the lock and
  // two loaders cannot both get in.
  m_Entered = FilesBeingLoaded().insert(m_Key).second;
  m_Refused = !m_Entered;
}

CProjectLoadGuard::~CProjectLoadGuard() {
  // A refused guard must not erase the key, which belongs to the guard that entered first.
  if (!m_Entered) return;
  std::lock_guard<std::mutex> lock(LoadGuardMutex());
  FilesBeingLoaded().erase(m_Key);
}

bool OpenProjectFileForm(const char* path, const CProjectLoadGuard& guard, CRiffReader& reader, MMCKINFO* form,
                         int wrongFormMessage) {
  // Checked before opening, so a file already being loaded is not touched. Each failure shows one
  // message; on success the reader stands inside the form.
  if (guard.Refused()) {
    ShowProjectFileMessage(kMsgUnreadableFormat, path);
    return false;
  }
  if (reader.Open(path) != MMSYSERR_NOERROR) {
    ShowProjectFileMessage(kMsgCannotOpenFile, path);
    return false;
  }
  if (!reader.EnterForm(FORM_ZYLO, form)) {
    ShowProjectFileMessage(wrongFormMessage, path);
    return false;
  }
  return true;
}
