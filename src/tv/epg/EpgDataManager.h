// The programme guide's store of events for up to 14 guide days, filed by
// day and by channel. A guide day runs from 05:00 local time to 05:00 the
// next morning; day 0 began at 05:00 today. Events of the outside guide
// library (flag 0x800) replace digital TV events and are never replaced by
// them.
#pragma once

#include <atomic>
#include <ctime>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/WinTypes.h"
#include "tv/dvb/DvbTypes.h"
#include "tv/dvb/ProgramAssociationTable.h"

// The texts and numbers of a TJXEvent by their meaning.
enum EpgEventText {
  EPG_TEXT_CATEGORY = 0,
  EPG_TEXT_TITLE,
  EPG_TEXT_SUBTITLE,
  EPG_TEXT_LONG,
  EPG_TEXT_SHORT,
  EPG_TEXT_GENRE,
  EPG_TEXT_THEME,
  EPG_TEXT_COUNTRY,
  EPG_TEXT_YEAR,
  EPG_TEXT_PRESENTER,
  EPG_TEXT_GUESTS,
  EPG_TEXT_DIRECTOR,
  EPG_TEXT_ACTORS,
};
enum EpgEventNumber { EPG_WORD_AGE_RATING = 0, EPG_WORD_FLAGS, EPG_WORD_EPISODE, EPG_WORD_EXTRA };

constexpr uint32_t kEpgEventTip = 0x400;
constexpr uint32_t kEpgEventFromLibrary = 0x800;
constexpr int kEpgGuideDays = 14;
constexpr int kEpgEntryFoundBySearch = 2;
constexpr int kEpgChannelInRequest = 1;

struct EventListEntry {
  std::unique_ptr<TJXEvent> Event = std::make_unique<TJXEvent>();
  int EntryFlags = 0;
};

struct EPGChannelEntry {
  std::list<std::unique_ptr<EventListEntry>> Events;  // sorted by start
  std::string ChannelName;
  DWORD ChannelKey = 0;
  int Order = -1;
  int ChannelFlags = 0;
};

struct EPGDayEntry {
  std::list<std::unique_ptr<EPGChannelEntry>> Channels;
  int DayIndex = 0;
};

// One entry of the guide's channel name table: the names a channel has in
// the DVB list, the outside guide service and the analog list.
struct EPGTableChannel {
  int Number = 0;
  std::string DvbName, PardoName, AnalogName;
};

// Tuner kinds as the guide tells them apart (16-bit codes).
constexpr unsigned kTunerKindDvbC = 0xFFF9;
constexpr unsigned kTunerKindDvbS = 0xFFFA;
constexpr unsigned kTunerKindDvbT = 0xFFFB;
constexpr unsigned kTunerKindAnalog = 0xFFFC;
constexpr unsigned kTunerKindNone = 0xFFFD;
// Device byte of a channel the table names but the channel map lacks.
constexpr DWORD kTableChannelKeyBase = 0xFD000000;

struct CChannelMap;
struct CHANNEL_LIST_ENTRY;
class CEPGInterface;
class CJXEPG;
// The guide whose store the outside library's callbacks fill.
extern std::atomic<CJXEPG*> g_pEPG;

struct EpgSearchCriteria {
  enum { kText = 1, kTips = 2, kTime = 4 };
  int Mode = 0;
  std::string Text;
  time_t From = 0;
  time_t To = 0;
  std::function<void(EventListEntry*, DWORD channelKey)> OnMatch;
};

// Whether `path` names a file directly inside `folder`, links resolved.
bool JxIsFileDirectlyInside(const std::string& folder, const std::string& path);

class CJXEPG : public IDvbEventGuide {
 public:
  CJXEPG() = default;
  // Stops the load thread first.
  virtual ~CJXEPG();
  CJXEPG(const CJXEPG&) = delete;
  CJXEPG& operator=(const CJXEPG&) = delete;

  // Files the entry under the first guide day it touches; on true the store
  // owns it, on false the caller still does.
  bool InsertEvent(const char* channelName, DWORD key, EventListEntry* entry, int order);
  EPGDayEntry* AddDay();
  EPGChannelEntry* AddChannelEntry(EPGDayEntry* day, int order);
  void DeleteAllDays();
  void SetChannelFlags(int bits);
  void ClearChannelFlags(int bits);

