#include "video/engine/FrameSources.h"

#include <atomic>

namespace {
std::atomic<VideoFrameReader> g_reader{nullptr};
std::atomic<MediaFrameFetcher> g_fetcher{nullptr};
}  // namespace

VideoFrameReader SetVideoFrameReader(VideoFrameReader reader) { return g_reader.exchange(reader); }
MediaFrameFetcher SetMediaFrameFetcher(MediaFrameFetcher fetcher) { return g_fetcher.exchange(fetcher); }

IJXVideoFrame* ReadObjectVideoFrame(ProjektInfo* media, int32_t localPosition, int32_t position,
                                    PlayListEntry* object) {
  VideoFrameReader reader = g_reader.load();
  return reader ? reader(media, localPosition, position, object) : nullptr;
}

HRESULT FetchObjectMediaFrame(const MediaFrameRequest& request, BITMAPINFOHEADER** frame) {
  MediaFrameFetcher fetcher = g_fetcher.load();
  return fetcher ? fetcher(request, frame) : E_NOTIMPL;
}
