// The transport panel beside the mixer: it opens with the mixer window,
// starts and stops the movie's playback from its buttons, shows the play
// position while the movie plays, sends the tempo and raster steps to the
// main window, shows the tempo text it is given, folds out the volume band
// and sets the master volume.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include <QImage>

#include "audio/PlaybackFixture.h"
#include "audio/mixer/ButtonSymbols.h"
#include "audio/mixer/MixerBitmap.h"
#include "audio/mixer/MixerChannelLaws.h"
#include "audio/mixer/MixerProject.h"
#include "audio/mixer/MixerTransport.h"
#include "audio/mixer/MixerWindow.h"
#include "audio/playback/PlaybackCommands.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "core/text/TimeFormat.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiTest.h"
#include "records/Projekt.h"
#include "support/Deadline.h"

namespace {

std::vector<UINT>& MainCommands() {
  static std::vector<UINT> commands;
  return commands;
}

// The movie whose time format the main window's document sets.
ProjektInfo*& FormatMovie() {
  static ProjektInfo* movie = nullptr;
  return movie;
}

// The rows a light text covers when drawn in a font on a dark ground.
int InkRows(const char* text, HFONT font) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 60);
  ReleaseDC(nullptr, screen);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  RECT all{0, 0, 200, 60};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(224, 228, 236));
  TextOut(dc, 4, 4, text, static_cast<int>(std::strlen(text)));
  int first = -1, last = -1;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      if (qGray(GetRValue(c), GetGValue(c), GetBValue(c)) > 150) {
        if (first < 0) first = y;
        last = y;
        break;
      }
    }
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return first < 0 ? 0 : last - first + 1;
}

LRESULT MainProc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
  if (message == WM_COMMAND) {
    MainCommands().push_back(LOWORD(wp));
    if (LOWORD(wp) == 33042 && FormatMovie()) FormatMovie()->pi_TimeFormat = TIMEFORMAT_MILLISECONDS;
    return 0;
  }
  return DefWindowProc(hwnd, message, wp, lp);
}

TEST(TransportTexts, TimesAreFittedToTheDisplayAndTheTempoControlMapsTheFactor) {
  struct Case {
    const char* text;
    int32_t format;
    const char* shown;
  } cases[] = {
      {"0001:02:03:04", 1, "0001:02:0 T"},
      {"00:01:02.5", 1, "00:01:02.5"},
      {"000:01:02:345", 2, "000:01:02:"},
      {"00:01:02", 2, "00:01:02"},
      {"0123", 9, "123"},
      {"0123", 3, "0123"},
  };
  for (const Case& c : cases) {
    char text[32];
    std::snprintf(text, sizeof text, "%s", c.text);
    FitTransportTime(text, c.format);
    EXPECT_STREQ(text, c.shown) << c.text << " " << c.format;
  }
  // Eleven characters in format 1 become 7 + " T".
  char eleven[] = "12345678901";
  FitTransportTime(eleven, 1);
  EXPECT_STREQ(eleven, "1234567 T");
  EXPECT_DOUBLE_EQ(TempoFactorFromControl(0.75), 1.1);
  EXPECT_DOUBLE_EQ(TempoControlFromFactor(1.1), 0.75);
  EXPECT_DOUBLE_EQ(TempoControlFromFactor(1.0), 0.5);
}

// The window follows the skin's caption switch and, with a sizing frame, the
// resize switch that makes the panel zoom with the window.
TEST(TransportWindowStyle, TheSkinsCaptionAndResizeSwitchesChooseTheFrame) {
  struct Case {
    uint32_t options;
    bool zoomed;
    DWORD style;
  } cases[] = {
      {0, false, WS_POPUP},
      {0, true, WS_POPUP | WS_BORDER | WS_THICKFRAME},
      {SCO_CAPTION, false, WS_CAPTION | WS_SYSMENU},
      {SCO_CAPTION | SCO_GLOBAL_DRAG, true, WS_CAPTION | WS_SYSMENU | WS_THICKFRAME},
  };
  for (const Case& c : cases) EXPECT_EQ(TransportWindowStyle(c.options, c.zoomed), c.style) << c.options << c.zoomed;
}

