// The content format record: what the disc exporter makes (frame size class,
// aspect ratio, bit-rate kind, audio format), told to the library after every
// conversion and size answer. A DVD part serves the DVD and miniDVD types, a
// generic part all others.
#pragma once

#include <cstdint>
#include <string>

#include "outside/discmaker/DiscMakerApi.h"

namespace jx::disc {

using jx::discmaker::ContentFormat;

// What the record is filled from: the exporter's picture and sound, its two
// encoder parameters (each with whether it could be read) and the disc type.
struct ContentFormatSource {
  int32_t width = 0, height = 0;
  double aspect = 4.0 / 3.0;
  double frameRate = 25.0;
  int32_t fieldOrder = 0;
  uint32_t audioChannels = 2, audioSampleRate = 48000, audioBits = 16;
  bool windowsMedia = false;  // else MPEG
  bool vbrRead = true;
  uint32_t vbr = 0;           // 0 means variable
  bool codecRead = true;
  uint32_t codec = 2;
  uint32_t discType = 0;
};

// The aspect ratio a record describes: 4/3 for a missing record, another
// size, or nothing after the size word; the generic float; else 16:9 for 0.
double AspectRatioOfContentFormat(const ContentFormat* record);

// Fills the record: false (with the reason in the log text) for a record of
// another size or a sound the disc cannot take. keep = true (menus) keeps
// the 16:9 or 4:3 the record described before.
bool FillContentFormat(ContentFormat* record, const ContentFormatSource& source, bool keep, std::string* log);

}  // namespace jx::disc
