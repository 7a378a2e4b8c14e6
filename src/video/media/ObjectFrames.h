// The frame a video, picture or title object of a movie shows: the media
// time of an object's source position, the frame of its media project read
// directly or through the in-frame cache (with a block read ahead where
// video objects overlap), and the deinterlacing and recorder analysis every
// read frame passes.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "video/bitmaps/VideoFrame.h"

struct PlayListEntry;
struct ProjektInfo;

// Media kinds of a media project's first track.
constexpr uint32_t MEDIA_PROJECT_VIDEO = 0x10;
constexpr uint32_t MEDIA_PROJECT_PICTURE = 0x2000;
constexpr uint32_t MEDIA_PROJECT_TITLE = 0x10000;
// pi_Flags2: the media file is not checked for existence.
constexpr uint32_t PF2_NO_FILE_CHECK = 0x10000000;
// Arrangement samples per block step of the read ahead (times half the block).
constexpr int32_t kReadAheadSpanUnit = 1476;

// The media time (milliseconds) at which the object's reader is asked for
// the frame of its local sample position: one past the converted time, or
// one before it for a reverse-playing object (never below 0); -1 without an
// object or media project.
int64_t SamplesToMilliSecondsForGetVideoFrame(PlayListEntry* object, int64_t samples);
// The frame of the media project for the object's local position `local`
// at arrangement position `arrangement`; one reference for the caller, or
// null (missing file, no reader, a time before the stream's start, a failed
// read).
IJXVideoFrame* GetVideoFrameFromPhysicalPI(ProjektInfo* media, int32_t local, int32_t arrangement,
                                           PlayListEntry* object);
// Hands the frame to the recorder's analysis and deinterlaces it as the
// object asks: the bitmap to use (the given one or the deinterlacer's), or
// null when the media project's reader cannot describe its stream.
BITMAPINFOHEADER* DoYUY2Restore(BITMAPINFOHEADER* bitmap, ProjektInfo* media, int32_t local, int32_t arrangement,
                                PlayListEntry* object);
