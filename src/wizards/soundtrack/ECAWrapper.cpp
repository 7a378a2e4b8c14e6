/*
 * Carries music between three arrangements: a style arrangement is read for its markers, tracks
 * and loops, a scratch project collects mixed patterns, and the movie receives the finished waves.
 * A style has to be loaded before anything can be queried or rendered. RenderPattern adds one wave
 * per call to patternProject_, and RenderEmotion then mixes that project into a single movie
 * object and discards it; patternCursor_, leadIn_ and tail_ carry the timing from one to the
 * other. Style and movie positions count samples at their own rates, so values crossing over are
 * converted. EndEdit settles the undo step that the constructor opened, and the destructor deletes
 * the waves collected in filesToDelete_.
 */
#include "wizards/soundtrack/ECAWrapper.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <map>
#include <system_error>

#include "audio/output/BlockRenderer.h"
#include "audio/output/MixerStrips.h"
#include "audio/preview/PreviewStates.h"
#include "audio/preview/TransportCommands.h"
#include "core/files/Paths.h"
#include "core/files/ProgramFolders.h"
#include "core/log/Logger.h"
#include "core/settings/ProgramSettings.h"
#include "core/settings/UsageStatistics.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/system/Requesters.h"
#include "core/text/TimeFormat.h"
#include "model/edit/BeatMarkers.h"
#include "model/edit/BlockOperations.h"
#include "model/edit/RangeEdits.h"
#include "model/edit/SplitDelete.h"
#include "model/edit/TrackRanges.h"
#include "model/edit/Tracks.h"
#include "model/insert/AddFile.h"
#include "model/insert/ImportMedia.h"
#include "model/media/MediaProjekts.h"
#include "model/objects/ObjectOverlaps.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/Lookups.h"
#include "model/services/ProjektSizeTempo.h"
#include "model/records/Markers.h"
#include "model/records/Objects.h"
#include "model/records/ProjectStoreServices.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "model/records/Undo.h"
#include "model/records/ViewServices.h"
#include "model/services/Notifications.h"
#include "platform/win/Folders.h"
#include "platform/win/StringTable.h"
#include "project/load/ProjectFiles.h"
#include "records/Marker.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "wizards/soundtrack/StyleInfo.h"
#include "wizards/soundtrack/WaveRate.h"

namespace fs = std::filesystem;

namespace {

EmotionWaveClockSource& EmotionWaveClock();

// The name of the scratch project that collects an emotion's pattern waves.
constexpr const char* kPatternProjektName = "JXPatternProjekt";
// Emotion markers this close (seconds) to a new one are taken over.
constexpr double kNearMarkerSeconds = 2.0;
// The track that takes the generated waves.
constexpr int32_t kTargetTrack = 4;
// Tries for a free emotion wave name.
constexpr int kWaveNameTries = 100;

// The pointers are copied out of the linked list, so callers can index the tracks and change the
// list while they walk the copy. The cast needs the list node to sit at the very start of
// SampleInfo. A null project gives an empty vector.
std::vector<SampleInfo*> WrTracks(ProjektInfo* p) {
  std::vector<SampleInfo*> out;
  if (!p) return out;
  for (MinNode* n = GetHead(&p->pi_SampleInfoList); n; n = GetSucc(n)) out.push_back(reinterpret_cast<SampleInfo*>(n));
  return out;
}

// Same copying walk as WrTracks, for the objects of one track; here the track must not be null.
std::vector<PlayListEntry*> WrObjects(SampleInfo* t) {
  std::vector<PlayListEntry*> out;
  for (MinNode* n = GetHead(&t->si_PlayListEntryList); n; n = GetSucc(n))
    out.push_back(reinterpret_cast<PlayListEntry*>(n));
  return out;
}

// Runs track by track and, within a track, in list order. The place of an object in this order is
// the objectNumber that GetGroupObject hands out and FindObjectByIndex resolves, so the three have
// to keep the same order. Since the result is a copy, objects can be deleted during a walk over
// it.
std::vector<PlayListEntry*> WrAllObjects(ProjektInfo* p) {
  std::vector<PlayListEntry*> out;
  for (SampleInfo* t : WrTracks(p))
    for (PlayListEntry* o : WrObjects(t)) out.push_back(o);
  return out;
}

std::string WrText(UINT id) {
  std::string text;
  JxLoadString(id, text);
  return text;
}

// An empty folder stays empty. Adding a slash to it would turn "no folder" into the root
// directory, and the destructor's test for an empty emotionFolder_ would no longer hold.
std::string WrFolderWithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// The path of an object's source media project, empty without one.
std::string WrSourcePath(const PlayListEntry* object) {
  const ProjektInfo* source = object ? object->ple_SourceProjekt : nullptr;
  if (!source) return {};
  // A recorded source file wins over the project's own name. The fallback joins folder and name
  // without a separator, so pi_DirName has to end in one.
  if (source->pi_SourceFileName[0]) return source->pi_SourceFileName;
  return std::string(source->pi_DirName) + source->pi_FileName;
}

// Accepts both kinds of slash: "a\b/c.wav" gives "c.wav", and a path without a slash comes back
// whole.
std::string WrFileName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// An empty arrangement like the model: its rate, kind and track count.
ProjektInfo* CreateScratchProjekt(const std::string& name, ProjektInfo* model, const std::string& folder) {
  if (!model || model->pi_SampleInfos <= 0) return nullptr;
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_TrackCount = model->pi_SampleInfos;
  params.npp_FileName = name.c_str();
  params.npp_DirName = folder.c_str();
  params.npp_SampleRate = model->pi_Periods;
  params.npp_Type = model->pi_Type;
  params.npp_Sample.sp_Length = model->pi_Periods;
  // A model without a usable tempo gives the scratch project 120 BPM instead of zero or less.
  params.npp_BPM = model->pi_BPM > 0 ? model->pi_BPM : 120.0;
  ProjektInfo* p = CreateProjekt(&params, 0);
  if (!p) return nullptr;
  p->pi_Periods = model->pi_Periods;
  p->pi_DrawMode = model->pi_DrawMode;
  // The tracks keep the arrangement's names and their flags (solo among
  // them); a muted track of the arrangement still renders here, since the
  // chooser decides which loops sound.
  const auto from = WrTracks(model), to = WrTracks(p);
  for (size_t i = 0; i < std::min(from.size(), to.size()); ++i) {
    to[i]->si_TrackFlags = from[i]->si_TrackFlags & ~TRACK_MUTE;
    std::memcpy(to[i]->si_TrackName, from[i]->si_TrackName, sizeof to[i]->si_TrackName);
  }
  InitProjectMixer(p);
  return p;
}

// The render sounds like the style arrangement: each track's volume and
// pan as the arrangement's mixer has them, its volume shift and its master
// volume. An arrangement without its mixer has no levels of its own (its
// tracks' values were never set), and the render keeps the mixer's unity.
void CopyTrackSettings(ProjektInfo* target, ProjektInfo* model) {
  if (!target || !model) return;
  // Copied ahead of the mixer test, so the volume shift is taken over even from an arrangement
  // that has no mixer.
  target->pi_ShiftBits = model->pi_ShiftBits;
  const MixMaster* source = GetMixMaster(model);
  if (!source) return;
  const auto from = WrTracks(model), to = WrTracks(target);
  for (size_t i = 0; i < std::min(from.size(), to.size()); ++i) {
    // The volume lives in the track and again in its mix channel; both get the model's value so
    // that they agree.
    to[i]->si_Volume = to[i]->si_MixChannel.mc_Volume = from[i]->si_Volume;
    to[i]->si_Pan = from[i]->si_Pan;
  }
  if (MixMaster* master = GetMixMaster(target)) {
    master->mm_VolumeLeft = source->mm_VolumeLeft;
    master->mm_VolumeRight = source->mm_VolumeRight;
  }
}

// Counterpart of CreateScratchProjekt, in reverse order: the mixer goes while its project still
// exists. Null is accepted.
void WrDeleteScratch(ProjektInfo* p) {
  if (!p) return;
  FreeProjectMixer(p);
  DeleteProjekt(p);
}

// The user's clip project of a kind, put aside while a render uses a clip
// project of its own: it keeps its contents and is found again afterwards.
class UserClipAside {
 public:
  explicit UserClipAside(int32_t kind) : kind_(kind), kept_(GetClipboardProjekt(kind)) {
    if (!kept_) return;
    SafeStrCopy(name_, kept_->pi_FileName, static_cast<int>(sizeof name_));
    SafeStrCopy(kept_->pi_FileName, "JXKeptClip", static_cast<int>(sizeof kept_->pi_FileName));
  }
  // A clip project that the render left behind is closed first, and then the kept one gets its
  // name back, so that the two do not carry the same name. The comparison with kept_ stops the
  // user's own clip project from being closed here.
  ~UserClipAside() {
    if (!kept_) return;
    if (ProjektInfo* other = GetClipboardProjekt(kind_); other && other != kept_) shell::CloseOrDeleteProjekt(other);
    SafeStrCopy(kept_->pi_FileName, name_, static_cast<int>(sizeof kept_->pi_FileName));
  }
  // A copy would run the restoring destructor a second time, hence no copying.
  UserClipAside(const UserClipAside&) = delete;
  UserClipAside& operator=(const UserClipAside&) = delete;
  ProjektInfo* Kept() const { return kept_; }

