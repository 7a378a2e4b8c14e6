// The soundtrack generator's dialog as a user works it: the styles of the
// program folder in its list, emotions placed with "Add emotion", the music
// generated with "Apply style (preview)", kept with Apply or given back with
// Cancel; its progress display and the marker tables the arranger draws from.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/document/commands/FeatureForwards.h"
#include "app/services/StyleServices.h"
#include "core/events/PositionShown.h"
#include "core/events/ProjectChanged.h"
#include "arranger/view/DrawModeTable.h"
#include "core/memory/MinList.h"
#include "core/system/Requesters.h"
#include "explorer/entry/ExplorerEntry.h"
#include "explorer/layout/ExplorerLayoutWindowInterface.h"
#include "model/insert/AddFile.h"
#include "model/insert/ImportMedia.h"
#include "model/insert/InsertServices.h"
#include "model/records/Markers.h"
#include "platform/ui/UiTest.h"
#include "support/Deadline.h"
#include "support/SkinnedControlPixels.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/Input.h"
#include "platform/ui/ToolTips.h"
#include "platform/ui/User.h"
#include "records/Marker.h"
#include "records/Sample.h"
#include "online/contentlib/TWDBDialog.h"
#include "online/statistics/UsageSession.h"
#include "platform/mfc/WinApp.h"
#include "video/cache/FrameCacheServices.h"
#include "wizards/base/WizardMediaPool.h"
#include "wizards/soundtrackdlg/CEmotionControlDlg.h"
#include "wizards/support/SoundtrackFixture.h"

