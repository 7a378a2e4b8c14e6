/*
 * Encodes and decodes JPEG pictures in memory through libjpeg, and codes one picture on several
 * threads. Encoder and decoder each keep a libjpeg object from call to call; its fatal errors jump
 * back into the running call, which then returns false. The parallel encoder cuts the picture into
 * bands of whole MCU rows, has each band coded as a complete JPEG by its own encoder, and joins
 * the coded data behind the first band's headers. This works because a restart marker resets the
 * coder's predictions, just as the start of a band does.
 */
#include "outside/jpeg/JpegCodec.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace jxjpeg_detail {

// libjpeg reports fatal errors through error_exit, which must not return; we
// jump back to the call that started the work.
struct JpgErrorManager {
  // Must stay the first member: JpgOnErrorExit casts libjpeg's pointer to it back to the whole
  // struct.
  jpeg_error_mgr pub;
  jmp_buf jump;
};

void JpgOnErrorExit(j_common_ptr cinfo) {
  JpgErrorManager* err = reinterpret_cast<JpgErrorManager*>(cinfo->err);
  // The jump skips destructors, so no object that needs one may be created between the setjmp and
  // the libjpeg call that fails. The jump target must also belong to a function that is still
  // running, which is why every public call sets its own.
  longjmp(err->jump, 1);
}

void JpgOnOutputMessage(j_common_ptr) {}

// Takes warnings and trace messages without printing or counting them; only error_exit ends a
// call.
void JpgOnEmitMessage(j_common_ptr, int) {}

void JpgInstallErrorManager(JpgErrorManager& err) {
  // Fills in the whole table, so the three replacements have to follow it.
  jpeg_std_error(&err.pub);
  err.pub.error_exit = JpgOnErrorExit;
  err.pub.output_message = JpgOnOutputMessage;
  err.pub.emit_message = JpgOnEmitMessage;
}

// Destination of the encoder's own buffer: allocated without being cleared,
// grown by doubling, kept from picture to picture.
struct JpgBufferDestination {
  // First member, because the callbacks cast cinfo->dest back to this struct.
  jpeg_destination_mgr pub;
  std::unique_ptr<BYTE[]> data;
  size_t capacity = 0;
  size_t used = 0;
  size_t wanted = 0;  // the size the next picture starts with
};

constexpr size_t kJpgDestinationStep = 256 * 1024;

void JpgDestInit(j_compress_ptr cinfo) {
  JpgBufferDestination* d = reinterpret_cast<JpgBufferDestination*>(cinfo->dest);
  // The buffer only ever grows. Its old content is not copied, since a new picture starts at the
  // front.
  if (d->capacity < d->wanted) {
    d->data.reset(new BYTE[d->wanted]);
    d->capacity = d->wanted;
  }
  d->used = 0;
  d->pub.next_output_byte = d->data.get();
  d->pub.free_in_buffer = d->capacity;
}

boolean JpgDestEmpty(j_compress_ptr cinfo) {
  JpgBufferDestination* d = reinterpret_cast<JpgBufferDestination*>(cinfo->dest);
  // libjpeg asks for room only when the whole buffer is full.
  const size_t used = d->capacity;
  std::unique_ptr<BYTE[]> grown(new BYTE[used * 2]);
  std::memcpy(grown.get(), d->data.get(), used);
  d->data = std::move(grown);
  d->capacity = used * 2;
  // Both fields must be set anew, as the old pointer leads into the freed buffer. A full buffer of
  // 256 KiB becomes one of 512 KiB, with writing going on at 256 KiB and 256 KiB free.
  d->pub.next_output_byte = d->data.get() + used;
  d->pub.free_in_buffer = d->capacity - used;
  // TRUE tells libjpeg that there is room again; FALSE would suspend the compression.
  return TRUE;
}

void JpgDestTerm(j_compress_ptr cinfo) {
  JpgBufferDestination* d = reinterpret_cast<JpgBufferDestination*>(cinfo->dest);
  // Called from jpeg_finish_compress; until then the coded size stays 0.
  d->used = d->capacity - d->pub.free_in_buffer;
}

}  // namespace jxjpeg_detail

using namespace jxjpeg_detail;

// cinfo keeps pointers to err and dest beside it, so a State must not be moved or copied once
// created is set.
struct CJpegEncoder::State {
  jpeg_compress_struct cinfo;
  JpgErrorManager err;
  JpgBufferDestination dest;
  bool created = false;
  // Planes of one band of 8 rows for raw 4:2:2 input.
  std::vector<BYTE> planes;
  // Luminance sampling of the BGR layouts; 0: the library's default.
  int lumaH = 0;
  // Looked at only when lumaH is above 0; SetLumaSampling sets both.
  int lumaV = 0;
};

