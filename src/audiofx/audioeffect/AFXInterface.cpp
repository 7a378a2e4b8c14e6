/*
 * Manages zero-initialised drawing buffers in a queue addressed by list position, and above it a
 * list of requests that map a caller's key to such a position. A keyed call finds the request,
 * takes its queue index and passes it to the queue method. Because an index is a position, each
 * removal on behalf of a single request is followed by a correction of the indexes the other
 * requests hold. Activation and buffer access take effect only while m_userCount is above 0. Where
 * both locks are held, the request lock is taken before the queue lock.
 */
#include "audiofx/audioeffect/AFXInterface.h"

#include <cstdlib>

namespace {

// The entry must already be off the list. The buffer comes from calloc and so goes to free, while
// the two objects are deleted through their virtual destructor.
void FreeEntry(TInterfaceQueueListEntry* entry) {
  delete entry->objects[0];
  delete entry->objects[1];
  std::free(entry->buffer);
  delete entry;
}

}  // namespace

CAFXInterface::~CAFXInterface() {
  while (TInterfaceQueueListEntry* entry = m_queue.RemoveFirst()) FreeEntry(entry);
}

int32_t CAFXInterface::InitGraphicContext(void*) { return -1; }

// Walks the list's own cursor, so the caller holds the lock, and the entry found is left as the
// current one. RemoveQueueEntry relies on that.
TInterfaceQueueListEntry* CAFXInterface::EntryAt(int32_t index) {
  if (index < 0) return nullptr;
  TInterfaceQueueListEntry* entry = m_queue.GetFirst();
  for (int32_t i = 0; entry && i < index; ++i) entry = m_queue.GetNext();
  return entry;
}

// The entry starts inactive and without a buffer; GetQueueEntryBuffer allocates it on first use.
// The count before the append is the new entry's index.
int32_t CAFXInterface::AddQueueEntry(int32_t size, uint32_t flags) {
  m_queue.Lock();
  auto* entry = new TInterfaceQueueListEntry;
  entry->flags = flags;
  entry->size = size;
  const int32_t index = m_queue.GetCount();
  m_queue.AddLast(entry);
  m_queue.Unlock();
  return index;
}

// Entries behind the removed one move up: after removing index 1 of 0, 1, 2, the old 2 answers to
// 1. Whoever stores indexes has to adjust them. The buffer is freed too, so pointers to it end
// here.
int32_t CAFXInterface::RemoveQueueEntry(int32_t index) {
  m_queue.Lock();
  int32_t result = -2;
  if (index >= 0 && index < m_queue.GetCount() && EntryAt(index)) {
    FreeEntry(m_queue.RemoveCurrent());
    result = 0;
  }
  m_queue.Unlock();
  return result;
}

// Without attached windows this reports success and changes nothing.
int32_t CAFXInterface::ActivateQueueEntry(int32_t index) {
  if (m_userCount <= 0) return 0;
  m_queue.Lock();
  TInterfaceQueueListEntry* entry = EntryAt(index);
  // The mask must equal the version, not merely contain it: where GetInterfaceVersion gives 4, a
  // mask of 4 passes and 6 fails. On failure the entry is set inactive and the result is -2.
  const bool ok = entry && m_featureMask == static_cast<uint32_t>(GetInterfaceVersion());
  if (ok) entry->state = 2;
  m_queue.Unlock();
  if (ok) return 0;
  DeactivateQueueEntry(index);
  return -2;
}

int32_t CAFXInterface::DeactivateQueueEntry(int32_t index) {
  if (m_userCount <= 0) return 0;
  m_queue.Lock();
  TInterfaceQueueListEntry* entry = EntryAt(index);
  if (entry) entry->state = 1;
  m_queue.Unlock();
  return entry ? 0 : -2;
}

bool CAFXInterface::IsQueueEntryActive(int32_t index) {
  m_queue.Lock();
  TInterfaceQueueListEntry* entry = EntryAt(index);
  const bool active = entry && entry->state == 2;
  m_queue.Unlock();
  return active;
}

// Does not look at the active state; callers check IsQueueEntryActive for that. The size output is
// written only when an entry of nonzero size is found, so it should be preset.
uint8_t* CAFXInterface::GetQueueEntryBuffer(int32_t index, int32_t, int32_t* size) {
  if (m_userCount <= 0) return nullptr;
  m_queue.Lock();
  TInterfaceQueueListEntry* entry = EntryAt(index);
  uint8_t* buffer = nullptr;
  if (entry && entry->size != 0) {
    // Allocated once at the entry's size and zeroed, then returned again on later calls until the
    // entry is removed.
    if (!entry->buffer && entry->size > 0) entry->buffer = static_cast<uint8_t*>(std::calloc(entry->size, 1));
    buffer = entry->buffer;
    if (size) *size = buffer ? entry->size : 0;
  }
  m_queue.Unlock();
  return buffer;
}

