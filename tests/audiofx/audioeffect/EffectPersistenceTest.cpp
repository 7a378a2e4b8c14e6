/*
 * Saves effects, chains, chain sets and ini presets to a scratch folder, checks the bytes at fixed
 * offsets and reads the files back into new objects. Streams that the writer would not produce are
 * assembled by hand, to show how the loaders treat short, long, older or damaged chunks. The
 * fixture installs the types before it replaces single rows, and it puts a test gain into row 101,
 * so that the standard chains hold an effect with known parameters. Chains of a project or an
 * object are created by an Init or Load call and released by the matching Drop or Free call.
 */
#include "audiofx/audioeffect/EffectPersistence.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "audiofx/audioeffect/AudioEffChain.h"
#include "audiofx/audioeffect/ChainServices.h"
#include "audiofx/audioeffect/CompoundChain.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/ModelChains.h"
#include "audiofx/audioobject/AudioObject.h"
#include "audiofx/support/TestEffects.h"
#include "platform/win/Profile.h"
#include "project/riff/RiffFile.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// RawHeader and the hand-built cases further down repeat this number as a literal, so all of them
// have to change together.
constexpr int32_t kGainType = 9701;

// An effect with a parameter "Gain" (id 3) and a byte buffer "curve" (id 7).
class GainTest : public afxtest::GainEffect {
 public:
  explicit GainTest(int32_t type = kGainType) : GainEffect(1.0f, type) {
    // The base class already has a parameter with id 0, so this one is record 1. That is why the
    // tests use GetParameterRecord(1) for id 3.
    AddParameter(3, "Gain", 0.0f, 1.0f, 0.25f, 0);
    std::vector<uint8_t> curve(100);
    // Gives 0 to 28 repeatedly; byte 0 is 0 and byte 99 is 99 - 87 = 12. Later cases rely on both
    // values.
    for (int i = 0; i < 100; ++i) curve[i] = static_cast<uint8_t>(i % 29);
    AddByteParameterBuffer(7, "curve", 100, curve.data(), 0);
  }
  const char* GetEffectName() override { return "Gain Test"; }
};

CAudioEffect* MakeGainTest(int32_t type, const AudioEffectOwner*) { return new GainTest(type); }

// Gives up one use of the effect at the end of the scope, also after a failed ASSERT. Null is
// accepted because a refused load returns no effect.
struct Closer {
  CAudioEffect* effect;
  ~Closer() {
    if (effect) effect->CloseEffect();
  }
};

// Reads little-endian. The top byte is widened to unsigned before the shift, since a byte of 0x80
// or more would otherwise be shifted into the sign of an int. Offsets are not checked, so callers
// must know that the file is long enough.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
float F32(const std::vector<uint8_t>& b, size_t at) {
  const uint32_t v = U32(b, at);
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}
std::string Id(const std::vector<uint8_t>& b, size_t at) { return std::string(b.begin() + at, b.begin() + at + 4); }

// Expects the buffer to exist, as it dereferences it without a test. It takes and releases access
// itself, so callers release their own access first.
std::vector<uint8_t> BufferBytes(CAudioEffect* effect, int32_t id) {
  CAudioParameterBuffer* buffer = effect->FindParameterBuffer(id);
  std::vector<uint8_t> bytes(static_cast<size_t>(buffer->GetBufferSizeBytes(false)));
  buffer->GetBufferData(bytes.data(), static_cast<int32_t>(bytes.size()), 0, 1);
  buffer->ReleaseAccess();
  return bytes;
}

std::vector<int32_t> MemberTypes(CAudioEffect* chain) {
  std::vector<int32_t> types;
  // The walk also stops when the search returns the object it was started on, so a chain never
  // lists itself as a member.
  for (CAudioEffect* m = chain->FindFirstEff(4, 0x40); m && m != chain; m = chain->FindNextEff(4, 0x40)) {
    types.push_back(m->GetTypeId());
  }
  return types;
}

class EffectPersistenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallAudioEffectTypes();
    // Has to follow InstallAudioEffectTypes, so that the test rows are the ones that remain.
    RegisterAudioEffectType(kGainType, {&MakeGainTest, kPresetNone, false, nullptr});
    // The graphic equaliser's place of the master row holds the test gain.
    RegisterAudioEffectType(101, {&MakeGainTest, kPresetNone, false, nullptr});
    InstallAudioEffectChainServices();
    folder_ = jxtest::ScratchDir("afx-persistence");
  }
  void TearDown() override {
    // Registrations outlive the fixture, so row 101 gets a null effect in place of the test gain
    // before other tests run.
    RegisterAudioEffectType(101, {[](int32_t id, const AudioEffectOwner*) -> CAudioEffect* {
                                    return new CNULLEffect(id);
                                  },
                                  kPresetNone, false, nullptr});
    UninstallAudioEffectChainServices();
  }
  fs::path folder_;
};

}  // namespace

