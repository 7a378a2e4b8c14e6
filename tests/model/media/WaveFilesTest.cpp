/*
 * Builds small wave, project and raw audio files byte by byte, writes them to scratch directories
 * and runs the media import and export code over them. A wave is opened with OpenFileHandle, then
 * ReadWaveFormatChunk fills the global IFIRecord and leaves the handle at the audio bytes, and
 * LoadSampleFileByType moves those into the tracks of a project. Saved files are read back and
 * compared, through ParseWave where a header is expected and as plain bytes otherwise. IFIRecord,
 * the import services, the file type cache and the diagnostic output are shared by the whole
 * process, so the tests set or reset what they depend on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/files/FileHandles.h"
#include "core/memory/DiagnosticOutput.h"
#include "core/system/Requesters.h"
#include "model/media/ImportFileInfo.h"
#include "model/media/SampleData.h"
#include "core/text/ResString.h"
#include "model/media/SampleEngineTestSupport.h"

namespace {

using samplestest::FillTrack;
using samplestest::ReadTrack;

// Appends the low 16 bits, low byte first as RIFF stores numbers; higher bits of v are dropped, so
// 0x1FFFE is written as FE FF.
void PutU16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
// The size field holds the body length without the pad byte, so a 3-byte body is written as size 3
// followed by 4 bytes. ParseWave relies on the same rule when it steps to the next chunk.
void PutChunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& body) {
  out.insert(out.end(), id, id + 4);
  PutU32(out, uint32_t(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() & 1) out.push_back(0);  // pad byte
}

// One sample format to build a file from. The tag goes into the first word of the format chunk, or
// into the sub-format when extensible is set; the tests that loop over layouts leave channels at 0
// and fill it in per pass.
struct WaveLayout {
  uint16_t tag;
  uint16_t channels;
  uint16_t bits;
  bool extensible;
};

// A wave file with odd-sized chunks before and after "fmt ".
std::vector<uint8_t> MakeWave(const WaveLayout& layout, const std::vector<uint8_t>& data, bool oddChunks = true) {
  std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
  if (oddChunks) PutChunk(body, "JUNK", {1, 2, 3});
  std::vector<uint8_t> format;
  // Bytes per frame over all channels: six channels of 24 bits give 6 * 24 / 8 = 18.
  const uint16_t align = uint16_t(layout.channels * layout.bits / 8);
  // 0xFFFE marks the extensible format, where a reader has to take the real tag from the
  // sub-format further on.
  PutU16(format, layout.extensible ? 0xFFFE : layout.tag);
  PutU16(format, layout.channels);
  PutU32(format, 48000);
  PutU32(format, 48000u * align);
  PutU16(format, align);
  PutU16(format, layout.bits);
  if (layout.extensible) {
    // The size of the extension that follows: 2 bytes of valid bits, 4 of channel mask and 16 of
    // sub-format make 22.
    PutU16(format, 22);
    PutU16(format, layout.bits);
    // The mask has six bits set whatever the channel count, so mono and stereo extensible files
    // carry it as well.
    PutU32(format, 0x3F);
    PutU16(format, layout.tag);  // the sub-format's first word
    const uint8_t rest[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    format.insert(format.end(), rest, rest + 14);
  }
  PutChunk(body, "fmt ", format);
  if (oddChunks) PutChunk(body, "note", {9, 9, 9, 9, 9});
  PutChunk(body, "data", data);
  std::vector<uint8_t> file = {'R', 'I', 'F', 'F'};
  // The RIFF size counts "WAVE" and the padded chunks but not the eight bytes of "RIFF" and the
  // size itself.
  PutU32(file, uint32_t(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

// What ParseWave found in a saved file. The fields stay zero and data stays empty when the
// matching chunk is absent, so a missing header shows up as a failed comparison.
struct ParsedWave {
  uint16_t tag = 0, channels = 0, align = 0, bits = 0;
  uint32_t rate = 0;
  std::vector<uint8_t> data;
};

// Walks the chunks independently of the engine's own reader, so that a mistake made alike in
// reading and writing can't hide itself. The tag is the raw first word of "fmt "; an extensible
// header would give 0xFFFE here.
ParsedWave ParseWave(const std::vector<uint8_t>& file) {
  ParsedWave wave;
  // Skips "RIFF", the size and the form type, 4 bytes each, without checking them.
  size_t at = 12;
  auto u16 = [&](size_t p) { return uint16_t(file[p] | (file[p + 1] << 8)); };
  auto u32 = [&](size_t p) { return uint32_t(file[p] | (file[p + 1] << 8) | (file[p + 2] << 16) | (file[p + 3] << 24)); };
  while (at + 8 <= file.size()) {
    std::string id(file.begin() + at, file.begin() + at + 4);
    uint32_t size = u32(at + 4);
    if (id == "fmt ") {
      // Offsets count from the chunk's start, whose body begins at 8. The bytes per second at
      // offset 16 are passed over.
      wave.tag = u16(at + 8);
      wave.channels = u16(at + 10);
      wave.rate = u32(at + 12);
      wave.align = u16(at + 20);
      wave.bits = u16(at + 22);
    } else if (id == "data") {
      wave.data.assign(file.begin() + at + 8, file.begin() + at + 8 + size);
    }
    // An odd size is followed by a pad byte: a chunk of size 5 takes 8 + 5 + 1 = 14 bytes. Without
    // the last term the walk would lose step after the first odd chunk.
    at += 8 + size + (size & 1);
  }
  return wave;
}

// The layouts' type codes, as the media-project loader classifies them.
int32_t WaveCode(int channels, int bits) {
  // Six channels count as mono, because the round trip spreads them over six mono tracks; just two
  // channels share one interleaved track.
  const bool mono = channels != 2;
  switch (bits) {
    case 8: return mono ? FT_WAVE_8_MONO : FT_WAVE_8_STEREO;
    case 24: return mono ? FT_WAVE_24_MONO : FT_WAVE_24_STEREO;
    case 32: return mono ? FT_WAVE_32_MONO : FT_WAVE_32_STEREO;
    default: return mono ? FT_WAVE_16_MONO : FT_WAVE_16_STEREO;
  }
}

// Audio bytes of a layout that survive the trip exactly: 24-bit values stay
// below the converter's ceiling, floats stay finite.
std::vector<uint8_t> LayoutData(const WaveLayout& layout, int frames) {
  std::vector<uint8_t> data;
  const int count = frames * layout.channels;
  for (int i = 0; i < count; ++i) {
    // Gives values from -30000 to 29999 that jump about from one element to the next, so swapped
    // channels or shifted blocks change the bytes. The first is 13 - 30000 = -29987.
    int32_t v = (i * 7919 + 13) % 60000 - 30000;
    switch (layout.bits) {
      case 8: data.push_back(uint8_t(v)); break;
      case 16: PutU16(data, uint16_t(v)); break;
      case 24: {
        // The magnitude is at most 30000 * 250 = 7500000, below the 24-bit limit of 8388607.
        int32_t w = v * 250;
        data.push_back(uint8_t(w));
        data.push_back(uint8_t(w >> 8));
        data.push_back(uint8_t(w >> 16));
        break;
      }
      case 32:
        if (layout.tag == kWaveFormatFloat) {
          // Dividing by a power of two loses no bits of such small integers, so the float holds
          // the value exactly and stays within -1 to 1.
          float f = float(v) / 32768.0f;
          uint32_t bitsOf;
          std::memcpy(&bitsOf, &f, 4);
          PutU32(data, bitsOf);
        } else {
          PutU32(data, uint32_t(v) << 16);
        }
        break;
    }
  }
  return data;
}

class WaveFilesTest : public samplestest::SampleEngineTest {
 protected:
  // The services and the cached types live outside the fixture. Both are cleared, since an answer
  // cached from one test's fake services could otherwise be given to a later test.
  void TearDown() override {
    SetImportControllerServices({});
    ForgetFileTypeCache();
    SampleEngineTest::TearDown();
  }
  // The name serves for both the scratch directory and the file, so the extension reaches the code
  // under test unchanged. Returns the full path.
  std::string WriteWaveFileBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = (jxtest::ScratchDir("waves-" + name) / name).string();
    jxtest::WriteFileBytes(path, bytes);
    return path;
  }
  // True if one of the recorded requesters contains the text anywhere; the rest of the message is
  // not compared.
  static bool Shown(const ScriptedRequesters& boxes, const std::string& text) {
    for (const RequesterRequest& r : boxes.Shown())
      if (r.text.find(text) != std::string::npos) return true;
    return false;
  }
};

// Runs 15 files, three channel counts by five layouts, through ReadWaveFormatChunk. The odd-sized
// chunks that MakeWave adds make it step over padding both before "fmt " and between "fmt " and
// "data".
TEST_F(WaveFilesTest, FormatChunkOfEveryLayout) {
  for (uint16_t channels : {1, 2, 6})
    for (WaveLayout layout : {WaveLayout{1, 0, 8, false}, WaveLayout{1, 0, 16, false}, WaveLayout{1, 0, 24, true},
                              WaveLayout{3, 0, 32, false}, WaveLayout{3, 0, 32, true}}) {
      layout.channels = channels;
      std::vector<uint8_t> data = LayoutData(layout, 5);
      std::string path = WriteWaveFileBytes("f.wav", MakeWave(layout, data));
      HMMIO file = OpenFileHandle(path.c_str(), kOpenRead, FALSE);
      ASSERT_NE(file, nullptr);
      ASSERT_EQ(ReadWaveFormatChunk(file), FT_WAVE) << channels << " " << layout.bits;
      EXPECT_EQ(IFIRecord.ifi_Channels, channels);
      EXPECT_EQ(IFIRecord.ifi_Bits, layout.bits);
      // For the extensible layouts this is the tag from the sub-format, not 0xFFFE.
      EXPECT_EQ(IFIRecord.ifi_FormatTag, layout.tag);
      EXPECT_EQ(IFIRecord.ifi_Length, int64_t(data.size()));
      EXPECT_EQ(IFIRecord.ifi_SampleRate, 48000);
      // 0x20 is set for each layout here, with 0x40 added for one channel and 0x80 for two: mono
      // gives 0x60, stereo 0xA0 and six channels plain 0x20.
      EXPECT_EQ(IFIRecord.ifi_Flags, 0x20u | (channels == 1 ? 0x40u : 0) | (channels == 2 ? 0x80u : 0));
      uint8_t first[2] = {};
      ASSERT_EQ(ReadFileHandle(file, first, 2, "", FALSE), 2);  // positioned at the data
      EXPECT_EQ(first[0], data[0]);
      EXPECT_EQ(first[1], data[1]);
      CloseFileHandle(file);
    }
}

// A refused file returns 0 in each case, but only some refusals tell the user. An empty "data"
// chunk and a missing one carry different messages, 1553 and 1601.
TEST_F(WaveFilesTest, RefusedAndDefectiveWaves) {
  ScriptedRequesters boxes;
  struct Case {
    std::vector<uint8_t> file;
    const char* message;  // the text, or its number when the table lacks it
  };
  // Ends right after a valid format chunk. Its RIFF size agrees with that: 4 for "WAVE", 8 for the
  // chunk header and 16 for the body make 28.
  std::vector<uint8_t> noData = {'R', 'I', 'F', 'F', 28, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                                 1, 0, 1, 0, 0x80, 0xBB, 0, 0, 0, 0x77, 1, 0, 2, 0, 16, 0};
  const Case cases[] = {
      {MakeWave({2, 1, 16, false}, {1, 2}), nullptr},             // format tag 2: quietly refused
      {MakeWave({1, 1, 16, false}, {}), "1553"},
      {noData, "1601"},
      {{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}, nullptr},  // not a wave
  };
  for (const Case& c : cases) {
    // Drops the boxes of the case before, or the check for a quiet refusal would see them.
    boxes.Clear();
    std::string path = WriteWaveFileBytes("bad.wav", c.file);
    HMMIO file = OpenFileHandle(path.c_str(), kOpenRead, FALSE);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadWaveFormatChunk(file), 0);
    if (c.message)
      EXPECT_TRUE(Shown(boxes, std::string("#") + c.message) ||
                  Shown(boxes, GetResStringOrDefault(std::atoi(c.message), "-")))
          << c.message;
    else
      EXPECT_TRUE(boxes.Shown().empty());
    CloseFileHandle(file);
  }
}

// Length is counted in frames for audio types: 600 bytes at 2 channels of 3 bytes give 100. The
// later checks set up IFIRecord by hand with InitIFIFormat instead of reading a file.
TEST_F(WaveFilesTest, LengthByTypeOfTwentyFourBitStereo) {
  std::string path = WriteWaveFileBytes("s24.wav", MakeWave({1, 2, 24, false}, std::vector<uint8_t>(600, 1)));
  HMMIO file = OpenFileHandle(path.c_str(), kOpenRead, FALSE);
  ASSERT_EQ(ReadWaveFormatChunk(file), FT_WAVE);
  CloseFileHandle(file);
  EXPECT_EQ(GetIFILengthByType(), 100);
  EXPECT_EQ(IFIRecord.ifi_Type, FT_WAVE_24_STEREO);
  InitIFIFormat(FT_WAVE_16_STEREO, 400);
  // With channels and sample width zeroed, the type alone has to supply the frame size: 400 / (2 *
  // 2) = 100.
  IFIRecord.ifi_Channels = 0;
  IFIRecord.ifi_BytesPerSample = 0;
  EXPECT_EQ(GetIFILengthByType(), 100);  // 16 bits, two channels assumed
  InitIFIFormat(FT_OBJECT_FILE, 400);
  // This type has no frame size to divide by, so the 400 comes back as it is.
  EXPECT_EQ(GetIFILengthByType(), 400);
}

// Filled by the trace hook in the next test; the hook captures nothing and so needs the lines at
// namespace scope.
std::vector<std::string> g_traceLines;

TEST_F(WaveFilesTest, LengthOf44100IsTraced) {
  DiagnosticOutput output;
  output.trace = [](const char* text) { g_traceLines.push_back(text); };
  // Returns the output that was installed before, which the end of the test puts back.
  DiagnosticOutput previous = SetDiagnosticOutput(output);
  g_traceLines.clear();
  // One off the traced length and so silent, which shows that the trace depends on the exact
  // value.
  SetIFILength(44101);
  EXPECT_TRUE(g_traceLines.empty());
  SetIFILength(44100);
  ASSERT_EQ(g_traceLines.size(), 1u);
  EXPECT_EQ(g_traceLines[0], "SetIFILength 44100\n");
  SetDiagnosticOutput(previous);
}

// Counts the searches that reach the fake services; a query answered from the cache leaves it
// unchanged.
int g_controllerCalls = 0;

// Each answer is traced by the call count and by module[0], which the fake finder raises by one
// per search. A path that differs only in case must be served from the cache.
TEST_F(WaveFilesTest, TypeQueriesAreCachedWithoutCase) {
  ImportControllerServices services;
  services.findModuleForFile = [](const char*, uint8_t module[16], uint32_t mode) -> int32_t {
    ++g_controllerCalls;
    module[0] = uint8_t(module[0] + 1);  // the next module on each continued search
    // Bit 4 of the mode marks a continued search, and the other return value shows that the bit
    // arrived.
    return (mode & 4) ? 45 : 40;
  };
  // Module 1 reports flag 0x8 and later ones 0x4, so QueryImportModuleFlag gives 1 after the first
  // search and 0 after the continued one.
  services.getModuleFlags = [](const uint8_t module[16], uint32_t* first, uint32_t* flags) -> int32_t {
    *first = 40;
    *flags = module[0] == 1 ? 0x8 : 0x4;
    return 0;
  };
  SetImportControllerServices(services);
  g_controllerCalls = 0;
  uint8_t module[16] = {};
  EXPECT_EQ(GetFileTypeAndInfo("/media/Song.WAV", module), 40);
  EXPECT_EQ(GetFileType("/media/song.wav"), 40);
  EXPECT_EQ(g_controllerCalls, 1);
  EXPECT_EQ(module[0], 1);
  EXPECT_EQ(QueryImportModuleFlag(module), 1);
  EXPECT_EQ(GetFileTypeCached("/media/song.wav", module, 4), 45);  // continues after the module
  EXPECT_EQ(g_controllerCalls, 2);
  EXPECT_EQ(module[0], 2);
  EXPECT_EQ(QueryImportModuleFlag(module), 0);
  SetImportControllerServices({});
  // Clearing the services alone would leave the cached types in place. With both gone, queries
  // answer 0.
  ForgetFileTypeCache();
  EXPECT_EQ(GetFileType("/media/other.wav"), 0);
  EXPECT_EQ(QueryImportModuleFlag(module), 0);
}

// RecognizeProjectFile gives the file type and FindProjectChunkType the first known chunk, and the
// two can differ: "STFX" is found as a chunk while the type stays 0. The same three bytes give a
// type as "disc.Dip" and none as "plain.bin", so there the name decides.
TEST_F(WaveFilesTest, ProjectFilesAreRecognisedByTheirFirstKnownChunk) {
  // Builds a RIFF file of form "ZYLO" with zero-filled chunks in the given order. The unknown
  // "xxxx" of 3 bytes must be skipped with its pad byte to reach "SHDP".
  auto zylo = [](std::vector<std::pair<const char*, size_t>> chunks) {
    std::vector<uint8_t> body = {'Z', 'Y', 'L', 'O'};
    for (auto& [id, size] : chunks) PutChunk(body, id, std::vector<uint8_t>(size, 0));
    std::vector<uint8_t> file = {'R', 'I', 'F', 'F'};
    PutU32(file, uint32_t(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
  };
  struct Case {
    std::vector<uint8_t> file;
    const char* name;
    int32_t type;
    FOURCC chunk;
  };
  const Case cases[] = {
      {zylo({{"xxxx", 3}, {"SHDP", 8}, {"SVIP", 4}}), "a.hdp", FT_PROJECT_SHDP, mmioFOURCC('S', 'H', 'D', 'P')},
      {zylo({{"trns", 2}}), "t.tfx", FT_TRANSITION_FILE, mmioFOURCC('t', 'r', 'n', 's')},
      {zylo({{"STFX", 2}}), "c.cfx", 0, mmioFOURCC('S', 'T', 'F', 'X')},
      {{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'U', 'F', 'X'}, "e.afx", FT_EFFECT_FILE, 0},
      {{1, 2, 3}, "disc.Dip", FT_DISC_PROJECT, 0},
      {{1, 2, 3}, "plain.bin", 0, 0},
  };
  for (const Case& c : cases) {
    std::string path = WriteWaveFileBytes(c.name, c.file);
    HMMIO file = OpenFileHandle(path.c_str(), kOpenRead, FALSE);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(RecognizeProjectFile(file, path.c_str()), c.type) << c.name;
    CloseFileHandle(file);
    EXPECT_EQ(FindProjectChunkType(path.c_str()), c.chunk) << c.name;
  }
}

// Every layout read into RAM and disk tracks and written back: the same
// audio bytes under a header that names the layout.
TEST_F(WaveFilesTest, EveryLayoutRoundTripsThroughTracks) {
  // Numbers the 24 trips, so that each one has project and file names of its own.
  int n = 0;
  for (uint32_t storage : {SF_MEMORY, SF_FILE})
    for (uint16_t channels : {1, 2, 6})
      for (WaveLayout layout : {WaveLayout{1, 0, 8, false}, WaveLayout{1, 0, 16, false},
                                WaveLayout{1, 0, 24, false}, WaveLayout{3, 0, 32, true}}) {
        layout.channels = channels;
        const int frames = 20000;  // several blocks of every width
        std::vector<uint8_t> data = LayoutData(layout, frames);
        std::string in = WriteWaveFileBytes("in" + std::to_string(n) + ".wav", MakeWave(layout, data));
        HMMIO file = OpenFileHandle(in.c_str(), kOpenRead, FALSE);
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(ReadWaveFormatChunk(file), FT_WAVE);
        // Six channels become six mono tracks; one or two channels fit into a single track, with
        // SF_STEREO set for two.
        const int32_t tracks = channels == 6 ? 6 : 1;
        const uint32_t flags = storage | (channels == 2 ? SF_STEREO : 0);
        ProjektInfo* projekt =
            MakeMediaProjekt(tracks, frames, layout.bits, flags, "rt" + std::to_string(n) + ".HDP");
        ASSERT_NE(projekt, nullptr);
        ASSERT_EQ(LoadSampleFileByType(projekt, file, WaveCode(channels, layout.bits), in.c_str()), 1);
        CloseFileHandle(file);
        // The first element reads back through a pointer in memory form.
        float expected = 0;
        // Works out by hand the value a track pointer should show. For 8 bits the file byte is
        // unsigned: 221 becomes 221 - 128 = 93. For 24 bits the bytes are put at the top of a
        // 32-bit word and shifted down to extend the sign, then scaled by 2^-23 to the range -1 to
        // 1.
        switch (layout.bits) {
          case 8: expected = float(int8_t(data[0] - 128)); break;
          case 16: expected = float(int16_t(data[0] | data[1] << 8)); break;
          case 24: expected = float(int32_t(uint32_t(data[0] << 8 | data[1] << 16 | data[2] << 24)) >> 8) *
                              std::ldexp(1.0f, -23); break;
          default: std::memcpy(&expected, data.data(), 4); break;
        }
        EXPECT_NEAR(ReadTrack(Track(projekt), 1)[0], expected, std::fabs(expected) * 1e-6) << n;
        std::string out = (jxtest::ScratchDir("out" + std::to_string(n)) / "out.wav").string();
        ASSERT_EQ(SaveMediaProjektFile(out.c_str(), projekt), 1);
        ParsedWave wave = ParseWave(jxtest::ReadFileBytes(out));
        const std::string what = std::to_string(storage) + "/" + std::to_string(channels) + "/" +
                                 std::to_string(layout.bits);
        // ParseWave reads the first format word, so the float layout that came in as extensible
        // must be saved with its plain tag.
        EXPECT_EQ(wave.tag, layout.tag) << what;
        EXPECT_EQ(wave.channels, channels) << what;
        EXPECT_EQ(wave.bits, layout.bits) << what;
        EXPECT_EQ(wave.align, channels * layout.bits / 8) << what;
        EXPECT_EQ(wave.rate, 48000u) << what;
        EXPECT_TRUE(wave.data == data) << what;
        ++n;
      }
}

// Integer samples are divided by 2^31 on loading: 2^30 becomes 0.5 and INT32_MIN exactly -1. These
// are powers of two, so the floats can be compared without a tolerance.
TEST_F(WaveFilesTest, IntegerThirtyTwoBitWavesBecomeFloatTracks) {
  WaveLayout layout{1, 1, 32, false};
  std::vector<uint8_t> data;
  for (int32_t v : {0, 1 << 30, -(1 << 30), INT32_MIN}) PutU32(data, uint32_t(v));
  std::string in = WriteWaveFileBytes("i32.wav", MakeWave(layout, data));
  HMMIO file = OpenFileHandle(in.c_str(), kOpenRead, FALSE);
  ASSERT_EQ(ReadWaveFormatChunk(file), FT_WAVE);
  ProjektInfo* projekt = MakeMediaProjekt(1, 4, 32, SF_MEMORY);
  ASSERT_EQ(LoadSampleFileByType(projekt, file, FT_WAVE_32_MONO, in.c_str()), 1);
  CloseFileHandle(file);
  EXPECT_EQ(ReadTrack(Track(projekt)), (std::vector<float>{0.0f, 0.5f, -0.5f, -1.0f}));
}

TEST_F(WaveFilesTest, TwoMonoTracksJoinIntoStereo) {
  for (int32_t bits : {8, 16, 24, 32}) {
    ProjektInfo* projekt = MakeMediaProjekt(2, 20000, bits, SF_FILE, "pair" + std::to_string(bits) + ".HDP");
    ASSERT_NE(projekt, nullptr);
    // 24 and 32-bit tracks are filled with floats in the range -1 to 1, here 0.78125 and
    // -0.390625; 8 and 16-bit tracks take the integer values 100 and -50.
    const float scale = bits >= 24 ? 1.0f / 128.0f : 1.0f;
    FillTrack(Track(projekt, 0), std::vector<float>(20000, 100.0f * scale));
    FillTrack(Track(projekt, 1), std::vector<float>(20000, -50.0f * scale));
    std::string out = (jxtest::ScratchDir("pair" + std::to_string(bits)) / "pair.wav").string();
    ASSERT_EQ(SaveMediaProjektFile(out.c_str(), projekt), 1);
    ParsedWave wave = ParseWave(jxtest::ReadFileBytes(out));
    EXPECT_EQ(wave.channels, 2);
    EXPECT_EQ(wave.bits, bits);
    const size_t width = size_t(bits / 8);
    ASSERT_EQ(wave.data.size(), 20000u * 2 * width);
    // The last frame: left then right.
    std::vector<uint8_t> frame(wave.data.end() - 2 * width, wave.data.end());
    std::vector<uint8_t> expected;
    // 8-bit wave data is unsigned, so 128 is added: 100 gives 228 and -50 gives 78.
    if (bits == 8) expected = {228, 78};
    if (bits == 16) expected = {100, 0, 206, 255};
    // 0.78125 * 2^23 would be 6553600, but the positive value is expected one step lower; the
    // negative one is exactly -0.390625 * 2^23.
    if (bits == 24) expected = {0xFF, 0xFF, 0x63, 0x00, 0x00, 0xCE};  // 6553599, -3276800
    if (bits == 32) {
      float l = 100.0f / 128.0f, r = -50.0f / 128.0f;
      expected.resize(8);
      std::memcpy(expected.data(), &l, 4);
      std::memcpy(expected.data() + 4, &r, 4);
    }
    EXPECT_EQ(frame, expected) << bits;
  }
}

// Compares the export with the track's own disk file byte for byte, which also shows that
// SaveProjektAudioByType adds no header.
TEST_F(WaveFilesTest, EightBitDiskSampleSavedUnsignedKeepsItsFileBytes) {
  ProjektInfo* projekt = MakeMediaProjekt(1, 1000, 8, SF_FILE, "u8.HDP");
  SampleInfo* track = Track(projekt);
  FillTrack(track, samplestest::Ramp(1000, 200));
  // The next line reads the track's file directly, so the pages held in memory have to be written
  // out first.
  WriteAllPagesOfProject(projekt);
  std::vector<uint8_t> own = jxtest::ReadFileBytes(track->si_Extension->fsi_Name);
  std::string out = (jxtest::ScratchDir("u8") / "u8.raw").string();
  HMMIO file = OpenFileHandle(out.c_str(), kOpenReadWrite | MMIO_CREATE, FALSE);
  ASSERT_EQ(SaveProjektAudioByType(projekt, file, FT_WAVE_8_MONO, out.c_str()), 1);
  CloseFileHandle(file);
  EXPECT_EQ(jxtest::ReadFileBytes(out), own);
}

// Loading and saving must both return 0 for a type code they don't handle. The message is accepted
// as text or as its number, depending on whether the string table has it.
TEST_F(WaveFilesTest, UnknownCodesAreRefused) {
  ProjektInfo* projekt = MakeMediaProjekt(1, 100, 16, SF_MEMORY);
  std::string out = (jxtest::ScratchDir("x") / "x.raw").string();
  HMMIO file = OpenFileHandle(out.c_str(), kOpenReadWrite | MMIO_CREATE, FALSE);
  ScriptedRequesters boxes;
  EXPECT_EQ(LoadSampleFileByType(projekt, file, 5, out.c_str()), 0);
  EXPECT_EQ(SaveProjektAudioByType(projekt, file, 5, out.c_str()), 0);
  EXPECT_TRUE(Shown(boxes, "Error while writing data!") || Shown(boxes, "Error #291"));
  CloseFileHandle(file);
}

// Writing the wave over the file that supplies its samples would destroy them during the save. The
// call must return 0 and leave that file's bytes as they were; a null project is refused with 0
// too.
TEST_F(WaveFilesTest, SavingOverATracksOwnFileIsRefused) {
  ProjektInfo* projekt = MakeMediaProjekt(1, 1000, 16, SF_FILE, "own.HDP");
  SampleInfo* track = Track(projekt);
  FillTrack(track, samplestest::Ramp(1000, 100));
  WriteAllPagesOfProject(projekt);
  std::vector<uint8_t> before = jxtest::ReadFileBytes(track->si_Extension->fsi_Name);
  EXPECT_EQ(SaveMediaProjektFile(track->si_Extension->fsi_Name, projekt), 0);
  EXPECT_EQ(jxtest::ReadFileBytes(track->si_Extension->fsi_Name), before);
  EXPECT_EQ(SaveMediaProjektFile("/tmp/x.wav", nullptr), 0);
}

}  // namespace

namespace {

class RawLayoutsTest : public samplestest::SampleEngineTest {};

// The raw layouts read into RAM tracks and written back byte for byte.
TEST_F(RawLayoutsTest, ReadAndWrittenByTheirCodes) {
  // One raw layout: file holds the bytes on disk and values what each track must show after
  // loading. The same bytes are expected again after saving.
  struct Case {
    int32_t code;
    int32_t tracks;
    int32_t bits;
    std::vector<uint8_t> file;
    std::vector<std::vector<float>> values;  // per track
  };
  // Big-endian 01 02 reads as 258 and FF FE as -2. The stereo codes interleave their frames over
  // two mono tracks, while FT_TWO_TRACKS stores one whole track after the other, in little-endian
  // order.
  const Case cases[] = {
      {FT_16_BIG, 1, 16, {0x01, 0x02, 0xFF, 0xFE}, {{258, -2}}},
      {FT_16_BIG_STEREO, 2, 16, {0x00, 0x01, 0xFF, 0xFE, 0x00, 0x03, 0x00, 0x04}, {{1, 3}, {-2, 4}}},
      {FT_8_SIGNED_STEREO, 2, 8, {5, 0xFA, 7, 8}, {{5, 7}, {-6, 8}}},
      {FT_TWO_TRACKS, 2, 16, {1, 0, 2, 0, 3, 0, 4, 0}, {{1, 2}, {3, 4}}},
      {FT_WAVE_8_MONO, 1, 8, {0x80, 0x00, 0xFF}, {{0, -128, 127}}},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string in = (jxtest::ScratchDir("raw" + std::to_string(n)) / "in.raw").string();
    jxtest::WriteFileBytes(in, c.file);
    // Frames per track, taken from the first track's values; the tracks of a case are equally
    // long.
    const int32_t frames = static_cast<int32_t>(c.values[0].size());
    ProjektInfo* projekt = MakeMediaProjekt(c.tracks, frames, c.bits, SF_MEMORY, "raw" + std::to_string(n) + ".HDP");
    ASSERT_NE(projekt, nullptr);
    // What the import learnt of the file before it loads it; not what an
    // earlier import in this process left.
    IFIRecord = {};
    IFIRecord.ifi_Channels = c.tracks;
    IFIRecord.ifi_Bits = c.bits;
    HMMIO file = OpenFileHandle(in.c_str(), kOpenRead, FALSE);
    ASSERT_EQ(LoadSampleFileByType(projekt, file, c.code, in.c_str()), 1) << c.code;
    CloseFileHandle(file);
    for (int32_t t = 0; t < c.tracks; ++t) EXPECT_EQ(ReadTrack(Track(projekt, t)), c.values[size_t(t)]) << c.code;
    std::string out = (jxtest::ScratchDir("rawout" + std::to_string(n)) / "out.raw").string();
    file = OpenFileHandle(out.c_str(), kOpenReadWrite | MMIO_CREATE, FALSE);
    ASSERT_EQ(SaveProjektAudioByType(projekt, file, c.code, out.c_str()), 1) << c.code;
    CloseFileHandle(file);
    EXPECT_EQ(jxtest::ReadFileBytes(out), c.file) << c.code;
    ++n;
  }
}

// Each value takes three bytes, low byte first, and is scaled so that 2^19 stands for 1.0. In the
// 24-bit track that would be 2^23, one more than its largest value 8388607, hence the wider
// tolerance on the positive side.
TEST_F(RawLayoutsTest, TwentyBitValuesAreScaledToFullRange) {
  std::string in = (jxtest::ScratchDir("raw20") / "in.raw").string();
  jxtest::WriteFileBytes(in, {0x00, 0x00, 0x08, 0x00, 0x00, 0xF8});  // 2^19 and -2^19
  ProjektInfo* projekt = MakeMediaProjekt(1, 2, 24, SF_FILE, "raw20.HDP");
  ASSERT_NE(projekt, nullptr);
  HMMIO file = OpenFileHandle(in.c_str(), kOpenRead, FALSE);
  ASSERT_EQ(LoadSampleFileByType(projekt, file, FT_WAVE_20_MONO, in.c_str()), 1);
  CloseFileHandle(file);
  std::vector<float> values = ReadTrack(Track(projekt));
  ASSERT_EQ(values.size(), 2u);
  EXPECT_NEAR(values[0], 1.0f, 1e-4);  // packed at the converter's ceiling
  EXPECT_NEAR(values[1], -1.0f, 1e-6);
}

}  // namespace
