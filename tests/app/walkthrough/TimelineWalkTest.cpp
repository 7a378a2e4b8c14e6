// The timeline of a movie as a user works on it, headless: the program starts
// as main() starts it, the movie window is switched to its timeline with its
// Timeline button, a clip is dropped in, clicked, split with its key and
// deleted, and the ruler is clicked while the monitor shows the movie.
#include "app/application/CBex4App.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/MainFrameAccess.h"
#include "app/frame/WorkScreens.h"
#include "app/services/InstallServices.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramProfile.h"
#include "arranger/draw/ZoomGadgets.h"
#include "audio/midi/MidiProjects.h"
#include "audio/midi/SmfBytes.h"
#include "arranger/geometry/ViewGeometry.h"
#include "arranger/geometry/ZoomScroll.h"
#include "arranger/input/ContextMenus.h"
#include "arranger/view/CBex4View.h"
#include "arranger/view/DrawModeWindowInterfaces.h"
#include "formats/support/ReaderFixtures.h"
#include "gui/dialogs/base/CJXGUIUtils.h"
#include "model/insert/InsertServices.h"
#include "model/records/Lookups.h"
#include "model/services/Traversal.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/legacy/requester/CReq.h"
#include "monitor/graphics/CGraphics.h"
#include "monitor/graphics/CGraphicsPreviewMonitor.h"
#include "monitor/graphics/StillExport.h"
#include "model/objects/EffectTable.h"
#include "model/objects/StaticEffects.h"
#include "platform/ui/DropFiles.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "videofx/transitions/TransitionFiles.h"
#include "videofx/transitions/TransitionInfo.h"
#include "video/geometry/AspectRatio.h"
#include "videofx/videocleaningdlg/VideoCleaningDlg.h"
#include "videofx/videoeffectpage/DlgVideoSizePosition.h"
#include "core/files/Paths.h"
#include "core/settings/ProgramSettings.h"
#include "model/objects/RubberBands.h"
#include "records/Envelope.h"
#include "titles/ttl/TitleTemplates.h"
#include "wizards/styles/StyleFileHelpers.h"
#include "wizards/styles/VideoStyles.h"
#include "support/Deadline.h"
#include "RunningProgram.h"
#include "support/ProgramPump.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr UINT kTimelineButton = 34736;

// What the walks' shared steps use of the running program.
class TimelineWalkAccess {
 public:
  virtual ~TimelineWalkAccess() = default;
  virtual PlayListEntry* GreyPictureInTheTimeline(int grey) = 0;
  virtual void ClickObject(PlayListEntry* object) = 0;
  virtual int MonitorGreen(double x, double y) = 0;
  virtual void Command(UINT id) = 0;
  virtual ProjektInfo* TheMovie() = 0;
};

