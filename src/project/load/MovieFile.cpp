// Movie files (".LRF"): a RIFF form "ZYLO" whose first chunk is "SVIP". The
// reader stages the whole file (objects and markers built but unattached),
// then finds or loads the media projects the movie uses, and only then makes
// the movie; a refusal at any step releases what was staged.
#include <strings.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "core/files/SortStringArray.h"
#include "core/memory/ElementPool.h"
#include "core/memory/ProgramBase.h"
#include "core/memory/TypedMemory.h"
#include "core/text/ResString.h"
#include "platform/mfc/Wnd.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/CommDlg.h"
#include "platform/ui/User.h"
#include "records/Marker.h"
#include "model/media/MediaProjekts.h"
#include "model/records/Markers.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "model/services/ObjectHelpers.h"
#include "project/load/EffectChunks.h"
#include "project/load/MarkerChunks.h"
#include "project/load/LoadSupport.h"
#include "project/load/ProjectFiles.h"
#include "project/load/ProjectRecords.h"
#include "project/names/FileType.h"
#include "project/names/ProjectFileName.h"
#include "project/names/ProjectFinder.h"
#include "project/wave/WaveChunks.h"

namespace {

constexpr FOURCC kChunkMovie = RiffId("SVIP");
constexpr FOURCC kChunkProjektFields = RiffId("pinf");
constexpr FOURCC kChunkPiRv = RiffId("pirv");
constexpr FOURCC kChunkMidiData = RiffId("midi");
constexpr FOURCC kChunkMixerLinks = RiffId("mxlg");
constexpr FOURCC kChunkTrackHeader = RiffId("trhd");
constexpr FOURCC kChunkMediaFile = RiffId("file");
constexpr FOURCC kChunkMarker = RiffId("mark");
constexpr FOURCC kListMedia = RiffId("phys");
constexpr FOURCC kListMaster = RiffId("mast");
constexpr FOURCC kListTrack = RiffId("trak");
constexpr FOURCC kListRanges = RiffId("rang");
constexpr FOURCC kListMarkers = RiffId("curl");
constexpr FOURCC kListObject = RiffId("plen");

// The reader accepts exactly this number. WriteMovieFile stores it as the first word of the "SVIP"
// chunk.
constexpr uint32_t kMovieFileVersion = 1;
// Five 32-bit words, as WriteMovieFile puts them: version, track count, master track count, media
// count and save mode. The reader uses the first two and accepts a longer header.
constexpr size_t kMovieHeaderSize = 20;
// MIDI data and mixer link groups of a movie are kept up to this size.
constexpr size_t kMovieBlockLimit = 64u << 20;
// 1 MiB, the limit for the header, the field records and a single marker. ReadWholeChunk refuses a
// larger chunk, so a wrong size in the file cannot cause a huge allocation.
constexpr size_t kMovieChunkLimit = 1u << 20;
constexpr int32_t kMaxMasterTracks = 16;

// Offsets in the media reference record ("file", 2296 bytes).
constexpr size_t kRefShortFolder = 0;      // 130
// The text fields of the record follow each other by their widths: 130 + 98 = 228 is where the
// title starts. Changing a width here means changing the same number in NormalizeMediaReference.
constexpr size_t kRefShortName = 130;      // 98
constexpr size_t kRefShortTitle = 228;     // 30
constexpr size_t kRefProjectFolder = 260;  // 260
constexpr size_t kRefProjectName = 520;    // 260
constexpr size_t kRefMark = 780;           // 16-bit, cleared on reading
constexpr size_t kRefKind = 782;           // 16-bit: 0 project first, 1 original file first
constexpr size_t kRefType = 784;
constexpr size_t kRefCreateFlags = 788;
constexpr size_t kRefTrackCount = 792;
constexpr size_t kRefRate = 796;
constexpr size_t kRefSize = 800;
constexpr size_t kRefFurtherPath = 1260;   // 260
constexpr size_t kRefMediaFolder = 1520;   // 260
constexpr size_t kRefMediaName = 1780;     // 256
// The last field: 2036 + 260 = 2296 bytes, the whole record. The offsets are the file format
// itself, so a field can't move without making stored movies unreadable.
constexpr size_t kRefTitle = 2036;         // 260

template <class T>
T* NodeAs(MinNode* node) {
  // Works only while the MinNode is the first member of T, so that the node and its record share
  // one address. A record with its node elsewhere must not go through here.
  return reinterpret_cast<T*>(node);
}

void PutRefText(uint8_t* record, size_t offset, size_t width, const std::string& text) {
  CopyProjectText(reinterpret_cast<char*>(record + offset), text, width);
}

std::string GetRefText(const uint8_t* record, size_t offset, size_t width) {
  const char* at = reinterpret_cast<const char*>(record + offset);
  // strnlen stops at the field's width, so a field filled to its last byte without a terminator is
  // not read into the next one.
  return std::string(at, strnlen(at, width));
}

void PutRefU32(uint8_t* record, size_t offset, uint32_t v) {
  // Lowest byte first, whatever the byte order of the machine: 48000 (0xBB80) is stored as 80 BB
  // 00 00. ReadRefU32 is the exact inverse.
  for (int i = 0; i < 4; ++i) record[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t ReadRefU32(const uint8_t* record, size_t offset) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(record[offset + i]) << (8 * i);
  return v;
}

// A stereo part split from a wave of more than two channels: its source is
// that wave, its own wave file is one channel pair of it.
bool IsSplitWavePart(const ProjektInfo* media) {
  // Both names must be set and differ, without regard to case, before the channel count of the
  // source is asked for at all. A part of a six-channel wave passes (6 > 2), while a project made
  // from a stereo wave does not.
  return media->pi_SourceFileName[0] && media->pi_OriginalFileNameForHDP[0] &&
         strcasecmp(media->pi_SourceFileName, media->pi_OriginalFileNameForHDP) != 0 &&
         ReadWaveChannelCount(media->pi_SourceFileName) > 2;
}

// The media file of a media project: the file it was made from, else its
// own; for a split part its own wave, since the source names every part.
std::string MediaFileOfProjekt(const ProjektInfo* media) {
  // Has to come before the source name test: a split part has a source name too, and that test
  // would give all parts of one wave the same media file.
  if (IsSplitWavePart(media)) return media->pi_OriginalFileNameForHDP;
  if (media->pi_SourceFileName[0]) return media->pi_SourceFileName;
  return ProjectFullPath(media->pi_DirName, media->pi_FileName);
}

void BuildMediaReference(const ProjektInfo* media, int32_t mode, uint8_t* record) {
  // WriteMovieFile passes an uninitialised buffer. The short name fields, the mark and the gaps
  // between fields are not written below, so they reach the file as the zeros set here.
  std::memset(record, 0, kMediaReferenceSize);
  std::string mediaPath = MediaFileOfProjekt(media);
  // An HD project is named by the project file its save writes.
  std::string projectPath = (media->pi_CreateFlags & PCF_FILES) ? MediaProjectFilePathOf(media)
                                                                 : ProjectFullPath(media->pi_DirName, media->pi_FileName);
  PutRefText(record, kRefProjectFolder, 260, ProjectPathFolder(projectPath.c_str()));
  PutRefText(record, kRefProjectName, 260, ProjectPathName(projectPath.c_str()));
  // Only the low byte of the 16-bit field is set; the high byte is 0 from the clearing above.
  // ResolveMedia looks at this same byte to decide which of the two names it tries first.
  record[kRefKind] = mode == kSaveMovieOriginalFiles ? 1 : 0;
  PutRefU32(record, kRefType, static_cast<uint32_t>(media->pi_Type));
  PutRefU32(record, kRefCreateFlags, media->pi_CreateFlags);
  PutRefU32(record, kRefTrackCount, static_cast<uint32_t>(media->pi_SampleInfos));
  PutRefU32(record, kRefRate, static_cast<uint32_t>(media->pi_Periods));
  PutRefU32(record, kRefSize, static_cast<uint32_t>(media->pi_Size));
  PutRefText(record, kRefFurtherPath, 260, media->pi_OriginalVideoFileName);
  PutRefText(record, kRefMediaFolder, 260, ProjectPathFolder(mediaPath.c_str()));
  PutRefText(record, kRefMediaName, 256, ProjectPathName(mediaPath.c_str()));
  PutRefText(record, kRefTitle, 260, media->pi_Title);
}

// ---- staging ----

struct StagedObject {
  // Owned by the staging until AttachObjects puts it into a list of the movie and clears this
  // pointer.
  PlayListEntry* object = nullptr;
  // Positions in the file's media list and in that project's track list. AttachSources turns them
  // into pointers once the media projects are there.
  ObjectSourceRef ref;
};

// One track as read, for normal and master tracks alike. The header stays raw bytes until
// BuildMovie has a made track to read it into.
struct StagedTrack {
  std::vector<uint8_t> header;
  std::vector<StagedObject> objects;
  std::vector<uint8_t> plugIns;  // "tdrx"
};

// Everything read from the file before a movie exists. It owns its objects, markers and master
// effects, and copying is forbidden because two copies would release the same pointers. BuildMovie
// takes things out of it piece by piece, and the destructor releases what is left, so each early
// return in ReadMovieFile needs no cleanup for them.
struct StagedMovie {
  uint32_t trackCount = 0;
  std::vector<uint8_t> fields;
  std::vector<uint8_t> piRv;
  std::vector<uint8_t> midiData;
  std::vector<uint8_t> mixerLinks;
  std::vector<std::vector<uint8_t>> media;
  std::vector<StagedTrack> masters;  // the master tracks and their objects
  std::vector<StagedTrack> tracks;
  std::vector<StagedObject> ranges;
  std::vector<MarkerListEntry*> markers;
  void* masterEffects = nullptr;  // the master chain set, until the movie takes it
  std::vector<uint8_t> masterPlugIns[3];  // "mdrx", "q1dx", "q2dx"

  StagedMovie() = default;
  StagedMovie(const StagedMovie&) = delete;
  StagedMovie& operator=(const StagedMovie&) = delete;
  ~StagedMovie() {
    if (masterEffects) {
      if (auto release = EffectChunkServiceSlot().Get().freeMasterEffects) release(masterEffects);
    }
    for (std::vector<StagedTrack>* list : {&masters, &tracks})
      for (StagedTrack& track : *list)
        for (StagedObject& staged : track.objects) FreeUnattachedObject(staged.object);
    for (StagedObject& staged : ranges) FreeUnattachedObject(staged.object);
    for (MarkerListEntry* marker : markers) {
      // FreeCursorList works on a list, so each marker is put alone into a temporary one. Markers
      // that the movie took are no longer in the vector, because BuildMovie empties it.
      MinList list;
      int32_t count = 0;
      InitList(&list, &count);
      AddTail(&list, &marker->mle_MinNode, &count);
      FreeCursorList(&list, &count);
    }
  }
};

// Why a staging failed: a damaged file or too many tracks.
enum class StageResult { Ok, Damaged, TooManyTracks };

// Adds an object to `into` only when it was read completely. On a null result nothing is staged,
// and the false return ends the walk, which makes the file count as damaged.
bool StageObjectList(CRiffReader& reader, const MMCKINFO& list, std::vector<StagedObject>* into) {
  StagedObject staged;
  staged.object = ReadObjectList(reader, list, &staged.ref);
  if (!staged.object) return false;
  into->push_back(staged);
  return true;
}

// Runs in two phases. The walk collects chunks into `movie`, where a false return from any
// callback ends it. The checks after it compare what was collected: the track count against the
// header, the record sizes, and the source references against the media list. References can only
// be checked at the end, because the walk does not demand that the media list comes before the
// objects. Whatever was staged before a failure stays in `movie` and is released by its
// destructor.
StageResult StageMovie(CRiffReader& reader, const MMCKINFO& form, StagedMovie* movie) {
  bool haveHeader = false;
  bool tooMany = false;
  bool ok = WalkChunkChildren(reader, form, [&](MMCKINFO& ck) {
    if (!haveHeader) {
      // The first chunk says what the file is.
      std::vector<uint8_t> head;
      // The header must be the first chunk, since the track count it gives is needed to judge the
      // "trak" lists that follow. Any other first chunk refuses the file.
      if (ck.ckid != kChunkMovie || !ReadWholeChunk(reader, ck, kMovieChunkLimit, &head) ||
          head.size() < kMovieHeaderSize)
        return false;
      CChunkReader in(head);
      if (in.GetU32() != kMovieFileVersion) return false;
      movie->trackCount = in.GetU32();
      haveHeader = true;
      // The walk can only report false, so `tooMany` records the reason. Without it the user would
      // be told of an unreadable file instead of too many tracks.
      if (movie->trackCount > static_cast<uint32_t>(JX_MAX_MOVIE_TRACKS)) {
        tooMany = true;
        return false;
      }
      return true;
    }
    if (ck.ckid == FOURCC_LIST) {
      if (ck.fccType == kListAudioEffects) {
        const EffectChunkServices& effects = EffectChunkServiceSlot().Get();
        if (!effects.readMasterEffects) return true;  // passed over without the effect framework
        // A further effects list replaces the one read before. The earlier set is released first,
        // as the pointer to it is overwritten on the next line.
        if (movie->masterEffects && effects.freeMasterEffects) effects.freeMasterEffects(movie->masterEffects);
        movie->masterEffects = effects.readMasterEffects(reader.Handle(), &ck);
        return movie->masterEffects != nullptr;
      }
      // The position of a record in this list is the index that objects refer to, so records are
      // kept in file order and none is skipped. A record of 1260 bytes is accepted and its other
      // 1036 bytes read as 0; one above 2296 bytes refuses the file.
      if (ck.fccType == kListMedia)
        return WalkChunkChildren(reader, ck, [&](MMCKINFO& file) {
          // A short record is an older one; its missing fields read as 0.
          std::vector<uint8_t> record(kMediaReferenceSize, 0);
          std::vector<uint8_t> read;
          if (file.ckid != kChunkMediaFile || file.cksize > kMediaReferenceSize ||
              !ReadWholeChunk(reader, file, kMediaReferenceSize, &read))
            return false;
          if (!read.empty()) std::memcpy(record.data(), read.data(), read.size());
          // Done while staging, so the later steps find names only in the long fields and with "/"
          // as separator.
          ConvertPhysicalFileEntry(record.data());
          movie->media.push_back(std::move(record));
          return true;
        });
      if (ck.fccType == kListMaster)
        // Each master track's header, then its objects (files of earlier
        // versions hold the headers only).
        return WalkChunkChildren(reader, ck, [&](MMCKINFO& part) {
          // An object list belongs to the last master header read, so one that comes before any
          // header has no owner and refuses the file.
          if (part.ckid == FOURCC_LIST && part.fccType == kListObject)
            return !movie->masters.empty() && StageObjectList(reader, part, &movie->masters.back().objects);
          std::vector<uint8_t> header;
          if (part.ckid != kChunkTrackHeader || !ReadWholeChunk(reader, part, kMovieChunkLimit, &header) ||
              movie->masters.size() >= static_cast<size_t>(kMaxMasterTracks))
            return false;
          movie->masters.emplace_back();
          movie->masters.back().header = std::move(header);
          return true;
        });
      if (ck.fccType == kListTrack) {
        // More track lists than the header announced. With 3 announced, the fourth list is refused
        // as damage; it is reported as too many tracks only when the number already read has
        // reached the limit of a movie.
        if (movie->tracks.size() >= movie->trackCount) {
          tooMany = movie->tracks.size() >= static_cast<size_t>(JX_MAX_MOVIE_TRACKS);
          return false;
        }
        movie->tracks.emplace_back();
        // The reference stays valid during the inner walk because nothing there adds to
        // `movie->tracks`. A step that did could move the vector's elements and leave it dangling.
        StagedTrack& track = movie->tracks.back();
        bool haveTrackHeader = false;
        return WalkChunkChildren(reader, ck, [&](MMCKINFO& part) {
          // The first child of a track list must be its "trhd" chunk. When it is something else or
          // cannot be read, haveTrackHeader stays false and that value is returned, which refuses
          // the file.
          if (!haveTrackHeader) {
            haveTrackHeader = part.ckid == kChunkTrackHeader &&
                              ReadWholeChunk(reader, part, kMovieChunkLimit, &track.header);
            return haveTrackHeader;
          }
          if (part.ckid == FOURCC_LIST && part.fccType == kListObject)
            return StageObjectList(reader, part, &track.objects);
          // One plug-in chunk for each track: once its data are held, a second one refuses the
          // file instead of replacing them.
          if (part.ckid == kChunkTrackPlugIns)
            return track.plugIns.empty() && ReadWholeChunk(reader, part, kMovieBlockLimit, &track.plugIns);
          return part.ckid != FOURCC_LIST;  // unknown plain chunks are passed over
        });
      }
      if (ck.fccType == kListRanges)
        return WalkChunkChildren(reader, ck, [&](MMCKINFO& part) {
          // Ranges are stored as complete object lists, the same form that tracks use, so
          // StageObjectList serves both. Anything else in this list refuses the file.
          return part.ckid == FOURCC_LIST && part.fccType == kListObject &&
                 StageObjectList(reader, part, &movie->ranges);
        });
      if (ck.fccType == kListMarkers)
        return WalkChunkChildren(reader, ck, [&](MMCKINFO& part) {
          std::vector<uint8_t> payload;
          // Three cases: a "mark" chunk is a new marker, another plain chunk belongs to the marker
          // before it, and a nested list falls through to the test below and is refused.
          if (part.ckid != kChunkMarker && part.ckid != FOURCC_LIST) {
            // A chunk of the marker before it (a chapter's data).
            auto load = MarkerChunkServiceSlot().Get().loadMarkerChunk;
            // The result is not looked at: a chunk that the service cannot use leaves the marker
            // as read and does not make the movie unreadable. A chunk that comes before the first
            // marker is passed over.
            if (load && !movie->markers.empty()) load(reader.Handle(), part, movie->markers.back());
            return true;
          }
          if (part.ckid != kChunkMarker || !ReadWholeChunk(reader, part, kMovieChunkLimit, &payload)) return false;
          MarkerListEntry* marker = ReadMarkerRecord(payload);
          if (!marker) return false;
          movie->markers.push_back(marker);
          return true;
        });
      return true;  // lists of later versions
    }
    // The remaining plain chunks differ only in where they go and how large they may be, so the
    // branches pick a target and a limit and one read at the end serves them all. Unknown chunks
    // are passed over, but a second "SVIP" refuses the file.
    std::vector<uint8_t>* target = nullptr;
    size_t limit = kMovieChunkLimit;
    if (ck.ckid == kChunkProjektFields) target = &movie->fields;
    else if (ck.ckid == kChunkPiRv) target = &movie->piRv;
    else if (ck.ckid == kChunkMidiData) target = &movie->midiData, limit = kMovieBlockLimit;
    else if (ck.ckid == kChunkMixerLinks) target = &movie->mixerLinks, limit = kMovieBlockLimit;
    else if (ck.ckid == kChunkMasterPlugIns[0]) target = &movie->masterPlugIns[0], limit = kMovieBlockLimit;
    else if (ck.ckid == kChunkMasterPlugIns[1]) target = &movie->masterPlugIns[1], limit = kMovieBlockLimit;
    else if (ck.ckid == kChunkMasterPlugIns[2]) target = &movie->masterPlugIns[2], limit = kMovieBlockLimit;
    else return ck.ckid != kChunkMovie;
    // Data already held are not overwritten: a repeated chunk refuses the file.
    if (!target->empty()) return false;
    return ReadWholeChunk(reader, ck, limit, target);
  });
  // Tested before `ok`, because the walk has failed in this case too and the next test would call
  // the file damaged.
  if (tooMany) return StageResult::TooManyTracks;
  // The field record may be shorter than today's, down to the size of the older one. The number of
  // track lists must be exactly the announced one, because BuildMovie makes that many tracks and
  // pairs them with the staged ones by position.
  if (!ok || !haveHeader || movie->fields.size() < kProjektRecordOlderBytes ||
      movie->tracks.size() != movie->trackCount)
    return StageResult::Damaged;
  for (const StagedTrack& track : movie->tracks)
    if (track.header.size() < RecordLayoutSize(TrackFieldLayout())) return StageResult::Damaged;
  // Every source reference must name a listed media file.
  auto refOk = [&](const StagedObject& staged) {
    // An object without a source has -1 in both fields; -1 with a track number is damage.
    // Otherwise the media index must lie in the list, and AttachSources relies on this when it
    // indexes without a check. An upper limit for the track is not known before the project is
    // loaded, so NthTrack tests it then.
    if (staged.ref.mediaIndex == -1) return staged.ref.trackIndex == -1;
    return staged.ref.mediaIndex >= 0 && static_cast<size_t>(staged.ref.mediaIndex) < movie->media.size() &&
           staged.ref.trackIndex >= 0;
  };
  for (const std::vector<StagedTrack>* list : {&movie->masters, &movie->tracks})
    for (const StagedTrack& track : *list)
      for (const StagedObject& staged : track.objects)
        if (!refOk(staged)) return StageResult::Damaged;
  for (const StagedObject& staged : movie->ranges)
    if (!refOk(staged)) return StageResult::Damaged;
  return StageResult::Ok;
}

// ---- media ----

bool SameProjectPath(const std::string& a, const std::string& b) {
  // An empty path matches nothing, so projects without a source name are not taken for one
  // another. Case is ignored.
  return !a.empty() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

// A loaded media project by its own path, else by its media file. Several
// projects may share a media file (a video and its sound): the one made as
// the reference says (its creation flags) is taken before the others.
constexpr uint32_t kAnyCreateFlags = ~0u;
// Searches the program's project list up to three times, the strongest match first: a project's
// own path, then its media file with the wanted creation flags, then its media file alone. With a
// video and its sound both open on one file, the second search picks the partner the reference
// means, and the third accepts either. A result of the third search can therefore have other
// flags, which ResolveMedia checks for itself.
ProjektInfo* FindLoadedMediaByPath(const std::string& path, uint32_t createFlags = kAnyCreateFlags) {
  if (!SampleBase || path.empty()) return nullptr;
  auto find = [&](const auto& matches) -> ProjektInfo* {
    MinNode* node = GetHead(&SampleBase->sb_ProjektList);
    for (int32_t i = 0; node && i < SampleBase->sb_ProjektCount; ++i, node = GetSucc(node))
      if (matches(NodeAs<ProjektInfo>(node))) return NodeAs<ProjektInfo>(node);
    return nullptr;
  };
  // A project with sample files also answers to the project file that its save would write.
  // BuildMediaReference stores that path, so a reference finds the open project even when its
  // current name is still that of the media file.
  auto ownPath = [&](const ProjektInfo* projekt) {
    return SameProjectPath(ProjectFullPath(projekt->pi_DirName, projekt->pi_FileName), path) ||
           ((projekt->pi_CreateFlags & PCF_FILES) && SameProjectPath(MediaProjectFilePathOf(projekt), path));
  };
  auto mediaPath = [&](const ProjektInfo* projekt) {
    bool split = IsSplitWavePart(projekt);
    return SameProjectPath(split ? projekt->pi_OriginalFileNameForHDP : projekt->pi_SourceFileName, path);
  };
  // Own paths are tried over the whole list before any media file. In a single pass, a project
  // that merely shares the media file could win by standing earlier in the list.
  if (ProjektInfo* found = find(ownPath)) return found;
  if (ProjektInfo* found = find([&](const ProjektInfo* p) { return mediaPath(p) && p->pi_CreateFlags == createFlags; }))
    return found;
  return find(mediaPath);
}

// What became of one media reference of a movie.
struct ResolvedMedia {
  ProjektInfo* projekt = nullptr;  // null: the user skipped the missing file
  bool replaced = false;           // found elsewhere than the reference says
};

bool MediaFileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// A media project for an existing file: a loaded one, else loaded now (and
// listed in `loaded`). Movies are no media of another movie.
ProjektInfo* MediaProjectForFile(const std::string& path, std::vector<ProjektInfo*>* loaded) {
  // An open project is taken before the disk is looked at, so it is found even when its file has
  // since gone. Null means that there is no such file, that it is a movie, or that loading failed.
  if (ProjektInfo* found = FindLoadedMediaByPath(path)) return found;
  if (!MediaFileExists(path) || CProjectFileName(path.c_str()).IsMovieFile(0)) return nullptr;
  ProjektInfo* projekt = LoadProjectFile(path.c_str(), kLoadModeMedia, nullptr, 0, 0, -1, 120.0f, nullptr);
  // Only projects loaded here are noted. When the movie fails, ReadMovieFile deletes exactly
  // these, and projects that were open before stay open.
  if (projekt) loaded->push_back(projekt);
  return projekt;
}

std::atomic<bool> g_quietLoad{false};

}  // namespace

// Returns the former setting, so a caller can put it back afterwards and nested quiet loads do not
// switch each other off.
bool SetQuietProjectLoad(bool quiet) { return g_quietLoad.exchange(quiet); }
bool IsQuietProjectLoad() { return g_quietLoad.load(); }

namespace {

// A media file that is nowhere the reference says: the missing-file search
// of the project files, then the user, who may pick the file or skip it
// (never asked in a quiet load).
ProjektInfo* FindMissingMedia(const std::vector<std::string>& candidates, const std::string& mediaPath,
                              const std::string& furtherPath, const char* moviePath,
                              std::vector<ProjektInfo*>* loaded) {
  // The names are searched for in the order the reference prefers them. A hit counts only if it
  // opens as a media project; otherwise the next name is tried before the user is asked.
  for (const std::string& path : candidates) {
    if (path.empty()) continue;
    CProjectFinder finder(path.c_str(), moviePath, mediaPath.c_str(), furtherPath.c_str(), nullptr);
    char found[MAX_PATH] = {};
    if (finder.FindMissingFile(found, nullptr, nullptr) != S_OK) continue;
    ProjektInfo* projekt = MediaProjectForFile(found, loaded);
    if (projekt && projekt->pi_Type == PROJEKT_MEDIA) return projekt;
  }
  // Null has the same meaning as the user skipping the file: the movie loads without the objects
  // that use it.
  if (IsQuietProjectLoad()) return nullptr;
  // The user is asked for the media file itself, which they know.
  const std::string& missing = !mediaPath.empty() ? mediaPath
                               : candidates.front().empty() ? candidates.back()
                                                            : candidates.front();
  // The loader's own words for the file it cannot open head the dialog.
  char title[MAX_PATH + 200] = {};
  // The text has line breaks for a message box, but a dialog caption is a single line. "Cannot
  // open file\n take.wav\n" has its breaks turned into spaces and the trailing ones dropped, which
  // leaves "Cannot open file  take.wav".
  std::snprintf(title, sizeof(title), GetResStringOrDefault(kMsgCannotOpenFile, "Cannot open file\n %s\n"),
                missing.c_str());
  std::string caption = title;
  for (char& c : caption)
    if (c == '\n' || c == '\r') c = ' ';
  while (!caption.empty() && caption.back() == ' ') caption.pop_back();
  std::string folder = ProjectPathFolder(moviePath);
  char file[MAX_PATH] = {};
  CopyProjectText(file, ProjectPathName(missing.c_str()), sizeof(file));
  // Asks again after a movie file or a file that would not open. The loop ends with a media
  // project, with null when the user cancels, or with null when the file opened as another kind of
  // project.
  for (;;) {
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof(ofn);
    // Over the main window, which it keeps from input while it is open.
    if (CWnd* main = AfxGetMainWnd(); main && ::IsWindow(main->m_hWnd)) ofn.hwndOwner = main->m_hWnd;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof(file);
    ofn.lpstrInitialDir = folder.c_str();
    ofn.lpstrTitle = caption.c_str();
    // OFN_NOCHANGEDIR keeps browsing from changing the working folder of the program, on which
    // other relative paths may depend.
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!GetOpenFileName(&ofn) || !file[0]) return nullptr;
    std::string picked = file;
    if (CProjectFileName(picked.c_str()).IsMovieFile(0)) {
      ShowProjectFileMessage(kMsgCannotOpenFile, picked.c_str());
      continue;
    }
    ProjektInfo* projekt = MediaProjectForFile(picked, loaded);
    if (projekt && projekt->pi_Type == PROJEKT_MEDIA) return projekt;
    if (!projekt) continue;  // the opener said why
    return nullptr;
  }
}

// The media projects of the references, found among the loaded ones or
// loaded; those loaded here are listed in `loaded`. A file that is missing
// goes through the missing-file search. False when a file that is there
// cannot be had as media (its message shown).
// The references that only title objects use: a title is drawn from its
// record, so its media project is made anew, whether the template it came
// from is still there or not.
std::vector<bool> TitleOnlyMedia(const StagedMovie& movie) {
  // Two marks for each reference, since one media file may serve both titles and other objects.
  // Used by a title alone it gives true; used by a title and a clip, or by nothing, it gives false
  // and is resolved like any other file.
  std::vector<bool> title(movie.media.size(), false), other(movie.media.size(), false);
  auto note = [&](const StagedObject& staged) {
    const int32_t i = staged.ref.mediaIndex;
    // Objects without a source have index -1 and mark nothing.
    if (i < 0 || static_cast<size_t>(i) >= title.size()) return;
    (staged.ref.title ? title : other)[static_cast<size_t>(i)] = true;
  };
  for (const std::vector<StagedTrack>* list : {&movie.masters, &movie.tracks})
    for (const StagedTrack& track : *list)
      for (const StagedObject& staged : track.objects) note(staged);
  for (const StagedObject& staged : movie.ranges) note(staged);
  for (size_t i = 0; i < title.size(); ++i) title[i] = title[i] && !other[i];
  return title;
}

// Adds exactly one entry to `media` for each record, or returns false. This keeps entry n
// belonging to reference n, which AttachSources needs when it uses an object's media index
// directly. A skipped file therefore still gets an entry, with a null project.
bool ResolveMedia(const StagedMovie& movie, const char* moviePath, std::vector<ResolvedMedia>* media,
                  std::vector<ProjektInfo*>* loaded) {
  const std::vector<bool> titleOnly = TitleOnlyMedia(movie);
  for (const std::vector<uint8_t>& record : movie.media) {
    // media->size() is the index of the current record, because each earlier pass of the loop
    // added one entry.
    if (titleOnly[media->size()]) {
      std::string name = GetRefText(record.data(), kRefMediaName, 256);
      if (name.empty()) name = GetRefText(record.data(), kRefProjectName, 260);
      if (name.empty()) name = "Title";
      ResolvedMedia title;
      title.projekt = NewTitleMediaProjekt(
          ProjectStoredPath(moviePath, GetRefText(record.data(), kRefMediaFolder, 260).c_str(), name.c_str()).c_str(),
          static_cast<int32_t>(ReadRefU32(record.data(), kRefRate)));
      if (!title.projekt) return false;
      // Listed like a loaded file, so that a later failure deletes this project too.
      loaded->push_back(title.projekt);
      media->push_back(title);
      continue;
    }
    std::string projectPath = ProjectStoredPath(moviePath, GetRefText(record.data(), kRefProjectFolder, 260).c_str(),
                                                GetRefText(record.data(), kRefProjectName, 260).c_str());
    // Without a name the path would be made of the folder alone. Clearing it makes the loops below
    // skip this candidate instead of searching for a folder.
    if (GetRefText(record.data(), kRefProjectName, 260).empty()) projectPath.clear();
    std::string mediaPath = ProjectStoredPath(moviePath, GetRefText(record.data(), kRefMediaFolder, 260).c_str(),
                                              GetRefText(record.data(), kRefMediaName, 256).c_str());
    if (GetRefText(record.data(), kRefMediaName, 256).empty()) mediaPath.clear();
    std::vector<std::string> candidates;
    // Both orders hold exactly two entries, empty ones included, which the tests of candidates[0]
    // and candidates[1] further down rely on.
    if (record[kRefKind] == 1) candidates = {mediaPath, projectPath};
    else candidates = {projectPath, mediaPath};
    // The first name of the reference that is open or there decides: a
    // video's sound project and the video itself share their media file, so
    // a later name must not bind to another project while the first is there.
    ResolvedMedia resolved;
    bool anyThere = false;
    const uint32_t createFlags = ReadRefU32(record.data(), kRefCreateFlags);
    ProjektInfo* otherMade = nullptr;
    for (size_t c = 0; c < candidates.size(); ++c) {
      const std::string& path = candidates[c];
      if (path.empty()) continue;
      resolved.projekt = FindLoadedMediaByPath(path, createFlags);
      // A media file read by two projects (a video and its sound): the one
      // made otherwise than this reference says is the partner's, so a
      // later name of the reference decides when it is there.
      const bool laterName = c + 1 < candidates.size() && !candidates[c + 1].empty() &&
                             (FindLoadedMediaByPath(candidates[c + 1], createFlags) || MediaFileExists(candidates[c + 1]));
      // Example: the reference means the sound of a video, prefers the media file and also names a
      // project file. The open video project matches the media file but has other flags. If the
      // project file is open or on disk, the video is set aside and the next candidate decides; if
      // it is not, the video is accepted here.
      if (resolved.projekt && resolved.projekt->pi_CreateFlags != createFlags && laterName) {
        otherMade = resolved.projekt;
        resolved.projekt = nullptr;
        continue;
      }
      // A file that is there ends the search even if it cannot be opened. Then the project stays
      // null with anyThere set, the missing-file search is passed by, and the load fails below
      // with a message.
      anyThere = resolved.projekt || MediaFileExists(path);
      if (!resolved.projekt && anyThere) resolved.projekt = MediaProjectForFile(path, loaded);
      if (anyThere) break;
    }
    if (!resolved.projekt && !anyThere && otherMade) {
      resolved.projekt = otherMade;
      anyThere = true;
    }
    // Only for a file that is neither open nor on disk under either name. A null result is
    // accepted here and means a skipped file. A reference with no names at all does not come this
    // way and fails the load below.
    if (!resolved.projekt && !anyThere && (!candidates[0].empty() || !candidates[1].empty())) {
      resolved.projekt = FindMissingMedia(candidates, mediaPath, GetRefText(record.data(), kRefFurtherPath, 260),
                                          moviePath, loaded);
      // Marks a file found elsewhere. AttachSources is then lenient about missing tracks, and
      // ReadMovieFile counts the movie as changed so that the new place can be saved.
      resolved.replaced = resolved.projekt != nullptr;
      media->push_back(resolved);
      continue;
    }
    if (!resolved.projekt || resolved.projekt->pi_Type != PROJEKT_MEDIA) {
      if (!resolved.projekt)
        ShowProjectFileMessage(kMsgCannotOpenFile, (mediaPath.empty() ? projectPath : mediaPath).c_str());
      return false;
    }
    media->push_back(resolved);
  }
  return true;
}

SampleInfo* NthTrack(ProjektInfo* projekt, int32_t index) {
  // Null for a skipped project and for an index outside its tracks. AttachSources tells the two
  // apart by looking at the project itself.
  if (!projekt || index < 0 || index >= projekt->pi_SampleInfos) return nullptr;
  return NodeAs<SampleInfo>(GetNthNode(&projekt->pi_SampleInfoList, projekt->pi_SampleInfos, index));
}

// Points the staged objects at their sources. Objects of a skipped media file
// are left out of the movie, and so are those of a file found in its place
// that lacks their track; a track missing from the file the reference names
// is damage (false).
bool AttachSources(std::vector<StagedObject>* objects, const std::vector<ResolvedMedia>& media) {
  // The survivors go into a new vector that replaces the old one at the end. Damage only clears
  // `ok` and does not return early: objects freed so far would still stand in `*objects`, and the
  // destructor of StagedMovie would free them a second time.
  std::vector<StagedObject> kept;
  bool ok = true;
  for (StagedObject& staged : *objects) {
    if (staged.ref.mediaIndex < 0) {
      kept.push_back(staged);
      continue;
    }
    const ResolvedMedia& source = media[static_cast<size_t>(staged.ref.mediaIndex)];
    SampleInfo* track = NthTrack(source.projekt, staged.ref.trackIndex);
    // Either the file was skipped, or a substitute has too few tracks. If an object wants track
    // index 2 and the file the user picked has one track, the object is dropped. The same lack in
    // the file the reference itself names is damage, handled below.
    if (!track && (!source.projekt || source.replaced)) {
      FreeUnattachedObject(staged.object);
      continue;
    }
    if (!track) ok = false;
    staged.object->ple_SourceProjekt = source.projekt;
    staged.object->ple_SourceSample = track;
    // An object whose track is missing is kept as well, so that the staging still owns it and
    // releases it when the load is refused.
    kept.push_back(staged);
  }
  *objects = std::move(kept);
  return ok;
}

// Objects that shared one placeholder record share it again.
void ShareLoadedPlaceholders(StagedMovie& movie) {
  // Each object was read with a record of its own. The first record met for an id is kept; each
  // later object with that id releases its own, points to the kept one and adds 1 to its count.
  // This must run before BuildMovie, which empties the staged lists.
  std::map<int32_t, PlaceholderRecord*> byId;
  auto share = [&](PlayListEntry* object) {
    PlaceholderRecord* record = object->ple_emo;
    if (!record) return;
    auto it = byId.find(record->emo_Id);
    if (it == byId.end()) {
      byId[record->emo_Id] = record;
      return;
    }
    // Released before the pointer is replaced, since this object holds the only pointer to it
    // here.
    ReleasePlaceholderRecord(record);
    object->ple_emo = it->second;
    ++it->second->emo_RefCount;
  };
  for (StagedTrack& track : movie.tracks)
    for (StagedObject& staged : track.objects) share(staged.object);
  for (StagedObject& staged : movie.ranges) share(staged.object);
}

// Hands the objects over to a list of the movie. Each one locks its source sample, then joins the
// list in file order, and its staged pointer is cleared. The emptied vector leaves the destructor
// of StagedMovie nothing to free, so an object has one owner at any time.
void AttachObjects(std::vector<StagedObject>& objects, MinList* list, int32_t* count) {
  for (StagedObject& staged : objects) {
    LockSample(staged.object->ple_SourceSample);
    AddTail(list, &staged.object->ple_MinNode, count);
    staged.object = nullptr;
  }
  objects.clear();
}

// Makes the movie and moves the staged parts into it. It returns null only when CreateProjekt
// fails, which is before anything is taken from `staged`. ReadMovieFile depends on that: after a
// null it still goes through all the staged objects. A new failure return further down would have
// to deal with a half-emptied staging.
ProjektInfo* BuildMovie(StagedMovie& staged, const char* path) {
  ProjektInfo fields;
  // A scratch copy of the project fields, needed because the length and the sample rate must be
  // known before the movie can be made. The same record is read again into the real movie further
  // down.
  std::memset(static_cast<void*>(&fields), 0, sizeof(fields));
  CChunkReader fieldReader(staged.fields);
  ReadRecordFields(fieldReader, ProjektFieldLayout(), &fields);

  std::string folder = ProjectPathFolder(path);
  std::string name = ProjectPathName(path);
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MOVIE;
  params.npp_TrackCount = static_cast<int32_t>(staged.trackCount);
  params.npp_FileName = name.c_str();
  params.npp_DirName = folder.c_str();
  params.npp_Sample.sp_Length = fields.pi_Size;
  // A rate of 0 or less is not passed on, and the one set by InitNewProjektParams stays.
  if (fields.pi_Periods > 0) params.npp_SampleRate = fields.pi_Periods;
  ProjektInfo* movie = CreateProjekt(&params, CPF_KEEP_FLAGS2 | CPF_NO_OVERVIEWS);
  if (!movie) return nullptr;

  // The chunks that wave files share first; then the fields, which are exact.
  CRiffReader extra;
  // The file is opened anew because ReadMovieFile has closed its reader by now. If that fails,
  // only these extra chunks are missing and the movie is still made.
  if (extra.Open(path) == MMSYSERR_NOERROR) ReadWaveExtraChunks(movie, extra.Handle(), path);
  extra.Close();
  CChunkReader in(staged.fields);
  ReadRecordFields(in, ProjektFieldLayout(), movie);
  movie->pi_Type = PROJEKT_MOVIE;
  movie->pi_Flags2 &= ~PF2_KEEP;  // a loaded movie stands in the program's list
  // The field record may carry the names under which the movie was saved. They are replaced by
  // those of the path opened now, so a renamed or moved movie file is known by its present place.
  CopyProjectText(movie->pi_FileName, name, kProjektPathSize);
  CopyProjectText(movie->pi_DirName, folder, kProjektPathSize);
  if (!staged.piRv.empty()) {
    CChunkReader piRv(staged.piRv);
    ReadRecordFields(piRv, PiRvFieldLayout(), &movie->pi_PiRv);
  }
  if (!staged.midiData.empty()) {
    movie->pi_MidiArray = static_cast<uint8_t*>(
        AllocTypedMemory(static_cast<int32_t>(staged.midiData.size()), MEMTYPE_PROJECT_DATA));
    // If there is no memory for it, the movie loads without its MIDI data. The size is set only
    // together with the block, so a size above 0 means that there are data. The cast to 32 bits
    // fits because staging stops at 64 MiB.
    if (movie->pi_MidiArray) {
      std::memcpy(movie->pi_MidiArray, staged.midiData.data(), staged.midiData.size());
      movie->pi_MidiArraySize = static_cast<int32_t>(staged.midiData.size());
    }
  }
  if (!staged.mixerLinks.empty()) {
    movie->pi_MixerLinkGroups = AllocTypedMemory(static_cast<int32_t>(staged.mixerLinks.size()), MEMTYPE_PI);
    if (movie->pi_MixerLinkGroups) {
      std::memcpy(movie->pi_MixerLinkGroups, staged.mixerLinks.data(), staged.mixerLinks.size());
      movie->pi_MixerLinkGroupsSize = static_cast<int32_t>(staged.mixerLinks.size());
    }
  }
  MinNode* node = GetHead(&movie->pi_SampleInfoList);
  // The made tracks and the staged ones are paired by position. CreateProjekt was asked for
  // trackCount tracks, and StageMovie made sure that just as many were read.
  for (size_t i = 0; node && i < staged.tracks.size(); ++i, node = GetSucc(node)) {
    auto* track = NodeAs<SampleInfo>(node);
    CChunkReader header(staged.tracks[i].header);
    ReadRecordFields(header, TrackFieldLayout(), track);
    AttachObjects(staged.tracks[i].objects, &track->si_PlayListEntryList, &track->si_PlayListEntries);
    // Comes after AttachObjects, since it walks the track's own list. Only objects whose equaliser
    // is on are handed to the service.
    if (auto update = EffectChunkServiceSlot().Get().updateObjectEqualiser) {
      for (MinNode* o = GetHead(&track->si_PlayListEntryList); o; o = GetSucc(o))
        if (auto* object = NodeAs<PlayListEntry>(o); ObjectEqualiserIsOn(object)) update(movie, object);
    }
    // The record's fields brought no chain with them: the chunk makes it.
    if (auto load = EffectChunkServiceSlot().Get().loadTrackPlugInChunk; load && !staged.tracks[i].plugIns.empty())
      load(movie, track, staged.tracks[i].plugIns.data(), staged.tracks[i].plugIns.size());
  }
  node = GetHead(&movie->pi_MasterSampleInfoList);
  // The movie has its own master tracks from CreateProjekt, and their number need not be that of
  // the file. The loop ends with the shorter of the two.
  for (size_t i = 0; node && i < staged.masters.size() && static_cast<int32_t>(i) < movie->pi_MasterSampleInfos;
       ++i, node = GetSucc(node)) {
    auto* master = NodeAs<SampleInfo>(node);
    CChunkReader header(staged.masters[i].header);
    ReadRecordFields(header, TrackFieldLayout(), master);
    AttachObjects(staged.masters[i].objects, &master->si_PlayListEntryList, &master->si_PlayListEntries);
  }
  AttachObjects(staged.ranges, &movie->pi_RangeList, &movie->pi_Ranges);
  if (staged.masterEffects) {
    if (auto apply = EffectChunkServiceSlot().Get().applyMasterEffects) apply(movie, staged.masterEffects);
    // The movie has the effects now. Clearing the pointer keeps the destructor of StagedMovie from
    // releasing them as well.
    staged.masterEffects = nullptr;
  }
  if (auto load = EffectChunkServiceSlot().Get().loadMasterPlugInChunk)
    for (int32_t i = 0; i < 3; ++i)
      if (!staged.masterPlugIns[i].empty())
        load(movie, i, staged.masterPlugIns[i].data(), staged.masterPlugIns[i].size());
  for (MarkerListEntry*& marker : staged.markers) {
    AddTail(&movie->pi_CursorList, &marker->mle_MinNode, &movie->pi_Cursors);
    marker = nullptr;
  }
  staged.markers.clear();
  movie->pi_ActiveCursor = nullptr;
  // Set after all the steps above, so that filling the movie does not leave it marked as changed.
  movie->pi_ChangeCount = 0;
  SetHasProjektFile(movie, true);
  return movie;
}

}  // namespace

// Stages the file, resolves its media, points the objects at them and only then builds the movie.
// The guard lives until the return, so a file loaded on the way that leads back to this movie is
// refused. On failure the staging cleans up after itself, while the media projects loaded on the
// way are deleted here.
ProjektInfo* ReadMovieFile(const char* path, uint32_t options) {
  (void)options;
  CProjectLoadGuard guard(path);
  CRiffReader reader;
  MMCKINFO form;
  if (!OpenProjectFileForm(path, guard, reader, &form, kMsgUnknownFormat)) return nullptr;
  StagedMovie staged;
  StageResult result = StageMovie(reader, form, &staged);
  // Everything needed from this reader is staged by now. BuildMovie opens the path a second time
  // for the chunks shared with wave files.
  reader.Close();
  if (result == StageResult::TooManyTracks) {
    ShowTooManyTracks();
    return nullptr;
  }
  if (result != StageResult::Ok) {
    ShowProjectFileMessage(kMsgUnreadableFormat, path);
    return nullptr;
  }
  std::vector<ResolvedMedia> media;
  std::vector<ProjektInfo*> loaded;
  // `loaded` may hold projects even when this fails, so the failure does not return at once but
  // goes on to the cleanup at the end.
  bool ok = ResolveMedia(staged, path, &media, &loaded);
  if (ok) {
    for (std::vector<StagedTrack>* list : {&staged.masters, &staged.tracks})
      for (StagedTrack& track : *list) ok = AttachSources(&track.objects, media) && ok;
    // The call stands before `&& ok`: the other way round, an earlier failure would skip it. This
    // way all lists are processed and the message is shown once.
    ok = AttachSources(&staged.ranges, media) && ok;
    if (!ok) ShowProjectFileMessage(kMsgUnreadableFormat, path);
  }
  ProjektInfo* movie = nullptr;
  if (ok) {
    // Sharing follows AttachSources, so objects that were left out take no part in it.
    ShareLoadedPlaceholders(staged);
    movie = BuildMovie(staged, path);
    // A reference that now names another file is a change to save; left-out
    // objects are not, so that closing the movie keeps its file as it was.
    bool replaced = false;
    for (const ResolvedMedia& m : media) replaced = replaced || m.replaced;
    if (movie && replaced) movie->pi_ChangeCount = 1;
  }
  if (!movie) {
    // Sources go before the media projects that hold them.
    for (std::vector<StagedTrack>* list : {&staged.masters, &staged.tracks})
      for (StagedTrack& track : *list)
        for (StagedObject& object : track.objects) object.object->ple_SourceSample = nullptr;
    for (StagedObject& object : staged.ranges) object.object->ple_SourceSample = nullptr;
    // Latest first, so a project is deleted before those that were loaded ahead of it.
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) DeleteProjekt(*it);
  }
  return movie;
}

