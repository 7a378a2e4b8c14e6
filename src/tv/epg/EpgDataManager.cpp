/*
 * Files programme events by guide day and channel, and answers lookups and searches on them.
 * InsertEvent picks the day, finds or makes the channel entry, clears overlapping programmes and
 * inserts in start order; the find methods walk the same lists. A separate index numbers the
 * channel keys, and the channel name table turns names into keys and back. The days and the index
 * are guarded by lock_, which is not recursive: methods ending in "Locked" expect it to be held
 * already, the public ones take it themselves.
 */
#include "tv/epg/EpgDataManager.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/settings/ConfigFiles.h"
#include "platform/mfc/Time.h"
#include "platform/win/Profile.h"
#include "records/ChannelList.h"
#include "tv/channels/ChannelMap.h"
#include "tv/epg/RecorderClock.h"

namespace {

constexpr time_t kDaySeconds = 86400;

// A negative tm_isdst means unknown and counts as standard time.
bool InDaylightSaving(time_t time) {
  struct tm local {};
  localtime_r(&time, &local);
  return local.tm_isdst > 0;
}

// Keeps a day start stepped by whole days at the same wall-clock time.
time_t CompensateDaylightSaving(time_t reference, time_t time) {
  bool referenceDst = InDaylightSaving(reference), timeDst = InDaylightSaving(time);
  // Example: 05:00 in summer time plus whole days of 86400 seconds lands on 04:00 once the clocks
  // have gone back, so an hour is added. In the other direction it lands on 06:00 and an hour is
  // taken off.
  if (referenceDst && !timeDst) return time + 3600;
  if (!referenceDst && timeDst) return time - 3600;
  return time;
}

std::string Upper(std::string text) {
  // The cast matters: toupper is undefined for negative values, which a plain char above 127 may
  // have.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The text must already be in upper case. An empty one would match every event, so SearchEvents
// tests for that before calling.
bool MatchesText(const TJXEvent& event, const std::string& upperText) {
  static const int kSearched[] = {EPG_TEXT_TITLE,    EPG_TEXT_SUBTITLE, EPG_TEXT_THEME,   EPG_TEXT_SHORT,
                                  EPG_TEXT_LONG,     EPG_TEXT_ACTORS,   EPG_TEXT_COUNTRY, EPG_TEXT_PRESENTER,
                                  EPG_TEXT_DIRECTOR, EPG_TEXT_GUESTS};
  for (int field : kSearched) {
    if (Upper(event.text[field]).find(upperText) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

time_t CJXEPG::GuideDayZeroStart() {
  CTime now = JxRecorderNow();
  // Built from the local date, not by subtracting seconds, so it is 05:00 on the wall clock even
  // on a day when the clocks change.
  return CTime(now.GetYear(), now.GetMonth(), now.GetDay(), 5, 0, 0).GetTime();
}

EPGDayEntry* CJXEPG::AddDayLocked() {
  days_.push_back(std::make_unique<EPGDayEntry>());
  return days_.back().get();
}

EPGDayEntry* CJXEPG::AddDay() {
  std::lock_guard<std::mutex> hold(lock_);
  return AddDayLocked();
}

EPGChannelEntry* CJXEPG::AddChannelEntryLocked(EPGDayEntry* day, int order) {
  if (!day) return nullptr;
  auto entry = std::make_unique<EPGChannelEntry>();
  entry->Order = order;
  // Taken before the move, which leaves the unique_ptr empty.
  EPGChannelEntry* result = entry.get();
  // An order of -1 means no set place: the entry goes to the end and is passed over when others
  // look for theirs. With orders 1, 5, -1 in the list, a new 3 goes between 1 and 5, and a new 0
  // to the head.
  if (order == -1) {
    day->Channels.push_back(std::move(entry));
    return result;
  }
  // After the entry with the largest order below this one, else at the head.
  auto after = day->Channels.end();
  for (auto at = day->Channels.begin(); at != day->Channels.end(); ++at) {
    int other = (*at)->Order;
    if (other != -1 && other < order && (after == day->Channels.end() || other > (*after)->Order)) after = at;
  }
  day->Channels.insert(after == day->Channels.end() ? day->Channels.begin() : std::next(after), std::move(entry));
  return result;
}

EPGChannelEntry* CJXEPG::AddChannelEntry(EPGDayEntry* day, int order) {
  std::lock_guard<std::mutex> hold(lock_);
  return AddChannelEntryLocked(day, order);
}

void CJXEPG::DeleteAllDays() {
  std::lock_guard<std::mutex> hold(lock_);
  // Frees all events, so pointers handed out earlier become invalid. The channel index stays as it
  // is until RebuildChannelIndex.
  days_.clear();
}

void CJXEPG::SetChannelFlags(int bits) {
  std::lock_guard<std::mutex> hold(lock_);
  for (auto& day : days_)
    for (auto& channel : day->Channels) channel->ChannelFlags |= bits;
}

void CJXEPG::ClearChannelFlags(int bits) {
  std::lock_guard<std::mutex> hold(lock_);
  for (auto& day : days_)
    for (auto& channel : day->Channels) channel->ChannelFlags &= ~bits;
}

EPGDayEntry* CJXEPG::FindDayLocked(int dayIndex) const {
  // Days stand in the order they were added, not by DayIndex, so the list position says nothing
  // about the day. A day made by AddDay has index 0 until its caller sets another.
  for (const auto& day : days_)
    if (day->DayIndex == dayIndex) return day.get();
  return nullptr;
}

EPGDayEntry* CJXEPG::FindDay(int dayIndex) const {
  std::lock_guard<std::mutex> hold(lock_);
  // The lock covers only the search. The pointer returned leads into the store and lasts only as
  // long as the entry stays there.
  return FindDayLocked(dayIndex);
}

EPGChannelEntry* CJXEPG::FindChannelLocked(int dayIndex, DWORD key) const {
  // Key 0 stands for no channel; GetChannelKeyByIndex returns it for an unknown index.
  if (key == 0) return nullptr;
  EPGDayEntry* day = FindDayLocked(dayIndex);
  if (!day) return nullptr;
  for (const auto& channel : day->Channels)
    if (channel->ChannelKey == key) return channel.get();
  return nullptr;
}

EPGChannelEntry* CJXEPG::FindChannel(int dayIndex, DWORD key) const {
  std::lock_guard<std::mutex> hold(lock_);
  return FindChannelLocked(dayIndex, key);
}

EPGChannelEntry* CJXEPG::FindChannelByIndex(int dayIndex, int channelIndex) const {
  // Takes the lock twice, one call after the other, so the index may change between the two steps.
  return FindChannel(dayIndex, GetChannelKeyByIndex(channelIndex));
}

bool CJXEPG::ResolveOverlaps(EPGChannelEntry* channel, const TJXEvent& event) {
  const bool fromLibrary = (event.word[EPG_WORD_FLAGS] & kEpgEventFromLibrary) != 0;
  // Overlaps are collected first and erased only after the whole list has passed, so a refusal
  // leaves the channel's events untouched.
  std::vector<std::list<std::unique_ptr<EventListEntry>>::iterator> overlapping;
  for (auto at = channel->Events.begin(); at != channel->Events.end(); ++at) {
    const TJXEvent& q = *(*at)->Event;
    // Times are half-open: a programme ending at 20:00 does not overlap one starting at 20:00.
    bool startsInside = q.start >= event.start && q.start < event.end;
    bool endsInside = q.end <= event.end && q.end > event.start;
    // A longer programme around the new one gives way too.
    bool around = q.start < event.start && q.end > event.end;
    if (!startsInside && !endsInside && !around) continue;
    // Only a new event from outside the library is turned away, and only by a library event. In
    // all other pairings the new event wins.
    if (!fromLibrary && (q.word[EPG_WORD_FLAGS] & kEpgEventFromLibrary) != 0) return false;
    overlapping.push_back(at);
  }
  // Erasing from a std::list leaves the other collected iterators valid.
  for (auto at : overlapping) channel->Events.erase(at);
  return true;
}

bool CJXEPG::InsertEvent(const char* channelName, DWORD key, EventListEntry* entry, int order) {
  // The entry is wrapped in a unique_ptr only at the insertion itself, so on each path that
  // returns false the caller still owns it.
  if (key == 0 || !entry || !entry->Event || !channelName || !*channelName) return false;
  const TJXEvent& event = *entry->Event;
  const time_t dayZero = GuideDayZeroStart();
  if (event.end < dayZero) return false;
  std::lock_guard<std::mutex> hold(lock_);
  for (int d = 0; d < kEpgGuideDays; ++d) {
    // Both ends are corrected for daylight saving, so a guide day in which the clocks change lasts
    // 23 or 25 hours and still ends where the next one starts.
    time_t dayStart = CompensateDaylightSaving(dayZero, dayZero + d * kDaySeconds);
    time_t dayEnd = CompensateDaylightSaving(dayStart, dayStart + kDaySeconds);
    // The first day touched takes the event, and no other day does: a programme from 04:00 to
    // 06:00 tomorrow belongs to day 0, one starting at 05:00 tomorrow to day 1.
    if (!(event.end >= dayStart && event.start < dayEnd)) continue;
    EPGDayEntry* day = FindDayLocked(d);
    if (!day) {
      day = AddDayLocked();
      day->DayIndex = d;
    }
    EPGChannelEntry* channel = nullptr;
    for (const auto& candidate : day->Channels) {
      if (candidate->ChannelKey == key) {
        channel = candidate.get();
        break;
      }
    }
    if (!channel) {
      // Order and name count only when the entry is made; a channel already present on that day
      // keeps its own.
      channel = AddChannelEntryLocked(day, order);
      channel->ChannelName = channelName;
      channel->ChannelKey = key;
    }
    // A new channel has no events to collide with, so a refusal here leaves no empty channel entry
    // behind.
    if (!ResolveOverlaps(channel, event)) return false;
    // Inserting after the last earlier start keeps the list sorted, which FindEventAt needs in
    // order to stop at the first hit.
    auto position = channel->Events.begin();
    for (auto at = channel->Events.begin(); at != channel->Events.end(); ++at)
      if ((*at)->Event->start < event.start) position = std::next(at);
    channel->Events.insert(position, std::unique_ptr<EventListEntry>(entry));
    return true;
  }
  return false;
}

EventListEntry* CJXEPG::FindEventAt(DWORD key, int dayIndex, int dayOffset) const {
  std::lock_guard<std::mutex> hold(lock_);
  EPGChannelEntry* channel = FindChannelLocked(dayIndex, key);
  if (!channel) return nullptr;
  time_t t = JxRecorderNow().GetTime() + static_cast<time_t>(dayOffset) * kDaySeconds;
  for (const auto& entry : channel->Events) {
    const TJXEvent& e = *entry->Event;
    // In a gap the next programme is the answer: at 20:15, with programmes 19:00 to 20:00 and
    // 20:30 to 22:00, the second is returned.
    if ((t >= e.start && t < e.end) || t <= e.start) return entry.get();
  }
  return nullptr;
}

EventListEntry* CJXEPG::FindEventForRange(DWORD key, int dayIndex, time_t from, time_t to) const {
  std::lock_guard<std::mutex> hold(lock_);
  EPGChannelEntry* channel = FindChannelLocked(dayIndex, key);
  if (!channel) return nullptr;
  EventListEntry* best = nullptr;
  time_t bestOverlap = 0;
  for (const auto& entry : channel->Events) {
    const TJXEvent& e = *entry->Event;
    if (!(e.start < to && e.end > from)) continue;
    time_t overlap = std::min(e.end, to) - std::max(e.start, from);
    // For 20:00 to 21:00, a programme ending at 20:20 covers 20 minutes and the next one 40, so
    // the next one wins. On a tie the earlier one stays.
    if (overlap > bestOverlap) {
      bestOverlap = overlap;
      best = entry.get();
    }
  }
  return best;
}

void CJXEPG::SearchEvents(const EpgSearchCriteria& criteria) {
  // Leaves the marks of the previous search in place, since they are cleared only in the loop
  // below.
  if (criteria.Mode == 0) return;
  const std::string text = Upper(criteria.Text);
  std::vector<std::pair<EventListEntry*, DWORD>> matches;
  {
    std::lock_guard<std::mutex> hold(lock_);
    for (auto& day : days_) {
      for (auto& channel : day->Channels) {
        for (auto& entry : channel->Events) {
          // Cleared before the test, so the marks show the latest search only. The chosen criteria
          // must all hold.
          entry->EntryFlags &= ~kEpgEntryFoundBySearch;
          const TJXEvent& e = *entry->Event;
          bool match = true;
          if (criteria.Mode & EpgSearchCriteria::kText) match = match && !text.empty() && MatchesText(e, text);
          if (criteria.Mode & EpgSearchCriteria::kTips) match = match && (e.word[EPG_WORD_FLAGS] & kEpgEventTip);
          if (criteria.Mode & EpgSearchCriteria::kTime) match = match && e.start < criteria.To && e.end > criteria.From;
          if (!match) continue;
          entry->EntryFlags |= kEpgEntryFoundBySearch;
          matches.emplace_back(entry.get(), channel->ChannelKey);
        }
      }
    }
  }
  // Outside the lock: a caller may look things up from its handler.
  if (criteria.OnMatch)
    for (auto& [entry, key] : matches) criteria.OnMatch(entry, key);
}

int CJXEPG::AddChannelIndexLocked(DWORD key) {
  for (const auto& [index, held] : channelIndex_)
    if (held == key) return index;
  // Indexes run from 0 without gaps because single entries are never removed, so the size is the
  // next free one. A key already present keeps its index.
  int index = static_cast<int>(channelIndex_.size());
  channelIndex_[index] = key;
  return index;
}

int CJXEPG::AddChannelIndex(DWORD key) {
  std::lock_guard<std::mutex> hold(lock_);
  return AddChannelIndexLocked(key);
}

void CJXEPG::RebuildChannelIndex() {
  std::lock_guard<std::mutex> hold(lock_);
  // Numbers are given anew in the order of days and channels, so a channel may end up with a
  // different index than before.
  channelIndex_.clear();
  for (const auto& day : days_)
    for (const auto& channel : day->Channels) AddChannelIndexLocked(channel->ChannelKey);
}

bool CJXEPG::ReplaceChannelKey(DWORD oldKey, DWORD newKey) {
  std::lock_guard<std::mutex> hold(lock_);
  bool any = false;
  for (const auto& day : days_) {
    for (const auto& channel : day->Channels) {
      if (channel->ChannelKey != oldKey) continue;
      channel->ChannelKey = newKey;
      any = true;
      // One entry per day is changed. The channel index is not touched here; RemapChannelKeys
      // updates it itself.
      break;
    }
  }
  return any;
}

bool CJXEPG::RemapChannelKeys() {
  // The names of the indexed channels: the first channel entry of each key.
  std::vector<std::pair<int, DWORD>> keys;
  std::vector<std::string> names;
  {
    std::lock_guard<std::mutex> hold(lock_);
    for (const auto& [index, key] : channelIndex_) {
      std::string name;
      for (const auto& day : days_) {
        for (const auto& channel : day->Channels) {
          if (channel->ChannelKey != key) continue;
          name = channel->ChannelName;
          break;
        }
        // When a day lacks the channel or has no name for it, the next day is tried.
        if (!name.empty()) break;
      }
      keys.emplace_back(index, key);
      names.push_back(std::move(name));
    }
  }
  bool changed = false;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (names[i].empty()) continue;
    DWORD fresh = 0;
    {
      // Names were copied above so that the map is searched under mapLock_ alone, without holding
      // lock_ at the same time.
      std::lock_guard<std::mutex> holdMap(mapLock_);
      fresh = FindChannelKeyByName(names[i].c_str(), nullptr, channelMap_);
    }
    const auto [index, old] = keys[i];
    // 0 means the name table lacks the name or there is no map; the old key then stays.
    if (fresh == 0 || fresh == old) continue;
    // Takes lock_ itself, so the guard for the index must come after this call.
    ReplaceChannelKey(old, fresh);
    std::lock_guard<std::mutex> hold(lock_);
    channelIndex_[index] = fresh;
    changed = true;
  }
  return changed && SaveDayFiles();
}

DWORD CJXEPG::GetChannelKeyByIndex(int index) const {
  std::lock_guard<std::mutex> hold(lock_);
  auto found = channelIndex_.find(index);
  return found == channelIndex_.end() ? 0 : found->second;
}

int CJXEPG::ChannelCount() const {
  std::lock_guard<std::mutex> hold(lock_);
  return static_cast<int>(channelIndex_.size());
}

int CJXEPG::DayCount() const {
  std::lock_guard<std::mutex> hold(lock_);
  return static_cast<int>(days_.size());
}

void CJXEPG::ReadChannelTable(const std::string& path) {
  std::string file = path.empty() ? GetConfigFolder(0x200009) + "channelidentify.ini" : path;
  // No lock is taken here or by the methods that read this table, so it has to be filled before
  // other threads use it.
  tableChannels_.clear();
  int count = static_cast<int>(GetPrivateProfileInt("base", "NumOfEntrys", 0, file.c_str()));
  char section[32];
  char name[256];
  for (int n = 1; n <= count; ++n) {
    std::snprintf(section, sizeof section, "Channel%d", n);
    // A count larger than the file's sections ends at the first one missing.
    if (GetPrivateProfileString(section, nullptr, "", name, 4, file.c_str()) == 0) break;
    EPGTableChannel entry;
    // The number is that of the section, counted from 1. Sections without names are left out, so a
    // number is not a position in the vector: with Channel2 blank, the list holds 1 and 3.
    entry.Number = n;
    GetPrivateProfileString(section, "dvbname", "", name, sizeof name, file.c_str());
    entry.DvbName = name;
    GetPrivateProfileString(section, "pardoname", "", name, sizeof name, file.c_str());
    entry.PardoName = name;
    GetPrivateProfileString(section, "analogname", "", name, sizeof name, file.c_str());
    entry.AnalogName = name;
    if (!entry.DvbName.empty() || !entry.PardoName.empty() || !entry.AnalogName.empty())
      tableChannels_.push_back(std::move(entry));
  }
}

DWORD CJXEPG::FindChannelKeyByName(const char* name, int* number, CChannelMap* map) const {
  if (!name || !*name) return 0;
  const EPGTableChannel* found = nullptr;
  for (const EPGTableChannel& entry : tableChannels_) {
    if (strcasecmp(entry.PardoName.c_str(), name) == 0 || strcasecmp(entry.AnalogName.c_str(), name) == 0 ||
        strcasecmp(entry.DvbName.c_str(), name) == 0) {
      found = &entry;
      break;
    }
  }
  if (!found) return 0;
  // Set even when there is no map and the result is 0.
  if (number) *number = found->Number;
  if (!map) return 0;
  // The walk uses the map's own cursor, so it must not run inside another walk of the same map.
  map->ResetChannelCursor();
  while (CHANNEL_LIST_ENTRY* channel = map->GetNextChannel(0)) {
    const char* channelName = channel->szName;
    // Unlike the table search above, this comparison with the map's names is case-sensitive.
    if (found->PardoName == channelName || found->AnalogName == channelName || found->DvbName == channelName) {
      DWORD key = map->GetChannelKey(channel);
      if (key != 0) return key;
      break;
    }
  }
  // Reached when the map lacks the channel or gives it key 0. Table number 12 becomes 0xFD00000C,
  // a key LookUpName in the channel table turns back into a name by its low 24 bits.
  return kTableChannelKeyBase | (static_cast<DWORD>(found->Number) & 0xFFFFFF);
}

namespace {

bool CopyName(char* buffer, size_t size, const std::string& name) {
  if (!buffer || size == 0) return false;
  // Cuts a long name to the buffer and ends it with a zero. A blank name is copied too and counts
  // as success.
  std::snprintf(buffer, size, "%s", name.c_str());
  return true;
}

}  // namespace

bool CJXEPG::GetTableChannelName(char* buffer, size_t size, int number) const {
  return GetTableChannelNameOfKind(buffer, size, kTunerKindNone, number);
}

bool CJXEPG::GetTableChannelNameOfKind(char* buffer, size_t size, unsigned kind, int number) const {
  // On false the buffer is left as it was, which lets a caller put a default name in it
  // beforehand.
  if (!buffer || number <= 0) return false;
  for (const EPGTableChannel& entry : tableChannels_) {
    if (entry.Number != number) continue;
    switch (kind) {
      case kTunerKindDvbC:
      case kTunerKindDvbS:
      case kTunerKindDvbT:
        return CopyName(buffer, size, entry.DvbName);
      case kTunerKindAnalog:
        return CopyName(buffer, size, entry.AnalogName);
      case kTunerKindNone:
        return CopyName(buffer, size, entry.PardoName);
      default:
        return false;
    }
  }
  return false;
}
