/*
 * Carries out the range and clipboard edits of a project: delete, copy, cut, insert, extract,
 * overwrite and paste. Media projects have their samples moved and their objects' source positions
 * shifted; movies have the objects on their tracks edited under an EditSnapshot that is restored
 * when a track fails. Range edits snap the project's range first, change the tracks, then set the
 * new size and bring views, markers, undo and change count up to date. The clipboard is itself a
 * project of the same type, so edits between the two walk their tracks in pairs.
 */
#include "model/edit/RangeEdits.h"

#include <algorithm>
#include <climits>

#include "core/samples/SamplePages.h"
#include "core/text/ResString.h"
#include "core/system/Requesters.h"
#include "model/edit/BlockOperations.h"
#include "model/media/MediaProjekts.h"
#include "model/edit/EditSnapshot.h"
#include "model/edit/RangeCopy.h"
#include "model/edit/SampleMemCopy.h"
#include "model/edit/TrackRanges.h"
#include "model/edit/ViewsAfterEdit.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "model/records/Undo.h"
#include "records/Ranges.h"
#include "model/services/Notifications.h"
#include "model/services/ProjektSizeTempo.h"
#include "model/records/ProjectStoreServices.h"
#include "model/records/ShellServices.h"
#include "model/records/ViewServices.h"

namespace {

// Upper limit for a project's size after an insertion. It is 2^30, half of the positive 32-bit
// range, so an accepted new size fits its 32-bit field.
constexpr int64_t kLargestClipInsert = 1073741824;

// Samples are addressed in elements, which are frames times channels. The 64-bit result also
// widens the products it is used in, and an unset count is taken as 1.
int64_t RgChannels(const SampleInfo* track) { return track->si_Channels > 0 ? track->si_Channels : 1; }

bool RgLocked(const SampleInfo* track) { return (track->si_TrackFlags & TRACK_LOCKED) != 0; }

int32_t RgSnap(ProjektInfo* projekt, int32_t position) {
  return RoundDoubleToLong(views::SnapPositionInActiveView(projekt, position, 0.5, 6), 0.5);
}

template <typename Visit>
void RgForEachTrack(ProjektInfo* projekt, Visit visit) {
  for (SampleInfo* track : TracksOf(projekt)) visit(track);
}

// Parallel tracks of two projects, as many as the smaller count; the visit
// answers false to stop.
template <typename Visit>
bool RgForEachTrackPair(ProjektInfo* a, ProjektInfo* b, Visit visit) {
  MinNode* na = GetHead(&a->pi_SampleInfoList);
  MinNode* nb = GetHead(&b->pi_SampleInfoList);
  for (int32_t i = 0; na && nb && i < a->pi_SampleInfos && i < b->pi_SampleInfos;
       ++i, na = GetSucc(na), nb = GetSucc(nb)) {
    if (!visit(TrackOfNode(na), TrackOfNode(nb))) return false;
  }
  return true;
}

void RgRedraw(ProjektInfo* projekt) {
  views::RedrawProjektViews(projekt, 1);
}

// A media project's data is its file: keep it saved.
void RgSaveMediaIfModified(ProjektInfo* projekt) {
  if (!projekt || projekt->pi_Type != PROJEKT_MEDIA || !(projekt->pi_StateFlags & PS_MODIFIED)) return;
  // The change count goes back to 0 only when the save succeeded, so a failed save leaves the
  // project marked as changed.
  if (projectfiles::SaveProjekt(projekt)) SetProjektChangeCount(projekt, 0);
}

void RgActivateWindow(ProjektInfo* projekt) {
  shell::ActivateProjektWindow(projekt);
}

void RgResetClipboardView(ProjektInfo* clipboard) {
  clipboard->pi_RangeInfo.ri_Left = 0;
  clipboard->pi_RangeInfo.ri_Right = 0;
  views::InitProjektViewGeometry(clipboard);
}

void RgDeleteSceneMarkersInSpan(ProjektInfo* projekt, int32_t start, int32_t end) {
  // The safe iteration allows the current marker to be deleted on the way. Markers exactly on
  // either edge of the span go too.
  for (MarkerListEntry* marker : SafeNodesOf<MarkerListEntry>(&projekt->pi_CursorList))
    if (marker->mle_Type == MARKER_SCENE && marker->mle_StartSample >= start && marker->mle_StartSample <= end)
      DeleteCursorEntry(projekt, marker);
  views::DrawMarkerInAllViews(projekt);
}

// Media tracks copy their elements into the clipboard's tracks.
void RgCopyMediaIntoClipboard(ProjektInfo* projekt, ProjektInfo* clipboard, int32_t left, int32_t right,
                              int32_t textId) {
  RgForEachTrackPair(projekt, clipboard, [&](SampleInfo* track, SampleInfo* clipTrack) {
    const int64_t ch = RgChannels(track);
    // Frames 1000 to 1500 of a stereo track are 1000 elements from element 2000 on; they land at
    // the start of the clipboard track.
    CopySampleMemDown(track, clipTrack, left * ch, 0, (int64_t{right} - left) * ch, textId);
    return true;
  });
}

// The clipboard can be the project being edited, and copying or cutting it into itself must be
// refused.
bool RgIsOwnClipboard(ProjektInfo* projekt) { return GetClipboardProjekt(projekt->pi_Type) == projekt; }

}  // namespace

