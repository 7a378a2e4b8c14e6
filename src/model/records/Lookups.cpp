/*
 * Answers questions about loaded projects, their tracks and objects by walking the lists that
 * start at SampleBase, and finds or opens the audio project that goes with a sound or video file.
 * The walks take a predicate and stop at the first node for which it answers true; searches for a
 * minimum or a best match pass one that notes its candidate and answers false to go on. Nothing is
 * cached, so a call walks the lists afresh and its result holds only while that node stays in its
 * list. Opening files, dialogs and name proposals go through the LookupServices slot, where a
 * missing entry counts as failure or as no answer.
 */
#include "model/records/Lookups.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "core/memory/ProgramBase.h"
#include "core/system/ServiceSlot.h"
#include "core/text/ResString.h"
#include "core/system/Requesters.h"
#include "core/files/FileHandles.h"
#include "core/files/Drives.h"
#include "core/files/NameRules.h"
#include "core/files/Paths.h"
#include "core/files/ProgramFolders.h"
#include <algorithm>
#include <cstdlib>
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "records/Ranges.h"
#include "model/records/ShellServices.h"
#include "model/records/ViewServices.h"

// A function-local static exists from the first call on, even if that call comes from another
// file's static initialiser.
ServiceSlot<LookupServices>& LookupServiceSlot() {
  static ServiceSlot<LookupServices> slot;
  return slot;
}

namespace {

// The cast needs the list node at the very start of ProjektInfo; a field placed before it would
// shift the address of each project found.
ProjektInfo* LookupProjektAt(MinNode* node) { return reinterpret_cast<ProjektInfo*>(node); }

// Calls f for each project of a list (by count) until f answers true.
template <typename F>
ProjektInfo* LookupEachProjekt(MinList* list, int32_t count, F f) {
  MinNode* node = GetHead(list);
  // Ends at the null node or at the count, whichever comes first, so a count of 0 visits nothing.
  for (int32_t i = 0; node && i < count; ++i, node = GetSucc(node))
    if (f(LookupProjektAt(node))) return LookupProjektAt(node);
  return nullptr;
}

// Walks the movies in sb_PLProjektList. Before SampleBase exists the answer is null, which callers
// read as not found.
ProjektInfo* LookupEachMovie(auto f) {
  if (!SampleBase) return nullptr;
  return LookupEachProjekt(&SampleBase->sb_PLProjektList, SampleBase->sb_PLProjektCount, f);
}

// The same walk over sb_ProjektList, the media projects, which are kept apart from the movies.
ProjektInfo* LookupEachMedia(auto f) {
  if (!SampleBase) return nullptr;
  return LookupEachProjekt(&SampleBase->sb_ProjektList, SampleBase->sb_ProjektCount, f);
}

template <typename F>
SampleInfo* LookupEachTrack(ProjektInfo* projekt, F f) {
  if (!projekt) return nullptr;
  for (SampleInfo* track : TracksOf(projekt))
    if (f(track)) return track;
  return nullptr;
}

// count is a copy, and the range gets the address of that copy: a change of the list's own counter
// during the walk is not seen here.
template <typename F>
PlayListEntry* LookupEachObject(MinList* list, int32_t count, F f) {
  for (PlayListEntry* object : NodesOf<PlayListEntry>(list, &count))
    if (f(object)) return object;
  return nullptr;
}

// Accepts a null track, so the result of LookupNextTrack or LookupPrevTrack can be passed on
// without a test.
template <typename F>
PlayListEntry* LookupEachTrackObject(SampleInfo* track, F f) {
  if (!track) return nullptr;
  return LookupEachObject(&track->si_PlayListEntryList, track->si_PlayListEntries, f);
}

// The first object of a project (tracks in order) that satisfies f.
template <typename F>
PlayListEntry* LookupFirstObject(ProjektInfo* projekt, F f, SampleInfo** trackOut = nullptr) {
  // The outer walk yields only the track, so the inner result is kept here. After a search without
  // success both found and *trackOut are null.
  PlayListEntry* found = nullptr;
  SampleInfo* track = LookupEachTrack(projekt, [&](SampleInfo* t) {
    found = LookupEachTrackObject(t, f);
    return found != nullptr;
  });
  if (trackOut) *trackOut = track;
  return found;
}

bool LookupHidden(const PlayListEntry* object) { return (object->ple_Flags2 & PLE2_TRANSITION) != 0; }
// One shared bit is enough. A mask of 0 matches nothing, so callers for whom 0 means no
// restriction must test for it first, as GetNeighbourObjectOfKind does.
bool LookupKindMatches(const PlayListEntry* object, uint32_t mask) { return (ObjectKind(object) & mask) != 0; }

bool LookupHasExtension(const char* name, const char* extension) { return HasFileExtension(name, extension); }

// The program folder of a type for the active project.
std::string LookupProgramFolder(int type) {
  char buffer[kProjektPathSize] = {};
  GetProgramFolder(type, shell::GetActiveProjekt(), buffer, sizeof(buffer), 0);
  return buffer;
}

// The test is an attempt to open the file; one that cannot be opened counts as missing.
bool LookupFileExists(const std::string& path) { return OpenFileHandle(path.c_str(), kOpenExist, FALSE) != nullptr; }

// A slash is added only between a non-empty folder and the name: "a" and "b.WAV" give "a/b.WAV",
// while an empty folder leaves "b.WAV" relative instead of turning it into a path from the root.
std::string LookupJoin(const char* folder, const char* name) {
  std::string path = folder ? folder : "";
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path + (name ? name : "");
}

// 0 steps give the track itself. Running past the last track ends the walk with a null node, which
// callers take as no such track.
SampleInfo* LookupNextTrack(SampleInfo* track, int steps) {
  MinNode* node = track ? &track->si_MinNode : nullptr;
  for (int i = 0; node && i < steps; ++i) node = GetSucc(node);
  return TrackOfNode(node);
}

SampleInfo* LookupPrevTrack(SampleInfo* track) {
  MinNode* node = track ? GetPred(&track->si_MinNode) : nullptr;
  return TrackOfNode(node);
}

// GetEndOfLastObject has the overlap ranges recomputed before it reads this value; the other
// callers take it as it stands.
int32_t LookupDisplayEnd(const PlayListEntry* object) { return object->ple_TempEndZeit; }

void LookupTellCannotOpen(const char* path) {
  char text[600];
  // The resource text serves as the format, so a translation of 1485 must keep its single %s and
  // add no other placeholder. A text that is too long is cut to the buffer.
  std::snprintf(text, sizeof(text), GetResStringOrDefault(1485, "Cannot open file %s"), path);
  ShowMessage(text);
}

void LookupRecomputeOverlaps(ProjektInfo* projekt, SampleInfo* track) {
  views::UpdateObjectOverlapRanges(projekt, track);
}

}  // namespace

LookupServices SetLookupServices(const LookupServices& services) {
  return LookupServiceSlot().Exchange(services);
}

