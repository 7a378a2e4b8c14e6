// Shots of the main screen's layout: the program's main window as it starts
// on a 1280 x 800 screen (the shipped layouts: the video monitor in the frame
// above the movie window); empty layout windows arranged by the embedded
// calculator from the rules of a layout file, on a small screen, and the
// same screen with the video monitor maximised through the layout.
#include "Shots.h"
#include "ShownFolders.h"

#include "../gui/layout/LayoutTestSupport.h"
#include "formats/support/ReaderFixtures.h"

#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/application/AppHooks.h"
#include "app/application/CBex4App.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/MainFrameAccess.h"
#include "app/frame/WorkScreens.h"
#include "app/frame/commands/DiscFillLevel.h"
#include "app/services/InstallServices.h"
#include "core/files/ProgramFolders.h"
#include "core/samples/Progress.h"
#include "core/settings/ProgramSettings.h"
#include "explorer/easy/ExplorerConfigEasy.h"
#include "explorer/entry/ExplorerEntry.h"
#include "explorer/entries/ExplorerFileEntry.h"
#include "explorer/history/PathHistory.h"
#include "explorer/list/FileList.h"
#include "explorer/window/ExplorerMainWindow.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "gui/dialogs/designer/DesignerRecords.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiTest.h"
#include "support/Deadline.h"
#include "video/pictures/HelpImages.h"
#include "gui/legacy/requester/CReq.h"

#include "gui/layout/CLayoutWnd.h"
#include "settings/transport/TransportWindow.h"
#include "gui/layout/CLayoutWndManager.h"
#include "gui/layout/LayoutHelpers.h"
#include "monitor/graphics/CGraphics.h"
#include "core/settings/ProgramProfile.h"
#include "platform/win/Folders.h"
#include "platform/win/Profile.h"

namespace shots {
namespace {

constexpr COLORREF kFrameBack = RGB(28, 31, 40);
constexpr COLORREF kPanelBack = RGB(40, 44, 54);
constexpr COLORREF kVideoBack = RGB(12, 13, 16);
constexpr COLORREF kText = RGB(224, 228, 236);
constexpr COLORREF kFrameLight = RGB(104, 112, 128);

// An empty panel that says which window it stands for.
class PanelWnd : public CWnd {
 public:
  COLORREF back = kPanelBack;
  bool framed = true;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_ERASEBKGND) return 1;
    if (message != WM_PAINT) return CWnd::WindowProc(message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    RECT r;
    ::GetClientRect(m_hWnd, &r);
    HBRUSH fill = CreateSolidBrush(back);
    FillRect(dc, &r, fill);
    DeleteObject(fill);
    if (framed) {
      HBRUSH edge = CreateSolidBrush(kFrameLight);
      FrameRect(dc, &r, edge);
      DeleteObject(edge);
    }
    CString title;
    GetWindowText(title);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kText);
    DrawText(dc, title, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, oldFont);
    EndPaint(m_hWnd, &ps);
    return 0;
  }
};
class PanelLayoutWnd : public CLayoutWndTmpl<PanelWnd, CLayoutWnd> {};

struct MainScreen {
  CLayoutWndManager manager;
  std::vector<std::unique_ptr<PanelLayoutWnd>> windows;
  LayoutConfigServices oldServices;