class TimelineWalk : public ::testing::Test, public TimelineWalkAccess, protected walktest::RunningProgram {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProgram("timeline-walk")); }
  void TearDown() override { EndProgram(); }
  static constexpr int32_t kRate = 48000;
  static constexpr int32_t kFrame = kRate / 25;
  // Key presses from the Edit menu's end (Storyboard mode) to Select all and Delete.
  static constexpr int kSelectAllUp = 3;
  static constexpr int kDeleteUp = 6;
  static constexpr int kPasteUp = 7;
  static constexpr int kCutUp = 9;

  void Chord(int modifier, int vk) {
    JxInputKey(modifier, true);
    Pump();
    Key(vk);
    JxInputKey(modifier, false);
    Pump();
  }
  SampleInfo* Track(int32_t index) {
    int32_t i = 0;
    for (SampleInfo* track : TracksOf(Movie()))
      if (i++ == index) return track;
    return nullptr;
  }
  std::vector<PlayListEntry*> Objects(int32_t track) {
    std::vector<PlayListEntry*> out;
    if (SampleInfo* t = Track(track))
      for (PlayListEntry* o : ObjectsOf(t))
        if (!(o->ple_Flags & PLE_PLACEHOLDER_END)) out.push_back(o);
    return out;
  }
  HWND ShownWindow() {
    for (HWND child = GetWindow(View()->m_hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      if (IsWindowVisible(child) && dynamic_cast<IDrawModeWindow*>(CWnd::FromHandlePermanent(child))) return child;
    return nullptr;
  }
  void ClickScreen(POINT at) {
    JxAdvanceClock(1000);  // a click of its own, never the second of a double click
    JxClickAt(at);
    Pump();
  }
  void ClickButton(UINT id) {
    HWND window = ShownWindow();
    HWND button = window ? GetDlgItem(window, static_cast<int>(id)) : nullptr;
    ASSERT_NE(nullptr, button) << id;
    RECT r{};
    GetWindowRect(button, &r);
    ClickScreen(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  POINT Screen(int32_t x, int32_t y) {
    POINT p{x, y};
    ::ClientToScreen(View()->m_hWnd, &p);
    return p;
  }
  int32_t X(int32_t track, int32_t position) { return ViewSampleToX(&Track(track)->si_View[0], position); }
  int32_t RowY(int32_t track) {
    const SampleInfoView& row = Track(track)->si_View[0];
    return row.siv_Top + row.siv_Height / 2;
  }
  // Two seconds of picture, 160 x 120 at 25 frames a second, each frame its own grey.
  std::string Clip() {
    const std::string path = (media_ / "clip.avi").string();
    readerfix::VideoRecipe recipe;
    recipe.frames = 50;
    recipe.width = 160;
    recipe.height = 120;
    EXPECT_TRUE(readerfix::WriteVideo(path, recipe));
    return path;
  }
  // The movie switched to its timeline with the window's button, a clip dropped at its start.
  void TimelineWithAClip() {
    ClickButton(kTimelineButton);
    ASSERT_EQ(0, Movie()->pi_DrawMode);
    ASSERT_NE(nullptr, JxInputDropFiles(Screen(X(0, 0) + 4, RowY(0)), {Clip()}));
    Pump();
    ASSERT_EQ(1u, Objects(0).size());
  }
  // The edit screen's timeline with a flat grey picture dropped at its start
  // and the start marker half a second into it.
  PlayListEntry* GreyPictureInTheTimeline(int grey) override {
    SendMessage(main_, WM_COMMAND, ID_WORKSCREEN_FIRST + kWorkModeEdit, 0);
    Pump();
    EXPECT_EQ(kWorkModeEdit, GetWorkMode());
    ClickButton(kTimelineButton);
    const std::string path = (media_ / "grey.png").string();
    QImage picture(160, 120, QImage::Format_RGB32);
    picture.fill(qRgb(grey, grey, grey));
    EXPECT_TRUE(picture.save(QString::fromStdString(path)));
    EXPECT_NE(nullptr, JxInputDropFiles(Screen(X(0, 0) + 4, RowY(0)), {path}));
    Pump();
    if (Objects(0).size() != 1) return nullptr;
    for (int i = 0; i < 100 && Movie()->pi_RangeInfo.ri_Left < kRate / 2; ++i) Key(VK_RIGHT);
    Pump();
    return Objects(0)[0];
  }
  // The green of the monitor's picture at a point given in parts of its size.
  int MonitorGreen(double x, double y) override {
    CGraphics* monitor = GetVideoMonitor();
    if (!monitor || !monitor->GetPreviewWindow()) return -1;
    const QImage shown = JxReadWindowPixels(monitor->GetPreviewWindow()->m_hWnd, true);
    if (shown.isNull()) return -1;
    return qGreen(shown.pixel(static_cast<int>(x * (shown.width() - 1)), static_cast<int>(y * (shown.height() - 1))));
  }
  // A click on an object of the first track, a quarter second into it.
  void ClickObject(PlayListEntry* object) override {
    ClickScreen(Screen(X(0, object->ple_StartZeit + kRate / 4), RowY(0)));
  }
  // A command as the main window receives it from a menu.
  void Command(UINT id) override {
    SendMessage(main_, WM_COMMAND, id, 0);
    Pump();
  }
  ProjektInfo* TheMovie() override { return Movie(); }
  // An item of the menu bar's Edit menu, chosen with the keys: the menu opens
  // with a click on its button and the item is reached from its end.
  void ChooseFromEditMenu(int upPresses) {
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
    int idles = 0;
    JxOnMenuIdle([&](HWND) {
      if (idles++) return;  // the choice is queued once
      for (int i = 0; i < upPresses; ++i) {
        JxInputKey(VK_UP, true);
        JxInputKey(VK_UP, false);
      }
      JxInputKey(VK_RETURN, true);
      JxInputKey(VK_RETURN, false);
    });
    RECT r{};
    GetWindowRect(editButton, &r);
    ClickScreen(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    JxOnMenuIdle(nullptr);
    ASSERT_GT(idles, 0) << "the Edit menu opened";
  }
  // A click on the ruler band above the first track at a movie position.
  void ClickRuler(int32_t position) {
    const RECT& area = View()->GetViewRect(0);
    ClickScreen(Screen(X(0, position), area.top - 8));
  }
};

// A click picks the clip, a click on the ruler puts the play cursor at one
// second, T splits the clip there and Delete takes away the selected piece.
TEST_F(TimelineWalk, TSplitsTheClickedClipAtThePlayCursorAndDeleteRemovesIt) {
  TimelineWithAClip();
  ClickScreen(Screen(X(0, kRate / 4), RowY(0)));
  ASSERT_TRUE(Objects(0)[0]->ple_Flags & PLE_SELECTED) << "the click picks the clip";
  ClickRuler(kRate);
  ASSERT_NEAR(kRate, Movie()->pi_RangeInfo.ri_Left, kFrame);
  const int32_t cut = Movie()->pi_RangeInfo.ri_Left;
  ASSERT_TRUE(Objects(0)[0]->ple_Flags & PLE_SELECTED) << "the ruler click keeps the selection";

  Key('T');
  std::vector<PlayListEntry*> pieces = Objects(0);
  ASSERT_EQ(2u, pieces.size()) << "T splits the clip";
  EXPECT_EQ(cut, pieces[0]->ple_EndZeit);
  EXPECT_EQ(cut, pieces[1]->ple_StartZeit);

  // The second piece clicked and deleted with the key.
  ClickScreen(Screen(X(0, cut + kRate / 2), RowY(0)));
  ASSERT_TRUE(Objects(0)[1]->ple_Flags & PLE_SELECTED);
  ASSERT_FALSE(Objects(0)[0]->ple_Flags & PLE_SELECTED);
  Key(VK_DELETE);
  pieces = Objects(0);
  ASSERT_EQ(1u, pieces.size()) << "Delete removes the selected piece";
  EXPECT_EQ(0, pieces[0]->ple_StartZeit);
  EXPECT_EQ(cut, pieces[0]->ple_EndZeit);
  EXPECT_TRUE(IsWindow(View()->m_hWnd));
}

// The information bar follows the edits made with the keys and the mouse in
// the timeline: T splits the clip into two scenes, Delete takes the second
// piece and its second off the movie, and the piece dragged a second on
// lengthens the movie by as much.
class TimelineBarWalk : public TimelineWalk {};

TEST_F(TimelineBarWalk, TheInformationBarFollowsTheSplitTheDeleteAndTheDragOfAClip) {
  TimelineWithAClip();
  ASSERT_EQ("1", InfoBarText(ID_CHAPTERSIZE_STATIC)) << "the dropped clip is measured";
  ASSERT_EQ("0h:0m:2s", InfoBarText(ID_DISCTIME_STATIC));
  const std::string wholeSize = InfoBarText(ID_DISCSIZE_STATIC);
  ClickScreen(Screen(X(0, kRate / 4), RowY(0)));
  ClickRuler(kRate);
  Key('T');
  ASSERT_EQ(2u, Objects(0).size()) << "T splits the clip";
  EXPECT_EQ("2", InfoBarText(ID_CHAPTERSIZE_STATIC)) << "after the split";
  EXPECT_EQ("0h:0m:2s", InfoBarText(ID_DISCTIME_STATIC)) << "after the split";

  const int32_t cut = Objects(0)[1]->ple_StartZeit;
  ClickScreen(Screen(X(0, cut + kRate / 2), RowY(0)));
  Key(VK_DELETE);
  ASSERT_EQ(1u, Objects(0).size()) << "Delete takes the second piece";
  EXPECT_EQ("1", InfoBarText(ID_CHAPTERSIZE_STATIC)) << "after the delete";
  EXPECT_EQ("0h:0m:1s", InfoBarText(ID_DISCTIME_STATIC)) << "after the delete";
  EXPECT_NE(wholeSize, InfoBarText(ID_DISCSIZE_STATIC)) << "the disc holds half the clip";

  // Zoomed out, the timeline shows room behind the piece.
  ZoomOutActiveView(Movie(), true);
  Pump();
  ASSERT_LT(X(0, 3 * kRate / 2), View()->GetViewRect(0).right);
  Drag(Screen(X(0, kRate / 2), RowY(0)), Screen(X(0, 3 * kRate / 2), RowY(0)));
  ASSERT_NEAR(kRate, Objects(0)[0]->ple_StartZeit, 2 * kFrame) << "the piece is dragged a second on";
  EXPECT_EQ("0h:0m:2s", InfoBarText(ID_DISCTIME_STATIC)) << "after the drag";
}

// A crossfade set between two clips shortens the movie by its length; the
// next plain click in the view (a click on the ruler) brings the information
// bar to the movie's new length.
TEST_F(TimelineBarWalk, AClickInTheViewAfterACrossfadeShowsTheShorterMovie) {
  WriteProgramIniInt("Video Settings", "PreviewTransitions", 0);
  TimelineWithAClip();
  ASSERT_NE(nullptr, JxInputDropFiles(Screen(X(0, 2 * kRate) + 4, RowY(0)), {Clip()}));
  Pump();
  ASSERT_EQ(2u, Objects(0).size());
  ASSERT_EQ("0h:0m:4s", InfoBarText(ID_DISCTIME_STATIC)) << "two clips of two seconds";
  PlayListEntry* first = Objects(0)[0];
  ASSERT_TRUE(SetTransitionBetweenObjects(Movie(), first, 1, false));  // CrossFade
  Pump();
  ASSERT_EQ(kRate, first->ple_EndZeit - Objects(0)[1]->ple_StartZeit) << "a crossfade of one second";
  ClickRuler(kRate / 2);
  EXPECT_EQ("0h:0m:3s", InfoBarText(ID_DISCTIME_STATIC)) << "after the click on the ruler";
}

// Every release of the left button over the view measures the disc again:
// a click on the clip, one on the ruler and the drag of the clip each once.
int g_discMeasures = 0;
void CountDiscMeasure() { ++g_discMeasures; }

TEST_F(TimelineWalk, EveryReleaseOverTheViewMeasuresTheDisc) {
  TimelineWithAClip();
  ZoomOutActiveView(Movie(), true);
  Pump();
  ASSERT_LT(X(0, 3 * kRate / 2), View()->GetViewRect(0).right);
  InsertServices counting = GetInsertServices();
  counting.updateDiscFillLevel = CountDiscMeasure;
  const InsertServices installed = SetInsertServices(counting);
  g_discMeasures = 0;
  ClickScreen(Screen(X(0, kRate / 4), RowY(0)));
  ASSERT_TRUE(Objects(0)[0]->ple_Flags & PLE_SELECTED) << "the click picks the clip";
  const int afterClip = g_discMeasures;
  ClickRuler(kRate / 2);
  const int afterRuler = g_discMeasures;
  Drag(Screen(X(0, kRate / 4), RowY(0)), Screen(X(0, 5 * kRate / 4), RowY(0)));
  const int afterDrag = g_discMeasures;
  SetInsertServices(installed);
  EXPECT_EQ(1, afterClip) << "the click on the clip";
  EXPECT_EQ(2, afterRuler) << "the click on the ruler";
  ASSERT_NEAR(kRate, Objects(0)[0]->ple_StartZeit, 2 * kFrame) << "the clip is dragged a second on";
  EXPECT_EQ(3, afterDrag) << "the drag";
}

// A MIDI file dropped into the movie shown in its window sets the movie's
// tempo to the file's own (no tempo object lies in the movie yet).
TEST_F(TimelineWalk, AMidiFileDroppedIntoTheShownMovieGivesTheMovieItsTempo) {
  ClickButton(kTimelineButton);
  ASSERT_EQ(0, Movie()->pi_DrawMode);
  ASSERT_GT(std::abs(Movie()->pi_BPM - 100.0), 1.0) << "the new movie starts at another tempo";
  const std::filesystem::path path = media_ / "song.mid";
  using miditest::TrackBytes;
  miditest::WriteBytes(path, miditest::Smf(1, 480, {TrackBytes().Tempo(0, 600000).End(),  // 100 BPM
                                                    TrackBytes().At(480, {0x90, 60, 100}).At(960, {0x80, 60, 0}).End()}));
  ASSERT_NE(nullptr, JxInputDropFiles(Screen(X(0, 0) + 4, RowY(0)), {path.string()}));
  Pump();
  // The picture track takes no sound: the song goes to a track below it.
  EXPECT_TRUE(Objects(0).empty());
  std::vector<PlayListEntry*> placed;
  for (int32_t i = 1; Track(i); ++i)
    for (PlayListEntry* object : Objects(i)) placed.push_back(object);
  ASSERT_EQ(1u, placed.size());
  ProjektInfo* song = placed[0]->ple_SourceProjekt;
  ASSERT_NE(nullptr, song);
  EXPECT_TRUE(IsMidiProject(song));
  EXPECT_NEAR(Movie()->pi_BPM, 100.0, 1e-9);
}

// Ctrl+Shift+E saves the title picked in the timeline as a title template,
// where the save dialog is answered.
TEST_F(TimelineWalk, CtrlShiftESavesThePickedTitleAsATitleTemplate) {
  ClickButton(kTimelineButton);
  Command(34742);  // the Title Editor command puts a title into a movie that has none
  PlayListEntry* title = FindFirstTitleObject(Movie());
  ASSERT_NE(nullptr, title);
  int32_t row = -1;
  for (int32_t i = 0; Track(i) && row < 0; ++i)
    for (PlayListEntry* o : Objects(i))
      if (o == title) row = i;
  ASSERT_GE(row, 0);
  ClickScreen(Screen(X(row, title->ple_StartZeit + kRate / 4), RowY(row)));
  const std::filesystem::path target = media_ / "greeting.tfx";
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {target.string()}, 0}});
  JxInputKey(VK_CONTROL, true);
  JxInputKey(VK_SHIFT, true);
  Pump();
  Key('E');
  JxInputKey(VK_SHIFT, false);
  JxInputKey(VK_CONTROL, false);
  Pump();
  EXPECT_TRUE(std::filesystem::exists(target));
  JxScriptFileDialogAnswers({});
}

// An effect file of a video style dropped on a picture gives the picture the
// length the style's entry for the file asks for; a user's effect file the
// length the "translation.ini" beside it asks for.
TEST_F(TimelineWalk, AStylesEffectFileDroppedOnAPictureGivesItTheLengthItsStyleAsks) {
  PlayListEntry* picture = GreyPictureInTheTimeline(128);
  ASSERT_NE(nullptr, picture);
  const int32_t rate = Movie()->pi_Periods;
  const int32_t seconds = (picture->ple_EndZeit - picture->ple_StartZeit) / rate;
  // The style and effects folders are the test's own while it runs.
  struct Folders {
    std::string styles = ProgramSettings.StyleDirectory, effects = ProgramSettings.IFXDirectory;
    ~Folders() {
      SafeStrCopy(ProgramSettings.StyleDirectory, styles.c_str(), static_cast<int>(sizeof ProgramSettings.StyleDirectory));
      SafeStrCopy(ProgramSettings.IFXDirectory, effects.c_str(), static_cast<int>(sizeof ProgramSettings.IFXDirectory));
    }
  } kept;
  const std::filesystem::path styles = media_ / "styles", effects = media_ / "effects";
  std::filesystem::create_directories(styles / "Long");
  std::filesystem::create_directories(effects);
  SafeStrCopy(ProgramSettings.StyleDirectory, (styles.string() + "/").c_str(),
              static_cast<int>(sizeof ProgramSettings.StyleDirectory));
  SafeStrCopy(ProgramSettings.IFXDirectory, (effects.string() + "/").c_str(),
              static_cast<int>(sizeof ProgramSettings.IFXDirectory));
  std::ofstream(styles / "Long" / "style.ini") << "[Style]\nname=Long\n[1]\nname=Glow\ntype=5\nminlength="
                                                << seconds + 3 << "\nfile1=glow.cfx\n";
  std::ofstream(effects / "translation.ini") << "[shine]\nname=Shine\nminlength=" << seconds + 5 << "\n";
  struct Case {
    const char* what;
    std::filesystem::path file;
    int32_t length;
  };
  const Case cases[] = {
      {"a style's effect file", styles / "Long" / "glow.cfx", (seconds + 3) * rate},
      {"a user's effect file", effects / "shine.cfx", (seconds + 5) * rate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteObjectsAsTemplate(Movie(), {picture}, c.file.c_str(), true));
    ASSERT_NE(nullptr, JxInputDropFiles(Screen(X(0, picture->ple_StartZeit + kRate / 4), RowY(0)), {c.file.string()}));
    Pump();
    ASSERT_EQ(1u, Objects(0).size());
    EXPECT_EQ(c.length, Objects(0)[0]->ple_EndZeit - Objects(0)[0]->ple_StartZeit);
    picture = Objects(0)[0];
  }
  // The style met on the way stays loaded until the main frame closes.
  EXPECT_EQ(1, StyleCount());
  EndProgram();
  EXPECT_EQ(0, StyleCount());
}

// A click on the ruler moves the play cursor, and the monitor shows the
// movie's frame there, without playing; a drag along the ruler takes the
// picture along.
TEST_F(TimelineWalk, TheMonitorShowsTheFrameWhereTheRulerIsClicked) {
  TimelineWithAClip();
  CGraphics* monitor = GetVideoMonitor();
  ASSERT_NE(nullptr, monitor);
  ASSERT_NE(nullptr, monitor->GetPreviewWindow());
  const HWND preview = monitor->GetPreviewWindow()->m_hWnd;
  ASSERT_TRUE(IsWindowVisible(preview));
  std::string seen;
  // The frame number the monitor's picture shows (the clip's greys count its
  // frames, 28 greys over again), -1 for none.
  auto shown = [&] {
    const QImage picture = JxReadWindowPixels(preview, true);
    if (picture.isNull()) return -1;
    const QRgb centre = picture.pixel(picture.width() / 2, picture.height() / 2);
    seen = std::to_string(qRed(centre)) + "," + std::to_string(qGreen(centre)) + "," + std::to_string(qBlue(centre));
    if (qRed(centre) < 8 && qGreen(centre) < 8 && qBlue(centre) < 8) return -1;  // black
    return readerfix::FrameIndexOfGrey(qBlue(centre), qGreen(centre), qRed(centre));
  };
  for (int32_t at : {kRate, kRate / 2 + 3 * kFrame, 3 * kRate / 2}) {
    SCOPED_TRACE(at);
    ClickRuler(at);
    const int32_t cursor = Movie()->pi_RangeInfo.ri_Left;
    ASSERT_NEAR(at, cursor, kFrame);
    EXPECT_TRUE(jxtest::WaitFor(
        "the frame under the play cursor", [&] { return shown() == cursor / kFrame % 28; },
        [&] { return seen + " for frame " + std::to_string(cursor / kFrame % 28); }, [&] { Pump(); }));
  }
  // Pressed on the ruler at one second and dragged along it back to half a second.
  const RECT& area = View()->GetViewRect(0);
  const POINT from = Screen(X(0, kRate), area.top - 8), to = Screen(X(0, kRate / 2), area.top - 8);
  JxAdvanceClock(1000);
  JxMoveMouse(from);
  JxInputMouseButton(from, VK_LBUTTON, true);
  Pump();
  for (int i = 1; i <= 4; ++i) {
    JxAdvanceClock(60);
    JxMoveMouse(POINT{from.x + (to.x - from.x) * i / 4, from.y});
    Pump();
    const int32_t cursor = Movie()->pi_RangeInfo.ri_Left;
    EXPECT_TRUE(jxtest::WaitFor(
        "the frame under the dragged cursor", [&] { return shown() == cursor / kFrame % 28; },
        [&] { return seen + " for frame " + std::to_string(cursor / kFrame % 28); }, [&] { Pump(); }));
  }
  JxInputMouseButton(to, VK_LBUTTON, false);
  Pump();
  EXPECT_NEAR(kRate / 2, Movie()->pi_RangeInfo.ri_Left, kFrame);
}

// The timeline's scroll bar and its arrows lie in the strip under the
// tracks, inside the movie window's client area, and a click on the right
// arrow scrolls a zoomed-in timeline on.
TEST_F(TimelineWalk, TheScrollBarLiesInsideTheWindowAndItsArrowScrollsTheTimeline) {
  TimelineWithAClip();
  ZoomInActiveView(Movie(), true);
  ZoomInActiveView(Movie(), true);
  Pump();
  RECT client{};
  ::GetClientRect(View()->m_hWnd, &client);
  const RECT& tracks = View()->GetViewRect(0);
  const SampleInfoView& bar = Movie()->pi_ZoomView[kViewsPerProjekt + 0];
  const RECT barRect{bar.siv_Left, bar.siv_Top, bar.siv_Left + bar.siv_Width, bar.siv_Top + bar.siv_Height};
  EXPECT_GT(bar.siv_Height, 0);
  EXPECT_GE(barRect.top, tracks.bottom) << "under the tracks";
  EXPECT_LE(barRect.bottom, client.bottom) << "inside the client area";
  EXPECT_GE(barRect.left, client.left);
  EXPECT_LE(barRect.right, client.right);
  const Gadget* right = GetGadget(Movie(), GADGET_SCROLL_RIGHT, 0);
  ASSERT_NE(nullptr, right);
  EXPECT_GT(right->g_Height, 0);
  EXPECT_GE(right->g_Y, tracks.bottom);
  EXPECT_LE(right->g_Y + right->g_Height, client.bottom);
  EXPECT_LE(right->g_X + right->g_Width, client.right);
  SampleInfoView* shown = GetActiveZoomView(Movie());
  ASSERT_NE(nullptr, shown);
  const int32_t start = shown->siv_StartSample;
  ASSERT_LT(shown->siv_EndSample - shown->siv_StartSample, Movie()->pi_Size) << "zoomed in, the timeline can scroll";
  ClickScreen(Screen(right->g_X + right->g_Width / 2, right->g_Y + right->g_Height / 2));
  EXPECT_GT(GetActiveZoomView(Movie())->siv_StartSample, start) << "the arrow scrolls the timeline on";
}

// With a second movie open, Edit > Select all and Edit > Delete take every
// object out of the active movie; its window stays open with the empty movie,
// and Undo brings the objects back.
TEST_F(TimelineWalk, SelectAllAndDeleteFromTheEditMenuLeaveTheEmptyMovieOpen) {
  TimelineWithAClip();
  Chord(VK_CONTROL, 'N');
  ASSERT_EQ(2, SampleBase->sb_PLProjektCount) << "a second movie";
  ProjektInfo* movie = Movie();
  CBex4View* view = View();
  ASSERT_NE(nullptr, view);
  TimelineWithAClip();
  ASSERT_NE(nullptr, JxInputDropFiles(Screen(X(4, kRate), RowY(4)), {Clip()}));
  Pump();
  ASSERT_EQ(2u, Objects(0).size() + Objects(4).size());

  ChooseFromEditMenu(kSelectAllUp);
  for (int32_t track : {0, 4})
    for (PlayListEntry* object : Objects(track)) EXPECT_TRUE(object->ple_Flags & PLE_SELECTED) << "Select all";
  ChooseFromEditMenu(kDeleteUp);
  ASSERT_EQ(movie, Movie()) << "the movie stays the active one";
  ASSERT_TRUE(IsWindow(view->m_hWnd)) << "its window stays open";
  EXPECT_EQ(2, SampleBase->sb_PLProjektCount);
  EXPECT_EQ(0u, Objects(0).size() + Objects(4).size()) << "every object deleted";

  Chord(VK_CONTROL, 'Z');
  EXPECT_EQ(2u, Objects(0).size() + Objects(4).size()) << "Undo brings them back";
}

// Shift+S saves the movie under a new name: the Save as dialog asks for it
// and the movie is written there.
TEST_F(TimelineWalk, ShiftSSavesTheMovieAsANewFile) {
  TimelineWithAClip();
  const std::filesystem::path target = media_ / "Beach";
  JxClearFileDialogLog();
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {target.string()}, 0}});
  SetFocus(View()->m_hWnd);
  Chord(VK_SHIFT, 'S');
  ASSERT_EQ(1u, JxFileDialogLog().size()) << "the Save as dialog";
  EXPECT_TRUE(JxFileDialogLog()[0].save);
  EXPECT_TRUE(std::filesystem::exists(media_ / "Beach.LRF"));
  EXPECT_STREQ("Beach.LRF", Movie()->pi_FileName);
  JxScriptFileDialogAnswers({});
}

