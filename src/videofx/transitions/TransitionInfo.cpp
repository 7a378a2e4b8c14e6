/*
 * Reads, describes and applies the transitions between objects on a track. A CTransitionInfo
 * record is filled from a standard index, a file, stored bytes or the objects themselves.
 * ApplyToObject then turns it into fades, overlaps and, for the kinds that have a file, a
 * transition object lying over the joint. A transition belongs to the object it follows;
 * PLEV_INTRO_MARK on an object redirects reading and applying to its start, and the operations set
 * and clear that mark around their calls. Effect blocks are opaque and are copied and freed
 * through callbacks that must be installed first. The rest changes object lengths, finds the pair
 * of objects around a position and plays a preview that puts the markers back afterwards.
 */
#include "videofx/transitions/TransitionInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "audio/playback/PlaybackCommands.h"
#include "audio/playback/PlaybackOutputServices.h"
#include "core/events/PlaybackEvent.h"
#include "core/log/Logger.h"
#include "core/settings/ProgramProfile.h"
#include "core/text/TimeFormat.h"
#include "model/edit/BlockOperations.h"
#include "model/edit/EmptyObjects.h"
#include "model/edit/ViewsAfterEdit.h"
#include "model/edit/SplitDelete.h"
#include "model/insert/FileKinds.h"
#include "model/insert/ImportMedia.h"
#include "model/media/ImportFileInfo.h"
#include "model/objects/ArrangementServices.h"
#include "model/objects/ObjectOverlaps.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ObjectPosition.h"
#include "model/records/Objects.h"
#include "model/records/PlaybackServices.h"
#include "model/records/ProjectStoreServices.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Undo.h"
#include "model/records/ViewServices.h"
#include "model/services/ObjectHelpers.h"
#include "model/services/ProjektSizeTempo.h"
#include "model/services/Traversal.h"
#include "records/Marker.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "video/media/MediaReaders.h"
#include "videofx/transitions/TransitionFiles.h"
#include "videofx/transitions/TransitionPresets.h"

namespace {

constexpr const char* kUnit = "Transitions";
constexpr uint32_t kKindPlugin = 0x4000;
constexpr uint32_t kKindVideo = 0x10;

// Guards the callback table below. The lock is held while a callback runs and the mutex is not
// recursive, so a callback must not call back into the block functions here.
std::mutex& BlockMutex() {
  static std::mutex m;
  return m;
}
TransitionBlockCalls& BlockCalls() {
  static TransitionBlockCalls calls;
  return calls;
}
// The result belongs to the caller, who gives it back through ReleaseBlock. It is null for a null
// block and also when no duplicate callback is installed, so a copied record can lack a block that
// its source has.
void* DuplicateBlock(const void* block) {
  if (!block) return nullptr;
  std::lock_guard<std::mutex> lock(BlockMutex());
  return BlockCalls().duplicate ? BlockCalls().duplicate(block) : nullptr;
}
void ReleaseBlock(void* block) {
  if (!block) return;
  std::lock_guard<std::mutex> lock(BlockMutex());
  if (BlockCalls().release) BlockCalls().release(block);
}

// The target must hold kTransitionTextSize bytes. Longer text is cut and the result is still
// terminated, so a path that is too long ends up shortened, with no error reported.
void CopyText(char* to, const std::string& from) { std::snprintf(to, kTransitionTextSize, "%s", from.c_str()); }

// Takes the part after the last '/' and drops the last extension: "/fx/wipe.left.vfx" gives
// "wipe.left". A name without a dot stays whole, and one whose only dot comes first, such as
// ".vfx", gives an empty title.
std::string Title(const std::string& path) {
  const size_t slash = path.rfind('/');
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = file.rfind('.');
  return dot == std::string::npos ? file : file.substr(0, dot);
}

bool SameNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The path must be longer than the extension, so a file called just ".M3D" does not count.
bool HasExtensionNoCase(const char* path, const char* extension) {
  const size_t n = std::strlen(path), e = std::strlen(extension);
  return n > e && SameNoCase(std::string(path + n - e), extension);
}

uint32_t KindOf(const PlayListEntry* object) { return object ? ObjectKind(object) : 0; }

bool IsIntro(const PlayListEntry* object) { return object && (object->ple_ViewFlags & PLEV_INTRO_MARK); }

ProjektInfo* MediaOf(const PlayListEntry* object) { return object ? object->ple_SourceProjekt : nullptr; }

// Snaps to the grid of the active view and limits the result to the 32-bit position range, so that
// a 64-bit sum passed in cannot wrap round when it is narrowed.
int32_t Snap(ProjektInfo* movie, int64_t position, double rounding) {
  const double snapped = views::SnapPositionInActiveView(movie, static_cast<double>(position), rounding, 6);
  return static_cast<int32_t>(std::clamp<double>(std::llround(snapped), INT32_MIN, 0x7FFFFFFE));
}

// Length of one frame in samples, rounded up so that it never falls short of a frame. Without a
// usable value from the views it is worked out from the movie's frame rate, or from 25: 44100 / 25
// = 1764, and 44100 / 29.97 = 1471.5 becomes 1472.
int32_t FrameSamples(ProjektInfo* movie) {
  const std::optional<double> f = views::SamplesPerFrame(movie);
  if (f && *f > 0) return static_cast<int32_t>(std::ceil(*f));
  const double rate = movie && movie->pi_FrameRate > 0 ? movie->pi_FrameRate : 25.0;
  return static_cast<int32_t>(std::ceil(TransitionSampleRate(movie) / rate));
}

// Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3. Gaps are stored as
// negative overlaps, so scaling treats them like positive lengths.
int32_t RoundHalfAway(double v) { return static_cast<int32_t>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)); }

void Redraw(ProjektInfo* movie) { views::RedrawProjektViews(movie, 1); }

// The transition before an object: at its previous visible object, or its own intro.
bool ReadTransitionBefore(CTransitionInfo* record, PlayListEntry* object) {
  PlayListEntry* previous = GetPrevVisibleObject(object);
  if (previous) return record->ReadFromObject(previous);
  // The first object has no predecessor to carry the transition, so it is marked as an intro just
  // for the reading. The whole flag word is saved and put back, which keeps a mark that was
  // already set.
  const uint32_t saved = object->ple_ViewFlags;
  object->ple_ViewFlags |= PLEV_INTRO_MARK;
  const bool read = record->ReadFromObject(object);
  object->ple_ViewFlags = saved;
  return read;
}

}  // namespace

int32_t TransitionSampleRate(const ProjektInfo* movie) {
  return movie && movie->pi_Periods > 0 ? movie->pi_Periods : kTransitionRateWithoutMovie;
}

// Replaces the whole table at once. Blocks that records already hold are afterwards duplicated and
// released by the new callbacks, so those have to understand them.
void SetTransitionBlockCalls(const TransitionBlockCalls& calls) {
  std::lock_guard<std::mutex> lock(BlockMutex());
  BlockCalls() = calls;
}

void* TransitionBlockFromBytes(const uint8_t* bytes, size_t size) {
  if (!bytes || !size) return nullptr;
  std::lock_guard<std::mutex> lock(BlockMutex());
  return BlockCalls().fromBytes ? BlockCalls().fromBytes(bytes, size) : nullptr;
}

bool TransitionBlockToBytes(const void* block, std::vector<uint8_t>* bytes) {
  if (!block || !bytes) return false;
  std::lock_guard<std::mutex> lock(BlockMutex());
  return BlockCalls().toBytes && BlockCalls().toBytes(block, bytes);
}

// Reads a fixed little-endian layout: kind at byte 0, overlap at 8, alpha start at 16, path at 24,
// direction bits at 284, the fades at 288 and 296. The numbers are put together byte by byte, so
// neither the alignment of the buffer nor the byte order of the machine matters. A buffer that is
// too small is refused before anything is read.
bool ReadStoredTransition(const uint8_t* bytes, int32_t size, StoredTransition* out) {
  if (!bytes || !out || size < kStoredTransitionSize) return false;
  auto i32 = [bytes](int o) {
    return static_cast<int32_t>(static_cast<uint32_t>(bytes[o]) | (static_cast<uint32_t>(bytes[o + 1]) << 8) |
                                (static_cast<uint32_t>(bytes[o + 2]) << 16) |
                                (static_cast<uint32_t>(bytes[o + 3]) << 24));
  };
  auto f64 = [bytes](int o) {
    uint64_t v = 0;
    // Goes from the highest byte down, so that the byte at the lowest address ends in the lowest
    // bits; memcpy then takes the 64 bits over as a double without a cast between pointer types.
    for (int k = 7; k >= 0; --k) v = (v << 8) | bytes[o + k];
    double d;
    std::memcpy(&d, &v, sizeof d);
    return d;
  };
  out->kind = i32(0);
  out->overlapMs = f64(8);
  out->alphaStartMs = f64(16);
  std::memcpy(out->path, bytes + 24, kTransitionTextSize);
  // The stored text may fill its field without a terminator, so the last byte is forced to zero.
  out->path[kTransitionTextSize - 1] = 0;
  out->directionBits = static_cast<uint32_t>(i32(284));
  out->fadeInMs = f64(288);
  out->fadeOutMs = f64(296);
  return true;
}

// ------------------------------------------------------------ construction

CTransitionInfo::CTransitionInfo() { Reset(); }

// Copy releases the block it finds in the record, so Reset has to set that pointer to null first.
CTransitionInfo::CTransitionInfo(const CTransitionInfo& other) {
  Reset();
  Copy(other);
}

CTransitionInfo& CTransitionInfo::operator=(const CTransitionInfo& other) {
  if (this != &other) {
    Reset();
    Copy(other);
  }
  return *this;
}

CTransitionInfo::~CTransitionInfo() { ReleaseBlock(ti_EffectRecord); }

// Puts in the "not set" values: -1 for the fades and kTransitionLengthDefault for the overlap mean
// "ask the defaults", -1 for the file length means "not measured yet", and preset state 2 means
// "not decided yet" (0 is a preset file, 1 is not). The block pointer is overwritten without being
// released; Clear is the call for a record that may hold a block.
void CTransitionInfo::Reset() {
  ti_Kind = TRANS_USER_PRESET;
  ti_FadeOutLength = -1;
  ti_FadeInLength = -1;
  ti_OverlapLength = kTransitionLengthDefault;
  ti_AlphaStartOffset = 0;
  ti_CachedFileLength = -1;
  ti_Name[0] = 0;
  ti_Path[0] = 0;
  ti_ListIndex = -1;
  ti_PresetState = 2;
  ti_EffectRecord = nullptr;
  ti_DirectionBits = 0;
}

