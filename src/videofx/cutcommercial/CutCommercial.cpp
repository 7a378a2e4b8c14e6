/*
 * Searches a video track for ad blocks, marks them in the media projects, and cuts along such
 * markers. Setup comes first and fixes movie, track, range and mode. Run then goes through three
 * steps: Scan gathers evidence from frames, BuildAdBlocks turns it into candidate blocks, and
 * PlaceCommercialMarkers refines them, drops short ones and writes the markers. Cutting is
 * separate: CutAtMarker and CutAllCommercials pick markers and leave the splitting and removing to
 * CutCommercial. The steps share the working range, the candidates, the stop flag and the analysis
 * of the current and the previous frame.
 */
#include "videofx/cutcommercial/CutCommercial.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/samples/Progress.h"
#include "core/text/ResString.h"
#include "core/text/TimeFormat.h"
#include "formats/video/FrameAccess.h"
#include "model/edit/BlockOperations.h"
#include "model/edit/SplitDelete.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "model/records/Undo.h"
#include "model/records/ViewServices.h"
#include "platform/ui/User.h"
#include "records/Ranges.h"
#include "video/media/MediaReaders.h"
#include "videofx/cutcommercial/CommercialMarkers.h"
#include "videofx/cutcommercial/FrameAnalysis.h"
#include "videofx/scenerecognition/SceneRecognition.h"

namespace {

MarkerListEntry* MarkerOfNode(MinNode* node) { return reinterpret_cast<MarkerListEntry*>(node); }
MarkerListEntry* FirstMarker(ProjektInfo* project) {
  return project ? MarkerOfNode(FirstNode(&project->pi_CursorList)) : nullptr;
}
MarkerListEntry* NextMarker(MarkerListEntry* marker) {
  return marker ? MarkerOfNode(NextNode(&marker->mle_MinNode)) : nullptr;
}

// pi_Periods serves as samples per second, with 44100 when it is not set: 0.5 seconds at 48000
// gives 24000.
int32_t Seconds(const ProjektInfo* movie, double seconds) {
  return static_cast<int32_t>(seconds * (movie && movie->pi_Periods > 0 ? movie->pi_Periods : 44100));
}

// The drawn end of an object: its end less the overlap with the next one.
int32_t DrawnEnd(const PlayListEntry* object) { return object->ple_EndZeit - std::max(object->ple_EndOverlapLength, 0); }

int32_t Length(const BlackSegment& s) { return s.End - s.Start; }

}  // namespace

PlayListEntry* FindVideoObjectAt(ProjektInfo* movie, SampleInfo* track, int32_t position, uint32_t kindFlags) {
  if (!movie || !track) return nullptr;
  // Has to run first, because DrawnEnd reads the overlap lengths it brings up to date. Where two
  // objects overlap, the later one is found: with one at 0..1000 overlapping by 200 and the next
  // from 800, position 850 belongs to the second.
  views::UpdateObjectOverlapRanges(movie, track);
  for (PlayListEntry* object : ObjectsOf(track))
    if (object->ple_StartZeit <= position && position < DrawnEnd(object) && (ObjectKind(object) & kindFlags))
      return object;
  return nullptr;
}

// ------------------------------------------------------------ set-up and helpers

bool CCutCommercial::Setup(ProjektInfo* searchMovie, SampleInfo* searchTrack, bool wholeMovie, bool recording,
                           bool bars, float value) {
  movie = searchMovie;
  if (!movie) return false;
  track = searchTrack;
  // Without a given track, the track of the first selected object is taken, then the movie's
  // first. A movie without tracks leaves it null, which Run and the cutting check for themselves.
  if (!track) {
    SampleInfo* selectedTrack = nullptr;
    if (GetFirstSelectedObject(movie, &selectedTrack) && selectedTrack)
      track = selectedTrack;
    else
      track = FirstTrack(movie);
  }
  if (wholeMovie) {
    rangeStart = GetFirstObjectStartTime(movie);
    rangeEnd = GetEndOfLastObject(movie, false);
  } else {
    rangeStart = GetStartMarkerPos(movie);
    rangeEnd = GetEndMarkerPos(movie);
  }
  // Two ranges are kept: rangeStart and rangeEnd stay as asked for, while the working range is
  // narrowed by Run and shortened by cuts. MarkCommercial needs both to carry a block out to the
  // real limits.
  workStart = rangeStart;
  workEnd = rangeEnd;
  useRecordingAnalysis = recording;
  blackBars = bars;
  blackValue = value;
  return true;
}

bool CCutCommercial::IsAnalysableVideoObject(PlayListEntry* object) {
  if (!object || !object->ple_SourceProjekt || !GetProjectReader(object->ple_SourceProjekt)) return false;
  // The kind must be exactly video here, whereas FindVideoObjectAt accepts an object that has any
  // of the wanted flags.
  if (ObjectKind(object) != SF_VIDEO) return false;
  // Touching the range is enough. For a range of 1000..2000, an object at 500..1000 passes and one
  // at 0..999 does not.
  const bool startsOrEndsAfter = object->ple_StartZeit >= workStart || object->ple_EndZeit >= workStart;
  const bool rangeReaches = workEnd >= object->ple_StartZeit || workEnd >= object->ple_EndZeit;
  return startsOrEndsAfter && rangeReaches;
}

bool CCutCommercial::CheckStop() {
  // The flag stays set once raised, so all the nested loops end one after another; Run clears it
  // at its start and after undoing a stopped search.
  if (shell::IsKeyDown(VK_ESCAPE) || (stopButton && stopButton())) stopRequested = true;
  return stopRequested;
}