// Removes the snapped range and closes the gap. It returns 0 for an empty range, for media that
// objects still use there, or when a track fails.
int32_t DeleteRange(ProjektInfo* projekt, int32_t progressTextId) {
  if (!projekt) return 0;
  const int32_t left = RgSnap(projekt, projekt->pi_RangeInfo.ri_Left);
  const int32_t right = RgSnap(projekt, projekt->pi_RangeInfo.ri_Right);
  if (right <= left) return 0;
  const bool media = projekt->pi_Type == PROJEKT_MEDIA;
  if (media && IsMediaRangeUsed(projekt, left, right)) {
    ShowMessageById(1605, RequesterBox::kOk);
    return 0;
  }
  const int32_t oldSize = projekt->pi_Size;
  const int32_t newSize = static_cast<int32_t>(std::max<int64_t>(0, int64_t{oldSize} - (int64_t{right} - left)));
  bool keepSize = false;
  if (media) {
    RgForEachTrack(projekt, [&](SampleInfo* track) {
      const int64_t ch = RgChannels(track);
      // The material behind the range moves down before the track shrinks; shrinking first would
      // cut off the samples still to be moved. With 1000 frames and the range 200..500, frames 500
      // to 999 move to 200 and the size becomes 700. The source positions of the objects then
      // follow the moved material.
      MarkBlocksNotInFile(track, static_cast<uint32_t>(left * ch), static_cast<uint32_t>(right * ch));
      CopySampleMemDown(track, track, right * ch, left * ch, (int64_t{oldSize} - right) * ch, progressTextId);
      SetSampleSize(projekt, track, newSize * ch);
      ShiftObjectSources(track, left, right, true);
    });
  } else {
    // Taken before the first track changes, so that a failure halfway can put back the tracks
    // already edited.
    EditSnapshot before(projekt);
    if (!before.IsValid()) return 0;
    bool failed = false;
    RgForEachTrack(projekt, [&](SampleInfo* track) {
      // The track loop cannot be left early, so the remaining tracks are skipped by this flag.
      if (failed) return;
      if (RgLocked(track)) {
        // A locked track keeps its objects where they are, so the movie must keep its old length
        // even though the other tracks close the gap.
        keepSize = true;
        return;
      }
      if (!DeleteTrackRange(track, left, right, true)) failed = true;
    });
    if (failed) {
      before.Restore();
      RgRedraw(projekt);
      return 0;
    }
  }
  projekt->pi_Size = keepSize ? oldSize : newSize;
  // Needs the old size and the snapped edges, because the project already carries the new size.
  UpdateViewsAfterEdit(projekt, oldSize, left, right, VIEW_EDIT_DELETE, 0);
  RenewGroupIdsOfMarkedObjects(projekt);
  CreateUndoProjekt(projekt);
  RgRedraw(projekt);
  IncProjektChangeCount(projekt);
  projekt->pi_SizeChanged = 1;
  // Comes after the change count was raised, since a successful save sets it back to 0.
  RgSaveMediaIfModified(projekt);
  return 1;
}

