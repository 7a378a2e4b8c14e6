/*
 * Checks the JXV writer and reader against each other and against bytes laid out by hand.
 * WriteClip sends generated frames and sound through CJpegVideoExport, and CJXVFileReader opens
 * the result from disk, or a damaged or shortened copy of its bytes from memory. DocumentedJxv
 * builds a file without the writer, so a layout error that writer and reader share would still
 * show. In the reader, NumVideoFrames comes from the frame table and is -1 without a usable one,
 * while GetVideoFrameCount gives the readable pictures either way.
 */
#include "formats/jxv/JXVFileReader.h"
#include "formats/jxv/JpegVideoExport.h"
#include "outside/jpeg/JpegCodec.h"
#include "formats/jxv/JxvTestFrames.h"
#include "support/ByteWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace jxvtest;

namespace jxv_write_read_test {

// A 24-bit row is 64 * 3 = 192 bytes, already a multiple of four, so there is no padding and whole
// pixel buffers can be compared byte for byte. MakeFrame scales x by 4, and 63 * 4 = 252 still
// fits a byte.
const int kClipW = 64, kClipH = 48;

// Stereo, so each sample frame gives two values. With 1920 frames and seed 4 the last value is
// 3839 * 7 + 4000 = 30873; seed 6 would reach 32873 and no longer fit int16_t.
std::vector<int16_t> Samples(size_t frames, int seed) {
  std::vector<int16_t> s(frames * 2);
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(i * 7 + seed * 1000);
  return s;
}

// Writes `frames` pictures, each followed by 1920 sample frames of sound.
std::string WriteClip(const std::filesystem::path& dir, int frames, const char* name = "clip.jxv") {
  Held<CJpegVideoExport> w(new CJpegVideoExport);
  std::string path = (dir / name).string();
  auto first = MakeFrame(kClipW, kClipH, 0);
  WAVEFORMATEX pcm = StereoPcm();
  // ASSERT_* needs a function that returns void, so failures here are recorded with EXPECT_* and
  // writing goes on.
  EXPECT_EQ(S_OK, w->InitWriter(path.c_str(), Header(first), frames, &pcm, 0));
  for (int i = 0; i < frames; ++i) {
    auto f = MakeFrame(kClipW, kClipH, i);
    DWORD written = 0;
    EXPECT_EQ(S_OK, w->WriteVideoFrame(EXPORT_UNIT_FRAMES, i, Header(f), &written, 0));
    EXPECT_GT(written, 0u);
    auto s = Samples(1920, i);
    // 1920 sample frames at 48000 a second last 1/25 second, the length of one picture. Positions
    // and lengths count sample frames, but `written` comes back in bytes: 1920 * 4 = 7680.
    EXPECT_EQ(S_OK, w->WriteAudioBuffer(EXPORT_UNIT_SAMPLES, i * 1920, s.data(), 1920, &written, 0));
    EXPECT_EQ(1920u * 4, written);
  }
  EXPECT_EQ(S_OK, w->EndWriting());
  return path;
}

TEST(JxvFileTest, WhatIsWrittenReadsBackExactly) {
  auto dir = jxtest::ScratchDir();
  std::string path = WriteClip(dir, 5);

  CJXVFileReader r;
  ASSERT_EQ(S_OK, r.Open(path.c_str()));
  const CJXVFileInfo& info = r.GetFileInfo();
  EXPECT_TRUE(info.HasFrameTable());
  EXPECT_EQ(5, info.NumVideoFrames());
  EXPECT_EQ(5, info.NumAudioFrames());
  EXPECT_EQ(kClipW, info.GetSettings().js_Width);
  EXPECT_EQ(kClipH, info.GetSettings().js_Height);
  EXPECT_EQ(48000u, info.GetSettings().js_AudioSampleRate);
  EXPECT_EQ(25.0, info.GetSettings().js_FrameRate);
  EXPECT_EQ(5 * 1920, r.GetAudioSampleCount());

  // Each picture is the JPEG the encoder makes of the frame, byte for byte.
  CJpegEncoder encoder;
  for (int i = 0; i < 5; ++i) {
    auto f = MakeFrame(kClipW, kClipH, i);
    std::vector<BYTE> expected, got;
    DWORD stride = LpbiStride(kClipW, 24);
    // A bottom-up DIB stores its top row last, so encoding starts at 40 + 192 * 47 = 9064 and
    // steps backwards with a negative stride. The quality has to equal the 85 the writer uses when
    // none is set, or the bytes differ.
    ASSERT_TRUE(encoder.Encode(f.data() + 40 + stride * (kClipH - 1), -static_cast<ptrdiff_t>(stride), kClipW, kClipH,
                               JpegPixelLayout::Bgr24, 85, expected));
    ASSERT_EQ(S_OK, r.ReadVideoFrameData(i, got));
    EXPECT_EQ(expected, got) << i;
  }
  // Decoded pictures are close to the frames.
  std::vector<BYTE> bits(LpbiStride(kClipW, 24) * kClipH);
  BITMAPINFOHEADER h;
  ASSERT_EQ(S_OK, r.ReadVideoFrame(3, &h, bits.data(), static_cast<DWORD>(bits.size())));
  auto f3 = MakeFrame(kClipW, kClipH, 3);
  int worst = 0;
  // Both buffers hold bottom-up rows, so index i is the same colour byte in each. A flipped
  // picture would fail, because green grows by 4 per row.
  for (size_t i = 0; i < bits.size(); ++i) worst = std::max(worst, std::abs(bits[i] - f3[40 + i]));
  EXPECT_LE(worst, 16);
  EXPECT_EQ(E_INVALIDARG, r.ReadVideoFrame(5, &h, bits.data(), static_cast<DWORD>(bits.size())));
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER), r.ReadVideoFrame(0, &h, bits.data(), 10));

  // Sound across chunk borders.
  std::vector<int16_t> sound(3000 * 2);
  DWORD delivered = 0;
  // Frames 1000 to 3999 take the last 920 of chunk 0, all 1920 of chunk 1 and 160 of chunk 2. Two
  // values per frame put frame 1000 at index 2000 and the start of chunk 1 at 920 * 2.
  ASSERT_EQ(S_OK, r.ReadAudio(1000, sound.data(), 3000, &delivered));
  EXPECT_EQ(3000u, delivered);
  auto s0 = Samples(1920, 0), s1 = Samples(1920, 1);
  EXPECT_EQ(s0[2000], sound[0]);
  EXPECT_EQ(s1[0], sound[920 * 2]);
  // A read that starts inside the sound but runs past its end succeeds with the 10 frames left;
  // one that starts at the end, 9600, is an error.
  ASSERT_EQ(S_OK, r.ReadAudio(5 * 1920 - 10, sound.data(), 3000, &delivered));
  EXPECT_EQ(10u, delivered);
  EXPECT_EQ(E_INVALIDARG, r.ReadAudio(5 * 1920, sound.data(), 1, &delivered));
}