void NormalizeMediaReference(uint8_t* record) {
  if (!record) return;
  struct ShortField {
    size_t from, width, to;
  };
  const ShortField fields[] = {{kRefShortFolder, 130, kRefMediaFolder},
                               {kRefShortName, 98, kRefMediaName},
                               {kRefShortTitle, 30, kRefTitle}};
  for (const ShortField& f : fields) {
    // A long field that already has text wins, and an empty short one has nothing to give. Only
    // records that carry just the short names are changed.
    if (record[f.to] || !record[f.from]) continue;
    // Reads at most width - 1 characters, so 129 of the 130 in the folder field, and the
    // terminator is written behind them. The long fields are wider than the short ones, so the
    // copy stays inside its field.
    size_t length = strnlen(reinterpret_cast<const char*>(record + f.from), f.width - 1);
    std::memcpy(record + f.to, record + f.from, length);
    record[f.to + length] = 0;
  }
  // Paths of older files may use "\".
  for (size_t at : {kRefProjectFolder, kRefProjectName, kRefFurtherPath, kRefMediaFolder, kRefMediaName})
    for (size_t i = at; i < at + 256 && record[i]; ++i)
      if (record[i] == '\\') record[i] = '/';
}

void ConvertPhysicalFileEntry(uint8_t* record) {
  if (!record) return;
  NormalizeMediaReference(record);
  // Both bytes of the 16-bit mark, so a value stored in the file does not reach the program.
  record[kRefMark] = record[kRefMark + 1] = 0;
}

