// The queue between the DV live player's producer, which reads frames and
// their sound, and its play-out thread, which sends them: a fixed set of
// frame buffers, a free pool and a queue of filled buffers, oldest first.
// Each side's waits end when the queue is told to stop.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/media/dshow/DShow.h"
#include "platform/win/Sync.h"

// What a buffer holds.
constexpr DWORD kDVFrameContent = 0;
constexpr DWORD kDVFrameFirst = 1;    // the first frame of the play list
constexpr DWORD kDVFrameDefault = 2;  // a filler frame
// The sound buffer's room beyond the template's sound sample.
constexpr DWORD kDVSoundBufferSlack = 100;
constexpr int32_t kDVSendBufferCount = 20;
// How long the producer waits for a free buffer.
constexpr DWORD kDVFreeBufferWaitMs = 500;

struct DVSampleBuffer {
  std::vector<BYTE> video;
  std::vector<BYTE> sound;
  DWORD videoLength = 0;
  DWORD soundLength = 0;
  DWORD inUse = 0;
  DWORD kind = kDVFrameContent;
};

class CDVSendFIFO {
 public:
  CDVSendFIFO();
  virtual ~CDVSendFIFO();
  CDVSendFIFO(const CDVSendFIFO&) = delete;
  CDVSendFIFO& operator=(const CDVSendFIFO&) = delete;

  // count buffers as large as the samples (the sound one with its slack);
  // false when memory runs out.
  bool AllocateBuffers(IMediaSample* video, IMediaSample* sound, int32_t count);
  // A free buffer, marked in use; null after kDVFreeBufferWaitMs or when
  // stopped.
  DVSampleBuffer* GetFreeBuffer();
  void PutFilledBuffer(DVSampleBuffer* buffer);
  // The oldest filled buffer; waits without end, null when stopped.
  DVSampleBuffer* GetFilledBuffer();
  void ReleaseBuffer(DVSampleBuffer* buffer);
  void SignalStop();
  void FreeBuffers();
  int32_t BufferCount() const;
  size_t FilledCount() const;

 protected:
  HANDLE m_hFreeEvent = nullptr;
  HANDLE m_hStopProducerEvent = nullptr;
  HANDLE m_hFilledEvent = nullptr;
  HANDLE m_hStopConsumerEvent = nullptr;
  std::deque<DVSampleBuffer*> m_filled;
  std::vector<DVSampleBuffer*> m_buffers;
  mutable std::mutex m_lock;
  int32_t m_count = 0;
};