// A JXV file byte by byte, from the offsets docs/file-formats.md gives: two
// pictures and one sound chunk, with its frame table or, as a file whose
// writing never ended, with the sizes 0 and no table.
std::vector<uint8_t> DocumentedJxv(bool finished, const std::vector<uint8_t>& picture1,
                                   const std::vector<uint8_t>& picture2, const std::vector<int16_t>& sound) {
  jxtest::ByteWriter w;
  // The form head takes 24 bytes and the settings chunk 16 + 136, so the list chunk starts at 176,
  // its type at 192 and the first frame chunk at 200. Tests below use these offsets as plain
  // numbers.
  w.Id("JXRIFF64").U64(0).Id("JXVVIDEO");
  size_t header = w.BeginChunk64("JXVHEADR");
  jxtest::ByteWriter settings(136);
  settings.U32At(0, 136);
  settings.U32At(4, 1);
  settings.I32At(8, kClipW);
  settings.I32At(12, kClipH);
  settings.F64At(16, 25.0);
  settings.F64At(24, 4.0 / 3.0);
  settings.I32At(32, 85);
  settings.U16At(44, 1);  // PCM
  settings.U16At(46, 2);
  settings.U32At(48, 48000);
  settings.U32At(52, 48000 * 4);
  settings.U16At(56, 4);
  settings.U16At(58, 16);
  w.Raw(settings.bytes());
  w.End64(header);
  size_t list = w.BeginChunk64("JXLIST64");
  w.Id("JXVMOVIE");
  struct Entry {
    uint64_t offset;
    uint32_t size;
    uint32_t kind;
  };
  std::vector<Entry> table;
  auto frame = [&](const char* id, const void* data, size_t size, uint32_t kind) {
    // The offset is taken before the chunk is begun, so it points at the chunk's id, while the
    // size counts the data alone. A chunk's data therefore ends at offset + 16 + size.
    table.push_back({w.size(), static_cast<uint32_t>(size), kind});
    size_t at = w.BeginChunk64(id);
    w.Raw(data, size);
    w.End64(at);
  };
  frame("VIDFRAME", picture1.data(), picture1.size(), 1);
  frame("AUDFRAME", sound.data(), sound.size() * 2, 2);
  frame("VIDFRAME", picture2.data(), picture2.size(), 1);
  // The frame chunks have their sizes by now; the list and the form still hold 0, so the reader
  // has to find the frames by walking the chunks.
  if (!finished) return w.bytes();
  w.End64(list);
  size_t index = w.BeginChunk64("JXVINDEX");
  w.U64(table.size());
  for (const Entry& e : table) w.U64(e.offset).U32(e.size).U32(e.kind);
  w.End64(index);
  // The form size leaves out its own id and size word, 16 bytes, and can be set only when the rest
  // is written.
  w.U64At(8, w.size() - 16);
  return w.bytes();
}

