// Frame access through a reader, and the picture helpers around it.
#pragma once

#include "formats/video/VideoStream.h"

#include <cstdint>

// The frame at `positionMs` in the reader's colour format. S_OK with one
// reference in *frame; E_POINTER without reader or out pointer. `file` and
// `line` name the caller for the log.
HRESULT ReaderGetVideoFrame(IJXVideoStream* reader, LONGLONG positionMs, IJXVideoFrame** frame, DWORD readMode,
                            const char* file, int line);

// The same with a seek mode (2: milliseconds), a requested colour format
// (MEDIASUBTYPE_RGB24 or MEDIASUBTYPE_YUY2; null: the reader's) and a row
// pitch (0: packed). `frameInfo` and the two options are not used by these
// readers. 0 on success.
HRESULT VideoReader_GetFrame(IJXVideoStream* reader, DWORD seekMode, LONGLONG position, void* frameInfo,
                             IJXVideoFrame** frame, DWORD option1, DWORD option2, const GUID* subtype, LONG pitch,
                             const char* file, int line);

// VideoReader_GetFrame's frame reduced to `size` by a reader that can
// (IJXVideoStreamOutputSize); any other reader, or a size of 0, gives the
// picture's own size.
HRESULT VideoReader_GetFrameAtSize(IJXVideoStream* reader, DWORD seekMode, LONGLONG position, const GUID* subtype,
                                   LONG pitch, SIZE size, IJXVideoFrame** frame);

// The frame of a media object's reader at the time: E_INVALIDARG without a
// reader, E_POINTER without out pointer. (The media project form lives with
// the model; it passes the project's reader here.)
HRESULT GetObjectVideoFrame(IJXVideoStream* reader, LONGLONG positionMs, IJXVideoFrame** frame, DWORD flags,
                            const char* file, int line);

// YUY2 pixels (Y0 U Y1 V, packed rows of pairsPerRow × 4 bytes) into 24-bit
// DIB pixels (B, G, R), rows destinationStep bytes apart (negative: upwards).
// Studio-range BT.601.
void Yuy2ToRgb24(BYTE* destination, const BYTE* source, int pairsPerRow, int rows, int destinationStep);
// The same through tables; chosen where the processor's vector unit is
// available. Gives the same bytes.
void Yuy2ToRgb24Mmx(BYTE* destination, const BYTE* source, int pairsPerRow, int rows, int destinationStep);

// Copies the lines of one field (0: the first line shown and every second
// after it, 1: the others) over the lines of the other field, in place. A
// packed DIB of 24 or 32 bits, or YUY2.
void DoubleFieldLines(LPBITMAPINFOHEADER dib, int field);

// Size of a file that can be opened for reading; -1 otherwise.
LONGLONG QueryFileSize64(const char* path);

// Sets the display resolution of a DV decoder: kind 2 half, 4 quarter, 8 DC,
// any other full. The filter must answer IIPDVDec.
HRESULT SetDVDecoderResolution(IUnknown* filter, int kind);
HRESULT SetDVDecoderDisplay(IUnknown* filter, int code);
