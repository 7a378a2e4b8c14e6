// A noise print taken from the lead-in of a real noisy clip (a wave file of
// the tone-plus-noise fixture) through the companion, and the denoiser
// cleaning the clip with it as much as with the print made by hand from the
// same lead-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <iostream>
#include <random>
#include <vector>

#include "audio/MovieFixture.h"
#include "audiofx/kernels/FftAccess.h"
#include "core/system/Requesters.h"
#include "core/samples/SamplePages.h"
#include "dsp/effects/SpectralEffects.h"
#include "dsp/effects/ToneAndNoiseFixture.h"
#include "dsp/fftengine/FftEngine.h"
#include "dsp/fftengine/MemoryTrack.h"
#include "dsp/noise/NoisePrintCompanion.h"
#include "dsp/noise/NoiseSampleStore.h"
#include "formats/services/FormatServices.h"
#include "model/insert/InsertServices.h"
#include "model/media/MediaProjekts.h"
#include "model/records/ProjectStoreServices.h"
#include "platform/ui/UiTest.h"
#include "project/load/ProjectFiles.h"
#include "records/Sample.h"
#include "support/ModelServiceSets.h"
#include "support/TestSupport.h"

namespace {

using audiotest::kRate;
constexpr int32_t kSeconds = 6;
// The print's stretch, the first two of the clip's six seconds. Noise is measured from second 4
// on, well away from it.
constexpr int32_t kLeadIn = 2 * kRate;
// Frame length shared by engine, denoiser and the hand-made analysis; a print holds N / 2 values.
constexpr int32_t N = 2048;

std::vector<int16_t> ToneAndNoise() { return dsptest::ToneAndNoise(kRate, kSeconds, kLeadIn); }
double NoiseDb(const std::vector<double>& x, size_t from) { return dsptest::NoiseDbOutsideTone(x, from, kRate); }

// Runs the engine and its noise print companion on real clips and a real sample store. The service
// sets swapped in by SetUp are shared beyond the fixture, so the old ones are kept as members and
// restored afterwards.
class NoisePrintTake : public audiotest::MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    // Stored samples are read back through the project files.
    savedStore_ = ProjectStoreServiceSlot().Get();
    savedInsert_ = SetInsertServices(InsertServices{});
    savedModel_ = CurrentModelServiceSets();
    InstallFormatServices();
    InstallProjectFileServices();
    InstallNoisePrintCompanion();
    JxClearFileDialogLog();
  }
  void TearDown() override {
    // Drops answers a test left unused, so that they cannot feed a dialog in the next one.
    JxScriptFileDialogAnswers({});
    SetSpectralCompanionMaker(nullptr);
    ProjectStoreServiceSlot().Update([&](ProjectStoreServices& s) { s = savedStore_; });
    SetInsertServices(savedInsert_);
    ExchangeModelServiceSets(savedModel_);
    MovieTest::TearDown();
  }
  ProjectStoreServices savedStore_;
  InsertServices savedInsert_;
  ModelServiceSets savedModel_;
  // The engine's offline mono run over the clip with `print` as its noise
  // print; the cleaned samples.
  std::vector<double> Clean(const std::vector<int16_t>& mono, const std::vector<float>& print) {
    std::vector<ProjektInfo*> owned;
    SampleInfo* track = dsptest::NewMemorySample(static_cast<int32_t>(mono.size()), 16, kRate, false, &owned);
    if (!track) return {};
    dsptest::PutTrackValues(track, mono);
    // Two passes are needed: a short one without a denoiser builds the buffers, then the print and
    // the denoiser are put in and the whole clip is run. The second pass calls AllocateBuffers
    // again with the same lengths, and the print has to survive that to have an effect.
    CFFTMBFX engine(kEngineCompound, 1, 1, N);
    Prepare(engine, track, 10);
    std::copy(print.begin(), print.end(), engine.m_pDenoiseState->print);
    auto* settings = new CCompoundDenoisDehiss(203);
    settings->Denoiser()->SetParameterValueById(0, 50.0f, false, false);
    settings->Denoiser()->SetParameterValueById(1, 40.0f, false, false);
    settings->Denoiser()->SetParameterValueById(26, 0.0f, false, false);
    settings->Denoiser()->SetParameterValueById(27, 0.0f, false, false);
    settings->Denoiser()->SetModeFlags(0, false);
    engine.m_pDenoiserEffect = settings->Denoiser();
    Prepare(engine, track, static_cast<int32_t>(mono.size()));
    // The engine lives until the end of the method, so it must let go of the denoiser before the
    // effect that owns it is closed.
    engine.m_pDenoiserEffect = nullptr;
    settings->CloseEffect();
    std::vector<double> out;
    // The engine has cleaned the track in place. Dividing by 32767 puts full scale at 1, as is
    // done for the uncleaned input, so the noise levels can be compared.
    for (int16_t v : dsptest::GetTrackValues<int16_t>(track)) out.push_back(v / 32767.0);
    for (ProjektInfo* p : owned) DeleteProjekt(p);
    return out;
  }
  // Sets both the signal and the noise frame length to N, builds the buffers and runs `length`
  // samples of the track offline. The lengths must be set before AllocateBuffers, which is given
  // no sizes of its own. Called with 10 samples it serves just to get an engine ready.
  static void Prepare(CFFTMBFX& engine, SampleInfo* track, int32_t length) {
    engine.m_pFrameSetup->frameLength = N;
    engine.m_pFrameSetup->windowCode = 3;
    engine.m_pNoiseFrameSetup->frameLength = N;
    engine.AllocateBuffers();
    engine.m_pRunState->realTime = 0;
    engine.ProcessSpectralBlocks(track, nullptr, 3, 0, nullptr, 0, 1, length, 0, static_cast<int32_t>(track->si_Length),
                                 1, 1, 0, 0, 2, nullptr);
  }
};

}  // namespace

