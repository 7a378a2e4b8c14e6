// A plug-in's property window opened headless: its generic page changes the
// plug-in, it comes back where it was closed, and a snapshot remembers the
// windows that were open.
#include "audiofx/dialogs/PlugInProperties.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "../dxplugins/PlugInTestSupport.h"
#include "audiofx/dialogs/EchoDialog.h"
#include "audiofx/dxplugins/PlugInCatalogue.h"
#include "audiofx/dxplugins/PlugInChain.h"
#include "audiofx/dxplugins/PlugInLog.h"
#include "audiofx/dxplugins/PlugInSnapshot.h"
#include "audiofx/dxplugins/PlugInWindowHooks.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"

namespace {

using namespace dxp;

// Each test starts with a realtime chain holding one Stereo Amplifier. node_ points into chain_
// and is owned by it, so a test that closes or rebuilds the chain must fetch node_ again before
// using it.
class PlugInPropertiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    plugintest::UseInstalledCatalogue();
    // The error sink is shared beyond this fixture, so the previous one is kept in before_ and
    // restored in TearDown.
    before_ = SetPlugInErrorSink([](const std::string&) {});
    InstallPlugInWindows();
    CreateChain(&chain_, nullptr, kChainRealtime, kSlotMaster, false);
    ASSERT_EQ(chain_->InsertPlugIn(-1, plugintest::CatalogueIndex("Stereo Amplifier"), nullptr, false), S_OK);
    node_ = chain_->Node(0);
  }
  void TearDown() override {
    // Tests may end with property windows still open, so the chains are closed and their messages
    // pumped before the window hooks are emptied. copy_ is still null here unless the test loaded
    // a snapshot.
    CloseChain(&chain_, true);
    CloseChain(&copy_, true);
    JxPumpMessages();
    WindowHooks() = PlugInWindowHooks{};
    CWnd::DeleteTempMap();
    SetPlugInErrorSink(before_);
  }
  // Reads the node's pointer on every call, because closing clears it and opening sets it again. A
  // handle saved before a close must not be used afterwards.
  HWND Window() const { return node_ && node_->window ? static_cast<CWnd*>(node_->window)->GetSafeHwnd() : nullptr; }
  RECT WindowRect(HWND hwnd) {
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    return r;
  }
  FilterGraph* chain_ = nullptr;
  FilterGraph* copy_ = nullptr;
  PInNode* node_ = nullptr;
  PlugInErrorSink before_ = nullptr;
};

TEST_F(PlugInPropertiesTest, ThePagesSliderSetsTheControlAndThePageButtonsAreOff) {
  OpenPlugInProperties(node_);
  HWND window = Window();
  ASSERT_NE(window, nullptr);
  char title[256] = {};
  ::GetWindowText(window, title, sizeof title);
  EXPECT_STREQ(title, "Stereo Amplifier - Master");
  // This plug-in offers no presets and fits on one page, so the list is empty and neither page
  // button has anywhere to go.
  EXPECT_EQ(::SendMessage(::GetDlgItem(window, CAMProperties::kPresets), CB_GETCOUNT, 0, 0), 0);
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(window, CAMProperties::kBack)));
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(window, CAMProperties::kContinue)));
  HWND gain = ::GetDlgItem(window, CAMProperties::kFirstSlider);
  ASSERT_NE(gain, nullptr);
  // The gain's open top end shows 0 .. 10: the middle is 5.
  ::SendMessage(window, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 500), reinterpret_cast<LPARAM>(gain));
  EXPECT_FLOAT_EQ(node_->instance->Control(0), 5.0f);
  char value[32] = {};
  ::GetDlgItemText(window, CAMProperties::kFirstValue, value, sizeof value);
  EXPECT_STREQ(value, "5");
  // The gain is a linear factor: 0.01 * 5 = 0.05. This shows that the slider reached the audio
  // path as well as the stored control value.
  float frame[2] = {0.01f, -0.02f};
  chain_->ProcessFloatFrames(frame, 1);
  EXPECT_FLOAT_EQ(frame[0], 0.05f);
  // Opening again brings the same window up; the toggle closes it.
  OpenPlugInProperties(node_);
  EXPECT_EQ(Window(), window);
  EXPECT_EQ(ShowPlugInProperties(chain_, 0, true), 1);
  // The node's pointer is cleared by the time the toggle returns, without any messages being
  // pumped.
  EXPECT_EQ(node_->window, nullptr);
}

