// The MPEG multiplexer library ("mpeg2" in the program folder's RegModule):
// it takes chunks of MPEG video and MPEG or AC-3 sound elementary streams and
// delivers an MPEG-2 program stream through the caller's write callback. The
// export module looks the three functions up by name.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Receives the next bytes of the program stream. `timeLow` and `timeHigh` are
// the halves of the presentation time (90 kHz) of the latest picture handed
// to the multiplexer. A negative result is a failed write: the call that
// caused it fails with it.
typedef int32_t (*XMuxWriteCallback)(const void* data, uint32_t size, void* context, uint32_t timeLow,
                                     uint32_t timeHigh);

// Stream types of SetXMuxData.
enum { XMUX_STREAM_VIDEO = 3, XMUX_STREAM_AUDIO = 4 };

// Starts a multiplexer; 0 and *muxer on success, negative otherwise. The file
// handle is the caller's and is not used: the output goes to `write`.
int32_t InitXMuxer(void* fileHandle, XMuxWriteCallback write, void* context, void** muxer);
// One chunk of an elementary stream, cut anywhere. 0, or negative when the
// muxer is null, the type unknown, or a write of the output failed.
int32_t SetXMuxData(void* muxer, const void* data, uint32_t size, int32_t streamType);
// Writes what is still held, ends the program stream and frees the muxer;
// negative when a write failed on the way.
int32_t ExitXMuxer(void* muxer);

typedef int32_t (*InitXMuxerFunction)(void*, XMuxWriteCallback, void*, void**);
typedef int32_t (*SetXMuxDataFunction)(void*, const void*, uint32_t, int32_t);
typedef int32_t (*ExitXMuxerFunction)(void*);

#ifdef __cplusplus
}
#endif
