// MIDI files imported into MIDI projects of a movie, their event times under
// the file's tempo changes, the event records as the project files store
// them, the export back to a file, copies and the housekeeping of the
// movie's MIDI list, and the tempo of MIDI objects.
#include "audio/midi/MidiProjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <cstring>
#include <string>
#include <vector>

#include "audio/MovieFixture.h"
#include "audio/midi/MidiInstall.h"
#include "audio/midi/MovieMidiFiles.h"
#include "audio/midi/SmfBytes.h"
#include "core/files/ProgramFolders.h"
#include "core/memory/MinList.h"
#include "core/samples/Progress.h"
#include "core/system/Requesters.h"
#include "model/edit/OfflineProcessing.h"
#include "model/media/ImportFileInfo.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/Objects.h"
#include "model/records/MixerServices.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "platform/ui/UiTest.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "support/ByteWriter.h"

namespace audiotest {
namespace {

using miditest::Bytes;
using miditest::Smf;
using miditest::TrackBytes;

class MidiProjectsTest : public MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    savedMixer_ = MixerServiceSlot().Get();
    savedArrangement_ = GetArrangementServices();
    savedOffline_ = GetOfflineProcessServices();
  }
  void TearDown() override {
    MixerServiceSlot().Exchange(savedMixer_);
    SetArrangementServices(savedArrangement_);
    SetOfflineProcessServices(savedOffline_);
    for (PlayListEntry* object : objects_) {
      if (object->ple_SourceSample) UnLockSample(object->ple_SourceSample);
      FreePlayListEntry(object);
    }
    for (ProjektInfo* project : loose_) DeleteProjekt(project);
    MovieTest::TearDown();
  }

  std::string File(const char* name, const Bytes& bytes) {
    const std::filesystem::path path = folder_ / name;
    miditest::WriteBytes(path, bytes);
    return path.string();
  }

  // Imports into the movie's MIDI list (which frees the project with the movie).
  ProjektInfo* Import(const std::string& path) {
    ProjektInfo* created = nullptr;
    int32_t options = 1;
    return ImportMidiFile(path.c_str(), movie_, nullptr, &created, &options);
  }

  // A MIDI object of the project that no track holds.
  PlayListEntry* Object(ProjektInfo* project, float bpm) {
    PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
    SetObjectMidiSource(object, project);
    object->ple_BPM = bpm;
    object->ple_StartZeit = 0;
    object->ple_EndZeit = object->ple_TempEndZeit = 48000;
    object->ple_EndSample = 48000;
    objects_.push_back(object);
    return object;
  }

  static std::vector<double> NoteOnTimes(ProjektInfo* project) {
    std::vector<double> times;
    const MidiEvent* events = MidiEventsOf(project);
    for (int32_t i = 0; i < MidiEventCount(project); ++i)
      if ((events[i].me_Message[0] & 0xF0) == 0x90) times.push_back(events[i].me_Time);
    return times;
  }

  std::vector<PlayListEntry*> objects_;
  std::vector<ProjektInfo*> loose_;
  MixerServices savedMixer_;
  ArrangementServices savedArrangement_;
  OfflineProcessServices savedOffline_;
};

TEST_F(MidiProjectsTest, NoteTimesFollowTheTempoFromTheTickOfEachTempoEvent) {
  ASSERT_TRUE(NewMovie(1, 480000));
  struct Case {
    const char* what;
    Bytes file;
    std::vector<double> seconds;
    double bpm;
  };
  const Bytes notes = TrackBytes()
                          .At(0, {0x90, 60, 100})
                          .At(960, {0x90, 62, 100})
                          .At(1920, {0x90, 64, 100})
                          .At(2880, {0x90, 65, 100})
                          .End();
  const Case cases[] = {
      {"no tempo event: 120 BPM", Smf(0, 480, {notes}), {0, 1.0, 2.0, 3.0}, 120},
      {"60 BPM from tick 0", Smf(1, 480, {TrackBytes().Tempo(0, 1000000).End(), notes}), {0, 2.0, 4.0, 6.0}, 60},
      {"120 BPM, then 60 BPM from tick 1920: it takes effect at 2.0 s",
       Smf(1, 480, {TrackBytes().Tempo(0, 500000).Tempo(1920, 1000000).End(), notes}), {0, 1.0, 2.0, 4.0}, 120},
      {"a first tempo event at tick 960 applies from there, 120 BPM before it",
       Smf(1, 480, {TrackBytes().Tempo(960, 250000).End(), notes}), {0, 1.0, 1.5, 2.0}, 240},
      {"format 0: tempo events after notes under running status with zero bytes",
       Smf(0, 480,
           {Bytes{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // 120 BPM
                  0x00, 0x90, 0x00, 0x40,                    // note 0 on
                  0x87, 0x40, 0x00, 0x00,                    // tick 960: running status, note 0 off
                  0x00, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90,  // tick 960: 240 BPM
                  0x87, 0x40, 0x90, 0x00, 0x40,              // tick 1920
                  0x00, 0xFF, 0x2F, 0x00}}),
       {0, 1.0, 1.5},
       120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProjektInfo* project = Import(File("tempo.mid", c.file));
    ASSERT_NE(project, nullptr);
    const std::vector<double> times = NoteOnTimes(project);
    ASSERT_EQ(times.size(), c.seconds.size());
    for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], c.seconds[i], 1e-9) << i;
    EXPECT_DOUBLE_EQ(project->pi_BPM, c.bpm);
    EXPECT_TRUE(IsInMidiProjectList(movie_, project));
    EXPECT_TRUE(IsMidiProject(project));
  }
  EXPECT_EQ(movie_->pi_MidiProjects, 5);
  // The import road learns the piece's length at the movie's tempo: the last
  // case's 2 s (its last note at 1.5 s, up to the next whole second) at 120
  // BPM are 1.5 s at 160 BPM, and a tempo out of range leaves them as they are.
  const std::string last = File("tempo.mid", cases[4].file);
  for (const auto& [bpm, seconds] : std::vector<std::pair<double, double>>{{120, 2}, {160, 1.5}, {900, 2}}) {
    SCOPED_TRACE(bpm);
    movie_->pi_BPM = bpm;
    ASSERT_NE(Import(last), nullptr);
    EXPECT_EQ(GetIFILength(), static_cast<int64_t>(seconds * 48000));
  }
}

