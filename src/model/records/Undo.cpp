/*
 * Keeps each movie's history as a list with the newest step at the head, where pi_UndoPosition is
 * the index of the step the live project stands on. CreateUndoProjekt first deletes the steps
 * newer than that one, then adds a copy of the project and sets the position to 0. Undo and redo
 * move the position by one and let RestoreFromUndoProjekt rebuild the project from the step found
 * there. Checkpoints are ordinary steps marked PS_UNDO_HELD. Side states live outside the step
 * records, in a map keyed by step address under its own mutex, so they have to go before the
 * record is freed.
 */
#include "model/records/Undo.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "core/log/Locks.h"
#include "core/log/Logger.h"
#include "core/memory/MinList.h"
#include "core/memory/TypedMemory.h"
#include "core/system/Requesters.h"
#include "model/edit/RangeCopy.h"
#include "model/edit/Tracks.h"
#include "model/edit/ViewsAfterEdit.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "records/Ranges.h"
#include "model/services/ObjectHelpers.h"
#include "model/records/ShellServices.h"
#include "model/records/VideoEngineServices.h"
#include "model/records/ViewServices.h"

namespace {

constexpr const char* kUndoUnit = "Intern_PI";
constexpr uint32_t kCopyIntoStep = 0x1068;
constexpr uint32_t kCopyFromStep = 0x202050;
constexpr uint64_t kViewModeKeepFirstSelection = 0x400000000ULL;

// Index 0 is the newest step. The cast needs pi_MinNode to be the first member of ProjektInfo.
ProjektInfo* UndoStepAt(ProjektInfo* projekt, int32_t index) {
  return reinterpret_cast<ProjektInfo*>(GetNthNode(&projekt->pi_UndoProjektList, projekt->pi_UndoProjekts, index));
}

// The side states of the steps that carry one, by step.
std::mutex sideStatesLock;
std::map<const ProjektInfo*, std::unique_ptr<UndoSideState>>& SideStates() {
  static std::map<const ProjektInfo*, std::unique_ptr<UndoSideState>> states;
  return states;
}

// The lock covers just the lookup. The returned pointer is good until the step's state is replaced
// or the step is deleted.
UndoSideState* SideStateOf(const ProjektInfo* step) {
  std::lock_guard<std::mutex> hold(sideStatesLock);
  auto found = SideStates().find(step);
  return found == SideStates().end() ? nullptr : found->second.get();
}

void InitUndoLists(ProjektInfo* step) {
  InitList(&step->pi_SampleInfoList, &step->pi_SampleInfos);
  InitList(&step->pi_MasterSampleInfoList, &step->pi_MasterSampleInfos);
  InitList(&step->pi_RangeList, &step->pi_Ranges);
  InitList(&step->pi_CursorList, &step->pi_Cursors);
  InitList(&step->pi_UndoProjektList, &step->pi_UndoProjekts);
  InitList(&step->pi_MidiProjectList, &step->pi_MidiProjects);
  InitList(&step->pi_DspMarkerList, &step->pi_DspMarkers);
}

bool UndoNearlyZero(double value) { return value > -1e-6 && value < 1e-6; }

// An empty movie track as undo steps and restores make them.
SampleInfo* CreateEmptyMovieTrack(ProjektInfo* owner) {
  SampleParams params;
  InitSampleParams(&params);
  params.sp_Length = 10;
  params.sp_Bits = 16;
  params.sp_Flags = SF_MOVIE_TRACK;
  // The track is not linked yet: the callers append it to the owner's list themselves.
  return CreateSample(owner, &params, "", false);
}

// Used in both directions, project to step and back. A multiple of about zero is set to 1.0 in the
// source as well, so both records agree afterwards.
void CopyTempoValues(ProjektInfo* target, ProjektInfo* source) {
  if (UndoNearlyZero(source->pi_BPMMultipleToVIP)) source->pi_BPMMultipleToVIP = 1.0;
  target->pi_BPM = source->pi_BPM;
  target->pi_BPMInitial = source->pi_BPMInitial;
  target->pi_BPMAdaptRealtime = source->pi_BPMAdaptRealtime;
  target->pi_BPMMultipleToVIP = source->pi_BPMMultipleToVIP;
  target->pi_Transposition = source->pi_Transposition;
}

// The held step survives the depth limit; its newer neighbour goes instead.
void DropStepForDepth(ProjektInfo* projekt) {
  // Runs before the new step is added, so the list holds at most kUndoDepth steps: with 10
  // present, index 9 goes, or index 8 when 9 is held.
  if (projekt->pi_UndoProjekts < kUndoDepth) return;
  auto* victim = UndoStepAt(projekt, projekt->pi_UndoProjekts - 1);
  if (victim && (victim->pi_StateFlags & PS_UNDO_HELD)) victim = UndoStepAt(projekt, projekt->pi_UndoProjekts - 2);
  if (victim) DeleteUndoProjekt(victim, projekt);
}

// Carries the live START and END markers through a restore by writing them into the step, whose
// markers the caller then copies back. So undo leaves the user's range alone, except that an END
// lying at the movie's end follows the end to its new place. It has to run while the project still
// has its own markers and objects.
void AdjustRangeMarkers(ProjektInfo* projekt, ProjektInfo* step) {
  MarkerListEntry* start = FindCursorEntry(projekt, MARKER_START, nullptr);
  MarkerListEntry* end = FindCursorEntry(projekt, MARKER_END, nullptr);
  if (!start || !end) return;
  const int32_t projektEnd = GetEndOfLastObject(projekt, false);
  const int32_t stepEnd = GetEndOfLastObject(step, false);
  const bool glued = (end->mle_Flags & MLE_GLUED_TO_END) != 0;
  // With the last object ending at 5000, START at 0 and END at 4990 or later count as spanning the
  // whole movie. 10LL makes the subtraction 64-bit, so it can't overflow.
  bool adjust =
      glued || (start->mle_StartSample == 0 && static_cast<int64_t>(end->mle_StartSample) >= projektEnd - 10LL);
  // START and END sharing a non-zero group are a pair of their own and keep their positions.
  if (end->mle_Group != 0 && end->mle_Group == start->mle_Group) adjust = false;
  if (adjust) {
    // END at 5000 with a step ending at 3000 moves to 3000. END at 4995 stays there for that step,
    // but moves to 8000 for a step ending at 8000.
    if (glued || end->mle_StartSample == projektEnd || end->mle_StartSample < stepEnd) end->mle_StartSample = stepEnd;
    if (end->mle_StartSample < start->mle_StartSample) start->mle_StartSample = 0;
  }
  if (MarkerListEntry* stepMarker = FindCursorEntry(step, MARKER_END, nullptr)) {
    // The entry leaves the list before its position changes and is inserted again, which keeps the
    // list sorted.
    RemoveNode(&stepMarker->mle_MinNode, &step->pi_Cursors);
    CopyMarkerEntry(stepMarker, end);
    InsertCursorEntrySorted(step, stepMarker);
    projekt->pi_RangeInfo.ri_Right = end->mle_StartSample;
  }
  if (MarkerListEntry* stepMarker = FindCursorEntry(step, MARKER_START, nullptr)) {
    RemoveNode(&stepMarker->mle_MinNode, &step->pi_Cursors);
    CopyMarkerEntry(stepMarker, start);
    InsertCursorEntrySorted(step, stepMarker);
    projekt->pi_RangeInfo.ri_Left = start->mle_StartSample;
  }
}

// Brings the number of tracks to the wanted one without regard to which tracks go or stay, since
// the caller has emptied them and refills them by index. The mixer is detached while the list
// changes and attached again at the end, also when a track could not be made.
void MatchTrackCount(ProjektInfo* projekt, int32_t wanted) {
  const ArrangementServices& services = GetArrangementServices();
  if (services.detachMixerTracks) services.detachMixerTracks(projekt);
  while (projekt->pi_SampleInfos > wanted) {
    auto* track = TrackOfNode(RemHead(&projekt->pi_SampleInfoList, &projekt->pi_SampleInfos));
    if (!track) break;
    DeleteOneSample(projekt, track);
  }
  while (projekt->pi_SampleInfos < wanted) {
    SampleInfo* first = GetTrackAtIndex(projekt, 0);
    SampleInfo* track = first ? CreateTrackLike(projekt, first, projekt->pi_SampleInfos) : CreateEmptyMovieTrack(projekt);
    if (track && first) {
      // A track modelled on the first one takes over its view settings but not its name.
      track->si_TrackName[0] = 0;
      std::memcpy(track->si_View, first->si_View, sizeof(track->si_View));
    }
    // Without this the loop would never end, as the count would stay below the wanted one.
    if (!track) break;
    AddTail(&projekt->pi_SampleInfoList, &track->si_MinNode, &projekt->pi_SampleInfos);
  }
  if (services.attachMixerTracks) services.attachMixerTracks(projekt);
}

// Moves each view's visible track range back inside the new track count, keeping its span up to 8
// tracks. With 4 tracks, a range of 6 to 9 becomes 1 to 4.
void FitVisibleTracks(ProjektInfo* projekt) {
  const int32_t count = projekt->pi_SampleInfos;
  for (int32_t v = 0; v < kViewsPerProjekt; ++v) {
    int32_t& first = projekt->pi_VisibleStartChannels[v];
    int32_t& last = projekt->pi_VisibleEndChannels[v];
    int32_t span = last - first;
    // A reversed range has no usable span, so the track count, capped at 8, stands in for it.
    if (span < 0) span = count;
    if (span > 8) span = 8;
    if (last > count) {
      last = count;
      first = last - span;
    } else if (first > count) {
      first = last - span;
    }
    if (first < 0) first = 0;
  }
}

}  // namespace

