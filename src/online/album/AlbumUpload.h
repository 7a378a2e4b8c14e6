// What the album receives of a movie: the export of a queued movie or media
// file into the format the engine asks for.
#pragma once

#include "online/album/AlbumEngine.h"

struct _TExtPicInfo;

// Exports the queued file into `name` in the program's export folder for the
// album; the result names the exported file's bytes. E_FAIL when no export
// into the asked format can be made.
HRESULT ExportQueuedFileForUpload(_TExtPicInfo* file, const ZirConversionSettings* settings, const char* name,
                                  ZirFileDataResult* result);
