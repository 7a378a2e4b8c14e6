/*
 * Checks how names for original audio tracks and for copied VOB files are proposed, put to the
 * user and compared with files already on disk. The functions under test rewrite the path buffer
 * in place, so each call gets a MAX_PATH buffer that is inspected afterwards. User input is
 * replaced on two sides: one helper answers file dialogs from a queue, the other answers
 * requesters by button number. Both must exist, with their answers queued, before the call that
 * needs them. Files in scratch folders decide whether a name counts as taken.
 */
#include "core/files/CopyNames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/files/NameRules.h"
#include "core/files/ProgramFolders.h"
#include "core/system/Requesters.h"
#include "platform/win/Volumes.h"
#include "support/TestSupport.h"

namespace {

// A file dialog that hands out prepared answers and records what it offered.
struct ScriptedFileDialog {
  // Starts from the current services and swaps only the dialog, so the others stay as they were.
  // The lambda captures nothing, which is why its queue and its record are static members.
  ScriptedFileDialog() {
    CopyNameServices services = GetCopyNameServices();
    services.showFileDialog = [](int titleId, const char* folder, const char* name, int filterId, char* chosen) {
      offered.push_back({titleId, folder, name, filterId});
      // An empty queue acts as Cancel: chosen stays untouched, yet the offer has already been
      // recorded.
      if (answers.empty()) return false;
      std::snprintf(chosen, MAX_PATH, "%s", answers.front().c_str());
      answers.erase(answers.begin());
      return true;
    };
    saved = SetCopyNameServices(services);
    // The static lists outlive the object, so leftovers of an earlier test are dropped here.
    // Answers must therefore be set after construction.
    offered.clear();
    answers.clear();
  }
  ~ScriptedFileDialog() { SetCopyNameServices(saved); }
  // Holds copies of the texts, because the caller's buffers may be gone by the time a test looks.
  struct Offer {
    int titleId;
    std::string folder, name;
    int filterId;
  };
  CopyNameServices saved;
  static inline std::vector<Offer> offered;
  static inline std::vector<std::string> answers;
};

TEST(CopyNamesTest, OriginalAudioNameWithoutQuestion) {
  const std::string folder = jxtest::ScratchDir("audio").string();
  const std::string video = folder + "/film.mpg";
  jxtest::WriteFileText(video, "video");
  char stamp[32] = {};
  // The expected suffix comes from the same helper for the same video, so the cases below need not
  // know how it is built.
  MakeFileStampSuffix(stamp, video.c_str());
  char dataFolder[MAX_PATH] = {};
  GetProgramFolder(kFolderSampleData, nullptr, dataFolder, MAX_PATH, 0);
  struct Case {
    std::string path;
    int32_t force;
    std::string expected;
  };
  const Case cases[] = {
      {folder + "/Take.wav", 0, folder + "/Take"},
      {folder + "/Take.wav", 1, folder + "/Take" + stamp},
      {folder + "/VTS_01_1.wav", 0, folder + "/VTS_01_1" + stamp},  // a title-set name always gets the stamp
  };
  for (const Case& c : cases) {
    char path[MAX_PATH];
    std::snprintf(path, sizeof(path), "%s", c.path.c_str());
    EXPECT_EQ(0, ChooseOriginalAudioFileName(path, video.c_str(), false, c.force));
    EXPECT_EQ(c.expected, std::string(path));
  }
  // A name without a folder is placed in the sample data folder instead of staying relative.
  char bare[MAX_PATH] = "Take.wav";
  ChooseOriginalAudioFileName(bare, video.c_str(), false, 0);
  // The data folder may be unset (empty): the name then goes under "/".
  const std::string data(dataFolder);
  // The slash is added only where the folder does not already end in one: "/data" and "/data/"
  // both give "/data/Take".
  EXPECT_EQ(data + (!data.empty() && data.back() == '/' ? "" : "/") + "Take", std::string(bare));
}

TEST(CopyNamesTest, OriginalAudioNameChosenByTheUser) {
  const std::string folder = jxtest::ScratchDir("audio-ask").string();
  jxtest::WriteFileText(folder + "/used.wav", "x");
  jxtest::WriteFileText(folder + "/used.HDP", "x");
  ScriptedFileDialog dialog;
  // Consumed front to back: the first name exists and triggers a second requester, the other one
  // is free and ends the loop.
  ScriptedFileDialog::answers = {folder + "/used.wav", folder + "/fresh.wav"};
  ScriptedRequesters requesters;
  requesters.QueueAnswer(2);  // "User defined"
  requesters.QueueAnswer(2);  // Cancel: choose another name
  char path[MAX_PATH];
  std::snprintf(path, sizeof(path), "%s/Take.wav", folder.c_str());
  ChooseOriginalAudioFileName(path, "film.mpg", true, 0);
  // A name from the dialog keeps its extension, whereas the automatic proposal further down loses
  // it.
  EXPECT_EQ(folder + "/fresh.wav", std::string(path));
  ASSERT_EQ(2u, requesters.Shown().size());
  EXPECT_NE(std::string::npos, requesters.Shown()[0].text.find("'film.mpg'"));
  EXPECT_EQ("Do you want to use the audio file\n'" + folder + "/used.wav'\n as the original audio track?\"",
            requesters.Shown()[1].text);
  ASSERT_EQ(2u, ScriptedFileDialog::offered.size());
  EXPECT_EQ(3920, ScriptedFileDialog::offered[0].titleId);
  EXPECT_EQ("Take", ScriptedFileDialog::offered[0].name);
  EXPECT_EQ(1518, ScriptedFileDialog::offered[0].filterId);

  // "automatically" keeps the proposal without a dialog.
  ScriptedFileDialog::offered.clear();
  requesters.QueueAnswer(1);
  std::snprintf(path, sizeof(path), "%s/Take.wav", folder.c_str());
  ChooseOriginalAudioFileName(path, "film.mpg", true, 0);
  EXPECT_EQ(folder + "/Take", std::string(path));
  EXPECT_TRUE(ScriptedFileDialog::offered.empty());
}

TEST(CopyNamesTest, TitleSetCopyNamedAfterTheDisc) {
  const std::string disc = jxtest::ScratchDir("disc").string();
  const std::string target = jxtest::ScratchDir("vob-target").string();
  // The disc name replaces the VTS part of the title, and the colon is dropped: "Holiday:2026"
  // with VTS_03_2 becomes Holiday2026_03_2. The volume label is not used when this file supplies a
  // name.
  jxtest::WriteFileText(disc + "/Content.plv", "[DISK]\nName=Holiday:2026\n");
  jxtest::WriteFileText(target + "/Holiday2026_03_2.VOB", "old copy");
  JxSimulatedVolume volume;
  volume.root = disc;
  volume.label = "LABEL";
  JxAddSimulatedVolume(volume);
  ScriptedFileDialog dialog;
  ScriptedFileDialog::answers = {target + "/Holiday2026_03_2.vob"};
  ScriptedRequesters requesters;
  requesters.QueueAnswer(5);  // Overwrite
  char vob[MAX_PATH];
  std::snprintf(vob, sizeof(vob), "%s/VTS_03_2.VOB", target.c_str());
  EXPECT_EQ(1, ChooseVobCopyFileName(vob, (disc + "/VIDEO_TS/VTS_03_2.VOB").c_str()));
  // Done before the first ASSERT, which would leave the test early and keep the volume registered.
  JxRemoveSimulatedVolume(disc);
  ASSERT_EQ(1u, ScriptedFileDialog::offered.size());
  EXPECT_EQ("Holiday2026_03_2", ScriptedFileDialog::offered[0].name);
  EXPECT_EQ(3935, ScriptedFileDialog::offered[0].filterId);
  // The dialog answered with ".vob", but the result carries ".VOB".
  EXPECT_EQ(target + "/Holiday2026_03_2.VOB", std::string(vob));
  ASSERT_EQ(1u, requesters.Shown().size());
  // Choosing to overwrite deletes the old copy at once; the new one is not made by this call.
  EXPECT_FALSE(std::filesystem::exists(target + "/Holiday2026_03_2.VOB"));
}

TEST(CopyNamesTest, OtherNamesAndCancelLeaveTheVobPath) {
  char vob[MAX_PATH] = "/tmp/movie.vob";
  // A name outside the VTS pattern is accepted as it is, before any scripted dialog is installed.
  EXPECT_EQ(1, ChooseVobCopyFileName(vob, "/tmp/x"));
  EXPECT_STREQ("/tmp/movie.vob", vob);
  ScriptedFileDialog dialog;  // no answers: cancelled
  char title[MAX_PATH] = "/tmp/VTS_01_1.VOB";
  // Cancel is reported as 0, and the caller's path must survive it unchanged.
  EXPECT_EQ(0, ChooseVobCopyFileName(title, "/tmp/VTS_01_1.VOB"));
  EXPECT_STREQ("/tmp/VTS_01_1.VOB", title);
}

}  // namespace