// Copies the project as it is now into a new newest step. Null means the record or one of its
// tracks could not be allocated; the redo steps, and at full depth an old step, are gone by then.
ProjektInfo* CreateUndoProjekt(ProjektInfo* projekt) {
  if (!projekt) return nullptr;
  DropRedoSteps(projekt);
  DropStepForDepth(projekt);
  auto* step = static_cast<ProjektInfo*>(AllocTypedMemory(sizeof(ProjektInfo), MEMTYPE_PI));
  if (!step) return nullptr;
  std::memset(static_cast<void*>(step), 0, sizeof(ProjektInfo));
  InitUndoLists(step);

  step->pi_Periods = projekt->pi_Periods;
  step->pi_Type = projekt->pi_Type;
  CopyTempoValues(step, projekt);
  step->pi_ViewCount = projekt->pi_ViewCount;
  step->pi_GridSwitch = projekt->pi_GridSwitch;
  // The hold belongs to one step alone; a copied flag would exempt the new step from the depth
  // limit too.
  step->pi_StateFlags = projekt->pi_StateFlags & ~PS_UNDO_HELD;
  step->pi_RangeInfo = projekt->pi_RangeInfo;
  for (int32_t v = 0; v < kViewsPerProjekt; ++v) {
    step->pi_VisibleStartChannels[v] = projekt->pi_VisibleStartChannels[v];
    step->pi_VisibleEndChannels[v] = projekt->pi_VisibleEndChannels[v];
  }
  step->pi_TimeFormat = 1;
  step->pi_ActiveView = 0;
  step->pi_BexView = nullptr;
  step->pi_BarMeasures[0] = step->pi_BarMeasures[1] = 4;
  step->pi_RasterDivision = 4;
  step->pi_TicksPerBeat = 96;
  SetHasProjektFile(step, false);
  step->pi_Flags = 0;
  step->pi_SavedPlaySwitches = -1;
  // Linked before its tracks are made, so that on failure DeleteUndoProjekt can unlink it and free
  // what it has so far.
  AddHead(&projekt->pi_UndoProjektList, &step->pi_MinNode, &projekt->pi_UndoProjekts);

  // All tracks are created first, empty, and filled in a second pass by index.
  for (int32_t i = 0; i < projekt->pi_SampleInfos; ++i) {
    SampleInfo* track = CreateEmptyMovieTrack(step);
    if (!track) {
      DeleteUndoProjekt(step, projekt);
      return nullptr;
    }
    AddTail(&step->pi_SampleInfoList, &track->si_MinNode, &step->pi_SampleInfos);
  }
  step->pi_Size = projekt->pi_Size;
  // The view arrays have kViewsPerProjekt entries, so a larger view count must not drive the copy.
  const int32_t views = projekt->pi_ViewCount < kViewsPerProjekt ? projekt->pi_ViewCount : kViewsPerProjekt;
  for (int32_t i = 0; i < projekt->pi_SampleInfos; ++i) {
    SampleInfo* from = GetTrackAtIndex(projekt, i);
    SampleInfo* to = GetTrackAtIndex(step, i);
    if (!from || !to) break;
    CopyTrackObjectsInRange(from, to, 0, projekt->pi_Size, kCopyIntoStep);
    for (int32_t v = 0; v < views; ++v) to->si_View[v] = from->si_View[v];
    to->si_TrackIndex = from->si_TrackIndex;
    to->si_MixChannel = from->si_MixChannel;
  }
  CopyViewRanges(projekt, step);
  CopyRangesInSpan(projekt, step, 0, projekt->pi_Size);
  CopyMarkersOfRange(projekt, step, 0, projekt->pi_Size);
  // The project now equals the step at the head, so there is nothing to redo.
  projekt->pi_UndoPosition = 0;

  shell::CloseAllProjekts();
  videoengine::ClearOutFrameCache();
  InitList(&step->pi_MidiProjectList, &step->pi_MidiProjects);
  return step;
}

