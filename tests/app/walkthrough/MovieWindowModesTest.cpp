// The movie window's draw modes as a user reaches them in the running
// program: a new movie opens as a storyboard; the Tab key and the mode
// buttons of the window switch it to its timeline (tracks, ruler and play
// cursor drawn), its storyboard and its scene overview, and the buttons show
// which of them is on.
#include "app/application/CBex4App.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/MainFrameAccess.h"
#include "app/frame/bars/CToolDialogBar.h"
#include "app/services/InstallServices.h"
#include "arranger/draw/ArrangerColours.h"
#include "arranger/draw/ObjectDrawing.h"
#include "arranger/draw/Ruler.h"
#include "arranger/geometry/ViewGeometry.h"
#include "arranger/view/CBex4View.h"
#include "arranger/view/DrawModeTable.h"
#include "arranger/view/DrawModeWindowInterfaces.h"
#include "formats/support/ReaderFixtures.h"
#include "gui/dialogs/base/CJXGUIUtils.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/legacy/requester/CReq.h"
#include "model/records/Markers.h"
#include "platform/ui/DropFiles.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "support/Deadline.h"
#include "RunningProgram.h"
#include "support/ProgramPump.h"
#include "support/TestSupport.h"
#include "video/paint/ObjectFramePaint.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr UINT kTimelineButton = 34736;    // "Timeline"
constexpr UINT kStoryboardButton = 34735;  // "Storyboard"
constexpr UINT kOverviewButton = 34734;    // "Overview"