 private:
  int32_t kind_;
  ProjektInfo* kept_;
  char name_[kProjektPathSize] = {};
};

}  // namespace

// A wave file as an object at exactly `at` on the track: the import's own
// placement (raster, tempo) is undone, and the emotion markers, which the
// import's size adjustment may move or drop, stay as they were.
PlayListEntry* PlaceWaveKeepingMarkers(const std::string& file, ProjektInfo* project, int32_t track, int32_t at,
                                       uint32_t extraFlags) {
  // Markers are held by value, because the import may delete the entries themselves.
  struct Kept {
    int32_t position;
    uint32_t flags;
    char name[kMarkerNameSize];
  };
  std::vector<Kept> kept;
  for (MarkerListEntry* m : EmotionMarkers(project)) {
    Kept k{m->mle_StartSample, m->mle_Flags, {}};
    std::memcpy(k.name, m->mle_Name, sizeof k.name);
    kept.push_back(k);
  }
  PlayListEntry* object =
      AddFileToArrangement(file.c_str(), file.c_str(), track, at, project, 2, true, 0,
                           ADD_NO_REDRAW | ADD_QUIET | ADD_NO_ADAPT | IMPORT_POSITION_GIVEN | IMPORT_TRACK_AS_GIVEN |
                               extraFlags,
                           -1);
  // The object leaves the track's list before its start changes and goes back in by its new start,
  // which keeps the list sorted. If the import put it at 1000 and 960 was asked for, it moves by
  // -40.
  if (object && object->ple_StartZeit != at) {
    if (SampleInfo* list = GetTrackOfObject(project, object)) {
      RemoveNode(&object->ple_MinNode, &list->si_PlayListEntries);
      MoveObject(object, at - object->ple_StartZeit, project);
      InsertObjectSorted(object, list, false);
    }
  }
  // The markers are deleted and rebuilt from the copies, also when the import failed and object is
  // null. Pointers to emotion markers fetched before this call are therefore stale after it and
  // have to be fetched again.
  for (MarkerListEntry* m : EmotionMarkers(project)) DeleteCursorEntry(project, m);
  for (const Kept& k : kept) {
    CursorPosition position{k.position, k.name};
    if (MarkerListEntry* m = NewCursorEntry(project, MARKER_EMOTION, &position, nullptr)) {
      // The whole name field is copied back, so the marker carries the same bytes as before,
      // whatever NewCursorEntry stored.
      std::memcpy(m->mle_Name, k.name, sizeof k.name);
      m->mle_Flags = k.flags;
    }
  }
  return object;
}

namespace {

// The program's option bit that stands while the generator renders, and the
// one that asks for the alternative add of the files it places.
constexpr uint32_t kRenderingOptionFlag = 0x800000;
constexpr uint32_t kAlternativeAddOptionFlag = 0x10000000;
constexpr uint32_t kAlternativeAddFlag = 0x8000;

// The rendering bit set for the scope, as it was afterwards.
class RenderingOption {
 public:
  // Remembers just this one bit, so changes to other option bits made during the scope survive it.
  // Scopes can nest: an inner one finds the bit set and leaves it set for the outer one.
  RenderingOption() : was_(InitialSettings.flags & kRenderingOptionFlag) { InitialSettings.flags |= kRenderingOptionFlag; }
  ~RenderingOption() { InitialSettings.flags = (InitialSettings.flags & ~kRenderingOptionFlag) | was_; }
  RenderingOption(const RenderingOption&) = delete;
  RenderingOption& operator=(const RenderingOption&) = delete;

 private:
  uint32_t was_;
};

uint32_t WrAddFlags() { return (InitialSettings.flags & kAlternativeAddOptionFlag) ? kAlternativeAddFlag : 0; }

// Renders samples 0 up to length. The project size is raised to cover that range but not lowered,
// and a length of zero or less fails before any file is touched.
bool ExportProjektToWave(ProjektInfo* p, const std::string& file, int32_t length) {
  if (!p || length <= 0) return false;
  p->pi_Size = std::max(p->pi_Size, length);
  return RenderMovieRangeToWave(p, file.c_str(), 0, length, length, false, false, 0) == 1;
}

// The emotion wave at the movie's rate: the patterns are mixed at the
// style's rate, and for a movie of another rate the mix is converted as it
// becomes the wave.
bool WrRenderEmotionWave(ProjektInfo* patterns, const std::string& file, int32_t length, int32_t movieRate) {
  if (!patterns) return false;
  // length counts samples at the patterns' rate in both branches. An unknown movie rate (zero or
  // less) is treated like an equal one, and the mix is written directly.
  if (movieRate <= 0 || movieRate == patterns->pi_Periods) return ExportProjektToWave(patterns, file, length);
  const std::string mix = file + ".mix";
  bool done = ExportProjektToWave(patterns, mix, length) && ConvertWaveFileRate(mix, file, movieRate);
  std::error_code error;
  // The intermediate mix is removed whether or not the conversion worked. With the error code
  // passed in, a mix that was never written does not raise an exception.
  fs::remove(mix, error);
  return done;
}

// Finds the closest emotion marker at a distance strictly below the tolerance: with 88200, a
// marker 88199 samples away counts and one 88200 away does not. Of two equally close markers the
// earlier wins, since the list is sorted and a later one has to be strictly closer.
MarkerListEntry* FindEmotionMarkerNear(ProjektInfo* movie, int32_t position, int32_t tolerance) {
  MarkerListEntry* best = nullptr;
  for (MarkerListEntry* m : EmotionMarkers(movie)) {
    const int32_t d = std::abs(m->mle_StartSample - position);
    if (d < tolerance && (!best || d < std::abs(best->mle_StartSample - position))) best = m;
  }
  return best;
}

// Whether the object overlaps the emotion range [from, to).
bool IsObjectInEmotionRange(const PlayListEntry* o, int32_t from, int32_t to) {
  return o->ple_EndZeit > from && o->ple_StartZeit < to;
}

void DeleteAllEmotionMarkers(ProjektInfo* movie) {
  for (MarkerListEntry* m : EmotionMarkers(movie)) DeleteCursorEntry(movie, m);
}

void WrNameMarker(MarkerListEntry* m, const char* name) { ECACopyName(m->mle_Name, kMarkerNameSize, name); }

int32_t WrSeconds(ProjektInfo* movie, double seconds) {
  return static_cast<int32_t>(std::floor(seconds * (movie && movie->pi_Periods > 0 ? movie->pi_Periods : 44100) + 0.5));
}

// Returned by reference, so that SetEmotionWaveClock can replace the source in place.
EmotionWaveClockSource& EmotionWaveClock() {
  static EmotionWaveClockSource clock = [] { return static_cast<int64_t>(std::time(nullptr)); };
  return clock;
}

}  // namespace

