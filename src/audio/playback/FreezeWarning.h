// The warning shown after a playback during which the DirectSound output
// froze: it offers to play through the wave-out output from now on, or to
// keep the output as it is.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

// The "Flags2" settings bit that selects the DirectSound output.
constexpr uint32_t FLAGS2_DIRECTSOUND_OUTPUT = 0x20;

class CDirectSoundFreezeWarning {
 public:
  static constexpr UINT IDD = 1066;
  static const char* GetText();
  // The requester's button: 1 (OK) switches, anything else declines.
  INT_PTR DoModal();
};

// True when the user chose the wave-out output: the DirectSound bit of
// "Flags2" is then cleared. Any other answer changes nothing.
bool ShowDirectSoundFreezeWarning();
