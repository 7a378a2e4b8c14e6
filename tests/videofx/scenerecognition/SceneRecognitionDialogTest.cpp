// The scene recognition dialog as a person uses it, headless with the
// shipped skin, on a recording with hard cuts at known frames: Start lists
// the scenes with their time codes and shows the frames around the chosen
// cut, the automatic cut splits the object once, deleting a marker takes
// its row, and Cancel through the command leaves the scene markers as they
// were while the cuts stay in the movie.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "core/system/Requesters.h"
#include "model/records/Markers.h"
#include "model/records/ViewServices.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/Ranges.h"
#include "videofx/scenerecognition/AnalysisFixture.h"
#include "videofx/scenerecognition/SceneRecognition.h"
#include "videofx/scenerecognition/SceneRecognitionDialog.h"
#include "support/SkinnedControlPixels.h"

namespace {

using analysistest::kSamplesPerFrame;
using D = CSceneRecognitionDialog;

class SceneProbe : public CSceneRecognitionDialog {
 public:
  using CSceneRecognitionDialog::CSceneRecognitionDialog;
  bool Open() {
    if (!Create(IDD, nullptr)) return false;
    ShowWindow(SW_SHOW);
    JxPumpMessages();
    return true;
  }
  void PostNcDestroy() override {}
};

class SceneDialog : public analysistest::AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    media_ = OpenRecording(analysistest::Recording(
        "scenes.avi", {{"testsrc2", 50}, {"smptebars", 30}, {"color=c=0x3060a0", 40}, {"testsrc", 30}}));
    ASSERT_NE(media_, nullptr) << "ffmpeg and the media reader are needed";
    object_ = Show(media_, 0, 0, 150 * kSamplesPerFrame);
    object_->ple_Flags |= PLE_SELECTED;
    saved_ = SetRequesterPresenter([this](const RequesterRequest& r) {
      shown_.push_back(r.text);
      return 1;
    });
  }
  void TearDown() override {
    SetRequesterPresenter(saved_);
    JxDestroyThreadWindows();
    CWnd::DeleteTempMap();
    AnalysisTest::TearDown();
  }
  static void Click(CWnd* dialog, int id) {
    HWND control = ::GetDlgItem(dialog->GetSafeHwnd(), id);
    ASSERT_NE(nullptr, control) << id;
    RECT r{};
    ::GetWindowRect(control, &r);
    JxClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    JxPumpMessages();
  }
  static std::string TextOf(CWnd* dialog, int id) {
    char text[1024] = {};
    ::GetWindowText(::GetDlgItem(dialog->GetSafeHwnd(), id), text, sizeof text);
    return text;
  }
  static std::vector<std::string> Rows(D& dialog) {
    std::vector<std::string> rows;
    for (int i = 0; i < dialog.m_List.GetItemCount(); ++i)
      rows.push_back(std::string(dialog.m_List.GetItemText(i, 0)) + " " + std::string(dialog.m_List.GetItemText(i, 1)));
    return rows;
  }
  // The mean brightness of a client rectangle of the dialog as drawn.
  static int Brightness(CWnd* dialog, const RECT& r) {
    HDC dc = ::GetDC(dialog->GetSafeHwnd());
    long sum = 0, n = 0;
    for (int y = r.top + 4; y < r.bottom; y += 8)
      for (int x = r.left + 4; x < r.right; x += 8) {
        const COLORREF c = ::GetPixel(dc, x, y);
        sum += GetRValue(c) + GetGValue(c) + GetBValue(c);
        ++n;
      }
    ::ReleaseDC(dialog->GetSafeHwnd(), dc);
    return n ? static_cast<int>(sum / (3 * n)) : 0;
  }

  ProjektInfo* media_ = nullptr;
  PlayListEntry* object_ = nullptr;
  RequesterPresenter saved_;
  std::vector<std::string> shown_;
};