// Lists the media paths of a movie without loading anything. It works on a handle the caller has
// open or opens the path itself; the path is needed in both cases, because relative media names
// are taken from the movie's folder. Returns 1 also when the movie names no media, and 0 when the
// file cannot be opened, is of another form or has a cut record. Paths added before such a cut
// stay in `paths`.
int32_t ReadProjectMediaFiles(const char* moviePath, HMMIO file, CSortStringArray* paths) {
  CRiffReader reader;
  if (file) reader.Attach(file);
  else if (reader.Open(moviePath) != MMSYSERR_NOERROR) return 0;
  MMCKINFO form, list;
  if (!reader.EnterForm(FORM_ZYLO, &form)) return 0;
  while (reader.FindList(&form, kListMedia, &list)) {
    MMCKINFO ck;
    while (reader.FindChunk(&list, kChunkMediaFile, &ck)) {
      std::vector<uint8_t> record(kMediaReferenceSize + 1, 0);
      // Unlike StageMovie, a record that is too large is not refused here: its first 2296 bytes
      // are used. A shorter one is filled up with zeros.
      size_t want = ck.cksize < kMediaReferenceSize ? ck.cksize : kMediaReferenceSize;
      std::vector<uint8_t> read = reader.ReadData(ck, want);
      if (read.size() != want) return 0;
      if (!read.empty()) std::memcpy(record.data(), read.data(), read.size());
      ConvertPhysicalFileEntry(record.data());
      std::string name = GetRefText(record.data(), kRefMediaName, 256);
      if (!name.empty() && paths)
        paths->InsertSortedText(
            ProjectStoredPath(moviePath, GetRefText(record.data(), kRefMediaFolder, 260).c_str(), name.c_str()).c_str());
      // Leaves the chunk before the next search, which has to start at the chunk behind it and not
      // inside its data.
      reader.Leave(ck);
    }
    reader.Leave(list);
  }
  return 1;
}

