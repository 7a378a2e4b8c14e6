// The decoders behind the MPEG-2 demultiplexer in the hardware encoder's
// preview: the video decoder takes MPEG-2 video and offers YUY2 pictures of
// the size its input's format names; the audio decoder takes MPEG audio and
// offers 16-bit stereo PCM at 48000 Hz. The HDV preview decoder takes an
// HDV camcorder's MPEG-2 transport stream whole and offers its pictures as
// 24-bit RGB of a 16:9 size (1280 x 720 at full display, halved by default,
// set through IIPDVDec before it is connected) and its MPEG sound as 16-bit
// stereo PCM at 48000 Hz.
#pragma once

#include "platform/media/dshow/DShow.h"

JX_DEFINE_GUID(CLSID_JxMpeg2VideoDecoder, 0x881EF842, 0x7C08, 0x4B0E, 0xBF, 0x7D, 0x55, 0x68, 0xE2, 0xE0, 0x87, 0x89);
JX_DEFINE_GUID(CLSID_JxHdvPreviewDecoder, 0x881EF852, 0x7C08, 0x4B0E, 0xBF, 0x7D, 0x55, 0x68, 0xE2, 0xE0, 0x87, 0x89);
JX_DEFINE_GUID(CLSID_JxMpegAudioDecoder, 0x881EF832, 0x7C08, 0x4B0E, 0xBF, 0x7D, 0x55, 0x68, 0xE2, 0xE0, 0x87, 0x89);

// The MPEG-2 video format block (FORMAT_MPEG2Video): the VIDEOINFOHEADER2,
// then the profile, the level and the sequence header.
struct MPEG2VIDEOINFO {
  VIDEOINFOHEADER2 hdr;
  DWORD dwStartTimeCode;
  DWORD cbSequenceHeader;
  DWORD dwProfile;
  DWORD dwLevel;
  DWORD dwFlags;
  DWORD dwSequenceHeader[1];
};
static_assert(sizeof(MPEG2VIDEOINFO) == 136);

// Enters the three classes in the class table (again is harmless).
void JxRegisterMpegDecoderClasses();
