// The analysis of a recording while it is made: every captured frame is
// tested for black and for dark bars at top and bottom, and the changes are
// kept as state events and black segments. When the recording ends they move
// into the media projects of the recorded files (their frame analysis),
// which their description files keep, so that a later search for ads needs
// no decoding. The recorder feeds the frames through the media frames' hook.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "project/avd/VideoDescription.h"
#include "records/Projekt.h"
#include "videofx/scenerecognition/ImageInfo.h"

// Event types: the picture went to the normal state, or to dark borders
// (black frames included).
constexpr int32_t FRAMESTATE_NORMAL = 1;
constexpr int32_t FRAMESTATE_BORDERS = 2;
// BlackSegment flags.
constexpr uint32_t BLACKSEGMENT_RECORDED = 1;  // made by the live analysis
constexpr uint32_t BLACKSEGMENT_USED = 2;      // used while building blocks
constexpr uint32_t BLACKSEGMENT_IGNORED = 4;   // left out of the chaining

// The record's defaults: no offset, black value 5.0, mode 1, black bars.
void InitFrameAnalysisInfo(FrameAnalysisInfo* info);
// Empties both lists.
void FreeFrameAnalysisInfo(FrameAnalysisInfo* info);
// The media project's frame analysis, made with the defaults when it has none.
FrameAnalysisInfo* ProjektFrameAnalysis(ProjektInfo* media);
// Whether the media holds a recorded analysis: state events, or a black
// segment the live analysis made.
bool HasStoredAnalysis(const ProjektInfo* media);

class CCutCommercialFrameAnalysis {
 public:
  CCutCommercialFrameAnalysis() = default;
  virtual ~CCutCommercialFrameAnalysis() = default;

  // A new recording: mode and, with lowThreshold, the black value 5.0 (else 35.0).
  void Start(int32_t mode, bool lowThreshold);
  void AnalyseFrame(BITMAPINFOHEADER* frame, int32_t frameNumber);
  // The recording ended: an open black run is closed, and the last state
  // gets its closing event.
  void Finish();
  // Moves the results into the media projects of the movie's recorded files
  // (the video objects of its first video object's track, in order).
  void Distribute(ProjektInfo* movie);

  bool active = false;
  bool firstFrame = true;
  int32_t previousState = 0;  // 0 none, 1 normal, 2 dark borders, 3 black
  int32_t lastFrame = 0;
  int32_t blackStart = -1;
  int32_t blackEnd = -1;
  int32_t mode = 0;
  float threshold = 35.0f;
  std::vector<FrameStateEvent> events;
  std::vector<BlackSegment> blackSegments;
  CImageInfo current;
  CImageInfo previous;

 private:
  void CloseBlackRun();
};

// The recorder's analysis, which the media frames' hook feeds.
CCutCommercialFrameAnalysis& RecorderFrameAnalysis();
// The hook: a frame with its frame number (negative: unknown, ignored).
void FeedRecorderFrameAnalysis(BITMAPINFOHEADER* frame, double frameNumber);

// Inserts the segment after those of the same or an earlier start.
void InsertBlackSegmentSorted(std::vector<BlackSegment>& list, const BlackSegment& segment);
