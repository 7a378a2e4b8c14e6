// The sound renderer of the capture previews: plays 16-bit PCM through the
// default wave output as it arrives. A preview must never hold the capture
// up, so a buffer that finds every one of the renderer's slots still
// playing is left out and counted. Without a wave output the renderer takes
// the sound and plays nothing.
#pragma once

#include "platform/media/dshow/DShow.h"

JX_DEFINE_GUID(CLSID_DSoundRender, 0x79376820, 0x07D0, 0x11CF, 0xA2, 0x4D, 0x00, 0x20, 0xAF, 0xD7, 0x97, 0x67);
JX_DEFINE_GUID(CLSID_AudioRender, 0xE30629D1, 0x27E5, 0x11CE, 0x87, 0x5D, 0x00, 0x60, 0x8C, 0xB7, 0x80, 0x66);
JX_DEFINE_GUID(IID_IJxSoundRendererCounts, 0x2F6C1A93, 0x5B47, 0x4E08, 0x9D, 0x3E, 0x81, 0xC2, 0x64, 0x0F, 0xA5, 0x17);

// What the renderer played since the graph last started.
struct IJxSoundRendererCounts : IUnknown {
  // Bytes handed to the wave output, and bytes left out.
  virtual HRESULT GetCounts(LONGLONG* played, LONGLONG* dropped) = 0;
};

// Enters the class in the class table under both renderer classes, the
// DirectSound and the wave-out one (again is harmless).
void JxRegisterSoundRendererClass();
