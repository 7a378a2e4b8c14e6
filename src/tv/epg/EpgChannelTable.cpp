/*
 * Reads, writes and updates the ordered list of grid columns, each a name with a channel key.
 * Columns come from the ini file or from the guide's channels, are matched against the guide by
 * key and then by name, and go back when the whole file is rewritten. The methods share
 * ChannelTable, whose order is the column order in the grid and in the file.
 */
#include "tv/epg/EpgChannelTable.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/files/ProgramFolders.h"
#include "platform/win/Profile.h"
#include "records/ChannelList.h"
#include "tv/channels/ChannelMap.h"
#include "tv/epg/EpgDataManager.h"

// A key of device 253 names a channel of the guide's own table; that table
// is read under the device id the channel map gives such keys.
static_assert(kGuideDeviceIdOfKey253 == kTunerKindNone);

namespace {

// Doubles as a marker in the file: ReadChannelTable looks up a column stored under this name
// again.
constexpr const char* kUnnamed = "...";
// The channel's name from the guide's name table (the guide's own device) or the map;
// "..." when neither knows it.
std::string LookUpName(DWORD key, const CJXEPG* guide, CChannelMap* map) {
  // A lookup that finds nothing leaves the buffer alone, so the placeholder survives. A table
  // entry with a blank name does overwrite it, hence the test at the end.
  char name[256] = "...";
  if (CChannelMap::GetDeviceIdOfKey(key) == kGuideDeviceIdOfKey253) {
    if (guide) guide->GetTableChannelName(name, sizeof name, static_cast<int>(key & 0xFFFFFF));
  } else if (map) {
    if (CHANNEL_LIST_ENTRY* channel = map->FindChannelByKey(key, 0))
      std::snprintf(name, sizeof name, "%s", channel->szName);
  }
  return name[0] ? name : kUnnamed;
}

}  // namespace

CEPGChannelTable::CEPGChannelTable(const std::string& file) : file_(file) {
  if (file_.empty()) {
    char path[MAX_PATH] = {};
    if (GetPathInProgramFolder(path, "EPG/EPGChannelTable.ini", sizeof path) > 0) file_ = path;
  }
}

void CEPGChannelTable::ReadChannelTable(const CJXEPG* guide, CChannelMap* map) {
  ChannelTable.clear();
  const char* file = file_.c_str();
  const int count = static_cast<int>(GetPrivateProfileInt("Base", "NumOfEntries", 0, file));
  char section[32];
  char name[260];
  char key[32];
  for (int i = 0; i < count; ++i) {
    std::snprintf(section, sizeof section, "Entry%d", i);
    // A count beyond the sections there are ends at the first one missing.
    if (GetPrivateProfileString(section, nullptr, "", key, 4, file) == 0) break;
    GetPrivateProfileString(section, "Name", "", name, sizeof name, file);
    GetPrivateProfileString(section, "DWID", "", key, sizeof key, file);
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(key, &end, 10);
    // Takes the key as signed or unsigned decimal: -50331643 and 4244635653 both become
    // 0xFD000005. Text without a number or out of range gives 0, which skips the entry below.
    const DWORD dwid = (errno || end == key || value < INT32_MIN || value > UINT32_MAX)
                           ? 0
                           : static_cast<DWORD>(static_cast<int64_t>(value));
    if (!name[0] || dwid == 0) continue;
    CHANNEL_ID entry;
    entry.Name = name;
    entry.DWID = dwid;
    if (entry.Name == kUnnamed && map) entry.Name = LookUpName(dwid, guide, map);
    ChannelTable.push_back(entry);
  }
}

bool CEPGChannelTable::WriteChannelTable() const {
  const char* file = file_.c_str();
  std::error_code error;
  // Removing the file first gets rid of sections beyond the new count. Errors of these two steps
  // are not reported; the result comes from the writes alone.
  std::filesystem::remove(file_, error);
  std::filesystem::create_directories(std::filesystem::path(file_).parent_path(), error);
  bool ok = WritePrivateProfileString("Base", "NumOfEntries", std::to_string(ChannelTable.size()).c_str(), file);
  char section[32];
  for (size_t i = 0; i < ChannelTable.size(); ++i) {
    std::snprintf(section, sizeof section, "Entry%zu", i);
    // Line breaks would start keys of their own.
    std::string name = ChannelTable[i].Name;
    for (char& c : name)
      if (c == '\r' || c == '\n') c = ' ';
    // The write stands before "&& ok" so that it still runs after an earlier one has failed.
    ok = WritePrivateProfileString(section, "Name", name.c_str(), file) && ok;
    ok = WritePrivateProfileString(section, "DWID",
                                   std::to_string(static_cast<int32_t>(ChannelTable[i].DWID)).c_str(), file) &&
         ok;
  }
  return ok;
}

void CEPGChannelTable::ReconcileChannelTable(const CJXEPG& guide, CChannelMap* map) {
  const int channels = guide.ChannelCount();
  // With no channels to compare against, every column that cannot be found by name would be
  // dropped.
  if (channels <= 0) return;
  std::vector<DWORD> keys(static_cast<size_t>(channels), 0);
  for (int d = 0; d < guide.DayCount(); ++d)
    for (int j = 0; j < channels; ++j)
      if (EPGChannelEntry* channel = guide.FindChannelByIndex(d, j)) keys[static_cast<size_t>(j)] = channel->ChannelKey;
  // Claims a key by zeroing its slot, so slots still non-zero after the loop are channels without
  // a column. As 0 also marks unused slots, a column with key 0 must not be passed in.
  auto take = [&](DWORD key) {
    auto found = std::find(keys.begin(), keys.end(), key);
    if (found == keys.end()) return false;
    *found = 0;
    return true;
  };
  for (auto entry = ChannelTable.begin(); entry != ChannelTable.end();) {
    if (entry->DWID != 0 && take(entry->DWID)) {
      ++entry;
      continue;
    }
    // Without a map this lookup yields 0, so a column not matched by key goes.
    const DWORD key = guide.FindChannelKeyByName(entry->Name.c_str(), nullptr, map);
    if (key == 0) {
      entry = ChannelTable.erase(entry);
      continue;
    }
    entry->DWID = key;
    take(key);
    ++entry;
  }
  for (DWORD key : keys) {
    if (key == 0) continue;
    CHANNEL_ID entry;
    entry.DWID = key;
    // A column added without a map is called "...", so a later read with a map can name it.
    entry.Name = map ? LookUpName(key, &guide, map) : kUnnamed;
    ChannelTable.push_back(entry);
  }
}

bool CEPGChannelTable::SwapChannelColumns(int first, int second) {
  const int size = static_cast<int>(ChannelTable.size());
  // A distance of exactly 1 also refuses swapping a column with itself.
  if (first < 0 || second < 0 || first >= size || second >= size || std::abs(first - second) != 1) return false;
  std::swap(ChannelTable[first].Name, ChannelTable[second].Name);
  std::swap(ChannelTable[first].DWID, ChannelTable[second].DWID);
  return true;
}

std::vector<CHANNEL_ID> CEPGChannelTable::SortedByName() const {
  std::vector<CHANNEL_ID> sorted = ChannelTable;
  std::stable_sort(sorted.begin(), sorted.end(), [](const CHANNEL_ID& a, const CHANNEL_ID& b) {
    return strcasecmp(a.Name.c_str(), b.Name.c_str()) < 0;
  });
  return sorted;
}