// Frees the step with all it holds. A null projekt unlinks it without counting down.
// pi_UndoPosition is left as it is, so callers that delete steps newer than the current one must
// correct it.
void DeleteUndoProjekt(ProjektInfo* step, ProjektInfo* projekt) {
  if (!step) {
    ShowInternalError("No ProjektInfo in DeleteUndoProjekt", kUndoUnit, 1305);
    return;
  }
  while (MinNode* node = RemHead(&step->pi_SampleInfoList, &step->pi_SampleInfos))
    DeleteOneSample(step, TrackOfNode(node));
  FreeObjectList(&step->pi_RangeList, &step->pi_Ranges);
  FreeCursorList(&step->pi_CursorList, &step->pi_Cursors);
  FreeDspMarkerList(&step->pi_DspMarkerList, &step->pi_DspMarkers);
  RemoveNode(&step->pi_MinNode, projekt ? &projekt->pi_UndoProjekts : nullptr);
  // Must come before the free: the map is keyed by address, and a later step allocated at the same
  // place would inherit the state.
  SetUndoSideState(step, nullptr);
  FreeTypedMemory(step, sizeof(ProjektInfo), MEMTYPE_PI);
}

// Empties the history from the oldest step on and resets the position. The break ends the loop
// should the count exceed the nodes in the list.
void DeleteAllUndoSteps(ProjektInfo* projekt) {
  if (!projekt) return;
  while (projekt->pi_UndoProjekts > 0) {
    ProjektInfo* oldest = UndoStepAt(projekt, projekt->pi_UndoProjekts - 1);
    if (!oldest) break;
    DeleteUndoProjekt(oldest, projekt);
  }
  projekt->pi_UndoPosition = 0;
}

