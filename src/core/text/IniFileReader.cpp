/*
 * Loads INI text into sections and keys sorted by name without regard to case, answers lookups by
 * binary search and writes changes back. A file load first expands its includes into one flat list
 * of lines; file and memory loads then meet in ParseLines, which numbers the lines and sorts the
 * result. After sorting, these numbers are the record of the text's order: edits shift them, and
 * saving lays the entries out by them. The remembered section is a position in the sorted list, so
 * code that moves sections has to reset it.
 */
#include "core/text/IniFileReader.h"

#include "platform/win/AtomicFile.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <unordered_map>

namespace {

bool IniIsLineEnd(char c) { return c == '\n' || c == '\r'; }

std::string IniTrim(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  return text.substr(b, e - b);
}

std::string IniWithoutLineEnd(const std::string& line) {
  size_t e = line.size();
  while (e > 0 && IniIsLineEnd(line[e - 1])) --e;
  return line.substr(0, e);
}

// Empty lines count as comments too, and ParseLines relies on that: past this test it may use
// line[0] and line.back() without checking the size.
bool IniIsComment(const std::string& line) {
  if (line.empty()) return true;
  char c = line[0];
  if (IniIsLineEnd(c) || c == '#' || c == ';') return true;
  return line.size() >= 2 && line[0] == '/' && line[1] == '/';
}

// The order of both sorted lists. The binary searches compare with strcasecmp as well, and would
// miss entries if one side changed alone.
bool IniLess(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; }

// The value as callers see it: without the quotes that enclose it.
std::string IniUnquoted(const std::string& value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
  return value;
}

// Cuts the text to fit and always terminates it: "abcdef" with size 4 leaves "abc" and returns 3.
// Without a usable buffer it returns 0.
int IniCopyOut(const std::string& text, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

// The buffer is shared by the nested reads of included files on a thread. That works because the
// text is copied into line before returning, so no caller depends on the buffer across a
// recursion.
bool IniReadLine(FILE* file, std::string& line) {
  static thread_local char buffer[CJXIniFileReader::kMaxLineLength + 1];
  if (!fgets(buffer, sizeof buffer, file)) return false;
  line.assign(buffer);
  return true;
}

// Opens a regular file for reading; a pipe, device or folder under the name is
// refused without waiting for a writer.
FILE* IniOpenRegularFile(const char* path) {
  // O_NONBLOCK lets the open of a pipe return at once. It is cleared again below when the
  // descriptor proves to be a regular file.
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  int flags = fcntl(fd, F_GETFL);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return nullptr;
  }
  FILE* file = fdopen(fd, "r");
  // fdopen takes over the descriptor only on success; after that, the caller's fclose closes it.
  if (!file) close(fd);
  return file;
}

}  // namespace

CJXIniFileReader::CJXIniFileReader() { m_Data.sections.reserve(20); }

CJXIniFileReader::~CJXIniFileReader() {
  if (m_bLoaded) Clear();
}

void CJXIniFileReader::Clear() {
  m_Data.sections.clear();
  m_Data.rememberedSection.clear();
  m_Data.path.clear();
  m_iRememberedSection = -1;
  m_iEnumIndex = 0;
  m_bLoaded = 0;
  m_bHaveData = 0;
}