  MainScreen() {
    LayoutConfigServices services;
    services.configFile = layout_test::TestConfigFile;
    oldServices = SetLayoutConfigServices(services);
    jxtest::WriteFileText(layout_test::SkinFile(), layout_test::kMainScreenSkin);
    JxSetScreens({RECT{0, 0, 960, 640}}, {RECT{0, 0, 960, 600}});
    SetLayoutWndManager(&manager);
    manager.Init(nullptr, LAYOUT_NUM_EDIT);
    manager.ModifyStateFlags(12, 0);
    Add(LAYOUT_WINDOW_VISIBLE_MAINFRAME, "", kFrameBack, false);
    Add(LAYOUT_WINDOW_VISIBLE_VIDEO, "Video monitor", kVideoBack, true);
    Add(LAYOUT_WINDOW_VISIBLE_EXPLORER, "Media explorer", kPanelBack, true);
    Add(LAYOUT_WINDOW_VISIBLE_PROJECT, "Arranger", kPanelBack, true);
    manager.ModifyStateFlags(0, 12);
    manager.UpdateLayout(manager.GetCurrentMask(), manager.GetCurrentOptions(), 0x201, 0, 0);
    JxPumpMessages();
  }
  ~MainScreen() {
    SetLayoutWndManager(nullptr);
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) (*it)->Unregister();
    windows.clear();
    SetLayoutConfigServices(oldServices);
    JxSetScreens({RECT{0, 0, 1280, 1024}}, {RECT{0, 0, 1280, 984}});
  }
  void Add(_tLayoutWndID id, const char* title, COLORREF back, bool framed) {
    auto wnd = std::make_unique<PanelLayoutWnd>();
    wnd->back = back;
    wnd->framed = framed;
    HWND parent = windows.empty() ? nullptr : windows.front()->m_hWnd;
    wnd->CreateEx(0, AfxRegisterWndClass(0), title, parent ? WS_CHILD : WS_POPUP, 0, 0, 100, 100, parent, nullptr);
    wnd->InitLayoutWnd(GetLayoutWindowName(id), id, &manager);
    windows.push_back(std::move(wnd));
  }
  HWND Frame() const { return windows.front()->m_hWnd; }
  HWND Video() const { return windows[1]->m_hWnd; }
};

