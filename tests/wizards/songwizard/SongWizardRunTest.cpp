// The song wizard's runs over the soundpool of its tests (SongPoolFixture.h):
// new songs, appended parts, mixes, the instrument choice, Undo and Redo and
// the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "audio/output/BlockRenderer.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "explorer/soundpool/SoundPoolCatalogue.h"
#include "model/edit/SplitDelete.h"
#include "model/insert/AddFile.h"
#include "model/insert/ImportMedia.h"
#include "model/records/ProjektBusy.h"
#include "platform/win/Folders.h"
#include "platform/win/Volumes.h"
#include "project/load/ProjectFiles.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "wizards/songwizard/SongWizard2.h"
#include "wizards/songwizard/SongWizardRun.h"
#include "wizards/support/SongPoolFixture.h"
#include "wizards/support/SoundtrackFixture.h"

namespace fs = std::filesystem;

namespace {

using namespace songpooltest;

using SongWizardRunTest = SongPoolTest;

TEST_F(SongWizardRunTest, ANewSongIsIntroLoopsAndEndBarByBar) {
  CSongWizard* w = Wizard();
  w->ChooseInstrument(index_["Drums"], true);
  w->ChooseInstrument(index_["Bass"], true);
  w->SetSongSeconds(30);
  ASSERT_EQ(0, w->StartGeneration(kSongWizardNew));
  EXPECT_EQ(120, song_->pi_BPM) << "the waves' tempo";
  // 30 s are 15 bars: intro 1, end 1 or 2, the middle on a multiple of 4.
  EXPECT_EQ(1, w->IntroBars());
  EXPECT_EQ(12, w->MiddleBars());
  EXPECT_EQ(3, w->SubStyleCount()) << "the bass's sub-styles";
  for (int32_t u = 0; u < 12; ++u) {
    EXPECT_GE(w->Schedule()[static_cast<size_t>(u)], 1) << u;
    EXPECT_LE(w->Schedule()[static_cast<size_t>(u)], 3) << u;
  }
  EXPECT_EQ(-1, w->Schedule()[12]);

  // Drums: the intro ending at bar 1, loops without a gap to bar 13, then
  // an end piece.
  const auto drums = Objects("Drums");
  ASSERT_GE(drums.size(), 3u);
  EXPECT_EQ(50, ValueOf(drums.front()));
  EXPECT_EQ(0, drums.front()->ple_StartZeit);
  EXPECT_EQ(kBar, drums.front()->ple_EndZeit);
  for (size_t i = 1; i < drums.size(); ++i) EXPECT_EQ(drums[i - 1]->ple_EndZeit, drums[i]->ple_StartZeit) << i;
  const PlayListEntry* end = drums.back();
  EXPECT_EQ(13 * kBar, end->ple_StartZeit);
  EXPECT_TRUE(ValueOf(end) == 70 || ValueOf(end) == 80) << ValueOf(end);
  for (size_t i = 1; i + 1 < drums.size(); ++i) EXPECT_TRUE(ValueOf(drums[i]) >= 100 && ValueOf(drums[i]) <= 300) << i;
  // Bass: no intro of its own, so it starts where the intro ends; two-bar
  // waves in the bar's sub-style, which holds for both their bars.
  const auto bass = Objects("Bass");
  ASSERT_EQ(6u, bass.size());
  for (size_t i = 0; i < bass.size(); ++i) {
    EXPECT_EQ(static_cast<int32_t>(1 + 2 * i) * kBar, bass[i]->ple_StartZeit) << i;
    EXPECT_EQ(2 * kBar, bass[i]->ple_EndZeit - bass[i]->ple_StartZeit) << i;
    const int32_t h = (ValueOf(bass[i]) / 1000 - 1) % 3 + 1;
    EXPECT_EQ(h, w->Schedule()[2 * i]) << i;
    EXPECT_EQ(h, w->Schedule()[2 * i + 1]) << i;
  }
  for (const auto* list : {&drums, &bass})
    for (const PlayListEntry* o : *list) {
      EXPECT_TRUE(o->ple_Flags2 & PLE2_SONG_WIZARD);
      EXPECT_TRUE(o->ple_Flags2 & PLE2_GENERATED);
      EXPECT_EQ(100, o->ple_StartOffset);
      EXPECT_EQ(100, o->ple_EndOffset);
    }
  EXPECT_EQ((end->ple_EndZeit + kStyleRate / 2) / kStyleRate, w->GeneratedSeconds());

  // The mixdown: in the middle of every bar the drum and the bass that lie
  // there sound together.
  const std::vector<int16_t> mix = Mixdown(end->ple_EndZeit);
  ASSERT_EQ(static_cast<size_t>(end->ple_EndZeit), mix.size());
  for (int32_t b = 0; b < end->ple_EndZeit / kBar; ++b) {
    const int32_t at = b * kBar + kBar / 2;
    int32_t want = 0;
    for (const auto* list : {&drums, &bass})
      for (const PlayListEntry* o : *list)
        if (o->ple_StartZeit <= at && at < o->ple_EndZeit) want += ValueOf(o);
    EXPECT_NEAR(want, mix[static_cast<size_t>(at)], 2) << "bar " << b;
  }
  // The choice is kept for the pool's style.
  std::vector<std::string> entries;
  ASSERT_TRUE(ReadStyleInstrumentTable(pool_.Name(), &entries));
  ASSERT_FALSE(entries.empty());
  EXPECT_TRUE(entries[0] == "Pop:Drums,Bass;" || entries[0] == "Pop:Bass,Drums;") << entries[0];
}

TEST_F(SongWizardRunTest, AnAppendedPartFollowsTheSongAndTakesTheEnd) {
  CSongWizard* w = Wizard();
  w->ChooseInstrument(index_["Drums"], true);
  w->ChooseInstrument(index_["Bass"], true);
  w->SetSongSeconds(30);
  ASSERT_EQ(0, w->StartGeneration(kSongWizardNew));
  const auto before = Objects("Drums");
  const int32_t songEnd = before.back()->ple_StartZeit;  // where the end piece began
  w->SetSongSeconds(10);
  ASSERT_EQ(0, w->StartGeneration(kSongWizardAppend));
  // 10 s are 5 bars: the end's bars and a middle of 4.
  EXPECT_EQ(4, w->MiddleBars());
  for (int32_t u = 12; u < 16; ++u) EXPECT_GE(w->Schedule()[static_cast<size_t>(u)], 1) << u;
  EXPECT_EQ(-1, w->Schedule()[16]);
  const auto drums = Objects("Drums");
  for (size_t i = 1; i < drums.size(); ++i) EXPECT_EQ(drums[i - 1]->ple_EndZeit, drums[i]->ple_StartZeit) << i;
  int ends = 0;
  for (const PlayListEntry* o : drums) ends += ValueOf(o) == 70 || ValueOf(o) == 80;
  EXPECT_EQ(1, ends) << "the first end piece went, the part has its own";
  EXPECT_TRUE(ValueOf(drums.back()) == 70 || ValueOf(drums.back()) == 80);
  EXPECT_EQ(songEnd + 4 * kBar, drums.back()->ple_StartZeit);
  const auto bass = Objects("Bass");
  EXPECT_EQ(songEnd + 4 * kBar, bass.back()->ple_EndZeit);
}

TEST_F(SongWizardRunTest, AMixRenewsOnlyTheChosenInstruments) {
  CSongWizard* w = Wizard();
  w->ChooseInstrument(index_["Drums"], true);
  w->ChooseInstrument(index_["Bass"], true);
  w->SetSongSeconds(30);
  ASSERT_EQ(0, w->StartGeneration(kSongWizardNew));
  const auto drums = Objects("Drums");
  const std::vector<int32_t> schedule = w->Schedule();
  w->ChooseInstrument(index_["Drums"], false);
  ASSERT_EQ(0, w->StartGeneration(kSongWizardMix));
  EXPECT_EQ(drums, Objects("Drums")) << "the drums stay as they were";
  // The bass alone has no intro: its part starts at the song's left end and
  // is as long as the song generated before.
  const auto bass = Objects("Bass");
  ASSERT_FALSE(bass.empty());
  EXPECT_EQ(0, bass.front()->ple_StartZeit);
  for (size_t i = 1; i < bass.size(); ++i) EXPECT_EQ(bass[i - 1]->ple_EndZeit, bass[i]->ple_StartZeit) << i;
  EXPECT_EQ(w->MiddleBars() * kBar, bass.back()->ple_EndZeit);
  for (size_t u = 0; u < 12; ++u) EXPECT_EQ(schedule[u], w->Schedule()[u]) << "the mix keeps the schedule";
  for (size_t i = 0; i < bass.size(); ++i)
    EXPECT_EQ((ValueOf(bass[i]) / 1000 - 1) % 3 + 1, w->Schedule()[2 * i]) << i;
}

TEST_F(SongWizardRunTest, TheChoiceIsTheStoredOneOrTheFirstPlainInstruments) {
  auto chosen = [this](CSongWizard* w) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < 32; ++i)
      if (w->IsInstrumentChosen(i)) out.push_back(pool_.GetInstrumentName(0, i));
    std::sort(out.begin(), out.end());
    return out;
  };
  ASSERT_LT(index_["Bass"], index_["FXhits"]);
  ASSERT_LT(index_["FXhits"], index_["Keys"]) << "the effects come before the keys";
  // Nothing stored: as many as the song has instrument tracks, the effects
  // passed over.
  const struct {
    int32_t instrumentTracks;
    std::vector<std::string> chosen;
  } cases[] = {{1, {"Drums"}}, {2, {"Bass", "Drums"}}, {3, {"Bass", "Drums", "Keys"}}, {9, {"Bass", "Drums", "Keys"}}};
  for (const auto& c : cases) {
    CSongWizard* w = Wizard(3 + c.instrumentTracks);
    w->RestoreInstrumentChoice();
    EXPECT_EQ(c.chosen, chosen(w)) << c.instrumentTracks;
    delete wizard_;
    wizard_ = nullptr;
  }
  // Stored: the names of the style's entry, in any case.
  SaveInstrumentChoice(pool_.Name(), "POP", {"keys", "FXhits"});
  CSongWizard* w = Wizard(4);
  w->RestoreInstrumentChoice();
  EXPECT_EQ((std::vector<std::string>{"FXhits", "Keys"}), chosen(w));
}

