/*
 * Encodes a host's pictures and sound into a file, or one file per picture, through FFmpeg, behind
 * a set of COM-style interfaces. Configure, SetStatusData and the settings methods choose an
 * ExportFormat and fill settings_, from which the getters derive the effective size, rates and
 * aspect. InitWriter builds a Writer from them, the write calls feed it, and EndWriting flushes
 * and closes it; a failure on the way ends in Abandon, which deletes the unfinished output.
 * Alternatively InitWriter opens a plain file that takes an already encoded program stream through
 * WriteProprietaryData. At most one of the two targets is open at a time.
 */
#include "outside/exportmodules/FfmpegExport.h"

#include "formats/jxv/ExportStreamData.h"
#include "formats/video/ScalerInput.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace jxexportmodules {

namespace {

constexpr DWORD kStatusDefaults = 0x100000;
constexpr DWORD kPaiTypeAudioCodec = 8;
constexpr DWORD kPaiTypeSplitPoint = 12;
constexpr DWORD kAudioCodecMpeg = 2;
constexpr DWORD kAudioCodecAc3 = 3;

// True for formats other than packed 24-bit RGB. Width and Height then round down to even numbers,
// which chroma-subsampled pictures need.
bool Even(const ExportFormat& f) {
  return f.pixelFormat != AV_PIX_FMT_BGR24 && f.pixelFormat != AV_PIX_FMT_RGB24;
}

// The broadcast rates are matched to their exact fractions, because a rounded 29.97 would
// otherwise become 2997/100 and drift from 30000/1001. Other rates go through av_d2q, so 25
// becomes 25/1.
AVRational RateOf(double fps) {
  if (std::fabs(fps - 30000.0 / 1001) < 0.001) return AVRational{30000, 1001};
  if (std::fabs(fps - 24000.0 / 1001) < 0.001) return AVRational{24000, 1001};
  if (std::fabs(fps - 60000.0 / 1001) < 0.001) return AVRational{60000, 1001};
  return av_d2q(fps, 100000);
}

// The containers an encoded program stream can stand for.
bool IsProgramStreamMuxer(const char* muxer) {
  return muxer && (std::strcmp(muxer, "dvd") == 0 || std::strcmp(muxer, "vob") == 0 ||
                   std::strcmp(muxer, "mpeg") == 0 || std::strcmp(muxer, "svcd") == 0 || std::strcmp(muxer, "vcd") == 0);
}

// Zero in the remaining fields means "not set": the getters then fall back to the format or the
// movie.
ModuleSettingsBlock DefaultSettings() {
  ModuleSettingsBlock s{};
  s.size = sizeof s;
  s.version = kModuleSettingsVersion;
  s.quality = 90;
  s.vbr = 1;
  s.splitPoint = -1;
  return s;
}

}  // namespace

// One open target.
struct CFfmpegExport::Writer {
  // Owns the streams below, so videoStream and audioStream are never freed on their own.
  AVFormatContext* container = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  // Stays null when the encoder takes BGR24 directly; WriteVideoFrame then copies the rows.
  SwsContext* scaler = nullptr;
  CJxScalerInput scalerInput;
  SwrContext* converter = nullptr;
  AVAudioFifo* fifo = nullptr;
  AVFrame* picture = nullptr;
  AVFrame* sound = nullptr;
  AVPacket* packet = nullptr;
  // Pictures handed to the encoder. It is the next time stamp and, for an image sequence, the
  // number of files to list or delete.
  int64_t frames = 0;
  // Samples per channel handed to the encoder, padding included; this is the next audio time
  // stamp.
  int64_t samples = 0;
  // Encoded payload so far, without container overhead. The write calls report the difference
  // before and after.
  int64_t bytes = 0;
  int channels = 2;
  // 0 means the encoder takes frames of any length.
  int audioFrameSize = 0;
  // Set on the first encoding error and not cleared again: later writes are refused and EndWriting
  // discards the output.
  bool failed = false;
  bool headerWritten = false;
  std::string path;

  // Also runs on a half-built Writer when InitWriter fails, so each member may still be null. The
  // file is closed before its container context is freed, and no trailer is written here.
  ~Writer() {
    if (container && container->pb && !(container->oformat->flags & AVFMT_NOFILE)) avio_closep(&container->pb);
    avformat_free_context(container);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    sws_freeContext(scaler);
    swr_free(&converter);
    if (fifo) av_audio_fifo_free(fifo);
    av_frame_free(&picture);
    av_frame_free(&sound);
    av_packet_free(&packet);
  }

  // Takes out every packet the encoder has ready and writes it. EAGAIN (more input needed) and EOF
  // (fully flushed) are the normal ends, not errors.
  bool Drain(AVCodecContext* codec, AVStream* stream) {
    for (;;) {
      const int r = avcodec_receive_packet(codec, packet);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return false;
      // The muxer may have chosen its own stream time base when the header was written: picture 3
      // at 1/25 becomes 10800 at 1/90000.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // Counted before the write, because av_interleaved_write_frame takes over the packet's data
      // and leaves it blank for the next round.
      bytes += packet->size;
      if (av_interleaved_write_frame(container, packet) < 0) return false;
    }
  }
  // A null frame starts the flush of the encoder; no further frame may follow it.
  bool Send(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
    if (avcodec_send_frame(codec, frame) < 0) return false;
    return Drain(codec, stream);
  }
  // Encodes whole frames of the fifo; at the end also the rest, padded
  // with silence when the encoder takes only whole frames.
  bool EncodeSound(bool last) {
    const bool variable = audioFrameSize == 0;
    for (;;) {
      int have = av_audio_fifo_size(fifo);
      if (have == 0) return true;
      // With a frame size of 1152, a fifo of 4096 samples gives three frames and keeps 640. The
      // last call then encodes those 640 with 512 samples of silence.
      int take = variable ? have : audioFrameSize;
      if (have < take && !last) return true;
      // The encoder may still hold the previous frame's buffer, so each round lets go of it and
      // allocates a new one. Format, layout and sample count must be set before
      // av_frame_get_buffer.
      av_frame_unref(sound);
      sound->format = audio->sample_fmt;
      av_channel_layout_copy(&sound->ch_layout, &audio->ch_layout);
      sound->sample_rate = audio->sample_rate;
      sound->nb_samples = take;
      if (av_frame_get_buffer(sound, 0) < 0) return false;
      const int got = av_audio_fifo_read(fifo, reinterpret_cast<void**>(sound->data), std::min(have, take));
      if (got < take)
        av_samples_set_silence(sound->data, got, take - got, audio->ch_layout.nb_channels, audio->sample_fmt);
      sound->pts = samples;
      samples += take;
      if (!Send(audio, audioStream, sound)) return false;
    }
  }
};