CJpegEncoder::CJpegEncoder() : m_state(std::make_unique<State>()) {}

CJpegEncoder::~CJpegEncoder() {
  if (m_state->created) jpeg_destroy_compress(&m_state->cinfo);
}

namespace jxjpeg_detail {

// Separate 8 rows of YUY2 into the Y, U and V planes libjpeg takes as raw
// 4:2:2 data. Rows past the picture repeat the last one.
void JpgSplitYuy2Band(const BYTE* rows, ptrdiff_t stride, int width, int height, int firstRow, BYTE* planes,
                   JSAMPROW* yRows, JSAMPROW* uRows, JSAMPROW* vRows, int paddedWidth) {
  // The planes lie one after another in one block. For a padded width of 32 they take 32 * 8 bytes
  // for Y and 16 * 8 each for U and V, 512 in all, which is the size EncodeToBuffer reserves.
  int half = paddedWidth / 2;
  BYTE* yPlane = planes;
  BYTE* uPlane = planes + static_cast<size_t>(paddedWidth) * DCTSIZE;
  BYTE* vPlane = uPlane + static_cast<size_t>(half) * DCTSIZE;
  for (int r = 0; r < DCTSIZE; ++r) {
    // With a height of 12 the second band starts at row 8: it reads rows 8 to 11 and then row 11
    // four more times.
    int srcRow = std::min(firstRow + r, height - 1);
    const BYTE* s = rows + stride * srcRow;
    BYTE* y = yPlane + static_cast<size_t>(r) * paddedWidth;
    BYTE* u = uPlane + static_cast<size_t>(r) * half;
    BYTE* v = vPlane + static_cast<size_t>(r) * half;
    int pairs = width / 2;
    for (int i = 0; i < pairs; ++i) {
      // Four bytes hold two pixels in the order Y, U, Y, V, the pixels sharing U and V.
      y[2 * i] = s[4 * i];
      u[i] = s[4 * i + 1];
      y[2 * i + 1] = s[4 * i + 2];
      v[i] = s[4 * i + 3];
    }
    // Fills up the last MCU by repeating the edge pixel, since raw input must be complete blocks.
    // This reads the last pair, so the width must be at least 2; EncodeToBuffer lets only positive
    // even widths through.
    for (int i = pairs * 2; i < paddedWidth; ++i) y[i] = y[pairs * 2 - 1];
    for (int i = pairs; i < half; ++i) {
      u[i] = u[pairs - 1];
      v[i] = v[pairs - 1];
    }
    yRows[r] = y;
    uRows[r] = u;
    vRows[r] = v;
  }
}

}  // namespace jxjpeg_detail

// Copies the result out of the encoder's buffer; EncodeToBuffer with CodedData and CodedSize
// spares that copy.
bool CJpegEncoder::Encode(const BYTE* rows, ptrdiff_t stride, int width, int height, JpegPixelLayout layout,
                          int quality, std::vector<BYTE>& out) {
  out.clear();
  if (!EncodeToBuffer(rows, stride, width, height, layout, quality, 0)) return false;
  out.assign(CodedData(), CodedData() + CodedSize());
  return true;
}

// Puts a restart marker after every MCU row, so that the streams can be put together by
// JoinJpegBands.
bool CJpegEncoder::EncodeWithRowRestarts(const BYTE* rows, ptrdiff_t stride, int width, int height,
                                         JpegPixelLayout layout, int quality, std::vector<BYTE>& out) {
  out.clear();
  if (!EncodeToBuffer(rows, stride, width, height, layout, quality, 1)) return false;
  out.assign(CodedData(), CodedData() + CodedSize());
  return true;
}

// Holds for all later BGR pictures of this encoder; Yuy2 input keeps its 4:2:2 sampling. Values
// outside libjpeg's range of 1 to 4 are clamped.
void CJpegEncoder::SetLumaSampling(int horizontal, int vertical) {
  m_state->lumaH = std::clamp(horizontal, 1, 4);
  m_state->lumaV = std::clamp(vertical, 1, 4);
}

// Points into the encoder's own buffer, so it is valid only until the next encoding or the end of
// the encoder.
const BYTE* CJpegEncoder::CodedData() const { return m_state->dest.data.get(); }
size_t CJpegEncoder::CodedSize() const { return m_state->dest.used; }

