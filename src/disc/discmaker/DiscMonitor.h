// Frames and pictures for the library's previews: a movie's frame drawn into
// the library's picture, letterboxed or cut to the movie's aspect ratio, and
// picture files measured and loaded into the library's buffers.
#pragma once

#include <cstdint>

#include "outside/discmaker/DiscMakerApi.h"
#include "platform/win/WinTypes.h"
#include "records/Projekt.h"

class CGraphicBuffers;

namespace jx::disc {

// Where a frame of `aspect` goes in `target`: the rendered picture's size
// (each side a multiple of 4) and the part of it (source) copied into the
// part of the target (destination).
struct FramePlacement {
  int32_t width = 0, height = 0;
  RECT source{}, destination{};
};
// False for an aspect outside 0.1 to 10 or a rectangle under 1 x 1; a
// negative top or left is clamped to 0.
bool PlaceFrame(RECT target, double aspect, FramePlacement* placement);

// The library's preview played with the program's playback (slots 7, 8, 9).
int32_t CBMonitorPlayStart(void* movie, const jx::discmaker::MonitorRecord* record);
int32_t CBMonitorPlayStop();
// The library's preview of a media file (slot 28): the item's video file
// (kind 0) looping on the first track, the sound file on the third, in a
// movie of their own that is played as a preview; without a file, the item's
// movie (kind 1). 1 when it plays, 0 when there is nothing to play.
int32_t CBMediaPlay(const jx::discmaker::MenuDescription* item, const char* soundPath, void* unused,
                    const jx::discmaker::MonitorRecord* record);
// The movie of the last media preview goes (also before a menu is made).
void CloseMediaPlayMovie();
int32_t CBSetMonitorScan(const jx::discmaker::ScanRequest* request);
// 0 normal, 1 scanning forward, 2 backward.
int32_t GetMonitorScanMode();
// What the playback tells the preview: its events, and each new position,
// which reports the chapters crossed since the last.
int32_t NotifyMonitorPlayEvent(ProjektInfo* movie, int32_t event);
void NotifyChapterCrossings(ProjektInfo* movie, int32_t newPosition, int32_t oldPosition);
bool IsMonitorPlayCurrent();
// The main frame's start of the library's preview: the library fills the
// record, the active movie is the one played; false without the library's
// export, without an active movie or when the state cannot be set up.
bool StartDiscMonitorPlay();
// Where the engine draws while the preview plays: the disc maker window's
// rectangle with the preview's own buffers; false when none plays.
bool DiscMakerPreviewTarget(RECT* rect, HWND* window, CGraphicBuffers** buffers);

int32_t CBShowFrame(void* movie, jx::discmaker::FrameRequest* request);
// A video file's picture size, frame rate and length (slot 22), and its
// picture at the request's position drawn into the library's picture as a
// movie's frame is (slot 23): 0 done, 1 no video file or no picture.
int32_t CBGetVideofileInfo(const char* path, jx::discmaker::VideoFileAnswer* answer);
int32_t CBGetVideofileFrame(const char* path, jx::discmaker::FrameRequest* request);
// A background sound file's rate and length, from the file opened as a media project.
int32_t CBGetAudiofileInfo(const char* path, jx::discmaker::AudioInfoAnswer* answer);
int32_t CBGetPictureInfo(const char* path, jx::discmaker::PictureInfoAnswer* answer);
int32_t CBLoadPicture(const char* path, jx::discmaker::PictureBuffers* buffers);

}  // namespace jx::disc