// A picked clip is what Ctrl+C and Ctrl+V copy: the copy lands at the play
// cursor, over the clip;
// the Edit menu's Cut takes the picked copy away and its Paste brings it back.
TEST_F(TimelineWalk, CtrlCAndCtrlVCopyThePickedClipToThePlayCursorAndEditCutTakesItAway) {
  TimelineWithAClip();
  PlayListEntry* clip = Objects(0)[0];
  const int32_t length = clip->ple_EndZeit - clip->ple_StartZeit;
  ClickScreen(Screen(X(0, kRate / 4), RowY(0)));
  ASSERT_TRUE(clip->ple_Flags & PLE_SELECTED);
  ClickRuler(kRate);
  const int32_t cursor = Movie()->pi_RangeInfo.ri_Left;
  ASSERT_NEAR(kRate, cursor, kFrame);
  // A warning that objects may overlap there is answered OK.
  SetCReqOpenedHook([](CReq& req) { PostMessage(GetDlgItem(req.GetSafeHwnd(), 197), BM_CLICK, 0, 0); });
  SetFocus(View()->m_hWnd);

  Chord(VK_CONTROL, 'C');
  Chord(VK_CONTROL, 'V');
  std::vector<PlayListEntry*> clips = Objects(0);
  ASSERT_EQ(2u, clips.size()) << "the copy";
  EXPECT_EQ(cursor, clips[1]->ple_StartZeit) << "at the play cursor";
  EXPECT_EQ(length, clips[1]->ple_EndZeit - clips[1]->ple_StartZeit) << "the whole clip";
  EXPECT_EQ(clip->ple_SourceSample, clips[1]->ple_SourceSample) << "of the same picture";
  ASSERT_TRUE(clips[1]->ple_Flags & PLE_SELECTED) << "the copy is the picked one";
  ASSERT_FALSE(clips[0]->ple_Flags & PLE_SELECTED);

  ChooseFromEditMenu(kCutUp);
  clips = Objects(0);
  ASSERT_EQ(1u, clips.size()) << "Edit > Cut takes the picked copy";
  EXPECT_EQ(0, clips[0]->ple_StartZeit);
  ChooseFromEditMenu(kPasteUp);
  EXPECT_EQ(2u, Objects(0).size()) << "Edit > Paste brings it back";
  SetCReqOpenedHook(nullptr);
}