class MixerTransportTest : public audiotest::PlaybackTest {
 protected:
  void SetUp() override {
    PlaybackTest::SetUp();
    JxUseManualClock(true);
    JxSetScreens({RECT{0, 0, 1600, 1000}});
    audiotest::UseTestWindowClass("JxTransportMain", MainProc);
    mainWindow_ = CreateWindow("JxTransportMain", "main", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                               nullptr, nullptr);
    main_.m_hWnd = mainWindow_;
    app_.m_pMainWnd = &main_;
    MainCommands().clear();
    FormatMovie() = nullptr;
    ASSERT_EQ(MixerInit(), 1);
  }
  void TearDown() override {
    JxInputMouseMove(POINT{1, 1});
    JxPumpMessages();
    MixerShutdown();
    app_.m_pMainWnd = nullptr;
    main_.m_hWnd = nullptr;
    DestroyWindow(mainWindow_);
    JxSetScreens({});
    JxUseManualClock(false);
    PlaybackTest::TearDown();
  }
  void Click(SCtrl* c) {
    ASSERT_NE(c, nullptr);
    POINT at{c->left + c->width / 2, c->top + c->height / 2};
    ClientToScreen(GetTransportWindow(), &at);
    JxInputMouseMove(at);
    JxInputMouseButton(at, VK_LBUTTON, true);
    JxPumpMessages();
    JxInputMouseButton(at, VK_LBUTTON, false);
    JxPumpMessages();
    JxAdvanceClock(GetDoubleClickTime() + 100);
    JxPumpMessages();
  }
  SCtrl* Control(int32_t id, int32_t sub = 0) { return FindSCtrl(GetTransportPanel(), id, -1, sub); }
  // The transport of a movie open, its panel zoomed by its window's size.
  SCtrlPanel* OpenZoomableTransport() {
    if (!ToneMovie(48000)) return nullptr;
    SetMixerProject(movie_);
    if (!ShowTransportWindow(true)) return nullptr;
    JxPumpMessages();
    SCtrlPanel* p = GetTransportPanel();
    return p && p->scaleMode == 3 ? p : nullptr;
  }
  // The transport's window made the panel's size at a zoom by its frame, and
  // what it then shows.
  QImage ShownAtZoom(double zoom) {
    SCtrlPanel* p = GetTransportPanel();
    HWND w = GetTransportWindow();
    RECT r{0, 0, static_cast<LONG>(std::lround(p->baseWidth * zoom)), static_cast<LONG>(std::lround(p->baseHeight * zoom))};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLong(w, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLong(w, GWL_EXSTYLE)));
    SetWindowPos(w, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    JxPumpMessages();
    return JxReadWindowPixels(w, true);
  }

  CWinApp app_{"transporttest"};
  CWnd main_;
  HWND mainWindow_ = nullptr;
};

// Each transport button shows the picture of what it does, as the shipped
// skin draws it: a play triangle, a stop square, double triangles to wind
// and rewind, a bar and a triangle to go to the start, a red record circle,
// a loop's open ring; the tempo and raster steps a plus and a minus and the
// volume band's button a picture of its own.
TEST_F(MixerTransportTest, TheButtonsShowTheSymbolsOfWhatTheyDo) {
  ASSERT_TRUE(ToneMovie(48000));
  ASSERT_GT(MixerToggleWindow(movie_), 0);
  JxPumpMessages();
  ASSERT_TRUE(IsTransportOpen());
  InvalidateRect(GetTransportWindow(), nullptr, FALSE);
  JxPumpMessages();
  const QImage shown = JxReadWindowPixels(GetTransportWindow(), true);
  ASSERT_FALSE(shown.isNull());
  auto symbol = [&](int32_t id, bool red = false) {
    SCtrl* c = Control(id);
    EXPECT_NE(c, nullptr) << id;
    // Off, or lit (the loop follows the movie's loop switch): the symbol
    // stands out from either face.
    return c ? mixertest::ButtonSymbol(shown, c->left, c->top, c->width, c->height, red)
             : mixertest::ButtonSymbol(shown, 0, 0, 2, 2);
  };
  using S = mixertest::ButtonSymbol;
  const S play = symbol(TRID_PLAY);
  EXPECT_TRUE(play.PointsRight()) << "play";
  EXPECT_GE(play.Bounds().H(), 8);
  const S stop = symbol(TRID_STOP);
  EXPECT_GE(stop.Fill(), 0.9) << "stop";
  EXPECT_LE(std::abs(stop.Bounds().W() - stop.Bounds().H()), 1);
  EXPECT_GE(stop.Bounds().W(), 7);
  for (int32_t id : {TRID_FFWD, TRID_FBWD}) {
    const S wind = symbol(id);
    const bool back = id == TRID_FBWD;
    EXPECT_EQ(S::Jumps(wind.Columns(), back), 1) << id << ": two triangles one after the other";
    EXPECT_EQ(S::Jumps(wind.Columns(), !back), 0) << id << ": pointing the button's way";
    for (const S::Line& line : wind.Columns()) EXPECT_EQ(line.runs, 1) << id;
  }
  const S start = symbol(TRID_REWIND);
  std::vector<S::Line> columns = start.Columns();
  ASSERT_GE(columns.size(), 6u);
  EXPECT_EQ(columns.front().length, start.Bounds().H()) << "the bar at the start";
  EXPECT_TRUE(S::Narrows(std::vector<S::Line>(columns.begin() + 3, columns.end()), true)) << "and a triangle pointing to it";
  const S record = symbol(TRID_RECORD, true);
  EXPECT_GE(record.Bounds().W(), 8);
  EXPECT_LE(std::abs(record.Bounds().W() - record.Bounds().H()), 1);
  EXPECT_GT(record.Fill(), 0.7) << "a round, filled record sign";
  EXPECT_LT(record.Fill(), 0.9);
  const S loop = symbol(TRID_LOOP);
  EXPECT_TRUE(loop.CentreIsOpen()) << "the loop is a ring";
  EXPECT_GE(loop.Bounds().W(), 9);
  EXPECT_LT(loop.Fill(), 0.7);
  for (int32_t id : {TRID_TEMPOUP, TRID_RASTERUP}) {
    const S plus = symbol(id);
    const S::Box b = plus.Bounds();
    EXPECT_GE(b.W(), 6) << id;
    EXPECT_EQ(b.W(), b.H()) << id;
    EXPECT_FALSE(plus.At(b.l, b.t)) << id;
    EXPECT_TRUE(plus.At(b.l, (b.t + b.b) / 2)) << id;
    EXPECT_TRUE(plus.At((b.l + b.r) / 2, b.t)) << id;
  }
  for (int32_t id : {TRID_TEMPODOWN, TRID_RASTERDOWN}) {
    const S minus = symbol(id);
    EXPECT_GE(minus.Bounds().W(), 6) << id;
    EXPECT_LE(minus.Bounds().H(), 2) << id;
    EXPECT_GE(minus.Fill(), 0.9) << id;
  }
  const S volume = symbol(TRID_VOLUMESECTION);
  EXPECT_GE(volume.Count(), 20);
  for (const S* other : {&play, &stop, &loop}) EXPECT_FALSE(volume == *other);
}

