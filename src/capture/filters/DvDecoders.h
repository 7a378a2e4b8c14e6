// The DV filters of the camcorder's preview and recording: the splitter
// takes the camcorder's DV stream and hands the whole DV frames on as DV
// video of the frame's size (720 x 576 for the 144000-byte frames of the
// 625-line standard, 720 x 480 for the 120000-byte ones) and their sound as
// 16-bit stereo PCM (converted when the frames carry another rate than the
// one announced); the video decoder decodes
// them into 24-bit RGB pictures, by default at half their size, at full size
// once its display is set to DVRESOLUTION_FULL (IIPDVDec) before it is
// connected.
#pragma once

#include "platform/media/dshow/DShow.h"

JX_DEFINE_GUID(CLSID_DVSplitter, 0x4EB31670, 0x9FC6, 0x11CF, 0xAF, 0x6E, 0x00, 0xAA, 0x00, 0xB6, 0x7A, 0x42);
JX_DEFINE_GUID(CLSID_DVVideoCodec, 0xB1B77C00, 0xC3E4, 0x11CF, 0xAF, 0x79, 0x00, 0xAA, 0x00, 0xB6, 0x7A, 0x42);

// The bytes of one DV frame of each standard.
constexpr LONG kDvFrameBytes625 = 144000;
constexpr LONG kDvFrameBytes525 = 120000;

// Enters both classes in the class table (again is harmless).
void JxRegisterDvFilterClasses();
