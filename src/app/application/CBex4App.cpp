// The application object: construction, the start-up in its fixed order and
// the single-instance rule. The message loop's steps and help are in
// AppMessageLoop.cpp, the shut-down in AppShutdown.cpp.
#include "app/application/CBex4App.h"

#include "app/application/AppHooks.h"
#include "app/application/AutoPlayServer.h"
#include "app/application/ComInit.h"
#include "app/application/CommandLine.h"
#include "app/application/DebugWindows.h"
#include "app/application/MainWindow.h"
#include "app/application/SplashWnd.h"
#include "app/document/CBexMultiDocTemplate.h"
#include "app/document/CJXCRecentFileList.h"
#include "app/document/MovieRecovery.h"
#include "app/frame/commands/DiscFillLevel.h"
#include "app/ipc/AppSync.h"
#include "app/menus/KeyboardShortcuts.h"
#include "app/ipc/LocalChannel.h"
#include "app/progress/StatusLine.h"
#include "core/events/UiMailbox.h"
#include "audio/playback/DirectSoundOutput.h"
#include "audio/preview/PreviewServices.h"
#include "audio/preview/SmartPreviewRange.h"
#include "core/files/NameRules.h"
#include "core/log/Logger.h"
#include "core/log/ProcessMonitor.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ConfigFiles.h"
#include "core/settings/ShellHelpers.h"
#include "core/settings/UsageStatistics.h"
#include "core/system/ProgramLocks.h"
#include "core/system/ProgramVersion.h"
#include "core/system/Requesters.h"
#include "core/system/SecurityAttributes.h"
#include "formats/import/ImportController.h"
#include "gui/layout/CLayout.h"
#include "gui/layout/CLayoutWnd.h"
#include "gui/layout/CLayoutWndManager.h"
#include "gui/legacy/requester/Requesters.h"
#include "model/records/ShellServices.h"
#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/User.h"
#include "platform/win/FindFiles.h"
#include "platform/win/Files.h"
#include "platform/win/Folders.h"
#include "platform/win/Profile.h"
#include "platform/win/Registry.h"
#include "platform/win/StringTable.h"
#include "platform/win/Sync.h"
#include "platform/win/Threads.h"
#include "platform/win/Time.h"
#include "video/cache/FrameCacheSettings.h"
#include "export/vidx/ModulePool.h"

#include <chrono>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Makes the program-wide locks first to last; each one made now is logged.
void MakeProgramLocks(int first, int last) {
  for (int id = first; id <= last; ++id)
    if (MakeProgramLock(id)) LogPrintf(5, "Program lock %d made (%s)", id, ProgramLockName(id));
}

// Whether the start-up made the drawing lock itself (the log's first line is
// the program's version, so that lock is logged with the others).
bool drawingLockMadeFirst = false;

}  // namespace

namespace {

constexpr const char* kStartMonitorSource = "bex4app";

// An end signal that came during the start-up ends it before its next step;
// the shut-down then runs as after any start-up that stopped.
bool StartupEndedBySignal() {
  const int signal = CaughtEndSignal();
  if (signal) LogPrintf(1, "Ending on signal %d during the start-up", signal);
  return signal != 0;
}

// Each step's text goes to the start-up monitor (and its log lines) before
// the step's work.
#define STARTUP_STEP(text)                                         \
  do {                                                             \
    BeginStartupStepWrites();                                      \
    if (StartupEndedBySignal()) return false;                      \
    ProcessMonitorMessage(text, kStartMonitorSource, __LINE__, 0); \
  } while (0)
// A step that is logged but not shown in the splash window.
#define STARTUP_STEP_UNSHOWN(text)                                                     \
  do {                                                                                 \
    BeginStartupStepWrites();                                                          \
    if (StartupEndedBySignal()) return false;                                          \
    ProcessMonitorMessage(text, kStartMonitorSource, __LINE__, PROCESS_MONITOR_NO_TEXT); \
  } while (0)

// Closes the start-up monitor on every way out of the start-up; a close that
// was not done by hand says so in the log.
class StartMonitorGuard {
 public:
  ~StartMonitorGuard() { CloseProcessMonitorIfOpen(); }
};

// Clears the layout manager's start-up flags on every way out.
class LayoutStartupGuard {
 public:
  explicit LayoutStartupGuard(CBex4App* app) : app_(app) {}
  ~LayoutStartupGuard() {
    if (app_->m_layoutManager) app_->m_layoutManager->ModifyStateFlags(0, kLayoutStateStarting);
  }

