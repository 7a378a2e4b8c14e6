// The MP3 codec driver "l3codecp.acm" beside the program: one driver
// function that converts MP3 sound into 16-bit PCM (libavcodec's mp3
// decoder) and 16-bit PCM into MP3 (its libmp3lame encoder), at the rate and
// channel count of the source. The program adds it to its own audio
// compression manager at start-up.
#include "platform/media/AudioCompression.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr WORD kFormatMp3 = 0x0055;

// The state of one open stream. OpenConversion makes it and stores it in the instance's dwDriver,
// and closing the stream deletes it. Both directions append to out, and Convert hands that on
// piece by piece.
struct Conversion {
  bool encode = false;
  int channels = 0;
  int rate = 0;
  AVCodecContext* codec = nullptr;
  AVCodecParserContext* parser = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  std::vector<int16_t> pending;  // encoding: interleaved samples not yet in a frame
  int64_t samples = 0;           // encoding: samples handed to the encoder
  std::vector<uint8_t> out;      // converted bytes not yet given out
  std::vector<uint8_t> padded;   // decoding: the input, with the zeroed padding the parser reads past its end
  // How many bytes at the front of out the caller already has; never more than out.size().
  size_t given = 0;

  // These calls accept null, so OpenConversion can delete a half-built object at any step.
  ~Conversion() {
    av_parser_close(parser);
    avcodec_free_context(&codec);
    av_packet_free(&packet);
    av_frame_free(&frame);
  }
};

bool IsPcm16(const WAVEFORMATEX& f) {
  return f.wFormatTag == WAVE_FORMAT_PCM && f.wBitsPerSample == 16 && f.nChannels >= 1 && f.nChannels <= 2 &&
         f.nSamplesPerSec > 0 && f.nBlockAlign == f.nChannels * 2;
}
bool IsMp3(const WAVEFORMATEX& f) {
  return f.wFormatTag == kFormatMp3 && f.nChannels >= 1 && f.nChannels <= 2 && f.nSamplesPerSec > 0;
}

// The decoded frame, as interleaved 16-bit samples, behind what is pending.
void AppendFrame(Conversion* c, const AVFrame* f) {
  // The output keeps the stream's channel count even when a frame has another: a mono frame in a
  // stereo stream goes to both sides, and a stereo frame in a mono stream gives its first channel.
  const int channels = f->ch_layout.nb_channels;
  const size_t start = c->out.size();
  // Two bytes per sample and channel: 1152 samples in stereo add 4608 bytes.
  c->out.resize(start + static_cast<size_t>(f->nb_samples) * c->channels * 2);
  auto* o = reinterpret_cast<int16_t*>(c->out.data() + start);
  for (int i = 0; i < f->nb_samples; ++i)
    for (int ch = 0; ch < c->channels; ++ch) {
      const int from = ch < channels ? ch : channels - 1;
      int16_t v = 0;
      switch (f->format) {
        case AV_SAMPLE_FMT_S16P: v = reinterpret_cast<const int16_t*>(f->extended_data[from])[i]; break;
        case AV_SAMPLE_FMT_S16: v = reinterpret_cast<const int16_t*>(f->extended_data[0])[i * channels + from]; break;
        case AV_SAMPLE_FMT_FLTP: {
          float s = reinterpret_cast<const float*>(f->extended_data[from])[i] * 32768.0f;
          // Full scale 1.0 becomes 32768, one more than 16 bits hold, so it is cut to 32767 before
          // the cast.
          s = s > 32767.0f ? 32767.0f : (s < -32768.0f ? -32768.0f : s);
          v = static_cast<int16_t>(s);
          break;
        }
        // A sample format not listed gives silence of the same length, which keeps the timing.
        default: break;
      }
      *o++ = v;
    }
}

// Collects whatever the codec has ready. EAGAIN means it wants more input and EOF that it has been
// flushed; both are a normal end here.
LRESULT Drain(Conversion* c) {
  for (;;) {
    if (c->encode) {
      const int r = avcodec_receive_packet(c->codec, c->packet);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return MMSYSERR_NOERROR;
      if (r < 0) return MMSYSERR_ERROR;
      c->out.insert(c->out.end(), c->packet->data, c->packet->data + c->packet->size);
      av_packet_unref(c->packet);
    } else {
      const int r = avcodec_receive_frame(c->codec, c->frame);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return MMSYSERR_NOERROR;
      if (r < 0) return MMSYSERR_ERROR;
      AppendFrame(c, c->frame);
      av_frame_unref(c->frame);
    }
  }
}

