// The guide's day files: the store of one guide day in the program's chunk
// format, written after every data request and read back at start-up by the
// load thread, which also deletes the files of past days and their pictures.
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "platform/mfc/Time.h"
#include "platform/ui/User.h"
#include "platform/win/Mmio.h"
#include "platform/win/StringTable.h"
#include "records/ChannelList.h"
#include "tv/channels/ChannelMap.h"
#include "tv/dvb/EpgStore.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/epg/RecorderClock.h"

namespace fs = std::filesystem;

namespace {

constexpr unsigned kSavingFilesString = 5574;
constexpr unsigned kLoadingFilesString = 5575;
// The fixed record of one event: six 4-byte numbers (24 bytes), 260 bytes of picture path and 13
// text lengths of 4 bytes, 24 + 260 + 52 = 336. The offsets in WriteEventChunk and ReadDayFile
// depend on this sum.
constexpr LONG kEventRecordSize = 336;
constexpr size_t kChannelNameSize = 256;
constexpr size_t kPicturePathSize = 260;

// The parameter is an array of five characters, so a tag that is not exactly four letters plus its
// terminator does not compile.
constexpr FOURCC Tag(const char (&t)[5]) { return mmioFOURCC(t[0], t[1], t[2], t[3]); }

constexpr FOURCC kDayForm = Tag("eplc");
constexpr FOURCC kChannelForm = Tag("cllc");
constexpr FOURCC kChannelHead = Tag("chac");
constexpr FOURCC kEventForm = Tag("evlc");
constexpr FOURCC kEventRecord = Tag("esdc");

// The text chunks in file order, with the event text each one carries.
struct TextTag {
  FOURCC tag;
  // Index into TJXEvent::text.
  int text;
};
// The position in this table is part of the file format: entry i has its length at byte 284 + 4 *
// i of the event record, so "thec", entry 6, is at 308. Reordering the rows would pair the lengths
// in existing files with the wrong texts.
constexpr TextTag kTextTags[13] = {
    {Tag("titc"), EPG_TEXT_TITLE},    {Tag("subc"), EPG_TEXT_SUBTITLE}, {Tag("colc"), EPG_TEXT_LONG},
    {Tag("cosc"), EPG_TEXT_SHORT},    {Tag("canc"), EPG_TEXT_CATEGORY}, {Tag("genc"), EPG_TEXT_GENRE},
    {Tag("thec"), EPG_TEXT_THEME},    {Tag("couc"), EPG_TEXT_COUNTRY},  {Tag("year"), EPG_TEXT_YEAR},
    {Tag("modc"), EPG_TEXT_PRESENTER}, {Tag("stgc"), EPG_TEXT_GUESTS},  {Tag("regc"), EPG_TEXT_DIRECTOR},
    {Tag("actc"), EPG_TEXT_ACTORS},
};

// Stores the lowest byte first whatever the machine's own byte order, and needs no alignment:
// 0x01020304 becomes 04 03 02 01.
void PutU32(unsigned char* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

// Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
// shifted into the sign bit.
uint32_t GetU32(const unsigned char* at) {
  return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// A short write counts as a failure, not only an error result.
bool WriteAll(HMMIO file, const void* data, LONG size) {
  return mmioWrite(file, static_cast<const char*>(data), size) == size;
}

// Succeeds only when the full size was read, so a file that ends early shows up here.
bool ReadAll(HMMIO file, void* data, LONG size) { return mmioRead(file, static_cast<char*>(data), size) == size; }

// Closes the file on every path.
struct MmioFile {
  // May be null: callers pass the result of mmioOpen straight in and test the handle afterwards.
  HMMIO handle = nullptr;
  explicit MmioFile(HMMIO h) : handle(h) {}
  ~MmioFile() {
    if (handle) mmioClose(handle, 0);
  }
  // A copy would close the same handle a second time.
  MmioFile(const MmioFile&) = delete;
  MmioFile& operator=(const MmioFile&) = delete;
};

// Leaves the file position inside the new chunk. The same chunk variable must later go to
// mmioAscend, which uses it to complete the chunk's size in the file.
bool CreateChunk(HMMIO file, MMCKINFO* chunk, FOURCC id, FOURCC form, UINT flags) {
  *chunk = MMCKINFO{};
  chunk->ckid = id;
  chunk->fccType = form;
  return mmioCreateChunk(file, chunk, flags) == MMSYSERR_NOERROR;
}

// Searches forward from the current position, within the parent if there is one, for a list or
// form of the given type. It fails when none is left, which is how the reading loops end.
bool Descend(HMMIO file, MMCKINFO* chunk, const MMCKINFO* parent, FOURCC form, UINT flags) {
  *chunk = MMCKINFO{};
  chunk->fccType = form;
  return mmioDescend(file, chunk, parent, flags) == MMSYSERR_NOERROR;
}

void WriteTextChunk(HMMIO file, FOURCC tag, const std::string& text) {
  // An empty text gets no chunk at all, though the record still gives its length as 1. On reading,
  // the text of a new event is simply left as it was.
  if (text.empty()) return;
  MMCKINFO chunk{};
  if (!CreateChunk(file, &chunk, tag, 0, 0)) return;
  // The terminator is written too: "News" takes 5 bytes, the size() + 1 that WriteEventChunk put
  // in the record.
  WriteAll(file, text.c_str(), static_cast<LONG>(text.size() + 1));
  mmioAscend(file, &chunk, 0);
}

// Writes one event as a list holding first the fixed record and then up to 13 text chunks.
// entry.Event must not be null, as it is dereferenced at once.
bool WriteEventChunk(HMMIO file, const EventListEntry& entry) {
  const TJXEvent& event = *entry.Event;
  MMCKINFO list{};
  if (!CreateChunk(file, &list, FOURCC_LIST, kEventForm, MMIO_CREATELIST)) return false;
  unsigned char record[kEventRecordSize] = {};
  PutU32(record + 0, static_cast<uint32_t>(event.start));
  PutU32(record + 4, static_cast<uint32_t>(event.end));
  PutU32(record + 8, event.word[EPG_WORD_AGE_RATING]);
  PutU32(record + 12, event.word[EPG_WORD_FLAGS]);
  PutU32(record + 16, event.word[EPG_WORD_EPISODE]);
  PutU32(record + 20, event.word[EPG_WORD_EXTRA]);
  // Copies at most 259 bytes into the zeroed record, so the path in the file stays terminated.
  memcpy(record + 24, event.name, strnlen(event.name, kPicturePathSize - 1));
  for (int i = 0; i < 13; ++i)
    PutU32(record + 284 + 4 * i, static_cast<uint32_t>(event.text[kTextTags[i].text].size() + 1));
  MMCKINFO head{};
  bool written = CreateChunk(file, &head, FOURCC_RIFF, kEventRecord, MMIO_CREATERIFF) &&
                 WriteAll(file, record, kEventRecordSize) && mmioAscend(file, &head, 0) == MMSYSERR_NOERROR;
  for (const TextTag& tag : kTextTags) WriteTextChunk(file, tag.tag, event.text[tag.text]);
  // The ascend stands before `written` so that the list is closed even when the record failed;
  // otherwise the chunks that follow would be nested wrongly.
  return mmioAscend(file, &list, 0) == MMSYSERR_NOERROR && written;
}

bool WriteChannelChunk(HMMIO file, const EPGChannelEntry& channel) {
  MMCKINFO list{};
  if (!CreateChunk(file, &list, FOURCC_LIST, kChannelForm, MMIO_CREATELIST)) return false;
  bool result = true;
  MMCKINFO head{};
  if (CreateChunk(file, &head, FOURCC_RIFF, kChannelHead, MMIO_CREATERIFF)) {
    unsigned char key[4];
    PutU32(key, channel.ChannelKey);
    // The whole zero-filled array is written, so the head is 4 + 256 = 260 bytes however short the
    // name is, and ReadDayFile can read it with fixed sizes.
    char name[kChannelNameSize] = {};
    strncpy(name, channel.ChannelName.c_str(), kChannelNameSize - 1);
    result = WriteAll(file, key, 4) && WriteAll(file, name, kChannelNameSize) &&
             mmioAscend(file, &head, 0) == MMSYSERR_NOERROR;
  } else {
    result = false;
  }
  // A failed event makes the result false but does not keep the channel's other events from being
  // written.
  for (const auto& entry : channel.Events)
    if (!WriteEventChunk(file, *entry)) result = false;
  return mmioAscend(file, &list, 0) == MMSYSERR_NOERROR && result;
}

// Today's date at 00:00 local time and the date the first eight characters
// of a day file's name give, as whole calendar days apart (0: today).
bool DayOfFileName(const std::string& name, int* daysFromToday) {
  // Reads up to `count` digits and stops at the first other character or the end of the name. With
  // no digit at all it gives 0, which the test below refuses.
  auto digits = [&](size_t from, size_t count) {
    int value = 0;
    for (size_t i = from; i < from + count && i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i)
      value = value * 10 + (name[i] - '0');
    return value;
  };
  const int year = digits(0, 4), month = digits(4, 2), day = digits(6, 2);
  if (!year || !month || !day || month > 12 || day > 31) return false;
  const CTime now = JxRecorderNow();
  // Calendar days, counted in UTC so that a change to or from summer time
  // between the two dates does not shorten a day.
  struct tm today {}, file {};
  // Only the date fields are set, so both times stand at 00:00 and their difference is a multiple
  // of 86400. A file for 1 March looked at on 27 February of a common year gives 2.
  today.tm_year = now.GetYear() - 1900;
  today.tm_mon = now.GetMonth() - 1;
  today.tm_mday = now.GetDay();
  file.tm_year = year - 1900;
  file.tm_mon = month - 1;
  file.tm_mday = day;
  *daysFromToday = static_cast<int>((timegm(&file) - timegm(&today)) / 86400);
  return true;
}

}  // namespace

// The threads use this object's members, so both must have ended before the library is unloaded
// and the members go.
CJXEPG::~CJXEPG() {
  StopLoadThread();
  if (loadThread_.joinable()) loadThread_.join();
  if (dvbTimer_) KillTimer(nullptr, dvbTimer_);
  // A running internet request cannot be cancelled: it is waited for.
  JoinRequestThread();
  UnloadEPGLibrary();
  // The exchange needs a variable for the expected value. The global pointer is cleared only if it
  // still points to this object, so a guide installed since then is left alone.
  CJXEPG* self = this;
  g_pEPG.compare_exchange_strong(self, nullptr);
}

void CJXEPG::SetEpgFolder(const std::string& folder) {
  // The same lock guards the folder and the status text; the load thread reads the folder through
  // EpgFolderPath.
  std::lock_guard<std::mutex> hold(statusLock_);
  epgFolder_ = folder;
}

// Gives the set folder or, if none is set, the default one. A result that is not empty ends in
// '/', so callers append a file name directly.
std::string CJXEPG::EpgFolderPath() const {
  std::string folder;
  {
    std::lock_guard<std::mutex> hold(statusLock_);
    folder = epgFolder_;
  }
  if (folder.empty()) folder = EpgFolder();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

std::string CJXEPG::PicturesFolder() const { return EpgFolderPath() + "Pictures/"; }

// Compares resolved paths, so links and ".." count as what they lead to: "Pictures/../a.epg" is
// not inside "Pictures". A file in a subfolder does not count either, and any error gives false.
bool JxIsFileDirectlyInside(const std::string& folderPath, const std::string& path) {
  if (path.empty()) return false;
  std::error_code error;
  fs::path folder = fs::weakly_canonical(fs::path(folderPath), error);
  if (error || folder.empty()) return false;
  // A folder given with a trailing '/' can have an empty last part; without removing it the
  // comparison with the file's parent would fail.
  if (folder.filename().empty()) folder = folder.parent_path();
  const fs::path file = fs::weakly_canonical(fs::path(path), error);
  if (error || file.filename().empty()) return false;
  return file.parent_path() == folder;
}

bool CJXEPG::IsInsidePicturesFolder(const std::string& path) const {
  return JxIsFileDirectlyInside(PicturesFolder(), path);
}

// The name starts with the local date as eight digits, the part that DayOfFileName turns back into
// a day index at the next start.
std::string CJXEPG::DayFileName(int dayIndex) const {
  const time_t at = JxRecorderNow().GetTime() + static_cast<time_t>(dayIndex) * 86400;
  struct tm local {};
  localtime_r(&at, &local);
  char name[16] = {};
  strftime(name, sizeof name, "%Y%m%d", &local);
  return EpgFolderPath() + name + ".epg";
}

std::string CJXEPG::StatusText() const {
  std::lock_guard<std::mutex> hold(statusLock_);
  return statusText_;
}

// Any thread may set the text while another reads it, so it is changed under the lock and
// StatusText hands out a copy.
void CJXEPG::SetStatusText(const std::string& text) {
  std::lock_guard<std::mutex> hold(statusLock_);
  statusText_ = text;
}

void CJXEPG::SetStatusTextById(unsigned id) {
  std::string text;
  JxLoadString(id, text);
  SetStatusText(text);
}

// Writes one list for the day with a list for each channel in it, replacing a file already there.
// It takes lock_ itself, so the caller must not hold it.
bool CJXEPG::WriteDayFile(const std::string& path, EPGDayEntry* day) {
  if (!day) return false;
  MmioFile file(mmioOpen(const_cast<char*>(path.c_str()), nullptr, MMIO_CREATE | MMIO_WRITE));
  if (!file.handle) return false;
  MMCKINFO list{};
  if (!CreateChunk(file.handle, &list, FOURCC_LIST, kDayForm, MMIO_CREATELIST)) return false;
  bool result = true;
  {
    // The request and load threads file events under the same lock.
    std::lock_guard<std::mutex> hold(lock_);
    for (const auto& channel : day->Channels) {
      if (!WriteChannelChunk(file.handle, *channel)) {
        // The loop ends at the first failed channel, but the day's list is still closed below.
        result = false;
        break;
      }
    }
  }
  return mmioAscend(file.handle, &list, 0) == MMSYSERR_NOERROR && result;
}

bool CJXEPG::SaveDayFiles() {
  Progress = 0;
  SetStatusTextById(kSavingFilesString);
  // Pointers and indexes are gathered under the lock and written after its release: WriteDayFile
  // takes the same std::mutex, which a thread must not lock twice.
  std::vector<std::pair<EPGDayEntry*, int>> days;
  {
    std::lock_guard<std::mutex> hold(lock_);
    for (const auto& day : days_) days.emplace_back(day.get(), day->DayIndex);
  }
  // Also keeps the division for `step` from meeting a zero.
  if (days.empty()) return false;
  std::error_code ignored;
  fs::create_directories(EpgFolderPath(), ignored);
  bool any = false;
  // Whole percent for each day: with 7 days 14, so the last file leaves Progress at 98.
  const int step = 100 / static_cast<int>(days.size());
  int i = 0;
  for (auto& [day, index] : days) {
    if (WriteDayFile(DayFileName(index), day)) any = true;
    Progress = ++i * step;
  }
  return any;
}

bool CJXEPG::Initialize() {
  // The channel table is read before the thread starts, as ReadDayFile asks it for channel names.
  ReadChannelTable(std::string());
  return StartLoadThread();
}

bool CJXEPG::StartLoadThread() {
  // LoadRunning falls in OnLoadThreadEnd, loadThreadAlive_ only as the thread's last act. Testing
  // both refuses a new start in the gap between them.
  if (LoadRunning || loadThreadAlive_) return false;
  // A thread that has finished still has to be joined: assigning to a joinable std::thread ends
  // the program.
  if (loadThread_.joinable()) loadThread_.join();
  // Both flags are set before the thread exists, so a very short run cannot clear them before they
  // are set.
  loadThreadAlive_ = true;
  LoadRunning = true;
  try {
    loadThread_ = std::thread([this] {
      // Below normal priority: the user's work comes first.
      setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 5);
      LoadDayFiles();
      OnLoadThreadEnd();
      loadThreadAlive_ = false;
    });
  } catch (const std::system_error&) {
    // No thread could be created, so the flags go back and a later start is possible.
    loadThreadAlive_ = false;
    LoadRunning = false;
    return false;
  }
  return true;
}

void CJXEPG::StopLoadThread() {
  if (!LoadRunning && !loadThreadAlive_) {
    if (loadThread_.joinable()) loadThread_.join();
    return;
  }
  // The loops of LoadDayFiles and ReadDayFile look at this flag between files, channels and
  // events.
  StopLoad = true;
  // The load thread cannot wait for itself, so a call from that thread only sets the flag and
  // skips the join.
  if (loadThread_.joinable() && loadThread_.get_id() != std::this_thread::get_id()) loadThread_.join();
  OnLoadThreadEnd();
}

void CJXEPG::OnLoadThreadEnd() {
  // The index is rebuilt before LoadRunning falls, because the timer dialog reads the guide as
  // soon as it sees the flag down.
  RebuildChannelIndex();
  Progress = 0;
  LoadRunning = false;
  StopLoad = false;
}

// Reads the files of today and the coming guide days in date order and deletes those of past days.
// Files whose names give no date, or a day beyond the guide, are left untouched.
bool CJXEPG::LoadDayFiles() {
  if (StopLoad) return false;
  const std::string folder = EpgFolderPath();
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".epg") == 0 && it->is_regular_file(error))
      names.push_back(name);
  }
  if (names.empty()) return false;
  // Names start with year, month and day, so sorting them as text is sorting by date.
  std::sort(names.begin(), names.end());
  Progress = 0;
  SetStatusTextById(kLoadingFilesString);
  // Progress grows by 7 with each file, whether it was read, deleted or skipped: 7, 14, 21.
  int step = 7;
  bool any = false;
  for (const std::string& name : names) {
    if (StopLoad) break;
    int dayIndex = 0;
    if (DayOfFileName(name, &dayIndex) && dayIndex < kEpgGuideDays) {
      if (dayIndex < 0) {
        DeleteDayFile(folder + name);
      } else if (ReadDayFile(folder + name, dayIndex)) {
        any = true;
      } else {
        // A file that cannot be read ends the whole load, and the later days stay unread.
        return false;
      }
    }
    Progress = step;
    step += 7;
  }
  Progress = 100;
  return any;
}

