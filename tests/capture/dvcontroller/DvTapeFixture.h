// The DV tapes of the DV tests: two seconds of ffmpeg's dvvideo with 48 kHz
// stereo sound, 50 PAL frames of 144000 bytes or 60 NTSC frames of 120000.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/support/FfmpegTool.h"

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

}  // namespace dvfix
