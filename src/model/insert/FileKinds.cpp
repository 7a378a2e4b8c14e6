/*
 * Works out what kind of file a path names and where it belongs in a movie. GetInsertFileType
 * yields a type code, the track functions turn that code or the file's folder into a track index,
 * and the position functions find a time or an object on the track. Storyboard modes change the
 * answers: tracks get fixed roles, and a position on the first track can be an object index
 * instead of a time. The last functions derive object colours from a file name or from the clock.
 */
#include "model/insert/FileKinds.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "core/files/NameRules.h"
#include "core/files/Paths.h"
#include "core/files/ProgramFolders.h"
#include "model/insert/InsertServices.h"
#include "model/insert/ImportMedia.h"
#include "model/media/ImportFileInfo.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Lookups.h"
#include "model/records/Objects.h"
#include "model/records/ObjectPosition.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "model/services/ObjectHelpers.h"
#include "model/services/Traversal.h"
#include "platform/win/Mmio.h"
#include "platform/win/Time.h"
#include "model/records/ShellServices.h"

namespace {

constexpr uint32_t kTrackSkipForFolder = 0x8;
constexpr uint32_t kTitlePart = 0x10000;  // ple_Flags2

// Returns a pointer into path, so it lives only as long as path does. A dot counts only behind the
// last separator of either kind: a.b/clip gives an empty extension, a/clip.x.png gives png.
const char* FileKindsExtension(const char* path) {
  const char* dot = std::strrchr(path, '.');
  const char* slash = std::strrchr(path, '/');
  const char* back = std::strrchr(path, '\\');
  if (back && (!slash || back > slash)) slash = back;
  return dot && (!slash || dot > slash) ? dot + 1 : "";
}

// The list must end with a null pointer, which is what stops the loop.
bool FileKindsExtensionIn(const char* ext, const char* const* list) {
  for (; *list; ++list)
    if (strcasecmp(ext, *list) == 0) return true;
  return false;
}

bool FileKindsHidden(const PlayListEntry* object) { return (object->ple_Flags & PLE_PLACEHOLDER_END) != 0; }

int32_t RangeLeftOf(const ProjektInfo* projekt) { return projekt ? projekt->pi_RangeInfo.ri_Left : 0; }

}  // namespace

// Listed extensions are tested first and settle the type without a look at the project chunk. Only
// then come the chunk id, the lrf extension and the general GetFileType. A result of 0 means not
// recognised.
int32_t GetInsertFileType(const char* path) {
  if (!path || !*path) return 0;
  const char* ext = FileKindsExtension(path);
  static const char* const kPictures[] = {"jpg", "jpeg", "bmp", "png", "gif", "tif", "tiff", "pcx", "tga", nullptr};
  static const char* const kTitles[] = {"ttl", "rtf", nullptr};
  static const char* const kTemplates[] = {"tpt", "tfx", "cfx", nullptr};
  static const char* const kSeries[] = {"m3d", "s3d", nullptr};
  static const char* const kMovies[] = {"lrf", nullptr};
  static const char* const kAlbums[] = {"alb", "plr", "lms", nullptr};
  if (FileKindsExtensionIn(ext, kPictures)) return FK_PICTURE;
  if (FileKindsExtensionIn(ext, kTitles)) return FK_TITLE;
  if (FileKindsExtensionIn(ext, kTemplates)) return FK_TITLE_TEMPLATE;
  if (FileKindsExtensionIn(ext, kSeries)) return FK_3D_SERIES;
  if (strcasecmp(ext, "t3d") == 0) return FK_3D_TRANSITION;
  if (strcasecmp(ext, "vfx") == 0) return FK_VFX_PLUGIN;
  if (strcasecmp(ext, "dip") == 0) return FK_DISC_ACTION;
  if (FileKindsExtensionIn(ext, kAlbums)) return FK_ALBUM;
  switch (FindProjectChunkType(path)) {
    case mmioFOURCC('S', 'V', 'I', 'P'):
      return FK_MOVIE;
    case mmioFOURCC('S', 'O', 'B', 'J'):
      return FK_OBJECT_FILE;
    case mmioFOURCC('S', 'I', 'F', 'X'):
      return FK_VIDEO_PRESET;
    case mmioFOURCC('M', 'A', 'F', 'X'):
    case mmioFOURCC('S', 'A', 'F', 'X'):
      return FK_AUDIO_PRESET;
    case mmioFOURCC('S', '3', 'F', 'X'):
      return FK_S3FX_PRESET;
    case mmioFOURCC('t', 'r', 'n', 's'):
      return FK_TRANSITION;
    case mmioFOURCC('S', 'H', 'D', 'P'):
      return FT_PROJECT_SHDP;
    case mmioFOURCC('S', 'R', 'A', 'P'):
      return FT_PROJECT_SRAP;
    default:
      break;
  }
  // Tested after the chunk, so an lrf file whose chunk says SOBJ counts as an object file and not
  // as a movie.
  if (FileKindsExtensionIn(ext, kMovies)) return FK_MOVIE;
  int32_t code = GetFileType(path);
  return code > 0 ? code : 0;
}

