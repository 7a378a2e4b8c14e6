// The deinterlacer: keeps the rows of one field of a 24-/32-bit RGB (rows
// bottom-up) or YUY2 (rows top-down) picture and recomputes the rows of the
// other from their neighbours with a vertical-temporal filter:
//   out = clamp(((K(y−1) + K(y+1)) >> 1) + (O(y) >> 2) − ((O(y−2) + O(y+2)) >> 3))
// per byte, K the kept and O the dropped field. One algorithm in a plain and
// vector kernels of 8 and 16 bytes a step, all giving the same bytes; the
// kernel is chosen by the processor and the alignment of the pictures, and
// the choice is logged in the "DeInterlacer" category.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"
#include "videofx/kernels/KernelAbilities.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

struct ProjektInfo;
struct PlayListEntry;

// The mode word: which field, and whether the caller asks for the other one.
constexpr uint32_t DEINTERLACE_FIELD_1 = 0x10000000;
constexpr uint32_t DEINTERLACE_FIELD_2 = 0x20000000;
constexpr uint32_t DEINTERLACE_ORDER_SECOND = 0x01000000;  // keep the field named
constexpr uint32_t DEINTERLACE_ORDER_SWAP = 0x02000000;    // keep the other field

// The "YUY2" compression code.
constexpr DWORD DEINTERLACE_YUY2 = 0x32595559;

enum class DeinterlaceKernel { None, C, MMX, SSE, SSE2 };

// One row of the dropped field from the rows around it (`bytes` long).
void DeinterlaceLine_C(BYTE* out, const BYTE* keptAbove, const BYTE* keptBelow, const BYTE* otherUp2,
                       const BYTE* other, const BYTE* otherDown2, size_t bytes);
// The same in blocks of `block` (8 or 16) bytes once `out` is block-aligned,
// with 4-byte plain steps before and after.
void DeinterlaceLine_SSE2(BYTE* out, const BYTE* keptAbove, const BYTE* keptBelow, const BYTE* otherUp2,
                          const BYTE* other, const BYTE* otherDown2, size_t bytes, size_t block);
// (a >> 1) + (b >> 1) per byte.
void AverageLines_C(BYTE* out, const BYTE* a, const BYTE* b, size_t bytes);

class CDeInterlacer {
 public:
  CDeInterlacer() = default;
  // The abilities the set-up uses (the processor's unless a test sets them);
  // a new set-up follows with the next picture.
  void SetAbilities(const KernelAbilities& abilities);
  // Where the messages go (the logger's "DeInterlacer" category unless set).
  void SetMessageSink(std::function<void(const char*)> sink) { sink_ = std::move(sink); }

  // Deinterlaces the picture of `header` from `source` into `destination`
  // (both its size). False, without touching a byte, for a header that is not
  // 24-/32-bit uncompressed or 16-bit YUY2 with a positive size, or whose
  // image size is smaller than its rows.
  bool Deinterlace(const BITMAPINFOHEADER* header, const BYTE* source, BYTE* destination, uint32_t mode);

  DeinterlaceKernel Kernel() const { return kernel_; }
  uint32_t PathFlags() const { return pathFlags_; }  // 1 MMX, 2 SSE, 4 SSE2
  size_t Stride() const { return stride_; }
  size_t LineDwords() const { return lineDwords_; }

 private:
  void SetUp(const BITMAPINFOHEADER* header);
  void ChooseKernel(const BYTE* source, const BYTE* destination);
  void Message(const char* text);
  void Line(BYTE* out, const BYTE* keptAbove, const BYTE* keptBelow, const BYTE* otherUp2, const BYTE* other,
            const BYTE* otherDown2) const;

  KernelAbilities abilities_ = CurrentKernelAbilities();
  std::function<void(const char*)> sink_;
  bool mmxPrologue_ = false;
  size_t lineDwords_ = 0, stride_ = 0;
  LONG width_ = 0, height_ = 0;
  DWORD compression_ = 0;
  int bitCount_ = 0;
  bool formatKnown_ = false;
  uint32_t pathFlags_ = 0;
  DeinterlaceKernel kernel_ = DeinterlaceKernel::None;
  bool isRgb_ = true;
  const BYTE* lastSource_ = nullptr;
  const BYTE* lastDestination_ = nullptr;
};

namespace videofx {

// The engine's entry (the deinterlaced-frame member of the media frame
// services): for an object whose interlace word asks for it (a bit of 0x03
// and one of 0xF0; bit 0 picks the field), while the frame caches are
// bypassed or the engine flags hold 0x10000000, and unless `skip` or the
// recorder shows TV or VCR (asked through the media frame services), the picture is deinterlaced into the program's
// work buffer of the calling thread (its header, then pixels at the
// source's address modulo 16 when the source is 4-byte aligned, else on a
// 16-byte boundary) and that header returned; it stays valid until
// the thread's next call. One picture is deinterlaced at a time. Null when
// nothing was done. `secondField` sets the order bits; `restore` is the
// caller's YUY2 restore switch, which the deinterlacer does not need.
BITMAPINFOHEADER* DeinterlaceObjectFrame(ProjektInfo* movie, PlayListEntry* object, BITMAPINFOHEADER* header,
                                         BYTE* source, int32_t skip, bool secondField, bool restore);
// The program's deinterlacer and the lock it is used under.
CDeInterlacer& ProgramDeInterlacer();
std::mutex& DeInterlacerLock();

}  // namespace videofx
