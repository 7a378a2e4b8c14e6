/*
 * Walks folder trees and counts the files whose path, time, size and extension pass the filters
 * set beforehand. Search splits the pattern into m_parts, then starts Scan on one folder or on the
 * drive roots that are not excluded. Scan reads a folder with FindFirstFile when a size or time
 * filter needs file facts, and otherwise hands it to ScanNames; both return to Scan for subfolders
 * and ask Matches about the files. The setters have to run before Search, and m_roots is filled
 * just for the length of a search over all drives.
 */
#include "jxdba/search/FileSearch.h"

#include "platform/ui/User.h"
#include "platform/win/FindFiles.h"
#include "platform/win/Time.h"
#include "platform/win/Volumes.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

namespace jxdba {

namespace {

// Joins the two halves so that times compare as plain integers: high 1 and low 2 give 4294967298.
uint64_t Packed(const FILETIME& t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

bool EscapeHeld() {
  // Read twice: only the current state counts, not a press since the last call.
  GetAsyncKeyState(VK_ESCAPE);
  return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0;
}

std::string Lower(std::string text) {
  // The unsigned char parameter matters: std::tolower is undefined for the negative values a plain
  // char can hold.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

}  // namespace

// Kept as one lowercase string, because Matches looks up a lowercased extension in it by substring
// search.
void CFileSearch::SetExtensions(const std::string& extensions) { m_extensions = Lower(extensions); }

void CFileSearch::SetMinSizeKB(uint32_t kb) {
  // Widened before multiplying: 4194304 KB is 4294967296 bytes, which no longer fits 32 bits.
  m_minSize = static_cast<uint64_t>(kb) * 1024;
  // Also sends Scan down the FindFirstFile way, since names alone carry no size. No method of the
  // class clears the flag again.
  m_sizeFilter = true;
}

void CFileSearch::SetMaxSizeKB(uint32_t kb) {
  m_maxSize = static_cast<uint64_t>(kb) * 1024;
  m_sizeFilter = true;
}

double CFileSearch::GetMaxSizeKB() const {
  // All bits set is the initial "no limit" value and is reported as -1.
  return m_maxSize == ~uint64_t{0} ? -1.0 : static_cast<double>(m_maxSize) / 1024.0;
}

void CFileSearch::SetTimeFrom(const SYSTEMTIME& time) {
  FILETIME ft{};
  // A time that does not convert leaves the earlier bound in place. Matches compares the bounds
  // with local file times, so they are given in local time.
  if (SystemTimeToFileTime(&time, &ft)) m_timeFrom = Packed(ft);
}

void CFileSearch::SetTimeTo(const SYSTEMTIME& time) {
  FILETIME ft{};
  if (SystemTimeToFileTime(&time, &ft)) m_timeTo = Packed(ft);
}

int CFileSearch::FindText(const std::string& text, const std::string& keyword, int start, bool caseSensitive) {
  // A start equal to the length is allowed: Matches passes it when the previous keyword ended the
  // path.
  if (start < 0 || static_cast<size_t>(start) > text.size()) return -1;
  if (caseSensitive) {
    size_t at = text.find(keyword, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
  }
  auto same = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  };
  // Both sides are lowered character by character, so neither string is copied: "abc" in
  // "/Music/Abc.mp3" from 0 is found at 7.
  auto found = std::search(text.begin() + start, text.end(), keyword.begin(), keyword.end(), same);
  // An empty keyword is found at `start`, which may itself be the end of the text; without the
  // second test that hit would read as a miss.
  return found == text.end() && !keyword.empty() ? -1 : static_cast<int>(found - text.begin());
}

void CFileSearch::SplitPattern() {
  // Any number of keywords: the pattern's length is the only limit.
  m_parts.clear();
  const char delimiter = keywordMode == 1 ? ' ' : '*';
  size_t at = 0;
  while (at < m_pattern.size()) {
    size_t end = m_pattern.find(delimiter, at);
    if (end == std::string::npos) end = m_pattern.size();
    // Leading or repeated delimiters yield no empty keyword: "ab**cd" split at "*" gives "ab" and
    // "cd".
    if (end == at) {
      ++at;
      continue;
    }
    m_parts.push_back(m_pattern.substr(at, end - at));
    at = end + 1;
  }
}

int CFileSearch::Search() {
  if (m_pattern.empty()) return 0;
  SplitPattern();
  // A pattern made of delimiters alone has no keyword left and finds nothing, rather than every
  // file.
  if (m_parts.empty()) return 0;
  int count = 0;
  if (!m_startFolder.empty()) {
    std::string folder = m_startFolder;
    // Scan and ScanNames append names directly to the folder, so it has to end with a slash.
    if (folder.back() != '/') folder += '/';
    Scan(folder, count);
    return count;
  }
  // The roots nest here ("/" holds the others): a folder that is a root of
  // its own is walked as that root only, so no file is counted twice and an
  // excluded drive is not reached from above.
  m_roots = DriveRoots();
  for (const std::string& root : m_roots) {
    UINT type = GetDriveType(root.c_str());
    // Bit n of the mask excludes drive type n, so the default 1 << 4 drops type 4. The test
    // against 32 keeps the shift within the mask's width.
    if (type < 32 && (excludedDriveTypes & (1u << type))) continue;
    Scan(root, count);
  }
  // Left filled, the list would make a later search of a single folder skip any drive root below
  // it.
  m_roots.clear();
  return count;
}

std::vector<std::string> CFileSearch::DriveRoots() const {
  std::vector<std::string> out;
  std::vector<char> roots(4096);
  DWORD length = GetLogicalDriveStrings(static_cast<DWORD>(roots.size()), roots.data());
  // When the buffer is too small the call returns the size it needs instead of the length written,
  // so it is repeated with a larger one.
  if (length >= roots.size()) {
    roots.resize(length + 1);
    length = GetLogicalDriveStrings(static_cast<DWORD>(roots.size()), roots.data());
  }
  // The names follow one another, each ended by a zero, and an empty name ends the list. The test
  // against the buffer's size covers a second call that again asks for more room.
  for (size_t at = 0; at < length && at < roots.size() && roots[at];) {
    std::string root(&roots[at]);
    at += root.size() + 1;
    // IsOtherRoot compares whole strings that end with a slash, so the roots need the same form.
    if (root.empty() || root.back() != '/') root += '/';
    out.push_back(root);
  }
  return out;
}

bool CFileSearch::IsOtherRoot(const std::string& folder) const {
  return !m_roots.empty() && std::find(m_roots.begin(), m_roots.end(), folder) != m_roots.end();
}

void CFileSearch::Scan(const std::string& folder, int& count) {
  const std::string pattern = folder + "*.*";
  // Reported before the folder is read, so the count is that of the matches found so far and
  // unreadable folders are announced too.
  if (m_folderCallback) m_folderCallback(pattern, count);
  if (!m_sizeFilter && (timeKind < 1 || timeKind > 3)) {
    ScanNames(folder, count);
    return;
  }
  WIN32_FIND_DATA entry{};
  HANDLE search = FindFirstFile(pattern.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;  // a folder that cannot be read is skipped
  do {
    if (EscapeHeld()) break;
    const std::string name = entry.cFileName;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      // Without the test for "." and ".." the walk would enter the same folder again or climb to
      // its parent.
      if (name != "." && name != ".." && recurse && !IsOtherRoot(folder + name + "/")) Scan(folder + name + "/", count);
      continue;
    }
    const std::string path = folder + name;
    if (!Matches(path, entry)) continue;
    ++count;
    if (m_fileCallback) m_fileCallback(path);
  } while (FindNextFile(search, &entry));
  FindClose(search);
}

void CFileSearch::ScanNames(const std::string& folder, int& count) {
  // The folder is read completely and closed before any subfolder is entered, so deep trees do not
  // hold one open directory per level.
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;  // a folder that cannot be read is skipped
  std::vector<std::pair<std::string, bool>> entries;  // name, whether a folder
  while (const struct dirent* e = ::readdir(dir)) {
    const char* name = e->d_name;
    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
    bool isFolder = e->d_type == DT_DIR;
    // Links come here, and so do entries of file systems that report no kind (DT_UNKNOWN).
    if (e->d_type != DT_DIR && e->d_type != DT_REG) {
      // A link counts as what it leads to (a broken one as a file).
      struct stat st;
      isFolder = ::stat((folder + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    entries.emplace_back(name, isFolder);
  }
  ::closedir(dir);
  std::sort(entries.begin(), entries.end());
  // Matches looks at the entry just for time and size filters, and Scan comes here when neither is
  // on, so a blank one will do.
  const WIN32_FIND_DATA none{};
  unsigned seen = 0;
  for (const auto& [name, isFolder] : entries) {
    // The key is polled at entries 0, 256, 512 and so on, which keeps the cost low in large
    // folders.
    if ((seen++ & 255u) == 0 && EscapeHeld()) break;
    if (isFolder) {
      if (recurse && !IsOtherRoot(folder + name + "/")) Scan(folder + name + "/", count);
      continue;
    }
    const std::string path = folder + name;
    if (!Matches(path, none)) continue;
    ++count;
    if (m_fileCallback) m_fileCallback(path);
  }
}

bool CFileSearch::Matches(const std::string& path, const WIN32_FIND_DATA& entry) const {
  if (timeKind >= 1 && timeKind <= 3) {
    const FILETIME& utc =
        timeKind == 1 ? entry.ftCreationTime : timeKind == 2 ? entry.ftLastWriteTime : entry.ftLastAccessTime;
    FILETIME local{};
    // File times are in UTC while the bounds are local, so the file's time is shifted before the
    // comparison. Both bounds are inclusive.
    FileTimeToLocalFileTime(&utc, &local);
    const uint64_t t = Packed(local);
    if (t < m_timeFrom || t > m_timeTo) return false;
  }
  if (m_sizeFilter) {
    const uint64_t size = (static_cast<uint64_t>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
    if (size < m_minSize || size > m_maxSize) return false;
  }
  const bool cs = caseSensitive != 0;
  int from = 0;
  for (const std::string& part : m_parts) {
    // In mode 1 each keyword is sought from the start, so their order is free. In mode 0 the
    // search goes on behind the previous hit: "b*a" does not match "/a/b", because "b" is found at
    // 3 and no "a" follows from 4.
    int at = FindText(path, part, keywordMode == 1 ? 0 : from, cs);
    if (at < 0) return false;
    from = at + static_cast<int>(part.size());
  }
  if (!m_extensions.empty()) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder name: "/a.b/readme" has no extension and is
    // rejected.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    if (m_extensions.find(Lower(path.substr(dot))) == std::string::npos) return false;
  }
  return true;
}

}  // namespace jxdba
