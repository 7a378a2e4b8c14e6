/*
 * Keeps the program's single disc project in step with the disc that the maker library holds, from
 * start-up through loading, saving and closing to shutdown. The shared state is DiscState(), above
 * all the library pointer, the disc handle and the project record. InitDiscMaker loads the library
 * and gives it the callback table; exports are then looked up by name where they are used.
 * LoadDiscProjekt goes through NewDiscProjekt, which first closes the old disc, so the user can
 * still stop it there. The library calls back through the CB functions, which load and save the
 * movies.
 */
#include "disc/discmaker/DiscProjekt.h"
#include "core/files/Paths.h"

#include <dlfcn.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "audio/playback/PlaybackCommands.h"
#include "core/events/ProjectChanged.h"
#include "core/files/CopyNames.h"
#include "core/files/Drives.h"
#include "core/files/ProgramFolders.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ConfigFiles.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "disc/cdrburn/BurnContent.h"
#include "disc/discmaker/DiscBackgroundSound.h"
#include "disc/discmaker/DiscChapters.h"
#include "disc/discmaker/DiscConversion.h"
#include "disc/discmaker/DiscExporter.h"
#include "disc/discmaker/DiscMakerEdit.h"
#include "disc/discmaker/DiscMakerState.h"
#include "disc/discmaker/DiscMenus.h"
#include "disc/discmaker/DiscMonitor.h"
#include "disc/discmaker/DiscMovieDelete.h"
#include "disc/discmaker/DiscHostServices.h"
#include "disc/discmaker/DiscRequests.h"
#include "disc/discmaker/OnDiscBackup.h"
#include "formats/import/ImportFilters.h"
#include "gui/layout/BexFileDialog.h"
#include "model/objects/ArrangementServices.h"
#include "formats/import/ImportDialogs.h"
#include "gui/dialogs/requester/RequesterSkin.h"
#include "model/insert/AddFile.h"
#include "model/insert/FileKinds.h"
#include "model/records/Undo.h"
#include "core/settings/UsageStatistics.h"
#include "model/records/Lookups.h"
#include "model/services/NewMovies.h"
#include "records/Ranges.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/Folders.h"
#include "platform/win/Profile.h"
#include "project/load/ProjectFiles.h"
#include "video/engine/EngineServices.h"