int32_t CCutCommercial::FrameLength(ProjektInfo* media) const {
  VideoStreamInfo info{};
  double rate = 25.0;
  if (ReadProjectReaderInfo(media, &info) && info.vsi_FrameRate > 0) rate = info.vsi_FrameRate;
  const int32_t periods = movie && movie->pi_Periods > 0 ? movie->pi_Periods : 44100;
  // Cut down to whole samples: 44100 at 25 frames a second gives 1764. The minimum of 1 matters
  // because loops use this as their step and would otherwise stand still.
  return std::max(1, static_cast<int32_t>(periods / rate));
}

std::vector<PlayListEntry*> CCutCommercial::AnalysableObjectsFromRangeStart() {
  std::vector<PlayListEntry*> out;
  if (!track) return out;
  for (PlayListEntry* object : ObjectsOf(track))
    if (IsAnalysableVideoObject(object)) out.push_back(object);
  return out;
}

IJXVideoFrame* CCutCommercial::GetFrameAtSourcePos(int32_t position, ProjektInfo* media) {
  IJXVideoStream* reader = GetProjectReader(media);
  VideoStreamInfo info{};
  if (!reader || !ReadProjectReaderInfo(media, &info)) return nullptr;
  // Positions are converted with the movie's time base when there is one, otherwise with that of
  // the media.
  const ProjectTimeInfo time = GetProjektTimeInfo(movie ? movie : media);
  const LONGLONG ms = static_cast<LONGLONG>(ProjectSamplesToMs(&time, position));
  IJXVideoFrame* frame = nullptr;
  // 4:2:2 frames are asked for first. Whichever attempt succeeds, the caller owns the frame and
  // has to release it.
  if (VideoReader_GetFrame(reader, JX_SEEK_MS, ms, nullptr, &frame, 0, 0, &MEDIASUBTYPE_YUY2, 0, __FILE__, __LINE__) ==
          0 &&
      frame)
    return frame;
  // The reader's own format when it does not deliver 4:2:2.
  if (ReaderGetVideoFrame(reader, ms, &frame, 0, __FILE__, __LINE__) == S_OK && frame) return frame;
  return nullptr;
}

// The outcome is left in `current`. False means that no frame or no picture data was to be had, in
// which case `current` was not filled and its flags must not be read.
bool CCutCommercial::AnalyseAt(PlayListEntry* object, int32_t position, const CImageInfo* against, uint32_t request) {
  IJXVideoFrame* frame = GetFrameAtSourcePos(ArrangementToSourcePos(object, position), object->ple_SourceProjekt);
  if (!frame) return false;
  bool done = false;
  if (BITMAPINFOHEADER* dib = frame->GetColorLpbi()) {
    current.Analyse(dib, against, request);
    done = true;
  }
  frame->Release();
  return done;
}

// ------------------------------------------------------------ the search

int32_t CCutCommercial::Run() {
  // The result is the number of blocks marked, 0 also when there is nothing to search, and -1 when
  // the user stopped the search.
  if (!movie || !track) return 0;
  stopRequested = false;
  candidates.clear();
  // What a stopped search puts back: each media's commercial markers and black breaks.
  struct Kept {
    std::vector<std::pair<int32_t, int32_t>> markers;  // type, source position
    std::vector<BlackSegment> breaks;
  };
  std::vector<std::pair<ProjektInfo*, Kept>> kept;
  // Collected before Scan clears breaks and removes markers, so the snapshot shows the state from
  // before the search.
  for (PlayListEntry* object : AnalysableObjectsFromRangeStart()) {
    ProjektInfo* media = object->ple_SourceProjekt;
    // Several objects may come from one media, which needs to be kept just once.
    if (std::any_of(kept.begin(), kept.end(), [&](const auto& k) { return k.first == media; })) continue;
    Kept k;
    for (MarkerListEntry* m = FirstMarker(media); m; m = NextMarker(m))
      if (IsCommercialMarker(m)) k.markers.push_back({m->mle_Type, m->mle_StartSample});
    k.breaks = ProjektFrameAnalysis(media)->BlackSegments;
    kept.push_back({media, std::move(k)});
  }
  const int32_t savedStart = workStart, savedEnd = workEnd;
  // The search leaves out one second at each end of the range. A block that reaches such a
  // narrowed limit is extended to the full range again in MarkCommercial. A range of two seconds
  // or less leaves Scan with nothing to do.
  workStart += movie->pi_Periods;
  workEnd -= movie->pi_Periods;
  Scan();
  BuildAdBlocks();
  const int32_t found = PlaceCommercialMarkers();
  workStart = savedStart;
  workEnd = savedEnd;
  candidates.clear();
  // The search's own markers go; the views copy the media's markers back.
  DeleteCommercialMarkers(movie, true);
  if (stopRequested) {
    stopRequested = false;
    for (auto& [media, k] : kept) {
      // The markers that the stopped search had already set go first; otherwise they would stand
      // beside the restored ones.
      DeleteCommercialMarkers(media, false);
      for (auto [type, position] : k.markers) AddCommercialMarker(media, position, type == MARKER_COMM_START, -1);
      ProjektFrameAnalysis(media)->BlackSegments = k.breaks;
    }
    return -1;
  }
  return found;
}