// With nothing picked Ctrl+C copies the range between the play cursor and the
// end marker, and Ctrl+V inserts it at the play cursor.
TEST_F(TimelineWalk, WithNothingPickedCtrlCAndCtrlVCopyTheRange) {
  TimelineWithAClip();
  const int32_t length = Objects(0)[0]->ple_EndZeit;
  ClickScreen(Screen(X(0, kRate / 4), RowY(3)));
  ASSERT_FALSE(Objects(0)[0]->ple_Flags & PLE_SELECTED) << "a click beside the clip picks nothing";
  ASSERT_EQ(0, Movie()->pi_RangeInfo.ri_Left);
  ASSERT_EQ(length, Movie()->pi_RangeInfo.ri_Right) << "the range: the whole clip";
  SetFocus(View()->m_hWnd);
  Chord(VK_CONTROL, 'C');
  ClickRuler(kRate);
  ASSERT_NEAR(kRate, Movie()->pi_RangeInfo.ri_Left, kFrame);
  Chord(VK_CONTROL, 'V');
  const std::vector<PlayListEntry*> clips = Objects(0);
  ASSERT_EQ(3u, clips.size()) << "the clip parted at the cursor, the range inserted between";
  EXPECT_EQ(2 * length, clips[2]->ple_EndZeit) << "what followed the cursor moved on";
}

// With the play cursor moved onto the range's end marker there is no range:
// the two markers lie on one another. A press on it takes the cursor,
// which goes left as well as right.
TEST_F(TimelineWalk, APressOnThePlayCursorsMarkerDragsTheCursorBothWays) {
  TimelineWithAClip();
  const RECT& area = View()->GetViewRect(0);
  const int32_t y = area.top - 8;
  auto drag = [&](int32_t fromX, int32_t toX) { Drag(Screen(fromX, y), Screen(toX, y)); };
  const int32_t end = Movie()->pi_RangeInfo.ri_Right;
  ASSERT_GT(end, 3 * kRate / 2);
  // A press on the ruler away from the markers takes the cursor there too.
  drag(X(0, kRate / 2), X(0, end));
  ASSERT_EQ(end, Movie()->pi_RangeInfo.ri_Left);
  ASSERT_EQ(Movie()->pi_RangeInfo.ri_Left, Movie()->pi_RangeInfo.ri_Right) << "no range";
  for (int32_t to : {kRate / 2, 3 * kRate / 2}) {
    SCOPED_TRACE(to);
    drag(X(0, Movie()->pi_RangeInfo.ri_Left), X(0, to));
    EXPECT_NEAR(to, Movie()->pi_RangeInfo.ri_Left, kFrame) << "the cursor follows";
  }
}

// Going from the record screen the program starts in to the edit screen
// (the tool bar's Edit button) keeps the movie window active; there a clip
// picked and deleted with its object menu goes, and the movie's window
// stays, with another movie open beside it.
TEST_F(TimelineWalk, InTheEditScreenTheObjectMenusDeleteTakesTheClip) {
  ASSERT_EQ(kWorkModeRecord, GetWorkMode());
  CBex4View* before = View();
  ASSERT_NE(nullptr, before);
  SendMessage(main_, WM_COMMAND, ID_WORKSCREEN_FIRST + kWorkModeEdit, 0);
  Pump();
  ASSERT_EQ(kWorkModeEdit, GetWorkMode());
  ASSERT_EQ(before, View()) << "the movie window is still the active one";
  TimelineWithAClip();
  Chord(VK_CONTROL, 'N');
  ASSERT_EQ(2, SampleBase->sb_PLProjektCount);
  TimelineWithAClip();
  CBex4View* view = View();
  const POINT at = Screen(X(0, kRate / 4), RowY(0));
  ClickScreen(at);
  ASSERT_TRUE(Objects(0)[0]->ple_Flags & PLE_SELECTED);
  UINT menu = 0;
  JxOnMenuIdle([&](HWND) {
    if (menu) return;
    menu = GetOpenArrangerMenuId();
    for (int i = 0; i < 5; ++i) {  // Delete, the fifth item
      JxInputKey(VK_DOWN, true);
      JxInputKey(VK_DOWN, false);
    }
    JxInputKey(VK_RETURN, true);
    JxInputKey(VK_RETURN, false);
  });
  JxAdvanceClock(1000);
  JxClickAt(at, VK_RBUTTON);
  JxOnMenuIdle(nullptr);
  Pump();
  ASSERT_EQ(1011u, menu) << "the clip's object menu";
  EXPECT_EQ(0u, Objects(0).size()) << "the clip is deleted";
  EXPECT_TRUE(IsWindow(view->m_hWnd)) << "the movie's window stays";
  EXPECT_EQ(2, SampleBase->sb_PLProjektCount);
}

