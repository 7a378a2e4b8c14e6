// Video frames: the reference-counted unit in which pictures travel between
// the media readers, the engine, the effects, the titles and the export. A
// frame holds a colour packed DIB and, optionally, an 8-bit alpha packed DIB
// of the same size.
#pragma once

#include "platform/com/Unknown.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

#include <atomic>
#include <cstdint>

JX_DEFINE_GUID(IID_IJXVideoFrame, 0xD11A897B, 0x9D82, 0x4F92, 0xA4, 0x15, 0x75, 0x5A, 0x96, 0x49, 0x07, 0xD7);

// Results of CVideoFrame::Copy besides S_OK and E_FAIL.
// The colour was copied; the destination's alpha was left as it was.
constexpr HRESULT JXVF_S_ALPHA_UNCHANGED = static_cast<HRESULT>(0x00041000);
// The colour was copied, but the source has no alpha to copy.
constexpr HRESULT JXVF_E_NO_SOURCE_ALPHA = static_cast<HRESULT>(0x80041000u);
// The frames did not fit: the destination was replaced by the source.
constexpr HRESULT JXVF_S_REPLACED = static_cast<HRESULT>(0x00041001);

struct IJXVideoFrame : IUnknown {
  virtual BITMAPINFOHEADER* GetColorLpbi() = 0;
  virtual BYTE* GetColorBits() = 0;
  // Fills the caller's width/height pair and returns it.
  virtual SIZE* GetSize(SIZE* size) = 0;
  virtual BITMAPINFOHEADER* GetAlphaLpbi() = 0;
  virtual BYTE* GetAlphaBits() = 0;
  // Bytes of both packed DIBs together.
  virtual DWORD GetTotalSize() = 0;
};

class CVideoFrame : public IJXVideoFrame {
 public:
  CVideoFrame(BITMAPINFOHEADER* color, BITMAPINFOHEADER* alpha, bool owns, int32_t memoryType);

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;
  BITMAPINFOHEADER* GetColorLpbi() override { return m_pColorLpbi; }
  BYTE* GetColorBits() override;
  SIZE* GetSize(SIZE* size) override;
  BITMAPINFOHEADER* GetAlphaLpbi() override { return m_pAlphaLpbi; }
  BYTE* GetAlphaBits() override;
  DWORD GetTotalSize() override;
  virtual ~CVideoFrame();

  int32_t GetMemoryType() const { return m_nMemoryType; }
  // The media time a reader decoded the frame for, in milliseconds.
  LONGLONG GetFrameTime() const { return m_llFrameTime; }
  void SetFrameTime(LONGLONG ms) { m_llFrameTime = ms; }

  // Moves the source's content into the frame in *destination; the caller's
  // reference to the source is consumed (see the result constants).
  static HRESULT Copy(IJXVideoFrame** destination, IJXVideoFrame* source, bool withAlpha);

 private:
  friend CVideoFrame* CreateReaderVideoFrame(LONG, LONG, DWORD, LONG, LONGLONG);

  BITMAPINFOHEADER* m_pColorLpbi;
  BITMAPINFOHEADER* m_pAlphaLpbi;
  BYTE m_bOwnsLpbis;
  int32_t m_nMemoryType;
  std::atomic<LONG> m_lRefCount{1};
  LONGLONG m_llFrameTime = 0;
  // Bytes allocated behind the colour rows (reader frames only), freed with it.
  DWORD m_nColorSlack = 0;
};

// A new owning frame; pixels are not cleared. Null when an allocation fails
// or the size is refused (width <= 0, height 0, bit count 0).
CVideoFrame* CreateVideoFrame(LONG width, LONG height, int bitCount, bool withAlpha, int32_t memoryType);
// No packed DIBs, not owning, memory type 17 (filled by the import code).
CVideoFrame* CreateEmptyVideoFrame();
// A frame around the given packed DIBs, without copying; null without colour
// or when the alpha's width or |height| differs.
CVideoFrame* WrapLpbisInVideoFrame(BITMAPINFOHEADER* color, BITMAPINFOHEADER* alpha, bool owns, int32_t memoryType);
// The same frame with one more reference when that serves (share set and
// alpha kept or absent), else a copy; null on failure.
IJXVideoFrame* DuplicateVideoFrame(IJXVideoFrame* frame, bool keepAlpha, bool shareIfPossible);
// A deep copy through the interface, memory type 17.
CVideoFrame* CloneVideoFrame(IJXVideoFrame* frame, bool withAlpha);

// A frame for the media readers: width × height as 24-bit BGR rows
// (compression BI_RGB, bottom-up) or YUY2 (top-down), rows `stride` bytes
// apart (0: packed rows, 4-byte aligned for RGB), of memory type 19. The
// rows are followed by a few spare bytes, because converters write whole
// vector blocks. Null on a size beyond 16384 or a stride too short.
CVideoFrame* CreateReaderVideoFrame(LONG width, LONG height, DWORD compression, LONG stride, LONGLONG timeMs);
