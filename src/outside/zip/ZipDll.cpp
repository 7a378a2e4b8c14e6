/*
 * Packs and unpacks zip archives through libzip and hands out the functions that do it by library
 * and entry-point name. Unpacking runs in passes: wanted entries are chosen and their names
 * checked, their claimed sizes are added up, each file is written under a temporary name beside
 * its final place, and only then are the files renamed. The lists of pending files and newly made
 * folders link these passes and let a failed write pass be undone. One mutex guards the library
 * flags and the set of hidden entry points.
 */
#include "outside/zip/ZipDll.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace {

constexpr DWORD kZipVersion = 190;

// The record lives on the stack, so the callback may use it only during the call. Its return value
// is ignored.
void ReportZip(ZipCallbackProc callback, void* wrapper, LONG action, LONG error, const char* text) {
  if (!callback) return;
  ZipCallbackRecord record;
  record.wrapper = wrapper;
  record.action = action;
  record.error = error;
  record.text = text;
  callback(&record);
}

std::string ZipBaseName(const char* path) {
  const char* slash = strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// "*" and "?" without regard to case.
bool ZipWildcardMatch(const char* pattern, const char* text) {
  if (!*pattern) return !*text;
  if (*pattern == '*') {
    // The star tries each possible length, from nothing up to the whole rest of the text, so
    // "*.txt" finds "a/B.TXT": "/" is an ordinary character here. The terminator is tried too,
    // which lets a trailing star match nothing.
    for (const char* t = text;; ++t) {
      if (ZipWildcardMatch(pattern + 1, t)) return true;
      if (!*t) return false;
    }
  }
  if (!*text) return false;
  if (*pattern != '?' && tolower(static_cast<unsigned char>(*pattern)) != tolower(static_cast<unsigned char>(*text)))
    return false;
  return ZipWildcardMatch(pattern + 1, text + 1);
}

bool ZipPatternMatches(const char* pattern, const char* entryName) {
  // Taken literally, "*.*" would need a dot in the name; this shortcut lets it match "readme" as
  // well.
  if (strcmp(pattern, "*.*") == 0 || strcmp(pattern, "*") == 0) return true;
  return ZipWildcardMatch(pattern, entryName);
}

// An entry name that stays below the target folder: relative, no "..", no
// empty name. "\" counts as a separator too, as archives made elsewhere use it.
bool ZipEntryNameIsSafe(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
  if (name.size() >= 2 && name[1] == ':') return false;
  size_t start = 0;
  // Running while start equals the size covers the empty last part of "a/". A part must be exactly
  // "..", so "a/../b" is refused while "a/..b" passes.
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

// Empty parts and "." vanish, so "a//./b.txt" gives "a" and "b.txt". A name made only of these
// gives an empty list, which ZipExtractEntry handles on its own.
std::vector<std::string> ZipSplitEntry(const std::string& name) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : name) {
    if (c == '/' || c == '\\') {
      if (!current.empty() && current != ".") parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty() && current != ".") parts.push_back(current);
  return parts;
}

// Opens (creating as needed) the folders of an entry below `rootFd` without
// following links, so that no link inside the target leads the write out.
// Folders it makes are added to `made` (parts from the root), so that a
// refused archive can take them away again.
int ZipOpenFolderChain(int rootFd, const std::vector<std::string>& folders,
                       std::vector<std::vector<std::string>>* made) {
  // The loop closes each folder once it has tried to open the next, so it works on a duplicate and
  // the caller's root descriptor stays open. The returned descriptor belongs to the caller.
  int fd = dup(rootFd);
  std::vector<std::string> path;
  for (const std::string& part : folders) {
    if (fd < 0) return -1;
    path.push_back(part);
    // EEXIST also comes back for a link or a plain file; the open below then fails on those, and
    // the chain ends in -1.
    if (mkdirat(fd, part.c_str(), 0755) == 0) {
      if (made) made->push_back(path);
    } else if (errno != EEXIST) {
      close(fd);
      return -1;
    }
    int next = openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(fd);
    fd = next;
  }
  return fd;
}

// An entry written under a name of its own beside its place, put in place
// only when the whole archive has been extracted.
struct ZipPendingFile {
  std::vector<std::string> folders;
  std::string leaf;
  std::string temp;
  std::string entryName;
};

// What one extraction may write: the program's archives (skins, presets,
// downloads) unpack to a few megabytes; a bomb is stopped on the way.
struct ZipBudget {
  uint64_t left = 0;
  bool exceeded = false;
};

constexpr uint64_t kZipMaxExtractBytes = 1ull << 30;
constexpr uint64_t kZipMinAllowedBytes = 16ull << 20;
constexpr uint64_t kZipMaxRatio = 100;

uint64_t ZipAllowedBytes(uint64_t archiveSize) {
  // Dividing first keeps the multiplication from overflowing. An archive of 1,000,000 bytes may
  // write 100,000,000; one of 100,000 bytes gets the 16 MiB minimum instead of 10,000,000; from
  // 10,737,419 bytes on the 1 GiB ceiling applies.
  uint64_t byRatio = archiveSize > kZipMaxExtractBytes / kZipMaxRatio ? kZipMaxExtractBytes : archiveSize * kZipMaxRatio;
  return std::min(kZipMaxExtractBytes, std::max(kZipMinAllowedBytes, byRatio));
}

bool ZipExtractEntry(zip_t* archive, zip_uint64_t index, const std::string& name, int rootFd, ZipBudget& budget,
                     std::vector<std::vector<std::string>>& madeFolders, std::vector<ZipPendingFile>& pending) {
  std::vector<std::string> parts = ZipSplitEntry(name);
  bool isFolder = name.back() == '/' || name.back() == '\\';
  // With no parts left, "./" means the target folder itself and succeeds with nothing to do, while
  // "." has no file name to write and fails.
  if (parts.empty()) return isFolder;
  std::string leaf;
  if (!isFolder) {
    leaf = parts.back();
    parts.pop_back();
  }
  int folderFd = ZipOpenFolderChain(rootFd, parts, &madeFolders);
  if (folderFd < 0) return false;
  if (isFolder) {
    close(folderFd);
    return true;
  }
  zip_file_t* entry = zip_fopen_index(archive, index, 0);
  if (!entry) {
    close(folderFd);
    return false;
  }
  // A fresh file that nothing else names; the rename at the end replaces an
  // existing name (a link, or a file linked elsewhere), never writes through it.
  ZipPendingFile file{parts, leaf, std::string(), name};
  int out = -1;
  // O_EXCL makes the open fail if the name exists, so a leftover or a second entry of the same
  // name moves on to the next number; other errors end the loop. Cutting the leaf to 200 bytes
  // leaves room for the suffix within the usual 255-byte name limit.
  for (int n = 0; n < 1000 && out < 0; ++n) {
    file.temp = leaf.substr(0, 200) + ".unz" + std::to_string(static_cast<long>(getpid())) + "-" + std::to_string(n);
    out = openat(folderFd, file.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (out < 0 && errno != EEXIST) break;
  }
  bool ok = out >= 0;
  if (ok) {
    // Listed before the first byte is written, so that ZipTakeBack also removes a half-written
    // file.
    pending.push_back(file);
    char buffer[65536];
    for (;;) {
      zip_int64_t got = zip_fread(entry, buffer, sizeof buffer);
      if (got < 0) {
        ok = false;
        break;
      }
      if (got == 0) break;
      // Tested before the write, so the files together never exceed the allowance, whatever sizes
      // the archive states.
      if (static_cast<uint64_t>(got) > budget.left) {
        budget.exceeded = true;
        ok = false;
        break;
      }
      budget.left -= static_cast<uint64_t>(got);
      if (write(out, buffer, static_cast<size_t>(got)) != got) {
        ok = false;
        break;
      }
    }
    // Some file systems report a write error only on closing, so this result counts as well.
    if (close(out) != 0) ok = false;
  }
  zip_fclose(entry);
  close(folderFd);
  return ok;
}

// Removes what a refused extraction wrote: its files, then the folders it
// made (deepest first; one that holds other files stays).
void ZipTakeBack(int rootFd, const std::vector<ZipPendingFile>& pending,
                 const std::vector<std::vector<std::string>>& madeFolders) {
  for (const ZipPendingFile& file : pending) {
    int folderFd = ZipOpenFolderChain(rootFd, file.folders, nullptr);
    if (folderFd < 0) continue;
    unlinkat(folderFd, file.temp.c_str(), 0);
    close(folderFd);
  }
  // Parents are recorded before their children, so walking backwards tries each child first. A
  // failed removal is ignored.
  for (auto it = madeFolders.rbegin(); it != madeFolders.rend(); ++it) {
    std::vector<std::string> parent(it->begin(), it->end() - 1);
    int folderFd = ZipOpenFolderChain(rootFd, parent, nullptr);
    if (folderFd < 0) continue;
    unlinkat(folderFd, it->back().c_str(), AT_REMOVEDIR);
    close(folderFd);
  }
}

// Loaded-library bookkeeping: the "libraries" are linked in; a handle is the
// address of the library's descriptor.
struct ZipLibrary {
  const char* fileName;
  bool present;
};
ZipLibrary g_zipLibrary{"ZIPDLL.DLL", true};
ZipLibrary g_unzipLibrary{"UNZDLL.DLL", true};
std::mutex g_zipLibraryLock;
// Names here are hidden in both libraries, since the lookup tests the set before it looks at the
// handle.
std::set<std::string> g_missingEntryPoints;

}  // namespace

LONG ZipDllExec(ZipCommandRecord* record) {
  if (!record) return -1;
  ZipCallbackProc callback = record->callback;
  if (!record->archiveName || record->nameCount > static_cast<DWORD>(kZipMaxNames)) {
    ReportZip(callback, record->wrapper, 0, 1, "invalid command record");
    return -1;
  }
  int error = 0;
  zip_t* archive = zip_open(record->archiveName, ZIP_CREATE, &error);
  if (!archive) {
    ReportZip(callback, record->wrapper, 0, 1, record->archiveName);
    return -1;
  }
  LONG added = 0;
  bool failed = false;
  for (DWORD i = 0; i < record->nameCount && !failed; ++i) {
    const char* name = record->names[i];
    if (!name) continue;
    // Only describes the file: libzip reads it in zip_close, so it has to stay in place until
    // then. Length -1 means up to its end.
    zip_source_t* source = zip_source_file(archive, name, 0, -1);
    std::string entryName = ZipBaseName(name);
    // Only the base name is stored, so "x/a.txt" and "y/a.txt" share one entry: the overwrite flag
    // lets the later one replace the earlier, though both are counted. On success the archive owns
    // the source; on failure it is still ours to free.
    if (!source || zip_file_add(archive, entryName.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
      if (source) zip_source_free(source);
      ReportZip(callback, record->wrapper, 0, 1, name);
      failed = true;
      break;
    }
    ++added;
  }
  if (failed) {
    zip_discard(archive);
    return -1;
  }
  // The archive is written here, so errors in reading the sources can show up only now. A failed
  // zip_close leaves the handle open, hence the discard.
  if (zip_close(archive) != 0) {
    ReportZip(callback, record->wrapper, 0, 1, record->archiveName);
    zip_discard(archive);
    return -1;
  }
  return added;
}

DWORD GetZipDllVersion() { return kZipVersion; }

LONG UnzDllExec(UnzipCommandRecord* record) {
  if (!record) return -1;
  ZipCallbackProc callback = record->callback;
  if (!record->archiveName || !record->targetFolder || record->patternCount > static_cast<DWORD>(kZipMaxNames)) {
    ReportZip(callback, record->wrapper, 0, 1, "invalid command record");
    return -1;
  }
  int error = 0;
  zip_t* archive = zip_open(record->archiveName, ZIP_RDONLY, &error);
  if (!archive) {
    ReportZip(callback, record->wrapper, 0, 1, record->archiveName);
    return -1;
  }
  // Choose the entries first: one unsafe name refuses the whole archive.
  std::vector<std::pair<zip_uint64_t, std::string>> chosen;
  zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    if (!name) continue;
    bool wanted = false;
    for (DWORD s = 0; s < record->patternCount && !wanted; ++s)
      wanted = record->patterns[s] && ZipPatternMatches(record->patterns[s], name);
    if (!wanted) continue;
    if (!ZipEntryNameIsSafe(name)) {
      // Reported before zip_discard, because name points into memory the archive owns.
      ReportZip(callback, record->wrapper, 0, 1, name);
      zip_discard(archive);
      return -1;
    }
    chosen.emplace_back(static_cast<zip_uint64_t>(i), name);
  }
  // The whole archive may write no more than a bounded multiple of its own
  // size; what its entries claim is checked first, what they give on the way.
  struct stat archiveStat;
  uint64_t archiveSize = stat(record->archiveName, &archiveStat) == 0 ? static_cast<uint64_t>(archiveStat.st_size) : 0;
  ZipBudget budget{ZipAllowedBytes(archiveSize)};
  uint64_t claimed = 0;
  for (const auto& [index, name] : chosen) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, index, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) claimed += st.size;
    if (claimed > budget.left) {
      ReportZip(callback, record->wrapper, 0, 1, record->archiveName);
      zip_discard(archive);
      return -1;
    }
  }
  int rootFd = open(record->targetFolder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (rootFd < 0) {
    ReportZip(callback, record->wrapper, 0, 1, record->targetFolder);
    zip_discard(archive);
    return -1;
  }
  // All or nothing: a refusal part-way leaves the target as it was.
  std::vector<ZipPendingFile> pending;
  std::vector<std::vector<std::string>> madeFolders;
  bool failed = false;
  for (const auto& [index, name] : chosen) {
    if (!ZipExtractEntry(archive, index, name, rootFd, budget, madeFolders, pending)) {
      ReportZip(callback, record->wrapper, 0, 1, budget.exceeded ? record->archiveName : name.c_str());
      failed = true;
      break;
    }
  }
  zip_discard(archive);
  if (failed) {
    ZipTakeBack(rootFd, pending, madeFolders);
    close(rootFd);
    return -1;
  }
  LONG extracted = 0;
  for (size_t i = 0; i < pending.size(); ++i) {
    const ZipPendingFile& file = pending[i];
    int folderFd = ZipOpenFolderChain(rootFd, file.folders, nullptr);
    // Both names are in one folder, so the rename copies no data and replaces an existing file in
    // one step. If two entries lead to the same place, the later one wins and both are counted.
    bool placed = folderFd >= 0 && renameat(folderFd, file.temp.c_str(), folderFd, file.leaf.c_str()) == 0;
    if (folderFd >= 0) close(folderFd);
    if (!placed) {
      ReportZip(callback, record->wrapper, 0, 1, file.entryName.c_str());
      ZipTakeBack(rootFd, std::vector<ZipPendingFile>(pending.begin() + static_cast<long>(i), pending.end()), {});
      close(rootFd);
      return -1;
    }
    // Folder entries never enter the pending list, so they are neither reported nor counted.
    ReportZip(callback, record->wrapper, kZipActionFileName, 0, file.entryName.c_str());
    ++extracted;
  }
  close(rootFd);
  return extracted;
}

