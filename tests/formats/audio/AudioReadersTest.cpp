/*
 * Runs the audio readers over sound files generated from recipes and checks the format, length,
 * samples and error results they report. A test writes a file, gets a reader from a factory
 * function, opens it and takes the length and block size from its information record to size the
 * buffers for GetAudioBuffer, whose positions count sample frames while its sizes count bytes.
 * Uncompressed sound is compared with the recipe's own samples; compressed sound is compared with
 * another read of the same source, since its coding may change the samples. The disc test also
 * installs a drive shared by the track readers, which has to be cleared again before that drive
 * goes away.
 */
#include "formats/audio/AcmReader.h"
#include "formats/audio/AudioReaders.h"
#include "formats/audio/CDAudio.h"
#include "formats/support/ReaderFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <ostream>

namespace {

using readerfix::WavRecipe;

// Takes over the reference a factory function returned and releases it at the end of the scope,
// also when an ASSERT leaves the test early. Keep one holder per reader, as a copy would release
// the same reference again. The destructor accepts null, but the arrow operator does not check for
// it.
struct AudioReaderHolder {
  explicit AudioReaderHolder(IJXVovorAudioReader* r) : reader(r) {}
  ~AudioReaderHolder() {
    if (reader) reader->Release();
  }
  IJXVovorAudioReader* operator->() const { return reader; }
  IJXVovorAudioReader* reader;
};

JXAudioInfo AudioInfoOf(IJXVovorAudioReader* reader) {
  JXAudioInfo info{};
  // The size has to be set before the call: GetAudioInfo refuses a record with a wrong one, as
  // InformationRecordMustCarryItsSize shows.
  info.cbSize = JX_AUDIOINFO_SIZE;
  EXPECT_EQ(reader->GetAudioInfo(&info), S_OK);
  return info;
}

// Reads the whole sound in one call. With lengthExact false the length is taken as an estimate:
// the result code is not checked, and the bytes delivered may differ from the request by 5
// percent. For 44100 frames of 4 bytes, that is 176400 bytes give or take 8820.
std::vector<uint8_t> ReadAllBytes(IJXVovorAudioReader* reader, const JXAudioInfo& info, bool lengthExact = true) {
  std::vector<uint8_t> out(static_cast<size_t>(info.llLength * info.dwBlockAlign));
  DWORD got = 0;
  const HRESULT hr = reader->GetAudioBuffer(0, out.data(), static_cast<DWORD>(out.size()), &got);
  if (lengthExact) EXPECT_EQ(hr, S_OK);
  else EXPECT_NEAR(static_cast<double>(got), static_cast<double>(out.size()), out.size() * 0.05);
  return out;
}

struct WavCase {
  const char* name;
  WavRecipe recipe;
};

// GoogleTest finds this by argument lookup and prints the case's name in messages instead of a
// dump of the object's bytes.
void PrintTo(const WavCase& c, std::ostream* out) { *out << c.name; }

class WaveReaderCases : public ::testing::TestWithParam<WavCase> {};

// Reads the whole file, a part of the middle and a part across the end, each checked against the
// samples the recipe generates. A recipe needs at least 510 frames, because the middle read covers
// frames 500 to 509 and must succeed in full.
TEST_P(WaveReaderCases, DeliversTheStoredSamplesAtAnyPosition) {
  const WavRecipe& recipe = GetParam().recipe;
  const std::string path = (jxtest::ScratchDir() / "t.wav").string();
  readerfix::WriteWav(path, recipe);
  AudioReaderHolder reader(JxCreateWaveReader());
  ASSERT_EQ(reader->Open(path.c_str(), 0, 0, nullptr), S_OK);
  const JXAudioInfo info = AudioInfoOf(reader.reader);
  EXPECT_EQ(LONGLONG{info.llLength}, recipe.frames);
  EXPECT_EQ(info.dwSampleRate, static_cast<DWORD>(recipe.rate));
  EXPECT_EQ(info.wfx.Format.nChannels, recipe.channels);
  EXPECT_EQ(info.wfx.Format.wBitsPerSample, recipe.bits);
  // Tag 3 is the wave format's code for floating point samples and 1 is PCM. An extensible file
  // has to report the same type as a plain one.
  EXPECT_EQ(info.dwAudioType, static_cast<DWORD>(recipe.tag == 3 ? JX_AUDIOTYPE_FLOAT : JX_AUDIOTYPE_PCM));
  const std::vector<uint8_t> pcm = readerfix::MakePcm(recipe);
  EXPECT_EQ(ReadAllBytes(reader.reader, info), pcm);
  // A read from the middle, then one running past the end.
  const DWORD block = info.dwBlockAlign;
  std::vector<uint8_t> part(10 * block);
  ASSERT_EQ(reader->GetAudioBuffer(500, part.data(), static_cast<DWORD>(part.size()), nullptr), S_OK);
  EXPECT_EQ(0, std::memcmp(part.data(), pcm.data() + 500 * block, part.size()));
  DWORD got = 0;
  // Starts four frames before the end and asks for ten. S_FALSE marks the short read, and the
  // count covers the four stored frames alone.
  EXPECT_EQ(reader->GetAudioBuffer(recipe.frames - 4, part.data(), static_cast<DWORD>(part.size()), &got), S_FALSE);
  EXPECT_EQ(got, 4 * block);
  // The part of the buffer beyond the end must be filled with silence. Wave files store 8-bit
  // samples unsigned, so their silence is 0x80, while the other formats use zero. The buffer still
  // held samples of the middle read, so the reader has to write this byte itself.
  EXPECT_EQ(part[4 * block], recipe.bits == 8 ? 0x80 : 0);
}

// Sets the sample layout and leaves the rate and the frame count at the recipe's defaults. A case
// that needs another length changes the returned copy.
WavRecipe WavOf(int bits, int channels, uint16_t tag = 1, bool extensible = false) {
  WavRecipe s;
  s.bits = bits;
  s.channels = channels;
  s.tag = tag;
  s.extensible = extensible;
  return s;
}

// The names become part of the test names, so they must be unique and consist of letters, digits
// and underscores. The cases that set further fields build their recipe in a lambda that is called
// on the spot.
INSTANTIATE_TEST_SUITE_P(
    Formats, WaveReaderCases,
    ::testing::Values(WavCase{"pcm8_mono", WavOf(8, 1)}, WavCase{"pcm16_stereo", WavOf(16, 2)},
                      WavCase{"pcm24_stereo", WavOf(24, 2)}, WavCase{"pcm32_quad", WavOf(32, 4)},
                      WavCase{"float32_stereo", WavOf(32, 2, 3)}, WavCase{"float64_mono", WavOf(64, 1, 3)},
                      WavCase{"ext16_six", WavOf(16, 6, 1, true)}, WavCase{"ext24_five", WavOf(24, 5, 1, true)},
                      WavCase{"extfloat_three", WavOf(32, 3, 3, true)},
                      WavCase{"odd_chunk", [] {
                                WavRecipe s = WavOf(16, 2);
                                // RIFF chunks start at even offsets. A reader that advances by the
                                // stored size alone would look for the next chunk one byte too
                                // early.
                                s.oddChunkBeforeData = true;
                                return s;
                              }()},
                      WavCase{"data_first", [] {
                                WavRecipe s = WavOf(8, 1);
                                // The reader cannot stop at the data chunk, since the format is
                                // not known yet. It has to pass 999 bytes and the pad, 1000 in
                                // all, to reach the format chunk, and then return to the samples.
                                s.dataBeforeFmt = true;
                                s.frames = 999;  // odd data size with its pad byte
                                return s;
                              }()}),
    [](const ::testing::TestParamInfo<WavCase>& info) { return std::string(info.param.name); });

TEST(WaveReader, RefusesDamagedFilesWithTheirResults) {
  const auto dir = jxtest::ScratchDir();
  const std::vector<uint8_t> good = readerfix::MakeWav(WavOf(16, 2));
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    HRESULT expected;
  };
  std::vector<Case> cases;
  // Twelve bytes hold the RIFF tag, the size and the WAVE tag, but no chunk.
  cases.push_back({"header_only", std::vector<uint8_t>(good.begin(), good.begin() + 12), VFW_E_INVALID_FILE_FORMAT});
  cases.push_back({"not_riff", std::vector<uint8_t>(100, 'x'), VFW_E_INVALID_FILE_FORMAT});
  std::vector<uint8_t> zeroChannels = good;
  // The patches below rely on the fixture placing the format chunk directly after the first 12
  // bytes: the tag is then at 20, the channel count at 22 and the block size at 32. Changing the
  // low byte is enough for these small values.
  zeroChannels[22] = 0;
  cases.push_back({"zero_channels", zeroChannels, VFW_E_INVALID_FILE_FORMAT});
  std::vector<uint8_t> nineChannels = good;
  nineChannels[22] = 9;
  cases.push_back({"nine_channels", nineChannels, VFW_E_INVALID_FILE_FORMAT});
  std::vector<uint8_t> badBlock = good;
  // 16-bit stereo needs a block of 4 bytes, so 3 contradicts the other fields.
  badBlock[32] = 3;
  cases.push_back({"block_mismatch", badBlock, VFW_E_INVALID_FILE_FORMAT});
  std::vector<uint8_t> adpcm = good;
  // The file is still well formed but names a compressed format, hence a result of its own.
  // CreateACMReader relies on other means to read such files, as
  // CompressedWaveDataIsDeliveredDecoded shows.
  adpcm[20] = 2;
  cases.push_back({"adpcm_tag", adpcm, VFW_E_UNSUPPORTED_AUDIO});
  WavRecipe empty = WavOf(16, 2);
  empty.frames = 0;
  cases.push_back({"no_samples", readerfix::MakeWav(empty), VFW_E_INVALID_FILE_FORMAT});
  // The data chunk claims more than the file holds.
  cases.push_back({"cut_off", std::vector<uint8_t>(good.begin(), good.end() - 100), VFW_E_INVALID_FILE_FORMAT});
  for (const Case& c : cases) {
    const auto path = (dir / (std::string(c.name) + ".wav")).string();
    jxtest::WriteFileBytes(path, c.bytes);
    AudioReaderHolder reader(JxCreateWaveReader());
    EXPECT_EQ(reader->Open(path.c_str(), 0, 0, nullptr), c.expected) << c.name;
    JXAudioInfo info{};
    info.cbSize = JX_AUDIOINFO_SIZE;
    // A failed Open must leave the reader closed, without a half-read format that GetAudioInfo
    // could hand out.
    EXPECT_EQ(reader->GetAudioInfo(&info), VFW_E_WRONG_STATE) << c.name;
  }
  AudioReaderHolder reader(JxCreateWaveReader());
  EXPECT_EQ(reader->Open((dir / "missing.wav").string().c_str(), 0, 0, nullptr), JX_E_FILE_NOT_FOUND);
}

