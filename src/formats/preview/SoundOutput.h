// What the sound previews of the import need of sound output, which fills
// this at start-up: a play unit's device buffers and format as the feeders
// see them, and starting and stopping a preview playback. Until sound
// output registers, previews do not start and feeders fill nothing.
#pragma once

#include "core/system/ServiceSlot.h"
#include "platform/win/WinTypes.h"

#include <cstdint>

struct PlayUnit;  // the play unit record of sound output

// Play modes whose buffers the import's feeders fill.
constexpr int32_t JX_PLAYMODE_IMPORT_PREVIEW = 9;
constexpr int32_t JX_PLAYMODE_WEB_STREAM = 40;
constexpr int32_t JX_PLAYMODE_DECODER = 41;
constexpr int32_t JX_PLAYMODE_CD_AUDIO = 104;

// A play unit as a feeder sees it.
struct JxFeedUnit {
  BYTE* const* buffers = nullptr;   // the device buffers (pu_Buffer)
  int32_t bufferCount = 0;          // pu_BufferCount
  int32_t* nextBuffer = nullptr;    // index of the buffer to fill next
  int32_t bufferLength = 0;         // bytes of one buffer (pu_BufferLength)
  int32_t channels = 0;
  int32_t bitsPerSample = 0;
  int32_t sampleRate = 0;
  void* previewUserPtr = nullptr;   // pu_PreviewUserPtr
};

struct JxSoundOutputServices {
  // The feeder's view of the unit; false when the unit has no buffers.
  bool (*describeUnit)(PlayUnit* unit, JxFeedUnit* view) = nullptr;
  // Starts a preview playback in `playMode` with the source's format and
  // length in sample frames, on `unit` (null: the preview's unit), with
  // `user` as the unit's preview object and notifications to `notify`.
  // The unit, or null when playback did not start (the caller keeps `user`).
  PlayUnit* (*startPreview)(PlayUnit* unit, int32_t playMode, int32_t channels, int32_t bitsPerSample,
                            int32_t sampleRate, int64_t lengthFrames, void* user, HWND notify) = nullptr;
  // Stops the unit's playback; in play mode 41 the unit destroys its preview
  // object (DestroyDecoderObject).
  void (*stopPreview)(PlayUnit* unit) = nullptr;
  // True while the unit still has buffers to play.
  bool (*isPlaying)(PlayUnit* unit) = nullptr;
  HWND (*mainFrameWindow)() = nullptr;
};

const JxSoundOutputServices& GetSoundOutputServices();
// Registers the services and returns the ones before.
JxSoundOutputServices SetSoundOutputServices(const JxSoundOutputServices& services);
// Installers change the set in one step: SoundOutputServiceSlot().Update(…).
ServiceSlot<JxSoundOutputServices>& SoundOutputServiceSlot();