int g_checks = 0;
bool CancelOnThirdCheck() { return ++g_checks >= 3; }

TEST_F(SongWizardRunTest, UndoRedoAndCancelStepThroughTheRuns) {
  CSongWizard* w = Wizard();
  w->ChooseInstrument(index_["Drums"], true);
  w->ChooseInstrument(index_["Bass"], true);
  w->SetSongSeconds(30);
  ASSERT_EQ(0, w->StartGeneration(kSongWizardNew));
  const size_t drums = Objects("Drums").size(), bass = Objects("Bass").size();
  ASSERT_GT(drums, 0u);
  const int32_t end = Objects("Drums").back()->ple_EndZeit;
  EXPECT_EQ(0, song_->pi_RangeInfo.ri_Left) << "the song's range is the generated range";
  EXPECT_EQ(end, song_->pi_RangeInfo.ri_Right);
  w->OnUndo();
  EXPECT_TRUE(Objects("Drums").empty());
  EXPECT_TRUE(Objects("Bass").empty());
  w->OnRedo();
  EXPECT_EQ(drums, Objects("Drums").size());
  EXPECT_EQ(bass, Objects("Bass").size());
  EXPECT_EQ(end, song_->pi_RangeInfo.ri_Right);
  // An append cancelled part way leaves the song as it was.
  g_checks = 0;
  w->SetCancelCheck(CancelOnThirdCheck);
  w->SetSongSeconds(20);
  ASSERT_EQ(0, w->StartGeneration(kSongWizardAppend));
  EXPECT_EQ(drums, Objects("Drums").size());
  EXPECT_EQ(bass, Objects("Bass").size());
  EXPECT_EQ(end, Objects("Drums").back()->ple_EndZeit);
  w->SetCancelCheck(nullptr);
}

