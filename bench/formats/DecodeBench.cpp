// Decoding speed of the video reader: a generated 1080p H.264 clip and a 576i
// MPEG-2 clip, every frame to 24-bit RGB; fps counts distinct pictures
// decoded, not requests. The clips are made once with
// FFmpeg's encoders into a temporary folder (kept for comparison runs; the
// folder is printed).
#include "../BenchProgram.h"
#include "formats/video/FfmpegVideoStream.h"
#include "formats/video/FrameAccess.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kBenchFrames = 100;

// Only errors from FFmpeg while measuring.
const int kBenchQuiet = (av_log_set_level(AV_LOG_ERROR), 0);

struct BenchClip {
  const char* file;
  const char* container;
  const char* codec;
  int width, height;
  bool interlaced;
};

// A picture with detail and motion, so the encoder has work to keep.
void BenchPaint(AVFrame* f, int n) {
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(f->format));
  for (int y = 0; y < f->height; ++y) {
    uint8_t* row = f->data[0] + y * f->linesize[0];
    for (int x = 0; x < f->width; ++x)
      row[x] = static_cast<uint8_t>(((x + 3 * n) ^ (y - 2 * n)) + ((x * y + n * 977) % 13) * 3);
  }
  const int ch = AV_CEIL_RSHIFT(f->height, d->log2_chroma_h), cw = AV_CEIL_RSHIFT(f->width, d->log2_chroma_w);
  for (int p = 1; p < 3; ++p)
    for (int y = 0; y < ch; ++y)
      for (int x = 0; x < cw; ++x)
        f->data[p][y * f->linesize[p] + x] = static_cast<uint8_t>(128 + ((x + y * p + n) % 64) - 32);
}

bool BenchMakeClip(const std::string& path, const BenchClip& c) {
  AVFormatContext* oc = nullptr;
  if (avformat_alloc_output_context2(&oc, nullptr, c.container, path.c_str()) < 0) return false;
  const AVCodec* codec = avcodec_find_encoder_by_name(c.codec);
  if (!codec) return false;
  AVStream* st = avformat_new_stream(oc, nullptr);
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  ctx->width = c.width;
  ctx->height = c.height;
  ctx->time_base = AVRational{1, 25};
  ctx->framerate = AVRational{25, 1};
  ctx->pix_fmt = AV_PIX_FMT_YUV420P;
  ctx->gop_size = 12;
  ctx->bit_rate = c.height >= 1080 ? 12000000 : 6000000;
  if (c.interlaced) ctx->flags |= AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME;
  if (std::strcmp(c.codec, "libx264") == 0) av_opt_set(ctx->priv_data, "preset", "veryfast", 0);
  if (oc->oformat->flags & AVFMT_GLOBALHEADER) ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  bool ok = avcodec_open2(ctx, codec, nullptr) >= 0 && avcodec_parameters_from_context(st->codecpar, ctx) >= 0;
  st->time_base = ctx->time_base;
  ok = ok && avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(oc, nullptr) >= 0;
  AVFrame* frame = av_frame_alloc();
  AVPacket* pkt = av_packet_alloc();
  for (int n = 0; ok && n <= kBenchFrames; ++n) {
    AVFrame* send = nullptr;
    if (n < kBenchFrames) {
      frame->format = ctx->pix_fmt;
      frame->width = c.width;
      frame->height = c.height;
      av_frame_get_buffer(frame, 0);
      BenchPaint(frame, n);
      frame->pts = n;
      if (c.interlaced) frame->interlaced_frame = 1, frame->top_field_first = 1;
      send = frame;
    }
    ok = avcodec_send_frame(ctx, send) >= 0;
    while (ok && avcodec_receive_packet(ctx, pkt) == 0) {
      av_packet_rescale_ts(pkt, ctx->time_base, st->time_base);
      pkt->stream_index = st->index;
      av_interleaved_write_frame(oc, pkt);
    }
    av_frame_unref(frame);
  }
  ok = ok && av_write_trailer(oc) >= 0;
  av_packet_free(&pkt);
  av_frame_free(&frame);
  avcodec_free_context(&ctx);
  avio_closep(&oc->pb);
  avformat_free_context(oc);
  return ok;
}

std::string BenchClipPath(const BenchClip& c) {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / "jxstudio-decode-bench";
    std::filesystem::create_directories(d);
    std::fprintf(stderr, "clips in %s\n", d.c_str());
    return d;
  }();
  const std::string path = (dir / c.file).string();
  if (!std::filesystem::exists(path) && !BenchMakeClip(path, c)) return std::string();
  return path;
}

const BenchClip kBench1080p{"clip1080p.mp4", "mp4", "libx264", 1920, 1080, false};
const BenchClip kBench576i{"clip576i.mpg", "dvd", "mpeg2video", 720, 576, true};

