#include "formats/audio/FfmpegAudioReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "formats/audio/MediaInput.h"
#include "platform/win/Files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Where the decoded samples of each packet of a compressed sound stream lie,
// counted over one decode of the whole stream: container time stamps may run
// ahead of or behind the samples, and the decoders drop or add samples at
// the ends. A packet's samples are those the decoder hands out after the
// packet went in and before the next one goes in.
struct JxSamplePacket {
  int64_t pos;    // byte position in the file (-1: unknown)
  int64_t dts;    // container stamp (AV_NOPTS_VALUE: none)
  int32_t size;
  int64_t start;  // first sample frame of its output
};
struct JxSampleMap {
  std::vector<JxSamplePacket> packets;
  int64_t total = 0;  // sample frames of the whole decode
  // Packets by position, to tell which packet a read after a seek brought.
  std::vector<std::pair<int64_t, int32_t>> byPos;
  std::vector<std::pair<int64_t, int32_t>> byDts;
};

namespace {

// Maps are kept for the process: recognising, importing and playing a file
// open it several times, and a map costs one decode of the sound. Only the
// latest version of each file's stream is kept, and only the few files used
// last.
struct SampleMapKey {
  std::string path;
  int64_t size;
  int64_t modified;
  int stream;
  bool SameStream(const SampleMapKey& o) const { return path == o.path && stream == o.stream; }
  bool SameVersion(const SampleMapKey& o) const {
    return SameStream(o) && size == o.size && modified == o.modified;
  }
};
constexpr size_t kKeptSampleMaps = 8;
std::mutex g_sampleMapLock;
// Used last first.
std::vector<std::pair<SampleMapKey, std::shared_ptr<const JxSampleMap>>>& SampleMaps() {
  static auto* maps = new std::vector<std::pair<SampleMapKey, std::shared_ptr<const JxSampleMap>>>();
  return *maps;
}

std::shared_ptr<const JxSampleMap> FindSampleMap(const SampleMapKey& key) {
  std::lock_guard<std::mutex> lock(g_sampleMapLock);
  auto& maps = SampleMaps();
  auto found = std::find_if(maps.begin(), maps.end(), [&](const auto& e) { return e.first.SameVersion(key); });
  if (found == maps.end()) return nullptr;
  std::rotate(maps.begin(), found, found + 1);
  return maps.front().second;
}

void KeepSampleMap(const SampleMapKey& key, std::shared_ptr<const JxSampleMap> map) {
  std::lock_guard<std::mutex> lock(g_sampleMapLock);
  auto& maps = SampleMaps();
  std::erase_if(maps, [&](const auto& e) { return e.first.SameStream(key); });
  maps.emplace(maps.begin(), key, std::move(map));
  if (maps.size() > kKeptSampleMaps) maps.resize(kKeptSampleMaps);
}

bool SampleMapKeyFor(const char* path, int stream, SampleMapKey* key) {
  struct stat st;
  const std::string native = JxToNativePath(path);
  if (::stat(native.c_str(), &st) != 0) return false;
  *key = SampleMapKey{native, static_cast<int64_t>(st.st_size),
                      static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, stream};
  return true;
}

}  // namespace

size_t JxKeptSampleMapCount() {
  std::lock_guard<std::mutex> lock(g_sampleMapLock);
  return SampleMaps().size();
}

struct JxFfmpegAudioState {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  // The stream's decoder and parameters as the file opened: reading on lets
  // the parser change the stream's coding (MPEG sound tagged with another
  // layer than it holds), and a decoder opened again after a seek must be
  // the one that decoded the rest of the stream.
  const AVCodec* decoder = nullptr;
  AVCodecParameters* params = nullptr;
  SwrContext* resampler = nullptr;
  // What the resampler takes in: the decoded frames' own format, which may
  // differ from what the decoder announced when it opened (an MPEG sound
  // stream tagged with another layer than it holds).
  int inFormat = -1;
  int inRate = 0;
  AVChannelLayout inLayout{};
  int outRate = 0;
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
  enum class Reach { Exact, Mapped } reach = Reach::Mapped;

