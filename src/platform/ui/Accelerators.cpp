// Accelerator tables by handle and their files (see Accelerators.h).
#include "platform/ui/Accelerators.h"

#include "platform/win/Folders.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <unordered_map>
#include <vector>

namespace {

std::mutex g_lock;
std::unordered_map<HACCEL, std::vector<ACCEL>>& Tables() {
  static std::unordered_map<HACCEL, std::vector<ACCEL>> tables;
  return tables;
}
std::atomic<uintptr_t> g_next{0x20000};
std::string g_folder;

}  // namespace

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count) {
  if (!entries || count <= 0) return nullptr;
  HACCEL h = reinterpret_cast<HACCEL>(g_next.fetch_add(4));
  std::lock_guard<std::mutex> lock(g_lock);
  Tables()[h].assign(entries, entries + count);
  return h;
}

BOOL DestroyAcceleratorTable(HACCEL table) {
  std::lock_guard<std::mutex> lock(g_lock);
  return Tables().erase(table) ? TRUE : FALSE;
}

int CopyAcceleratorTable(HACCEL table, ACCEL* entries, int count) {
  std::lock_guard<std::mutex> lock(g_lock);
  auto it = Tables().find(table);
  if (it == Tables().end()) return 0;
  int n = static_cast<int>(it->second.size());
  if (!entries) return n;
  n = std::min(n, std::max(count, 0));
  if (n > 0) std::memcpy(entries, it->second.data(), sizeof(ACCEL) * static_cast<size_t>(n));
  return n;
}

HACCEL JxParseAccelerators(const std::string& text, std::string* error) {
  std::vector<ACCEL> entries;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  auto fail = [&](const char* why) -> HACCEL {
    if (error) *error = "line " + std::to_string(number) + ": " + why;
    return nullptr;
  };
  while (std::getline(in, line)) {
    ++number;
    std::istringstream words(line);
    std::string keyText;
    if (!(words >> keyText) || keyText[0] == '#') continue;
    ACCEL a{0, 0, 0};
    bool quoted = keyText.size() == 3 && keyText.front() == '"' && keyText.back() == '"';
    if (quoted) {
      a.key = static_cast<unsigned char>(keyText[1]);
    } else {
      char* stop = nullptr;
      long key = std::strtol(keyText.c_str(), &stop, 0);
      if (*stop || key <= 0 || key > 0xFFFF) return fail("a key is a quoted character or a key code");
      a.key = static_cast<WORD>(key);
    }
    std::string cmdText;
    if (!(words >> cmdText)) return fail("missing command");
    char* stop = nullptr;
    long cmd = std::strtol(cmdText.c_str(), &stop, 0);
    if (*stop || cmd <= 0 || cmd > 0xFFFF) return fail("a command is 1 to 65535");
    a.cmd = static_cast<WORD>(cmd);
    std::string w;
    while (words >> w) {
      if (w == "VIRTKEY") a.fVirt |= FVIRTKEY;
      else if (w == "SHIFT") a.fVirt |= FSHIFT;
      else if (w == "CONTROL") a.fVirt |= FCONTROL;
      else if (w == "ALT") a.fVirt |= FALT;
      else if (w == "NOINVERT") a.fVirt |= FNOINVERT;
      else return fail("unknown option");
    }
    if (!quoted && !(a.fVirt & FVIRTKEY)) return fail("a key code needs VIRTKEY");
    entries.push_back(a);
  }
  if (entries.empty()) return fail("no entries");
  return CreateAcceleratorTable(entries.data(), static_cast<int>(entries.size()));
}

void JxSetAcceleratorFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_folder = folder;
}

HACCEL LoadAccelerators(HINSTANCE /*instance*/, LPCSTR name) {
  if (!name) return nullptr;
  std::string file = IS_INTRESOURCE(name) ? std::to_string(reinterpret_cast<ULONG_PTR>(name)) : std::string(name);
  if (file.empty() || file.find_first_of("/\\.") != std::string::npos) return nullptr;
  std::string dir;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    dir = g_folder;
  }
  if (dir.empty()) dir = JxProgramDir() + "/accelerators";
  std::ifstream f(dir + "/" + file + ".acc", std::ios::binary);
  if (!f) return nullptr;
  std::stringstream all;
  all << f.rdbuf();
  return JxParseAccelerators(all.str(), nullptr);
}

int TranslateAccelerator(HWND hwnd, HACCEL table, LPMSG msg) {
  if (!hwnd || !table || !msg) return 0;
  bool key = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
  bool chr = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
  if (!key && !chr) return 0;
  std::vector<ACCEL> entries;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    auto it = Tables().find(table);
    if (it == Tables().end()) return 0;
    entries = it->second;
  }
  BYTE held = 0;
  if (GetKeyState(VK_SHIFT) & 0x8000) held |= FSHIFT;
  if (GetKeyState(VK_CONTROL) & 0x8000) held |= FCONTROL;
  if (GetKeyState(VK_MENU) & 0x8000) held |= FALT;
  for (const ACCEL& a : entries) {
    if (key) {
      // Virtual keys match with exactly the shift keys the entry names.
      if (!(a.fVirt & FVIRTKEY) || a.key != msg->wParam) continue;
      if ((a.fVirt & (FSHIFT | FCONTROL | FALT)) != held) continue;
    } else {
      // Characters match as typed; Alt must be named for WM_SYSCHAR.
      if ((a.fVirt & FVIRTKEY) || a.key != msg->wParam) continue;
      if (((a.fVirt & FALT) != 0) != (msg->message == WM_SYSCHAR)) continue;
    }
    SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    return 1;
  }
  return 0;
}
