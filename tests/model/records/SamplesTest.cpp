/*
 * Checks how samples are created, resized, written to files and named, and how their overviews are
 * made. Most tests go through MakeSample, which fills a SampleParams and calls CreateSample with a
 * holder movie, and then compare the sample's fields and its block list with figures worked out by
 * hand. Lengths are given in frames on creation but are kept in elements over both channels, while
 * block lengths are in bytes. The file tests read the bytes back from disk, and the header is
 * complete only after DeleteSample has run. A test deletes the samples it gets from MakeSample
 * itself.
 */
#include "model/records/Samples.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "model/records/ModelTestFixture.h"
#include "support/TestSupport.h"

namespace {

class SamplesTest : public ModelTest {
 protected:
  // The frame count is per channel, so 20000 frames with SF_STEREO become a si_Length of 40000. An
  // empty name is passed on as null. The report flag is off unless a test asks for it.
  SampleInfo* MakeSample(uint32_t flags, int32_t frames, int32_t bits, const std::string& name = "",
                         bool report = false) {
    SampleParams params;
    InitSampleParams(&params);
    params.sp_Flags = flags;
    params.sp_Length = frames;
    params.sp_Bits = bits;
    return CreateSample(Holder(), &params, name.empty() ? nullptr : name.c_str(), report);
  }
  // The movie is made on first use and then reused within the test. GoogleTest builds a new
  // fixture object for each test, so holder_ starts out null every time.
  ProjektInfo* Holder() {
    if (!holder_) holder_ = NewMovie(1, "holder.vip");
    return holder_;
  }
  // The sizes are bytes, not elements: a full block of 32768 bytes holds 16384 elements of 16
  // bits. The cast from node to block relies on the node lying at the start of BlockEntry.
  static std::vector<int32_t> BlockSizes(SampleInfo* sample) {
    std::vector<int32_t> sizes;
    for (MinNode* n = GetHead(&sample->si_BlockEntryList); n; n = GetSucc(n))
      sizes.push_back(reinterpret_cast<BlockEntry*>(n)->be_Length);
    return sizes;
  }
  // The top byte is widened to unsigned before the shift, since shifting it as a plain int could
  // reach the sign bit. The caller must make sure that at + 3 lies inside the vector, as nothing
  // is checked here.
  static uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
  }
  static uint16_t Le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }
  // A wave file: "fmt " with the tag, then "data" with `dataBytes` zero bytes.
  static void WriteWave(const std::filesystem::path& file, uint16_t tag, uint32_t dataBytes) {
    std::vector<uint8_t> b;
    // Numbers go out lowest byte first, as RIFF wants them, whatever the byte order of the
    // machine.
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF); };
    auto put16 = [&](uint16_t v) { b.push_back(v & 0xFF); b.push_back(v >> 8); };
    auto id = [&](const char* s) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(s[i])); };
    id("RIFF");
    // The RIFF size counts what follows the size field: 4 for the form name, 8 + 16 for the format
    // chunk, 8 for the data chunk's head, then the data. With 400 data bytes that is 436, and the
    // file is 444 bytes long.
    put32(4 + 8 + 16 + 8 + dataBytes);
    id("WAVE");
    id("fmt ");
    put32(16);
    put16(tag);
    // The format is fixed at two channels of 16 bits at 48000 Hz, hence 4 bytes per frame and four
    // times the rate per second. Only the tag and the data length differ between files.
    put16(2);
    put32(48000);
    put32(48000 * 4);
    put16(4);
    put16(16);
    id("data");
    put32(dataBytes);
    b.insert(b.end(), dataBytes, 0);
    jxtest::WriteFileBytes(file, b);
  }
  ProjektInfo* holder_ = nullptr;
};

TEST_F(SamplesTest, StereoMemorySampleIsCutIntoBlocks) {
  SampleInfo* sample = MakeSample(SF_MEMORY | SF_STEREO, 20000, 16);
  ASSERT_NE(nullptr, sample);
  EXPECT_EQ(40000, sample->si_Length);
  EXPECT_EQ(2, sample->si_Channels);
  // 40000 elements of 2 bytes are 80000 bytes: two full blocks of 32768 and a rest of 14464.
  EXPECT_EQ((std::vector<int32_t>{32768, 32768, 14464}), BlockSizes(sample));
  auto* last = reinterpret_cast<BlockEntry*>(sample->si_BlockEntryList.mlh_TailPred);
  // Block bounds count elements. The two full blocks cover 65536 / 2 = 32768 elements, so the last
  // one runs from there to 40000, its end being exclusive.
  EXPECT_EQ(32768u, last->be_Start);
  EXPECT_EQ(40000u, last->be_End);
  EXPECT_EQ(-32768, sample->si_MinValue);
  EXPECT_EQ(32767, sample->si_MaxValue);
  EXPECT_EQ(TRACK_DEFAULT_FLAGS, sample->si_TrackFlags);
  DeleteSample(nullptr, sample);
}