// This is a list of exclusions: a code it does not name, 0 for an unrecognised file included,
// gives true.
bool IsInsertableFileType(int32_t typeCode) {
  switch (typeCode) {
    case FK_MIDI:
    case FK_PICTURE:
    case FK_TITLE:
    case FK_CD_TRACK:
    case FK_TITLE_TEMPLATE:
      return false;
    default:
      return true;
  }
}

bool IsStoryboardEditMode(const ProjektInfo* projekt) {
  return projekt && (projekt->pi_EditMode == 2 || projekt->pi_EditMode == 4);
}

bool IsStoryboardTrack(const ProjektInfo* projekt, int32_t trackIndex) {
  return trackIndex == 0 && IsStoryboardDrawMode(projekt);
}

// Returns 1 for a path that contains the border folder, 2 for a style or user effect file, and 0
// otherwise. The border test comes first, so a file that meets both gives 1. GetTrackForFileType
// takes this result.
int32_t GetFileTrackKind(const char* path, bool borderTest) {
  if (!path) return 0;
  if (borderTest) {
    const char* border = GetBorderFolder();
    if (border && *border && strcasestr(path, border)) return 1;
  }
  const InsertServices& services = GetInsertServices();
  if (services.isStyleOrUserEffectFile && services.isStyleOrUserEffectFile(path)) return 2;
  return 0;
}

// Outside the storyboard edit modes the track changes only with force. The kinds are tested in
// order and the first match wins, so a mask with both sound and visual bits is placed as sound. A
// mask that matches nothing keeps its track.
void AdjustTrackForKind(ProjektInfo* projekt, int32_t* track, uint32_t mediaKind, bool force) {
  if (!track) return;
  bool storyboard = IsStoryboardEditMode(projekt);
  if (!storyboard && !force) return;
  // Track 3 is not used as a target in the storyboard edit modes. This runs before the sound
  // limits below, so sound asked for on track 3 ends on 2, while 0 becomes 1 and 7 becomes 4.
  if (storyboard && *track == 3) *track = 2;
  if (mediaKind & KIND_SOUND) {
    if (*track < 1) *track = 1;
    if (*track > 4) *track = 4;
  } else if (mediaKind & KIND_VISUAL) {
    *track = 0;
  } else if (mediaKind & SF_TITLE) {
    *track = 2;
  } else if (mediaKind & SF_VFX) {
    *track = 0;
  }
}

// The counterpart of AdjustTrackForKind for type codes, without a way to force it outside the
// storyboard edit modes.
void AdjustTrackForStoryboard(ProjektInfo* projekt, int32_t* track, int32_t typeCode) {
  if (!track || !IsStoryboardEditMode(projekt)) return;
  if (*track == 3) *track = 2;
  switch (typeCode) {
    case FK_MEDIA: case FK_PICTURE: case FK_OBJECT_FILE: case FK_VFX_PLUGIN: case FK_AUDIO_PRESET:
    case FK_VIDEO_PRESET: case FK_S3FX_PRESET: case FK_TRANSITION: case FK_3D_SERIES: case FK_3D_TRANSITION:
      *track = 0;
      return;
    case FK_TITLE: case FK_TITLE_TEMPLATE:
      *track = 2;
      return;
    default:
      // Codes not listed above, 0 included, are held within tracks 1 to 4.
      if (*track < 1) *track = 1;
      if (*track > 4) *track = 4;
  }
}