  // Compressed sound: the sample map, and where the decoder stands in it.
  std::shared_ptr<const JxSampleMap> map;
  int32_t nextPacket = -1;  // ordinal of the next packet read; -1 not known after a seek
  int32_t lastPlaced = -1;  // ordinal of the packet whose samples end the pending run
  std::vector<BYTE> block;  // the converted output of one packet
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

namespace {

// The resampler set for frames of this format, channels and rate: samples
// go out as 16 bits at the stream's rate and the reader's channel count, as
// FFmpeg converts them (no dither, no resampling where the rates agree).
bool JxResamplerFor(JxFfmpegAudioState& s, const AVFrame* frame) {
  AVChannelLayout layout{};
  if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame->ch_layout.nb_channels <= 0)
    av_channel_layout_default(&layout, frame->ch_layout.nb_channels > 0 ? frame->ch_layout.nb_channels
                                                                         : s.codec->ch_layout.nb_channels);
  else av_channel_layout_copy(&layout, &frame->ch_layout);
  const int rate = frame->sample_rate > 0 ? frame->sample_rate : s.codec->sample_rate;
  if (s.resampler && frame->format == s.inFormat && rate == s.inRate &&
      av_channel_layout_compare(&layout, &s.inLayout) == 0) {
    av_channel_layout_uninit(&layout);
    return true;
  }
  AVChannelLayout outLayout{};
  av_channel_layout_default(&outLayout, s.outChannels);
  swr_free(&s.resampler);
  const int rc = swr_alloc_set_opts2(&s.resampler, &outLayout, AV_SAMPLE_FMT_S16, s.outRate, &layout,
                                     static_cast<AVSampleFormat>(frame->format), rate, 0, nullptr);
  av_channel_layout_uninit(&outLayout);
  av_channel_layout_uninit(&s.inLayout);
  s.inLayout = layout;
  s.inFormat = frame->format;
  s.inRate = rate;
  if (rc < 0 || swr_init(s.resampler) < 0) {
    swr_free(&s.resampler);
    s.inFormat = -1;
    return false;
  }
  return true;
}

// The fixed-point MPEG audio decoders carry the rounding of each sample into
// the next one for the whole stream: after a seek into the stream their
// samples stay a step off the samples of a decode from the start, so they
// are decoded from the start (and on from there) instead.
bool JxDecoderCarriesRounding(const JxFfmpegAudioState& s) {
  if (!s.decoder) return false;
  const AVCodecID id = s.decoder->id;
  if (id != AV_CODEC_ID_MP1 && id != AV_CODEC_ID_MP2 && id != AV_CODEC_ID_MP3) return false;
  const AVSampleFormat* formats = s.decoder->sample_fmts;
  return formats && (formats[0] == AV_SAMPLE_FMT_S16 || formats[0] == AV_SAMPLE_FMT_S16P);
}

// Appends the converted samples of the decoded frame to `out`; the count made.
int JxConvertFrame(JxFfmpegAudioState& s, std::vector<BYTE>& out, size_t block) {
  if (!JxResamplerFor(s, s.frame)) return 0;
  const int outMax = swr_get_out_samples(s.resampler, s.frame->nb_samples);
  const size_t old = out.size();
  out.resize(old + static_cast<size_t>(std::max(outMax, 0)) * block);
  uint8_t* to = out.data() + old;
  const int made = swr_convert(s.resampler, &to, outMax, const_cast<const uint8_t**>(s.frame->extended_data),
                               s.frame->nb_samples);
  out.resize(old + static_cast<size_t>(std::max(made, 0)) * block);
  return made;
}

}  // namespace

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
  if (!OpenDecoder()) return VFW_E_UNSUPPORTED_AUDIO;
  const int inChannels = s.codec->ch_layout.nb_channels;
  if (inChannels <= 0 || s.codec->sample_rate <= 0) return VFW_E_UNSUPPORTED_AUDIO;
  s.outChannels = (m_options & JX_READER_MONO) ? 1 : std::min(inChannels, 8);
  s.outRate = s.codec->sample_rate;
  // The resampler is set up for the first decoded frame (JxResamplerFor).
  swr_free(&s.resampler);
  s.inFormat = -1;
  s.packet = av_packet_alloc();
  s.frame = av_frame_alloc();
  if (!s.packet || !s.frame) return E_OUTOFMEMORY;

  m_info.dwAudioType = JxAudioTypeForCodec(s.codec->codec_id);
  m_info.dwSourceFormatTag = st->codecpar->codec_tag <= 0xFFFF ? st->codecpar->codec_tag : 0;
  std::snprintf(m_info.szFormatName, sizeof m_info.szFormatName, "%s", decoder->long_name ? decoder->long_name
                                                                                          : decoder->name);
  s.pending.clear();
  s.pendingStart = 0;
  s.flushed = false;
  s.originPts = AV_NOPTS_VALUE;
  s.positionKnown = false;
  s.map.reset();
  s.nextPacket = -1;
  if (s.codec->codec_id >= AV_CODEC_ID_PCM_S16LE && s.codec->codec_id < AV_CODEC_ID_ADPCM_IMA_QT) {
    // Uncompressed sound: the stamps count the samples, seeks go to the very sample.
    s.reach = JxFfmpegAudioState::Reach::Exact;
    LONGLONG frames = 0;
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
      frames = av_rescale_q(st->duration, st->time_base, AVRational{1, s.codec->sample_rate});
    else if (s.format->duration != AV_NOPTS_VALUE && s.format->duration > 0)
      frames = av_rescale(s.format->duration, s.codec->sample_rate, AV_TIME_BASE);
    if (frames <= 0) return VFW_E_INVALID_FILE_FORMAT;
    m_info.llLength = frames;
    JxFillAudioInfoFormat(m_info, WAVE_FORMAT_PCM, s.codec->sample_rate, s.outChannels, 16);
    if (!DecodeMore()) return VFW_E_INVALID_FILE_FORMAT;  // no sound at all
    s.firstFrameSamples = static_cast<LONGLONG>(s.pending.size() / m_info.dwBlockAlign);
    s.frameSize = s.codec->frame_size;
    return S_OK;
  }
  s.reach = JxFfmpegAudioState::Reach::Mapped;
  JxFillAudioInfoFormat(m_info, WAVE_FORMAT_PCM, s.codec->sample_rate, s.outChannels, 16);
  SampleMapKey key;
  const bool keyed = SampleMapKeyFor(path, s.stream, &key);
  if (keyed) s.map = FindSampleMap(key);
  if (!s.map) {
    if (!BuildSampleMap()) return VFW_E_INVALID_FILE_FORMAT;
    if (keyed) KeepSampleMap(key, s.map);
  }
  if (s.map->total <= 0) return VFW_E_INVALID_FILE_FORMAT;  // no sound at all
  m_info.llLength = s.map->total;
  JxFillAudioInfoFormat(m_info, WAVE_FORMAT_PCM, s.codec->sample_rate, s.outChannels, 16);
  s.pendingStart = 0;
  s.positionKnown = false;
  return S_OK;
}

