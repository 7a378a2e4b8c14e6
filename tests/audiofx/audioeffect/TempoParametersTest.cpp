/*
 * Checks how tempo, pitch and resample settings are read from and written to effect chains, object
 * entries and a movie. The fixture registers small effects that just hold parameters, so the usual
 * factory and chain rows yield chains whose values can be set and read back without any audio. The
 * setters take the address of a chain pointer and may put a working copy there; pointers to
 * members found earlier then belong to the kept original and have to be looked up again. The tests
 * end by giving back what they made: chains through CloseEffect, after any backup is discarded,
 * and the chains of entries through their own free call.
 */
#include "audiofx/audioeffect/TempoParameters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "audiofx/audioeffect/AudioEffChain.h"
#include "audiofx/audioeffect/ChainServices.h"
#include "audiofx/audioeffect/CompoundChain.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/EffectPersistence.h"
#include "audiofx/audioeffect/ModelChains.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "project/riff/RiffFile.h"
#include "records/Sample.h"
#include "support/TestSupport.h"

using namespace afx;
namespace fs = std::filesystem;

namespace {

// The tempo family as the chains hold it: a tempo/pitch effect (148) and a
// resample effect (149) inside their container (150), and the sample-rate
// adaption (156).
class SpeedEffect : public CAudioEffect {
 public:
  // Ids are not positions: id 2 is unused, so the algorithm is the third parameter added but
  // answers to id 3. The inverse resample effect gets the tempo factor alone, which leaves it with
  // a parameter count of 1.
  explicit SpeedEffect(int32_t type) : CAudioEffect(0, AFX_PROPERTY_SUPPORT_SYNCHRON) {
    SetTypeId(type);
    AddParameter(0, "tempo factor", 0.25f, 4.0f, 1.0f, 0);
    if (type != kInverseResampleEffect) {
      AddParameter(1, "pitch factor", -12.0f, 12.0f, 0.0f, 0);
      AddParameter(3, "algorithm", 0.0f, 8.0f, 0.0f, 0);
    }
  }
  // The comparison with the neutral values 1 and 0 is exact, so a tempo only a hair away from 1
  // still counts as work. The count is tested first because an effect with a single parameter has
  // no pitch to ask for.
  bool IsProcessingNeeded(bool) override {
    return GetParameterValueById(0) != 1.0f || (GetParameterCount() > 1 && GetParameterValueById(1) != 0.0f);
  }
};

// Parameter 5 tells which of the two members is in use: 0, the initial value, for tempo/pitch and
// 1 for resample. The switches of the members have to agree with it, so a new container starts
// with 148 selected and 149 off.
class SpeedContainer : public CCompoundEffChain {
 public:
  SpeedContainer() : CCompoundEffChain(kTempoPitchResampleContainer, 0, AFX_PROPERTY_SUPPORT_SYNCHRON) {
    AddParameter(5, "effect selection", 0.0f, 1.0f, 0.0f, 0);
    AddEffect(new SpeedEffect(kTempoPitchEffect));
    // The member not selected has nothing to do.
    auto* resample = new SpeedEffect(kResampleEffect);
    resample->SetEffectOn(false, false, false);
    AddEffect(resample);
  }
};

// A request for the container builds both members along with it; the other types come as one bare
// effect.
CAudioEffect* MakeSpeed(int32_t type, const AudioEffectOwner*) {
  if (type == kTempoPitchResampleContainer) return new SpeedContainer;
  return new SpeedEffect(type);
}

// Gives the effect back when the test's scope ends, also when a failed ASSERT leaves the test
// early. It copies the pointer when it is made and does not follow a slot that later receives a
// working copy, so tests that pass a slot to the setters close it by hand.
struct Closer {
  CAudioEffect* effect;
  ~Closer() {
    if (effect) effect->CloseEffect();
  }
};

class TempoParametersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallAudioEffectTypes();
    // With these entries, chains made from the rows get the small effects above for the tempo
    // family, including chains that the setters and loaders build themselves.
    for (int32_t type : {148, 149, 150, 156}) RegisterAudioEffectType(type, {&MakeSpeed, kPresetNone, false, nullptr});
    InstallAudioEffectChainServices();
  }
  void TearDown() override { UninstallAudioEffectChainServices(); }

  // FindFirstEff may answer the chain it was asked on, which is not a member; that becomes null
  // here so that a plain null check is enough. The tests count on 0x40 to find members that are
  // switched off, such as 149 in a new container.
  static CAudioEffect* Member(CAudioEffect* chain, int32_t type) {
    CAudioEffect* found = chain->FindFirstEff(type, 0x40);
    return found == chain ? nullptr : found;
  }
};

}  // namespace

