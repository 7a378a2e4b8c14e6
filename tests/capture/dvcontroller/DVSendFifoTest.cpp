// The DV live player's frame queue: buffers sized from the template's
// samples, taken in order, filled ones handed over oldest first, and every
// wait ended by a stop.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "capture/dvcontroller/DVSendFifo.h"
#include "platform/com/ComPtr.h"
#include "platform/media/dshow/FilterBase.h"
#include "support/Deadline.h"

namespace {

// Checks the queue that carries DVSampleBuffer objects between a producer and a consumer. A buffer
// goes from GetFreeBuffer to PutFilledBuffer, then from GetFilledBuffer to ReleaseBuffer, after
// which it can be taken again. The queue keeps the buffers throughout, so the tests compare
// pointers to follow each one. The threaded test gives each wait a thread of its own and joins it
// before reading the result.
JxComPtr<IMediaSample> Sample(LONG size, LONG length) {
  JxComPtr<IMediaSample> sample;
  sample.Attach(new CJxMediaSample(size));
  sample->SetActualDataLength(length);
  return sample;
}

TEST(DVSendFifo, BuffersFollowTheTemplateSamplesAndGoOutOldestFirst) {
  CDVSendFIFO fifo;
  auto video = Sample(144000, 144000);
  auto sound = Sample(7680, 7680);
  ASSERT_TRUE(fifo.AllocateBuffers(video.Get(), sound.Get(), kDVSendBufferCount));
  EXPECT_EQ(fifo.BufferCount(), 20);
  std::vector<DVSampleBuffer*> taken;
  for (int i = 0; i < kDVSendBufferCount; ++i) {
    DVSampleBuffer* buffer = fifo.GetFreeBuffer();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->video.size(), 144000u);
    // The slack enlarges only the room for sound; soundLength stays at the template's 7680 bytes.
    EXPECT_EQ(buffer->sound.size(), 7680u + kDVSoundBufferSlack);
    EXPECT_EQ(buffer->videoLength, 144000u);
    EXPECT_EQ(buffer->soundLength, 7680u);
    EXPECT_EQ(buffer->kind, kDVFrameContent);
    buffer->kind = static_cast<DWORD>(i);
    taken.push_back(buffer);
  }
  // All in use: the producer's wait runs out.
  EXPECT_EQ(fifo.GetFreeBuffer(), nullptr);
  for (int i = 0; i < 3; ++i) fifo.PutFilledBuffer(taken[i]);
  for (int i = 0; i < 3; ++i) {
    DVSampleBuffer* buffer = fifo.GetFilledBuffer();
    ASSERT_EQ(buffer, taken[i]);
    fifo.ReleaseBuffer(buffer);
  }
  EXPECT_EQ(fifo.FilledCount(), 0u);
  // The first free buffer in order comes next.
  EXPECT_EQ(fifo.GetFreeBuffer(), taken[0]);

  fifo.FreeBuffers();
  EXPECT_EQ(fifo.BufferCount(), 0);
  EXPECT_EQ(fifo.GetFreeBuffer(), nullptr);
}

TEST(DVSendFifo, WithoutSamplesTheBuffersHoldNoData) {
  CDVSendFIFO fifo;
  ASSERT_TRUE(fifo.AllocateBuffers(nullptr, nullptr, 2));
  DVSampleBuffer* buffer = fifo.GetFreeBuffer();
  ASSERT_NE(buffer, nullptr);
  EXPECT_TRUE(buffer->video.empty());
  EXPECT_TRUE(buffer->sound.empty());
  EXPECT_EQ(buffer->soundLength, 0u);
}

TEST(DVSendFifo, AReleasedBufferWakesTheProducerAndAStopEndsTheConsumer) {
  CDVSendFIFO fifo;
  auto video = Sample(120000, 120000);
  // With a single buffer, already taken below, the producer can get one only through
  // ReleaseBuffer.
  ASSERT_TRUE(fifo.AllocateBuffers(video.Get(), nullptr, 1));
  DVSampleBuffer* only = fifo.GetFreeBuffer();
  ASSERT_NE(only, nullptr);

  std::atomic<DVSampleBuffer*> got{nullptr};
  std::atomic<bool> producerDone{false};
  std::thread producer([&] {
    // Waits of 500 ms each until the buffer comes back.
    DVSampleBuffer* buffer = nullptr;
    while (!buffer) buffer = fifo.GetFreeBuffer();
    got = buffer;
    producerDone = true;
  });
  fifo.ReleaseBuffer(only);
  EXPECT_TRUE(jxtest::PollUntil([&] { return producerDone.load(); }));
  producer.join();
  EXPECT_EQ(got.load(), only);

  std::atomic<bool> consumerDone{false};
  // Starts as a real buffer, so the null found at the end must have come from GetFilledBuffer.
  std::atomic<DVSampleBuffer*> consumed{only};
  std::thread consumer([&] {
    consumed = fifo.GetFilledBuffer();
    consumerDone = true;
  });
  // May come before or after the consumer begins to wait; either way its call has to return null.
  fifo.SignalStop();
  EXPECT_TRUE(jxtest::PollUntil([&] { return consumerDone.load(); }));
  consumer.join();
  EXPECT_EQ(consumed.load(), nullptr);
  // Stopped, the producer gets nothing either.
  EXPECT_EQ(fifo.GetFreeBuffer(), nullptr);
}

}  // namespace