TEST_F(EffectPersistenceTest, AnEffectIsStoredAsAfxeWithItsHeaderParametersAndBuffers) {
  auto* effect = new GainTest;
  Closer closer{effect};
  effect->SetParameterValueById(3, 0.5f, false, false);
  effect->GetParameterRecord(1)->SetTag(77);
  effect->SetEffectBypass(true, true, false);
  const fs::path file = folder_ / "one.afx";
  {
    // The writer has a block of its own, so it is gone before the file is read.
    CRiffWriter writer;
    ASSERT_TRUE(writer.Begin(file.c_str(), kRiffZYLO));
    ASSERT_TRUE(effect->SaveRiffEffect(writer.Handle(), false));
    ASSERT_TRUE(writer.Commit());
  }
  const std::vector<uint8_t> b = jxtest::ReadFileBytes(file);
  // The furthest read below is the buffer's length word at 216 to 219, which this bound covers.
  ASSERT_GE(b.size(), 260u);
  // The RIFF head takes 12 bytes (id, size, form type). The list adds its id, size and type, so
  // the type is at 20 and the first chunk at 24.
  EXPECT_EQ(Id(b, 12), "LIST");
  EXPECT_EQ(Id(b, 20), "AFXE");
  // FXHD: 32 bytes at 32.
  EXPECT_EQ(Id(b, 24), "FXHD");
  EXPECT_EQ(U32(b, 28), 32u);
  EXPECT_EQ(U32(b, 32), 0x0D240103u);
  EXPECT_EQ(U32(b, 36), 0u);
  EXPECT_EQ(U32(b, 40), 2u);  // parameters
  EXPECT_EQ(U32(b, 44), static_cast<uint32_t>(kGainType));
  // Bit 0x800 of the mode flags is left out of the stored word.
  EXPECT_EQ(U32(b, 48), static_cast<uint32_t>(effect->GetModeFlags() & ~0x800u));
  EXPECT_EQ(U32(b, 48) & AFX_MODE_BYPASS, AFX_MODE_BYPASS);
  EXPECT_EQ(U32(b, 56), 0x80000000u);
  EXPECT_EQ(U32(b, 60), 0x80000000u);
  EXPECT_EQ(Id(b, 64), "LIST");
  EXPECT_EQ(Id(b, 72), "AFXD");
  // The second AFXP (parameter 3): 44 bytes at 84 + 52.
  const size_t p = 76 + 52;
  EXPECT_EQ(Id(b, p), "AFXP");
  EXPECT_EQ(U32(b, p + 4), 44u);
  // After the 8-byte chunk head come the id, a name field of 20 bytes, then minimum, maximum,
  // default and current value as floats, and the tag: 4 + 20 + 16 + 4 = 44.
  EXPECT_EQ(U32(b, p + 8), 3u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[p + 12])), "Gain");
  // The last byte of the name field stays zero, so the name can be read as a string.
  EXPECT_EQ(b[p + 12 + 19], 0);
  EXPECT_FLOAT_EQ(F32(b, p + 32), 0.0f);
  EXPECT_FLOAT_EQ(F32(b, p + 36), 1.0f);
  EXPECT_FLOAT_EQ(F32(b, p + 40), 0.25f);
  EXPECT_FLOAT_EQ(F32(b, p + 44), 0.5f);
  EXPECT_EQ(U32(b, p + 48), 77u);
  // The buffer: FXUL with FXUH (id 7, 100 bytes, kind 8) and FXUD.
  const size_t u = p + 52;
  // The list head ends at u + 12, where FXUH begins; its three words fill u + 20 to u + 31, and
  // FXUD follows directly.
  EXPECT_EQ(Id(b, u + 8), "FXUL");
  EXPECT_EQ(Id(b, u + 12), "FXUH");
  EXPECT_EQ(U32(b, u + 20), 7u);
  EXPECT_EQ(U32(b, u + 24), 100u);
  EXPECT_EQ(U32(b, u + 28), 8u);
  EXPECT_EQ(Id(b, u + 32), "FXUD");
  EXPECT_EQ(U32(b, u + 36), 100u);

  // Read back into a new effect.
  CRiffReader reader;
  ASSERT_EQ(reader.Open(file.c_str()), MMSYSERR_NOERROR);
  MMCKINFO form, list;
  // The form has to be entered first, because the list search works within the form's chunk.
  ASSERT_TRUE(reader.EnterForm(kRiffZYLO, &form));
  ASSERT_TRUE(reader.FindList(&form, kRiffAFXE, &list));
  CAudioEffect* loaded = LoadRiffEffect(reader.Handle(), &list, nullptr);
  ASSERT_NE(loaded, nullptr);
  Closer loadedCloser{loaded};
  EXPECT_NE(loaded, effect);
  EXPECT_FLOAT_EQ(loaded->GetParameterValueById(3), 0.5f);
  EXPECT_EQ(loaded->GetParameterRecord(1)->GetTag(), 77);
  EXPECT_TRUE(loaded->IsEffectBypassed(false));
  EXPECT_EQ(BufferBytes(loaded, 7), BufferBytes(effect, 7));
}

// The chain holds two members, but one of them is of a type that is not written. The stored count
// must be the number of effects that follow in the file, or a reader would expect one too many.
TEST_F(EffectPersistenceTest, AChainCountsItsStoredMembersAndAStreamThatCannotBeWrittenFails) {
  auto* chain = new CAudioEffChain;
  Closer closer{chain};
  chain->AddEffect(CreateAudioEffect(15, nullptr, 0));  // a converter: not stored
  chain->AddEffect(new GainTest);
  const fs::path file = folder_ / "chain.afx";
  {
    CRiffWriter writer;
    ASSERT_TRUE(writer.Begin(file.c_str(), kRiffZYLO));
    ASSERT_TRUE(chain->SaveRiffEffect(writer.Handle(), false));
    ASSERT_TRUE(writer.Commit());
  }
  const std::vector<uint8_t> b = jxtest::ReadFileBytes(file);
  EXPECT_EQ(Id(b, 24), "FXHD");
  EXPECT_EQ(U32(b, 40), 1u);  // one member
  EXPECT_EQ(U32(b, 44), 1u);  // a plain chain
  // A chain has zero in the two words where a single effect stores 0x80000000.
  EXPECT_EQ(U32(b, 56), 0u);
  EXPECT_EQ(U32(b, 60), 0u);
  // A stream opened for reading takes no chunk: the save fails.
  HMMIO readOnly = mmioOpen(file.c_str(), nullptr, MMIO_READ);
  ASSERT_NE(readOnly, nullptr);
  EXPECT_FALSE(chain->SaveRiffEffect(readOnly, false));
  mmioClose(readOnly, 0);
}