 private:
  CBex4App* app_;
};

std::string ProgramHomeFile(const char* relative) { return SettingsProgramFolder() + relative; }

void DeleteMatchingFiles(const std::string& pattern) {
  WIN32_FIND_DATA found{};
  HANDLE search = FindFirstFile(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  std::string folder = pattern.substr(0, pattern.find_last_of('/') + 1);
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFile((folder + found.cFileName).c_str());
  } while (FindNextFile(search, &found));
  FindClose(search);
}

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

BEGIN_MESSAGE_MAP(CBex4App, CWinApp)
  ON_COMMAND(kCommandAppAbout, OnAppAbout)
  ON_COMMAND(kCommandFileOpen, OnOpenFile)
  ON_COMMAND(kCommandProgramSettings, OnProgramSettings)
  ON_COMMAND_EX_RANGE(kFirstRecentFileId, kLastRecentFileId, OnOpenRecent)
END_MESSAGE_MAP()

BOOL CBex4App::OnOpenRecent(UINT nID) { return BexOpenRecentFile(nID) ? TRUE : CWinApp::OnOpenRecentFile(nID); }

CBex4App* GetBex4App() { return dynamic_cast<CBex4App*>(AfxGetApp()); }

CBex4App::CBex4App() : CWinApp("jxstudio") {
  m_startState = kStartStateConstructed;
  m_screenDC = GetDC(nullptr);
  SetProgramProfile(this);
  SetRestartHandOver(&m_restartHelper);
  m_callWndHook = SetWindowsHookEx(WH_CALLWNDPROC, &CBex4App::CallWndProcHook, nullptr, GetCurrentThreadId());
  m_callWndRetHook =
      SetWindowsHookEx(WH_CALLWNDPROCRET, &CBex4App::CallWndRetProcHook, nullptr, GetCurrentThreadId());
}

CBex4App::~CBex4App() {
  if (m_callWndRetHook) UnhookWindowsHookEx(m_callWndRetHook);
  if (m_callWndHook) UnhookWindowsHookEx(m_callWndHook);
  m_instanceChannel.reset();
  if (GetAppSync() == m_appSync.get()) SetAppSync(nullptr);
  m_appSync.reset();
  // The position sync the start installed goes with the application.
  PreviewServiceSlot().Update([](PreviewServices& services) {
    if (services.sendSyncPosition == SendSyncPosition) services.sendSyncPosition = nullptr;
  });
  if (m_screenDC) ReleaseDC(nullptr, m_screenDC);
  m_screenDC = nullptr;
  if (m_instanceMutex) CloseHandle(m_instanceMutex);
  if (GetProgramProfile() == this) SetProgramProfile(nullptr);
}

void CBex4App::SetCommandLine(const std::vector<std::string>& arguments) {
  m_commandLine = JoinCommandLine(arguments);
}

void CBex4App::AddCmdUIWindow(HWND hwnd) {
  if (hwnd) m_cmdUIWindows.push_back(hwnd);
}

LRESULT CBex4App::CallWndProcHook(int code, WPARAM wParam, LPARAM lParam) {
  CBex4App* app = GetBex4App();
  if (code == 0 && app && lParam) {
    const CWPSTRUCT* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    // The notice ahead of an end signal's message comes in whatever loop
    // runs: open dialogs and menus are ended, and the end follows the turn.
    if (call->message == EndSignalNotice() && app->m_pMainWnd && call->hwnd == app->m_pMainWnd->m_hWnd)
      app->EndOnSignalAfterModalLoops(static_cast<int>(call->wParam));
    if (call->message == WM_DESTROY) {
      std::vector<HWND>& list = app->m_cmdUIWindows;
      for (size_t i = 0; i < list.size();) {
        if (list[i] == call->hwnd)
          list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        else
          ++i;
      }
    }
  }
  return CallNextHookEx(app ? app->m_callWndHook : nullptr, code, wParam, lParam);
}

LRESULT CBex4App::CallWndRetProcHook(int code, WPARAM wParam, LPARAM lParam) {
  static int nesting = 0;
  CBex4App* app = GetBex4App();
  if (nesting++ == 0 && code == 0 && lParam) {
    const CWPRETSTRUCT* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (call->message == WM_ERASEBKGND && GetDlgItem(call->hwnd, 1226)) {
      CallAppHook("DrawControlFrame3D", reinterpret_cast<intptr_t>(call->hwnd));
    } else if ((call->message == WM_INITMENUPOPUP || call->message == WM_UNINITMENUPOPUP) &&
               HasAppHook("IsRecorderWindowActive") && CallAppHook("IsRecorderWindowActive")) {
      SendMessage(GetActiveWindow(), call->message == WM_INITMENUPOPUP ? 2075 : 2076, 0, 0);
    }
  }
  --nesting;
  return CallNextHookEx(app ? app->m_callWndRetHook : nullptr, code, wParam, lParam);
}

// ---------------------------------------------------------------- start-up

namespace {

// A start-up step's changes of the registry store and the profile files, each
// file replaced once when the step ends instead of once for every value.
struct StartupStepWrites {
  JxRegistryBatch registry;
  JxProfileFilesBatch profiles;
};

}  // namespace

void CBex4App::BeginStartupStepWrites() {
  m_stepWrites.reset();  // the step before ends: its changes are written
  ++m_startupStepIndex;
  m_stepWrites = std::make_shared<StartupStepWrites>();
}

BOOL CBex4App::InitInstance() {
  // The last step's changes are written on every way out of the start-up.
  struct StepWritesEnd {
    CBex4App* app;
    ~StepWritesEnd() { app->m_stepWrites.reset(); }
  } stepWritesEnd{this};
  // The end signals are caught from the start on: one that comes before the
  // main window's loop runs ends the start-up, then the program.
  m_endSignals.Start(nullptr, EndSignalMessage(), EndSignalNotice());
  // 1. The switches and the authoring start folder.
  CommandLineFirstPass first = ReadCommandLineFirstPass(m_commandLine);
  m_startFolderSet = first.startFolderSet;
  m_startFolder = first.startFolder;
  const bool registration = first.registerRun || first.unregisterRun;

  // 1b. The drawing lock comes first: the splash window draws under it.
  drawingLockMadeFirst = MakeProgramLock(kLockDrawing);

  // 2. The program and its version.
  LogPrintf(5, "%s (V%s) started", GetVersionInfoString("InternalName").c_str(), GetProductVersion().c_str());
  LogPrintf(5, "Presenter: %s", JxCurrentPresenter()->Name());

  // 3. The start-up monitor; the splash window shows its steps.
  SetProcessMonitorWindowFactory(&CreateSplashMonitorWindow);
  const int monitorLevel = ReadConfigFileInt(kConfigProgramIni, "Special", "StartMonitor", 0);
  OpenProcessMonitor("StartMon", "Initializing...", nullptr, monitorLevel,
                     registration ? PROCESS_MONITOR_NO_WINDOW : 0);
  StartMonitorGuard monitorGuard;

  // 4. One instance per user.
  STARTUP_STEP("Searching for other instances...");
  if (!CheckSingleInstance(registration || first.noCheck)) return FALSE;
  // The files the last session left are deleted only by the one instance:
  // a second one would delete the first one's files under its feet.
  if (m_firstInstance) CallAppHook("LoadTempFileList");

  // 5. COM, then the registration runs end here.
  m_startState = kStartStateInstanceChecked;
  STARTUP_STEP("Initializing COM...");
  ComInitializeThread(nullptr);
  if (first.unregisterRun) {
    UnregisterComponents();
    m_registrationRun = 1;
    return FALSE;
  }
  if (first.registerRun) {
    RegisterComponents();
    m_registrationRun = 1;
    return FALSE;
  }
  SYSTEMTIME today{};
  GetSystemTime(&today);
  m_lastUpdateCheckDay = ReadIniLong("Update", "LastCheckDay", today.wDay);
  m_lastUpdateCheckMonth = ReadIniLong("Update", "LastCheckMonth", today.wMonth);
  m_lastUpdateCheckYear = ReadIniLong("Update", "LastCheckYear", today.wYear);
  m_updateNever = ReadIniLong("Update", "UpdateNever", 0);
  m_updateInterval = ReadIniInt("Update", "UpdateInterval", 1);

  // 6. A first start (no program INI yet) registers afresh and drops what
  // the programme guide and the device manager kept.
  STARTUP_STEP("Loading settings...");
  if (!FileExists(IniPath())) {
    UnregisterComponents();
    RegisterComponents();
    DeleteMatchingFiles(ProgramHomeFile("Epg/EPGtemp*.ini"));
    DeleteMatchingFiles(ProgramHomeFile("Epg/*.epg"));
    DeleteFile(ProgramHomeFile("Epg/EPGChannelTable.ini").c_str());
    DeleteFile(ProgramHomeFile("devicemanager.dat").c_str());
  }

  // 7. The other program-wide locks, in their order; their users take the
  // same objects (core/system/ProgramLocks.h).
  if (drawingLockMadeFirst)
    LogPrintf(5, "Program lock %d made (%s), before the start", kLockDrawing, ProgramLockName(kLockDrawing));
  MakeProgramLocks(kLockEngineFrames, kLockDirectDraw);
  CreateSmartPreviewRange();
  TraceLog("Tromwerk process ID = 0x%08lX\n", static_cast<unsigned long>(GetCurrentProcessId()));

  return StartSubsystems();
}

bool CBex4App::StartSubsystems() {
  // 8. OLE has nothing to set up here; the user-interface thread is this one.
  STARTUP_STEP("Initializing OLE...");
  if (CallAppHook("OleInitialize", 0, 0) != 0) return false;
  CreateUiMailbox();

  STARTUP_STEP("Initializing Audio...");
  CallAppHook("LoadDirectSoundLibrary");

  STARTUP_STEP("Initializing Proxies...");
  CallAppHook("InitInternetProxies");
  LoadWindowsMediaProxy();

  STARTUP_STEP("Initializing PalEffects...");
  CallAppHook("CreatePalEffect");
  RegisterDiagnosticTimers();
  CallAppHook("AVIFileInit");

  // 12. The program base, the mixer window, the settings.
  STARTUP_STEP("Initializing Base...");
  if (!InitProgramBase()) return false;
  CallAppHook("InitMixerWindow");
  ReadSettings("Font", &m_programFont);
  m_programFontRead = m_programFont;
  if (m_startFolderSet) CallAppHook("SetExplorerStartFolder", reinterpret_cast<intptr_t>(m_startFolder.c_str()));

  STARTUP_STEP("Loading channel list...");
  m_commandLineCopy = m_commandLine;
  if (HasFileExtension(m_commandLine.c_str(), ".DIP")) AddToProgramFileLists("DoubleClickFromExtern.dipaction", false);

  // 14. The programme guide may take its own arguments out of the line.
  STARTUP_STEP("Initializing EPG...");
  CallAppHook("CreateEPGDlg", reinterpret_cast<intptr_t>(&m_commandLine));
  m_showGuideAtEnd = m_commandLine != m_commandLineCopy;

  // 15. The program font.
  CallAppHook("CreateProgramFont", reinterpret_cast<intptr_t>(&m_programFont));

  STARTUP_STEP("Creating layout manager...");
  // The File menu's recent list is the program's own (entries of missing files drop out).
  LoadBexRecentFileList(static_cast<UINT>(ProgramSettings.MaxMRU));
  AddLastOpenProjectsToRecentList();
  CreateLayoutManager();
  LayoutStartupGuard layoutGuard(this);
  SetImageLibraryErrorMode();

  // 17. The document template.
  if (CDocTemplate* movies = CreateDocTemplate()) AddDocTemplate(movies);

  STARTUP_STEP("Creating main window...");
  if (!CreateMainWindow()) return false;
  // From here a signal also ends the questions the start-up asks.
  if (m_pMainWnd) m_endSignals.SetWindow(m_pMainWnd->m_hWnd);

  if (IsUserInBuiltinGroup(DOMAIN_ALIAS_RID_ADMINS)) {
    STARTUP_STEP("Registering additional COM objects...");
    CallAppHook("RegisterDirectShowFilters");
  }

  STARTUP_STEP("Registering auto play handler...");
  RegisterAutoplayAtStartup();
  STARTUP_STEP("Registering application...");
  CallAppHook("RegisterAutoplayClassObject");

  STARTUP_STEP("Initializing import controller...");
  CreateImportController();
  TraceLog("CmOpen\n");
  m_appSync = std::make_unique<CAppSync>();
  SetAppSync(m_appSync.get());
  m_appSync->Startup(&InitialSettings.syncFX);
  PreviewServiceSlot().Update([](PreviewServices& services) { services.sendSyncPosition = SendSyncPosition; });

  STARTUP_STEP("Initializing layout...");
  if (!CheckScreenRequirements()) return false;
  // The frame joins the main screen's layouts: without it no rule places a window.
  if (auto* frame = dynamic_cast<CLayoutWnd*>(m_pMainWnd))
    frame->InitLayoutWnd("MainFrame", LAYOUT_WINDOW_VISIBLE_MAINFRAME, nullptr);
  STARTUP_STEP_UNSHOWN("Initializing menu...");

  if (!CheckRestrictedUser(true)) return false;
  if (m_pMainWnd && m_pMainWnd->m_hWnd) m_pMainWnd->DragAcceptFiles(TRUE);

  STARTUP_STEP("Opening graphics...");
  OpenGraphics();

  STARTUP_STEP("Initializing media pool...");
  CallAppHook("CreateExplorerLayoutWindow");

  // 27. Audio output; the session is marked as running.
  if (ProgramSettings.Flags2 & 0x20)
    EnableDirectSoundOutput();
  else
    EnableWaveOutOutput();
  WriteIniInt("Special", "NormalAbort", 0, nullptr);
  ReopenDebugWindows();

  STARTUP_STEP("Creating new project...");
  CreateFirstMovie(m_startFolderSet ? 1 : ProgramSettings.InitialTab);

  STARTUP_STEP("Updating layout...");
  SetMainFrameStatusText("");
  if (m_layoutManager) {
    m_layoutManager->ModifyStateFlags(0, kLayoutStateStarting);
    m_layoutManager->UpdateLayout(GetCurrentLayoutMask(), GetCurrentLayoutFlags(), 513, 0, 0);
  }
  // Backups still noted were made of changes the user never decided about (a
  // crash, a kill, the end on a signal): they are offered once the main
  // screen stands with its panels, as the new disc project question is. A
  // movie taken back from its backup keeps the format it was made in; it is
  // shown below, when the disc is made.
  HoldOpenedMoviesForTheStart(true);
  const bool restored = OfferMovieBackups() > 0;
  HoldOpenedMoviesForTheStart(false);

  STARTUP_STEP("Initializing burning...");
  CallAppHook("InitBurning");
  InitComSecurity();

  intptr_t defaults = 1;
  if (m_commandLine.empty()) {
    STARTUP_STEP("Showing default settings dialog...");
    defaults = CallAppHook("ShowNewProjectDefaultsDialog", 0, 1);
  }
  CallAppHook("CheckRecordingFolders");
  STARTUP_STEP("Initializing burning...");
  if (defaults < 0) {
    CallAppHook("OpenDiscProjectFile");
  } else if (defaults > 0 && !restored) {
    CallAppHook("ApplyDefaultVideoFormat");
    // The movie's new picture size resized the monitor; its room in the
    // layout stays as the layout has it.
    if (m_layoutManager) m_layoutManager->UpdateLayout(GetCurrentLayoutMask(), GetCurrentLayoutFlags(), 513, 0, 0);
    // The disc is made: the information bar measures the first movie.
    UpdateMainFrameDiscFillLevel();
  }
  // The layouts placed the monitor by their rules and the disc is made: the
  // movie taken back is shown as a movie opened from its file, and the disc
  // takes it.
  if (restored) ShowOpenedMovie(shell::GetActiveProjekt());

  STARTUP_STEP("Initializing MIDI");
  CallAppHook("InitMidiDevices", 0, 1);

  STARTUP_STEP("Starting videorecorder...");
  OpenCommandLineFile();

  MeasureProcessorSpeedOnce();
  STARTUP_STEP("Initializing cache");
  ReadFrameCacheSettings();
  SetPlaybackCachePreset(&GetFrameCacheSettings(), InitialSettings.dynamicFrameCacheSize);
  if (m_pMainWnd && m_pMainWnd->m_hWnd) SetFocus(m_pMainWnd->m_hWnd);
  // The shortcut texts of the menus and tooltips, from the frame's accelerator table.
  if (HACCEL table = GetFrameAcceleratorTable()) BuildShortcutIndex(table);
  CallAppHook("CollectUsageStatistics");
  if (m_showGuideAtEnd) CallAppHook("ShowProgrammeGuide");
  CallAppHook("CloseTrayServer");
  m_startState = kStartStateComplete;
  if (m_openMediaCentre) {
    STARTUP_STEP("Opening TV & Media Center");
    CallAppHook("OpenVideoRecorderWindow");
  }

  STARTUP_STEP("Check internet for updates...");
  CheckUpdateReminder();
  // The keyboard goes to the focus window of the current layout.
  if (m_layoutManager)
    if (CLayout* layout = m_layoutManager->GetCurrentLayout()) layout->SetDefaultFocus();

  // 37. Real-time priority is for the recorder's threads, not for the program.
  if (GetPriorityClass(GetCurrentProcess()) == REALTIME_PRIORITY_CLASS)
    SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS);

