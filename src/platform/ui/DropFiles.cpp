#include "platform/ui/DropFiles.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>

struct JxDropRecord {
  std::vector<std::string> paths;
  POINT point{0, 0};  // client coordinates of the target window
  HWND target = nullptr;
  bool inClient = true;
};

namespace jxdrop {
namespace {

// Every drop handed out and not yet finished; a handle is only read while it
// is listed here, so a stale or made-up handle reads as nothing.
struct Registry {
  std::mutex mutex;
  std::set<std::unique_ptr<JxDropRecord>, std::less<>> drops;
};

Registry& R() {
  static Registry registry;
  return registry;
}

bool Listed(HDROP drop) {
  for (const auto& record : R().drops)
    if (record.get() == drop) return true;
  return false;
}

}  // namespace
}  // namespace jxdrop

UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size) {
  std::lock_guard<std::mutex> lock(jxdrop::R().mutex);
  if (!drop || !jxdrop::Listed(drop)) return 0;
  if (index == 0xFFFFFFFFu) return static_cast<UINT>(drop->paths.size());
  if (index >= drop->paths.size()) return 0;
  const std::string& path = drop->paths[index];
  if (buffer && size > 0) {
    const size_t n = std::min(path.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, path.data(), n);
    buffer[n] = 0;
    return static_cast<UINT>(n);
  }
  return static_cast<UINT>(path.size());
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
  std::lock_guard<std::mutex> lock(jxdrop::R().mutex);
  if (!drop || !jxdrop::Listed(drop)) return FALSE;
  if (point) *point = drop->point;
  return drop->inClient ? TRUE : FALSE;
}

HWND JxDragQueryWindow(HDROP drop) {
  std::lock_guard<std::mutex> lock(jxdrop::R().mutex);
  return drop && jxdrop::Listed(drop) ? drop->target : nullptr;
}

void DragFinish(HDROP drop) {
  std::lock_guard<std::mutex> lock(jxdrop::R().mutex);
  auto& drops = jxdrop::R().drops;
  for (auto it = drops.begin(); it != drops.end(); ++it) {
    if (it->get() == drop) {
      drops.erase(it);
      return;
    }
  }
}

HWND JxDropTargetAt(POINT screen) {
  HWND target = WindowFromPoint(screen);
  while (target && !(GetWindowLong(target, GWL_EXSTYLE) & WS_EX_ACCEPTFILES)) target = GetParent(target);
  if (!target) return nullptr;
  // A window disabled, or inside one disabled (the owner of an open modal
  // dialog), takes no drop.
  for (HWND w = target; w; w = (GetWindowLong(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : nullptr)
    if (!IsWindowEnabled(w)) return nullptr;
  return target;
}

HDROP JxMakeDropFiles(HWND target, POINT client, const std::vector<std::string>& paths) {
  if (paths.empty() || !target) return nullptr;
  auto record = std::make_unique<JxDropRecord>();
  record->paths = paths;
  RECT area{};
  GetClientRect(target, &area);
  record->point = client;
  record->target = target;
  record->inClient = client.x >= area.left && client.x < area.right && client.y >= area.top && client.y < area.bottom;
  HDROP drop = record.get();
  std::lock_guard<std::mutex> lock(jxdrop::R().mutex);
  jxdrop::R().drops.insert(std::move(record));
  return drop;
}

HWND JxInputDropFiles(POINT screen, const std::vector<std::string>& paths) {
  if (paths.empty()) return nullptr;
  HWND target = JxDropTargetAt(screen);
  if (!target) return nullptr;
  POINT client = screen;
  ScreenToClient(target, &client);
  HDROP drop = JxMakeDropFiles(target, client, paths);
  if (!drop) return nullptr;
  if (!PostMessage(target, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0)) {
    DragFinish(drop);
    return nullptr;
  }
  return target;
}

int JxPendingDropCount() {
  std::lock_guard<std::mutex> lock(jxdrop::R().mutex);
  return static_cast<int>(jxdrop::R().drops.size());
}