TEST_F(EffectPersistenceTest, MasterChainsRoundTripThroughAnEffectFile) {
  ProjektInfo movie{};
  movie.pi_Type = PROJEKT_MOVIE;
  ASSERT_TRUE(InitMasterAudioFX(&movie));
  // This is the test gain that the fixture put into row 101.
  CAudioEffect* eq = GetMasterChain(&movie, 0)->FindFirstEff(101, 0x40);
  ASSERT_NE(eq, nullptr);
  // Both values differ from the defaults 0.25 and 1.0, so a load that left the new effect
  // untouched would show.
  eq->SetParameterValueById(3, 0.75f, false, false);
  eq->SetParameterValueById(0, 2.0f, false, false);
  const fs::path file = folder_ / "master.MFX";
  ASSERT_TRUE(SaveMasterEffectsFile(file.c_str(), &movie));
  const std::vector<uint8_t> b = jxtest::ReadFileBytes(file);
  EXPECT_EQ(Id(b, 0), "RIFF");
  EXPECT_EQ(Id(b, 8), "ZYLO");
  // MAFX is an empty chunk of 8 bytes in front of the chain set, so the list begins at 20. The
  // nested lists put FXHD at 44 and its data at 52, with the member count in the third word at 60
  // and the type at 64.
  EXPECT_EQ(Id(b, 12), "MAFX");
  EXPECT_EQ(U32(b, 16), 0u);
  EXPECT_EQ(Id(b, 20), "LIST");
  EXPECT_EQ(Id(b, 28), "AUFX");
  EXPECT_EQ(Id(b, 32), "LIST");
  EXPECT_EQ(Id(b, 40), "AFXE");
  EXPECT_EQ(Id(b, 44), "FXHD");
  EXPECT_EQ(U32(b, 60), 2u);  // the container holds the two chains
  EXPECT_EQ(U32(b, 64), 1u);

  ProjektInfo other{};
  other.pi_Type = PROJEKT_MOVIE;
  ASSERT_TRUE(InitMasterAudioFX(&other));
  ASSERT_TRUE(LoadMasterEffectsFile(file.c_str(), &other));
  EXPECT_EQ(MemberTypes(GetMasterChain(&other, 0)), (std::vector<int32_t>{84, 101, 102, 171}));
  // The echo family's slot (40) holds the echo itself, type 41.
  EXPECT_EQ(MemberTypes(GetMasterChain(&other, 1)), (std::vector<int32_t>{24, 41, 190}));
  CAudioEffect* loaded = GetMasterChain(&other, 0)->FindFirstEff(101, 0x40);
  EXPECT_FLOAT_EQ(loaded->GetParameterValueById(3), 0.75f);
  EXPECT_FLOAT_EQ(loaded->GetParameterValueById(0), 2.0f);

  // A file cut inside its chain set is refused.
  std::vector<uint8_t> cut(b.begin(), b.end() - 60);
  const fs::path truncated = folder_ / "cut.MFX";
  jxtest::WriteFileBytes(truncated, cut);
  ProjektInfo third{};
  ASSERT_TRUE(InitMasterAudioFX(&third));
  EXPECT_FALSE(LoadMasterEffectsFile(truncated.c_str(), &third));

  // A folder nothing can be written into.
  fs::path locked = folder_ / "locked";
  fs::create_directories(locked);
  ::chmod(locked.c_str(), 0555);
  // Permission bits do not hold back the super-user, so in that case a directory in procfs is
  // used, where no file can be created. `locked` may then name that directory, which is why the
  // mode is put back through the original path.
  if (::access(locked.c_str(), W_OK) == 0) locked = "/proc/self";  // the super-user writes anywhere else
  EXPECT_FALSE(SaveMasterEffectsFile((locked / "master.MFX").c_str(), &movie));
  ::chmod((folder_ / "locked").c_str(), 0755);

  DropMasterAudioFX(&movie);
  DropMasterAudioFX(&other);
  DropMasterAudioFX(&third);
}

TEST_F(EffectPersistenceTest, ObjectChainsRoundTripThroughTheirChainSet) {
  PlayListEntry object{};
  ASSERT_TRUE(InitObjectAudioFX(&object, nullptr, 0));
  // GetObjectChain returns the base type, and AddEffect needs the chain class.
  static_cast<CAudioEffChain*>(GetObjectChain(&object, 0))->AddEffect(CreateAudioEffect(101, nullptr, 0));
  GetObjectChain(&object, 0)->FindFirstEff(101, 0x40)->SetParameterValueById(3, 0.125f, false, false);
  const fs::path file = folder_ / "object.afx";
  {
    CRiffWriter writer;
    ASSERT_TRUE(writer.Begin(file.c_str(), kRiffZYLO));
    ASSERT_TRUE(SaveObjectAudioFX(writer.Handle(), &object, 0));
    ASSERT_TRUE(writer.Commit());
  }
  const std::vector<uint8_t> b = jxtest::ReadFileBytes(file);
  EXPECT_EQ(Id(b, 20), "AUFX");
  EXPECT_EQ(Id(b, 36), "FXHD");
  // The set's header has its data at 44, so the member count, here the two chains, is at 52.
  EXPECT_EQ(U32(b, 52), 2u);

  PlayListEntry copy{};
  CRiffReader reader;
  ASSERT_EQ(reader.Open(file.c_str()), MMSYSERR_NOERROR);
  MMCKINFO form, list;
  ASSERT_TRUE(reader.EnterForm(kRiffZYLO, &form));
  ASSERT_TRUE(reader.FindList(&form, kRiffAUFX, &list));
  // Ten members come out although the test added just one to this chain: loading fills the chain
  // up from the object's rows and keeps the stored member with its value.
  ASSERT_TRUE(LoadObjectAudioFX(reader.Handle(), &list, &copy, false, nullptr));
  // Validated against the rows; the stored member kept its settings.
  EXPECT_EQ(MemberTypes(GetObjectChain(&copy, 0)).size(), 10u);
  EXPECT_FLOAT_EQ(GetObjectChain(&copy, 0)->FindFirstEff(101, 0x40)->GetParameterValueById(3), 0.125f);
  FreeObjectAudioFX(&object);
  FreeObjectAudioFX(&copy);
}

