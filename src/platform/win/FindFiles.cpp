#include "platform/win/FindFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/SimulatedFileTimes.h"

namespace {
namespace jxfind {

// One running search: the names taken when it began, handed out in order.
// A listed folder stays open for the search, so that each entry is looked up
// in it by its name rather than by walking its whole path again.
class FindSearch : public KernelObject {
 public:
  ~FindSearch() override {
    if (dir >= 0) ::close(dir);
  }
  std::mutex lock;
  std::string folder;  // ends with "/"
  int dir = -1;        // the folder, when it was listed
  std::vector<std::string> names;
  size_t next = 0;
};

// Upper case of the letters the original compares without case: ASCII,
// Latin-1, Greek and Cyrillic.
char32_t FoldCase(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 0x20;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  return c;
}

// Calls `take` with each folded code point of UTF-8 text; a byte that is
// not valid UTF-8 stands for itself.
template <class Take>
void ForEachFolded(const char* text, Take take) {
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  while (*s) {
    char32_t c = *s;
    int extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (c >= 0x80 && c < 0xC0) extra = 0;
    bool valid = extra > 0;
    for (int i = 1; i <= extra && valid; ++i) valid = (s[i] & 0xC0) == 0x80;
    if (valid) {
      c &= (0x3F >> extra);
      for (int i = 1; i <= extra; ++i) c = (c << 6) | (s[i] & 0x3F);
      s += extra + 1;
    } else {
      ++s;
    }
    take(FoldCase(c));
  }
}

std::u32string Folded(const char* text) {
  std::u32string out;
  ForEachFolded(text, [&out](char32_t c) { out.push_back(c); });
  return out;
}

// The folded code points again as UTF-8: its byte order is their order, and
// a short name's key needs no allocation.
std::string FoldedKey(const char* text) {
  std::string key;
  ForEachFolded(text, [&key](char32_t c) {
    if (c < 0x80) {
      key.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      key.push_back(static_cast<char>(0xC0 | (c >> 6)));
      key.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      key.push_back(static_cast<char>(0xE0 | (c >> 12)));
      key.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      key.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      key.push_back(static_cast<char>(0xF0 | (c >> 18)));
      key.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      key.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      key.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  });
  return key;
}

// "*" and "?" over folded text; linear backtracking to the last star, so no
// pattern can make it slow.
bool Glob(const std::u32string& p, const std::u32string& n) {
  size_t pi = 0, ni = 0, star = std::u32string::npos, mark = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == U'?' || p[pi] == n[ni])) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == U'*') {
      star = pi++;
      mark = ni;
    } else if (star != std::u32string::npos) {
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == U'*') ++pi;
  return pi == p.size();
}

bool HasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

FILETIME BirthTime(int at, const char* path, const struct stat& st) {
  struct statx sx;
  if (::statx(at, path, 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME)) {
    struct timespec ts;
    ts.tv_sec = sx.stx_btime.tv_sec;
    ts.tv_nsec = sx.stx_btime.tv_nsec;
    return JxFileTimeFromTimespec(ts);
  }
  return JxFileTimeFromTimespec(st.st_mtim);
}

// Fills the record for one entry; false when it is gone.
bool Describe(const FindSearch& search, const std::string& name, WIN32_FIND_DATA* data) {
  std::string whole;
  int at = search.dir;
  const char* path = name.c_str();
  if (at < 0) {
    whole = search.folder + name;
    at = AT_FDCWD;
    path = whole.c_str();
  }
  // The entry itself and its birth time in one call; a link's target then
  // gives what the record describes.
  struct statx own;
  if (::statx(at, path, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &own) != 0) return false;
  bool isLink = S_ISLNK(own.stx_mode);
  struct stat st;
  FILETIME created{};
  if (isLink && ::fstatat(at, path, &st, 0) == 0) {
    created = BirthTime(at, path, st);
  } else {
    std::memset(&st, 0, sizeof st);
    st.st_mode = own.stx_mode;
    st.st_size = static_cast<off_t>(own.stx_size);
    st.st_atim.tv_sec = own.stx_atime.tv_sec;
    st.st_atim.tv_nsec = own.stx_atime.tv_nsec;
    st.st_mtim.tv_sec = own.stx_mtime.tv_sec;
    st.st_mtim.tv_nsec = own.stx_mtime.tv_nsec;
    st.st_dev = makedev(own.stx_dev_major, own.stx_dev_minor);
    st.st_ino = static_cast<ino_t>(own.stx_ino);
    struct timespec birth;
    if (own.stx_mask & STATX_BTIME) {
      birth.tv_sec = own.stx_btime.tv_sec;
      birth.tv_nsec = own.stx_btime.tv_nsec;
    } else {
      birth = st.st_mtim;
    }
    created = JxFileTimeFromTimespec(birth);
  }
  JxSimulatedCreationTime(st, &created);
  std::memset(data, 0, sizeof *data);
  data->dwFileAttributes = JxFileAttributesFromStat(st, name, isLink);
  data->ftCreationTime = created;
  data->ftLastAccessTime = JxFileTimeFromTimespec(st.st_atim);
  data->ftLastWriteTime = JxFileTimeFromTimespec(st.st_mtim);
  uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
  data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
  if (isLink) data->dwReserved0 = S_ISDIR(st.st_mode) ? IO_REPARSE_TAG_MOUNT_POINT : IO_REPARSE_TAG_SYMLINK;
  size_t length = std::min(name.size(), static_cast<size_t>(MAX_PATH - 1));
  std::memcpy(data->cFileName, name.data(), length);
  return true;
}

