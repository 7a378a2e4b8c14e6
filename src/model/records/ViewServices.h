// What the model asks of the arranger's views: their geometry, the view-mode
// table, snapping and scrolling in the active view, a dropped view's track
// pictures, and the storyboard's sound partner. Their redraws, windows,
// selectors, markers, edit cursor and caption follow the project's changes,
// which the wrappers below publish. Without the views nothing is redrawn, a
// position snaps to itself and nothing is scrolled.
//
// The pictures and drawing handles the views keep in objects and tracks, a
// project's tool tip and zoom gadgets go with their records as attachments
// (model/records/RecordAttachments.h); the model also frees an object's
// pictures alone, by this name, when it trims the display caches.
#pragma once

#include <cstdint>
#include <optional>

#include "core/events/ProjectChanged.h"
#include "core/system/ServiceSlot.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

struct ViewServices {
  double (*rasterLengthInSamples)(ProjektInfo* projekt, int32_t index) = nullptr;
  void (*initProjektViewGeometry)(ProjektInfo* projekt) = nullptr;
  void (*updateObjectOverlapRanges)(ProjektInfo* projekt, SampleInfo* track) = nullptr;
  // A track's picture of one view that an edit drops (the second view's,
  // when a movie goes back to one view).
  void (*deleteBitmap)(void* bitmap) = nullptr;
  // The arranger's view-mode table: the flags of entry 0..3.
  uint64_t (*viewModeFlags)(int32_t drawMode) = nullptr;
  int32_t (*getDefaultViewMode)() = nullptr;
  double (*snapPositionInActiveView)(ProjektInfo* projekt, double position, double rounding, int32_t mode) = nullptr;
  void (*scrollActiveView)(ProjektInfo* projekt, int32_t position) = nullptr;
  // The window handler of the project's current draw mode takes an edit's
  // bookkeeping of views, ranges and markers; a negative answer (or no
  // handler) leaves it to the model.
  int32_t (*drawModeWindowTakeEdit)(ProjektInfo* projekt, int32_t oldSize, int32_t start, int32_t end, int32_t type, double factor) = nullptr;
  void (*zoomToWholeProjekt)(ProjektInfo* movie, int32_t value) = nullptr;
  PlayListEntry* (*findStoryboardSoundPartner)(ProjektInfo* movie, PlayListEntry* object) = nullptr;
  void (*scrollActiveViewLeft)(ProjektInfo* projekt, int32_t leftEdge) = nullptr;
  void (*scrollActiveViewRight)(ProjektInfo* projekt, int32_t rightEdge) = nullptr;
  double (*snapToFrameGrid)(ProjektInfo* projekt, double position, double rounding) = nullptr;
  // One snapping unit of the active view: the position snapped up.
  double (*snapPosition)(ProjektInfo* projekt, double position, double rounding) = nullptr;
  double (*samplesPerFrame)(ProjektInfo* projekt) = nullptr;
  // The ruler's main step and sub-step in samples (0 when none).
  bool (*rulerTickSteps)(ProjektInfo* projekt, double* main, double* sub) = nullptr;
  // The arrangement's length edit: the object (with its storyboard cell)
  // gets the length and the objects after it follow; the length that
  // resulted, -1 when the views cannot change it.
  int32_t (*changeObjectLength)(PlayListEntry* object, int32_t length) = nullptr;
  // The track (by index) the movie's track menus act on, chosen elsewhere
  // (the mixer's buttons of a track).
  void (*setContextTrack)(ProjektInfo* projekt, int32_t index) = nullptr;
  // Halves (in) or doubles the visible range of the movie's active view,
  // without redrawing it.
  void (*zoomActiveView)(ProjektInfo* movie, bool in) = nullptr;
};

// The installed set; installers change it through Update or Exchange.
ServiceSlot<ViewServices>& ViewServiceSlot();

// An object's display cache block and memory DC (`ple_DisplayCache`,
// `ple_TempDC`); a track's memory DC and view pictures (`si_TempDC`,
// `si_TempBitmap`). The views keep those pictures only when these kinds are
// registered, so that a freed record frees them.
inline constexpr char kObjectPicturesAttachment[] = "object pictures";
inline constexpr char kTrackPicturesAttachment[] = "track pictures";

