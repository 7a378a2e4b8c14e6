/*
 * Turns a list of files or media items into objects of a movie, in one of seven insert modes
 * chosen by number or class ID. Apart from mode 1, which makes a clip for each file, a strategy
 * object keeps a CVirtClip member, a temporary project into which the files are loaded first. The
 * strategy then makes room in the movie, removes an object or fills a placeholder chain, brings
 * the clip's objects across and lets go of the clip. Loading goes through AddFileToArrangement
 * with the clip as its target, so a clip gets its objects by the same entry as a movie. One
 * current strategy is held in a global and shared by its callers.
 */
#include "model/insert/AddFileStrategies.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>

#include "core/log/Logger.h"
#include "core/text/ResString.h"
#include "core/memory/TypedMemory.h"
#include "core/system/Requesters.h"
#include "model/edit/BlockOperations.h"
#include "model/edit/SplitDelete.h"
#include "model/edit/TrackRanges.h"
#include "model/insert/AddFile.h"
#include "model/insert/FileKinds.h"
#include "model/insert/ImportMedia.h"
#include "model/insert/InsertServices.h"
#include "model/media/MediaProjekts.h"
#include "model/objects/ObjectDrag.h"
#include "model/objects/ObjectOverlaps.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/Lookups.h"
#include "model/records/ObjectPosition.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "model/records/Undo.h"
#include "model/records/Markers.h"
#include "records/Ranges.h"
#include "model/services/Notifications.h"
#include "model/services/Traversal.h"
#include "platform/win/Interlocked.h"
#include "model/services/NewMovies.h"
#include "model/services/ObjectHelpers.h"
#include "model/services/ProjektSizeTempo.h"
#include "model/records/ShellServices.h"
#include "model/records/ViewServices.h"

namespace {

constexpr int32_t kLogInfo = 1;
constexpr int32_t kLogWarning = 3;
constexpr int32_t kLogError = 4;
constexpr const char* kStrategyUnit = "AddFileToArrangement.cpp";
constexpr uint32_t kClipFileFlags = 0x20;
// The fixed identity used when no fresh one can be made.
JX_DEFINE_GUID(kFallbackClipGuid, 0x34192519, 0xBBC7, 0x4AEC, 0xAE, 0xAD, 0x76, 0xBA, 0x5E, 0xD7, 0x83, 0xC1);

// Incremented for each clip name, so two names made in one run differ even when both had to use
// the fallback GUID.
std::atomic<uint32_t> g_clipCounter{0};
// Read when GetInsertMode has to make the first strategy; changing it later leaves an existing
// strategy as it is.
int32_t g_insertModeSetting = 0;
// Holds one counted reference, given back by SetInsertMode or ReleaseInsertMode.
IAddFileToArrangement* g_currentStrategy = nullptr;

// Declared apart from its body because the format attribute belongs on a declaration. It lets the
// compiler check the arguments against the format string at each call.
void StrategyLog(int32_t level, long line, const char* format, ...) __attribute__((format(printf, 3, 4)));
void StrategyLog(int32_t level, long line, const char* format, ...) {
  char text[1024];
  va_list args;
  // vsnprintf cuts the text at 1023 characters plus the terminator, so a very long path shortens
  // the log line and does not overrun the buffer.
  va_start(args, format);
  std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  LogPrintf(level, "%s(%ld) %s", kStrategyUnit, line, text);
}

struct ModeEntry {
  int32_t mode;
  const GUID* classId;
};
// Both directions of the mode lookup read this one table. A new mode needs a row here and also a
// branch in CreateAddFileToArrangement, which compares the class IDs itself.
const ModeEntry kModeTable[] = {
    {1, &CLSID_AppendFileToArrangement}, {2, &CLSID_VirtClipInsertSelection}, {3, &CLSID_VirtClipInsertTracks},
    {4, &CLSID_VirtClipInsertAllTracks}, {5, &CLSID_AddFileReplace},          {6, &CLSID_VirtClipOverwrite},
    {7, &CLSID_AddFileToTemplate},
};

ProjektInfo* StrategyActive() {
  return shell::GetActiveProjekt();
}


// Style and user effect files get 0xA0, which is ADD_NO_EXPLORER_MARK with ADD_NO_TITLE_REDIRECT
// added; other files get the 0x20 alone. The service pointer is tested first because it may be
// unset, and the file then counts as an ordinary one.
uint32_t FileFlagsOf(const std::string& path) {
  const InsertServices& services = GetInsertServices();
  bool style = services.isStyleOrUserEffectFile && services.isStyleOrUserEffectFile(path.c_str());
  return style ? 0xA0 : kClipFileFlags;
}

// The end of the last real object on the track. A closing object flagged PLE_PLACEHOLDER_END does
// not count, so with objects ending at 4000 and 4500, the second one flagged, the result is 4000.
// An empty track, or one holding just the flagged object, gives 0.
int32_t TrackEndSkippingHidden(SampleInfo* track) {
  PlayListEntry* last = LastObject(track);
  if (last && (last->ple_Flags & PLE_PLACEHOLDER_END)) {
    last = PrevObject(last);
  }
  return last ? last->ple_EndZeit : 0;
}

// An object index on a track turned into its start (past the end: the end of the last object).
int32_t IndexToTime(ProjektInfo* movie, int32_t track, int32_t index) {
  SampleInfo* t = GetTrackAtIndex(movie, track);
  if (!t) return 0;
  if (index >= 0 && index < t->si_PlayListEntries)
    return ObjectAt(t, index)->ple_StartZeit;
  return TrackEndSkippingHidden(t);
}

// Reference counting for the strategies. The count starts at 1, so whoever creates a strategy
// already owns a reference and must Release it. A successful QueryInterface adds another one for
// the caller.
class CAddFileToArrangementBase : public IAddFileToArrangement {
 public:
  virtual ~CAddFileToArrangementBase() = default;
  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(riid, IID_IAddFileToArrangement) || IsEqualIID(riid, IID_IUnknown)) {
      *out = static_cast<IAddFileToArrangement*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The new count is kept in a local because the object may be gone after the delete and refs_
    // can then no longer be read.
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 private:
  std::atomic<ULONG> refs_{1};
};

// Mode 1: behind the last object of the file's track.
class CAppendFileToArrangement : public CAddFileToArrangementBase {
 public:
  int32_t GetMode() override { return 1; }
  HRESULT AddFile(const AddFileRecord* file, uint32_t flags) override {
    ProjektInfo* movie = StrategyActive();
    if (!file) return E_POINTER;
    if (!movie) return E_FAIL;
    StrategyLog(kLogInfo, __LINE__, "CAddFileToArrangement::Add:  INFO received file %s to append\n",
                file->afr_Path.c_str());
    // The end of the track is read before the file is loaded, and the clip is a local of this
    // call, so each appended file has a clip of its own. PasteAt copies the objects, which is why
    // the clip can be closed straight afterwards whatever the result was.
    int32_t track = GetTargetTrackForFile(movie, file->afr_Path.c_str());
    int32_t position = TrackEndSkippingHidden(GetTrackAtIndex(movie, track));
    CVirtClip clip;
    HRESULT hr = clip.AddFileRange(file, 0, 0);
    if (hr == S_OK) hr = clip.PasteAt(movie, position, track);
    if (hr == S_OK) RefreshAfterInsert(movie, flags);
    clip.Close();
    return hr;
  }
  HRESULT AddFiles(const AddFilePaths& paths, uint32_t flags) override {
    if (paths.empty()) return S_FALSE;
    int32_t done = 0;
    HRESULT firstError = S_OK;
    for (const std::string& path : paths) {
      AddFileRecord record;
      record.afr_Path = path;
      // The single adds run without an undo step, so that the whole list becomes one step below.
      // Each file still looks up the track end afresh and so lands behind the one before it.
      HRESULT hr = AddFile(&record, flags | ADDF_NO_UNDO);
      if (hr == S_OK) {
        ++done;
        StrategyLog(kLogInfo, __LINE__, "CAddFileToArrangement::Add:  INFO file %s appended to arrangement\n",
                    path.c_str());
      } else {
        if (firstError == S_OK) firstError = hr;
        StrategyLog(kLogError, __LINE__, "CAddFileToArrangement::Add:  ERROR failed to append file %s to arrangement\n",
                    path.c_str());
      }
    }
    ProjektInfo* movie = StrategyActive();
    if (movie && !(flags & ADDF_NO_UNDO) && done > 0) CreateUndoProjekt(movie);
    // Of three files, three successes give S_OK, one or two give S_FALSE, and none gives the error
    // of the first file that failed. A failed file does not stop the rest.
    return done == static_cast<int32_t>(paths.size()) ? S_OK : done > 0 ? S_FALSE : firstError;
  }
  HRESULT AddMediaItem(const AddMediaItemRecord*, uint32_t) override { return NotImplemented(__LINE__); }
  HRESULT AddFilesAt(const AddFilePaths&, ProjektInfo*, int32_t, int32_t, uint32_t) override {
    return NotImplemented(__LINE__);
  }
  HRESULT AddFileAt(const AddFileRecord*, ProjektInfo*, int32_t, int32_t, uint32_t) override {
    return NotImplemented(__LINE__);
  }