void CCutCommercial::Scan() {
  // There are two kinds of evidence. With black bars, frames are sampled at a coarse step and test
  // points are set in the movie; without them, every frame is tested and runs of black frames go
  // into the media's analysis. With a recording's stored analysis, old markers are removed but no
  // frame is read.
  if (!movie || !track || workEnd <= workStart) return;
  std::vector<PlayListEntry*> objects = AnalysableObjectsFromRangeStart();
  current.Reset();
  current.darkLevel = blackValue;
  StartProgressWithText(workStart, workEnd, GetResString(3516), 0, 0, 0);
  if (blackBars) {
    const int32_t step = Seconds(movie, kCommercialBorderStep);
    int32_t position = workStart;
    for (PlayListEntry* object : objects) {
      if (stopRequested) break;
      current.geometryPending = 1;
      RemoveCommercialMarkersInRange();
      if (useRecordingAnalysis) continue;
      // The position carries over from object to object, so a stretch where two objects overlap is
      // not sampled twice.
      position = std::max(position, object->ple_StartZeit);
      const int32_t end = std::min(object->ple_EndZeit, workEnd);
      while (position < end && !stopRequested) {
        if (AnalyseAt(object, position, nullptr, IMAGEINFO_BLACK | IMAGEINFO_BORDERS)) {
          // In a film with bars, a frame that is neither black nor bordered stands out as a
          // possible ad, and its position becomes a test point. CandidatesFromMidMarkers later
          // joins these points.
          if (!(current.resultFlags & (IMAGEINFO_BLACK | IMAGEINFO_BORDERS))) AddCommMidMarker(movie, position);
          previous.Assign(current);
          current.Reset();
        }
        position += step;
        SetProgress(position, 1);
        CheckStop();
      }
    }
  } else {
    // Cleared in a pass of its own before any frame is read. Two objects can share a media, and
    // clearing inside the loop below would throw away what the first of them had found.
    if (!useRecordingAnalysis)
      for (PlayListEntry* object : objects) ProjektFrameAnalysis(object->ple_SourceProjekt)->BlackSegments.clear();
    for (PlayListEntry* object : objects) {
      if (stopRequested) break;
      ProjektInfo* media = object->ple_SourceProjekt;
      const int32_t step = FrameLength(media);
      // -1 means that no black run is open. A run of a single frame never sets runEnd, and the
      // start then serves as its end.
      int32_t runStart = -1, runEnd = -1;
      current.geometryPending = 1;
      RemoveCommercialMarkersInRange();
      if (useRecordingAnalysis) continue;
      const ProjectTimeInfo time = GetProjektTimeInfo(media);
      FrameAnalysisInfo* info = ProjektFrameAnalysis(media);
      const int32_t end = std::min(object->ple_EndZeit, workEnd);
      for (int32_t position = std::max(object->ple_StartZeit, workStart); position < end && !stopRequested;
           position += step) {
        // A frame that cannot be read neither extends nor ends a run.
        if (AnalyseAt(object, position, &previous, IMAGEINFO_BLACK)) {
          // Adding 0.5 before the cast rounds to the nearest frame, so that 99.9999 counts as
          // frame 100 and not as 99.
          const int32_t frame =
              static_cast<int32_t>(SamplesToFrames(&time, ArrangementToSourcePos(object, position)) + 0.5);
          if (current.resultFlags & IMAGEINFO_BLACK) {
            if (runStart < 0)
              runStart = frame;
            else
              runEnd = frame;
          } else if (runStart >= 0) {
            // The first frame that is not black closes the run: black at 100, 101 and 102 and
            // clear at 103 stores 100..102. Segments have to stay sorted, as
            // CandidatesFromBlackSegments measures the gaps between neighbours.
            InsertBlackSegmentSorted(info->BlackSegments, BlackSegment{runStart, runEnd < 0 ? runStart : runEnd, 0});
            runStart = runEnd = -1;
          }
          previous.Assign(current);
          current.Reset();
        }
        SetProgress(position, 1);
        CheckStop();
      }
    }
  }
  EndProgress();
}

// True means that `found` holds raw pieces which BuildAdBlocks still has to join. False means that
// finished blocks went straight into `candidates`.
bool CCutCommercial::GatherCandidates(std::vector<BlackSegment>& found) {
  if (!useRecordingAnalysis && blackBars) {
    CandidatesFromMidMarkers(found);
    return true;
  }
  bool fromEvents = false;
  for (PlayListEntry* object : AnalysableObjectsFromRangeStart()) {
    const FrameAnalysisInfo* info = ProjektFrameAnalysis(object->ple_SourceProjekt);
    // With stored analysis, the border events are used when there are no black segments, or when
    // bars are expected and events exist. In the other cases the black segments decide.
    if (useRecordingAnalysis && (info->BlackSegments.empty() || (blackBars && !info->Events.empty()))) {
      CandidatesFromBorderEvents(object, found);
      fromEvents = true;
    } else {
      CandidatesFromBlackSegments(object);
    }
  }
  return fromEvents;
}

void CCutCommercial::CandidatesFromMidMarkers(std::vector<BlackSegment>& found) {
  const int32_t gap = Seconds(movie, kCommercialMidGap);
  // The neighbour search leaves out its starting position, so starting one sample earlier lets a
  // point exactly at workStart count. The loop below relies on the same rule to move on from each
  // point.
  MarkerListEntry* m = FindNeighbourCursorEntry(movie, workStart - 1, 1, MARKER_COMM_MID, -1);
  while (m) {
    const int32_t first = m->mle_StartSample;
    int32_t last = first;
    MarkerListEntry* next = FindNeighbourCursorEntry(movie, last, 1, MARKER_COMM_MID, -1);
    // Points are chained by the distance to the last one, not to the first. With a gap limit of
    // 100, points at 0, 80, 150 and 400 give 0..150 and 400..400.
    while (next && next->mle_StartSample - last <= gap) {
      last = next->mle_StartSample;
      next = FindNeighbourCursorEntry(movie, last, 1, MARKER_COMM_MID, -1);
    }
    found.push_back(BlackSegment{first, last, 0});
    m = next;
  }
}