class MovieWindowModes : public ::testing::Test, protected walktest::RunningProgram {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProgram("modes")); }
  void TearDown() override { EndProgram(); }

  SampleInfo* Track(int32_t index) {
    int32_t i = 0;
    for (SampleInfo* track : TracksOf(Movie()))
      if (i++ == index) return track;
    return nullptr;
  }
  // The draw-mode window shown over the view.
  HWND ShownWindow() {
    HWND shown = nullptr;
    int visible = 0;
    for (HWND child = GetWindow(View()->m_hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      if (IsWindowVisible(child) && dynamic_cast<IDrawModeWindow*>(CWnd::FromHandlePermanent(child))) {
        shown = child;
        ++visible;
      }
    return visible == 1 ? shown : nullptr;
  }
  CJX_UniButton* Button(UINT id) {
    HWND window = ShownWindow();
    HWND button = window ? GetDlgItem(window, static_cast<int>(id)) : nullptr;
    return button ? dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(button)) : nullptr;
  }
  void Click(UINT id) {
    CJX_UniButton* button = Button(id);
    ASSERT_NE(nullptr, button) << id;
    ASSERT_TRUE(IsWindowVisible(button->m_hWnd));
    RECT r{};
    GetWindowRect(button->m_hWnd, &r);
    JxAdvanceClock(1000);  // a click of its own, never the second of a double click
    JxClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Pump();
  }
  // Two seconds of picture, 160 x 120 at 25 frames a second.
  std::string Clip(const char* name = "clip.avi", int frames = 50) {
    const std::string path = (media_ / name).string();
    readerfix::VideoRecipe recipe;
    recipe.frames = frames;
    recipe.width = 160;
    recipe.height = 120;
    EXPECT_TRUE(readerfix::WriteVideo(path, recipe));
    return path;
  }
  // The clip dropped from the desktop into the movie window.
  void DropClip() {
    POINT at{100, 80};
    ClientToScreen(View()->m_hWnd, &at);
    ASSERT_NE(nullptr, JxInputDropFiles(at, {Clip()}));
    Pump();
    ASSERT_EQ(1, ObjectCount(Track(0)));
  }
  static int ObjectCount(SampleInfo* track) {
    int count = 0;
    for (PlayListEntry* object : ObjectsOf(track)) count += (object->ple_Flags & PLE_PLACEHOLDER_END) ? 0 : 1;
    return count;
  }
  QImage Picture() {
    RedrawWindow(View()->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    return JxReadWindowPixels(View()->m_hWnd, true);
  }
  static COLORREF At(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
  }
  // Each picture the timeline lays on the track's clips: the pixel in its
  // middle (inside the view), the source frame it shows and its clip.
  struct StripPicture {
    POINT at;
    int frame;
    const PlayListEntry* object;
  };
  void StripPictures(SampleInfo* track, std::vector<StripPicture>* pictures) {
    ProjektInfo* movie = Movie();
    const SampleInfoView& row = track->si_View[0];
    SampleInfoView content{};
    ASSERT_TRUE(GetViewAtLevel(&content, &row, nullptr, track, movie, SIV_LEVEL_CONTENT, SIV_ORIGIN_WINDOW, 0));
    double gridStart = 0, gridStep = 0;
    ComputeGridStep(nullptr, movie, &content, 0, &gridStart, &gridStep, nullptr);
    ASSERT_GT(gridStep, 0);
    const auto onLine = [&](int x) {
      for (double g = gridStart; g < content.siv_EndSample; g += gridStep)
        if (std::abs(ViewSampleToX(&content, static_cast<int32_t>(std::lround(g))) - x) <= 1) return true;
      return false;
    };
    const RECT& area = View()->GetViewRect(0);
    for (PlayListEntry* object : ObjectsOf(track)) {
      if (object->ple_Flags & PLE_PLACEHOLDER_END) continue;
      SampleInfoView inner{};
      ASSERT_TRUE(GetViewAtLevel(&inner, &row, object, track, movie, SIV_LEVEL_OBJECT_INNER, SIV_ORIGIN_WINDOW, 0));
      ThumbnailSlots laid;
      ASSERT_TRUE(LayoutVideoThumbnails(&laid, nullptr, movie, track, &row, object));
      const int w = static_cast<int>(std::lround(inner.siv_Height * 4.0 / 3)) + 1;
      const int right = inner.siv_Left + inner.siv_Width;
      for (int i = 0; i < laid.count; ++i) {
        const int left = inner.siv_Left + laid.x[i];
        int x = std::clamp(left + w / 2, inner.siv_Left + 2, right - 2);
        if (onLine(x)) x += 3;  // the grid lines run over the pictures
        if (x < area.left || x >= area.right) continue;
        const int64_t local = int64_t{laid.position[i]} - object->ple_StartZeit + object->ple_StartSample;
        const int frame = static_cast<int>(local * 25 / movie->pi_Periods);
        pictures->push_back({POINT{x, inner.siv_Top + inner.siv_Height / 2}, frame, object});
      }
    }
  }
  // Whether every picture shows its source frame (the clips' greys), with
  // what each shows in seen.
  bool StripsShowTheirFrames(const std::vector<StripPicture>& pictures, std::string* seen) {
    const QImage image = JxReadWindowPixels(View()->m_hWnd, true);
    seen->clear();
    bool all = true;
    for (const StripPicture& p : pictures) {
      const COLORREF c = At(image, p.at.x, p.at.y);
      const int shown = readerfix::FrameIndexOfGrey(GetBValue(c), GetGValue(c), GetRValue(c));
      const bool grey = std::abs(GetRValue(c) - GetGValue(c)) < 8 && std::abs(GetBValue(c) - GetGValue(c)) < 8 &&
                        c != RGB(255, 255, 255);  // an empty cell
      const int expected = p.frame % 28;  // the clip's greys repeat every 28 frames
      const bool right = grey && (std::abs(shown - expected) <= 1 || std::abs(shown - expected) >= 27);
      *seen += std::to_string(p.at.x) + ":" + std::to_string(shown) + "/" + std::to_string(expected) + " ";
      all = all && right;
    }
    return all;
  }
  // Pixels of the ruler's label colour in the band above the first track.
  int LabelPixels(const QImage& image) {
    const RECT& area = View()->GetViewRect(0);
    int count = 0;
    for (int x = area.left; x < area.right; ++x)
      for (int y = std::max<int>(0, area.top - 18); y < area.top - 2; ++y)
        if (At(image, x, y) == ArrangerColour(AC_GRID_TEXT)) ++count;
    return count;
  }
};

// Tab cycles a new movie's storyboard to the scene overview, the timeline and
// back; the mode buttons go straight to their mode and show it checked.
TEST_F(MovieWindowModes, TabAndTheModeButtonsSwitchTheMovieWindow) {
  ProjektInfo* movie = Movie();
  ASSERT_NE(nullptr, movie);
  ASSERT_NE(nullptr, View());
  EXPECT_EQ(2, movie->pi_EditMode) << "new movies take the program's storyboard edit mode";
  EXPECT_EQ(1, movie->pi_DrawMode) << "and open as the storyboard";
  DropClip();

  struct Step {
    UINT button;  // 0: the Tab key
    int32_t mode;
  };
  // Each of the three windows has the three buttons, the scene overview too.
  const Step steps[] = {{0, 3},
                        {kTimelineButton, 0},
                        {0, 1},
                        {kTimelineButton, 0},
                        {kOverviewButton, 3},
                        {kStoryboardButton, 1},
                        {0, 3},
                        {0, 0},
                        {kStoryboardButton, 1},
                        {kTimelineButton, 0},
                        {kOverviewButton, 3},
                        {kOverviewButton, 3},
                        {kTimelineButton, 0},
                        {kTimelineButton, 0}};
  const std::pair<UINT, int32_t> buttonModes[] = {{kTimelineButton, 0}, {kStoryboardButton, 1}, {kOverviewButton, 3}};
  std::set<HWND> windows;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.button ? "button " + std::to_string(step.button) : std::string("Tab"));
    if (step.button) {
      Click(step.button);
    } else {
      SetFocus(View()->m_hWnd);
      Key(VK_TAB);
    }
    EXPECT_EQ(step.mode, movie->pi_DrawMode);
    HWND shown = ShownWindow();
    ASSERT_NE(nullptr, shown) << "one draw-mode window shows";
    windows.insert(shown);
    for (auto [id, mode] : buttonModes) {
      CJX_UniButton* button = Button(id);
      ASSERT_NE(nullptr, button) << id;
      EXPECT_TRUE(IsWindowVisible(button->m_hWnd)) << id;
      EXPECT_EQ(mode == step.mode ? 1 : 0, button->GetCheck()) << id;
    }
  }
  EXPECT_EQ(3u, windows.size()) << "the timeline, the storyboard and the overview each have their window";
}

