// The short preview of one media file: sound files play through the audio
// engine's preview playback, pictures, titles and videos show in the video
// monitor, movie and project files play from a preview project. A second
// call for the file whose preview still runs ends it instead.
#pragma once

#include <cstddef>
#include <cstdint>

// Beside the main frame; the skinned controls and the audio engine reach it
// through their services (their wrappers carry the same name).
namespace mainframe {

// True when the preview started or was toggled off, or the file has a type
// without preview; false for an unknown type and for a file that could not
// be loaded or played.
bool PlayFilePreview(const char* path);

// 1 while PlayFilePreview runs; the video engine's drawing reads it.
extern uint8_t FilePreviewBusy;
// The file whose preview was last started; empty after a toggle-off.
const char* GetLastPreviewFileName();
// Whether the timed preview of the file still runs (its end not reached).
bool IsFilePreviewRunning(const char* path);
// The end of a timed preview: the clock time at which it started is cleared.
void EndTimedFilePreview();
// The clock times (ms) at which the timed preview started and ends; 0 for
// none. True while one runs.
bool GetTimedFilePreviewTimes(uint32_t* start, uint32_t* end);

// A streamed Windows Media address (".wma" or ".wmv" behind "mms://" or
// "http:/", letter case ignored) becomes the path of the play list
// "pirv.xml" written for it into the program's temporary folder; any other
// path, and an address whose play list cannot be written, stays as it is.
void ResolveStreamedMediaPath(char* path, size_t size);

// The snapped sample rate of a wave file's header.
int32_t SnapPreviewSampleRate(int32_t rate);
// The import format kind of a wave file (10, 11, 16, 17, else 40).
int32_t WaveFormatKind(int32_t channels, int32_t bits);

}  // namespace mainframe
