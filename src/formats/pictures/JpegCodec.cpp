/*
 * Encodes BGR, BGRX or YUY2 rows to JPEG in memory and decodes JPEG to BGR rows through libjpeg.
 * Encoder and decoder keep one libjpeg object each, created at first use and reused for later
 * pictures. A fatal libjpeg error jumps back to the running method's setjmp, and the method
 * returns false. Compressed bytes go straight into the caller's vector, which the destination
 * callbacks enlarge and finally trim. As calls share the object and its jump buffer, one instance
 * cannot serve two threads at once.
 */
#include "formats/pictures/JpegCodec.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace jxjpeg_detail {

// libjpeg reports fatal errors through error_exit, which must not return; we
// jump back to the call that started the work.
struct ErrorManager {
  // Must stay the first member: OnErrorExit casts cinfo->err, a jpeg_error_mgr pointer, back to
  // ErrorManager.
  jpeg_error_mgr pub;
  jmp_buf jump;
};

void OnErrorExit(j_common_ptr cinfo) {
  ErrorManager* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  longjmp(err->jump, 1);
}

void OnOutputMessage(j_common_ptr) {}

// Warnings are dropped uncounted, so damage that libjpeg can recover from does not make a decode
// fail.
void OnEmitMessage(j_common_ptr, int) {}

void InstallErrorManager(ErrorManager& err) {
  jpeg_std_error(&err.pub);
  err.pub.error_exit = OnErrorExit;
  err.pub.output_message = OnOutputMessage;
  err.pub.emit_message = OnEmitMessage;
}

// Destination that grows a std::vector, reused from picture to picture.
struct VectorDestination {
  jpeg_destination_mgr pub;
  std::vector<BYTE>* out;
};

constexpr size_t kDestinationStep = 256 * 1024;

void DestInit(j_compress_ptr cinfo) {
  VectorDestination* d = reinterpret_cast<VectorDestination*>(cinfo->dest);
  if (d->out->size() < kDestinationStep) d->out->resize(kDestinationStep);
  d->pub.next_output_byte = d->out->data();
  d->pub.free_in_buffer = d->out->size();
}

boolean DestEmpty(j_compress_ptr cinfo) {
  VectorDestination* d = reinterpret_cast<VectorDestination*>(cinfo->dest);
  // libjpeg calls this when the buffer is full, so the whole vector counts as used. A vector of
  // 262144 bytes grows to 524288 and writing goes on at byte 262144; the pointer is taken anew
  // because resize may move the data.
  size_t used = d->out->size();
  d->out->resize(used * 2);
  d->pub.next_output_byte = d->out->data() + used;
  d->pub.free_in_buffer = d->out->size() - used;
  return TRUE;
}

void DestTerm(j_compress_ptr cinfo) {
  VectorDestination* d = reinterpret_cast<VectorDestination*>(cinfo->dest);
  // Drops the unwritten tail: 524288 bytes with 200000 free leave a JPEG of 324288.
  d->out->resize(d->out->size() - d->pub.free_in_buffer);
}

}  // namespace jxjpeg_detail

using namespace jxjpeg_detail;

struct CJpegEncoder::State {
  jpeg_compress_struct cinfo;
  ErrorManager err;
  VectorDestination dest;
  bool created = false;
  // Planes of one band of 8 rows for raw 4:2:2 input.
  std::vector<BYTE> planes;
};

CJpegEncoder::CJpegEncoder() : m_state(std::make_unique<State>()) {}

CJpegEncoder::~CJpegEncoder() {
  if (m_state->created) jpeg_destroy_compress(&m_state->cinfo);
}

