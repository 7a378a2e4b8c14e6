// Media files made by the ffmpeg program, and its own decode of them as the
// reference the readers are held to. ffmpeg is started with an argument
// vector, never through a shell. Each fixture is made once per test process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace readerfix {

// Runs ffmpeg with these arguments (after "-nostdin -loglevel error -y");
// true when it ended with 0.
bool RunFfmpeg(const std::vector<std::string>& arguments);

// The file `name` made by ffmpeg from `arguments` (the output path is
// appended), in a folder that lives as long as the test process; made on the
// first call for a name, reused after. Empty when ffmpeg failed.
std::string FfmpegFixture(const std::string& name, const std::vector<std::string>& arguments);

// ffmpeg's decode of the file's first picture stream: every picture in
// display order as 24-bit B, G, R rows, top-down, width × height each.
struct DecodedPictures {
  int width = 0;
  int height = 0;
  std::vector<std::vector<uint8_t>> pictures;
};
// With `asShown`, the pictures a player shows at each frame time instead:
// the last picture stamped at or before it, repeated where the file skips
// frames.
bool FfmpegDecodePictures(const std::string& path, int width, int height, DecodedPictures& out, bool asShown = false);

// ffmpeg's decode of the file's first sound stream as interleaved 16-bit
// samples with `channels` channels.
bool FfmpegDecodeSamples(const std::string& path, int channels, std::vector<int16_t>& out);

// ffprobe's answer for one stream of the file ("a:0", "v:0"): the values of
// the entries ("stream=codec_name,channels"), one a line in their order.
// Empty when ffprobe failed.
std::vector<std::string> FfprobeStream(const std::string& path, const std::string& stream, const std::string& entries);

// Peak signal-to-noise ratio of two pictures of the same size in dB (99 when equal).
double Psnr(const uint8_t* a, const uint8_t* b, size_t bytes);

}  // namespace readerfix