 private:
  static HRESULT NotImplemented(long line) {
    StrategyLog(kLogError, line, "CAppendFileToArrangement::Add:  ERROR not implimented\n");
    return E_NOTIMPL;
  }
};

enum class ClipOperation { InsertSelection, InsertTracks, InsertAllTracks, Overwrite };

// Modes 2, 3, 4 and 6: the files go into a clip, which then goes into the
// movie at the position (ripple on the clip's tracks or on all, or overwrite).
class CAddFileToArrangementVirtClip : public CAddFileToArrangementBase {
 public:
  CAddFileToArrangementVirtClip(int32_t mode, ClipOperation operation) : mode_(mode), operation_(operation) {}
  int32_t GetMode() override { return mode_; }

  HRESULT AddFileAt(const AddFileRecord* file, ProjektInfo* movie, int32_t position, int32_t track,
                    uint32_t flags) override {
    if (!movie) return E_INVALIDARG;
    if (!file) return E_POINTER;
    HRESULT hr = clip_.AddFileRange(file, 0, 0);
    if (hr == S_OK) hr = Run(movie, position, track, flags);
    clip_.Release();
    return hr;
  }
  HRESULT AddFilesAt(const AddFilePaths& paths, ProjektInfo* movie, int32_t position, int32_t track,
                     uint32_t flags) override {
    if (!movie) return E_INVALIDARG;
    HRESULT added = clip_.AddFiles(paths);
    HRESULT hr = FAILED(added) ? added : Run(movie, position, track, flags);
    clip_.Release();
    // When the insertion succeeds, the result of loading is returned, so an S_FALSE from
    // CVirtClip::AddFiles (some files could not be loaded) still reaches the caller.
    return hr == S_OK ? added : hr;
  }
  HRESULT AddFile(const AddFileRecord* file, uint32_t flags) override {
    ProjektInfo* movie = StrategyActive();
    if (!movie) return E_FAIL;
    if (!file) return E_POINTER;
    // Without an explicit place the file goes to the left edge of the movie's range, on the track
    // that GetTargetTrackForFile picks for it.
    return AddFileAt(file, movie, movie->pi_RangeInfo.ri_Left, GetTargetTrackForFile(movie, file->afr_Path.c_str()),
                     flags);
  }
  HRESULT AddFiles(const AddFilePaths& paths, uint32_t flags) override {
    ProjektInfo* movie = StrategyActive();
    if (!movie) return E_FAIL;
    if (paths.empty()) return S_FALSE;
    // The first path alone decides the target track for the whole list.
    return AddFilesAt(paths, movie, movie->pi_RangeInfo.ri_Left, GetTargetTrackForFile(movie, paths[0].c_str()),
                      flags);
  }
  HRESULT AddMediaItem(const AddMediaItemRecord* item, uint32_t flags) override {
    ProjektInfo* movie = StrategyActive();
    if (!item || !item->ami_Media) return E_INVALIDARG;
    if (!movie) return E_FAIL;
    ProjektInfo* clip = clip_.Ensure();
    if (!clip) return E_FAIL;
    PlayListEntry* video = ImportMediaFile(item->ami_Media, 0, INT_MAX, clip, 2, 0, 0x8025 | IMPORT_TRACK_AS_GIVEN);
    HRESULT hr = video ? S_OK : E_FAIL;
    if (video && item->ami_Sound) {
      // The sound goes on the clip's second track at the start of the picture. If it cannot be
      // imported the result is E_FAIL and Run is skipped, so the picture does not enter the movie
      // without its sound.
      PlayListEntry* sound = ImportMediaFile(item->ami_Sound, 1, video->ple_StartZeit, clip, 2, 0,
                                             0x8025 | IMPORT_TRACK_AS_GIVEN | IMPORT_POSITION_GIVEN);
      if (!sound) hr = E_FAIL;
      else {
        // Picture and sound get one new group ID, after their former IDs were saved. PasteAt later
        // maps that ID to another free one, the same for both, so the pair stays together in the
        // movie.
        int32_t group = GetFreeGroupId();
        video->ple_SavedGroupId = video->ple_GroupId;
        sound->ple_SavedGroupId = sound->ple_GroupId;
        video->ple_GroupId = sound->ple_GroupId = group;
        int32_t end = 0;
        SplitLinkedObjectsAtLength(clip, &video, 1, sound, &end, true);
      }
    }
    char path[kProjektPathSize] = {};
    GetMediaProjektPath(item->ami_Media, path, sizeof(path));
    if (hr == S_OK) hr = Run(movie, movie->pi_RangeInfo.ri_Left, GetTargetTrackForFile(movie, path), flags);
    clip_.Release();
    return hr;
  }

 private:
  // Makes room in the movie and pastes the clip. The tracks concerned are as many as lie between
  // the first and last used track of the clip, empty ones in between included. A failed step skips
  // the paste and the refresh, but splits already made stay in the movie.
  HRESULT Run(ProjektInfo* movie, int32_t position, int32_t track, uint32_t flags) {
    // The index refers to the track the caller named, so it is converted before the target track
    // is moved to fit.
    if (flags & ADDF_INDEX) position = IndexToTime(movie, track, position);
    int32_t length = clip_.Length();
    int32_t first = 0, last = 0;
    if (!clip_.UsedTracks(&first, &last)) {
      StrategyLog(kLogWarning, __LINE__, operation_ == ClipOperation::Overwrite
                                             ? "CVirtClip::Overwrite:  WARNING nothing in clip VIP to insert\n"
                                             : "CVirtClip::InsertTracks:  WARNING nothing in clip VIP to insert\n");
      return E_FAIL;
    }
    int32_t count = last - first + 1;
    int32_t target = track;
    // Moves the block up so that it fits: with 8 tracks in the movie, 3 used by the clip and track
    // 7 asked for, the target becomes 5. If the clip needs more tracks than the movie has, the
    // result is negative and is set to 0; PasteAt then stops at the last existing track.
    if (target + count > movie->pi_SampleInfos) target = movie->pi_SampleInfos - count;
    if (target < 0) target = 0;
    HRESULT hr = S_OK;
    switch (operation_) {
      case ClipOperation::InsertAllTracks:
        // The split has to come before the shift, because ShiftObjectsRight takes objects by their
        // start. An object from 500 to 1500 with an insertion at 1000 first becomes 500 to 1000
        // and 1000 to 1500, and then its second half moves right by the clip length.
        hr = SplitObjectsAtPosition(movie, position, 0, movie->pi_SampleInfos - 1);
        if (hr == S_OK) hr = ShiftObjectsRight(movie, position, length, false, 0, movie->pi_SampleInfos - 1);
        break;
      case ClipOperation::InsertSelection:
      case ClipOperation::InsertTracks:
        hr = SplitObjectsAtPosition(movie, position, target, target + count - 1);
        if (hr == S_OK)
          hr = ShiftObjectsRight(movie, position, length, operation_ == ClipOperation::InsertSelection, target,
                                 target + count - 1);
        break;
      case ClipOperation::Overwrite:
        // Nothing is shifted here: the time span the clip will cover is emptied on its target
        // tracks, and what lies behind it keeps its place.
        hr = ClearTrackRange(movie, position, length, target, target + count - 1);
        break;
    }
    if (hr == S_OK) hr = clip_.PasteAt(movie, position, target);
    if (hr == S_OK) RefreshAfterInsert(movie, flags);
    return hr;
  }