// The Edit menu of the main window carries "Storyboard mode" (Tab), checked
// while the movie shows a storyboard; choosing it switches on.
TEST_F(MovieWindowModes, TheEditMenusStoryboardModeShowsAndSwitchesTheMode) {
  ProjektInfo* movie = Movie();
  ASSERT_NE(nullptr, movie);
  HWND editButton = nullptr;
  EnumChildWindows(
      main_,
      [](HWND child, LPARAM found) -> BOOL {
        if (GetDlgCtrlID(child) != 5820) return TRUE;
        *reinterpret_cast<HWND*>(found) = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&editButton));
  ASSERT_NE(nullptr, editButton) << "the menu bar's Edit button";
  struct Case {
    int32_t before, after;
  };
  for (const Case& c : {Case{1, 3}, Case{3, 0}, Case{0, 1}}) {
    ASSERT_EQ(c.before, movie->pi_DrawMode);
    bool present = false;
    int checked = -1;
    int idles = 0;
    JxOnMenuIdle([&](HWND) {
      if (idles++) return;  // the choice is queued once
      HMENU menu = JxTrackedMenu(main_);
      if (!menu) return;
      const UINT state = GetMenuState(menu, ID_VIEW_STORYBOARD_MODE, MF_BYCOMMAND);
      present = state != static_cast<UINT>(-1);
      checked = present && (state & MF_CHECKED) ? 1 : 0;
      // The last item, chosen with the keys.
      JxInputKey(VK_UP, true);
      JxInputKey(VK_UP, false);
      JxInputKey(VK_RETURN, true);
      JxInputKey(VK_RETURN, false);
    });
    RECT r{};
    GetWindowRect(editButton, &r);
    JxAdvanceClock(1000);
    JxClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Pump();
    JxOnMenuIdle(nullptr);
    EXPECT_TRUE(present);
    EXPECT_EQ(c.before == 0 ? 0 : 1, checked) << "checked on a storyboard";
    EXPECT_EQ(c.after, movie->pi_DrawMode);
  }
}

