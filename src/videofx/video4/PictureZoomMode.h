// The video monitor's picture zoom mode: one value for the whole program,
// which the monitor's zoom commands set (its selection mode: a section, a
// colour or a point picked on the picture) and which switching every effect
// of an object off returns to 0. It sits here, below the monitor, so that the
// effect commands can reset it.
#pragma once

#include <cstdint>

namespace vfx {

// The modes the monitor's zoom commands leave.
constexpr int32_t kPictureZoomNone = 0;         // "Zoom * 2", "Zoom * 3", "Reset"
constexpr int32_t kPictureZoomFree = 2;         // "Free zoom selection"
constexpr int32_t kPictureZoomProportional = 3; // "Fixed image proportions"
constexpr int32_t kPictureZoomAll = 5;          // "Apply to all"

int32_t GetPictureZoomMode();
void SetPictureZoomMode(int32_t mode);

}  // namespace vfx
