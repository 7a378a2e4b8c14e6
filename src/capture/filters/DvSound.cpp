#include "capture/filters/DvSound.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cstring>

namespace {

// Large enough for a whole frame of either standard, so that the demuxer's
// look at the first frame's header stays within what was read.
constexpr int kIoBufferBytes = 144000;

}  // namespace

CDvSoundReader::~CDvSoundReader() { Reset(); }

void CDvSoundReader::Reset() {
  if (format_) avformat_close_input(&format_);
  if (io_) {
    av_freep(&io_->buffer);
    avio_context_free(&io_);
  }
  av_packet_free(&packet_);
  frame_ = nullptr;
  left_ = 0;
  failed_ = false;
  samples_.clear();
  rate_ = channels_ = 0;
}

int CDvSoundReader::ReadPacket(void* opaque, uint8_t* buffer, int size) {
  auto* self = static_cast<CDvSoundReader*>(opaque);
  // Only the frame handed over: the demuxer never reads ahead into the next.
  if (self->left_ == 0) return AVERROR_EOF;
  const size_t n = std::min(self->left_, static_cast<size_t>(size));
  std::memcpy(buffer, self->frame_, n);
  self->frame_ += n;
  self->left_ -= n;
  return static_cast<int>(n);
}

bool CDvSoundReader::Open() {
  auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferBytes));
  if (!buffer) return false;
  io_ = avio_alloc_context(buffer, kIoBufferBytes, 0, this, &CDvSoundReader::ReadPacket, nullptr, nullptr);
  if (!io_) {
    av_free(buffer);
    return false;
  }
  format_ = avformat_alloc_context();
  packet_ = av_packet_alloc();
  if (!format_ || !packet_) return false;
  format_->pb = io_;
  format_->flags |= AVFMT_FLAG_CUSTOM_IO;
  if (avformat_open_input(&format_, nullptr, av_find_input_format("dv"), nullptr) < 0) {
    format_ = nullptr;  // freed by the failed open
    return false;
  }
  return true;
}

bool CDvSoundReader::Read(const uint8_t* frame, size_t size) {
  samples_.clear();
  if (!frame || size == 0 || failed_) return false;
  frame_ = frame;
  left_ = size;
  if (!format_ && !Open()) {
    failed_ = true;
    return false;
  }
  // One frame gives its picture first, then the sound of each pair; the read
  // after them finds the frame used up.
  bool first = true;
  while (av_read_frame(format_, packet_) >= 0) {
    const AVStream* stream = format_->streams[packet_->stream_index];
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && first) {
      first = false;
      const auto* data = reinterpret_cast<const int16_t*>(packet_->data);
      samples_.assign(data, data + packet_->size / 2);
      rate_ = stream->codecpar->sample_rate;
      channels_ = stream->codecpar->ch_layout.nb_channels;
    }
    av_packet_unref(packet_);
  }
  // The end of the frame is not the end of the stream: the next frame reads
  // on.
  io_->eof_reached = 0;
  io_->error = 0;
  left_ = 0;
  return !samples_.empty();
}
