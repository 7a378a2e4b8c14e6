/*
 * Keeps one memory DC and one drawing handle between renderings, so a run of calls for the same
 * target skips their set-up. Each call makes a fresh bitmap, selects it into the memory DC, fills
 * and draws, then takes it out again. The memory DC is replaced when the target's handle changes.
 */
#include "video/bitmaps/dib/DibBitmapRenderer.h"

#include <new>

namespace {
std::mutex g_InstanceLock;
DibBitmapRenderer* g_pInstance = nullptr;
}  // namespace

DibBitmapRenderer::DibBitmapRenderer() : m_hDrawDib(DrawDibOpen()) {}

DibBitmapRenderer::~DibBitmapRenderer() {
  if (m_hDrawDib) DrawDibClose(m_hDrawDib);
  if (m_MemoryDC.m_hDC) m_MemoryDC.DeleteDC();
}

bool DibBitmapRenderer::IsSameDC() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_bSameDC;
}

HDC DibBitmapRenderer::GetTargetDC() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_hTargetDC;
}

CBitmap* DibBitmapRenderer::RenderLpbiToBitmap(CDC* target, int width, int height, const BITMAPINFOHEADER* picture,
                                               RECT source, RECT destination, COLORREF background) {
  std::lock_guard<std::mutex> lock(m_Lock);
  const HDC targetDc = target ? target->m_hDC : nullptr;
  // The cached DC is compatible with one target only; another handle value drops it and the block
  // below builds a new one.
  if (m_MemoryDC.m_hDC && targetDc != m_hTargetDC) m_MemoryDC.DeleteDC();
  if (!m_MemoryDC.m_hDC) {
    // Nothing has been drawn into the new DC yet, so its first drawing must go without
    // DDF_SAME_HDC.
    m_bSameDC = false;
    HDC memory = CreateCompatibleDC(targetDc);
    if (!memory) return nullptr;
    m_MemoryDC.Attach(memory);
    m_hTargetDC = targetDc;
  }
  auto* bitmap = new (std::nothrow) CBitmap;
  if (!bitmap) return nullptr;
  HBITMAP made = CreateCompatibleBitmap(targetDc, width, height);
  if (!made) return bitmap;
  bitmap->Attach(made);
  HGDIOBJ old = SelectObject(m_MemoryDC.m_hDC, made);
  const RECT all{0, 0, width, height};
  HBRUSH brush = CreateSolidBrush(background);
  FillRect(m_MemoryDC.m_hDC, &all, brush);
  DeleteObject(brush);
  // Without a picture, or with a zero dimension, the result is the plain background.
  if (picture && picture->biWidth != 0 && picture->biHeight != 0) {
    const UINT flags = m_bSameDC ? DDF_SAME_HDC : 0;
    const int dw = destination.right - destination.left, dh = destination.bottom - destination.top;
    const int sw = source.right - source.left, sh = source.bottom - source.top;
    const BYTE* pixels = reinterpret_cast<const BYTE*>(picture) + 40;
    if (DrawDibBegin(m_hDrawDib, m_MemoryDC.m_hDC, dw, dh, picture, sw, sh, flags) &&
        DrawDibDraw(m_hDrawDib, m_MemoryDC.m_hDC, destination.left, destination.top, dw, dh, picture, pixels,
                    source.left, source.top, sw, sh, flags))
      m_bSameDC = true;
  }
  // GDI lets a bitmap be selected into one DC at a time, so the caller could not select it while
  // it stayed in here.
  SelectObject(m_MemoryDC.m_hDC, old);
  return bitmap;
}

DibBitmapRenderer* GetDibBitmapRenderer() {
  std::lock_guard<std::mutex> lock(g_InstanceLock);
  if (!g_pInstance) g_pInstance = new (std::nothrow) DibBitmapRenderer;
  return g_pInstance;
}

void ShutdownDibBitmapRenderer() {
  std::lock_guard<std::mutex> lock(g_InstanceLock);
  // Pointers handed out earlier dangle from here on; callers must have finished with them.
  delete g_pInstance;
  g_pInstance = nullptr;
}
