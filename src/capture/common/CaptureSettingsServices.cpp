/*
 * Forwards each request to a callback in one shared slot, looked up anew at every call, and falls
 * back when it is null: to -1, false or null, or to a folder dialog run here.
 */
#include "capture/common/CaptureSettingsServices.h"

#include <cstring>

#include "gui/layout/CDirDialog.h"
#include "platform/ui/User.h"
#include "platform/win/WinTypes.h"

ServiceSlot<CaptureSettingsServices>& CaptureSettingsServiceSlot() {
  static ServiceSlot<CaptureSettingsServices> slot;
  return slot;
}

namespace capturesettings {

double CpuUsage() {
  if (auto* call = CaptureSettingsServiceSlot().Get().cpuUsage) return call();
  return -1.0;
}

bool SystemTimesUsage(double* usage) {
  if (!usage) return false;
  if (auto* call = CaptureSettingsServiceSlot().Get().systemTimesUsage) return call(usage);
  return false;
}

bool ChooseFolder(CWnd* parent, const char* title, char* folder) {
  if (!folder) return false;
  if (auto* call = CaptureSettingsServiceSlot().Get().chooseFolder) return call(parent, title, folder);
  CDirDialog dialog(folder, nullptr, 0, parent);
  if (title) dialog.m_strTitle = title;
  if (dialog.DoModal() != IDOK) return false;
  const CString chosen = dialog.GetSelectedPath();
  // strncpy writes no terminator when the path fills all MAX_PATH - 1 bytes, so the last byte is
  // set by hand. On cancel the caller's folder stays as it was.
  std::strncpy(folder, chosen.GetString(), MAX_PATH - 1);
  folder[MAX_PATH - 1] = 0;
  return true;
}

void* GlobalUserInterface() {
  if (auto* call = CaptureSettingsServiceSlot().Get().globalUserInterface) return call();
  return nullptr;
}

}  // namespace capturesettings
