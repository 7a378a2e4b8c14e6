/*
 * Lays a media file or a whole arrangement into a target project so that it can be heard or seen
 * there, and takes it out again. Prepare loads the file, chooses project, track and position and
 * sets m_Pending; Start acts on that, either laying marked preview objects and playing them or
 * inserting the file for good. The target is the playing movie when the settings allow it,
 * otherwise an arrangement kept for previews. One shared instance holds its projects by address,
 * and a callback clears those addresses when the model frees a project. Start and the code that
 * fills these fields share m_Lock, which is recursive because releasing a project can lead back
 * into the callback.
 */
#include "audio/preview/SmartPreviewObject.h"

#include <strings.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlayUnitOps.h"
#include "audio/playback/PlaybackClock.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/preview/BarGrid.h"
#include "audio/preview/PreviewFileFacts.h"
#include "audio/preview/PreviewServices.h"
#include "audio/preview/PreviewStates.h"
#include "audio/preview/SmartPreviewRange.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "model/edit/SplitDelete.h"
#include "model/edit/TempoVolume.h"
#include "model/insert/AddFile.h"
#include "model/insert/FileKinds.h"
#include "model/insert/ImportMedia.h"
#include "model/insert/InsertServices.h"
#include "model/insert/MediaFileOpen.h"
#include "model/media/ImportFileInfo.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ObjectPosition.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/RecordAttachments.h"
#include "model/records/Samples.h"
#include "model/services/Notifications.h"
#include "model/records/ShellServices.h"
#include "model/records/Undo.h"
#include "model/records/ViewServices.h"
#include "model/services/ProjektSizeTempo.h"
#include "model/services/Traversal.h"
#include "platform/ui/User.h"
#include "platform/win/Folders.h"
#include "project/load/ProjectFiles.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "video/engine/RenderEntry.h"

namespace {

// Null until GetOrCreateSmartPreviewObject is first called and again after deletion, so readers
// have to test it.
CSmartPreviewObject* smartPreviewInstance = nullptr;

// File types of transitions, previewed between two clips.
bool IsTransitionPreviewType(int32_t type) { return type == 104 || type == 206 || type == 207; }
// Type 51 is drawn as one frame in PlayPrepared instead of being played.
constexpr int32_t kPictureType = 51;
// A file of this type may go on in Prepare without a loaded project, as long as nothing is to be
// replaced.
constexpr int32_t kProjectFileType = 103;
constexpr uint32_t kVideoKind = 0x10;
constexpr uint32_t kPictureKind = 0x2000;
// Samples an overlap may have at either end and still be taken.
constexpr int32_t kSmallOverlap = 5;

// The program flags word ("Factors" "Flags").
uint32_t SmartProgramFlags() { return InitialSettings.flags; }

// Gathers the projects of both lists before calling f, because f may close the project it is given
// and a walk over the live list would lose its place.
template <class F>
void ForEachOpenProject(F f) {
  if (!SampleBase) return;
  std::vector<ProjektInfo*> projects;
  for (ProjektInfo* p : ProjektsIn(&SampleBase->sb_PLProjektList)) projects.push_back(p);
  for (ProjektInfo* p : ProjektsIn(&SampleBase->sb_ProjektList)) projects.push_back(p);
  for (ProjektInfo* p : projects) f(p);
}

bool SmartHasExtension(const char* path, const char* extension) {
  const size_t n = std::strlen(path), e = std::strlen(extension);
  return n >= e && strcasecmp(path + n - e, extension) == 0;
}

// Files in the program's help pictures are the program's own.
bool SmartRefusedPath(const char* path) { return IsStreamUrl(path) || IsHelpBitmapPath(path); }

// The target must hold at least 260 bytes. Longer paths are cut and still terminated, and null
// gives an empty string.
void CopyPath(char* to, const char* from) {
  std::snprintf(to, 260, "%s", from ? from : "");
}

ProjektInfo* ActivePlaybackProject() { return PlaybackIsPlaying ? PlayUnits[0].pu_Project : nullptr; }

// Gives -1 for a track that is not in the project, which callers must test before using the index.
int32_t TrackIndexOf(ProjektInfo* project, const SampleInfo* track) {
  int32_t index = 0;
  for (SampleInfo* t : TracksOf(project)) {
    if (t == track) return index;
    ++index;
  }
  return -1;
}

// Without the test, the -1 of an unknown track would become index 0 and return the first track.
SampleInfo* NextTrack(ProjektInfo* project, SampleInfo* track) {
  const int32_t index = TrackIndexOf(project, track);
  return index < 0 ? nullptr : GetTrackAtIndex(project, index + 1);
}

// Cuts the undo list of a preview arrangement back to one step.
void KeepOneUndoStep(ProjektInfo* project) {
  // The count drives the loop, while the test of the successor stops at the end node of the list
  // should the two disagree.
  while (project->pi_UndoProjekts > 1) {
    auto* oldest = reinterpret_cast<ProjektInfo*>(project->pi_UndoProjektList.mlh_Head);
    if (!oldest || !oldest->pi_MinNode.mln_Succ) break;
    DeleteUndoProjekt(oldest, project);
  }
}

// The preview holds its movies by address only: a project freed while the
// preview still points at it is let go as the model frees it, so that a new
// project made at the same address is never taken for it.
constexpr const char* kSmartPreviewWatch = "smart preview";

// Called by the model while a project is being freed. It compares addresses and does not read the
// project.
void ForgetFreedProjekt(ProjektInfo* project) {
  CSmartPreviewObject* smart = smartPreviewInstance;
  if (!smart || !project) return;
  // The same thread may already hold this lock, since Start can release a project that is then
  // freed.
  std::lock_guard<std::recursive_mutex> hold(smart->m_Lock);
  // Freed with the project: it is not released again.
  if (smart->m_PreviewProject == project) smart->m_PreviewProject = nullptr;
  if (smart->m_TargetProject == project) {
    // The track and the laid objects belonged to it.
    smart->m_TargetProject = nullptr;
    smart->m_TargetTrack = nullptr;
    smart->m_PreviewObject = nullptr;
  }
}

// May be called repeatedly: the lookup keeps the callback from being registered twice.
void WatchFreedProjekts() {
  if (FindAttachmentKind<ProjektInfo>(kSmartPreviewWatch) < 0)
    RegisterAttachmentKind<ProjektInfo>({kSmartPreviewWatch, nullptr, nullptr, ForgetFreedProjekt});
}

}  // namespace