DWORD GetUnzDllVersion() { return kZipVersion; }

HMODULE ZipDllLoadLibrary(const char* fileName) {
  if (!fileName) return nullptr;
  std::lock_guard<std::mutex> lock(g_zipLibraryLock);
  // Loading hands out a static address and keeps no count, so repeated loads give the same handle
  // and freeing has nothing to do.
  for (ZipLibrary* library : {&g_zipLibrary, &g_unzipLibrary})
    if (strcasecmp(fileName, library->fileName) == 0)
      return library->present ? reinterpret_cast<HMODULE>(library) : nullptr;
  return nullptr;
}

// Handles are compared by address and not read, so a foreign one gives null. The present flag is
// not looked at again: a handle obtained earlier keeps working after its library is marked
// missing.
void* ZipDllGetProcAddress(HMODULE module, const char* name) {
  if (!module || !name) return nullptr;
  std::lock_guard<std::mutex> lock(g_zipLibraryLock);
  if (g_missingEntryPoints.count(name)) return nullptr;
  auto* library = reinterpret_cast<ZipLibrary*>(module);
  if (library == &g_zipLibrary) {
    if (strcmp(name, "ZipDllExec") == 0) return reinterpret_cast<void*>(&ZipDllExec);
    if (strcmp(name, "GetZipDllVersion") == 0) return reinterpret_cast<void*>(&GetZipDllVersion);
  } else if (library == &g_unzipLibrary) {
    if (strcmp(name, "UnzDllExec") == 0) return reinterpret_cast<void*>(&UnzDllExec);
    if (strcmp(name, "GetUnzDllVersion") == 0) return reinterpret_cast<void*>(&GetUnzDllVersion);
  }
  return nullptr;
}

void ZipDllFreeLibrary(HMODULE) {}

void ZipDllSetLibraryPresent(const char* fileName, bool present) {
  std::lock_guard<std::mutex> lock(g_zipLibraryLock);
  for (ZipLibrary* library : {&g_zipLibrary, &g_unzipLibrary})
    if (fileName && strcasecmp(fileName, library->fileName) == 0) library->present = present;
}

// Takes effect on the next lookup; function pointers already handed out stay valid.
void ZipDllSetEntryPointPresent(const char* name, bool present) {
  std::lock_guard<std::mutex> lock(g_zipLibraryLock);
  if (!name) return;
  if (present)
    g_missingEntryPoints.erase(name);
  else
    g_missingEntryPoints.insert(name);
}