namespace {

using namespace soundtracktest;

// Opens the generator on a movie of six clips and works it through window messages, as a user
// would. The helpers read the state back from two sides: the dialog's controls and the movie's own
// lists. A test that closes and reopens the dialog must fetch dialog_ and hwnd_ again before it
// uses them.
class SoundtrackDialogTest : public SoundtrackMovieTest {
 protected:
  // The material must lie in the movie before the generator opens, because opening it already
  // adjusts the movie's shown length to its content.
  void SetUp() override {
    SoundtrackMovieTest::SetUp();
    movie_ = Movie(6, 60);
    // The movie's material: six clips of ten seconds on the first track.
    const std::string clip = Path("clip.wav");
    WriteConstantWave(clip, 10 * kStyleRate, 50);
    // The clips start at 0, 10, 20 and so on up to 50 seconds, so they fill the movie's 60 seconds
    // without a gap. Later counts of 6 objects refer to them.
    for (int i = 0; i < 6; ++i)
      ASSERT_NE(nullptr, PlaceWaveKeepingMarkers(clip, movie_, 0, i * 10 * kStyleRate));
    CreateUndoProjekt(movie_);  // the step the placing ends with
    OpenSoundtrackGenerator(movie_);
    // Lets the messages posted during the opening arrive before the dialog is asked for anything.
    JxPumpMessages();
    dialog_ = CurrentEmotionDialog();
    ASSERT_NE(nullptr, dialog_);
    hwnd_ = dialog_->GetSafeHwnd();
    ASSERT_NE(nullptr, hwnd_);
  }
  // The dialog works on the movie, so it closes before the base class takes the movie away.
  void TearDown() override {
    CloseEmotionDialog();
    SoundtrackMovieTest::TearDown();
  }
  // Presses the middle of the control through the mouse input and then works off the messages this
  // leaves. A missing control ends just this helper, and the test goes on with a recorded failure.
  void Click(int id) {
    HWND button = ::GetDlgItem(hwnd_, id);
    ASSERT_NE(nullptr, button) << id;
    RECT r{};
    ::GetClientRect(button, &r);
    JxClickClient(button, POINT{r.right / 2, r.bottom / 2});
    JxPumpMessages();
  }
  // Reads the entries of a combo box or a list box, which differ in nothing but their message
  // numbers. An entry must fit the 256 characters of the buffer, as neither message takes a size.
  std::vector<std::string> Items(int id, bool combo) {
    std::vector<std::string> out;
    HWND list = ::GetDlgItem(hwnd_, id);
    const int count = static_cast<int>(::SendMessage(list, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[256] = {};
      ::SendMessage(list, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      out.push_back(text);
    }
    return out;
  }
  // The user picks the style in the list.
  void ChooseStyle(const std::string& name) {
    const auto styles = Items(CEmotionControlDlg::kStyleList, true);
    for (size_t i = 0; i < styles.size(); ++i)
      if (styles[i] == name) {
        // Setting the selection by message does not make a combo box notify its parent, so the
        // notification a user's choice would cause is sent by hand. Without it the dialog would
        // keep the old style's emotions.
        HWND combo = ::GetDlgItem(hwnd_, CEmotionControlDlg::kStyleList);
        ::SendMessage(combo, CB_SETCURSEL, i, 0);
        ::SendMessage(hwnd_, WM_COMMAND, MAKEWPARAM(CEmotionControlDlg::kStyleList, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(combo));
        JxPumpMessages();
        return;
      }
    // Reached when no entry has the name. The selection is then unchanged.
    FAIL() << name;
  }
  // Gives -1 (LB_ERR) when no emotion is selected.
  int Selected() {
    return static_cast<int>(::SendDlgItemMessage(hwnd_, CEmotionControlDlg::kEmotionList, LB_GETCURSEL, 0, 0));
  }
  // Writes each marker as name and whole seconds, for example "1@30" for the second emotion at
  // half a minute. The division drops parts of a second.
  std::vector<std::string> Markers() {
    std::vector<std::string> out;
    for (MarkerListEntry* m : EmotionMarkers(movie_))
      out.push_back(std::string(m->mle_Name) + "@" + std::to_string(m->mle_StartSample / kStyleRate));
    return out;
  }
  // Counts the objects still marked as the generator's. Apply keeps the music but takes the mark
  // away, so this falls to 0 while ObjectCount does not.
  int GeneratedCount() {
    int n = 0;
    for (MinNode* t = GetHead(&movie_->pi_SampleInfoList); t; t = GetSucc(t))
      for (MinNode* o = GetHead(&reinterpret_cast<SampleInfo*>(t)->si_PlayListEntryList); o; o = GetSucc(o))
        n += IsGeneratedObject(reinterpret_cast<PlayListEntry*>(o));
    return n;
  }
  // Adds up the counts kept in the tracks instead of walking the objects, so it also shows whether
  // these counts were kept up to date.
  int ObjectCount() {
    int n = 0;
    for (MinNode* t = GetHead(&movie_->pi_SampleInfoList); t; t = GetSucc(t))
      n += reinterpret_cast<SampleInfo*>(t)->si_PlayListEntries;
    return n;
  }

  // These three are borrowed, not owned. The dialog and its window are gone after Apply, Cancel or
  // CloseEmotionDialog.
  ProjektInfo* movie_ = nullptr;
  CEmotionControlDlg* dialog_ = nullptr;
  HWND hwnd_ = nullptr;
};

TEST_F(SoundtrackDialogTest, TheStylesAndTheirEmotionsAreListed) {
  EXPECT_GE(GetUsageCounter("Melorath"), 1) << "the opening counts";
  EXPECT_TRUE(DrawModeLowFlags(movie_->pi_DrawMode) & 0x8) << "the timeline's grid lines left out";
  auto styles = Items(CEmotionControlDlg::kStyleList, true);
  // Two styles and the purchase entry, which stands last. It is taken off before sorting so that
  // its place at the end is checked on its own.
  ASSERT_EQ(3u, styles.size());
  EXPECT_EQ("Purchase more styles online...", styles.back());
  styles.pop_back();
  std::sort(styles.begin(), styles.end());
  EXPECT_EQ((std::vector<std::string>{"Night Drive", "Soft Pop"}), styles);
  ChooseStyle("Soft Pop");
  EXPECT_EQ((std::vector<std::string>{"Calm", "Happy"}), Items(CEmotionControlDlg::kEmotionList, false));
  EXPECT_EQ(0, Selected());
  ChooseStyle("Night Drive");
  EXPECT_EQ((std::vector<std::string>{"Tense", "Relief"}), Items(CEmotionControlDlg::kEmotionList, false));
  EXPECT_EQ("Create soundtrack", dialog_->ButtonText(CEmotionControlDlg::kCreate));
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(hwnd_, CEmotionControlDlg::kVaryOnlySelected)));
  // The marker tables the arranger draws from.
  EXPECT_EQ(2, EmotionColors().count);
  // A COLORREF holds blue, green and red from the high byte down, so this one is blue A5, green 9B
  // and red 94.
  EXPECT_EQ(0xA59B94u, EmotionColors().colors[0]);
  EXPECT_EQ(0xF5EFECu, EmotionColors().colors[1]);
  char name[32];
  // Marker names are emotion numbers as text. The number beside each text matches its size with
  // the closing zero: 2 for "1" and 3 for "-1".
  EXPECT_TRUE(GetEmotionMarkerName("1", 2, name, sizeof name));
  EXPECT_STREQ("Relief", name);
  // The style in use has emotions 0 and 1, so 2 is out of range. "-1" is the name of the marker
  // that closes the last range and belongs to no emotion.
  EXPECT_FALSE(GetEmotionMarkerName("2", 2, name, sizeof name));
  EXPECT_FALSE(GetEmotionMarkerName("-1", 3, name, sizeof name));
  // The failed call emptied the buffer, which still held "Relief" from the successful one.
  EXPECT_STREQ("", name);
}

// The purchase entry asks the media pool for soundtrack styles: cancelled,
// the emotion list stays empty; with styles obtained the list is read again
// and its first style shown.
std::vector<int> g_poolKinds;
// What the test's chooser answers: 0 for a cancelled purchase, 1 for styles obtained. It lives
// outside the test because the chooser is a lambda without captures.
int g_poolAnswer = 0;

// "Create soundtrack" and its progress bar stood on black bands: the skin
// placed them taller than their pictures.
TEST_F(SoundtrackDialogTest, NoButtonOrBarStandsOnABlackBand) {
  const std::vector<int> looked =
      jxtest::ExpectNoBareBlackRowInTheSkinnedControls(hwnd_, jxtest::RepaintedWindow(hwnd_));
  // The check above reports which controls it looked at. These four must be among them, or a
  // control it passed over would count as good.
  for (int id : {CEmotionControlDlg::kCreate, CEmotionControlDlg::kProgress, IDOK, IDCANCEL})
    EXPECT_NE(looked.end(), std::find(looked.begin(), looked.end(), id)) << "control " << id;
}

TEST_F(SoundtrackDialogTest, ThePurchaseEntryAsksTheMediaPoolForStyles) {
  // The chooser in place before is kept and put back at the end, as it is shared by the whole
  // program.
  const WizardMediaPoolChooser before = SetWizardMediaPoolChooser([](CWnd*, int, MediaPoolRequest* request) {
    g_poolKinds.push_back(request->kind);
    return g_poolAnswer;
  });
  g_poolKinds.clear();
  g_poolAnswer = 0;
  ChooseStyle("Purchase more styles online...");
  EXPECT_EQ((std::vector<int>{kMediaPoolSoundtrackStyles}), g_poolKinds);
  EXPECT_TRUE(Items(CEmotionControlDlg::kEmotionList, false).empty());
  g_poolAnswer = 1;
  ChooseStyle("Purchase more styles online...");
  EXPECT_EQ(2u, g_poolKinds.size());
  // The list is read again but comes out the same, since the test's chooser adds no style to the
  // folder.
  EXPECT_EQ(3u, Items(CEmotionControlDlg::kStyleList, true).size());
  // The selection moves from the purchase entry, index 2, to the first style.
  EXPECT_EQ(0, static_cast<int>(::SendDlgItemMessage(hwnd_, CEmotionControlDlg::kStyleList, CB_GETCURSEL, 0, 0)));
  EXPECT_EQ(2u, Items(CEmotionControlDlg::kEmotionList, false).size()) << "the first style's emotions";
  SetWizardMediaPoolChooser(before);
}

TEST_F(SoundtrackDialogTest, ThePreviewButtonStartsAndStopsTheEmotionsSound) {
  ChooseStyle("Soft Pop");
  // The caption has three states: "Preview audio" until the first use, "Stop" while the sound
  // plays, and "Start" once it was stopped.
  EXPECT_EQ("Preview audio", dialog_->ButtonText(CEmotionControlDlg::kPreview));
  Click(CEmotionControlDlg::kPreview);
  EXPECT_TRUE(dialog_->PreviewPlaying());
  EXPECT_EQ("Stop", dialog_->ButtonText(CEmotionControlDlg::kPreview));
  // Space goes to the movie, and the preview button offers Start again.
  MSG space{hwnd_, WM_KEYDOWN, VK_SPACE, 0, 0, {}};
  // True means the dialog used up the key. Otherwise Space would go on to the control with the
  // focus and could press a button there.
  EXPECT_TRUE(dialog_->PreTranslateMessage(&space));
  EXPECT_FALSE(dialog_->PreviewPlaying());
  EXPECT_EQ("Start", dialog_->ButtonText(CEmotionControlDlg::kPreview));
  Click(CEmotionControlDlg::kPreview);
  EXPECT_TRUE(dialog_->PreviewPlaying());
  Click(CEmotionControlDlg::kPreview);
  EXPECT_FALSE(dialog_->PreviewPlaying());
  EXPECT_EQ("Start", dialog_->ButtonText(CEmotionControlDlg::kPreview));
}

TEST_F(SoundtrackDialogTest, AddEmotionPlacesMarkersInTurn) {
  ChooseStyle("Soft Pop");
  // Add emotion places its marker at the start marker, so each click is prepared by moving that
  // one.
  SetStartMarkerPos(movie_, 0, false);
  Click(CEmotionControlDlg::kAddEmotion);
  EXPECT_EQ(1, Selected()) << "the next emotion is offered";
  SetStartMarkerPos(movie_, 30 * kStyleRate, false);
  Click(CEmotionControlDlg::kAddEmotion);
  EXPECT_EQ(0, Selected()) << "from the last back to the first";
  const auto markers = Markers();
  // Two emotions make three markers, because the last range needs an end of its own.
  ASSERT_EQ(3u, markers.size());
  EXPECT_EQ("0@0", markers[0]);
  EXPECT_EQ("1@30", markers[1]);
  // Just the name of the closing marker is compared. Its place follows from the movie and not from
  // the clicks.
  EXPECT_EQ("-1", markers[2].substr(0, 2));
  // The colours go round the table by the markers' order.
  COLORREF colour = 0;
  const auto list = EmotionMarkers(movie_);
  // The colour index is the marker's place in the list modulo the table's two entries: place 1
  // gives colour 1, place 2 gives colour 0 again.
  ASSERT_TRUE(GetEmotionMarkerColor(list[1], movie_, &colour));
  EXPECT_EQ(0xF5EFECu, colour);
  ASSERT_TRUE(GetEmotionMarkerColor(list[2], movie_, &colour));
  EXPECT_EQ(0xA59B94u, colour);
  // Ten seconds lies in the first range, which runs from 0 to 30.
  EXPECT_TRUE(IsInEmotionSpan(movie_, 10 * kStyleRate));
  // Delete emotion takes the range at the start marker.
  Click(CEmotionControlDlg::kDeleteEmotion);
  // The start marker still stands at 30 seconds, so the second range goes and the first keeps its
  // two markers.
  EXPECT_EQ(2u, Markers().size());
}

TEST_F(SoundtrackDialogTest, TheSliderFollowsTheShownPositionAndMovesTheStartMarker) {
  // The event is published directly, without playing anything. The slider counts in samples, just
  // as the event does.
  events::OnPositionShown().Publish(PositionShown{movie_, 15 * kStyleRate, ""});
  EXPECT_EQ(15 * kStyleRate, dialog_->PositionFader().GetValue());
  char time[32] = {};
  ::GetWindowText(::GetDlgItem(hwnd_, CEmotionControlDlg::kTime), time, sizeof time);
  EXPECT_EQ(std::string("00:00:15:00"), time);
  // Another movie's position is not this dialog's.
  events::OnPositionShown().Publish(PositionShown{nullptr, 3 * kStyleRate, ""});
  // The slider stays at 15 seconds, so the dialog compares the event's movie with its own before
  // it follows.
  EXPECT_EQ(15 * kStyleRate, dialog_->PositionFader().GetValue());
}

// The explorer's window as the main screen holds it: one window at a place
// (hidden here, so that it does not become the dialog's owner).
class PlacedExplorer : public CExplorerLayoutWindowInterface {
 public:
  // Makes a real window of the given size, since the dialog reads the explorer's place from a
  // window handle. It lacks WS_VISIBLE and so stays hidden.
  explicit PlacedExplorer(RECT at) {
    window_ = CreateWindowEx(0, "Static", "", WS_POPUP, at.left, at.top, at.right - at.left,
                             at.bottom - at.top, nullptr, nullptr, nullptr, nullptr);
  }
  ~PlacedExplorer() override { DestroyWindow(window_); }
  // This and the next two answers merely satisfy the interface. The place of the explorer comes
  // from GetWindowHandle.
  bool CreateInParent(HWND) override { return true; }
  CExplorerConfigEasy* GetConfig() override { return nullptr; }
  HWND GetExplorerWindow() override { return nullptr; }
  HWND GetWindowHandle() override { return window_; }

