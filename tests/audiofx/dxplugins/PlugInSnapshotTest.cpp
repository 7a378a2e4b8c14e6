// The snapshot stream of a plug-in chain, pinned by bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PlugInTestSupport.h"
#include "audiofx/dxplugins/PlugInCatalogue.h"
#include "audiofx/dxplugins/PlugInChain.h"
#include "audiofx/dxplugins/PlugInLog.h"
#include "audiofx/dxplugins/PlugInSnapshot.h"
#include "support/ByteWriter.h"

namespace {

using namespace dxp;
using jxtest::ByteWriter;

// The tests put these 16 bytes in front of a stream with memcpy semantics and compare them the
// same way, so their order is part of the format being pinned.
const uint8_t kHeader[16] = {0xC0, 0x1A, 0xA3, 0x13, 0x0A, 0x2B, 0xD3, 0x11,
                             0x9A, 0x35, 0xAA, 0xFB, 0xE3, 0xAD, 0x7A, 0x1A};
const uint8_t kEnd[16] = {0xC0, 0xE9, 0xC5, 0x5F, 0x3F, 0x68, 0xD2, 0x11,
                          0x9A, 0x34, 0xE5, 0x3A, 0xE9, 0x12, 0x6B, 0x0A};

// Writes 4 + 2 + 2 + 8 = 16 bytes, field by field. The first test compares the same 16 bytes of a
// real block with a CLSID as it lies in memory.
void Guid(ByteWriter& w, const CLSID& id) {
  w.U32(id.Data1).U16(id.Data2).U16(id.Data3).Raw(id.Data4, 8);
}

// Our own state record of a plug-in with one control port.
std::vector<uint8_t> PortRecord(uint32_t port, float value) {
  ByteWriter w;
  // Tag, one, port and value take 4 bytes each, so a record of one port is 16 bytes long. That 16
  // returns in the sizes and offsets the tests expect.
  w.Id("JXPV").U32(1).U32(port).F32(value);
  return w.bytes();
}

// The fixed part is 16 + 4 + 44 + 4 + 8 = 76 bytes, followed by the data. The first size counts
// what comes after itself, 44 + 4 + 8 = 56 plus the data, so 16 state bytes give 72. The second
// size counts the data alone.
void Record(ByteWriter& w, const CLSID& id, int32_t mode, const std::vector<uint8_t>& data) {
  Guid(w, id);
  w.U32(static_cast<uint32_t>(data.size() + 56)).Zeros(44).I32(mode).U64(data.size()).Raw(data);
}

int g_owner = 0;  // stands for the owner the chunk is read for
// Only the address has a meaning. An int lies behind it, so no field of ProjektInfo may be read
// through this pointer.
ProjektInfo* Owner() { return reinterpret_cast<ProjektInfo*>(&g_owner); }

// Each test starts with the installed catalogue and a silent error sink, and may leave its chain
// in chain_ for TearDown to close. A second chain made inside a test has to be closed by that
// test.
class PlugInSnapshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plugintest::UseInstalledCatalogue();
    // Saved ahead of the assertion below: when that fails, Google Test skips the test body but
    // still runs TearDown, which puts this sink back.
    before_ = SetPlugInErrorSink([](const std::string&) {});
    stereo_ = plugintest::CatalogueIndex("Stereo Amplifier");
    ASSERT_GE(stereo_, 0);
  }
  void TearDown() override {
    // Closed while the silent sink is still set. chain_ is null here after a test that only
    // decodes a stream.
    CloseChain(&chain_, true);
    SetPlugInErrorSink(before_);
  }
  CLSID StereoId() const { return PlugInManager().catalogue[static_cast<size_t>(stereo_)].clsid; }
  FilterGraph* chain_ = nullptr;
  int32_t stereo_ = -1;
  PlugInErrorSink before_ = nullptr;
};