// The path stays empty after this, so Save cannot write a memory load back. Null text returns
// before Clear and leaves the present data alone.
bool CJXIniFileReader::LoadFromMemory(const char* text, int length) {
  if (!text) return false;
  Clear();
  std::vector<std::string> lines;
  std::string current;
  for (int i = 0; i < length && text[i]; ++i) {
    char c = text[i];
    // "\r" ends a line without being stored, while "\n" is stored. "a=1\r\n" therefore gives "a=1"
    // and then a line of just "\n", which ParseLines counts but skips as a comment.
    if (c == '\r') {
      lines.push_back(current);
      current.clear();
    } else if (c == '\n') {
      current += c;
      lines.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  ParseLines(lines);
  return true;
}

bool CJXIniFileReader::LoadFile(const char* path) {
  // Earlier loaded data goes before the new path is tried, so a load that fails does not bring it
  // back.
  if (m_bLoaded) Clear();
  if (!path) return false;
  m_Data.path = path;
  FILE* file = IniOpenRegularFile(path);
  if (!file) {
    m_Data.path.clear();
    return false;
  }
  // Includes resolve against the loaded file's folder at every level, and may
  // not leave it.
  std::string folder = path;
  size_t slash = folder.rfind('/');
  folder = slash == std::string::npos ? "." : folder.substr(0, slash + 1);
  char* real = realpath(folder.c_str(), nullptr);
  // If the folder cannot be resolved the root stays empty, and ResolveIncludePath then refuses
  // every include.
  m_IncludeRoot = real ? real : "";
  free(real);
  // For "skins/main.ini" this is "skins/"; for "main.ini" it is empty, and includes are opened
  // relative to the working directory.
  m_IncludeFolder = slash == std::string::npos ? "" : std::string(path).substr(0, slash + 1);

  m_IncludeCount = 0;
  m_LoadedBytes = 0;
  std::vector<std::string> lines;
  bool ok = ExpandIncludeFile(file, lines, 0);
  fclose(file);
  if (!ok) {
    // Includes that multiply beyond any real file: nothing of it is taken.
    m_Data.path.clear();
    return false;
  }
  ParseLines(lines);
  return true;
}

// Blanks are removed before comparing, those inside the name included, and case is ignored:
// "$Include < sub/a.ini >" gives "sub/a.ini". The 9 is the length of "$include<". A line without
// the closing ">" is no include and is kept as ordinary text.
bool CJXIniFileReader::ParseIncludeDirective(const std::string& line, std::string& name) {
  std::string packed;
  for (char c : line)
    if (c != ' ' && c != '\t' && !IniIsLineEnd(c)) packed += c;
  if (packed.size() < 9 || strncasecmp(packed.c_str(), "$include<", 9) != 0) return false;
  size_t close = packed.find('>', 9);
  if (close == std::string::npos) return false;
  name = packed.substr(9, close - 9);
  return true;
}

std::string CJXIniFileReader::ResolveIncludePath(const std::string& name) {
  // Only names below the including folder: no absolute names, no "..", and
  // no link that leads outside.
  if (name.empty() || name[0] == '/' || name[0] == '\\' || m_IncludeRoot.empty()) return std::string();
  std::string relative = name;
  std::replace(relative.begin(), relative.end(), '\\', '/');
  size_t start = 0;
  // Checks whole path segments, so "a/../b" is refused but "a..b" is not. The "<=" also lets a
  // name ending in "/" finish with an empty last segment.
  while (start <= relative.size()) {
    size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    if (relative.compare(start, end - start, "..") == 0) return std::string();
    start = end + 1;
  }
  std::string full = m_IncludeFolder + relative;
  // realpath follows links and fails for a name that does not exist, so such an include is left
  // out. Its result is allocated and has to be freed.
  char* real = realpath(full.c_str(), nullptr);
  if (!real) return std::string();
  std::string canonical = real;
  free(real);
  // The closing "/" makes the prefix end at a folder boundary: with root "/skins", "/skins2/a.ini"
  // must not match. A root of "/" already has it.
  std::string root = m_IncludeRoot == "/" ? "/" : m_IncludeRoot + "/";
  if (canonical.compare(0, root.size(), root) != 0) return std::string();
  return full;
}

// Puts the lines of an included file where its directive stood, by recursion. The loaded file is
// level 0, so files down to level 5 are read. False means a limit was passed and ends the whole
// load; an include that cannot be resolved or opened is merely left out.
bool CJXIniFileReader::ExpandIncludeFile(FILE* file, std::vector<std::string>& lines, int level) {
  bool tooDeep = false;
  std::string line;
  while (IniReadLine(file, line)) {
    m_LoadedBytes += line.size();
    if (m_LoadedBytes > kMaxLoadBytes) return false;
    std::string name;
    if (ParseIncludeDirective(line, name)) {
      // Beyond the deepest level includes are left out; the rest still loads.
      if (tooDeep || level >= kMaxIncludeLevel) {
        tooDeep = true;
        continue;
      }
      std::string includePath = ResolveIncludePath(name);
      if (includePath.empty()) continue;
      // The level limit alone would let includes multiply. A file that includes itself twice opens
      // 2 + 4 + 8 + 16 + 32 = 62 files and loads; with three times the sum would be 363, so the
      // load fails at the 257th.
      if (++m_IncludeCount > kMaxIncludeCount) return false;
      FILE* included = IniOpenRegularFile(includePath.c_str());
      if (!included) continue;
      bool ok = ExpandIncludeFile(included, lines, level + 1);
      // Closed before ok is tested, so that a failed load leaves no file open at any level.
      fclose(included);
      if (!ok) return false;
      continue;
    }
    lines.push_back(line);
  }
  return true;
}

// Turns the flat lines into sections and keys. Lines are numbered from 1 and skipped ones count
// too, which keeps the gaps between entries for saving.
void CJXIniFileReader::ParseLines(const std::vector<std::string>& lines) {
  int current = -1;
  int number = 0;
  // A header repeating a section's exact name continues that section.
  std::unordered_map<std::string, int> byName;
  byName.reserve(m_Data.sections.size() + lines.size() / 8);
  // Sections already present, such as those written before a first load, are continued rather than
  // doubled.
  for (size_t s = 0; s < m_Data.sections.size(); ++s) byName.emplace(m_Data.sections[s].name, static_cast<int>(s));
  for (const std::string& line : lines) {
    ++number;
    if (IniIsComment(line)) continue;
    if (line[0] == '[') {
      size_t close = line.find(']');
      if (close != std::string::npos && close < static_cast<size_t>(kMaxLineLength - 1)) {
        std::string name;
        for (size_t i = 0; i < line.size() && line[i] != ']' && !IniIsLineEnd(line[i]); ++i)
          if (line[i] != '[') name += line[i];
        // Names are matched here with case, so "[Main]" and "[main]" stay two sections, which
        // sorting then places side by side.
        auto [at, added] = byName.emplace(name, static_cast<int>(m_Data.sections.size()));
        if (added) {
          Section section;
          section.name = std::move(name);
          section.line = number;
          m_Data.sections.push_back(std::move(section));
        }
        current = at->second;
        continue;
      }
    }
    // Entries before the first section header belong nowhere and are dropped.
    if (current < 0) continue;
    // The search starts at the second character, so a key name is never cut to nothing by a
    // leading "=": "=a=b" gives the name "=a" and the value "b".
    size_t equals = line.find('=', 1);
    KeyEntry entry;
    entry.line = number;
    if (equals == std::string::npos) {
      // A line without "=" becomes an entry whose name and value are both the whole text, but only
      // if it ends in a line end.
      if (!IniIsLineEnd(line.back())) continue;
      entry.name = entry.value = IniTrim(IniWithoutLineEnd(line));
    } else {
      if (equals >= static_cast<size_t>(kMaxLineLength - 1)) continue;
      entry.name = IniTrim(line.substr(0, equals));
      entry.value = IniTrim(IniWithoutLineEnd(line.substr(equals + 1)));
    }
    m_Data.sections[current].keys.push_back(std::move(entry));
  }
  // Sorting has to wait until here: current and byName hold positions that are valid only while
  // sections are appended.
  SortEntries();
  m_bLoaded = 1;
  m_bHaveData = 1;
}

// The sort is stable, so names that differ only in case keep their order of arrival and the
// searches find the first: after loading "a=1" and then "A=2", a lookup of "a" gives 1.
void CJXIniFileReader::SortEntries() {
  std::stable_sort(m_Data.sections.begin(), m_Data.sections.end(),
                   [](const Section& a, const Section& b) { return IniLess(a.name, b.name); });
  for (Section& section : m_Data.sections)
    std::stable_sort(section.keys.begin(), section.keys.end(),
                     [](const KeyEntry& a, const KeyEntry& b) { return IniLess(a.name, b.name); });
  m_iRememberedSection = -1;
  m_Data.rememberedSection.clear();
}

int CJXIniFileReader::FindSection(const char* name) {
  if (!name) return -1;
  // The shortcut compares the spelling last asked for, with case; another spelling just takes the
  // search below. The position is valid because each change that moves sections forgets it.
  if (m_iRememberedSection >= 0 && m_Data.rememberedSection == name) return m_iRememberedSection;
  auto& sections = m_Data.sections;
  auto it = std::lower_bound(sections.begin(), sections.end(), name,
                             [](const Section& s, const char* n) { return strcasecmp(s.name.c_str(), n) < 0; });
  if (it == sections.end() || strcasecmp(it->name.c_str(), name) != 0) return -1;
  return static_cast<int>(it - sections.begin());
}

int CJXIniFileReader::FindKey(const Section& section, const char* name) {
  if (!name) return -1;
  auto it = std::lower_bound(section.keys.begin(), section.keys.end(), name,
                             [](const KeyEntry& k, const char* n) { return strcasecmp(k.name.c_str(), n) < 0; });
  if (it == section.keys.end() || strcasecmp(it->name.c_str(), name) != 0) return -1;
  return static_cast<int>(it - section.keys.begin());
}

bool CJXIniFileReader::IsLoaded() { return m_bLoaded != 0; }

const char* CJXIniFileReader::GetFileName() { return m_bLoaded ? m_Data.path.c_str() : nullptr; }

// Merges rather than replaces: each entry goes through WriteString, so entries found only here
// remain. Values are passed as stored, with their quotes.
bool CJXIniFileReader::CopyFrom(CJXIniFileReader* other) {
  if (!other) return true;
  for (const Section& section : other->m_Data.sections)
    for (const KeyEntry& key : section.keys) WriteString(section.name.c_str(), key.name.c_str(), key.value.c_str());
  return true;
}

// False also means there was nothing to save. After a failed write m_bModified stays set, so a
// later call tries again.
bool CJXIniFileReader::Save() {
  if (!m_bLoaded || !m_bModified) return false;
  if (!WriteFileLines()) return false;
  m_bModified = 0;
  return true;
}

int CJXIniFileReader::GetString(const char* section, const char* key, const char* defaultValue, char* buffer,
                                int size) {
  // Copied before anything is written, so defaultValue may point into buffer.
  std::string fallback = defaultValue ? defaultValue : "";
  ++m_dwLookups;
  if (!m_bLoaded) return IniCopyOut(fallback, buffer, size);
  int s = FindSection(section);
  if (s < 0) return IniCopyOut(fallback, buffer, size);
  m_iRememberedSection = s;
  m_Data.rememberedSection = section;
  int k = FindKey(m_Data.sections[s], key);
  if (k < 0) return IniCopyOut(fallback, buffer, size);
  return IniCopyOut(IniUnquoted(m_Data.sections[s].keys[k].value), buffer, size);
}

int CJXIniFileReader::GetInt(const char* section, const char* key, int defaultValue) {
  if (!m_bLoaded) return defaultValue;
  char buffer[kMaxLineLength + 1];
  // A missing key and an empty value both give the default. Other text goes to strtol: "12px"
  // gives 12 and "abc" gives 0, not the default.
  if (GetString(section, key, "", buffer, sizeof buffer) == 0) return defaultValue;
  long value = strtol(buffer, nullptr, 10);
  // Values outside the int range are held at its ends: "3000000000" gives 2147483647.
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

int CJXIniFileReader::HighestLine() {
  int highest = 0;
  for (const Section& section : m_Data.sections) {
    highest = std::max(highest, section.line);
    for (const KeyEntry& key : section.keys) highest = std::max(highest, key.line);
  }
  return highest;
}

void CJXIniFileReader::ShiftLines(int fromLine, int delta) {
  for (Section& section : m_Data.sections) {
    if (section.line >= fromLine) section.line += delta;
    for (KeyEntry& key : section.keys)
      if (key.line >= fromLine) key.line += delta;
  }
}

// A null key removes the section and a null value removes the key; otherwise the value is set or
// added. Returns 0, with nothing changed, for a null section or when there is nothing to remove.
int CJXIniFileReader::WriteString(const char* section, const char* key, const char* value) {
  if (!section) return 0;
  int s = FindSection(section);
  if (s < 0) {
    if (!key || !value) return 0;
    Section added;
    added.name = section;
    // Leaves one blank line before the new section: with the highest line at 7 the header gets 9
    // and its first key 10.
    added.line = HighestLine() + 2;
    added.keys.push_back(KeyEntry{key, value, added.line + 1});
    m_Data.sections.push_back(std::move(added));
    SortEntries();
  } else if (!key) {
    Section& found = m_Data.sections[s];
    int last = found.line;
    for (const KeyEntry& k : found.keys) last = std::max(last, k.line);
    int span = last - found.line + 1;
    m_Data.sections.erase(m_Data.sections.begin() + s);
    ShiftLines(last + 1, -span);
    m_iRememberedSection = -1;
    m_Data.rememberedSection.clear();
  } else {
    Section& found = m_Data.sections[s];
    int k = FindKey(found, key);
    if (k < 0) {
      if (!value) return 0;
      int last = found.line;
      for (const KeyEntry& entry : found.keys) last = std::max(last, entry.line);
      ShiftLines(last + 1, 1);
      found.keys.push_back(KeyEntry{key, value, last + 1});
      std::stable_sort(found.keys.begin(), found.keys.end(),
                       [](const KeyEntry& a, const KeyEntry& b) { return IniLess(a.name, b.name); });
    } else if (value) {
      found.keys[k].value = value;
    } else {
      int line = found.keys[k].line;
      found.keys.erase(found.keys.begin() + k);
      ShiftLines(line + 1, -1);
    }
  }
  m_bModified = 1;
  return 1;
}

int CJXIniFileReader::GetSectionNames(char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  memset(buffer, 0, size);
  // Sorts pointers by line to give the names in file order, because the sections themselves must
  // stay sorted by name for the searches.
  std::vector<const Section*> ordered;
  for (const Section& section : m_Data.sections) ordered.push_back(&section);
  std::stable_sort(ordered.begin(), ordered.end(), [](const Section* a, const Section* b) { return a->line < b->line; });
  int used = 0;
  for (const Section* section : ordered) {
    int need = static_cast<int>(section->name.size()) + 1;
    // The extra byte is kept for the empty string that ends the list. "ab" and "c" take 3 + 2
    // bytes and so need a size of 6; with 5 only "ab" is copied and the result is 3.
    if (used + need + 1 > size) return size - 2;
    memcpy(buffer + used, section->name.c_str(), need);
    used += need;
  }
  return used;
}

int CJXIniFileReader::GetSection(const char* section, char* buffer, int size) {
  int s = FindSection(section);
  if (s < 0) return 0;
  const Section& found = m_Data.sections[s];
  int required = 0;
  // The 2 stands for "=" and the entry's NUL. "a=1" and "bc=2" need 4 + 5 = 9 bytes, and the test
  // below asks for a tenth for the list's end. A smaller buffer is left untouched.
  for (const KeyEntry& key : found.keys) required += static_cast<int>(key.name.size() + key.value.size()) + 2;
  if (!buffer || size < required + 1) return size - 2;
  char* p = buffer;
  for (const KeyEntry& key : found.keys) {
    std::string entry = key.name + "=" + IniUnquoted(key.value);
    memcpy(p, entry.c_str(), entry.size() + 1);
    p += entry.size() + 1;
  }
  *p = 0;
  return required;
}

// Takes a list of "key=value" strings ended by an empty one. Keys not in the list remain, and
// entries before one without "=" stay written although the result is false.
bool CJXIniFileReader::WriteSection(const char* section, const char* entries) {
  if (!entries) return false;
  for (const char* p = entries; *p; p += strlen(p) + 1) {
    const char* equals = strchr(p, '=');
    if (!equals) return false;
    std::string key(p, equals - p);
    if (!WriteString(section, key.c_str(), equals + 1)) return false;
  }
  return true;
}

// The position belongs to the reader, not to the section, so only one enumeration can run at a
// time. Keys come in sorted order and values keep their quotes, unlike those from GetString.
bool CJXIniFileReader::GetFirstKey(const char* section, CString& key, CString& value) {
  m_iEnumIndex = 0;
  return GetNextKey(section, key, value);
}

bool CJXIniFileReader::GetNextKey(const char* section, CString& key, CString& value) {
  if (!section) return false;
  // The first section of exactly that name, among those that differ from it
  // only in case (they sort together).
  auto& sections = m_Data.sections;
  auto first = std::lower_bound(sections.begin(), sections.end(), section,
                                [](const Section& s, const char* n) { return strcasecmp(s.name.c_str(), n) < 0; });
  for (auto it = first; it != sections.end() && strcasecmp(it->name.c_str(), section) == 0; ++it) {
    const Section& s = *it;
    if (s.name != section) continue;
    if (m_iEnumIndex >= static_cast<int>(s.keys.size())) {
      if (m_iEnumIndex > 0) --m_iEnumIndex;
      return false;
    }
    key = s.keys[m_iEnumIndex].name.c_str();
    value = s.keys[m_iEnumIndex].value.c_str();
    ++m_iEnumIndex;
    return true;
  }
  return false;
}

// Ignores case, while GetNextKey wants the exact name: for "[Main]", "MAIN" is found here but
// enumerates nothing.
bool CJXIniFileReader::HasSection(const char* section) { return FindSection(section) >= 0; }

// A rough figure that takes the first key's size for all keys of a section. A single section
// without keys gives 32 + 16 + 16 = 64.
size_t CJXIniFileReader::GetDataSizeEstimate() {
  size_t total = 32;
  for (const Section& section : m_Data.sections) {
    total += 16;
    if (section.keys.capacity() == 0 || section.keys.empty()) {
      total += 16;
      continue;
    }
    const KeyEntry& first = section.keys.front();
    total += section.keys.capacity() * (first.name.capacity() + first.value.capacity() + 4);
  }
  return total;
}

bool CJXIniFileReader::WriteFileLines() {
  if (m_Data.path.empty()) return false;
  // Indexed by line number, so element 0 stays unused. The numbers count lines after include
  // expansion, so included entries are written into this file too, and a comment's line is left
  // blank.
  std::vector<std::string> byLine(HighestLine() + 1);
  for (const Section& section : m_Data.sections) {
    if (section.keys.empty()) continue;  // a section without keys is not written
    byLine[section.line] = "[" + section.name + "]\r\n";
    for (const KeyEntry& key : section.keys)
      if (!key.name.empty()) byLine[key.line] = key.name + "=" + key.value + "\r\n";
  }
  std::string text;
  bool previousEmpty = true;  // also drops empty lines at the start
  for (size_t i = 1; i < byLine.size(); ++i) {
    bool empty = byLine[i].empty();
    // A run of blank lines shrinks to one, which also closes the gaps left by removed entries.
    if (empty && previousEmpty) continue;
    text += empty ? std::string("\r\n") : byLine[i];
    previousEmpty = empty;
  }
  // Written beside and put in place, so that a crash keeps the old file whole.
  return JxReplaceFile(m_Data.path, text, 0644);
}