TEST_F(MixerTransportTest, ItOpensWithTheMixerAndStartsAndStopsPlayback) {
  ASSERT_TRUE(ToneMovie(48000 * 4));
  SmallBuffers(4800, 4);
  EnableWaveOutOutput();
  ASSERT_GT(MixerToggleWindow(movie_), 0);
  JxPumpMessages();
  ASSERT_TRUE(IsTransportOpen());
  EXPECT_TRUE(TransportWasOpen());
  Click(Control(TRID_PLAY));
  EXPECT_TRUE(PlaybackIsPlaying.load());
  EXPECT_EQ(Control(TRID_PLAY)->stateWord, 1);
  Run(600);
  MixerMeterTick();
  // The position display shows where the movie plays, and the slider follows.
  EXPECT_STRNE(Control(TRID_POSITION_DISPLAY)->text, "");
  EXPECT_GT(Control(TRID_POSITION)->value, 0.0);
  Click(Control(TRID_STOP));
  Pump();
  EXPECT_FALSE(PlaybackIsPlaying.load());
  EXPECT_EQ(Control(TRID_PLAY)->stateWord, 0);
  // Closing the mixer closes the transport too.
  MixerToggleWindow(movie_);
  JxPumpMessages();
  EXPECT_FALSE(IsTransportOpen());
}

// Held down, fast forward steps the movie's start marker at the press and
// again every 40 ms after the first 40 ms, until the button comes up.
TEST_F(MixerTransportTest, HoldingFastForwardStepsEveryFortyMilliseconds) {
  ASSERT_TRUE(ToneMovie(48000 * 60));
  SetMixerProject(movie_);
  ASSERT_TRUE(ShowTransportWindow(true));
  JxPumpMessages();
  SCtrl* ffwd = Control(TRID_FFWD);
  ASSERT_NE(ffwd, nullptr);
  POINT at{ffwd->left + ffwd->width / 2, ffwd->top + ffwd->height / 2};
  ClientToScreen(GetTransportWindow(), &at);
  // The movie's start marker at its beginning.
  CursorPosition begin{0, nullptr};
  ASSERT_NE(NewCursorEntry(movie_, MARKER_START, &begin, nullptr), nullptr);
  const int32_t start = GetStartMarkerPos(movie_);
  JxInputMouseMove(at);
  JxInputMouseButton(at, VK_LBUTTON, true);
  JxPumpMessages();
  const int32_t step = GetStartMarkerPos(movie_) - start;
  ASSERT_GT(step, 0);
  JxAdvanceClock(39);
  JxPumpMessages();
  EXPECT_EQ(GetStartMarkerPos(movie_), start + step);
  for (int32_t repeat = 1; repeat <= 5; ++repeat) {
    JxAdvanceClock(repeat == 1 ? 1 : 40);
    JxPumpMessages();
    EXPECT_EQ(GetStartMarkerPos(movie_), start + (repeat + 1) * step) << repeat;
  }
  JxInputMouseButton(at, VK_LBUTTON, false);
  JxPumpMessages();
  JxAdvanceClock(200);
  JxPumpMessages();
  EXPECT_EQ(GetStartMarkerPos(movie_), start + 6 * step);
}

TEST_F(MixerTransportTest, PlayWithoutAMovieLeavesTheButtonOff) {
  ASSERT_TRUE(ShowTransportWindow(true));
  JxPumpMessages();
  Click(Control(TRID_PLAY));
  EXPECT_FALSE(PlaybackIsPlaying.load());
  EXPECT_EQ(Control(TRID_PLAY)->stateWord, 0);
}