// Goes by the list itself instead of its count, and leaves pi_UndoPosition untouched.
void FreeUndoList(ProjektInfo* projekt) {
  if (!projekt) return;
  while (auto* step = reinterpret_cast<ProjektInfo*>(GetHead(&projekt->pi_UndoProjektList)))
    DeleteUndoProjekt(step, projekt);
}

// Deletes the steps newer than the current one, which becomes the head. At position 3 the steps 0,
// 1 and 2 go and old index 3 becomes 0. The position counts down even when no head is found, so
// the loop ends.
void DropRedoSteps(ProjektInfo* projekt) {
  if (!projekt) return;
  while (projekt->pi_UndoPosition > 0) {
    auto* newest = reinterpret_cast<ProjektInfo*>(GetHead(&projekt->pi_UndoProjektList));
    if (newest) DeleteUndoProjekt(newest, projekt);
    --projekt->pi_UndoPosition;
  }
  const ArrangementServices& services = GetArrangementServices();
  if (services.dropStaleSubProjekts) services.dropStaleSubProjekts(projekt);
}

ProjektInfo* GetCurrentUndoProjekt(ProjektInfo* projekt) {
  if (!projekt) return nullptr;
  return UndoStepAt(projekt, projekt->pi_UndoPosition);
}

// Rebuilds the live project from a step, by default the current one, which stays in the history.
// pi_UndoPosition is not changed here; the callers set it.
int32_t RestoreFromUndoProjekt(ProjektInfo* projekt, ProjektInfo* step) {
  if (!projekt) return 0;
  if (!step) step = GetCurrentUndoProjekt(projekt);
  if (!step) return 0;
  const ArrangementServices& arrangement = GetArrangementServices();
  projekt->pi_Size = step->pi_Size;
  // Has to precede the freeing below, since it reads the project's markers and puts them into the
  // step.
  AdjustRangeMarkers(projekt, step);

  FreeObjectList(&projekt->pi_RangeList, &projekt->pi_Ranges);
  FreeCursorList(&projekt->pi_CursorList, &projekt->pi_Cursors);
  projekt->pi_ActiveCursor = nullptr;  // it pointed into the freed list
  FreeDspMarkerList(&projekt->pi_DspMarkerList, &projekt->pi_DspMarkers);
  CopyRangesInSpan(step, projekt, 0, step->pi_Size);
  CopyMarkersOfRange(step, projekt, 0, INT_MAX);

  projekt->pi_GridSwitch = step->pi_GridSwitch;
  // The tempo is taken over only when it differs and is at most 480 BPM. The grid is then switched
  // on, overriding the step's own switch, and the raster length is computed anew for the new
  // tempo.
  if (step->pi_BPM != projekt->pi_BPM && step->pi_BPM <= 480.0) {
    CopyTempoValues(projekt, step);
    projekt->pi_GridSwitch = 1;
    projekt->pi_RasterOn = 1;
    projekt->pi_RasterKind = 2;
    if (const std::optional<double> length = views::RasterLengthInSamples(projekt, -1))
      projekt->pi_RasterLength = static_cast<int64_t>(*length);
    UpdateBpmAndRasterTexts(projekt);
  }

  // Objects go before the track count is matched, so tracks dropped or kept there are already
  // empty.
  for (int32_t i = 0; i < projekt->pi_SampleInfos; ++i) {
    SampleInfo* track = GetTrackAtIndex(projekt, i);
    if (track) FreeObjectList(&track->si_PlayListEntryList, &track->si_PlayListEntries);
  }
  const int32_t tracksBefore = projekt->pi_SampleInfos;
  // The count is matched by dropping or adding track records wherever, and
  // the mixer channels follow by index: the chains are taken off the tracks
  // first, so that a dropped record does not close a chain a track takes
  // back below.
  std::vector<void*> openChains;
  const bool countDiffers = step->pi_SampleInfos != tracksBefore;
  if (countDiffers)
    for (int32_t i = 0; i < tracksBefore; ++i)
      if (SampleInfo* track = GetTrackAtIndex(projekt, i))
        if (void*& chain = track->si_MixChannel.mc_PlugInChain) {
          openChains.push_back(chain);
          chain = nullptr;
        }
  MatchTrackCount(projekt, step->pi_SampleInfos);
  const bool trackCountChanged = tracksBefore != projekt->pi_SampleInfos;
  FitVisibleTracks(projekt);

  for (int32_t i = 0; i < step->pi_SampleInfos; ++i) {
    SampleInfo* from = GetTrackAtIndex(step, i);
    SampleInfo* to = GetTrackAtIndex(projekt, i);
    if (!from || !to) break;
    CopyTrackObjectsInRange(from, to, 0, step->pi_Size, kCopyFromStep);
    if (countDiffers) {
      // The plug-in chain is not part of a step: the step only shares the
      // pointer a track had then, which may have been closed since. It is
      // taken back only while a track of the movie still held it before the
      // restore, and by one track only.
      void* chain = from->si_MixChannel.mc_PlugInChain;
      const auto open = std::find(openChains.begin(), openChains.end(), chain);
      to->si_MixChannel = from->si_MixChannel;
      to->si_MixChannel.mc_PlugInChain = chain && open != openChains.end() ? chain : nullptr;
      // Clearing the slot keeps a second track with the same pointer from taking the chain too.
      if (open != openChains.end()) *open = nullptr;
    }
  }
  if (countDiffers) {
    // What remains are the open chains that no track took back.
    openChains.erase(std::remove(openChains.begin(), openChains.end(), nullptr), openChains.end());
    if (arrangement.settleTrackPlugInChains)
      arrangement.settleTrackPlugInChains(projekt, openChains.data(), static_cast<int32_t>(openChains.size()));
  }

  // Remembered because both the step and ReduceToSingleView can change the count; the result
  // compares against the value before the restore.
  const int32_t viewsBefore = projekt->pi_ViewCount;
  projekt->pi_ViewCount = step->pi_ViewCount;
  ReduceToSingleView(projekt);
  videoengine::ClearOutFrameCache();
  // The view-mode table has entries 0 to 3, so the draw mode is checked before the lookup.
  if (projekt->pi_DrawMode >= 0 && projekt->pi_DrawMode <= 3 && (views::ViewModeFlags(projekt->pi_DrawMode) & kViewModeKeepFirstSelection) &&
      arrangement.keepFirstSelectedObjectOnly)
    arrangement.keepFirstSelectedObjectOnly(projekt);
  if (arrangement.explorerMarkFilesUsedInProject) arrangement.explorerMarkFilesUsedInProject(projekt);
  if (UndoSideState* side = SideStateOf(step)) side->Restore(projekt);
  return (trackCountChanged || projekt->pi_ViewCount != viewsBefore) ? 1 : 0;
}