TEST_F(SceneDialog, StartListsTheScenesAndTheMonitorsShowTheChosenCut) {
  SceneProbe dialog(object_);
  ASSERT_TRUE(dialog.Open());
  EXPECT_EQ(TextOf(&dialog, D::kCountId), "0");
  EXPECT_EQ(::IsDlgButtonChecked(dialog.GetSafeHwnd(), D::kCutAllId), BST_CHECKED);
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog.GetSafeHwnd(), D::kCorrectionId)));
  EXPECT_EQ(TextOf(&dialog, D::kRangeId), "detection between start and end marker") << "markers made at the movie's ends";
  EXPECT_EQ(Brightness(&dialog, dialog.m_rcMonitor[1]), 0) << "no cut chosen: the monitors are black";

  Click(&dialog, D::kStartId);
  EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"Scene 1 00:00:02:00", "Scene 2 00:00:03:05", "Scene 3 00:00:04:20"}));
  EXPECT_EQ(TextOf(&dialog, D::kCountId), "3");
  EXPECT_EQ(TextOf(&dialog, D::kStartId), "Start");

  // Choosing the second scene: the monitors show the bars' last frame and the still colour.
  dialog.m_List.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  JxPumpMessages();
  EXPECT_EQ(dialog.m_nSelectedScene, 80 * kSamplesPerFrame);
  ::RedrawWindow(dialog.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  JxPumpMessages();
  EXPECT_GT(Brightness(&dialog, dialog.m_rcMonitor[0]), 60) << "the bars";
  const int still = Brightness(&dialog, dialog.m_rcMonitor[1]);
  EXPECT_GT(still, 40);
  EXPECT_LT(still, 120) << "the still dark blue";

  // Deleting the chosen scene's marker takes its row.
  Click(&dialog, D::kDeleteThisId);
  EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"Scene 1 00:00:02:00", "Scene 2 00:00:04:20"}));
  dialog.DestroyWindow();
}

// Each monitor is a box of 180 × 144 on its frame's centre, and the picture
// keeps its shape inside it: a wide one fills the box's width, a narrow one
// its height. The media's own ratio counts while it is sensible, else the
// frame's (this recording's 160 × 120). A 720 × 576 recording made for a
// wide screen shows wide, though its stored pixels are nearly square.
TEST_F(SceneDialog, EachMonitorShowsThePictureInItsOwnShapeOnItsFramesCentre) {
  ProjektInfo* wide = OpenRecording(analysistest::Recording("wide.avi", {{"testsrc2", 10}}, 720, 576, ",setdar=16/9"));
  ASSERT_NE(wide, nullptr);
  PlayListEntry* wideObject = Show(wide, 200 * kSamplesPerFrame, 0, 10 * kSamplesPerFrame, "Wide.avi");
  struct Case {
    PlayListEntry* object;
    double ratio;  // the media's, 0 while its reader has not told it
    int width, height;
  };
  const Case cases[] = {{object_, 4.0 / 3, 180, 136}, {object_, 16.0 / 9, 180, 102}, {object_, 1.25, 180, 144},
                        {object_, 1.0, 144, 144},     {object_, 0.75, 108, 144},    {object_, 0.0, 180, 136},
                        {object_, 20.0, 180, 136},    {wideObject, 0.0, 180, 102}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.object->ple_Name << " " << c.ratio);
    c.object->ple_SourceProjekt->pi_AspectRatio = c.ratio;
    SceneProbe dialog(c.object);
    ASSERT_TRUE(dialog.Open());
    for (int i = 0; i < 2; ++i) {
      RECT frame{};
      ::GetWindowRect(::GetDlgItem(dialog.GetSafeHwnd(), i == 0 ? D::kMonitor1Id : D::kMonitor2Id), &frame);
      dialog.ScreenToClient(&frame);
      const RECT& r = dialog.m_rcMonitor[i];
      EXPECT_EQ(r.right - r.left, c.width) << i;
      EXPECT_EQ(r.bottom - r.top, c.height) << i;
      EXPECT_LE(std::abs((r.left + r.right) - (frame.left + frame.right)), 1) << i;
      EXPECT_LE(std::abs((r.top + r.bottom) - (frame.top + frame.bottom)), 1) << i;
    }
    dialog.DestroyWindow();
  }
}

