// Appending a movie from the main window's command: the other open movie,
// or one loaded from its file, goes behind the active movie's last object;
// a format the movie cannot take leaves the choice open.
#include "DocShell.h"

#include "../../model/dialogs/DialogHand.h"
#include "app/document/ProjektLife.h"
#include "core/system/Requesters.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "platform/ui/UiTest.h"
#include "records/PlayListEntry.h"
#include "records/Ranges.h"

#include <string>
#include <vector>

using namespace doctest;
using namespace dialoghand;

namespace {

// Replaces the message requesters with a recorder, and supplies movies with real objects whose
// positions show where an append put them.
class FilmAppend : public DocShell {
 protected:
  void SetUp() override {
    DocShell::SetUp();
    saved = SetRequesterPresenter([this](const RequesterRequest& request) {
      messages.push_back(request.text);
      return 2;  // "Cancel" of a question, OK of a message
    });
  }
  void TearDown() override {
    // The presenter captures this fixture, so the former one is put back before the base closes
    // the windows.
    SetRequesterPresenter(saved);
    DocShell::TearDown();
  }
  // Counts from 0 and returns null when the project has fewer tracks.
  static SampleInfo* TrackOf(ProjektInfo* projekt, int index) {
    int i = 0;
    for (SampleInfo* track : NodeRange<SampleInfo>(&projekt->pi_SampleInfoList, &projekt->pi_SampleInfos))
      if (i++ == index) return track;
    return nullptr;
  }
  // An object on the movie's first track playing a sound in memory (a media
  // project of its own, closed after the movies).
  void AddObject(ProjektInfo* movie, int32_t start, int32_t end) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_FileName = "sound.wav";
    params.npp_DirName = folder.c_str();
    params.npp_Sample.sp_Flags = SF_MEMORY;
    // Longer than the objects the tests make, the longest of which is 48000.
    params.npp_Sample.sp_Length = 100000;
    ProjektInfo* media = CreateProjekt(&params, CPF_NO_PROGRESS | CPF_NO_OVERVIEWS);
    // A failure here leaves just this helper; the calling test goes on without the object.
    ASSERT_NE(media, nullptr);
    PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
    object->ple_StartZeit = start;
    object->ple_EndZeit = object->ple_TempEndZeit = end;
    // The object plays its sound from the beginning, so its end sample is its length: 1000 to
    // 25000 gives 24000.
    object->ple_EndSample = object->ple_OrigEndSample = end - start;
    object->ple_SourceSample = TrackOf(media, 0);
    object->ple_SourceProjekt = media;
    LockSample(object->ple_SourceSample);
    SampleInfo* track = TrackOf(movie, 0);
    AddTail(&track->si_PlayListEntryList, &object->ple_MinNode, &track->si_PlayListEntries);
  }
  // Start times in list order, so a comparison checks the order of the objects as well as their
  // positions.
  std::vector<int32_t> Starts(ProjektInfo* movie) {
    std::vector<int32_t> starts;
    SampleInfo* track = TrackOf(movie, 0);
    for (PlayListEntry* object : NodeRange<PlayListEntry>(&track->si_PlayListEntryList, &track->si_PlayListEntries))
      starts.push_back(object->ple_StartZeit);
    return starts;
  }
  // The first row of the dialog's list clicked.
  static void ClickFirstRow(HWND dialog) {
    HWND list = ::GetDlgItem(dialog, 1000);
    // A point 4 pixels below the list's top edge, which falls in its first row.
    ClickAt(list, {20, 4});
  }
  RequesterPresenter saved;
  std::vector<std::string> messages;
};