// Leaves the project's material alone and fills a new clipboard project of the range's length.
int32_t CopyRange(ProjektInfo* projekt) {
  if (!projekt) return 0;
  const int32_t left = RgSnap(projekt, projekt->pi_RangeInfo.ri_Left);
  const int32_t right = RgSnap(projekt, projekt->pi_RangeInfo.ri_Right);
  if (right <= left) return 0;
  if (RgIsOwnClipboard(projekt)) {
    ShowMessageById(1502, RequesterBox::kOk);
    return 0;
  }
  ProjektInfo* clipboard = CreateClipboardProjekt(projekt, right - left);
  if (!clipboard) {
    ShowMessageById(1521, RequesterBox::kOk);
    return 0;
  }
  if (projekt->pi_Type == PROJEKT_MEDIA) {
    RgCopyMediaIntoClipboard(projekt, clipboard, left, right, 1589);
  } else {
    const bool copied = RgForEachTrackPair(projekt, clipboard, [&](SampleInfo* track, SampleInfo* clipTrack) {
      // A locked track counts as done and leaves its clipboard track empty, so the later tracks
      // keep their pairing.
      return RgLocked(track) || CopyTrackObjectsInRange(track, clipTrack, left, right, kRangeCopyFlags) != 0;
    });
    // Set before the failure test, so the clipboard has its length even when copying stopped
    // halfway.
    clipboard->pi_Size = right - left;
    if (!copied) return 0;
  }
  CopyRangesInSpan(projekt, clipboard, left, right);
  CopyMarkersOfRange(projekt, clipboard, left, right);
  RgResetClipboardView(clipboard);
  NotifyObjectChanged(clipboard, projekt, 20, 0);
  RgSaveMediaIfModified(clipboard);
  RgActivateWindow(projekt);
  return 1;
}

int32_t CutRange(ProjektInfo* projekt) {
  if (!projekt) return 0;
  const int32_t left = RgSnap(projekt, projekt->pi_RangeInfo.ri_Left);
  const int32_t right = RgSnap(projekt, projekt->pi_RangeInfo.ri_Right);
  if (right <= left) return 0;
  // The refusals come before the clipboard is created, so a refused cut makes none. DeleteRange
  // repeats the test for media in use, but by then the material would already have been copied.
  if (projekt->pi_Type == PROJEKT_MEDIA && IsMediaRangeUsed(projekt, left, right)) {
    ShowMessageById(1605, RequesterBox::kOk);
    return 0;
  }
  if (RgIsOwnClipboard(projekt)) {
    ShowMessageById(1503, RequesterBox::kOk);
    return 0;
  }
  ProjektInfo* clipboard = CreateClipboardProjekt(projekt, right - left);
  if (!clipboard) {
    ShowMessageById(1521, RequesterBox::kOk);
    return 0;
  }
  return CutRangeToClipboard(clipboard, projekt, left, right);
}

// Fills the clipboard first and then has DeleteRange close the gap. DeleteRange reads the span
// from the project's own range and snaps it again, so that range must describe the same span as
// start and end.
int32_t CutRangeToClipboard(ProjektInfo* clipboard, ProjektInfo* projekt, int32_t start, int32_t end) {
  if (!clipboard || !projekt || end <= start) return 0;
  if (projekt->pi_Type == PROJEKT_MEDIA) {
    RgCopyMediaIntoClipboard(projekt, clipboard, start, end, 1592);
  } else {
    // This snapshot covers the move into the clipboard; DeleteRange takes its own for the step
    // after it.
    EditSnapshot before(projekt);
    if (!before.IsValid()) return 0;
    const bool moved = RgForEachTrackPair(projekt, clipboard, [&](SampleInfo* track, SampleInfo* clipTrack) {
      return RgLocked(track) || MoveTrackRangeToTrack(track, clipTrack, start, end) != 0;
    });
    clipboard->pi_Size = end - start;
    if (!moved) {
      before.Restore();
      RgRedraw(projekt);
      return 0;
    }
  }
  RgResetClipboardView(clipboard);
  CopyRangesInSpan(projekt, clipboard, start, end);
  CopyMarkersOfRange(projekt, clipboard, start, end);
  // The markers must be in the clipboard before the scene markers of the span are deleted from the
  // project.
  RgDeleteSceneMarkersInSpan(projekt, start, end);
  projekt->pi_SizeChanged = 1;
  NotifyObjectChanged(clipboard, projekt, 21, 0);
  RgSaveMediaIfModified(clipboard);
  const int32_t deleted = DeleteRange(projekt, kCutRangeDeleteText);
  RgActivateWindow(projekt);
  return deleted;
}