CSmartPreviewObject* GetSmartPreviewObject() { return smartPreviewInstance; }

CSmartPreviewObject* GetOrCreateSmartPreviewObject() {
  if (!smartPreviewInstance) smartPreviewInstance = new CSmartPreviewObject();
  return smartPreviewInstance;
}

// The pointer is cleared before the delete because the destructor may free projects, and the
// callback must then find no instance.
void DeleteSmartPreviewObject() {
  CSmartPreviewObject* instance = smartPreviewInstance;
  smartPreviewInstance = nullptr;
  delete instance;
}

CSmartPreviewObject::CSmartPreviewObject() {
  WatchFreedProjekts();
  Reset();
}

CSmartPreviewObject::~CSmartPreviewObject() {
  // The held project goes back to the model.
  SetPreviewMediaProject(nullptr);
}

// Closes the marked projects except the one that is playing; that one keeps its mark and goes in a
// later call. References held as preview or current project are dropped before the close.
void CloseProjektsMarkedForClose() {
  ProjektInfo* playing = ActivePlaybackProject();
  ForEachOpenProject([&](ProjektInfo* p) {
    if (p != playing && (p->pi_StateFlags & PS_MARKED_FOR_CLOSE)) {
      if (preview::GetPreviewProject() == p) preview::ClearPreviewProject();
      if (GetCurrentProject() == p) ClearCurrentProject();
      shell::CloseOrDeleteProjekt(p);
    }
  });
}

// Releases the held project and takes a new one. A media project is only locked through its first
// track, but a movie belongs to the preview and is closed on release. Do not pass the movie
// already held: it could be closed before it is stored again.
void CSmartPreviewObject::SetPreviewMediaProject(ProjektInfo* project) {
  // The member is cleared before the release, so a nested call or the callback cannot release the
  // same project twice.
  ProjektInfo* held = m_PreviewProject;
  m_PreviewProject = nullptr;
  if (held && IsKnownProjekt(held)) {
    if (preview::GetPreviewProject() == held) preview::ClearPreviewProject();
    if (held->pi_Type == PROJEKT_MEDIA) {
      if (SampleInfo* first = FirstTrack(held)) UnLockSample(first);
    } else if (held->pi_Type == PROJEKT_MOVIE) {
      // Marked rather than closed directly, so that a movie still playing survives until later.
      // The picture projects its objects use are marked with it.
      held->pi_StateFlags |= PS_MARKED_FOR_CLOSE;
      for (PlayListEntry* object : MovieObjectsOf(held))
        if (ProjektInfo* source = object->ple_SourceProjekt)
          if ((ObjectKind(object) & kPictureKind) && IsKnownProjekt(source)) source->pi_StateFlags |= PS_MARKED_FOR_CLOSE;
      CloseProjektsMarkedForClose();
    }
  }
  if (project) WatchFreedProjekts();
  m_PreviewProject = project;
  // Pairs with the unlock above, so a media project is locked for as long as it is held.
  if (project && project->pi_Type == PROJEKT_MEDIA)
    if (SampleInfo* first = FirstTrack(project)) LockSample(first);
}

// Leaves m_PlaybackRunning and m_StartedPlayback as they are, since playback of the target can go
// on after the preview is forgotten. The target is cleared too, so a caller that still needs it
// must copy it first.
void CSmartPreviewObject::Reset() {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  SetPreviewMediaProject(nullptr);
  m_PreviewPath[0] = 0;
  m_PreviewObject = nullptr;
  m_FileType = 0;
  m_TargetProject = nullptr;
  m_TargetTrack = nullptr;
  m_InsertPosition = 0;
  m_Pending = false;
  m_ColourToggle = true;
}

// Alternates between two colour pairs, so that files laid one after another can be told apart.
// Reset makes the next call use the first pair.
void CSmartPreviewObject::ChooseColours(COLORREF* colour1, COLORREF* colour2) {
  if (m_ColourToggle) {
    *colour1 = 0x00FF00FF;
    *colour2 = 0x008A2F12;
  } else {
    *colour1 = 0x0000FFFF;
    *colour2 = 0x00CD5127;
  }
  m_ColourToggle = !m_ColourToggle;
}

