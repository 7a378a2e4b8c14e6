// jxstudio's entry point. The application shell's start-up sequence takes over
// here once it exists; until then the program prepares what is built (its two
// folders, the registry store, the string table, the logger, the presenter and
// the services the subsystems lend each other), says so and ends.
#include "app/services/InstallServices.h"
#include "core/log/Logger.h"
#include "core/system/ProgramVersion.h"
#include "platform/ui/Presenter.h"
#include "platform/win/Folders.h"
#include "platform/win/Registry.h"
#include "platform/win/StringTable.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace {

bool IsFolder(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "jxstudio: %s%s\n", what, detail.c_str());
  return 1;
}

}  // namespace

int main(int, char**) {
  const std::string program = JxProgramDir();
  if (!IsFolder(program)) return Fail("the program folder is missing: ", program);
  const std::string home = JxHomeDir();
  if (!IsFolder(home)) return Fail("cannot create the home folder: ", home);
  GetGlobalLogger();
  LogPrintfAtCurrentLevel("%s (V%s) started", GetProductName().c_str(), GetProductVersion().c_str());

  HKEY software = nullptr;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, "Software", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &software, nullptr) !=
      ERROR_SUCCESS)
    return Fail("cannot open the registry store in ", home);
  RegCloseKey(software);

  // String 1499 is one the core always needs; its absence means a broken install.
  std::string probe;
  if (!JxLoadString(1499, probe)) return Fail("the string table is missing in ", program + "/strings");

  // A desktop gets Qt windows; without a display everything runs unseen.
  LogPrintfAtCurrentLevel("Presenter: %s", JxUsePresenter(JxPresenterKind::Auto)->Name());

  // The services the subsystems lend each other, then what shows windows.
  InstallServices();
  InstallWindowServices();

  std::printf("jxstudio: program folder %s\njxstudio: home folder %s\n", program.c_str(), home.c_str());
  CloseGlobalLogger();
  return 0;
}