// The names follow the German scale, where H lies between B and C, and the sharp sign comes first.
// From E, 3 semitones lead over F and #F to G. A shift of 12 comes back to the same key, while 13
// leaves A alone instead of moving it to #A.
TEST(KeyNames, MoveByWholeSemitones) {
  struct Case {
    const char* name;
    double semitones;
    const char* result;
  };
  // A shift close to a whole number is taken as that number: 2.05 from E counts as 2 and gives #F.
  // A name that is no key, such as X, passes through unchanged.
  const Case cases[] = {{"E", 3, "G"},   {"H", 1, "C"},    {"C", -1, "H"}, {"#F", 12, "#F"}, {"B", 1, "H"},
                        {"E", 2.5, ""},  {"E", 2.05, "#F"}, {"X", 1, "X"},  {"A", 0, "A"},    {"A", 13, "A"}};
  for (const Case& c : cases) {
    // The name is rewritten in place and may grow, as from E to #F, so the call needs a writable
    // buffer with room to spare.
    char name[8] = {};
    std::strcpy(name, c.name);
    TransposeKeyName(name, c.semitones);
    EXPECT_STREQ(name, c.result) << c.name << " " << c.semitones;
  }
  // No distance between keys can be 99, so a call that failed to write its result would show.
  int32_t distance = 99;
  EXPECT_TRUE(GetKeyDistance("C", "D", &distance));
  EXPECT_EQ(distance, 2);
  EXPECT_TRUE(GetKeyDistance("C", "A", &distance));
  // The shorter way round is taken: A lies nine semitones above C but three below it, hence -3 and
  // not 9.
  EXPECT_EQ(distance, -3);
  EXPECT_FALSE(GetKeyDistance("", "A", &distance));
}

TEST(BlockLengths, AreScaledByTheInverseFactorWithinTheirLimits) {
  const struct {
    int32_t length;
    double factor;
    int32_t minimum;
    bool noLimit;
    int32_t result;
  } cases[] = {{1000, 2.0, 0, false, 500}, {1000, 0.5, 0, false, 2000}, {100, 4.0, 64, false, 64},
               {20000, 0.5, 0, false, 32768}, {20000, 0.5, 0, true, 40000}, {777, 0.0000001, 0, false, 777}};
  for (const auto& c : cases) {
    int32_t length = c.length;
    ScaleBlockLength(&length, c.factor, c.minimum, c.noLimit);
    EXPECT_EQ(length, c.result) << c.length << " / " << c.factor;
  }
}

TEST_F(TempoParametersTest, ReadingChoosesTheEffectsByTheFlags) {
  CAudioEffect* chain = CreateEffectChainFromTypes(kObjectChainRows[0], ChainRowLength(kObjectChainRows[0]), nullptr);
  Closer closer{chain};
  CAudioEffect* container = Member(chain, 150);
  ASSERT_NE(container, nullptr);
  Member(container, 148)->SetParameterValueById(0, 1.5f, false, false);
  Member(container, 148)->SetParameterValueById(1, 2.0f, false, false);
  Member(chain, 156)->SetParameterValueById(0, 0.5f, false, false);
  double tempo = 0, pitch = 0;
  // Flags of 0 multiply what the chain holds: 1.5 in the container times 0.5 in the sample-rate
  // adaption makes 0.75.
  EXPECT_TRUE(GetAFXChainTSPSResParams(chain, &tempo, &pitch, 0));  // the total
  EXPECT_DOUBLE_EQ(tempo, 0.75);
  EXPECT_DOUBLE_EQ(pitch, 2.0);
  // Both flags together do not mean the product of both effects. The answer is the container's
  // 1.5; the total has to be asked for with 0.
  EXPECT_TRUE(GetAFXChainTSPSResParams(chain, &tempo, &pitch, TSPS_RES_FLAG_USER_DEFINED_EFFECT |
                                                                     TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION));
  EXPECT_DOUBLE_EQ(tempo, 1.5);  // the container alone
  EXPECT_TRUE(GetAFXChainTSPSResParams(chain, &tempo, nullptr, TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION));
  EXPECT_DOUBLE_EQ(tempo, 0.5);
  // A switched-off member counts only with 0x40.
  Member(chain, 156)->SetEffectOn(false, true, false);
  EXPECT_FALSE(GetAFXChainTSPSResParams(chain, &tempo, nullptr, TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION));
  // The result is written even when the call returns false: it goes back to the neutral 1 and does
  // not keep the 0.5 of the call before. A null chain is answered in the same way below.
  EXPECT_DOUBLE_EQ(tempo, 1.0);
  GetAFXChainTSPSResParams(chain, &tempo, nullptr, TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION | 0x40);
  EXPECT_DOUBLE_EQ(tempo, 0.5);
  EXPECT_FALSE(GetAFXChainTSPSResParams(nullptr, &tempo, &pitch, 0));
  EXPECT_DOUBLE_EQ(tempo, 1.0);
}

