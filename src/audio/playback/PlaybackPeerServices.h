// What playback asks of the subsystems that stand beside it: the mixer
// window (meters and strips), MIDI (its tracks, clock and output), the
// effect, spectral and tempo previews' feeders, capture (the display kept
// awake, the recording dialog), the tempo dialogs, the disc maker's layout
// and the transport panel's shuttle control. Each member stays empty until
// its provider installs it; the wrappers in `peers::` hold what playback
// does without it. What only hears of playback (the mixer's transport, the
// views, the video recorder's bar, the wizards, the export's play-out, the
// disc maker's chapter marks and preview, the effect previews' ranges, a
// temporary play mode) subscribes to the playback events and play positions
// instead (core/events/PlaybackEvent.h, core/events/PlayPosition.h).
#pragma once

#include <cstdint>

#include "core/system/ServiceSlot.h"
#include "platform/win/WinTypes.h"

struct ProjektInfo;
struct PlayUnit;

struct PlaybackPeerServices {
  // Mixer window. Levels of a meter event (track -1: the master).
  void (*setMixerMeterLevels)(ProjektInfo* project, int32_t track, int32_t left, int32_t right) = nullptr;
  void (*redrawMixerMeters)(ProjektInfo* project) = nullptr;
  // The channel strips and the master strip switch to the play state.
  void (*setMixerStripsPlaying)(ProjektInfo* project, bool playing) = nullptr;

  // MIDI.
  // False refuses the playback (a movie of MIDI objects alone whose device
  // does not open).
  bool (*prepareMidiTracks)(ProjektInfo* project, bool deviceUsed) = nullptr;
  void (*startMidiClock)() = nullptr;
  void (*stopMidiPlayback)() = nullptr;
  bool (*isMidiPlaying)() = nullptr;

  // The feeder of an effect, spectral or tempo preview's play mode (13 to
  // 16, 39): fills the unit's next buffer; false when it has none.
  bool (*feedEffectPreview)(PlayUnit* unit, int32_t playMode) = nullptr;

  // Capture: the screen saver and the system's idle state while playing.
  void (*keepDisplayAwake)(bool awake) = nullptr;
  // The audio recording dialog, when open and visible: playback ended; the
  // play cursor drawn in its window (false: the dialog is not visible).
  void (*notifyCaptureDialogStopped)() = nullptr;
  bool (*drawCaptureDialogCursor)(ProjektInfo* project, int32_t drawn, int32_t position) = nullptr;
  // The tempo finder while it runs, else the open tempo dialog: told the
  // position and the cursor drawn in its window (false: neither is open).
  bool (*drawTempoDialogCursor)(ProjektInfo* project, int32_t drawn, int32_t position) = nullptr;

  // Disc maker: its layout is shown (asked on the timer thread).
  bool (*isDiscMakerLayoutVisible)() = nullptr;

  // Transport panel: the window is a shuttle control.
  bool (*isShuttleControl)(HWND window) = nullptr;
};

ServiceSlot<PlaybackPeerServices>& PlaybackPeerServiceSlot();

namespace peers {

inline const PlaybackPeerServices& Get() { return PlaybackPeerServiceSlot().Get(); }

inline void SetMixerMeterLevels(ProjektInfo* project, int32_t track, int32_t left, int32_t right) {
  if (auto* call = Get().setMixerMeterLevels) call(project, track, left, right);
}
inline void RedrawMixerMeters(ProjektInfo* project) {
  if (auto* call = Get().redrawMixerMeters) call(project);
}
inline void SetMixerStripsPlaying(ProjektInfo* project, bool playing) {
  if (auto* call = Get().setMixerStripsPlaying) call(project, playing);
}
// True without MIDI.
inline bool PrepareMidiTracks(ProjektInfo* project, bool deviceUsed) {
  auto* call = Get().prepareMidiTracks;
  return call ? call(project, deviceUsed) : true;
}
inline void StartMidiClock() {
  if (auto* call = Get().startMidiClock) call();
}
inline void StopMidiPlayback() {
  if (auto* call = Get().stopMidiPlayback) call();
}
// False without MIDI: nothing else plays along.
inline bool IsMidiPlaying() {
  auto* call = Get().isMidiPlaying;
  return call ? call() : false;
}
// False without the feeder: the buffer plays silence.
inline bool FeedEffectPreview(PlayUnit* unit, int32_t playMode) {
  auto* call = Get().feedEffectPreview;
  return call ? call(unit, playMode) : false;
}
inline void KeepDisplayAwake(bool awake) {
  if (auto* call = Get().keepDisplayAwake) call(awake);
}
inline void NotifyCaptureDialogStopped() {
  if (auto* call = Get().notifyCaptureDialogStopped) call();
}
inline bool DrawCaptureDialogCursor(ProjektInfo* project, int32_t drawn, int32_t position) {
  auto* call = Get().drawCaptureDialogCursor;
  return call ? call(project, drawn, position) : false;
}
inline bool DrawTempoDialogCursor(ProjektInfo* project, int32_t drawn, int32_t position) {
  auto* call = Get().drawTempoDialogCursor;
  return call ? call(project, drawn, position) : false;
}
// False without the disc maker: Space stops playback everywhere.
inline bool IsDiscMakerLayoutVisible() {
  auto* call = Get().isDiscMakerLayoutVisible;
  return call ? call() : false;
}
inline bool IsShuttleControl(HWND window) {
  auto* call = Get().isShuttleControl;
  return call && window ? call(window) : false;
}

}  // namespace peers