// What the run looked like from inside (asked between its instruments).
struct BusyWatch {
  CSongWizard* wizard = nullptr;
  ProjektInfo* song = nullptr;
  int checks = 0, busy = 0, refused = 0;
};
BusyWatch g_watch;
bool WatchBusy() {
  ++g_watch.checks;
  if (IsProjektBusy(g_watch.song)) ++g_watch.busy;
  // A second run asked for on the song meanwhile starts nothing.
  if (g_watch.checks == 2) {
    auto objects = [] {
      int32_t n = 0;
      for (MinNode* t = GetHead(&g_watch.song->pi_SampleInfoList); t && t->mln_Succ; t = GetSucc(t))
        n += reinterpret_cast<SampleInfo*>(t)->si_PlayListEntries;
      return n;
    };
    const int32_t before = objects();
    if (g_watch.wizard->StartGeneration(kSongWizardAppend) == 0 && objects() == before) ++g_watch.refused;
  }
  return false;
}

TEST_F(SongWizardRunTest, TheSongIsBusyWhileARunFillsItAndNoOtherRunStartsOnIt) {
  CSongWizard* w = Wizard();
  w->ChooseInstrument(index_["Drums"], true);
  w->SetSongSeconds(30);
  g_watch = BusyWatch{w, song_};
  w->SetCancelCheck(WatchBusy);
  EXPECT_FALSE(IsProjektBusy(song_));
  ASSERT_EQ(0, w->StartGeneration(kSongWizardNew));
  w->SetCancelCheck(nullptr);
  EXPECT_GT(g_watch.checks, 2);
  EXPECT_EQ(g_watch.checks, g_watch.busy) << "busy all through the run";
  EXPECT_EQ(1, g_watch.refused);
  EXPECT_FALSE(IsProjektBusy(song_)) << "and no longer once it is done";
  const size_t drums = Objects("Drums").size();
  ASSERT_GT(drums, 0u);
  // The mark is the program's, not the song's file's: the flag word stays.
  EXPECT_EQ(0u, song_->pi_Flags & PF_DATA_NOT_WRITTEN);
  // Done, the song takes the next run.
  w->SetSongSeconds(20);
  ASSERT_EQ(0, w->StartGeneration(kSongWizardAppend));
  EXPECT_GT(Objects("Drums").size(), drums);
}

