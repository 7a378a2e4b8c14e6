// The guide's internet request: the outside guide library of the program
// folder fetches the programmes, hands them over day by day through its
// record callback, and the store ends in its day files.
#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>

#include "core/log/Logger.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "outside/epg/EpgLibrary.h"
#include "platform/ui/User.h"
#include "platform/win/Folders.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/epg/RecorderClock.h"

namespace fs = std::filesystem;

// The library's callbacks carry no context argument, so they find the guide through this pointer.
// LoadEPGLibrary sets it before the library is initialised; while it is null both callbacks answer
// -7.
std::atomic<CJXEPG*> g_pEPG{nullptr};

namespace {

constexpr unsigned kConnectingString = 5571;
constexpr unsigned kDownloadingString = 5572;
constexpr unsigned kReadingString = 5573;
constexpr long kNoConnectionMessage = 672;
constexpr long kInvalidDownloadMessage = 5691;
// Tied to the progress step in RunInternetRequest: 14 days at 7 each end at 98. Change both
// together to keep the percentage below 100.
constexpr int kRequestedDays = 14;

// Returns null for a null library as well as for a missing export, so callers test the result
// before calling. The memcpy moves the bits of dlsym's object pointer into a function pointer
// without a direct cast; F has to be a pointer type of the same size.
template <class F>
F Entry(void* library, const char* name) {
  void* symbol = library ? dlsym(library, name) : nullptr;
  F f = nullptr;
  std::memcpy(&f, &symbol, sizeof f);
  return f;
}

int EPGProgressCallback(int percent) {
  CJXEPG* guide = g_pEPG;
  if (!guide) return -7;
  guide->Progress = percent;
  return 1;
}

// The parameter list has to match the library's record callback exactly. The unnamed second text
// is dropped, and -7 reports both a missing guide and an event that AddLibraryEvent did not file.
int EPGRecordCallback(const char* channel, const char*, const char* longText, const char* shortText,
                      const char* title, const char* subTitle, const char* category, const char* genre,
                      const char* theme, int start, int end, int ageRating, int episode, int rating,
                      const char* country, const char* year, const char* presenter, const char* guests,
                      const char* director, const char* actors, const char* picture, uint32_t flags0,
                      uint32_t flags4, uint32_t flags8) {
  CJXEPG* guide = g_pEPG;
  if (!guide) return -7;
  return guide->AddLibraryEvent(channel, longText, shortText, title, subTitle, category, genre, theme, start, end,
                                ageRating, episode, rating, country, year, presenter, guests, director, actors,
                                picture, flags0, flags4, flags8)
             ? 1
             : -7;
}

std::string MakeString(const char* text) { return text ? text : ""; }

// Bit first + i set for each non-zero byte skip + i of `bytes`.
uint32_t FlagBits(uint32_t bytes, int count, int first, int skip = 0) {
  // Example: FlagBits(0x00010001, 4, 4) finds bytes 0 and 2 non-zero and returns bits 4 and 6,
  // that is 0x50. The size of a byte's value does not matter, only whether it is zero.
  uint32_t bits = 0;
  for (int i = 0; i < count; ++i)
    if ((bytes >> (8 * (skip + i))) & 0xFF) bits |= 1u << (first + i);
  return bits;
}

}  // namespace

std::string CJXEPG::LibraryPath() const {
  return libraryPath_.empty() ? JxProgramDir() + "/EPG.dll" : libraryPath_;
}

std::string CJXEPG::LibraryDataFolder() const { return EpgFolderPath() + kEpgLibraryDataFolder; }

// Shared ending of successful, failed and unstarted requests. On the request thread it runs while
// requestThreadAlive_ is still true, which is why StartRequestThread tests that flag besides
// RequestRunning.
void CJXEPG::EndRequest() {
  ClearChannelFlags(kEpgChannelInRequest);
  RebuildChannelIndex();
  Progress = 0;
  LastProgress = 0;
  StallTicks = 0;
  RequestRunning = false;
  SetStatusText(std::string());
  StopRequested = false;
}

bool CJXEPG::RequestInternetEPG() {
  if (StartRequestThread()) return true;
  // A running request keeps its state.
  if (!RequestRunning) EndRequest();
  return false;
}

void CJXEPG::JoinRequestThread() {
  // A thread cannot join itself, so the id test makes this a no-op when called from the request
  // thread.
  if (requestThread_.joinable() && requestThread_.get_id() != std::this_thread::get_id()) requestThread_.join();
}

