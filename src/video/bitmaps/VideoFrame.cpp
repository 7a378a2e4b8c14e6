/*
 * Implements the reference-counted frame and the functions that create, wrap, share and copy it. A
 * frame starts with one reference, which belongs to its creator, and the last Release deletes it
 * together with the packed DIBs if it owns them. Blocks must go back with the size and memory type
 * they were allocated with, so each frame remembers its type and any extra bytes. Copy moves a
 * picture into an existing frame, while CopyFrame allocates new blocks.
 */
#include "video/bitmaps/VideoFrame.h"

#include "core/log/Logger.h"
#include "core/memory/TypedMemory.h"
#include "core/system/FastMemory.h"
#include "video/bitmaps/LpbiLayout.h"

#include <new>

namespace {

void FreeFrameLpbi(BITMAPINFOHEADER* block, DWORD extra, int32_t memoryType) {
  // The size is worked out from the header again, so the header of an owned block must still
  // describe the allocation when the frame dies.
  if (block) FreeTypedMemory(block, static_cast<int32_t>(GetLpbiBlockSize(block) + extra), memoryType);
}

// Whether two packed DIBs have the same width and |height| (negative widths
// counted as 0).
bool SameSize(const BITMAPINFOHEADER* a, const BITMAPINFOHEADER* b) {
  return GetLpbiWidth(a) == GetLpbiWidth(b) && GetLpbiAbsHeight(a) == GetLpbiAbsHeight(b);
}

}  // namespace

namespace {
// A frame owning both packed DIBs; without memory for it they are freed.
CVideoFrame* OwningFrame(BITMAPINFOHEADER* color, BITMAPINFOHEADER* alpha, int32_t memoryType) {
  auto* frame = new (std::nothrow) CVideoFrame(color, alpha, true, memoryType);
  if (!frame) {
    FreeFrameLpbi(color, 0, memoryType);
    FreeFrameLpbi(alpha, 0, memoryType);
  }
  return frame;
}
}  // namespace

CVideoFrame::CVideoFrame(BITMAPINFOHEADER* color, BITMAPINFOHEADER* alpha, bool owns, int32_t memoryType)
    : m_pColorLpbi(color), m_pAlphaLpbi(alpha), m_bOwnsLpbis(owns ? 1 : 0), m_nMemoryType(memoryType) {}

CVideoFrame::~CVideoFrame() {
  if (!m_bOwnsLpbis) return;
  FreeFrameLpbi(m_pColorLpbi, m_nColorSlack, m_nMemoryType);
  FreeFrameLpbi(m_pAlphaLpbi, 0, m_nMemoryType);
}