// Finds where a file goes in the playing movie. If no track has room, position and track stay as
// the caller set them, and Prepare then searches for a track itself.
void CSmartPreviewObject::FindInsertPosition(int32_t* position, SampleInfo** track, ProjektInfo* target,
                                             const char* path) {
  if (!position || !track || !target || !path) return;
  const int32_t length = GetPreviewLengthInProject(target, path);
  // Without a loop the file goes to the bar chosen from the current play time, and a track is
  // sought for that stretch.
  if (target->pi_PlaySwitches & PLAY_LOOP_OFF) {
    const int32_t at = SnapToBar(static_cast<double>(GetPlayTimeSamples()), target, 1.0);
    *position = at;
    *track = FindTrackForFile(target, path, at, at + length, nullptr);
    return;
  }
  SampleInfo* candidate = nullptr;
  while ((candidate = FindTrackForFile(target, path, -1, -1, candidate)) != nullptr) {
    // With a loop, the search begins at the start marker on each candidate track and moves right
    // past objects in the way.
    int32_t b = std::max(0, GetStartMarkerPos(target));
    PlayListEntry* trim = nullptr;
    bool givenUp = false;
    for (PlayListEntry* object : ObjectsOf(candidate)) {
      // Earlier preview objects are about to be removed, so they do not block the place.
      if (object->ple_Flags & PLE_SMART_PREVIEW) continue;
      if (!(object->ple_StartZeit < b + length && object->ple_EndZeit > b)) continue;
      // An object reaching at most 5 samples past b is shortened rather than avoided: with b at
      // 1000, one that ends at 1003 is remembered for trimming.
      if (object->ple_EndZeit <= b + kSmallOverlap) {
        trim = object;
      } else if (object->ple_StartZeit >= b + length - kSmallOverlap) {
        // A small overlap at the end is taken as it is.
      } else {
        // Moves the start behind the blocking object. With a length of 1000 and b at 0, an object
        // from 0 to 400 moves b to 400. One pass is enough only if the objects come in order of
        // time.
        b = object->ple_TempEndZeit > b ? object->ple_TempEndZeit : object->ple_EndZeit;
        // The object remembered earlier touched the old start, so it need not be trimmed for the
        // new one.
        trim = nullptr;
        // Beyond the right edge of the range the file would not be heard in the loop, so the next
        // track is tried.
        if (b >= target->pi_RangeInfo.ri_Right) {
          givenUp = true;
          break;
        }
      }
    }
    if (givenUp) continue;
    // The change in length is negative here: b at 1000 and an end at 1003 give -3.
    if (trim) TrimObjectEnd(target, b - trim->ple_EndZeit, trim, 0, 5);
    *position = b;
    *track = candidate;
    return;
  }
}

// Loads the file and records where it goes, but lays nothing. Internally -1 means the type is not
// previewable, 1 that it was recognised but not prepared, and 0 that the normal path was
// completed. The return value is true for 0 and 1, so success does not promise that m_Pending is
// set. The first argument is ignored.
bool CSmartPreviewObject::Prepare(ProjektInfo*, const char* path, bool soundPool, bool replace) {
  if (!path || SmartRefusedPath(path)) return false;
  const bool mode = IsSmartPreviewModeActive();
  const int32_t type = GetFileType(path);
  int32_t result = -1;
  // A copy the steps below may change, as the .S3D case does, without touching the caller's
  // string.
  char file[260];
  CopyPath(file, path);
  if (IsSmartPreviewableType(type)) {
    result = 1;
    // Laying into a playing movie needs a further check of the file; a separate preview
    // arrangement does not.
    if (!mode || IsSmartPreviewFile(file, type)) {
      // The old project is released before the target is fetched, since the release may close
      // movies.
      SetPreviewMediaProject(nullptr);
      ProjektInfo* target = GetSmartPreviewTargetProject();
      if (target) {
        WatchFreedProjekts();
        result = 0;
        int32_t position = 0;
        SampleInfo* track = nullptr;
        // Outside a playing movie the file starts at 0 and its track is chosen after loading.
        if (mode) FindInsertPosition(&position, &track, target, file);
        m_IsSoundPoolFile = IsHarmonicFile(file);
        bool goOn;
        // A sound pool file is first fitted to the harmony at its position. Otherwise work is
        // skipped only if a replacing call names the file already laid or playing during playback.
        if (soundPool && m_IsSoundPoolFile)
          goOn = AdaptFileToHarmony(target, position, file);
        else
          goOn = !m_PlaybackRunning || !replace || (!m_PreviewObject && !m_StartedPlayback) ||
                 strcasecmp(file, m_PreviewPath) != 0;
        if (!goOn) {
          result = 1;
        } else {
          ProjektInfo* loaded = LoadProjectFile(file, replace ? 3 : 1, target, IsTransitionPreviewType(type) ? 3 : 1, 0,
                                                -1, 120.0f, nullptr);
          if (loaded || (type == kProjectFileType && !replace)) {
            if (!track) {
              // Without a loaded project there is no length to measure, so a length snapped to the
              // bar grid stands in for the track search.
              const int32_t length =
                  loaded ? GetPreviewLengthInProject(target, file) : SnapToBar(100, target, 1.0);
              track = FindTrackForFile(target, file, position, position + length, nullptr);
            }
            if (!track) {
              // Nowhere to lay it: the loaded project goes back.
              if (loaded && loaded->pi_Type == PROJEKT_MOVIE) shell::CloseOrDeleteProjekt(loaded);
              // Still counts as taken, which keeps StartFilePreview from trying the play-wave
              // path. The cleared m_Pending makes Start do nothing.
              result = 0;
              m_Pending = false;
            } else {
              // Path, project, track and position change under one lock, so Start cannot see a
              // mixture of two files.
              std::lock_guard<std::recursive_mutex> hold(m_Lock);
              CopyPath(m_PreviewPath, file);
              SetPreviewMediaProject(loaded);
              m_FileType = type;
              m_TargetProject = target;
              m_TargetTrack = track;
              m_InsertPosition = position;
              m_Pending = true;
              result = 0;
            }
          } else if (IsTransitionPreviewType(type)) {
            std::lock_guard<std::recursive_mutex> hold(m_Lock);
            char name[260] = {};
            const InsertServices& insert = GetInsertServices();
            // The service may supply another name for an .S3D file; that name is then stored as
            // the preview path.
            if (SmartHasExtension(file, ".S3D") && insert.get3DSeriesName && insert.get3DSeriesName(file, name, 260))
              CopyPath(file, name);
            CopyPath(m_PreviewPath, file);
            SetPreviewMediaProject(nullptr);
            m_FileType = type;
            m_TargetProject = target;
            // A transition has no project of its own, so it is recorded with the first track and
            // position 0.
            m_TargetTrack = FirstTrack(target);
            m_InsertPosition = 0;
            m_Pending = true;
            result = 0;
          } else {
            result = 1;
          }
        }
      }
    }
  }
  // A preview that plays by itself is stopped before the next one takes its place. Into a playing
  // movie the playback must go on, so nothing is stopped there.
  if (!mode && m_StartedPlayback) {
    StopPlayback(0x41);
    m_StartedPlayback = false;
  }
  // A file that was not prepared also removes the objects of the one before it and resets the
  // fields, the target included.
  if (result != 0) RemoveSmartPreviewObjects();
  return result >= 0;
}