TEST_F(NoisePrintTake, APrintTakenFromTheLeadInCleansTheClipAsTheHandMadeOneDoes) {
  const std::vector<int16_t> mono = ToneAndNoise();
  SampleInfo* source = NewSource("noisy", mono, 1);
  ASSERT_NE(source, nullptr);
  ProjektInfo* clip = media_.back();

  // The companion of an engine whose windows are built takes the lead-in.
  std::vector<ProjektInfo*> owned;
  // The scratch track feeds the short preparing run, so the clip itself is not touched before its
  // print is taken.
  SampleInfo* scratch = dsptest::NewMemorySample(kRate, 16, kRate, false, &owned);
  CFFTMBFX engine(kEngineCompound, 1, 1, N);
  Prepare(engine, scratch, 10);
  auto* compound = new CCompoundDenoisDehiss(203);
  CAudioEffect* denoiser = compound->Denoiser();
  engine.m_pDenoiserEffect = denoiser;
  auto* companion = dynamic_cast<CDSP1*>(engine.m_pNoiseDialog);
  ASSERT_NE(companion, nullptr);
  // The length comes from the same helpers that turn a range into a print length, and must equal
  // the lead-in exactly, or the hand-made print below would average other samples.
  const int32_t length = NoisePrintSampleCount(kRate, NoisePrintLengthTenths(0.0f, 20000.0f));
  ASSERT_EQ(length, kLeadIn);
  ProjektInfo* sample = companion->TakeNoisePrintFromStretch(clip, 0, length);
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(companion->m_pOwnNoisePrintSample, sample);
  EXPECT_EQ(companion->SelectedName(), "NoisePrint");
  // A copy, since the engine's print buffer is working state that later steps may change.
  std::vector<float> taken(engine.m_pDenoiseState->print, engine.m_pDenoiseState->print + N / 2);
  // The denoiser holds it in both channel prints and their backups.
  for (int32_t id : {11, 12, 13, 14, 15, 16}) {
    const float* buffer = denoiser->GetParameterFloatBuffer(id, N / 2);
    ASSERT_NE(buffer, nullptr) << id;
    EXPECT_EQ(std::vector<float>(buffer, buffer + N / 2), taken) << id;
  }
  // Unhooked before the effect closes, as the engine is still used below for its window.
  engine.m_pDenoiserEffect = nullptr;
  compound->CloseEffect();

  // The print made by hand from the same lead-in, through the same window.
  const WolaState* w = engine.m_pBlockState;
  const int32_t h = w->h;
  std::vector<double> sum(N / 2, 0.0);
  int32_t count = 0;
  // Frames are centred N / 2 = 1024 samples apart, from the first centre with a full half window
  // before it to the last with one behind it, so no frame reaches outside the lead-in. The loop
  // header also counts them for the mean.
  for (int32_t centre = h; centre + h < kLeadIn; centre += N / 2, ++count) {
    std::vector<float> frame(N + 2, 0.0f);
    // The window is longer than the transform may be, so weighted samples N apart are added into
    // one point. The window's centre is at index 2N of the analysis table. Folding by absolute
    // position merely rotates the frame, which changes phases but not the magnitudes summed below.
    for (int32_t j = -h; j < h; ++j) frame[(centre + j) % N] += mono[centre + j] * w->analysis[2 * N + j];
    RealFftForward(frame.data(), N);
    // Magnitudes are averaged, not powers; the mean of squares would give a different print. Bin k
    // lies at floats 2k and 2k + 1, which is why the frame has N + 2 floats.
    for (int32_t k = 0; k < N / 2; ++k) sum[k] += std::hypot(frame[2 * k], frame[2 * k + 1]);
  }
  std::vector<float> byHand(N / 2);
  for (int32_t k = 0; k < N / 2; ++k) byHand[k] = static_cast<float>(sum[k] / count);
  // One part in a thousand, plus a small fixed allowance for bins close to zero, where a relative
  // limit alone would be too tight.
  for (int32_t k = 0; k < N / 2; ++k) ASSERT_NEAR(taken[k], byHand[k], 1e-3 * byHand[k] + 1e-3) << k;
  for (ProjektInfo* p : owned) DeleteProjekt(p);

  std::vector<double> input(mono.begin(), mono.end());
  for (double& v : input) v /= 32767.0;
  const double before = NoiseDb(input, 4 * kRate);
  const double withTaken = NoiseDb(Clean(mono, taken), 4 * kRate);
  const double withHand = NoiseDb(Clean(mono, byHand), 4 * kRate);
  std::cout << "noise floor: input " << before << " dBFS, taken print " << withTaken << " dBFS, hand-made print "
            << withHand << " dBFS\n";
  // Levels are in dB, so lower is quieter: the noise must fall by at least 12 dB, and the two
  // prints must agree within half a dB.
  EXPECT_LE(withTaken, before - 12.0);
  EXPECT_NEAR(withTaken, withHand, 0.5);
  // The sample is given up with the companion's next take or release.
  companion->ReleaseOwnNoisePrintSample();
  EXPECT_EQ(FindNoiseSampleProjekt(), nullptr);
}