TEST_F(MixerTransportTest, TheStepButtonsGoToTheMainWindowAndTheTextsComeBack) {
  ASSERT_TRUE(ShowTransportWindow(true));
  JxPumpMessages();
  for (int32_t id : {TRID_TEMPOUP, TRID_TEMPODOWN, TRID_RASTERUP, TRID_RASTERDOWN}) Click(Control(id));
  EXPECT_EQ(MainCommands(), (std::vector<UINT>{kTempoUpCommand, kTempoDownCommand, kRasterUpCommand,
                                               kRasterDownCommand}));
  SetTempoDisplayText("130 BPM");
  SetRasterDisplayText("1/8 beat");
  EXPECT_STREQ(Control(TRID_TEMPO_DISPLAY)->text, "130 BPM");
  EXPECT_STREQ(Control(TRID_RASTER_DISPLAY)->text, "1/8 beat");
  SetTempoDisplayText(nullptr);
  EXPECT_STREQ(Control(TRID_TEMPO_DISPLAY)->text, "");
}

// The control under the mouse names itself in the movie's tip window; the
// meters and a press show none.
TEST_F(MixerTransportTest, TheControlUnderTheMouseShowsItsNameAsItsTip) {
  ASSERT_NE(NewMovie(2, 48000), nullptr);
  SetMixerProject(movie_);
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
  auto* tip = new CJXPirv_ToolTip;
  ASSERT_TRUE(tip->Create(&owner, 0x1803, "TT_DEFAULT_STYLE"));
  movie_->pi_ToolTip = tip;
  ASSERT_TRUE(ShowTransportWindow(true));
  JxPumpMessages();
  auto hover = [&](SCtrl* c) {
    POINT at{c->left + c->width / 2, c->top + c->height / 2};
    ClientToScreen(GetTransportWindow(), &at);
    JxInputMouseMove(at);
    JxPumpMessages();
    char buffer[200] = {};
    ::GetWindowText(tip->GetSafeHwnd(), buffer, sizeof buffer);
    return ::IsWindowVisible(tip->GetSafeHwnd()) ? std::string(buffer) : std::string("(hidden)");
  };
  struct Case {
    int32_t id;
    const char* tip;
  } cases[] = {{TRID_PLAY, "Play Button"},
               {TRID_STOP, "Stop Button"},
               {TRID_POSITION, "Position Control"},
               {TRID_PEAKMETERS, "(hidden)"},
               {TRID_CLOSE, "Close Transport Window"},
               {TRID_TEMPOUP, "Tempo Up"}};
  for (const Case& c : cases) {
    ASSERT_NE(Control(c.id), nullptr) << c.id;
    EXPECT_EQ(hover(Control(c.id)), c.tip) << c.id;
  }
  EXPECT_EQ(hover(Control(TRID_LOOP)), "Loop");
  Click(Control(TRID_LOOP));
  EXPECT_FALSE(::IsWindowVisible(tip->GetSafeHwnd()));
  movie_->pi_ToolTip = nullptr;
  tip->DestroyWindow();
  delete tip;
  owner.DestroyWindow();
}

TEST_F(MixerTransportTest, TheVolumeBandFoldsOutAndSetsTheMasterVolume) {
  ASSERT_NE(NewMovie(2, 48000), nullptr);
  SetMixerProject(movie_);
  ASSERT_TRUE(ShowTransportWindow(true));
  JxPumpMessages();
  RECT before, after;
  GetWindowRect(GetTransportWindow(), &before);
  Click(Control(TRID_VOLUMESECTION));
  GetWindowRect(GetTransportWindow(), &after);
  EXPECT_EQ(after.right - after.left, before.right - before.left + 38);
  Click(Control(TRID_VOLUMESECTION));
  GetWindowRect(GetTransportWindow(), &after);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  // The volume control sets both master volumes by the fader law.
  SetSCtrlValue(Control(TRID_VOLUME), DbToFader(-6), SCV_NOTIFY);
  EXPECT_FLOAT_EQ(GetMixMaster(movie_)->mm_VolumeLeft, MasterGainFromFader(DbToFader(-6)));
  EXPECT_FLOAT_EQ(GetMixMaster(movie_)->mm_VolumeRight, GetMixMaster(movie_)->mm_VolumeLeft);
}