// Lays a media project as marked objects on one track and, for a video, its sound on the next. It
// returns the first object of the main media, or null if nothing was laid; the last argument is
// ignored.
PlayListEntry* CSmartPreviewObject::InsertMediaProjectObjects(ProjektInfo* media, ProjektInfo* target,
                                                              SampleInfo* track, int32_t position, COLORREF colour1,
                                                              COLORREF colour2, int32_t) {
  if (!media || !target || !track) return nullptr;
  PrepareMediaProjectForPreview(media);
  const int32_t index = TrackIndexOf(target, track);
  if (index < 0) return nullptr;
  // Preview objects do not count: an arrangement that holds nothing else is treated as empty when
  // the insert mode is chosen.
  bool hasObjects = false;
  for (PlayListEntry* object : MovieObjectsOf(target)) {
    if (!(object->ple_Flags & PLE_SMART_PREVIEW)) {
      hasObjects = true;
      break;
    }
  }
  const int32_t insertMode = hasObjects ? (PlaybackIsPlaying ? 17 : 1) : 3;
  char path[260] = {};
  GetMediaProjektPath(media, path, sizeof(path));
  // The import source is a shared setting, so it is saved here and put back right after the
  // insertion, before the failure test can return.
  ProjektInfo* before = GetImportSource();
  SetImportSource(media);
  PlayListEntry* first = InsertMediaProjektAsObjects(target, position, index, colour2, colour1, PLE_SMART_PREVIEW_LAID,
                                                     0, nullptr, path, insertMode);
  SetImportSource(before);
  if (!first) return nullptr;
  if (m_IsSoundPoolFile) first->ple_Flags2 |= PLE2_SOUNDPOOL_SAMPLE;
  first->ple_BPM = static_cast<float>(GetProjectBPM(&media->pi_PiRv, 0));
  first->ple_Flags |= 0x800;
  const uint32_t kind = MediaKindOf(media);
  if ((kind & kVideoKind) && !(SmartProgramFlags() & PROGRAM_FLAG_IMPORT_VARIANT)) {
    // The sound of the file on the next track.
    ProjektInfo* sound = OpenMediaFileAsProjekt(path, MEDIA_OPEN_SOUND, target, false, 0, MEDIA_OPEN_QUIET, 0);
    // Opening the sound may fail or give back the video project itself; in both cases the audio
    // project belonging to the video is looked up.
    if (!sound || sound == media) sound = FindAudioProjektForVideo(path, nullptr, nullptr, false);
    SampleInfo* next = NextTrack(target, track);
    // The nested call lays the sound at the same position. The comparison with the media keeps the
    // same project from being laid over and over.
    if (sound && sound != media && next) InsertMediaProjectObjects(sound, target, next, position, colour1, colour2, 0);
  }
  // A preview arrangement is fitted to what was laid, so playback ends with it: an object from 0
  // to 88200 gives a size and right edge of 88200. A playing movie keeps its size and range.
  if (IsPreviewProjekt(target)) {
    const int32_t start = GetFirstObjectStartTime(target);
    int32_t end = 0;
    for (PlayListEntry* object : MovieObjectsOf(target)) end = std::max(end, object->ple_EndZeit);
    target->pi_Size = end;
    target->pi_RangeInfo.ri_Left = start;
    target->pi_RangeInfo.ri_Right = end;
    if (MarkerListEntry* marker = FindCursorEntry(target, MARKER_START, nullptr))
      MoveCursorEntry(target, marker, start, -1, MCE_NO_PICTURE | MCE_NO_LINKED_MOVE, nullptr);
  }
  return first;
}