// Walks the lists in the order WriteDayFile wrote them: day, channel, event, texts. Each loop must
// ascend out of its list before it searches for the next one. What was filed before a failure
// stays in the guide.
bool CJXEPG::ReadDayFile(const std::string& path, int dayIndex) {
  if (StopLoad) return false;
  MmioFile file(mmioOpen(const_cast<char*>(path.c_str()), nullptr, MMIO_READ));
  if (!file.handle) return false;
  mmioSeek(file.handle, 0, SEEK_SET);
  MMCKINFO dayList{};
  if (!Descend(file.handle, &dayList, nullptr, kDayForm, MMIO_FINDLIST)) return false;
  EPGDayEntry* day = FindDay(dayIndex);
  if (!day) {
    std::lock_guard<std::mutex> hold(lock_);
    day = AddDayLocked();
    day->DayIndex = dayIndex;
  }
  MMCKINFO channelList{};
  while (!StopLoad && Descend(file.handle, &channelList, &dayList, kChannelForm, MMIO_FINDLIST)) {
    MMCKINFO head{};
    if (!Descend(file.handle, &head, &channelList, kChannelHead, MMIO_FINDRIFF)) return false;
    unsigned char keyBytes[4];
    // One byte more than the file's field, so the name is terminated even if all 256 bytes are
    // used.
    char name[kChannelNameSize + 1] = {};
    if (!ReadAll(file.handle, keyBytes, 4) || !ReadAll(file.handle, name, kChannelNameSize)) return false;
    mmioAscend(file.handle, &head, 0);
    const DWORD key = GetU32(keyBytes);
    std::string channelName = name;
    // The name in the file is only a fallback: the guide's table or the channel map may know a
    // newer one. The map is used under mapLock_, which is released before lock_ is taken, so the
    // two are not held together here.
    std::unique_lock<std::mutex> holdMap(mapLock_);
    if (channelMap_) {
      if (CChannelMap::GetDeviceIdOfKey(key) == kGuideDeviceIdOfKey253) {
        char tableName[260] = {};
        // The low 24 bits of such a key are the channel's number in the table.
        if (GetTableChannelName(tableName, sizeof tableName, static_cast<int>(key & 0xFFFFFF)))
          channelName = tableName;
      } else if (CHANNEL_LIST_ENTRY* known = channelMap_->FindChannelByKey(key, 0)) {
        channelName = known->szName;
      }
    }
    holdMap.unlock();
    bool channelKnown = false;
    {
      std::lock_guard<std::mutex> hold(lock_);
      // A channel that is already in the day is not added twice, but its events are still read
      // below.
      for (const auto& channel : day->Channels) channelKnown = channelKnown || channel->ChannelKey == key;
      if (!channelKnown) {
        EPGChannelEntry* channel = AddChannelEntryLocked(day, -1);
        channel->ChannelKey = key;
        channel->ChannelName = channelName;
      }
    }
    MMCKINFO eventList{};
    while (!StopLoad && Descend(file.handle, &eventList, &channelList, kEventForm, MMIO_FINDLIST)) {
      auto entry = std::make_unique<EventListEntry>();
      TJXEvent& event = *entry->Event;
      MMCKINFO record{};
      if (!Descend(file.handle, &record, &eventList, kEventRecord, MMIO_FINDRIFF)) return false;
      unsigned char bytes[kEventRecordSize];
      if (!ReadAll(file.handle, bytes, kEventRecordSize)) return false;
      mmioAscend(file.handle, &record, 0);
      event.start = static_cast<int32_t>(GetU32(bytes + 0));
      event.end = static_cast<int32_t>(GetU32(bytes + 4));
      event.word[EPG_WORD_AGE_RATING] = GetU32(bytes + 8);
      event.word[EPG_WORD_FLAGS] = GetU32(bytes + 12);
      event.word[EPG_WORD_EPISODE] = GetU32(bytes + 16);
      event.word[EPG_WORD_EXTRA] = GetU32(bytes + 20);
      memcpy(event.name, bytes + 24, kPicturePathSize - 1);
      // The path in the file need not be terminated, so the last byte is set here.
      event.name[kPicturePathSize - 1] = 0;
      if (event.word[EPG_WORD_FLAGS] & kEpgEventFromLibrary) HasLibraryData = true;
      // The text chunks follow the record; each must be as long as the
      // record says.
      mmioSeek(file.handle, static_cast<LONG>(eventList.dwDataOffset + 4), SEEK_SET);
      MMCKINFO text{};
      while (mmioDescend(file.handle, &text, &eventList, 0) == MMSYSERR_NOERROR) {
        for (int i = 0; i < 13; ++i) {
          if (text.ckid != kTextTags[i].tag) continue;
          if (text.cksize != GetU32(bytes + 284 + 4 * i)) return false;
          std::string value(text.cksize, '\0');
          if (ReadAll(file.handle, value.data(), static_cast<LONG>(text.cksize))) {
            // Cuts off the terminator that was stored with the text.
            value.resize(strnlen(value.c_str(), value.size()));
            event.text[kTextTags[i].text] = value;
          }
        }
        mmioAscend(file.handle, &text, 0);
        text = MMCKINFO{};
      }
      mmioAscend(file.handle, &eventList, 0);
      // On success the guide holds the entry and the pointer must let go of it; a refused entry is
      // freed here.
      if (InsertEvent(channelName.c_str(), key, entry.get(), -1)) entry.release();
    }
    mmioAscend(file.handle, &channelList, 0);
  }
  // Also true when StopLoad ended the loops early or the file has no channels.
  return true;
}

