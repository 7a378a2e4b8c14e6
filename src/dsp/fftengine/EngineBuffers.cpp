/*
 * Allocates and frees the float buffers of the spectral engine and moves samples through its ring
 * tables. AllocateBuffers picks the groups of buffers by engine kind; the other allocators can
 * also be called singly. They all fill empty slots only, so repeated calls keep what is there, and
 * a free must use the length the slot was allocated with. The lengths stored beside the buffers
 * are therefore part of their ownership and may change only once the buffers are given back. Ring
 * tables hold pointers and counters as plain words, which the writer and two independent readers
 * share.
 */
#include <cstdint>
#include <cstring>

#include "audio/midi/StudioBuffer.h"
#include "core/log/Logger.h"
#include "core/memory/TypedMemory.h"
#include "core/samples/ProcessingFlag.h"
#include "dsp/fftengine/FftEngine.h"

namespace {

constexpr int32_t kEngineMemory = MEMTYPE_VARNEK_ZERO;

// Allocates `values` floats into an empty slot.
void Take(float*& slot, int32_t values) {
  // A filled slot is kept whatever its size. After a failure the slot is null, which is what
  // callers test.
  if (!slot && values > 0) slot = static_cast<float*>(AllocTypedMemory(values * 4, kEngineMemory));
}
// values must be the count passed to Take, since the size goes to the free call. Clearing the slot
// makes a second call do nothing and lets Take fill it again.
void Give(float*& slot, int32_t values) {
  if (slot) FreeTypedMemory(slot, values * 4, kEngineMemory);
  slot = nullptr;
}

// Words of a ring-table slot.
enum RingWord { kBase = 0, kWrite, kWritten, kRead1, kRead2, kRead1Copy, kCount2, kCount1, kCount1Copy };
// Counted from the start of the table, not from a slot, so one ring length holds for every slot.
constexpr int32_t kRingLengthWord = 9;

// Table words store addresses as integers, so they must be wide enough for a pointer.
float* RingPointer(RingTable* table, int32_t word) { return reinterpret_cast<float*>(table[word]); }

// The drawn filter curve starts flat: a new curve passes every bin.
void TakeFlatCurve(float*& slot, int32_t values) {
  // A curve that already exists keeps what was drawn into it.
  if (slot) return;
  Take(slot, values);
  if (slot)
    for (int32_t i = 0; i < values; ++i) slot[i] = 1.0f;
}

}  // namespace

int32_t SpectralOutputRingLength(int32_t valuesPerFrame, int32_t studioBufferSize) {
  // Two values per frame and a studio buffer of 512 give 22384 + 1024 + 2000 = 25408 floats.
  return valuesPerFrame * 11192 + valuesPerFrame * studioBufferSize + 2000;
}

void CFFTMBFX::AllocateBuffers() {
  // With its buffers set up, a noise print pass computes only when its keys
  // changed.
  m_noiseAnalysis.ForcedAnalysis = 0;
  switch (Kind()) {
    case kEngineCompound: {
      AllocateBandBuffers();
      const int32_t c = m_nInterleave == 1 ? 1 : 2;
      if (m_pRunState) m_pRunState->outRingLength = SpectralOutputRingLength(c, GetStudioBufferSize());
      AllocateSpectrumArrays();
      AllocateCurveArrays();
      AllocateBandBuffers();
      break;
    }
    case kEngineNoiseAnalysis:
      AllocateCurveArrays();
      AllocateBandBuffers();
      break;
    default: break;
  }
}

// Sets up the drawn, filter, display and threshold curves. Arrays already present are kept, so
// FreeFrameBuffers has to come before a change of the frame length.
void CFFTMBFX::AllocateSpectrumArrays() {
  SpectralFrameSpectra* f = m_pFrameSpectra;
  if (!f || !m_pFrameSetup) return;
  const int32_t n = m_pFrameSetup->frameLength;
  f->arrayLength = n;
  f->arrayBytes = n * 4;
  TakeFlatCurve(f->arrays[kDrawCurve], n);
  for (int32_t a : {kFilterCurve, kDisplayBefore, kDisplayAfter, kThresholdCurve}) Take(f->arrays[a], n);
  // One missing array is enough to leave ready at 0.
  f->ready = (f->arrays[kDrawCurve] && f->arrays[kFilterCurve] && f->arrays[kDisplayBefore] &&
              f->arrays[kDisplayAfter] && f->arrays[kThresholdCurve])
                 ? 1
                 : 0;
}

