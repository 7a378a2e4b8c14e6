// The two sides through which the soundtrack engine reaches the program:
// the style arrangement (IStyleVIP) and the user's movie (IUserProject).
// CECAWrapper implements both for one movie.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/WinTypes.h"
#include "wizards/soundtrack/ECARecords.h"

struct ProjektInfo;
struct SStyleInfo;

class IStyleVIP {
 public:
  virtual ~IStyleVIP() = default;
  virtual bool LoadStyleVIP(const char* path) = 0;
  virtual double GetStyleTempo() = 0;
  // The position is both input and output: the engine passes it back unchanged until the answer is
  // false, starting from -1 or from a header's position.
  virtual bool GetNextVIPMarker(int32_t ignored, int32_t* position, SECAVIPMarker* out) = 0;
  // The engine sets the record's index to -1 for the first track and hands the same record back
  // for each further one.
  virtual bool GetNextTrack(SECATrack* inout) = 0;
  // On false, a position of 0 ends the engine's search, while another value only skips the current
  // pair of markers.
  virtual bool GetNextPatternGroup(int32_t* position, int32_t* group) = 0;
  virtual void CountGroupObjects(int32_t group, int32_t* count) = 0;
  // Takes the object index in n and may advance it; the engine steps on itself when n is
  // unchanged.
  virtual bool GetGroupObject(int32_t group, SECALoop* out, int32_t* n, int32_t* trackIndex) = 0;
  virtual bool IsAvailable() = 0;
  virtual void GetGroupMarkerRange(int32_t group, SECAVIPMarker* before, SECAVIPMarker* after) = 0;
  virtual bool RenderPattern(SECAPattern* pattern, int32_t ignored1, int32_t ignored2) = 0;
  virtual bool RenderEmotion(int32_t ignored1, int32_t ignored2, int32_t position, SECARenderedEmotion* r) = 0;
  virtual void CloseStyleVIP() = 0;
};

// Answers of GetNextMarkedEmotion.
constexpr int kECAMarkerFound = 0;
// Ends the walk over the markers normally; those read so far are used.
constexpr int kECANoMarker = 1;
// Makes the engine discard the markers read so far.
constexpr int kECANoStyle = 4;

class IUserProject {
 public:
  virtual ~IUserProject() = default;
  // The engine starts the cursor at -1 and passes it back until the answer is not kECAMarkerFound.
  virtual int GetNextMarkedEmotion(SECAMarkerTriple* out, int32_t* cursor) = 0;
  virtual void GetStylesFolder(char* path) = 0;
  virtual void SetStyle(const SECAStyle* style) = 0;
  // The record comes by value, so changes made to it do not reach the engine's copy.
  virtual void SetObjectTimes(SECARenderedEmotion r, int32_t ignored) = 0;
  virtual void FinishGeneration() = 0;
  virtual bool PlaceEmotionMarker(const short* emotionIndex, int32_t start, int32_t end, int32_t position) = 0;
  virtual bool RemoveEmotionMarker(int32_t position) = 0;
  virtual void CheckEmotionLength(SStyleInfo* info, SECAEmotion* emotion, int32_t* start, int32_t* end,
                                  int32_t* position) = 0;
  virtual void PlayPreview(const char* file) = 0;
  virtual void StopPreview() = 0;
  virtual void SetEmotionNames(const std::vector<std::string>* names) = 0;
  virtual ProjektInfo* GetUserProject() = 0;
  virtual bool ClearTargetTrack() = 0;
  // The engine deletes the record soon after this call, so the pointer must not be kept.
  virtual void RemoveEmotionObjects(const SECARenderedEmotion* r) = 0;
  virtual void SetEmotionColors(const COLORREF* colors, int count) = 0;
  virtual void AddGeneratedEntry(const char* style, const char* emotion, int32_t start, int32_t end) = 0;
  virtual void EndEdit(bool keep) = 0;
  virtual void SetRegenerateAll(bool all) = 0;
};