void MainScreenShot(ShotFixture&, ShotRun& run) {
  MainScreen screen;
  run.Grab(screen.Frame());
  SendMessage(screen.Video(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  JxPumpMessages();
  run.Grab(screen.Frame(), "-video-maximised");
}

void MainWindowShot(ShotFixture&, ShotRun& run) { GrabStartedProgram(run, 1280, 800, nullptr); }

// The small laptop screen most people have.
void MainWindowSmallScreenShot(ShotFixture&, ShotRun& run) { GrabStartedProgram(run, 1366, 768, nullptr); }

// The program started on a 1920 × 1080 screen with the explorer left in a
// folder of clips and pictures the last time, in large symbols.
void MainWindowWithExplorerShot(ShotFixture&, ShotRun& run) { GrabStartedProgram(run, 1920, 1080, nullptr); }

// The program started on a 1920 × 1080 screen with the explorer; the pointer
// rests on the explorer's Up button: the main window's tip below it, the
// button's prompt in the status line.
void MainWindowExplorerTipShot(ShotFixture&, ShotRun& run) {
  GrabStartedProgram(
      run, 1920, 1080,
      [&run] {
        ExplorerEnableToolTips(true);
        CExplorerConfigEasy* config = GetExplorerConfig();
        ASSERT_NE(config, nullptr);
        DesignerControlInfo info;
        ASSERT_GE(config->GetMainWindow()->FindControlInfo("IDC_BTN_EXPBROWSEUP", &info), 0);
        RECT button{};
        ::GetWindowRect(info.control->GetSafeHwnd(), &button);
        CMainFrame* frame = GetMainFrame();
        ASSERT_NE(frame, nullptr);
        const HWND tip = frame->GetToolTip() ? frame->GetToolTip()->GetSafeHwnd() : nullptr;
        ASSERT_NE(tip, nullptr);
        JxInputMouseMove(POINT{1, 1});
        JxInputMouseMove(POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2});
        ASSERT_TRUE(jxtest::WaitFor("the main window's tip", [&] { return ::IsWindowVisible(tip) != FALSE; }, {},
                                    [] { JxPumpMessages(); }));
        const HWND main = frame->GetSafeHwnd();
        QImage picture = JxReadWindowPixels(main);
        RECT mainRect{}, tipRect{};
        ::GetWindowRect(main, &mainRect);
        ::GetWindowRect(tip, &tipRect);
        QPainter painter(&picture);
        painter.drawImage(tipRect.left - mainRect.left, tipRect.top - mainRect.top, JxReadWindowPixels(tip));
        painter.end();
        run.Keep(picture);
        JxInputMouseMove(POINT{1, 1});
        JxPumpMessages();
      },
      false);
}

// The program started on a 1280 x 800 screen, then the explorer browsed into
// the TV recordings folder: the monitor shows that folder's help image.
void MainWindowFolderHelpShot(ShotFixture&, ShotRun& run) {
  std::unique_ptr<ShowFolderAs> shown;
  GrabStartedProgram(run, 1280, 800, [&shown] {
    char recordings[MAX_PATH] = {};
    ASSERT_TRUE(SUCCEEDED(GetProgramFolder(kFolderMyTV, nullptr, recordings, MAX_PATH, 0)));
    shown = std::make_unique<ShowFolderAs>(recordings, "/home/user/MyTV/");
    std::filesystem::create_directories(recordings);
    ExplorerBrowseTo(0, recordings);
    JxPumpMessages();
    EXPECT_STREQ(GetShownHelpImage(), "help_mytv");
  });
}

// The program started on a 1280 x 800 screen, the tool bar's File button
// holding the focus: the skin's dotted frame inside its face.
void MainWindowFocusedButtonShot(ShotFixture&, ShotRun& run) {
  GrabStartedProgram(
      run, 1280, 800,
      [&run] {
        CMainFrame* frame = GetMainFrame();
        ASSERT_NE(frame, nullptr);
        HWND file = nullptr;
        ::EnumChildWindows(
            frame->m_hWnd,
            [](HWND child, LPARAM out) -> BOOL {
              if (::GetDlgCtrlID(child) != 5819) return TRUE;
              *reinterpret_cast<HWND*>(out) = child;
              return FALSE;
            },
            reinterpret_cast<LPARAM>(&file));
        ASSERT_NE(file, nullptr);
        ::SetFocus(file);
        JxPumpMessages();
        run.Grab(frame->m_hWnd);
      },
      false);
}

// The program started on a screen of the size, a long task half done: its
// text and the skin's progress bar in the status line.
void GrabStartedProgramWithProgress(ShotRun& run, int width, int height) {
  GrabStartedProgram(
      run, width, height,
      [&run] {
        CMainFrame* frame = GetMainFrame();
        ASSERT_NE(frame, nullptr);
        StartProgressWithText(0, 100, "Writing the mixdown", 0, 0, 0);
        JxPumpMessages();
        for (int step = 10; step <= 50; step += 10) SetProgress(step, 1);
        run.Grab(frame->m_hWnd);
        EndProgress();
      },
      false);
}

// The started program switched to the edit screen with the tool bar's Edit
// button: the monitor at the frame's left border, the explorer beside it.
void GrabStartedProgramInTheEditScreen(ShotRun& run, int width, int height) {
  GrabStartedProgram(run, width, height, [] {
    CMainFrame* frame = GetMainFrame();
    ASSERT_NE(frame, nullptr);
    frame->SendMessage(WM_COMMAND, ID_WORKSCREEN_FIRST + kWorkModeEdit, 0);
    JxPumpMessages();
    EXPECT_EQ(kWorkModeEdit, GetWorkMode());
    // The idle time's update shows the screen's button checked.
    frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    JxPumpMessages();
  });
}

void MainWindowEditSmallShot(ShotFixture&, ShotRun& run) { GrabStartedProgramInTheEditScreen(run, 1366, 768); }

// The edit screen once the monitor shows a 16:9 picture of its width.
void MainWindowEditWideShot(ShotFixture&, ShotRun& run) {
  GrabStartedProgram(run, 1366, 768, [] {
    CMainFrame* frame = GetMainFrame();
    ASSERT_NE(frame, nullptr);
    frame->SendMessage(WM_COMMAND, ID_WORKSCREEN_FIRST + kWorkModeEdit, 0);
    JxPumpMessages();
    const LONG width = GetMonitorGeometry().videoWidth;
    SetMonitorVideoSize(width, width * 9 / 16, false);
    JxPumpMessages();
    frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);  // as idle time does
    JxPumpMessages();
  });
}
// The edit screen with a 16:9 picture after the transport bar's extended row
// opened: the monitor grows by the row and the movie windows move down with it.
void MainWindowEditExtendedShot(ShotFixture&, ShotRun& run) {
  GrabStartedProgram(run, 1366, 768, [] {
    CMainFrame* frame = GetMainFrame();
    ASSERT_NE(frame, nullptr);
    frame->SendMessage(WM_COMMAND, ID_WORKSCREEN_FIRST + kWorkModeEdit, 0);
    JxPumpMessages();
    const LONG width = GetMonitorGeometry().videoWidth;
    SetMonitorVideoSize(width, width * 9 / 16, false);
    JxPumpMessages();
    ASSERT_NE(GetVideoMonitor(), nullptr);
    GetVideoMonitor()->SendMessage(WM_COMMAND, ID_DURUR_ENHANCED_NORMAL, 0);
    JxPumpMessages();
    frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);  // as idle time does
    JxPumpMessages();
  });
  // The open row is a choice the program keeps for its next start: the
  // pictures after this one start with the bar as a first start shows it.
  DururExtendedWanted() = false;
  ProgramSettings.TrakoExtended = 0;
}
void MainWindowEditLargeShot(ShotFixture&, ShotRun& run) { GrabStartedProgramInTheEditScreen(run, 1920, 1080); }

