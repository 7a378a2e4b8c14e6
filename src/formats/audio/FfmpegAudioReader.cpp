#include "formats/audio/FfmpegAudioReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "formats/audio/MediaInput.h"
#include "platform/win/Files.h"

#include <algorithm>
#include <cstring>

struct JxFfmpegAudioState {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwrContext* resampler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  int outChannels = 0;
  // Decoded frames not yet handed out, starting at sample frame `pendingStart`.
  std::vector<BYTE> pending;
  LONGLONG pendingStart = 0;
  bool flushed = false;  // the decoder was drained at the end of the file
  bool positionKnown = true;
  // Time stamp of the first sample the decoder delivers from the start (after
  // the encoder's delay is dropped): sample frame 0.
  int64_t originPts = AV_NOPTS_VALUE;
  // With a fixed frame size every frame after the first starts at
  // firstFrameSamples + n × frameSize; containers that stamp in coarse units
  // (milliseconds) are put right by that.
  LONGLONG firstFrameSamples = 0;
  int frameSize = 0;
  // How a read away from the decoder's position gets there: uncompressed
  // sound seeks to the very sample; compressed sound in a container with time
  // stamps seeks a while earlier and decodes into the position (the decoder's
  // state is whole again after a few packets); compressed sound without
  // container (raw MP3 …) has only estimated seek points and decodes from
  // the start, so every position gives the same samples.
  enum class Reach { Exact, Preroll, FromStart } reach = Reach::FromStart;
};

DWORD JxAudioTypeForCodec(int codecId) {
  switch (codecId) {
    case AV_CODEC_ID_MP1: return JX_AUDIOTYPE_MPEG1;
    case AV_CODEC_ID_MP2: return JX_AUDIOTYPE_MPEG2;
    case AV_CODEC_ID_MP3: return JX_AUDIOTYPE_MP3;
    case AV_CODEC_ID_AC3: return JX_AUDIOTYPE_AC3;
    case AV_CODEC_ID_PCM_DVD: return JX_AUDIOTYPE_LPCM;
    case AV_CODEC_ID_DTS: return JX_AUDIOTYPE_DTS;
    default: return JX_AUDIOTYPE_DECODED;
  }
}

CFfmpegAudioReader::CFfmpegAudioReader() : m_state(std::make_unique<JxFfmpegAudioState>()) {}

CFfmpegAudioReader::~CFfmpegAudioReader() { CloseSource(); }

