// Handing a picture to the photo editor and a wave file to the music editor,
// as the document's commands do: dummy editors record the arguments they get
// and write their result; a missing editor offers the program settings once;
// the edited picture comes back into every object that showed it.
#include "settings/outside/OutsideEditors.h"

#include "core/DialogScript.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ProgramSettings.h"
#include "core/settings/SettingsStore.h"
#include "core/system/Requesters.h"
#include "model/objects/ArrangementFixture.h"
#include "model/objects/StaticEffects.h"
#include "model/records/ProjectStoreServices.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "settings/dialogs/KorvaPropertyDialog.h"
#include "settings/outside/DummyProgram.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace outside_editors_test {

namespace fs = std::filesystem;
using outside_test::InstallDummyProgram;
using outside_test::RecordedArguments;

// Types into a field of the program settings, on the page that holds it.
void TypeSetting(HWND d, int id, const std::string& text) {
  // FromHandlePermanent gives the object that was attached to the window, not a temporary wrapper,
  // so the cast can reach the dialog's own pages and tab.
  auto* dialog = dynamic_cast<CKorvaPropertyDialog*>(CWnd::FromHandlePermanent(d));
  CWnd* control = dialog->FindControl(id);
  // A failed ASSERT in a helper leaves only the helper; the calling test runs on with the failure
  // recorded.
  ASSERT_NE(control, nullptr);
  // A field's parent window is its page, and that is how the loop below tells which tab to open.
  const HWND page = GetParent(control->m_hWnd);
  for (int i = 0; i < dialog->PageCount(); ++i)
    if (dialog->Page(i)->m_hWnd == page && dialog->CurrentPage() != i) {
      // SetCurSel moves the tab without telling the parent window, so the change notice is sent by
      // hand; without it the dialog would not learn of the new page.
      dialog->m_tab.SetCurSel(i);
      NMHDR notice{dialog->m_tab.m_hWnd, 1169, TCN_SELCHANGE};
      SendMessage(d, WM_NOTIFY, 1169, reinterpret_cast<LPARAM>(&notice));
    }
  // The whole old text is selected first, so that the typed text replaces it instead of being
  // inserted into it.
  SetFocus(control->m_hWnd);
  SendMessage(control->m_hWnd, EM_SETSEL, 0, -1);
  JxTypeText(text);
}

// Answers the configuration question: "Configure" (Return) goes on to
// `settings` in the program settings, Escape declines.
// One of the picture effects the reload switches off.
constexpr int32_t kBrightnessEffect = 6;

// Plays the user through up to two dialogs. The question's script counts the question and, unless
// it declines, sets up a second script for the settings dialog that follows. It has to exist
// before the call that opens the question, and its callbacks hold `this`, so it must stay where it
// is until that call returns.
class ConfigureAnswer {
 public:
  explicit ConfigureAnswer(std::function<void(HWND)> settings)
      : question_([this, settings](HWND d) {
          questions_++;
          // An empty function, as made from nullptr, means decline.
          if (!settings) {
            PostMessage(d, WM_COMMAND, IDCANCEL, 0);
            return;
          }
          JxPressKey(VK_RETURN);
          // Made only now, so that it meets the dialog after the question and not the question
          // itself. It is kept in a member because it has to outlive this callback.
          next_ = std::make_unique<dialogtest::ModalScript>([this, settings](HWND d) {
            ++settingsShown_;
            settings(d);
          });
        }) {}
  int Questions() const { return questions_; }
  int SettingsShown() const { return settingsShown_; }

 private:
  int questions_ = 0, settingsShown_ = 0;
  std::unique_ptr<dialogtest::ModalScript> next_;
  // Declared last: its callback uses the counters and next_, which are therefore built before it
  // and destroyed after it.
  dialogtest::ModalScript question_;
};

struct PeerLog {
  size_t peers = 0;
  fs::path announceWhen;  // a peer counts as connected once this file exists
  std::vector<std::string> sent;
};
// The service stubs below capture nothing, so they reach the running test's members through these
// three pointers. SetUp sets them, and TearDown clears them after the real services are back.
PeerLog* gPeers = nullptr;
std::vector<std::string>* gLoads = nullptr;
// Points at the fixture's loader_ itself, so a loader that a test assigns after SetUp is the one
// called.
std::function<ProjektInfo*(const char*)>* gLoader = nullptr;