namespace jxjpeg_detail {

// Separate 8 rows of YUY2 into the Y, U and V planes libjpeg takes as raw
// 4:2:2 data. Rows past the picture repeat the last one.
void SplitYuy2Band(const BYTE* rows, ptrdiff_t stride, int width, int height, int firstRow, BYTE* planes,
                   JSAMPROW* yRows, JSAMPROW* uRows, JSAMPROW* vRows, int paddedWidth) {
  int half = paddedWidth / 2;
  BYTE* yPlane = planes;
  BYTE* uPlane = planes + static_cast<size_t>(paddedWidth) * DCTSIZE;
  BYTE* vPlane = uPlane + static_cast<size_t>(half) * DCTSIZE;
  for (int r = 0; r < DCTSIZE; ++r) {
    // With height 20, the band from row 16 takes rows 16 to 19 and then row 19 four more times.
    int srcRow = std::min(firstRow + r, height - 1);
    const BYTE* s = rows + stride * srcRow;
    BYTE* y = yPlane + static_cast<size_t>(r) * paddedWidth;
    BYTE* u = uPlane + static_cast<size_t>(r) * half;
    BYTE* v = vPlane + static_cast<size_t>(r) * half;
    int pairs = width / 2;
    for (int i = 0; i < pairs; ++i) {
      y[2 * i] = s[4 * i];
      u[i] = s[4 * i + 1];
      y[2 * i + 1] = s[4 * i + 2];
      v[i] = s[4 * i + 3];
    }
    // The padding repeats the last real sample, which avoids a hard edge inside the border blocks.
    // This needs at least one pixel pair, which Encode ensures by refusing odd and zero widths.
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

bool CJpegEncoder::Encode(const BYTE* rows, ptrdiff_t stride, int width, int height, JpegPixelLayout layout,
                          int quality, std::vector<BYTE>& out) {
  out.clear();
  if (!rows || width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION) return false;
  if (layout == JpegPixelLayout::Yuy2 && (width % 2) != 0) return false;
  State& st = *m_state;
  jpeg_compress_struct& cinfo = st.cinfo;
  if (!st.created) {
    cinfo.err = &st.err.pub;
    InstallErrorManager(st.err);
    // This jump target covers the creation alone. On failure created stays false, so the next call
    // tries again and the destructor leaves the object alone.
    if (setjmp(st.err.jump)) return false;
    jpeg_create_compress(&cinfo);
    st.created = true;
    st.dest.pub.init_destination = DestInit;
    st.dest.pub.empty_output_buffer = DestEmpty;
    st.dest.pub.term_destination = DestTerm;
    // Set after jpeg_create_compress, which clears the struct but keeps err.
    cinfo.dest = &st.dest.pub;
  }
  st.dest.out = &out;
  // The first guess is a quarter byte per pixel: 1920 x 1080 gives 518400 bytes, while 720 x 576
  // gives 103680 and is raised to 262144.
  out.resize(std::max<size_t>(kDestinationStep, static_cast<size_t>(width) * height / 4));

  // A 4:2:2 MCU is 16 pixels wide and raw input must fill it, so a width of 722 becomes 736.
  int paddedWidth = (width + 15) & ~15;
  if (layout == JpegPixelLayout::Yuy2) st.planes.resize(static_cast<size_t>(paddedWidth) * DCTSIZE * 2);

  // Set again in each call, since a jump buffer is void once the function that filled it has
  // returned. The abort keeps the object usable for the next picture.
  if (setjmp(st.err.jump)) {
    jpeg_abort_compress(&cinfo);
    out.clear();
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
  // Derives its settings from in_color_space and resets raw_data_in and the sampling factors, so
  // the colour space goes before it and the YUY2 changes after it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, std::clamp(quality, 1, 100), TRUE);
  if (layout == JpegPixelLayout::Yuy2) {
    cinfo.raw_data_in = TRUE;
    cinfo.comp_info[0].h_samp_factor = 2;
    cinfo.comp_info[0].v_samp_factor = 1;
    cinfo.comp_info[1].h_samp_factor = 1;
    cinfo.comp_info[1].v_samp_factor = 1;
    cinfo.comp_info[2].h_samp_factor = 1;
    cinfo.comp_info[2].v_samp_factor = 1;
  }
  jpeg_start_compress(&cinfo, TRUE);
  if (layout == JpegPixelLayout::Yuy2) {
    JSAMPROW yRows[DCTSIZE], uRows[DCTSIZE], vRows[DCTSIZE];
    JSAMPARRAY planes[3] = {yRows, uRows, vRows};
    while (cinfo.next_scanline < cinfo.image_height) {
      SplitYuy2Band(rows, stride, width, height, static_cast<int>(cinfo.next_scanline), st.planes.data(), yRows,
                    uRows, vRows, paddedWidth);
      jpeg_write_raw_data(&cinfo, planes, DCTSIZE);
    }
  } else {
    JSAMPROW band[16];
    while (cinfo.next_scanline < cinfo.image_height) {
      int n = 0;
      // The last band may be shorter: height 20 gives 16 rows and then 4. A negative stride walks
      // a bottom-up picture from its top row.
      for (; n < 16 && cinfo.next_scanline + n < cinfo.image_height; ++n)
        band[n] = const_cast<JSAMPROW>(rows + stride * static_cast<ptrdiff_t>(cinfo.next_scanline + n));
      jpeg_write_scanlines(&cinfo, band, static_cast<JDIMENSION>(n));
    }
  }
  jpeg_finish_compress(&cinfo);
  return true;
}

struct CJpegDecoder::State {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  bool created = false;
};

CJpegDecoder::CJpegDecoder() : m_state(std::make_unique<State>()) {}

CJpegDecoder::~CJpegDecoder() {
  if (m_state->created) jpeg_destroy_decompress(&m_state->cinfo);
}

namespace jxjpeg_detail {

bool PrepareDecoder(jpeg_decompress_struct& cinfo, ErrorManager& err, bool& created) {
  if (created) return true;
  cinfo.err = &err.pub;
  InstallErrorManager(err);
  if (setjmp(err.jump)) return false;
  jpeg_create_decompress(&cinfo);
  created = true;
  return true;
}

bool SizeAcceptable(JDIMENSION w, JDIMENSION h) {
  return w > 0 && h > 0 && w <= static_cast<JDIMENSION>(kJpegMaxSide) && h <= static_cast<JDIMENSION>(kJpegMaxSide) &&
         static_cast<int64_t>(w) * h <= kJpegMaxPixels;
}

}  // namespace jxjpeg_detail

bool CJpegDecoder::ReadSize(const BYTE* data, size_t size, int* width, int* height) {
  State& st = *m_state;
  if (!data || size == 0 || size > 0xFFFFFFFFu || !PrepareDecoder(st.cinfo, st.err, st.created)) return false;
  jpeg_decompress_struct& cinfo = st.cinfo;
  if (setjmp(st.err.jump)) {
    jpeg_abort_decompress(&cinfo);
    return false;
  }
  jpeg_mem_src(&cinfo, const_cast<BYTE*>(data), static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  // Reading stops after the header; a refused size leaves the caller's width and height as they
  // were.
  bool ok = SizeAcceptable(cinfo.image_width, cinfo.image_height);
  if (ok) {
    if (width) *width = static_cast<int>(cinfo.image_width);
    if (height) *height = static_cast<int>(cinfo.image_height);
  }
  jpeg_abort_decompress(&cinfo);
  return ok;
}

bool CJpegDecoder::DecodeBgr24(const BYTE* data, size_t size, BYTE* rows, ptrdiff_t stride, int width, int height) {
  State& st = *m_state;
  if (!data || !rows || size == 0 || size > 0xFFFFFFFFu || !PrepareDecoder(st.cinfo, st.err, st.created))
    return false;
  jpeg_decompress_struct& cinfo = st.cinfo;
  // An error in mid-picture returns false with the rows decoded so far already written.
  if (setjmp(st.err.jump)) {
    jpeg_abort_decompress(&cinfo);
    return false;
  }
  jpeg_mem_src(&cinfo, const_cast<BYTE*>(data), static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  // The caller's rows are laid out for width x height, so a picture of another size is refused
  // before a row is written.
  if (!SizeAcceptable(cinfo.image_width, cinfo.image_height) || cinfo.image_width != static_cast<JDIMENSION>(width) ||
      cinfo.image_height != static_cast<JDIMENSION>(height)) {
    jpeg_abort_decompress(&cinfo);
    return false;
  }
  // Goes between jpeg_read_header, which picks a default, and jpeg_start_decompress, which fixes
  // the output format.
  cinfo.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&cinfo);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = rows + stride * static_cast<ptrdiff_t>(cinfo.output_scanline);
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  return true;
}