// The LV2 amplifier's presets ("Quiet" at -12 dB, "Loud" at +6 dB) are
// those of the test's preset bundle.
// A plug-in of 26 controls shows them on three pages of at most twelve:
// "Back" is off on the first, "Continue" on the last, and each page's
// sliders set their own controls.
TEST_F(PlugInPropertiesTest, ThePageButtonsStepThroughThePagesOfAPlugInsManyControls) {
  const int32_t many = plugintest::CatalogueIndex("Many Controls");
  ASSERT_GE(many, 0);
  // The first argument is the node to insert after: 0 puts the new plug-in at Node(1), while -1
  // put the amplifier at the front of the empty chain.
  ASSERT_EQ(chain_->InsertPlugIn(0, many, nullptr, false), S_OK);
  node_ = chain_->Node(1);
  ASSERT_EQ(node_->instance->ControlCount(), 26);
  OpenPlugInProperties(node_);
  HWND window = Window();
  ASSERT_NE(window, nullptr);
  // Both button handles are fetched once and used through all the steps, so the buttons have to
  // survive a page turn. The sliders do not, and are looked up afresh each time.
  HWND back = ::GetDlgItem(window, CAMProperties::kBack);
  HWND next = ::GetDlgItem(window, CAMProperties::kContinue);
  // The command is sent straight to the window, so it arrives even when the button is disabled.
  // That lets the table press "Back" on page 1 and "Continue" on page 3 and check that the page
  // stays put.
  auto press = [&](HWND button) {
    ::SendMessage(window, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(button), BN_CLICKED), reinterpret_cast<LPARAM>(button));
  };
  // The rows of a page: the controls whose sliders are there.
  auto shown = [&] {
    std::string ports;
    // Slider ids follow the control's index in the whole plug-in, not its row on the page: page 2
    // has ids kFirstSlider + 12 to + 23, listed here as 13 to 24.
    for (int32_t i = 0; i < 26; ++i)
      if (::GetDlgItem(window, CAMProperties::kFirstSlider + i)) ports += std::to_string(i + 1) + " ";
    return ports;
  };
  // The rows run in order and each starts from the page the one before left. The null press checks
  // the state right after opening, and the last row leaves page 2 showing, which the checks after
  // the loop rely on.
  const struct {
    HWND press;
    int32_t page;
    bool back, next;
    const char* ports;
  } steps[] = {
      {nullptr, 1, false, true, "1 2 3 4 5 6 7 8 9 10 11 12 "},
      {back, 1, false, true, "1 2 3 4 5 6 7 8 9 10 11 12 "},
      {next, 2, true, true, "13 14 15 16 17 18 19 20 21 22 23 24 "},
      {next, 3, true, false, "25 26 "},
      {next, 3, true, false, "25 26 "},
      {back, 2, true, true, "13 14 15 16 17 18 19 20 21 22 23 24 "},
  };
  for (const auto& step : steps) {
    if (step.press) press(step.press);
    SCOPED_TRACE(step.page);
    EXPECT_EQ(node_->currentPage, step.page);
    EXPECT_EQ(node_->pageCount, 3);
    EXPECT_EQ(::IsWindowEnabled(back) != FALSE, step.back);
    EXPECT_EQ(::IsWindowEnabled(next) != FALSE, step.next);
    EXPECT_EQ(shown(), step.ports);
  }
  // The window is as tall as a page of twelve, not of all 26.
  RECT r{};
  ::GetWindowRect(window, &r);
  EXPECT_EQ(r.bottom - r.top, CAMProperties::kRowsPerPage * CAMProperties::kRowHeight + 8 + 70);
  // Page 2's first slider is the 13th control; its label names it.
  HWND slider = ::GetDlgItem(window, CAMProperties::kFirstSlider + 12);
  ::SendMessage(window, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 250), reinterpret_cast<LPARAM>(slider));
  EXPECT_FLOAT_EQ(node_->instance->Control(12), 0.5f);
  char label[64] = {};
  ::GetDlgItemText(window, CAMProperties::kFirstLabel + 12, label, sizeof label);
  EXPECT_STREQ(label, "Control 13");
  // Closed and opened again it starts on the first page.
  ClosePropertyWindow(node_);
  JxPumpMessages();
  // Closing resets the page as well: it was 2 when the window closed.
  EXPECT_EQ(node_->currentPage, 1);
  OpenPlugInProperties(node_);
  EXPECT_NE(::GetDlgItem(Window(), CAMProperties::kFirstSlider), nullptr);
  EXPECT_EQ(::GetDlgItem(Window(), CAMProperties::kFirstSlider + 12), nullptr);
}

