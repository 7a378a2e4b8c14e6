/*
 * Keeps a byte stream and its markers in one heap block and turns three offsets into writing,
 * reading, re-reading and releasing. A producer calls GetWritePointer, fills the bytes, calls
 * AddMarkers if it has markers, and ends with ValidateBuffer, which moves the write position. The
 * consumer takes blocks with GetDataPointer, asks GetMarkers about the latest one, and gives space
 * back through Invalidate. Marker positions count from the running total of validated bytes, so
 * they stay valid when Relinearize moves the data inside the block. The functions at the end
 * manage a single-slot channel list, which either borrows a buffer or uses its own.
 */
#include "audiofx/audioeffect/AEDataBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/log/Logger.h"

namespace {

// Rates and factors arrive as floating point, so a rate within 1e-6 of 1 counts as unscaled and
// skips the rounding paths.
bool NearlyOne(double value) { return std::fabs(value - 1.0) <= 1e-6; }

}  // namespace

CAEDataBuffer::CAEDataBuffer(int32_t initialSize) {
  if (initialSize > 0) GetWritePointer(initialSize, 0);
}

CAEDataBuffer::~CAEDataBuffer() {
  FreeDataAndMarkers();
  delete m_pending;
}

// Changes no byte counts: the data exists only once ValidateBuffer accepts the same pointer. When
// the block has to move or grow, pointers handed out earlier no longer address the same bytes.
uint8_t* CAEDataBuffer::GetWritePointer(int32_t n, int32_t preferred) {
  if (n <= 0) return nullptr;
  const int32_t kept = std::max(Kept(), 0);
  // The preferred size only makes a reallocation larger. It is dropped when it is no larger than
  // the request, and also in a read cycle that has already received data.
  if (preferred <= 0 || ((m_cycleFlags & 0x4) && m_cycleCount > 0) || n >= preferred) preferred = n;
  // With neither preview nor unread bytes left, the offsets go back to the start and nothing needs
  // copying.
  if (kept == 0 && m_block && m_size >= n) {
    m_start = m_read = m_write = 0;
    return m_block;
  }
  if (m_block && m_size - m_write >= n) return m_block + m_write;
  // Kept bytes count towards the capacity. With size 100, start 40 and write 90, a request for 20
  // finds room for 10; 50 kept + 20 = 70 still fits, so the run slides down and writing goes on at
  // offset 50.
  if (Relinearize(kept + preferred) != 0) return nullptr;
  return m_block + m_write;
}

// The pointer must be the current write position, so a second call with the same pointer after a
// successful one returns 0. A length beyond the room is cut, and the return value tells how much
// was accepted.
int32_t CAEDataBuffer::ValidateBuffer(const uint8_t* pointer, int32_t n) {
  if (!pointer || !m_block || pointer != m_block + m_write || n <= 0) return 0;
  const int32_t room = m_size - m_write;
  if (n > room) {
    TraceLog("CAEDataBuffer::ValidateBuffer error: you can not validate more bytes than you have requested "
             "previously, check your code for buffer overflow!\n");
    n = room;
  }
  m_write += n;
  m_total += n;
  if (m_cycleFlags & 0x4) m_cycleCount = std::max(m_cycleCount, 0) + n;
  return n;
}

int32_t CAEDataBuffer::WriteData(const void* source, int32_t n) {
  if (!source || n <= 0) return -3;
  uint8_t* target = GetWritePointer(n, 0);
  if (!target) return -2;
  std::memcpy(target, source, static_cast<size_t>(n));
  return ValidateBuffer(target, n) == n ? 0 : -2;
}

// All or nothing: with too few unread bytes the read position stays put and the underrun flag is
// set. The block returned is remembered, because ReturnData and GetMarkers work only on the latest
// one.
uint8_t* CAEDataBuffer::GetDataPointer(int32_t n) {
  if (!m_block) {
    m_lastBlock = nullptr;
    m_lastLength = 0;
    return nullptr;
  }
  if (n <= 0) {
    TraceLog("CAEDataBuffer::GetDataPointer warning: zero length buffer requested\n");
    return nullptr;
  }
  if (GetUnreadBytes() < n) {
    m_state |= kStateUnderrun;
    return nullptr;
  }
  uint8_t* data = m_block + m_read;
  m_read += n;
  m_handedOut += n;
  m_lastBlock = data;
  m_lastLength = n;
  return data;
}