 private:
  HWND window_ = nullptr;
};

TEST_F(SoundtrackDialogTest, ItOpensInTheExplorersBottomRightCornerWhenTheExplorerLiesBeyondIt) {
  RECT own{};
  ::GetWindowRect(hwnd_, &own);
  // The dialog moves when the explorer reaches beyond it both to the right and below. The second
  // and third case each break one of the two conditions and expect the usual place.
  const struct {
    RECT explorer;
    bool moved;
  } cases[] = {
      {{own.left + 100, own.top + 50, own.right + 400, own.bottom + 300}, true},
      {{0, 0, own.right - 10, own.bottom + 300}, false},  // not to the right of it
      {{0, 0, own.right + 400, own.bottom - 10}, false},  // not below it
  };
  for (const auto& c : cases) {
    // The place is chosen while the dialog opens, so each case closes it, sets the explorer and
    // opens it anew.
    CloseEmotionDialog();
    SetExplorerLayoutWindow(new PlacedExplorer(c.explorer));
    OpenSoundtrackGenerator(movie_);
    JxPumpMessages();
    ASSERT_NE(nullptr, CurrentEmotionDialog());
    RECT now{};
    ::GetWindowRect(CurrentEmotionDialog()->GetSafeHwnd(), &now);
    if (c.moved) {
      // In the moved case the explorer ends 400 to the right of and 300 below the dialog's usual
      // corner. The dialog's own corner then comes to 399 and 302 beyond it.
      EXPECT_EQ(c.explorer.right - 1, now.right);
      EXPECT_EQ(c.explorer.bottom + 2, now.bottom);
    } else {
      EXPECT_EQ(own.right, now.right);
      EXPECT_EQ(own.bottom, now.bottom);
    }
    EXPECT_EQ(own.right - own.left, now.right - now.left) << "the size stays";
    // Takes the explorer out again before the next case puts in its own, and leaves none behind
    // for other tests.
    SetExplorerLayoutWindow(nullptr);
  }
  // The handle from SetUp belongs to a dialog closed long ago, so the member is brought up to the
  // one now open.
  hwnd_ = CurrentEmotionDialog()->GetSafeHwnd();
}

TEST_F(SoundtrackDialogTest, TheControlsShowTheirTipsWhereThePointerRests) {
  // Gives an empty text both when there is no tip window and when it is hidden, so the wait below
  // needs a single comparison.
  auto tipText = [] {
    char text[256] = {};
    HWND tip = FindWindow(JX_TIP_CLASS, nullptr);
    if (tip && IsWindowVisible(tip)) GetWindowText(tip, text, sizeof text);
    return std::string(text);
  };
  RECT r{};
  ::GetWindowRect(::GetDlgItem(hwnd_, CEmotionControlDlg::kCreate), &r);
  // The pointer first goes to a corner of the screen, so that the next move is an entry into the
  // button from outside.
  JxInputMouseMove(POINT{2, 2});
  JxPumpMessages();
  JxInputMouseMove(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  // A tip appears after a delay, so the test asks again and again and pumps messages in between.
  // Without the pumping the tip could not come up.
  EXPECT_TRUE(jxtest::WaitFor(
      "the create button's tip", [&] { return tipText() == "This generates a soundtrack for all set emotions."; },
      [&] { return "tip: " + tipText(); }, [] { JxPumpMessages(); }));
  JxInputMouseMove(POINT{2, 2});
  JxPumpMessages();
  // Every control of the table asks for its string; one without a tip none.
  const struct {
    int control;
    const char* text;
  } cases[] = {
      {CEmotionControlDlg::kStyleList, "Select a music style here."},
      {CEmotionControlDlg::kEmotionList, "Please select the emotion which should be generated after the position of the start marker."},
      {CEmotionControlDlg::kCutAdjustment, "Use this option to slightly move picture objects so that the transitions occur in time with the music."},
      {CEmotionControlDlg::kAddEmotion, "Inserts the selected emotion at the current start marker position."},
      {CEmotionControlDlg::kDeleteEmotion, "This deletes the emotion range which contains the start marker."},
      {CEmotionControlDlg::kRangeOnly, "This option creates the soundtrack between the start and end markers."},
      {CEmotionControlDlg::kPreview, ""},
  };
  for (const auto& c : cases) {
    // Cleared so that the text pointer stays null when the dialog gives no answer.
    NMTTDISPINFOA info{};
    HWND control = ::GetDlgItem(hwnd_, c.control);
    ASSERT_NE(nullptr, control) << c.control;
    // With TTF_IDISHWND the identifier is the control's window handle and not its number, so both
    // fields carry the same handle.
    info.hdr = NMHDR{control, reinterpret_cast<UINT_PTR>(control), TTN_NEEDTEXTA};
    info.uFlags = TTF_IDISHWND;
    ::SendMessage(hwnd_, WM_NOTIFY, static_cast<WPARAM>(c.control), reinterpret_cast<LPARAM>(&info));
    // A null pointer and an empty text both count as no tip, which is what the preview button
    // expects.
    EXPECT_EQ(std::string(c.text), info.lpszText ? std::string(info.lpszText) : std::string()) << c.control;
  }
}

TEST_F(SoundtrackDialogTest, DeletingTheMovieClosesTheDialogFirst) {
  InstallStyleServices();
  ChooseStyle("Soft Pop");
  Click(CEmotionControlDlg::kAddEmotion);
  // The mixer goes before its movie, and the fixture's list is emptied so that it holds no mixer
  // that is already freed.
  FreeProjectMixer(movie_);
  mixers_.clear();
  // The dialog is still open here with an emotion placed. Deleting the movie has to close it, and
  // movie_ must not be used from here on.
  DeleteProjekt(movie_);
  EXPECT_FALSE(IsEmotionDialogOpen());
}

// A short movie opens a minute long, so that emotions can be marked beyond
// its end; a longer one keeps to its material. The beat length is left as it was.
TEST_F(SoundtrackDialogTest, ItShowsTheMovieAtLeastAMinuteLong) {
  // The shown length is the larger of one minute and the material. With 10 seconds of content in a
  // movie of 20 it grows to 60, and with 90 seconds in one of 120 it shrinks to 90.
  const struct {
    int contentSeconds, sizeSeconds, shownSeconds;
  } cases[] = {{10, 20, 60}, {90, 120, 90}};
  for (const auto& c : cases) {
    CloseEmotionDialog();
    ProjektInfo* movie = Movie(6, c.sizeSeconds);
    const std::string clip = Path("take" + std::to_string(c.contentSeconds) + ".wav");
    WriteConstantWave(clip, c.contentSeconds * kStyleRate, 50);
    ASSERT_NE(nullptr, PlaceWaveKeepingMarkers(clip, movie, 0, 0));
    // Set after the clip is placed, so that the size the dialog finds is the one from the table
    // whatever the placing made of it.
    movie->pi_Size = c.sizeSeconds * kStyleRate;
    // An odd length that no reckoning from a tempo is likely to hit, so an exact match afterwards
    // means it was left alone.
    movie->pi_RasterLength = 12345.678;
    movie->pi_RangeInfo.ri_Left = 5 * kStyleRate;
    // Read before the dialog changes the movie's length, because the expected place is this one,
    // cut to the new length if it lies beyond.
    const int32_t endBefore = GetEndMarkerPos(movie);
    OpenSoundtrackGenerator(movie);
    JxPumpMessages();
    ASSERT_NE(nullptr, CurrentEmotionDialog()) << c.contentSeconds;
    EXPECT_EQ(c.shownSeconds * kStyleRate, movie->pi_Size) << c.contentSeconds;
    EXPECT_EQ(12345.678, movie->pi_RasterLength) << c.contentSeconds;
    // The start marker is expected at the range's left edge, set to 5 seconds above.
    EXPECT_EQ(5 * kStyleRate, FindCursorEntry(movie, MARKER_START, nullptr)->mle_StartSample);
    EXPECT_EQ(std::min(endBefore, movie->pi_Size), FindCursorEntry(movie, MARKER_END, nullptr)->mle_StartSample);
  }
  hwnd_ = CurrentEmotionDialog()->GetSafeHwnd();
}

TEST_F(SoundtrackDialogTest, TheProgressShowsTheRunsShare) {
  // The first pair of numbers is the whole run, the second the step within it, and -1 leaves a
  // pair as it was. After 2 of 4, a step at 1 of 2 makes (2 + 0.5) / 4 = 0.625, and with the first
  // tenth set aside for the start the bar shows 0.1 + 0.9 * 0.625 = 0.6625. All -3 begins a run
  // and all -2 ends it.
  const struct {
    int a, b, c, d;
    double shown;
  } calls[] = {{-3, -3, -3, -3, 0.1}, {-1, 4, -1, -1, 0.1}, {2, 4, -1, -1, 0.1}, {-1, -1, 1, 2, 0.6625},
               {-2, -2, -2, -2, 0}};
  // The order of the calls matters, as the fourth one builds on the numbers the third one left
  // behind.
  for (const auto& c : calls) {
    SetEmotionDialogProgress(c.a, c.b, c.c, c.d);
    EXPECT_NEAR(c.shown, dialog_->ShownProgress(), 1e-9) << c.a << "," << c.b << "," << c.c << "," << c.d;
  }
}

TEST_F(SoundtrackDialogTest, ApplyKeepsTheGeneratedMusic) {
  ChooseStyle("Soft Pop");
  SetStartMarkerPos(movie_, 0, false);
  Click(CEmotionControlDlg::kAddEmotion);
  SetStartMarkerPos(movie_, 20 * kStyleRate, false);
  Click(CEmotionControlDlg::kAddEmotion);
  Click(CEmotionControlDlg::kCreate);
  // One object for each of the two marked ranges.
  EXPECT_EQ(2, GeneratedCount());
  EXPECT_EQ("Create variation", dialog_->ButtonText(CEmotionControlDlg::kCreate));
  EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(hwnd_, CEmotionControlDlg::kVaryOnlySelected)));
  EXPECT_NEAR(0.0, dialog_->ShownProgress(), 1e-9) << "the run ended";
  // Taken just before the click and compared as a difference, so counts from earlier confirmations
  // do not disturb the check.
  const long confirmed = GetUsageCounter("MelorathOK");
  Click(IDOK);
  EXPECT_FALSE(IsEmotionDialogOpen());
  EXPECT_EQ(confirmed + 1, GetUsageCounter("MelorathOK")) << "a confirmed generation counts";
  EXPECT_FALSE(DrawModeLowFlags(movie_->pi_DrawMode) & 0x8) << "the grid lines are back";
  // The total includes the music although the next check finds no generated object: the objects
  // were kept and just lost their mark.
  EXPECT_EQ(6 + 2, ObjectCount()) << "the music stays in the movie beside the clips";
  EXPECT_EQ(0, GeneratedCount()) << "as ordinary objects";
  EXPECT_TRUE(Markers().empty());
}

TEST_F(SoundtrackDialogTest, ApplyMovesPictureCutsOntoTheMusicsBars) {
  // Pictures of five seconds one after the other, their cuts between two bars.
  const std::string picture = WritePicture("p.bmp");
  // The pointers are kept to compare the same pictures after Apply, which must therefore move them
  // in place and not replace them.
  std::vector<PlayListEntry*> pictures;
  int32_t at = 0;
  for (int i = 0; i < 4; ++i) {
    PlayListEntry* p = AddFileToArrangement(picture.c_str(), picture.c_str(), 0, at, movie_, 2, true, 0,
                                            ADD_QUIET | IMPORT_POSITION_GIVEN, -1);
    ASSERT_NE(nullptr, p);
    pictures.push_back(p);
    // Each picture starts where the last one ended, so every cut is shared by two pictures.
    at = p->ple_EndZeit;
  }
  ChooseStyle("Soft Pop");
  SetStartMarkerPos(movie_, 0, false);
  Click(CEmotionControlDlg::kAddEmotion);
  Click(CEmotionControlDlg::kCreate);
  ASSERT_GE(GeneratedCount(), 1);
  // Read after the music is made, so that a difference later on is the work of Apply.
  const int32_t firstCut = pictures[0]->ple_EndZeit;
  Click(IDOK);
  // Four beats at tempo 125 last 1.92 seconds. The first cut at 5 seconds thus lies between the
  // second bar line at 3.84 and the third at 5.76, and has to move to reach one.
  const int32_t bar = 4 * kStyleBeat;
  EXPECT_NE(firstCut, pictures[0]->ple_EndZeit) << "the cut moved";
  EXPECT_EQ(0, pictures[0]->ple_EndZeit % bar) << pictures[0]->ple_EndZeit;
  // The next picture's start moves along with the cut, so there is neither a gap nor an overlap.
  EXPECT_EQ(pictures[0]->ple_EndZeit, pictures[1]->ple_StartZeit);
}

TEST_F(SoundtrackDialogTest, CancelGivesTheMovieBack) {
  ChooseStyle("Soft Pop");
  SetStartMarkerPos(movie_, 0, false);
  Click(CEmotionControlDlg::kAddEmotion);
  Click(CEmotionControlDlg::kCreate);
  // Makes sure there is music to give back, as the object count after Cancel would be 6 without
  // any as well.
  EXPECT_GE(GeneratedCount(), 1);
  Click(IDCANCEL);
  EXPECT_FALSE(IsEmotionDialogOpen());
  EXPECT_EQ(6, ObjectCount()) << "the clips only";
  EXPECT_TRUE(Markers().empty());
}

// The generator opened again with "Melorath..." after a Cancel makes music
// as at its first opening, whether that Cancel gave music back (its wave
// deleted) or nothing was done; all within the same second.
TEST_F(SoundtrackDialogTest, ReopenedAfterCancelItMakesMusic) {
  // Counts the wave files whose name begins with "Emotion ". Searching backwards from position 0
  // finds the text at the very start or not at all.
  auto emotionWaves = [this] {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(hd_))
      n += entry.path().filename().string().rfind("Emotion ", 0) == 0 && entry.path().extension() == ".wav";
    return n;
  };
  // Uses dialog_ and hwnd_ through the click helpers, so both must be fetched again after a
  // reopening before this is called.
  auto createMusic = [this] {
    ChooseStyle("Soft Pop");
    SetStartMarkerPos(movie_, 0, false);
    Click(CEmotionControlDlg::kAddEmotion);
    Click(CEmotionControlDlg::kCreate);
  };
  // The clock stands still, so all waves of this test are made in the same second and a name built
  // from the time cannot tell them apart.
  SetEmotionWaveClock([]() -> int64_t { return 1234; });
  // Puts the real clock back when the test is left, also when a failing ASSERT leaves it early.
  struct ClockBack {
    ~ClockBack() { SetEmotionWaveClock(nullptr); }
  } clockBack;
  InstallStyleServices();
  // Each pass expects an open generator without music. The first cancels it untouched, the second
  // after music was made.
  for (const bool musicBeforeCancel : {false, true}) {
    SCOPED_TRACE(musicBeforeCancel ? "music given back" : "nothing done");
    if (musicBeforeCancel) {
      createMusic();
      ASSERT_GE(GeneratedCount(), 1);
    }
    Click(IDCANCEL);
    ASSERT_FALSE(IsEmotionDialogOpen());
    EXPECT_EQ(6, ObjectCount());
    // The wave files must go along with the objects, or the next run would meet a file left from
    // this one.
    EXPECT_EQ(0, emotionWaves()) << "the music given back leaves no wave";
    // Opened through the program's command this time, not by calling the opening function as SetUp
    // does.
    ASSERT_TRUE(features::Run(FeatureArea::Wizards, 34750, movie_)) << "\"Melorath...\" opens it";
    JxPumpMessages();
    // The reopened dialog is a new object with a new window, so both members are replaced before
    // createMusic clicks anything.
    dialog_ = CurrentEmotionDialog();
    ASSERT_NE(nullptr, dialog_);
    hwnd_ = dialog_->GetSafeHwnd();
    createMusic();
    EXPECT_GE(GeneratedCount(), 1) << "the music is made";
    // Back to the movie as it was, the generator open for the next case.
    Click(IDCANCEL);
    // Without the six clips alone in the movie the second pass would start from a different state,
    // so the test ends here if they are not.
    ASSERT_EQ(6, ObjectCount());
    OpenSoundtrackGenerator(movie_);
    JxPumpMessages();
    dialog_ = CurrentEmotionDialog();
    ASSERT_NE(nullptr, dialog_);
    hwnd_ = dialog_->GetSafeHwnd();
  }
}