bool CJpegEncoder::EncodeToBuffer(const BYTE* rows, ptrdiff_t stride, int width, int height, JpegPixelLayout layout,
                                  int quality, int restartRows) {
  // Cleared before the checks, so that CodedSize is 0 after any refusal and not the size of the
  // previous picture.
  m_state->dest.used = 0;
  if (!rows || width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION) return false;
  if (layout == JpegPixelLayout::Yuy2 && (width % 2) != 0) return false;
  State& st = *m_state;
  jpeg_compress_struct& cinfo = st.cinfo;
  if (!st.created) {
    // jpeg_create_compress clears the struct except for the error manager. So err has to be set
    // before it, and the destination after it.
    cinfo.err = &st.err.pub;
    JpgInstallErrorManager(st.err);
    // If the creation fails, created stays false: the destructor leaves the object alone and the
    // next call tries again.
    if (setjmp(st.err.jump)) return false;
    jpeg_create_compress(&cinfo);
    st.created = true;
    st.dest.pub.init_destination = JpgDestInit;
    st.dest.pub.empty_output_buffer = JpgDestEmpty;
    st.dest.pub.term_destination = JpgDestTerm;
    cinfo.dest = &st.dest.pub;
  }
  // A starting guess of a quarter byte per pixel, at least 256 KiB: 1920 x 1080 asks for 518400
  // bytes. JpgDestEmpty doubles the buffer when that is too little.
  st.dest.wanted = std::max<size_t>(kJpgDestinationStep, static_cast<size_t>(width) * height / 4);

  // Rounds up to whole MCUs of 16 pixels: 18 gives 32, and 32 stays 32.
  int paddedWidth = (width + 15) & ~15;
  if (layout == JpegPixelLayout::Yuy2) st.planes.resize(static_cast<size_t>(paddedWidth) * DCTSIZE * 2);

  // The jump target is set anew for this call. The abort keeps the libjpeg object usable for the
  // next picture.
  if (setjmp(st.err.jump)) {
    jpeg_abort_compress(&cinfo);
    st.dest.used = 0;
    return false;
  }
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  if (layout == JpegPixelLayout::Yuy2) {
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_YCbCr;
  } else {
    cinfo.input_components = layout == JpegPixelLayout::Bgr24 ? 3 : 4;
    cinfo.in_color_space = layout == JpegPixelLayout::Bgr24 ? JCS_EXT_BGR : JCS_EXT_BGRX;
  }
  // Chooses the defaults by the input colour space, which must be known by now. It also resets raw
  // input, sampling and restart interval left from the previous picture, so all of these are set
  // after it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, std::clamp(quality, 1, 100), TRUE);
  if (layout == JpegPixelLayout::Yuy2) {
    cinfo.raw_data_in = TRUE;
    // Two luminance blocks beside one U and one V block make an MCU of 16 x 8 pixels, the 4:2:2 of
    // YUY2. The samples pass without colour conversion or resampling.
    cinfo.comp_info[0].h_samp_factor = 2;
    cinfo.comp_info[0].v_samp_factor = 1;
    cinfo.comp_info[1].h_samp_factor = 1;
    cinfo.comp_info[1].v_samp_factor = 1;
    cinfo.comp_info[2].h_samp_factor = 1;
    cinfo.comp_info[2].v_samp_factor = 1;
  } else if (st.lumaH > 0) {
    cinfo.comp_info[0].h_samp_factor = st.lumaH;
    cinfo.comp_info[0].v_samp_factor = st.lumaV;
    for (int c = 1; c < 3; ++c) {
      cinfo.comp_info[c].h_samp_factor = 1;
      cinfo.comp_info[c].v_samp_factor = 1;
    }
  }
  // libjpeg turns the MCU rows into an interval in MCUs when the compression starts.
  if (restartRows > 0) cinfo.restart_in_rows = restartRows;
  // TRUE writes all tables into every stream, so each one can be decoded alone and the first band
  // of a joined picture brings the tables for all.
  jpeg_start_compress(&cinfo, TRUE);
  if (layout == JpegPixelLayout::Yuy2) {
    JSAMPROW yRows[DCTSIZE], uRows[DCTSIZE], vRows[DCTSIZE];
    JSAMPARRAY planes[3] = {yRows, uRows, vRows};
    while (cinfo.next_scanline < cinfo.image_height) {
      JpgSplitYuy2Band(rows, stride, width, height, static_cast<int>(cinfo.next_scanline), st.planes.data(), yRows,
                    uRows, vRows, paddedWidth);
      // Takes exactly one MCU row, which is 8 lines at a vertical sampling of 1, and moves
      // next_scanline on by 8, past the height for a cut-off last band.
      jpeg_write_raw_data(&cinfo, planes, DCTSIZE);
    }
  } else {
    JSAMPROW band[16];
    while (cinfo.next_scanline < cinfo.image_height) {
      int n = 0;
      // Hands over up to 16 row pointers at a time. A negative stride reads a bottom-up picture
      // when rows points to its top line.
      for (; n < 16 && cinfo.next_scanline + n < cinfo.image_height; ++n)
        band[n] = const_cast<JSAMPROW>(rows + stride * static_cast<ptrdiff_t>(cinfo.next_scanline + n));
      jpeg_write_scanlines(&cinfo, band, static_cast<JDIMENSION>(n));
    }
  }
  jpeg_finish_compress(&cinfo);
  return true;
}