// Writes the clipboard track one or more times in a row into a single track. The caller must have
// made the room first: grown samples for media, an open gap for movies.
int32_t PasteTrackRepeated(ProjektInfo* projekt, ProjektInfo* clipboard, SampleInfo* projektTrack,
                           SampleInfo* clipTrack, int32_t pos, int32_t length, int32_t times) {
  if (!projekt || !clipboard || !projektTrack || !clipTrack) return 0;
  if (projekt->pi_Type == PROJEKT_MEDIA) {
    const int64_t ch = RgChannels(projektTrack);
    // The span of all repetitions is marked in one go before the first copy writes to it.
    MarkBlocksNotInFile(projektTrack, static_cast<uint32_t>(pos * ch),
                        static_cast<uint32_t>((pos + int64_t{length} * times) * ch));
    int64_t at = pos;
    for (int32_t i = 0; i < times; ++i, at += length) {
      if (projektTrack->si_Bits == clipTrack->si_Bits)
        CopySampleMemDown(clipTrack, projektTrack, 0, at * ch, int64_t{length} * ch, 1588);
    }
    return 1;
  }
  // Reported as success so that the caller goes on with the other tracks.
  if (RgLocked(projektTrack)) return 1;
  // Repetitions follow each other without a gap: position 1000, a clipboard of 300 and three times
  // give 1000, 1300 and 1600.
  int64_t at = pos;
  for (int32_t i = 0; i < times; ++i, at += clipboard->pi_Size) {
    const int32_t shift = static_cast<int32_t>(at);
    if (!InsertTrackCopyAt(clipTrack, projektTrack, shift, static_cast<int32_t>(at + clipboard->pi_Size))) return 0;
  }
  return 1;
}

// The clipboard of the project's kind, when there is one to paste into the
// project (the user is told otherwise).
static ProjektInfo* RgClipboardToPaste(ProjektInfo* projekt) {
  ProjektInfo* clipboard = GetClipboardProjekt(projekt->pi_Type);
  if (!clipboard) {
    ShowMessageById(1521, RequesterBox::kOk);
    return nullptr;
  }
  if (clipboard == projekt) {
    ShowMessageById(1504, RequesterBox::kOk);
    return nullptr;
  }
  return clipboard;
}

