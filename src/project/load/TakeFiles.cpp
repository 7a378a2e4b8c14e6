/*
 * Writes objects of a movie to take files and reads them back as unattached records. Saving a
 * selection collects the chosen objects, builds a file name for each and hands it to
 * SaveObjectPartToFile, which changes the live object for the time of the writing and then
 * restores it. ReadTakeFile collects the media path and the objects into a TakeFile, which the
 * caller passes to FreeTakeFile when done.
 */
#include "project/load/TakeFiles.h"

#include "core/samples/Progress.h"
#include "model/records/Lookups.h"
#include "project/load/LoadSupport.h"
#include "project/load/ProjectRecords.h"
#include "project/names/SideFileNames.h"
#include "project/riff/RiffFile.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr FOURCC kFormTake = RiffId("ZYLO");
constexpr FOURCC kChunkMediaFile = RiffId("file");
constexpr FOURCC kListObject = RiffId("plen");
constexpr size_t kPathLimit = 4096;
constexpr int32_t kTextSaving = 1555;  // "Saving..."

// Holds the values that SaveObjectPartToFile overwrites. A further field changed there must be
// added here, in Save and in Restore, or the movie keeps the changed value.
struct SavedSpan {
  int32_t startSample, endSample, startZeit, endZeit, tempEndZeit;
};
SavedSpan Save(const PlayListEntry* o) {
  return {o->ple_StartSample, o->ple_EndSample, o->ple_StartZeit, o->ple_EndZeit, o->ple_TempEndZeit};
}
void Restore(PlayListEntry* o, const SavedSpan& s) {
  o->ple_StartSample = s.startSample;
  o->ple_EndSample = s.endSample;
  o->ple_StartZeit = s.startZeit;
  o->ple_EndZeit = s.endZeit;
  o->ple_TempEndZeit = s.tempEndZeit;
}

// The source file name wins when it is set; otherwise the path is built from directory and file
// name. Without a media project the result is empty.
std::string MediaPathOf(const ProjektInfo* media) {
  if (!media) return {};
  if (media->pi_SourceFileName[0]) return media->pi_SourceFileName;
  return ProjectFullPath(media->pi_DirName, media->pi_FileName);
}

}  // namespace

bool SaveObjectPartToFile(ProjektInfo* movie, SampleInfo* track, PlayListEntry* object, const char* path,
                          int32_t sourceStart, int32_t movieStart, int32_t sourceEnd, int32_t movieEnd) {
  (void)track;
  if (!object || !path || !*path || sourceEnd <= sourceStart) return false;
  // Looked up while the object still has its real times; null without a movie or a linked object.
  PlayListEntry* below = movie ? GetLinkedObjectBelow(movie, object) : nullptr;
  const SavedSpan kept = Save(object);
  SavedSpan keptBelow{};
  object->ple_StartSample = sourceStart;
  object->ple_EndSample = sourceEnd;
  object->ple_StartZeit = movieStart;
  object->ple_EndZeit = object->ple_TempEndZeit = movieEnd;
  if (below) {
    keptBelow = Save(below);
    // The linked object keeps its distance to the main one in source samples. If the object starts
    // at 1000 and the part is 1500 to 2000, the shift is 500, so a linked start of 4000 becomes
    // 4500 and its end 5000.
    const int32_t shift = sourceStart - kept.startSample;
    below->ple_StartSample = keptBelow.startSample + shift;
    below->ple_EndSample = below->ple_StartSample + (sourceEnd - sourceStart);
    below->ple_StartZeit = movieStart;
    below->ple_EndZeit = below->ple_TempEndZeit = movieEnd;
  }
  CRiffWriter writer;
  bool ok = writer.Begin(path, kFormTake);
  const std::string media = MediaPathOf(object->ple_SourceProjekt);
  // After the first failure the remaining steps are skipped, so Commit runs only when everything
  // was written.
  ok = ok && writer.WriteTextChunk(kChunkMediaFile, media.c_str());
  ok = ok && WriteObjectList(writer, object, ObjectSourceRef{0, 0});
  if (below) ok = ok && WriteObjectList(writer, below, ObjectSourceRef{-1, -1});
  ok = ok && writer.Commit();
  if (!ok) writer.Abandon();
  // Reached after success and failure alike; a return placed before this line would leave the
  // movie with the part's times.
  Restore(object, kept);
  if (below) Restore(below, keptBelow);
  return ok;
}