TEST_F(PlugInSnapshotTest, AChainIsWrittenAsHeaderRecordsAndEndAtTheirOffsets) {
  CreateChain(&chain_, nullptr, kChainRealtime, kSlotMaster, false);
  ASSERT_EQ(chain_->InsertPlugIn(-1, stereo_, nullptr, false), S_OK);
  ASSERT_EQ(chain_->InsertPlugIn(0, stereo_, nullptr, false), S_OK);
  // Different values and modes tell the two nodes of the same plug-in apart: the first gets gain 2
  // and stays active, the second keeps its default of 1 and is bypassed.
  chain_->Node(0)->instance->SetControlByName("Gain", 2.0f);
  chain_->ToggleBypass(1);
  const std::vector<uint8_t> block = ChainChunkBytes(chain_);
  // 140 + two plug-ins of 204 and 16 state bytes each.
  ASSERT_EQ(block.size(), 140u + 2 * (204 + 16));
  EXPECT_EQ(std::memcmp(block.data(), kHeader, 16), 0);
  // Copies the four bytes out, since an offset into a byte vector promises no alignment for a
  // direct uint32_t read.
  auto u32 = [&](size_t at) {
    uint32_t v;
    std::memcpy(&v, block.data() + at, 4);
    return v;
  };
  EXPECT_EQ(u32(16), 12u);
  EXPECT_EQ(u32(20), 0u);
  const CLSID id = StereoId();
  // The first record starts at 32, after the 16 header bytes and four 32-bit words. Its size is
  // then at 48, the zeros at 52, the mode at 96, the 64-bit data size at 100 and the data at 108.
  EXPECT_EQ(std::memcmp(block.data() + 32, &id, 16), 0);
  EXPECT_EQ(u32(48), 16u + 56);
  for (size_t i = 52; i < 96; ++i) ASSERT_EQ(block[i], 0) << i;
  EXPECT_EQ(u32(96), 1u);
  EXPECT_EQ(u32(100), 16u);
  EXPECT_EQ(u32(104), 0u);
  EXPECT_EQ(std::vector<uint8_t>(block.begin() + 108, block.begin() + 124), PortRecord(0, 2.0f));
  // 32 + 76 + 16 = 124: records follow each other without a gap, although the block reserves more
  // room for each.
  const size_t second = 124;
  EXPECT_EQ(u32(second + 64), 3u);  // bypassed
  EXPECT_EQ(std::vector<uint8_t>(block.begin() + second + 76, block.begin() + second + 92), PortRecord(0, 1.0f));
  EXPECT_EQ(std::memcmp(block.data() + second + 92, kEnd, 16), 0);
  // The end mark covers 216 to 231. The remaining 348 of the 580 bytes are reserve and must be
  // zero, not leftover memory.
  for (size_t i = second + 108; i < block.size(); ++i) ASSERT_EQ(block[i], 0) << i;
}

TEST_F(PlugInSnapshotTest, APlugInThatIsNotInstalledIsKeptInItsPlaceAndWrittenBackUnchanged) {
  const CLSID missing = PlugInClassId("urn:example:not-installed");
  const std::vector<uint8_t> foreign = {1, 2, 3, 4, 5, 6, 7};
  ByteWriter w;
  // The last two words are 7 and 9 instead of zero, so the byte comparison at the end also proves
  // that they survive loading and writing.
  w.Raw(kHeader, 16).U32(12).U32(0).U32(7).U32(9);
  Record(w, StereoId(), 1, PortRecord(0, 0.5f));
  Guid(w, missing);
  // Written by hand because Record would fill the 44 bytes with zeros. Here they are 4 + 4 + 4 +
  // 32 with values in them, and a kept record must return those as well as its 7 data bytes.
  w.U32(static_cast<uint32_t>(foreign.size() + 56)).U32(44).U32(0).U32(1).Zeros(32).I32(3).U64(foreign.size()).Raw(foreign);
  Record(w, StereoId(), 3, PortRecord(0, 4.0f));
  w.Raw(kEnd, 16);
  // Pads to the size a written block has: 140 + 3 * 204 + 39 state bytes = 791. The stream itself
  // ends at 315, so 476 zeros follow.
  w.Zeros(140 + 3 * 204 + 16 + 7 + 16 - w.size());
  ASSERT_EQ(LoadChainFromBytes(w.bytes().data(), w.size(), Owner(), &chain_, kChainRealtime, kSlotObject), 1);
  ASSERT_NE(chain_, nullptr);
  ASSERT_EQ(chain_->Count(), 3);
  EXPECT_FLOAT_EQ(chain_->Node(0)->instance->Control(0), 0.5f);
  EXPECT_TRUE(chain_->Node(1)->kept);
  EXPECT_EQ(chain_->Node(2)->mode, kModeBypassed);
  // The unknown plug-in passes the audio on.
  float frame[2] = {0.5f, 0.25f};
  chain_->ProcessFloatFrames(frame, 1);
  // 0.5 * 0.5 = 0.25 comes from the first node alone. If the bypassed third node took part with
  // its gain of 4, the result would be 1.
  EXPECT_FLOAT_EQ(frame[0], 0.25f);
  EXPECT_EQ(ChainChunkBytes(chain_), w.bytes());
}