  int32_t mode_;
  ClipOperation operation_;
  CVirtClip clip_;
};

// Mode 5: the file takes the place of an object.
class CAddFileToArrangementReplace : public CAddFileToArrangementBase {
 public:
  int32_t GetMode() override { return 5; }
  HRESULT AddFileAt(const AddFileRecord* file, ProjektInfo* movie, int32_t position, int32_t track,
                    uint32_t flags) override {
    if (!movie || !file || track < 0 || track >= movie->pi_SampleInfos) return E_INVALIDARG;
    // The clip is filled before the search, because without ADDF_INDEX or ADDF_AT_POSITION
    // FindObjectToReplace uses the clip's length. If no object fits, the file is pasted as a new
    // one instead.
    HRESULT hr = clip_.AddFileRange(file, 0, 0);
    if (hr == S_OK) {
      PlayListEntry* old = FindObjectToReplace(movie, track, position, flags);
      if (old) {
        hr = ReplaceObject(old, movie, flags);
      } else {
        if (flags & ADDF_INDEX) position = IndexToTime(movie, track, position);
        hr = clip_.PasteAtAppendPosition(movie, position, track);
      }
      if (hr == S_OK) RefreshAfterInsert(movie, flags);
    }
    clip_.Release();
    return hr;
  }
  HRESULT AddFilesAt(const AddFilePaths& paths, ProjektInfo* movie, int32_t position, int32_t track,
                     uint32_t flags) override {
    if (paths.empty()) return S_FALSE;
    if (!movie || track < 0 || track >= movie->pi_SampleInfos) return E_INVALIDARG;
    int32_t done = 0;
    // The search comes before the conversion of position, since it expects the raw index when
    // ADDF_INDEX is set. The clip is still empty at this point, so its length counts as 0 and an
    // object that covers the position is enough.
    PlayListEntry* next = FindObjectToReplace(movie, track, position, flags);
    if (flags & ADDF_INDEX) position = IndexToTime(movie, track, position);
    // The files replace successive objects of the track. Once the objects run out, the remaining
    // files are laid one behind the other from the end of the track. A file that cannot be loaded
    // uses up neither an object nor a position.
    for (const std::string& path : paths) {
      AddFileRecord record;
      record.afr_Path = path;
      if (clip_.AddFileRange(&record, 0, 0) != S_OK) {
        StrategyLog(kLogError, __LINE__,
                    "CAddFileToArrangementReplace::Add:  ERROR failed to replace PLE with file %s to arrangement\n",
                    path.c_str());
        clip_.Release();
        continue;
      }
      if (next) {
        // The neighbour is fetched first, because ReplaceObject takes this object out of the
        // track.
        PlayListEntry* after = GetNextVisibleObject(next);
        if (ReplaceObject(next, movie, flags | ADDF_NO_UNDO) == S_OK) ++done;
        StrategyLog(kLogInfo, __LINE__, "CAddFileToArrangementReplace::Add:  INFO replaced PLE with file %s\n",
                    path.c_str());
        next = after;
        if (!next) position = TrackEndSkippingHidden(GetTrackAtIndex(movie, track));
      } else {
        int32_t length = clip_.Length();
        if (clip_.PasteAt(movie, position, track) == S_OK) ++done;
        // Moves on by the clip's length even if the paste failed, so the files after it keep their
        // planned places.
        position += length;
        StrategyLog(kLogInfo, __LINE__,
                    "CAddFileToArrangementReplace::Add:  INFO added file %s to arrangement - no PLE to replace\n",
                    path.c_str());
      }
      clip_.Release();
    }
    RefreshAfterInsert(movie, flags);
    return done == static_cast<int32_t>(paths.size()) ? S_OK : done > 0 ? S_FALSE : E_FAIL;
  }
  // Replaces each selected object with the same file, or, with ADDF_CTRL, the objects whose source
  // has the same path as the first selected one. The search starts afresh after each replacement,
  // as the previous target has left the movie. One replacement is enough for S_OK.
  HRESULT AddFile(const AddFileRecord* file, uint32_t flags) override {
    ProjektInfo* movie = StrategyActive();
    if (!movie || !file) return E_FAIL;
    SampleInfo* track = nullptr;
    PlayListEntry* target = GetFirstSelectedObject(movie, &track);
    if (!target) return E_FAIL;
    HRESULT hr = S_OK;
    int32_t replaced = 0;
    char targetPath[kProjektPathSize] = {};
    GetMediaProjektPath(target->ple_SourceProjekt, targetPath, sizeof(targetPath));
    // The path is copied before the loop, because the first replacement removes the object it
    // comes from.
    std::string sameFile = targetPath;
    // The limit ends the loop in case the search keeps finding a match after each replacement. The
    // clip is filled again in each round, since ReplaceObject takes the object out of it.
    for (int guard = 0; guard < 10000 && target && hr == S_OK; ++guard) {
      hr = clip_.AddFileRange(file, 0, 0);
      if (hr == S_OK) hr = ReplaceObject(target, movie, flags | ADDF_NO_UNDO);
      clip_.Release();
      if (hr == S_OK) ++replaced;
      target = (flags & ADDF_CTRL) ? FindObjectOfSameFile(movie, sameFile) : GetFirstSelectedObject(movie, nullptr);
    }
    RefreshAfterInsert(movie, flags);
    return replaced > 0 ? S_OK : hr;
  }
  // A single file replaces the whole selection through AddFile. With several files each one takes
  // the object that is first in the selection at that moment, and files left over when the
  // selection is used up count as failed.
  HRESULT AddFiles(const AddFilePaths& paths, uint32_t flags) override {
    if (paths.size() == 1) {
      AddFileRecord record;
      record.afr_Path = paths[0];
      return AddFile(&record, flags);
    }
    ProjektInfo* movie = StrategyActive();
    if (!movie) return E_FAIL;
    int32_t done = 0;
    for (const std::string& path : paths) {
      PlayListEntry* target = GetFirstSelectedObject(movie, nullptr);
      AddFileRecord record;
      record.afr_Path = path;
      HRESULT hr = target ? clip_.AddFileRange(&record, 0, 0) : E_FAIL;
      if (hr == S_OK) hr = ReplaceObject(target, movie, flags | ADDF_NO_UNDO);
      clip_.Release();
      if (hr == S_OK) ++done;
      StrategyLog(hr == S_OK ? kLogInfo : kLogError, __LINE__,
                  hr == S_OK ? "CAddFileToArrangementReplace::Add:  INFO replaced PLE with file %s\n"
                             : "CAddFileToArrangementReplace::Add:  ERROR failed to replace PLE with file %s\n",
                  path.c_str());
    }
    RefreshAfterInsert(movie, flags);
    return done == static_cast<int32_t>(paths.size()) ? S_OK : done > 0 ? S_FALSE : E_FAIL;
  }
  HRESULT AddMediaItem(const AddMediaItemRecord* item, uint32_t flags) override {
    ProjektInfo* movie = StrategyActive();
    if (!item || !item->ami_Media) return E_INVALIDARG;
    PlayListEntry* target = movie ? GetFirstSelectedObject(movie, nullptr) : nullptr;
    if (!target) return E_FAIL;
    ProjektInfo* clip = clip_.Ensure();
    HRESULT hr = clip && ImportMediaFile(item->ami_Media, 0, INT_MAX, clip, 2, 0, 0x8025 | IMPORT_TRACK_AS_GIVEN)
                     ? ReplaceObject(target, movie, flags)
                     : E_FAIL;
    clip_.Release();
    return hr;
  }

 private:
  // Three ways to name the object: by index on the track, by a position it lies at, or, without
  // either flag, as an object that spans the whole clip. For position 1000 and a clip of 2000 it
  // must start at 1000 or before and end at 3000 or later.
  PlayListEntry* FindObjectToReplace(ProjektInfo* movie, int32_t track, int32_t position, uint32_t flags) {
    SampleInfo* t = GetTrackAtIndex(movie, track);
    if (!t) return nullptr;
    if (flags & ADDF_INDEX) {
      if (position < 0 || position >= t->si_PlayListEntries) return nullptr;
      return ObjectAt(t, position);
    }
    if (flags & ADDF_AT_POSITION) return FindObjectAtPosition(t, position);
    // Added in 64 bits, since a position near INT_MAX plus the clip length would overflow 32.
    int64_t end = int64_t{position} + clip_.Length();
    for (PlayListEntry* o : ObjectsOf(t)) {
      if (o->ple_StartZeit <= position && o->ple_EndZeit >= end) return o;
    }
    return nullptr;
  }