// Cancel draws the timeline afresh without the generator's marks: grid and
// ruler labels back, no mood range in the marker row.
TEST_F(SoundtrackDialogTest, CancelDrawsTheTimelineWithoutTheGeneratorsMarks) {
  ChooseStyle("Soft Pop");
  SetStartMarkerPos(movie_, 0, false);
  Click(CEmotionControlDlg::kAddEmotion);
  Click(CEmotionControlDlg::kCreate);
  ASSERT_TRUE(DrawModeLowFlags(movie_->pi_DrawMode) & 0x8) << "the timeline hides its grid while the dialog is open";
  struct Drawn {
    bool gridHidden, moodRange;
  };
  // Notes at every redraw whether the generator's marks were still in force. The state at the
  // moment of drawing counts, since marks cleared after the last redraw would stay on the screen.
  std::vector<Drawn> drawn;
  events::Subscription watch = events::OnProjectChanged().Subscribe([&](const ProjectChanged& change) {
    if (change.project == movie_ && change.what == ProjectChange::Views)
      drawn.push_back({(DrawModeLowFlags(movie_->pi_DrawMode) & 0x8) != 0, IsInEmotionSpan(movie_, 0)});
  });
  Click(IDCANCEL);
  ASSERT_FALSE(drawn.empty()) << "the views are drawn again";
  // The last redraw decides. Earlier ones during the closing may still find the marks.
  EXPECT_FALSE(drawn.back().gridHidden);
  EXPECT_FALSE(drawn.back().moodRange);
}

