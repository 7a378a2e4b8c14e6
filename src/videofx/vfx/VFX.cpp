/*
 * Hosts the video effect plug-ins: it loads their libraries, keeps their parameter records and
 * calls their single entry function with a selector. CreatePluginMediaProject wraps a library in a
 * media project and attaches a PluginMedia with the module and entry. Each object using it owns a
 * parameter record in ple_pEffectData, and PreparePluginInstance joins both for a track to render
 * with. Calls pass the address of the object's record pointer, so code reads that pointer again
 * afterwards. RegisterVfxAttachments has to run first, because the attachments free and copy this
 * data with their owners.
 */
#include "videofx/vfx/VFX.h"

#include <dlfcn.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <utility>
#include <vector>

#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/memory/TypedMemory.h"
#include "core/text/TimeFormat.h"
#include "formats/import/Recognisers.h"
#include "gui/legacy/requester/CFlexReq.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/RecordAttachments.h"
#include "model/records/VideoEngineServices.h"
#include "model/records/ViewServices.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/HandedPointers.h"
#include "platform/win/Folders.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/mix/VfxCall.h"
#include "video/paint/VideoPaint.h"
#include "video/pictures/PictureLoaders.h"
#include "videofx/transitions/TransitionFiles.h"
#include "videofx/transitions/TransitionInfo.h"
#include "videofx/vfx/Vfx3D.h"
#include "videofx/vfx/VfxMemory.h"