// In the edit screen two clips end to end get a crossfade from the second
// clip's object menu (Transition > CrossFade): the second clip moves a
// second to the left, and the monitor shows, half way through the fade, a
// picture between the first clip's frame and the second's.
// A clip brightened by its object's effect shows brighter on the monitor,
// and a still exported from the monitor's frame is brightened alike.
TEST_F(TimelineWalk, AnObjectsBrightnessShowsOnTheMonitorAndInAStillExportedFromIt) {
  TimelineWithAClip();
  PlayListEntry* clip = Objects(0)[0];
  constexpr int32_t kBrightness = 8000;
  clip->ple_EffectValues[RFX_BRIGHTNESS] = kBrightness;
  SFXSetActive(clip, RFX_BRIGHTNESS);
  for (int i = 0; i < 100 && Movie()->pi_RangeInfo.ri_Left < kRate / 2; ++i) Key(VK_RIGHT);
  const int32_t marker = Movie()->pi_RangeInfo.ri_Left;
  ASSERT_GE(marker, kRate / 2);
  ASSERT_LT(marker, clip->ple_EndZeit);
  Pump();
  // The clip's own grey at the marker (16 + 8 n in studio range), and that
  // grey through the brightness curve above 1.0.
  const double grey = (8.0 * ((marker / kFrame) % 28)) * 255.0 / 219.0;
  const double gain = kBrightness / 32768.0 + 1.0;
  const double brightened = (gain - 1.0) * 256.0 + grey * (2.0 - gain);
  ASSERT_GT(brightened - grey, 20.0) << "a brightness the eye sees";

  CGraphics* monitor = GetVideoMonitor();
  ASSERT_NE(nullptr, monitor);
  ASSERT_NE(nullptr, monitor->GetPreviewWindow());
  const QImage shown = JxReadWindowPixels(monitor->GetPreviewWindow()->m_hWnd, true);
  ASSERT_FALSE(shown.isNull());
  EXPECT_NEAR(brightened, qGreen(shown.pixel(shown.width() / 2, shown.height() / 2)), 6.0)
      << "the clip's grey is " << grey;

  const std::string still = (media_ / "still.bmp").string();
  ASSERT_EQ(S_OK, ExportStillPictureTo(Movie(), still, SIZE{160, 120}, 4.0 / 3.0, false));
  const QImage exported(QString::fromStdString(still));
  ASSERT_FALSE(exported.isNull());
  EXPECT_NEAR(brightened, qGreen(exported.pixel(exported.width() / 2, exported.height() / 2)), 6.0)
      << "the clip's grey is " << grey;
}

TEST_F(TimelineWalk, ACrossfadeFromTheObjectMenuMixesBothClipsOnTheMonitor) {
  SendMessage(main_, WM_COMMAND, ID_WORKSCREEN_FIRST + kWorkModeEdit, 0);
  Pump();
  ASSERT_EQ(kWorkModeEdit, GetWorkMode());
  // The transition is set without its preview playing.
  WriteProgramIniInt("Video Settings", "PreviewTransitions", 0);
  TimelineWithAClip();
  ASSERT_NE(nullptr, JxInputDropFiles(Screen(X(0, 2 * kRate) + 4, RowY(0)), {Clip()}));
  Pump();
  ASSERT_EQ(2u, Objects(0).size());
  PlayListEntry* first = Objects(0)[0];
  PlayListEntry* second = Objects(0)[1];
  ASSERT_EQ(first->ple_EndZeit, second->ple_StartZeit) << "end to end, a cut";
  const POINT at = Screen(X(0, second->ple_StartZeit + kRate / 2), RowY(0));
  ClickScreen(at);
  ASSERT_TRUE(second->ple_Flags & PLE_SELECTED);
  UINT menu = 0;
  // Transition lies seven steps down (the owner-drawn separator takes a step of the arrow keys);
  // CrossFade is the second item of its sub-menu.
  const std::vector<int> keys = {VK_DOWN, VK_DOWN, VK_DOWN,  VK_DOWN, VK_DOWN,
                                 VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN};
  size_t pressed = 0;
  JxOnMenuIdle([&](HWND) {
    if (!menu) menu = GetOpenArrangerMenuId();
    if (pressed >= keys.size()) return;
    JxInputKey(keys[pressed], true);
    JxInputKey(keys[pressed], false);
    ++pressed;
  });
  JxAdvanceClock(1000);
  JxClickAt(at, VK_RBUTTON);
  JxOnMenuIdle(nullptr);
  Pump();
  ASSERT_EQ(1011u, menu) << "the clip's object menu";
  ASSERT_EQ(2u, Objects(0).size());
  EXPECT_EQ(kRate, first->ple_EndZeit - second->ple_StartZeit) << "a crossfade of one second";
  EXPECT_EQ(kRate, second->ple_StartOffset);
  EXPECT_EQ(kRate, first->ple_EndOffset);

  // The start marker half way through the fade, a frame at a time.
  const int32_t middle = second->ple_StartZeit + kRate / 2;
  for (int i = 0; i < 100 && Movie()->pi_RangeInfo.ri_Left < middle; ++i) Key(VK_RIGHT);
  const int32_t marker = Movie()->pi_RangeInfo.ri_Left;
  ASSERT_GE(marker, middle);
  ASSERT_LT(marker, first->ple_EndZeit);
  Pump();
  CGraphics* monitor = GetVideoMonitor();
  ASSERT_NE(nullptr, monitor);
  ASSERT_NE(nullptr, monitor->GetPreviewWindow());
  const QImage picture = JxReadWindowPixels(monitor->GetPreviewWindow()->m_hWnd, true);
  ASSERT_FALSE(picture.isNull());
  const QRgb centre = picture.pixel(picture.width() / 2, picture.height() / 2);
  // Each clip's frames have their own grey (16 + 8 n in studio range).
  auto grey = [](int32_t frame) { return (8.0 * (frame % 28)) * 255.0 / 219.0; };
  const double outgoing = grey(marker / kFrame);
  const double incoming = grey((marker - second->ple_StartZeit) / kFrame);
  const double weight = static_cast<double>(marker - second->ple_StartZeit) / kRate;
  const double mixed = outgoing * (1.0 - weight) + incoming * weight;
  const int shown = qGreen(centre);
  EXPECT_NEAR(mixed, shown, 6.0) << "the first clip's " << outgoing << " and the second's " << incoming;
  EXPECT_GT(std::abs(shown - outgoing), 8.0) << "not the first clip alone";
  EXPECT_GT(std::abs(shown - incoming), 8.0) << "not the second clip alone";
}

// One of the program's JXV wipes set between two clips: the wipe comes in as
// an alpha transition object spanning the clips' overlap, its picture read
// from the JXV file, and the information bar still counts two scenes.
TEST_F(TimelineWalk, AJxvWipeBetweenTwoClipsBecomesTheirAlphaTransitionObject) {
  const std::string wipe = TransitionsFolder() + "Wipes/wipe-up.jxv";
  if (!std::filesystem::exists(wipe)) GTEST_SKIP() << "the program folder has no transitions (made with ffmpeg)";
  TimelineWithAClip();
  ASSERT_NE(nullptr, JxInputDropFiles(Screen(X(0, 2 * kRate) + 4, RowY(0)), {Clip()}));
  Pump();
  ASSERT_EQ(2u, Objects(0).size());
  PlayListEntry* first = Objects(0)[0];
  PlayListEntry* second = Objects(0)[1];
  ASSERT_TRUE(ApplyTransitionFileToObject(Movie(), first, wipe.c_str()));
  Pump();
  ASSERT_EQ(3u, Objects(0).size());
  PlayListEntry* between = Objects(0)[1];
  EXPECT_EQ(second, Objects(0)[2]);
  EXPECT_TRUE(between->ple_Flags2 & PLE2_TRANSITION);
  EXPECT_TRUE(between->ple_Flags & PLE_ALPHA_TRANSITION);
  EXPECT_EQ(second->ple_StartZeit, between->ple_StartZeit);
  EXPECT_EQ(first->ple_EndZeit, between->ple_EndZeit) << "the wipe spans the overlap";
  EXPECT_GT(first->ple_EndZeit - second->ple_StartZeit, 0);
  EXPECT_EQ(TRANS_ALPHA, GetObjectTransitionKind(first, nullptr));
  // The next click in the view measures the disc: the wipe is no scene.
  ClickRuler(kRate / 2);
  EXPECT_EQ("2", InfoBarText(ID_CHAPTERSIZE_STATIC)) << "two clips and the wipe between them";
}