// Null brings back the system time. The previous source is returned so that the caller can
// reinstall it later.
EmotionWaveClockSource SetEmotionWaveClock(EmotionWaveClockSource clock) {
  EmotionWaveClockSource before = EmotionWaveClock();
  EmotionWaveClock() = clock ? clock : [] { return static_cast<int64_t>(std::time(nullptr)); };
  return before;
}

// One table for the whole program, not one per wrapper. The wrapper's constructor and destructor
// both clear it, so names last no longer than the wrapper that set them, and a second wrapper
// would wipe the first one's names.
std::vector<std::string>& EmotionNameTable() {
  static std::vector<std::string> names;
  return names;
}

// Shared like the name table, but the destructor leaves it alone: the colours stay until the next
// wrapper's constructor resets them to the two defaults.
EmotionColorTable& EmotionColors() {
  static EmotionColorTable table;
  return table;
}

std::vector<MarkerListEntry*> EmotionMarkers(ProjektInfo* project) {
  std::vector<MarkerListEntry*> out;
  if (!project) return out;
  for (MinNode* n = GetHead(&project->pi_CursorList); n; n = GetSucc(n)) {
    auto* m = reinterpret_cast<MarkerListEntry*>(n);
    if (m->mle_Type == MARKER_EMOTION) out.push_back(m);
  }
  // Callers rely on this order, for example to take the first marker beyond a position or the
  // front and back as the whole range. The stable sort keeps markers at the same position in list
  // order.
  std::stable_sort(out.begin(), out.end(),
                   [](const MarkerListEntry* a, const MarkerListEntry* b) { return a->mle_StartSample < b->mle_StartSample; });
  return out;
}

bool IsGeneratedObject(const PlayListEntry* object) { return object && (object->ple_Flags2 & PLE2_GENERATED); }

// An index holds only while the arrangement is unchanged, because adding or removing an object
// shifts those behind it. Negative or too large indexes give null.
PlayListEntry* FindObjectByIndex(ProjektInfo* project, int32_t n) {
  if (n < 0) return nullptr;
  const auto all = WrAllObjects(project);
  return n < static_cast<int32_t>(all.size()) ? all[static_cast<size_t>(n)] : nullptr;
}

// Writes a beat grid into the object's source media, with `first` as the media position of beat
// zero; it may be negative. At 44100 and 120 BPM a beat is 22050 samples. Tempos below 20 are
// counted as 20, which also rules out a division by zero.
void WriteBeatMarkers(PlayListEntry* object, int32_t first, double tempo, int32_t fallbackRate) {
  ProjektInfo* media = object ? object->ple_SourceProjekt : nullptr;
  if (!media) return;
  const int32_t rate = media->pi_Periods > 0 ? media->pi_Periods : fallbackRate;
  const double step = rate * 60.0 / std::max(20.0, tempo);
  AddDspMarker(media, 0, 32);
  // Each position is computed from first rather than from the previous beat, so rounding does not
  // add up. A rate of zero makes step zero, and the loop must not start then, since `at` would not
  // advance.
  for (int k = 0; step > 0; ++k) {
    const double at = first + k * step;
    if (at >= media->pi_Size) break;
    // Beats before the media start are skipped but still counted, which keeps the bars in phase.
    // With first -30000 and step 22050, beats 0 and 1 fall away, beat 2 lands at 14100, and beat 4
    // at 58200 is the next one to get the bar value 3.
    if (at >= 0) AddDspMarker(media, static_cast<int32_t>(at), k % 4 == 0 ? 3 : 2);
  }
  // A media project with files of its own keeps the grid in its project file.
  if (media->pi_Type == PROJEKT_MEDIA && (media->pi_CreateFlags & PCF_FILES) && projectfiles::SaveProjekt(media) == 1)
    SetProjektChangeCount(media, 0);
}

// Tells whether a range already has generated music to keep. With `all` set the answer is no for
// any range, and a selected object does not count either, so those ranges are open for generating
// again.
bool HasGeneratedObjectInRange(ProjektInfo* movie, int32_t a, int32_t b, bool all) {
  if (all) return false;
  for (PlayListEntry* o : WrAllObjects(movie)) {
    if (!IsGeneratedObject(o) || (o->ple_Flags & PLE_SELECTED)) continue;
    // The middle decides which range an object belongs to, so one that sticks out slightly at
    // either end is still assigned to one range: 1000 to 3000 has its middle at 2000 and belongs
    // to 1500 to 4000.
    const int32_t middle = o->ple_StartZeit + (o->ple_EndZeit - o->ple_StartZeit) / 2;
    if (middle > a && middle < b) return true;
  }
  return false;
}

PlayListEntry* FindGeneratedObject(ProjektInfo* movie, int32_t n) {
  for (PlayListEntry* o : WrAllObjects(movie))
    if (IsGeneratedObject(o) && o->ple_StyleInfo && o->ple_StyleInfo->sti_StyleIndex == n) return o;
  return nullptr;
}

// Objects that have a number keep it; one without gets the number above the highest met so far.
// The result is one above the highest, or 0 for a movie without generated objects, and
// RenderEmotion uses it for a new object.
int32_t NumberGeneratedObjects(ProjektInfo* movie) {
  int32_t maximum = -1;
  for (PlayListEntry* o : WrAllObjects(movie)) {
    if (!IsGeneratedObject(o)) continue;
    if (o->ple_StyleInfo && o->ple_StyleInfo->sti_StyleIndex >= 0) {
      maximum = std::max(maximum, o->ple_StyleInfo->sti_StyleIndex);
    } else if (StyleInfo* info = GetObjectStyleInfo(o, true)) {
      info->sti_StyleIndex = ++maximum;
    }
  }
  return maximum + 1;
}

CECAWrapper::CECAWrapper(ProjektInfo* movie) : movie_(movie) {
  char folder[MAX_PATH] = {};
  GetProgramFolder(kFolderSampleData, nullptr, folder, sizeof folder, 0);
  // The buffer starts zeroed, so a lookup that writes nothing leaves both folders empty.
  patternFolder_ = emotionFolder_ = WrFolderWithSlash(folder);
  // The checkpoint has to be opened before LoadStyleVIP, which already removes generated objects
  // from the movie; EndEdit(false) returns to the state recorded here.
  if (movie_) undoStep_ = OpenUndoCheckpoint(movie_);
  EmotionColorTable& colors = EmotionColors();
  colors = EmotionColorTable{};
  colors.colors[0] = 0xA59B94;
  colors.colors[1] = 0xF5EFEC;
  colors.count = 2;
  EmotionNameTable().clear();
}

// The projects are closed before the files are looked at, because a wave that a loaded project
// still reads is skipped below and would otherwise stay on disk.
CECAWrapper::~CECAWrapper() {
  CloseStyleVIP();
  shell::CloseAllProjekts();
  for (const std::string& file : filesToDelete_) {
    // Only waves the generator wrote into its own folder are deleted, and
    // only while no loaded project reads them any more.
    const std::string folder = emotionFolder_;
    // The prefix test alone is not enough: "/data/../x.wav" begins with "/data/" but lies outside
    // it, so paths with such a step are left alone.
    if (folder.empty() || file.compare(0, folder.size(), folder) != 0 || file.find("/../") != std::string::npos) continue;
    if (FindProjektByPath(file.c_str())) continue;
    std::error_code error;
    fs::remove(file, error);
    // The media project file the program kept beside the wave goes with it.
    for (const char* extension : {".HDP", ".hdp"}) fs::remove(fs::path(file).replace_extension(extension), error);
  }
  movie_ = nullptr;
  EmotionNameTable().clear();
  filesToDelete_.clear();
  // The emotions belong to the engine; only the instrument copies are ours.
  for (auto& [name, instrument] : style_.instruments) delete instrument;
  style_.instruments.clear();
  style_.emotions.clear();
}

// A project that is not there is passed on as rate 0, so the conversion helper has to cope with a
// zero rate. StyleToUser does the same.
int32_t CECAWrapper::UserToStyle(int32_t movie) const {
  return UserToStyleSamples(styleProject_ ? styleProject_->pi_Periods : 0, movie_ ? movie_->pi_Periods : 0, movie);
}