int32_t SaveSelectedObjectsToFolder(ProjektInfo* movie, const char* folder, int32_t flags) {
  (void)flags;
  if (!movie) return 0;
  if (!folder || !*folder) return -1;
  std::vector<std::pair<SampleInfo*, PlayListEntry*>> chosen;
  for (SampleInfo* track : TracksOf(movie))
    for (PlayListEntry* object : ObjectsOf(track))
      if (object->ple_Flags & PLE_SELECTED) chosen.emplace_back(track, object);
  // Partners are gathered from selected objects only, so a linked object selected without its
  // upper one still gets its own file.
  std::vector<PlayListEntry*> partners;
  for (const auto& [track, object] : chosen)
    if (PlayListEntry* below = GetLinkedObjectBelow(movie, object)) partners.push_back(below);
  std::string base = folder;
  if (base.back() != '/' && base.back() != '\\') base += '/';
  StartProgress(0, static_cast<int32_t>(chosen.size()), kTextSaving, 0, 0, 0);
  int32_t written = 0, step = 0;
  bool failed = false;
  for (const auto& [track, object] : chosen) {
    // Counted before the partner check, so skipped objects move the progress on too and it reaches
    // its total.
    SetProgress(++step, 1);
    if (std::find(partners.begin(), partners.end(), object) != partners.end()) continue;
    std::string name = MediaPathOf(object->ple_SourceProjekt);
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    if (name.empty()) {
      // The object's own name names a file inside the folder only: no
      // separators, no leading dots.
      name = object->ple_Name;
      for (char& c : name)
        if (c == '/' || c == '\\') c = '_';
      // Separators are replaced first, so "../a" becomes ".._a" and then "_a". A name of dots
      // alone has no other character to find, so it is erased whole.
      name.erase(0, name.find_first_not_of('.'));
      if (name.empty()) name = "Object";
    }
    char path[MAX_PATH] = {};
    // A failure does not stop the loop: the other objects are still written, but the result
    // becomes -1. An object with an empty source range counts as a failure as well.
    if (MakeTakeFileName(path, (base + name).c_str()) &&
        SaveObjectPartToFile(movie, track, object, path, object->ple_StartSample, object->ple_StartZeit,
                             object->ple_EndSample, object->ple_EndZeit))
      ++written;
    else
      failed = true;
  }
  EndProgress();
  return failed ? -1 : written;
}

bool ReadTakeFile(const char* path, TakeFile* out) {
  // The reset that follows drops old object pointers without freeing them, so call FreeTakeFile
  // before reusing a filled TakeFile.
  if (!out) return false;
  *out = TakeFile{};
  CRiffReader reader;
  if (!path || reader.Open(path) != MMSYSERR_NOERROR) return false;
  MMCKINFO form;
  if (!reader.EnterForm(kFormTake, &form)) return false;
  bool named = false;
  MMCKINFO ck;
  while (reader.NextChunk(&form, &ck)) {
    if (ck.ckid == kChunkMediaFile) {
      out->mediaPath = reader.ReadText(ck, kPathLimit);
      // Set even for an empty path, which is what saving writes for an object without a media
      // project.
      named = true;
    } else if (ck.ckid == FOURCC_LIST && ck.fccType == kListObject) {
      ObjectSourceRef ref;
      PlayListEntry* object = ReadObjectList(reader, ck, &ref);
      // Objects read before the damaged one are kept. If it was the first, the list is empty and
      // the check below returns false.
      if (!object) {
        reader.Leave(ck);
        break;
      }
      out->objects.push_back(object);
    }
    // Each chunk is left before the next is sought, including those of unknown kind, which are
    // skipped this way.
    reader.Leave(ck);
  }
  if (!named || out->objects.empty()) {
    FreeTakeFile(out);
    return false;
  }
  return true;
}

void FreeTakeFile(TakeFile* take) {
  if (!take) return;
  // Only for objects not yet put into a track. The lists are cleared afterwards, so a second call
  // finds nothing to free.
  for (PlayListEntry* object : take->objects) FreeUnattachedObject(object);
  take->objects.clear();
  take->mediaPath.clear();
}
