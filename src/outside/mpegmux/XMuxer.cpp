// The multiplexer on libavformat's "vob" muxer: libavcodec's parsers cut the
// incoming elementary streams into pictures and sound frames, which are
// stamped from the streams' own headers and interleaved into an MPEG-2
// program stream that goes out through the caller's write callback.
#include "outside/mpegmux/XMuxer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

#include <cstring>
#include <vector>
#include <deque>
#include <new>

namespace {

// Every stamp starts this far in (0.5 s at 90 kHz), so that decode stamps,
// which run up to two pictures ahead of presentation, stay positive.
constexpr int64_t kStartOffset = 45000;
// Pictures (or sound frames) held before the program stream starts when only
// one of the two streams has arrived.
constexpr size_t kHeldBeforeStart = 48;
constexpr int kIoBufferSize = 32768;

const AVRational kNinetyKilohertz{1, 90000};

struct Input {
  AVCodecParserContext* parser = nullptr;
  AVCodecContext* context = nullptr;
  AVCodecID codec = AV_CODEC_ID_NONE;
  int stream = -1;    // index in the program stream, once it starts
  int64_t count = 0;  // video: pictures in decode order; sound: samples
  std::vector<uint8_t> padded;  // the chunk, with the zeroed padding the parser reads past its end
};

struct Muxer {
  XMuxWriteCallback write = nullptr;
  void* writeContext = nullptr;
  AVFormatContext* format = nullptr;
  Input video, audio;
  // The video's picture size and rate, from its first sequence header.
  int width = 0, height = 0;
  AVRational frameRate{25, 1};
  bool sequenceSeen = false;
  int64_t groupStart = 0;  // decode index of the current group's first picture
  std::deque<AVPacket*> held;  // packets before the program stream starts
  bool started = false;
  bool headerWritten = false;
  int64_t latestPts = 0;
  int32_t failure = 0;  // the first failed write's code
};

int WriteOut(void* opaque, uint8_t* data, int size) {
  auto* m = static_cast<Muxer*>(opaque);
  const uint64_t time = static_cast<uint64_t>(m->latestPts);
  const int32_t result = m->write(data, static_cast<uint32_t>(size), m->writeContext,
                                  static_cast<uint32_t>(time & 0xFFFFFFFFu), static_cast<uint32_t>(time >> 32));
  // The failure is the caller's to report; the output itself goes on, so
  // that the rest of the stream still reaches the caller.
  if (result < 0 && !m->failure) m->failure = result;
  return size;
}

const uint8_t* FindStartCode(const uint8_t* p, const uint8_t* end, uint8_t code) {
  for (; p + 4 <= end; ++p)
    if (p[0] == 0 && p[1] == 0 && p[2] == 1 && p[3] == code) return p;
  return nullptr;
}

// Reads the sequence header's size and rate, and the picture's place in its
// group; -1 when the picture header is missing.
int ReadPicture(Muxer* m, const uint8_t* data, int size, bool* groupStarts) {
  const uint8_t* end = data + size;
  if (const uint8_t* s = FindStartCode(data, end, 0xB3); s && s + 8 <= end) {
    static const AVRational kRates[] = {{25, 1},    {24000, 1001}, {24, 1}, {25, 1}, {30000, 1001},
                                        {30, 1},    {50, 1},       {60000, 1001}, {60, 1}};
    if (!m->sequenceSeen) {
      m->width = (s[4] << 4) | (s[5] >> 4);
      m->height = ((s[5] & 0x0F) << 8) | s[6];
      const int code = s[7] & 0x0F;
      m->frameRate = code >= 1 && code <= 8 ? kRates[code] : kRates[0];
      m->sequenceSeen = true;
    }
  }
  *groupStarts = FindStartCode(data, end, 0xB8) != nullptr;
  const uint8_t* picture = FindStartCode(data, end, 0x00);
  if (!picture || picture + 6 > end) return -1;
  return (picture[4] << 2) | (picture[5] >> 6);
}

// A failed write fails the call that made it; the multiplexer goes on with
// the next packet, so the caller still receives the rest of the stream.
int32_t Deliver(Muxer* m, AVPacket* packet) {
  const int ret = av_interleaved_write_frame(m->format, packet);
  const int32_t failure = m->failure;
  m->failure = 0;
  if (failure) return failure;
  return ret < 0 ? ret : 0;
}

// Starts the program stream with the streams that have arrived and writes
// what was held.
int32_t Start(Muxer* m) {
  if (m->started) return 0;
  m->started = true;
  if (m->video.count > 0) {
    AVStream* st = avformat_new_stream(m->format, nullptr);
    if (!st) return AVERROR(ENOMEM);
    st->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    st->codecpar->codec_id = m->video.codec;
    st->codecpar->width = m->width;
    st->codecpar->height = m->height;
    st->avg_frame_rate = m->frameRate;
    st->time_base = kNinetyKilohertz;
    m->video.stream = st->index;
  }
  if (m->audio.count > 0) {
    AVStream* st = avformat_new_stream(m->format, nullptr);
    if (!st) return AVERROR(ENOMEM);
    st->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
    st->codecpar->codec_id = m->audio.codec;
    st->codecpar->sample_rate = m->audio.context->sample_rate;
    av_channel_layout_copy(&st->codecpar->ch_layout, &m->audio.context->ch_layout);
    st->codecpar->bit_rate = m->audio.context->bit_rate;
    st->time_base = kNinetyKilohertz;
    m->audio.stream = st->index;
  }
  if (m->format->nb_streams == 0) return 0;
  int ret = avformat_write_header(m->format, nullptr);
  if (ret < 0) return m->failure ? m->failure : ret;
  m->headerWritten = true;
  int32_t result = 0;
  while (!m->held.empty()) {
    AVPacket* packet = m->held.front();
    m->held.pop_front();
    const bool isVideo = packet->stream_index == 0;
    packet->stream_index = isVideo ? m->video.stream : m->audio.stream;
    if (result >= 0) result = Deliver(m, packet);
    av_packet_free(&packet);
  }
  return result;
}

// One picture or sound frame that the parser cut out.
int32_t Take(Muxer* m, bool isVideo, const uint8_t* data, int size) {
  Input& in = isVideo ? m->video : m->audio;
  AVPacket* packet = av_packet_alloc();
  if (!packet || av_new_packet(packet, size) < 0) {
    av_packet_free(&packet);
    return AVERROR(ENOMEM);
  }
  std::memcpy(packet->data, data, static_cast<size_t>(size));
  if (isVideo) {
    bool groupStarts = false;
    const int reference = ReadPicture(m, data, size, &groupStarts);
    if (groupStarts) m->groupStart = in.count;
    const int64_t shown = reference >= 0 ? m->groupStart + reference : in.count;
    const AVRational picture = av_inv_q(m->frameRate);
    packet->pts = kStartOffset + av_rescale_q(shown, picture, kNinetyKilohertz);
    packet->dts = kStartOffset + av_rescale_q(in.count - 2, picture, kNinetyKilohertz);
    if (packet->pts < packet->dts) packet->pts = packet->dts;
    packet->duration = av_rescale_q(1, picture, kNinetyKilohertz);
    if (in.parser->pict_type == AV_PICTURE_TYPE_I) packet->flags |= AV_PKT_FLAG_KEY;
    m->latestPts = packet->pts;
    in.count += 1;
  } else {
    const int rate = in.context->sample_rate > 0 ? in.context->sample_rate : 48000;
    const int samples = in.parser->duration > 0 ? in.parser->duration : 1152;
    packet->pts = packet->dts = kStartOffset + av_rescale(in.count, 90000, rate);
    packet->duration = av_rescale(samples, 90000, rate);
    in.count += samples;
  }
  if (!m->started) {
    packet->stream_index = isVideo ? 0 : 1;
    m->held.push_back(packet);
    const bool both = m->video.count > 0 && m->audio.count > 0;
    if (both || m->held.size() >= kHeldBeforeStart) return Start(m);
    return 0;
  }
  const int stream = isVideo ? m->video.stream : m->audio.stream;
  if (stream < 0) {  // a stream that began after the program stream started
    av_packet_free(&packet);
    return 0;
  }
  packet->stream_index = stream;
  const int32_t result = Deliver(m, packet);
  av_packet_free(&packet);
  return result;
}

bool OpenInput(Input* in, AVCodecID codec) {
  in->codec = codec;
  in->parser = av_parser_init(codec);
  in->context = avcodec_alloc_context3(nullptr);
  return in->parser && in->context;
}

void CloseInput(Input* in) {
  if (in->parser) av_parser_close(in->parser);
  avcodec_free_context(&in->context);
  in->parser = nullptr;
}

// Hands the chunk (null: the end) to the stream's parser and takes every
// whole unit it gives back.
int32_t Parse(Muxer* m, bool isVideo, const uint8_t* data, int size) {
  Input& in = isVideo ? m->video : m->audio;
  if (!in.parser) {
    if (!data) return 0;
    AVCodecID codec = AV_CODEC_ID_MPEG2VIDEO;
    if (!isVideo) codec = size >= 2 && data[0] == 0x0B && data[1] == 0x77 ? AV_CODEC_ID_AC3 : AV_CODEC_ID_MP2;
    if (!OpenInput(&in, codec)) return AVERROR(ENOMEM);
  }
  int32_t result = 0;
  const bool flushing = data == nullptr;
  if (!flushing && size > 0) {
    in.padded.resize(static_cast<size_t>(size) + AV_INPUT_BUFFER_PADDING_SIZE);
    std::memcpy(in.padded.data(), data, static_cast<size_t>(size));
    std::memset(in.padded.data() + size, 0, AV_INPUT_BUFFER_PADDING_SIZE);
    data = in.padded.data();
  }
  do {
    uint8_t* unit = nullptr;
    int unitSize = 0;
    const int used = av_parser_parse2(in.parser, in.context, &unit, &unitSize, data, flushing ? 0 : size,
                                      AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
    if (used < 0) return used;
    if (!flushing) {
      data += used;
      size -= used;
    }
    if (unitSize > 0) {
      const int32_t taken = Take(m, isVideo, unit, unitSize);
      if (taken < 0 && result >= 0) result = taken;
    } else if (flushing) {
      break;
    }
  } while (flushing || size > 0);
  return result;
}

}  // namespace

extern "C" int32_t InitXMuxer(void*, XMuxWriteCallback write, void* context, void** muxer) {
  if (!muxer) return AVERROR(EINVAL);
  *muxer = nullptr;
  if (!write) return AVERROR(EINVAL);
  auto* m = new (std::nothrow) Muxer;
  if (!m) return AVERROR(ENOMEM);
  m->write = write;
  m->writeContext = context;
  if (avformat_alloc_output_context2(&m->format, nullptr, "vob", nullptr) < 0 || !m->format) {
    delete m;
    return AVERROR(ENOMEM);
  }
  auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
  m->format->pb = buffer ? avio_alloc_context(buffer, kIoBufferSize, 1, m, nullptr, WriteOut, nullptr) : nullptr;
  if (!m->format->pb) {
    av_free(buffer);
    avformat_free_context(m->format);
    delete m;
    return AVERROR(ENOMEM);
  }
  // Every packet goes out at once, so a failed write fails the chunk that
  // made it.
  m->format->flush_packets = 1;
  *muxer = m;
  return 0;
}

extern "C" int32_t SetXMuxData(void* muxer, const void* data, uint32_t size, int32_t streamType) {
  auto* m = static_cast<Muxer*>(muxer);
  if (!m || (streamType != XMUX_STREAM_VIDEO && streamType != XMUX_STREAM_AUDIO)) return AVERROR(EINVAL);
  if (!data || size == 0) return 0;
  if (size > 0x7FFFFFFFu) return AVERROR(EINVAL);
  return Parse(m, streamType == XMUX_STREAM_VIDEO, static_cast<const uint8_t*>(data), static_cast<int>(size));
}

extern "C" int32_t ExitXMuxer(void* muxer) {
  auto* m = static_cast<Muxer*>(muxer);
  if (!m) return AVERROR(EINVAL);
  int32_t result = m->failure;
  if (result >= 0) {
    const int32_t video = Parse(m, true, nullptr, 0);
    const int32_t audio = Parse(m, false, nullptr, 0);
    result = video < 0 ? video : audio;
  }
  if (result >= 0) result = Start(m);
  if (m->headerWritten) {
    const int ret = av_write_trailer(m->format);
    if (result >= 0 && ret < 0) result = m->failure ? m->failure : ret;
  }
  if (result >= 0 && m->failure) result = m->failure;
  for (AVPacket* packet : m->held) av_packet_free(&packet);
  CloseInput(&m->video);
  CloseInput(&m->audio);
  if (m->format->pb) {
    av_freep(&m->format->pb->buffer);
    avio_context_free(&m->format->pb);
  }
  avformat_free_context(m->format);
  delete m;
  return result;
}
