// A movie's properties as a person sets them on its page (keys in the fields
// and the format list, clicks on the buttons and the sample rate bar): what
// they chose goes into the movie as one undo step; the time display
// settings; and the checks before one movie is appended to another.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../objects/ArrangementFixture.h"
#include "DialogHand.h"
#include "core/system/Requesters.h"
#include "core/text/TimeFormat.h"
#include "model/dialogs/ArrangementProperties.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "model/records/Undo.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/ScrollBarControl.h"
#include "platform/ui/UiTest.h"
#include "records/Projekt.h"

namespace {

using namespace dialoghand;

// Every test runs the real page against a scripted person: a Hand supplies keys and clicks, while
// requesters never wait for anybody. Their texts collect in messages, and answers are used up from
// the front, one for each requester.
class ArrangementProperties : public ArrangementTest {
 protected:
  void SetUp() override {
    ArrangementTest::SetUp();
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    // A requester that finds answers empty gets 1, so a test only lists answers where the choice
    // matters. The lambda holds this, so TearDown has to put the old presenter back before the
    // fixture goes away.
    savedPresenter = SetRequesterPresenter([this](const RequesterRequest& request) {
      messages.push_back(request.text);
      if (answers.empty()) return 1;
      const int answer = answers.front();
      answers.erase(answers.begin());
      return answer;
    });
    // SyncSMPTEType is global and not part of a movie; the time display test changes it, so its
    // value is kept here and restored for the tests that follow.
    savedSync = SyncSMPTEType;
  }
  void TearDown() override {
    SetRequesterPresenter(savedPresenter);
    SyncSMPTEType = savedSync;
    JxDestroyThreadWindows();
    ArrangementTest::TearDown();
  }
  // The common starting point: each setting the tests change or compare is given a known value
  // here, so the literals expected after Cancel or undo (48000, 4:3, bars, grid on) come from this
  // method. Play switches of 0 mean that PLAY_LOOP_OFF is not set.
  ProjektInfo* PalMovie() {
    ProjektInfo* movie = NewMovie(2);
    movie->pi_Res[0] = 720;
    movie->pi_Res[1] = 576;
    movie->pi_AspectRatio = 4.0 / 3.0;
    movie->pi_FrameRate = 25.0;
    movie->pi_Periods = 48000;
    movie->pi_PlaySwitches = 0;
    movie->pi_TimeFormat = TIMEFORMAT_BARS;
    movie->pi_GridSwitch = 1;
    return movie;
  }
  RequesterPresenter savedPresenter;
  std::vector<std::string> messages;
  std::vector<int> answers;
  int32_t savedSync = 0;
};

TEST_F(ArrangementProperties, TheChosenFormatRateAndLoopGoIntoTheMovieAsOneUndoStep) {
  ProjektInfo* movie = PalMovie();
  ASSERT_NE(movie, nullptr);
  std::string shownWidth, shownAspect, shownRate, afterFormat;
  int barAfterRate = -1;
  // What a click or key brings about is read in a later step than the one that sent it: the first
  // step drops the list, the second picks from it and the third reads the fields. Joining steps
  // would read the page too early.
  Hand hand({
      [&](HWND page) {
        shownWidth = ItemText(page, 2206);
        shownAspect = ItemText(page, 3868);
        // The list shows the movie's format; one row down is its 16:9 sister.
        Click(page, 2205);  // the list drops
      },
      [&](HWND page) {
        // The dropped list is found as the window holding the mouse capture. The click goes to the
        // middle of its second row: with rows 16 high, y is 16 + 8 = 24, inside 16 to 31. Without
        // a dropped list nothing is clicked, and the check of afterFormat fails.
        HWND list = ::GetCapture();
        const int row = static_cast<int>(::SendDlgItemMessage(page, 2205, CB_GETITEMHEIGHT, 0, 0));
        if (list) ClickAt(list, {10, row + row / 2});
      },
      [&](HWND page) {
        afterFormat = ItemText(page, 2206) + "x" + ItemText(page, 2207) + " " + ItemText(page, 3868) + " " +
                      ItemText(page, 2208);
        // Below the lowest rate: leaving the field brings it up to 6000.
        Retype(page, 2335, "5000");
        Key(VK_TAB);
      },
      [&](HWND page) {
        shownRate = ItemText(page, 2335);
        barAfterRate = ScrollPosition(page, 2341);
        Click(page, 2434);  // no longer in a loop
      },
      [&](HWND page) { Click(page, IDOK); },
  });
  const int32_t stepsBefore = movie->pi_UndoProjekts;
  EXPECT_TRUE(ShowMovieProperties(movie, nullptr));
  // All five steps must have run; otherwise the strings compared below could be left from a page
  // that closed early.
  EXPECT_EQ(hand.done(), 5u);
  EXPECT_EQ(shownWidth, "720");
  EXPECT_EQ(shownAspect, "4:3");
  EXPECT_EQ(afterFormat, "720x576 16:9 25");
  EXPECT_EQ(shownRate, "6000");
  EXPECT_EQ(barAfterRate, 21000);

  EXPECT_DOUBLE_EQ(movie->pi_AspectRatio, 16.0 / 9.0);
  EXPECT_EQ(movie->pi_Periods, 6000);
  EXPECT_TRUE(movie->pi_PlaySwitches & PLAY_LOOP_OFF);
  EXPECT_GT(GetProjektChangeCount(movie), 0);
  ASSERT_GE(movie->pi_UndoProjekts, stepsBefore + 1);

  // One undo takes all of it back, redo brings it again.
  UndoProjekt(movie);
  // Aspect ratio, sample rate and loop switch sit in different controls, yet a single UndoProjekt
  // must restore all three. Were each stored as a step of its own, some of them would still hold
  // the new value here.
  EXPECT_DOUBLE_EQ(movie->pi_AspectRatio, 4.0 / 3.0);
  EXPECT_EQ(movie->pi_Periods, 48000);
  EXPECT_FALSE(movie->pi_PlaySwitches & PLAY_LOOP_OFF);
  RedoProjekt(movie);
  EXPECT_EQ(movie->pi_Periods, 6000);
  EXPECT_DOUBLE_EQ(movie->pi_AspectRatio, 16.0 / 9.0);
}

TEST_F(ArrangementProperties, CancelledWithoutChangesTheMovieKeepsEverythingAndGetsNoStep) {
  ProjektInfo* movie = PalMovie();
  Hand hand({[&](HWND page) {
    Retype(page, 2335, "22050");
    // Escape is pressed while the cursor is still in the field, so 22050 has been typed but never
    // taken over by leaving the field. The movie must not see it, and the result is false because
    // nothing was changed.
    Key(VK_ESCAPE);
  }});
  const int32_t steps = movie->pi_UndoProjekts;
  EXPECT_FALSE(ShowMovieProperties(movie, nullptr));
  EXPECT_EQ(movie->pi_Periods, 48000);
  EXPECT_EQ(movie->pi_UndoProjekts, steps);
  EXPECT_EQ(GetProjektChangeCount(movie), 0);
}

TEST_F(ArrangementProperties, TheSampleRateBarHasTheHighestRateAtTheTop) {
  struct Case {
    const char* typed;
    const char* part;  // of the bar clicked
    const char* expected;
  };
  // The highest rate is at the top, so clicks above the thumb raise the rate: 100 for an arrow,
  // 1000 for the area beside the thumb. Results stop at 6000 and 48000: 47950 + 100 would be 48050
  // and gives 48000, 6050 - 100 would be 5950 and gives 6000.
  const Case cases[] = {
      {"27000", "top arrow", "27100"},    {"27000", "bottom arrow", "26900"},
      {"47950", "top arrow", "48000"},    {"6050", "bottom arrow", "6000"},
      {"27000", "above thumb", "28000"},  {"27000", "below thumb", "26000"},
      {"44100", "preset 32000", "32000"}, {"12000", "preset 48000", "48000"},
  };
  for (const Case& c : cases) {
    ProjektInfo* movie = PalMovie();
    std::string result;
    bool presetChecked = false;
    Hand hand({
        [&](HWND page) {
          Retype(page, 2335, c.typed);
          Key(VK_TAB);
        },
        [&](HWND page) {
          HWND bar = ::GetDlgItem(page, 2341);
          RECT r{};
          ::GetClientRect(bar, &r);
          // The arrows are taken to be as high as the bar is wide. With w = 16 and h = 200, y = 18
          // is just below the top arrow and y = 181 just above the bottom one. Both miss the
          // thumb, because 27000 lies halfway between 6000 and 48000 and keeps it in the middle.
          const int w = r.right, h = r.bottom;
          const std::string part = c.part;
          if (part == "top arrow") ClickAt(bar, {w / 2, 1});
          if (part == "bottom arrow") ClickAt(bar, {w / 2, h - 2});
          if (part == "above thumb") ClickAt(bar, {w / 2, w + 2});
          if (part == "below thumb") ClickAt(bar, {w / 2, h - w - 3});
          if (part == "preset 32000") Click(page, 2338);
          if (part == "preset 48000") Click(page, 2336);
        },
        [&](HWND page) {
          result = ItemText(page, 2335);
          const std::string part = c.part;
          // Searching backwards from position 0 can only match at the start, so this asks whether
          // the part begins with "preset". For those cases the button must also show as checked,
          // not merely set the rate.
          if (part.rfind("preset", 0) == 0)
            presetChecked = ::IsDlgButtonChecked(page, part == "preset 32000" ? 2338 : 2336) == BST_CHECKED;
          Click(page, IDOK);
        },
    });
    ShowMovieProperties(movie, nullptr);
    EXPECT_EQ(result, c.expected) << c.typed << " " << c.part;
    EXPECT_EQ(movie->pi_Periods, std::stoi(c.expected)) << c.typed << " " << c.part;
    if (std::string(c.part).rfind("preset", 0) == 0) EXPECT_TRUE(presetChecked) << c.part;
  }
}

TEST_F(ArrangementProperties, TheTimeDisplaySettingsStartFromTheMovieAndAreKeptAsItsStep) {
  ProjektInfo* movie = PalMovie();
  SyncSMPTEType = 4;  // 25 frames per second
  bool startedFromMovie = false;
  Hand hand({
      [&](HWND page) { Click(page, 890); },
      [&](HWND grid) {
        // The settings must open with what the movie and SyncSMPTEType hold: grid on, bars, and 25
        // frames per second. This is read before the clicks below change it.
        startedFromMovie = ::IsDlgButtonChecked(grid, 897) == BST_CHECKED &&
                           ::IsDlgButtonChecked(grid, 907) == BST_CHECKED &&
                           ::IsDlgButtonChecked(grid, 902) == BST_CHECKED;
        Click(grid, 897);  // grid off
        Click(grid, 910);  // 30 frames per second
        Click(grid, 899);  // milliseconds
        Click(grid, IDOK);
      },
      // The page itself is left with Cancel: what the time display took stays.
      [&](HWND page) { Click(page, IDCANCEL); },
  });
  // The result is true although the page was cancelled, because the inner dialog's OK had already
  // changed the movie.
  EXPECT_TRUE(ShowMovieProperties(movie, nullptr));
  EXPECT_TRUE(startedFromMovie);
  EXPECT_EQ(movie->pi_GridSwitch, 0);
  EXPECT_EQ(movie->pi_TimeFormat, TIMEFORMAT_MILLISECONDS);
  EXPECT_EQ(SyncSMPTEType, 2);
  // The undo step covers the movie's own fields, format and grid. SyncSMPTEType lies outside the
  // movie, so it is not looked at after the undo.
  UndoProjekt(movie);
  EXPECT_EQ(movie->pi_TimeFormat, TIMEFORMAT_BARS);
  EXPECT_EQ(movie->pi_GridSwitch, 1);
}

TEST_F(ArrangementProperties, AppendingChecksTheSampleRateFirstThenAsksAboutOtherDifferences) {
  struct Case {
    const char* what;
    int32_t rate, width;
    double aspect, frameRate;
    int answer;  // 1 Continue, 2 Cancel
    bool accepted;
    const char* listed;  // in the question, or "" for none asked
  };
  // A different sample rate refuses the append even with answer 1 waiting, and its message is the
  // only one although the aspect ratio differs too. With equal rates, the other differences are
  // gathered into one question, and the answer decides.
  const Case cases[] = {
      {"same format", 48000, 720, 4.0 / 3.0, 25.0, 1, true, ""},
      {"other rate and aspect", 44100, 720, 16.0 / 9.0, 25.0, 1, false, ""},
      {"other aspect, continued", 48000, 720, 16.0 / 9.0, 25.0, 1, true, "The movies differ in: aspect ratio\n"},
      {"other size and rate, cancelled", 48000, 1280, 4.0 / 3.0, 30.0, 2, false,
       "The movies differ in: resolution, Frame rate\n"},
  };
  for (const Case& c : cases) {
    ProjektInfo* target = PalMovie();
    ProjektInfo* appended = PalMovie();
    appended->pi_Periods = c.rate;
    appended->pi_Res[0] = c.width;
    appended->pi_AspectRatio = c.aspect;
    appended->pi_FrameRate = c.frameRate;
    messages.clear();
    // Assigning replaces the whole queue. The first case asks nothing and leaves its answer
    // unused, which would otherwise be given to the next case.
    answers = {c.answer};
    EXPECT_EQ(CheckMovieFormatsForAppend(target, appended), c.accepted) << c.what;
    if (c.rate != 48000) {
      ASSERT_EQ(messages.size(), 1u) << c.what;
      EXPECT_NE(messages[0].find("sample rate"), std::string::npos) << c.what;
    } else if (*c.listed) {
      ASSERT_EQ(messages.size(), 1u) << c.what;
      EXPECT_NE(messages[0].find(c.listed), std::string::npos) << messages[0];
    } else {
      EXPECT_TRUE(messages.empty()) << c.what;
    }
  }
  EXPECT_FALSE(CheckMovieFormatsForAppend(nullptr, PalMovie()));
}

TEST_F(ArrangementProperties, AnAppendedMovieGoesBehindTheLastObjectAndCloses) {
  // Static, so that the lambda below can reach it without a capture. It is cleared because a
  // static keeps its contents when the test is repeated in the same process.
  static std::vector<ProjektInfo*> closed;
  closed.clear();
  // The replacement only notes the movie and frees nothing, which is why the change count of the
  // appended movie can still be read after the append.
  ShellServiceSlot().Update([](ShellServices& s) { s.closeProjekt = [](ProjektInfo* p) { closed.push_back(p); }; });
  ProjektInfo* target = PalMovie();
  ProjektInfo* appended = PalMovie();
  AddObject(Track(target, 0), 0, 1000, NewSource(SF_MEMORY | SF_WAVE, 1000));
  AddObject(Track(appended, 1), 100, 600, NewSource(SF_MEMORY | SF_WAVE, 1000));
  // A changed movie makes the append ask about saving before it closes it; the answer 2 then
  // leaves the change count at 0.
  IncProjektChangeCount(appended);
  answers = {2};  // "Don't save movie"
  const int32_t steps = target->pi_UndoProjekts;
  AppendMovieToMovie(target, appended);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("movie.vip"), std::string::npos) << messages[0];
  EXPECT_EQ(GetProjektChangeCount(appended), 0);
  ASSERT_EQ(Track(target, 1)->si_PlayListEntries, 1);
  auto* moved = reinterpret_cast<PlayListEntry*>(GetHead(&Track(target, 1)->si_PlayListEntryList));
  // Objects move by the end of the whole target movie, not of their own track: the last object
  // ends at 1000 on track 0, so 100 to 600 on track 1 becomes 1100 to 1600. The gap of 100 before
  // the object is kept.
  EXPECT_EQ(moved->ple_StartZeit, 1100);
  EXPECT_EQ(moved->ple_EndZeit, 1600);
  EXPECT_EQ(closed, std::vector<ProjektInfo*>{appended});
  EXPECT_EQ(target->pi_UndoProjekts, steps + 1);
  ShellServiceSlot().Update([](ShellServices& s) { s.closeProjekt = nullptr; });
}

