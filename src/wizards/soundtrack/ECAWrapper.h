// The soundtrack engine's adapter to the program's projects for one movie:
// the style arrangement side (loading it, reading its markers, tracks and
// object groups, rendering patterns and the emotion wave) and the movie side
// (emotion markers, generated objects, the undo checkpoint of the dialog's
// work).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/WinTypes.h"
#include "wizards/soundtrack/ECAInterfaces.h"
#include "wizards/soundtrack/ECARecords.h"

struct MarkerListEntry;
struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// The emotion names and marker colours the marker drawing reads.
std::vector<std::string>& EmotionNameTable();
struct EmotionColorTable {
  COLORREF colors[10] = {};
  int count = 0;
};
EmotionColorTable& EmotionColors();
// The usage list of the ranges generated ("style.emotion.start.end" each).
constexpr const char* kSoundtrackUsageSection = "MELORATH";

// The clock (seconds) the emotion wave names are numbered from; null puts
// the system clock back. Returns the one before.
using EmotionWaveClockSource = int64_t (*)();
EmotionWaveClockSource SetEmotionWaveClock(EmotionWaveClockSource clock);

// Marker flags of the emotion markers the adapter makes.
constexpr uint32_t kEmotionMarkerFlag = 0x1;
constexpr uint32_t kEmotionEndMarkerFlag = 0x2;
// The name of the marker that closes the last range.
constexpr const char* kEmotionEndMarkerName = "-1";

class CECAWrapper : public IStyleVIP, public IUserProject {
 public:
  explicit CECAWrapper(ProjektInfo* movie);
  ~CECAWrapper() override;
  CECAWrapper(const CECAWrapper&) = delete;
  CECAWrapper& operator=(const CECAWrapper&) = delete;

  void RememberSourceFile(PlayListEntry* object);
  void RemoveGeneratedObjects(ProjektInfo* project);

  // IStyleVIP
  bool LoadStyleVIP(const char* path) override;
  double GetStyleTempo() override;
  bool GetNextVIPMarker(int32_t ignored, int32_t* position, SECAVIPMarker* out) override;
  bool GetNextTrack(SECATrack* inout) override;
  bool GetNextPatternGroup(int32_t* position, int32_t* group) override;
  void CountGroupObjects(int32_t group, int32_t* count) override;
  bool GetGroupObject(int32_t group, SECALoop* out, int32_t* n, int32_t* trackIndex) override;
  bool IsAvailable() override { return true; }
  void GetGroupMarkerRange(int32_t group, SECAVIPMarker* before, SECAVIPMarker* after) override;
  bool RenderPattern(SECAPattern* pattern, int32_t ignored1, int32_t ignored2) override;
  bool RenderEmotion(int32_t ignored1, int32_t ignored2, int32_t position, SECARenderedEmotion* r) override;
  void CloseStyleVIP() override;

  // IUserProject
  int GetNextMarkedEmotion(SECAMarkerTriple* out, int32_t* cursor) override;
  void GetStylesFolder(char* path) override;
  void SetStyle(const SECAStyle* style) override;
  void SetObjectTimes(SECARenderedEmotion r, int32_t ignored) override;
  void FinishGeneration() override;
  bool PlaceEmotionMarker(const short* emotionIndex, int32_t start, int32_t end, int32_t position) override;
  bool RemoveEmotionMarker(int32_t position) override;
  void CheckEmotionLength(SStyleInfo* info, SECAEmotion* emotion, int32_t* start, int32_t* end,
                          int32_t* position) override;
  void PlayPreview(const char* file) override;
  void StopPreview() override;
  void SetEmotionNames(const std::vector<std::string>* names) override;
  ProjektInfo* GetUserProject() override { return movie_; }
  bool ClearTargetTrack() override;
  void RemoveEmotionObjects(const SECARenderedEmotion* r) override;
  void SetEmotionColors(const COLORREF* colors, int count) override;
  void AddGeneratedEntry(const char* style, const char* emotion, int32_t start, int32_t end) override;
  void EndEdit(bool keep) override;
  void SetRegenerateAll(bool all) override { regenerateAll_ = all; }

  int32_t TargetTrack() const { return targetTrack_; }
  ProjektInfo* StyleProject() const { return styleProject_; }
  const std::vector<std::string>& FilesToDelete() const { return filesToDelete_; }
  const std::string& PatternFolder() const { return patternFolder_; }

 private:
  int32_t UserToStyle(int32_t movie) const;
  int32_t StyleToUser(int32_t style) const;
  void DropProject(ProjektInfo* project);

  bool styleChosen_ = false;
  SECAStyle style_;
  ProjektInfo* styleProject_ = nullptr;
  bool ownsStyleProject_ = false;
  ProjektInfo* patternProject_ = nullptr;
  int32_t patternCursor_ = 0;
  std::vector<std::string> patternWaves_;
  ProjektInfo* movie_;
  ProjektInfo* undoStep_ = nullptr;
  std::string patternFolder_, emotionFolder_;
  int32_t leadIn_ = 0, tail_ = 0;
  int32_t targetTrack_ = -1;
  bool regenerateAll_ = true;
  std::vector<std::string> filesToDelete_;
};

// Helpers on projects the adapter shares with its tests.
PlayListEntry* FindObjectByIndex(ProjektInfo* project, int32_t n);
PlayListEntry* FindGeneratedObject(ProjektInfo* movie, int32_t n);
// The beat grid on the object's media: a mark at 0, then a beat every
// 60 / tempo seconds from `first` (media samples; tempo at least 20 BPM),
// every fourth a bar.
void WriteBeatMarkers(PlayListEntry* object, int32_t first, double tempo, int32_t fallbackRate);
// Whether a generated object the user did not select has its middle between
// a and b (never when all of them are made anew).
bool HasGeneratedObjectInRange(ProjektInfo* movie, int32_t a, int32_t b, bool all);
int32_t NumberGeneratedObjects(ProjektInfo* movie);
bool IsGeneratedObject(const PlayListEntry* object);
// A wave file as an object at `at` on the track, the project's emotion
// markers kept where they are.
PlayListEntry* PlaceWaveKeepingMarkers(const std::string& file, ProjektInfo* project, int32_t track, int32_t at,
                                       uint32_t extraFlags = 0);
// The movie's emotion markers in position order.
std::vector<MarkerListEntry*> EmotionMarkers(ProjektInfo* project);