int32_t CECAWrapper::StyleToUser(int32_t style) const {
  return StyleToUserSamples(styleProject_ ? styleProject_->pi_Periods : 0, movie_ ? movie_->pi_Periods : 0, style);
}

// Has to run before the object is deleted, since the path is read through the object. Nothing is
// removed here; the destructor does that once the projects are closed. A path listed twice does no
// harm, as removing a file that is gone is ignored.
void CECAWrapper::RememberSourceFile(PlayListEntry* object) {
  const std::string path = WrSourcePath(object);
  if (!path.empty()) filesToDelete_.push_back(path);
}

void CECAWrapper::RemoveGeneratedObjects(ProjektInfo* project) {
  for (PlayListEntry* o : WrAllObjects(project)) {
    if (!IsGeneratedObject(o)) continue;
    RememberSourceFile(o);
    DeleteObject(project, o);
  }
}

// --- style arrangement -------------------------------------------------

namespace {
// The bit of the second option word that loading a project may change and
// that a style load gives back.
constexpr uint32_t kStyleLoadKeptFlags2 = 0x1000000;
}  // namespace

bool CECAWrapper::LoadStyleVIP(const char* path) {
  if (!path) return false;
  // The movie's earlier generated objects go first, even if the style then cannot be loaded.
  if (movie_) RemoveGeneratedObjects(movie_);
  const std::string name = WrFileName(path);
  ProjektInfo* found = nullptr;
  if (SampleBase)
    for (MinNode* n = GetHead(&SampleBase->sb_PLProjektList); n; n = GetSucc(n)) {
      auto* p = reinterpret_cast<ProjektInfo*>(n);
      // Projects already open are matched by file name alone, ignoring case and folder, and the
      // last match in the list is taken. The movie itself is excluded.
      if (p != movie_ && strcasecmp(p->pi_FileName, name.c_str()) == 0) found = p;
    }
  if (found) {
    // If the style in use is found again, it must not be closed, because that could delete the
    // very project about to be used. In the other case CloseStyleVIP also clears
    // ownsStyleProject_, which marks the found project as not ours to delete.
    if (styleProject_ != found) CloseStyleVIP();
    styleProject_ = found;
    return true;
  }
  CloseStyleVIP();
  // While the style loads, the program's movie folder is the style's own, so
  // that loops the style names are looked for below it; the folder and the
  // option bit a load may change are given back afterwards.
  char movieFolder[MAX_PATH] = {};
  const bool hadMovieFolder = GetProgramFolder(kFolderMovie, nullptr, movieFolder, MAX_PATH, 0) == 0;
  const uint32_t keptFlags2 = ProgramSettings.Flags2 & kStyleLoadKeptFlags2;
  // The movie's entry of the draw-mode table, which a load may change too.
  const int32_t mode = movie_ ? movie_->pi_DrawMode : -1;
  // The draw mode serves as an index into the settings table, so a value outside the table means
  // that nothing is saved or put back.
  const bool hasMode = mode >= 0 && mode < static_cast<int32_t>(std::size(ProgramSettings.DrawModes));
  const DrawModeEntry keptMode = hasMode ? ProgramSettings.DrawModes[mode] : DrawModeEntry{};
  const std::string styleFolder = std::filesystem::path(path).parent_path().string();
  if (!styleFolder.empty()) SetProgramFolder(kFolderMovie, nullptr, (styleFolder + "/").c_str());
  const QuietProjectLoad quiet;  // a loop found nowhere is left out, nobody is asked for it
  ProjektInfo* loaded = nullptr;
  const int result = LoadProjectFileToSlot(&loaded, path, 0, nullptr, 0x11, 0x3000, -1, 120.0f, nullptr);
  if (hadMovieFolder) SetProgramFolder(kFolderMovie, nullptr, movieFolder);
  ProgramSettings.Flags2 = (ProgramSettings.Flags2 & ~kStyleLoadKeptFlags2) | keptFlags2;
  if (hasMode) ProgramSettings.DrawModes[mode] = keptMode;
  // The result is examined after the settings have been put back, so a failed load goes through
  // the same restoring steps. styleProject_ is null after a failure, and the queries below then
  // return false.
  if (result != 0 || !loaded) return false;
  styleProject_ = loaded;
  ownsStyleProject_ = true;
  return true;
}

void CECAWrapper::CloseStyleVIP() {
  if (patternProject_) {
    WrDeleteScratch(patternProject_);
    patternProject_ = nullptr;
  }
  // Deletes the project only if LoadStyleVIP loaded it; one that was already open in the program
  // is just let go of.
  if (styleProject_ && ownsStyleProject_) DeleteProjekt(styleProject_);
  styleProject_ = nullptr;
  ownsStyleProject_ = false;
}

// 125 applies only while no style is loaded.
double CECAWrapper::GetStyleTempo() {
  if (!styleProject_) return 125;
  return styleProject_->pi_BPM;
}

// Steps through the markers with *position as the cursor. The comparison is strict, so a caller
// has to start below zero to get a marker at 0, and of several markers at one position the first
// is reported. At the end *position stays as it is.
bool CECAWrapper::GetNextVIPMarker(int32_t, int32_t* position, SECAVIPMarker* out) {
  if (!styleProject_ || !position || !out) return false;
  for (MarkerListEntry* m : EmotionMarkers(styleProject_)) {
    if (m->mle_StartSample <= *position) continue;
    ECACopyName(out->name, kECANameSize, m->mle_Name);
    out->position = m->mle_StartSample;
    *position = m->mle_StartSample;
    return true;
  }
  return false;
}

// Start with index -1 to get the first track. Past the last track the record is left untouched.
// RenderPattern uses `silenced` to leave out loops, since its scratch projects are created without
// mutes.
bool CECAWrapper::GetNextTrack(SECATrack* inout) {
  if (!styleProject_ || !inout) return false;
  const auto tracks = WrTracks(styleProject_);
  const int32_t next = inout->index + 1;
  if (next < 0 || next >= static_cast<int32_t>(tracks.size())) return false;
  SampleInfo* t = tracks[static_cast<size_t>(next)];
  inout->index = next;
  ECACopyName(inout->name, sizeof inout->name, t->si_TrackName);
  inout->sampleRate = styleProject_->pi_Periods;
  inout->silenced = (t->si_TrackFlags & TRACK_MUTE) != 0;
  return true;
}

// Finds the leading group between *position and the next marker, skipping the id passed in through
// *group. With no further marker it returns false and sets *position to 0. If a marker follows but
// no group qualifies, it also returns false, yet *position has moved on and *group is unchanged,
// so the two cases can be told apart.
bool CECAWrapper::GetNextPatternGroup(int32_t* position, int32_t* group) {
  if (!styleProject_ || !position || !group) return false;
  const int32_t p = *position;
  MarkerListEntry* m = nullptr;
  for (MarkerListEntry* e : EmotionMarkers(styleProject_))
    if (e->mle_StartSample > p) {
      m = e;
      break;
    }
  if (!m) {
    *position = 0;
    return false;
  }
  const int32_t n = m->mle_StartSample;
  // The groups in the order of a 17-bucket table keyed by (id >> 4) mod 17,
  // the newest entry first within a bucket.
  std::vector<std::vector<std::pair<int32_t, TwoLongValues>>> buckets(17);
  // The returned reference points into a bucket and has to be used before the next call, which may
  // shift or reallocate that bucket.
  auto entry = [&](int32_t id) -> TwoLongValues& {
    auto& bucket = buckets[static_cast<size_t>(((static_cast<uint32_t>(id) >> 4) % 17u))];
    for (auto& [key, value] : bucket)
      if (key == id) return value;
    bucket.insert(bucket.begin(), {id, TwoLongValues{}});
    return bucket.front().second;
  };
  for (PlayListEntry* o : WrAllObjects(styleProject_)) {
    const int32_t s = o->ple_StartZeit, e = o->ple_EndZeit;
    if (e <= p || s >= n) continue;
    // Counts just the part inside the span. For p = 1000 and n = 5000, an object at 2000 to 3000
    // gives 1000, 4000 to 7000 gives 1000, 500 to 1500 gives 500, and 0 to 9000 gives 4000.
    int32_t overlap;
    if (s >= p && e <= n)
      overlap = e - s;
    else if (s >= p)
      overlap = n - s;
    else
      overlap = std::min(e, n) - p;
    TwoLongValues& v = entry(o->ple_GroupId);
    v.count += 1;
    v.overlap += overlap;
  }
  bool chosen = false;
  int32_t choice = 0;
  TwoLongValues best;
  for (const auto& bucket : buckets)
    for (const auto& [id, value] : bucket) {
      if (id == *group) continue;
      // A group has to match or beat the current best in both values. With the best at 3 objects
      // and 4000 samples, a group of 2 objects and 9000 samples does not replace it.
      if (value.overlap >= best.overlap && value.count >= best.count) {
        best = value;
        choice = id;
        chosen = true;
      }
    }
  *position = n;
  if (chosen) *group = choice;
  return chosen;
}

