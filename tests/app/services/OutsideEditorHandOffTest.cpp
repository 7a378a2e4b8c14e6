// A wave file handed to the music editor reaches a companion over the
// owner-only local channel; a companion that is gone takes nothing and the
// hand-off answers failure. The document's photo editor commands hand the
// selected picture over and count the use.
#include "app/document/commands/FeatureForwards.h"
#include "app/ipc/AppSync.h"
#include "app/ipc/LocalChannel.h"
#include "app/services/OutsideEditorServices.h"
#include "core/DialogScript.h"
#include "core/settings/ProgramSettings.h"
#include "model/objects/ArrangementFixture.h"
#include "online/statistics/UsageSession.h"
#include "settings/outside/DummyProgram.h"
#include "settings/outside/OutsideEditors.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/win/Registry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace outside_hand_off_test {

// Two fixtures run the hand-offs to outside editors from the command to the receiving end. In the
// first, a file offered to the music editor travels as text lines over a local socket to a
// listener in the test. In the second, a small program that records its arguments sits where the
// photo editor is expected, and the menu commands are run against it. Both replace process-wide
// state, such as the app sync, service slots, settings and HOME, in SetUp and put it back or clear
// it in TearDown; a test that changes more globals has to do the same.
class MusicEditorHandOff : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = jxtest::ScratchDir("run").string();
    // Set explicitly, because the mode a new folder gets depends on the process's umask.
    chmod(folder_.c_str(), 0700);
    sync_.SetOwnId(1000);
    sync_.SetTransport([this](pid_t peer, const std::string& line, std::string* answer) {
      // The peer's id picks the socket: 4242 is reached at peer-4242.sock, so a test must listen
      // under the id it announces.
      return CLocalChannel::Ask(folder_, "peer-" + std::to_string(peer) + ".sock", line, 5000, answer);
    });
    // The global keeps the address of a member, so TearDown clears it before the fixture is gone.
    SetAppSync(&sync_);
    saved_ = OutsideEditorServiceSlot().Get();
    InstallOutsideEditorServices();
  }
  void TearDown() override {
    SetOutsideEditorServices(saved_);
    SetAppSync(nullptr);
    // Members are destroyed in reverse order, so mutex_ and heard_ would go before peer_, whose
    // handler uses both. Closing here happens while they still exist.
    peer_.Close();
  }
  // The handler adds lines under the same mutex; the returned copy can then be read without it.
  std::vector<std::string> Heard() {
    std::lock_guard<std::mutex> lock(mutex_);
    return heard_;
  }

  std::string folder_;
  CAppSync sync_;
  CLocalChannel peer_;
  std::mutex mutex_;
  std::vector<std::string> heard_;
  OutsideEditorServices saved_;
};

TEST_F(MusicEditorHandOff, AConnectedCompanionHearsOfTheFile) {
  // The listener is up before the companion is announced, so no line is sent to a socket that does
  // not exist yet.
  ASSERT_TRUE(peer_.Listen(folder_, "peer-4242.sock", [this](const std::string& request, pid_t) {
    std::lock_guard<std::mutex> lock(mutex_);
    heard_.push_back(request);
    return std::string("1");
  }));
  sync_.OnCmOpenMessage(4242);
  ASSERT_EQ(1u, sync_.PeerCount());
  EXPECT_TRUE(HandOffToMusicEditor("/movies/mix down.WAV"));
  const std::vector<std::string> heard = Heard();
  ASSERT_EQ(2u, heard.size());
  EXPECT_EQ("CmOpenMessage 1000", heard[0]);
  // The path follows t: without quotes although it contains a space, so it runs to the end of the
  // line.
  EXPECT_EQ("CmSyncMessage 1000 308 t:/movies/mix down.WAV", heard[1]);
}

TEST_F(MusicEditorHandOff, ACompanionThatIsGoneTakesNothing) {
  ASSERT_TRUE(peer_.Listen(folder_, "peer-4243.sock", [](const std::string&, pid_t) { return std::string("1"); }));
  sync_.OnCmOpenMessage(4243);
  ASSERT_EQ(1u, sync_.PeerCount());
  // Closed only after the sync has counted the peer: the hand-off fails on a known companion that
  // no longer answers, not on an empty list.
  peer_.Close();
  EXPECT_FALSE(HandOffToMusicEditor("/movies/mix.WAV"));
}