// Overrides a track chosen by type, and only in a storyboard mode. Kind 0 leaves the track as it
// is.
void GetTrackForFileType(ProjektInfo* projekt, int32_t* track, int32_t fileTrackKind) {
  if (!projekt || !track) return;
  if (!IsStoryboardDrawMode(projekt) && !IsStoryboardEditMode(projekt)) return;
  if (fileTrackKind == 1) *track = 1;
  else if (fileTrackKind == 2) *track = 0;
}

int32_t GetDefaultTrackForFile(ProjektInfo* projekt, const char* path) {
  int32_t code = GetInsertFileType(path);
  // GetInsertFileType reports cfx as a title template, which would lead to track 2; here it is
  // treated as a video preset and goes to track 0.
  if (path && strcasecmp(FileKindsExtension(path), "cfx") == 0) code = FK_VIDEO_PRESET;
  int32_t track = 4;
  switch (code) {
    case FK_MEDIA: case FK_PICTURE: case FK_OBJECT_FILE: case FK_VFX_PLUGIN: case FK_AUDIO_PRESET:
    case FK_VIDEO_PRESET: case FK_S3FX_PRESET: case FK_TRANSITION: case FK_3D_SERIES: case FK_3D_TRANSITION:
      track = 0;
      break;
    case FK_TITLE: case FK_TITLE_TEMPLATE:
      track = 2;
      break;
    default:
      break;
  }
  GetTrackForFileType(projekt, &track, GetFileTrackKind(path, true));
  return track;
}

// A track belongs to a folder when the source file of its first object lies there. The first such
// track with room between start and end is returned, otherwise the first empty track found, or
// null. Passing -1 for both times skips the room test, and after lets a caller continue behind an
// earlier result.
SampleInfo* FindTrackForFolder(ProjektInfo* projekt, const char* folderName, int32_t start, int32_t end,
                               SampleInfo* after) {
  if (!projekt || !folderName) return nullptr;
  SampleInfo* firstEmpty = nullptr;
  MinNode* node = after ? GetSucc(&after->si_MinNode) : GetHead(&projekt->pi_SampleInfoList);
  for (; node; node = GetSucc(node)) {
    auto* track = TrackOfNode(node);
    if (track->si_TrackFlags & kTrackSkipForFolder) continue;
    PlayListEntry* first = FirstObject(track);
    // A track that holds nothing but a placeholder end counts as empty. It is only remembered,
    // because a matching folder further down takes precedence.
    if (!first || (track->si_PlayListEntries == 1 && FileKindsHidden(first))) {
      if (!firstEmpty) firstEmpty = track;
      continue;
    }
    if (!first->ple_SourceProjekt) continue;
    char folder[kProjektPathSize] = {};
    const char* file = GetPlayListEntryFileName(first);
    if (!file || !GetFileFolderNameOrMidi(file, folder) || strcasecmp(folder, folderName) != 0) continue;
    if (start == -1 && end == -1) return track;
    PlayListEntry* toTrim = nullptr;
    bool rejected = false;
    for (PlayListEntry* o = first; o; o = NextObject(o)) {
      if (FileKindsHidden(o)) continue;
      if (o->ple_EndZeit > start && o->ple_StartZeit < end) {
        // Overlaps of up to 5 units at either edge are tolerated. With start 1000 and end 2000, an
        // object ending at 1003 is marked for trimming, one starting at 1995 is left alone, and
        // one from 500 to 1010 rejects the track. The 64-bit sums keep times near the integer
        // limits from overflowing.
        if (int64_t{o->ple_EndZeit} <= int64_t{start} + 5) {
          toTrim = o;
        } else if (int64_t{o->ple_StartZeit} < int64_t{end} - 5) {
          rejected = true;
          break;
        }
      }
    }
    if (rejected) continue;
    // Trimming waits until the whole track has passed, so a rejected track stays unchanged. In the
    // example above the end moves by 1000 - 1003 = -3.
    if (toTrim) TrimObjectEnd(projekt, start - toTrim->ple_EndZeit, toTrim, 0, 5);
    return track;
  }
  return firstEmpty;
}

SampleInfo* FindTrackForFile(ProjektInfo* projekt, const char* path, int32_t start, int32_t end, SampleInfo* after) {
  if (!projekt) {
    projekt = shell::GetActiveProjekt();
  }
  if (!projekt || !path) return nullptr;
  char folder[kProjektPathSize] = {};
  // A file without a folder name cannot be matched to a track, so it goes to the first one.
  if (!GetFileFolderNameOrMidi(path, folder) || !*folder) return GetTrackAtIndex(projekt, 0);
  return FindTrackForFolder(projekt, folder, start, end, after);
}