// The position display shows the current movie's range start and leaves
// another movie's times alone; the volume control changes nothing of a
// project that is no movie.
// The volume knob stands whole inside the panel's frame: its round face's
// lowest row is drawn above the frame's bottom line.
TEST_F(MixerTransportTest, TheVolumeKnobStandsWholeInsideThePanel) {
  ASSERT_NE(NewMovie(2, 48000), nullptr);
  SetMixerProject(movie_);
  ASSERT_TRUE(ShowTransportWindow(true));
  JxPumpMessages();
  SCtrl* knob = Control(TRID_VOLUME);
  ASSERT_NE(knob, nullptr);
  SCtrlPanel* panel = GetTransportPanel();
  EXPECT_LE(knob->top + knob->height, panel->baseHeight - 1);
  InvalidateRect(GetTransportWindow(), nullptr, FALSE);
  JxPumpMessages();
  const QImage shown = JxReadWindowPixels(GetTransportWindow(), true);
  ASSERT_FALSE(shown.isNull());
  // The face's dark rim at its bottom, 11 pixels below its centre.
  const int x = knob->left + 15, rim = knob->top + 16 + 11;
  ASSERT_LT(rim, shown.height());
  EXPECT_EQ(shown.pixel(x, rim) | 0xFF000000u, qRgb(24, 28, 36) | 0xFF000000u);
  EXPECT_GT(qGray(shown.pixel(x, rim - 2)), qGray(shown.pixel(x, rim)) + 20) << "the knob's face above its rim";
}

// The play position's control shows its thumb where the movie plays: the
// thumb's accent line at the start and halfway along its travel.
TEST_F(MixerTransportTest, ThePositionControlShowsItsThumbAtThePlayPosition) {
  ASSERT_NE(NewMovie(2, 48000), nullptr);
  SetMixerProject(movie_);
  ASSERT_TRUE(ShowTransportWindow(true));
  JxPumpMessages();
  SCtrl* position = Control(TRID_POSITION);
  ASSERT_NE(position, nullptr);
  ASSERT_GT(position->width, 100);
  const QRgb accent = qRgb(232, 150, 40) | 0xFF000000u;
  for (double value : {0.0, 0.5, 1.0}) {
    SCOPED_TRACE(value);
    SetSCtrlValue(position, value, 0);
    InvalidateRect(GetTransportWindow(), nullptr, FALSE);
    JxPumpMessages();
    const QImage shown = JxReadWindowPixels(GetTransportWindow(), true);
    ASSERT_FALSE(shown.isNull());
    std::vector<int> lines;
    const int y = position->top + position->height / 2;
    for (int x = position->left; x < position->left + position->width; ++x)
      if ((shown.pixel(x, y) | 0xFF000000u) == accent) lines.push_back(x);
    ASSERT_EQ(lines.size(), 1u) << "one thumb line across the control";
    const int thumb = position->geomA;
    EXPECT_EQ(lines[0], position->left + static_cast<int>((position->width - thumb) * value) + thumb / 2);
  }
}

TEST_F(MixerTransportTest, TheTimesFollowOnlyTheCurrentMovieAndTheVolumeOnlyAMovie) {
  ProjektInfo* other = NewMovie(1, 48000 * 10);
  ASSERT_NE(other, nullptr);
  ProjektInfo* movie = NewMovie(2, 48000 * 10);
  ASSERT_NE(movie, nullptr);
  SetMixerProject(movie);
  ASSERT_TRUE(ShowTransportWindow(true));
  JxPumpMessages();
  movie->pi_RangeInfo.ri_Left = 48000;
  movie->pi_RangeInfo.ri_Right = 96000;
  UpdateTransportTimes(movie);
  const ProjectTimeInfo info = GetProjektTimeInfo(movie);
  char expected[kTimeTextSize] = {};
  FormatPositionByTimeFormat(&info, 48000, expected, 0, false);
  FitTransportTime(expected, movie->pi_TimeFormat);
  EXPECT_STREQ(Control(TRID_POSITION_DISPLAY)->text, expected);
  EXPECT_DOUBLE_EQ(Control(TRID_POSITION)->value, 0.1);
  other->pi_RangeInfo.ri_Left = other->pi_RangeInfo.ri_Right = 240000;
  UpdateTransportTimes(other);
  EXPECT_STREQ(Control(TRID_POSITION_DISPLAY)->text, expected);
  EXPECT_DOUBLE_EQ(Control(TRID_POSITION)->value, 0.1);

  const float before = GetMixMaster(movie)->mm_VolumeLeft;
  const int32_t type = movie->pi_Type;
  movie->pi_Type = PROJEKT_MOVIE + 1;
  SetSCtrlValue(Control(TRID_VOLUME), DbToFader(-12), SCV_NOTIFY);
  movie->pi_Type = type;
  EXPECT_FLOAT_EQ(GetMixMaster(movie)->mm_VolumeLeft, before);
  FreeProjectMixer(other);
  audiotest::DeleteProjektAndTexts(other);
}