// Cuts the file at every third length from zero up. Any refusal will do, whatever its code; what
// counts is that a file the reader accepts can also be read.
TEST(WaveReader, EveryPrefixOfAFileIsRefusedOrReadSafely) {
  const auto path = (jxtest::ScratchDir() / "p.wav").string();
  WavRecipe recipe = WavOf(24, 3, 1, true);
  recipe.frames = 20;
  recipe.oddChunkBeforeData = true;
  const std::vector<uint8_t> good = readerfix::MakeWav(recipe);
  for (size_t n = 0; n <= good.size(); n += 3) {
    jxtest::WriteFileBytes(path, std::vector<uint8_t>(good.begin(), good.begin() + n));
    AudioReaderHolder reader(JxCreateWaveReader());
    if (reader->Open(path.c_str(), 0, 0, nullptr) == S_OK) {
      // The full file holds 20 frames of 9 bytes, 180 bytes, so this request runs far past the
      // end. It is no multiple of the block either: 1000 = 111 * 9 + 1. SUCCEEDED also admits the
      // S_FALSE of a short read.
      std::vector<uint8_t> buffer(1000);
      EXPECT_TRUE(SUCCEEDED(reader->GetAudioBuffer(0, buffer.data(), 1000, nullptr)));
    }
  }
}

