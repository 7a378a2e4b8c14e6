/*
 * Turns the paths of a drop into two parallel lists, paths and type codes, counts the kinds in
 * them and thins them to a mix that can be handled together. CollectDroppedFiles replaces a folder
 * by the files directly in it and counts the result; ClassifyDroppedFiles decides from those
 * counts which entries leave, so the counts must describe the same lists. Entry i of the types
 * belongs to entry i of the paths, and removals erase from both to keep that true.
 * OpenDroppedMoviesAndDiscs then acts on such lists, while the remaining functions fill object
 * texts and answer lookups.
 */
#include "model/insert/DroppedFiles.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include "core/files/NameRules.h"
#include "core/log/Logger.h"
#include "core/memory/ProgramBase.h"
#include "model/insert/FileKinds.h"
#include "model/insert/InsertServices.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "model/services/Notifications.h"
#include "model/records/ProjectStoreServices.h"
#include "model/records/ShellServices.h"

namespace {

int32_t g_companionFileCount = 0;

bool DropIsFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Writes the result only on failure, so callers preset S_OK. Two empty lists count as a failure of
// their own, DROP_LISTS_EMPTY.
bool DropListsValid(const DropPaths* paths, const DropTypes* types, HRESULT* result) {
  if (!paths || !types) {
    *result = E_POINTER;
    return false;
  }
  if (paths->size() != types->size()) {
    *result = E_FAIL;
    return false;
  }
  if (paths->empty()) {
    *result = DROP_LISTS_EMPTY;
    return false;
  }
  return true;
}

// The copy comes from malloc because SetObjectFileInfo releases these texts with free. An empty
// text gives an allocated empty string; null means that memory ran out.
char* DropCopyText(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

std::string DropFileNameOnly(const std::string& path) {
  size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The outputs keep their old values when no tag reader is installed or it reports failure.
bool DropReadTags(const char* path, int32_t type, std::string* album, std::string* title, std::string* artist) {
  const InsertServices& services = GetInsertServices();
  char a[64] = {}, t[64] = {}, r[64] = {};
  if (!services.readFileTags || !services.readFileTags(path, type, a, t, r)) return false;
  *album = a;
  *title = t;
  *artist = r;
  return true;
}

}  // namespace

bool IsPictureFileType(int32_t typeCode) { return typeCode == FK_PICTURE; }

// Appends the folder's own files that pass the filter; subfolders are skipped, not entered. A call
// with level 0 scans as level 1, and deepest rises to 1 once a file is accepted.
void ScanFolderForFiles(DropPaths* paths, DropTypes* types, DropFilter filter, const char* folder, int32_t level,
                        int32_t* deepest) {
  if (!filter || !paths || !types || !folder) return;
  ++level;
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder)) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      std::string full = std::string(folder) + "/" + name;
      struct stat st {};
      if (stat(full.c_str(), &st) != 0 || S_ISDIR(st.st_mode) || (st.st_size & 0xFFFFFFFF) == 0) continue;
      names.push_back(name);
    }
    closedir(dir);
  }
  // readdir promises no order, so sorting makes the insert order predictable.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
  });
  for (const std::string& name : names) {
    std::string full = std::string(folder) + "/" + name;
    int32_t type = GetInsertFileType(full.c_str());
    if (!filter(type)) continue;
    paths->push_back(full);
    types->push_back(type);
    if (deepest && *deepest < level) *deepest = level;
  }
}

// Appends to the lists without clearing them. The filter applies to folder contents; a file
// dropped directly goes in whatever its type. Without counts the lists are still filled, though
// the result is DROP_NOTHING_TO_DO.
HRESULT CollectDroppedFiles(DropPaths* paths, DropTypes* types, DropCounts* counts, const DropPaths& dropped,
                            DropFilter filter) {
  if (dropped.empty() || !paths || !types) return DROP_NOTHING_TO_DO;
  if (!filter) filter = IsPictureFileType;
  int32_t deepest = 0;
  for (const std::string& path : dropped) {
    if (DropIsFolder(path)) {
      ScanFolderForFiles(paths, types, filter, path.c_str(), 0, &deepest);
    } else {
      paths->push_back(path);
      types->push_back(GetInsertFileType(path.c_str()));
    }
  }
  if (!counts) return DROP_NOTHING_TO_DO;
  HRESULT result = CountDroppedFileKinds(counts, paths, types);
  if (result == S_OK) counts->dc_FolderFlag = deepest;
  return result;
}