CAFXGraphicContextInterface::~CAFXGraphicContextInterface() {
  while (TAFXGrapicContextData* request = m_requests.GetFirst()) {
    m_requests.RemoveFirst();
    if (request->queueIndex >= 0) RemoveQueueEntry(request->queueIndex);
    delete request;
  }
}

int32_t CAFXGraphicContextInterface::DrawGraphicContext(int32_t flag, void* dc, const void*, void*) {
  return (flag && dc) ? -1 : -3;
}

// Leaves the match as the list's current element, which the callers' RemoveCurrent depends on;
// they hold the request lock around both.
TAFXGrapicContextData* CAFXGraphicContextInterface::FindRequest(int32_t key) {
  for (TAFXGrapicContextData* r = m_requests.GetFirst(); r; r = m_requests.GetNext()) {
    if (r->key == key) return r;
  }
  return nullptr;
}

// A known key has its record reused and moved to the list's end, but its queue entry is replaced:
// the old buffer is gone and the new entry is inactive until activated again.
int32_t CAFXGraphicContextInterface::AddGraphicDataRequest(int32_t key, uint32_t flags, int32_t size) {
  m_requests.Lock();
  TAFXGrapicContextData* request = FindRequest(key);
  if (request) {
    m_requests.RemoveCurrent();
    if (request->queueIndex >= 0) {
      const int32_t removed = request->queueIndex;
      RemoveQueueEntry(removed);
      // The entries behind the removed one move up by one.
      for (TAFXGrapicContextData* r = m_requests.GetFirst(); r; r = m_requests.GetNext()) {
        if (r->queueIndex > removed) --r->queueIndex;
      }
    }
  } else {
    request = new TAFXGrapicContextData;
  }
  // Bits 0x1 and 0x2 exclude each other and 0x1 wins: 0x3 becomes 0x1, and 0x7 becomes 0x5.
  if ((flags & 0x3) == 0x3) flags &= ~0x2u;
  request->key = key;
  request->flags = flags;
  request->queueIndex = -1;
  // A size of 0 registers the key alone. Its index stays -1, so it never counts as active and has
  // no buffer.
  if (size) request->queueIndex = AddQueueEntry(size, flags);
  m_requests.AddLast(request);
  m_requests.Unlock();
  return 0;
}

int32_t CAFXGraphicContextInterface::RemoveGraphicDataRequest(int32_t key) {
  m_requests.Lock();
  TAFXGrapicContextData* request = FindRequest(key);
  if (!request) {
    m_requests.Unlock();
    return -2;
  }
  m_requests.RemoveCurrent();
  const int32_t removed = request->queueIndex;
  if (removed >= 0) {
    RemoveQueueEntry(removed);
    for (TAFXGrapicContextData* r = m_requests.GetFirst(); r; r = m_requests.GetNext()) {
      // Keeps the stored indexes in step with the queue: with index 1 removed, a request holding 2
      // now holds 1, and one holding 0 is unchanged.
      if (r->queueIndex > removed) --r->queueIndex;
    }
  }
  delete request;
  m_requests.Unlock();
  return 0;
}

bool CAFXGraphicContextInterface::IsGraphicDataActive(int32_t key) {
  m_requests.Lock();
  TAFXGrapicContextData* request = FindRequest(key);
  const int32_t index = request ? request->queueIndex : -1;
  m_requests.Unlock();
  return index >= 0 && IsQueueEntryActive(index);
}

uint8_t* CAFXGraphicContextInterface::GetGraphicDataBuffer(int32_t key, int32_t ignored, int32_t* size) {
  m_requests.Lock();
  TAFXGrapicContextData* request = FindRequest(key);
  const int32_t index = request ? request->queueIndex : -1;
  m_requests.Unlock();
  if (index < 0) return nullptr;
  return GetQueueEntryBuffer(index, ignored, size);
}

// Single results are ignored. With a feature mask that does not match, the entries end up inactive
// instead.
void CAFXGraphicContextInterface::ActivateAllGraphicData() {
  m_requests.Lock();
  for (TAFXGrapicContextData* r = m_requests.GetFirst(); r; r = m_requests.GetNext()) {
    if (r->queueIndex >= 0) ActivateQueueEntry(r->queueIndex);
  }
  m_requests.Unlock();
}

// Has to run while a window is still counted, because DeactivateQueueEntry leaves the state alone
// once m_userCount is 0.
void CAFXGraphicContextInterface::DeactivateAllGraphicData() {
  m_requests.Lock();
  for (TAFXGrapicContextData* r = m_requests.GetFirst(); r; r = m_requests.GetNext()) {
    if (r->queueIndex >= 0) DeactivateQueueEntry(r->queueIndex);
  }
  m_requests.Unlock();
}