// Runs the hand-offs against a scratch home folder, fresh settings, scripted requesters and stubs
// for the companion and the project loader. Whatever SetUp replaces globally, TearDown has to put
// back, or it would leak into the next test.
class OutsideEditors : public ArrangementTest {
 protected:
  void SetUp() override {
    user_ = jxtest::ScratchDir("user");
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
      const char* value = std::getenv(name);
      // An unset variable is kept as nullopt, apart from an empty one, so that TearDown can unset
      // it again.
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    setenv("HOME", user_.c_str(), 1);
    // With these two set, a lookup that follows the XDG rules would go past the scratch HOME to
    // the real user's folders.
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1280, 1024}}, {RECT{0, 0, 1280, 984}});
    ProgramSettings = ProgramSettingsRecord();
    InitialSettings = InitialProgramSettings();
    ArrangementTest::SetUp();
    store_ = std::make_unique<CProgramSettingsStore>();
    // The profile that was active is remembered, since store_ lives no longer than this test.
    before_ = SetProgramProfile(store_.get());
    // The settings of a start: the working folders the settings page checks exist.
    store_->ReadSettings("Font", &font_);
    // Built here and reset in TearDown, so that the scripted requesters go before the base fixture
    // is taken down.
    requesters_.emplace();
    folder_ = jxtest::ScratchDir("outside editors");
    gPeers = &peers_;
    gLoads = &loads_;
    gLoader = &loader_;
    // With peers 0 and announceWhen naming a record file, this gives 0 until the file exists and 1
    // from then on, like an editor that connects after its start.
    savedPeers_ = SetOutsideEditorServices({[] { return gPeers->announceWhen.empty() || !fs::exists(gPeers->announceWhen) ? gPeers->peers : gPeers->peers + 1; },
                                            [](const char* file) {
                                              // The file is logged even when the count returned is
                                              // 0, that is, when nobody took it.
                                              gPeers->sent.push_back(file);
                                              return gPeers->announceWhen.empty() || !fs::exists(gPeers->announceWhen) ? gPeers->peers : gPeers->peers + 1;
                                            }});
    // The whole set is copied before one entry is replaced, so that TearDown can put it back in
    // one exchange.
    savedStore_ = ProjectStoreServiceSlot().Get();
    ProjectStoreServiceSlot().Update([](ProjectStoreServices& store) {
      store.loadProjectFile = [](const char* path, int32_t, ProjektInfo*, uint32_t, uint32_t, int32_t, float,
                                 const CFileType*) -> ProjektInfo* {
        // Logged before the loader runs, so a load that fails counts as a try too.
        gLoads->push_back(path);
        return (*gLoader)(path);
      };
    });
    // With 0 a changed picture can be loaded by the very next CheckExternallyEditedPictures, which
    // the tests that call it without polling rely on.
    SetPictureSettleTimeForTests(0);
  }
  void TearDown() override {
    // The movies go before the media projects their objects use.
    for (ProjektInfo* movie : movies_) {
      // Taken out of the base fixture's list before it is deleted, so that no dangling pointer
      // stays there. The find has to succeed, as erasing end() is undefined, so a movie in movies_
      // must be in projekts_ as well.
      projekts_.erase(std::find(projekts_.begin(), projekts_.end(), movie));
      DeleteProjekt(movie);
    }
    SetPictureSettleTimeForTests(1000);
    ProjectStoreServiceSlot().Exchange(savedStore_);
    SetOutsideEditorServices(savedPeers_);
    gPeers = nullptr;
    gLoads = nullptr;
    gLoader = nullptr;
    // The old profile comes back before the store is destroyed; the other way round the program
    // would hold a pointer to a freed store.
    SetProgramProfile(before_);
    store_.reset();
    requesters_.reset();
    ArrangementTest::TearDown();
    ProgramSettings = ProgramSettingsRecord();
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
  }

  // A media project of a picture file, its picture track.
  ProjektInfo* PictureMedia(const fs::path& file) {
    // NewMovie serves for media projects too. This one does not go into movies_, so it is still
    // there when TearDown deletes the movies that use it.
    ProjektInfo* media = NewMovie(1);
    // The folder is stored without a closing slash; the hand-off still has to give the full path,
    // as the recorded arguments show.
    std::strcpy(media->pi_DirName, file.parent_path().c_str());
    std::strcpy(media->pi_FileName, file.filename().c_str());
    Track(media, 0)->si_Kind |= SF_PICTURE;
    return media;
  }
  // A movie with one object on its first track showing the media's picture.
  ProjektInfo* MovieShowing(ProjektInfo* media, bool selected = true) {
    ProjektInfo* movie = NewMovie(1);
    // Listed here so that TearDown deletes it ahead of its media.
    movies_.push_back(movie);
    PlayListEntry* object = AddObject(Track(movie, 0), 0, 1000, Track(media, 0));
    // AddObject is given only the track, so the object's media project is set separately; the
    // reload tests check both.
    object->ple_SourceProjekt = media;
    // The hand-off takes its picture from a selected object; with `selected` false it finds none
    // and returns false.
    if (selected) object->ple_Flags |= PLE_SELECTED;
    return movie;
  }
  static PlayListEntry* FirstObject(ProjektInfo* movie) {
    return ObjectOfNode(FirstNode(&Track(movie, 0)->si_PlayListEntryList));
  }
  void SetPhotoEditor(const fs::path& path) { std::strcpy(ProgramSettings.PhotoEditorPath, path.c_str()); }

  fs::path user_, folder_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
  std::unique_ptr<CProgramSettingsStore> store_;
  CProgramProfile* before_ = nullptr;
  LOGFONT font_{};
  std::optional<ScriptedRequesters> requesters_;
  PeerLog peers_;
  OutsideEditorServices savedPeers_;
  ProjectStoreServices savedStore_;
  std::vector<std::string> loads_;
  // Unless a test sets a loader, each load fails.
  std::function<ProjektInfo*(const char*)> loader_ = [](const char*) -> ProjektInfo* { return nullptr; };
  std::vector<ProjektInfo*> movies_;
};

