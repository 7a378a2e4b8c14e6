// The DV tapes of the DV tests: two seconds of ffmpeg's dvvideo with 48 kHz
// stereo sound, 50 PAL frames of 144000 bytes or 60 NTSC frames of 120000.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

#include "formats/support/FfmpegTool.h"
#include "platform/win/Folders.h"

namespace dvfix {

inline std::string DvTape(bool pal) {
  const std::string size = pal ? "720x576" : "720x480";
  const std::string rate = pal ? "25" : "30000/1001";
  return readerfix::FfmpegFixture(pal ? "tape-pal.dv" : "tape-ntsc.dv",
                                  {"-f", "lavfi", "-i", "testsrc2=size=" + size + ":rate=" + rate, "-f", "lavfi",
                                   "-i", "sine=frequency=440:sample_rate=48000", "-t", "2", "-c:v", "dvvideo",
                                   "-pix_fmt", pal ? "yuv420p" : "yuv411p", "-c:a", "pcm_s16le", "-ac", "2", "-ar",
                                   "48000", "-f", "dv"});
}

// A DV file of the user's own: 20 frames of a test picture with a 48 kHz
// stereo tone, as a plain DV stream and as the DV AVI the user picks.
inline std::string OwnStream() {
  return readerfix::FfmpegFixture(
      "own-pal.dv", {"-f", "lavfi", "-i", "testsrc2=size=720x576:rate=25:duration=0.8", "-f", "lavfi", "-i",
                     "sine=frequency=660:sample_rate=48000:duration=0.8", "-c:v", "dvvideo", "-pix_fmt", "yuv420p",
                     "-c:a", "pcm_s16le", "-ac", "2", "-ar", "48000", "-f", "dv"});
}
inline std::string OwnFile() {
  return readerfix::FfmpegFixture("own-pal.avi", {"-i", OwnStream(), "-c", "copy", "-f", "avi"});
}

// The template DV file of the program folder.
inline std::string TemplatePath(bool pal) {
  return JxProgramDir() + (pal ? "/Default/default.avi" : "/Default/defNTSC.avi");
}

constexpr size_t kDifBlock = 80;

inline std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The video DIF blocks of a frame (section type 4 in the block's first
// byte's top three bits).
inline std::vector<uint8_t> VideoBlocks(const uint8_t* frame, size_t size) {
  std::vector<uint8_t> out;
  for (size_t at = 0; at + kDifBlock <= size; at += kDifBlock)
    if ((frame[at] >> 5) == 4) out.insert(out.end(), frame + at, frame + at + kDifBlock);
  return out;
}

// The video DIF blocks of the template's frame: the AVI's one video chunk
// (found by its tag after the "movi" list's).
inline std::vector<uint8_t> TemplateBlocks(bool pal) {
  const auto avi = ReadAll(TemplatePath(pal));
  const std::string text(avi.begin(), avi.end());
  const size_t at = text.find("00dc", text.find("movi"));
  if (at == std::string::npos) return {};
  return VideoBlocks(avi.data() + at + 8, pal ? 144000 : 120000);
}

// The sound in a DV file as libavformat's DV demuxer takes it out (of a
// DV AVI file: as its AVI demuxer does, with a null format).
inline std::vector<int16_t> DemuxSound(const std::string& path, const char* container = "dv") {
  std::vector<int16_t> sound;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), container ? av_find_input_format(container) : nullptr, nullptr) < 0)
    return sound;
  AVPacket* packet = av_packet_alloc();
  while (av_read_frame(format, packet) >= 0) {
    if (format->streams[packet->stream_index]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
      const auto* samples = reinterpret_cast<const int16_t*>(packet->data);
      sound.insert(sound.end(), samples, samples + packet->size / 2);
    }
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  avformat_close_input(&format);
  return sound;
}

}  // namespace dvfix
