// Listening to the offline plug-in chain through the audio engine: play mode
// 14 plays a range of the media through the chain and starts it again when it
// ends, as the virtual device records it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <cstdint>
#include <string>
#include <vector>

#include "PlugInTestSupport.h"
#include "audio/PlaybackFixture.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlaybackCommands.h"
#include "audiofx/dialogs/ChainDialog.h"
#include "audiofx/dialogs/EchoDialog.h"
#include "audiofx/dialogs/PlugInProperties.h"
#include "audiofx/dxplugins/PlugInWindowHooks.h"
#include "audio/playback/PlayUnitOps.h"
#include "support/ProgramPump.h"
#include "audiofx/dxplugins/OfflinePlugIns.h"
#include "audiofx/dxplugins/PlugInCatalogue.h"
#include "audiofx/dxplugins/PlugInChain.h"
#include "audiofx/dxplugins/PlugInLog.h"
#include "audiofx/dxplugins/PlugInSlots.h"
#include "platform/media/AudioDevice.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"

namespace audiotest {
namespace {

using namespace dxp;

class OfflinePreviewTest : public PlaybackTest {
 protected:
  void SetUp() override {
    PlaybackTest::SetUp();
    plugintest::UseInstalledCatalogue();
    InstallPlugInHostServices();
    before_ = SetPlugInErrorSink([](const std::string&) {});
    stereo_ = plugintest::CatalogueIndex("Stereo Amplifier");
    ASSERT_GE(stereo_, 0);
    for (int32_t i = 0; i < 6000; ++i) {
      const auto v = static_cast<int16_t>(9000.0 * std::sin(0.05 * i) + 2500.0 * std::sin(0.37 * i));
      wave_.insert(wave_.end(), {v, static_cast<int16_t>(-v / 3)});
    }
    ASSERT_NE(NewSource("preview", wave_, 2), nullptr);
    CreateChain(&OfflineChain(), media_.back(), kChainOffline, kSlotOffline, false);
    ASSERT_NE(OfflineChain(), nullptr);
    ASSERT_EQ(OfflineChain()->InsertPlugIn(-1, stereo_, nullptr, true), S_OK);
    OfflineChain()->Node(0)->instance->SetControl(0, 0.5f);
  }
  void TearDown() override {
    StopPreviewPlayback();
    EndOfflinePreview();
    CloseOfflineChain();
    PlaybackTest::TearDown();
    UninstallPlugInHostServices();
    SetPlugInErrorSink(before_);
  }
  // What the device played while the preview ran for `ms` milliseconds.
  std::vector<int16_t> Play(uint32_t ms) {
    JxVirtualAudio::StartRecording();
    EXPECT_EQ(1, StartPreviewPlayback(media_.back(), frame_, PLAY_MODE_EFFECT_PREVIEW, 2, 16, nullptr, 0, kRate, 0,
                                      nullptr));
    Run(ms);
    StopPreviewPlayback();
    Pump();
    const std::vector<uint8_t> bytes = JxVirtualAudio::Recording();
    std::vector<int16_t> values(bytes.size() / 2);
    std::memcpy(values.data(), bytes.data(), values.size() * 2);
    return values;
  }
  std::vector<int16_t> wave_;
  int32_t stereo_ = -1;
  PlugInErrorSink before_ = nullptr;
};

TEST_F(OfflinePreviewTest, TheRangeIsHeardThroughTheChainAndStartsAgainAtItsEnd) {
  // A range shorter than one device buffer.
  constexpr int32_t kStart = 1000, kLength = 700;
  BeginOfflinePreview(media_.back(), kStart, kStart + kLength);
  const std::vector<int16_t> heard = Play(300);
  ASSERT_GE(heard.size(), 2u * 4 * kLength);
  for (size_t i = 0; i < heard.size() / 2; ++i) {
    const size_t from = static_cast<size_t>(kStart) + i % kLength;
    for (size_t c = 0; c < 2; ++c)
      ASSERT_NEAR(heard[2 * i + c], wave_[2 * from + c] * 0.5, 1.0) << i << " " << c;
  }
  EXPECT_EQ(OfflineChain()->Kind(), kChainPreview);
  EndOfflinePreview();
  EXPECT_EQ(OfflineChain()->Kind(), kChainOffline);
}

TEST_F(OfflinePreviewTest, WithoutAPreviewOrAfterTheChainClosedTheEnginePlaysSilence) {
  const std::vector<int16_t> none = Play(100);
  ASSERT_FALSE(none.empty());
  for (int16_t v : none) ASSERT_EQ(v, 0);
  BeginOfflinePreview(media_.back(), 0, 6000);
  CloseOfflineChain();
  const std::vector<int16_t> closed = Play(100);
  ASSERT_FALSE(closed.empty());
  for (int16_t v : closed) ASSERT_EQ(v, 0);
}

// The offline editor's "Preview" plays the selected object's range of its
// media through the chain, from its start and again at its end, until it is
// pressed again; Cancel ends a preview that still plays.
TEST_F(OfflinePreviewTest, ThePreviewButtonPlaysTheSelectedObjectThroughTheChainUntilPressedAgain) {
  constexpr int32_t kStart = 1000, kLength = 700;
  ASSERT_TRUE(NewMovie(1, 6000));
  PlayListEntry* object =
      AddObject(0, 0, kLength, reinterpret_cast<SampleInfo*>(media_.front()->pi_SampleInfoList.mlh_Head), kStart);
  object->ple_SourceProjekt = media_.front();
  object->ple_StartOffset = kStart;
  object->ple_EndOffset = kStart + kLength;
  object->ple_Flags |= PLE_SELECTED;
  {
    // The editor's state kept from an earlier run would come back in the dialog.
    CDirectEdDlg forget(nullptr, &OfflineChain(), movie_);
    ASSERT_TRUE(forget.Create(CDirectEdDlg::IDD, nullptr));
    while (OfflineChain()->Count() > 0) OfflineChain()->RemovePlugIn(0, true);
    forget.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    forget.DestroyWindow();
  }
  CreateChain(&OfflineChain(), movie_, kChainOffline, kSlotOffline, false);
  ASSERT_EQ(OfflineChain()->InsertPlugIn(-1, stereo_, nullptr, true), S_OK);
  OfflineChain()->Node(0)->instance->SetControl(0, 0.5f);
  CDirectEdDlg dialog(nullptr, &OfflineChain(), movie_);
  ASSERT_TRUE(dialog.Create(CDirectEdDlg::IDD, nullptr));
  HWND preview = ::GetDlgItem(dialog.GetSafeHwnd(), CDirectEdDlg::kPreview);
  ASSERT_TRUE(::GetWindowLongPtr(preview, GWL_STYLE) & WS_VISIBLE);  // offline chains only
  JxVirtualAudio::StartRecording();
  auto press = [&] {
    ::SendMessage(dialog.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(CDirectEdDlg::kPreview, BN_CLICKED),
                  reinterpret_cast<LPARAM>(preview));
  };
  press();
  ASSERT_TRUE(IsOfflinePreviewPlaying());
  Run(300);
  press();
  EXPECT_FALSE(IsOfflinePreviewPlaying());
  EXPECT_FALSE(PlaybackIsPlaying);
  Pump();
  const std::vector<uint8_t> bytes = JxVirtualAudio::Recording();
  std::vector<int16_t> heard(bytes.size() / 2);
  std::memcpy(heard.data(), bytes.data(), heard.size() * 2);
  ASSERT_GE(heard.size(), 2u * 4 * kLength);
  for (size_t i = 0; i < heard.size() / 2; ++i) {
    const size_t from = static_cast<size_t>(kStart) + i % kLength;
    for (size_t c = 0; c < 2; ++c)
      ASSERT_NEAR(heard[2 * i + c], wave_[2 * from + c] * 0.5, 1.0) << i << " " << c;
  }
  // Started again, the preview ends with the dialog's Cancel.
  press();
  ASSERT_TRUE(IsOfflinePreviewPlaying());
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_FALSE(PlaybackIsPlaying);
  EXPECT_EQ(OfflineChain(), nullptr);
  dialog.DestroyWindow();
}

// Space in a plug-in's property window starts the current movie playing,
// with the focus on one of the window's sliders.
TEST_F(OfflinePreviewTest, SpaceInAPropertyWindowStartsTheCurrentMovie) {
  ASSERT_TRUE(ToneMovie(48000));
  ProjektInfo* before = SetCurrentProject(movie_);
  InstallPlugInWindows();
  PInNode* node = OfflineChain()->Node(0);
  OpenPlugInProperties(node);
  ASSERT_NE(node->window, nullptr);
  HWND window = static_cast<CWnd*>(node->window)->GetSafeHwnd();
  HWND slider = ::GetDlgItem(window, CAMProperties::kFirstSlider);
  ASSERT_NE(slider, nullptr);
  ::SetFocus(slider);
  const int position = ::GetScrollPos(slider, SB_CTL);
  EXPECT_FALSE(PlaybackIsPlaying);
  JxInputKey(VK_SPACE, true, ' ');
  jxtest::PumpAsTheProgram();
  EXPECT_TRUE(PlaybackIsPlaying);
  // A held key's repeat does not stop it again.
  JxInputKey(VK_SPACE, true, ' ');
  jxtest::PumpAsTheProgram();
  EXPECT_TRUE(PlaybackIsPlaying);
  JxInputKey(VK_SPACE, false, ' ');
  jxtest::PumpAsTheProgram();
  EXPECT_EQ(::GetScrollPos(slider, SB_CTL), position);
  StopPlayback(3);
  Pump();
  ClosePropertyWindow(node);
  WindowHooks() = PlugInWindowHooks{};
  SetCurrentProject(before);
}

// The main window of the "TC" case: it sees the keys offered to it and takes
// the arrow keys.
class KeyTakingMainWindow : public CWnd {
 public:
  BOOL PreTranslateMessage(MSG* message) override {
    if (message->message != WM_KEYDOWN) return FALSE;
    seen.push_back(message->wParam);
    return message->wParam == VK_RIGHT;
  }
  std::vector<WPARAM> seen;
};

TEST_F(OfflinePreviewTest, APlugInNamedTcOffersEveryKeyToTheMainWindowFirst) {
  std::unique_ptr<CWinApp> app;
  if (!AfxGetApp()) app = std::make_unique<CWinApp>("tckeys");
  KeyTakingMainWindow main;
  ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
  CWnd* mainBefore = AfxGetApp()->m_pMainWnd;
  AfxGetApp()->m_pMainWnd = &main;
  InstallPlugInWindows();
  struct Case {
    const char* name;
    bool offered;
  };
  for (const Case& c : {Case{"TC Stereo Amplifier", true}, Case{"Stereo Amplifier", false}, Case{"Tc Amp", false}}) {
    SCOPED_TRACE(c.name);
    main.seen.clear();
    PInNode* node = OfflineChain()->Node(0);
    std::snprintf(node->name, sizeof node->name, "%s", c.name);
    OpenPlugInProperties(node);
    ASSERT_NE(node->window, nullptr);
    HWND slider = ::GetDlgItem(static_cast<CWnd*>(node->window)->GetSafeHwnd(), CAMProperties::kFirstSlider);
    ASSERT_NE(slider, nullptr);
    ::SetFocus(slider);
    const int position = ::GetScrollPos(slider, SB_CTL);
    JxInputKey(VK_RIGHT, true, 0);
    JxInputKey(VK_RIGHT, false, 0);
    jxtest::PumpAsTheProgram();
    // Taken by the main window, the key never reaches the slider.
    EXPECT_EQ(main.seen, c.offered ? std::vector<WPARAM>{VK_RIGHT} : std::vector<WPARAM>{});
    EXPECT_EQ(::GetScrollPos(slider, SB_CTL), c.offered ? position : position + 1);
    ClosePropertyWindow(node);
  }
  WindowHooks() = PlugInWindowHooks{};
  AfxGetApp()->m_pMainWnd = mainBefore;
  main.DestroyWindow();
}

}  // namespace
}  // namespace audiotest
