/*
 * Loads dialog templates with a replaced font and rescales finished dialogs to fixed design units.
 * The font settings are one process-wide record, read and replaced as a whole; the loader checks
 * their mode and the locale's language class before it touches a template. The rescale works apart
 * from those settings: it measures the dialog's own base units and resizes the window and its
 * direct children from them.
 */
#include "gui/dialogs/base/GuiDialogTemplates.h"

#include "platform/mfc/Wnd.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/User.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

namespace gui_dialog_templates_impl {

// Built on first use, so the defaults are ready even for a caller that runs during static
// initialisation. No lock guards the record.
JXTemplateFontSettings& Settings() {
  static JXTemplateFontSettings settings;
  return settings;
}

// The locale's language: the first of LC_ALL, LC_MESSAGES and LANG that is set.
const char* LocaleName() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset, so LC_ALL="" falls through to LC_MESSAGES.
    if (value && *value) return value;
  }
  return "";
}

// 10000 dialog units at the design ratios: 10000 * 1.5 = 15000 and 10000 * 1.625 = 16250.
constexpr int kDesignRight = 15000;
constexpr int kDesignBottom = 16250;

}  // namespace gui_dialog_templates_impl

JXTemplateFontSettings GetTemplateFontSettings() { return gui_dialog_templates_impl::Settings(); }

void SetTemplateFontSettings(const JXTemplateFontSettings& settings) {
  gui_dialog_templates_impl::Settings() = settings;
}

// Only the first two letters count, in either case: "ja_JP.UTF-8" gives 2, "en_US" and an empty
// name give 1.
int GetLanguageClass() {
  const char* locale = gui_dialog_templates_impl::LocaleName();
  for (const char* language : {"zh", "ja", "ko"})
    if (strncasecmp(locale, language, 2) == 0) return 2;
  return 1;
}

bool LoadDialogTemplateWithFont(UINT templateId, DLGTEMPLATE& out) {
  try {
    if (templateId == 0) return false;
    const JXTemplateFontSettings settings = gui_dialog_templates_impl::Settings();
    if (settings.mode == -1) return false;
    // With the default mask 2, class 2 passes (2 & 2) and class 1 is refused (1 & 2 is 0).
    if (settings.mode == 0 && (GetLanguageClass() & settings.languageMask) == 0) return false;
    // Changes go into a local copy, so a failure or exception part way leaves the caller's
    // template as it was.
    DLGTEMPLATE loaded;
    std::string error;
    if (!JxLoadDialogTemplate(templateId, &loaded, &error)) return false;
    loaded.fontName = settings.face;
    loaded.pointSize = static_cast<WORD>(settings.points);
    // Without this style bit a template counts as having no font, and the face and size set above
    // would be ignored.
    loaded.style |= DS_SETFONT;
    out = loaded;
    return true;
  } catch (...) {
    return false;
  }
}

// The scale comes from the dialog's font units, which resizing does not change, so each further
// call would scale the dialog again.
bool RescaleDialogToDesignUnits(CWnd* dialog) {
  HWND hwnd = dialog ? dialog->GetSafeHwnd() : nullptr;
  if (!hwnd || !::IsWindow(hwnd)) return false;
  // Only right and bottom are read; their large values keep integer rounding small in the ratios.
  RECT probe{1000, 1000, 10000, 10000};
  ::MapDialogRect(hwnd, &probe);
  if (probe.right == gui_dialog_templates_impl::kDesignRight &&
      probe.bottom == gui_dialog_templates_impl::kDesignBottom)
    return true;
  if (probe.right == 0 || probe.bottom == 0) return false;
  // A probe of 20000 by 20000 gives 0.75 and 0.8125, so a point at 200,160 moves to 150,130.
  const double sx = static_cast<double>(gui_dialog_templates_impl::kDesignRight) / probe.right;
  const double sy = static_cast<double>(gui_dialog_templates_impl::kDesignBottom) / probe.bottom;
  auto scale = [&](RECT& r) {
    r.left = static_cast<LONG>(r.left * sx);
    r.right = static_cast<LONG>(r.right * sx);
    r.top = static_cast<LONG>(r.top * sy);
    r.bottom = static_cast<LONG>(r.bottom * sy);
  };

  RECT client{};
  ::GetClientRect(hwnd, &client);
  RECT scaled = client;
  scale(scaled);
  RECT window{};
  ::GetWindowRect(hwnd, &window);
  // Only the client area is scaled; the frame and caption keep their size. A client width of 400
  // scaled to 300 takes 100 off the window width.
  const int growX = (scaled.right - scaled.left) - (client.right - client.left);
  const int growY = (scaled.bottom - scaled.top) - (client.bottom - client.top);
  ::SetWindowPos(hwnd, nullptr, 0, 0, window.right - window.left + growX, window.bottom - window.top + growY,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  // The handles are gathered first, so the walk does not depend on sibling order while windows are
  // being moved.
  std::vector<HWND> children;
  for (HWND child = ::GetWindow(hwnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    children.push_back(child);
  for (HWND child : children) {
    RECT r{};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&r), 2);
    scale(r);
    UINT flags = SWP_NOSENDCHANGING | SWP_NOACTIVATE | SWP_NOZORDER;
    char className[16] = {};
    ::GetClassName(child, className, sizeof(className));
    // A real-size image keeps its size; only its place follows the scale.
    if (strcasecmp(className, "Static") == 0 && (::GetWindowLong(child, GWL_STYLE) & 0x800)) flags |= SWP_NOSIZE;
    ::SetWindowPos(child, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, flags);
  }
  return true;
}