bool CJXEPG::StartRequestThread() {
  if (RequestRunning) return false;
  StopLoadThread();
  if (requestThreadAlive_) return false;
  // The previous thread may have finished but still be joinable, and assigning a new std::thread
  // over a joinable one terminates the program.
  JoinRequestThread();
  // Channel flags and both markers are set before the thread exists. Set afterwards, they could
  // overwrite what a quickly failing request had already reset in EndRequest.
  SetChannelFlags(kEpgChannelInRequest);
  requestThreadAlive_ = true;
  RequestRunning = true;
  try {
    requestThread_ = std::thread([this] {
      // On Linux a thread id given to PRIO_PROCESS changes only that thread, so the request runs
      // at nice value 5 while the other threads keep theirs.
      setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 5);
      // A successful run has already called EndRequest itself; only the failure paths leave it to
      // be done here.
      if (!RunInternetRequest()) EndRequest();
      requestThreadAlive_ = false;
    });
  } catch (const std::system_error&) {
    // std::thread throws when the system cannot start a thread. With RequestRunning back to false,
    // RequestInternetEPG goes on to EndRequest, which takes the channel flags off again.
    requestThreadAlive_ = false;
    RequestRunning = false;
    return false;
  }
  return true;
}

bool CJXEPG::LoadEPGLibrary() {
  g_pEPG = this;
  if (!library_) {
    // By absolute path only: a library of the same name elsewhere is never
    // taken.
    const std::string path = LibraryPath();
    if (path.empty() || path[0] != '/') return false;
    // RTLD_NOW resolves every symbol here, so an incomplete library fails at loading and not in
    // the middle of a request. RTLD_LOCAL keeps its symbols from serving libraries loaded later.
    library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library_) {
      TraceLog("EPG library not loaded: %s\n", dlerror());
      return false;
    }
  }
  auto init = Entry<int (*)(EpgLibraryInit)>(library_, "InitPardoEPG");
  if (!init) return false;
  // The init call is repeated for a library that is already open, and only an answer of exactly 1
  // counts as success. snprintf cuts an overlong folder or address to its field and still
  // terminates it.
  EpgLibraryInit record{};
  std::snprintf(record.Folder, sizeof record.Folder, "%s", EpgFolderPath().c_str());
  record.OnRecord = EPGRecordCallback;
  record.OnProgress = EPGProgressCallback;
  std::snprintf(record.Address, sizeof record.Address, "%s", ProgramSettings.EpgGuideAddress);
  record.Now = static_cast<int64_t>(JxRecorderNow().GetTime());
  record.StallSeconds = stallSeconds_;
  return init(record) == 1;
}

bool CJXEPG::InitDataOnline() {
  SetStatusTextById(kConnectingString);
  auto entry = Entry<int (*)()>(library_, "InitDataOnline");
  // A missing export counts as result 0 and therefore as failure, since only positive results
  // succeed. Code -12 is also shown to the user; the other failures only reach the log.
  const int result = entry ? entry() : 0;
  if (result == -12) ShowMessageById(kNoConnectionMessage, MB_OK);
  if (result > 0) return true;
  TraceLog("EPG library: no connection (%d)\n", result);
  return false;
}

bool CJXEPG::LoadData() {
  SetStatusTextById(kDownloadingString);
  auto entry = Entry<int (*)()>(library_, "LoadData");
  const int result = entry ? entry() : 0;
  if (result == -10 || result == -9) ShowMessageById(kInvalidDownloadMessage, MB_OK);
  if (result > 0) return true;
  TraceLog("EPG library: download failed (%d)\n", result);
  return false;
}

void CJXEPG::DeleteData() {
  if (auto entry = Entry<int (*)()>(library_, "DeleteData")) entry();
}

void CJXEPG::UnloadEPGLibrary() {
  if (!library_) return;
  // The exit function lives in the library's own code, so it has to run before dlclose. Clearing
  // the handle lets the next LoadEPGLibrary open the file again.
  if (auto exit = Entry<int (*)()>(library_, "ExitPardoEPG")) exit();
  dlclose(library_);
  library_ = nullptr;
}

