// 3D transition series over a generated movie of pictures: the fades of a
// series in a generated series folder cycled over a run of cuts, the ".T3D"
// file taken before the ".M3D" one, short pictures lengthened, videos never,
// and a count that gives no range.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/services/TransitionServices.h"
#include "app/services/VfxHostServices.h"
#include "model/insert/InsertServices.h"
#include "model/objects/ArrangementFixture.h"
#include "model/records/Lookups.h"
#include "model/records/ProjectStoreServices.h"
#include "model/records/ShellServices.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "project/load/ProjectFiles.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "support/TestSupport.h"
#include "video/engine/EngineServices.h"
#include "videofx/transitions/Transition3DSeriesDlg.h"
#include "videofx/transitions/TransitionFiles.h"
#include "videofx/transitions/TransitionInfo.h"
#include "videofx/transitions/TransitionSeries.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kRate = 48000;

ProjektInfo* g_movie = nullptr;
PlayListEntry* g_current = nullptr;
int32_t g_answer = 0;

class TransitionSeries : public ArrangementTest {
 protected:
  void SetUp() override {
    ArrangementTest::SetUp();
    host_ = GetVideoEffectHostServices();
    insert_ = GetInsertServices();
    store_ = ProjectStoreServiceSlot().Get();
    shell_ = ShellServiceSlot().Get();
    InstallVfxHostServices();
    ProjectStoreServiceSlot().Update([](ProjectStoreServices& s) { s.loadProjectFile = LoadProjectFile; });
    ShellServiceSlot().Update([](ShellServices& s) {
      s.getActiveProjekt = [] { return g_movie; };
      s.getCurrentObject = [] { return g_current; };
    });
    asker_ = SetSeriesCountAskerForTest([](int32_t* count) {
      *count = g_answer;
      return true;
    });
    root_ = jxtest::HomeDir() / "series";
    fs::create_directories(root_ / "Sky");
    for (const char* name : {"Sky01.T3D", "Sky02.M3D", "Sky03.T3D"}) jxtest::WriteFileText(root_ / "Sky" / name, "3D");
    // A fade number with both files: the ".T3D" one is taken.
    fs::create_directories(root_ / "Sea");
    for (const char* name : {"Sea01.M3D", "Sea01.T3D"}) jxtest::WriteFileText(root_ / "Sea" / name, "3D");
    SetTransitionFoldersForTest((jxtest::HomeDir() / "transitions").string() + "/", root_.string() + "/");
    FreeTransitionLists();  // listed again from these folders
  }
  void TearDown() override {
    // The fades' media projects go after the movie.
    if (g_movie)
      for (PlayListEntry* o : ObjectsOf(Track(g_movie, 0)))
        if ((o->ple_Flags2 & PLE2_TRANSITION) && o->ple_SourceProjekt &&
            std::find(projekts_.begin(), projekts_.end(), o->ple_SourceProjekt) == projekts_.end())
          projekts_.push_back(o->ple_SourceProjekt);
    ArrangementTest::TearDown();
    g_movie = nullptr;
    g_current = nullptr;
    SetSeriesCountAskerForTest(asker_);
    SetTransitionFoldersForTest("", "");
    FreeTransitionLists();
    SetVideoEffectHostServices(host_);
    SetInsertServices(insert_);
    ProjectStoreServiceSlot().Update([this](ProjectStoreServices& s) { s = store_; });
    ShellServiceSlot().Update([this](ShellServices& s) { s = shell_; });
  }

  // A movie of `count` objects of `seconds` each, end to end, pictures
  // unless `video` says which are videos.
  std::vector<PlayListEntry*> Movie(int32_t count, double seconds, std::vector<int> video = {}) {
    g_movie = NewMovie(1);
    g_movie->pi_Periods = kRate;
    g_movie->pi_FrameRate = 25.0;
    SampleInfo* picture = NewSource(SF_PICTURE, 100000000);
    SampleInfo* clip = NewSource(SF_VIDEO, 100000000);
    std::vector<PlayListEntry*> objects;
    const auto length = static_cast<int32_t>(seconds * kRate);
    for (int32_t i = 0; i < count; ++i) {
      const bool isVideo = std::find(video.begin(), video.end(), i) != video.end();
      objects.push_back(AddObject(Track(g_movie, 0), i * length, (i + 1) * length, isVideo ? clip : picture));
      objects.back()->ple_Name[0] = static_cast<char>('A' + i);
    }
    g_movie->pi_Size = count * length;
    return objects;
  }

  // The fade files of the transition objects in their order on the track.
  std::vector<std::string> Fades() {
    std::vector<std::string> out;
    for (PlayListEntry* o : ObjectsOf(Track(g_movie, 0)))
      if ((o->ple_Flags2 & PLE2_TRANSITION) && o->ple_SourceProjekt)
        out.push_back(fs::path(o->ple_SourceProjekt->pi_OriginalFileName).filename().string());
    return out;
  }