// Returns 0 when no track is found, so callers cannot tell that case from a real match on the
// first track.
int32_t GetTrackIndexForFile(ProjektInfo* projekt, const char* path, int32_t start, int32_t end) {
  if (!projekt) {
    projekt = shell::GetActiveProjekt();
  }
  SampleInfo* track = FindTrackForFile(projekt, path, start, end, nullptr);
  if (!track) return 0;
  int32_t index = GetTrackIndex(projekt, track);
  return index < 0 ? 0 : index;
}

// Edit mode 0 groups files by folder; the other modes place them by type.
int32_t GetTargetTrackForFile(ProjektInfo* projekt, const char* path) {
  int32_t track = projekt && projekt->pi_EditMode == 0 ? GetTrackIndexForFile(projekt, path, -1, -1)
                                                       : GetDefaultTrackForFile(projekt, path);
  if (projekt) {
    // The default track 4 becomes 2 in a movie with three tracks. The second test turns the -1 of
    // a movie without tracks into 0.
    if (track > projekt->pi_SampleInfos - 1) track = projekt->pi_SampleInfos - 1;
    if (track < 0) track = 0;
  }
  return track;
}

int32_t GetAppendPosition(ProjektInfo* projekt, int32_t trackIndex, uint32_t options) {
  if (!projekt) return 0;
  int32_t position = -1;
  // In storyboard draw mode, a file for a lower track lines up with the start of the object
  // selected on the first track instead of being appended.
  if (IsStoryboardDrawMode(projekt) && trackIndex > 0) {
    SampleInfo* selectedTrack = nullptr;
    PlayListEntry* selected = GetFirstSelectedObject(projekt, &selectedTrack);
    if (selected && selectedTrack == GetTrackAtIndex(projekt, 0) && selected->ple_StartZeit != INT_MAX)
      position = selected->ple_StartZeit;
  }
  if (position < 0) {
    position = 0;
    PlayListEntry* last = LastObject(GetTrackAtIndex(projekt, trackIndex));
    // The placeholder end is not content, so the append position is the end of the object before
    // it.
    if (last && FileKindsHidden(last)) last = PrevObject(last);
    if (last) position = last->ple_EndZeit;
  }
  // Unless the option forbids it, nothing is placed before the left edge of the range.
  if (!(options & APPEND_NO_RANGE_START) && position < RangeLeftOf(projekt)) position = RangeLeftOf(projekt);
  return position;
}

bool GetAppendPositionAcrossTracks(ProjektInfo* projekt, SampleInfo* firstTrack, int32_t* position,
                                   int32_t* trackIndex, int32_t trackCount, int32_t* length, PlayListEntry* skip,
                                   uint32_t options) {
  (void)firstTrack;
  (void)length;
  // Only INT_MAX asks for a position. Any other value is the caller's own choice and stays
  // untouched, with false as the result.
  if (!projekt || !position || *position != INT_MAX) return false;
  int32_t first = trackIndex ? *trackIndex : 0;
  int32_t end = 0;
  for (int32_t i = 0; i < trackCount; ++i) {
    PlayListEntry* last = LastObject(GetTrackAtIndex(projekt, first + i));
    while (last && (last == skip || FileKindsHidden(last))) last = PrevObject(last);
    // The latest end on all the tracks wins, so an object spanning them overlaps nothing: ends at
    // 400 and 900 give 900.
    if (last && last->ple_EndZeit > end) end = last->ple_EndZeit;
  }
  const InsertServices& services = GetInsertServices();
  if (services.snapPositionRounded) end = static_cast<int32_t>(services.snapPositionRounded(projekt, end, 1.0, 2));
  // Done after snapping, so the range start is used exactly as it is, even off the snap grid.
  if (!(options & APPEND_NO_RANGE_START) && end < RangeLeftOf(projekt)) end = RangeLeftOf(projekt);
  *position = end;
  return true;
}

