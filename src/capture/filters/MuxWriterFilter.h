// The filter that hands a tuned programme to the MPEG multiplex writer: its
// first input takes the transport packets of the video PID, its second those
// of the sound PID; it takes the elementary streams out of their PES packets
// and gives them to the writer object (video as kind 32, sound as kind 16)
// while the graph runs.
#pragma once

#include "platform/media/dshow/DShow.h"

struct IJXVideoExport;

JX_DEFINE_GUID(CLSID_MuxWriter, 0xD3B06B07, 0x3667, 0x4175, 0xB2, 0xD2, 0xD5, 0x4D, 0xCE, 0xD5, 0xE9, 0xF1);
JX_DEFINE_GUID(IID_IMuxWriterInvite, 0xA007FC32, 0x48E3, 0x4534, 0xAC, 0x9A, 0x3B, 0xE3, 0x3C, 0x96, 0x34, 0xE3);

struct IMuxWriterInvite : IUnknown {
  // The writer the streams go to (one reference kept; null: none).
  virtual HRESULT SetWriter(IJXVideoExport* writer) = 0;
  // Bytes of each elementary stream handed on so far: 0 video, 1 sound.
  virtual ULONGLONG BytesWritten(int stream) = 0;
};

void JxRegisterMuxWriterClass();