TEST_F(PlugInPropertiesTest, APresetChosenFromTheListSetsThePlugInsControls) {
  // The chain from SetUp is replaced, which leaves node_ stale until it is fetched from the new
  // chain below.
  CloseChain(&chain_, true);
  CreateChain(&chain_, nullptr, kChainRealtime, kSlotMaster, false);
  ASSERT_EQ(chain_->InsertPlugIn(-1, plugintest::CatalogueIndex("Simple Amplifier"), nullptr, true), S_OK);
  node_ = chain_->Node(0);
  OpenPlugInProperties(node_);
  HWND window = Window();
  ASSERT_NE(window, nullptr);
  HWND presets = ::GetDlgItem(window, CAMProperties::kPresets);
  ASSERT_EQ(::SendMessage(presets, CB_GETCOUNT, 0, 0), 2);
  // A start index of -1 searches the list from its top; a missing name gives CB_ERR, which is
  // negative and stops the test at the next assertion.
  const auto quiet = static_cast<int>(::SendMessage(presets, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                    reinterpret_cast<LPARAM>("Quiet")));
  ASSERT_GE(quiet, 0);
  // Listed by name.
  EXPECT_EQ(::SendMessage(presets, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Loud")), 0);
  EXPECT_EQ(quiet, 1);
  // Chosen from the list: the plug-in takes the preset's gain, the page shows it.
  ::SendMessage(presets, CB_SETCURSEL, static_cast<WPARAM>(quiet), 0);
  ::SendMessage(window, WM_COMMAND, MAKEWPARAM(CAMProperties::kPresets, CBN_SELCHANGE), reinterpret_cast<LPARAM>(presets));
  // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE sent by hand is what applies the
  // preset.
  EXPECT_FLOAT_EQ(node_->instance->Control(0), -12.0f);
  EXPECT_EQ(node_->preset, quiet);
  char value[32] = {};
  ::GetDlgItemText(Window(), CAMProperties::kFirstValue, value, sizeof value);
  EXPECT_STREQ(value, "-12");
  // -12 dB heard on a block.
  float frame[2] = {0.5f, 0.5f};
  chain_->ProcessFloatFrames(frame, 1);
  // 10^(-12/20) is about 0.251, so 0.5 comes out near 0.126.
  EXPECT_NEAR(frame[0], 0.5f * std::pow(10.0f, -12.0f / 20.0f), 1e-6);
  // The window opened again selects the preset it was given.
  ClosePropertyWindow(node_);
  JxPumpMessages();
  OpenPlugInProperties(node_);
  // The combo box went with the closed window, so its handle has to be fetched again. The
  // selection comes back because the preset index is kept in the node, which outlives the window.
  presets = ::GetDlgItem(Window(), CAMProperties::kPresets);
  EXPECT_EQ(::SendMessage(presets, CB_GETCURSEL, 0, 0), quiet);
  // The other one is the one chosen next.
  ::SendMessage(presets, CB_SETCURSEL, 0, 0);
  ::SendMessage(Window(), WM_COMMAND, MAKEWPARAM(CAMProperties::kPresets, CBN_SELCHANGE), reinterpret_cast<LPARAM>(presets));
  EXPECT_FLOAT_EQ(node_->instance->Control(0), 6.0f);
}

TEST_F(PlugInPropertiesTest, AWindowComesBackWhereItWasAndOffTheDesktopAtTheCorner) {
  OpenPlugInProperties(node_);
  RECT first = WindowRect(Window());
  // With no placement saved yet, the window opens at 0, 40.
  EXPECT_EQ(first.left, 0);
  EXPECT_EQ(first.top, 40);
  ::MoveWindow(Window(), 300, 200, first.right - first.left, first.bottom - first.top, TRUE);
  ClosePropertyWindow(node_);
  ASSERT_EQ(node_->window, nullptr);
  // Closing is what stores the placement in the node.
  ASSERT_TRUE(node_->hasPlacement);
  OpenPlugInProperties(node_);
  RECT again = WindowRect(Window());
  EXPECT_EQ(again.left, 300);
  EXPECT_EQ(again.top, 200);
  ClosePropertyWindow(node_);
  // The node keeps the placement as raw bytes, so it is copied out, changed and copied back. Only
  // the normal rectangle is replaced; the other fields stay as the close saved them.
  WINDOWPLACEMENT placement{};
  std::memcpy(&placement, node_->placement, sizeof placement);
  // A 300 by 100 rectangle wholly outside the 1280 by 1024 screen set in SetUp.
  placement.rcNormalPosition = RECT{5000, 4000, 5300, 4100};
  std::memcpy(node_->placement, &placement, sizeof placement);
  OpenPlugInProperties(node_);
  RECT corner = WindowRect(Window());
  EXPECT_EQ(corner.left, 0);
  EXPECT_EQ(corner.top, 0);
  // Only the position is corrected; the saved width, 5300 - 5000 = 300, is kept.
  EXPECT_EQ(corner.right - corner.left, 300);
}

TEST_F(PlugInPropertiesTest, ASnapshotReopensTheWindowsThatWereOpen) {
  // The second amplifier goes in after node_ and is never opened, so the loaded copy has one
  // window to reopen and one to leave closed.
  ASSERT_EQ(chain_->InsertPlugIn(0, plugintest::CatalogueIndex("Stereo Amplifier"), nullptr, false), S_OK);
  OpenPlugInProperties(node_);
  ::MoveWindow(Window(), 120, 80, 300, 120, TRUE);
  // Taken after the move and with the window still open, so the bytes carry both the open state
  // and the position.
  const std::vector<uint8_t> bytes = ChainChunkBytes(chain_);
  int owner = 0;
  ASSERT_EQ(LoadChainFromBytes(bytes.data(), bytes.size(), reinterpret_cast<ProjektInfo*>(&owner), &copy_,
                               kChainRealtime, kSlotMaster),
            1);
  ASSERT_EQ(copy_->Count(), 2);
  ASSERT_NE(copy_->Node(0)->window, nullptr);
  EXPECT_EQ(copy_->Node(1)->window, nullptr);
  RECT r{};
  ::GetWindowRect(static_cast<CWnd*>(copy_->Node(0)->window)->GetSafeHwnd(), &r);
  EXPECT_EQ(r.left, 120);
  EXPECT_EQ(r.top, 80);
}

TEST_F(PlugInPropertiesTest, ReopeningAChainsWindowsBringsBackOnlyThoseThatWereShown) {
  ASSERT_EQ(chain_->InsertPlugIn(0, plugintest::CatalogueIndex("Stereo Amplifier"), nullptr, false), S_OK);
  PInNode* other = chain_->Node(1);
  OpenPlugInProperties(node_);
  OpenPlugInProperties(other);
  ::MoveWindow(Window(), 200, 150, 300, 120, TRUE);
  ::ShowWindow(static_cast<CWnd*>(other->window)->GetSafeHwnd(), SW_HIDE);
  // Both windows exist at this point but other's is hidden. Visibility decides: the hidden one
  // ends up closed, and the shown one is back at its old place.
  ReopenObjectPropertyWindows(chain_);
  ASSERT_NE(node_->window, nullptr);
  EXPECT_EQ(other->window, nullptr);
  RECT r{};
  ::GetWindowRect(Window(), &r);
  EXPECT_EQ(r.left, 200);
  CloseAllPropertyWindows(chain_);
  EXPECT_EQ(node_->window, nullptr);
  // Closing all windows still leaves the placement in the node for a later opening.
  EXPECT_TRUE(node_->hasPlacement);
}

}  // namespace
