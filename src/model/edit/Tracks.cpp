/*
 * Inserts and deletes tracks, or clears a span on the marked ones, and then brings all that
 * depends on the track list into line. The mixer's tracks are detached before the list changes and
 * attached again on the way out, also after a failure. In between come new indices, visible track
 * ranges, left/right pairs and solo silencing. The change count and the window update follow, and
 * an undo step comes last so that it holds the finished state. A failed insertion or span deletion
 * is taken back.
 */
#include "model/edit/Tracks.h"

#include "model/edit/SplitDelete.h"

#include <algorithm>
#include <cstring>

#include "core/memory/MinList.h"
#include "model/edit/RangeCopy.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/Lookups.h"
#include "model/records/Objects.h"
#include "records/PlayListEntry.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "model/records/Undo.h"
#include "records/Ranges.h"
#include "model/edit/EditSnapshot.h"
#include "model/edit/TrackRanges.h"
#include "model/edit/ViewsAfterEdit.h"
#include "model/records/ProjectStoreServices.h"
#include "model/records/ViewServices.h"

namespace {


void RenumberTracks(ProjektInfo* projekt) {
  int32_t index = 0;
  for (SampleInfo* track : TracksOf(projekt)) SetTrackIndex(track, index++, true);
}

// A new track from the first one, index set, name emptied, views copied.
SampleInfo* NewTrackFromFirst(ProjektInfo* projekt, int32_t index) {
  SampleInfo* first = GetTrackAtIndex(projekt, 0);
  if (!first) return nullptr;
  // The track is not in the project's list yet; the caller links it at its place.
  SampleInfo* track = CreateTrackLike(projekt, first, index);
  if (!track) return nullptr;
  SetTrackIndex(track, index, false);
  std::memcpy(track->si_View, first->si_View, sizeof(track->si_View));
  return track;
}

void DropTrack(ProjektInfo* projekt, SampleInfo* track) {
  // Unlinked first, while the node still exists; this also lowers the project's track count.
  RemoveNode(&track->si_MinNode, &projekt->pi_SampleInfos);
  DeleteOneSample(projekt, track);  // frees the track's attachments (its mix buffers …)
}


int32_t SnappedMarker(ProjektInfo* projekt, int32_t position) {
  return static_cast<int32_t>(views::SnapPositionInActiveView(projekt, position, 0.5, 0));
}

void AfterTrackListChange(ProjektInfo* projekt) {
  IncProjektChangeCount(projekt);
  views::UpdateProjektWindows(projekt, 0);
  // A media project's track list is its file: keep it saved.
  if (projekt->pi_Type == PROJEKT_MEDIA && (projekt->pi_StateFlags & PS_MODIFIED) && projectfiles::SaveProjekt(projekt)) {
    // Reset only when the save succeeded, so after a failed one the project still counts as
    // changed.
    SetProjektChangeCount(projekt, 0);
  }
}

}  // namespace

void SetMarkedTrackRange(ProjektInfo* projekt, int32_t first, int32_t last) {
  if (!projekt) return;
  MarkedFirstTrack(projekt) = first;
  MarkedLastTrack(projekt) = last;
}

SampleInfo* CreateTrackLike(ProjektInfo* projekt, SampleInfo* templ, int32_t index) {
  if (!projekt || !templ) return nullptr;
  SampleParams params;
  InitSampleParams(&params);
  const int32_t channels = templ->si_Channels > 0 ? templ->si_Channels : 1;
  // si_Length counts the samples of all channels, while a new sample is given its length per
  // channel: 2000 at two channels becomes 1000.
  params.sp_Length = static_cast<int32_t>(templ->si_Length / channels);
  params.sp_Bits = templ->si_Bits;
  params.sp_Flags = templ->si_Kind;
  SampleInfo* track = CreateSample(projekt, &params, "", false);
  if (!track) return nullptr;
  track->si_OverviewLevel = 0;
  track->si_Overview = nullptr;
  track->si_SampleRate = projekt->pi_Periods;
  track->si_TrackIndex = index;
  std::memcpy(track->si_TrackName, templ->si_TrackName, sizeof(track->si_TrackName));
  // The copied name is cut at the last byte, so it ends even if the template's name filled the
  // field.
  track->si_TrackName[kTrackNameSize - 1] = 0;
  return track;
}