// As in the encoder, cinfo points to err beside it, so the State must stay where it is.
struct CJpegDecoder::State {
  jpeg_decompress_struct cinfo;
  JpgErrorManager err;
  bool created = false;
};

CJpegDecoder::CJpegDecoder() : m_state(std::make_unique<State>()) {}

CJpegDecoder::~CJpegDecoder() {
  if (m_state->created) jpeg_destroy_decompress(&m_state->cinfo);
}

namespace jxjpeg_detail {

bool JpgPrepareDecoder(jpeg_decompress_struct& cinfo, JpgErrorManager& err, bool& created) {
  if (created) return true;
  cinfo.err = &err.pub;
  JpgInstallErrorManager(err);
  // This target ends with the function, so callers set their own before they touch cinfo again.
  if (setjmp(err.jump)) return false;
  jpeg_create_decompress(&cinfo);
  created = true;
  return true;
}

bool JpgSizeAcceptable(JDIMENSION w, JDIMENSION h) {
  // The product is taken in 64 bits, as two 32-bit sides could overflow it.
  return w > 0 && h > 0 && w <= static_cast<JDIMENSION>(kJpegMaxSide) && h <= static_cast<JDIMENSION>(kJpegMaxSide) &&
         static_cast<int64_t>(w) * h <= kJpegMaxPixels;
}

}  // namespace jxjpeg_detail

// Reads the headers only. The outputs may be null and are written only when the size is
// acceptable.
bool CJpegDecoder::ReadSize(const BYTE* data, size_t size, int* width, int* height) {
  State& st = *m_state;
  // jpeg_mem_src takes an unsigned long, which has 32 bits on some platforms; a larger size would
  // be cut off.
  if (!data || size == 0 || size > 0xFFFFFFFFu || !JpgPrepareDecoder(st.cinfo, st.err, st.created)) return false;
  jpeg_decompress_struct& cinfo = st.cinfo;
  if (setjmp(st.err.jump)) {
    jpeg_abort_decompress(&cinfo);
    return false;
  }
  jpeg_mem_src(&cinfo, const_cast<BYTE*>(data), static_cast<unsigned long>(size));
  // TRUE makes a stream with tables but no picture an error, which ends in the jump above.
  jpeg_read_header(&cinfo, TRUE);
  bool ok = JpgSizeAcceptable(cinfo.image_width, cinfo.image_height);
  if (ok) {
    if (width) *width = static_cast<int>(cinfo.image_width);
    if (height) *height = static_cast<int>(cinfo.image_height);
  }
  jpeg_abort_decompress(&cinfo);
  return ok;
}

bool CJpegDecoder::DecodeBgr24(const BYTE* data, size_t size, BYTE* rows, ptrdiff_t stride, int width, int height) {
  State& st = *m_state;
  if (!data || !rows || size == 0 || size > 0xFFFFFFFFu || !JpgPrepareDecoder(st.cinfo, st.err, st.created))
    return false;
  jpeg_decompress_struct& cinfo = st.cinfo;
  if (setjmp(st.err.jump)) {
    jpeg_abort_decompress(&cinfo);
    return false;
  }
  jpeg_mem_src(&cinfo, const_cast<BYTE*>(data), static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  // The caller's buffer is laid out for width and height, so a picture of any other size is
  // refused before a row is written.
  if (!JpgSizeAcceptable(cinfo.image_width, cinfo.image_height) || cinfo.image_width != static_cast<JDIMENSION>(width) ||
      cinfo.image_height != static_cast<JDIMENSION>(height)) {
    jpeg_abort_decompress(&cinfo);
    return false;
  }
  // jpeg_read_header sets the output defaults, so this has to follow it.
  cinfo.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&cinfo);
  // An error in the middle returns false with the rows decoded so far already in the caller's
  // buffer.
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = rows + stride * static_cast<ptrdiff_t>(cinfo.output_scanline);
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  return true;
}