TEST_F(SongWizardRunTest, ARunIsRefusedWithItsMessage) {
  const struct {
    std::vector<const char*> instruments;
    int32_t tracks;  // instrument tracks of the song
    int32_t seconds;
    int32_t message;
  } cases[] = {
      {{}, 2, 30, 680},
      {{"Drums", "Bass"}, 1, 30, 681},
      {{"Drums"}, 2, 0, 682},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    ScriptedRequesters requesters;
    CSongWizard* w = Wizard(3 + c.tracks);
    for (const char* name : c.instruments) w->ChooseInstrument(index_[name], true);
    w->SetSongSeconds(c.seconds);
    EXPECT_EQ(c.message, w->StartGeneration(kSongWizardNew));
    EXPECT_FALSE(w->SongExists());
    EXPECT_TRUE(Objects("Drums").empty());
    ASSERT_EQ(1u, requesters.Shown().size());
    delete wizard_;
    wizard_ = nullptr;
  }
}

// A soundpool whose waves carry their tempo (the program's "pirv" record,
// the first tempo at offset 16): the song takes the waves' tempo, and their
// length in bars is counted at it. 100 BPM: a bar is 2.4 s.
TEST_F(SongWizardRunTest, TheWavesOwnTempoGivesTheSongItsTempoAndTheirBars) {
  constexpr int32_t kSlowBar = 105840;  // 4 beats at 100 BPM, 44.1 kHz
  const fs::path folder = fs::path(folder_) / "slowpools" / "Pool" / "Slow" / "Drums";
  fs::create_directories(folder);
  for (const char* name : {"groove1.wav", "groove2.wav"}) {
    const std::string wave = (folder / name).string();
    WriteConstantWave(wave, 4 * kSlowBar, 500);
    std::vector<uint8_t> bytes = jxtest::ReadFileBytes(wave);
    std::vector<uint8_t> record(176, 0);
    const double tempo = 100;
    std::memcpy(record.data() + 16, &tempo, sizeof tempo);
    bytes.insert(bytes.end(), {'p', 'i', 'r', 'v', 176, 0, 0, 0});
    bytes.insert(bytes.end(), record.begin(), record.end());
    const uint32_t riff = static_cast<uint32_t>(bytes.size() - 8);
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
    jxtest::WriteFileBytes(wave, bytes);
  }
  std::snprintf(ProgramSettings.SoundPoolHDDirectory, sizeof ProgramSettings.SoundPoolHDDirectory, "%s",
                (fs::path(folder_) / "slowpools").c_str());
  CGlobalCDSoundPoolInfo slow;
  ASSERT_EQ(1, slow.GetSourceCount());
  slow.SetCurrentStyle(0);
  Song();
  wizard_ = new CSongWizard(&slow, song_);
  wizard_->ChooseInstrument(0, true);
  wizard_->SetSongSeconds(48);  // 20 bars at 100 BPM
  ASSERT_EQ(0, wizard_->StartGeneration(kSongWizardNew));
  EXPECT_DOUBLE_EQ(100.0, song_->pi_BPM);
  EXPECT_EQ(kSlowBar, wizard_->BarSamples());
  EXPECT_EQ(20, wizard_->MiddleBars());
  const std::vector<PlayListEntry*> objects = TrackObjects(wizard_->InstrumentTrack(0));
  ASSERT_EQ(5u, objects.size()) << "four bars each";
  for (size_t i = 0; i < objects.size(); ++i) {
    EXPECT_EQ(static_cast<int32_t>(i) * 4 * kSlowBar, objects[i]->ple_StartZeit) << i;
    EXPECT_EQ(4 * kSlowBar, objects[i]->ple_EndZeit - objects[i]->ple_StartZeit) << i;
  }
  EXPECT_EQ(48, wizard_->GeneratedSeconds());
}