// Compares addresses and never reads through the pointer, so the address of a project that is
// already gone may be passed. Only movies count as loaded here; media projects are covered by
// IsMediaOrSubProjekt.
bool IsLoadedProjekt(const void* pointer) {
  return pointer && LookupEachMovie([&](ProjektInfo* p) { return p == pointer; });
}

// Unlike the pointer asked about, movie is read and must be a live project.
bool IsSubProjekt(const ProjektInfo* movie, const void* pointer) {
  if (!movie || !pointer) return false;
  MinNode* node = GetHead(&movie->pi_MidiProjectList);
  for (int32_t i = 0; node && i < movie->pi_MidiProjects; ++i, node = GetSucc(node))
    if (node == pointer) return true;
  return false;
}

bool IsMediaOrSubProjekt(const void* pointer) {
  if (!pointer) return false;
  if (LookupEachMedia([&](ProjektInfo* p) { return p == pointer; })) return true;
  // A sub project hangs from its movie and not from SampleBase, so the list of each loaded movie
  // has to be searched.
  return LookupEachMovie([&](ProjektInfo* movie) { return IsSubProjekt(movie, pointer); }) != nullptr;
}

bool IsKnownProjekt(const void* pointer) { return IsLoadedProjekt(pointer) || IsMediaOrSubProjekt(pointer); }

bool IsDiscMakerProjekt(const ProjektInfo* projekt) {
  // The list test has to come first: it ensures that pi_StateFlags is read only from a project
  // that is still in the movie list.
  return IsLoadedProjekt(projekt) && (projekt->pi_StateFlags & PS_DISC_MAKER);
}

bool AnyDiscMakerProjekt() {
  return LookupEachMovie([](ProjektInfo* p) { return (p->pi_StateFlags & PS_DISC_MAKER) != 0; }) != nullptr;
}

bool IsProjektOpenInView(const ProjektInfo* projekt) {
  // A project named "VirtClip" does not count as open even when it has a view.
  return projekt && projekt->pi_BexView && strcasecmp(projekt->pi_FileName, "VirtClip") != 0;
}

// This test and the next two tell special movies by file extension; a media project with the same
// extension answers false because the type is checked as well.
bool IsPreviewProjekt(const ProjektInfo* projekt) {
  return projekt && projekt->pi_Type == PROJEKT_MOVIE && LookupHasExtension(projekt->pi_FileName, ".PRV");
}
bool IsTakProjekt(const ProjektInfo* projekt) {
  return projekt && projekt->pi_Type == PROJEKT_MOVIE && LookupHasExtension(projekt->pi_FileName, ".TAK");
}
bool IsAfxProjekt(const ProjektInfo* projekt) {
  return projekt && projekt->pi_Type == PROJEKT_MOVIE && LookupHasExtension(projekt->pi_FileName, ".AFX");
}

namespace {
bool LookupMediaFlagsHave(ProjektInfo* projekt, uint32_t bits, bool all) {
  if (!projekt || projekt->pi_Type != PROJEKT_MEDIA) return false;
  const LookupServices& services = LookupServiceSlot().Get();
  // Without this service nothing is known about the media, and the three queries below answer
  // false.
  if (!services.physicalMediaFlags) return false;
  uint32_t flags = services.physicalMediaFlags(projekt);
  return all ? (flags & bits) == bits : (flags & bits) != 0;
}
}  // namespace

bool IsVideoMediaProjekt(ProjektInfo* projekt) { return LookupMediaFlagsHave(projekt, 0x10, false); }
bool IsWaveMediaProjekt(ProjektInfo* projekt) { return LookupMediaFlagsHave(projekt, 0x20, false); }
// All three bits must be set, so a project that passes here also passes IsWaveMediaProjekt. Flags
// of 0x20 alone pass only that one, since 0x20 & 0x20000022 is 0x20 and not the whole mask.
bool IsDerivedWaveMediaProjekt(ProjektInfo* projekt) { return LookupMediaFlagsHave(projekt, 0x20000022, true); }

// listMask bit 1 searches the media projects and bit 2 the movies. With 3, a media project wins
// over a movie of the same name and folder.
ProjektInfo* FindLoadedProjekt(const char* name, const char* folder, int32_t listMask, ProjektFilter filter) {
  auto matches = [&](ProjektInfo* p) {
    return ComparePaths(p->pi_FileName, p->pi_DirName, name, folder) == 0 && (!filter || filter(p));
  };
  if (listMask & 1)
    if (ProjektInfo* p = LookupEachMedia(matches)) return p;
  if (listMask & 2) return LookupEachMovie(matches);
  return nullptr;
}

ProjektInfo* FindMediaProjektBySourcePath(const char* path, ProjektFilter filter) {
  // An empty path must not reach the comparison, as it would equal the name of a project whose
  // pi_OriginalFileNameForHDP is empty.
  if (!path || !*path) return nullptr;
  return LookupEachMedia([&](ProjektInfo* p) {
    return strcasecmp(p->pi_OriginalFileNameForHDP, path) == 0 && (!filter || filter(p));
  });
}

// Succeeds only if each part is loaded, and returns the first part. With parts 3 the names ending
// in _03, _02 and _01 are looked up in that order; one missing part gives null, otherwise the
// project of _01 is left in found. With parts 1 the plain base name is used, and with 0 or less
// the loop does not run and the result is null.
ProjektInfo* FindNumberedMediaProjekt(const char* path, ProjektFilter filter, int32_t parts, int32_t mode) {
  if (!path) return nullptr;
  std::string folder6Text = LookupProgramFolder(kFolderSampleData);
  const char* folder6 = folder6Text.c_str();
  // Cuts the folder and the last extension only: "x/a.b.wav" gives "a.b".
  auto baseOf = [](const std::string& text) {
    std::string name = text.substr(text.find_last_of("/\\") == std::string::npos ? 0 : text.find_last_of("/\\") + 1);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
  };
  std::string base = baseOf(path);
  std::string hdpBase = base;  // the ".HDP" side name shares the base name
  ProjektInfo* found = nullptr;
  for (int32_t part = parts; part >= 1; --part) {
    std::string candidates[2] = {base, hdpBase};
    if (parts > 1) {
      char buffer[300];
      for (auto& c : candidates) {
        std::snprintf(buffer, sizeof(buffer), "%s_%02ld", c.c_str(), static_cast<long>(part));
        c = buffer;
      }
    }
    found = LookupEachMedia([&](ProjektInfo* p) {
      // Preview files are passed over unless mode is 3.
      if (mode != 3 && LookupHasExtension(p->pi_FileName, ".PRV")) return false;
      // Trailing slashes are removed from both folders before they are compared, so "x/" and "x"
      // are the same folder.
      std::string dir = p->pi_DirName, want = folder6 ? folder6 : "";
      while (!dir.empty() && dir.back() == '/') dir.pop_back();
      while (!want.empty() && want.back() == '/') want.pop_back();
      if (strcasecmp(dir.c_str(), want.c_str()) != 0) return false;
      std::string name = baseOf(p->pi_FileName);
      if (strcasecmp(name.c_str(), candidates[0].c_str()) != 0 && strcasecmp(name.c_str(), candidates[1].c_str()) != 0)
        return false;
      // A fitting name is not enough, since files from different folders can share a base name;
      // the project must also have been made from this very path.
      return strcasecmp(p->pi_SourceFileName, path) == 0 && (!filter || filter(p));
    });
    if (!found) return nullptr;
  }
  return found;
}

