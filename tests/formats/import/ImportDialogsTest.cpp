/*
 * Runs the import's file dialogs without a user: a test queues answers with
 * JxScriptFileDialogAnswers, calls a dialog function, then checks its result and what
 * JxFileDialogLog says the dialog was asked to show. Answers are used up in the order given, so
 * the calls must follow the script. The filter test needs no script but depends on whether the
 * import controller exists.
 */
#include "formats/import/ImportController.h"
#include "formats/import/ImportDialogs.h"
#include "formats/import/ImportFilters.h"
#include "platform/ui/CommDlg.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The pieces of a dialog filter, split at its zero bytes.
std::vector<std::string> FilterPieces(const std::string& filter) {
  std::vector<std::string> pieces;
  size_t at = 0;
  // An empty piece ends the list: for a, zero, b, zero, zero the start goes 0, 2, 4 and the loop
  // stops on the zero at 4.
  while (at < filter.size() && filter[at] != '\0') {
    const size_t end = filter.find('\0', at);
    pieces.push_back(filter.substr(at, end - at));
    at = end + 1;
  }
  return pieces;
}

// The dialog log and the controller outlive a single test, so the teardown resets both, even after
// an ASSERT has left the test early.
class ImportDialogs : public ::testing::Test {
 protected:
  void SetUp() override { JxClearFileDialogLog(); }
  void TearDown() override {
    JxClearFileDialogLog();
    DestroyImportController();
  }
};

TEST_F(ImportDialogs, FiltersTakeTheModulesExtensionsOrAllFilesWithoutController) {
  // Has to come before CreateImportController: without a controller the patterns fall back to all
  // files.
  const std::vector<std::string> bare = FilterPieces(BuildImportDialogFilter(JX_IDS_AUDIO_FILTER));
  EXPECT_EQ(bare, (std::vector<std::string>{"Audio files", "*.*", "All files (*.*)", "*.*"}));

  CreateImportController();
  const std::string audio = BuildImportDialogFilter(JX_IDS_AUDIO_FILTER);
  ASSERT_GE(audio.size(), 2u);
  // One zero byte closes the last piece, the second ends the list. The size check above keeps
  // size() - 2 from wrapping round.
  EXPECT_EQ(audio.substr(audio.size() - 2), std::string(2, '\0'));
  const std::vector<std::string> pieces = FilterPieces(audio);
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_NE(pieces[1].find("*.wav"), std::string::npos);
  EXPECT_NE(pieces[1].find("*.mp3"), std::string::npos);
  EXPECT_EQ(pieces[1].find("*.avi"), std::string::npos);
  const std::vector<std::string> video = FilterPieces(BuildImportDialogFilter(JX_IDS_VIDEO_FILTER));
  ASSERT_EQ(video.size(), 4u);
  EXPECT_NE(video[1].find("*.avi"), std::string::npos);
  // A string without "%" stands as it is; an unknown one gives no filter.
  EXPECT_EQ(FilterPieces(BuildImportDialogFilter(1540)), (std::vector<std::string>{"All files (*.*)", "*.*"}));
  EXPECT_EQ(BuildImportDialogFilter(59999), "");
}

TEST_F(ImportDialogs, MediaOpenDialogGivesTheChosenPathOrLeavesTheBuffer) {
  char path[MAX_PATH] = "unchanged";
  // One cancelled dialog, one choice, and one choice of 300 characters, more than the MAX_PATH
  // (260) bytes of the buffer.
  JxScriptFileDialogAnswers({{false, {}, 0}, {true, {"/media/clip.avi"}, 0}, {true, {std::string(300, 'a')}, 0}});
  EXPECT_EQ(ShowMediaOpenDialog(path, JX_IDS_LOAD_MEDIA_TITLE, "/media", nullptr, JX_IDS_VIDEO_FILTER, 0), 0);
  EXPECT_STREQ(path, "unchanged");
  EXPECT_NE(ShowMediaOpenDialog(path, JX_IDS_LOAD_MEDIA_TITLE, "/media", nullptr, JX_IDS_VIDEO_FILTER, 0), 0);
  EXPECT_STREQ(path, "/media/clip.avi");
  // A path longer than the caller's buffer is no choice.
  EXPECT_EQ(ShowMediaOpenDialog(path, JX_IDS_LOAD_MEDIA_TITLE, "/media", nullptr, JX_IDS_VIDEO_FILTER, 0), 0);
  EXPECT_STREQ(path, "/media/clip.avi");

  const std::vector<JxFileDialogShown> log = JxFileDialogLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_FALSE(log[1].save);
  EXPECT_EQ(log[1].title, "Load media file ...");
  EXPECT_EQ(log[1].initialDir, "/media");
  EXPECT_EQ(log[1].flags & OFN_ALLOWMULTISELECT, 0u);
}

