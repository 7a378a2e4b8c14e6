// The program's application object: start-up in its fixed order of monitored
// steps, the single-instance rule, the message loop's own steps, help, and
// the shut-down. Its INI operations are those of the settings store it is.
#pragma once

#include "app/application/EndSignals.h"
#include "app/ipc/RestartHandOver.h"
#include "core/settings/SettingsStore.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/WinApp.h"

#include <memory>
#include <string>
#include <vector>

class CLayoutWndManager;
class CAppSync;
class CLocalChannel;
class CDocTemplate;
class CFrameWnd;

// Start states (m_startState).
constexpr int kStartStateConstructed = 1;
constexpr int kStartStateInstanceChecked = 2;

// The single-instance rule's mutex and the socket the first instance serves.
constexpr const char* kInstanceMutexName = "CBex4App-088FA840-B10D-11D3-BC36-006067709674-DISCMAKER";
constexpr const char* kInstanceSocketName = "instance.sock";
// The question the second instance asks, and the first instance's answer
// begins with the same word.
constexpr const char* kInstanceQuery = "UWM_CHECK_MULTIPLE_INSTANCES2";

// Strings of the start-up.
constexpr long kIdsOtherInstanceQuestion = 6513;
constexpr long kIdsProgramTitle = 101;
constexpr long kIdsScreenTooSmall = 1754;
constexpr long kIdsColourDepthTooLow = 1755;
constexpr long kIdsRestrictedUserHint = 5403;
constexpr long kIdsRestrictedUserHintVista = 7381;
constexpr long kIdsRestrictedUserQuestion = 5404;

// The document template's resource and the frame's.
constexpr UINT kDocTemplateResource = 103;
constexpr UINT kMainFrameResource = 128;
// The about command.
constexpr UINT kCommandAppAbout = 57664;
constexpr UINT kCommandFileOpen = 57601;
// File > Program settings...: also when no movie window is open.
constexpr UINT kCommandProgramSettings = 32980;

class CBex4App : public CWinApp, public CProgramSettingsStore {
 public:
  CBex4App();
  ~CBex4App() override;
  CBex4App(const CBex4App&) = delete;
  CBex4App& operator=(const CBex4App&) = delete;

  // The process's arguments after the program name, joined as one line.
  void SetCommandLine(const std::vector<std::string>& arguments);
  const std::string& CommandLine() const { return m_commandLine; }

  BOOL InitInstance() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL PumpMessage() override;
  BOOL OnIdle(LONG lCount) override;
  BOOL IsIdleMessage(MSG* pMsg) override;
  int ExitInstance() override;
  // With the documents the main frame's close ends the video monitor, before
  // the frame takes its windows with it.
  void CloseAllDocuments(BOOL bEndSession) override;
  void WinHelp(DWORD_PTR helpId, UINT command) override;

  // The help file at a topic (0: its default topic).
  void OpenHtmlHelp(DWORD helpId);
  // The help id the help is opened with (the program's id mapping).
  static DWORD MapHelpId(DWORD helpId, bool recorderActive, UINT mainFrameResource);
  // The help file: "OriginalFilename" of the version block with ".CHM" in
  // the program folder, else the program file's own path with ".CHM".
  static std::string HelpFilePath();
  // Help ids after which the application stays in help mode.
  static bool KeepsHelpMode(DWORD helpId);

  BOOL CheckRestrictedUser(bool ask);
  void CreateLayoutManager();
  void DeleteLayoutManager();
  void RegisterComponents();
  void UnregisterComponents();
  void UpdateCmdUIWindows();
  void SetImageLibraryErrorMode();
  void MeasureProcessorSpeedOnce();
  // The start-up steps begun so far (the changes of each are written when it ends).
  int StartupStepIndex() const { return m_startupStepIndex; }
  void OnAppAbout();
  // File > Open: a movie or backup opens in its window, a media file joins
  // the active movie; a file that cannot be opened is said so.
  void OnOpenFile();
  // The program settings, on their first page, with no movie window needed.
  void OnProgramSettings();
  // SIGTERM or SIGINT: the program ends as its Exit command ends it, asking
  // nothing; changed movies keep their automatic backup for the next start.
  void EndOnSignal(int signal);
  // The end on a signal that came while a dialog's or a menu's own loop ran:
  // the open dialogs and the menu are cancelled, and the end follows once the
  // application's loop has its turn again.
  void EndOnSignalAfterModalLoops(int signal);
  // A recent file joins the active movie (a movie file opens in its window);
  // otherwise the class library's handler opens it.
  BOOL OnOpenRecent(UINT nID);

  // The dialogs' controls that take part in the idle-time command update.
  void AddCmdUIWindow(HWND hwnd);
  const std::vector<HWND>& CmdUIWindows() const { return m_cmdUIWindows; }

  long m_lastUpdateCheckDay = 0;
  long m_lastUpdateCheckMonth = 0;
  long m_lastUpdateCheckYear = 0;
  long m_updateNever = 0;
  int m_updateInterval = 1;
  HDC m_screenDC = nullptr;
  std::vector<HWND> m_cmdUIWindows;
  RestartHandOver m_restartHelper;
  BYTE m_registrationRun = 0;
  CLayoutWndManager* m_layoutManager = nullptr;
  DWORD m_htmlHelpCookie = 0;

  // The program font and the copy taken after reading the settings.
  LOGFONT m_programFont{};
  LOGFONT m_programFontRead{};

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  // The single-instance rule; false ends the start-up.
  bool CheckSingleInstance(bool skip);
  // The steps from the settings on; false ends the start-up.
  bool StartSubsystems();
  bool CreateMainWindow();
  bool CheckScreenRequirements();
  void OpenCommandLineFile();
  // Raises the main window at another instance's request (user-interface thread).
  void BringToFront();

  static LRESULT CallWndProcHook(int code, WPARAM wParam, LPARAM lParam);
  static LRESULT CallWndRetProcHook(int code, WPARAM wParam, LPARAM lParam);

  std::string m_commandLine;
  std::string m_commandLineCopy;
  bool m_startFolderSet = false;
  std::string m_startFolder;
  bool m_openMediaCentre = false;
  bool m_showGuideAtEnd = false;
  bool m_firstInstance = true;
  HANDLE m_instanceMutex = nullptr;
  std::unique_ptr<CLocalChannel> m_instanceChannel;
  std::unique_ptr<CAppSync> m_appSync;
  HHOOK m_callWndHook = nullptr;
  HHOOK m_callWndRetHook = nullptr;
  CEndSignalWatch m_endSignals;
  // The registry store's and the profile files' changes of the current
  // start-up step, written once when the step ends.
  std::shared_ptr<void> m_stepWrites;
  int m_startupStepIndex = 0;  // the start-up steps begun so far
  void BeginStartupStepWrites();
  // The signal whose end waits for the modal loops to close (0: none).
  int m_endSignalWaiting = 0;
  bool m_endedOnSignal = false;
  // How deep the application's PumpMessage runs (1: the message loop's own turn).
  int m_pumpDepth = 0;
};

// The application object (null when none, or when it is no CBex4App).
CBex4App* GetBex4App();