UndoSideState* GetUndoSideState(const ProjektInfo* step) { return step ? SideStateOf(step) : nullptr; }

void SetUndoSideState(ProjektInfo* step, std::unique_ptr<UndoSideState> state) {
  if (!step) return;
  // Declared before the lock guard and therefore destroyed after it: the old state's destructor
  // runs with the mutex released and may use these functions without deadlock.
  std::unique_ptr<UndoSideState> old;
  std::lock_guard<std::mutex> hold(sideStatesLock);
  auto found = SideStates().find(step);
  if (found != SideStates().end()) {
    old = std::move(found->second);
    if (!state) SideStates().erase(found);
  }
  if (state) SideStates()[step] = std::move(state);
}

namespace {
// Moves to the older (1) or newer (-1) step and restores it, holding the playback lock, if there
// is one, over both. The callers have checked that the new position exists.
int32_t StepUndoPosition(ProjektInfo* projekt, int32_t direction, long enterLine, long leaveLine) {
  const ArrangementServices& services = GetArrangementServices();
  if (services.audioPlaybackLock) EnterCriticalSectionCounted(services.audioPlaybackLock, kUndoUnit, enterLine, 0);
  projekt->pi_UndoPosition += direction;
  int32_t result = RestoreFromUndoProjekt(projekt, nullptr);
  if (services.audioPlaybackLock) LeaveCriticalSectionCounted(services.audioPlaybackLock, kUndoUnit, leaveLine);
  return result;
}
}  // namespace