// Moves the objects of the held arrangement into the playing movie instead of copying them, then
// lets the emptied arrangement go.
PlayListEntry* CSmartPreviewObject::MoveArrangementObjects(COLORREF colour1, COLORREF colour2) {
  ProjektInfo* held = m_PreviewProject;
  ProjektInfo* target = m_TargetProject;
  if (!held || !target || held->pi_Type != PROJEKT_MOVIE) return nullptr;
  // One shift for the whole arrangement keeps the distances between its objects: a first object at
  // 1000 and an insert position of 44100 give 43100.
  const int32_t delta = m_InsertPosition - GetFirstObjectStartTime(held);
  const bool adapt = CountTempoObjects(target) > 0;
  // The arrangement takes the target's tempo before its objects move over.
  if (adapt && !(SmartProgramFlags() & PROGRAM_FLAG_NO_TEMPO_ADAPTION) && std::fabs(held->pi_BPM - target->pi_BPM) >= 1e-6)
    AdaptProjektToTempo(held, target->pi_BPM, 0, nullptr);
  SampleInfo* into = m_TargetTrack;
  PlayListEntry* first = nullptr;
  for (SampleInfo* source : TracksOf(held)) {
    // When the target has no further track, the remaining objects stay in the held arrangement and
    // are released with it.
    if (!into) break;
    bool moved = false;
    // The walk has to tolerate removal, because each object leaves this list inside the loop.
    for (PlayListEntry* object : SafeObjectsOf(source)) {
      RemoveNode(&object->ple_MinNode, &source->si_PlayListEntries);
      object->ple_StartZeit += delta;
      object->ple_EndZeit += delta;
      object->ple_TempEndZeit += delta;
      object->ple_Color = colour1;
      object->ple_FrameColor = colour2;
      object->ple_Flags |= 0x2000800;
      if (m_IsSoundPoolFile) object->ple_Flags2 |= PLE2_SOUNDPOOL_SAMPLE;
      InsertObjectSorted(object, into, true);
      // The object count must follow the list: the removal is handed the old track's counter, and
      // the new track's is raised here.
      ++into->si_PlayListEntries;
      RegisterMovedMidiObject(target, held, object);
      if (!first) first = object;
      moved = true;
    }
    // An empty source track does not use up a track of the target.
    if (moved) into = NextTrack(target, into);
  }
  // Must follow the move, since releasing the arrangement closes it along with whatever objects it
  // still holds.
  SetPreviewMediaProject(nullptr);
  if (target->pi_SampleInfos > 0 && !FirstObject(FirstTrack(target))) AdjustProjektSize(target, 0, 1, 1);
  views::RedrawProjektViews(target, 64);
  m_PreviewObject = first;
  return first;
}

// Inserts the prepared file as ordinary objects that stay. Start calls this under the lock, after
// the marked preview objects have been removed.
PlayListEntry* CSmartPreviewObject::InsertForGood() {
  ProjektInfo* target = m_TargetProject;
  int32_t index;
  int32_t position;
  // During playback the place chosen by Prepare is kept; otherwise the track is picked for the
  // file and no prepared position is used.
  if (m_PlaybackRunning) {
    index = std::max(0, TrackIndexOf(target, m_TargetTrack));
    position = m_InsertPosition;
  } else {
    index = GetTargetTrackForFile(target, m_PreviewPath);
    position = 0x7FFFFFFF;
  }
  const int32_t flags = m_PlaybackRunning && GetFirstObject(target, nullptr) ? 16 : 2;
  const uint32_t soundPool = m_IsSoundPoolFile ? 0x800 : 0;
  const uint32_t variant = SmartProgramFlags() & PROGRAM_FLAG_IMPORT_VARIANT;
  PlayListEntry* first;
  // The project already loaded is used if it still exists; otherwise the file is added by its
  // path.
  if (m_PreviewProject && IsKnownProjekt(m_PreviewProject))
    first = ImportMediaFile(m_PreviewProject, index, position, target, flags, soundPool, variant ? 0x9000 : 0x1000);
  else
    first = AddFileToArrangement(m_PreviewPath, nullptr, index, position, target, flags, true, soundPool,
                                 variant ? 0x9004 : 0x1004, -1);
  if (first && (IsStreamUrl(m_PreviewPath) || m_FileType == kProjectFileType)) {
    // The object records the path that was previewed as its source. The precision keeps 259
    // characters, leaving room for the terminator in a field of 260.
    std::snprintf(first->ple_SourceFileName, sizeof(first->ple_SourceFileName), "%.259s", m_PreviewPath);
    views::RedrawProjektViews(target, 0);
  }
  // The undo step is made once the insertion is complete. Reset comes last, because it clears the
  // path and project used above.
  CreateUndoProjekt(target);
  Reset();
  return first;
}