void CCutCommercial::CandidatesFromBorderEvents(PlayListEntry* object, std::vector<BlackSegment>& found) {
  ProjektInfo* media = object->ple_SourceProjekt;
  const FrameAnalysisInfo* info = ProjektFrameAnalysis(media);
  // A candidate needs an opening and a closing event.
  if (info->Events.size() < 2) return;
  // The stored analysis overrules the setting from Setup. The new value also steers what follows:
  // the gap limit in BuildAdBlocks and the choice made for the remaining objects in
  // GatherCandidates.
  blackBars = info->HasBlackBars != 0;
  // In a film with bars, an ad opens where the picture turns normal; in a film without bars, it
  // opens where borders appear.
  const int32_t opening = blackBars ? FRAMESTATE_NORMAL : FRAMESTATE_BORDERS;
  const ProjectTimeInfo time = GetProjektTimeInfo(media);
  const double offset = ProjectMsToSamples(&time, info->StartOffsetMs);
  int32_t open = -1;
  for (const FrameStateEvent& e : info->Events) {
    if (e.Type == opening) {
      // A repeated opening replaces the earlier one: openings at 100 and 120 with a close at 300
      // give 120..300.
      open = e.Frame;
      continue;
    }
    if (open < 0) continue;  // a closing event without an open candidate
    int32_t start = static_cast<int32_t>(FramesToSamples(&time, open) - offset);
    int32_t end = static_cast<int32_t>(FramesToSamples(&time, e.Frame) - offset);
    open = -1;
    // One end inside the object is enough, and the other is then pulled to the object's border:
    // for an object at 1000..5000, the candidate 500..2000 becomes 1000..2000.
    const bool startInside = start >= object->ple_StartSample && start < object->ple_EndSample;
    const bool endInside = end > object->ple_StartSample && end <= object->ple_EndSample;
    if (!startInside && !endInside) continue;
    start = std::max(start, object->ple_StartSample);
    end = std::min(end, object->ple_EndSample);
    start = static_cast<int32_t>(views::SnapPositionInActiveView(movie, SourceToArrangementPos(object, start), 0, 6));
    end = static_cast<int32_t>(views::SnapPositionInActiveView(movie, SourceToArrangementPos(object, end), 0, 6));
    const bool keepStart = start >= workStart && start < workEnd;
    const bool keepEnd = end > workStart && end <= workEnd;
    if (keepStart || keepEnd) found.push_back(BlackSegment{start, end, 0});
  }
}

void CCutCommercial::CandidatesFromBlackSegments(PlayListEntry* object) {
  ProjektInfo* media = object->ple_SourceProjekt;
  FrameAnalysisInfo* info = ProjektFrameAnalysis(media);
  std::vector<BlackSegment>& segments = info->BlackSegments;
  if (segments.size() < 2) return;
  std::vector<size_t> kept;
  // Segments count both of their end frames, so 100..102 is three frames long. Those over the
  // limit are left out of the chain, and gaps are then measured between the remaining ones. `kept`
  // holds indexes, so the stored list keeps its order.
  for (size_t i = 0; i < segments.size(); ++i) {
    const int32_t length = segments[i].End - segments[i].Start + 1;
    if (length < 1 || length > kCommercialMaxBreakFrames)
      segments[i].Flags |= BLACKSEGMENT_IGNORED;
    else
      kept.push_back(i);
  }
  const ProjectTimeInfo time = GetProjektTimeInfo(media);
  int32_t open = -1;
  for (size_t k = 0; k < kept.size(); ++k) {
    const BlackSegment& s = segments[kept[k]];
    // a is the gap to the previous break and b the gap to the next; 0 stands for no neighbour on
    // that side.
    const int32_t a = k == 0 ? 0 : s.Start - segments[kept[k - 1]].End;
    const int32_t b = k + 1 == kept.size() ? 0 : segments[kept[k + 1]].Start - s.End;
    // Breaks that lie close together form one block. With a chain gap of 1000, breaks at 100..102,
    // 600..602, 1100..1102 and 9000..9002 work like this: the first opens, the second continues,
    // the third has a far successor and closes 100..1102. The fourth opens but has no near
    // predecessor, so it yields no block.
    if (b <= kCommercialBreakChainGap) {
      if ((a >= kCommercialBreakChainGap || a == 0) && open < 0) open = s.Start;
      if (b != 0 && b < kCommercialBreakChainGap) continue;
    }
    if (a <= kCommercialBreakChainGap && open >= 0) {
      const int32_t start = SourceToArrangementPos(object, static_cast<int32_t>(FramesToSamples(&time, open)));
      const int32_t end = SourceToArrangementPos(object, static_cast<int32_t>(FramesToSamples(&time, s.End)));
      candidates.push_back(BlackSegment{start, end, 0});
      open = -1;
    }
  }
  // The flag belongs to this pass alone and is taken off again, since the segments stay in the
  // media's analysis.
  for (BlackSegment& s : segments) s.Flags &= ~BLACKSEGMENT_IGNORED;
}

