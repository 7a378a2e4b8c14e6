/*
 * Keeps a picture in a memory bitmap that follows the active format, and reads it back into the
 * colour buffer when asked. A format change goes through the base class first; only when that
 * succeeds is the bitmap made again and the old picture stretched into it. Between calls the
 * bitmap stays selected in the memory context, and the code that replaces, frees or reads it has
 * to allow for that.
 */
#include "video/engine/DCGraphicBuffers.h"

#include <cstdlib>

#include "video/bitmaps/LpbiLayout.h"

CDCGraphicBuffers::~CDCGraphicBuffers() { CDCGraphicBuffers::FreeBuffers(); }

void CDCGraphicBuffers::DeleteMemoryBitmap() {
  // GDI does not delete a bitmap that is still selected into a context, so the initial one goes
  // back in first.
  if (m_MemDC.GetSafeHdc() && m_hInitialBitmap) ::SelectObject(m_MemDC.GetSafeHdc(), m_hInitialBitmap);
  m_MemBitmap.DeleteObject();
  m_nMemWidth = m_nMemHeight = 0;
}

void CDCGraphicBuffers::FreeBuffers() {
  CGraphicBuffers::FreeBuffers();
  DeleteMemoryBitmap();
  if (m_MemDC.GetSafeHdc()) m_MemDC.DeleteDC();
  // This handle belonged to the context just deleted. Left set, it would keep ResizeMemoryBitmap
  // from recording the initial bitmap of the next context.
  m_hInitialBitmap = nullptr;
}

bool CDCGraphicBuffers::ResizeBuffers(SIZE requested, SIZE format, const char* file, long line) {
  return CGraphicBuffers::ResizeBuffers(requested, format, file, line);
}

bool CDCGraphicBuffers::SetFormat(LONG width, LONG height, DWORD fourcc) {
  if (!CGraphicBuffers::SetFormat(width, height, fourcc)) return false;
  ResizeMemoryBitmap(SIZE{width, std::abs(height)});
  return true;
}

void CDCGraphicBuffers::ResizeMemoryBitmap(SIZE size) {
  CDC old;
  CBitmap picture;
  // Copied because DeleteMemoryBitmap sets the members to zero before the stretch needs the old
  // size.
  const LONG oldWidth = m_nMemWidth, oldHeight = m_nMemHeight;
  if (m_MemDC.GetSafeHdc()) {
    old.CreateCompatibleDC(&m_MemDC);
    // Made while the old bitmap is still selected, so the copy gets that bitmap's colour format.
    if (oldWidth > 0 && oldHeight > 0) picture.CreateCompatibleBitmap(&m_MemDC, oldWidth, oldHeight);
  } else if (!CreateMemoryDC(&m_MemDC) || !m_MemDC.GetSafeHdc()) {
    return;
  }
  HGDIOBJ oldInitial = nullptr;
  const bool kept = m_MemBitmap.GetSafeHandle() && old.GetSafeHdc() && picture.GetSafeHandle();
  if (kept) {
    oldInitial = ::SelectObject(old.GetSafeHdc(), picture.GetSafeHandle());
    ::BitBlt(old.GetSafeHdc(), 0, 0, oldWidth, oldHeight, m_MemDC.GetSafeHdc(), 0, 0, SRCCOPY);
  }
  if (m_MemBitmap.GetSafeHandle()) DeleteMemoryBitmap();
  if (size.cx > 0 && size.cy > 0 && CreateMemoryBitmap(&m_MemBitmap, size.cx, size.cy) &&
      m_MemBitmap.GetSafeHandle()) {
    HGDIOBJ replaced = ::SelectObject(m_MemDC.GetSafeHdc(), m_MemBitmap.GetSafeHandle());
    if (!m_hInitialBitmap) m_hInitialBitmap = replaced;
    if (kept) {
      ::SetStretchBltMode(m_MemDC.GetSafeHdc(), COLORONCOLOR);
      ::StretchBlt(m_MemDC.GetSafeHdc(), 0, 0, size.cx, size.cy, old.GetSafeHdc(), 0, 0, oldWidth, oldHeight,
                   SRCCOPY);
    }
    m_nMemWidth = size.cx;
    m_nMemHeight = size.cy;
  } else {
    // An empty size or a failed bitmap gives up the context and the picture as well; the next call
    // starts with a new context.
    m_MemBitmap.DeleteObject();
    m_MemDC.DeleteDC();
    m_hInitialBitmap = nullptr;
  }
  // The local bitmap is destroyed before the local context, so it must be deselected by then.
  if (oldInitial) ::SelectObject(old.GetSafeHdc(), oldInitial);
}

BITMAPINFOHEADER* CDCGraphicBuffers::GetColorBuffer() {
  BITMAPINFOHEADER* colour = CGraphicBuffers::GetColorBuffer();
  if (!HasPicture()) return colour;
  HDC memory = m_MemDC.GetSafeHdc();
  if (!colour || !memory || !m_MemBitmap.GetSafeHandle()) return nullptr;
  const BITMAPINFOHEADER& format = GetFormat();
  const LONG w = format.biWidth, h = std::abs(format.biHeight);
  // Read through a copy: the memory bitmap stays selected for its users.
  HDC copyDc = ::CreateCompatibleDC(memory);
  HBITMAP copy = copyDc ? ::CreateCompatibleBitmap(memory, w, h) : nullptr;
  int lines = 0;
  if (copy) {
    HGDIOBJ before = ::SelectObject(copyDc, copy);
    ::BitBlt(copyDc, 0, 0, w, h, memory, 0, 0, SRCCOPY);
    ::SelectObject(copyDc, before);
    // GetDIBits requires a bitmap that is not selected into a context, hence the deselection just
    // before. It returns 0 lines on failure, which becomes a null result.
    lines = ::GetDIBits(copyDc, copy, 0, static_cast<UINT>(h), GetLpbiPixels(colour),
                        reinterpret_cast<BITMAPINFO*>(colour), DIB_RGB_COLORS);
    ::DeleteObject(copy);
  }
  if (copyDc) ::DeleteDC(copyDc);
  return lines > 0 ? colour : nullptr;
}
