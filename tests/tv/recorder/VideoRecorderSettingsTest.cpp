// "VCR settings" from the TV bar's Setup: the recording folder and the
// options go to the settings on "Close" (a folder that is not there keeps the
// dialog open), the receiver's options act at once and stay on Cancel, and
// on a capture card the dialog lists the engine's devices and formats and a
// device chosen is opened at once.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "RecorderFixture.h"
#include "capture/captureengine/CaptureEngine.h"
#include "capture/common/CaptureSettingsServices.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "core/DialogScript.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "monitor/videomode/CJxVideoModeOwner.h"
#include "monitor/videomode/JxVideoRendererFilter.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "outside/devices/sim/SimulatedMixer.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/User.h"
#include "settings/dialogs/KorvaPropertyDialog.h"
#include "support/Deadline.h"
#include "tv/recorder/EngineRecorderCapture.h"
#include "tv/recorder/MixerVolumeDlg.h"
#include "tv/recorder/RecorderBottomBar.h"
#include "tv/recorder/RecorderSettingsServices.h"
#include "tv/recorder/SimulatedTvCard.h"
#include "tv/recorder/VideoRecorderSettingsDlg.h"

namespace recordertest {
namespace {

bool IsChecked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
bool IsShown(HWND dialog, int id) {
  HWND item = ::GetDlgItem(dialog, id);
  return item && ::IsWindowVisible(item);
}

std::vector<std::string> ComboItems(HWND dialog, int id) {
  std::vector<std::string> items;
  const auto count = ::SendDlgItemMessage(dialog, id, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    char text[300] = {};
    ::SendDlgItemMessage(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    items.push_back(text);
  }
  return items;
}

// Chooses an item of a list as the user does: the selection, then its notice.
void Choose(HWND dialog, int id, const std::string& text) {
  const std::vector<std::string> items = ComboItems(dialog, id);
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i] != text) continue;
    ::SendDlgItemMessage(dialog, id, CB_SETCURSEL, i, 0);
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
    return;
  }
  ADD_FAILURE() << text << " is not in list " << id;
}

class VideoRecorderSettingsTest : public RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    fs::create_directories(Path("tv"));
    savedFolder_ = ProgramSettings.MyTVPath;
    // The dialog sets itself up only in a program with its main window.
    if (!AfxGetApp()) app_ = std::make_unique<CWinApp>("vcrsettings");
    ASSERT_TRUE(main_.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    previousMain_ = AfxGetApp()->m_pMainWnd;
    AfxGetApp()->m_pMainWnd = &main_;
  }
  void TearDown() override {
    CloseVideoRecorderWindow();
    AfxGetApp()->m_pMainWnd = previousMain_;
    main_.DestroyWindow();
    app_.reset();
    std::snprintf(ProgramSettings.MyTVPath, sizeof ProgramSettings.MyTVPath, "%s", savedFolder_.c_str());
    RecorderTest::TearDown();
  }
  // The TV bar's Setup opens the dialog; `script` runs on it.
  void Setup(const std::function<void(HWND)>& script) {
    PostClick(IDC_BAR_SETUP);
    dialogtest::ModalScript run(script);
    JxPumpMessages();
    EXPECT_TRUE(run.Ran());
  }
  std::string savedFolder_;
  std::unique_ptr<CWinApp> app_;
  CWnd main_;
  CWnd* previousMain_ = nullptr;
};

