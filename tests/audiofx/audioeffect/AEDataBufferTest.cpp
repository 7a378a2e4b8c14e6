/*
 * Checks how CAEDataBuffer moves bytes from writer to reader in order. A writer reserves room with
 * GetWritePointer, may attach markers to it, and commits it with ValidateBuffer, or does the copy
 * in one step with WriteData. GetDataPointer then turns unread bytes into preview bytes, which
 * RewindToPreview can make unread again and Invalidate releases. Markers are read back through the
 * pointer that GetDataPointer returned. The last test covers the separate channel list.
 */
#include "audiofx/audioeffect/AEDataBuffer.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

// The values wrap from 255 to 0, so a byte gives its place in the stream modulo 256, and passing
// the next value as first continues the sequence.
std::vector<uint8_t> Counting(int n, uint8_t first = 0) {
  std::vector<uint8_t> bytes(n);
  std::iota(bytes.begin(), bytes.end(), first);
  return bytes;
}

}  // namespace

TEST(AEDataBuffer, ValidatingMoreThanRequestedIsCutToTheRoom) {
  CAEDataBuffer buffer;
  uint8_t* target = buffer.GetWritePointer(60, 0);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(buffer.ValidateBuffer(target, 100), 60);
  EXPECT_EQ(buffer.GetUnreadBytes(), 60);
  EXPECT_EQ(buffer.ValidateBuffer(nullptr, 4), 0);
}

TEST(AEDataBuffer, TakenBytesStayAsPreviewUntilReleased) {
  CAEDataBuffer buffer;
  const std::vector<uint8_t> bytes = Counting(30);
  ASSERT_EQ(buffer.WriteData(bytes.data(), 30), 0);
  uint8_t* taken = buffer.GetDataPointer(20);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(taken, taken + 20), Counting(20));
  uint8_t* preview = buffer.GetPreviewPointer(10);
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(preview, preview + 10), Counting(10));
  // Only 20 bytes have been taken, so a preview of 25 is refused as a whole, not shortened.
  EXPECT_EQ(buffer.GetPreviewPointer(25), nullptr);
  // 10 bytes are left unread. The failed request for 40 takes none of them and raises the underrun
  // flag, which the rewind below clears.
  EXPECT_EQ(buffer.GetDataPointer(40), nullptr);
  EXPECT_TRUE(buffer.GetStateFlags() & CAEDataBuffer::kStateUnderrun);
  EXPECT_EQ(buffer.RewindToPreview(), 20);
  EXPECT_FALSE(buffer.GetStateFlags() & CAEDataBuffer::kStateUnderrun);
  EXPECT_EQ(buffer.GetUnreadBytes(), 30);
  buffer.GetDataPointer(20);
  EXPECT_EQ(buffer.Invalidate(-1, nullptr, 1), 20);  // exactly the preview
  EXPECT_EQ(buffer.GetPreviewBytes(), 0);
  EXPECT_EQ(buffer.GetUnreadBytes(), 10);
  // More than all while unread bytes exist: everything goes, the counters restart.
  EXPECT_EQ(buffer.Invalidate(100, nullptr, 1), 10);
  EXPECT_EQ(buffer.GetUnreadBytes(), 0);
  EXPECT_EQ(buffer.GetTotal(), 0);
}

TEST(AEDataBuffer, ScaledInvalidateReleasesWholeUnitsAndCarriesTheRest) {
  CAEDataBuffer buffer;
  const std::vector<uint8_t> bytes = Counting(64);
  buffer.WriteData(bytes.data(), 64);
  buffer.GetDataPointer(64);
  TAERate half{0.5f, false};
  EXPECT_EQ(buffer.Invalidate(10, &half, 4), 4);  // 5 bytes: one unit, 1 carried
  // Without the carried byte, 6 * 0.5 = 3 would not fill a unit of 4 and nothing would be
  // released.
  EXPECT_EQ(buffer.Invalidate(6, &half, 4), 4);   // 3 + 1 carried
}

TEST(AEDataBuffer, DataKeepsItsOrderAcrossManyBlocks) {
  CAEDataBuffer buffer(100);
  std::vector<uint8_t> all;
  uint8_t next = 0;
  std::vector<uint8_t> read;
  // Each round writes 37 bytes and takes 29, so the backlog grows by 8 a round to 400, and reads
  // come to straddle the written blocks.
  for (int round = 0; round < 50; ++round) {
    const std::vector<uint8_t> block = Counting(37, next);
    next = static_cast<uint8_t>(next + 37);
    ASSERT_EQ(buffer.WriteData(block.data(), 37), 0);
    all.insert(all.end(), block.begin(), block.end());
    if (uint8_t* data = buffer.GetDataPointer(29)) {
      // The bytes are copied out before Invalidate gives up the room they lie in.
      read.insert(read.end(), data, data + 29);
      buffer.Invalidate(29, nullptr, 1);
    }
  }
  ASSERT_EQ(read.size(), 50u * 29);
  EXPECT_EQ(read, std::vector<uint8_t>(all.begin(), all.begin() + read.size()));
}