TEST(AudioReader, InformationRecordMustCarryItsSize) {
  const auto path = (jxtest::ScratchDir() / "s.wav").string();
  readerfix::WriteWav(path, WavOf(16, 2));
  AudioReaderHolder reader(JxCreateWaveReader());
  ASSERT_EQ(reader->Open(path.c_str(), 0, 0, nullptr), S_OK);
  JXAudioInfo info{};
  info.cbSize = 160;
  EXPECT_EQ(reader->GetAudioInfo(&info), E_INVALIDARG);
  // The record merely serves as a buffer here; the negative position is what has to be refused.
  EXPECT_EQ(reader->GetAudioBuffer(-1, &info, 4, nullptr), E_INVALIDARG);
}

// Pairs an AIFF recipe with the sample size and format tag of the wave data the reader has to
// deliver for it.
struct AiffCase {
  const char* name;
  readerfix::AiffRecipe recipe;
  int wavBits;
  uint16_t wavTag;
};

void PrintTo(const AiffCase& c, std::ostream* out) { *out << c.name; }

class AiffReaderCases : public ::testing::TestWithParam<AiffCase> {};

// The expected bytes come from the wave fixture, so the test covers the conversion: AIFF stores
// samples with the high byte first and 8-bit ones signed, whereas wave data has the low byte first
// and 8-bit ones unsigned.
TEST_P(AiffReaderCases, DeliversSamplesAsAWaveFileHoldsThem) {
  const AiffCase& c = GetParam();
  const auto path = (jxtest::ScratchDir() / "t.aif").string();
  jxtest::WriteFileBytes(path, readerfix::MakeAiff(c.recipe));
  AudioReaderHolder reader(JxCreateAiffReader());
  ASSERT_EQ(reader->Open(path.c_str(), 0, 0, nullptr), S_OK);
  const JXAudioInfo info = AudioInfoOf(reader.reader);
  EXPECT_EQ(info.dwSampleRate, static_cast<DWORD>(c.recipe.rate));
  EXPECT_EQ(LONGLONG{info.llLength}, c.recipe.frames);
  WavRecipe same = WavOf(c.wavBits, c.recipe.channels, c.wavTag);
  same.frames = c.recipe.frames;
  const std::vector<uint8_t> expected = readerfix::MakePcm(same);
  const std::vector<uint8_t> got = ReadAllBytes(reader.reader, info);
  if (c.wavBits == 24) {
    // The fixture's low byte differs per format; compare the top two bytes.
    ASSERT_EQ(got.size(), expected.size());
    // Each step is one 24-bit sample. The low byte comes first in wave data, so the two upper ones
    // are at i + 1 and i + 2.
    for (size_t i = 0; i < got.size(); i += 3) EXPECT_EQ(std::memcmp(&got[i + 1], &expected[i + 1], 2), 0);
  } else {
    EXPECT_EQ(got, expected);
  }
}

