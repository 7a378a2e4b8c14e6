/*
 * Maps numeric command ids to work on a movie through three switches: one tells whether a command
 * is available, one whether it shows a check mark, one runs it. The first and the last share the
 * finders of the target object, so both judge by the same conditions. Running handles the ids that
 * work without a movie, then refuses a null movie, then takes the stepping commands and last the
 * rest. The file preview keeps its project in a file-level pointer until the next preview replaces
 * and closes it.
 */
#include "arranger/view/ArrangerCommands.h"

#include <filesystem>

#include "arranger/dialogs/ObjectLengthDialog.h"
#include "arranger/dialogs/VideoFormatToggles.h"
#include "arranger/draw/CompleteView.h"
#include "arranger/draw/ObjectDrawing.h"
#include "arranger/draw/ViewRedraw.h"
#include "arranger/draw/ZoomBars.h"
#include "arranger/geometry/ZoomScroll.h"
#include "arranger/view/CBex4View.h"
#include "arranger/view/DrawModes.h"
#include "arranger/view/MovieLoading.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/preview/PreviewServices.h"
#include "core/files/ProgramFolders.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "model/edit/BarMarkers.h"
#include "model/media/ImportFileInfo.h"
#include "model/objects/EffectTable.h"
#include "model/objects/RubberBands.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/Samples.h"
#include "model/records/ShellServices.h"
#include "model/services/Traversal.h"
#include "project/load/ProjectFiles.h"
#include "records/Marker.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace {

// Bits of the display option word that the view menu switches.
constexpr uint32_t kDisplayBit0 = 0x1;
// Switching this bit also drops the kept track thumbnails; bit 0 needs a redraw alone.
constexpr uint32_t kDisplayAllObjectIcons = 0x8;
// Sources whose data are samples (in memory, in a file, a wave file).
constexpr uint32_t kKindAudioData = SF_MEMORY | SF_FILE | SF_WAVE;

// 34653 and 34654 lie between the ranges and are no stepping commands. Navigate relies on this
// test, since its last branch takes whatever id is left as a position marker step.
bool IsNavigation(UINT id) {
  return (id >= 34649 && id <= 34652) || (id >= 34655 && id <= 34660) || id == 33074 || id == 33075;
}

// Kind, direction and marker types of a stepping command.
void Navigate(ProjektInfo* movie, UINT id) {
  // Odd ids go forward and even ones back: 34649 is a page forward, 34650 a page back.
  int32_t direction = (id & 1) ? STEP_FORWARD : STEP_BACKWARD;
  if (id == 33074 || id == 33075) {
    StepView(movie, STEP_OBJECT_BORDER, id == 33075 ? STEP_FORWARD : STEP_BACKWARD);
  } else if (id <= 34652) {
    StepView(movie, id <= 34650 ? STEP_PAGE : STEP_SMALL, direction);
  } else if (id <= 34656) {
    StepView(movie, STEP_MARKER, direction, MARKER_SCENE, -1);
  } else if (id <= 34658) {
    // 34657 and 34658 stop at either of two marker types; the other marker steps pass -1 for the
    // second type.
    StepView(movie, STEP_MARKER, direction, MARKER_COMM_START, MARKER_COMM_END);
  } else {
    StepView(movie, STEP_MARKER, direction, MARKER_POSITION, -1);
  }
}

// Needs a selected object whose kind has at least one of the bits 0, 1, 3 and 5 (0x2b); a null
// movie gives null.
PlayListEntry* VolumeCurveObject(ProjektInfo* movie) {
  PlayListEntry* object = movie ? GetCurrentFlaggedObject(movie, nullptr) : nullptr;
  return object && (object->ple_Flags & PLE_SELECTED) && (ObjectKind(object) & 0x2b) ? object : nullptr;
}

// The transition lying at the start marker on any track, else the current
// object when it is one or one follows it.
PlayListEntry* TransitionLengthTarget(ProjektInfo* movie) {
  if (!movie) return nullptr;
  const int32_t cursor = movie->pi_RangeInfo.ri_Left;
  // Start is inside and end outside: a transition from 100 to 200 is hit at 100 but not at 200.
  // The first hit in track order wins.
  for (SampleInfo* track : TracksOf(movie))
    for (PlayListEntry* object : ObjectsOf(track))
      if ((object->ple_Flags2 & PLE2_TRANSITION) && object->ple_StartZeit <= cursor && cursor < object->ple_EndZeit)
        return object;
  PlayListEntry* current = shell::GetCurrentObject();
  // The current object is asked for without naming a movie, so it may lie in another one; a
  // negative track index tells.
  if (!current || GetTrackIndexOfObject(movie, current) < 0) return nullptr;
  // Where a transition follows the object, the object itself is returned and not the transition.
  return (current->ple_Flags2 & PLE2_TRANSITION) || GetFollowingTransition(current) ? current : nullptr;
}