// The test soundpool on a simulated disc named "Vovor_6B".
class DiscSoundpoolTest : public SongPoolTest {
 protected:
  void SetUp() override {
    SongPoolTest::SetUp();
    InstallProjectFileServices();  // the fixture puts the model's sets back
    disc_ = fs::path(folder_) / "disc";
    fs::create_directories(disc_);
    fs::copy(root_, disc_ / "Pool", fs::copy_options::recursive);
    JxSimulatedVolume volume;
    volume.root = disc_.string();
    volume.label = "Vovor_6B";
    JxAddSimulatedVolume(volume);
    ProgramSettings.SoundPoolHDDirectory[0] = 0;
    discPool_ = std::make_unique<CGlobalCDSoundPoolInfo>();
    discPool_->SetCurrentStyle(0);
    for (int32_t i = 0; i < discPool_->GetInstrumentCount(0); ++i)
      if (discPool_->GetInstrumentName(0, i) == "Drums") drums_ = i;
  }
  void TearDown() override {
    delete wizard_;
    wizard_ = nullptr;
    discPool_.reset();
    JxRemoveSimulatedVolume(disc_.string());
    SongPoolTest::TearDown();
  }
  // A new song of the drums, the wave naming as told.
  std::vector<PlayListEntry*> Run(bool naming = true) {
    Song();
    delete wizard_;
    wizard_ = new CSongWizard(discPool_.get(), song_);
    EXPECT_TRUE(wizard_->HardDiskProjectNaming()) << "on unless turned off";
    wizard_->SetHardDiskProjectNaming(naming);
    wizard_->ChooseInstrument(drums_, true);
    wizard_->SetSongSeconds(30);
    EXPECT_EQ(0, wizard_->StartGeneration(kSongWizardNew));
    return TrackObjects(wizard_->InstrumentTrack(drums_));
  }
  fs::path disc_;
  std::unique_ptr<CGlobalCDSoundPoolInfo> discPool_;
  int32_t drums_ = -1;
};