namespace vfx {
namespace {

constexpr const char* kUnit = "VFX";
constexpr const char* kPluginMediaKind = "video effect plug-in";
constexpr const char* kPluginRecordKind = "video effect plug-in record";
constexpr uint32_t kVisualKinds = 0x12010;  // video, picture, own alpha

// Held while the attachment kinds are registered; the plug-in data itself is under PluginLock.
std::mutex& HostLock() {
  static std::mutex lock;
  return lock;
}
// Guards the release of plug-in data against a frame being computed with it.
std::recursive_mutex& PluginLock() { return VfxCallLock(); }

// ------------------------------------------------------------ small helpers

bool HasExtension(const char* path, const char* extension) {
  if (!path) return false;
  const size_t n = std::strlen(path), e = std::strlen(extension);
  // The path must be longer than the extension, so a file named just ".t3d" doesn't count.
  return n > e && strcasecmp(path + n - e, extension) == 0;
}

bool ContainsNoCase(const std::string& text, const char* part) {
  return strcasestr(text.c_str(), part) != nullptr;
}

void CopyText(char* to, size_t size, const std::string& from) { std::snprintf(to, size, "%s", from.c_str()); }

std::string PluginsFolder() { return JxProgramDir() + "/Plugins"; }

// The comparison goes by whole path components, so "/p/PluginsOld/a.dll" is not inside
// "/p/Plugins" although the text begins alike. The file must already be canonical, since only the
// root is resolved here. The root itself is not inside itself.
bool IsInside(const std::filesystem::path& file, const std::string& root) {
  if (root.empty()) return false;
  std::error_code error;
  std::filesystem::path base = std::filesystem::canonical(root, error);
  if (error || base.empty()) return false;
  auto mismatch = std::mismatch(base.begin(), base.end(), file.begin(), file.end());
  return mismatch.first == base.end() && mismatch.second != file.end();
}

// The three tables every parameter record points at, built once.
void FxCallBack() { TraceLog("Aufruf von FXCallBack\n"); }
void StretchBits(const VfxFrameDesc* source, VfxFrameDesc* destination) {
  TraceLog("Aufruf von StretchBits\n");
  if (!source || !destination || !source->pixels || !destination->pixels) return;
  // The smaller of both frames sets the limits, so neither buffer is left when the sizes differ.
  const int32_t rows = std::min(source->height, destination->height) - 1;
  const int32_t bytes = std::min(source->rowBytes, destination->rowBytes);
  for (int32_t y = 0; y < rows; ++y) {
    const uint8_t* from = source->pixels + static_cast<ptrdiff_t>(y) * source->rowBytes;
    uint8_t* to = destination->pixels + static_cast<ptrdiff_t>(y) * destination->rowBytes;
    // Each byte is halved on the way, so 200 arrives as 100.
    for (int32_t x = 0; x < bytes; ++x) to[x] = static_cast<uint8_t>(from[x] >> 1);
  }
}
void DistortPolygon() { TraceLog("Aufruf von DistortPolygon\n"); }
void MapPolygon() { TraceLog("Aufruf von MapPolygon\n"); }
void AudioStretch() { TraceLog("Aufruf von AudioStretch\n"); }
void AudioSum() { TraceLog("Aufruf von AudioSum\n"); }
void AudioLimit() { TraceLog("Aufruf von AudioLimit\n"); }
void DistortFixed() { TraceLog("Aufruf von DistortFixed\n"); }
void FixedToFixed() { TraceLog("Aufruf von FixedToFixed\n"); }

// The initialisers fill the table by position, in the order plug-ins call it, so an entry can't be
// moved or left out. AudioStretch stands in two slots. The table is static because parameter
// records keep its address.
const VfxHostCallbackTable* CallbackTable() {
  static const VfxHostCallbackTable table{static_cast<int16_t>(kVfxCallbackTableVersion),
                                          {},
                                          StretchBits,
                                          DistortPolygon,
                                          MapPolygon,
                                          AudioStretch,
                                          AudioStretch,
                                          AudioSum,
                                          AudioLimit,
                                          DistortFixed,
                                          FixedToFixed};
  return &table;
}

void UpdateAllWindows() { TraceLog("Aufruf von updateAllWindows\n"); }
HWND GetMainWnd() {
  TraceLog("Aufruf von getMainWnd\n");
  CWnd* main = AfxGetMainWnd();
  return main ? main->GetSafeHwnd() : nullptr;
}
// Plug-ins hold frames by a pointer to a pointer, so both levels are tested here and in the two
// functions below. A missing frame gives null or 0, and GetBounds leaves the caller's rectangle as
// it was.
uint8_t* GetPixels(VfxFrameDesc** frame) {
  TraceLog("Aufruf von ppixGetPixels\n");
  return frame && *frame ? (*frame)->pixels : nullptr;
}
void GetBounds(VfxFrameDesc** frame, RECT* bounds) {
  TraceLog("Aufruf von ppixGetBounds\n");
  if (frame && *frame && bounds) *bounds = RECT{(*frame)->left, (*frame)->top, (*frame)->right, (*frame)->bottom};
}
int32_t GetRowbytes(VfxFrameDesc** frame) {
  TraceLog("Aufruf von ppixGetRowbytes\n");
  return frame && *frame ? (*frame)->rowBytes : 0;
}

// The suites are static like the callback table: NewPluginRecord stores this address in each
// record, and plug-ins may follow it during any later call.
const VfxUtilitySuite* UtilitySuite() {
  static const VfxWindowSuite window{UpdateAllWindows, GetMainWnd};
  static const VfxPixelSuite pixels{GetPixels, GetBounds, GetRowbytes};
  static const VfxUtilitySuite suite{kVfxUtilitySuiteVersion, HostMemorySuite(), &window, &pixels};
  return &suite;
}

// -------------------------------------------------------- attachment kinds

AttachmentId MediaKindId() { return FindAttachmentKind<ProjektInfo>(kPluginMediaKind); }

// Runs when a media project goes. Taking the data out of the attachment first means that a second
// call finds nothing to free. The library is closed here, so no entry pointer copied from this
// data may be called afterwards.
void FreePluginMedia(ProjektInfo* media) {
  const AttachmentId id = MediaKindId();
  if (id < 0) return;
  auto* data = static_cast<PluginMedia*>(TakeAttachmentData<ProjektInfo>(media, id));
  if (!data) return;
  if (data->thumbnail) FreeLpbiBlock(data->thumbnail, MEMTYPE_GRAPHICS);
  if (data->module) dlclose(data->module);
  delete data;
}

// The plug-in gets the address of the pointer, not the record. It can replace or clear the record
// during a call, so a record pointer fetched before a call must be fetched again after it.
VfxParamRecord** RecordSlot(PlayListEntry* object) {
  return reinterpret_cast<VfxParamRecord**>(&object->ple_pEffectData);
}

// A copied object needs a record of its own; with a shared one, freeing both objects would free
// the same memory twice. The pointer in the copy is overwritten, not released.
void CopyObjectRecord(const PlayListEntry* from, PlayListEntry* to, uint32_t) {
  if (!IsPluginObject(from)) return;
  to->ple_pEffectData = DuplicatePluginRecord(static_cast<const VfxParamRecord*>(from->ple_pEffectData));
}

void FreeObjectRecord(PlayListEntry* object) {
  if (IsPluginObject(object)) ReleaseObjectPluginData(object);
}

void FreeTrackInstance(SampleInfo* track) { ReleaseVfxInstance(track); }

// The objects of every open movie.
template <class Fn>
void ForEachOpenMovie(Fn fn) {
  // The walk ends at the list's tail node, the one without a successor. There is no way to break
  // off from inside fn, so a caller that has found its movie must ignore the rest itself.
  if (!SampleBase) return;
  for (MinNode* node = GetHead(&SampleBase->sb_PLProjektList); node && node->mln_Succ; node = GetSucc(node))
    fn(reinterpret_cast<ProjektInfo*>(node));
}

uint32_t KindOf(const PlayListEntry* object) {
  return object && object->ple_SourceSample ? object->ple_SourceSample->si_Kind : 0;
}

}  // namespace

// ---------------------------------------------------------------- folders

bool IsInOwnPluginFolders(const char* path) {
  // Resolving the path first removes links and ".." parts, so the folder test sees where the file
  // really lies. A file that doesn't exist can't be resolved and is refused, and so is a folder.
  if (!path || !*path) return false;
  std::error_code error;
  std::filesystem::path file = std::filesystem::canonical(path, error);
  if (error || !std::filesystem::is_regular_file(file, error)) return false;
  return IsInside(file, PluginsFolder()) || IsInside(file, TransitionsFolder());
}

// Files of the two 3D kinds are data for a shared library, while other paths name the library
// themselves. So "x/Cube.t3d" leads to tiles.dll in the plug-in folder, and "x/Wipe.dll" comes
// back unchanged.
std::string PluginLibraryFor(const char* path) {
  if (!path) return {};
  if (HasExtension(path, ".t3d")) return PluginsFolder() + "/tiles.dll";
  if (HasExtension(path, ".m3d")) return PluginsFolder() + "/morph.dll";
  return path;
}

bool IsVideoPluginFile(const char* path) {
  // The global function of the same name is meant; without the leading colons this one would call
  // itself.
  if (!path || !::IsVideoPluginFile(path)) return false;
  // Loading runs the library's own code: only the program's own are tried.
  if (!IsInOwnPluginFolders(path)) return false;
  // RTLD_LOCAL keeps each library's symbols to itself, as they export the same entry name. The
  // module is closed again at once, since this is only a test.
  void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!module) return false;
  const bool entry = dlsym(module, "xEffect") != nullptr;
  dlclose(module);
  return entry;
}