// `size`: frames asked for reduced to it (IJXVideoStreamOutputSize); {0, 0}: at the picture's size.
void BenchDecode(benchmark::State& state, const BenchClip& clip, const GUID& subtype, SIZE size = {0, 0}) {
  const std::string path = BenchClipPath(clip);
  if (path.empty()) {
    state.SkipWithError("the clip could not be made");
    return;
  }
  int64_t frames = 0;
  for (auto _ : state) {
    IJXVideoImportPlugIn* module = CreateDllAviReader();
    IJXVideoStream* stream = nullptr;
    module->QueryInterface(IID_IJXVideoStream, reinterpret_cast<void**>(&stream));
    module->Release();
    if (stream->Open(path.c_str(), &subtype, 0) != S_OK) {
      state.SkipWithError("the clip does not open");
      stream->Release();
      return;
    }
    stream->BeginFrameRead(JX_SEEK_MS, 0, 0);
    // Only new pictures count: a request past the clip's last picture
    // answers that picture again.
    LONGLONG lastTime = 0;
    bool any = false;
    for (int n = 0; n < kBenchFrames; ++n) {
      IJXVideoFrame* frame = nullptr;
      if (VideoReader_GetFrameAtSize(stream, JX_SEEK_FRAME, n, &subtype, 0, size, &frame) != S_OK) break;
      benchmark::DoNotOptimize(frame->GetColorLpbi());
      const LONGLONG time = dynamic_cast<CVideoFrame&>(*frame).GetFrameTime();
      frame->Release();
      if (!any || time != lastTime) ++frames;
      lastTime = time;
      any = true;
    }
    stream->EndFrameRead();
    stream->Close();
    stream->Release();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

void BM_Decode1080pRgb24(benchmark::State& state) { BenchDecode(state, kBench1080p, MEDIASUBTYPE_RGB24); }
void BM_Decode576iRgb24(benchmark::State& state) { BenchDecode(state, kBench576i, MEDIASUBTYPE_RGB24); }
void BM_Decode576iYuy2(benchmark::State& state) { BenchDecode(state, kBench576i, MEDIASUBTYPE_YUY2); }
// At the standard layout's monitor size, as playback asks for it.
void BM_Decode1080pRgb24At576x324(benchmark::State& state) {
  BenchDecode(state, kBench1080p, MEDIASUBTYPE_RGB24, {576, 324});
}

// Anchor: what a program decoding the clip with the libraries directly does
// for the same pictures: libavformat's demuxer, libavcodec's decoder with
// the reader's thread settings (as many threads as the machine has, frame
// and slice threads), every picture converted by libswscale with the
// reader's filter into a bottom-up 24-bit picture (or, for YUYV422,
// libswscale's own packing of planar YUV, the same work as the reader's:
// no filter, chroma rows repeated), the clip opened and closed in each round
// as the reader does.
// `size`: each picture reduced to it by libswscale's area filter straight
// into the 24-bit picture, as a program showing it at that size would;
// {0, 0}: at its own size.
void BenchLibavDecode(benchmark::State& state, const BenchClip& clip, AVPixelFormat target, SIZE size = {0, 0}) {
  const std::string path = BenchClipPath(clip);
  if (path.empty()) {
    state.SkipWithError("the clip could not be made");
    return;
  }
  int64_t frames = 0;
  std::vector<uint8_t> picture;
  for (auto _ : state) {
    AVFormatContext* fc = nullptr;
    if (avformat_open_input(&fc, path.c_str(), nullptr, nullptr) < 0 || avformat_find_stream_info(fc, nullptr) < 0) {
      state.SkipWithError("the clip does not open");
      return;
    }
    const AVCodec* decoder = nullptr;
    const int index = av_find_best_stream(fc, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    AVCodecContext* ctx = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(ctx, fc->streams[index]->codecpar);
    ctx->thread_count = 0;
    ctx->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    avcodec_open2(ctx, decoder, nullptr);
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* sws = nullptr;
    int got = 0;
    auto take = [&] {
      while (got < kBenchFrames && avcodec_receive_frame(ctx, frame) == 0) {
        const int bpp = target == AV_PIX_FMT_BGR24 ? 3 : 2;
        const bool reduced = size.cx > 0 && size.cy > 0;
        const int w = reduced ? size.cx : frame->width, h = reduced ? size.cy : frame->height;
        const int stride = (w * bpp + 3) & ~3;
        picture.resize(static_cast<size_t>(stride) * h);
        const int flags = reduced ? SWS_AREA : target == AV_PIX_FMT_YUYV422 ? SWS_POINT : SWS_BICUBIC;
        sws = sws_getCachedContext(sws, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), w, h,
                                   target, flags, nullptr, nullptr, nullptr);
        // 24-bit pictures bottom-up, as the reader gives them; YUY2 top-down.
        uint8_t* dst[4] = {target == AV_PIX_FMT_BGR24 ? picture.data() + static_cast<size_t>(stride) * (h - 1)
                                                      : picture.data(),
                           nullptr, nullptr, nullptr};
        int dstStride[4] = {target == AV_PIX_FMT_BGR24 ? -stride : stride, 0, 0, 0};
        sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
        benchmark::DoNotOptimize(picture.data());
        ++got;
      }
    };
    while (got < kBenchFrames && av_read_frame(fc, pkt) >= 0) {
      if (pkt->stream_index == index && avcodec_send_packet(ctx, pkt) >= 0) take();
      av_packet_unref(pkt);
    }
    if (got < kBenchFrames && avcodec_send_packet(ctx, nullptr) >= 0) take();
    frames += got;
    sws_freeContext(sws);
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&ctx);
    avformat_close_input(&fc);
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

void BM_LibavDecode1080pRgb24(benchmark::State& state) { BenchLibavDecode(state, kBench1080p, AV_PIX_FMT_BGR24); }
void BM_LibavDecode576iRgb24(benchmark::State& state) { BenchLibavDecode(state, kBench576i, AV_PIX_FMT_BGR24); }
void BM_LibavDecode576iYuy2(benchmark::State& state) { BenchLibavDecode(state, kBench576i, AV_PIX_FMT_YUYV422); }
void BM_LibavDecode1080pRgb24At576x324(benchmark::State& state) {
  BenchLibavDecode(state, kBench1080p, AV_PIX_FMT_BGR24, {576, 324});
}

// Opening a minute of 576-line MPEG-2 (GOPs of 12 with B pictures) in a
// programme stream (Arg 0) and a transport stream (Arg 1): the reader opens
// the file and finds its frame count, which needs the last picture's time.
// Anchor: libavformat opening the same file and estimating its duration,
// which for these containers reads the time stamps near the file's end too.
const std::string& BenchMpegMinute(int transport) {
  static std::string paths[2];
  std::string& path = paths[transport ? 1 : 0];
  if (!path.empty()) return path;
  const auto dir = std::filesystem::temp_directory_path() / "jxstudio-decode-bench";
  std::filesystem::create_directories(dir);
  const std::string file = (dir / (transport ? "minute576.ts" : "minute576.mpg")).string();
  if (!std::filesystem::exists(file) &&
      RunBenchProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                       "testsrc2=size=720x576:rate=25:duration=60", "-c:v", "mpeg2video", "-b:v", "6M", "-g", "12",
                       "-bf", "2", "-f", transport ? "mpegts" : "vob", file}) != 0)
    return path;
  path = file;
  return path;
}

void BM_OpenMpeg576(benchmark::State& state) {
  const std::string& path = BenchMpegMinute(static_cast<int>(state.range(0)));
  if (path.empty()) return state.SkipWithError("ffmpeg could not make the clip");
  LONGLONG frames = 0;
  for (auto _ : state) {
    IJXVideoImportPlugIn* module = CreateDllAviReader();
    IJXVideoStream* stream = nullptr;
    module->QueryInterface(IID_IJXVideoStream, reinterpret_cast<void**>(&stream));
    module->Release();
    if (stream->Open(path.c_str(), &MEDIASUBTYPE_RGB24, 0) != S_OK ||
        stream->GetTimeInfo(JX_TIME_DURATION, JX_UNIT_FRAMES, &frames) != S_OK) {
      stream->Release();
      return state.SkipWithError("the clip does not open");
    }
    stream->Close();
    stream->Release();
  }
  state.counters["frames"] = static_cast<double>(frames);
}

void BM_LibavOpenMpeg576(benchmark::State& state) {
  const std::string& path = BenchMpegMinute(static_cast<int>(state.range(0)));
  if (path.empty()) return state.SkipWithError("ffmpeg could not make the clip");
  double seconds = 0;
  for (auto _ : state) {
    AVFormatContext* fc = nullptr;
    if (avformat_open_input(&fc, path.c_str(), nullptr, nullptr) < 0 || avformat_find_stream_info(fc, nullptr) < 0)
      return state.SkipWithError("the clip does not open");
    seconds = fc->duration > 0 ? fc->duration / static_cast<double>(AV_TIME_BASE) : 0;
    avformat_close_input(&fc);
  }
  state.counters["seconds"] = seconds;
}

void BM_Yuy2ToRgb24(benchmark::State& state) {
  const int pairs = 360, rows = 576;
  std::vector<BYTE> src(static_cast<size_t>(pairs) * 4 * rows, 90), dst(static_cast<size_t>(pairs) * 6 * rows);
  const bool tables = state.range(0) != 0;
  for (auto _ : state) {
    if (tables) Yuy2ToRgb24Mmx(dst.data(), src.data(), pairs, rows, pairs * 6);
    else Yuy2ToRgb24(dst.data(), src.data(), pairs, rows, pairs * 6);
    benchmark::DoNotOptimize(dst.data());
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_Decode1080pRgb24)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Decode576iRgb24)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Decode576iYuy2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibavDecode1080pRgb24)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibavDecode576iRgb24)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibavDecode576iYuy2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Decode1080pRgb24At576x324)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibavDecode1080pRgb24At576x324)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenMpeg576)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibavOpenMpeg576)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Yuy2ToRgb24)->Arg(0)->Arg(1);