  static PlayListEntry* FindObjectOfSameFile(ProjektInfo* movie, const std::string& path) {
    for (PlayListEntry* o : MovieObjectsOf(movie)) {
      char own[kProjektPathSize] = {};
      GetMediaProjektPath(o->ple_SourceProjekt, own, sizeof(own));
      if (path == own) return o;
    }
    return nullptr;
  }

  // The clip's first object takes the old object's place, start and fades.
  HRESULT ReplaceObject(PlayListEntry* old, ProjektInfo* movie, uint32_t flags) {
    if (!old || !movie) return E_INVALIDARG;
    ProjektInfo* clip = clip_.Projekt();
    int32_t first = 0, last = 0;
    if (!clip || !clip_.UsedTracks(&first, &last)) {
      StrategyLog(kLogWarning, __LINE__, "CVirtClip::Replace:  WARNING nothing in clip VIP to insert\n");
      return E_FAIL;
    }
    SampleInfo* track = GetTrackOfObject(movie, old);
    SampleInfo* clipTrack = GetTrackAtIndex(clip, first);
    PlayListEntry* fresh = ObjectOfNode(FirstNode(&clipTrack->si_PlayListEntryList));
    // Both objects are checked before anything changes, so a failure up to here leaves the movie
    // as it was.
    if (!track || !fresh) return E_FAIL;
    // Start, end and fades are copied now, because the old object must not be read once it has
    // been removed from the track.
    int32_t start = old->ple_StartZeit;
    int32_t end = old->ple_EndZeit;
    int32_t fadeIn = old->ple_StartOffset;
    int32_t fadeOut = old->ple_EndOffset;
    RemoveObjectFromTrack(track, old);
    // The fresh object itself changes lists and is not copied. It has to leave the clip's list
    // first, as its one node can be linked into one list at a time; closing the clip then no
    // longer touches it.
    RemoveNode(&fresh->ple_MinNode, &clipTrack->si_PlayListEntries);
    int32_t length = fresh->ple_EndZeit - fresh->ple_StartZeit;
    fresh->ple_StartZeit = start;
    fresh->ple_EndZeit = fresh->ple_TempEndZeit = start + length;
    // Kinds without a source range, whose length no source limits, take over the old object's
    // length exactly.
    bool still = (ObjectKind(fresh) & KIND_NO_SOURCE_RANGE) != 0;
    if (still) {
      fresh->ple_EndZeit = fresh->ple_TempEndZeit = end;
    } else if (fresh->ple_EndZeit > end && !(flags & ADDF_SHIFT)) {
      // Material longer than the old object pushes what follows to the right on all tracks. If an
      // object from 1000 to 3000 is replaced by material of 5000, the new end is 6000 and objects
      // from 3000 on move by 3000. If the shift is refused, the 3000 are cut from the end again,
      // in movie time and in the source samples alike. With ADDF_SHIFT neither happens.
      if (ShiftObjectsRight(movie, end, fresh->ple_EndZeit - end, false, 0, movie->pi_SampleInfos - 1) != S_OK) {
        int32_t cut = fresh->ple_EndZeit - end;
        fresh->ple_EndZeit -= cut;
        fresh->ple_TempEndZeit = fresh->ple_EndZeit;
        fresh->ple_EndSample -= cut;
        fresh->ple_OrigEndSample = fresh->ple_EndSample;
      }
    }
    fresh->ple_StartOffset = fadeIn;
    fresh->ple_EndOffset = fadeOut;
    InsertObjectSorted(fresh, track, false);
    UpdateObjectOverlaps(movie, false);
    return S_OK;
  }

  CVirtClip clip_;
};

// Mode 7: the material fills the placeholder chain of a template movie at
// the chosen object.
class CAddFileToTemplateArrangement : public CAddFileToArrangementBase {
 public:
  int32_t GetMode() override { return 7; }
  HRESULT AddFileAt(const AddFileRecord* file, ProjektInfo* movie, int32_t position, int32_t track,
                    uint32_t flags) override {
    if (!movie) return E_INVALIDARG;
    if (!file) return E_POINTER;
    HRESULT hr = clip_.AddFileRange(file, 0, 0);
    if (hr == S_OK) hr = FillAt(movie, position, track, flags);
    clip_.Release();
    return hr;
  }
  HRESULT AddFilesAt(const AddFilePaths& paths, ProjektInfo* movie, int32_t position, int32_t track,
                     uint32_t flags) override {
    if (!movie) return E_INVALIDARG;
    // A single file goes through AddFileAt, so a load failure is reported directly; a longer list
    // can succeed in part and then returns S_FALSE.
    if (paths.size() == 1) {
      AddFileRecord record;
      record.afr_Path = paths[0];
      return AddFileAt(&record, movie, position, track, flags);
    }
    HRESULT added = clip_.AddFiles(paths);
    HRESULT hr = FAILED(added) ? added : FillAt(movie, position, track, flags);
    clip_.Release();
    return hr == S_OK ? added : hr;
  }
  HRESULT AddFile(const AddFileRecord* file, uint32_t flags) override {
    if (!file) return E_POINTER;
    ProjektInfo* movie = nullptr;
    int32_t position = 0, track = 0;
    if (!SelectedTarget(&movie, &position, &track)) return E_FAIL;
    return AddFileAt(file, movie, position, track, flags);
  }
  HRESULT AddFiles(const AddFilePaths& paths, uint32_t flags) override {
    if (paths.empty()) return S_FALSE;
    ProjektInfo* movie = nullptr;
    int32_t position = 0, track = 0;
    if (!SelectedTarget(&movie, &position, &track)) return E_FAIL;
    return AddFilesAt(paths, movie, position, track, flags);
  }
  HRESULT AddMediaItem(const AddMediaItemRecord* item, uint32_t flags) override {
    if (!item || !item->ami_Media) return E_INVALIDARG;
    ProjektInfo* movie = nullptr;
    int32_t position = 0, track = 0;
    if (!SelectedTarget(&movie, &position, &track)) return E_FAIL;
    ProjektInfo* clip = clip_.Ensure();
    HRESULT hr = clip && ImportMediaFile(item->ami_Media, 0, INT_MAX, clip, 2, 0, 0x8025 | IMPORT_TRACK_AS_GIVEN)
                     ? FillAt(movie, position, track, flags)
                     : E_FAIL;
    clip_.Release();
    return hr;
  }

 private:
  // The first selected object of the active movie is the placeholder to fill.
  static bool SelectedTarget(ProjektInfo** movie, int32_t* position, int32_t* track) {
    *movie = StrategyActive();
    if (!*movie) return false;
    SampleInfo* owner = nullptr;
    PlayListEntry* target = GetFirstSelectedObject(*movie, &owner);
    if (!target || !owner) return false;
    *position = target->ple_StartZeit;
    *track = GetTrackIndex(*movie, owner);
    return *track >= 0;
  }

  HRESULT FillAt(ProjektInfo* movie, int32_t position, int32_t trackIndex, uint32_t flags) {
    SampleInfo* track = GetTrackAtIndex(movie, trackIndex);
    PlayListEntry* object = track ? FindObjectAtPosition(track, position) : nullptr;
    if (!object) {
      StrategyLog(kLogError, __LINE__, "CAddFileToTemplateArrangement::Add:  ERROR finding PLE to replace\n");
      return E_FAIL;
    }
    HRESULT hr = FillTemplateChain(clip_, object, track, movie);
    if (hr == S_OK) RefreshAfterInsert(movie, flags);
    return hr;
  }

  CVirtClip clip_;
};

}  // namespace

