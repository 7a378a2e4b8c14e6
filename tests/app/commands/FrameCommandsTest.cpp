// The main frame's command families through the real routing: commands the
// movie window declines reach the frame's table; item states come from the
// frame's menu update pass.
#include "CommandShell.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/frame/WorkScreens.h"
#include "app/frame/commands/DiscFillLevel.h"
#include "app/frame/commands/FrameCommandHelpers.h"
#include "app/frame/commands/FrameMessages.h"
#include "audio/preview/PreviewStates.h"
#include "core/DialogScript.h"
#include "core/memory/EditModes.h"
#include "core/memory/MinList.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ConfigFiles.h"
#include "core/settings/ShellHelpers.h"
#include "core/system/Requesters.h"
#include "gui/dialogs/requester/AppSettingsIni.h"
#include "gui/legacy/QUIVR/VQ_Static.h"
#include "gui/legacy/requester/CReq.h"
#include "model/records/Objects.h"
#include "model/records/Samples.h"
#include "records/PlayListEntry.h"
#include "records/Ranges.h"
#include "monitor/graphics/CGraphics.h"
#include "platform/ui/ColorDlg.h"
#include "platform/ui/UiTest.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"
#include "video/engine/EngineServices.h"
#include "video/media/FrameReaderThread.h"
#include "video/media/ThreadedRefreshDialog.h"

#include <QImage>