namespace fs = std::filesystem;

// Gives each test its own HOME, fresh settings and an editor path inside that folder. Nothing
// exists at the path until a test installs a program there.
class PhotoEditorCommands : public ArrangementTest {
 protected:
  void SetUp() override {
    const char* home = std::getenv("HOME");
    // Copied before setenv, which may invalidate the pointer from getenv. An empty optional means
    // HOME was not set, and TearDown then unsets it again.
    savedHome_ = home ? std::optional<std::string>(home) : std::nullopt;
    folder_ = jxtest::ScratchDir("photo editor commands");
    setenv("HOME", folder_.c_str(), 1);
    // The test starts from a plain settings record; the one before comes
    // back at its end (a later test's tips depend on its tips switch).
    savedSettings_ = ProgramSettings;
    ProgramSettings = ProgramSettingsRecord();
    ArrangementTest::SetUp();
    ResetUsageCounters();
    savedFeatures_ = FeatureCommandServiceSlot().Get();
    InstallOutsideEditorServices();
    editor_ = folder_ / "photo editor";
    std::snprintf(ProgramSettings.PhotoEditorPath, sizeof ProgramSettings.PhotoEditorPath, "%s", editor_.c_str());
  }
  void TearDown() override {
    FeatureCommandServiceSlot().Exchange(savedFeatures_);
    for (ProjektInfo* movie : movies_) {
      // The movie leaves the base fixture's list before it is deleted, so that list never holds a
      // freed pointer. Each entry of movies_ must therefore also be in projekts_.
      projekts_.erase(std::find(projekts_.begin(), projekts_.end(), movie));
      DeleteProjekt(movie);
    }
    ArrangementTest::TearDown();
    ResetUsageCounters();
    ProgramSettings = savedSettings_;
    if (savedHome_)
      setenv("HOME", savedHome_->c_str(), 1);
    else
      unsetenv("HOME");
  }
  // A movie whose one object shows the picture file, selected or not.
  ProjektInfo* MovieShowingPicture(const fs::path& file, bool selected) {
    jxtest::WriteFileText(file, "picture");
    ProjektInfo* media = NewMovie(1);
    std::snprintf(media->pi_DirName, sizeof media->pi_DirName, "%s", file.parent_path().c_str());
    std::snprintf(media->pi_FileName, sizeof media->pi_FileName, "%s", file.filename().c_str());
    Track(media, 0)->si_Kind |= SF_PICTURE;
    ProjektInfo* movie = NewMovie(1);
    // Only the movie is listed, not the media: TearDown deletes it ahead of the base fixture's
    // clean-up, so the object goes before the media it points to.
    movies_.push_back(movie);
    PlayListEntry* object = AddObject(Track(movie, 0), 0, 1000, Track(media, 0));
    object->ple_SourceProjekt = media;
    if (selected) object->ple_Flags |= PLE_SELECTED;
    return movie;
  }

  fs::path folder_, editor_;
  std::optional<std::string> savedHome_;
  ProgramSettingsRecord savedSettings_;
  FeatureCommandServices savedFeatures_;
  std::vector<ProjektInfo*> movies_;
};

TEST_F(PhotoEditorCommands, EditInThePhotoEditorHandsTheSelectedPictureOverAndCountsTheUse) {
  // Blanks in both folder and file name show that the path arrives as one argument and is not
  // split.
  const fs::path picture = folder_ / "my pictures" / "beach day.jpg";
  ProjektInfo* movie = MovieShowingPicture(picture, true);
  long uses = 0;
  for (UINT id : {33213u, 35096u}) {
    SCOPED_TRACE(id);
    // A record for each command, so the second cannot pass on what the first one left.
    const fs::path record = folder_ / ("record " + std::to_string(id));
    outside_test::InstallDummyProgram(editor_, record);
    EXPECT_TRUE(features::CanRun(FeatureArea::Wizards, id, movie));
    // An editor without a registered release is used as it is: no offer
    // comes up, and no task is chosen beforehand.
    EXPECT_TRUE(features::Run(FeatureArea::Wizards, id, movie));
    EXPECT_EQ(std::vector<std::string>{picture.string()}, outside_test::RecordedArguments(record));
    // Both commands raise the same counter, which SetUp reset: 1 is expected after the first and 2
    // after the second.
    EXPECT_EQ(++uses, GetUsageCounter("RunDraVik"));
  }
}