// The out pointer may be null, which makes the call a plain check that the mode exists.
// ClassIDtoMode works the same way in the other direction.
HRESULT ModeToClassID(int32_t mode, CLSID* classId) {
  for (const ModeEntry& entry : kModeTable)
    if (entry.mode == mode) {
      if (classId) *classId = *entry.classId;
      return S_OK;
    }
  StrategyLog(kLogError, __LINE__, "CAddFileToArrangement::ModeToClassID:  ERROR invalid mode: %d\n", mode);
  return E_FAIL;
}

HRESULT ClassIDtoMode(REFCLSID classId, int32_t* mode) {
  for (const ModeEntry& entry : kModeTable)
    if (IsEqualGUID(*entry.classId, classId)) {
      if (mode) *mode = entry.mode;
      return S_OK;
    }
  StrategyLog(kLogError, __LINE__, "CAddFileToArrangement::ClassIDtoMode:  ERROR invalid class ID: %s\n",
              JxGuidToString(classId).c_str());
  return E_FAIL;
}

// The caller owns the returned reference. The out pointer is cleared first, so it is null after an
// unknown class ID or a failed allocation.
HRESULT CreateAddFileToArrangement(REFCLSID classId, IAddFileToArrangement** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  IAddFileToArrangement* made = nullptr;
  if (IsEqualGUID(classId, CLSID_AppendFileToArrangement)) made = new (std::nothrow) CAppendFileToArrangement();
  else if (IsEqualGUID(classId, CLSID_VirtClipInsertSelection))
    made = new (std::nothrow) CAddFileToArrangementVirtClip(2, ClipOperation::InsertSelection);
  else if (IsEqualGUID(classId, CLSID_VirtClipInsertTracks))
    made = new (std::nothrow) CAddFileToArrangementVirtClip(3, ClipOperation::InsertTracks);
  else if (IsEqualGUID(classId, CLSID_VirtClipInsertAllTracks))
    made = new (std::nothrow) CAddFileToArrangementVirtClip(4, ClipOperation::InsertAllTracks);
  else if (IsEqualGUID(classId, CLSID_VirtClipOverwrite))
    made = new (std::nothrow) CAddFileToArrangementVirtClip(6, ClipOperation::Overwrite);
  else if (IsEqualGUID(classId, CLSID_AddFileReplace)) made = new (std::nothrow) CAddFileToArrangementReplace();
  else if (IsEqualGUID(classId, CLSID_AddFileToTemplate)) made = new (std::nothrow) CAddFileToTemplateArrangement();
  else return E_INVALIDARG;
  if (!made) return E_OUTOFMEMORY;
  *out = made;
  return S_OK;
}

void SetInsertModeSetting(int32_t mode) { g_insertModeSetting = mode; }

// Returns the shared pointer without adding a reference: it is null until GetInsertMode or
// SetInsertMode has made a strategy, and a caller that keeps it across a mode change must AddRef
// it.
IAddFileToArrangement* GetCurrentAddFileStrategy() { return g_currentStrategy; }

// Makes the strategy on first use. A setting of 0 or less falls back to mode 1, and a positive
// number missing from the table makes no strategy and gives 0.
int32_t GetInsertMode() {
  if (!g_currentStrategy) {
    int32_t mode = g_insertModeSetting > 0 ? g_insertModeSetting : 1;
    CLSID classId{};
    if (ModeToClassID(mode, &classId) == S_OK) CreateAddFileToArrangement(classId, &g_currentStrategy);
  }
  return g_currentStrategy ? g_currentStrategy->GetMode() : 0;
}

HRESULT SetInsertMode(int32_t mode) {
  // Choosing the mode already in use also returns E_FAIL, so this result does not by itself mean
  // that the strategy is missing.
  if (mode == 0 || (g_currentStrategy && g_currentStrategy->GetMode() == mode)) return E_FAIL;
  CLSID classId{};
  if (ModeToClassID(mode, &classId) != S_OK) return E_FAIL;
  IAddFileToArrangement* made = nullptr;
  if (CreateAddFileToArrangement(classId, &made) != S_OK || !made) return E_FAIL;
  // The old strategy is released after the new one exists, so a failure above leaves the current
  // mode working.
  if (g_currentStrategy) g_currentStrategy->Release();
  g_currentStrategy = made;
  return S_OK;
}

void ReleaseInsertMode() {
  if (g_currentStrategy) g_currentStrategy->Release();
  g_currentStrategy = nullptr;
}

std::string MakeVirtClipFileName() {
  GUID id{};
  if (CoCreateGuid(&id) != S_OK) id = kFallbackClipGuid;
  std::string guid = JxGuidToString(id);
  // The braces are stripped because the format below puts its own around the GUID.
  if (guid.size() >= 2 && guid.front() == '{') guid = guid.substr(1, guid.size() - 2);
  char name[160];
  std::snprintf(name, sizeof(name), "vi\xC3\xB1t_cl\xC3\xB6p_{%s}_#%08lX.prv", guid.c_str(),
                static_cast<unsigned long>(++g_clipCounter));
  return name;
}

CVirtClip::~CVirtClip() { Close(); }

// Makes the clip on first need and counts one use for each successful call. Each use must be
// matched by a Release; a failed creation counts nothing.
ProjektInfo* CVirtClip::Ensure() {
  if (!clip_) {
    clip_ = CreateProjektLikeActive(MakeVirtClipFileName().c_str());
    if (clip_) clip_->pi_DrawMode = GetDefaultViewMode();
  }
  if (clip_) ++uses_;
  return clip_;
}

PlayListEntry* CVirtClip::AddFile(const std::string& path, int32_t position, int32_t track) {
  ProjektInfo* clip = Ensure();
  return clip ? LoadFile(clip, path, position, track) : nullptr;
}

PlayListEntry* CVirtClip::LoadFile(ProjektInfo* clip, const std::string& path, int32_t position, int32_t track) {
  return AddFileToArrangement(path.c_str(), path.c_str(), track, position, clip, 2, true, 0,
                              FileFlagsOf(path) | ADD_NO_REDRAW | ADD_NO_RANGE_START | ADD_FROM_CLIP, -1);
}

// Loads the file and trims it to the sample range in the record, where -1 leaves that side open.
// With a range of 1000 to 5000 and an object of 0 to 8000, the end is trimmed by -3000 and the
// start by 1000. A limit outside the object is ignored, and a start at or behind the end is
// refused before a clip is made. After a success the caller owes one Release.
HRESULT CVirtClip::AddFileRange(const AddFileRecord* file, int32_t position, int32_t track) {
  if (!file) return E_POINTER;
  if (file->afr_Start != -1 && file->afr_End != -1 && file->afr_Start >= file->afr_End) return E_INVALIDARG;
  PlayListEntry* object = AddFile(file->afr_Path, position, track);
  if (!object) return E_FAIL;
  if (file->afr_End != -1 && file->afr_End < object->ple_EndSample)
    TrimObjectEnd(clip_, file->afr_End - object->ple_EndSample, object, 0, EOP_SINGLE_OBJECT_MODE);
  if (file->afr_Start != -1 && file->afr_Start > object->ple_StartSample && file->afr_Start < object->ple_EndSample)
    TrimObjectStart(clip_, file->afr_Start - object->ple_StartSample, object, 0, EOP_SINGLE_OBJECT_MODE);
  return S_OK;
}

HRESULT CVirtClip::AddFiles(const AddFilePaths& paths) {
  if (paths.empty()) return E_INVALIDARG;
  int32_t first = 0, last = 0;
  if (clip_ && UsedTracks(&first, &last))
    StrategyLog(kLogWarning, __LINE__, "CVirtClip::AddFiles:  WARNING clipboard VIP is not empty\n");
  // The whole list is one use of the clip: its caller lets go of it once,
  // and the clip closes with the list's objects.
  ProjektInfo* clip = Ensure();
  if (!clip) return E_FAIL;
  int32_t added = 0;
  for (const std::string& path : paths) {
    PlayListEntry* object = LoadFile(clip, path, INT_MAX, 0);
    // A file that cannot be loaded is passed over, and the result becomes S_FALSE if at least one
    // other file got in.
    if (!object) continue;
    ++added;
    StrategyLog(kLogInfo, __LINE__, "CVirtClip::AddFiles:  INFO added file %s to clip at pos %ld on track %ld\n",
                path.c_str(), static_cast<long>(object->ple_StartZeit), 0L);
  }
  if (added == 0) return E_FAIL;
  return added < static_cast<int32_t>(paths.size()) ? S_FALSE : S_OK;
}