// A 4:3 picture shows whole down to its last row: the sensitivity fader
// below the monitors covers none of it.
TEST_F(SceneDialog, TheSensitivityFaderLeavesTheLastRowOfBothPicturesInSight) {
  media_->pi_AspectRatio = 4.0 / 3;
  SceneProbe dialog(object_);
  ASSERT_TRUE(dialog.Open());
  Click(&dialog, D::kStartId);
  dialog.m_List.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  JxPumpMessages();
  const QImage shown = jxtest::RepaintedWindow(dialog.GetSafeHwnd());
  RECT fader{};
  ::GetWindowRect(dialog.m_Sensitivity.GetSafeHwnd(), &fader);
  dialog.ScreenToClient(&fader);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const RECT& r = dialog.m_rcMonitor[i];
    EXPECT_TRUE(r.bottom <= fader.top || r.right <= fader.left || r.left >= fader.right);
  }
  // The still dark blue of the second scene reaches its picture's last row.
  const RECT& r = dialog.m_rcMonitor[1];
  const QColor middle = shown.pixelColor((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  const QColor last = shown.pixelColor((r.left + r.right) / 2, r.bottom - 1);
  EXPECT_GT(middle.blue(), 120) << middle.name().toStdString();
  EXPECT_LE(std::abs(last.blue() - middle.blue()), 24) << last.name().toStdString();
  EXPECT_LE(std::abs(last.red() - middle.red()), 24) << last.name().toStdString();
  dialog.DestroyWindow();
}

// The scene list is narrower than its two columns' 100 and 150 pixels: the
// position column ends at the list's edge, so no sideways bar stands under
// the rows, before and after Start, and every time code still shows whole.
TEST_F(SceneDialog, TheSceneListHasNothingToScrollSideways) {
  SceneProbe dialog(object_);
  ASSERT_TRUE(dialog.Open());
  HWND list = dialog.m_List.GetSafeHwnd();
  ASSERT_NE(list, nullptr);
  for (bool started : {false, true}) {
    SCOPED_TRACE(started);
    if (started) Click(&dialog, D::kStartId);
    ASSERT_EQ(dialog.m_List.GetItemCount(), started ? 3 : 0);
    RECT inside{}, whole{};
    ::GetClientRect(list, &inside);
    ::GetWindowRect(list, &whole);
    ASSERT_LT(inside.right, 250) << "the case needs a list narrower than its columns";
    EXPECT_LE(dialog.m_List.GetColumnWidth(0) + dialog.m_List.GetColumnWidth(1), inside.right);
    SCROLLINFO across{};
    across.cbSize = sizeof across;
    across.fMask = SIF_ALL;
    ::GetScrollInfo(list, SB_HORZ, &across);
    EXPECT_LE(across.nMax - across.nMin + 1, static_cast<int>(across.nPage));
    EXPECT_GE(inside.bottom, whole.bottom - whole.top - 4) << "a horizontal bar takes the list's foot";
  }
  for (int row = 0; row < 3; ++row) {
    RECT cell{};
    cell.top = 1;
    cell.left = LVIR_LABEL;
    ::SendMessage(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
    const std::string code(dialog.m_List.GetItemText(row, 1));
    HDC dc = ::GetDC(list);
    HGDIOBJ font = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessage(list, WM_GETFONT, 0, 0)));
    SIZE extent{};
    ::GetTextExtentPoint32(dc, code.c_str(), static_cast<int>(code.size()), &extent);
    ::SelectObject(dc, font);
    ::ReleaseDC(list, dc);
    EXPECT_GT(cell.right - cell.left, extent.cx + 4) << code;
  }
  dialog.DestroyWindow();
}

// "Zoom -" and "Zoom +" were placed lower than the button picture and lost
// its lower edge.
TEST_F(SceneDialog, EveryButtonShowsItsWholePicture) {
  SceneProbe dialog(object_);
  ASSERT_TRUE(dialog.Open());
  const QImage image = jxtest::RepaintedWindow(dialog.GetSafeHwnd());
  const std::vector<int> looked = jxtest::ExpectEachSkinnedPushButtonShowsItsLowerEdge(dialog.GetSafeHwnd(), image);
  for (int id : {D::kZoomOutId, D::kZoomInId, D::kStartId, static_cast<int>(IDOK)})
    EXPECT_NE(looked.end(), std::find(looked.begin(), looked.end(), id)) << "button " << id;
  jxtest::ExpectNoBareBlackRowInTheSkinnedControls(dialog.GetSafeHwnd(), image);
  dialog.DestroyWindow();
}

TEST_F(SceneDialog, TheAutomaticCutSplitsTheObjectOnceAndCancelKeepsTheMarkersAsTheyWere) {
  static ProjektInfo* movie;
  static bool automaticLocked;
  movie = movie_;
  SceneDialogRunner before = SetSceneDialogRunner([](PlayListEntry* object) {
    SceneProbe dialog(object);
    if (!dialog.Open()) return false;
    Click(&dialog, D::kAutomaticId);  // detects, then cuts
    automaticLocked = !::IsWindowEnabled(::GetDlgItem(dialog.GetSafeHwnd(), D::kAutomaticId));
    Click(&dialog, D::kAutomaticId);  // no second run
    dialog.DestroyWindow();
    return false;  // Cancel
  });
  RunSceneRecognition(object_);
  SetSceneDialogRunner(before);
  EXPECT_TRUE(automaticLocked);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0], "The automatic scene cut has been finished succesfully.");
  std::vector<PlayListEntry*> pieces = ObjectsOnTrack(0);
  ASSERT_EQ(pieces.size(), 4u) << "the cuts stay in the movie";
  EXPECT_STREQ(pieces[0]->ple_Name, "Holiday001");
  EXPECT_STREQ(pieces[3]->ple_Name, "Holiday004");
  EXPECT_TRUE(MarkersOf(media_, MARKER_SCENE).empty()) << "Cancel: the markers of before the dialog, none";
}