// ----------------------------------------------------------- media projects

PluginMedia* GetPluginMedia(const ProjektInfo* media) {
  // The id is negative until RegisterVfxAttachments has run; the answer is then null, as for media
  // without plug-in data.
  const AttachmentId id = MediaKindId();
  return media && id >= 0 ? static_cast<PluginMedia*>(GetAttachmentData<ProjektInfo>(media, id)) : nullptr;
}

bool IsPluginObject(const PlayListEntry* object) { return (KindOf(object) & SF_VFX) != 0; }

// The kind is told by the original file name. The library's name would not do, because the media
// project keeps the path of the 3D file and not of tiles.dll or morph.dll.
bool Is3DPluginObject(const PlayListEntry* object) {
  if (!IsPluginObject(object) || !object->ple_SourceProjekt) return false;
  const char* name = object->ple_SourceProjekt->pi_OriginalFileName;
  return HasExtension(name, ".m3d") || HasExtension(name, ".t3d");
}

// Makes the media project that stands for a plug-in file. The folder test is applied to the
// library that will be loaded, so a 3D file itself may lie elsewhere. Without a usable movie the
// project gets 44100 samples a second and 25 frames.
ProjektInfo* CreatePluginMediaProject(const char* path, ProjektInfo* movie) {
  if (!path || !*path) return nullptr;
  const std::string library = PluginLibraryFor(path);
  if (!IsInOwnPluginFolders(library.c_str())) {
    TraceLog("%s(%d) CreatePluginMediaProject: %s is not one of the program's plug-ins\n", kUnit, __LINE__,
             library.c_str());
    return nullptr;
  }
  char folder[kProjektPathSize] = {};
  GetFolderOfPath(path, folder);
  const char* slash = std::strrchr(path, '/');
  const char* name = slash ? slash + 1 : path;
  const int32_t rate = movie && movie->pi_Periods > 0 ? movie->pi_Periods : 44100;
  const double frameRate = movie && movie->pi_FrameRate > 0 ? movie->pi_FrameRate : 25.0;
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_TrackCount = 1;
  params.npp_FileName = name;
  params.npp_DirName = folder;
  params.npp_SampleRate = rate;
  params.npp_Sample.sp_Flags = SF_VFX;
  // The length asked for is one second, put onto the frame grid. At 44100 and 25 frames a frame is
  // 1764 samples, and 25 of them make exactly 44100.
  params.npp_Sample.sp_Length = SnapToFrameGridWithRate(rate, rate, frameRate, 0.5);
  // The library is loaded before the project is made, so a load failure leaves no project to take
  // apart.
  void* module = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    TraceLog("%s(%d) CreatePluginMediaProject: %s does not load\n", kUnit, __LINE__, library.c_str());
    return nullptr;
  }
  ProjektInfo* media = CreateProjekt(&params, CPF_NO_OVERVIEWS);
  if (!media) {
    dlclose(module);
    return nullptr;
  }
  media->pi_ViewCount = 1;
  media->pi_ActiveView = 0;
  media->pi_Periods = rate;
  views::InitProjektViewGeometry(media);
  CopyText(media->pi_OriginalFileName, sizeof media->pi_OriginalFileName, path);
  CopyText(media->pi_SourceFileName, sizeof media->pi_SourceFileName, path);
  VfxSharedFrameDescriptors();
  auto* data = new PluginMedia;
  void* symbol = dlsym(module, "xEffect");
  // The bytes are copied because a direct cast from a data pointer to a function pointer is not
  // something standard C++ promises.
  std::memcpy(&data->entry, &symbol, sizeof symbol);
  if (data->entry) {
    data->module = module;
    // The 3D libraries are told of the host's callback once per media project, through a record
    // that exists just for this call. Its address is passed, so what is freed afterwards is
    // whatever record the pointer then holds.
    if (ContainsNoCase(library, "tiles.dll") || ContainsNoCase(library, "morph.dll")) {
      VfxParamRecord* temporary = NewPluginRecord();
      if (temporary) {
        temporary->hostCallback = HostCallback3D;
        data->entry(VFX_SELECT_HOST_CALLBACK, &temporary);
        FreePluginRecord(temporary);
      }
    }
  } else {
    // A library without the entry still gives a media project. Its PluginMedia has neither module
    // nor entry, which is why the functions below test the entry before calling it.
    dlclose(module);
  }
  const AttachmentId id = MediaKindId();
  // The attachment owns the data from here on, and FreePluginMedia releases it with the project.
  if (id >= 0) SetAttachmentData<ProjektInfo>(media, id, data);
  else delete data;
  return media;
}

// -------------------------------------------------------- parameter records

