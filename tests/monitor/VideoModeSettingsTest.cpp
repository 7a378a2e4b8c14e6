// The settings every video mode kind keeps per usage: the keys of the
// program's table, the defaults of a fresh profile, what a settings object
// writes back, the kind lists of the settings dialog, and a mode's last
// parameters becoming its kind's settings.
#include <gtest/gtest.h>

#include "monitor/videomode/JxVideoRendererFilter.h"
#include "monitor/videomode/JxVideoSourceFilter.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/DShow.h"

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/settings/ProgramSettings.h"
#include "monitor/videomode/CJxVideoModeSettings.h"
#include "monitor/videomode/VideoModeFactory.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/win/Profile.h"

namespace {

using Table = std::map<std::string, std::string>;

class VideoModeSettings : public testing::Test {
 protected:
  void SetUp() override { saved_ = ProgramSettings.VideoModeSettings; }
  void TearDown() override { ProgramSettings.VideoModeSettings = saved_; }
  // The table as the program's start makes it: defaults, then the profile.
  static void Start(const std::string& section) {
    std::ofstream(JxProfilePath("jxstudio.ini")) << "[VideoOptiMode]\n" << section;
    Table& table = ProgramSettings.VideoModeSettings;
    PutDefaultVideoModeSettings(&table);
    ReadVideoModeSettings(&table);
  }
  static std::string Value(const char* key) {
    auto found = ProgramSettings.VideoModeSettings.find(key);
    return found == ProgramSettings.VideoModeSettings.end() ? "(none)" : found->second;
  }
  Table saved_;
};

TEST_F(VideoModeSettings, AFreshProfileGivesTheDefaultsOfEachKindAndUsage) {
  Start("");
  struct Case {
    LONG kind, usage;
    DWORD propertyFlags, deinterlaceFlags;
  } cases[] = {
      {VIDEOMODE_KIND_DDRAW_BLIT, VIDEOMODE_USAGE_PLAYBACK, 1, 129},
      {VIDEOMODE_KIND_DDRAW_BLIT, VIDEOMODE_USAGE_CAPTURE, 0, 133},
      {VIDEOMODE_KIND_VFW, VIDEOMODE_USAGE_PLAYBACK, 0, 129},
      {VIDEOMODE_KIND_VMR9, VIDEOMODE_USAGE_CAPTURE, 0, 133},
  };
  for (const Case& c : cases) {
    CJxVideoModeSettings settings;
    settings.Set(c.kind, c.usage, false);
    EXPECT_TRUE(settings.IsLoaded());
    EXPECT_EQ(c.propertyFlags, settings.GetPropertyFlags()) << c.kind << "/" << c.usage;
    EXPECT_EQ(c.deinterlaceFlags, settings.GetDeinterlaceFlags()) << c.kind << "/" << c.usage;
  }
  CJxVideoModeSettings overlay;
  overlay.Set(VIDEOMODE_KIND_OVERLAY_MIXER, VIDEOMODE_USAGE_CAPTURE, false);
  EXPECT_EQ("{7A68FEBA-91B2-47EA-B3C2-2734F7EE2758}", JxGuidToString(overlay.GetDeinterlaceMode()));
}

TEST_F(VideoModeSettings, TheProfileReplacesDefaultsAndAnEmptyCapsValueIsAskedOfTheKind) {
  Start("Capture_DeinterlaceFlags=129\nVfW_Caps=\nDDrawBlit_Playback_PropertyFlags=0\n");
  CJxVideoModeSettings capture;
  capture.Set(VIDEOMODE_KIND_VFW, VIDEOMODE_USAGE_CAPTURE, false);
  EXPECT_EQ(129u, capture.GetDeinterlaceFlags());
  EXPECT_EQ(20u, capture.GetCaps());
  CJxVideoModeSettings blit;
  blit.Set(VIDEOMODE_KIND_DDRAW_BLIT, VIDEOMODE_USAGE_PLAYBACK, false);
  EXPECT_EQ(0u, blit.GetPropertyFlags());
}

TEST_F(VideoModeSettings, AnObjectWritesItsKeysBackWhenItGoesTheDeinterlaceOnesOnlyForKindsThatHaveThem) {
  struct Case {
    const char* caps;
    bool deinterlaceKeys;
  } cases[] = {{"79", true}, {"", false}};
  for (const Case& c : cases) {
    Start(*c.caps ? std::string("DShowVMR9_Caps=") + c.caps + "\n" : "");
    { CJxVideoModeSettings settings(VIDEOMODE_KIND_VMR9, VIDEOMODE_USAGE_PLAYBACK); }
    EXPECT_EQ(c.deinterlaceKeys ? "{00000000-0000-0000-0000-000000000000}" : "(none)",
              Value("DShowVMR9_Playback_DeinterlaceMode"));
    EXPECT_EQ(c.deinterlaceKeys ? "129" : "(none)", Value("Playback_DeinterlaceFlags"));
    EXPECT_EQ(*c.caps ? c.caps : "0", Value("DShowVMR9_Caps"));
    EXPECT_EQ("0", Value("DShowVMR9_Playback_PropertyFlags"));
  }
  CJxVideoModeSettings flags;
  flags.SetPropertyFlags(0x100001);
  EXPECT_EQ(0x1u, flags.GetPropertyFlags());
  EXPECT_STREQ("unknown", GetVideoModeKindName(7));
}

// With the renderers in the class table five kinds play back (all but the
// default renderer) and the three renderer kinds preview a capture.
TEST_F(VideoModeSettings, TheKindListsHoldTheKindsThatCanBeMadeForTheUsage) {
  Start("");
  // The renderer kinds are there with their filters in the class table.
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  JxRegisterGraphKitClasses();
  JxRegisterVideoRendererClasses();
  JxRegisterVideoModeFilterClasses();
  std::vector<VideoModeKindInfo> kinds;
  ListPlaybackVideoModeKinds(&kinds);
  ASSERT_EQ(5u, kinds.size());
  const LONG playback[] = {0, 1, 2, 4, 3};
  const UINT names[] = {3764, 3765, 3766, 5197, 3767};
  for (size_t i = 0; i < kinds.size(); ++i) {
    EXPECT_EQ(playback[i], kinds[i].kind);
    EXPECT_EQ(names[i], kinds[i].nameId);
  }
  EXPECT_EQ("20", Value("VfW_Caps"));  // asked once and kept
  EXPECT_EQ("44", Value("DDrawOverlay_Caps"));
  // Capture previews: the overlay mixer, the mixing renderer and the
  // default renderer.
  ListCaptureVideoModeKinds(&kinds);
  ASSERT_EQ(3u, kinds.size());
  EXPECT_EQ(VIDEOMODE_KIND_OVERLAY_MIXER, kinds[0].kind);
  EXPECT_EQ(VIDEOMODE_KIND_VMR9, kinds[1].kind);
  EXPECT_EQ(VIDEOMODE_KIND_DEFAULT_RENDERER, kinds[2].kind);
  EXPECT_EQ(5276u, kinds[2].nameId);
  EXPECT_EQ("2", Value("DShowDefaultRenderer_Caps"));

  CJxVideoModeSettings vfw(VIDEOMODE_KIND_VFW, VIDEOMODE_USAGE_PLAYBACK);
  EXPECT_TRUE(IsEqualGUID(MEDIASUBTYPE_RGB24, vfw.GetConnectionSubtype()));
  DeinterlaceModeNames modes{{GUID_NULL, "kept"}};
  vfw.ListDeinterlaceModes(&modes);
  EXPECT_EQ(1u, modes.size());  // the kind offers none
  // The mixing renderer's first subtype that connects, and its caps.
  CJxVideoModeSettings vmr9(VIDEOMODE_KIND_VMR9, VIDEOMODE_USAGE_PLAYBACK);
  EXPECT_TRUE(IsEqualGUID(MEDIASUBTYPE_YUY2, vmr9.GetConnectionSubtype()));
  EXPECT_EQ(79u, vmr9.GetCaps());
}

// The last parameters a mode was given are its kind's settings from then on.
TEST_F(VideoModeSettings, AModesLastPropertyFlagsAreWrittenBackWhenItGoes) {
  Start("");
  JxUsePresenter(JxPresenterKind::Null);
  CWnd window;
  ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), "video", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, nullptr,
                              nullptr));
  RECT client{0, 0, 64, 48};
  IJxVideoMode* mode = nullptr;
  ASSERT_EQ(S_OK, CreateVideoModeForWindow(&mode, window.m_hWnd, &client, VIDEOMODE_KIND_VFW, nullptr, nullptr, 0));
  VideoModeParams change{};
  change.cbSize = VIDEOMODE_PARAMS_SIZE;
  change.dwMask = VMP_PROPERTY_FLAGS;
  change.dwPropertyFlags = VIDEOMODE_KEEP_ASPECT | 0x1;
  ASSERT_EQ(S_OK, mode->SetParams(&change));
  EXPECT_EQ("0", Value("VfW_Playback_PropertyFlags"));
  mode->Release();
  EXPECT_EQ("1", Value("VfW_Playback_PropertyFlags"));  // the run-time aspect bit is not kept
  window.DestroyWindow();
  JxPumpMessages();
  CWnd::DeleteTempMap();
}

}  // namespace