void UpdateTrackPairsAndSolo(ProjektInfo* projekt) {
  if (!projekt) return;
  SampleInfo* first = GetTrackAtIndex(projekt, 0);
  if (first && first->si_Channels == 1) {
    // Mono tracks work in pairs, so an odd number gets one more: three tracks become four, the new
    // one at index 3.
    if (projekt->pi_SampleInfos & 1) {
      if (SampleInfo* extra = NewTrackFromFirst(projekt, projekt->pi_SampleInfos)) {
        AddTail(&projekt->pi_SampleInfoList, &extra->si_MinNode, &projekt->pi_SampleInfos);
      }
    }
    int32_t index = 0;
    for (SampleInfo* track : TracksOf(projekt)) {
      // Even indices become left and odd ones right. The opposite bit is cleared because a track
      // may have changed sides when others were inserted or removed.
      if (index++ & 1) {
        track->si_Kind = (track->si_Kind | SF_PAIR_RIGHT) & ~SF_PAIR_LEFT;
      } else {
        track->si_Kind = (track->si_Kind | SF_PAIR_LEFT) & ~SF_PAIR_RIGHT;
      }
    }
  }
  int32_t solo = 0;
  for (SampleInfo* track : TracksOf(projekt))
    if (track->si_TrackFlags & TRACK_SOLO) ++solo;
  for (SampleInfo* track : TracksOf(projekt)) {
    // One solo track is enough to silence all tracks without solo. When no solo is left, the flag
    // is taken off every track.
    if (solo > 0 && !(track->si_TrackFlags & TRACK_SOLO)) {
      track->si_TrackFlags |= TRACK_SOLO_SILENCED;
    } else {
      track->si_TrackFlags &= ~TRACK_SOLO_SILENCED;
    }
  }
}

// Appends count tracks, puts one or two at the top, or places as many as are marked behind the
// marked block; count matters only for appending. Returns the topmost new track, or null when
// nothing was inserted.
SampleInfo* InsertTracks(ProjektInfo* projekt, uint32_t flags, int32_t count) {
  if (!projekt || !GetTrackAtIndex(projekt, 0)) return nullptr;
  const ArrangementServices& services = GetArrangementServices();
  if (services.detachMixerTracks) services.detachMixerTracks(projekt);

  const int32_t oldCount = projekt->pi_SampleInfos;
  // The marks may be older than the track list, so they are limited to existing tracks, with the
  // last never before the first.
  const int32_t firstMarked = std::clamp(MarkedFirstTrack(projekt), 0, oldCount - 1);
  const int32_t lastMarked = std::clamp(MarkedLastTrack(projekt), firstMarked, oldCount - 1);
  SampleInfo* firstNew = nullptr;
  SampleInfo* made[2] = {};  // the tracks put at the top, for the roll-back
  int32_t wanted = 0;
  int32_t insertionIndex = 0;
  SampleInfo* behind = nullptr;
  if (flags & IT_APPEND) {
    wanted = count;
    insertionIndex = oldCount - 1;
  } else if (flags & IT_TOP) {
    // Mono projects get two tracks at once, which keeps the pairs complete.
    wanted = GetTrackAtIndex(projekt, 0)->si_Channels == 1 ? 2 : 1;
    insertionIndex = 0;
  } else {
    wanted = lastMarked - firstMarked + 1;
    insertionIndex = firstMarked;
    behind = GetTrackAtIndex(projekt, lastMarked);
  }

  int32_t added = 0;
  bool failed = false;
  for (; added < wanted; ++added) {
    const int32_t index = (flags & IT_APPEND) ? oldCount + added : (flags & IT_TOP) ? 0 : lastMarked + 1 + added;
    SampleInfo* track = NewTrackFromFirst(projekt, index);
    if (!track) {
      failed = true;
      break;
    }
    if (flags & IT_APPEND) {
      AddTail(&projekt->pi_SampleInfoList, &track->si_MinNode, &projekt->pi_SampleInfos);
    } else if (flags & IT_TOP) {
      AddHead(&projekt->pi_SampleInfoList, &track->si_MinNode, &projekt->pi_SampleInfos);
      made[added] = track;
    } else {
      InsertNode(&projekt->pi_SampleInfoList, &track->si_MinNode, &behind->si_MinNode, &projekt->pi_SampleInfos);
      // Moving the anchor on keeps the new tracks in ascending order behind the block.
      behind = track;
    }
    // At the top each new track goes in front of the previous one, so the latest is the first in
    // the list.
    if (!firstNew || (flags & IT_TOP)) firstNew = track;
  }
  if (failed) {
    // A half-made insertion is taken back: the movie keeps its old tracks.
    if (flags & IT_APPEND) {
      // After each drop the next new track moves up to the same index, so the index stays fixed.
      for (int32_t i = 0; i < added; ++i) DropTrack(projekt, GetTrackAtIndex(projekt, oldCount));
    } else if (flags & IT_TOP) {
      for (int32_t i = 0; i < added; ++i) DropTrack(projekt, made[i]);
    } else {
      for (int32_t i = 0; i < added; ++i) DropTrack(projekt, GetTrackAtIndex(projekt, lastMarked + 1));
    }
    RenumberTracks(projekt);
    if (services.attachMixerTracks) services.attachMixerTracks(projekt);
    return nullptr;
  }
  // Tracks behind the insertion point have moved, and their stored indices must match the list
  // again.
  RenumberTracks(projekt);
  const int32_t newCount = projekt->pi_SampleInfos;

  if ((flags & IT_WIDEN_VIEWS) && !IsStoryboardDrawMode(projekt)) {
    for (int32_t v = 0; v < kViewsPerProjekt; ++v) {
      int32_t& first = projekt->pi_VisibleStartChannels[v];
      int32_t& last = projekt->pi_VisibleEndChannels[v];
      // A view that does not show the insertion point keeps its range.
      if (insertionIndex < first || insertionIndex > last) continue;
      last += wanted;
      if (last > newCount) {
        // An end past the track count is pulled back and the start moves up by the same amount:
        // 2..10 with nine tracks becomes 1..9.
        first = std::max(0, first - (last - newCount));
        last = newCount;
      }
    }
  }

  if ((flags & IT_COPY_OBJECTS) && !(flags & (IT_APPEND | IT_TOP))) {
    for (int32_t i = 0; i < wanted; ++i) {
      // The sources lie before the new tracks and kept their indices. With tracks 1 and 2 marked,
      // 1 is copied to 3 and 2 to 4.
      SampleInfo* source = GetTrackAtIndex(projekt, firstMarked + i);
      SampleInfo* target = GetTrackAtIndex(projekt, lastMarked + 1 + i);
      if (source && target) CopyTrackObjectsInRange(source, target, 0, projekt->pi_Size, kTrackCopyObjectFlags);
    }
    for (int32_t v = 0; v < kViewsPerProjekt; ++v) {
      // A range as long as the old track count showed every track, so it is extended to show all
      // of them again.
      if (projekt->pi_VisibleEndChannels[v] - projekt->pi_VisibleStartChannels[v] == oldCount) {
        projekt->pi_VisibleStartChannels[v] = 0;
        projekt->pi_VisibleEndChannels[v] = newCount;
      }
    }
  }

  if (services.attachMixerTracks) services.attachMixerTracks(projekt);
  UpdateTrackPairsAndSolo(projekt);
  // The movie keeps its master mixer record: the master's settings (and the
  // record itself, which only the mixer frees) outlive a change of the track list.
  AfterTrackListChange(projekt);
  if (flags & IT_UNDO) CreateUndoProjekt(projekt);
  return firstNew;
}