TEST_F(SamplesTest, ShrinkingToABlockBoundaryKeepsEarlierBlocksUntouched) {
  SampleInfo* sample = MakeSample(SF_MEMORY, 40000, 16);
  auto* first = reinterpret_cast<BlockEntry*>(GetHead(&sample->si_BlockEntryList));
  uint8_t* firstData = first->be_Data;
  // 16384 elements of 2 bytes fill exactly one block. The other two blocks go, and the first must
  // keep both its size and its memory, since pointers into it may be held.
  ASSERT_TRUE(SetSampleSize(nullptr, sample, 16384));
  EXPECT_EQ(16384, sample->si_Length);
  EXPECT_EQ(1, sample->si_Blocks);
  EXPECT_EQ(firstData, first->be_Data);
  EXPECT_EQ(32768, first->be_Length);
  // Inside a block: the block is cut to the kept part.
  ASSERT_TRUE(SetSampleSize(nullptr, sample, 1000));
  EXPECT_EQ((std::vector<int32_t>{2000}), BlockSizes(sample));
  DeleteSample(nullptr, sample);
}

TEST_F(SamplesTest, GrowingFillsTheLastBlockFirst) {
  SampleInfo* sample = MakeSample(SF_MEMORY, 1000, 16);
  // The sample starts as one block of 2000 bytes. The new length needs 40000 bytes, so that block
  // is first extended to 32768 and the remaining 7232 go into a second one. Every block but the
  // last is thus full.
  ASSERT_TRUE(SetSampleSize(nullptr, sample, 20000));
  EXPECT_EQ(20000, sample->si_Length);
  EXPECT_EQ((std::vector<int32_t>{32768, 7232}), BlockSizes(sample));
  auto* last = reinterpret_cast<BlockEntry*>(sample->si_BlockEntryList.mlh_TailPred);
  EXPECT_EQ(16384u, last->be_Start);
  EXPECT_EQ(20000u, last->be_End);
  DeleteSample(nullptr, sample);
}

TEST_F(SamplesTest, SameLengthLeavesBlocksAndSmallerLengthShrinksOverviews) {
  SampleInfo* sample = MakeSample(SF_MEMORY, 40000, 16);
  SampleParams params;
  InitSampleParams(&params);
  params.sp_Length = 40000;
  ASSERT_TRUE(CreateOverviewSamples(Holder(), sample, &params, "", 0, false));
  ASSERT_NE(nullptr, sample->si_Overview);
  // The first overview has one element per 128 of the sample, rounded down: 40000 / 128 gives 312.
  // The second level does the same to the first, and 312 / 128 gives 2.
  EXPECT_EQ(312, sample->si_Overview->si_Length);
  ASSERT_NE(nullptr, sample->si_Overview->si_Overview);
  EXPECT_EQ(2, sample->si_Overview->si_Overview->si_Length);
  auto* first = reinterpret_cast<BlockEntry*>(GetHead(&sample->si_BlockEntryList));
  // Setting the present length again must not rebuild the list, so the first block is still the
  // same record.
  ASSERT_TRUE(SetSampleSize(nullptr, sample, 40000));
  EXPECT_EQ(first, reinterpret_cast<BlockEntry*>(GetHead(&sample->si_BlockEntryList)));
  ASSERT_TRUE(SetSampleSize(nullptr, sample, 20000));
  // Both levels follow the sample when it shrinks: 20000 / 128 gives 156, and 156 / 128 gives 1.
  EXPECT_EQ(156, sample->si_Overview->si_Length);
  EXPECT_EQ(1, sample->si_Overview->si_Overview->si_Length);
  DeleteOneSample(nullptr, sample);
}

TEST_F(SamplesTest, SampleFormatsByBits) {
  struct Case {
    // Memory and file sizes differ only at 24 bits, which take 4 bytes per element in memory and 3
    // in the file. Samples of 32 bits keep the value range of 24 bits.
    int32_t bits, bytes, fileBytes, min, max;
  } cases[] = {{8, 1, 1, -128, 127},
               {16, 2, 2, -32768, 32767},
               {24, 4, 3, -8388608, 8388607},
               {32, 4, 4, -8388608, 8388607}};
  for (const Case& c : cases) {
    SampleInfo* sample = MakeSample(SF_MEMORY, 10, c.bits);
    ASSERT_NE(nullptr, sample) << c.bits;
    EXPECT_EQ(c.bytes, sample->si_BytesPerElement) << c.bits;
    EXPECT_EQ(c.fileBytes, sample->si_FileBytesPerElement) << c.bits;
    EXPECT_EQ(c.min, sample->si_MinValue) << c.bits;
    EXPECT_EQ(c.max, sample->si_MaxValue) << c.bits;
    DeleteSample(nullptr, sample);
  }
}