  EPGDayEntry* FindDay(int dayIndex) const;
  EPGChannelEntry* FindChannel(int dayIndex, DWORD key) const;
  EPGChannelEntry* FindChannelByIndex(int dayIndex, int channelIndex) const;
  // The channel's programme running at now + dayOffset days, or else the
  // first starting after it.
  EventListEntry* FindEventAt(DWORD key, int dayIndex, int dayOffset) const;
  // The channel's programme that covers most of [from, to).
  EventListEntry* FindEventForRange(DWORD key, int dayIndex, time_t from, time_t to) const;
  void SearchEvents(const EpgSearchCriteria& criteria);

  int AddChannelIndex(DWORD key);
  void RebuildChannelIndex();
  DWORD GetChannelKeyByIndex(int index) const;
  // In every day the first channel with the old key takes the new one;
  // false when no day had it.
  bool ReplaceChannelKey(DWORD oldKey, DWORD newKey);
  // Every indexed channel is found again by its name (the channel map may
  // have changed since its events were filed): a channel whose key changed
  // takes the new one in every day and in the index, and the day files are
  // written again. True when keys changed and the files were written.
  bool RemapChannelKeys();
  int ChannelCount() const;
  int DayCount() const;

  // The channel name table ("base"/"NumOfEntrys", "Channel%d" with
  // "dvbname", "pardoname", "analogname"); read once. An empty path reads
  // "channelidentify.ini" of the shared guide folder.
  void ReadChannelTable(const std::string& path = std::string());
  const std::vector<EPGTableChannel>& TableChannels() const { return tableChannels_; }
  // The key of the channel of that name (any of its three table names,
  // without regard to case) in the channel map's current device; a channel
  // the map lacks gets 0xFD000000 | its number; 0 for a name the table
  // lacks or without a map.
  DWORD FindChannelKeyByName(const char* name, int* number, CChannelMap* map) const;
  bool GetTableChannelName(char* buffer, size_t size, int number) const;
  // DVB-C, -S and -T take the DVB name, analog tuners the analog name, no
  // tuner the outside service's name.
  bool GetTableChannelNameOfKind(char* buffer, size_t size, unsigned kind, int number) const;

  // 05:00 local time today on the recorder's clock.
  static time_t GuideDayZeroStart();

  // The day files: one "%Y%m%d.epg" per guide day in the EPG folder, their
  // programme pictures in its "Pictures" folder. An empty folder is the
  // program's EPG folder.
  void SetEpgFolder(const std::string& folder);
  std::string EpgFolderPath() const;
  std::string PicturesFolder() const;
  std::string DayFileName(int dayIndex) const;
  // True when at least one file was written.
  bool SaveDayFiles();
  bool WriteDayFile(const std::string& path, EPGDayEntry* day);
  // The load thread reads the files of today and later and deletes past
  // ones with their pictures. False while one runs.
  bool StartLoadThread();
  // The program's start of the store: reads the channel name table and
  // starts the load thread; answers whether that thread started.
  bool Initialize();
  void StopLoadThread();
  bool LoadDayFiles();
  bool ReadDayFile(const std::string& path, int dayIndex);
  // Deletes the pictures the file's events name (only those inside the
  // pictures folder), then the file.
  void DeleteDayFile(const std::string& path);
  void OnLoadThreadEnd();
  // Whether `path` names a file directly inside the pictures folder.
  bool IsInsidePicturesFolder(const std::string& path) const;
  // The map whose names replace the channel names of loaded day files and
  // whose channels the requests file their events under. Set on the
  // user-interface thread; the load and request threads use the map only
  // while holding its lock, so a map handed back (the recorder's capture
  // engine deletes its own when the window closes) is no longer in use once
  // this returns.
  void SetChannelMap(CChannelMap* map);
  CChannelMap* ChannelMap() const { return channelMap_; }

  std::string StatusText() const;
  void SetStatusText(const std::string& text);
  void SetStatusTextById(unsigned id);

  // The internet request: the outside guide library fetches up to 14 days
  // of programmes on a thread of its own; false when one already runs or
  // the thread cannot start.
  bool RequestInternetEPG();
  bool StartRequestThread();
  bool RunInternetRequest();
  bool LoadEPGLibrary();
  bool InitDataOnline();
  bool LoadData();
  void DeleteData();
  void UnloadEPGLibrary();
  void EndRequest();
  // Waits for a request thread that has ended or is ending.
  void JoinRequestThread();
  // The library "EPG.dll" of the program folder; tests name another path.
  void SetLibraryPath(const std::string& path) { libraryPath_ = path; }
  std::string LibraryPath() const;
  // How long a download may move nothing before it fails (30 s).
  void SetDownloadStallSeconds(int seconds) { stallSeconds_ = seconds; }
  // The library's data folder, the only place its pictures are taken from.
  std::string LibraryDataFolder() const;
  // Files one programme of the library (the record callback's work).
  bool AddLibraryEvent(const char* channel, const char* longText, const char* shortText, const char* title,
                       const char* subTitle, const char* category, const char* genre, const char* theme, int start,
                       int end, int ageRating, int episode, int rating, const char* country, const char* year,
                       const char* presenter, const char* guests, const char* director, const char* actors,
                       const char* picture, uint32_t flags0, uint32_t flags4, uint32_t flags8);