VfxParamRecord* NewPluginRecord() {
  // The documented record, at least as large as ours.
  constexpr int32_t size = std::max(kVfxParamRecordDocumentedSize, static_cast<int32_t>(sizeof(VfxParamRecord)));
  auto* record = static_cast<VfxParamRecord*>(AllocTypedMemory(size, MEMTYPE_VFX));
  if (!record) return nullptr;
  // The whole block is zeroed, including any part beyond our own structure, so a plug-in sees
  // zeros in fields this code doesn't know.
  std::memset(record, 0, size);
  record->fxCallBack = FxCallBack;
  record->callbacks = CallbackTable();
  record->utilities = UtilitySuite();
  return record;
}

// Makes an independent copy. NewPluginRecord provides the full size, and the copied bytes then
// overwrite its fields, which is why the pointers are put right afterwards.
VfxParamRecord* DuplicatePluginRecord(const VfxParamRecord* record) {
  if (!record) return nullptr;
  VfxParamRecord* copy = NewPluginRecord();
  if (!copy) return nullptr;
  std::memcpy(copy, record, sizeof(VfxParamRecord));
  // The private block is duplicated as well, because FreePluginRecord frees it together with its
  // record.
  copy->privateData = CopyHostBlock(record->privateData);
  // These two are lent to the record while a settings dialog runs and may point into a local
  // buffer, so a copy must not keep them.
  copy->mediaFolder = nullptr;
  copy->objectName = nullptr;
  return copy;
}

void FreePluginRecord(VfxParamRecord* record) {
  if (!record) return;
  FreeHostBlock(record->privateData);
  // The size has to be the same expression as in NewPluginRecord, since the memory is given back
  // with its size.
  constexpr int32_t size = std::max(kVfxParamRecordDocumentedSize, static_cast<int32_t>(sizeof(VfxParamRecord)));
  FreeTypedMemory(record, size, MEMTYPE_VFX);
}

// Answers the object's record and makes an empty one at the first call; an existing record, and
// with it the settings, is kept. The answer is null for an object that is no plug-in object or
// when memory runs out.
VfxParamRecord* EnsureObjectPluginRecord(PlayListEntry* object) {
  if (!IsPluginObject(object)) return nullptr;
  // Render threads make it as well as the user-interface thread.
  std::lock_guard<std::recursive_mutex> hold(PluginLock());
  if (!object->ple_pEffectData) object->ple_pEffectData = NewPluginRecord();
  return static_cast<VfxParamRecord*>(object->ple_pEffectData);
}

// Lets the plug-in clean up first, then detaches and frees the record. An object without a record
// is left alone, so calling it twice does no harm.
void ReleaseObjectPluginData(PlayListEntry* object) {
  if (!object || !object->ple_pEffectData) return;
  VfxParamRecord* record;
  {
    std::lock_guard<std::recursive_mutex> hold(PluginLock());
    PluginMedia* media = GetPluginMedia(object->ple_SourceProjekt);
    if (media && media->entry) media->entry(VFX_SELECT_RELEASE, RecordSlot(object));
    // Read after the release call, because the plug-in may have changed the pointer. Clearing it
    // under the lock means that a thread waiting for the lock finds no record, not one about to be
    // freed.
    record = static_cast<VfxParamRecord*>(object->ple_pEffectData);
    object->ple_pEffectData = nullptr;
  }
  FreePluginRecord(record);
}

// ----------------------------------------------------------------- instances

VfxInstance* PreparePluginInstance(SampleInfo* track, PlayListEntry* object, int32_t position, int32_t value) {
  // Builds what one rendering call needs from the object and its media. The caller gets a new
  // instance and owns it until it is hung on a track, where ReleaseVfxInstance deletes it. The
  // record and module in it are borrowed, so an instance may not be used after they are released.
  if (!track || !object || !object->ple_SourceProjekt) return nullptr;
  PluginMedia* media = GetPluginMedia(object->ple_SourceProjekt);
  VfxParamRecord* record = EnsureObjectPluginRecord(object);
  if (!media || !media->entry || !record) return nullptr;
  auto* instance = new VfxInstance;
  const ProjektInfo* source = object->ple_SourceProjekt;
  // The path is put together from the project's folder and file name, with a slash added when the
  // folder has none. Prepare3DPluginFrame later tells 3D files by its extension.
  std::string path = source->pi_DirName;
  if (!path.empty() && path.back() != '/') path += '/';
  path += source->pi_FileName;
  CopyText(instance->call.path, sizeof instance->call.path, path);
  instance->call.module = media->module;
  instance->call.params = record;
  instance->call.entry = media->entry;
  instance->call.value = value;
  instance->call.start = object->ple_StartZeit;
  instance->call.end = object->ple_EndZeit;
  instance->call.target = RECT{-1, -1, -1, -1};
  instance->object = object;
  instance->media = object->ple_SourceSample;
  instance->rangeStart = object->ple_StartZeit;
  instance->rangeEnd = object->ple_EndZeit;
  instance->duration = static_cast<double>(object->ple_EndZeit) - object->ple_StartZeit;
  // The plug-in gets its progress relative to the object. For an object from 1000 to 5000,
  // position 2000 gives part 1000 of total 4000.
  record->part = position - object->ple_StartZeit;
  record->total = object->ple_EndZeit - object->ple_StartZeit;
  instance->time = record->part;
  // The direction must be decided before it is read, as GetPluginDirection reports the flag that
  // this call sets.
  DecidePluginDirection(object);
  instance->call.direction = GetPluginDirection(object);
  return instance;
}

