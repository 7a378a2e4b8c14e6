/*
 * Takes a file by its path and brings it into the arrangement in the way its type asks for.
 * AddFileToArrangement settles position and file type, then hands effects, transitions and presets
 * to branches that change an existing object, reads object files through a branch of their own,
 * and opens the rest as media whose objects it imports. A null result therefore stands both for a
 * failure and for a file applied to an object already there. The InsertServices callbacks are
 * tested before each use, so one that is not set skips its step.
 */
#include "model/insert/AddFile.h"
#include "model/objects/RubberBands.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <vector>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <strings.h>
#include <sys/stat.h>

#include "core/files/FileHandles.h"
#include "core/text/ResString.h"
#include "core/files/NameRules.h"
#include "core/files/Paths.h"
#include "core/files/ProgramFolders.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "model/edit/BlockOperations.h"
#include "model/insert/FileKinds.h"
#include "model/insert/ImportMedia.h"
#include "model/insert/InsertServices.h"
#include "model/insert/MediaFileOpen.h"
#include "model/media/ImportFileInfo.h"
#include "model/media/MediaProjekts.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ObjectPosition.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "records/Ranges.h"
#include "model/services/ProjektSizeTempo.h"
#include "model/services/Traversal.h"
#include "platform/win/Folders.h"
#include "model/records/ShellServices.h"
#include "model/records/ProjectStoreServices.h"

