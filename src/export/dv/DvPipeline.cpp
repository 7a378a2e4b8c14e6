/*
 * Turns pictures, ready-made DV frames and PCM samples into an AVI file. Open builds everything in
 * a State that becomes the object's own only once the header is written; the write calls need that
 * State, and Close drains what is still held back before it writes the trailer. Pictures and
 * ready-made frames meet in Mix, which puts them in frame order, and both go on through Mux, as
 * the sound does. A failure seen by Mux is latched in State and makes later writes fail at once.
 */
#include "export/dv/DvPipeline.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "video/bitmaps/LpbiLayout.h"

namespace {

// Holds the caller's pointer, not a copy of the text, so the string has to stay alive for as long
// as it is set.
std::atomic<const char*> g_withheld{nullptr};

bool Withheld(const char* stage) {
  const char* w = g_withheld.load();
  return w && std::strcmp(w, stage) == 0;
}

constexpr int kWidth = 720;
// Frames the mixer holds back at most while it waits for an earlier one.
constexpr size_t kMixerDepth = 8;

// The tee: every byte the multiplexer writes goes through it into the file,
// counted; a failed write is kept and fails the pipeline.
struct Tee {
  int fd = -1;
  uint64_t passed = 0;
  bool failed = false;
  AVIOContext* io = nullptr;

  static int Write(void* opaque, uint8_t* data, int size) {
    auto* tee = static_cast<Tee*>(opaque);
    int done = 0;
    // write may take only part of the block, so the loop goes on from where it stopped. EINTR is
    // retried, and a return of 0 counts as a failure so that the loop cannot spin.
    while (done < size) {
      const ssize_t n = ::write(tee->fd, data + done, static_cast<size_t>(size - done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        tee->failed = true;
        return AVERROR(EIO);
      }
      done += static_cast<int>(n);
    }
    // Counted once the whole block is out. Blocks rewritten after a seek count again, so the sum
    // can exceed the file's size.
    tee->passed += static_cast<uint64_t>(size);
    return size;
  }
  static int64_t Seek(void* opaque, int64_t offset, int whence) {
    auto* tee = static_cast<Tee*>(opaque);
    // AVSEEK_SIZE asks for the file size and must not move the write position, which is why the
    // old offset is restored.
    if (whence & AVSEEK_SIZE) {
      const off_t here = ::lseek(tee->fd, 0, SEEK_CUR);
      const off_t end = ::lseek(tee->fd, 0, SEEK_END);
      ::lseek(tee->fd, here, SEEK_SET);
      return end;
    }
    const off_t at = ::lseek(tee->fd, offset, whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : at;
  }
};

}  // namespace

void SetDvPipelineWithheldStage(const char* stage) { g_withheld.store(stage); }

struct CDvPipeline::State {
  DvPipelineFormat format;
  int height = 576;
  AVRational frameTime{1, 25};
  // Scaler.
  SwsContext* scaler = nullptr;
  AVFrame* yuv = nullptr;
  // Encoder with the patcher's aspect ratio.
  AVCodecContext* encoder = nullptr;
  AVRational aspect{16, 15};
  bool patched = false;
  // Mixer: packets by frame, written in frame order.
  bool mixing = false;
  std::map<int64_t, AVPacket*> pending;
  int64_t nextFrame = 0;
  // Multiplexer.
  AVFormatContext* mux = nullptr;
  AVStream* video = nullptr;
  AVStream* sound = nullptr;
  int64_t soundSamples = 0;
  bool headerWritten = false;
  bool failed = false;
  // Tee.
  Tee tee;
  AVPacket* scratch = nullptr;

  // Also cleans up after an Open that stopped halfway, so members may still be null and the
  // descriptor -1. The I/O buffer is freed through tee.io because libavformat may have replaced
  // the one Open allocated, and avio_context_free does not free it.
  ~State() {
    for (auto& [frame, packet] : pending) av_packet_free(&packet);
    pending.clear();
    av_packet_free(&scratch);
    sws_freeContext(scaler);
    av_frame_free(&yuv);
    avcodec_free_context(&encoder);
    if (mux) {
      if (tee.io) {
        av_freep(&tee.io->buffer);
        avio_context_free(&tee.io);
      }
      mux->pb = nullptr;
      avformat_free_context(mux);
    }
    if (tee.fd >= 0) ::close(tee.fd);
  }

