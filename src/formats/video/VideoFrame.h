// A decoded picture as a packed DIB (40-byte header followed by the rows).
#pragma once

#include "formats/video/VideoStream.h"

#include <atomic>
#include <memory>

class CVideoFrame : public IJXVideoFrame {
 public:
  // A frame of width × height in 24-bit BGR (bottom-up rows, as DIBs hold
  // them) or YUY2 (top-down); rows `stride` bytes apart (0: packed rows,
  // 4-byte aligned for RGB). One reference; null on a bad size.
  static CVideoFrame* Create(LONG width, LONG height, DWORD compression, LONG stride, LONGLONG timeMs);

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;
  LPBITMAPINFOHEADER GetColorDib() override { return GetColorLpbi(); }
  LONGLONG GetFrameTime() override { return m_time; }

  LPBITMAPINFOHEADER GetColorLpbi() { return reinterpret_cast<LPBITMAPINFOHEADER>(m_data.get()); }
  BYTE* Bits() { return m_data.get() + sizeof(BITMAPINFOHEADER); }
  LONG Stride() const { return m_stride; }

 private:
  CVideoFrame() = default;
  ~CVideoFrame() override = default;
  std::atomic<ULONG> m_refs{1};
  std::unique_ptr<BYTE[]> m_data;
  LONG m_stride = 0;
  LONGLONG m_time = 0;
};
