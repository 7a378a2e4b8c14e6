// Movies from the main window: a new movie opens in a window of its own
// with its document, saving through the commands writes the movie file.
#include "DocShell.h"

#include "core/system/Requesters.h"

#include "app/document/CJXCRecentFileList.h"
#include "app/document/ProjektLife.h"
#include "audio/midi/MidiInstall.h"
#include "audio/midi/MidiProjects.h"
#include "audio/midi/SmfBytes.h"
#include "gui/legacy/menu/TW_Menu.h"
#include "platform/ui/FileDialogWindow.h"
#include "platform/ui/Menus.h"
#include "model/insert/AddFile.h"
#include "model/insert/FileKinds.h"
#include "model/records/ProjektFunctions.h"
#include "platform/win/Shell.h"
#include "platform/ui/UiTest.h"
#include "records/Ranges.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using namespace doctest;

namespace {

class ProjektLife : public DocShell {};

TEST_F(ProjektLife, NewMovieOpensInItsOwnWindowWithItsDocument) {
  ProjektInfo* movie = NewMovie();
  ASSERT_NE(movie, nullptr);
  // What its creation put in is no change of the user's.
  EXPECT_EQ(GetProjektChangeCount(movie), 0);
  CBex4Doc* doc = FindDocumentOfProjekt(movie);
  ASSERT_NE(doc, nullptr);
  CBexMDIChildWnd* frame = FrameOf(movie);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(doc->GetFrame(), frame);
  EXPECT_EQ(main->MDIGetActive(), frame);
  EXPECT_TRUE(frame->IsWindowVisible());
  EXPECT_STREQ(doc->GetTitle(), movie->pi_FileName);
  EXPECT_EQ(OpenMovies().size(), 1u);
}

TEST_F(ProjektLife, SaveOfANeverSavedMovieAsksForTheFileAndWritesIt) {
  ProjektInfo* movie = NewMovie();
  ASSERT_NE(movie, nullptr);
  IncProjektChangeCount(movie);
  const std::filesystem::path target = folder / "Holiday";
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {target.string()}, 0}});
  Command(33116);
  ASSERT_EQ(JxFileDialogLog().size(), 1u);
  EXPECT_TRUE(JxFileDialogLog()[0].save);
  EXPECT_TRUE(std::filesystem::exists(folder / "Holiday.LRF"));
  EXPECT_STREQ(movie->pi_FileName, "Holiday.LRF");
  EXPECT_EQ(GetProjektChangeCount(movie), 0);
  EXPECT_TRUE(HasProjektFile(movie));
  // Saved once, the next save goes to the same file without asking.
  JxClearFileDialogLog();
  IncProjektChangeCount(movie);
  Command(33116);
  EXPECT_TRUE(JxFileDialogLog().empty());
  EXPECT_EQ(GetProjektChangeCount(movie), 0);
}

}  // namespace

namespace {

constexpr int kFirstButton = 197, kSecondButton = 399, kThirdButton = 834;

TEST_F(ProjektLife, ClosingAChangedMovieAsksToSaveIt) {
  struct Case {
    const char* what;
    int button;
    bool closes;
    bool written;
  };
  const Case cases[] = {
      {"Save movie saves, then closes", kFirstButton, true, true},
      {"Don't save movie closes without saving", kSecondButton, true, false},
      {"Cancel keeps the window", kThirdButton, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProjektInfo* movie = NewMovie();
    ASSERT_NE(movie, nullptr);
    IncProjektChangeCount(movie);
    const std::string name = movie->pi_FileName;
    const std::filesystem::path target = folder / (std::string("Close") + std::to_string(c.button));
    JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {target.string()}, 0}});
    requesterTexts.clear();
    AnswerRequesters({c.button});
    Command(33480);
    ASSERT_EQ(requesterTexts.size(), 1u);
    EXPECT_NE(requesterTexts[0].find("was changed and not saved!"), std::string::npos);
    EXPECT_NE(requesterTexts[0].find(name), std::string::npos);
    EXPECT_EQ(std::filesystem::exists(target.string() + ".LRF"), c.written);
    const std::vector<ProjektInfo*> open = OpenMovies();
    EXPECT_EQ(open.empty(), c.closes);
    if (!c.closes) {
      ASSERT_EQ(open.size(), 1u);
      EXPECT_TRUE(::IsWindow(FrameOf(movie)->m_hWnd));
      SetProjektChangeCount(movie, 0);
      Command(33480);
    }
    ASSERT_TRUE(OpenMovies().empty());
  }
}