// An effect file dropped on a clip, with a JXV of its name beside it in the
// transitions folder, is a pair: the JXV comes in as the wipe into the next
// clip, which takes the effect file's envelope and effect switches, its
// envelope following the wipe; a cut in the wipe's place takes them off again.
TEST_F(TimelineWalk, APairsEffectFileBringsItsWipeAndPutsItsEnvelopeOnTheNextClip) {
  const std::string wipe = TransitionsFolder() + "Wipes/wipe-up.jxv";
  if (!std::filesystem::exists(wipe)) GTEST_SKIP() << "the program folder has no transitions (made with ffmpeg)";
  TimelineWithAClip();
  ASSERT_NE(nullptr, JxInputDropFiles(Screen(X(0, 2 * kRate) + 4, RowY(0)), {Clip()}));
  Pump();
  ASSERT_EQ(2u, Objects(0).size());
  PlayListEntry* first = Objects(0)[0];
  PlayListEntry* second = Objects(0)[1];

  // A transitions folder of the test's with the pair: the program's wipe as
  // "star.jxv" and an effect file "star.cfx" holding an x-position envelope.
  const std::filesystem::path slides = media_ / "slides";
  std::filesystem::create_directories(slides / "Pairs");
  std::filesystem::copy_file(wipe, slides / "Pairs" / "star.jxv");
  const std::string cfx = (slides / "Pairs" / "star.cfx").string();
  ASSERT_NE(nullptr, AddRubberPoint(first, RFX_X_POSITION, first->ple_StartSample, 100, 0, false));
  ASSERT_NE(nullptr, AddRubberPoint(first, RFX_X_POSITION, first->ple_StartSample + kRate / 2, 300, 0, false));
  RFXSetActive(first, RFX_X_POSITION);
  ASSERT_TRUE(WriteObjectsAsTemplate(Movie(), {first}, cfx.c_str(), true));
  FreeRubberBandList(first);
  RFXSetPassive(first, RFX_X_POSITION);
  // The program's own transitions folder comes back however the test ends.
  struct Slides {
    explicit Slides(const std::string& folder) : kept(ProgramSettings.SlideDirectory) { Use(folder, folder); }
    ~Slides() { Use(kept, ""); }
    static void Use(const std::string& setting, const std::string& lists) {
      SafeStrCopy(ProgramSettings.SlideDirectory, setting.c_str(), static_cast<int>(sizeof ProgramSettings.SlideDirectory));
      SetTransitionFoldersForTest(lists, "");
      FreeTransitionLists();
    }
    std::string kept;
  } pairFolder(slides.string() + "/");

  EXPECT_EQ(1, ApplyEffectTemplateFile(first, cfx.c_str()));
  Pump();
  ASSERT_EQ(3u, Objects(0).size());
  PlayListEntry* between = Objects(0)[1];
  EXPECT_TRUE(between->ple_Flags & PLE_ALPHA_TRANSITION);
  EXPECT_EQ(TRANS_ALPHA, GetObjectTransitionKind(first, nullptr));
  const int32_t overlap = first->ple_EndZeit - second->ple_StartZeit;
  EXPECT_GT(overlap, 0);
  EXPECT_EQ(overlap, GetCompanionTransitionLength(second));
  EXPECT_EQ(0, GetCompanionTransitionLength(first)) << "nothing in front of the first clip";
  // The next clip carries the envelope, marked to follow the transition, and
  // the switch that makes it heard; the clip the file was dropped on does not.
  RubberBand* band = FindRubberBand(second, RFX_X_POSITION, false);
  ASSERT_NE(nullptr, band);
  EXPECT_TRUE(band->rb_Flags & RB_FOLLOW_TRANSITION);
  EXPECT_EQ(300, GetLastPointValue(second, RFX_X_POSITION));
  EXPECT_TRUE(RFXIsActive(second, RFX_X_POSITION));
  EXPECT_EQ(nullptr, FindRubberBand(first, RFX_X_POSITION, false));

  // A cut instead of the wipe: the pair's effects leave the next clip.
  CTransitionInfo cut;
  cut.SetType(TRANS_CUT, nullptr);
  ASSERT_TRUE(SetObjectTransition(Movie(), first, &cut, false));
  Pump();
  EXPECT_EQ(nullptr, FindRubberBand(second, RFX_X_POSITION, false));
  EXPECT_EQ(0, GetCompanionTransitionLength(second));
}

// In the edit screen two clips end to end get the program's 3D tile flip from
// the second clip's object menu (Transition > 3D transitions > Flipping
// tiles): a transition object of that file comes in over their overlap and,
// made a second long, half way through it the monitor shows the second clip on the tiles at the
// top left, already turned, and the first clip on those at the bottom right.
TEST_F(TimelineWalk, AThreeDTransitionFromTheObjectMenuFlipsItsTilesOnTheMonitor) {
  const std::string tiles = TransitionsFolder() + "3D/tiles.t3d";
  if (!std::filesystem::exists(tiles)) GTEST_SKIP() << "the program folder has no transitions (made with ffmpeg)";
  SendMessage(main_, WM_COMMAND, ID_WORKSCREEN_FIRST + kWorkModeEdit, 0);
  Pump();
  ASSERT_EQ(kWorkModeEdit, GetWorkMode());
  WriteProgramIniInt("Video Settings", "PreviewTransitions", 0);
  TimelineWithAClip();
  ASSERT_NE(nullptr, JxInputDropFiles(Screen(X(0, 2 * kRate) + 4, RowY(0)), {Clip()}));
  Pump();
  ASSERT_EQ(2u, Objects(0).size());
  PlayListEntry* first = Objects(0)[0];
  PlayListEntry* second = Objects(0)[1];
  const POINT at = Screen(X(0, second->ple_StartZeit + kRate / 2), RowY(0));
  ClickScreen(at);
  ASSERT_TRUE(second->ple_Flags & PLE_SELECTED);
  // The place of the tile flip among the 3D folder's files, as the menu lists them.
  ThreeDFilesList().Rebuild();
  int tilesAt = -1, n = 0;
  for (const TransitionFileEntry& e : ThreeDFilesList().Entries()) {
    if (e.groupName != "3D") continue;
    if (e.fileName == "tiles.t3d") tilesAt = n;
    ++n;
  }
  ASSERT_GE(tilesAt, 0);
  // Transition, then in its sub-menu past the fades, the presets and the
  // alpha wipes' folder (separators take a step) to the 3D folder.
  std::vector<int> keys(7, VK_DOWN);
  keys.push_back(VK_RIGHT);
  keys.insert(keys.end(), 9, VK_DOWN);
  keys.push_back(VK_RIGHT);
  keys.insert(keys.end(), static_cast<size_t>(tilesAt), VK_DOWN);
  keys.push_back(VK_RETURN);
  size_t pressed = 0;
  JxOnMenuIdle([&](HWND) {
    if (pressed >= keys.size()) return;
    JxInputKey(keys[pressed], true);
    JxInputKey(keys[pressed], false);
    ++pressed;
  });
  JxAdvanceClock(1000);
  JxClickAt(at, VK_RBUTTON);
  JxOnMenuIdle(nullptr);
  Pump();
  ASSERT_EQ(3u, Objects(0).size()) << "a transition object between the clips";
  PlayListEntry* between = Objects(0)[1];
  EXPECT_TRUE(between->ple_Flags2 & PLE2_TRANSITION);
  int32_t index = -1;
  EXPECT_EQ(TRANS_3D, GetObjectTransitionKind(first, &index));
  EXPECT_EQ(second->ple_StartZeit, between->ple_StartZeit);
  EXPECT_EQ(first->ple_EndZeit, between->ple_EndZeit);
  // A second long, so that the clips' frames at one place differ by 25 (three greys).
  ASSERT_TRUE(SetObjectTransitionLength(Movie(), first, kRate, true));
  Pump();
  ASSERT_EQ(3u, Objects(0).size());
  between = Objects(0)[1];
  EXPECT_EQ(TRANS_3D, GetObjectTransitionKind(first, nullptr));
  ASSERT_EQ(kRate, between->ple_EndZeit - between->ple_StartZeit);
  EXPECT_EQ(second->ple_StartZeit, between->ple_StartZeit);

  const int32_t middle = between->ple_StartZeit + (between->ple_EndZeit - between->ple_StartZeit) / 2;
  for (int i = 0; i < 100 && Movie()->pi_RangeInfo.ri_Left < middle; ++i) Key(VK_RIGHT);
  const int32_t marker = Movie()->pi_RangeInfo.ri_Left;
  ASSERT_GE(marker, middle);
  ASSERT_LT(marker, middle + 2 * kFrame);
  Pump();
  CGraphics* monitor = GetVideoMonitor();
  ASSERT_NE(nullptr, monitor);
  ASSERT_NE(nullptr, monitor->GetPreviewWindow());
  const QImage picture = JxReadWindowPixels(monitor->GetPreviewWindow()->m_hWnd, true);
  ASSERT_FALSE(picture.isNull());
  auto grey = [](int32_t frame) { return (8.0 * (frame % 28)) * 255.0 / 219.0; };
  const double outgoing = grey(marker / kFrame);
  const double incoming = grey((marker - second->ple_StartZeit) / kFrame);
  ASSERT_GT(std::abs(outgoing - incoming), 16.0);
  // The centres of the top left and the bottom right tile of 8 x 6.
  const int w = picture.width(), h = picture.height();
  EXPECT_NEAR(incoming, qGreen(picture.pixel(w / 16, h / 12)), 6.0) << "a turned tile shows the second clip";
  EXPECT_NEAR(outgoing, qGreen(picture.pixel(w - w / 16, h - h / 12)), 6.0) << "a tile yet to turn, the first";
}