// The mode commands tell what they do: a mode button's tip names its mode and
// the status line says what it switches to; the Edit menu's "Storyboard mode"
// shows its prompt in the status line while it is highlighted.
TEST_F(MovieWindowModes, TheModeCommandsShowTheirTipsAndPrompts) {
  ProjektInfo* movie = Movie();
  ASSERT_NE(nullptr, movie);
  CMainFrame* frame = GetMainFrame();
  ASSERT_NE(nullptr, frame);
  ASSERT_NE(nullptr, frame->GetBottomToolbar());
  struct Tip {
    UINT button;
    const char* tip;
    const char* status;
  };
  const Tip tips[] = {{kTimelineButton, "Timeline", "Switch to timeline mode"},
                      {kStoryboardButton, "Storyboard", "Switch to storyboard mode"},
                      {kOverviewButton, "Overview", "Switch to overview mode"}};
  for (const Tip& t : tips) {
    CJX_UniButton* button = Button(t.button);
    ASSERT_NE(nullptr, button) << t.button;
    // What the tip control asks when the mouse rests on the button.
    NMTTDISPINFOA info{};
    info.hdr.idFrom = reinterpret_cast<UINT_PTR>(button->m_hWnd);
    info.hdr.code = TTN_NEEDTEXTA;
    info.uFlags = TTF_IDISHWND;
    EXPECT_EQ(1, View()->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info))) << t.button;
    EXPECT_STREQ(t.tip, info.lpszText ? info.lpszText : "") << t.button;
    EXPECT_EQ(t.status, frame->GetBottomToolbar()->GetText()) << t.button;
  }

  HWND editButton = nullptr;
  EnumChildWindows(
      main_,
      [](HWND child, LPARAM found) -> BOOL {
        if (GetDlgCtrlID(child) != 5820) return TRUE;
        *reinterpret_cast<HWND*>(found) = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&editButton));
  ASSERT_NE(nullptr, editButton) << "the menu bar's Edit button";
  const std::string before = frame->GetBottomToolbar()->GetText();
  std::string highlighted;
  int idles = 0;
  bool closing = false;
  const auto giveUp = std::chrono::steady_clock::now() + jxtest::DefaultDeadline();
  JxOnMenuIdle([&](HWND) {
    if (closing) return;
    if (idles++ == 0) {
      // The last item, "Storyboard mode", highlighted with the keys.
      JxInputKey(VK_UP, true);
      JxInputKey(VK_UP, false);
      return;
    }
    // The menu closes once the item drew itself highlighted (or the wait
    // runs out: a busy machine may take many idle rounds to get there).
    highlighted = frame->GetBottomToolbar()->GetText();
    if (highlighted == before && std::chrono::steady_clock::now() < giveUp) return;
    closing = true;
    JxInputKey(VK_ESCAPE, true);
    JxInputKey(VK_ESCAPE, false);
  });
  RECT r{};
  GetWindowRect(editButton, &r);
  JxAdvanceClock(1000);
  JxClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  Pump();
  JxOnMenuIdle(nullptr);
  EXPECT_EQ("Switches between the timeline and the storyboard modes", highlighted);
  EXPECT_EQ(1, movie->pi_DrawMode) << "nothing chosen";
}

// On the timeline the clip lies on the first track under a ruler with labels,
// grid lines run through the tracks, and the play cursor stands where the
// ruler was clicked; the storyboard shows none of them.
TEST_F(MovieWindowModes, TheTimelineDrawsItsTracksRulerAndPlayCursor) {
  ProjektInfo* movie = Movie();
  ASSERT_NE(nullptr, movie);
  DropClip();
  const QImage storyboard = Picture();
  EXPECT_EQ(0, LabelPixels(storyboard)) << "no ruler over the storyboard";

  Click(kTimelineButton);
  ASSERT_EQ(0, movie->pi_DrawMode);
  SampleInfo* first = Track(0);
  ASSERT_NE(nullptr, first);
  ASSERT_EQ(1, ObjectCount(first)) << "the clip";
  const SampleInfoView& row = first->si_View[0];
  const RECT& area = View()->GetViewRect(0);
  EXPECT_EQ(area.top, row.siv_Top) << "the first track starts the track area";
  EXPECT_GE(area.top, 26) << "room for the ruler band above it";
  for (int32_t index : {0, 1, 2, 4}) EXPECT_GT(Track(index)->si_View[0].siv_Height, 0) << "track " << index;

  // A click on the ruler at one and a half seconds puts the start marker there.
  const int32_t rate = movie->pi_Periods;
  const int x = ViewSampleToX(&row, rate * 3 / 2);
  POINT ruler{x, area.top - 8};
  ClientToScreen(View()->m_hWnd, &ruler);
  JxAdvanceClock(1000);
  JxClickAt(ruler);
  Pump();
  EXPECT_NEAR(rate * 3 / 2, movie->pi_RangeInfo.ri_Left, rate / 25) << "to the frame";
  const int cursorX = ViewSampleToX(&row, movie->pi_RangeInfo.ri_Left);
  // A marked range shows its markers; an empty one the play cursor line.
  movie->pi_RangeInfo.ri_Right = movie->pi_RangeInfo.ri_Left;

  const QImage timeline = Picture();
  EXPECT_GT(LabelPixels(timeline), 20) << "the ruler's labels";
  const SampleInfoView& second = Track(1)->si_View[0];
  const int y = second.siv_Top + second.siv_Height / 2;
  std::set<int> gridLines;
  for (int gx = area.left; gx < area.right; ++gx)
    if (At(timeline, gx, y) == ArrangerColour(AC_GRID_TRACK)) gridLines.insert(gx);
  EXPECT_GE(gridLines.size(), 3u) << "grid lines through an empty track";
  const COLORREF red = RGB(255, 0, 0);
  EXPECT_EQ(red, At(timeline, cursorX, y)) << "the play cursor over the second track";
  EXPECT_EQ(red, At(timeline, cursorX, row.siv_Top + row.siv_Height / 2)) << "and over the clip";
  EXPECT_NE(red, At(timeline, cursorX + 6, y));
}

