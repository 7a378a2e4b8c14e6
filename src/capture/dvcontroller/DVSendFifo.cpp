/*
 * Passes a fixed set of buffers round between two threads: GetFreeBuffer, PutFilledBuffer,
 * GetFilledBuffer, ReleaseBuffer, then free again. One mutex guards the lists and the in-use
 * marks, while manual-reset events carry the waiting, so the code itself resets an event when its
 * list runs out. A buffer stays marked in use from the moment it is taken until ReleaseBuffer,
 * also while it is queued.
 */
#include "capture/dvcontroller/DVSendFifo.h"

#include <algorithm>
#include <new>

#include "core/log/Logger.h"
#include "platform/win/Handles.h"
#include "platform/win/Waitable.h"

CDVSendFIFO::CDVSendFIFO()
    : m_hFreeEvent(CreateEvent(nullptr, TRUE, TRUE, nullptr)),
      m_hStopProducerEvent(CreateEvent(nullptr, TRUE, FALSE, nullptr)),
      m_hFilledEvent(CreateEvent(nullptr, TRUE, FALSE, nullptr)),
      m_hStopConsumerEvent(CreateEvent(nullptr, TRUE, FALSE, nullptr)) {}

CDVSendFIFO::~CDVSendFIFO() {
  FreeBuffers();
  for (HANDLE event : {m_hFreeEvent, m_hStopProducerEvent, m_hFilledEvent, m_hStopConsumerEvent})
    if (event) CloseHandle(event);
}

// Adds to the buffers already there. When memory runs out, those made so far stay owned and
// counted until FreeBuffers.
bool CDVSendFIFO::AllocateBuffers(IMediaSample* video, IMediaSample* sound, int32_t count) {
  std::lock_guard<std::mutex> guard(m_lock);
  try {
    for (int32_t i = 0; i < count; ++i) {
      auto* buffer = new DVSampleBuffer;
      m_buffers.push_back(buffer);
      if (video) {
        // Negative sizes become 0 before the cast, which would otherwise turn them into huge ones.
        buffer->video.resize(static_cast<size_t>(std::max<LONG>(0, video->GetSize())));
        buffer->videoLength = static_cast<DWORD>(std::max<LONG>(0, video->GetActualDataLength()));
      }
      if (sound) {
        // A 6400-byte sound sample gets 6500 bytes of room, enough for a frame of 6408 bytes.
        buffer->sound.resize(static_cast<size_t>(std::max<LONG>(0, sound->GetSize())) + kDVSoundBufferSlack);
        buffer->soundLength = static_cast<DWORD>(std::max<LONG>(0, sound->GetActualDataLength()));
      }
    }
  } catch (const std::bad_alloc&) {
    m_count = static_cast<int32_t>(m_buffers.size());
    return false;
  }
  m_count = static_cast<int32_t>(m_buffers.size());
  SetEvent(m_hFreeEvent);
  return true;
}

DVSampleBuffer* CDVSendFIFO::GetFreeBuffer() {
  const HANDLE events[] = {m_hFreeEvent, m_hStopProducerEvent};
  if (WaitForMultipleObjects(2, events, FALSE, kDVFreeBufferWaitMs) != WAIT_OBJECT_0) {
    TraceLog("\nDV PLAYOUT HANGS FOR UNKNOWN REASON!!!");
    return nullptr;
  }
  std::lock_guard<std::mutex> guard(m_lock);
  DVSampleBuffer* taken = nullptr;
  bool anotherFree = false;
  for (DVSampleBuffer* buffer : m_buffers) {
    if (buffer->inUse) continue;
    if (!taken) {
      taken = buffer;
      buffer->inUse = 1;
    } else {
      anotherFree = true;
      break;
    }
  }
  // With two buffers, the first take sees the second one free and leaves the event set; the second
  // take finds no other and resets it, so the next call waits.
  if (!anotherFree) ResetEvent(m_hFreeEvent);
  return taken;
}

void CDVSendFIFO::PutFilledBuffer(DVSampleBuffer* buffer) {
  if (!buffer) return;
  std::lock_guard<std::mutex> guard(m_lock);
  m_filled.push_back(buffer);
  SetEvent(m_hFilledEvent);
}

DVSampleBuffer* CDVSendFIFO::GetFilledBuffer() {
  const HANDLE events[] = {m_hFilledEvent, m_hStopConsumerEvent};
  // When both events are set the wait reports the lower index, so frames already queued still come
  // out after SignalStop.
  if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0) return nullptr;
  std::lock_guard<std::mutex> guard(m_lock);
  // FreeBuffers empties the queue but leaves the event set, so null can also come back without a
  // stop.
  if (m_filled.empty()) {
    ResetEvent(m_hFilledEvent);
    return nullptr;
  }
  DVSampleBuffer* buffer = m_filled.front();
  m_filled.pop_front();
  if (m_filled.empty()) ResetEvent(m_hFilledEvent);
  return buffer;
}

void CDVSendFIFO::ReleaseBuffer(DVSampleBuffer* buffer) {
  if (!buffer) return;
  std::lock_guard<std::mutex> guard(m_lock);
  buffer->inUse = 0;
  SetEvent(m_hFreeEvent);
}

// Both events stay set, as nothing in this class resets them.
void CDVSendFIFO::SignalStop() {
  SetEvent(m_hStopProducerEvent);
  SetEvent(m_hStopConsumerEvent);
}

// Deletes buffers in use as well, so neither thread may still hold one.
void CDVSendFIFO::FreeBuffers() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_filled.clear();
  for (DVSampleBuffer* buffer : m_buffers) delete buffer;
  m_buffers.clear();
  m_count = 0;
}

int32_t CDVSendFIFO::BufferCount() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_count;
}

size_t CDVSendFIFO::FilledCount() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_filled.size();
}
