/*
 * Copies the arrangement of a movie into a bare holder project and copies it back on request. The
 * constructor builds one holder track per movie track, fills it with the objects, then adds ranges
 * and markers; Restore empties the movie's lists and runs the same copy routines the other way.
 * The holder belongs to the snapshot and is freed with it, so projekt_ must outlive any call of
 * Restore.
 */
#include "model/edit/EditSnapshot.h"

#include <climits>
#include <cstring>

#include "core/memory/MinList.h"
#include "core/memory/TypedMemory.h"
#include "model/edit/RangeCopy.h"
#include "model/edit/ViewsAfterEdit.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "records/Projekt.h"
#include "model/records/Samples.h"
#include "records/Ranges.h"
#include "model/services/ObjectHelpers.h"

namespace {

// The copy flags undo uses into its steps and back from them.
constexpr uint32_t kSnapshotCopyIn = 0x1068;
constexpr uint32_t kSnapshotCopyOut = 0x202050;

// Accepts a half-filled holder, which the constructor relies on when a track fails. The lists are
// emptied before the record that contains them is freed.
void FreeSnapshotHolder(ProjektInfo* holder) {
  if (!holder) return;
  while (MinNode* node = RemHead(&holder->pi_SampleInfoList, &holder->pi_SampleInfos))
    DeleteOneSample(holder, TrackOfNode(node));
  FreeObjectList(&holder->pi_RangeList, &holder->pi_Ranges);
  FreeCursorList(&holder->pi_CursorList, &holder->pi_Cursors);
  FreeTypedMemory(holder, sizeof(ProjektInfo), MEMTYPE_PI);
}

}  // namespace

EditSnapshot::EditSnapshot(ProjektInfo* projekt) : projekt_(projekt) {
  if (!projekt) return;
  auto* holder = static_cast<ProjektInfo*>(AllocTypedMemory(sizeof(ProjektInfo), MEMTYPE_PI));
  if (!holder) return;
  // Zeroing has to come before InitList, since it would wipe the list heads.
  std::memset(static_cast<void*>(holder), 0, sizeof(ProjektInfo));
  InitList(&holder->pi_SampleInfoList, &holder->pi_SampleInfos);
  InitList(&holder->pi_MasterSampleInfoList, &holder->pi_MasterSampleInfos);
  InitList(&holder->pi_RangeList, &holder->pi_Ranges);
  InitList(&holder->pi_CursorList, &holder->pi_Cursors);
  InitList(&holder->pi_UndoProjektList, &holder->pi_UndoProjekts);
  InitList(&holder->pi_MidiProjectList, &holder->pi_MidiProjects);
  InitList(&holder->pi_DspMarkerList, &holder->pi_DspMarkers);
  holder->pi_Type = projekt->pi_Type;
  holder->pi_Periods = projekt->pi_Periods;
  holder->pi_Size = projekt->pi_Size;
  holder->pi_SizeChanged = projekt->pi_SizeChanged;
  holder->pi_RangeInfo = projekt->pi_RangeInfo;
  holder->pi_BPM = projekt->pi_BPM;
  holder->pi_BPMInitial = projekt->pi_BPMInitial;
  for (int32_t i = 0; i < projekt->pi_SampleInfos; ++i) {
    SampleParams params;
    InitSampleParams(&params);
    params.sp_Length = 10;
    params.sp_Bits = 16;
    params.sp_Flags = SF_MOVIE_TRACK;
    SampleInfo* copy = CreateSample(holder, &params, "", false);
    SampleInfo* from = GetTrackAtIndex(projekt, i);
    if (!copy) {
      FreeSnapshotHolder(holder);
      return;
    }
    // Linked in before its objects are copied, so that FreeSnapshotHolder finds and frees this
    // track if the copy fails.
    AddTail(&holder->pi_SampleInfoList, &copy->si_MinNode, &holder->pi_SampleInfos);
    if (from && !CopyTrackObjectsInRange(from, copy, 0, INT_MAX, kSnapshotCopyIn)) {
      FreeSnapshotHolder(holder);
      return;
    }
  }
  CopyRangesInSpan(projekt, holder, 0, INT_MAX);
  CopyMarkersOfRange(projekt, holder, 0, INT_MAX);
  // Set last: the early exits above leave holder_ null, which is what IsValid reports.
  holder_ = holder;
}

EditSnapshot::~EditSnapshot() { FreeSnapshotHolder(holder_); }

// Tracks are matched by index up to the smaller of the two counts, so tracks appended since the
// snapshot keep their objects. Without a holder nothing happens.
void EditSnapshot::Restore() {
  if (!holder_ || !projekt_) return;
  for (int32_t i = 0; i < projekt_->pi_SampleInfos && i < holder_->pi_SampleInfos; ++i) {
    SampleInfo* track = GetTrackAtIndex(projekt_, i);
    SampleInfo* saved = GetTrackAtIndex(holder_, i);
    if (!track || !saved) continue;
    // Emptied first, otherwise the saved objects would join the edited ones instead of replacing
    // them.
    FreeObjectList(&track->si_PlayListEntryList, &track->si_PlayListEntries);
    CopyTrackObjectsInRange(saved, track, 0, INT_MAX, kSnapshotCopyOut);
  }
  projekt_->pi_Size = holder_->pi_Size;
  projekt_->pi_SizeChanged = holder_->pi_SizeChanged;
  projekt_->pi_RangeInfo = holder_->pi_RangeInfo;
  FreeObjectList(&projekt_->pi_RangeList, &projekt_->pi_Ranges);
  CopyRangesInSpan(holder_, projekt_, 0, INT_MAX);
  FreeCursorList(&projekt_->pi_CursorList, &projekt_->pi_Cursors);
  // The active cursor may have pointed into the list just freed, so it is cleared before new
  // markers arrive.
  projekt_->pi_ActiveCursor = nullptr;
  CopyMarkersOfRange(holder_, projekt_, 0, INT_MAX);
}