void ReleaseVfxInstance(SampleInfo* track) {
  if (!track || !track->si_VfxInstance) return;
  VfxInstance* instance;
  {
    std::lock_guard<std::recursive_mutex> hold(PluginLock());
    // The instance is taken off the track under the lock and deleted outside it. The object's
    // record stays, because the instance only points to it.
    instance = static_cast<VfxInstance*>(track->si_VfxInstance);
    track->si_VfxInstance = nullptr;
  }
  delete instance;
}

// Tells whether a cached instance still fits, or a new one has to be prepared. Comparing the
// record pointer catches an object whose record was replaced since. The end is exclusive: a range
// of 1000 to 5000 serves 4999 but not 5000.
bool InstanceServes(const VfxInstance* instance, const PlayListEntry* object, int32_t position) {
  return instance && object && instance->object == object && instance->media == object->ple_SourceSample &&
         instance->call.params == object->ple_pEffectData && position >= instance->rangeStart &&
         position < instance->rangeEnd;
}

// Writes the frame's placement into the private block of a 3D plug-in. False is answered for
// missing arguments only; a plug-in that needs nothing written gets true, so its frame can still
// be rendered.
bool Prepare3DPluginFrame(VfxPlugInRecord* call, PlayListEntry* object, LONG width, LONG height, const RECT* target,
                          int32_t value1, int32_t value2, bool secondPass) {
  if (!call || !call->params || !object) return false;
  if (!HasExtension(call->path, ".m3d") && !HasExtension(call->path, ".t3d")) return true;
  auto* block = static_cast<uint8_t*>(call->params->privateData);
  // Only a block really held that large is written into.
  if (!block || HeldBlockSize(block) < kVfx3DBlockMinSize || StatedBlockSize(block) < kVfx3DBlockMinSize) return true;
  int32_t version = 0;
  // Copied and not read through a cast pointer, since the bytes give no promise of alignment.
  // Blocks of version 1 or lower are left untouched.
  std::memcpy(&version, block + 4, 4);
  if (version <= 1) return true;
  // The object's rectangle in the frame, as the engine placed it.
  const RECT whole{0, 0, width, height};
  const RECT& r = target ? *target : whole;
  const int32_t rect[4] = {static_cast<int32_t>(r.left), static_cast<int32_t>(r.top), static_cast<int32_t>(r.right),
                           static_cast<int32_t>(r.bottom)};
  std::memcpy(block + kVfx3DTargetOffset, rect, sizeof rect);
  std::memcpy(block + kVfx3DValuesOffset, &value1, 4);
  std::memcpy(block + kVfx3DValuesOffset + 4, &value2, 4);
  // Just the lowest bit tells the pass; the other bits of this byte belong to the plug-in and are
  // kept.
  if (secondPass) block[kVfx3DPassOffset] |= 1;
  else block[kVfx3DPassOffset] &= static_cast<uint8_t>(~1u);
  return true;
}

// ------------------------------------------------------------------ settings

HRESULT NotifyFirst3DPluginObject(ProjektInfo* movie) {
  // Sends the preview notice to the first 3D object of the first track and answers S_OK once it
  // was sent. If that object has no record or no entry, the search ends with E_FAIL and later
  // objects are not tried.
  if (!movie) return E_FAIL;
  for (SampleInfo* track : TracksOf(movie)) {
    for (PlayListEntry* object : ObjectsOf(track)) {
      if (!Is3DPluginObject(object)) continue;
      PluginMedia* media = GetPluginMedia(object->ple_SourceProjekt);
      if (!object->ple_pEffectData || !media || !media->entry) return E_FAIL;
      media->entry(VFX_SELECT_PREVIEW_NOTICE, RecordSlot(object));
      return S_OK;
    }
    break;  // the first track only
  }
  return E_FAIL;
}

// Opens the plug-in's own settings dialog. For the length of that call the record is lent the
// media folder and the object's name.
void ShowPluginProperties(PlayListEntry* object) {
  if (!IsPluginObject(object) || !object->ple_pEffectData) return;
  ProjektInfo* source = object->ple_SourceProjekt;
  PluginMedia* media = GetPluginMedia(source);
  if (!media || !media->entry) return;
  char folder[kVfxPathSize] = {};
  std::snprintf(folder, sizeof folder, "%s", source->pi_DirName);
  const size_t n = std::strlen(folder);
  // The slash is added only if it and a terminator fit. The buffer began as zeros, so the byte
  // after the slash already ends the text.
  if (n > 0 && n + 1 < sizeof folder && folder[n - 1] != '/') folder[n] = '/';
  auto* record = static_cast<VfxParamRecord*>(object->ple_pEffectData);
  record->mediaFolder = folder;
  record->objectName = object->ple_Name;
  {
    // The settings dialog tells the main window of a changed setting with the
    // address of the record pointer (message 1028): only while it runs is
    // that address taken as one this process handed in.
    JxHandedPointer handed(RecordSlot(object));
    media->entry(VFX_SELECT_SETTINGS, RecordSlot(object));
  }
  // The folder is a local buffer, so both pointers must be gone from the record before this
  // function returns. The record is fetched again because the dialog call may have replaced or
  // removed it.
  if (object->ple_pEffectData) {
    record = static_cast<VfxParamRecord*>(object->ple_pEffectData);
    record->mediaFolder = nullptr;
    record->objectName = nullptr;
  }
}

