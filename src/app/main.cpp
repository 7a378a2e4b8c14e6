// jxstudio's entry point: prepares what everything stands on (the two
// folders, the registry store, the string table, the presenter and the
// services the subsystems lend each other), then runs the application
// object: its start-up, the message loop, its shut-down.
#include "app/application/CBex4App.h"
#include "app/application/SkinControlFaces.h"
#include "app/application/SkinSystemColours.h"
#include "app/services/ExportHooks.h"
#include "app/services/InstallServices.h"
#include "core/log/Logger.h"
#include "export/l3codec/L3CodecPLoader.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/User.h"
#include "platform/win/Folders.h"
#include "platform/win/Registry.h"
#include "platform/win/StringTable.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <cxxabi.h>
#include <string>
#include <typeinfo>
#include <sys/stat.h>
#include <vector>

namespace {

bool IsFolder(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "jxstudio: %s%s\n", what, detail.c_str());
  return 1;
}

// Headless runs (the test script, CI) ask the program to close its main
// window the way a user does, once it has started.
bool CloseAfterStart() {
  const char* value = std::getenv("JXSTUDIO_CLOSE_AFTER_START");
  return value && std::strcmp(value, "1") == 0;
}

// The desktop scenario (scripts/desktop-test, JXSTUDIO_DESKTOP_TEST=1) finds
// what to click from the log: every visible window's handle, parent, style,
// class, id, title and screen rectangle, written again whenever one of them
// changes.
bool DesktopTest() {
  const char* value = std::getenv("JXSTUDIO_DESKTOP_TEST");
  return value && std::strcmp(value, "1") == 0;
}

BOOL AddWindowLine(HWND hwnd, LPARAM param) {
  if (!IsWindowVisible(hwnd)) return TRUE;
  RECT r;
  GetWindowRect(hwnd, &r);
  std::string kind = "-";
  if (CWnd* wnd = CWnd::FromHandlePermanent(hwnd)) {
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*wnd).name(), nullptr, nullptr, &status);
    if (status == 0 && name) kind = name;
    std::free(name);
  }
  char title[64] = "";
  GetWindowText(hwnd, title, sizeof title);
  for (char* c = title; *c; ++c)
    if (*c == '"' || *c == '\n' || *c == '\r') *c = ' ';
  // A password field's text stays out of the log: stars, as the field shows it.
  char windowClass[16] = "";
  if ((GetWindowLong(hwnd, GWL_STYLE) & ES_PASSWORD) && GetClassName(hwnd, windowClass, sizeof windowClass) > 0 &&
      strcasecmp(windowClass, "Edit") == 0)
    for (char* c = title; *c; ++c) *c = '*';
  char line[256];
  std::snprintf(line, sizeof line, "window %p parent %p style %08lx %s id %d \"%s\" %ld,%ld,%ld,%ld\n",
                static_cast<void*>(hwnd), static_cast<void*>(GetParent(hwnd)),
                static_cast<unsigned long>(static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE))), kind.c_str(),
                GetDlgCtrlID(hwnd), title,
                static_cast<long>(r.left), static_cast<long>(r.top), static_cast<long>(r.right),
                static_cast<long>(r.bottom));
  *reinterpret_cast<std::string*>(param) += line;
  return TRUE;
}

void LogWindowsWhenChanged(HWND, UINT, UINT_PTR, DWORD) {
  static std::string last;
  std::string now;
  EnumChildWindows(nullptr, AddWindowLine, reinterpret_cast<LPARAM>(&now));
  if (now == last) return;
  last = now;
  GetGlobalLogger()->Log(GetLogLevel(), LOG_FLAG_NO_TIMESTAMP, ("Desktop test: windows\n" + now + "Desktop test: end").c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program = JxProgramDir();
  if (!IsFolder(program)) return Fail("the program folder is missing: ", program);
  const std::string home = JxHomeDir();
  if (!IsFolder(home)) return Fail("cannot create the home folder: ", home);
  GetGlobalLogger();

  HKEY software = nullptr;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, "Software", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &software, nullptr) !=
      ERROR_SUCCESS)
    return Fail("cannot open the registry store in ", home);
  RegCloseKey(software);

  // String 1499 is one the core always needs; its absence means a broken install.
  std::string probe;
  if (!JxLoadString(1499, probe)) return Fail("the string table is missing in ", program + "/strings");

  // A desktop gets Qt windows; without a display everything runs unseen.
  JxUsePresenter(JxPresenterKind::Auto);

  // The services the subsystems lend each other, then what shows windows.
  InstallServices();
  InstallWindowServices();
  // The export library's steps of the shut-down and the unregister switch.
  InstallExportHooks();
  // The standard dialogs and controls draw in the skin's colours and wear
  // its faces.
  InstallSkinSystemColours();
  InstallSkinControlFaces();

  // The MP3 codec driver beside the program, for this process, until exit.
  TheL3CodecPLoader();

  int exitCode = 0;
  {
    CBex4App app;
    app.SetCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    // From the start on, so that questions the start-up asks are seen too.
    if (DesktopTest()) SetTimer(nullptr, 0, 250, LogWindowsWhenChanged);
    if (app.InitInstance()) {
      if (CloseAfterStart() && app.m_pMainWnd && app.m_pMainWnd->m_hWnd)
        PostMessage(app.m_pMainWnd->m_hWnd, WM_CLOSE, 0, 0);
      exitCode = app.Run();
    } else {
      exitCode = app.ExitInstance();
    }
  }
  CloseGlobalLogger();
  return exitCode;
}
