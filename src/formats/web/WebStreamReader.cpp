/*
 * Delivers the sound of a web stream as interleaved 16-bit samples, mono or stereo, at the
 * stream's own rate. Opening builds a chain of demuxer, decoder and resampler; reading copies from
 * a buffer of decoded bytes and runs the chain again when that is empty. The first end or error is
 * kept as the status and stops further decoding until the stream is opened anew. One lock covers
 * the whole state, even during network waits, and aborting goes round it through the guard.
 */
#include "formats/web/WebStreamReader.h"

#include "formats/audio/AudioReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <vector>

struct JxWebStreamState {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwrContext* resampler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  DWORD channels = 0;
  DWORD rate = 0;
  int readTimeoutMs = 0;
  std::vector<BYTE> pending;  // decoded bytes not yet delivered
  size_t pendingOffset = 0;
  LONGLONG position = 0;
  HRESULT status = S_OK;
  bool drained = false;

  // Works on a half-built state and on one already freed, since each pointer is tested first and
  // the closing assignment puts every member back to its default.
  void Free() {
    if (resampler) swr_free(&resampler);
    if (codec) avcodec_free_context(&codec);
    if (format) avformat_close_input(&format);
    if (packet) av_packet_free(&packet);
    if (frame) av_frame_free(&frame);
    *this = JxWebStreamState{};
  }
};

CWebStreamReader::CWebStreamReader() : m_state(std::make_unique<JxWebStreamState>()) {}

// The open input holds a pointer to m_guard, so it must be closed before the members are
// destroyed.
CWebStreamReader::~CWebStreamReader() { Close(); }

