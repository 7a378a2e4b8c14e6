// The effect chains in a movie file: an object's chain set inside its object
// list and the master chain set in the file's form, both LIST "AUFX", read
// back with their settings; a cut chain set refuses the file.
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "audiofx/audioeffect/AudioEffChain.h"
#include "audiofx/audioeffect/ChainServices.h"
#include "audiofx/audioeffect/CompoundChain.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/ModelChains.h"
#include "project/load/ProjectLoadFixture.h"

namespace {

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<size_t> Find(const std::vector<uint8_t>& bytes, const char* id) {
  std::vector<size_t> at;
  for (size_t i = 0; i + 4 <= bytes.size(); ++i)
    if (std::memcmp(&bytes[i], id, 4) == 0) at.push_back(i);
  return at;
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// The graphic equaliser's place holds an effect with one value.
class Level : public CAudioEffect {
 public:
  explicit Level(int32_t type) : CAudioEffect(0, AFX_PROPERTY_SUPPORT_SYNCHRON) {
    SetTypeId(type);
    AddParameter(0, "level", 0.0f, 4.0f, 1.0f, 0);
  }
};

}  // namespace

class MovieEffectChainsTest : public ProjectLoadTest {
 protected:
  void SetUp() override {
    ProjectLoadTest::SetUp();
    // Movies and objects own their effect chains.
    InstallAudioEffectChainServices();
    RegisterAudioEffectType(101, {[](int32_t id, const AudioEffectOwner*) -> CAudioEffect* { return new Level(id); },
                                  kPresetNone, false, nullptr});
  }
  void TearDown() override {
    ProjectLoadTest::TearDown();
    RegisterAudioEffectType(101, {[](int32_t id, const AudioEffectOwner*) -> CAudioEffect* {
                                    return new CNULLEffect(id);
                                  },
                                  kPresetNone, false, nullptr});
  }

  std::string SaveMovie() {
    ProjektInfo* clip = Media("clip.wav");
    ProjektInfo* movie = NewMovie(1, "Chains.LRF");
    SampleInfo* track = Track(movie, 0);
    PlayListEntry* object = AddObject(&track->si_PlayListEntryList, &track->si_PlayListEntries, 0, 100, clip, 0);
    EXPECT_TRUE(InitObjectAudioFX(object, nullptr, -1));
    GetObjectChain(object, 0)->FindFirstEff(101, 0x40)->SetParameterValueById(0, 0.5f, false, false);
    EXPECT_NE(GetMasterChain(movie, 0), nullptr) << "a movie has its master chains from the start";
    GetMasterChain(movie, 0)->FindFirstEff(101, 0x40)->SetParameterValueById(0, 2.5f, false, false);
    EXPECT_TRUE(SaveVirtualProject(movie, kSaveMovieProjectReferences)) << (Messages().empty() ? "" : Messages()[0]);
    return Path("Chains.LRF");
  }
};

TEST_F(MovieEffectChainsTest, ObjectAndMasterChainsAreSavedAndReadBack) {
  const std::string path = SaveMovie();
  const std::vector<uint8_t> bytes = ReadBytes(path);
  const std::vector<size_t> sets = Find(bytes, "AUFX");
  ASSERT_EQ(2u, sets.size()) << "the object's set and the master's";
  for (size_t at : sets) {
    EXPECT_EQ(0, std::memcmp(&bytes[at - 8], "LIST", 4));
    EXPECT_EQ(0, std::memcmp(&bytes[at + 4], "LIST", 4));
    EXPECT_EQ(0, std::memcmp(&bytes[at + 12], "AFXE", 4));
    EXPECT_EQ(0, std::memcmp(&bytes[at + 16], "FXHD", 4));
    EXPECT_EQ(0x0D240103u, Le32(bytes, at + 24));
    EXPECT_EQ(2u, Le32(bytes, at + 32));  // the container of the two chains
    EXPECT_EQ(1u, Le32(bytes, at + 36));
  }
  // The object's set lies inside its object list, the master's after it.
  EXPECT_LT(Find(bytes, "plen")[0], sets[0]);

  ProjektInfo* loaded = LoadProjectFileDefault(path.c_str(), nullptr);
  ASSERT_NE(nullptr, loaded) << (Messages().empty() ? "" : Messages()[0]);
  PlayListEntry* object = Object(Track(loaded, 0), 0);
  ASSERT_NE(GetObjectChain(object, 0), nullptr);
  EXPECT_FLOAT_EQ(GetObjectChain(object, 0)->FindFirstEff(101, 0x40)->GetParameterValueById(0), 0.5f);
  ASSERT_NE(GetMasterChain(loaded, 0), nullptr);
  EXPECT_FLOAT_EQ(GetMasterChain(loaded, 0)->FindFirstEff(101, 0x40)->GetParameterValueById(0), 2.5f);
}

TEST_F(MovieEffectChainsTest, ACutChainSetRefusesTheFile) {
  const std::string path = SaveMovie();
  std::vector<uint8_t> bytes = ReadBytes(path);
  const std::vector<size_t> sets = Find(bytes, "AUFX");
  ASSERT_EQ(2u, sets.size());
  // The master set's first member list claims more than the set holds.
  const size_t member = sets[1] + 4;
  const uint32_t size = Le32(bytes, member + 4) + 64;
  for (int i = 0; i < 4; ++i) bytes[member + 4 + i] = static_cast<uint8_t>(size >> (8 * i));
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()),
                                                                 static_cast<std::streamsize>(bytes.size()));
  EXPECT_EQ(nullptr, LoadProjectFileDefault(path.c_str(), nullptr));
}

