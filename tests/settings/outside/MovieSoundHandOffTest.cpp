// The movie's sound written to a wave file the user names and handed to the
// music editor's companion: the file dialog's proposal, the wave read back,
// the companion hearing of it, and an existing file's question (overwrite,
// or the dialog again).
#include "settings/outside/OutsideEditors.h"

#include "audio/ThreeObjectMovie.h"
#include "core/files/ProgramFolders.h"
#include "core/system/Requesters.h"
#include "explorer/easy/ExplorerConfigEasyFotos.h"
#include "explorer/entry/ExplorerEntry.h"
#include "explorer/layout/ExplorerLayoutWindowInterface.h"
#include "outside/jxtlc/JXTreeList.h"
#include "platform/ui/Clipboard.h"
#include "model/records/PlaybackServices.h"
#include "platform/ui/UiTest.h"
#include "project/wave/WaveChunks.h"
#include "records/Projekt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace audiotest;

std::vector<std::string>* g_sent = nullptr;

class MovieSoundHandOff : public ThreeObjectMovieTest {
 protected:
  // With `objects` false the movie has one empty track and no length.
  explicit MovieSoundHandOff(bool objects = true) : objects_(objects) {}
  void SetUp() override {
    ThreeObjectMovieTest::SetUp();
    if (objects_)
      BuildMovie();
    else
      ASSERT_TRUE(NewMovie(1, 0));
    std::snprintf(movie_->pi_FileName, sizeof movie_->pi_FileName, "%s", "Holiday.vip");
    exports_ = jxtest::ScratchDir("exports");
    SetProgramFolderPath(kFolderExport, movie_, (exports_.string() + "/").c_str(), nullptr);
    g_sent = &sent_;
    // One companion is there and takes every file.
    saved_ = SetOutsideEditorServices({[]() -> size_t { return 1; },
                                       [](const char* file) -> size_t {
                                         g_sent->push_back(file);
                                         return 1;
                                       }});
    JxClearFileDialogLog();
  }
  void TearDown() override {
    SetOutsideEditorServices(saved_);
    g_sent = nullptr;
    ThreeObjectMovieTest::TearDown();
  }

  bool objects_;
  fs::path exports_;
  std::vector<std::string> sent_;
  OutsideEditorServices saved_;
  ScriptedRequesters requesters_;
};

TEST_F(MovieSoundHandOff, TheWholeMoviesSoundGoesToTheFileNamedAndToTheCompanion) {
  const fs::path chosen = exports_ / "for the editor";
  JxScriptFileDialogAnswers({{true, {chosen.string()}}});
  ExportMovieAudioToMusicEditor(movie_);
  ASSERT_EQ(1u, JxFileDialogLog().size());
  const JxFileDialogShown shown = JxFileDialogLog()[0];
  EXPECT_TRUE(shown.save);
  EXPECT_EQ("Export movie...", shown.title);
  EXPECT_EQ("Holiday.WAV", shown.file);
  EXPECT_EQ(0u, shown.initialDir.find(exports_.string())) << shown.initialDir;
  const fs::path wave = exports_ / "for the editor.WAV";
  ASSERT_TRUE(fs::exists(wave));
  // From the start to the end of the last object, in stereo.
  EXPECT_EQ(2u * 30000, ReadWaveSamples(wave).size());
  EXPECT_EQ(std::vector<std::string>{wave.string()}, sent_);
  EXPECT_TRUE(requesters_.Shown().empty());
}

TEST_F(MovieSoundHandOff, AnExistingFileIsOverwrittenOnlyWhenTheUserSaysSo) {
  const fs::path wave = exports_ / "taken.WAV";
  jxtest::WriteFileText(wave, "keep me");
  // "Cancel" opens the dialog again, whose cancel ends it all.
  JxScriptFileDialogAnswers({{true, {wave.string()}}, {false, {}}});
  requesters_.QueueAnswer(2);
  ExportMovieAudioToMusicEditor(movie_);
  ASSERT_EQ(1u, requesters_.Shown().size());
  EXPECT_NE(std::string::npos, requesters_.Shown()[0].text.find(wave.string())) << requesters_.Shown()[0].text;
  EXPECT_NE(std::string::npos, requesters_.Shown()[0].text.find("already exists! Overwrite?"));
  EXPECT_EQ(2u, JxFileDialogLog().size());
  EXPECT_EQ("taken.WAV", JxFileDialogLog()[1].file);
  EXPECT_EQ("keep me", jxtest::ReadFileText(wave));
  EXPECT_TRUE(sent_.empty());

  JxScriptFileDialogAnswers({{true, {wave.string()}}});
  requesters_.QueueAnswer(1);
  ExportMovieAudioToMusicEditor(movie_);
  EXPECT_EQ(2u * 30000, ReadWaveSamples(wave).size());
  EXPECT_EQ(std::vector<std::string>{wave.string()}, sent_);
}

