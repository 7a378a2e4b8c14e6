// Titles put into a movie: from a template (the title folder's first one
// when the name is missing), through the editor once, gone again with the
// movie's change count as before when the editor is cancelled, refused on
// an occupied place, and the web subtitle of a picture with its length.
#include "titles/dialogs/TitleArrangement.h"

#include <filesystem>

#include "TitleDialogFixture.h"
#include "audio/preview/PreviewServices.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "model/insert/InsertServices.h"
#include "model/records/ShellServices.h"
#include "titles/dialogs/TitleEditorDialog.h"

namespace fs = std::filesystem;

namespace {

class TitleArrangementTest : public TitleDialogTest {
 protected:
  void SetUp() override {
    TitleDialogTest::SetUp();
    std::memcpy(savedFolder_, ProgramSettings.TitleDirectory, sizeof savedFolder_);
    folder_ = jxtest::HomeDir() / "Titles";
    fs::create_directories(folder_);
    std::snprintf(ProgramSettings.TitleDirectory, sizeof ProgramSettings.TitleDirectory, "%s/", folder_.c_str());
    jxtest::WriteFileText(folder_ / "b.tfx", "template");
    jxtest::WriteFileText(folder_ / "a.tfx", "template");
    jxtest::WriteFileText(folder_ / "font example.tfx", "template");
    movie_ = NewMovie(3);
    movie_->pi_Periods = kRate;
    self_ = this;
    savedInsert_ = GetInsertServices();
    InsertServices insert = savedInsert_;
    // The project files' part: a template becomes a new title read from it.
    insert.applyTitleTemplateToObject = [](PlayListEntry*, const char*) { return 2; };
    insert.readObjectFileIntoProjekt = [](const char* path, ProjektInfo* movie, SampleInfo* track, int32_t position,
                                          int32_t) -> PlayListEntry* {
      self_->read_.push_back(fs::path(path).filename().string());
      PlayListEntry* title = self_->AddVideo(track, position, position + 5 * kRate, nullptr, VMF_STAMP, SF_TITLE);
      CreateTitleRecord(title);
      SetText(title, "Template");
      title->ple_TitleScrollFlags = self_->motion_;
      GetTitleRecord(title)->tr_MotionStepX = self_->step_;
      (void)movie;
      return title;
    };
    SetInsertServices(insert);
    savedShell_ = ShellServiceSlot().Get();
    savedPreview_ = PreviewServiceSlot().Get();
  }
  void TearDown() override {
    SetTitleEditorOpenedHook(nullptr);
    SetInsertServices(savedInsert_);
    ShellServiceSlot().Update([this](ShellServices& s) { s = savedShell_; });
    PreviewServiceSlot().Update([this](PreviewServices& p) { p = savedPreview_; });
    movie_->pi_BexView = nullptr;
    std::memcpy(ProgramSettings.TitleDirectory, savedFolder_, sizeof savedFolder_);
    TitleDialogTest::TearDown();
  }
  // The editor answers with the button each time it opens.
  void AnswerEditor(int button) {
    SetTitleEditorOpenedHook([this, button](CVideoTitle& editor) {
      ++edits_;
      Click(&editor, button);
    });
  }
  static constexpr int32_t kRate = 48000;
  static TitleArrangementTest* self_;
  ProjektInfo* movie_ = nullptr;
  std::vector<std::string> read_;
  int edits_ = 0;
  uint8_t motion_ = 0;
  int32_t step_ = 0;
  fs::path folder_;
  InsertServices savedInsert_;
  ShellServices savedShell_;
  PreviewServices savedPreview_;
  char savedFolder_[sizeof ProgramSettings.TitleDirectory] = {};
};
TitleArrangementTest* TitleArrangementTest::self_ = nullptr;

TEST_F(TitleArrangementTest, AMissingTemplateGivesTheFoldersFirstAndTheTitlePassesTheEditorOnce) {
  AnswerEditor(IDOK);
  PlayListEntry* title = InsertTitleFromTemplate(movie_, kRate, "missing.tfx", true, 1);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(read_, std::vector<std::string>{"a.tfx"});
  EXPECT_EQ(edits_, 1);
  EXPECT_EQ(Track(movie_, 1)->si_PlayListEntries, 1);
  EXPECT_TRUE(GetTitleRecord(title)->tr_Flags & kTitleUserText);
  EXPECT_FALSE(GetTitleRecord(title)->tr_Flags & (kTitleInEditor | kTitleEmpty));
  EXPECT_STREQ(title->ple_Name, "Template");
}

TEST_F(TitleArrangementTest, CancelOnAFreshTitleLeavesTheMovieAndItsChangeCount) {
  AnswerEditor(IDCANCEL);
  const int32_t changes = movie_->pi_ChangeCount;
  EXPECT_EQ(InsertTitleFromTemplate(movie_, 0, "b.tfx", true, 0), nullptr);
  EXPECT_EQ(read_, std::vector<std::string>{"b.tfx"});
  EXPECT_EQ(edits_, 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Track(movie_, i)->si_PlayListEntries, 0) << i;
  EXPECT_EQ(movie_->pi_ChangeCount, changes);
}

TEST_F(TitleArrangementTest, AnOccupiedPlaceIsRefusedWithItsTrackNumber) {
  AnswerEditor(IDOK);
  AddVideo(Track(movie_, 2), 0, 10 * kRate, nullptr);
  ScriptedRequesters requesters;
  EXPECT_EQ(InsertTitleFromTemplate(movie_, 2 * kRate, "a.tfx", true, 2), nullptr);
  const auto& shown = requesters.Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].text.find("in track 3."), std::string::npos) << shown[0].text;
  EXPECT_TRUE(read_.empty());
  EXPECT_EQ(edits_, 0);
}