// Plays whichever of the held project and the target is a preview arrangement. If neither is, the
// file was laid into a playing movie and is heard as that movie plays, so there is nothing to
// start.
void CSmartPreviewObject::PlayPrepared(PlayListEntry* first) {
  (void)first;
  ProjektInfo* held = m_PreviewProject;
  ProjektInfo* target = m_TargetProject;
  ProjektInfo* play = IsPreviewProjekt(held) ? held : IsPreviewProjekt(target) ? target : nullptr;
  if (!play) return;
  // The stop is tried twice. If the first attempt leaves playback running, the preview is not
  // started in this call.
  if (PlaybackIsPlaying) {
    StopPlayback(0x41);
    if (PlaybackIsPlaying) {
      StopPlayback(0x41);
      return;
    }
  }
  // The arrangement now takes the place of the media project: the media is unlocked, and the
  // arrangement will be closed at the next release.
  if (held && held != play && held->pi_Type == PROJEKT_MEDIA) SetPreviewMediaProject(play);
  SetCurrentProject(play);
  // StartFilePreview looks this project up afterwards to restore the in and out points.
  preview::SetPreviewProject(play);
  if (m_FileType != kPictureType) {
    play->pi_PlaySwitches = PLAY_LOOP_OFF;
    if (StartPlayback(play, 0, 0) && PlaybackIsPlaying) m_StartedPlayback = true;
  } else {
    // A picture does not set m_StartedPlayback, so a picture preview can read as paused rather
    // than running.
    DrawRealTimeBMPandAVI(play, 0, 0);
  }
  // What the preview did to the arrangement is not to count as a change by the user.
  SetProjektChangeCount(play, 0);
}

// Carries out what Prepare recorded, as a preview or for good. A null result does not mean
// failure: an arrangement that plays by itself lays no object and returns null too.
PlayListEntry* CSmartPreviewObject::Start(bool preview) {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  PlayListEntry* first = nullptr;
  // The address is checked against the known projects before the project is read.
  const bool held = m_PreviewProject && IsKnownProjekt(m_PreviewProject);
  if ((held || (m_FileType == kProjectFileType && !preview)) && m_TargetProject && m_Pending) {
    // Cleared before the work, so a second Start does nothing until Prepare has run again.
    m_Pending = false;
    // Takes out the previous preview, which would otherwise stay beside the new file. The target
    // track is exempt from the redraw, not from the removal.
    RemovePreviewObjects(m_TargetProject, m_TargetTrack);
    if (!preview) return InsertForGood();
    COLORREF colour1, colour2;
    ChooseColours(&colour1, &colour2);
    ProjektInfo* project = m_PreviewProject;
    if (project->pi_Type == PROJEKT_MEDIA) {
      first = InsertMediaProjectObjects(project, m_TargetProject, m_TargetTrack, m_InsertPosition, colour1, colour2, 0);
      m_PreviewObject = first;
    } else if (IsSmartPreviewModeActive()) {
      first = MoveArrangementObjects(colour1, colour2);
    } else {
      // The arrangement plays by itself as a preview arrangement.
      char* dot = std::strrchr(project->pi_FileName, '.');
      // The place of the last dot, or the end of a name without one; "song.abc" gives 4 and
      // becomes "song.PRV".
      const size_t at = dot ? static_cast<size_t>(dot - project->pi_FileName) : std::strlen(project->pi_FileName);
      // Four characters and the terminator have to fit, otherwise the name stays unchanged.
      if (at + 4 < sizeof(project->pi_FileName)) std::strcpy(project->pi_FileName + at, ".PRV");
      ProjektInfo* active = shell::GetActiveProjekt();
      // Only an arrangement with a single audio object follows the tempo of the active one, and
      // only if that one has tempo objects and the tempos differ.
      if (HasSingleAudioObject(project) && active && CountTempoObjects(active) > 0 &&
          std::fabs(active->pi_BPM - project->pi_BPM) >= 1e-6)
        AdaptProjektToTempo(project, active->pi_BPM, 0, nullptr);
      // Measured after the tempo change, which can move the ends of objects.
      const int32_t end = GetEndOfLastObject(project, true);
      project->pi_RangeInfo.ri_Left = GetFirstObjectStartTime(project);
      project->pi_RangeInfo.ri_Right = end;
      project->pi_Size = end;
    }
    if (first && (IsStreamUrl(m_PreviewPath) || m_FileType == kProjectFileType)) {
      std::snprintf(first->ple_SourceFileName, sizeof(first->ple_SourceFileName), "%.259s", m_PreviewPath);
      views::RedrawProjektViews(m_TargetProject, 0);
    }
    PlayPrepared(first);
  } else if (preview && m_Pending && IsPreviewProjekt(m_TargetProject) && IsTransitionPreviewType(m_FileType)) {
    // A transition plays between the two demonstration clips of the video
    // effects; without them there is nothing to show.
    m_Pending = false;
    RemovePreviewObjects(m_TargetProject, nullptr);
  }
  // Previews would otherwise pile up undo steps in an arrangement that is used again and again.
  if (m_TargetProject && IsPreviewProjekt(m_TargetProject)) KeepOneUndoStep(m_TargetProject);
  return first;
}

