/*
 * Keeps one set of five zeroed block buffers in a function-local static and hands out raw pointers
 * to them. EnsureAudioBlockBuffers has to succeed before the getters return memory, and a pointer
 * fetched earlier is dead once a later call grows the set.
 */
#include "audio/output/MixBuffers.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t kBufferCount = 5;  // bus, track mix, object, aux 1, aux 2
constexpr int32_t kFrameBytes = 8;

struct BlockBuffers {
  void* buffers[kBufferCount] = {};
  int32_t frames = 0;
};

BlockBuffers& Buffers() {
  static BlockBuffers buffers;
  return buffers;
}

}  // namespace

bool EnsureAudioBlockBuffers(int32_t frames) {
  BlockBuffers& state = Buffers();
  if (frames <= 0) return false;
  if (frames <= state.frames) return true;
  void* grown[kBufferCount] = {};
  const size_t bytes = static_cast<size_t>(frames) * kFrameBytes;
  for (void*& buffer : grown) {
    buffer = std::calloc(bytes, 1);
    if (!buffer) {
      // Entries not reached yet are null, which free ignores; the old set is still in place.
      for (void* made : grown) std::free(made);
      return false;
    }
  }
  // Old contents are dropped, not copied over.
  for (int32_t i = 0; i < kBufferCount; ++i) {
    std::free(state.buffers[i]);
    state.buffers[i] = grown[i];
  }
  state.frames = frames;
  return true;
}

int32_t AudioBlockBufferFrames() { return Buffers().frames; }
void* GetMixBusBuffer() { return Buffers().buffers[0]; }
void* GetTrackMixBuffer() { return Buffers().buffers[1]; }
void* GetObjectBuffer() { return Buffers().buffers[2]; }
void* GetAuxSendBuffer(int32_t index) { return index == 0 || index == 1 ? Buffers().buffers[3 + index] : nullptr; }

void FreeAudioBlockBuffers() {
  BlockBuffers& state = Buffers();
  for (void*& buffer : state.buffers) {
    std::free(buffer);
    buffer = nullptr;
  }
  // Makes the next Ensure call allocate again.
  state.frames = 0;
}
