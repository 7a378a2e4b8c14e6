/*
 * Checks the multimedia file calls against real files in scratch folders, with RIFF bytes built by
 * hand as the independent yardstick. One test writes a nested form through the chunk calls,
 * compares it byte for byte, then walks it again by descending and ascending. Others cut the same
 * bytes short or falsify their sizes and expect an error code with the file still usable. Chunk
 * records hold the offsets and sizes that link a descend or create to its later ascend, and the
 * file position carries over from one call to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/win/Mmio.h"
#include "support/TestSupport.h"

namespace {

// Joins the strings without their terminators; a zero byte can't be passed this way, as it ends
// the part.
std::vector<uint8_t> RiffBytes(std::initializer_list<const char*> parts) {
  std::vector<uint8_t> out;
  for (const char* p : parts)
    for (; *p; ++p) out.push_back(static_cast<uint8_t>(*p));
  return out;
}

// Lowest byte first whatever the host's order: 40 becomes 28 00 00 00 in hex.
void AddRiffLE32(std::vector<uint8_t>* v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v->push_back(static_cast<uint8_t>(x >> (8 * i)));
}

// The size is written as given and never checked against the data. That lets a container state the
// length of chunks appended later, and lets a test state a false one. No pad byte is added, so the
// caller puts it into the data.
void AddRiffChunk(std::vector<uint8_t>* v, const char* id, uint32_t size, const std::string& data) {
  v->insert(v->end(), id, id + 4);
  AddRiffLE32(v, size);
  v->insert(v->end(), data.begin(), data.end());
}

// RIFF "TEST" { LIST "INFO" { "abcd" 3 bytes + pad }, "data" 4 bytes }, as written by hand.
std::vector<uint8_t> ExpectedTestRiff() {
  std::vector<uint8_t> list;
  // The size says 3 while four bytes follow: the pad byte is not counted in the chunk's own size,
  // but it does count in the sizes of the containers around it.
  AddRiffChunk(&list, "abcd", 3, std::string("xyz\0", 4));
  std::vector<uint8_t> v;
  // Form type 4, LIST header with its type 12, "abcd" header with padded data 12, "data" header
  // with its bytes 12: 40 in all, and 48 with the RIFF header. The chunks start at 0, 12, 24 and
  // 36, offsets the tests below rely on.
  AddRiffChunk(&v, "RIFF", 4 + 12 + 12 + 12, "TEST");
  AddRiffChunk(&v, "LIST", 4 + 12, "INFO");
  v.insert(v.end(), list.begin(), list.end());
  AddRiffChunk(&v, "data", 4, "1234");
  return v;
}

// A failed open is recorded but doesn't stop the caller, who gets null and must assert on it where
// later steps depend on the handle.
HMMIO MmioOpenForReading(const std::string& path) {
  MMIOINFO info{};
  HMMIO h = mmioOpen(path.c_str(), &info, MMIO_READ | MMIO_DENYNONE);
  EXPECT_NE(h, nullptr) << info.wErrorRet;
  return h;
}

}  // namespace

TEST(Mmio, OpenModesAndTheirErrors) {
  auto dir = jxtest::ScratchDir();
  std::string file = (dir / "f.bin").string();
  MMIOINFO info{};
  // The folder exists and the file doesn't; the next open goes through a folder that doesn't
  // exist, which has its own error code.
  EXPECT_EQ(mmioOpen(file.c_str(), &info, MMIO_READ), nullptr);
  EXPECT_EQ(info.wErrorRet, MMIOERR_FILENOTFOUND);
  EXPECT_EQ(mmioOpen((dir / "x" / "f").string().c_str(), &info, MMIO_READ), nullptr);
  EXPECT_EQ(info.wErrorRet, MMIOERR_PATHNOTFOUND);
  EXPECT_EQ(mmioOpen(file.c_str(), nullptr, MMIO_EXIST), nullptr);

  // Baseline for spotting leaked handles, taken before the first successful open.
  size_t handles = JxOpenHandleCount();
  HMMIO w = mmioOpen(file.c_str(), &info, MMIO_CREATE | MMIO_WRITE | MMIO_ALLOCBUF);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(info.hmmio, w);
  EXPECT_EQ(mmioWrite(w, "abc", 3), 3);
  char buf[8];
  EXPECT_EQ(mmioRead(w, buf, 1), -1);  // write-only
  EXPECT_EQ(mmioClose(w, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(mmioClose(w, 0), MMSYSERR_INVALHANDLE);  // stale
  EXPECT_EQ(JxOpenHandleCount(), handles);

  // The exist test answers without a handle, and folders are not files.
  EXPECT_NE(mmioOpen(file.c_str(), nullptr, MMIO_EXIST), nullptr);
  EXPECT_EQ(JxOpenHandleCount(), handles);
  EXPECT_EQ(mmioOpen(dir.string().c_str(), nullptr, MMIO_EXIST), nullptr);

  HMMIO r = MmioOpenForReading(file);
  EXPECT_EQ(mmioWrite(r, "z", 1), -1);  // read-only
  // A read larger than the file returns what is there, and at the end 0 rather than the -1 of an
  // error.
  EXPECT_EQ(mmioRead(r, buf, 8), 3);
  EXPECT_EQ(mmioRead(r, buf, 8), 0);
  mmioClose(r, 0);

  // Read-only files refuse writers and deletion, as the file layer above expects.
  ASSERT_TRUE(SetFileAttributes(file.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(mmioOpen(file.c_str(), &info, MMIO_READWRITE | MMIO_DENYNONE), nullptr);
  EXPECT_EQ(info.wErrorRet, MMIOERR_ACCESSDENIED);
  EXPECT_EQ(mmioOpen(file.c_str(), &info, MMIO_DELETE), nullptr);
  // Without this the delete below would be refused as the one before it was.
  ASSERT_TRUE(SetFileAttributes(file.c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_NE(mmioOpen(file.c_str(), &info, MMIO_DELETE), nullptr);
  EXPECT_FALSE(std::filesystem::exists(file));

  // A file handle is not a multimedia handle.
  HANDLE plain = CreateFile((dir / "p").string().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  // The refused close leaves the handle to its owner, so CloseHandle is still due at the end.
  EXPECT_EQ(mmioClose(reinterpret_cast<HMMIO>(plain), 0), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(mmioWrite(reinterpret_cast<HMMIO>(plain), "a", 1), -1);
  CloseHandle(plain);
}

TEST(Mmio, RiffRoundTripWithNestedListAndPadByte) {
  std::string path = (jxtest::ScratchDir() / "t.riff").string();
  HMMIO h = mmioOpen(path.c_str(), nullptr, MMIO_CREATE | MMIO_READWRITE);
  ASSERT_NE(h, nullptr);
  MMCKINFO riff{}, list{}, sub{}, data{};
  riff.fccType = mmioFOURCC('T', 'E', 'S', 'T');
  ASSERT_EQ(mmioCreateChunk(h, &riff, MMIO_CREATERIFF), MMSYSERR_NOERROR);
  // The data offset points behind the eight bytes of id and size, at the form type, which counts
  // as part of the data.
  EXPECT_EQ(riff.dwDataOffset, 8u);
  list.fccType = mmioStringToFOURCC("INFO", 0);
  ASSERT_EQ(mmioCreateChunk(h, &list, MMIO_CREATELIST), MMSYSERR_NOERROR);
  sub.ckid = mmioStringToFOURCC("abcd", 0);
  ASSERT_EQ(mmioCreateChunk(h, &sub, 0), MMSYSERR_NOERROR);
  ASSERT_EQ(mmioWrite(h, "xyz", 3), 3);
  // Chunks must be closed from the inside out: each ascend sets the size from the current
  // position, so a parent closed first would miss what follows. Here the size goes from the 0 it
  // was created with to 3, the pad byte is added, and the dirty mark goes away.
  ASSERT_EQ(mmioAscend(h, &sub, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(sub.cksize, 3u);
  EXPECT_EQ(sub.dwFlags & MMIO_DIRTY, 0u);
  ASSERT_EQ(mmioAscend(h, &list, 0), MMSYSERR_NOERROR);
  data.ckid = mmioFOURCC('d', 'a', 't', 'a');
  data.cksize = 4;  // right from the start: nothing to patch
  ASSERT_EQ(mmioCreateChunk(h, &data, 0), MMSYSERR_NOERROR);
  ASSERT_EQ(mmioWrite(h, "1234", 4), 4);
  ASSERT_EQ(mmioAscend(h, &data, 0), MMSYSERR_NOERROR);
  ASSERT_EQ(mmioAscend(h, &riff, 0), MMSYSERR_NOERROR);
  ASSERT_EQ(mmioClose(h, 0), MMSYSERR_NOERROR);
  // Compared after the close, so that nothing is still waiting to be written.
  EXPECT_EQ(jxtest::ReadFileBytes(path), ExpectedTestRiff());

  h = MmioOpenForReading(path);
  MMCKINFO r{}, l{}, c{};
  r.fccType = mmioFOURCC('T', 'E', 'S', 'T');
  ASSERT_EQ(mmioDescend(h, &r, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
  EXPECT_EQ(r.ckid, FOURCC_RIFF);
  EXPECT_EQ(r.cksize, 40u);
  // Descending into a form skips the header and also the form type, 8 + 4, so that the next
  // descend meets the first chunk inside.
  EXPECT_EQ(mmioSeek(h, 0, SEEK_CUR), 12);

  // A missing id: not found, position unchanged.
  c.ckid = mmioFOURCC('z', 'z', 'z', 'z');
  EXPECT_EQ(mmioDescend(h, &c, &r, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
  EXPECT_EQ(mmioSeek(h, 0, SEEK_CUR), 12);

  l.fccType = mmioFOURCC('I', 'N', 'F', 'O');
  ASSERT_EQ(mmioDescend(h, &l, &r, MMIO_FINDLIST), MMSYSERR_NOERROR);
  // The list starts at 12, so its data runs from 20 to 20 + 16 = 36, exactly where "data" begins.
  EXPECT_EQ(l.cksize, 16u);
  // "data" lies outside the list: the parent bound keeps the search inside.
  c.ckid = mmioFOURCC('d', 'a', 't', 'a');
  EXPECT_EQ(mmioDescend(h, &c, &l, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
  c.ckid = mmioFOURCC('a', 'b', 'c', 'd');
  // Works only because the failed search before it left the position at 24, the first chunk in the
  // list.
  ASSERT_EQ(mmioDescend(h, &c, &l, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
  EXPECT_EQ(c.cksize, 3u);
  char buf[8] = {};
  EXPECT_EQ(mmioRead(h, buf, 3), 3);
  EXPECT_EQ(std::string(buf, 3), "xyz");
  ASSERT_EQ(mmioAscend(h, &c, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(mmioSeek(h, 0, SEEK_CUR), 36);  // past the pad byte
  ASSERT_EQ(mmioAscend(h, &l, 0), MMSYSERR_NOERROR);

  // Plain descend takes whatever chunk comes next.
  MMCKINFO next{};
  ASSERT_EQ(mmioDescend(h, &next, &r, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(next.ckid, mmioFOURCC('d', 'a', 't', 'a'));
  // The data starts at 44 and the file ends at 48, so four of the eight bytes asked for arrive.
  EXPECT_EQ(mmioRead(h, buf, 8), 4);  // reads run to the end of the file, not the chunk
  ASSERT_EQ(mmioAscend(h, &next, 0), MMSYSERR_NOERROR);
  // The position is now 48, the end of the form at 8 + 40.
  EXPECT_EQ(mmioDescend(h, &next, &r, 0), MMIOERR_CHUNKNOTFOUND);  // nothing left in the form
  mmioClose(h, 0);
}

TEST(Mmio, DamagedFilesGiveErrorsNotCrashes) {
  auto dir = jxtest::ScratchDir();
  std::vector<uint8_t> good = ExpectedTestRiff();
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    UINT flags;           // descend into the RIFF form, then look for "data" with these flags
    MMRESULT riffResult;  // result of descending into the form
    MMRESULT dataResult;  // result of the search inside it (when the form was entered)
  };
  // The header still promises 40 bytes after the first 8, but only 22 are left.
  std::vector<uint8_t> truncated(good.begin(), good.begin() + 30);
  // Ends within the size field, so there isn't even a whole chunk header to read.
  std::vector<uint8_t> shortHeader(good.begin(), good.begin() + 5);
  std::vector<uint8_t> oversizedChild = good;
  // The lowest size byte turns 16 into 255, so the list would end at 20 + 255 = 275 while the form
  // ends at 48. The search can't step over it to reach "data".
  oversizedChild[16] = 0xFF;  // LIST size beyond the RIFF
  std::vector<uint8_t> hugeChild = good;
  // A 32-bit sum of the data offset and this size, 44 + 0xFFFFFFFF, would wrap to 43 and seem to
  // fit, so this case guards the width of the bounds check.
  for (int i = 40; i < 44; ++i) hugeChild[i] = 0xFF;  // "data" size 0xFFFFFFFF
  std::vector<uint8_t> tinyForm;
  AddRiffChunk(&tinyForm, "RIFF", 2, "TE");
  std::vector<uint8_t> missingPad = RiffBytes({"RIFF"});
  // The form type, the chunk header and three data bytes make 15. Rounding the odd chunk up to 4
  // would lead one byte past the form, and the chunk must be found all the same.
  AddRiffLE32(&missingPad, 4 + 8 + 3);
  missingPad.insert(missingPad.end(), {'T', 'E', 'S', 'T'});
  AddRiffChunk(&missingPad, "data", 3, "abc");  // odd last chunk without its pad byte

  // Where the form isn't entered, the last value is a filler that the loop never looks at.
  const Case cases[] = {
      {"intact", good, MMIO_FINDCHUNK, MMSYSERR_NOERROR, MMSYSERR_NOERROR},
      {"cut inside the form", truncated, MMIO_FINDCHUNK, MMIOERR_CHUNKNOTFOUND, 0},
      {"cut inside the header", shortHeader, MMIO_FINDCHUNK, MMIOERR_CHUNKNOTFOUND, 0},
      {"child larger than the form", oversizedChild, MMIO_FINDCHUNK, MMSYSERR_NOERROR, MMIOERR_CHUNKNOTFOUND},
      {"child size 0xFFFFFFFF", hugeChild, MMIO_FINDCHUNK, MMSYSERR_NOERROR, MMIOERR_CHUNKNOTFOUND},
      {"form too small for its type", tinyForm, MMIO_FINDCHUNK, MMIOERR_CHUNKNOTFOUND, 0},
      {"last pad byte missing", missingPad, MMIO_FINDCHUNK, MMSYSERR_NOERROR, MMSYSERR_NOERROR},
      {"empty file", {}, MMIO_FINDCHUNK, MMIOERR_CHUNKNOTFOUND, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = (dir / ("d" + std::to_string(n++))).string();
    jxtest::WriteFileBytes(path, c.bytes);
    HMMIO h = MmioOpenForReading(path);
    ASSERT_NE(h, nullptr);
    MMCKINFO riff{}, data{};
    riff.fccType = mmioFOURCC('T', 'E', 'S', 'T');
    EXPECT_EQ(mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF), c.riffResult);
    if (c.riffResult == MMSYSERR_NOERROR) {
      data.ckid = mmioFOURCC('d', 'a', 't', 'a');
      EXPECT_EQ(mmioDescend(h, &data, &riff, c.flags), c.dataResult);
      // Leaving the form must work even after a failed search, as it depends on the form's record
      // and not on where the search stopped.
      EXPECT_EQ(mmioAscend(h, &riff, 0), MMSYSERR_NOERROR);
    }
    mmioClose(h, 0);
  }

  // Reading past the end of a cut file comes back short.
  std::string path = (dir / "cut").string();
  jxtest::WriteFileBytes(path, truncated);
  HMMIO h = MmioOpenForReading(path);
  char buf[64];
  EXPECT_EQ(mmioSeek(h, 20, SEEK_SET), 20);
  // The file has 30 bytes and reading starts at 20.
  EXPECT_EQ(mmioRead(h, buf, 64), 10);
  mmioClose(h, 0);
}

// A form whose stated size runs past the file is entered with its size cut
// to the file, so that the chunks inside stay inside the file; mmioDescend
// itself still refuses it. good: 48 bytes, RIFF "TEST" of 40, "data" at 36.
TEST(Mmio, FormsRunningPastTheFileAreCutToTheFile) {
  auto dir = jxtest::ScratchDir();
  std::vector<uint8_t> good = ExpectedTestRiff();
  // Keeps the first bytes and overwrites the size field at 4 to 7. The number kept must lie
  // between 8 and the 48 bytes of the source.
  auto withSize = [&](uint32_t size, size_t keep) {
    std::vector<uint8_t> v(good.begin(), good.begin() + static_cast<long>(keep));
    for (int i = 0; i < 4; ++i) v[4 + i] = static_cast<uint8_t>(size >> (8 * i));
    return v;
  };
  std::vector<uint8_t> list = good;
  // Same layout and size with another container id, so the id alone must cause the refusal.
  std::copy_n("LIST", 4, list.begin());
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* type;
    MMRESULT result;
    DWORD size;           // of the form entered
    MMRESULT dataResult;  // the search for "data" inside it
  };
  // The size of an entered form is the smaller of the stated one and the file length less 8.
  // Stated 48 in a 48-byte file gives 40; 46 bytes give 38, and "data" at 36, which needs to reach
  // 48, no longer fits. With 12 bytes only the type remains, size 4, and with 11 the type itself
  // is incomplete.
  const Case cases[] = {
      {"fits", good, "TEST", MMSYSERR_NOERROR, 40, MMSYSERR_NOERROR},
      {"size counts its header", withSize(48, 48), "TEST", MMSYSERR_NOERROR, 40, MMSYSERR_NOERROR},
      {"cut inside the last chunk", withSize(40, 46), "TEST", MMSYSERR_NOERROR, 38, MMIOERR_CHUNKNOTFOUND},
      {"only the form type left", withSize(40, 12), "TEST", MMSYSERR_NOERROR, 4, MMIOERR_CHUNKNOTFOUND},
      {"cut inside the form type", withSize(40, 11), "TEST", MMIOERR_CHUNKNOTFOUND, 0, 0},
      {"another form type", withSize(48, 48), "WAVE", MMIOERR_CHUNKNOTFOUND, 0, 0},
      {"a list, not a form", list, "TEST", MMIOERR_CHUNKNOTFOUND, 0, 0},
      {"too small for its type", withSize(2, 48), "TEST", MMIOERR_CHUNKNOTFOUND, 0, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = (dir / ("f" + std::to_string(n++))).string();
    jxtest::WriteFileBytes(path, c.bytes);
    HMMIO h = MmioOpenForReading(path);
    ASSERT_NE(h, nullptr);
    MMCKINFO form{}, data{};
    form.fccType = mmioFOURCC(c.type[0], c.type[1], c.type[2], c.type[3]);
    // The intact form is left out because mmioDescend would enter it and move to 12, while the
    // call below has to start at the form's header.
    if (std::string(c.what) != "fits") EXPECT_EQ(mmioDescend(h, &form, nullptr, MMIO_FINDRIFF), MMIOERR_CHUNKNOTFOUND);
    EXPECT_EQ(JxMmioDescendFormToFileEnd(h, &form), c.result);
    if (c.result != MMSYSERR_NOERROR) {
      EXPECT_EQ(mmioSeek(h, 0, SEEK_CUR), 0);  // position unchanged
      mmioClose(h, 0);
      continue;
    }
    EXPECT_EQ(form.ckid, FOURCC_RIFF);
    EXPECT_EQ(form.cksize, c.size);
    EXPECT_EQ(form.dwDataOffset, 8u);
    EXPECT_EQ(mmioSeek(h, 0, SEEK_CUR), 12);  // after the form type
    data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    EXPECT_EQ(mmioDescend(h, &data, &form, MMIO_FINDCHUNK), c.dataResult);
    if (c.dataResult == MMSYSERR_NOERROR) {
      char bytes[8] = {};
      EXPECT_EQ(mmioRead(h, bytes, static_cast<LONG>(data.cksize)), 4);
      EXPECT_EQ(std::string(bytes, 4), "1234");
    }
    mmioClose(h, 0);
  }
  // Null arguments give an error of their own, distinct from a form that isn't found.
  EXPECT_EQ(JxMmioDescendFormToFileEnd(nullptr, nullptr), MMSYSERR_INVALPARAM);
}

TEST(Mmio, ChunksPastFourGibibytes) {
  std::string path = (jxtest::ScratchDir() / "big.riff").string();
  HMMIO h = mmioOpen(path.c_str(), nullptr, MMIO_CREATE | MMIO_READWRITE);
  ASSERT_NE(h, nullptr);
  // 5 GiB is 0x140000000, beyond both a signed and an unsigned 32-bit offset. The file is new, so
  // the position lies far past its end and the test writes nothing into the gap.
  const LONGLONG at = 5LL << 30;
  EXPECT_EQ(mmioSeek64(h, at, SEEK_SET), at);
  EXPECT_EQ(mmioSeek(h, 0, SEEK_CUR), -1);    // does not fit a LONG: refused
  EXPECT_EQ(mmioSeek64(h, 0, SEEK_CUR), at);  // and nothing moved
  MMCKINFO ck{};
  ck.ckid = mmioFOURCC('b', 'i', 'g', ' ');
  ASSERT_EQ(mmioCreateChunk(h, &ck, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(ck.dwDataOffsetHigh, 1u);
  // The data begins at 0x140000008, split into a high half of 1 and this low half.
  EXPECT_EQ(ck.dwDataOffset, 0x40000008u);
  ASSERT_EQ(mmioWrite(h, "odd", 3), 3);
  ASSERT_EQ(mmioAscend(h, &ck, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(mmioSeek64(h, 0, SEEK_END), at + 12);  // header, 3 bytes, pad

  EXPECT_EQ(mmioSeek64(h, at, SEEK_SET), at);
  MMCKINFO back{};
  // No parent is given, so the chunk at the current position is taken without a container to bound
  // it.
  ASSERT_EQ(mmioDescend(h, &back, nullptr, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(back.cksize, 3u);
  EXPECT_EQ(back.dwDataOffsetHigh, 1u);
  ASSERT_EQ(mmioAscend(h, &back, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(mmioSeek64(h, 0, SEEK_CUR), at + 12);
  EXPECT_EQ(mmioSeek64(h, -1, SEEK_SET), -1);
  mmioClose(h, 0);
}

TEST(Mmio, StringToFourCC) {
  EXPECT_EQ(mmioStringToFOURCC("WAVE", 0), mmioFOURCC('W', 'A', 'V', 'E'));
  // Short strings are filled up with blanks, and longer ones are cut after four characters.
  EXPECT_EQ(mmioStringToFOURCC("fmt", 0), mmioFOURCC('f', 'm', 't', ' '));
  EXPECT_EQ(mmioStringToFOURCC("wave", MMIO_TOUPPER), mmioFOURCC('W', 'A', 'V', 'E'));
  EXPECT_EQ(mmioStringToFOURCC("toolong", 0), mmioFOURCC('t', 'o', 'o', 'l'));
  EXPECT_EQ(mmioStringToFOURCC("", 0), mmioFOURCC(' ', ' ', ' ', ' '));
}