// The first object of each track is enough, as the lists are kept in order of start. An empty clip
// gives 0.
int32_t CVirtClip::StartTime() const {
  int32_t start = INT_MAX;
  if (!clip_) return 0;
  for (SampleInfo* track : TracksOf(clip_)) {
    PlayListEntry* o = ObjectOfNode(FirstNode(&track->si_PlayListEntryList));
    if (o && o->ple_StartZeit < start) start = o->ple_StartZeit;
  }
  return start == INT_MAX ? 0 : start;
}

// Measured from the clip's earliest start, not from 0: objects from 500 to 900 on one track and
// 700 to 1500 on another give 1000.
int32_t CVirtClip::Length() const {
  if (!clip_) return 0;
  int32_t end = 0;
  for (SampleInfo* track : TracksOf(clip_)) {
    PlayListEntry* last = LastObject(track);
    if (last && last->ple_EndZeit > end) end = last->ple_EndZeit;
  }
  return end > StartTime() ? end - StartTime() : 0;
}

// Gives the first and last track that hold objects. Empty tracks between them belong to the range,
// so callers that take last - first + 1 as a track count keep the clip's layout.
bool CVirtClip::UsedTracks(int32_t* first, int32_t* last) const {
  if (!clip_) return false;
  int32_t index = 0;
  int32_t low = -1, high = -1;
  for (SampleInfo* track : TracksOf(clip_)) {
    if (track->si_PlayListEntries > 0) {
      if (low < 0) low = index;
      high = index;
    }
    ++index;
  }
  if (low < 0) return false;
  if (first) *first = low;
  if (last) *last = high;
  return true;
}

// Copies the clip's objects into the movie and leaves the clip as it is. The earliest object lands
// on the position and the others keep their distance: with a clip start of 500 and position 2000
// the offset is 1500, and an object at 700 goes to 2200. Tracks beyond the movie's last one are
// dropped and the result is still S_OK.
HRESULT CVirtClip::PasteAt(ProjektInfo* movie, int32_t position, int32_t track) {
  int32_t first = 0, last = 0;
  if (!movie || !UsedTracks(&first, &last)) return E_FAIL;
  const int64_t offset = int64_t{position} - StartTime();
  std::map<int32_t, int32_t> groups;
  for (int32_t i = first; i <= last; ++i) {
    SampleInfo* source = GetTrackAtIndex(clip_, i);
    SampleInfo* target = GetTrackAtIndex(movie, track + (i - first));
    if (!source || !target) break;
    for (PlayListEntry* o : ObjectsOf(source)) {
      PlayListEntry* copy = DuplicateObject(o);
      if (!copy) return E_OUTOFMEMORY;
      copy->ple_StartZeit = static_cast<int32_t>(copy->ple_StartZeit + offset);
      copy->ple_EndZeit = static_cast<int32_t>(std::min<int64_t>(copy->ple_EndZeit + offset, kMaxPosition));
      copy->ple_TempEndZeit = copy->ple_EndZeit;
      copy->ple_Flags &= ~PLE_CHANGED;
      if (copy->ple_GroupId) {
        // Each group of the clip gets one new ID on first sight and uses it for its other members.
        // Keeping the clip's IDs could tie the copies to objects already in the movie, or to an
        // earlier paste of the same clip.
        auto found = groups.find(copy->ple_GroupId);
        if (found == groups.end()) found = groups.emplace(copy->ple_GroupId, GetFreeGroupId()).first;
        copy->ple_GroupId = found->second;
      }
      InsertObjectSorted(copy, target, false);
    }
  }
  UpdateObjectOverlaps(movie, false);
  return S_OK;
}

// A clip on one track is pasted at the given position. One that spans several tracks takes the
// append position worked out across that many tracks, so the given position is then not used.
HRESULT CVirtClip::PasteAtAppendPosition(ProjektInfo* movie, int32_t position, int32_t track) {
  if (!movie || track < 0 || track >= movie->pi_SampleInfos) return E_INVALIDARG;
  int32_t first = 0, last = 0;
  if (UsedTracks(&first, &last) && last > first) {
    int32_t at = INT_MAX;
    int32_t t = track;
    GetAppendPositionAcrossTracks(movie, GetTrackAtIndex(movie, track), &at, &t, last - first + 1, nullptr, nullptr, 0);
    position = at;
  }
  return PasteAt(movie, position, track);
}

// Closes the clip with the last use. Extra calls do nothing, so callers may release after a failed
// load as well.
void CVirtClip::Release() {
  if (uses_ > 0 && --uses_ == 0) Close();
}

void CVirtClip::Close() {
  if (!clip_) {
    uses_ = 0;
    return;
  }
  // The name is copied because it is needed after the project is closed, to check that it has left
  // the lists. The member is cleared before the closing call, so a Close that comes in during it
  // finds nothing to do.
  std::string name = clip_->pi_FileName;
  ProjektInfo* clip = clip_;
  clip_ = nullptr;
  shell::CloseOrDeleteProjekt(clip);
  if (FindProjektByFileName(name.c_str(), PROJEKT_LIST_MEDIA | PROJEKT_LIST_MOVIES))
    StrategyLog(kLogError, __LINE__, "CVirtClip::Close:  ERROR unable to close clip VIP\n");
  uses_ = 0;
}

void RefreshAfterInsert(ProjektInfo* movie, uint32_t flags) {
  if (!movie) return;
  // The size is adjusted first, so that the undo step and the redraw already see the movie at its
  // new length.
  AdjustProjektSize(movie, 1, 1, 1);
  if (!(flags & ADDF_NO_UNDO)) CreateUndoProjekt(movie);
  if (!(flags & ADDF_NO_REDRAW)) views::RedrawProjektViews(movie, 1);
}

HRESULT SplitObjectsAtPosition(ProjektInfo* movie, int32_t position, int32_t firstTrack, int32_t lastTrack) {
  if (!movie) return E_INVALIDARG;
  for (int32_t i = firstTrack; i <= lastTrack; ++i) {
    SampleInfo* track = GetTrackAtIndex(movie, i);
    if (!track) continue;
    for (PlayListEntry* o : ObjectsOf(track)) {
      // An object that just touches the position is left whole. The loop ends after a split,
      // because the split changes the list being walked.
      if (o->ple_StartZeit < position && o->ple_EndZeit > position) {
        if (!SplitObjectOnTrack(track, o, position)) return E_FAIL;
        break;
      }
    }
  }
  return S_OK;
}

// Moves what starts at or after the position on the given tracks to the right. An object that
// starts earlier stays unless it belongs to a moved group. Length 0 or less, or nothing to move,
// counts as success.
HRESULT ShiftObjectsRight(ProjektInfo* movie, int32_t position, int32_t length, bool keepSelection,
                          int32_t firstTrack, int32_t lastTrack) {
  (void)keepSelection;
  if (!movie) return E_INVALIDARG;
  if (length <= 0) return S_OK;
  std::vector<PlayListEntry*> moving;
  std::vector<int32_t> groups;
  for (int32_t i = firstTrack; i <= lastTrack; ++i) {
    SampleInfo* track = GetTrackAtIndex(movie, i);
    if (!track) continue;
    for (PlayListEntry* o : ObjectsOf(track)) {
      if (o->ple_StartZeit < position) continue;
      moving.push_back(o);
      if (o->ple_GroupId) groups.push_back(o->ple_GroupId);
    }
  }
  // Members of the moved groups on other tracks move along.
  for (PlayListEntry* o : MovieObjectsOf(movie)) {
    // One pass is enough, since an object carries a single group ID and therefore brings in no
    // further group. Such members may lie on tracks outside the given range or start before the
    // position.
    if (!o->ple_GroupId || std::find(groups.begin(), groups.end(), o->ple_GroupId) == groups.end()) continue;
    if (std::find(moving.begin(), moving.end(), o) == moving.end()) moving.push_back(o);
  }
  if (moving.empty()) return S_OK;
  // Checked for the whole list before the first change, so E_FAIL here means that nothing has
  // moved. The sum is made in 64 bits because the length may be large.
  for (PlayListEntry* o : moving)
    if (int64_t{o->ple_EndZeit} + length > kMaxPosition) return E_FAIL;
  // The drag engine moves them, as a plain move of the selection, so that
  // its limits and locks hold; the selection is the user's again afterwards.
  std::vector<std::pair<PlayListEntry*, uint32_t>> selection;
  for (PlayListEntry* o : MovieObjectsOf(movie)) {
    // The selection flag is saved for each object of the movie, not just for those moving, as the
    // drag works on the selection and the others must be deselected for it.
    selection.emplace_back(o, o->ple_Flags & PLE_SELECTED);
    o->ple_Flags &= ~PLE_SELECTED;
  }
  for (PlayListEntry* o : moving) o->ple_Flags |= PLE_SELECTED;
  // The edit mode is set to 0 for the duration of the drag and put back afterwards, so that the
  // user's mode does not shape this move.
  const int32_t editMode = movie->pi_EditMode;
  movie->pi_EditMode = 0;
  ClearEditModeSwitches();
  int32_t timeDelta = length;
  int32_t trackDelta = 0;
  ApplyObjectDrag(movie, movie, &timeDelta, &trackDelta, moving.front(), 0, 0);
  movie->pi_EditMode = editMode;
  for (auto& [o, selected] : selection) o->ple_Flags = (o->ple_Flags & ~PLE_SELECTED) | selected;
  UpdateObjectOverlaps(movie, false);
  return S_OK;
}