// Makes room at the snapped range start and fills it with the clipboard; what lay behind that
// point moves back by the whole inserted length. A clipboard of 300 pasted three times moves it by
// 900.
int32_t InsertClipboard(ProjektInfo* projekt, int32_t times) {
  if (!projekt || times <= 0) return 0;
  ProjektInfo* clipboard = RgClipboardToPaste(projekt);
  if (!clipboard) return 0;
  const int32_t pos = RgSnap(projekt, projekt->pi_RangeInfo.ri_Left);
  const int32_t length = clipboard->pi_Size;
  if (length <= 0) {
    ShowMessageById(1522, RequesterBox::kOk);
    return 0;
  }
  const bool media = projekt->pi_Type == PROJEKT_MEDIA;
  // The empty span stands for the insertion point: media that an object uses across it must not be
  // split.
  if (media && IsMediaRangeUsed(projekt, pos, pos)) {
    ShowMessageById(1605, RequesterBox::kOk);
    return 0;
  }
  // The whole insertion counts, so that repeated pastes cannot pass the
  // largest size either.
  const int64_t total = int64_t{length} * times;
  if (int64_t{projekt->pi_Size} + total > kLargestClipInsert) {
    ShowMessageById(381, RequesterBox::kOk);
    return 0;
  }
  if (!CheckProjektTrackFormatsMatch(projekt, clipboard)) return 0;
  const int32_t oldSize = projekt->pi_Size;
  const int32_t end = static_cast<int32_t>(pos + total);
  if (media) {
    bool grown = true;
    RgForEachTrack(projekt, [&](SampleInfo* track) {
      // Every track is grown before any sample moves. If one cannot grow, all go back to the old
      // length and no material has been touched.
      if (grown && !SetSampleSize(projekt, track, (oldSize + total) * RgChannels(track))) grown = false;
    });
    if (!grown) {
      RgForEachTrack(projekt, [&](SampleInfo* track) { SetSampleSize(projekt, track, oldSize * RgChannels(track)); });
      return 0;
    }
    RgForEachTrack(projekt, [&](SampleInfo* track) {
      const int64_t ch = RgChannels(track);
      MarkBlocksNotInFile(track, static_cast<uint32_t>(oldSize * ch), static_cast<uint32_t>((oldSize + total) * ch));
      // Opens the gap by moving the tail up. With 1000 frames, position 400 and 300 to insert,
      // frames 400 to 999 go to 700 to 1299; old and new place overlap between 700 and 999, so the
      // copy has to suit an upward move.
      CopySampleMemUp(track, track, pos * ch, end * ch, (int64_t{oldSize} - pos) * ch, 1587);
    });
    ShiftObjectSourcesOfAllTracks(projekt, pos, end, false);
    // Every project track takes a clipboard track, from the first again when
    // they run out.
    MinNode* clipNode = GetHead(&clipboard->pi_SampleInfoList);
    int32_t clipIndex = 0;
    RgForEachTrack(projekt, [&](SampleInfo* track) {
      // Two clipboard tracks over five project tracks are used in the order 1, 2, 1, 2, 1.
      if (clipIndex >= clipboard->pi_SampleInfos || !clipNode || !clipNode->mln_Succ) {
        clipNode = GetHead(&clipboard->pi_SampleInfoList);
        clipIndex = 0;
      }
      PasteTrackRepeated(projekt, clipboard, track, TrackOfNode(clipNode), pos, length, times);
      clipNode = GetSucc(clipNode);
      ++clipIndex;
    });
    RetargetObjectsToMediaProjekt(clipboard, projekt, pos);
  } else {
    EditSnapshot before(projekt);
    if (!before.IsValid()) return 0;
    bool failed = false;
    RgForEachTrack(projekt, [&](SampleInfo* track) {
      // The gap opens in every unlocked track, also in those without a clipboard partner, so that
      // the tracks stay aligned in time.
      if (!failed && !RgLocked(track) && !OpenGapInTrack(track, pos, end)) failed = true;
    });
    if (!failed) {
      // Done before pasting, so that the pasted objects do not join groups that already exist
      // elsewhere.
      RenewGroupIdsUsedElsewhere(clipboard);
      // Movies pair the tracks one to one and do not start over as media do: extra project tracks
      // just keep the gap.
      failed = !RgForEachTrackPair(projekt, clipboard, [&](SampleInfo* track, SampleInfo* clipTrack) {
        return PasteTrackRepeated(projekt, clipboard, track, clipTrack, pos, length, times) != 0;
      });
    }
    if (failed) {
      before.Restore();
      RgRedraw(projekt);
      return 0;
    }
  }
  // Set only after the tracks succeeded; until here the failure paths rely on the project still
  // having its old size.
  projekt->pi_Size = static_cast<int32_t>(oldSize + total);
  projekt->pi_RangeInfo.ri_Right = end;
  projekt->pi_SizeChanged = 1;
  UpdateViewsAfterEdit(projekt, oldSize, pos, end, VIEW_EDIT_INSERT, 0);
  // Markers and ranges are pasted once, at the insertion point, however often the material is
  // repeated.
  CopyMarkersWithOffset(clipboard, projekt, pos, 0);
  PasteRangesAt(clipboard, projekt, pos);
  RgRedraw(projekt);
  IncProjektChangeCount(projekt);
  NotifyObjectChanged(clipboard, projekt, 22, 0);
  RgSaveMediaIfModified(projekt);
  CreateUndoProjekt(projekt);
  return 1;
}

