#include "platform/win/Profile.h"

#include "platform/win/AtomicFile.h"
#include "platform/win/Folders.h"
#include "platform/win/Handles.h"
#include "platform/win/StoreFile.h"
#include "platform/win/Names.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

enum class IniLineKind { kOther, kBlank, kComment, kSection, kKey };

struct IniLine {
  std::string raw;
  IniLineKind kind = IniLineKind::kOther;
  std::string name;   // section or key, trimmed
  std::string value;  // trimmed, quotes kept
};

struct IniFile {
  std::vector<IniLine> lines;
  const char* lineEnd = "\r\n";  // as the file has it: LF, CR LF or a lone CR; CR LF in a new file
  bool bom = false;
};

const char kIniBlanks[] = " \t\r\v\f";

std::string IniTrim(const std::string& text) {
  size_t first = text.find_first_not_of(kIniBlanks);
  if (first == std::string::npos) return std::string();
  size_t last = text.find_last_not_of(kIniBlanks);
  return text.substr(first, last - first + 1);
}

bool IniSameName(const std::string& a, const std::string& b) { return JxSameNameNoCase(a, b); }

IniLine IniClassify(const std::string& raw) {
  IniLine line;
  line.raw = raw;
  std::string text = IniTrim(raw);
  if (text.empty()) {
    line.kind = IniLineKind::kBlank;
  } else if (text[0] == ';') {
    line.kind = IniLineKind::kComment;
  } else if (text[0] == '[') {
    line.kind = IniLineKind::kSection;
    size_t close = text.find(']');
    line.name = IniTrim(text.substr(1, close == std::string::npos ? std::string::npos : close - 1));
  } else if (size_t eq = text.find('='); eq != std::string::npos) {
    line.kind = IniLineKind::kKey;
    line.name = IniTrim(text.substr(0, eq));
    line.value = IniTrim(text.substr(eq + 1));
  }
  return line;
}

IniFile IniParse(const std::string& text) {
  IniFile file;
  size_t pos = 0;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    file.bom = true;
    pos = 3;
  }
  // A line ends at LF, at CR LF or at a CR alone (files saved by old Mac
  // editors); the first break decides how written lines end.
  size_t firstBreak = text.find_first_of("\r\n", pos);
  if (firstBreak != std::string::npos && text[firstBreak] == '\n') file.lineEnd = "\n";
  if (firstBreak != std::string::npos && text[firstBreak] == '\r')
    file.lineEnd = firstBreak + 1 < text.size() && text[firstBreak + 1] == '\n' ? "\r\n" : "\r";
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    file.lines.push_back(IniClassify(text.substr(pos, end - pos)));
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    pos = end + 1;
  }
  return file;
}

std::string IniSerialize(const IniFile& file) {
  std::string out = file.bom ? "\xEF\xBB\xBF" : "";
  for (const IniLine& line : file.lines) {
    out += line.raw;
    out += file.lineEnd;
  }
  return out;
}

// A batch of writes to one file by one thread (JxProfileBatch): the file as
// it was when the batch began with the batch's changes applied, and the
// changes, to be applied again to the file as it is when the batch ends.
struct IniBatch {
  std::string path;
  std::thread::id owner;
  pid_t process = 0;  // a forked child does not write into its parent's batch
  IniFile image;
  bool exists = false;
  std::vector<std::function<bool(IniFile&)>> changes;
};

std::mutex& IniBatchLock() {
  static std::mutex lock;
  return lock;
}

std::vector<IniBatch*>& IniBatches() {
  static std::vector<IniBatch*> batches;
  return batches;
}

IniBatch* IniBatchOf(const std::string& path) {
  std::lock_guard<std::mutex> guard(IniBatchLock());
  for (IniBatch* batch : IniBatches()) {
    if (batch->owner == std::this_thread::get_id() && batch->process == getpid() && batch->path == path)
      return batch;
  }
  return nullptr;
}