// The timeline's clips fill their pictures as the frame reader delivers the
// frames, with no further input: each picture, laid between the grid lines,
// shows the source frame of the movie position under its left edge, also
// for the second clip, whose source starts where the movie is two seconds
// in.
TEST_F(MovieWindowModes, TheTimelinesClipsFillInTheirPicturesAsTheFramesArrive) {
  ProjektInfo* movie = Movie();
  ASSERT_NE(nullptr, movie);
  POINT at{100, 80};
  ClientToScreen(View()->m_hWnd, &at);
  ASSERT_NE(nullptr, JxInputDropFiles(at, {Clip("first.avi"), Clip("second.avi", 250)}));
  Pump();
  Click(kTimelineButton);
  ASSERT_EQ(0, movie->pi_DrawMode);
  SampleInfo* track = Track(0);
  ASSERT_EQ(2, ObjectCount(track));

  std::vector<StripPicture> pictures;
  ASSERT_NO_FATAL_FAILURE(StripPictures(track, &pictures));
  ASSERT_GE(pictures.size(), 4u);
  EXPECT_GT(pictures.back().at.x - pictures.front().at.x, 0);
  std::string seen;
  EXPECT_TRUE(jxtest::WaitFor("every strip picture of both clips",
                              [&] { return StripsShowTheirFrames(pictures, &seen); }, [&] { return seen; },
                              [&] { Pump(); }));
}

// Two clips lying in one folder, dropped into a new movie in one drop or one
// after the other, on its storyboard or on its timeline: each becomes an
// object of its own in the order dropped, the second behind the first, and
// the timeline fills in the pictures of both.
struct TwoClipsDrop {
  const char* what;
  bool onTheTimeline;
  bool inOneDrop;
};
class MovieWindowDrops : public MovieWindowModes, public ::testing::WithParamInterface<TwoClipsDrop> {};

