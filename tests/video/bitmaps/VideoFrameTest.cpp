// Video frames as their holders reach them: factories, the interface,
// copying into held frames, duplication, and the typed memory they take and
// give back.
#include "video/bitmaps/VideoFrame.h"

#include "core/memory/TypedMemory.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/LpbiTestBlocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

using namespace lpbitest;

namespace {

// Checks the life of video frames: how they are made, wrapped, copied, shared and released.
// Ownership is observed from outside in two ways. Reference counts are read by adding a reference
// and taking the value the matching release returns, which leaves the count as it was. Memory is
// followed through the global counter of a memory type, read before a frame is made and again
// after its last release. Wrapped blocks belong to the test's own vectors, so those frames must
// not outlive them.
LONG RefCount(IJXVideoFrame* f) {
  f->AddRef();
  return static_cast<LONG>(f->Release());
}

TEST(VideoFrame, FactoriesMakeOwningFramesThatGiveTheirMemoryBack) {
  struct Case {
    const char* what;
    LONG width, height;
    int bits;
    bool alpha;
    bool made;
    // Headers plus padded pixel rows, colour first, then alpha. For 3 × 2 at 24 bits the colour
    // rows take 12 bytes each, 40 + 24 in all, and the 8-bit alpha rows 4 bytes each, 40 + 8.
    DWORD total;
  } cases[] = {
      {"1x1 colour", 1, 1, 24, false, true, 40 + 4},
      {"odd width with alpha", 3, 2, 24, true, true, (40 + 24) + (40 + 8)},
      {"top-down 32-bit with alpha", 5, -3, 32, true, true, (40 + 60) + (40 + 24)},
      {"zero width", 0, 3, 24, true, false, 0},
      {"zero height", 3, 0, 24, false, false, 0},
      {"no depth", 3, 3, 0, false, false, 0},
      {"beyond the allocator", 70000, 70000, 32, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The counter is shared by the whole process, so only differences from this starting value
    // mean anything.
    const int32_t before = Memory[MEMTYPE_VIDEO].load();
    CVideoFrame* frame = CreateVideoFrame(c.width, c.height, c.bits, c.alpha, MEMTYPE_VIDEO);
    ASSERT_EQ(c.made, frame != nullptr);
    if (!frame) {
      EXPECT_EQ(before, Memory[MEMTYPE_VIDEO].load());
      continue;
    }
    EXPECT_EQ(before + static_cast<int32_t>(c.total), Memory[MEMTYPE_VIDEO].load());
    EXPECT_EQ(c.total, frame->GetTotalSize());
    SIZE size{-1, -1};
    EXPECT_EQ(&size, frame->GetSize(&size));
    EXPECT_EQ(c.width, size.cx);
    EXPECT_EQ(c.height < 0 ? -c.height : c.height, size.cy) << "top-down reports its positive height";
    EXPECT_EQ(reinterpret_cast<BYTE*>(frame->GetColorLpbi()) + 40, frame->GetColorBits());
    EXPECT_EQ(c.alpha, frame->GetAlphaLpbi() != nullptr);
    if (c.alpha) {
      EXPECT_EQ(8, frame->GetAlphaLpbi()->biBitCount);
      EXPECT_EQ(c.height, frame->GetAlphaLpbi()->biHeight) << "same height sign";
      EXPECT_EQ(reinterpret_cast<BYTE*>(frame->GetAlphaLpbi()) + 40, frame->GetAlphaBits());
    } else {
      EXPECT_EQ(nullptr, frame->GetAlphaBits());
    }
    EXPECT_EQ(0u, frame->Release());
    EXPECT_EQ(before, Memory[MEMTYPE_VIDEO].load());
  }

  CVideoFrame* empty = CreateEmptyVideoFrame();
  // Starts non-zero so that the zeros checked below must have been written by GetSize.
  SIZE size{7, 7};
  empty->GetSize(&size);
  EXPECT_EQ(0, size.cx);
  EXPECT_EQ(0, size.cy);
  EXPECT_EQ(0u, empty->GetTotalSize());
  EXPECT_EQ(nullptr, empty->GetColorBits());
  EXPECT_EQ(MEMTYPE_GRAPHICS, empty->GetMemoryType());
  empty->Release();
}

// The pixel address depends on what follows the 40-byte header: two palette entries of 4 bytes
// move it to 48, and the three 4-byte masks of BI_BITFIELDS move it to 52. An 8-bit block with
// biClrUsed 0 counts as having no table here, not 256 entries.
TEST(VideoFrame, PixelsLieBehindHeaderAndBlockTable) {
  Block zeroSize(2, 2, 24);
  Put32(zeroSize.bytes, 0, 0);
  Block grey(3, 2, 8);            // biClrUsed 0: no table
  Block palette(3, 2, 8, 0, 2);   // two entries
  Block fields(2, 2, 16);
  Put32(fields.bytes, 16, BI_BITFIELDS);
  struct Case {
    const char* what;
    Block* block;
    size_t offset;
  } cases[] = {{"biSize 0", &zeroSize, 40}, {"8-bit without table", &grey, 40}, {"two entries", &palette, 48},
               {"bit fields", &fields, 52}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CVideoFrame* f = WrapLpbisInVideoFrame(c.block->header(), nullptr, false, MEMTYPE_VIDEO);
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(c.block->bytes.data() + c.offset, f->GetColorBits());
    EXPECT_EQ(40u, Get32(c.block->bytes.data(), 0)) << "0 is written back as 40";
    f->Release();  // not owning: the block stays
  }
}

TEST(VideoFrame, QueryInterfaceAnswersItsTwoIdentities) {
  CVideoFrame* f = CreateVideoFrame(2, 2, 24, false, MEMTYPE_VIDEO);
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(S_OK, f->QueryInterface(IID_IUnknown, &out));
  EXPECT_EQ(static_cast<IJXVideoFrame*>(f), out);
  EXPECT_EQ(2, RefCount(f));
  EXPECT_EQ(S_OK, f->QueryInterface(IID_IJXVideoFrame, &out));
  EXPECT_EQ(static_cast<IJXVideoFrame*>(f), out);
  EXPECT_EQ(3, RefCount(f));
  // A failed query must clear the pointer, which shows only if it starts non-null.
  out = reinterpret_cast<void*>(1);
  EXPECT_EQ(E_NOINTERFACE, f->QueryInterface(IID_IClassFactory, &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(E_POINTER, f->QueryInterface(IID_IUnknown, nullptr));
  // These two pay back the successful queries; the last release drops the creation's own
  // reference. It returns 0 only if the failed queries added none.
  f->Release();
  f->Release();
  EXPECT_EQ(0u, f->Release());
}

TEST(VideoFrame, WrapRefusesAnAlphaOfAnotherSizeAndTakesNoOwnership) {
  Block color(4, 3, 24), narrow(3, 3, 8), flipped(4, -3, 8);
  // Ownership is offered here, yet the refused call must leave the block alone: color is wrapped
  // again below and its vector frees it at the end.
  EXPECT_EQ(nullptr, WrapLpbisInVideoFrame(color.header(), narrow.header(), true, MEMTYPE_VIDEO));
  EXPECT_EQ(nullptr, WrapLpbisInVideoFrame(nullptr, nullptr, true, MEMTYPE_VIDEO));
  CVideoFrame* f = WrapLpbisInVideoFrame(color.header(), flipped.header(), false, MEMTYPE_VIDEO);
  ASSERT_NE(nullptr, f) << "the same |height| fits";
  f->Release();
}

// Frames of a given size whose every pixel byte is `fill`.
IJXVideoFrame* Frame(LONG w, LONG h, bool alpha, BYTE fill, BYTE alphaFill = 0) {
  CVideoFrame* f = CreateVideoFrame(w, h, 24, alpha, MEMTYPE_VIDEO);
  // biSizeImage counts row padding too, so whole rows are filled and later memcmp calls see
  // defined bytes.
  std::memset(f->GetColorBits(), fill, f->GetColorLpbi()->biSizeImage);
  if (alpha) std::memset(f->GetAlphaBits(), alphaFill, f->GetAlphaLpbi()->biSizeImage);
  return f;
}

TEST(VideoFrame, CopyMovesContentIntoTheHeldFrameOrReplacesIt) {
  enum class Ends { kCopied, kReplaced, kSourceStored };
  struct Case {
    const char* what;
    LONG dw, dh;
    bool destinationAlpha;
    LONG sw;
    bool sourceAlpha, withAlpha;
    HRESULT result;
    Ends ends;
    BYTE alphaAfter;
  } cases[] = {
      {"same size, no alpha anywhere", 3, 2, false, 3, false, true, S_OK, Ends::kCopied, 0},
      {"alpha not asked, destination keeps its alpha", 3, 2, true, 3, true, false, JXVF_S_ALPHA_UNCHANGED,
       Ends::kCopied, 0x11},
      {"alpha asked, source has none", 3, 2, true, 3, false, true, JXVF_E_NO_SOURCE_ALPHA, Ends::kCopied, 0x11},
      {"alpha asked and both have it", 3, 2, true, 3, true, true, S_OK, Ends::kCopied, 0x22},
      {"different size replaces", 3, 2, false, 5, false, true, JXVF_S_REPLACED, Ends::kReplaced, 0},
      {"empty slot takes the source", 0, 0, false, 3, false, true, S_OK, Ends::kSourceStored, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IJXVideoFrame* slot = c.dw ? Frame(c.dw, c.dh, c.destinationAlpha, 0xAA, 0x11) : nullptr;
    // Remembers the original frame, so the checks can tell content copied into it from a slot that
    // now points elsewhere.
    IJXVideoFrame* held = slot;
    IJXVideoFrame* source = Frame(c.sw, 2, c.sourceAlpha, 0x55, 0x22);
    // Copy takes over one reference to the source; without a second one the source could be gone
    // before the checks read it.
    source->AddRef();  // our own look at the source afterwards
    EXPECT_EQ(c.result, CVideoFrame::Copy(&slot, source, c.withAlpha));
    switch (c.ends) {
      case Ends::kCopied:
        EXPECT_EQ(held, slot);
        // The colour must arrive even when the result is JXVF_E_NO_SOURCE_ALPHA; that code reports
        // only that the destination's alpha stayed at 0x11.
        EXPECT_EQ(0x55, slot->GetColorBits()[0]);
        if (c.destinationAlpha) {
          EXPECT_EQ(c.alphaAfter, slot->GetAlphaBits()[0]);
        }
        EXPECT_EQ(1, RefCount(source)) << "the caller's source reference was consumed";
        break;
      case Ends::kReplaced:
      case Ends::kSourceStored:
        EXPECT_EQ(source, slot);
        EXPECT_EQ(2, RefCount(source)) << "the slot holds the caller's reference";
        slot->Release();
        break;
    }
    source->Release();
    // In the other two outcomes slot was the source itself and its reference has already been
    // released above.
    if (c.ends == Ends::kCopied) slot->Release();
  }
  IJXVideoFrame* same = Frame(2, 2, false, 1);
  // One reference stands for the slot and one for the argument. Copying a frame onto itself must
  // still consume the argument's, leaving 1.
  same->AddRef();
  IJXVideoFrame* slot = same;
  EXPECT_EQ(S_OK, CVideoFrame::Copy(&slot, same, false));
  EXPECT_EQ(1, RefCount(same));
  same->Release();
  EXPECT_EQ(E_FAIL, CVideoFrame::Copy(nullptr, nullptr, false));
}

// The same frame comes back, with one more reference, only if sharing is allowed and its alpha
// already matches keepAlpha. A frame with alpha that is asked for without it is therefore copied
// even when share is true.
TEST(VideoFrame, DuplicateSharesWhenTheWishAlreadyHolds) {
  struct Case {
    bool alpha, keepAlpha, share;
    bool same, copyHasAlpha;
  } cases[] = {
      {false, false, true, true, false}, {true, true, true, true, true},  {true, false, true, false, false},
      {true, true, false, false, true},  {false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.alpha << c.keepAlpha << c.share);
    IJXVideoFrame* f = Frame(3, 2, c.alpha, 0x42, 0x24);
    IJXVideoFrame* d = DuplicateVideoFrame(f, c.keepAlpha, c.share);
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(c.same, d == f);
    if (c.same) {
      EXPECT_EQ(2, RefCount(f));
    } else {
      EXPECT_EQ(c.copyHasAlpha, d->GetAlphaLpbi() != nullptr);
      // Compares the 40-byte header and two rows of 12 bytes, so the copy must match in layout as
      // well as pixels.
      EXPECT_EQ(0, std::memcmp(f->GetColorLpbi(), d->GetColorLpbi(), 40 + 24));
      EXPECT_EQ(MEMTYPE_VIDEO, dynamic_cast<CVideoFrame*>(d)->GetMemoryType());
    }
    d->Release();
    f->Release();
  }
  EXPECT_EQ(nullptr, DuplicateVideoFrame(nullptr, true, true));

  IJXVideoFrame* f = Frame(3, 2, true, 0x42, 0x24);
  CVideoFrame* clone = CloneVideoFrame(f, true);
  ASSERT_NE(nullptr, clone);
  // A clone is counted under MEMTYPE_GRAPHICS, whereas a duplicate above kept its source's type.
  EXPECT_EQ(MEMTYPE_GRAPHICS, clone->GetMemoryType());
  EXPECT_EQ(0x24, clone->GetAlphaBits()[5]);
  clone->Release();
  f->Release();
  CVideoFrame* empty = CreateEmptyVideoFrame();
  EXPECT_EQ(nullptr, CloneVideoFrame(empty, false));
  empty->Release();
}

// The creation's reference is held throughout, so the count cannot reach 0 while the threads run.
// After 40000 balanced pairs the final release must return exactly 0; a lost update would leave
// another number or free the frame early.
TEST(VideoFrame, ReferencesCountAcrossThreads) {
  IJXVideoFrame* f = Frame(2, 2, false, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([f] {
      for (int i = 0; i < 10000; ++i) {
        f->AddRef();
        f->Release();
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(0u, f->Release());
}

TEST(VideoFrame, ReaderFramesCarryTheirTimeAndStride) {
  const int32_t before = Memory[MEMTYPE_VIDEO_CACHE].load();
  // Stride 0 lets the frame work out its own: five 24-bit pixels need 15 bytes, padded to 16.
  CVideoFrame* rgb = CreateReaderVideoFrame(5, 2, BI_RGB, 0, 80);
  ASSERT_NE(nullptr, rgb);
  EXPECT_EQ(80, rgb->GetFrameTime());
  EXPECT_EQ(32u, rgb->GetColorLpbi()->biSizeImage);  // rows of 16 bytes
  rgb->Release();
  CVideoFrame* yuy2 = CreateReaderVideoFrame(4, 2, 0x32595559, 16, 0);
  ASSERT_NE(nullptr, yuy2);
  EXPECT_EQ(16, yuy2->GetColorLpbi()->biBitCount);
  // The given stride of 16 is used although a row needs only 8 bytes: 16 × 2 = 32.
  EXPECT_EQ(32u, yuy2->GetColorLpbi()->biSizeImage);
  yuy2->Release();
  EXPECT_EQ(before, Memory[MEMTYPE_VIDEO_CACHE].load());
  // Four 24-bit pixels need 12 bytes, so a stride of 8 is refused.
  EXPECT_EQ(nullptr, CreateReaderVideoFrame(4, 2, BI_RGB, 8, 0)) << "stride shorter than a row";
}

}  // namespace