// Tries the searches in order of certainty: name and folder in both lists, then the source path,
// then numbered parts in the sample data folder. The first hit ends the search, and filter applies
// to each step.
ProjektInfo* FindProjektByName(const char* path, const char* name, const char* folder, int32_t cdFlag,
                               ProjektFilter filter, int32_t parts, int32_t mode) {
  if (ProjektInfo* p = FindLoadedProjekt(name, folder, 3, filter)) return p;
  if (ProjektInfo* p = FindMediaProjektBySourcePath(path, filter)) return p;
  if (ProjektInfo* p = FindNumberedMediaProjekt(path, filter, parts, mode)) return p;
  // -1 leaves the decision to the path. Only for a CD path, or a non-zero flag from the caller, is
  // the name also tried as a source path inside the sample data folder.
  if (cdFlag == -1) cdFlag = path && IsCDROMPath(path) ? 1 : 0;
  if (cdFlag == 0) return nullptr;
  std::string joined = LookupJoin(LookupProgramFolder(kFolderSampleData).c_str(), name);
  return FindMediaProjektBySourcePath(joined.c_str(), filter);
}

ProjektInfo* FindProjektByPath(const char* path) {
  if (!path) return nullptr;
  std::string text = path;
  size_t slash = text.find_last_of("/\\");
  // The folder keeps its last slash: "x/y/a.wav" is split into "x/y/" and "a.wav". A path without
  // a slash gets an empty folder.
  std::string folder = slash == std::string::npos ? "" : text.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
  return FindProjektByName(path, name.c_str(), folder.c_str(), -1, nullptr, 1, 5);
}

ProjektInfo* FindProjektUsingMediaProjekt(const ProjektInfo* media) {
  if (!media) return nullptr;
  return LookupEachMovie([&](ProjektInfo* movie) {
    return LookupFirstObject(movie, [&](PlayListEntry* o) { return o->ple_SourceProjekt == media; }) != nullptr;
  });
}

// Same search as FindProjektUsingMediaProjekt, but gives the object: the first one in movie, track
// and list order.
PlayListEntry* FindObjectUsingMediaProjekt(const ProjektInfo* media) {
  if (!media) return nullptr;
  PlayListEntry* found = nullptr;
  LookupEachMovie([&](ProjektInfo* movie) {
    found = LookupFirstObject(movie, [&](PlayListEntry* o) { return o->ple_SourceProjekt == media; });
    return found != nullptr;
  });
  return found;
}

bool GetProjektSourcePath(const ProjektInfo* projekt, char* buffer, int32_t size) {
  if (!buffer || size <= 0) return false;
  // Emptied before the first exit that can follow, so the buffer holds a valid string even when
  // the answer is false.
  buffer[0] = 0;
  if (!projekt) return false;
  auto* first = FirstTrack(projekt);
  std::string text;
  // A media project is named by the file of its first track, if that track has an extension
  // record; otherwise folder and file name of the project are joined.
  if (projekt->pi_Type == PROJEKT_MEDIA && projekt->pi_SampleInfos > 0 && first && first->si_Extension)
    text = first->si_Extension->fsi_Name;
  else
    text = LookupJoin(projekt->pi_DirName, projekt->pi_FileName);
  std::strncpy(buffer, text.c_str(), size - 1);
  // strncpy writes no terminator when the text fills the space. A size of 1 therefore leaves an
  // empty string and the answer false.
  buffer[size - 1] = 0;
  return buffer[0] != 0;
}

SampleInfo* GetMasterTrack(ProjektInfo* projekt) {
  if (!projekt || projekt->pi_MasterSampleInfos <= 0) return nullptr;
  return TrackOfNode(GetHead(&projekt->pi_MasterSampleInfoList));
}

PlayListEntry* GetFirstMasterObject(ProjektInfo* projekt) {
  SampleInfo* master = GetMasterTrack(projekt);
  if (!master || master->si_PlayListEntries <= 0) return nullptr;
  return ObjectOfNode(GetHead(&master->si_PlayListEntryList));
}

SampleInfo* GetTrackAtIndex(ProjektInfo* projekt, int32_t index) {
  if (!projekt || index < 0 || index >= projekt->pi_SampleInfos) return nullptr;
  return TrackOfNode(GetNthNode(&projekt->pi_SampleInfoList, projekt->pi_SampleInfos, index));
}

// Searches the movies by address alone, so the object is not read. Temporary objects are not found
// here; FindProjektOfObjectInclTemp covers them. Project and track are either both set or both
// null.
ProjektInfo* GetProjektAndTrackOfObject(const PlayListEntry* object, SampleInfo** trackOut) {
  if (!object) return nullptr;
  SampleInfo* found = nullptr;
  ProjektInfo* movie = LookupEachMovie([&](ProjektInfo* p) {
    found = LookupEachTrack(p, [&](SampleInfo* t) {
      return LookupEachTrackObject(t, [&](PlayListEntry* o) { return o == object; }) != nullptr;
    });
    return found != nullptr;
  });
  if (trackOut) *trackOut = found;
  return movie;
}

ProjektInfo* GetProjektOfObject(const PlayListEntry* object) { return GetProjektAndTrackOfObject(object, nullptr); }

ProjektInfo* FindProjektOfObjectInclTemp(const PlayListEntry* object) {
  if (!object) return nullptr;
  return LookupEachMovie([&](ProjektInfo* p) {
    return LookupEachTrack(p, [&](SampleInfo* t) {
      auto same = [&](PlayListEntry* o) { return o == object; };
      return LookupEachTrackObject(t, same) ||
             LookupEachObject(&t->si_TempPlayListEntryList, t->si_TempPlayListEntries, same);
    }) != nullptr;
  });
}

ProjektInfo* GetProjektOfTrack(const SampleInfo* track) {
  if (!track) return nullptr;
  return LookupEachMovie([&](ProjektInfo* p) {
    return LookupEachTrack(p, [&](SampleInfo* t) { return t == track; }) != nullptr;
  });
}

SampleInfo* GetTrackOfObjectAnyProjekt(const PlayListEntry* object) {
  // Must start as null: for a null object the call below returns before it writes the track.
  SampleInfo* track = nullptr;
  GetProjektAndTrackOfObject(object, &track);
  return track;
}