// Input may be cut anywhere. The parser gathers it into whole MP3 frames and keeps an unfinished
// one for the next call.
LRESULT Decode(Conversion* c, const uint8_t* data, int size, bool end) {
  if (size > 0) {
    c->padded.resize(static_cast<size_t>(size) + AV_INPUT_BUFFER_PADDING_SIZE);
    std::memcpy(c->padded.data(), data, static_cast<size_t>(size));
    std::memset(c->padded.data() + size, 0, AV_INPUT_BUFFER_PADDING_SIZE);
    data = c->padded.data();
  }
  // With end set the loop goes on after the input is used up: a call with size 0 makes the parser
  // give out the frame it still holds.
  while (size > 0 || end) {
    uint8_t* unit = nullptr;
    int unitSize = 0;
    const int used = av_parser_parse2(c->parser, c->codec, &unit, &unitSize, data, size, AV_NOPTS_VALUE,
                                      AV_NOPTS_VALUE, 0);
    if (used < 0) return MMSYSERR_ERROR;
    data += used;
    size -= used;
    if (unitSize > 0) {
      // The packet only points at the parser's bytes and does not own them, so there is nothing to
      // release afterwards.
      c->packet->data = unit;
      c->packet->size = unitSize;
      // A damaged frame is skipped, as a player does.
      if (avcodec_send_packet(c->codec, c->packet) == 0 && Drain(c) != MMSYSERR_NOERROR) return MMSYSERR_ERROR;
    } else if (size == 0) {
      break;
    }
  }
  if (end) {
    // A null packet tells the decoder that no more follows, and Drain then fetches what it held
    // back. After this the stream takes no new sound.
    avcodec_send_packet(c->codec, nullptr);
    return Drain(c);
  }
  return MMSYSERR_NOERROR;
}

// Encodes count samples per channel from interleaved input. The encoder is opened for planar
// samples, so each channel gets its own plane: in stereo, sample 3 of channel 1 comes from
// samples[7].
LRESULT EncodeFrame(Conversion* c, const int16_t* samples, int count) {
  c->frame->nb_samples = count;
  c->frame->format = AV_SAMPLE_FMT_S16P;
  av_channel_layout_copy(&c->frame->ch_layout, &c->codec->ch_layout);
  c->frame->sample_rate = c->rate;
  // Sample count, format and channel layout must be set before this call, which sizes the planes
  // from them.
  if (av_frame_get_buffer(c->frame, 0) < 0) return MMSYSERR_NOMEM;
  for (int ch = 0; ch < c->channels; ++ch) {
    auto* plane = reinterpret_cast<int16_t*>(c->frame->extended_data[ch]);
    for (int i = 0; i < count; ++i) plane[i] = samples[i * c->channels + ch];
  }
  // The time base is 1/rate, so the running sample count is the timestamp: after a first frame of
  // 1152 samples the second starts at 1152.
  c->frame->pts = c->samples;
  c->samples += count;
  const int r = avcodec_send_frame(c->codec, c->frame);
  // The encoder holds its own reference if it needs the samples. The frame must be empty again
  // before the next av_frame_get_buffer.
  av_frame_unref(c->frame);
  if (r < 0) return MMSYSERR_ERROR;
  return Drain(c);
}