HRESULT CFfmpegAudioReader::OpenSource(const char* path) {
  JxFfmpegAudioState& s = *m_state;
  const std::string native = JxToNativePath(path);
  if (::access(native.c_str(), R_OK) != 0) return JX_E_FILE_NOT_FOUND;
  if (JxOpenMediaInput(&s.format, path) < 0) return VFW_E_INVALID_FILE_FORMAT;
  if (avformat_find_stream_info(s.format, nullptr) < 0) return VFW_E_INVALID_FILE_FORMAT;
  const AVCodec* decoder = nullptr;
  s.stream = av_find_best_stream(s.format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
  if (s.stream < 0 || !decoder) return VFW_E_UNSUPPORTED_AUDIO;
  AVStream* st = s.format->streams[s.stream];
  s.codec = avcodec_alloc_context3(decoder);
  if (!s.codec || avcodec_parameters_to_context(s.codec, st->codecpar) < 0) return E_OUTOFMEMORY;
  s.codec->pkt_timebase = st->time_base;
  if (avcodec_open2(s.codec, decoder, nullptr) < 0) return VFW_E_UNSUPPORTED_AUDIO;
  const int inChannels = s.codec->ch_layout.nb_channels;
  if (inChannels <= 0 || s.codec->sample_rate <= 0) return VFW_E_UNSUPPORTED_AUDIO;
  s.outChannels = (m_options & JX_READER_MONO) ? 1 : std::min(inChannels, 8);
  AVChannelLayout outLayout{};
  av_channel_layout_default(&outLayout, s.outChannels);
  AVChannelLayout inLayout{};
  if (s.codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) av_channel_layout_default(&inLayout, inChannels);
  else av_channel_layout_copy(&inLayout, &s.codec->ch_layout);
  int rc = swr_alloc_set_opts2(&s.resampler, &outLayout, AV_SAMPLE_FMT_S16, s.codec->sample_rate, &inLayout,
                               s.codec->sample_fmt, s.codec->sample_rate, 0, nullptr);
  av_channel_layout_uninit(&inLayout);
  av_channel_layout_uninit(&outLayout);
  if (rc < 0 || swr_init(s.resampler) < 0) return VFW_E_UNSUPPORTED_AUDIO;
  s.packet = av_packet_alloc();
  s.frame = av_frame_alloc();
  if (!s.packet || !s.frame) return E_OUTOFMEMORY;

  LONGLONG frames = 0;
  if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
    frames = av_rescale_q(st->duration, st->time_base, AVRational{1, s.codec->sample_rate});
  else if (s.format->duration != AV_NOPTS_VALUE && s.format->duration > 0)
    frames = av_rescale(s.format->duration, s.codec->sample_rate, AV_TIME_BASE);
  if (frames <= 0) return VFW_E_INVALID_FILE_FORMAT;

  m_info.dwAudioType = JxAudioTypeForCodec(s.codec->codec_id);
  m_info.dwSourceFormatTag = st->codecpar->codec_tag <= 0xFFFF ? st->codecpar->codec_tag : 0;
  m_info.llLength = frames;
  JxFillAudioInfoFormat(m_info, WAVE_FORMAT_PCM, s.codec->sample_rate, s.outChannels, 16);
  std::snprintf(m_info.szFormatName, sizeof m_info.szFormatName, "%s", decoder->long_name ? decoder->long_name
                                                                                          : decoder->name);
  s.pending.clear();
  s.pendingStart = 0;
  s.flushed = false;
  s.originPts = AV_NOPTS_VALUE;
  s.positionKnown = false;
  if (!DecodeMore()) return VFW_E_INVALID_FILE_FORMAT;  // no sound at all
  s.firstFrameSamples = static_cast<LONGLONG>(s.pending.size() / m_info.dwBlockAlign);
  s.frameSize = s.codec->frame_size;
  static const char* const kRawAudioFormats[] = {"mp3", "aac", "ac3", "eac3", "dts"};
  bool raw = false;
  for (const char* name : kRawAudioFormats) raw = raw || std::strcmp(s.format->iformat->name, name) == 0;
  if (s.codec->codec_id >= AV_CODEC_ID_PCM_S16LE && s.codec->codec_id < AV_CODEC_ID_ADPCM_IMA_QT)
    s.reach = JxFfmpegAudioState::Reach::Exact;
  else
    s.reach = raw ? JxFfmpegAudioState::Reach::FromStart : JxFfmpegAudioState::Reach::Preroll;
  return S_OK;
}

void CFfmpegAudioReader::CloseSource() {
  JxFfmpegAudioState& s = *m_state;
  av_frame_free(&s.frame);
  av_packet_free(&s.packet);
  swr_free(&s.resampler);
  avcodec_free_context(&s.codec);
  avformat_close_input(&s.format);
  s.stream = -1;
  s.pending.clear();
}

bool CFfmpegAudioReader::DecodeMore() {
  JxFfmpegAudioState& s = *m_state;
  const size_t block = m_info.dwBlockAlign;
  for (;;) {
    int rc = avcodec_receive_frame(s.codec, s.frame);
    if (rc == 0) {
      if (!s.positionKnown) {
        // After a seek the first frame tells where the decoder stands.
        const int64_t pts = s.frame->best_effort_timestamp;
        if (s.originPts == AV_NOPTS_VALUE) {
          // The first frame of the sound: whatever its stamp, it is frame 0.
          s.originPts = pts == AV_NOPTS_VALUE ? 0 : pts;
          s.pendingStart = 0;
        } else if (pts == AV_NOPTS_VALUE) {
          av_frame_unref(s.frame);
          return false;
        } else {
          AVStream* st = s.format->streams[s.stream];
          LONGLONG at = av_rescale_q(pts - s.originPts, st->time_base, AVRational{1, s.codec->sample_rate});
          if (s.frameSize > 0 && at > s.firstFrameSamples) {
            const LONGLONG n = (at - s.firstFrameSamples + s.frameSize / 2) / s.frameSize;
            at = s.firstFrameSamples + n * s.frameSize;
          }
          s.pendingStart = std::max<LONGLONG>(0, at);
        }
        s.positionKnown = true;
      }
      const int outMax = swr_get_out_samples(s.resampler, s.frame->nb_samples);
      const size_t old = s.pending.size();
      s.pending.resize(old + static_cast<size_t>(std::max(outMax, 0)) * block);
      uint8_t* out = s.pending.data() + old;
      int made = swr_convert(s.resampler, &out, outMax, const_cast<const uint8_t**>(s.frame->extended_data),
                             s.frame->nb_samples);
      av_frame_unref(s.frame);
      s.pending.resize(old + static_cast<size_t>(std::max(made, 0)) * block);
      if (made > 0) return true;
      continue;
    }
    if (rc == AVERROR_EOF) return false;
    if (rc != AVERROR(EAGAIN)) return false;
    if (s.flushed) return false;
    rc = av_read_frame(s.format, s.packet);
    if (rc < 0) {
      avcodec_send_packet(s.codec, nullptr);  // drain what the decoder holds
      s.flushed = true;
      continue;
    }
    if (s.packet->stream_index == s.stream) {
      // A damaged packet is skipped; the decoder goes on with the next one.
      avcodec_send_packet(s.codec, s.packet);
    }
    av_packet_unref(s.packet);
  }
}

bool CFfmpegAudioReader::SeekTo(LONGLONG position) {
  JxFfmpegAudioState& s = *m_state;
  AVStream* st = s.format->streams[s.stream];
  int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
  int64_t ts = start + av_rescale_q(position, AVRational{1, s.codec->sample_rate}, st->time_base);
  s.pending.clear();
  s.flushed = false;
  avcodec_flush_buffers(s.codec);
  swr_init(s.resampler);
  if (position == 0 || av_seek_frame(s.format, s.stream, ts, AVSEEK_FLAG_BACKWARD) < 0) {
    if (av_seek_frame(s.format, s.stream, start, AVSEEK_FLAG_BACKWARD) < 0 &&
        avformat_seek_file(s.format, -1, INT64_MIN, 0, 0, AVSEEK_FLAG_BYTE) < 0)
      return false;
    s.pendingStart = 0;
    s.positionKnown = true;
    return true;
  }
  s.positionKnown = false;
  return true;
}

LONGLONG CFfmpegAudioReader::ReadFrames(LONGLONG position, BYTE* destination, LONGLONG frames) {
  JxFfmpegAudioState& s = *m_state;
  const size_t block = m_info.dwBlockAlign;
  const LONGLONG pendingFrames = static_cast<LONGLONG>(s.pending.size() / block);
  using Reach = JxFfmpegAudioState::Reach;
  const LONGLONG rate = m_info.dwSampleRate;
  // Decoding on is cheaper than a seek within about two seconds.
  const bool inReach = position >= s.pendingStart &&
                       (s.reach == Reach::FromStart || position <= s.pendingStart + pendingFrames + 2 * rate);
  if (!inReach || !s.positionKnown) {
    const LONGLONG to = s.reach == Reach::Exact     ? position
                        : s.reach == Reach::Preroll ? std::max<LONGLONG>(0, position - rate / 2)
                                                    : 0;
    if (!SeekTo(to)) return -1;
  }
  LONGLONG done = 0;
  for (int retried = 0; done < frames;) {
    LONGLONG have = static_cast<LONGLONG>(s.pending.size() / block);
    const LONGLONG want = position + done;
    if (s.positionKnown && want >= s.pendingStart && want < s.pendingStart + have) {
      const LONGLONG from = want - s.pendingStart;
      const LONGLONG n = std::min(frames - done, have - from);
      std::memcpy(destination + done * block, s.pending.data() + from * block, static_cast<size_t>(n * block));
      done += n;
      continue;
    }
    if (s.positionKnown && want >= s.pendingStart + have) {
      // Drop what lies before the wanted frame, keep decoding forward.
      s.pendingStart += have;
      s.pending.clear();
      if (DecodeMore()) continue;
      break;  // the sound ended before the length the file announced
    }
    if (!s.positionKnown) {
      if (DecodeMore()) continue;
      if (retried++ || !SeekTo(0)) break;  // no time stamps after the seek: decode from the start
      continue;
    }
    // The seek landed after the wanted frame: go back to the start once.
    if (retried++ || !SeekTo(0)) break;
  }
  return done;
}