SampleInfo* GetTrackOfObject(ProjektInfo* movie, const PlayListEntry* object) {
  if (!object) return nullptr;
  // A null movie widens the search to the loaded movies; a given movie restricts it, and an object
  // of another movie gives null.
  if (!movie) return GetTrackOfObjectAnyProjekt(object);
  return LookupEachTrack(movie, [&](SampleInfo* t) {
    return LookupEachTrackObject(t, [&](PlayListEntry* o) { return o == object; }) != nullptr;
  });
}

PlayListEntry* GetFirstObject(ProjektInfo* projekt, SampleInfo** trackOut) {
  return LookupFirstObject(projekt, [](PlayListEntry*) { return true; }, trackOut);
}

int32_t GetFirstObjectStartTime(ProjektInfo* projekt) {
  if (!projekt || projekt->pi_Type != PROJEKT_MOVIE) return 0;
  // The flag, and not a start value of 0, marks the first object, so that a movie whose first
  // object starts at 500 yields 500. An empty movie yields 0, which cannot be told from an object
  // at 0.
  bool any = false;
  int32_t first = 0;
  LookupFirstObject(projekt, [&](PlayListEntry* o) {
    if (!any || o->ple_StartZeit < first) first = o->ple_StartZeit;
    any = true;
    return false;
  });
  return first;
}

// A movie ends at the largest display end of its objects; other projects take their length from
// the first track.
int32_t GetEndOfLastObject(ProjektInfo* projekt, bool sizeFlag) {
  if (!projekt) return 0;
  if (projekt->pi_Type != PROJEKT_MOVIE) {
    auto* first = FirstTrack(projekt);
    if (projekt->pi_SampleInfos <= 0 || !first) return projekt->pi_Size;
    int32_t channels = first->si_Channels > 0 ? first->si_Channels : 1;
    // si_Length counts the values of the channels together: 88200 with 2 channels gives 44100. A
    // channel count of 0 was replaced by 1 above, which avoids a division by zero.
    return static_cast<int32_t>(first->si_Length / channels);
  }
  bool any = false;
  int32_t end = 0;
  LookupEachTrack(projekt, [&](SampleInfo* t) {
    // Has to run before the objects of this track are read, because the walk below uses their
    // display end and not ple_EndZeit.
    LookupRecomputeOverlaps(projekt, t);
    LookupEachTrackObject(t, [&](PlayListEntry* o) {
      if (!any || LookupDisplayEnd(o) > end) end = LookupDisplayEnd(o);
      any = true;
      return false;
    });
    return false;
  });
  if (!any) return sizeFlag ? projekt->pi_Size : 0;
  return end;
}

// Both edges belong to the object. Where one object ends at 100 and the next on the same track
// starts at 100, time 100 gives the earlier one. An upper track wins over a lower one.
PlayListEntry* FindObjectAtTime(ProjektInfo* movie, int32_t time, uint32_t kindMask) {
  if (!movie || movie->pi_Type != PROJEKT_MOVIE) return nullptr;
  return LookupFirstObject(movie, [&](PlayListEntry* o) {
    return o->ple_StartZeit <= time && time <= LookupDisplayEnd(o) && LookupKindMatches(o, kindMask);
  });
}

PlayListEntry* FindObjectNearTime(SampleInfo* track, int32_t time, bool skipHidden, int32_t kindMask) {
  PlayListEntry* best = nullptr;
  int64_t bestDistance = 0;
  LookupEachTrackObject(track, [&](PlayListEntry* o) {
    if (skipHidden && LookupHidden(o)) return false;
    if (kindMask != -1 && !LookupKindMatches(o, static_cast<uint32_t>(kindMask))) return false;
    int64_t distance = std::llabs(static_cast<int64_t>(o->ple_StartZeit) - time);
    // Objects lie in start order, so once the distance grows it cannot shrink again. With starts
    // 0, 100 and 250 and time 120 the distances are 120, 20 and 130: the third ends the walk and
    // the object at 100 is the result. At equal distance the earlier object stays.
    if (best && distance > bestDistance) return true;
    if (!best || distance < bestDistance) {
      best = o;
      bestDistance = distance;
    }
    return false;
  });
  return best;
}

// The edges do not count: an object from 0 to 100 does not overlap a span from 100 to 200.
// Transitions and placeholder ends are passed over.
PlayListEntry* FindObjectOverlapping(ProjektInfo* movie, SampleInfo* track, int32_t from, int32_t to) {
  (void)movie;
  return LookupEachTrackObject(track, [&](PlayListEntry* o) {
    return o->ple_StartZeit < to && o->ple_EndZeit > from && !LookupHidden(o) && !(o->ple_Flags & PLE_PLACEHOLDER_END);
  });
}

PlayListEntry* FindObjectWithLargestOverlap(SampleInfo* track, int32_t from, int32_t to, uint32_t kindMask) {
  PlayListEntry* best = nullptr;
  int64_t bestOverlap = 0;
  LookupEachTrackObject(track, [&](PlayListEntry* o) {
    // Relies on start order: no later object can reach back into the span.
    if (o->ple_StartZeit > to) return true;
    if (LookupHidden(o) || (o->ple_Flags & PLE_PLACEHOLDER_END) || !LookupKindMatches(o, kindMask)) return false;
    // For the span 100 to 200, an object from 50 to 130 overlaps by 30 and one from 130 to 300 by
    // 70, so the second wins. Mere contact gives 0 and never beats the starting value.
    int64_t overlap = static_cast<int64_t>(std::min(o->ple_EndZeit, to)) - std::max(o->ple_StartZeit, from);
    if (overlap > bestOverlap) {
      best = o;
      bestOverlap = overlap;
    }
    return false;
  });
  return best;
}

PlayListEntry* GetFirstSelectedObjectOfTrack(SampleInfo* track) {
  return LookupEachTrackObject(track, [](PlayListEntry* o) { return (o->ple_Flags & PLE_SELECTED) != 0; });
}

PlayListEntry* GetFirstSelectedObject(ProjektInfo* projekt, SampleInfo** trackOut) {
  return LookupFirstObject(projekt, [](PlayListEntry* o) { return (o->ple_Flags & PLE_SELECTED) != 0; }, trackOut);
}

PlayListEntry* GetFirstSelectedObjectOfActiveProjekt() {
  return GetFirstSelectedObject(shell::GetActiveProjekt(), nullptr);
}

// The starting object is not tested itself. A kindMask of 0 accepts the direct visible neighbour.
PlayListEntry* GetNeighbourObjectOfKind(PlayListEntry* object, uint32_t kindMask, bool backwards) {
  PlayListEntry* o = object;
  while ((o = backwards ? GetPrevVisibleObject(o) : GetNextVisibleObject(o)))
    if (kindMask == 0 || LookupKindMatches(o, kindMask)) return o;
  return nullptr;
}