// With deleteTracks the marked tracks go as a whole; otherwise they lose the span between the
// range markers. Returns 0 only when the span could not be deleted and the project was restored,
// and 1 for a null project too.
int32_t DeleteMarkedTracksOrRange(ProjektInfo* projekt, bool deleteTracks, bool closeGap, bool makeUndo) {
  if (!projekt) return 1;
  const ArrangementServices& services = GetArrangementServices();
  const int32_t oldSize = projekt->pi_Size;
  const int32_t left = SnappedMarker(projekt, projekt->pi_RangeInfo.ri_Left);
  const int32_t right = SnappedMarker(projekt, projekt->pi_RangeInfo.ri_Right);
  if (services.detachMixerTracks) services.detachMixerTracks(projekt);

  const int32_t count = projekt->pi_SampleInfos;
  const int32_t firstMarked = std::max(0, MarkedFirstTrack(projekt));
  const int32_t lastMarked = std::min(MarkedLastTrack(projekt), count - 1);
  // Only a gap closed on all tracks may shorten the project, since otherwise the unmarked ones
  // keep their material in place.
  const bool allTracks = firstMarked == 0 && lastMarked == count - 1;
  if (deleteTracks) {
    for (int32_t i = firstMarked; i <= lastMarked; ++i) {
      // Asks for the same index each time, because the following tracks move up after every drop.
      if (SampleInfo* track = GetTrackAtIndex(projekt, firstMarked)) DropTrack(projekt, track);
    }
    RenumberTracks(projekt);
    for (int32_t v = 0; v < kViewsPerProjekt; ++v) {
      projekt->pi_VisibleStartChannels[v] = 0;
      projekt->pi_VisibleEndChannels[v] = projekt->pi_SampleInfos;
    }
  } else if (right > left) {
    // A track that cannot lose the span puts the others back as they were.
    EditSnapshot before(projekt);
    // Without a valid snapshot there is no way back, so no track is touched.
    bool failed = !before.IsValid();
    for (int32_t i = firstMarked; !failed && i <= lastMarked; ++i) {
      if (SampleInfo* track = GetTrackAtIndex(projekt, i); track && !DeleteTrackRange(track, left, right, closeGap))
        failed = true;
    }
    if (failed) {
      before.Restore();
      if (services.attachMixerTracks) services.attachMixerTracks(projekt);
      return 0;
    }
  }

  UpdateTrackPairsAndSolo(projekt);
  if (services.attachMixerTracks) services.attachMixerTracks(projekt);

  if (closeGap) {
    // The span is gone once the gap is closed, so the range collapses to its left marker.
    projekt->pi_RangeInfo.ri_Right = projekt->pi_RangeInfo.ri_Left;
    if (allTracks && right > left) {
      // Example: a size of 1000 without 200..300 becomes 900.
      projekt->pi_Size = std::max(0, oldSize - (right - left));
      UpdateViewsAfterEdit(projekt, oldSize, left, right, VIEW_EDIT_DELETE, 0);
    }
  }
  // The old marks may point past the shortened list; track 0 is marked instead.
  SetMarkedTrackRange(projekt, 0, 0);
  AfterTrackListChange(projekt);
  // Taken once the size is final, so that the step holds the movie as left.
  if (makeUndo) CreateUndoProjekt(projekt);
  return 1;
}
