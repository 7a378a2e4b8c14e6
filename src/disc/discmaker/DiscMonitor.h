// Frames and pictures for the library's previews: a movie's frame drawn into
// the library's picture, letterboxed or cut to the movie's aspect ratio, and
// picture files measured and loaded into the library's buffers.
#pragma once

#include <cstdint>

#include "outside/discmaker/DiscMakerApi.h"
#include "platform/win/WinTypes.h"

namespace jx::disc {

// Where a frame of `aspect` goes in `target`: the rendered picture's size
// (each side a multiple of 4) and the part of it (source) copied into the
// part of the target (destination).
struct FramePlacement {
  int32_t width = 0, height = 0;
  RECT source{}, destination{};
};
// False for an aspect outside 0.1 to 10 or a rectangle under 1 x 1; a
// negative top or left is clamped to 0.
bool PlaceFrame(RECT target, double aspect, FramePlacement* placement);

int32_t CBShowFrame(void* movie, jx::discmaker::FrameRequest* request);
int32_t CBGetPictureInfo(const char* path, jx::discmaker::PictureInfoAnswer* answer);
int32_t CBLoadPicture(const char* path, jx::discmaker::PictureBuffers* buffers);

}  // namespace jx::disc