  CallAppHook("ResumeAutoplayServer");
  if (StartupEndedBySignal()) return false;
  CloseProcessMonitor(0);
  return true;
}

bool CBex4App::CheckSingleInstance(bool skip) {
  m_instanceMutex = CreateMutex(nullptr, FALSE, kInstanceMutexName);
  const DWORD error = GetLastError();
  const bool another = !m_instanceMutex || error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED;
  m_firstInstance = !another;
  const std::string folder = LocalChannelFolder();
  auto serve = [this, folder] {
    m_instanceChannel = std::make_unique<CLocalChannel>();
    const DWORD pid = GetCurrentProcessId();
    m_instanceChannel->Listen(folder, kInstanceSocketName, [this, pid](const std::string& request, pid_t) {
      const std::string query = kInstanceQuery;
      if (request != query && request.rfind(query + " ", 0) != 0) return std::string();
      // The other instance's command line goes where the outside TV
      // application's command words are read, as a command line of the
      // user's own: nothing else of it is carried out.
      std::string passed = request.size() > query.size() ? CAppSync::UnescapeText(request.substr(query.size() + 1)) : "";
      PostToUiThread([this, passed] {
        BringToFront();
        if (!passed.empty()) CallAppHook("ProcessPassedCommandLine", reinterpret_cast<intptr_t>(passed.c_str()));
      });
      return query + " " + std::to_string(pid);
    });
  };
  if (!another) {
    // The first instance answers the others (a socket left by one that died
    // is taken over).
    serve();
    return true;
  }
  if (skip) return true;
  std::string answer;
  std::string query = kInstanceQuery;
  if (!m_commandLine.empty()) query += " " + CAppSync::EscapeText(m_commandLine);
  if (CLocalChannel::Ask(folder, kInstanceSocketName, query, 200, &answer) &&
      answer.rfind(std::string(kInstanceQuery) + " ", 0) == 0)
    LogPrintf(5, "Another instance (%s) was brought to the front", answer.c_str() + std::strlen(kInstanceQuery) + 1);
  std::string line = TrimBlanks(m_commandLine);
  for (char& c : line) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (line.find("zentavio") != std::string::npos) return false;
  std::string text, caption;
  JxLoadString(kIdsOtherInstanceQuestion, text);
  JxLoadString(kIdsProgramTitle, caption);
  return MessageBox(nullptr, text.c_str(), caption.c_str(), MB_YESNO | MB_TOPMOST) == IDYES;
}