void MainWindowProgressSmallShot(ShotFixture&, ShotRun& run) { GrabStartedProgramWithProgress(run, 1366, 768); }
void MainWindowProgressLargeShot(ShotFixture&, ShotRun& run) { GrabStartedProgramWithProgress(run, 1920, 1080); }

std::vector<Shot> LayoutShotTable() {
  return {
      {"main-window",
       "The main window as the program starts on a 1280 × 800 screen: the video monitor in the frame below the tool "
       "bar, the new movie's window below it",
       MainWindowShot},
      {"main-window-1366x768",
       "The main window as the program starts on a 1366 × 768 screen: the tool bar, the video monitor, the explorer "
       "and the new movie's window all on the screen",
       MainWindowSmallScreenShot},
      {"main-window-explorer",
       "The main window as the program starts on a 1920 × 1080 screen with the explorer beside the video monitor, "
       "opened in the folder the last run left, in large symbols",
       MainWindowWithExplorerShot},
      {"main-window-explorer-tip",
       "The main window with the pointer resting on the explorer's Up button: its short help in the main window's "
       "tip below the button, its prompt in the status line",
       MainWindowExplorerTipShot},
      {"main-window-folder-help",
       "The main window after the explorer browsed into the TV recordings folder: the video monitor shows the "
       "folder's help image with its text",
       MainWindowFolderHelpShot},
      {"main-window-focused-button",
       "The main window with the tool bar's File button holding the focus: the skin's dotted frame inside its face",
       MainWindowFocusedButtonShot},
      {"main-window-progress-1366x768",
       "The main window on a 1366 × 768 screen while a long task is half done: its text on the skin's progress bar "
       "in the status line",
       MainWindowProgressSmallShot},
      {"main-window-progress-1920x1080",
       "The main window on a 1920 × 1080 screen while a long task is half done: its text on the skin's progress bar "
       "in the status line",
       MainWindowProgressLargeShot},
      {"main-window-edit-1366x768",
       "The main window on a 1366 × 768 screen in the edit screen: the video monitor at the frame's left border, "
       "the explorer beside it to the right border, the new movie's window below them",
       MainWindowEditSmallShot},
      {"main-window-edit-16x9-1366x768",
       "The main window on a 1366 × 768 screen in the edit screen with a 16:9 picture on the monitor: the explorer "
       "and the movie's window move up to the monitor's lower edge",
       MainWindowEditWideShot},
      {"main-window-edit-extended-1366x768",
       "The main window on a 1366 × 768 screen in the edit screen with a 16:9 picture, after the transport bar's "
       "extended row opened: the movie's window moves down with the monitor's lower edge, nothing left where it was",
       MainWindowEditExtendedShot},
      {"main-window-edit-1920x1080",
       "The main window on a 1920 × 1080 screen in the edit screen: the video monitor at the frame's left border, "
       "the explorer beside it to the right border, the new movie's window below them",
       MainWindowEditLargeShot},
      {"layout-main-screen",
       "The layout manager's main screen on a 960 × 640 screen, with plain stand-in windows named for the windows "
       "whose places they hold: the frame fills the work area, the video monitor keeps its size top right, the "
       "explorer and the arranger fill the rest (and the video monitor maximised over the frame)",
       MainScreenShot},
  };
}

const ShotGroup kLayoutShots("55-layout", LayoutShotTable);

}  // namespace