// Plug-ins may name their record by its own address or by that of the object's pointer, so both
// are accepted. An object without a record matches nothing.
bool UsesPluginRecord(const PlayListEntry* object, const void* record) {
  return object && record && object->ple_pEffectData &&
         (record == &object->ple_pEffectData || record == object->ple_pEffectData);
}

// Takes over the file name that the plug-in left in its private block, so the media project names
// the file now in use.
void UpdatePluginObjectFileName(PlayListEntry* object) {
  if (!object || !object->ple_SourceProjekt || !object->ple_pEffectData) return;
  const auto* record = static_cast<const VfxParamRecord*>(object->ple_pEffectData);
  const auto* block = static_cast<const char*>(record->privateData);
  if (!block) return;
  // The smaller of the real and the stated size limits the search, so a wrong size in the block
  // can't lead the reading past its end.
  const int32_t held = std::min(HeldBlockSize(block), StatedBlockSize(block));
  if (held <= kVfxNoticeNameOffset) return;
  const char* start = block + kVfxNoticeNameOffset;
  const size_t room = static_cast<size_t>(held - kVfxNoticeNameOffset);
  const size_t length = strnlen(start, room);
  if (length == 0 || length == room) return;  // empty, or not ended within the block
  const std::string name(start, length);
  // A plain file name only: it stays in the media's own folder.
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name.find("..") != std::string::npos) {
    TraceLog("%s(%d) UpdatePluginObjectFileName: refused the name %s\n", kUnit, __LINE__, name.c_str());
    return;
  }
  ProjektInfo* media = object->ple_SourceProjekt;
  char folder[kProjektPathSize] = {};
  // The new name replaces the last part of the old path: "/a/b/x.t3d" with the name "y.t3d"
  // becomes "/a/b/y.t3d". Is3DPluginObject looks at this path, so the extension of the new name
  // counts from now on.
  GetFolderOfPath(media->pi_OriginalFileName, folder);
  char path[kProjektPathSize] = {};
  BuildPath(path, folder, name.c_str());
  CopyText(media->pi_OriginalFileName, sizeof media->pi_OriginalFileName, path);
}

// ----------------------------------------------------------------- thumbnail

BITMAPINFOHEADER* GetPluginThumbnail(ProjektInfo* source, PlayListEntry* object) {
  // Renders the plug-in once over two sample pictures and keeps the result in the media data, so
  // later calls just answer it. The picture stays the media's property and callers must not free
  // it. Without an object or its record nothing can be rendered, and the answer is the stored
  // picture or null.
  PluginMedia* media = GetPluginMedia(source);
  if (!media) return nullptr;
  if (media->thumbnail || !media->entry || !object || !object->ple_pEffectData) return media->thumbnail;
  const std::string folder = JxProgramDir() + "/Bitmaps/";
  BITMAPINFOHEADER* a = LoadBmpFileToLpbi24((folder + "Dummy_A.bmp").c_str());
  BITMAPINFOHEADER* b = LoadBmpFileToLpbi24((folder + "Dummy_B.bmp").c_str());
  // Clones are used because the plug-in writes into the pictures and one of them is kept. They are
  // made as MEMTYPE_GRAPHICS, the type with which FreePluginMedia frees the thumbnail.
  BITMAPINFOHEADER* copyA = a ? CloneLpbi(a, GetLpbiPixels(a), MEMTYPE_GRAPHICS) : nullptr;
  BITMAPINFOHEADER* copyB = b ? CloneLpbi(b, GetLpbiPixels(b), MEMTYPE_GRAPHICS) : nullptr;
  FreePictureLpbi(a);
  FreePictureLpbi(b);
  LpbiGeometry ga, gb;
  // Both pictures are described to the plug-in with one rectangle, so differing sizes are refused.
  if (!copyA || !copyB || !GetLpbiGeometryOf(copyA, 24, &ga) || !GetLpbiGeometryOf(copyB, 24, &gb) ||
      ga.width != gb.width || ga.height != gb.height) {
    if (copyA) FreeLpbiBlock(copyA, MEMTYPE_GRAPHICS);
    if (copyB) FreeLpbiBlock(copyB, MEMTYPE_GRAPHICS);
    return nullptr;
  }
  uint8_t result;
  {
    // The frame descriptors are shared with rendering, so the lock is held from filling them until
    // the result has been read.
    std::lock_guard<std::recursive_mutex> hold(VfxCallLock());
    VfxFrameDesc** d = VfxSharedFrameDescriptors();
    if (!d[0] || !d[1] || !d[2]) {
      FreeLpbiBlock(copyA, MEMTYPE_GRAPHICS);
      FreeLpbiBlock(copyB, MEMTYPE_GRAPHICS);
      return nullptr;
    }
    const RECT whole{0, 0, ga.width, ga.height};
    FillFrameDescriptor(copyA, GetLpbiPixels(copyA), d[0], whole);
    FillFrameDescriptor(copyB, GetLpbiPixels(copyB), d[1], whole);
    // The second source and the destination are the same pixels. A result that is not in source 1
    // is therefore in copyB, which is what the choice below relies on.
    FillFrameDescriptor(copyB, GetLpbiPixels(copyB), d[2], whole);
    auto* record = static_cast<VfxParamRecord*>(object->ple_pEffectData);
    record->source1 = &d[0];
    record->source2 = &d[1];
    record->destination = &d[2];
    // 50 of 100 shows the effect halfway, where both pictures take part.
    record->part = 50;
    record->total = 100;
    media->entry(VFX_SELECT_RENDER, RecordSlot(object));
    record = static_cast<VfxParamRecord*>(object->ple_pEffectData);
    // If the plug-in removed its record during the call, 0 stands in for the answer.
    result = record ? record->resultSource : 0;
  }
  // One clone becomes the thumbnail and the other is freed, so exactly one is kept.
  if (result == VFX_RESULT_IN_SOURCE1) {
    media->thumbnail = copyA;
    FreeLpbiBlock(copyB, MEMTYPE_GRAPHICS);
  } else {
    media->thumbnail = copyB;
    FreeLpbiBlock(copyA, MEMTYPE_GRAPHICS);
  }
  return media->thumbnail;
}