// Gives the number of values, from 0 up, that GetGroupObject accepts as *n for this group. Without
// a style the count is 0.
void CECAWrapper::CountGroupObjects(int32_t group, int32_t* count) {
  if (!count) return;
  *count = 0;
  for (PlayListEntry* o : WrAllObjects(styleProject_))
    if (o->ple_GroupId == group) ++*count;
}

bool CECAWrapper::GetGroupObject(int32_t group, SECALoop* out, int32_t* n, int32_t* trackIndex) {
  if (!styleProject_ || !out || !n || !trackIndex) return false;
  int32_t number = 0, seen = 0, index = 0;
  for (SampleInfo* t : WrTracks(styleProject_)) {
    for (PlayListEntry* o : WrObjects(t)) {
      // seen advances only for objects of the group, because && stops at the first test. With *n =
      // 1 the first member is passed over and the second returned. number, in contrast, counts the
      // objects of all groups, as FindObjectByIndex expects.
      if (o->ple_GroupId == group && seen++ == *n) {
        out->objectNumber = number;
        out->group = group;
        // The tempo the source media carries in its tempo record.
        const double sourceTempo = o->ple_SourceProjekt ? GetProjectBPM(&o->ple_SourceProjekt->pi_PiRv, 0) : 0;
        // Loops without a valid tempo of their own take the style's. The fraction is cut off: 92.5
        // becomes 92.
        out->tempo = static_cast<int32_t>(IsValidBPM(sourceTempo) ? sourceTempo : GetStyleTempo());
        out->start = o->ple_StartZeit;
        out->end = o->ple_EndZeit;
        ECACopyName(out->name, kECANameSize, o->ple_Name);
        *trackIndex = index;
        *n += 1;
        return true;
      }
      ++number;
    }
    ++index;
  }
  return false;
}

// Looks for objects of the group that lie wholly between two neighbouring markers. If several
// qualify, the last one decides; if none does, both records keep their earlier contents. With
// markers at 0, 1000 and 2000, an object from 1000 to 2000 gives exactly these ends, while one
// from 500 to 1500 is passed over because 1000 lies inside it.
void CECAWrapper::GetGroupMarkerRange(int32_t group, SECAVIPMarker* before, SECAVIPMarker* after) {
  if (!styleProject_ || !before || !after) return;
  const auto markers = EmotionMarkers(styleProject_);
  for (PlayListEntry* o : WrAllObjects(styleProject_)) {
    if (o->ple_GroupId != group) continue;
    const MarkerListEntry *a = nullptr, *b = nullptr;
    for (const MarkerListEntry* m : markers) {
      if (m->mle_StartSample <= o->ple_StartZeit) a = m;
      if (!b && m->mle_StartSample >= o->ple_EndZeit) b = m;
    }
    if (!a || !b) continue;
    // Both ends between the same two markers: no marker strictly inside.
    bool inside = false;
    for (const MarkerListEntry* m : markers)
      inside = inside || (m->mle_StartSample > o->ple_StartZeit && m->mle_StartSample < o->ple_EndZeit);
    if (inside) continue;
    before->position = a->mle_StartSample;
    after->position = b->mle_StartSample;
  }
}

// Mixes the audible loops of one pattern into a wave and appends it to patternProject_. The result
// is true on all paths, also when no wave was written; the cursor still advances then, so the
// following patterns keep their places and a gap remains.
bool CECAWrapper::RenderPattern(SECAPattern* pattern, int32_t, int32_t) {
  if (!styleProject_ || !pattern) return true;
  if (!patternProject_) {
    patternProject_ = CreateScratchProjekt(kPatternProjektName, styleProject_, patternFolder_);
    // A new pattern project begins a new emotion, so its timeline starts again at 0.
    patternCursor_ = 0;
    if (!patternProject_) return true;
  }
  // The pattern's wave goes in without asking anybody: a wave that cannot be
  // read is left out of the emotion.
  const QuietProjectLoad quiet;
  const RenderingOption rendering;
  char name[64];
  std::snprintf(name, sizeof name, "PatternNr%d.wav", pattern->group);
  const std::string file = patternFolder_ + name;
  const int32_t s = pattern->start.position, e = pattern->end.position;
  // The loops may begin before the pattern's start marker or ring past its end, so the wave spans
  // the audible loops and not the markers. If all loops are silenced, the marker span stands and
  // nothing gets copied.
  int32_t first = s, last = e;
  std::vector<const SECALoop*> audible;
  for (const SECALoop* loop : pattern->loops)
    if (!loop->track || !loop->track->silenced) audible.push_back(loop);
  if (!audible.empty()) {
    first = INT32_MAX;
    last = INT32_MIN;
    for (const SECALoop* loop : audible) {
      first = std::min(first, loop->start);
      last = std::max(last, loop->end);
    }
  }
  bool written = false;
  if (ProjektInfo* render = CreateScratchProjekt(name, styleProject_, patternFolder_)) {
    // Selection is how the clipboard copy picks its objects, so leftover selections are cleared
    // first and the loops' own selection afterwards.
    ClearObjectFlagsInProjekt(styleProject_, PLE_SELECTED);
    CopyTrackSettings(render, styleProject_);
    for (const SECALoop* loop : audible)
      if (PlayListEntry* object = FindObjectByIndex(styleProject_, loop->objectNumber))
        object->ple_Flags |= PLE_SELECTED;
    // The loops travel through a clip project of the render's own; whatever
    // the user holds in the clip project is back afterwards as it was.
    const UserClipAside aside(styleProject_->pi_Type);
    const bool storyboard = (ProgramSettings.Flags2 & FLAGS2_STORYBOARD) != 0;
    // The copy works on the style arrangement itself; its change count is put back afterwards, so
    // rendering does not make the style look edited.
    const int32_t styleChanges = GetProjektChangeCount(styleProject_);
    const bool copied = !audible.empty() && CopySelectedObjectsToClipboard(styleProject_) != 0;
    SetProgramFlags2(FLAGS2_STORYBOARD, storyboard);
    SetProjektChangeCount(styleProject_, styleChanges);
    ClearObjectFlagsInProjekt(styleProject_, PLE_SELECTED);
    render->pi_RangeInfo.ri_Left = 0;
    // The pasted loops have to begin at sample 0 of the render, because the export covers last -
    // first samples from there.
    if (copied && PasteClipboard(render, false)) written = ExportProjektToWave(render, file, last - first);
    if (ProjektInfo* clip = GetClipboardProjekt(render->pi_Type); clip && clip != aside.Kept())
      shell::CloseOrDeleteProjekt(clip);
    WrDeleteScratch(render);
  }
  // The cursor stands for the pattern's start marker, and a loop starting earlier pulls the wave
  // ahead of it. For the first pattern with s = 10000 and first = 9000, place is -1000, which
  // becomes leadIn_.
  const int32_t place = patternCursor_ + (first - s);
  if (place < 0) {
    leadIn_ = place;
    TraceLog("Offset for Emotion %s (%d Samples)\n", pattern->emotion ? pattern->emotion->name : "", place);
  }
  if (last - e > 0) tail_ = last - e;
  if (written) {
    // The lead-in pushes the waves right so that none starts below zero. With leadIn_ = -1000 the
    // first wave lands at 0, and a later one with place 5000 at 6000.
    const int32_t at = place + std::abs(leadIn_);
    auto tracks = WrTracks(patternProject_);
    // Neighbouring patterns can overlap where one rings into the next, so the wave needs a track
    // whose objects have all ended by `at`. The search starts at the second track.
    int32_t index = -1;
    for (size_t i = 1; i < tracks.size() && index < 0; ++i) {
      bool free = true;
      for (PlayListEntry* o : WrObjects(tracks[i])) free = free && o->ple_EndZeit <= at;
      if (free) index = static_cast<int32_t>(i);
    }
    if (index < 0) {
      InsertTracks(patternProject_, IT_APPEND, 1);
      // The track list is read again, because the vector above was copied before the new track
      // existed.
      index = static_cast<int32_t>(WrTracks(patternProject_).size()) - 1;
    }
    PlaceWaveKeepingMarkers(file, patternProject_, index, at, WrAddFlags());
    patternWaves_.push_back(file);
  }
  // Advances by the distance between the markers, not by the wave's length, so lead-ins and tails
  // do not shift the beat grid.
  patternCursor_ += e - s;
  return true;
}