// Prepares the file being previewed once more and inserts it for good. Returns null if no preview
// object is laid.
PlayListEntry* CSmartPreviewObject::Restart() {
  if (!m_PreviewObject) return nullptr;
  // Project, track, position and path are copied first, because releasing the project and
  // preparing again overwrite the members.
  ProjektInfo* target = m_TargetProject;
  SampleInfo* track = m_TargetTrack;
  const int32_t position = m_InsertPosition;
  char path[260];
  CopyPath(path, m_PreviewPath);
  if (m_PreviewProject && IsKnownProjekt(m_PreviewProject)) {
    // The objects go before the project they were made from is released and closed.
    RemovePreviewObjects(target, nullptr);
    {
      // The inner block ends the lock before the projects are closed.
      std::lock_guard<std::recursive_mutex> hold(m_Lock);
      SetPreviewMediaProject(nullptr);
      m_PreviewObject = nullptr;
    }
    shell::CloseAllProjekts();
  }
  Prepare(target, path, false, false);
  if (m_Pending && m_PlaybackRunning) {
    // During playback the file stays where it was heard, not at the place the new Prepare found
    // for the current play time.
    m_TargetTrack = track;
    m_InsertPosition = position;
  }
  return Start(false);
}

// Asking for the file that is already laid goes to Restart; another file is prepared and inserted.
// Both ways end in Start(false), so the objects stay.
PlayListEntry* CSmartPreviewObject::PreviewFile(const char* path, bool soundPool) {
  if (path && m_PreviewObject && strcasecmp(path, m_PreviewPath) == 0) return Restart();
  if (!path || !*path || IsStreamUrl(path)) return nullptr;
  Prepare(m_TargetProject, path, soundPool, false);
  return Start(false);
}

bool CSmartPreviewObject::OnKey(UINT key, WPARAM, LPARAM) {
  if (!m_TargetProject) return false;
  // Backspace takes back the laid preview; other keys are left to the caller.
  if (key != VK_BACK) return false;
  RemoveSmartPreviewObjects();
  return true;
}

// True only while a movie open in a view is playing, is not itself the preview, and the setting
// allows files to be laid into it.
bool IsSmartPreviewModeActive() {
  if (!PlaybackIsPlaying) return false;
  const PlayUnit& unit = PlayUnits[0];
  ProjektInfo* project = unit.pu_Project;
  if (unit.pu_PlayMode != PLAY_MODE_PROJECT || !project || project->pi_Type != PROJEKT_MOVIE) return false;
  if (!IsProjektOpenInView(project) || project == preview::GetPreviewProject()) return false;
  return (preview::PreviewSettingsWord() & PREVIEW_SETTING_INTO_PLAYING_MOVIE) != 0;
}

ProjektInfo* GetSmartPreviewTargetProject() {
  if (IsSmartPreviewModeActive()) return PlayUnits[0].pu_Project;
  return GetOrCreateSmartPrvProject();
}

bool IsSmartPrvProject(const ProjektInfo* project) {
  return project && project->pi_Type == PROJEKT_MOVIE && strcasecmp(project->pi_FileName, kSmartPrvFileName) == 0;
}

// Searches one of the two project lists, the one preview arrangements are expected in, and returns
// null if there is none.
ProjektInfo* FindSmartPrvProject() {
  if (!SampleBase) return nullptr;
  for (ProjektInfo* project : ProjektsIn(&SampleBase->sb_PLProjektList))
    if (IsSmartPrvProject(project)) return project;
  return nullptr;
}

// Returns the arrangement used for previews, fitted to the active project each time. Null means it
// could not be made.
ProjektInfo* GetOrCreateSmartPrvProject() {
  ProjektInfo* smart = FindSmartPrvProject();
  if (!smart) smart = CreateProjektLikeActive(kSmartPrvFileName);
  if (!smart) return nullptr;
  // The tempo of the last preview is dropped; -1 stays unless the active project has tempo
  // objects.
  smart->pi_BPM = -1.0;
  if (ProjektInfo* active = shell::GetActiveProjekt(); active && active != smart) {
    SetCursorEntry(smart, nullptr, MARKER_START, 0);
    if (CountTempoObjects(active) > 0 && std::fabs(active->pi_BPM - smart->pi_BPM) >= 1e-6)
      smart->pi_BPM = active->pi_BPM;
    // The resolution is copied as a pair, and only if both projects have positive values.
    if (active->pi_Res[0] > 0 && active->pi_Res[1] > 0 && smart->pi_Res[0] > 0 && smart->pi_Res[1] > 0) {
      smart->pi_Res[0] = active->pi_Res[0];
      smart->pi_Res[1] = active->pi_Res[1];
    }
    // Ratios outside 0.1 to 10 are taken as unset, and the arrangement keeps its own.
    if (active->pi_AspectRatio >= 0.1 && active->pi_AspectRatio <= 10.0) smart->pi_AspectRatio = active->pi_AspectRatio;
    CopyProjectDisplaySettingsToSmartPrv(active);
  }
  return smart;
}

ProjektInfo* CopyProjectDisplaySettingsToSmartPrv(ProjektInfo* project) {
  ProjektInfo* smart = FindSmartPrvProject();
  if (!smart || !project || smart == project) return smart;
  smart->pi_DrawMode = project->pi_DrawMode;
  smart->pi_Layout = project->pi_Layout;
  smart->pi_EditMode = project->pi_EditMode;
  return smart;
}