  VideoEffectHostServices host_;
  InsertServices insert_;
  ProjectStoreServices store_;
  ShellServices shell_;
  SeriesCountAsker asker_ = nullptr;
  fs::path root_;
};

TEST_F(TransitionSeries, ThreeFadesCycleOverSevenCuts) {
  std::vector<PlayListEntry*> objects = Movie(8, 10.0);
  g_answer = 7;
  EXPECT_TRUE(ApplyTransitionSeries(objects[0], nullptr, 1, "Sky", 3000, 2000, SERIES_RANGE_COUNT));
  EXPECT_EQ(Fades(), (std::vector<std::string>{"Sky01.T3D", "Sky02.M3D", "Sky03.T3D", "Sky01.T3D", "Sky02.M3D",
                                               "Sky03.T3D", "Sky01.T3D"}));
  for (PlayListEntry* o : ObjectsOf(Track(g_movie, 0)))
    if (o->ple_Flags2 & PLE2_TRANSITION) {
      EXPECT_EQ(o->ple_EndZeit - o->ple_StartZeit, 3 * kRate);
    }
}

TEST_F(TransitionSeries, TheT3DFileOfAFadeNumberIsTakenBeforeItsM3DFile) {
  std::vector<PlayListEntry*> objects = Movie(2, 10.0);
  g_answer = 1;
  EXPECT_TRUE(ApplyTransitionSeries(objects[0], nullptr, 1, "Sea", 3000, 2000, SERIES_RANGE_COUNT));
  EXPECT_EQ(Fades(), (std::vector<std::string>{"Sea01.T3D"}));
}

TEST_F(TransitionSeries, ShortPicturesAreLengthenedAndAShortVideosCutIsSkipped) {
  // Two seconds each: a fade of three needs 2 + 3 (first, last) or 2 + 2 × 3.
  std::vector<PlayListEntry*> objects = Movie(4, 2.0, {2});
  g_current = objects[0];
  g_answer = 3;
  EXPECT_TRUE(ApplyTransitionSeries(nullptr, nullptr, 1, "Sky", 3000, 2000, SERIES_RANGE_COUNT));
  auto length = [](PlayListEntry* o) { return o->ple_EndZeit - o->ple_StartZeit; };
  // The ends hold the static length and one fade, the middle two fades;
  // the video keeps its length.
  EXPECT_EQ(length(objects[0]), 5 * kRate);
  EXPECT_EQ(length(objects[1]), 8 * kRate);
  EXPECT_EQ(length(objects[2]), 2 * kRate);
  EXPECT_EQ(length(objects[3]), 5 * kRate);
  // B's cut into the video and the video's cut are skipped; the first fade
  // goes after A only, and the fade number does not advance on a skip.
  EXPECT_EQ(Fades(), (std::vector<std::string>{"Sky01.T3D"}));
}

TEST_F(TransitionSeries, ACountThatGivesNoRangeOrABadSeriesChangesNothing) {
  std::vector<PlayListEntry*> objects = Movie(3, 10.0);
  g_answer = 0;  // what a non-number in the count reads as
  EXPECT_FALSE(ApplyTransitionSeries(objects[0], nullptr, 1, "Sky", 3000, 2000, SERIES_RANGE_COUNT));
  g_answer = 2;
  EXPECT_FALSE(ApplyTransitionSeries(objects[0], nullptr, 1, "Sky", 3000, 2000, 0));
  EXPECT_FALSE(ApplyTransitionSeries(objects[0], nullptr, 1, "Cloud", 3000, 2000, SERIES_RANGE_COUNT));
  EXPECT_FALSE(ApplyTransitionSeries(objects[0], nullptr, 0, "Sky", 3000, 2000, SERIES_RANGE_COUNT));
  EXPECT_FALSE(ApplyTransitionSeries(objects[0], nullptr, 1, "Sky", 0, 2000, SERIES_RANGE_COUNT));
  EXPECT_TRUE(Fades().empty());
  EXPECT_EQ(Count3DFilesInFolder((root_ / "Sky").string()), 3);
  EXPECT_EQ(Count3DFilesInFolder((root_ / "Sea").string()), 2);
}