readerfix::AiffRecipe AiffOf(int bits, int channels, const char* compression = "") {
  readerfix::AiffRecipe s;
  s.bits = bits;
  s.channels = channels;
  s.compression = compression;
  // AIFF stores the rate as an 80-bit floating point number, so the check of dwSampleRate covers
  // that conversion too.
  s.rate = 22050;
  return s;
}

// The sowt type already holds its samples with the low byte first, so the reader must not swap
// them as it does for NONE. The fl32 case has to arrive as wave format tag 3, floating point.
INSTANTIATE_TEST_SUITE_P(Formats, AiffReaderCases,
                         ::testing::Values(AiffCase{"aiff8", AiffOf(8, 1), 8, 1},
                                           AiffCase{"aiff16", AiffOf(16, 2), 16, 1},
                                           AiffCase{"aiff24", AiffOf(24, 2), 24, 1},
                                           AiffCase{"aifc_none", AiffOf(16, 6, "NONE"), 16, 1},
                                           AiffCase{"aifc_sowt", AiffOf(16, 2, "sowt"), 16, 1},
                                           AiffCase{"aifc_fl32", AiffOf(32, 2, "fl32"), 32, 3}),
                         [](const ::testing::TestParamInfo<AiffCase>& info) { return std::string(info.param.name); });

TEST(AiffReader, RefusesDamagedAndUnknownFiles) {
  const auto dir = jxtest::ScratchDir();
  const std::vector<uint8_t> good = readerfix::MakeAiff(AiffOf(16, 2));
  const auto path = (dir / "bad.aif").string();
  // The 58 bytes are 12 for the FORM header, 8 + 18 for the COMM chunk, 8 + 8 for the start of the
  // SSND chunk and 4 for one frame of 16-bit stereo. Each shorter prefix has to be refused, the
  // empty file included.
  for (size_t n = 0; n < 58; ++n) {  // from 58 bytes on the first sample frame is there
    jxtest::WriteFileBytes(path, std::vector<uint8_t>(good.begin(), good.begin() + n));
    AudioReaderHolder reader(JxCreateAiffReader());
    EXPECT_EQ(reader->Open(path.c_str(), 0, 0, nullptr), VFW_E_INVALID_FILE_FORMAT) << n;
  }
  // A well-formed file with a compression the reader does not handle gets a different result from
  // a damaged one.
  jxtest::WriteFileBytes(path, readerfix::MakeAiff(AiffOf(16, 2, "ima4")));
  AudioReaderHolder reader(JxCreateAiffReader());
  EXPECT_EQ(reader->Open(path.c_str(), 0, 0, nullptr), VFW_E_UNSUPPORTED_AUDIO);
}