LRESULT Encode(Conversion* c, const uint8_t* data, DWORD size, bool end) {
  const size_t count = size / 2;
  const size_t start = c->pending.size();
  c->pending.resize(start + count);
  if (count) std::memcpy(c->pending.data() + start, data, count * 2);
  // Counted in interleaved values: a frame_size of 1152 in stereo makes 2304. With 5000 values
  // pending, two frames go out and 392 wait for the next call.
  const size_t frame = static_cast<size_t>(c->codec->frame_size) * c->channels;
  size_t done = 0;
  while (c->pending.size() - done >= frame) {
    if (const LRESULT r = EncodeFrame(c, c->pending.data() + done, c->codec->frame_size)) return r;
    done += frame;
  }
  // Removed in one go after the loop, so the remainder is moved once and not after each frame.
  c->pending.erase(c->pending.begin(), c->pending.begin() + static_cast<ptrdiff_t>(done));
  if (end) {
    if (!c->pending.empty()) {
      // Only the last frame of a stream may be shorter than frame_size, which is why a remainder
      // is encoded at the end and not earlier.
      if (const LRESULT r = EncodeFrame(c, c->pending.data(), static_cast<int>(c->pending.size() / c->channels)))
        return r;
      c->pending.clear();
    }
    // A null frame makes the encoder release the packets it has delayed.
    avcodec_send_frame(c->codec, nullptr);
    return Drain(c);
  }
  return MMSYSERR_NOERROR;
}

LRESULT OpenConversion(ACMDRVSTREAMINSTANCE* instance) {
  const WAVEFORMATEX& src = *instance->pwfxSrc;
  const WAVEFORMATEX& dst = *instance->pwfxDst;
  // One side must be MP3 and the other 16-bit PCM. Rate and channels have to match, as nothing
  // here resamples or mixes.
  const bool decode = IsMp3(src) && IsPcm16(dst);
  const bool encode = IsPcm16(src) && IsMp3(dst);
  if ((!decode && !encode) || src.nChannels != dst.nChannels || src.nSamplesPerSec != dst.nSamplesPerSec)
    return ACMERR_NOTPOSSIBLE;
  const AVCodec* codec = decode ? avcodec_find_decoder_by_name("mp3") : avcodec_find_encoder_by_name("libmp3lame");
  if (!codec) return ACMERR_NOTPOSSIBLE;
  // A query asks only whether the conversion could be opened. It is answered after the codec
  // lookup, so a libavcodec without the needed codec says no, and before anything is allocated.
  if (instance->fdwOpen & ACM_STREAMOPENF_QUERY) return MMSYSERR_NOERROR;
  auto* c = new (std::nothrow) Conversion;
  if (!c) return MMSYSERR_NOMEM;
  c->encode = encode;
  c->channels = src.nChannels;
  c->rate = static_cast<int>(src.nSamplesPerSec);
  c->codec = avcodec_alloc_context3(codec);
  c->packet = av_packet_alloc();
  c->frame = av_frame_alloc();
  if (!c->codec || !c->packet || !c->frame) {
    delete c;
    return MMSYSERR_NOMEM;
  }
  av_channel_layout_default(&c->codec->ch_layout, c->channels);
  c->codec->sample_rate = c->rate;
  if (encode) {
    c->codec->sample_fmt = AV_SAMPLE_FMT_S16P;
    // The format gives bytes per second and the encoder wants bits: 16000 becomes 128000, which is
    // also the value used when the format names no rate.
    c->codec->bit_rate = dst.nAvgBytesPerSec > 0 ? static_cast<int64_t>(dst.nAvgBytesPerSec) * 8 : 128000;
    c->codec->time_base = AVRational{1, c->rate};
  } else {
    c->parser = av_parser_init(AV_CODEC_ID_MP3);
    if (!c->parser) {
      delete c;
      return MMSYSERR_NOMEM;
    }
  }
  if (avcodec_open2(c->codec, codec, nullptr) < 0) {
    delete c;
    return ACMERR_NOTPOSSIBLE;
  }
  // Stored only once everything is open, so a failed open leaves no pointer to a deleted object.
  instance->dwDriver = reinterpret_cast<DWORD_PTR>(c);
  return MMSYSERR_NOERROR;
}