int32_t UndoProjekt(ProjektInfo* projekt) {
  if (!projekt || projekt->pi_Type == PROJEKT_MEDIA) return 0;
  // The current state is itself a step, so undo needs an older one: with 3 steps, position 2 is
  // the end, and a single step can't be undone. The 0 returned here looks the same as an undo that
  // left the track and view counts alone.
  if (projekt->pi_UndoPosition + 1 >= projekt->pi_UndoProjekts) {
    ShowMessageById(1535, RequesterBox::kOk);
    return 0;
  }
  return StepUndoPosition(projekt, 1, 1255, 1258);
}

int32_t RedoProjekt(ProjektInfo* projekt) {
  if (!projekt || projekt->pi_Type == PROJEKT_MEDIA) return 0;
  // Position 0 is the newest step, with nothing after it.
  if (projekt->pi_UndoPosition <= 0) {
    ShowMessageById(1534, RequesterBox::kOk);
    return 0;
  }
  return StepUndoPosition(projekt, -1, 1272, 1275);
}

// Copies nothing: it holds the current step, which must already match the project for a later
// revert to be exact. Null when there is no step.
ProjektInfo* OpenUndoCheckpoint(ProjektInfo* projekt) {
  ProjektInfo* step = GetCurrentUndoProjekt(projekt);
  if (step) step->pi_StateFlags |= PS_UNDO_HELD;
  return step;
}