// Goes through the events for their picture paths first, since the day file is the only place here
// that names them, then removes the file itself. A file that cannot be opened or parsed is removed
// all the same.
void CJXEPG::DeleteDayFile(const std::string& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return;
  {
    // The inner block closes the file before it is removed.
    MmioFile file(mmioOpen(const_cast<char*>(path.c_str()), nullptr, MMIO_READ));
    MMCKINFO dayList{}, channelList{}, eventList{}, record{};
    if (file.handle && Descend(file.handle, &dayList, nullptr, kDayForm, MMIO_FINDLIST)) {
      while (Descend(file.handle, &channelList, &dayList, kChannelForm, MMIO_FINDLIST)) {
        while (Descend(file.handle, &eventList, &channelList, kEventForm, MMIO_FINDLIST)) {
          if (Descend(file.handle, &record, &eventList, kEventRecord, MMIO_FINDRIFF)) {
            unsigned char bytes[kEventRecordSize];
            if (ReadAll(file.handle, bytes, kEventRecordSize)) {
              char picture[kPicturePathSize] = {};
              // The last byte stays zero, so the path is terminated.
              memcpy(picture, bytes + 24, kPicturePathSize - 1);
              // A day file may name any path; only the guide's own pictures go.
              if (picture[0] && IsInsidePicturesFolder(picture)) fs::remove(picture, error);
            }
          }
          mmioAscend(file.handle, &eventList, 0);
        }
        mmioAscend(file.handle, &channelList, 0);
      }
    }
  }
  fs::remove(path, error);
}
