/*
 * Passes playback's requests to the user interface through replaceable hooks and supplies a
 * fallback where one is not set. Without a hook, showing a frame does nothing and the main window
 * is null, while the marker, range and foreground functions do the work themselves. The position
 * display, the priming progress and the freeze warning call their targets directly.
 */
#include "audio/playback/PlaybackOutputServices.h"

#include "audio/playback/FreezeWarning.h"
#include "audio/preview/TransportCommands.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ViewServices.h"
#include "platform/ui/User.h"
#include "records/Projekt.h"
#include "core/samples/Progress.h"

ServiceSlot<PlaybackOutputServices>& PlaybackOutputServiceSlot() {
  // Created on first use, so installers may run in any order, even during static initialisation.
  static ServiceSlot<PlaybackOutputServices> slot;
  return slot;
}

namespace {
const PlaybackOutputServices& Current() { return PlaybackOutputServiceSlot().Get(); }
}  // namespace

// Returns the previous table, so a caller can put it back later.
PlaybackOutputServices SetPlaybackOutputServices(const PlaybackOutputServices& hooks) {
  return PlaybackOutputServiceSlot().Exchange(hooks);
}

const PlaybackOutputServices& GetPlaybackOutputServices() { return PlaybackOutputServiceSlot().Get(); }

HWND PlaybackMainFrame() {
  // A copy, so the test and the call below use the same hook even if the table is exchanged in
  // between. The other functions here do likewise.
  const PlaybackOutputServices hooks = Current();
  return hooks.mainFrame ? hooks.mainFrame() : nullptr;
}

void PlaybackShowFrame(ProjektInfo* projekt, int32_t position) {
  const PlaybackOutputServices hooks = Current();
  if (hooks.showPlaybackFrame) hooks.showPlaybackFrame(projekt, position);
}

void PlaybackUpdatePositionDisplay(ProjektInfo* projekt, int32_t position) {
  UpdatePlayPositionDisplay(projekt, position, false);
}

void PlaybackMoveStartMarker(ProjektInfo* projekt, int32_t position, uint32_t flags) {
  const PlaybackOutputServices hooks = Current();
  if (hooks.moveStartMarker) {
    hooks.moveStartMarker(projekt, position, flags);
    return;
  }
  // A movie shown in a view keeps its START marker where playback stopped,
  // snapped as the active view snaps.
  if (!IsProjektOpenInView(projekt)) return;
  MarkerListEntry* start = FindCursorEntry(projekt, MARKER_START, nullptr);
  if (!start) return;
  const double snapped = views::SnapPositionInActiveView(projekt, position, 0.5, 22);
  // The cast cuts off the fraction: a snapped position of 99.9 becomes 99.
  MoveCursorEntry(projekt, start, static_cast<int32_t>(snapped), -1, flags, nullptr);
}

// Expects 0 first, then rising steps, then a negative value: with 4 steps, 0 opens the display, 1
// to 4 advance it and -1 closes it.
void PlaybackPrimingProgress(int32_t step, int32_t steps) {
  // The main window's progress display, "Preloading... " over the steps.
  if (step == 0)
    StartProgress(0, steps, 1586, 0, 0, 0);
  else if (step > 0)
    SetProgress(step, 0);
  else
    EndProgress();
}

bool PlaybackInForeground() {
  const PlaybackOutputServices hooks = Current();
  if (hooks.isOwnProcessInForeground) return hooks.isOwnProcessInForeground();
  // GetActiveWindow sees just the calling thread's windows, so this fallback is meaningful on the
  // user-interface thread.
  return GetActiveWindow() != nullptr;
}

bool PlaybackShowFreezeWarning() { return ShowDirectSoundFreezeWarning(); }

void PlaybackMoveRangeInfo(ProjektInfo* projekt, int32_t mode, int32_t amount) {
  const PlaybackOutputServices hooks = Current();
  if (hooks.moveRangeInfo) {
    hooks.moveRangeInfo(projekt, mode, amount);
    return;
  }
  // The fallback knows the whole-project mode alone and ignores amount. An empty project keeps its
  // range, so the range does not become 0 to 0.
  if (!projekt || projekt->pi_Size == 0 || mode != RANGE_MODE_WHOLE_PROJECT) return;
  projekt->pi_RangeInfo.ri_Left = 0;
  projekt->pi_RangeInfo.ri_Right = projekt->pi_Size;
}