void CTransitionInfo::Clear() {
  ReleaseBlock(ti_EffectRecord);
  ti_EffectRecord = nullptr;
  Reset();
}

// Copies deeply: the block is duplicated, so both records can be destroyed independently. The
// cached file length comes along, which spares the copy from measuring the file again.
void CTransitionInfo::Copy(const CTransitionInfo& other) {
  if (this == &other) return;
  ti_Kind = other.ti_Kind;
  ti_FadeOutLength = other.ti_FadeOutLength;
  ti_FadeInLength = other.ti_FadeInLength;
  ti_OverlapLength = other.ti_OverlapLength;
  ti_AlphaStartOffset = other.ti_AlphaStartOffset;
  ti_CachedFileLength = other.ti_CachedFileLength;
  std::memcpy(ti_Name, other.ti_Name, sizeof ti_Name);
  std::memcpy(ti_Path, other.ti_Path, sizeof ti_Path);
  ti_ListIndex = other.ti_ListIndex;
  ti_PresetState = other.ti_PresetState;
  ReleaseBlock(ti_EffectRecord);
  ti_EffectRecord = DuplicateBlock(other.ti_EffectRecord);
  ti_DirectionBits = other.ti_DirectionBits;
}

// Compares just the kind and the list index; lengths, direction bits and the effect block do not
// count. Two crossfades of one and two seconds are therefore equal, and SetObjectTransition leaves
// the object alone in that case. Changing a length goes through SetObjectTransitionLength instead.
bool CTransitionInfo::IsEqual(const CTransitionInfo& other) const {
  return ti_Kind == other.ti_Kind && ti_ListIndex == other.ti_ListIndex;
}

// Takes over the block in every case: it is kept in the record, or released at once when there is
// no stored transition. The caller must not free it afterwards.
CTransitionInfo::CTransitionInfo(const StoredTransition* stored, void* block, ProjektInfo* movie,
                                 double presetFrameRate) {
  Reset();
  if (!stored) {
    Clear();
    ReleaseBlock(block);
    return;
  }
  SetType(stored->kind, stored->path);
  const ProjectTimeInfo time = GetProjektTimeInfo(movie);
  auto msToSamples = [&](double ms) { return RoundDoubleToLong(ProjectMsToSamples(&time, ms), 1.0); };
  ti_AlphaStartOffset = 0;
  ti_OverlapLength = msToSamples(stored->overlapMs);
  // The times of an alpha video are first turned into whole frames at the preset's frame rate and
  // then into samples of the project, so that they fall on frames of the video: 1000 ms at 29.97
  // is 29.97 frames and becomes 30. Without a preset rate 25 is used.
  if (stored->kind == TRANS_ALPHA) {
    const double rate = presetFrameRate > 0 ? presetFrameRate : 25.0;
    auto frames = [rate](double ms) { return static_cast<double>(RoundHalfAway(rate * ms * 0.001)); };
    ti_AlphaStartOffset = RoundDoubleToLong(FramesToSamples(&time, frames(stored->alphaStartMs)), 1.0);
    ti_OverlapLength = RoundDoubleToLong(FramesToSamples(&time, frames(stored->overlapMs)), 1.0);
  }
  // When one of the fades is unset, the overlap is taken as the total length and shared out by
  // kind. With 44100 samples, a fade through black gets two fades of 22050 and no overlap, while a
  // crossfade gets 44100 for both fades and keeps the overlap. The kinds with a file keep the
  // overlap and leave their fades at "default", which is 0 for them.
  if (stored->fadeInMs == kStoredLengthUnset || stored->fadeOutMs == kStoredLengthUnset) {
    const int32_t c = ti_OverlapLength;
    switch (ti_Kind) {
      case TRANS_FADE_IN:
        ti_FadeInLength = c, ti_FadeOutLength = 0, ti_OverlapLength = 0;
        break;
      case TRANS_FADE_OUT:
        ti_FadeOutLength = c, ti_FadeInLength = 0, ti_OverlapLength = 0;
        break;
      case TRANS_THRU_BLACK:
        ti_OverlapLength = 0, ti_FadeInLength = ti_FadeOutLength = c / 2;
        break;
      case TRANS_CROSSFADE:
        ti_FadeInLength = ti_FadeOutLength = c;
        break;
      case TRANS_PLUGIN:
      case TRANS_ALPHA:
      case TRANS_3D:
        break;
      default:
        ti_FadeInLength = ti_FadeOutLength = ti_OverlapLength = 0;
        break;
    }
  } else {
    ti_FadeInLength = msToSamples(stored->fadeInMs);
    ti_FadeOutLength = msToSamples(stored->fadeOutMs);
  }
  ReleaseBlock(ti_EffectRecord);
  ti_EffectRecord = block;
  ti_DirectionBits = stored->directionBits;
}

// ------------------------------------------------------------------- kinds

bool CTransitionInfo::SetType(int32_t kind, const char* path) {
  // Clear also empties ti_Path and ti_Name, so `path` must not point into this same record.
  Clear();
  // LocateInFileList below searches these lists, so they have to be filled before it runs.
  AlphaFilesList().Build();
  ThreeDFilesList().Build();
  ti_Kind = kind;
  // The built-in kinds have no file: `path` is ignored, and the name comes from the fixed table in
  // ResolveName.
  if (kind >= TRANS_CUT && kind <= TRANS_THRU_BLACK) {
    ti_PresetState = 1;
    return ResolveName();
  }
  if (!path || !*path) {
    Clear();
    return false;
  }
  // From here the type of the file decides, not the kind passed in. The exception is a preset: it
  // only gets preset state 0 and keeps the caller's kind.
  switch (GetInsertFileType(path)) {
    case FK_MEDIA:
      ti_Kind = TRANS_ALPHA;
      break;
    case FK_VFX_PLUGIN:
      ti_Kind = TRANS_PLUGIN;
      break;
    case FK_TRANSITION:
      ti_PresetState = 0;
      break;
    case FK_3D_SERIES:
    case FK_3D_TRANSITION:
      ti_Kind = TRANS_3D;
      break;
    default:
      Clear();
      return false;
  }
  CopyText(ti_Path, path);
  CopyText(ti_Name, Title(path));
  // A file that exists but is not in the listed folders is refused, and the record ends up
  // cleared. The index found here is the one IsEqual compares.
  if (!LocateInFileList()) {
    Clear();
    return false;
  }
  return true;
}

// The index runs through one row: 0 cut, 1 crossfade, 2 through black, then plug-ins, presets,
// alpha videos, 3D files and series. With 10 plug-ins, 4 presets and 20 alpha videos, the first
// plug-in is 3, the first preset 13, the first alpha video 17 and the first 3D file 37. An index
// outside the row, negative ones included, gives a cut. As the borders come from file counts, an
// index fits only the files listed at the time.
bool CTransitionInfo::SetStandardType(int32_t index) {
  Clear();
  EnsureTransitionListsBuilt();
  const int32_t v = static_cast<int32_t>(ListTransitionFolderFiles(".vfx").size());
  const int32_t p = static_cast<int32_t>(ListTransitionFolderFiles(".trp").size());
  const int32_t a = AlphaFilesList().Count(), d = ThreeDFilesList().Count(), s = SeriesFilesList().Count();
  ti_PresetState = 1;
  if (index == 1) {
    ti_Kind = TRANS_CROSSFADE;
  } else if (index == 2) {
    ti_Kind = TRANS_THRU_BLACK;
  } else if (index >= 3 && index < v + 3) {
    ti_Kind = TRANS_PLUGIN, ti_ListIndex = index - 3;
  } else if (index >= v + 3 && index < v + p + 3) {
    ti_Kind = TRANS_USER_PRESET, ti_PresetState = 0, ti_ListIndex = index - v - 3;
  } else if (index >= v + p + 3 && index < v + p + a + 3) {
    ti_Kind = TRANS_ALPHA, ti_ListIndex = index - v - p - 3;
  } else if (index >= v + p + a + 3 && index < v + p + a + d + 3) {
    ti_Kind = TRANS_3D, ti_ListIndex = index - v - p - a - 3;
  } else if (index >= v + p + a + d + 3 && index < v + p + a + d + s + 3) {
    ti_Kind = TRANS_3D_SERIES, ti_ListIndex = index - v - p - a - d - 3;
  } else {
    ti_Kind = TRANS_CUT;
  }
  if (!ResolveName()) {
    Clear();
    return false;
  }
  return true;
}

bool CTransitionInfo::ResolveName() {
  // Indexed directly by ti_Kind, so the order must follow the kinds from TRANS_CUT to
  // TRANS_THRU_BLACK.
  static const char* const kNames[] = {"cut", "fadein", "fadeout", "crossfade", "thrublack"};
  // The preset state is tested before the kind because a preset keeps TRANS_USER_PRESET as its
  // kind and would otherwise end up as plain "usr" with no path.
  if (ti_Kind == TRANS_PLUGIN || ti_PresetState == 0) {
    const std::vector<std::string> files = ListTransitionFolderFiles(ti_PresetState == 0 ? ".trp" : ".vfx");
    if (ti_ListIndex < 0 || ti_ListIndex >= static_cast<int32_t>(files.size())) return false;
    const std::string& name = files[static_cast<size_t>(ti_ListIndex)];
    CopyText(ti_Path, TransitionsFolder() + name);
    CopyText(ti_Name, Title(name));
    return true;
  }
  if (ti_Kind >= TRANS_CUT && ti_Kind <= TRANS_THRU_BLACK) {
    CopyText(ti_Name, kNames[ti_Kind]);
    return true;
  }
  if (ti_Kind == TRANS_USER_PRESET) {
    CopyText(ti_Name, "usr");
    return true;
  }
  if (ti_Kind >= TRANS_ALPHA && ti_Kind <= TRANS_3D_SERIES) {
    const CTransitionFilesList& list = ti_Kind == TRANS_ALPHA  ? static_cast<const CTransitionFilesList&>(AlphaFilesList())
                                       : ti_Kind == TRANS_3D ? static_cast<const CTransitionFilesList&>(ThreeDFilesList())
                                                             : static_cast<const CTransitionFilesList&>(SeriesFilesList());
    const TransitionFileEntry* e = list.At(ti_ListIndex);
    if (!e) return false;
    CopyText(ti_Path, e->path);
    CopyText(ti_Name, Title(e->fileName));
    return true;
  }
  CopyText(ti_Name, "unknown");
  return true;
}