// "Save movie" in the close question of a movie never saved shows the save
// dialog as a window of the main window's, above it and with the main window
// disabled meanwhile; the movie is written before it closes, and a cancelled
// dialog keeps it open.
struct SaveDialogDriver {
  static inline SaveDialogDriver* current = nullptr;
  HWND main = nullptr;
  std::string name;  // typed into the dialog, or empty to cancel it
  bool seen = false, owned = false, mainDisabled = false;
  static BOOL FindDialog(HWND hwnd, LPARAM found) {
    char title[64] = {};
    GetWindowText(hwnd, title, sizeof title);
    if (IsWindowVisible(hwnd) && std::string(title) == "Save movie as...") *reinterpret_cast<HWND*>(found) = hwnd;
    return TRUE;
  }
  static void Tick(HWND, UINT, UINT_PTR, DWORD) {
    SaveDialogDriver* d = current;
    HWND dialog = nullptr;
    EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&dialog));
    if (!d || d->seen || !dialog) return;
    d->seen = true;
    d->owned = GetWindow(dialog, GW_OWNER) == d->main;
    d->mainDisabled = !IsWindowEnabled(d->main);
    if (!d->name.empty()) SetDlgItemText(dialog, kFileDlgName, d->name.c_str());
    PostMessage(dialog, WM_COMMAND, MAKEWPARAM(d->name.empty() ? IDCANCEL : IDOK, BN_CLICKED), 0);
  }
};

TEST_F(ProjektLife, SaveMovieInTheCloseQuestionOfANeverSavedMovieShowsTheSaveDialogOverTheMainWindow) {
  JxUseFileDialogWindows(true);
  for (const bool save : {true, false}) {
    SCOPED_TRACE(save ? "a name given" : "the dialog cancelled");
    ProjektInfo* movie = NewMovie();
    ASSERT_NE(movie, nullptr);
    ASSERT_FALSE(HasProjektFile(movie));
    IncProjektChangeCount(movie);
    const std::filesystem::path target = folder / (save ? "Saved" : "Cancelled");
    SaveDialogDriver driver;
    driver.main = main->m_hWnd;
    driver.name = save ? target.string() : std::string();
    SaveDialogDriver::current = &driver;
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, &SaveDialogDriver::Tick);
    requesterTexts.clear();
    AnswerRequesters({kFirstButton});
    // The movie window's close box sends its frame WM_CLOSE.
    FrameOf(movie)->SendMessage(WM_CLOSE, 0, 0);
    KillTimer(nullptr, timer);
    SaveDialogDriver::current = nullptr;
    ASSERT_EQ(requesterTexts.size(), 1u);
    EXPECT_TRUE(driver.seen) << "no save dialog showed";
    EXPECT_TRUE(driver.owned) << "the save dialog is not the main window's";
    EXPECT_TRUE(driver.mainDisabled) << "the main window took input beside the dialog";
    EXPECT_TRUE(IsWindowEnabled(main->m_hWnd));
    EXPECT_EQ(std::filesystem::exists(target.string() + ".LRF"), save);
    EXPECT_EQ(OpenMovies().empty(), save);
    if (!save) {
      SetProjektChangeCount(movie, 0);
      Command(33480);
    }
    ASSERT_TRUE(OpenMovies().empty());
  }
  JxUseFileDialogWindows(false);
}

