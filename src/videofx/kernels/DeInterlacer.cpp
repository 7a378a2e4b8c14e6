/*
 * Turns an interlaced frame into a progressive one by keeping the rows of one field and rebuilding
 * the others from rows above and below. CDeInterlacer remembers the last format and buffer
 * addresses, and derives from them the stride and the widest line kernel the alignment permits.
 * Deinterlace then walks the rows in pairs, one rebuilt and one copied, with simpler rules at the
 * top and bottom. DeinterlaceObjectFrame decides whether an object's frame needs this, and runs
 * the shared deinterlacer under its lock into a work buffer owned by the calling thread.
 */
#include "videofx/kernels/DeInterlacer.h"

#include "core/log/Logger.h"
#include "core/log/LoggerRegistry.h"
#include "core/memory/TypedMemory.h"
#include "records/PlayListEntry.h"
#include "video/diag/PerfTimers.h"
#include "video/diag/VideoEngineOptions.h"
#include "video/engine/RenderEntry.h"
#include "video/media/MediaFrameServices.h"

#include <emmintrin.h>

#include <cstring>

namespace {

// Averages the kept rows, then adds a quarter of the row's own old value and subtracts an eighth
// of the rows two away, which restores detail. A flat area stays unchanged: 100 gives 100 + 25 -
// 25. Kept 100 and 110, own 140 and far rows 100 give 105 + 35 - 25 = 115.
inline BYTE LineByte(BYTE ka, BYTE kb, BYTE ou2, BYTE o, BYTE od2) {
  const int32_t v = ((ka + kb) >> 1) + (o >> 2) - ((ou2 + od2) >> 3);
  return static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : v);
}

inline void LineGroup(BYTE* out, const BYTE* ka, const BYTE* kb, const BYTE* ou2, const BYTE* o, const BYTE* od2,
                      size_t i, size_t end) {
  for (; i < end; ++i) out[i] = LineByte(ka[i], kb[i], ou2[i], o[i], od2[i]);
}

// An 8-byte block loads only the low half, so it does not read beyond the bytes that the block
// covers.
inline __m128i Load(const BYTE* p, size_t block) {
  return block == 16 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(p))
                     : _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}

CLoggerRegistryItem& DeInterlacerCategory() {
  static CLoggerRegistryItem category("DeInterlacer", 1);
  return category;
}

}  // namespace

void DeinterlaceLine_C(BYTE* out, const BYTE* keptAbove, const BYTE* keptBelow, const BYTE* otherUp2,
                       const BYTE* other, const BYTE* otherDown2, size_t bytes) {
  LineGroup(out, keptAbove, keptBelow, otherUp2, other, otherDown2, 0, bytes);
}

// Gives the same bytes as DeinterlaceLine_C. Only `out` is brought to alignment, and the loads and
// stores accept any address. If `out` is not 4-byte aligned, the first loop never reaches a
// boundary and the plain code does the whole line.
void DeinterlaceLine_SSE2(BYTE* out, const BYTE* keptAbove, const BYTE* keptBelow, const BYTE* otherUp2,
                          const BYTE* other, const BYTE* otherDown2, size_t bytes, size_t block) {
  // Any block size other than 8 is treated as 16, so the mask below works with a power of two.
  if (block != 8) block = 16;
  size_t i = 0;
  // Plain 4-byte groups up to an aligned start.
  while (i + 4 <= bytes && (reinterpret_cast<uintptr_t>(out + i) & (block - 1)) != 0) {
    LineGroup(out, keptAbove, keptBelow, otherUp2, other, otherDown2, i, i + 4);
    i += 4;
  }
  const __m128i zero = _mm_setzero_si128();
  for (; i + block <= bytes; i += block) {
    const __m128i ka = Load(keptAbove + i, block), kb = Load(keptBelow + i, block);
    const __m128i ou = Load(otherUp2 + i, block), o = Load(other + i, block), od = Load(otherDown2 + i, block);
    // Computes LineByte in 16-bit lanes for the lower or upper 8 bytes. Results run from -63 to
    // 318, and the pack to bytes clamps them as the scalar form does.
    auto half = [&](bool high) {
      auto widen = [&](__m128i v) { return high ? _mm_unpackhi_epi8(v, zero) : _mm_unpacklo_epi8(v, zero); };
      const __m128i kept = _mm_srli_epi16(_mm_add_epi16(widen(ka), widen(kb)), 1);
      const __m128i own = _mm_srli_epi16(widen(o), 2);
      const __m128i far = _mm_srli_epi16(_mm_add_epi16(widen(ou), widen(od)), 3);
      return _mm_sub_epi16(_mm_add_epi16(kept, own), far);
    };
    if (block == 16) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(half(false), half(true)));
    } else {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(half(false), zero));
    }
  }
  LineGroup(out, keptAbove, keptBelow, otherUp2, other, otherDown2, i, bytes);
}

