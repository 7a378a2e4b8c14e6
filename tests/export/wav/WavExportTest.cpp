// The wave module driven as the export engine drives it: the files it writes
// pinned byte by byte, read back by the program's wave reader and by ffprobe,
// its format record, the analysis pass and the failures that must leave no
// partial file behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "export/wav/WavExport.h"
#include "formats/audio/WaveFormat.h"
#include "formats/audio/WaveReader.h"
#include "formats/support/FfmpegTool.h"
#include "platform/win/Mmio.h"
#include "support/TestSupport.h"

namespace {

// Assembles a little-endian value, as RIFF stores its numbers. The top byte is cast to uint32_t
// before its shift because a uint8_t promotes to int, where a byte of 0x80 or more would reach the
// sign bit. The offset is not checked, so the tests assert the file size first.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
std::string Tag(const std::vector<uint8_t>& b, size_t at) { return std::string(b.begin() + at, b.begin() + at + 4); }

// Derives the two dependent fields from the rest: six channels of 16 bits give a block of 6 * 16 /
// 8 = 12 bytes and, at 44100 Hz, 529200 bytes per second. Nothing is validated here, so the tests
// can also build formats that InitWriter has to refuse.
WAVEFORMATEX Pcm(WORD channels, DWORD rate, WORD bits = 16) {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = bits;
  f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
  f.nAvgBytesPerSec = rate * f.nBlockAlign;
  return f;
}

// A module configured for the format, as the engine does before InitWriter.
struct Module {
  // The downcast gives the tests methods of the concrete class, such as IsOpen and GetChannels.
  // Configure takes a non-const pointer and is handed a scratch copy, so the format member stays
  // what the test asked for.
  explicit Module(const WAVEFORMATEX& format) : format(format) {
    module = static_cast<CWAVExport*>(CreateWAVExport());
    WAVEFORMATEX copy = format;
    EXPECT_EQ(module->Configure(&copy, kConfigureWaveFormatSize, 1, 0, nullptr), S_OK);
  }
  // Gives back the reference from CreateWAVExport. A test that obtains another one through
  // QueryInterface has to release that one itself.
  ~Module() { module->Release(); }
  WAVEFORMATEX format;
  CWAVExport* module;
};

// Steps of 977 cover the whole 16-bit range: -32768, -31791, -30814 and so on, wrapping at 65536.
// As 977 is odd, no value returns within 65536 samples, so a shifted, dropped or swapped block
// shows up in a comparison.
std::vector<int16_t> Ramp(size_t frames, int channels) {
  std::vector<int16_t> s(frames * channels);
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>((i * 977) % 65536 - 32768);
  return s;
}

TEST(WavExport, AnEmptyExportIsAFortyFourByteHeader) {
  const std::string path = (jxtest::ScratchDir() / "empty.wav").string();
  Module m(Pcm(2, 48000));
  const WAVEFORMATEX format = m.format;
  ASSERT_EQ(m.module->InitWriter(path.c_str(), nullptr, 0, &format, 0), S_OK);
  ASSERT_EQ(m.module->EndWriting(), S_OK);
  const std::vector<uint8_t> b = jxtest::ReadFileBytes(path);
  ASSERT_EQ(b.size(), 44u);
  EXPECT_EQ(Tag(b, 0), "RIFF");
  // The RIFF size leaves out its own tag and size field: 44 - 8 = 36.
  EXPECT_EQ(U32(b, 4), 36u);
  EXPECT_EQ(Tag(b, 8), "WAVE");
  EXPECT_EQ(Tag(b, 12), "fmt ");
  EXPECT_EQ(U32(b, 16), 16u);
  EXPECT_EQ(U16(b, 20), 1u);        // PCM
  EXPECT_EQ(U16(b, 22), 2u);        // channels
  EXPECT_EQ(U32(b, 24), 48000u);    // rate
  EXPECT_EQ(U32(b, 28), 192000u);   // bytes per second
  EXPECT_EQ(U16(b, 32), 4u);        // block align
  EXPECT_EQ(U16(b, 34), 16u);       // bits
  EXPECT_EQ(Tag(b, 36), "data");
  EXPECT_EQ(U32(b, 40), 0u);
}

TEST(WavExport, SixChannelsAreWrittenInTheExtensibleFormatWithTheSurroundMask) {
  const std::string path = (jxtest::ScratchDir() / "surround.wav").string();
  Module m(Pcm(6, 44100));
  const WAVEFORMATEX format = m.format;
  const std::vector<int16_t> samples = Ramp(1000, 6);
  ASSERT_EQ(m.module->InitWriter(path.c_str(), nullptr, 40, &format, 0), S_OK);
  DWORD written = 0;
  ASSERT_EQ(m.module->WriteAudioBuffer(EXPORT_UNIT_SAMPLES, 0, samples.data(), 600, &written, 0), S_OK);
  // The count comes back in bytes although the request is in sample frames: 600 frames of 12 bytes
  // are 7200.
  EXPECT_EQ(written, 600u * 12);
  // The position counts frames but the pointer counts single samples, hence 600 frames * 6
  // channels = 3600.
  ASSERT_EQ(m.module->WriteAudioBuffer(EXPORT_UNIT_SAMPLES, 600, samples.data() + 3600, 400, &written, 0), S_OK);
  ASSERT_EQ(m.module->EndWriting(), S_OK);

  const std::vector<uint8_t> b = jxtest::ReadFileBytes(path);
  // The header is 12 bytes of RIFF and WAVE, 8 + 40 of format chunk and 8 of data chunk header, 68
  // in all; 1000 frames of 12 bytes follow.
  ASSERT_EQ(b.size(), 68u + 12000);
  EXPECT_EQ(U32(b, 4), b.size() - 8);
  EXPECT_EQ(U32(b, 16), 40u);
  EXPECT_EQ(U16(b, 20), 0xFFFEu);
  EXPECT_EQ(U16(b, 22), 6u);
  EXPECT_EQ(U32(b, 24), 44100u);
  EXPECT_EQ(U32(b, 28), 44100u * 12);
  EXPECT_EQ(U16(b, 32), 12u);
  EXPECT_EQ(U16(b, 34), 16u);
  // The extension adds 22 bytes to the 18 of a WAVEFORMATEX: 2 for the valid bits, 4 for the
  // channel mask and 16 for the subformat. Together they make the chunk size of 40 checked above.
  EXPECT_EQ(U16(b, 36), 22u);    // extra size
  EXPECT_EQ(U16(b, 38), 16u);    // valid bits
  // Six low bits set, one for each channel; ffprobe names this layout 5.1 below.
  EXPECT_EQ(U32(b, 40), 0x3Fu);  // channel mask
  // The subformat fills the format chunk up to 44 + 16 = 60, where the data chunk has to start.
  const uint8_t pcm[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
  EXPECT_EQ(std::memcmp(b.data() + 44, pcm, 16), 0);
  EXPECT_EQ(Tag(b, 60), "data");
  EXPECT_EQ(U32(b, 64), 12000u);
  EXPECT_EQ(std::memcmp(b.data() + 68, samples.data(), 12000), 0);

  const std::vector<std::string> probe =
      readerfix::FfprobeStream(path, "a:0", "stream=codec_name,channels,sample_rate,channel_layout,duration_ts");
  // The values come in ffprobe's own field order, not in the order of the request: the sample rate
  // precedes the channel count.
  ASSERT_EQ(probe.size(), 5u);
  EXPECT_EQ(probe[0], "pcm_s16le");
  EXPECT_EQ(probe[1], "44100");
  EXPECT_EQ(probe[2], "6");
  EXPECT_EQ(probe[3], "5.1");
  EXPECT_EQ(probe[4], "1000");
}

TEST(WavExport, AStereoExportReadsBackThroughTheProgramsReaderAndFfmpeg) {
  const std::string path = (jxtest::ScratchDir() / "stereo.wav").string();
  Module m(Pcm(2, 32000));
  const WAVEFORMATEX format = m.format;
  const std::vector<int16_t> samples = Ramp(3210, 2);
  ASSERT_EQ(m.module->InitWriter(path.c_str(), nullptr, 0, &format, 0), S_OK);
  // Writes blocks of 1000, 1000, 1000 and 210 frames, so the last one is a partial block. The
  // position is in frames; the sample pointer moves by twice that for two channels.
  for (size_t at = 0; at < 3210; at += 1000) {
    const DWORD count = static_cast<DWORD>(std::min<size_t>(1000, 3210 - at));
    ASSERT_EQ(m.module->WriteAudioBuffer(EXPORT_UNIT_SAMPLES, at, samples.data() + at * 2, count, nullptr, 0), S_OK);
  }
  ASSERT_EQ(m.module->EndWriting(), S_OK);

  HMMIO file = mmioOpen(const_cast<char*>(path.c_str()), nullptr, MMIO_READ);
  ASSERT_NE(file, nullptr);
  JxWaveLayout layout;
  EXPECT_EQ(JxReadWaveLayout(file, layout), S_OK);
  mmioClose(file, 0);
  EXPECT_EQ(layout.effectiveTag, WAVE_FORMAT_PCM);
  EXPECT_EQ(layout.format.Format.nChannels, 2);
  EXPECT_EQ(layout.format.Format.nSamplesPerSec, 32000u);
  EXPECT_EQ(layout.frames, 3210);
  EXPECT_EQ(layout.dataOffset, 44);

  std::vector<int16_t> decoded;
  ASSERT_TRUE(readerfix::FfmpegDecodeSamples(path, 2, decoded));
  EXPECT_EQ(decoded, samples);
}

TEST(WavExport, ItsFormatRecordDescribesAnAudioOnlyWaveModule) {
  for (WORD channels : {1, 2, 6}) {
    SCOPED_TRACE(channels);
    Module m(Pcm(channels, 22050));
    VideoStreamInfo info;
    // Filled with a pattern rather than zeros, so a field that GetExportInfo leaves out cannot
    // pass as a zero. The checks of vsi_AspectRatio and vsi_Frame.right depend on this.
    std::memset(&info, 0xA5, sizeof info);
    ASSERT_EQ(m.module->GetExportInfo(&info, 0), S_OK);
    EXPECT_EQ(info.vsi_Size, 608u);
    EXPECT_EQ(info.vsi_Mask, 0x1CBu);
    EXPECT_EQ(info.vsi_Kind, 0x800000u);
    EXPECT_EQ(info.vsi_Flags, 2u);
    EXPECT_EQ(info.vsi_FrameRate, 25.0);
    EXPECT_EQ(info.vsi_AspectRatio, 0.0);
    EXPECT_STREQ(info.vsi_Name, "WAV Export");
    EXPECT_STREQ(info.vsi_Extension, "wav");
    EXPECT_EQ(info.vsi_AudioFormatTag, 1);
    EXPECT_EQ(info.vsi_AudioChannels, channels);
    EXPECT_EQ(info.vsi_AudioSampleRate, 22050u);
    EXPECT_EQ(info.vsi_AudioBytesPerSec, 22050u * channels * 2);
    EXPECT_EQ(info.vsi_AudioBlockAlign, channels * 2);
    EXPECT_EQ(info.vsi_AudioBits, 16);
    EXPECT_EQ(info.vsi_Frame.right, 0);
    EXPECT_TRUE(IsValidExportAudio(info));
  }
  Module m(Pcm(2, 44100));
  EXPECT_EQ(m.module->GetExportInfo(nullptr, 0), E_FAIL);
  EXPECT_EQ(m.module->SetAudioFormat(&m.format, 0), E_FAIL);
  EXPECT_EQ(m.module->WriteProprietaryData(4, 0, nullptr, 0, 16), E_NOTIMPL);
  void* self = nullptr;
  EXPECT_EQ(m.module->QueryInterface(IID_IJXVideoExport, &self), S_OK);
  EXPECT_EQ(self, static_cast<IJXVideoExport*>(m.module));
  // Balances the reference that the successful QueryInterface added; the Module destructor drops
  // the first one.
  m.module->Release();
  EXPECT_EQ(m.module->QueryInterface(IID_IJXExportFileSplitter, &self), E_NOINTERFACE);
  // The pointer still held the earlier interface, so null here proves that a failed query clears
  // it.
  EXPECT_EQ(self, nullptr);
  EXPECT_EQ(m.module->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
}

TEST(WavExport, ConfigureTakesAFormatOrTheDefaultsAndRefusesOtherData) {
  CWAVExport* module = static_cast<CWAVExport*>(CreateWAVExport());
  // Not silent: the data is never looked at (a poisoned pointer).
  EXPECT_EQ(module->Configure(reinterpret_cast<void*>(0x10), 12345, 0, 0, nullptr), S_OK);
  EXPECT_EQ(module->GetChannels(), 2u);
  EXPECT_GT(module->GetSampleRate(), 0u);
  WAVEFORMATEX mono = Pcm(1, 11025);
  EXPECT_EQ(module->Configure(&mono, kConfigureWaveFormatSize, 1, 0, nullptr), S_OK);
  EXPECT_EQ(module->GetChannels(), 1u);
  EXPECT_EQ(module->GetSampleRate(), 11025u);
  char notAMovie[kConfigureMovieDataSize] = {};
  EXPECT_EQ(module->Configure(notAMovie, kConfigureMovieDataSize, 1, 0, nullptr), E_PENDING);
  EXPECT_EQ(module->Configure(nullptr, kConfigureWaveFormatSize, 1, 0, nullptr), E_PENDING);
  EXPECT_EQ(module->Configure(&mono, 16, 1, 0, nullptr), E_PENDING);
  // The three refused calls left the mono format in place: a refusal must not fall back to the
  // stereo defaults.
  EXPECT_EQ(module->GetChannels(), 1u);
  module->Release();
}

TEST(WavExport, InitWriterTakesSixteenBitSoundOfOneTwoOrSixChannels) {
  const std::string path = (jxtest::ScratchDir() / "formats.wav").string();
  const struct {
    WORD channels, bits;
    HRESULT answer;
  } cases[] = {{1, 16, S_OK}, {2, 16, S_OK}, {6, 16, S_OK}, {2, 8, E_INVALIDARG},
               {2, 24, E_INVALIDARG}, {3, 16, E_INVALIDARG}, {4, 16, E_INVALIDARG}, {8, 16, E_INVALIDARG}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.bits << " bits");
    // The Module constructor expects Configure to accept each row, even three channels or 24 bits.
    // The refusal is therefore InitWriter's own.
    Module m(Pcm(c.channels, 48000, c.bits));
    const WAVEFORMATEX format = m.format;
    EXPECT_EQ(m.module->InitWriter(path.c_str(), nullptr, 0, &format, 0), c.answer);
    if (c.answer == S_OK) {
      // The refused second call must leave the open file usable, since EndWriting still has to
      // succeed after it.
      EXPECT_EQ(m.module->InitWriter(path.c_str(), nullptr, 0, &format, 0), E_FAIL);  // already open
      EXPECT_EQ(m.module->EndWriting(), S_OK);
    }
  }
  Module m(Pcm(2, 48000));
  EXPECT_EQ(m.module->InitWriter(path.c_str(), nullptr, 0, nullptr, 0), E_FAIL);
  const WAVEFORMATEX format = m.format;
  const std::string missing = (jxtest::ScratchDir() / "no" / "such" / "folder.wav").string();
  EXPECT_EQ(m.module->InitWriter(missing.c_str(), nullptr, 0, &format, 0), E_FAIL);
  EXPECT_FALSE(m.module->IsOpen());
}

TEST(WavExport, AnAnalysisPassWritesNothingAndMeasuresThePeaks) {
  const std::string path = (jxtest::ScratchDir() / "analysis.wav").string();
  Module m(Pcm(2, 48000));
  const WAVEFORMATEX format = m.format;
  ASSERT_EQ(m.module->InitWriter(path.c_str(), nullptr, 0, &format, EXPORT_OPTION_AUDIO_ANALYSIS), S_OK);
  EXPECT_FALSE(m.module->IsOpen());
  // Interleaved, left first: the left channel holds 100, -32768, 12, 0 and the right one -5, 7,
  // -20000, 3. Peaks are magnitudes, and 32768 does not fit in an int16_t, so they are returned as
  // LONG.
  const int16_t samples[] = {100, -5, -32768, 7, 12, -20000, 0, 3};
  ASSERT_EQ(m.module->WriteAudioBuffer(EXPORT_UNIT_SAMPLES, 0, samples, 4, nullptr, EXPORT_OPTION_AUDIO_ANALYSIS),
            S_OK);
  EXPECT_FALSE(std::filesystem::exists(path));
  // The pass ends without a file; the real pass publishes the peaks.
  ASSERT_EQ(m.module->InitWriter(path.c_str(), nullptr, 0, &format, 0), S_OK);
  // This pass writes no samples, so the peaks read below can only stem from the analysis pass.
  // They have to outlast the second InitWriter on the same module.
  ASSERT_EQ(m.module->EndWriting(), S_OK);
  LONG left = 0, right = 0;
  GetWaveExportLastPeaks(&left, &right);
  EXPECT_EQ(left, 32768);
  EXPECT_EQ(right, 20000);
}

// A failing write (the file size limit of the process, as on a full disk):
// the export's write fails, finishing fails, no partial file stays and an
// older file of that name is kept.
TEST(WavExport, AFailedWriteFailsTheFinishAndLeavesNoPartialFile) {
  const std::filesystem::path folder = jxtest::ScratchDir();
  const std::string path = (folder / "full.wav").string();
  jxtest::WriteFileText(path, "the previous export");
  Module m(Pcm(2, 48000));
  const WAVEFORMATEX format = m.format;
  ASSERT_EQ(m.module->InitWriter(path.c_str(), nullptr, 0, &format, 0), S_OK);

  struct sigaction ignore {}, before {};
  // The default action of SIGXFSZ ends the process. With the signal ignored, a write beyond the
  // limit returns an error that the module can report.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &before);
  rlimit limit{}, saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  limit = saved;
  // Only the soft limit is lowered; the hard limit stays, so the process may raise the soft one
  // again afterwards. One block of 48000 frames is 192000 bytes, well over these 65536.
  limit.rlim_cur = 64 * 1024;
  setrlimit(RLIMIT_FSIZE, &limit);
  const std::vector<int16_t> samples = Ramp(48000, 2);
  HRESULT write = S_OK;
  // Up to four blocks are tried, which also admits an error that surfaces later than the first
  // call.
  for (int i = 0; i < 4 && write == S_OK; ++i)
    write = m.module->WriteAudioBuffer(EXPORT_UNIT_SAMPLES, i * 48000, samples.data(), 48000, nullptr, 0);
  const HRESULT end = m.module->EndWriting();
  // Restored before the checks, because the limit holds for each file the process writes, not just
  // the export.
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &before, nullptr);

  EXPECT_EQ(write, E_FAIL);
  EXPECT_EQ(end, E_FAIL);
  EXPECT_FALSE(m.module->IsOpen());
  EXPECT_EQ(jxtest::ReadFileText(path), "the previous export");
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files += entry.is_regular_file();
  // The older export is the one file left. A temporary file that was not removed would make the
  // count 2.
  EXPECT_EQ(files, 1u);
}

}  // namespace
