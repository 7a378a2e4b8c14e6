// jxstudio's entry point: prepares what everything stands on (the two
// folders, the registry store, the string table, the presenter and the
// services the subsystems lend each other), then runs the application
// object: its start-up, the message loop, its shut-down.
#include "app/application/CBex4App.h"
#include "app/services/InstallServices.h"
#include "core/log/Logger.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/User.h"
#include "platform/win/Folders.h"
#include "platform/win/Registry.h"
#include "platform/win/StringTable.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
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

  int exitCode = 0;
  {
    CBex4App app;
    app.SetCommandLine(std::vector<std::string>(argv + 1, argv + argc));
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
