// Feeds arbitrary bytes to the JXV reader: opening, every frame and the sound.
#include "formats/jxv/JXVFileReader.h"
#include "video/bitmaps/LpbiLayout.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CJXVFileReader reader;
  if (FAILED(reader.OpenMemory(data, size))) return 0;
  std::vector<BYTE> jpeg;
  const JxvSettingsRecord& s = reader.GetFileInfo().GetSettings();
  // Decode only small pictures so that a run stays quick.
  std::vector<BYTE> bits;
  if (static_cast<int64_t>(s.js_Width) * s.js_Height <= 256 * 256)
    bits.resize(static_cast<size_t>(LpbiStride(s.js_Width, 24)) * static_cast<size_t>(s.js_Height));
  for (LONGLONG i = 0; i < reader.GetVideoFrameCount() && i < 16; ++i) {
    reader.ReadVideoFrameData(i, jpeg);
    if (!bits.empty()) {
      BITMAPINFOHEADER header;
      reader.ReadVideoFrame(i, &header, bits.data(), static_cast<DWORD>(bits.size()));
    }
  }
  BYTE sound[4096];
  DWORD delivered = 0;
  DWORD align = s.js_AudioBlockAlign ? s.js_AudioBlockAlign : 1;
  for (LONGLONG at = 0; at < reader.GetAudioSampleCount() && at < 100000; at += 512)
    reader.ReadAudio(at, sound, static_cast<DWORD>(sizeof sound / align), &delivered);
  return 0;
}
