/*
 * Finds files that are no longer where a stored path says, and links media files with the project
 * files that name them. A lost file is sought by the last part of its path, first directly in
 * known folders, then by a bounded walk below the program folders and drives. A project is matched
 * to its media by the names stored in its "SHDP" chunk. Results go into caller buffers of MAX_PATH
 * bytes that are emptied first, so a failed search leaves an empty string.
 */
#include "project/names/ProjectFinder.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/files/ProgramFolders.h"
#include "records/Projekt.h"
#include "platform/win/Mmio.h"
#include "platform/win/Volumes.h"
#include "project/names/ProjectFileName.h"
#include "project/names/SideFileNames.h"

namespace {

// Empty text is a failure too; GetMediaPath relies on that to report that there is no path.
bool FinderStore(char* output, const std::string& text) {
  if (!output) return false;
  output[0] = '\0';
  if (text.empty() || text.size() >= MAX_PATH) return false;
  memcpy(output, text.c_str(), text.size() + 1);
  return true;
}

bool FinderIsFile(const std::string& path) {
  // stat follows symbolic links, so a link to a regular file counts as a file.
  struct stat info;
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool FinderIsFolder(const std::string& path) {
  struct stat info;
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string FinderWithSlash(std::string folder) {
  // An empty folder stays empty; a slash added to it would make it the root.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

std::string FinderFolderOf(const char* path) {
  CProjectFileName name(path);
  std::string folder = name.GetFolderPart();
  std::replace(folder.begin(), folder.end(), '\\', '/');
  return folder;
}

// The last part of a stored name; empty for names that would lead elsewhere.
std::string FinderSafeName(const char* path) {
  if (!path) return "";
  std::string text(path);
  // Cuts at either separator, so "..\..\clip.avi" leaves "clip.avi".
  size_t cut = text.find_last_of("/\\");
  std::string name = cut == std::string::npos ? text : text.substr(cut + 1);
  if (name.empty() || name == "." || name == ".." || name.size() >= MAX_PATH) return "";
  return name;
}

// The entry of that name in the folder (exact, else ignoring case, as names
// from Windows files may differ in case); empty when there is none.
std::string FinderLookIn(const std::string& folder, const std::string& name) {
  if (folder.empty() || !FinderIsFolder(folder)) return "";
  std::string exact = FinderWithSlash(folder) + name;
  // Tried first so that the exact spelling wins over an entry differing in case, and the folder
  // need not be listed.
  if (FinderIsFile(exact)) return exact;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return "";
  std::string found;
  while (dirent* entry = readdir(dir)) {
    // If several entries differ only in case, the first regular file that readdir gives is taken,
    // and its order is not defined.
    if (strcasecmp(entry->d_name, name.c_str()) == 0) {
      std::string candidate = FinderWithSlash(folder) + entry->d_name;
      if (FinderIsFile(candidate)) {
        found = candidate;
        break;
      }
    }
  }
  closedir(dir);
  return found;
}

// State shared by all levels of one walk. `name` is a reference, so the string must outlive the
// walk.
struct FinderWalk {
  const std::string& name;
  int entries = 0;
};

// Below the folder, depth first, never through symbolic links (no cycles),
// at most kFindMissingMaxDepth levels and kFindMissingMaxEntries entries.
std::string FinderWalkBelow(const std::string& folder, FinderWalk& walk, int depth) {
  // The root has depth 0. Once the entry limit is passed, the calls still to come for other
  // folders return here at once.
  if (depth > kFindMissingMaxDepth || walk.entries > kFindMissingMaxEntries) return "";
  std::string hit = FinderLookIn(folder, walk.name);
  if (!hit.empty()) return hit;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return "";
  std::vector<std::string> children;
  while (dirent* entry = readdir(dir)) {
    // "." and ".." count as well. After the break the folders gathered so far are still visited,
    // but the check at the top ends each visit.
    if (++walk.entries > kFindMissingMaxEntries) break;
    if (!strcmp(entry->d_name, ".") || !strcmp(entry->d_name, "..")) continue;
    std::string child = FinderWithSlash(folder) + entry->d_name;
    struct stat info;
    // lstat looks at the link itself, so a symbolic link to a folder is not entered.
    if (lstat(child.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) children.push_back(child);
  }
  // Closed before the descent, so the walk does not hold one open directory per level.
  closedir(dir);
  // Makes the order of the search independent of the order readdir gives.
  std::sort(children.begin(), children.end());
  for (const std::string& child : children) {
    hit = FinderWalkBelow(child, walk, depth + 1);
    if (!hit.empty()) return hit;
  }
  return "";
}

std::vector<std::string> FinderProgramFolders(const ProjektInfo* project) {
  std::vector<std::string> folders;
  for (int type = kFolderMovie; type <= kFolderExport; ++type) {
    char buffer[MAX_PATH];
    // Folders that cannot be had or come back empty are left out, so the list may be shorter than
    // the range of types.
    if (SUCCEEDED(GetProgramFolder(type, const_cast<ProjektInfo*>(project), buffer, MAX_PATH, 0)) && buffer[0])
      folders.push_back(buffer);
  }
  return folders;
}

// The drives worth searching: removable, CD and network volumes. The system
// root is left out; the user's data is reached through the program folders.
std::vector<std::string> FinderDriveRoots() {
  std::vector<std::string> roots;
  DWORD needed = GetLogicalDriveStrings(0, nullptr);
  if (needed == 0) return roots;
  // The zero-filled spare bytes make sure that the list ends with an empty string, which stops the
  // loop below.
  std::vector<char> buffer(needed + 2, '\0');
  if (GetLogicalDriveStrings(DWORD(buffer.size()), buffer.data()) == 0) return roots;
  for (const char* p = buffer.data(); *p; p += strlen(p) + 1) {
    if (strcmp(p, "/") != 0) roots.push_back(p);
  }
  return roots;
}

void FinderToSlashes(char* text) {
  for (char* p = text; *p; ++p)
    if (*p == '\\') *p = '/';
}

}  // namespace

bool ReadHDProjectNames(const char* path, char names[kHDProjectNameFields][MAX_PATH]) {
  // Cleared before anything can fail, so the fields are empty whenever the result is false.
  for (int i = 0; i < kHDProjectNameFields; ++i) names[i][0] = '\0';
  if (!path || !*path) return false;
  HMMIO file = mmioOpen(path, nullptr, MMIO_READ);
  if (!file) return false;
  bool ok = false;
  MMCKINFO form{};
  form.fccType = mmioFOURCC('Z', 'Y', 'L', 'O');
  if (mmioDescend(file, &form, nullptr, MMIO_FINDRIFF) == MMSYSERR_NOERROR) {
    MMCKINFO chunk{};
    chunk.ckid = mmioFOURCC('S', 'H', 'D', 'P');
    if (mmioDescend(file, &chunk, &form, MMIO_FINDCHUNK) == MMSYSERR_NOERROR) {
      // A shorter chunk leaves the missing fields empty.
      char block[kHDProjectNameFields * MAX_PATH] = {};
      // The smaller size is taken while still unsigned, so a huge chunk size cannot turn negative
      // as a LONG. A longer chunk is read only up to the block.
      LONG wanted = LONG(std::min<DWORD>(chunk.cksize, sizeof block));
      if (mmioRead(file, block, wanted) == wanted) {
        for (int i = 0; i < kHDProjectNameFields; ++i) {
          memcpy(names[i], block + i * MAX_PATH, MAX_PATH);
          // A field may fill all its bytes without a closing zero.
          names[i][MAX_PATH - 1] = '\0';
          FinderToSlashes(names[i]);
        }
        ok = true;
      }
    }
  }
  mmioClose(file, 0);
  return ok;
}

CProjectFinder::CProjectFinder(const char* file, const char* project, const char* media, const char* further,
                               const char* spare) {
  // SetPath leaves the field alone for a null or overlong text, so this zeroing is what makes such
  // a path empty.
  memset(&m_info, 0, sizeof m_info);
  SetPath(0, file);
  SetPath(1, project);
  SetPath(2, media);
  SetPath(3, further);
  SetPath(4, spare);
}

CProjectFinder::CProjectFinder(const _t_projectFindInfo& info) {
  memset(&m_info, 0, sizeof m_info);
  for (int i = 0; i < 5; ++i) {
    memcpy(m_info.path[i], info.path[i], MAX_PATH);
    m_info.path[i][MAX_PATH - 1] = '\0';
  }
}

CProjectFinder::CProjectFinder(const char* file) : CProjectFinder(file, nullptr, nullptr, nullptr, nullptr) {}

void CProjectFinder::SetPath(int index, const char* text) {
  // A path that does not fit is left empty rather than cut into another name.
  if (text && strlen(text) < MAX_PATH) strcpy(m_info.path[index], text);
}

// Tries the stored path itself, then the folder of the project path, the program folders and the
// project's own directory, and last the walks. The cheap lookups come first, and
// kFindMissingDirectOnly ends the search after them.
HRESULT CProjectFinder::FindMissingFile(char* output, const DWORD* options, const ProjektInfo* project) const {
  if (output) output[0] = '\0';
  if (!output) return E_POINTER;
  if (FinderIsFile(m_info.path[0])) return FinderStore(output, m_info.path[0]) ? S_OK : kProjectFinderNotFound;
  std::string name = FinderSafeName(m_info.path[0]);
  if (name.empty()) return kProjectFinderNotFound;
  bool directOnly = options && (*options & kFindMissingDirectOnly);

  std::vector<std::string> folders;
  if (m_info.path[1][0]) folders.push_back(FinderFolderOf(m_info.path[1]));
  std::vector<std::string> programFolders = FinderProgramFolders(project);
  folders.insert(folders.end(), programFolders.begin(), programFolders.end());
  if (project && project->pi_DirName[0]) {
    char dir[MAX_PATH];
    // Works on a copy, so the project record keeps its separators, and the copy is closed with a
    // zero.
    memcpy(dir, project->pi_DirName, MAX_PATH);
    dir[MAX_PATH - 1] = '\0';
    FinderToSlashes(dir);
    folders.push_back(dir);
  }
  for (const std::string& folder : folders) {
    std::string hit = FinderLookIn(folder, name);
    // A hit too long for the output does not end the search; the next folder is tried.
    if (!hit.empty() && FinderStore(output, hit)) return S_OK;
  }
  if (directOnly) return kProjectFinderNotFound;

  std::vector<std::string> walkRoots = programFolders;
  std::vector<std::string> drives = FinderDriveRoots();
  walkRoots.insert(walkRoots.end(), drives.begin(), drives.end());
  for (const std::string& root : walkRoots) {
    // Each root gets a fresh entry count, so a large one does not use up the allowance of the
    // next.
    FinderWalk walk{name};
    std::string hit = FinderWalkBelow(root, walk, 0);
    if (!hit.empty() && FinderStore(output, hit)) return S_OK;
  }
  return kProjectFinderNotFound;
}

bool CProjectFinder::GetMediaPath(char* output) const {
  CProjectFileName name(m_info.path[0]);
  if (name.IsVideoDescription()) {
    // clip_avi.AVD describes clip.avi: the part behind the last "_" is the
    // extension.
    const std::string& title = name.GetTitle();
    size_t cut = title.rfind('_');
    // Both sides of the last "_" must have text: "my_clip_avi" gives "my_clip.avi", while "clip",
    // "_avi" and "clip_" give no path.
    if (cut == std::string::npos || cut == 0 || cut + 1 >= title.size()) return FinderStore(output, "");
    return FinderStore(output, name.GetFolderPart() + title.substr(0, cut) + "." + title.substr(cut + 1));
  }
  if (name.IsHDProject()) return FinderStore(output, m_info.path[2]);
  return FinderStore(output, m_info.path[0]);
}

// Looks for the candidate project names beside the media file first, then in three program
// folders. A file with a fitting name is passed over unless one of its stored names is this media
// file.
HRESULT CProjectFinder::FindProjectOfMedia(char* output, DWORD, DWORD) const {
  if (output) output[0] = '\0';
  if (!output) return E_POINTER;
  char media[MAX_PATH];
  if (!GetMediaPath(media)) return kProjectFinderNotFound;
  CProjectFileName mediaName(media);
  std::string mediaFile = mediaName.GetNameWithExtension();

  char sideName[MAX_PATH];
  std::vector<std::string> names;
  if (MakeHDPOrWAVSideName(sideName, media, 0)) names.push_back(CProjectFileName(sideName).GetNameWithExtension());
  names.push_back(mediaName.GetTitle() + ".HDP");

  std::vector<std::string> folders{FinderFolderOf(media)};
  for (int type : {kFolderSampleData, kFolderMovie, kFolderTemp}) {
    char buffer[MAX_PATH];
    if (SUCCEEDED(GetProgramFolder(type, nullptr, buffer, MAX_PATH, 0)) && buffer[0]) folders.push_back(buffer);
  }
  for (const std::string& folder : folders) {
    for (const std::string& candidateName : names) {
      // FinderLookIn refuses an empty folder, so a media path without one is looked up in "."; the
      // "./" this puts in front is taken off again below.
      std::string candidate = FinderLookIn(folder.empty() ? "." : folder, candidateName);
      if (candidate.empty()) continue;
      // Only a project that names this media file belongs to it.
      char fields[kHDProjectNameFields][MAX_PATH];
      if (!ReadHDProjectNames(candidate.c_str(), fields)) continue;
      for (int i = 0; i < kHDProjectNameFields; ++i) {
        // Compares file names without their folders, so a project still matches after the media or
        // the project has moved.
        if (fields[i][0] && strcasecmp(CProjectFileName(fields[i]).GetNameWithExtension().c_str(),
                                       mediaFile.c_str()) == 0) {
          if (folder.empty() && candidate.rfind("./", 0) == 0) candidate = candidate.substr(2);
          return FinderStore(output, candidate) ? S_OK : kProjectFinderNotFound;
        }
      }
    }
  }
  return kProjectFinderNotFound;
}

HRESULT CProjectFinder::GetMediaFileOfProject(char* output, int selector, void*) const {
  if (output) output[0] = '\0';
  if (!output) return E_POINTER;
  char fields[kHDProjectNameFields][MAX_PATH];
  if (!ReadHDProjectNames(m_info.path[0], fields)) return E_FAIL;
  // Selector 1 takes the third name; any other value takes the second, or the first when the
  // second is empty. The name is used as stored and not looked up beside the project.
  const char* chosen = selector == 1 ? fields[2] : (fields[1][0] ? fields[1] : fields[0]);
  if (!chosen[0] || !FinderIsFile(chosen)) return kProjectFinderNotFound;
  return FinderStore(output, chosen) ? S_OK : kProjectFinderNotFound;
}

HRESULT CProjectFinder::FindProjectOfDescription(char* project, char* second) const {
  if (second) second[0] = '\0';
  HRESULT result = FindProjectOfMedia(project, 0, 0);
  if (FAILED(result)) return result;
  // The result is ignored on purpose of the contract: finding the project is enough for success,
  // and `second` stays empty if its file is not found.
  if (second) CProjectFinder(project).GetMediaFileOfProject(second, 1, nullptr);
  return S_OK;
}
