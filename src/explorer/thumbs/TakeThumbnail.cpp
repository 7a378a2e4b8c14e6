#include "explorer/thumbs/TakeThumbnail.h"

#include <cstdint>
#include <string>

#include "audio/preview/PreviewFileFacts.h"
#include "core/memory/TypedMemory.h"
#include "formats/import/ImportController.h"
#include "formats/video/VideoStream.h"
#include "platform/media/dshow/DShow.h"
#include "project/load/TakeFiles.h"
#include "records/PlayListEntry.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/VideoFrame.h"
#include "video/pictures/Thumbnails.h"

namespace {

// The frame of the video shown at the time, read afresh: the media file's
// own cached thumbnail is its first frame, which is not the take's.
BITMAPINFOHEADER* ReadVideoFrame(const std::string& file, LONGLONG positionMs) {
  iFileImportController* controller = JxGetImportController();
  IJXVideoStream* reader = nullptr;
  if (file.empty() || !controller ||
      controller->CreateReaderForFile(file.c_str(), 0, IID_IJXVideoStream, reinterpret_cast<void**>(&reader)) != S_OK ||
      !reader)
    return nullptr;
  BITMAPINFOHEADER* picture = nullptr;
  if (reader->Open(file.c_str(), &MEDIASUBTYPE_RGB24, 0) == S_OK) {
    IJXVideoFrame* frame = nullptr;
    if (reader->GetFrame(JX_SEEK_MS, positionMs, &MEDIASUBTYPE_RGB24, 0, &frame) == S_OK && frame) {
      picture = CloneLpbi(frame->GetColorLpbi(), frame->GetColorBits(), MEMTYPE_GRAPHICS);
      frame->Release();
    }
    reader->Close();
  }
  reader->Release();
  return picture;
}

}  // namespace

BITMAPINFOHEADER* LoadTakeThumbnail(const char* takePath) {
  if (!takePath || !*takePath) return nullptr;
  if (BITMAPINFOHEADER* cached = GetCachedThumbnail(takePath, nullptr)) return cached;
  TakeFile take;
  if (!ReadTakeFile(takePath, &take)) return nullptr;
  // The first object is the scene's picture; its source start is counted at
  // the rate the program opens the media with.
  const int64_t start = take.objects.empty() ? 0 : take.objects.front()->ple_StartSample;
  const std::string media = take.mediaPath;
  FreeTakeFile(&take);
  const int32_t rate = GetMediaFileSampleRate(media.c_str());
  const LONGLONG positionMs = rate > 0 && start > 0 ? start * 1000 / rate : 0;
  BITMAPINFOHEADER* picture = ReadVideoFrame(media, positionMs);
  if (!picture) return nullptr;
  const ThumbnailCacheServices& cache = ThumbnailCacheServiceSlot().Get();
  if (cache.isEnabled && cache.isEnabled()) StoreStretchedThumbnail(takePath, picture);
  return picture;
}