TEST_F(SamplesTest, UnlockingBelowZeroReportsAndLeavesMinusOne) {
  SampleInfo* sample = MakeSample(SF_MEMORY, 10, 16);
  // The script has to be in place before the unlock, so that the message is recorded and can be
  // checked.
  ScriptedRequesters script;
  UnLockSample(sample);
  // A new sample has no users, so one unlock too many gives -1. The count is not pulled back to
  // zero, and the next lock only brings it to 0. Locking null changes nothing.
  EXPECT_EQ(-1, sample->si_Users);
  ASSERT_EQ(1u, script.Shown().size());
  EXPECT_NE(std::string::npos, script.Shown()[0].text.find("Negative SI->si_Users"));
  LockSample(sample);
  LockSample(nullptr);
  EXPECT_EQ(0, sample->si_Users);
  DeleteSample(nullptr, sample);
}

TEST_F(SamplesTest, WaveFileWithFormatTagTwoIsRefusedAndTagThreeOpens) {
  auto dir = jxtest::ScratchDir();
  WriteWave(dir / "adpcm.wav", 2, 400);
  WriteWave(dir / "float.wav", 3, 400);
  ScriptedRequesters script;
  // The two files differ only in the format tag. The refusal shows its message although MakeSample
  // passes false for the report flag, unlike a missing file, which stays silent without it.
  EXPECT_EQ(nullptr, MakeSample(SF_FILE | SF_EXISTING | SF_WAVE | SF_STEREO, 100, 16, (dir / "adpcm.wav").string()));
  ASSERT_EQ(1u, script.Shown().size());
  EXPECT_EQ("Not a PCM wave file!", script.Shown()[0].text);
  SampleInfo* sample = MakeSample(SF_FILE | SF_EXISTING | SF_WAVE | SF_STEREO, 100, 16, (dir / "float.wav").string());
  ASSERT_NE(nullptr, sample);
  EXPECT_EQ(44, sample->si_Extension->fsi_DataOffset);
  EXPECT_EQ(3, sample->si_Extension->fsi_Format.wFormatTag);
  sample->si_Kind &= ~SF_WAVE;  // opened only: no header to finish
  DeleteSample(nullptr, sample);
}

TEST_F(SamplesTest, MissingFileIsReportedOnlyWithTheReportFlag) {
  auto missing = (jxtest::ScratchDir() / "none.wav").string();
  ScriptedRequesters script;
  EXPECT_EQ(nullptr, MakeSample(SF_FILE | SF_EXISTING | SF_WAVE, 10, 16, missing, false));
  EXPECT_TRUE(script.Shown().empty());
  // The result is null both times. The one message counted below belongs to this second call.
  EXPECT_EQ(nullptr, MakeSample(SF_FILE | SF_EXISTING | SF_WAVE, 10, 16, missing, true));
  EXPECT_EQ(1u, script.Shown().size());
}

TEST_F(SamplesTest, FinishedWaveHeaderDescribesTheData) {
  struct Case {
    int32_t bits;
    uint32_t channelsFlag;
    uint16_t tag, channels, blockAlign;
  } cases[] = {{16, SF_STEREO, 1, 2, 4}, {24, SF_STEREO, 1, 2, 6}, {32, SF_MONO, 3, 1, 4}, {8, SF_MONO, 1, 1, 1}};
  auto dir = jxtest::ScratchDir();
  for (const Case& c : cases) {
    auto path = dir / ("out" + std::to_string(c.bits) + ".wav");
    SampleInfo* sample = MakeSample(SF_FILE | SF_WAVE | c.channelsFlag, 100, c.bits, path.string());
    ASSERT_NE(nullptr, sample) << c.bits;
    EXPECT_EQ(44, sample->si_Extension->fsi_DataOffset);
    // si_Length already covers both channels, so it is multiplied by the element size alone. For
    // 24 bits in stereo, 200 * 3 gives 600 data bytes and a file of 644.
    int64_t dataBytes = sample->si_Length * sample->si_FileBytesPerElement;
    EXPECT_EQ(static_cast<uint64_t>(44 + dataBytes), std::filesystem::file_size(path));
    DeleteSample(Holder(), sample);  // finishes the header
    std::vector<uint8_t> b = jxtest::ReadFileBytes(path);
    ASSERT_EQ(static_cast<size_t>(44 + dataBytes), b.size()) << c.bits;
    EXPECT_EQ(std::string("RIFF"), std::string(b.begin(), b.begin() + 4));
    // The RIFF size leaves out the first 8 bytes, which are the chunk's name and the size field
    // itself.
    EXPECT_EQ(b.size() - 8, Le32(b, 4));
    EXPECT_EQ(c.tag, Le16(b, 20)) << c.bits;
    EXPECT_EQ(c.channels, Le16(b, 22)) << c.bits;
    EXPECT_EQ(48000u, Le32(b, 24));
    EXPECT_EQ(48000u * c.blockAlign, Le32(b, 28)) << c.bits;
    EXPECT_EQ(c.blockAlign, Le16(b, 32)) << c.bits;
    EXPECT_EQ(c.bits, Le16(b, 34));
    EXPECT_EQ(static_cast<uint32_t>(dataBytes), Le32(b, 40));
  }
}

