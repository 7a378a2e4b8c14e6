// Feeds arbitrary bytes to the video description reader as a file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "project/avd/VideoDescription.h"
#include "project/riff/RiffFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The process id keeps fuzzers running side by side off each other's file; within one process
  // each run truncates and refills the same one.
  static const std::string path = "/tmp/jx_fuzz_avd_" + std::to_string(static_cast<long>(getpid())) + ".AVD";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  // Closing flushes the buffered bytes, so the readers below, which get only the path, see the
  // whole input.
  std::fclose(f);
  VideoDescription d;
  ReadVideoDescriptionFile(path.c_str(), &d);
  EpgProgrammeInfo epg;
  ReadRecordingProgrammeInfo(&epg, path.c_str());
  ReadRiffChunkText(path.c_str(), RiffId("ISBJ"), 1);
  return 0;
}