TEST(AEDataBuffer, MarkersTravelWithTheirBlockAndEndTheData) {
  CAEDataBuffer buffer;
  uint8_t* target = buffer.GetWritePointer(64, 0);
  TAEMarker markers[3];
  markers[0].flags = 1;
  markers[0].position = 8;
  markers[1].flags = 0x20;
  markers[1].position = 16;
  markers[2].flags = 1;
  markers[2].position = 4;  // before the last kind marker: refused
  // Markers go in while the block is still at the write position, before ValidateBuffer commits
  // it.
  EXPECT_EQ(buffer.AddMarkers(target, markers, 3, 1.0), 2);
  buffer.ValidateBuffer(target, 64);
  uint8_t* taken = buffer.GetDataPointer(32);
  TAEMarker out[4];
  // With no output array the call only counts, and the markers remain for the next call.
  EXPECT_EQ(buffer.GetMarkers(taken, nullptr, 0), 2);
  EXPECT_EQ(buffer.GetMarkers(taken, out, 4), 2);
  EXPECT_EQ(out[0].position, 8);
  EXPECT_EQ(out[1].flags, 0x20);
  // Markers are found only by the exact start of the taken range; one byte further on yields none.
  EXPECT_EQ(buffer.GetMarkers(taken + 1, out, 4), 0);
  // After the end of the data nothing more is added.
  target = buffer.GetWritePointer(16, 0);
  TAEMarker end;
  end.flags = 2;
  end.position = 0;
  EXPECT_EQ(buffer.AddMarkers(target, &end, 1, 1.0), 1);
  buffer.ValidateBuffer(target, 16);
  target = buffer.GetWritePointer(16, 0);
  TAEMarker later;
  later.flags = 1;
  later.position = 0;
  EXPECT_EQ(buffer.AddMarkers(target, &later, 1, 1.0), 0);
}

TEST(AEDataBuffer, MarkersOutsideTheBlockAreDropped) {
  CAEDataBuffer buffer;
  uint8_t* target = buffer.GetWritePointer(64, 0);
  TAEMarker markers[3];
  markers[0].flags = 0x20;
  markers[0].position = -4;
  markers[1].flags = 0x20;
  markers[1].position = 1 << 30;
  markers[2].flags = 0x20;
  markers[2].position = 12;
  // Of -4, 1 << 30 and 12, only 12 lies within the 64 bytes; the bad ones are skipped without
  // rejecting the rest.
  EXPECT_EQ(buffer.AddMarkers(target, markers, 3, 1.0), 1);
  EXPECT_EQ(buffer.GetMarkerCount(), 1);
  EXPECT_EQ(buffer.AddMarkers(target + 1, markers + 2, 1, 1.0), 0);  // not at the write position
}

TEST(AEDataBuffer, PendingMarkerBeforeTheRangeComesFirst) {
  CAEDataBuffer buffer;
  uint8_t* target = buffer.GetWritePointer(64, 0);
  // Committing 16 bytes first makes the marked block start at 16, so block positions and stream
  // positions differ.
  buffer.ValidateBuffer(target, 16);
  target = buffer.GetWritePointer(48, 0);
  TAEMarker markers[3];
  for (int i = 0; i < 3; ++i) {
    markers[i].flags = 0x20;
    markers[i].position = 4 * i;
  }
  ASSERT_EQ(buffer.AddMarkers(target, markers, 3, 1.0), 3);
  buffer.ValidateBuffer(target, 48);
  TAEMarker pending;
  pending.flags = 1;
  pending.position = 2;
  buffer.SetPendingMarker(&pending);
  buffer.GetDataPointer(16);
  uint8_t* taken = buffer.GetDataPointer(32);
  // One pending marker plus the three of the block.
  EXPECT_EQ(buffer.GetMarkers(taken, nullptr, 0), 4);
  TAEMarker out[4];
  EXPECT_EQ(buffer.GetMarkers(taken, out, 4), 4);
  EXPECT_EQ(out[0].flags, 1);
  // Set at 2, ahead of the range that starts at 16, the pending marker is reported at the range's
  // start.
  EXPECT_EQ(out[0].position, 0);
  EXPECT_EQ(out[1].position, 0);  // relative to the block
  EXPECT_EQ(out[3].position, 8);
}

TEST(AEDataBuffer, ChannelListTakesOneChannel) {
  AudioChannelList list;
  InitChannelList(&list);
  uint8_t bytes[32] = {};
  EXPECT_FALSE(SetChannel(&list, 1, bytes, 32));
  EXPECT_TRUE(SetChannel(&list, 0, bytes, 32));
  // Channel 0 is already set, so a second set is refused, even with the same buffer.
  EXPECT_FALSE(SetChannel(&list, 0, bytes, 32));
  // The list hands back the caller's own buffer, not a copy, when asked for no more than its 32
  // bytes.
  EXPECT_EQ(GetChannel(&list, 0, 16), bytes);
  EXPECT_EQ(ZeroChannel(&list, 64), 0);
  FreeOwnChannelBuffer(&list);
}