TEST_F(OutsideEditors, ThePhotoEditorGetsTheTaskAndThePictureAsSeparateArguments) {
  // Blanks, quotes and a shell's special characters stay inside their argument.
  const fs::path editor = folder_ / "Photo \"Editor\"" / "edit'or $(x)";
  const fs::path picture = folder_ / "my pictures" / "pic \"one\".jpg";
  jxtest::WriteFileText(picture, "picture");
  ProjektInfo* movie = MovieShowing(PictureMedia(picture));
  struct Case {
    int task;
    std::vector<std::string> arguments;
  };
  // Task 3 gives "-assi" and "3" before the picture; -1 stands for no task and leaves the picture
  // alone.
  const Case cases[] = {{3, {"-assi", "3", picture.string()}}, {-1, {picture.string()}}, {8, {"-assi", "8", picture.string()}}};
  for (const Case& c : cases) {
    // A record of its own for each task, or the wait would be satisfied by the run before. It lies
    // outside the oddly named folders because the script puts its path between single quotes.
    const fs::path record = folder_ / ("task" + std::to_string(c.task));
    InstallDummyProgram(editor, record);
    SetPhotoEditor(editor);
    EXPECT_TRUE(HandOffPictureToDraVik(movie, ProgramSettings.PhotoEditorPath, c.task));
    EXPECT_EQ(c.arguments, RecordedArguments(record)) << c.task;
  }
  EXPECT_TRUE(requesters_->Shown().empty());
  // The text form only wraps the two paths in quotes and leaves the quotes inside them as they
  // are. The message about a failed start shows this form.
  EXPECT_EQ("\"" + editor.string() + "\" -assi 3 \"" + picture.string() + "\"",
            CommandLineText(editor.string(), DraVikArguments(3, picture.string())));
}

// Scanning starts the photo editor alone, with no argument; without a path nothing starts.
TEST_F(OutsideEditors, ScanningStartsThePhotoEditorWithoutAPicture) {
  const fs::path editor = folder_ / "photo editor" / "edit";
  const fs::path record = folder_ / "scan";
  InstallDummyProgram(editor, record);
  SetPhotoEditor(editor);
  EXPECT_FALSE(StartDraVikForScanning(nullptr, ""));
  EXPECT_FALSE(StartDraVikForScanning(nullptr, nullptr));
  // Checked before the start that succeeds, which creates the record.
  EXPECT_FALSE(fs::exists(record));
  EXPECT_TRUE(StartDraVikForScanning(nullptr, ProgramSettings.PhotoEditorPath));
  // RecordedArguments also returns an empty list when its deadline passes, so the record's
  // existence is required first; only then does empty mean started without arguments.
  ASSERT_TRUE(jxtest::PollUntil([&] { return fs::exists(record); }));
  EXPECT_TRUE(RecordedArguments(record).empty());
  EXPECT_TRUE(requesters_->Shown().empty());
}

