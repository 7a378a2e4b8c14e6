/*
 * Scales a byte count from one sample format to another by the ratio of their frame sizes.
 */
#include "audiofx/audioeffect/EffectFormats.h"

int32_t ConvertLength(int32_t bytes, int32_t targetFormat, int32_t sourceFormat) {
  if (bytes == 0 || targetFormat == sourceFormat) return bytes;
  const int64_t target = AfxFrameBytes(targetFormat);
  const int64_t source = AfxFrameBytes(sourceFormat);
  if (target == 0 || source == 0) return bytes;
  // 100 bytes of format 4 become 400 of format 7.
  return static_cast<int32_t>(static_cast<int64_t>(bytes) * target / source);
}