// Asks the host for its default video format, so the getters have values before Configure names a
// movie. Without a host, or when the call fails, the members keep their initial values.
CFfmpegExport::CFfmpegExport(const ExportFormat* format, const MpegPreset* presets, const ExportFormat* soundOnly)
    : format_(format), baseFormat_(format), presets_(presets), soundOnly_(soundOnly), settings_(DefaultSettings()) {
  if (IJXHostComm* host = ModuleHost()) {
    HostVideoFormat defaults{};
    defaults.hvf_Size = kHostVideoFormatSize;
    defaults.hvf_Flags = HVF_SIZE | HVF_ASPECT | HVF_FRAMERATE | HVF_NORM | HVF_SAMPLERATE;
    if (SUCCEEDED(host->GetVideoFormat(nullptr, &defaults))) {
      movieWidth_ = defaults.hvf_Width;
      movieHeight_ = defaults.hvf_Height;
      movieAspect_ = defaults.hvf_AspectRatio;
      movieFrameRate_ = defaults.hvf_FrameRate;
      movieRate_ = defaults.hvf_SampleRate;
      ntsc_ = defaults.hvf_Norm == ESN_NTSC;
    }
  }
}

// A passed-through program stream is only closed and its file stays, whereas an unfinished encode
// is deleted by Abandon.
CFfmpegExport::~CFfmpegExport() {
  if (stream_) std::fclose(stream_);
  Abandon();
}

// The bitrate and file splitter interfaces are offered only when the current format has a bit rate
// or writes an image sequence, so the answer can change after Configure or SetStatusData switches
// the format. Each pointer handed out carries a reference that the caller has to release.
HRESULT CFfmpegExport::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IJXVideoExport))
    *out = static_cast<IJXVideoExport*>(this);
  else if (IsEqualGUID(iid, IID_IJXStatus))
    *out = static_cast<IJXStatus*>(this);
  else if (IsEqualGUID(iid, IID_IJXExportSettings))
    *out = static_cast<IJXExportSettings*>(this);
  else if (IsEqualGUID(iid, IID_IJXParameter))
    *out = static_cast<IJXParameter*>(this);
  else if (IsEqualGUID(iid, IID_IJXBitrateInfoAndControl) && (Format().videoBitrate > 0 || Format().audioBitrate > 0))
    *out = static_cast<IJXBitrateInfoAndControl*>(this);
  else if (IsEqualGUID(iid, IID_IJXExportFileSplitter) && Format().imageSequence)
    *out = static_cast<IJXExportFileSplitter*>(this);
  else
    return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

ULONG CFfmpegExport::AddRef() { return ++refs_; }