TEST_F(OutsideEditors, OnlyAPictureGoesToThePhotoEditor) {
  const fs::path editor = folder_ / "editor";
  InstallDummyProgram(editor, folder_ / "record", "echo ran > '" + (folder_ / "ran").string() + "'");
  SetPhotoEditor(editor);
  ProjektInfo* media = PictureMedia(folder_ / "clip.avi");
  // Assigned, not added, so that the picture flag set by PictureMedia is gone.
  Track(media, 0)->si_Kind = SF_VIDEO;
  EXPECT_FALSE(HandOffPictureToDraVik(MovieShowing(media), ProgramSettings.PhotoEditorPath, 3));
  ProjektInfo* picture = PictureMedia(folder_ / "pic.jpg");
  // A real picture this time, but its object is not selected.
  EXPECT_FALSE(HandOffPictureToDraVik(MovieShowing(picture, false), ProgramSettings.PhotoEditorPath, 3));
  EXPECT_FALSE(HandOffPictureToDraVik(nullptr, ProgramSettings.PhotoEditorPath, 3));
  EXPECT_FALSE(fs::exists(folder_ / "ran"));
}

TEST_F(OutsideEditors, AMissingEditorOpensItsSettingsOnceAndStartsTheOneSetThere) {
  const fs::path picture = folder_ / "pic.jpg";
  jxtest::WriteFileText(picture, "picture");
  ProjektInfo* movie = MovieShowing(PictureMedia(picture));
  const fs::path editor = folder_ / "set in the settings" / "editor";
  InstallDummyProgram(editor, folder_ / "record");
  SetPhotoEditor(folder_ / "not there");
  bool started = false;
  {
    ConfigureAnswer answer([&](HWND d) {
      // What is typed into field 2411 ends up in ProgramSettings.PhotoEditorPath, as the last
      // check shows.
      TypeSetting(d, 2411, editor.string());
      dialogtest::Click(d, IDOK);
    });
    // Question and settings both run inside this call, so the counts are final when it returns.
    // The path argument is the settings' own buffer, whose text the settings dialog changes
    // meanwhile.
    started = HandOffPictureToDraVik(movie, ProgramSettings.PhotoEditorPath, -1);
    EXPECT_EQ(1, answer.Questions());
    EXPECT_EQ(1, answer.SettingsShown());
  }
  EXPECT_TRUE(started);
  EXPECT_EQ(std::vector<std::string>{picture.string()}, RecordedArguments(folder_ / "record"));
  EXPECT_TRUE(requesters_->Shown().empty());
  EXPECT_EQ(editor.string(), ProgramSettings.PhotoEditorPath);
}

TEST_F(OutsideEditors, APathThatStillNamesNoProgramEndsWithItsReason) {
  const fs::path picture = folder_ / "pic.jpg";
  jxtest::WriteFileText(picture, "picture");
  ProjektInfo* movie = MovieShowing(PictureMedia(picture));
  jxtest::WriteFileText(folder_ / "notes.txt", "not a program");
  jxtest::WriteFileText(folder_ / "readme", "not a program either");
  SetPhotoEditor(folder_ / "notes.txt");
  // Starts as the opposite of what is expected, so that the false below has to come from the call.
  bool started = true;
  {
    ConfigureAnswer answer([&](HWND d) {
      TypeSetting(d, 2411, (folder_ / "readme").string());
      dialogtest::Click(d, IDOK);
    });
    started = HandOffPictureToDraVik(movie, ProgramSettings.PhotoEditorPath, 2);
    // The question once, then the reason of the failed start; no second question.
    EXPECT_EQ(1, answer.Questions());
    EXPECT_EQ(1, answer.SettingsShown());
  }
  EXPECT_FALSE(started);
  ASSERT_EQ(1u, requesters_->Shown().size());
  EXPECT_EQ(RequesterKind::Message, requesters_->Shown()[0].kind);
  // The command line comes first, then the reason on a line of its own. The readme exists but
  // cannot be run, which is result 5 in TheStartFailuresHaveTheirReasons.
  EXPECT_EQ("\"" + (folder_ / "readme").string() + "\" -assi 2 \"" + picture.string() + "\"\n" +
                "Attempt was made to dynamically link to a task, or there was a sharing or network-protection error.",
            requesters_->Shown()[0].text);

  // Declined at once: no settings, no message.
  requesters_->Clear();
  // An empty path leads to the same question as one that names no program.
  SetPhotoEditor("");
  {
    ConfigureAnswer answer(nullptr);
    EXPECT_FALSE(StartOutsideEditor(OutsideEditor::Photo, ProgramSettings.PhotoEditorPath, {}));
    EXPECT_EQ(1, answer.Questions());
    EXPECT_EQ(0, answer.SettingsShown());
  }
  EXPECT_TRUE(requesters_->Shown().empty());
}

