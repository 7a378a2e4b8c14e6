// The program's icons: pictures of the program folder's icons/ files made
// into icons once and kept for the life of the process.
#include "platform/gdi/GdiSurface.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiInternal.h"
#include "platform/ui/User.h"
#include "platform/win/Folders.h"
#include "platform/win/Resources.h"

#include <map>
#include <mutex>
#include <string>

namespace jxui {
namespace {

std::mutex g_iconLock;
std::map<std::string, HICON>& Icons() {
  static std::map<std::string, HICON> icons;
  return icons;
}

}  // namespace

QImage IconImage(HICON icon) { return icon ? GdiIconImage(icon) : QImage(); }

}  // namespace jxui

HICON LoadIcon(HINSTANCE, LPCTSTR name) {
  if (!name) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // A number (MAKEINTRESOURCE(n) or "#n") names icons/<n>.png; a "#" name
  // that is no number names no icon.
  const UINT id = ResourceIdOfName(name);
  if (!id && (IS_INTRESOURCE(name) || name[0] == '#')) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  std::string file = id ? std::to_string(id) : std::string(name);
  // A plain name only: the icon stays inside the program folder.
  if (file.empty() || file.find('/') != std::string::npos || file.find("..") != std::string::npos) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  std::lock_guard<std::mutex> hold(jxui::g_iconLock);
  auto& icons = jxui::Icons();
  auto found = icons.find(file);
  if (found != icons.end()) return found->second;
  QImage image(QString::fromStdString(JxProgramDir() + "/icons/" + file + ".png"));
  HICON icon = image.isNull() ? nullptr : GdiCreateIconFromImage(image, POINT{0, 0}, true);
  if (!icon) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  icons.emplace(file, icon);
  return icon;
}

HANDLE LoadImage(HINSTANCE instance, LPCTSTR name, UINT type, int cx, int cy, UINT) {
  if (type != IMAGE_ICON) return nullptr;
  HICON shared = LoadIcon(instance, name);
  if (!shared) return nullptr;
  QImage image = GdiIconImage(shared);
  if (cx <= 0) cx = image.width();
  if (cy <= 0) cy = image.height();
  if (cx != image.width() || cy != image.height())
    image = image.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return GdiCreateIconFromImage(image, POINT{0, 0}, true);
}