// The folder and the card's options as stored; "Close" stores the preview
// and ad analysis choices, and the recorder opens its device again.
TEST_F(VideoRecorderSettingsTest, CloseStoresTheOptionsAndTheDeviceOpensAgain) {
  ProgramSettings.VidRecFlags = 160;
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_NE(recorder->BottomBar(), nullptr);
  ProgramSettings.VidRecFlags &= ~kVidRecAdAnalysis;
  const int32_t flags = ProgramSettings.VidRecFlags;
  std::string folder;
  bool syncShown = true, previewChecked = false;
  Setup([&](HWND d) {
    folder = dialogtest::ItemText(d, IDC_VRSET_FOLDER);
    syncShown = IsShown(d, IDC_VRSET_SYNC_TIME);
    previewChecked = IsChecked(d, IDC_VRSET_PREVIEW_WINDOW);
    dialogtest::Click(d, IDC_VRSET_AD_ANALYSIS);
    dialogtest::Click(d, IDC_VRSET_PREVIEW_WINDOW);
    dialogtest::Click(d, IDOK);
  });
  EXPECT_NE(std::string::npos, folder.find("tv"));
  EXPECT_FALSE(syncShown) << "a TV card has no broadcast clock";
  EXPECT_TRUE(previewChecked);
  EXPECT_EQ(flags | kVidRecAdAnalysis | kVidRecNoPreviewWindow, ProgramSettings.VidRecFlags);
  EXPECT_EQ(Path("tv"), ProgramSettings.MyTVPath);
  EXPECT_FALSE(recorder->BottomBar()->IsSettingsDialogOpen());
  EXPECT_EQ(RECSTATE_ANALOG_LIVE, recorder->GetRecorderState());
  EXPECT_TRUE(recorder->Capture()->IsPreviewing());
}

// The video driver's row holds its label and its list only: the program's
// video standard is no text of this dialog.
TEST_F(VideoRecorderSettingsTest, TheVideoDriversRowHoldsOnlyItsLabelAndList) {
  ASSERT_NE(Open(), nullptr);
  std::vector<int> beside;
  bool standardShown = true;
  Setup([&](HWND d) {
    RECT list{};
    ::GetWindowRect(::GetDlgItem(d, IDC_VRSET_VIDEO_DEVICE), &list);
    for (HWND child = ::GetWindow(d, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      RECT place{};
      ::GetWindowRect(child, &place);
      if (::IsWindowVisible(child) && place.left >= list.right && place.top < list.bottom && place.bottom > list.top)
        beside.push_back(::GetDlgCtrlID(child));
    }
    standardShown = IsShown(d, IDC_VRSET_STANDARD);
    dialogtest::Click(d, IDOK);
  });
  EXPECT_TRUE(beside.empty()) << "a control right of the video driver's list: " << (beside.empty() ? 0 : beside[0]);
  EXPECT_FALSE(standardShown);
}

// The buttons' texts, in the font each button draws with, keep a margin to
// their buttons' edges on either side.
TEST_F(VideoRecorderSettingsTest, TheButtonTextsKeepAMarginInsideTheirButtons) {
  ASSERT_NE(Open(), nullptr);
  std::vector<std::pair<std::string, int>> margins;
  Setup([&](HWND d) {
    for (int id : {IDC_VRSET_LEVEL, IDC_VRSET_MIXER, IDC_VRSET_EDIT_AFTER, IDC_VRSET_CONFIGURATION,
                   IDC_VRSET_ADVANCED, static_cast<int>(IDOK)}) {
      HWND button = ::GetDlgItem(d, id);
      char text[128] = {};
      ::GetWindowText(button, text, sizeof text);
      RECT client{};
      ::GetClientRect(button, &client);
      HDC dc = ::GetDC(button);
      HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessage(button, WM_GETFONT, 0, 0)));
      SIZE extent{};
      ::GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &extent);
      ::SelectObject(dc, old);
      ::ReleaseDC(button, dc);
      margins.emplace_back(text, (client.right - extent.cx) / 2);
    }
    dialogtest::Click(d, IDOK);
  });
  ASSERT_EQ(margins.size(), 6u);
  for (const auto& [text, margin] : margins) EXPECT_GE(margin, 6) << "\"" << text << "\" fills its button";
}