TEST_F(PlugInSnapshotTest, ARecordSizeBeyondTheChunkIsRefusedBeforeAnythingIsTaken) {
  ByteWriter w;
  w.Raw(kHeader, 16).U32(12).U32(0).U32(0).U32(0);
  Record(w, StereoId(), 1, PortRecord(0, 0.5f));
  Guid(w, StereoId());
  // The record size of 56 looks plausible, but the data size claims 2^62 bytes with none
  // following. The decoder has to measure that claim against the bytes left.
  w.U32(56).Zeros(44).I32(1).U64(uint64_t{1} << 62);
  SnapshotStream stream;
  EXPECT_FALSE(DecodeSnapshotStream(w.bytes().data(), w.size(), &stream));
  // The return value of 0 does not mean that there is no chain: one holding the first record is
  // handed out and must still be closed.
  EXPECT_EQ(stream.records.size(), 1u);
  // A cut stream keeps what came before the cut.
  EXPECT_EQ(LoadChainFromBytes(w.bytes().data(), w.size(), Owner(), &chain_, kChainRealtime, kSlotObject), 0);
  ASSERT_NE(chain_, nullptr);
  EXPECT_EQ(chain_->Count(), 1);
}

TEST_F(PlugInSnapshotTest, APlugInThatTakesLessThanItsRecordLeavesTheNextRecordWhole) {
  // The first record holds its port values and 24 bytes more, as a record
  // reserved for a larger state does.
  std::vector<uint8_t> padded = PortRecord(0, 0.25f);
  // 16 + 24 = 40 data bytes put the second record at 32 + 76 + 40 = 148. A reader that moved on by
  // the 16 bytes the plug-in uses would land in the padding at 124.
  padded.resize(padded.size() + 24, 0);
  ByteWriter w;
  w.Raw(kHeader, 16).U32(12).U32(0).U32(0).U32(0);
  Record(w, StereoId(), 1, padded);
  Record(w, StereoId(), 3, PortRecord(0, 2.0f));
  w.Raw(kEnd, 16);
  ASSERT_EQ(LoadChainFromBytes(w.bytes().data(), w.size(), Owner(), &chain_, kChainRealtime, kSlotObject), 1);
  ASSERT_NE(chain_, nullptr);
  ASSERT_EQ(chain_->Count(), 2);
  EXPECT_FLOAT_EQ(chain_->Node(0)->instance->Control(0), 0.25f);
  EXPECT_EQ(chain_->GetNodeMode(0), kModeActive);
  EXPECT_FLOAT_EQ(chain_->Node(1)->instance->Control(0), 2.0f);
  EXPECT_EQ(chain_->GetNodeMode(1), kModeBypassed);
  // Written again, each record is the state's real size.
  const std::vector<uint8_t> again = ChainChunkBytes(chain_);
  uint32_t size;
  std::memcpy(&size, again.data() + 48, 4);
  EXPECT_EQ(size, 16u + 56);
}

