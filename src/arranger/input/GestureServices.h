// What the arranger's gestures ask of the parts that answer them from
// elsewhere or are not built yet: the views' own drawing of the lasso and of
// envelope lines and point marks and their click commands (which become
// direct calls when the views draw them), the editors and dialogs a gesture
// opens, playback's preview of objects, the audio effects' tempo algorithm,
// the media explorer and the effects dialog. An empty member behaves as the
// program does without that part: nothing drawn, no editor opens, no
// preview, the plain tempo algorithm, no explorer under the pointer.
#pragma once

#include <cstdint>

#include "core/system/ServiceSlot.h"
#include "platform/win/WinTypes.h"

struct ProjektInfo;
struct PlayListEntry;

// Commands of objectCommand.
enum ObjectGestureCommand : int32_t {
  OGC_ROTATE_QUARTER = 1,
  OGC_EDIT_TITLE,
  OGC_LENGTH_DIALOG,
  OGC_TOGGLE_REVERSE,
  OGC_SOUND_EDITOR,
  OGC_TITLE_EDITOR,
  OGC_EFFECT_EDITOR,
  OGC_EFFECTS_DIALOG,
  OGC_RESTORE_SOURCE_WINDOW,
  OGC_START_TEMPO_ADAPTION,
};

struct GestureServices {
  // Views: draws (or, drawn again, removes) the lasso rectangle; false
  // without a device context.
  bool (*drawLassoRect)(ProjektInfo* projekt, const RECT* rect) = nullptr;
  // Views: one envelope line in the view's device context, a point's mark,
  // and the size of the marks.
  void (*drawEnvelopeLine)(ProjektInfo* projekt, int32_t x1, int32_t y1, int32_t x2, int32_t y2, COLORREF colour) = nullptr;
  void (*drawEnvelopeMark)(ProjektInfo* projekt, const RECT* rect, bool selected) = nullptr;
  void (*rubberPointSize)(ProjektInfo* projekt, int32_t* width, int32_t* height) = nullptr;
  // Views: the command a press on an object's body runs instead of moving
  // it, chosen by the object's kind; 0 when the view has no click command.
  int32_t (*viewClickCommand)(ProjektInfo* projekt, PlayListEntry* object) = nullptr;
  // Views: the storyboard's commands by id.
  void (*runViewCommand)(ProjektInfo* projekt, int32_t command) = nullptr;
  // Editors, dialogs and object commands a gesture hands on (OGC_*).
  void (*objectCommand)(ProjektInfo* projekt, PlayListEntry* object, int32_t command) = nullptr;
  // Playback: the audio preview of an object (and its linked partner).
  void (*previewObjects)(ProjektInfo* projekt, PlayListEntry* object, PlayListEntry* partner) = nullptr;
  // Audio effect framework: the object's tempo algorithm (1 without one).
  int32_t (*objectTempoAlgorithm)(PlayListEntry* object) = nullptr;
  // Media explorer: a drop point over the explorer, and its trash folder.
  bool (*isClientPointOverExplorer)(ProjektInfo* projekt, int32_t x, int32_t y) = nullptr;
  void (*showExplorerFolder)(int32_t folder) = nullptr;
  // Effects dialog: the mouse mode changed (to the mode of the command).
  void (*effectDialogMouseModeChanged)(int32_t command) = nullptr;
};

ServiceSlot<GestureServices>& GestureServiceSlot();

namespace gestures {

inline bool DrawLassoRect(ProjektInfo* projekt, const RECT* rect) {
  auto* call = GestureServiceSlot().Get().drawLassoRect;
  return call && call(projekt, rect);
}

inline void DrawEnvelopeLine(ProjektInfo* projekt, int32_t x1, int32_t y1, int32_t x2, int32_t y2, COLORREF colour) {
  if (auto* call = GestureServiceSlot().Get().drawEnvelopeLine) call(projekt, x1, y1, x2, y2, colour);
}

inline bool DrawsEnvelopeLines() { return GestureServiceSlot().Get().drawEnvelopeLine != nullptr; }

inline void DrawEnvelopeMark(ProjektInfo* projekt, const RECT* rect, bool selected) {
  if (auto* call = GestureServiceSlot().Get().drawEnvelopeMark) call(projekt, rect, selected);
}

// Leaves the sizes as they are without the views.
inline void RubberPointSize(ProjektInfo* projekt, int32_t* width, int32_t* height) {
  if (auto* call = GestureServiceSlot().Get().rubberPointSize) call(projekt, width, height);
}

inline int32_t ViewClickCommand(ProjektInfo* projekt, PlayListEntry* object) {
  auto* call = GestureServiceSlot().Get().viewClickCommand;
  return call ? call(projekt, object) : 0;
}

inline void RunViewCommand(ProjektInfo* projekt, int32_t command) {
  if (auto* call = GestureServiceSlot().Get().runViewCommand) call(projekt, command);
}

inline void ObjectCommand(ProjektInfo* projekt, PlayListEntry* object, int32_t command) {
  if (auto* call = GestureServiceSlot().Get().objectCommand) call(projekt, object, command);
}

inline bool PreviewsObjects() { return GestureServiceSlot().Get().previewObjects != nullptr; }

inline void PreviewObjects(ProjektInfo* projekt, PlayListEntry* object, PlayListEntry* partner) {
  if (auto* call = GestureServiceSlot().Get().previewObjects) call(projekt, object, partner);
}

inline int32_t ObjectTempoAlgorithm(PlayListEntry* object) {
  auto* call = GestureServiceSlot().Get().objectTempoAlgorithm;
  return call ? call(object) : 1;
}

inline bool IsClientPointOverExplorer(ProjektInfo* projekt, int32_t x, int32_t y) {
  auto* call = GestureServiceSlot().Get().isClientPointOverExplorer;
  return projekt && call && call(projekt, x, y);
}

inline void ShowExplorerFolder(int32_t folder) {
  if (auto* call = GestureServiceSlot().Get().showExplorerFolder) call(folder);
}

inline void EffectDialogMouseModeChanged(int32_t command) {
  if (auto* call = GestureServiceSlot().Get().effectDialogMouseModeChanged) call(command);
}

}  // namespace gestures
