// The preview state machine driven as its callers drive it (the explorer's
// requests, the transport's Play and Stop): the log line of every change,
// the state it ends in, and what each request answers.
#include <gtest/gtest.h>

#include <fstream>

#include "audio/PreviewFixture.h"
#include "audio/playback/PlaybackPeerServices.h"
#include "support/ScopedServiceSet.h"

namespace audiotest {
namespace {

// Table cases feed short action sequences to the preview and compare the captured log lines, the
// end state and the pause mark. An action is plain data: Perform turns it into a request, a
// transport call or a direct state change, and PathOf supplies the path that SetUp prepared for
// it. The table's cases share one fixture and one set of preview globals, so the loop has to bring
// the preview back to PREVIEW_STATE_NONE between them. The other tests look at what the log can't
// show: the scratch arrangement's object, the MIDI stop, refusals during arranger playback and the
// choice of smart files.
enum class Act { Request, Play, Stop, Run, NoneToNone };
// The files a case names: a wave file, a stream address the smart preview
// refuses, a text file no module reads, an empty file.
enum class File { None, Wave, Stream, Text, Empty };

// The defaults let a case write {Act::Request, 5} for a request without a file: File::None becomes
// a null path and the expected answer is true. The three last fields count for Act::Request only.
struct Action {
  Act act;
  int32_t type = 0;
  File file = File::None;
  bool answer = true;
};

// `lines` is the complete expected log in order, so an additional change fails a case just as a
// missing one does.
struct StateCase {
  const char* name;
  std::vector<Action> actions;
  std::vector<std::string> lines;
  uint32_t state;
  bool pausedMark = false;
};

class PreviewStateTest : public PreviewTest {
 protected:
  void SetUp() override {
    PreviewTest::SetUp();
    ASSERT_TRUE(ActiveMovie(96000));
    wave_ = WaveFile("loop.wav", 24000);
    text_ = (folder_ / "notes.txt").string();
    std::ofstream(text_) << "not a media file";
    empty_ = (folder_ / "empty.wav").string();
    // Opening creates the file, and the temporary stream closes at the end of the statement, which
    // leaves zero bytes on disk.
    std::ofstream(empty_).flush();
  }
  // The pointers lead into the fixture's own strings, so they hold until those strings change.
  // File::None ends in the default branch and gives null.
  const char* PathOf(File file) const {
    switch (file) {
      case File::Wave: return wave_.c_str();
      // The top-level domain "invalid" is reserved and never resolves, so this case depends on no
      // server.
      case File::Stream: return "http://media.invalid/loop.wav";
      case File::Text: return text_.c_str();
      case File::Empty: return empty_.c_str();
      default: return nullptr;
    }
  }
  void Perform(const Action& action) {
    switch (action.act) {
      case Act::Request:
        EXPECT_EQ(action.answer, HandlePreviewRequest(action.type, PathOf(action.file)));
        break;
      case Act::Play: TransportPlay(movie_); break;
      case Act::Stop: TransportStop(movie_); break;
      case Act::Run: Run(60); break;
      case Act::NoneToNone: PreviewStateChangeRequest(PREVIEW_STATE_NONE, PREVIEW_STATE_NONE, false); break;
    }
  }
  std::string wave_, text_, empty_;
};

// The target may be a state or a whole state class: Line("PREVIEW_STATE_NONE",
// "PREVIEW_STATECLASS_RUN") gives "PREVIEW_STATE_NONE -> PREVIEW_STATECLASS_RUN (intstate=false)".
std::string Line(const char* from, const char* to, bool internal = false) {
  return std::string(from) + " -> " + to + " (intstate=" + (internal ? "true" : "false") + ")";
}

TEST_F(PreviewStateTest, EachRequestSequenceLogsItsChangesAndEndsInItsState) {
  const Action play{Act::Play}, stop{Act::Stop}, run{Act::Run};
  // The case names tell the request numbers apart: 1 toggles, 2 is the click, 3 pauses, 4 selects,
  // 5 stops and 6 forces the smart preview. Play alternates: in the second case the first one
  // starts the waiting preview, the next pauses it and the last resumes it, hence four lines. In
  // the select case both lines start at PREVIEW_STATE_NONE, because the passage through the
  // running preview is logged before the state has moved, and the arrival in the pause adds no
  // third line.
  const StateCase cases[] = {
      {"a change within one class logs nothing", {{Act::NoneToNone}}, {}, PREVIEW_STATE_NONE},
      {"a smart file waits, plays, pauses and plays again",
       {{Act::Request, 2, File::Wave}, play, run, play, play, run},
       {Line("PREVIEW_STATE_NONE", "PREVIEW_STATECLASS_PENDING"),
        Line("PREVIEW_STATE_PREVIEW_PENDING", "PREVIEW_STATECLASS_RUN"),
        Line("PREVIEW_STATE_SMARTPREVIEW_RUNNING", "PREVIEW_STATECLASS_PAUSED"),
        Line("PREVIEW_STATE_SMARTPREVIEW_PAUSED", "PREVIEW_STATECLASS_RUN")},
       PREVIEW_STATE_SMARTPREVIEW_RUNNING},
      {"Stop of a running smart preview makes it wait again",
       {{Act::Request, 2, File::Wave}, play, run, stop},
       {Line("PREVIEW_STATE_NONE", "PREVIEW_STATECLASS_PENDING"),
        Line("PREVIEW_STATE_PREVIEW_PENDING", "PREVIEW_STATECLASS_RUN"),
        Line("PREVIEW_STATE_SMARTPREVIEW_RUNNING", "PREVIEW_STATECLASS_PENDING")},
       PREVIEW_STATE_PREVIEW_PENDING},
      {"a stop request ends a running smart preview",
       {{Act::Request, 2, File::Wave}, play, run, {Act::Request, 5}},
       {Line("PREVIEW_STATE_NONE", "PREVIEW_STATECLASS_PENDING"),
        Line("PREVIEW_STATE_PREVIEW_PENDING", "PREVIEW_STATECLASS_RUN"),
        Line("PREVIEW_STATE_SMARTPREVIEW_RUNNING", "PREVIEW_STATE_NONE")},
       PREVIEW_STATE_NONE},
      {"a file no module reads plays in the monitor; a second click stops it",
       {{Act::Request, 2, File::Text}, {Act::Request, 2, File::Text}},
       {Line("PREVIEW_STATE_NONE", "PREVIEW_STATECLASS_RUN"),
        Line("PREVIEW_STATE_PLAYWAVE_VIDEO_PREVIEW_RUNNING", "PREVIEW_STATE_NONE")},
       PREVIEW_STATE_NONE},
      {"a second click on the monitor preview of a smart file makes it wait again",
       {{Act::Request, 2, File::Stream}, play, {Act::Request, 2, File::Stream}},
       {Line("PREVIEW_STATE_NONE", "PREVIEW_STATECLASS_PENDING"),
        Line("PREVIEW_STATE_PREVIEW_PENDING", "PREVIEW_STATECLASS_RUN"),
        Line("PREVIEW_STATE_PLAYWAVE_VIDEO_PREVIEW_RUNNING", "PREVIEW_STATE_PREVIEW_PENDING")},
       PREVIEW_STATE_PREVIEW_PENDING},
      {"selecting an empty file changes nothing", {{Act::Request, 4, File::Empty, false}}, {}, PREVIEW_STATE_NONE},
      {"pausing a waiting preview changes nothing",
       {{Act::Request, 2, File::Wave}, {Act::Request, 3}},
       {Line("PREVIEW_STATE_NONE", "PREVIEW_STATECLASS_PENDING")},
       PREVIEW_STATE_PREVIEW_PENDING},
      {"selecting a smart file passes through the running preview into the pause",
       {{Act::Request, 4, File::Wave}},
       {Line("PREVIEW_STATE_NONE", "PREVIEW_STATECLASS_PAUSED"),
        Line("PREVIEW_STATE_NONE", "PREVIEW_STATE_SMARTPREVIEW_RUNNING")},
       PREVIEW_STATE_SMARTPREVIEW_PAUSED, true},
      {"the toggle request pauses a running smart preview",
       {{Act::Request, 2, File::Wave}, play, run, {Act::Request, 1}},
       {Line("PREVIEW_STATE_NONE", "PREVIEW_STATECLASS_PENDING"),
        Line("PREVIEW_STATE_PREVIEW_PENDING", "PREVIEW_STATECLASS_RUN"),
        Line("PREVIEW_STATE_SMARTPREVIEW_RUNNING", "PREVIEW_STATE_SMARTPREVIEW_PAUSED")},
       PREVIEW_STATE_SMARTPREVIEW_PAUSED, true},
      {"forcing the smart preview starts it at once",
       {{Act::Request, 6, File::Wave}},
       {Line("PREVIEW_STATE_NONE", "PREVIEW_STATECLASS_PENDING", true),
        Line("PREVIEW_STATE_PREVIEW_PENDING", "PREVIEW_STATECLASS_RUN")},
       PREVIEW_STATE_SMARTPREVIEW_RUNNING},
  };
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new log per case, made after the previous case was reset, keeps the changes of that
    // cleanup out of this case's lines.
    PreviewLog log;
    for (const Action& action : c.actions) Perform(action);
    EXPECT_EQ(c.lines, log.StateLines());
    // The std::string makes this a comparison of text instead of pointers, and a failure prints
    // state names.
    EXPECT_EQ(PreviewStateName(c.state), std::string(PreviewStateName(GetPreviewState())));
    EXPECT_EQ(c.pausedMark, IsPreviewPausedMarkSet());
    // Back to nothing for the next case.
    HandlePreviewRequest(PREVIEW_REQUEST_STOP, nullptr);
    ResetPreviewGlobals();
    Run(10);
    // A state left over here would falsify the cases that follow, so the test ends at once.
    ASSERT_EQ(PREVIEW_STATE_NONE, GetPreviewState());
  }
}

TEST_F(PreviewStateTest, ARunningSmartPreviewPlaysTheFileFromItsPlaceInTheScratchArrangement) {
  // Entry 0 belongs to the media class of wave files. The value 3 contains the bit worth 2, which
  // the last test shows to be the one that decides.
  ProgramSettings.PreviewParameter[0] = 3;
  ASSERT_TRUE(HandlePreviewRequest(PREVIEW_REQUEST_START_SMART, wave_.c_str()));
  ASSERT_EQ(PREVIEW_STATE_SMARTPREVIEW_RUNNING, GetPreviewState());
  ProjektInfo* smart = FindSmartPrvProject();
  ASSERT_TRUE(smart);
  EXPECT_TRUE(IsPreviewProjekt(smart));
  EXPECT_EQ(smart, GetCurrentProject());
  EXPECT_EQ(smart, World().monitorProject);
  // One temporary object of the whole file at the START marker.
  std::vector<PlayListEntry*> objects;
  // Copied into a vector so that the objects can be counted and indexed.
  for (PlayListEntry* object : MovieObjectsOf(smart)) objects.push_back(object);
  ASSERT_EQ(1u, objects.size());
  EXPECT_EQ(0, objects[0]->ple_StartZeit);
  EXPECT_EQ(24000, objects[0]->ple_EndZeit);
  EXPECT_TRUE(objects[0]->ple_Flags & PLE_SMART_PREVIEW);
  // Comparing with the mask itself demands its full set of bits. With looping off, the playback
  // below can reach an end by itself.
  EXPECT_EQ(PLAY_LOOP_OFF, smart->pi_PlaySwitches & PLAY_LOOP_OFF);
  // It plays once and stops; the preview then waits in its pause.
  EXPECT_TRUE(RunUntilStopped(3000));
  EXPECT_EQ(PREVIEW_STATE_SMARTPREVIEW_PAUSED, GetPreviewState());
}

// Escape at the tick of a monitor preview stops the MIDI output with it.
TEST_F(PreviewStateTest, EscapeDuringAMonitorPreviewStopsTheMidiOutput) {
  // Static, so that the service lambda can count without capturing anything.
  static int32_t midiStops;
  midiStops = 0;  // a repeated run counts afresh
  // Must stand before the update, so that the set it is given doesn't yet contain the counter.
  const jxtest::ScopedServiceSet saved(PlaybackPeerServiceSlot());
  PlaybackPeerServiceSlot().Update([](PlaybackPeerServices& s) { s.stopMidiPlayback = [] { ++midiStops; }; });
  Record().foreground = true;
  HandlePreviewRequest(PREVIEW_REQUEST_START, text_.c_str());
  ASSERT_EQ(PREVIEW_STATE_PLAYWAVE_VIDEO_PREVIEW_RUNNING, GetPreviewState());
  TickPlayWavePreview();
  // A tick without the key must not stop MIDI; the single stop counted below therefore belongs to
  // Escape.
  EXPECT_EQ(0, midiStops);
  JxInputKey(VK_ESCAPE, true);
  TickPlayWavePreview();
  // Released before the check, so the key isn't left down for later tests.
  JxInputKey(VK_ESCAPE, false);
  EXPECT_EQ(1, midiStops);
}

TEST_F(PreviewStateTest, DuringArrangerPlaybackFileRequestsAreRefused) {
  int viewStandIn = 0;
  // Only a non-null address is wanted here. It points to a local variable, so it has to be cleared
  // before the test returns; the checks in between are EXPECTs, which don't leave early.
  movie_->pi_BexView = &viewStandIn;  // the movie is shown in a view
  EnableWaveOutOutput();
  PreviewLog log;
  TransportPlay(movie_);
  Run(40);
  EXPECT_EQ(PREVIEW_STATE_ARRANGER_PLAYBACK, GetPreviewState());
  EXPECT_FALSE(HandlePreviewRequest(PREVIEW_REQUEST_START, wave_.c_str()));
  EXPECT_FALSE(HandlePreviewRequest(PREVIEW_REQUEST_SELECT, wave_.c_str()));
  EXPECT_FALSE(HandlePreviewRequest(PREVIEW_REQUEST_PLAY_SELECTED, nullptr));
  // The log was opened before TransportPlay, so this also shows that entering arranger playback
  // writes no line, besides the three refusals.
  EXPECT_TRUE(log.StateLines().empty());
  EXPECT_TRUE(PlaybackIsPlaying);
  StopPlayback(3);
  movie_->pi_BexView = nullptr;
}

// In the second case the other two entries are set, so reading the wrong class would answer true.
// The text file has the three entries set and is still refused, which leaves the missing class as
// the reason. The upper-case scheme shows that its letter case doesn't matter.
TEST_F(PreviewStateTest, SmartPreviewabilityFollowsTheMediaClassAndItsSetting) {
  struct Case {
    const char* name;
    std::string path;
    int32_t parameters[3];
    bool smart;
  } cases[] = {
      {"a wave file, class 0 with its bit", wave_, {3, 0, 0}, true},
      {"a wave file, class 0 without its bit", wave_, {1, 3, 3}, false},
      {"a stream address is class 0", "HTTP://media.invalid/a.mp3", {2, 0, 0}, true},
      {"a file no module reads has no class", text_, {3, 3, 3}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 3; ++i) ProgramSettings.PreviewParameter[i] = c.parameters[i];
    EXPECT_EQ(c.smart, IsSmartPreviewable(c.path.c_str()));
  }
}

}  // namespace
}  // namespace audiotest