// Makes the tail of the last block unread again. The read position follows from the pointer, while
// n only lowers the handed-out count, so n has to be the distance from the pointer to the block's
// end. For a 100-byte block, returning from offset 60 takes n = 40 and leaves a last block of 60
// bytes.
int32_t CAEDataBuffer::ReturnData(const uint8_t* pointer, int32_t n) {
  if (!pointer || n == 0) return -8;
  if (!m_block) return -4;
  if (!m_lastBlock || pointer < m_lastBlock || pointer >= m_lastBlock + m_lastLength) return -3;
  if (m_lastBlock < m_block || m_lastBlock + m_lastLength > m_block + m_size) return -1;
  m_read = static_cast<int32_t>(pointer - m_block);
  m_lastLength = static_cast<int32_t>(pointer - m_lastBlock);
  m_handedOut = std::max<int64_t>(m_handedOut - n, 0);
  return 0;
}

// Looks at the oldest bytes that were taken but not yet released; no offset moves.
uint8_t* CAEDataBuffer::GetPreviewPointer(int32_t n) {
  if (!m_block || n <= 0) return nullptr;
  const int32_t preview = GetPreviewBytes();
  if (preview < n) {
    TraceLog("CAEDataBuffer::GetPreviewPointer error: %d bytes preview data requested but only %d bytes available\n",
             n, preview);
    return nullptr;
  }
  return m_block + m_start;
}

// Makes the whole preview unread again and returns its length. The last block is forgotten, so
// ReturnData and GetMarkers refuse until the next GetDataPointer.
int32_t CAEDataBuffer::RewindToPreview() {
  const int32_t r = GetPreviewBytes();
  m_read = m_start;
  m_lastBlock = nullptr;
  m_lastLength = 0;
  m_state &= ~kStateUnderrun;
  m_state |= kStateRewound;
  return r;
}

// Releases bytes from the oldest end and returns how many went. A negative n releases exactly the
// preview; otherwise n is limited to what is kept, unread bytes included.
int32_t CAEDataBuffer::Invalidate(int32_t n, const TAERate* rate, int32_t unit) {
  if (!m_block) return 0;
  const int32_t unread = GetUnreadBytes();
  const int32_t preview = GetPreviewBytes();
  // Total-byte position of the oldest kept byte, taken before anything is released.
  const int64_t oldest = m_total - unread - preview;
  m_oldest = oldest;
  const double factor = rate ? rate->factor : 1.0;
  if (!NearlyOne(factor) && n > 0 && unit > 0) {
    // The scaled length is cut to whole units and the rest is carried to the next call. With
    // factor 1.5, unit 4 and n = 4, the first call gets 6, releases 4 and carries 2; the second
    // gets 8 and releases 8. Without the carry, the release would drift behind the rate.
    const double x = factor * n + m_remainder;
    n = unit * static_cast<int32_t>(x / unit);
    m_remainder = x - n;
  }
  const int32_t all = unread + preview;
  int32_t r = n < 0 ? preview : std::min(all, n);
  int32_t t = r - preview;
  if (t > 0 && n > 0) {
    // An unscaled, inexact rate, or an excess of more than one unit, only logs and still releases
    // the unread bytes. Otherwise the excess is put down to rounding and one unit is held back:
    // preview 100, unit 4 and r = 104 release 100.
    if ((NearlyOne(factor) && !(rate && rate->exact)) || unit < t) {
      TraceLog("CAEDataBuffer::Invalidate warning: some of the data you are about to invalidate has not been read "
               "until now\n");
    } else {
      TraceLog("CAEDataBuffer::Invalidate warning: one sample of the data you are about to invalidate has not been "
               "read until now\nthis might be caused by rounding problems, but you should check your effect\n");
      if (unit < r) {
        r -= unit;
        t = r - preview;
      }
    }
  }
  m_start += r;
  // A release that reaches into the unread bytes pulls the read position along, so start never
  // passes read.
  if (m_read < m_start) m_read = m_start;
  m_lastBlock = nullptr;
  m_lastLength = 0;
  m_released = m_total - GetUnreadBytes() - GetPreviewBytes();
  // The bound is the position from before this release, so markers lying in the bytes released
  // just now outlast this call.
  DropMarkersBefore(oldest);
  // With everything released, the totals and offsets restart at 0 and later markers count from
  // there.
  if (r == all) {
    m_total = 0;
    m_handedOut = 0;
    m_start = m_read = m_write = 0;
  }
  return r;
}

