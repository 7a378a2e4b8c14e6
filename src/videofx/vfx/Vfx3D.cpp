/*
 * Loads the 3D effects manager for one request at a time and answers the 3D transition plug-ins'
 * calls back into the host. Both manager functions open the library, look up exports by name and
 * unload it before returning, so no export pointer outlives the call. The callback keeps the
 * renderer in an atomic flag and the background update switch in the app settings. The export
 * check turns the manager's answer and the user's choice into one HRESULT.
 */
#include "videofx/vfx/Vfx3D.h"

#include <dlfcn.h>

#include <atomic>
#include <cstring>
#include <string>

#include "gui/dialogs/requester/AppSettingsIni.h"
#include "gui/legacy/requester/CFlexReq.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/User.h"
#include "platform/win/Folders.h"

namespace {

constexpr UINT kMsgPluginStatus = 1049;
// False until a plug-in reports DirectX through selector 3; selector 2 clears it again.
std::atomic<bool> g_directX{false};

std::string ManagerPath() { return JxProgramDir() + "/Plugins/JX3dVfx_Manager.dll"; }

template <class F>
F Export(void* module, const char* name) {
  void* symbol = dlsym(module, name);
  F f = nullptr;
  // Copies the bits because dlsym returns an object pointer, not a function pointer; callers must
  // test for null.
  std::memcpy(&f, &symbol, sizeof f);
  return f;
}

// The answer of the export's two questions: go on, cancel, or not asked.
HRESULT ExportAnswer(int answer) { return answer == 0 ? S_OK : answer == 1 ? E_ABORT : E_FAIL; }

HWND MainWindow() {
  CWnd* main = AfxGetMainWnd();
  return main ? main->GetSafeHwnd() : nullptr;
}

}  // namespace

int32_t Vfx3dVideoMemoryChecker::ProductName(char* text, int32_t size) {
  static const char kToken[] = "pirv";
  // Copies the terminator too: size 5 is enough, while size 4 writes nothing and still returns 5.
  if (text && size >= static_cast<int32_t>(sizeof kToken)) std::memcpy(text, kToken, sizeof kToken);
  return static_cast<int32_t>(sizeof kToken);
}

int32_t Check3DVideoMemory(Vfx3dManagerListener* listener, int32_t width, int32_t height) {
  void* module = dlopen(ManagerPath().c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) return kVfx3dManagerMissing;
  auto check = Export<Vfx3dCheckInit>(module, "checkForInitialisationSuccess");
  auto close = Export<Vfx3dClose>(module, "closeForcingDeInit");
  int32_t answer = kVfx3dManagerMissing;
  // Both exports are needed before the check starts, since a check must be followed by its close.
  if (check && close) {
    answer = check(width, height, MainWindow());
    close(listener);
  }
  dlclose(module);
  return answer;
}

void LogOn3DManager(Vfx3dManagerListener* listener) {
  void* module = dlopen(ManagerPath().c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) return;
  auto logOn = Export<Vfx3dLogOn>(module, "logOnUsingExistingInterface");
  auto close = Export<Vfx3dClose>(module, "closeForcingDeInit");
  if (logOn) logOn(listener);
  if (close) close(listener);
  dlclose(module);
}

int32_t HostCallback3D(int32_t selector, const void* argument) {
  switch (selector) {
    case 0:
      return (ReadAppIniInt("system", "ThreadedArrangerHandlingFlags", 15) & 1) ? 1 : 0;
    case 1: {
      int32_t code = 0;
      // memcpy reads the code without requiring offset 8 to be aligned; a null argument posts code
      // 0.
      if (argument) std::memcpy(&code, static_cast<const uint8_t*>(argument) + 8, sizeof code);
      if (HWND main = MainWindow()) PostMessage(main, kMsgPluginStatus, 1, static_cast<LPARAM>(code));
      return 1;
    }
    case 2: {
      g_directX = false;
      const long flags = ReadAppIniInt("system", "ThreadedArrangerHandlingFlags", 15);
      // Clears bit 0 only, so 15 becomes 14 and selector 0 then answers 0.
      WriteAppIniInt("system", "ThreadedArrangerHandlingFlags", flags & ~1L);
      return 1;
    }
    case 3:
      g_directX = true;
      return 1;
    default:
      return 1;
  }
}

bool Is3DUsingDirectX() { return g_directX.load(); }

HRESULT Check3DVideoMemoryForExport(ProjektInfo*, const RECT& exportRect, int32_t exportFormat) {
  Vfx3dVideoMemoryChecker checker;
  // Any nonzero answer leads to the question, kVfx3dManagerMissing included.
  if (Check3DVideoMemory(&checker, exportRect.right - exportRect.left, exportRect.bottom - exportRect.top) != 0) {
    CFlexReq req(nullptr, 2);
    req.SetTextById(5271);
    req.SetButtonText(0, "Ignore");
    req.SetButtonText(1, "Cancel");
    const HRESULT answer = ExportAnswer(req.Run());
    if (answer != S_OK) return answer;
  }
  if (exportFormat == kExportFormatQuickTime) {
    CFlexReq req(nullptr, 2);
    req.SetDontShowAgainMode(2, "TEXT_DONT_SHOW_MSGBOX_QUICKTIME_AND_3DVFX_PROBLEM");
    req.SetTextById(5273);
    req.SetButtonText(0, "Ignore");
    req.SetButtonText(1, "Cancel");
    return ExportAnswer(req.Run());
  }
  return S_OK;
}
