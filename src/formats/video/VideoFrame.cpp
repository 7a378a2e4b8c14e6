/*
 * Builds a picture in one allocation, header first and rows behind it, and hands it out with one
 * reference already counted; the last Release deletes the object and the memory with it.
 */
#include "formats/video/VideoFrame.h"

#include <cstring>
#include <new>

CVideoFrame* CVideoFrame::Create(LONG width, LONG height, DWORD compression, LONG stride, LONGLONG timeMs) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
  const bool yuy2 = compression == JX_FOURCC_YUY2;
  // RGB rows take 3 bytes a pixel, rounded up to a multiple of 4: width 5 gives 15, so 16. YUY2
  // rows take 2 bytes a pixel without rounding.
  const LONG packed = yuy2 ? width * 2 : (width * 3 + 3) & ~3;
  if (stride <= 0) stride = packed;
  if (stride < packed) return nullptr;
  const size_t image = static_cast<size_t>(stride) * static_cast<size_t>(height);
  CVideoFrame* frame = new (std::nothrow) CVideoFrame();
  if (!frame) return nullptr;
  // Converters write whole vector blocks: room past the last row keeps them inside.
  frame->m_data.reset(new (std::nothrow) BYTE[sizeof(BITMAPINFOHEADER) + image + 64]);
  if (!frame->m_data) {
    delete frame;
    return nullptr;
  }
  frame->m_stride = stride;
  frame->m_time = timeMs;
  // The header has no field for the row distance, so whoever walks the rows of a frame with a
  // wider stride needs Stride().
  BITMAPINFOHEADER h{};
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = yuy2 ? 16 : 24;
  h.biCompression = yuy2 ? JX_FOURCC_YUY2 : BI_RGB;
  h.biSizeImage = static_cast<DWORD>(image);
  std::memcpy(frame->m_data.get(), &h, sizeof h);
  return frame;
}

HRESULT CVideoFrame::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IJXVideoFrame) {
    *ppv = static_cast<IJXVideoFrame*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG CVideoFrame::AddRef() { return ++m_refs; }

ULONG CVideoFrame::Release() {
  // The result of the atomic decrement is kept, because m_refs may not be read again once the
  // object can be gone.
  ULONG left = --m_refs;
  if (left == 0) delete this;
  return left;
}