// While the movie plays, the command only stops the playback: no file
// dialog, no file, nothing handed on.
TEST_F(MovieSoundHandOff, WhileTheMoviePlaysTheCommandOnlyStopsIt) {
  static int stops = 0;
  static ProjektInfo* stoppedFor = reinterpret_cast<ProjektInfo*>(1);
  static bool kept = false;
  stops = 0;
  const PlaybackServices saved = PlaybackServiceSlot().Update([](PlaybackServices& s) {
    s.isPlaying = [](ProjektInfo*) { return true; };
    s.stopPlaybackAndSetCursor = [](ProjektInfo* projekt, bool keep) {
      ++stops;
      stoppedFor = projekt;
      kept = keep;
    };
  });
  ExportMovieAudioToMusicEditor(movie_);
  PlaybackServiceSlot().Exchange(saved);
  EXPECT_EQ(1, stops);
  EXPECT_EQ(nullptr, stoppedFor);
  EXPECT_TRUE(kept);
  EXPECT_TRUE(JxFileDialogLog().empty());
  EXPECT_TRUE(sent_.empty());
  EXPECT_TRUE(requesters_.Shown().empty());
}


// The main explorer in a window of its own, with its one list.
class ExplorerStandIn : public CExplorerLayoutWindowInterface {
 public:
  explicit ExplorerStandIn(HWND parent) : parent_(parent) {
    config_.SetSaveSettingsOnClose(false);
    config_.CreateFileList("IDC_JXTLC1");
    HWND window = nullptr;
    int id = 0;
    config_.CreateFileListWindow("IDC_JXTLC1", parent, &window, &id);
    config_.SetCurrentList(config_.GetFileList(0));
  }
  bool CreateInParent(HWND) override { return true; }
  CExplorerConfigEasy* GetConfig() override { return &config_; }
  HWND GetExplorerWindow() override { return parent_; }
  HWND GetWindowHandle() override { return parent_; }

 private:
  HWND parent_;
  CExplorerConfigEasyFotos config_;
};

// The written file is shown in the explorer: its folder, and the file on
// the clipboard for the user to take.
TEST_F(MovieSoundHandOff, TheWrittenFileIsShownInTheExplorer) {
  JXTLCSetAvailable(true);
  HWND parent = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr, nullptr,
                               nullptr);
  ASSERT_NE(nullptr, parent);
  SetExplorerLayoutWindow(new ExplorerStandIn(parent));
  ASSERT_NE(nullptr, GetExplorerCurrentList());
  const fs::path chosen = exports_ / "shown";
  JxScriptFileDialogAnswers({{true, {chosen.string()}}});
  ExportMovieAudioToMusicEditor(movie_);
  const fs::path wave = exports_ / "shown.WAV";
  ASSERT_TRUE(fs::exists(wave));
  EXPECT_EQ(exports_.string() + "/", ExplorerGetCurrentFolderPath());
  std::vector<std::string> clipboard;
  bool cut = true;
  ASSERT_TRUE(JxGetClipboardFiles(&clipboard, &cut));
  EXPECT_EQ(std::vector<std::string>{wave.string()}, clipboard);
  EXPECT_FALSE(cut);
  DestroyExplorerLayoutWindow();
  DestroyWindow(parent);
}


class EmptyMovieSoundHandOff : public MovieSoundHandOff {
 protected:
  EmptyMovieSoundHandOff() : MovieSoundHandOff(false) {}
};

// An empty movie has no sound to write: after the file dialog nothing is
// written, nothing handed on and nothing said. A sound file is
// no movie: the user is told, and no dialog opens.
TEST_F(EmptyMovieSoundHandOff, AnEmptyMovieOrASoundFileWritesNothing) {
  const fs::path chosen = exports_ / "nothing";
  JxScriptFileDialogAnswers({{true, {chosen.string()}}});
  ExportMovieAudioToMusicEditor(movie_);
  EXPECT_EQ(1u, JxFileDialogLog().size());
  EXPECT_FALSE(fs::exists(exports_ / "nothing.WAV"));
  EXPECT_TRUE(sent_.empty());
  EXPECT_TRUE(requesters_.Shown().empty());

  ASSERT_TRUE(NewSource("sound", Signal(1000, 1, 440, 9000, 1), 1));
  ExportMovieAudioToMusicEditor(media_.back());
  EXPECT_EQ(1u, JxFileDialogLog().size());
  ASSERT_EQ(1u, requesters_.Shown().size());
  EXPECT_EQ("Operation only possible for movies!", requesters_.Shown()[0].text);
  EXPECT_TRUE(sent_.empty());
}

}  // namespace