bool CECAWrapper::RenderEmotion(int32_t, int32_t, int32_t position, SECARenderedEmotion* r) {
  if (!patternProject_ || !movie_ || !r) return true;
  const RenderingOption rendering;
  int32_t number = r->objectNumber;
  // A negative number asks for a new object. Otherwise the object with that number is replaced and
  // the number is used again; its wave is remembered before the deletion, while the path can still
  // be read.
  if (number < 0) {
    number = NumberGeneratedObjects(movie_);
  } else if (PlayListEntry* old = FindGeneratedObject(movie_, number)) {
    RememberSourceFile(old);
    DeleteObject(movie_, old);
  }
  // A free name from the clock; never one that exists.
  std::string file;
  bool free = false;
  for (int tries = 0; tries < kWaveNameTries && !free; ++tries) {
    char name[400];
    std::snprintf(name, sizeof name, "Emotion %s %d.wav", r->waveName,
                  static_cast<int>(EmotionWaveClock()() % 100000));
    file = emotionFolder_ + name;
    std::error_code error;
    free = !fs::exists(file, error);
  }
  // The pattern project's length: the end of its last wave.
  int32_t length = 0;
  for (PlayListEntry* o : WrAllObjects(patternProject_)) length = std::max(length, o->ple_EndZeit);
  PlayListEntry* object = nullptr;
  if (free && length > 0) {
    if (WrRenderEmotionWave(patternProject_, file, length, movie_->pi_Periods)) {
      // ClearTargetTrack sets the track; if it is still -1, 5 is used.
      if (targetTrack_ == -1) targetTrack_ = 5;
      object = PlaceWaveKeepingMarkers(file, movie_, targetTrack_, StyleToUser(position), WrAddFlags());
    }
  } else if (!free) {
    TraceLog("No free name for the emotion wave of %s\n", r->waveName);
  }
  if (object) {
    object->ple_Flags |= PLE_CHANGED;
    if (StyleInfo* info = GetObjectStyleInfo(object, true)) info->sti_StyleIndex = number;
    object->ple_Flags2 |= PLE2_GENERATED;
    if (object->ple_SourceProjekt) {
      ECACopyName(object->ple_Name, kObjectNameSize, r->objectName);
      // waveName is input and output: above it is a part of the new file name, and from here on it
      // holds the name of the wave in use, which RemoveEmotionObjects later compares with.
      ECACopyName(r->waveName, sizeof r->waveName, WrFileName(WrSourcePath(object)).c_str());
    } else {
      ECACopyName(r->waveName, sizeof r->waveName, object->ple_Name);
    }
    r->objectNumber = number;
    // The times are read back from the placed object instead of being computed, so the record
    // shows where it really lies, in style samples.
    r->start = UserToStyle(object->ple_StartZeit);
    r->end = UserToStyle(object->ple_EndZeit);
    r->sourceStart = UserToStyle(object->ple_StartSample);
    r->group = object->ple_GroupId;
    r->leadIn = leadIn_;
    r->tail = tail_;
    // leadIn is zero or negative, so subtracting it steps over the lead-in to the first beat. At
    // equal rates, an object at 10000 with leadIn -1000 has its first beat at 11000, which is 1000
    // inside the object.
    WriteBeatMarkers(object, StyleToUser(r->start - r->leadIn) - object->ple_StartZeit, r->tempo,
                     movie_->pi_Periods);
  }
  // Cleared after the record has taken them, and also when no object was made, so the next emotion
  // starts without old offsets.
  leadIn_ = tail_ = 0;
  WrDeleteScratch(patternProject_);
  patternProject_ = nullptr;
  for (const std::string& wave : patternWaves_) {
    // Media projects that read the pattern waves are deleted before the files, so no loaded
    // project is left pointing at a removed wave.
    if (ProjektInfo* media = FindProjektByPath(wave.c_str())) DeleteProjekt(media);
    std::error_code error;
    fs::remove(wave, error);
  }
  patternWaves_.clear();
  return true;
}

// --- movie ---------------------------------------------------------------

int CECAWrapper::GetNextMarkedEmotion(SECAMarkerTriple* out, int32_t* cursor) {
  if (!styleChosen_) return kECANoStyle;
  if (!movie_ || !out || !cursor) return kECANoMarker;
  const auto markers = EmotionMarkers(movie_);
  size_t at = 0;
  while (at < markers.size() && markers[at]->mle_StartSample <= *cursor) ++at;
  if (at >= markers.size()) return kECANoMarker;
  MarkerListEntry* m = markers[at];
  // The record gets the position in style samples, while the cursor stays in movie samples because
  // it is compared with the markers.
  out->position = UserToStyle(m->mle_StartSample);
  *cursor = m->mle_StartSample;
  // A name that does not start with a digit, such as a text label, counts as 0, which also keeps
  // negative numbers out of the modulo. With six emotions, marker "17" selects emotion 5.
  const long index = std::isdigit(static_cast<unsigned char>(m->mle_Name[0])) ? std::strtol(m->mle_Name, nullptr, 10) : 0;
  out->emotion = style_.emotions.empty()
                     ? nullptr
                     : style_.emotions[static_cast<size_t>(index % static_cast<long>(style_.emotions.size()))];
  out->isFirst = at == 0;
  out->isLast = at + 1 == markers.size();
  const int32_t from = m->mle_StartSample;
  // The last marker has no successor and gets an empty range, so keep is false for it.
  const int32_t to = at + 1 < markers.size() ? markers[at + 1]->mle_StartSample : from;
  out->keep = HasGeneratedObjectInRange(movie_, from, to, regenerateAll_);
  return out->emotion ? kECAMarkerFound : kECANoMarker;
}

void CECAWrapper::GetStylesFolder(char* path) {
  if (!path) return;
  // The caller's buffer has to hold MAX_PATH characters.
  std::snprintf(path, MAX_PATH, "%s/%s", JxProgramDir().c_str(), kSoundtrackStylesFolder);
}

// Instruments are copied one by one and belong to the wrapper, which deletes them here and in the
// destructor. The emotions are taken over as pointers and have to outlive their use here.
// GetNextMarkedEmotion answers kECANoStyle until this has run.
void CECAWrapper::SetStyle(const SECAStyle* style) {
  if (!style) return;
  for (auto& [name, instrument] : style_.instruments) delete instrument;
  style_.instruments.clear();
  style_.tempo = style->tempo;
  style_.emotions = style->emotions;
  for (const auto& [name, instrument] : style->instruments) style_.instruments[name] = new SECAInstrument(*instrument);
  ECACopyName(style_.name, kECANameSize, style->name);
  styleChosen_ = true;
}