// Hands out the next entry that still exists.
bool NextEntry(FindSearch& search, WIN32_FIND_DATA* data) {
  std::lock_guard<std::mutex> guard(search.lock);
  while (search.next < search.names.size()) {
    const std::string& name = search.names[search.next++];
    if (Describe(search, name, data)) return true;
  }
  return false;
}

}  // namespace jxfind
}  // namespace

bool JxWildcardMatch(const char* pattern, const char* name) {
  if (pattern == nullptr || name == nullptr) return false;
  std::string pat(pattern);
  if (pat == "*" || pat == "*.*") return true;
  std::u32string n = jxfind::Folded(name);
  if (jxfind::Glob(jxfind::Folded(pattern), n)) return true;
  if (pat.size() > 2 && pat.compare(pat.size() - 2, 2, ".*") == 0 &&
      jxfind::Glob(jxfind::Folded(pat.substr(0, pat.size() - 2).c_str()), n))
    return true;
  if (pat.size() > 1 && pat.back() == '.' && std::strchr(name, '.') == nullptr) {
    std::string stem = pat;
    while (!stem.empty() && stem.back() == '.') stem.pop_back();
    if (!stem.empty() && jxfind::Glob(jxfind::Folded(stem.c_str()), n)) return true;
  }
  return false;
}

HANDLE FindFirstFile(LPCSTR lpFileName, LPWIN32_FIND_DATA lpFindFileData) {
  if (lpFindFileData == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string path = JxToNativePath(lpFileName);
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string pattern = slash == std::string::npos ? path : path.substr(slash + 1);
  if (pattern.empty()) {
    SetLastError(path.empty() ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }

  auto search = std::make_shared<jxfind::FindSearch>();
  search->folder = folder;
  if (!jxfind::HasWildcard(pattern)) {
    struct stat st;
    std::string whole = folder + pattern;
    if (::lstat(whole.c_str(), &st) != 0) {
      SetLastError(JxWin32ErrorFromErrno(errno, whole));
      return INVALID_HANDLE_VALUE;
    }
    search->names.push_back(pattern);
  } else {
    std::string listed = folder.empty() ? std::string(".") : folder;
    search->dir = ::open(listed.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int reading = search->dir < 0 ? -1 : ::dup(search->dir);
    DIR* dir = reading < 0 ? nullptr : ::fdopendir(reading);
    if (dir == nullptr) {
      int err = errno;
      if (reading >= 0) ::close(reading);
      SetLastError(err == ENOENT || err == ENOTDIR ? ERROR_PATH_NOT_FOUND : JxWin32ErrorFromErrno(err, listed));
      return INVALID_HANDLE_VALUE;
    }
    std::vector<std::string> names;
    while (struct dirent* entry = ::readdir(dir)) {
      if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
      if (JxWildcardMatch(pattern.c_str(), entry->d_name)) names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    // Each name folded once, not at every comparison.
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(names.size());
    for (std::string& name : names) keyed.emplace_back(jxfind::FoldedKey(name.c_str()), std::move(name));
    std::sort(keyed.begin(), keyed.end());
    struct stat here, root;
    bool isRoot = ::fstat(search->dir, &here) == 0 && ::stat("/", &root) == 0 && here.st_dev == root.st_dev &&
                  here.st_ino == root.st_ino;
    search->names.reserve(keyed.size() + 2);
    if (!isRoot) {
      for (const char* dots : {".", ".."})
        if (JxWildcardMatch(pattern.c_str(), dots)) search->names.emplace_back(dots);
    }
    for (auto& [key, name] : keyed) search->names.push_back(std::move(name));
  }
  if (!jxfind::NextEntry(*search, lpFindFileData)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  HANDLE h = JxRegisterHandle(search);
  SetLastError(ERROR_SUCCESS);
  return h;
}

BOOL FindNextFile(HANDLE hFindFile, LPWIN32_FIND_DATA lpFindFileData) {
  auto search = JxLookupHandleAs<jxfind::FindSearch>(hFindFile);
  if (!search) return FALSE;
  if (lpFindFileData == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!jxfind::NextEntry(*search, lpFindFileData)) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  return TRUE;
}

BOOL FindClose(HANDLE hFindFile) {
  if (!JxLookupHandleAs<jxfind::FindSearch>(hFindFile)) return FALSE;
  return CloseHandle(hFindFile);
}