// A movie shown in a window without tempo objects takes the tempo of the
// first MIDI file imported into it, and the file's events are those of the
// piece at 120 BPM; a movie with a tempo object, or one no window shows,
// keeps its tempo.
TEST_F(MidiProjectsTest, AShownMovieWithoutTempoObjectsTakesTheFilesTempo) {
  ASSERT_TRUE(NewMovie(1, 480000));
  movie_->pi_BPM = 120;
  auto file = [this](const char* name, uint32_t microseconds) {
    return File(name, Smf(1, 480, {TrackBytes().Tempo(0, microseconds).End(),
                                   TrackBytes().At(480, {0x90, 60, 100}).End()}));
  };
  // Not shown: the movie keeps its tempo, the events are the file's own.
  ProjektInfo* alone = Import(file("hidden.mid", 600000));  // 100 BPM
  ASSERT_NE(alone, nullptr);
  EXPECT_DOUBLE_EQ(movie_->pi_BPM, 120);
  EXPECT_NEAR(MidiEventsOf(alone)[0].me_Time, 0.6, 1e-9);
  int window = 0;  // stands for the movie's window
  movie_->pi_BexView = &window;
  ProjektInfo* shown = Import(file("shown.mid", 600000));
  ASSERT_NE(shown, nullptr);
  EXPECT_NEAR(movie_->pi_BPM, 100, 1e-9);
  EXPECT_NEAR(MidiEventsOf(shown)[0].me_Time, 0.5, 1e-9);
  // With a MIDI object on a track the movie has a tempo object and keeps its tempo.
  PlayListEntry* object = Object(shown, 100);
  AddTail(&Track(0)->si_PlayListEntryList, &object->ple_MinNode, &Track(0)->si_PlayListEntries);
  objects_.clear();  // the track frees it
  ASSERT_NE(Import(file("slow.mid", 1000000)), nullptr);  // 60 BPM
  EXPECT_NEAR(movie_->pi_BPM, 100, 1e-9);
  movie_->pi_BexView = nullptr;
}