// Moves the kept run to the block start and makes the capacity at least the given minimum; the
// block never shrinks here. A failed allocation gives up the old block with its data and returns
// -2.
int32_t CAEDataBuffer::Relinearize(int32_t minimum) {
  const int32_t kept = std::max(Kept(), 0);
  const int32_t preview = GetPreviewBytes();
  const int32_t size = std::max({minimum, m_size, kept});
  if (size <= 0) return 0;
  if (size > m_size || !m_block) {
    auto* block = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
    if (!block) {
      FreeData();
      return -2;
    }
    if (m_block && kept > 0) std::memcpy(block, m_block + m_start, static_cast<size_t>(kept));
    std::free(m_block);
    m_block = block;
    m_size = size;
  } else if (m_start > 0 && kept > 0) {
    // Source and target can overlap when the run slides down within the block, which memcpy does
    // not allow.
    std::memmove(m_block, m_block + m_start, static_cast<size_t>(kept));
  }
  m_start = 0;
  m_read = preview;
  m_write = kept;
  return 0;
}

// From here ValidateBuffer counts the bytes that arrive, and GetReadCycleBytes reports them until
// EndReadCycle sets the count to -1.
void CAEDataBuffer::StartReadCycle() {
  m_oldest = m_total - GetUnreadBytes() - GetPreviewBytes();
  m_cycleCount = 0;
  m_cycleFlags |= 0x4;
}

void CAEDataBuffer::EndReadCycle() {
  m_cycleCount = -1;
  m_cycleFlags &= ~0x4u;
  // This bit belongs to the state word, where 0x4 is kStateRewound; the line above clears the
  // cycle's own 0x4 in a different word.
  m_state &= ~0x4u;
}

// Totals and markers survive this; ResetForLocalPlay clears those as well.
void CAEDataBuffer::FreeData() {
  m_lastBlock = nullptr;
  m_lastLength = 0;
  std::free(m_block);
  m_block = nullptr;
  m_size = 0;
  m_start = m_read = m_write = 0;
}

void CAEDataBuffer::FreeDataAndMarkers() {
  FreeData();
  ClearMarkers();
}

void CAEDataBuffer::ResetForLocalPlay() {
  FreeData();
  m_total = 0;
  m_handedOut = 0;
  delete m_pending;
  m_pending = nullptr;
  m_cycleFlags &= ~0x8u;
  m_oldest = 0;
  m_released = 0;
  ClearMarkers();
}

void CAEDataBuffer::CreateMarkerList() {
  ClearMarkers();
  m_markers = new CMRList<TAEMarker>(true);
}

void CAEDataBuffer::ClearMarkers() {
  if (!m_markers) return;
  m_markers->Lock();
  while (TAEMarker* marker = m_markers->RemoveFirst()) delete marker;
  // The lock belongs to the list, so it is released before the list is deleted.
  m_markers->Unlock();
  delete m_markers;
  m_markers = nullptr;
}

void CAEDataBuffer::DropMarkersBefore(int64_t position) {
  if (!m_markers) return;
  m_markers->Lock();
  while (TAEMarker* marker = m_markers->GetFirst()) {
    // Stops at the first marker that stays and does not look behind it, so it relies on positions
    // rising along the list.
    if (marker->position >= position) break;
    delete m_markers->RemoveFirst();
  }
  m_markers->Unlock();
}