// Draws nothing when there is no picture; the whole thumbnail is fitted into the given rectangle.
void DrawPluginThumbnail(HDC dc, ProjektInfo* media, const RECT* rect, PlayListEntry* object) {
  if (!dc || !rect) return;
  BITMAPINFOHEADER* picture = GetPluginThumbnail(media, object);
  if (!picture) return;
  LpbiGeometry g;
  if (!GetLpbiGeometry(picture, &g)) return;
  const RECT source{0, 0, g.width, g.height};
  PaintVideoWithDrawDib(media, dc, rect, picture, &source, 0);
}

// ----------------------------------------------------------------- direction

namespace {
// An alpha transition object: its two luminance thresholds run the wipe one
// way (the first not above the second) or the other.
bool IsAlphaTransitionObject(const PlayListEntry* object) { return object->ple_VideoMixFlags & VMF_ALPHA; }
}  // namespace

// Sets the direction, 1 for reverse and any other value for forwards, and brings the thresholds of
// an alpha object into line. It leaves PLE_TRANS_DIR alone, so a direction set here can still be
// decided anew.
void SetObjectReverse(PlayListEntry* object, int32_t direction) {
  if (!object) return;
  const bool reverse = direction == 1;
  if (reverse) object->ple_Flags |= PLE_TRANS_REVERSE;
  else object->ple_Flags &= ~PLE_TRANS_REVERSE;
  if (!IsAlphaTransitionObject(object)) return;
  int32_t* range = object->ple_AlphaLumaRange;
  // Reverse wants the first threshold not above the second, forwards the opposite. Reverse with
  // 200 and 50 swaps them to 50 and 200, while reverse with 50 and 200 leaves them. Equal
  // thresholds look the same either way.
  if ((range[0] > range[1]) == reverse) std::swap(range[0], range[1]);
}

// Answers 1 for reverse and 2 for forwards, also 2 without an object. This is more than a getter:
// for an alpha object it may change the flags.
int32_t GetPluginDirection(PlayListEntry* object) {
  if (!object) return 2;
  if (IsAlphaTransitionObject(object)) {
    // The thresholds tell the direction they were left in.
    const int32_t* range = object->ple_AlphaLumaRange;
    const bool reverse = object->ple_Flags & PLE_TRANS_REVERSE;
    // Thresholds of 50 and 200 on an object marked forwards turn its mark to reverse.
    // PLE_TRANS_DIR is set with it, so DecidePluginDirection won't overrule the corrected
    // direction later. Equal thresholds decide nothing and the mark stays.
    if (range[0] < range[1] && !reverse) object->ple_Flags |= PLE_TRANS_REVERSE | PLE_TRANS_DIR;
    else if (range[1] < range[0] && reverse) object->ple_Flags = (object->ple_Flags & ~PLE_TRANS_REVERSE) | PLE_TRANS_DIR;
  }
  return (object->ple_Flags & PLE_TRANS_REVERSE) ? 1 : 2;
}

namespace {

// True when the object starts while the other, a visual object, is showing; both ends count. With
// the other from 1000 to 5000, starts at 1000 and at 5000 are both covered.
bool Covers(const PlayListEntry* other, const PlayListEntry* object) {
  return other != object && (KindOf(other) & kVisualKinds) && object->ple_StartZeit >= other->ple_StartZeit &&
         object->ple_StartZeit <= other->ple_TempEndZeit;
}

// Answers the first covering object in track order; FindBackwards answers the last. They differ
// where two objects overlap at the start in question.
PlayListEntry* FindForwards(SampleInfo* track, const PlayListEntry* object) {
  for (PlayListEntry* other : ObjectsOf(track))
    if (Covers(other, object)) return other;
  return nullptr;
}

PlayListEntry* FindBackwards(SampleInfo* track, const PlayListEntry* object) {
  PlayListEntry* found = nullptr;
  for (PlayListEntry* other : ObjectsOf(track))
    if (Covers(other, object)) found = other;
  return found;
}

}  // namespace