void CCutCommercial::BuildAdBlocks() {
  std::vector<BlackSegment> found;
  if (!GatherCandidates(found)) return;
  // Growing a block looks at the entries next to it by index, so the list has to be in order of
  // position.
  std::sort(found.begin(), found.end(), [](const BlackSegment& a, const BlackSegment& b) { return a.Start < b.Start; });
  const int32_t longest = Seconds(movie, kCommercialMaxBlock);
  const int32_t gapLimit = Seconds(movie, kCommercialMidGap);
  // Just this mode limits the gap between joined pieces; in the others, the total length is the
  // one limit.
  const bool limitGap = useRecordingAnalysis && !blackBars;
  // Each round starts at the longest unused piece and grows it to both sides. With a longest block
  // of 500 and the pieces 0..100, 150..400 and 500..550, it starts at 150..400, takes in 0..100
  // across the gap of 50 and stops, as 0..550 would be too long. The next round makes 500..550 a
  // block of its own. Every round uses up at least one piece, so the loop ends.
  for (;;) {
    int best = -1;
    for (size_t i = 0; i < found.size(); ++i)
      if (!(found[i].Flags & BLACKSEGMENT_USED) && (best < 0 || Length(found[i]) > Length(found[best])))
        best = static_cast<int>(i);
    if (best < 0) break;
    int lo = best, hi = best;
    int32_t s = found[best].Start, e = found[best].End;
    for (;;) {
      const bool hasLeft = lo > 0 && !(found[lo - 1].Flags & BLACKSEGMENT_USED);
      const bool hasRight = hi + 1 < static_cast<int>(found.size()) && !(found[hi + 1].Flags & BLACKSEGMENT_USED);
      const int32_t leftGap = hasLeft ? s - found[lo - 1].End : 0;
      const int32_t rightGap = hasRight ? found[hi + 1].Start - e : 0;
      auto fits = [&](bool left) {
        // Minimum and maximum are needed because pieces may overlap or contain one another; a
        // neighbour by index need not reach further out.
        const int32_t ns = left ? std::min(s, found[lo - 1].Start) : s;
        const int32_t ne = left ? e : std::max(e, found[hi + 1].End);
        const int32_t gap = left ? leftGap : rightGap;
        return ne - ns <= longest && (!limitGap || gap <= gapLimit);
      };
      // The nearer neighbour first, the earlier one on equal gaps.
      bool order[2] = {true, false};
      if (hasRight && (!hasLeft || rightGap < leftGap)) std::swap(order[0], order[1]);
      bool grew = false;
      // When the nearer neighbour does not fit, the other side still gets its chance.
      for (bool left : order) {
        if ((left && !hasLeft) || (!left && !hasRight) || !fits(left)) continue;
        if (left) {
          --lo;
          s = std::min(s, found[lo].Start);
          found[lo].Flags |= BLACKSEGMENT_USED;
        } else {
          ++hi;
          e = std::max(e, found[hi].End);
          found[hi].Flags |= BLACKSEGMENT_USED;
        }
        grew = true;
        break;
      }
      if (!grew) break;
    }
    found[best].Flags |= BLACKSEGMENT_USED;
    // A lone test point has equal start and end and is dropped here.
    if (s < e) candidates.push_back(BlackSegment{s, e, 0});
  }
}

int32_t CCutCommercial::PlaceCommercialMarkers() {
  // previousEnd keeps the fine search of one block from reaching into the block before it, which
  // works only in order of position.
  std::sort(candidates.begin(), candidates.end(),
            [](const BlackSegment& a, const BlackSegment& b) { return a.Start < b.Start; });
  int32_t count = 0;
  int32_t previousEnd = -1;
  int32_t k = 0;
  const int32_t total = static_cast<int32_t>(candidates.size());
  for (auto it = candidates.begin(); it != candidates.end() && !stopRequested;) {
    ++k;
    int32_t start = it->Start, end = it->End;
    PlayListEntry* object = FindVideoObjectAt(movie, track, start, SF_VIDEO);
    const int32_t frame = FrameLength(object ? object->ple_SourceProjekt : nullptr);
    // The borders were sampled at a coarse step, so these candidates are refined by reading frames
    // again. Candidates from stored analysis or black segments keep their positions.
    if (object && !useRecordingAnalysis && blackBars) {
      const int32_t second = Seconds(movie, 1), two = Seconds(movie, 2), around = Seconds(movie, kCommercialFineRange);
      StartProgressWithText(0, total, GetResString(3517), k, total, 0);
      // The lower limit is the highest of four: the movie's start, the working range, one frame
      // behind the previous block, and the search distance before the candidate.
      int32_t low = std::max({0, workStart, previousEnd >= 0 ? previousEnd + frame : 0, start - around});
      // Two passes save frame reads. Steps of a second find the first ad frame at, say, 20 s; the
      // true start then lies after 19 s, and the second pass goes frame by frame from 18 s.
      int32_t found = FindBlockStart(object, start, low, second);
      start = FindBlockStart(object, found, std::max(low, found - two), frame);
      EndProgress();
      StartProgressWithText(0, total, GetResString(3518), k, total, 0);
      // An object's end is exclusive, so the object that holds the block's last sample is looked
      // up one sample earlier.
      PlayListEntry* last = FindVideoObjectAt(movie, track, std::max(start, end - 1), SF_VIDEO);
      if (!last) last = object;
      found = FindBlockEnd(last, end, std::min(workEnd, end + around), second);
      const int32_t limit = std::min(workEnd, found + two);
      const int32_t fine = FindBlockEnd(last, found, limit, frame);
      // The search returns the position of the last ad frame itself, and the block has to end
      // behind it, though not past the limit.
      end = fine + frame <= limit ? fine + frame : limit;
      EndProgress();
    }
    // Blocks below the minimum length leave the list unmarked, and they do not move previousEnd
    // either.
    if (end - start >= kCommercialMinBlock * movie->pi_Periods) {
      MarkCommercial(start, end);
      ++count;
      previousEnd = end;
      it->Start = start;
      it->End = end;
      ++it;
    } else {
      it = candidates.erase(it);
    }
  }
  return count;
}