PlayListEntry* FindFirstAudioObject(ProjektInfo* projekt) {
  return LookupFirstObject(projekt, [](PlayListEntry* o) { return LookupKindMatches(o, KIND_AUDIO); });
}
PlayListEntry* FindFirstVideoObject(ProjektInfo* projekt) {
  return LookupFirstObject(projekt, [](PlayListEntry* o) { return LookupKindMatches(o, SF_VIDEO); });
}
PlayListEntry* FindFirstPictureOrVideoObject(ProjektInfo* projekt) {
  return LookupFirstObject(projekt, [](PlayListEntry* o) { return LookupKindMatches(o, KIND_VISUAL); });
}
PlayListEntry* FindFirstVisualObject(ProjektInfo* projekt) {
  return LookupFirstObject(projekt, [](PlayListEntry* o) { return LookupKindMatches(o, KIND_VISUAL_TITLE); });
}

PlayListEntry* FindAudioObjectInSpan(ProjektInfo* projekt, int32_t from, int32_t to) {
  return LookupFirstObject(projekt, [&](PlayListEntry* o) {
    return LookupKindMatches(o, KIND_AUDIO) && o->ple_EndZeit > from && o->ple_StartZeit < to;
  });
}

PlayListEntry* FindSelectedProjectSourceObject(ProjektInfo* projekt) {
  return LookupFirstObject(projekt, [](PlayListEntry* o) {
    return (o->ple_Flags & PLE_SELECTED) && LookupKindMatches(o, SF_MIDI);
  });
}

// Returns the audio object just before the selected one on the same track. The first track with a
// selected audio object decides: if nothing precedes it there, the result is null and lower tracks
// are not searched.
PlayListEntry* FindAudioObjectBeforeSelected(ProjektInfo* projekt) {
  PlayListEntry* result = nullptr;
  LookupEachTrack(projekt, [&](SampleInfo* t) {
    PlayListEntry* previousAudio = nullptr;
    PlayListEntry* selected = LookupEachTrackObject(t, [&](PlayListEntry* o) {
      if (!LookupKindMatches(o, KIND_AUDIO)) return false;
      if (o->ple_Flags & PLE_SELECTED) return true;
      previousAudio = o;
      return false;
    });
    if (!selected) return false;
    result = previousAudio;
    return true;
  });
  return result;
}

// Only the first selected object is looked at. If that is an audio object the result is null, even
// when a visual object further on is selected too.
PlayListEntry* GetSelectedVisualObject(ProjektInfo* projekt) {
  if (!IsProjektOpenInView(projekt)) return nullptr;
  PlayListEntry* object = GetFirstSelectedObject(projekt, nullptr);
  return object && LookupKindMatches(object, KIND_VISUAL_TITLE) ? object : nullptr;
}

PlayListEntry* FindFirstTitleObject(ProjektInfo* movie) {
  if (!movie || movie->pi_SampleInfos <= 0) return nullptr;
  auto* first = FirstTrack(movie);
  if (first->si_PlayListEntries > 0) {
    PlayListEntry* head = ObjectOfNode(GetHead(&first->si_PlayListEntryList));
    // With an object at position 0 on the first track, the title is sought beneath that object
    // only, and a null result is final. The search through the whole movie below is for movies
    // that start later or have an empty first track.
    if (head->ple_StartZeit == 0) return FindObjectUnderVisualObject(head, first, SF_TITLE, 0);
  }
  PlayListEntry* best = nullptr;
  LookupFirstObject(movie, [&](PlayListEntry* o) {
    // The strict comparison keeps the title of the upper track when two start at the same time.
    if (LookupKindMatches(o, SF_TITLE) && (!best || o->ple_StartZeit < best->ple_StartZeit)) best = o;
    return false;
  });
  return best;
}

PlayListEntry* FindTitleObjectByGroup(ProjektInfo* projekt, int32_t groupId) {
  // Group 0 stands for no group, so searching for it would return an unrelated title.
  if (!IsProjektOpenInView(projekt) || groupId == 0) return nullptr;
  return LookupFirstObject(projekt, [&](PlayListEntry* o) {
    return LookupKindMatches(o, SF_TITLE) && o->ple_GroupId == groupId;
  });
}

PlayListEntry* GetAudioOfCurrentObject(ProjektInfo* movie) {
  PlayListEntry* current = shell::GetCurrentObject();
  if (!current) return nullptr;
  // A visual object is replaced by the audio overlapping it on the next track, while an audio
  // object is its own answer.
  if (LookupKindMatches(current, KIND_VISUAL))
    current = GetOverlappingObjectBelow(current, GetTrackOfObject(movie, current));
  return current && LookupKindMatches(current, KIND_AUDIO) ? current : nullptr;
}

namespace {

// The shared walk of both partner searches: candidates on `track`, measured
// by the audio object's length.
PlayListEntry* LookupPartnerOn(PlayListEntry* object, SampleInfo* track, uint32_t options, int32_t position,
                               uint32_t candidateKinds, bool objectIsVisual) {
  if (!track) return nullptr;
  PlayListEntry* best = nullptr;
  int64_t bestOverlap = 0;
  bool bestInGroup = false;
  // A true answer has two meanings here: a match was found, or the walk has passed the object's
  // end and may stop. The test after the walk tells them apart.
  PlayListEntry* exact = LookupEachTrackObject(track, [&](PlayListEntry* c) {
    if (c->ple_StartZeit > object->ple_EndZeit) return true;
    if (!LookupKindMatches(c, candidateKinds)) return false;
    bool inGroup = object->ple_GroupId != 0 && c->ple_GroupId == object->ple_GroupId;
    if ((options & PARTNER_SAME_GROUP) && !inGroup) return false;
    // Edges that differ by at most 10 at both ends count as the same span. This holds whatever the
    // options are and beats a larger overlap found before.
    if (std::abs(c->ple_StartZeit - object->ple_StartZeit) <= 10 && std::abs(c->ple_EndZeit - object->ple_EndZeit) <= 10)
      return true;
    if (options & PARTNER_OVERLAP) {
      int64_t overlap = static_cast<int64_t>(std::min(c->ple_EndZeit, object->ple_EndZeit)) -
                        std::max(c->ple_StartZeit, object->ple_StartZeit);
      if (overlap > 0) {
        // The audio is the measure whichever side the search started from, so searching down and
        // searching up apply the same rule to a pair. Audio from 0 to 100 and a picture from 40 to
        // 200 overlap by 60, and 120 > 100 accepts them; an overlap of 50 would be refused.
        const PlayListEntry* audio = objectIsVisual ? c : object;
        int64_t audioLength = static_cast<int64_t>(audio->ple_EndZeit) - audio->ple_StartZeit;
        // The first candidate of the object's own group displaces an ungrouped one and need not
        // cover half of the audio. Further group members must then overlap more and pass the half
        // rule.
        if (inGroup && (!best || !bestInGroup)) {
          best = c;
          bestOverlap = overlap;
          bestInGroup = true;
        } else if (inGroup == bestInGroup && overlap > bestOverlap && overlap * 2 > audioLength) {
          best = c;
          bestOverlap = overlap;
        } else if (!best && !inGroup && overlap * 2 > audioLength) {
          best = c;
          bestOverlap = overlap;
        }
      }
    } else if ((options & PARTNER_AT_POSITION) && position >= 0 && c->ple_StartZeit <= position && position < c->ple_EndZeit) {
      return true;
    }
    return false;
  });
  // An object that only ended the walk starts behind the object's end and is dropped here in
  // favour of the best overlap.
  if (exact && !(exact->ple_StartZeit > object->ple_EndZeit)) return exact;
  return best;
}

}  // namespace

