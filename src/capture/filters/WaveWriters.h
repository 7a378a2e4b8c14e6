// The filters of a capture's separate sound file. "WavDest" turns 16-bit
// PCM into the byte stream of a RIFF WAVE file: a 44-byte header first,
// then the samples as they come; when the graph stops it writes the header
// again with the true lengths through the file writer's IJxFileWriteAt. The
// file writer appends each sample of a byte stream to the file its
// IFileSinkFilter names, opened anew (emptied) when the graph starts.
#pragma once

#include "platform/media/dshow/DShow.h"

JX_DEFINE_GUID(CLSID_WavDest, 0xE769AC40, 0x7735, 0x11D2, 0x8B, 0x7B, 0x9D, 0x59, 0x58, 0xF4, 0x51, 0x20);
JX_DEFINE_GUID(CLSID_FileWriter, 0x8596E5F0, 0x0DA5, 0x11D0, 0xBD, 0x21, 0x00, 0xA0, 0xC9, 0x11, 0xCE, 0x86);
JX_DEFINE_GUID(MEDIASUBTYPE_WAVE, 0xE436EB8B, 0x524F, 0x11CE, 0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);
JX_DEFINE_GUID(IID_IJxFileWriteAt, 0x6B1E2D74, 0x3C85, 0x4A9F, 0x8E, 0x21, 0x57, 0xD0, 0x9A, 0x4C, 0x16, 0xB3);

// Writes bytes at a position of the file, also once the graph has stopped.
struct IJxFileWriteAt : IUnknown {
  virtual HRESULT WriteAt(ULONGLONG position, const BYTE* data, LONG bytes) = 0;
};

constexpr LONG kWaveHeaderBytes = 44;

// The header of a PCM wave file of `dataBytes` sample bytes.
void MakeWaveHeader(BYTE header[kWaveHeaderBytes], WORD channels, DWORD rate, WORD bits, DWORD dataBytes);

// Enters both classes in the class table (again is harmless).
void JxRegisterWaveWriterClasses();
