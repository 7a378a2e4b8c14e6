/*
 * Splits interleaved stereo sound into two new mono projects and, for a movie, swaps one selected
 * object for two that play those halves. SplitStereoChannels chooses the path by project type.
 * SplitMedia settles names and range, checks the room, creates both projects, copies the samples
 * and only then saves, so a failed copy closes or deletes both again. SplitObject runs SplitMedia
 * on the object's whole source and then replaces the object. Positions count frames of one left
 * and one right sample, while the source's length counts single samples.
 */
#include "audiofx/proc/StereoSplit.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/files/ProgramFolders.h"
#include "core/samples/Progress.h"
#include "core/samples/SamplePages.h"
#include "core/system/Requesters.h"
#include "gui/layout/BexFileDialog.h"
#include "model/edit/ProjektCopy.h"
#include "model/edit/SplitDelete.h"
#include "model/edit/Tracks.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/Objects.h"
#include "model/records/Samples.h"
#include "model/insert/ImportMedia.h"
#include "model/media/MediaProjekts.h"
#include "model/media/WaveformOverview.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "model/services/Traversal.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace {

constexpr int kTitleLeft = 1944, kTitleRight = 1945;
constexpr int kFilterRam = 1516, kFilterWave = 1518;
constexpr uint32_t kObjectAudioChanged = 0x800;
// "Converting..." over the frames copied, moved on every block of frames.
constexpr int32_t kTextConverting = 1548;
constexpr int64_t kProgressBlock = 16384;