// The title being edited is looked for on the object's own track, or in a
// storyboard on the titles' track.
TEST_F(TitleArrangementTest, TheEditedTitleIsFoundOnItsTrackOrTheStoryboardsTitleTrack) {
  PlayListEntry* video = AddVideo(Track(movie_, 0), 0, 4 * kRate, nullptr);
  PlayListEntry* onVideoTrack = AddVideo(Track(movie_, 0), 5 * kRate, 6 * kRate, nullptr, VMF_STAMP, SF_TITLE);
  PlayListEntry* onTitleTrack = AddVideo(Track(movie_, 2), 0, 2 * kRate, nullptr, VMF_STAMP, SF_TITLE);
  for (PlayListEntry* t : {onVideoTrack, onTitleTrack}) {
    CreateTitleRecord(t);
    GetTitleRecord(t)->tr_Flags |= kTitleInEditor;
  }
  EXPECT_EQ(FindEditedTitle(movie_, video), onVideoTrack);
  movie_->pi_EditMode = 2;  // storyboard editing
  EXPECT_EQ(FindEditedTitle(movie_, video), onTitleTrack);
  GetTitleRecord(onTitleTrack)->tr_Flags &= ~kTitleInEditor;
  EXPECT_EQ(FindEditedTitle(movie_, video), nullptr);
  movie_->pi_EditMode = 0;
  EXPECT_EQ(FindEditedTitle(nullptr, video), nullptr);
}

// The editor command on a clip edits the title lying under it; a clip
// without one gets a new title where it begins to show.
TEST_F(TitleArrangementTest, AClipWithATitleUnderItEditsThatTitleAndAClipWithoutOneGetsANewTitle) {
  AnswerEditor(IDOK);
  PlayListEntry* clip = AddVideo(Track(movie_, 0), 0, 4 * kRate, nullptr);
  PlayListEntry* under = AddVideo(Track(movie_, 2), kRate, 3 * kRate, nullptr, VMF_STAMP, SF_TITLE);
  CreateTitleRecord(under);
  SetText(under, "Under the clip");
  EditOrCreateTitle(clip, movie_);
  EXPECT_EQ(edits_, 1);
  EXPECT_TRUE(read_.empty());  // no template, no new title
  EXPECT_EQ(Track(movie_, 2)->si_PlayListEntries, 1);
  EXPECT_STREQ(under->ple_Name, "Under the clip");

  PlayListEntry* bare = AddVideo(Track(movie_, 0), 10 * kRate, 14 * kRate, nullptr);
  bare->ple_StartOffset = kRate / 2;  // its first half second is not shown
  EditOrCreateTitle(bare, movie_);
  EXPECT_EQ(edits_, 2);
  ASSERT_EQ(read_, std::vector<std::string>{"a.tfx"});  // no "title.tfx": the folder's first
  PlayListEntry* made = nullptr;
  for (int i = 0; i < 3; ++i)
    for (PlayListEntry* o = FirstObject(Track(movie_, i)); o; o = NextObject(o))
      if (o != under && (ObjectKind(o) & SF_TITLE)) made = o;
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ple_StartZeit, bare->ple_StartZeit + kRate / 2);
}

