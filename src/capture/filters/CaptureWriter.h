// The capture writer filter ("DSCapture"): the end of the record graph. Its
// input pin "Video" takes the device's pictures, its pin "Audio" the sound;
// every frame and every sound buffer goes to the record exporter attached
// through the control interface. The streaming threads copy a picture into
// a buffer made when the pin connected and hand it on: they allocate
// nothing, and the only lock they take is the writer's own, which the user
// interface holds just long enough to swap the exporter.
#pragma once

#include <cstdint>

#include "formats/jxv/ExportModuleInterfaces.h"
#include "platform/media/dshow/DShow.h"

JX_DEFINE_GUID(CLSID_JXCaptureWriter, 0xD3B06B05, 0x3667, 0x4175, 0xB2, 0xD2, 0xD5, 0x4D, 0xCE, 0xD5, 0xE9, 0xF1);
JX_DEFINE_GUID(IID_IJXCaptureWriterControl, 0xA007FC32, 0x48E3, 0x4534, 0xAC, 0x9A, 0x3B, 0xE3, 0x3C, 0x96, 0x34,
               0xE3);

// The module the record graph creates the writer from.
constexpr const char* kCaptureWriterModule = "DSCapture";

struct IJXCaptureWriterControl : IUnknown {
  // 3: the exporter that receives the frames (null detaches; the writer
  // holds one reference while attached).
  virtual HRESULT SetExporter(IJXVideoExport* exporter) = 0;
  // 4: pictures and sound samples handed to the exporter so far.
  virtual HRESULT GetWrittenCounts(LONGLONG* frames, LONGLONG* samples) = 0;
  // 5: the video bytes the exporter reported written.
  virtual HRESULT GetVideoBytes(LONGLONG* bytes, DWORD reserved) = 0;
  // 6: a video subtype the "Video" pin accepts (none added: every video).
  virtual HRESULT AddVideoSubtype(GUID subtype) = 0;
};

// Enters the writer's class in the class table (again is harmless).
void JxRegisterCaptureWriterClass();