// Runs on the request thread: connect, download, read the days, save, tidy up. True means
// EndRequest has been called; false leaves that to the caller. DeleteData needs the open library
// and so comes before the unload.
bool CJXEPG::RunInternetRequest() {
  if (!LoadEPGLibrary()) return false;
  if (!InitDataOnline() || !LoadData()) {
    UnloadEPGLibrary();
    return false;
  }
  Progress = 0;
  SetStatusTextById(kReadingString);
  if (auto request = Entry<int (*)(int)>(library_, "RequestData")) {
    for (int day = 0; day < kRequestedDays; ++day) {
      request(day);
      // Day 0 gives 7 and day 13 gives 98, replacing any percentage the progress callback stored
      // during that day.
      Progress = 7 * (day + 1);
    }
  }
  SaveDayFiles();
  if (ProgramSettings.DeletePardoData) DeleteData();
  EndRequest();
  UnloadEPGLibrary();
  return true;
}

bool CJXEPG::AddLibraryEvent(const char* channel, const char* longText, const char* shortText, const char* title,
                             const char* subTitle, const char* category, const char* genre, const char* theme,
                             int start, int end, int ageRating, int episode, int rating, const char* country,
                             const char* year, const char* presenter, const char* guests, const char* director,
                             const char* actors, const char* picture, uint32_t flags0, uint32_t flags4,
                             uint32_t flags8) {
  // The unique_ptr owns the event until the store accepts it, so each early return frees it.
  auto entry = std::make_unique<EventListEntry>();
  TJXEvent& event = *entry->Event;
  event.text[EPG_TEXT_LONG] = MakeString(longText);
  event.text[EPG_TEXT_SHORT] = MakeString(shortText);
  event.text[EPG_TEXT_TITLE] = MakeString(title);
  event.text[EPG_TEXT_SUBTITLE] = MakeString(subTitle);
  event.text[EPG_TEXT_CATEGORY] = MakeString(category);
  event.text[EPG_TEXT_GENRE] = MakeString(genre);
  event.text[EPG_TEXT_THEME] = MakeString(theme);
  event.text[EPG_TEXT_COUNTRY] = MakeString(country);
  event.text[EPG_TEXT_YEAR] = MakeString(year);
  event.text[EPG_TEXT_PRESENTER] = MakeString(presenter);
  event.text[EPG_TEXT_GUESTS] = MakeString(guests);
  event.text[EPG_TEXT_DIRECTOR] = MakeString(director);
  event.text[EPG_TEXT_ACTORS] = MakeString(actors);
  event.start = start;
  event.end = end;
  event.word[EPG_WORD_AGE_RATING] = static_cast<uint32_t>(ageRating);
  event.word[EPG_WORD_EPISODE] = static_cast<uint32_t>(episode);
  event.word[EPG_WORD_EXTRA] = static_cast<uint32_t>(rating);
  // The third group carries bits 8 to 10 in its upper three bytes.
  event.word[EPG_WORD_FLAGS] =
      FlagBits(flags0, 4, 0) | FlagBits(flags4, 4, 4) | FlagBits(flags8, 3, 8, 1) | kEpgEventFromLibrary;

  int number = -1;
  DWORD key = 0;
  {
    // The map lock covers only the name lookup and is released before InsertEvent runs. The number
    // stays -1 unless the lookup fills it in.
    std::lock_guard<std::mutex> holdMap(mapLock_);
    key = FindChannelKeyByName(channel, &number, channelMap_);
  }
  if (!InsertEvent(channel, key, entry.get(), number)) return false;
  // Ownership passes to the store only after InsertEvent has succeeded; `filed` is then just a
  // borrowed pointer for adding the picture name.
  EventListEntry* filed = entry.release();

  // The picture, copied into the guide's own folder, and only from the
  // library's data folder.
  const std::string source = MakeString(picture);
  const std::string name = fs::path(source).filename().string();
  std::error_code error;
  // A missing, foreign or uncopyable picture does not reject the event: it stays filed without a
  // picture path. The error_code overloads keep file system errors from throwing through the
  // library's callback.
  if (!name.empty() && fs::is_regular_file(source, error) && JxIsFileDirectlyInside(LibraryDataFolder(), source)) {
    const std::string folder = PicturesFolder();
    if (!fs::is_directory(folder, error)) fs::create_directories(folder, error);
    const std::string target = folder + name;
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, error);
    if (!error) {
      // The entry is already in the store, where other threads may reach it, so its name is
      // written under the store lock. The file copy is done before that, so the lock is not held
      // during disk work.
      std::lock_guard<std::mutex> hold(lock_);
      std::snprintf(filed->Event->name, sizeof filed->Event->name, "%s", target.c_str());
    }
  }
  HasLibraryData = true;
  return true;
}
