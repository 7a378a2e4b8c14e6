// "VCR settings" beyond its options: a recording folder chosen with the
// folder button is the recordings' folder at once (also when the dialog is
// left with Cancel); "Advanced..." says first that the pages are the
// driver's own; the formats' list can be put on its first entry.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RecorderFixture.h"
#include "capture/captureengine/CaptureEngine.h"
#include "capture/common/CaptureSettingsServices.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "core/DialogScript.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "gui/legacy/requester/CFlexReq.h"
#include "monitor/videomode/JxVideoRendererFilter.h"
#include "platform/com/ComPtr.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/User.h"
#include "core/files/ProgramFolders.h"
#include "tv/recorder/EngineRecorderCapture.h"
#include "tv/recorder/MediaBottomBar.h"
#include "tv/recorder/MediaCenterSettingsDlg.h"
#include "tv/recorder/RecorderBottomBar.h"
#include "tv/recorder/RecorderPreviewMonitor.h"
#include "tv/recorder/RecorderSettingsServices.h"
#include "tv/recorder/SimulatedTvCard.h"
#include "settings/dialogs/KorvaPropertyDialog.h"
#include "tv/recorder/VideoRecorderSettingsDlg.h"

namespace recordertest {
namespace {

// The program's main window, which runs the program's requesters; here it
// keeps their texts.
class MainWindow : public CWnd {
 public:
  std::vector<std::string> requests;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kFlexReqMessage && wParam) {
      char text[CFlexReq::kFormatLimit] = {};
      int size = sizeof text;
      reinterpret_cast<CFlexReq*>(wParam)->GetText(text, &size);
      requests.emplace_back(text);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class RecorderSettingsDialogs : public RecorderTest {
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
  MainWindow main_;
  CWnd* previousMain_ = nullptr;
};

// The folder button's choice is the recordings' folder as soon as it is
// taken: the next recording goes there even after Cancel.
TEST_F(RecorderSettingsDialogs, AChosenRecordingFolderIsTakenAtOnce) {
  static std::string offered;
  const CaptureSettingsServices chooser = CaptureSettingsServiceSlot().Update([](CaptureSettingsServices& set) {
    set.chooseFolder = [](CWnd*, const char*, char* folder) {
      std::snprintf(folder, MAX_PATH, "%s", offered.c_str());
      return true;
    };
  });
  const RecorderSettingsServices rule = RecorderSettingsServiceSlot().Update(
      [](RecorderSettingsServices& set) { set.isFolderValidForSaving = IsFixedDrivePath; });
  offered = Path("other");
  fs::create_directories(offered);
  ASSERT_NE(Open(), nullptr);
  std::string whileOpen;
  Setup([&](HWND d) {
    dialogtest::Click(d, IDC_VRSET_BROWSE);
    whileOpen = ProgramSettings.MyTVPath;
    dialogtest::Click(d, IDC_VRSET_CLOSE_X);
  });
  EXPECT_EQ(offered, whileOpen);
  EXPECT_EQ(offered, ProgramSettings.MyTVPath) << "Cancel keeps the folder chosen";
  RecorderSettingsServiceSlot().Exchange(rule);
  CaptureSettingsServiceSlot().Exchange(chooser);
}

// The window's device on the simulated card through the capture engine.
class RecorderSettingsOnTheCard : public RecorderSettingsDialogs {
 protected:
  void SetUp() override {
    RecorderSettingsDialogs::SetUp();
    card_.SetUp();
    card_.DescribeCard();
    JxRegisterVideoRendererClasses();
    CDirectShowController::DeleteCaptureRegistryKey();
    WriteProgramIniString(kCaptureEngineSection, nullptr, nullptr);
    std::snprintf(CaptureEngineSettings().szVideoDriver, sizeof CaptureEngineSettings().szVideoDriver, "%s",
                  "Simulated TV Card");
    InstallEngineRecorderCapture();
  }
  void TearDown() override {
    RecorderSettingsDialogs::TearDown();
    CDirectShowController::DeleteCaptureRegistryKey();
    WriteProgramIniString(kCaptureEngineSection, nullptr, nullptr);
    card_.TearDown();
  }
  SimulatedTvCard card_;
};

// "Advanced..." tells first that the pages to come are the driver's, then
// shows them; the formats' list goes to its first entry on its command.
TEST_F(RecorderSettingsOnTheCard, AdvancedSaysWhoseSettingsFollowAndTheFormatsGoToTheFirst) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_TRUE(recorder->IsDeviceReady());
  std::vector<std::string> hintsBeforePages;
  bool pagesShown = false;
  LRESULT first = -1;
  Setup([&](HWND d) {
    {
      dialogtest::ModalScript pages([&](HWND advanced) {
        pagesShown = advanced != d;
        hintsBeforePages = main_.requests;
        ::SendMessage(advanced, WM_COMMAND, IDCANCEL, 0);
      });
      dialogtest::Click(d, IDC_VRSET_ADVANCED);
      JxPumpMessages();
    }
    const auto count = ::SendDlgItemMessage(d, IDC_VRSET_PRESET, CB_GETCOUNT, 0, 0);
    if (count > 1) ::SendDlgItemMessage(d, IDC_VRSET_PRESET, CB_SETCURSEL, count - 1, 0);
    ::SendMessage(d, WM_COMMAND, MAKEWPARAM(1015, 0), 0);
    first = ::SendDlgItemMessage(d, IDC_VRSET_PRESET, CB_GETCURSEL, 0, 0);
    ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_TRUE(pagesShown) << "the device's own pages";
  ASSERT_EQ(1u, hintsBeforePages.size()) << "the word comes before the pages";
  EXPECT_NE(std::string::npos, hintsBeforePages[0].find("capture device's own")) << hintsBeforePages[0];
  EXPECT_EQ(0, first);
}

// Opening the VCR settings over the live card makes the card's preview
// graph anew: its renderer is a new one while the dialog shows, the card
// still previews, and after the dialog it shows on.
TEST_F(RecorderSettingsOnTheCard, OpeningTheSettingsMakesTheLivePreviewAnew) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_TRUE(recorder->IsDeviceReady());
  ASSERT_EQ(RECSTATE_ANALOG_LIVE, recorder->GetRecorderState());
  IRecorderCapture* capture = recorder->Capture();
  ASSERT_NE(capture, nullptr);
  const auto renderer = [&] {
    JxComPtr<IVideoWindow> video;
    IJxVideoMode** holder = capture->VideoModeHolder();
    video.Attach(CaptureModeVideoWindow(holder ? *holder : nullptr));
    return video;
  };
  JxPumpMessages();
  ASSERT_TRUE(capture->IsPreviewing());
  JxComPtr<IVideoWindow> before = renderer();
  ASSERT_TRUE(before);
  bool previewingInside = false, newRendererInside = false;
  Setup([&](HWND d) {
    previewingInside = capture->IsPreviewing();
    JxComPtr<IVideoWindow> inside = renderer();
    newRendererInside = inside && inside.Get() != before.Get();
    ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_TRUE(previewingInside);
  EXPECT_TRUE(newRendererInside) << "the preview's graph was made anew";
  EXPECT_EQ(RECSTATE_ANALOG_LIVE, recorder->GetRecorderState());
  EXPECT_TRUE(capture->IsPreviewing());
}

// "Settings:" of the media pages: a browse button's folder replaces the
// one shown, a chosen path that is no folder is named and changes nothing,
// "Reset folders" gives the user's own picture, music and video folders;
// OK stores what is shown.
TEST_F(RecorderSettingsDialogs, TheMediaPagesFoldersAreBrowsedAndReset) {
  static std::string offered;
  const CaptureSettingsServices chooser = CaptureSettingsServiceSlot().Update([](CaptureSettingsServices& set) {
    set.chooseFolder = [](CWnd*, const char*, char* folder) {
      std::snprintf(folder, MAX_PATH, "%s", offered.c_str());
      return true;
    };
  });
  const ProgramSettingsRecord saved = ProgramSettings;
  for (const char* name : {"photos", "music", "videos", "songs"}) fs::create_directories(Path(name));
  std::snprintf(ProgramSettings.VidRecMCDefaultFotosPath, MAX_PATH, "%s", Path("photos").c_str());
  std::snprintf(ProgramSettings.VidRecMCDefaultMusicPath, MAX_PATH, "%s", Path("music").c_str());
  std::snprintf(ProgramSettings.VidRecMCDefaultVideoPath, MAX_PATH, "%s", Path("videos").c_str());
  {
    FILE* file = std::fopen(Path("a-file").c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
  }
  auto special = [](int type) {
    char folder[MAX_PATH] = {};
    GetSpecialWindowsFolder(folder, type | kSpecialFolderCreate);
    return std::string(folder);
  };
  ProgramSettings.VidRecMCStartMode = 3;
  ASSERT_NE(Open(), nullptr);
  auto run = [&](const std::function<void(HWND)>& script) {
    PostClick(IDC_MEDIA_SETUP);
    dialogtest::ModalScript scripted(script);
    JxPumpMessages();
    EXPECT_TRUE(scripted.Ran());
  };
  ScriptedRequesters requesters;
  std::string photoShown;
  run([&](HWND d) {
    offered = Path("songs");
    dialogtest::Click(d, IDC_MCSET_BROWSE_MUSIC);
    offered = Path("a-file");
    dialogtest::Click(d, IDC_MCSET_BROWSE_PHOTO);
    photoShown = dialogtest::ItemText(d, IDC_MCSET_PHOTO_FOLDER);
    dialogtest::Click(d, IDC_MCSET_OK);
  });
  ASSERT_EQ(1u, requesters.Shown().size());
  EXPECT_NE(std::string::npos, requesters.Shown()[0].text.find("Cannot create Directory \n" + Path("a-file")))
      << requesters.Shown()[0].text;
  EXPECT_NE(std::string::npos, photoShown.find("photos")) << photoShown;
  EXPECT_EQ(Path("songs"), ProgramSettings.VidRecMCDefaultMusicPath);
  EXPECT_EQ(Path("photos"), ProgramSettings.VidRecMCDefaultFotosPath);

  run([&](HWND d) {
    dialogtest::Click(d, IDC_MCSET_RESET);
    dialogtest::Click(d, IDC_MCSET_OK);
  });
  EXPECT_EQ(special(2), ProgramSettings.VidRecMCDefaultFotosPath);
  EXPECT_EQ(special(3), ProgramSettings.VidRecMCDefaultMusicPath);
  EXPECT_EQ(special(4), ProgramSettings.VidRecMCDefaultVideoPath);
  EXPECT_TRUE(fs::is_directory(special(3)));
  CloseVideoRecorderWindow();
  ProgramSettings = saved;
  CaptureSettingsServiceSlot().Exchange(chooser);
}

}  // namespace
}  // namespace recordertest