  // av_interleaved_write_frame takes over the packet's data but not the AVPacket itself, so
  // callers still free that.
  bool Mux(AVPacket* packet) {
    if (failed) return false;
    if (av_interleaved_write_frame(mux, packet) < 0 || tee.failed) failed = true;
    return !failed;
  }

  // The mixer: a frame goes on when every earlier one has, or when it has
  // waited behind a gap for too long.
  bool Mix(AVPacket* packet, int64_t frame) {
    // Mix owns the packet on every path; a second packet for a frame that is still waiting is
    // freed and refused.
    if (pending.count(frame)) {
      av_packet_free(&packet);
      return false;
    }
    pending[frame] = packet;
    // Frames 0, 2, 1 leave as 0, 1, 2, since 2 waits until nextFrame has reached it. With
    // nextFrame at 5 and 6 to 13 waiting, the arrival of 14 makes nine entries, more than
    // kMixerDepth: 6 goes out despite the gap, nextFrame becomes 7, and 7 to 14 follow at once.
    while (!pending.empty() && (pending.begin()->first <= nextFrame || pending.size() > kMixerDepth)) {
      auto first = pending.begin();
      AVPacket* p = first->second;
      const int64_t at = first->first;
      pending.erase(first);
      p->stream_index = video->index;
      p->pts = p->dts = at;
      p->duration = 1;
      // avformat_write_header may have changed the stream's time base, so frame numbers are
      // converted rather than written as they are.
      av_packet_rescale_ts(p, frameTime, video->time_base);
      const bool ok = Mux(p);
      av_packet_free(&p);
      if (!ok) return false;
      nextFrame = at + 1;
    }
    return true;
  }
  // For the end of the file, when no earlier frame can come any more: gaps are not waited for, and
  // what is pending goes out in ascending order.
  bool FlushMixer() {
    while (!pending.empty()) {
      nextFrame = pending.begin()->first;
      auto first = pending.begin();
      AVPacket* p = first->second;
      pending.erase(first);
      p->stream_index = video->index;
      p->pts = p->dts = nextFrame;
      p->duration = 1;
      av_packet_rescale_ts(p, frameTime, video->time_base);
      const bool ok = Mux(p);
      av_packet_free(&p);
      if (!ok) return false;
      ++nextFrame;
    }
    return true;
  }
  // Encoded packets go to the mixer (or straight on without one).
  bool Drain() {
    for (;;) {
      const int r = avcodec_receive_packet(encoder, scratch);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return false;
      AVPacket* packet = av_packet_clone(scratch);
      av_packet_unref(scratch);
      if (!packet) return false;
      // The encoder's time base is one frame, so its pts is the frame number that WritePicture
      // set.
      const int64_t frame = packet->pts;
      if (!Mix(packet, frame)) return false;
    }
  }
};

CDvPipeline::CDvPipeline() = default;
CDvPipeline::~CDvPipeline() = default;

bool CDvPipeline::IsOpen() const { return m_state && m_state->headerWritten; }

uint64_t CDvPipeline::BytesPassed() const { return m_state ? m_state->tee.passed : 0; }

bool CDvPipeline::Open(const std::string& fileName, const DvPipelineFormat& format) {
  m_state.reset();
  auto s = std::make_unique<State>();
  s->format = format;
  s->height = format.ntsc ? 480 : 576;
  s->frameTime = format.ntsc ? AVRational{1001, 30000} : AVRational{1, 25};
  const AVPixelFormat pixels = format.ntsc ? AV_PIX_FMT_YUV411P : AV_PIX_FMT_YUV420P;
  s->scratch = av_packet_alloc();
  if (!s->scratch) return false;

  // Scaler.
  if (Withheld(kScaler)) return false;
  s->scaler = sws_getContext(kWidth, s->height, AV_PIX_FMT_BGR24, kWidth, s->height, pixels, SWS_BICUBIC, nullptr,
                             nullptr, nullptr);
  s->yuv = av_frame_alloc();
  if (!s->scaler || !s->yuv) return false;
  s->yuv->format = pixels;
  s->yuv->width = kWidth;
  s->yuv->height = s->height;
  if (av_frame_get_buffer(s->yuv, 0) < 0) return false;

  // Encoder.
  const AVCodec* codec = Withheld(kEncoder) ? nullptr : avcodec_find_encoder(AV_CODEC_ID_DVVIDEO);
  if (!codec) return false;
  s->encoder = avcodec_alloc_context3(codec);
  if (!s->encoder) return false;
  s->encoder->width = kWidth;
  s->encoder->height = s->height;
  s->encoder->pix_fmt = pixels;
  s->encoder->time_base = s->frameTime;
  s->encoder->framerate = av_inv_q(s->frameTime);
  // The frame's slices are encoded side by side; each frame still comes out
  // before the next goes in.
  s->encoder->thread_count = 0;
  s->encoder->thread_type = FF_THREAD_SLICE;

  // Patcher: the display aspect ratio through the pixels' aspect ratio, which
  // the encoder writes into every frame's aspect flag.
  if (Withheld(kPatcher)) return false;
  // Pixel aspects that stretch 720 columns to the display shape. For PAL 720 * 16 / 15 = 768, and
  // 768 by 576 is 4:3; with 64 / 45 it is 1024 by 576, or 16:9. For NTSC 8 / 9 gives 640 by 480.
  s->aspect = format.ntsc ? (format.wide ? AVRational{32, 27} : AVRational{8, 9})
                          : (format.wide ? AVRational{64, 45} : AVRational{16, 15});
  s->encoder->sample_aspect_ratio = s->aspect;
  s->patched = true;
  if (avcodec_open2(s->encoder, codec, nullptr) < 0) return false;

  // Mixer.
  if (format.withMixer) {
    if (Withheld(kMixer)) return false;
    s->mixing = true;
  }

  // Multiplexer.
  if (Withheld(kMultiplexer)) return false;
  if (avformat_alloc_output_context2(&s->mux, nullptr, "avi", nullptr) < 0 || !s->mux) return false;
  s->video = avformat_new_stream(s->mux, nullptr);
  if (!s->video || avcodec_parameters_from_context(s->video->codecpar, s->encoder) < 0) return false;
  s->video->time_base = s->frameTime;
  s->video->avg_frame_rate = av_inv_q(s->frameTime);
  s->video->sample_aspect_ratio = s->aspect;
  if (format.channels > 0) {
    s->sound = avformat_new_stream(s->mux, nullptr);
    if (!s->sound) return false;
    AVCodecParameters* p = s->sound->codecpar;
    p->codec_type = AVMEDIA_TYPE_AUDIO;
    p->codec_id = AV_CODEC_ID_PCM_S16LE;
    p->sample_rate = format.sampleRate;
    av_channel_layout_default(&p->ch_layout, format.channels);
    p->bits_per_coded_sample = 16;
    p->block_align = 2 * format.channels;
    p->bit_rate = static_cast<int64_t>(format.sampleRate) * 16 * format.channels;
    s->sound->time_base = AVRational{1, format.sampleRate};
  }

  // Tee.
  if (Withheld(kTee)) return false;
  // O_TRUNC empties an existing file; a stage that fails before this point leaves that file
  // untouched.
  s->tee.fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (s->tee.fd < 0) return false;
  constexpr int kBuffer = 1 << 16;
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBuffer));
  if (!buffer) return false;
  // The callbacks get the address of the Tee inside State. It stays valid when s is moved into
  // m_state, because only the pointer moves and not the State.
  s->tee.io = avio_alloc_context(buffer, kBuffer, 1, &s->tee, nullptr, &Tee::Write, &Tee::Seek);
  if (!s->tee.io) {
    av_free(buffer);
    return false;
  }
  s->mux->pb = s->tee.io;
  if (avformat_write_header(s->mux, nullptr) < 0 || s->tee.failed) return false;
  s->headerWritten = true;
  m_state = std::move(s);
  return true;
}