TEST_F(NoisePrintTake, APrintTakenSavedAndReadBackFromTheStoreCleansTheClipAsTheTakenOne) {
  const std::vector<int16_t> mono = ToneAndNoise();
  ASSERT_NE(NewSource("noisy", mono, 1), nullptr);
  ProjektInfo* clip = media_.back();
  std::vector<ProjektInfo*> owned;
  SampleInfo* scratch = dsptest::NewMemorySample(kRate, 16, kRate, false, &owned);
  CFFTMBFX engine(kEngineCompound, 1, 1, N);
  Prepare(engine, scratch, 10);
  auto* compound = new CCompoundDenoisDehiss(203);
  engine.m_pDenoiserEffect = compound->Denoiser();
  auto* companion = dynamic_cast<CDSP1*>(engine.m_pNoiseDialog);
  ASSERT_NE(companion, nullptr);
  EXPECT_FALSE(companion->HasOwnNoisePrintSample());
  // With no sample taken the save gives up before the file dialog, which the empty dialog log
  // confirms.
  EXPECT_FALSE(companion->SaveNoisePrintSample());  // nothing taken: nothing asked
  EXPECT_TRUE(JxFileDialogLog().empty());

  ASSERT_NE(companion->TakeNoisePrintFromStretch(clip, 0, kLeadIn), nullptr);
  ASSERT_TRUE(companion->HasOwnNoisePrintSample());
  const std::vector<float> taken(engine.m_pDenoiseState->print, engine.m_pDenoiseState->print + N / 2);

  // The user picks another folder and a name with a folder part: only the
  // name is kept, and the sample goes into the store.
  const std::filesystem::path elsewhere = jxtest::ScratchDir("elsewhere");
  // The folder string ends in a separator; parent_path removes it, so the result can be compared
  // with the parent of a file. The dialog's initial folder is treated the same way.
  const std::filesystem::path store = std::filesystem::path(NoiseSampleStoreFolder()).parent_path();
  JxScriptFileDialogAnswers({{true, {(elsewhere / "Lead_In_User.hdp").string()}, 0}});
  ASSERT_TRUE(companion->SaveNoisePrintSample());
  ASSERT_EQ(JxFileDialogLog().size(), 1u);
  EXPECT_TRUE(JxFileDialogLog()[0].save);
  EXPECT_EQ(JxFileDialogLog()[0].file, "PrivateNoisePrintSample.hdp");
  EXPECT_EQ(std::filesystem::path(JxFileDialogLog()[0].initialDir).parent_path(), store);
  // The folder picked by the user has no say in where the sample goes.
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
  const std::filesystem::path wave = store / "Lead_In_User.wav";
  ASSERT_TRUE(std::filesystem::exists(wave));
  // With its media project file, which names the wave.
  const std::vector<uint8_t> project = jxtest::ReadFileBytes(store / "Lead_In_User.HDP");
  EXPECT_NE(std::string(project.begin(), project.end()).find(wave.string()), std::string::npos);
  // The wave file as stored: mono 16-bit at the clip's rate, the lead-in's
  // samples after the 44-byte header (the project's info chunks follow).
  const std::vector<uint8_t> bytes = jxtest::ReadFileBytes(wave);
  ASSERT_GE(bytes.size(), 44u + 2u * kLeadIn);
  // Wave fields are little-endian: the low byte comes first, and a 32-bit value is two such
  // halves.
  auto u16 = [&](size_t at) { return static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8); };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  // The RIFF size leaves out its own tag and length field, 8 bytes. Below, format 1 is PCM,
  // followed by one channel, the clip's rate and 16 bits; the data size is two bytes per sample,
  // so further chunks after the samples do not count in it.
  EXPECT_EQ(u32(4), bytes.size() - 8);
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 12), "WAVE");
  EXPECT_EQ(u16(20), 1u);
  EXPECT_EQ(u16(22), 1u);
  EXPECT_EQ(u32(24), static_cast<uint32_t>(kRate));
  EXPECT_EQ(u16(34), 16u);
  EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
  EXPECT_EQ(u32(40), 2u * kLeadIn);
  // First, second, middle and last sample: enough to notice a shifted or shortened copy.
  for (int32_t i : {0, 1, kLeadIn / 2, kLeadIn - 1})
    EXPECT_EQ(static_cast<int16_t>(u16(44 + 2 * static_cast<size_t>(i))), mono[static_cast<size_t>(i)]) << i;

  // The list offers it after the noise print; the taken sample is given up
  // and the stored one chosen: read from its file and analysed again.
  const int32_t print = companion->List().FindStringExact(kNoiseSampleListId, -1, kNoisePrintEntry);
  const int32_t stored = companion->List().FindStringExact(kNoiseSampleListId, -1, "Lead_In_User");
  ASSERT_GE(stored, 0);
  EXPECT_EQ(stored, print + 1);
  companion->ReleaseOwnNoisePrintSample();
  // Clearing the print, after the taken sample is released, makes sure that the values compared
  // below were analysed from the stored file and are not left over.
  std::fill(engine.m_pDenoiseState->print, engine.m_pDenoiseState->print + N / 2, 0.0f);
  companion->List().SetCurSel(kNoiseSampleListId, stored);
  companion->ApplySelectedNoisePrint();
  ASSERT_NE(companion->m_pCurrentNoiseSample, nullptr);
  const std::vector<float> readBack(engine.m_pDenoiseState->print, engine.m_pDenoiseState->print + N / 2);
  for (int32_t k = 0; k < N / 2; ++k) ASSERT_NEAR(readBack[static_cast<size_t>(k)], taken[static_cast<size_t>(k)],
                                                  1e-3 * taken[static_cast<size_t>(k)] + 1e-3) << k;
  engine.m_pDenoiserEffect = nullptr;
  compound->CloseEffect();
  for (ProjektInfo* p : owned) DeleteProjekt(p);

  std::vector<double> input(mono.begin(), mono.end());
  for (double& v : input) v /= 32767.0;
  const double before = NoiseDb(input, 4 * kRate);
  const double withTaken = NoiseDb(Clean(mono, taken), 4 * kRate);
  const double withStored = NoiseDb(Clean(mono, readBack), 4 * kRate);
  std::cout << "noise floor: input " << before << " dBFS, taken print " << withTaken << " dBFS, stored print "
            << withStored << " dBFS\n";
  // The stored print has to pass the same 12 dB mark as a fresh one, so the way through the file
  // costs no cleaning.
  EXPECT_LE(withStored, before - 12.0);
  EXPECT_NEAR(withStored, withTaken, 0.5);
}

