// Feeds arbitrary bytes to the standard MIDI file reader through an
// anonymous in-memory file: every track is read to its end and its meta
// events searched, interleaved as the import does, then everything again
// after a rewind. Nothing may be read past the file or loop for ever.
#include "audio/midi/SmfFile.h"

#include "../FuzzMemoryFile.h"

#include <cstdint>
#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = JxFuzzMemoryFilePath("jx-smf-fuzz", data, size);
  if (!path) return 0;
  SmfFile* smf = nullptr;
  int format = -1;
  const int tracks = SmfOpen(&smf, path, &format, 'r');
  if (tracks < 0) {
    if (smf) __builtin_trap();
    return 0;
  }
  if (format < 0 || format == 2 || tracks > static_cast<int>(size / 8)) __builtin_trap();
  for (int pass = 0; pass < 2; ++pass) {
    for (int t = 0; t < tracks && t < 128; ++t) {
      const uint8_t* meta = nullptr;
      int length = 0;
      SmfEvent events[16];
      uint64_t read = 0;
      for (int n; (n = SmfReadEvents(smf, t, events, 16)) > 0;) {
        read += static_cast<uint64_t>(n);
        // Every event is made of at least one byte of the file.
        if (read > size) __builtin_trap();
        const int type = events[0].se_Status & 0x7F;
        SmfFindMeta(smf, t, type, &meta, &length);
        if (length < 0 || length > kSmfMetaBufferSize) __builtin_trap();
      }
      for (int type : {kSmfMetaTempo, kSmfMetaTimeSignature, kSmfMetaTrackName}) {
        long last = -1;
        int found = 0;
        for (long tick; (tick = SmfFindMeta(smf, t, type, &meta, &length)) >= 0; ++found) {
          if (tick < last || found > static_cast<int>(size)) __builtin_trap();
          last = tick;
        }
      }
    }
    SmfRewind(smf);
  }
  SmfClose(&smf);
  if (smf) __builtin_trap();
  return 0;
}