// A soundpool on a disc: each wave's media project is kept in the HD project
// folder, named after the soundpool and the wave's place in it, and used
// again by the next run; a project file of that name that belongs to another
// wave is left alone and the wave is read from the disc.
TEST_F(DiscSoundpoolTest, ASoundpoolOnADiscKeepsItsWavesProjectsOnTheHardDisk) {
  ASSERT_EQ(1, discPool_->GetSourceCount());
  ASSERT_TRUE(discPool_->IsCurrentSourceOnCD());
  ASSERT_EQ("Vovor_6B", discPool_->Name());
  ASSERT_GE(drums_, 0);
  const fs::path& disc = disc_;
  auto run = [&] { return Run(); };
  const std::string pool_path = (disc / "Pool").string() + "/";
  auto kept = [&](const std::string& file) {
    return hd_ + "Vovor_6B_Pop_Drums_" + file.substr(0, file.rfind('.')) + ".HDP";
  };
  std::vector<PlayListEntry*> objects = run();
  ASSERT_FALSE(objects.empty());
  std::set<std::string> used;
  for (PlayListEntry* o : objects) {
    ProjektInfo* media = o->ple_SourceProjekt;
    ASSERT_NE(nullptr, media);
    const std::string wave = media->pi_OriginalFileNameForHDP;
    ASSERT_EQ(0u, wave.find(pool_path + "Pop/Drums/")) << wave;
    const std::string file = wave.substr(wave.rfind('/') + 1);
    used.insert(file);
    EXPECT_EQ(fs::path(kept(file)).filename().string(), media->pi_FileName);
    EXPECT_EQ(hd_, media->pi_DirName);
    // The project file, as the project files write it: a RIFF form whose
    // first chunk is the media project's header.
    const std::vector<uint8_t> bytes = jxtest::ReadFileBytes(kept(file));
    ASSERT_GE(bytes.size(), 16u) << file;
    EXPECT_EQ("RIFF", std::string(bytes.begin(), bytes.begin() + 4));
    const std::string chunk(bytes.begin() + 12, bytes.begin() + 16);
    EXPECT_TRUE(chunk == "SHDP" || chunk == "SRAP") << chunk;
  }
  ASSERT_TRUE(used.count("beat1.wav") && used.count("beat2.wav")) << "both waves of the family";

  // The kept project of beat1 stands under beat2's name: beat2 comes from the
  // disc, and that file stays as it was.
  fs::copy_file(kept("beat1.wav"), kept("beat2.wav"), fs::copy_options::overwrite_existing);
  const std::vector<uint8_t> foreign = jxtest::ReadFileBytes(kept("beat2.wav"));
  std::srand(77);
  objects = run();
  ASSERT_FALSE(objects.empty());
  int beat2 = 0;
  for (PlayListEntry* o : objects) {
    const std::string wave = o->ple_SourceProjekt->pi_OriginalFileNameForHDP;
    EXPECT_EQ(0u, wave.find(pool_path)) << wave;
    if (wave.ends_with("/beat2.wav")) ++beat2;
    if (wave.ends_with("/beat1.wav")) EXPECT_EQ(hd_, o->ple_SourceProjekt->pi_DirName) << "kept and used again";
  }
  EXPECT_GT(beat2, 0);
  EXPECT_EQ(foreign, jxtest::ReadFileBytes(kept("beat2.wav")));
}