bool CDvPipeline::WritePicture(const BITMAPINFOHEADER* picture, int64_t frame) {
  State* s = m_state.get();
  if (!s || !s->headerWritten || s->failed || !picture) return false;
  if (picture->biWidth != kWidth || std::abs(picture->biHeight) != s->height || picture->biBitCount != 24) return false;
  // The encoder may still hold a reference to the last picture's buffer; in that case the frame
  // gets a new one instead of being overwritten.
  if (av_frame_make_writable(s->yuv) < 0) return false;
  const int stride = static_cast<int>(LpbiStride(kWidth, 24));
  const uint8_t* pixels = GetLpbiPixels(const_cast<BITMAPINFOHEADER*>(picture));
  // Bottom-up rows: start at the last row and step back.
  const uint8_t* top = picture->biHeight > 0 ? pixels + static_cast<ptrdiff_t>(stride) * (s->height - 1) : pixels;
  const int step = picture->biHeight > 0 ? -stride : stride;
  const uint8_t* planes[1] = {top};
  const int strides[1] = {step};
  if (sws_scale(s->scaler, planes, strides, 0, s->height, s->yuv->data, s->yuv->linesize) != s->height) return false;
  s->yuv->pts = frame;
  s->yuv->sample_aspect_ratio = s->aspect;
  if (avcodec_send_frame(s->encoder, s->yuv) < 0) return false;
  return s->Drain();
}