// Holds the lock while connecting, so the getters and Close wait meanwhile. Opening resets the
// guard, which clears an earlier abort.
HRESULT CWebStreamReader::Open(const char* url, const JxWebStreamOptions& options) {
  std::lock_guard lock(m_lock);
  m_state->Free();
  JxWebStreamState& s = *m_state;
  s.readTimeoutMs = options.readTimeoutMs;
  HRESULT hr = JxOpenWebStreamInput(&s.format, url, options, &m_guard);
  if (FAILED(hr)) return hr;
  const AVCodec* decoder = nullptr;
  s.stream = av_find_best_stream(s.format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
  // Stays the result unless every step below succeeds; the last test alone sets S_OK, and any
  // other way out frees what was built.
  hr = VFW_E_UNSUPPORTED_AUDIO;
  if (s.stream >= 0 && decoder) {
    AVStream* st = s.format->streams[s.stream];
    s.codec = avcodec_alloc_context3(decoder);
    if (s.codec && avcodec_parameters_to_context(s.codec, st->codecpar) >= 0) {
      s.codec->pkt_timebase = st->time_base;
      const int inChannels = s.codec->ch_layout.nb_channels;
      if (avcodec_open2(s.codec, decoder, nullptr) >= 0 && inChannels > 0 && s.codec->sample_rate > 0) {
        // Six channels are mixed down to two; mono stays one.
        s.channels = static_cast<DWORD>(std::min(inChannels, 2));
        s.rate = static_cast<DWORD>(s.codec->sample_rate);
        AVChannelLayout outLayout{};
        av_channel_layout_default(&outLayout, static_cast<int>(s.channels));
        AVChannelLayout inLayout{};
        // Some streams give only a channel count; the resampler needs a layout, so the default one
        // for that count stands in.
        if (s.codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) av_channel_layout_default(&inLayout, inChannels);
        else av_channel_layout_copy(&inLayout, &s.codec->ch_layout);
        // Input and output rates are equal: only the sample format and the channels are converted.
        const int rc = swr_alloc_set_opts2(&s.resampler, &outLayout, AV_SAMPLE_FMT_S16, s.codec->sample_rate,
                                           &inLayout, s.codec->sample_fmt, s.codec->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&inLayout);
        av_channel_layout_uninit(&outLayout);
        s.packet = av_packet_alloc();
        s.frame = av_frame_alloc();
        if (rc >= 0 && swr_init(s.resampler) >= 0 && s.packet && s.frame) hr = S_OK;
      }
    }
  }
  if (FAILED(hr)) s.Free();
  return hr;
}

// Waits for a running Read to give up the lock; calling Abort first shortens that wait.
void CWebStreamReader::Close() {
  std::lock_guard lock(m_lock);
  m_state->Free();
}

// Takes no lock, because a blocked Read or Open holds it and could not be interrupted otherwise.
void CWebStreamReader::Abort() { m_guard.Abort(); }

bool CWebStreamReader::IsOpen() const {
  std::lock_guard lock(m_lock);
  return m_state->format != nullptr;
}

DWORD CWebStreamReader::GetSampleRate() const {
  std::lock_guard lock(m_lock);
  return m_state->rate;
}

DWORD CWebStreamReader::GetChannels() const {
  std::lock_guard lock(m_lock);
  return m_state->channels;
}

LONGLONG CWebStreamReader::GetPosition() const {
  std::lock_guard lock(m_lock);
  return m_state->position;
}

// S_OK while more may come, S_FALSE at the end of the stream, otherwise the error that stopped it.
HRESULT CWebStreamReader::GetStatus() const {
  std::lock_guard lock(m_lock);
  if (!m_state->format) return VFW_E_WRONG_STATE;
  return m_state->status;
}

// Called by Read with the lock held and the buffer used up. True means at least one sample block
// was added; false means the status now says why not. The decoder is asked before the network, as
// one packet can hold several frames.
bool CWebStreamReader::DecodeMore() {
  JxWebStreamState& s = *m_state;
  for (;;) {
    int rc = avcodec_receive_frame(s.codec, s.frame);
    if (rc == 0) {
      // An upper bound that sizes the buffer; the conversion may return fewer, and only those are
      // kept.
      const int outFrames = swr_get_out_samples(s.resampler, s.frame->nb_samples);
      if (outFrames <= 0) {
        av_frame_unref(s.frame);
        continue;
      }
      const size_t block = s.channels * 2;
      std::vector<BYTE> out(static_cast<size_t>(outFrames) * block);
      uint8_t* planes[1] = {out.data()};
      const int got = swr_convert(s.resampler, planes, outFrames, const_cast<const uint8_t**>(s.frame->extended_data),
                                  s.frame->nb_samples);
      av_frame_unref(s.frame);
      if (got < 0) {
        s.status = E_FAIL;
        return false;
      }
      if (got == 0) continue;
      // Dropping the delivered bytes first keeps the buffer from growing with the length of the
      // stream.
      s.pending.erase(s.pending.begin(), s.pending.begin() + static_cast<std::ptrdiff_t>(s.pendingOffset));
      s.pendingOffset = 0;
      s.pending.insert(s.pending.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(got * block));
      return true;
    }
    if (rc == AVERROR_EOF) {
      s.status = S_FALSE;
      return false;
    }
    if (rc != AVERROR(EAGAIN)) {
      s.status = E_FAIL;
      return false;
    }
    if (s.drained) {
      s.status = S_FALSE;
      return false;
    }
    // Armed anew for each packet, so the limit applies to a single wait and not to the whole
    // stream.
    m_guard.Arm(s.readTimeoutMs);
    rc = av_read_frame(s.format, s.packet);
    if (rc == AVERROR_EOF) {
      s.drained = true;
      // A null packet makes the decoder give out the frames it still holds; after them it reports
      // the end.
      avcodec_send_packet(s.codec, nullptr);
      continue;
    }
    if (rc < 0) {
      s.status = JxWebStreamResult(rc, &m_guard);
      return false;
    }
    if (s.packet->stream_index == s.stream) {
      // A damaged packet is skipped: a stream goes on after a bad block.
      avcodec_send_packet(s.codec, s.packet);
    }
    av_packet_unref(s.packet);
  }
}

DWORD CWebStreamReader::Read(void* destination, DWORD byteCount) {
  std::lock_guard lock(m_lock);
  JxWebStreamState& s = *m_state;
  if (!s.format || !destination || s.channels == 0) return 0;
  const DWORD block = s.channels * 2;
  // Only whole blocks are delivered: in stereo a block is 4 bytes, so a request for 10 gives at
  // most 8.
  byteCount -= byteCount % block;
  auto* out = static_cast<BYTE*>(destination);
  DWORD done = 0;
  while (done < byteCount) {
    if (s.pendingOffset >= s.pending.size()) {
      // Looked at only when the buffer is empty, so decoded bytes are still handed out after an
      // abort. An end or error already recorded is not replaced by E_ABORT.
      if (s.status != S_OK || m_guard.IsAborted()) {
        if (m_guard.IsAborted() && s.status == S_OK) s.status = E_ABORT;
        break;
      }
      if (!DecodeMore()) break;
      continue;
    }
    const size_t n = std::min<size_t>(byteCount - done, s.pending.size() - s.pendingOffset);
    std::memcpy(out + done, s.pending.data() + s.pendingOffset, n);
    s.pendingOffset += n;
    done += static_cast<DWORD>(n);
  }
  // Counted in blocks, not bytes: 8 stereo bytes advance it by 2.
  s.position += done / block;
  return done;
}
