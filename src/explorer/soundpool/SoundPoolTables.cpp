/*
 * Reads a soundpool's harmony table and instrument patterns, and supplies the file name, wildcard
 * and volume label helpers this takes. A lookup builds a section name from volume label and style
 * folder, tries soundpools.dat under it, and then falls back to the BPM.inf files near the sample.
 * Harmony tables are read into one shared current table, so a later lookup overwrites what an
 * earlier one found. The volume label comes through a cache with a single entry, guarded by its
 * own mutex.
 */
#include "explorer/soundpool/SoundPoolTables.h"

#include "core/files/Drives.h"
#include "core/log/Logger.h"
#include "model/services/Traversal.h"
#include "platform/win/Files.h"
#include "platform/win/Folders.h"
#include "platform/win/Profile.h"
#include "platform/win/Time.h"
#include "platform/win/Volumes.h"

#include <cstring>
#include <mutex>
#include <strings.h>

namespace {

// Values are read with room to see that one is too long for its slot.
constexpr DWORD kHarmonyReadLimit = 100;
constexpr DWORD kPatternReadLimit = 1024;

char LowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lower(std::string text) {
  for (char& c : text) c = LowerChar(c);
  return text;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::string FolderOf(const std::string& path) {
  size_t at = path.find_last_of("/\\");
  return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

// The name of the folder `levels` above the file's own (0: its own folder).
std::string FolderNameAbove(const std::string& file, int levels) {
  // With level 1, "/pool/Style/Drums/loop1.ogg" is first cut to "/pool/Style/" and then yields
  // "Style". A name with no separator before it gives an empty result, so "Drums/loop1.ogg" has no
  // folder name even at level 0.
  std::string folder = FolderOf(file);
  for (int i = 0; i <= levels; ++i) {
    while (!folder.empty() && IsSeparator(folder.back())) folder.pop_back();
    const size_t at = folder.find_last_of("/\\");
    if (at == std::string::npos) return {};
    if (i == levels) return folder.substr(at + 1);
    folder.resize(at + 1);
  }
  return {};
}

DWORD (*g_clock)() = timeGetTime;

// Holds one path and its label. The valid flag is needed because an empty label is a legitimate
// cached answer.
struct LabelCache {
  std::mutex lock;
  std::string path;
  std::string label;
  DWORD time = 0;
  bool valid = false;
};

LabelCache& Labels() {
  static LabelCache cache;
  return cache;
}

std::string ReadProfile(const std::string& file, const std::string& section, const char* key, DWORD limit,
                        bool* found) {
  // The two extra bytes hold the terminator and one character beyond the limit, so an overlong
  // value comes back longer than limit instead of looking as if it just fitted.
  std::vector<char> buffer(limit + 2, 0);
  // A value that is not there leaves the marker default.
  const char kMissing[] = "\x01";
  // The marker as default keeps a missing key apart from a key with an empty value; an empty
  // default would make the two look alike.
  GetPrivateProfileString(section.c_str(), key, kMissing, buffer.data(), static_cast<DWORD>(buffer.size()),
                          file.c_str());
  *found = std::strcmp(buffer.data(), kMissing) != 0;
  return *found ? std::string(buffer.data()) : std::string();
}

}  // namespace

void ParseSampleFileName(const std::string& name, std::string* base, int32_t* variant) {
  const std::string lower = Lower(name);
  auto endsWith = [&lower](const char* tail) {
    const size_t n = std::strlen(tail);
    return lower.size() >= n && lower.compare(lower.size() - n, n, tail) == 0;
  };
  // The base comes back in lower case, so names that differ in case alone share one base.
  std::string b = lower;
  int32_t v = 0;
  // The word endings are tested before the single last character; otherwise "…end" would be taken
  // as letter d, variant 4, and "…intro" as letter o, variant 5.
  if (endsWith("end")) {
    b.resize(b.size() - 3);
    v = -1;
  } else if (endsWith("intro")) {
    b.resize(b.size() - 5);
    v = -1;
  } else if (!lower.empty() && lower.back() >= '0' && lower.back() <= '9') {
    v = lower.back() - '0';
    b.pop_back();
  } else if (!lower.empty() && lower.back() >= 'a' && lower.back() <= 'z') {
    // Letters wrap after nine: "loopa" is variant 1, "loopi" is 9, and "loopj" is 10 mod 10, which
    // is 0. The base is "loop" for each of them.
    v = (lower.back() - 'a' + 1) % 10;
    b.pop_back();
  }
  if (base) *base = b;
  if (variant) *variant = v;
}

std::string CollapseRepeatedChar(const std::string& text, char c) {
  std::string out;
  // The text is cut to 259 characters before collapsing, so whatever lies beyond that is lost,
  // even if the collapsed result would be short.
  for (char ch : text.substr(0, 259)) {
    if (ch == c && !out.empty() && out.back() == c) continue;
    out += ch;
  }
  return out;
}

bool MatchWildcardPattern(const char* pattern, const char* text, bool caseSensitive) {
  if (!pattern || !text) return false;
  if (std::strcmp(pattern, "*") == 0) return true;
  std::string p = CollapseRepeatedChar(pattern, '*'), t = text;
  if (!caseSensitive) {
    p = Lower(p);
    t = Lower(t);
  }
  // The parts between stars, in order; the first anchored at the start, the last at the end.
  std::vector<std::string> parts;
  // "dr*ba*1" becomes "dr", "ba" and "1". A star at either end leaves an empty first or last part,
  // which matches anywhere.
  size_t start = 0;
  for (;;) {
    const size_t star = p.find('*', start);
    parts.push_back(p.substr(start, star == std::string::npos ? std::string::npos : star - start));
    if (star == std::string::npos) break;
    start = star + 1;
  }
  if (parts.size() == 1) return t == parts[0];
  if (t.compare(0, parts.front().size(), parts.front()) != 0) return false;
  size_t at = parts.front().size();
  const std::string& last = parts.back();
  // The first and last parts may not share characters: "ab*ba" does not match "aba", because 3 is
  // less than 2 + 2. The check also keeps lastStart from wrapping below zero.
  if (t.size() < at + last.size()) return false;
  const size_t lastStart = t.size() - last.size();
  if (t.compare(lastStart, last.size(), last) != 0) return false;
  // Taking the leftmost place for each middle part leaves the most room for those after it, so no
  // backtracking is needed. In "drumbass1", "ba" is found at 4 and ends at 6, before the last part
  // at 8.
  for (size_t i = 1; i + 1 < parts.size(); ++i) {
    const size_t found = t.find(parts[i], at);
    if (found == std::string::npos || found + parts[i].size() > lastStart) return false;
    at = found + parts[i].size();
  }
  return true;
}

bool SplitTextToArray(const std::string& text, char separator, std::vector<std::string>* array) {
  if (text.find(separator) == std::string::npos) {
    if (text.empty()) return false;
    array->push_back(text);
    return true;
  }
  bool appended = false;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    if (at == std::string::npos) {
      const std::string last = text.substr(start);
      // The length rule applies after a separator: "Bass;Drums;x" gives "Bass" and "Drums", while
      // a lone "x" is kept by the branch above.
      if (last.size() >= 2) {
        array->push_back(last);
        appended = true;
      }
      break;
    }
    if (at > start) {
      array->push_back(text.substr(start, at - start));
      appended = true;
    }
    start = at + 1;
  }
  return appended;
}

std::string GetPathRoot(const std::string& path) {
  if (path.size() <= 2 || strncasecmp(path.c_str(), "ftp://", 6) == 0) return {};
  if (IsSeparator(path[0]) && IsSeparator(path[1])) {
    const size_t afterServer = path.find_first_of("/\\", 2);
    if (afterServer == std::string::npos) return {};
    const size_t afterShare = path.find_first_of("/\\", afterServer + 1);
    // A share named without a closing separator gets one, of the kind the path itself uses:
    // "//srv/share" becomes "//srv/share/".
    return afterShare == std::string::npos ? path + path[afterServer] : path.substr(0, afterShare + 1);
  }
  return GetVolumeRootOfPath(path.c_str());
}

std::string GetPathVolumeLabel(const std::string& path) {
  const std::string root = GetPathRoot(path);
  if (root.empty()) return {};
  char label[MAX_PATH] = {};
  if (!GetVolumeInformation(root.c_str(), label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0)) return {};
  return label;
}

std::string GetPathVolumeLabelCached(const std::string& path) {
  LabelCache& cache = Labels();
  std::lock_guard<std::mutex> hold(cache.lock);
  const DWORD now = g_clock();
  // The unsigned difference stays right when the millisecond clock wraps: from 0xFFFFFF00 to 100
  // it is 356. A hit does not renew the time, so a label is read again after 2000 ms however often
  // it is asked for.
  if (cache.valid && strcasecmp(cache.path.c_str(), path.c_str()) == 0 && now - cache.time < kVolumeLabelCacheMs)
    return cache.label;
  // A folder that cannot be reached gives an empty label and leaves the cache as it was, so this
  // failure is not remembered.
  if (!PathFolderExists(path)) return {};
  cache.label = GetPathVolumeLabel(path);
  cache.path = path;
  cache.time = now;
  cache.valid = true;
  return cache.label;
}

void SetSoundPoolClock(DWORD (*clock)()) {
  g_clock = clock ? clock : timeGetTime;
  std::lock_guard<std::mutex> hold(Labels().lock);
  // Times taken from the previous clock cannot be compared with the new one, so the stored label
  // is dropped.
  Labels().valid = false;
}

bool PathFolderExists(const std::string& path) {
  std::string folder = FolderOf(path);
  if (folder.empty()) return false;
  const DWORD attributes = GetFileAttributes((folder + ".").c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

UINT GetPathDriveType(const std::string& path) {
  if (path.size() < 3) return 0;
  const std::string root = GetPathRoot(path);
  if (root.empty()) return 4;
  return GetDriveType(root.c_str());
}

// For "/pool/Style/Drums/loop1.ogg" the result is "/pool/Style/Drums/BPM.inf", or
// "/pool/Style/BPM.inf" with styleFolder. The trailing separator has to be stripped first, or
// FolderOf would return the same folder again.
std::string GetBPMInfPath(const std::string& samplePath, bool styleFolder) {
  std::string folder = FolderOf(samplePath);
  if (styleFolder) {
    while (!folder.empty() && IsSeparator(folder.back())) folder.pop_back();
    folder = FolderOf(folder);
  }
  return folder + "BPM.inf";
}

std::string GetSoundpoolsDatPath() { return JxHomeDir() + "/soundpools.dat"; }

bool GetSoundpoolCacheSection(const std::string& samplePath, const std::string& label, std::string* section,
                              std::string* storedLabel) {
  const std::string used = label.empty() ? GetPathVolumeLabelCached(samplePath) : label;
  if (strcasecmp(used.c_str(), kAudioCdLabel) == 0) return false;
  // This comes before the style test, so the caller receives the label even when the function then
  // returns false for a missing style folder.
  if (storedLabel && storedLabel->empty()) *storedLabel = used;
  const std::string style = FolderNameAbove(samplePath, 1);
  if (used.empty() || style.empty()) return false;
  if (section) *section = used + "\\" + style;
  return true;
}

HarmonyTable& CurrentHarmonyTable() {
  static HarmonyTable table;
  return table;
}

bool ReadHarmonyTable(const std::string& file, const std::string& section) {
  HarmonyTable& table = CurrentHarmonyTable();
  bool any = false;
  for (int i = 0; i < 7; ++i) {
    const std::string key = "Sample" + std::to_string(i + 1);
    bool found = false;
    const std::string value = ReadProfile(file, section, key.c_str(), kHarmonyReadLimit, &found);
    // A missing key keeps the text of the table read before, so the current table can hold a
    // mixture of sources.
    if (!found) continue;
    any = true;
    // Sixteen characters or more are refused because the slot needs its last byte for the
    // terminator. The key still counts as found.
    if (value.size() >= sizeof table.samples[i]) {
      // The slot holds 15 characters: a longer chord name is not cut into another.
      TraceLog("Soundpool harmony table %s [%s]: %s is longer than %zu characters and is skipped\n", file.c_str(),
               section.c_str(), key.c_str(), sizeof table.samples[i] - 1);
      continue;
    }
    std::memset(table.samples[i], 0, sizeof table.samples[i]);
    std::memcpy(table.samples[i], value.data(), value.size());
  }
  bool found = false;
  const std::string scale = ReadProfile(file, section, "Scale", kHarmonyReadLimit, &found);
  if (found) {
    any = true;
    table.scale = scale;
  }
  return any;
}

// Writes out whatever the current table holds, so it belongs directly after the read that filled
// the table for this sample.
void StoreHarmonyTableInCache(const std::string& samplePath, const std::string& label) {
  std::string section;
  if (!GetSoundpoolCacheSection(samplePath, label, &section, nullptr)) return;
  const std::string dat = GetSoundpoolsDatPath();
  const HarmonyTable& table = CurrentHarmonyTable();
  for (int i = 0; i < 7; ++i)
    WritePrivateProfileString(section.c_str(), ("Sample" + std::to_string(i + 1)).c_str(), table.samples[i],
                              dat.c_str());
  WritePrivateProfileString(section.c_str(), "Scale", table.scale.c_str(), dat.c_str());
}

bool CheckSoundpoolHarmonyEntry(const std::string& samplePath, const std::string& label) {
  if (samplePath.empty()) return false;
  std::string section;
  if (GetSoundpoolCacheSection(samplePath, label, &section, nullptr) &&
      ReadHarmonyTable(GetSoundpoolsDatPath(), section))
    return true;
  if (ReadHarmonyTable(GetBPMInfPath(samplePath, true), "HarmonyTable")) {
    if (GetPathDriveType(samplePath) == DRIVE_CDROM) StoreHarmonyTableInCache(samplePath, label);
    return true;
  }
  // A table found here is not copied to the cache: its section covers the whole style, so it would
  // answer for the other instruments as well.
  return ReadHarmonyTable(GetBPMInfPath(samplePath, false), "HarmonyTable");
}

bool CheckSoundpoolHarmonyEntry(PlayListEntry* entry) {
  if (!entry) return false;
  const char* file = GetPlayListEntryFileName(entry);
  return file && *file && CheckSoundpoolHarmonyEntry(std::string(file), std::string());
}

bool ReadInstrumentPatternList(const std::string& samplePath, const std::string& label,
                               std::vector<std::string>* patterns, const char* key) {
  const std::string dat = GetSoundpoolsDatPath();
  std::string section, value;
  bool found = false;
  if (GetSoundpoolCacheSection(samplePath, label, &section, nullptr))
    value = ReadProfile(dat, section, key, kPatternReadLimit, &found);
  if (!found) {
    value = ReadProfile(GetBPMInfPath(samplePath, true), "HarmonyTable", key, kPatternReadLimit, &found);
    // The section name is set only when the sample has a cache section, so it doubles as the
    // permission to write. From then on the cached list answers before BPM.inf is read.
    if (found && !section.empty()) WritePrivateProfileString(section.c_str(), key, value.c_str(), dat.c_str());
  }
  if (!found) value = ReadProfile(dat, "AllSoundPools", key, kPatternReadLimit, &found);
  // The caller's list is emptied on failure too, so patterns of an earlier soundpool do not
  // linger. A key that exists with an empty value gives true and an empty list.
  patterns->clear();
  if (!found) return false;
  SplitTextToArray(value.substr(0, kPatternReadLimit), ';', patterns);
  return true;
}
