// What playback asks of the subsystems that stand beside it: the mixer
// window (meters, transport, strips), MIDI (its tracks, clock and output),
// the effect, spectral and tempo previews, capture (the display kept awake,
// the recording dialog), the tempo dialogs, the disc maker (its layout, its
// chapter marks and its preview), the transport panel's shuttle control, the
// movie's view, the video recorder's bar, the wizards, the export's play-out
// and the model's temporary play mode. Each member stays empty until its provider installs it; the wrappers in
// `peers::` hold what playback does without it.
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
  void (*setMixerTransportPlaying)(bool playing) = nullptr;
  // The channel strips and the master strip switch to the play state.
  void (*setMixerStripsPlaying)(ProjektInfo* project, bool playing) = nullptr;

  // MIDI.
  void (*prepareMidiTracks)(ProjektInfo* project, bool deviceUsed) = nullptr;
  void (*startMidiClock)() = nullptr;
  void (*stopMidiPlayback)() = nullptr;
  bool (*isMidiPlaying)() = nullptr;

  // The feeder of an effect, spectral or tempo preview's play mode (13 to
  // 16, 39): fills the unit's next buffer; false when it has none.
  bool (*feedEffectPreview)(PlayUnit* unit, int32_t playMode) = nullptr;
  // A video effect preview gives back the range it set up for itself.
  void (*restoreEffectPreviewRange)(ProjektInfo* project) = nullptr;

  // Capture: the screen saver and the system's idle state while playing.
  void (*keepDisplayAwake)(bool awake) = nullptr;
  // The audio recording dialog, when open and visible: playback ended; the
  // play cursor drawn in its window (false: the dialog is not visible).
  void (*notifyCaptureDialogStopped)() = nullptr;
  bool (*drawCaptureDialogCursor)(ProjektInfo* project, int32_t drawn, int32_t position) = nullptr;
  // The tempo finder while it runs, else the open tempo dialog: told the
  // position and the cursor drawn in its window (false: neither is open).
  bool (*drawTempoDialogCursor)(ProjektInfo* project, int32_t drawn, int32_t position) = nullptr;

  // Disc maker.
  bool (*isDiscMakerLayoutVisible)() = nullptr;
  // The chapter markers crossed between two play positions.
  void (*notifyDiscMakerChapterMarks)(ProjektInfo* project, int32_t from, int32_t to) = nullptr;
  // Whether its preview set a callback, and the callback (a stop also ends
  // the preview).
  bool (*hasDiscMakerPreview)() = nullptr;
  void (*notifyDiscMakerPreview)(bool running) = nullptr;

  // Transport panel: the window is a shuttle control.
  bool (*isShuttleControl)(HWND window) = nullptr;

  // The movie's view, when it listens: playback events (5 starting, 6
  // stopped, 7 playing, 28 end of a play-once) and each new play position
  // with the cursor's colour.
  void (*viewPlaybackEvent)(ProjektInfo* project, int32_t event) = nullptr;
  void (*viewPlayPosition)(ProjektInfo* project, int64_t position, COLORREF colour) = nullptr;
  // The video recorder window's bottom bar and an open wizard's play and
  // stop buttons follow the play state.
  void (*refreshRecorderBar)(bool playing) = nullptr;
  void (*setWizardPlayButtons)(bool playing) = nullptr;
  // The export's play-out transfer hears events 6 and 28.
  void (*notifyPlayOutTransfer)(int32_t event) = nullptr;
  // A play mode the arrangement set up for a while is undone at the stop
  // (its play flags back, START at the range's left bound); true when one was.
  bool (*restoreTemporaryPlayMode)(ProjektInfo* project) = nullptr;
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
inline void SetMixerTransportPlaying(bool playing) {
  if (auto* call = Get().setMixerTransportPlaying) call(playing);
}
inline void SetMixerStripsPlaying(ProjektInfo* project, bool playing) {
  if (auto* call = Get().setMixerStripsPlaying) call(project, playing);
}
inline void PrepareMidiTracks(ProjektInfo* project, bool deviceUsed) {
  if (auto* call = Get().prepareMidiTracks) call(project, deviceUsed);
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
inline void RestoreEffectPreviewRange(ProjektInfo* project) {
  if (auto* call = Get().restoreEffectPreviewRange) call(project);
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
inline void NotifyDiscMakerChapterMarks(ProjektInfo* project, int32_t from, int32_t to) {
  if (auto* call = Get().notifyDiscMakerChapterMarks) call(project, from, to);
}
inline bool HasDiscMakerPreview() {
  auto* call = Get().hasDiscMakerPreview;
  return call ? call() : false;
}
inline void NotifyDiscMakerPreview(bool running) {
  if (auto* call = Get().notifyDiscMakerPreview) call(running);
}
inline bool IsShuttleControl(HWND window) {
  auto* call = Get().isShuttleControl;
  return call && window ? call(window) : false;
}
inline void ViewPlaybackEvent(ProjektInfo* project, int32_t event) {
  if (auto* call = Get().viewPlaybackEvent) call(project, event);
}
inline void ViewPlayPosition(ProjektInfo* project, int64_t position, COLORREF colour) {
  if (auto* call = Get().viewPlayPosition) call(project, position, colour);
}
inline void RefreshRecorderBar(bool playing) {
  if (auto* call = Get().refreshRecorderBar) call(playing);
}
inline void SetWizardPlayButtons(bool playing) {
  if (auto* call = Get().setWizardPlayButtons) call(playing);
}
inline void NotifyPlayOutTransfer(int32_t event) {
  if (auto* call = Get().notifyPlayOutTransfer) call(event);
}
// False without one: no temporary play mode was set.
inline bool RestoreTemporaryPlayMode(ProjektInfo* project) {
  auto* call = Get().restoreTemporaryPlayMode;
  return call ? call(project) : false;
}

}  // namespace peers
