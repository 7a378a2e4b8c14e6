#include "explorer/thumbs/ThumbnailCacheService.h"

#include "explorer/thumbs/LockedCacheFile.h"
#include "explorer/thumbs/ThumbnailCache.h"
#include "video/pictures/Thumbnails.h"

#include <mutex>

namespace {

// The container is one object for the whole program; each look-up or store
// holds it, and the cache file's mutex and lock, from start to end.
std::mutex& ContainerLock() {
  static std::mutex lock;
  return lock;
}

class ThumbnailBatch {
 public:
  ThumbnailBatch() { ThumbnailCacheFileFactory().BeginBatch(); }
  ~ThumbnailBatch() { ThumbnailCacheFileFactory().EndBatch(); }
  ThumbnailBatch(const ThumbnailBatch&) = delete;
  ThumbnailBatch& operator=(const ThumbnailBatch&) = delete;
};

bool ServiceIsEnabled() { return IsThumbnailCacheEnabled(); }
int32_t ServiceEdgeLength() { return GetThumbnailCacheSize(); }

}  // namespace

CLockedWriteThroughCacheFileFactory& ThumbnailCacheFileFactory() {
  // Kept to the end of the process: thumbnails may be asked for while others shut down.
  static auto* factory = new CLockedWriteThroughCacheFileFactory();
  return *factory;
}

CFileRelatedCacheObject& ThumbnailCacheContainer() {
  static auto* container = new CFileRelatedCacheObjectForCDMedia(&ThumbnailCacheFileFactory());
  return *container;
}

BITMAPINFOHEADER* LoadCachedThumbnail(const char* file) {
  if (!file || !*file) return nullptr;
  std::lock_guard<std::mutex> hold(ContainerLock());
  ThumbnailBatch batch;
  CJxExtendedThumbnailInfoObject info(&ThumbnailCacheContainer());
  BITMAPINFOHEADER* picture = nullptr;
  if (info.SetFile(file, 0) && info.IsCurrent() && info.Load(&picture, nullptr)) return picture;
  return nullptr;
}

bool StoreCachedThumbnail(const char* file, const BITMAPINFOHEADER* picture) {
  if (!file || !*file || !picture) return false;
  std::lock_guard<std::mutex> hold(ContainerLock());
  ThumbnailBatch batch;
  CJxExtendedThumbnailInfoObject info(&ThumbnailCacheContainer());
  return info.SetFile(file, 0) && info.Store(picture);
}

void InstallThumbnailCacheServices() {
  ThumbnailCacheServiceSlot().Update([](ThumbnailCacheServices& set) {
    set.isEnabled = ServiceIsEnabled;
    set.edgeLength = ServiceEdgeLength;
    set.load = LoadCachedThumbnail;
    set.store = StoreCachedThumbnail;
  });
}