TEST(JxvFileTest, TheDocumentedLayoutReads) {
  const std::vector<uint8_t> picture1{0xFF, 0xD8, 1, 2, 3, 0xFF, 0xD9};
  const std::vector<uint8_t> picture2{0xFF, 0xD8, 4, 5, 6, 7, 8, 9, 0xFF, 0xD9};
  const std::vector<int16_t> sound{100, -100, 200, -200, 300, -300};
  for (bool finished : {true, false}) {
    SCOPED_TRACE(finished ? "finished" : "never ended");
    std::vector<uint8_t> bytes = DocumentedJxv(finished, picture1, picture2, sound);
    CJXVFileReader r;
    ASSERT_EQ(S_OK, r.OpenMemory(bytes.data(), bytes.size()));
    const CJXVFileInfo& info = r.GetFileInfo();
    EXPECT_EQ(finished, info.HasFrameTable());
    EXPECT_EQ(finished ? 2 : -1, info.NumVideoFrames());
    EXPECT_EQ(finished ? 1 : -1, info.NumAudioFrames());
    EXPECT_EQ(kClipW, info.GetSettings().js_Width);
    EXPECT_EQ(kClipH, info.GetSettings().js_Height);
    EXPECT_EQ(25.0, info.GetSettings().js_FrameRate);
    EXPECT_EQ(4.0 / 3.0, info.GetSettings().js_AspectRatio);
    EXPECT_EQ(85, info.GetSettings().js_Quality);
    EXPECT_EQ(2, info.GetSettings().js_AudioChannels);
    EXPECT_EQ(48000u, info.GetSettings().js_AudioSampleRate);
    ASSERT_EQ(2, r.GetVideoFrameCount());
    std::vector<BYTE> got;
    ASSERT_EQ(S_OK, r.ReadVideoFrameData(0, got));
    EXPECT_EQ(picture1, got);
    ASSERT_EQ(S_OK, r.ReadVideoFrameData(1, got));
    EXPECT_EQ(picture2, got);
    ASSERT_EQ(3, r.GetAudioSampleCount());
    std::vector<int16_t> samples(6);
    DWORD delivered = 0;
    ASSERT_EQ(S_OK, r.ReadAudio(0, samples.data(), 3, &delivered));
    EXPECT_EQ(3u, delivered);
    EXPECT_EQ(sound, samples);
  }
}

