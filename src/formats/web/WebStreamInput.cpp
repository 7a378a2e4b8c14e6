#include "formats/web/WebStreamInput.h"

#include "formats/audio/AudioReader.h"
#include "formats/audio/MediaInput.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/time.h>
}

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

void JxWebStreamGuard::Arm(int ms) {
  m_timedOut = false;
  m_deadlineUs = av_gettime_relative() + static_cast<int64_t>(ms > 0 ? ms : 1) * 1000;
}

void JxWebStreamGuard::Reset() {
  m_aborted = false;
  m_timedOut = false;
  m_deadlineUs = 0;
}

int JxWebStreamGuard::Interrupt(void* opaque) {
  auto* guard = static_cast<JxWebStreamGuard*>(opaque);
  if (!guard) return 0;
  if (guard->m_aborted) return 1;
  const int64_t deadline = guard->m_deadlineUs;
  if (deadline != 0 && av_gettime_relative() >= deadline) {
    guard->m_timedOut = true;
    return 1;
  }
  return 0;
}

namespace {

// The scheme's length ("http://" 7, "https://" 8), 0 for any other address.
size_t WebSchemeLength(const char* path) {
  static const char* const kSchemes[] = {"http://", "https://"};
  for (const char* scheme : kSchemes) {
    const size_t n = std::strlen(scheme);
    if (strncasecmp(path, scheme, n) == 0) return n;
  }
  return 0;
}

bool JxHasKnownAudio(const AVFormatContext* ctx) {
  for (unsigned i = 0; i < ctx->nb_streams; ++i) {
    const AVCodecParameters* par = ctx->streams[i]->codecpar;
    if (par->codec_type == AVMEDIA_TYPE_AUDIO && par->codec_id != AV_CODEC_ID_NONE && par->sample_rate > 0 &&
        par->ch_layout.nb_channels > 0)
      return true;
  }
  return false;
}

}  // namespace

bool JxIsWebStreamUrl(const char* path) {
  if (!path) return false;
  const size_t scheme = WebSchemeLength(path);
  if (scheme == 0) return false;
  // A host must follow; an address with spaces or control characters could
  // split the request it is sent in.
  const char first = path[scheme];
  if (first == '\0' || first == '/' || first == '?' || first == '#') return false;
  for (const char* c = path; *c; ++c) {
    const auto u = static_cast<unsigned char>(*c);
    if (u <= 0x20 || u == 0x7F) return false;
  }
  return true;
}

HRESULT JxWebStreamResult(int averror, const JxWebStreamGuard* guard) {
  if (averror >= 0) return S_OK;
  if (guard && guard->IsAborted()) return E_ABORT;
  if (guard && guard->HasTimedOut()) return JX_E_WEBSTREAM_TIMEOUT;
  if (averror == AVERROR(ETIMEDOUT)) return JX_E_WEBSTREAM_TIMEOUT;
  // The interrupt only ends a wait on abort or time-out, and the byte
  // stream keeps that error: a later read gives it back without waiting.
  if (averror == AVERROR_EXIT) return JX_E_WEBSTREAM_TIMEOUT;
  if (averror == AVERROR_INVALIDDATA || averror == AVERROR_DECODER_NOT_FOUND ||
      averror == AVERROR_DEMUXER_NOT_FOUND || averror == AVERROR_STREAM_NOT_FOUND)
    return VFW_E_INVALID_FILE_FORMAT;
  return JX_E_FILE_NOT_FOUND;
}

HRESULT JxOpenWebStreamInput(AVFormatContext** context, const char* url, const JxWebStreamOptions& options,
                             JxWebStreamGuard* guard) {
  if (!context) return E_POINTER;
  *context = nullptr;
  if (!guard) return E_POINTER;
  if (!JxIsWebStreamUrl(url)) return E_INVALIDARG;
  // libavformat names its protocols in lower case.
  std::string address(url);
  const size_t scheme = WebSchemeLength(url);
  for (size_t i = 0; i < scheme; ++i) address[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(address[i])));

  AVFormatContext* ctx = avformat_alloc_context();
  if (!ctx) return E_OUTOFMEMORY;
  ctx->interrupt_callback.callback = &JxWebStreamGuard::Interrupt;
  ctx->interrupt_callback.opaque = guard;
  // A live stream is probed briefly: the first second tells what it holds.
  ctx->probesize = 256 * 1024;
  ctx->max_analyze_duration = AV_TIME_BASE;

  // The socket's own limit is the longer of the two; the interrupt callback
  // keeps each phase to its own.
  const int64_t socketTimeoutUs =
      static_cast<int64_t>(std::max(std::max(options.connectTimeoutMs, options.readTimeoutMs), 1)) * 1000;
  AVDictionary* dict = nullptr;
  av_dict_set(&dict, "protocol_whitelist", "http,https,tcp,tls", 0);
  av_dict_set(&dict, "format_whitelist", JxMediaFormatWhitelist(), 0);
  av_dict_set_int(&dict, "rw_timeout", socketTimeoutUs, 0);
  av_dict_set_int(&dict, "timeout", socketTimeoutUs, 0);
  av_dict_set_int(&dict, "reconnect", 0, 0);
  // Read in order, never by range: a demuxer that would look past the sound
  // for trailing chunks would otherwise wait for the whole stream first.
  av_dict_set_int(&dict, "seekable", 0, 0);
  av_dict_set_int(&dict, "icy", 0, 0);
  // No codec guessing from the first packets: it holds back the sound until
  // dozens of packets have arrived, which a live stream may take long for.
  av_dict_set_int(&dict, "max_probe_packets", 0, 0);

  guard->Reset();
  guard->Arm(options.connectTimeoutMs);
  JxRouteFfmpegMessagesToLog();
  int rc = avformat_open_input(&ctx, address.c_str(), nullptr, &dict);  // frees ctx on failure
  av_dict_free(&dict);
  // Most containers name their sound in the header; only when they do not is
  // the stream read ahead to find out (a live stream has no end to read to).
  if (rc >= 0 && !JxHasKnownAudio(ctx)) rc = avformat_find_stream_info(ctx, nullptr);
  // Cut short by the deadline, the stream information is incomplete and the
  // byte stream is stopped: the stream did not arrive in time.
  if (rc >= 0 && (guard->HasTimedOut() || guard->IsAborted())) rc = AVERROR_EXIT;
  const HRESULT hr = JxWebStreamResult(rc, guard);
  if (FAILED(hr)) {
    if (ctx) avformat_close_input(&ctx);
    return hr;
  }
  guard->Arm(options.readTimeoutMs);
  *context = ctx;
  return S_OK;
}
