// A look at every text painted onto a window's picture, for the checks over
// the program's pictures: which picture, the text, the box its letters take
// and the part of that box the clipping left visible, in the picture's pixels.
// Texts painted into memory bitmaps are not seen. The observer runs on the
// painting thread, under the text lock; it must not paint.
#pragma once

#include <string>

#include "platform/win/WinTypes.h"

struct JxTextPaint {
  const void* picture = nullptr;  // the top-level window's picture the text went into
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