// Like AllocateSpectrumArrays, but without the two display arrays and without touching ready.
void CFFTMBFX::AllocateCurveArrays() {
  SpectralFrameSpectra* f = m_pFrameSpectra;
  if (!f || !m_pFrameSetup) return;
  const int32_t n = m_pFrameSetup->frameLength;
  f->arrayLength = n;
  f->arrayBytes = n * 4;
  TakeFlatCurve(f->arrays[kDrawCurve], n);
  for (int32_t a : {kFilterCurve, kThresholdCurve}) Take(f->arrays[a], n);
}

void CFFTMBFX::AllocateFilterCurveBuffer() {
  if (m_pFrameSpectra && m_pFrameSetup) Take(m_pFrameSpectra->arrays[kFilterCurve], m_pFrameSetup->frameLength);
}

void CFFTMBFX::FreeFilterCurveBuffer() {
  if (m_pFrameSpectra) Give(m_pFrameSpectra->arrays[kFilterCurve], m_pFrameSpectra->arrayLength);
}

void CFFTMBFX::AllocateBandBuffers() {
  BandBuffers* b = m_pBandBuffers;
  DenoiseAux* aux = m_pDenoiseAux;
  if (!b || !aux) return;
  // The compound engine sizes its bands by the frame length, plus 2 for the last complex bin.
  // Other kinds use a fixed length and allocate once.
  if (Kind() == kEngineCompound) {
    const int32_t length = (m_pFrameSetup ? m_pFrameSetup->frameLength : 0) + 2;
    if (b->length != length) {
      // The old buffers go back with the old length, so this has to come before length is
      // overwritten.
      for (float*& a : b->arrays) Give(a, b->length);
    }
    b->length = length;
    for (float*& a : b->arrays) Take(a, length);
    // With the first flag at 1, AnalyseNoisePrint finds its display range anew instead of widening
    // the stored one.
    if (m_pNoiseFrameSpectra) m_pNoiseFrameSpectra->readyFlags[0] = m_pNoiseFrameSpectra->readyFlags[1] = 1;
    aux->bandsAllocated = 1;
    aux->bandsHeld = 0;
    return;
  }
  if (aux->bandsAllocated != 1) {
    b->length = 9192;
    bool all = true;
    for (float*& a : b->arrays) {
      Take(a, b->length);
      if (!a) {
        // After a failure bandsAllocated stays unset, so the next call tries again and fills just
        // the slots still empty.
        all = false;
        break;
      }
    }
    if (all) {
      if (m_pNoiseFrameSpectra) m_pNoiseFrameSpectra->readyFlags[0] = m_pNoiseFrameSpectra->readyFlags[1] = 1;
      aux->bandsAllocated = 1;
    }
  }
  aux->bandsHeld = 0;
}

void CFFTMBFX::FreeBandBuffers() {
  BandBuffers* b = m_pBandBuffers;
  DenoiseAux* aux = m_pDenoiseAux;
  // Bands marked as held stay allocated; AllocateBandBuffers clears that mark.
  if (!b || !aux || aux->bandsAllocated != 1 || aux->bandsHeld == 1) return;
  for (float*& a : b->arrays) Give(a, b->length);
  aux->bandsAllocated = 0;
}

void CFFTMBFX::FreeFrameBuffers() {
  SpectralFrameSpectra* f = m_pFrameSpectra;
  // A hold keeps everything, including the block state and the flags below.
  if (f && f->hold == 1) return;
  if (f) {
    for (float*& a : f->arrays) Give(a, f->arrayLength);
  }
  // The block state is given back only when no run is busy with it.
  if (m_pRunState && m_pRunState->busy == 0 && m_pRunState->bufferState == 2) {
    WolaState* w = m_pBlockState;
    FreeBlockStateBuffers(false);
    if (w) {
      TraceLog("Dealloc seglallocalt%ld\n", static_cast<long>(w->seglallocalt));
      TraceLog("Dealloc seglalloc %ld\n", static_cast<long>(w->seglalloc));
      TraceLog("Dealloc FFTSitzeold %ld\n", static_cast<long>(w->halfPlus2alt));
      TraceLog("Dealloc FFTSitze %ld\n", static_cast<long>(w->halfPlus2));
      TraceLog("Dealloc Nalt %ld\n", static_cast<long>(w->Nalt));
    }
  }
  if (m_pRunState && m_pRunState->legacyBuffer == 1) m_pRunState->legacyBuffer = -1;
  // The arrays are gone, so ready must not stay set.
  if (f) f->ready = 0;
  if (m_pOptions) m_pOptions->started = 0;
}

