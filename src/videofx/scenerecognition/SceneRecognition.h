// Scene recognition: every frame of a range of a video object's media file is
// compared with the one before (CImageInfo), and each frame that opens a new
// scene gets a SCENE marker in the media project, carrying the cut data that
// later confirms it. From the markers, objects are split into one object per
// scene, scenes are saved as take files, and movies show copies of the
// markers of their selected objects.
//
// Positions are samples; a media project's markers lie at source positions,
// a movie's copies at arrangement positions. Everything runs on the user
// interface thread; a long run polls for the Escape key and, while the
// scene dialog is open, for a click on its stop button.
#pragma once

#include <cstdint>
#include <string>

#include "core/system/ServiceSlot.h"
#include "platform/gdi/Gdi.h"
#include "records/Marker.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "videofx/scenerecognition/ImageInfo.h"

// mle_SceneCutInfo: twelve 32-bit words (48 bytes).
struct SceneCutInfo {
  int32_t DiffRed;
  int32_t RefRed;
  int32_t DiffGreen;
  int32_t RefGreen;
  int32_t DiffBlue;
  int32_t RefBlue;
  double Factor;        // 5.0 from the analysis, 4.0 once confirmed
  int64_t FrameNumber;  // with SCENE_POS_FRAMES a frame number, else milliseconds
  uint32_t Flags;
  uint32_t Spare;
};
static_assert(sizeof(SceneCutInfo) == kMarkerSceneCutInfoSize, "the cut data are 48 bytes");

constexpr uint32_t SCENE_UNCERTAIN = 0x02;
constexpr uint32_t SCENE_HIGHLIGHT = 0x04;
constexpr uint32_t SCENE_POS_FRAMES = 0x10;
// The marker's Factor is the user's sensitivity and confirms it instead of
// the fixed four times.
constexpr uint32_t SCENE_OWN_FACTOR = 0x20;

// Factors of the cut: candidates at twice the recent mean, confirmed at four times.
constexpr double kSceneCandidateFactor = 5.0;
constexpr double kSceneConfirmFactor = 4.0;
// The sensitivity fader's range and its factors: position p confirms at
// 11 - p / 10 times the reference (20: nine times, 90: twice, every
// candidate) and shows the sensitivity (p - 10) / 10.
constexpr int32_t kSceneSensitivityMin = 20;
constexpr int32_t kSceneSensitivityMax = 90;
double SceneFactorOfSensitivity(int32_t position);
int32_t SceneSensitivityOfFactor(double factor);

// What the open scene dialog hears of a run (one at a time; see
// SetSceneRecognitionListener).
class SceneRecognitionListener {
 public:
  virtual ~SceneRecognitionListener() = default;
  // After every analysed frame; `cut` when it opened a scene.
  virtual void OnFrameAnalysed(int32_t position, bool cut) = 0;
  // Takes the pending messages; true when the user asked to stop.
  virtual bool PumpUntilStop() = 0;
  // The marker improvement's progress: 0 begin (range to `value`), 1 step (`value`), 2 end.
  virtual void ReportProgress(int32_t phase, int32_t value) = 0;
};
void SetSceneRecognitionListener(SceneRecognitionListener* listener);
SceneRecognitionListener* GetSceneRecognitionListener();

// Position conversions between an object's source and the arrangement.
int32_t ArrangementToSourcePos(const PlayListEntry* object, int32_t t);
int32_t SourceToArrangementPos(const PlayListEntry* object, int32_t p);

class CSceneRecognition {
 public:
  CSceneRecognition() = default;
  virtual ~CSceneRecognition() = default;

  // Stores the object and, from its media project's reader, the frame rate.
  void SetObject(PlayListEntry* object);
  PlayListEntry* Object() const { return object_; }
  // Analyses the source range [from, to] of the object's media; previewFrame
  // (null or a packed DIB) receives each analysed frame.
  void AnalyseRange(int32_t from, int32_t to, BITMAPINFOHEADER* previewFrame, bool showProgress);
  // Analyses the neighbourhood of every scene marker of the media again.
  void ImproveSceneMarkers();
  bool IsCancelled();

  CImageInfo current;
  CImageInfo previous;
  float samplesPerFrame = 1764.0f;
  double frameRate = 25.0;