// Splits at both edges, so that after it an object lies either wholly inside the span or wholly
// outside, then removes those inside. Clearing 1000 to 3000 from an object of 500 to 4000 leaves
// 500 to 1000 and 3000 to 4000.
HRESULT ClearTrackRange(ProjektInfo* movie, int32_t position, int32_t length, int32_t firstTrack, int32_t lastTrack) {
  if (!movie) return E_INVALIDARG;
  int64_t endWide = int64_t{position} + length;
  int32_t end = endWide > INT_MAX ? INT_MAX : static_cast<int32_t>(endWide);
  if (SplitObjectsAtPosition(movie, position, firstTrack, lastTrack) != S_OK) return E_FAIL;
  // An end that reaches INT_MAX has nothing behind it to keep, so no second split is made.
  if (end != INT_MAX && SplitObjectsAtPosition(movie, end, firstTrack, lastTrack) != S_OK) return E_FAIL;
  for (int32_t i = firstTrack; i <= lastTrack; ++i) {
    SampleInfo* track = GetTrackAtIndex(movie, i);
    if (!track) continue;
    // Removal during the walk needs the iteration that tolerates it; the plain ObjectsOf is used
    // where objects stay.
    for (PlayListEntry* o : SafeObjectsOf(track)) {
      if (o->ple_StartZeit >= position && o->ple_EndZeit <= end) RemoveObjectFromTrack(track, o);
    }
  }
  return S_OK;
}

// Unlike PasteAt, this moves the objects themselves, so the clip loses them and its length has to
// be read beforehand. Locked tracks are skipped: with first track 2 and track 3 locked, two clip
// tracks go to 2 and 4. If the movie runs out of tracks, the rest stays in the clip and the result
// is still S_OK.
HRESULT CVirtClip::MoveObjectsInto(ProjektInfo* movie, int32_t position, int32_t firstTrack) {
  int32_t first = 0, last = 0;
  if (!movie || !UsedTracks(&first, &last)) return E_FAIL;
  if (movie->pi_Type != PROJEKT_MOVIE) return E_INVALIDARG;
  const int64_t offset = int64_t{position} - StartTime();
  const int32_t size = movie->pi_Size;
  int32_t targetIndex = firstTrack;
  for (int32_t i = first; i <= last; ++i) {
    SampleInfo* target = GetTrackAtIndex(movie, targetIndex);
    while (target && (target->si_TrackFlags & TRACK_LOCKED)) target = GetTrackAtIndex(movie, ++targetIndex);
    SampleInfo* source = GetTrackAtIndex(clip_, i);
    if (!target || !source) break;
    // The head is read anew each time, because each object leaves the list before it is inserted
    // into the other one.
    while (MinNode* n = GetHead(&source->si_PlayListEntryList)) {
      PlayListEntry* o = ObjectOfNode(n);
      RemoveNode(n, &source->si_PlayListEntries);
      o->ple_StartZeit = static_cast<int32_t>(std::clamp<int64_t>(o->ple_StartZeit + offset, 0, kMaxPosition));
      o->ple_EndZeit = static_cast<int32_t>(std::clamp<int64_t>(o->ple_EndZeit + offset, 0, kMaxPosition));
      o->ple_TempEndZeit = o->ple_EndZeit;
      InsertObjectSorted(o, target, false);
    }
    ++targetIndex;
  }
  // The size from before the move is put back; FillAt has it adjusted afterwards through
  // RefreshAfterInsert.
  movie->pi_Size = size;
  NotifyObjectChanged(movie, nullptr, 22, 0);
  return S_OK;
}

// Looks for one video object longer than the given length and, if there is one, asks the user. The
// result is true just when the answer is choice 1, so a clip that is too long can still go in.
// Sound alone does not raise the question.
bool IsClipTooLongForPlaceholder(const CVirtClip& clip, int32_t length) {
  ProjektInfo* projekt = clip.Projekt();
  if (!projekt) return false;
  bool tooLong = false;
  for (SampleInfo* track : TracksOf(projekt)) {
    if (tooLong) break;
    for (PlayListEntry* o : ObjectsOf(track)) {
      if ((ObjectKind(o) & SF_VIDEO) && o->ple_EndZeit - o->ple_StartZeit > length) {
        tooLong = true;
        break;
      }
    }
  }
  if (!tooLong) return false;
  return AskTwoChoices(GetResString(7333), 2719, 1633) == 1;
}

namespace {

bool SameChain(const PlayListEntry* o, int32_t id) { return o && o->ple_emo && o->ple_emo->emo_Id == id; }

// Takes the object out of its track together with the title parts (transition
// objects) right before and after it; they go back in the same order.
std::vector<PlayListEntry*> TakeWithTitleParts(SampleInfo* track, PlayListEntry* object) {
  // The neighbours are looked up before anything is removed, since the links are gone afterwards.
  // The nodes are merely unlinked, so the caller holds the objects and has to insert them again.
  std::vector<PlayListEntry*> taken;
  PlayListEntry* before = PrevObject(object);
  PlayListEntry* after = NextObject(object);
  if (before && (before->ple_Flags2 & PLE2_TRANSITION)) taken.push_back(before);
  taken.push_back(object);
  if (after && (after->ple_Flags2 & PLE2_TRANSITION)) taken.push_back(after);
  for (PlayListEntry* o : taken) RemoveNode(&o->ple_MinNode, &track->si_PlayListEntries);
  return taken;
}

// Moves an object to a new start with its length kept, except that the end stops at kMaxPosition.
void PlaceAt(PlayListEntry* o, int32_t start) {
  const int32_t length = o->ple_EndZeit - o->ple_StartZeit;
  o->ple_StartZeit = start;
  o->ple_EndZeit = o->ple_TempEndZeit = static_cast<int32_t>(std::min<int64_t>(int64_t{start} + length, kMaxPosition));
}

void TakeOverPlaceholder(PlayListEntry* o, PlaceholderRecord* record, const PlayListEntry* effectsFrom) {
  // An object that already carries this record is left alone, so its reference is not counted
  // twice.
  if (o->ple_emo != record) {
    ReleasePlaceholderRecord(o->ple_emo);
    o->ple_emo = record;
    if (record) InterlockedIncrement(&record->emo_RefCount);
  }
  // Effect values are taken over by visual and title objects only; the state block is allocated if
  // the object has none yet, and copied in full.
  if (!effectsFrom || !(ObjectKind(o) & KIND_VISUAL_TITLE)) return;
  std::memcpy(o->ple_EffectValues, effectsFrom->ple_EffectValues, sizeof(o->ple_EffectValues));
  if (effectsFrom->ple_EffectState) {
    if (!o->ple_EffectState)
      o->ple_EffectState = static_cast<uint8_t*>(AllocTypedMemory(kObjectEffectStateSize, MEMTYPE_EFFECT_STATE));
    if (o->ple_EffectState) std::memcpy(o->ple_EffectState, effectsFrom->ple_EffectState, kObjectEffectStateSize);
  }
}

}  // namespace