TEST_F(TempoParametersTest, SettingWorksOnABackupAndRoundsNearValues) {
  CAudioEffect* slot = CreateEffectChainFromTypes(kObjectChainRows[0], ChainRowLength(kObjectChainRows[0]), nullptr);
  CAudioEffect* original = slot;
  EXPECT_TRUE(SetAFXChainTSPSResParams(&slot, 2.0, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT | 0x4 | 0x1));
  EXPECT_NE(slot, original);  // a working copy stands in
  ASSERT_TRUE(slot->HasAudioEffectBackup());
  EXPECT_EQ(slot->GetBackupRecord()->kept, original);
  // Looked up in the working copy, after the swap. The next set goes on in this same copy, so the
  // pointer stays good and shows the second value as well.
  CAudioEffect* tempoPitch = Member(Member(slot, 150), 148);
  EXPECT_FLOAT_EQ(tempoPitch->GetParameterValueById(0), 2.0f);
  EXPECT_TRUE(tempoPitch->IsEffectOn(false));
  // 1.0000005 is still distinct from 1 as a float, whose steps there are about 1.2e-7. Without the
  // rounding the exact comparison in IsProcessingNeeded would find work to do.
  EXPECT_TRUE(SetAFXChainTSPSResParams(&slot, 1.0000005, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT | 0x4 | 0x1));
  EXPECT_EQ(tempoPitch->GetParameterValueById(0), 1.0f);
  EXPECT_FALSE(tempoPitch->IsEffectOn(false));  // nothing left to do
  // The resample effect through 0x8 sets the selection.
  EXPECT_TRUE(SetAFXChainTSPSResParams(&slot, 0.8, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT | 0x8 | 0x4));
  EXPECT_FLOAT_EQ(Member(slot, 150)->GetParameterValueById(5), 1.0f);
  EXPECT_FLOAT_EQ(Member(Member(slot, 150), 149)->GetParameterValueById(0), 0.8f);
  CAudioEffect* plain = new CAudioEffChain;
  EXPECT_FALSE(SetAFXChainTSPSResParams(&plain, 2.0, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT));  // no container
  // The call was given the address of plain and may have put a working copy there before it found
  // no container, so a backup is discarded if there is one.
  plain->GetBackupRecord() ? plain->DiscardAudioEffectBackup() : 0;
  plain->CloseEffect();
  // The original sits in the backup record, so the test does not close it itself. The record goes
  // first, while the copy that carries it still exists; then the copy is closed.
  slot->DiscardAudioEffectBackup();
  slot->CloseEffect();
}

// Algorithm flags and parameter 3 are two ways of saying the same thing: value 2 of the
// tempo/pitch effect reads back as 0x4, and setting 0x100 arrives as value 1 in the resample
// effect. Choosing an algorithm of the other member therefore also moves the selection and the
// switches.
TEST_F(TempoParametersTest, TheResampleAlgorithmSwitchesTheTempoPitchEffectOff) {
  CAudioEffect* slot = CreateEffectChainFromTypes(kObjectChainRows[0], ChainRowLength(kObjectChainRows[0]), nullptr);
  CAudioEffect* container = Member(slot, 150);
  Member(container, 148)->SetParameterValueById(3, 2.0f, false, false);
  Member(container, 149)->SetEffectOn(false, true, false);
  EXPECT_EQ(GetAFXChainTSPSResAlgorithmFlags(slot), 0x4u);
  EXPECT_TRUE(SetAFXChainTSPSResAlgorithm(&slot, 0x100, 0));
  // The container found before the call may belong to the original kept in the backup, so it is
  // looked up again through the slot.
  container = Member(slot, 150);
  EXPECT_FLOAT_EQ(container->GetParameterValueById(5), 1.0f);
  EXPECT_FALSE(Member(container, 148)->IsEffectOn(false));
  EXPECT_FLOAT_EQ(Member(container, 149)->GetParameterValueById(3), 1.0f);
  EXPECT_TRUE(slot->HasStateFlag(EFFECT_RESTART_REQUESTED));
  EXPECT_FALSE(SetAFXChainTSPSResAlgorithm(&slot, 0x40, 0));  // no such algorithm
  slot->DiscardAudioEffectBackup();
  slot->CloseEffect();
}

