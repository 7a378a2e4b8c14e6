// Reads back a track of the shipped skin's scroll bars and checks that its
// thumb is drawn as one piece: the bevel unbroken along both sides, the face
// between them, the three-line grip at the middle and the groove showing
// through the rounded corners and beyond the thumb.
#pragma once

#include "gui/controls/fader/CJX_Fader.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"

namespace gui_test {

// The skin's colours of the thumb and the groove.
constexpr COLORREF kThumbLight = RGB(104, 112, 128);
constexpr COLORREF kThumbDark = RGB(24, 28, 36);
constexpr COLORREF kThumbFace = RGB(78, 84, 98);
constexpr COLORREF kGroove = RGB(28, 32, 42);

// The thumb's length along the track, or -1 where it could not be read.
inline int ExpectWholeShippedThumb(CJX_Fader* track, bool horizontal) {
  if (track == nullptr || !::IsWindowVisible(track->m_hWnd)) {
    ADD_FAILURE() << "no visible track";
    return -1;
  }
  track->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  const QImage image = JxReadWindowPixels(track->m_hWnd, true);
  const CRect t = track->GetThumbRect();
  if (t.Width() <= 0 || t.Height() <= 0 || t.right > image.width() || t.bottom > image.height()) {
    ADD_FAILURE() << "thumb " << t.left << "," << t.top << "," << t.right << "," << t.bottom;
    return -1;
  }
  // Along the thumb (a) and across it (b), in the track's client pixels.
  auto at = [&](int a, int b) {
    return horizontal ? PixelAt(image, t.left + a, t.top + b) : PixelAt(image, t.left + b, t.top + a);
  };
  const int length = horizontal ? t.Width() : t.Height();
  const int thickness = horizontal ? t.Height() : t.Width();
  int grip = 0, firstGrip = -1, wrong = 0;
  for (int a = 1; a < length - 1; ++a) {
    if (at(a, 0) != kThumbLight || at(a, thickness - 1) != kThumbDark || at(a, 1) != kThumbFace) {
      if (++wrong <= 3) ADD_FAILURE() << "bevel or face broken at " << a << " of " << length;
    }
    const COLORREF middle = at(a, thickness / 2);
    if (middle == kThumbLight) {
      if (firstGrip < 0) firstGrip = a;
      EXPECT_EQ(a, firstGrip + 2 * grip) << "grip lines one pixel apart";
      ++grip;
    } else if (middle != kThumbFace) {
      if (++wrong <= 3) ADD_FAILURE() << "neither face nor grip at " << a << " of " << length;
    }
  }
  EXPECT_EQ(grip, 3) << length;
  EXPECT_NEAR(firstGrip + 2, length / 2, 2) << "the grip sits at the thumb's middle, length " << length;
  EXPECT_EQ(at(0, 0), kGroove);
  EXPECT_EQ(at(length - 1, thickness - 1), kGroove);
  const int after = horizontal ? t.right : t.bottom;
  if (after < (horizontal ? image.width() : image.height())) {
    EXPECT_EQ(at(length, thickness / 2), kGroove) << "beyond the thumb";
  }
  return length;
}

}  // namespace gui_test