std::optional<IniFile> IniLoadFile(const std::string& path) {
  std::optional<std::string> text = JxReadWholeFile(path);
  if (!text) {
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
    return std::nullopt;
  }
  return IniParse(*text);
}

// Where the first section of each name and the first key of each name in
// that section lie, by their upper-case names: one pass over the lines.
struct IniIndex {
  std::unordered_map<std::string, size_t> sections;  // name -> header line
  std::unordered_map<std::string, size_t> keys;      // section name, '\0', key name -> line
};

std::string IniKeyOf(const std::string& upperSection, const std::string& key) {
  std::string both = upperSection;
  both += '\0';
  both += JxUpperName(key);
  return both;
}

IniIndex IniMakeIndex(const IniFile& file) {
  IniIndex index;
  index.sections.reserve(file.lines.size() / 4 + 1);
  index.keys.reserve(file.lines.size());
  std::string section;
  bool first = false;  // in the first section of its name
  for (size_t i = 0; i < file.lines.size(); ++i) {
    const IniLine& line = file.lines[i];
    if (line.kind == IniLineKind::kSection) {
      section = JxUpperName(line.name);
      first = index.sections.emplace(section, i).second;
    } else if (line.kind == IniLineKind::kKey && first) {
      index.keys.emplace(IniKeyOf(section, line.name), i);
    }
  }
  return index;
}

// A file as read: its lines, and their index when it was made.
struct IniView {
  const IniFile* file = nullptr;
  const IniIndex* index = nullptr;
  std::shared_ptr<const void> keep;  // holds what the pointers point at
};

// The last files read, with their index, for as long as they stay as they
// were on disk (the same file, size and change time): a program that looks
// up many keys reads and indexes a large file once, not once a key.
struct IniCacheEntry {
  std::string path;
  JxFileStamp stamp;
  std::shared_ptr<const std::pair<IniFile, IniIndex>> parsed;
};

std::mutex& IniCacheLock() {
  static std::mutex lock;
  return lock;
}

std::vector<IniCacheEntry>& IniCache() {
  static std::vector<IniCacheEntry> entries;
  return entries;
}

constexpr size_t kIniCacheFiles = 8;

std::optional<IniView> IniLoadIndexed(const std::string& path) {
  // The stamp is taken before the read: a change meanwhile gives the next
  // call another stamp, and so a fresh read.
  const JxFileStamp stamp = JxStampOf(path);
  if (stamp.exists) {
    std::lock_guard<std::mutex> guard(IniCacheLock());
    for (const IniCacheEntry& entry : IniCache())
      if (entry.path == path && entry.stamp == stamp) {
        SetLastError(ERROR_SUCCESS);
        return IniView{&entry.parsed->first, &entry.parsed->second, entry.parsed};
      }
  }
  std::optional<IniFile> file = IniLoadFile(path);
  if (!file) return std::nullopt;
  IniIndex index = IniMakeIndex(*file);
  auto parsed = std::make_shared<const std::pair<IniFile, IniIndex>>(std::move(*file), std::move(index));
  if (stamp.exists) {
    std::lock_guard<std::mutex> guard(IniCacheLock());
    std::vector<IniCacheEntry>& entries = IniCache();
    std::erase_if(entries, [&](const IniCacheEntry& entry) { return entry.path == path; });
    if (entries.size() >= kIniCacheFiles) entries.erase(entries.begin());
    entries.push_back(IniCacheEntry{path, stamp, parsed});
  }
  return IniView{&parsed->first, &parsed->second, parsed};
}

// The file as it is now; nullopt (last error set) when it cannot be read.
// Inside a batch of this thread: the batch's image, without an index.
std::optional<IniView> IniLoad(const std::string& path) {
  if (IniBatch* batch = IniBatchOf(path)) {
    if (!batch->exists) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return std::nullopt;
    }
    return IniView{&batch->image, nullptr, nullptr};
  }
  return IniLoadIndexed(path);
}