void CBex4App::BringToFront() {
  HWND main = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
  if (!main || !IsWindow(main)) return;
  SetForegroundWindow(main);
  if (IsIconic(main)) ShowWindow(main, SW_RESTORE);
}

bool CBex4App::CreateMainWindow() {
  CFrameWnd* frame = CreateMainFrame();
  if (!frame) return false;
  m_pMainWnd = frame;
  return true;
}

bool CBex4App::CheckScreenRequirements() {
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  if (width < 1024 || height < 768) {
    ShowMessageById(kIdsScreenTooSmall, 0);
    return false;
  }
  if (m_screenDC && GetDeviceCaps(m_screenDC, BITSPIXEL) < 16) {
    ShowMessageById(kIdsColourDepthTooLow, 0);
    return false;
  }
  return true;
}

BOOL CBex4App::CheckRestrictedUser(bool ask) {
  // What an administrator had on the original system, the program needs
  // here only of its own home folder: a user who owns it may do everything
  // the program does.
  if (IsUserInBuiltinGroup(DOMAIN_ALIAS_RID_ADMINS) || IsPrivateFolder(JxHomeDir()) ||
      access(JxHomeDir().c_str(), W_OK) == 0)
    return TRUE;
  if (!ask) return TRUE;
  const int restricted = ReadConfigFileInt(kConfigInstallCfg, "install", "restricteduser", 0);
  std::string text;
  if (restricted) {
    JxLoadString(kIdsRestrictedUserHint, text);
    Req::ShowHintOnce(text.c_str(), 1633, true, "IDS_NOADMIN_HINT", nullptr);
    return TRUE;
  }
  JxLoadString(kIdsRestrictedUserQuestion, text);
  return AskTwoChoices(text.c_str(), 1089, 1583) == 1;
}

