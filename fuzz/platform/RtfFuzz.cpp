// Feeds arbitrary bytes to the rich edit control's RTF reader, as a file
// streamed in would; what it reads is written back as RTF, which must read
// again.
#include "platform/ui/RichEditRtf.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<JxRtfRun> runs;
  if (JxReadRtf(reinterpret_cast<const char*>(data), size, &runs) != JxRtfResult::Ok) return 0;
  const std::string rtf = JxWriteRtf(runs);
  std::vector<JxRtfRun> again;
  if (JxReadRtf(rtf.data(), rtf.size(), &again) != JxRtfResult::Ok) std::abort();
  return 0;
}