// dc_Pictures is a subset of dc_Other, not a separate group: one movie and two pictures give
// dc_Movies 1, dc_Other 2 and dc_Pictures 2.
HRESULT CountDroppedFileKinds(DropCounts* counts, const DropPaths* paths, const DropTypes* types) {
  HRESULT result = S_OK;
  if (!counts) return E_POINTER;
  if (!DropListsValid(paths, types, &result)) return result;
  counts->dc_Other = counts->dc_Movies = counts->dc_DiscActions = counts->dc_Pictures = 0;
  for (int32_t type : *types) {
    if (type == FK_MOVIE) ++counts->dc_Movies;
    else if (type == FK_DISC_ACTION) ++counts->dc_DiscActions;
    else ++counts->dc_Other;
    if (type == FK_PICTURE) ++counts->dc_Pictures;
  }
  return S_OK;
}

HRESULT RemoveFilesOfType(DropPaths* paths, DropTypes* types, int32_t* removed, int32_t typeCode) {
  HRESULT result = S_OK;
  if (!DropListsValid(paths, types, &result)) return result;
  int32_t count = 0;
  // Running from the back keeps the indexes still to be visited valid, since erasing moves just
  // the later entries.
  for (size_t i = types->size(); i-- > 0;) {
    if ((*types)[i] != typeCode) continue;
    types->erase(types->begin() + static_cast<std::ptrdiff_t>(i));
    paths->erase(paths->begin() + static_cast<std::ptrdiff_t>(i));
    ++count;
  }
  if (removed) *removed = count;
  return S_OK;
}

HRESULT KeepFirstFileOfType(DropPaths* paths, DropTypes* types, int32_t typeCode) {
  HRESULT result = S_OK;
  if (!DropListsValid(paths, types, &result)) return result;
  bool found = false;
  for (size_t i = 0; i < types->size();) {
    if ((*types)[i] == typeCode) {
      if (found) {
        types->erase(types->begin() + static_cast<std::ptrdiff_t>(i));
        paths->erase(paths->begin() + static_cast<std::ptrdiff_t>(i));
        // The next entry has moved into slot i, so i must not advance.
        continue;
      }
      found = true;
    }
    ++i;
  }
  return found ? S_OK : E_FAIL;
}

HRESULT ClassifyDroppedFiles(DropCounts* counts, DropPaths* paths, DropTypes* types) {
  if (!counts || !paths || !types) return DROP_NOTHING_TO_DO;
  HRESULT result = DROP_NOTHING_TO_DO;
  // Type 0 goes out first and dc_Other is lowered, because the test for disc actions standing
  // alone reads it: two entries of type 0 and one disc action leave dc_Other at 0, so the disc
  // action counts as alone.
  if (counts->dc_Other >= 2) {
    int32_t removed = 0;
    result = RemoveFilesOfType(paths, types, &removed, 0);
    counts->dc_Other -= removed;
  }
  if (counts->dc_DiscActions > 0) {
    bool alone = counts->dc_Movies == 0 && counts->dc_Other == 0;
    if (alone && counts->dc_DiscActions == 1) return S_OK;
    if (alone) return KeepFirstFileOfType(paths, types, FK_DISC_ACTION);
    HRESULT removal = RemoveFilesOfType(paths, types, nullptr, FK_DISC_ACTION);
    // Success is turned back into DROP_NOTHING_TO_DO so that the movie rule below still runs. With
    // one movie, one picture and one disc action, the disc action goes here, then the movie, and
    // the picture remains.
    result = removal == S_OK ? DROP_NOTHING_TO_DO : removal;
    counts->dc_DiscActions = 0;
  }
  if (result != DROP_NOTHING_TO_DO) return result;
  if (counts->dc_Movies > 0 && counts->dc_Other > 0) return RemoveFilesOfType(paths, types, nullptr, FK_MOVIE);
  if (counts->dc_Movies > 0 || counts->dc_Other > 0) return S_OK;
  return DROP_NOTHING_TO_DO;
}

// S_OK tells that the lists held a movie, album or disc action, not that opening it worked.
HRESULT OpenDroppedMoviesAndDiscs(const DropPaths* paths, const DropTypes* types) {
  if (!paths || !types || paths->empty() || paths->size() != types->size()) return DROP_NOTHING_TO_DO;
  HRESULT result = DROP_NOTHING_TO_DO;
  const InsertServices& services = GetInsertServices();
  bool first = true;
  bool actionRun = false;
  for (size_t i = 0; i < paths->size(); ++i) {
    int32_t type = (*types)[i];
    if (type == FK_MOVIE || type == FK_ALBUM) {
      if (services.openProjekt) services.openProjekt((*paths)[i].c_str(), first);
      first = false;
      result = S_OK;
    } else if (type == FK_DISC_ACTION && !actionRun) {
      // Set before loading, so later disc actions are skipped even if this one fails to load.
      actionRun = true;
      ProjektInfo* action = projectfiles::LoadProjectFile((*paths)[i].c_str(), 5, nullptr, 0, 0, -1,
                                                                          120.0f, nullptr);
      if (action) {
        ProjektInfo* active = shell::GetActiveProjekt();
        NotifyObjectChanged(active, nullptr, 24, 0);
        if (services.addToProgramFileLists) services.addToProgramFileLists("ExplorerDragDrop", ".dipaction");
      }
      result = S_OK;
    }
  }
  return result;
}