// Walks upward from `low` and returns the first ad frame. When none is found, or the user stops,
// the result is `limit`, so the caller's estimate stands.
int32_t CCutCommercial::FindBlockStart(PlayListEntry* object, int32_t limit, int32_t low, int32_t step) {
  current.Reset();
  current.darkLevel = blackValue;
  current.geometryPending = 1;
  for (int32_t position = low; position < limit; position += step) {
    if (!object || position < object->ple_StartZeit || position >= object->ple_EndZeit) {
      // When the position leaves the object, the one covering it takes over, provided it shows the
      // same media. Otherwise the old object stays and IsAdFrame answers false for positions
      // outside it.
      PlayListEntry* covering = FindVideoObjectAt(movie, track, position, SF_VIDEO);
      if (covering && (!object || covering->ple_SourceProjekt == object->ple_SourceProjekt)) object = covering;
    }
    if (object && IsAdFrame(object, position)) return position;
    SetProgress(-step, 1);
    if (CheckStop()) break;
  }
  return limit;
}

// The mirror of FindBlockStart: it walks downward from `high`, so the first hit is the last ad
// frame, and `limit` is the lower bound and the fallback.
int32_t CCutCommercial::FindBlockEnd(PlayListEntry* object, int32_t limit, int32_t high, int32_t step) {
  current.Reset();
  current.darkLevel = blackValue;
  current.geometryPending = 1;
  for (int32_t position = high; position > limit; position -= step) {
    if (!object || position < object->ple_StartZeit || position >= object->ple_EndZeit) {
      PlayListEntry* covering = FindVideoObjectAt(movie, track, position, SF_VIDEO);
      if (covering && (!object || covering->ple_SourceProjekt == object->ple_SourceProjekt)) object = covering;
    }
    if (object && IsAdFrame(object, position)) return position;
    SetProgress(-step, 1);
    if (CheckStop()) break;
  }
  return limit;
}

bool CCutCommercial::IsAdFrame(PlayListEntry* object, int32_t position) {
  if (position < object->ple_StartZeit || position > object->ple_EndZeit) return false;
  // Carried across the reset, so the request stays pending until one frame has really been
  // analysed; after that it is 0 for the rest of the search.
  const uint32_t pending = current.geometryPending;
  current.Reset();
  current.geometryPending = pending;
  if (!AnalyseAt(object, position, &previous, IMAGEINFO_BORDERS)) return false;
  current.geometryPending = 0;
  const bool bordered = (current.resultFlags & IMAGEINFO_BORDERS) != 0;
  // An ad frame is one that differs from the film: without borders where the film has bars, with
  // borders where it has none.
  return bordered != blackBars;
}

void CCutCommercial::MarkCommercial(int32_t start, int32_t end) {
  if (PlayListEntry* first = FindVideoObjectAt(movie, track, start, SF_VIDEO)) {
    // A block that begins at the narrowed limit is taken to begin at the range's own start. With a
    // range from 0 and one second cut off, a start at 44100 becomes 0.
    const int32_t at = start <= workStart ? rangeStart : start;
    // Widening may point before the object, so the source position is held inside the part of the
    // media that the object shows; the end below is held in the same way.
    const int32_t source = std::max(ArrangementToSourcePos(first, at), first->ple_StartSample);
    AddCommercialMarker(first->ple_SourceProjekt, source, true, -1);
  }
  PlayListEntry* last = FindVideoObjectAt(movie, track, end, SF_VIDEO);
  // A block may end exactly where the last object ends, and no object covers that position any
  // more.
  if (!last) last = FindVideoObjectAt(movie, track, end - 1, SF_VIDEO);
  if (last) {
    const int32_t at = end >= workEnd ? rangeEnd : end;
    const int32_t source = std::min(ArrangementToSourcePos(last, at), last->ple_EndSample);
    AddCommercialMarker(last->ple_SourceProjekt, source, false, -1);
  }
}

void CCutCommercial::DetermineBlackBars() {
  if (!movie || !track) return;
  int32_t step = (workEnd - workStart) / 20;
  // Long ranges are tested at least every ten minutes: 100 minutes give a step of 5, while 300
  // minutes would give 15 and are held to 10.
  step = std::min(step, Seconds(movie, 600));
  int32_t tested = 0, bordered = 0;
  for (int32_t position = workStart; position <= workEnd; position += step) {
    PlayListEntry* object = FindVideoObjectAt(movie, track, position, SF_VIDEO);
    if (object && IsAnalysableVideoObject(object)) {
      current.Reset();
      current.geometryPending = 1;
      current.darkLevel = blackValue;
      if (AnalyseAt(object, position, nullptr, IMAGEINFO_BORDERS)) {
        ++tested;
        if (current.resultFlags & IMAGEINFO_BORDERS) ++bordered;
      }
    }
    // A range of fewer than 20 samples has no step: one test at its start.
    if (step <= 0) break;
  }
  // Three quarters of the tested frames must show borders, so 21 tests need 16. When no frame
  // could be tested, the comparison is 0 >= 0 and bars are assumed.
  blackBars = bordered >= 0.75 * tested;
}