namespace {

// Tempo found by the last GetReferenceFileTempo call that had a path; a call with null gets it
// back. It is 0 when that path matched no project.
double g_lastReferenceTempo = 0;
// Set in ple_Flags2 just while AddFileEffectBranch applies a transition file, and cleared again
// straight afterwards.
constexpr uint32_t kMarkForOperation = 0x80000000u;
constexpr int32_t kTrackChars = 259;

bool AddFileNearlyEqual(double a, double b) { return std::fabs(a - b) < 0.000001; }

SampleInfo* AddFileTrack(ProjektInfo* projekt, int32_t index) { return GetTrackAtIndex(projekt, index); }

bool AddFileIsSlideFile(const char* path) {
  const char* slides = GetSlideFolder();
  size_t length = slides ? std::strlen(slides) : 0;
  // The folder's last character is left out of the comparison, so a folder given as /a/Slides/ is
  // matched by its first nine characters, whatever the letter case.
  return length > 1 && length < 260 && strncasecmp(path, slides, length - 1) == 0;
}

bool AddFileIsInPlugins(const char* path) {
  size_t length = std::strlen(path);
  // The substring test accepts either separator but also a folder like PluginsOld; the folder name
  // compared afterwards must be Plugins in full.
  if (length < 2 || length > 259 || !(strcasestr(path, "/Plugins") || strcasestr(path, "\\Plugins"))) return false;
  char folder[kProjektPathSize] = {};
  return GetFolderNameOfFile(path, folder, 0) && strcasecmp(folder, "Plugins") == 0;
}

// A transition or an effect object is refused, and so is a video or picture flagged
// PLE3_SLIDE_OR_PLUGIN, while a pure title passes with that flag. Callers must test for null
// before, as the flags are read without a check.
bool AddFileIsVisualTarget(const PlayListEntry* target) {
  uint32_t kind = ObjectKind(target);
  if (!(kind & (SF_VIDEO | SF_PICTURE | SF_TITLE)) || (target->ple_Flags2 & PLE2_TRANSITION) || (kind & SF_VFX))
    return false;
  return !((kind & (SF_VIDEO | SF_PICTURE)) && (target->ple_Flags3 & PLE3_SLIDE_OR_PLUGIN));
}

// Opening the file for reading tells more than its existence would: a file without read permission
// fails too.
bool AddFileCanOpen(const char* path) {
  HMMIO file = OpenFileHandle(path, kOpenRead, FALSE);
  if (!file) return false;
  CloseFileHandle(file);
  return true;
}

// A plug-in library is only ever taken from the program's plug-in folders:
// the slide folder or "Plugins" in the program folder, after resolving links
// and "..", so that a dropped file from elsewhere never runs.
bool AddFileInProgramPluginFolder(const char* path) {
  std::error_code error;
  std::filesystem::path file = std::filesystem::weakly_canonical(path, error);
  if (error) return false;
  std::vector<std::string> roots = {JxProgramDir() + "/Plugins"};
  if (const char* slides = GetSlideFolder(); slides && *slides) roots.push_back(slides);
  for (const std::string& root : roots) {
    std::filesystem::path base = std::filesystem::weakly_canonical(root, error);
    // An empty base has no components to differ in, so the comparison below would find every file
    // inside it.
    if (error || base.empty()) continue;
    // Whole path components are compared, so /app/Plugins2/x does not count as lying in
    // /app/Plugins. The file is inside when the base runs out without a difference.
    auto mismatch = std::mismatch(base.begin(), base.end(), file.begin(), file.end());
    if (mismatch.first == base.end()) return true;
  }
  return false;
}

// Video effect plug-ins, transitions and 3D series: onto the object before the drop.
PlayListEntry* AddFileEffectBranch(const char* path, int32_t type, ProjektInfo* projekt, int32_t track,
                                   int32_t position, int32_t effective) {
  // INT_MAX asks for appending, and there is no object at that place for an effect to go to.
  if (position == INT_MAX) return nullptr;
  PlayListEntry* target = nullptr;
  bool atStart = false;
  const InsertServices& services = GetInsertServices();
  if (IsStoryboardDrawMode(projekt)) {
    bool behind = false;
    PlayListEntry* found = GetObjectAtDropPosition(projekt, effective, track, &behind, 0);
    // A storyboard drop in front of an object belongs to the gap before it, so the effect goes to
    // the previous visible object. Where there is none, the found object takes the effect itself,
    // with atStart set.
    if (found && behind) {
      target = found;
    } else if (found) {
      target = GetPrevVisibleObject(found);
      if (!target) {
        target = found;
        atStart = true;
      }
    }
  } else {
    PlayListEntry* left = nullptr;
    PlayListEntry* right = nullptr;
    int32_t tolerance = static_cast<int32_t>(GetIFILengthByType());
    // On the timeline the drop must hit a cut: an object on both sides within the tolerance, the
    // left one directly before the right. The left object carries the effect.
    if (services.findNeighbourObjectsAt &&
        services.findNeighbourObjectsAt(projekt, track, effective, tolerance, &left, &right) && left && right &&
        GetPrevVisibleObject(right) == left)
      target = left;
  }
  if (!target || !AddFileIsVisualTarget(target)) {
    if (type == FK_3D_SERIES) ShowMessageById(6575, RequesterBox::kOk);
    return nullptr;
  }
  // FK_MEDIA comes here after a mere prefix or folder name match in AddFileToArrangement; this
  // test works on the resolved path and ends the insertion without a message when it fails.
  if ((type == FK_VFX_PLUGIN || type == FK_MEDIA) && !AddFileInProgramPluginFolder(path)) return nullptr;
  // A 3D series goes between the target and the next object at the lengths
  // its description gives; nothing else changes here.
  if (type != FK_TRANSITION && services.get3DSeriesName) {
    char series[256] = {};
    // A file that names a series ends here in either case and is not handed to
    // applyTransitionFileToObject. The lengths 3000 and 2000 serve when the reading callbacks are
    // not set.
    if (services.get3DSeriesName(path, series, static_cast<int32_t>(sizeof(series)))) {
      if (services.apply3DSeriesToObject) {
        int32_t defaultLength =
            services.readTransitionDefaultLength ? services.readTransitionDefaultLength(path) : 3000;
        int32_t staticLength = services.readTransitionStaticLength ? services.readTransitionStaticLength(path) : 2000;
        services.apply3DSeriesToObject(target, nullptr, 1, series, defaultLength, staticLength, 1);
      }
      return nullptr;
    }
  }
  // Must be set before the callback runs, since the target alone does not tell that the drop lay
  // in front of it.
  if (atStart) target->ple_Flags2 |= kMarkForOperation;
  bool applied = services.applyTransitionFileToObject && services.applyTransitionFileToObject(projekt, target, path);
  if (applied) {
    MarkerListEntry* start = FindCursorEntry(projekt, MARKER_START, nullptr);
    if (start) {
      // The start marker goes one pi_Periods ahead of the target's end: an end of 96000 with
      // pi_Periods 44100 gives 51900, while an end of 20000 would turn negative and becomes 0.
      int32_t to = atStart ? 0 : target->ple_EndZeit - projekt->pi_Periods;
      MoveCursorEntry(projekt, start, to < 0 ? 0 : to, -1, 0, nullptr);
    }
    IncProjektChangeCount(projekt);
  }
  // Reached after success and failure alike, so the mark does not outlive the call.
  target->ple_Flags2 &= ~kMarkForOperation;
  return nullptr;
}

PlayListEntry* AddFilePresetBranch(const char* path, int32_t type, ProjektInfo* projekt, int32_t track,
                                   int32_t effective, uint32_t flags) {
  if (!AddFileCanOpen(path)) return nullptr;
  const InsertServices& services = GetInsertServices();
  if (type == FK_AUDIO_PRESET || type == FK_S3FX_PRESET) {
    PlayListEntry* target = GetAudioObjectAtDropPosition(projekt, effective, track, nullptr);
    if (!target) {
      ShowMessageById(32786, RequesterBox::kOk);
      return nullptr;
    }
    // These presets bring their own envelopes for the effects they set.
    if (type == FK_S3FX_PRESET)
      for (int32_t id : {69, 70, 71}) RemoveRubberBand(target, id);
    // Loading comes after the removal above, or the envelopes just brought in would be deleted
    // with the old ones.
    if (services.loadObjectEffects && services.loadObjectEffects(path, target)) IncProjektChangeCount(projekt);
    return nullptr;
  }
  PlayListEntry* target = GetObjectAtDropPosition(projekt, effective, track, nullptr, flags | DROP_FOR_EFFECT);
  if (target && AddFileIsVisualTarget(target)) {
    if (services.loadVideoEffectPreset && services.loadVideoEffectPreset(path, target)) {
      target->ple_Flags |= PLE_CHANGED;
      IncProjektChangeCount(projekt);
    }
  } else {
    ShowMessageById(32787, RequesterBox::kOk);
  }
  // Both stops also run when no target was found; the audio presets have returned above and do
  // without them.
  if (services.stopPreview) services.stopPreview();
  if (services.stopPlayback) services.stopPlayback();
  return nullptr;
}

// Kind bits taken as sound by AddFileObjectToStoryboard, as long as SF_TITLE is not set with them.
constexpr uint32_t kAddFileSoundKinds = 0x2B;

int32_t AddFileIndexOf(SampleInfo* track, const PlayListEntry* object) {
  int32_t index = 0;
  for (const PlayListEntry* o : ObjectsOf(track)) {
    if (o == object) return index;
    ++index;
  }
  return -1;
}

// An object read from an object file takes its place in the storyboard
// order: a picture or video with the sound below it; a sound with the
// picture above it, or, alone, moved under the storyboard object at the index.
void AddFileObjectToStoryboard(ProjektInfo* projekt, PlayListEntry* object, int32_t position, uint32_t flags) {
  SampleInfo* track = GetTrackOfObject(projekt, object);
  if (!track) return;
  const int32_t trackIndex = GetTrackIndexOfObject(projekt, object);
  const uint32_t kind = ObjectKind(object);
  // first leads the move and partner goes with it. For a picture or video the partner is the
  // object found below and may be null; a kind that is neither visual nor sound moves alone.
  PlayListEntry* first = object;
  PlayListEntry* partner = nullptr;
  SampleInfo* firstTrack = track;
  if (kind & (SF_VIDEO | SF_PICTURE)) {
    partner = GetOverlappingObjectBelow(object, track);
  } else if ((kind & kAddFileSoundKinds) && !(kind & SF_TITLE)) {
    PlayListEntry* above = GetOverlappingObjectAbove(object, track);
    SampleInfo* aboveTrack = above ? GetTrackOfObject(projekt, above) : nullptr;
    if (!above) {
      int32_t adjusted = trackIndex;
      AdjustTrackForKind(projekt, &adjusted, kind, false);
      // Here position is an index: with the object starting at 5000 and the one at that index at
      // 2000, the sound moves by -3000 and to the track AdjustTrackForKind chose. An index outside
      // the track leaves it where it was read.
      if (position >= 0 && position < track->si_PlayListEntries) {
        auto* at = ObjectAt(track, position);
        MoveObjectBy(projekt, at->ple_StartZeit - object->ple_StartZeit, adjusted - trackIndex, object, 0);
      }
      return;
    }
    // With an object above, the roles turn round: that object leads, and its track becomes the one
    // the index counts in.
    first = above;
    partner = object;
    firstTrack = aboveTrack;
  }
  const InsertServices& services = GetInsertServices();
  if (!services.moveObjectsToStoryboardIndex) return;
  int32_t index = position;
  // The flag says that position is a time. It becomes the index of the object lying there or, when
  // nothing does, the object count, which is the place behind the last one.
  if (flags & IMPORT_STORYBOARD_TIME_INDEX) {
    PlayListEntry* at = FindObjectAtPosition(firstTrack, position);
    index = at ? AddFileIndexOf(firstTrack, at) : firstTrack->si_PlayListEntries;
  }
  services.moveObjectsToStoryboardIndex(first, partner, projekt, firstTrack, index, flags);
}

PlayListEntry* AddFileObjectBranch(const char* path, ProjektInfo* projekt, int32_t track, int32_t position,
                                   int32_t insertOptions, uint32_t objectStateFlags, uint32_t flags,
                                   PlayListEntry** groupTitle = nullptr) {
  const InsertServices& services = GetInsertServices();
  int32_t effective = position;
  const bool storyboardOrder = IsStoryboardTrack(projekt, track) || (flags & IMPORT_STORYBOARD_ORDER);
  // Storyboard objects are read in at the append position and moved to their place afterwards,
  // with the unchanged position. INSERT_REDRAW is added in the other case alone.
  if (storyboardOrder) effective = INT_MAX;
  else if (!(flags & ADD_NO_REDRAW)) insertOptions |= INSERT_REDRAW;
  if (!AddFileCanOpen(path) || !services.readObjectFileIntoProjekt) return nullptr;
  if (services.stopPreview) services.stopPreview();
  if (!(flags & ADD_NO_RANGE_START) && services.stopPlayback) services.stopPlayback();
  // Relative media references of the object file resolve beside it.
  char savedFolder[kProjektPathSize] = {};
  SafeStrCopy(savedFolder, projekt->pi_DirName, sizeof(savedFolder));
  char folder[kProjektPathSize] = {};
  char name[kProjektPathSize] = {};
  SplitFolderAndFileName(path, folder, name);
  SafeStrCopy(projekt->pi_DirName, folder, kProjektPathSize);
  PlayListEntry* object = services.readObjectFileIntoProjekt(path, projekt, AddFileTrack(projekt, track),
                                                             effective == INT_MAX ? GetAppendPosition(projekt, track, 0)
                                                                                  : effective,
                                                             insertOptions);
  // Restored before the null test, so a failed read does not leave the project pointing at the
  // object file's folder.
  SafeStrCopy(projekt->pi_DirName, savedFolder, kProjektPathSize);
  if (!object) return nullptr;
  object->ple_Flags2 |= objectStateFlags;
  if (storyboardOrder) AddFileObjectToStoryboard(projekt, object, position, flags);
  // The title of the object's group follows the program's title resolution.
  PlayListEntry* title = FindGroupTitleObject(projekt, object->ple_AttachmentId, SF_TITLE);
  if (title && services.setTitleHighResolution)
    services.setTitleHighResolution(title, (ProgramSettings.DefSettings & 1) != 0);
  // Gives the caller the object to open in the title editor; without a title in the group it is
  // the object itself. The early returns leave it unset, so the caller must preset it.
  if (groupTitle) *groupTitle = title ? title : object;
  IncProjektChangeCount(projekt);
  return object;
}

// The tempo and harmony the media project was opened for, taken over once.
void AddFileAdaptTempoAndHarmony(ProjektInfo* projekt, PlayListEntry* object) {
  ProjektInfo* media = object->ple_SourceProjekt;
  if (!media) return;
  double wantedTempo = media->pi_WantedTempoFactor;
  double wantedShift = media->pi_WantedHarmonyShift;
  double current = GetPlayListEntryTempoFactor(object, 0, projekt);
  double pitch = object->ple_Transpose;
  double newTempo = current;
  // A wanted tempo of 0 or 1 means no wish, and an object whose factor is no longer 1 keeps its
  // own.
  if (!AddFileNearlyEqual(wantedTempo, 0) && !AddFileNearlyEqual(wantedTempo, 1) && AddFileNearlyEqual(current, 1))
    newTempo = wantedTempo;
  double newPitch = pitch;
  if (!AddFileNearlyEqual(wantedShift, 0) && AddFileNearlyEqual(pitch, 0)) {
    // Shifts beyond 12 either way are refused with a message and leave the pitch as it is; the
    // tempo is still adapted.
    if (wantedShift < -12 || wantedShift > 12) {
      ShowMessage(GetResStringOrDefault(1636, "Harmony was not adapted."));
    } else {
      newPitch = wantedShift;
      media->pi_Transposition = static_cast<int32_t>(wantedShift);
    }
  }
  bool tempoChanged = !AddFileNearlyEqual(newTempo, current);
  bool pitchChanged = !AddFileNearlyEqual(newPitch, pitch);
  if (tempoChanged || pitchChanged) {
    // Bits 0x2 and 0x4 are set for the value that stays as it was: a new tempo alone gives 0x5, a
    // new pitch alone 0x3, both give 0x1.
    uint32_t mode = 0x1 | (tempoChanged ? 0 : 0x2) | (pitchChanged ? 0 : 0x4);
    SetPlayListEntryTSPSResParams(object, static_cast<float>(newTempo), static_cast<float>(newPitch), mode, nullptr);
    if (pitchChanged) object->ple_Transpose = static_cast<int32_t>(newPitch);
  }
  // Reset even when nothing was adapted, so a further object of the same media project does not
  // take the values again.
  media->pi_WantedTempoFactor = 1.0;
  media->pi_WantedHarmonyShift = 0.0;
}

// The further stereo files of a split multichannel wave join the first on
// the tracks below it, in one group.
void AddFileSplitPartners(const char* path, PlayListEntry* first, ProjektInfo* projekt, int32_t insertOptions,
                          uint32_t objectStateFlags) {
  std::vector<ProjektInfo*> split = CollectSplitProjekts(path);
  // When the first split project is not the object's source, the list does not belong to this
  // object and the tracks below stay untouched.
  if (split.size() < 2 || split.front() != first->ple_SourceProjekt) return;
  int32_t track = GetTrackIndexOfObject(projekt, first);
  int32_t group = first->ple_GroupId ? first->ple_GroupId : GetFreeGroupId();
  first->ple_GroupId = group;
  for (size_t i = 1; i < split.size(); ++i) {
    // No tracks are added for the parts: with four tracks and the first part on index 2, the
    // second goes to index 3 and a third is left out.
    if (track + static_cast<int32_t>(i) >= projekt->pi_SampleInfos) break;
    PlayListEntry* part = ImportMediaFile(split[i], track + static_cast<int32_t>(i), first->ple_StartZeit, projekt,
                                          insertOptions, objectStateFlags,
                                          IMPORT_TRACK_AS_GIVEN | IMPORT_POSITION_GIVEN | IMPORT_NO_REDRAW);
    if (part) part->ple_GroupId = group;
  }
}

}  // namespace