TEST_P(MovieWindowDrops, TwoClipsOfOneFolderBecomeTwoObjectsThatShowTheirPictures) {
  const TwoClipsDrop& drop = GetParam();
  ProjektInfo* movie = Movie();
  ASSERT_NE(nullptr, movie);
  const std::string first = Clip("first.avi"), second = Clip("second.avi", 250);
  if (drop.onTheTimeline) Click(kTimelineButton);
  ASSERT_EQ(drop.onTheTimeline ? 0 : 1, movie->pi_DrawMode);
  SampleInfo* track = Track(0);
  ASSERT_NE(nullptr, track);
  POINT at{100, 80};
  ClientToScreen(View()->m_hWnd, &at);
  if (drop.inOneDrop) {
    ASSERT_NE(nullptr, JxInputDropFiles(at, {first, second}));
    Pump();
  } else {
    ASSERT_NE(nullptr, JxInputDropFiles(at, {first}));
    Pump();
    ASSERT_EQ(1, ObjectCount(track));
    // The second behind the first: at the end of the storyboard's row, or
    // on the timeline a little right of where the first ends.
    const SampleInfoView& row = track->si_View[0];
    PlayListEntry* firstObject = *ObjectsOf(track).begin();
    POINT behind{drop.onTheTimeline ? ViewSampleToX(&row, firstObject->ple_EndZeit) + 10
                                    : row.siv_Left + row.siv_Width - 20,
                 row.siv_Top + row.siv_Height / 2};
    ASSERT_LT(behind.x, row.siv_Left + row.siv_Width);
    ClientToScreen(View()->m_hWnd, &behind);
    ASSERT_NE(nullptr, JxInputDropFiles(behind, {second}));
    Pump();
  }
  ASSERT_EQ(0, JxPendingDropCount());
  if (!drop.onTheTimeline) Click(kTimelineButton);
  ASSERT_EQ(0, movie->pi_DrawMode);

  std::vector<const PlayListEntry*> objects;
  for (PlayListEntry* object : ObjectsOf(track))
    if (!(object->ple_Flags & PLE_PLACEHOLDER_END)) objects.push_back(object);
  ASSERT_EQ(2u, objects.size()) << "both dropped clips are in the movie";
  EXPECT_EQ(first, objects[0]->ple_SourceFileName);
  EXPECT_EQ(second, objects[1]->ple_SourceFileName);
  EXPECT_NE(objects[0]->ple_SourceProjekt, objects[1]->ple_SourceProjekt) << "each clip has its own media";
  EXPECT_GE(objects[1]->ple_StartZeit, objects[0]->ple_EndZeit) << "the second behind the first";

  std::vector<StripPicture> pictures;
  ASSERT_NO_FATAL_FAILURE(StripPictures(track, &pictures));
  for (const PlayListEntry* object : objects)
    EXPECT_TRUE(std::any_of(pictures.begin(), pictures.end(), [&](const StripPicture& p) { return p.object == object; }))
        << object->ple_SourceFileName << " has pictures in sight";
  std::string seen;
  EXPECT_TRUE(jxtest::WaitFor("every strip picture of both clips",
                              [&] { return StripsShowTheirFrames(pictures, &seen); }, [&] { return seen; },
                              [&] { Pump(); }));
}

INSTANTIATE_TEST_SUITE_P(Drops, MovieWindowDrops,
                         ::testing::Values(TwoClipsDrop{"StoryboardInOneDrop", false, true},
                                           TwoClipsDrop{"StoryboardOneAfterTheOther", false, false},
                                           TwoClipsDrop{"TimelineInOneDrop", true, true},
                                           TwoClipsDrop{"TimelineOneAfterTheOther", true, false}),
                         [](const ::testing::TestParamInfo<TwoClipsDrop>& info) { return info.param.what; });

