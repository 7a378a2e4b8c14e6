// The fader helpers through a real vertical scroll bar: clicks on its arrows
// and its track send the messages, the parent turns them into values.
#include "audio/playback/PlaybackHelpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/gdi/GdiSurface.h"
#include "platform/gdi/GdiTestUtil.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/ScrollBarControl.h"
#include "platform/ui/UiTest.h"
#include "audio/TestWindowClass.h"
#include "audio/output/AudioServices.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace {

// The bar runs from 0 at its top to this at its bottom, so a fader value v sits at position
// kMaximum - v.
constexpr int kMaximum = 100;
// Shared between the window procedure and the tests; the fixture resets both counters before each
// test.
int g_Value = 0;
int g_Messages = 0;

LRESULT FaderOwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // A scroll bar control passes its own handle in lParam; a window's built-in scroll bar passes
  // null, which falls through to the default handling.
  if (message == WM_VSCROLL && lParam) {
    ++g_Messages;
    // The helper takes the value before the scroll and returns the new one, moving the bar itself.
    // The result has to be stored, because the next message starts from it.
    g_Value = HandleInvertedScroll(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam), kMaximum, g_Value);
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class InvertedFader : public ::testing::Test {
 protected:
  void SetUp() override {
    audiotest::UseTestWindowClass("JxFaderOwner", FaderOwnerProc);
    owner = CreateWindowEx(0, "JxFaderOwner", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 240, nullptr, nullptr, nullptr,
                           nullptr);
    bar = CreateWindowEx(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 10, 10, 16, 200, owner, nullptr,
                         nullptr, nullptr);
    ASSERT_NE(nullptr, bar);
    g_Value = 60;
    g_Messages = 0;
    // Needs g_Value set first: 60 puts the thumb at 100 - 60 = 40.
    SetInvertedScrollRange(bar, kMaximum, g_Value);
    JxPumpMessages();
  }
  // The bar is a child window, so it is destroyed together with its owner.
  void TearDown() override { DestroyWindow(owner); }
  HWND owner = nullptr, bar = nullptr;
};

}  // namespace

TEST_F(InvertedFader, TheBarShowsTheValueFromTheTop) {
  int low = -1, high = -1;
  GetScrollRange(bar, SB_CTL, &low, &high);
  EXPECT_EQ(0, low);
  EXPECT_EQ(kMaximum, high);
  EXPECT_EQ(40, GetScrollPos(bar, SB_CTL));
  SetInvertedScrollPos(bar, kMaximum, 75);
  EXPECT_EQ(25, GetScrollPos(bar, SB_CTL));
}

// The clicks build on each other, 60 to 61 to 60 to 70 to 60, so their order matters. The bar is
// 16 wide and 200 high: x = 8 is its middle, and y = 5 and y = 195 fall within the end arrows.
TEST_F(InvertedFader, ClicksOnTheArrowsAndTheTrackMoveTheValue) {
  JxClickClient(bar, POINT{8, 5});  // the upper arrow: one up
  EXPECT_EQ(61, g_Value);
  EXPECT_EQ(39, GetScrollPos(bar, SB_CTL));
  JxClickClient(bar, POINT{8, 195});  // the lower arrow: one down
  EXPECT_EQ(60, g_Value);
  JxClickClient(bar, POINT{8, 20});  // the track above the thumb: a page up
  EXPECT_EQ(70, g_Value);
  EXPECT_EQ(30, GetScrollPos(bar, SB_CTL));
  JxClickClient(bar, POINT{8, 180});  // below the thumb: a page down
  EXPECT_EQ(60, g_Value);
  EXPECT_GT(g_Messages, 4);  // each press ends with its end-of-scroll message
}

// A thumb code ignores the old value: thumb 30 gives 100 - 30 = 70. Lines stop at the ends, but a
// page of 10 that would pass an end is dropped rather than clamped: 90 goes up to 100, while 95
// stays 95 and 9 stays 9 going down.
TEST_F(InvertedFader, EveryScrollCodeByTheTable) {
  struct Case {
    int code, thumb, value;
    int result, barPosition;  // -1: the bar untouched
  } cases[] = {
      {SB_THUMBPOSITION, 30, 5, 70, 30},
      {SB_THUMBTRACK, 90, 5, 10, 90},
      {SB_LINEUP, 0, 99, 100, 0},
      {SB_LINEUP, 0, 100, 100, 0},  // at the top already
      {SB_LINEDOWN, 0, 1, 0, 100},
      {SB_LINEDOWN, 0, 0, 0, 100},
      {SB_PAGEUP, 0, 90, 100, 0},
      {SB_PAGEUP, 0, kMaximum - 5, kMaximum - 5, 5},  // unchanged, the bar set again
      {SB_PAGEDOWN, 0, 10, 0, 100},
      {SB_PAGEDOWN, 0, 9, 9, 91},
      {SB_TOP, 0, 3, kMaximum, 0},
      {SB_BOTTOM, 0, 3, 0, kMaximum},
      {SB_ENDSCROLL, 0, 42, 42, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " value " << c.value);
    // No row expects position 77, so finding it afterwards proves that the call left the bar
    // alone.
    SetScrollPos(bar, SB_CTL, 77, FALSE);
    EXPECT_EQ(c.result, HandleInvertedScroll(c.code, c.thumb, bar, kMaximum, c.value));
    EXPECT_EQ(c.barPosition < 0 ? 77 : c.barPosition, GetScrollPos(bar, SB_CTL));
  }
}