// Compares whole paths, without regard to case, so a file of the same name in another folder does
// not match. Kinds that have no file succeed with index -1; for the others -1 goes together with a
// failure.
bool CTransitionInfo::LocateInFileList() {
  ti_ListIndex = -1;
  if (ti_Kind == TRANS_ALPHA || ti_Kind == TRANS_3D) {
    const CTransitionFilesList& list = ti_Kind == TRANS_ALPHA ? static_cast<const CTransitionFilesList&>(AlphaFilesList())
                                                              : static_cast<const CTransitionFilesList&>(ThreeDFilesList());
    for (int32_t i = 0; i < list.Count(); ++i)
      if (SameNoCase(list.At(i)->path, ti_Path)) {
        ti_ListIndex = i;
        return true;
      }
    return false;
  }
  if (ti_Kind == TRANS_PLUGIN || IsPresetFile()) {
    const std::string folder = TransitionsFolder();
    const std::vector<std::string> files = ListTransitionFolderFiles(ti_Kind == TRANS_PLUGIN ? ".vfx" : ".trp");
    for (size_t i = 0; i < files.size(); ++i)
      if (SameNoCase(folder + files[i], ti_Path)) {
        ti_ListIndex = static_cast<int32_t>(i);
        return true;
      }
    return false;
  }
  return true;
}

// Decides once and remembers the answer in ti_PresetState. A record without a path stays
// undecided, so it is asked again once a path has been set.
bool CTransitionInfo::IsPresetFile() {
  if (ti_PresetState != 2) return ti_PresetState == 0;
  if (ti_Kind <= TRANS_THRU_BLACK) {
    ti_PresetState = 1;
    return false;
  }
  if (!ti_Path[0]) return false;
  ti_PresetState = GetInsertFileType(ti_Path) == FK_TRANSITION ? 0 : 1;
  return ti_PresetState == 0;
}

bool CTransitionInfo::ReadFileFromObject(PlayListEntry* transition) {
  ProjektInfo* media = MediaOf(transition);
  if (!media) return false;
  // A media file's original name may be its bare name, in the media's folder.
  const char* original = media->pi_OriginalFileName;
  // Three cases: no original name uses the media's own folder and file name, an original name with
  // a '/' is taken as a full path, and a bare one is put behind the folder. No separator is added,
  // so pi_DirName has to end with one.
  std::string path = !original[0]                   ? std::string(media->pi_DirName) + media->pi_FileName
                     : std::strchr(original, '/') ? std::string(original)
                                                    : std::string(media->pi_DirName) + original;
  CopyText(ti_Path, path);
  CopyText(ti_Name, Title(path));
  return true;
}

// Goes by the extension of the original file name, because 3D transitions and plug-ins share the
// same object kind and could not be told apart otherwise.
bool CTransitionInfo::Is3DTransitionObject(const PlayListEntry* object) {
  ProjektInfo* media = MediaOf(object);
  if (!media) return false;
  return HasExtensionNoCase(media->pi_OriginalFileName, ".M3D") ||
         HasExtensionNoCase(media->pi_OriginalFileName, ".T3D");
}

// ------------------------------------------------------------------ reading

bool CTransitionInfo::ReadFromObject(PlayListEntry* object) {
  Clear();
  AlphaFilesList().Build();
  ThreeDFilesList().Build();
  if (!object) return false;
  // With the intro mark the question is about the object's start: the object takes the right-hand
  // side, the left stays empty, and a transition object directly before it is the one to read.
  if (IsIntro(object)) {
    PlayListEntry* before = PrevObject(object);
    return ReadFromNeighbours(nullptr, object, IsTransitionObjectEntry(before) ? before : nullptr);
  }
  PlayListEntry* next = NextObject(object);
  // The transition object stands in for the right neighbour too. It starts where the overlap
  // starts, so the left object's end minus its start gives the overlap length, even after the last
  // object, where no real right neighbour exists.
  if (IsTransitionObjectEntry(next)) return ReadFromNeighbours(object, next, next);
  return ReadFromNeighbours(object, next, nullptr);
}

bool CTransitionInfo::ReadFromNeighbours(PlayListEntry* left, PlayListEntry* right, PlayListEntry* transition) {
  Clear();
  AlphaFilesList().Build();
  ThreeDFilesList().Build();
  if (!left && !right) return false;
  bool fileFound = false;
  bool fileKind = false;
  if (transition) {
    const uint32_t kind = KindOf(transition);
    if (kind & kKindPlugin) {
      // A plug-in object may carry a 3D file, which the extension tells apart. The block is
      // duplicated, so the record stays valid when the object is deleted later, as happens while
      // applying.
      ti_Kind = Is3DTransitionObject(transition) ? TRANS_3D : TRANS_PLUGIN;
      ti_EffectRecord = DuplicateBlock(transition->ple_pEffectData);
      fileKind = true;
    } else if ((kind & KIND_VISUAL) && (transition->ple_VideoMixFlags & VMF_ALPHA)) {
      ti_Kind = TRANS_ALPHA;
      fileKind = true;
    }
    if (fileKind) {
      ti_DirectionBits = GetTransitionDirectionBits(transition);
      ti_FadeOutLength = ti_FadeInLength = 0;
      ti_OverlapLength = transition->ple_EndZeit - transition->ple_StartZeit;
      // The search in the lists needs the path that ReadFileFromObject has just written, so the
      // order of the two calls matters.
      fileFound = ReadFileFromObject(transition) && LocateInFileList();
    }
  }
  if (left && right) {
    // Positive means the two objects overlap, zero that they touch, negative that there is a gap.
    const int32_t d = left->ple_EndZeit - right->ple_StartZeit;
    if (d < 1) {
      int32_t gap = -d;
      // Without an overlap, a fade at either side makes it a fade through black; two bare edges
      // are first taken for a cut.
      int32_t kind = (right->ple_StartOffset != 0 || left->ple_EndOffset != 0) ? TRANS_THRU_BLACK : TRANS_CUT;
      if (kind == TRANS_CUT) {
        ProjektInfo* movie = GetProjektOfObject(left);
        if (movie) {
          // A cut counts as one only if the right object starts on the frame where the left one
          // ends. Otherwise the joint is a fade through black with empty fades: with the left end
          // at 44100 and the right start at 48510, the gap is 4410 and the overlap is stored as
          // -4410.
          const int32_t snapped = SnapToFrameGridRounded(movie, left->ple_EndZeit, 1.0);
          if (snapped != right->ple_StartZeit) {
            kind = TRANS_THRU_BLACK;
            gap = right->ple_StartZeit - snapped;
          }
        }
      }
      ti_Kind = kind;
      if (kind == TRANS_THRU_BLACK) {
        ti_FadeOutLength = left->ple_EndOffset;
        ti_FadeInLength = right->ple_StartOffset;
        ti_OverlapLength = -gap;
      } else {
        ti_FadeOutLength = ti_FadeInLength = ti_OverlapLength = 0;
      }
    } else {
      ti_OverlapLength = d;
      if (fileKind) {
        // The objects overlap under a transition whose file is not in the lists. The reading then
        // fails with a cleared record instead of reporting a crossfade.
        if (!fileFound) {
          Clear();
          return false;
        }
      } else {
        ti_Kind = TRANS_CROSSFADE;
        ti_FadeOutLength = ti_FadeInLength = d;
      }
    }
  } else if (left) {
    // Nothing follows the object, so an end fade is a fade-out and a bare end is a cut.
    ti_FadeInLength = 0;
    ti_OverlapLength = 0;
    if (left->ple_EndOffset != 0) {
      ti_Kind = TRANS_FADE_OUT;
      ti_FadeOutLength = left->ple_EndOffset;
    } else {
      ti_Kind = TRANS_CUT;
      ti_FadeOutLength = 0;
    }
  } else {
    // Start of the first object: a start fade is looked at first, then a transition object before
    // it, and only then does it count as a cut.
    if (right->ple_StartOffset != 0) {
      ti_Kind = TRANS_FADE_IN;
      ti_FadeInLength = right->ple_StartOffset;
      ti_FadeOutLength = ti_OverlapLength = 0;
    } else if (transition && fileKind) {
      if (!fileFound) {
        Clear();
        return false;
      }
    } else {
      ti_Kind = TRANS_CUT;
      ti_FadeInLength = ti_FadeOutLength = ti_OverlapLength = 0;
    }
  }
  // A name read from the transition's file is kept; ResolveName is needed just for the kinds
  // without one.
  if (ti_Name[0]) return true;
  if (!ResolveName()) {
    Clear();
    return false;
  }
  return true;
}

// ------------------------------------------------------------------ lengths

int32_t CTransitionInfo::GetDefaultFadeLength(ProjektInfo* movie) const {
  // The default transition lasts one second. Through black gets half a second for each of its two
  // fades, so that both together make the second: 22050 + 22050 at a rate of 44100.
  const int32_t rate = TransitionSampleRate(movie);
  if (ti_Kind >= TRANS_FADE_IN && ti_Kind <= TRANS_CROSSFADE) return rate;
  if (ti_Kind == TRANS_THRU_BLACK) return rate / 2;
  return 0;
}

int32_t CTransitionInfo::GetDefaultOverlapLength(ProjektInfo* movie) {
  if (ti_Kind == TRANS_CROSSFADE || ti_Kind == TRANS_PLUGIN) return TransitionSampleRate(movie);
  if (ti_Kind == TRANS_ALPHA) return AlphaFileLength(movie);
  if (ti_Kind == TRANS_3D) return ThreeDDefaultLength(movie);
  return 0;
}

int32_t CTransitionInfo::GetDefaultLength(ProjektInfo* movie) {
  if (ti_Kind >= TRANS_FADE_IN && ti_Kind <= TRANS_PLUGIN) return TransitionSampleRate(movie);
  if (ti_Kind == TRANS_ALPHA) return AlphaFileLength(movie);
  if (ti_Kind == TRANS_3D) return ThreeDDefaultLength(movie);
  return 0;
}

// The file is measured on first use and the result is kept in samples of the movie given then.
// Reset and Clear forget it, so a new path set through SetType is measured afresh.
int32_t CTransitionInfo::AlphaFileLength(ProjektInfo* movie) {
  if (ti_CachedFileLength == -1) ti_CachedFileLength = GetMediaFileLengthSamples(ti_Path, movie, FK_MEDIA);
  return ti_CachedFileLength;
}

// The file's description gives milliseconds: 3000 ms at 44100 are 132300 samples.
int32_t CTransitionInfo::ThreeDDefaultLength(ProjektInfo* movie) const {
  const int32_t ms = ReadTransitionDefaultLength(ti_Path);
  const double rate = movie && movie->pi_Periods > 0 ? movie->pi_Periods : kTransitionDefaultSampleRate;
  return static_cast<int32_t>(rate * ms * 0.001);
}

