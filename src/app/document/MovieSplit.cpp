/*
 * Copies a span of a movie into a newly created one and names the copy after its source.
 * SplitMovieAtStartMarker works out the span from the movie's range and calls CopyRangeToNewMovie,
 * which copies track by track, then sets markers, name, change count and undo state. A split
 * leaves the source's objects in place; they are taken out only when remove is set.
 */
#include "app/document/MovieSplit.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/document/CBex4Doc.h"
#include "app/document/ProjektLife.h"
#include "arranger/view/DrawModes.h"
#include "core/memory/MinList.h"
#include "model/edit/RangeCopy.h"
#include "model/edit/RangeEdits.h"
#include "model/edit/TrackRanges.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Undo.h"
#include "model/records/ViewServices.h"
#include "model/services/NewMovies.h"
#include "platform/mfc/WinApp.h"
#include "records/Projekt.h"
#include "records/Ranges.h"

namespace {

constexpr UINT ID_SWITCH_INTERFACE_MODE = 33475;

void NameAfter(ProjektInfo* copy, const ProjektInfo* movie) {
  std::string base = movie->pi_FileName;
  // Only the last extension goes, and a name that merely begins with a dot is kept whole.
  // "Trip.LRF" becomes "Trip_", then "Trip_01.LRF" if no open movie has that name.
  if (const size_t dot = base.find_last_of('.'); dot != std::string::npos && dot > 0) base.resize(dot);
  base += '_';
  const int32_t number = FindFreeProjektNumber(base.c_str());
  if (number <= 0) return;  // every number is taken: the new movie keeps its own name
  std::snprintf(copy->pi_FileName, sizeof(copy->pi_FileName), "%.250s%02d.LRF", base.c_str(), number);
  if (CBex4Doc* doc = FindDocumentOfProjekt(copy)) doc->SetTitle(copy->pi_FileName);
  views::UpdateProjektInfoText(copy, 0);
}

}  // namespace

ProjektInfo* CopyRangeToNewMovie(ProjektInfo* movie, int32_t from, int32_t to, bool remove) {
  if (!movie || movie->pi_Type != PROJEKT_MOVIE || to <= from) return nullptr;
  ProjektInfo* copy = CreateNewProjekt(nullptr, NEW_MOVIE_UPDATE_DISC);
  if (!copy) return nullptr;
  MinNode* source = GetHead(&movie->pi_SampleInfoList);
  MinNode* target = GetHead(&copy->pi_SampleInfoList);
  // Tracks are paired by position, and the walk ends with the shorter list.
  for (int32_t i = 0; source && target && i < movie->pi_SampleInfos && i < copy->pi_SampleInfos;
       ++i, source = GetSucc(source), target = GetSucc(target)) {
    // Objects that only touch the span would arrive without length.
    SampleInfo* track = TrackOfNode(source);
    // Moves on to each new copy, so the next object is placed relative to it; a copy that fails
    // leaves it where it was.
    PlayListEntry* after = ObjectOfNode(GetHead(&TrackOfNode(target)->si_PlayListEntryList));
    for (PlayListEntry* object : ObjectsOf(track))
      if (object->ple_EndZeit > from && object->ple_StartZeit < to)
        if (PlayListEntry* copied = CopyObjectClipped(track, TrackOfNode(target), object, after, from, to, kRangeCopyFlags))
          after = copied;
  }
  // The new movie may grow to the length of the span but never shrinks.
  copy->pi_Size = std::max(copy->pi_Size, to - from);
  SetStartAndEndMarkers(copy, GetFirstObjectStartTime(copy), GetEndOfLastObject(copy, true));
  NameAfter(copy, movie);
  if (remove) {
    // DeleteRange works on the movie's own range, so the span is set there first. It runs after
    // the copying, which still needs the objects.
    movie->pi_RangeInfo.ri_Left = from;
    movie->pi_RangeInfo.ri_Right = to;
    DeleteRange(movie, kDeleteRangeText);
  }
  IncProjektChangeCount(copy);
  CreateUndoProjekt(copy);
  views::RedrawProjektViews(copy, 1);
  return copy;
}

ProjektInfo* SplitMovieAtStartMarker(ProjektInfo* movie) {
  if (!movie) return nullptr;
  const bool storyboard = GetInterfaceModeFlag();
  // The span ends at the last object, whatever the right marker was. If the left marker lies at or
  // behind that end, no copy is made and null is returned.
  movie->pi_RangeInfo.ri_Right = GetEndOfLastObject(movie, true);
  const int32_t from = static_cast<int32_t>(views::SnapPositionInActiveView(movie, movie->pi_RangeInfo.ri_Left, 0.5, 6));
  const int32_t to = static_cast<int32_t>(views::SnapPositionInActiveView(movie, movie->pi_RangeInfo.ri_Right, 1.0, 6));
  ProjektInfo* copy = CopyRangeToNewMovie(movie, from, to, false);
  SetStartAndEndMarkers(movie, GetFirstObjectStartTime(movie), GetEndOfLastObject(movie, true));
  views::RedrawProjektViews(movie, 1);
  // Compared with the mode noted at the start, because the command switches the mode and must run
  // only if it changed on the way.
  if (GetInterfaceModeFlag() != storyboard)
    if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, ID_SWITCH_INTERFACE_MODE, 0);
  return copy;
}
