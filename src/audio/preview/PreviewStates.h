// One derived preview state for whatever plays: the arrangement, a
// play-wave preview of a media file in the monitor, or a smart preview (a
// file laid into an arrangement). The transport, the media explorer, the
// main frame's timer and the command-update handlers change between them
// only through PreviewStateChangeRequest, which logs every change.
#pragma once

#include <cstdint>
#include <string>

// A state: its class in the upper 16 bits, its number in the lower 16; a
// request may name a whole class (number 0).
constexpr uint32_t PREVIEW_STATECLASS_NONE = 0x000000;
constexpr uint32_t PREVIEW_STATE_NONE = 0x000001;
constexpr uint32_t PREVIEW_STATECLASS_ARRANGER_PLAYBACK = 0x040000;
constexpr uint32_t PREVIEW_STATE_ARRANGER_PLAYBACK = 0x040001;
constexpr uint32_t PREVIEW_STATECLASS_RUN = 0x110000;
constexpr uint32_t PREVIEW_STATE_PLAYWAVE_VIDEO_PREVIEW_RUNNING = 0x110001;
constexpr uint32_t PREVIEW_STATE_PLAYWAVE_AUDIO_PREVIEW_RUNNING = 0x110002;
constexpr uint32_t PREVIEW_STATE_SMARTPREVIEW_RUNNING = 0x110003;
constexpr uint32_t PREVIEW_STATECLASS_PENDING = 0x120000;
constexpr uint32_t PREVIEW_STATE_PREVIEW_PENDING = 0x120001;
constexpr uint32_t PREVIEW_STATECLASS_PAUSED = 0x130000;
constexpr uint32_t PREVIEW_STATE_SMARTPREVIEW_PAUSED = 0x130001;
// Set in the classes that involve a file preview (RUN, PENDING, PAUSED).
constexpr uint32_t PREVIEW_STATE_FILE_BIT = 0x100000;

inline uint32_t PreviewStateClass(uint32_t state) { return state & 0xFFFF0000u; }
inline bool IsPreviewClassActive(uint32_t state) { return (state & PREVIEW_STATE_FILE_BIT) != 0; }
inline bool IsPlayWaveState(uint32_t state) {
  return state == PREVIEW_STATE_PLAYWAVE_VIDEO_PREVIEW_RUNNING || state == PREVIEW_STATE_PLAYWAVE_AUDIO_PREVIEW_RUNNING;
}
// The state's name as the log shows it ("unknown" for other values).
const char* PreviewStateName(uint32_t state);

// Requests of HandlePreviewRequest.
enum PreviewRequest : int32_t {
  PREVIEW_REQUEST_PLAY_SELECTED = 0,
  PREVIEW_REQUEST_TOGGLE = 1,
  PREVIEW_REQUEST_START = 2,
  PREVIEW_REQUEST_PAUSE = 3,
  PREVIEW_REQUEST_SELECT = 4,
  PREVIEW_REQUEST_STOP = 5,
  PREVIEW_REQUEST_START_SMART = 6,
};

uint32_t GetPreviewState();
void PreviewStateChangeRequest(uint32_t from, uint32_t to, bool internal);
bool HandlePreviewRequest(int32_t type, const char* fileName);
bool ConfirmPendingPreview();
bool IsPreviewProjectReady();
bool IsTransportBusy();
bool StopPreview(bool internal);
void StartFilePreview(const char* fileName, bool closeOtherProjects);
void TickPlayWavePreview();
bool IsTutorialPreview();
void SetPendingPreviewFile(const char* name);
// Counts the times a file has become pending: a file pending anew is told
// from one that has been pending all along.
uint32_t GetPendingPreviewCount();
std::string GetCurrentPreviewFile();
// Whether the file plays as a smart preview (by its media class and the
// "preview" settings).
bool IsSmartPreviewable(const char* fileName);
// The smart flag of the current preview file.
bool GetPreviewSmartFlag();
// The paused mark: a smart preview was paused by request.
bool IsPreviewPausedMarkSet();
// Forgets the pending and current files, the flags and the remembered
// points (start-up and exit).
void ResetPreviewGlobals();