// An overlap still at kTransitionLengthDefault stands for the whole record being at its default
// length. For a fade through black the overlap is zero or the negative gap, so subtracting it adds
// the black part: 22050 + 22050 + 4410 = 48510.
int32_t CTransitionInfo::GetLength(ProjektInfo* movie) {
  if (ti_OverlapLength == kTransitionLengthDefault) return GetDefaultLength(movie);
  switch (ti_Kind) {
    case TRANS_FADE_IN:
      return ti_FadeInLength;
    case TRANS_FADE_OUT:
      return ti_FadeOutLength;
    case TRANS_CROSSFADE:
    case TRANS_PLUGIN:
    case TRANS_ALPHA:
    case TRANS_3D:
      return ti_OverlapLength;
    case TRANS_THRU_BLACK:
      return ti_FadeInLength + ti_FadeOutLength - ti_OverlapLength;
    default:
      return 0;
  }
}

// Works out how long the transition may be without running into the neighbouring ones. From the
// object's length goes the transition before it; from the next object's length goes the one after
// that; the smaller rest counts, less one frame. With 220500 samples and 44100 taken before,
// 176400 remain; a next object of 132300 followed by a cut limits this to 132300, and at 1764 per
// frame the result is 130536. A rest of two frames or less gives 0.
int32_t CTransitionInfo::GetMaxTransitionLength(ProjektInfo* movie, PlayListEntry* object) {
  if (!object) return 0;
  CTransitionInfo before;
  ReadTransitionBefore(&before, object);
  auto overlapOf = [movie](CTransitionInfo& t) {
    return t.ti_OverlapLength == kTransitionLengthDefault ? t.GetDefaultOverlapLength(movie) : t.ti_OverlapLength;
  };
  auto fadeOf = [movie](CTransitionInfo& t, int32_t value) { return value == -1 ? t.GetDefaultFadeLength(movie) : value; };
  int32_t a = overlapOf(before);
  // A negative overlap is a gap and takes nothing from the object; its fade does, so that is what
  // counts here.
  if (a < 0) a = fadeOf(before, before.ti_FadeInLength);
  const int32_t length = object->ple_EndZeit - object->ple_StartZeit;
  int64_t d = static_cast<int64_t>(length) - a;
  PlayListEntry* next = GetNextVisibleObject(object);
  if (next) {
    CTransitionInfo after;
    after.ReadFromObject(next);
    int32_t e = overlapOf(after);
    if (e < 0) e = fadeOf(after, after.ti_FadeOutLength);
    d = std::min<int64_t>(d, static_cast<int64_t>(next->ple_EndZeit - next->ple_StartZeit) - e);
  } else if (IsIntro(object)) {
    CTransitionInfo own;
    own.ReadFromObject(object);
    int32_t e = overlapOf(own);
    if (e < 0) e = fadeOf(own, own.ti_FadeOutLength);
    d = std::min<int64_t>(d, static_cast<int64_t>(length) - e);
  }
  const int64_t f = FrameSamples(movie);
  return f < d - f ? static_cast<int32_t>(d - f) : 0;
}

// A request above 0 replaces the record's own length, except for a cut; either way the result is
// limited to the maximum. useRecordLengths becomes true only when nothing was requested and the
// own length fits: the Apply methods then keep the record's separate fades and overlap, and
// otherwise derive them from the single length returned.
int32_t CTransitionInfo::GetEffectiveLength(ProjektInfo* movie, PlayListEntry* object, int32_t requested,
                                            bool* useRecordLengths) {
  int32_t length = GetLength(movie);
  const int32_t own = length;
  const int32_t max = GetMaxTransitionLength(movie, object);
  const bool take = ti_Kind != TRANS_CUT && requested > 0;
  if (take) length = requested;
  if (useRecordLengths) *useRecordLengths = !take && max >= own;
  return std::min(max, length);
}

// ------------------------------------------------------ transition objects

bool IsTransitionObjectEntry(const PlayListEntry* object) {
  return object && (object->ple_Flags2 & PLE2_TRANSITION);
}

// Packs flags from two different flag words into bits 1, 2, 4 and 8. SetTransitionDirectionBits is
// the reverse, and both must keep the same assignment.
uint32_t GetTransitionDirectionBits(const PlayListEntry* object) {
  if (!object) return 0;
  uint32_t bits = 0;
  if (object->ple_Flags & PLE_TRANS_DIR) bits |= 1;
  if (object->ple_Flags & PLE_TRANS_REVERSE) bits |= 2;
  if (object->ple_Flags2 & PLE2_TRANS_ORIENT1) bits |= 4;
  if (object->ple_Flags2 & PLE2_TRANS_ORIENT2) bits |= 8;
  return bits;
}

// Only switches flags on. Bits that are 0 leave the object's flags as they are, which suits the
// newly inserted object it is called for here.
PlayListEntry* SetTransitionDirectionBits(PlayListEntry* object, uint32_t bits) {
  if (!object) return nullptr;
  if (bits & 1) object->ple_Flags |= PLE_TRANS_DIR;
  if (bits & 2) object->ple_Flags |= PLE_TRANS_REVERSE;
  if (bits & 4) object->ple_Flags2 |= PLE2_TRANS_ORIENT1;
  if (bits & 8) object->ple_Flags2 |= PLE2_TRANS_ORIENT2;
  return object;
}

PlayListEntry* InsertTransitionFileObject(ProjektInfo* movie, int32_t start, int32_t length, int32_t track,
                                          const char* path) {
  if (!movie || !path || !*path) return nullptr;
  ProjektInfo* media = projectfiles::LoadProjectFile(path, 1, movie, 0, 0, 0, 120.0f, nullptr);
  if (!media) return nullptr;
  // The insertion takes its media from the import source.
  ProjektInfo* saved = GetImportSource();
  // The import source is a global setting, so the previous one is put back right after the
  // insertion and before the result is tested; a failed insertion leaves it unchanged too.
  SetImportSource(media);
  PlayListEntry* object = InsertMediaProjektAsObjects(movie, start, std::max(track, 0), 0, 0, 0, 0, nullptr, path, 0);
  SetImportSource(saved);
  if (!object) return nullptr;
  object->ple_Flags2 |= PLE2_TRANSITION;
  if (KindOf(object) & kKindVideo) {
    object->ple_VideoMixFlags = (object->ple_VideoMixFlags & ~VMF_MODES) | VMF_ALPHA;
    object->ple_Flags |= PLE_ALPHA_TRANSITION;
    // The video is the matte over its whole grey ramp: black keeps the first
    // object, white shows the second, the greys between blend them (a soft
    // wipe stays soft), and the direction can turn the ramp round.
    object->ple_AlphaLumaRange[0] = 0;
    object->ple_AlphaLumaRange[1] = 100;
    // Brings the source range of the video to the wanted length by moving its end by the
    // difference.
    MoveObjectEnd(object, length - (object->ple_EndSample - object->ple_StartSample), movie);
  } else {
    // An object that is not a video gets a source range that simply runs from 0 to the length.
    object->ple_StartSample = object->ple_OrigStartSample = 0;
    object->ple_EndSample = object->ple_OrigEndSample = length;
  }
  // The object spans the length it was given (a video's source end need not
  // follow its end).
  object->ple_EndZeit = SnapToFrameGridRounded(movie, start + length, 0.5);
  object->ple_TempEndZeit = object->ple_EndZeit;
  return object;
}

// Needs at least one neighbour. A length of -1 means "as long as the two overlap" and therefore
// needs both: a left end at 220500 and a right start at 176400 give 44100. Returns null when
// nothing is left to cover or the insertion fails.
PlayListEntry* CreateTransitionObject(PlayListEntry* left, PlayListEntry* right, int32_t length, const char* path,
                                      const void* block, uint32_t bits) {
  if ((!left && !right) || !path || !*path) return nullptr;
  if (length == -1) {
    if (!left || !right) return nullptr;
    length = left->ple_EndZeit - right->ple_StartZeit;
  }
  if (length <= 0) return nullptr;
  PlayListEntry* given = left ? left : right;
  ProjektInfo* movie = GetProjektOfObject(given);
  SampleInfo* track = GetTrackOfObject(movie, given);
  if (!movie || !track) return nullptr;
  // A joint carries one transition object, so an old one is taken out first, unless it is itself
  // one of the two objects passed in.
  PlayListEntry* neighbour = left ? NextObject(left) : PrevObject(right);
  if (IsTransitionObjectEntry(neighbour) && neighbour != left && neighbour != right)
    RemoveObjectFromTrack(track, neighbour);
  // Starts with the right object. At the end of the last object there is none, so the transition
  // is laid back from the left object's end.
  const int32_t start = right ? right->ple_StartZeit : left->ple_EndZeit - length;
  PlayListEntry* created = InsertTransitionFileObject(movie, start, length, GetTrackIndex(movie, track), path);
  if (!created) return nullptr;
  if (block) {
    // The insertion may have given the object a block of its own. The new one is duplicated
    // because the record keeps and later releases its own.
    ReleaseBlock(created->ple_pEffectData);
    created->ple_pEffectData = DuplicateBlock(block);
  }
  return SetTransitionDirectionBits(created, bits);
}

// ----------------------------------------------------------------- applying

namespace {

// A transition video of a pair of files brings the pair's effect file with it.
void LoadCompanionEffectOf(ProjektInfo* movie, PlayListEntry* object, const char* path) {
  const ArrangementServices& services = GetArrangementServices();
  if (services.loadCompanionEffect) services.loadCompanionEffect(movie, object, path);
}

// A transition object about to be replaced takes the effects its pair of
// files brought off the object they went onto.
void ResetCompanionEffectOf(PlayListEntry* object) {
  const ArrangementServices& services = GetArrangementServices();
  if (services.resetStyleTransition) services.resetStyleTransition(object);
}

}  // namespace

