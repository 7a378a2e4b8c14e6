// The MPEG-2 demultiplexers' control interfaces, and the kit's program
// stream demultiplexer: its input takes a program stream, each output pin
// made through IMpeg2Demultiplexer carries the payload of the PES stream
// ids mapped on it (IMPEG2StreamIdMap of the pin), stamped with the stream's
// presentation times from the first one seen.
#pragma once

#include "platform/media/dshow/DShow.h"

JX_DEFINE_GUID(IID_IMpeg2Demultiplexer, 0x4A580D22, 0x6D75, 0x7800, 0x81, 0x0A, 0x44, 0x4D, 0x00, 0x00, 0x00, 0x22);
JX_DEFINE_GUID(IID_IMPEG2StreamIdMap, 0xD0E04C47, 0x25B8, 0x4369, 0x92, 0x5A, 0x36, 0x2A, 0x01, 0xD9, 0x54, 0x44);
JX_DEFINE_GUID(CLSID_MPEG2ProgramDemultiplexer, 0xAFB6C280, 0x2C41, 0x11D3, 0x8A, 0x60, 0x00, 0x00, 0xF8, 0x1E, 0x0E,
               0x4A);
JX_DEFINE_GUID(MEDIASUBTYPE_MPEG1Payload, 0xE436EB81, 0x524F, 0x11CE, 0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);

// A further output pin of a demultiplexer, named, with an optional type;
// the type a pin offers from then on.
struct IMpeg2Demultiplexer : IUnknown {
  virtual HRESULT CreateOutputPin(const AM_MEDIA_TYPE* type, LPCWSTR name, IPin** pin) = 0;
  virtual HRESULT SetOutputPinMediaType(LPCWSTR name, const AM_MEDIA_TYPE* type) {
    (void)name;
    (void)type;
    return E_NOTIMPL;
  }
};

// What a program stream output pin carries.
constexpr DWORD MPEG2_PROGRAM_ELEMENTARY_STREAM = 1;
struct IMPEG2StreamIdMap : IUnknown {
  virtual HRESULT MapStreamId(ULONG streamId, DWORD content, ULONG filterValue, int offset) = 0;
  virtual HRESULT UnmapStreamId(ULONG count, const ULONG* streamIds) = 0;
};

HRESULT JxCreateProgramStreamDemultiplexer(REFIID riid, void** object);
