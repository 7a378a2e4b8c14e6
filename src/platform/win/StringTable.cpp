#include "platform/win/StringTable.h"

#include "platform/win/Folders.h"
#include "platform/win/Handles.h"
#include "platform/win/StoreFile.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <vector>

namespace {

struct StringTableState {
  std::mutex lock;
  bool loaded = false;
  std::string folder;  // empty: the program folder
  std::map<UINT, std::string> table;
};

StringTableState& StrTabState() {
  static StringTableState* state = new StringTableState;  // used by static destructors too
  return *state;
}

// Every "*.txt" below <folder>, in name order, merged.
void StrTabLoadFiles(StringTableState& s) {
  std::string folder = s.folder.empty() ? JxProgramDir() + "/strings" : s.folder;
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (struct dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0) names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  s.table.clear();
  for (const std::string& name : names) {
    if (std::optional<std::string> text = JxReadWholeFile(folder + "/" + name))
      JxParseStringTable(*text, s.table, nullptr);
  }
  s.loaded = true;
}

bool StrTabLookUp(UINT id, std::string& out) {
  StringTableState& s = StrTabState();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!s.loaded) StrTabLoadFiles(s);
  auto it = s.table.find(id);
  if (it == s.table.end()) {
    out.clear();
    return false;
  }
  out = it->second;
  return true;
}

}  // namespace

bool JxParseStringTable(const std::string& text, std::map<UINT, std::string>& table, std::string* error) {
  bool clean = true;
  auto fail = [&](size_t lineNumber, const std::string& why) {
    if (clean && error) *error = "line " + std::to_string(lineNumber) + ": " + why;
    clean = false;
  };
  size_t pos = 0, lineNumber = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0 || tab > 10 ||
        line.find_first_not_of("0123456789") != tab) {
      fail(lineNumber, "expected <number><TAB><text>");
      continue;
    }
    unsigned long long number = std::stoull(line.substr(0, tab));
    if (number > 0xFFFFFFFFull) {
      fail(lineNumber, "number out of range");
      continue;
    }
    std::string value;
    bool good = true;
    for (size_t i = tab + 1; i < line.size(); ++i) {
      if (line[i] != '\\') {
        value += line[i];
        continue;
      }
      char next = i + 1 < line.size() ? line[i + 1] : '\0';
      if (next == 'n') value += '\n';
      else if (next == 'r') value += '\r';
      else if (next == 't') value += '\t';
      else if (next == '\\') value += '\\';
      else {
        good = false;
        break;
      }
      ++i;
    }
    if (!good) {
      fail(lineNumber, "unknown escape");
      continue;
    }
    if (!table.emplace(static_cast<UINT>(number), value).second) fail(lineNumber, "number given twice");
  }
  return clean;
}

bool JxLoadString(UINT id, std::string& out) {
  return StrTabLookUp(id, out);
}

int LoadString(HINSTANCE, UINT id, LPSTR buffer, int size) {
  if (!buffer || size <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string text;
  if (!StrTabLookUp(id, text)) {
    buffer[0] = '\0';
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  SetLastError(ERROR_SUCCESS);
  return static_cast<int>(n);
}

void JxSetStringTableFolder(const std::string& folder) {
  StringTableState& s = StrTabState();
  std::lock_guard<std::mutex> guard(s.lock);
  s.folder = folder;
  s.loaded = false;
  s.table.clear();
}