TEST(JxvFileTest, AFileCutShortReadsUpToItsLastWholeFrame) {
  auto dir = jxtest::ScratchDir();
  std::string path = WriteClip(dir, 4);
  std::vector<uint8_t> whole = jxtest::ReadFileBytes(path);
  CJXVFileReader full;
  ASSERT_EQ(S_OK, full.Open(path.c_str()));
  // This refers into `full`, which therefore has to outlive the loop below.
  const auto& frames = full.GetFileInfo().GetFrames();
  ASSERT_EQ(8u, frames.size());

  // Every cut: before the first frame chunk the file is refused; after it,
  // the frames that are whole are read and the frame table counts are -1.
  for (size_t cut = 0; cut < whole.size(); cut += 37) {
    CJXVFileReader r;
    HRESULT hr = r.OpenMemory(whole.data(), cut);
    // The first frame chunk starts at 200. In steps of 37, 185 is the last cut refused and 222 the
    // first accepted.
    if (cut < 200) {
      EXPECT_EQ(E_FAIL, hr) << cut;
      continue;
    }
    ASSERT_EQ(S_OK, hr) << cut;
    LONGLONG wholeVideo = 0;
    // A picture counts once its 16-byte chunk head and all its data lie before the cut; one that
    // ends exactly at the cut is whole.
    for (const JxvFrameEntry& e : frames)
      if (e.fe_Kind == JXV_FRAME_VIDEO && e.fe_Offset + 16 + e.fe_Size <= cut) ++wholeVideo;
    bool tableWhole = cut == whole.size();
    EXPECT_EQ(tableWhole ? 4 : -1, r.GetFileInfo().NumVideoFrames()) << cut;
    EXPECT_EQ(wholeVideo, r.GetVideoFrameCount()) << cut;
    std::vector<BYTE> jpeg;
    for (LONGLONG i = 0; i < r.GetVideoFrameCount(); ++i) EXPECT_EQ(S_OK, r.ReadVideoFrameData(i, jpeg));
  }
}

TEST(JxvFileTest, TheFileBeingWrittenIsReadableWhileItGrows) {
  auto dir = jxtest::ScratchDir();
  Held<CJpegVideoExport> w(new CJpegVideoExport);
  std::string path = (dir / "live.jxv").string();
  auto f = MakeFrame(kClipW, kClipH, 1);
  ASSERT_EQ(S_OK, w->InitWriter(path.c_str(), Header(f), 0, nullptr, 0));
  EXPECT_TRUE(w->IsFileOpen());
  ASSERT_NE(nullptr, w->GetFileInfo());
  EXPECT_EQ(0, w->GetFileInfo()->NumVideoFrames());
  for (int i = 0; i < 3; ++i) ASSERT_EQ(S_OK, w->WriteVideoFrame(EXPORT_UNIT_FRAMES, i, Header(f), nullptr, 0));
  EXPECT_EQ(3, w->GetFileInfo()->NumVideoFrames());
  EXPECT_EQ(0, w->GetFileInfo()->NumAudioFrames());
  // The table chunk needs 16 bytes of head, 8 for the entry count and 16 per picture: 72 after
  // three pictures. The size is known before the table is in the file.
  EXPECT_EQ(16u + 8 + 3 * 16, w->GetFileInfo()->FrameTableSize());
  // No sound format: sound is refused.
  int16_t s[4] = {};
  EXPECT_EQ(E_FAIL, w->WriteAudioBuffer(EXPORT_UNIT_SAMPLES, 0, s, 1, nullptr, 0));

  CJXVFileReader r;
  // Opening has to work while the writer still holds the file. The reader finds no table before
  // EndWriting, so the table count is -1 although three pictures are readable.
  ASSERT_EQ(S_OK, r.Open(path.c_str()));
  EXPECT_EQ(-1, r.GetFileInfo().NumVideoFrames());
  EXPECT_EQ(3, r.GetVideoFrameCount());
  EXPECT_EQ(0, r.GetAudioSampleCount());
  // Refresh gives S_FALSE when nothing was added and S_OK when it found new frames. SUCCEEDED is
  // true for both, so a caller has to compare the value itself.
  EXPECT_EQ(S_FALSE, r.Refresh());
  for (int i = 3; i < 5; ++i) ASSERT_EQ(S_OK, w->WriteVideoFrame(EXPORT_UNIT_FRAMES, i, Header(f), nullptr, 0));
  EXPECT_EQ(S_OK, r.Refresh());
  EXPECT_EQ(5, r.GetVideoFrameCount());
  std::vector<BYTE> jpeg;
  EXPECT_EQ(S_OK, r.ReadVideoFrameData(4, jpeg));

  ASSERT_EQ(S_OK, w->EndWriting());
  EXPECT_FALSE(w->IsFileOpen());
  EXPECT_EQ(nullptr, w->GetFileInfo());
  ASSERT_EQ(S_OK, r.Open(path.c_str()));
  EXPECT_EQ(5, r.GetFileInfo().NumVideoFrames());
  EXPECT_EQ(S_FALSE, r.Refresh());
}

