// The sound capture filter of the system's sound cards: an ALSA PCM opened
// for capture while the graph runs, delivering 16-bit interleaved samples
// on its capture pin. The sound input devices are listed from ALSA's device
// hints at each listing (none on a machine without a sound card).
#pragma once

#include <string>
#include <vector>

#include "platform/media/dshow/DeviceEnumerator.h"

struct AlsaCaptureSettings {
  std::string pcmName = "default";
  // An ALSA configuration of the caller's own ("pcm.name { … }"), in which
  // the name is looked up instead of the system's; empty: the system's.
  std::string configuration;
  unsigned channels = 2;
  unsigned rate = 48000;
  unsigned periodFrames = 1920;  // 40 ms at 48000 Hz
};

// A new filter (one reference).
HRESULT CreateAlsaCaptureFilter(const AlsaCaptureSettings& settings, IBaseFilter** filter);

// The PCM capture devices of the system as the enumerator lists them.
std::vector<JxCaptureDevice> ListAlsaCaptureDevices();
// Every listing of the system device enumerator finds the PCMs present then
// (in the sound input category), so that a sound device plugged in while
// the program runs is listed and one pulled out is not; the devices of the
// source installed before are listed first.
void InstallAlsaCaptureDevices();