TEST_F(ProjektLife, AChangedScratchMovieClosesWithoutAQuestion) {
  ProjektInfo* movie = NewMovie();
  ASSERT_NE(movie, nullptr);
  SetProjektFileName(movie, "VirtClip");
  IncProjektChangeCount(movie);
  AnswerRequesters({});
  Command(33480);
  EXPECT_TRUE(requesterTexts.empty());
  EXPECT_TRUE(OpenMovies().empty());
}

TEST_F(ProjektLife, SaveAsOntoAnExistingFileWritesNothingWhenTheOverwriteIsDeclined) {
  ProjektInfo* movie = NewMovie();
  ASSERT_NE(movie, nullptr);
  const std::filesystem::path existing = folder / "Taken.LRF";
  jxtest::WriteFileText(existing, "keep me");
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {existing.string()}, 0}});
  AnswerRequesters({kSecondButton});  // "Cancel" in question 1642
  std::vector<std::string> boxes;
  RequesterPresenter shown;
  shown = SetRequesterPresenter([&](const RequesterRequest& request) {
    boxes.push_back(request.text);
    return shown ? shown(request) : 1;
  });
  Command(33119);
  SetRequesterPresenter(shown);
  // The user's own choice: no "cannot save" follows it.
  for (const std::string& box : boxes) EXPECT_EQ(box.find("Cannot save"), std::string::npos) << box;
  ASSERT_GE(requesterTexts.size(), 1u);
  EXPECT_NE(requesterTexts[0].find("already exists! Overwrite?"), std::string::npos);
  EXPECT_EQ(jxtest::ReadFileText(existing), "keep me");
  EXPECT_FALSE(HasProjektFile(movie));
  // Overwriting when the user agrees.
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {existing.string()}, 0}});
  AnswerRequesters({kFirstButton});
  Command(33119);
  EXPECT_NE(jxtest::ReadFileText(existing), "keep me");
  EXPECT_TRUE(HasProjektFile(movie));
}

// A MIDI project saved under a new name becomes a MIDI file of its events at
// the project's tempo, not a project file.
TEST_F(ProjektLife, SaveAsOfAMidiProjectWritesItsEventsAsAMidiFileAtItsTempo) {
  ProjektInfo* movie = NewMovie();
  ASSERT_NE(movie, nullptr);
  // Format 0, one track, 96 ticks a quarter: a middle C struck and let go.
  const std::vector<uint8_t> song = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
                                     'M', 'T', 'r', 'k', 0, 0, 0, 12, 0x00, 0x90, 60, 100,
                                     0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};
  const std::filesystem::path source = folder / "tune.mid";
  jxtest::WriteFileText(source, std::string(song.begin(), song.end()));
  ProjektInfo* created = nullptr;
  int32_t options = 1;
  ProjektInfo* midi = ImportMidiFile(source.string().c_str(), movie, nullptr, &created, &options);
  ASSERT_NE(midi, nullptr);
  midi->pi_BPM = 100.0;
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {(folder / "Song").string()}, 0}});
  bool cancelled = true;
  EXPECT_TRUE(SaveProjektAs(midi, 0, nullptr, &cancelled));
  EXPECT_FALSE(cancelled);
  ASSERT_EQ(JxFileDialogLog().size(), 1u);
  const std::string bytes = jxtest::ReadFileText(folder / "Song.MID");
  ASSERT_GE(bytes.size(), 29u);
  auto at = [&bytes](size_t offset) { return static_cast<uint8_t>(bytes[offset]); };
  EXPECT_EQ(bytes.substr(0, 4), "MThd");
  EXPECT_EQ(at(8) << 8 | at(9), 0) << "format 0";
  EXPECT_EQ(bytes.substr(14, 4), "MTrk");
  // The first event: the tempo, 600,000 microseconds a quarter at 100 BPM.
  const std::string tempo = bytes.substr(22, 7);
  EXPECT_EQ(tempo, std::string("\x00\xFF\x51\x03\x09\x27\xC0", 7));
  EXPECT_NE(bytes.find(std::string("\x90\x3C\x64", 3)), std::string::npos) << "the note";
  EXPECT_STREQ(midi->pi_FileName, "Song.MID");
  EXPECT_EQ(jxtest::ReadFileText(source), std::string(song.begin(), song.end())) << "the imported file as it was";
}