TEST_F(SamplesTest, FileSampleLengthFollowsSizeChanges) {
  auto path = jxtest::ScratchDir() / "grow.wav";
  SampleInfo* sample = MakeSample(SF_FILE | SF_WAVE | SF_MONO, 1000, 16, path.string());
  ASSERT_NE(nullptr, sample);
  ASSERT_TRUE(SetSampleSize(nullptr, sample, 30000));
  // The file grows with the sample at once, not on deletion: 44 header bytes plus 30000 * 2. The
  // blocks add up to the same 60000 bytes.
  EXPECT_EQ(44u + 60000u, std::filesystem::file_size(path));
  EXPECT_EQ((std::vector<int32_t>{32768, 27232}), BlockSizes(sample));
  ASSERT_TRUE(SetSampleSize(nullptr, sample, 500));
  // Shrinking cuts the file as well, so no old sound is left behind the new end.
  EXPECT_EQ(44u + 1000u, std::filesystem::file_size(path));
  DeleteSample(Holder(), sample);
  // The data size in the header is that of the last length set, not that of the creation.
  EXPECT_EQ(1000u, Le32(jxtest::ReadFileBytes(path), 40));
}

TEST_F(SamplesTest, OverviewFileLengthCheck) {
  SampleInfo* sample = MakeSample(SF_MEMORY | SF_STEREO, 12800, 16);
  auto dir = jxtest::ScratchDir();
  // A missing file fails even with 0x1, which only lets a file pass that is too short.
  EXPECT_FALSE(CheckOverviewFileLength(sample, (dir / "none.H0").string().c_str(), 0x1));
  jxtest::WriteFileBytes(dir / "fits.H0", std::vector<uint8_t>(400, 0));  // 100 frames x 2 channels x 2 bytes
  jxtest::WriteFileBytes(dir / "short.H0", std::vector<uint8_t>(100, 0));
  EXPECT_TRUE(CheckOverviewFileLength(sample, (dir / "fits.H0").string().c_str(), 0));
  EXPECT_FALSE(CheckOverviewFileLength(sample, (dir / "short.H0").string().c_str(), 0));
  EXPECT_TRUE(CheckOverviewFileLength(sample, (dir / "short.H0").string().c_str(), 0x1));
  DeleteSample(nullptr, sample);
}

TEST_F(SamplesTest, SampleAndOverviewFileNames) {
  char name[kSampleNameSize];
  BuildSampleFileName("/media/", "/x/Song.vip", 10, name, SF_WAVE, 2, nullptr, nullptr);
  // The index becomes one character, a digit up to 9 and then a letter, so 10 gives a and 11 gives
  // b. With a sixth argument of 1 the plain WAV extension is used instead.
  EXPECT_STREQ("/media/Song.WAa", name);
  BuildSampleFileName("/media/", "/x/Song.vip", 0, name, SF_WAVE, 1, nullptr, nullptr);
  EXPECT_STREQ("/media/Song.WAV", name);
  BuildSampleFileName("/media/", "/x/Song.vip", 10, name, SF_WAVE, 2, "MP3", nullptr);
  EXPECT_STREQ("/media/Song.MP3", name);
  // The given extension counts for SF_WAVE but is ignored here. The two bytes at the end of the
  // expected name are the degree sign in UTF-8.
  BuildSampleFileName("/media/", "/x/Song.vip", 10, name, SF_FILE, 2, "MP3", nullptr);
  EXPECT_STREQ("/media/Song.Sa\xC2\xB0", name);
  // A full name given as the last argument replaces folder, project name and extension altogether.
  BuildSampleFileName("/media/", "Song.vip", 1, name, SF_FILE, 2, nullptr, "/full/name.raw");
  EXPECT_STREQ("/full/name.raw", name);
  BuildSampleFileNameFromPath("/a/b/Take.wav", 3, name, SF_WAVE, 4);
  EXPECT_STREQ("/a/b/Take.WA3", name);
  // The folder comes without its closing slash here, and the name must get one all the same.
  BuildSampleHFileName("/media", "Song.vip", 11, name, false);
  EXPECT_STREQ("/media/Song.Hb", name);
  BuildSampleHFileName("/media/", "Song.vip", 0, name, true);
  EXPECT_STREQ("/media/Song.H0\xC2\xB0", name);
  SetSampleHFileExtension("/a/Song.WAV", 2, name, false);
  EXPECT_STREQ("/a/Song.H2", name);
}