TEST_F(ArrangementProperties, TheFormatTableIsFoundByEveryCriterionGiven) {
  struct Case {
    int32_t w, h;
    bool withSize;
    double aspect;
    double frameRate;
    int32_t flags;
    bool found;
  };
  // All criteria must hold for the same row: 720x576 in 16:9 exists at 25 frames, as the first
  // test shows, but not at 29.97. The rounded values 1.78 and 29.975 must still find a row.
  const Case cases[] = {
      {720, 576, true, 4.0 / 3.0, 25.0, 0, true},   {720, 576, true, 16.0 / 9.0, 29.97, 0, false},
      {1920, 1080, true, 1.78, 0, 1, true},         {720, 480, true, 16.0 / 9.0, 0, 1, false},
      {0, 0, false, 0, 29.975, 0, true},            {0, 0, false, 2.0, 0, 0, false},
  };
  for (const Case& c : cases) {
    const int32_t size[2] = {c.w, c.h};
    // A null pointer leaves a criterion out of the search. A zero aspect or frame rate in the
    // table of cases therefore means "not asked", not a search for zero.
    EXPECT_EQ(FindVideoFormatRow(c.withSize ? size : nullptr, c.aspect ? &c.aspect : nullptr,
                                 c.frameRate ? &c.frameRate : nullptr, c.flags),
              c.found)
        << c.w << "x" << c.h << " " << c.aspect << " " << c.frameRate;
  }
}

}  // namespace