TEST(PlaybackHelpers, PeriodsAndMixChannels) {
  EXPECT_EQ(1, GetProjectPeriods(nullptr));
  ProjektInfo project{};
  project.pi_Periods = 44100;
  EXPECT_EQ(44100, GetProjectPeriods(&project));
  SampleInfo track{};
  EXPECT_EQ(&track.si_MixChannel, GetTrackMixChannel(&project, &track, 0));
  // With this zeroed project and track, index 0 gives the channel embedded in the track and index
  // 1 gives null.
  EXPECT_EQ(nullptr, GetTrackMixChannel(&project, &track, 1));
  EXPECT_EQ(nullptr, GetTrackMixChannel(&project, nullptr, 0));
}

// The outer lines lie on the rectangle's right and bottom coordinates themselves (9), not one
// pixel inside as a filled rectangle would end; the shadow lines follow at 8. The background
// colour marks pixels that must stay unpainted.
TEST(PlaybackHelpers, ThreeDFrameLinesSitWhereTheirColoursBelong) {
  GdiEnsureGuiApplication();
  gditest::Surface s(12, 12, RGB(1, 1, 1));
  const RECT r{2, 2, 9, 9};
  Draw3DFrameDarkShadow(s.dc, &r);
  const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW), shadow = GetSysColor(COLOR_BTNSHADOW),
                 light = GetSysColor(COLOR_BTNHIGHLIGHT);
  EXPECT_EQ(dark, s(9, 2));   // right edge, from the top
  EXPECT_EQ(dark, s(9, 8));
  EXPECT_EQ(dark, s(4, 9));   // bottom edge
  // The line runs left towards x = 1 and omits that end point, so 2 is its last painted pixel.
  EXPECT_EQ(dark, s(2, 9));   // towards left - 1, the end point left out
  EXPECT_EQ(RGB(1, 1, 1), s(1, 9));
  EXPECT_EQ(shadow, s(8, 3));
  EXPECT_EQ(shadow, s(4, 8));
  EXPECT_EQ(light, s(5, 2));  // top edge
  EXPECT_EQ(light, s(2, 6));  // left edge
  EXPECT_EQ(RGB(1, 1, 1), s(5, 5));
}

namespace {
std::string g_OfferedName;
std::string g_Title;
std::string g_Filter;
const char* g_ChosenName = nullptr;
// Stands in for the file dialog. On entry path holds the suggested name, which must be copied
// before the chosen one overwrites it; a null g_ChosenName acts as Cancel and leaves the buffer as
// it was.
bool AskName(const char* title, const char* filter, char* path, int32_t size) {
  g_OfferedName = path;
  g_Title = title;
  g_Filter = filter;
  if (!g_ChosenName) return false;
  std::snprintf(path, static_cast<size_t>(size), "%s", g_ChosenName);
  return true;
}
}  // namespace

TEST(PlaybackHelpers, TheRealtimeWaveNameIsChosenFromTheLastOneAndEndsInWav) {
  AudioServices services;
  services.showFileDialog = AskName;
  // The returned services are put back at the end; the checks between are EXPECTs, so a failing
  // one still reaches that cleanup.
  const AudioServices before = SetAudioServices(services);
  RealtimeWaveFileName = "/records/session.WAV";
  g_ChosenName = "/records/take two.wv";
  EXPECT_TRUE(ChooseRealtimeWaveFileName());
  EXPECT_EQ("/records/session.WAV", g_OfferedName);
  EXPECT_EQ("File name for wave file", g_Title);
  EXPECT_EQ("Wave files (*.wav)|*.wav|All files (*.*)|*.*||", g_Filter);
  // The extension is replaced, not appended: "take two.wv" becomes "take two.WAV".
  EXPECT_EQ("/records/take two.WAV", RealtimeWaveFileName);
  g_ChosenName = nullptr;  // cancelled
  EXPECT_FALSE(ChooseRealtimeWaveFileName());
  // Cancelling keeps the name from the previous choice.
  EXPECT_EQ("/records/take two.WAV", RealtimeWaveFileName);
  SetAudioServices(before);
  RealtimeWaveFileName.clear();
}
