// The chapter marker dialog as a user meets it: document command 33513 opens
// it on the movie with the "User" preset; the mode, the interval typed in
// minutes and OK make the markers and become the preset, Cancel makes none.
// The number and the interval are held to what the movie's length allows,
// the previews count the chapters, the namings follow the mode, and the
// "AutoBurn" preset's dialog has no movie; the modes and namings show round
// radio buttons.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <string>
#include <vector>

#include "app/application/AppHooks.h"
#include "app/document/commands/FeatureForwards.h"
#include "app/services/DiscServices.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "disc/chaptermarkergenerator/ChapterMarkerGenerator.h"
#include "disc/chaptermarkergenerator/ChapterMarkerGeneratorDlg.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "model/records/Markers.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/Marker.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "support/SkinnedControlPixels.h"

namespace {

using namespace jx::disc;
using D = CChapterMarkerGeneratorDlg;

constexpr int32_t kSecond = 48000;

class ChapterMarkerDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(1, InitProgramBase());
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    saved_ = ProgramSettings;
    savedFeatures_ = FeatureCommandServiceSlot().Get();
  }
  void TearDown() override {
    SetChapterMarkerDialogRunner(nullptr);
    FeatureCommandServiceSlot().Update([this](FeatureCommandServices& s) { s = savedFeatures_; });
    ClearAppHooks();
    ProgramSettings = saved_;
    JxDestroyThreadWindows();
    CWnd::DeleteTempMap();
    while (SampleBase && SampleBase->sb_PLProjektCount > 0)
      DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_PLProjektList)));
    FreeProgramBase();
  }
  // A movie of one object over its whole length on the first of its tracks.
  ProjektInfo* NewMovie(int32_t seconds, int tracks = 2) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_TrackCount = tracks;
    params.npp_FileName = "Holiday.vip";
    params.npp_DirName = "";
    params.npp_Sample.sp_Length = 48000;
    params.npp_SampleRate = kSecond;
    ProjektInfo* movie = CreateProjekt(&params, 0);
    if (!movie) return nullptr;
    movie->pi_FrameRate = 25.0;
    movie->pi_Size = seconds * kSecond;
    PlayListEntry* o = CreatePlayListEntry(__FILE__, __LINE__, false);
    o->ple_StartZeit = 0;
    o->ple_EndZeit = o->ple_TempEndZeit = seconds * kSecond;
    o->ple_ObjectId = 1;
    std::snprintf(o->ple_Name, sizeof o->ple_Name, "Trip.avi");
    SampleInfo* t = FirstTrack(movie);
    AddTail(&t->si_PlayListEntryList, &o->ple_MinNode, &t->si_PlayListEntries);
    return movie;
  }
  static std::vector<int32_t> Chapters(ProjektInfo* movie) {
    std::vector<int32_t> out;
    for (MarkerListEntry* m : NodesOf<MarkerListEntry>(&movie->pi_CursorList, &movie->pi_Cursors))
      if (m->mle_Type == MARKER_CHAPTER) out.push_back(m->mle_StartSample);
    return out;
  }
  static HWND Item(CWnd* dialog, int id) { return ::GetDlgItem(dialog->GetSafeHwnd(), id); }
  static void Click(CWnd* dialog, int id) {
    HWND control = Item(dialog, id);
    ASSERT_NE(nullptr, control) << id;
    ASSERT_TRUE(::IsWindowVisible(control)) << id;
    RECT r{};
    ::GetWindowRect(control, &r);
    JxClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    JxPumpMessages();
  }
  // Types into an edit, then leaves it for the Cancel button, as a user
  // tabbing on would.
  static void TypeInto(CWnd* dialog, int id, const std::string& text) {
    HWND edit = Item(dialog, id);
    ASSERT_NE(nullptr, edit) << id;
    ::SetFocus(edit);
    ::SendMessage(edit, EM_SETSEL, 0, -1);
    JxTypeText(text);
    JxPumpMessages();
    ::SetFocus(Item(dialog, IDCANCEL));
    JxPumpMessages();
  }
  static std::string TextOf(CWnd* dialog, int id) {
    char text[256] = {};
    ::GetWindowText(Item(dialog, id), text, sizeof text);
    return text;
  }
  static bool Checked(CWnd* dialog, int id) {
    return ::SendMessage(Item(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
  }
  static bool Enabled(CWnd* dialog, int id) { return ::IsWindowEnabled(Item(dialog, id)); }
  static bool Open(D& dialog) {
    if (!dialog.Create(D::IDD, nullptr)) return false;
    dialog.ShowWindow(SW_SHOW);
    JxPumpMessages();
    return true;
  }

  ProgramSettingsRecord saved_;
  FeatureCommandServices savedFeatures_;
};

// What the runner saw, for the test that drives the command.
struct Seen {
  std::string title, intervalPreview, numberPreview;
  bool rangeEnabled = false, objectNamingEnabled = true, stillOpen = false;
};
Seen g_seen;

TEST_F(ChapterMarkerDialogTest, TheCommandShowsTheUserPresetAndOkMakesTheChosenMarkersAndStoresThem) {
  ProjektInfo* movie = NewMovie(600);
  ASSERT_NE(movie, nullptr);
  ProgramSettings.ChapterMarkers[0].option = 2;
  ProgramSettings.ChapterMarkers[0].nameOption = 3;
  InstallDiscServices();
  g_seen = {};
  SetChapterMarkerDialogRunner([](D& dialog) -> INT_PTR {
    if (!Open(dialog)) return -1;
    g_seen.title = TextOf(&dialog, D::kCaptionId);
    EXPECT_TRUE(Checked(&dialog, D::kModeIds[1]));
    EXPECT_TRUE(Checked(&dialog, D::kNamingIds[2]));
    EXPECT_TRUE(Enabled(&dialog, D::kTrackEditId));
    EXPECT_FALSE(Enabled(&dialog, D::kIntervalEditId));
    Click(&dialog, D::kModeIds[3]);  // every so many minutes
    TypeInto(&dialog, D::kIntervalEditId, "4");
    g_seen.intervalPreview = TextOf(&dialog, D::kIntervalPreviewId);
    g_seen.rangeEnabled = Enabled(&dialog, D::kUseRangeId);
    g_seen.objectNamingEnabled = Enabled(&dialog, D::kNamingIds[2]);
    EXPECT_TRUE(Checked(&dialog, D::kNamingIds[0]));  // the object's name has no meaning here
    EXPECT_FALSE(Enabled(&dialog, D::kTrackEditId));
    Click(&dialog, IDOK);
    g_seen.stillOpen = ::IsWindowVisible(dialog.GetSafeHwnd());
    dialog.DestroyWindow();
    return g_seen.stillOpen ? IDCANCEL : IDOK;
  });
  EXPECT_TRUE(features::CanRun(FeatureArea::Disc, 33513, movie));
  ASSERT_TRUE(features::Run(FeatureArea::Disc, 33513, movie));
  EXPECT_EQ(g_seen.title, "Create chapter markers for Holiday.vip");
  EXPECT_EQ(g_seen.intervalPreview, "results in 3 Chapter");
  EXPECT_TRUE(g_seen.rangeEnabled);
  EXPECT_FALSE(g_seen.objectNamingEnabled);
  EXPECT_FALSE(g_seen.stillOpen);
  EXPECT_EQ(Chapters(movie), (std::vector<int32_t>{0, 240 * kSecond, 480 * kSecond}));
  EXPECT_EQ(ProgramSettings.ChapterMarkers[0].option, 4);
  EXPECT_EQ(ProgramSettings.ChapterMarkers[0].interval, 240);
  EXPECT_EQ(ProgramSettings.ChapterMarkers[0].nameOption, 1);

  // Cancel: no markers and the preset as it was.
  SetChapterMarkerDialogRunner([](D& dialog) -> INT_PTR {
    if (!Open(dialog)) return -1;
    Click(&dialog, D::kModeIds[4]);
    Click(&dialog, IDCANCEL);
    dialog.DestroyWindow();
    return IDCANCEL;
  });
  ProjektInfo* other = NewMovie(600);
  EXPECT_FALSE(features::Run(FeatureArea::Disc, 33513, other));
  EXPECT_TRUE(Chapters(other).empty());
  EXPECT_EQ(ProgramSettings.ChapterMarkers[0].option, 4);
}

TEST_F(ChapterMarkerDialogTest, NumberAndIntervalAreHeldToTheMovieAndOkStaysOnAFieldItHadToChange) {
  ProjektInfo* movie = NewMovie(50);
  ASSERT_NE(movie, nullptr);
  ChapterMarkerSettings settings;
  InitChapterMarkerSettings(&settings, kChapterMarkerUser);
  settings.option = 5;
  settings.numMarkers = 6;
  D dialog(movie, &settings, kChapterMarkerUser);
  ASSERT_TRUE(Open(dialog));
  EXPECT_EQ(TextOf(&dialog, D::kNumberPreviewId), "corresponds with each chapter: 0m 8s");
  TypeInto(&dialog, D::kNumberEditId, "80");  // leaving the field brings it down to the movie's 50 seconds
  EXPECT_EQ(TextOf(&dialog, D::kNumberEditId), "50");
  TypeInto(&dialog, D::kIntervalEditId, "0");
  EXPECT_EQ(TextOf(&dialog, D::kIntervalEditId), "1");

  // Typed again and OK at once: the value is brought down, the dialog stays
  // with the field focused, and the caller's record is untouched.
  HWND number = Item(&dialog, D::kNumberEditId);
  ::SetFocus(number);
  ::SendMessage(number, EM_SETSEL, 0, -1);
  JxTypeText("99");
  JxPumpMessages();
  dialog.OnOK();
  JxPumpMessages();
  EXPECT_TRUE(::IsWindowVisible(dialog.GetSafeHwnd()));
  EXPECT_EQ(::GetFocus(), number);
  EXPECT_EQ(TextOf(&dialog, D::kNumberEditId), "50");
  EXPECT_EQ(settings.numMarkers, 6);
  Click(&dialog, IDOK);
  EXPECT_FALSE(::IsWindowVisible(dialog.GetSafeHwnd()));
  EXPECT_EQ(settings.numMarkers, 50);
  EXPECT_EQ(settings.interval, 60);
  dialog.DestroyWindow();
}

TEST_F(ChapterMarkerDialogTest, TheAutoBurnPresetsDialogHasNoMovieRangeOrMarkedKind) {
  ChapterMarkerSettings settings;
  InitChapterMarkerSettings(&settings, kChapterMarkerAutoBurn);
  settings.option = 5;
  settings.numMarkers = 150;
  D dialog(nullptr, &settings, kChapterMarkerAutoBurn);
  ASSERT_TRUE(Open(dialog));
  EXPECT_EQ(TextOf(&dialog, D::kCaptionId), "Create chapter marker after the recording");
  EXPECT_EQ(TextOf(&dialog, D::kNumberEditId), "99");
  EXPECT_FALSE(Enabled(&dialog, D::kModeIds[2]));
  EXPECT_TRUE(Enabled(&dialog, D::kModeIds[1]));
  EXPECT_FALSE(Enabled(&dialog, D::kUseRangeId));
  EXPECT_FALSE(Enabled(&dialog, D::kRemoveOldId));
  EXPECT_EQ(TextOf(&dialog, D::kNumberPreviewId), "");

  // Naming with a text: the name edit opens; mode 1 closes every naming.
  Click(&dialog, D::kNamingIds[1]);
  ASSERT_TRUE(Enabled(&dialog, D::kNameEditId));
  TypeInto(&dialog, D::kNameEditId, "Part");
  Click(&dialog, D::kModeIds[0]);
  for (int id : D::kNamingIds) EXPECT_FALSE(Enabled(&dialog, id)) << id;
  EXPECT_FALSE(Enabled(&dialog, D::kNameEditId));
  Click(&dialog, IDOK);
  EXPECT_EQ(settings.option, 1);
  EXPECT_EQ(settings.nameOption, 2);
  EXPECT_EQ(settings.numMarkers, 99);
  EXPECT_STREQ(settings.defName, "Part");
  dialog.DestroyWindow();
}

// The mode and the naming are each one choice: the skin draws both groups as
// radio buttons, a round hole each, not as check boxes.
TEST_F(ChapterMarkerDialogTest, TheModesAndTheNamingsShowRoundRadioButtons) {
  ChapterMarkerSettings settings = ProgramSettings.ChapterMarkers[0];
  settings.option = 4;  // every so many minutes
  D dialog(NewMovie(600), &settings, kChapterMarkerUser);
  ASSERT_TRUE(Open(dialog));
  ASSERT_TRUE(Checked(&dialog, D::kModeIds[3]));
  std::vector<int> round = jxtest::ExpectEachSkinnedRadioButtonIsRound(dialog.GetSafeHwnd(),
                                                                       jxtest::RepaintedWindow(dialog.GetSafeHwnd()));
  std::sort(round.begin(), round.end());
  EXPECT_EQ((std::vector<int>{5175, 5176, 5177, 5178, 5179, 5180, 5181, 5182}), round);
  dialog.DestroyWindow();
}

// The boxes that stand alone on their row are as wide as their box, caption
// and a little room, so that the focus frame round them ends after the
// caption instead of spanning the empty row.
TEST_F(ChapterMarkerDialogTest, EachLoneBoxIsAsWideAsItsCaption) {
  ProjektInfo* movie = NewMovie(600);
  ASSERT_NE(movie, nullptr);
  ChapterMarkerSettings settings = ProgramSettings.ChapterMarkers[0];
  D dialog(movie, &settings, kChapterMarkerUser);
  ASSERT_TRUE(Open(dialog));
  for (int id : {D::kModeIds[0], D::kModeIds[2], D::kUseRangeId, D::kRemoveOldId, D::kNamingIds[0], D::kNamingIds[2]}) {
    SCOPED_TRACE(id);
    auto* box = dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(Item(&dialog, id)));
    ASSERT_NE(box, nullptr);
    RECT r{};
    ::GetWindowRect(box->GetSafeHwnd(), &r);
    const int width = r.right - r.left;
    const int caption = box->GetTextOffsets().left + box->CalcTextSize().cx;
    EXPECT_GE(width, caption + 2) << TextOf(&dialog, id) << ": the caption is cut";
    EXPECT_LE(width, caption + 8) << TextOf(&dialog, id) << " (" << caption << ")";
  }
  dialog.DestroyWindow();
}

}  // namespace
