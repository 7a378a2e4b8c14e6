// In-memory JPEG coding. An encoder or decoder object keeps its codec state
// between pictures, so that video frames are coded without setting up the
// library again for each one.
#pragma once

#include "platform/win/WinTypes.h"

#include <cstddef>
#include <memory>
#include <vector>

// Layouts of the pixels handed to the encoder.
enum class JpegPixelLayout {
  Bgr24,   // 3 bytes a pixel, blue first (the DIB order)
  Bgrx32,  // 4 bytes a pixel, blue first, fourth byte ignored
  Yuy2,    // packed 4:2:2, Y0 U Y1 V; coded as 4:2:2 without a colour conversion
};

// Quality 1 (smallest) to 100 (best); values outside are clamped.
constexpr int kJpegDefaultQuality = 85;

class CJpegEncoder {
 public:
  CJpegEncoder();
  ~CJpegEncoder();
  CJpegEncoder(const CJpegEncoder&) = delete;
  CJpegEncoder& operator=(const CJpegEncoder&) = delete;

  // Codes one picture into `out` (replacing its content). `rows` points to the
  // top row; `stride` is the byte step from one row to the one below it, so a
  // bottom-up DIB passes its last row and a negative stride. False when the
  // arguments are unusable or the library fails; `out` is then empty.
  bool Encode(const BYTE* rows, ptrdiff_t stride, int width, int height, JpegPixelLayout layout, int quality,
              std::vector<BYTE>& out);

  // The same with a restart marker after every row of MCUs, which makes each
  // such row decodable on its own (used to code bands of a picture apart).
  bool EncodeWithRowRestarts(const BYTE* rows, ptrdiff_t stride, int width, int height, JpegPixelLayout layout,
                             int quality, std::vector<BYTE>& out);

  // The sampling of the luminance against the two colour components for the
  // BGR layouts, horizontally and vertically (1 to 4 each): 2 × 2 unless set;
  // 4 × 1 codes four luminance samples across for each colour sample (4:1:1).
  void SetLumaSampling(int horizontal, int vertical);

 private:
  friend class CJpegParallelEncoder;
  // Codes into the encoder's own buffer, which keeps its memory from picture
  // to picture and is never cleared; restartRows 0 codes without restart
  // markers, n puts one after every n rows of MCUs.
  bool EncodeToBuffer(const BYTE* rows, ptrdiff_t stride, int width, int height, JpegPixelLayout layout, int quality,
                      int restartRows);
  const BYTE* CodedData() const;
  size_t CodedSize() const;

  struct State;
  std::unique_ptr<State> m_state;
};

// Codes large pictures on several threads: the picture is cut into bands of
// the same number of whole MCU rows (the last may be shorter), each band is
// coded with that number as its restart interval, and the bands are joined
// into one baseline JPEG stream with a restart marker between bands. Small
// pictures are coded on the calling thread.
class CJpegParallelEncoder {
 public:
  // threads 0: one per processor, at most 8.
  explicit CJpegParallelEncoder(int threads = 0);
  ~CJpegParallelEncoder();
  CJpegParallelEncoder(const CJpegParallelEncoder&) = delete;
  CJpegParallelEncoder& operator=(const CJpegParallelEncoder&) = delete;

  // As CJpegEncoder::Encode.
  bool Encode(const BYTE* rows, ptrdiff_t stride, int width, int height, JpegPixelLayout layout, int quality,
              std::vector<BYTE>& out);

 private:
  struct Pool;
  std::unique_ptr<Pool> m_pool;
};

// Joins JPEG streams of bands (coded with row restarts, same width, quality
// and layout, top band first) into one stream of the full height. False when
// a band is not such a stream.
bool JoinJpegBands(const std::vector<std::vector<BYTE>>& bands, int fullHeight, std::vector<BYTE>& out);

class CJpegDecoder {
 public:
  CJpegDecoder();
  ~CJpegDecoder();
  CJpegDecoder(const CJpegDecoder&) = delete;
  CJpegDecoder& operator=(const CJpegDecoder&) = delete;

  // Reads the picture size from the JPEG header. False for data that is not
  // a readable JPEG picture or is larger than the decoder accepts.
  bool ReadSize(const BYTE* data, size_t size, int* width, int* height);

  // Decodes into 24-bit BGR rows (top row at `rows`, `stride` bytes to the
  // next row below; negative for bottom-up). The picture must have exactly
  // the given size. Damaged data still fills every row (the library pads what
  // is missing); false when the data cannot be decoded at all.
  bool DecodeBgr24(const BYTE* data, size_t size, BYTE* rows, ptrdiff_t stride, int width, int height);

  // Decodes a reduced picture (the library's scaling by 1/2, 1/4 or 1/8 in
  // the transform) whose sides are still at least minWidth × minHeight, or
  // the whole picture when no reduction keeps them: 24-bit BGR rows, top row
  // first, each padded to a multiple of 4 bytes, and its size.
  bool DecodeBgr24Reduced(const BYTE* data, size_t size, int minWidth, int minHeight, std::vector<BYTE>* rows,
                          int* width, int* height);

  // Decodes into packed YUY2 rows (Y0 U Y1 V) the same way; the width must be
  // even. Chroma is taken without smoothing, so a picture coded from YUY2
  // comes back with its own chroma samples.
  bool DecodeYuy2(const BYTE* data, size_t size, BYTE* rows, ptrdiff_t stride, int width, int height);

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

// The largest picture side and area the decoder accepts: bounds on what a
// hostile header can make us allocate.
constexpr int kJpegMaxSide = 16384;
constexpr int64_t kJpegMaxPixels = int64_t{1} << 27;