TEST_F(SceneDialog, TheManualCutAsksAtEachSceneUntilTheUserCutsTheRestWithoutAsking) {
  static std::vector<int> answers;
  static int asked;
  answers = {CSceneFourReq::kNextScene, CSceneFourReq::kCutThis, CSceneFourReq::kCutAllFurther};
  asked = 0;
  SceneQuestionRunner before = SetSceneQuestionRunner([](CWnd*) { return answers[asked++]; });
  SceneProbe dialog(object_);
  ASSERT_TRUE(dialog.Open());
  // Three markers after the cuts: the third answer cuts it and every further one.
  SceneCutInfo late{90, 0, 90, 0, 90, 0, 5.0, 140, SCENE_POS_FRAMES, 0};
  Click(&dialog, D::kStartId);
  AddSceneMarker(media_, 140 * kSamplesPerFrame, &late);
  Click(&dialog, D::kManualId);
  SetSceneQuestionRunner(before);
  EXPECT_EQ(asked, 3) << "no question after the third answer";
  std::vector<PlayListEntry*> pieces = ObjectsOnTrack(0);
  ASSERT_EQ(pieces.size(), 4u);
  const int32_t bounds[] = {0, 80, 120, 140, 150};
  for (size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_EQ(pieces[i]->ple_StartZeit, bounds[i] * kSamplesPerFrame) << i;
    EXPECT_EQ(std::string(pieces[i]->ple_Name), "Holiday00" + std::to_string(i + 1));
  }
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0], "The manual scene cut has been finished succesfully.");
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog.GetSafeHwnd(), D::kAutomaticId)));
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog.GetSafeHwnd(), D::kManualId)));
  dialog.DestroyWindow();
}

TEST_F(SceneDialog, TheZoomButtonsZoomTheMoviesViewAndBringTheChosenSceneIntoSight) {
  // What the movie's view is asked, in order: "in"/"out" and "scroll <position>".
  static std::vector<std::string> asked;
  asked.clear();
  const ViewServices saved = ViewServiceSlot().Get();
  ViewServiceSlot().Update([](ViewServices& views) {
    views.zoomActiveView = [](ProjektInfo*, bool in) { asked.push_back(in ? "in" : "out"); };
    views.scrollActiveView = [](ProjektInfo*, int32_t p) { asked.push_back("scroll " + std::to_string(p)); };
  });
  SceneProbe dialog(object_);
  ASSERT_TRUE(dialog.Open());
  asked.clear();
  Click(&dialog, D::kZoomInId);
  EXPECT_EQ(asked, (std::vector<std::string>{"in", "scroll " + std::to_string(GetStartMarkerPos(movie_))}))
      << "no scene chosen: the start marker";

  Click(&dialog, D::kStartId);
  dialog.m_List.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  JxPumpMessages();
  ASSERT_EQ(dialog.m_nSelectedScene, 80 * kSamplesPerFrame);
  asked.clear();
  Click(&dialog, D::kZoomOutId);
  EXPECT_EQ(asked, (std::vector<std::string>{
                       "out", "scroll " + std::to_string(SourceToArrangementPos(object_, 80 * kSamplesPerFrame))}));
  dialog.DestroyWindow();
  ViewServiceSlot().Exchange(saved);
}