// Puts the transition at the start of an object that has nothing visible before it. Without
// useRecordLengths, the one length becomes the overlap for the kinds with a file and the fade-in
// for the others; a cut keeps the record's values.
bool CTransitionInfo::ApplyIntro(ProjektInfo* movie, PlayListEntry* object, int32_t length, bool useRecordLengths) {
  object->ple_Flags &= ~PLE_OVERLAP_START;
  if (!movie) return true;
  int32_t fadeIn = ti_FadeInLength == -1 ? GetDefaultFadeLength(movie) : ti_FadeInLength;
  int32_t overlap = ti_OverlapLength == kTransitionLengthDefault ? GetDefaultOverlapLength(movie) : ti_OverlapLength;
  if (!useRecordLengths) {
    if (ti_Kind > TRANS_3D) return false;
    if (ti_Kind >= TRANS_PLUGIN) {
      object->ple_Flags |= PLE_OVERLAP_START;
      overlap = length, fadeIn = 0;
    } else if (ti_Kind >= TRANS_FADE_IN) {
      overlap = 0, fadeIn = length;
    }
  }
  PlayListEntry* before = PrevObject(object);
  if (IsTransitionObjectEntry(before)) {
    const bool plugin = KindOf(before) & kKindPlugin;
    const bool alpha = before->ple_Flags & PLE_ALPHA_TRANSITION;
    // An old transition object of another type has to go. One of the same type may stay for now,
    // because CreateTransitionObject replaces it below.
    if ((plugin && ti_Kind != TRANS_PLUGIN && ti_Kind != TRANS_3D) || (alpha && ti_Kind != TRANS_ALPHA)) {
      ResetCompanionEffectOf(object);
      RemoveObjectFromTrack(GetTrackOfObject(movie, before), before);
    }
  }
  object->ple_StartOffset = fadeIn;
  // A negative overlap is black before the object: -4410 makes it start at 4410, and 0 puts it at
  // the very beginning. With a positive overlap it is not moved.
  if (overlap < 1 && object->ple_StartZeit != -overlap)
    RepositionObject(movie, object, -overlap - object->ple_StartZeit);
  if (ti_Kind >= TRANS_PLUGIN && ti_Kind <= TRANS_3D && overlap > 0) {
    CreateTransitionObject(nullptr, object, overlap, ti_Path, ti_EffectRecord, ti_DirectionBits);
    LoadCompanionEffectOf(movie, object, ti_Path);
  }
  return true;
}

// Counterpart of ApplyIntro for the end of the last object. Nothing is moved here, and a
// transition object lies over the object's own end. The record's fade-in is set to 0, so the
// record is changed by this call.
bool CTransitionInfo::ApplyOutro(ProjektInfo* movie, PlayListEntry* object, int32_t length, bool useRecordLengths) {
  object->ple_Flags &= ~PLE_OVERLAP_END;
  ti_FadeInLength = 0;
  object->ple_EndOffset = 0;
  if (!movie) return true;
  int32_t fadeOut = ti_FadeOutLength == -1 ? GetDefaultFadeLength(movie) : ti_FadeOutLength;
  int32_t overlap = ti_OverlapLength == kTransitionLengthDefault ? GetDefaultOverlapLength(movie) : ti_OverlapLength;
  if (!useRecordLengths) {
    if (ti_Kind > TRANS_3D) return false;
    if (ti_Kind >= TRANS_PLUGIN) {
      object->ple_Flags |= PLE_OVERLAP_END;
      overlap = length, fadeOut = 0;
    } else if (ti_Kind >= TRANS_FADE_IN) {
      overlap = 0, fadeOut = length;
    }
  }
  PlayListEntry* after = NextObject(object);
  if (IsTransitionObjectEntry(after)) {
    const bool plugin = KindOf(after) & kKindPlugin;
    const bool alpha = after->ple_Flags & PLE_ALPHA_TRANSITION;
    if ((plugin && ti_Kind != TRANS_PLUGIN && ti_Kind != TRANS_3D) || (alpha && ti_Kind != TRANS_ALPHA)) {
      ResetCompanionEffectOf(object);
      RemoveObjectFromTrack(GetTrackOfObject(movie, after), after);
    }
  }
  object->ple_EndOffset = fadeOut;
  if (ti_Kind >= TRANS_PLUGIN && ti_Kind <= TRANS_3D && overlap > 0) {
    CreateTransitionObject(object, nullptr, overlap, ti_Path, ti_EffectRecord, ti_DirectionBits);
    LoadCompanionEffectOf(movie, object, ti_Path);
  }
  return true;
}

bool CTransitionInfo::ApplyBetween(ProjektInfo* movie, PlayListEntry* left, PlayListEntry* right, int32_t length,
                                   bool useRecordLengths) {
  // Read before the fades are cleared below: a fade through black takes its proportions from the
  // old one.
  CTransitionInfo old;
  old.ReadFromObject(left);
  left->ple_Flags &= ~PLE_OVERLAP_END;
  right->ple_Flags &= ~PLE_OVERLAP_START;
  left->ple_EndOffset = 0;
  right->ple_StartOffset = 0;
  // The present overlap, negative for a gap. It is called again after the trimming, because the
  // edits may not have gone as far as asked.
  auto measure = [&] { return Snap(movie, left->ple_EndZeit, 1.0) - right->ple_StartZeit; };
  int32_t current = measure();
  int32_t fadeIn = ti_FadeInLength == -1 ? GetDefaultFadeLength(movie) : ti_FadeInLength;
  int32_t fadeOut = ti_FadeOutLength == -1 ? GetDefaultFadeLength(movie) : ti_FadeOutLength;
  int32_t overlap = ti_OverlapLength == kTransitionLengthDefault ? GetDefaultOverlapLength(movie) : ti_OverlapLength;
  if (!useRecordLengths) {
    switch (ti_Kind) {
      case TRANS_CUT:
        break;
      case TRANS_FADE_IN:
      case TRANS_FADE_OUT:
        fadeIn = fadeOut = length, overlap = 0;
        break;
      case TRANS_CROSSFADE:
        fadeIn = fadeOut = overlap = length;
        break;
      case TRANS_THRU_BLACK: {
        const int32_t o = old.ti_Kind == TRANS_THRU_BLACK ? old.GetLength(movie) : 0;
        if (o > 0) {
          // A changed length scales the old fades and gap together. From 22050 + 22050 with a gap
          // of 4410 (48510 in total) to 97020 the factor is 2, giving fades of 44100 and an
          // overlap of -8820. Without an old fade through black, the length is halved into two
          // fades with no gap.
          const double q = static_cast<double>(length) / o;
          fadeIn = RoundHalfAway(old.ti_FadeInLength * q);
          fadeOut = RoundHalfAway(old.ti_FadeOutLength * q);
          overlap = RoundHalfAway(old.ti_OverlapLength * q);
        } else {
          fadeIn = fadeOut = length / 2, overlap = 0;
        }
        break;
      }
      case TRANS_PLUGIN:
      case TRANS_ALPHA:
      case TRANS_3D:
        fadeIn = fadeOut = 0, overlap = length;
        break;
      default:
        return false;
    }
  }
  // The old transition object goes before the objects are moved. Its companion effects are taken
  // back first, while the object still exists.
  PlayListEntry* between = NextObject(left);
  if (IsTransitionObjectEntry(between)) {
    ResetCompanionEffectOf(left);
    DeleteObject(movie, between);
  }
  if (current != overlap) {
    bool done = false;
    // Two parts of one group are trimmed towards each other instead of being moved. A change of
    // 17640 takes the right start back by 8820 and the left end forward by 8820. If half the
    // change is less than a frame, the right start takes it alone.
    if (left->ple_GroupId != 0 && left->ple_GroupId == right->ple_GroupId) {
      const int32_t delta = overlap - current;
      int32_t u = -(delta / 2), v = delta - delta / 2;
      if (std::abs(v) < FrameSamples(movie)) v = 0, u = -delta;
      const bool rightFree = IsObjectOfKind16000(right), leftFree = IsObjectOfKind16000(left);
      if (rightFree && !leftFree) v = 0, u = -delta;
      if (leftFree && !rightFree) u = 0, v = delta;
      const int32_t rightTarget = Snap(movie, static_cast<int64_t>(right->ple_StartZeit) + u, 0.5);
      TrimObjectStartBy(movie, rightTarget - right->ple_StartZeit, right, EOP_NO_GROUP | EOP_SINGLE_OBJECT_MODE);
      const bool rightReached = right->ple_StartZeit == rightTarget;
      if (!rightReached) v += rightTarget - right->ple_StartZeit;
      const int32_t leftTarget = Snap(movie, static_cast<int64_t>(left->ple_EndZeit) + v, 0.5);
      TrimObjectEndBy(movie, leftTarget - left->ple_EndZeit, left, EOP_NO_GROUP | EOP_SINGLE_OBJECT_MODE);
      const bool leftReached = left->ple_EndZeit == leftTarget;
      if (!leftReached && rightReached) {
        const int32_t again = Snap(movie, static_cast<int64_t>(right->ple_StartZeit) - v, 0.5);
        TrimObjectStartBy(movie, again - right->ple_StartZeit, right, EOP_NO_GROUP | EOP_SINGLE_OBJECT_MODE);
      }
      done = leftReached && rightReached;
      if (!done) current = measure();
    }
    // What the trimming did not reach, or the whole change for ungrouped objects, is made up by
    // moving the right object: from 0 to an overlap of 44100 it goes 44100 samples earlier.
    if (!done && current != overlap) {
      const int32_t to = Snap(movie, static_cast<int64_t>(right->ple_StartZeit) + current - overlap, 0.5);
      RepositionObject(movie, right, to - right->ple_StartZeit);
    }
  }
  // The fades stayed at zero while the edges were trimmed and moved, and are written to the final
  // edges now.
  right->ple_StartOffset = fadeIn;
  left->ple_EndOffset = fadeOut;
  if (ti_Kind >= TRANS_PLUGIN && ti_Kind <= TRANS_3D && overlap > 0) {
    right->ple_Flags |= PLE_OVERLAP_START;
    left->ple_Flags |= PLE_OVERLAP_END;
    // With -1 the transition object takes the overlap as it really is after snapping, which can
    // differ from the length wanted.
    CreateTransitionObject(left, right, -1, ti_Path, ti_EffectRecord, ti_DirectionBits);
    LoadCompanionEffectOf(movie, left, ti_Path);
  }
  return true;
}

