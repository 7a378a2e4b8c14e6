/*
 * Sorts the frames of a recording into normal, dark-bordered and black, and keeps the result as
 * state events and black segments. Start must come first, then AnalyseFrame with frame numbers
 * that don't decrease, then Finish, then Distribute, which splits the lists among the recorded
 * files. The recorder's frames arrive through FeedRecorderFrameAnalysis at one shared analysis
 * object. The per-media record is created on first request, and the ad dialog later reads its
 * threshold and black bar flag.
 */
#include "videofx/cutcommercial/FrameAnalysis.h"

#include <algorithm>
#include <cmath>

#include "core/text/TimeFormat.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "project/avd/ProjektDescription.h"
#include "records/Ranges.h"

void InitFrameAnalysisInfo(FrameAnalysisInfo* info) {
  if (!info) return;
  info->StartOffsetMs = 0;
  info->Threshold = 5.0f;
  info->Mode = 1;
  info->HasBlackBars = 1;
  info->Events.clear();
  info->BlackSegments.clear();
}

// The record itself stays allocated and attached to its media; what goes is the content of its
// lists.
void FreeFrameAnalysisInfo(FrameAnalysisInfo* info) {
  if (!info) return;
  info->Events.clear();
  info->Events.shrink_to_fit();
  info->BlackSegments.clear();
  info->BlackSegments.shrink_to_fit();
}

// Asking for the record creates it, so a non-null result says nothing about a recording having
// been analysed; HasStoredAnalysis answers that.
FrameAnalysisInfo* ProjektFrameAnalysis(ProjektInfo* media) {
  if (!media) return nullptr;
  if (!media->pi_FrameAnalysisInfo) {
    auto* info = new FrameAnalysisInfo();
    InitFrameAnalysisInfo(info);
    media->pi_FrameAnalysisInfo = info;
  }
  return static_cast<FrameAnalysisInfo*>(media->pi_FrameAnalysisInfo);
}

bool HasStoredAnalysis(const ProjektInfo* media) {
  const auto* info = media ? static_cast<const FrameAnalysisInfo*>(media->pi_FrameAnalysisInfo) : nullptr;
  if (!info) return false;
  if (!info->Events.empty()) return true;
  // Black segments without the recorded flag don't count as a stored analysis.
  return std::any_of(info->BlackSegments.begin(), info->BlackSegments.end(),
                     [](const BlackSegment& s) { return (s.Flags & BLACKSEGMENT_RECORDED) != 0; });
}

void InsertBlackSegmentSorted(std::vector<BlackSegment>& list, const BlackSegment& segment) {
  // The list must already be ordered by Start. upper_bound puts a segment with an equal Start
  // behind the existing ones, so they keep their order of insertion.
  auto at = std::upper_bound(list.begin(), list.end(), segment,
                             [](const BlackSegment& a, const BlackSegment& b) { return a.Start < b.Start; });
  list.insert(at, segment);
}

void CCutCommercialFrameAnalysis::Start(int32_t startMode, bool lowThreshold) {
  blackStart = blackEnd = -1;
  firstFrame = true;
  previousState = 0;
  lastFrame = 0;
  mode = startMode;
  threshold = lowThreshold ? 5.0f : 35.0f;
  events.clear();
  blackSegments.clear();
  active = true;
}

// Both ends are inclusive. Black frames 100 to 103 give 100..103; a single black frame 100 never
// sets blackEnd and gives 100..100. Without an open run the call does nothing.
void CCutCommercialFrameAnalysis::CloseBlackRun() {
  if (blackStart < 0) return;
  const int32_t end = blackEnd < 0 ? blackStart : blackEnd;
  InsertBlackSegmentSorted(blackSegments, BlackSegment{blackStart, end, BLACKSEGMENT_RECORDED});
  blackStart = blackEnd = -1;
}