// Decoders must give the same bytes wherever a read starts.
void ExpectSeekedReadsMatch(IJXVovorAudioReader* reader, const JXAudioInfo& info, bool lengthExact) {
  // One read from the start serves as the reference, so no knowledge of the decoder's exact output
  // is needed.
  const std::vector<uint8_t> all = ReadAllBytes(reader, info, lengthExact);
  const DWORD block = info.dwBlockAlign;
  // The order alternates forward and backward jumps: a length of 30000 gives 15000, 7, 27000 and
  // 1000. The sound must be longer than 3000 frames. The third read ends 2800 frames before the
  // reported end, which leaves room for a length that is only estimated.
  for (LONGLONG at : {info.llLength / 2, LONGLONG{7}, info.llLength - 3000, LONGLONG{1000}}) {
    std::vector<uint8_t> part(200 * block);
    // A failed ASSERT returns from this helper alone; the calling test carries on.
    ASSERT_EQ(reader->GetAudioBuffer(at, part.data(), static_cast<DWORD>(part.size()), nullptr), S_OK) << at;
    EXPECT_EQ(0, std::memcmp(part.data(), all.data() + at * block, part.size())) << at;
  }
}

TEST(OggVorbisReader, ReadsLengthAndSeeksSampleExactly) {
  const auto path = (jxtest::ScratchDir() / "t.ogg").string();
  ASSERT_TRUE(readerfix::WriteOggVorbis(path, 2, 44100, 30000));
  AudioReaderHolder reader(JxCreateOggVorbisReader());
  ASSERT_EQ(reader->Open(path.c_str(), 0, 0, nullptr), S_OK);
  const JXAudioInfo info = AudioInfoOf(reader.reader);
  // Vorbis is lossy in its samples but exact in its length, so the full read below may insist on
  // S_OK.
  EXPECT_EQ(LONGLONG{info.llLength}, 30000);
  EXPECT_EQ(info.dwChannels, 2u);
  EXPECT_EQ(info.dwBitsPerSample, 16u);
  ExpectSeekedReadsMatch(reader.reader, info, true);
  // Damaged: the first page cut short.
  std::vector<uint8_t> bytes = jxtest::ReadFileBytes(path);
  bytes.resize(40);
  jxtest::WriteFileBytes(path, bytes);
  AudioReaderHolder bad(JxCreateOggVorbisReader());
  EXPECT_EQ(bad->Open(path.c_str(), 0, 0, nullptr), VFW_E_INVALID_FILE_FORMAT);
}

TEST(DecodingReader, OpensMp3ForImportAndSeeksConsistently) {
  const auto path = (jxtest::ScratchDir() / "t.mp3").string();
  ASSERT_TRUE(readerfix::WriteMp3(path, 2, 44100, 44100));
  IJXVovorAudioReader* raw = nullptr;
  JxImportFileInfo info;
  // Success is 1 and failure 0 here, not an HRESULT, so S_OK would be the wrong value to compare
  // with.
  ASSERT_EQ(OpenMP3ReaderForFile(path.c_str(), &raw, &info, nullptr, 0), 1);
  AudioReaderHolder reader(raw);
  EXPECT_EQ(info.typeCode, 53);
  EXPECT_EQ(info.flags, 0x200000A0u);
  EXPECT_EQ(info.channels, 2u);
  EXPECT_EQ(info.bytesPerSample, 2u);
  EXPECT_EQ(info.sampleRate, 44100u);
  // Two channels of two bytes make 4 bytes per frame. MP3 codes whole frames of samples and adds
  // padding, so the length only comes near the 44100 that were encoded.
  EXPECT_NEAR(static_cast<double>(info.lengthBytes) / 4, 44100, 2000);
  const JXAudioInfo ai = AudioInfoOf(reader.reader);
  EXPECT_EQ(ai.dwAudioType, static_cast<DWORD>(JX_AUDIOTYPE_MP3));
  ExpectSeekedReadsMatch(reader.reader, ai, false);
  std::vector<uint8_t> buffer(400);
  // Asks for 100 sample frames, which are 400 bytes at 4 bytes each. A null reader has to answer 0
  // rather than be called.
  EXPECT_EQ(ReadSampleDecoder(reader.reader, buffer.data(), 100, 400), 1);
  EXPECT_EQ(ReadSampleDecoder(nullptr, buffer.data(), 100, 400), 0);

  // An impossible address, not to be dereferenced. Since it is not null, the check after the
  // failed call proves that the function cleared the pointer.
  IJXVovorAudioReader* none = reinterpret_cast<IJXVovorAudioReader*>(1);
  const auto garbage = (jxtest::ScratchDir("g") / "x.mp3").string();
  jxtest::WriteFileText(garbage, "not a sound at all");
  EXPECT_EQ(OpenMP3ReaderForFile(garbage.c_str(), &none, nullptr, nullptr, 0), 0);
  EXPECT_EQ(none, nullptr);
}