// Replaces the chain of placeholders around the object with the clip's material. The checks and
// the question to the user come first, so a refusal leaves the movie unchanged; from the removal
// of the closing object on, the work is carried through to the end.
HRESULT FillTemplateChain(CVirtClip& clip, PlayListEntry* object, SampleInfo* track, ProjektInfo* movie) {
  if (!object || !object->ple_emo) return kNoPlaceholderRecord;
  if (!track || !movie) return E_INVALIDARG;
  ProjektInfo* clipProjekt = clip.Projekt();
  int32_t clipFirst = 0, clipLast = 0;
  if (!clipProjekt || !clip.UsedTracks(&clipFirst, &clipLast)) return E_FAIL;
  PlaceholderRecord* record = object->ple_emo;
  const int32_t id = record->emo_Id;

  // The chain: the run of neighbours that carry the same placeholder id,
  // title parts between them included.
  PlayListEntry* first = object;
  // Title parts are stepped over but do not extend the chain by themselves. In a row of id 5,
  // title part, id 5, title part, id 7 the chain ends with the second id 5, and the title part
  // behind it lies outside.
  for (PlayListEntry* p = PrevObject(first); p; p = PrevObject(p)) {
    if (SameChain(p, id)) first = p;
    else if (!(p->ple_Flags2 & PLE2_TRANSITION)) break;
  }
  PlayListEntry* last = object;
  for (PlayListEntry* n = NextObject(last); n; n = NextObject(n)) {
    if (SameChain(n, id)) last = n;
    else if (!(n->ple_Flags2 & PLE2_TRANSITION)) break;
  }
  const int32_t chainStart = first->ple_StartZeit;
  const int32_t chainEnd = last->ple_EndZeit;
  const int32_t chainLength = chainEnd - chainStart;
  if (IsClipTooLongForPlaceholder(clip, chainLength)) return kClipTooLongRefused;

  const int32_t trackIndex = GetTrackIndex(movie, track);
  // The neighbours outside the chain are found while the chain is still in the track, because its
  // links lead to them.
  PlayListEntry* before = PrevObject(first);
  while (before && (before->ple_Flags2 & PLE2_TRANSITION)) before = PrevObject(before);
  PlayListEntry* following = NextObject(last);
  while (following && (following->ple_Flags2 & PLE2_TRANSITION)) following = NextObject(following);
  const int32_t nextStart = following ? following->ple_StartZeit : INT_MAX;

  // Every clip object carries the chain's placeholder and the last object's video effects.
  for (PlayListEntry* o : MovieObjectsOf(clipProjekt)) TakeOverPlaceholder(o, record, last);

  // A closing object of the chain stays and goes back behind the new material.
  std::vector<PlayListEntry*> kept;
  PlayListEntry* keptObject = nullptr;
  int32_t keptFadeIn = 0;
  // Applies when the chain has more than one object and its last one does not keep filling. Its
  // fade is noted and it is unlinked along with its title parts, to be put back once the material
  // is in place.
  if (last != first && !(last->ple_emo->emo_Flags & EMO_KEEPS_FILLING)) {
    keptObject = last;
    keptFadeIn = last->ple_StartOffset;
    kept = TakeWithTitleParts(track, last);
  }
  // The rest of the chain leaves the movie; keep-filling placeholders wait behind the clip.
  std::vector<PlayListEntry*> keepFilling;
  std::vector<PlayListEntry*> chain;
  for (PlayListEntry* o = first; o; o = NextObject(o)) {
    chain.push_back(o);
    if (o == last || o->ple_StartZeit >= chainEnd) break;
  }
  for (PlayListEntry* o : chain) {
    if (o == keptObject) continue;
    if (o->ple_emo && o->ple_emo->emo_Id == id && (o->ple_emo->emo_Flags & EMO_KEEPS_FILLING)) {
      RemoveNode(&o->ple_MinNode, &track->si_PlayListEntries);
      keepFilling.push_back(o);
      continue;
    }
    // The linked partner, on whichever track it lies, is removed too, and it is looked up while
    // the object is still in the movie.
    PlayListEntry* partner = FindLinkedPartnerObject(movie, o);
    if (partner && partner != o) {
      SampleInfo* partnerTrack = GetTrackOfObject(movie, partner);
      if (partnerTrack) RemoveObjectFromTrack(partnerTrack, partner);
    }
    RemoveObjectFromTrack(track, o);
  }

  // Fit the material to the placeholder, or the movie to the material.
  const int32_t clipLength = clip.Length();
  const int32_t clipStart = clip.StartTime();
  // The record can still be read after the chain's own objects have gone, because the clip's
  // objects took references to it in TakeOverPlaceholder.
  bool cut = record->emo_FitMode == FIT_MATERIAL_TO_PLACE_HOLDER;
  if (record->emo_FitMode == FIT_PLACE_HOLDER_TO_MATERIAL && clipLength > chainLength) {
    // Starts half a snap unit early, so that a neighbour slightly before the chain's end moves
    // too. With a chain from 0 to 4000, a snap unit of 40 and a clip of 6000, objects from 3980 on
    // move by 2000. If the shift fails, the material is cut to the chain's length instead.
    const int32_t from = static_cast<int32_t>(std::min(chainEnd, nextStart) - GetSnapUnit(movie) / 2);
    if (ShiftObjectsRight(movie, std::max(from, chainStart), clipLength - chainLength, false, 0,
                          movie->pi_SampleInfos - 1) != S_OK)
      cut = true;
  }
  // The cut is made in clip time, so a clip that starts at 500 for a chain of 4000 loses what lies
  // behind 4500.
  if (cut && clipLength > chainLength)
    for (SampleInfo* t : TracksOf(clipProjekt)) DeleteTrackRange(t, clipStart + chainLength, kMaxPosition, true);
  // Read after the cut and before the move, since the move empties the clip. The pointer to the
  // first object stays good, as the objects are moved and not copied.
  const int32_t materialLength = clip.Length();
  PlayListEntry* newFirst = ObjectOfNode(FirstNode(&GetTrackAtIndex(clipProjekt, clipFirst)->si_PlayListEntryList));
  // The result is just noted here: the objects unlinked above are in no list now and must go back
  // into the track even if the move failed.
  HRESULT hr = clip.MoveObjectsInto(movie, chainStart, trackIndex);
  const int32_t materialEnd = chainStart + materialLength;

  // Keep-filling placeholders follow the material, one behind the other.
  int32_t at = materialEnd;
  // They keep their lengths: with the material ending at 4000, two placeholders of 1000 and 500
  // come to lie at 4000 and 5000.
  for (PlayListEntry* o : keepFilling) {
    PlaceAt(o, at);
    at = o->ple_EndZeit;
    InsertObjectSorted(o, track, false);
  }
  if (keptObject) {
    // Behind the last object carrying the chain's id, or behind the object before the chain.
    PlayListEntry* anchor = nullptr;
    for (PlayListEntry* o : ObjectsOf(track))
      if (SameChain(o, id)) anchor = o;
    // With no object of this id left on the track, the closing object goes behind the object
    // before the chain, or to the chain's start if there was none.
    if (!anchor) anchor = before;
    int32_t start = anchor ? anchor->ple_EndZeit : chainStart;
    const int32_t keptLength = keptObject->ple_EndZeit - keptObject->ple_StartZeit;
    for (PlayListEntry* o : kept) {
      PlaceAt(o, start);
      start = o->ple_EndZeit;
      InsertObjectSorted(o, track, false);
    }
    // Material on another track may reach further than on this one. If the closing object would
    // end at 3500 and the material at 4000, it is stretched to 4000; one of zero length stays as
    // it is.
    if (keptObject->ple_EndZeit < materialEnd && keptLength > 0) {
      keptObject->ple_EndZeit = keptObject->ple_TempEndZeit = materialEnd;
    }
    if (newFirst) newFirst->ple_StartOffset = keptFadeIn;
    if (keptLength == 0 && anchor)
      anchor->ple_EndOffset = std::min(anchor->ple_EndOffset, anchor->ple_EndZeit - anchor->ple_StartZeit);
  }
  UpdateObjectOverlaps(movie, false);
  return hr;
}