// A crossfade of a second between two clips becomes one of the program's
// alpha wipes from the object menu: the wipe takes the length of its video
// (two seconds) as far as the clips leave room, not the crossfade's second.
TEST_F(TimelineWalk, AnAlphaWipeFromTheObjectMenuTakesItsVideosLength) {
  const std::string wipe = TransitionsFolder() + "Wipes/wipe-up.jxv";
  if (!std::filesystem::exists(wipe)) GTEST_SKIP() << "the program folder has no transitions (made with ffmpeg)";
  SendMessage(main_, WM_COMMAND, ID_WORKSCREEN_FIRST + kWorkModeEdit, 0);
  Pump();
  WriteProgramIniInt("Video Settings", "PreviewTransitions", 0);
  TimelineWithAClip();
  ASSERT_NE(nullptr, JxInputDropFiles(Screen(X(0, 2 * kRate) + 4, RowY(0)), {Clip()}));
  Pump();
  ASSERT_EQ(2u, Objects(0).size());
  PlayListEntry* first = Objects(0)[0];
  PlayListEntry* second = Objects(0)[1];
  CTransitionInfo crossfade;
  ASSERT_TRUE(crossfade.SetType(TRANS_CROSSFADE, nullptr));
  ASSERT_TRUE(crossfade.ApplyToObject(first, kRate, false));
  Pump();
  ASSERT_EQ(kRate, first->ple_EndZeit - second->ple_StartZeit);
  const POINT at = Screen(X(0, second->ple_StartZeit + kRate / 2), RowY(0));
  ClickScreen(at);
  ASSERT_TRUE(second->ple_Flags & PLE_SELECTED);
  // The wipe's place in the wipes' folder, as the menu lists it.
  int wipeAt = -1, n = 0;
  for (const TransitionFileEntry& e : AlphaFilesList().Entries()) {
    if (e.groupName != "Wipes") continue;
    if (e.fileName == "wipe-up.jxv") wipeAt = n;
    ++n;
  }
  ASSERT_GE(wipeAt, 0);
  std::vector<int> keys(7, VK_DOWN);
  keys.push_back(VK_RIGHT);
  keys.insert(keys.end(), 8, VK_DOWN);  // past the fades and presets to the wipes' folder
  keys.push_back(VK_RIGHT);
  keys.insert(keys.end(), static_cast<size_t>(wipeAt), VK_DOWN);
  keys.push_back(VK_RETURN);
  size_t pressed = 0;
  JxOnMenuIdle([&](HWND) {
    if (pressed >= keys.size()) return;
    JxInputKey(keys[pressed], true);
    JxInputKey(keys[pressed], false);
    ++pressed;
  });
  JxAdvanceClock(1000);
  JxClickAt(at, VK_RBUTTON);
  JxOnMenuIdle(nullptr);
  Pump();
  ASSERT_EQ(3u, Objects(0).size()) << "the wipe's object between the clips";
  PlayListEntry* between = Objects(0)[1];
  EXPECT_TRUE(between->ple_Flags & PLE_ALPHA_TRANSITION);
  EXPECT_EQ(TRANS_ALPHA, GetObjectTransitionKind(first, nullptr));
  // Its video is the matte over the whole grey ramp, black the first clip.
  EXPECT_EQ(0, between->ple_AlphaLumaRange[0]);
  EXPECT_EQ(100, between->ple_AlphaLumaRange[1]);
  const int32_t overlap = first->ple_EndZeit - second->ple_StartZeit;
  // Two clips of two seconds leave room for two seconds less a frame at each side.
  EXPECT_GT(overlap, 2 * kRate - 3 * kFrame);
  EXPECT_LE(overlap, 2 * kRate);
  EXPECT_EQ(overlap, between->ple_EndZeit - between->ple_StartZeit);
}

// "Rotate right" turns the selected picture on the monitor: a picture that
// darkens towards its top shows, turned right, upright in the frame and
// darker towards the right; Ctrl+Z takes the turn back, and "Mirror
// vertically" then shows it upside down.
TEST_F(TimelineWalk, RotateRightTurnsTheSelectedPictureOnTheMonitor) {
  constexpr UINT kRotateRight = 33584;
  SendMessage(main_, WM_COMMAND, ID_WORKSCREEN_FIRST + kWorkModeEdit, 0);
  Pump();
  ASSERT_EQ(kWorkModeEdit, GetWorkMode());
  ClickButton(kTimelineButton);
  ASSERT_EQ(0, Movie()->pi_DrawMode);
  const std::string ramp = (media_ / "ramp.png").string();
  QImage picture(160, 120, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(2 * y, 2 * y, 2 * y));
  ASSERT_TRUE(picture.save(QString::fromStdString(ramp)));
  ASSERT_NE(nullptr, JxInputDropFiles(Screen(X(0, 0) + 4, RowY(0)), {ramp}));
  Pump();
  ASSERT_EQ(1u, Objects(0).size());
  PlayListEntry* clip = Objects(0)[0];
  for (int i = 0; i < 100 && Movie()->pi_RangeInfo.ri_Left < kRate / 2; ++i) Key(VK_RIGHT);
  ASSERT_LT(Movie()->pi_RangeInfo.ri_Left, clip->ple_EndZeit);
  Pump();
  CGraphics* monitor = GetVideoMonitor();
  ASSERT_NE(nullptr, monitor);
  ASSERT_NE(nullptr, monitor->GetPreviewWindow());
  auto shown = [&] { return JxReadWindowPixels(monitor->GetPreviewWindow()->m_hWnd, true); };
  const QImage before = shown();
  ASSERT_FALSE(before.isNull());
  const int w = before.width(), h = before.height();
  auto green = [](const QImage& image, int x, int y) { return qGreen(image.pixel(x, y)); };
  // Upright: darker at the top, one grey across a row.
  EXPECT_GT(green(before, w / 2, h - h / 10) - green(before, w / 2, h / 10), 60);
  EXPECT_NEAR(green(before, w / 10, h / 2), green(before, w - w / 10, h / 2), 6);

  const POINT at = Screen(X(0, clip->ple_StartZeit + kRate / 4), RowY(0));
  ClickScreen(at);
  ASSERT_TRUE(clip->ple_Flags & PLE_SELECTED);
  // The command of the menus' "Rotate right", as the main window receives it.
  SendMessage(main_, WM_COMMAND, kRotateRight, 0);
  Pump();
  EXPECT_EQ(1u, clip->ple_Rotation & PLE_ROTATION_MASK) << "a quarter turn to the right";

  // Turned right, the top went to the right: darker there, one grey down a
  // column, and the upright picture leaves the frame's sides black.
  const QImage after = shown();
  ASSERT_FALSE(after.isNull());
  ASSERT_EQ(w, after.width());
  EXPECT_GT(green(after, w / 2 - w / 5, h / 2) - green(after, w / 2 + w / 5, h / 2), 60);
  EXPECT_NEAR(green(after, w / 2, h / 10), green(after, w / 2, h - h / 10), 6);
  EXPECT_LT(green(after, w / 20, h / 2), 8);
  EXPECT_LT(green(after, w - w / 20, h / 2), 8);

  // Ctrl+Z takes the turn back, and the monitor shows the upright picture again.
  Chord(VK_CONTROL, 'Z');
  ASSERT_EQ(1u, Objects(0).size());
  clip = Objects(0)[0];
  EXPECT_EQ(0u, clip->ple_Rotation & PLE_ROTATION_MASK);
  Pump();
  const QImage undone = shown();
  ASSERT_FALSE(undone.isNull());
  EXPECT_GT(green(undone, w / 2, h - h / 10) - green(undone, w / 2, h / 10), 60);
  EXPECT_NEAR(green(undone, w / 10, h / 2), green(undone, w - w / 10, h / 2), 6);

  // "Mirror vertically" puts the picture's dark top at the bottom.
  constexpr UINT kMirrorVertically = 33447;
  ClickScreen(Screen(X(0, clip->ple_StartZeit + kRate / 4), RowY(0)));
  ASSERT_TRUE(clip->ple_Flags & PLE_SELECTED);
  SendMessage(main_, WM_COMMAND, kMirrorVertically, 0);
  Pump();
  const QImage mirrored = shown();
  ASSERT_FALSE(mirrored.isNull());
  EXPECT_GT(green(mirrored, w / 2, h / 10) - green(mirrored, w / 2, h - h / 10), 60);
  EXPECT_NEAR(green(mirrored, w / 10, h / 2), green(mirrored, w - w / 10, h / 2), 6);
}