// The editor command on the current clip (Ctrl+T), with the title services
// as the program installs them, so that a new title reaches the editor from
// the add-file routine, and "Beach" typed before each button. Cancel leaves
// the movie as it was; "Delete title" takes the title out and selects again
// what was selected before; OK keeps the typed text with the title selected.
// Each run leaves the movie one undo step at most, and one Ctrl+Z gives back
// the movie as before the command: for a new title, without it.
TEST_F(TitleArrangementTest, TheEditorCommandOnAClipLeavesOneUndoStepBackToTheMovieBefore) {
  static PlayListEntry* current = nullptr;
  ShellServiceSlot().Update([](ShellServices& s) { s.getCurrentObject = [] { return current; }; });
  InstallTitleDialogServices();
  // The movie's objects as a person sees them in the timeline.
  auto describe = [](ProjektInfo* movie) {
    std::vector<std::string> objects;
    for (int i = 0; i < 3; ++i)
      for (PlayListEntry* o = FirstObject(Track(movie, i)); o; o = NextObject(o)) {
        std::string text = (ObjectKind(o) & SF_TITLE) ? "title" : "clip";
        if (ObjectKind(o) & SF_TITLE) {
          char words[64] = {};
          ::GetWindowText(LoadTitleIntoMainRichEdit(o), words, sizeof words);
          text += std::string(" '") + words + "' named '" + o->ple_Name + "'";
        }
        if (o->ple_Flags & PLE_SELECTED) text += ", selected";
        objects.push_back(std::to_string(i) + ": " + text + " at " + std::to_string(o->ple_StartZeit));
      }
    return objects;
  };
  struct Case {
    bool hasTitle;
    int button;
    std::vector<std::string> afterwards;  // empty: as before
    int undoSteps;                        // Ctrl+Z presses that change something; each gives the movie as before
  };
  const Case cases[] = {
      {false, IDCANCEL, {}, 1},
      {false, CVideoTitle::kDeleteId, {}, 1},
      {false, IDOK, {"0: clip at 0", "1: title 'Beach' named 'Beach', selected at 0"}, 1},
      // Cancel reverts to the step the movie had when the editor opened.
      {true, IDCANCEL, {}, 0},
      {true, CVideoTitle::kDeleteId, {"0: clip, selected at 0"}, 1},
      {true, IDOK, {"0: clip at 0", "2: title 'Beach' named 'Beach', selected at 24000"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.hasTitle ? "existing title, button " : "new title, button ") + std::to_string(c.button));
    ProjektInfo* movie = NewMovie(3);
    movie->pi_Periods = kRate;
    // Within their sources, so that undo keeps them.
    current = AddVideo(Track(movie, 0), 0, 2 * kRate, nullptr);
    current->ple_Flags |= PLE_SELECTED;
    if (c.hasTitle) {
      PlayListEntry* under = AddVideo(Track(movie, 2), kRate / 2, kRate, nullptr, VMF_STAMP, SF_TITLE);
      CreateTitleRecord(under);
      SetText(under, "Sunset");
    }
    CreateUndoProjekt(movie);
    const int32_t changes = movie->pi_ChangeCount;
    const std::vector<std::string> before = describe(movie);
    edits_ = 0;
    SetTitleEditorOpenedHook([this, &c](CVideoTitle& editor) {
      ++edits_;
      TypeInto(&editor, CVideoTitle::kRichEditId, "Beach");
      Click(&editor, c.button);
    });
    ASSERT_TRUE(CanRunTitleCommand(33289, movie));
    EXPECT_TRUE(RunTitleCommand(33289, movie, 0));
    EXPECT_EQ(edits_, 1);
    EXPECT_EQ(describe(movie), c.afterwards.empty() ? before : c.afterwards);
    // A new title that did not stay leaves the movie unchanged.
    if (!c.hasTitle && c.button != IDOK) EXPECT_EQ(movie->pi_ChangeCount, changes);
    std::vector<std::vector<std::string>> undone;
    while (undone.size() < 4 && movie->pi_UndoPosition + 1 < movie->pi_UndoProjekts) {
      UndoProjekt(movie);
      undone.push_back(describe(movie));
    }
    EXPECT_EQ(undone, std::vector<std::vector<std::string>>(c.undoSteps, before));
  }
}