TEST_F(EffectPersistenceTest, AnIniPresetEqualsTheFixtureAndReadsBack) {
  auto* effect = new GainTest;
  Closer closer{effect};
  effect->SetParameterValueById(3, 0.5f, false, false);
  // The tag is written with the value, so it has to equal the one in the fixture file.
  effect->GetParameterRecord(1)->SetTag(0);
  // Parameter 0 is not stored, so that the section holds what the fixture holds.
  auto* bare = new GainTest;
  Closer bareCloser{bare};
  char section[64] = {};
  ASSERT_TRUE(effect->GetIniSectionName(section, sizeof section, -1));
  EXPECT_STREQ(section, "Gain Test");
  // A group number is appended with two digits; -1 stands for the bare effect name.
  ASSERT_TRUE(effect->GetIniSectionName(section, sizeof section, 3));
  EXPECT_STREQ(section, "Gain Test_G03");

  const fs::path ini = folder_ / "preset.ini";
  // The last argument is the record's index and not the parameter's id: record 1 is id 3, kept
  // under the key P0003.
  ASSERT_TRUE(effect->SaveIniParameter(ini.c_str(), "Gain Test", 1));
  CAudioParameterBuffer* buffer = effect->FindParameterBuffer(7);
  ASSERT_TRUE(effect->SaveIniBuffer(ini.c_str(), "Gain Test", buffer));
  buffer->ReleaseAccess();
  // Compares the whole text, so key order, number format and line ends count as well; the
  // parameter must be saved before the buffer.
  EXPECT_EQ(jxtest::ReadFileText(ini),
            jxtest::ReadFileText(jxtest::Fixture("audiofx/packed-buffer.ini")));

  // Read back from the fixture: the value, its tag and the unpacked bytes.
  const fs::path fixture = jxtest::Fixture("audiofx/packed-buffer.ini");
  // The value and the curve are wiped first. A new GainTest already has the same curve as the
  // saved one, so without this the final comparison would pass even if nothing had been read.
  bare->SetParameterValueById(3, 0.0f, false, false);
  CAudioParameterBuffer* target = bare->FindParameterBuffer(7);
  const uint8_t zeros[100] = {};
  target->SetBufferData(zeros, 100, 0, 1, false, false);
  EXPECT_TRUE(bare->LoadIniParameter(fixture.c_str(), "Gain Test", 1));
  EXPECT_TRUE(bare->LoadIniBuffer(fixture.c_str(), "Gain Test", target));
  target->ReleaseAccess();
  EXPECT_FLOAT_EQ(bare->GetParameterValueById(3), 0.5f);
  EXPECT_EQ(BufferBytes(bare, 7), BufferBytes(effect, 7));
}

TEST_F(EffectPersistenceTest, IniBuffersAndValuesOfOtherShapes) {
  const fs::path ini = folder_ / "shapes.ini";
  std::string fixture = jxtest::ReadFileText(jxtest::Fixture("audiofx/packed-buffer.ini"));
  struct Case {
    const char* what;
    std::string header;
    std::vector<std::string> lines;
    bool result;
    size_t size;
    uint8_t first, last;
  };
  // Takes the fixture's text from the first packed line to its end, to be placed under a header
  // line with a wrong length, 90 instead of 100.
  const size_t packedAt = fixture.find("B0007_2_1");
  std::string packedLines = fixture.substr(packedAt);
  const Case cases[] = {
      // The stored length is not what the packed bytes give: refused, empty.
      {"wrong stored length", "B0007=90, 2, curve", {packedLines}, false, 100, 0, 0},
      // Mode 0: plain hex lines, the buffer grows to what they hold.
      {"plain lines", "B0007=4, 0, curve", {"B0007_1=0a0b0c0d", "B0007_2=ff"}, true, 100, 0x0a, 12},
      {"unknown mode", "B0007=4, 7, curve", {}, false, 100, 1, 12},
  };
  for (const Case& c : cases) {
    std::string text = "[Gain Test]\r\nP0003=0.25\r\n" + c.header + "\r\n";
    // The packed lines bring their own line end; the others get one here. Lines must not be empty,
    // because back() is called on them.
    for (const std::string& l : c.lines) text += l + (l.back() == '\n' ? "" : "\r\n");
    jxtest::WriteFileText(ini, text);
    auto* effect = new GainTest;
    Closer closer{effect};
    CAudioParameterBuffer* buffer = effect->FindParameterBuffer(7);
    const uint8_t ones[100] = {1, 1};
    // Writes two bytes without resizing, so the buffer holds 1, 1 and then its initial contents. A
    // last byte of 12 therefore means that the load left the tail alone, and a first byte of 1
    // that it changed nothing.
    buffer->SetBufferData(ones, 2, 0, 1, false, false);
    EXPECT_EQ(effect->LoadIniBuffer(ini.c_str(), "Gain Test", buffer), c.result) << c.what;
    buffer->ReleaseAccess();
    const std::vector<uint8_t> bytes = BufferBytes(effect, 7);
    EXPECT_EQ(bytes.size(), c.size) << c.what;
    EXPECT_EQ(bytes.front(), c.first) << c.what;
    EXPECT_EQ(bytes.back(), c.last) << c.what;
    // A value without its tag word stores the tag 0.
    EXPECT_TRUE(effect->LoadIniParameter(ini.c_str(), "Gain Test", 1));
    // Runs after each buffer case, so a refused buffer must not keep the parameter of the same
    // section from being read.
    EXPECT_FLOAT_EQ(effect->GetParameterValueById(3), 0.25f);
    EXPECT_EQ(effect->GetParameterRecord(1)->GetTag(), 0);
  }
  // A missing buffer key restores the initial contents.
  jxtest::WriteFileText(ini, "[Gain Test]\r\n");
  auto* effect = new GainTest;
  Closer closer{effect};
  CAudioParameterBuffer* buffer = effect->FindParameterBuffer(7);
  const uint8_t ones[2] = {9, 9};
  buffer->SetBufferData(ones, 2, 0, 1, false, false);
  EXPECT_TRUE(effect->LoadIniBuffer(ini.c_str(), "Gain Test", buffer));
  buffer->ReleaseAccess();
  // Byte 0 of the initial contents is 0, while the test had written 9 there.
  EXPECT_EQ(BufferBytes(effect, 7)[0], 0);
}