// Music dropped into the movie shows on the timeline: its object lies on a
// track of its own kind with its waveform drawn in it.
TEST_F(MovieWindowModes, DroppedMusicShowsOnTheTimelineWithItsWaveform) {
  ProjektInfo* movie = Movie();
  ASSERT_NE(nullptr, movie);
  readerfix::WavRecipe music;
  music.rate = 48000;
  music.frames = 96000;
  const std::string sound = (media_ / "music.wav").string();
  readerfix::WriteWav(sound, music);
  POINT at{100, 80};
  ClientToScreen(View()->m_hWnd, &at);
  ASSERT_NE(nullptr, JxInputDropFiles(at, {Clip(), sound}));
  Pump();
  Click(kTimelineButton);
  ASSERT_EQ(0, movie->pi_DrawMode);
  PlayListEntry* object = nullptr;
  SampleInfo* lane = nullptr;
  for (SampleInfo* track : TracksOf(movie))
    for (PlayListEntry* o : ObjectsOf(track))
      if (o->ple_SourceSample && (o->ple_SourceSample->si_Kind & SF_WAVE) && std::strstr(o->ple_SourceFileName, "music.wav")) {
        object = o;
        lane = track;
      }
  ASSERT_NE(nullptr, object) << "the music's object";
  ASSERT_NE(kNoArrangerColour, object->ple_FrameColor) << "it has a colour to draw its waveform in";
  SampleInfoView inner{};
  ASSERT_TRUE(GetViewAtLevel(&inner, &lane->si_View[0], object, lane, movie, SIV_LEVEL_OBJECT_INNER, SIV_ORIGIN_WINDOW,
                             0));
  ASSERT_GT(inner.siv_Width, 50);
  ASSERT_GT(inner.siv_Height, 10);
  const QImage image = Picture();
  // The columns that show the waveform's colour, and how high it swings.
  int columns = 0, top = inner.siv_Top + inner.siv_Height, bottom = inner.siv_Top;
  for (int x = inner.siv_Left; x < inner.siv_Left + inner.siv_Width; ++x) {
    bool any = false;
    for (int y = inner.siv_Top; y < inner.siv_Top + inner.siv_Height; ++y)
      if (At(image, x, y) == object->ple_FrameColor) {
        any = true;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    columns += any ? 1 : 0;
  }
  EXPECT_GT(columns, inner.siv_Width * 9 / 10) << "the waveform runs through the object";
  EXPECT_GT(bottom - top, inner.siv_Height / 4) << "and swings up and down";
}

// Music of another sample rate than the movie's, dropped into the movie,
// lasts its own length on the timeline (it plays at its own speed) and keeps
// its own samples under it.
TEST_F(MovieWindowModes, DroppedMusicOfAnotherRateLastsItsOwnLength) {
  ProjektInfo* movie = Movie();
  ASSERT_NE(nullptr, movie);
  ASSERT_GT(movie->pi_Periods, 0);
  const int32_t rate = movie->pi_Periods == 44100 ? 32000 : 44100;
  readerfix::WavRecipe music;
  music.rate = rate;
  music.frames = 2 * rate;
  const std::string sound = (media_ / "other-rate.wav").string();
  readerfix::WriteWav(sound, music);
  POINT at{100, 80};
  ClientToScreen(View()->m_hWnd, &at);
  ASSERT_NE(nullptr, JxInputDropFiles(at, {sound}));
  Pump();
  PlayListEntry* object = nullptr;
  for (SampleInfo* track : TracksOf(movie))
    for (PlayListEntry* o : ObjectsOf(track))
      if (o->ple_SourceSample && std::strstr(o->ple_SourceFileName, "other-rate.wav")) object = o;
  ASSERT_NE(nullptr, object) << "the music's object";
  EXPECT_NEAR(2 * movie->pi_Periods, object->ple_EndZeit - object->ple_StartZeit, 2) << "two seconds of the movie";
  const int32_t own = object->ple_OrigEndSample > object->ple_OrigStartSample
                          ? object->ple_OrigEndSample - object->ple_OrigStartSample
                          : object->ple_EndSample - object->ple_StartSample;
  EXPECT_NEAR(2 * rate, own, 2) << "the sound's own samples";
}

// The movie's start and end flags stand in the marker row in sight, clear of
// the mode buttons over the view, in the storyboard (the start at the first
// cell, the end where the clip's cell ends) and on the timeline.
TEST_F(MovieWindowModes, TheStartAndEndFlagsStandInSightClearOfTheModeButtons) {
  ProjektInfo* movie = Movie();
  ASSERT_NE(nullptr, movie);
  DropClip();
  struct Case {
    const char* what;
    UINT button;
  };
  for (const Case& c : {Case{"storyboard", kStoryboardButton}, Case{"timeline", kTimelineButton}}) {
    SCOPED_TRACE(c.what);
    Click(c.button);
    HWND window = ShownWindow();
    ASSERT_NE(nullptr, window);
    // The buttons' places in the view.
    std::vector<RECT> buttons;
    for (UINT id : {kTimelineButton, kStoryboardButton, kOverviewButton}) {
      HWND button = GetDlgItem(window, static_cast<int>(id));
      if (!button || !IsWindowVisible(button)) continue;
      RECT r{};
      GetWindowRect(button, &r);
      MapWindowPoints(nullptr, View()->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
      buttons.push_back(r);
    }
    ASSERT_EQ(3u, buttons.size()) << "the three mode buttons";
    const int32_t rowTop = Track(0)->si_View[0].siv_Top;
    for (int32_t type : {MARKER_START, MARKER_END}) {
      SCOPED_TRACE(type == MARKER_START ? "start" : "end");
      MarkerListEntry* marker = FindCursorEntry(movie, type, nullptr);
      ASSERT_NE(nullptr, marker);
      // The flag's pixels: the picture with it less the picture without it
      // (a marker of no type is not drawn). The clip's frames arrive from the
      // reader in the background and may change its picture between two
      // drawings: only pixels that stay as they were in both pictures of
      // each state count.
      QImage with[2], without[2];
      for (int i = 0; i < 2; ++i) {
        with[i] = Picture();
        marker->mle_Type = 0;
        without[i] = Picture();
        marker->mle_Type = type;
      }
      int shown = 0, behind = 0, below = 0;
      for (int y = 0; y < with[0].height(); ++y)
        for (int x = 0; x < with[0].width(); ++x) {
          const COLORREF on = At(with[0], x, y), off = At(without[0], x, y);
          if (on != At(with[1], x, y) || off != At(without[1], x, y) || on == off) continue;
          ++shown;
          for (const RECT& r : buttons) behind += x >= r.left && x < r.right && y >= r.top && y < r.bottom;
          below += y >= rowTop;
        }
      EXPECT_GE(shown, 20) << "the flag in sight";
      EXPECT_EQ(0, behind) << "no part of it under a mode button";
      EXPECT_EQ(0, below) << "in the marker row above the first track (from " << rowTop << ")";
    }
  }
}

// The started program's movie window, with nothing done to it, and a movie
// window New movie (File menu) opens beside it: the row of its mode buttons
// stands on the draw-mode window's own ground (not the movie area's grey
// behind the window), and the button of the shown storyboard is checked.
TEST_F(MovieWindowModes, TheStartedProgramsModeRowShowsTheWindowsGroundAndTheStoryboardChecked) {
  for (const bool newMovie : {false, true}) {
    SCOPED_TRACE(newMovie ? "New movie" : "as the program started");
    if (newMovie) {
      ProjektInfo* first = Movie();
      DropClip();  // a changed movie stays open beside the new one
      SendMessage(main_, WM_COMMAND, 33114, 0);
      Pump();
      ASSERT_NE(first, Movie()) << "the new movie is the active one";
    }
    ProjektInfo* movie = Movie();
    ASSERT_NE(nullptr, movie);
    ASSERT_EQ(1, movie->pi_DrawMode);
    HWND window = ShownWindow();
    ASSERT_NE(nullptr, window);
    std::vector<RECT> buttons;
    for (UINT id : {kTimelineButton, kStoryboardButton, kOverviewButton}) {
      HWND button = GetDlgItem(window, static_cast<int>(id));
      ASSERT_NE(nullptr, button) << id;
      ASSERT_TRUE(IsWindowVisible(button)) << id;
      RECT r{};
      GetWindowRect(button, &r);
      MapWindowPoints(nullptr, main_, reinterpret_cast<POINT*>(&r), 2);
      buttons.push_back(r);
    }
    // What the screen shows of the main window, as it stands.
    const QImage shown = JxReadWindowPixels(main_, true);
    ASSERT_FALSE(shown.isNull());
    RECT area{};
    GetWindowRect(window, &area);
    MapWindowPoints(nullptr, main_, reinterpret_cast<POINT*>(&area), 2);
    // The row beside the buttons, from the window's left edge to its right.
    int ground = 0, grey = 0, other = 0;
    for (int y = buttons[0].top; y < buttons[0].bottom; ++y)
      for (int x = area.left + 2; x < area.right - 2; ++x) {
        bool onButton = false;
        for (const RECT& r : buttons) onButton |= x >= r.left - 2 && x < r.right + 2;
        if (onButton) continue;
        const COLORREF c = At(shown, x, y);
        if (c == RGB(79, 86, 96)) {
          ++grey;
        } else if (c == RGB(40, 44, 54)) {
          ++ground;
        } else {
          ++other;
        }
      }
    EXPECT_EQ(0, grey) << "pixels of the movie area's grey in the mode row (ground " << ground << ", other "
                       << other << ")";
    EXPECT_GT(ground, 100);
    CJX_UniButton* storyboard = Button(kStoryboardButton);
    ASSERT_NE(nullptr, storyboard);
    EXPECT_EQ(1, storyboard->GetCheck()) << "the shown storyboard's button";
    EXPECT_EQ(0, Button(kTimelineButton)->GetCheck());
    EXPECT_EQ(0, Button(kOverviewButton)->GetCheck());
  }
}

}  // namespace