// Halves each byte before adding, so two odd inputs lose one: 101 and 101 give 100. Used for rows
// where LineByte would need a row outside the picture.
void AverageLines_C(BYTE* out, const BYTE* a, const BYTE* b, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i) out[i] = static_cast<BYTE>((a[i] >> 1) + (b[i] >> 1));
}

// Forgetting the format makes the next Deinterlace run SetUp again, so the path flags follow the
// new abilities.
void CDeInterlacer::SetAbilities(const KernelAbilities& abilities) {
  abilities_ = abilities;
  formatKnown_ = false;
  lastSource_ = lastDestination_ = nullptr;
}

void CDeInterlacer::Message(const char* text) {
  if (sink_) {
    sink_(text);
    return;
  }
  LogPrintf(DeInterlacerCategory().GetLevel(), "%s", text);
}

// Derives everything that depends on the format alone. The height is stored with its sign, since
// Deinterlace compares it with the header as it stands.
void CDeInterlacer::SetUp(const BITMAPINFOHEADER* header) {
  width_ = header->biWidth;
  height_ = header->biHeight;
  compression_ = header->biCompression;
  bitCount_ = header->biBitCount;
  formatKnown_ = true;
  const size_t bits = static_cast<size_t>(header->biBitCount);
  const size_t width = static_cast<size_t>(header->biWidth);
  stride_ = ((bits * width + 31) / 32) * 4;
  // Bytes of actual pixels, rounded up to whole dwords: 10 pixels of 24 bits are 30 bytes, so 8
  // dwords.
  lineDwords_ = (bits / 8 * width + 3) / 4;
  // Bit 4 permits SSE2, 2 SSE and 1 MMX. The stride must be a multiple of the block size so that
  // all rows share the alignment of the first.
  pathFlags_ = 0;
  if (abilities_.sse2) {
    if (stride_ % 16 == 0) pathFlags_ |= 4;
    else Message("Can not use SSE2 due to misaligned image-size!");
  }
  if (abilities_.sseUsable) {
    if (stride_ % 16 == 0) pathFlags_ |= 2;
    else Message("Can not use SSE due to misaligned image-size!");
  }
  if (abilities_.mmx) {
    if (stride_ % 8 == 0) pathFlags_ |= 1;
    else Message("Can not use MMX due to misaligned image-size!");
  }
  isRgb_ = header->biCompression != DEINTERLACE_YUY2;
  lastSource_ = lastDestination_ = nullptr;  // the choice follows the new flags
}