// Ends a checkpoint. The steps made since it opened are deleted, and the project is either put
// back to the checkpoint or, with keep, recorded as one new step. A null step with keep just
// records the project.
void CloseUndoCheckpoint(ProjektInfo* projekt, ProjektInfo* step, bool keep) {
  if (!projekt) return;
  if (step) {
    int32_t index = -1;
    MinNode* node = GetHead(&projekt->pi_UndoProjektList);
    // Looks the step up by address, because its index has grown with each step added since.
    for (int32_t i = 0; node && i < projekt->pi_UndoProjekts; ++i, node = GetSucc(node)) {
      if (node == &step->pi_MinNode) {
        index = i;
        break;
      }
    }
    if (index < 0) {
      TraceLog("PI %s not found in undo history\n", step->pi_Title);
    } else {
      step->pi_StateFlags &= ~PS_UNDO_HELD;
      if (!keep) {
        // A changed number of tracks or views needs the windows updated; otherwise a redraw is
        // enough.
        if (RestoreFromUndoProjekt(projekt, step)) {
          views::UpdateProjektWindows(projekt, 0);
        } else {
          views::RedrawProjektViews(projekt, 1);
        }
      }
      // Making the checkpoint current turns all newer steps into redo steps, which the next call
      // deletes. From index 3, three steps go and the checkpoint becomes the head; with keep, the
      // new step then puts it at index 1.
      projekt->pi_UndoPosition = index;
      DropRedoSteps(projekt);
    }
  }
  if (keep) {
    CreateUndoProjekt(projekt);
    IncProjektChangeCount(projekt);
  }
}

void CommitUndoCheckpoint(ProjektInfo* projekt, ProjektInfo* step) { CloseUndoCheckpoint(projekt, step, true); }

void RevertToUndoCheckpoint(ProjektInfo* projekt, ProjektInfo* step) { CloseUndoCheckpoint(projekt, step, false); }
