// Tiny media files made by the tests themselves: WAV and AIFF written byte by
// byte, Ogg Vorbis through libvorbisenc, MP3 and videos through FFmpeg's encoders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace readerfix {

// The sample value a fixture holds at a frame and channel (16-bit range).
int16_t SampleAt(int64_t frame, int channel);

struct WavRecipe {
  uint16_t tag = 1;  // PCM
  int channels = 2;
  int rate = 44100;
  int bits = 16;
  int64_t frames = 1000;
  bool extensible = false;
  bool oddChunkBeforeData = false;  // a 3-byte "junk" chunk with its pad byte
  bool dataBeforeFmt = false;
};
// The PCM bytes as the file holds them.
std::vector<uint8_t> MakePcm(const WavRecipe& recipe);
std::vector<uint8_t> MakeWav(const WavRecipe& recipe);
void WriteWav(const std::string& path, const WavRecipe& recipe);

struct AiffRecipe {
  int channels = 2;
  int rate = 44100;
  int bits = 16;
  int64_t frames = 1000;
  std::string compression;  // empty: AIFF; else AIFC with this type ("NONE", "sowt", "fl32")
};
std::vector<uint8_t> MakeAiff(const AiffRecipe& recipe);

// A sine tone of `frames` frames.
// `comments` are "NAME=value" texts for the comment header.
bool WriteOggVorbis(const std::string& path, int channels, int rate, int64_t frames,
                    const std::vector<std::string>& comments = {});
bool WriteMp3(const std::string& path, int channels, int rate, int64_t frames);
// Sound in any container and coding FFmpeg writes ("wav" with "adpcm_ima_wav" …).
bool WriteEncodedAudio(const std::string& path, const char* container, const char* codec, int channels, int rate,
                       int64_t frames);

// A video whose frame n is a flat grey of luma 16 + 8 * (n % 28); with sound
// when audioCodec is not empty ("mp2", "pcm_s16le").
struct VideoRecipe {
  std::string container = "avi";
  std::string codec = "mpeg4";
  int width = 64;
  int height = 48;
  int fpsNum = 25;
  int fpsDen = 1;
  int frames = 25;
  std::string audioCodec;
  int gop = 12;
  int bFrames = 0;
  bool rowRamp = false;  // luma 16 + (row % 200) instead of the flat grey
  // A picture in colour instead: bands of sky, sea and sand from the top, and
  // a yellow sun square whose left edge moves from 0 on the first frame to the
  // right edge on the last (its top at height / 8, its side height / 6).
  bool beach = false;
};
// The colours of the beach picture's parts, as decoded (R, G, B near these).
inline constexpr unsigned char kBeachSky[3] = {110, 170, 230}, kBeachSea[3] = {20, 90, 150},
                               kBeachSand[3] = {220, 200, 140}, kBeachSun[3] = {255, 220, 60};
bool WriteVideo(const std::string& path, const VideoRecipe& recipe);
// The frame index whose grey a decoded RGB pixel (B, G, R) shows.
int FrameIndexOfGrey(int blue, int green, int red);

}  // namespace readerfix