TEST_F(TransitionSeries, ADroppedSeriesFileGoesInThroughTheInsertServices) {
  std::vector<PlayListEntry*> objects = Movie(3, 10.0);
  const InsertServices& insert = GetInsertServices();
  ASSERT_NE(insert.get3DSeriesName, nullptr);
  char name[64] = {};
  EXPECT_TRUE(insert.get3DSeriesName((root_ / "Sky.S3D").string().c_str(), name, sizeof name));
  EXPECT_STREQ(name, "Sky");
  EXPECT_FALSE(insert.get3DSeriesName((root_ / "Sky01.T3D").string().c_str(), name, sizeof name));
  g_answer = 2;
  EXPECT_EQ(insert.apply3DSeriesToObject(objects[0], nullptr, 1, name, 3000, 2000, SERIES_RANGE_COUNT), 1);
  EXPECT_EQ(Fades(), (std::vector<std::string>{"Sky01.T3D", "Sky02.M3D"}));
}

// A transition file dropped on the timeline goes to the object that ends where
// the drop lies, when the next object starts there too: the program's own
// search finds the two within the view's five pixels and the dropped length.
TEST_F(TransitionSeries, ATransitionDroppedOnTheTimelineFindsTheTwoObjectsThatMeetThere) {
  std::vector<PlayListEntry*> objects = Movie(3, 10.0);
  // The second object reaches one second back over the first, as after a crossfade.
  objects[1]->ple_StartZeit -= kRate;
  InstallTransitionServices();
  const InsertServices& insert = GetInsertServices();
  ASSERT_NE(insert.findNeighbourObjectsAt, nullptr);
  struct Case {
    double at;
    PlayListEntry* left;
    PlayListEntry* right;
  };
  for (const Case& c : {Case{9.5, objects[0], objects[1]}, Case{19.9, objects[1], objects[2]},
                        Case{15.0, nullptr, nullptr}}) {
    PlayListEntry* left = nullptr;
    PlayListEntry* right = nullptr;
    insert.findNeighbourObjectsAt(g_movie, 0, static_cast<int32_t>(c.at * kRate), kRate / 5, &left, &right);
    EXPECT_EQ(left, c.left) << "at " << c.at << " s";
    EXPECT_EQ(right, c.right) << "at " << c.at << " s";
  }
}

// The dialog made modeless so the test can drive it.
class SeriesProbe : public CTransition3DSeriesDlg {
 public:
  using CTransition3DSeriesDlg::CTransition3DSeriesDlg;
  bool Open() {
    if (!Create(IDD, nullptr)) return false;
    ShowWindow(SW_SHOW);
    JxPumpMessages();
    return true;
  }
  void PostNcDestroy() override {}
};

class SeriesDialog : public testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1280, 1024}});
  }
  void TearDown() override {
    JxDestroyThreadWindows();
    CWnd::DeleteTempMap();
  }
};

TEST_F(SeriesDialog, TellsTheFadeCountAndTakesTheTypedNumberOnOk) {
  struct Case {
    const char* typed;
    int32_t count;
  };
  // Not a number reads as none.
  const Case cases[] = {{"5", 5}, {"12", 12}, {"x", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    int32_t count = 3;
    SeriesProbe dialog(&count);
    ASSERT_TRUE(dialog.Open());
    CString text;
    dialog.GetDlgItemText(CTransition3DSeriesDlg::kTextCount, text);
    EXPECT_NE(std::string(text).find("a transition series with 3 individual fades"), std::string::npos);
    dialog.GetDlgItemText(CTransition3DSeriesDlg::kCountEdit, text);
    EXPECT_EQ(std::string(text), "3");
    dialog.SetDlgItemText(CTransition3DSeriesDlg::kCountEdit, c.typed);
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(count, c.count);
    dialog.DestroyWindow();
  }
  // Typed into the field as a person types, with the focus then going to
  // OK: the field stays and OK takes its number.
  {
    int32_t typed = 3;
    SeriesProbe dialog(&typed);
    ASSERT_TRUE(dialog.Open());
    CWnd* edit = dialog.GetDlgItem(CTransition3DSeriesDlg::kCountEdit);
    ASSERT_NE(edit, nullptr);
    edit->SetFocus();
    edit->SendMessage(EM_SETSEL, 0, -1);
    for (char c : {'7', '4'}) edit->SendMessage(WM_CHAR, static_cast<WPARAM>(c), 0);
    CWnd* ok = dialog.GetDlgItem(IDOK);
    ASSERT_NE(ok, nullptr);
    ok->SetFocus();
    JxPumpMessages();
    ASSERT_TRUE(::IsWindow(edit->m_hWnd)) << "the field was gone when the focus left it";
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(typed, 74);
    dialog.DestroyWindow();
  }
  // Cancel leaves the count.
  int32_t count = 3;
  SeriesProbe dialog(&count);
  ASSERT_TRUE(dialog.Open());
  dialog.SetDlgItemText(CTransition3DSeriesDlg::kCountEdit, "9");
  dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(count, 3);
  dialog.DestroyWindow();
}

}  // namespace