namespace jx::disc {

namespace fs = std::filesystem;
using namespace jx::discmaker;

namespace {

constexpr const char* kNoDiscProjekt = "-- NO DISC PROJECT --";

// Regular files only: a folder of that name counts as not existing.
bool Exists(const std::string& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Takes the last dot of the whole text, so it has to be given a name without a folder; "a.b/c"
// would become "a".
std::string WithoutExtension(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// Cuts the text to fit and terminates it. The size must be at least 1, because size - 1 would wrap
// around at 0.
void Copy(char* target, size_t size, const std::string& text) {
  const size_t n = std::min(text.size(), size - 1);
  std::memcpy(target, text.data(), n);
  target[n] = 0;
}

std::string DefaultDiscProjektName() {
  std::string name = SampleBase && SampleBase->sb_DefaultProjektName[0] ? SampleBase->sb_DefaultProjektName : "Disc";
  return WithDipExtension(PathNamePart(name));
}

// The movies of the program's project list, in order.
std::vector<ProjektInfo*> LoadedMovies() {
  // The result is a snapshot, so a caller can close movies while it loops over it, although
  // closing changes the list behind it.
  std::vector<ProjektInfo*> movies;
  if (!SampleBase) return movies;
  // The list ends at a tail node without a successor, which is no movie. The cast relies on the
  // list node being the start of a ProjektInfo.
  for (MinNode* node = SampleBase->sb_PLProjektList.mlh_Head; node && node->mln_Succ; node = node->mln_Succ)
    movies.push_back(reinterpret_cast<ProjektInfo*>(node));
  return movies;
}

std::string MoviePath(const ProjektInfo* movie) {
  std::string folder = movie->pi_DirName;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + movie->pi_FileName;
}

std::string TempFolder() {
  if (SampleBase && SampleBase->sb_TempDirectory[0]) return SampleBase->sb_TempDirectory;
  return (fs::temp_directory_path()).string();
}

template <class... Args>
std::string Format(const char* format, Args... args) {
  // The format often comes from a resource string, so its placeholders have to fit the arguments
  // in number and type. Results beyond 1023 characters are cut.
  char text[1024];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

// The disc description the program sends with every disc it makes or ends.
DiscDescription NewDescription() {
  // Zeroed first, so that a field nobody fills reaches the library as 0 and not as a leftover from
  // the stack.
  DiscDescription d{};
  d.cbSize = kDiscDescriptionSize;
  return d;
}

// The program's project folder as it is now, given back when this goes.
class ProjectFolderKept {
 public:
  // The destructor puts the folder back on every return path, so a function may point the folder
  // at the user's choice without restoring it itself. Copying is ruled out because a copy would
  // restore the folder a second time, at a moment of its own.
  ProjectFolderKept() { GetProgramFolder(kFolderMovie, nullptr, m_folder, sizeof m_folder, 0); }
  ~ProjectFolderKept() { SetProgramFolderPath(kFolderMovie, nullptr, m_folder, nullptr); }
  ProjectFolderKept(const ProjectFolderKept&) = delete;
  ProjectFolderKept& operator=(const ProjectFolderKept&) = delete;
  const char* Folder() const { return m_folder; }

 private:
  char m_folder[MAX_PATH] = {};
};

}  // namespace

std::string DiscTempFolder() { return TempFolder(); }

// ---------------------------------------------------------------- start-up

void SetDiscMakerLibraryName(const std::string& name) {
  // Takes effect at the next InitDiscMaker, which skips loading when the name contains a slash.
  DiscState().libraryName = name.empty() ? std::string("vorivedi.so") : name;
}

const char* CBGetErrorText(int32_t code) {
  // One static buffer serves every call, so a text is valid only until the next call.
  static char text[32];
  std::snprintf(text, sizeof text, "Error %ld", static_cast<long>(code));
  return text;
}

// Returns 2 for an unknown kind and 1 without a buffer. A size of zero or less gives 0 and writes
// nothing.
int32_t CBGetFileFilter(int32_t kind, char* buffer, int32_t size) {
  UINT id = 0;
  switch (kind) {
    case 0: id = 7359; break;
    case 1: id = 3604; break;
    case 2: id = 6531; break;
    default: return 2;
  }
  if (!buffer) return 1;
  if (size <= 0) return 0;
  std::string filter;
  if (!BuildImportFilterString(filter, id)) {
    // Without import modules the filter names no extensions.
    filter = GetResStringOrDefault(static_cast<int>(id), "");
    const size_t at = filter.find('%');
    if (at != std::string::npos) filter.erase(at, 1);
  }
  const int32_t n = std::min<int32_t>(static_cast<int32_t>(filter.size()), size - 1);
  // The "|" separators become NUL characters, the form in which Windows file dialogs take their
  // filter lists. "A|*.a|" turns into "A" and "*.a", each with its own NUL, and the NUL written
  // after the loop ends the list.
  for (int32_t i = 0; i < n; ++i) buffer[i] = filter[static_cast<size_t>(i)] == '|' ? '\0' : filter[static_cast<size_t>(i)];
  buffer[n] = 0;
  return 0;
}

namespace {

int32_t ReturnsZero() { return 0; }
int32_t ReturnsOne() { return 1; }
int32_t ReturnsTwo() { return 2; }
void NoOperation() {}

}  // namespace

// Slots not set here stay null. The put helper casts each function to void*, so the compiler no
// longer checks its signature: a callback's parameters have to match what the library passes
// through that slot.
void FillDiscCallbackTable(CallbackTable* table) {
  *table = CallbackTable{};
  table->cbSize = kCallbackTableSize;
  auto put = [table](int slot, auto function) { table->slot[slot] = reinterpret_cast<void*>(function); };
  put(kSlotGetMovieInfo, &CBGetMovieInfo);
  put(kSlotConvertMovie, &CBConvertMovie);
  put(kSlotSaveMovie, &CBSaveMovie);
  put(kSlotShowEncoderSettings, &CBShowEncoderSettings);
  put(kSlotShowFrame, &CBShowFrame);
  put(kSlotMonitorPlayStart, &CBMonitorPlayStart);
  put(kSlotMonitorPlayStop, &CBMonitorPlayStop);
  put(kSlotMediaPlay, &CBMediaPlay);
  put(kSlotSetMonitorScan, &CBSetMonitorScan);
  put(kSlotLoadMovie, &CBLoadMovie);
  put(kSlotSetChapterInfo, &CBSetChapterInfo);
  put(kSlotGetChapterInfo, &CBGetChapterInfo);
  put(kSlotGetChapterData, &CBGetChapterData);
  put(13, &ReturnsZero);
  put(14, &ReturnsZero);
  put(kSlotGetErrorText, &CBGetErrorText);
  put(kSlotCallFuncNr, &CBCallFuncNr);
  put(kSlotEncodeStillImage, &CBEncodeStillImage);
  put(18, &CBChooseTempDir);
  put(19, &CBBurnSlidesOrPictures);
  put(20, &ReturnsOne);
  put(kSlotEncodeMenu, &CBEncodeMenu);
  put(kSlotEncodeAnimatedMenu, &CBEncodeAnimatedMenu);
  put(kSlotGetVideofileInfo, &CBGetVideofileInfo);
  put(kSlotGetVideofileFrame, &CBGetVideofileFrame);
  put(24, &CBSplitMultiDisc);
  put(26, &CBMakeOnDiscBackup);
  put(27, &CBConvertVideofile);
  put(29, &CBGetFileFilter);
  put(30, &CBSaveDiscProjekt);
  put(kSlotStartOnDiscEditing, &CBStartOnDiscEditing);
  put(kSlotEndOnDiscEditing, &CBEndOnDiscEditing);
  put(33, &CBSaveEncoderSettings);
  put(34, &CBLoadEncoderSettings);
  put(kSlotDiscTypeChanged, &CBDiscTypeChanged);
  put(37, &CBBurnPhotoCd);
  put(38, &NoOperation);
  put(41, &ReturnsOne);
  put(42, &ReturnsOne);
  put(43, &ReturnsTwo);
  put(kSlotConvertAudiofile, &CBConvertAudiofile);
  put(kSlotGetAudiofileInfo, &CBGetAudiofileInfo);
  put(kSlotGetPictureInfo, &CBGetPictureInfo);
  put(kSlotLoadPicture, &CBLoadPicture);
  // Read while the table is being filled, so useBufferBurn has to be set before this function is
  // called.
  if (DiscState().useBufferBurn > 0) put(kSlotConvertMovieBuffered, &CBConvertMovieBuffered);
}

// Also returns true when the library is absent or cannot be loaded; the program then runs without
// it. False means that a library was loaded but refused its start or is older than the minimum
// version, and it has been unloaded again.
bool InitDiscMaker(ProjektInfo* movie) {
  DiscMakerState& s = DiscState();
  // The record is built only once, so a second call keeps the existing disc project and merely
  // gives it the default name again.
  if (!s.projektSet) {
    s.projekt = ProjektInfo{};
    s.projekt.pi_Type = PROJEKT_DISC;
    s.projektSet = true;
  }
  SetDiscProjektFileName(&s.projekt, DefaultDiscProjektName().c_str());
  CallbackTable table;
  const int buffered = ReadConfigFileInt(kConfigProgramIni, "Special", "UseDp4BufferBurn", 0);
  // A negative setting counts as off. The value is stored before the table is filled, because the
  // buffered conversion slot depends on it.
  s.useBufferBurn = buffered < 0 ? 0 : buffered;
  FillDiscCallbackTable(&table);
  const std::string displayName = GetResStringOrDefault(101, "");
  const InitRecord init{kInitRecordSize, &table, displayName.empty() ? nullptr : displayName.c_str(), kDiscMakerText,
                        0, kInitFlags};

  // Only the program folder's library, by its absolute path.
  const std::string path = JxProgramDir() + "/" + s.libraryName;
  if (s.libraryName.find('/') != std::string::npos || !Exists(path)) return true;
  // RTLD_NOW resolves all symbols at once, so a library with missing dependencies fails here and
  // not in the middle of a later call. RTLD_LOCAL keeps its symbols from serving other libraries.
  s.library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!s.library) {
    DiscLog("DiskMaker: %s cannot be loaded: %s", path.c_str(), dlerror());
    return true;
  }
  auto initialize = DiscExport<InitDMDLLFn>("InitDMDLL");
  // A library that refused its start is only unloaded. ExitDMDLL is called only after a successful
  // InitDMDLL, as in the failure branch further down.
  if (!initialize || initialize(&init) != 0) {
    UnloadDiscMakerLibrary();
    return false;
  }
  bool failed = false;
  // A library without the version export passes this check.
  if (auto version = DiscExport<GetDllVersionNrFn>("GetDllVersionNr")) {
    if (version() < kMinimumLibraryVersion) {
      ShowMessage("Wrong version of VORIvedi.dll");
      failed = true;
    }
  }
  SetDiscMakerTempDir(TempFolder().c_str());
  const DiscHandle handle = CreateVideoDiscForProjekt(movie, GetDiscProjektName(&s.projekt).c_str());
  if (handle) SetDiscHandle(&s.projekt, handle);
  // Creating the disc and adding the movie is no edit by the user, so closing straight away must
  // not ask about saving.
  SetProjektChangeCount(&s.projekt, 0);
  if (failed) {
    if (auto exitLibrary = DiscExport<ExitDMDLLFn>("ExitDMDLL")) exitLibrary();
    UnloadDiscMakerLibrary();
    return false;
  }
  return true;
}

// The order matters: movies and windows that work with the disc close first, then the disc is
// deleted, and only then is the library told to end. The library stays mapped until
// UnloadDiscMakerLibrary; background media are released even when no library is loaded.
int32_t ExitDiscMaker() {
  DiscMakerState& s = DiscState();
  ReleaseBackgroundMedia();
  if (!s.library) return 0;
  CloseMediaPlayMovie();
  CloseDiscMakerEditWindow();
  if (auto remove = DiscExport<DeleteVideoDiscFn>("DeleteVideoDisc")) {
    if (s.handle) {
      DiscDescription d = NewDescription();
      FillDiscDescription(&d);
      remove(s.handle, &d);
      s.handle = 0;
    }
  }
  if (auto exitLibrary = DiscExport<ExitDMDLLFn>("ExitDMDLL")) exitLibrary();
  return 0;
}

// The handle and the estimates belong to the library's disc and mean nothing once it is unloaded,
// so they go with it. Returns 0 when there was nothing to unload.
int32_t UnloadDiscMakerLibrary() {
  DiscMakerState& s = DiscState();
  if (!s.library) return 0;
  dlclose(s.library);
  s.library = nullptr;
  s.handle = 0;
  s.estimates.clear();
  ReleaseDiscExporter();
  return 1;
}

// A library that is not loaded or has no such export counts as idle.
bool IsDiscMakerBusy() {
  auto workState = DiscExport<GetWorkStateFn>("GetWorkState");
  return workState && workState() == 1;
}

void CallDiscMakerFunction() {
  if (auto call = DiscExport<CallFunctionFn>("CallFunction")) call(0, nullptr, 0);
}

int32_t CountOpenMovies() {
  const auto count = GetCopyNameServices().openMovieCount;
  return count ? count() : 0;
}

// Null unless exactly one movie is open and its last object ends at 0 or earlier, that is, it
// holds nothing.
ProjektInfo* GetSingleEmptyMovie() {
  const auto at = GetCopyNameServices().openMovieAt;
  if (CountOpenMovies() != 1 || !at) return nullptr;
  ProjektInfo* movie = at(0);
  return IsLoadedProjekt(movie) && GetEndOfLastObject(movie, false) <= 0 ? movie : nullptr;
}

// Returns the movie that should make way for the next one; LoadMediaFileInDiscMode closes what it
// gets. Null means that nothing is to be closed: there is not exactly one open movie, or the user
// chose to add a second.
ProjektInfo* AskAddSecondMovieToDisc(int32_t ask) {
  const auto at = GetCopyNameServices().openMovieAt;
  if (CountOpenMovies() != 1 || !at) return nullptr;
  ProjektInfo* movie = at(0);
  if (!movie) return nullptr;
  // An empty movie makes way without a question, and so does a filled one when ask is 0.
  if (GetEndOfLastObject(movie, false) <= 0 || !ask) return movie;
  if (AskTwoChoices(GetResStringOrDefault(2668, ""), 2718, 2669) == 1) return movie;
  AddToProgramFileLists("UserAddSecondVIP.dipaction", false);
  return nullptr;
}

// ---------------------------------------------------------------- access

ProjektInfo* GetDiscProjekt() { return DiscState().projektSet ? &DiscState().projekt : nullptr; }

bool IsDiscProjektType(const ProjektInfo* projekt) { return projekt && projekt->pi_Type == PROJEKT_DISC; }

// The project is compared by address, so a copy of the disc project's record gets 0 and not the
// handle.
DiscHandle GetDiscHandle(const ProjektInfo* projekt) {
  return IsDiscProjektType(projekt) && projekt == GetDiscProjekt() ? DiscState().handle : 0;
}

int32_t SetDiscHandle(ProjektInfo* projekt, DiscHandle handle) {
  if (!IsDiscProjektType(projekt) || projekt != GetDiscProjekt()) return 0;
  DiscState().handle = handle;
  return 1;
}

std::string WithDipExtension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  // A dot counts only after the last slash: "/a.b/disc" becomes "/a.b/disc.DIP", while "/a/x.LRF"
  // becomes "/a/x.DIP".
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? path.substr(0, dot) : path) + ".DIP";
}

void SetDiscProjektFileName(ProjektInfo* projekt, const char* name) {
  if (!IsDiscProjektType(projekt) || !name) return;
  // Five characters are held back: four for ".DIP" and one for the terminator. The extension
  // therefore survives even when the name is cut.
  SetProjektFileName(projekt, WithDipExtension(std::string(name).substr(0, kProjektPathSize - 5)).c_str());
}

// For anything but a disc project the result is a text to show, not a usable file name.
// GetDiscProjektFolder behaves the same way, while GetDiscProjektPath returns an empty string.
std::string GetDiscProjektName(const ProjektInfo* projekt) {
  if (IsDiscProjektType(projekt)) return projekt->pi_FileName;
  return GetResStringOrDefault(166, kNoDiscProjekt);
}

void SetDiscProjektFolder(ProjektInfo* projekt, const char* path) {
  if (!IsDiscProjektType(projekt) || !path) return;
  Copy(projekt->pi_DirName, sizeof projekt->pi_DirName, PathFolderPart(path));
}

std::string GetDiscProjektFolder(const ProjektInfo* projekt) {
  if (IsDiscProjektType(projekt)) return projekt->pi_DirName;
  return GetResStringOrDefault(166, kNoDiscProjekt);
}

std::string GetDiscProjektPath(const ProjektInfo* projekt) {
  if (!IsDiscProjektType(projekt)) return {};
  std::string folder = projekt->pi_DirName;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + projekt->pi_FileName;
}

// A disc project that was never saved is not found, even if its name and folder would match. Upper
// and lower case are treated as equal.
ProjektInfo* FindDiscProjektByPath(const char* path) {
  ProjektInfo* disc = GetDiscProjekt();
  if (!disc || !path || !HasProjektFile(disc)) return nullptr;
  return strcasecmp(GetDiscProjektPath(disc).c_str(), path) == 0 ? disc : nullptr;
}

void IncDiscEditCount(ProjektInfo* projekt) {
  if (projekt && projekt == GetDiscProjekt()) ++DiscState().editCount;
}

int32_t GetDiscEditCount(const ProjektInfo* projekt) {
  return projekt && projekt == GetDiscProjekt() ? DiscState().editCount : 0;
}

// Touches just these three fields. RefreshDiscProperties relies on that: it reads the library's
// record, calls this and sends the record back with its name and other values intact.
void FillDiscDescription(DiscDescription* record) {
  if (!record) return;
  record->toolTipsOff = 0;
  record->tvBorderCrop = 0;
  record->colour = 0x808080;
}

void InitDiscLoadRecord(DiscLoadRecord* record, const char* path) {
  if (!record) return;
  std::memset(record, 0, sizeof *record);
  if (path) Copy(record->path, sizeof record->path, path);
  record->marker = 63;
}

void NotifyDiscFillLevel() {
  if (ProjektInfo* disc = GetDiscProjekt()) PublishProjectChanged({disc, ProjectChange::Loaded});
}

// Reading clears the flag, so a change is reported to one caller only.
bool TakeDiscProjektChanged() {
  const bool changed = DiscState().discProjektChanged;
  DiscState().discProjektChanged = false;
  return changed;
}

// ---------------------------------------------------------------- life

DiscHandle CreateVideoDiscForProjekt(ProjektInfo* movie, const char* name) {
  DiscHandle handle = 0;
  if (auto create = DiscExport<CreateVideoDiscFn>("CreateVideoDisc")) {
    DiscDescription d = NewDescription();
    FillDiscDescription(&d);
    Copy(d.name, sizeof d.name, WithoutExtension(name ? name : ""));
    handle = create(&d);
  }
  if (handle && movie) {
    SetDiscHandle(GetDiscProjekt(), handle);
    AddMovieToVideoDisc(handle, movie);
  }
  if (handle) SetDiscHandle(GetDiscProjekt(), handle);
  // Comes after the handle is stored, because SendVideoDiscMode fetches it through GetDiscHandle.
  SwitchDiscType(ReadLastDiscSetting(), true, 1);
  SendVideoDiscMode();
  return handle;
}

int32_t AddMovieToVideoDisc(DiscHandle handle, ProjektInfo* movie) {
  auto add = DiscExport<AddMovieToDiscFn>("AddMovieToDisc");
  if (!add) return 0;
  const int32_t result = add(handle, movie);
  // The second export is tried only after the first accepted the movie; any other result is passed
  // on as it is. A library without the second export counts as success.
  if (result != 0) return result;
  auto dvda = DiscExport<AddMovieToDiscFn>("AddDvdaToDisc");
  return dvda ? dvda(handle, movie) : 0;
}

namespace {

// The disc's movies in their order as the library holds them; without the
// library's look-up nothing is known and every join or leave counts as a change.
struct DiscMovieList {
  bool known = false;
  std::vector<void*> movies;
  // The order is compared too, so two lists with the same movies in a different sequence differ.
  bool operator==(const DiscMovieList&) const = default;
};

DiscMovieList ReadDiscMovieList(DiscHandle handle) {
  DiscMovieList list;
  auto get = DiscExport<GetDiscMoviesFn>("GetDiscMovies");
  // The call without a buffer only asks for the count; the second one fills the vector, which has
  // been sized by then. A missing export or a negative count leaves known at false, whereas an
  // empty disc is known with no movies.
  const int32_t count = get ? get(handle, nullptr, 0) : -1;
  if (count < 0) return list;
  list.known = true;
  list.movies.resize(static_cast<size_t>(count));
  if (count > 0) get(handle, list.movies.data(), count);
  return list;
}

// A movie joining the disc again, or leaving it without being on it, leaves
// the disc project as it was: it is changed only when its movies are.
void MarkChangedIfMoviesChanged(ProjektInfo* disc, const DiscMovieList& before) {
  // Only ever raises the count. When the movies are the same as before, a change noted earlier
  // stays noted.
  if (!before.known || ReadDiscMovieList(GetDiscHandle(disc)) != before) SetProjektChangeCount(disc, 1);
}

}  // namespace

void UpdateMovieInDiscProjekt(ProjektInfo* movie) {
  ProjektInfo* disc = GetDiscProjekt();
  if (!disc || !IsDiscMakerLoaded()) return;
  // The list has to be read before the movie joins, since it is what the disc is compared with
  // afterwards.
  const DiscMovieList before = ReadDiscMovieList(GetDiscHandle(disc));
  AddMovieToVideoDisc(GetDiscHandle(disc), movie);
  MarkChangedIfMoviesChanged(disc, before);
  NotifyDiscFillLevel();
}

int32_t RemoveMovieFromVideoDisc(ProjektInfo* movie) {
  // Done before the library check, because the note is keyed by the movie's address. Left behind,
  // it could be taken for that of a later movie allocated at the same place.
  DiscState().restored.erase(movie);
  ProjektInfo* disc = GetDiscProjekt();
  if (!disc || !IsDiscMakerLoaded()) return 0;
  DiscState().estimates.erase(movie);
  const DiscMovieList before = ReadDiscMovieList(GetDiscHandle(disc));
  int32_t result = 0;
  if (auto remove = DiscExport<RemoveMovieFromDiscFn>("RemoveMovieFromDisc"))
    result = remove(GetDiscHandle(disc), movie);
  // Tried when the first removal returned 0 or its export is missing. A failure of the first is
  // the result, and this one is then skipped.
  if (auto dvda = DiscExport<RemoveMovieFromDiscFn>("RemoveDvdaFromDisc"); dvda && result == 0)
    result = dvda(GetDiscHandle(disc), movie);
  MarkChangedIfMoviesChanged(disc, before);
  return result;
}

ProjektInfo* NewDiscProjekt(bool withMovie, const char* name, char* previousPathOut) {
  if (!IsDiscMakerLoaded()) return nullptr;
  // The user can refuse here, and then the old disc stays and null is returned. Nothing of the new
  // disc has been set up at this point.
  if (!CloseDiscProjekt(previousPathOut)) return nullptr;
  ProjektInfo* disc = GetDiscProjekt();
  const DiscHandle handle = CreateVideoDiscForProjekt(nullptr, name);
  if (handle) SetDiscHandle(disc, handle);
  // The new movie opens in a window of its own where the program has one,
  // and joins the new disc.
  ProjektInfo* movie = withMovie ? CreateNewProjekt(nullptr, NEW_MOVIE_UPDATE_DISC) : nullptr;
  if (movie) SetHasProjektFile(movie, false);
  SetDiscProjektFileName(disc, name ? name : DefaultDiscProjektName().c_str());
  // Reset after the movie has joined and the name is set, so that neither counts as a change of
  // the new disc.
  SetProjektChangeCount(disc, 0);
  DiscState().editCount = 0;
  // Without a file of its own, the first SaveDiscProjekt opens the file dialog even when it is
  // called with ask set to false.
  SetHasProjektFile(disc, false);
  NotifyDiscFillLevel();
  return disc;
}

namespace {
// The disc project that was open before an OnDisc editing session.
char g_previousDiscPath[MAX_PATH] = {};
}  // namespace

ProjektInfo* LoadDiscProjekt(bool ask, const char* path, uint32_t flags, const char* contentList,
                             char* previousPathOut) {
  if (!IsDiscMakerLoaded()) return nullptr;
  StopPlayback(65);
  // A session's restore notes the disc project it replaces.
  if ((flags & 0x4) && !previousPathOut) previousPathOut = g_previousDiscPath;
  // The program's project folder is where the dialog starts; it follows the
  // choice while the load runs and gets its value back on every way out.
  const ProjectFolderKept folderBack;
  std::string full;
  if (ask) {
    char chosen[MAX_PATH] = {};
    char folder[MAX_PATH] = {};
    char fileName[MAX_PATH] = {};
    Copy(folder, sizeof folder, path && *path ? PathFolderPart(path) : std::string(folderBack.Folder()));
    Copy(fileName, sizeof fileName, GetDiscProjektName(nullptr));
    if (ShowFileDialog(chosen, 1526, folder, fileName, 2697, kFileDialogForceOpen) != 1) return nullptr;
    full = chosen;
    SetProgramFolderPath(kFolderMovie, nullptr, PathFolderPart(full).c_str(), nullptr);
    // Comes after the file dialog, so cancelling the dialog leaves a running session untouched.
    if (AskEndOnDiscEditing() == 1) return nullptr;
  } else {
    if (!path || !*path) return nullptr;
    full = path;
  }
  if (IsDiscMakerLayoutVisible()) HideDiscMakerEditTab();
  const std::string name = WithoutExtension(PathNamePart(full));
  // From here on the old disc is closed. Null means that it could not be closed, usually because
  // the user wants to keep it, and then nothing is loaded.
  ProjektInfo* disc = NewDiscProjekt(false, name.c_str(), previousPathOut);
  if (!disc) return nullptr;
  DiscLoadRecord record;
  InitDiscLoadRecord(&record, full.c_str());
  // Bit 0x4 marks an OnDisc editing session. The record carries that mark and the content list,
  // the two things CBLoadMovie looks at to treat a movie as a restored copy.
  if (flags & 0x4) {
    record.onDiscEditing = 1;
    if (contentList) Copy(record.contentList, sizeof record.contentList, contentList);
  }
  const std::string dip = WithDipExtension(full);
  SetDiscProjektFileName(disc, PathNamePart(dip).c_str());
  SetDiscProjektFolder(disc, dip.c_str());
  if (auto load = DiscExport<LoadVideoDiscFn>("LoadVideoDisc")) load(GetDiscHandle(disc), dip.c_str(), kLoadDiscLoad, &record);
  SetHasProjektFile(disc, true);
  // The media explorer marks the files the loaded movies use.
  if (auto* mark = GetArrangementServices().explorerMarkFilesUsedInProject) mark(disc);
  uint32_t type = 0;
  // The loaded disc may be of another type than the one set when the new disc was created, so the
  // program follows the library. A type above 10 is switched as 0, while lastReportedType keeps
  // the real number. The command is stored last and so outlasts whatever the switch did to it.
  if (QueryLibraryDiscType(&type)) {
    uint32_t command = 0;
    if (CommandOfLibraryDiscType(type, &command)) {
      DiscState().lastReportedType = type;
      SwitchDiscType(type > 10 ? 0 : type, false, 1);
      DiscState().command = command;
    }
  }
  // Loading and switching the type are no edits, so the count starts at 0.
  SetProjektChangeCount(disc, 0);
  NotifyDiscFillLevel();
  // The active movie's aspect ratio becomes the program's again, and the
  // monitor shows that movie.
  if (ProjektInfo* active = shell::GetActiveProjekt(); active && active->pi_AspectRatio > 0) {
    InitialSettings.movieAspect = active->pi_AspectRatio;
    if (auto refresh = GetVideoOutputServices().refreshMonitor) refresh();
  }
  if (IsDiscMakerLayoutVisible()) {
    SyncVideoDiscProperties();
    ShowDiscMakerWindow(false);
  }
  return disc;
}

ProjektInfo* LoadMovieInDiscMode(uint32_t flags) {
  // The visibility is noted before the load. When the screen was visible, the properties are
  // synchronised even if no movie was loaded, because SyncVideoDiscProperties also brings back the
  // edit tab hidden here.
  const bool burnScreen = IsDiscMakerLayoutVisible();
  if (burnScreen) HideDiscMakerEditTab();
  auto load = DiscHostServiceSlot().Get().loadMovieInteractive;
  ProjektInfo* movie = load ? load(flags) : nullptr;
  if (burnScreen) SyncVideoDiscProperties();
  return movie;
}

namespace {

// The file type of a media file, and of the program's movie and project files.
constexpr int32_t kLmMediaFileType = 45;
constexpr int32_t kLmMovieFileType = 100;
constexpr int32_t kLmProjectFileType = 126;
// The add flags of a media file laid into a movie for the disc.
constexpr uint32_t kLmAddFlags = 0x1040;
constexpr uint32_t kLmProgramOptionAddFlag = 0x10000000;

// The movie a media file goes into: the active one when it is empty, a new
// one without an active movie; with objects, a new one while the recorder
// window is active, else as the user chooses (append or a new movie).
// `fresh` tells whether the movie is new or was empty.
ProjektInfo* LmTargetMovie(const std::string& file, bool* fresh) {
  ProjektInfo* active = shell::GetActiveProjekt();
  *fresh = true;
  if (!active) return CreateNewProjekt(nullptr, NEW_MOVIE_UPDATE_DISC);
  if (GetEndOfLastObject(active, false) <= 0) return active;
  bool newMovie = IsRecorderWindowActive();
  if (!newMovie) {
    const std::string question = Format(GetResStringOrDefault(2593, "%s\n%s"), PathNamePart(file).c_str(),
                                        active->pi_FileName);
    // Only the first button appends to the active movie. Any other answer makes a new movie, so
    // existing objects are not touched by accident.
    newMovie = AskTwoChoices(question.c_str(), 2594, 2595) != 1;
  }
  if (newMovie) return CreateNewProjekt(nullptr, NEW_MOVIE_UPDATE_DISC);
  *fresh = false;
  return active;
}

}  // namespace

ProjektInfo* LoadMediaFileInDiscMode() {
  const ProjectFolderKept folderBack;
  // Noted before LmTargetMovie runs, since that may create a movie and make it look as if there
  // had been one all along.
  const bool projectBefore = shell::GetActiveProjekt() != nullptr;
  std::string& remembered = DiscState().mediaFileFolder;
  char chosen[MAX_PATH] = {};
  if (!ShowImportFileDialog(chosen, 2699, remembered.empty() ? nullptr : remembered.c_str(), nullptr, 2712, 0))
    return nullptr;
  const std::string path = chosen;
  SetProgramFolderPath(kFolderMovie, nullptr, PathFolderPart(path).c_str(), nullptr);
  ProjektInfo* result = nullptr;
  const int32_t type = GetInsertFileType(path.c_str());
  if (type == kLmMediaFileType) {
    bool fresh = false;
    if (ProjektInfo* movie = LmTargetMovie(path, &fresh)) {
      const auto options = GetArrangementServices().programOptions;
      // The option bit adds 0x8000 to the base flags, so 0x1040 becomes 0x9040.
      const uint32_t flags = options && (options() & kLmProgramOptionAddFlag) ? kLmAddFlags | 0x8000 : kLmAddFlags;
      const int32_t track = GetTargetTrackForFile(movie, path.c_str());
      if (AddFileToArrangement(path.c_str(), nullptr, track, INT_MAX, movie, 2, true, 0, flags, -1)) {
        if (fresh) {
          // The movie is named after its first media file, and so is a disc
          // project that had no movie before.
          const std::string name = WithoutExtension(PathNamePart(path)) + ".LRF";
          SetProjektFileName(movie, name.c_str());
          SetHasProjektFile(movie, true);
          if (!projectBefore)
            if (ProjektInfo* disc = GetDiscProjekt()) SetDiscProjektFileName(disc, WithoutExtension(name).c_str());
        }
        // Follows the renaming, so the undo state is created from the movie under its final name.
        CreateUndoProjekt(movie);
        result = movie;
      }
    }
  } else if (type == kLmMovieFileType || type == kLmProjectFileType) {
    // One open movie makes way for the loaded one unless the user chooses to have both on the
    // disc.
    if (ProjektInfo* open = AskAddSecondMovieToDisc(1)) shell::CloseProjekt(open);
    result = LoadMovieFile(path.c_str(), 1, 1, nullptr, 0);
  } else {
    DiscLog("DiskMaker: %s is no media file and no movie", path.c_str());
  }
  // Remembered after any choice, even when the file was of no use; a cancelled dialog returned
  // earlier and keeps the old folder.
  remembered = PathFolderPart(path);
  DiscState().discProjektChanged = true;
  return result;
}

// Returns 1 when the user wants to keep the session, and the caller then has to stop. 0 means go
// on, either because there was no session or because it has just been ended and cleaned up.
int32_t AskEndOnDiscEditing() {
  bool session = false;
  for (ProjektInfo* movie : LoadedMovies()) session = session || IsDiscMakerProjekt(movie);
  if (!session) return 0;
  const std::string text = GetResStringOrDefault(
      5031,
      "You have loaded another OnDisc Editing project. OnDisc Editing projects are loaded temporarily from the disc "
      "and cannot be saved. If you now choose to close the disc project, the OnDisc Editing project will be ended and "
      "will have to be reloaded in order to begin editing it again.\nWould you like to end the OnDisc Editing project "
      "now?");
  if (AskTwoChoices(text.c_str(), 2719, 1583) != 1) return 1;
  if (IsDiscMakerLayoutVisible()) HideDiscMakerEditTab();
  CleanUpOnDiscEditing();
  return 0;
}

// Returns 0 without a library or a choice. 1 says that the request was made, not that the file is
// gone, because the library's own answer is not passed on.
int32_t DeleteDiscProjektFile(const char* path) {
  if (!IsDiscMakerLoaded()) return 0;
  // The project folder follows the choice for the time of the delete only.
  const ProjectFolderKept kept;
  std::string full;
  if (path && *path) {
    full = path;
  } else {
    char chosen[MAX_PATH] = {};
    char folder[MAX_PATH] = {};
    std::snprintf(folder, sizeof folder, "%s", kept.Folder());
    if (ShowFileDialog(chosen, 1527, folder, nullptr, 2697, kFileDialogForceOpen) != 1) return 0;
    full = chosen;
    SetProgramFolderPath(kFolderMovie, nullptr, PathFolderPart(full).c_str(), nullptr);
  }
  if (auto load = DiscExport<LoadVideoDiscFn>("LoadVideoDisc")) {
    // Has to live for exactly as long as the library call. During it the library names the movies
    // to CBLoadMovie in delete mode, and that deletes one only while DiscProjektDeletion::Active()
    // is true.
    DiscProjektDeletion deleting;
    load(0, WithDipExtension(full).c_str(), kLoadDiscDelete, nullptr);
  }
  return 1;
}

namespace {

// Saves through the library; 1 when saved.
int32_t SaveThroughLibrary(ProjektInfo* disc, const std::string& path, char* savedPathOut) {
  auto save = DiscExport<SaveVideoDiscFn>("SaveVideoDisc");
  // A missing export counts as a failed save, so the change count stays and the user is asked
  // again on closing.
  const int32_t result = save ? save(GetDiscHandle(disc), path.c_str()) : 1;
  DiscState().discProjektChanged = true;
  // Of the failures, only a read-only target gets a message here; the others are told to the
  // caller by the 0 alone.
  if (result == static_cast<int32_t>(kSaveDiscReadOnly)) {
    const std::string text = Format(GetResStringOrDefault(1645, "%s"), path.c_str());
    ShowMessage(text.c_str());
    return 0;
  }
  if (result != 0) return 0;
  if (savedPathOut) Copy(savedPathOut, MAX_PATH, path);
  SetHasProjektFile(disc, true);
  SetProjektChangeCount(disc, 0);
  return 1;
}

// A disc project file that exists joins the program's recent files.
void AddToRecentFiles(const std::string& path) {
  CWinApp* app = AfxGetApp();
  if (app && !path.empty() && Exists(path)) app->AddToRecentFileList(path.c_str());
}

}  // namespace

// Works out a name and a folder, asks for them when needed, stores them in the disc project and
// then saves. Returns 1 only when the library saved; 0 covers a cancelled dialog and a declined
// overwrite as well.
int32_t SaveDiscProjekt(ProjektInfo* disc, bool ask, char* savedPathOut) {
  // Emptied first, so that after a failure the caller finds an empty path and not an old one.
  if (savedPathOut) savedPathOut[0] = 0;
  if (!IsDiscMakerLoaded() || !IsDiscProjektType(disc)) return 0;
  std::string name = disc->pi_FileName;
  // A disc that still has the default name is named after the active movie when that has a file:
  // "Trip.LRF" suggests "Trip.DIP".
  if (strcasecmp(name.c_str(), DefaultDiscProjektName().c_str()) == 0) {
    ProjektInfo* active = shell::GetActiveProjekt();
    if (active && HasProjektFile(active)) name = WithDipExtension(active->pi_FileName);
  }
  std::string folder = disc->pi_DirName;
  if (folder.empty() && SampleBase) folder = SampleBase->sb_MediaDirectory;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  std::string path = folder + name;
  if (ask || !HasProjektFile(disc)) {
    char chosen[MAX_PATH] = {};
    char dialogFolder[MAX_PATH] = {};
    char fileName[MAX_PATH] = {};
    Copy(dialogFolder, sizeof dialogFolder, folder);
    Copy(fileName, sizeof fileName, name);
    if (ShowFileDialog(chosen, 2704, dialogFolder, fileName, 2697, kFileDialogForceSave) != 1) return 0;
    path = WithDipExtension(chosen);
    // Tested after the extension is replaced, because that is the file actually written: choosing
    // "x.LRF" overwrites "x.DIP". A save without the dialog goes to the project's own file and
    // asks nothing.
    if (Exists(path)) {
      // A path longer than 40 characters is shown as "..." and its last 37, which makes 40 and
      // keeps the file name's end in view.
      std::string shown = path.size() > 40 ? "..." + path.substr(path.size() - 37) : path;
      const std::string question = Format(GetResStringOrDefault(1642, "%s"), shown.c_str());
      if (AskTwoChoices(question.c_str(), 1643, 1583) != 1) return 0;
    }
    // The usage statistics count the disc projects saved this way by the
    // program's aspect ratio.
    CountModuleUse(std::fabs(InitialSettings.movieAspect - 16.0 / 9.0) <= 0.01 ? "Use16To9Project" : "Use4To3Project");
  }
  path = WithDipExtension(path);
  SetDiscProjektFileName(disc, PathNamePart(path).c_str());
  SetDiscProjektFolder(disc, path.c_str());
  // Movies that were never saved will be saved beside the disc project.
  for (ProjektInfo* movie : LoadedMovies())
    if (!HasProjektFile(movie) && !(movie->pi_StateFlags & PS_BACKUP_RESTORE))
      Copy(movie->pi_DirName, sizeof movie->pi_DirName, disc->pi_DirName);
  const int32_t saved = SaveThroughLibrary(disc, path, savedPathOut);
  if (saved == 1) AddToRecentFiles(path);
  return saved;
}

// Saves without any question, even over an existing file. The disc project takes on the new name
// and folder, but the path does not join the recent files.
int32_t SaveDiscProjektToFile(ProjektInfo* disc, const char* path) {
  if (!IsDiscMakerLoaded() || !IsDiscProjektType(disc) || !path) return 0;
  const std::string dip = WithDipExtension(path);
  SetDiscProjektFileName(disc, PathNamePart(dip).c_str());
  SetDiscProjektFolder(disc, dip.c_str());
  return SaveThroughLibrary(disc, dip, nullptr);
}

// Trailing slashes are cut because CleanUpOnDiscEditing trims its folder in the same way and then
// looks for equal text. A lone "/" is kept.
void NoteOwnBackupFolder(const std::string& folder) {
  std::string normal = folder;
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  DiscState().ownBackupFolders.push_back(normal);
}

namespace {

// Whether the file lies in a backup folder this program made for a session.
bool InOwnBackupFolder(const std::string& file) {
  // Compares whole path parts and not leading text. For the folder /b/Backup01, the file
  // /b/Backup01/x.LRF gives "x.LRF" and is inside, while /b/Backup012/x.LRF gives
  // "../Backup012/x.LRF" and is not. The test works on the text alone, so links are not followed.
  const fs::path path = fs::path(file).lexically_normal();
  for (const std::string& folder : DiscState().ownBackupFolders) {
    const fs::path relative = path.lexically_relative(fs::path(folder).lexically_normal());
    if (!relative.empty() && *relative.begin() != ".." && relative != ".") return true;
  }
  return false;
}

}  // namespace

void CloseDiscMakerMovies() {
  std::vector<std::string> files;
  for (ProjektInfo* movie : LoadedMovies()) {
    if (!IsDiscMakerProjekt(movie)) continue;
    // The path has to be taken now, since the movie's record cannot be relied on after
    // CloseProjekt. The files themselves are removed only when all the session's movies are
    // closed.
    files.push_back(MoviePath(movie));
    RemoveMovieFromVideoDisc(movie);
    shell::CloseProjekt(movie);
  }
  // The session's movies are copies in its backup folder; a file anywhere
  // else is the user's and stays.
  for (const std::string& file : files) {
    if (InOwnBackupFolder(file)) std::remove(file.c_str());
    else DiscLog("DiskMaker: %s lies outside the session's backup and stays", file.c_str());
  }
  DiscState().restored.clear();
  // Removing the session's movies may have marked the disc as changed, but a session cannot be
  // saved, so there is nothing to ask about.
  if (ProjektInfo* disc = GetDiscProjekt()) SetProjektChangeCount(disc, 0);
}

void CleanUpOnDiscEditing() {
  // The movies close first, so that none of them is still open when the folder holding them is
  // removed.
  CloseDiscMakerMovies();
  ProjektInfo* disc = GetDiscProjekt();
  if (!disc) return;
  std::string folder = disc->pi_DirName;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const std::string last = PathNamePart(folder);
  // The name has to begin with "Backup" and two digits: "Backup01" fits and "Backup1" is too
  // short. This is only a first filter, and the list of own folders below decides.
  const bool backupName = last.size() >= 8 && strncasecmp(last.c_str(), "Backup", 6) == 0 &&
                          std::isdigit(static_cast<unsigned char>(last[6])) &&
                          std::isdigit(static_cast<unsigned char>(last[7]));
  if (!backupName) return;
  // Only a folder this program made for the session is removed.
  auto& own = DiscState().ownBackupFolders;
  // Compared as text, so the project's folder has to be written as it was when NoteOwnBackupFolder
  // recorded it, apart from trailing slashes.
  auto it = std::find(own.begin(), own.end(), folder);
  if (it == own.end()) {
    DiscLog("DiskMaker: %s was not made by the program and stays", folder.c_str());
    return;
  }
  std::error_code error;
  // The error_code form keeps a folder that cannot be removed from throwing out of the clean-up.
  fs::remove_all(folder, error);
  own.erase(it);
}

int32_t CBStartOnDiscEditing(int32_t driveLetter) {
  // Drives are named by their letters in the order of the system's drive
  // roots, as everywhere in the program.
  const int index = std::toupper(static_cast<unsigned char>(driveLetter)) - 'A';
  std::string root;
  if (index < 0 || index >= 26 || !GetDriveRootOfIndex(index, &root)) {
    DiscLog("DiskMaker: no drive %c for OnDisc editing", static_cast<char>(driveLetter));
    return 1;
  }
  // A session still open ends first, as the user agrees.
  if (AskEndOnDiscEditing() == 1) return 1;
  // The restore takes its source from this shared setting, so the drive's root is put there for
  // the one call and the earlier value is put back whatever the result.
  std::string& source = DiscState().backupSourcePath;
  const std::string before = source;
  source = root;
  const int32_t restored = RestoreOnDiscEditing(1);
  DiscState().backupSourcePath = before;
  return restored == kOnDiscRestored ? 0 : 1;
}

int32_t CBEndOnDiscEditing() {
  HideDiscMakerEditTab();
  CleanUpOnDiscEditing();
  ShowMessage(GetResStringOrDefault(3947, "The OnDisc editing session has ended."));
  // Copied before the buffer is emptied, as the path is still needed for the load. Emptying it
  // keeps a later session's end from returning to this disc project again.
  const std::string previous = g_previousDiscPath;
  g_previousDiscPath[0] = 0;
  // Goes back to the disc project that was open before the session if its file still exists;
  // otherwise a new disc with a new movie takes its place.
  if (Exists(previous)) LoadDiscProjekt(false, previous.c_str(), 0, nullptr, nullptr);
  else NewDiscProjekt(true, DefaultDiscProjektName().c_str(), nullptr);
  SyncVideoDiscProperties();
  return 0;
}

// ---------------------------------------------------------------- properties and closing

int32_t SetDiscMakerTempDir(const char* path) {
  auto set = DiscExport<SetTempDirFn>("SetTempDir");
  return set && path && set(path) == 0 ? 1 : 0;
}

// Returns 0 for the PAL heights 576 and 288 and 1 for the NTSC heights 480 and 240; 288 and 240
// are the half heights. Without an exporter, or with any other height such as 1080, the program's
// country setting decides.
uint32_t GetCurrentVideoNorm() {
  if (IJXVideoExport* exporter = GetDiscExporter()) {
    VideoStreamInfo info{};
    info.vsi_Size = kVideoStreamInfoSize;
    info.vsi_Mask = VSI_FRAME;
    if (exporter->GetExportInfo(&info, 0) == S_OK) {
      const LONG h = info.vsi_Frame.bottom - info.vsi_Frame.top;
      if (h == 576 || h == 288) return 0;
      if (h == 480 || h == 240) return 1;
    }
  }
  return ProgramBaseIsNtscCountry() ? 1 : 0;
}

int32_t SendVideoDiscMode() {
  ProjektInfo* disc = GetDiscProjekt();
  if (!disc) return 0;
  DiscDescription d = NewDescription();
  d.videoNorm = GetCurrentVideoNorm();
  auto set = DiscExport<SetVideoDiscPropFn>("SetVideoDiscProp");
  // Only the norm is filled in, and the call names that property alone, so the zeros in the rest
  // of the record are not meant as values.
  return set && set(GetDiscHandle(disc), &d, kDiscPropVideoNorm) == 0 ? 1 : 0;
}

void RefreshDiscProperties(bool countEdit) {
  ProjektInfo* disc = GetDiscProjekt();
  if (!disc) return;
  SetDiscMakerTempDir(TempFolder().c_str());
  if (auto get = DiscExport<GetVideoDiscPropFn>("GetVideoDiscProp")) {
    DiscDescription d = NewDescription();
    // Reads the library's record, changes a few fields and writes the whole record back. If the
    // read fails nothing is sent, because an empty record would overwrite the disc's properties.
    if (get(GetDiscHandle(disc), &d) == 0) {
      FillDiscDescription(&d);
      // The name is filled in only when the library has none, so a name given there is kept.
      if (!d.name[0]) Copy(d.name, 64, WithoutExtension(GetDiscProjektName(disc)).substr(0, 63));
      if (auto set = DiscExport<SetVideoDiscPropFn>("SetVideoDiscProp")) set(GetDiscHandle(disc), &d, kDiscPropAll);
    }
    if (countEdit) IncDiscEditCount(disc);
  }
}

void SyncVideoDiscProperties() {
  DiscState().stateFlags &= ~uint64_t{0x40};
  if (!GetDiscProjekt()) return;
  // The disc's own properties go out before the changed movies are reported, and the edit tab
  // comes last, when the library has both.
  RefreshDiscProperties(true);
  NotifyChangedMoviesToDiscMaker();
  ShowEditTabForActiveMovie();
}

// Returns 1 when the disc may be closed and 0 when it has to stay. A save that fails or is
// cancelled in its dialog also gives 0, so the changes are not lost.
int32_t AskSaveDiscProjektOnClose(ProjektInfo* disc, char* pathOut) {
  // Every change is asked about, whether or not the disc was ever shown.
  if (!disc || GetProjektChangeCount(disc) == 0) return 1;
  const std::string text = Format(GetResStringOrDefault(2705, "%s"), GetDiscProjektName(disc).c_str());
  switch (AskThreeChoices(text.c_str(), 1543, 1583, 1533, 0x30)) {
    case 1: return SaveDiscProjekt(disc, false, pathOut) == 1 ? 1 : 0;
    case 2: return 0;
    default: return 1;
  }
}

// Returns 0 when the disc has to stay open. The steps that can be refused, the save question and
// the closing of the movies, come before the exporter and the library's disc are given up.
int32_t CloseDiscProjekt(char* pathOut) {
  ProjektInfo* disc = GetDiscProjekt();
  if (!disc) return 1;
  // Filled with the present path first; when the user saves during the question, the path actually
  // saved replaces it.
  if (pathOut) Copy(pathOut, MAX_PATH, GetDiscProjektPath(disc));
  if (!AskSaveDiscProjektOnClose(disc, pathOut)) return 0;
  CloseMediaPlayMovie();
  ReleaseBackgroundMedia();
  if (HasProjektFile(disc)) AddToRecentFiles(GetDiscProjektPath(disc));
  // The disc's movies leave with it.
  std::vector<ProjektInfo*> movies = LoadedMovies();
  for (ProjektInfo* movie : movies) shell::CloseProjekt(movie);
  // A movie still in the list was not closed, so the disc is kept together with it.
  if (!LoadedMovies().empty() && !movies.empty()) return 0;
  DiscMakerState& s = DiscState();
  WriteLastDiscSetting(s.discType);
  // The encoder settings are read from the exporter, so they have to be saved before it is
  // released.
  if (s.exporter) SaveDiscEncoderSettings(s.exporter, s.discType);
  ReleaseDiscExporter();
  s.formatCode = 0;
  s.estimates.clear();
  // What the user decided about is gone with the disc.
  SetProjektChangeCount(disc, 0);
  s.editCount = 0;
  auto remove = DiscExport<DeleteVideoDiscFn>("DeleteVideoDisc");
  if (remove && s.handle) {
    DiscDescription d = NewDescription();
    FillDiscDescription(&d);
    remove(s.handle, &d);
    s.handle = 0;
    return 1;
  }
  // A disc project whose disc is already gone is closed; a library that
  // cannot delete its disc keeps it.
  return IsDiscMakerLoaded() && !remove && s.handle ? 0 : 1;
}

// ---------------------------------------------------------------- movie callbacks

int32_t CBSaveMovie(void* movie, char* pathBuffer) {
  // The library passes a bare pointer, so it is checked against the loaded movies before it is
  // used as one.
  if (!IsLoadedProjekt(movie)) return kCbNotAMovie;
  auto* projekt = static_cast<ProjektInfo*>(movie);
  // A movie in this state is not saved; the empty path and the separate result tell the library
  // that there is no file to refer to.
  if (projekt->pi_StateFlags & PS_BACKUP_RESTORE) {
    if (pathBuffer) pathBuffer[0] = 0;
    return kCbInternalMovie;
  }
  // The library's suggested name is used only for a movie without a file, so a saved movie keeps
  // its own name.
  if (!HasProjektFile(projekt) && pathBuffer && pathBuffer[0]) {
    std::string name = pathBuffer;
    // The extension is appended and does not replace another one: "film.x" becomes "film.x.LRF".
    if (name.size() < 4 || strcasecmp(name.c_str() + name.size() - 4, ".LRF") != 0) name += ".LRF";
    SetProjektFileName(projekt, name.c_str());
    SetHasProjektFile(projekt, true);
  }
  // A movie that could not be saved is no file for the disc.
  if (!SaveVirtualProject(projekt, 0)) return kCbFailed;
  SetProjektChangeCount(projekt, 0);
  // The caller's buffer has to hold at least 260 bytes, since no size is passed.
  if (pathBuffer) Copy(pathBuffer, 260, MoviePath(projekt));
  return kCbDone;
}

namespace {

// The content list of an OnDisc editing restore lies in the disc's backup
// folder, one below the disc's root. The title file a track names is taken
// on that disc only: a drive part and leading separators go, a backslash counts
// as "/", and a path that climbs out of the root names nothing.
std::string LmTitleFileOnDisc(const std::string& contentList, std::string written) {
  std::replace(written.begin(), written.end(), '\\', '/');
  if (written.size() >= 2 && std::isalpha(static_cast<unsigned char>(written[0])) && written[1] == ':')
    written.erase(0, 2);
  while (!written.empty() && written[0] == '/') written.erase(0, 1);
  // Normalising resolves inner detours first, so "a/../b" is accepted as "b", while "a/../../b"
  // keeps a leading ".." and is rejected below.
  const fs::path relative = fs::path(written).lexically_normal();
  if (relative.empty() || relative == ".") return {};
  for (const fs::path& part : relative)
    if (part == "..") return {};
  // Two steps up from the list lead to the root: with /d/Backup/list.ini, the entry
  // E:\VIDEO_TS\VTS_01_1.VOB becomes /d/VIDEO_TS/VTS_01_1.VOB. The digit before the four-character
  // extension is then set to 0, giving VTS_01_0.VOB.
  std::string file = (fs::path(contentList).parent_path().parent_path() / relative).string();
  // The size counted is that of the title set's first file.
  if (file.size() >= 5) file[file.size() - 5] = '0';
  return file;
}

// The size of the movie's title file on the disc, as the content list names
// it (sections "Track_1", "Track_2" ... up to the first without an origin):
// 0 when no track names the movie, -1 when its file cannot be read.
int64_t LmTitleFileSize(const ProjektInfo* movie, const char* contentList) {
  if (!contentList || !*contentList) return 0;
  for (int n = 1;; ++n) {
    const std::string section = Format("%s%d", "Track_", n);
    char value[MAX_PATH] = {};
    // The default is a control character that no ordinary entry holds. It tells a missing
    // "Origin", which ends the search, from one that is present but empty.
    GetPrivateProfileString(section.c_str(), "Origin", "\x01", value, sizeof value, contentList);
    if (std::strcmp(value, "\x01") == 0) return 0;
    GetPrivateProfileString(section.c_str(), "File", "", value, sizeof value, contentList);
    // The track's file name is compared with its extension replaced by ".LRF", because the
    // restored movie carries that one. Tracks without a file are passed over and do not end the
    // search.
    if (!value[0] || strcasecmp((WithoutExtension(value) + ".LRF").c_str(), movie->pi_FileName) != 0) continue;
    GetPrivateProfileString(section.c_str(), "Path", "", value, sizeof value, contentList);
    const std::string file = LmTitleFileOnDisc(contentList, value);
    std::error_code error;
    const auto size = file.empty() ? static_cast<std::uintmax_t>(-1) : fs::file_size(file, error);
    return file.empty() || error ? -1 : static_cast<int64_t>(size);
  }
}

// A movie restored by OnDisc editing keeps its length and objects as they
// were restored, and the size of its title file on the disc.
void LmNoteRestoredMovie(ProjektInfo* movie, const char* contentList) {
  RestoredMovie note;
  note.length = GetEndOfLastObject(movie, true);
  for (SampleInfo* track : TracksOf(movie))
    for (PlayListEntry* o : NodesOf<PlayListEntry>(&track->si_PlayListEntryList, &track->si_PlayListEntries))
      note.objectIds.push_back(o->ple_ObjectId);
  note.titleFileSize = LmTitleFileSize(movie, contentList);
  // Keyed by the movie's address, replacing any older note there. RemoveMovieFromVideoDisc and
  // CloseDiscMakerMovies take the notes out again.
  DiscState().restored[movie] = std::move(note);
}

}  // namespace

// Serves two requests. Mode 0 loads the movie and returns it, or null when there is none. Any
// other mode loads nothing and returns null, and with the delete bit set it may delete the named
// file.
void* CBLoadMovie(const char* path, int32_t mode, const DiscLoadRecord* record) {
  if (!path || !*path) return nullptr;
  if (mode != 0) {
    // A movie goes only as part of a disc project the user deletes.
    if ((mode & kLoadDiscDelete) && DiscProjektDeletion::Active()) DeleteMovieFile(path);
    else if (mode & kLoadDiscDelete) DiscLog("DiskMaker: %s is no movie of a disc project being deleted", path);
    return nullptr;
  }
  const bool onDisc = record && record->onDiscEditing;
  std::string found = path;
  if (onDisc) {
    // A session's movies are the copies restored beside its disc project,
    // never the files their paths name: those stay the user's, while the
    // copies go when the session ends.
    const std::string beside = PathFolderPart(record->path) + PathNamePart(found);
    if (!Exists(beside)) {
      DiscLog("DiskMaker: %s is not in the restored backup", PathNamePart(found).c_str());
      return nullptr;
    }
    found = beside;
  } else if (!Exists(found)) {
    // A file of the same name is taken from the disc project's own folder
    // only, never from wherever else such a name may lie (another drive).
    const std::string beside = record ? PathFolderPart(record->path) + PathNamePart(found) : std::string();
    found = !beside.empty() && Exists(beside) ? beside : std::string();
  }
  // Reached only outside a session, where a missing file has already returned null. The user can
  // point to the movie, and cancelling leaves it out of the disc.
  if (found.empty()) {
    char chosen[MAX_PATH] = {};
    char folder[MAX_PATH] = {};
    char fileName[MAX_PATH] = {};
    Copy(folder, sizeof folder, PathFolderPart(path));
    Copy(fileName, sizeof fileName, PathNamePart(path));
    if (ShowFileDialog(chosen, 1525, folder, fileName, 1517, kFileDialogForceOpen) != 1) return nullptr;
    found = chosen;
  }
  // The program's project folder follows the movie found.
  SetProgramFolderPath(kFolderMovie, nullptr, PathFolderPart(found).c_str(), nullptr);
  const uint32_t options = onDisc ? kLoadMovieFromDiscContent : 0;
  ProjektInfo* movie = LoadMovieFile(found.c_str(), 1, 0, record ? const_cast<char*>(record->contentList) : nullptr,
                                     options);
  if (movie) PrepareDiscChapters(movie, false);
  if (movie && onDisc) {
    movie->pi_StateFlags |= PS_DISC_MAKER;
    // Noted after PrepareDiscChapters, so the length and object ids include whatever that step
    // changed and are not mistaken for a later edit.
    LmNoteRestoredMovie(movie, record->contentList);
  }
  return movie;
}

}  // namespace jx::disc