 private:
  PlayListEntry* object_ = nullptr;
};

// ------------------------------------------------------------ markers
MarkerListEntry* AddSceneMarker(ProjektInfo* project, int32_t position, const SceneCutInfo* info);
bool IsSceneMarker(const MarkerListEntry* marker);
// Confirms a candidate at four times its reference (sets its Factor to 4.0),
// or at its own Factor when the user set one (SCENE_OWN_FACTOR).
bool IsSceneCutMarker(MarkerListEntry* marker);
// Gives every scene marker of the project from `from` up to but not
// including `to` the user's factor.
void SetSceneFactorInRange(ProjektInfo* project, int32_t from, int32_t to, double factor);
// The marker's cut data, null without.
SceneCutInfo* SceneCutOf(const MarkerListEntry* marker);
int32_t GetSceneMarkerPosition(MarkerListEntry* marker, ProjektInfo* project, double frameRate,
                               const PlayListEntry* object);
MarkerListEntry* FindSceneMarkerAfter(ProjektInfo* project, int32_t position, double frameRate,
                                      const PlayListEntry* object);
MarkerListEntry* FindSceneCutAfter(ProjektInfo* project, int32_t position, double frameRate,
                                   const PlayListEntry* object);
// The SCENE entry after `marker` in the cursor list, null at the end.
MarkerListEntry* NextSceneMarker(MarkerListEntry* marker);
void DeleteSceneMarkersInRange(ProjektInfo* project, int32_t from, int32_t to, bool redraw);
int32_t CountSceneCutsInRange(ProjektInfo* project, int32_t from, int32_t to);
int32_t CountSceneMarkers(ProjektInfo* project);
bool HasSceneMarkers(ProjektInfo* project);
bool AnyObjectSourceHasSceneMarkers(ProjektInfo* movie);
void RedrawIfSceneMarkers(ProjektInfo* movie);
bool ProjectHasAnalysisMarkers(ProjektInfo* movie);
void RedrawIfAnalysisMarkers(ProjektInfo* movie);
void CopySceneMarkersToArrangement(ProjektInfo* movie, PlayListEntry* object, bool onlySelected);
void RebuildArrangementSceneMarkers(ProjektInfo* movie);
void SetSceneMarkerHighlight(ProjektInfo* project, int32_t position, double frameRate, bool on);

// ------------------------------------------------------------ splitting and takes
// "Holiday" and 2 give "Holiday002".
void SetNumberedObjectName(PlayListEntry* object, int32_t n);
void SplitObjectAtScenes(PlayListEntry* object, int32_t from, int32_t to, double frameRate, bool keepMarkers);
void SplitObjectsAtScenes(PlayListEntry** objects, int32_t count);
// Writes one take file per scene of the object in [from, to] (movie positions
// when `movie` is an arrangement) into `folder`, then shows the folder in the
// media explorer; the number of files written.
int32_t SaveScenesAsTakes(PlayListEntry* object, ProjektInfo* movie, int32_t from, int32_t to, const char* folder);

// The media explorer, which lies above: its file list taken to the folder the
// takes were saved in (given without a trailing separator). Without it the
// explorer stays where it is.
struct SceneTakeServices {
  void (*browseExplorerTo)(const std::string& folder) = nullptr;
};
ServiceSlot<SceneTakeServices>& SceneTakeServiceSlot();

// ------------------------------------------------------------ the command
// 0 when the object can be analysed; 4 no object, 2 no video reader, 1 the
// reader gives no stream information, 3 the object loops.
int32_t CheckSceneRecognitionObject(PlayListEntry* object);
void ShowSceneRecognitionError(int32_t errorCode);
// Creates and runs the scene dialog for the object; Cancel restores the scene
// markers of its media as they were.
void RunSceneRecognition(PlayListEntry* object);
// How RunSceneRecognition runs its dialog (the scene dialog's own unless a
// test sets another): true for OK.
using SceneDialogRunner = bool (*)(PlayListEntry* object);
SceneDialogRunner SetSceneDialogRunner(SceneDialogRunner runner);

// Command 33346 "Scene detection...": the movie's current video object, else
// its first video object (selected for it); without one, message 5643.
void SceneDetectionCommand(ProjektInfo* movie);