// Records that playback has started or stopped. A start returns true; a stop returns whether
// preview objects were removed.
bool SetSmartPreviewPlaybackState(bool running) {
  CSmartPreviewObject* smart = GetOrCreateSmartPreviewObject();
  // A movie deleted since it was the preview's target is not looked at.
  if (smart->m_TargetProject && !IsLoadedProjekt(smart->m_TargetProject)) smart->m_TargetProject = nullptr;
  const bool wasRunning = smart->m_PlaybackRunning;
  smart->m_PlaybackRunning = running;
  if (running) return true;
  // Both flags are down before the toggle request below, so GetPreviewState no longer reports the
  // smart preview as running.
  smart->m_StartedPlayback = false;
  if (wasRunning && preview::AppWindowMode() == 3) HandlePreviewRequest(PREVIEW_REQUEST_TOGGLE, nullptr);
  // A preview arrangement keeps its objects so that it can be played again; a real movie loses
  // them when its playback stops.
  if (IsPreviewProjekt(smart->m_TargetProject)) return false;
  return RemoveSmartPreviewObjects();
}

// The laid file gets the key first, the range preview only if that did not use it.
bool HandleSmartPreviewKey(UINT key, WPARAM wParam, LPARAM lParam) {
  if (IsSmartPreviewModeActive() && GetOrCreateSmartPreviewObject()->OnKey(key, wParam, lParam)) return true;
  if (CSmartPreviewRange* range = GetSmartPreviewRange()) return range->OnKey(key, wParam, lParam, nullptr);
  return false;
}

bool RemoveSmartPreviewObjects() {
  CSmartPreviewObject* smart = smartPreviewInstance;
  // Without an instance there may still be marked objects in open projects, so the sweep runs
  // anyway.
  if (!smart) return RemovePreviewObjects(nullptr, nullptr);
  // Read before Reset, which clears the target.
  ProjektInfo* target = IsLoadedProjekt(smart->m_TargetProject) ? smart->m_TargetProject : nullptr;
  smart->Reset();
  // Reset may have closed projects, so the target is checked again before it is passed on for a
  // redraw.
  if (target && !IsLoadedProjekt(target)) target = nullptr;
  return RemovePreviewObjects(target, nullptr);
}

// Removes marked objects from all open movies, not just from the one named; the arguments only
// control the redraw. Changes on the "keep" track do not cause one, and the result tells whether
// an object was removed.
bool RemovePreviewObjects(ProjektInfo* redraw, SampleInfo* keep) {
  bool removed = false;
  bool redrawNeeded = false;
  ProjektInfo* playing = ActivePlaybackProject();
  // Closed after the walk, because closing a project in the middle of it could disturb the lists
  // being visited.
  std::vector<ProjektInfo*> picturesToClose;
  ForEachOpenProject([&](ProjektInfo* project) {
    if (project->pi_Type != PROJEKT_MOVIE) return;
    for (SampleInfo* track : TracksOf(project)) {
      for (PlayListEntry* object : SafeObjectsOf(track)) {
        if (!(object->ple_Flags & PLE_SMART_PREVIEW)) continue;
        ProjektInfo* source = object->ple_SourceProjekt;
        // The same picture may be gathered several times. The check for known projects below skips
        // it once it is closed, and one that another object still uses stays open.
        if (source && (ObjectKind(object) & kPictureKind) && source != playing) picturesToClose.push_back(source);
        RemoveObjectFromTrack(track, object);
        removed = true;
        if (project == redraw && track != keep) redrawNeeded = true;
      }
    }
  });
  for (ProjektInfo* picture : picturesToClose)
    if (IsKnownProjekt(picture) && !FindObjectUsingMediaProjekt(picture)) shell::CloseProjekt(picture);
  if (redrawNeeded) views::RedrawProjektViews(redraw, 0);
  return removed;
}

// Tells whether the preview depends on this media project, directly or through an object of the
// held movie or the preview arrangement.
bool IsSmartPreviewSourceProject(ProjektInfo* media) {
  CSmartPreviewObject* smart = smartPreviewInstance;
  if (!smart || !media) return false;
  ProjektInfo* held = smart->m_PreviewProject;
  // A held media project settles the answer by itself; the target is not searched.
  if (held && held->pi_Type == PROJEKT_MEDIA) return held == media;
  if (held && held->pi_Type == PROJEKT_MOVIE)
    for (PlayListEntry* object : MovieObjectsOf(held))
      if (object->ple_SourceProjekt == media) return true;
  if (IsLoadedProjekt(smart->m_TargetProject) && IsPreviewProjekt(smart->m_TargetProject))
    for (PlayListEntry* object : MovieObjectsOf(smart->m_TargetProject))
      if (object->ple_SourceProjekt == media) return true;
  return false;
}

// Sets the range to the whole length, so the insertion that follows takes the full file and not a
// range left from earlier use.
void PrepareMediaProjectForPreview(ProjektInfo* media) {
  if (!media) return;
  media->pi_RangeInfo.ri_Left = 0;
  media->pi_RangeInfo.ri_Right = media->pi_Size;
  if (SampleBase) SampleBase->sb_CurrentMediaProjekt = media;
  media->pi_HasProjektFile = 1;
}

// Returns null if the path is null or the file cannot be opened.
ProjektInfo* LoadProjectForPreview(const char* path, ProjektInfo* parent, uint32_t flags) {
  if (!path) return nullptr;
  // The cast is needed because mmioOpen takes a pointer to non-const characters.
  HMMIO file = mmioOpen(const_cast<char*>(path), nullptr, MMIO_READ);
  if (!file) return nullptr;
  ProjektInfo* project = LoadProjectFromFile(path, file, 0, parent, 0, 0, 0, flags, nullptr);
  // The handle is closed here whether or not the load gave a project, so the project must not rely
  // on it afterwards.
  mmioClose(file, 0);
  return project;
}
