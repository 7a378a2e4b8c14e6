// What the model asks of playback: whether it plays and where, the shuttle
// mode and the tempo finder, the play position display and the video frame
// shown for a position. Without playback nothing plays, the position is 0
// and nothing is shown.
#pragma once

#include <cstdint>
#include <optional>

#include "core/events/ProjectChanged.h"
#include "core/system/ServiceSlot.h"

struct ProjektInfo;

struct PlaybackServices {
  bool (*isTempoFinderOpen)() = nullptr;
  int32_t (*shuttleMode)() = nullptr;
  bool (*isPlaying)(ProjektInfo* projekt) = nullptr;
  int32_t (*getPlayPosition)() = nullptr;
  void (*showVideoAt)(ProjektInfo* projekt, int32_t position, bool threaded) = nullptr;
  void (*stopPlaybackAndSetCursor)(ProjektInfo* projekt, bool keep) = nullptr;
};

// The installed set; installers change it through Update or Exchange.
ServiceSlot<PlaybackServices>& PlaybackServiceSlot();

namespace playback {

inline bool IsTempoFinderOpen() {
  auto* call = PlaybackServiceSlot().Get().isTempoFinderOpen;
  return call ? call() : false;
}

inline int32_t ShuttleMode() {
  auto* call = PlaybackServiceSlot().Get().shuttleMode;
  return call ? call() : 0;
}

inline bool IsPlaying(ProjektInfo* projekt) {
  auto* call = PlaybackServiceSlot().Get().isPlaying;
  return call ? call(projekt) : false;
}

// Empty without a provider.
inline std::optional<int32_t> GetPlayPosition() {
  if (auto* call = PlaybackServiceSlot().Get().getPlayPosition) return call();
  return std::nullopt;
}

// The START marker moved: published as the project's change.
inline void UpdatePlayPositionDisplay(ProjektInfo* projekt, int32_t position) {
  PublishProjectChanged({projekt, ProjectChange::StartMarker, position});
}

inline void ShowVideoAt(ProjektInfo* projekt, int32_t position, bool threaded) {
  if (auto* call = PlaybackServiceSlot().Get().showVideoAt) call(projekt, position, threaded);
}

inline void StopPlaybackAndSetCursor(ProjektInfo* projekt, bool keep) {
  if (auto* call = PlaybackServiceSlot().Get().stopPlaybackAndSetCursor) call(projekt, keep);
}

}  // namespace playback
