// The search for ad breaks in a recorded film and their cutting. Two signs
// tell an ad: black frames, which stations put between commercials, and the
// dark bars at top and bottom that a letterboxed film has and its ads have
// not (or the other way round). The search runs over a range of a movie's
// track and marks each block it finds with a COMM START and a COMM END in
// the media project of the recording; when the recorder analysed the
// recording while making it, its stored analysis stands in for decoding.
// The cutting splits the movie's objects at the markers and, when asked,
// removes the ad pieces and closes the gaps.
//
// Positions are samples of the movie unless called source positions.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "project/avd/VideoDescription.h"
#include "records/Marker.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "videofx/scenerecognition/ImageInfo.h"

struct IJXVideoFrame;

// The search limits, in seconds and frames.
constexpr int32_t kCommercialBorderStep = 15;      // seconds between tested frames in a letterboxed film
constexpr int32_t kCommercialMidGap = 90;          // seconds between test points of one run
constexpr int32_t kCommercialMaxBlock = 720;       // seconds an ad block may grow to
constexpr int32_t kCommercialMinBlock = 10;        // seconds a block must last
constexpr int32_t kCommercialFineRange = 75;       // seconds searched around a block's ends
constexpr int32_t kCommercialMaxBreakFrames = 25;  // the longest black run that is a break
constexpr int32_t kCommercialBreakChainGap = 3000; // frames between breaks of one chain
constexpr float kCommercialDefaultBlackValue = 35.0f;

// The first object of the track whose drawn span contains the position and
// whose source kind shares a bit with `kindFlags`.
PlayListEntry* FindVideoObjectAt(ProjektInfo* movie, SampleInfo* track, int32_t position, uint32_t kindFlags);

class CCutCommercial {
 public:
  CCutCommercial() = default;
  virtual ~CCutCommercial() = default;

  bool Setup(ProjektInfo* movie, SampleInfo* track, bool wholeMovie, bool useRecordingAnalysis, bool blackBars,
             float blackValue);
  // Decides from frames spread over the range whether the film has black bars.
  void DetermineBlackBars();
  // The search: the number of blocks marked, -1 when stopped (the media's
  // commercial markers and black breaks then as they were).
  int32_t Run();
  bool RemoveCommercialMarkersInRange();
  int32_t CountCommercialMarkers();
  bool IsAnalysableVideoObject(PlayListEntry* object);
  bool CheckStop();

  // The cutting.
  void CutAllCommercials(bool deleteBlocks);
  void CutAtMarker(MarkerListEntry* marker, bool deleteBlock);
  bool CutCommercial(PlayListEntry* object, MarkerListEntry* marker, bool deleteBlock);
  PlayListEntry* SplitAtPosition(PlayListEntry** object, int32_t position, bool wantRight);

  // The frame of the media at the source position (one reference), null when none.
  IJXVideoFrame* GetFrameAtSourcePos(int32_t position, ProjektInfo* media);

  // Besides Escape: what the owning dialog's stop button answers (true: stop).
  std::function<bool()> stopButton;

  ProjektInfo* movie = nullptr;
  SampleInfo* track = nullptr;
  int32_t rangeStart = 0;
  int32_t rangeEnd = 0;
  int32_t workStart = 0;
  int32_t workEnd = 0;
  bool blackBars = true;
  float blackValue = kCommercialDefaultBlackValue;
  int32_t progress = 0;
  bool stopRequested = false;
  bool useRecordingAnalysis = false;
  std::vector<BlackSegment> candidates;
  CImageInfo current;
  CImageInfo previous;

 private:
  void Scan();
  bool GatherCandidates(std::vector<BlackSegment>& found);
  void CandidatesFromMidMarkers(std::vector<BlackSegment>& found);
  void CandidatesFromBorderEvents(PlayListEntry* object, std::vector<BlackSegment>& found);
  void CandidatesFromBlackSegments(PlayListEntry* object);
  void BuildAdBlocks();
  int32_t PlaceCommercialMarkers();
  int32_t FindBlockStart(PlayListEntry* object, int32_t limit, int32_t low, int32_t step);
  int32_t FindBlockEnd(PlayListEntry* object, int32_t limit, int32_t high, int32_t step);
  bool IsAdFrame(PlayListEntry* object, int32_t position);
  void MarkCommercial(int32_t start, int32_t end);
  // Analyses the object's frame at the movie position; false when it cannot be read.
  bool AnalyseAt(PlayListEntry* object, int32_t position, const CImageInfo* against, uint32_t request);
  int32_t FrameLength(ProjektInfo* media) const;
  std::vector<PlayListEntry*> AnalysableObjectsFromRangeStart();
  void RemoveBlock(PlayListEntry* piece, int32_t* removed);
};

// Command 33592 "Delete ad break": cuts out the block of the movie's active
// commercial marker.
void DeleteAdBreak(ProjektInfo* movie);