// Looks from a visual object down to the audio on the next track. position matters only with
// PARTNER_AT_POSITION, and only if PARTNER_OVERLAP is not set as well; -1 switches it off.
PlayListEntry* FindPartnerObjectOnNextTrack(PlayListEntry* object, SampleInfo* track, uint32_t options, int32_t position) {
  if (!object || !track) return nullptr;
  if ((options & PARTNER_KIND_CHECKED) && !LookupKindMatches(object, KIND_VISUAL)) return nullptr;
  if ((options & PARTNER_SAME_GROUP) && object->ple_GroupId == 0) return nullptr;
  return LookupPartnerOn(object, LookupNextTrack(track, 1), options, position, KIND_AUDIO, true);
}

// The mirror image: from an audio object up to the visual object on the track above.
PlayListEntry* FindPartnerObjectOnPrevTrack(PlayListEntry* object, SampleInfo* track, uint32_t options, int32_t position) {
  if (!object || !track) return nullptr;
  if ((options & PARTNER_KIND_CHECKED) && !LookupKindMatches(object, KIND_AUDIO)) return nullptr;
  if ((options & PARTNER_SAME_GROUP) && object->ple_GroupId == 0) return nullptr;
  return LookupPartnerOn(object, LookupPrevTrack(track), options, position, KIND_VISUAL, false);
}

PlayListEntry* GetLinkedObjectBelow(ProjektInfo* projekt, PlayListEntry* object) {
  // If the object is not in the project its track is null, and the partner search then returns
  // null.
  return FindPartnerObjectOnNextTrack(object, GetTrackOfObject(projekt, object), PARTNER_LINKED, -1);
}
PlayListEntry* GetLinkedObjectAbove(ProjektInfo* projekt, PlayListEntry* object) {
  return FindPartnerObjectOnPrevTrack(object, GetTrackOfObject(projekt, object), PARTNER_LINKED, -1);
}
PlayListEntry* GetLinkedObjectBelowOnTrack(PlayListEntry* object, SampleInfo* track) {
  return FindPartnerObjectOnNextTrack(object, track, PARTNER_LINKED, -1);
}
// Without options only the alignment test can succeed, so both edges must lie within 10 of the
// object's.
PlayListEntry* GetAlignedObjectBelow(PlayListEntry* object, SampleInfo* track) {
  return FindPartnerObjectOnNextTrack(object, track, 0, -1);
}
PlayListEntry* GetAlignedObjectAbove(PlayListEntry* object, SampleInfo* track) {
  return FindPartnerObjectOnPrevTrack(object, track, 0, -1);
}
PlayListEntry* GetOverlappingObjectBelow(PlayListEntry* object, SampleInfo* track) {
  return FindPartnerObjectOnNextTrack(object, track, PARTNER_OVERLAP, -1);
}
PlayListEntry* GetOverlappingObjectAbove(PlayListEntry* object, SampleInfo* track) {
  return FindPartnerObjectOnPrevTrack(object, track, PARTNER_OVERLAP, -1);
}

// Finds the first object of the given kinds that starts during a visual object, on the tracks
// beneath it. Where the found object ends plays no part.
PlayListEntry* FindObjectUnderVisualObject(PlayListEntry* object, SampleInfo* track, uint32_t kinds, uint32_t flags) {
  if (!object || !track || !LookupKindMatches(object, KIND_VISUAL)) return nullptr;
  // This mask stands for two searches in turn: a title is preferred, and sound is looked for only
  // if there is none.
  if (kinds == 0x1002B) {
    if (PlayListEntry* title = FindObjectUnderVisualObject(object, track, SF_TITLE, flags)) return title;
    return FindObjectUnderVisualObject(object, track, KIND_SOUND, flags);
  }
  int32_t limit = LookupDisplayEnd(object);
  if (flags & UNDER_VISUAL_UNTIL_NEXT) {
    PlayListEntry* next = GetNextVisibleObject(object);
    // Objects starting after the next visible object has begun belong to that one. For an object
    // from 0 to 100 with the next at 80, candidates may start from 0 to 79.
    if (next && next->ple_StartZeit < limit) limit = next->ple_StartZeit;
  }
  auto inSpan = [&](PlayListEntry* c, PlayListEntry* skip) {
    return c != skip && LookupKindMatches(c, kinds) && c->ple_StartZeit >= object->ple_StartZeit && c->ple_StartZeit < limit;
  };
  // Sound is sought on the second track below only, as the first is where the object's own audio
  // partner lies. A mask that includes sound returns here, so the search through six tracks does
  // not run for it.
  if (kinds & KIND_SOUND) {
    SampleInfo* below = LookupNextTrack(track, 1);
    SampleInfo* target = LookupNextTrack(track, 2);
    PlayListEntry* skip = below ? FindPartnerObjectOnNextTrack(object, track, PARTNER_OVERLAP, -1) : nullptr;
    (void)below;
    return LookupEachTrackObject(target, [&](PlayListEntry* c) { return inSpan(c, skip); });
  }
  // The nearest track with a match wins, even if a deeper one has a candidate that starts earlier.
  for (int step = 1; step <= 6; ++step) {
    SampleInfo* t = LookupNextTrack(track, step);
    if (!t) break;
    if (PlayListEntry* found = LookupEachTrackObject(t, [&](PlayListEntry* c) { return inSpan(c, nullptr); })) return found;
  }
  return nullptr;
}

// Looks on the three tracks below for a picture with keys of which more than half is covered by
// the object.
PlayListEntry* FindOverlaidPictureObject(PlayListEntry* object, SampleInfo* track) {
  if (!object || !track) return nullptr;
  PlayListEntry* best = nullptr;
  double bestRatio = 0.5;
  for (int step = 1; step <= 3; ++step) {
    SampleInfo* t = LookupNextTrack(track, step);
    if (!t) break;
    PlayListEntry* exact = LookupEachTrackObject(t, [&](PlayListEntry* c) {
      if (c->ple_StartZeit > object->ple_EndZeit) return false;
      if (!LookupKindMatches(c, SF_PICTURE) || !(c->ple_VideoMixFlags & VMF_KEYS)) return false;
      double length = static_cast<double>(c->ple_EndZeit) - c->ple_StartZeit;
      // Guards the division below; a picture without length cannot be covered.
      if (length <= 0) return false;
      double overlap = static_cast<double>(std::min(c->ple_EndZeit, object->ple_EndZeit)) -
                       std::max(c->ple_StartZeit, object->ple_StartZeit);
      // The share is taken of the picture's length, not the object's: a picture from 0 to 100
      // under an object from 40 to 200 gives 0.6 and counts, while exactly 0.5 does not.
      double ratio = overlap / length;
      // A wholly covered picture cannot be beaten, so it ends the search at once and replaces a
      // best found earlier.
      if (std::fabs(ratio - 1.0) < 0.000001) return true;
      if (ratio > bestRatio) {
        best = c;
        bestRatio = ratio;
      }
      return false;
    });
    if (exact) return exact;
  }
  return best;
}