// Tries SSE2, SSE and MMX in that order and falls back to C. Source and destination must have the
// same offset within a block; together with the stride test this holds for every row.
void CDeInterlacer::ChooseKernel(const BYTE* source, const BYTE* destination) {
  lastSource_ = source;
  lastDestination_ = destination;
  const uintptr_t s = reinterpret_cast<uintptr_t>(source), d = reinterpret_cast<uintptr_t>(destination);
  kernel_ = DeinterlaceKernel::C;
  mmxPrologue_ = false;
  if (pathFlags_ & 4) {
    if (s % 16 == d % 16) kernel_ = DeinterlaceKernel::SSE2;
    else Message("Can not use SSE2 due to misaligned image!");
  }
  if (kernel_ == DeinterlaceKernel::C && (pathFlags_ & 2)) {
    if (s % 16 == d % 16) kernel_ = DeinterlaceKernel::SSE;
    else Message("Can not use SSE due to misaligned image!");
  }
  if (kernel_ == DeinterlaceKernel::C && (pathFlags_ & 1)) {
    if (s % 8 == d % 8) {
      kernel_ = DeinterlaceKernel::MMX;
      mmxPrologue_ = s % 8 != 0;
    } else {
      Message("Can not use MMX due to misaligned image!");
    }
  }
  switch (kernel_) {
    case DeinterlaceKernel::SSE2: Message("Selected SSE2 Deinterlacer"); break;
    case DeinterlaceKernel::SSE: Message("Selected SSE Deinterlacer"); break;
    case DeinterlaceKernel::MMX: Message("Selected MMX Deinterlacer"); break;
    default: Message("Selected C Deinterlacer"); break;
  }
}

// SSE2 and SSE share the 16-byte routine and MMX uses its 8-byte form. The kernels agree in their
// output, so the choice is one of speed.
void CDeInterlacer::Line(BYTE* out, const BYTE* keptAbove, const BYTE* keptBelow, const BYTE* otherUp2,
                         const BYTE* other, const BYTE* otherDown2) const {
  const size_t bytes = lineDwords_ * 4;
  switch (kernel_) {
    case DeinterlaceKernel::SSE2:
    case DeinterlaceKernel::SSE:
      DeinterlaceLine_SSE2(out, keptAbove, keptBelow, otherUp2, other, otherDown2, bytes, 16);
      break;
    case DeinterlaceKernel::MMX:
      DeinterlaceLine_SSE2(out, keptAbove, keptBelow, otherUp2, other, otherDown2, bytes, 8);
      break;
    default:
      DeinterlaceLine_C(out, keptAbove, keptBelow, otherUp2, other, otherDown2, bytes);
      break;
  }
}