TEST(JxvFileTest, DamagedHeadersAndTablesAreRefusedOrPassedOver) {
  auto dir = jxtest::ScratchDir();
  std::string path = WriteClip(dir, 2);
  std::vector<uint8_t> whole = jxtest::ReadFileBytes(path);
  // Each case changes one byte of a good file. Offset 40 turns the size 136 into 135, 40 + 11 is
  // the top byte of the width and makes it negative, 15 is the top byte of the form size, and size
  // - 9 that of the last entry's offset. Damage to the form id, settings or list type refuses the
  // file; damage to the table or form size drops the table, and both pictures are still found.
  struct {
    const char* name;
    size_t at;
    uint8_t value;
    HRESULT open;
    LONGLONG tableFrames;
  } cases[] = {
      {"form id", 0, 'X', E_FAIL, 0},
      {"settings size word", 40, 135, E_FAIL, 0},
      {"width", 40 + 11, 0x80, E_FAIL, 0},
      {"list type", 192, 'x', E_FAIL, 0},
      {"table entry kind", whole.size() - 4, 9, S_OK, -1},
      {"table entry offset", whole.size() - 9, 0x7F, S_OK, -1},
      {"form size", 15, 0x40, S_OK, -1},
  };
  for (auto& c : cases) {
    std::vector<uint8_t> bytes = whole;
    bytes[c.at] = c.value;
    CJXVFileReader r;
    ASSERT_EQ(c.open, r.OpenMemory(bytes.data(), bytes.size())) << c.name;
    if (SUCCEEDED(c.open)) {
      EXPECT_EQ(c.tableFrames, r.GetFileInfo().NumVideoFrames()) << c.name;
      EXPECT_EQ(2, r.GetVideoFrameCount()) << c.name;
    }
  }
  // A frame table that claims far more entries than the file holds is
  // passed over without allocating for it.
  {
    std::vector<uint8_t> bytes = whole;
    // The table is the last chunk and starts 16 + 8 + 4 * 16 = 88 bytes before the end. 2^36
    // entries of 16 bytes would take 2^40 bytes. Size word and entry count are changed together so
    // that they agree, and the claim has to be checked against the file's length.
    size_t table = whole.size() - (16 + 8 + 4 * 16);
    uint64_t entries = uint64_t{1} << 36;
    for (int i = 0; i < 8; ++i) {
      bytes[table + 8 + i] = static_cast<uint8_t>((8 + entries * 16) >> (8 * i));
      bytes[table + 16 + i] = static_cast<uint8_t>(entries >> (8 * i));
    }
    CJXVFileReader r;
    ASSERT_EQ(S_OK, r.OpenMemory(bytes.data(), bytes.size()));
    EXPECT_EQ(-1, r.GetFileInfo().NumVideoFrames());
    EXPECT_EQ(2, r.GetVideoFrameCount());
  }
  // A frame chunk whose id was damaged after the table was read is an error
  // of that frame only.
  std::vector<uint8_t> bytes = whole;
  // Byte 200 is the first letter of picture 0's chunk id. Opening still succeeds because the id is
  // checked when the picture is read.
  bytes[200] = 'X';
  CJXVFileReader r;
  ASSERT_EQ(S_OK, r.OpenMemory(bytes.data(), bytes.size()));
  std::vector<BYTE> jpeg;
  EXPECT_EQ(E_FAIL, r.ReadVideoFrameData(0, jpeg));
  EXPECT_EQ(S_OK, r.ReadVideoFrameData(1, jpeg));
  EXPECT_EQ(E_FAIL, r.Open((dir / "missing.jxv").string().c_str()));
}