void CFFTMBFX::AllocateDeclipBuffers() {
  if (!m_pOfflineState || !m_pOfflineTable) return;
  const size_t channels = static_cast<size_t>(m_nChannels > 0 ? m_nChannels : 0);
  // resize drops entries without giving back their buffers, so FreeDeclipBuffers has to run before
  // the channel count shrinks.
  m_pOfflineState->channel.resize(channels);
  m_pOfflineTable->channel.resize(channels);
  for (auto& c : m_pOfflineState->channel) {
    Take(c[0], m_pOfflineState->firstLength);
    Take(c[1], m_pOfflineState->secondLength);
    Take(c[2], m_pOfflineState->secondLength);
  }
  for (auto& c : m_pOfflineTable->channel) {
    Take(c[0], m_pOfflineTable->lengthA);
    Take(c[1], m_pOfflineTable->lengthB);
  }
}

// Gives back the buffers but keeps the channel entries, now empty. The stored lengths must still
// be those used for the allocation.
void CFFTMBFX::FreeDeclipBuffers() {
  if (m_pOfflineState) {
    for (auto& c : m_pOfflineState->channel) {
      Give(c[0], m_pOfflineState->firstLength);
      Give(c[1], m_pOfflineState->secondLength);
      Give(c[2], m_pOfflineState->secondLength);
    }
  }
  if (m_pOfflineTable) {
    for (auto& c : m_pOfflineTable->channel) {
      Give(c[0], m_pOfflineTable->lengthA);
      Give(c[1], m_pOfflineTable->lengthB);
    }
  }
}

// History blocks.

namespace {

// The type decides which buffers an entry gets. Buffers 0 and 1 have the half length, 2 and 3 the
// full one, in every type; FreeHistoryBlock relies on that and does not look at the type. Size
// 2048 gives 1036 and 2060 floats.
void TakeHistoryBuffers(HistoryBlock* block) {
  const int32_t half = block->size / 2 + 12;
  const int32_t full = block->size + 12;
  for (int32_t e = 0; e < block->entries && e < 1000; ++e) {
    HistoryEntry& entry = block->entry[e];
    switch (block->type) {
      case 0: Take(entry.buffers[3], full); break;
      case 1:
        Take(entry.buffers[3], full);
        Take(entry.buffers[0], half);
        break;
      case 2:
        Take(entry.buffers[0], half);
        Take(entry.buffers[1], half);
        break;
      case 3: Take(entry.buffers[2], full); break;
      case 5:
        Take(entry.buffers[3], full);
        Take(entry.buffers[0], half);
        Take(entry.buffers[1], half);
        break;
      default: break;
    }
  }
  if (block->type == 5)
    for (float*& s : block->shared) Take(s, half);
}

}  // namespace

void CFFTMBFX::InitHistoryBlock(int32_t entries, HistoryBlock* block, int32_t, int32_t size, int32_t type) {
  if (!block) return;
  // Held to 0 to 1000 because the loops index block->entry with it.
  block->entries = entries < 0 ? 0 : (entries > 1000 ? 1000 : entries);
  block->size = size;
  block->counters[0] = block->counters[1] = block->counters[2] = 0;
  block->type = type;
  // With 100 entries of size 2048 these are 51200 and 50176.
  block->quarter = static_cast<int32_t>(block->entries * size * 0.25);
  block->quarterLess = static_cast<int32_t>(block->entries * size * 0.25 - 1024);
  block->entriesLess = block->entries - 4;
  for (int32_t e = 0; e < block->entries; ++e) {
    HistoryEntry& entry = block->entry[e];
    // A fresh block only: a set-up block keeps its buffers (empty slots
    // only are filled).
    (void)entry;
  }
  TakeHistoryBuffers(block);
}

void CFFTMBFX::ResizeHistoryBlock(int32_t entries, HistoryBlock* block, int32_t, int32_t size) {
  if (!block) return;
  if (block->size > 0 && block->size != size) {
    // Freeing reads the old block->size, so it must come before the new size is stored. A block
    // whose size is still 0 only takes the new size and gets no buffers here.
    FreeHistoryBlock(block);
    InitHistoryBlock(entries, block, 0, size, block->type);
  }
  block->size = size;
  block->counters[0] = block->counters[1] = block->counters[2] = 0;
}

void FreeHistoryBlock(HistoryBlock* block) {
  if (!block) return;
  const int32_t half = block->size / 2 + 12;
  const int32_t full = block->size + 12;
  // Goes through the whole entry table, not just the entries in use; empty slots are skipped by
  // Give.
  for (HistoryEntry& entry : block->entry) {
    Give(entry.buffers[0], half);
    Give(entry.buffers[1], half);
    Give(entry.buffers[2], full);
    Give(entry.buffers[3], full);
    entry.spare[0] = entry.spare[1] = 0;
  }
  for (float*& s : block->shared) Give(s, half);
}

// Ring tables.