bool CCutCommercial::RemoveCommercialMarkersInRange() {
  bool removed = false;
  PlayListEntry* object = FindVideoObjectAt(movie, track, workStart, SF_VIDEO);
  // The range may begin in a gap, and the walk then starts at the track's first visible object.
  if (!object && track) object = GetFirstVisibleObject(track);
  for (; object && object->ple_StartZeit < workEnd; object = GetNextVisibleObject(object)) {
    ProjektInfo* media = object->ple_SourceProjekt;
    if (!media) continue;
    // Walking one type is enough, as the partner is removed together with it. End markers are
    // walked only when no start marker follows the object's beginning, which covers a block whose
    // start lies before the object.
    const int32_t type =
        FindNeighbourCursorEntry(media, object->ple_StartSample - 1, 1, MARKER_COMM_START, -1) ? MARKER_COMM_START
                                                                                                 : MARKER_COMM_END;
    MarkerListEntry* m = FindNeighbourCursorEntry(media, object->ple_StartSample - 1, 1, type, -1);
    while (m && m->mle_StartSample >= object->ple_StartSample && m->mle_StartSample <= object->ple_EndSample) {
      MarkerListEntry* partner = FindCommercialPartner(media, m);
      const int32_t position = SourceToArrangementPos(object, m->mle_StartSample);
      const int32_t partnerPosition = partner ? SourceToArrangementPos(object, partner->mle_StartSample) : -1;
      // One end of the pair inside the range is enough to remove both.
      const bool inRange = (position >= workStart && position <= workEnd) ||
                           (partner && partnerPosition >= workStart && partnerPosition <= workEnd);
      // Saved before the deletion, because the search goes on from this position when the marker
      // itself may be gone.
      const int32_t after = m->mle_StartSample;
      if (inRange && partner) {
        DeleteCursorEntry(media, partner);
        DeleteCursorEntry(media, m);
        removed = true;
      }
      m = FindNeighbourCursorEntry(media, after, 1, type, -1);
    }
  }
  return removed;
}

// Counts single markers, so a complete block adds two. The walk ends at the first object that
// cannot be analysed.
int32_t CCutCommercial::CountCommercialMarkers() {
  int32_t count = 0;
  PlayListEntry* object = FindVideoObjectAt(movie, track, workStart, SF_VIDEO);
  for (; object && IsAnalysableVideoObject(object); object = GetNextVisibleObject(object)) {
    const int32_t from = ArrangementToSourcePos(object, workStart);
    const int32_t to = ArrangementToSourcePos(object, workEnd);
    for (MarkerListEntry* m = FirstMarker(object->ple_SourceProjekt); m; m = NextMarker(m))
      if (IsCommercialMarker(m) && m->mle_StartSample >= from && m->mle_StartSample <= to) ++count;
  }
  return count;
}

// ------------------------------------------------------------ the cutting

PlayListEntry* CCutCommercial::SplitAtPosition(PlayListEntry** object, int32_t position, bool wantRight) {
  PlayListEntry* o = object ? *object : nullptr;
  if (!o) return nullptr;
  // On a border nothing is split: the answer is the object itself or its visible neighbour, which
  // may be null. Inside, an object at 0..1000 split at 400 returns 400..1000 for the right side
  // and 0..400 for the left.
  if (wantRight) {
    if (position == o->ple_StartZeit) return o;
    if (position == o->ple_EndZeit) return GetNextVisibleObject(o);
  } else {
    if (position == o->ple_EndZeit) return o;
    if (position == o->ple_StartZeit) return GetPrevVisibleObject(o);
  }
  SampleInfo* objectTrack = GetTrackOfObject(movie, o);
  if (!objectTrack || position < o->ple_StartZeit || position > o->ple_EndZeit) return nullptr;
  // Looked up before the split and cut at the same position, so that the linked object keeps
  // matching the pieces above it.
  PlayListEntry* below = GetLinkedObjectBelow(movie, o);
  PlayListEntry* right = SplitObjectOnTrack(objectTrack, o, position);
  if (below) SplitObject(below, position);
  RenewGroupIdsOfMarkedObjects(movie);
  if (!right) return nullptr;
  if (wantRight) return right;
  // Wanting the left side, the caller's object becomes the right piece.
  *object = right;
  return o;
}

void CCutCommercial::RemoveBlock(PlayListEntry* piece, int32_t* removed) {
  if (!piece) return;
  *removed += piece->ple_EndZeit - piece->ple_StartZeit;
  // The linked object is found through the piece, so it has to go first.
  if (PlayListEntry* below = GetLinkedObjectBelow(movie, piece)) DeleteObject(movie, below);
  DeleteObject(movie, piece);
}

bool CCutCommercial::CutCommercial(PlayListEntry* object, MarkerListEntry* marker, bool deleteBlock) {
  if (!object || !marker || !IsCommercialMarker(marker)) return false;
  ProjektInfo* media = object->ple_SourceProjekt;
  MarkerListEntry* partner = FindCommercialPartner(media, marker);
  if (!partner) return false;
  // The walk goes from the marker toward its partner: to the right from a start, to the left from
  // an end. The side wanted from SplitAtPosition follows from that.
  const bool forward = marker->mle_Type == MARKER_COMM_START;
  const int32_t markerPosition = SourceToArrangementPos(object, marker->mle_StartSample);
  const int32_t partnerSource = partner->mle_StartSample;
  PlayListEntry* caller = object;
  PlayListEntry* piece = SplitAtPosition(&caller, markerPosition, forward);
  int32_t removed = 0;
  std::vector<PlayListEntry*> passed;
  // Compared in source positions, since the partner belongs to the media and the block may be
  // spread over several pieces of it.
  auto holds = [&](PlayListEntry* p) {
    return forward ? partnerSource <= p->ple_EndSample : partnerSource >= p->ple_StartSample;
  };
  while (piece && piece->ple_SourceProjekt == media && !holds(piece)) {
    // Pieces passed on the way lie wholly inside the block and are removed whole.
    passed.push_back(piece);
    piece = forward ? GetNextVisibleObject(piece) : GetPrevVisibleObject(piece);
  }
  if (!piece || piece->ple_SourceProjekt != media) return false;
  const int32_t partnerPosition = SourceToArrangementPos(piece, partnerSource);
  // CutCommercial accepts a partner inside the working range only, so callers have to set that
  // range before they cut.
  if (partnerPosition < workStart || partnerPosition > workEnd || partnerPosition == markerPosition) return false;
  // The inner piece: from the marker to the partner.
  PlayListEntry* inner = nullptr;
  // When the partner lies exactly on the near border of the piece, SplitAtPosition returns the
  // neighbour, which is already among the passed pieces. Removing it as the inner piece too would
  // delete it twice.
  const bool leavesNoInner = forward ? partnerPosition == piece->ple_StartZeit : partnerPosition == piece->ple_EndZeit;
  PlayListEntry* split = piece;
  if (forward) {
    inner = SplitAtPosition(&split, partnerPosition, false);
  } else {
    inner = SplitAtPosition(&split, partnerPosition, true);
  }
  if (!deleteBlock) return true;
  const int32_t blockStart = std::min(markerPosition, partnerPosition);
  const int32_t blockEnd = std::max(markerPosition, partnerPosition);
  for (PlayListEntry* p : passed) RemoveBlock(p, &removed);
  if (!leavesNoInner && inner) RemoveBlock(inner, &removed);
  (void)blockStart;
  // Everything behind the block moves back by what was removed.
  for (SampleInfo* t : TracksOf(movie))
    for (PlayListEntry* o : ObjectsOf(t))
      if (o->ple_StartZeit >= blockEnd) {
        // For a block at 1000..3000 with 2000 removed, an object at 3000 moves to 1000. All three
        // times shift by the same amount, so the object's length is unchanged.
        o->ple_StartZeit -= removed;
        o->ple_EndZeit -= removed;
        o->ple_TempEndZeit -= removed;
      }
  // The range ends earlier by the same amount, which keeps later cuts in CutAllCommercials inside
  // the stretch first asked for.
  workEnd -= removed;
  return true;
}