  // The DVB request: the digital tuner's guide data for its current
  // channel, collected on the user-interface thread by a 50 ms timer
  // (2049). The guide data come from the digital TV controller of the
  // recorder window's capture engine, asked for anew at every step, so that
  // a window closed or a device changed during a request ends it; without
  // them nothing starts. A source set here goes first (tests and tools),
  // with its channels by service id.
  void SetDvbSource(CEPGInterface* epg, std::function<CHANNEL_LIST_ENTRY*(int serviceId)> channelOfService);
  CEPGInterface* DvbSource() const;
  // The channel of a service id of the DVB source's device, or null.
  CHANNEL_LIST_ENTRY* DvbChannelOfService(int serviceId) const;
  bool RequestDvbEPG(bool strict, int days);
  bool StartDvbEPGRequest(bool strict, int days);
  // One tick of the request's timer.
  void OnDvbRequestTick();
  bool CollectDvbEvents();
  bool StopDvbEPGRequest();
  bool StopDvbEPGRequestIfReady();
  void LoadStoredDvbEvents();
  bool HasCurrentChannelEvents() const;
  // The day's entry of the channel the tuner is on now, null without a map,
  // a current channel or a day. Entries of the guide's own table (device 253)
  // count only for an analog tuner while the timer dialog is open, by their
  // table name; the others by their key in the map.
  EPGChannelEntry* FindCurrentChannel(const EPGDayEntry* day) const;
  EPGChannelEntry* FindCurrentChannel(const EPGDayEntry* day, unsigned tunerKind, bool timerDialogShown) const;
  DWORD GetChannelKey(const CHANNEL_LIST_ENTRY* channel) const;
  // The DVB side hands over a stored event (the store owns it from here).
  void AddDvbEvent(TJXEvent* event, int serviceId) override;
  static constexpr int kDvbStallTicks = 164;

  std::atomic<bool> RequestRunning{false};
  std::atomic<bool> StopRequested{false};
  std::atomic<int> LastProgress{0};
  std::atomic<int> StallTicks{0};

  std::atomic<bool> LoadRunning{false};
  std::atomic<bool> StopLoad{false};
  std::atomic<bool> HasLibraryData{false};
  std::atomic<int> Progress{0};

 private:
  bool ResolveOverlaps(EPGChannelEntry* channel, const TJXEvent& event);
  EPGDayEntry* FindDayLocked(int dayIndex) const;
  EPGChannelEntry* FindChannelLocked(int dayIndex, DWORD key) const;
  EPGDayEntry* AddDayLocked();
  EPGChannelEntry* AddChannelEntryLocked(EPGDayEntry* day, int order);
  int AddChannelIndexLocked(DWORD key);

  // Each operation holds the lock; the load and request threads file events
  // while the user-interface thread reads.
  mutable std::mutex lock_;
  std::list<std::unique_ptr<EPGDayEntry>> days_;
  std::map<int, DWORD> channelIndex_;
  std::vector<EPGTableChannel> tableChannels_;

  std::string epgFolder_;
  // A leaf: held by the load and request threads while they look a channel
  // up in the map, and while the map is replaced.
  mutable std::mutex mapLock_;
  CChannelMap* channelMap_ = nullptr;
  mutable std::mutex statusLock_;
  std::string statusText_;
  std::thread loadThread_;
  std::thread requestThread_;
  std::atomic<bool> requestThreadAlive_{false};
  void* library_ = nullptr;
  std::string libraryPath_;
  CEPGInterface* dvbEpg_ = nullptr;
  // The source the running DVB request was started on; only compared.
  CEPGInterface* dvbRequestSource_ = nullptr;
  std::function<CHANNEL_LIST_ENTRY*(int)> dvbChannelOfService_;
  UINT_PTR dvbTimer_ = 0;
  int stallSeconds_ = 30;
  std::atomic<bool> loadThreadAlive_{false};
};