// A release of the photo editor that knows the editing tasks is registered:
// "Edit creatively" comes first, and the editor starts with the task chosen
// there, without one for "No preselection", and not at all when it is closed.
TEST_F(PhotoEditorCommands, ARegisteredReleaseStartsWithTheTaskTheUserChooses) {
  JxUsePresenter(JxPresenterKind::Null);
  const fs::path release = folder_ / "release";
  const fs::path program = release / "dravik.bin";
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Korva\\dravik6", 0, nullptr, 0,
                                          KEY_ALL_ACCESS, nullptr, &key, nullptr));
  // Folder and file name are registered separately and together give the program's path. The size
  // of a REG_SZ value includes the closing zero, so "6.0" is stored with 4 bytes.
  for (const auto& [name, value] : {std::pair<const char*, std::string>{"Version", "6.0"},
                                    {"ProgramPath", release.string()},
                                    {"ProgramExe", program.filename().string()}})
    RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                  static_cast<DWORD>(value.size() + 1));
  RegCloseKey(key);
  const fs::path picture = folder_ / "pic.jpg";
  ProjektInfo* movie = MovieShowingPicture(picture, true);
  struct Case {
    int click;  // 0: close the dialog
    std::vector<std::string> arguments;
    bool started;
  };
  // Choice 6234 puts two arguments ahead of the picture, 6231 passes the picture alone, and 0
  // expects no start.
  const Case cases[] = {{6234, {"-assi", "3", picture.string()}, true},
                        {6231, {picture.string()}, true},
                        {0, {}, false}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.click);
    // The last case checks that no record exists, which an earlier case's file would spoil if the
    // name were shared.
    const fs::path record = folder_ / ("record" + std::to_string(++n));
    outside_test::InstallDummyProgram(program, record);
    // Set up before the command runs, since a modal dialog holds Run until something closes it.
    dialogtest::ModalScript script([&](HWND d) {
      if (!c.click) {
        SendMessage(d, WM_COMMAND, IDCANCEL, 0);
        return;
      }
      dialogtest::Click(d, c.click);
      dialogtest::Click(d, IDOK);
    });
    EXPECT_EQ(c.started, features::Run(FeatureArea::Wizards, 33213, movie));
    EXPECT_TRUE(script.Ran());
    if (c.started)
      EXPECT_EQ(c.arguments, outside_test::RecordedArguments(record));
    else
      EXPECT_FALSE(fs::exists(record));
  }
  // SetUp had stored editor_ here; running the command replaced it with the registered program.
  EXPECT_EQ(program.string(), ProgramSettings.PhotoEditorPath);
  JxDestroyThreadWindows();
}

TEST_F(PhotoEditorCommands, WithoutASelectedPictureNothingStarts) {
  ProjektInfo* movie = MovieShowingPicture(folder_ / "pic.jpg", false);
  const fs::path ran = folder_ / "ran";
  // The extra shell command leaves a file if the program is ever started. The single quotes keep a
  // path with blanks in one piece.
  outside_test::InstallDummyProgram(editor_, folder_ / "record", "echo ran > '" + ran.string() + "'");
  EXPECT_FALSE(features::Run(FeatureArea::Wizards, 33213, movie));
  EXPECT_FALSE(features::CanRun(FeatureArea::Wizards, 33213, nullptr));
  EXPECT_FALSE(fs::exists(ran));
}

TEST_F(PhotoEditorCommands, ThePhotoEditorStartsAloneForScanning) {
  ProjektInfo* movie = MovieShowingPicture(folder_ / "pic.jpg", false);
  const fs::path record = folder_ / "record";
  outside_test::InstallDummyProgram(editor_, record, "echo started > '" + (folder_ / "started").string() + "'");
  // Unlike the editing command, this one runs although the movie's picture is not selected.
  EXPECT_TRUE(features::Run(FeatureArea::Wizards, 33211, movie));
  // The program runs on its own after Run returns. Waiting for its file comes first, as an empty
  // argument list alone would not prove that it started.
  EXPECT_TRUE(jxtest::PollUntil([&] { return fs::exists(folder_ / "started"); }));
  EXPECT_TRUE(outside_test::RecordedArguments(record).empty());
}

}  // namespace outside_hand_off_test