// The selected current object of the movie whose sound has no wave form yet.
PlayListEntry* WaveFormObject(ProjektInfo* movie) {
  PlayListEntry* object = movie ? shell::GetCurrentObject() : nullptr;
  if (!object || !(object->ple_Flags & PLE_SELECTED) || GetTrackIndexOfObject(movie, object) < 0) return nullptr;
  const SampleInfo* source = object->ple_SourceSample;
  // An existing overview makes the command unavailable. The channel test keeps CreateWaveForm from
  // dividing by zero.
  if (!source || !(source->si_Kind & kKindAudioData) || source->si_Overview || source->si_Channels <= 0) return nullptr;
  return object->ple_SourceProjekt ? object : nullptr;
}

bool CreateWaveForm(ProjektInfo* movie) {
  PlayListEntry* object = WaveFormObject(movie);
  if (!object) return false;
  SampleInfo* source = object->ple_SourceSample;
  ProjektInfo* media = object->ple_SourceProjekt;
  SampleParams params{};
  // The stored length covers the channels together: 88200 in 2 channels gives 44100.
  params.sp_Length = static_cast<int32_t>(source->si_Length / source->si_Channels);
  params.sp_Bits = source->si_Bits;
  // A file source takes an overview file that fits, else writes a new one.
  params.sp_Flags = source->si_Kind | ((source->si_Kind & SF_FILE) ? SF_EXISTING : 0);
  char name[kSampleNameSize] = {};
  BuildSampleHFileName(media->pi_DirName, media->pi_FileName, 0, name, false);
  // Success needs an overview attached to the source as well as a good result from the call.
  if (!CreateOverviewSamples(media, source, &params, name, 0, true) || !source->si_Overview) return false;
  // Objects are matched by media project, not by sample, so those on other audio samples of the
  // same media are marked too.
  for (SampleInfo* track : TracksOf(movie))
    for (PlayListEntry* other : ObjectsOf(track))
      if (other->ple_SourceProjekt == media && other->ple_SourceSample &&
          (other->ple_SourceSample->si_Kind & kKindAudioData))
        other->ple_Flags |= PLE_CHANGED;
  RedrawVisibleTracks(movie);
  return true;
}

// The movie or project file that plays as a preview, until the next one.
ProjektInfo* g_PreviewedProjekt = nullptr;

// A project or movie file plays from its start to the end of its last object,
// read with the active movie as its reference; the one played before closes.
void PreviewProjectFile(const char* path) {
  std::error_code error;
  // With the error_code argument a missing file gives false instead of an exception.
  if (!path || !std::filesystem::is_regular_file(path, error)) return;
  ProjektInfo* previous = g_PreviewedProjekt;
  // The previous preview may have been closed elsewhere since, so the pointer is checked against
  // the loaded projects before it is used.
  if (previous && IsLoadedProjekt(previous)) StopPlayback(1);
  // The movie folder and the import length are saved here and put back after the load, whether or
  // not it succeeded.
  char folder[MAX_PATH] = {};
  GetProgramFolder(kFolderMovie, nullptr, folder, sizeof folder, 0);
  SetProgramFolder(kFolderMovie, nullptr, std::filesystem::path(path).parent_path().string().c_str());
  const int64_t importLength = GetIFILength();
  g_PreviewedProjekt = nullptr;
  if (ProjektInfo* active = shell::GetActiveProjekt())
    g_PreviewedProjekt = LoadProjectFromFile(path, nullptr, 0, active, 0, 0, 0, 0, nullptr);
  SetProgramFolder(kFolderMovie, nullptr, folder);
  SetIFILength(importLength);
  if (ProjektInfo* shown = g_PreviewedProjekt) {
    const int32_t end = GetEndOfLastObject(shown, true);
    // Without a video object the size and the preview project stay as they are, and the file just
    // plays.
    if (FindFirstVideoObject(shown)) {
      shown->pi_Size = end;
      preview::SetPreviewProject(shown);
    }
    shown->pi_PlaySwitches = 8;
    shown->pi_RangeInfo.ri_Right = end;
    StartPlayback(shown, 0, 0);
  }
  // The comparison keeps a project that the loader handed back again from being closed under its
  // own playback.
  if (previous && previous != g_PreviewedProjekt && IsLoadedProjekt(previous)) shell::CloseProjekt(previous);
}

// An id other than the three leaves E_FAIL in place and gives false.
bool AskDrawModeWindow(ProjektInfo* movie, UINT id) {
  IDrawModeWindowHandler* handler = nullptr;
  if (!movie || FAILED(GetDrawModeWindowHandler(movie, &handler)) || !handler) return false;
  HRESULT result = E_FAIL;
  if (id == 34596) result = handler->ZoomIn();
  if (id == 34597) result = handler->ZoomOut();
  // SelectAll must return exactly zero; S_FALSE would count as a failure here but as success for
  // the zooms.
  if (id == 33058) result = handler->SelectAll() == 0 ? S_OK : E_FAIL;
  handler->Release();
  return SUCCEEDED(result);
}

void EnableMovieViewToolTips(bool on) {
  for (ProjektInfo* movie : ProjektsIn(&SampleBase->sb_PLProjektList)) {
    CBex4View* view = GetProjektView(movie);
    if (!view || !view->GetSafeHwnd()) continue;
    view->EnableToolTips(on);
    view->EnableDrawModeWindowToolTips(on);
  }
}

}  // namespace