// After Cancel the information bar measures the movie again, which is as
// long as before the music was made.
TEST_F(SoundtrackDialogTest, CancelMeasuresTheMovieAgain) {
  const int32_t before = movie_->pi_Size;
  ChooseStyle("Soft Pop");
  SetStartMarkerPos(movie_, 0, false);
  Click(CEmotionControlDlg::kAddEmotion);
  Click(CEmotionControlDlg::kCreate);
  // If the music did not lengthen the movie, an unchanged length after Cancel would show nothing.
  ASSERT_GT(movie_->pi_Size, before) << "the music reaches beyond the clips";
  // Static because the service is given a lambda without captures, which can reach nothing else.
  // Both are set anew below, before the service is put in place.
  static std::vector<int32_t> measured;
  static ProjektInfo* movie = nullptr;
  measured.clear();
  movie = movie_;
  // A copy of all the services, put back right after the click and before the assertions, which
  // may end the test.
  const InsertServices saved = InsertServiceSlot().Get();
  InsertServiceSlot().Update([](InsertServices& insert) { insert.updateDiscFillLevel = [] { measured.push_back(movie->pi_Size); }; });
  Click(IDCANCEL);
  InsertServiceSlot().Update([&](InsertServices& insert) { insert = saved; });
  ASSERT_FALSE(measured.empty()) << "the bar is brought up to date";
  // The last measurement must find the old length, so the movie has to be shortened before the bar
  // is brought up to date and not after.
  EXPECT_EQ(before, measured.back());
  EXPECT_EQ(before, movie_->pi_Size);
}