// The file name without folder and extension.
std::string BaseName(const char* path) {
  // A null path gives an empty name. The folder is cut first so that a dot inside it is not taken
  // for an extension: "/a.b/take" gives "take", and "/x/take.v2.wav" gives "take.v2".
  std::string name = path ? path : "";
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

// Replaces the extension and drops any folder: "Song_Left.WAV" with "RAP" gives "Song_Left.RAP".
std::string WithExtension(const std::string& name, const char* extension) {
  return BaseName(name.c_str()) + "." + extension;
}

// An empty folder stays empty, since a lone slash would turn it into the root.
std::string WithSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

bool Loaded(const std::string& name) { return FindProjektByFileName(name.c_str(), PROJEKT_LIST_MEDIA) != nullptr; }

// "<base>_<side>.<ext>", numbered from 1 while a loaded project has the name.
std::string FreeName(const std::string& base, const char* side, const char* extension) {
  // With "Song", "Left" and "HDP" the tries are Song_Left.HDP, Song_Left1.HDP, Song_Left2.HDP and
  // so on. Each side is numbered on its own, so the halves can end up with different numbers.
  std::string name = base + "_" + side + "." + extension;
  for (int n = 1; Loaded(name); ++n) name = base + "_" + side + std::to_string(n) + "." + extension;
  return name;
}

// Where one half is to be created; the folder ends in a separator unless it is empty.
struct Target {
  std::string folder;
  std::string name;
};

// The two names asked for: left first, the right dialog starting in the
// folder chosen for the left one. False when either is cancelled.
bool AskNames(Target* left, Target* right, bool ram) {
  Target* sides[2] = {left, right};
  const int titles[2] = {kTitleLeft, kTitleRight};
  for (int i = 0; i < 2; ++i) {
    char path[1024] = {}, folder[1024] = {}, name[512] = {};
    std::snprintf(folder, sizeof folder, "%s", (i == 0 ? left->folder : left->folder).c_str());
    std::snprintf(name, sizeof name, "%s", sides[i]->name.c_str());
    if (!ShowFileDialog(path, titles[i], folder, name, ram ? kFilterRam : kFilterWave, kFileDialogForceSave)) return false;
    // The folder and name buffers carry the suggestion in and are read back here. A typed
    // extension is replaced, so the name ends in RAP or HDP whatever was entered.
    sides[i]->folder = WithSeparator(folder);
    sides[i]->name = WithExtension(name, ram ? "RAP" : "HDP");
    if (i == 0) right->folder = sides[0]->folder;
  }
  return true;
}

ProjektInfo* NewMono(const Target& target, const SampleInfo* source, int32_t frames, int32_t rate, bool ram) {
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_DirName = target.folder.c_str();
  params.npp_FileName = target.name.c_str();
  params.npp_SampleRate = rate;
  params.npp_Sample.sp_Length = frames;
  params.npp_Sample.sp_Bits = source->si_Bits;
  // A new file of its own: neither stereo nor an opened or decoded one.
  uint32_t kind = source->si_Kind & ~(SF_MEMORY | SF_FILE | SF_STEREO | 0x100u | SF_WAVE_EXISTS | SF_DECODED);
  // Both storage flags were cleared above and one is set again, so the storage follows ram and not
  // the source.
  kind |= SF_MONO | (ram ? SF_MEMORY : SF_FILE);
  params.npp_Sample.sp_Flags = kind;
  return CreateProjekt(&params, CPF_NO_REPORT);
}

// Moves samples of type T unchanged from left, right, left, right order into two mono tracks. T
// must match the bit depth, as its size is handed to each pointer. For start 100 the read pointer
// begins at sample 200, and frame f takes samples 200 + 2f and 201 + 2f.
template <class T>
bool CopyChannels(SampleInfo* source, int64_t start, int64_t frames, SampleInfo* left, SampleInfo* right) {
  VPointer* in = CreateVPointer(source, static_cast<int32_t>(start * 2), VP_READ, sizeof(T), __FILE__, __LINE__);
  VPointer* l = CreateVPointer(left, 0, VP_WRITE, sizeof(T), __FILE__, __LINE__);
  VPointer* r = CreateVPointer(right, 0, VP_WRITE, sizeof(T), __FILE__, __LINE__);
  // If one pointer is missing, nothing is copied and no progress is started, but those that were
  // created are still freed below.
  const bool ok = in && l && r;
  if (ok) StartProgress(0, static_cast<int32_t>(frames), kTextConverting, 0, 0, 0);
  for (int64_t f = 0; ok && f < frames; ++f) {
    // For 40000 frames this reports 16384 and 32768, and the call after the loop reports 40000.
    if (f % kProgressBlock == 0 && f > 0) SetProgress(static_cast<int32_t>(f), 1);
    *VPointerData<T>(l) = *VPointerData<T>(in);
    VPointerAdvance(in);
    *VPointerData<T>(r) = *VPointerData<T>(in);
    VPointerAdvance(in);
    VPointerAdvance(l);
    VPointerAdvance(r);
  }
  if (ok) {
    SetProgress(static_cast<int32_t>(frames), 1);
    EndProgress();
  }
  for (VPointer* p : {in, l, r})
    if (p) FreeVPointer(p, __FILE__, __LINE__);
  return ok;
}

// Records a .WAV path in the project's folder as both its original and its source file, then
// builds the overview and the info text. Saving comes last, once all of these are set.
void FinishProject(ProjektInfo* p, bool ram) {
  const std::string wave = std::string(p->pi_DirName) + BaseName(p->pi_FileName) + ".WAV";
  std::snprintf(p->pi_OriginalFileNameForHDP, sizeof p->pi_OriginalFileNameForHDP, "%s", wave.c_str());
  std::snprintf(p->pi_SourceFileName, sizeof p->pi_SourceFileName, "%s", wave.c_str());
  SetHasProjektFile(p, true);
  IncProjektChangeCount(p);
  UpdateProjektOverview(p, 0);
  BuildProjectInfoText(p);
  shell::SaveNewMediaProjekt(p, ram);
}

bool SplitMedia(ProjektInfo* project, int64_t start, int64_t end, bool askNames, bool ram, ProjektInfo** leftOut,
                ProjektInfo** rightOut) {
  SampleInfo* source = nullptr;
  for (SampleInfo* track : TracksOf(project)) {
    source = track;
    break;
  }
  if (!source) return false;
  const std::string base = BaseName(project->pi_FileName);
  char folder[1024] = {};
  // The program's sample folder; without one the source's own.
  if (FAILED(GetProgramFolder(kFolderSampleData, project, folder, sizeof folder, 0)) || !folder[0])
    std::snprintf(folder, sizeof folder, "%s", project->pi_DirName);
  const char* extension = ram ? "RAP" : "HDP";
  // The .WAV names are suggestions for the dialogs; without dialogs FreeName's results replace
  // both. The left target is built first because the right one copies its folder.
  Target left{WithSeparator(folder), base + "_Left.WAV"}, right{left.folder, base + "_Right.WAV"};
  if (askNames) {
    if (ram) left.name = WithExtension(left.name, "RAP"), right.name = WithExtension(right.name, "RAP");
    if (!AskNames(&left, &right, ram)) return false;
  } else {
    left.name = FreeName(base, "Left", extension);
    right.name = FreeName(base, "Right", extension);
  }
  // si_Length counts the samples of both channels, so 88200 stereo samples are 44100 frames. An
  // end of INT64_MAX, as SplitObject passes, is cut to that length; a range that is empty,
  // reversed or past the end fails below.
  const int64_t length = source->si_Length / (source->si_Channels == 2 ? 2 : 1);
  end = std::min(end, length);
  start = std::max<int64_t>(start, 0);
  const int64_t frames = end - start;
  if (frames <= 0) return false;
  const int32_t rate = source->si_SampleRate > 0 ? source->si_SampleRate : project->pi_Periods;
  // Room for both halves.
  NewProjektParams room;
  InitNewProjektParams(&room);
  // Two mono projects hold as many samples as one of twice the length, so a single check covers
  // both before either is created.
  room.npp_Sample.sp_Length = static_cast<int32_t>(2 * frames);
  room.npp_Sample.sp_Bits = source->si_Bits;
  room.npp_Sample.sp_Flags = ram ? SF_MEMORY : SF_FILE;
  if (!CheckDiskSpaceForNewProjekt(project, &room)) return false;
  ProjektInfo* l = NewMono(left, source, static_cast<int32_t>(frames), rate, ram);
  ProjektInfo* r = l ? NewMono(right, source, static_cast<int32_t>(frames), rate, ram) : nullptr;
  if (!l || !r) {
    if (l) shell::CloseOrDeleteProjekt(l);
    return false;
  }
  auto* lt = reinterpret_cast<SampleInfo*>(l->pi_SampleInfoList.mlh_Head);
  auto* rt = reinterpret_cast<SampleInfo*>(r->pi_SampleInfoList.mlh_Head);
  bool copied = false;
  // A mono source leaves copied false and so takes the same clean-up as a failed copy.
  if (source->si_Channels != 2) {
    ShowMessage("Cannot split Channels in a mono project!");
  } else if (source->si_Bits == 8) {
    copied = CopyChannels<int8_t>(source, start, frames, lt, rt);
  } else if (source->si_Bits == 16) {
    copied = CopyChannels<int16_t>(source, start, frames, lt, rt);
  } else {
    copied = CopyChannels<float>(source, start, frames, lt, rt);
  }
  if (!copied) {
    shell::CloseOrDeleteProjekt(l);
    shell::CloseOrDeleteProjekt(r);
    return false;
  }
  FinishProject(l, ram);
  FinishProject(r, ram);
  if (leftOut) *leftOut = l;
  if (rightOut) *rightOut = r;
  return true;
}

// One half of a split object: a deep copy of the object with every setting,
// playing the same range of the half's track, put on the track.
PlayListEntry* PlaceHalf(PlayListEntry* object, ProjektInfo* half, SampleInfo* track, const char* side) {
  PlayListEntry* copy = CreatePlayListEntry(__FILE__, __LINE__, false);
  if (!copy) return nullptr;
  CopyPlayListEntry(copy, object, 0);
  // Cleared so that the copy holds no link into the original's list when it is inserted.
  copy->ple_MinNode = MinNode{};
  // The half was split from frame 0 over the whole length, so the object's positions in its source
  // fit the half unchanged.
  copy->ple_SourceProjekt = half;
  copy->ple_SourceSample = reinterpret_cast<SampleInfo*>(half->pi_SampleInfoList.mlh_Head);
  const std::string name = BaseName(object->ple_SourceProjekt->pi_FileName) + "_" + side;
  std::snprintf(copy->ple_Name, std::min<size_t>(sizeof copy->ple_Name, 31), "%s", name.c_str());
  copy->ple_Flags |= PLE_CHANGED;
  InsertObjectSorted(copy, track, false);
  LockSample(copy->ple_SourceSample);
  return copy;
}

bool SplitObject(ProjektInfo* movie, bool askNames) {
  SampleInfo* track = nullptr;
  PlayListEntry* object = nullptr;
  int32_t index = 0;
  for (SampleInfo* t : TracksOf(movie)) {
    for (PlayListEntry* o : NodesOf<PlayListEntry>(&t->si_PlayListEntryList, &t->si_PlayListEntries)) {
      // The first match in track order wins, and index ends as the number of tracks before it,
      // which puts the right half at index + 1.
      if ((o->ple_Flags & PLE_SELECTED) && o->ple_SourceSample && !(o->ple_SourceSample->si_Kind & SF_MIDI)) {
        object = o;
        break;
      }
    }
    if (object) {
      track = t;
      break;
    }
    ++index;
  }
  if (!object || !object->ple_SourceProjekt) return false;
  ProjektInfo* media = object->ple_SourceProjekt;
  // The halves are stored the way the source is; the caller's ramProject does not reach this path.
  const bool ram = (object->ple_SourceSample->si_Kind & SF_MEMORY) != 0;
  ProjektInfo *left = nullptr, *right = nullptr;
  if (!SplitMedia(media, 0, INT64_MAX, askNames, ram, &left, &right)) return false;
  // The right half goes on the next track, made when there is none.
  SampleInfo* next = GetTrackAtIndex(movie, index + 1);
  if (!next) next = InsertTracks(movie, 34, 1);
  if (!next) next = GetTrackAtIndex(movie, index + 1);
  if (!next) return false;
  PlaceHalf(object, left, track, "Left");
  PlaceHalf(object, right, next, "Right");
  // The original goes only after both PlaceHalf calls, which read its settings, and is taken off
  // the track before it is freed.
  RemoveObjectFromTrack(track, object);
  FreePlayListEntry(object);
  IncProjektChangeCount(movie);
  return true;
}

}  // namespace

bool SplitStereoChannels(ProjektInfo* project, int64_t start, int64_t end, bool open, bool askNames,
                         bool ramProject, ProjektInfo** left, ProjektInfo** right) {
  // Cleared before any check, so a failed split leaves null in both. For a movie they stay null on
  // success too, as SplitObject does not hand out its projects.
  if (left) *left = nullptr;
  if (right) *right = nullptr;
  if (!project) return false;
  (void)open;
  if (project->pi_Type != PROJEKT_MOVIE) return SplitMedia(project, start, end, askNames, ramProject, left, right);
  return SplitObject(project, askNames);
}
