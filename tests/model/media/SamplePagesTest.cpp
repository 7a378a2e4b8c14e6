/*
 * Follows sample data between tracks, cached pages and files, through reading and writing
 * pointers, block access, decoders and direct file writes. A typical disk test fills a track
 * through a pointer, flushes it with WriteAllPagesForSI, drops the pages with FreeAllPagesForSI
 * and then compares the file or a fresh read with the expected values. The flush has to come
 * first, because a page that is still dirty makes the freeing fail. Many numbers follow from the
 * block size of 32768 bytes, which is 16384 elements of 16 bits or 8192 floats. Message boxes are
 * collected by ScriptedRequesters, so their texts can be checked.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "core/files/FileHandles.h"
#include "core/samples/SamplePages.h"
#include "core/system/Requesters.h"
#include "model/media/SampleEngineTestSupport.h"
#include "model/records/Samples.h"

namespace {

using samplestest::FillTrack;
using samplestest::ReadTrack;
using samplestest::Ramp;

class SamplePagesTest : public samplestest::SampleEngineTest {
 protected:
  static bool Shown(const ScriptedRequesters& boxes, const std::string& text) {
    // Looks for a part of the text in the collected boxes, so the checks do not depend on the rest
    // of a message.
    for (const RequesterRequest& request : boxes.Shown())
      if (request.text.find(text) != std::string::npos) return true;
    return false;
  }
  static int32_t PageCount() { return SampleBase->sb_PageCount; }
  // Reads the file as it is on disk; values still waiting in dirty pages are not in it.
  static std::vector<uint8_t> FileBytes(SampleInfo* track) {
    return jxtest::ReadFileBytes(track->si_Extension->fsi_Name);
  }
};

TEST_F(SamplePagesTest, StartUpMakesTwoPages) { EXPECT_EQ(PageCount(), 2); }

TEST_F(SamplePagesTest, RamStereoSampleRoundTripsAcrossBlocks) {
  // 20000 stereo frames are 40000 interleaved elements. Two blocks hold 32768 of them and the
  // other 7232 need a third.
  ProjektInfo* projekt = MakeMediaProjekt(1, 20000, 16, SF_MEMORY | SF_STEREO);
  ASSERT_NE(projekt, nullptr);
  SampleInfo* track = Track(projekt);
  ASSERT_EQ(track->si_Length, 40000);
  ASSERT_EQ(track->si_Blocks, 3);
  // The values run from -15000 to 14970 in whole numbers, so they fit 16 bits and compare exactly
  // as floats.
  std::vector<float> values = Ramp(40000, 1000, 30.0f);
  FillTrack(track, values);
  EXPECT_EQ(ReadTrack(track), values);
  EXPECT_EQ(PageCount(), 2);  // RAM blocks take no page
}

TEST_F(SamplePagesTest, PointerAtTheEndIsNullWithoutABoxBeyondItShowsOne) {
  ProjektInfo* projekt = MakeMediaProjekt(1, 100, 16, SF_MEMORY);
  ASSERT_NE(projekt, nullptr);
  SampleInfo* track = Track(projekt);
  ScriptedRequesters boxes;
  // An address equal to the length gives a quiet null, while one element further is reported as an
  // error. A byte pointer on this 16-bit sample is refused even at address 0.
  EXPECT_EQ(CreateShortPointer(track, 100, VP_READ, __FILE__, __LINE__), nullptr);
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_EQ(CreateShortPointer(track, 101, VP_READ, __FILE__, __LINE__), nullptr);
  EXPECT_TRUE(Shown(boxes, "AdressError in CreateVPointer"));
  EXPECT_EQ(CreateBytePointer(track, 0, VP_READ, __FILE__, __LINE__), nullptr);
  EXPECT_TRUE(Shown(boxes, "Cannot allocate BytePointer for other sample"));
}

TEST_F(SamplePagesTest, ReadingPastTheEndRepeatsTheLastElementAndCounts) {
  ProjektInfo* projekt = MakeMediaProjekt(1, 10, 16, SF_MEMORY);
  ASSERT_NE(projekt, nullptr);
  SampleInfo* track = Track(projekt);
  FillTrack(track, Ramp(10, 100));
  VPointer* pointer = CreateShortPointer(track, 9, VP_READ, __FILE__, __LINE__);
  ASSERT_NE(pointer, nullptr);
  ScriptedRequesters boxes;
  // Element 9 of the ramp is 9 - 50 = -41. The very first read, though it delivers a real element,
  // already counts as an error because the pointer cannot step on behind it; hence 202 reads give
  // 202 errors.
  for (int i = 0; i < 202; ++i) EXPECT_EQ(ReadVPointerSampleAsShort(pointer), -41);
  EXPECT_EQ(pointer->vp_Errors, 202);
  FreeVPointer(pointer, "caller.cpp", 7);
  // The reads only count. One box appears for all of them, and it names the file passed to
  // FreeVPointer.
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_TRUE(Shown(boxes, "ReadErrors in NextPage"));
  EXPECT_TRUE(Shown(boxes, "caller.cpp"));
}

TEST_F(SamplePagesTest, DiskSampleWritesThroughPagesAndReadsBack) {
  ProjektInfo* projekt = MakeMediaProjekt(1, 200000, 16, SF_FILE);
  ASSERT_NE(projekt, nullptr);
  SampleInfo* track = Track(projekt);
  std::vector<float> values = Ramp(200000, 30000);
  FillTrack(track, values);
  EXPECT_LE(PageCount(), SampleBase->sb_PageLimit);  // one pointer at a time: the cache stays in bounds
  ASSERT_EQ(WriteAllPagesForSI(projekt, track), 1);
  std::vector<uint8_t> bytes = FileBytes(track);
  ASSERT_EQ(bytes.size(), 400000u);
  // The first element, the first of block 1 and the last of the track: -15000, 1384 - 15000 =
  // -13616 and 19999 - 15000 = 4999.
  for (size_t i : {size_t{0}, size_t{16384}, size_t{199999}}) {
    int16_t stored;
    std::memcpy(&stored, &bytes[2 * i], 2);
    EXPECT_EQ(stored, static_cast<int16_t>(values[i])) << i;
  }
  // Without dropping the pages, the read below could be answered from the cache and would say
  // nothing about the file.
  ASSERT_EQ(FreeAllPagesForSI(track), 1);
  EXPECT_EQ(ReadTrack(track), values);
}

TEST_F(SamplePagesTest, PointersHoldingNineBlocksGetNinePages) {
  ProjektInfo* projekt = MakeMediaProjekt(1, 9 * 16384, 16, SF_FILE);
  ASSERT_NE(projekt, nullptr);
  SampleInfo* track = Track(projekt);
  std::vector<VPointer*> pointers;
  // A pointer keeps hold of the page of its block, so none of the pages can be reused and the
  // cache has to grow from two to nine.
  for (int i = 0; i < 9; ++i) {
    pointers.push_back(CreateShortPointer(track, i * 16384, VP_READ, __FILE__, __LINE__));
    ASSERT_NE(pointers.back(), nullptr);
  }
  EXPECT_EQ(PageCount(), 9);
  for (VPointer* pointer : pointers) FreeVPointer(pointer, __FILE__, __LINE__);
  EXPECT_EQ(PageCount(), 9);  // the cache does not shrink while projects are open
}

TEST_F(SamplePagesTest, TakingOverADirtyPageWritesItsRunFirst) {
  ProjektInfo* projekt = MakeMediaProjekt(1, 12 * 16384, 16, SF_FILE);
  ASSERT_NE(projekt, nullptr);
  SampleInfo* track = Track(projekt);
  SampleBase->sb_PageLimit = 8;  // a full cache of eight pages
  // Blocks 0..7 dirty in eight pages, released in reverse so that block 7
  // is the least recently used.
  std::vector<VPointer*> writers;
  for (int b = 0; b < 8; ++b) {
    writers.push_back(CreateShortPointer(track, b * 16384, VP_WRITE, __FILE__, __LINE__));
    ASSERT_NE(writers.back(), nullptr);
    // Block b holds b + 1, so the file check can tell the blocks from one another and from zeros.
    for (int i = 0; i < 100; ++i) WriteVPointerSample(writers.back(), static_cast<float>(b + 1));
  }
  for (int b = 7; b >= 0; --b) FreeVPointer(writers[b], __FILE__, __LINE__);
  // Block 8 has no page yet and the cache is at its limit, so this pointer has to take over a page
  // that another block used.
  VPointer* reader = CreateShortPointer(track, 8 * 16384, VP_READ, __FILE__, __LINE__);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(PageCount(), 8);
  // Block 7's page was taken; it and every adjacent dirty page before it are
  // now in the file.
  std::vector<uint8_t> bytes = FileBytes(track);
  for (int b = 0; b < 8; ++b) {
    int16_t stored;
    // Block b starts at byte b * 32768 of the file.
    std::memcpy(&stored, &bytes[size_t(b) * 32768], 2);
    EXPECT_EQ(stored, b + 1) << b;
  }
  int dirty = 0;
  // The list ends at a node without a successor, which is not a page itself. Zero dirty pages
  // means the whole run was written, not just the block whose page was taken.
  for (MinNode* n = SampleBase->sb_PageList.mlh_Head; n->mln_Succ; n = n->mln_Succ)
    dirty += (reinterpret_cast<PageEntry*>(n)->pe_Flags & PE_DIRTY) ? 1 : 0;
  EXPECT_EQ(dirty, 0);
  FreeVPointer(reader, __FILE__, __LINE__);
}

TEST_F(SamplePagesTest, TwentyFourBitPagesHoldFloats) {
  // In memory an element is a 4-byte float, in the file a 3-byte integer. 8192 elements fill a
  // page, so this track has two blocks.
  ProjektInfo* projekt = MakeMediaProjekt(1, 8192 * 2, 24, SF_FILE);
  ASSERT_NE(projekt, nullptr);
  SampleInfo* track = Track(projekt);
  ASSERT_EQ(track->si_BytesPerElement, 4);
  ASSERT_EQ(track->si_FileBytesPerElement, 3);
  // Element 0 holds -8388608, element 1 holds 8388607, element 8191 holds 1.
  std::vector<uint8_t> file(8192 * 2 * 3, 0);
  // Three bytes per element, lowest first: 00 00 80 is -8388608 and FF FF 7F is 8388607.
  file[2] = 0x80;
  file[3] = 0xFF, file[4] = 0xFF, file[5] = 0x7F;
  file[8191 * 3] = 1;
  HMMIO handle = track->si_Extension->fsi_File;
  // The bytes go straight to the file before any pointer exists, so the first page filled already
  // finds them there.
  ASSERT_EQ(SeekFileHandle(handle, 0, kSeekFromStart), 0);
  ASSERT_EQ(WriteFileHandle(handle, file.data(), static_cast<LONG>(file.size()), "", FALSE), LONG(file.size()));
  VPointer* pointer = CreateFloatPointer(track, 0, VP_READ, __FILE__, __LINE__);
  ASSERT_NE(pointer, nullptr);
  EXPECT_EQ(pointer->vp_PageEnd - pointer->vp_PageStart, 32768);
  // Reading multiplies by 2^-23 * (1 + 2^-23), the float nearest to 1/8388607. The lowest integer
  // therefore comes out slightly below -1, and 8388607 comes out as about 1.
  EXPECT_EQ(ReadVPointerSampleAsFloat(pointer), -(1.0f + std::ldexp(1.0f, -23)));
  EXPECT_NEAR(ReadVPointerSampleAsFloat(pointer), 1.0f, 1e-6);
  // Element 8191 is the last one of the first page. The file holds 1 there, so the expected value
  // is the bare scale factor.
  ASSERT_EQ(MovePointer(pointer, 8191), 1);
  EXPECT_FLOAT_EQ(ReadVPointerSampleAsFloat(pointer), std::ldexp(1.0f, -23) * (1.0f + std::ldexp(1.0f, -23)));
  FreeVPointer(pointer, __FILE__, __LINE__);
  // Written back, the values land packed in three bytes again.
  FillTrack(track, {-1.0f, 0.5f});
  ASSERT_EQ(WriteAllPagesForSI(projekt, track), 1);
  std::vector<uint8_t> bytes = FileBytes(track);
  EXPECT_EQ(bytes.size(), file.size());
  // -1.0 is stored as -8388607, bytes 01 00 80, and not as the lowest value; 0.5 becomes 4194304,
  // bytes 00 00 40.
  EXPECT_EQ((std::vector<uint8_t>(bytes.begin(), bytes.begin() + 6)),
            (std::vector<uint8_t>{0x01, 0x00, 0x80, 0x00, 0x00, 0x40}));
}

TEST_F(SamplePagesTest, FailedEightBitWriteKeepsThePageSignedAndDirty) {
  ProjektInfo* projekt = MakeMediaProjekt(1, 1000, 8, SF_FILE);
  ASSERT_NE(projekt, nullptr);
  SampleInfo* track = Track(projekt);
  // In memory 8-bit values are signed, in the file they are unsigned with 128 added. The page has
  // to be signed again after a failed write, or a second attempt would convert it twice.
  FillTrack(track, {-5.0f, 7.0f});
  // The file is swapped for one opened read-only, so the write fails.
  HMMIO writable = track->si_Extension->fsi_File;
  HMMIO readOnly = OpenFileHandle(track->si_Extension->fsi_Name, kOpenRead, FALSE);
  ASSERT_NE(readOnly, nullptr);
  track->si_Extension->fsi_File = readOnly;
  ScriptedRequesters boxes;
  EXPECT_EQ(WriteAllPagesForSI(projekt, track), 0);
  EXPECT_TRUE(Shown(boxes, "WritePosition in WritePage"));
  EXPECT_TRUE(track->si_Flags2 & SI2_IO_ERROR);
  PageEntry* page = reinterpret_cast<BlockEntry*>(track->si_BlockEntryList.mlh_Head)->be_Page;
  ASSERT_NE(page, nullptr);
  // The page stays dirty because its data have not reached the file; clearing the flag would lose
  // them.
  EXPECT_TRUE(page->pe_Flags & PE_DIRTY);
  EXPECT_EQ(static_cast<int8_t>(page->pe_Memory[0]), -5);
  EXPECT_EQ(static_cast<int8_t>(page->pe_Memory[1]), 7);
  // A dirty page stops FreeAllPagesForSI.
  boxes.Clear();
  EXPECT_EQ(FreeAllPagesForSI(track), 0);
  EXPECT_TRUE(Shown(boxes, "Page not written in FreeAllPagesForSI"));
  // The writable handle goes back before the other is closed, so the sample does not refer to a
  // closed handle. The second write succeeds although the first one set the error flag.
  track->si_Extension->fsi_File = writable;
  CloseFileHandle(readOnly);
  EXPECT_EQ(WriteAllPagesForSI(projekt, track), 1);
  std::vector<uint8_t> bytes = FileBytes(track);
  EXPECT_EQ(bytes[0], 123);  // unsigned in the file
  EXPECT_EQ(bytes[1], 135);
}

TEST_F(SamplePagesTest, BlocksMarkedNotInFileAreNotRead) {
  ProjektInfo* projekt = MakeMediaProjekt(1, 2 * 16384, 16, SF_FILE);
  ASSERT_NE(projekt, nullptr);
  SampleInfo* track = Track(projekt);
  std::vector<float> values(2 * 16384, 9.0f);
  FillTrack(track, values);
  ASSERT_EQ(WriteAllPagesForSI(projekt, track), 1);
  ASSERT_EQ(FreeAllPagesForSI(track), 1);
  // Marks block 1 alone. The file does hold 9 there, so a read that ignored the mark would be
  // noticed.
  MarkBlocksNotInFile(track, 16384, 2 * 16384);
  // The page for block 1 is filled by nobody: it keeps what the page held.
  for (MinNode* n = SampleBase->sb_PageList.mlh_Head; n->mln_Succ; n = n->mln_Succ)
    std::memset(reinterpret_cast<PageEntry*>(n)->pe_Memory, 0, MemBlockSize);
  VPointer* pointer = CreateShortPointer(track, 16384, VP_READ, __FILE__, __LINE__);
  ASSERT_NE(pointer, nullptr);
  EXPECT_EQ(ReadVPointerSampleAsShort(pointer), 0);
  FreeVPointer(pointer, __FILE__, __LINE__);
  // Block 0 was not marked and still comes from the file.
  pointer = CreateShortPointer(track, 0, VP_READ, __FILE__, __LINE__);
  EXPECT_EQ(ReadVPointerSampleAsShort(pointer), 9);
  FreeVPointer(pointer, __FILE__, __LINE__);
}

TEST_F(SamplePagesTest, MovePositionOnARamSampleReportsSuccess) {
  ProjektInfo* projekt = MakeMediaProjekt(1, 100, 16, SF_MEMORY);
  ASSERT_NE(projekt, nullptr);
  ScriptedRequesters boxes;
  uint8_t buffer[4];
  // A RAM sample is reported in a box but the call returns 1; a missing sample is reported too and
  // returns 0.
  EXPECT_EQ(MovePosition(Track(projekt), buffer, 4, 0, 1), 1);
  EXPECT_TRUE(Shown(boxes, "SI is MEM_RAM  MovePosition"));
  EXPECT_EQ(MovePosition(nullptr, buffer, 4, 0, 1), 0);
  EXPECT_TRUE(Shown(boxes, "No SampleInfo in ReadPosition"));
}

TEST_F(SamplePagesTest, FilePositionsBeyondFourGigabytes) {
  ProjektInfo* projekt = MakeMediaProjekt(1, 2 * 16384, 16, SF_FILE);
  ASSERT_NE(projekt, nullptr);
  SampleInfo* track = Track(projekt);
  // Data that start past 4 GiB (a sparse file): every transfer must reach
  // them, not the low 32 bits of their position.
  const int64_t offset = (int64_t{5} << 30) + 2;
  // Set before the first page is written. Cut to 32 bits, this position would be 1 GiB + 2, and
  // the file would come out far shorter than the size checked below.
  track->si_Extension->fsi_DataOffset = offset;
  std::vector<float> values = Ramp(2 * 16384, 2000);
  FillTrack(track, values);
  ASSERT_EQ(WriteAllPagesForSI(projekt, track), 1);
  ASSERT_EQ(FreeAllPagesForSI(track), 1);
  struct stat info = {};
  ASSERT_EQ(stat(track->si_Extension->fsi_Name, &info), 0);
  EXPECT_EQ(info.st_size, offset + 2 * 2 * 16384);
  std::ifstream file(track->si_Extension->fsi_Name, std::ios::binary);
  // Element 16385 is the second one of block 1, so this also checks the position of a later block.
  // Its value is 385 - 1000 = -615.
  file.seekg(offset + 2 * 16385);
  int16_t stored = 0;
  file.read(reinterpret_cast<char*>(&stored), 2);
  EXPECT_EQ(stored, static_cast<int16_t>(values[16385]));
  EXPECT_EQ(ReadTrack(track), values);
}

}  // namespace

namespace {

// Globals because the decoder lambdas capture nothing. The test sets the counter to zero itself
// before it makes the project.
int g_decoderOpens = 0;
int64_t g_lastFrame = -1;

class SampleDecoderTest : public samplestest::SampleEngineTest {
 protected:
  void TearDown() override {
    // Takes the test's lambdas out before the base class deletes the projects.
    SetSampleDecoderServices({});
    SampleEngineTest::TearDown();
  }
};

// A sample without file data of its own reads through the decoding reader,
// opened on first use, at frame positions.
TEST_F(SampleDecoderTest, DecodedSampleReadsThroughTheReader) {
  SampleDecoderServices services;
  // Its address serves as the reader's state, and the read lambda refuses any other, so a state
  // that gets lost on the way fails the read.
  static int reader = 0;
  services.openSampleDecoder = [](ProjektInfo*, SampleInfo* sample, const char*, void*) -> int32_t {
    ++g_decoderOpens;
    sample->si_Extension->fsi_ReaderState = &reader;
    return 1;
  };
  services.readSampleDecoder = [](void* state, void* buffer, int64_t frame, uint32_t bytes) -> int32_t {
    if (state != &reader) return 0;
    g_lastFrame = frame;
    auto* values = static_cast<int16_t*>(buffer);
    // Frame * 2 is the first element of a stereo frame, so the buffer holds each element's own
    // index modulo 1000.
    for (uint32_t i = 0; i < bytes / 2; ++i) values[i] = static_cast<int16_t>((frame * 2 + i) % 1000);
    return 1;
  };
  SetSampleDecoderServices(services);
  g_decoderOpens = 0;
  ProjektInfo* projekt = MakeMediaProjekt(1, 20000, 16, SF_FILE | SF_STEREO | SF_DECODED, "decoded.HDP");
  ASSERT_NE(projekt, nullptr);
  SampleInfo* track = Track(projekt);
  VPointer* pointer = CreateShortPointer(track, 16384, VP_READ, __FILE__, __LINE__);
  ASSERT_NE(pointer, nullptr);
  EXPECT_EQ(g_decoderOpens, 1);
  // Pointers count elements and the decoder counts frames: element 16384 of a stereo track is
  // frame 8192. The value read there is 384.
  EXPECT_EQ(g_lastFrame, 8192);
  EXPECT_EQ(ReadVPointerSampleAsShort(pointer), 16384 % 1000);
  FreeVPointer(pointer, __FILE__, __LINE__);
  // Without a reader nothing is read, and the failure is marked once.
  SetSampleDecoderServices({});
  // Drops the reader's state as well as the services, so the sample has neither an open reader nor
  // a way to open one.
  track->si_Extension->fsi_ReaderState = nullptr;
  // The decoded pages are dropped too, so none of them is left over from the reader.
  ASSERT_EQ(FreeAllPagesForSI(track), 1);
  uint8_t buffer[8];
  EXPECT_EQ(MovePosition(track, buffer, 8, 0, 1), 0);
  EXPECT_TRUE(track->si_Flags2 & SI2_IO_ERROR);
}

}  // namespace

namespace {

class SampleWaveHeaderTest : public samplestest::SampleEngineTest {};

// Flushing a new wave sample brings its header up to the written length, so
// the file is a readable wave at any time.
TEST_F(SampleWaveHeaderTest, FlushedWaveSampleNamesItsDataSize) {
  ProjektInfo* projekt = MakeMediaProjekt(1, 30000, 16, SF_FILE | SF_WAVE | SF_STEREO, "wave.HDP");
  ASSERT_NE(projekt, nullptr);
  SampleInfo* track = Track(projekt);
  // 44 bytes is the size of the smallest usual wave header: 12 for the RIFF start, 24 for the
  // format chunk and 8 for the head of the data chunk.
  ASSERT_GE(track->si_Extension->fsi_DataOffset, 44);
  // 30000 stereo frames are 60000 elements, which makes 120000 bytes of data.
  FillTrack(track, samplestest::Ramp(60000, 500));
  ASSERT_EQ(WriteAllPagesForSI(projekt, track), 1);
  std::vector<uint8_t> bytes = jxtest::ReadFileBytes(track->si_Extension->fsi_Name);
  const size_t offset = static_cast<size_t>(track->si_Extension->fsi_DataOffset);
  ASSERT_EQ(bytes.size(), offset + 120000);
  // Wave sizes are stored lowest byte first, so the number is put together byte by byte.
  auto le32 = [&](size_t at) { return uint32_t(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24); };
  // The data chunk's name and size are the last 8 bytes before the samples: the name at offset -
  // 8, the size at offset - 4.
  EXPECT_EQ(std::string(bytes.begin() + offset - 8, bytes.begin() + offset - 4), "data");
  EXPECT_EQ(le32(offset - 4), 120000u);
  // The size at byte 4 does not count the first 8 bytes of the file.
  EXPECT_GE(le32(4), offset + 120000 - 8);
}

}  // namespace

namespace {

class ProjectSampleDataTest : public samplestest::SampleEngineTest {};

TEST_F(ProjectSampleDataTest, WritesBehindTheHeaderUnlessTheDataAreReadOnly) {
  ProjektInfo* projekt = MakeMediaProjekt(1, 100, 16, SF_FILE);
  ASSERT_NE(projekt, nullptr);
  SampleInfo* track = Track(projekt);
  FileSampleRecord* record = track->si_Extension;
  ASSERT_NE(record, nullptr);
  // The position given to the write counts from the start of the sample data, so in the file it
  // lies behind the data offset.
  const size_t at = static_cast<size_t>(record->fsi_DataOffset) + 8;

  EXPECT_EQ(WriteProjectSampleData(track, "abcd", 8, 0, 4, TRUE), 4);
  std::vector<uint8_t> bytes = jxtest::ReadFileBytes(record->fsi_Name);
  ASSERT_GE(bytes.size(), at + 4);
  EXPECT_EQ(std::string(bytes.begin() + at, bytes.begin() + at + 4), "abcd");

  // With this flag the call still returns the full 4 bytes, so a caller cannot tell from the
  // result that nothing was written. The old text in the file shows it.
  projekt->pi_Flags |= PF_READ_ONLY_DATA;
  EXPECT_EQ(WriteProjectSampleData(track, "wxyz", 8, 0, 4, TRUE), 4);  // pretends
  bytes = jxtest::ReadFileBytes(record->fsi_Name);
  EXPECT_EQ(std::string(bytes.begin() + at, bytes.begin() + at + 4), "abcd");
  projekt->pi_Flags &= ~PF_READ_ONLY_DATA;

  EXPECT_EQ(WriteProjectSampleData(nullptr, "abcd", 0, 0, 4, TRUE), 0);
  HMMIO handle = record->fsi_File;
  // Without an open file the call returns 0. The handle is kept aside and put back, so the project
  // has it again when it is deleted.
  record->fsi_File = nullptr;
  EXPECT_EQ(WriteProjectSampleData(track, "abcd", 0, 0, 4, TRUE), 0);
  record->fsi_File = handle;
}

}  // namespace

namespace {

// A disk track of `blocks` 16-bit blocks whose file holds element i = i % 30011 - 15005.
class SampleWindowTest : public SamplePagesTest {
 protected:
  // Fills the file directly, past the page cache, so reads in the tests have to fetch their data
  // from disk. The same values go into the caller's vector for comparison; null comes back if no
  // project could be made.
  SampleInfo* MakeRampTrack(int32_t blocks, std::vector<int16_t>* values) {
    ProjektInfo* projekt = MakeMediaProjekt(1, blocks * 16384, 16, SF_FILE);
    if (!projekt) return nullptr;
    SampleInfo* track = Track(projekt);
    values->resize(size_t(blocks) * 16384);
    // 16384 and 30011 have no common factor, so the blocks start with different values and data
    // from the wrong block are noticed. The values stay between -15005 and 15005.
    for (size_t i = 0; i < values->size(); ++i) (*values)[i] = static_cast<int16_t>(int(i % 30011) - 15005);
    HMMIO handle = track->si_Extension->fsi_File;
    EXPECT_EQ(SeekFileHandle(handle, 0, kSeekFromStart), 0);
    EXPECT_EQ(WriteFileHandle(handle, values->data(), LONG(values->size() * 2), "", FALSE), LONG(values->size() * 2));
    // Blocks marked as not in the file are not read, and these were filled without the sample's
    // knowledge, so the mark has to be taken off by hand.
    for (MinNode* node = track->si_BlockEntryList.mlh_Head; node->mln_Succ; node = node->mln_Succ)
      reinterpret_cast<BlockEntry*>(node)->be_Flags &= ~BE_NOT_IN_FILE;
    return track;
  }
};

TEST_F(SampleWindowTest, MovedReadersReadWindowsAndReadOnAcrossThem) {
  std::vector<int16_t> values;
  SampleInfo* track = MakeRampTrack(12, &values);
  ASSERT_NE(track, nullptr);
  VPointer* pointer = CreateShortPointer(track, 0, VP_READ, __FILE__, __LINE__);
  ASSERT_NE(pointer, nullptr);
  // Landing anywhere reads a window; reading on crosses the window's end,
  // the block's end and goes back into blocks read before.
  for (int32_t at : {100000, 16383, 5 * 16384 + 2047, 0, 11 * 16384 + 16000, 3 * 16384 + 9, 100001}) {
    ASSERT_EQ(MovePointer(pointer, at), 1) << at;
    EXPECT_EQ(VPointerAddress(pointer), at);
    // Stops before the last element, because reading that one counts as an error and the count is
    // expected to stay 0. From 11 * 16384 + 16000 this leaves 383 reads.
    for (int32_t i = 0; i < 5000 && at + i < track->si_Length - 1; ++i)
      ASSERT_EQ(ReadVPointerSampleAsShort(pointer), values[size_t(at + i)]) << at << " + " << i;
  }
  EXPECT_EQ(pointer->vp_Errors, 0);
  FreeVPointer(pointer, __FILE__, __LINE__);
}

TEST_F(SampleWindowTest, AWriterTakingAWindowedPageWritesTheWholeBlockBack) {
  std::vector<int16_t> values;
  SampleInfo* track = MakeRampTrack(4, &values);
  ASSERT_NE(track, nullptr);
  VPointer* reader = CreateShortPointer(track, 0, VP_READ, __FILE__, __LINE__);
  // The reader has loaded a part of block 2, and the writer below wants another part of the same
  // block.
  ASSERT_EQ(MovePointer(reader, 2 * 16384 + 8000), 1);  // a window in the middle of block 2
  VPointer* writer = CreateShortPointer(track, 2 * 16384 + 100, VP_WRITE, __FILE__, __LINE__);
  ASSERT_NE(writer, nullptr);
  WriteVPointerSample(writer, 1234.0f);
  FreeVPointer(writer, __FILE__, __LINE__);
  // The reader's position and data have to survive the writer's use of the page.
  EXPECT_EQ(ReadVPointerSampleAsShort(reader), values[2 * 16384 + 8000]);
  FreeVPointer(reader, __FILE__, __LINE__);
  // A flush writes whole blocks. If the rest of block 2 had not been read in before the page was
  // changed, stale memory would go to the file around the one new value.
  ASSERT_EQ(WriteAllPagesForSI(nullptr, track), 1);
  values[2 * 16384 + 100] = 1234;
  std::vector<uint8_t> bytes = FileBytes(track);
  ASSERT_EQ(bytes.size(), values.size() * 2);
  EXPECT_EQ(0, std::memcmp(bytes.data(), values.data(), bytes.size()));
}

TEST_F(SampleWindowTest, RunsStepOverWholeBlocks) {
  std::vector<int16_t> values;
  SampleInfo* track = MakeRampTrack(3, &values);
  ASSERT_NE(track, nullptr);
  VPointer* pointer = CreateShortPointer(track, 0, VP_READ, __FILE__, __LINE__);
  ASSERT_EQ(MovePointer(pointer, 20000), 1);
  // Starts inside block 1 and has 49152 - 20000 = 29152 elements to go, so the runs have to step
  // over a block edge.
  int64_t sum = 0, expected = 0, left = track->si_Length - 20000;
  for (size_t i = 20000; i < values.size(); ++i) expected += values[i];
  while (left > 0) {
    int32_t n = static_cast<int32_t>(std::min<int64_t>(left, VPointerRun(pointer)));
    // An empty run would leave the count unchanged and the loop would not end.
    ASSERT_GT(n, 0);
    const int16_t* data = VPointerData<int16_t>(pointer);
    for (int32_t i = 0; i < n; ++i) sum += data[i];
    left -= n;
    // After the last run there is nothing left to step to, so the skip is left out.
    if (left > 0) VPointerSkip(pointer, n);
  }
  EXPECT_EQ(sum, expected);
  FreeVPointer(pointer, __FILE__, __LINE__);
}

TEST_F(SampleWindowTest, BlockAccessGivesTheElementsInPlaceUpToTheBlockEnd) {
  std::vector<int16_t> values;
  SampleInfo* track = MakeRampTrack(6, &values);
  ASSERT_NE(track, nullptr);
  VPointer* pointer = CreateShortPointer(track, 0, VP_READ, __FILE__, __LINE__);
  ASSERT_NE(pointer, nullptr);
  // The expected count is the wanted one, cut at the block's end: 10 elements before the edge give
  // 10 of 100, and the last element gives 1 of 5. Asking for 0 still gives 1, and addresses
  // outside the sample give 0.
  struct Case {
    int32_t address, wanted, given;
  };
  // Far and near landings, backwards inside a window, past a window's end,
  // a range that the block end cuts, the last element, outside the sample.
  const Case cases[] = {
      {3 * 16384 + 100, 50, 50},   {3 * 16384 + 40, 10, 10},     {3 * 16384 + 9000, 2000, 2000},
      {16384 - 10, 100, 10},       {0, 16384, 16384},            {5 * 16384 + 16383, 5, 1},
      {2 * 16384 + 7, 0, 1},       {6 * 16384, 1, 0},            {-1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    const int32_t given = VPointerBlockAt(pointer, c.address, c.wanted);
    ASSERT_EQ(given, c.given);
    // With nothing given, the pointer's address and data are not looked at.
    if (given == 0) continue;
    EXPECT_EQ(VPointerAddress(pointer), c.address);
    const int16_t* data = VPointerData<int16_t>(pointer);
    for (int32_t i = 0; i < given; ++i) ASSERT_EQ(data[i], values[size_t(c.address + i)]) << i;
  }
  // An element read after a block access goes on from where it stands.
  ASSERT_EQ(VPointerBlockAt(pointer, 4 * 16384 + 16380, 4), 4);
  // The block access did not move the pointer past its 4 elements: the reads begin at the same
  // address, take those 4 and go on with 6 from block 5.
  for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(ReadVPointerSampleAsShort(pointer), values[size_t(4 * 16384 + 16380 + i)]);
  EXPECT_EQ(pointer->vp_Errors, 0);
  FreeVPointer(pointer, __FILE__, __LINE__);
}

TEST_F(SamplePagesTest, BlocksAreFoundAfterTheSampleShrinksAndGrows) {
  ProjektInfo* projekt = MakeMediaProjekt(1, 40 * 16384, 16, SF_MEMORY);
  ASSERT_NE(projekt, nullptr);
  SampleInfo* track = Track(projekt);
  auto startOf = [&](uint32_t address) {
    BlockEntry* block = FindBlockEntryForAddress(track, address);
    // Block starts are widened to 64 bits, so -1 for a missing block cannot be confused with an
    // address.
    return block ? int64_t{block->be_Start} : -1;
  };
  EXPECT_EQ(startOf(39 * 16384 + 5), 39 * 16384);
  ASSERT_TRUE(SetSampleSizeSub(track, 20 * 16384 + 100));
  // The sample now ends inside block 20: offset 99 is its last element, and offset 100 must find
  // no block.
  EXPECT_EQ(startOf(20 * 16384 + 99), 20 * 16384);
  EXPECT_EQ(startOf(20 * 16384 + 100), -1);
  // Block 20 was cut to 100 elements. After the growth, offset 5000 has to be found in a block
  // that still starts at 20 * 16384, so the cut block is filled up before new ones follow.
  ASSERT_TRUE(SetSampleSizeAdd(projekt, track, 30 * 16384));
  for (uint32_t address : {0u, 16384u, 20u * 16384 + 5000, 29u * 16384 + 16383})
    EXPECT_EQ(startOf(address), address / 16384 * 16384) << address;
}

}  // namespace