void CECAWrapper::SetObjectTimes(SECARenderedEmotion r, int32_t) {
  PlayListEntry* object = FindGeneratedObject(movie_, r.objectNumber);
  SampleInfo* track = object ? GetTrackOfObject(movie_, object) : nullptr;
  if (!object || !track) return;
  const int32_t sourceStart = StyleToUser(r.sourceStart);
  object->ple_StartSample += sourceStart - object->ple_StartSample;
  // Out of the list before the move and sorted back in after it, so the track stays ordered by
  // start.
  RemoveNode(&object->ple_MinNode, &track->si_PlayListEntries);
  MoveObject(object, StyleToUser(r.start) - object->ple_StartZeit, movie_);
  InsertObjectSorted(object, track, false);
  // The end is read after the move, so the difference already includes whatever the move did to
  // it.
  MoveObjectEnd(object, StyleToUser(r.end) - object->ple_EndZeit, movie_);
  UpdateObjectOverlaps(movie_, true);
  object->ple_Flags |= PLE_CHANGED;
  views::UpdateProjektWindows(movie_, 0);
  views::RedrawProjektViews(movie_, 1);
}

void CECAWrapper::FinishGeneration() {
  if (!movie_) return;
  UpdateObjectOverlaps(movie_, true);
  views::UpdateProjektWindows(movie_, 0);
  views::RedrawProjektViews(movie_, 1);
  // A pattern project is still here if patterns were rendered without a RenderEmotion after them.
  if (patternProject_) {
    WrDeleteScratch(patternProject_);
    patternProject_ = nullptr;
  }
}

// Sets or renames an emotion marker and renews the closing end marker. A negative position means
// the movie's start marker; an end before the position means its end marker, and the range is at
// least one sample long.
bool CECAWrapper::PlaceEmotionMarker(const short* emotionIndex, int32_t start, int32_t end, int32_t position) {
  if (!movie_ || !emotionIndex) return true;
  if (position < 0) {
    start = GetStartMarkerPos(movie_);
    position = start;
  }
  // The old end marker is taken out before the search for a near marker, which could otherwise
  // pick it and turn it into an emotion. Its position is kept for the new one.
  int32_t oldEnd = -1;
  for (MarkerListEntry* m : EmotionMarkers(movie_))
    if (std::strcmp(m->mle_Name, kEmotionEndMarkerName) == 0) {
      oldEnd = m->mle_StartSample;
      DeleteCursorEntry(movie_, m);
    }
  if (end < position) end = GetEndMarkerPos(movie_);
  end = std::max(end, position + 1);
  char name[16];
  std::snprintf(name, sizeof name, "%d", *emotionIndex);
  const int32_t near = WrSeconds(movie_, kNearMarkerSeconds);
  // A marker less than two seconds away gets the new emotion and stays where it is, so no tiny
  // range appears beside it.
  if (MarkerListEntry* m = FindEmotionMarkerNear(movie_, position, near)) {
    WrNameMarker(m, name);
    NotifyCursorEntryChanged(movie_, m, 2);
  } else {
    CursorPosition at{position, name};
    MarkerListEntry* created = NewCursorEntry(movie_, MARKER_EMOTION, &at, nullptr);
    if (created) {
      WrNameMarker(created, name);
      created->mle_Flags |= kEmotionMarkerFlag;
      NotifyCursorEntryChanged(movie_, created, 0);
    }
  }
  // The music is not shortened by a new marker: with an old end at 500000 and a requested one at
  // 300000, 500000 stands.
  if (oldEnd > end) end = oldEnd;
  const auto markers = EmotionMarkers(movie_);
  if (!markers.empty() && markers.back()->mle_StartSample < end) {
    MarkerListEntry* closing = FindEmotionMarkerNear(movie_, end, near);
    const bool existed = closing != nullptr;
    if (!closing) {
      CursorPosition at{end, kEmotionEndMarkerName};
      closing = NewCursorEntry(movie_, MARKER_EMOTION, &at, nullptr);
    }
    if (closing) {
      WrNameMarker(closing, kEmotionEndMarkerName);
      closing->mle_Flags |= kEmotionMarkerFlag | kEmotionEndMarkerFlag;
      NotifyCursorEntryChanged(movie_, closing, existed ? 2 : 0);
    }
  }
  views::UpdateProjektWindows(movie_, 0);
  return true;
}

// Picks the nearest emotion marker within the tolerance, or else the last one before the position,
// whose range the position lies in. The tolerance is a hundredth of the visible width: a view of
// 441000 samples gives 4410.
bool CECAWrapper::RemoveEmotionMarker(int32_t position) {
  if (!movie_) return false;
  if (position == -1) position = GetStartMarkerPos(movie_);
  int32_t tolerance = 0;
  if (SampleInfo* first = GetTrackAtIndex(movie_, 0))
    tolerance = std::abs(first->si_View[0].siv_EndSample - first->si_View[0].siv_StartSample) / 100;
  MarkerListEntry* chosen = nullptr;
  bool within = false;
  for (MarkerListEntry* m : EmotionMarkers(movie_)) {
    if (std::strcmp(m->mle_Name, kEmotionEndMarkerName) == 0) {
      // An end marker before the position closes the range in front of it, so the emotion found so
      // far does not reach the position.
      if (m->mle_StartSample < position && !within) chosen = nullptr;
      continue;
    }
    const int32_t d = std::abs(m->mle_StartSample - position);
    if (d <= tolerance) {
      if (!within || d < std::abs(chosen->mle_StartSample - position)) chosen = m;
      within = true;
    } else if (!within && m->mle_StartSample < position) {
      chosen = m;
    }
  }
  if (chosen) {
    // The notification comes before the deletion, while the marker still exists.
    NotifyCursorEntryChanged(movie_, chosen, 1);
    DeleteCursorEntry(movie_, chosen);
    const auto rest = EmotionMarkers(movie_);
    // A single remaining marker no longer bounds a range and goes too.
    if (rest.size() == 1) DeleteCursorEntry(movie_, rest[0]);
    views::DrawMarkerInAllViews(movie_);
  }
  const auto markers = EmotionMarkers(movie_);
  bool before = false;
  MarkerListEntry* next = nullptr;
  for (MarkerListEntry* m : markers) {
    if (m->mle_StartSample < position) before = true;
    else if (!next) next = m;
  }
  // With no marker left before the position, the start marker moves to the next emotion; an end
  // marker is no target for it.
  if (!before && next && std::strcmp(next->mle_Name, kEmotionEndMarkerName) != 0)
    SetStartMarkerPos(movie_, next->mle_StartSample, false);
  return true;
}

