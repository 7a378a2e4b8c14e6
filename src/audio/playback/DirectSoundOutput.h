// The looping output: one secondary buffer of one device-buffer length,
// filled a quarter at a time ahead of its play cursor by a 2 ms timer that
// also keeps the playback clock in step with the cursor and watches Escape,
// Space and a device that stopped moving. Also the device list and the
// switch between this output and wave-out.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/media/DirectSound.h"

struct PlayUnit;

struct DirectSoundDevice {
  GUID guid{};
  std::string description;
};
constexpr int32_t kMaxDirectSoundDevices = 127;
extern DirectSoundDevice DirectSoundDevices[kMaxDirectSoundDevices];
extern int32_t DirectSoundDeviceCount;

// The "Flags2" settings bit that chooses this output.
constexpr uint32_t FLAGS2_USE_DIRECTSOUND = 0x20;
// The "Flags" settings bit that lets the picture follow the sound's clock.
constexpr uint32_t kFlagsVideoFollowsAudio = 0x400000;
// Period of the refill timer in ms.
constexpr uint32_t kDirectSoundTimerPeriod = 2;

bool LoadDirectSound();
void FreeDirectSound();
bool EnumerateDirectSoundDevices();
// Not while playing: four buffers through wave-out, or one through the
// looping output (when its devices can be listed).
void EnableDirectSoundOutput();
void EnableWaveOutOutput();

bool CreateDirectSoundBuffers(PlayUnit* unit);
bool PrimeDirectSound(PlayUnit* unit);
bool StartDirectSoundPlayback(PlayUnit* unit);
bool StopDirectSoundPlayback(PlayUnit* unit);
void ReleaseDirectSound(PlayUnit* unit);
void StartDirectSoundTimer();
void StopDirectSoundTimer();
// The 2 ms timer's body.
void DirectSoundTimerProc(UINT timerId, UINT message, DWORD_PTR user, DWORD_PTR, DWORD_PTR);
// Writes the next quarter when the cursor has left room for it; 0 when the
// writer has fallen more than half a buffer behind.
int32_t WriteDirectSoundBlocks(PlayUnit* unit);
void ShowDirectSoundError(HRESULT result);
// The text of a speaker configuration (low byte); null for another value.
const char* DirectSoundSpeakerText(DWORD config);
// The status text the timer start leaves when it fails ("No Timer 1" ...).
std::string DirectSoundTimerStatus();
