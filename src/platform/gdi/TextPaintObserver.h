// A look at every text painted onto a window's picture or into a memory
// bitmap, for the checks over the program's pictures: which picture, the
// text, the box its letters take and the part of that box the clipping left
// visible, in the picture's pixels. The observers run on the painting thread
// (the text observer under the text lock); they must not paint.
#pragma once

#include <string>

#include "platform/win/WinTypes.h"

struct JxTextPaint {
  const void* picture = nullptr;  // the top-level window's picture or the memory bitmap the text went into
  std::string text;               // UTF-8, as painted
  RECT cell{};                    // the letters' box without clipping
  RECT visible{};                 // what the clipping left of it (empty when nothing)
};
using JxTextPaintObserver = void (*)(const JxTextPaint&);
// Installs the observer (null: none); returns the one before.
JxTextPaintObserver JxSetTextPaintObserver(JxTextPaintObserver observer);

// A look at every window paint's start: the area of the window's picture that
// it paints again (its update region's box, in the picture's pixels), where
// the texts painted before are painted over.
using JxRepaintObserver = void (*)(const void* picture, const RECT& area);
JxRepaintObserver JxSetRepaintObserver(JxRepaintObserver observer);
// The picture a top-level window's texts go into (see JxTextPaint::picture).
const void* JxWindowPicture(HWND top);

// Texts painted into memory bitmaps travel with their pixels: a picture is a
// window's picture or a memory bitmap (JxTextPaint::picture names either).
// A copy of one picture's area onto another at the same size (a bitmap put on
// a window, a bitmap into another): `from`'s area `fromArea` lands with its
// top-left at `at` in `to`, where `toClip` bounds what it could write.
using JxPictureCopyObserver = void (*)(const void* from, const RECT& fromArea, const void* to, const POINT& at,
                                       const RECT& toClip);
JxPictureCopyObserver JxSetPictureCopyObserver(JxPictureCopyObserver observer);
// A fill of an area of a picture (what stood there is painted over).
using JxPictureFillObserver = void (*)(const void* picture, const RECT& area);
JxPictureFillObserver JxSetPictureFillObserver(JxPictureFillObserver observer);