TEST_F(ImportDialogs, ImportFileDialogPresetsTheNameAndAddsTheCallersFlags) {
  char path[MAX_PATH] = "";
  JxScriptFileDialogAnswers({{true, {"/in/take.wav"}, 0}});
  EXPECT_EQ(ShowImportFileDialog(path, JX_IDS_CHOOSE_AUDIO_TITLE, nullptr, "take.wav", JX_IDS_AUDIO_FILTER,
                                 OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT),
            1);
  EXPECT_STREQ(path, "/in/take.wav");
  const std::vector<JxFileDialogShown> log = JxFileDialogLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].file, "take.wav");
  EXPECT_EQ(log[0].initialDir, "");
  // The caller's OFN_FILEMUSTEXIST arrives, but OFN_ALLOWMULTISELECT is dropped, since the buffer
  // takes a single path.
  EXPECT_EQ(log[0].flags & (OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT), OFN_FILEMUSTEXIST);
}

TEST_F(ImportDialogs, SeveralFilesReplaceOrAppendToTheList) {
  std::vector<std::string> list{"/kept.wav"};
  JxScriptFileDialogAnswers({{true, {"/a/one.wav", "/a/two.mp3"}, 0}, {false, {}, 0}});
  EXPECT_TRUE(ChooseFilesDialog(list, 5314, "/a", nullptr, 1540, 0, nullptr));
  // ChooseFilesDialog adds to the end of the list; the cancelled call below returns false and adds
  // nothing.
  EXPECT_EQ(list, (std::vector<std::string>{"/kept.wav", "/a/one.wav", "/a/two.mp3"}));
  EXPECT_FALSE(ChooseFilesDialog(list, 5314, "/a", nullptr, 1540, 0, nullptr));
  EXPECT_EQ(list.size(), 3u);

  JxScriptFileDialogAnswers({{true, {"/b/x.wav", "/b/y.wav"}, 0}, {true, {"/b/z.wav"}, 0}, {false, {}, 0}});
  // FillImportFilterList replaces the list, but only after a choice: the third call is cancelled
  // and /b/z.wav stays. The last argument allows several files, as the flags in log[2] and log[3]
  // show.
  EXPECT_TRUE(FillImportFilterList(list, JX_IDS_CHOOSE_AUDIO_TITLE, "/b", 0, JX_IDS_AUDIO_FILTER, 0x801000, true));
  EXPECT_EQ(list, (std::vector<std::string>{"/b/x.wav", "/b/y.wav"}));
  EXPECT_TRUE(FillImportFilterList(list, JX_IDS_CHOOSE_AUDIO_TITLE, "/b", 0, JX_IDS_AUDIO_FILTER, 0x801000, false));
  EXPECT_EQ(list, (std::vector<std::string>{"/b/z.wav"}));
  EXPECT_FALSE(FillImportFilterList(list, JX_IDS_CHOOSE_AUDIO_TITLE, "/b", 0, JX_IDS_AUDIO_FILTER, 0x801000, true));
  EXPECT_EQ(list, (std::vector<std::string>{"/b/z.wav"}));

  const std::vector<JxFileDialogShown> log = JxFileDialogLog();
  // A new script does not clear the log: two dialogs from the first and three from the second make
  // five, so log[2] is the first FillImportFilterList call.
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[0].title, "Choose the file to be deleted");
  EXPECT_EQ(log[0].flags & (OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST), OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST);
  EXPECT_EQ(log[2].title, "Choose audio files...");
  EXPECT_EQ(log[2].flags & 0x801000u, 0x801000u);
  EXPECT_NE(log[2].flags & OFN_ALLOWMULTISELECT, 0u);
  EXPECT_EQ(log[3].flags & OFN_ALLOWMULTISELECT, 0u);
}

}  // namespace