TEST_F(SceneDialog, TheCorrectionFindsUncertainMarkersAgainAtTheirCuts) {
  // Another producer's markers, a few frames off and unsure; one beyond the recording.
  for (int frame : {53, 82, 400}) {
    SceneCutInfo info{90, 0, 90, 0, 90, 0, 5.0, frame, SCENE_POS_FRAMES | SCENE_UNCERTAIN, 0};
    AddSceneMarker(media_, frame * kSamplesPerFrame, &info);
  }
  SceneProbe dialog(object_);
  ASSERT_TRUE(dialog.Open());
  HWND correction = ::GetDlgItem(dialog.GetSafeHwnd(), D::kCorrectionId);
  ASSERT_TRUE(::IsWindowVisible(correction));
  EXPECT_NE(TextOf(&dialog, D::kExplainId).find("By clicking 'Correct'"), std::string::npos);
  Click(&dialog, D::kCorrectionId);
  std::vector<int32_t> frames;
  for (int32_t p : PositionsOf(media_, MARKER_SCENE)) frames.push_back(p / kSamplesPerFrame);
  EXPECT_EQ(frames, (std::vector<int32_t>{50, 80}));
  EXPECT_FALSE(::IsWindowEnabled(correction));
  EXPECT_EQ(TextOf(&dialog, D::kCountId), "2");
  dialog.DestroyWindow();
}

TEST_F(SceneDialog, TheSensitivityFaderChoosesWhichScenesCount) {
  // Three candidates of a reference of 10: three, five and nine and a half
  // times above it.
  const std::pair<int, int32_t> candidates[] = {{20, 30}, {60, 50}, {100, 95}};
  for (const auto& [frame, diff] : candidates) {
    SceneCutInfo info{diff, 10, diff, 10, diff, 10, kSceneCandidateFactor, frame, SCENE_POS_FRAMES, 0};
    AddSceneMarker(media_, frame * kSamplesPerFrame, &info);
  }
  {
    SceneProbe dialog(object_);
    ASSERT_TRUE(dialog.Open());
    EXPECT_EQ(dialog.m_List.GetItemCount(), 2) << "four times the reference";
    EXPECT_EQ(dialog.m_Sensitivity.GetValue(), 70);
    EXPECT_EQ(TextOf(&dialog, D::kSensitivityTextId), "6.0");
    struct Case {
      int position;
      const char* shown;
      int rows;
    };
    for (const Case& c : {Case{20, "1.0", 1}, Case{90, "8.0", 3}, Case{65, "5.5", 2}, Case{30, "2.0", 1}}) {
      dialog.m_Sensitivity.SetValue(c.position, false, true);
      JxPumpMessages();
      EXPECT_EQ(TextOf(&dialog, D::kSensitivityTextId), c.shown) << c.position;
      EXPECT_EQ(dialog.m_List.GetItemCount(), c.rows) << c.position;
      EXPECT_EQ(TextOf(&dialog, D::kCountId), std::to_string(c.rows)) << c.position;
    }
    dialog.DestroyWindow();
  }
  // The choice stays with the markers: the next dialog starts there, and a
  // new detection confirms at it.
  EXPECT_EQ(CountSceneCutsInRange(media_, 0, 150 * kSamplesPerFrame), 1);
  SceneProbe dialog(object_);
  ASSERT_TRUE(dialog.Open());
  EXPECT_EQ(dialog.m_Sensitivity.GetValue(), 30);
  EXPECT_EQ(TextOf(&dialog, D::kSensitivityTextId), "2.0");
  dialog.m_Sensitivity.SetValue(90, false, true);
  JxPumpMessages();
  Click(&dialog, D::kStartId);
  for (MinNode* n = FirstNode(&media_->pi_CursorList); n; n = NextNode(n)) {
    auto* m = reinterpret_cast<MarkerListEntry*>(n);
    if (!IsSceneMarker(m)) continue;
    ASSERT_NE(SceneCutOf(m), nullptr);
    EXPECT_DOUBLE_EQ(SceneCutOf(m)->Factor, 2.0);
    EXPECT_TRUE(SceneCutOf(m)->Flags & SCENE_OWN_FACTOR);
  }
  EXPECT_GE(dialog.m_List.GetItemCount(), 3) << "the recording's three hard cuts at least";
  dialog.DestroyWindow();
}

TEST_F(SceneDialog, TheQuestionOpensBelowTheSceneDialog) {
  SceneProbe dialog(object_);
  ASSERT_TRUE(dialog.Open());
  struct QuestionProbe : CSceneFourReq {
    using CSceneFourReq::CSceneFourReq;
    void PostNcDestroy() override {}
  } question(&dialog);
  ASSERT_TRUE(question.Create(CSceneFourReq::IDD, &dialog));
  RECT below{}, content{}, window{};
  dialog.GetClientScreenRect(&below);
  question.GetClientScreenRect(&content);
  question.GetWindowRect(&window);
  EXPECT_EQ(content.top, below.bottom);
  RECT owner{};
  dialog.GetWindowRect(&owner);
  EXPECT_EQ(window.left, owner.left);
  question.DestroyWindow();
  dialog.DestroyWindow();
}

}  // namespace