// Older movie files keep an object's effects as a plain chunk "AUFX" of old
// effect states ("FXST": a record count, then per record its index, old
// effect code, mode word and pair count, and the pairs of id word and value
// word). Here one takes the place of the object's chain set, the rest of its
// room a "JUNK" chunk, so every enclosing size stays as it is.
TEST_F(MovieEffectChainsTest, AnOlderFilesEffectStatesGiveTheObjectItsChains) {
  const std::string path = SaveMovie();
  std::vector<uint8_t> bytes = ReadBytes(path);
  const std::vector<size_t> sets = Find(bytes, "AUFX");
  ASSERT_FALSE(sets.empty());
  const size_t list = sets[0] - 8;  // the object's LIST "AUFX"
  ASSERT_EQ(0, std::memcmp(&bytes[list], "LIST", 4));
  const uint32_t room = Le32(bytes, list + 4);
  std::vector<uint8_t> states;
  auto put = [&states](uint32_t v) {
    for (int i = 0; i < 4; ++i) states.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto id = [&states](const char* four) { states.insert(states.end(), four, four + 4); };
  // Chain 0: the graphic equaliser (old code 60), its level (index 0) at a
  // three quarters of 0..4; chain 1: nothing.
  id("FXST");
  put(4 + 16 + 8);
  put(1);
  for (uint32_t v : {0u, 60u, 0u, 1u, 0u, 0xC0000000u}) put(v);
  id("FXST");
  put(4);
  put(0);
  ASSERT_LE(states.size() + 8, room);
  id("JUNK");
  put(static_cast<uint32_t>(room - states.size() - 4));
  states.resize(room, 0);
  std::memcpy(&bytes[list], "AUFX", 4);
  std::copy(states.begin(), states.end(), bytes.begin() + static_cast<std::ptrdiff_t>(list + 8));
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()),
                                                               static_cast<std::streamsize>(bytes.size()));
  ProjektInfo* loaded = LoadProjectFileDefault(path.c_str(), nullptr);
  ASSERT_NE(nullptr, loaded) << (Messages().empty() ? "" : Messages()[0]);
  PlayListEntry* object = Object(Track(loaded, 0), 0);
  ASSERT_NE(GetObjectChain(object, 0), nullptr);
  CAudioEffect* level = GetObjectChain(object, 0)->FindFirstEff(101, 0x40);
  ASSERT_NE(level, nullptr);
  EXPECT_NEAR(level->GetParameterValueById(0), 3.0f, 1e-6);
  // The chains keep their rows: the second has its members again.
  ASSERT_NE(GetObjectChain(object, 1), nullptr);
  EXPECT_NE(GetObjectChain(object, 1)->FindFirstEff(191, 0x40), nullptr);
}