// Finds the project already made from a source file, or a name under which one can be made.
// Candidate names in the sample data folder are tried until one is loaded or opened and fits,
// which is returned, or until one is free, which gives null with that name in outPath. An empty
// outPath with null means that no name was chosen.
ProjektInfo* FindOrOpenHDPProjekt(const char* path, int32_t size, char* outPath) {
  if (!path || !outPath) return nullptr;
  const LookupServices& services = LookupServiceSlot().Get();
  std::string folder = LookupProgramFolder(kFolderSampleData);
  std::string text = path;
  std::string fileName = text.substr(text.find_last_of("/\\") == std::string::npos ? 0 : text.find_last_of("/\\") + 1);
  size_t dot = fileName.find_last_of('.');
  std::string base = dot == std::string::npos ? fileName : fileName.substr(0, dot);
  std::string first = LookupJoin(folder.c_str(), (base + ".WAV").c_str());
  auto sameSource = [&](ProjektInfo* p) {
    return strcasecmp(p->pi_SourceFileName, path) == 0 || IsSameFileAllowingCDDrive(p->pi_SourceFileName, path);
  };
  // A size of -1 accepts any size.
  auto sizeFits = [&](ProjektInfo* p) { return size == -1 || p->pi_Size == size; };
  std::string candidate = first;
  for (int32_t n = 0;; ++n) {
    // Written at the start of each round, so that the returns below leave the name just tried with
    // the caller.
    std::strncpy(outPath, candidate.c_str(), kProjektPathSize - 1);
    outPath[kProjektPathSize - 1] = 0;
    // Cuts four characters, so a candidate must end in a dot and three letters; this applies to
    // the names from makeAlternativeFileName too.
    std::string cBase = candidate.substr(0, candidate.size() - 4);
    std::string hdp = cBase + ".HDP";
    std::string hdpName = hdp.substr(hdp.find_last_of('/') + 1);
    bool taken = false;
    ProjektInfo* loaded = FindLoadedProjekt(hdpName.c_str(), folder.c_str(), 1, nullptr);
    if (loaded) {
      // The name alone proves nothing, because two sources in different folders can share it. A
      // project from another source or of another size makes the name taken, and the next one is
      // tried.
      if (sameSource(loaded) && sizeFits(loaded)) return loaded;
      taken = true;
    } else {
      if (!LookupFileExists(candidate)) return nullptr;  // a free name
      ProjektInfo* opened = nullptr;
      if (LookupFileExists(hdp)) {
        opened = services.openSampleFileByType ? services.openSampleFileByType(hdp.c_str(), 2) : nullptr;
        if (opened) {
          opened->pi_Flags |= PF_FILES_NOT_OWN;
          if (sameSource(opened) && sizeFits(opened)) return opened;
          taken = true;
        } else {
          // The side files may open another time: they stay, the user is told.
          LookupTellCannotOpen(hdp.c_str());
        }
      }
      // Reached when there is no HDP file or it could not be opened; the wave file itself is then
      // opened.
      if (!taken) {
        opened = services.openSampleFileByType ? services.openSampleFileByType(candidate.c_str(), 32) : nullptr;
        if (!opened) {
          LookupTellCannotOpen(candidate.c_str());
          return nullptr;
        }
        opened->pi_Flags |= PF_FILES_NOT_OWN;
        if (sizeFits(opened)) return opened;
        taken = true;
      }
    }
    (void)taken;
    char alternative[kProjektPathSize] = {};
    // The first name is followed by the alternatives for n from 0 to 233, 235 names at most. After
    // that, or when no alternative can be made or it is longer than 259 characters, the user is
    // asked.
    if (n >= 234 || !services.makeAlternativeFileName || !services.makeAlternativeFileName(first.c_str(), n, alternative) ||
        std::strlen(alternative) > 259) {
      // The dialog starts from the first name and not from the last alternative. If it is
      // cancelled or not available, outPath is emptied.
      std::strncpy(outPath, first.c_str(), kProjektPathSize - 1);
      // Two texts at once: each in a string of its own (the look-up shares one buffer).
      const std::string title = GetResStringOrDefault(383, "File name for wave file");
      const std::string filter = GetResStringOrDefault(1518, "");
      if (!services.showFileDialog || !services.showFileDialog(title.c_str(), filter.c_str(), outPath)) outPath[0] = 0;
      return nullptr;
    }
    candidate = alternative;
  }
}

