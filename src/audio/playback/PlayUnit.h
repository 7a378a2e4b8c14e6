// A play unit: one output (a device, or none for mixdown and export) with the
// buffers its blocks are rendered in and the positions of its play range.
// This record holds the members the block renderer and the mixing use; the
// devices fill the rest of their own when they open a unit.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <vector>

#include "core/system/ProgramLocks.h"
#include "platform/media/DirectSound.h"
#include "platform/media/WaveOut.h"

struct ProjektInfo;
struct PlayUnit;

// Device buffers a unit can hold.
constexpr int32_t kMaxPlayBuffers = 10;
// Every device and render buffer is this much longer than its nominal length.
constexpr int32_t kPlayBufferSlack = 1000;

// pu_State.
constexpr int32_t PU_STATE_IDLE = 0;
constexpr int32_t PU_STATE_OPENED = 0x100;
constexpr int32_t PU_STATE_PRIMED = 0x200;
constexpr int32_t PU_STATE_RUNNING = 0x300;
constexpr int32_t PU_STATE_STOPPED = 0x400;

// pu_PlayMode: where the samples come from.
constexpr int32_t PLAY_MODE_PROJECT = 1;
constexpr int32_t PLAY_MODE_FILES = 8;
constexpr int32_t PLAY_MODE_NONE = 11;
// The previews of the gater, the effect framework, the spectral effects and
// the tempo detection, fed by their own subsystems.
constexpr int32_t PLAY_MODE_GATER_PREVIEW = 13;
constexpr int32_t PLAY_MODE_EFFECT_PREVIEW = 14;
constexpr int32_t PLAY_MODE_SPECTRAL_PREVIEW = 15;
constexpr int32_t PLAY_MODE_SPECTRAL_PREVIEW2 = 16;
constexpr int32_t PLAY_MODE_TEMPO_PREVIEW = 39;
constexpr int32_t PLAY_MODE_DECODER = 41;

// pu_DSFlags: why the looping output stopped, and the frozen-device bit.
constexpr int32_t DS_STOP_SPACE = 1;
constexpr int32_t DS_STOP_ESCAPE = 2;
constexpr int32_t DS_FROZEN = 0x10;

// One wave-out buffer: the header's user word points here.
struct WaveInstance {
  WAVEHDR* wi_Header = nullptr;
  int32_t wi_Spare = 0;          // cleared on each refill
  bool wi_LastBuffer = false;    // carries the end of play, or was filled after an abort
  HWAVEOUT wi_hWaveOut = nullptr;
  uint8_t* wi_Buffer = nullptr;
  PlayUnit* wi_PlayUnit = nullptr;
  int16_t wi_Orphaned = 0;       // the unit let go of it: freed when it comes back
  int16_t wi_Index = 0;
  bool wi_Pending = false;       // on the device, or its done message not handled yet
};

// pu_Flags.
constexpr uint32_t PU_MASTER_SILENT = 0x2;
constexpr uint32_t PU_RESTART = 0x200;

struct PlayUnit {
  ProjektInfo* pu_Project = nullptr;
  bool pu_IsFirstUnit = true;        // the main unit: it queues positions and peaks
  uint8_t* pu_Buffer = nullptr;      // device buffer being filled
  void* pu_FinalBuffer = nullptr;    // float mix bus
  void* pu_MixBuffer = nullptr;      // the track mix
  void* pu_TrackBuffer = nullptr;    // the object buffer
  int32_t pu_BlockLength = 0;        // frames of the next block (0: pu_RenderLength as set)
  int32_t pu_RenderLength = 0;       // frames of a block
  int32_t pu_WriteOffset = 0;        // frames already placed in the block (media projects)
  int32_t pu_BufferLength = 0;       // bytes of a device buffer
  int32_t pu_Channels = 2;
  int32_t pu_BytesPerSample = 2;
  int32_t pu_FirstTrack = 0;
  int32_t pu_TrackEnd = 0;
  int32_t pu_DeviceID = 0;
  int32_t pu_OutputFormat = 0;       // OUTPUT_FORMAT_*
  int32_t pu_EndState = 0;           // 0 playing; 1 ended; 4 draining the master chain
  uint32_t pu_ProjectFlags = 0;      // the project's play-mode bits
  uint32_t pu_Flags = 0;
  int32_t pu_RenderPosition = 0;
  int32_t pu_RangeStart = 0;
  int32_t pu_RangeEnd = 0;
  int32_t pu_OutputPosition = 0;
  int64_t pu_RenderedSamples = 0;    // output samples rendered so far
  struct RealtimeWaveFile* pu_RealtimeWaveFile = nullptr;  // playback recorded to a wave file
  std::vector<uint8_t> pu_OwnBuffers;  // device and track buffers of a unit without a device
  bool pu_PrimeTookToggle = false;     // the priming set the play toggle from idle
  ProjektInfo* pu_AnnouncedStart = nullptr;  // primed only: the project whose start was announced