bool CJpegDecoder::DecodeBgr24Reduced(const BYTE* data, size_t size, int minWidth, int minHeight,
                                      std::vector<BYTE>* rows, int* width, int* height) {
  State& st = *m_state;
  if (!data || !rows || size == 0 || size > 0xFFFFFFFFu || !JpgPrepareDecoder(st.cinfo, st.err, st.created))
    return false;
  jpeg_decompress_struct& cinfo = st.cinfo;
  if (setjmp(st.err.jump)) {
    jpeg_abort_decompress(&cinfo);
    return false;
  }
  jpeg_mem_src(&cinfo, const_cast<BYTE*>(data), static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  // The limits apply to the coded size, before any reduction.
  if (!JpgSizeAcceptable(cinfo.image_width, cinfo.image_height)) {
    jpeg_abort_decompress(&cinfo);
    return false;
  }
  // Looks for the strongest reduction that still covers the wanted size. For 1920 x 1080 and at
  // least 400 x 300, an eighth gives 240 x 135 and a quarter 480 x 270, both too small, so a half
  // gives 960 x 540. A picture smaller than wanted comes at full size.
  unsigned denominator = 8;
  // Rounds up, as libjpeg does for its output size.
  auto reduced = [](JDIMENSION side, unsigned d) { return static_cast<int>((side + d - 1) / d); };
  while (denominator > 1 && (reduced(cinfo.image_width, denominator) < minWidth ||
                             reduced(cinfo.image_height, denominator) < minHeight))
    denominator /= 2;
  cinfo.scale_num = 1;
  cinfo.scale_denom = denominator;
  cinfo.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&cinfo);
  // Rows are padded to a multiple of 4 bytes as in a DIB: a width of 101 has 303 bytes and a
  // stride of 304. The output size is known only after jpeg_start_decompress.
  const size_t stride = (static_cast<size_t>(cinfo.output_width) * 3 + 3) & ~size_t{3};
  rows->assign(stride * cinfo.output_height, 0);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = rows->data() + stride * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  if (width) *width = static_cast<int>(cinfo.output_width);
  if (height) *height = static_cast<int>(cinfo.output_height);
  jpeg_finish_decompress(&cinfo);
  return true;
}

