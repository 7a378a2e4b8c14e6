// The video reader playing a stream buffer in place of its file, as the
// digital receiver's live picture does: a transport stream arrives in the
// buffer bit by bit; the reader shows the pictures it holds, in order, the
// newest one while the stream has not come further, and goes on as more
// arrives. A record it cannot read pictures from is refused, and the reader
// stays with its file.
#include "formats/support/FfmpegTool.h"
#include "formats/video/FfmpegVideoStream.h"
#include "formats/video/FrameAccess.h"
#include "formats/video/StreamBufferRead.h"
#include "platform/com/ComRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

std::string SourceStream() {
  return readerfix::FfmpegFixture("live-source.ts", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25", "-t", "8",
                                                     "-c:v", "mpeg2video", "-g", "25", "-an", "-f", "mpegts"});
}

std::string Placeholder() {
  return readerfix::FfmpegFixture("Dummy.mpg", {"-f", "lavfi", "-i", "color=black:s=720x576:r=25", "-frames:v", "1",
                                                "-c:v", "mpeg2video", "-f", "vob"});
}

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A stream buffer over bytes that arrive when the test says so; its window
// can be moved on past what was read, as a full ring drops its older half.
class TestBuffer : public IJXAbstractStreamRead {
 public:
  explicit TestBuffer(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (riid != IID_IUnknown && riid != IID_IJXAbstractStreamRead) return E_NOINTERFACE;
    *object = static_cast<IJXAbstractStreamRead*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT GetStreamCount(DWORD* count) override {
    *count = 1;
    return S_OK;
  }
  HRESULT GetStreamRange(DWORD stream, const DWORD* sizeRecord, StreamRangeRecord** range) override {
    if (stream != 0 || !sizeRecord || sizeRecord[0] != 1 || !range) return E_FAIL;
    auto* r = static_cast<StreamRangeRecord*>(CoTaskMemAlloc(sizeof(StreamRangeRecord)));
    r->srr_Reserved[0] = r->srr_Reserved[1] = 0;
    r->srr_BufferSize = 0x1000000;
    r->srr_Begin = begin_;
    r->srr_End = end_;
    *range = r;
    return S_OK;
  }
  HRESULT GetData(DWORD stream, void* destination, LONGLONG position, DWORD length) override {
    if (stream != 0 || position < 0) return E_FAIL;
    const auto at = static_cast<uint64_t>(position);
    if (at < begin_) {
      ++droppedReads_;
      return 0x40010;
    }
    if (at + length > end_) return 0x4000F;
    std::memcpy(destination, bytes_.data() + at, length);
    return S_OK;
  }
  // The bytes up to the first picture start at or after `fraction` of the
  // stream have arrived (as the receiver delivers whole pictures).
  void ArriveUpTo(double fraction) {
    end_ = std::min<uint64_t>(bytes_.size(), static_cast<uint64_t>(bytes_.size() * fraction) / 188 * 188);
  }
  void DropBefore(uint64_t position) { begin_ = position; }
  uint64_t End() const { return end_; }
  int DroppedReads() const { return droppedReads_; }
  ULONG Refs() const { return refs_; }

 private:
  ~TestBuffer() = default;
  std::atomic<ULONG> refs_{1};
  std::vector<uint8_t> bytes_;
  uint64_t begin_ = 0;
  uint64_t end_ = 0;
  int droppedReads_ = 0;
};

struct Reader {
  Reader() {
    IJXVideoImportPlugIn* module = CreateDllAviReader();
    EXPECT_NE(module, nullptr);
    EXPECT_EQ(module->QueryInterface(IID_IJXVideoStream, reinterpret_cast<void**>(&stream)), S_OK);
    module->Release();
  }
  ~Reader() {
    if (stream) stream->Release();
  }
  HRESULT Hand(TestBuffer* buffer) const {
    IJXStreamBufferReader* live = nullptr;
    if (stream->QueryInterface(IID_IJXStreamBufferReader, reinterpret_cast<void**>(&live)) != S_OK) return E_NOINTERFACE;
    StreamBufferRecord record{kStreamBufferRecordWord, 0, buffer};
    const HRESULT hr = live->SetStreamBuffer(&record, sizeof record);
    live->Release();
    return hr;
  }
  IJXVideoStream* stream = nullptr;
};

// The picture shown at `ms` as top-down B, G, R rows; empty when there is none.
std::vector<uint8_t> PictureAt(IJXVideoStream* stream, LONGLONG ms, int* width = nullptr) {
  IJXVideoFrame* frame = nullptr;
  if (stream->GetFrame(JX_SEEK_MS, ms, &MEDIASUBTYPE_RGB24, 0, &frame) != S_OK || !frame) return {};
  LPBITMAPINFOHEADER dib = frame->GetColorLpbi();
  std::vector<uint8_t> out;
  if (width) *width = dib->biWidth;
  if (dib->biWidth == kWidth && dib->biHeight == kHeight) {
    const size_t stride = (static_cast<size_t>(kWidth) * 3 + 3) & ~size_t{3};
    const auto* bits = reinterpret_cast<const uint8_t*>(dib + 1);
    for (int y = 0; y < kHeight; ++y) {
      const uint8_t* row = bits + stride * static_cast<size_t>(kHeight - 1 - y);
      out.insert(out.end(), row, row + kWidth * 3);
    }
  }
  frame->Release();
  return out;
}

// The reference picture nearest to `picture` (its index), and how near.
size_t Nearest(const readerfix::DecodedPictures& reference, const std::vector<uint8_t>& picture, double* psnr) {
  size_t best = 0;
  *psnr = -1.0;
  for (size_t i = 0; i < reference.pictures.size(); ++i) {
    const double p = readerfix::Psnr(reference.pictures[i].data(), picture.data(), picture.size());
    if (p > *psnr) {
      *psnr = p;
      best = i;
    }
  }
  return best;
}

TEST(StreamBufferReader, ThePicturesOfTheBufferShowInOrderAndTheNewestWhileTheStreamIsBehind) {
  const std::string source = SourceStream();
  const std::string placeholder = Placeholder();
  ASSERT_FALSE(source.empty());
  ASSERT_FALSE(placeholder.empty());
  readerfix::DecodedPictures reference;
  ASSERT_TRUE(readerfix::FfmpegDecodePictures(source, kWidth, kHeight, reference));
  ASSERT_EQ(200u, reference.pictures.size());

  Reader reader;
  ASSERT_EQ(S_OK, reader.stream->Open(placeholder.c_str(), &MEDIASUBTYPE_RGB24, 0));
  auto* buffer = new TestBuffer(ReadAll(source));
  buffer->ArriveUpTo(0.25);  // two seconds
  ASSERT_EQ(S_OK, reader.Hand(buffer));
  EXPECT_GT(buffer->Refs(), 1u) << "the reader keeps the buffer";
  VideoStreamInfo info{};
  info.vsi_Size = JX_VIDEOSTREAMINFO_SIZE;
  ASSERT_EQ(S_OK, reader.stream->GetStreamInfo(&info));
  EXPECT_EQ(kWidth, info.vsi_Frame.right - info.vsi_Frame.left) << "the buffer's pictures, not the placeholder's";

  // In order, each the one transmitted then.
  for (int k : {0, 1, 2, 13, 25, 30}) {
    SCOPED_TRACE(k);
    const std::vector<uint8_t> picture = PictureAt(reader.stream, k * 40);
    ASSERT_EQ(reference.pictures[0].size(), picture.size());
    double psnr = 0.0;
    EXPECT_EQ(static_cast<size_t>(k), Nearest(reference, picture, &psnr));
    EXPECT_GT(psnr, 30.0);
  }
  // Asked for a time the stream has not reached: the newest picture held,
  // a little under two seconds in.
  double psnr = 0.0;
  const size_t newest = Nearest(reference, PictureAt(reader.stream, 6000), &psnr);
  EXPECT_GT(psnr, 30.0);
  EXPECT_GE(newest, 30u);
  EXPECT_LT(newest, 50u);
  // More arrives: the picture asked for is there.
  buffer->ArriveUpTo(1.0);
  EXPECT_EQ(150u, Nearest(reference, PictureAt(reader.stream, 6000), &psnr));
  EXPECT_GT(psnr, 30.0);
  // An earlier time keeps the picture on screen.
  EXPECT_EQ(150u, Nearest(reference, PictureAt(reader.stream, 1000), &psnr));

  // The window moved on past what the reader was to read next: the buffer
  // is told by a read there, and the reader shows what it has.
  auto* second = new TestBuffer(ReadAll(source));
  second->ArriveUpTo(0.25);
  ASSERT_EQ(S_OK, reader.Hand(second));
  EXPECT_EQ(1u, buffer->Refs()) << "the first buffer is let go";
  buffer->Release();
  ASSERT_FALSE(PictureAt(reader.stream, 0).empty());
  second->ArriveUpTo(1.0);
  second->DropBefore(second->End() / 2);
  const std::vector<uint8_t> kept = PictureAt(reader.stream, 7000);
  EXPECT_FALSE(kept.empty());
  EXPECT_GE(second->DroppedReads(), 1);
  reader.stream->Release();
  reader.stream = nullptr;
  EXPECT_EQ(1u, second->Refs());
  second->Release();
}

TEST(StreamBufferReader, ARecordWithoutPicturesIsRefusedAndTheFileStays) {
  const std::string placeholder = Placeholder();
  ASSERT_FALSE(placeholder.empty());
  Reader reader;
  ASSERT_EQ(S_OK, reader.stream->Open(placeholder.c_str(), &MEDIASUBTYPE_RGB24, 0));
  IJXStreamBufferReader* live = nullptr;
  ASSERT_EQ(S_OK, reader.stream->QueryInterface(IID_IJXStreamBufferReader, reinterpret_cast<void**>(&live)));
  // A record of another size, one without a buffer.
  StreamBufferRecord empty{kStreamBufferRecordWord, 0, nullptr};
  EXPECT_EQ(E_INVALIDARG, live->SetStreamBuffer(&empty, sizeof empty));
  EXPECT_EQ(E_INVALIDARG, live->SetStreamBuffer(&empty, 8));
  // A buffer of bytes that are no stream, and one with nothing in it yet.
  struct Case {
    std::vector<uint8_t> bytes;
  } cases[] = {{std::vector<uint8_t>(188 * 3000, 0x47)}, {std::vector<uint8_t>()}};
  for (Case& c : cases) {
    auto* buffer = new TestBuffer(c.bytes);
    buffer->ArriveUpTo(1.0);
    StreamBufferRecord record{kStreamBufferRecordWord, 0, buffer};
    EXPECT_NE(S_OK, live->SetStreamBuffer(&record, sizeof record));
    EXPECT_EQ(1u, buffer->Refs()) << "not kept";
    buffer->Release();
  }
  live->Release();
  int width = 0;
  EXPECT_FALSE(PictureAt(reader.stream, 0, &width).size() > 0 && width != 720);
  EXPECT_EQ(720, width) << "the placeholder's own picture";
}

}  // namespace