// The size and position dialog, answered while it runs modally: the x box
// gets the number typed and is left, then OK.
struct SizePositionAnswer {
  std::string x;
  int step = 0;
  bool answered = false;
};
SizePositionAnswer g_sizePositionAnswer;

void AnswerSizePosition(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = ::GetActiveWindow();
  CWnd* wnd = dialog ? CWnd::FromHandlePermanent(dialog) : nullptr;
  if (!dynamic_cast<CDlgVideoSizePosition*>(wnd)) return;
  SizePositionAnswer& a = g_sizePositionAnswer;
  if (a.step++ == 0) {
    CWnd* edit = wnd->GetDlgItem(CDlgVideoSizePosition::kEditX);
    if (!edit) return;
    edit->SetFocus();
    edit->SendMessage(EM_SETSEL, 0, -1);
    JxTypeText(a.x);
    wnd->GetDlgItem(CDlgVideoSizePosition::kAngle)->SetFocus();
    return;
  }
  ::KillTimer(nullptr, id);
  a.answered = true;
  ::PostMessage(dialog, WM_COMMAND, IDOK, 0);
}

// "Size and position..." from the main window on the selected picture: the
// x typed into the dialog moves the picture to the frame's right half, and
// the monitor shows it there with black on its left.
TEST_F(TimelineWalk, SizeAndPositionMovesTheSelectedPictureOnTheMonitor) {
  constexpr UINT kSizePosition = 34306;
  PlayListEntry* object = GreyPictureInTheTimeline(150);
  ASSERT_NE(nullptr, object);
  ClickScreen(Screen(X(0, object->ple_StartZeit + kRate / 4), RowY(0)));
  ASSERT_TRUE(object->ple_Flags & PLE_SELECTED);
  EXPECT_NEAR(150, MonitorGreen(0.25, 0.5), 8) << "the picture fills the frame";

  const SIZE frame = GetProjectRenderResolution(Movie());
  ASSERT_GT(frame.cx, 0);
  g_sizePositionAnswer = {std::to_string(frame.cx / 2)};
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 30, AnswerSizePosition);
  SendMessage(main_, WM_COMMAND, kSizePosition, 0);
  ::KillTimer(nullptr, timer);
  Pump();
  ASSERT_TRUE(g_sizePositionAnswer.answered) << "the dialog opened";

  EXPECT_LT(MonitorGreen(0.25, 0.5), 8) << "the frame's left half is empty";
  EXPECT_NEAR(150, MonitorGreen(0.75, 0.5), 8) << "the picture in the right half";
}

// The selected picture's video effects saved with the main window's command
// into a preset, switched off, and loaded back with the other command.
TEST_F(TimelineWalk, APicturesVideoEffectsSavedAsAPresetComeBackAfterTheyWereSwitchedOff) {
  constexpr UINT kSaveVideoEffects = 33351, kVideoEffectsOff = 33267, kLoadVideoEffects = 33387;
  PlayListEntry* object = GreyPictureInTheTimeline(150);
  ASSERT_NE(nullptr, object);
  ClickScreen(Screen(X(0, object->ple_StartZeit + kRate / 4), RowY(0)));
  ASSERT_TRUE(object->ple_Flags & PLE_SELECTED);
  object->ple_GraphicFlags3.Set(15);
  object->ple_EffectValues[15] = 4321;
  const std::filesystem::path target = media_ / "look.ifx";
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {target.string()}, 0}});
  SendMessage(main_, WM_COMMAND, kSaveVideoEffects, 0);
  Pump();
  ASSERT_TRUE(std::filesystem::exists(target));

  SendMessage(main_, WM_COMMAND, kVideoEffectsOff, 0);
  Pump();
  ASSERT_FALSE(object->ple_GraphicFlags3.Test(15));
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {target.string()}, 0}});
  SendMessage(main_, WM_COMMAND, kLoadVideoEffects, 0);
  Pump();
  EXPECT_TRUE(object->ple_GraphicFlags3.Test(15));
  EXPECT_EQ(object->ple_EffectValues[15], 4321);
  JxScriptFileDialogAnswers({});
}

// The video cleaning dialog, answered while it runs modally: the brightness
// box of its first page gets the number typed, then OK.
struct CleaningAnswer {
  std::string brightness;
  int step = 0;
  bool typing = false;
  bool answered = false;
};
CleaningAnswer g_cleaningAnswer;

void AnswerCleaning(HWND, UINT, UINT_PTR id, DWORD) {
  HWND window = ::GetActiveWindow();
  auto* dialog = window ? dynamic_cast<CVideoCleaningDlg*>(CWnd::FromHandlePermanent(window)) : nullptr;
  if (!dialog) return;
  CleaningAnswer& a = g_cleaningAnswer;
  // Typing pumps messages, and on a slow machine this timer comes again
  // meanwhile: OK waits until the whole number is typed.
  if (a.typing) return;
  if (a.step++ == 0) {
    CWnd* edit = dialog->BrightnessPage().GetDlgItem(CVCBrightnessContrast::kEditBrightness);
    if (!edit) return;
    a.typing = true;
    edit->SetFocus();
    edit->SendMessage(EM_SETSEL, 0, -1);
    JxTypeText(a.brightness);
    a.typing = false;
    return;
  }
  ::KillTimer(nullptr, id);
  a.answered = true;
  ::PostMessage(window, WM_COMMAND, IDOK, 0);
}

// A brightness typed on the first page of the cleaning dialog that a main
// window command opens, and OK: the cleaned object (the picture, or the
// movie's master object) is brightened, and the monitor shows the picture
// brighter by the brightness table's amount.
void ExpectCleaningBrightensTheMonitor(TimelineWalkAccess& walk, UINT command, bool wholeMovie) {
  constexpr int kGrey = 100;
  PlayListEntry* object = walk.GreyPictureInTheTimeline(kGrey);
  ASSERT_NE(nullptr, object);
  walk.ClickObject(object);
  ASSERT_TRUE(object->ple_Flags & PLE_SELECTED);
  ASSERT_NEAR(kGrey, walk.MonitorGreen(0.5, 0.5), 6);

  g_cleaningAnswer = {"80"};
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 30, AnswerCleaning);
  walk.Command(command);
  ::KillTimer(nullptr, timer);
  ASSERT_TRUE(g_cleaningAnswer.answered) << "the dialog opened";
  PlayListEntry* cleaned = wholeMovie ? GetFirstMasterObject(walk.TheMovie()) : object;
  ASSERT_NE(nullptr, cleaned);
  ASSERT_TRUE(SFXIsActive(cleaned, RFX_BRIGHTNESS));
  if (wholeMovie) {
    EXPECT_FALSE(SFXIsActive(object, RFX_BRIGHTNESS)) << "the picture keeps its own values";
  }
  const int32_t brightness = cleaned->ple_EffectValues[RFX_BRIGHTNESS];
  ASSERT_GT(brightness, 0);
  const double gain = brightness / 32768.0 + 1.0;
  const double brightened = (gain - 1.0) * 256.0 + kGrey * (2.0 - gain);
  ASSERT_GT(brightened - kGrey, 30.0);
  EXPECT_NEAR(brightened, walk.MonitorGreen(0.5, 0.5), 6.0);
}

// "Video cleaning..." cleans the selected picture.
TEST_F(TimelineWalk, VideoCleaningBrightensTheSelectedPictureOnTheMonitor) {
  ExpectCleaningBrightensTheMonitor(*this, 33370, false);
}

// "Movie effect settings..." cleans the whole movie through its master object.
TEST_F(TimelineWalk, MovieEffectSettingsBrightenTheWholeMovieOnTheMonitor) {
  ExpectCleaningBrightensTheMonitor(*this, 33591, true);
}

}  // namespace