namespace cmdtest {
namespace {

class FrameCommands : public CommandShell {
 protected:
  void SetUp() override {
    CommandShell::SetUp();
    savedMouseMode = CurrentMouseMode;
    savedDiscType = GetDiscTypeSetting();
    ConfigFolders folders;
    folders.programFolder = jxtest::ScratchDir("program").string() + "/";
    folders.userFolder = jxtest::ScratchDir("user").string() + "/";
    folders.commonFolder = jxtest::ScratchDir("common").string() + "/";
    savedFolders = SetConfigFolders(folders);
    ShellHelperServices helpers = ShellHelperServiceSlot().Get();
    helpers.openWebAddress = [](const char* address) {
      Opened().push_back(address);
      return true;
    };
    savedHelpers = SetShellHelperServices(helpers);
    Opened().clear();
  }
  void TearDown() override {
    ResetPreviewGlobals();
    CurrentMouseMode = savedMouseMode;
    // The disc type lives as long as the program: the next test starts with the program's own.
    SetDiscTypeSetting(savedDiscType);
    SetShellHelperServices(savedHelpers);
    SetConfigFolders(savedFolders);
    CommandShell::TearDown();
  }
  static std::vector<std::string>& Opened() {
    static std::vector<std::string> opened;
    return opened;
  }
  uint32_t savedMouseMode = 0;
  int32_t savedDiscType = 0;
  ConfigFolders savedFolders;
  ShellHelperServices savedHelpers;
};

struct FrameForward {
  UINT id;
  FeatureArea area;
  intptr_t argument;
};
const FrameForward kFrameForwards[] = {
    {33342, FeatureArea::Settings, 0},
    {35001, FeatureArea::Recorder, 0},
    {33207, FeatureArea::Monitor, 0},
    {34268, FeatureArea::Settings, 0},
    {33288, FeatureArea::Explorer, 0},  {33623, FeatureArea::Explorer, 12},
    {34975, FeatureArea::Explorer, 22}, {34382, FeatureArea::Recorder, 0},
    {34309, FeatureArea::Arranger, 0},
    {34745, FeatureArea::Disc, 0},      {33599, FeatureArea::Settings, 0},
    {33470, FeatureArea::Disc, 0},      {33498, FeatureArea::Disc, 0},
};

TEST_F(FrameCommands, ForwardsReachTheirFeatureThroughTheFrame) {
  OfferAllFeatures(true);
  for (const FrameForward& c : kFrameForwards) {
    SCOPED_TRACE(c.id);
    Recorded().calls.clear();
    EXPECT_TRUE(Item(c.id).enabled);
    Command(c.id);
    ASSERT_FALSE(Recorded().calls.empty());
    EXPECT_EQ(c.area, Recorded().calls[0].area);
    EXPECT_EQ(c.id, Recorded().calls[0].id);
    EXPECT_EQ(c.argument, Recorded().calls[0].argument);
  }
  OfferAllFeatures(false);
  for (const FrameForward& c : kFrameForwards) EXPECT_FALSE(Item(c.id).enabled) << c.id;
  // 35173 is a size of the monitor's table but no command of the frame.
  Recorded().calls.clear();
  Command(35173);
  EXPECT_TRUE(Recorded().calls.empty());
}

TEST_F(FrameCommands, MonitorSizesAndFullScreenActOnTheMonitor) {
  // Without a monitor the size commands are disabled and do nothing.
  EXPECT_FALSE(Item(34990).enabled);
  ASSERT_TRUE(CreateVideoMonitorWindow(true, frame));
  Command(34990);
  const RECT video = GetMonitorVideoRect(1);
  EXPECT_EQ(720, video.right - video.left);
  EXPECT_EQ(480, video.bottom - video.top);
  EXPECT_TRUE(Item(34990).checked);
  EXPECT_FALSE(Item(34983).checked);
  EXPECT_FALSE(Item(34263).checked);
  Command(34263);
  EXPECT_TRUE(IsVideoMonitorMaximized());
  EXPECT_TRUE(Item(34263).checked);
  Command(34263);
  EXPECT_FALSE(IsVideoMonitorMaximized());
  DestroyVideoMonitorWindow();
}

TEST_F(FrameCommands, AMonitorSizeOfOtherProportionsOffersToAdjustTheMovie) {
  CProgramProfile profile;
  CProgramProfile* before = SetProgramProfile(&profile);
  static std::vector<std::string> asked;
  asked.clear();
  SetCReqOpenedHook([](CReq& req) {
    char text[4096] = {};
    GetWindowText(GetDlgItem(req.GetSafeHwnd(), 371), text, sizeof text);
    asked.push_back(text);
    HWND adjust = GetDlgItem(req.GetSafeHwnd(), 197);
    PostMessage(adjust, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    PostMessage(adjust, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
  });
  ASSERT_TRUE(CreateVideoMonitorWindow(true, frame));
  movie->pi_AspectRatio = 16.0 / 9.0;
  Command(34984);  // 720 x 576, shown 4:3
  ASSERT_EQ(1u, asked.size());
  EXPECT_NE(std::string::npos, asked[0].find("current film is 16:9"));
  EXPECT_NEAR(4.0 / 3.0, movie->pi_AspectRatio, 1e-9);
  Command(34983);  // 640 x 480 on a 4:3 movie: nothing to ask
  EXPECT_EQ(1u, asked.size());
  SetCReqOpenedHook(nullptr);
  DestroyVideoMonitorWindow();
  SetProgramProfile(before);
}

TEST_F(FrameCommands, ResolutionOfTheOriginalNeedsAVideoOrPicture) {
  OfferAllFeatures(true);
  ScriptedRequesters requesters;
  PlayListEntry* sound = AddObject(0, 0, 1000, Source(0x3));
  sound->ple_Flags |= PLE_SELECTED;
  Command(33206);  // a sound object: the message, nothing sized
  ASSERT_EQ(1u, requesters.Shown().size());
  EXPECT_TRUE(Recorded().calls.empty());
  sound->ple_Flags &= ~PLE_SELECTED;
  PlayListEntry* picture = AddObject(1, 0, 1000, Source(0x2000));
  picture->ple_Flags |= PLE_SELECTED;
  Command(33206);
  EXPECT_EQ(1u, requesters.Shown().size());
  ASSERT_EQ(1u, Recorded().calls.size());
  EXPECT_EQ(reinterpret_cast<intptr_t>(picture), Recorded().calls[0].argument);
}

TEST_F(FrameCommands, MouseModesSetTheMaskAndContextHelpKeepsIt) {
  const std::pair<UINT, uint32_t> modes[] = {{482, 0x402}, {483, 0x2},    {484, 0x4},
                                             {485, 0x4002}, {486, 0x2002}, {487, 0x8002}};
  for (auto [id, mask] : modes) {
    Command(id);
    EXPECT_EQ(mask, CurrentMouseMode) << id;
    EXPECT_TRUE(Item(id).checked) << id;
  }
  Command(483);
  Command(488);  // context help: the mode stays
  EXPECT_EQ(0x2u, CurrentMouseMode);
  EXPECT_TRUE(Item(34216).checked);
  Command(34216);
  EXPECT_EQ(0x402u, CurrentMouseMode);
  Command(34216);
  Command(34216);
  EXPECT_EQ(0x402u, CurrentMouseMode);  // twice: back to intelligent mode
  EXPECT_FALSE(Item(34216).checked);
}

TEST_F(FrameCommands, MonitorSwitchesToggleTheirSettings) {
  struct Case {
    UINT id;
    int32_t* setting;
  };
  const Case cases[] = {{34265, &ProgramSettings.DDrawStretchForMaximized},
                        {34266, &ProgramSettings.KeepAspRatioForVideoMonitor},
                        {34267, &ProgramSettings.DDrawShowControlsForMaximized}};
  for (const Case& c : cases) {
    const int32_t before = *c.setting;
    EXPECT_EQ(before != 0, Item(c.id).checked) << c.id;
    Command(c.id);
    EXPECT_EQ(before ? 0 : 1, *c.setting) << c.id;
    EXPECT_EQ(before == 0, Item(c.id).checked) << c.id;
  }
  // The topmost bit changes even without a monitor.
  const int32_t flags = ProgramSettings.VidRecFlags;
  Command(34517);
  EXPECT_EQ(flags ^ 0x4, ProgramSettings.VidRecFlags);
  // The time display: pressed twice leaves the flags as they were.
  const int32_t time = InitialSettings.timeWindowFlags;
  Command(33312);
  EXPECT_EQ(time ^ 0x1, InitialSettings.timeWindowFlags);
  Command(33312);
  EXPECT_EQ(time, InitialSettings.timeWindowFlags);
  const bool shown = Item(33313).checked;
  Command(33313);
  EXPECT_EQ(!shown, Item(33313).checked);
}

TEST_F(FrameCommands, BackgroundWorkIsSwitchedAndSetUpFromTheFrame) {
  ASSERT_TRUE(WriteAppIniInt("system", "ThreadedArrangerHandlingFlags", 15));
  EXPECT_TRUE(Item(35006).checked);
  Command(35006);
  EXPECT_EQ(14u, GetThreadedRefreshFlags());
  EXPECT_FALSE(Item(35006).checked);
  {
    // A movie with 3D effects that need this thread keeps it off, with the reason.
    VideoEffectHostServices effects = GetVideoEffectHostServices();
    effects.hasForegroundOnly3DEffects = [](ProjektInfo* movie) { return movie != nullptr; };
    const VideoEffectHostServices saved = SetVideoEffectHostServices(effects);
    ScriptedRequesters requesters;
    Command(35006);
    SetVideoEffectHostServices(saved);
    ASSERT_EQ(1u, requesters.Shown().size());
    EXPECT_NE(std::string::npos, requesters.Shown()[0].text.find("fades that do not support"));
    EXPECT_EQ(14u, GetThreadedRefreshFlags());
  }
  Command(35006);
  EXPECT_EQ(15u, GetThreadedRefreshFlags());
  // 34957 shows the settings dialog; Cancel leaves them.
  EXPECT_TRUE(Item(34957).enabled);
  bool shown = false;
  dialogtest::ModalScript script([&](HWND dialog) {
    shown = true;
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dialog, kThreadedUseId));
    dialogtest::Click(dialog, kThreadedUseId);
    dialogtest::Click(dialog, IDCANCEL);
  });
  Command(34957);
  EXPECT_TRUE(shown);
  EXPECT_EQ(15u, GetThreadedRefreshFlags());
}

TEST_F(FrameCommands, TheFrameDecidesTheTransportWhileAFileIsPending) {
  SetPendingPreviewFile("clip.wav");
  ASSERT_EQ(PREVIEW_STATE_PREVIEW_PENDING, GetPreviewState());
  struct Case {
    UINT id;
    bool enabled;
  };
  // Record stays the document's; the frame disables what a pending file
  // cannot do.
  const Case cases[] = {{33217, false}, {33219, false}, {33218, true}, {33221, true},
                        {33220, true},  {33222, true},  {33223, true}, {1012, true}};
  for (const Case& c : cases) EXPECT_EQ(c.enabled, Item(c.id).enabled) << c.id;
  // Looped playback blinks: on at its first update.
  EXPECT_TRUE(Item(33220).checked);
  // The take commands work on the pending file.
  EXPECT_TRUE(Item(33396).enabled);
  ResetPreviewGlobals();
  EXPECT_FALSE(Item(33396).enabled);
}

TEST_F(FrameCommands, EachFileThatBecomesPendingBlinksFromTheStart) {
  SetPendingPreviewFile("first.wav");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(Item(33220).checked);
  // The blink ends after 1750 ms.
  EXPECT_TRUE(jxtest::WaitFor("the blink to end", [&] {
    return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(1800) && !Item(33220).checked;
  }));
  ResetPreviewGlobals();
  // The next file pending blinks again, on at its first update.
  SetPendingPreviewFile("second.wav");
  EXPECT_TRUE(Item(33220).checked);
}

TEST_F(FrameCommands, ServiceLinksOpenTheirConfiguredAddressAndCount) {
  ASSERT_TRUE(WriteConfigFileString(kConfigInstallOverridden, "WEB", "URLMoviesDownloadPortal", "https://movies.example/"));
  ASSERT_TRUE(WriteConfigFileString(kConfigInstallOverridden, "WEB", "BlogServiceLink", "file:///etc/passwd"));
  // The counters live as long as the program: counted from what they held.
  const int32_t portalUses = framecmds::UsageCount("OpenOnlineMoviesPortal");
  const int32_t communityUses = framecmds::UsageCount("OpenOnlineCommunity");
  const int32_t blogUses = framecmds::UsageCount("OpenOnlineBlogService");
  Command(52003);
  Command(52003);
  EXPECT_EQ((std::vector<std::string>{"https://movies.example/", "https://movies.example/"}), Opened());
  EXPECT_EQ(portalUses + 2, framecmds::UsageCount("OpenOnlineMoviesPortal"));
  Opened().clear();
  Command(52002);
  Command(52011);
  Command(52008);  // an empty CommunityLink: nothing opens, nothing counts
  Command(52009);  // a stored address that is no web address never opens
  EXPECT_TRUE(Opened().empty());
  EXPECT_EQ(communityUses, framecmds::UsageCount("OpenOnlineCommunity"));
  EXPECT_EQ(blogUses, framecmds::UsageCount("OpenOnlineBlogService"));
}

// The Help menu's contents and topic and a drop-down panel's Help button
// (the online services' message 2068, kind 3, with the panel's template)
// open the application's help; each menu command counts once.
TEST_F(FrameCommands, TheHelpCommandsAndAPanelsHelpButtonOpenTheApplicationsHelp) {
  const struct {
    UINT id;
    DWORD_PTR topic;
    UINT command;
  } kCases[] = {{57666, 0, 3}, {57671, 0, 3}, {34527, 100063, 1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    app->helpAsked.clear();
    const int32_t uses = framecmds::UsageCount("Help");
    Command(c.id);
    EXPECT_EQ(app->helpAsked, (std::vector<std::pair<DWORD_PTR, UINT>>{{c.topic, c.command}}));
    EXPECT_EQ(uses + 1, framecmds::UsageCount("Help"));
  }
  app->helpAsked.clear();
  PostMessage(frame->m_hWnd, kMsgOnlineServicesNotify, 3, 7051);
  JxPumpMessages();
  EXPECT_EQ(app->helpAsked, (std::vector<std::pair<DWORD_PTR, UINT>>{{0x20000 + 7051, 1}}));
}

// A disc maker that tells `bytes` as the disc project's size.
int64_t g_discBytes = 0;
FeatureCommandServices DiscMakerMeasuring(int64_t bytes) {
  g_discBytes = bytes;
  FeatureCommandServices disc;
  disc.canRun[static_cast<int>(FeatureArea::Disc)] = [](UINT, ProjektInfo*) { return true; };
  disc.run[static_cast<int>(FeatureArea::Disc)] = [](UINT id, ProjektInfo*, intptr_t argument) {
    if (id != ID_FILLLEVEL_PEAK) return false;
    *reinterpret_cast<int64_t*>(argument) = g_discBytes;
    return true;
  };
  return disc;
}

TEST_F(FrameCommands, TheInformationBarShowsTheDiscTypeAndWhatTheDiscMakerMeasures) {
  VQ_Static* type = frame->GetInfoText(ID_FILLLEVEL_STATIC);
  if (!type) GTEST_SKIP() << "the shipped skin gives the frame no information bar here";
  Command(34605);  // VCD, and no disc maker to measure
  EXPECT_STREQ("VCD", type->GetText());
  EXPECT_STREQ("1GB", frame->GetInfoText(ID_MEDIALIMIT_STATIC)->GetText());
  const FeatureCommandServices disc = DiscMakerMeasuring(1073741825);  // one byte over a small disc
  FeatureCommandServiceSlot().Exchange(disc);
  AddObject(0, 0, 48000 * 61 * 60, Source(0x10));
  Command(34603);  // DVD
  EXPECT_STREQ("DVD", type->GetText());
  EXPECT_STREQ("5GB", frame->GetInfoText(ID_MEDIALIMIT_STATIC)->GetText());
  EXPECT_STREQ("1024 MB", frame->GetInfoText(ID_DISCSIZE_STATIC)->GetText());
  EXPECT_STREQ("1", frame->GetInfoText(ID_CHAPTERSIZE_STATIC)->GetText());
  EXPECT_STREQ("1h:1m:0s", frame->GetInfoText(ID_DISCTIME_STATIC)->GetText());
  Command(34605);  // VCD: the same project is over-full now
  EXPECT_STREQ("1024 MB", frame->GetInfoText(ID_DISCSIZE_STATIC)->GetText());
  // A disc maker that cannot tell the size leaves the figures as they were.
  FeatureCommandServices blind = disc;
  blind.run[static_cast<int>(FeatureArea::Disc)] = [](UINT, ProjektInfo*, intptr_t) { return false; };
  FeatureCommandServiceSlot().Exchange(blind);
  AddObject(0, 48000 * 61 * 60, 48000 * 60, Source(0x10));
  Command(34603);  // DVD
  EXPECT_STREQ("DVD", type->GetText());
  EXPECT_STREQ("5GB", frame->GetInfoText(ID_MEDIALIMIT_STATIC)->GetText());
  EXPECT_STREQ("1024 MB", frame->GetInfoText(ID_DISCSIZE_STATIC)->GetText());
  EXPECT_STREQ("1", frame->GetInfoText(ID_CHAPTERSIZE_STATIC)->GetText());
  EXPECT_STREQ("1h:1m:0s", frame->GetInfoText(ID_DISCTIME_STATIC)->GetText());
}

// The scenes figure counts the clips and photos of the movie's first track:
// a wipe dropped between two clips is no scene of its own.
TEST_F(FrameCommands, TheScenesFigureCountsTheClipsAndPhotosButNotTheWipeBetweenThem) {
  VQ_Static* scenes = frame->GetInfoText(ID_CHAPTERSIZE_STATIC);
  if (!scenes) GTEST_SKIP() << "the shipped skin gives the frame no information bar here";
  FeatureCommandServiceSlot().Exchange(DiscMakerMeasuring(1048576));
  SampleInfo* video = Source(SF_VIDEO);
  AddObject(0, 0, 48000, video);
  AddObject(0, 48000, 96000, video);
  AddObject(0, 96000, 144000, Source(SF_PICTURE));
  Command(34603);  // DVD
  EXPECT_STREQ("3", scenes->GetText());
  // The wipe lies between the first two clips in list order.
  PlayListEntry* wipe = CreatePlayListEntry(__FILE__, __LINE__, false);
  wipe->ple_StartZeit = 36000;
  wipe->ple_EndZeit = wipe->ple_TempEndZeit = 48000;
  wipe->ple_SourceSample = video;
  wipe->ple_Flags2 |= PLE2_TRANSITION;
  LockSample(video);
  SampleInfo* first = FirstTrack(movie);
  MinNode* firstClip = GetHead(&first->si_PlayListEntryList);
  InsertNode(&first->si_PlayListEntryList, &wipe->ple_MinNode, firstClip, &first->si_PlayListEntries);
  Command(34603);
  EXPECT_STREQ("3", scenes->GetText());
}

// The contrast of two colours as readers of text weigh it: the lighter's
// relative luminance over the darker's, each with 0.05 added for flare.
double ContrastRatio(QRgb a, QRgb b) {
  auto luminance = [](QRgb c) {
    auto linear = [](int v) {
      const double s = v / 255.0;
      return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The size figure reads on the information bar's dark field, and an
// over-full disc shows it in red: the figure's strongest ink, against the
// ground the box shows at the same place without its text, has at least the
// contrast that small text needs (4.5 to 1).
TEST_F(FrameCommands, TheDiscSizeFigureReadsOnTheFieldAndShowsRedWhenTheDiscIsOverfull) {
  VQ_Static* size = frame->GetInfoText(ID_DISCSIZE_STATIC);
  if (!size || !size->GetSafeHwnd()) GTEST_SKIP() << "the shipped skin gives the frame no information bar here";
  static int64_t measured = 0;
  FeatureCommandServices disc;
  disc.canRun[static_cast<int>(FeatureArea::Disc)] = [](UINT, ProjektInfo*) { return true; };
  disc.run[static_cast<int>(FeatureArea::Disc)] = [](UINT id, ProjektInfo*, intptr_t argument) {
    if (id != ID_FILLLEVEL_PEAK) return false;
    *reinterpret_cast<int64_t*>(argument) = measured;
    return true;
  };
  FeatureCommandServiceSlot().Exchange(disc);
  struct Case {
    int64_t bytes;
    const char* text;
    bool red;
  } const cases[] = {{7563378688LL, "7213 MB", true}, {2147483648LL, "2048 MB", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    measured = c.bytes;
    Command(34603);  // DVD, measured again
    ASSERT_STREQ(c.text, size->GetText());
    ::RedrawWindow(size->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const QImage shown = JxReadWindowPixels(size->m_hWnd, true);
    size->SetText("");
    ::RedrawWindow(size->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const QImage ground = JxReadWindowPixels(size->m_hWnd, true);
    size->SetText(c.text);
    ASSERT_FALSE(shown.isNull());
    ASSERT_EQ(shown.size(), ground.size());
    // The ink: the pixel farthest from the ground under it.
    int best = -1, inkX = 0, inkY = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) {
        const QRgb a = shown.pixel(x, y), b = ground.pixel(x, y);
        const int d = std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        if (d > best) best = d, inkX = x, inkY = y;
      }
    ASSERT_GT(best, 0) << "the figure draws no ink";
    const QRgb ink = shown.pixel(inkX, inkY), field = ground.pixel(inkX, inkY);
    SCOPED_TRACE(testing::Message() << "ink " << std::hex << (ink & 0xffffff) << " on " << (field & 0xffffff));
    EXPECT_GE(ContrastRatio(ink, field), 4.5);
    const bool red = qRed(ink) >= 200 && qRed(ink) - std::max(qGreen(ink), qBlue(ink)) >= 90;
    EXPECT_EQ(c.red, red);
    // The field is the dark one the figure was made to read on.
    EXPECT_LT(qGray(field), 96);
  }
}

TEST_F(FrameCommands, MediaTypesChooseTheDiscTypeAndItsFill) {
  Command(34605);  // VCD
  EXPECT_EQ(2886, GetDiscTypeSetting());
  EXPECT_TRUE(Item(34605).checked);
  EXPECT_FALSE(Item(34603).checked);
  Command(34603);
  EXPECT_EQ(2884, GetDiscTypeSetting());

  struct Case {
    int32_t type;
    int64_t bytes;
    const char* limit;
    int32_t meter;
    bool overfull;
    const char* size;
  };
  const Case cases[] = {
      {2884, 4928307200LL, "5GB", 940, false, "4700 MB"}, {2884, 4928307201LL, "5GB", 940, true, "4700 MB"},
      {2886, 536870912, "1GB", 500, false, "512 MB"},     {2886, 307200, "1GB", 0, false, "1 MB"},
      {2886, 0, "1GB", 0, false, "0 MB"},                 {6942, 1073741825, "5GB", 204, false, "1024 MB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    DiscFill fill = ComputeDiscFill(c.type, c.bytes);
    EXPECT_STREQ(c.limit, fill.limitText);
    EXPECT_EQ(c.meter, fill.meter);
    EXPECT_EQ(c.overfull, fill.overfull);
    EXPECT_EQ(c.size, fill.sizeText);
  }
  EXPECT_EQ("2h:3m:0s", DiscDurationText((61 + 62) * 60000LL));
  EXPECT_EQ("Disc project: -- No active disc project --", DiscProjectCaption(nullptr));
  EXPECT_EQ("Disc project: Holiday", DiscProjectCaption("/discs/Holiday.dpr"));
}

// The time display's colours: the colour dialog starts from the colour in
// use; OK stores the cell clicked in the settings and where the monitor
// reads it, Cancel keeps what there was.
TEST_F(FrameCommands, TheTimeDisplayColoursComeFromTheColourDialog) {
  struct Case {
    UINT id;
    const char* key;
    int cell;
    bool ok;
  };
  const Case cases[] = {{33157, "TimeWindowFont", 5, true}, {33156, "TimeWindowBack", 12, true},
                        {33157, "TimeWindowFont", 30, false}};
  COLORREF started[3] = {};
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Kept in the program's INI.
    const int before = ReadProgramIniInt("Colors", c.key, -1);
    AnswerColourDialog(c.cell, c.ok, &started[i]);
    Command(c.id);
    EXPECT_EQ(ReadProgramIniInt("Colors", c.key, -1),
              c.ok ? static_cast<int>(jxui::BasicColors()[c.cell]) : before);
    ++i;
  }
  EXPECT_EQ(started[0], 0x0000FFu);  // the monitor's own text colour until one is chosen
  EXPECT_EQ(started[2], jxui::BasicColors()[5]);
  EXPECT_EQ(static_cast<COLORREF>(InitialSettings.timeWindowFont), jxui::BasicColors()[5]);
  EXPECT_EQ(ProgramSettings.TimeWindowBack, jxui::BasicColors()[12]);
}

// Without a movie window the frame takes Ctrl+N and makes a new movie.
TEST_F(FrameCommands, CtrlNWithoutAMovieWindowMakesANewMovie) {
  auto* window = static_cast<CWnd*>(movie->pi_Frame);
  ASSERT_TRUE(window && ::IsWindow(window->m_hWnd));
  window->SendMessage(WM_CLOSE, 0, 0);
  app->Pump();
  ASSERT_EQ(0, SampleBase->sb_PLProjektCount);
  ::SetFocus(frame->GetSafeHwnd());
  JxInputKey(VK_CONTROL, true);
  JxInputKey('N', true);
  JxInputKey('N', false);
  JxInputKey(VK_CONTROL, false);
  app->Pump();
  EXPECT_EQ(1, SampleBase->sb_PLProjektCount);
}

}  // namespace
}  // namespace cmdtest

namespace cmdtest {
namespace {

// Load movie asks for the file on the record and edit screens; on the burn
// screen the disc maker takes the movie into its disc.
TEST_F(FrameCommands, LoadMovieAsksForTheFileOutsideTheBurnScreen) {
  OfferAllFeatures(true);
  Recorded().calls.clear();
  JxUseFileDialogWindows(false);
  JxClearFileDialogLog();
  JxScriptFileDialogAnswers({JxFileDialogAnswer{false, {}, 0}});
  Command(33115);
  ASSERT_EQ(1u, JxFileDialogLog().size());
  EXPECT_FALSE(JxFileDialogLog()[0].save);
  EXPECT_TRUE(Recorded().calls.empty()) << "no disc feature outside the burn screen";
  ASSERT_TRUE(frame->SetWorkMode(kWorkModeBurn, 0));
  ASSERT_EQ(kWorkModeBurn, frame->GetWorkMode());
  JxClearFileDialogLog();
  Command(33115);
  EXPECT_TRUE(JxFileDialogLog().empty());
  ASSERT_FALSE(Recorded().calls.empty());
  EXPECT_EQ(FeatureArea::Disc, Recorded().calls[0].area);
  EXPECT_EQ(33115u, Recorded().calls[0].id);
  JxScriptFileDialogAnswers({});
  frame->SetWorkMode(kWorkModeEdit, 0);
}

}  // namespace
}  // namespace cmdtest
