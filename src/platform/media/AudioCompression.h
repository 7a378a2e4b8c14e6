// The audio compression manager, the part of it the program uses: codec
// drivers that the process adds itself (function drivers, visible to this
// process only), and the conversions between their formats that a caller
// asks for through a stream (open, size, convert, close).
//
// A driver is one function, called with the messages below; the manager
// keeps the drivers of the process in a table, the highest priority first.
#pragma once

#include "platform/media/WaveFormatEx.h"
#include "platform/win/MmSystem.h"
#include "platform/win/WinTypes.h"

struct JxAcmDriver;
struct JxAcmStream;
typedef JxAcmDriver* HACMDRIVERID;
typedef JxAcmStream* HACMSTREAM;

// The driver's function: `driverId` is the value it answered to
// ACMDM_DRIVER_OPEN (0 for that message itself), `message` one of the
// ACMDM_ codes; the result is MMSYSERR_NOERROR or an error.
typedef LRESULT (*ACMDRIVERPROC)(DWORD_PTR driverId, HACMDRIVERID driver, UINT message, LPARAM lParam1,
                                 LPARAM lParam2);

// Kinds of acmDriverAdd: the low three bits.
constexpr DWORD ACM_DRIVERADDF_FUNCTION = 0x3;  // lParam is an ACMDRIVERPROC
constexpr DWORD ACM_DRIVERADDF_TYPEMASK = 0x7;
// Would make the driver visible to other processes: there are none to share
// with, so it is refused.
constexpr DWORD ACM_DRIVERADDF_GLOBAL = 0x8;

constexpr MMRESULT ACMERR_NOTPOSSIBLE = 512;  // no driver converts between the formats
constexpr MMRESULT ACMERR_BUSY = 513;         // the driver has open streams

// Messages to a driver.
constexpr UINT ACMDM_DRIVER_OPEN = 0x4001;   // answer: the driver id (lParam1: its result, a DWORD_PTR*)
constexpr UINT ACMDM_DRIVER_CLOSE = 0x4002;
constexpr UINT ACMDM_STREAM_OPEN = 0x4010;   // lParam1: ACMDRVSTREAMINSTANCE*
constexpr UINT ACMDM_STREAM_CLOSE = 0x4011;  // lParam1: ACMDRVSTREAMINSTANCE*
constexpr UINT ACMDM_STREAM_SIZE = 0x4012;   // lParam1: instance, lParam2: ACMDRVSTREAMSIZE*
constexpr UINT ACMDM_STREAM_CONVERT = 0x4013;  // lParam1: instance, lParam2: ACMSTREAMHEADER*

// Flags of acmStreamOpen.
constexpr DWORD ACM_STREAMOPENF_QUERY = 0x1;  // only ask whether a driver converts
// Flags of acmStreamSize.
constexpr DWORD ACM_STREAMSIZEF_SOURCE = 0x0;       // room for the output of that much input
constexpr DWORD ACM_STREAMSIZEF_DESTINATION = 0x1;  // input that fills that much output
// Flags of acmStreamConvert.
constexpr DWORD ACM_STREAMCONVERTF_START = 0x10;
constexpr DWORD ACM_STREAMCONVERTF_END = 0x20;  // the last input: the driver gives out what it holds

// One conversion as the driver sees it.
struct ACMDRVSTREAMINSTANCE {
  DWORD cbStruct;
  const WAVEFORMATEX* pwfxSrc;
  const WAVEFORMATEX* pwfxDst;
  DWORD fdwOpen;
  DWORD_PTR dwDriver;  // the driver's own state for the stream, set on open
};

struct ACMDRVSTREAMSIZE {
  DWORD cbStruct;
  DWORD fdwSize;
  DWORD cbSrcLength;
  DWORD cbDstLength;
};

// One block to convert. The driver consumes up to cbSrcLength bytes of the
// source and writes up to cbDstLength bytes, and says how many of each.
struct ACMSTREAMHEADER {
  DWORD cbStruct;
  DWORD fdwStatus;
  const BYTE* pbSrc;
  DWORD cbSrcLength;
  DWORD cbSrcLengthUsed;
  BYTE* pbDst;
  DWORD cbDstLength;
  DWORD cbDstLengthUsed;
};

// Adds a function driver for this process: `module` is the library it lives
// in, lParam its ACMDRIVERPROC. MMSYSERR_INVALPARAM without an id pointer,
// module or function; MMSYSERR_INVALFLAG for another kind or the global
// flag; MMSYSERR_NOTENABLED when the driver refuses to open; MMSYSERR_NOMEM.
MMRESULT acmDriverAdd(HACMDRIVERID* id, HINSTANCE module, LPARAM lParam, DWORD priority, DWORD flags);
// Removes it: MMSYSERR_INVALHANDLE for an id the table does not hold,
// ACMERR_BUSY while one of its streams is open, MMSYSERR_INVALFLAG for flags.
MMRESULT acmDriverRemove(HACMDRIVERID id, DWORD flags);
// Number of drivers the process added.
DWORD JxAcmDriverCount();

// Opens a conversion from `source` to `destination` with the given driver
// (null: the first that accepts). ACMERR_NOTPOSSIBLE when none does. With
// ACM_STREAMOPENF_QUERY nothing is opened (`stream` may be null).
MMRESULT acmStreamOpen(HACMSTREAM* stream, HACMDRIVERID driver, const WAVEFORMATEX* source,
                       const WAVEFORMATEX* destination, void* filter, DWORD_PTR callback, DWORD_PTR instance,
                       DWORD flags);
MMRESULT acmStreamSize(HACMSTREAM stream, DWORD input, DWORD* output, DWORD flags);
MMRESULT acmStreamConvert(HACMSTREAM stream, ACMSTREAMHEADER* header, DWORD flags);
MMRESULT acmStreamClose(HACMSTREAM stream, DWORD flags);
