// The program-wide thumbnail cache: one container on the locked cache file
// factory, which lends the picture thumbnails (video/pictures/Thumbnails.h)
// their cache.
#pragma once

#include "platform/gdi/Gdi.h"

class CFileRelatedCacheObject;
class CLockedWriteThroughCacheFileFactory;

CLockedWriteThroughCacheFileFactory& ThumbnailCacheFileFactory();
CFileRelatedCacheObject& ThumbnailCacheContainer();

// The file's cached thumbnail while the file (and its ".jpx" companion) is
// unchanged, else null; free it with FreePictureLpbi.
BITMAPINFOHEADER* LoadCachedThumbnail(const char* file);
// Stores the picture (its longer side the cache's size) as the file's thumbnail.
bool StoreCachedThumbnail(const char* file, const BITMAPINFOHEADER* picture);

// Fills ThumbnailCacheServices.
void InstallThumbnailCacheServices();