TEST_F(ProjektLife, AClosedMovieOpensAgainFromTheRecentList) {
  ProjektInfo* movie = NewMovie();
  ASSERT_NE(movie, nullptr);
  const std::filesystem::path target = folder / "Trip";
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {target.string()}, 0}});
  Command(33116);
  const std::string saved = target.string() + ".LRF";
  ASSERT_TRUE(std::filesystem::exists(saved));
  Command(33480);
  ASSERT_TRUE(OpenMovies().empty());

  LoadBexRecentFileList(4);
  AddToBexRecentFileList(saved.c_str());
  Command(kFirstRecentFileId);
  const std::vector<ProjektInfo*> open = OpenMovies();
  ASSERT_EQ(open.size(), 1u);
  EXPECT_STREQ(open[0]->pi_FileName, "Trip.LRF");
  ASSERT_NE(FrameOf(open[0]), nullptr);
  EXPECT_EQ(main->MDIGetActive(), FrameOf(open[0]));
  EXPECT_EQ(GetProjektChangeCount(open[0]), 0);
  // Choosing it again brings the open window forward instead of a second one.
  Command(kFirstRecentFileId);
  EXPECT_EQ(OpenMovies().size(), 1u);
  delete app->m_pRecentFileList;
  app->m_pRecentFileList = nullptr;
}

// The File menu as its menu-bar button opens it: the submenu of recent movies
// lists the list's files by name, and goes while the list is empty.
TEST_F(ProjektLife, TheRecentMoviesSubmenuListsTheFilesAndGoesWhileTheListIsEmpty) {
  const std::filesystem::path trip = folder / "Trip & Co.LRF";
  jxtest::WriteFileText(trip, "movie");
  for (const bool empty : {true, false}) {
    SCOPED_TRACE(empty ? "empty list" : "one movie");
    LoadBexRecentFileList(4);
    if (!empty) AddToBexRecentFileList(trip.c_str());
    {
      TW_Menu file;
      ASSERT_TRUE(file.BuildFromResource(979, 0, TWM_DEFAULTFLAGS));
      main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file.m_hMenu), 0);
      HMENU recent = nullptr;
      int position = -1;
      for (int i = 0; i < GetMenuItemCount(file.m_hMenu); ++i)
        if (HMENU sub = GetSubMenu(file.m_hMenu, i); sub && GetMenuItemID(sub, 0) == kFirstRecentFileId) {
          recent = sub;
          position = i;
        }
      EXPECT_EQ(recent == nullptr, empty);
      if (recent) {
        main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(recent), MAKELPARAM(position, FALSE));
        ASSERT_EQ(GetMenuItemCount(recent), 1);
        char text[256] = {};
        ASSERT_NE(file.FindMenu(recent), nullptr);
        file.FindMenu(recent)->GetItemText(kFirstRecentFileId, text, sizeof text, MF_BYCOMMAND);
        const std::string shown = text;
        // The ampersand doubled, so that it shows as one.
        EXPECT_NE(shown.find("Trip && Co.LRF"), std::string::npos) << shown;
      }
      // No two separators meet where the submenu went.
      for (int i = 1; i < GetMenuItemCount(file.m_hMenu); ++i)
        EXPECT_FALSE(GetMenuItemID(file.m_hMenu, i) == 0 && GetMenuItemID(file.m_hMenu, i - 1) == 0) << i;
    }
    delete app->m_pRecentFileList;
    app->m_pRecentFileList = nullptr;
  }
}

}  // namespace