// Keeps its own copy; null removes the pending marker. While one is set, AddMarkers takes no
// end-of-data marker and CollectMarkers merges the pending one into its output.
void CAEDataBuffer::SetPendingMarker(const TAEMarker* marker) {
  delete m_pending;
  m_pending = marker ? new TAEMarker(*marker) : nullptr;
}

// Has to run before ValidateBuffer for the same data: the pointer must still be the write
// position, and the total must still name the block's first byte. With a total of 1000, a marker
// at 50 is stored at 1050.
int32_t CAEDataBuffer::AddMarkers(const uint8_t* pointer, const TAEMarker* markers, int32_t count, double factor) {
  if (!pointer || !markers || count <= 0 || !m_block || pointer != m_block + m_write) return 0;
  int64_t base = m_total;
  // Converts the total to the unscaled side of the rate: 3000 bytes at factor 1.5 give a base of
  // 2000. The marker's own offset is added unscaled.
  if (!NearlyOne(factor) && std::fabs(factor) > 1e-6) base = std::llround(static_cast<double>(m_total) / factor);
  if (!m_markers) m_markers = new CMRList<TAEMarker>(true);
  m_markers->Lock();
  int64_t kindPosition = -1, position8 = -1, position10 = -1;
  int32_t kind = 0;
  bool ended = false;
  {
    TAEMarker* previous = nullptr;
    TAEMarker* lastKind = nullptr;
    TAEMarker* beforeLastKind = nullptr;
    // Finds the latest position of each ordered class already listed, which new markers have to
    // pass.
    for (TAEMarker* m = m_markers->GetFirst(); m; m = m_markers->GetNext()) {
      if (m->flags & 0x7) {
        lastKind = m;
        beforeLastKind = previous;
      }
      if (m->flags & 0x8) position8 = m->position;
      if (m->flags & 0x10) position10 = m->position;
      previous = m;
    }
    if (lastKind) {
      kindPosition = lastKind->position;
      kind = lastKind->flags & 0x7;
      // An end of data that is the last kind marker, or sits directly before it, closes the list:
      // this call then takes nothing.
      ended = lastKind->flags == 2 || (beforeLastKind && beforeLastKind->flags == 2);
    }
  }
  int32_t added = 0;
  const int32_t room = m_size - m_write;
  for (int32_t i = 0; i < count && !ended; ++i) {
    const TAEMarker& marker = markers[i];
    // A marker outside the block has no data to travel with.
    if (marker.position < 0 || marker.position >= room) continue;
    const int64_t at = base + marker.position;
    bool accept = false;
    if (marker.flags & 0x7) {
      // At an equal position a flags-1 marker may follow another kind, but not a second flags-1
      // marker. After a 2 taken at 400 in this call, a 1 at 400 is accepted and the next 1 at 400
      // is refused.
      accept = at > kindPosition ||
               (at == kindPosition && (((marker.flags == 1) && kind != 1) || (added >= 2 && kind == 1 && marker.flags != 1)));
    } else if (marker.flags & 0x8) {
      accept = at > position8;
    } else if (marker.flags & 0x10) {
      accept = at > position10;
    } else {
      accept = (marker.flags & 0x20) != 0;
    }
    if (!accept) continue;
    if (marker.flags == 2 && m_pending) continue;
    auto* copy = new TAEMarker(marker);
    copy->position = static_cast<int32_t>(at);
    m_markers->AddLast(copy);
    ++added;
    if (copy->flags & 0x7) {
      kindPosition = at;
      kind = copy->flags & 0x7;
    }
    if (copy->flags & 0x8) position8 = at;
    if (copy->flags & 0x10) position10 = at;
  }
  m_markers->Unlock();
  return added;
}

