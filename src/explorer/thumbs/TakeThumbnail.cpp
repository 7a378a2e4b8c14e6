#include "explorer/thumbs/TakeThumbnail.h"

#include <cstdint>
#include <string>

#include "audio/preview/PreviewFileFacts.h"
#include "project/load/TakeFiles.h"
#include "records/PlayListEntry.h"
#include "video/pictures/PictureLoaders.h"
#include "video/pictures/Thumbnails.h"

BITMAPINFOHEADER* LoadTakeThumbnail(const char* takePath, int width, int height) {
  if (!takePath || !*takePath) return nullptr;
  BITMAPINFOHEADER* cached = GetCachedThumbnail(takePath, nullptr);
  const bool held = cached != nullptr;
  if (cached && PictureCoversFit(cached, width, height)) return cached;
  FreePictureLpbi(cached);
  TakeFile take;
  if (!ReadTakeFile(takePath, &take)) return nullptr;
  // The first object is the scene's picture; its source start is counted at
  // the rate the program opens the media with.
  const int64_t start = take.objects.empty() ? 0 : take.objects.front()->ple_StartSample;
  const std::string media = take.mediaPath;
  FreeTakeFile(&take);
  const int32_t rate = GetMediaFileSampleRate(media.c_str());
  const LONGLONG positionMs = rate > 0 && start > 0 ? start * 1000 / rate : 0;
  // Read afresh: the media file's own cached thumbnail is its first frame,
  // which is not the take's.
  BITMAPINFOHEADER* picture = ReadVideoFrameAt(media.c_str(), positionMs);
  if (!picture) return nullptr;
  const ThumbnailCacheServices& cache = ThumbnailCacheServiceSlot().Get();
  if (!held && cache.isEnabled && cache.isEnabled()) StoreStretchedThumbnail(takePath, picture);
  return picture;
}
