// Small helpers shared by the skinned dialog's source files.
#pragma once

#include "platform/mfc/Dc.h"

namespace beauty_dialog_impl {

// A CDC that wraps a DC handle for the length of a call without entering the
// temporary map.
class AttachedDC : public CDC {
 public:
  explicit AttachedDC(HDC dc) { Attach(dc); }
  ~AttachedDC() override { Detach(); }
  AttachedDC(const AttachedDC&) = delete;
  AttachedDC& operator=(const AttachedDC&) = delete;
};

}  // namespace beauty_dialog_impl