// With the naming turned off (nothing of the wizard turns it off) a disc
// wave is read as any other: no project file is kept for it.
TEST_F(DiscSoundpoolTest, TheWavesOfADiscAreReadInPlaceWithTheNamingOff) {
  ASSERT_TRUE(discPool_->IsCurrentSourceOnCD());
  ASSERT_GE(drums_, 0);
  const std::vector<PlayListEntry*> objects = Run(false);
  ASSERT_FALSE(objects.empty());
  const std::string pool_path = (disc_ / "Pool").string() + "/";
  for (PlayListEntry* o : objects) {
    ProjektInfo* media = o->ple_SourceProjekt;
    ASSERT_NE(nullptr, media);
    EXPECT_NE(hd_, media->pi_DirName) << media->pi_FileName;
    EXPECT_FALSE(std::string(media->pi_FileName).ends_with(".HDP")) << media->pi_FileName;
    EXPECT_EQ(0u, std::string(media->pi_SourceFileName).find(pool_path)) << media->pi_SourceFileName;
  }
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(hd_, error))
    EXPECT_NE(".HDP", entry.path().extension().string()) << entry.path();
}

// The disc's waves already open as media projects of their own (the user put
// them into a movie): the song uses those copies, never a second one of the
// same wave, and they keep their own names and places.
TEST_F(DiscSoundpoolTest, AWaveTheUserHasOpenFromTheDiscIsNotLoadedASecondTime) {
  ASSERT_TRUE(discPool_->IsCurrentSourceOnCD());
  ASSERT_GE(drums_, 0);
  const std::string drums = (disc_ / "Pool" / "Pop" / "Drums").string() + "/";
  ProjektInfo* mine = Movie(2, 30);
  std::map<std::string, ProjektInfo*> open;
  int32_t at = 0;
  for (const char* name : {"beat1.wav", "beat2.wav"}) {
    const std::string wave = drums + name;
    PlayListEntry* object = AddFileToArrangement(wave.c_str(), wave.c_str(), 0, at, mine, 2, true, 0,
                                                 ADD_NO_REDRAW | ADD_QUIET | IMPORT_POSITION_GIVEN, -1);
    ASSERT_NE(nullptr, object) << wave;
    ASSERT_NE(nullptr, object->ple_SourceProjekt);
    open[name] = object->ple_SourceProjekt;
    at = object->ple_EndZeit;
  }
  const std::vector<PlayListEntry*> objects = Run();
  ASSERT_FALSE(objects.empty());
  int32_t beats = 0;
  for (PlayListEntry* o : objects) {
    ProjektInfo* media = o->ple_SourceProjekt;
    ASSERT_NE(nullptr, media);
    // Only the waves the user has open; the disc's others are kept as ever.
    const std::string original = media->pi_OriginalFileNameForHDP, file = media->pi_FileName;
    const bool beat = open.count(file) || original.ends_with("/beat1.wav") || original.ends_with("/beat2.wav");
    if (!beat) continue;
    ++beats;
    ASSERT_TRUE(open.count(file)) << "the user's copy, under its own name: " << file << " " << original;
    EXPECT_EQ(open[file], media);
    EXPECT_EQ(drums, media->pi_DirName);
  }
  EXPECT_GT(beats, 0);
  int32_t copies = 0;
  for (MinNode* n = GetHead(&SampleBase->sb_ProjektList); n && n->mln_Succ; n = GetSucc(n)) {
    const auto* p = reinterpret_cast<const ProjektInfo*>(n);
    const std::string name = p->pi_FileName, original = p->pi_OriginalFileNameForHDP;
    const bool beat = name == "beat1.wav" || name == "beat2.wav" || original.ends_with("/beat1.wav") ||
                      original.ends_with("/beat2.wav");
    copies += beat;
  }
  EXPECT_EQ(2, copies) << "one media project per wave";
  for (const char* name : {"beat1", "beat2"})
    EXPECT_FALSE(fs::exists(hd_ + "Vovor_6B_Pop_Drums_" + name + ".HDP")) << "no project file kept beside it";
}