TEST_F(TempoParametersTest, AMasterTempoOtherThanOneStaysAWarning) {
  ProjektInfo movie{};
  movie.pi_Type = PROJEKT_MOVIE;
  ASSERT_TRUE(InitMasterAudioFX(&movie));
  // The master takes no tempo factor here: the call returns false and the factor read back is
  // still 1, not 1.5.
  EXPECT_FALSE(SetProjectTSPSResParams(&movie, 1.5, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT | 0x4 | 0x1));
  EXPECT_DOUBLE_EQ(GetProjectTempoFactor(&movie, 0), 1.0);
  DropMasterAudioFX(&movie);
}

// A MIDI object, marked by kind 0x8, needs no effect chain for its speed. Its total is measured
// against 120 BPM: 90 / 120 = 0.75. This splits into the user's part, 90 / 100 = 0.9 against the
// movie, and the movie's part, 100 / 120; their product is the total again. The pitch is the
// entry's transposition.
TEST_F(TempoParametersTest, AMidiObjectsTempoComesFromItsBeatsPerMinute) {
  ProjektInfo movie{};
  movie.pi_Type = PROJEKT_MOVIE;
  movie.pi_BPMInitial = 100.0;
  movie.pi_BPM = 100.0;
  SampleInfo source{};
  source.si_Kind = 0x8;
  PlayListEntry object{};
  object.ple_SourceSample = &source;
  object.ple_BPM = 90.0f;
  object.ple_Transpose = -2;
  double tempo = 0, pitch = 0;
  EXPECT_TRUE(GetPlayListEntryTSPSResParams(&object, &tempo, &pitch, TSPS_RES_FLAG_TOTAL_FACTORS, &movie));
  EXPECT_DOUBLE_EQ(tempo, 0.75);
  EXPECT_DOUBLE_EQ(pitch, -2.0);
  EXPECT_NEAR(afx::GetPlayListEntryTempoFactor(&object, TSPS_RES_FLAG_USER_DEFINED_EFFECT, &movie), 0.9, 1e-6);
  EXPECT_NEAR(afx::GetPlayListEntryTempoFactor(&object, TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION, &movie), 100.0 / 120.0, 1e-12);
  // Setting the total factor sets the object's tempo against 120 BPM.
  EXPECT_TRUE(afx::SetPlayListEntryTSPSResParams(&object, 0.5, 0.0, TSPS_RES_FLAG_TOTAL_FACTORS | 0x4, &movie));
  // 0.5 x 120 = 60. The movie's 100 BPM has no part in a total factor.
  EXPECT_FLOAT_EQ(object.ple_BPM, 60.0f);
}

TEST_F(TempoParametersTest, TheBeatModeChoosesTheStretchAlgorithm) {
  CAudioEffect* chain = CreateEffectChainFromTypes(kObjectChainRows[0], ChainRowLength(kObjectChainRows[0]), nullptr);
  Closer closer{chain};
  CAudioEffect* tempoPitch = Member(Member(chain, 150), 148);
  EXPECT_TRUE(SetupTempoPitchBeatMode(chain, nullptr, 0));
  EXPECT_FLOAT_EQ(tempoPitch->GetParameterValueById(3), 1.0f);
  // An algorithm already chosen stays, except that mode 2 always takes 8.
  EXPECT_FALSE(SetupTempoPitchBeatMode(chain, nullptr, 0));
  EXPECT_FLOAT_EQ(tempoPitch->GetParameterValueById(3), 1.0f);
  // The return value tells whether the algorithm was still unset (0), not whether it was changed:
  // here 1 becomes 8 and the answer is false, while the same mode after a reset to 0 answers true.
  EXPECT_FALSE(SetupTempoPitchBeatMode(chain, nullptr, 2));
  EXPECT_FLOAT_EQ(tempoPitch->GetParameterValueById(3), 8.0f);
  tempoPitch->SetParameterValueById(3, 0.0f, false, false);
  EXPECT_TRUE(SetupTempoPitchBeatMode(chain, nullptr, 2));
  EXPECT_FLOAT_EQ(tempoPitch->GetParameterValueById(3), 8.0f);
  CAudioEffect* plain = new CAudioEffChain;
  Closer plainCloser{plain};
  EXPECT_FALSE(SetupTempoPitchBeatMode(plain, nullptr, 0));  // no tempo/pitch effect
}