// The option rows stand one under the other at one step: on a TV card,
// where the receiver's clock and guide options are hidden, the rows below
// them close up; on a receiver every row is shown in the dialog's order.
TEST_F(VideoRecorderSettingsTest, TheShownOptionRowsStandOneUnderTheOtherWithoutAHole) {
  const struct {
    int32_t networkType;
    std::vector<int> rows;
  } kCases[] = {
      {0, {IDC_VRSET_DEINTERLACE, IDC_VRSET_NO_PICTURE, IDC_VRSET_AD_ANALYSIS, IDC_VRSET_DOLBY}},
      {3,
       {IDC_VRSET_DEINTERLACE, IDC_VRSET_NO_PICTURE, IDC_VRSET_EPG_BACKGROUND, IDC_VRSET_SYNC_TIME,
        IDC_VRSET_AD_ANALYSIS, IDC_VRSET_DOLBY}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.networkType);
    UseReceiver(c.networkType);
    ASSERT_NE(Open(), nullptr);
    std::vector<std::pair<int, int>> shown;  // top, id
    int left = -1, sameLeft = 0;
    Setup([&](HWND d) {
      for (int id : {IDC_VRSET_DEINTERLACE, IDC_VRSET_NO_PICTURE, IDC_VRSET_EPG_BACKGROUND, IDC_VRSET_SYNC_TIME,
                     IDC_VRSET_AD_ANALYSIS, IDC_VRSET_DOLBY}) {
        if (!IsShown(d, id)) continue;
        RECT place{};
        ::GetWindowRect(::GetDlgItem(d, id), &place);
        shown.emplace_back(place.top, id);
        if (left < 0) left = place.left;
        if (place.left == left) ++sameLeft;
      }
      ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
    });
    CloseVideoRecorderWindow();
    std::sort(shown.begin(), shown.end());
    std::vector<int> order;
    for (const auto& row : shown) order.push_back(row.second);
    EXPECT_EQ(c.rows, order);
    EXPECT_EQ(static_cast<int>(shown.size()), sameLeft) << "the rows share their left edge";
    ASSERT_GE(shown.size(), 2u);
    // The dialog's units round the template's step to one pixel more or less.
    const int step = shown[1].first - shown[0].first;
    EXPECT_GT(step, 0);
    for (size_t i = 2; i < shown.size(); ++i)
      EXPECT_LE(std::abs(step - (shown[i].first - shown[i - 1].first)), 1) << "a hole above row " << shown[i].second;
  }
}

// A recording folder that is gone: "Close" says so and the dialog stays.
TEST_F(VideoRecorderSettingsTest, AFolderThatIsGoneKeepsTheDialogOpen) {
  std::snprintf(ProgramSettings.MyTVPath, sizeof ProgramSettings.MyTVPath, "%s", Path("gone").c_str());
  ProgramSettings.VidRecFlags = 160;
  ASSERT_NE(Open(), nullptr);
  const int32_t flags = ProgramSettings.VidRecFlags;
  ScriptedRequesters requesters;
  bool stillOpen = false;
  Setup([&](HWND d) {
    dialogtest::Click(d, IDC_VRSET_AD_ANALYSIS);
    dialogtest::Click(d, IDOK);
    stillOpen = ::IsWindow(d) && ::IsWindowVisible(d);
    dialogtest::Click(d, IDC_VRSET_CLOSE_X);
  });
  EXPECT_TRUE(stillOpen);
  ASSERT_FALSE(requesters.Shown().empty());
  EXPECT_EQ("Path not found", requesters.Shown()[0].text);
  EXPECT_EQ(flags, ProgramSettings.VidRecFlags) << "nothing stored";
}

