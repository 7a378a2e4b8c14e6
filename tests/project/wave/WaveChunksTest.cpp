/*
 * Writes a project's markers, loop, texts, tempo record and play list as chunks of a wave file,
 * reads them into a fresh project and compares the two. Damaged files are put together byte by
 * byte to show that a bad chunk leaves the project as it was. The fixture starts the program base,
 * swaps in an empty set of model services and owns the projects that tests create. Writing happens
 * while the RIFF form is still open, and reading starts from a newly opened file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/memory/ProgramBase.h"
#include "model/records/Markers.h"
#include "support/ModelServiceSets.h"
#include "model/records/ProjektFunctions.h"
#include "records/Ranges.h"
#include "model/services/ObjectHelpers.h"
#include "model/services/ProjektSizeTempo.h"
#include "project/riff/RiffFile.h"
#include "project/riff/WaveInfo.h"
#include "project/wave/WaveChunks.h"
#include "support/ByteWriter.h"
#include "support/TestSupport.h"

using namespace jxtest;

namespace {

// Hand-made files (the damaged ones), from the documented offsets.
struct RawChunk {
  const char* id;
  std::vector<uint8_t> payload;
  uint32_t declared = UINT32_MAX;  // the size written, when not the payload's
};

// The declared size is patched in after the chunk is closed, at four bytes behind its id. The
// payload and the size of the form stay true, so only that one chunk lies about its length.
std::vector<uint8_t> BuildRiff(const char* form, const std::vector<RawChunk>& chunks) {
  ByteWriter file;
  size_t riff = file.BeginList("RIFF", form);
  for (const RawChunk& c : chunks) {
    size_t at = file.BeginChunk(c.id);
    file.Raw(c.payload);
    file.End(at);
    if (c.declared != UINT32_MAX) file.U32At(at + 4, c.declared);
  }
  file.End(riff);
  return file.bytes();
}

// Most chunks tested here are rows of 32-bit values, so their payloads can be written as plain
// numbers.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
  ByteWriter b;
  for (uint32_t w : words) b.U32(w);
  return b.bytes();
}

std::vector<uint8_t> FmtPayload(uint16_t channels, uint32_t rate, uint16_t bits) {
  // One frame takes channels * bits / 8 bytes: stereo with 16 bits gives 4, and at 44100 Hz that
  // makes 176400 bytes per second.
  uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  return ByteWriter().U16(1).U16(channels).U32(rate).U32(rate * align).U16(align).U16(bits).bytes();
}

// The 176-byte "pirv": first tempo at 16, first text at 34, second tempo at 128.
std::vector<uint8_t> PirvPayload(const char* key, double tempo1, double tempo2) {
  ByteWriter b(176);
  b.F64At(16, tempo1);
  b.F64At(128, tempo2);
  // The text is cut to 29 characters, which ends it at offset 63 at the latest and leaves a zero
  // byte behind it from the cleared record.
  b.TextAt(34, std::string(key).substr(0, 29).c_str());
  return b.bytes();
}

class WaveChunksTest : public testing::Test {
 protected:
  void SetUp() override {
    // The program base has to run before any project is created, and it is freed last in TearDown.
    ASSERT_EQ(1, InitProgramBase());
    dir_ = ScratchDir();
    // The services in place before the test are kept, and the tests start with an empty set.
    saved_ = ExchangeModelServiceSets(ModelServiceSets{});
  }
  void TearDown() override {
    // The projects go first, while the program base and the test's services are still there. The
    // extra sample info is freed before the project it hangs on, and the call also has to accept
    // projects that never got one.
    for (ProjektInfo* p : projekts_) {
      FreeRiffSampleInfo(p);
      DeleteProjekt(p);
    }
    ExchangeModelServiceSets(saved_);
    FreeProgramBase();
  }

  ProjektInfo* NewMedia(const char* name = "media.wav", int32_t tracks = 1) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_TrackCount = tracks;
    params.npp_FileName = name;
    params.npp_DirName = "";
    params.npp_Sample.sp_Flags = SF_MEMORY;
    // The sample length lies well above the marker and loop positions used by the tests.
    params.npp_Sample.sp_Length = 100000;
    ProjektInfo* p = CreateProjekt(&params, CPF_NO_OVERVIEWS);
    EXPECT_NE(p, nullptr);
    // The fixture owns the project from here on, so a test must not delete it.
    if (p) projekts_.push_back(p);
    return p;
  }

  std::string Path(const char* name) { return (dir_ / name).string(); }

  // A wave file of 16 silent frames and the project's chunks behind them.
  void WriteWave(const std::string& path, ProjektInfo* projekt, int32_t flag) {
    HMMIO file = mmioOpen(path.c_str(), nullptr, MMIO_CREATE | MMIO_WRITE);
    ASSERT_NE(file, nullptr);
    MMCKINFO riff{};
    riff.fccType = FORM_WAVE;
    ASSERT_EQ(0u, mmioCreateChunk(file, &riff, MMIO_CREATERIFF));
    std::vector<uint8_t> fmt = FmtPayload(1, 48000, 16);
    MMCKINFO ck{};
    ck.ckid = RiffId("fmt ");
    mmioCreateChunk(file, &ck, 0);
    mmioWrite(file, reinterpret_cast<const char*>(fmt.data()), static_cast<LONG>(fmt.size()));
    mmioAscend(file, &ck, 0);
    // The structure still describes the chunk just closed. Clearing it keeps the old size and
    // offset out of the next one.
    ck = MMCKINFO{};
    ck.ckid = RiffId("data");
    mmioCreateChunk(file, &ck, 0);
    // 16 mono frames of 16 bits take 32 bytes.
    std::vector<char> silence(32, 0);
    mmioWrite(file, silence.data(), 32);
    mmioAscend(file, &ck, 0);
    // The project's chunks go in before the form is ascended. That last ascend corrects the form
    // size, so chunks added after it would lie outside the form.
    EXPECT_EQ(1, WriteWaveInfoChunks(projekt, file, path.c_str(), flag));
    ASSERT_EQ(0u, mmioAscend(file, &riff, 0));
    mmioClose(file, 0);
  }

  // -1 means that the file did not open, which keeps it apart from the reader's own 0 and 1. The
  // reader gets the file at its start and has to find the form itself.
  int32_t ReadInto(ProjektInfo* projekt, const std::string& path) {
    HMMIO file = mmioOpen(path.c_str(), nullptr, MMIO_READ);
    if (!file) return -1;
    int32_t result = ReadWaveExtraChunks(projekt, file, path.c_str());
    mmioClose(file, 0);
    return result;
  }

  static std::vector<const MarkerListEntry*> Markers(ProjektInfo* p) {
    std::vector<const MarkerListEntry*> out;
    // The cast works because the list node is the first part of each entry. The pointers returned
    // belong to the project and are valid only as long as its list is unchanged.
    for (MinNode* n = GetHead(&p->pi_CursorList); n; n = GetSucc(n))
      out.push_back(reinterpret_cast<const MarkerListEntry*>(n));
    return out;
  }
  // Flags and positions are copied out in list order, so a comparison also checks the sorting.
  static std::vector<std::pair<uint32_t, uint32_t>> DspMarkers(ProjektInfo* p) {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (MinNode* n = GetHead(&p->pi_DspMarkerList); n; n = GetSucc(n)) {
      auto* e = reinterpret_cast<const DspMarkerEntry*>(n);
      out.emplace_back(e->dme_Flags, e->dme_Position);
    }
    return out;
  }
  // The entry returned is already in the project's list, so a test may set its group and flags
  // afterwards but must not free it.
  static MarkerListEntry* AddMarker(ProjektInfo* p, int32_t type, int32_t position, const char* name) {
    CursorPosition at{position, name};
    MarkerListEntry* m = NewCursorEntry(p, type, &at, nullptr);
    if (m) std::strncpy(m->mle_Name, name, kMarkerNameSize - 1);
    return m;
  }
  static void AddDsp(ProjektInfo* p, uint32_t flags, uint32_t position) {
    DspMarkerEntry* e = CreateDspMarkerEntry(__FILE__, __LINE__);
    e->dme_Flags = flags;
    e->dme_Position = position;
    // The list takes over the entry and puts it at its place by position, whatever the order of
    // the calls.
    InsertDspMarkerSorted(p, e);
  }

  std::filesystem::path dir_;
  // Every project in here is freed in TearDown.
  std::vector<ProjektInfo*> projekts_;
  ModelServiceSets saved_;
};

TEST_F(WaveChunksTest, EveryChunkSurvivesWriteThenRead) {
  ProjektInfo* source = NewMedia();
  ASSERT_NE(source, nullptr);
  AddMarker(source, MARKER_GENERAL, 100, "Intro");
  MarkerListEntry* position = AddMarker(source, MARKER_POSITION, 2000, "Verse two");
  position->mle_Group = 3;
  position->mle_Flags = 0x40;
  AddMarker(source, MARKER_SCENE, 3000, "Scene");  // kept by the description file instead
  source->pi_RangeInfo.ri_Left = 10;
  source->pi_RangeInfo.ri_Right = 500;
  SetProjektInfoText(source, RIT_NAME, "Song");
  SetProjektInfoText(source, RIT_COPYRIGHT, "(c) us");
  SetProjektInfoText(source, RIT_SUBJECT, "abcd");  // odd chunk size: its pad byte must be kept
  SetProjektInfoText(source, RIT_GENRE, "Jazz");
  // Both tempos are valid and equal, so the reader has nothing to fill in or clear. With an
  // invalid second tempo it would change the record, and the byte comparison further down would
  // fail.
  std::vector<uint8_t> pirv = PirvPayload("D", 128.0, 128.0);
  std::memcpy(&source->pi_PiRv, pirv.data(), kWaveInfoRecordSize);
  // The later position is added first, so the result also depends on sorted insertion.
  AddDsp(source, 0x2, 4800);
  AddDsp(source, 0x1, 2400);
  // The length is given because the data contains zero bytes; without it the string would end
  // after the first byte. The list is a count of 1 followed by 12 bytes.
  GetRiffSampleInfo(source, true)->rsi_PlayList = std::string("\x01\0\0\0\x01\0\0\0\x10\0\0\0\x02\0\0\0", 16);

  // The digit before the extension matters: the key variant is taken from the file name, not from
  // the project.
  std::string path = Path("song3.wav");
  WriteWave(path, source, 1);

  ProjektInfo* back = NewMedia();
  ASSERT_NE(back, nullptr);
  size_t before = Markers(back).size();
  ASSERT_EQ(1, ReadInto(back, path));

  std::vector<const MarkerListEntry*> markers;
  // Start and end markers belong to the project itself, so they are left out of the comparison.
  // Two remain, since the scene marker is not written to the wave file.
  for (const MarkerListEntry* m : Markers(back))
    if (m->mle_Type != MARKER_START && m->mle_Type != MARKER_END) markers.push_back(m);
  ASSERT_EQ(markers.size(), 2u) << "markers before: " << before;
  EXPECT_EQ(markers[0]->mle_StartSample, 100);
  EXPECT_EQ(markers[0]->mle_Type, MARKER_GENERAL);
  EXPECT_STREQ(markers[0]->mle_Name, "Intro");
  EXPECT_EQ(markers[1]->mle_StartSample, 2000);
  EXPECT_EQ(markers[1]->mle_Type, MARKER_POSITION);
  EXPECT_STREQ(markers[1]->mle_Name, "Verse two");
  EXPECT_EQ(markers[1]->mle_Group, 3);
  EXPECT_EQ(markers[1]->mle_Flags, 0x40u);

  EXPECT_EQ(back->pi_RangeInfo.ri_Left, 10);
  EXPECT_EQ(back->pi_RangeInfo.ri_Right, 500);
  // Texts that were not set are compared too, so a text landing under the wrong index shows up.
  for (int32_t i = 0; i < kRiffInfoTextCount; ++i)
    EXPECT_STREQ(GetProjektInfoText(back, i), GetProjektInfoText(source, i)) << "text " << i;
  EXPECT_EQ(0, std::memcmp(&back->pi_PiRv, pirv.data(), kWaveInfoRecordSize));
  EXPECT_EQ(back->pi_KeyLetter, 3);
  EXPECT_EQ(back->pi_KeyOffset, 2);
  EXPECT_EQ(back->pi_KeyVariant, 2);  // "song3": digit 3 gives 2
  EXPECT_EQ(DspMarkers(back), DspMarkers(source));
  ASSERT_NE(GetRiffSampleInfo(back, false), nullptr);
  EXPECT_EQ(GetRiffSampleInfo(back, false)->rsi_PlayList, GetRiffSampleInfo(source, false)->rsi_PlayList);

  // Written again from what was read, the file is the same byte for byte.
  std::string again = Path("again3.wav");
  WriteWave(again, back, 1);
  // An empty answer means equal files. This also covers the order of the chunks and the pad bytes,
  // which the comparisons above cannot see.
  EXPECT_EQ(CompareFiles(path, again), "");
}

// Without the flag the marker and the loop set here are left out, while the "pirv" record is still
// written for a project that has no tempo of its own.
TEST_F(WaveChunksTest, FlagZeroLeavesMarkersAndLoopOut) {
  ProjektInfo* source = NewMedia();
  AddMarker(source, MARKER_GENERAL, 100, "Intro");
  source->pi_RangeInfo.ri_Left = 10;
  source->pi_RangeInfo.ri_Right = 500;
  std::string path = Path("plain.wav");
  WriteWave(path, source, 0);

  CRiffReader r;
  ASSERT_EQ(0u, r.Open(path.c_str()));
  MMCKINFO form{}, ck{};
  ASSERT_TRUE(r.EnterForm(FORM_WAVE, &form));
  std::vector<std::string> ids;
  while (r.NextChunk(&form, &ck)) {
    // The id is four bytes without a terminator, so the length has to be given.
    ids.emplace_back(reinterpret_cast<const char*>(&ck.ckid), 4);
    r.Leave(ck);
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"fmt ", "data", "pirv"}));
}

// The key from a one-letter first text and the variant from the last
// character of the file's base name.
TEST_F(WaveChunksTest, KeyAndVariantFollowTextAndFileName) {
  // The variant counts digits from 1 and small letters from a: 1 gives 0, 9 gives 8, c gives 2 and
  // g gives 6. The digit 0, the capital Z, a dash and the letter x give -1.
  struct Case {
    const char* file;
    const char* key;
    int32_t letter, offset, variant;
  } cases[] = {
      {"loop1.wav", "A", 0, -3, 0},   {"loop9.WAV", "G", 6, 7, 8},     {"loopc.wav", "C", 2, 0, 2},
      {"loopg.wav", "E", 4, 4, 6},    {"loopZ.wav", "F", 5, 5, -1},    {"loop-.wav", "Am", -1, 0, -1},
      {"dir.7/x", "D", 3, 2, -1},     {"loop0.wav", "B", 1, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string path = Path(c.file);
    // One name contains a folder, which has to exist before the file can be written.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The form holds nothing but the record; the reader needs neither a format nor a data chunk.
    WriteFileBytes(path, BuildRiff("WAVE", {{"pirv", PirvPayload(c.key, 100.0, 100.0)}}));
    ProjektInfo* p = NewMedia();
    // The offset is preset because a text such as "Am" gives no key and leaves it alone; the
    // expected 0 in that row is this value.
    p->pi_KeyOffset = 0;
    ASSERT_EQ(1, ReadInto(p, path));
    EXPECT_EQ(p->pi_KeyLetter, c.letter);
    EXPECT_EQ(p->pi_KeyOffset, c.offset);
    EXPECT_EQ(p->pi_KeyVariant, c.variant);
  }
}

TEST_F(WaveChunksTest, NoRecordLeavesKeyAndColoursUnset) {
  std::string path = Path("bare1.wav");
  WriteFileBytes(path, BuildRiff("WAVE", {{"fmt ", FmtPayload(1, 48000, 16)}}));
  ProjektInfo* p = NewMedia();
  // Old values are set on purpose: reading a file without a record has to reset them to -1. The
  // digit in bare1.wav would give variant 0, so the file name counts only together with a record.
  p->pi_KeyLetter = 2;
  p->pi_KeyVariant = 2;
  ASSERT_EQ(1, ReadInto(p, path));
  EXPECT_EQ(p->pi_KeyLetter, -1);
  EXPECT_EQ(p->pi_KeyVariant, -1);
  EXPECT_EQ(p->pi_PiRv.pirv_Key, -1);
  EXPECT_EQ(p->pi_PiRv.pirv_BG[0], 0xFF);
  EXPECT_EQ(p->pi_PiRv.pirv_FG[3], 0xFF);
}

// A damaged chunk is skipped whole: the project keeps what it had, and the
// good chunk behind it is still read.
TEST_F(WaveChunksTest, DamagedChunksChangeNothing) {
  // A cue point is six words, 24 bytes, with the position in the last. The count in front of the
  // points is added separately by each case.
  std::vector<uint8_t> cuePoint = Words({1, 0, 0x61746164, 0, 0, 100});
  std::vector<uint8_t> twoCuesClaimed = Words({2});
  twoCuesClaimed.insert(twoCuesClaimed.end(), cuePoint.begin(), cuePoint.end());
  // Position 0x80000000 is one more than a signed 32-bit sample position can hold.
  std::vector<uint8_t> farCue = Words({1, 1, 0x61746164, 0, 0, 0x80000000u});
  // A count, then a flags word and a position for each marker.
  std::vector<uint8_t> goodDsp = Words({1, 0x2, 777});
  // Each case breaks one rule. For "dspm" at 8 bytes per marker, a count of 0x40000000 needs
  // 0x200000000 bytes, which wraps to 0 in 32 bits and would pass a careless size check. In "smpl"
  // the eighth word is the number of loops and the twelfth and thirteenth are start and end, so 9
  // and 5 is a loop that ends before it starts, and a count of 0 makes the 5 and 9 behind it
  // meaningless.
  struct Case {
    const char* name;
    RawChunk bad;
  } cases[] = {
      {"huge cue count", {"cue ", Words({0xFFFFFFFFu, 1, 2, 3, 4, 5, 6})}},
      {"cue count past its chunk", {"cue ", twoCuesClaimed}},
      {"cue position past 31 bits", {"cue ", [&] { auto b = Words({1}); b.insert(b.end(), farCue.begin(), farCue.end()); return b; }()}},
      {"cue without count", {"cue ", {1, 2}}},
      {"dsp count past its chunk", {"dspm", Words({3, 1, 2})}},
      {"dsp huge count", {"dspm", Words({0x40000000u, 1, 2})}},
      {"loop cut short", {"smpl", Words({0, 0, 0, 60, 0, 0, 0, 1, 0})}},
      {"loop without loops", {"smpl", Words({0, 0, 0, 60, 0, 0, 0, 0, 0, 0, 0, 5, 9, 0, 0})}},
      {"loop start after end", {"smpl", Words({0, 0, 0, 60, 0, 0, 0, 1, 0, 0, 0, 9, 5, 0, 0})}},
      {"loop end at 31 bits", {"smpl", Words({0, 0, 0, 60, 0, 0, 0, 1, 0, 0, 0, 0, 0x7FFFFFFFu, 0, 0})}},
      {"play list of odd size", {"plst", {1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0}}},
      {"play list count too big", {"plst", Words({2, 1, 2, 3})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = Path("damaged.wav");
    // The good chunk follows the bad one, so it is found only if the reader skips by the chunk
    // size and not by what it managed to parse.
    WriteFileBytes(path, BuildRiff("WAVE", {c.bad, {"dspm", goodDsp}}));
    ProjektInfo* p = NewMedia();
    // A small loop is preset, so a bad loop chunk that is applied or that clears the range would
    // be noticed.
    p->pi_RangeInfo.ri_Left = 1;
    p->pi_RangeInfo.ri_Right = 2;
    size_t markers = Markers(p).size();
    ASSERT_EQ(1, ReadInto(p, path));
    EXPECT_EQ(Markers(p).size(), markers);
    EXPECT_EQ(p->pi_RangeInfo.ri_Left, 1);
    EXPECT_EQ(p->pi_RangeInfo.ri_Right, 2);
    // With false nothing is created by asking, so null shows that a refused play list did not
    // leave an empty info behind.
    EXPECT_EQ(GetRiffSampleInfo(p, false), nullptr);
    // In the two "dspm" cases this also means that no marker of the bad chunk was taken over
    // before its count was refused.
    EXPECT_EQ(DspMarkers(p), (std::vector<std::pair<uint32_t, uint32_t>>{{0x2, 777}}));
  }
}

TEST_F(WaveChunksTest, FilesWithoutFormOrWithBrokenSizesAreSafe) {
  ProjektInfo* p = NewMedia();
  std::string path = Path("other.bin");
  // The marker chunk is valid by itself. It is ignored because the form is neither a wave nor a
  // "ZYLO" one, and the result is 0.
  WriteFileBytes(path, BuildRiff("AVI ", {{"dspm", Words({1, 1, 1})}}));
  EXPECT_EQ(0, ReadInto(p, path));
  EXPECT_EQ(p->pi_DspMarkers, 0);

  // A chunk whose size runs past the file ends the walk.
  std::vector<uint8_t> bytes = BuildRiff("WAVE", {{"dspm", Words({1, 1, 1}), 0x7FFFFFF0u}});
  WriteFileBytes(path, bytes);
  EXPECT_EQ(1, ReadInto(p, path));
  EXPECT_EQ(p->pi_DspMarkers, 0);

  // Within a "ZYLO" form the same chunks are read; an over-long text is cut.
  std::string longText(10000, 'x');
  ByteWriter info;
  // A list payload starts with its type, and the text chunks follow inside it.
  info.Id("INFO").Chunk("ICMT", ByteWriter().Text(longText.c_str()).bytes());
  WriteFileBytes(path, BuildRiff("ZYLO", {{"LIST", info.bytes()}}));
  EXPECT_EQ(1, ReadInto(p, path));
  EXPECT_EQ(std::strlen(GetProjektInfoText(p, RIT_COMMENT)), static_cast<size_t>(kRiffInfoTextLimit));
  EXPECT_EQ(0, ReadWaveExtraChunks(nullptr, nullptr, nullptr));
}

TEST_F(WaveChunksTest, DspMarkersAreReadOnlyFromHDProjects) {
  // Both files get the same bytes, so only the extension decides whether they are read. The
  // markers are stored with 900 before 300.
  std::vector<uint8_t> bytes = BuildRiff("ZYLO", {{"SHDP", {0, 0, 0, 0}}, {"dspm", Words({2, 0x4, 900, 0x8, 300})}});
  WriteFileBytes(dir_ / "take.HDP", bytes);
  WriteFileBytes(dir_ / "take.wav", bytes);
  struct Case {
    const char* name;
    int32_t result;
    size_t markers;
  } cases[] = {{"take.HDP", 1, 2}, {"take.wav", 0, 0}, {"missing.hdp", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProjektInfo* p = NewMedia();
    std::strcpy(p->pi_FileName, c.name);
    // The folder is stored without a slash at its end, so the function has to join folder and file
    // name itself.
    std::strcpy(p->pi_DirName, dir_.string().c_str());
    // The result says whether the markers were read, not how many: take.HDP gives 1 with two
    // markers.
    EXPECT_EQ(ReadDspMarkerChunks(p, 0), c.result);
    ASSERT_EQ(DspMarkers(p).size(), c.markers);
    if (c.markers) {
      EXPECT_EQ(DspMarkers(p)[0], (std::pair<uint32_t, uint32_t>{0x8, 300}));  // sorted
    }
  }
}

TEST_F(WaveChunksTest, FilePropertiesOfAWaveFile) {
  ByteWriter info;
  info.Id("INFO");
  // The first element names its type as a pair, which lets the compiler work out the type of the
  // whole list.
  for (auto [id, text] : {std::pair{"INAM", "Take five"}, {"ICOP", "(c) us"}, {"ISFT", "jx"}, {"ICMT", "note"}})
    info.Chunk(id, ByteWriter().Text(text).bytes());
  std::string path = Path("props.wav");
  // The length follows from the data size: 88200 bytes at 44100 * 4 bytes per second are half a
  // second. Key and tempo come from the record, where 99.5 is the first tempo and the second is
  // left at 0.
  WriteFileBytes(path, BuildRiff("WAVE", {{"fmt ", FmtPayload(2, 44100, 16)},
                                          {"data", std::vector<uint8_t>(88200, 0)},
                                          {"LIST", info.bytes()},
                                          {"pirv", PirvPayload("E", 99.5, 0)}}));
  HMMIO file = mmioOpen(path.c_str(), nullptr, MMIO_READ);
  WaveFileInfoTexts texts;
  EXPECT_EQ(1, ReadWaveFileInfo(&texts, file, path.c_str()));
  // The handle belongs to the caller; reading the properties does not close it.
  mmioClose(file, 0);
  EXPECT_EQ(texts.wfi_Format, "44100 Hz; 16 Bit; Stereo");
  EXPECT_EQ(texts.wfi_Length, "0.500 sec.");
  EXPECT_EQ(texts.wfi_Name, "Take five");
  EXPECT_EQ(texts.wfi_Copyright, "(c) us");
  EXPECT_EQ(texts.wfi_Software, "jx");
  EXPECT_EQ(texts.wfi_Comment, "note");
  EXPECT_EQ(texts.wfi_Key, "E");
  EXPECT_EQ(texts.wfi_Tempo, "99.5");

  // Without a record the tempo text stays empty, and the missing data chunk does not make the call
  // fail.
  WriteFileBytes(path, BuildRiff("WAVE", {{"fmt ", FmtPayload(1, 22050, 8)}}));
  file = mmioOpen(path.c_str(), nullptr, MMIO_READ);
  WaveFileInfoTexts mono;
  EXPECT_EQ(1, ReadWaveFileInfo(&mono, file, path.c_str()));
  mmioClose(file, 0);
  EXPECT_EQ(mono.wfi_Format, "22050 Hz; 8 Bit; Mono");
  EXPECT_EQ(mono.wfi_Tempo, "");

  // The properties are read from wave forms only, although ReadWaveExtraChunks accepts this form
  // as well.
  WriteFileBytes(path, BuildRiff("ZYLO", {{"fmt ", FmtPayload(1, 22050, 8)}}));
  file = mmioOpen(path.c_str(), nullptr, MMIO_READ);
  EXPECT_EQ(0, ReadWaveFileInfo(&mono, file, path.c_str()));
  mmioClose(file, 0);
}

TEST_F(WaveChunksTest, InfoTextsCopyAndNewWaveStrings) {
  ProjektInfo* a = NewMedia();
  ProjektInfo* b = NewMedia();
  for (int32_t i = 0; i < kRiffInfoTextCount; ++i)
    SetProjektInfoText(a, i, std::string(1, static_cast<char>('a' + i)).c_str());
  // The target already has a name, so the copy has to replace texts and not just fill empty ones.
  SetProjektInfoText(b, RIT_NAME, "old");
  CopyProjektInfoChunks(b, a);
  for (int32_t i = 0; i < kRiffInfoTextCount; ++i) EXPECT_STREQ(GetProjektInfoText(b, i), GetProjektInfoText(a, i));

  ProjektInfo* c = NewMedia();
  c->pi_BPM = 133.0;
  // With false the software and date texts are set but the tempo record stays invalid; with true
  // the project's 133 BPM is put into the record as well.
  SetWaveInfoStrings(c, false);
  EXPECT_NE(std::string(GetProjektInfoText(c, RIT_SOFTWARE)), "");
  EXPECT_EQ(std::strlen(GetProjektInfoText(c, RIT_DATE)), 10u);
  EXPECT_FALSE(IsValidProjectBPM(&c->pi_PiRv, 0));
  SetWaveInfoStrings(c, true);
  EXPECT_TRUE(IsValidProjectBPM(&c->pi_PiRv, 0));
  EXPECT_DOUBLE_EQ(GetProjectBPM(&c->pi_PiRv, 0), 133.0);
  EXPECT_FALSE(IsValidProjectBPM(nullptr, 0));
}

TEST_F(WaveChunksTest, TracksByKeyAndPointerArrays) {
  ProjektInfo* p = NewMedia("keys.wav", 3);
  ASSERT_EQ(p->pi_SampleInfos, 3);
  auto track = [&](int32_t i) {
    return TrackOfNode(GetNthNode(&p->pi_SampleInfoList, p->pi_SampleInfos, i));
  };
  track(0)->si_Key = 5;
  // Two tracks share key 7, and the search must answer the first of them in list order.
  track(1)->si_Key = 7;
  track(2)->si_Key = 7;
  EXPECT_EQ(FindTrackByKey(p, 7), track(1));
  EXPECT_EQ(FindTrackByKey(p, 9), nullptr);
  EXPECT_EQ(FindTrackByKey(nullptr, 7), nullptr);

  int32_t count = 0;
  int values[3] = {};
  void** array = nullptr;
  // The array may move when it grows, so the returned pointer has to replace the old one. The
  // first call starts from null, and the count is raised through its pointer.
  for (int& v : values) array = AppendToPointerArray(array, &count, &v);
  ASSERT_EQ(count, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(array[i], &values[i]);
  // The array is released with free, and only the array: the values it points to are not its own.
  std::free(array);
}

TEST_F(WaveChunksTest, ServiceWritesTheChunksWithMarkers) {
  // The slot has to be filled before it is used; the check below stops the test before a call
  // through a null pointer.
  InstallWaveChunkServices();
  ASSERT_NE(ProjectStoreServiceSlot().Get().writeWaveInfoChunks, nullptr);
  ProjektInfo* p = NewMedia();
  AddMarker(p, MARKER_GENERAL, 42, "Here");
  std::string path = Path("service.wav");
  HMMIO file = mmioOpen(path.c_str(), nullptr, MMIO_CREATE | MMIO_WRITE);
  MMCKINFO riff{};
  riff.fccType = FORM_WAVE;
  mmioCreateChunk(file, &riff, MMIO_CREATERIFF);
  // The service takes neither a path nor a flag. The marker found after reading shows that it
  // writes the markers too.
  EXPECT_TRUE(ProjectStoreServiceSlot().Get().writeWaveInfoChunks(p, file));
  mmioAscend(file, &riff, 0);
  mmioClose(file, 0);
  ProjektInfo* back = NewMedia();
  ASSERT_EQ(1, ReadInto(back, path));
  EXPECT_NE(FindCursorEntryByName(back, "Here"), nullptr);
}

}  // namespace

namespace {

// The file is a valid wave file opened for reading only, so the failure comes from the write
// itself. A null handle is answered with 0 as well.
TEST_F(WaveChunksTest, FailedWriteAnswersZero) {
  ProjektInfo* p = NewMedia();
  std::string path = Path("readonly.wav");
  WriteFileBytes(path, BuildRiff("WAVE", {{"fmt ", FmtPayload(1, 48000, 16)}}));
  HMMIO file = mmioOpen(path.c_str(), nullptr, MMIO_READ);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(0, WriteWaveInfoChunks(p, file, path.c_str(), 1));
  mmioClose(file, 0);
  EXPECT_EQ(0, WriteWaveInfoChunks(p, nullptr, path.c_str(), 0));
}

}  // namespace
