// The scrubbing benchmark's anchor: one process that shows frames of a clip
// in the order given, as a player seeks: for each frame number, a seek to
// the key picture at or before the frame's time, then decoding up to the
// picture of that frame (a seek that lands past it goes a second further
// back), converted to 24-bit BGR. The decoder uses as many threads as it
// likes, as a player leaves it.
//
//   jx_scrub_seeker [--skip-nonref] CLIP FRAME...
//
// With --skip-nonref the decoder skips the pictures before the frame that no
// other picture refers to (AVDISCARD_NONREF while the packets before the
// frame's time go in) and is drained as soon as the frame's own packet is in:
// the least decoding the libraries can do for the frame without knowing
// which reference pictures a later one uses.
//
// Exits with 0 when every frame was decoded.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  const bool skipNonRef = argc > 1 && std::strcmp(argv[1], "--skip-nonref") == 0;
  if (skipNonRef) {
    --argc;
    ++argv;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s [--skip-nonref] CLIP FRAME...\n", argv[0]);
    return 2;
  }
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, argv[1], nullptr, nullptr) < 0 || avformat_find_stream_info(format, nullptr) < 0)
    return 1;
  const AVCodec* decoder = nullptr;
  const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (index < 0 || !decoder) return 1;
  AVStream* stream = format->streams[index];
  AVCodecContext* codec = avcodec_alloc_context3(decoder);
  avcodec_parameters_to_context(codec, stream->codecpar);
  codec->pkt_timebase = stream->time_base;
  codec->thread_count = 0;
  if (avcodec_open2(codec, decoder, nullptr) < 0) return 1;
  const AVRational rate = av_guess_frame_rate(format, stream, nullptr);
  const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
  const int64_t half = av_rescale_q(1, av_inv_q(rate), stream->time_base) / 2;
  AVPacket* packet = av_packet_alloc();
  AVFrame* picture = av_frame_alloc();
  SwsContext* scaler = nullptr;
  std::vector<uint8_t> bgr;
  int shown = 0;
  for (int a = 2; a < argc; ++a) {
    const int64_t frame = std::atoll(argv[a]);
    const int64_t target = start + av_rescale_q(frame, av_inv_q(rate), stream->time_base);
    bool done = false;
    for (int64_t back = 0; !done && back <= 4; ++back) {
      const int64_t seekTo = target - av_rescale_q(back, {1, 1}, stream->time_base);
      if (av_seek_frame(format, index, seekTo, AVSEEK_FLAG_BACKWARD) < 0) break;
      avcodec_flush_buffers(codec);
      codec->skip_frame = AVDISCARD_DEFAULT;
      bool first = true, ended = false, drained = false;
      while (!done && !ended) {
        int rc = avcodec_receive_frame(codec, picture);
        if (rc == 0) {
          const int64_t pts = picture->best_effort_timestamp;
          if (first && pts > target + half) break;  // landed past it: further back
          first = false;
          if (pts < target - half) continue;
          scaler = sws_getCachedContext(scaler, picture->width, picture->height,
                                        static_cast<AVPixelFormat>(picture->format), picture->width, picture->height,
                                        AV_PIX_FMT_BGR24, SWS_BICUBIC, nullptr, nullptr, nullptr);
          bgr.resize(static_cast<size_t>(picture->width) * 3 * picture->height);
          uint8_t* planes[4] = {bgr.data(), nullptr, nullptr, nullptr};
          int strides[4] = {picture->width * 3, 0, 0, 0};
          sws_scale(scaler, picture->data, picture->linesize, 0, picture->height, planes, strides);
          done = true;
          ++shown;
          break;
        }
        if (rc != AVERROR(EAGAIN)) {
          ended = true;
          break;
        }
        if (drained) {
          ended = true;
          break;
        }
        if (av_read_frame(format, packet) < 0) {
          avcodec_send_packet(codec, nullptr);
          drained = true;
          continue;
        }
        if (packet->stream_index == index) {
          const bool known = packet->pts != AV_NOPTS_VALUE;
          if (skipNonRef) codec->skip_frame = known && packet->pts < target - half ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
          avcodec_send_packet(codec, packet);
          if (skipNonRef && known && packet->pts >= target - half && packet->pts <= target + half) {
            avcodec_send_packet(codec, nullptr);  // everything the frame needs is in
            drained = true;
          }
        }
        av_packet_unref(packet);
      }
    }
  }
  sws_freeContext(scaler);
  av_frame_free(&picture);
  av_packet_free(&packet);
  avcodec_free_context(&codec);
  avformat_close_input(&format);
  return shown == argc - 2 ? 0 : 1;
}