// The folder chooser's folder is taken only when the program's rule for
// folders to save to accepts it: a refused one says why and leaves the
// folder shown before.
TEST_F(VideoRecorderSettingsTest, ARefusedRecordingFolderLeavesTheOneBefore) {
  static std::string offered;
  const CaptureSettingsServices chooser = CaptureSettingsServiceSlot().Update([](CaptureSettingsServices& set) {
    set.chooseFolder = [](CWnd*, const char*, char* folder) {
      std::snprintf(folder, MAX_PATH, "%s", offered.c_str());
      return true;
    };
  });
  const RecorderSettingsServices rule = RecorderSettingsServiceSlot().Update(
      [](RecorderSettingsServices& set) { set.isFolderValidForSaving = IsFixedDrivePath; });
  const std::string other = Path("other");
  fs::create_directories(other);
  ASSERT_NE(Open(), nullptr);
  ScriptedRequesters requesters;
  std::string before, refused, taken;
  Setup([&](HWND d) {
    before = dialogtest::ItemText(d, IDC_VRSET_FOLDER);
    offered = "recordings";  // names no place
    dialogtest::Click(d, IDC_VRSET_BROWSE);
    refused = dialogtest::ItemText(d, IDC_VRSET_FOLDER);
    offered = other;
    dialogtest::Click(d, IDC_VRSET_BROWSE);
    taken = dialogtest::ItemText(d, IDC_VRSET_FOLDER);
    dialogtest::Click(d, IDC_VRSET_CLOSE_X);
  });
  EXPECT_EQ(before, refused);
  ASSERT_EQ(1u, requesters.Shown().size());
  EXPECT_NE(std::string::npos, requesters.Shown()[0].text.find("recordings\nis not valid for saving files"))
      << requesters.Shown()[0].text;
  EXPECT_NE(std::string::npos, taken.find("other")) << taken;
  RecorderSettingsServiceSlot().Exchange(rule);
  CaptureSettingsServiceSlot().Exchange(chooser);
}

// A video output of the test's own: it offers two deinterlacings (or
// none) and keeps the one it is given.
class DeinterlacingOutput : public IJxVideoMode {
 public:
  explicit DeinterlacingOutput(bool can) : can_(can) {}
  HRESULT QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT Initialize(const VideoModeParams*, DWORD, IJxVideoModeLock*) override { return S_OK; }
  HRESULT Close(DWORD) override { return S_OK; }
  HRESULT Command(DWORD) override { return S_OK; }
  HRESULT GetCapabilities(VideoModeCapabilities* caps) override {
    if (caps->dwMask & 0x2) caps->dwCaps = VMCAPS_PLAYBACK | (can_ ? VMCAPS_DEINTERLACE : 0);
    if (caps->dwMask & 0x4) {
      if (caps->pGuids)
        for (DWORD i = 0; i < caps->nCount && i < 2; ++i) caps->pGuids[i] = kChoices[i];
      caps->nCount = can_ ? 2 : 0;
    }
    return S_OK;
  }
  HRESULT GetParams(VideoModeParams* p) override {
    if (p->dwMask & VMP_KIND) p->nKind = VIDEOMODE_KIND_VMR9;
    if (p->dwMask & VMP_USAGE) p->nUsage = 0;
    if (p->dwMask & VMP_DEINTERLACE_MODE) p->guidDeinterlaceMode = current_;
    return S_OK;
  }
  HRESULT SetParams(const VideoModeParams* p) override {
    if (p->dwMask & VMP_DEINTERLACE_MODE) current_ = p->guidDeinterlaceMode;
    ++sets_;
    return S_OK;
  }
  HRESULT GetDeinterlaceModeName(REFGUID, char*, DWORD) override { return E_NOTIMPL; }

  static constexpr GUID kChoices[2] = {{0x11, 0x1, 0x1, {1, 2, 3, 4, 5, 6, 7, 8}},
                                       {0x22, 0x1, 0x1, {1, 2, 3, 4, 5, 6, 7, 8}}};
  GUID current_ = GUID_NULL;
  int sets_ = 0;

 private:
  bool can_;
};

// The window that holds the output on top of the owners' stack.
class OutputOwner : public CJxVideoModeOwner {
 public:
  explicit OutputOwner(IJxVideoMode* mode) : mode_(mode) {}
  HRESULT CreateVideoMode(LONG) override { return S_OK; }
  HRESULT ReleaseVideoMode() override { return S_OK; }
  HRESULT GetVideoModeParams(VideoModeParams*, VideoModeCreationData*, LONG) override { return E_NOTIMPL; }
  IJxVideoMode** GetVideoModeSlot() override { return &mode_; }
  int GetOwnerKind() override { return 2; }

 private:
  IJxVideoMode* mode_;
};

