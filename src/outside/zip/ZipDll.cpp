#include "outside/zip/ZipDll.h"

#include <cctype>
#include <cerrno>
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
  if (strcmp(pattern, "*.*") == 0 || strcmp(pattern, "*") == 0) return true;
  return ZipWildcardMatch(pattern, entryName);
}

// An entry name that stays below the target folder: relative, no "..", no
// empty name. "\" counts as a separator too, as archives made elsewhere use it.
bool ZipEntryNameIsSafe(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
  if (name.size() >= 2 && name[1] == ':') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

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
int ZipOpenFolderChain(int rootFd, const std::vector<std::string>& folders) {
  int fd = dup(rootFd);
  for (const std::string& part : folders) {
    if (fd < 0) return -1;
    if (mkdirat(fd, part.c_str(), 0755) != 0 && errno != EEXIST) {
      close(fd);
      return -1;
    }
    int next = openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(fd);
    fd = next;
  }
  return fd;
}

bool ZipExtractEntry(zip_t* archive, zip_uint64_t index, const std::string& name, int rootFd) {
  std::vector<std::string> parts = ZipSplitEntry(name);
  bool isFolder = name.back() == '/' || name.back() == '\\';
  if (parts.empty()) return isFolder;
  std::string leaf;
  if (!isFolder) {
    leaf = parts.back();
    parts.pop_back();
  }
  int folderFd = ZipOpenFolderChain(rootFd, parts);
  if (folderFd < 0) return false;
  if (isFolder) {
    close(folderFd);
    return true;
  }
  bool ok = false;
  zip_file_t* entry = zip_fopen_index(archive, index, 0);
  // A fresh file: an existing name (a link, or a file linked elsewhere) is
  // replaced, never written through.
  if (entry && unlinkat(folderFd, leaf.c_str(), 0) != 0 && errno != ENOENT) {
    zip_fclose(entry);
    close(folderFd);
    return false;
  }
  int out = entry ? openat(folderFd, leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644) : -1;
  if (out >= 0) {
    ok = true;
    char buffer[65536];
    for (;;) {
      zip_int64_t got = zip_fread(entry, buffer, sizeof buffer);
      if (got < 0) {
        ok = false;
        break;
      }
      if (got == 0) break;
      if (write(out, buffer, static_cast<size_t>(got)) != got) {
        ok = false;
        break;
      }
    }
    if (close(out) != 0) ok = false;
  }
  if (entry) zip_fclose(entry);
  close(folderFd);
  return ok;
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
    zip_source_t* source = zip_source_file(archive, name, 0, -1);
    std::string entryName = ZipBaseName(name);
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
      ReportZip(callback, record->wrapper, 0, 1, name);
      zip_discard(archive);
      return -1;
    }
    chosen.emplace_back(static_cast<zip_uint64_t>(i), name);
  }
  int rootFd = open(record->targetFolder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (rootFd < 0) {
    ReportZip(callback, record->wrapper, 0, 1, record->targetFolder);
    zip_discard(archive);
    return -1;
  }
  LONG extracted = 0;
  bool failed = false;
  for (const auto& [index, name] : chosen) {
    if (!ZipExtractEntry(archive, index, name, rootFd)) {
      ReportZip(callback, record->wrapper, 0, 1, name.c_str());
      failed = true;
      break;
    }
    if (name.back() == '/' || name.back() == '\\') continue;
    ReportZip(callback, record->wrapper, kZipActionFileName, 0, name.c_str());
    ++extracted;
  }
  close(rootFd);
  zip_discard(archive);
  return failed ? -1 : extracted;
}

DWORD GetUnzDllVersion() { return kZipVersion; }

HMODULE ZipDllLoadLibrary(const char* fileName) {
  if (!fileName) return nullptr;
  std::lock_guard<std::mutex> lock(g_zipLibraryLock);
  for (ZipLibrary* library : {&g_zipLibrary, &g_unzipLibrary})
    if (strcasecmp(fileName, library->fileName) == 0)
      return library->present ? reinterpret_cast<HMODULE>(library) : nullptr;
  return nullptr;
}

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

void ZipDllSetEntryPointPresent(const char* name, bool present) {
  std::lock_guard<std::mutex> lock(g_zipLibraryLock);
  if (!name) return;
  if (present)
    g_missingEntryPoints.erase(name);
  else
    g_missingEntryPoints.insert(name);
}