TEST(DecodingReader, CompressedSoundOfAVideoSeeksToTheSameSamples) {
  const auto dir = jxtest::ScratchDir();
  for (const char* container : {"avi", "matroska"}) {
    readerfix::VideoRecipe recipe;
    recipe.container = container;
    recipe.audioCodec = "libmp3lame";
    recipe.frames = 100;  // four seconds: reads within it seek instead of decoding on
    // The container name doubles as the extension, so the second clip ends in .matroska and the
    // reader has to open it all the same.
    const auto path = (dir / (std::string("clip.") + container)).string();
    ASSERT_TRUE(readerfix::WriteVideo(path, recipe)) << container;
    AudioReaderHolder reader(JxCreateDecodingReader());
    ASSERT_EQ(reader->Open(path.c_str(), 0, 0, nullptr), S_OK) << container;
    const JXAudioInfo info = AudioInfoOf(reader.reader);
    ExpectSeekedReadsMatch(reader.reader, info, false);
  }
}

// One factory function has to serve three kinds of file. The 24-bit wave must keep its sample size
// rather than be reduced to 16 bits, and the MP3 must report its own type although it delivers
// 16-bit samples.
TEST(ACMReader, ChoosesTheReaderForTheFile) {
  const auto dir = jxtest::ScratchDir();
  const auto wav = (dir / "a.wav").string(), aif = (dir / "a.aif").string(), mp3 = (dir / "a.mp3").string();
  readerfix::WriteWav(wav, WavOf(24, 2));
  jxtest::WriteFileBytes(aif, readerfix::MakeAiff(AiffOf(16, 1)));
  ASSERT_TRUE(readerfix::WriteMp3(mp3, 1, 22050, 5000));
  struct Case {
    std::string path;
    DWORD bits;
    DWORD type;
  } cases[] = {{wav, 24, JX_AUDIOTYPE_PCM}, {aif, 16, JX_AUDIOTYPE_PCM}, {mp3, 16, JX_AUDIOTYPE_MP3}};
  for (const Case& c : cases) {
    AudioReaderHolder reader(CreateACMReader());
    ASSERT_EQ(reader->Open(c.path.c_str(), 0, 0, nullptr), S_OK) << c.path;
    EXPECT_EQ(reader->BeginAudioRead(0, 0), S_OK);
    const JXAudioInfo info = AudioInfoOf(reader.reader);
    EXPECT_EQ(info.dwBitsPerSample, c.bits);
    EXPECT_EQ(info.dwAudioType, c.type);
    std::vector<uint8_t> buffer(info.dwBlockAlign * 10);
    EXPECT_EQ(reader->GetAudioBuffer(0, buffer.data(), static_cast<DWORD>(buffer.size()), nullptr), S_OK);
    EXPECT_EQ(reader->EndAudioRead(), S_OK);
    // Closing comes before the holder's Release, so the reader has to cope with being released
    // after it was closed.
    EXPECT_EQ(reader->Close(), S_OK);
  }
  AudioReaderHolder reader(CreateACMReader());
  EXPECT_EQ(reader->Open((dir / "none.wav").string().c_str(), 0, 0, nullptr), JX_E_FILE_NOT_FOUND);
}