// "Optimize picture for PC" follows the active video output: disabled
// without one or when it cannot deinterlace; on one that can, a click gives
// it its first deinterlacing and another takes it away, and "AntiInterLace"
// keeps what the output took.
TEST_F(VideoRecorderSettingsTest, OptimizePictureSwitchesTheOutputsDeinterlacing) {
  ASSERT_NE(Open(), nullptr);
  const int32_t savedAnti = CaptureEngineSettings().nAntiInterlace;
  struct Look {
    bool enabled, checked;
  };
  auto look = [](HWND d) {
    return Look{::IsWindowEnabled(::GetDlgItem(d, IDC_VRSET_DEINTERLACE)) != FALSE,
                IsChecked(d, IDC_VRSET_DEINTERLACE)};
  };
  Look none{}, plain{};
  Setup([&](HWND d) {
    none = look(d);
    dialogtest::Click(d, IDC_VRSET_CLOSE_X);
  });
  EXPECT_FALSE(none.enabled) << "no video output";
  {
    DeinterlacingOutput output(false);
    OutputOwner owner(&output);
    owner.Activate();
    Setup([&](HWND d) {
      plain = look(d);
      dialogtest::Click(d, IDC_VRSET_DEINTERLACE);
      dialogtest::Click(d, IDC_VRSET_CLOSE_X);
    });
    owner.Deactivate();
    EXPECT_FALSE(plain.enabled);
    EXPECT_EQ(0, output.sets_) << "an output that cannot is left alone";
  }
  DeinterlacingOutput output(true);
  OutputOwner owner(&output);
  owner.Activate();
  Look opened{}, on{}, off{}, again{};
  GUID taken = GUID_NULL;
  int32_t antiOn = -1, antiOff = -1;
  Setup([&](HWND d) {
    opened = look(d);
    dialogtest::Click(d, IDC_VRSET_DEINTERLACE);
    on = look(d);
    taken = output.current_;
    antiOn = CaptureEngineSettings().nAntiInterlace;
    dialogtest::Click(d, IDC_VRSET_DEINTERLACE);
    off = look(d);
    antiOff = CaptureEngineSettings().nAntiInterlace;
    dialogtest::Click(d, IDC_VRSET_DEINTERLACE);
    dialogtest::Click(d, IDC_VRSET_CLOSE_X);
  });
  // Opened again, the box shows what the output does.
  Setup([&](HWND d) {
    again = look(d);
    dialogtest::Click(d, IDC_VRSET_CLOSE_X);
  });
  owner.Deactivate();
  EXPECT_TRUE(opened.enabled);
  EXPECT_FALSE(opened.checked);
  EXPECT_TRUE(on.checked);
  EXPECT_TRUE(IsEqualGUID(DeinterlacingOutput::kChoices[0], taken));
  EXPECT_EQ(1, antiOn);
  EXPECT_FALSE(off.checked);
  EXPECT_EQ(0, antiOff);
  EXPECT_TRUE(again.enabled);
  EXPECT_TRUE(again.checked);
  CaptureEngineSettings().nAntiInterlace = savedAnti;
}

