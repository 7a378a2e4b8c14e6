/*
 * Hands out a DV file's stored frames and the matching stretches of 16-bit PCM sound by time,
 * without decoding the pictures. Open checks the picture stream and opens the same file a second
 * time for the sound; the format queries answer from what it found. ReadSample turns a time into a
 * frame number, which selects a picture through ReadVideoFrame or a range of samples through
 * FillSound. Each demuxer's position is tracked apart, so reads in order need no seek. Both paths
 * share packet_ and must leave it unreferenced when they return.
 */
#include "formats/video/DvSampleReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "formats/audio/AudioReader.h"
#include "formats/audio/MediaInput.h"
#include "formats/video/VideoStream.h"
#include "platform/media/WaveFormatEx.h"
#include "platform/media/dshow/FilterBase.h"

namespace {

// ReadSample compares a stored frame with these sizes exactly, so a DV frame of any other size is
// refused.
constexpr LONG kPalFrameBytes = 144000;
constexpr LONG kNtscFrameBytes = 120000;
// A sound read further ahead than this seeks instead of reading on.
constexpr int64_t kSoundReadAheadSeconds = 2;

// Stamps are counted from here, so that frame 0 and sample 0 fall on the stream's own first stamp.
int64_t StartOf(const AVStream* stream) { return stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0; }

}  // namespace

CDvSampleReader::~CDvSampleReader() { Close(); }

// Can be repeated, as the libav calls null the pointers they free. The frame rate and sound format
// keep their last values.
void CDvSampleReader::Close() {
  avformat_close_input(&video_);
  avformat_close_input(&sound_);
  av_packet_free(&packet_);
  videoStream_ = soundStream_ = -1;
  nextFrame_ = -1;
  frame_.clear();
  soundBuffer_.clear();
  soundOut_.clear();
  soundStart_ = 0;
  soundEnded_ = false;
  frameBytes_ = 0;
}