// Estimates by the ratio of the two byte rates, taking 16000 where a format gives none. For 16000
// bytes of MP3 at 16000 bytes per second into 44100 Hz stereo PCM (176400 per second), that is
// 176400 plus a slack of 7489, or 183889 bytes.
LRESULT Size(const ACMDRVSTREAMINSTANCE* instance, ACMDRVSTREAMSIZE* size) {
  const WAVEFORMATEX& src = *instance->pwfxSrc;
  const WAVEFORMATEX& dst = *instance->pwfxDst;
  const double srcRate = src.nAvgBytesPerSec ? src.nAvgBytesPerSec : 16000.0;
  const double dstRate = dst.nAvgBytesPerSec ? dst.nAvgBytesPerSec : 16000.0;
  // One frame of either side as slack: 1152 samples of PCM, or the largest
  // MP3 frame.
  const double slack = 1152.0 * 2 * src.nChannels + 2881;
  if (size->fdwSize & ACM_STREAMSIZEF_DESTINATION)
    size->cbSrcLength = static_cast<DWORD>(size->cbDstLength * srcRate / dstRate);
  else
    size->cbDstLength = static_cast<DWORD>(size->cbSrcLength * dstRate / srcRate + slack);
  return MMSYSERR_NOERROR;
}

LRESULT Convert(ACMDRVSTREAMINSTANCE* instance, ACMSTREAMHEADER* header) {
  auto* c = reinterpret_cast<Conversion*>(instance->dwDriver);
  if (!c) return MMSYSERR_INVALHANDLE;
  const bool end = header->fdwStatus & ACM_STREAMCONVERTF_END;
  // Decode takes the length as an int.
  if (header->cbSrcLength > 0x7FFFFFFF) return MMSYSERR_INVALPARAM;
  const LRESULT r = c->encode ? Encode(c, header->pbSrc, header->cbSrcLength, end)
                              : Decode(c, header->pbSrc, static_cast<int>(header->cbSrcLength), end);
  // The input counts as used in full even if its output does not fit, because the codec or the
  // pending samples have taken it. The caller must not pass it again.
  header->cbSrcLengthUsed = header->cbSrcLength;
  // What does not fit the destination waits for the next call.
  const size_t waiting = c->out.size() - c->given;
  const size_t n = waiting < header->cbDstLength ? waiting : header->cbDstLength;
  if (n) std::memcpy(header->pbDst, c->out.data() + c->given, n);
  // With 10000 bytes waiting and room for 4096, 5904 stay for later. A further call with the end
  // flag and no input fetches them without upsetting the flushed codec.
  c->given += n;
  if (c->given == c->out.size()) {
    c->out.clear();
    c->given = 0;
  }
  header->cbDstLengthUsed = static_cast<DWORD>(n);
  // Returned after the copy, so sound converted before an error still reaches the caller.
  return r;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) LRESULT DriverProc(DWORD_PTR, HACMDRIVERID, UINT message,
                                                                      LPARAM lParam1, LPARAM lParam2) {
  switch (message) {
    case ACMDM_DRIVER_OPEN:
      // All state belongs to the streams, so each open can give the same nonzero value.
      if (lParam1) *reinterpret_cast<DWORD_PTR*>(lParam1) = 1;
      return MMSYSERR_NOERROR;
    case ACMDM_DRIVER_CLOSE: return MMSYSERR_NOERROR;
    case ACMDM_STREAM_OPEN: return lParam1 ? OpenConversion(reinterpret_cast<ACMDRVSTREAMINSTANCE*>(lParam1))
                                           : MMSYSERR_INVALPARAM;
    case ACMDM_STREAM_CLOSE:
      if (lParam1) {
        auto* instance = reinterpret_cast<ACMDRVSTREAMINSTANCE*>(lParam1);
        delete reinterpret_cast<Conversion*>(instance->dwDriver);
        // With the pointer cleared, a second close deletes nothing and a late Convert gets
        // MMSYSERR_INVALHANDLE.
        instance->dwDriver = 0;
      }
      return MMSYSERR_NOERROR;
    case ACMDM_STREAM_SIZE:
      if (!lParam1 || !lParam2) return MMSYSERR_INVALPARAM;
      return Size(reinterpret_cast<ACMDRVSTREAMINSTANCE*>(lParam1), reinterpret_cast<ACMDRVSTREAMSIZE*>(lParam2));
    case ACMDM_STREAM_CONVERT:
      if (!lParam1 || !lParam2) return MMSYSERR_INVALPARAM;
      return Convert(reinterpret_cast<ACMDRVSTREAMINSTANCE*>(lParam1), reinterpret_cast<ACMSTREAMHEADER*>(lParam2));
    default: return MMSYSERR_NOTSUPPORTED;
  }
}
