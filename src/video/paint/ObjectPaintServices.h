// What painting video objects asks of the arranger's views: the rectangles
// of an object in a view, the sample under a pixel, the messages that stop a
// long paint and the drag flag; the redraw of tracks whose frames arrived is
// published as the project's change. Without the views a view spans its
// samples evenly over its width, no object has an inner area, nothing stops
// a paint and nothing is redrawn.
#pragma once

#include <cstdint>

#include "core/events/ProjectChanged.h"
#include "core/system/ServiceSlot.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/User.h"
#include "platform/win/WinTypes.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfoView;

struct ObjectPaintServices {
  // The rectangle of a level of the object in the view (level 4: its inner
  // area); false when it has none.
  bool (*getViewAtLevel)(RECT* out, const SampleInfoView* view, PlayListEntry* object, ProjektInfo* arrangement,
                         ProjektInfo* media, int32_t level) = nullptr;
  int32_t (*viewXToSample)(const SampleInfoView* view, int32_t x) = nullptr;
  // Whether the view turns the one-picture-per-object mode off.
  bool (*singlePictureOff)(const SampleInfoView* view) = nullptr;
  // Whether a waiting message stops the object's paint; such a message is
  // handed to the view afterwards.
  bool (*isPaintAbortMessage)(PlayListEntry* object, const MSG* message) = nullptr;
  void (*setPendingAbort)(PlayListEntry* object, const MSG* message) = nullptr;
  bool (*getDragInProgress)() = nullptr;
  void (*setDragInProgress)(bool on) = nullptr;
};

ServiceSlot<ObjectPaintServices>& ObjectPaintServiceSlot();

namespace objectpaint {

inline bool GetViewAtLevel(RECT* out, const SampleInfoView* view, PlayListEntry* object, ProjektInfo* arrangement,
                           ProjektInfo* media, int32_t level) {
  auto* call = ObjectPaintServiceSlot().Get().getViewAtLevel;
  return call && call(out, view, object, arrangement, media, level);
}
// Evenly over the view's width without the views.
int32_t ViewXToSample(const SampleInfoView* view, int32_t x);
inline bool SinglePictureOff(const SampleInfoView* view) {
  auto* call = ObjectPaintServiceSlot().Get().singlePictureOff;
  return call && call(view);
}
inline bool IsPaintAbortMessage(PlayListEntry* object, const MSG* message) {
  auto* call = ObjectPaintServiceSlot().Get().isPaintAbortMessage;
  return call && call(object, message);
}
inline void SetPendingAbort(PlayListEntry* object, const MSG* message) {
  if (auto* call = ObjectPaintServiceSlot().Get().setPendingAbort) call(object, message);
}
inline bool GetDragInProgress() {
  auto* call = ObjectPaintServiceSlot().Get().getDragInProgress;
  return call && call();
}
inline void SetDragInProgress(bool on) {
  if (auto* call = ObjectPaintServiceSlot().Get().setDragInProgress) call(on);
}
// The tracks in sight whose objects were marked changed are drawn again:
// from any thread, through the project's change (`VisibleTracks`), which a
// call from another thread (a frame that arrived) posts to the UI thread.
inline void RedrawVisibleTracks(ProjektInfo* arrangement) {
  PostProjectChanged({arrangement, ProjectChange::VisibleTracks});
}

}  // namespace objectpaint
