// What the previews and the transport ask of the subsystems above them: the
// monitor's file preview and its preview project, the media explorer's
// selection and soundpool catalogue, the shell's flags, command suppression
// and insertion handler, and the displays that show a new play position
// (recorder, mixer, wizards, companion programs). Each member stays empty
// until its provider installs it; the wrappers in `preview::` hold what the
// program does without it.
#pragma once

#include <cstdint>

#include "core/system/ServiceSlot.h"
#include "platform/win/WinTypes.h"

struct ProjektInfo;
class CSoundPoolInfoInterface;

// An item the program's insertion handler takes: a file range of a preview.
struct PreviewInsertItem {
  char pii_Path[260];
  int32_t pii_In;   // samples of the preview project
  int32_t pii_Out;
};

// The monitor's per-project preview points.
enum PreviewPointKind : int32_t { PREVIEW_POINT_IN = 0, PREVIEW_POINT_OUT = 1, PREVIEW_POINT_POSITION = 2 };

struct PreviewServices {
  // Shell.
  // 1 when the application's command suppression flag was set (it is cleared).
  bool (*testAndClearCommandSuppression)() = nullptr;
  // The program's preview settings word (bit 0x80000: smart preview into the
  // movie that plays).
  uint32_t (*previewSettingsWord)() = nullptr;
  int32_t (*appWindowMode)() = nullptr;     // 3: switching smart preview off asks the transport
  int32_t (*mainFrameWorkMode)() = nullptr; // the main frame's work screen index
  // The monitor's play-wave preview of a media file.
  void (*playFilePreview)(const char* name) = nullptr;
  void (*sendSyncPosition)(ProjektInfo* project) = nullptr;
  // The program's insertion handler (modifiers: Shift 1, Ctrl 2, Alt 4).
  bool (*insertItem)(const PreviewInsertItem* item, uint32_t modifiers) = nullptr;
  // The sequential insertion dialog, which gets command 35194 when a
  // sequence ends; null when it is not open.
  HWND (*insertionDialog)() = nullptr;

  // Monitor.
  void (*endFilePreview)() = nullptr;
  ProjektInfo* (*getPreviewProject)() = nullptr;
  bool (*setPreviewProject)(ProjektInfo* project) = nullptr;
  void (*clearPreviewProject)() = nullptr;
  int32_t (*getPreviewPoint)(ProjektInfo* project, int32_t kind) = nullptr;
  int32_t (*setPreviewPoint)(ProjektInfo* project, int32_t kind, int32_t value) = nullptr;
  int32_t (*previewDrawPosition)(ProjektInfo* project, int32_t position) = nullptr;
  bool (*drawFrameOnMediaPoolMonitor)(ProjektInfo* project, int32_t position) = nullptr;
  // The play-wave preview's start and end time (ms, 0: none); clearing the
  // end time.
  bool (*filePreviewTimes)(DWORD* start, DWORD* end) = nullptr;
  void (*clearFilePreviewEndTime)() = nullptr;

  // Media explorer.
  bool (*explorerSelectedFile)(char* path, int32_t size) = nullptr;
  int32_t (*explorerPreviewOption)() = nullptr;
  // Fetches an "ftp://" address; the local file's path.
  bool (*downloadExplorerFile)(const char* url, char* local, int32_t size) = nullptr;
  // The tempo file ("%sBPM.inf") of a soundpool sample's folder.
  bool (*soundPoolTempoFile)(const char* samplePath, char* file, int32_t size) = nullptr;
  // The catalogue of the soundpools on audio CDs.
  CSoundPoolInfoInterface* (*createCDSoundPoolCatalogue)() = nullptr;
  void (*destroyCDSoundPoolCatalogue)(CSoundPoolInfoInterface* catalogue) = nullptr;

  // Transport shuttle: its accelerated step.
  double (*shuttleStepAccelerated)() = nullptr;
  // A held Left or Right key begins the shuttle (false: it could not); the
  // key shuttle runs; whatever control drives the shuttle lets go.
  bool (*beginKeyShuttle)(bool left) = nullptr;
  bool (*isKeyShuttleRunning)() = nullptr;
  void (*endShuttleControl)() = nullptr;
  // A rewind or fast-forward button of a dialog pressed (false: the shuttle
  // could not begin) and let go: the shuttle winds while it is held.
  bool (*pressWindButton)(bool rewind) = nullptr;
  void (*releaseWindButton)(bool rewind) = nullptr;
  // A position slider held over the shuttle (false: it could not begin), the
  // position it stands at (samples) and its letting go; the shuttle's
  // position (samples).
  bool (*beginSliderShuttle)() = nullptr;
  void (*setSliderShuttlePosition)(double samples) = nullptr;
  void (*endSliderShuttle)() = nullptr;
  double (*shuttlePosition)() = nullptr;
  // A held wind button of the recorder's bars winds the project's START
  // marker at the speed, never past the end (false: the shuttle could not
  // begin); the wind's new speed and end; whether it still drives the
  // shuttle (another control may have taken it); its letting go.
  bool (*beginRecorderBarShuttle)(ProjektInfo* project, double speed, int32_t end) = nullptr;
  void (*setRecorderBarShuttle)(double speed, int32_t end) = nullptr;
  bool (*isRecorderBarShuttleRunning)() = nullptr;
  void (*endRecorderBarShuttle)() = nullptr;