// The tests' own LV2 gain keeps its level outside its ports, through the
// state interface only.
TEST_F(PlugInSnapshotTest, AnLv2StateIsStoredAsItsTextAtItsRealSizeAndBroughtBack) {
  const int32_t stateful = plugintest::CatalogueIndex("Stateful Gain");
  ASSERT_GE(stateful, 0);
  ASSERT_TRUE(PlugInManager().descriptions[static_cast<size_t>(stateful)].hasStateInterface);
  CreateChain(&chain_, nullptr, kChainRealtime, kSlotMaster, false);
  ASSERT_EQ(chain_->InsertPlugIn(-1, stateful, nullptr, false), S_OK);
  PlugInInstance* gain = chain_->Node(0)->instance.get();
  ASSERT_TRUE(gain->SetControlByName("set_level", 0.25f));
  float frame[2] = {0.5f, -1.0f};
  // The plug-in takes over "set_level" only while it processes a block. Without this call the
  // level would still be 1 when the port goes back to 0.
  chain_->ProcessFloatFrames(frame, 1);
  ASSERT_TRUE(gain->SetControlByName("set_level", 0.0f));
  ASSERT_TRUE(gain->SetControlByName("gain", 2.0f));
  float heard[2] = {0.5f, -1.0f};
  chain_->ProcessFloatFrames(heard, 1);
  // 0.5 * gain 2 * level 0.25 = 0.25. The level port is 0 by now, so the 0.25 can come only from
  // inside the plug-in.
  EXPECT_FLOAT_EQ(heard[0], 0.25f);
  EXPECT_FLOAT_EQ(heard[1], -0.5f);

  const std::vector<uint8_t> block = ChainChunkBytes(chain_);
  uint64_t size = 0;
  std::memcpy(&size, block.data() + 100, 8);
  uint32_t recordSize = 0;
  std::memcpy(&recordSize, block.data() + 48, 4);
  EXPECT_EQ(recordSize, size + 56);
  // Checked before the text and the end mark are read, since both positions depend on a size taken
  // from the block.
  ASSERT_LE(108 + size + 16, block.size());
  const std::string text(block.begin() + 108, block.begin() + 108 + static_cast<std::ptrdiff_t>(size));
  EXPECT_NE(text.find("stateful-gain#level"), std::string::npos) << text;
  EXPECT_EQ(text.find('\0'), std::string::npos);
  EXPECT_EQ(std::memcmp(block.data() + 108 + size, kEnd, 16), 0);

  // Read into another chain, the level and the ports come back.
  FilterGraph* again = nullptr;
  ASSERT_EQ(LoadChainFromBytes(block.data(), block.size(), Owner(), &again, kChainRealtime, kSlotObject), 1);
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(again->Count(), 1);
  float restored[2] = {0.5f, -1.0f};
  again->ProcessFloatFrames(restored, 1);
  // With only the ports restored the new instance would keep its initial level of 1 and give 0.5 *
  // 2 * 1 = 1.
  EXPECT_FLOAT_EQ(restored[0], 0.25f);
  EXPECT_FLOAT_EQ(restored[1], -0.5f);
  CloseChain(&again, true);
}

TEST_F(PlugInSnapshotTest, TheOlderFormWithoutHeaderIsRead) {
  ByteWriter w;
  Guid(w, StereoId());
  // This form has neither the header nor the record size: the 44 bytes follow the class id
  // directly, and the data starts at 16 + 44 + 4 + 8 = 72.
  w.Zeros(44).I32(1).U64(16).Raw(PortRecord(0, 0.75f));
  w.Raw(kEnd, 16);
  SnapshotStream stream;
  ASSERT_TRUE(DecodeSnapshotStream(w.bytes().data(), w.size(), &stream));
  EXPECT_FALSE(stream.headerForm);
  ASSERT_EQ(stream.records.size(), 1u);
  EXPECT_EQ(stream.records[0].data, PortRecord(0, 0.75f));
}

TEST_F(PlugInSnapshotTest, AnOfflineChainNeverBecomesMonoFromItsSnapshot) {
  ByteWriter w;
  // The second word carries the mono flag, which the offline chain is expected to ignore: it stays
  // at two channels.
  w.Raw(kHeader, 16).U32(12).U32(kFormatMono).U32(0).U32(0);
  Record(w, StereoId(), 1, PortRecord(0, 0.5f));
  w.Raw(kEnd, 16);
  ASSERT_EQ(LoadChainFromBytes(w.bytes().data(), w.size(), Owner(), &chain_, kChainOffline, kSlotOffline), 1);
  ASSERT_NE(chain_, nullptr);
  EXPECT_EQ(chain_->Channels(), 2);
  EXPECT_EQ(chain_->Count(), 1);
  // A copy for another object holds the same bytes and restores the same chain.
  FilterGraph* copy = nullptr;
  EXPECT_EQ(CopyObjectChain(Owner(), chain_, &copy, kSlotObject, 0), 1);
  ASSERT_NE(copy, nullptr);
  // The copy holds the snapshot but no nodes yet. They appear only when ReapplyChainSnapshot is
  // called.
  EXPECT_EQ(copy->Count(), 0);
  EXPECT_EQ(ReapplyChainSnapshot(copy), 1);
  ASSERT_EQ(copy->Count(), 1);
  EXPECT_FLOAT_EQ(copy->Node(0)->instance->Control(0), 0.5f);
  CloseChain(&copy, true);
  EXPECT_EQ(CopyObjectChain(Owner(), chain_, &copy, kSlotObject, 0x10), 0);
  EXPECT_EQ(copy, nullptr);
}

}  // namespace
