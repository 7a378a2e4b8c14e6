// Feeds arbitrary text to the dialog template reader (".dlg" files), then
// builds the dialog it accepted, headless, and destroys it again.
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/User.h"

#include <cstdint>
#include <string>

namespace {

INT_PTR FuzzDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  DLGTEMPLATE dialog;
  std::string error;
  if (!JxParseDialogTemplate(text, &dialog, &error)) return 0;
  // Keep each run short: a template may name very many items.
  if (dialog.items.size() > 64) return 0;
  if (HWND window = CreateDialogIndirectParam(nullptr, &dialog, nullptr, &FuzzDialogProc, 0)) DestroyWindow(window);
  return 0;
}