  // Displays of a new play position.
  bool (*isRecorderWindowActive)() = nullptr;
  ProjektInfo* (*getMixerProject)() = nullptr;

  // Editors, capture, effects.
  void (*closeTitleEditor)() = nullptr;
  void (*showRecordDecisionDialog)() = nullptr;
  bool (*isCaptureProjectValid)(ProjektInfo* project) = nullptr;
  bool (*isInPluginsFolder)(const char* path) = nullptr;
};

ServiceSlot<PreviewServices>& PreviewServiceSlot();

namespace preview {

inline bool TestAndClearCommandSuppression() {
  auto* call = PreviewServiceSlot().Get().testAndClearCommandSuppression;
  return call ? call() : false;
}
inline uint32_t PreviewSettingsWord() {
  auto* call = PreviewServiceSlot().Get().previewSettingsWord;
  return call ? call() : 0;
}
inline int32_t AppWindowMode() {
  auto* call = PreviewServiceSlot().Get().appWindowMode;
  return call ? call() : 0;
}
inline int32_t MainFrameWorkMode() {
  auto* call = PreviewServiceSlot().Get().mainFrameWorkMode;
  return call ? call() : 0;
}
inline void PlayFilePreview(const char* name) {
  if (auto* call = PreviewServiceSlot().Get().playFilePreview) call(name);
}
inline void SendSyncPosition(ProjektInfo* project) {
  if (auto* call = PreviewServiceSlot().Get().sendSyncPosition) call(project);
}
// False without the handler: nothing is inserted.
inline bool InsertItem(const PreviewInsertItem* item, uint32_t modifiers) {
  auto* call = PreviewServiceSlot().Get().insertItem;
  return call ? call(item, modifiers) : false;
}
inline HWND InsertionDialog() {
  auto* call = PreviewServiceSlot().Get().insertionDialog;
  return call ? call() : nullptr;
}
inline void EndFilePreview() {
  if (auto* call = PreviewServiceSlot().Get().endFilePreview) call();
}
inline ProjektInfo* GetPreviewProject() {
  auto* call = PreviewServiceSlot().Get().getPreviewProject;
  return call ? call() : nullptr;
}
inline bool SetPreviewProject(ProjektInfo* project) {
  auto* call = PreviewServiceSlot().Get().setPreviewProject;
  return call ? call(project) : false;
}
inline void ClearPreviewProject() {
  if (auto* call = PreviewServiceSlot().Get().clearPreviewProject) call();
}
// -1 without a monitor.
inline int32_t GetPreviewPoint(ProjektInfo* project, int32_t kind) {
  auto* call = PreviewServiceSlot().Get().getPreviewPoint;
  return call ? call(project, kind) : -1;
}
inline int32_t SetPreviewPoint(ProjektInfo* project, int32_t kind, int32_t value) {
  auto* call = PreviewServiceSlot().Get().setPreviewPoint;
  return call ? call(project, kind, value) : -1;
}
inline int32_t PreviewDrawPosition(ProjektInfo* project, int32_t position) {
  auto* call = PreviewServiceSlot().Get().previewDrawPosition;
  return call ? call(project, position) : position;
}
inline bool DrawFrameOnMediaPoolMonitor(ProjektInfo* project, int32_t position) {
  auto* call = PreviewServiceSlot().Get().drawFrameOnMediaPoolMonitor;
  return call ? call(project, position) : false;
}
inline bool FilePreviewTimes(DWORD* start, DWORD* end) {
  auto* call = PreviewServiceSlot().Get().filePreviewTimes;
  return call ? call(start, end) : false;
}
inline void ClearFilePreviewEndTime() {
  if (auto* call = PreviewServiceSlot().Get().clearFilePreviewEndTime) call();
}
inline bool ExplorerSelectedFile(char* path, int32_t size) {
  auto* call = PreviewServiceSlot().Get().explorerSelectedFile;
  return call ? call(path, size) : false;
}
inline int32_t ExplorerPreviewOption() {
  auto* call = PreviewServiceSlot().Get().explorerPreviewOption;
  return call ? call() : 0;
}
inline bool DownloadExplorerFile(const char* url, char* local, int32_t size) {
  auto* call = PreviewServiceSlot().Get().downloadExplorerFile;
  return call ? call(url, local, size) : false;
}
// False without the catalogue: the sample has no tempo file.
inline bool SoundPoolTempoFile(const char* samplePath, char* file, int32_t size) {
  auto* call = PreviewServiceSlot().Get().soundPoolTempoFile;
  return call ? call(samplePath, file, size) : false;
}
inline CSoundPoolInfoInterface* CreateCDSoundPoolCatalogue() {
  auto* call = PreviewServiceSlot().Get().createCDSoundPoolCatalogue;
  return call ? call() : nullptr;
}
inline void DestroyCDSoundPoolCatalogue(CSoundPoolInfoInterface* catalogue) {
  if (auto* call = PreviewServiceSlot().Get().destroyCDSoundPoolCatalogue) call(catalogue);
}
inline double ShuttleStepAccelerated() {
  auto* call = PreviewServiceSlot().Get().shuttleStepAccelerated;
  return call ? call() : 1.0;
}
// False without the shuttle engine: the key handler steps the frame itself.
inline bool BeginKeyShuttle(bool left) {
  auto* call = PreviewServiceSlot().Get().beginKeyShuttle;
  return call ? call(left) : false;
}
inline bool IsKeyShuttleRunning() {
  auto* call = PreviewServiceSlot().Get().isKeyShuttleRunning;
  return call ? call() : false;
}
inline void EndShuttleControl() {
  if (auto* call = PreviewServiceSlot().Get().endShuttleControl) call();
}
// False without the shuttle engine: the button steps the frames itself.
inline bool PressWindButton(bool rewind) {
  auto* call = PreviewServiceSlot().Get().pressWindButton;
  return call ? call(rewind) : false;
}
inline void ReleaseWindButton(bool rewind) {
  if (auto* call = PreviewServiceSlot().Get().releaseWindButton) call(rewind);
}
// False without the shuttle engine.
inline bool BeginSliderShuttle() {
  auto* call = PreviewServiceSlot().Get().beginSliderShuttle;
  return call ? call() : false;
}
inline void SetSliderShuttlePosition(double samples) {
  if (auto* call = PreviewServiceSlot().Get().setSliderShuttlePosition) call(samples);
}
inline void EndSliderShuttle() {
  if (auto* call = PreviewServiceSlot().Get().endSliderShuttle) call();
}
inline double ShuttlePosition() {
  auto* call = PreviewServiceSlot().Get().shuttlePosition;
  return call ? call() : 0.0;
}
// False without the shuttle engine: the bar winds by itself.
inline bool BeginRecorderBarShuttle(ProjektInfo* project, double speed, int32_t end) {
  auto* call = PreviewServiceSlot().Get().beginRecorderBarShuttle;
  return call ? call(project, speed, end) : false;
}
inline void SetRecorderBarShuttle(double speed, int32_t end) {
  if (auto* call = PreviewServiceSlot().Get().setRecorderBarShuttle) call(speed, end);
}
inline bool IsRecorderBarShuttleRunning() {
  auto* call = PreviewServiceSlot().Get().isRecorderBarShuttleRunning;
  return call ? call() : false;
}
inline void EndRecorderBarShuttle() {
  if (auto* call = PreviewServiceSlot().Get().endRecorderBarShuttle) call();
}
inline bool IsRecorderWindowActive() {
  auto* call = PreviewServiceSlot().Get().isRecorderWindowActive;
  return call ? call() : false;
}
inline ProjektInfo* GetMixerProject() {
  auto* call = PreviewServiceSlot().Get().getMixerProject;
  return call ? call() : nullptr;
}
inline void CloseTitleEditor() {
  if (auto* call = PreviewServiceSlot().Get().closeTitleEditor) call();
}
inline void ShowRecordDecisionDialog() {
  if (auto* call = PreviewServiceSlot().Get().showRecordDecisionDialog) call();
}
// True without a capture check.
inline bool IsCaptureProjectValid(ProjektInfo* project) {
  auto* call = PreviewServiceSlot().Get().isCaptureProjectValid;
  return call ? call(project) : true;
}
inline bool IsInPluginsFolder(const char* path) {
  auto* call = PreviewServiceSlot().Get().isInPluginsFolder;
  return call ? call(path) : false;
}

}  // namespace preview