// The rate is given in whole kilohertz with at least two digits, so 22050 becomes 22 and 8000
// becomes 08. The tag goes before the extension, and a dot counts as the start of one only in the
// last part of the path: in /a.b/c it belongs to the folder, so the tag goes to the end.
TEST(ResampledMedia, TheCopysNameCarriesTheRateInKilohertz) {
  const struct {
    const char* path;
    int32_t rate;
    const char* name;
  } cases[] = {{"/music/song.wav", 44100, "/music/song#44kHz.wav"},
               {"/music/song.wav", 8000, "/music/song#08kHz.wav"},
               {"take", 96000, "take#96kHz"},
               {"/a.b/c", 22050, "/a.b/c#22kHz"}};
  for (const auto& c : cases) EXPECT_EQ(ResampledMediaFileName(c.path, c.rate), c.name) << c.path;
  EXPECT_EQ(GetResampledMediaProject(nullptr, 44100, false, nullptr), nullptr);
}

// A preset loaded onto an object replaces its chains but not its speed: the
// object keeps its own tempo and the stretch algorithm chosen for it.
TEST_F(TempoParametersTest, AnEffectPresetLoadedOntoAnObjectKeepsItsTempoAndStretchAlgorithm) {
  const fs::path folder = jxtest::ScratchDir("afx-tempo-preset");
  SampleInfo source{};
  source.si_Kind = 0x1;
  PlayListEntry preset{};
  preset.ple_SourceSample = &source;
  ASSERT_TRUE(InitObjectAudioFX(&preset, nullptr, -1));
  CAudioEffect* equaliser = Member(GetObjectChain(&preset, 0), 101);
  ASSERT_NE(equaliser, nullptr);
  // This value is the mark that has to travel through the file; the equaliser's settings, unlike
  // the tempo, must reach the object that loads the preset.
  equaliser->SetParameterValueById(3, 0.625f, false, false);
  // The preset's own tempo effect is stored switched off.
  ASSERT_TRUE(SetPlayListEntryTempoFactor(&preset, 0.7, TSPS_RES_FLAG_USER_DEFINED_EFFECT | 0x1, nullptr));
  const fs::path file = folder / "preset.OFX";
  {
    CRiffWriter writer;
    ASSERT_TRUE(writer.Begin(file.c_str(), kRiffZYLO));
    // The effects are stored inside a list within the form. End closes that list, and Commit
    // completes the file, which is read by name further down.
    ASSERT_TRUE(writer.BeginList(mmioFOURCC('p', 'l', 'e', 'n')));
    ASSERT_TRUE(SaveObjectAudioFX(writer.Handle(), &preset, 0x1));
    ASSERT_TRUE(writer.End());
    ASSERT_TRUE(writer.Commit());
  }
  PlayListEntry object{};
  object.ple_SourceSample = &source;
  // This entry has had no InitObjectAudioFX, so the setter itself has to provide chains that can
  // hold the tempo.
  ASSERT_TRUE(SetPlayListEntryTempoFactor(&object, 1.25, TSPS_RES_FLAG_USER_DEFINED_EFFECT | 0x1, nullptr));
  ASSERT_TRUE(SetPlayListEntryTSPSResAlgorithm(&object, 0x0004, TSPS_RES_FLAG_USER_DEFINED_EFFECT | 0x1));
  ASSERT_EQ(GetPlayListEntryTSPSResAlgorithm(&object, 0), 0x0004u);
  ASSERT_TRUE(LoadObjectEffectsFile(file.c_str(), &object));
  EXPECT_NEAR(afx::GetPlayListEntryTempoFactor(&object, TSPS_RES_FLAG_USER_DEFINED_EFFECT, nullptr), 1.25, 1e-6);
  EXPECT_EQ(GetPlayListEntryTSPSResAlgorithm(&object, 0), 0x0004u) << "the stretch algorithm stays";
  // The preset holds this effect switched off, so taking over its switches would silence the
  // object's own tempo.
  EXPECT_TRUE(Member(Member(GetObjectChain(&object, 0), 150), 148)->IsEffectOn(false));
  CAudioEffect* loadedEqualiser = Member(GetObjectChain(&object, 0), 101);
  ASSERT_NE(loadedEqualiser, nullptr);
  EXPECT_FLOAT_EQ(loadedEqualiser->GetParameterValueById(3), 0.625f) << "the preset's settings arrive";
  EXPECT_TRUE(object.ple_Flags & PLE_CHANGED);
  // An object without a speed of its own takes none from the preset.
  PlayListEntry plain{};
  plain.ple_SourceSample = &source;
  ASSERT_TRUE(LoadObjectEffectsFile(file.c_str(), &plain));
  // The preset's 0.7 must not show here, not even in the total.
  EXPECT_DOUBLE_EQ(afx::GetPlayListEntryTempoFactor(&plain, 0, nullptr), 1.0);
  EXPECT_EQ(GetPlayListEntryTSPSResAlgorithm(&plain, 0), 0u);
  // The entries are local records and do not free their chains when they go out of scope.
  FreeObjectAudioFX(&preset);
  FreeObjectAudioFX(&object);
  FreeObjectAudioFX(&plain);
}

