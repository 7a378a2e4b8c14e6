#include "app/progress/ShutDownComputer.h"

#include "core/files/NameRules.h"
#include "core/text/ResString.h"
#include "gui/legacy/requester/CReq.h"
#include "gui/legacy/requester/Requesters.h"
#include "platform/win/SystemPower.h"

#include <cstring>
#include <ctime>

namespace {
constexpr const char* kShutDownQuestion =
    "The job is done.\nSave the open work and shut down the computer?";
constexpr UINT kYesString = 1638;
constexpr UINT kNoString = 1940;
}  // namespace

ServiceSlot<ShutDownServices>& ShutDownServiceSlot() {
  static ServiceSlot<ShutDownServices> slot;
  return slot;
}

ShutDownServices SetShutDownServices(const ShutDownServices& services) {
  return ShutDownServiceSlot().Exchange(services);
}

std::string MakeShutDownDiscProjectName(time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  const char* format = GetResStringOrDefault(4230, "%d-%m-%Y_%H%M-%S");
  char name[MAX_PATH] = {};
  if (!std::strftime(name, sizeof name - 8, format, &local)) name[0] = '\0';
  SetExtensionDIP(name, true);
  return name;
}

bool AskShutDownComputer() {
  std::string yes, no;
  LoadResString(kYesString, yes);
  LoadResString(kNoString, no);
  // Enter and Escape both choose "No": nothing but a click on "Yes" goes on.
  const int code = Req::ShowRequesterShort(ReqFlag::kEnter2 | ReqFlag::kEscape2, kShutDownQuestion, yes.c_str(),
                                           no.c_str(), "", "", 0x20, nullptr);
  return code > 0 && (code & 7) == 1;
}

BOOL ShutDownComputer(BOOL force, UINT extraFlags) {
  if (!AskShutDownComputer()) return 0;
  const ShutDownServices& work = ShutDownServiceSlot().Get();
  const bool disc = work.discProjectExists && work.discProjectExists();
  if (disc && !(work.discProjectHasFile && work.discProjectHasFile())) {
    const std::string name = MakeShutDownDiscProjectName(std::time(nullptr));
    if (work.setDiscProjectFileName) work.setDiscProjectFileName(name.c_str());
    if (work.setDiscProjectHasFile) work.setDiscProjectHasFile(true);
    if (work.saveDiscProject) work.saveDiscProject();
  } else if (disc && work.discProjectChangeCount && work.discProjectChangeCount() != 0) {
    if (work.saveDiscProject) work.saveDiscProject();
  } else if (work.saveChangedMovies) {
    work.saveChangedMovies();
  }
  // Save failures have told the user already; the shut-down goes on.
  if (extraFlags) ExitWindowsEx(extraFlags, 4);
  return ExitWindowsEx(EWX_POWEROFF, force ? EWX_FORCEIFHUNG : EWX_FORCE);
}