void SetPreviewExtension(ProjektInfo* projekt) {
  if (!projekt) return;
  for (char* name : {projekt->pi_FileName, projekt->pi_OriginalFileNameForHDP}) {
    std::string text = name;
    size_t slash = text.find_last_of("/\\");
    size_t dot = text.find_last_of('.');
    // The dot counts only in the last part of the path. "/a.b/take" has its dot in the folder and
    // becomes "/a.b/take.PRV", while "take.wav" becomes "take.PRV".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) text.resize(dot);
    CopyProjectText(name, text + ".PRV", kProjektPathSize);
  }
}

// Goes over the objects twice. The first pass only collects the media projects, because their
// number goes into the header and their records stand before the objects. The second pass writes
// the objects and asks mediaIndex again, which gives the same numbers since each source is already
// listed. Both passes must cover the same lists: tracks, ranges and masters. A list left out of
// the first could add a source after the media records are written.
bool WriteMovieFile(ProjektInfo* movie, const char* path, int32_t mode) {
  // The media projects in the order of first use.
  std::vector<ProjektInfo*> media;
  auto mediaIndex = [&](const PlayListEntry* object) {
    ObjectSourceRef ref;
    // An object without a source gets the default reference and adds no media project. The same
    // happens below when its sample is not among the tracks of its project.
    if (!object->ple_SourceProjekt || !object->ple_SourceSample) return ref;
    ProjektInfo* source = object->ple_SourceProjekt;
    int32_t track = 0;
    MinNode* node = GetHead(&source->pi_SampleInfoList);
    for (; node && track < source->pi_SampleInfos; ++track, node = GetSucc(node))
      if (NodeAs<SampleInfo>(node) == object->ple_SourceSample) break;
    if (!node || track >= source->pi_SampleInfos) return ref;
    size_t i = 0;
    while (i < media.size() && media[i] != source) ++i;
    if (i == media.size()) media.push_back(source);
    ref.mediaIndex = static_cast<int32_t>(i);
    ref.trackIndex = track;
    return ref;
  };
  auto forEachObject = [](MinList* list, int32_t count, const auto& f) {
    MinNode* node = GetHead(list);
    for (int32_t i = 0; node && i < count; ++i, node = GetSucc(node)) f(NodeAs<PlayListEntry>(node));
  };
  MinNode* trackNode = GetHead(&movie->pi_SampleInfoList);
  for (int32_t t = 0; trackNode && t < movie->pi_SampleInfos; ++t, trackNode = GetSucc(trackNode)) {
    auto* track = NodeAs<SampleInfo>(trackNode);
    forEachObject(&track->si_PlayListEntryList, track->si_PlayListEntries, [&](PlayListEntry* o) { mediaIndex(o); });
  }
  forEachObject(&movie->pi_RangeList, movie->pi_Ranges, [&](PlayListEntry* o) { mediaIndex(o); });
  trackNode = GetHead(&movie->pi_MasterSampleInfoList);
  for (int32_t t = 0; trackNode && t < movie->pi_MasterSampleInfos; ++t, trackNode = GetSucc(trackNode)) {
    auto* track = NodeAs<SampleInfo>(trackNode);
    forEachObject(&track->si_PlayListEntryList, track->si_PlayListEntries, [&](PlayListEntry* o) { mediaIndex(o); });
  }

  CRiffWriter writer;
  if (!writer.Begin(path, FORM_ZYLO)) return false;
  CChunkWriter header;
  header.PutU32(kMovieFileVersion);
  // The number of "trak" lists that will follow. StageMovie refuses the file if the two differ.
  header.PutU32(static_cast<uint32_t>(movie->pi_SampleInfos));
  header.PutU32(static_cast<uint32_t>(movie->pi_MasterSampleInfos));
  header.PutU32(static_cast<uint32_t>(media.size()));
  header.PutU32(static_cast<uint32_t>(mode));
  writer.WriteChunk(kChunkMovie, header);
  CChunkWriter fields;
  WriteRecordFields(fields, ProjektFieldLayout(), movie);
  writer.WriteChunk(kChunkProjektFields, fields);
  // The information texts, the tempo record ("pirv", in the tempo record's
  // field order) and the DSP markers, as wave files carry them.
  if (WriteWaveInfoChunks(movie, writer.Handle(), path, 0) != 1) return false;
  if (movie->pi_MidiArray && movie->pi_MidiArraySize > 0)
    writer.WriteChunk(kChunkMidiData, movie->pi_MidiArray, static_cast<size_t>(movie->pi_MidiArraySize));
  if (movie->pi_MixerLinkGroups && movie->pi_MixerLinkGroupsSize > 0)
    writer.WriteChunk(kChunkMixerLinks, movie->pi_MixerLinkGroups, static_cast<size_t>(movie->pi_MixerLinkGroupsSize));

  writer.BeginList(kListMedia);
  for (ProjektInfo* source : media) {
    uint8_t record[kMediaReferenceSize];
    BuildMediaReference(source, mode, record);
    writer.WriteChunk(kChunkMediaFile, record, sizeof(record));
  }
  writer.End();
  // Gathers the failures from here on. Each write stands before `&& ok`, so it still runs after an
  // earlier failure and the lists are opened and closed in step. The result is looked at once,
  // before the commit.
  bool ok = true;
  writer.BeginList(kListMaster);
  MinNode* node = GetHead(&movie->pi_MasterSampleInfoList);
  for (int32_t i = 0; node && i < movie->pi_MasterSampleInfos; ++i, node = GetSucc(node)) {
    auto* master = NodeAs<SampleInfo>(node);
    CChunkWriter track;
    WriteRecordFields(track, TrackFieldLayout(), master);
    // The header goes first and its objects follow in the same list. The reader knows which master
    // an object belongs to only by this order.
    writer.WriteChunk(kChunkTrackHeader, track);
    // The master object with the movie's own corrections goes with it.
    forEachObject(&master->si_PlayListEntryList, master->si_PlayListEntries,
                  [&](PlayListEntry* o) { ok = WriteObjectList(writer, o, mediaIndex(o)) && ok; });
  }
  writer.End();
  trackNode = GetHead(&movie->pi_SampleInfoList);
  for (int32_t t = 0; trackNode && t < movie->pi_SampleInfos; ++t, trackNode = GetSucc(trackNode)) {
    auto* track = NodeAs<SampleInfo>(trackNode);
    writer.BeginList(kListTrack);
    CChunkWriter fieldsOfTrack;
    WriteRecordFields(fieldsOfTrack, TrackFieldLayout(), track);
    // Must be the first chunk of the list, or StageMovie refuses the track.
    writer.WriteChunk(kChunkTrackHeader, fieldsOfTrack);
    forEachObject(&track->si_PlayListEntryList, track->si_PlayListEntries,
                  [&](PlayListEntry* o) { ok = WriteObjectList(writer, o, mediaIndex(o)) && ok; });
    if (auto chunk = EffectChunkServiceSlot().Get().trackPlugInChunk) {
      const std::vector<uint8_t> bytes = chunk(track);
      if (!bytes.empty()) ok = writer.WriteChunk(kChunkTrackPlugIns, bytes.data(), bytes.size()) && ok;
    }
    writer.End();
  }
  writer.BeginList(kListRanges);
  forEachObject(&movie->pi_RangeList, movie->pi_Ranges,
                [&](PlayListEntry* o) { ok = WriteObjectList(writer, o, mediaIndex(o)) && ok; });
  writer.End();
  writer.BeginList(kListMarkers);
  node = GetHead(&movie->pi_CursorList);
  for (int32_t i = 0; node && i < movie->pi_Cursors; ++i, node = GetSucc(node)) {
    CChunkWriter marker;
    WriteMarkerRecord(marker, NodeAs<MarkerListEntry>(node));
    writer.WriteChunk(kChunkMarker, marker);
    // Written directly behind its "mark" chunk, as the reader gives such chunks to the last marker
    // it has read.
    if (auto save = MarkerChunkServiceSlot().Get().saveMarkerChunks)
      ok = save(writer.Handle(), NodeAs<MarkerListEntry>(node)) && ok;
  }
  writer.End();
  if (auto save = EffectChunkServiceSlot().Get().saveMasterEffects) ok = save(writer.Handle(), movie) && ok;
  if (auto chunk = EffectChunkServiceSlot().Get().masterPlugInChunk)
    for (int32_t i = 0; i < 3; ++i) {
      const std::vector<uint8_t> bytes = chunk(movie, i);
      // An empty result means no chunk at all, and the reader then finds nothing to hand to the
      // plug-in service.
      if (!bytes.empty()) ok = writer.WriteChunk(kChunkMasterPlugIns[i], bytes.data(), bytes.size()) && ok;
    }
  // Any failed part ends the save here, before the commit and before a backup name is made.
  if (!ok) return false;

  CProjectFileName name(path);
  char backup[MAX_PATH] = {};
  name.BuildBackupName(backup, nullptr, kBackupLocationOwn, kBackupNameBak, kBackupExtensionMarked, nullptr);
  // Without a backup name the commit is told to keep none.
  return writer.Commit(backup[0] ? backup : nullptr);
}