bool CFfmpegAudioReader::OpenDecoder() {
  JxFfmpegAudioState& s = *m_state;
  AVStream* st = s.format->streams[s.stream];
  if (!s.params) {
    s.params = avcodec_parameters_alloc();
    if (!s.params || avcodec_parameters_copy(s.params, st->codecpar) < 0) return false;
    s.decoder = avcodec_find_decoder(s.params->codec_id);
  }
  const AVCodec* decoder = s.decoder;
  avcodec_free_context(&s.codec);
  if (!decoder) return false;
  s.codec = avcodec_alloc_context3(decoder);
  if (!s.codec || avcodec_parameters_to_context(s.codec, s.params) < 0) return false;
  s.codec->pkt_timebase = st->time_base;
  // AC-3 fills bits it leaves out with noise from a generator that runs on
  // from frame to frame; seeded from each frame instead, a frame decodes to
  // the same samples however it was reached.
  AVDictionary* options = nullptr;
  av_dict_set(&options, "cons_noisegen", "1", 0);
  const int rc = avcodec_open2(s.codec, decoder, &options);
  av_dict_free(&options);
  return rc >= 0;
}

bool CFfmpegAudioReader::ResetDecoder() {
  JxFfmpegAudioState& s = *m_state;
  // A new decoder rather than a flushed one: not every decoder forgets all
  // of the sound before on a flush, and the stream's start must decode as
  // it does from the file's opening.
  s.flushed = false;
  if (s.resampler) swr_init(s.resampler);
  return OpenDecoder();
}