void CBex4App::CreateLayoutManager() {
  if (m_layoutManager) return;
  m_layoutManager = new CLayoutWndManager();
  m_layoutManager->Init(nullptr, ProgramSettings.InitialTab);
  m_layoutManager->ModifyStateFlags(kLayoutStateStarting, 0);
  SetLayoutWndManager(m_layoutManager);
}

void CBex4App::DeleteLayoutManager() {
  if (!m_layoutManager) return;
  SetLayoutWndManager(nullptr);
  delete m_layoutManager;
  m_layoutManager = nullptr;
}

void CBex4App::RegisterComponents() {
  if (!IsUserInBuiltinGroup(DOMAIN_ALIAS_RID_ADMINS)) return;
  RegisterAutoplayServer();
  RegisterAutoplayHandlers(1);
  CallAppHook("RegisterDirectShowFilters");
  CallAppHook("RegisterTrayServer");
}

void CBex4App::UnregisterComponents() {
  if (!IsUserInBuiltinGroup(DOMAIN_ALIAS_RID_ADMINS)) return;
  UnregisterAutoplayHandlers(1);
  UnregisterAutoplayServer();
  CallAppHook("DeleteProgramRegistryKey");
  CallAppHook("DeleteLoggerSettings");
  CallAppHook("UnregisterDirectShowFilters");
  CallAppHook("CleanUpExportConfiguration");
  CallAppHook("UnregisterDirectShowFilters");
  CallAppHook("DeleteCaptureSettingsKey");
  CallAppHook("UnregisterTrayServer");
}