void CFFTMBFX::ResetRingSlot(RingTable* table, int32_t slot) {
  // slot is the word offset of the slot within the table. The samples stay in the ring, and the
  // second reader's cursor and count are not touched; ReadRingSlotB rewinds them on restart.
  if (!table) return;
  table[slot + kWrite] = table[slot + kBase];
  table[slot + kRead1] = table[slot + kBase];
  table[slot + kRead1Copy] = table[slot + kBase];
  table[slot + kWritten] = 0;
  table[slot + kCount1] = 0;
  table[slot + kCount1Copy] = 0;
}

namespace {

// Copies from the ring at the given cursor and wraps at its end. It does not compare with the
// written count, so the caller must know that enough has been written.
void ReadRing(int32_t frames, float* destination, int32_t layout, RingTable* table, int32_t slot, int32_t cursorWord,
              int32_t countWord) {
  float* base = RingPointer(table, slot + kBase);
  float* cursor = RingPointer(table, slot + cursorWord);
  if (!cursor || !base || !destination) return;
  const intptr_t length = table[kRingLengthWord];
  const int32_t values = layout == 1 ? frames : 2 * frames;
  int32_t copied = 0;
  for (; copied < values && ProcessingEnabledFlag.load() != 0; ++copied) {
    destination[copied] = *cursor++;
    // Tested after each step, so the stored cursor never points past the ring.
    if (cursor >= base + length) cursor = base;
  }
  table[slot + cursorWord] = reinterpret_cast<intptr_t>(cursor);
  // Counts frames, and only those copied before processing was switched off: 512 frames in the
  // two-value layout move 1024 values and add 512.
  table[slot + countWord] += layout == 1 ? copied : copied / 2;
}

}  // namespace

void ReadRingSlotA(int32_t frames, float* destination, int32_t restart, int32_t layout, RingTable* table,
                   int32_t slot) {
  { std::lock_guard<std::mutex> barrier(SpectralBarrierLock()); }
  if (!table) return;
  if (restart == 1) {
    table[slot + kRead1] = table[slot + kBase];
    table[slot + kRead1Copy] = table[slot + kBase];
    table[slot + kCount1] = 0;
    table[slot + kCount1Copy] = 0;
  }
  // Keeps the position and count from before this read, so the start of the last block stays
  // known.
  table[slot + kRead1Copy] = table[slot + kRead1];
  table[slot + kCount1Copy] = table[slot + kCount1];
  ReadRing(frames, destination, layout, table, slot, kRead1, kCount1);
}

void ReadRingSlotB(int32_t frames, float* destination, int32_t restart, int32_t layout, RingTable* table,
                   int32_t slot) {
  if (!table) return;
  if (restart == 1) {
    // This reader has its own cursor and count, so it can run through the same ring independently
    // of ReadRingSlotA.
    table[slot + kRead2] = table[slot + kBase];
    table[slot + kCount2] = 0;
  }
  ReadRing(frames, destination, layout, table, slot, kRead2, kCount2);
}

// Writes each value delay frames behind the write cursor, while the cursor itself moves on without
// the delay.
void WriteRingDelayed(int32_t frames, const float* source, int32_t delay, int32_t restart, int32_t layout,
                      RingTable* table, int32_t slot) {
  if (!table || !source) return;
  float* base = RingPointer(table, slot + kBase);
  if (!base) return;
  if (restart == 1) {
    table[slot + kWrite] = table[slot + kBase];
    table[slot + kWritten] = 0;
  }
  const intptr_t length = table[kRingLengthWord];
  if (length <= 0) return;
  intptr_t cursor = RingPointer(table, slot + kWrite) - base;
  const int32_t values = layout == 1 ? frames : 2 * frames;
  // The delay is in frames, so it doubles when each frame holds two values.
  const intptr_t behind = layout == 1 ? delay : 2 * static_cast<intptr_t>(delay);
  int32_t written = 0;
  for (; written < values && ProcessingEnabledFlag.load() != 0; ++written) {
    // With a ring of 1000, cursor 10 and 25 values behind, the result is -15, which wraps to 985.
    intptr_t at = (cursor - behind) % length;
    if (at < 0) at += length;
    base[at] = source[written];
    cursor = (cursor + 1) % length;
  }
  table[slot + kWrite] = reinterpret_cast<intptr_t>(base + cursor);
  table[slot + kWritten] += layout == 1 ? written : written / 2;
}

void CFFTMBFX::ResetDenoiseExtra(DenoiseExtra* block) {
  if (!block) return;
  // sizeof covers all accumulators only while the member is an array; for a pointer it would clear
  // just the size of the pointer.
  std::memset(block->accumulators, 0, sizeof block->accumulators);
  block->started = 1;
  block->unitFactor = 1.0f;
  block->counters[0] = block->counters[1] = 0;
}
