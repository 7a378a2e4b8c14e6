// An effect's input store: the producer asks for a write pointer, writes and
// validates; the consumer takes contiguous blocks of unread bytes, may look
// again at bytes it has taken but not released (the preview), and releases
// them with Invalidate. Markers (beats, the data end, named markers) travel
// with the data: they are added at the write position and handed out with the
// block they belong to. The kept bytes lie in one run, preview first, then
// unread; the run moves to the block start when the top has no room left.
// No lock of its own: the owning effect's lock serialises both sides.
#pragma once

#include <cstdint>

#include "audiofx/mrlist/MRList.h"

// 44 bytes: flags (bits 0..2 a kind, 2 = end of data; 0x8 and 0x10 two
// further ordered classes; 0x20 a named marker, not ordered), position (in
// bytes; total-byte coordinates once added), value, name.
struct TAEMarker {
  int32_t flags = 0;
  int32_t position = 0;
  int32_t value = 0;
  char name[32] = {};
};
static_assert(sizeof(TAEMarker) == 44);

// A rate record for Invalidate: a factor and an exact flag.
struct TAERate {
  float factor = 1.0f;
  bool exact = false;
};

class CAEDataBuffer {
 public:
  explicit CAEDataBuffer(int32_t initialSize = 0);
  ~CAEDataBuffer();
  CAEDataBuffer(const CAEDataBuffer&) = delete;
  CAEDataBuffer& operator=(const CAEDataBuffer&) = delete;

  static constexpr uint32_t kStateRewound = 0x4;
  static constexpr uint32_t kStateUnderrun = 0x8;

  uint8_t* GetWritePointer(int32_t n, int32_t preferred);
  int32_t ValidateBuffer(const uint8_t* pointer, int32_t n);
  // 0 when all n bytes were stored; -3 bad arguments, -2 no room.
  int32_t WriteData(const void* source, int32_t n);
  // n unread bytes in one piece, or null (state flag 0x8 when too few).
  uint8_t* GetDataPointer(int32_t n);
  int32_t ReturnData(const uint8_t* pointer, int32_t n);
  uint8_t* GetPreviewPointer(int32_t n);
  int32_t RewindToPreview();
  int32_t Invalidate(int32_t n, const TAERate* rate, int32_t unit);
  int32_t Relinearize(int32_t minimum);
  int32_t GetUnreadBytes() const { return m_write - m_read; }
  int32_t GetPreviewBytes() const { return m_read - m_start; }
  int32_t GetSize() const { return m_size; }
  uint8_t* GetLastBlock() const { return m_lastBlock; }
  int32_t GetLastBlockLength() const { return m_lastLength; }
  void SetLastBlock(uint8_t* pointer, int32_t length) {
    m_lastBlock = pointer;
    m_lastLength = length;
  }
  uint32_t GetStateFlags() const { return m_state; }
  void ClearStateFlags(uint32_t bits) { m_state &= ~bits; }
  int64_t GetTotal() const { return m_total; }

  void StartReadCycle();
  void EndReadCycle();
  int32_t GetReadCycleBytes() const { return m_block ? m_cycleCount : -1; }
  void ClearCycleFlags(uint32_t bits) { m_cycleFlags &= ~bits; }

  void FreeData();
  void FreeDataAndMarkers();
  void ResetForLocalPlay();

  void CreateMarkerList();
  void ClearMarkers();
  // Markers for the data about to be validated at `pointer` (the write
  // pointer), positions relative to it; a marker whose position lies outside
  // the block is dropped. The number taken.
  int32_t AddMarkers(const uint8_t* pointer, const TAEMarker* markers, int32_t count, double factor);
  int32_t CollectMarkers(int32_t from, int32_t to, TAEMarker* output, int32_t capacity, uint32_t flags);
  int32_t GetMarkers(const uint8_t* pointer, TAEMarker* output, int32_t capacity);
  void SetPendingMarker(const TAEMarker* marker);
  int32_t GetMarkerCount() { return m_markers ? m_markers->GetCount() : 0; }

 private:
  int32_t Kept() const { return m_write - m_start; }
  void DropMarkersBefore(int64_t position);

  uint8_t* m_block = nullptr;
  int32_t m_size = 0;
  // Offsets into the block: the oldest kept byte, the read and the write
  // position (the preview is [start, read), the unread bytes [read, write)).
  int32_t m_start = 0;
  int32_t m_read = 0;
  int32_t m_write = 0;
  uint8_t* m_lastBlock = nullptr;
  int32_t m_lastLength = 0;
  int64_t m_total = 0;
  int64_t m_handedOut = 0;
  TAEMarker* m_pending = nullptr;
  CMRList<TAEMarker>* m_markers = nullptr;
  int64_t m_oldest = 0;
  int64_t m_released = 0;
  uint32_t m_cycleFlags = 0;
  int32_t m_cycleCount = -1;
  uint32_t m_state = 1;
  double m_remainder = 0.0;
};

// The channel buffers of a calculation: one channel, its common size.
struct AudioChannelList {
  uint8_t* channel = nullptr;
  int32_t count = 0;
  int32_t size = 0;
  int32_t reserved = 0;
  uint8_t* own = nullptr;
  int32_t ownSize = 0;
};

void InitChannelList(AudioChannelList* list);
void FreeOwnChannelBuffer(AudioChannelList* list);
// Index 0 into an empty slot only; without a buffer the list's own is used.
bool SetChannel(AudioChannelList* list, int32_t index, uint8_t* buffer, int32_t size);
uint8_t* GetChannel(AudioChannelList* list, int32_t index, int32_t minimum);
int32_t ZeroChannel(AudioChannelList* list, int32_t length);