// The old form of an object effects file: after "SAFX" a plain chunk
// "AUFX" of chunks "FXST" (a u32 record count, then per record its index,
// old effect code, mode word and pair count, and the pairs of id word and
// value word), one per chain and a third with the object's channel levels.
TEST_F(EffectPersistenceTest, AnObjectTakesTheOldEffectStatesOfAnEffectFile) {
  // Appends a word in little-endian order.
  auto put = [](std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  struct Record {
    uint32_t index, code, mode;
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
  };
  // Builds one chunk of old effect states. The size word counts the body without the 8 bytes of id
  // and size, and since the body consists of whole words it needs no padding.
  auto fxst = [&](const std::vector<Record>& records) {
    std::vector<uint8_t> body;
    put(body, static_cast<uint32_t>(records.size()));
    for (const Record& r : records) {
      for (uint32_t v : {r.index, r.code, r.mode, static_cast<uint32_t>(r.pairs.size())}) put(body, v);
      for (const auto& [id, value] : r.pairs) put(body, id), put(body, value);
    }
    std::vector<uint8_t> chunk{'F', 'X', 'S', 'T'};
    put(chunk, static_cast<uint32_t>(body.size()));
    chunk.insert(chunk.end(), body.begin(), body.end());
    return chunk;
  };
  // A value word is a fraction of the 32-bit range that is scaled to the parameter's range.
  // 0x80000000 is half, so a gain from 0 to 1 becomes 0.5. 954437177 is about 0.2222 of the range,
  // and times 4.5 that is 1.0; 477218588 is half of it and gives 0.5.
  std::vector<uint8_t> aufx;
  // Chain 0: the graphic equaliser (old code 60) with its gain (id 3) at half.
  for (const auto& part : {fxst({{0, 60, 0, {{0x10000003u, 0x80000000u}}}}),
                           // Chain 1: the object volume (old code 71), bypassed.
                           fxst({{0, 71, AFX_MODE_BYPASS, {}}}),
                           // No tempo slot effect; the left level 1.0 and the right 0.5 (of 4.5).
                           fxst({{0, 0, 0, {}}, {1, 0, 0, {{0x10000000u, 954437177u}, {0x10000001u, 477218588u}}}})})
    aufx.insert(aufx.end(), part.begin(), part.end());
  const fs::path file = folder_ / "old.OFX";
  {
    CRiffWriter writer;
    ASSERT_TRUE(writer.Begin(file.c_str(), kRiffZYLO));
    ASSERT_TRUE(writer.WriteChunk(kRiffSAFX, nullptr, 0));
    ASSERT_TRUE(writer.WriteChunk(kRiffAUFX, aufx.data(), static_cast<uint32_t>(aufx.size())));
    ASSERT_TRUE(writer.Commit());
  }
  PlayListEntry target{};
  ASSERT_TRUE(LoadObjectEffectsFile(file.c_str(), &target));
  // The chains keep their rows, the old members in their places.
  EXPECT_EQ(MemberTypes(GetObjectChain(&target, 0)).size(), 10u);
  EXPECT_NEAR(GetObjectChain(&target, 0)->FindFirstEff(101, 0x40)->GetParameterValueById(3), 0.5f, 1e-6);
  CAudioEffect* volume = GetObjectChain(&target, 1)->FindFirstEff(191, 0x40);
  ASSERT_NE(volume, nullptr);
  EXPECT_TRUE(volume->IsEffectBypassed(false));
  // Reads the channel levels through an audio object made for this entry, as they belong to the
  // object and not to one of its chains.
  std::unique_ptr<CAudioObject> audio(CAudioObject::Instantiate(kPlayListEntryAudioObjectKind, &target));
  ASSERT_NE(audio, nullptr);
  EXPECT_NEAR(audio->GetChannelGain(0), 1.0f, 1e-4);
  EXPECT_NEAR(audio->GetChannelGain(1), 0.5f, 1e-4);
  // The audio object works on `target`, so it goes before the chains of `target` are freed.
  audio.reset();
  // A record that runs past its chunk fails the load and leaves no chains.
  std::vector<uint8_t> cut = fxst({{0, 60, 0, {{0x10000003u, 0x80000000u}, {0, 0}}}});
  // The full chunk has 8 + 4 + 16 + 2 * 8 = 44 bytes. Removing 8 leaves 36, and the size byte
  // becomes 28, so the chunk itself is consistent while the record still announces two pairs and
  // holds one.
  cut.resize(cut.size() - 8);
  cut[4] = static_cast<uint8_t>(cut.size() - 8);
  const fs::path damaged = folder_ / "cut.OFX";
  {
    CRiffWriter writer;
    ASSERT_TRUE(writer.Begin(damaged.c_str(), kRiffZYLO));
    ASSERT_TRUE(writer.WriteChunk(kRiffSAFX, nullptr, 0));
    ASSERT_TRUE(writer.WriteChunk(kRiffAUFX, cut.data(), static_cast<uint32_t>(cut.size())));
    ASSERT_TRUE(writer.Commit());
  }
  PlayListEntry other{};
  EXPECT_FALSE(LoadObjectEffectsFile(damaged.c_str(), &other));
  EXPECT_EQ(GetObjectChainArray(&other, nullptr), nullptr);
  FreeObjectAudioFX(&target);
}

TEST_F(EffectPersistenceTest, AnObjectTakesTheChainsOfAnEffectFile) {
  PlayListEntry source{};
  // With -1 the equaliser is already in its chain and can be looked up at once; the earlier test,
  // which passes 0, adds it by hand.
  ASSERT_TRUE(InitObjectAudioFX(&source, nullptr, -1));
  GetObjectChain(&source, 0)->FindFirstEff(101, 0x40)->SetParameterValueById(3, 0.625f, false, false);
  const fs::path file = folder_ / "object.OFX";
  {
    CRiffWriter writer;
    ASSERT_TRUE(writer.Begin(file.c_str(), kRiffZYLO));
    // Wraps the chain set in another list, so the loader has to find it below the top level of the
    // form.
    ASSERT_TRUE(writer.BeginList(mmioFOURCC('p', 'l', 'e', 'n')));
    ASSERT_TRUE(SaveObjectAudioFX(writer.Handle(), &source, 0));
    ASSERT_TRUE(writer.End());
    ASSERT_TRUE(writer.Commit());
  }
  PlayListEntry target{};
  ASSERT_TRUE(LoadObjectEffectsFile(file.c_str(), &target));
  EXPECT_EQ(MemberTypes(GetObjectChain(&target, 0)).size(), 10u);
  EXPECT_FLOAT_EQ(GetObjectChain(&target, 0)->FindFirstEff(101, 0x40)->GetParameterValueById(3), 0.625f);
  const fs::path empty = folder_ / "empty.OFX";
  {
    CRiffWriter writer;
    ASSERT_TRUE(writer.Begin(empty.c_str(), kRiffZYLO));
    ASSERT_TRUE(writer.Commit());
  }
  PlayListEntry other{};
  // Both a valid form without any effects and a missing file must be reported as failures.
  EXPECT_FALSE(LoadObjectEffectsFile(empty.c_str(), &other));
  EXPECT_FALSE(LoadObjectEffectsFile((folder_ / "missing.OFX").c_str(), &other));
  FreeObjectAudioFX(&source);
  FreeObjectAudioFX(&target);
}

namespace {

// Raw RIFF pieces, built by hand so that a stream can be damaged at will.
void PutU32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutF32(std::vector<uint8_t>& b, float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  PutU32(b, v);
}
// The size word gives the true body length. An odd body gets one zero byte after it that is not
// counted, as RIFF keeps chunks at even offsets.
std::vector<uint8_t> RawChunk(const char* id, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> c(id, id + 4);
  PutU32(c, static_cast<uint32_t>(body.size()));
  c.insert(c.end(), body.begin(), body.end());
  if (body.size() % 2) c.push_back(0);
  return c;
}
// A list is a chunk whose body starts with its four-letter type, so lists can be nested by passing
// the result on as a child.
std::vector<uint8_t> RawList(const char* type, const std::vector<std::vector<uint8_t>>& children) {
  std::vector<uint8_t> body(type, type + 4);
  for (const auto& child : children) body.insert(body.end(), child.begin(), child.end());
  return RawChunk("LIST", body);
}
// A parameter record cut or padded to `size` bytes.
std::vector<uint8_t> RawAfxp(int32_t id, float value, int32_t tag, size_t size = 44) {
  std::vector<uint8_t> b;
  PutU32(b, static_cast<uint32_t>(id));
  // The id and the 20-byte name field make 24 bytes, and four floats and the tag bring the record
  // to 44.
  b.resize(24, 0);  // the name is not read back
  for (float f : {0.0f, 1.0f, 0.0f, value}) PutF32(b, f);
  PutU32(b, static_cast<uint32_t>(tag));
  // A size of 40 cuts off just the tag; 48 adds four filler bytes that a correct reader must skip
  // to reach the next chunk.
  b.resize(size, 0xEE);
  return RawChunk("AFXP", b);
}
// The stored length is independent of the data's real size, so that a case can make the two
// disagree.
std::vector<uint8_t> RawBlock(uint32_t id, uint32_t storedLength, uint32_t kind, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> head;
  for (uint32_t v : {id, storedLength, kind}) PutU32(head, v);
  return RawList("FXUL", {RawChunk("FXUH", head), RawChunk("FXUD", data)});
}
struct RawHeader {
  uint32_t version = 0x0D240103u;
  uint32_t type = 9701;
  uint32_t properties = AFX_PROPERTY_SUPPORT_ASYNCHRON | AFX_PROPERTY_SUPPORT_SYNCHRON;
};
std::vector<uint8_t> RawEffect(const RawHeader& h, const std::vector<std::vector<uint8_t>>& data) {
  std::vector<uint8_t> fxhd;
  // The count word is a fixed 2 whatever `data` holds; cases with one parameter or none still have
  // to load, so the reader cannot depend on it.
  for (uint32_t v : {h.version, 0u, 2u, h.type, 0u, h.properties, 0x80000000u, 0x80000000u}) PutU32(fxhd, v);
  return RawList("AFXE", {RawChunk("FXHD", fxhd), RawList("AFXD", data)});
}

// Parameters at the ids whose stored values older files meant otherwise.
class OldValuesTest : public afxtest::GainEffect {
 public:
  explicit OldValuesTest(int32_t type) : GainEffect(1.0f, type) {
    // The range up to 8 lets a corrected value such as 4 through unclamped, and the default 1.0
    // reveals a stored value that was dropped.
    for (int32_t id : {15, 17, 25, 76, 86, 96, 106}) AddParameter(id, "old", 0.0f, 8.0f, 1.0f, 0);
  }
};
CAudioEffect* MakeOldValuesTest(int32_t type, const AudioEffectOwner*) { return new OldValuesTest(type); }

}  // namespace

// Every case is one effect list in a real file, read by the stream reader.
TEST_F(EffectPersistenceTest, DamagedAndOlderEffectListsAreReadWithinTheirChunks) {
  RegisterAudioEffectType(237, {&MakeOldValuesTest, kPresetNone, false, nullptr});
  RegisterAudioEffectType(238, {&MakeOldValuesTest, kPresetNone, false, nullptr});
  // Empties the two rows when the test ends, also when an ASSERT inside the loop returns early.
  struct Unregister {
    ~Unregister() {
      RegisterAudioEffectType(237, {});
      RegisterAudioEffectType(238, {});
    }
  } unregister;
  std::vector<uint8_t> hundred(100);
  // Values run from 200 down to 101 and share none with the initial curve of 0 to 28, so a
  // comparison tells clearly which contents the buffer holds.
  for (int i = 0; i < 100; ++i) hundred[i] = static_cast<uint8_t>(200 - i);
  std::vector<uint8_t> original(100);
  // Must follow the same formula as the GainTest constructor.
  for (int i = 0; i < 100; ++i) original[i] = static_cast<uint8_t>(i % 29);
  using Check = std::function<void(CAudioEffect*)>;
  struct Case {
    const char* what;
    RawHeader header;
    std::vector<std::vector<uint8_t>> data;
    bool loads;
    // Left empty for cases that expect no effect, and tested before it is called.
    Check check;
  };
  const Case cases[] = {
      {"a 40-byte parameter has no tag; the next one is read after it", {},
       {RawAfxp(3, 0.5f, 77, 40), RawAfxp(0, 2.0f, 5)}, true,
       [](CAudioEffect* e) {
         EXPECT_FLOAT_EQ(e->GetParameterValueById(3), 0.5f);
         // Record 1 is the parameter with id 3; without a stored tag it reads 0.
         EXPECT_EQ(e->GetParameterRecord(1)->GetTag(), 0);
         EXPECT_FLOAT_EQ(e->GetParameterValueById(0), 2.0f);
         EXPECT_EQ(e->GetParameterRecord(0)->GetTag(), 5);
       }},
      {"a 48-byte parameter gives its first 44 bytes", {}, {RawAfxp(3, 0.75f, 9, 48), RawAfxp(0, 3.0f, 1)}, true,
       [](CAudioEffect* e) {
         EXPECT_FLOAT_EQ(e->GetParameterValueById(3), 0.75f);
         EXPECT_EQ(e->GetParameterRecord(1)->GetTag(), 9);
         EXPECT_FLOAT_EQ(e->GetParameterValueById(0), 3.0f);
       }},
      {"a parameter the effect does not know is passed over", {}, {RawAfxp(55, 0.1f, 0), RawAfxp(3, 0.125f, 0)}, true,
       [](CAudioEffect* e) { EXPECT_FLOAT_EQ(e->GetParameterValueById(3), 0.125f); }},
      {"a block stored longer than its chunk fails the effect", {}, {RawBlock(7, 0xFFFFFFF0u, 8, hundred)}, false,
       nullptr},
      {"a block stored shorter than its chunk gives its stored bytes", {}, {RawBlock(7, 50, 8, hundred)}, true,
       [&](CAudioEffect* e) {
         // The comparison includes the length, so the buffer of 100 bytes must have shrunk to the
         // 50 that were stored.
         EXPECT_EQ(BufferBytes(e, 7), std::vector<uint8_t>(hundred.begin(), hundred.begin() + 50));
       }},
      {"a block of another kind leaves the buffer", {}, {RawBlock(7, 100, 2, hundred)}, true,
       [&](CAudioEffect* e) { EXPECT_EQ(BufferBytes(e, 7), original); }},
      {"a block of initial contents comes back on a reset", {}, {RawBlock(7, 100, 9, hundred)}, true,
       [&](CAudioEffect* e) {
         // The stored block replaces the contents used for a reset, not the current ones, so the
         // old curve is still there until ResetToInitData is called.
         EXPECT_EQ(BufferBytes(e, 7), original);
         CAudioParameterBuffer* buffer = e->FindParameterBuffer(7);
         buffer->ResetToInitData();
         buffer->ReleaseAccess();
         EXPECT_EQ(BufferBytes(e, 7), hundred);
       }},
      {"a block list without its head fails the effect", {},
       {RawList("FXUL", {RawChunk("FXUD", hundred)})}, false, nullptr},
      {"flags stored before version 0x07160501 are not taken", {0x07160500u, 9701, 0x83}, {}, true,
       [](CAudioEffect* e) { EXPECT_FALSE(e->HasPropertyFlags(AFX_PROP_INVISIBLE)); }},
      {"flags stored from version 0x07160501 on are taken", {0x07160501u, 9701, 0x83}, {}, true,
       [](CAudioEffect* e) { EXPECT_TRUE(e->HasPropertyFlags(AFX_PROP_INVISIBLE | 0x3)); }},
      {"type 237 drops 17 and 25 and reads a 3 of 15 as 4", {0x0D240103u, 237},
       {RawAfxp(17, 0.7f, 0), RawAfxp(25, 0.7f, 0), RawAfxp(15, 3.0f, 0), RawAfxp(76, 3.0f, 0)}, true,
       [](CAudioEffect* e) {
         // The stored 0.7 was ignored, so the default 1.0 remains. Parameter 76 keeps its 3 here,
         // because that correction belongs to type 238.
         EXPECT_FLOAT_EQ(e->GetParameterValueById(17), 1.0f);
         EXPECT_FLOAT_EQ(e->GetParameterValueById(25), 1.0f);
         EXPECT_FLOAT_EQ(e->GetParameterValueById(15), 4.0f);
         EXPECT_FLOAT_EQ(e->GetParameterValueById(76), 3.0f);
       }},
      {"type 238 reads a 3 of its band modes as 2", {0x0D240103u, 238},
       {RawAfxp(76, 3.0f, 0), RawAfxp(86, 3.0f, 0), RawAfxp(96, 3.0f, 0), RawAfxp(106, 3.0f, 0),
        RawAfxp(15, 3.0f, 0), RawAfxp(17, 0.7f, 0)},
       true,
       [](CAudioEffect* e) {
         for (int32_t id : {76, 86, 96, 106}) EXPECT_FLOAT_EQ(e->GetParameterValueById(id), 2.0f) << id;
         EXPECT_FLOAT_EQ(e->GetParameterValueById(15), 3.0f);
         EXPECT_FLOAT_EQ(e->GetParameterValueById(17), 0.7f);
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The body of the outer RIFF chunk begins with the form type, followed by the effect list.
    std::vector<uint8_t> body{'Z', 'Y', 'L', 'O'};
    const std::vector<uint8_t> effect = RawEffect(c.header, c.data);
    body.insert(body.end(), effect.begin(), effect.end());
    const fs::path file = folder_ / ("raw" + std::to_string(n++) + ".afx");
    jxtest::WriteFileBytes(file, RawChunk("RIFF", body));
    CRiffReader reader;
    ASSERT_EQ(reader.Open(file.c_str()), MMSYSERR_NOERROR);
    MMCKINFO form, list;
    ASSERT_TRUE(reader.EnterForm(kRiffZYLO, &form));
    ASSERT_TRUE(reader.FindList(&form, kRiffAFXE, &list));
    CAudioEffect* loaded = LoadRiffEffect(reader.Handle(), &list, nullptr);
    // Set up before the check, so that an effect which should have been refused is closed too.
    Closer closer{loaded};
    ASSERT_EQ(loaded != nullptr, c.loads);
    if (loaded && c.check) c.check(loaded);
  }
}

// A set of three chains read into two: the third chain's members go into the
// first, each replacing the member of its type or joining at the end.
TEST_F(EffectPersistenceTest, AChainBeyondTheTargetsIsMergedIntoTheFirst) {
  for (int32_t type : {9702, 9703}) RegisterAudioEffectType(type, {&MakeGainTest, kPresetNone, false, nullptr});
  // Clears the extra rows on every way out of the test.
  struct Unregister {
    ~Unregister() {
      for (int32_t type : {9702, 9703}) RegisterAudioEffectType(type, {});
    }
  } unregister;
  auto chainOf = [](std::initializer_list<std::pair<int32_t, float>> members) {
    auto* chain = new CAudioEffChain;
    for (const auto& [type, gain] : members) {
      auto* effect = new GainTest(type);
      effect->SetParameterValueById(3, gain, false, false);
      chain->AddEffect(effect);
    }
    return chain;
  };
  // The third chain shares 9701 with the first and brings 9703 as a new type, so the merge has one
  // member to replace and one to append, while 9702 has to stay as it was.
  CAudioEffect* entries[3] = {chainOf({{kGainType, 0.2f}, {9702, 0.3f}}), chainOf({{9702, 0.4f}}),
                              chainOf({{kGainType, 0.9f}, {9703, 0.6f}})};
  const fs::path file = folder_ / "three.afx";
  {
    CRiffWriter writer;
    ASSERT_TRUE(writer.Begin(file.c_str(), kRiffZYLO));
    ASSERT_TRUE(WriteChainSet(writer.Handle(), entries, 3, false));
    ASSERT_TRUE(writer.Commit());
  }
  // The source chains are closed before the load, so the values checked below come from the file.
  for (CAudioEffect* e : entries) e->CloseEffect();
  CAudioEffect* targets[2] = {new CAudioEffChain, new CAudioEffChain};
  {
    CRiffReader reader;
    ASSERT_EQ(reader.Open(file.c_str()), MMSYSERR_NOERROR);
    MMCKINFO form, list;
    ASSERT_TRUE(reader.EnterForm(kRiffZYLO, &form));
    ASSERT_TRUE(reader.FindList(&form, kRiffAUFX, &list));
    EXPECT_TRUE(LoadChainSet(reader.Handle(), &list, targets, 2));
  }
  Closer first{targets[0]}, second{targets[1]};
  // The replaced member keeps its place at the front and the new type joins at the end.
  EXPECT_EQ(MemberTypes(targets[0]), (std::vector<int32_t>{kGainType, 9702, 9703}));
  EXPECT_FLOAT_EQ(targets[0]->FindFirstEff(kGainType, 0x40)->GetParameterValueById(3), 0.9f) << "replaced";
  EXPECT_FLOAT_EQ(targets[0]->FindFirstEff(9702, 0x40)->GetParameterValueById(3), 0.3f) << "kept";
  EXPECT_FLOAT_EQ(targets[0]->FindFirstEff(9703, 0x40)->GetParameterValueById(3), 0.6f) << "appended";
  EXPECT_EQ(MemberTypes(targets[1]), (std::vector<int32_t>{9702}));
  // The second chain also has a 9702, and its 0.4 shows that the merge did not reach it.
  EXPECT_FLOAT_EQ(targets[1]->FindFirstEff(9702, 0x40)->GetParameterValueById(3), 0.4f);
}