// Frames at 0 to 5 in states 1, 1, 3, 3, 2, 1 give the events normal at 0, borders at 2 and normal
// at 5, and the black segment 2..3. Frames numbered below the last one, or in an unsupported
// format, are skipped without a change of state.
void CCutCommercialFrameAnalysis::AnalyseFrame(BITMAPINFOHEADER* frame, int32_t frameNumber) {
  if (!active || !frame || frameNumber < lastFrame) return;
  if (DescribeImageInfoFrame(frame).format == ImageInfoFormat::Other) return;
  if (firstFrame) {
    current.geometryPending = 1;
    current.darkLevel = threshold;
    firstFrame = false;
  }
  current.Analyse(frame, &previous, IMAGEINFO_BLACK | IMAGEINFO_BORDERS);
  const bool black = (current.resultFlags & IMAGEINFO_BLACK) != 0;
  if (black) {
    if (blackStart < 0)
      blackStart = frameNumber;
    else
      blackEnd = frameNumber;
  } else if (blackStart >= 0) {
    CloseBlackRun();
  }
  // Black outranks borders. States 2 and 3 both count as borders for the events, so a change
  // between them adds none.
  const int32_t state = black ? 3 : (current.resultFlags & IMAGEINFO_BORDERS) ? 2 : 1;
  const int32_t p = previousState;
  if (p == 0 && state == 1)
    events.push_back({FRAMESTATE_NORMAL, frameNumber});
  else if ((p == 0 || p == 1) && state >= 2)
    events.push_back({FRAMESTATE_BORDERS, frameNumber});
  else if (p >= 2 && state == 1)
    events.push_back({FRAMESTATE_NORMAL, frameNumber});
  previous.Assign(current);
  current.Reset();
  previousState = state;
  lastFrame = frameNumber;
}

void CCutCommercialFrameAnalysis::Finish() {
  active = false;
  CloseBlackRun();
  // The closing event has the opposite type, so that Distribute, which measures from one event to
  // the next, also counts the last stretch. Normal since frame 5 with a last frame of 500 gets a
  // borders event at 500.
  if (previousState != 0 && !events.empty() && events.back().Frame < lastFrame)
    events.push_back({previousState == 1 ? FRAMESTATE_BORDERS : FRAMESTATE_NORMAL, lastFrame});
}

// Events and segments are numbered through the whole recording; offset is the number of frames in
// the files before. With files of 1000 and 800 frames, an event at 1200 becomes frame 200 of the
// second file.
void CCutCommercialFrameAnalysis::Distribute(ProjektInfo* movie) {
  if (!movie || events.empty() || blackSegments.empty()) return;
  SampleInfo* track = nullptr;
  PlayListEntry* object = FindFirstVideoObject(movie);
  if (object) track = GetTrackOfObject(movie, object);
  if (!object || !track) return;
  size_t nextEvent = 0, nextSegment = 0;
  int32_t offset = 0;
  for (; object; object = NextObject(object)) {
    ProjektInfo* media = object->ple_SourceProjekt;
    if (!media || !(ObjectKind(object) & SF_VIDEO)) break;
    const ProjectTimeInfo time = GetProjektTimeInfo(media);
    const int32_t n = static_cast<int32_t>(SamplesToFrames(&time, media->pi_Size));
    FrameAnalysisInfo* info = ProjektFrameAnalysis(media);
    info->Threshold = threshold;
    info->Mode = mode;
    int64_t normal = 0, border = 0;
    bool hasBefore = false;
    // Starts afresh for each file, so a stretch that crosses into the next file isn't measured.
    FrameStateEvent before{};
    for (; nextEvent < events.size() && events[nextEvent].Frame - offset < n; ++nextEvent) {
      FrameStateEvent e = events[nextEvent];
      e.Frame -= offset;
      info->Events.push_back(e);
      if (hasBefore && before.Type == FRAMESTATE_NORMAL && e.Type == FRAMESTATE_BORDERS)
        normal += e.Frame - before.Frame;
      else if (hasBefore && before.Type == FRAMESTATE_BORDERS && e.Type == FRAMESTATE_NORMAL)
        border += e.Frame - before.Frame;
      before = e;
      hasBefore = true;
    }
    // Black bars are assumed when bordered stretches last at least as long as normal ones: 600
    // border frames against 400 normal ones set the flag. Without a bordered stretch it stays 0.
    info->HasBlackBars = border != 0 && border >= normal ? 1 : 0;
    for (; nextSegment < blackSegments.size() && blackSegments[nextSegment].End - offset < n; ++nextSegment) {
      BlackSegment s = blackSegments[nextSegment];
      s.Start -= offset;
      s.End -= offset;
      InsertBlackSegmentSorted(info->BlackSegments, s);
    }
    SaveVideoDescriptionFile(media);
    offset += n;
  }
  // Emptied lists make a second call return at once, so nothing is handed out twice.
  events.clear();
  blackSegments.clear();
}

CCutCommercialFrameAnalysis& RecorderFrameAnalysis() {
  static CCutCommercialFrameAnalysis analysis;
  return analysis;
}

void FeedRecorderFrameAnalysis(BITMAPINFOHEADER* frame, double frameNumber) {
  CCutCommercialFrameAnalysis& analysis = RecorderFrameAnalysis();
  if (!analysis.active || frameNumber < 0) return;
  // Rounds to the nearest frame: 24.6 becomes 25.
  analysis.AnalyseFrame(frame, static_cast<int32_t>(std::floor(frameNumber + 0.5)));
}