void CCutCommercial::CutAtMarker(MarkerListEntry* marker, bool deleteBlock) {
  if (!movie || !marker) return;
  // The whole movie becomes the working range, so that CutCommercial does not turn down a partner
  // outside the user's selection.
  workStart = 0;
  workEnd = std::max(movie->pi_Size, GetEndOfLastObject(movie, false));
  PlayListEntry* object = FindVideoObjectAt(movie, track, marker->mle_StartSample, SF_VIDEO);
  // An end marker may sit exactly on the end of its object, which no longer covers that position.
  if (!object && marker->mle_Type == MARKER_COMM_END)
    object = FindVideoObjectAt(movie, track, marker->mle_StartSample - 1, SF_VIDEO);
  if (!object) return;
  // The remembered position is preferred because the shown one may have been snapped. The match
  // below is exact to the sample and would miss otherwise.
  const int32_t reference = marker->mle_SourceRef ? CommercialSourceRef(marker) : marker->mle_StartSample;
  const int32_t source = ArrangementToSourcePos(object, reference);
  for (MarkerListEntry* m = FirstMarker(object->ple_SourceProjekt); m; m = NextMarker(m))
    if (IsCommercialMarker(m) && m->mle_StartSample == source) {
      CutCommercial(object, m, deleteBlock);
      // Leaves the loop after the one cut.
      return;
    }
}

void CCutCommercial::CutAllCommercials(bool deleteBlocks) {
  if (!movie || !track) return;
  PlayListEntry* object = FindVideoObjectAt(movie, track, workStart, SF_VIDEO);
  // A marker is cut once: the piece that begins at a COMM START just cut
  // does not cut again at it.
  std::set<MarkerListEntry*> cut;
  while (object) {
    // Fetched now, because a successful cut may delete the object.
    PlayListEntry* successor = GetNextVisibleObject(object);
    ProjektInfo* media = object->ple_SourceProjekt;
    // Starts one sample early, so that a marker on the object's first sample is found.
    MarkerListEntry* marker =
        media ? FindNeighbourCursorEntry(media, object->ple_StartSample - 1, 1, MARKER_COMM_START, -1) : nullptr;
    while (marker && marker->mle_StartSample < object->ple_EndSample) {
      const int32_t p = SourceToArrangementPos(object, marker->mle_StartSample);
      const int32_t after = marker->mle_StartSample;
      // Markers come in rising order, so the first one past the range ends the whole run.
      if (p >= workEnd) return;
      if (p >= workStart && !cut.count(marker)) {
        MarkerListEntry* partner = FindCommercialPartner(media, marker);
        if (CutCommercial(object, marker, deleteBlocks)) {
          cut.insert(marker);
          if (partner) cut.insert(partner);
          // The track has changed, so the walk goes on with whatever now lies just behind the cut
          // position: the material that moved up, or the split-off block when nothing was deleted.
          successor = FindVideoObjectAt(movie, track, p + 1, SF_VIDEO);
          break;
        }
      }
      // Reached when a marker lies before the range, was already used or could not be cut; the
      // next start in the same object is tried.
      marker = FindNeighbourCursorEntry(media, after, 1, MARKER_COMM_START, -1);
    }
    object = successor;
  }
}

void DeleteAdBreak(ProjektInfo* movie) {
  MarkerListEntry* marker = movie ? movie->pi_ActiveCursor : nullptr;
  if (!IsCommercialMarker(marker)) return;
  CCutCommercial cutter;
  // The range taken here does not matter, since CutAtMarker replaces it with the whole movie.
  // Setup is needed for the movie and the track.
  if (!cutter.Setup(movie, nullptr, false, false, true, kCommercialDefaultBlackValue)) return;
  cutter.CutAtMarker(marker, true);
  CreateUndoProjekt(movie);
  ++movie->pi_ChangeCount;
  views::RedrawProjektViews(movie, 1);
  // Has to come before the rebuild, which does nothing while a commercial marker is the active
  // cursor.
  movie->pi_ActiveCursor = nullptr;
  RebuildArrangementCommercialMarkers(movie, false);
  views::DrawMarkerInAllViews(movie);
}