TEST(JxvFileTest, SplittingContinuesInNumberedFilesThatEachRead) {
  auto dir = jxtest::ScratchDir();
  Held<CJpegVideoExport> w(new CJpegVideoExport);
  std::string path = (dir / "big.jxv").string();
  // A stale file of the name the second part takes is replaced.
  jxtest::WriteFileBytes(dir / "big_001.jxv", {1, 2, 3});
  // The limit is set before InitWriter. Sizes are checked after EndWriting, so the 6000 bytes have
  // to cover the frame table as well as the pictures.
  ASSERT_EQ(S_OK, w->SetMaxFileSize(6000, 0, 0));
  auto f = MakeFrame(kClipW, kClipH, 2);
  ASSERT_EQ(S_OK, w->InitWriter(path.c_str(), Header(f), 0, nullptr, 0));
  for (int i = 0; i < 12; ++i) ASSERT_EQ(S_OK, w->WriteVideoFrame(EXPORT_UNIT_FRAMES, i, Header(f), nullptr, 0));
  ASSERT_EQ(S_OK, w->EndWriting());

  LONG count = 0;
  ASSERT_EQ(S_OK, w->GetFileCount(&count));
  ASSERT_GT(count, 2);
  LONGLONG total = 0;
  for (LONG i = 0; i < count; ++i) {
    char name[MAX_PATH];
    DWORD length = sizeof name;
    ASSERT_EQ(S_OK, w->GetFile(i, nullptr, name, &length));
    // The first part keeps the name given to InitWriter; later parts add a three-digit number
    // before the extension.
    if (i > 0) {
      char expected[32];
      std::snprintf(expected, sizeof expected, "big_%03d.jxv", static_cast<int>(i));
      EXPECT_EQ(expected, std::filesystem::path(name).filename().string());
    }
    EXPECT_LE(std::filesystem::file_size(name), 6000u) << name;
    CJXVFileReader r;
    ASSERT_EQ(S_OK, r.Open(name));
    EXPECT_GT(r.GetFileInfo().NumVideoFrames(), 0);
    total += r.GetFileInfo().NumVideoFrames();
  }
  // The sum shows that no picture was lost or written twice where one part ended and the next
  // began.
  EXPECT_EQ(12, total);
}

TEST(JxvFileTest, Yuy2FramesAreCodedAsTheyCome) {
  auto dir = jxtest::ScratchDir();
  Held<CJpegVideoExport> w(new CJpegVideoExport);
  // Luma and chroma ramps, so that a mix-up of the samples shows.
  std::vector<BYTE> frame(sizeof(BITMAPINFOHEADER) + kClipW * 2 * kClipH, 128);
  for (int y = 0; y < kClipH; ++y)
    for (int x = 0; x < kClipW / 2; ++x) {
      // Four bytes hold two pixels as Y, U, Y, V. U rises from 100 while V falls from 150, so
      // swapping them is an error of 50 at x = 0, far beyond the tolerance of 3 below.
      BYTE* p = frame.data() + sizeof(BITMAPINFOHEADER) + y * kClipW * 2 + x * 4;
      p[0] = p[2] = static_cast<BYTE>(60 + y * 2);
      p[1] = static_cast<BYTE>(100 + x);
      p[3] = static_cast<BYTE>(150 - x);
    }
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(frame.data());
  // The vector's fill of 128 covers the header too, so it is cleared before its fields are set.
  std::memset(h, 0, sizeof *h);
  h->biSize = sizeof *h;
  h->biWidth = kClipW;
  h->biHeight = kClipH;
  h->biBitCount = 16;
  h->biCompression = JXV_BI_YUY2;
  std::string path = (dir / "yuv.jxv").string();
  ASSERT_EQ(S_OK, w->InitWriter(path.c_str(), h, 1, nullptr, 0));
  ASSERT_EQ(S_OK, w->WriteVideoFrame(EXPORT_UNIT_FRAMES, 0, h, nullptr, 0));
  auto rgb = MakeFrame(kClipW, kClipH, 0);
  // InitWriter settled on YUY2, so a 24-bit frame of the same size is refused, and the file can
  // still be ended and read.
  EXPECT_EQ(E_INVALIDARG, w->WriteVideoFrame(EXPORT_UNIT_FRAMES, 1, Header(rgb), nullptr, 0));
  ASSERT_EQ(S_OK, w->EndWriting());
  CJXVFileReader r;
  ASSERT_EQ(S_OK, r.Open(path.c_str()));
  EXPECT_EQ(JXV_SOURCE_YUY2, r.GetFileInfo().GetSettings().js_SourceFormat);
  std::vector<BYTE> yuy2(kClipW * 2 * kClipH);
  ASSERT_EQ(S_OK, r.ReadVideoFrameYuy2(0, yuy2.data(), static_cast<DWORD>(yuy2.size())));
  for (size_t i = 0; i < yuy2.size(); ++i) ASSERT_NEAR(frame[sizeof(BITMAPINFOHEADER) + i], yuy2[i], 3) << i;
  std::vector<BYTE> bits(LpbiStride(kClipW, 24) * kClipH);
  BITMAPINFOHEADER out;
  EXPECT_EQ(S_OK, r.ReadVideoFrame(0, &out, bits.data(), static_cast<DWORD>(bits.size())));
}

}  // namespace jxv_write_read_test
