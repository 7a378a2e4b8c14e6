// The recorder's global functions for the rest of the program: each does
// nothing, or answers no, without the window.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/User.h"
#include "tv/recorder/RecorderBottomBar.h"
#include "tv/recorder/VCRControls.h"

#include "RecorderFixture.h"

namespace {

using namespace recordertest;

// Calls the vrec functions first with no recorder window and then with one opened through the base
// fixture, whose teardown closes it again. Key handling is checked twice, as a yes or no answer
// and as a message found in the window's own queue. Channel text is checked by reading back what
// the bottom bar shows.
class RecorderGlobals : public RecorderTest {};

TEST_F(RecorderGlobals, TheNavigationKeysAreTheArrowsAndOnRequestTheDigits) {
  // These calls must come before Open(), since they cover the state without a window.
  EXPECT_FALSE(vrec::IsRecorderNavigationKey(WM_KEYDOWN, VK_LEFT, false)) << "no window";
  EXPECT_EQ(vrec::PostRecorderNavigationKey(WM_KEYDOWN, VK_LEFT), 0);
  EXPECT_EQ(vrec::GetRecorderCaptureEngine(), nullptr);
  vrec::SetRecorderChannelText("nowhere");

  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  struct Case {
    UINT message;
    WPARAM key;
    bool withDigits;
    bool navigation;
  };
  // VK_HOME sits just below the four arrow codes and '0' just below '1', so both catch a range
  // that starts one too low.
  const Case cases[] = {
      {WM_KEYDOWN, VK_LEFT, false, true},  {WM_KEYDOWN, VK_UP, false, true},   {WM_KEYDOWN, VK_RIGHT, false, true},
      {WM_KEYDOWN, VK_DOWN, false, true},  {WM_KEYUP, VK_LEFT, false, false},  {WM_KEYDOWN, VK_HOME, false, false},
      {WM_KEYDOWN, '5', false, false},     {WM_KEYDOWN, '5', true, true},      {WM_KEYDOWN, '1', true, true},
      {WM_KEYDOWN, '9', true, true},       {WM_KEYDOWN, '0', true, false},     {WM_CHAR, '5', true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.message) + " " + std::to_string(c.key) + (c.withDigits ? " digits" : ""));
    EXPECT_EQ(vrec::IsRecorderNavigationKey(c.message, c.key, c.withDigits), c.navigation);
  }

  // An arrow is posted to the window; other keys are not.
  MSG stale;
  // A key-down left in the queue would be taken for the posted one below.
  while (::PeekMessage(&stale, recorder->m_hWnd, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) {
  }
  EXPECT_EQ(vrec::PostRecorderNavigationKey(WM_KEYDOWN, '5'), 0);
  EXPECT_EQ(vrec::PostRecorderNavigationKey(WM_KEYDOWN, VK_DOWN), 1);
  MSG posted{};
  ASSERT_TRUE(::PeekMessage(&posted, recorder->m_hWnd, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
  EXPECT_EQ(posted.wParam, static_cast<WPARAM>(VK_DOWN));
  // An empty queue now shows that the refused '5' left no message and the arrow only one.
  EXPECT_FALSE(::PeekMessage(&posted, recorder->m_hWnd, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));

  // The simulated card has no capture engine of its own.
  EXPECT_EQ(vrec::GetRecorderCaptureEngine(), nullptr);
}

TEST_F(RecorderGlobals, TheChannelTextShowsOnTheBar) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_NE(recorder->BottomBar(), nullptr);
  vrec::SetRecorderChannelText("Guide channel");
  EXPECT_EQ(recorder->BottomBar()->ShownChannelName(), "Guide channel");
  // Null clears the text set before it.
  vrec::SetRecorderChannelText(nullptr);
  EXPECT_EQ(recorder->BottomBar()->ShownChannelName(), "");
}

}  // namespace