namespace {

TEST_F(ProjektLife, NewMovieCommandReplacesALoneUntouchedMovieAndKeepsAChangedOne) {
  ProjektInfo* first = NewMovie();
  ASSERT_NE(first, nullptr);
  const HWND firstWindow = FrameOf(first)->m_hWnd;
  AnswerRequesters({});
  Command(33114);
  std::vector<ProjektInfo*> open = OpenMovies();
  ASSERT_EQ(open.size(), 1u);
  EXPECT_FALSE(::IsWindow(firstWindow));
  EXPECT_NE(FrameOf(open[0])->m_hWnd, firstWindow);
  EXPECT_TRUE(requesterTexts.empty());
  EXPECT_EQ(GetProjektChangeCount(open[0]), 0);
  EXPECT_FALSE(HasProjektFile(open[0]));
  // A changed movie stays beside the new one.
  IncProjektChangeCount(open[0]);
  Command(33114);
  EXPECT_EQ(OpenMovies().size(), 2u);
  EXPECT_TRUE(requesterTexts.empty());
  for (ProjektInfo* movie : OpenMovies()) SetProjektChangeCount(movie, 0);
}

}  // namespace

namespace {

TEST_F(ProjektLife, AFileSentByMailGoesToTheMailProgramAsOneLink) {
  ProjektInfo* movie = NewMovie();
  ASSERT_NE(movie, nullptr);
  CBex4Doc* doc = FindDocumentOfProjekt(movie);
  ASSERT_NE(doc, nullptr);
  // An opener that notes its arguments, one a line.
  const std::filesystem::path opener = folder / "opener.sh", noted = folder / "noted.txt";
  jxtest::WriteFileText(opener, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + noted.string() +
                                    ".part\"\nmv \"" + noted.string() + ".part\" \"" + noted.string() + "\"\n");
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  const std::string before = JxSetShellOpener(opener.c_str());
  const std::filesystem::path clip = folder / "Our holiday; rm -rf ~.mp4";
  jxtest::WriteFileText(clip, "clip");
  doc->SetModifiedFlag(TRUE);
  EXPECT_TRUE(SendDocumentFileByMail(doc, clip.c_str()));
  const bool opened = jxtest::WaitFor("the opener to note its arguments", [&] { return std::filesystem::exists(noted); });
  JxSetShellOpener(before.empty() ? nullptr : before.c_str());
  ASSERT_TRUE(opened);
  const std::string args = jxtest::ReadFileText(noted);
  // One argument: the link, its fields encoded, nothing of the name run.
  EXPECT_EQ(std::count(args.begin(), args.end(), '\n'), 1);
  EXPECT_EQ(args.rfind("mailto:?subject=Our%20holiday%3B%20rm%20-rf%20~.mp4&attach=", 0), 0u) << args;
  EXPECT_NE(args.find("%3B%20rm%20-rf%20~.mp4\n"), std::string::npos);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_STREQ(doc->GetPathName(), std::filesystem::absolute(clip).lexically_normal().c_str());
}

}  // namespace