TEST_F(FilmAppend, TheOtherOpenMovieGoesBehindTheLastObjectAndItsWindowCloses) {
  ProjektInfo* other = NewMovie();
  // Created last, so this is the active movie and the one the command appends to.
  ProjektInfo* target = NewMovie();
  ASSERT_TRUE(other && target);
  AddObject(target, 0, 48000);
  AddObject(other, 1000, 25000);
  const std::string otherName = other->pi_FileName;
  std::string heading;
  std::vector<std::string> rows;
  // The steps must be ready before the command is sent, because Command returns after the dialog
  // has closed. The first step reads the dialog and picks the row, the second confirms.
  Hand hand({
      [&](HWND dialog) {
        heading = ItemText(dialog, 1003);
        const int n = static_cast<int>(::SendDlgItemMessage(dialog, 1000, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
          char text[300] = {};
          ::SendDlgItemMessage(dialog, 1000, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
          rows.push_back(text);
        }
        ClickFirstRow(dialog);
      },
      [&](HWND dialog) { Click(dialog, IDOK); },
  });
  Command(35211);
  EXPECT_EQ(heading, std::string("Append a movie to the end of ") + target->pi_FileName + ":");
  // The target is missing from the list: a movie is not offered for appending to itself.
  EXPECT_EQ(rows, std::vector<std::string>{otherName});
  // The appended object keeps its offset within its own movie: the target ends at 48000 and the
  // object started at 1000, so it lands at 49000.
  EXPECT_EQ(Starts(target), (std::vector<int32_t>{0, 49000}));
  EXPECT_EQ(OpenMovies(), std::vector<ProjektInfo*>{target});
  EXPECT_TRUE(messages.empty());
}

// The dialog opens with the first movie of its list chosen, so OK appends it
// at once; with no other movie open nothing is chosen and OK waits.
TEST_F(FilmAppend, TheFirstMovieOfTheListIsChosenWhenTheDialogOpens) {
  struct Seen {
    // List boxes report -1 for no selection, so -2 shows that the step never ran.
    int chosen = -2;
    bool okEnabled = false;
  };
  auto open = [&] {
    Seen seen;
    Hand hand({
        [&](HWND dialog) {
          seen.chosen = static_cast<int>(::SendDlgItemMessage(dialog, 1000, LB_GETCURSEL, 0, 0));
          seen.okEnabled = ::IsWindowEnabled(::GetDlgItem(dialog, IDOK)) != FALSE;
          // Cancelling leaves the movies as they were, so the same lambda can be used again with a
          // second movie open.
          Click(dialog, IDCANCEL);
        },
    });
    Command(35211);
    return seen;
  };
  ASSERT_NE(NewMovie(), nullptr);
  const Seen alone = open();
  EXPECT_EQ(alone.chosen, -1) << "no other movie";
  EXPECT_FALSE(alone.okEnabled);
  // The new movie becomes the active one, so the list now offers the first.
  ASSERT_NE(NewMovie(), nullptr);
  const Seen other = open();
  EXPECT_EQ(other.chosen, 0) << "the other movie";
  EXPECT_TRUE(other.okEnabled);
}

TEST_F(FilmAppend, AMovieOfAnotherSampleRateIsRefusedAndTheDialogStays) {
  ProjektInfo* other = NewMovie();
  ProjektInfo* target = NewMovie();
  ASSERT_TRUE(other && target);
  // The shell's settings use 48000, so the target keeps that rate and the two no longer match.
  other->pi_Periods = 44100;
  bool stillOpen = false;
  Hand hand({
      [&](HWND dialog) { ClickFirstRow(dialog); },
      [&](HWND dialog) { Click(dialog, IDOK); },
      [&](HWND dialog) {
        // This step comes after OK; finding the load button's text shows that the refusal did not
        // close the dialog.
        stillOpen = ItemText(dialog, 1002) == "Load movie...";
        Click(dialog, IDCANCEL);
      },
  });
  Command(35211);
  EXPECT_TRUE(stillOpen);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("sample rate"), std::string::npos);
  // The refused movie keeps its window, unlike one that was appended.
  EXPECT_EQ(OpenMovies().size(), 2u);
}

TEST_F(FilmAppend, AMovieLoadedFromItsFileIsAppendedOrLetGoWhenCancelled) {
  // A movie file on disk, not open.
  ProjektInfo* saved = NewMovie();
  ASSERT_NE(saved, nullptr);
  AddObject(saved, 0, 24000);
  // The name is given without an extension; the file checked below is Trip.LRF, so saving adds it.
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {(folder / "Trip").string()}, 0}});
  Command(33116);
  ASSERT_TRUE(std::filesystem::exists(folder / "Trip.LRF"));
  // Closes the movie, so the command has to read it from disk and cannot find it among the open
  // ones.
  Command(33480);
  ASSERT_TRUE(OpenMovies().empty());
  ProjektInfo* target = NewMovie();
  AddObject(target, 0, 10000);
  // Cancel comes first on the same target, so an object wrongly added by that pass would still be
  // there at the final check.
  for (bool append : {false, true}) {
    JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {(folder / "Trip.LRF").string()}, 0}});
    Hand hand({
        [&](HWND dialog) { Click(dialog, 1002); },
        [&](HWND dialog) { Click(dialog, append ? IDOK : IDCANCEL); },
    });
    Command(35211);
    // Holds for both passes: the loaded movie does not stay open, whether it was appended or
    // dropped.
    EXPECT_EQ(OpenMovies(), std::vector<ProjektInfo*>{target}) << append;
  }
  // One append only: the target ended at 10000 and the loaded object started at 0, so it lands at
  // 10000. A third entry would mean that the cancelled pass had added something.
  EXPECT_EQ(Starts(target), (std::vector<int32_t>{0, 10000}));
}

}  // namespace