// Keeps the snapped range and drops everything before and after it; the kept part then starts at
// 0.
int32_t ExtractRange(ProjektInfo* projekt) {
  if (!projekt) return 0;
  const int32_t left = RgSnap(projekt, projekt->pi_RangeInfo.ri_Left);
  const int32_t right = RgSnap(projekt, projekt->pi_RangeInfo.ri_Right);
  if (right <= left) return 0;
  const bool media = projekt->pi_Type == PROJEKT_MEDIA;
  // Both parts to be dropped must be free of use, and each has its own message.
  if (media && IsMediaRangeUsed(projekt, 0, left)) {
    ShowMessageById(1604, RequesterBox::kOk);
    return 0;
  }
  if (media && IsMediaRangeUsed(projekt, right, projekt->pi_Size)) {
    ShowMessageById(1603, RequesterBox::kOk);
    return 0;
  }
  const int32_t oldSize = projekt->pi_Size;
  if (media) {
    RgForEachTrack(projekt, [&](SampleInfo* track) {
      const int64_t ch = RgChannels(track);
      MarkBlocksNotInFile(track, 0, static_cast<uint32_t>(left * ch));
      // The kept part moves to the front before the track is cut to its length. With 1000 frames
      // and the range 200..500, frames 200 to 499 go to 0 and the size becomes 300; object sources
      // then move down by the 200 frames removed in front.
      CopySampleMemDown(track, track, left * ch, 0, (int64_t{right} - left) * ch, 1590);
      SetSampleSize(projekt, track, (int64_t{right} - left) * ch);
      ShiftObjectSources(track, 0, left, true);
    });
  } else {
    EditSnapshot before(projekt);
    if (!before.IsValid()) return 0;
    bool failed = false;
    RgForEachTrack(projekt, [&](SampleInfo* track) {
      if (!failed && !KeepTrackRange(track, left, right)) failed = true;
    });
    if (failed) {
      before.Restore();
      RgRedraw(projekt);
      return 0;
    }
  }
  projekt->pi_Size = right - left;
  UpdateViewsAfterEdit(projekt, oldSize, left, right, VIEW_EDIT_EXTRACT, 0);
  // The range is set to the whole kept part only after the view update, which takes the edges in
  // old positions.
  projekt->pi_RangeInfo.ri_Left = 0;
  projekt->pi_RangeInfo.ri_Right = right - left;
  RgRedraw(projekt);
  IncProjektChangeCount(projekt);
  projekt->pi_SizeChanged = 1;
  CreateUndoProjekt(projekt);
  return 0;
}

int32_t OverwriteWithClipboard(ProjektInfo* projekt) {
  if (!projekt) return 0;
  ProjektInfo* clipboard = GetClipboardProjekt(projekt->pi_Type);
  if (!clipboard) {
    ShowMessageById(1521, RequesterBox::kOk);
    return 0;
  }
  if (clipboard == projekt) {
    ShowMessageById(1507, RequesterBox::kOk);
    return 0;
  }
  if (clipboard->pi_Size <= 0) {
    ShowMessageById(1522, RequesterBox::kOk);
    return 0;
  }
  if (CheckProjektTrackFormatsMatch(projekt, clipboard) && projekt->pi_Type == PROJEKT_MEDIA) {
    const int32_t cursor = projekt->pi_RangeInfo.ri_Left;
    // Overwriting does not grow the project: with size 1000, cursor 800 and a clipboard of 500,
    // 200 frames are written. A cursor at or past the end gives zero or less, and the test below
    // then copies nothing.
    const int64_t frames = std::min<int64_t>(clipboard->pi_Size, int64_t{projekt->pi_Size} - cursor);
    RgForEachTrackPair(projekt, clipboard, [&](SampleInfo* track, SampleInfo* clipTrack) {
      const int64_t ch = RgChannels(track);
      // Samples are copied as they are, so a track pair with different bit depths is left alone.
      if (frames > 0 && cursor >= 0 && track->si_Bits == clipTrack->si_Bits)
        CopySampleMemDown(clipTrack, track, 0, cursor * ch, frames * ch, 1546);
      return true;
    });
  }
  RgRedraw(projekt);
  IncProjektChangeCount(projekt);
  return 1;
}