// Source and destination must be separate buffers: rebuilding a row reads the original row two
// above it, which an in-place run would already have replaced.
bool CDeInterlacer::Deinterlace(const BITMAPINFOHEADER* header, const BYTE* source, BYTE* destination,
                                uint32_t mode) {
  if (!header || !source || !destination || header->biWidth <= 0 || header->biHeight == 0) return false;
  const bool yuy2 = header->biCompression == DEINTERLACE_YUY2;
  if (yuy2 ? header->biBitCount != 16
           : header->biCompression != BI_RGB || (header->biBitCount != 24 && header->biBitCount != 32))
    return false;
  // Widened to 64 bits before negating, so even the lowest 32-bit height has a valid magnitude.
  const uint64_t height = header->biHeight < 0 ? -static_cast<int64_t>(header->biHeight) : header->biHeight;
  const uint64_t stride = ((static_cast<uint64_t>(header->biBitCount) * header->biWidth + 31) / 32) * 4;
  if (stride * height > 0x7FFFFFFF) return false;
  // A size of 0 counts as not given; any other size must cover the whole image.
  if (header->biSizeImage != 0 && header->biSizeImage < stride * height) return false;

  if (!formatKnown_ || header->biWidth != width_ || header->biHeight != height_ ||
      header->biCompression != compression_ || header->biBitCount != bitCount_)
    SetUp(header);
  if (source != lastSource_ || destination != lastDestination_) ChooseKernel(source, destination);

  // Field 1 is the default. The swap flag exchanges the fields, since 3 - 1 = 2 and 3 - 2 = 1.
  const uint32_t field = (mode & DEINTERLACE_FIELD_2) ? 2 : 1;
  const uint32_t kept = (mode & DEINTERLACE_ORDER_SWAP) ? 3 - field : field;
  // For YUY2, field 1 starts at stored row 0; for RGB the relation is reversed, so there field 2
  // does.
  const bool rowZeroKept = isRgb_ != (kept == 1);
  const int64_t rows = static_cast<int64_t>(height);
  const size_t bytes = lineDwords_ * 4;
  auto in = [&](int64_t y) { return source + static_cast<size_t>(y) * stride_; };
  auto out = [&](int64_t y) { return destination + static_cast<size_t>(y) * stride_; };
  auto copy = [&](int64_t to, int64_t from) { std::memcpy(out(to), in(from), bytes); };

  int64_t y = 0;
  if (rows < 3) {
    // Too few rows for the start: every row takes the kept row nearest it.
    const int64_t keptRow = rowZeroKept || rows == 1 ? 0 : 1;
    for (int64_t r = 0; r < rows; ++r) copy(r, keptRow);
    return true;
  }
  // Row 1 has no row two above it, so it gets the plain average. In both branches y ends on a row
  // to be rebuilt, with a kept row just above it.
  if (rowZeroKept) {
    copy(0, 0);
    AverageLines_C(out(1), in(0), in(2), bytes);
    copy(2, 2);
    y = 3;
  } else {
    copy(0, 1);
    copy(1, 1);
    y = 2;
  }
  // LineByte needs row y + 2, so the loop stops while at most two rows remain. With 6 rows and row
  // 0 kept, it rebuilds row 3 and leaves y at 5.
  while (rows - y > 2) {
    Line(out(y), in(y - 1), in(y + 1), in(y - 2), in(y), in(y + 2));
    copy(y + 1, y + 1);
    y += 2;
  }
  // Two rows left means a kept row below but none two below, so the average is used. A single row
  // left has no kept row below and repeats the one above.
  if (rows - y == 2) {
    AverageLines_C(out(y), in(y - 1), in(y + 1), bytes);
    copy(y + 1, y + 1);
  } else if (rows - y == 1) {
    copy(y, y - 1);
  }
  return true;
}