bool CFfmpegAudioReader::SeekToStreamStart() {
  JxFfmpegAudioState& s = *m_state;
  AVStream* st = s.format->streams[s.stream];
  if (!ResetDecoder()) return false;
  s.flushed = false;
  // Bare streams have no index: their first byte is their start.
  if (av_match_name(s.format->iformat->name, "mp3,aac,ac3,eac3,dts,flac,mpeg,mpegts") &&
      avformat_seek_file(s.format, -1, INT64_MIN, 0, 0, AVSEEK_FLAG_BYTE) >= 0)
    return true;
  const int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
  return av_seek_frame(s.format, s.stream, start, AVSEEK_FLAG_BACKWARD) >= 0 ||
         av_seek_frame(s.format, s.stream, INT64_MIN, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) >= 0 ||
         avformat_seek_file(s.format, -1, INT64_MIN, 0, 0, AVSEEK_FLAG_BYTE) >= 0;
}

bool CFfmpegAudioReader::BuildSampleMap() {
  JxFfmpegAudioState& s = *m_state;
  auto map = std::make_shared<JxSampleMap>();
  // Only the sound stream is read.
  std::vector<AVDiscard> discard(s.format->nb_streams);
  for (unsigned i = 0; i < s.format->nb_streams; ++i) {
    discard[i] = s.format->streams[i]->discard;
    if (static_cast<int>(i) != s.stream) s.format->streams[i]->discard = AVDISCARD_ALL;
  }
  int64_t count = 0;
  auto receive = [&] {
    while (avcodec_receive_frame(s.codec, s.frame) == 0) {
      count += s.frame->nb_samples;
      av_frame_unref(s.frame);
    }
  };
  // The stream is read from where opening left it: its start.
  while (av_read_frame(s.format, s.packet) >= 0) {
    if (s.packet->stream_index == s.stream) {
      map->packets.push_back(JxSamplePacket{s.packet->pos, s.packet->dts, s.packet->size, count});
      if (avcodec_send_packet(s.codec, s.packet) >= 0) receive();  // damaged packets give nothing
    }
    av_packet_unref(s.packet);
  }
  avcodec_send_packet(s.codec, nullptr);
  receive();
  map->total = count;
  for (unsigned i = 0; i < s.format->nb_streams; ++i) s.format->streams[i]->discard = discard[i];
  for (size_t i = 0; i < map->packets.size(); ++i) {
    const JxSamplePacket& p = map->packets[i];
    if (p.pos >= 0) map->byPos.emplace_back(p.pos, static_cast<int32_t>(i));
    if (p.dts != AV_NOPTS_VALUE) map->byDts.emplace_back(p.dts, static_cast<int32_t>(i));
  }
  std::sort(map->byPos.begin(), map->byPos.end());
  std::sort(map->byDts.begin(), map->byDts.end());
  s.map = std::move(map);
  s.nextPacket = -1;
  return true;
}

void CFfmpegAudioReader::CloseSource() {
  JxFfmpegAudioState& s = *m_state;
  av_frame_free(&s.frame);
  av_packet_free(&s.packet);
  swr_free(&s.resampler);
  s.inFormat = -1;
  av_channel_layout_uninit(&s.inLayout);
  avcodec_free_context(&s.codec);
  avcodec_parameters_free(&s.params);
  s.decoder = nullptr;
  avformat_close_input(&s.format);
  s.stream = -1;
  s.pending.clear();
  s.block.clear();
  s.map.reset();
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
      const int made = JxConvertFrame(s, s.pending, block);
      av_frame_unref(s.frame);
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
  if (s.resampler) swr_init(s.resampler);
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
  return m_state->reach == JxFfmpegAudioState::Reach::Exact ? ReadExact(position, destination, frames)
                                                             : ReadMapped(position, destination, frames);
}

