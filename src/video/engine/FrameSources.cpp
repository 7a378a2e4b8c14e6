/*
 * Hands a frame request to the reader held in one process-wide atomic pointer, or to
 * GetVideoFrameFromPhysicalPI while that pointer is null.
 */
#include "video/engine/FrameSources.h"

#include <atomic>

#include "video/media/ObjectFrames.h"

namespace {
std::atomic<VideoFrameReader> g_reader{nullptr};
}  // namespace

VideoFrameReader SetVideoFrameReader(VideoFrameReader reader) { return g_reader.exchange(reader); }

IJXVideoFrame* ReadObjectVideoFrame(ProjektInfo* media, int32_t localPosition, int32_t position,
                                    PlayListEntry* object) {
  // Loaded once, so the null test and the call use the same pointer.
  VideoFrameReader reader = g_reader.load();
  return reader ? reader(media, localPosition, position, object)
                : GetVideoFrameFromPhysicalPI(media, localPosition, position, object);
}
