// The picture of a take file (".tak"): the frame of its media file where the
// take begins, kept in the thumbnail cache under the take's own name, so
// that the takes of one recording each show their own scene.
#pragma once

#include "platform/gdi/Gdi.h"

// Null when the take cannot be read or its media shows no frame there; the
// caller frees it with FreePictureLpbi. The cached picture serves only when
// it is large enough for a width × height thumbnail.
BITMAPINFOHEADER* LoadTakeThumbnail(const char* takePath, int width, int height);