TEST_F(MidiProjectsTest, EventRecordsHoldTimeTrackAndMessageAtTheirOffsets) {
  ASSERT_TRUE(NewMovie(1, 480000));
  // A conductor track with a note of its own, then two instrument tracks:
  // the conductor's note is not imported, the others are tracks 0 and 1, and
  // on equal ticks the lower track comes first.
  const Bytes file = Smf(1, 96,
                         {TrackBytes().Tempo(0, 500000).At(0, {0x99, 36, 90}).End(),
                          TrackBytes().At(300, {0xC0, 5}).At(1000, {0x90, 60, 100}).End(),
                          TrackBytes().At(1000, {0x91, 48, 80}).At(1100, {0xF0, 0x02, 0x43, 0xF7}).End()});
  ProjektInfo* project = Import(File("three.mid", file));
  ASSERT_NE(project, nullptr);
  ASSERT_EQ(MidiEventCount(project), 6);  // program, two notes, sysex start, one byte, end
  ASSERT_EQ(project->pi_MidiArraySize, 6 * 48);
  const uint8_t* raw = project->pi_MidiArray;
  auto u16 = [](const uint8_t* p) { return static_cast<int>(p[0] | p[1] << 8); };
  auto f64 = [](const uint8_t* p) {
    double d;
    std::memcpy(&d, p, 8);
    return d;
  };
  // Event 2 (index 1): the note of track 0 at tick 1000 = 5.208333 s.
  const uint8_t* e = raw + 48;
  EXPECT_EQ(u16(e + 0), 5);
  EXPECT_EQ(u16(e + 2), 0);
  EXPECT_EQ(u16(e + 4), 208);
  EXPECT_EQ(u16(e + 6), 0);
  EXPECT_EQ(e[8], 0x90);
  EXPECT_EQ(e[9], 60);
  EXPECT_EQ(e[10], 100);
  EXPECT_EQ(e[11], 0);
  EXPECT_NEAR(f64(e + 24), 1000.0 / 192.0, 1e-12);
  EXPECT_NEAR(f64(e + 32), 1000.0 / 96.0, 1e-12);
  for (int i : {12, 23, 40, 47}) EXPECT_EQ(e[i], 0) << i;
  const uint8_t* second = raw + 2 * 48;
  EXPECT_EQ(u16(second + 6), 1);  // track 1 after track 0 at the same tick
  EXPECT_EQ(second[8], 0x91);
  const uint8_t* sysex = raw + 3 * 48;
  EXPECT_EQ(sysex[8], 0xF0);
  EXPECT_EQ(sysex[9], 0xF0);
  EXPECT_EQ(raw[4 * 48 + 9], 0x43);
  EXPECT_EQ(raw[5 * 48 + 9], 0xF7);
  const MidiProjectFacts* facts = GetMidiProjectFacts(project);
  EXPECT_EQ(facts->trackCount, 3);
  EXPECT_EQ(facts->noteOns, 2);
  EXPECT_EQ(project->pi_TicksPerBeat, 96);
  // Without a movie the times are those of the piece at 120 BPM, whatever its tempo.
  ProjektInfo* alone = ImportMidiFile(File("slow.mid", Smf(1, 96, {TrackBytes().Tempo(0, 1000000).End(),
                                                                     TrackBytes().At(96, {0x90, 1, 1}).End()}))
                                          .c_str(),
                                      nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(alone, nullptr);
  loose_.push_back(alone);
  EXPECT_NEAR(MidiEventsOf(alone)[0].me_Time, 0.5, 1e-12);
}

TEST_F(MidiProjectsTest, AnImportedFileExportsBackToAnEqualFile) {
  ASSERT_TRUE(NewMovie(1, 480000));
  // What the export writes: format 0, a tempo and the program's sequencer
  // event at tick 0, then the events with running status.
  TrackBytes track(true);
  track.Tempo(0, 600000);  // 100 BPM
  track.At(0, {0xFF, 0x7F, 0x08, 'B', 'r', 'e', 'v', 'a', 'l', 'o', 'n'});
  for (uint32_t bar = 0; bar < 8; ++bar) {
    track.At(bar * 1536, {0xB0, 7, static_cast<uint8_t>(100 + bar)});
    for (uint32_t beat = 0; beat < 4; ++beat) {
      const uint32_t tick = bar * 1536 + beat * 384 + (beat == 3 ? 1 : 0);
      track.At(tick, {0x90, static_cast<uint8_t>(60 + beat), 90});
      track.At(tick + 191, {0x80, static_cast<uint8_t>(60 + beat), 0});
    }
  }
  const Bytes original = Smf(0, 384, {track.End()});
  ProjektInfo* project = Import(File("song.mid", original));
  ASSERT_NE(project, nullptr);
  const std::filesystem::path out = folder_ / "again";
  ASSERT_EQ(ExportMidi(out.string().c_str(), project, project->pi_BPM, false), 1);
  // The export gives the path the ".MID" extension and takes it as the
  // project's file.
  const Bytes exported = miditest::ReadBytes(folder_ / "again.MID");
  EXPECT_EQ(exported.size(), original.size());
  EXPECT_EQ(exported, original);
  ProjektInfo* back = Import((folder_ / "again.MID").string());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(MidiEventsDiffer(project, back), 0);
  EXPECT_STREQ(project->pi_FileName, "again.MID");
  EXPECT_FALSE(project->pi_StateFlags & PS_MODIFIED);
}

TEST_F(MidiProjectsTest, ExportAtTempoZeroWritesHalfASecondAQuarter) {
  ASSERT_TRUE(NewMovie(1, 480000));
  ProjektInfo* project = Import(File("one.mid", Smf(0, 96, {TrackBytes().At(96, {0x90, 60, 1}).End()})));
  ASSERT_NE(project, nullptr);
  const std::string out = (folder_ / "zero.mid").string();
  ASSERT_EQ(ExportMidi(out.c_str(), project, 0, false), 1);
  const Bytes bytes = miditest::ReadBytes(out);
  ASSERT_GE(bytes.size(), 48u);
  // Header: format 0, one track, division 96; the tempo event at offset 22.
  EXPECT_EQ(Bytes(bytes.begin() + 8, bytes.begin() + 14), (Bytes{0, 0, 0, 1, 0, 96}));
  EXPECT_EQ(Bytes(bytes.begin() + 22, bytes.begin() + 29), (Bytes{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}));
  // The sequencer event with the program's name at 29, the note at one
  // quarter (0.5 s, delta 96) at 41.
  EXPECT_EQ(Bytes(bytes.begin() + 29, bytes.begin() + 33), (Bytes{0x00, 0xFF, 0x7F, 0x08}));
  EXPECT_EQ(std::string(bytes.begin() + 33, bytes.begin() + 41), "Brevalon");
  EXPECT_EQ(Bytes(bytes.begin() + 41, bytes.begin() + 45), (Bytes{0x60, 0x90, 60, 1}));
  // No project: nothing is written.
  EXPECT_EQ(ExportMidi(out.c_str(), nullptr, 120, false), 0);
}

// A disk that takes nothing (a file name that leads to the full device):
// the export says it failed, leaves no file and the project keeps its name
// and stays modified, so that nothing counts as saved that is not.
TEST_F(MidiProjectsTest, AnExportThatDoesNotReachTheDiskFailsAndKeepsTheProjectUnsaved) {
  ASSERT_TRUE(NewMovie(1, 480000));
  ProjektInfo* project = Import(File("song.mid", Smf(0, 96, {TrackBytes().At(96, {0x90, 60, 1}).End()})));
  ASSERT_NE(project, nullptr);
  const std::string name = project->pi_FileName;
  const std::filesystem::path full = folder_ / "full.mid";
  std::error_code error;
  std::filesystem::create_symlink("/dev/full", full, error);
  if (error) GTEST_SKIP() << "no full device";
  EXPECT_EQ(ExportMidi(full.string().c_str(), project, 120, false), 0);
  EXPECT_FALSE(std::filesystem::is_symlink(full));
  EXPECT_EQ(std::string(project->pi_FileName), name);
  EXPECT_TRUE(project->pi_StateFlags & PS_MODIFIED);
  // The same project exports where the disk takes it.
  EXPECT_EQ(ExportMidi((folder_ / "kept.mid").string().c_str(), project, 120, false), 1);
  EXPECT_FALSE(project->pi_StateFlags & PS_MODIFIED);
}

// What the main window's progress display was asked to show.
struct ProgressSeen {
  std::vector<std::string> texts;
  std::vector<int32_t> positions;
  int cleared = 0;
};
ProgressSeen g_progress;

class MidiProgressTest : public MidiProjectsTest {
 protected:
  void SetUp() override {
    MidiProjectsTest::SetUp();
    g_progress = ProgressSeen();
    ProgressDisplayServices seen;
    seen.showProgressText = [](const char* text, int32_t, int32_t, int32_t) { g_progress.texts.push_back(text); };
    seen.drawProgressPosition = [](const ProgressState* state) { g_progress.positions.push_back(state->ps_Current); };
    seen.clearProgressDisplay = [] { ++g_progress.cleared; };
    saved_ = SetProgressDisplayServices(seen);
  }
  void TearDown() override {
    SetProgressDisplayServices(saved_);
    MidiProjectsTest::TearDown();
  }
  // A file of `notes` notes (two events each) on one track.
  std::string Song(const char* name, int notes) {
    TrackBytes track;
    for (int i = 0; i < notes; ++i) {
      track.At(96 * i, {0x90, 60, 90});
      track.At(96 * i + 48, {0x80, 60, 0});
    }
    return File(name, Smf(0, 96, {track.End()}));
  }
  ProgressDisplayServices saved_;
};

TEST_F(MidiProgressTest, ImportAndExportShowTwentyStepsAndEndTheirDisplay) {
  ASSERT_TRUE(NewMovie(1, 480000));
  ProjektInfo* project = Import(Song("song.mid", 50));
  ASSERT_NE(project, nullptr);
  ASSERT_EQ(MidiEventCount(project), 100);
  EXPECT_EQ(g_progress.texts, std::vector<std::string>{"Reading MIDI file..."});
  std::vector<int32_t> steps;
  for (int32_t i = 1; i <= 20; ++i) steps.push_back(i);
  EXPECT_EQ(g_progress.positions, steps);
  EXPECT_EQ(g_progress.cleared, 1);
  EXPECT_FALSE(ProgressDisplayActive);

  g_progress = ProgressSeen();
  ASSERT_EQ(ExportMidi((folder_ / "out.mid").string().c_str(), project, 120, false), 1);
  EXPECT_EQ(g_progress.texts, std::vector<std::string>{"Writing MIDI file..."});
  EXPECT_EQ(g_progress.positions, steps);
  EXPECT_EQ(g_progress.cleared, 1);
  EXPECT_FALSE(ProgressDisplayActive);
}

// Loading a movie shows its own progress; the MIDI files it reads leave it
// showing and do not end it.
TEST_F(MidiProgressTest, AProgressAlreadyShownStaysWhileAFileIsRead) {
  ASSERT_TRUE(NewMovie(1, 480000));
  StartProgressWithText(0, 10, "Loading movie...", 0, 0, 0);
  SetProgress(3, 0);
  g_progress = ProgressSeen();
  ASSERT_NE(Import(Song("song.mid", 30)), nullptr);
  EXPECT_TRUE(g_progress.texts.empty());
  EXPECT_TRUE(g_progress.positions.empty());
  EXPECT_EQ(g_progress.cleared, 0);
  EXPECT_TRUE(ProgressDisplayActive);
  EXPECT_EQ(MainProgress.ps_Current, 3);
  EndProgress();
}

// Without a path the export asks for one: the project's name as a ".MID"
// file in the folder of the last MIDI export (the movie folder at first);
// a cancelled dialog writes nothing.
TEST_F(MidiProjectsTest, AnExportWithoutAPathAsksWhereAndRemembersTheFolder) {
  ASSERT_TRUE(NewMovie(1, 480000));
  ProjektInfo* project = Import(File("song.mid", Smf(0, 96, {TrackBytes().At(96, {0x90, 60, 1}).End()})));
  ASSERT_NE(project, nullptr);
  char oldMovies[MAX_PATH];
  ASSERT_EQ(GetProgramFolder(kFolderMovie, nullptr, oldMovies, sizeof oldMovies, 0), S_OK);
  const std::filesystem::path movies = folder_ / "movies";
  const std::filesystem::path elsewhere = folder_ / "elsewhere";
  std::filesystem::create_directories(movies);
  std::filesystem::create_directories(elsewhere);
  ASSERT_EQ(SetProgramFolder(kFolderMovie, nullptr, (movies.string() + "/").c_str()), S_OK);

  JxClearFileDialogLog();
  JxScriptFileDialogAnswers({{false, {}}});
  EXPECT_EQ(ExportMidi(nullptr, project, 120, false), 0);
  ASSERT_EQ(JxFileDialogLog().size(), 1u);
  const JxFileDialogShown first = JxFileDialogLog()[0];
  EXPECT_TRUE(first.save);
  EXPECT_EQ(first.title, "Export movie...");
  EXPECT_EQ(first.file, "song.MID");
  EXPECT_EQ(std::filesystem::path(first.initialDir), movies);
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere));

  JxClearFileDialogLog();
  JxScriptFileDialogAnswers({{true, {(elsewhere / "tune").string()}}});
  EXPECT_EQ(ExportMidi(nullptr, project, 120, false), 1);
  EXPECT_TRUE(std::filesystem::exists(elsewhere / "tune.MID"));
  EXPECT_STREQ(project->pi_FileName, "tune.MID");

  // The next export starts where the last one went.
  JxClearFileDialogLog();
  JxScriptFileDialogAnswers({{false, {}}});
  EXPECT_EQ(ExportMidi(nullptr, project, 120, false), 0);
  ASSERT_EQ(JxFileDialogLog().size(), 1u);
  EXPECT_EQ(std::filesystem::path(JxFileDialogLog()[0].initialDir), elsewhere);
  EXPECT_EQ(JxFileDialogLog()[0].file, "tune.MID");
  SetProgramFolder(kFolderMovie, nullptr, oldMovies);
}

