// The stream writer ("Streamwriter"): the end of the hardware encoder's
// record graph. Its input takes the device's program stream as it comes and
// hands every piece, in order, to the exporter attached through the control
// interface (IJXCaptureWriterControl) as proprietary data of the kind
// kExportDataProgramStream.
#pragma once

#include "platform/media/dshow/DShow.h"

JX_DEFINE_GUID(CLSID_JXStreamWriter, 0xD3B06B06, 0x3667, 0x4175, 0xB2, 0xD2, 0xD5, 0x4D, 0xCE, 0xD5, 0xE9, 0xF1);
constexpr const char* kStreamWriterModule = "Streamwriter";

void JxRegisterStreamWriterClass();