size_t IniSectionEnd(const IniFile& file, size_t begin) {
  size_t end = begin;
  while (end < file.lines.size() && file.lines[end].kind != IniLineKind::kSection) ++end;
  return end;
}

// Index range [begin, end) of the body of the first section named `section`.
bool IniFindSection(const IniFile& file, const std::string& section, size_t& begin, size_t& end) {
  for (size_t i = 0; i < file.lines.size(); ++i) {
    if (file.lines[i].kind == IniLineKind::kSection && IniSameName(file.lines[i].name, section)) {
      begin = i + 1;
      end = IniSectionEnd(file, begin);
      return true;
    }
  }
  return false;
}

bool IniFindSection(const IniView& view, const std::string& section, size_t& begin, size_t& end) {
  if (!view.index) return IniFindSection(*view.file, section, begin, end);
  auto at = view.index->sections.find(JxUpperName(section));
  if (at == view.index->sections.end()) return false;
  begin = at->second + 1;
  end = IniSectionEnd(*view.file, begin);
  return true;
}

std::string IniStripQuotes(const std::string& value) {
  if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
    return value.substr(1, value.size() - 2);
  return value;
}

DWORD IniCopyText(const std::string& text, LPSTR buffer, DWORD size) {
  size_t n = text.size() < size ? text.size() : size - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<DWORD>(n);
}

DWORD IniCopyList(const std::vector<std::string>& items, LPSTR buffer, DWORD size) {
  size_t total = 1;
  for (const std::string& item : items) total += item.size() + 1;
  if (items.empty()) total = 2;
  if (total <= size) {
    char* out = buffer;
    for (const std::string& item : items) {
      std::memcpy(out, item.c_str(), item.size() + 1);
      out += item.size() + 1;
    }
    *out = '\0';
    if (items.empty()) buffer[1] = '\0';
    if (items.empty()) return 0;
    // A list that fills the buffer to its last byte is answered as one that
    // did not fit (size − 2), though all of it is there.
    return total == size ? size - 2 : static_cast<DWORD>(total - 1);
  }
  // Too small: as much as fits, the last text cut, then two zeros.
  if (size < 2) {
    if (size == 1) buffer[0] = '\0';
    return 0;
  }
  DWORD room = size - 2, written = 0;
  for (const std::string& item : items) {
    for (size_t i = 0; i <= item.size() && written < room; ++i) buffer[written++] = i < item.size() ? item[i] : '\0';
    if (written >= room) break;
  }
  buffer[size - 2] = '\0';
  buffer[size - 1] = '\0';
  return size - 2;
}

std::string IniDefault(LPCSTR defaultValue) {
  std::string text = defaultValue ? defaultValue : "";
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
}

// Looks a key up; nullopt when the file, section or key is missing.
std::optional<std::string> IniLookup(const std::string& path, const std::string& section, const std::string& key) {
  std::optional<IniView> file = IniLoad(path);
  if (!file) return std::nullopt;
  if (file->index) {
    auto at = file->index->keys.find(IniKeyOf(JxUpperName(section), key));
    if (at == file->index->keys.end()) return std::nullopt;
    return IniStripQuotes(file->file->lines[at->second].value);
  }
  size_t begin, end;
  if (!IniFindSection(*file->file, section, begin, end)) return std::nullopt;
  for (size_t i = begin; i < end; ++i) {
    const IniLine& line = file->file->lines[i];
    if (line.kind == IniLineKind::kKey && IniSameName(line.name, key)) return IniStripQuotes(line.value);
  }
  return std::nullopt;
}

bool IniHasLineBreak(const char* text) { return text && std::strpbrk(text, "\r\n") != nullptr; }

}  // namespace

std::string JxProfilePath(LPCSTR fileName) {
  std::string name = fileName && *fileName ? fileName : "win.ini";
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  if (name.find('/') == std::string::npos) return JxHomeDir() + "/" + name;
  return name;
}

DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                              LPCSTR fileName) {
  if (!buffer || size == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string path = JxProfilePath(fileName);
  if (!section || !key) {
    std::vector<std::string> items;
    std::optional<IniView> file = IniLoad(path);
    if (file && !section) {
      // Each name once, as it is first written.
      std::unordered_set<std::string> seen;
      for (const IniLine& line : file->file->lines) {
        if (line.kind == IniLineKind::kSection && seen.insert(JxUpperName(line.name)).second) items.push_back(line.name);
      }
    } else if (file) {
      size_t begin, end;
      if (IniFindSection(*file, section, begin, end)) {
        for (size_t i = begin; i < end; ++i) {
          if (file->file->lines[i].kind == IniLineKind::kKey) items.push_back(file->file->lines[i].name);
        }
      }
    }
    if (file) SetLastError(ERROR_SUCCESS);
    return IniCopyList(items, buffer, size);
  }
  std::optional<std::string> value = IniLookup(path, section, key);
  if (!value) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return IniCopyText(IniDefault(defaultValue), buffer, size);
  }
  SetLastError(value->size() >= size ? ERROR_MORE_DATA : ERROR_SUCCESS);
  return IniCopyText(*value, buffer, size);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
  if (!section || !key) return static_cast<UINT>(defaultValue);
  std::optional<std::string> value = IniLookup(JxProfilePath(fileName), section, key);
  if (!value || value->empty()) return static_cast<UINT>(defaultValue);
  const std::string& text = *value;
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  unsigned base = 10;
  if (i + 1 < text.size() && text[i] == '0') {
    char mark = static_cast<char>(text[i + 1] | 0x20);
    if (mark == 'x') base = 16;
    if (mark == 'o') base = 8;
    if (mark == 'b') base = 2;
    if (base != 10) i += 2;
  }
  uint32_t result = 0;  // wraps like the original on overflow
  for (; i < text.size(); ++i) {
    char c = text[i];
    unsigned digit;
    if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
    else if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') digit = static_cast<unsigned>((c | 0x20) - 'a' + 10);
    else break;
    if (digit >= base) break;
    result = result * base + digit;
  }
  return negative ? 0u - result : result;
}