// Moves a region of several tracks to where it fits and returns true if track or position changed.
// The outputs are written even when the values stay the same.
bool FitObjectFileRegion(ProjektInfo* projekt, const ObjectFileRegion* region, int32_t* firstTrack, int32_t* position) {
  if (!projekt || !region || !firstTrack || !position) return false;
  const int32_t oldTrack = *firstTrack;
  const int32_t oldPosition = *position;
  int32_t count = region->ofr_TrackCount > 0 ? region->ofr_TrackCount : 1;
  int32_t first = *firstTrack;
  // Shifts the region up until its last track exists: three tracks from index 4 in a movie of five
  // start at 2. A region with more tracks than the movie starts at 0.
  if (first + count > projekt->pi_SampleInfos) first = projekt->pi_SampleInfos - count;
  if (first < 0) first = 0;
  int32_t at = *position;
  if (at == INT_MAX) {
    at = 0;
    for (int32_t t = first; t < first + count; ++t)
      for (PlayListEntry* o = FirstObject(GetTrackAtIndex(projekt, t)); o; o = NextObject(o))
        if (o->ple_EndZeit > at) at = o->ple_EndZeit;
  } else {
    const int64_t length = int64_t{region->ofr_End} - region->ofr_Start;
    bool moved = true;
    // Each move can run into an object on a track already checked, so the scan begins again from
    // the first track until a pass moves nothing. The guard limits the number of passes.
    for (int guard = 0; moved && guard < 100000; ++guard) {
      moved = false;
      const int64_t end = at + length;
      for (int32_t t = first; t < first + count && !moved; ++t)
        for (PlayListEntry* o = FirstObject(GetTrackAtIndex(projekt, t)); o; o = NextObject(o)) {
          bool startsInside = o->ple_StartZeit >= at && o->ple_StartZeit < end;
          bool endsInside = o->ple_EndZeit > at && o->ple_EndZeit <= end;
          // The last condition makes the position grow with each move. For a span of 100 at 50, an
          // object from 80 to 120 moves it to 120, and 120 to 220 is tested next.
          if ((startsInside || endsInside) && o->ple_EndZeit > at) {
            at = o->ple_EndZeit;
            moved = true;
            break;
          }
        }
    }
  }
  *firstTrack = first;
  *position = at;
  return first != oldTrack || at != oldPosition;
}

// The start belongs to an object and the end does not, so at a cut between two objects the later
// one is found.
PlayListEntry* FindObjectAtPosition(SampleInfo* track, int32_t position) {
  for (PlayListEntry* o = FirstObject(track); o; o = NextObject(o))
    if (!FileKindsHidden(o) && o->ple_StartZeit <= position && position < o->ple_EndZeit) return o;
  return nullptr;
}

// On the storyboard track, position counts objects unless DROP_BY_TIME is set; elsewhere it is a
// time. atEnd becomes true only when the drop lies behind the last object, and the object returned
// is then the one to append after.
PlayListEntry* GetObjectAtDropPosition(ProjektInfo* projekt, int32_t position, int32_t trackIndex, bool* atEnd,
                                       uint32_t options) {
  if (atEnd) *atEnd = false;
  if (!projekt) return nullptr;
  // For effects and titles the selected object takes precedence over the drop position, which is
  // not looked at.
  if ((options & DROP_SELECTED_TARGET) && (options & (DROP_FOR_EFFECT | DROP_FOR_TITLE))) return GetFirstSelectedObject(projekt, nullptr);
  if ((options & DROP_BY_TIME) || !IsStoryboardTrack(projekt, trackIndex))
    return FindObjectAtPosition(GetTrackAtIndex(projekt, trackIndex), position);
  SampleInfo* first = GetTrackAtIndex(projekt, 0);
  int32_t count = first ? first->si_PlayListEntries : 0;
  if (count <= 0) return nullptr;
  auto titlePart = [](PlayListEntry* o) { return o && (o->ple_Flags2 & kTitlePart); };
  PlayListEntry* head = FirstObject(first);
  PlayListEntry* tail = LastObject(first);
  if (position <= 0 || (position == 1 && titlePart(head))) return GetFirstVisibleObject(first);
  // With five objects, index 5 and above is the end, and so is 4 when the last object is a title
  // part. The loop below steps back over title parts to the object they follow.
  if (position >= count || (position == count - 1 && titlePart(tail))) {
    PlayListEntry* o = tail;
    while (o && titlePart(o)) o = PrevObject(o);
    if (atEnd) *atEnd = true;
    return o;
  }
  PlayListEntry* o = ObjectAt(first, position);
  // A title part is not a target itself, so the object after it is taken.
  if (titlePart(o)) o = NextObject(o);
  return o;
}

