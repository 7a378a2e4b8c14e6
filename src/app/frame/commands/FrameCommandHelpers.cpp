#include "app/frame/commands/FrameCommandHelpers.h"

#include <map>
#include <mutex>

#include "core/settings/ConfigFiles.h"
#include "core/settings/ShellHelpers.h"

namespace framecmds {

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

void CountUse(const char* counter) {
  if (counter && *counter) ++Counters()[counter];
}

int32_t UsageCount(const char* counter) {
  auto it = Counters().find(counter ? counter : "");
  return it == Counters().end() ? 0 : it->second;
}

// The installation configuration (selector of the "WEB" section).
constexpr DWORD kInstallConfigSelector = 0x3000B;
constexpr int kLinkSize = 2048;

bool OpenConfiguredLink(const char* key) {
  if (!key || !*key) return false;
  char link[kLinkSize] = {};
  if (ReadConfigFileStringToBuffer(link, kLinkSize, kInstallConfigSelector, "WEB", key, "") <= 0) return false;
  // Stored addresses are opened only when they are web or mail addresses.
  return OpenWebLink(link);
}

void ContinueRoutingUpdate(CMainFrame&, CCmdUI* ui) { ui->ContinueRouting(); }
void NoEffect(CMainFrame&, UINT) {}
void EmptyUpdate(CMainFrame&, CCmdUI*) {}

}  // namespace framecmds