TEST_F(MidiProjectsTest, TempoChangesScaleTheEventTimes) {
  ASSERT_TRUE(NewMovie(1, 480000));
  MidiEvent event{};
  event.me_Seconds = 1;
  event.me_Milliseconds = 200;
  event.me_Time = 1.2;
  event.me_Quarters = 2.4;
  ScaleMidiEventTimes(&event, 1, 100, 120);
  EXPECT_EQ(event.me_Seconds, 1);
  EXPECT_EQ(event.me_Milliseconds, 0);
  EXPECT_NEAR(event.me_Time, 1.0, 1e-12);
  EXPECT_NEAR(event.me_Quarters, 2.0, 1e-12);

  // The model changes a MIDI object's tempo through its arrangement service.
  InstallMidiServices();
  ProjektInfo* project = Import(File("beat.mid", Smf(0, 480, {TrackBytes().At(960, {0x90, 60, 1}).End()})));
  ASSERT_NE(project, nullptr);
  PlayListEntry* object = Object(project, 120.0f);
  ASSERT_TRUE(GetArrangementServices().setMidiObjectTempo);
  EXPECT_TRUE(GetArrangementServices().setMidiObjectTempo(object, 60.0));
  EXPECT_NEAR(MidiEventsOf(project)[0].me_Time, 2.0, 1e-9);
  EXPECT_FLOAT_EQ(object->ple_BPM, 60.0f);
  EXPECT_DOUBLE_EQ(project->pi_BPM, 60.0);
  EXPECT_FALSE(GetArrangementServices().setMidiObjectTempo(object, 60.00001));
  mixer::ScaleMidiEventTimes(project, 60, 120);
  EXPECT_NEAR(MidiEventsOf(project)[0].me_Time, 1.0, 1e-9);
  // Adapting to the movie's tempo scales the object's positions as well.
  movie_->pi_BPM = 120;
  AdaptMidiObjectToTempo(object, movie_);
  EXPECT_FLOAT_EQ(object->ple_BPM, 120.0f);
  EXPECT_EQ(object->ple_EndZeit, 24000);
  EXPECT_EQ(object->ple_EndSample, 24000);
}