TEST_F(OutsideEditors, TheStartFailuresHaveTheirReasons) {
  jxtest::WriteFileText(folder_ / "plain", "text");
  // A missing file gives 2, a missing folder on the way to it 3, and something that exists but
  // cannot be run, a plain file or a folder, gives 5.
  EXPECT_EQ(2, StartResultOf("", {}));
  EXPECT_EQ(2, StartResultOf((folder_ / "missing").string(), {}));
  EXPECT_EQ(3, StartResultOf((folder_ / "missing" / "program").string(), {}));
  EXPECT_EQ(5, StartResultOf((folder_ / "plain").string(), {}));
  EXPECT_EQ(5, StartResultOf(folder_.string(), {}));
  // Results from 32 up count as a start, so nothing is shown; 32 is the lowest of them.
  EXPECT_EQ(0, ShowWinExecError(32, "x"));
  EXPECT_EQ(0, ShowWinExecError(kStartSucceeded, "x"));
  EXPECT_TRUE(requesters_->Shown().empty());
  ShowWinExecError(2, "\"P\"");
  // A failure without a text of its own still shows the command line, followed by an empty reason.
  ShowWinExecError(17, "\"Q\"");
  ASSERT_EQ(2u, requesters_->Shown().size());
  EXPECT_EQ("\"P\"\nFile not found", requesters_->Shown()[0].text);
  EXPECT_EQ("\"Q\"\n", requesters_->Shown()[1].text);
}

TEST_F(OutsideEditors, TheEditedPictureComesBackIntoEveryObjectThatShowedIt) {
  const fs::path picture = folder_ / "pic.jpg";
  jxtest::WriteFileText(picture, "before");
  ProjektInfo* media = PictureMedia(picture);
  ProjektInfo* movie = MovieShowing(media);
  // Not selected, so it plays no part in the hand-off, yet its object shows the same media and has
  // to get the new picture too.
  ProjektInfo* other = MovieShowing(media, false);
  // The editor writes its result once the test lets it.
  const fs::path go = folder_ / "go";
  // The script waits for the file `go`, lets the loop leave its last argument, the picture's path,
  // in `last`, and overwrites that file. This runs before the record is renamed into place, so
  // once the record is there the picture is already written.
  InstallDummyProgram(folder_ / "editor", folder_ / "record",
                      "while [ ! -e '" + go.string() + "' ]; do sleep 0.01; done\nfor last; do :; done\nprintf after > \"$last\"");
  SetPhotoEditor(folder_ / "editor");
  ProjektInfo* reloaded = nullptr;
  // Gives a new media project for the same file, so that old and new can be told apart by their
  // pointers.
  loader_ = [&](const char*) {
    reloaded = PictureMedia(picture);
    return reloaded;
  };
  // A brightness the object had goes with the old picture.
  SFXSetActive(FirstObject(movie), kBrightnessEffect);
  ASSERT_TRUE(SFXIsActive(FirstObject(movie), kBrightnessEffect));
  ASSERT_TRUE(HandOffPictureToDraVik(movie, ProgramSettings.PhotoEditorPath, 3));
  // Nothing changed yet: nothing is loaded.
  CheckExternallyEditedPictures();
  EXPECT_TRUE(loads_.empty());
  // Releases the waiting editor script.
  jxtest::WriteFileText(go, "");
  ASSERT_EQ((std::vector<std::string>{"-assi", "3", picture.string()}), RecordedArguments(folder_ / "record"));
  EXPECT_EQ("after", jxtest::ReadFileText(picture));
  // Polled, so that the test does not depend on which call notices the change.
  ASSERT_TRUE(jxtest::PollUntil([&] {
    CheckExternallyEditedPictures();
    return !loads_.empty();
  }));
  EXPECT_EQ(std::vector<std::string>{picture.string()}, loads_);
  ASSERT_NE(reloaded, nullptr);
  // Project and track have to change together; an object with only one of them replaced would mix
  // old and new media.
  for (ProjektInfo* m : {movie, other}) {
    EXPECT_EQ(reloaded, FirstObject(m)->ple_SourceProjekt);
    EXPECT_EQ(Track(reloaded, 0), FirstObject(m)->ple_SourceSample);
    EXPECT_NE(0u, FirstObject(m)->ple_Flags & PLE_CHANGED);
  }
  // Both objects now count as users of the new track, and the old one has none left.
  EXPECT_EQ(2, Track(reloaded, 0)->si_Users);
  EXPECT_EQ(0, Track(media, 0)->si_Users);
  EXPECT_FALSE(SFXIsActive(FirstObject(movie), kBrightnessEffect));
  // The picture is loaded once.
  CheckExternallyEditedPictures();
  EXPECT_EQ(1u, loads_.size());
}