  // The device side.
  WaveInstance* pu_WaveInstance[kMaxPlayBuffers] = {};
  WAVEHDR* pu_WaveHeader[kMaxPlayBuffers] = {};
  uint8_t* pu_DeviceBuffer[kMaxPlayBuffers] = {};  // the data buffers, pu_BufferLength bytes each
  uint8_t* pu_WorkBuffer[kMaxPlayBuffers] = {};
  int32_t pu_WorkLength = 0;
  int32_t pu_TrackBufferLength = 0;  // bytes of a render buffer: a stereo frame of two 32-bit values
  int32_t pu_BufferCount = 0;        // device buffers in use (1 to 10)
  int32_t pu_CurrentBuffer = 0;      // index of the device buffer being filled
  int32_t pu_NextBuffer = 0;         // next buffer of the other subsystems' feeders; 100: none yet
  std::atomic<int32_t> pu_State{PU_STATE_IDLE};
  int32_t pu_BitsPerSample = 16;
  int32_t pu_SampleRate = 0;
  int32_t pu_TrackCount = 0;
  uint32_t pu_ProjectFormat = 0;
  HWAVEOUT pu_hWaveOut = nullptr;
  void* pu_CallbackWnd = nullptr;    // HWND of the buffer-done messages
  int64_t pu_SamplesWritten = 0;     // frames handed to wave-out since priming
  int32_t pu_QueuedBuffers = 0;
  int32_t pu_StartOffset = 0;
  std::atomic<int32_t> pu_DrawnPosition{-1};
  std::atomic<int32_t> pu_PlayPosition{-1};
  int32_t pu_PlayMode = PLAY_MODE_PROJECT;
  int32_t pu_MaxDoneBuffers = -1;
  int32_t pu_UnderrunCount = 0;
  std::FILE* pu_PreviewFile[2] = {};
  int64_t pu_PreviewBytesLeft = 0;
  int32_t pu_PreviewFileCount = 0;
  void* pu_PreviewUserPtr = nullptr;
  void (*pu_PreviewUserDelete)(void*) = nullptr;  // how play mode 41 destroys it

  // The looping output (one secondary buffer of one device-buffer length).
  bool pu_UseDirectSound = false;
  std::atomic<int32_t> pu_DSFlags{0};
  IDirectSound* pu_pDS = nullptr;
  IDirectSoundBuffer* pu_pDSBPrimary = nullptr;
  IDirectSoundBuffer* pu_pDSBSecondary = nullptr;
  int32_t pu_DSBufferSize = 0;       // bytes
  int32_t pu_LastWritePosition = 0;  // where the next write goes
  DWORD pu_DSLastPlayCursor = 0;
  GUID pu_DSGuid{};
  bool pu_DSPrimaryDriver = true;
  char pu_DSName[256] = {};
  char pu_DSSpeakerText[64] = {};
  char pu_DSCapsText[64] = {};
  // Set by the transport shuttle, read by the timers: 0 none, 1 forward, 2 backward.
  std::atomic<int32_t> pu_DSNudge{0};
};

// The four units; only the first is ever prepared for playback.
extern PlayUnit PlayUnits[4];

// Program-wide playback state.
extern std::atomic<bool> PlaybackIsPlaying;     // from StartPlayUnit until stop
extern std::atomic<int32_t> PlaybackToggleState;  // 0 idle, 1 playing, 2 stopped by Space
extern std::atomic<int32_t> PlaybackSpaceArmed;   // Space counts once it was released
extern std::atomic<bool> PlaybackPriming;
// Wave-out buffers found returned at the last refill (that one included).
extern std::atomic<int32_t> PlaybackReturnedBuffers;
// Sample time at which playback ends; -1 none.
extern std::atomic<int64_t> PlaybackStopAt;
// The shared audio lock, the program-wide playback lock: the looping
// output's timer renders under it, and its set-up, start, stop and release
// take it.
CProgramLock& SharedAudioLock();

// The units that play now, so that a project's play switches reach the unit
// playing it. Devices register the units they open; a unit is registered
// once.
void RegisterPlayUnit(PlayUnit* unit);
void UnregisterPlayUnit(PlayUnit* unit);
// The first registered unit of the project; null when none plays it.
PlayUnit* FindPlayUnitOfProject(const ProjektInfo* projekt);