// The create button's window text is what it draws, for the readers of
// window texts (the desktop walk, assistive tools).
TEST_F(SoundtrackDialogTest, TheCreateButtonsWindowTextIsItsCaption) {
  // Asks the window itself, while ButtonText asks the dialog. The two must agree before and after
  // the caption changes.
  auto windowText = [this] {
    char text[256] = {};
    ::GetWindowText(::GetDlgItem(hwnd_, CEmotionControlDlg::kCreate), text, sizeof text);
    return std::string(text);
  };
  ChooseStyle("Soft Pop");
  EXPECT_EQ("Create soundtrack", dialog_->ButtonText(CEmotionControlDlg::kCreate));
  EXPECT_EQ("Create soundtrack", windowText());
  SetStartMarkerPos(movie_, 0, false);
  Click(CEmotionControlDlg::kAddEmotion);
  Click(CEmotionControlDlg::kCreate);
  EXPECT_EQ("Create variation", windowText());
}

// While the questions of the music's making stand (the user's clip on the
// music's track, the emotion's length), a Cancel click on the generator does
// nothing: the answers go on with the same dialog, which takes no clicks
// meanwhile.
class SoundtrackQuestionTest : public SoundtrackDialogTest {
 protected:
  // Clicks the button with a clip on the music's track; every question of
  // the run gets a Cancel click on the generator before its Yes.
  void ClickWithCancelDuringTheQuestions(int button) {
    // Puts the user's clip where the music is to go, which brings up the question.
    ASSERT_NE(nullptr, PlaceWaveKeepingMarkers(Path("clip.wav"), movie_, 4, 0));
    ChooseStyle("Soft Pop");
    SetStartMarkerPos(movie_, 0, false);
    Click(CEmotionControlDlg::kAddEmotion);
    // The focus is set on a known control and the button is then worked by a command message, not
    // by the mouse, so that it can be checked afterwards where the focus came back to.
    focused_ = ::GetDlgItem(hwnd_, CEmotionControlDlg::kEmotionList);
    ::SetFocus(focused_);
    // Takes the place of the question windows. Requests of other kinds are answered with 1 without
    // being counted, and questions with two choices get the Cancel click first and then the same
    // answer.
    RequesterPresenter before = SetRequesterPresenter([this](const RequesterRequest& request) {
      if (request.kind != RequesterKind::TwoChoices) return 1;
      ++asked_;
      // Noted and judged after the run, where one look covers all its questions.
      if (::IsWindowEnabled(hwnd_)) enabledWhileAsked_ = true;
      ::PostMessage(hwnd_, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    reinterpret_cast<LPARAM>(::GetDlgItem(hwnd_, IDCANCEL)));
      // The Cancel click was posted, so it has to be delivered here, while the question still
      // stands, to be a test at all.
      JxPumpMessages();
      return 1;
    });
    ::SendMessage(hwnd_, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(hwnd_, button)));
    SetRequesterPresenter(std::move(before));
    JxPumpMessages();
    // Without any question the Cancel click was not sent and the test would show nothing.
    EXPECT_GE(asked_, 1);
    EXPECT_FALSE(enabledWhileAsked_) << "the generator takes no clicks while a question stands";
  }
  // Filled by the presenter during the run: how many questions came, and whether the dialog was
  // enabled at one or more of them.
  int asked_ = 0;
  bool enabledWhileAsked_ = false;
  HWND focused_ = nullptr;
};