LONGLONG CFfmpegAudioReader::ReadExact(LONGLONG position, BYTE* destination, LONGLONG frames) {
  JxFfmpegAudioState& s = *m_state;
  const size_t block = m_info.dwBlockAlign;
  const LONGLONG pendingFrames = static_cast<LONGLONG>(s.pending.size() / block);
  const LONGLONG rate = m_info.dwSampleRate;
  // Decoding on is cheaper than a seek within about two seconds.
  const bool inReach = position >= s.pendingStart && position <= s.pendingStart + pendingFrames + 2 * rate;
  if (!inReach || !s.positionKnown) {
    if (!SeekTo(position)) return -1;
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

// ---------------------------------------------------------------- compressed sound

int32_t CFfmpegAudioReader::IdentifyPacket() const {
  const JxFfmpegAudioState& s = *m_state;
  const JxSampleMap& map = *s.map;
  const AVPacket* p = s.packet;
  std::vector<int32_t> found;
  auto collect = [&](const std::vector<std::pair<int64_t, int32_t>>& list, int64_t key) {
    auto range = std::equal_range(list.begin(), list.end(), std::make_pair(key, INT32_MIN),
                                  [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto it = range.first; it != range.second; ++it)
      if (map.packets[static_cast<size_t>(it->second)].size == p->size) found.push_back(it->second);
  };
  // By position first: stamps after a seek may be estimates (bare streams);
  // packets that share a position (pages, laces) apart by their stamps.
  if (p->pos >= 0) collect(map.byPos, p->pos);
  if (found.size() > 1 && p->dts != AV_NOPTS_VALUE) {
    std::vector<int32_t> same;
    for (int32_t i : found)
      if (map.packets[static_cast<size_t>(i)].dts == p->dts) same.push_back(i);
    found.swap(same);
  }
  if (p->pos < 0 && p->dts != AV_NOPTS_VALUE) collect(map.byDts, p->dts);
  return found.size() == 1 ? found.front() : -1;
}

void CFfmpegAudioReader::ReceiveInto(std::vector<BYTE>& out) {
  JxFfmpegAudioState& s = *m_state;
  const size_t block = m_info.dwBlockAlign;
  while (avcodec_receive_frame(s.codec, s.frame) == 0) {
    JxConvertFrame(s, out, block);
    av_frame_unref(s.frame);
  }
}

void CFfmpegAudioReader::Place(LONGLONG begin, const BYTE* data, size_t frames) {
  JxFfmpegAudioState& s = *m_state;
  const size_t block = m_info.dwBlockAlign;
  const LONGLONG have = static_cast<LONGLONG>(s.pending.size() / block);
  if (!(s.positionKnown && begin == s.pendingStart + have)) {
    s.pending.clear();
    s.pendingStart = begin;
    s.positionKnown = true;
  }
  s.pending.insert(s.pending.end(), data, data + frames * block);
}

bool CFfmpegAudioReader::SeekToPacket(int32_t packet) {
  JxFfmpegAudioState& s = *m_state;
  const JxSampleMap& map = *s.map;
  s.pending.clear();
  s.positionKnown = false;
  s.nextPacket = -1;
  s.lastPlaced = -1;
  // The seek goes by the packet's container stamp (the nearest one before
  // that has one); the packets read after it tell where it landed.
  while (packet > 0 && map.packets[static_cast<size_t>(packet)].dts == AV_NOPTS_VALUE) --packet;
  if (packet > 0) {
    if (!ResetDecoder()) return false;
    if (av_seek_frame(s.format, s.stream, map.packets[static_cast<size_t>(packet)].dts, AVSEEK_FLAG_BACKWARD) >= 0)
      return true;
  }
  if (!SeekToStreamStart()) return false;
  s.nextPacket = 0;
  return true;
}

bool CFfmpegAudioReader::DecodeMapped() {
  JxFfmpegAudioState& s = *m_state;
  const JxSampleMap& map = *s.map;
  const size_t block = m_info.dwBlockAlign;
  const int32_t count = static_cast<int32_t>(map.packets.size());
  for (int unknown = 0; unknown < 256;) {
    if (s.flushed) return false;
    s.block.clear();
    if (av_read_frame(s.format, s.packet) < 0) {
      // What the decoder still holds follows the last packet's samples.
      avcodec_send_packet(s.codec, nullptr);
      s.flushed = true;
      ReceiveInto(s.block);
      if (s.block.empty() || !s.positionKnown) return false;
      const LONGLONG at = s.pendingStart + static_cast<LONGLONG>(s.pending.size() / block);
      const LONGLONG n = std::min<LONGLONG>(static_cast<LONGLONG>(s.block.size() / block), map.total - at);
      if (n <= 0) return false;
      Place(at, s.block.data(), static_cast<size_t>(n));
      return true;
    }
    if (s.packet->stream_index != s.stream) {
      av_packet_unref(s.packet);
      continue;
    }
    // The packet by its position; where that does not tell (packets sharing
    // a page), the one after the last.
    int32_t ordinal = IdentifyPacket();
    if (ordinal < 0 && s.nextPacket >= 0 && s.nextPacket < count &&
        map.packets[static_cast<size_t>(s.nextPacket)].size == s.packet->size)
      ordinal = s.nextPacket;
    s.nextPacket = ordinal >= 0 ? ordinal + 1 : -1;
    if (avcodec_send_packet(s.codec, s.packet) >= 0) ReceiveInto(s.block);
    av_packet_unref(s.packet);
    if (ordinal < 0) {
      // Decoded to settle the decoder; where its samples lie is not known.
      s.positionKnown = false;
      ++unknown;
      continue;
    }
    const JxSamplePacket& p = map.packets[static_cast<size_t>(ordinal)];
    const LONGLONG end = ordinal + 1 < count ? map.packets[static_cast<size_t>(ordinal) + 1].start : map.total;
    LONGLONG n = static_cast<LONGLONG>(s.block.size() / block);
    LONGLONG begin = p.start;
    size_t skip = 0;
    if (!(s.positionKnown && s.lastPlaced == ordinal - 1)) {
      // The decoder's first packets after a seek may give fewer samples (or,
      // at the stream's start, more): they end where the packet's samples end.
      begin = end - n;
      if (begin < p.start) {
        skip = static_cast<size_t>(p.start - begin);
        begin = p.start;
      }
    }
    n = std::min(n - static_cast<LONGLONG>(skip), end - begin);
    if (n <= 0) continue;
    Place(begin, s.block.data() + skip * block, static_cast<size_t>(n));
    s.lastPlaced = ordinal;
    return true;
  }
  return false;
}

LONGLONG CFfmpegAudioReader::ReadMapped(LONGLONG position, BYTE* destination, LONGLONG frames) {
  JxFfmpegAudioState& s = *m_state;
  const JxSampleMap& map = *s.map;
  const size_t block = m_info.dwBlockAlign;
  const LONGLONG rate = m_info.dwSampleRate;
  // Decoders settle within a few packets after a seek; Opus asks for its own
  // pre-roll.
  const LONGLONG preroll = std::max<LONGLONG>(rate / 4, 2LL * s.format->streams[s.stream]->codecpar->seek_preroll);
  LONGLONG done = 0;
  int seeks = 0;
  while (done < frames) {
    const LONGLONG want = position + done;
    const LONGLONG have = static_cast<LONGLONG>(s.pending.size() / block);
    if (s.positionKnown && want >= s.pendingStart && want < s.pendingStart + have) {
      const LONGLONG from = want - s.pendingStart;
      const LONGLONG n = std::min(frames - done, have - from);
      std::memcpy(destination + done * block, s.pending.data() + from * block, static_cast<size_t>(n * block));
      done += n;
      continue;
    }
    // Decoding on is cheaper than a seek within about two seconds. After a
    // seek that landed before the position, a further seek lands no nearer:
    // containers seek to the key points they know, and a container opened
    // afresh may know only a few (the file's own index) until it has read
    // the file once.
    const bool decodeOn = want <= s.pendingStart + have + 2 * rate || JxDecoderCarriesRounding(s) || seeks > 0;
    if (s.positionKnown && !s.flushed && want >= s.pendingStart + have && decodeOn) {
      s.pendingStart += have;
      s.pending.clear();
      if (!DecodeMapped() && s.flushed) break;  // the sound ended
      continue;
    }
    // Seek to a packet a while before, further back at each retry; the last
    // decodes from the start, which always finds the position.
    if (seeks > 3) break;
    int32_t packet = 0;
    if (seeks < 3 && !JxDecoderCarriesRounding(s)) {
      const LONGLONG from = want - (preroll << seeks);
      auto after = std::upper_bound(map.packets.begin(), map.packets.end(), from,
                                    [](LONGLONG v, const JxSamplePacket& p) { return v < p.start; });
      packet = std::max<int32_t>(0, static_cast<int32_t>(after - map.packets.begin()) - 3);
    }
    ++seeks;
    if (!SeekToPacket(packet)) return done > 0 ? done : -1;
    while (!s.positionKnown && DecodeMapped()) {
    }
  }
  return done;
}
