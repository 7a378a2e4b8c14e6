// The deinterlacer: the kept field's rows copied, the start and end rows
// averaged, the middle rows of the dropped field filtered; every kernel
// (plain, 8- and 16-byte steps) gives the same bytes; the choice and the
// refusals are logged; the engine's entry works in its own aligned buffer.
#include "videofx/kernels/DeInterlacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "core/memory/ProgramBase.h"
#include "records/PlayListEntry.h"
#include "support/ScopedValue.h"
#include "video/media/MediaFrameServices.h"

namespace {

std::vector<BYTE> Pattern(size_t n, uint32_t seed) {
  std::vector<BYTE> bytes(n);
  uint32_t s = seed;
  for (auto& b : bytes) {
    s = s * 1664525u + 1013904223u;
    b = static_cast<BYTE>(s >> 24);
  }
  return bytes;
}

struct Format {
  int32_t width, height, bits;
  bool yuy2;
};

// The image size stays zero, which the deinterlacer accepts; the refusal tests set it to a value
// that is too small.
BITMAPINFOHEADER HeaderOf(const Format& f) {
  BITMAPINFOHEADER h{};
  h.biSize = 40;
  h.biWidth = f.width;
  h.biHeight = f.height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(f.bits);
  h.biCompression = f.yuy2 ? DEINTERLACE_YUY2 : BI_RGB;
  return h;
}

// Rows are rounded up to four bytes: three 24-bit pixels are 72 bits, which gives 12 bytes.
size_t StrideOf(const Format& f) { return ((static_cast<size_t>(f.bits) * f.width + 31) / 32) * 4; }

// The rows as the algorithm states them, computed here byte by byte.
std::vector<BYTE> Expected(const Format& f, const std::vector<BYTE>& in, uint32_t mode, const std::vector<BYTE>& fill) {
  const size_t stride = StrideOf(f);
  // Row padding is filtered like pixels, so the count is rounded up too: five 24-bit pixels take
  // 15 bytes and 16 are processed.
  const size_t bytes = ((f.bits / 8) * static_cast<size_t>(f.width) + 3) / 4 * 4;
  const int32_t rows = f.height;
  std::vector<BYTE> out = fill;
  const int32_t field = (mode & DEINTERLACE_FIELD_2) ? 2 : 1;
  // Swapping the order exchanges 1 and 2, so field 2 with the swap keeps the same rows as field 1
  // without it.
  const int32_t kept = (mode & DEINTERLACE_ORDER_SWAP) ? 3 - field : field;
  // Which field owns row 0 depends on the format: in YUY2 it is kept for field 1, in RGB for field
  // 2. The parity counts from the first stored row, whatever the height.
  const bool rowZeroKept = !f.yuy2 != (kept == 1);
  auto src = [&](int32_t y, size_t x) { return static_cast<int32_t>(in[y * stride + x]); };
  auto put = [&](int32_t y, size_t x, int32_t v) { out[y * stride + x] = static_cast<BYTE>(v); };
  auto copy = [&](int32_t to, int32_t from) {
    for (size_t x = 0; x < bytes; ++x) put(to, x, src(from, x));
  };
  auto average = [&](int32_t to, int32_t a, int32_t b) {
    // Each value is halved before the sum, so two odd inputs lose one: 255 and 255 give 254, not
    // 255. Adding first would not match the kernels.
    for (size_t x = 0; x < bytes; ++x) put(to, x, (src(a, x) >> 1) + (src(b, x) >> 1));
  };
  if (rows < 3) {
    // With two rows, both receive the kept one. A single row is copied as it is, even if it
    // belongs to the dropped field.
    for (int32_t r = 0; r < rows; ++r) copy(r, rowZeroKept || rows == 1 ? 0 : 1);
    return out;
  }
  int32_t y;
  if (rowZeroKept) {
    copy(0, 0);
    // Row 1 is dropped but has no row two above it, so the five-row filter cannot be used and its
    // neighbours are averaged.
    average(1, 0, 2);
    copy(2, 2);
    // Both branches leave y on a dropped row with at least two rows above it, which the loop below
    // relies on.
    y = 3;
  } else {
    copy(0, 1);
    copy(1, 1);
    y = 2;
  }
  // More than two remaining rows means that y + 2 exists. Each turn makes one dropped row and
  // copies the kept row after it.
  for (; rows - y > 2; y += 2) {
    for (size_t x = 0; x < bytes; ++x) {
      // The weights 1/2, 1/2, 1/4, -1/8 and -1/8 add up to one, and all inputs are source rows,
      // not rows already written. The sum can leave the byte range: white neighbours and centre
      // with black outer rows give 255 + 63 = 318, and only the outer rows white gives -63, so it
      // is clamped.
      const int32_t v = ((src(y - 1, x) + src(y + 1, x)) >> 1) + (src(y, x) >> 2) - ((src(y - 2, x) + src(y + 2, x)) >> 3);
      put(y, x, v < 0 ? 0 : v > 255 ? 255 : v);
    }
    copy(y + 1, y + 1);
  }
  // Here the dropped row still has a kept row below it but nothing beyond that, so it is averaged
  // as at the start.
  if (rows - y == 2) {
    average(y, y - 1, y + 1);
    copy(y + 1, y + 1);
  } else if (rows - y == 1) {
    // A dropped row at the very end has only the kept row above it to repeat.
    copy(y, y - 1);
  }
  return out;
}

KernelAbilities AllAbilities() {
  KernelAbilities a;
  a.mmx = a.sse = a.sseUsable = a.sse2 = true;
  return a;
}

// Storage whose pixels start `offset` bytes past a 16-byte boundary.
struct Aligned {
  std::vector<BYTE> storage;
  BYTE* data;
  // The 32 spare bytes cover up to 15 for reaching the boundary plus the offset, which is at most
  // 12 in these tests. A copied object would still point into the first one's storage, so these
  // are built in place and not copied.
  Aligned(size_t n, size_t offset, BYTE fill) : storage(n + 32, fill) {
    const auto base = reinterpret_cast<uintptr_t>(storage.data());
    // The outer remainder turns 16 into 0 when the storage is already on a boundary.
    data = storage.data() + (16 - base % 16) % 16 + offset;
  }
};

TEST(DeInterlacer, EveryKernelGivesTheStatedRowsForEachFieldAndOrder) {
  // Heights from 1 to 11 reach the short-picture branch and each way the rows can end. Row sizes
  // such as 12, 24 and 68 bytes are not multiples of 16, so they test the fallback to smaller
  // steps.
  const Format formats[] = {{3, 5, 24, false},  {5, 3, 24, false},  {5, 6, 24, false}, {7, 7, 24, false},
                            {4, 9, 32, false},  {8, 10, 16, true},  {8, 1, 16, true},  {34, 8, 16, true},
                            {16, 2, 24, false}, {12, 11, 32, false}};
  // By the swap rule these four modes keep only two different sets of rows, so both ways of naming
  // a field are checked against the same result.
  const uint32_t modes[] = {DEINTERLACE_FIELD_1 | DEINTERLACE_ORDER_SECOND, DEINTERLACE_FIELD_2 | DEINTERLACE_ORDER_SECOND,
                            DEINTERLACE_FIELD_1 | DEINTERLACE_ORDER_SWAP, DEINTERLACE_FIELD_2 | DEINTERLACE_ORDER_SWAP};
  struct Path {
    KernelAbilities abilities;
    size_t sourceOffset, destinationOffset;
  };
  KernelAbilities sseOnly = AllAbilities();
  sseOnly.sse2 = false;
  KernelAbilities mmxOnly;
  mmxOnly.mmx = true;
  // Equal offsets put both buffers at the same distance from a boundary, while 8 and 0 agree only
  // modulo 8. The empty abilities give the plain kernel as a baseline.
  const Path paths[] = {{KernelAbilities{}, 0, 0}, {AllAbilities(), 0, 0}, {AllAbilities(), 4, 4},
                        {AllAbilities(), 8, 0},    {sseOnly, 12, 12},      {mmxOnly, 4, 4}};
  for (const Format& f : formats) {
    const BITMAPINFOHEADER header = HeaderOf(f);
    const size_t size = StrideOf(f) * f.height;
    const auto input = Pattern(size, static_cast<uint32_t>(f.width * 100 + f.height));
    for (const uint32_t mode : modes) {
      const auto expected = Expected(f, input, mode, std::vector<BYTE>(size, 0x5A));
      for (const Path& p : paths) {
        // A new object for each path keeps an earlier kernel choice from carrying over.
        CDeInterlacer deinterlacer;
        deinterlacer.SetMessageSink([](const char*) {});
        deinterlacer.SetAbilities(p.abilities);
        // The destination fill is the one given to the expected rows, so a byte left unwritten
        // would compare the same way in both.
        Aligned source(size, p.sourceOffset, 0), destination(size, p.destinationOffset, 0x5A);
        std::copy(input.begin(), input.end(), source.data);
        ASSERT_TRUE(deinterlacer.Deinterlace(&header, source.data, destination.data, mode));
        const std::vector<BYTE> got(destination.data, destination.data + size);
        ASSERT_EQ(expected, got) << f.width << "x" << f.height << "x" << f.bits << " mode " << std::hex << mode
                                 << " kernel " << static_cast<int>(deinterlacer.Kernel());
      }
    }
  }
}

TEST(DeInterlacer, TheKernelFollowsTheAbilitiesAndTheAlignmentAndTheChoiceIsLogged) {
  struct Case {
    const char* what;
    KernelAbilities abilities;
    Format format;
    size_t sourceOffset, destinationOffset;
    DeinterlaceKernel kernel;
    std::vector<std::string> messages;
  };
  KernelAbilities sseOnly = AllAbilities();
  sseOnly.sse2 = false;
  // A kernel the processor has but the picture rules out leaves a message, in order from the
  // widest down; one that the abilities lack is passed over silently. Two 32-bit pixels make
  // 8-byte rows, enough for MMX only, and three 24-bit pixels make 12, which fits none of the
  // three.
  const Case cases[] = {
      {"aligned", AllAbilities(), {16, 6, 24, false}, 0, 0, DeinterlaceKernel::SSE2, {"Selected SSE2 Deinterlacer"}},
      {"same modulo 16", AllAbilities(), {16, 6, 24, false}, 4, 4, DeinterlaceKernel::SSE2, {"Selected SSE2 Deinterlacer"}},
      {"same modulo 8 only", AllAbilities(), {16, 6, 24, false}, 8, 0, DeinterlaceKernel::MMX,
       {"Can not use SSE2 due to misaligned image!", "Can not use SSE due to misaligned image!",
        "Selected MMX Deinterlacer"}},
      {"no SSE2", sseOnly, {16, 6, 24, false}, 0, 0, DeinterlaceKernel::SSE, {"Selected SSE Deinterlacer"}},
      {"rows of 8 bytes", AllAbilities(), {2, 6, 32, false}, 0, 0, DeinterlaceKernel::MMX,
       {"Can not use SSE2 due to misaligned image-size!", "Can not use SSE due to misaligned image-size!",
        "Selected MMX Deinterlacer"}},
      {"rows of 12 bytes", AllAbilities(), {3, 6, 24, false}, 0, 0, DeinterlaceKernel::C,
       {"Can not use SSE2 due to misaligned image-size!", "Can not use SSE due to misaligned image-size!",
        "Can not use MMX due to misaligned image-size!", "Selected C Deinterlacer"}},
      {"plain processor", KernelAbilities{}, {16, 6, 24, false}, 0, 0, DeinterlaceKernel::C, {"Selected C Deinterlacer"}},
  };
  for (const Case& c : cases) {
    CDeInterlacer deinterlacer;
    std::vector<std::string> log;
    deinterlacer.SetMessageSink([&](const char* text) { log.emplace_back(text); });
    deinterlacer.SetAbilities(c.abilities);
    const BITMAPINFOHEADER header = HeaderOf(c.format);
    const size_t size = StrideOf(c.format) * c.format.height;
    Aligned source(size, c.sourceOffset, 1), destination(size, c.destinationOffset, 0);
    ASSERT_TRUE(deinterlacer.Deinterlace(&header, source.data, destination.data, DEINTERLACE_FIELD_1));
    EXPECT_EQ(c.kernel, deinterlacer.Kernel()) << c.what;
    EXPECT_EQ(c.messages, log) << c.what;
    // The same format and buffers again: nothing new to say.
    log.clear();
    // Only the field differs from the first call, and that must not cause a new selection or
    // message.
    ASSERT_TRUE(deinterlacer.Deinterlace(&header, source.data, destination.data, DEINTERLACE_FIELD_2));
    EXPECT_TRUE(log.empty()) << c.what;
  }
}

TEST(DeInterlacer, ABlackRowBetweenWhiteKeptRowsBecomesWhiteAndBadHeadersAreRefused) {
  // YUY2 rows top-down, field 1 kept from row 0: rows 0, 2, 4 ... kept.
  const Format f{8, 8, 16, true};
  const BITMAPINFOHEADER header = HeaderOf(f);
  const size_t stride = StrideOf(f);
  std::vector<BYTE> in(stride * f.height, 0), out(in.size(), 0);
  // Even rows are white and odd rows black. Rows 3 and 5 are the filtered ones; row 1 is averaged
  // and would be 254, and row 7 is a copy of row 6.
  for (int32_t y = 0; y < f.height; y += 2) std::fill_n(&in[y * stride], stride, 255);
  CDeInterlacer deinterlacer;
  deinterlacer.SetMessageSink([](const char*) {});
  ASSERT_TRUE(deinterlacer.Deinterlace(&header, in.data(), out.data(), DEINTERLACE_FIELD_1 | DEINTERLACE_ORDER_SECOND));
  EXPECT_EQ(255, out[3 * stride]);  // 255 + 0 − 0 for a filtered row
  EXPECT_EQ(255, out[5 * stride + 7]);

  BITMAPINFOHEADER lying = header;
  // The picture needs 128 bytes, so a stated size of 127 is one too few. A stated size of zero
  // does not count as too small.
  lying.biSizeImage = static_cast<DWORD>(in.size() - 1);
  std::vector<BYTE> untouched(in.size(), 9);
  EXPECT_FALSE(deinterlacer.Deinterlace(&lying, in.data(), untouched.data(), DEINTERLACE_FIELD_1));
  // YUY2 has 16 bits per pixel, so the same format code with 24 is a contradiction.
  BITMAPINFOHEADER odd = HeaderOf({8, 8, 24, true});
  EXPECT_FALSE(deinterlacer.Deinterlace(&odd, in.data(), untouched.data(), DEINTERLACE_FIELD_1));
  BITMAPINFOHEADER flat = HeaderOf({8, 0, 24, false});
  EXPECT_FALSE(deinterlacer.Deinterlace(&flat, in.data(), untouched.data(), DEINTERLACE_FIELD_1));
  // A refusal must come before the first write: the 9s are still there after all three calls.
  EXPECT_EQ(std::vector<BYTE>(in.size(), 9), untouched);
}

TEST(DeinterlaceObjectFrame, AnObjectThatAsksForItGetsAnAlignedCopyInTheWorkBuffer) {
  jxtest::ScopedValue<uint32_t> flags(InitialSettings.veFlags, 0x10000000u);
  const Format f{16, 6, 24, false};
  BITMAPINFOHEADER header = HeaderOf(f);
  const size_t size = StrideOf(f) * f.height;
  const auto input = Pattern(size, 77);
  PlayListEntry object{};
  // In the word, the high digit must name a method and the low bits a field, so 0x01 and 0x30 each
  // lack one half. The caller's flag picks the order: true gives the second order, false the swap.
  struct Case {
    const char* what;
    uint8_t word;
    int32_t skip;
    bool secondField;
    bool done;
    uint32_t mode;
  } cases[] = {
      {"field 1, caller's flag", 0x11, 0, true, true, DEINTERLACE_FIELD_1 | DEINTERLACE_ORDER_SECOND},
      {"field 2, other order", 0x12, 0, false, true, DEINTERLACE_FIELD_2 | DEINTERLACE_ORDER_SWAP},
      {"no method", 0x01, 0, true, false, 0},
      {"no field bits", 0x30, 0, true, false, 0},
      {"skipped", 0x11, 1, true, false, 0},
  };
  // The header takes the 40 bytes before the pixels. With offset 4 it starts at 12 modulo 16,
  // still a multiple of 4; with offset 9 it would start at 1, so the pixels go to a 16-byte
  // boundary instead.
  for (size_t offset : {size_t{0}, size_t{4}, size_t{9}}) {
    Aligned source(size, offset, 0);
    std::copy(input.begin(), input.end(), source.data);
    for (const Case& c : cases) {
      object.ple_DeinterlaceFlags = c.word;
      BITMAPINFOHEADER* result =
          videofx::DeinterlaceObjectFrame(nullptr, &object, &header, source.data, c.skip, c.secondField, false);
      if (!c.done) {
        EXPECT_EQ(nullptr, result) << c.what;
        continue;
      }
      ASSERT_NE(nullptr, result) << c.what;
      const BYTE* pixels = reinterpret_cast<const BYTE*>(result) + 40;
      // The source's alignment, unless that would misalign the header.
      EXPECT_EQ(offset % 4 ? 0 : reinterpret_cast<uintptr_t>(source.data) % 16, reinterpret_cast<uintptr_t>(pixels) % 16)
          << c.what;
      EXPECT_EQ(16, result->biWidth);
      const auto expected = Expected(f, input, c.mode, std::vector<BYTE>(size, 0));
      EXPECT_EQ(expected, std::vector<BYTE>(pixels, pixels + size)) << c.what << " offset " << offset;
    }
  }
  // Without the engine flag (and caches in use) nothing is done; nor while
  // the recorder shows TV; nor for a header whose image size is too small.
  object.ple_DeinterlaceFlags = 0x11;
  Aligned source(size, 0, 0);
  flags.Set(0);
  EXPECT_EQ(nullptr, videofx::DeinterlaceObjectFrame(nullptr, &object, &header, source.data, 0, true, false));
  // The flag is put back so that the next refusal can only come from the recorder's state.
  flags.Set(0x10000000u);
  const MediaFrameServices saved = MediaFrameServiceSlot().Get();
  // The slot is shared by the whole process, so the saved services must return before the later
  // checks. The check in between uses EXPECT, which lets the test go on to restore them even if it
  // fails.
  MediaFrameServiceSlot().Update([](MediaFrameServices& m) { m.isRecorderInTvOrVcrMode = [] { return true; }; });
  EXPECT_EQ(nullptr, videofx::DeinterlaceObjectFrame(nullptr, &object, &header, source.data, 0, true, false));
  MediaFrameServiceSlot().Update([&](MediaFrameServices& m) { m = saved; });
  header.biSizeImage = static_cast<DWORD>(size / 2);
  EXPECT_EQ(nullptr, videofx::DeinterlaceObjectFrame(nullptr, &object, &header, source.data, 0, true, false));
  EXPECT_EQ(nullptr, videofx::DeinterlaceObjectFrame(nullptr, nullptr, &header, source.data, 0, true, false));
}

TEST(DeinterlaceObjectFrame, RenderThreadsAtOnceEachGetTheirOwnPictureBack) {
  jxtest::ScopedValue<uint32_t> flags(InitialSettings.veFlags, 0x10000000u);
  const Format f{32, 12, 24, false};
  BITMAPINFOHEADER header = HeaderOf(f);
  const size_t size = StrideOf(f) * f.height;
  constexpr int kThreads = 4, kRounds = 40;
  std::vector<std::vector<BYTE>> inputs, expected;
  // Each thread has its own seed, so bytes from another thread's picture would not match.
  for (int t = 0; t < kThreads; ++t) {
    inputs.push_back(Pattern(size, 500 + t));
    expected.push_back(Expected(f, inputs.back(), DEINTERLACE_FIELD_1 | DEINTERLACE_ORDER_SECOND,
                                std::vector<BYTE>(size, 0)));
  }
  // Each thread counts in its own element and the vector never grows, so no lock is needed. The
  // counts are read only after the joins.
  std::vector<int> mismatches(kThreads, 0);
  std::vector<std::thread> threads;
  // The index is captured by value because the loop changes it while the threads run; everything
  // else is shared by reference and outlives them.
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      PlayListEntry object{};
      object.ple_DeinterlaceFlags = 0x11;
      BITMAPINFOHEADER own = header;
      std::vector<BYTE> source = inputs[t];
      for (int round = 0; round < kRounds; ++round) {
        BITMAPINFOHEADER* result =
            videofx::DeinterlaceObjectFrame(nullptr, &object, &own, source.data(), 0, true, false);
        const BYTE* pixels = result ? reinterpret_cast<const BYTE*>(result) + 40 : nullptr;
        // A null result counts as a mismatch too, so a refused frame cannot pass unnoticed.
        if (!pixels || !std::equal(pixels, pixels + size, expected[t].begin())) ++mismatches[t];
      }
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(std::vector<int>(kThreads, 0), mismatches);
}

}  // namespace