// Looks among the listed projects for one whose source file has this path, in any letter case. A
// path without a match gives 0, which callers must take as unknown.
double GetReferenceFileTempo(const char* path) {
  if (!path) return g_lastReferenceTempo;
  double tempo = 0;
  if (SampleBase)
    for (ProjektInfo* media : ProjektsIn(&SampleBase->sb_ProjektList)) {
      if (strcasecmp(media->pi_SourceFileName, path) == 0) {
        tempo = GetProjectBPM(&media->pi_PiRv, 0);
        break;
      }
    }
  g_lastReferenceTempo = tempo;
  return tempo;
}

PlayListEntry* AddFileToArrangement(const char* path, const char* tempoReferencePath, int32_t track, int32_t position,
                                    ProjektInfo* projekt, int32_t insertOptions, bool insertable,
                                    uint32_t objectStateFlags, uint32_t flags, int32_t streamOption) {
  if (!path || !*path || std::strlen(path) > static_cast<size_t>(kTrackChars)) return nullptr;
  if (!projekt) projekt = shell::GetActiveProjekt();
  if (!projekt) return nullptr;

  // A border dropped on a storyboard object spans exactly that object.
  int32_t endOverride = 0;
  if (GetFileTrackKind(path, true) == 1 && IsStoryboardDrawMode(projekt) && projekt->pi_SampleInfos > 0) {
    SampleInfo* first = AddFileTrack(projekt, 0);
    if (first && first->si_PlayListEntries > 0 && position >= 0 && position < first->si_PlayListEntries) {
      // position comes in as an index and leaves as a time; endOverride is applied after the
      // import, where it replaces the end the import gave.
      auto* o = ObjectAt(first, position);
      position = o->ple_StartZeit;
      endOverride = o->ple_EndZeit;
    }
  }
  int32_t effective = position;
  if (position == INT_MAX) {
    effective = GetAppendPosition(projekt, track, flags);
  } else {
    double reference = GetReferenceFileTempo(tempoReferencePath);
    // Converts a drop position from the reference tempo to the project's: 120 BPM against 100
    // turns 48000 into 57600. Projects with tempo objects are left out, since pi_BPM alone does
    // not describe them. The result serves the search for a drop target; object files and media
    // get position itself.
    if (projekt->pi_BPM > 1 && reference > 1 && reference <= 500 && !AddFileNearlyEqual(projekt->pi_BPM, reference) &&
        CountTempoObjects(projekt) == 0)
      effective = RoundDoubleToLong(projekt->pi_BPM / reference * position, 0.5);
  }
  ForgetFileTypeCache();
  int32_t type = GetInsertFileType(path);
  const InsertServices& services = GetInsertServices();

  switch (type) {
    case FK_MEDIA:
      if (AddFileIsSlideFile(path) || AddFileIsInPlugins(path))
        return AddFileEffectBranch(path, type, projekt, track, position, effective);
      break;
    case FK_VFX_PLUGIN:
    case FK_TRANSITION:
    case FK_3D_SERIES:
    case FK_3D_TRANSITION:
      return AddFileEffectBranch(path, type, projekt, track, position, effective);
    case FK_CD_TRACK:
      // With the option set an audio CD track opens the record window instead.
      if (ProgramSettings.Flags2 & FLAGS2_CD_TRACK_RECORDS) {
        if (SampleBase) SampleBase->sb_RequestFlags |= SB_REQUEST_RECORD_WINDOW;
        if (services.sendCommandToProjektView) services.sendCommandToProjektView(projekt, 33192);
        return nullptr;
      }
      break;
    case FK_AUDIO_PRESET:
    case FK_S3FX_PRESET:
    case FK_VIDEO_PRESET:
      return AddFilePresetBranch(path, type, projekt, track, effective, flags);
    case FK_OBJECT_FILE:
      return AddFileObjectBranch(path, projekt, track, position, insertOptions, objectStateFlags, flags);
    case FK_TITLE_TEMPLATE: {
      bool behind = false;
      PlayListEntry* target = GetObjectAtDropPosition(projekt, effective, track, &behind, flags);
      // A .TFX file goes to titles alone; over another object the callback gets null instead of
      // that object.
      if (target && HasFileExtension(path, ".TFX") && ObjectKind(target) != SF_TITLE) target = nullptr;
      // On a storyboard picture the template goes to the title that lies under it.
      if (target && IsStoryboardTrack(projekt, track) && !(flags & ADD_NO_TITLE_REDIRECT) &&
          !HasFileExtension(path, ".CFX"))
        target = FindObjectUnderVisualObject(target, AddFileTrack(projekt, 0), SF_TITLE, UNDER_VISUAL_UNTIL_NEXT);
      // Answer 1 means applied to the target, 2 asks for a new title from the template; other
      // answers, and a callback that is not set, let the file go on as media.
      int32_t answer = services.applyTitleTemplateToObject ? services.applyTitleTemplateToObject(target, path) : 0;
      if (answer == 1) {
        IncProjektChangeCount(projekt);
        return nullptr;
      }
      if (answer == 2) {
        PlayListEntry* edited = nullptr;
        PlayListEntry* title =
            AddFileObjectBranch(path, projekt, track, position, insertOptions, objectStateFlags, flags, &edited);
        // A template inserted as a new title opens in the title editor (the
        // title of the object's group when it has one); an emptied title is gone.
        if (title && edited && !(flags & ADD_NO_TITLE_EDITOR) && ObjectKind(edited) == SF_TITLE &&
            services.editNewTitle && !services.editNewTitle(projekt, edited))
          return nullptr;
        return title;
      }
      break;
    }
    default:
      break;
  }

  // Media: the file as a media project of its own, then its objects.
  IncProjektChangeCount(projekt);
  // ADD_NO_ADAPT and insertable are turned round here: adapting is on unless the flag forbids it,
  // and SAMPLE_OPEN_NOT_INSERTABLE is set when insertable is false.
  uint32_t options = SAMPLE_OPEN_TO_ARRANGEMENT;
  if (flags & ADD_QUIET) options |= SAMPLE_OPEN_QUIET;
  if (!(flags & ADD_NO_ADAPT)) options |= SAMPLE_OPEN_ADAPT;
  if (!insertable) options |= SAMPLE_OPEN_NOT_INSERTABLE;
  if (flags & ADD_QUIET_LOAD) options |= SAMPLE_OPEN_QUIET_LOAD;
  if (flags & IMPORT_SOUND_LOADER_200) options |= SAMPLE_OPEN_SOUND_LOADER_200;
  if (flags & ADD_PREVIEW) options |= SAMPLE_OPEN_PREVIEW;
  float tempo = static_cast<float>(projekt->pi_Type == PROJEKT_MOVIE ? projekt->pi_BPM
                                                                       : GetProjectBPM(&projekt->pi_PiRv, 0));
  // An empty optional sends the path on to the media loader. A null inside a filled one is a
  // failed load and ends the insertion without a second try.
  const std::optional<ProjektInfo*> loaded = projectfiles::TryLoadProjectFile(path, 1, projekt, options, 0, streamOption, tempo, nullptr);
  ProjektInfo* media =
      loaded ? *loaded : OpenMediaFileAsProjekt(path, 0, projekt, insertable, static_cast<int32_t>(options), 0, streamOption);
  if (!media) return nullptr;
  PlayListEntry* object = ImportMediaFile(media, track, position, projekt, insertOptions, objectStateFlags, flags);
  if (!object) return nullptr;
  if (endOverride > 0) object->ple_EndZeit = object->ple_TempEndZeit = endOverride;
  AddFileSplitPartners(path, object, projekt, insertOptions, objectStateFlags);
  // The information bar measures the disc again for a file the active movie
  // took; a preview's or a helper project's objects are on no disc.
  if (!(flags & ADD_NO_DISC_FILL) && projekt == shell::GetActiveProjekt()) {
    if (auto measure = GetInsertServices().updateDiscFillLevel) measure();
  }

  // A picture with a sound file of the same name: both, the picture as long as the sound.
  if (MediaKindOf(media) == SF_PICTURE && tempoReferencePath) {
    char wave[kProjektPathSize] = {};
    SafeStrCopy(wave, tempoReferencePath, sizeof(wave));
    ChangeFileExtension(wave, ".WAV", true);
    struct stat st {};
    if (stat(wave, &st) == 0) {
      uint32_t soundFlags = 0x1000;
      // The sound goes to the track with index 1 at the picture's start. Passing null as the
      // project makes the inner call use the active one, which also supplies pi_Periods below.
      PlayListEntry* sound =
          AddFileToArrangement(wave, wave, 1, object->ple_StartZeit, nullptr, 2, true, 0, soundFlags, -1);
      ProjektInfo* active = shell::GetActiveProjekt();
      if (sound && active) {
        ProjektInfo* saved = GetImportSource();
        // The import source points to the sound's project just while the colours are made and is
        // put back at once, so later steps find the value they had.
        SetImportSource(sound->ple_SourceProjekt);
        NewRandomObjectColours(&sound->ple_Color, &sound->ple_FrameColor);
        SetImportSource(saved);
        int32_t length = sound->ple_SourceProjekt ? sound->ple_SourceProjekt->pi_Size : 0;
        // The picture lasts at least five times pi_Periods, even with a shorter sound: at 44100
        // that is 220500.
        if (length < 5 * active->pi_Periods) length = 5 * active->pi_Periods;
        object->ple_EndZeit = object->ple_TempEndZeit = object->ple_StartZeit + length;
        object->ple_EndSample = object->ple_OrigEndSample = object->ple_StartSample + length;
      }
    }
  }
  if (!(flags & ADD_NO_EXPLORER_MARK)) {
    const ArrangementServices& arrangement = GetArrangementServices();
    if (arrangement.explorerMarkFilesUsedInProject) arrangement.explorerMarkFilesUsedInProject(projekt);
  }
  // Has to follow the import, because the wanted values sit in the media project that the new
  // object refers to.
  AddFileAdaptTempoAndHarmony(projekt, object);
  return object;
}