TEST_F(MidiProjectsTest, CopiesFilterTracksAndChannelsAndAreFoundAgain) {
  ASSERT_TRUE(NewMovie(1, 480000));
  const Bytes file = Smf(1, 96,
                         {TrackBytes().End(),
                          TrackBytes().At(0, {0x90, 60, 1}).At(10, {0x91, 61, 1}).At(20, {0xF0, 0x01, 0xF7}).End(),
                          TrackBytes().At(5, {0x90, 62, 1}).End()});
  ProjektInfo* source = Import(File("copy.mid", file));
  ASSERT_NE(source, nullptr);
  struct Case {
    const char* what;
    int32_t track;
    int32_t mask;
    uint32_t flags;
    int32_t events;
  };
  const Case cases[] = {
      {"everything", -1, -1, 0, 5},
      {"track 0", 0, -1, 0, 4},
      {"track 0, channel 1", 0, 0x2, 0, 3},
      {"track 0, channel 1, no sysex", 0, 0x2, 4, 1},
      {"track 1, channel 0", 1, 0x1, 0, 1},
      {"channel 5: nothing", -1, 0x20, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProjektInfo* copy = DuplicateMidiProject(nullptr, source, c.track, c.mask, c.flags);
    if (!c.events) {
      EXPECT_EQ(copy, nullptr);
      continue;
    }
    ASSERT_NE(copy, nullptr);
    loose_.push_back(copy);
    EXPECT_EQ(MidiEventCount(copy), c.events);
    EXPECT_EQ(GetMidiProjectFacts(copy)->source, source);
    EXPECT_TRUE(IsMidiProject(copy));
  }
  // A copy in another movie is that movie's own; the first movie finds it
  // as the copy of its project while the events are equal.
  ProjektInfo* other = movie_;
  InstallMidiServices();
  ProjektInfo* copy = mixer::DuplicateMidiProject(source, other);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(MidiEventsDiffer(copy, source), 0);
  EXPECT_EQ(FindMidiProjectCopy(other, source), source);
  RemoveNode(&source->pi_MinNode, &other->pi_MidiProjects);
  source->pi_MinNode = MinNode{};
  loose_.push_back(source);
  EXPECT_EQ(FindMidiProjectCopy(other, source), copy);
  MidiEventsOf(copy)[0].me_Message[2] = 2;
  EXPECT_EQ(MidiEventsDiffer(copy, source), 1);
  EXPECT_EQ(FindMidiProjectCopy(other, source), nullptr);
}

TEST_F(MidiProjectsTest, AnUnusedProjectIsDeletedAtTheThirdPassNotEarlier) {
  ASSERT_TRUE(NewMovie(1, 480000));
  ProjektInfo* used = Import(File("used.mid", Smf(0, 96, {TrackBytes().At(0, {0x90, 1, 1}).End()})));
  ProjektInfo* unused = Import(File("unused.mid", Smf(0, 96, {TrackBytes().At(0, {0x90, 2, 1}).End()})));
  ASSERT_TRUE(used && unused);
  PlayListEntry* object = Object(used, 120);
  AddTail(&Track(0)->si_PlayListEntryList, &object->ple_MinNode, &Track(0)->si_PlayListEntries);
  objects_.clear();  // the track frees it
  EXPECT_EQ(MarkUnusedMidiProjects(movie_, nullptr, 0), 1);
  EXPECT_FALSE(PurgeUnusedMidiProjects(movie_));
  EXPECT_FALSE(PurgeUnusedMidiProjects(movie_));
  EXPECT_EQ(movie_->pi_MidiProjects, 2);
  EXPECT_TRUE(PurgeUnusedMidiProjects(movie_));
  EXPECT_EQ(movie_->pi_MidiProjects, 1);
  EXPECT_TRUE(IsInMidiProjectList(movie_, used));
  EXPECT_FALSE(PurgeUnusedMidiProjects(movie_));
}

// Damaged and hostile files are refused as a whole: the movie's MIDI list,
// a project given to be refilled and the caller's out-pointer stay as they
// were.
TEST_F(MidiProjectsTest, DamagedFilesAreRefusedAndLeaveTheMovieAsItWas) {
  ASSERT_TRUE(NewMovie(1, 480000));
  const Bytes track = TrackBytes().At(0, {0x90, 60, 100}).At(96, {0x80, 60, 0}).End();
  const Bytes good = Smf(1, 96, {TrackBytes().Tempo(0, 500000).End(), track});
  auto with = [&good](std::initializer_list<std::pair<size_t, uint8_t>> changes) {
    Bytes bytes = good;
    for (const auto& [at, value] : changes) bytes[at] = value;
    return bytes;
  };
  auto cut = [](Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
  };
  // Offsets: the header's length at 4, its format at 8, its track count at
  // 10, its division at 12; the first track chunk at 14 (its length at 18),
  // the second behind it.
  const size_t second = 14 + 8 + (good[21] | good[20] << 8);
  jxtest::ByteWriter riff;
  const Bytes inner = cut(good, good.size() - 5);
  riff.Id("RIFF").U32(static_cast<uint32_t>(12 + inner.size())).Id("RMID").Id("data");
  riff.U32(static_cast<uint32_t>(inner.size())).Raw(inner);
  Bytes renamed = good;
  renamed[second + 3] = 'x';  // "MTrx": the second track is missing
  struct Case {
    const char* what;
    Bytes file;
  };
  const Case cases[] = {
      {"an empty file", {}},
      {"a text file", {'h', 'e', 'l', 'l', 'o', ' ', 'M', 'T', 'r', 'k', '\n'}},
      {"a header chunk of four bytes", with({{7, 4}})},
      {"a header stated longer than the file", with({{4, 0x7F}})},
      {"a header cut in the middle", cut(good, 11)},
      {"the last track cut short", cut(good, good.size() - 1)},
      {"a track length near 4 GB", with({{second + 4, 0xFF}, {second + 5, 0xFF}})},
      {"a first track length beyond the second", with({{20, 0x10}})},
      {"fewer track chunks than the header counts", with({{11, 3}})},
      {"65535 tracks counted in a file of two", with({{10, 0xFF}, {11, 0xFF}})},
      {"a track chunk of another name", renamed},
      {"an RMID file whose standard file is cut", riff.bytes()},
  };
  const std::string goodPath = File("good.mid", good);
  ProjektInfo* refill = Import(goodPath);
  ASSERT_NE(refill, nullptr);
  ProjektInfo* before = DuplicateMidiProject(nullptr, refill, -1, -1, 0);
  ASSERT_NE(before, nullptr);
  loose_.push_back(before);
  const int32_t size = refill->pi_Size;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = File("damaged.mid", c.file);
    ProjektInfo* created = refill;
    int32_t options = 1;
    EXPECT_EQ(ImportMidiFile(path.c_str(), movie_, nullptr, &created, &options), nullptr);
    EXPECT_EQ(created, nullptr);
    EXPECT_EQ(options, 1);
    EXPECT_EQ(movie_->pi_MidiProjects, 1);
    EXPECT_EQ(ImportMidiFile(path.c_str(), movie_, refill, nullptr, nullptr), nullptr);
    EXPECT_EQ(MidiEventsDiffer(refill, before), 0);
    EXPECT_EQ(refill->pi_Size, size);
    EXPECT_EQ(movie_->pi_MidiProjects, 1);
    EXPECT_TRUE(IsInMidiProjectList(movie_, refill));
  }
  EXPECT_EQ(Import((folder_ / "none.mid").string()), nullptr);
  EXPECT_EQ(Import(folder_.string()), nullptr);  // a folder
  EXPECT_EQ(movie_->pi_MidiProjects, 1);
  // The good file refills the project with the same events.
  EXPECT_EQ(ImportMidiFile(goodPath.c_str(), movie_, refill, nullptr, nullptr), refill);
  EXPECT_EQ(MidiEventsDiffer(refill, before), 0);
}