// Reports the markers from `from` to `to` inclusive; a negative `to` means no upper limit. The
// count goes on past the capacity, so it can exceed what was stored, and a null output just
// counts. Flag 0x1 leaves out the pending marker; 0x2 makes positions relative to `from`, so 1200
// with from = 1000 becomes 200.
int32_t CAEDataBuffer::CollectMarkers(int32_t from, int32_t to, TAEMarker* output, int32_t capacity,
                                      uint32_t flags) {
  if (output && capacity > 0) std::memset(static_cast<void*>(output), 0, sizeof(TAEMarker) * capacity);
  int32_t reported = 0;
  auto report = [&](const TAEMarker& marker, int32_t position) {
    if (output && reported < capacity) {
      output[reported] = marker;
      output[reported].position = position;
    }
    ++reported;
  };
  bool pendingDone = !m_pending || (flags & 0x1);
  // A pending marker from before the range is reported first, at position 0.
  if (!pendingDone && m_pending->position < from) {
    report(*m_pending, 0);
    pendingDone = true;
  }
  bool endSeen = false;
  if (m_markers) {
    m_markers->Lock();
    for (TAEMarker* m = m_markers->GetFirst(); m; m = m_markers->GetNext()) {
      if (m->position < from || (to >= 0 && m->position > to)) continue;
      // Otherwise the pending marker goes in ahead of the first listed one at or beyond its
      // position, unless an end of data was reported earlier.
      if (!pendingDone && !endSeen && m->position >= m_pending->position) {
        report(*m_pending, (flags & 0x2) ? m_pending->position - from : m_pending->position);
        pendingDone = true;
      }
      report(*m, (flags & 0x2) ? m->position - from : m->position);
      if (m->flags == 2) endSeen = true;
    }
    m_markers->Unlock();
  }
  return reported;
}

int32_t CAEDataBuffer::GetMarkers(const uint8_t* pointer, TAEMarker* output, int32_t capacity) {
  if (!m_markers || !m_lastBlock) return 0;
  if (pointer != m_lastBlock) {
    TraceLog("CAEDataBuffer::GetMarkers: only markers belonging to the last data buffer can be provided\n");
    return 0;
  }
  // The handed-out count stands at the end of the last block, so subtracting its length gives the
  // position of its first byte. No upper limit is passed, so markers behind the block are reported
  // too.
  const int64_t from = std::max<int64_t>(m_handedOut - m_lastLength, 0);
  return CollectMarkers(static_cast<int32_t>(from), -1, output, capacity, 0x2);
}

// Overwrites the own pointer without freeing it, so a list that holds an own buffer needs
// FreeOwnChannelBuffer first.
void InitChannelList(AudioChannelList* list) { *list = AudioChannelList{}; }

void FreeOwnChannelBuffer(AudioChannelList* list) {
  std::free(list->own);
  list->own = nullptr;
  list->ownSize = 0;
}

bool SetChannel(AudioChannelList* list, int32_t index, uint8_t* buffer, int32_t size) {
  if (!list || index != 0 || list->count != 0 || size <= 0) return false;
  if (!buffer) {
    // The own buffer only grows. A new one starts zeroed, while a reused one keeps its old
    // contents.
    if (list->ownSize < size) {
      std::free(list->own);
      list->own = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(size), 1));
      list->ownSize = list->own ? size : 0;
    }
    buffer = list->own;
  }
  if (!buffer) return false;
  // The first size set binds the list: a later channel of another size is refused even when the
  // count is back at 0.
  if (list->size != 0 && list->size != size) return false;
  list->size = size;
  list->channel = buffer;
  list->count = 1;
  return true;
}

uint8_t* GetChannel(AudioChannelList* list, int32_t index, int32_t minimum) {
  if (!list || index != 0 || !list->channel) return nullptr;
  // The own buffer can be larger than the current channel size, so its full capacity counts: with
  // 4096 own bytes and size 1024, a minimum of 2048 is met.
  const int32_t size = list->own && list->channel == list->own ? list->ownSize : list->size;
  if (minimum <= 0 || size >= minimum) return list->channel;
  return nullptr;
}

// Returns the length that was not handled: all of it without a channel, otherwise 0, even when the
// clearing was limited to the channel size.
int32_t ZeroChannel(AudioChannelList* list, int32_t length) {
  if (!list->channel) return length;
  std::memset(list->channel, 0, static_cast<size_t>(std::min(length, list->size)));
  return 0;
}