// The span of the movie's selected objects and a new clipboard of its length:
// -1 without a selection, 0 when the clipboard cannot be made (the user is
// told), 1 with the clipboard.
static int32_t RgSelectionClipboard(ProjektInfo* projekt, int32_t* start, int32_t* end, ProjektInfo** clipboard) {
  *start = projekt->pi_Size;
  *end = 0;
  // The span starts out reversed, with the start at the project's end and the end at 0, so that
  // the first selected object can set both. Selections at 300..500 and 400..900 give 300..900.
  int32_t selected = 0;
  RgForEachTrack(projekt, [&](SampleInfo* track) { selected += GetTrackSelectionExtent(track, start, end); });
  if (selected == 0 || *end <= *start) return -1;
  *clipboard = CreateClipboardProjekt(projekt, *end - *start);
  if (!*clipboard) {
    ShowMessageById(1521, RequesterBox::kOk);
    return 0;
  }
  return 1;
}

// Movies only, since media projects have no objects to select. The clipboard spans from the first
// selected start to the last selected end, which keeps the distances between the objects.
int32_t CopySelectedObjectsToClipboard(ProjektInfo* projekt) {
  if (!projekt || projekt->pi_Type != PROJEKT_MOVIE) return 0;
  if (RgIsOwnClipboard(projekt)) {
    ShowMessageById(1502, RequesterBox::kOk);
    return 0;
  }
  int32_t start = 0, end = 0;
  ProjektInfo* clipboard = nullptr;
  if (int32_t made = RgSelectionClipboard(projekt, &start, &end, &clipboard); made <= 0) return made < 0 ? 0 : 0;
  RgForEachTrackPair(projekt, clipboard, [&](SampleInfo* track, SampleInfo* clipTrack) {
    return CopySelectedTrackObjectsInRange(track, clipTrack, start, end) != 0;
  });
  CopyRangesInSpan(projekt, clipboard, start, end);
  CopyMarkersOfRange(projekt, clipboard, start, end);
  RgResetClipboardView(clipboard);
  IncProjektChangeCount(projekt);
  NotifyObjectChanged(clipboard, projekt, 20, 0);
  return 1;
}

int32_t CutSelectedObjectsToClipboard(ProjektInfo* projekt) {
  if (!projekt) return 1;
  if (projekt->pi_Type != PROJEKT_MOVIE) return 0;
  if (RgIsOwnClipboard(projekt)) {
    ShowMessageById(1503, RequesterBox::kOk);
    return 0;
  }
  int32_t start = 0, end = 0;
  ProjektInfo* clipboard = nullptr;
  // Having nothing selected counts as done and returns 1; only a clipboard that could not be made
  // returns 0.
  if (int32_t made = RgSelectionClipboard(projekt, &start, &end, &clipboard); made <= 0) return made < 0 ? 1 : 0;
  RgForEachTrackPair(projekt, clipboard, [&](SampleInfo* track, SampleInfo* clipTrack) {
    // The objects leave their tracks but the time behind them is not closed up, unlike in
    // CutRange; the project's size stays as it is.
    MoveSelectedObjectsToTrack(track, clipTrack, start);
    return true;
  });
  CopyRangesInSpan(projekt, clipboard, start, end);
  CopyMarkersOfRange(projekt, clipboard, start, end);
  RgRedraw(projekt);
  IncProjektChangeCount(projekt);
  NotifyObjectChanged(clipboard, projekt, 21, 0);
  CreateUndoProjekt(projekt);
  return 1;
}

// Tells whether a clipboard object pasted at the position would begin inside an object of the
// paired track.
bool FindPasteOverlap(ProjektInfo* projekt, ProjektInfo* clipboard, int32_t pos) {
  if (!projekt || !clipboard) return false;
  bool overlap = false;
  RgForEachTrackPair(projekt, clipboard, [&](SampleInfo* track, SampleInfo* clipTrack) {
    for (PlayListEntry* clip : ObjectsOf(clipTrack)) {
      if (overlap) break;
      const int64_t at = int64_t{pos} + clip->ple_StartZeit;
      for (PlayListEntry* object : ObjectsOf(track)) {
        // The end is exclusive: with an object at 1000..1500, a clip landing at 1000 or 1499
        // overlaps, one landing at 1500 does not.
        if (object->ple_StartZeit <= at && at < object->ple_EndZeit) {
          overlap = true;
          break;
        }
      }
    }
    return !overlap;
  });
  return overlap;
}