PlayListEntry* GetAudioObjectAtDropPosition(ProjektInfo* projekt, int32_t position, int32_t trackIndex, bool* atEnd) {
  PlayListEntry* object = GetObjectAtDropPosition(projekt, position, trackIndex, atEnd, 0);
  if (object && IsStoryboardTrack(projekt, trackIndex))
    object = GetOverlappingObjectBelow(object, GetTrackAtIndex(projekt, trackIndex));
  // atEnd may already be true even when null is returned for an object without audio.
  return object && (ObjectKind(object) & KIND_AUDIO) ? object : nullptr;
}

// Prefers the owner of the attachment and returns it at once. Without an owner, the last matching
// object in track order is used. Link id 0 means not attached and finds nothing.
PlayListEntry* FindGroupTitleObject(ProjektInfo* projekt, int32_t linkId, uint32_t kindMask) {
  if (!projekt || linkId == 0) return nullptr;
  PlayListEntry* lastMatch = nullptr;
  for (SampleInfo* track : TracksOf(projekt)) {
    for (PlayListEntry* o : ObjectsOf(track)) {
      if (o->ple_AttachmentId != linkId || !(ObjectKind(o) & kindMask)) continue;
      if (o->ple_IsAttachmentOwner == 1) return o;
      lastMatch = o;
    }
  }
  return lastMatch;
}

// The same name gives the same colour whatever its folder, extension or letter case. A null path
// or an empty name gives 50 in each channel.
COLORREF ColorFromFileName(const char* path) {
  char name[kProjektPathSize] = {};
  if (path) {
    const char* start = path;
    for (const char* p = path; *p; ++p)
      if (*p == '/' || *p == '\\') start = p + 1;
    SafeStrCopy(name, start, sizeof(name));
    char* dot = std::strrchr(name, '.');
    if (dot) *dot = 0;
  }
  size_t length = std::strlen(name);
  // Short names add few characters to each sum, so each character weighs more to keep the colours
  // apart.
  int32_t weight = length <= 3 ? 8 : length <= 6 ? 6 : length <= 9 ? 4 : length <= 12 ? 2 : 1;
  int32_t sums[3] = {50, 50, 50};
  for (size_t i = 0; i < length; ++i) {
    int32_t c = static_cast<unsigned char>(name[i]);
    if (c >= 'a' && c <= 'z') c -= 'a';
    else if (c >= 'A' && c <= 'Z') c -= 'A';
    else if (c >= '0' && c <= '9') c = c - '0' + 27;
    // Characters go to the three channels in turn. For ab.wav the weight is 8, so a adds 0 to the
    // first sum and b adds 8 to the second, giving 50, 58 and 50.
    sums[i % 3] += (c & 0x3F) * weight;
  }
  // Without this limit a sum above 255 would spill into the next channel when the three are
  // packed.
  for (int32_t& s : sums)
    if (s > 255) s = 255;
  return static_cast<COLORREF>(sums[0] + sums[1] * 256 + sums[2] * 65536);
}

// Also changes the import source and CurrentObjectColour, not just the two outputs. Without an
// import source the outputs keep their old values.
void NewRandomObjectColours(COLORREF* colour1, COLORREF* colour2) {
  ProjektInfo* source = GetImportSource();
  if (!source) return;
  source->pi_PiRv.pirv_FG[0] = source->pi_PiRv.pirv_FG[1] = source->pi_PiRv.pirv_FG[2] =
      source->pi_PiRv.pirv_FG[3] = 0xFF;
  char name[16];
  // The clock is in milliseconds, so calls within the same 16 ms step get the same name and thus
  // the same colour.
  std::snprintf(name, sizeof(name), "%06lx", static_cast<unsigned long>((timeGetTime() / 16) & 0xFFFFFF));
  // Keeps the low five bits, an index from 0 to 31: the name aaaaaa gives a first sum of 50, and
  // so 18. It is set before GetProjektObjectColours is asked for the colours.
  CurrentObjectColour = static_cast<int32_t>(ColorFromFileName(name) & 0x1F);
  COLORREF fg = 0, bg = 0;
  GetProjektObjectColours(source, &fg, &bg);
  // The first output receives the background and the second the foreground.
  if (colour1) *colour1 = bg;
  if (colour2) *colour2 = fg;
}