void CBex4App::MeasureProcessorSpeedOnce() {
  if (!ProgramSettings.UpdateProcessorSpeed) return;
  // The model's speed measure is a count of simple operations in 100 ms (in
  // units of 100,000), here counted for 20 ms and scaled; the settings store
  // keeps it, so only a start without a stored measure counts.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  const Clock::duration span = std::chrono::milliseconds(20);
  uint64_t cycles = 0;
  volatile uint64_t sink = 0;
  Clock::duration elapsed{};
  do {
    for (int i = 0; i < 10000; ++i) sink = sink + static_cast<uint64_t>(i);
    cycles += 10000;
    elapsed = Clock::now() - start;
  } while (elapsed < span);
  const double per100ms =
      static_cast<double>(cycles) * 0.1 / std::chrono::duration<double>(elapsed).count();
  ProgramSettings.ProcessorSpeed = static_cast<int32_t>(per100ms / 100000);
  ProgramSettings.UpdateProcessorSpeed = 0;
}

void CBex4App::OpenCommandLineFile() {
  CommandLineSecondPass second = ReadCommandLineSecondPass(m_commandLine);
  switch (second.request) {
    case CommandLineRequest::MediaCentre:
      m_openMediaCentre = true;
      break;
    case CommandLineRequest::DiscProject:
      CallAppHook("LoadDiscProjectFile", reinterpret_cast<intptr_t>(second.file.c_str()));
      break;
    case CommandLineRequest::Movie:
      OpenCommandLineMovie(second.file);
      break;
    case CommandLineRequest::None:
    case CommandLineRequest::OtherFile:
      break;
  }
}