namespace {

using miditest::TrackBytes;

// A piece of two instrument tracks at 100 BPM (96 ticks a quarter) after a
// conductor track with a text event, which a movie's copy would lose.
std::vector<uint8_t> TwoTrackTune() {
  return miditest::Smf(1, 96,
                       {TrackBytes().Tempo(0, 600000).At(0, {0xFF, 0x01, 0x02, 'h', 'i'}).End(),
                        TrackBytes().At(0, {0x90, 60, 100}).At(96, {0x80, 60, 0}).At(192, {0x90, 64, 90}).At(288, {0x80, 64, 0}).End(),
                        TrackBytes().At(48, {0x91, 40, 80}).At(240, {0x81, 40, 0}).End()});
}

struct Heard {
  uint16_t track;
  uint8_t status, data1;
  double seconds;
};

std::vector<Heard> EventsOf(ProjektInfo* midi) {
  std::vector<Heard> out;
  for (int32_t i = 0; i < MidiEventCount(midi); ++i) {
    const MidiEvent& e = MidiEventsOf(midi)[i];
    out.push_back({e.me_Track, e.me_Message[0], e.me_Message[1], e.me_Time});
  }
  return out;
}

class MovieMidiSave : public ProjektLife {
 protected:
  void SetUp() override {
    ProjektLife::SetUp();
    InstallMidiServices();
    source = folder / "tune.mid";
    miditest::WriteBytes(source, song);
  }
  void TearDown() override {
    delete app->m_pRecentFileList;
    app->m_pRecentFileList = nullptr;
    ProjektLife::TearDown();
  }
  // The MIDI file added to the shown movie as the import road adds it.
  PlayListEntry* AddTune(ProjektInfo* movie) {
    return AddFileToArrangement(source.string().c_str(), source.string().c_str(), 1, 0, movie, 2,
                                IsInsertableFileType(GetInsertFileType(source.string().c_str())), 0, 0, -1);
  }
  // Saved through the File menu's command, closed and opened again from the
  // recent list: the MIDI object of the movie that opened.
  PlayListEntry* SaveCloseAndOpen(ProjektInfo* movie) {
    IncProjektChangeCount(movie);
    Command(33116);
    Command(33480);
    if (!OpenMovies().empty()) return nullptr;
    LoadBexRecentFileList(4);
    AddToBexRecentFileList((folder / "Trip.LRF").string().c_str());
    Command(kFirstRecentFileId);
    const std::vector<ProjektInfo*> open = OpenMovies();
    if (open.size() != 1) return nullptr;
    for (SampleInfo* track : TracksOf(open[0]))
      for (PlayListEntry* object : ObjectsOf(track))
        if (IsMidiProject(object->ple_SourceProjekt)) return object;
    return nullptr;
  }
  // The folder's files beside the movie's own (its file and its backup).
  std::vector<std::string> FilesInFolder() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().filename().string().rfind("Trip", 0) != 0) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  const std::vector<uint8_t> song = TwoTrackTune();
  std::filesystem::path source;
};

// Saved unchanged, the movie names the user's file and writes nothing beside
// it (no project file of the MIDI project either); opened again, the object
// plays the same events.
TEST_F(MovieMidiSave, AnUnchangedMidiObjectLeavesItsFileAsItIsAndOpensAgainWithTheSameEvents) {
  ProjektInfo* movie = NewMovie();
  ASSERT_NE(movie, nullptr);
  PlayListEntry* object = AddTune(movie);
  ASSERT_NE(object, nullptr);
  const std::vector<Heard> before = EventsOf(object->ple_SourceProjekt);
  ASSERT_EQ(before.size(), 6u);
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {(folder / "Trip").string()}, 0}});
  PlayListEntry* again = SaveCloseAndOpen(movie);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(FilesInFolder(), (std::vector<std::string>{"tune.mid"}));
  EXPECT_EQ(jxtest::ReadFileText(source), std::string(song.begin(), song.end()));
  EXPECT_STREQ(again->ple_SourceProjekt->pi_FileName, "tune.mid");
  const std::vector<Heard> after = EventsOf(again->ple_SourceProjekt);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].track, before[i].track) << i;
    EXPECT_EQ(after[i].status, before[i].status) << i;
    EXPECT_DOUBLE_EQ(after[i].seconds, before[i].seconds) << i;
  }
}