TEST_F(SamplesTest, TrackTempDataHandsOutTheEmbeddedRecord) {
  EXPECT_EQ(nullptr, GetTrackTempData(nullptr));
  SampleInfo* track = Track(NewMovie(1), 0);
  TrackTempEmbedded* data = GetTrackTempData(track);
  // The pointer leads into the track itself, so it is valid only as long as the track is and must
  // not be freed.
  EXPECT_EQ(&track->si_TrackTempDataStruct.ttd_Embedded, data);
  EXPECT_EQ(data, track->si_TrackTempDataStruct.ttd_Link);
  EXPECT_EQ(-1, track->si_TrackTempDataStruct.ttd_Value);
  EXPECT_EQ(4, track->si_TrackTempDataStruct.ttd_Value2);
}

TEST_F(SamplesTest, MissingOverviewsAreMadeOnlyForShownMoviesAndFileSources) {
  ProjektInfo* movie = NewMovie(1);
  ASSERT_NE(nullptr, movie);
  // A media project whose sound lies in a file, made without overviews.
  std::string folder = jxtest::ScratchDir().string() + "/";
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_FileName = "tone.vip";
  params.npp_DirName = folder.c_str();
  params.npp_Sample.sp_Flags = SF_FILE;
  params.npp_Sample.sp_Length = 40000;
  ProjektInfo* media = CreateProjekt(&params, CPF_NO_OVERVIEWS);
  ASSERT_NE(nullptr, media);
  projekts_.push_back(media);
  SampleInfo* sound = Track(media, 0);
  ASSERT_EQ(nullptr, sound->si_Overview);
  ProjektInfo* memoryMedia = NewMedia(SF_MEMORY, 40000, "memory.wav");
  SampleInfo* memorySound = Track(memoryMedia, 0);
  SampleInfo* midi = NewSource(0x8);
  // One track gets a file sound, a memory sound and a MIDI source, so a single call below has to
  // tell them apart.
  AddObject(Track(movie, 0), 0, 1000, sound, media);
  AddObject(Track(movie, 0), 1000, 2000, memorySound, memoryMedia);
  AddObject(Track(movie, 0), 2000, 3000, midi);

  // Not shown in a view: nothing is made.
  EXPECT_FALSE(CreateMissingOverviews(movie));
  EXPECT_EQ(nullptr, sound->si_Overview);
  EXPECT_FALSE(CreateMissingOverviews(nullptr));

  // Any address that isn't null makes the movie count as shown in this test, so a local int serves
  // as the view.
  int viewToken = 0;
  movie->pi_BexView = &viewToken;
  EXPECT_TRUE(CreateMissingOverviews(movie));
  ASSERT_NE(nullptr, sound->si_Overview);
  EXPECT_EQ(40000 / 128, sound->si_Overview->si_Length);
  ASSERT_NE(nullptr, sound->si_Overview->si_Overview);
  // Memory sounds (mode 5) and MIDI get none.
  EXPECT_EQ(nullptr, memorySound->si_Overview);
  EXPECT_EQ(nullptr, midi->si_Overview);
  SampleInfo* first = sound->si_Overview;
  // A second run leaves the existing overview alone.
  EXPECT_TRUE(CreateMissingOverviews(movie));
  // The same pointer after the second run means that the overview was neither freed nor made
  // again.
  EXPECT_EQ(first, sound->si_Overview);

  // The virtual clip is never shown in a view.
  std::strcpy(movie->pi_FileName, "VirtClip");
  // The view is still set at this point, so the refusal comes from the file name alone.
  EXPECT_FALSE(CreateMissingOverviews(movie));
  // The movie outlives this function but the local int doesn't, so the pointer to it is taken
  // back.
  movie->pi_BexView = nullptr;
}

}  // namespace