// A looped object on a media project that is replaced loops over the new
// one's length.
TEST_F(OutsideEditors, ALoopedObjectTakesTheLengthOfTheNewMedia) {
  ProjektInfo* media = NewMovie(1);
  media->pi_Size = 4000;
  ProjektInfo* movie = NewMovie(1);
  movies_.push_back(movie);
  // The object is 8000 long over media of 4000, so it plays the media twice; its loop end is the
  // media's length.
  PlayListEntry* object = AddObject(Track(movie, 0), 0, 8000, Track(media, 0));
  object->ple_SourceProjekt = media;
  object->ple_Flags |= PLE_LOOPED;
  object->ple_OrigLoopEnd = 4000;
  PlayListEntry* plain = AddObject(Track(movie, 0), 9000, 10000, Track(media, 0));
  plain->ple_SourceProjekt = media;
  plain->ple_OrigLoopEnd = 4000;
  ProjektInfo* replacement = NewMovie(1);
  replacement->pi_Size = 6000;
  // Called directly, without an editor or a watch: the looped object's end goes from 4000 to 6000.
  ReplaceMediaProjekt(media, replacement);
  EXPECT_EQ(replacement, object->ple_SourceProjekt);
  EXPECT_EQ(6000, object->ple_OrigLoopEnd);
  EXPECT_EQ(4000, plain->ple_OrigLoopEnd) << "not looped";
}

TEST_F(OutsideEditors, AFailedReloadIsNotTriedAgain) {
  const fs::path picture = folder_ / "pic.jpg";
  jxtest::WriteFileText(picture, "before");
  ProjektInfo* media = PictureMedia(picture);
  ProjektInfo* movie = MovieShowing(media);
  InstallDummyProgram(folder_ / "editor", folder_ / "record");
  ASSERT_TRUE(HandOffPictureToDraVik(movie, (folder_ / "editor").c_str(), -1));
  // Waits until the editor script has run, so that the change of the write time below is the
  // test's own.
  RecordedArguments(folder_ / "record");
  // A later write time than the one seen.
  const auto later = fs::last_write_time(picture) + std::chrono::seconds(5);
  fs::last_write_time(picture, later);
  CheckExternallyEditedPictures();
  // The first call tries the load and gets null from the default loader; the second must not try
  // the same change again.
  CheckExternallyEditedPictures();
  EXPECT_EQ(1u, loads_.size());
  // A failed load leaves the object on the media it had.
  EXPECT_EQ(media, FirstObject(movie)->ple_SourceProjekt);
}

// A picture whose movie and media project were closed is not loaded again
// when it changes afterwards.
TEST_F(OutsideEditors, AClosedPictureIsNotWatchedAnyMore) {
  const fs::path picture = folder_ / "pic.jpg";
  jxtest::WriteFileText(picture, "before");
  ProjektInfo* media = PictureMedia(picture);
  ProjektInfo* movie = MovieShowing(media);
  InstallDummyProgram(folder_ / "editor", folder_ / "record");
  ASSERT_TRUE(HandOffPictureToDraVik(movie, (folder_ / "editor").c_str(), -1));
  RecordedArguments(folder_ / "record");
  // The movie goes before the media its object uses. Both leave the fixture's lists first, so that
  // TearDown does not delete them a second time.
  for (ProjektInfo* p : {movie, media}) {
    projekts_.erase(std::find(projekts_.begin(), projekts_.end(), p));
    if (p == movie) movies_.erase(std::find(movies_.begin(), movies_.end(), p));
    DeleteProjekt(p);
  }
  // The file itself is still there and changes, so only the closing of its projects can keep it
  // from being loaded.
  fs::last_write_time(picture, fs::last_write_time(picture) + std::chrono::seconds(5));
  CheckExternallyEditedPictures();
  EXPECT_TRUE(loads_.empty());
}