// Damage inside a track ends that track where it starts: the events before
// it are kept, nothing behind it is read.
TEST_F(MidiProjectsTest, DamageInsideATrackEndsTheTrackThere) {
  ASSERT_TRUE(NewMovie(1, 480000));
  const Bytes head = {0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0};  // a note and its end
  const Bytes after = {0x00, 0x90, 62, 100, 0x60, 0x80, 62, 0, 0x00, 0xFF, 0x2F, 0x00};
  struct Case {
    const char* what;
    Bytes damage;
  };
  const Case cases[] = {
      {"a delta of five bytes", {0x81, 0x80, 0x80, 0x80, 0x00, 0x90, 61, 1}},
      {"a system-exclusive length beyond the track", {0x00, 0xF0, 0x8F, 0xFF, 0x7F, 0x01}},
      {"a meta length beyond the track", {0x00, 0xFF, 0x01, 0xFF, 0xFF, 0xFF, 0x7F}},
      {"an escaped block beyond the track", {0x00, 0xF7, 0x83, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes data = head;
    data.insert(data.end(), c.damage.begin(), c.damage.end());
    data.insert(data.end(), after.begin(), after.end());
    ProjektInfo* project = Import(File("inside.mid", Smf(0, 96, {data})));
    ASSERT_NE(project, nullptr);
    ASSERT_EQ(MidiEventCount(project), 2);
    EXPECT_EQ(MidiEventsOf(project)[0].me_Message[1], 60);
    EXPECT_EQ(MidiEventsOf(project)[1].me_Message[0], 0x80);
  }
}

// The file a movie's save writes an edited project to never takes the name
// of a file that is there, and a name that is already the movie's keeps its
// stem.
TEST(MovieMidiFileNames, TheFirstFreeNameOfTheMoviesOwn) {
  const std::filesystem::path folder = jxtest::ScratchDir("movie-midi-names");
  struct Case {
    const char* what;
    std::vector<const char*> there;
    const char* midi;
    const char* movie;
    const char* expected;
  };
  const Case cases[] = {
      {"free", {}, "tune.mid", "Trip.LRF", "tune (Trip).MID"},
      {"taken", {"tune (Trip).MID"}, "tune.mid", "Trip.LRF", "tune (Trip) 2.MID"},
      {"taken twice", {"tune (Trip).MID", "tune (Trip) 2.MID"}, "tune.mid", "Trip.LRF", "tune (Trip) 3.MID"},
      {"already the movie's", {"tune (Trip).MID"}, "tune (Trip).MID", "Trip.LRF", "tune (Trip) 2.MID"},
      {"numbered the movie's", {"tune (Trip).MID", "tune (Trip) 2.MID"}, "tune (Trip) 2.MID", "Trip.LRF",
       "tune (Trip) 3.MID"},
      {"another movie's", {}, "tune (Home).MID", "Trip.LRF", "tune (Home) (Trip).MID"},
      {"a number of its own", {}, "Track 2.mid", "Trip.LRF", "Track 2 (Trip).MID"},
      {"no movie name", {}, "tune.mid", "", "tune.MID"},
      {"the movie's automatic backup", {}, "tune.mid", "Trip_BAK3.LR_", "tune (Trip).MID"},
      {"a movie named so", {}, "tune.mid", "_BAK.LRF", "tune (_BAK).MID"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const char* name : c.there) jxtest::WriteFileText(folder / name, "x");
    EXPECT_EQ(FreeMovieMidiFilePath(folder.string(), c.midi, c.movie), (folder / c.expected).string());
  }
}

// A movie's save with a project whose file still gives its events writes
// nothing; a filtered copy (same name, fewer events), or a project whose file
// is gone, is written to the movie's own file, which gives its events back;
// a file that cannot be written fails the save, says which file, and leaves
// the project as it was.
TEST_F(MidiProjectsTest, AMoviesSaveWritesOnlyWhatItsFilesWouldNotGiveBack) {
  ASSERT_TRUE(NewMovie(1, 480000));
  const Bytes file = Smf(1, 96,
                         {TrackBytes().End(),
                          TrackBytes().At(0, {0x90, 60, 1}).At(10, {0x80, 60, 0}).At(20, {0xF0, 0x01, 0xF7}).End(),
                          TrackBytes().At(5, {0x91, 62, 1}).At(30, {0x81, 62, 0}).End()});
  const std::string path = File("copy.mid", file);
  ProjektInfo* source = Import(path);
  ASSERT_NE(source, nullptr);
  std::snprintf(movie_->pi_DirName, sizeof movie_->pi_DirName, "%s/", folder_.string().c_str());
  SetProjektFileName(movie_, "Trip.LRF");
  auto files = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      if (entry.path().extension() == ".MID" || entry.path().extension() == ".mid")
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };

  EXPECT_EQ(SaveMidiProjectWithMovie(movie_, source), 1);
  EXPECT_EQ(files(), std::vector<std::string>{"copy.mid"});
  EXPECT_STREQ(source->pi_FileName, "copy.mid");

  ProjektInfo* second = DuplicateMidiProject(movie_, source, 1, -1, 0);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(MidiEventCount(second), 2);
  EXPECT_STREQ(second->pi_FileName, "copy.mid");
  EXPECT_EQ(SaveMidiProjectWithMovie(movie_, second), 1);
  EXPECT_EQ(files(), (std::vector<std::string>{"copy (Trip).MID", "copy.mid"}));
  EXPECT_STREQ(second->pi_FileName, "copy (Trip).MID");
  EXPECT_TRUE(MidiFileGivesEvents((folder_ / "copy (Trip).MID").string().c_str(), second));
  EXPECT_FALSE(MidiFileGivesEvents(path.c_str(), second));
  EXPECT_EQ(jxtest::ReadFileBytes(path), file) << "the user's file as it was";

  // Its file gone: written so that nothing of it is lost.
  std::filesystem::remove(path);
  EXPECT_EQ(SaveMidiProjectWithMovie(movie_, source), 1);
  EXPECT_STREQ(source->pi_FileName, "copy (Trip) 2.MID");
  EXPECT_TRUE(MidiFileGivesEvents((folder_ / "copy (Trip) 2.MID").string().c_str(), source));

  // Nowhere to write: the save fails, the project keeps its name.
  MidiEventsOf(second)[0].me_Message[2] = 9;
  std::snprintf(movie_->pi_DirName, sizeof movie_->pi_DirName, "%s/", (folder_ / "gone").string().c_str());
  GetMidiProjectFacts(second)->movieFile.clear();
  ScriptedRequesters requesters;
  EXPECT_EQ(SaveMidiProjectWithMovie(movie_, second), 0);
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_EQ(requesters.Shown()[0].text,
            "Cannot save file \"" + (folder_ / "gone" / "copy (Trip).MID").string() + "\".");
  EXPECT_STREQ(second->pi_FileName, "copy (Trip).MID");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "gone"));
}

}  // namespace
}  // namespace audiotest