namespace {

using IniChange = std::function<bool(IniFile&)>;

// Applies `change` to the file under the folder lock and writes it back when
// it changed. The change answers false to refuse (last error set).
BOOL IniModifyFile(const std::string& path, const IniChange& change) {
  size_t slash = path.find_last_of('/');
  std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  JxFileLock folderLock(folder, 0, true);
  if (!folderLock.Held()) {
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED);
    return FALSE;
  }
  IniFile file;
  std::optional<std::string> text = JxReadWholeFile(path);
  if (text) {
    file = IniParse(*text);
  } else if (errno != ENOENT) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  std::string before = text ? IniSerialize(file) : std::string();
  if (!change(file)) return FALSE;
  std::string after = IniSerialize(file);
  if (text && after == before && *text == before) {
    SetLastError(ERROR_SUCCESS);
    return TRUE;
  }
  if (!text && file.lines.empty()) {
    SetLastError(ERROR_SUCCESS);
    return TRUE;  // nothing to delete in a file that does not exist
  }
  // What this process writes is read again, however quickly it follows.
  {
    std::lock_guard<std::mutex> guard(IniCacheLock());
    std::erase_if(IniCache(), [&](const IniCacheEntry& entry) { return entry.path == path; });
  }
  if (!JxReplaceFile(path, after, 0600)) {
    SetLastError(errno == ENOSPC ? ERROR_DISK_FULL : ERROR_ACCESS_DENIED);
    return FALSE;
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

// The open JxProfileFilesBatch scopes of this thread, innermost last.
thread_local std::vector<std::vector<std::unique_ptr<JxProfileBatch>>*> iniFilesBatches;

// Inside a batch of this thread the change goes to the batch's image and is
// kept for the end; otherwise to the file at once.
BOOL IniModify(const std::string& path, IniChange change) {
  IniBatch* batch = IniBatchOf(path);
  if (!batch && !iniFilesBatches.empty()) {
    // The first write to this file inside a batch of every file starts the file's own batch.
    iniFilesBatches.back()->push_back(std::make_unique<JxProfileBatch>(path.c_str()));
    batch = IniBatchOf(path);
  }
  if (!batch) return IniModifyFile(path, change);
  if (!change(batch->image)) return FALSE;
  batch->exists = batch->exists || !batch->image.lines.empty();
  batch->changes.push_back(std::move(change));
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

}  // namespace

JxProfileBatch::JxProfileBatch(LPCSTR fileName) {
  auto* batch = new IniBatch;
  batch->path = JxProfilePath(fileName);
  batch->owner = std::this_thread::get_id();
  batch->process = getpid();
  if (std::optional<IniFile> file = IniLoadFile(batch->path)) {
    batch->image = std::move(*file);
    batch->exists = true;
  }
  std::lock_guard<std::mutex> guard(IniBatchLock());
  IniBatches().insert(IniBatches().begin(), batch);  // the newest batch of a path wins
  state_ = batch;
}

JxProfileBatch::~JxProfileBatch() { Commit(); }

BOOL JxProfileBatch::Commit() {
  auto* batch = static_cast<IniBatch*>(state_);
  if (!batch) return TRUE;
  {
    std::lock_guard<std::mutex> guard(IniBatchLock());
    std::erase(IniBatches(), batch);
  }
  state_ = nullptr;
  std::unique_ptr<IniBatch> owned(batch);
  if (batch->changes.empty()) return TRUE;
  // Applied again to the file as it is now, so that a change another process
  // made meanwhile to other keys stays.
  return IniModify(batch->path, [changes = std::move(batch->changes)](IniFile& file) {
    for (const IniChange& change : changes) change(file);
    return true;
  });
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  if (!section && !key && !value) return TRUE;  // a cache flush: nothing is cached
  if (!section || IniHasLineBreak(section) || IniHasLineBreak(key) || IniHasLineBreak(value) ||
      std::strchr(section, ']') || (key && std::strchr(key, '=')) ||
      (key && (IniTrim(key).starts_with('[') || IniTrim(key).starts_with(';')))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string sectionName = IniTrim(section);
  std::string path = JxProfilePath(fileName);
  const bool hasKey = key != nullptr, hasValue = value != nullptr;
  std::string keyText = key ? key : "", valueText = value ? value : "";
  return IniModify(path, [sectionName, hasKey, hasValue, keyText, valueText](IniFile& file) -> bool {
    const char* key = hasKey ? keyText.c_str() : nullptr;
    const char* value = hasValue ? valueText.c_str() : nullptr;
    if (!key) {
      // Every section of that name goes, with all its lines.
      std::vector<IniLine> kept;
      bool dropping = false;
      for (IniLine& line : file.lines) {
        if (line.kind == IniLineKind::kSection) dropping = IniSameName(line.name, sectionName);
        if (!dropping) kept.push_back(std::move(line));
      }
      file.lines = std::move(kept);
      return true;
    }
    std::string keyName = IniTrim(key);
    if (!value) {
      std::vector<IniLine> kept;
      bool inSection = false;
      for (IniLine& line : file.lines) {
        if (line.kind == IniLineKind::kSection) inSection = IniSameName(line.name, sectionName);
        if (inSection && line.kind == IniLineKind::kKey && IniSameName(line.name, keyName)) continue;
        kept.push_back(std::move(line));
      }
      file.lines = std::move(kept);
      return true;
    }
    size_t begin, end;
    if (!IniFindSection(file, sectionName, begin, end)) {
      file.lines.push_back(IniClassify("[" + sectionName + "]"));
      file.lines.push_back(IniClassify(keyName + "=" + value));
      return true;
    }
    size_t insertAt = begin;
    for (size_t i = begin; i < end; ++i) {
      IniLine& line = file.lines[i];
      if (line.kind == IniLineKind::kKey && IniSameName(line.name, keyName)) {
        line = IniClassify(line.name + "=" + value);
        return true;
      }
      if (line.kind != IniLineKind::kBlank) insertAt = i + 1;
    }
    file.lines.insert(file.lines.begin() + static_cast<std::ptrdiff_t>(insertAt), IniClassify(keyName + "=" + value));
    return true;
  });
}

DWORD GetPrivateProfileSection(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName) {
  if (!buffer || size == 0 || !section) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::vector<std::string> items;
  std::optional<IniView> file = IniLoad(JxProfilePath(fileName));
  size_t begin, end;
  if (file && IniFindSection(*file, section, begin, end)) {
    for (size_t i = begin; i < end; ++i) {
      const IniLine& line = file->file->lines[i];
      if (line.kind == IniLineKind::kKey) items.push_back(line.name + "=" + line.value);
      else if (line.kind == IniLineKind::kOther) items.push_back(IniTrim(line.raw));
    }
  }
  if (file) SetLastError(ERROR_SUCCESS);
  return IniCopyList(items, buffer, size);
}

BOOL WritePrivateProfileSection(LPCSTR section, LPCSTR lines, LPCSTR fileName) {
  if (!section || IniHasLineBreak(section) || std::strchr(section, ']')) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<std::string> entries;
  for (const char* p = lines; p && *p; p += std::strlen(p) + 1) {
    if (IniHasLineBreak(p) || IniTrim(p).starts_with('[')) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    entries.emplace_back(p);
  }
  std::string sectionName = IniTrim(section);
  return IniModify(JxProfilePath(fileName), [sectionName, entries, deleting = lines == nullptr](IniFile& file) {
    size_t begin, end;
    if (!IniFindSection(file, sectionName, begin, end)) {
      if (deleting) return true;
      file.lines.push_back(IniClassify("[" + sectionName + "]"));
      begin = end = file.lines.size();
    } else if (deleting) {
      file.lines.erase(file.lines.begin() + static_cast<std::ptrdiff_t>(begin - 1),
                       file.lines.begin() + static_cast<std::ptrdiff_t>(end));
      return true;
    }
    file.lines.erase(file.lines.begin() + static_cast<std::ptrdiff_t>(begin),
                     file.lines.begin() + static_cast<std::ptrdiff_t>(end));
    std::vector<IniLine> added;
    for (const std::string& entry : entries) added.push_back(IniClassify(entry));
    file.lines.insert(file.lines.begin() + static_cast<std::ptrdiff_t>(begin), added.begin(), added.end());
    return true;
  });
}

DWORD GetPrivateProfileSectionNames(LPSTR buffer, DWORD size, LPCSTR fileName) {
  return GetPrivateProfileString(nullptr, nullptr, nullptr, buffer, size, fileName);
}

DWORD GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size) {
  return GetPrivateProfileString(section, key, defaultValue, buffer, size, "win.ini");
}

UINT GetProfileInt(LPCSTR section, LPCSTR key, INT defaultValue) {
  return GetPrivateProfileInt(section, key, defaultValue, "win.ini");
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
  return WritePrivateProfileString(section, key, value, "win.ini");
}

JxProfileFilesBatch::JxProfileFilesBatch() {
  auto* batches = new std::vector<std::unique_ptr<JxProfileBatch>>;
  iniFilesBatches.push_back(batches);
  state_ = batches;
}

JxProfileFilesBatch::~JxProfileFilesBatch() { Commit(); }

BOOL JxProfileFilesBatch::Commit() {
  auto* batches = static_cast<std::vector<std::unique_ptr<JxProfileBatch>>*>(state_);
  if (!batches) return TRUE;
  state_ = nullptr;
  std::erase(iniFilesBatches, batches);
  std::unique_ptr<std::vector<std::unique_ptr<JxProfileBatch>>> owned(batches);
  BOOL ok = TRUE;
  // Files in the order they were first written.
  for (auto& batch : *batches)
    if (!batch->Commit()) ok = FALSE;
  return ok;
}