bool CJpegDecoder::DecodeYuy2(const BYTE* data, size_t size, BYTE* rows, ptrdiff_t stride, int width, int height) {
  State& st = *m_state;
  if (!data || !rows || size == 0 || size > 0xFFFFFFFFu || (width % 2) != 0 ||
      !JpgPrepareDecoder(st.cinfo, st.err, st.created))
    return false;
  jpeg_decompress_struct& cinfo = st.cinfo;
  // Created before setjmp, so that it is still destroyed normally when an error jumps back.
  std::vector<BYTE> line(static_cast<size_t>(width) * 3);
  if (setjmp(st.err.jump)) {
    jpeg_abort_decompress(&cinfo);
    return false;
  }
  jpeg_mem_src(&cinfo, const_cast<BYTE*>(data), static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  // Only YCbCr streams are taken, because their samples go over without a colour conversion; grey
  // or RGB pictures are refused.
  if (!JpgSizeAcceptable(cinfo.image_width, cinfo.image_height) ||
      cinfo.image_width != static_cast<JDIMENSION>(width) || cinfo.image_height != static_cast<JDIMENSION>(height) ||
      cinfo.jpeg_color_space != JCS_YCbCr) {
    jpeg_abort_decompress(&cinfo);
    return false;
  }
  cinfo.out_color_space = JCS_YCbCr;
  // Without smoothing, both pixels of a 4:2:2 pair get the same stored U and V. The average below
  // then returns exactly that value, for example (90 + 90 + 1) >> 1 = 90.
  cinfo.do_fancy_upsampling = FALSE;
  jpeg_start_decompress(&cinfo);
  while (cinfo.output_scanline < cinfo.output_height) {
    BYTE* out = rows + stride * static_cast<ptrdiff_t>(cinfo.output_scanline);
    JSAMPROW row = line.data();
    jpeg_read_scanlines(&cinfo, &row, 1);
    const BYTE* in = line.data();
    for (int x = 0; x < width; x += 2, in += 6, out += 4) {
      out[0] = in[0];
      // For streams with U and V for every pixel this is the rounded mean of the pair: 100 and 103
      // give 102.
      out[1] = static_cast<BYTE>((in[1] + in[4] + 1) >> 1);
      out[2] = in[3];
      out[3] = static_cast<BYTE>((in[2] + in[5] + 1) >> 1);
    }
  }
  jpeg_finish_decompress(&cinfo);
  return true;
}

// --- Coding bands on several threads ---

namespace jxjpeg_detail {

// JPEG stores its 16-bit numbers high byte first. The caller makes sure that at + 1 is inside the
// data.
uint16_t JpgBe16At(const BYTE* j, size_t at) { return static_cast<uint16_t>((j[at] << 8) | j[at + 1]); }

// Finds where the entropy-coded data of a single-scan stream begins (after
// the SOS segment) and where the frame header's height field is.
bool JpgFindScan(const BYTE* j, size_t size, size_t* scanStart, size_t* heightField) {
  if (size < 4 || j[0] != 0xFF || j[1] != 0xD8) return false;
  size_t pos = 2;
  *heightField = 0;
  while (pos + 4 <= size) {
    if (j[pos] != 0xFF) return false;
    BYTE marker = j[pos + 1];
    // Any number of 0xFF fill bytes may stand before a marker.
    if (marker == 0xFF) {
      ++pos;
      continue;
    }
    size_t length = JpgBe16At(j, pos + 2);
    if (length < 2 || pos + 2 + length > size) return false;
    // Only baseline and extended sequential frames count; others leave heightField at 0 and fail
    // at the scan. The height follows the marker (2 bytes), the length (2) and the precision (1),
    // hence 5.
    if (marker == 0xC0 || marker == 0xC1) *heightField = pos + 5;
    if (marker == 0xDA) {
      *scanStart = pos + 2 + length;
      return *heightField != 0;
    }
    pos += 2 + length;
  }
  return false;
}

bool JpgFindScan(const std::vector<BYTE>& j, size_t* scanStart, size_t* heightField) {
  return JpgFindScan(j.data(), j.size(), scanStart, heightField);
}

// Appends entropy-coded data, numbering its restart markers on from `next`.
void JpgAppendRenumbered(const BYTE* p, size_t size, std::vector<BYTE>& out, unsigned& next) {
  size_t start = out.size();
  out.resize(start + size);
  BYTE* dst = out.data() + start;
  std::memcpy(dst, p, size);
  BYTE* end = dst + size;
  BYTE* at = dst;
  while (at + 1 < end) {
    // Searches up to the last byte but one, so ff[1] is always inside the data.
    BYTE* ff = static_cast<BYTE*>(std::memchr(at, 0xFF, static_cast<size_t>(end - at - 1)));
    if (!ff) break;
    // The numbers run from 0 to 7 and start over. Other pairs, such as the stuffed 0xFF 0x00, stay
    // as they are.
    if (ff[1] >= 0xD0 && ff[1] <= 0xD7) ff[1] = static_cast<BYTE>(0xD0 + (next++ & 7));
    at = ff + 2;
  }
}

}  // namespace jxjpeg_detail

// Joins streams from the top of the picture down. All must share width, sampling, tables and
// restart interval, since only the first one's headers are kept, and every band but the last must
// end on a full interval. The content of out counts only on true.
bool JoinJpegBands(const std::vector<std::vector<BYTE>>& bands, int fullHeight, std::vector<BYTE>& out) {
  out.clear();
  if (bands.empty() || fullHeight <= 0 || fullHeight > 0xFFFF) return false;
  size_t total = 0;
  for (const auto& b : bands) total += b.size();
  out.reserve(total + bands.size() * 2);
  // Runs on over all bands. If each band has three intervals, the first keeps markers 0 and 1, the
  // joint gets 2, and the second band's 0 and 1 become 3 and 4.
  unsigned next = 0;
  for (size_t i = 0; i < bands.size(); ++i) {
    const std::vector<BYTE>& band = bands[i];
    size_t scanStart = 0, heightField = 0;
    if (!JpgFindScan(band, &scanStart, &heightField) || band.size() < scanStart + 2 || band[band.size() - 2] != 0xFF ||
        band[band.size() - 1] != 0xD9)
      return false;
    if (i == 0) {
      out.insert(out.end(), band.begin(), band.begin() + static_cast<ptrdiff_t>(scanStart));
      // out was empty, so the offset found in the band holds here too. A height of 1080 is written
      // as 0x04, 0x38.
      out[heightField] = static_cast<BYTE>(fullHeight >> 8);
      out[heightField + 1] = static_cast<BYTE>(fullHeight);
    } else {
      out.push_back(0xFF);
      out.push_back(static_cast<BYTE>(0xD0 + (next++ & 7)));
    }
    // Leaves out the band's end marker, the last two bytes; one for the whole picture follows
    // after the loop.
    JpgAppendRenumbered(band.data() + scanStart, band.size() - scanStart - 2, out, next);
  }
  out.push_back(0xFF);
  out.push_back(0xD9);
  return true;
}

// The worker threads and the one job they share. There is room for a single job, so calls of
// Encode on one object must not overlap.
struct CJpegParallelEncoder::Pool {
  std::vector<std::thread> threads;
  std::vector<std::unique_ptr<CJpegEncoder>> encoders;  // one per band
  std::vector<char> bandOk;
  std::mutex lock;
  std::condition_variable work;
  std::condition_variable done;
  bool stop = false;
  // Goes up by one with each job, which tells a waiting worker that there is a new one.
  uint64_t generation = 0;
  // The job of the current generation.
  const BYTE* rows = nullptr;
  ptrdiff_t stride = 0;
  int width = 0;
  int quality = 0;
  int restartRows = 0;
  JpegPixelLayout layout = JpegPixelLayout::Bgr24;
  std::vector<int> bandFirstRow;  // bands + 1 entries
  int bands = 0;
  int nextBand = 0;
  int bandsDone = 0;

  // Takes and codes bands of the generation until none is left.
  void RunBands(uint64_t gen) {
    for (;;) {
      int b;
      {
        std::lock_guard<std::mutex> hold(lock);
        // A worker that wakes late finds no band left, or a newer generation, and goes back to
        // Worker to wait or to take up that job.
        if (gen != generation || nextBand >= bands) return;
        b = nextBand++;
      }
      int first = bandFirstRow[b];
      int count = bandFirstRow[b + 1] - first;
      // Runs without the lock: each band has its own encoder, and the job's fields stay unchanged
      // until all bands are reported done.
      bool ok = encoders[b]->EncodeToBuffer(rows + stride * first, stride, width, count, layout, quality, restartRows);
      std::lock_guard<std::mutex> hold(lock);
      bandOk[b] = ok;
      if (++bandsDone == bands) done.notify_all();
    }
  }

  void Worker() {
    uint64_t seen = 0;
    for (;;) {
      uint64_t gen;
      {
        std::unique_lock<std::mutex> hold(lock);
        // The condition also catches a job set up while this worker was still busy, when the
        // notification itself found nobody waiting.
        work.wait(hold, [&] { return stop || generation != seen; });
        if (stop) return;
        gen = seen = generation;
      }
      RunBands(gen);
    }
  }

  // One stream from the bands: the first band's headers with the full
  // height, then each band's coded data, a restart marker between bands.
  bool Join(int fullHeight, std::vector<BYTE>& out) {
    out.clear();
    if (fullHeight <= 0 || fullHeight > 0xFFFF) return false;
    size_t total = 2;
    for (int b = 0; b < bands; ++b) total += encoders[b]->CodedSize() + 2;
    out.reserve(total);
    for (int b = 0; b < bands; ++b) {
      const BYTE* band = encoders[b]->CodedData();
      const size_t size = encoders[b]->CodedSize();
      size_t scanStart = 0, heightField = 0;
      // Each band must be a complete stream up to its end marker, which is cut off below.
      if (!JpgFindScan(band, size, &scanStart, &heightField) || size < scanStart + 2 || band[size - 2] != 0xFF ||
          band[size - 1] != 0xD9)
        return false;
      if (b == 0) {
        out.insert(out.end(), band, band + scanStart);
        out[heightField] = static_cast<BYTE>(fullHeight >> 8);
        out[heightField + 1] = static_cast<BYTE>(fullHeight);
      } else {
        out.push_back(0xFF);
        // A band is exactly one restart interval and has no markers inside, so only the joints
        // need numbers: 0 before the second band, 7 before the ninth, then 0 again.
        out.push_back(static_cast<BYTE>(0xD0 + ((b - 1) & 7)));
      }
      out.insert(out.end(), band + scanStart, band + size - 2);
    }
    out.push_back(0xFF);
    out.push_back(0xD9);
    return true;
  }
};

CJpegParallelEncoder::CJpegParallelEncoder(int threads) : m_pool(std::make_unique<Pool>()) {
  // hardware_concurrency may answer 0 when it does not know; the clamp makes that one thread.
  if (threads <= 0) threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  for (int i = 0; i < threads; ++i) m_pool->encoders.push_back(std::make_unique<CJpegEncoder>());
  m_pool->bandOk.resize(static_cast<size_t>(threads));
  // The calling thread codes bands too.
  for (int i = 1; i < threads; ++i) m_pool->threads.emplace_back([p = m_pool.get()] { p->Worker(); });
}

CJpegParallelEncoder::~CJpegParallelEncoder() {
  {
    std::lock_guard<std::mutex> hold(m_pool->lock);
    m_pool->stop = true;
  }
  // Every worker has to wake and leave before the Pool goes, as the threads hold a plain pointer
  // to it.
  m_pool->work.notify_all();
  for (std::thread& t : m_pool->threads) t.join();
}

bool CJpegParallelEncoder::Encode(const BYTE* rows, ptrdiff_t stride, int width, int height, JpegPixelLayout layout,
                                  int quality, std::vector<BYTE>& out) {
  Pool& p = *m_pool;
  // An MCU is 8 lines high in 4:2:2 and 16 in the default sampling of the BGR layouts, which these
  // encoders keep.
  const int mcuHeight = layout == JpegPixelLayout::Yuy2 ? 8 : 16;
  const int mcuRows = (height + mcuHeight - 1) / mcuHeight;
  // Bands of at least 4 MCU rows; below that the joining is not worth it.
  const int threads = static_cast<int>(p.threads.size()) + 1;
  // 1080 lines of BGR are 68 MCU rows, and with 8 threads min(8, 17) = 8 bands.
  int bands = std::min(threads, mcuRows / 4);
  // Small pictures take the plain way, and so does invalid input, which EncodeToBuffer refuses.
  if (bands <= 1 || !rows || width <= 0 || height <= 0)
    return p.encoders[0]->Encode(rows, stride, width, height, layout, quality, out);
  // Every band but the last holds the same number of MCU rows, which is the
  // restart interval; the interval in MCUs must fit the marker's 16 bits.
  const int mcusPerRow = (width + 15) / 16;
  // In the example (68 + 7) / 8 = 9 rows a band, far below the limit of 65535 / 120 = 546 at a
  // width of 1920.
  int bandRows = std::min((mcuRows + bands - 1) / bands, std::max(1, 65535 / mcusPerRow));
  // Counted again, as rounding up can save a band: 33 rows for 8 bands make 5 a band and so 7
  // bands. The 16-bit limit can instead ask for more bands than threads, and then encoders are
  // added while the workers are idle.
  bands = (mcuRows + bandRows - 1) / bandRows;
  while (static_cast<int>(p.encoders.size()) < bands) p.encoders.push_back(std::make_unique<CJpegEncoder>());
  uint64_t gen;
  {
    std::lock_guard<std::mutex> hold(p.lock);
    p.rows = rows;
    p.stride = stride;
    p.width = width;
    p.quality = quality;
    p.layout = layout;
    p.restartRows = bandRows;
    p.bands = bands;
    p.bandOk.assign(static_cast<size_t>(bands), 0);
    p.bandFirstRow.resize(static_cast<size_t>(bands) + 1);
    // Bands start on MCU borders, so only the last can hold a partial row. In the example they
    // start at 0, 144 and so on to 1008, and the last ends at 1080 instead of 1152.
    for (int b = 0; b <= bands; ++b) p.bandFirstRow[b] = std::min(height, b * bandRows * mcuHeight);
    p.nextBand = 0;
    p.bandsDone = 0;
    // Raised last, under the same lock as the fields, so that a worker seeing the new number sees
    // the complete job.
    gen = ++p.generation;
  }
  p.work.notify_all();
  p.RunBands(gen);
  {
    std::unique_lock<std::mutex> hold(p.lock);
    // Other threads may still be coding when this one finds no band left. The caller's rows must
    // stay valid until they finish.
    p.done.wait(hold, [&] { return p.bandsDone == p.bands; });
  }
  for (int b = 0; b < bands; ++b) {
    if (!p.bandOk[b]) {
      out.clear();
      return false;
    }
  }
  return p.Join(height, out);
}