// Covers the display switches and ids that depend on the movie's state. For others, such as 33375
// or the preview ids, it answers false although RunArrangerCommand carries them out.
bool CanRunArrangerCommand(UINT id, ProjektInfo* movie) {
  if (IsNavigation(id)) return movie && GetActiveZoomView(movie);
  switch (id) {
    case 34309: case 34410: return true;
    case 33385: return movie && FindFirstPictureOrVideoObject(movie);
    case 33439: return VolumeCurveObject(movie) != nullptr;
    case 33510: return TransitionLengthTarget(movie) != nullptr;
    case 34409: return WaveFormObject(movie) != nullptr;
    // One object must be selected and looped at once, hence the comparison with both bits; a
    // nonzero test would accept either alone.
    case 34719: case 34720:
      if (movie)
        for (SampleInfo* track : TracksOf(movie))
          for (PlayListEntry* object : ObjectsOf(track))
            if ((object->ple_Flags & (PLE_SELECTED | PLE_LOOPED)) == (PLE_SELECTED | PLE_LOOPED)) return true;
      return false;
    case 34978: case 34979: {
      // Only a video source has a display aspect and a picture to crop.
      PlayListEntry* current = shell::GetCurrentObject();
      return movie && current && IsVideoMediaProjekt(current->ple_SourceProjekt);
    }
    default: return false;  // the sound catalogue is not part of the program yet
  }
}

bool IsArrangerCommandChecked(UINT id, ProjektInfo* movie) {
  switch (id) {
    case 34309: return GetArrangerDisplayOptions() & kDisplayBit0;
    case 34410: return GetArrangerDisplayOptions() & kDisplayAllObjectIcons;
    case 33439: {
      const PlayListEntry* object = VolumeCurveObject(movie);
      return object && IsShownRubberBand(object, RFX_VOLUME);
    }
    case 34978: return IsObject16to9(movie);
    case 34979: return IsLetterboxCropActive(movie);
    default: return false;
  }
}

bool RunArrangerCommand(UINT id, ProjektInfo* movie, intptr_t argument) {
  // The argument is a path for some ids and an on/off value for 33261, so this pointer may be read
  // under the path ids alone.
  const char* path = reinterpret_cast<const char*>(argument);
  switch (id) {
    // Counts as handled even when the path is missing or nothing plays.
    case 103: case 200: case 201: case 203: PreviewProjectFile(path); return true;
    case 33261: EnableMovieViewToolTips(argument != 0); return true;
    case 33496: return LoadProjektInteractive(kLoadMovieBackups, nullptr) != nullptr;
    case 35156: return path && OpenProjekt(path, nullptr, true) != nullptr;
    case 34309:
      // Exclusive or flips this bit and keeps the others: 0x9 becomes 0x8, then 0x9 again.
      SetArrangerDisplayOptions(GetArrangerDisplayOptions() ^ kDisplayBit0);
      if (movie) RedrawProjektViews(movie, 0);
      return true;
    case 34410:
      SetArrangerDisplayOptions(GetArrangerDisplayOptions() ^ kDisplayAllObjectIcons);
      if (movie) {
        InvalidateAllTrackThumbnails(movie, -1);
        RedrawProjektViews(movie, 0);
      }
      return true;
    default: break;
  }
  // The ids above treat the movie as optional; those below need one.
  if (!movie) return false;
  if (IsNavigation(id)) {
    if (!GetActiveZoomView(movie)) return false;
    Navigate(movie, id);
    return true;
  }
  switch (id) {
    case 33058: case 34596: case 34597: return AskDrawModeWindow(movie, id);
    case 33375: StepStartMarkerByFrames(movie, 1, 10); return true;
    case 33379: StepStartMarkerByRuler(movie, 1, 10); return true;
    case 33382: StepStartMarkerByRuler(movie, -1, 10); return true;
    case 33385: {
      PlayListEntry* object = FindFirstPictureOrVideoObject(movie);
      // An empty or reversed object would give a view range without length.
      if (!object || object->ple_EndZeit <= object->ple_StartZeit) return false;
      SetActiveViewRange(movie, object->ple_StartZeit, object->ple_EndZeit);
      return true;
    }
    case 33439:
      // Tested again because a caller need not have asked CanRunArrangerCommand first.
      if (!VolumeCurveObject(movie)) return false;
      ToggleVolumeRubberBand(movie);
      return true;
    case 33510: {
      PlayListEntry* target = TransitionLengthTarget(movie);
      return target && ShowTransitionLengthDialog(movie, target);
    }
    case 34409: return CreateWaveForm(movie);
    case 34719: case 34720: AdjustLoopsOfSelectedObjects(movie, id == 34719); return true;
    case 34978: if (!CanRunArrangerCommand(id, movie)) return false; ToggleObject16to9(movie); return true;
    case 34979: if (!CanRunArrangerCommand(id, movie)) return false; ToggleLetterboxCrop(movie); return true;
    default: return false;
  }
}