ULONG CFfmpegExport::Release() {
  // Kept in a local because the object, and refs_ with it, is gone after the delete.
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

// The first source that applies wins: the user's setting, the disc size for the TV norm, the
// format's fixed size, then the movie. An odd 721 becomes 720 where the pixel format needs even
// sizes.
LONG CFfmpegExport::Width() const {
  LONG w = settings_.width ? settings_.width
           : Format().discNorm  ? (ntsc_ ? Format().ntscWidth : Format().palWidth)
           : Format().fixedWidth ? Format().fixedWidth
                                 : movieWidth_;
  return Even(Format()) ? w & ~1 : w;
}

LONG CFfmpegExport::Height() const {
  LONG h = settings_.height ? settings_.height
           : Format().discNorm   ? (ntsc_ ? Format().ntscHeight : Format().palHeight)
           : Format().fixedHeight ? Format().fixedHeight
                                  : movieHeight_;
  return Even(Format()) ? h & ~1 : h;
}

// Unlike the size, the disc norm comes before the user's setting here, so a disc format runs at 25
// or 30000/1001 whatever was set.
double CFfmpegExport::FrameRate() const {
  if (Format().discNorm) return ntsc_ ? 30000.0 / 1001 : 25.0;
  if (settings_.frameRate > 0) return settings_.frameRate;
  return Format().fixedRate > 0 ? Format().fixedRate : movieFrameRate_;
}

double CFfmpegExport::AspectRatio() const {
  const double wanted = settings_.aspectRatio > 0 ? settings_.aspectRatio : movieAspect_;
  // Disc formats know two ratios, and 1.55 lies about halfway between 4:3 (1.33) and 16:9 (1.78).
  // Without allowWide the answer is 4:3.
  if (Format().discNorm) return Format().allowWide && wanted > 1.55 ? 16.0 / 9.0 : 4.0 / 3.0;
  return wanted;
}

int CFfmpegExport::SampleRate() const { return Format().audioRate ? Format().audioRate : movieRate_; }

// Picks the format from the module options, then takes over the movie's properties or the sound
// format, told apart by the size of the data block. Refused while a Writer is open, since that was
// built from the old format.
HRESULT CFfmpegExport::Configure(void* data, DWORD dataSize, DWORD, DWORD moduleOptions, void*) {
  if (writer_) return E_FAIL;
  const DWORD wanted = moduleOptions & 0xFF;
  if (presets_ && IsMpeg() && (moduleOptions & 0x100)) {
    // An MPEG module falls back to its first preset when the code is not in the table; the table
    // ends with an entry whose id is 0.
    const MpegPreset* chosen = presets_;
    for (const MpegPreset* p = presets_; p->id; ++p)
      if (p->id == wanted) chosen = p;
    format_ = chosen->format;
    settings_.preset = chosen->id;
  } else if (presets_ && !IsMpeg() && (wanted & ~kModuleOptionSoundOnly)) {
    // Another module takes the target code of the options (without its
    // sound-only bit) as its preset when it names one; otherwise it keeps the
    // preset it was set to.
    for (const MpegPreset* p = presets_; p->id; ++p)
      if (p->id == (wanted & ~kModuleOptionSoundOnly)) {
        format_ = p->format;
        settings_.preset = p->id;
      }
  }
  if (soundOnly_) {
    // The sound alone: a preset of sound only stays, one with pictures gives
    // the module's sound file.
    if (moduleOptions & kModuleOptionSoundOnly) {
      if (Format().videoCodec) format_ = soundOnly_;
    } else if (!settings_.preset) {
      // Returns from an earlier sound-only configuration; a chosen preset keeps its format.
      format_ = baseFormat_;
    }
  }
  if (data && dataSize == kConfigureMovieDataSize) {
    if (IJXHostComm* host = ModuleHost()) {
      HostVideoFormat movie{};
      movie.hvf_Size = kHostVideoFormatSize;
      movie.hvf_Flags = HVF_SIZE | HVF_ASPECT | HVF_FRAMERATE | HVF_NORM | HVF_SAMPLERATE;
      if (host->GetVideoFormat(data, &movie) == S_OK) {
        // Each property is checked on its own, so one unusable value leaves the earlier one in
        // place without losing the others.
        if (movie.hvf_Width > 0 && movie.hvf_Height > 0) {
          movieWidth_ = movie.hvf_Width;
          movieHeight_ = movie.hvf_Height;
        }
        if (IsValidExportAspectRatio(movie.hvf_AspectRatio)) movieAspect_ = movie.hvf_AspectRatio;
        if (IsValidExportFrameRate(movie.hvf_FrameRate)) movieFrameRate_ = movie.hvf_FrameRate;
        if (movie.hvf_SampleRate > 0) movieRate_ = movie.hvf_SampleRate;
        ntsc_ = movie.hvf_Norm == ESN_NTSC;
      }
    }
  } else if (data && dataSize == kConfigureWaveFormatSize) {
    const auto* wave = static_cast<const WAVEFORMATEX*>(data);
    if (wave->nChannels < 1 || wave->nChannels > 2 || wave->nSamplesPerSec == 0) return E_INVALIDARG;
    channels_ = wave->nChannels;
    movieRate_ = static_cast<int>(wave->nSamplesPerSec);
  }
  return S_OK;
}

// Accepts 16-bit PCM with one or two channels. A format with a fixed rate keeps it, and InitWriter
// then insists on sound at that rate. A format without sound accepts the call and ignores it.
HRESULT CFfmpegExport::SetAudioFormat(const WAVEFORMATEX* format, DWORD) {
  if (!format) return E_POINTER;
  if (!Format().audioCodec) return S_OK;
  if (format->wFormatTag != 1 || format->wBitsPerSample != 16 || format->nChannels < 1 || format->nChannels > 2)
    return E_INVALIDARG;
  channels_ = format->nChannels;
  if (!Format().audioRate) movieRate_ = static_cast<int>(format->nSamplesPerSec);
  return S_OK;
}

HRESULT CFfmpegExport::GetExportInfo(VideoStreamInfo* info, DWORD) {
  if (!info) return E_POINTER;
  if (info->vsi_Size != kVideoStreamInfoSize) return E_INVALIDARG;
  const DWORD wanted = info->vsi_Mask;
  DWORD filled = 0;
  // Notes each requested field that is filled in. At the end the mask is replaced by these bits,
  // so the caller sees which answers are valid; picture fields of a sound-only format stay unset.
  auto want = [&](DWORD bit) {
    if (!(wanted & bit)) return false;
    filled |= bit;
    return true;
  };
  const ExportFormat& f = Format();
  if (want(VSI_KIND)) info->vsi_Kind = f.kind;
  if (want(VSI_FLAGS))
    info->vsi_Flags = f.flags | (f.videoCodec ? 0u : EXPORT_FLAG_AUDIO_ONLY) | (f.audioCodec ? 0u : EXPORT_FLAG_VIDEO_ONLY);
  if (want(VSI_NAME)) std::snprintf(info->vsi_Name, sizeof info->vsi_Name, "%s", f.name);
  if (want(VSI_EXTENSION)) std::snprintf(info->vsi_Extension, sizeof info->vsi_Extension, "%s", f.extension);
  if (f.videoCodec) {
    if (want(VSI_FRAME)) info->vsi_Frame = RECT{0, 0, Width(), Height()};
    if (want(VSI_FRAMERATE)) info->vsi_FrameRate = FrameRate();
    if (want(VSI_ASPECT)) info->vsi_AspectRatio = AspectRatio();
    if (want(VSI_FIELDORDER)) info->vsi_FieldOrder = 0;
  }
  if (f.audioCodec && want(VSI_AUDIO)) {
    info->vsi_AudioFormatTag = 1;
    info->vsi_AudioChannels = static_cast<WORD>(channels_);
    info->vsi_AudioSampleRate = static_cast<DWORD>(SampleRate());
    // Two bytes per sample and channel: stereo gives 4, and at 44100 Hz 176400 bytes per second.
    info->vsi_AudioBlockAlign = static_cast<WORD>(2 * channels_);
    info->vsi_AudioBytesPerSec = info->vsi_AudioSampleRate * info->vsi_AudioBlockAlign;
    info->vsi_AudioBits = 16;
  }
  info->vsi_Mask = filled;
  return S_OK;
}

// Validates the input against the getters, builds the Writer step by step and stores it in writer_
// only when all has succeeded. Either input may be null, which leaves out that stream, but at
// least one has to remain.
HRESULT CFfmpegExport::InitWriter(LPCSTR fileName, const BITMAPINFOHEADER* picture, LONGLONG,
                                  const WAVEFORMATEX* audioFormat, DWORD moduleOptions) {
  if (writer_ || stream_) return E_FAIL;
  if (picture && picture->biSize == 0 && IsProgramStreamMuxer(Format().muxer)) {
    // A zeroed picture header: the stream comes encoded (a hardware
    // encoder's), in pieces of proprietary data.
    if (!fileName || !fileName[0]) return E_INVALIDARG;
    stream_ = std::fopen(fileName, "wb");
    if (!stream_) return E_FAIL;
    streamFailed_ = false;
    files_.assign(1, fileName);
    return S_OK;
  }
  // An analysis pass: nothing is measured, nothing written.
  if (moduleOptions & (EXPORT_OPTION_VIDEO_ANALYSIS | EXPORT_OPTION_AUDIO_ANALYSIS)) return S_OK;
  if (!fileName || !fileName[0]) return E_INVALIDARG;
  const ExportFormat& f = Format();
  const bool withPicture = f.videoCodec && picture;
  const bool withSound = f.audioCodec && audioFormat;
  if (!withPicture && !withSound) return E_INVALIDARG;
  // A negative height marks a top-down picture, so only its absolute value is compared.
  if (withPicture && (picture->biBitCount != 24 || picture->biWidth != Width() ||
                      std::abs(picture->biHeight) != Height()))
    return E_INVALIDARG;
  if (withSound && (audioFormat->wFormatTag != 1 || audioFormat->wBitsPerSample != 16 || audioFormat->nChannels < 1 ||
                    audioFormat->nChannels > 2 || static_cast<int>(audioFormat->nSamplesPerSec) != SampleRate()))
    return E_INVALIDARG;

  auto* w = new (std::nothrow) Writer;
  if (!w) return E_OUTOFMEMORY;
  std::string path = fileName;
  if (f.imageSequence) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // Cuts the extension only when the last dot comes after the last slash, so a dot in a folder
    // name is left alone.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
    std::string pattern;
    // The path becomes a printf pattern here, so its own percent signs are doubled.
    // "/out/clip.jpg" turns into "/out/clip_%05d.jpg" when the format's extension is jpg.
    for (char c : path) pattern += c == '%' ? std::string("%%") : std::string(1, c);
    path = pattern + "_%05d." + f.extension;
  }
  w->path = path;
  // Frees the partly built Writer on each error path; writer_ is still null then, so InitWriter
  // can be called again.
  auto fail = [&](HRESULT hr) {
    delete w;
    return hr;
  };
  const AVOutputFormat* muxer = av_guess_format(f.muxer, nullptr, nullptr);
  if (!muxer || avformat_alloc_output_context2(&w->container, muxer, nullptr, path.c_str()) < 0) return fail(E_FAIL);
  w->packet = av_packet_alloc();
  if (!w->packet) return fail(E_OUTOFMEMORY);

  if (withPicture) {
    const AVCodec* codec = avcodec_find_encoder_by_name(f.videoCodec);
    if (!codec) return fail(E_FAIL);
    w->video = avcodec_alloc_context3(codec);
    w->videoStream = avformat_new_stream(w->container, nullptr);
    if (!w->video || !w->videoStream) return fail(E_OUTOFMEMORY);
    AVCodecContext* c = w->video;
    c->width = Width();
    c->height = Height();
    c->pix_fmt = static_cast<AVPixelFormat>(f.pixelFormat);
    const AVRational rate = RateOf(FrameRate());
    // One tick per picture, which lets WriteVideoFrame use a plain counter as time stamp.
    c->time_base = av_inv_q(rate);
    c->framerate = rate;
    // Converts the ratio of the whole picture into that of one pixel: 16:9 at 720 x 576 gives
    // 1.778 * 576 / 720 = 1.422, or 64/45.
    c->sample_aspect_ratio = av_d2q(AspectRatio() * c->height / c->width, 255);
    const DWORD bitrate = settings_.videoBitrate ? settings_.videoBitrate : static_cast<DWORD>(f.videoBitrate);
    if (bitrate) {
      c->bit_rate = bitrate;
      if (f.discNorm) {
        // Disc streams keep to the decoder buffer of their kind.
        const bool mpeg1 = std::strcmp(f.videoCodec, "mpeg1video") == 0;
        // MPEG-1 runs at a constant rate, with minimum and maximum equal to the setting. Others
        // may peak at one and a half times the larger of setting and standard: 4000000 set on a
        // 6000000 format allows 9000000. The buffer size below is in bits.
        c->rc_max_rate = mpeg1 ? bitrate : std::max<int64_t>(bitrate, f.videoBitrate) * 3 / 2;
        if (mpeg1) c->rc_min_rate = bitrate;
        c->rc_buffer_size = mpeg1 ? 40 * 1024 * 8 : f.palWidth > 720 ? 9781248 : 224 * 1024 * 8;
      }
    } else if (f.qscale) {
      const DWORD quality = std::clamp<DWORD>(settings_.quality, 1, 100);
      // 100 gives the finest step, 1 the coarsest.
      const int q = std::max(1, static_cast<int>(std::lround(f.qscale * (101.0 - quality) / 11.0)));
      c->flags |= AV_CODEC_FLAG_QSCALE;
      // FFmpeg expects the quality in lambda units, not as a plain quantizer step.
      c->global_quality = FF_QP2LAMBDA * q;
      c->qmin = 1;
      c->qmax = std::max(q, 2);
    }
    if (f.gop) c->gop_size = ntsc_ && f.discNorm ? 18 : f.gop;
    // A negative value leaves the encoder's own default.
    if (f.maxBFrames >= 0) c->max_b_frames = f.maxBFrames;
    // Such containers store the codec headers once in the file header. The flag has to be set
    // before avcodec_open2, which produces those headers.
    if (w->container->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // As many encoder threads as the processors the export may use.
    c->thread_count = 0;
    if (avcodec_open2(c, codec, nullptr) < 0) return fail(E_FAIL);
    // Copied after opening, because the encoder fills in its extra data only then.
    if (avcodec_parameters_from_context(w->videoStream->codecpar, c) < 0) return fail(E_FAIL);
    w->videoStream->time_base = c->time_base;
    w->videoStream->avg_frame_rate = rate;
    w->videoStream->r_frame_rate = rate;
    w->videoStream->sample_aspect_ratio = c->sample_aspect_ratio;
    w->picture = av_frame_alloc();
    if (!w->picture) return fail(E_OUTOFMEMORY);
    w->picture->format = c->pix_fmt;
    w->picture->width = c->width;
    w->picture->height = c->height;
    if (av_frame_get_buffer(w->picture, 0) < 0) return fail(E_OUTOFMEMORY);
    if (c->pix_fmt != AV_PIX_FMT_BGR24) {
      w->scaler = sws_getContext(c->width, c->height, AV_PIX_FMT_BGR24, c->width, c->height, c->pix_fmt,
                                 SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr);
      if (!w->scaler) return fail(E_FAIL);
    }
  }

  if (withSound) {
    DWORD codecChoice = settings_.audioCodec;
    const char* name = f.audioCodec;
    // The user's choice of sound codec counts only in an MPEG module; elsewhere the format
    // decides.
    if (IsMpeg() && codecChoice == kAudioCodecMpeg) name = "mp2";
    if (IsMpeg() && codecChoice == kAudioCodecAc3) name = "ac3";
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (!codec) return fail(E_FAIL);
    w->audio = avcodec_alloc_context3(codec);
    w->audioStream = avformat_new_stream(w->container, nullptr);
    if (!w->audio || !w->audioStream) return fail(E_OUTOFMEMORY);
    AVCodecContext* c = w->audio;
    w->channels = audioFormat->nChannels;
    av_channel_layout_default(&c->ch_layout, w->channels);
    c->sample_rate = SampleRate();
    c->time_base = AVRational{1, c->sample_rate};
    // Starts with the encoder's first sample format and switches to interleaved 16-bit if that is
    // listed, since the input already has this layout.
    c->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    for (const AVSampleFormat* s = codec->sample_fmts; s && *s != AV_SAMPLE_FMT_NONE; ++s)
      if (*s == AV_SAMPLE_FMT_S16) c->sample_fmt = AV_SAMPLE_FMT_S16;
    const DWORD bitrate = settings_.audioBitrate ? settings_.audioBitrate : static_cast<DWORD>(f.audioBitrate);
    if (bitrate) c->bit_rate = bitrate;
    if (w->container->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(c, codec, nullptr) < 0) return fail(E_FAIL);
    if (avcodec_parameters_from_context(w->audioStream->codecpar, c) < 0) return fail(E_FAIL);
    w->audioStream->time_base = c->time_base;
    w->audioFrameSize = (codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) ? 0 : c->frame_size;
    AVChannelLayout in{};
    av_channel_layout_default(&in, w->channels);
    // Only the sample format is converted: channels and rate are the same on both sides, so as
    // many samples come out as go in.
    if (swr_alloc_set_opts2(&w->converter, &c->ch_layout, c->sample_fmt, c->sample_rate, &in, AV_SAMPLE_FMT_S16,
                            c->sample_rate, 0, nullptr) < 0 ||
        swr_init(w->converter) < 0)
      return fail(E_FAIL);
    // The 4096 samples are a starting size; the fifo grows when more is written.
    w->fifo = av_audio_fifo_alloc(c->sample_fmt, w->channels, 4096);
    w->sound = av_frame_alloc();
    if (!w->fifo || !w->sound) return fail(E_OUTOFMEMORY);
  }

  // Muxers with AVFMT_NOFILE, such as the one for image sequences, open their files themselves and
  // have no shared output handle.
  if (!(w->container->oformat->flags & AVFMT_NOFILE) && avio_open(&w->container->pb, path.c_str(), AVIO_FLAG_WRITE) < 0)
    return fail(E_FAIL);
  if (avformat_write_header(w->container, nullptr) < 0) {
    if (!(w->container->oformat->flags & AVFMT_NOFILE)) {
      avio_closep(&w->container->pb);
      // The file was just created and writer_ is not set yet, so Abandon could not remove it.
      unlink(path.c_str());
    }
    return fail(E_FAIL);
  }
  w->headerWritten = true;
  writer_ = w;
  // The names are known only after the last picture, when EndWriting fills the list.
  if (f.imageSequence) files_.clear();
  return S_OK;
}

// Encodes one 24-bit DIB whose pixels follow directly after its header. `written` is the size of
// the packets that came out during this call and may be 0, because encoders can hold pictures
// back.
HRESULT CFfmpegExport::WriteVideoFrame(DWORD unit, LONGLONG, const BITMAPINFOHEADER* frame, DWORD* written,
                                       DWORD options) {
  if (written) *written = 0;
  if (options & EXPORT_OPTION_VIDEO_ANALYSIS) return S_OK;
  if (!writer_) return E_FAIL;
  Writer& w = *writer_;
  // A host may send pictures to a sound-only target; they are dropped without an error.
  if (!w.video) return S_OK;
  if (!frame || unit != EXPORT_UNIT_FRAMES) return E_INVALIDARG;
  if (frame->biBitCount != 24 || frame->biWidth != w.video->width || std::abs(frame->biHeight) != w.video->height)
    return E_INVALIDARG;
  if (w.failed) return E_FAIL;
  // The encoder may still refer to the last picture, for example for B-frames. This gives the
  // frame a buffer of its own, so the new pixels don't overwrite one in use.
  if (av_frame_make_writable(w.picture) < 0) return E_FAIL;
  // DIB rows are padded to four bytes: a width of 718 takes 2154 bytes and a stride of 2156.
  const int stride = ((frame->biWidth * 3) + 3) & ~3;
  const uint8_t* bits = reinterpret_cast<const uint8_t*>(frame) + frame->biSize;
  // Replaces `bits` before the first row is worked out, so the row pointers below refer to the
  // buffer that the scaler reads.
  if (w.scaler) bits = w.scalerInput.Of(bits, static_cast<size_t>(stride) * w.video->height);
  // A bottom-up DIB (positive height) starts with its last row.
  const uint8_t* top = frame->biHeight > 0 ? bits + static_cast<size_t>(stride) * (w.video->height - 1) : bits;
  // A negative step walks a bottom-up picture from its last stored row back to the first, so the
  // encoder gets it top-down.
  const int step = frame->biHeight > 0 ? -stride : stride;
  if (w.scaler) {
    const uint8_t* planes[1] = {top};
    const int strides[1] = {step};
    sws_scale(w.scaler, planes, strides, 0, w.video->height, w.picture->data, w.picture->linesize);
  } else {
    for (int y = 0; y < w.video->height; ++y)
      std::memcpy(w.picture->data[0] + static_cast<ptrdiff_t>(y) * w.picture->linesize[0], top + static_cast<ptrdiff_t>(y) * step,
                  static_cast<size_t>(w.video->width) * 3);
  }
  // Counted before the encoding, so that Abandon also tries to delete the file of a picture whose
  // write failed.
  w.picture->pts = w.frames++;
  const int64_t before = w.bytes;
  if (!w.Send(w.video, w.videoStream, w.picture)) {
    w.failed = true;
    return E_FAIL;
  }
  if (written) *written = static_cast<DWORD>(w.bytes - before);
  return S_OK;
}

// Converts the interleaved 16-bit input to the encoder's sample format, queues it and encodes the
// frames that are complete. `count` is per channel. A remainder waits in the fifo for the next
// call or for EndWriting.
HRESULT CFfmpegExport::WriteAudioBuffer(DWORD unit, LONGLONG, const void* samples, DWORD count, DWORD* written,
                                        DWORD options) {
  if (written) *written = 0;
  if (options & EXPORT_OPTION_AUDIO_ANALYSIS) return S_OK;
  if (!writer_) return E_FAIL;
  Writer& w = *writer_;
  if (!w.audio || count == 0) return S_OK;
  if (!samples || unit != EXPORT_UNIT_SAMPLES) return E_INVALIDARG;
  if (w.failed) return E_FAIL;
  uint8_t** converted = nullptr;
  if (av_samples_alloc_array_and_samples(&converted, nullptr, w.channels, static_cast<int>(count), w.audio->sample_fmt,
                                         0) < 0)
    return E_OUTOFMEMORY;
  const uint8_t* in[1] = {static_cast<const uint8_t*>(samples)};
  const int got = swr_convert(w.converter, converted, static_cast<int>(count), in, static_cast<int>(count));
  bool ok = got >= 0 && av_audio_fifo_write(w.fifo, reinterpret_cast<void**>(converted), got) == got;
  // The samples are one block that starts at the first pointer, and the pointer array is a second
  // allocation; they are freed in this order.
  av_freep(&converted[0]);
  av_freep(&converted);
  const int64_t before = w.bytes;
  ok = ok && w.EncodeSound(false);
  if (!ok) {
    w.failed = true;
    return E_FAIL;
  }
  if (written) *written = static_cast<DWORD>(w.bytes - before);
  return S_OK;
}

// Finishes whichever target is open. On failure the Writer's output is deleted through Abandon, so
// no half-written file is left under the target name.
HRESULT CFfmpegExport::EndWriting() {
  if (stream_) {
    // An earlier failed write is remembered in streamFailed_ and turns up here again. The file is
    // closed in either case.
    const bool ok = !streamFailed_ && std::fflush(stream_) == 0 && !std::ferror(stream_);
    const bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    return ok && closed ? S_OK : E_FAIL;
  }
  if (!writer_) return S_OK;  // after an analysis pass
  Writer& w = *writer_;
  bool ok = !w.failed;
  // The rest of the sound goes out first, padded if needed, then both encoders are flushed. The
  // trailer has to come last because it closes the interleaving and completes the file.
  if (ok && w.audio) ok = w.EncodeSound(true) && w.Send(w.audio, w.audioStream, nullptr);
  if (ok && w.video) ok = w.Send(w.video, w.videoStream, nullptr);
  if (ok) ok = av_write_trailer(w.container) == 0;
  if (ok && w.container->pb && !(w.container->oformat->flags & AVFMT_NOFILE)) {
    avio_flush(w.container->pb);
    // Write errors can stay in the I/O context until the buffer is flushed, so its error field is
    // checked before closing.
    ok = w.container->pb->error == 0 && avio_closep(&w.container->pb) == 0;
  }
  if (ok && Format().imageSequence) {
    files_.clear();
    for (int64_t n = 0; n < w.frames; ++n) {
      char name[4096];
      // Numbering starts at 1, as the image muxer's does: the first picture of "clip" is
      // clip_00001.
      std::snprintf(name, sizeof name, w.path.c_str(), static_cast<int>(n + 1));
      files_.push_back(name);
    }
  }
  if (!ok) {
    Abandon();
    return E_FAIL;
  }
  delete writer_;
  writer_ = nullptr;
  return S_OK;
}

// Discards the open Writer with everything it wrote. Closing comes before unlinking, and
// avio_closep clears the handle, so the Writer's destructor doesn't close it a second time.
void CFfmpegExport::Abandon() {
  if (!writer_) return;
  Writer* w = writer_;
  writer_ = nullptr;
  if (w->container && w->container->pb && !(w->container->oformat->flags & AVFMT_NOFILE)) avio_closep(&w->container->pb);
  if (Format().imageSequence) {
    for (int64_t n = 0; n < w->frames; ++n) {
      char name[4096];
      // Rebuilds the names from the same pattern and count as EndWriting. A file that was never
      // written only makes unlink fail, which has no effect.
      std::snprintf(name, sizeof name, w->path.c_str(), static_cast<int>(n + 1));
      unlink(name);
    }
    files_.clear();
  } else {
    unlink(w->path.c_str());
  }
  delete w;
}

// Appends encoded data to the plain file that InitWriter opened for a program stream; without that
// file the call is not implemented. After one short write further data is refused, so the file
// gets no gap in the middle.
HRESULT CFfmpegExport::WriteProprietaryData(DWORD, LONGLONG, const void* data, DWORD size, DWORD kind) {
  if (kind != kExportDataProgramStream || !stream_) return E_NOTIMPL;
  if (!data && size) return E_POINTER;
  if (streamFailed_) return E_FAIL;
  if (size && std::fwrite(data, 1, size, stream_) != size) {
    streamFailed_ = true;
    return E_FAIL;
  }
  return S_OK;
}

HRESULT CFfmpegExport::PreviewResult() { return E_NOTIMPL; }

// `size` points to two DWORDs, the low and the high half. Without a buffer the call only reports
// the size needed; otherwise the low half must cover the block unless the high half is set.
HRESULT CFfmpegExport::GetStatusData(void* data, DWORD* size, DWORD) {
  if (!size) return E_POINTER;
  if (!data) {
    size[0] = sizeof settings_;
    size[1] = 0;
    return S_OK;
  }
  if (size[1] == 0 && size[0] < sizeof settings_) return E_INVALIDARG;
  std::memcpy(data, &settings_, sizeof settings_);
  size[0] = sizeof settings_;
  size[1] = 0;
  return S_OK;
}

// Without data it resets to the defaults or selects a preset by the low byte of the flags; with
// data it restores a block as GetStatusData wrote it.
HRESULT CFfmpegExport::SetStatusData(const void* data, DWORD sizeLow, DWORD sizeHigh, DWORD flags) {
  if (!data) {
    const DWORD code = flags & 0xFF;
    if (flags & kStatusDefaults) {
      settings_ = DefaultSettings();
      format_ = baseFormat_;
      // The defaults of a target are its preset's.
      if (presets_ && !IsMpeg())
        for (const MpegPreset* p = presets_; p->id; ++p)
          if (p->id == code) {
            format_ = p->format;
            settings_.preset = code;
          }
      return S_OK;
    }
    // A module with presets takes a content format by its preset code.
    if (!presets_ || !code) return E_POINTER;
    for (const MpegPreset* p = presets_; p->id; ++p)
      if (p->id == code) {
        format_ = p->format;
        settings_.preset = code;
        return S_OK;
      }
    return E_INVALIDARG;
  }
  // A block is taken only when its stated size is the size handed over and
  // the block this module writes.
  if (sizeHigh != 0 || sizeLow != sizeof(ModuleSettingsBlock)) return E_INVALIDARG;
  // Copied into a local first, so a rejected block leaves the current settings untouched.
  ModuleSettingsBlock block;
  std::memcpy(&block, data, sizeof block);
  if (block.size != sizeof block || block.version != kModuleSettingsVersion) return E_INVALIDARG;
  // Zero passes for size, rate and aspect because it means "not set".
  if (block.quality > 100 || block.width < 0 || block.height < 0 || block.width > 8192 || block.height > 8192 ||
      !(block.frameRate == 0 || IsValidExportFrameRate(block.frameRate)) ||
      !(block.aspectRatio == 0 || IsValidExportAspectRatio(block.aspectRatio)))
    return E_INVALIDARG;
  settings_ = block;
  if (presets_) {
    // An MPEG module's first preset is its default; another module's default
    // is its own format.
    format_ = IsMpeg() ? presets_->format : baseFormat_;
    for (const MpegPreset* p = presets_; p->id; ++p)
      if (p->id == block.preset) format_ = p->format;
    // Keeps the code in step with the format: whenever the block ends up at the base format, no
    // preset counts as chosen, which Configure tests for.
    if (format_ == baseFormat_ && !IsMpeg()) settings_.preset = 0;
  }
  return S_OK;
}

HRESULT CFfmpegExport::SetStatusRecord(void*) {
  // The engine keeps the progress display.
  return 1;
}

// The low byte of `code` is the operation, the other bits choose the kinds of setting, and several
// kinds can go in one call. A query answers 1 when a value would not be accepted. A rejected set
// returns at once, with the kinds handled before it already stored.
HRESULT CFfmpegExport::DoWithSettings(ExportSettingsRecord* r, DWORD code) {
  if (!r) return E_POINTER;
  if (r->esr_Size != kExportSettingsRecordSize) return E_INVALIDARG;
  const DWORD kinds = code & ~0xFFu;
  const DWORD op = code & 0xFF;
  const ExportFormat& f = Format();
  DWORD answered = 0;
  HRESULT result = S_OK;
  if (kinds & ESK_CAPABILITIES) {
    if (op == ESO_QUERY || op == ESO_READ) {
      r->esr_FlagState = settings_.aspectRatio > 0 ? 0 : ESF_AUTO_ASPECT;
      r->esr_SwitchableFlags = f.videoCodec ? ESF_AUTO_ASPECT : 0;
      r->esr_FixedSettings = ESF_FIXED_NO_DIALOG | ESF_FIXED_MEDIA_KIND | ESF_FIXED_INTERLACE |
                             (f.discNorm ? ESF_FIXED_SIZE | ESF_FIXED_FRAMERATE : 0);
      answered |= ESK_CAPABILITIES;
    } else if (op == ESO_SET) {
      // Switching the automatic aspect off pins the ratio in effect at that moment, so the result
      // doesn't change; switching it on clears the ratio to 0.
      if (r->esr_SwitchableFlags & ESF_AUTO_ASPECT && !(r->esr_FlagState & ESF_AUTO_ASPECT) && settings_.aspectRatio == 0)
        settings_.aspectRatio = AspectRatio();
      if (r->esr_SwitchableFlags & ESF_AUTO_ASPECT && (r->esr_FlagState & ESF_AUTO_ASPECT)) settings_.aspectRatio = 0;
      answered |= ESK_CAPABILITIES;
    }
  }
  if ((kinds & ESK_ASPECT) && f.videoCodec) {
    const bool valid = IsValidExportAspectRatio(r->esr_AspectRatio);
    // A disc format takes 4:3, or 16:9 where wide pictures are allowed, each within 0.01, so a
    // rounded 1.78 is accepted.
    const bool taken = f.discNorm ? std::fabs(r->esr_AspectRatio - 4.0 / 3) < 0.01 ||
                                        (f.allowWide && std::fabs(r->esr_AspectRatio - 16.0 / 9) < 0.01)
                                  : valid;
    if (op == ESO_QUERY || op == ESO_CLOSING_CHECK) {
      if (!taken) result = 1;
    } else if (op == ESO_CORRECT) {
      if (f.discNorm) r->esr_AspectRatio = f.allowWide && r->esr_AspectRatio > 1.55 ? 16.0 / 9 : 4.0 / 3;
      else r->esr_AspectRatio = std::clamp(r->esr_AspectRatio, 0.1, 10.0);
    } else if (op == ESO_READ) {
      r->esr_AspectRatio = AspectRatio();
    } else if (op == ESO_SET) {
      if (!valid) return E_INVALIDARG;
      // A disc stream takes the nearest of its aspect ratios.
      settings_.aspectRatio = r->esr_AspectRatio;
    }
    answered |= ESK_ASPECT;
  }
  if ((kinds & ESK_SIZE) && f.videoCodec) {
    if (op == ESO_READ) {
      r->esr_Width = Width();
      r->esr_Height = Height();
    } else if (op == ESO_QUERY || op == ESO_CLOSING_CHECK) {
      // A disc size follows from the norm and cannot be chosen, so only that exact size is taken.
      // Other formats allow 16 to 8192 in each direction.
      const bool taken = f.discNorm ? r->esr_Width == Width() && r->esr_Height == Height()
                                    : r->esr_Width >= 16 && r->esr_Height >= 16 && r->esr_Width <= 8192 &&
                                          r->esr_Height <= 8192;
      if (!taken) result = 1;
    } else if (op == ESO_CORRECT) {
      if (f.discNorm) {
        r->esr_Width = Width();
        r->esr_Height = Height();
      } else {
        r->esr_Width = std::clamp<LONG>(r->esr_Width, 16, 8192);
        r->esr_Height = std::clamp<LONG>(r->esr_Height, 16, 8192);
      }
    } else if (op == ESO_SET) {
      if (f.discNorm) {
        if (r->esr_Width != Width() || r->esr_Height != Height()) return E_INVALIDARG;
      } else {
        if (r->esr_Width < 16 || r->esr_Height < 16 || r->esr_Width > 8192 || r->esr_Height > 8192) return E_INVALIDARG;
        settings_.width = r->esr_Width;
        settings_.height = r->esr_Height;
      }
    }
    answered |= ESK_SIZE;
  }
  if ((kinds & ESK_FRAMERATE) && f.videoCodec) {
    if (op == ESO_READ) {
      r->esr_FrameRate = FrameRate();
    } else if (op == ESO_QUERY || op == ESO_CLOSING_CHECK) {
      if (f.discNorm ? std::fabs(r->esr_FrameRate - FrameRate()) > 0.01 : !IsValidExportFrameRate(r->esr_FrameRate))
        result = 1;
    } else if (op == ESO_CORRECT) {
      r->esr_FrameRate = f.discNorm ? FrameRate() : std::clamp(r->esr_FrameRate, 1.0, 100.0);
    } else if (op == ESO_SET) {
      if (!IsValidExportFrameRate(r->esr_FrameRate)) return E_INVALIDARG;
      // For a disc format a valid rate is accepted but not stored, because FrameRate takes it from
      // the norm.
      if (!f.discNorm) settings_.frameRate = r->esr_FrameRate;
    }
    answered |= ESK_FRAMERATE;
  }
  if ((kinds & ESK_INTERLACE) && f.videoCodec) {
    // Every picture is written progressive; the field order is the engine's.
    if (op == ESO_READ) r->esr_Interlace = 0;
    answered |= ESK_INTERLACE;
  }
  if ((kinds & ESK_NORM) && f.videoCodec) {
    if (op == ESO_READ) r->esr_Norm = ntsc_ ? ESN_NTSC : ESN_PAL;
    answered |= ESK_NORM;
  }
  if (kinds & ESK_MODE) {
    // The media kind is the format's own: 0 pictures and sound, 1 pictures,
    // 2 sound.
    const DWORD media = f.videoCodec && f.audioCodec ? 0 : f.videoCodec ? 1 : 2;
    if (op == ESO_READ) {
      r->esr_Mode = media;
    } else if (op == ESO_QUERY || op == ESO_CLOSING_CHECK) {
      if (r->esr_Mode != media) result = 1;
    } else if (op == ESO_CORRECT) {
      r->esr_Mode = media;
    } else if (op == ESO_SET) {
      if (r->esr_Mode != media) return E_INVALIDARG;
    }
    answered |= ESK_MODE;
  }
  // None of the requested kinds applies to this format, so the caller's esr_Answered is left as it
  // was.
  if (!answered) return 1;
  r->esr_Answered = answered;
  return result;
}

HRESULT CFfmpegExport::ShowSettingsDialog(HWND, void*, DWORD, DWORD) { return E_NOTIMPL; }

namespace {

// The type code and byte size that a parameter must be read and written with.
struct ParameterShape {
  DWORD id, type, size;
};
// An id not listed here is refused by both GetParameter and SetParameter, so a new parameter needs
// an entry here as well as a case in the switches.
constexpr ParameterShape kParameters[] = {
    {PAI_ENC_DISKTYPE, PAI_TYPE_DISKTYPE, 4},
    {17, kPaiTypeAudioCodec, 4},
    {18, PAI_TYPE_NUMBER, 4},
    {19, PAI_TYPE_NUMBER, 4},
    {20, PAI_TYPE_NUMBER, 4},
    {21, PAI_TYPE_NUMBER, 4},
    {PAI_ENC_ACTIVE_MPEG_GOP_COPY_TEMP, PAI_TYPE_NUMBER, 4},
    {23, PAI_TYPE_CODE, 4},
    {26, kPaiTypeSplitPoint, 8},
    {34, PAI_TYPE_CODE, 4},
    {PAI_ENC_MPEG_DP4_GOP_COPY_SET, PAI_TYPE_CODE, 4},
};

const ParameterShape* FindParameter(DWORD id) {
  for (const ParameterShape& p : kParameters)
    if (p.id == id) return &p;
  return nullptr;
}

}  // namespace

// Without a value buffer it only reports type and size. With one, both must match the table
// exactly, which guards the copy at the end.
HRESULT CFfmpegExport::GetParameter(DWORD id, DWORD* type, void* value, DWORD* size, DWORD) {
  if (!type || !size) return E_INVALIDARG;
  const ParameterShape* shape = FindParameter(id);
  if (!shape) return E_FAIL;
  if (!value) {
    *type = shape->type;
    *size = shape->size;
    return S_OK;
  }
  if (*type != shape->type || *size != shape->size) return E_INVALIDARG;
  DWORD number = 0;
  switch (id) {
    case PAI_ENC_DISKTYPE: number = settings_.diskType; break;
    // Reports the codec in effect: the user's choice if there is one, otherwise AC3 when the
    // format names "ac3" and MPEG audio for the rest.
    case 17: number = settings_.audioCodec ? settings_.audioCodec
                      : Format().audioCodec && std::strcmp(Format().audioCodec, "ac3") == 0 ? kAudioCodecAc3
                                                                                             : kAudioCodecMpeg;
      break;
    case 18: number = settings_.quality; break;
    // This and the next two ids have fixed answers: 90 is the default quality, 100 and 1 are the
    // bounds that SetParameter puts on id 18.
    case 19: number = 90; break;
    case 20: number = 100; break;
    case 21: number = 1; break;
    case PAI_ENC_ACTIVE_MPEG_GOP_COPY_TEMP: number = settings_.gopCopy; break;
    case 23: number = settings_.vbr; break;
    case 26: std::memcpy(value, &settings_.splitPoint, 8); return S_OK;
    // Groups of pictures are never copied: every frame is encoded, so no
    // smart rendering is bound to a bit rate either.
    case 34:
    case PAI_ENC_MPEG_DP4_GOP_COPY_SET: number = 0; break;
  }
  std::memcpy(value, &number, 4);
  return S_OK;
}

// Checks type and size against the table before reading the value, and changes settings_ only
// after the number itself is accepted.
HRESULT CFfmpegExport::SetParameter(DWORD id, DWORD type, const void* value, DWORD size, DWORD) {
  if (!value) return E_INVALIDARG;
  const ParameterShape* shape = FindParameter(id);
  if (!shape) return E_FAIL;
  if (type != shape->type || size != shape->size) return E_INVALIDARG;
  // The one eight-byte parameter, so it is copied before the four-byte path below.
  if (id == 26) {
    std::memcpy(&settings_.splitPoint, value, 8);
    return S_OK;
  }
  DWORD number = 0;
  std::memcpy(&number, value, 4);
  switch (id) {
    case PAI_ENC_DISKTYPE: settings_.diskType = number; return S_OK;
    case 17:
      if (!IsMpeg() || (number != kAudioCodecMpeg && number != kAudioCodecAc3)) return E_INVALIDARG;
      settings_.audioCodec = number;
      return S_OK;
    case 18:
      if (number < 1 || number > 100) return E_INVALIDARG;
      settings_.quality = number;
      return S_OK;
    case PAI_ENC_ACTIVE_MPEG_GOP_COPY_TEMP: settings_.gopCopy = number ? 1 : 0; return S_OK;
    case 23: settings_.vbr = number ? 1 : 0; return S_OK;
    case PAI_ENC_MPEG_DP4_GOP_COPY_SET: settings_.gopCopy = number ? 1 : 0; return S_OK;
    default: return E_FAIL;  // read only
  }
}

// Kind 1 is sound, 2 is pictures and 3 their sum. Each output pointer may be null, which lets
// SetBitrate ask for the limits alone.
HRESULT CFfmpegExport::GetBitrate(DWORD* value, DWORD* defaultValue, DWORD* minimum, DWORD* maximum, DWORD kind) {
  const ExportFormat& f = Format();
  DWORD current = 0, standard = 0, low = 0, high = 0;
  // MPEG-1 disc formats have a set rate: minimum and maximum both equal the standard, so
  // SetBitrate accepts only that value.
  const bool fixedRate = f.discNorm && f.videoCodec && std::strcmp(f.videoCodec, "mpeg1video") == 0;
  switch (kind) {
    case 1:
      if (!f.audioCodec) return E_FAIL;
      standard = static_cast<DWORD>(f.audioBitrate ? f.audioBitrate : 192000);
      current = settings_.audioBitrate ? settings_.audioBitrate : standard;
      low = fixedRate ? standard : 32000;
      high = fixedRate ? standard : 448000;
      break;
    case 2:
      if (!f.videoCodec || !f.videoBitrate) return E_FAIL;
      standard = static_cast<DWORD>(f.videoBitrate);
      current = settings_.videoBitrate ? settings_.videoBitrate : standard;
      low = fixedRate ? standard : 300000;
      high = fixedRate ? standard
             : f.discNorm ? (f.palWidth > 720 ? 40000000 : f.palWidth == 720 ? 9800000 : 2600000)
                          : 50000000;
      break;
    case 3: {
      // Adds up the rates in effect for the streams the format has. The sum cannot be chosen, so
      // all four answers are equal.
      DWORD audio = 0, video = 0;
      if (f.audioCodec) GetBitrate(&audio, nullptr, nullptr, nullptr, 1);
      if (f.videoCodec && f.videoBitrate) GetBitrate(&video, nullptr, nullptr, nullptr, 2);
      if (!audio && !video) return E_FAIL;
      current = standard = audio + video;
      low = high = current;
      break;
    }
    default: return E_FAIL;
  }
  if (value) *value = current;
  if (defaultValue) *defaultValue = standard;
  if (minimum) *minimum = low;
  if (maximum) *maximum = high;
  return S_OK;
}

// Takes the limits from GetBitrate: a disc format 720 wide accepts up to 9800000 for pictures, so
// 10000000 is refused. The sum, kind 3, cannot be set.
HRESULT CFfmpegExport::SetBitrate(const DWORD* value, DWORD kind) {
  if (!value) return E_POINTER;
  if (kind != 1 && kind != 2) return E_FAIL;
  DWORD low = 0, high = 0;
  HRESULT hr = GetBitrate(nullptr, nullptr, &low, &high, kind);
  if (FAILED(hr)) return hr;
  if (*value < low || *value > high) return E_INVALIDARG;
  (kind == 1 ? settings_.audioBitrate : settings_.videoBitrate) = *value;
  return S_OK;
}

HRESULT CFfmpegExport::SetMaxFileSize(DWORD sizeLow, DWORD sizeHigh, DWORD) {
  // Widened before the shift, since shifting a 32-bit value by 32 is undefined. A high half of 1
  // and a low half of 0 give 4294967296.
  maxFileSize_ = (static_cast<ULONGLONG>(sizeHigh) << 32) | sizeLow;
  return S_OK;
}

HRESULT CFfmpegExport::ClearFiles() {
  files_.clear();
  return S_OK;
}

HRESULT CFfmpegExport::QueryMaxFileSize(ULONGLONG* size) {
  if (!size) return E_POINTER;
  *size = maxFileSize_;
  return S_OK;
}

// Every picture is a file of its own already.
HRESULT CFfmpegExport::SplitFile() { return S_OK; }

HRESULT CFfmpegExport::GetFileCount(LONG* count) {
  if (!count) return E_POINTER;
  *count = static_cast<LONG>(files_.size());
  return S_OK;
}

// Without a name buffer it reports the length needed, including the closing zero. With one, a name
// that is too long is cut to fit and still terminated. For an image sequence the list is filled
// only after a successful EndWriting.
HRESULT CFfmpegExport::GetFile(LONG index, ULONGLONG* value, LPSTR name, DWORD* length) {
  if (!length) return E_POINTER;
  if (index < 0 || index >= static_cast<LONG>(files_.size())) return E_INVALIDARG;
  const std::string& file = files_[static_cast<size_t>(index)];
  if (value) *value = 0;
  if (!name) {
    *length = static_cast<DWORD>(file.size() + 1);
    return S_OK;
  }
  if (*length == 0) return E_INVALIDARG;
  std::snprintf(name, *length, "%s", file.c_str());
  return S_OK;
}

}  // namespace jxexportmodules
