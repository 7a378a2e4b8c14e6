/*
 * Gives the command families a help-mode guard, use counters, access to configured links and ready
 * handlers that do nothing or pass an update on. The counters live in one map for the whole
 * session, while links are read from the configuration at each call.
 */
#include "app/frame/commands/FrameCommandHelpers.h"

#include <map>
#include <mutex>

#include "core/settings/ConfigFiles.h"
#include "core/settings/ShellHelpers.h"

namespace framecmds {

// Reading clears the flag, so a second call for the same command answers false; ask once and keep
// the answer. HelpGuard therefore holds back one command and lets the next one through.
bool TakeCommandHelpFlag() {
  CWinApp* app = AfxGetApp();
  if (!app || !app->m_bHelpMode) return false;
  app->m_bHelpMode = FALSE;
  return true;
}

bool HelpGuard(CMainFrame&, UINT) { return !TakeCommandHelpFlag(); }

namespace {
std::map<std::string, int32_t>& Counters() {
  static std::map<std::string, int32_t> counters;
  return counters;
}
}  // namespace

void OpenProgramHelp(DWORD topic, UINT command) {
  if (CWinApp* app = AfxGetApp()) app->WinHelp(topic, command);
}

void CountUse(const char* counter) {
  if (counter && *counter) ++Counters()[counter];
}

int32_t UsageCount(const char* counter) {
  auto it = Counters().find(counter ? counter : "");
  // Looking up with find leaves no entry behind for a counter that was never used.
  return it == Counters().end() ? 0 : it->second;
}

// The installation configuration (selector of the "WEB" section).
constexpr DWORD kInstallConfigSelector = 0x3000B;
constexpr int kLinkSize = 2048;

namespace {

// The address stored under the key; empty when none.
std::string ConfiguredLink(const char* key) {
  if (!key || !*key) return {};
  char link[kLinkSize] = {};
  if (ReadConfigFileStringToBuffer(link, kLinkSize, kInstallConfigSelector, "WEB", key, "") <= 0) return {};
  return link;
}

}  // namespace

bool OpenConfiguredLink(const char* key) {
  const std::string link = ConfiguredLink(key);
  // Stored addresses are opened only when they are web or mail addresses.
  return !link.empty() && OpenWebLink(link.c_str());
}

bool HasConfiguredLink(const char* key) {
  const std::string link = ConfiguredLink(key);
  // Only tests the address, with nothing opened; the configuration is read anew, so a changed
  // entry shows at the next call.
  return !link.empty() && IsOpenableWebAddress(link.c_str());
}

void ContinueRoutingUpdate(CMainFrame&, CCmdUI* ui) { ui->ContinueRouting(); }
void NoEffect(CMainFrame&, UINT) {}
void EmptyUpdate(CMainFrame&, CCmdUI*) {}

}  // namespace framecmds