HRESULT CVideoFrame::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid == IID_IJXVideoFrame || riid == IID_IUnknown) {
    *ppv = static_cast<IJXVideoFrame*>(this);
    // The pointer handed out carries its own reference, which the caller has to release.
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

ULONG CVideoFrame::AddRef() { return static_cast<ULONG>(++m_lRefCount); }

ULONG CVideoFrame::Release() {
  // The count is kept in a local because the object no longer exists after the delete. The atomic
  // decrement lets just one caller see 0.
  const LONG left = --m_lRefCount;
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

BYTE* CVideoFrame::GetColorBits() { return m_pColorLpbi ? GetLpbiPixels(m_pColorLpbi) : nullptr; }

BYTE* CVideoFrame::GetAlphaBits() { return m_pAlphaLpbi ? GetLpbiPixels(m_pAlphaLpbi) : nullptr; }

SIZE* CVideoFrame::GetSize(SIZE* size) {
  if (!size) return size;
  size->cx = GetLpbiWidth(m_pColorLpbi);
  size->cy = GetLpbiAbsHeight(m_pColorLpbi);
  return size;
}

DWORD CVideoFrame::GetTotalSize() { return GetLpbiBlockSize(m_pColorLpbi) + GetLpbiBlockSize(m_pAlphaLpbi); }

// On success *destination holds the picture and the caller must not use its source reference
// again. Only the packed DIBs are copied; a target that is kept also keeps its own frame time.
HRESULT CVideoFrame::Copy(IJXVideoFrame** destination, IJXVideoFrame* source, bool withAlpha) {
  if (!destination || !source) return E_FAIL;
  IJXVideoFrame* target = *destination;
  if (!target) {
    *destination = source;
    // The caller's reference moves into *destination, so there is neither AddRef nor Release.
    return S_OK;
  }
  if (target == source) {
    // Both pointers name one frame, so the source's reference is surplus and *destination keeps
    // its own.
    source->Release();
    return S_OK;
  }
  BITMAPINFOHEADER* targetColor = target->GetColorLpbi();
  BITMAPINFOHEADER* sourceColor = source->GetColorLpbi();
  const DWORD colorBytes = GetLpbiBlockSize(sourceColor);
  // Only the byte sizes of the colour blocks are compared, not width, height or bit count.
  if (!targetColor || !sourceColor || colorBytes != GetLpbiBlockSize(targetColor)) {
    TraceLog("%s(%ld) CVideoFrame::Copy(...) warning:  input dest video frame incompatible with source video "
             "frame\n",
             "bm_project", static_cast<long>(__LINE__));
    target->Release();
    *destination = source;
    return JXVF_S_REPLACED;
  }
  // Header and pixels go over together, so the target also takes on the source's header.
  CopyMemoryFast(targetColor, sourceColor, colorBytes);
  HRESULT result = S_OK;
  BITMAPINFOHEADER* targetAlpha = target->GetAlphaLpbi();
  BITMAPINFOHEADER* sourceAlpha = source->GetAlphaLpbi();
  // Without alpha wanted, a target that has one reports JXVF_S_ALPHA_UNCHANGED. A target without
  // alpha gives S_OK even when the source has one.
  if (!withAlpha || !targetAlpha) {
    result = targetAlpha ? JXVF_S_ALPHA_UNCHANGED : S_OK;
  } else if (!sourceAlpha) {
    result = JXVF_E_NO_SOURCE_ALPHA;
  } else if (GetLpbiBlockSize(sourceAlpha) == GetLpbiBlockSize(targetAlpha)) {
    CopyMemoryFast(targetAlpha, sourceAlpha, GetLpbiBlockSize(sourceAlpha));
  } else {
    // The colour has already been copied at this point; only the alpha did not fit.
    result = E_FAIL;
  }
  // The source is given up here for the error results above as well.
  source->Release();
  return result;
}

CVideoFrame* CreateVideoFrame(LONG width, LONG height, int bitCount, bool withAlpha, int32_t memoryType) {
  BITMAPINFOHEADER* color = CreateLpbi(width, height, bitCount, memoryType);
  if (!color) return nullptr;
  BITMAPINFOHEADER* alpha = nullptr;
  if (withAlpha) {
    alpha = CreateLpbi(width, height, 8, memoryType);
    if (!alpha) {
      FreeFrameLpbi(color, 0, memoryType);
      return nullptr;
    }
  }
  return OwningFrame(color, alpha, memoryType);
}

CVideoFrame* CreateEmptyVideoFrame() { return new (std::nothrow) CVideoFrame(nullptr, nullptr, false, MEMTYPE_GRAPHICS); }

// Nothing is freed when this returns null: the blocks stay the caller's, even with owns set.
CVideoFrame* WrapLpbisInVideoFrame(BITMAPINFOHEADER* color, BITMAPINFOHEADER* alpha, bool owns, int32_t memoryType) {
  if (!color) return nullptr;
  if (alpha && !SameSize(color, alpha)) return nullptr;
  return new (std::nothrow) CVideoFrame(color, alpha, owns, memoryType);
}

namespace {

// A new owning frame of copies of the colour (and alpha) packed DIBs.
CVideoFrame* CopyFrame(IJXVideoFrame* frame, bool withAlpha, int32_t memoryType) {
  BITMAPINFOHEADER* sourceColor = frame->GetColorLpbi();
  if (!sourceColor) return nullptr;
  BITMAPINFOHEADER* color = CloneLpbi(sourceColor, GetLpbiPixels(sourceColor), memoryType);
  if (!color) return nullptr;
  BITMAPINFOHEADER* alpha = nullptr;
  // A frame without alpha is no error; the copy then simply has none.
  if (withAlpha && frame->GetAlphaLpbi()) {
    BITMAPINFOHEADER* sourceAlpha = frame->GetAlphaLpbi();
    alpha = CloneLpbi(sourceAlpha, GetLpbiPixels(sourceAlpha), memoryType);
    if (!alpha) {
      FreeFrameLpbi(color, 0, memoryType);
      return nullptr;
    }
  }
  return OwningFrame(color, alpha, memoryType);
}

}  // namespace

IJXVideoFrame* DuplicateVideoFrame(IJXVideoFrame* frame, bool keepAlpha, bool shareIfPossible) {
  if (!frame) return nullptr;
  // Sharing is refused when the alpha must go but the frame has one. A shared frame is the same
  // object, so pixel changes show through both references.
  if (shareIfPossible && (keepAlpha || !frame->GetAlphaLpbi())) {
    frame->AddRef();
    return frame;
  }
  // The memory type is not part of the interface; other implementations get MEMTYPE_GRAPHICS.
  auto* own = dynamic_cast<CVideoFrame*>(frame);
  return CopyFrame(frame, keepAlpha, own ? own->GetMemoryType() : MEMTYPE_GRAPHICS);
}

CVideoFrame* CloneVideoFrame(IJXVideoFrame* frame, bool withAlpha) {
  if (!frame) return nullptr;
  return CopyFrame(frame, withAlpha, MEMTYPE_GRAPHICS);
}

CVideoFrame* CreateReaderVideoFrame(LONG width, LONG height, DWORD compression, LONG stride, LONGLONG timeMs) {
  constexpr DWORD kSlack = 64;
  constexpr DWORD kYuy2 = 0x32595559;  // 'YUY2'
  // The upper limit also keeps width * 3 + 3 within a LONG.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
  const bool yuy2 = compression == kYuy2;
  // Width 5 needs 10 bytes as YUY2 and 18 & ~3 = 16 as RGB. Any compression other than YUY2 is
  // laid out as 24-bit RGB.
  const LONG packed = yuy2 ? width * 2 : (width * 3 + 3) & ~3;
  if (stride <= 0) stride = packed;
  if (stride < packed) return nullptr;
  // Computed in 64 bits so that a large stride cannot wrap before the comparison with
  // LPBI_MAX_BLOCK.
  const uint64_t image = static_cast<uint64_t>(stride) * static_cast<uint64_t>(height);
  const uint64_t size = LPBI_HEADER_SIZE + image + kSlack;
  if (size > LPBI_MAX_BLOCK) return nullptr;
  auto* color = static_cast<BITMAPINFOHEADER*>(AllocTypedMemory(static_cast<int32_t>(size), MEMTYPE_VIDEO_CACHE));
  if (!color) return nullptr;
  // The image size written here leaves out the slack.
  SetLpbiHeader(color, width, height, yuy2 ? 16 : 24, yuy2 ? kYuy2 : BI_RGB, static_cast<DWORD>(image), 0, 0, 0, 0);
  auto* frame = new (std::nothrow) CVideoFrame(color, nullptr, true, MEMTYPE_VIDEO_CACHE);
  if (!frame) {
    FreeTypedMemory(color, static_cast<int32_t>(size), MEMTYPE_VIDEO_CACHE);
    return nullptr;
  }
  // The destructor adds this to the size from the header; without it the block would be freed with
  // 64 bytes too few.
  frame->m_nColorSlack = kSlack;
  frame->SetFrameTime(timeMs);
  return frame;
}