// "Delete title" takes only the edited title: a copy the file information
// made on its track stays, as a title of its own.
TEST_F(TitleArrangementTest, DeletingATitleLeavesTheCopiesMadeFromFileInformationAsTitlesOfTheirOwn) {
  PlayListEntry* title = AddVideo(Track(movie_, 2), 0, kRate, nullptr, VMF_STAMP, SF_TITLE);
  PlayListEntry* copy = AddVideo(Track(movie_, 2), 2 * kRate, 3 * kRate, nullptr, VMF_STAMP, SF_TITLE);
  for (PlayListEntry* t : {title, copy}) {
    CreateTitleRecord(t);
    SetText(t, "Song");
  }
  GetTitleRecord(copy)->tr_Flags |= kTitleFromFileInfo;
  CreateUndoProjekt(movie_);
  AnswerEditor(CVideoTitle::kDeleteId);
  EditOrCreateTitle(title, movie_);
  EXPECT_EQ(edits_, 1);
  ASSERT_EQ(FirstObject(Track(movie_, 2)), copy);
  EXPECT_EQ(NextObject(copy), nullptr);
  EXPECT_FALSE(GetTitleRecord(copy)->tr_Flags & (kTitleFromFileInfo | kTitleInEditor | kTitleEmpty));
}

TEST_F(TitleArrangementTest, AWebSubtitleLastsFourTimesThePictureWidthOverItsStep) {
  static PlayListEntry* current = nullptr;
  ShellServiceSlot().Update([](ShellServices& s) { s.getCurrentObject = [] { return current; }; });
  int view = 0;
  movie_->pi_BexView = &view;  // shown in a view
  struct Case {
    int32_t step;
    int32_t seconds;
  };
  for (const Case& c : {Case{8, 400}, Case{1000, 4}}) {
    ProjektInfo* movie = NewMovie(2);
    movie->pi_Periods = kRate;
    movie->pi_BexView = &view;
    current = AddVideo(Track(movie, 0), 0, 10 * kRate, FlatMedia(0, 0, 0, 800, 600), VMF_STAMP, SF_PICTURE);
    current->ple_Flags |= PLE_SELECTED;
    motion_ = kTitleMovesHorizontally;
    step_ = c.step;
    EXPECT_EQ(CreateWebSubtitle(movie), 1);
    PlayListEntry* title = FirstObject(Track(movie, 0)) == current ? NextObject(current) : FirstObject(Track(movie, 0));
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(ObjectKind(title) & SF_TITLE);
    EXPECT_EQ(title->ple_EndZeit - title->ple_StartZeit, c.seconds * kRate) << c.step;
    EXPECT_EQ(current->ple_EndZeit, std::max(10, c.seconds) * kRate);
    EXPECT_NE(title->ple_GroupId, 0);
    EXPECT_EQ(title->ple_GroupId, current->ple_GroupId);
    movie->pi_BexView = nullptr;
  }
  EXPECT_EQ(edits_, 0);  // no editor for the subtitle
  // Anything but a selected picture is refused with a message.
  current->ple_Flags &= ~PLE_SELECTED;
  ScriptedRequesters requesters;
  CreateWebSubtitle(movie_);
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_NE(requesters.Shown()[0].text.find("bitmap objects"), std::string::npos);
}

}  // namespace