// A tempo change rescales the object's events: the save keeps them in a
// file of the movie's own beside it, the user's file stays as it was, and the
// movie opens again with the edited events, tracks and tempo. Saved again
// unchanged nothing more is written; changed again in the same session, the
// movie's own file is written over; after the movie was opened again, an
// edit goes to a new file and the earlier one stays.
TEST_F(MovieMidiSave, AnEditedMidiObjectIsKeptInAFileOfTheMoviesOwnAndOpensAgainAsEdited) {
  ProjektInfo* movie = NewMovie();
  ASSERT_NE(movie, nullptr);
  PlayListEntry* object = AddTune(movie);
  ASSERT_NE(object, nullptr);
  ASSERT_DOUBLE_EQ(object->ple_BPM, 100.0);
  ASSERT_TRUE(SetMidiProjectTempo(object, 110.0));
  const std::vector<Heard> edited = EventsOf(object->ple_SourceProjekt);
  ASSERT_NEAR(edited[1].seconds, 0.25 * 100 / 110, 1e-9);  // the second track's note, an eighth in
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {(folder / "Trip").string()}, 0}});
  PlayListEntry* again = SaveCloseAndOpen(movie);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(FilesInFolder(), (std::vector<std::string>{"tune (Trip).MID", "tune.mid"}));
  EXPECT_EQ(jxtest::ReadFileText(source), std::string(song.begin(), song.end())) << "the user's file as it was";

  // The movie's file: format 1, a conductor track and the two tracks, the
  // division kept, the tempo of 110 BPM (545,455 microseconds) first.
  const std::string bytes = jxtest::ReadFileText(folder / "tune (Trip).MID");
  ASSERT_GE(bytes.size(), 29u);
  auto at = [&bytes](size_t offset) { return static_cast<uint8_t>(bytes[offset]); };
  EXPECT_EQ(bytes.substr(0, 4), "MThd");
  EXPECT_EQ(at(8) << 8 | at(9), 1) << "format";
  EXPECT_EQ(at(10) << 8 | at(11), 3) << "tracks";
  EXPECT_EQ(at(12) << 8 | at(13), 96) << "division";
  EXPECT_EQ(bytes.substr(14, 4), "MTrk");
  EXPECT_EQ(bytes.substr(22, 7), std::string("\x00\xFF\x51\x03\x08\x52\xAF", 7));

  ProjektInfo* midi = again->ple_SourceProjekt;
  EXPECT_STREQ(midi->pi_FileName, "tune (Trip).MID");
  EXPECT_FLOAT_EQ(again->ple_BPM, 110.0f);
  EXPECT_NEAR(midi->pi_BPM, 110.0, 1e-3);
  const std::vector<Heard> after = EventsOf(midi);
  ASSERT_EQ(after.size(), edited.size());
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].track, edited[i].track) << i;
    EXPECT_EQ(after[i].status, edited[i].status) << i;
    EXPECT_EQ(after[i].data1, edited[i].data1) << i;
    EXPECT_NEAR(after[i].seconds, edited[i].seconds, 0.5 / 96) << i;  // within a tick
  }

  // Saved again unchanged: nothing written.
  ProjektInfo* reopened = OpenMovies().at(0);
  const auto stamp = std::filesystem::last_write_time(folder / "tune (Trip).MID");
  IncProjektChangeCount(reopened);
  Command(33116);
  EXPECT_EQ(FilesInFolder(), (std::vector<std::string>{"tune (Trip).MID", "tune.mid"}));
  EXPECT_EQ(std::filesystem::last_write_time(folder / "tune (Trip).MID"), stamp);
  EXPECT_EQ(jxtest::ReadFileText(folder / "tune (Trip).MID"), bytes);

  // Opened again, the file is no longer this session's own: an edit goes to
  // a new one.
  ASSERT_TRUE(SetMidiProjectTempo(again, 120.0));
  IncProjektChangeCount(reopened);
  Command(33116);
  EXPECT_EQ(FilesInFolder(),
            (std::vector<std::string>{"tune (Trip) 2.MID", "tune (Trip).MID", "tune.mid"}));
  EXPECT_EQ(jxtest::ReadFileText(folder / "tune (Trip).MID"), bytes);
  EXPECT_STREQ(midi->pi_FileName, "tune (Trip) 2.MID");
  // Changed once more in the same session: its own file is written over.
  ASSERT_TRUE(SetMidiProjectTempo(again, 90.0));
  IncProjektChangeCount(reopened);
  Command(33116);
  EXPECT_EQ(FilesInFolder(),
            (std::vector<std::string>{"tune (Trip) 2.MID", "tune (Trip).MID", "tune.mid"}));
  const std::string rewritten = jxtest::ReadFileText(folder / "tune (Trip) 2.MID");
  ASSERT_GE(rewritten.size(), 29u);
  EXPECT_EQ(rewritten.substr(22, 7), std::string("\x00\xFF\x51\x03\x0A\x2C\x2B", 7));  // 666,667 at 90 BPM
}

}  // namespace