// Applies the record at the end of the object, or at its start when it carries the intro mark.
// Needs a project and a track. Neither the change count nor the undo step is handled here; that is
// left to the operations that call it. A user preset without a file returns false.
bool CTransitionInfo::ApplyToObject(PlayListEntry* object, int32_t requested, bool redraw) {
  ProjektInfo* movie = GetProjektOfObject(object);
  SampleInfo* track = movie ? GetTrackOfObject(movie, object) : nullptr;
  if (!movie || !track) return false;
  bool result = false;
  if (IsPresetFile()) {
    // A preset carries its own transition and lengths.
    result = LoadTransitionPresetFile(movie, object, ti_Path);
  } else if (ti_Kind != TRANS_USER_PRESET) {
    bool useRecordLengths = false;
    const int32_t length = GetEffectiveLength(movie, object, requested, &useRecordLengths);
    PlayListEntry* next = GetNextVisibleObject(object);
    // Asked before the edit: the end marker follows the new end of the arrangement only if it
    // stood exactly there.
    const bool endAtEnd = GetEndOfLastObject(movie, true) == GetEndMarkerPos(movie);
    // Distance of the start marker from the object that may move. If the marker lies at or behind
    // that object's start, it is carried along: next start 220500 and marker 225000 give 4500, and
    // after a move to 176400 the marker goes to 180900. A negative value leaves it where it is.
    int32_t f = next ? GetStartMarkerPos(movie) - next->ple_StartZeit : -1;
    PlayListEntry* reference = next;
    object->ple_Flags |= PLE_CHANGED;
    if (next) next->ple_Flags |= PLE_CHANGED;
    const bool intro = IsIntro(object);
    if (intro) {
      f = GetStartMarkerPos(movie) - object->ple_StartZeit;
      reference = object;
      result = ApplyIntro(movie, object, length, useRecordLengths);
      // The mark is used up here, which is why `intro` was saved: the companion call further down
      // still needs it.
      object->ple_ViewFlags &= ~PLEV_INTRO_MARK;
    } else if (next) {
      result = ApplyBetween(movie, object, next, length, useRecordLengths);
    } else {
      result = ApplyOutro(movie, object, length, useRecordLengths);
    }
    if (result) {
      // Objects have new edges now, so the overlaps must be renewed before the end of the
      // arrangement is asked for again.
      UpdateObjectOverlaps(movie, false);
      RemoveEmptyVirtualObjects(movie);
      if (endAtEnd)
        MoveCursorEntry(movie, FindCursorEntry(movie, MARKER_END, nullptr), GetEndOfLastObject(movie, true), -1, 20,
                        nullptr);
      if (f >= 0 && reference && reference->ple_StartZeit + f != GetStartMarkerPos(movie))
        MoveCursorEntry(movie, FindCursorEntry(movie, MARKER_START, nullptr), reference->ple_StartZeit + f, -1, 16,
                        nullptr);
      const ArrangementServices& services = GetArrangementServices();
      if (services.refreshCompanionTransition) services.refreshCompanionTransition(movie, object, ti_Path, intro);
      if (redraw) Redraw(movie);
    }
  }
  object->ple_StateFlags &= ~PLES_TRANSITION_APPLIED;
  return result;
}

// --------------------------------------------------------------- operations

bool SetObjectTransition(ProjektInfo* movie, PlayListEntry* object, CTransitionInfo* record, bool intro) {
  if (!object || !record) return false;
  if (intro) object->ple_ViewFlags |= PLEV_INTRO_MARK;
  CTransitionInfo current;
  current.ReadFromObject(object);
  bool result = true;
  // The same transition again counts as success but changes nothing, and the change count stays as
  // it was.
  if (!record->IsEqual(current)) {
    int32_t length = current.GetLength(movie);
    // A new transition takes over the length of the old one. After a cut there is none, and an
    // alpha video has a length of its own, so -1 lets the record's own or default length apply in
    // those cases.
    if (length == 0 || current.ti_Kind == TRANS_ALPHA || record->ti_Kind == TRANS_ALPHA) length = -1;
    result = record->ApplyToObject(object, length, false);
    if (result) IncProjektChangeCount(movie);
  }
  object->ple_ViewFlags &= ~PLEV_INTRO_MARK;
  object->ple_StateFlags &= ~PLES_TRANSITION_APPLIED;
  return result;
}

// Returns true even when the index cannot be resolved or the change fails, so the result does not
// tell whether anything was changed. An undo step is created only after a change.
bool SetTransitionBetweenObjects(ProjektInfo* movie, PlayListEntry* object, int32_t index, bool preview) {
  CTransitionInfo record;
  if (!record.SetStandardType(index)) return true;
  if (Get3DSeriesName(record.ti_Path, nullptr, 0)) return true;  // series belong to their own operation
  const bool intro = IsIntro(object);
  if (SetObjectTransition(movie, object, &record, intro)) {
    // The views show the new transition unless its preview plays it.
    if (!preview || !ReadProgramIniInt("Video Settings", "PreviewTransitions", 1) ||
        !ShowTransitionPreview(&record, object, intro))
      Redraw(movie);
    CreateUndoProjekt(movie);
  }
  return true;
}

bool SetTransitionForAllObjects(ProjektInfo* movie, PlayListEntry* source) {
  SampleInfo* first = movie ? GetTrackAtIndex(movie, 0) : nullptr;
  if (!first || !source) return false;
  CTransitionInfo model;
  model.ReadFromObject(source);
  // The count is compared at the end, so that a whole run makes one redraw and one undo step, or
  // none if no object changed.
  const int32_t before = movie->pi_ChangeCount;
  PlayListEntry* o = GetFirstVisibleObject(first);
  if (o && IsTransitionTarget(o)) {
    // Applying can alter a record, for example its fade-in at the end of the last object, so every
    // object gets a fresh copy of the model.
    CTransitionInfo copy(model);
    SetObjectTransition(movie, o, &copy, true);
  }
  for (; o; o = GetNextVisibleObject(o)) {
    if (!IsTransitionTarget(o)) continue;
    CTransitionInfo copy(model);
    SetObjectTransition(movie, o, &copy, false);
  }
  if (movie->pi_ChangeCount != before) {
    Redraw(movie);
    CreateUndoProjekt(movie);
  }
  return true;
}

// Draws an index in the row SetStandardType uses. `count` has to cover the three built-in ones,
// the plug-ins and the presets. With count 17, 20 alpha videos and 5 3D files, a 3D draw gives 37
// to 41 and the others give 0 to 16; alpha videos and series are not drawn. A generator passed in
// makes the result repeatable.
int32_t RandomTransitionIndex(int32_t count, int32_t alpha, int32_t threeD, int (*random)()) {
  if (!random) random = [] { return std::rand(); };
  if (count <= 0) return -1;
  // One in about seven a 3D one: the draw is taken on 15 bits, the range the
  // odds were set for (the C library's own range is far wider here).
  if ((random() % 32768) * 100 / 32767 < 15 && threeD > 0) return count + random() % threeD + alpha;
  return random() % count;
}

bool SetRandomTransitionForAllObjects(ProjektInfo* movie, PlayListEntry* object, int (*random)()) {
  SampleInfo* first = movie ? GetTrackAtIndex(movie, 0) : nullptr;
  if (!first || !object) return false;
  if (!random) {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    random = [] { return std::rand(); };
  }
  EnsureTransitionListsBuilt();
  // The 3 stands for cut, crossfade and through black, which come before the files in
  // SetStandardType.
  const int32_t count = static_cast<int32_t>(ListTransitionFolderFiles(".vfx").size() +
                                             ListTransitionFolderFiles(".trp").size()) + 3;
  const int32_t before = movie->pi_ChangeCount;
  PlayListEntry* o = GetFirstVisibleObject(first);
  if (o && IsTransitionTarget(o)) {
    // The very start and the very end of the track get a crossfade instead of a random transition.
    // With no neighbour to mix with, it acts there as a plain fade-in or fade-out.
    CTransitionInfo intro;
    intro.SetType(TRANS_CROSSFADE, nullptr);
    SetObjectTransition(movie, o, &intro, true);
  }
  for (; o; o = GetNextVisibleObject(o)) {
    if (!IsTransitionTarget(o)) continue;
    CTransitionInfo record;
    if (!GetNextVisibleObject(o))
      record.SetType(TRANS_CROSSFADE, nullptr);
    else
      record.SetStandardType(
          RandomTransitionIndex(count, AlphaFilesList().Count(), ThreeDFilesList().Count(), random));
    SetObjectTransition(movie, o, &record, false);
  }
  if (movie->pi_ChangeCount != before) {
    Redraw(movie);
    CreateUndoProjekt(movie);
  }
  return true;
}

// An unchanged length returns true without touching the object. Otherwise the transition is read
// and applied again with the new length, and GetEffectiveLength may still shorten it.
bool SetObjectTransitionLength(ProjektInfo* movie, PlayListEntry* object, int32_t length, bool redraw) {
  if (!object) return false;
  CTransitionInfo record;
  record.ReadFromObject(object);
  if (length == record.GetLength(movie)) return true;
  return record.ApplyToObject(object, length, redraw);
}

bool SetTransitionLengthBefore(ProjektInfo* movie, PlayListEntry* object, int32_t length, CTransitionInfo* record,
                               bool redraw) {
  if (!object || !record) return false;
  // The transition before an object belongs to its predecessor, so that is the one read and
  // changed. The record passed in is overwritten and holds the transition when the call returns.
  PlayListEntry* previous = PrevObject(object);
  if (previous) {
    record->ReadFromObject(previous);
    if (length == record->GetLength(movie)) return true;
    return record->ApplyToObject(previous, length, redraw);
  }
  // ApplyToObject decides by this mark, so it stays set during both the reading and the applying.
  // It is cleared afterwards also for the case where the length already fitted.
  object->ple_ViewFlags |= PLEV_INTRO_MARK;
  record->ReadFromObject(object);
  bool result = true;
  if (length != record->GetLength(movie)) result = record->ApplyToObject(object, length, redraw);
  object->ple_ViewFlags &= ~PLEV_INTRO_MARK;
  return result;
}

// Handles the start of the first object separately and then every object's end. Unlike the
// functions that set a transition, this one redraws and creates an undo step without checking
// whether something changed.
bool SetTransitionLengthForAllObjects(ProjektInfo* movie, int32_t length) {
  SampleInfo* first = movie ? GetTrackAtIndex(movie, 0) : nullptr;
  if (!first) return false;
  PlayListEntry* o = GetFirstVisibleObject(first);
  if (o && IsTransitionTarget(o)) {
    o->ple_ViewFlags |= PLEV_INTRO_MARK;
    SetObjectTransitionLength(movie, o, length, false);
    o->ple_ViewFlags &= ~PLEV_INTRO_MARK;
  }
  // Each change may move the objects after it: walk by the next visible one.
  for (; o; o = GetNextVisibleObject(o))
    if (!IsTransitionObjectEntry(o) && IsTransitionTarget(o)) SetObjectTransitionLength(movie, o, length, false);
  Redraw(movie);
  CreateUndoProjekt(movie);
  return true;
}

int32_t GetObjectTransitionLength(ProjektInfo* movie, PlayListEntry* object) {
  if (!object) return -1;
  CTransitionInfo record;
  record.ReadFromObject(object);
  return record.GetLength(movie);
}

