/*
 * Checks the RIFF writer and reader against each other and against a damaged file built byte by
 * byte, then the step that copies a wave info record into a project. The writer must begin a form,
 * close each list and commit before the target file changes. The reader enters a form, steps
 * through chunks with NextChunk and leaves each one before asking for the next. The record tests
 * use plain byte offsets on both sides, so they depend on the layout of pi_PiRv matching the
 * record.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "core/memory/TypedMemory.h"
#include "records/Projekt.h"
#include "project/riff/RiffFile.h"
#include "project/riff/WaveInfo.h"
#include "support/TestSupport.h"

using namespace jxtest;

namespace {

std::string RiffTestPath(const char* name) { return (ScratchDir() / name).string(); }

// The lowest byte goes first, as RIFF sizes need, whatever the byte order of the machine.
void PutLE32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Exactly four characters are taken and no terminator is stored.
void PutId(std::vector<uint8_t>& b, const char* id) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(id[i]));
}

}  // namespace

TEST(RiffFileTest, NestedChunksWrittenThenWalked) {
  std::string path = RiffTestPath("nested.riff");
  CRiffWriter w;
  ASSERT_TRUE(w.Begin(path.c_str(), FORM_ZYLO));
  CChunkWriter head;
  // The values add up to 4 + 4 + 8 + 5 = 21 bytes, an odd size, so the list behind this chunk is
  // found only if the pad byte is written and skipped.
  head.PutI32(-5);
  head.PutF32(0.25f);
  head.PutF64(123.5);
  head.PutFixedText("abcdefgh", 5);
  ASSERT_TRUE(w.WriteChunk(RiffId("head"), head));
  ASSERT_TRUE(w.BeginList(RiffId("list")));
  ASSERT_TRUE(w.WriteTextChunk(RiffId("ISBJ"), "odd"));  // 4 bytes with the zero
  ASSERT_TRUE(w.WriteChunk(RiffId("oddx"), "x", 1));      // padded
  // Closing the list here puts the next ISBJ directly in the form; without this the form would
  // have no text chunk of its own.
  ASSERT_TRUE(w.End());
  ASSERT_TRUE(w.WriteTextChunk(RiffId("ISBJ"), "second"));
  ASSERT_TRUE(w.Commit());

  CRiffReader r;
  ASSERT_EQ(r.Open(path.c_str()), MMSYSERR_NOERROR);
  MMCKINFO form;
  ASSERT_TRUE(r.EnterForm(FORM_ZYLO, &form));
  MMCKINFO ck;
  ASSERT_TRUE(r.NextChunk(&form, &ck));
  EXPECT_EQ(ck.ckid, RiffId("head"));
  std::vector<uint8_t> data = r.ReadData(ck, 1000);
  CChunkReader c(data);
  EXPECT_EQ(c.GetI32(), -5);
  EXPECT_EQ(c.GetF32(), 0.25f);
  EXPECT_EQ(c.GetF64(), 123.5);
  char text[6];
  // A field of five bytes gives back four characters and the terminator, so "abcdefgh" comes back
  // as "abcd".
  c.GetFixedText(text, 5);
  EXPECT_STREQ(text, "abcd");
  EXPECT_EQ(c.GetU32(), 0u);  // past the end reads 0
  // Leave moves to the end of the chunk however much of it was read; NextChunk continues from
  // there.
  r.Leave(ck);

  MMCKINFO list;
  ASSERT_TRUE(r.FindList(&form, RiffId("list"), &list));
  ASSERT_TRUE(r.NextChunk(&list, &ck));
  EXPECT_EQ(r.ReadText(ck, 100), "odd");
  r.Leave(ck);
  ASSERT_TRUE(r.NextChunk(&list, &ck));
  // The stored size leaves out the pad byte, yet the walk has to step over it to see that the list
  // is finished.
  EXPECT_EQ(ck.cksize, 1u);
  r.Leave(ck);
  EXPECT_FALSE(r.NextChunk(&list, &ck));  // the list ends here
  r.Leave(list);
  ASSERT_TRUE(r.NextChunk(&form, &ck));
  EXPECT_EQ(r.ReadText(ck, 3), "sec");  // capped by the caller's limit
  r.Leave(ck);
  EXPECT_FALSE(r.NextChunk(&form, &ck));
  r.Close();

  // Only chunks directly inside the form count.
  EXPECT_EQ(ReadRiffChunkText(path.c_str(), RiffId("ISBJ"), 0), "second");
  // The last argument counts matching chunks from 0. Index 1 finds nothing because the "odd" text
  // lies inside the list.
  EXPECT_EQ(ReadRiffChunkText(path.c_str(), RiffId("ISBJ"), 1), "");
  std::string info;
  ReadRiffInfoText(info, path.c_str(), RiffId("ISBJ"), 0);
  EXPECT_EQ(info, "second");
  EXPECT_EQ(ReadRiffChunkText(nullptr, RiffId("ISBJ"), 0), "");
  EXPECT_EQ(ReadRiffChunkText(RiffTestPath("missing").c_str(), RiffId("ISBJ"), 0), "");
}

TEST(RiffFileTest, CommitKeepsBackupAndAbandonKeepsTarget) {
  std::filesystem::path dir = ScratchDir();
  std::string path = (dir / "target.riff").string();
  std::string backup = (dir / "target.bak").string();
  WriteFileText(path, "old");
  {
    CRiffWriter w;
    ASSERT_TRUE(w.Begin(path.c_str(), FORM_ZYLO));
    ASSERT_TRUE(w.WriteTextChunk(RiffId("ISBJ"), "new"));
    // Destroyed without Commit: the target stays, the new file goes.
  }
  EXPECT_EQ(ReadFileText(path), "old");
  // A single entry in the folder means that the unfinished new file is gone as well as that the
  // target was kept.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);

  CRiffWriter w;
  ASSERT_TRUE(w.Begin(path.c_str(), FORM_ZYLO));
  ASSERT_TRUE(w.WriteTextChunk(RiffId("ISBJ"), "new"));
  // The backup path receives the previous target before the new content takes its name.
  ASSERT_TRUE(w.Commit(backup.c_str()));
  EXPECT_EQ(ReadFileText(backup), "old");
  EXPECT_EQ(ReadRiffChunkText(path.c_str(), RiffId("ISBJ"), 0), "new");

  // An unbalanced End is a failure, and the commit then refuses.
  CRiffWriter bad;
  ASSERT_TRUE(bad.Begin(path.c_str(), FORM_ZYLO));
  // Begin opened no list, so there is nothing for End to close. The failure sticks to the writer,
  // and the target keeps the text from the previous commit.
  EXPECT_FALSE(bad.End());
  EXPECT_FALSE(bad.Commit());
  EXPECT_EQ(ReadRiffChunkText(path.c_str(), RiffId("ISBJ"), 0), "new");
}

TEST(RiffFileTest, HostileSizesStayInsideTheirParent) {
  // A list larger than its parent and a chunk claiming 0xFFFFFFF0 bytes:
  // walks stop, nothing reads outside. A form longer than the file is
  // refused.
  std::vector<uint8_t> b;
  PutId(b, "RIFF");
  // The form size is not known yet; it is patched once all bytes are in place.
  PutLE32(b, 0);
  PutId(b, "ZYLO");
  PutId(b, "ISBJ");
  PutLE32(b, 3);
  for (uint8_t v : {uint8_t('a'), uint8_t('b'), uint8_t(0), uint8_t(0)}) b.push_back(v);  // with the pad byte
  PutId(b, "LIST");
  PutLE32(b, 500);
  PutId(b, "crss");
  PutId(b, "huge");
  PutLE32(b, 0xFFFFFFF0u);
  // The size leaves out the id and the size field themselves: 44 bytes in total give 36. The list
  // claims 500 bytes although only 12 are left behind its size field.
  uint32_t formSize = static_cast<uint32_t>(b.size() - 8);
  std::memcpy(b.data() + 4, &formSize, 4);
  std::string path = RiffTestPath("hostile.riff");
  WriteFileBytes(path, b);

  CRiffReader r;
  ASSERT_EQ(r.Open(path.c_str()), MMSYSERR_NOERROR);
  MMCKINFO form, ck;
  ASSERT_TRUE(r.EnterForm(FORM_ZYLO, &form));
  int walked = 0;
  // The limit of 10 ends the test with a failure, not a hang, should the reader stop moving
  // forward.
  while (r.NextChunk(&form, &ck) && walked < 10) {
    ++walked;
    // The caller's limit of 1 MiB is far above the 44 bytes of the file, so only the reader's own
    // bounds can keep the result small.
    EXPECT_LE(r.ReadData(ck, 1 << 20).size(), b.size());
    r.Leave(ck);
  }
  // At most the text chunk and the oversized list are reported; "huge" lies inside that list and
  // is no direct child of the form.
  EXPECT_LE(walked, 2);
  EXPECT_EQ(ReadRiffChunkText(path.c_str(), RiffId("ISBJ"), 0), "ab");
  EXPECT_FALSE(r.EnterForm(FORM_WAVE, &form));
  r.Close();

  // The form now claims 1000 bytes with 36 present. Opening still works, because the size is
  // judged only on entering the form.
  uint32_t tooLong = 1000;
  std::memcpy(b.data() + 4, &tooLong, 4);
  WriteFileBytes(path, b);
  ASSERT_EQ(r.Open(path.c_str()), MMSYSERR_NOERROR);
  EXPECT_FALSE(r.EnterForm(FORM_ZYLO, &form));
}

namespace {

// The first five members fill the record and name the media file; the want members are what the
// project must hold afterwards.
struct InfoRecordCase {
  double tempo1, tempo2, tempo3;
  const char* text1;
  const char* mediaName;
  double wantTempo2, wantTempo3;
  bool wantTempoText;
  int32_t wantKeyLetter, wantKeyOffset, wantVariant;
};

// Copying the bytes avoids a double access at an address that may not be aligned.
void PutRecordDouble(uint8_t* r, int32_t at, double v) { std::memcpy(r + at, &v, 8); }
double RecordDouble(const void* r, int32_t at) {
  double v;
  std::memcpy(&v, static_cast<const uint8_t*>(r) + at, 8);
  return v;
}

}  // namespace

TEST(WaveInfoTest, CopyInfoRecordIntoProjectTable) {
  // The rows bracket a valid tempo: 2, 100 and 140 pass, 0, 1 and 481 do not. The key needs a text
  // of exactly one letter, with A as 0 and G as 6; its offset counts semitones from C, so D is 2
  // and A is -3. The variant comes from the last character before the extension: 3 gives 2, b
  // gives 1, while 0, x and z give -1.
  const InfoRecordCase cases[] = {
      // Only the first tempo: copied into the second, its text too.
      {120.0, 0.0, 0.0, "D", "/m/loop3.wav", 120.0, 0.0, true, 3, 2, 2},
      // A valid third tempo that differs is cleared.
      {100.0, 1.0, 90.0, "A", "c:\\m\\beat_b.wav", 100.0, 0.0, true, 0, -3, 1},
      // The third equals the first: nothing is fixed.
      {100.0, 0.0, 100.0, "G", "x.wav", 0.0, 100.0, false, 6, 7, -1},
      // A valid second tempo: nothing is fixed; "C" has offset 0.
      {100.0, 140.0, 0.0, "C", "x_z.wav", 140.0, 0.0, false, 2, 0, -1},
      // An invalid first tempo and a longer text: no key.
      {481.0, 0.0, 0.0, "Am", "x9.wav", 0.0, 0.0, false, -1, -1, 8},
      {2.0, 0.0, 0.0, "", "noext0", 2.0, 0.0, true, -1, -1, -1},
  };
  for (const InfoRecordCase& c : cases) {
    SCOPED_TRACE(c.text1);
    auto projekt = std::make_unique<ProjektInfo>();
    // -1 stands for unset, so a row expecting -1 is one where the record or the file name yields
    // no key or variant.
    projekt->pi_KeyLetter = -1;
    projekt->pi_KeyOffset = -1;
    projekt->pi_KeyVariant = -1;
    uint8_t record[kWaveInfoRecordSize] = {};
    PutRecordDouble(record, kWaveInfoTempo1, c.tempo1);
    PutRecordDouble(record, kWaveInfoTempo2, c.tempo2);
    PutRecordDouble(record, kWaveInfoTempo3, c.tempo3);
    std::strcpy(reinterpret_cast<char*>(record + kWaveInfoText1), c.text1);
    std::strcpy(reinterpret_cast<char*>(record + kWaveInfoText2), "second");
    CopyInfoRecordIntoProject(projekt.get(), record, c.mediaName);
    // pi_PiRv is read at the record's own offsets, since the record is copied there with its
    // layout unchanged.
    EXPECT_EQ(RecordDouble(&projekt->pi_PiRv, kWaveInfoTempo2), c.wantTempo2);
    EXPECT_EQ(RecordDouble(&projekt->pi_PiRv, kWaveInfoTempo3), c.wantTempo3);
    const char* tempoText = reinterpret_cast<const char*>(&projekt->pi_PiRv) + kWaveInfoTempoText;
    EXPECT_STREQ(tempoText, c.wantTempoText ? c.text1 : "");
    EXPECT_STREQ(reinterpret_cast<const char*>(&projekt->pi_PiRv) + kWaveInfoText2, "second");
    EXPECT_EQ(projekt->pi_KeyLetter, c.wantKeyLetter);
    EXPECT_EQ(projekt->pi_KeyOffset, c.wantKeyOffset);
    EXPECT_EQ(projekt->pi_KeyVariant, c.wantVariant);
  }
  // Nothing without a project or record.
  CopyInfoRecordIntoProject(nullptr, nullptr, "x");
}

TEST(WaveInfoTest, DuplicateStringCopiesIntoTypedMemory) {
  char* copy = nullptr;
  EXPECT_EQ(DuplicateString(&copy, nullptr), 0);
  EXPECT_EQ(copy, nullptr);
  // The result is the size with the terminator, 5 + 1 for "tempo", and the same number is needed
  // to free the copy. A null source gives 0 and leaves the target null.
  EXPECT_EQ(DuplicateString(&copy, "tempo"), 6);
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "tempo");
  FreeTypedMemory(copy, 6, MEMTYPE_TEMPORARY);
}