HRESULT CDvSampleReader::Open(const char* path, bool* hasSound) {
  Close();
  if (hasSound) *hasSound = false;
  if (!path || !*path) return E_INVALIDARG;
  if (JxOpenMediaInput(&video_, path) < 0) return VFW_E_INVALID_FILE_FORMAT;
  if (avformat_find_stream_info(video_, nullptr) < 0) {
    Close();
    return VFW_E_INVALID_FILE_FORMAT;
  }
  videoStream_ = av_find_best_stream(video_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const AVCodecParameters* picture = videoStream_ >= 0 ? video_->streams[videoStream_]->codecpar : nullptr;
  // The height alone decides between PAL and NTSC.
  if (!picture || picture->codec_id != AV_CODEC_ID_DVVIDEO || (picture->height != 576 && picture->height != 480)) {
    Close();
    return VFW_E_UNSUPPORTED_VIDEO;
  }
  const bool pal = picture->height == 576;
  frameBytes_ = pal ? kPalFrameBytes : kNtscFrameBytes;
  // The rate comes from the system, not from the container: 1000 * 1001 / 30000 gives about 33.367
  // ms for NTSC, 40 ms for PAL.
  rateNum_ = pal ? 25 : 30000;
  rateDen_ = pal ? 1 : 1001;
  frameMs_ = 1000.0 * rateDen_ / rateNum_;
  packet_ = av_packet_alloc();
  if (!packet_) {
    Close();
    return E_OUTOFMEMORY;
  }
  // The demuxer still stands at the beginning, so a first request for frame 0 reads without a
  // seek.
  nextFrame_ = 0;
  const int sound = av_find_best_stream(video_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  const AVCodecParameters* audio = sound >= 0 ? video_->streams[sound]->codecpar : nullptr;
  if (audio && audio->codec_id == AV_CODEC_ID_PCM_S16LE && audio->sample_rate > 0 &&
      audio->ch_layout.nb_channels > 0) {
    // The sound is read through a demuxer of its own so that it can run
    // ahead of or behind the pictures.
    if (JxOpenMediaInput(&sound_, path) >= 0 && avformat_find_stream_info(sound_, nullptr) >= 0 &&
        sound < static_cast<int>(sound_->nb_streams)) {
      // The index found in video_ is used for sound_ too, since both demux the same file; the
      // bound check above covers a second opening that lists fewer streams.
      soundStream_ = sound;
      sampleRate_ = audio->sample_rate;
      channels_ = audio->ch_layout.nb_channels;
      for (unsigned i = 0; i < sound_->nb_streams; ++i)
        sound_->streams[i]->discard = static_cast<int>(i) == sound ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    } else {
      // Failing here does not fail Open: soundStream_ stays -1 and the file is served as pictures
      // only.
      avformat_close_input(&sound_);
    }
  }
  if (hasSound) *hasSound = soundStream_ >= 0;
  return S_OK;
}

HRESULT CDvSampleReader::GetAllocatorProperties(DWORD stream, ALLOCATOR_PROPERTIES* properties) const {
  if (!properties) return E_POINTER;
  if (!IsOpen()) return VFW_E_WRONG_STATE;
  if (stream == 0) {
    *properties = {1, frameBytes_, 1, 0};
    return S_OK;
  }
  if (stream != 1 || soundStream_ < 0) return VFW_E_NOT_FOUND;
  // Rounded up to hold the longest span: 48000 Hz at NTSC is 1601.6 sample frames a picture, so
  // 1602, or 6408 bytes in stereo.
  const auto frames = static_cast<LONG>(std::ceil(sampleRate_ * frameMs_ / 1000.0));
  *properties = {1, frames * channels_ * 2, 1, 0};
  return S_OK;
}

HRESULT CDvSampleReader::GetMediaType(DWORD stream, AM_MEDIA_TYPE* type) const {
  if (!type) return E_POINTER;
  if (!IsOpen()) return VFW_E_WRONG_STATE;
  ALLOCATOR_PROPERTIES properties{};
  // Also validates the stream number: past this point it is 0, or 1 with sound open.
  const HRESULT hr = GetAllocatorProperties(stream, &properties);
  if (FAILED(hr)) return hr;
  if (stream == 0) {
    JxMediaType video(MEDIATYPE_Video, MEDIASUBTYPE_dvsd, FORMAT_VideoInfo);
    const AVCodecParameters* picture = video_->streams[videoStream_]->codecpar;
    VIDEOINFOHEADER info{};
    info.rcSource = {0, 0, picture->width, picture->height};
    info.rcTarget = info.rcSource;
    // In units of 100 ns, with the fraction cut off: 400000 for PAL, 333666 for NTSC.
    info.AvgTimePerFrame = static_cast<REFERENCE_TIME>(frameMs_ * 10000.0);
    info.dwBitRate = static_cast<DWORD>(frameBytes_ * 8.0 * 1000.0 / frameMs_);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = picture->width;
    info.bmiHeader.biHeight = picture->height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = MEDIASUBTYPE_dvsd.Data1;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(frameBytes_);
    video.SetFormat(&info, sizeof info);
    video.Get().bFixedSizeSamples = TRUE;
    video.Get().lSampleSize = static_cast<ULONG>(frameBytes_);
    return CopyMediaType(type, &video.Get());
  }
  JxMediaType sound(MEDIATYPE_Audio, MEDIASUBTYPE_PCM, FORMAT_WaveFormatEx);
  WAVEFORMATEX wave{};
  wave.wFormatTag = 1;
  wave.nChannels = static_cast<WORD>(channels_);
  wave.nSamplesPerSec = static_cast<DWORD>(sampleRate_);
  wave.wBitsPerSample = 16;
  wave.nBlockAlign = static_cast<WORD>(channels_ * 2);
  wave.nAvgBytesPerSec = wave.nSamplesPerSec * wave.nBlockAlign;
  sound.SetFormat(&wave, sizeof wave);
  sound.Get().bFixedSizeSamples = TRUE;
  sound.Get().lSampleSize = static_cast<ULONG>(properties.cbBuffer);
  return CopyMediaType(type, &sound.Get());
}

// True only when frame_ holds exactly the frame asked for. After a seek it reads forward, passing
// over earlier frames.
bool CDvSampleReader::ReadVideoFrame(int64_t frame) {
  AVStream* stream = video_->streams[videoStream_];
  const AVRational period{rateDen_, rateNum_};
  if (frame != nextFrame_) {
    const int64_t at = StartOf(stream) + av_rescale_q(frame, period, stream->time_base);
    if (av_seek_frame(video_, videoStream_, at, AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(video_, videoStream_, at, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) < 0)
      return false;
    // The position is unknown until a packet's stamp tells it.
    nextFrame_ = -1;
  }
  while (av_read_frame(video_, packet_) >= 0) {
    if (packet_->stream_index != videoStream_) {
      av_packet_unref(packet_);
      continue;
    }
    int64_t index = nextFrame_;
    if (packet_->pts != AV_NOPTS_VALUE)
      index = av_rescale_q_rnd(packet_->pts - StartOf(stream), stream->time_base, period,
                               static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
    if (index < 0) index = nextFrame_ < 0 ? 0 : nextFrame_;
    // Set before the frame is judged, so the position stays right for passed-over and cut frames
    // as well.
    nextFrame_ = index + 1;
    if (index < frame) {
      av_packet_unref(packet_);
      continue;
    }
    // A frame that runs past the file's end was cut off: the demuxer fills
    // up a plain stream's last frame with what its buffer held before.
    const int64_t fileSize = video_->pb ? avio_size(video_->pb) : -1;
    // With a file of 1000000 bytes, a packet of 144000 at 900000 would end at 1044000 and counts
    // as cut. An unknown position or file size skips the test.
    const bool cut = packet_->pos >= 0 && fileSize > 0 && packet_->pos + packet_->size > fileSize;
    if (cut)
      frame_.clear();
    else
      frame_.assign(packet_->data, packet_->data + packet_->size);
    av_packet_unref(packet_);
    return index == frame && !cut;
  }
  // At the end or on a read error no position is kept, so the next request seeks.
  nextFrame_ = -1;
  return false;
}

// Keeps soundBuffer_ as one unbroken run of whole sample frames starting at soundStart_. Succeeds
// once the sample at first is there, even if the file ends before end.
bool CDvSampleReader::FillSound(int64_t first, int64_t end) {
  const size_t frameSize = static_cast<size_t>(channels_) * 2;
  auto bufferedEnd = [&] { return soundStart_ + static_cast<int64_t>(soundBuffer_.size() / frameSize); };
  AVStream* stream = sound_->streams[soundStream_];
  const AVRational sampleBase{1, sampleRate_};
  // Going back before the buffer needs a seek, as does a jump of over two seconds past its end
  // (96000 sample frames at 48000 Hz).
  if (first < soundStart_ || first > bufferedEnd() + kSoundReadAheadSeconds * sampleRate_) {
    const int64_t at = StartOf(stream) + av_rescale_q(first, sampleBase, stream->time_base);
    if (av_seek_frame(sound_, soundStream_, at, AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(sound_, soundStream_, at, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) < 0)
      return false;
    soundBuffer_.clear();
    // Marks the start as unknown; the first packet read sets it. bufferedEnd means nothing until
    // then, hence the order of the tests in the loop.
    soundStart_ = -1;
    soundEnded_ = false;
  }
  while (!soundEnded_ && (soundStart_ < 0 || bufferedEnd() < end)) {
    if (av_read_frame(sound_, packet_) < 0) {
      soundEnded_ = true;
      break;
    }
    if (packet_->stream_index != soundStream_) {
      av_packet_unref(packet_);
      continue;
    }
    int64_t at = soundStart_ < 0 ? 0 : bufferedEnd();
    if (packet_->pts != AV_NOPTS_VALUE) at = av_rescale_q(packet_->pts - StartOf(stream), stream->time_base, sampleBase);
    if (soundStart_ < 0) soundStart_ = at;
    const uint8_t* data = packet_->data;
    size_t size = static_cast<size_t>(packet_->size) - static_cast<size_t>(packet_->size) % frameSize;
    // Stamps decide where a packet goes. With sound buffered up to 1920, a packet at 2000 is
    // preceded by 80 sample frames of silence, and one at 1900 loses its first 20.
    const int64_t gap = at - bufferedEnd();
    if (gap > 0) {
      soundBuffer_.insert(soundBuffer_.end(), static_cast<size_t>(gap) * frameSize, 0);
    } else if (gap < 0) {
      const size_t overlap = std::min(size, static_cast<size_t>(-gap) * frameSize);
      data += overlap;
      size -= overlap;
    }
    soundBuffer_.insert(soundBuffer_.end(), data, data + size);
    av_packet_unref(packet_);
  }
  // What lies before the asked time is not needed again.
  if (soundStart_ >= 0 && first > soundStart_) {
    // Trimming keeps the buffer small and makes it begin exactly at first, which ReadSample relies
    // on when it copies from the front.
    const size_t drop = std::min(soundBuffer_.size(), static_cast<size_t>(first - soundStart_) * frameSize);
    soundBuffer_.erase(soundBuffer_.begin(), soundBuffer_.begin() + static_cast<std::ptrdiff_t>(drop));
    soundStart_ += static_cast<int64_t>(drop / frameSize);
  }
  return soundStart_ >= 0 && soundStart_ <= first && bufferedEnd() > first;
}

// The time is rounded to the nearest frame start: at NTSC, 16 ms gives frame 0 and 17 ms frame 1.
HRESULT CDvSampleReader::ReadSample(DWORD stream, LONGLONG positionMs, const BYTE** data, LONG* size) {
  if (data) *data = nullptr;
  if (size) *size = 0;
  if (!data || !size) return E_POINTER;
  if (!IsOpen()) return VFW_E_WRONG_STATE;
  if (positionMs < 0) return E_INVALIDARG;
  // The frame shown at the time.
  const auto frame = static_cast<int64_t>(std::floor(static_cast<double>(positionMs) / frameMs_ + 0.5));
  if (stream == 0) {
    // A frame cut short (a damaged or truncated file) is no DV frame.
    if (!ReadVideoFrame(frame) || frame_.size() != static_cast<size_t>(frameBytes_)) return VFW_E_NOT_FOUND;
    *data = frame_.data();
    *size = static_cast<LONG>(frame_.size());
    return S_OK;
  }
  if (stream != 1 || soundStream_ < 0) return VFW_E_NOT_FOUND;
  // The sound of that frame's span, in whole sample frames.
  const int64_t first = frame * sampleRate_ * rateDen_ / rateNum_;
  // The same formula gives both bounds, so spans meet without gap or overlap: 48000 Hz NTSC runs 0
  // to 1601, then 1601 to 3203.
  const int64_t end = (frame + 1) * sampleRate_ * rateDen_ / rateNum_;
  if (!FillSound(first, end)) return VFW_E_NOT_FOUND;
  const size_t frameSize = static_cast<size_t>(channels_) * 2;
  const size_t have = soundBuffer_.size() / frameSize;
  // The last span of a file may come out shorter than asked.
  const size_t count = std::min(have, static_cast<size_t>(end - first));
  // Copied out because the next FillSound shifts or clears soundBuffer_, while the caller's
  // pointer must last until the next sound read.
  soundOut_.assign(soundBuffer_.begin(), soundBuffer_.begin() + static_cast<std::ptrdiff_t>(count * frameSize));
  *data = soundOut_.data();
  *size = static_cast<LONG>(soundOut_.size());
  return S_OK;
}