namespace videofx {

namespace {

constexpr int32_t kWorkBufferMemoryType = 18;

// Owns its block and releases it when the thread ends. `size` must remain the allocated size,
// because it is passed to FreeTypedMemory.
struct WorkBuffer {
  BYTE* block = nullptr;
  int32_t size = 0;
  ~WorkBuffer() {
    if (block) FreeTypedMemory(block, size, kWorkBufferMemoryType);
  }
};

// One work buffer per render thread: the copy a caller gets back stays
// valid until that thread's next call, whatever other threads deinterlace
// meanwhile.
WorkBuffer& Work() {
  thread_local WorkBuffer buffer;
  return buffer;
}

}  // namespace

// One instance serves all threads and changes its stored format and kernel during a call, so
// DeInterlacerLock must be held around its use.
CDeInterlacer& ProgramDeInterlacer() {
  static CDeInterlacer deinterlacer;
  return deinterlacer;
}

std::mutex& DeInterlacerLock() {
  static std::mutex lock;
  return lock;
}

// Returns a header directly followed by the deinterlaced pixels, or null when the frame is not to
// be, or could not be, deinterlaced. The result belongs to the thread's work buffer, so the caller
// must not free it.
BITMAPINFOHEADER* DeinterlaceObjectFrame(ProjektInfo* movie, PlayListEntry* object, BITMAPINFOHEADER* header,
                                         BYTE* source, int32_t skip, bool secondField, bool restore) {
  (void)movie;
  (void)restore;
  if (!object || !header || !source) return nullptr;
  if (!IsFrameCacheBypassed() && (GetVideoEngineFlags() & 0x10000000u) == 0) return nullptr;
  const uint8_t word = object->ple_DeinterlaceFlags;
  // Both the low two bits and the high four bits must hold something; either group alone leaves
  // the frame untouched.
  if ((word & 0x03) == 0 || (word & 0xF0) == 0 || skip) return nullptr;
  const MediaFrameServices frames = MediaFrameServiceSlot().Get();
  if (frames.isRecorderInTvOrVcrMode && frames.isRecorderInTvOrVcrMode()) return nullptr;
  // Bit 0 takes precedence if both low bits are set. The first field is requested through the swap
  // flag, the second without it.
  const uint32_t mode = ((word & 1) ? DEINTERLACE_FIELD_1 : DEINTERLACE_FIELD_2) |
                        (secondField ? DEINTERLACE_ORDER_SECOND : DEINTERLACE_ORDER_SWAP);

  const bool yuy2 = header->biCompression == DEINTERLACE_YUY2;
  if (header->biWidth <= 0 || header->biHeight == 0 ||
      (yuy2 ? header->biBitCount != 16
            : header->biCompression != BI_RGB || (header->biBitCount != 24 && header->biBitCount != 32)))
    return nullptr;
  const uint64_t height = header->biHeight < 0 ? -static_cast<int64_t>(header->biHeight) : header->biHeight;
  const uint64_t imageBytes = ((static_cast<uint64_t>(header->biBitCount) * header->biWidth + 31) / 32) * 4 * height;
  // The limit stays below the 32-bit maximum, so the header and alignment bytes added later still
  // fit the int32_t size of the allocation.
  if (imageBytes > 0x7FFF0000u || (header->biSizeImage != 0 && header->biSizeImage < imageBytes)) return nullptr;

  // Started only after the early returns, so each start has its stop below.
  StartPerformanceTimer(&PT_Deinterlace, true, false);
  BITMAPINFOHEADER* result = nullptr;
  {
    std::lock_guard<std::mutex> hold(DeInterlacerLock());
    // Pixels that are not even 4-byte aligned would leave the header before
    // them misaligned: those go to a 16-byte boundary (and the plain kernel).
    uintptr_t alignment = reinterpret_cast<uintptr_t>(source) % 16;
    if (alignment % 4 != 0) alignment = 0;
    // 56 bytes cover the 40-byte header and a shift of up to 15 bytes.
    const uint64_t wanted = imageBytes + alignment + 56;
    WorkBuffer& work = Work();
    // The buffer only grows. If allocation fails, size becomes 0 and null is returned, and the
    // next call tries again.
    if (!work.block || static_cast<uint64_t>(work.size) < wanted) {
      if (work.block) FreeTypedMemory(work.block, work.size, kWorkBufferMemoryType);
      work.block = static_cast<BYTE*>(AllocTypedMemory(static_cast<int32_t>(wanted), kWorkBufferMemoryType));
      work.size = work.block ? static_cast<int32_t>(wanted) : 0;
    }
    if (work.block) {
      // The pixels at the source's address modulo 16, the header before them.
      const uintptr_t base = reinterpret_cast<uintptr_t>(work.block) + 40;
      // With base at offset 8 and a wanted offset of 4 the shift is (4 - 8 + 16) % 16 = 12, which
      // moves the pixels to offset 4. Equal offsets are what ChooseKernel needs for the wide
      // kernels.
      BYTE* pixels = work.block + 40 + ((alignment - base % 16 + 16) % 16);
      auto* copy = reinterpret_cast<BITMAPINFOHEADER*>(pixels - 40);
      std::memcpy(copy, header, 40);
      // Only 40 header bytes are copied, so the copy must not announce a longer header or a colour
      // table before the pixels.
      copy->biSize = 40;
      copy->biClrUsed = 0;
      if (ProgramDeInterlacer().Deinterlace(copy, source, pixels, mode)) result = copy;
    }
  }
  StopPerformanceTimer(&PT_Deinterlace, false);
  return result;
}

}  // namespace videofx