TEST_F(SoundtrackQuestionTest, CreateGoesOnWithTheDialog) {
  ClickWithCancelDuringTheQuestions(CEmotionControlDlg::kCreate);
  ASSERT_TRUE(IsEmotionDialogOpen());
  // The same object as before the run, so the dialog was not closed and opened again behind the
  // questions.
  EXPECT_EQ(dialog_, CurrentEmotionDialog());
  EXPECT_TRUE(::IsWindowEnabled(hwnd_));
  EXPECT_GE(GeneratedCount(), 1) << "the music is made";
  EXPECT_EQ("Create variation", dialog_->ButtonText(CEmotionControlDlg::kCreate));
  EXPECT_EQ(focused_, ::GetFocus()) << "the keys go where they went before the music was made (Space plays)";
}

// Apply without a Create before it makes the music first, so the same questions come up on the way
// to closing.
TEST_F(SoundtrackQuestionTest, ApplyKeepsTheMusic) {
  ClickWithCancelDuringTheQuestions(IDOK);
  EXPECT_FALSE(IsEmotionDialogOpen());
  EXPECT_EQ(0, GeneratedCount()) << "the music stays as ordinary objects";
  // Six clips and the user's clip make seven. The music adds one and the user's clip goes, which
  // leaves seven.
  EXPECT_EQ(6 + 1, ObjectCount()) << "the clips and the music, without the clip on the music's track";
}

