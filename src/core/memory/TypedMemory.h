// Typed memory: every long-lived block is taken under a memory type whose
// byte counter feeds the usage report; failures are reported loudly.
#pragma once

#include <atomic>
#include <cstdint>

constexpr int32_t MEMTYPE_BASE = 0;
constexpr int32_t MEMTYPE_PLE = 1;
constexpr int32_t MEMTYPE_PLE_POOL = 2;
constexpr int32_t MEMTYPE_BE = 3;
constexpr int32_t MEMTYPE_BE_POOL = 4;
constexpr int32_t MEMTYPE_PE = 5;
constexpr int32_t MEMTYPE_PAGES = 6;
constexpr int32_t MEMTYPE_PI = 7;
constexpr int32_t MEMTYPE_SI = 8;
constexpr int32_t MEMTYPE_FSI = 9;
constexpr int32_t MEMTYPE_POINTER = 10;
constexpr int32_t MEMTYPE_BLOCKS = 11;
constexpr int32_t MEMTYPE_TEMPORARY = 12;
constexpr int32_t MEMTYPE_BUFFER = 13;
constexpr int32_t MEMTYPE_WHDR = 14;
constexpr int32_t MEMTYPE_PROJECT_DATA = 16;
constexpr int32_t MEMTYPE_GRAPHICS = 17;
constexpr int32_t MEMTYPE_VIDEO = 18;
constexpr int32_t MEMTYPE_VIDEO_CACHE = 19;
constexpr int32_t MEMTYPE_SI_DISPLAY_CACHE = 20;
constexpr int32_t MEMTYPE_PLE_DISPLAY_CACHE = 21;
constexpr int32_t MEMTYPE_VFX = 22;
constexpr int32_t MEMTYPE_RUBBER_BAND = 24;
constexpr int32_t MEMTYPE_TITLE = 25;
constexpr int32_t MEMTYPE_TRACK_INFO = 28;
constexpr int32_t MEMTYPE_VARNEK = 30;
constexpr int32_t MEMTYPE_OLBRIN = 31;
constexpr int32_t MEMTYPE_SEDRIK = 32;
constexpr int32_t MEMTYPE_VIDEO_MONITOR = 33;
constexpr int32_t MEMTYPE_PPE = 35;
constexpr int32_t MEMTYPE_MALLOC = 36;
constexpr int32_t MEMTYPE_VARNEK_ZERO = 37;
constexpr int32_t MEMTYPE_EFFECT_STATE = 38;
constexpr int32_t MEMTYPE_VARNEK_ZERO_DYN = 39;
constexpr int32_t MEMTYPE_VARNEK_DYN = 40;
constexpr int32_t MEMTYPE_DIB = 41;
constexpr int32_t MEMTYPE_AUDIO_ENGINE = 43;
constexpr int32_t MEMTYPE_FRAME_CACHE = 47;
constexpr int32_t MEMTYPE_COUNT = 52;

// Allocation errors; one is reported at a time.
constexpr int32_t ALLOCATION_ERROR_BAD_MEMTYPE = 1;
constexpr int32_t ALLOCATION_ERROR_NULL_POINTER = 2;
constexpr int32_t ALLOCATION_ERROR_ZERO_SIZE = 4;
constexpr int32_t ALLOCATION_ERROR_NEGATIVE_SIZE = 8;

// Bytes in use per memory type 0..51, and the number of live blocks ("MH").
extern std::atomic<int32_t> Memory[MEMTYPE_COUNT];
extern std::atomic<int32_t> MemoryBlockCount;

// A block of `size` bytes, zero-filled for the zeroed types; null for a size
// of 0 or below or when the heap has none. A type outside 0..51 still gets
// its block, uncounted, and the failure is reported.
void* AllocTypedMemory(int32_t size, int32_t type);
// Releases a block with the size and type it was allocated with; the type's
// new counter value.
int32_t FreeTypedMemory(void* block, int32_t size, int32_t type);
// The heap's size of the block, 0 for null.
uint32_t GetTypedMemorySize(void* block, int32_t type);
bool IsZeroedMemType(int32_t type);
// Keeps blocks of up to 32 MB (video frames, which come and go at frame
// rate) in the heap and lets up to 64 MB of freed heap stay with the
// process, instead of mapping each block afresh and faulting its pages in
// again. Called once at program start; a no-op where the heap has no such
// settings.
void KeepLargeBlocksInHeap();

// The rows of the usage report: type, label (at most 63 characters) and the
// tab text that aligns the value column; a group ends after a row with
// groupEnd set.
struct MemTypeReportRow {
  int32_t type;
  const char* label;
  const char* tabs;
  bool groupEnd;
};
const MemTypeReportRow* GetMemTypeReportRows(int32_t* count);
// The label of a type, "name n.a." for a type without one.
const char* GetMemTypeLabel(int32_t type);