// Changes the paths alone; a type list built earlier would lose its pairing with them.
HRESULT RemoveUnusableFiles(DropPaths* paths) {
  if (!paths) return E_POINTER;
  static const char* const kUnusable[] = {".LRF", ".DIP", ".lms", ".ALB", ".PLR", ".VIP", ".MID", ".IFX",
                                          ".VFX", ".CFX", ".AFX", ".MOK"};
  for (size_t i = paths->size(); i-- > 0;) {
    bool unusable = false;
    for (const char* ext : kUnusable) unusable = unusable || HasFileExtension((*paths)[i].c_str(), ext);
    if (!unusable) continue;
    TraceLog("File '%s' removed from insert list.\n", (*paths)[i].c_str());
    paths->erase(paths->begin() + static_cast<std::ptrdiff_t>(i));
  }
  return S_OK;
}

ProjektInfo* FindProjektOfDropWindow(void* window) {
  if (!window || !SampleBase) return nullptr;
  for (ProjektInfo* movie : ProjektsIn(&SampleBase->sb_PLProjektList)) {
    if (movie->pi_Frame == window || movie->pi_BexView == window) return movie;
  }
  return nullptr;
}

// Non-empty tags win over the defaults field by field. ple_InfoTitle takes the album and
// ple_InfoFileName the track title: with the path "/m/a.mp3", default title "Trip" and a lone
// title tag "Song", they become "Trip" and "Song". Without a title tag ple_InfoFileName is
// "a.mp3".
void SetObjectFileInfo(PlayListEntry* object, const char* path, const char* defaultTitle, const char* defaultArtist) {
  if (!object || !path) return;
  int32_t type = GetInsertFileType(path);
  if (type == FK_MEDIA) return;
  std::string fileName = path;
  std::string title = defaultTitle ? defaultTitle : "";
  std::string artist = defaultArtist ? defaultArtist : "";
  std::string tagAlbum, tagTitle, tagArtist;
  bool fromFile = false;
  if (DropReadTags(path, type, &tagAlbum, &tagTitle, &tagArtist)) {
    if (tagAlbum.empty() && tagTitle.empty()) {
      // Tags that were read but are all empty leave the object's present texts alone; the defaults
      // are not applied.
      if (tagArtist.empty()) return;
      artist = tagArtist;
    } else {
      if (!tagTitle.empty()) fileName = tagTitle;
      if (!tagAlbum.empty()) title = tagAlbum;
      if (!tagArtist.empty()) artist = tagArtist;
    }
  } else {
    fromFile = true;
  }
  std::free(object->ple_InfoTitle);
  std::free(object->ple_InfoArtist);
  std::free(object->ple_InfoFileName);
  object->ple_InfoTitle = DropCopyText(title);
  object->ple_InfoArtist = DropCopyText(artist);
  object->ple_InfoFileName = DropCopyText(DropFileNameOnly(fileName));
  if (fromFile && DropReadTags(path, type, &tagAlbum, &tagTitle, &tagArtist) && tagTitle == object->ple_InfoFileName &&
      tagAlbum == object->ple_InfoTitle && tagArtist == object->ple_InfoArtist) {
    std::free(object->ple_InfoTitle);
    std::free(object->ple_InfoArtist);
    std::free(object->ple_InfoFileName);
    object->ple_InfoTitle = object->ple_InfoArtist = object->ple_InfoFileName = nullptr;
  }
}

// Compares project pointers, not paths, so another project made from the same file does not count
// as used.
bool IsMediaProjektUsedInArrangement(const ProjektInfo* media, ProjektInfo* movie) {
  if (!media || !movie) return false;
  for (PlayListEntry* object : MovieObjectsOf(movie))
    if (object->ple_SourceProjekt == media) return true;
  return false;
}

// Returns false in every case; the outcome is the counter, which adds up over calls and is read
// through GetExistingCompanionFileCount.
bool CountExistingCompanionFile(const char* path) {
  if (!path) return false;
  char copy[kProjektPathSize] = {};
  std::strncpy(copy, path, sizeof(copy) - 1);
  ChangeFileExtension(copy, ".WAV", true);
  struct stat st {};
  if (stat(copy, &st) == 0) ++g_companionFileCount;
  return false;
}

int32_t GetExistingCompanionFileCount() { return g_companionFileCount; }

bool IsEscapePressed() {
  return shell::IsKeyDown(0x1B);
}