// Older files stored the object's tempo or resample effect by itself beside
// its chains; it goes into the container of the first chain that can hold one.
TEST_F(TempoParametersTest, ALoneResampleEffectOfAnOlderSetGoesIntoTheFirstChainsContainer) {
  const fs::path folder = jxtest::ScratchDir("afx-tempo-old");
  CAudioEffect* chain = CreateEffectChainFromTypes(kObjectChainRows[0] + 8, 1, nullptr);  // the graphic EQ alone
  Closer chainCloser{chain};
  ASSERT_EQ(static_cast<CAudioEffChain*>(chain)->GetEffectCount(), 1);
  CAudioEffect* lone = CreateAudioEffect(kResampleEffect, nullptr, 0);
  Closer loneCloser{lone};
  lone->SetParameterValueById(0, 0.8f, false, false);
  // The set is written as two entries, the chain and the bare effect, the layout that the loader
  // has to sort out.
  CAudioEffect* entries[2] = {chain, lone};
  const fs::path file = folder / "old.afx";
  {
    CRiffWriter writer;
    ASSERT_TRUE(writer.Begin(file.c_str(), kRiffZYLO));
    ASSERT_TRUE(WriteChainSet(writer.Handle(), entries, 2, false));
    ASSERT_TRUE(writer.Commit());
  }
  CAudioEffect* targets[2] = {new CAudioEffChain, new CAudioEffChain};
  {
    CRiffReader reader;
    ASSERT_EQ(reader.Open(file.c_str()), MMSYSERR_NOERROR);
    MMCKINFO form, list;
    ASSERT_TRUE(reader.EnterForm(kRiffZYLO, &form));
    ASSERT_TRUE(reader.FindList(&form, kRiffAUFX, &list));
    EXPECT_TRUE(LoadChainSet(reader.Handle(), &list, targets, 2));
  }
  // Made after the load because a Closer copies the pointer it gets, and the load works on the
  // array itself.
  Closer first{targets[0]}, second{targets[1]};
  // The first chain got the container before its equaliser, in row order.
  std::vector<int32_t> types;
  // The search for type 4 meets members of different types, here 150 and 101, but does not go down
  // to 148 and 149 inside the container. FindNextEff is given no position, so the chain keeps it,
  // and no other search on this chain may run within the loop.
  for (CAudioEffect* m = targets[0]->FindFirstEff(4, 0x40); m && m != targets[0]; m = targets[0]->FindNextEff(4, 0x40))
    types.push_back(m->GetTypeId());
  EXPECT_EQ(types, (std::vector<int32_t>{150, 101}));
  CAudioEffect* container = Member(targets[0], 150);
  ASSERT_NE(container, nullptr);
  EXPECT_FLOAT_EQ(container->GetParameterValueById(5), 1.0f) << "the resample effect is selected";
  EXPECT_FLOAT_EQ(Member(container, 149)->GetParameterValueById(0), 0.8f);
  // The bare effect was the second entry of the file, yet it must not fill the second chain.
  EXPECT_EQ(static_cast<CAudioEffChain*>(targets[1])->GetEffectCount(), 0);
  EXPECT_LE(static_cast<CAudioEffChain*>(targets[0])->GetDefaultConfiguration(nullptr, 0), 0) << "the row was lent for the sort only";
}
