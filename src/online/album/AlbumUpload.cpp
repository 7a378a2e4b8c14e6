#include "online/album/AlbumUpload.h"

#include "core/log/Logger.h"
#include "online/album/KorvaZir.h"

HRESULT ExportQueuedFileForUpload(_TExtPicInfo* file, const ZirConversionSettings* settings, const char* name,
                                  ZirFileDataResult* result) {
  if (!file || !settings || !name || !result || settings->size != 72) return E_INVALIDARG;
  // The album's formats (Windows Media, the album's MP3 settings) have no
  // exporter in this system yet: the file is refused rather than sent in
  // another format under the asked name.
  LogPrintf(1, "Album upload: no export of %s into kind %d for %s", file->uploadFile.c_str(),
            static_cast<int>(settings->kind), name);
  return E_FAIL;
}
