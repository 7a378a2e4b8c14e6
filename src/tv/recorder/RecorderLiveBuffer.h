// The digital receiver's live picture through the video engine: the
// receiver's multiplex writer keeps the newest part of the stream in its ring
// buffer; once the buffer holds enough, the recorder opens a live movie whose
// only file is a placeholder, and hands the placeholder's reader the ring
// buffer, so that the engine plays live television from it. The ring buffer
// asks the recorder to move the live picture when its reader runs ahead of
// the writer, and to start it anew when the reader fell behind.
#pragma once

#include <cstdint>

#include "formats/video/StreamBufferRead.h"
#include "platform/com/Unknown.h"
#include "platform/win/WinTypes.h"

class CMPEGMuxExport;
class CDVBRingBuffer;
class IRecorderCapture;
struct PlayListEntry;
struct ProjektInfo;

// Timer 2051: the live picture starts anew half a second after the ring
// buffer asked for it.
constexpr UINT TIMER_RESET_STREAM = 2051;
constexpr UINT kResetStreamMillis = 500;
// The placeholder the live movie plays, in the program folder.
constexpr const char* kLivePlaceholder = "Bitmaps/Default/SatFiles/Dummy.mpg";
// The live movie's rate and length.
constexpr int32_t kLivePeriods = 48000;
constexpr int32_t kLiveSize = 441000000;
constexpr int32_t kLiveMediaLength = 0x3FFFFFFF;
// The ring buffer's size, for the fill bar of the status window.
constexpr uint64_t kLiveRingBytes = 0x1000000;

// The device's multiplex writer, if its export module is one (no reference).
CMPEGMuxExport* RecorderMuxWriter(IRecorderCapture* capture);
// The writer's ring buffer with a reference the caller releases; null
// while it has none.
CDVBRingBuffer* AcquireRecorderRing(CMPEGMuxExport* writer);
// The bytes the ring buffer must hold before the live picture starts (5 %
// for a radio station).
uint64_t LivePreBufferBytes(bool radio);

// The media's length in its periods, its tracks' sizes with it.
void SetSampleSizeAndObjects(ProjektInfo* media, int32_t length);
// Carries the object's end to where its source ends in the movie, when that
// lies later, and marks it as grown; false when it stays.
bool TrimToMedia(PlayListEntry* object, ProjektInfo* project);

// What the ring buffer asks of the recorder window (it asks from its
// reading thread; the window does it on its own).
void RecorderTryResetPreview();
void RecorderShiftLiveObjects(int32_t milliseconds);
void RecorderMarkPreBuffer();
bool RecorderOpenDigitalLiveProject();
void RecorderCloseDigitalLiveProject();
// Makes the recorder window the ring buffers' recorder.
void InstallRecorderLiveBufferServices();