int32_t GetObjectTransitionKind(PlayListEntry* object, int32_t* listIndex) {
  if (!object) return TRANS_USER_PRESET;
  CTransitionInfo record;
  record.ReadFromObject(object);
  if (listIndex) *listIndex = record.ti_ListIndex;
  return record.ti_Kind;
}

// Returns the default overlap when none is set, and a negative number when there is a gap before
// the object.
int32_t GetTransitionOverlapBefore(ProjektInfo* movie, PlayListEntry* object) {
  if (!object) return 0;
  CTransitionInfo record;
  ReadTransitionBefore(&record, object);
  return record.ti_OverlapLength == kTransitionLengthDefault ? record.GetDefaultOverlapLength(movie)
                                                             : record.ti_OverlapLength;
}

// ------------------------------------------------------------ object lengths

namespace {

// Without the views: the object keeps its start and the objects after it on
// its track move by the change.
void ChangeLengthInTrack(ProjektInfo* movie, PlayListEntry* object, int32_t length) {
  const int32_t delta = length - (object->ple_EndZeit - object->ple_StartZeit);
  // Goes from the last object towards this one and compares with the old end, so the end itself
  // may be changed only after the loop. Objects that begin before that end, overlapping ones for
  // example, stay where they are.
  for (PlayListEntry* o = LastObject(GetTrackOfObject(movie, object)); o && o != object; o = PrevObject(o))
    if (o->ple_StartZeit >= object->ple_EndZeit) MoveObject(o, delta, movie);
  object->ple_EndZeit = object->ple_StartZeit + length;
  object->ple_TempEndZeit = object->ple_EndZeit;
  // A picture's source range has to grow or shrink with its length.
  if (KindOf(object) & SF_PICTURE) object->ple_EndSample = object->ple_StartSample + length;
  object->ple_Flags |= PLE_CHANGED;
}

void AfterLengthEdits(ProjektInfo* movie) {
  if (IsStoryboardDrawMode(movie)) RecalcViewScrollRanges(movie, 0);
  Redraw(movie);
}

}  // namespace

// Videos are refused unless `force` is set, as their length depends on the source. The end of the
// arrangement plus the full new length must fit the 32-bit positions, a cautious test that also
// holds when everything behind the object moves. An unchanged length is a success without a count.
bool SetObjectLength(ProjektInfo* movie, PlayListEntry* object, int32_t length, bool redraw, bool force) {
  if (!movie || !object || length <= 0) return false;
  if ((KindOf(object) & kKindVideo) && !force) return false;
  if (object->ple_EndZeit - object->ple_StartZeit == length) return true;
  if (static_cast<int64_t>(length) + GetEndOfLastObject(movie, true) > 0x7FFFFFFE) return false;
  const bool endAtEnd = GetEndOfLastObject(movie, true) == GetEndMarkerPos(movie);
  // A negative result means the views did not make the change; the track is then edited directly.
  if (views::ChangeObjectLength(object, length) < 0) ChangeLengthInTrack(movie, object, length);
  IncProjektChangeCount(movie);
  if (endAtEnd)
    MoveCursorEntry(movie, FindCursorEntry(movie, MARKER_END, nullptr), GetEndOfLastObject(movie, true), -1, 6,
                    nullptr);
  if (redraw) AfterLengthEdits(movie);
  return true;
}

bool SetAllObjectsLength(ProjektInfo* movie, int32_t length) {
  SampleInfo* first = movie ? GetTrackAtIndex(movie, 0) : nullptr;
  if (!first) return false;
  // From the last to the first, so that each change moves only objects already done.
  std::vector<PlayListEntry*> objects;
  for (PlayListEntry* o = FirstObject(first); o; o = NextObject(o))
    if (!IsTransitionObjectEntry(o)) objects.push_back(o);
  // Passes force = false, so videos keep their length. A refused object does not stop the others,
  // and redraw and undo come once after the loop.
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) SetObjectLength(movie, *it, length, false, false);
  AfterLengthEdits(movie);
  CreateUndoProjekt(movie);
  return true;
}

bool ScaleObjectLength(ProjektInfo* movie, PlayListEntry* object, double factor, bool redraw, bool force) {
  if (std::fabs(factor) < 1e-6) return false;
  if (std::fabs(factor - 1.0) < 1e-6) return true;
  if (!movie || !object) return false;
  if ((KindOf(object) & kKindVideo) && factor > 1.0 && !force) return false;
  views::UpdateObjectOverlapRanges(movie, GetTrackOfObject(movie, object));
  const int32_t start = object->ple_StartZeit;
  // Only the part up to ple_TempEndZeit is scaled; the rest up to the real end, where the next
  // object overlaps, keeps its size. That is why the overlap ranges are renewed first. Start 0,
  // end 220500, part end 176400 and factor 2 give 352800 + 44100 = 396900. The result never falls
  // below one frame.
  const int64_t held = std::max<int64_t>(0, static_cast<int64_t>(object->ple_TempEndZeit) - start);
  int64_t length = static_cast<int64_t>(object->ple_EndZeit - start) + RoundHalfAway(held * factor) - held;
  length = std::max<int64_t>(length, FrameSamples(movie));
  return SetObjectLength(movie, object, static_cast<int32_t>(std::min<int64_t>(length, 0x7FFFFFFE)), redraw, force);
}

// ------------------------------------------------------------------ focus

namespace {

bool FocusShown(ProjektInfo* movie) { return movie && IsProjektOpenInView(movie) && !IsStoryboardDrawMode(movie); }

}  // namespace

// Clears the focus bit first, so that one object at most carries it. It goes to the object before,
// as that one owns the transition in front of the given object; the first object carries it
// itself.
void SetTransitionFocus(ProjektInfo* movie, PlayListEntry* object) {
  if (!FocusShown(movie) || !object) return;
  ClearObjectStateBits(movie, PLES_TRANSITION_FOCUS, false);
  PlayListEntry* previous = GetPrevVisibleObject(object);
  if (previous) {
    if (KindOf(previous) & KIND_VISUAL_TITLE) previous->ple_StateFlags |= PLES_TRANSITION_FOCUS;
  } else if (!(KindOf(object) & kKindPlugin) && !IsTransitionObjectEntry(object)) {
    object->ple_StateFlags |= PLES_TRANSITION_FOCUS;
  }
}

// Besides finding the object, this sets the intro mark when the object is the first one and
// selected, so that a following read or apply works on its start.
PlayListEntry* GetTransitionFocusObject(ProjektInfo* movie) {
  if (!FocusShown(movie)) return nullptr;
  for (int32_t n = 0; n < movie->pi_SampleInfos; ++n) {
    SampleInfo* track = GetTrackAtIndex(movie, n);
    for (PlayListEntry* o = track ? FirstObject(track) : nullptr; o; o = NextObject(o)) {
      if (!(o->ple_StateFlags & PLES_TRANSITION_FOCUS)) continue;
      if (!GetPrevVisibleObject(o) && (o->ple_Flags & PLE_SELECTED)) o->ple_ViewFlags |= PLEV_INTRO_MARK;
      return o;
    }
  }
  return nullptr;
}

bool ApplyTransitionFileToObject(ProjektInfo* movie, PlayListEntry* object, const char* path) {
  if (!movie || !object || !path) return false;
  CTransitionInfo record;
  if (!record.SetType(TRANS_USER_PRESET, path)) return false;
  // A file dropped onto the first object is marked (bit 31 of the second
  // flag word) to go to its start.
  const bool atStart = IsIntro(object) || (object->ple_Flags2 & 0x80000000u);
  return SetObjectTransition(movie, object, &record, atStart);
}

// ------------------------------------------------------------- hit tests

namespace {

// An edge inside the range decides, and `a` is asked before `b`. If neither has one, the object
// whose end is nearer to `to` wins, and `b` on a tie.
PlayListEntry* PreferObjectNearRange(PlayListEntry* a, PlayListEntry* b, int32_t from, int32_t to) {
  auto inRange = [&](int32_t p) { return p >= from && p <= to; };
  if (inRange(a->ple_TempEndZeit) || inRange(a->ple_StartZeit)) return a;
  if (inRange(b->ple_TempEndZeit) || inRange(b->ple_StartZeit)) return b;
  return std::llabs(static_cast<int64_t>(a->ple_TempEndZeit) - to) < std::llabs(static_cast<int64_t>(b->ple_TempEndZeit) - to)
             ? a
             : b;
}

}  // namespace

// Finds the object that ends and the one that begins around a time range near a track. The two
// best candidates are collected over all tracks, the nearer track first, and then sorted by their
// edges. Either side of the result may be empty, and an empty pair means nothing suitable was
// near.
TransitionPair FindTransitionPair(ProjektInfo* movie, int32_t track, int32_t from, int32_t to) {
  TransitionPair none;
  if (!movie) return none;
  struct Candidate {
    PlayListEntry* object = nullptr;
    int32_t track = -1;
    SampleInfo* trackInfo = nullptr;
  } best, second;
  const int32_t tracks = movie->pi_SampleInfos;
  for (int32_t n = tracks - 1; n >= 0; --n) {
    SampleInfo* t = GetTrackAtIndex(movie, n);
    if (!t) continue;
    for (PlayListEntry* o = LastObject(t); o; o = PrevObject(o)) {
      if (!(KindOf(o) & KIND_VISUAL) || (o->ple_Flags & PLE_ALPHA_TRANSITION)) continue;
      if (!(o->ple_StartZeit < to && o->ple_TempEndZeit > from)) continue;
      const Candidate c{o, n, t};
      auto better = [&](const Candidate& x, const Candidate& y) {  // x before y?
        if (!y.object) return true;
        const int32_t dx = std::abs(x.track - track), dy = std::abs(y.track - track);
        if (dx != dy) return dx < dy;
        return PreferObjectNearRange(x.object, y.object, from, to) == x.object;
      };
      // Keeps the two best in order: a new best pushes the old one to second place.
      if (better(c, best)) {
        second = best;
        best = c;
      } else if (better(c, second)) {
        second = c;
      }
    }
  }
  if (!best.object) return none;
  TransitionPair r;
  Candidate o, i;
  if (second.object) {
    // The one that ends first is outgoing and the one that starts last is incoming. With A from 0
    // to 220500 and B from 176400 to 400000, A goes out and B comes in.
    o = best.object->ple_TempEndZeit < second.object->ple_TempEndZeit ? best : second;
    i = best.object->ple_StartZeit > second.object->ple_StartZeit ? best : second;
  }
  // A single candidate, or one lying inside the other, would be on both sides. The best one then
  // takes a single side, depending on whether its end or its start lies inside the range.
  if (!second.object || o.object == i.object) {
    o = i = Candidate{};
    const PlayListEntry* c = best.object;
    if (c->ple_TempEndZeit > from && c->ple_TempEndZeit < to)
      o = best;
    else if (c->ple_StartZeit > from && c->ple_StartZeit < to)
      i = best;
  }
  r.outgoing = o.object, r.outgoingTrack = o.object ? o.track : -1;
  r.incoming = i.object, r.incomingTrack = i.object ? i.track : -1;
  r.outgoingBelow = o.object ? GetAlignedObjectBelow(o.object, o.trackInfo) : nullptr;
  r.incomingBelow = i.object ? GetAlignedObjectBelow(i.object, i.trackInfo) : nullptr;
  int32_t oLow = r.outgoingTrack, oHigh = r.outgoingTrack, iLow = r.incomingTrack, iHigh = r.incomingTrack;
  if (r.outgoingBelow && r.incoming &&
      (r.incoming->ple_GroupId == 0 || r.incoming->ple_GroupId != r.outgoingBelow->ple_GroupId))
    ++oHigh;
  if (r.incomingBelow && r.incoming->ple_GroupId != 0 && r.incomingBelow->ple_GroupId == r.incoming->ple_GroupId)
    ++iHigh;
  int32_t low = INT32_MAX, high = INT32_MIN;
  if (r.outgoing) low = std::min(low, oLow), high = std::max(high, oHigh);
  if (r.incoming) low = std::min(low, iLow), high = std::max(high, iHigh);
  const int32_t allowed = r.outgoingBelow ? 3 : 2;
  if (track < low - 1 || track > high + 1 || std::abs(r.outgoingTrack - r.incomingTrack) > allowed) return none;
  return r;
}