std::string LeaveTheExplorerInTheHolidayFolder() {
  const std::string folder = JxHomeDir() + "/Holiday/";
  std::filesystem::create_directories(folder + "Beach");
  std::filesystem::create_directories(folder + "Mountains");
  // Photos of their own colours, two short clips of the beach and a song.
  const struct {
    const char* name;
    QColor sky, ground;
  } photos[] = {{"dinner.jpg", QColor(200, 120, 60), QColor(90, 50, 30)},
                {"sunset.jpg", QColor(240, 150, 80), QColor(40, 60, 110)}};
  // The photos are written on every run at a camera's quality: a copy an
  // earlier run left at the encoder's default quality would show its blocks
  // in the explorer's thumbnails.
  for (const auto& photo : photos) {
    const std::string path = folder + photo.name;
    QImage picture(320, 240, QImage::Format_RGB32);
    QPainter paint(&picture);
    paint.fillRect(0, 0, 320, 150, photo.sky);
    paint.fillRect(0, 150, 320, 90, photo.ground);
    paint.setBrush(QColor(255, 220, 60));
    paint.setPen(Qt::NoPen);
    paint.drawEllipse(QPoint(220, 110), 30, 30);
    paint.end();
    picture.save(QString::fromStdString(path), "JPG", 95);
  }
  for (const char* name : {"arrival.avi", "harbour.avi"}) {
    const std::string path = folder + name;
    if (std::filesystem::exists(path)) continue;
    readerfix::VideoRecipe clip;
    clip.width = 160;
    clip.height = 120;
    clip.frames = 25;
    clip.beach = true;
    readerfix::WriteVideo(path, clip);
  }
  if (!std::filesystem::exists(folder + "sea.wav")) {
    readerfix::WavRecipe song;
    song.rate = 48000;
    song.frames = 48000;
    readerfix::WriteWav(folder + "sea.wav", song);
  }
  const std::string ini = JxProfilePath(kProgramIniName);
  // The last run left the explorer in a folder it had browsed to, so no tab
  // was stored: a tab would open its own location instead.
  WritePrivateProfileString("ExplorerV3", "lastActiveTab", "", ini.c_str());
  WritePrivateProfileString("ExplorerV3", "lastActiveDirectory", ("fs::" + folder).c_str(), ini.c_str());
  WritePrivateProfileString("ExplorerV3", "Default View", "3", ini.c_str());
  return folder;
}

void ShowTheExplorersFolderAsTheUsers() {
  CExplorerConfigEasy* config = GetExplorerConfig();
  CJXExplorerJxtlcFileList* list = config ? config->GetCurrentFileList() : nullptr;
  CJXExplorerFileEntry* entry = list && list->GetPathHistory() ? list->GetPathHistory()->GetCurrentEntry() : nullptr;
  DesignerControlInfo info;
  if (!entry || config->GetMainWindow()->FindControlInfo("IDC_CBB_EXPPATH", &info) < 0 || !info.control) return;
  std::string shown = entry->GetFullPath();
  config->MakePathDisplayText(&shown);
  if (ReplaceShownFolders(&shown)) info.control->SetWindowText(shown.c_str());
}

void GrabStartedProgram(ShotRun& run, int width, int height, const std::function<void()>& step, bool grabMain) {
  LeaveTheExplorerInTheHolidayFolder();
  JxSetScreens({RECT{0, 0, width, height}});
  InstallServices();
  InstallWindowServices();
  auto app = std::make_unique<CBex4App>();
  app->SetCommandLine({"-nocheck"});
  ASSERT_TRUE(app->InitInstance());
  HWND main = app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : nullptr;
  ASSERT_TRUE(IsWindow(main));
  JxPumpMessages();
  ShowTheExplorersFolderAsTheUsers();
  if (step) step();
  ShowTheExplorersFolderAsTheUsers();
  if (grabMain) run.Grab(main);
  // A question to keep the movie is answered No.
  SetCReqOpenedHook([](CReq& req) { PostMessage(GetDlgItem(req.GetSafeHwnd(), 399), BM_CLICK, 0, 0); });
  PostMessage(main, WM_CLOSE, 0, 0);
  app->Run();
  SetCReqOpenedHook(nullptr);
  app.reset();
  JxSetScreens({RECT{0, 0, 1280, 1024}}, {RECT{0, 0, 1280, 984}});
}

StartUpDisc::StartUpDisc() {
  CallAppHook("InitBurning");
  UpdateMainFrameDiscFillLevel();
}

StartUpDisc::~StartUpDisc() {
  CallAppHook("ExitDiscMaker");
  CallAppHook("FreeDiscMakerLibrary");
  CallAppHook("ForgetDiscProject");
}

}  // namespace shots