TEST(ACMReader, CompressedWaveDataIsDeliveredDecoded) {
  const auto dir = jxtest::ScratchDir();
  const struct {
    const char* codec;
    WORD tag;
  } cases[] = {{"adpcm_ima_wav", WAVE_FORMAT_DVI_ADPCM}, {"adpcm_ms", WAVE_FORMAT_ADPCM}, {"pcm_alaw", WAVE_FORMAT_ALAW},
               {"pcm_mulaw", WAVE_FORMAT_MULAW}};
  for (const auto& c : cases) {
    const auto path = (dir / (std::string(c.codec) + ".wav")).string();
    ASSERT_TRUE(readerfix::WriteEncodedAudio(path, "wav", c.codec, 1, 22050, 22050)) << c.codec;
    AudioReaderHolder own(JxCreateWaveReader());
    // The plain wave reader has to refuse these files. That shows the reader from CreateACMReader
    // gets the samples by decoding them, not by passing the stored bytes through.
    EXPECT_EQ(own->Open(path.c_str(), 0, 0, nullptr), VFW_E_UNSUPPORTED_AUDIO) << c.codec;
    AudioReaderHolder reader(CreateACMReader());
    ASSERT_EQ(reader->Open(path.c_str(), 0, 0, nullptr), S_OK) << c.codec;
    const JXAudioInfo info = AudioInfoOf(reader.reader);
    // The record describes two things at once: the source tag names the compression in the file,
    // while the sample size below is that of the decoded sound.
    EXPECT_EQ(info.dwSourceFormatTag, c.tag) << c.codec;
    EXPECT_EQ(info.dwBitsPerSample, 16u);
    // The tolerance is about 5 percent, as block-based codecs may round the length to whole
    // blocks.
    EXPECT_NEAR(static_cast<double>(info.llLength), 22050, 1100) << c.codec;
    ExpectSeekedReadsMatch(reader.reader, info, false);
  }
}

TEST(CDAudio, TracksOfASimulatedDiscReadThroughTrackFiles) {
  const auto dir = jxtest::ScratchDir();
  WavRecipe one = WavOf(16, 2), two = WavOf(16, 2);
  // A CD sector holds 44100 / 75 = 588 sample frames. These 1864 frames therefore take up four
  // sectors, the last one partly filled.
  one.frames = 588 * 3 + 100;  // a part sector at the end
  two.frames = 588 * 2;
  readerfix::WriteWav((dir / "one.wav").string(), one);
  readerfix::WriteWav((dir / "two.wav").string(), two);
  CSimulatedCDDrive drive;
  ASSERT_TRUE(drive.AddTrackFile((dir / "one.wav").string()));
  ASSERT_TRUE(drive.AddTrackFile((dir / "two.wav").string()));
  readerfix::WriteWav((dir / "mono.wav").string(), WavOf(16, 1));
  // CD sound is stereo, so a mono file must be turned down and must not become a track.
  EXPECT_FALSE(drive.AddTrackFile((dir / "mono.wav").string()));
  // The readers and GetCDTrackLengthMs find the drive through this setting. It points to a local
  // object, so it has to be cleared before the test ends.
  JxSetCDDrive(&drive);

  DWORD first = 0, count = 0;
  ASSERT_TRUE(drive.GetTrackExtent(2, &first, &count));
  // The second track begins after the pregap and the four sectors of the first: its part sector
  // counts as a whole one.
  EXPECT_EQ(first, JX_CD_PREGAP_SECTORS + 4);
  EXPECT_EQ(count, 2u);
  const auto cda = (dir / "Track02.cda").string();
  ASSERT_TRUE(JxWriteCDTrackFile(cda, JxCDTrackFile{1, 2, drive.GetVolumeSerial(), first, count}));
  EXPECT_EQ(jxtest::ReadFileBytes(cda).size(), JX_CD_TRACK_FILE_BYTES);
  // 1176 frames last 26.67 ms, which the integer division cuts to 26.
  EXPECT_EQ(GetCDTrackLengthMs(cda.c_str()), 588 * 2 * 1000 / 44100);
  // An unreadable track file: the drive's length of the track its name gives.
  const auto broken = (dir / "Track01.cda").string();
  jxtest::WriteFileText(broken, "xx");
  // The length comes from whole sectors: 4 * 588 = 2352 frames give 53 ms, whereas the 1864 frames
  // of the source file would give 42.
  EXPECT_EQ(GetCDTrackLengthMs(broken.c_str()), 588 * 4 * 1000 / 44100);

  AudioReaderHolder reader(JxCreateCDTrackReader());
  ASSERT_EQ(reader->Open(cda.c_str(), 0, 0, nullptr), S_OK);
  const JXAudioInfo info = AudioInfoOf(reader.reader);
  EXPECT_EQ(LONGLONG{info.llLength}, 588 * 2);
  EXPECT_EQ(ReadAllBytes(reader.reader, info), readerfix::MakePcm(two));
  // With the drive gone, the same valid track file can no longer be opened, and the result tells
  // this apart from a damaged file.
  JxSetCDDrive(nullptr);
  AudioReaderHolder noDrive(JxCreateCDTrackReader());
  EXPECT_EQ(noDrive->Open(cda.c_str(), 0, 0, nullptr), VFW_E_NOT_FOUND);
}