// Adds the clipboard's objects to the tracks from firstTrack on without moving what is there. With
// firstTrack 2, clipboard track 0 goes to track 2 and track 1 to track 3. On failure, objects
// already inserted stay, so a caller that needs all or nothing must hold a snapshot, as
// PasteClipboard does.
int32_t PasteObjectsAt(ProjektInfo* projekt, int32_t pos, int32_t firstTrack, ProjektInfo* clipboard) {
  if (!projekt || !clipboard || firstTrack < 0 || firstTrack >= projekt->pi_SampleInfos) return 0;
  if (clipboard->pi_Type == PROJEKT_MOVIE) RenewGroupIdsUsedElsewhere(clipboard);
  MinNode* trackNode = GetNthNode(&projekt->pi_SampleInfoList, projekt->pi_SampleInfos, firstTrack);
  MinNode* clipNode = GetHead(&clipboard->pi_SampleInfoList);
  int32_t result = 1;
  for (int32_t t = firstTrack, c = 0; trackNode && clipNode && t < projekt->pi_SampleInfos && c < clipboard->pi_SampleInfos;
       ++t, ++c, trackNode = GetSucc(trackNode), clipNode = GetSucc(clipNode)) {
    auto* track = TrackOfNode(trackNode);
    // Both lists still advance past a locked track, so its clipboard track is left out instead of
    // sliding to the next one.
    if (RgLocked(track)) continue;
    if (!InsertTrackObjectsCopySorted(TrackOfNode(clipNode), track, pos)) {
      result = 0;
      break;
    }
  }
  AdjustProjektSize(projekt, 0, 0, 0);
  IncProjektChangeCount(projekt);
  NotifyObjectChanged(clipboard, projekt, 22, 0);
  return result;
}

// Lays the clipboard over the project at the snapped range start, in contrast to InsertClipboard,
// which opens a gap. The user must agree when an overlap is found.
int32_t PasteClipboard(ProjektInfo* projekt, bool makeUndo) {
  if (!projekt) return 0;
  ProjektInfo* clipboard = RgClipboardToPaste(projekt);
  if (!clipboard) return 0;
  const int32_t pos = RgSnap(projekt, projekt->pi_RangeInfo.ri_Left);
  if (clipboard->pi_Size <= 0) {
    ShowMessageById(1522, RequesterBox::kOk);
    return 0;
  }
  if (FindPasteOverlap(projekt, clipboard, pos) && AskTwoChoices(GetResString(3568), 2719, 1583) != 1) return 0;
  EditSnapshot before(projekt);
  if (!before.IsValid()) return 0;
  const int32_t oldSize = projekt->pi_Size;
  // PasteObjectsAt raises the count even when it fails, so the old value is kept to be put back
  // together with the snapshot.
  const int32_t changesBefore = GetProjektChangeCount(projekt);
  ClearObjectFlagsInProjekt(projekt, PLE_SELECTED);
  if (!PasteObjectsAt(projekt, pos, 0, clipboard)) {
    before.Restore();
    SetProjektChangeCount(projekt, changesBefore);
    RgRedraw(projekt);
    return 0;
  }
  // The range covers the pasted part but ends at the old project end at the latest: position 900,
  // a clipboard of 300 and an old size of 1000 give 1000.
  projekt->pi_RangeInfo.ri_Right =
      static_cast<int32_t>(std::min<int64_t>(oldSize, int64_t{pos} + clipboard->pi_Size));
  AdjustProjektSize(projekt, 0, 0, 0);
  NotifyObjectChanged(clipboard, projekt, 22, 0);
  if (makeUndo) CreateUndoProjekt(projekt);
  RgRedraw(projekt);
  return 1;
}