namespace {

std::string LookupFileNameOf(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The setters change a char buffer in place, hence the copy; a path that does not fit is cut.
std::string LookupWithExtension(const std::string& path, void (*setter)(char*, bool)) {
  char buffer[kProjektPathSize] = {};
  std::strncpy(buffer, path.c_str(), sizeof(buffer) - 1);
  setter(buffer, true);
  return buffer;
}

// An empty string means that no name was given, whether the service is missing or declined.
std::string LookupOriginalAudioName(const std::string& base, bool ask, bool force) {
  const LookupServices& services = LookupServiceSlot().Get();
  char out[kProjektPathSize] = {};
  if (!services.chooseOriginalAudioFileName || !services.chooseOriginalAudioFileName(base.c_str(), ask, force, out))
    return std::string();
  return out;
}

}  // namespace

// Tries up to seven places for the audio extracted from a video. Each candidate is first looked up
// among the loaded projects, then opened, and apart from the CD case is accepted only if it is
// marked as extracted audio and names this video file as its parent.
ProjektInfo* FindAudioProjektForVideo(const char* path, const char* name, char* outPath, bool disc) {
  // Emptied first, so a text found here afterwards is a name set during this search. It can be set
  // even when a project is returned.
  if (outPath) outPath[0] = 0;
  if (!path) return nullptr;
  const LookupServices& services = LookupServiceSlot().Get();
  std::string text = path;
  std::string fileName = LookupFileNameOf(text);
  std::string folder6 = LookupProgramFolder(kFolderSampleData);
  auto baseOf = [](const std::string& file) {
    size_t dot = file.find_last_of('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
  };
  auto giveBack = [&](const std::string& value) {
    if (!outPath) return;
    std::strncpy(outPath, value.c_str(), kProjektPathSize - 1);
    outPath[kProjektPathSize - 1] = 0;
  };
  // Order matters, as the first accepted candidate ends the search: beside the video, then the
  // sample data folder, then derived names.
  for (int candidateNumber = 1; candidateNumber <= 7; ++candidateNumber) {
    std::string candidate;
    switch (candidateNumber) {
      case 1: candidate = LookupWithExtension(text, SetExtensionHDP); break;
      case 2: candidate = LookupWithExtension(LookupJoin(folder6.c_str(), fileName.c_str()), SetExtensionHDP); break;
      case 3: {
        std::string original = LookupOriginalAudioName(baseOf(fileName), false, true);
        if (!original.empty()) candidate = LookupWithExtension(original, SetExtensionHDP);
        break;
      }
      case 4:
        // Removes a three-letter extension with its dot and the last character of the name:
        // "clip1.mpg" leaves "clip", so that numbered pieces of a video lead to one common name.
        if (text.size() > 5) candidate = LookupWithExtension(text.substr(0, text.size() - 5), SetExtensionHDP);
        break;
      case 5: {
        std::string shortened = text;
        size_t dot = shortened.find_last_of('.');
        size_t slash = shortened.find_last_of("/\\");
        // A dot before the last slash belongs to a folder: in "a.b/clip" the name has no extension
        // and ends with the text.
        size_t baseEnd = (dot == std::string::npos || (slash != std::string::npos && dot < slash)) ? shortened.size() : dot;
        size_t baseStart = slash == std::string::npos ? 0 : slash + 1;
        if (baseEnd > baseStart && services.makeHDPOrWAVSideName) {
          // Drops the last character of the name but keeps the extension: "clip1.mpg" becomes
          // "clip.mpg".
          shortened.erase(baseEnd - 1, 1);
          char side[kProjektPathSize] = {};
          services.makeHDPOrWAVSideName(shortened.c_str(), side);
          candidate = side;
        }
        break;
      }
      case 6: {
        candidate = LookupWithExtension(text, SetExtensionHDP);
        // Same name as the first candidate, which is passed over on a CD unless already loaded.
        // Here the wave beside it is loaded directly, and the result skips the parent checks
        // below.
        if (IsCDROMPath(candidate.c_str()) && LookupFileExists(candidate) && services.loadProjectFile) {
          std::string wave = LookupWithExtension(candidate, SetExtensionWAV);
          if (ProjektInfo* loaded = services.loadProjectFile(wave.c_str(), 5, 120.0)) return loaded;
        }
        break;
      }
      case 7: {
        if (!disc || !HasFileExtension(path, ".VOB")) break;
        bool ask = services.allowUserNamesForExtractedAudio && services.allowUserNamesForExtractedAudio();
        std::string original = LookupOriginalAudioName(baseOf(name ? std::string(name) : fileName), ask, false);
        if (original.empty()) break;
        candidate = LookupWithExtension(original, SetExtensionHDP);
        // Handed back before the search, so the caller gets the name for the extraction even if no
        // such file exists yet.
        giveBack(candidate);
        break;
      }
    }
    if (candidate.empty()) continue;
    // The project may be loaded under either extension, so both are looked up before a file is
    // opened.
    ProjektInfo* found = FindProjektByPath(LookupWithExtension(candidate, SetExtensionWAV).c_str());
    if (!found) found = FindProjektByPath(LookupWithExtension(candidate, SetExtensionHDP).c_str());
    bool openedHere = false;
    if (!found) {
      if (IsCDROMPath(candidate.c_str())) continue;
      found = services.openSampleFileByType ? services.openSampleFileByType(candidate.c_str(), 2) : nullptr;
      if (!found) continue;
      found->pi_Flags |= PF_FILES_NOT_OWN;
      openedHere = true;
    }
    auto drop = [&]() {
      // Closes only what this round opened. A project that was loaded before may be in use
      // elsewhere and stays.
      if (openedHere) shell::CloseProjekt(found);
    };
    bool otherVersion = false;
    // The recorded parent video path takes precedence; the source file is consulted only if that
    // is empty. With neither, the project is not treated as another version.
    if (found->pi_ParentVideoFilePath[0])
      otherVersion = strcasecmp(found->pi_ParentVideoFilePath, path) != 0;
    else if (found->pi_SourceFileName[0])
      otherVersion = services.isOtherVersionOfSource && services.isOtherVersionOfSource(path, found);
    if (otherVersion) {
      std::string proposed = LookupOriginalAudioName(baseOf(LookupFileNameOf(candidate)), false, true);
      // A proposal that is empty or equals the candidate offers no way out, so the candidate then
      // goes on to the final check instead of being dropped.
      if (!proposed.empty() && strcasecmp(proposed.c_str(), candidate.c_str()) != 0) {
        drop();
        giveBack(proposed);
        continue;
      }
    }
    // For the disc case the current media project records this audio path and is saved before the
    // final check, so the entry remains even if the candidate is then refused.
    if (candidateNumber == 7 && SampleBase && SampleBase->sb_CurrentMediaProjekt) {
      auto* current = static_cast<ProjektInfo*>(SampleBase->sb_CurrentMediaProjekt);
      current->pi_Flags |= PF_SPLIT_PART;
      std::strncpy(current->pi_RecordedAudioFilePath, candidate.c_str(), kProjektPathSize - 1);
      if (services.saveVideoDescriptionFile) services.saveVideoDescriptionFile(current);
    }
    // Only the file name of the parent video is compared here, not its folder.
    if ((found->pi_Flags & PF_EXTRACTED_AUDIO) &&
        strcasecmp(LookupFileNameOf(found->pi_ParentVideoFilePath).c_str(), fileName.c_str()) == 0)
      return found;
    drop();
  }
  return nullptr;
}

ProjektInfo* FindAudioProjektForProjekt(ProjektInfo* projekt) {
  if (!projekt) return nullptr;
  char path[kProjektPathSize] = {};
  BuildPath(path, projekt->pi_DirName, projekt->pi_FileName);
  // No outPath is passed, so proposed names are lost and only an existing audio project is of use.
  return FindAudioProjektForVideo(path, nullptr, nullptr, false);
}

// Searches the first track only. index is the place among visible objects, counted from 0, and
// stays untouched when nothing is found.
PlayListEntry* FindVisibleObjectAtPosition(ProjektInfo* movie, int32_t position, int32_t* index) {
  if (!movie || movie->pi_SampleInfos <= 0) return nullptr;
  const LookupServices& services = LookupServiceSlot().Get();
  auto* track = FirstTrack(movie);
  PlayListEntry* found = nullptr;
  int32_t i = 0;
  for (PlayListEntry* o = GetFirstVisibleObject(track); o; o = GetNextVisibleObject(o), ++i) {
    int32_t start = o->ple_StartZeit, end = o->ple_EndZeit;
    // The service may replace both edges, so the tests below must use start and end and not the
    // object's fields.
    if (services.objectDisplaySpan) services.objectDisplaySpan(o, &start, &end);
    if (start > position) break;
    if (position >= start && position < end) {
      // The walk goes on after a hit, so the later of two overlapping objects wins: with 0 to 100
      // and 80 to 200, position 90 gives the second and index 1.
      found = o;
      if (index) *index = i;
    }
  }
  return found;
}