namespace views {

// Empty without a provider.
inline std::optional<double> RasterLengthInSamples(ProjektInfo* projekt, int32_t index) {
  if (auto* call = ViewServiceSlot().Get().rasterLengthInSamples) return call(projekt, index);
  return std::nullopt;
}

inline void InitProjektViewGeometry(ProjektInfo* projekt) {
  if (auto* call = ViewServiceSlot().Get().initProjektViewGeometry) call(projekt);
}

// The views, windows, selectors, markers, edit cursor and caption text of a
// project follow a change through the message of core/events/
// ProjectChanged.h; these publish it. False when nothing subscribes: nothing
// is drawn.
inline bool RedrawProjektViews(ProjektInfo* projekt, int32_t full) {
  return PublishProjectChanged({projekt, ProjectChange::Views, full});
}

inline void UpdateProjektWindows(ProjektInfo* projekt, int32_t hint) {
  PublishProjectChanged({projekt, ProjectChange::Windows, hint});
}

// The tracks in sight whose objects were marked changed.
inline void RedrawVisibleTracks(ProjektInfo* projekt) {
  PublishProjectChanged({projekt, ProjectChange::VisibleTracks});
}

inline void UpdateVipSelectors(ProjektInfo* projekt) { PublishProjectChanged({projekt, ProjectChange::Selectors}); }

inline bool DrawMarkerInAllViews(ProjektInfo* projekt) {
  return PublishProjectChanged({projekt, ProjectChange::Markers});
}

inline void DrawCursorInAllViews(ProjektInfo* projekt, int32_t oldPos, int32_t newPos) {
  PublishProjectChanged({projekt, ProjectChange::EditCursor, 0, oldPos, newPos});
}

inline void UpdateObjectOverlapRanges(ProjektInfo* projekt, SampleInfo* track) {
  if (auto* call = ViewServiceSlot().Get().updateObjectOverlapRanges) call(projekt, track);
}

// Nothing without the views.
inline void SetContextTrack(ProjektInfo* projekt, int32_t index) {
  if (auto* call = ViewServiceSlot().Get().setContextTrack) call(projekt, index);
}

inline void DeleteBitmap(void* bitmap) {
  if (auto* call = ViewServiceSlot().Get().deleteBitmap) call(bitmap);
}

inline uint64_t ViewModeFlags(int32_t drawMode) {
  auto* call = ViewServiceSlot().Get().viewModeFlags;
  return call ? call(drawMode) : 0;
}

inline int32_t GetDefaultViewMode() {
  auto* call = ViewServiceSlot().Get().getDefaultViewMode;
  return call ? call() : 0;
}

// The position itself without a provider.
inline double SnapPositionInActiveView(ProjektInfo* projekt, double position, double rounding, int32_t mode) {
  auto* call = ViewServiceSlot().Get().snapPositionInActiveView;
  return call ? call(projekt, position, rounding, mode) : position;
}

inline void ScrollActiveView(ProjektInfo* projekt, int32_t position) {
  if (auto* call = ViewServiceSlot().Get().scrollActiveView) call(projekt, position);
}

// Nothing changes without the views.
inline void ZoomActiveView(ProjektInfo* movie, bool in) {
  if (auto* call = ViewServiceSlot().Get().zoomActiveView) call(movie, in);
}

inline void UpdateProjektInfoText(ProjektInfo* projekt, int32_t mode) {
  PublishProjectChanged({projekt, ProjectChange::InfoText, mode});
}

// -1 without a provider: the model keeps the edit.
inline int32_t DrawModeWindowTakeEdit(ProjektInfo* projekt, int32_t oldSize, int32_t start, int32_t end, int32_t type, double factor) {
  auto* call = ViewServiceSlot().Get().drawModeWindowTakeEdit;
  return call ? call(projekt, oldSize, start, end, type, factor) : -1;
}

inline void ZoomToWholeProjekt(ProjektInfo* movie, int32_t value) {
  if (auto* call = ViewServiceSlot().Get().zoomToWholeProjekt) call(movie, value);
}

inline PlayListEntry* FindStoryboardSoundPartner(ProjektInfo* movie, PlayListEntry* object) {
  auto* call = ViewServiceSlot().Get().findStoryboardSoundPartner;
  return call ? call(movie, object) : nullptr;
}

inline void ScrollActiveViewLeft(ProjektInfo* projekt, int32_t leftEdge) {
  if (auto* call = ViewServiceSlot().Get().scrollActiveViewLeft) call(projekt, leftEdge);
}

inline void ScrollActiveViewRight(ProjektInfo* projekt, int32_t rightEdge) {
  if (auto* call = ViewServiceSlot().Get().scrollActiveViewRight) call(projekt, rightEdge);
}

// Empty without a provider.
inline std::optional<double> SnapToFrameGrid(ProjektInfo* projekt, double position, double rounding) {
  if (auto* call = ViewServiceSlot().Get().snapToFrameGrid) return call(projekt, position, rounding);
  return std::nullopt;
}

// The position itself without a provider.
inline double SnapPosition(ProjektInfo* projekt, double position, double rounding) {
  auto* call = ViewServiceSlot().Get().snapPosition;
  return call ? call(projekt, position, rounding) : position;
}

// Empty without a provider.
inline std::optional<double> SamplesPerFrame(ProjektInfo* projekt) {
  if (auto* call = ViewServiceSlot().Get().samplesPerFrame) return call(projekt);
  return std::nullopt;
}

// -1 without a provider: the caller makes the change itself.
inline int32_t ChangeObjectLength(PlayListEntry* object, int32_t length) {
  if (auto* call = ViewServiceSlot().Get().changeObjectLength) return call(object, length);
  return -1;
}

inline bool RulerTickSteps(ProjektInfo* projekt, double* main, double* sub) {
  auto* call = ViewServiceSlot().Get().rulerTickSteps;
  return call ? call(projekt, main, sub) : false;
}

}  // namespace views
