/*
 * Writes the sound and video files the reader tests open, with content that can be computed again
 * for comparison. WAV and AIFF files are assembled byte by byte in memory from the SampleAt
 * pattern, Ogg Vorbis goes through libvorbis, and the other formats through the FFmpeg libraries.
 * The FFmpeg writers share one sequence: open the encoders and streams, write the header, feed
 * frames through FixtureDrain, flush with a null frame, then write the trailer. FrameIndexOfGrey
 * reads a frame number back from the grey level WriteVideo gave the picture.
 */
#include "formats/support/ReaderFixtures.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace readerfix {
namespace {

// Appends the lowest `bytes` bytes of the value, low byte first; higher bits are dropped, so
// negative samples may be passed after a cast to an unsigned type.
void PutLe(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// The same with the high byte first, as AIFF needs it.
void PutBe(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutText(std::vector<uint8_t>& out, const char* text) { out.insert(out.end(), text, text + std::strlen(text)); }

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

// A ramp that differs between channels and stays within -30000 to 29999. Frame 0 is -30000 in
// channel 0 and -28999 in channel 1, and frame 1 of channel 0 is -29963, so swapped channels or a
// shift by one frame show up. The pattern repeats after 60000 frames.
int16_t SampleAt(int64_t frame, int channel) {
  return static_cast<int16_t>(((frame * 37 + channel * 1001) % 60000) - 30000);
}

std::vector<uint8_t> MakePcm(const WavRecipe& s) {
  std::vector<uint8_t> out;
  for (int64_t f = 0; f < s.frames; ++f)
    for (int c = 0; c < s.channels; ++c) {
      const int v = SampleAt(f, c);
      if (s.tag == 3 && s.bits == 32) {
        // Dividing by 32768 maps the 16-bit range to -1 up to 1: -30000 becomes about -0.9155. The
        // bits are then copied into an integer so that PutLe can fix the byte order.
        float x = static_cast<float>(v) / 32768.0f;
        uint32_t u;
        std::memcpy(&u, &x, 4);
        PutLe(out, u, 4);
      } else if (s.tag == 3 && s.bits == 64) {
        double x = v / 32768.0;
        uint64_t u;
        std::memcpy(&u, &x, 8);
        PutLe(out, u, 8);
      } else if (s.bits == 8) {
        // WAV stores 8-bit samples unsigned with silence at 128: -30000 >> 8 is -118, which is
        // stored as 10.
        out.push_back(static_cast<uint8_t>((v >> 8) + 128));
      } else if (s.bits == 16) {
        PutLe(out, static_cast<uint16_t>(v), 2);
      } else if (s.bits == 24) {
        // The 16-bit value fills the upper two bytes and the channel number the lowest, so a
        // reader that drops the low byte or mixes up channels can be told apart.
        PutLe(out, static_cast<uint32_t>(v * 256 + (c & 0x7F)), 3);
      } else {
        PutLe(out, static_cast<uint32_t>(v * 65536 + c), 4);
      }
    }
  return out;
}

std::vector<uint8_t> MakeWav(const WavRecipe& s) {
  const std::vector<uint8_t> pcm = MakePcm(s);
  std::vector<uint8_t> fmt;
  // Bytes of one frame over all channels: 2 channels of 16 bits give 4.
  const int block = s.channels * s.bits / 8;
  // An extensible header carries 0xFFFE here and the real format tag at the start of the
  // sub-format further down.
  PutLe(fmt, s.extensible ? 0xFFFE : s.tag, 2);
  PutLe(fmt, s.channels, 2);
  PutLe(fmt, s.rate, 4);
  PutLe(fmt, static_cast<uint64_t>(s.rate) * block, 4);
  PutLe(fmt, block, 2);
  PutLe(fmt, s.bits, 2);
  if (s.extensible) {
    // The number of bytes that follow in this chunk: 2 for the valid bits, 4 for the channel mask
    // and 16 for the GUID.
    PutLe(fmt, 22, 2);
    PutLe(fmt, s.bits, 2);
    // One bit for each channel from the lowest up: 2 channels give 3, 6 channels give 63.
    PutLe(fmt, (1u << s.channels) - 1, 4);
    PutLe(fmt, s.tag, 4);  // the sub-format GUID: tag, then the fixed tail
    const uint8_t tail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    fmt.insert(fmt.end(), tail, tail + 12);
  } else if (s.tag != 1) {
    // Formats other than plain PCM have a field for the size of extra data, here with nothing
    // after it.
    PutLe(fmt, 0, 2);
  }
  std::vector<uint8_t> body;
  PutText(body, "WAVE");
  auto chunk = [&](const char* id, const std::vector<uint8_t>& data) {
    PutText(body, id);
    PutLe(body, data.size(), 4);
    body.insert(body.end(), data.begin(), data.end());
    // RIFF chunks start at even offsets. The padding byte isn't counted in the chunk's own size,
    // but it is part of the RIFF size written at the end.
    if (data.size() & 1) body.push_back(0);
  };
  if (s.dataBeforeFmt) chunk("data", pcm);
  chunk("fmt ", fmt);
  // Three bytes are an odd length, so a reader that skips this chunk without its padding byte
  // looks for the next chunk one byte too early.
  if (s.oddChunkBeforeData) chunk("junk", {1, 2, 3});
  if (!s.dataBeforeFmt) chunk("data", pcm);
  std::vector<uint8_t> out;
  PutText(out, "RIFF");
  PutLe(out, body.size(), 4);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

void WriteWav(const std::string& path, const WavRecipe& recipe) { WriteBytes(path, MakeWav(recipe)); }

std::vector<uint8_t> MakeAiff(const AiffRecipe& s) {
  const bool aifc = !s.compression.empty();
  const bool isFloat = s.compression == "fl32";
  const bool little = s.compression == "sowt";
  // The sample size is rounded up to whole bytes, so 12 bits take 2.
  const int width = isFloat ? 4 : (s.bits + 7) / 8;
  std::vector<uint8_t> ssnd;
  // The sound data starts with two 32-bit fields, offset and block size, both zero here.
  PutBe(ssnd, 0, 4);
  PutBe(ssnd, 0, 4);
  for (int64_t f = 0; f < s.frames; ++f)
    for (int c = 0; c < s.channels; ++c) {
      const int v = SampleAt(f, c);
      if (isFloat) {
        float x = static_cast<float>(v) / 32768.0f;
        uint32_t u;
        std::memcpy(&u, &x, 4);
        PutBe(ssnd, u, 4);
      } else if (width == 1) {
        // Unlike WAV, AIFF keeps 8-bit samples signed, so no 128 is added.
        ssnd.push_back(static_cast<uint8_t>(static_cast<int8_t>(v >> 8)));
      } else if (little) {
        PutLe(ssnd, static_cast<uint16_t>(v), 2);
      } else {
        // Moves the 16-bit value to the top of the wider sample: for 3 bytes, 1 becomes 256 and is
        // stored as 00 01 00. With 2 bytes the shift is zero.
        const uint64_t wide = static_cast<uint32_t>(static_cast<int32_t>(v) << (8 * (width - 2)));
        PutBe(ssnd, wide, width);
      }
    }
  std::vector<uint8_t> comm;
  PutBe(comm, s.channels, 2);
  PutBe(comm, static_cast<uint64_t>(s.frames), 4);
  PutBe(comm, isFloat ? 32 : s.bits, 2);
  // The rate as an 80-bit extended number.
  int exponent = 0;
  // The leading one bit is moved to the top of the mantissa, and the exponent is lowered by the
  // number of shifts. 44100 needs 48 shifts, so the stored exponent is 16383 + 63 - 48 = 16398.
  // The rate must not be zero, as the loop ends only when a set bit reaches the top.
  uint64_t mantissa = static_cast<uint64_t>(s.rate);
  while (!(mantissa & 0x8000000000000000ull)) {
    mantissa <<= 1;
    ++exponent;
  }
  PutBe(comm, 16383 + 63 - exponent, 2);
  PutBe(comm, mantissa, 8);
  if (aifc) {
    PutText(comm, s.compression.c_str());
    // The compression name is a string with a leading count; a zero count and one padding byte
    // make an empty name of even length.
    comm.push_back(0);
    comm.push_back(0);
  }
  std::vector<uint8_t> body;
  PutText(body, aifc ? "AIFC" : "AIFF");
  auto chunk = [&](const char* id, const std::vector<uint8_t>& data) {
    PutText(body, id);
    PutBe(body, data.size(), 4);
    body.insert(body.end(), data.begin(), data.end());
    if (data.size() & 1) body.push_back(0);
  };
  chunk("COMM", comm);
  chunk("SSND", ssnd);
  std::vector<uint8_t> out;
  PutText(out, "FORM");
  PutBe(out, body.size(), 4);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

bool WriteOggVorbis(const std::string& path, int channels, int rate, int64_t frames,
                    const std::vector<std::string>& comments) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, rate, 0.3f) != 0) return false;
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  for (const std::string& comment : comments) vorbis_comment_add(&vc, comment.c_str());
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  // Each logical Ogg stream needs a serial number; a fixed one keeps it the same in every file.
  ogg_stream_init(&os, 1234);
  ogg_packet h1, h2, h3;
  vorbis_analysis_headerout(&vd, &vc, &h1, &h2, &h3);
  ogg_stream_packetin(&os, &h1);
  ogg_stream_packetin(&os, &h2);
  ogg_stream_packetin(&os, &h3);
  ogg_page og;
  // Flushing forces the three header packets out even if they don't fill a page, so the sound data
  // begins on a new page as Vorbis requires.
  while (ogg_stream_flush(&os, &og)) {
    std::fwrite(og.header, 1, og.header_len, f);
    std::fwrite(og.body, 1, og.body_len, f);
  }
  int64_t done = 0;
  bool eos = false;
  while (!eos) {
    // Up to 1024 frames at a time: 2500 frames go in as 1024, 1024 and 452, and the next pass
    // finds nothing left.
    const int n = static_cast<int>(std::min<int64_t>(1024, frames - done));
    if (n <= 0) {
      // Zero frames tell the encoder that the input has ended; it then marks its last packet, and
      // the page holding that packet ends the outer loop.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, n);
      for (int i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
          buffer[c][i] = 0.5f * std::sin(static_cast<float>(done + i) * 0.05f * (c + 1));
      vorbis_analysis_wrote(&vd, n);
      done += n;
    }
    // One write may complete no block or several, and a block may yield packets only later, so
    // each stage is emptied before more sound is fed in.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og)) {
          std::fwrite(og.header, 1, og.header_len, f);
          std::fwrite(og.body, 1, og.body_len, f);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
  }
  // Taken down in the reverse order of the setup; the info structure goes last because the encoder
  // state refers to it.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  std::fclose(f);
  return true;
}

namespace {

// One encoder and the stream its packets go to. The writer that fills it must free ctx, while
// stream belongs to the format context and goes with it. The audio code counts the samples sent so
// far in `next`.
struct FixtureEncoder {
  AVCodecContext* ctx = nullptr;
  AVStream* stream = nullptr;
  int64_t next = 0;
};

// Sends one frame and writes the packets that are ready, which may be none, as encoders hold
// frames back. A null frame ends the input and brings out the rest; after that the encoder takes
// no more frames.
bool FixtureDrain(AVFormatContext* oc, FixtureEncoder& e, AVFrame* frame) {
  if (avcodec_send_frame(e.ctx, frame) < 0) return false;
  AVPacket* pkt = av_packet_alloc();
  while (avcodec_receive_packet(e.ctx, pkt) == 0) {
    // Packets come in the encoder's time base, but the muxer may have chosen another one for the
    // stream when the header was written.
    av_packet_rescale_ts(pkt, e.ctx->time_base, e.stream->time_base);
    pkt->stream_index = e.stream->index;
    // This call takes over the packet's data and leaves the packet blank, so the same one can be
    // filled again.
    av_interleaved_write_frame(oc, pkt);
  }
  av_packet_free(&pkt);
  return true;
}

bool FixtureOpenAudio(AVFormatContext* oc, FixtureEncoder& e, const char* codecName, int channels, int rate) {
  const AVCodec* codec = avcodec_find_encoder_by_name(codecName);
  if (!codec) return false;
  e.stream = avformat_new_stream(oc, nullptr);
  e.ctx = avcodec_alloc_context3(codec);
  e.ctx->sample_rate = rate;
  av_channel_layout_default(&e.ctx->ch_layout, channels);
  // The first format the encoder lists is used; FixtureAudioFrames has to know how to fill it.
  e.ctx->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
  e.ctx->bit_rate = 128000;
  e.ctx->time_base = AVRational{1, rate};
  // Such containers keep the codec setup in the file header, not in the packets. The flag has an
  // effect only if it is set before the encoder is opened.
  if (oc->oformat->flags & AVFMT_GLOBALHEADER) e.ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(e.ctx, codec, nullptr) < 0) return false;
  // Copied after opening, because only then does the context hold the setup data the encoder
  // produced.
  avcodec_parameters_from_context(e.stream->codecpar, e.ctx);
  e.stream->time_base = e.ctx->time_base;
  return true;
}

bool FixtureAudioFrames(AVFormatContext* oc, FixtureEncoder& e, int64_t frames) {
  // Encoders without a fixed frame size report 0 and get 1024 samples at a time.
  const int chunk = e.ctx->frame_size > 0 ? e.ctx->frame_size : 1024;
  AVFrame* frame = av_frame_alloc();
  for (int64_t done = 0; done < frames; done += chunk) {
    frame->nb_samples = static_cast<int>(std::min<int64_t>(chunk, frames - done));
    // An encoder with a fixed frame size gets a full last frame too, filled with more of the same
    // tone. The sound can so become longer than asked: with frames of 1152, a request for 2000
    // gives 2304.
    if (e.ctx->frame_size > 0 && !(e.ctx->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE))
      frame->nb_samples = chunk;
    frame->format = e.ctx->sample_fmt;
    av_channel_layout_copy(&frame->ch_layout, &e.ctx->ch_layout);
    frame->sample_rate = e.ctx->sample_rate;
    // Allocates from the format, layout and sample count set above, so those must come first.
    av_frame_get_buffer(frame, 0);
    av_frame_make_writable(frame);
    const int ch = e.ctx->ch_layout.nb_channels;
    for (int i = 0; i < frame->nb_samples; ++i)
      for (int c = 0; c < ch; ++c) {
        const float v = 0.4f * std::sin(static_cast<float>(done + i) * 0.03f * (c + 1));
        // Interleaved formats put all channels into data[0], planar ones each channel into its own
        // data[c]. The tone's amplitude of 0.4 keeps the scaled values well within the integer
        // ranges.
        switch (e.ctx->sample_fmt) {
          case AV_SAMPLE_FMT_S16: reinterpret_cast<int16_t*>(frame->data[0])[i * ch + c] = static_cast<int16_t>(v * 32767); break;
          case AV_SAMPLE_FMT_S16P: reinterpret_cast<int16_t*>(frame->data[c])[i] = static_cast<int16_t>(v * 32767); break;
          case AV_SAMPLE_FMT_FLTP: reinterpret_cast<float*>(frame->data[c])[i] = v; break;
          case AV_SAMPLE_FMT_S32P: reinterpret_cast<int32_t*>(frame->data[c])[i] = static_cast<int32_t>(v * 2.1e9f); break;
          default: break;
        }
      }
    // The time base is one sample, so the running sample count is the time stamp.
    frame->pts = e.next;
    e.next += frame->nb_samples;
    if (!FixtureDrain(oc, e, frame)) return false;
    // Releases the buffer and resets the fields, so that the next pass can set up the frame again.
    av_frame_unref(frame);
  }
  av_frame_free(&frame);
  return true;
}

}  // namespace

bool WriteMp3(const std::string& path, int channels, int rate, int64_t frames) {
  return WriteEncodedAudio(path, "mp3", "libmp3lame", channels, rate, frames);
}

bool WriteEncodedAudio(const std::string& path, const char* container, const char* codec, int channels, int rate,
                       int64_t frames) {
  AVFormatContext* oc = nullptr;
  if (avformat_alloc_output_context2(&oc, nullptr, container, path.c_str()) < 0) return false;
  FixtureEncoder a;
  // The order counts: the stream must exist before the header is written, and the null frame must
  // bring out the last packets before the trailer. The first step that fails skips the rest, and
  // the cleanup below runs either way.
  bool ok = FixtureOpenAudio(oc, a, codec, channels, rate) && avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 &&
            avformat_write_header(oc, nullptr) >= 0 && FixtureAudioFrames(oc, a, frames) &&
            FixtureDrain(oc, a, nullptr) && av_write_trailer(oc) >= 0;
  avcodec_free_context(&a.ctx);
  if (oc->pb) avio_closep(&oc->pb);
  avformat_free_context(oc);
  return ok;
}

namespace {

// One 8-bit planar YUV pixel of an RGB colour (studio range).
void BeachPixel(AVFrame* frame, const AVPixFmtDescriptor* desc, int x, int y, const unsigned char* rgb) {
  // The weights map 0 to 255 onto 16 to 235 for luma, and the half added to each offset makes the
  // cast round. White gives 235.5 and is stored as 235; any grey gives 128 in both chroma planes,
  // as their weights add up to zero.
  const double r = rgb[0], g = rgb[1], b = rgb[2];
  frame->data[0][y * frame->linesize[0] + x] = static_cast<uint8_t>(16.5 + 0.257 * r + 0.504 * g + 0.098 * b);
  // Chroma planes may be smaller than the luma plane, so only the top left pixel of each block
  // sets the chroma: with halved width and height, the one where x and y are both even.
  if (x % (1 << desc->log2_chroma_w) || y % (1 << desc->log2_chroma_h) || !frame->data[1] || !frame->data[2]) return;
  const int cx = x >> desc->log2_chroma_w, cy = y >> desc->log2_chroma_h;
  frame->data[1][cy * frame->linesize[1] + cx] = static_cast<uint8_t>(128.5 - 0.148 * r - 0.291 * g + 0.439 * b);
  frame->data[2][cy * frame->linesize[2] + cx] = static_cast<uint8_t>(128.5 + 0.439 * r - 0.368 * g - 0.071 * b);
}

void BeachPicture(AVFrame* frame, const AVPixFmtDescriptor* desc, const VideoRecipe& s, int n) {
  const int side = std::max(1, s.height / 6), top = s.height / 8;
  // The square moves from the left edge to the right edge over the whole video. With a width of
  // 320, a side of 40 and 25 frames it starts at 0 and ends at 280. A single frame stays at 0,
  // which avoids dividing by zero.
  const int left = s.frames > 1 ? n * (s.width - side) / (s.frames - 1) : 0;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) {
      // The picture is three bands; at a height of 240 they are rows 0 to 107, 108 to 167 and the
      // rest. The square covers rows 30 to 69 there, inside the top band.
      const unsigned char* colour = y < s.height * 45 / 100 ? kBeachSky : y < s.height * 70 / 100 ? kBeachSea : kBeachSand;
      if (x >= left && x < left + side && y >= top && y < top + side) colour = kBeachSun;
      BeachPixel(frame, desc, x, y, colour);
    }
}

}  // namespace

bool WriteVideo(const std::string& path, const VideoRecipe& s) {
  AVFormatContext* oc = nullptr;
  if (avformat_alloc_output_context2(&oc, nullptr, s.container.c_str(), path.c_str()) < 0) return false;
  const AVCodec* codec = avcodec_find_encoder_by_name(s.codec.c_str());
  if (!codec) return false;
  FixtureEncoder v;
  v.stream = avformat_new_stream(oc, nullptr);
  v.ctx = avcodec_alloc_context3(codec);
  v.ctx->width = s.width;
  v.ctx->height = s.height;
  // One tick is one frame, so the frame number can serve as the time stamp below.
  v.ctx->time_base = AVRational{s.fpsDen, s.fpsNum};
  v.ctx->framerate = AVRational{s.fpsNum, s.fpsDen};
  v.ctx->gop_size = s.gop;
  v.ctx->max_b_frames = s.bFrames;
  v.ctx->pix_fmt = codec->pix_fmts ? codec->pix_fmts[0] : AV_PIX_FMT_YUV420P;
  // The DV encoder accepts only certain combinations of size and pixel format, so the first listed
  // format won't do: 576 rows take 4:2:0 here, other heights 4:1:1.
  if (s.codec == "dvvideo") v.ctx->pix_fmt = s.height == 576 ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_YUV411P;
  // These two encode at a fixed, fine quantiser instead of a bit rate, which keeps the grey levels
  // close to what was drawn.
  if (s.codec == "mpeg4" || s.codec == "mpeg2video") v.ctx->bit_rate = 0, v.ctx->global_quality = 2 * FF_QP2LAMBDA,
                                                     v.ctx->flags |= AV_CODEC_FLAG_QSCALE;
  if (oc->oformat->flags & AVFMT_GLOBALHEADER) v.ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(v.ctx, codec, nullptr) < 0) return false;
  avcodec_parameters_from_context(v.stream->codecpar, v.ctx);
  v.stream->time_base = v.ctx->time_base;
  FixtureEncoder a;
  bool ok = true;
  // The sound stream has to be added before the header is written, although its samples are sent
  // only after the pictures.
  if (!s.audioCodec.empty()) ok = FixtureOpenAudio(oc, a, s.audioCodec.c_str(), 2, s.codec == "dvvideo" ? 48000 : 44100);
  ok = ok && avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(oc, nullptr) >= 0;
  AVFrame* frame = av_frame_alloc();
  for (int n = 0; ok && n < s.frames; ++n) {
    frame->format = v.ctx->pix_fmt;
    frame->width = s.width;
    frame->height = s.height;
    av_frame_get_buffer(frame, 0);
    av_frame_make_writable(frame);
    // Each frame is 8 levels brighter than the last, from 16 up to 232, and frame 28 starts again
    // at 16. Frame numbers can so be told from the grey level only within a run of 28.
    const int luma = 16 + 8 * (n % 28);
    // With rowRamp the level depends on the row instead, from 16 to 215 and then again, which
    // shows a picture that is upside down or shifted.
    for (int y = 0; y < s.height; ++y)
      std::memset(frame->data[0] + y * frame->linesize[0], s.rowRamp ? 16 + y % 200 : luma, s.width);
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(v.ctx->pix_fmt);
    // Rounded up, so an odd height still has its last chroma row filled.
    const int chromaRows = AV_CEIL_RSHIFT(s.height, desc->log2_chroma_h);
    // 128 means no colour, which leaves the picture grey. Whole lines with their padding are
    // filled, so the chroma width isn't needed.
    for (int p = 1; p < 3; ++p)
      for (int y = 0; y < chromaRows; ++y)
        if (frame->data[p]) std::memset(frame->data[p] + y * frame->linesize[p], 128, frame->linesize[p]);
    // Drawn over the grey picture, replacing both luma and chroma.
    if (s.beach) BeachPicture(frame, desc, s, n);
    frame->pts = n;
    ok = FixtureDrain(oc, v, frame);
    av_frame_unref(frame);
  }
  av_frame_free(&frame);
  ok = ok && FixtureDrain(oc, v, nullptr);
  if (ok && a.ctx) {
    // The sound lasts as long as the pictures. Multiplying before dividing keeps the precision: 30
    // frames at 30000/1001 and 44100 Hz give 44144 samples.
    const int64_t samples = static_cast<int64_t>(s.frames) * a.ctx->sample_rate * s.fpsDen / s.fpsNum;
    ok = FixtureAudioFrames(oc, a, samples) && FixtureDrain(oc, a, nullptr);
  }
  ok = ok && av_write_trailer(oc) >= 0;
  avcodec_free_context(&v.ctx);
  avcodec_free_context(&a.ctx);
  if (oc->pb) avio_closep(&oc->pb);
  avformat_free_context(oc);
  return ok;
}

// Reverses the grey steps of WriteVideo after a conversion to full-range RGB. Frame 5 has luma 56,
// which becomes a grey of about 47; that leads back to 56.4, and 40.4 / 8 rounds to 5. The
// rounding tolerates an error of nearly 4 luma levels either way.
int FrameIndexOfGrey(int blue, int green, int red) {
  const int gray = (blue + green + red) / 3;
  const double luma = gray * 219.0 / 255.0 + 16.0;  // back to studio range
  return static_cast<int>(std::lround((luma - 16.0) / 8.0));
}

}  // namespace readerfix