// The generator in the program's main window, opened while another window
// (the Wizard outline) is the active one.
class SoundtrackFrameTest : public SoundtrackDialogTest {
 protected:
  // The base class has already opened a dialog, at a time when there was no main window. It is
  // closed and opened again once the main window is known and the outline is active, because the
  // owner is settled at the opening.
  void SetUp() override {
    SoundtrackDialogTest::SetUp();
    CloseEmotionDialog();
    // An application object is made just when the process has none. Constructing it is enough for
    // AfxGetApp to find it.
    if (!AfxGetApp()) app_ = std::make_unique<CWinApp>("SoundtrackFrameTest");
    ASSERT_NE(nullptr, AfxGetApp());
    previousMain_ = AfxGetApp()->m_pMainWnd;
    ASSERT_TRUE(main_.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 700, nullptr,
                               nullptr));
    AfxGetApp()->m_pMainWnd = &main_;
    ASSERT_TRUE(outline_.CreateEx(0, AfxRegisterWndClass(0), "outline", WS_POPUP | WS_VISIBLE, 10, 10, 300, 200,
                                  nullptr, nullptr));
    ::SetActiveWindow(outline_.m_hWnd);
    OpenSoundtrackGenerator(movie_);
    JxPumpMessages();
    dialog_ = CurrentEmotionDialog();
    ASSERT_NE(nullptr, dialog_);
    hwnd_ = dialog_->GetSafeHwnd();
  }
  // The order counts: the dialog goes before the window that owns it, and the application gets its
  // former main window back before main_ is destroyed. The application object is released when
  // nothing here asks for it any more.
  void TearDown() override {
    CloseEmotionDialog();
    // The key test's service refers to a window that is destroyed by now, so it is taken out.
    FrameCacheServiceSlot().Update([](FrameCacheServices& cache) { cache.activeMdiChild = nullptr; });
    outline_.DestroyWindow();
    if (AfxGetApp()) AfxGetApp()->m_pMainWnd = previousMain_;
    main_.DestroyWindow();
    app_.reset();
    SoundtrackDialogTest::TearDown();
  }
  std::unique_ptr<CWinApp> app_;
  // The main window the application had before, given back in TearDown.
  CWnd* previousMain_ = nullptr;
  CWnd main_, outline_;
};

TEST_F(SoundtrackFrameTest, TheGeneratorBelongsToTheMainWindow) {
  // The outline was the active window at the opening, so an owner chosen by activity would be the
  // wrong one.
  EXPECT_EQ(main_.m_hWnd, ::GetWindow(hwnd_, GW_OWNER)) << "it stays in front of the main window";
}

// The keys a window of the test received, as "message:key".
std::vector<std::string>& KeysOf(HWND window) {
  static std::map<HWND, std::vector<std::string>> keys;
  return keys[window];
}

// Notes key presses and releases and hands every message on to the default handling, so the window
// behaves as usual. A pressed Space is noted as "256:32".
LRESULT KeyRecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN || message == WM_KEYUP)
    KeysOf(window).push_back(std::to_string(message) + ":" + std::to_string(wParam));
  return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(SoundtrackFrameTest, SpacePlaysTheActiveMovieWindow) {
  WNDCLASS wc{};
  wc.lpfnWndProc = KeyRecordingProc;
  wc.lpszClassName = "SoundtrackMovieWindow";
  RegisterClass(&wc);
  // Static so that the lambda given to the service below, which captures nothing, can return it.
  static HWND movieWindow = nullptr;
  movieWindow = CreateWindowEx(0, "SoundtrackMovieWindow", "movie", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                               nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, movieWindow);
  FrameCacheServiceSlot().Update([](FrameCacheServices& cache) { cache.activeMdiChild = [] { return movieWindow; }; });
  // Window handles may be used again, so notes under the same handle are dropped first.
  KeysOf(movieWindow).clear();
  MSG down{hwnd_, WM_KEYDOWN, VK_SPACE, 0, 0, {}}, up{hwnd_, WM_KEYUP, VK_SPACE, 0, 0, {}};
  EXPECT_TRUE(dialog_->PreTranslateMessage(&down));
  // The release is used up as well. If it stayed with the dialog, the movie's window would get
  // half a keystroke.
  EXPECT_TRUE(dialog_->PreTranslateMessage(&up));
  JxPumpMessages();
  // The whole list is compared, so each key message has to arrive exactly once and in this order.
  const std::vector<std::string> both{std::to_string(WM_KEYDOWN) + ":32", std::to_string(WM_KEYUP) + ":32"};
  EXPECT_EQ(both, KeysOf(movieWindow)) << "the movie's window plays";
  DestroyWindow(movieWindow);
}

}  // namespace