// The program folder's demonstration soundpool, as the style generator
// makes it: a song of a minute from its drums, bass and pads.
TEST_F(SongWizardRunTest, TheDemonstrationSoundpoolMakesASong) {
  std::snprintf(ProgramSettings.SoundPoolHDDirectory, sizeof ProgramSettings.SoundPoolHDDirectory, "%s/Soundpool",
                JxProgramDir().c_str());
  CGlobalCDSoundPoolInfo demo;
  ASSERT_EQ(1, demo.GetSourceCount());
  ASSERT_EQ(1, demo.GetStyleCount());
  EXPECT_EQ("Groove", demo.GetStyleName(0));
  demo.SetCurrentStyle(0);
  song_ = Movie(6, 120);
  const char* names[] = {"Video", "Sound", "Titles", "Drums", "Bass", "Pads"};
  int t = 0;
  for (MinNode* n = GetHead(&song_->pi_SampleInfoList); n; n = GetSucc(n), ++t)
    std::snprintf(reinterpret_cast<SampleInfo*>(n)->si_TrackName, kTrackNameSize, "%s", names[t]);
  wizard_ = new CSongWizard(&demo, song_);
  ASSERT_EQ(3, demo.GetInstrumentCount(0));
  for (int32_t i = 0; i < 3; ++i) wizard_->ChooseInstrument(i, true);
  wizard_->SetSongSeconds(60);
  ASSERT_EQ(0, wizard_->StartGeneration(kSongWizardNew));
  EXPECT_EQ(3, wizard_->SubStyleCount());
  EXPECT_EQ(2, wizard_->IntroBars()) << "the drums' and the pads' intro";
  EXPECT_EQ(2, wizard_->EndBars()) << "the pads' end";
  // 60 s are 30 bars: intro 2, end 2, a middle of 26 on a multiple of 4.
  const int32_t middle = wizard_->MiddleBars();
  EXPECT_TRUE(middle == 24 || middle == 28) << middle;
  int32_t end = 0;
  for (int32_t i = 0; i < 3; ++i) {
    SampleInfo* track = wizard_->InstrumentTrack(i);
    ASSERT_NE(nullptr, track) << i;
    std::vector<PlayListEntry*> objects;
    for (MinNode* n = GetHead(&track->si_PlayListEntryList); n; n = GetSucc(n))
      objects.push_back(reinterpret_cast<PlayListEntry*>(n));
    ASSERT_FALSE(objects.empty()) << names[3 + i];
    std::sort(objects.begin(), objects.end(),
              [](const PlayListEntry* a, const PlayListEntry* b) { return a->ple_StartZeit < b->ple_StartZeit; });
    // The bass has no intro: it starts where the others' intros end.
    const bool intro = demo.GetInstrumentName(0, i) != "Bass";
    EXPECT_EQ(intro ? 0 : 2 * kBar, objects.front()->ple_StartZeit) << demo.GetInstrumentName(0, i);
    for (size_t k = 1; k < objects.size(); ++k)
      EXPECT_EQ(objects[k - 1]->ple_EndZeit, objects[k]->ple_StartZeit) << names[3 + i] << " " << k;
    end = std::max(end, objects.back()->ple_EndZeit);
  }
  EXPECT_EQ((2 + middle + 2) * kBar, end) << "intro, middle and end";
  EXPECT_EQ((2 + middle + 2) * 2, wizard_->GeneratedSeconds());
  // Every bar sounds, nowhere clipped.
  const std::vector<int16_t> mix = Mixdown(end);
  ASSERT_EQ(static_cast<size_t>(end), mix.size());
  for (int32_t b = 0; b < end / kBar; ++b) {
    double sum = 0;
    int32_t peak = 0;
    for (int32_t k = b * kBar; k < (b + 1) * kBar; ++k) {
      sum += double(mix[static_cast<size_t>(k)]) * mix[static_cast<size_t>(k)];
      peak = std::max<int32_t>(peak, std::abs(mix[static_cast<size_t>(k)]));
    }
    EXPECT_GT(std::sqrt(sum / kBar), 1000) << "bar " << b;
    EXPECT_LT(peak, 32000) << "bar " << b;
  }
  delete wizard_;
  wizard_ = nullptr;
}

}  // namespace