bool CDvPipeline::WriteCompressed(const void* data, size_t size, int64_t frame) {
  State* s = m_state.get();
  if (!s || !s->headerWritten || s->failed || !s->mixing || !data) return false;
  // A DV25 frame of the file's norm, passed on as it stands.
  if (size != static_cast<size_t>(s->format.ntsc ? 120000 : 144000)) return false;
  AVPacket* packet = av_packet_alloc();
  if (!packet || av_new_packet(packet, static_cast<int>(size)) < 0) {
    av_packet_free(&packet);
    return false;
  }
  std::memcpy(packet->data, data, size);
  packet->flags |= AV_PKT_FLAG_KEY;
  return s->Mix(packet, frame);
}

bool CDvPipeline::WriteSound(const void* samples, DWORD count) {
  State* s = m_state.get();
  if (!s || !s->headerWritten || s->failed || !s->sound) return false;
  if (!count) return true;
  // count is per channel: 1920 in stereo makes 1920 * 2 * 2 = 7680 bytes, which last 40 ms at
  // 48000 Hz, one PAL frame.
  const int bytes = static_cast<int>(count) * 2 * s->format.channels;
  AVPacket* packet = av_packet_alloc();
  if (!packet || av_new_packet(packet, bytes) < 0) {
    av_packet_free(&packet);
    return false;
  }
  std::memcpy(packet->data, samples, static_cast<size_t>(bytes));
  packet->stream_index = s->sound->index;
  // Sound has no position argument. Its time is the number of samples written so far, so silence
  // has to be written too if the sound is to keep in step.
  packet->pts = packet->dts = s->soundSamples;
  packet->duration = count;
  packet->flags |= AV_PKT_FLAG_KEY;
  av_packet_rescale_ts(packet, AVRational{1, s->format.sampleRate}, s->sound->time_base);
  s->soundSamples += count;
  const bool ok = s->Mux(packet);
  av_packet_free(&packet);
  return ok;
}

bool CDvPipeline::Close() {
  // Takes the state away first, so the pipeline is closed whatever the outcome, and BytesPassed
  // answers 0 from here on.
  std::unique_ptr<State> s = std::move(m_state);
  if (!s || !s->headerWritten) return false;
  bool ok = !s->failed;
  if (ok && avcodec_send_frame(s->encoder, nullptr) >= 0) ok = s->Drain();
  if (ok) ok = s->FlushMixer();
  // The order matters: the trailer also writes packets libavformat still held for interleaving,
  // the flush then pushes its buffer through the tee, and only after that is tee.failed final and
  // the descriptor ready to be closed.
  if (av_write_trailer(s->mux) < 0) ok = false;
  avio_flush(s->tee.io);
  if (s->tee.failed) ok = false;
  if (::close(s->tee.fd) != 0) ok = false;
  s->tee.fd = -1;
  return ok;
}