TEST_F(NoisePrintTake, ASavedNameIsCleanedIntoTheStoreOrRefusedAndAnExistingSampleIsKeptUnlessTheUserAgrees) {
  const std::vector<int16_t> mono = ToneAndNoise();
  ASSERT_NE(NewSource("noisy", mono, 1), nullptr);
  ProjektInfo* clip = media_.back();
  // The engine is not run here and has no windows built; the test needs the companion's sample,
  // not its spectrum.
  CFFTMBFX engine(kEngineCompound, 1, 1, N);
  auto* companion = dynamic_cast<CDSP1*>(engine.m_pNoiseDialog);
  ASSERT_NE(companion, nullptr);
  ASSERT_NE(companion->TakeNoisePrintFromStretch(clip, 0, 4800), nullptr);
  const std::filesystem::path store = std::filesystem::path(NoiseSampleStoreFolder()).parent_path();
  // The folder above the store, searched later for wave files that landed in the wrong place.
  const std::filesystem::path home = store.parent_path();
  const std::string elsewhere = jxtest::ScratchDir("elsewhere").string();
  struct Case {
    std::string chosen;  // the path the dialog answers
    const char* stored;  // the wave file in the store, or null: refused
  };
  // Folder parts and leading dots are removed from the answer, then the extension. "..hidden.wav"
  // becomes hidden.wav and ".hdp" becomes the name hdp, while ".." has nothing left and is
  // refused.
  for (const Case& c : {Case{elsewhere + "/..hidden.wav", "hidden.wav"}, Case{"..", nullptr}, Case{"/x/.hdp", "hdp.wav"},
                        Case{"/x/../..", nullptr},
                        Case{"Hiss_User.HDP", "Hiss_User.wav"}}) {
    SCOPED_TRACE(c.chosen);
    // A fresh requester script for each case, so that a refusal can be counted as exactly one
    // message.
    ScriptedRequesters requesters;
    JxScriptFileDialogAnswers({{true, {c.chosen}, 0}});
    EXPECT_EQ(companion->SaveNoisePrintSample(), c.stored != nullptr);
    if (c.stored) {
      EXPECT_TRUE(std::filesystem::exists(store / c.stored));
    } else {
      EXPECT_EQ(requesters.Shown().size(), 1u);
    }
  }
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
  // Nothing was written beside the store.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home)) {
    if (entry.is_regular_file() && entry.path().extension() == ".wav") {
      EXPECT_EQ(entry.path().parent_path(), store) << entry.path();
    }
  }
  // An existing sample is overwritten only when the user agrees.
  auto dataBytes = [&] {
    // Reads the data size at offset 40 of the wave header, low byte first. A file too short for a
    // header counts as 0.
    const std::vector<uint8_t> b = jxtest::ReadFileBytes(store / "Hiss_User.wav");
    return b.size() < 44 ? 0u : static_cast<uint32_t>(b[40] | b[41] << 8 | b[42] << 16 | b[43] << 24);
  };
  ASSERT_EQ(dataBytes(), 2u * 4800u);
  // The new take is twice as long, so the data size tells which one is in the file: 9600 bytes for
  // the first, 19200 for the second.
  ASSERT_NE(companion->TakeNoisePrintFromStretch(clip, 0, 9600), nullptr);
  {
    ScriptedRequesters requesters;
    // Answer 2 declines the overwrite: the save reports false and the file keeps the 4800 samples.
    // Answer 1 in the next block agrees, and the same call then replaces them.
    requesters.QueueAnswer(2);
    JxScriptFileDialogAnswers({{true, {"Hiss_User.hdp"}, 0}});
    EXPECT_FALSE(companion->SaveNoisePrintSample());
    EXPECT_EQ(dataBytes(), 2u * 4800u);
  }
  {
    ScriptedRequesters requesters;
    requesters.QueueAnswer(1);
    JxScriptFileDialogAnswers({{true, {"Hiss_User.hdp"}, 0}});
    EXPECT_TRUE(companion->SaveNoisePrintSample());
    EXPECT_EQ(dataBytes(), 2u * 9600u);
  }
  // A cancelled dialog writes nothing.
  JxScriptFileDialogAnswers({{false, {}, 0}});
  EXPECT_FALSE(companion->SaveNoisePrintSample());
  companion->ReleaseOwnNoisePrintSample();
}