// Chooses the direction from the neighbours the object is mixed with, unless PLE_TRANS_DIR says
// that it is settled. Transitions and objects found in no open movie are set to reverse.
void DecidePluginDirection(PlayListEntry* object) {
  if (!object || (object->ple_Flags & PLE_TRANS_DIR)) return;
  if (object->ple_Flags2 & PLE2_TRANSITION) {
    SetObjectReverse(object, 1);
    return;
  }
  ProjektInfo* movie = nullptr;
  std::vector<SampleInfo*> tracks;
  int32_t k = -1;
  ForEachOpenMovie([&](ProjektInfo* p) {
    // The walk can't be stopped, so once the movie is known the remaining ones are passed over.
    if (movie) return;
    std::vector<SampleInfo*> list;
    int32_t index = 0, at = -1;
    for (SampleInfo* track : TracksOf(p)) {
      for (PlayListEntry* o : ObjectsOf(track))
        if (o == object) at = index;
      list.push_back(track);
      ++index;
    }
    // k is the index of the object's track, and tracks keeps the order of the movie, so k - 1 is
    // the track above.
    if (at >= 0) movie = p, tracks = list, k = at;
  });
  if (!movie) {
    SetObjectReverse(object, 1);
    return;
  }
  const int32_t last = static_cast<int32_t>(tracks.size()) - 1;
  PlayListEntry* above = nullptr;
  // The track directly above is asked first. The two loops after it run their outer body at most
  // once and search from their start down to the last track. With k = 3 and last = 5 the order is
  // track 2, then 1 to 5, then 0 to 5, ending at the first hit.
  if (k > 0) {
    above = FindForwards(tracks[k - 1], object);
    for (int32_t from = k - 2; !above && from >= 0 && from <= last; from = -1)
      for (int32_t t = from; !above && t <= last; ++t) above = FindBackwards(tracks[t], object);
    for (int32_t from = k - 3; !above && from >= 0 && from <= last; from = -1)
      for (int32_t t = from; !above && t <= last; ++t) above = FindBackwards(tracks[t], object);
  }
  PlayListEntry* below = nullptr;
  // This can find something new only for k = 0 or 1; from k = 2 on, the loops above have already
  // been through these tracks.
  for (int32_t t = k + 1; !below && k < last && t <= last; ++t) below = FindBackwards(tracks[t], object);
  // A neighbour above that starts earlier gives reverse, one starting together with the object
  // gives forwards; for a neighbour below it is the other way round. An object at 5000 under one
  // that starts at 1000 is therefore set to reverse.
  if (above) SetObjectReverse(object, above->ple_StartZeit == object->ple_StartZeit ? 2 : 1);
  else if (below) SetObjectReverse(object, below->ple_StartZeit == object->ple_StartZeit ? 1 : 2);
  else SetObjectReverse(object, 1);
}

bool ProjektHas3DTransitions(ProjektInfo* movie) {
  // Other kinds of project answer false without a look at their tracks.
  if (!movie || movie->pi_Type != PROJEKT_MOVIE) return false;
  for (SampleInfo* track : TracksOf(movie))
    for (PlayListEntry* o : ObjectsOf(track))
      if (Is3DPluginObject(o)) return true;
  return false;
}

// True means that the background update may go on. With DirectX, or with no open movie using a 3D
// transition, the answer comes without a message. Otherwise the user is told, with the choice not
// to see it again, and the answer is false.
bool Check3DTransitionsForBackgroundUpdate() {
  if (Is3DUsingDirectX() || !SampleBase) return true;
  bool found = false;
  // Once one movie has been found, the others are no longer searched.
  for (ProjektInfo* movie : ProjektsIn(&SampleBase->sb_PLProjektList)) found = found || ProjektHas3DTransitions(movie);
  if (!found) return true;
  CFlexReq req(nullptr, 1);
  req.SetDontShowAgainMode(2, "IDS_3DVFX_OGL_THREADED_ERROR_3");
  req.SetTextById(6555);
  req.SetButtonText(0, "OK");
  req.Run();
  return false;
}

// --------------------------------------------------------------- lifetime

void FreeVfxGlobals() {
  // Both belong to the whole program and not to one object, so this has its place after the last
  // plug-in call.
  FreeVfxFrameDescriptors();
  FreeHostHandles();
}

// Ties the plug-in data to the lifetime of its owners: media projects, objects and tracks. The
// records of objects are the one kind with a copy function. Until this has run MediaKindId finds
// nothing, and plug-in media behave as if they had no data.
void RegisterVfxAttachments() {
  std::lock_guard<std::mutex> hold(HostLock());
  RegisterAttachmentKind<ProjektInfo>({kPluginMediaKind, nullptr, nullptr, FreePluginMedia});
  RegisterAttachmentKind<PlayListEntry>({kPluginRecordKind, nullptr, CopyObjectRecord, FreeObjectRecord});
  RegisterAttachmentKind<SampleInfo>({kTrackEffectInstanceAttachment, nullptr, nullptr, FreeTrackInstance});
  // Transition records hold a plug-in block as a plain pointer. These two functions let them copy
  // and free it with the same rules as an object's record, the private block included.
  TransitionBlockCalls calls;
  calls.duplicate = [](const void* block) -> void* {
    return DuplicatePluginRecord(static_cast<const VfxParamRecord*>(block));
  };
  calls.release = [](void* block) { FreePluginRecord(static_cast<VfxParamRecord*>(block)); };
  SetTransitionBlockCalls(calls);
}

}  // namespace vfx