TEST_F(MixerTransportTest, TheDisplaysOfferTheirMenusAndTheChoiceReachesTheDocument) {
  ASSERT_NE(NewMovie(2, 48000), nullptr);
  movie_->pi_TimeFormat = TIMEFORMAT_SAMPLES;
  movie_->pi_RangeInfo.ri_Left = movie_->pi_RangeInfo.ri_Right = 24000;
  FormatMovie() = movie_;
  SetMixerProject(movie_);
  ASSERT_TRUE(ShowTransportWindow(true));
  HWND transport = GetTransportWindow();
  SetWindowPos(transport, nullptr, 300, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  JxPumpMessages();
  UpdateTransportTimes(movie_);
  const std::string samples = Control(TRID_POSITION_DISPLAY)->text;
  EXPECT_FALSE(samples.empty());
  struct Case {
    const char* what;
    int32_t display;
    HWND owner;
    UINT first, checked, chosen;  // the menu's first item, the checked one, the second item chosen
    POINT corner;                 // where the menu opens, against the click or the panel
    bool atClick;
  } cases[] = {
      {"time format", TRID_POSITION_DISPLAY, transport, 33041, 33041, 33042, {-10, -22}, true},
      {"tempo", TRID_TEMPO_DISPLAY, mainWindow_, 33226, 0, 33227, {50, 50}, false},
      {"raster", TRID_RASTER_DISPLAY, mainWindow_, 35157, 0, 35158, {50, 50}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SCtrl* display = Control(c.display);
    ASSERT_NE(display, nullptr);
    POINT at{display->left + display->width / 2, display->top + display->height / 2};
    ClientToScreen(transport, &at);
    POINT expected = c.corner;
    if (c.atClick) {
      expected.x += at.x;
      expected.y += at.y;
    } else {
      ClientToScreen(transport, &expected);
    }
    bool seen = false;
    UINT first = 0, checked = 0;
    RECT shown{};
    JxOnMenuIdle([&](HWND) {
      if (seen) return;
      seen = true;
      HMENU menu = JxTrackedMenu(c.owner);
      if (!menu) return;
      first = GetMenuItemID(menu, 0);
      for (int i = 0; i < GetMenuItemCount(menu); ++i)
        if (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) checked = GetMenuItemID(menu, i);
      if (HWND popup = JxOpenMenuWindow()) GetWindowRect(popup, &shown);
      for (int key : {VK_DOWN, VK_DOWN, VK_RETURN}) {
        JxInputKey(key, true);
        JxInputKey(key, false);
      }
    });
    MainCommands().clear();
    JxInputMouseMove(at);
    JxInputMouseButton(at, VK_RBUTTON, true);
    JxInputMouseButton(at, VK_RBUTTON, false);
    JxPumpMessages();
    JxOnMenuIdle(nullptr);
    EXPECT_TRUE(seen);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(checked, c.checked);
    EXPECT_EQ(shown.left, expected.x);
    EXPECT_EQ(shown.top, expected.y);
    EXPECT_EQ(MainCommands(), std::vector<UINT>{c.chosen});
    JxAdvanceClock(GetDoubleClickTime() + 100);
    JxPumpMessages();
  }
  // The position display follows the format the document set.
  EXPECT_EQ(movie_->pi_TimeFormat, TIMEFORMAT_MILLISECONDS);
  const ProjectTimeInfo info = GetProjektTimeInfo(movie_);
  char text[kTimeTextSize] = {};
  FormatPositionByTimeFormat(&info, 24000, text, 0, false);
  FitTransportTime(text, TIMEFORMAT_MILLISECONDS);
  EXPECT_STREQ(Control(TRID_POSITION_DISPLAY)->text, text);
  EXPECT_NE(samples, text);
}

// The mean difference per colour channel of two pictures of one size.
double MeanDifference(const QImage& a, const QImage& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
    }
  return sum / (3.0 * a.width() * a.height());
}

// A drag of the window's sizing frame, as a user's hand makes it: the frame's
// size loop holds the mouse until the button comes up.
void DragFrame(POINT from, POINT to) {
  JxInputMouseButton(from, VK_LBUTTON, true);
  std::thread hand([to] {
    jxtest::PollUntil([] { return GetCapture() != nullptr; });
    JxInputMouseMove(to);
    JxInputMouseButton(to, VK_LBUTTON, false);
  });
  JxPumpMessages();
  hand.join();
  JxPumpMessages();
}

// The shipped skin lets the transport be resized: a drag of its frame sets
// the panel's zoom from the window's size against the skin's, the panel is
// drawn at that zoom with its fonts made for it, and presses find their
// controls where the zoom drew them.
TEST_F(MixerTransportTest, ResizingTheWindowZoomsThePanelAndPressesFindTheirControlsThere) {
  ASSERT_TRUE(ToneMovie(48000 * 4));
  SmallBuffers(4800, 4);
  EnableWaveOutOutput();
  SetMixerProject(movie_);
  ASSERT_TRUE(ShowTransportWindow(true));
  JxPumpMessages();
  SCtrlPanel* p = GetTransportPanel();
  HWND w = GetTransportWindow();
  ASSERT_EQ(p->scaleMode, 3);
  EXPECT_TRUE(GetWindowLong(w, GWL_STYLE) & WS_THICKFRAME);
  RECT client;
  GetClientRect(w, &client);
  ASSERT_EQ(client.right, p->baseWidth);
  ASSERT_EQ(client.bottom, p->baseHeight);
  const QImage full = JxReadWindowPixels(w, true);
  ASSERT_EQ(full.width(), p->baseWidth);

  // The bottom right corner dragged in by half the panel's size.
  RECT frame;
  GetWindowRect(w, &frame);
  const LONG halfW = p->baseWidth / 2, halfH = p->baseHeight / 2;
  DragFrame(POINT{frame.right - 1, frame.bottom - 1}, POINT{frame.right - 1 - halfW, frame.bottom - 1 - halfH});
  GetClientRect(w, &client);
  ASSERT_EQ(client.right, p->baseWidth - halfW);
  ASSERT_EQ(client.bottom, p->baseHeight - halfH);
  EXPECT_DOUBLE_EQ(p->scaleX, static_cast<double>(client.right) / p->baseWidth);
  EXPECT_DOUBLE_EQ(p->scaleY, static_cast<double>(client.bottom) / p->baseHeight);
  JxPumpMessages();
  EXPECT_EQ(MixerFontZoom(), std::lround(p->scaleY * 1000));
  // The panel fills the smaller window as the whole picture shrunk to it, not
  // as the picture's top left corner.
  const QImage half = JxReadWindowPixels(w, true);
  ASSERT_EQ(half.width(), client.right);
  ASSERT_EQ(half.height(), client.bottom);
  const double shrunk = MeanDifference(half, full.scaled(half.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  const double corner = MeanDifference(half, full.copy(0, 0, half.width(), half.height()));
  EXPECT_LT(shrunk, 14.0) << corner;
  EXPECT_LT(shrunk * 2, corner);

  // A press where the zoom drew the play button starts playback; the button's
  // place in skin pixels lies outside the smaller window.
  SCtrl* play = Control(TRID_PLAY);
  POINT at{static_cast<LONG>((play->left + play->width / 2) * p->scaleX),
           static_cast<LONG>((play->top + play->height / 2) * p->scaleY)};
  ASSERT_GE(play->top + play->height / 2, client.bottom);
  ClientToScreen(w, &at);
  JxInputMouseMove(at);
  JxPumpMessages();
  EXPECT_EQ(p->hovered, play);
  JxInputMouseButton(at, VK_LBUTTON, true);
  JxPumpMessages();
  JxInputMouseButton(at, VK_LBUTTON, false);
  JxPumpMessages();
  EXPECT_TRUE(PlaybackIsPlaying.load());
  EXPECT_EQ(play->stateWord, 1);
  StopPlaybackAndSetCursor(movie_, false);
  Pump();

  // Unfolding the volume band widens the window by the band at the zoom, so
  // the zoom stays.
  const double zoomX = p->scaleX;
  SCtrl* band = Control(TRID_VOLUMESECTION);
  JxAdvanceClock(GetDoubleClickTime() + 100);
  POINT bandAt{static_cast<LONG>((band->left + band->width / 2) * p->scaleX),
               static_cast<LONG>((band->top + band->height / 2) * p->scaleY)};
  ClientToScreen(w, &bandAt);
  JxInputMouseMove(bandAt);
  JxInputMouseButton(bandAt, VK_LBUTTON, true);
  JxInputMouseButton(bandAt, VK_LBUTTON, false);
  JxPumpMessages();
  ASSERT_EQ(band->stateWord, 1);
  EXPECT_NEAR(p->scaleX, zoomX, 0.01);
  // The window's shape keeps the body and the band at the zoom and cuts away
  // the corner beside the band; the frame stays around the body.
  HRGN shape = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(w, shape), ERROR);
  RECT outer;
  GetWindowRect(w, &outer);
  POINT origin{0, 0};
  ClientToScreen(w, &origin);
  auto inShape = [&](double skinX, double skinY) {
    const int x = origin.x - outer.left + static_cast<int>(skinX * p->scaleX);
    const int y = origin.y - outer.top + static_cast<int>(skinY * p->scaleY);
    return PtInRegion(shape, x, y) != FALSE;
  };
  const double bandX = p->width - 38 / 2.0;
  EXPECT_TRUE(inShape(bandX, p->height / 2.0));
  EXPECT_FALSE(inShape(bandX, 4));
  EXPECT_FALSE(inShape(bandX, p->height - 4));
  EXPECT_TRUE(inShape(4, p->height - 2));
  EXPECT_TRUE(PtInRegion(shape, 1, outer.bottom - outer.top - 1));
  DeleteObject(shape);
}

// The tempo and raster texts keep a gap before their step buttons at every
// zoom of the panel: the window made smaller and larger by its frame.
TEST_F(MixerTransportTest, TheTempoAndRasterTextsKeepAGapBeforeTheirStepButtonsAtEveryZoom) {
  SCtrlPanel* p = OpenZoomableTransport();
  ASSERT_NE(p, nullptr);
  SetTempoDisplayText("120 BPM");
  SetRasterDisplayText("1/4 beat");
  for (double zoom : {1.0, 0.75, 0.6, 1.25}) {
    SCOPED_TRACE(zoom);
    const QImage shown = ShownAtZoom(zoom);
    ASSERT_FALSE(shown.isNull());
    for (auto [display, button] : {std::pair{TRID_TEMPO_DISPLAY, TRID_TEMPOUP}, std::pair{TRID_RASTER_DISPLAY, TRID_RASTERUP}}) {
      SCtrl* d = Control(display);
      SCtrl* b = Control(button);
      ASSERT_NE(d, nullptr);
      ASSERT_NE(b, nullptr);
      const int buttonLeft = static_cast<int>(b->left * p->scaleX);
      int right = -1;
      for (int y = static_cast<int>(d->top * p->scaleY); y < static_cast<int>(d->bottom * p->scaleY); ++y)
        for (int x = static_cast<int>(d->left * p->scaleX); x < buttonLeft; ++x)
          if (qGray(shown.pixel(x, y)) > 150) right = std::max(right, x);
      ASSERT_GE(right, 0) << "the text is drawn";
      EXPECT_GE(buttonLeft - right - 1, 3) << display << ": columns of ground between the text and its + button";
    }
  }
}

// The play position keeps rows of ground above the transport buttons under
// it at every zoom: the text shrinks with its box when the panel does.
TEST_F(MixerTransportTest, ThePositionKeepsAGapAboveTheButtonsAtEveryZoom) {
  SCtrlPanel* p = OpenZoomableTransport();
  ASSERT_NE(p, nullptr);
  UpdateTransportTimes(movie_);
  SCtrl* d = Control(TRID_POSITION_DISPLAY);
  SCtrl* play = Control(TRID_PLAY);
  ASSERT_NE(d, nullptr);
  ASSERT_NE(play, nullptr);
  ASSERT_NE(d->text[0], 0) << "the position has its text";
  for (double zoom : {1.0, 0.75, 0.6, 1.25}) {
    SCOPED_TRACE(zoom);
    const QImage shown = ShownAtZoom(zoom);
    ASSERT_FALSE(shown.isNull());
    const int buttonTop = static_cast<int>(play->top * p->scaleY);
    int lowest = -1;
    for (int y = static_cast<int>(d->top * p->scaleY); y < buttonTop; ++y)
      for (int x = static_cast<int>(d->left * p->scaleX); x < static_cast<int>(d->right * p->scaleX); ++x)
        if (qGray(shown.pixel(x, y)) > 150) lowest = std::max(lowest, y);
    ASSERT_GE(lowest, 0) << "the position is drawn";
    EXPECT_GE(buttonTop - lowest - 1, 2) << "rows of ground between the position and the buttons";
  }
}

// The transport's texts take its own two sizes, both fixed: a display in the
// panel's default font draws 14-pixel Arial, one in its display font 18-pixel
// Arial, at full size and unchanged when the window is made larger; a display
// in its small font, as the shipped skin sets them, keeps the stock font.
TEST_F(MixerTransportTest, ItsTextsDrawInTheTransportsOwnFixedSizesAtEveryZoom) {
  SCtrlPanel* p = OpenZoomableTransport();
  ASSERT_NE(p, nullptr);
  SetTempoDisplayText("120");
  SetRasterDisplayText(nullptr);
  SCtrl* d = Control(TRID_TEMPO_DISPLAY);
  SCtrl* plus = Control(TRID_TEMPOUP);
  ASSERT_NE(d, nullptr);
  ASSERT_NE(plus, nullptr);
  // The reference fonts go also when a check ends the test early.
  using Font = std::unique_ptr<std::remove_pointer_t<HFONT>, decltype(&DeleteObject)>;
  const Font arial14Font(CreateFont(14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "ARIAL"), &DeleteObject);
  const Font arial18Font(CreateFont(18, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "ARIAL"), &DeleteObject);
  HFONT arial14 = arial14Font.get(), arial18 = arial18Font.get();
  struct Case {
    const char* font;
    uint32_t style;
    HFONT reference;
  } const cases[] = {
      {"default", 0, arial14},
      {"display", SCS_FONT_B, arial18},
      {"small", SCS_FONT_A, static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font);
    d->style = (d->style & ~(SCS_FONT_A | SCS_FONT_B)) | c.style;
    const int expected = InkRows("120", c.reference);
    ASSERT_GT(expected, 0);
    for (double zoom : {1.0, 1.25}) {
      SCOPED_TRACE(zoom);
      InvalidateSCtrl(p);
      const QImage shown = ShownAtZoom(zoom);
      ASSERT_FALSE(shown.isNull());
      const int top = std::max(0, static_cast<int>(d->top * p->scaleY) - 4);
      const int bottom = std::min(shown.height(), static_cast<int>(d->bottom * p->scaleY) + 4);
      int first = -1, last = -1;
      for (int y = top; y < bottom; ++y)
        for (int x = static_cast<int>(d->left * p->scaleX); x < static_cast<int>(plus->left * p->scaleX); ++x)
          if (qGray(shown.pixel(x, y)) > 150) {
            if (first < 0) first = y;
            last = y;
            break;
          }
      ASSERT_GE(first, 0) << "the text is drawn";
      EXPECT_EQ(last - first + 1, expected) << "rows of the text";
    }
  }
}

}  // namespace