// On a receiver the broadcast options show; they act at once and stay
// after Cancel, which leaves the stored-only choices as they were.
TEST_F(VideoRecorderSettingsTest, TheReceiversOptionsActAtOnceAndStayOnCancel) {
  UseReceiver(3);
  ProgramSettings.VidRecFlags = 160;
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_TRUE(recorder->IsDigitalSource());
  const int32_t flags = ProgramSettings.VidRecFlags;
  bool syncShown = false, epgShown = false;
  int32_t flagsWhileOpen = 0;
  std::string pictureText;
  Setup([&](HWND d) {
    syncShown = IsShown(d, IDC_VRSET_SYNC_TIME);
    epgShown = IsShown(d, IDC_VRSET_EPG_BACKGROUND);
    pictureText = dialogtest::ItemText(d, IDC_VRSET_NO_PICTURE);
    dialogtest::Click(d, IDC_VRSET_SYNC_TIME);
    dialogtest::Click(d, IDC_VRSET_DOLBY);
    dialogtest::Click(d, IDC_VRSET_AD_ANALYSIS);
    flagsWhileOpen = ProgramSettings.VidRecFlags;
    // Escape.
    ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_TRUE(syncShown);
  EXPECT_TRUE(epgShown);
  EXPECT_EQ("No picture while recording (low CPU load)", pictureText);
  EXPECT_EQ(flags | kVidRecSynchronizeTime | kVidRecPreferDolby, flagsWhileOpen);
  EXPECT_EQ(flags | kVidRecSynchronizeTime | kVidRecPreferDolby, ProgramSettings.VidRecFlags);
  EXPECT_EQ(RECSTATE_DIGITAL_LIVE, recorder->GetRecorderState());
}

// A planned recording about to start ends the dialog; the recorder is live.
TEST_F(VideoRecorderSettingsTest, APlannedRecordingClosesTheDialog) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  bool openBefore = false;
  Setup([&](HWND) {
    openBefore = recorder->BottomBar()->IsSettingsDialogOpen();
    recorder->PrepareForStart(0);
  });
  EXPECT_TRUE(openBefore);
  EXPECT_FALSE(recorder->BottomBar()->IsSettingsDialogOpen());
  EXPECT_TRUE(recorder->Capture()->IsPreviewing());
}

// The window's device on the simulated cards through the capture engine.
class VideoRecorderSettingsOnTheCard : public VideoRecorderSettingsTest {
 protected:
  void SetUp() override {
    VideoRecorderSettingsTest::SetUp();
    card_.SetUp();
    card_.DescribeCard();
    card_.DescribeSecondCard();
    JxRegisterVideoRendererClasses();
    CDirectShowController::DeleteCaptureRegistryKey();
    WriteProgramIniString(kCaptureEngineSection, nullptr, nullptr);
    std::snprintf(CaptureEngineSettings().szVideoDriver, sizeof CaptureEngineSettings().szVideoDriver, "%s",
                  "Simulated TV Card");
    InstallEngineRecorderCapture();
  }
  void TearDown() override {
    VideoRecorderSettingsTest::TearDown();
    CDirectShowController::DeleteCaptureRegistryKey();
    WriteProgramIniString(kCaptureEngineSection, nullptr, nullptr);
    card_.TearDown();
  }
  SimulatedTvCard card_;
};

TEST_F(VideoRecorderSettingsOnTheCard, TheCardsAndFormatsAreListedAndAChosenCardOpens) {
  ScriptedRequesters requesters;
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_TRUE(recorder->IsDeviceReady());
  std::vector<std::string> videoDevices, presets;
  std::string selected;
  bool countryEnabled = false;
  Setup([&](HWND d) {
    videoDevices = ComboItems(d, IDC_VRSET_VIDEO_DEVICE);
    presets = ComboItems(d, IDC_VRSET_PRESET);
    selected = dialogtest::ItemText(d, IDC_VRSET_VIDEO_DEVICE);
    countryEnabled = ::IsWindowEnabled(::GetDlgItem(d, IDC_VRSET_COUNTRY)) != FALSE;
    Choose(d, IDC_VRSET_VIDEO_DEVICE, "Simulated Composite Card");
    dialogtest::Click(d, IDOK);
  });
  EXPECT_NE(std::find(videoDevices.begin(), videoDevices.end(), "Simulated TV Card"), videoDevices.end());
  EXPECT_NE(std::find(videoDevices.begin(), videoDevices.end(), "Simulated Composite Card"), videoDevices.end());
  EXPECT_EQ("Simulated TV Card", selected);
  EXPECT_FALSE(presets.empty());
  EXPECT_TRUE(countryEnabled) << "the card has a tuner";
  EXPECT_STREQ("Simulated Composite Card", CaptureEngineSettings().szVideoDriver);
  ASSERT_TRUE(recorder->IsDeviceReady());
  RecorderPicture picture;
  EXPECT_TRUE(jxtest::PollUntil([&] { return recorder->Capture()->CurrentPicture(&picture); }));
  EXPECT_EQ(352, picture.width) << "the chosen card's picture";
}

// In the C locale, which names no country, the tuner's countries are still
// listed, the card's own one chosen; choosing another gives the tuner its
// code.
class CLocale {
 public:
  CLocale() : had_(std::getenv("LC_ALL") != nullptr), saved_(had_ ? std::getenv("LC_ALL") : "") {
    ::setenv("LC_ALL", "C", 1);
  }
  ~CLocale() {
    if (had_) ::setenv("LC_ALL", saved_.c_str(), 1);
    else ::unsetenv("LC_ALL");
  }

 private:
  bool had_;
  std::string saved_;
};

TEST_F(VideoRecorderSettingsOnTheCard, TheCountryListIsFilledWithoutALocaleCountry) {
  const CLocale c;
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_TRUE(recorder->IsDeviceReady());
  CDirectShowController* controller = recorder->Capture()->CaptureEngine()->Controller();
  ASSERT_NE(controller, nullptr);
  ASSERT_TRUE(SUCCEEDED(controller->SetCountryCode(49)));
  std::vector<std::string> countries;
  std::string shown;
  LONG code = 0;
  Setup([&](HWND d) {
    countries = ComboItems(d, IDC_VRSET_COUNTRY);
    shown = dialogtest::ItemText(d, IDC_VRSET_COUNTRY);
    Choose(d, IDC_VRSET_COUNTRY, "France");
    controller->GetCountryCode(&code);
    dialogtest::Click(d, IDOK);
  });
  EXPECT_GT(countries.size(), 100u);
  for (const char* name : {"Germany", "France", "United States", "Japan"})
    EXPECT_NE(std::find(countries.begin(), countries.end(), name), countries.end()) << name;
  EXPECT_EQ("Germany", shown) << "the tuner's country";
  EXPECT_EQ(33, code) << "the tuner's country once France is chosen";
}

// "TV input:" lists the card's sound inputs by their names and shows the
// one the engine records from, which the mixer knows by its short name
// ("Tuner" for "TV Tuner"); an input chosen shows in its place.
TEST_F(VideoRecorderSettingsOnTheCard, TheTvInputListShowsTheInputTheCardRecordsFrom) {
  card_.DescribeMixer();
  InstallSimulatedMixers();
  ResetSimulatedMixers();
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_TRUE(recorder->IsDeviceReady());
  ASSERT_NE(recorder->Capture()->CaptureEngine(), nullptr);
  EXPECT_EQ("Tuner", recorder->Capture()->CaptureEngine()->GetRecordSourceName()) << "the card records its tuner";
  std::vector<std::string> inputs;
  std::string shown, chosen;
  Setup([&](HWND d) {
    inputs = ComboItems(d, IDC_VRSET_INPUT_LINE);
    shown = dialogtest::ItemText(d, IDC_VRSET_INPUT_LINE);
    Choose(d, IDC_VRSET_INPUT_LINE, "Line In");
    chosen = dialogtest::ItemText(d, IDC_VRSET_INPUT_LINE);
    ::PostMessage(d, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ((std::vector<std::string>{"Line In", "TV Tuner", "Microphone"}), inputs);
  EXPECT_EQ("TV Tuner", shown);
  EXPECT_EQ("Line In", chosen);
  EXPECT_EQ("Line", recorder->Capture()->CaptureEngine()->GetRecordSourceName());
  CloseVideoRecorderWindow();
  ResetSimulatedMixers();
}

// "Level..." opens the recording level's fader at six times the engine's level.
TEST_F(VideoRecorderSettingsOnTheCard, LevelOpensTheRecordingLevelsFader) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_NE(recorder->Capture()->CaptureEngine(), nullptr);
  const int level = recorder->Capture()->CaptureEngine()->RecVolume();
  int fader = -1;
  Setup([&](HWND d) {
    dialogtest::Click(d, IDC_VRSET_LEVEL);
    JxPumpMessages();
    EnumWindows(
        [](HWND hwnd, LPARAM param) -> BOOL {
          if (auto* popup = dynamic_cast<CMixerVolumeDlg*>(CWnd::FromHandlePermanent(hwnd)))
            *reinterpret_cast<int*>(param) = popup->m_Fader.GetValue();
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&fader));
    ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(CMixerVolumeDlg::FaderOfVolume(level), fader);
}

TEST(RecorderLevelMeter, TheSumOfBothChannelsInDecibelsTenUp) {
  const struct {
    int32_t left, right;
    int level;
  } cases[] = {{32767, 32768, 10}, {6553, 0, 10}, {65535, 65535, 16}, {0, 0, 32758}};
  for (const auto& c : cases)
    EXPECT_EQ(c.level, CVideoRecorderBottomBar::LevelMeterValue(c.left, c.right)) << c.left << " " << c.right;
}

// While the card records, the VCR bar's meter shows the engine's level; a
// stop clears it.
TEST_F(VideoRecorderSettingsOnTheCard, TheVcrBarsMeterFollowsTheRecordingsLevel) {
  ProgramSettings.VidRecMCStartMode = 2;
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  CVideoRecorderBottomBar* bar = recorder->BottomBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->IsVcrBar());
  CCaptureEngine* engine = recorder->Capture()->CaptureEngine();
  ASSERT_NE(engine, nullptr);
  Click(ID_RECORDER_RECORD);
  ASSERT_TRUE(recorder->IsRecording());
  engine->SetLevels(32767, 32768);
  ::SendMessage(recorder->m_hWnd, WM_TIMER, TIMER_RECORD_POLL, 0);
  // The writer may report the card's own peaks meanwhile: a level is shown.
  EXPECT_GT(bar->LevelMeterLevel(), 0.0f);
  Click(ID_RECORDER_RECORD);
  EXPECT_FALSE(recorder->IsRecording());
  EXPECT_FLOAT_EQ(0.0f, bar->LevelMeterLevel());
  EXPECT_EQ(0, engine->LevelLeft());
}

// The meter draws the level it holds: a recording at a level lights a part
// of its field as long as the level's share of the meter's scale, the rest
// stays unlit; the stop leaves the field unlit again.
TEST_F(VideoRecorderSettingsOnTheCard, TheVcrBarsMeterDrawsTheRecordingsLevel) {
  ProgramSettings.VidRecMCStartMode = 2;
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  CVideoRecorderBottomBar* bar = recorder->BottomBar();
  ASSERT_TRUE(bar && bar->IsVcrBar());
  HWND meter = ::GetDlgItem(bar->m_hWnd, IDC_BAR_LEVEL_METER);
  ASSERT_TRUE(meter && ::IsWindowVisible(meter));
  CCaptureEngine* engine = recorder->Capture()->CaptureEngine();
  ASSERT_NE(engine, nullptr);
  // The columns of the field lit in its middle row.
  const auto litColumns = [&] {
    ::RedrawWindow(meter, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const QImage shown = JxReadWindowPixels(meter, true);
    const QRgb unlit = shown.pixel(shown.width() - 2, shown.height() / 2);
    int lit = 0;
    for (int x = 0; x < shown.width(); ++x) lit += shown.pixel(x, shown.height() / 2) != unlit;
    return std::pair<int, int>{lit, shown.width()};
  };
  Click(ID_RECORDER_RECORD);
  ASSERT_TRUE(recorder->IsRecording());
  engine->SetLevels(32767, 32768);
  ::SendMessage(recorder->m_hWnd, WM_TIMER, TIMER_RECORD_POLL, 0);
  const float level = bar->LevelMeterLevel();
  ASSERT_GT(level, 0.0f);
  const auto [lit, width] = litColumns();
  EXPECT_NEAR(lit, width * std::min(level, 40.0f) / 40.0f, 3) << "the level's share of the scale";
  Click(ID_RECORDER_RECORD);
  EXPECT_EQ(0, litColumns().first) << "a stopped recording leaves the field unlit";
}

}  // namespace
}  // namespace recordertest