// Checks whether a new marker at the start marker leaves each side a permitted length, and asks
// the user if not. On consent *position gets the corrected place; on refusal the emotion is marked
// lengthAccepted. An emotion name not in the description uses entry 0, and missing limits skip the
// check.
void CECAWrapper::CheckEmotionLength(SStyleInfo* info, SECAEmotion* emotion, int32_t*, int32_t* end, int32_t* position) {
  if (!movie_ || !info || !emotion || !end || !position) return;
  int entry = 0;
  for (int i = 0; i < kStyleEmotionSlots; ++i)
    if (strcasecmp(info->emotions[i].name, emotion->name) == 0) {
      entry = i;
      break;
    }
  const int32_t minimum = info->lengthLimits[entry][0], maximum = info->lengthLimits[entry][1];
  if (minimum <= 0 || maximum <= 0) return;
  const int32_t rate = movie_->pi_Periods;
  const float tempo = info->tempo > 0 ? info->tempo : 90;
  const int32_t minLength = StyleBeatsToSamples(tempo, minimum, rate);
  const int32_t maxLength = StyleBeatsToSamples(tempo, maximum, rate);
  if (!(0 < minLength && minLength < maxLength)) return;
  const int32_t p = GetStartMarkerPos(movie_);
  // With a marker this near there is nothing to check. The search is strict, so the added 1 makes
  // a distance of exactly two seconds count.
  if (FindEmotionMarkerNear(movie_, p, WrSeconds(movie_, 2.0) + 1)) return;
  const auto markers = EmotionMarkers(movie_);
  MarkerListEntry *previous = nullptr, *next = nullptr;
  for (MarkerListEntry* m : markers) {
    if (m->mle_StartSample < p) previous = m;
    else if (!next) next = m;
  }
  // The previous marker's emotion decides what follows it; entries beyond
  // the six of the description count as the first.
  auto limitsOf = [&](const MarkerListEntry* m, int32_t* lo, int32_t* hi) {
    long k = std::strtol(m->mle_Name, nullptr, 10);
    if (k < 0 || k >= kStyleEmotionSlots) k = 0;
    *lo = info->lengthLimits[k][0] > 0 ? StyleBeatsToSamples(tempo, info->lengthLimits[k][0], rate) : 0;
    *hi = info->lengthLimits[k][1] > 0 ? StyleBeatsToSamples(tempo, info->lengthLimits[k][1], rate) : INT32_MAX;
  };
  // q is the corrected position. With the previous marker at 100000 and its minimum at 50000, a
  // start at 120000 moves to 150000; with a maximum of 80000, a start at 200000 moves back to
  // 180000.
  int32_t q = p;
  int32_t prevMin = 0, prevMax = INT32_MAX;
  if (previous) {
    limitsOf(previous, &prevMin, &prevMax);
    const int32_t P = previous->mle_StartSample;
    if (p - P < prevMin) q = P + prevMin;
    else if (int64_t{p} - P > prevMax) q = P + prevMax;
  }
  if (next) {
    const int32_t N = next->mle_StartSample;
    // Too little room before the next marker pulls q back. If that would make the previous emotion
    // too short, q falls onto the previous marker itself.
    if (N - q < minLength) {
      q = N - minLength;
      if (previous && q - previous->mle_StartSample < prevMin) q = previous->mle_StartSample;
    }
  }
  if (q == p && (*end - q <= 0 || *end - q >= minLength)) return;
  // Below 60 seconds the value stays in seconds, from there on it is given in minutes, so 90
  // seconds become 1.5. Exactly one minute has a text of its own.
  auto unit = [&](int32_t samples, double* value) {
    const double seconds = static_cast<double>(samples) / rate;
    if (seconds < 60) {
      *value = seconds;
      return WrText(6352);
    }
    *value = seconds / 60;
    return WrText(std::fabs(*value - 1) < 1e-6 ? 6353 : 6354);
  };
  double lo = 0, hi = 0;
  const std::string loUnit = unit(minLength, &lo), hiUnit = unit(maxLength, &hi);
  char text[1024];
  // The format comes from the string table and has to take a text, a number, a text, a number and
  // a text, in this order. unit must have run before, as it fills lo and hi.
  std::snprintf(text, sizeof text, WrText(6440).c_str(), emotion->displayName, lo, loUnit.c_str(), hi, hiUnit.c_str());
  if (AskTwoChoices(text, 1638, 1940) == 1) {
    *position = q;
    // Where the corrected place still leaves too little room, the nearer neighbour's position is
    // used instead. For P = 100, N = 1000 and p = 300 that is P. An end marker is not used as a
    // target, so P is taken then as well.
    if (q != p && previous && next && next->mle_StartSample - q < minLength) {
      const int32_t P = previous->mle_StartSample, N = next->mle_StartSample;
      const auto all = EmotionMarkers(movie_);
      const bool nextBeforeEnd = std::strcmp(next->mle_Name, kEmotionEndMarkerName) != 0;
      *position = p - P < N - p ? P : (nextBeforeEnd ? N : P);
    }
  } else {
    emotion->lengthAccepted = true;
  }
}

void CECAWrapper::PlayPreview(const char* file) {
  // A null or empty name returns before anything that is playing is touched.
  if (!file || !*file) return;
  ConfirmPendingPreview();
  HandlePreviewRequest(PREVIEW_REQUEST_START, file);
  TransportPlay(shell::GetActiveProjekt());
}

void CECAWrapper::StopPreview() {
  HandlePreviewRequest(PREVIEW_REQUEST_STOP, nullptr);
  TransportStop(shell::GetActiveProjekt());
}

void CECAWrapper::SetEmotionNames(const std::vector<std::string>* names) {
  if (!names || names->empty()) return;
  EmotionNameTable() = *names;
  if (movie_) views::DrawMarkerInAllViews(movie_);
}

// Returns false only when the user declines the deletion; an empty track, missing markers or a
// missing movie count as cleared. The target track is set first, so it is known to RenderEmotion
// in each case.
bool CECAWrapper::ClearTargetTrack() {
  targetTrack_ = kTargetTrack;
  if (!movie_) return true;
  SampleInfo* track = GetTrackAtIndex(movie_, targetTrack_);
  const auto markers = EmotionMarkers(movie_);
  if (!track || markers.empty()) return true;
  const int32_t from = markers.front()->mle_StartSample, to = markers.back()->mle_StartSample;
  std::vector<PlayListEntry*> covered;
  for (PlayListEntry* o : WrObjects(track))
    if (!IsGeneratedObject(o) && IsObjectInEmotionRange(o, from, to)) covered.push_back(o);
  if (covered.empty()) return true;
  char number[16], text[1024];
  // The track number is turned into text first, because the message from the string table is given
  // a string argument.
  std::snprintf(number, sizeof number, "%d", targetTrack_);
  std::snprintf(text, sizeof text, WrText(6260).c_str(), number);
  if (AskTwoChoices(text, 1638, 1940) != 1) return false;
  for (PlayListEntry* o : covered) DeleteObject(movie_, o);
  views::RedrawProjektViews(movie_, 1);
  return true;
}

// Matches by the wave name that RenderEmotion stored in the record, with case mattering. Objects
// without a source path are compared by their own name. More than one object can match, and each
// of them is removed.
void CECAWrapper::RemoveEmotionObjects(const SECARenderedEmotion* r) {
  if (!movie_ || !r) return;
  for (PlayListEntry* o : WrAllObjects(movie_)) {
    if (!IsGeneratedObject(o)) continue;
    const std::string source = WrSourcePath(o);
    const std::string name = source.empty() ? o->ple_Name : WrFileName(source);
    if (name != r->waveName) continue;
    RememberSourceFile(o);
    DeleteObject(movie_, o);
  }
}

void CECAWrapper::SetEmotionColors(const COLORREF* colors, int count) {
  if (!colors) return;
  EmotionColorTable& table = EmotionColors();
  // The count is held between 0 and 10, so 12 becomes 10 and -1 becomes 0; the caller's array
  // needs at least that many entries.
  table.count = std::min(std::max(count, 0), 10);
  for (int i = 0; i < table.count; ++i) table.colors[i] = colors[i];
}

// start and end come in style samples and are written as movie times. The entry reads
// style.emotion.start.end; without a movie or its rate the times stay empty, as in
// "style.emotion..".
void CECAWrapper::AddGeneratedEntry(const char* style, const char* emotion, int32_t start, int32_t end) {
  std::string times[2];
  if (movie_ && movie_->pi_Periods > 0) {
    const ProjectTimeInfo info = GetProjektTimeInfo(movie_);
    const int32_t at[2] = {StyleToUser(start), StyleToUser(end)};
    for (int i = 0; i < 2; ++i) {
      int32_t h = 0, m = 0, s = 0, f = 0;
      PositionToHMSF(&info, at[i], &h, &m, &s, &f);
      char text[32];
      std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", h, m, s, f);
      times[i] = text;
    }
  }
  // Counted with the program's usage data when the session ends.
  const std::string entry =
      std::string(style ? style : "") + "." + (emotion ? emotion : "") + "." + times[0] + "." + times[1];
  AddToUsageList(kSoundtrackUsageSection, entry.c_str());
}

void CECAWrapper::EndEdit(bool keep) {
  if (!movie_) return;
  for (PlayListEntry* o : WrAllObjects(movie_)) {
    // On discard the waves are noted while the objects can still be read, ahead of the revert
    // below. The generated mark is cleared in both cases, so kept objects count as ordinary ones
    // from then on.
    if (!keep && IsGeneratedObject(o)) RememberSourceFile(o);
    o->ple_Flags2 &= ~PLE2_GENERATED;
  }
  // The emotion markers go before the checkpoint is settled, so a kept result is committed without
  // them.
  DeleteAllEmotionMarkers(movie_);
  if (undoStep_) {
    if (keep)
      CommitUndoCheckpoint(movie_, undoStep_);
    else
      RevertToUndoCheckpoint(movie_, undoStep_);
    // With the step cleared, a second call neither commits nor reverts again.
    undoStep_ = nullptr;
  }
}
