// A stream read at its byte positions while it is still being written (the
// digital receiver's ring buffer), and what a video reader takes to read
// such a stream in place of its file.
#pragma once

#include "platform/com/Unknown.h"
#include "platform/win/WinTypes.h"

JX_DEFINE_GUID(IID_IJXAbstractStreamRead, 0x95B1C93A, 0x3D99, 0x4BAF, 0xBC, 0xB9, 0x82, 0x8F, 0x5E, 0xD4, 0xB5, 0x6B);

// What GetStreamRange hands out (32 bytes, from CoTaskMemAlloc; the caller
// frees it with CoTaskMemFree).
struct StreamRangeRecord {
  DWORD srr_Reserved[2];     // 0: 0
  ULONGLONG srr_BufferSize;  // 8
  ULONGLONG srr_Begin;       // 16: stream position of the first byte held
  ULONGLONG srr_End;         // 24: behind the last byte held
};
static_assert(sizeof(StreamRangeRecord) == 32, "StreamRangeRecord is 32 bytes");

// A raw byte stream read at stream positions.
struct IJXAbstractStreamRead : IUnknown {
  virtual HRESULT GetStreamCount(DWORD* count) = 0;
  // sizeRecord: two 32-bit words, the first 1.
  virtual HRESULT GetStreamRange(DWORD stream, const DWORD* sizeRecord, StreamRangeRecord** range) = 0;
  virtual HRESULT GetData(DWORD stream, void* destination, LONGLONG position, DWORD length) = 0;
};

// The record a writer gives for its stream buffer (16 bytes): a size word
// (8, the size the record had where pointers took 4 bytes), then the buffer
// with one reference that stays the giver's.
constexpr DWORD kStreamBufferRecordWord = 8;
struct StreamBufferRecord {
  DWORD sbr_Size;  // kStreamBufferRecordWord
  DWORD sbr_Reserved;
  IJXAbstractStreamRead* sbr_Buffer;
};
static_assert(sizeof(StreamBufferRecord) == 16, "StreamBufferRecord is 16 bytes");

// A video reader that can play a stream buffer: from the call on it reads
// the buffer's stream 0 from the first whole packet it holds, and keeps a
// reference to the buffer. It refuses a record it cannot read pictures from
// and then stays with its file.
JX_DEFINE_GUID(IID_IJXStreamBufferReader, 0x165347D2, 0xD3B0, 0x4F28, 0xB0, 0x55, 0x70, 0x78, 0x0E, 0x17, 0x80, 0x1D);
struct IJXStreamBufferReader : IUnknown {
  virtual HRESULT SetStreamBuffer(const void* record, DWORD size) = 0;
};
