// Preparing, priming, starting, stopping and closing the play units, the
// current project of playback, and the sizes the settings give them.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>

#include "platform/win/WinTypes.h"

struct PlayUnit;
struct ProjektInfo;
struct SampleInfo;

// Block lengths and buffer count, from the settings ("Factors"): each is the
// setting when it is positive, else its default.
int32_t StudioBufferFrames();             // 32768, an arrangement on wave-out
int32_t StudioBufferDirectSoundFrames();  // 8192, an arrangement on the looping output
int32_t TestBufferFrames(bool directSound);  // 4096, a media project
int32_t PlayBufferCount();                // 6, at most 10
int32_t PlayDeviceNumber();               // "Special" "PlayDevice"
// The program-wide mode word (previews set bits in it); a stop clears it.
extern std::atomic<uint32_t> ProgramModeFlags;
// The block length chosen last.
extern int32_t CurrentBlockLength;
// Frames per buffer of a preview, and of a media project whose first track
// asks for short buffers.
constexpr int32_t kPreviewBlockLength = 8192;
constexpr uint32_t TRACK_SHORT_BUFFERS = 0x1;

int32_t GetPlayPosition(const ProjektInfo* project);
PlayUnit* GetPlayUnit(const ProjektInfo* project);
ProjektInfo* GetCurrentProject();
// Null clears; a pointer that is not a known project is ignored. The
// previous project.
ProjektInfo* SetCurrentProject(ProjektInfo* project);
void ClearCurrentProject();

int32_t PreparePlayUnit(PlayUnit* unit, ProjektInfo* project, int32_t deviceID, HWND callbackWnd, int32_t, int32_t,
                        int32_t);
int32_t PreparePreviewPlayUnit(PlayUnit* unit, int32_t deviceID, HWND callbackWnd, int32_t, int32_t channels,
                               int32_t bufferCount, int32_t blockLength, int32_t sampleRate, int32_t playMode,
                               ProjektInfo* project, int32_t bitsPerSample, std::FILE* files[], int32_t fileCount,
                               int64_t bytesToPlay);
int32_t PrimePlayUnit(PlayUnit* unit, int32_t startOffset);
// A primed start that does not come about: closes the unit and gives the
// play toggle back when its priming took it, so that the next Play starts
// playback instead of stopping what never played, and takes back the start
// a prime-only StartPlayback announced (its listeners hear the stop, the
// screen saver is given back). A second drop does nothing.
void DropPrimedPlayUnit(PlayUnit* unit);
// 1 also for a unit that is not primed (nothing happens then); 0 for null.
int32_t StartPlayUnit(PlayUnit* unit, bool setPlaying);
void StopPlayUnit(PlayUnit* unit);
void ClosePlayUnitDevice(PlayUnit* unit);
void CloseAllPlayUnits();
// The effect chains of the unit's project: those still running stop where
// rendering jumps (EFFECTS_KEEP_OBJECT_STATE at a loop keeps the objects'
// playback state). How many were running.
constexpr uint32_t EFFECTS_FOR_PLAYBACK = 0x1;
constexpr uint32_t EFFECTS_KEEP_OBJECT_STATE = 0x8;
int32_t StopRunningEffects(PlayUnit* unit, uint32_t flags);
// The same for the objects of one track.
int32_t StopTrackEffectChains(SampleInfo* track, PlayUnit* unit, uint32_t flags);
// Idle time: closes stopped units whose buffers have all come back.
void CloseStoppedPlayUnits();
int32_t OpenPlayUnitWaveOut(PlayUnit* unit);
int32_t AllocatePlayUnitBuffers(PlayUnit* unit);
// 0 when the configured device plays; else true after storing the first
// device that does, false when none does.
int32_t ValidatePlayDevice(int32_t* deviceID, int32_t deviceCount);
// The same for the recording devices.
int32_t ValidateRecordDevice(int32_t* deviceID, int32_t deviceCount);

// The preview feeder's level helpers.
void ShiftSamples16(int16_t* samples, int32_t count);
void HalveSamples8(uint8_t* bytes, int32_t count);
// Bytes of one frame of the unit.
int32_t PlayUnitFrameBytes(const PlayUnit* unit);
