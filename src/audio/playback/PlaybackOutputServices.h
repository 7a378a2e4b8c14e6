// What playback asks of higher code: the main frame that receives the stop
// command and the end-of-play message, the video frame display, the progress display of priming
// and whether this program is in the foreground (only then do Escape and
// Space stop playback). Each member is empty until its provider installs
// it; the wrappers hold what playback does without it.
#pragma once

#include <cstdint>

#include "core/system/ServiceSlot.h"
#include "platform/win/WinTypes.h"

struct ProjektInfo;
struct PlayUnit;

struct PlaybackOutputServices {
  HWND (*mainFrame)() = nullptr;
  // Shows the video frame of the position.
  void (*showPlaybackFrame)(ProjektInfo* projekt, int32_t position) = nullptr;
  // Moves the project's START marker (to where playback stopped) with the
  // marker move's option flags.
  void (*moveStartMarker)(ProjektInfo* projekt, int32_t position, uint32_t flags) = nullptr;
  bool (*isOwnProcessInForeground)() = nullptr;
  // Moves or sets the project's range by a range mode of the views (7: the
  // whole project) and updates the views.
  void (*moveRangeInfo)(ProjektInfo* projekt, int32_t mode, int32_t amount) = nullptr;
};

// Playback events (the `event` of core/events/PlaybackEvent.h, published
// after playback's own handling; the play cursor's moves are the messages of
// core/events/PlayPosition.h).
constexpr int32_t PLAYBACK_EVENT_STARTING = 5;
constexpr int32_t PLAYBACK_EVENT_STOPPED = 6;
constexpr int32_t PLAYBACK_EVENT_PLAYING = 7;
constexpr int32_t PLAYBACK_EVENT_ONCE_END = 28;

// Messages and commands playback posts.
constexpr UINT WM_PLAYBACK_ONCE_END = 2062;  // wParam 0, lParam the project
constexpr UINT WM_IDLE_UPDATE_COMMANDS = 1171;
constexpr UINT ID_TRANSPORT_STOP = 33191;

// A provider fills its members in one step: PlaybackOutputServiceSlot().Update(…).
ServiceSlot<PlaybackOutputServices>& PlaybackOutputServiceSlot();
// Installs the set and returns the one before (tests that stub the set).
PlaybackOutputServices SetPlaybackOutputServices(const PlaybackOutputServices& hooks);
const PlaybackOutputServices& GetPlaybackOutputServices();

HWND PlaybackMainFrame();                        // null: nothing is posted
void PlaybackShowFrame(ProjektInfo* projekt, int32_t position);  // nothing
// The position the displays show (audio/preview's UpdatePlayPositionDisplay).
void PlaybackUpdatePositionDisplay(ProjektInfo* projekt, int32_t position);
void PlaybackMoveStartMarker(ProjektInfo* projekt, int32_t position, uint32_t flags);
// The main window's progress display while playback primes its buffers:
// step 0 starts it over `steps`, a later step moves it, step -1 ends it.
void PlaybackPrimingProgress(int32_t step, int32_t steps);
// The active window of the window system belongs to this process.
bool PlaybackInForeground();
bool PlaybackShowFreezeWarning();  // the warning dialog of the playback helpers
// Without the views mode 7 sets the range on the project, other modes do nothing.
constexpr int32_t RANGE_MODE_WHOLE_PROJECT = 7;
void PlaybackMoveRangeInfo(ProjektInfo* projekt, int32_t mode, int32_t amount);
