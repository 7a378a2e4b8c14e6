// Feeds arbitrary bytes to the program's own AIFF reader: the chunk parser
// straight from memory, then the reader itself on the same bytes through an
// anonymous in-memory file.
#include "formats/audio/AiffReader.h"

#include "formats/audio/AudioReaders.h"

#include "../FuzzMemoryFile.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Checks the AIFF parser and the reader built for the same format against one input. The parser
// gets the bytes through a callback that enforces their bounds, and must not report sound data
// starting beyond the end. The reader then opens them by path and reads at three positions.
struct AiffFuzzMemory {
  const uint8_t* data;
  size_t size;
};

bool AiffFuzzRead(void* context, LONGLONG offset, void* buffer, DWORD count) {
  const auto* memory = static_cast<const AiffFuzzMemory*>(context);
  // The order matters: once negative and too large offsets are gone, `size - offset` can't wrap.
  // With 100 bytes, 8 at offset 96 are refused, while 0 at offset 100 pass.
  if (offset < 0 || static_cast<uint64_t>(offset) > memory->size || count > memory->size - offset) return false;
  std::memcpy(buffer, memory->data + offset, count);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AiffFuzzMemory memory{data, size};
  JxAiffLayout layout;
  const HRESULT parsed = JxReadAiffLayout(AiffFuzzRead, &memory, static_cast<LONGLONG>(size), layout);
  if (parsed == S_OK && (layout.dataOffset < 0 || layout.dataOffset > static_cast<LONGLONG>(size))) __builtin_trap();

  const char* path = JxFuzzMemoryFilePath("jx-aiff-fuzz", data, size);
  if (!path) return 0;
  IJXVovorAudioReader* reader = JxCreateAiffReader();
  if (!reader) return 0;
  if (reader->Open(path, 0, 0, nullptr) == S_OK) {
    JXAudioInfo info{};
    info.cbSize = JX_AUDIOINFO_SIZE;
    if (reader->GetAudioInfo(&info) == S_OK) {
      std::vector<uint8_t> buffer(4096);
      // A length of 0 makes the last position -1, which is raised to 0.
      for (LONGLONG at : {LONGLONG{0}, info.llLength / 2, info.llLength - 1})
        reader->GetAudioBuffer(at < 0 ? 0 : at, buffer.data(), static_cast<DWORD>(buffer.size()), nullptr);
    }
  }
  reader->Release();
  return 0;
}