// The tolerance widens the range both ways, `extra` only to the right: position 1000 with 100 and
// 50 searches from 900 to 1150.
TransitionPair FindTransitionObjectsAt(ProjektInfo* movie, int32_t position, int32_t track, int32_t tolerance,
                                       int32_t extra) {
  return FindTransitionPair(movie, track, position - tolerance, position + tolerance + extra);
}

// Both objects must exist and follow each other directly; two that merely lie near the position on
// different tracks do not count.
bool IsOnTransition(ProjektInfo* movie, int32_t position, int32_t track, int32_t tolerance, int32_t extra) {
  const TransitionPair p = FindTransitionObjectsAt(movie, position, track, tolerance, extra);
  return p.outgoing && p.incoming && GetPrevVisibleObject(p.incoming) == p.outgoing;
}

PlayListEntry* GetTransitionObjectAtCursor(ProjektInfo* movie) {
  if (!movie || !IsProjektOpenInView(movie)) return nullptr;
  const int32_t cursor = GetStartMarkerPos(movie);
  SampleInfo* first = GetTrackAtIndex(movie, 0);
  if (cursor < 0 || !first) return nullptr;
  if (IsStoryboardDrawMode(movie)) {
    // A cell carries the transition after it: the cell the cursor is in.
    PlayListEntry* cell = nullptr;
    // The walk stops at the first object that starts behind the cursor, so `cell` ends up as the
    // last one that begins at or before it. Where two cells overlap, that is the later one.
    for (PlayListEntry* o = GetFirstVisibleObject(first); o && o->ple_StartZeit <= cursor; o = GetNextVisibleObject(o))
      if (!IsTransitionObjectEntry(o)) cell = o;
    return cell;
  }
  // A transition object under the cursor, on any track: the object it follows.
  for (SampleInfo* track : TracksOf(movie))
    for (PlayListEntry* o : ObjectsOf(track))
      if (IsTransitionObjectEntry(o) && o->ple_StartZeit <= cursor && cursor < o->ple_EndZeit) {
        PlayListEntry* before = PrevObject(o);
        return before ? before : o;
      }
  // Else the cut or fade of the first track at the cursor, to a frame.
  const TransitionPair pair = FindTransitionObjectsAt(movie, cursor, 0, FrameSamples(movie), 0);
  if (!pair.outgoing || !pair.incoming || GetPrevVisibleObject(pair.incoming) != pair.outgoing) return nullptr;
  return pair.outgoing;
}

// ------------------------------------------------------------------ preview

void CTransitionInfo::GetPreviewRange(ProjektInfo* movie, PlayListEntry* object, bool intro, int32_t* start,
                                      int32_t* end) {
  int32_t s = -1, e = -1;
  if (object) {
    // Most margins below are counted in nudge steps, so they grow and shrink with the step. The
    // ranges for a missing transition object use seconds through `rate` instead.
    const double n = GetNudgeStep(movie, false);
    const int32_t rate = TransitionSampleRate(movie);
    PlayListEntry* successor = NextObject(object);
    PlayListEntry* q = IsTransitionObjectEntry(successor) ? successor : nullptr;
    PlayListEntry* r = q ? NextObject(q) : nullptr;
    PlayListEntry* b = PrevObject(object);
    auto at = [](double v) { return static_cast<int32_t>(std::llround(v)); };
    auto log = [](const char* what) {
      TraceLog("%s(%d) CTransitionInfo::GetPreviewRange ERROR: %s\n", kUnit, __LINE__, what);
    };
    if (ti_Kind == TRANS_PLUGIN || ti_Kind == TRANS_3D || ti_Kind == TRANS_3D_SERIES) {
      if (!intro && q) {
        s = at(q->ple_StartZeit - (r ? 20 : 35) * n), e = at(q->ple_EndZeit + 20 * n);
      } else if (!intro) {
        // Without a transition object there is nothing to measure, so the range runs from two
        // seconds before the object's end to half a second after it: 88200 and 22050 samples at
        // 44100.
        s = object->ple_EndZeit - 2 * rate, e = object->ple_EndZeit + rate / 2;
        log("transition vfx not found for last transition");
      } else if (b) {
        s = b->ple_StartZeit, e = at(b->ple_EndZeit + 30 * n);
      } else {
        s = 0, e = at(30 * n);
        log("transition vfx not found for first transition");
      }
    } else if (ti_Kind == TRANS_ALPHA) {
      if (intro && b) {
        s = b->ple_StartZeit, e = at(b->ple_EndZeit + 50 * n);
      } else if (intro) {
        s = 0, e = at(50 * n);
        log("alpha video not found for first transition");
      } else if (q && r) {
        s = at(q->ple_StartZeit - 30 * n), e = at(q->ple_EndZeit + 25 * n);
      } else if (q) {
        s = at(q->ple_StartZeit - 50 * n), e = at(q->ple_EndZeit + 20 * n);
      } else {
        s = object->ple_EndZeit - 2 * rate, e = object->ple_EndZeit + rate / 2;
        log("alpha video not found for last transition");
      }
    } else if (intro) {
      s = object->ple_StartZeit, e = at(object->ple_StartZeit + 30 * n);
    } else {
      // With a step of 1764 and an object ending at 220500 that has a successor, the range is
      // 185220 to 255780. Without a successor the lead-in is longer, 35 steps instead of 20.
      s = at(object->ple_EndZeit - (successor ? 20 : 35) * n), e = at(object->ple_EndZeit + 20 * n);
    }
    if (s < 1) s = 0;
    if (e < s) log("empty preview range");
  }
  if (start) *start = s;
  if (end) *end = e;
}

namespace {

// What the preview put aside until its playback ends.
struct PreviewState {
  // Doubles as the "preview is running" sign: the other fields count only while this is set.
  ProjektInfo* movie = nullptr;
  int32_t start = -1;
  int32_t end = -1;
  uint32_t playSwitches = 0;
  events::Subscription finished;
};
PreviewState& Preview() {
  static PreviewState state;
  return state;
}

void EndTransitionPreview() {
  PreviewState& p = Preview();
  ProjektInfo* movie = p.movie;
  // Cleared before the markers are moved back, so that a second call caused by the restoring finds
  // no movie and returns at once. The project may have been closed during playback, hence the test
  // that it is still loaded.
  p.movie = nullptr;
  p.finished.Reset();
  if (!movie || !IsLoadedProjekt(movie)) return;
  MoveCursorEntry(movie, FindCursorEntry(movie, MARKER_START, nullptr), p.start, -1, 20, nullptr);
  playback::ShowVideoAt(movie, p.start, false);
  MoveCursorEntry(movie, FindCursorEntry(movie, MARKER_END, nullptr), p.end, -1, 20, nullptr);
  movie->pi_PlaySwitches = p.playSwitches;
}

}  // namespace

// True tells the caller that the preview has taken over showing the change; on false
// SetTransitionBetweenObjects redraws the views itself.
bool ShowTransitionPreview(CTransitionInfo* record, PlayListEntry* object, bool intro) {
  ProjektInfo* movie = GetProjektOfObject(object);
  if (!record || !movie) return false;
  // A preview still running is ended first. Otherwise the marker positions saved below would be
  // those of the old preview and the user's own would be lost.
  if (Preview().movie) EndTransitionPreview();
  playback::StopPlaybackAndSetCursor(movie, false);
  const int32_t startMarker = GetStartMarkerPos(movie), endMarker = GetEndMarkerPos(movie);
  if (startMarker < 0 || endMarker < 0) return false;
  int32_t from = -1, to = -1;
  record->GetPreviewRange(movie, object, intro, &from, &to);
  if (from >= to) return false;
  MoveCursorEntry(movie, FindCursorEntry(movie, MARKER_START, nullptr), from, -1, 20, nullptr);
  MoveCursorEntry(movie, FindCursorEntry(movie, MARKER_END, nullptr), to, -1, 20, nullptr);
  PreviewState& p = Preview();
  p.movie = movie;
  p.start = startMarker;
  p.end = endMarker;
  // Taken before playback is started, so that EndTransitionPreview brings back the switches as
  // they were.
  p.playSwitches = movie->pi_PlaySwitches;
  TogglePlaybackOnce(movie);
  // Playback that did not start (or ended at once) has nothing to wait for:
  // the markers go back now.
  if (!playback::IsPlaying(movie)) {
    EndTransitionPreview();
    return true;
  }
  // Subscribed only once playback is running, so the stop at the top of this function cannot end
  // the new preview.
  p.finished = events::OnPlaybackEvent().Subscribe([](const PlaybackEvent& e) {
    if (e.event == PLAYBACK_EVENT_STOPPED || e.event == PLAYBACK_EVENT_ONCE_END) EndTransitionPreview();
  });
  return true;
}