TEST(AudioHelpers, FormatNamesAndDurations) {
  EXPECT_STREQ(GetFormatName(WAVE_FORMAT_PCM), "PCM");
  EXPECT_STREQ(GetFormatName(WAVE_FORMAT_MPEGLAYER3), "MPEG Layer-3");
  EXPECT_STREQ(GetFormatName(0x1234), "Unknown");
  char text[32] = "unchanged";
  // 3723000 samples at 1000 per second are 3723 seconds: 3600 + 2 * 60 + 3.
  EXPECT_EQ(FormatDurationHMS(3723000, 1000, text, sizeof text), 0);
  EXPECT_STREQ(text, "1hr:2min:3sec");
  std::strcpy(text, "unchanged");
  // The text would take 14 bytes with its terminator, yet a size of 16 is refused: the function
  // asks for more room than this result needs. It then leaves the buffer untouched rather than
  // cutting the text short.
  FormatDurationHMS(3723000, 1000, text, 16);
  EXPECT_STREQ(text, "unchanged");
  // A rate of zero has no duration; the buffer stays as it was and no division takes place.
  FormatDurationHMS(5, 0, text, sizeof text);
  EXPECT_STREQ(text, "unchanged");
}

}  // namespace

namespace {

// Decodes the MP3 twice, once into a wave file and once directly through a decoding reader, and
// expects the same bytes from both. The upper-case extension of the source has to be accepted as
// well.
TEST(WavDecoding, Mp3DecodedIntoAWaveFileReadsBackTheSameSamples) {
  const auto dir = jxtest::ScratchDir();
  const auto mp3 = (dir / "song.MP3").string(), wav = (dir / "song.wav").string();
  ASSERT_TRUE(readerfix::WriteMp3(mp3, 2, 32000, 20000));
  JxImportFileInfo info;
  ASSERT_EQ(JxDecodeAudioFileToWav(mp3.c_str(), wav.c_str(), 0, &info), S_OK);
  EXPECT_EQ(info.sampleRate, 32000u);
  AudioReaderHolder decoded(JxCreateDecodingReader());
  ASSERT_EQ(decoded->Open(mp3.c_str(), 0, 0, nullptr), S_OK);
  AudioReaderHolder written(JxCreateWaveReader());
  ASSERT_EQ(written->Open(wav.c_str(), 0, 0, nullptr), S_OK);
  const JXAudioInfo wi = AudioInfoOf(written.reader);
  EXPECT_EQ(wi.dwSampleRate, 32000u);
  EXPECT_EQ(wi.dwChannels, 2u);
  const std::vector<uint8_t> fromWav = ReadAllBytes(written.reader, wi);
  // Sized after the wave file, so both buffers cover the same stretch of sound from the first
  // sample on.
  std::vector<uint8_t> fromMp3(fromWav.size());
  decoded->GetAudioBuffer(0, fromMp3.data(), static_cast<DWORD>(fromMp3.size()), nullptr);
  EXPECT_EQ(fromWav, fromMp3);

  // A wave file is not accepted as a source, and the refusal has to come without an empty target
  // being left in the folder.
  EXPECT_EQ(JxDecodeAudioFileToWav(wav.c_str(), (dir / "x.wav").string().c_str(), 0, nullptr),
            VFW_E_INVALID_FILE_FORMAT);
  EXPECT_FALSE(std::filesystem::exists(dir / "x.wav"));
  // An unwritable target leaves nothing behind and says so.
  EXPECT_TRUE(FAILED(JxDecodeAudioFileToWav(mp3.c_str(), (dir / "no" / "x.wav").string().c_str(), 0, nullptr)));
}

}  // namespace