// A media project that stands for another picture by the time that one is
// handed out (its memory reused for another, or the same one pointed
// elsewhere) is watched for the picture handed out, not the one before.
TEST_F(OutsideEditors, TheWatchFollowsThePictureHandedOutNotTheOneBefore) {
  const fs::path first = folder_ / "first.jpg", second = folder_ / "second.jpg";
  jxtest::WriteFileText(first, "first");
  jxtest::WriteFileText(second, "second");
  ProjektInfo* media = PictureMedia(first);
  ProjektInfo* movie = MovieShowing(media);
  InstallDummyProgram(folder_ / "editor", folder_ / "record");
  ASSERT_TRUE(HandOffPictureToDraVik(movie, (folder_ / "editor").c_str(), -1));
  RecordedArguments(folder_ / "record");
  // Without this the wait after the second hand-off would end at once on the first run's record.
  fs::remove(folder_ / "record");
  // The same media project now names the other picture, so a watch recognised by the project's
  // pointer alone would keep the old path.
  std::strcpy(media->pi_FileName, second.filename().c_str());
  loader_ = [&](const char*) { return PictureMedia(second); };
  ASSERT_TRUE(HandOffPictureToDraVik(movie, (folder_ / "editor").c_str(), -1));
  RecordedArguments(folder_ / "record");
  // Only the second picture changes; a watch still on the first would load nothing.
  fs::last_write_time(second, fs::last_write_time(second) + std::chrono::seconds(5));
  CheckExternallyEditedPictures();
  EXPECT_EQ(std::vector<std::string>{second.string()}, loads_);
}

TEST_F(OutsideEditors, TheMusicEditorIsStartedAndHearsOfTheFile) {
  const fs::path editor = folder_ / "music editor";
  const fs::path record = folder_ / "music.args";
  InstallDummyProgram(editor, record);
  std::strcpy(ProgramSettings.MusicEditorPath, editor.c_str());
  // The started editor announces itself once it ran.
  peers_.announceWhen = record;
  // No peer is there at first, so the editor is started; its script writes the record, the count
  // goes from 0 to 1, and the file is sent.
  EXPECT_TRUE(HandOffToMusicEditor("/movies/mix down.WAV"));
  // The editor is started without arguments; it hears of the file through the companion service
  // alone.
  EXPECT_TRUE(RecordedArguments(record).empty());
  EXPECT_EQ(std::vector<std::string>{"/movies/mix down.WAV"}, peers_.sent);

  // An editor already connected is not started again.
  fs::remove(record);
  // Cleared so that the count no longer depends on the record just removed; it is a steady 1 from
  // here on.
  peers_.announceWhen.clear();
  peers_.peers = 1;
  EXPECT_TRUE(HandOffToMusicEditor("/movies/second.WAV"));
  EXPECT_FALSE(fs::exists(record));
  EXPECT_EQ(2u, peers_.sent.size());
}

TEST_F(OutsideEditors, AFileNobodyTookIsAFailure) {
  // No editor set and the settings declined: nothing is started or sent.
  {
    ConfigureAnswer answer(nullptr);
    EXPECT_FALSE(HandOffToMusicEditor("/movies/mix.WAV"));
    EXPECT_EQ(1, answer.Questions());
  }
  EXPECT_TRUE(peers_.sent.empty());
  // A companion that is connected but does not take the file.
  peers_.peers = 1;
  // Replaces the fixture's stubs for the rest of this test. The returned set need not be kept,
  // since TearDown puts back the one saved in SetUp.
  SetOutsideEditorServices({[] { return size_t{1}; }, [](const char*) { return size_t{0}; }});
  // One peer is connected but none takes the file, and it is the number of takers that decides the
  // result.
  EXPECT_FALSE(HandOffToMusicEditor("/movies/mix.WAV"));
}

}  // namespace outside_editors_test
